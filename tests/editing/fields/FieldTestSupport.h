/*
 * Runs editing operations on small documents built in memory and compares their complete states as
 * strings. Build comes first in a test: it empties the undo list, the tables and the extra
 * paragraphs, then writes the texts through SetMarkedText, whose notation MarkedText reads back.
 * The editing helpers pack their arguments as untyped pointers for ExecuteOperation, and State
 * turns the outcome into the string that ExpectExactUndoRedo compares. The operation table and
 * Options.Edit outlive a single test, so the fixture clears the one and restores the other.
 */
#pragma once
// Documents with fields for the field tests: paragraphs written with field
// marks in a small notation, the whole state (text, marks, field table
// and ranges) as text for exact undo comparisons, and the field workers in
// the operation table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/Fields.h"
#include "editing/operations/Typing.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/storage/Options.h"

namespace fields_test {

inline TDocPos Pos(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// "a{1b}1c": text with the start ("{n") and end ("}n") marks of field n
// (its place in the field table, from 1), then the paragraph mark.
inline void SetMarkedText(TPar& par, std::string_view text) {
    par.Content.Clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A brace is a mark only when a digit from 1 to 9 follows, so "{x" and "{0" stay plain
        // text and field numbers have one digit. In "a{1b}1c" the brace at index 1 gives '1' - '0'
        // = 1, and the extra increment skips the digit.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            AppendParagraphTag(par.Content, c == '{' ? tkFieldStart : tkFieldEnd, text[i + 1] - '0');
            ++i;
        } else {
            par.Content.AppendByte(uint8_t(c));
        }
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    // The plain text is derived from the tagged content, so it is rebuilt only after the last tag
    // is in.
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// The paragraph back in the notation (field numbers by table place).
inline std::string MarkedText(const TDoc& doc, int32_t p) {
    const TPar* par = doc.Par(p);
    std::string s;
    const TMemory& c = par->Content;
    for (int32_t off = 0; off < c.Size;) {
        // A zero byte opens a tag; anything else is one byte of text. A tag has to be stepped over
        // whole, or its remaining bytes would be read as text.
        if (c.Data[off] != 0) {
            s += char(c.Data[off++]);
            continue;
        }
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t value = TagValueAt(c.Data + off);
        // The paragraph mark and tags of other kinds leave nothing in the string, so a change in
        // them does not show here.
        if (kind == tkFieldStart) s += "{" + std::to_string(value);
        else if (kind == tkFieldEnd) s += "}" + std::to_string(value);
        else if (kind == tkSpecialChar && value != scParagraphEnd) s += "^" + std::to_string(value);
        off += ParTagSize;
    }
    return s;
}

inline std::string AllMarkedText(const TDoc& doc) {
    std::string s;
    for (int32_t p = 0; p < doc.ParCount(); ++p) s += (p ? "|" : "") + MarkedText(doc, p);
    return s;
}

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdit_ = Options.Edit;
        InstallTypingWorkers();
        InstallFieldWorkers();
    }
    void TearDown() override {
        Options.Edit = savedEdit_;
        // An empty worker clears the entry. A worker installed for a further code needs that code
        // in this list, or it stays in place for later tests.
        for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText, okEditField, okInsertField,
                             okUpdateFields, okFieldsToText, okInsertTableOfContents, okRemoveTableOfContents})
            SetOperationWorker(code, {});
    }

    // One main-story paragraph per text; `fields` fields of kind 0 (type
    // PAGE unless changed) in the table.
    void Build(std::initializer_list<std::string_view> texts, int fields) {
        ClearUndo(doc);
        doc.FieldTable.clear();
        doc.Bookmarks.clear();
        doc.FieldState.reset();
        // The main story's count falls with each paragraph removed, so the extra paragraphs must
        // belong to that story.
        while (doc.ParCount() > 1) {
            doc.Paragraphs.pop_back();
            --doc.StoryParCount[stMain];
        }
        undo_test::Fill(doc, {""});
        bool first = true;
        for (std::string_view t : texts) {
            TPar& p = first ? *doc.Par(0) : doc.AppendParagraph(stMain);
            SetMarkedText(p, t);
            first = false;
        }
        doc.UpdateSections();
        // Entries are added in order, so mark number n belongs to the n-th field made here;
        // `fields` should reach the highest number used in the texts.
        for (int i = 0; i < fields; ++i) {
            auto* f = new TField;
            f->Type = ftPage;
            f->Instruction = "PAGE";
            doc.FieldTable.emplace_back(f, [](TField* x) { delete x; });
        }
        // The fields are entered directly, without a range and without an operation, so the table
        // is flagged as dirty by hand.
        doc.SetFlag(dfFieldTableDirty, true);
        PlaceCaret(0, 0);
    }
    // Takes the number used in the notation: Field(1) is entry 0. The entry must exist and not be
    // null.
    TField& Field(int n) { return *doc.FieldTable[size_t(n - 1)]; }

    void PlaceCaret(int32_t par, int32_t offset) {
        doc.Caret = Pos(par, offset);
        doc.Selection->Reset();
        doc.Selection->SetSingle(par, offset, par, offset);
        UpdateSelectionFormat(doc);
    }
    void Type(std::string_view text) {
        TMemory m;
        m.Append(text.data(), int32_t(text.size()));
        uint16_t flags = 0;
        void* args[] = {&m, &flags};
        ExecuteOperation(doc, okInsertChar, args);
    }
    // The positions are the method's own copies, so a worker that changes them through the
    // pointers does not affect the caller.
    void Delete(TDocPos start, TDocPos end) {
        uint16_t flags = 0;
        void* args[] = {nullptr, &start, &end, &flags};
        ExecuteOperation(doc, okDeleteText, args);
    }
    std::string RangeOf(TField& f) {
        TFragment r;
        // A range from paragraph 0, offset 3 to paragraph 1, offset 2 reads "0:3-1:2".
        if (!GetFieldRange(doc, f, r)) return "none";
        return std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
               ":" + std::to_string(r.End.Offset);
    }
    // Text, marks, the field table and every field's range.
    std::string State() {
        // Taking the state also normalizes the document's own tags, so both sides of a comparison
        // are in that form.
        for (const auto& p : doc.Paragraphs) p->NormalizeTags();
        std::string s = undo_test::Snapshot(doc) + AllMarkedText(doc) + "\n";
        for (const auto& f : doc.FieldTable)
            if (f) s += RangeOf(*f) + ";";
        return s;
    }
    // `before` must come from State() ahead of the operation. The check that the state changed
    // matters, because undoing an operation without effect would prove nothing.
    void ExpectExactUndoRedo(const std::string& before) {
        ASSERT_TRUE(doc.Flag(dfCommitted));
        const std::string after = State();
        ASSERT_NE(before, after);
        UndoOperations(doc, false);
        EXPECT_EQ(before, State());
        RedoOperations(doc);
        EXPECT_EQ(after, State());
    }

    TDoc doc;
    TEditOptions savedEdit_;
};

}  // namespace fields_test
