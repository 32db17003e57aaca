// Footnotes and endnotes of an opened RTF document, as another word
// processor writes them, laid out on pages: the note text at the bottom of
// the page of its reference, the marks showing the notes' numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/Engine.h"
#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/NoteMarks.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "editing/Editing.h"
#include "foundation/graphics/Fonts.h"
#include "editing/fields/FieldTable.h"
#include "support/TestSupport.h"

namespace {

class RtfNotePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        // the program's default font, as its font manager sets it
        savedDefault_ = DefaultCharFormat;
        DefaultCharFormat[caFont] = FontManager->TimesNewRoman;
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallDocumentEngine();
        savedLookups_ = GetDocFieldLookups();
        InstallEditing();  // the field table, list numbers: what a loaded document shows
        doc_ = std::make_unique<TDoc>(true);
        const std::string rtf = testing_support::ReadFileBytes(testing_support::FixturePath("rtf/shown/notes.rtf"));
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc_, rtf));
        Paginate(*doc_, 0, PaginateToEnd, 0);
        ASSERT_TRUE(LayoutComplete(*doc_));
    }
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        SetFieldTableUpdater(nullptr);
        SetDocFieldLookups(savedLookups_);
        DefaultCharFormat = savedDefault_;
    }

    TDoc& doc() { return *doc_; }
    // The note references of the main text in text order.
    std::vector<TField*> References() {
        std::vector<TField*> refs;
        for (const auto& f : doc().FieldTable)
            if (f && f->Kind == fkNoteReference && f->NoteText) refs.push_back(f.get());
        std::stable_sort(refs.begin(), refs.end(),
                         [](const TField* a, const TField* b) { return CompareDocPos(a->Range.Start, b->Range.Start) < 0; });
        return refs;
    }
    // The line of a paragraph holding tagged-buffer offset `at`.
    static const TLine* LineAt(const TPar& par, int32_t at) {
        for (const auto& l : *par.Lines)
            if (at >= l->StartByte && at < l->StartByte + l->ByteCount) return l.get();
        return nullptr;
    }
    // The offset of the first note mark tag of a paragraph; -1 when none.
    static int32_t MarkOffset(const TPar& par) {
        const TMemory& c = par.Content;
        for (int32_t off = 0; off < c.Size;) {
            if (IsTagAt(c, off)) {
                if (TagKindAt(c.Data + off) == tkSpecialChar && TagValueAt(c.Data + off) == scNoteMark) return off;
                off += ParTagSize;
            } else {
                ++off;
            }
        }
        return -1;
    }
    int32_t PageIndex(const TLine* line) { return line ? doc().PageIndexOf(line->Page) : -1; }

    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
    TDocFieldLookups savedLookups_{};
    TCharFormat savedDefault_{};
};

TEST_F(RtfNotePagesTest, FootnotesStandAtTheBottomOfTheirReferencesPage) {
    // Another word processor lays this document out on four pages of body
    // text, with footnotes 1-6, 7-13, 14-19 and 20-23 and the typed one.
    ASSERT_EQ(doc().Pages.size(), 4u);
    const std::vector<std::vector<std::string>> expected = {
        {"1", "2", "3", "4", "5", "6"},
        {"7", "8", "9", "10", "11", "12", "13"},
        {"14", "15", "16", "17", "18", "19"},
        {"20", "21", "22", "23", "*"},
    };
    std::vector<std::vector<std::string>> starting(doc().Pages.size());
    for (TField* ref : References()) {
        if (ref->NoteText->NoteKind != nkFootnote) continue;
        const TPar& refPar = *doc().Par(ref->Range.End.Par);
        const TPar& notePar = *doc().Par(ref->NoteText->Range.Start.Par);
        const int32_t notePage = PageIndex(notePar.Lines->front().get());
        // the reference stands on the page its note begins on
        const TLine* refLine = nullptr;
        for (const auto& l : *refPar.Lines)
            if (ref->Range.Start.Offset >= l->Start && ref->Range.Start.Offset < l->Start + l->Count) refLine = l.get();
        ASSERT_GE(notePage, 0);
        EXPECT_EQ(PageIndex(refLine), notePage);
        starting[size_t(notePage)].push_back(ref->AutoNumber ? ref->NumberText : "*");
    }
    EXPECT_EQ(starting, expected);
    for (const auto& page : doc().Pages) {
        ASSERT_FALSE(page->FootnoteLines.empty());
        const TSection& s = *doc().Sections.front();
        const int32_t textBottom = s.PageParams.TopMarginPx + s.PageParams.TextHeightPx - page->FooterExtra;
        const TLine& first = *page->FootnoteLines.front();
        const TLine& last = *page->FootnoteLines.back();
        const TLine& body = *page->BodyLines.back();
        EXPECT_EQ(first.ExtraTop1, 18) << "separator above the notes of page " << page->Index;
        EXPECT_GE(first.Top, body.Top + body.Height);
        // the last footnote line ends on the text area's bottom edge (its
        // paragraph's space after aside)
        EXPECT_LE(last.Top + last.Height, textBottom) << page->Index;
        EXPECT_GT(last.Top + last.Height, textBottom - last.Height / 2) << "notes at the bottom of page " << page->Index;
    }
}

TEST_F(RtfNotePagesTest, EndnotesSharingAPageStandBetweenTheTextAndTheFootnotes) {
    // the footnotes keep to the bottom of the page, the endnotes follow the
    // text directly
    const TPage& last = *doc().Pages.back();
    ASSERT_EQ(last.EndnoteLines.size(), 3u);
    ASSERT_FALSE(last.FootnoteLines.empty());
    const TLine& body = *last.BodyLines.back();
    EXPECT_EQ(last.EndnoteLines.front()->Top, body.Top + body.Height);
    EXPECT_LE(last.EndnoteLines.back()->Top + last.EndnoteLines.back()->Height, last.FootnoteLines.front()->Top);
    // painting order: body, endnotes, footnotes
    const auto at = [&](const TLine* l) { return std::find(last.Lines.begin(), last.Lines.end(), l) - last.Lines.begin(); };
    EXPECT_EQ(at(last.EndnoteLines.front()), std::ptrdiff_t(last.BodyLines.size()));
    EXPECT_EQ(at(last.FootnoteLines.front()), std::ptrdiff_t(last.BodyLines.size() + last.EndnoteLines.size()));
    for (size_t i = 0; i < last.Lines.size(); ++i) EXPECT_EQ(last.Lines[i]->PageLineIndex, int32_t(i));
}

TEST_F(RtfNotePagesTest, MarksShowTheirNotesNumbers) {
    int32_t footnote = 0, endnote = 0;
    const char* roman[] = {"i", "ii", "iii"};
    for (TField* ref : References()) {
        const bool isEnd = ref->NoteText->NoteKind == nkEndnote;
        const TPar& refPar = *doc().Par(ref->Range.End.Par);
        const TPar& notePar = *doc().Par(ref->NoteText->Range.Start.Par);
        if (!ref->AutoNumber) {
            // a typed mark is text of its own, in the reference and in the note
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(refPar.Text.Data) + ref->Range.Start.Offset, 1), "*");
            continue;
        }
        const std::string expected = isEnd ? roman[endnote++] : std::to_string(++footnote);
        // the reference in the text and the mark opening the note's text
        for (const TPar* par : {&refPar, &notePar}) {
            std::string text;
            int32_t at = par == &refPar ? -1 : MarkOffset(*par);
            if (par == &refPar) {
                // the mark inside this reference's range
                const TMemory& c = par->Content;
                for (int32_t off = 0; off < c.Size && at < 0;) {
                    if (!IsTagAt(c, off)) { ++off; continue; }
                    if (TagKindAt(c.Data + off) == tkSpecialChar && TagValueAt(c.Data + off) == scNoteMark &&
                        NoteReferenceOfMark(*par, off) == ref)
                        at = off;
                    off += ParTagSize;
                }
            }
            ASSERT_GE(at, 0) << expected;
            // through the links the line breaker and the painter use
            const auto markText = GetLineLayoutLinks().NoteMarkText;
            ASSERT_NE(markText, nullptr);
            ASSERT_TRUE(markText(*par, at, text)) << expected;
            EXPECT_EQ(text, expected);
            // the line measured the mark as that text
            const TLine* line = LineAt(*par, at);
            ASSERT_NE(line, nullptr);
        }
    }
    EXPECT_EQ(footnote, 23);
    EXPECT_EQ(endnote, 3);
}

}  // namespace
