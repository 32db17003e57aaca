// ODT files written by another word processor (from the RTF beside each):
// their text, structure and page count as that program prints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/read/LineBreakerFixture.h"
#include "support/TestSupport.h"

namespace {

using OdtPeerFiles = reader_test::LineBreakerFixture;

// The model keeps the paragraphs of its stories in one run, so a story starts at the sum of the
// counts of the stories before it. Characters below 32, such as field and paragraph marks, are
// dropped and a bar closes each paragraph. The cast to uint8_t keeps bytes from 128 up, which a
// signed char would make negative and lose.
std::string Paragraphs(const TDoc& doc, int story) {
    int first = 0;
    for (int s = 0; s < story; ++s) first += doc.StoryParCount[s];
    std::string out;
    for (int i = first; i < first + doc.StoryParCount[story]; ++i) {
        for (char c : rtf_test::Plain(*doc.Par(i)))
            if (uint8_t(c) >= 32) out += c;
        out += '|';
    }
    return out;
}

} // namespace

TEST_F(OdtPeerFiles, TextStructureAndPages) {
    struct Case {
        const char* file;
        std::vector<const char*> mainText;  // in this order
        const char* footnotes;
        const char* headers;
        // The list count is a lower bound; sections, pictures and pages must match exactly.
        size_t lists, sections, pictures;
        int32_t secondColumns;
        size_t pages;  // as the other program prints the file
    };
    const Case cases[] = {
        {"odt/peer-structure.odt",
         {"First heading|", "with a note and more words", "Second heading|Bullet one|Bullet two|Numbered one|Numbered two|",
          "Cell A1|Cell B1|Cell A2|Cell B2|", "Closing words.|"},
         "The footnote text.", "Peer header text", 2, 1, 0, 0, 2},
        {"odt/peer-columns.odt", {"One column before the picture.|", "The quick brown fox"}, "", "", 0, 2, 1, 2, 1},  // the section runs to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = testing_support::ReadFileBytes(testing_support::FixturePath(c.file));
        EXPECT_EQ(DetectDocFormat(TFormatProbe{std::string_view(bytes).substr(0, 65536), bytes.size(), bytes}), dfmtOdt);
        TDoc doc;
        ASSERT_TRUE(rtf_test::LoadBlock(doc, bytes, dfmtOdt));
        const std::string text = Paragraphs(doc, stMain);
        size_t at = 0;
        for (const char* wanted : c.mainText) {
            // The search starts where the previous piece was found, which holds the pieces to
            // their order. After a miss the position stays, so later pieces are still looked for
            // and reported in the same run.
            const size_t found = text.find(wanted, at);
            EXPECT_NE(found, std::string::npos) << wanted << " in " << text.substr(0, 400);
            if (found != std::string::npos) at = found;
        }
        EXPECT_NE(Paragraphs(doc, stFootnotes).find(c.footnotes), std::string::npos) << Paragraphs(doc, stFootnotes);
        EXPECT_NE(Paragraphs(doc, stHeadersFooters).find(c.headers), std::string::npos);
        EXPECT_GE(doc.Lists.size(), c.lists);
        EXPECT_EQ(doc.Sections.size(), c.sections);
        // Sections[1] exists only when there are two or more sections, hence the guard. For
        // peer-columns.odt it must have 2 columns.
        if (c.sections > 1) EXPECT_EQ(doc.Sections[1]->Format.ColumnCount, c.secondColumns);
        EXPECT_EQ(doc.Objects.size(), c.pictures);
        doc.UpdateSections();
        // Paginate fills doc.Pages from the start of the document to its end, so the count below
        // covers the whole file.
        Paginate(doc, 0, PaginateToEnd, 0);
        EXPECT_EQ(doc.Pages.size(), c.pages);
    }
}

TEST_F(OdtPeerFiles, FieldsOfATableOfContentsAndTheText) {
    TDoc doc;
    ASSERT_TRUE(rtf_test::LoadBlock(
        doc, testing_support::ReadFileBytes(testing_support::FixturePath("odt/peer-fields.odt")), dfmtOdt));
    std::vector<std::string> names;
    // The field's name is its instruction up to the first blank: DATE \@ "dd.MM.yyyy" gives DATE.
    // Without a blank, find returns npos and substr keeps the whole instruction.
    for (const auto& f : doc.FieldTable)
        if (f->Kind == fkField) names.push_back(f->Instruction.substr(0, f->Instruction.find(' ')));
    for (const char* wanted : {"TOC", "PAGE", "NUMPAGES", "DATE", "HYPERLINK"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    // rfind with position 0 tests whether the instruction starts with DATE. That such a field
    // exists at all is checked by the loop above, since this one passes when there is none.
    for (const auto& f : doc.FieldTable)
        if (f->Kind == fkField && f->Instruction.rfind("DATE", 0) == 0) EXPECT_EQ(f->Instruction, "DATE \\@ \"dd.MM.yyyy\"");
    const std::string text = Paragraphs(doc, stMain);
    // The bar demands that the title and the first entry are neighbouring paragraphs.
    EXPECT_NE(text.find("Contents|Alpha"), std::string::npos) << text;
    EXPECT_NE(text.find("More text with a link.|"), std::string::npos) << text;
    doc.UpdateSections();
    Paginate(doc, 0, PaginateToEnd, 0);
    EXPECT_EQ(doc.Pages.size(), 1u);  // as the other program prints it
}
