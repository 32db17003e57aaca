#include "foundation/ui/FormEx.h"

#include <algorithm>
#include <deque>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/ComCtrls.h"

using namespace platform::ui;

// ---- TFormEx ---------------------------------------------------------------------

TFormEx::TFormEx(Component* owner, FormStyle style, FormKind kind) : Form(owner, style, kind) {
    FontDesc f;
    f.Name = "MS Sans Serif";
    f.Height = -11;
    f.Color = clWindowText;
    f.CharSet = 1;  // the default character set
    SetFont(f);
    // Forms come and go at moments only the user decides: good entropy.
    MixEntropy(static_cast<uint8_t>(reinterpret_cast<uintptr_t>(this) >> 4));
}

void TFormEx::SetHelpContext(int32_t id) {
    HelpContext = id;
    SetHelpButton(id != 0);
}

int32_t TFormEx::HelpTopic() const {
    if (HelpContext == 0) return 0;
    // The form's own controls first, then theirs.
    std::deque<const Control*> pending{this};
    while (!pending.empty()) {
        const Control* c = pending.front();
        pending.pop_front();
        for (int i = 0; i < c->ControlCount(); ++i) {
            const Control* k = c->Controls(i);
            if (const auto* pc = dynamic_cast<const PageControl*>(k))
                return HelpContext + std::max(0, pc->ActivePageIndex());
            pending.push_back(k);
        }
    }
    return HelpContext;
}

bool TFormEx::CloseQuery() {
    if (GetModalResult() == kModalCancel) {
        for (int i = ComponentCount() - 1; i >= 0; --i) {
            auto* row = dynamic_cast<TDlgButtons*>(Components(i));
            if (!row || !row->ButtonsByKind[dbkCancel] || row->LastButton == dbkCancel) continue;
            row->ButtonsByKind[dbkCancel]->Click();
            if (GetModalResult() == kModalNone) return false;
            break;
        }
    }
    return Form::CloseQuery();
}

void TFormEx::WndProc(Message& m) {
    switch (m.Msg) {
    case WM_HELP:
        if (HelpContext != 0) ShowHelpTopic(HelpTopic());
        m.Result = 1;
        return;
    case WM_SYSCOMMAND:
        // The title bar's help button asks for the form's help, not for the
        // pointer help mode.
        if ((m.WParam & 0xFFF0) == SC_CONTEXTHELP) {
            HelpInfo info;
            info.HelpContext = HelpContext;
            Perform(WM_HELP, 0, reinterpret_cast<intptr_t>(&info));
            return;
        }
        break;
    default: break;
    }
    Form::WndProc(m);
}

// ---- TCommandForm --------------------------------------------------------------------

void TCommandForm::WndProc(Message& m) {
    if (HandleClipboardMessage(m)) return;
    Form::WndProc(m);
}

// ---- TPopupStayOnTopForm -----------------------------------------------------------

TPopupStayOnTopForm::TPopupStayOnTopForm(Component* owner, FormKind kind) : TShadowedForm(owner, fsStayOnTop, kind) {
    SetBorderStyle(bsNone);
}

void TPopupStayOnTopForm::WndProc(Message& m) {
    if (m.Msg == WM_ACTIVATE && m.WParam == WA_INACTIVE) {
        Release();
        TShadowedForm::WndProc(m);
        return;
    }
    TShadowedForm::WndProc(m);
    if (m.Msg == WM_CANCELMODE) Release();
}

// ---- TFloatingNonModalForm -----------------------------------------------------------

TFloatingNonModalForm::TFloatingNonModalForm(Component* owner, FormStyle style) : TFormEx(owner, style) {
    SetBorderStyle(bsToolWindow);
}

void TFloatingNonModalForm::ShowFloating() {
    if (Visible()) return;
    if (ShowCount == 0) {
        if (SavedLeft == kNoSavedPosition || SavedTop == kNoSavedPosition)
            PlaceFormAtBottom(*this, PlaceAboveStatusBar);
        else
            SetBounds(SavedLeft, SavedTop, Width(), Height());
        KeepInsideWorkArea();
    }
    Show();
    // The frame is known for certain once the window shows.
    if (ShowCount == 0) KeepInsideWorkArea();
    ++ShowCount;
}

void TFloatingNonModalForm::KeepInsideWorkArea() {
    // Whole, frame and title bar included: a position saved on another
    // screen layout, or a main window that reaches past the screen, must
    // not put the window out of reach.
    const platform::Rect work = ScreenWorkArea();
    const platform::Rect frame = FrameExtents();
    const int left = std::max(work.left + frame.left, std::min(Left(), work.right - frame.right - Width()));
    const int top = std::max(work.top + frame.top, std::min(Top(), work.bottom - frame.bottom - Height()));
    if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

platform::Point TFloatingNonModalForm::PositionToSave() const {
    if (ShowCount == 0) return {SavedLeft, SavedTop};
    return {Left(), Top()};
}
