#pragma once
// Shared set-up of the formatting dialog tests: a document read from RTF
// as the command manager's target, the formatting dialogs installed, every
// message caught, and the dialog driven from inside its own modal loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/startup/FormattingDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/documents/DocDispatcher.h"
#include "app/find/FindReplaceDlg.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Units.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace dialog_test {

// A default template standing in for the real one, holding one character;
// Apply() gives the answer to a "make these the default" question: the
// question is kept and the change made to this document.
struct ScratchTemplate {
    TDoc Doc{true};
    std::string Asked;
    ScratchTemplate() {
        Doc.FinishInit();
        TMemory text;
        text.Append("x", 1);
        uint16_t flags = 0;
        void* args[] = {&text, &flags};
        ExecuteOperation(Doc, okInsertChar, args);
    }
    std::function<bool(const std::string&, const std::function<void(TDoc&)>&)> Apply() {
        return [this](const std::string& question, const std::function<void(TDoc&)>& change) {
            Asked = question;
            change(Doc);
            return true;
        };
    }
};

class DialogTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        savedOptions_ = Options;
        Options.General.Measurements = muInches;
        savedHooks_ = SetCommandHooks({});
        savedSpy_ = SetCommandSpy({});
        savedDialogs_ = SetCommandDialogs({});
        InstallFormattingDialogs();
        savedActive_ = GetDocDispatcher().ActiveDoc;
        GetDocDispatcher().ActiveDoc = nullptr;
        savedPresenter_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return DefaultMessageResult(r.Buttons);
        });
    }
    void TearDown() override {
        GetCommandManager().FTargetDoc = nullptr;
        GetDocDispatcher().ActiveDoc = savedActive_;
        SetCommandSpy(std::move(savedSpy_));
        SetCommandHooks(std::move(savedHooks_));
        SetCommandDialogs(std::move(savedDialogs_));
        TFindReplaceForm::SetFormatCommandRunner({});
        SetMessagePresenter(std::move(savedPresenter_));
        FormatBrush() = TFormatBrushState{};
        TParFormatClipboard = TParFormatClipboardRecord{};
        Options = savedOptions_;
        StructureTest::TearDown();
    }

    // Loads the body, selects the range (a caret when it is empty) and makes
    // the document the commands' target.
    void Open(const char* body, int32_t par, int32_t start, int32_t endPar, int32_t end) {
        Load(body);
        GetCommandManager().FTargetDoc = doc.get();
        if (par == endPar && start == end) PlaceCaret(par, start);
        else SelectRange(par, start, endPar, end);
    }

    std::vector<std::string> messages;

private:
    TOptions savedOptions_;
    TCommandHooks savedHooks_;
    TCommandSpy savedSpy_;
    TCommandDialogs savedDialogs_;
    TDoc* savedActive_ = nullptr;
    TMessagePresenter savedPresenter_;
};

// A pick from a drop-down list, as the user's choice reports it.
inline void Choose(platform::ui::ComboBox& combo, int index) {
    combo.SetItemIndex(index);
    if (combo.OnSelect) combo.OnSelect(&combo);
}

// Once the dialog shows: its picture into the screenshot folder under
// `name`, then Cancel (the pictures tests for a person to look at).
template <typename Form>
void SnapAndCancel(Form& f, const std::string& name) {
    forms_testing::AfterShow(f, [&f, name] {
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(f, testing_support::ShotDir() + "/" + name)) << name;
        f.Buttons->ButtonsByKind[dbkCancel]->Click();
    }, 50);
}

// A picture against one a person has looked at, tests/fixtures/<file>
// (VEL_UPDATE_GOLDEN=1 writes it anew). Font rasterising may move a few
// edge pixels; a changed layout moves many.
inline void ExpectGolden(const platform::Bitmap& b, const std::string& file) {
    SCOPED_TRACE(file);
    const std::string path = std::string(VEL_FIXTURES_DIR) + "/" + file;
    if (std::getenv("VEL_UPDATE_GOLDEN")) {
        testing_support::WriteFileBytes(path, EncodePng(b));
        return;
    }
    platform::Bitmap golden;
    ASSERT_TRUE(DecodePng(testing_support::ReadFileBytes(path), golden));
    ASSERT_EQ(golden.Width(), b.Width());
    ASSERT_EQ(golden.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t p = b.Pixel(x, y), q = golden.Pixel(x, y);
            int d = 0;
            for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
            differing += d > 64;
        }
    EXPECT_LT(differing, b.Width() * b.Height() / 100);
}

}  // namespace dialog_test
