#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "document/model/DocSelection.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "foundation/storage/Options.h"

using namespace text_test;

namespace {

// Text bytes where "~" stands for a Unicode character held in a tag.
void BuildMarked(TPar& par, const std::string& marked, int32_t language = 0) {
    par.Content.Clear();
    if (language) AppendParagraphTag(par.Content, caLanguage, language);
    for (char c : marked) {
        if (c == '~')
            AppendParagraphTag(par.Content, tkUnicodeChar, 0x263A);
        else
            par.Content.Append(&c, 1);
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

TDocPos At(int32_t par, int32_t offset) {
    TDocPos p{};
    MakeDocPos(par, offset, p);
    return p;
}

class LinksAsWords {
public:
    explicit LinksAsWords(bool on) : saved_(Options.Edit.TreatURLsAsWords) { Options.Edit.TreatURLsAsWords = on; }
    ~LinksAsWords() { Options.Edit.TreatURLsAsWords = saved_; }

private:
    bool saved_;
};

constexpr int32_t English = 0x0409;
constexpr int32_t Spanish = 0x0C0A;

}  // namespace

TEST(Words, WordAtAcrossApostrophesTagsAndLinks) {
    struct Case {
        const char* text;
        int32_t pos;
        bool links;
        const char* word;
    };
    const Case cases[] = {
        {"don't stop", 2, true, "don't"},
        {"rock&roll here", 1, true, "rock&roll"},
        {"ab~cd", 1, true, "ab"},  // a Unicode character separates words
        {"ab~cd", 2, true, "ab"},
        {"ab~cd", 3, true, "cd"},
        {"one  two", 4, true, ""},  // on a space between words: nothing
        {"\x95word", 2, true, "word"},  // a leading bullet is not part of the word
        {"caf\xE9 ok", 1, true, "caf\xE9"},
        {"see www.example.com. ok", 6, true, "www.example.com"},
        {"see www.example.com. ok", 6, false, "www"},
        {"(http://a.org/x) y", 3, true, "http://a.org/x"},
        {"mail me@host.de now", 7, true, "me@host.de"},
        {"see U.S. law", 5, true, "U"},  // no domain: not a link
    };
    for (const Case& c : cases) {
        LinksAsWords links(c.links);
        TDoc doc;
        BuildMarked(*doc.Par(0), c.text);
        TDocSpan w = WordAt(doc, At(0, c.pos));
        EXPECT_EQ(GetSpanText(doc, w), c.word) << c.text << " @" << c.pos;
        if (*c.word == 0) {
            EXPECT_EQ(w.Pos.Offset, c.pos);
        }
    }
}

TEST(Words, WordStartsForNavigation) {
    LinksAsWords links(true);
    TDoc doc;
    BuildMarked(*doc.Par(0), "Hello, world. Next");  // 18 characters and the mark
    // Forward and back visit the same stops: words and punctuation.
    const int32_t stops[] = {0, 5, 7, 12, 14, 18};
    for (size_t i = 0; i + 1 < std::size(stops); ++i) {
        EXPECT_EQ(NextWordStart(doc, At(0, stops[i])).Offset, stops[i + 1]) << stops[i];
        EXPECT_EQ(PrevWordStart(doc, At(0, stops[i + 1])).Offset, stops[i]) << stops[i + 1];
    }
    // In the scope's last paragraph the step before the mark goes past it.
    EXPECT_EQ(NextWordStart(doc, At(0, 18)).Offset, 19);
    EXPECT_EQ(NextWordStart(doc, At(0, 19)).Offset, 19);
    // "don't" is two stops; a link is one.
    BuildMarked(*doc.Par(0), "don't go www.a.com now");
    EXPECT_EQ(NextWordStart(doc, At(0, 0)).Offset, 4);
    EXPECT_EQ(NextWordStart(doc, At(0, 9)).Offset, 19);
    EXPECT_EQ(PrevWordStart(doc, At(0, 19)).Offset, 9);

    // Between paragraphs: just before the mark to the next paragraph's start and back.
    BuildMarked(doc.AppendParagraph(stMain), "Two");
    EXPECT_EQ(NextWordStart(doc, At(0, 22)).Par, 1);
    EXPECT_EQ(NextWordStart(doc, At(0, 22)).Offset, 0);
    TDocPos back = PrevWordStart(doc, At(1, 0));
    EXPECT_EQ(back.Par, 0);
    EXPECT_EQ(back.Offset, 22);
    EXPECT_EQ(PrevWordStart(doc, At(0, 0)).Offset, 0);
    EXPECT_EQ(PrevWordStart(doc, At(0, 0)).Par, 0);

    // From after a mark the next paragraph's start is a stop even when
    // that paragraph is empty.
    TDoc three;
    BuildMarked(*three.Par(0), "ab");
    BuildMarked(three.AppendParagraph(stMain), "");
    BuildMarked(three.AppendParagraph(stMain), "cd");
    TDocPos after = NextWordStart(three, At(0, 3));
    EXPECT_EQ(after.Par, 1);
    EXPECT_EQ(after.Offset, 0);
    EXPECT_EQ(NextWordStart(three, At(1, 0)).Par, 2);
}

TEST(Words, FileNamesAndListNumbers) {
    TDoc doc;
    struct Case {
        const char* text;
        int32_t pos;
        const char* name;
    };
    const Case names[] = {
        {"open report.pdf now", 7, "report.pdf"},
        {"open (report.PDF), now", 8, "report.PDF"},
        {"open report.xyz now", 7, ""},
        {"C:\\docs\\letter.doc", 10, "letter.doc"},
        {"C:\\docs\\letter.doc", 4, ""},  // the folder part has no extension
    };
    for (const Case& c : names) {
        BuildMarked(*doc.Par(0), c.text);
        EXPECT_EQ(GetSpanText(doc, FilePathAt(doc, At(0, c.pos))), c.name) << c.text;
    }

    struct ListCase {
        const char* text;
        int32_t length;
        bool number;
    };
    const ListCase lists[] = {
        {"1. One", 1, true},   {"12) Two", 2, true}, {"a. Three", 1, true}, {"iv. Four", 2, true},
        {"ab. Five", 2, false}, {"1 Six", 1, false}, {"x1. Seven", 2, false},
    };
    for (const ListCase& c : lists) {
        BuildMarked(*doc.Par(0), c.text);
        TDocSpan span{At(0, 0), c.length};
        EXPECT_EQ(IsListNumberSpan(doc, span, GetSpanText(doc, span)), c.number) << c.text;
    }
    BuildMarked(*doc.Par(0), "see 1. One");
    TDocSpan inside{At(0, 4), 1};
    EXPECT_FALSE(IsListNumberSpan(doc, inside, "1"));
}

namespace {
const std::vector<std::string>* Abbreviations(int32_t) {
    static const std::vector<std::string> list = {"approx."};
    return &list;
}
}  // namespace

TEST(Sentences, WhereSentencesStart) {
    struct Case {
        const char* text;
        int32_t pos;
        bool start;
    };
    const Case cases[] = {
        {"One. Two", 5, true},
        {"One two", 4, false},
        {"See U.S. law", 9, false},      // after an initialism
        {"e.g. this", 5, false},
        {"Wait... then", 8, false},      // after three periods
        {"Wait . . . then", 11, false},  // spaced, in English
        {"\"Stop!\" he", 8, false},      // a closing quote after "!"
        {"\"Stop.\" He", 8, true},
        {"It is approx. ten", 14, false},  // in the abbreviation list
        {"* Item", 2, true},             // after a bullet
        {"x Item", 2, false},
        {"\"Quoted", 1, true},           // the quote before the first word
    };
    TCapSentExceptionsProvider previous = SetCapSentExceptionsProvider(Abbreviations);
    for (const Case& c : cases) {
        TDoc doc;
        BuildMarked(*doc.Par(0), c.text, English);
        EXPECT_EQ(IsSentenceStart(doc, At(0, c.pos)), c.start) << c.text << " @" << c.pos;
    }
    SetCapSentExceptionsProvider(previous);

    TDoc doc;
    BuildMarked(*doc.Par(0), "It is approx. ten", English);
    EXPECT_TRUE(IsSentenceStart(doc, At(0, 14)));  // without the list
}

TEST(Sentences, SentenceAroundAPosition) {
    struct Case {
        const char* text;
        int32_t language;
        int32_t pos;
        const char* sentence;
    };
    const Case cases[] = {
        {"One two. Three four.", English, 10, "Three four."},
        {"One two. Three four.", English, 2, "One two."},
        {"See U.S. law. Next", English, 10, "See U.S. law."},
        {"Wait... then go. Done", English, 9, "Wait... then go."},
        {"1. First step. Second.", English, 4, "1. First step."},  // the list number belongs to it
        {"He said \"Stop!\" and left.", English, 20, "He said \"Stop!\" and left."},
        {"\xBFQu\xE9 tal? Bien.", Spanish, 5, "\xBFQu\xE9 tal?"},  // starts at the inverted mark
        {"\xBFQu\xE9 tal? Bien.", Spanish, 11, "Bien."},
        {"Ab~cd ef. Gh", English, 4, "Ab~cd ef."},
    };
    for (const Case& c : cases) {
        TDoc doc;
        BuildMarked(*doc.Par(0), c.text, c.language);
        TFragment s = SentenceAt(doc, At(0, c.pos));
        // GetRangeText drops the Unicode tag's placeholder; compare without it.
        std::string expected;
        for (const char* p = c.sentence; *p; ++p)
            if (*p != '~') expected += *p;
        EXPECT_EQ(GetRangeText(doc, s), expected) << c.text << " @" << c.pos;
    }
}
