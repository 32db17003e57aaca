#pragma once
// Shared set-up of the command tests: a hidden target document, a spy that
// records which group each command reached (and keeps the group routines
// from running unless told to), and the manager's state put back afterwards.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/core/Command.h"
#include "app/CommandDialogsStub.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"

namespace command_test {

struct TReached {
    TCommandGroup Group;
    int32_t Id;
    const void* Param;
    bool operator==(const TReached&) const = default;
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHooks_ = SetCommandHooks({});
        savedDialogs_ = SetCommandDialogs(StubCommandDialogs());
        savedSpy_ = SetCommandSpy([this](TCommandGroup group, int32_t id, const void* param) {
            reached.push_back({group, id, param});
            return !runGroups;
        });
        savedActive_ = GetDocDispatcher().ActiveDoc;
        GetDocDispatcher().ActiveDoc = nullptr;
        GetCommandManager().FTargetDoc = &doc;
    }
    void TearDown() override {
        GetCommandManager().FTargetDoc = nullptr;
        GetDocDispatcher().ActiveDoc = savedActive_;
        SetCommandSpy(std::move(savedSpy_));
        SetCommandHooks(std::move(savedHooks_));
        SetCommandDialogs(std::move(savedDialogs_));
    }

    TDoc doc;
    std::vector<TReached> reached;
    bool runGroups = false;  // true: the group routines run after the spy saw them

private:
    TCommandHooks savedHooks_;
    TCommandDialogs savedDialogs_;
    TCommandSpy savedSpy_;
    TDoc* savedActive_ = nullptr;
};

} // namespace command_test
