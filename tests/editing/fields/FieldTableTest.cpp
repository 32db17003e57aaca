// The field table: ranges and nesting after a rebuild, look-ups by
// position, field marks through deletion, typing and replacement, and the
// field operations with their exact undo.
#include <gtest/gtest.h>

#include "editing/fields/FieldTestSupport.h"
#include "editing/operations/DeleteText.h"

using namespace fields_test;

namespace {

TEST_F(FieldTest, RebuildGivesRangesNestingAndInnermostLookups) {
    // Field 1 holds field 2; field 3 has the same bounds as field 2 and
    // comes later in the table; field 4 spans two paragraphs.
    Build({"a{1b{2{3cd}3}2e}1f{4g", "h}4i"}, 4);
    // As a reader leaves it: fields in the table, the table not marked dirty.
    doc.SetFlag(dfFieldTableDirty, false);
    // Marks take no offset of their own: paragraph 0 is "abcdefg", so field 1 starts before b at 1
    // and ends after e at 5.
    EXPECT_EQ("0:1-0:5", RangeOf(Field(1)));
    EXPECT_EQ("0:2-0:4", RangeOf(Field(2)));
    EXPECT_EQ("0:6-1:1", RangeOf(Field(4)));
    EXPECT_EQ(0, Field(1).StartNested);
    // Field 2 counts field 1 around it, but not field 3, which has the same bounds and comes later
    // in the table.
    EXPECT_EQ(1, Field(2).StartNested);
    EXPECT_EQ(1, Field(2).EndNested);

    struct Case {
        TDocPos pos;
        int expected;  // field number, 0 none
    } cases[] = {
        {Pos(0, 0), 0},
        {Pos(0, 1), 1},  // a field's start is inside it
        {Pos(0, 2), 3},  // identical bounds: the later field
        {Pos(0, 3), 3},
        {Pos(0, 4), 1},  // a field's end is not
        {Pos(0, 5), 0},
        {Pos(1, 0), 4},
        {Pos(1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.Offset);
        TField* f = FieldAt(doc, c.pos, nullptr, {});
        // Field numbers start at 1, so 0 is free to stand for a null result.
        EXPECT_EQ(c.expected ? &Field(c.expected) : nullptr, f);
    }
    // Excluded types and a requested type.
    Field(3).Type = ftPageRef;
    // Leaving out page references skips field 3 and uncovers field 2, which has the same bounds.
    EXPECT_EQ(&Field(2), FieldAt(doc, Pos(0, 2), nullptr, FieldTypes({ftPageRef})));
    EXPECT_EQ(&Field(3), FieldAt(doc, Pos(0, 2), nullptr, {}, ftPageRef));

    TCompoundFragment sel;
    // The selection is "fg". Field 1 ends at 5, where the selection starts, and is not listed;
    // field 4 starts at 6 and is listed although it runs on into the next paragraph.
    sel.SetSingle(0, 5, 0, 7);
    std::vector<TField*> list;
    FieldsInFragment(doc, sel, fkField, list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(&Field(4), list[0]);
}

TEST_F(FieldTest, DeletionKeepsMarksOfFieldsReachingOutAndRemovesWholeFields) {
    // Start and end are text offsets without the marks, and the end is exclusive. In "ab{1cd}1ef",
    // deleting 1 to 3 takes b and c; the field loses its first character, and its start mark ends
    // up before d.
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> text;
        TDocPos start, end;
        const char* expected;
    } cases[] = {
        {"whole field inside goes", {"ab{1cd}1ef"}, Pos(0, 1), Pos(0, 5), "af"},
        {"start mark moves to the deletion point", {"ab{1cd}1ef"}, Pos(0, 1), Pos(0, 3), "a{1d}1ef"},
        {"end mark moves to the deletion point", {"ab{1cd}1ef"}, Pos(0, 3), Pos(0, 5), "ab{1c}1f"},
        {"nested field goes, outer stays", {"a{1b{2c}2d}1e"}, Pos(0, 2), Pos(0, 3), "a{1bd}1e"},
        {"end mark at a paragraph start goes to the end of the one before", {"ab{1c", "}1de"}, Pos(0, 3),
         Pos(1, 0), "ab{1c}1de"},
    };
    // Each case builds a new document, and the state saved before the deletion is what undo has to
    // restore.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.text, 2);
        const std::string before = State();
        Delete(c.start, c.end);
        EXPECT_EQ(c.expected, AllMarkedText(doc));
        ExpectExactUndoRedo(before);
    }
}

TEST_F(FieldTest, RemovedFieldsLeaveTheirSlotSoLaterMarksKeepNamingTheirFields) {
    Build({"{1a}1 {2b}2"}, 2);
    Field(2).Instruction = "NUMPAGES";
    // The text is "a b", so this removes a and the space: all of field 1 and nothing of field 2.
    Delete(Pos(0, 0), Pos(0, 2));
    EXPECT_EQ("{2b}2", AllMarkedText(doc));
    // A mark's number less one is its index in the table. Closing the gap would move field 2 to
    // slot 0, and its marks, which still say 2, would no longer find it.
    EXPECT_EQ(nullptr, doc.FieldTable[0].get());
    ASSERT_NE(nullptr, FieldOfMark(doc, 2));
    EXPECT_EQ("NUMPAGES", FieldOfMark(doc, 2)->Instruction);
    EXPECT_EQ("0:0-0:1", RangeOf(*FieldOfMark(doc, 2)));
    UndoOperations(doc, false);
    EXPECT_EQ("{1a}1 {2b}2", AllMarkedText(doc));
    // Undo has to fill the empty slot again, instruction included, and not just put the marks back
    // into the text.
    EXPECT_EQ("PAGE", FieldOfMark(doc, 1)->Instruction);
}

TEST_F(FieldTest, TypingAtAFieldStartGoesInFrontOfItAndOfABookmarkOnlyWhenAsked) {
    Build({"a{1bc}1d"}, 1);
    PlaceCaret(0, 1);
    std::string before = State();
    Type("XY");
    EXPECT_EQ("aXY{1bc}1d", AllMarkedText(doc));
    ExpectExactUndoRedo(before);

    // Text typed right after a field stays out of it: an update would
    // otherwise overwrite it with the field's result.
    Build({"a{1bc}1d"}, 1);
    PlaceCaret(0, 3);
    Type("X");
    EXPECT_EQ("a{1bc}1Xd", AllMarkedText(doc));

    // An ordinary field at the caret lets typed text go in front of it. A bookmark takes the text
    // inside unless dfTypeBeforeBookmarks is set.
    for (bool flag80 : {false, true}) {
        SCOPED_TRACE(flag80);
        Build({"a{1bc}1d"}, 1);
        Field(1).Kind = fkBookmark;
        Field(1).Instruction = "mark";
        // The bookmark list holds a plain pointer to a field that the table owns, so it is filled
        // anew after each Build.
        doc.Bookmarks.push_back(&Field(1));
        if (flag80) doc.PushFlag(dfTypeBeforeBookmarks);
        PlaceCaret(0, 1);
        Type("X");
        // PopFlag names no flag, so it must run only in the round that pushed one.
        if (flag80) doc.PopFlag();
        EXPECT_EQ(flag80 ? "aX{1bc}1d" : "a{1Xbc}1d", AllMarkedText(doc));
    }
}

TEST_F(FieldTest, ReplacingAFieldsWholeTextKeepsItOnlyWithFlag78) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Build({"a{1bc}1d"}, 1);
        if (keep) doc.PushFlag(dfKeepSpanningField);
        TMemory text;
        text.Append("XYZ", 3);
        // ReplaceText is called directly here, not through ExecuteOperation, so the test opens and
        // closes the operation itself.
        BeginOperation(doc, nullptr);
        ReplaceText(doc, Pos(0, 1), Pos(0, 3), text, 0);
        EndOperationScope(doc);
        if (keep) doc.PopFlag();
        // The range 1 to 3 is exactly the field's text "bc". Without the flag the field goes along
        // with it, as in a deletion; with the flag its marks close around the new text.
        EXPECT_EQ(keep ? "a{1XYZ}1d" : "aXYZd", AllMarkedText(doc));
    }
}

TEST_F(FieldTest, InsertFieldTypesAPlaceholderAndRemovingFieldsKeepsTheirText) {
    Build({"ab"}, 0);
    PlaceCaret(0, 1);
    std::string before = State();
    for (uint8_t type : {uint8_t(ftNumWords), uint8_t(ftTitle)}) {
        // Without a follow-up update in this test: the placeholder stays.
        TOperationWorker saved;
        uint8_t t = type;
        std::string argument = type == ftTitle ? "\\* Upper" : "";
        TField* made = nullptr;
        // The arguments are untyped and read by position: type, argument, then the address that
        // receives the new field. The compiler can't catch a wrong order or type.
        void* args[] = {&t, &argument, &made};
        SetOperationWorker(okUpdateFields, {});
        ExecuteOperation(doc, okInsertField, args);
        ASSERT_NE(nullptr, made);
        // An empty argument adds no trailing space; otherwise one space separates it from the
        // field's name.
        EXPECT_EQ(type == ftNumWords ? "NUMWORDS" : "TITLE \\* Upper", made->Instruction);
    }
    // The second field lands after the first, not inside it, because the caret stands behind each
    // new field. Two placeholders of one character each move it from 1 to 3.
    EXPECT_EQ("a{1a}1{2?}2b", AllMarkedText(doc));
    EXPECT_EQ("0:3-0:3", std::to_string(doc.Caret.Par) + ":" + std::to_string(doc.Caret.Offset) + "-0:3");

    std::vector<TField*> all{&Field(1), &Field(2)};
    std::string withFields = State();
    void* args[] = {&all};
    ExecuteOperation(doc, okFieldsToText, args);
    EXPECT_EQ("aa?b", AllMarkedText(doc));
    ExpectExactUndoRedo(withFields);
    // One undo for each operation: the conversion to text, then the second and the first
    // insertion.
    UndoOperations(doc, false);
    UndoOperations(doc, false);
    UndoOperations(doc, false);
    EXPECT_EQ(before, State());
}

TEST_F(FieldTest, FieldsBecomeTextOutsideAnOperationAsTheLoaderNeedsIt) {
    Build({"a{1b{2c}2d}1e"}, 2);
    // Starting with an empty undo history lets the CanUndo check at the end show that FieldsToText
    // itself recorded nothing.
    ClearUndo(doc);
    FieldsToText(doc, {&Field(1)});
    // Only the listed field loses its marks; the nested one stays a field. No text moves, so c is
    // still at 2 to 3.
    EXPECT_EQ("ab{2c}2de", AllMarkedText(doc));
    EXPECT_EQ(nullptr, doc.FieldTable[0].get());
    EXPECT_EQ("0:2-0:3", RangeOf(*FieldOfMark(doc, 2)));
    EXPECT_FALSE(CanUndo(doc));
}

TEST_F(FieldTest, EditFieldExchangesTheInstruction) {
    Build({"{1a}1"}, 1);
    std::string before = State();
    std::string text = "PAGE \\* roman";
    // The field is passed as its own address, not as the address of a pointer to it, and the new
    // instruction comes second.
    void* args[] = {&Field(1), &text};
    ExecuteOperation(doc, okEditField, args);
    EXPECT_EQ("PAGE \\* roman", Field(1).Instruction);
    ExpectExactUndoRedo(before);
}

}  // namespace
