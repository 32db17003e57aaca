#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/FormatClear.h"
#include "foundation/ui/StrEditForm.h"
#include "foundation/ui/UiServices.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

using namespace platform::ui;

TEST(DlgButtons, ButtonIndexesPlaceTheRow) {
    struct Case {
        const char* indexes;
        std::vector<uint8_t> order;  // kinds from left to right
    };
    const Case cases[] = {{"01", {dbkOK, dbkCancel}}, {" 0", {dbkCancel}}, {"10", {dbkCancel, dbkOK}},
                          {"021", {dbkOK, dbkApply, dbkCancel}}, {"0", {dbkOK}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexes);
        TStdDlgForm form(nullptr);
        form.SetClientSize(300, 120);
        form.Buttons->ButtonIndexes = c.indexes;
        form.Buttons->CreateButtons();
        const TDlgButtons& row = *form.Buttons;
        int present = 0;
        for (TDlgButton* b : row.ButtonsByKind) present += b != nullptr;
        ASSERT_EQ(present, static_cast<int>(c.order.size()));
        const int n = static_cast<int>(c.order.size());
        for (int j = 0; j < n; ++j) {
            const TDlgButton* b = row.ButtonsByKind[c.order[static_cast<size_t>(j)]];
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Left(), form.ClientWidth() - (n - j) * row.ButtonWidth - (n - j - 1) * row.Clearance -
                                     row.HorMargin);
            EXPECT_EQ(b->Top(), form.ClientHeight() - row.VerMargin - row.ButtonHeight);
        }
        // The last one sits at the right margin.
        const TDlgButton* last = row.ButtonsByKind[c.order.back()];
        EXPECT_EQ(last->Left() + last->Width(), form.ClientWidth() - row.HorMargin);
    }
    TStdDlgForm form(nullptr);
    const TDlgButton* ok = form.Buttons->ButtonsByKind[dbkOK];
    const TDlgButton* cancel = form.Buttons->ButtonsByKind[dbkCancel];
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->GetModalResult(), kModalOk);
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(cancel->GetText(), "Cancel");
    EXPECT_EQ(form.Buttons->LastButton, kNoDlgButton);
    // Sizing the dialog afterwards keeps the row in the corner.
    form.SetClientSize(400, 200);
    form.Show();
    PumpEvents();
    EXPECT_EQ(cancel->Left() + cancel->Width(), form.ClientWidth() - form.Buttons->HorMargin);
}

namespace {

class CancelCounting : public TStdDlgForm {
public:
    CancelCounting() : TStdDlgForm(nullptr) { SetClientSize(300, 100); }
    void DlgButtonClick(Component* sender) override {
        auto* b = dynamic_cast<TDlgButton*>(sender);
        if (b && b->Kind == dbkCancel) {
            ++cancels;
            if (refuse) SetModalResult(kModalNone);
        }
    }
    int cancels = 0;
    bool refuse = false;
};

// Esc as the user presses it, at the focused control of the dialog.
void PressEsc(TStdDlgForm& f) {
    f.Buttons->ButtonsByKind[dbkOK]->SetFocus();
    PumpEvents();
    if (!SimulateKey(VK_ESCAPE)) f.Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
}

} // namespace

TEST(StdDlgForm, EscRunsTheCancelHandlerOnceAndItMayKeepTheDialogOpen) {
    {
        CancelCounting f;
        forms_testing::AfterShow(f, [&f] { PressEsc(f); });
        EXPECT_EQ(f.ShowModal(), kModalCancel);
        EXPECT_EQ(f.cancels, 1);
    }
    {
        // Refused twice (Esc, then the close box), accepted the third time.
        CancelCounting f;
        f.refuse = true;
        // Each step runs from the dialog's own loop, after the one before.
        forms_testing::AfterShow(f, [&f] {
            PressEsc(f);
            EXPECT_EQ(f.cancels, 1);
            f.Close();  // the close box
            forms_testing::AfterShow(f, [&f] {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.cancels, 2);
                f.refuse = false;
                f.Close();
            });
        });
        EXPECT_EQ(f.ShowModal(), kModalCancel);
        EXPECT_EQ(f.cancels, 3);
    }
    {
        // OK closes without any Cancel.
        CancelCounting f;
        forms_testing::AfterShow(f, [&f] { f.Buttons->ButtonsByKind[dbkOK]->Click(); });
        EXPECT_EQ(f.ShowModal(), kModalOk);
        EXPECT_EQ(f.cancels, 0);
        EXPECT_EQ(f.Buttons->LastButton, dbkOK);
    }
}

TEST(FloatingNonModalForm, FirstShowPlacesTheWindowInsideTheWorkArea) {
    const platform::Rect work = ScreenWorkArea();
    enum Edge { kAsSaved, kLowEdge, kHighEdge };
    struct Case {
        int32_t left, top;
        Edge expect;  // where it ends: as saved, or with its frame on the work area's edge
    };
    const int w = 200, h = 100;
    const Case cases[] = {
        {work.left + 10, work.top + 20, kAsSaved},
        {work.right + 500, work.bottom + 500, kHighEdge},
        {-5000, -5000, kLowEdge},
    };
    for (const Case& c : cases) {
        TFloatingNonModalForm f(nullptr);
        f.SetBounds(0, 0, w, h);
        f.SavedLeft = c.left;
        f.SavedTop = c.top;
        f.ShowFloating();
        // The window manager's frame stays inside the work area too.
        const platform::Rect frame = f.FrameExtents();
        const int32_t expectLeft = c.expect == kAsSaved   ? c.left
                                   : c.expect == kLowEdge ? work.left + frame.left
                                                          : work.right - frame.right - w;
        const int32_t expectTop = c.expect == kAsSaved   ? c.top
                                  : c.expect == kLowEdge ? work.top + frame.top
                                                         : work.bottom - frame.bottom - h;
        EXPECT_EQ(f.Left(), expectLeft);
        EXPECT_EQ(f.Top(), expectTop);
        EXPECT_EQ(f.ShowCount, 1);
        // Later shows keep where the user put it.
        f.Hide();
        f.SetBounds(work.left + 3, work.top + 4, w, h);
        f.ShowFloating();
        EXPECT_EQ(f.Left(), work.left + 3);
        EXPECT_EQ(f.ShowCount, 2);
        EXPECT_EQ(f.PositionToSave().x, work.left + 3);
    }
    {
        // Without a saved position it sits centred on the main window's
        // bottom, above the status bar when asked.
        Form main(nullptr);
        main.SetBounds(work.left + 40, work.top + 30, 600, 400);
        auto* bar = new StatusBar(&main);
        bar->SetParent(&main);
        bar->SetAlign(alBottom);
        bar->SetHeight(20);
        main.Show();
        PumpEvents();
        Form* previous = MainForm();
        SetMainForm(&main);
        TFloatingNonModalForm f(nullptr);
        f.SetBounds(0, 0, w, h);
        f.PlaceAboveStatusBar = true;
        f.ShowFloating();
        SetMainForm(previous);
        EXPECT_EQ(f.Left(), main.Left() + (main.Width() - w) / 2);
        EXPECT_EQ(f.Top() + f.Height(), main.Top() + main.Height() - bar->Height());
    }
    // The main window's own placement wins when it installs one.
    bool placed = false;
    TPlaceFormSink old = SetPlaceFormSink([&](Form& form, bool above) {
        placed = above;
        form.SetBounds(work.left + 31, work.top + 32, form.Width(), form.Height());
    });
    TFloatingNonModalForm f(nullptr);
    f.PlaceAboveStatusBar = true;
    EXPECT_EQ(f.PositionToSave().x, kNoSavedPosition);
    f.ShowFloating();
    SetPlaceFormSink(std::move(old));
    EXPECT_TRUE(placed);
    EXPECT_EQ(f.Left(), work.left + 31);
    EXPECT_EQ(f.Top(), work.top + 32);
}

TEST(FormEx, HelpKeyOpensTheTopicOfTheActivePage) {
    std::vector<int32_t> topics;
    THelpTopicSink old = SetHelpTopicSink([&](int32_t t) { topics.push_back(t); });
    TFormEx form(nullptr);
    form.SetClientSize(300, 200);
    auto* pages = new PageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(0, 0, 300, 200);
    Edit* third = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TabSheet(&form);
        sheet->SetPageControl(pages);
        sheet->SetText("Page " + std::to_string(i));
        auto* e = new Edit(&form);
        e->SetParent(sheet);
        e->SetBounds(5, 5, 100, 21);
        third = e;
    }
    pages->SetActivePageIndex(2);
    form.Show();
    PumpEvents();
    // Without a help context the key does nothing.
    form.Perform(WM_HELP);
    EXPECT_TRUE(topics.empty());
    form.SetHelpContext(37600);
    third->SetFocus();
    PumpEvents();
    if (!SimulateKey(VK_F1)) form.Perform(WM_HELP);
    form.Perform(WM_SYSCOMMAND, SC_CONTEXTHELP);  // the title bar's help button
    pages->SetActivePageIndex(0);
    form.Perform(WM_HELP);
    SetHelpTopicSink(std::move(old));
    EXPECT_EQ(topics, (std::vector<int32_t>{37602, 37602, 37600}));
}

TEST(FormEx, CommandFormsTurnClipboardMessagesIntoCommandsAndPopupsGoAway) {
    std::vector<uint32_t> seen;
    TClipboardMessageSink old = SetClipboardMessageSink([&](Message& m) {
        if (m.Msg != WM_COPY && m.Msg != WM_PASTE) return false;
        seen.push_back(m.Msg);
        m.Result = 1;
        return true;
    });
    TCommandForm form(nullptr);
    EXPECT_EQ(form.Perform(WM_COPY), 1);
    EXPECT_EQ(form.Perform(WM_PASTE), 1);
    form.Perform(WM_SIZE);
    SetClipboardMessageSink(std::move(old));
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_COPY, WM_PASTE}));

    for (uint32_t msg : {WM_ACTIVATE, WM_CANCELMODE}) {
        bool freed = false;
        auto* popup = new TPopupStayOnTopForm(nullptr, fkNormal);
        popup->OnDestroy = [&](Component*) { freed = true; };
        popup->Show();
        popup->Perform(msg, WA_INACTIVE);
        PumpEvents(20);
        EXPECT_TRUE(freed) << msg;
        if (!freed) delete popup;
    }
}

TEST(StrEditForm, ValidatorKeepsTheDialogOpenUntilItAccepts) {
    int asked = 0;
    TStrEditShownHook old = SetStrEditShownHook([&](TStrEditForm& f) {
        EXPECT_EQ(f.StrEdt->GetText(), "old");
        EXPECT_EQ(f.GetText(), "Rename");
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("bad name");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
            EXPECT_TRUE(f.Visible());
            f.StrEdt->SetText("good");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    std::string text = "old";
    EXPECT_TRUE(EditString(text, "Rename", [&](const std::string& t) {
        ++asked;
        return t.find(' ') == std::string::npos;
    }));
    EXPECT_EQ(text, "good");
    EXPECT_EQ(asked, 2);

    // Cancel leaves the text alone; the maximum length is applied.
    SetStrEditShownHook([&](TStrEditForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("much too long a name");
            EXPECT_EQ(f.StrEdt->GetText().size(), 4u);
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    StrEditMaxLength = 4;
    text = "old";
    EXPECT_FALSE(EditString(text, "Rename"));
    StrEditMaxLength = 0;
    SetStrEditShownHook(std::move(old));
    EXPECT_EQ(text, "old");
}

namespace {

struct FakeEdit : TEditValidation {
    explicit FakeEdit(Form& f) : edit(&f) { edit.SetParent(&f); }
    Control& EditControl() override { return edit; }
    bool IsEmpty() const override { return empty; }
    bool IsValid() const override { return valid; }
    void ReportInvalid() override { ++reported; }
    Edit edit;
    bool empty = false, valid = true;
    int reported = 0;
};

} // namespace

TEST(DlgFormManager, ChangesRewriteEverythingButWhatIsBeingTyped) {
    Form form(nullptr);
    FakeEdit size(form), indent(form), spacing(form);
    TDlgFormManager m(&form);
    for (FakeEdit* e : {&size, &indent, &spacing}) m.AddValidationEdit(e);
    std::vector<bool> writable;
    m.OnGetDataFromControls = [&](Component*) { m.ProtectInvalidEdits(); };
    m.OnSetDataToControls = [&](Component*) {
        writable.clear();
        for (FakeEdit* e : {&size, &indent, &spacing}) writable.push_back(m.CanWriteEdit(e));
        EXPECT_EQ(m.ChangingControl, &size.edit);
    };
    m.ControlChanged(&size.edit);  // not active yet
    EXPECT_TRUE(writable.empty());
    m.Active = true;
    indent.valid = false;                 // the user is half-way through typing
    spacing.valid = false, spacing.empty = true;  // empty text: free to rewrite
    m.ControlChanged(&size.edit);
    EXPECT_EQ(writable, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m.ChangingControl, nullptr);
    EXPECT_FALSE(m.CanReadEdit(&spacing));
    // The first invalid edit in registration order is reported.
    EXPECT_FALSE(m.ValidateEdits());
    EXPECT_EQ(indent.reported, 1);
    EXPECT_EQ(spacing.reported, 0);
    // Rewriting all protects nothing.
    m.OnSetDataToControls = [&](Component*) { EXPECT_TRUE(m.CanWriteEdit(&indent)); };
    m.RewriteAllControls();
    EXPECT_FALSE(m.RewriteAll);
}

TEST(FormatClear, EveryWordBecomesNotSet) {
    TCharFormat cf{};
    TParFormat pf{};
    ClearCharFormat(cf);
    ClearParFormat(pf);
    for (int32_t v : cf.Values) EXPECT_EQ(static_cast<uint32_t>(v), 0x80000000u);
    for (int32_t v : pf.Values) EXPECT_EQ(static_cast<uint32_t>(v), 0x80000000u);
}
