/*
 * Lists the questions a user can silence and edits one answer byte for each, on a private copy
 * that is written back only on OK. A byte with kAnswerRemembered set means the question is hidden,
 * and its low seven bits hold a button index; a checked item stores 0. FillList builds Ids,
 * through which the handlers get from a list row to an identifier. Both a new selection and a
 * changed check box end in ChkLstBxClick, which decides whether the answer controls are visible.
 */
#include "dialogs/options/OptionalMessagesDlg.h"

#include <algorithm>
#include <utility>

#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageDlg.h"
#include "foundation/ui/OptionalMessages.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TOptionalMsgShownHook g_shown;

constexpr uint8_t kCancelBit = 3;
// Positions 0 to 10 of a Buttons mask stand for buttons; the same number is the index that a
// remembered answer keeps.
constexpr uint8_t kButtonBits = 11;

// The search resumes behind the inserted text, so a replacement that contains its own pattern
// cannot loop.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

int32_t TextWidth(const Control& control, const std::string& text) {
    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(control.Font()));
    return dc.TextExtentW(Utf8ToWide(text)).cx;
}

uint16_t ButtonsOf(uint8_t id) {
    const TOptionalMessage* m = OptionalMessageEntry(id);
    return m ? m->Buttons : 0;
}

}  // namespace

const std::vector<uint8_t>& OptionalMessageListOrder() {
    static const std::vector<uint8_t> order = {0,  3,  36, 4,  1,  2,  5,  6,  25, 24, 23, 7,  18, 8,  15, 32,
                                               38, 45, 16, 35, 9,  10, 12, 33, 22, 19, 37, 14, 29, 30, 31, 39,
                                               40, 41, 48, 26, 27, 28, 13, 21, 20, 44, 42, 34, 43, 46};
    return order;
}

// For example, "Delete %d files from %s?" is listed as "Delete # files from ###?".
std::string OptionalMessageListText(const std::string& text, bool keepBreaks) {
    std::string s = ReplaceAll(ReplaceAll(text, "%s", "###"), "%d", "#");
    if (!keepBreaks) std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

// With buttons 0x0E (bits 1, 2 and 3), byte 0x02 keeps index 2. Byte 0x03 names Cancel and byte
// 0x00 a button not offered, so both fall to index 1.
uint8_t UncheckedOptionalAnswer(uint8_t byte, uint16_t buttons) {
    uint8_t index = byte & 0x7F;
    if (index >= kButtonBits || index == kCancelBit || !(buttons & (1u << index))) {
        // A remembered button the question lacks (old or damaged settings)
        // must not stand as its answer, nor Cancel, which the answer box
        // never offers.
        for (uint8_t b = 0; b < kButtonBits; ++b)
            if (b != kCancelBit && (buttons & (1u << b))) {
                index = b;
                break;
            }
    }
    return uint8_t(kAnswerRemembered | (index & 0x7F));
}

TOptionalMsgForm::TOptionalMsgForm(Component* owner, const std::vector<uint8_t>& answers)
    : TStdDlgForm(owner), Answers(answers) {
    Name = "OptionalMsgForm";
    SetText("Optional Messages");
    SetPosition(poScreenCenter);
    // Identifiers index this block directly, so a short one is padded first; the added zeros mean
    // "show the question".
    if (Answers.size() < kOptionalMessageIds) Answers.resize(kOptionalMessageIds, 0);
    auto* listLbl = Place<Label>(this, this, 12, 10, 460, 16);
    listLbl->SetText("&Check the messages that you want Velmoria to show:");
    ChkLstBx = Place<ListBox>(this, this, 12, 30, 460, 260);
    listLbl->SetFocusControl(ChkLstBx);
    ChkLstBx->SetCheckable(true);
    AnswerLbl = Place<Label>(this, this, 12, 300, 460, 32);
    AnswerLbl->SetWordWrap(true);
    AnswerLbl->SetAutoSize(false);
    AnswerLbl->SetText(
        "The highlighted message will not be shown. Velmoria will assume that your default answer is:");
    AnswerCmbBx = new ComboBox(this, csDropDownList);
    AnswerCmbBx->SetParent(this);
    AnswerCmbBx->SetBounds(12, 336, 200, 21);
    SetClientSize(484, 400);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Runs after scaling, because texts are cut to the list's real width, and before the handlers
    // are attached, so filling the list triggers none of them.
    FillList();
    ChkLstBx->OnClick = [this](Component*) { ChkLstBxClick(); };
    ChkLstBx->OnItemCheck = [this](ListBox*, int index) { ChkLstBxClickCheck(index); };
    ChkLstBx->OnMouseMove = [this](Component*, ShiftState, int x, int y) { ChkLstBxMouseMove(x, y); };
    AnswerCmbBx->OnSelect = [this](Component*) { AnswerCmbBxChange(); };
}

void TOptionalMsgForm::FillList() {
    ChkLstBx->ClearItems();
    Ids.clear();
    Shortened.clear();
    // Room for the text: the list less an item, a scroll bar and a margin.
    const int room = ChkLstBx->ClientWidth() - ChkLstBx->ItemHeight() - ScrollBarExtent() - 10;
    for (uint8_t id : OptionalMessageListOrder()) {
        const TOptionalMessage* m = OptionalMessageEntry(id);
        if (!m || !m->Text || !*m->Text) continue;
        std::string text = OptionalMessageListText(m->Text);
        if (TextWidth(*ChkLstBx, text) > room) {
            // Whole characters only: never cut a UTF-8 sequence.
            std::u16string w = Utf8ToWide(text);
            while (!w.empty() && TextWidth(*ChkLstBx, WideToUtf8(w) + "...") > room) w.pop_back();
            // The loop above removes one UTF-16 unit at a time, so it can leave the first half of
            // a surrogate pair at the end; that half goes too.
            if (!w.empty() && w.back() >= 0xD800 && w.back() < 0xDC00) w.pop_back();
            text = WideToUtf8(w) + "...";
            // The identifier is appended further down, so the present size of Ids is the row
            // number of this item.
            Shortened.push_back(int(Ids.size()));
        }
        ChkLstBx->AddItem(text, id);
        ChkLstBx->SetItemChecked(int(Ids.size()), !(Answers[id] & kAnswerRemembered));
        Ids.push_back(id);
    }
    if (!Ids.empty()) ChkLstBx->SetItemIndex(0);
    ChkLstBxClick();
}

void TOptionalMsgForm::ChkLstBxClick() {
    const int i = ChkLstBx->ItemIndex();
    const bool hidden = i >= 0 && i < int(Ids.size()) && (Answers[Ids[i]] & kAnswerRemembered);
    AnswerLbl->SetVisible(hidden);
    AnswerCmbBx->SetVisible(hidden);
    if (!hidden) return;
    const uint8_t id = Ids[i];
    const uint16_t buttons = ButtonsOf(id);
    const uint8_t remembered = Answers[id] & 0x7F;
    AnswerCmbBx->ClearItems();
    int selected = -1;
    for (uint8_t b = 0; b < kButtonBits; ++b) {
        if (b == kCancelBit || !(buttons & (1u << b))) continue;
        std::string caption = MessageButtonCaption(b);
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        // This is the position in the box, not the button index. With buttons 0x0E and button 2
        // remembered, the box holds buttons 1 and 2, and position 1 is selected.
        if (b == remembered) selected = AnswerCmbBx->ItemCount();
        AnswerCmbBx->AddItem(caption, b);
    }
    AnswerCmbBx->SetItemIndex(selected);
}

// Checking an item stores 0 and so forgets the remembered button; unchecking it later starts again
// from index 0. The item also becomes the selected one, so that the answer box belongs to the row
// just changed.
void TOptionalMsgForm::ChkLstBxClickCheck(int index) {
    if (index < 0 || index >= int(Ids.size())) return;
    const uint8_t id = Ids[index];
    if (ChkLstBx->ItemChecked(index)) Answers[id] = 0;
    else Answers[id] = UncheckedOptionalAnswer(Answers[id], ButtonsOf(id));
    if (ChkLstBx->ItemIndex() != index) ChkLstBx->SetItemIndex(index);
    ChkLstBxClick();
}

void TOptionalMsgForm::ChkLstBxMouseMove(int x, int y) {
    const int i = ChkLstBx->ItemAtPos({x, y});
    std::string hint;
    if (i >= 0 && std::find(Shortened.begin(), Shortened.end(), i) != Shortened.end())
        if (const TOptionalMessage* m = OptionalMessageEntry(Ids[i]))
            hint = OptionalMessageListText(m->Text, true);
    // Mouse moves arrive constantly, so the hint is set only when its text differs. Rows shown in
    // full get an empty hint.
    if (hint != ChkLstBx->Hint()) ChkLstBx->SetHint(hint);
}

void TOptionalMsgForm::AnswerCmbBxChange() {
    const int i = ChkLstBx->ItemIndex();
    const int a = AnswerCmbBx->ItemIndex();
    if (i < 0 || i >= int(Ids.size()) || a < 0) return;
    Answers[Ids[i]] = uint8_t(kAnswerRemembered | (AnswerCmbBx->ItemObject(a) & 0x7F));
}

bool ExecuteOptionalMessagesDialog(std::vector<uint8_t>& answers) {
    TOptionalMsgForm form(nullptr, answers);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    answers = form.Answers;
    return true;
}

TOptionalMsgShownHook SetOptionalMsgShownHook(TOptionalMsgShownHook hook) {
    TOptionalMsgShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
