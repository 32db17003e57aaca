#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "document/model/DocSelection.h"
#include "document/model/ParObjectLink.h"
#include "document/model/TextAccess.h"

using namespace text_test;

namespace {

TDocSpan Span(int32_t par, int32_t offset, int32_t length) {
    TDocSpan s{};
    MakeDocPos(par, offset, s.Pos);
    s.Length = length;
    return s;
}

TFragment Range(int32_t sp, int32_t so, int32_t ep, int32_t eo) {
    TFragment f{};
    MakeFragment(sp, so, ep, eo, f);
    return f;
}

// "A", tab, "b", a Unicode smiley, em dash, page break, no-break space,
// no-break hyphen, "z", then the mark: ten characters.
void SpecialsParagraph(TPar& par) {
    Build(par, {T("A"), Special(scTab), T("b"), Uni(u'\u263A'), Special(scEmDash), Special(scPageBreak),
                Special(scNonBreakingSpace), Special(scNonBreakingHyphen), T("z")});
}

// Every paragraph is numbered with the label paragraph it carries.
class NumberedView : public TParObjectView {
public:
    bool FieldFacts(const TPar&, int32_t, TTagFieldFacts&) const override { return false; }
    TSection* SectionOf(const TPar&, int32_t) const override { return nullptr; }
    bool LevelIsNumbered(const TPar&) const override { return true; }
};

}  // namespace

TEST(TextAccess, SpanTextAsBytesAndUtf16AcrossTags) {
    TDoc doc;
    SpecialsParagraph(*doc.Par(0));
    Build(doc.AppendParagraph(stMain), {T("Next")});
    ASSERT_EQ(doc.Par(0)->Text.Size, 10);

    EXPECT_EQ(GetSpanText(doc, Span(0, 0, 10)), std::string("A b\x97  -z"));

    struct Case {
        bool spacesOnly, forSearch;
        std::u16string expected;
    };
    const Case cases[] = {
        {false, false, u"A\tb\u263A\u2014\f -z\r\n"},
        {true, false, u"A b\u263A\u2014  -z "},
        {false, true, u"A^tb\u263A^+^m -z^p"},
    };
    for (const Case& c : cases) {
        if (c.forSearch) doc.PushFlag(dfTextForSearch);
        EXPECT_EQ(GetSpanWideText(doc, Span(0, 0, 10), c.spacesOnly), c.expected) << c.spacesOnly << c.forSearch;
        if (c.forSearch) doc.PopFlag();
    }
    // A span inside the paragraph leaves the mark out; an empty one reads nothing.
    EXPECT_EQ(GetSpanWideText(doc, Span(0, 2, 3), false), u"b\u263A\u2014");
    EXPECT_EQ(GetSpanWideText(doc, Span(0, 2, 0), false), u"");

    // A range running on stops at its start paragraph's mark; the fragment
    // text goes on with CR LF for the mark.
    EXPECT_EQ(GetRangeText(doc, Range(0, 8, 1, 2)), "z");
    EXPECT_EQ(GetRangeWideText(doc, Range(0, 8, 1, 2), false), u"z");
    EXPECT_EQ(GetFragmentWideText(doc, Range(0, 8, 1, 2), false), u"z\r\nNe");
    EXPECT_EQ(GetFragmentWideText(doc, Range(0, 8, 1, 5), true), u"z Next ");

    // Spans reaching past the paragraph are clipped to it.
    EXPECT_EQ(GetSpanText(doc, Span(0, 8, 50)), "z");
    EXPECT_EQ(GetSpanText(doc, Span(7, 0, 3)), "");
}

TEST(TextAccess, CharactersReadInTheirFontsCodePage) {
    FontScope fonts;
    TDoc doc;
    // Byte 0xB9 is "a with ogonek" in the Central European page, a
    // superscript one in the ANSI page.
    Build(*doc.Par(0), {T("x"), Tag(caFont, 1), T("\xB9"), Tag(caFont, 0), T("\xB9"), Tag(caFont, 3), T("\xB9")});
    EXPECT_EQ(CharAt(doc, 0, 0), u'x');
    EXPECT_EQ(CharAt(doc, 0, 1), u'\u0105');
    EXPECT_EQ(CharAt(doc, 0, 2), u'\u00B9');
    EXPECT_EQ(CharAt(doc, 0, 3), u'\u00B9');  // a symbol font reads as ANSI
    EXPECT_EQ(GetSpanWideText(doc, Span(0, 0, 3), false), u"x\u0105\u00B9");
    EXPECT_EQ(GetSpanWideText(doc, Span(0, 1, 1), false), u"\u0105");
    // As shown, symbol-font characters are blanks.
    EXPECT_EQ(GetParagraphWideText(doc, 0), u"x\u0105\u00B9");
}

TEST(TextAccess, ParagraphTextAsShown) {
    TDoc doc;
    Build(*doc.Par(0), {Tag(caAllCaps, 1), T("  hello "), Special(scEnDash), T("x\xE9")});
    EXPECT_EQ(GetParagraphWideText(doc, 0), u"HELLO -X\u00C9");

    // Without capitals the text stays; a numbered paragraph shows its label first.
    Build(*doc.Par(0), {T("hello")});
    EXPECT_EQ(GetParagraphWideText(doc, 0), u"hello");
    NumberedView view;
    const TParObjectView* previous = SetParObjectView(&view);
    TPar& par = *doc.Par(0);
    par.Format[paList] = 1;
    par.LabelPar = std::make_unique<TPar>(&doc);
    // A label paragraph ends with its follow character, here a tab.
    par.LabelPar->Content.Append("1.\t", 3);
    BuildPlainText(par.LabelPar->Content, par.LabelPar->Text);
    EXPECT_EQ(GetParagraphWideText(doc, 0), u"1. hello");
    SetParObjectView(previous);

    // A paragraph with only its mark reads as nothing.
    Build(*doc.Par(0), {});
    EXPECT_EQ(GetParagraphWideText(doc, 0), u"");
}
