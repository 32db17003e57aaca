#pragma once
// A document with the formatting, list and style workers installed, list
// definitions built in a line, and labels read back as text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/AutoList.h"
#include "document/model/DocSelection.h"
#include "document/model/ParObjectLink.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/SubOperation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/Formatting.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"

namespace list_test {

inline TParFormat NoPars() {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    return f;
}
inline TCharFormat NoChars() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}

// The label of a paragraph as text: its characters, a tab as '\t'.
inline std::u16string Label(const TDoc& doc, int32_t par) {
    std::u16string s;
    const TPar* p = doc.Par(par);
    if (!p || !p->LabelPar) return s;
    const TMemory& c = p->LabelPar->Content;
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            s += char16_t(c.Data[off++]);
            continue;
        }
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t value = TagValueAt(c.Data + off);
        if (kind == tkUnicodeChar) s += char16_t(value);
        else if (kind == tkSpecialChar) s += value == scTab ? u'\t' : char16_t(value);
        else if (kind == tkPicture) s += u'#';
        off += ParTagSize;
    }
    return s;
}

// The attribute tags at the start of a label, as set in a format.
inline TCharFormat LabelStartFormat(const TDoc& doc, int32_t par) {
    TCharFormat f = DefaultCharFormat;
    const TMemory& c = doc.Par(par)->LabelPar->Content;
    for (int32_t off = 0; off + ParTagSize <= c.Size && c.Data[off] == 0; off += ParTagSize) {
        const uint8_t kind = TagKindAt(c.Data + off);
        if (!IsAttributeKind(kind)) break;
        f[kind] = TagValueAt(c.Data + off);
    }
    return f;
}

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdit_ = Options.Edit;
        savedHooks_ = GetUndoServiceHooks();
        savedView_ = GetParObjectView();
        InstallFormattingWorkers();
        InstallListWorkers();
        InstallStyleWorkers();
        doc_ = std::make_unique<TDoc>(true);
    }
    void TearDown() override {
        doc_.reset();
        for (uint8_t code = 0; code < OperationCodeCount; ++code) SetOperationWorker(code, {});
        SetStyleListReapply(nullptr);
        SetUndoServiceHooks(savedHooks_);
        SetParObjectView(savedView_);
        Options.Edit = savedEdit_;
    }
    TDoc& doc() { return *doc_; }
    void Fill(std::initializer_list<std::string_view> texts) { undo_test::Fill(doc(), texts); }
    // n paragraphs reading "item".
    void FillItems(int32_t n) {
        Fill({"item"});
        for (int32_t i = 1; i < n; ++i) undo_test::SetText(doc().AppendParagraph(stMain), "item");
        doc().UpdateSections();
    }

    // A nine-level decimal list: level v shows "<v>." with a tab after it.
    TAutoList& NewList(bool singleLevel = false) {
        auto list = std::make_unique<TAutoList>();
        list->SingleLevel = singleLevel ? 1 : 0;
        for (int32_t v = 0; v < ListLevelCount; ++v) {
            list->Levels[v].LevelText = std::u16string{char16_t(v), u'.'};
            list->Levels[v].ParFormat[paFirstIndent] = -360;
            list->Levels[v].ParFormat[paLeftIndent] = 720 * (v + 1);
        }
        return AddDocList(doc(), std::move(list));
    }
    // Puts paragraph par into the list at a level (-1: no list) directly.
    void Put(int32_t par, const TAutoList* list, int32_t level) {
        doc().Par(par)->Format[paList] = list && level >= 0 ? list->Handle : 0;
        doc().Par(par)->Format[paListLevel] = level >= 0 ? level : 0;
    }
    void SelectPars(int32_t first, int32_t last) {
        Select(doc(), first, 0, 0, doc().Par(last)->Text.Size, last);
        MakeDocPos(last, doc().Par(last)->Text.Size, doc().Caret);
    }
    void Caret(int32_t par, int32_t offset) {
        Select(doc(), par, offset, 0, offset, par);
        MakeDocPos(par, offset, doc().Caret);
    }
    // Tags tidied first: a step done again may put back the same format
    // in more tags than the tidied text it made the first time.
    std::string Snapshot() {
        for (auto& p : doc().Paragraphs) p->NormalizeTags();
        std::string s = undo_test::Snapshot(doc());
        for (int32_t i = 0; i < doc().ParCount(); ++i) {
            const std::u16string l = Label(doc(), i);
            s += "label" + std::to_string(i) + ":" + std::string(l.begin(), l.end()) + "\n";
        }
        return s;
    }
    // Undo gives back exactly the state before, redo the one after.
    void ExpectExactUndoRedo(const std::string& before) {
        ASSERT_TRUE(doc().Flag(dfCommitted));
        const std::string after = Snapshot();
        ASSERT_NE(before, after);
        UndoOperations(doc(), false);
        EXPECT_EQ(before, Snapshot());
        RedoOperations(doc());
        EXPECT_EQ(after, Snapshot());
    }

    std::unique_ptr<TDoc> doc_;
    TEditOptions savedEdit_;
    TUndoServiceHooks savedHooks_;
    const TParObjectView* savedView_ = nullptr;
};

}  // namespace list_test
