/*
 * Puts the standard controls on top of Qt widgets: a constructor creates the native widget, and
 * the methods fetch it back through NativeAs, doing nothing or returning a neutral value when they
 * get null. User actions arrive as Qt signals and end in Click, Changed or an event handler, while
 * setters push values the other way. The check box, radio button, list box and scroll bar hold a
 * syncing_ flag during their own writes to the widget, so that the resulting signals are not taken
 * for user actions. Owner-drawn lists and combo boxes share one delegate that lets the program
 * paint into a bitmap.
 */
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <climits>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

// The length is passed along, so the text may hold null characters and need not end in one.
QString FromU16(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string ToU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }

// The program's object value travels as a 64-bit integer inside the item data. DataObject turns it
// back and reads an item without such data as 0.
QVariant ObjectData(intptr_t object) { return QVariant::fromValue(static_cast<qlonglong>(object)); }
intptr_t DataObject(const QVariant& v) { return v.isValid() ? static_cast<intptr_t>(v.toLongLong()) : 0; }

// Paints one owner-drawn item through our device context: the item is drawn
// into a bitmap of its own size (the view's painter is busy with the
// window) and copied in.
void PaintOwnerItem(QPainter* painter, const QRect& r, Control* control, const DrawItemEvent& draw, int index,
                    uint8_t state) {
    // An empty rectangle would ask for a bitmap without pixels, so it ends here and the handler is
    // not called.
    if (r.width() <= 0 || r.height() <= 0) return;
    platform::Bitmap bmp(r.width(), r.height(), 32);
    // The background is filled before the handler runs. An item without a handler therefore still
    // shows a plain or highlighted row.
    bmp.Fill(ResolveColor(state & odSelected ? clHighlight : clWindow));
    {
        // The inner block ends the device context's life before the bitmap is read as an image
        // below.
        platform::DeviceContext dc(bmp);
        dc.SetTextColor(ResolveColor(state & odSelected ? clHighlightText : clWindowText));
        dc.SetBkMode(platform::BkMode::Transparent);
        // The handler draws in coordinates of the item itself. A row of 100 by 16 at (10, 40) is
        // drawn as {0, 0, 100, 16}, and drawImage then puts it at (10, 40).
        if (draw) draw(control, index, dc, Rect{0, 0, r.width(), r.height()}, state);
    }
    painter->drawImage(r.topLeft(), platform::NativeImage(bmp));
}

// Paints and measures the rows of an owner-drawn list. It keeps pointers to the control's handler
// and row height, not copies, so a handler assigned or a height changed later takes effect. The
// control must therefore outlive the last paint.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(Control* c, const DrawItemEvent* draw, const int* height, QObject* parent)
        : QStyledItemDelegate(parent), control_(c), draw_(draw), height_(height) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        uint8_t state = 0;
        if (opt.state & QStyle::State_Selected) state |= odSelected;
        if (opt.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(opt.state & QStyle::State_Enabled)) state |= odDisabled;
        PaintOwnerItem(p, opt.rect, control_, *draw_, index.row(), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // A row measured as it was added keeps its own height.
        const QSize own = index.data(Qt::SizeHintRole).toSize();
        // A row without a stored size yields a height of -1, which fails the test and falls back
        // to the shared height. With variable_ off a stored size is ignored.
        const int h = variable_ && own.height() > 0 ? own.height() : *height_;
        // A height of 0 or less becomes 1, so a row cannot vanish from the layout.
        return QSize(std::max(1, opt.rect.width()), std::max(1, h));
    }
    // Set by the list box for its variable style. A combo box leaves it false, which gives its
    // rows the one shared height.
    bool variable_ = false;
private:
    Control* control_;
    const DrawItemEvent* draw_;
    const int* height_;
};

} // namespace

// Drops a single '&' and turns a doubled one into a literal '&': "&Save && E&xit" becomes "Save &
// Exit". A lone '&' at the end is dropped as well, because the look-ahead is checked against the
// size first.
std::string WithoutAccelerator(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') { out += '&'; ++i; }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString WithoutAccel(const std::string& caption) { return ToQ(WithoutAccelerator(caption)); }

// ---- Label ----------------------------------------------------------------------

Label::Label(Component* owner) : Control(owner, MakeNative<QLabel>()) {
    SetClickFocus(false);
    SetBounds(0, 0, 65, 13);
}

// Sizes the control to its text and keeps the top left corner. Wrapped text is left out, since its
// height depends on the width the program chose.
void Label::Fit() {
    auto* l = NativeAs<QLabel>(this);
    if (!l || !autoSize_ || wordWrap_) return;
    const QSize s = l->sizeHint();
    SetBounds(Left(), Top(), s.width(), s.height());
}

void Label::SetText(const std::string& text) {
    Control::SetText(text);
    // QLabel treats '&' as an accelerator mark only when it has a buddy. Without a focus control
    // the marks are removed here, or they would show as plain characters.
    if (auto* l = NativeAs<QLabel>(this)) l->setText(focusControl_ ? ToQ(text) : WithoutAccel(text));
    Fit();
}

std::u16string Label::GetTextW() const {
    const QString s = ToQ(GetText());
    return ToU16(s);
}

// Goes through SetText, so the accelerator marks and the automatic size are handled there for both
// kinds of string.
void Label::SetTextW(const std::u16string& text) { SetText(FromQ(FromU16(text))); }

void Label::SetAlignment(Alignment a) {
    alignment_ = a;
    if (auto* l = NativeAs<QLabel>(this))
        l->setAlignment((a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignTop);
}

void Label::SetWordWrap(bool v) {
    wordWrap_ = v;
    if (auto* l = NativeAs<QLabel>(this)) l->setWordWrap(v);
    Fit();
}

void Label::SetAutoSize(bool v) {
    autoSize_ = v;
    Fit();
}

// The text is set again after the buddy, because whether its '&' marks stay in depends on there
// being a focus control. Passing null removes the buddy and strips the marks.
void Label::SetFocusControl(Control* c) {
    focusControl_ = c;
    if (auto* l = NativeAs<QLabel>(this)) {
        l->setBuddy(c && c->Native() ? c->Native()->widget.data() : nullptr);
        l->setText(c ? ToQ(GetText()) : WithoutAccel(GetText()));
    }
}

bool Label::Accelerate(char16_t upperChar) {
    // Returns false, as for a foreign character, when the focus control cannot take the focus now.
    if (!focusControl_ || AccelChar(GetText()) != upperChar || !focusControl_->CanFocus()) return false;
    focusControl_->SetFocus();
    return true;
}

void Label::SetTransparent(bool v) {
    if (auto* l = NativeAs<QLabel>(this)) l->setAutoFillBackground(!v);
}

// ---- Button ---------------------------------------------------------------------

Button::Button(Component* owner) : Control(owner, MakeNative<QPushButton>()) {
    auto* b = NativeAs<QPushButton>(this);
    // In a dialog Qt would otherwise make a button the default one as soon as it gets the focus.
    // Which button is the default is left to SetDefault.
    b->setAutoDefault(false);
    // Click is shared by the mouse and the accelerator, so the modal result is applied either way.
    // The widget is also the connection's context, which ends the connection when the widget is
    // destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [this] { Click(); });
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void Button::SetText(const std::string& text) {
    Control::SetText(text);
    if (auto* b = NativeAs<QPushButton>(this)) b->setText(CaptionToQ(text));
}

void Button::SetDefault(bool v) {
    default_ = v;
    if (auto* b = NativeAs<QPushButton>(this)) b->setDefault(v);
}

void Button::Click() {
    // The form sees the modal result before OnClick runs, so a handler can
    // set it back to 0 to keep a dialog open.
    if (modalResult_ != kModalNone)
        if (Form* f = ParentForm()) f->SetModalResult(modalResult_);
    Control::Click();
}

bool Button::WantsKey(uint16_t, ShiftState) const { return false; }

// Clicks without moving the focus, unlike the check box and the radio button, which take the focus
// first.
bool Button::Accelerate(char16_t upperChar) {
    if (AccelChar(GetText()) != upperChar) return false;
    Click();
    return true;
}

bool CheckBox::Accelerate(char16_t upperChar) {
    if (AccelChar(GetText()) != upperChar) return false;
    SetFocus();
    SetChecked(!Checked());
    return true;
}

// On a button that is checked already this only moves the focus: SetChecked finds no change and
// returns before its Click.
bool RadioButton::Accelerate(char16_t upperChar) {
    if (AccelChar(GetText()) != upperChar) return false;
    SetFocus();
    SetChecked(true);
    return true;
}

// ---- CheckBox and RadioButton ------------------------------------------------------

CheckBox::CheckBox(Component* owner) : Control(owner, MakeNative<QCheckBox>()) {
    auto* c = NativeAs<QCheckBox>(this);
    // The toolkit has already moved the box to its next state when clicked arrives. The state is
    // copied from the widget before Click, so that a handler reads the new one.
    QObject::connect(c, &QCheckBox::clicked, c, [this, c] {
        if (syncing_) return;
        const Qt::CheckState s = c->checkState();
        state_ = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        Click();
    });
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void CheckBox::SetText(const std::string& text) {
    Control::SetText(text);
    if (auto* c = NativeAs<QCheckBox>(this)) c->setText(CaptionToQ(text));
}

// A change made by the program ends in Click, just as one made by the user does. Setting the state
// the box already has does nothing, so a handler that sets the same state again does not loop.
void CheckBox::SetState(CheckBoxState s) {
    // Asking for the grayed state turns the third state on, which keeps allowGrayed_ and the
    // widget in step with state_.
    if (s == cbGrayed && !allowGrayed_) SetAllowGrayed(true);
    if (s == state_) return;
    state_ = s;
    if (auto* c = NativeAs<QCheckBox>(this)) {
        syncing_ = true;
        c->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        syncing_ = false;
    }
    Click();
}

// Touches only what the user can reach by clicking. Turning it off leaves a state_ of cbGrayed as
// it is.
void CheckBox::SetAllowGrayed(bool v) {
    allowGrayed_ = v;
    if (auto* c = NativeAs<QCheckBox>(this)) c->setTristate(v);
}

RadioButton::RadioButton(Component* owner) : Control(owner, MakeNative<QRadioButton>()) {
    auto* r = NativeAs<QRadioButton>(this);
    // Our own exclusivity: the toolkit's would also reach radio buttons
    // that the program groups apart.
    r->setAutoExclusive(false);
    QObject::connect(r, &QRadioButton::clicked, r, [this] {
        if (!syncing_) SetChecked(true);
    });
    SetTabStop(true);
    SetBounds(0, 0, 113, 17);
}

void RadioButton::SetText(const std::string& text) {
    Control::SetText(text);
    if (auto* r = NativeAs<QRadioButton>(this)) r->setText(CaptionToQ(text));
}

// Keeps at most one radio button checked among the direct children of a parent. Radio buttons
// under another parent are not touched, and without a parent no sibling is cleared.
void RadioButton::SetChecked(bool v) {
    auto* r = NativeAs<QRadioButton>(this);
    if (v == checked_) {
        // With the toolkit's exclusivity off, a click on a checked button unchecks the widget.
        // SetChecked(true) then finds checked_ already true but the widget false, and sets the
        // mark again without a second Click.
        if (r && r->isChecked() != v) { syncing_ = true; r->setChecked(v); syncing_ = false; }
        return;
    }
    checked_ = v;
    if (r) { syncing_ = true; r->setChecked(v); syncing_ = false; }
    // Unchecking ends here. The loop below relies on this: clearing a sibling neither starts a
    // loop of its own nor raises a click.
    if (!v) return;
    if (Control* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* other = dynamic_cast<RadioButton*>(p->Controls(i)); other && other != this)
                other->SetChecked(false);
    // Comes last, so a handler already finds the siblings cleared.
    Click();
}

// ---- GroupBox ------------------------------------------------------------------------

GroupBox::GroupBox(Component* owner) : Control(owner, MakeNative<QGroupBox>()) { SetBounds(0, 0, 185, 105); }

void GroupBox::SetText(const std::string& text) {
    Control::SetText(text);
    if (auto* g = NativeAs<QGroupBox>(this)) g->setTitle(CaptionToQ(text));
}

// ---- Edit -------------------------------------------------------------------------------

Edit::Edit(Component* owner) : Control(owner, MakeNative<QLineEdit>()) {
    auto* e = NativeAs<QLineEdit>(this);
    // Stands for "no limit", since QLineEdit would otherwise stop at 32767 characters. MaxLength
    // reports this value as 0.
    e->setMaxLength(1 << 30);
    // SetText raises textChanged but not textEdited. Text set by the program thus calls Changed
    // without marking the edit as modified.
    QObject::connect(e, &QLineEdit::textEdited, e, [this] { Modified = true; });
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { Changed(); });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

// The text is read from the widget itself, so there is no second copy that could fall behind what
// the user types.
std::string Edit::GetText() const {
    auto* e = NativeAs<QLineEdit>(this);
    return e ? FromQ(e->text()) : std::string();
}

// Setting the text that is already there raises no textChanged, and so no Changed.
void Edit::SetText(const std::string& text) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setText(ToQ(text));
}

std::u16string Edit::GetTextW() const {
    auto* e = NativeAs<QLineEdit>(this);
    return e ? ToU16(e->text()) : std::u16string();
}

void Edit::SetTextW(const std::u16string& text) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setText(FromU16(text));
}

// Both a missing widget and the "no limit" value read as 0; a limit of 40 reads as 40.
int Edit::MaxLength() const {
    auto* e = NativeAs<QLineEdit>(this);
    return (!e || e->maxLength() >= (1 << 30)) ? 0 : e->maxLength();
}

void Edit::SetMaxLength(int n) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setMaxLength(n > 0 ? n : (1 << 30));
}

bool Edit::ReadOnly() const {
    auto* e = NativeAs<QLineEdit>(this);
    return e && e->isReadOnly();
}

void Edit::SetReadOnly(bool v) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setReadOnly(v);
}

// The character only switches masking on or off, with 0 meaning plain text. Which mask is shown is
// up to the Qt style.
void Edit::SetPasswordChar(char16_t c) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int Edit::SelStart() const {
    auto* e = NativeAs<QLineEdit>(this);
    if (!e) return 0;
    // The cursor can stand at either end of a selection. With characters 1 to 3 selected by
    // dragging to the right it is at 4, while the start asked for is 1.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

// Moving the cursor drops the selection, so set the start first and the length after it.
void Edit::SetSelStart(int pos) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setCursorPosition(pos);
}

int Edit::SelLength() const {
    auto* e = NativeAs<QLineEdit>(this);
    return e ? static_cast<int>(e->selectionLength()) : 0;
}

// Counts from the current SelStart: after SetSelStart(2), a length of 3 selects the characters 2,
// 3 and 4.
void Edit::SetSelLength(int n) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->setSelection(SelStart(), n);
}

std::string Edit::SelText() const {
    auto* e = NativeAs<QLineEdit>(this);
    return e ? FromQ(e->selectedText()) : std::string();
}

// Replaces the selection, or inserts at the cursor when nothing is selected.
void Edit::SetSelText(const std::string& text) {
    if (auto* e = NativeAs<QLineEdit>(this)) e->insert(ToQ(text));
}

void Edit::SelectAll() {
    if (auto* e = NativeAs<QLineEdit>(this)) e->selectAll();
}

// The clipboard commands go out as messages instead of calling the widget. The work on the widget
// is done in DefaultHandler, so a command sent as a message from elsewhere takes the same path.
void Edit::CutToClipboard() { Perform(WM_CUT); }
void Edit::CopyToClipboard() { Perform(WM_COPY); }
void Edit::PasteFromClipboard() { Perform(WM_PASTE); }
void Edit::ClearSelection() { Perform(WM_CLEAR); }

void Edit::DefaultHandler(Message& m) {
    // The base handler runs first, and the editing commands below are applied to the widget after
    // it.
    Control::DefaultHandler(m);
    auto* e = NativeAs<QLineEdit>(this);
    if (!e) return;
    switch (m.Msg) {
    case WM_CUT: e->cut(); break;
    case WM_COPY: e->copy(); break;
    case WM_PASTE: e->paste(); break;
    case WM_CLEAR: e->del(); break;
    case WM_UNDO: e->undo(); break;
    default: break;
    }
}

// ---- Memo ----------------------------------------------------------------------------------

Memo::Memo(Component* owner) : Control(owner, MakeNative<QPlainTextEdit>()) {
    auto* e = NativeAs<QPlainTextEdit>(this);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e] {
        // A text document counts one closing separator more than its text, hence the minus one:
        // "abc" counts as 4.
        if (maxLength_ > 0 && e->document()->characterCount() - 1 > maxLength_) {
            QString t = e->toPlainText().left(maxLength_);
            // Setting the shortened text raises textChanged again. With a limit of 5, "abcdefg" is
            // cut to "abcde", and the nested run finds 5 characters, marks the memo modified and
            // calls Changed. The outer run returns so that the change is not reported twice.
            e->setPlainText(t);
            // setPlainText puts the cursor back at the start, so it is moved to the end, where
            // typing can go on.
            e->moveCursor(QTextCursor::End);
            return;
        }
        Modified = true;
        Changed();
    });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
}

std::string Memo::GetText() const {
    auto* e = NativeAs<QPlainTextEdit>(this);
    return e ? FromQ(e->toPlainText()) : std::string();
}

void Memo::SetText(const std::string& text) {
    if (auto* e = NativeAs<QPlainTextEdit>(this)) e->setPlainText(ToQ(text));
}

std::u16string Memo::GetTextW() const {
    auto* e = NativeAs<QPlainTextEdit>(this);
    return e ? ToU16(e->toPlainText()) : std::u16string();
}

void Memo::SetTextW(const std::u16string& text) {
    if (auto* e = NativeAs<QPlainTextEdit>(this)) e->setPlainText(FromU16(text));
}

std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> out;
    auto* e = NativeAs<QPlainTextEdit>(this);
    // An empty memo gives no lines, where splitting would give one empty string.
    if (!e || e->document()->isEmpty()) return out;
    // Empty lines are kept: "a\n\nb" gives "a", "" and "b", and text that ends in a line break
    // gives an empty last line.
    for (const QString& l : e->toPlainText().split('\n')) out.push_back(FromQ(l));
    return out;
}

// Line breaks go between the lines and not after the last, which lets Lines return the same list:
// {"a", ""} becomes "a\n" and splits back into two. A list of one empty string becomes empty text
// and reads back as no lines.
void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) all += '\n';
        all += lines[i];
    }
    SetText(all);
}

bool Memo::ReadOnly() const {
    auto* e = NativeAs<QPlainTextEdit>(this);
    return e && e->isReadOnly();
}

void Memo::SetReadOnly(bool v) {
    if (auto* e = NativeAs<QPlainTextEdit>(this)) e->setReadOnly(v);
}

void Memo::SetWordWrap(bool v) {
    if (auto* e = NativeAs<QPlainTextEdit>(this)) e->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// A bar that the style does not name is still shown when the text needs it; the style only makes a
// bar permanent.
void Memo::SetScrollBars(ScrollStyle s) {
    auto* e = NativeAs<QPlainTextEdit>(this);
    if (!e) return;
    e->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    e->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

// Zero or less means no limit. Text that is already too long stays until its next change, as the
// check sits in the textChanged handler.
void Memo::SetMaxLength(int n) { maxLength_ = std::max(0, n); }

// Enter and Tab belong to the memo only as far as WantReturns and WantTabs allow, and no other key
// is claimed.
bool Memo::WantsKey(uint16_t key, ShiftState) const {
    if (key == VK_RETURN) return WantReturns;
    if (key == VK_TAB) return WantTabs;
    return false;
}

void Memo::DefaultHandler(Message& m) {
    auto* e = NativeAs<QPlainTextEdit>(this);
    // WantTabs is a plain field, so the widget is not told when it changes. Its value is copied at
    // each key press, before the base handler runs.
    if (e && m.Msg == WM_KEYDOWN) e->setTabChangesFocus(!WantTabs);
    if (e && m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN && !WantReturns) {
        // Enter that the form did not take still makes no line here.
        Native()->callDefault = nullptr;
        // Leaves before the base handler, so that the key does not take the usual way through it.
        return;
    }
    Control::DefaultHandler(m);
    if (!e) return;
    switch (m.Msg) {
    case WM_CUT: e->cut(); break;
    case WM_COPY: e->copy(); break;
    case WM_PASTE: e->paste(); break;
    case WM_CLEAR: e->textCursor().removeSelectedText(); break;
    case WM_UNDO: e->undo(); break;
    default: break;
    }
}

// ---- ComboBox -------------------------------------------------------------------------------

namespace {

// The list of a drop-down box opens below the box and holds at most its
// drop-down count of rows, as the dialogs are laid out for; some styles
// would lay a non-editable box's list over it, as tall as the screen.
class ListBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // With 0 Qt opens the list as a drop-down and respects the maximum number of visible
        // items. Styles that answer otherwise ignore that number for boxes that are not editable,
        // and SetDropDownCount would have no effect there.
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// One style object serves the combo boxes, as QWidget::setStyle does not take ownership. It
// belongs to the application and goes with it; the QPointer then reads null, and a later call
// makes a new one.
QStyle* ListBelow() {
    static QPointer<ListBelowStyle> style;
    if (!style) {
        style = new ListBelowStyle;
        style->setParent(qApp);
    }
    return style;
}

// A combo box that reports opening and closing and can let the program draw its closed field. It
// points to the event fields of its owner, so it finds handlers that are assigned after
// construction.
class NativeCombo : public QComboBox {
public:
    Control* owner = nullptr;
    NotifyEvent* onDropDown = nullptr;
    NotifyEvent* onCloseUp = nullptr;
    DrawItemEvent* onDrawItem = nullptr;
    bool ownerDraw = false;
    void showPopup() override {
        // Runs before the list is shown, so the handler can still fill or change the items.
        if (onDropDown && *onDropDown) (*onDropDown)(owner);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onCloseUp && *onCloseUp) (*onCloseUp)(owner);
    }
protected:
    void paintEvent(QPaintEvent* e) override {
        if (!ownerDraw) return QComboBox::paintEvent(e);
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The style draws the frame and the arrow with no text; the field between them is left to
        // the handler.
        opt.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        uint8_t state = odComboBoxEdit;
        if (hasFocus()) state |= odFocused | odSelected;
        if (!isEnabled()) state |= odDisabled;
        // The index is -1 when nothing is selected, and the handler is called with it all the
        // same.
        if (onDrawItem) PaintOwnerItem(&p, r, owner, *onDrawItem, currentIndex(), state);
    }
};

// The edit part of an editable combo box is the toolkit's own child window;
// its keys go through our message path as the combo box's, and what the
// edit leaves alone (arrows, F4) goes on to the combo box itself.
class EditPartKeys : public QObject {
public:
    // The edit owns this filter, so the two go together. The combo box is held by a QPointer
    // because handling a key may destroy it.
    EditPartKeys(NativeWidget* n, Hooked<NativeCombo>* combo, QLineEdit* edit)
        : QObject(edit), native_(n), combo_(combo), edit_(edit) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != edit_ || !native_->control || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease))
            return false;
        TranslateEvent(native_, edit_, e, [this](QEvent* ev) {
            // A widget reports a key it has no use for by ignoring the event. The mark is
            // therefore set to accepted before each delivery, and what the edit does to it decides
            // whether the combo box gets the key.
            ev->accept();
            // Calls event directly instead of sending the key through the application, which would
            // bring it back to this filter.
            bool r = static_cast<QObject*>(edit_)->event(ev);
            if (!ev->isAccepted() && combo_) {
                ev->accept();
                r = combo_->BaseEvent(ev);
            }
            return r;
        }, false);
        // The key has been dealt with above, so Qt must not deliver it to the edit a second time.
        return true;
    }
private:
    NativeWidget* native_;
    QPointer<Hooked<NativeCombo>> combo_;
    QLineEdit* edit_;
};

} // namespace

// Makes a list box to choose from, 21 pixels high, with its items in the given order. Nothing is
// selected afterwards, because AddItem takes back Qt's choice of the first item.
ComboBox* PlaceDropDownList(Component* owner, Control* parent, int x, int y, int w,
                            std::initializer_list<const char*> items) {
    auto* c = new ComboBox(owner, csDropDownList);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 21);
    for (const char* i : items) c->AddItem(i);
    return c;
}

ComboBox::ComboBox(Component* owner, ComboStyle style) : Control(owner, MakeNative<NativeCombo>()), style_(style) {
    auto* c = NativeAs<QComboBox>(this);
    auto* nc = static_cast<NativeCombo*>(c);
    nc->owner = this;
    nc->onDropDown = &OnDropDown;
    nc->onCloseUp = &OnCloseUp;
    nc->onDrawItem = &OnDrawItem;
    c->setStyle(ListBelow());
    c->setEditable(style == csDropDown);
    // Otherwise Qt would add typed text to the list when the user presses Enter.
    c->setInsertPolicy(QComboBox::NoInsert);
    // What is typed stays as typed: no inline completion from the items
    // ("50" must not become "500%").
    if (c->isEditable()) c->setCompleter(nullptr);
    // Two painters are needed: the flag has the closed field drawn by the program, and the
    // delegate does the same for the rows of the open list. Both end in OnDrawItem.
    if (style == csOwnerDrawFixed) {
        nc->ownerDraw = true;
        c->setItemDelegate(new OwnerDrawDelegate(this, &OnDrawItem, &ItemHeight, c));
    }
    QObject::connect(c, &QComboBox::highlighted, c, [this](int index) {
        if (OnHighlight) OnHighlight(this, index);
    });
    // Qt sends this when the user picks an item, even the one already chosen, and not when the
    // program sets the index. Changed is called only if there is no OnSelect handler.
    QObject::connect(c, &QComboBox::activated, c, [this] {
        Click();
        if (OnSelect) OnSelect(this);
        else Changed();
    });
    if (QLineEdit* le = c->lineEdit()) {
        // Only edits by the user count here; SetText on an editable box does not call Changed.
        QObject::connect(le, &QLineEdit::textEdited, le, [this] { Changed(); });
        le->installEventFilter(new EditPartKeys(Native(), static_cast<Hooked<NativeCombo>*>(c), le));
    }
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
}

std::string ComboBox::GetText() const {
    auto* c = NativeAs<QComboBox>(this);
    return c ? FromQ(c->currentText()) : std::string();
}

void ComboBox::SetText(const std::string& text) {
    auto* c = NativeAs<QComboBox>(this);
    if (!c) return;
    if (c->isEditable()) {
        c->setEditText(ToQ(text));
    } else {
        // The match ignores case, and a text that is not in the list clears the selection. With
        // the items "One" and "Two", "two" selects index 1 and "three" gives -1.
        c->setCurrentIndex(c->findText(ToQ(text), Qt::MatchFixedString));
    }
}

std::u16string ComboBox::GetTextW() const {
    auto* c = NativeAs<QComboBox>(this);
    return c ? ToU16(c->currentText()) : std::u16string();
}

void ComboBox::SetTextW(const std::u16string& text) { SetText(FromQ(FromU16(text))); }

// The selection exists only in the edit part. A box without one reports 0 here, and SetSelStart
// and SelectAll do nothing on it.
int ComboBox::SelStart() const {
    auto* c = NativeAs<QComboBox>(this);
    return c && c->lineEdit() ? c->lineEdit()->cursorPosition() : 0;
}

void ComboBox::SetSelStart(int pos) {
    auto* c = NativeAs<QComboBox>(this);
    if (c && c->lineEdit()) c->lineEdit()->setCursorPosition(pos);
}

int ComboBox::SelLength() const {
    auto* c = NativeAs<QComboBox>(this);
    return c && c->lineEdit() ? int(c->lineEdit()->selectedText().size()) : 0;
}

void ComboBox::SelectAll() {
    auto* c = NativeAs<QComboBox>(this);
    if (c && c->lineEdit()) c->lineEdit()->selectAll();
}

int ComboBox::ItemCount() const {
    auto* c = NativeAs<QComboBox>(this);
    return c ? c->count() : 0;
}

std::string ComboBox::Item(int index) const {
    auto* c = NativeAs<QComboBox>(this);
    return (c && index >= 0 && index < c->count()) ? FromQ(c->itemText(index)) : std::string();
}

intptr_t ComboBox::ItemObject(int index) const {
    auto* c = NativeAs<QComboBox>(this);
    return (c && index >= 0 && index < c->count()) ? DataObject(c->itemData(index)) : 0;
}

void ComboBox::AddItem(const std::string& text, intptr_t object) {
    auto* c = NativeAs<QComboBox>(this);
    if (!c) return;
    // Read before the item goes in: Qt selects the first item of an empty box, which would
    // overwrite what stands in the edit part.
    const QString keep = c->currentText();
    c->addItem(ToQ(text), ObjectData(object));
    // Adding the first item must not select it (the program chooses).
    if (c->count() == 1) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(keep);
    }
}

void ComboBox::SetItems(const std::vector<std::string>& items) {
    ClearItems();
    for (const auto& s : items) AddItem(s);
}

void ComboBox::ClearItems() {
    if (auto* c = NativeAs<QComboBox>(this)) c->clear();
}

int ComboBox::ItemIndex() const {
    auto* c = NativeAs<QComboBox>(this);
    return c ? c->currentIndex() : -1;
}

void ComboBox::SetItemIndex(int index) {
    auto* c = NativeAs<QComboBox>(this);
    if (!c) return;
    // An index past the end counts as no selection: with 3 items, 3 becomes -1.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    if (index < 0 && c->isEditable()) c->setEditText(QString());
}

int ComboBox::DropDownCount() const {
    auto* c = NativeAs<QComboBox>(this);
    return c ? c->maxVisibleItems() : 8;
}

void ComboBox::SetDropDownCount(int n) {
    if (auto* c = NativeAs<QComboBox>(this)) c->setMaxVisibleItems(std::max(1, n));
}

// Gives the open list's place on the screen, or an empty rectangle while it is closed. The view
// sits inside a popup window with a frame, so that window is measured. Right and bottom lie one
// past the last pixel: left 100 and width 50 give 150.
Rect ComboBox::DroppedRect() const {
    auto* c = NativeAs<QComboBox>(this);
    if (!c || !c->view() || !c->view()->isVisible()) return {};
    const QWidget* popup = c->view()->window();
    const QRect g = popup->frameGeometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool ComboBox::DroppedDown() const {
    auto* c = NativeAs<QComboBox>(this);
    return c && c->view() && c->view()->isVisible();
}

void ComboBox::SetDroppedDown(bool v) {
    auto* c = NativeAs<QComboBox>(this);
    if (!c || v == DroppedDown()) return;
    // Opens and closes through the overridden methods, so OnDropDown and OnCloseUp also run when
    // the program does it.
    if (v) c->showPopup();
    else c->hidePopup();
}

void ComboBox::DefaultHandler(Message& m) {
    Control::DefaultHandler(m);
    // Cancelling the mode closes an open list (a combo box that opens a
    // window of its own in its place posts itself this).
    if (m.Msg == WM_CANCELMODE) SetDroppedDown(false);
}

void ComboBox::SetMaxLength(int n) {
    auto* c = NativeAs<QComboBox>(this);
    if (c && c->lineEdit()) c->lineEdit()->setMaxLength(n > 0 ? n : (1 << 30));
}

bool ComboBox::WantsKey(uint16_t key, ShiftState) const {
    // An open list takes Enter and Esc itself (to close).
    return (key == VK_RETURN || key == VK_ESCAPE) && DroppedDown();
}

// ---- ListBox -------------------------------------------------------------------------------

ListBox::ListBox(Component* owner, ListBoxStyle style) : Control(owner, MakeNative<QListWidget>()), style_(style) {
    auto* l = NativeAs<QListWidget>(this);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // With uniform sizes Qt may measure one row and use its size for the rest, which would be
    // wrong for rows measured one by one.
    l->setUniformItemSizes(style != lbOwnerDrawVariable);
    RouteViewportHints(l);
    if (style != lbStandard) {
        auto* delegate = new OwnerDrawDelegate(this, &OnDrawItem, &itemHeight_, l);
        delegate->variable_ = style == lbOwnerDrawVariable;
        l->setItemDelegate(delegate);
    }
    // Moves of the current row made by this class are held back by syncing_, so Click stands for
    // the user's choice.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this] {
        if (!syncing_) Click();
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this] {
        if (OnDblClick) OnDblClick(this);
    });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

int ListBox::ItemCount() const {
    auto* l = NativeAs<QListWidget>(this);
    return l ? l->count() : 0;
}

// QListWidget returns null for a row that does not exist, so an index out of range gives an empty
// string without a check of its own.
std::string ListBox::Item(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    return i ? FromQ(i->text()) : std::string();
}

std::u16string ListBox::ItemW(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    return i ? ToU16(i->text()) : std::u16string();
}

intptr_t ListBox::ItemObject(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    return i ? DataObject(i->data(Qt::UserRole)) : 0;
}

void ListBox::SetItemObject(int index, intptr_t object) {
    auto* l = NativeAs<QListWidget>(this);
    if (QListWidgetItem* i = l ? l->item(index) : nullptr) i->setData(Qt::UserRole, ObjectData(object));
}

void ListBox::AddItem(const std::string& text, intptr_t object) { InsertItem(ItemCount(), text, object); }

void ListBox::InsertItem(int index, const std::string& text, intptr_t object) {
    auto* l = NativeAs<QListWidget>(this);
    if (!l) return;
    // An index out of range is moved to the nearest end: -1 inserts at the front, and a number
    // past the end appends.
    index = std::clamp(index, 0, l->count());
    // The item is filled in completely before it joins the list. Until then it has no list to
    // report to, so its data and check mark raise no itemChanged.
    auto* item = new QListWidgetItem(ToQ(text));
    item->setData(Qt::UserRole, ObjectData(object));
    if (checkable_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (style_ != lbStandard) {
        int height = itemHeight_;
        // The handler starts from the shared height and may change it. It runs once, as the row is
        // added; the result is stored in the item, where the delegate's sizeHint finds it.
        if (style_ == lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, index, height);
        // The width is a placeholder, as the delegate takes only the height from here.
        item->setSizeHint(QSize(1, std::max(1, height)));
    }
    syncing_ = true;
    l->insertItem(index, item);
    syncing_ = false;
}

void ListBox::DeleteItem(int index) {
    auto* l = NativeAs<QListWidget>(this);
    if (!l || index < 0 || index >= l->count()) return;
    syncing_ = true;
    // takeItem hands the item over to the caller, which must delete it. Taking the current row
    // makes Qt choose another one, and syncing_ keeps that from counting as a click.
    delete l->takeItem(index);
    syncing_ = false;
}

void ListBox::SetItem(int index, const std::string& text) {
    auto* l = NativeAs<QListWidget>(this);
    if (QListWidgetItem* i = l ? l->item(index) : nullptr) i->setText(ToQ(text));
}

void ListBox::SetItems(const std::vector<std::string>& items) {
    ClearItems();
    for (const auto& s : items) AddItem(s);
}

void ListBox::SetItemsW(const std::vector<std::u16string>& items) {
    ClearItems();
    for (const auto& s : items) AddItem(FromQ(FromU16(s)));
}

void ListBox::SetCheckable(bool v) {
    auto* l = NativeAs<QListWidget>(this);
    if (!l || v == checkable_) return;
    checkable_ = v;
    // The flag and check state changes below raise itemChanged, which must not reach OnItemCheck
    // as if the user had ticked something.
    syncing_ = true;
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* item = l->item(i);
        if (v) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Qt draws a check box for an item that has a check state, whatever its flags say. The
            // state itself has to be removed with an empty value.
            item->setData(Qt::CheckStateRole, QVariant());
        }
    }
    syncing_ = false;
    if (v) {
        QObject::connect(l, &QListWidget::itemChanged, l, [this, l](QListWidgetItem* item) {
            if (!syncing_ && OnItemCheck) OnItemCheck(this, l->row(item));
        });
    }
}

bool ListBox::ItemChecked(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    return i && checkable_ && i->checkState() == Qt::Checked;
}

// Raises no OnItemCheck, which is kept for the user's own ticks, and does nothing on a list that
// is not checkable.
void ListBox::SetItemChecked(int index, bool v) {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    if (!i || !checkable_) return;
    syncing_ = true;
    i->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    syncing_ = false;
}

void ListBox::ClearItems() {
    auto* l = NativeAs<QListWidget>(this);
    if (!l) return;
    syncing_ = true;
    l->clear();
    syncing_ = false;
}

// The items stay in their rows and swap only text and object value, so the selection and the
// current row do not move. Equal or invalid indexes change nothing.
void ListBox::ExchangeItems(int a, int b) {
    auto* l = NativeAs<QListWidget>(this);
    if (!l || a == b || a < 0 || b < 0 || a >= l->count() || b >= l->count()) return;
    QListWidgetItem* ia = l->item(a);
    QListWidgetItem* ib = l->item(b);
    const QString ta = ia->text();
    const QVariant da = ia->data(Qt::UserRole);
    ia->setText(ib->text());
    ia->setData(Qt::UserRole, ib->data(Qt::UserRole));
    ib->setText(ta);
    ib->setData(Qt::UserRole, da);
}

int ListBox::ItemIndex() const {
    auto* l = NativeAs<QListWidget>(this);
    return l ? l->currentRow() : -1;
}

void ListBox::SetItemIndex(int index) {
    auto* l = NativeAs<QListWidget>(this);
    if (!l) return;
    syncing_ = true;
    if (index >= 0 && index < l->count()) {
        // With multiple selection only the current row moves and the selected rows stay; with
        // single selection the new row becomes the selection too.
        l->setCurrentRow(index, multi_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    } else {
        l->setCurrentRow(-1);
        if (!multi_) l->clearSelection();
    }
    syncing_ = false;
}

void ListBox::SetMultiSelect(bool v) {
    multi_ = v;
    if (auto* l = NativeAs<QListWidget>(this))
        l->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ListBox::Selected(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    return i && i->isSelected();
}

void ListBox::SetSelected(int index, bool v) {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    if (!i) return;
    syncing_ = true;
    // In single selection the selected row is also made current, so that ItemIndex agrees with
    // Selected.
    if (!multi_ && v) l->setCurrentRow(index);
    i->setSelected(v);
    syncing_ = false;
}

int ListBox::SelCount() const {
    auto* l = NativeAs<QListWidget>(this);
    return l ? static_cast<int>(l->selectedItems().size()) : 0;
}

int ListBox::TopIndex() const {
    auto* l = NativeAs<QListWidget>(this);
    if (!l || l->count() == 0) return 0;
    // The point is in viewport coordinates, so this is the row at the top edge, even if it is
    // partly scrolled out.
    QListWidgetItem* i = l->itemAt(0, 0);
    return i ? l->row(i) : 0;
}

void ListBox::SetTopIndex(int index) {
    auto* l = NativeAs<QListWidget>(this);
    if (QListWidgetItem* i = l ? l->item(index) : nullptr) l->scrollToItem(i, QAbstractItemView::PositionAtTop);
}

void ListBox::SetItemHeight(int h) {
    itemHeight_ = std::max(1, h);
    auto* l = NativeAs<QListWidget>(this);
    // Fixed rows get the new height at once. In the variable style rows keep what was measured,
    // and the new value is only the starting height for rows added later.
    if (!l || style_ != lbOwnerDrawFixed) return;
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSizeHint(QSize(1, itemHeight_));
}

int ListBox::ItemAtPos(Point p) const {
    auto* l = NativeAs<QListWidget>(this);
    if (!l) return -1;
    // The caller's point counts from the control's corner, while itemAt counts from the viewport
    // inside the frame. With a frame of one pixel, (5, 1) becomes (4, 0).
    const QPoint vp = l->viewport()->mapFrom(l, QPoint(p.x, p.y));
    QListWidgetItem* i = l->itemAt(vp);
    return i ? l->row(i) : -1;
}

Rect ListBox::ItemRect(int index) const {
    auto* l = NativeAs<QListWidget>(this);
    QListWidgetItem* i = l ? l->item(index) : nullptr;
    if (!i) return {};
    QRect r = l->visualItemRect(i);
    // The way back from ItemAtPos: the rectangle is moved from viewport to control coordinates and
    // keeps its size.
    r.moveTopLeft(l->viewport()->mapTo(l, r.topLeft()));
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool ListBox::WantsKey(uint16_t, ShiftState) const { return false; }

// ---- ScrollBar ---------------------------------------------------------------------------------

int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

namespace {

// A scroll bar that paints again only when what it shows changes. Over a
// long range a step of the position mostly leaves the thumb on the same
// pixels, and painting the whole bar for it costs more than the step.
class ThumbScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        // The shortcut needs a recorded look that holds for the whole bar, and it is not taken
        // while the thumb is being dragged. Other changes, such as a new range, go to the toolkit.
        if (change == SliderValueChange && painted_ && !isSliderDown()) {
            const TLook now = Shown();
            // Ends the step without a repaint. With a range of 100000 over 200 free pixels, the
            // thumb moves one pixel in about 500 steps.
            if (now == shown_) return;
            // Only the thumb moved: the bar is painted again where it was
            // and where it is, with a margin for its outline. Under the
            // pointer the toolkit also follows which part it points at.
            if (now.AtMin == shown_.AtMin && now.AtMax == shown_.AtMax && !now.Thumb.isEmpty() &&
                !shown_.Thumb.isEmpty() && !underMouse()) {
                constexpr int kMargin = 4;
                update(QRegion(shown_.Thumb.adjusted(-kMargin, -kMargin, kMargin, kMargin)) |
                       now.Thumb.adjusted(-kMargin, -kMargin, kMargin, kMargin));
                // Recorded here because the coming paint covers only part of the bar, and
                // paintEvent records a look only for a whole one. That partial paint then finds
                // the look it expects and leaves painted_ set.
                shown_ = now;
                return;
            }
        }
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* e) override {
        // Only a paint of the whole bar tells what all of it shows; a part
        // showing another look than the one recorded makes it unknown.
        if (e->rect().contains(rect())) {
            painted_ = true;
            shown_ = Shown();
        } else if (Shown() != shown_) {
            // The next change of the value then goes to the toolkit, and the shortcut stays off
            // until a whole paint has recorded the look again.
            painted_ = false;
        }
        // The toolkit hands a fill of about a hundred rows or more to its
        // thread pool and waits for it. For a tall bar that wait costs far
        // more than the painting (a millisecond on a busy machine, at every
        // move of the thumb), so a bar that nothing points at or presses is
        // painted in bands too low for that, each into a picture of its own
        // (the style may replace a clip, which would paint its strokes into
        // every band again), and shown from them. A pressed or hovered part
        // is the toolkit's to show: it paints that bar itself.
        constexpr int kBand = 64;
        const bool idle = !underMouse() && !isSliderDown() && QApplication::mouseButtons() == Qt::NoButton;
        if (height() <= kBand || !idle) {
            QScrollBar::paintEvent(e);
            return;
        }
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // Every part is drawn and none as active, which fits a bar that is neither hovered nor
        // pressed.
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        const qreal ratio = devicePixelRatioF();
        const QRect area = e->rect() & rect();
        QPainter screen(this);
        for (int top = area.top(); top <= area.bottom(); top += kBand) {
            // Rows 0 to 149 are split into bands of 64, 64 and 22 rows. The + 1 is needed because
            // bottom() is the last row itself, not the one after it.
            const QRect band(area.left(), top, area.width(), std::min(kBand, area.bottom() + 1 - top));
            // After a thumb move the region may be two separate pieces, and a band that touches
            // neither is skipped.
            if (!e->region().intersects(band)) continue;
            // The picture is made in device pixels: at a ratio of 2 a band of 17 by 64 takes 34 by
            // 128. Setting the ratio on it afterwards lets the painter go on in the widget's
            // units.
            QImage picture(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            // A new image holds undefined pixels. Clearing it lets the background show through
            // wherever the style paints nothing.
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            // The style draws the whole bar each time; the shift brings this band to the picture's
            // origin, and the rest falls outside it.
            p.translate(-band.topLeft());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
            p.end();
            screen.drawImage(band.topLeft(), picture);
        }
    }

private:
    // What the value changes of the picture: where the thumb lies and
    // whether the bar stands at either end (the arrows may show that).
    struct TLook {
        QRect Thumb;
        bool AtMin = false, AtMax = false;
        bool operator==(const TLook&) const = default;
    };
    TLook Shown() const {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
                value() <= minimum(), value() >= maximum()};
    }
    TLook shown_;
    // Says whether shown_ holds for the whole bar on the screen. It is false until the first
    // complete paint.
    bool painted_ = false;
};

}  // namespace

ScrollBar::ScrollBar(Component* owner, ScrollBarKind kind) : Control(owner, MakeNative<ThumbScrollBar>()), kind_(kind) {
    auto* s = NativeAs<QScrollBar>(this);
    s->setOrientation(kind == sbVertical ? Qt::Vertical : Qt::Horizontal);
    // Qt sends this after moving the slider position but before taking it over as the value, which
    // leaves room to replace it below.
    QObject::connect(s, &QScrollBar::actionTriggered, s, [this, s](int action) {
        if (syncing_) return;
        ScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
        case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
        case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
        case QAbstractSlider::SliderToMinimum: code = scTop; break;
        case QAbstractSlider::SliderToMaximum: code = scBottom; break;
        case QAbstractSlider::SliderMove: code = scTrack; break;
        default: return;
        }
        // The slider position matters only for a drag; the other codes work from position_.
        Scroll(code, s->sliderPosition());
        // What the action would set becomes what we decided.
        s->setSliderPosition(std::min(position_, s->maximum()));
    });
    QObject::connect(s, &QScrollBar::sliderReleased, s, [this, s] {
        if (syncing_) return;
        // A release reports the final position first and then the end of scrolling. The second
        // call leaves the position as it is.
        Scroll(scPosition, s->sliderPosition());
        Scroll(scEndScroll);
    });
    SetBounds(0, 0, kind == sbVertical ? 17 : 121, kind == sbVertical ? 121 : 17);
    Sync();
}

void ScrollBar::Sync() {
    auto* s = NativeAs<QScrollBar>(this);
    if (!s) return;
    syncing_ = true;
    // The thumb covers a page, so the widget's range ends early: 0 to 99 with a page of 10 gives 0
    // to 90. A page larger than the range would fall below min_ (5 - 9 = -4), so min_ is the
    // floor. The wider type keeps the subtraction from overflowing.
    const int64_t reach = std::max<int64_t>(min_, static_cast<int64_t>(max_) - std::max(0, page_ - 1));
    s->setRange(min_, static_cast<int32_t>(reach));
    s->setPageStep(std::max(1, page_ > 0 ? page_ : LargeChange));
    s->setSingleStep(std::max(1, SmallChange));
    // A position inside the last page is shown at the end of the range, while position_ keeps the
    // exact value: 95 in the case above is shown as 90.
    s->setValue(static_cast<int32_t>(std::min<int64_t>(position_, reach)));
    syncing_ = false;
}

// Keeps min_ <= position_ <= max_. A max below min is raised to min, and a narrower range can
// itself move the position: 50 becomes 20 when max drops to 20, and Changed is called.
void ScrollBar::SetParams(int32_t position, int32_t min, int32_t max) {
    if (max < min) max = min;
    min_ = min;
    max_ = max;
    const int32_t old = position_;
    position_ = std::clamp(position, min_, max_);
    Sync();
    // Called after Sync, so a handler finds the widget and the fields in agreement, and not at all
    // if the position stayed the same.
    if (position_ != old) Changed();
}

void ScrollBar::SetPosition(int32_t v) { SetParams(v, min_, max_); }

void ScrollBar::SetPageSize(int32_t v) {
    page_ = std::max(0, v);
    Sync();
}

void ScrollBar::Scroll(ScrollCode code, int32_t trackPosition) {
    // Computed in 64 bits, so a step near the ends of the 32-bit range cannot wrap around before
    // the clamp.
    int64_t pos = position_;
    switch (code) {
    case scLineUp: pos -= SmallChange; break;
    case scLineDown: pos += SmallChange; break;
    case scPageUp: pos -= LargeChange; break;
    case scPageDown: pos += LargeChange; break;
    case scPosition:
    case scTrack: pos = trackPosition; break;
    case scTop: pos = min_; break;
    case scBottom: pos = max_; break;
    default: break;
    }
    // The limits are min_ and max_, not the shorter range the widget has, so scBottom with a max
    // of 99 and a page of 10 gives 99.
    auto p = static_cast<int32_t>(std::clamp<int64_t>(pos, min_, max_));
    // The handler runs while position_ still has its old value and gets the new one as an
    // argument. SetPosition follows and calls Changed if the position really moves.
    if (OnScroll) OnScroll(this, code, p);
    SetPosition(p);
}

} // namespace platform::ui
