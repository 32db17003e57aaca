#pragma once
// Forms: top-level windows (normal, modal, tool windows, pop-ups that go away
// when they lose activation) and child windows inside a main window's
// document area. A form is a control whose children sit in its client area
// (below its menu bar).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace platform::ui {

class MainMenu;
class Button;

// Modal results (the values dialogs and message boxes return).
using ModalResult = int32_t;
inline constexpr ModalResult kModalNone = 0, kModalOk = 1, kModalCancel = 2, kModalAbort = 3, kModalRetry = 4,
                             kModalIgnore = 5, kModalYes = 6, kModalNo = 7, kModalAll = 8, kModalNoToAll = 9,
                             kModalYesToAll = 10;

enum BorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum FormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// fkPopup: a borderless window that the toolkit closes when the user clicks
// outside it; it gets WM_CANCELMODE and then closes like any form.
// fkHint: a borderless window shown on top without taking the activation
// (previews beside an open list).
enum FormKind : uint8_t { fkNormal, fkPopup, fkHint };
enum Position : uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum CloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum WindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };

using CloseEvent = std::function<void(Component* sender, CloseAction& action)>;
using CloseQueryEvent = std::function<void(Component* sender, bool& canClose)>;

class Form : public Control {
public:
    explicit Form(Component* owner, FormStyle style = fsNormal, FormKind kind = fkNormal);
    ~Form() override;

    FormStyle Style() const { return style_; }
    FormKind Kind() const { return kind_; }
    BorderStyle GetBorderStyle() const { return border_; }
    void SetBorderStyle(BorderStyle b);
    Position GetPosition() const { return position_; }
    void SetPosition(Position p) { position_ = p; }
    WindowState GetWindowState() const;
    void SetWindowState(WindowState s);
    // The whole screen without frame (top-level windows only); leaving it
    // gives back the state the window had.
    void SetFullScreen(bool on);
    bool FullScreen() const;
    // Hides the menu bar without taking the menu (its keys still run).
    void SetMenuBarVisible(bool visible);
    bool MenuBarVisible() const { return !menuBarHidden_; }
    bool Active() const; // the active window (or the active child window)
    // The title bar's help button (the program sends itself WM_HELP for it).
    void SetHelpButton(bool on);
    // A tool bar window that floats over the program: shown and clicked
    // without taking the activation or the focus from the window below;
    // closeBox false leaves the title bar without its close button.
    void SetFloatingBar(bool on, bool closeBox = true);
    bool FloatingBar() const { return floatingBar_; }
    // The bounds the window has when it is neither maximised nor minimised
    // (what a restore gives back), in the same terms as SetBounds.
    Rect NormalBoundsRect() const;
    // How far the window manager's frame reaches beyond the bounds on each
    // side (an estimate of the title bar before the window first shows).
    Rect FrameExtents() const;
    // Above every other window of the desktop (a stay-on-top window, or a
    // modal dialog while such a window shows).
    bool StaysOnTop() const;
    // The form the window manager keeps this one in front of (none: it
    // stacks on its own).
    Form* InFrontOf() const;
    // The window's icon: the desktop's picture for the type of the file
    // named (by its extension). False, and the icon left as it was, when
    // the icon theme has no picture for it; IconName is then empty.
    bool SetFileTypeIcon(const std::string& path);
    std::string IconName() const { return iconName_; }
    // The smallest size the user can drag the window to.
    void SetMinimumSize(int width, int height);

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetVisible(bool v) override;
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height) override;
    void SetColor(ColorRef c) override;

    // Shows the form and runs its own event loop until ModalResult is set
    // (by code, by a button with a modal result, by Esc through a Cancel
    // button, or by the close box: 2) and the close query agrees. The form
    // is hidden again, not freed. Returns the modal result.
    ModalResult ShowModal();
    bool IsModal() const { return modalLoop_ != nullptr; }
    ModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(ModalResult r);
    // Asks OnCloseQuery, then OnClose with its action (caHide by default),
    // then does it. A modal form gets modal result 2 instead.
    void Close();
    virtual bool CloseQuery();
    // Frees the form from the event loop (safe inside its own handlers).
    void Release();
    void BringToFront();

    // Measures designed at 96 dpi scale to the screen: the form's bounds and
    // every child's (fonts scale by themselves).
    void ScaleToDpi();

    bool KeyPreview = false;
    Control* ActiveControl() const;
    void SetActiveControl(Control* c);
    Button* DefaultButton() const;
    Button* CancelButton() const;

    MainMenu* Menu() const { return menu_; }
    void SetMenu(MainMenu* menu);

    // Child windows (fsMDIForm only).
    int MDIChildCount() const;
    Form* MDIChildren(int index) const;
    Form* ActiveMDIChild() const;
    // The size of the area the child windows live in (the client area less
    // the bars aligned to its edges).
    Size MDIAreaSize() const;
    void Cascade();
    void Tile();

    NotifyEvent OnShow, OnHide, OnActivate, OnDeactivate;
    NotifyEvent OnDestroy; // at the start of the destructor, with every control still there
    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;

    void WndProc(Message& m) override;
    void DefaultHandler(Message& m) override;
    // Called by controls when the tab chain needs to be built again.
    void TabOrderChanged();

    // Puts the menu's bar on the window again after the menu changed.
    void AttachMenuWidget();

protected:
    void AlignRemainder(const Rect& rest) override;
    void ApplyBounds() override;
    // Enter and Esc: the default and cancel buttons (CM_DIALOGKEY).
    virtual bool DialogKey(uint16_t key, ShiftState shift);
    // An access key (CM_DIALOGCHAR): the first control, in tab order, whose
    // caption has it runs it.
    virtual bool DialogChar(char16_t upperChar);

private:
    void ApplyWindowFlags();
    void PlaceForShow();
    // Moves the window, and cuts it where it is larger, so that it lies
    // whole, frame included, inside the work area of the program's screen.
    void KeepWholeOnScreen();
    // The shown window this one is shown in front of: its owner, else the
    // window it opens from, else the main window.
    Form* WindowToStayAbove() const;
    void LayoutClient();
    void RebuildTabChain();
    void EnsureMdiArea();
    void RememberNormalBounds();
    Rect normalBounds_{};
    bool haveNormalBounds_ = false;
    bool menuBarHidden_ = false;
    FormStyle style_;
    FormKind kind_;
    BorderStyle border_ = bsSizeable;
    Position position_ = poDesigned;
    ModalResult modalResult_ = kModalNone;
    void* modalLoop_ = nullptr; // the toolkit's event loop while ShowModal runs
    MainMenu* menu_ = nullptr;
    bool tabChainDirty_ = true;
    bool placed_ = false;
    bool closing_ = false;
    bool releasing_ = false;
    bool helpButton_ = false;
    bool floatingBar_ = false;
    bool floatingCloseBox_ = true;
    bool modalOnTop_ = false;  // raised above stay-on-top windows while modal
    std::string caption_;
    std::string iconName_;
    friend class MainMenu;
public:
    struct FormNative;
};

// The program's main form (child windows live in its document area; the
// default owner of poMainFormCenter). Set by the program once.
void SetMainForm(Form* form);
Form* MainForm();
// The active top-level form, or nullptr.
Form* ActiveForm();
// Every top-level form shown now.
std::vector<Form*> ShownForms();

// Told of every window that would hold its caller until it closes: a modal
// form as it shows and a popup menu as it opens. Returning true closes it
// at once (the modal result is Cancel, the menu picks nothing): tests see
// what a command opened with nobody there to close it. Returns the
// previous observer.
using BlockingWindowObserver = std::function<bool(Component& window)>;
BlockingWindowObserver SetBlockingWindowObserver(BlockingWindowObserver observer);
// Asks the observer about the window; false without one.
bool BlockingWindowDismissed(Component& window);

// While one lives, every top-level form that was shown and enabled when it
// was made is disabled, except the one given (a long run that only its own
// window may take input during); it enables them again when it goes, those
// freed meanwhile left out. Forms shown later are left alone.
class OtherFormsDisabled {
public:
    explicit OtherFormsDisabled(const Form* except);
    ~OtherFormsDisabled();
    OtherFormsDisabled(const OtherFormsDisabled&) = delete;
    OtherFormsDisabled& operator=(const OtherFormsDisabled&) = delete;
    // How many forms it disabled.
    int Count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::ui
