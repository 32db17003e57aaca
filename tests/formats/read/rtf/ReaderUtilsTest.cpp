// Shared reader routines: fields from instructions, style clean-up, mappings.
#include <gtest/gtest.h>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "foundation/styles/Styles.h"
#include "formats/read/ReaderUtils.h"

namespace {

TEST(ReaderUtils, FieldsFromInstructions) {
    struct Case {
        const char* instruction;
        int32_t type;
        bool made;
        int32_t madeType;
        const char* result;
    } cases[] = {
        {"page \\* arabe", 255, true, 33, "PAGE \\* ARABIC"},
        {"seite \\* arabisch", 33, true, 33, "PAGE \\* ARABIC"},      // a localised field name with its type given
        {"= 2+3", 255, true, 34, "= 2+3"},                           // the formula keeps one equals sign
        {" \x01\t PAGE \x02 ", 255, true, 33, "PAGE"},                // trimmed, control characters removed
        {" \x01\t \x02 ", 255, false, 0, ""},
        {"NOSUCH \\h", 255, false, 0, ""},
        {"REF x \\* MERGEFORMAT \\* FUSIONFORMAT", 255, true, 3, "REF x \\* MERGEFORMAT \\* MERGEFORMAT"},
    };
    for (const Case& c : cases) {
        TDoc doc;
        TReaderFields fields;
        fields.Doc = &doc;
        fields.CurPar = doc.Par(0);
        TField* f = FieldFromInstruction(c.instruction, c.type, fields);
        ASSERT_EQ(f != nullptr, c.made) << c.instruction;
        if (!f) {
            EXPECT_TRUE(doc.FieldTable.empty());
            EXPECT_EQ(doc.Par(0)->Content.Size, 0);
            continue;
        }
        EXPECT_EQ(f->Type, c.madeType) << c.instruction;
        EXPECT_EQ(f->Instruction, c.result) << c.instruction;
        ASSERT_EQ(fields.PendingFields.size(), 1u);
        EXPECT_TRUE(IsFieldStartInPar(fields, f));
        ClosePendingFields(fields);
        FinishReaderFields(fields);
        const TMemory& content = doc.Par(0)->Content;
        ASSERT_EQ(content.Size, 2 * ParTagSize);
        EXPECT_EQ(TagKindAt(content.Data), tkFieldStart);
        EXPECT_EQ(TagKindAt(content.Data + ParTagSize), tkFieldEnd);
        EXPECT_EQ(TagValueAt(content.Data), 1);  // its place in the field table
    }
}

TEST(ReaderUtils, DroppedFieldsLeaveNoMarksAndTheOthersAreRenumbered) {
    TDoc doc;
    TReaderFields fields;
    fields.Doc = &doc;
    fields.CurPar = doc.Par(0);
    TField* first = FieldFromInstruction("PAGE", 255, fields);
    TField* second = FieldFromInstruction("DATE", 255, fields);
    ClosePendingFields(fields);
    DropReaderField(fields, first);
    FinishReaderFields(fields);
    ASSERT_EQ(doc.FieldTable.size(), 1u);
    EXPECT_EQ(doc.FieldTable[0].get(), second);
    const TMemory& content = doc.Par(0)->Content;
    ASSERT_EQ(content.Size, 2 * ParTagSize);
    EXPECT_EQ(TagValueAt(content.Data), 1);
    EXPECT_EQ(TagValueAt(content.Data + ParTagSize), 1);
}

TEST(ReaderUtils, StyleInheritanceIsCleaned) {
    TStyleList styles;
    for (int i = 0; i < 5; ++i) styles.Add().FileNumber = i * 10;
    styles[1].BasedOn = 1;  // on itself
    styles[2].BasedOn = 3;  // 2 and 3 on each other
    styles[3].BasedOn = 2;
    styles[4].BasedOn = 0;
    styles[0].CharFormat[caBold] = 1;
    styles[4].CharFormat[caBold] = 129;     // the opposite of Normal's bold
    styles[4].CharFormat[caItalic] = 129;   // nobody sets italic: the default decides
    TCharFormat defaults = DefaultCharFormat;
    defaults[caItalic] = 0;
    CleanStyleInheritance(styles, defaults);
    EXPECT_EQ(styles[1].BasedOn, -1);
    EXPECT_TRUE((styles[2].BasedOn == 0) != (styles[3].BasedOn == 0));
    EXPECT_EQ(styles[4].CharFormat[caBold], 0);
    EXPECT_EQ(styles[4].CharFormat[caItalic], 1);

    EXPECT_EQ(StyleIndexOfNumber(styles, 30), 3);
    EXPECT_EQ(StyleIndexOfNumber(styles, 31), 0);
    ResolveNextStyles(styles);
    EXPECT_EQ(styles[3].ParFormat[paStyle], 3);
}

TEST(ReaderUtils, SmallMappings) {
    EXPECT_EQ(NormalizePathSeparators("word//media\\\\\\\\image1.png"), "word\\media\\image1.png");
    EXPECT_EQ(LanguageToLcid(7), 0x407);
    EXPECT_EQ(LanguageToLcid(1049), 1049);
    EXPECT_GT(LanguageToLcid(0), 0);
    const char text[] = "plain text\\more";
    EXPECT_EQ(PlainRunLength(text, sizeof(text) - 1), 10);
    EXPECT_EQ(PlainRunLength(text, 4), 4);
    EXPECT_EQ(PlainRunLength("\x96x", 2), 0);
}

}  // namespace
