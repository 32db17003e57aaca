// The division of a book into chapter files and their merging back:
// headings, forced breaks, picture pages, hidden headings, size limits and
// the notes files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/write/epub/EpubChapters.h"

namespace {

// "H0" heading of depth 0, "X0" hidden heading, "b" body, "F" body at a
// forced break, "FH0" heading at a forced break, "P" page picture;
// ":n" sets the length. "|" ends the main text; what follows are notes.
struct TParsed {
    std::vector<TChapterPar> Pars;
    // Minus one stands for "no bar read yet". Parse turns it into the paragraph count before it
    // returns, so callers get a usable index.
    int32_t MainEnd = -1;
};

// Each word is peeled from the outside in: the length, then the forced mark, then the kind.
// "FH0:5" gives Length 5, Forced set and Depth 0; a plain "b" leaves the paragraph at its
// defaults.
TParsed Parse(const std::string& text) {
    TParsed r;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "|") {
            r.MainEnd = int32_t(r.Pars.size());
            continue;
        }
        TChapterPar p;
        const size_t colon = word.find(':');
        if (colon != std::string::npos) {
            p.Length = std::stoll(word.substr(colon + 1));
            word.resize(colon);
        }
        // The F must go before the kind is looked at, so that the H of "FH0" comes to the front. A
        // lone F leaves an empty word, hence the second test for one.
        if (!word.empty() && word[0] == 'F') {
            p.Forced = true;
            word.erase(0, 1);
        }
        if (!word.empty() && (word[0] == 'H' || word[0] == 'X')) {
            p.Hidden = word[0] == 'X';
            p.Depth = std::stoi(word.substr(1));
        } else if (word == "P") {
            p.PagePicture = true;
        }
        r.Pars.push_back(p);
    }
    if (r.MainEnd < 0) r.MainEnd = int32_t(r.Pars.size());
    return r;
}

// Leaves out the last entry, the nameless end mark. Comparing i + 1 with the size, not i with size
// - 1, keeps an empty table from wrapping round.
std::string Names(const TChapterTable& t) {
    std::string s;
    for (size_t i = 0; i + 1 < t.Entries.size(); ++i) s += (s.empty() ? "" : " ") + t.Entries[i].Name;
    return s;
}

TEST(EpubChapters, DivisionAndMerging) {
    // The number after "ncx" is the heading's paragraph index from 0: in "H0 b H0 b" the second
    // heading is paragraph 2. A limit may be met exactly: of three b:5 at limit 10, two share
    // 001.html and the third opens 002.html.
    const struct {
        const char* name;
        const char* pars;
        int64_t limit;
        const char* files;
        int32_t softBreaks;
    } cases[] = {
        {"no headings", "b b b", kNoChapterLimit, "001.html", 0},
        {"forced break", "b b F b", kNoChapterLimit, "001.html 002.html", 0},
        {"deeper heading shares the file", "H0 H1 b", kNoChapterLimit, "001.html 001.html#ncx1", 1},
        {"no limit: headings do not cut", "H0 b H0 b", kNoChapterLimit, "001.html 001.html#ncx2", 1},
        {"forced heading cuts", "H0 b FH0 b", kNoChapterLimit, "001.html 002.html", 0},
        {"picture page", "b P b", kNoChapterLimit, "001.html 002.html 003.html", 1},
        {"hidden heading names its picture", "b X0 P b", kNoChapterLimit, "001.html 002.html 003.html", 1},
        {"greedy heading runs", "H0 b:5 H1 b:5 H1 b:5", 12, "001.html 001.html#ncx2 002.html", 2},
        {"size cuts body text", "b:5 b:5 b:5", 10, "001.html 002.html", 1},
        {"top headings within the limit", "H0 b:3 H0 b:3", 10, "001.html 001.html#ncx2", 1},
        {"closing heading heads the notes", "b FH0 | b b", kNoChapterLimit, "001.html notes.html", 0},
        {"notes cut by length", "b | b:5 b:5 b:5", 10, "001.html notes.html notes2.html", 0},
        {"empty document: still one page", "", kNoChapterLimit, "001.html", 0},
    };
    for (const auto& c : cases) {
        const TParsed p = Parse(c.pars);
        // Index of the last note, inclusive. Without notes it is MainEnd - 1, one below the first
        // note's index passed beside it, so the range is empty.
        const int32_t notesLast = int32_t(p.Pars.size()) - 1;
        const TChapterTable t = BuildChapterTable(p.Pars, p.MainEnd, p.MainEnd, notesLast, c.limit);
        EXPECT_EQ(Names(t), c.files) << c.name;
        EXPECT_EQ(t.SoftBreaks, c.softBreaks) << c.name;
        ASSERT_FALSE(t.Entries.empty()) << c.name;
        EXPECT_TRUE(t.Entries.back().Name.empty()) << c.name;
        EXPECT_EQ(t.Entries.back().FirstPar, int32_t(p.Pars.size())) << c.name;
    }
}

TEST(EpubChapters, TitlesNotesAndLookUps) {
    // Paragraphs 0 to 6 are main text and 7 and 8 are notes. The forced heading at 6 ends the main
    // text, so notes.html starts there.
    const TParsed p = Parse("b H0 b P H1 b FH0 | b b");
    const TChapterTable t = BuildChapterTable(p.Pars, p.MainEnd, p.MainEnd, 8, kNoChapterLimit);
    // 001 body, 002 heading (+ body), 003 picture, 004 heading, notes.
    EXPECT_EQ(Names(t), "001.html 001.html#ncx1 002.html 003.html notes.html");
    EXPECT_FALSE(t.Entries[0].HasTitle);
    EXPECT_TRUE(t.Entries[1].HasTitle);
    EXPECT_FALSE(t.Entries[2].HasTitle);  // picture pages have no title
    EXPECT_TRUE(t.Entries[4].HasTitle);   // the closing heading's
    EXPECT_EQ(t.FirstNotes, 4);
    EXPECT_EQ(t.LastNotes, 4);
    EXPECT_EQ(t.MainCount(), 4);
    EXPECT_EQ(t.EntryOfPar(2), 0);       // merged text lives in the first file
    EXPECT_EQ(t.EntryOfPar(3), 2);
    EXPECT_EQ(t.EntryOfPar(8), 4);
    // Paragraph 9 is where the end mark stands; it belongs to no file.
    EXPECT_EQ(t.EntryOfPar(9), -1);
    EXPECT_EQ(t.Entries[1].FileName(), "001.html");
    EXPECT_EQ(t.Entries[1].Anchor(), "ncx1");
}

TEST(EpubChapters, OneHugeParagraphStillGetsAFile) {
    // Both paragraphs exceed the limit of 10 by themselves. A paragraph is not divided, so each
    // fills a file. The last note index 1 lies below the first, 2: no notes.
    const TParsed p = Parse("b:1000 b:1000");
    const TChapterTable t = BuildChapterTable(p.Pars, 2, 2, 1, 10);
    EXPECT_EQ(Names(t), "001.html 002.html");
}

}  // namespace
