#pragma once
// Shared set-up of the structure tests: documents read from RTF text (as
// users have them: styles, sections, fields), kept with a window's undo
// behaviour, the editing workers installed, and the document compared as
// the RTF writer writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "editing/Editing.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/Fields.h"
#include "editing/structure/DocCopy.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"

namespace structure_test {

inline TDocPos Pos(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// "{\rtf1 ...}" around a body of paragraphs.
inline std::string Rtf(std::string_view body) {
    return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}") + std::string(body) + "}";
}

using testing_support::EnsureManagers;


class StructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureManagers();
        savedEdit_ = Options.Edit;
        InstallDocumentEngine();
        InstallEditing();
        InstallFieldWorkers();
        InstallEditingCopyHooks();
    }
    void TearDown() override { Options.Edit = savedEdit_; }

    // Reads the document from RTF; its operations are kept as a window's are.
    void Load(std::string_view body) {
        doc = std::make_unique<TDoc>(true);
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc, Rtf(body)));
        doc->SetFlag(dfNoWindow, false);
    }

    // The whole document as the writer writes it.
    std::string Written() {
        TFragment all;
        WholeRange(*doc, all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(*doc, all, out));
        return out;
    }

    std::string Plain(int32_t par) const {
        const TPar* p = doc->Par(par);
        if (!p) return "";
        std::string s(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
        if (!s.empty() && (s.back() == char(scParagraphEnd) || s.back() == char(scSectionBreak))) s.pop_back();
        return s;
    }

    // Lays the whole document out (note numbers are given on the way).
    void Paginate() {
        RebuildFieldTable(*doc);
        ::Paginate(*doc, 0, PaginateToEnd, 0);
    }

    // The fields in the table (a field that left it leaves its slot empty).
    std::vector<TField*> Fields(int32_t kind = -1) const {
        std::vector<TField*> out;
        for (const auto& f : doc->FieldTable)
            if (f && (kind < 0 || f->Kind == kind)) out.push_back(f.get());
        return out;
    }

    void PlaceCaret(int32_t par, int32_t offset) {
        doc->Caret = Pos(par, offset);
        doc->Selection->Reset();
        doc->Selection->SetSingle(par, offset, par, offset);
        UpdateSelectionFormat(*doc);
    }
    void SelectRange(int32_t par, int32_t offset, int32_t endPar, int32_t endOffset) {
        doc->Selection->Reset();
        doc->Selection->SetSingle(par, offset, endPar, endOffset);
        doc->Caret = Pos(endPar, endOffset);
        UpdateSelectionFormat(*doc);
    }

    // Undo gives back exactly the document before, redo exactly the one after.
    void ExpectExactUndoRedo(const std::string& before) {
        ASSERT_TRUE(doc->Flag(dfCommitted));
        const std::string after = Written();
        ASSERT_NE(before, after);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        RedoOperations(*doc);
        EXPECT_EQ(after, Written());
    }

    std::unique_ptr<TDoc> doc;
    TEditOptions savedEdit_;
};

}  // namespace structure_test
