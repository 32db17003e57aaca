#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "document/layout/Line.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Field.h"
#include "foundation/storage/OptionsHolder.h"
#include "support/TestSupport.h"

using namespace text_test;

namespace {

// Main text: "Hello world. Good day." and a paragraph of special
// characters; one footnote paragraph; a footnote and an endnote reference.
//
// By hand: words Hello world Good day | Na na x y | Note = 9; sentences
// 2 + 1 + 1 = 4; characters with spaces 22 + 9 + 5 = 36 (the tab, the
// picture and the marks count in neither), without spaces 19 + 8 + 5 = 32
// (the no-break space is a space, the en dash and the Unicode character
// are not).
struct Fixture {
    TDoc doc;
    TField endnoteText;
    Fixture() {
        Build(*doc.Par(0), {T("Hello world. Good day.")});
        Build(doc.AppendParagraph(stMain), {T("Na"), Special(scNonBreakingSpace), T("na"), Special(scTab), T("x"),
                                            Special(scEnDash), T("y"), Uni(u'\u263A'), Tag(tkPicture, 1)});
        Build(doc.AppendParagraph(stFootnotes), {T("Note.")});
        endnoteText.Kind = fkNoteText;
        endnoteText.NoteKind = nkEndnote;
        for (int i = 0; i < 2; ++i) {
            auto ref = MakeOwned(new TField);
            ref->Kind = fkNoteReference;
            MakeFragment(0, 5 + i, 0, 6 + i, ref->Range);
            if (i == 1) ref->NoteText = &endnoteText;
            doc.FieldTable.push_back(std::move(ref));
        }
    }
    ~Fixture() { ForgetSelectionState(doc); }
};

}  // namespace

TEST(DocStatistics, CountsOfTheWholeTextWorkedOutByHand) {
    Fixture f;
    TDocStatistics s = CountStatistics(f.doc);
    EXPECT_EQ(s.Words, 9);
    EXPECT_EQ(s.Sentences, 4);
    EXPECT_EQ(s.CharsWithSpaces, 36);
    EXPECT_EQ(s.CharsNoSpaces, 32);
    EXPECT_EQ(s.Paragraphs, 3);
    EXPECT_EQ(s.Lines, 3);  // not laid out: one line each
    EXPECT_EQ(s.Pages, 1);
    EXPECT_EQ(s.Footnotes, 1);
    EXPECT_EQ(s.Endnotes, 1);
    EXPECT_EQ(s.Pictures, 1);
    EXPECT_EQ(s.Format, dfmtRtf);

    // The quick count gives words and characters only.
    f.doc.PushFlag(dfStatisticsQuick);
    TDocStatistics q = CountStatistics(f.doc);
    f.doc.PopFlag();
    EXPECT_EQ(q.Words, 9);
    EXPECT_EQ(q.CharsWithSpaces, 36);
    EXPECT_EQ(q.Sentences, 0);
    EXPECT_EQ(q.Paragraphs, 0);
    EXPECT_EQ(q.Footnotes, 0);
}

TEST(DocStatistics, SelectionsAndTheEmptyDocument) {
    Fixture f;
    struct Case {
        int32_t from, to;
        int32_t words, sentences, chars;
    };
    const Case cases[] = {
        {1, 3, 1, 1, 2},     // inside one word: that word once
        {6, 17, 2, 2, 11},   // "world. Good"
        {13, 22, 2, 1, 9},   // "Good day."
    };
    for (const Case& c : cases) {
        Select(f.doc, 0, c.from, 0, c.to, 0);
        TDocStatistics s = CountStatistics(f.doc);
        EXPECT_EQ(s.Words, c.words) << c.from << ".." << c.to;
        EXPECT_EQ(s.Sentences, c.sentences) << c.from << ".." << c.to;
        EXPECT_EQ(s.CharsWithSpaces, c.chars) << c.from << ".." << c.to;
        EXPECT_EQ(s.Paragraphs, 1);
    }

    TDoc empty;
    Build(*empty.Par(0), {});
    TDocStatistics s = CountStatistics(empty);
    EXPECT_EQ(s.Words, 0);
    EXPECT_EQ(s.Sentences, 0);
    EXPECT_EQ(s.CharsWithSpaces, 0);
    EXPECT_EQ(s.Paragraphs, 1);
    EXPECT_EQ(s.Lines, 1);
    EXPECT_EQ(s.Pages, 1);
}

TEST(DocStatistics, MessageText) {
    Fixture f;
    testing_support::MessageCatcher catcher;
    ShowStatistics(f.doc);
    ASSERT_EQ(catcher.messages.size(), 1u);
    const std::string& text = catcher.messages[0].Text;
    EXPECT_EQ(text.rfind("Pages: 1\rWords: 9\rSentences: 4\rChar. (without spaces): 32\rChar. (with spaces): 36\r"
                         "Paragraphs: 3\rLines: 3\rFootnotes: 1\rEndnotes: 1\rPictures: 1\r\r           Global "
                         "Statistics:\r\rFile size: (unsaved document)\rFormat: Rich Text Format",
                         0),
              0u)
        << text;
    EXPECT_EQ(catcher.messages[0].Kind, mkCustom);
    EXPECT_EQ(StatisticsTitle(f.doc), "Document Statistics");

    Select(f.doc, 0, 0, 0, 5, 0);
    f.doc.FileName = "/tmp/x.rtf";
    f.doc.DocProps.FileSize = 12345;
    TDocStatistics s = CountStatistics(f.doc);
    std::string selected = StatisticsText(f.doc, s);
    EXPECT_EQ(selected.rfind("Selected fragments: 1\rPages: 1\rWords: 1\r", 0), 0u) << selected;
    EXPECT_NE(selected.find("File size: 12 345 bytes"), std::string::npos) << selected;
    EXPECT_EQ(StatisticsTitle(f.doc), "Selection Statistics");
}

TEST(DocStatistics, EditingTimeCountsShortPausesOnly) {
    TDoc doc;
    struct Step {
        int32_t tick;
        double total;
    };
    const Step steps[] = {
        {5000, 1000},     // the first edit counts one second
        {15000, 11000},   // 10 s later: all of it
        {60000, 12000},   // 45 s later: one second
        {60500, 12500},
    };
    for (const Step& s : steps) {
        AccumulateEditingTime(doc, s.tick);
        EXPECT_DOUBLE_EQ(EditStatisticsOf(doc).EditingTime, s.total) << s.tick;
    }
    ForgetEditStatistics(doc);
}

TEST(DocStatistics, EditStatisticsTravelWithTheFileName) {
    TDoc doc;
    doc.FileName = "/nowhere/edit-statistics-test.rtf";
    auto& table = OptionsHolder().WritingData;
    table.erase(doc.FileName);
    struct Case {
        double ms;
        int32_t seconds;
    };
    const Case cases[] = {{2500, 2}, {3500, 4}, {1499, 1}};  // halves go to the even second
    for (const Case& c : cases) {
        EditStatisticsOf(doc).EditingTime = c.ms;
        EditStatisticsOf(doc).TypedCharCount = 42;
        StoreEditStatistics(doc);
        ForgetEditStatistics(doc);
        RestoreEditStatistics(doc);
        EXPECT_DOUBLE_EQ(EditStatisticsOf(doc).EditingTime, c.seconds * 1000.0) << c.ms;
        EXPECT_EQ(EditStatisticsOf(doc).TypedCharCount, 42);
    }
    table.erase(doc.FileName);
    ForgetEditStatistics(doc);

    TDoc untitled;
    size_t before = table.size();
    StoreEditStatistics(untitled);
    EXPECT_EQ(table.size(), before);
}

TEST(DocStatistics, LinesTouchedByASelection) {
    TDoc doc;
    TPar& par = *doc.Par(0);
    Build(par, {T("aaaa bbbb cccc dddd")});
    par.NormalizeTags();
    par.Lines = std::make_unique<TLineList>();
    for (int32_t start : {0, 5, 10, 15}) {
        auto line = std::make_unique<TLine>(&par);
        line->Start = start;
        line->Count = 5;
        par.Lines->push_back(std::move(line));
    }
    struct Case {
        int32_t from, to, lines;
    };
    // A range starting at a line's start begins on that line; one ending
    // at a line's start ends on the line before.
    const Case cases[] = {{5, 12, 2}, {10, 15, 1}, {0, 20, 4}, {2, 3, 1}};
    for (const Case& c : cases) {
        Select(doc, 0, c.from, 0, c.to, 0);
        EXPECT_EQ(CountStatistics(doc).Lines, c.lines) << c.from << ".." << c.to;
    }
    ForgetSelectionState(doc);
}
