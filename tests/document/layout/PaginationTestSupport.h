#pragma once
// Documents for the page tests: a small page, paragraphs of a known number
// of lines (lines ended by line breaks, all in one font, so that every line
// has the same height), notes and headers built by hand, and the line
// metrics the expected page contents are worked out from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineBreakTestSupport.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Field.h"
#include "document/model/Section.h"

namespace layout_test {

class PageFixture : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        usedFirst_ = false;
        SmallPage(*doc().Sections.front());
    }

    // 6 x 3 inches with half-inch margins: a text area of 192 x 192 base pixels.
    static void SmallPage(TSection& s) {
        s.SetDefaults();
        TPageParams& p = s.PageParams;
        p.Width = 4320;
        p.Height = 4320;
        p.LeftMargin = p.RightMargin = 720;
        p.TopMargin = p.BottomMargin = 720;
        p.HeaderDistance = p.FooterDistance = 360;
        p.TextWidth = 2880;
    }

    // A main-text paragraph; the document's own first paragraph is used first.
    TPar& MainPar() {
        TPar& par = usedFirst_ ? doc().AppendParagraph(stMain) : *doc().Par(0);
        usedFirst_ = true;
        return par;
    }
    // A paragraph of `lines` short lines.
    TPar& Lines(TPar& par, int lines, const std::string& word = "Line") {
        ParBuilder b(par);
        b.Attr(caFont, serif_).Attr(caSize, 24);
        for (int i = 0; i < lines; ++i) {
            b.Text(word + " " + std::to_string(i + 1));
            if (i + 1 < lines) b.Special(scLineBreak);
        }
        b.End();
        return par;
    }
    TPar& AddLines(int lines) { return Lines(MainPar(), lines); }
    // `count` one-line paragraphs.
    void AddFiller(int count) {
        for (int i = 0; i < count; ++i) AddLines(1);
    }

    // A note text of `lines` lines in the footnote (endnote) story, referenced from
    // character `offset` of main paragraph `refPar`. Add footnotes before
    // endnotes: a new footnote paragraph moves the endnote story.
    TField& AddFootnote(int32_t refPar, int32_t offset, int lines, bool endnote = false) {
        TPar& text = Lines(doc().AppendParagraph(endnote ? stEndnotes : stFootnotes), lines, "Note");
        auto* noteText = new TField;
        noteText->Kind = fkNoteText;
        noteText->NoteKind = endnote ? nkEndnote : nkFootnote;
        MakeFragment(text.Index, 0, text.Index, text.Text.Size, noteText->Range);
        auto* ref = new TField;
        ref->Kind = fkNoteReference;
        ref->NoteText = noteText;
        ref->AutoNumber = 1;
        noteText->Reference = ref;
        MakeFragment(refPar, offset, refPar, offset + 1, ref->Range);
        doc().FieldTable.push_back(MakeOwned(noteText));
        doc().FieldTable.push_back(MakeOwned(ref));
        return *noteText;
    }

    // A header or footer of `lines` lines in the header/footer story.
    TField& AddHeaderFooter(int lines, const std::string& word = "Head") {
        TPar& par = Lines(doc().AppendParagraph(stHeadersFooters), lines, word);
        auto* field = new TField;
        field->Kind = fkHeaderFooter;
        MakeFragment(par.Index, 0, par.Index, par.Text.Size, field->Range);
        doc().FieldTable.push_back(MakeOwned(field));
        return *field;
    }

    // Height and text bottom of a line of the test paragraphs, measured on
    // a paragraph broken the way pagination breaks it.
    struct Metrics {
        int32_t Height;
        int32_t TextBottom;
        int32_t TextArea;
        // Lines that fit into `space` base pixels: all but the last need
        // their full height, the last only its text bottom.
        int32_t Fit(int32_t space) const { return space < TextBottom ? 0 : 1 + (space - TextBottom) / Height; }
    };
    Metrics Measure(int32_t widthTwips = 2880) {
        TPar probe(&doc());
        probe.Index = doc().ParCount() + 100;
        Lines(probe, 2);
        Break(probe, widthTwips);
        doc().UpdatePixelMetrics();
        Metrics m{Line(probe, 0).Height, Line(probe, 1).TextBottom(),
                  doc().Sections.front()->PageParams.TextHeightPx};
        EXPECT_EQ(Line(probe, 1).Height, m.Height);
        return m;
    }

    void PaginateAll() { Paginate(doc(), 0, PaginateToEnd, 0); }
    int32_t PageCount() { return int32_t(doc().Pages.size()); }
    TPage& Page(int32_t i) { return *doc().Pages[size_t(i)]; }
    // Index of the page that holds line `line` of paragraph `par`; -1 when none.
    int32_t PageOf(const TPar& par, int32_t line = 0) {
        if (!par.Lines || line >= int32_t(par.Lines->size())) return -1;
        return doc().PageIndexOf((*par.Lines)[size_t(line)]->Page);
    }
    // Body lines of `par` on page `page`.
    int32_t LinesOn(const TPar& par, int32_t page) {
        int32_t n = 0;
        for (TLine* l : Page(page).BodyLines) n += l->Par == &par;
        return n;
    }

    bool usedFirst_ = false;
};

}  // namespace layout_test
