#pragma once
// A document with the formatting workers installed, and the helpers the
// formatting tests share.
#include <gtest/gtest.h>

#include <string>

#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Formatting.h"
#include "foundation/storage/Options.h"

namespace formatting_test {

inline TCharFormat NoChars() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}
inline TParFormat NoPars() {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    return f;
}

class FormattingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdit_ = Options.Edit;
        InstallFormattingWorkers();
        doc_ = std::make_unique<TDoc>(true);
    }
    void TearDown() override {
        doc_.reset();
        for (uint8_t code = 0; code <= okStepParagraphFormat; ++code) SetOperationWorker(code, {});
        Options.Edit = savedEdit_;
    }
    TDoc& doc() { return *doc_; }
    void Fill(std::initializer_list<std::string_view> texts) { undo_test::Fill(doc(), texts); }
    void SelectRange(int32_t par, int32_t from, int32_t endPar, int32_t to) {
        Select(doc(), par, from, 0, to, endPar);
        MakeDocPos(endPar, to, doc().Caret);
    }
    void Caret(int32_t par, int32_t offset) {
        Select(doc(), par, offset, 0, offset, par);
        MakeDocPos(par, offset, doc().Caret);
    }
    void Font(TCharFormat f, uint8_t flags = 0) {
        void* args[] = {nullptr, nullptr, &f, &flags};
        ExecuteOperation(doc(), okFormatFont, args);
    }
    void Paragraphs(TParFormat f) {
        void* args[] = {nullptr, nullptr, &f};
        ExecuteOperation(doc(), okFormatParagraphs, args);
    }
    int32_t At(int32_t par, int32_t k, int attribute) {
        TCharFormat f;
        FormatOfChar(*doc().Par(par), k, f);
        return f[attribute];
    }
    std::unique_ptr<TDoc> doc_;
    TEditOptions savedEdit_;
};

}  // namespace formatting_test
