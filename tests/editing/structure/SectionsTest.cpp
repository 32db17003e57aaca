// Sections, field properties, document properties and outline levels.
#include <gtest/gtest.h>

#include "editing/structure/FieldMarks.h"
#include "editing/structure/Sections.h"
#include "editing/structure/StyleTypes.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/styles/Styles.h"

using namespace structure_test;

namespace {

// Runs structure operations on small RTF documents and checks the model they leave behind. Three
// tests keep the written RTF as the state before, hand the operation an array of untyped pointers
// to locals, and finish with an exact undo and redo comparison. The outline tests call
// SetOutlineLevel inside an open operation scope instead, and two tests install hooks that live
// outside the fixture and take them out again. The string below puts paragraphs 0 and 1 in the
// first section and paragraph 2 in the second.
constexpr const char* kTwoSections = "\\sectd\\pard one\\par\\pard two\\sect\\sectd\\sbkpage\\pard three\\par";

class SectionsTest : public StructureTest {
protected:
    // Brings the section list up to date on each call, so ask again after an operation instead of
    // keeping the reference. The index must be that of an existing section.
    TSection& Section(int32_t i) {
        doc->UpdateSections();
        return *doc->SortedSections[size_t(i)];
    }
};

TEST_F(SectionsTest, ABreakChangesOnlyToAnotherKind) {
    Load(kTwoSections);
    const int32_t breakPar = Section(0).LastPar;
    const int32_t kind = Section(0).Format.BreakKind;
    int32_t par = breakPar;
    uint8_t same = uint8_t(kind);
    void* sameArgs[] = {&par, &same};
    ExecuteOperation(*doc, okChangeSectionBreak, sameArgs);
    EXPECT_FALSE(doc->Flag(dfCommitted));
    const std::string before = Written();
    // Differs from whatever kind the section was loaded with: continuous gives odd page,
    // everything else gives continuous.
    uint8_t other = kind == sbContinuous ? sbOddPage : sbContinuous;
    void* otherArgs[] = {&par, &other};
    ExecuteOperation(*doc, okChangeSectionBreak, otherArgs);
    EXPECT_EQ(other, Section(0).Format.BreakKind);
    ExpectExactUndoRedo(before);
}

TEST_F(SectionsTest, SectionFormatsAndMergingUndoExactly) {
    Load(kTwoSections);
    const std::string before = Written();
    TSectFormat columns = Section(1).Format;
    columns.ColumnCount = 2;
    columns.EqualColumns = 1;
    columns.ColumnSpacing = 360;
    // Paragraph 2 is the only one in the second section, so the first section has to keep its
    // single column.
    TFragment range{Pos(2, 0), Pos(2, 1)};
    void* args[] = {nullptr, &range, &columns};
    ExecuteOperation(*doc, okFormatSections, args);
    EXPECT_EQ(2, Section(1).Format.ColumnCount);
    EXPECT_EQ(1, Section(0).Format.ColumnCount);
    ExpectExactUndoRedo(before);
    // The undo and redo check ends with the change redone; one more undo restores the two loaded
    // sections, so the same text serves as the state before the merge.
    UndoOperations(*doc, false);

    // The second section merges into the first and takes its format.
    void* merge[] = {&Section(0), &Section(1)};
    ExecuteOperation(*doc, okAssignSectionFormat, merge);
    doc->UpdateSections();
    ASSERT_EQ(1u, doc->SortedSections.size());
    EXPECT_EQ("two", Plain(1));
    EXPECT_EQ("three", Plain(2));
    ExpectExactUndoRedo(before);
}

TEST_F(SectionsTest, FieldPropertiesChangeTypeAndInstruction) {
    Load("\\pard {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par");
    const std::string before = Written();
    std::vector<TField*> fields = Fields(fkField);
    ASSERT_EQ(1u, fields.size());
    uint8_t type = ftNumPages;
    std::vector<std::string> arguments{"\\* roman"};
    void* args[] = {&fields, &type, &arguments};
    ExecuteOperation(*doc, okFieldProperties, args);
    EXPECT_EQ(ftNumPages, fields[0]->Type);
    // The instruction is rebuilt from the name of the new type, a space and the argument.
    EXPECT_EQ("NUMPAGES \\* roman", fields[0]->Instruction);
    ExpectExactUndoRedo(before);
}

TEST_F(SectionsTest, DocumentPropertiesMarkTheDocumentChanged) {
    Load("\\pard x\\par");
    SetDocPropertiesDialog(nullptr);
    EXPECT_FALSE(EditDocumentProperties(*doc));
    SetDocPropertiesDialog([](TDocPropertyTexts& t) {
        t.Title = u"Report";
        return true;
    });
    // Makes the document count as saved, so the inequality below can only come from the accepted
    // edit.
    doc->SavedUndoIndex = doc->UndoIndex;
    ASSERT_TRUE(EditDocumentProperties(*doc));
    EXPECT_EQ(u"Report", doc->DocProps.Title);
    EXPECT_TRUE(doc->Modified);
    EXPECT_NE(doc->UndoIndex, doc->SavedUndoIndex);
    SetDocPropertiesDialog([](TDocPropertyTexts&) { return false; });
    EXPECT_FALSE(EditDocumentProperties(*doc));
    // The dialog is not part of the fixture and would otherwise stay installed for later tests.
    SetDocPropertiesDialog(nullptr);
}

TEST_F(SectionsTest, OutlineLevelsGoThroughHeadingStyles) {
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}"
         "{\\s5\\outlinelevel0 Chapter 1;}{\\s6\\outlinelevel2 Chapter 3;}}"
         "\\pard\\s1\\outlinelevel0 Title\\par\\pard\\s5\\outlinelevel0 Part\\par\\pard plain\\par");
    // Goes through the paragraph's current index at each call, because changing a level can add
    // styles to the list.
    auto styleName = [&](int32_t par) { return (*doc->Styles)[doc->Par(par)->Format[paStyle]].Name; };
    BeginOperation(*doc, nullptr);
    // A heading becomes the heading of the level, brought in when missing.
    SetOutlineLevel(*doc, 0, 0, 2);
    // Levels count from zero: level 2 is heading 3, which the loaded style sheet lacks.
    EXPECT_EQ(3, (*doc->Styles)[doc->Par(0)->Format[paStyle]].BuiltInType);
    // A numbered style of another kind goes to its sibling of that level.
    SetOutlineLevel(*doc, 1, 1, 2);
    EXPECT_EQ("Chapter 3", styleName(1));
    // Anything else takes the level directly; body text takes it away.
    SetOutlineLevel(*doc, 2, 2, 4);
    EXPECT_EQ(4, doc->Par(2)->Format[paOutlineLevel]);
    SetOutlineLevel(*doc, 2, 2, 9);
    EXPECT_EQ(9, doc->Par(2)->Format[paOutlineLevel]);
    EndOperationScope(*doc);
}

TEST_F(SectionsTest, HeadingsComeFromTheDefaultTemplateWithoutTheirLists) {
    // The lambda captures nothing, so the list it returns has to be static; Clear drops what a
    // repeated run in one process left in it.
    static TStyleList templ;
    templ.Clear();
    TStyle& normal = templ.Add();
    normal.Name = "Normal";
    normal.BuiltInType = 0;
    TStyle& heading = templ.Add();
    heading.Name = "heading 2";
    heading.BuiltInType = 2;
    heading.BasedOn = 0;
    heading.CharFormat[caSize] = 40;
    // A handle from the template would name another list or none in the document, so the style has
    // to arrive with 0.
    heading.ParFormat[paList] = 3;
    SetTemplateStyles([](TDoc&) -> const TStyleList* { return &templ; });
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}\\pard\\s1\\outlinelevel0 Title\\par");
    BeginOperation(*doc, nullptr);
    SetOutlineLevel(*doc, 0, 0, 1);
    EndOperationScope(*doc);
    SetTemplateStyles(nullptr);
    const TStyle& now = (*doc->Styles)[doc->Par(0)->Format[paStyle]];
    EXPECT_EQ(2, now.BuiltInType);
    EXPECT_EQ(40, now.CharFormat[caSize]);
    EXPECT_EQ(0, now.ParFormat[paList]);
}

}  // namespace
