// RTF reader: fields, bookmarks, notes, headers and footers.
#include <gtest/gtest.h>

#include "RtfReaderTestSupport.h"
#include "document/model/Field.h"
#include "foundation/graphics/Fonts.h"

using namespace rtf_test;

namespace {

// The field marks of a paragraph as (kind, field) with fields resolved through the field table.
std::vector<std::pair<int, TField*>> Marks(const TReadDoc& r, const TPar& par) {
    std::vector<std::pair<int, TField*>> out;
    for (auto [kind, value] : Tags(par))
        if (kind == tkFieldStart || kind == tkFieldEnd) {
            TField* f = value >= 1 && size_t(value) <= r.Doc->FieldTable.size() ? r.Doc->FieldTable[size_t(value - 1)].get()
                                                                                 : nullptr;
            out.emplace_back(kind, f);
        }
    return out;
}

TEST(RtfReaderFields, FieldsAndTheirResults) {
    TReadDoc r = Read("{\\rtf1 a{\\field{\\*\\fldinst { PAGE \\\\* arabe }}{\\fldrslt 3}}b}");
    ASSERT_EQ(r.Doc->FieldTable.size(), 1u);
    const TField& f = *r.Doc->FieldTable[0];
    EXPECT_EQ(f.Type, 33);
    EXPECT_EQ(f.Instruction, "PAGE \\* ARABIC");
    EXPECT_EQ(Plain(r.Main(0)), "a3b");
    const auto marks = Marks(r, r.Main(0));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].first, tkFieldStart);
    EXPECT_EQ(marks[1].first, tkFieldEnd);
    EXPECT_EQ(marks[0].second, r.Doc->FieldTable[0].get());

    struct Case {
        const char* field;
        std::string plain;
        size_t fields;
    } cases[] = {
        {"{\\field{\\*\\fldinst DATE}{\\fldrslt }}", "?", 1},          // an empty result shows "?"
        {"{\\field{\\*\\fldinst PRIVATE data}{\\fldrslt}}", "", 0},    // nothing in the text
        {"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt }}", "", 0},  // an empty link at a paragraph start
        {"{\\field{\\*\\fldinst NOSUCHFIELD}{\\fldrslt kept}}", "kept", 0},
        {"{\\deleted{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}", "", 0},
        // A field inside another's instruction has no place in the model: the
        // outer field is kept with its result, the inner one is left out.
        {"{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}} = 1 \"a\" \"b\"}{\\fldrslt b}}", "b", 1},
    };
    for (const Case& c : cases) {
        TReadDoc d = Read(std::string("{\\rtf1 ") + c.field + "}");
        EXPECT_EQ(Plain(d.Main(0)), c.plain) << c.field;
        EXPECT_EQ(d.Doc->FieldTable.size(), c.fields) << c.field;
        EXPECT_EQ(Marks(d, d.Main(0)).size(), 2 * c.fields) << c.field;
    }
}

TEST(RtfReaderFields, SymbolFieldAndAResultEndingAParagraph) {
    TReadDoc r = Read("{\\rtf1 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"DejaVu Sans\"}{\\fldrslt }}x}");
    const TPar& p = r.Main(0);
    ASSERT_EQ(Plain(p), "\xb7x");
    EXPECT_EQ(FontManager->FaceNameOf(FormatAt(p, 0)[caFont]), "DejaVu Sans");
    EXPECT_EQ(FormatAt(p, 1)[caFont], DefaultCharFormat[caFont]);

    // A result that ends with "\par" closes the field in the paragraph before.
    r = Read("{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1\\par}}next}");
    ASSERT_EQ(r.MainCount(), 2);
    const auto first = Marks(r, r.Main(0));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].first, tkFieldEnd);
    EXPECT_TRUE(Marks(r, r.Main(1)).empty());
}

TEST(RtfReaderFields, Bookmarks) {
    TReadDoc r = Read(
        "{\\rtf1 a{\\*\\bkmkstart one}b{\\*\\bkmkstart one}c{\\*\\bkmkend one}d{\\*\\bkmkend nowhere}"
        "{\\*\\bkmkstart two}\\par{\\*\\bkmkend two}e}");
    ASSERT_EQ(r.Doc->Bookmarks.size(), 2u);  // the repeated name is dropped
    EXPECT_EQ(r.Doc->Bookmarks[0]->Instruction, "one");
    EXPECT_EQ(r.Doc->Bookmarks[1]->Instruction, "two");
    const auto marks = Marks(r, r.Main(0));
    ASSERT_EQ(marks.size(), 4u);  // both of "one", and both of "two" (its end at the paragraph's end)
    EXPECT_EQ(marks[3].second, r.Doc->Bookmarks[1]);
    EXPECT_TRUE(Marks(r, r.Main(1)).empty());
}

TEST(RtfReaderFields, FootnotesAndEndnotesGoToTheirStories) {
    TReadDoc r = Read(
        "{\\rtf1 Text\\chftn{\\footnote \\pard\\plain {\\chftn} Note text.}more"
        "\\chftn{\\footnote\\ftnalt End.}}");
    ASSERT_EQ(r.MainCount(), 1);
    EXPECT_EQ(Plain(r.Main(0)), "Text\x11more\x11");
    ASSERT_EQ(r.Doc->StoryParCount[stFootnotes], 1);
    ASSERT_EQ(r.Doc->StoryParCount[stEndnotes], 1);
    EXPECT_EQ(Plain(r.StoryPar(stFootnotes, 0)), "\x11 Note text.\x02");
    EXPECT_EQ(Plain(r.StoryPar(stEndnotes, 0)), "End.\x02");

    int references = 0;
    for (const auto& f : r.Doc->FieldTable)
        if (f->Kind == fkNoteReference) {
            ++references;
            EXPECT_EQ(f->AutoNumber, 1);
            ASSERT_NE(f->NoteText, nullptr);
            EXPECT_EQ(f->NoteText->Reference, f.get());
        }
    EXPECT_EQ(references, 2);
    // The reference spans exactly the mark before the note group.
    const auto marks = Marks(r, r.Main(0));
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0].second->Kind, fkNoteReference);
    EXPECT_EQ(marks[1].second, marks[0].second);
    const TField* endText = Marks(r, r.StoryPar(stEndnotes, 0))[0].second;
    EXPECT_EQ(endText->NoteKind, nkEndnote);
}

TEST(RtfReaderFields, HeadersAndFooters) {
    TReadDoc r = Read("{\\rtf1{\\header \\pard Title\\par}{\\footerf no mark}{\\headerl }body}");
    EXPECT_EQ(Plain(r.Main(0)), "body");
    ASSERT_EQ(r.Doc->StoryParCount[stHeadersFooters], 2);
    EXPECT_EQ(Plain(r.StoryPar(stHeadersFooters, 0)), "Title\x02");
    EXPECT_EQ(Plain(r.StoryPar(stHeadersFooters, 1)), "no mark\x02");  // text without "\par" is kept
    const TSection& s = *r.Doc->Sections[0];
    ASSERT_NE(s.HeaderFooter[hfHeader], nullptr);
    ASSERT_NE(s.HeaderFooter[hfFirstFooter], nullptr);
    EXPECT_EQ(s.HeaderFooter[hfEvenHeader], nullptr);  // empty: dropped
    EXPECT_EQ(s.HeaderFooter[hfHeader]->Kind, fkHeaderFooter);

    TRtfReadOptions restricted;
    restricted.Restricted = true;
    r = Read("{\\rtf1{\\header H\\par}a\\chftn{\\footnote N}}", restricted);
    EXPECT_EQ(r.Doc->StoryParCount[stHeadersFooters], 0);
    EXPECT_EQ(r.Doc->StoryParCount[stFootnotes], 0);
    EXPECT_EQ(Plain(r.Main(0)), "a\x11");
}

}  // namespace
