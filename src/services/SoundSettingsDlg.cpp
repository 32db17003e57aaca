/*
 * Builds and runs the dialog in which the user picks a sound scheme, gives events their own wave
 * files and switches events on or off. Each edit goes straight into the live manager's settings,
 * so icons and test playing reflect it at once; the copy in Saved is what cancelling puts back.
 * Handlers change the settings first and then call Changed, which repaints the list and refreshes
 * the controls. After a change of scheme file, ShowScheme has to run before that, because icons
 * and buttons depend on the loaded scheme.
 */
#include "services/SoundSettingsDlg.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "services/SoundEvents.h"

using namespace platform::ui;

namespace {

TSoundSettingsShownHook g_shown;

constexpr int kImageSide = 16;

Button* MakeButton(Component* owner, Control* parent, const char* text, int x, int y, int w) {
    auto* b = Place<Button>(owner, parent, x, y, w, 23);
    b->SetText(text);
    return b;
}

// A read-only field in the button-face colour, for names that are set through the buttons beside
// it.
Edit* ReadOnlyEdit(Component* owner, Control* parent, int x, int y, int w) {
    auto* e = Place<Edit>(owner, parent, x, y, w, 21);
    e->SetReadOnly(true);
    e->SetColor(ResolveColor(clBtnFace));
    return e;
}

// A small loudspeaker: grey when the event has no sound, a note beside it
// for an own file, crossed out when switched off.
void DrawMegaphone(platform::DeviceContext& dc, int x, int y, int image) {
    using platform::Point;
    // The codes come from ImageOfEvent: 3 and 4 have an own file, 1 and 2 a scheme sound, 0
    // neither. The even ones are switched off.
    const bool own = image == 3 || image == 4;
    const bool off = image == 0 || image == 2 || image == 4;
    const platform::ColorRef body = image == 0 ? platform::ColorRef(0x808080) : own ? 0x00A000 : 0xC06000;
    // Saving and restoring the context keeps the pens and brush chosen here out of the list's
    // later drawing.
    dc.SaveDC();
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, body});
    dc.SelectBrush(platform::SolidBrush(body));
    const Point speaker[] = {{x + 1, y + 5}, {x + 5, y + 5}, {x + 9, y + 1}, {x + 9, y + 14},
                             {x + 5, y + 10}, {x + 1, y + 10}};
    dc.Polygon(speaker, std::size(speaker));
    if (own) {
        dc.Ellipse(x + 11, y + 9, x + 15, y + 13);
        dc.MoveTo(x + 14, y + 11);
        dc.LineTo(x + 14, y + 2);
    } else if (image != 0) {
        // A scheme sound gets two upright strokes as sound waves; image 0 shows the bare speaker.
        dc.MoveTo(x + 11, y + 5);
        dc.LineTo(x + 11, y + 11);
        dc.MoveTo(x + 13, y + 3);
        dc.LineTo(x + 13, y + 13);
    }
    if (off) {
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 2, 0x0000D0});
        dc.MoveTo(x + 1, y + 1);
        dc.LineTo(x + 15, y + 15);
    }
    dc.RestoreDC();
}

}  // namespace

// Saved is copied before ShowScheme runs, since loading a bad scheme may already clear the file
// name in the live settings.
TSoundSettingsForm::TSoundSettingsForm(Component* owner, TSoundManager& sounds)
    : TStdDlgForm(owner), Saved(sounds.Settings), sounds_(sounds) {
    Name = "SoundSettingsForm";
    SetText("Sounds");
    SetPosition(poScreenCenter);
    HelpContext = 23000;

    Place<Label>(this, this, 8, 12, 90, 16)->SetText("Sound sche&me:");
    SchemeEdt = ReadOnlyEdit(this, this, 100, 9, 160);
    BrowseBtn = MakeButton(this, this, "&Browse...", 268, 8, 80);
    BrowseBtn->OnClick = [this](Component*) { BrowseBtnClick(); };
    RmvBtn = MakeButton(this, this, "&Remove", 354, 8, 80);
    RmvBtn->OnClick = [this](Component*) { RmvBtnClick(); };

    auto* group = Place<GroupBox>(this, this, 8, 40, 426, 236);
    group->SetText("Events");
    EventLstBx = new ListBox(this, lbOwnerDrawFixed);
    EventLstBx->SetParent(group);
    EventLstBx->SetBounds(8, 18, 240, 208);
    // 18 pixels a row leaves one above and one below the 16-pixel icon.
    EventLstBx->SetItemHeight(kImageSide + 2);
    EventLstBx->OnClick = [this](Component*) { EventLstBxClick(); };
    EventLstBx->OnDblClick = [this](Component*) { PlayBtnClick(); };
    EventLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                    uint8_t state) {
        const bool selected = state & odSelected;
        dc.FillRect(rect, platform::SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
        // The background is already painted, so a call without a valid item still leaves a clean
        // row.
        if (index < 0 || index >= EventLstBx->ItemCount()) return;
        const int image = ImageOfEvent(int32_t(EventLstBx->ItemObject(index)));
        if (image >= 0) DrawMegaphone(dc, rect.left + 3, rect.top + (rect.Height() - kImageSide) / 2, image);
        dc.SaveDC();
        dc.SelectFont(MakeFontHandle(EventLstBx->Font()));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(selected ? clHighlightText : clWindowText));
        const std::string text = EventLstBx->Item(index);
        // Text starts 22 pixels in, past the icon that ends at 19. Centring by the height of "Ag"
        // rather than of the item's own text puts all rows on the same line.
        dc.TextOut(rect.left + kImageSide + 6, rect.top + (rect.Height() - dc.TextExtent("Ag").cy) / 2, text);
        dc.RestoreDC();
    };

    Place<Label>(this, group, 258, 18, 160, 16)->SetText("Custom sound:");
    CustSndEdt = ReadOnlyEdit(this, group, 258, 36, 160);
    CustSndBrowseBtn = MakeButton(this, group, "Br&owse...", 258, 62, 78);
    CustSndBrowseBtn->OnClick = [this](Component*) { CustSndBrowseBtnClick(); };
    CustSndClearBtn = MakeButton(this, group, "C&lear", 340, 62, 78);
    CustSndClearBtn->OnClick = [this](Component*) { CustSndClearBtnClick(); };
    PlayBtn = MakeButton(this, group, "&Play", 258, 100, 160);
    PlayBtn->OnClick = [this](Component*) { PlayBtnClick(); };
    EnableChkBx = Place<CheckBox>(this, group, 258, 138, 160, 19);
    EnableChkBx->SetText("&Enabled");
    EnableChkBx->OnClick = [this](Component* sender) { EnableControlClick(sender); };
    EnableAllBtn = MakeButton(this, group, "Enable &All", 258, 170, 160);
    EnableAllBtn->OnClick = [this](Component* sender) { EnableControlClick(sender); };
    DisableAllBtn = MakeButton(this, group, "Di&sable All", 258, 200, 160);
    DisableAllBtn->OnClick = [this](Component* sender) { EnableControlClick(sender); };
    SetClientSize(442, 316);

    ScaleToDpi();
    Buttons->ButtonIndexes = "021";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    ShowScheme();
    // In the order of the event ids, which groups related events.
    std::vector<const TEventName*> events;
    for (const TEventName& e : SoundEventTable())
        if (!e.DisplayName.empty()) events.push_back(&e);
    std::sort(events.begin(), events.end(), [](const TEventName* a, const TEventName* b) { return a->Id < b->Id; });
    // The id travels with the item, so painting and selection get it back without relying on the
    // row number. The row pointers stay valid because the table is static.
    for (const TEventName* e : events) EventLstBx->AddItem(e->DisplayName, intptr_t(e->Id));
    if (EventLstBx->ItemCount() > 0) EventLstBx->SetItemIndex(0);
    // The handlers are in place and the first event is selected by now, so the controls can be
    // matched to it.
    UpdateControls();
}

// Returns 0 when nothing is selected; no event in the table has that id, so the handlers use it as
// "none".
int32_t TSoundSettingsForm::SelectedEvent() const {
    const int i = EventLstBx->ItemIndex();
    return i >= 0 && i < EventLstBx->ItemCount() ? int32_t(EventLstBx->ItemObject(i)) : 0;
}

int TSoundSettingsForm::ImageOfEvent(int32_t eventId) const {
    // No icons while a scheme is being loaded: the list may have to repaint behind the question
    // about a corrupted file.
    if (!sounds_.SchemeLoaded()) return -1;
    const bool enabled = !sounds_.Settings.IsDisabled(eventId);
    bool own = false;
    // Ids are compared directly, because each listed event is the head of its own group; the ones
    // that share settings have no display name and are not listed.
    for (const auto& [file, id] : sounds_.Settings.Overrides) own = own || id == eventId;
    if (own) return enabled ? 3 : 4;
    TSoundScheme* scheme = sounds_.Scheme();
    if (scheme && scheme->HasEvent(eventId)) return enabled ? 1 : 2;
    // An enabled event without a sound gets no icon at all, while a disabled one gets the grey
    // crossed-out speaker.
    return enabled ? -1 : 0;
}

void TSoundSettingsForm::ShowScheme() {
    sounds_.LoadSoundScheme();
    // Read after loading, because the load clears the name when the user declines to keep a bad
    // file. Only the last part of the path is shown, so "sounds/birds.vsn" appears as "birds.vsn".
    const std::string& file = sounds_.Settings.SchemeFile;
    SchemeEdt->SetText(file.empty() ? "(None)" : std::filesystem::path(file).filename().string());
    RmvBtn->SetEnabled(!file.empty());
}

void TSoundSettingsForm::UpdateControls() {
    // Setting the check box from code must not count as a click: EnableControlClick toggles the
    // event and would reverse the very state being shown.
    updating_ = true;
    const int32_t e = SelectedEvent();
    std::string own;
    for (const auto& [file, id] : sounds_.Settings.Overrides)
        if (id == e) own = file;
    CustSndEdt->SetText(own);
    CustSndEdt->SetEnabled(!own.empty());
    CustSndClearBtn->SetEnabled(!own.empty());
    CustSndBrowseBtn->SetEnabled(e != 0);
    TSoundScheme* scheme = sounds_.Scheme();
    // Depends on there being a sound, not on the event being enabled, so a disabled event can
    // still be tried out.
    PlayBtn->SetEnabled(e != 0 && (!own.empty() || (scheme && scheme->HasEvent(e))));
    EnableChkBx->SetEnabled(e != 0);
    EnableChkBx->SetChecked(e != 0 && !sounds_.Settings.IsDisabled(e));
    updating_ = false;
}

void TSoundSettingsForm::Changed() {
    EventLstBx->Invalidate();
    UpdateControls();
}

void TSoundSettingsForm::BrowseBtnClick() {
    OpenDialog dialog(nullptr);
    dialog.Title = "Choose Sound Scheme";
    dialog.Filter = "Sound Schemes (*.vsn)|*.vsn|All Files (*.*)|*.*";
    dialog.DefaultExt = "vsn";
    dialog.Options |= ofPathMustExist | ofFileMustExist;
    dialog.InitialDir = GetProgramFolder(pfkDocuments);
    // Cancelling the file dialog leaves the scheme and its playing sounds alone.
    if (!dialog.Execute()) return;
    sounds_.Settings.SchemeFile = dialog.FileName;
    ShowScheme();
    Changed();
}

void TSoundSettingsForm::RmvBtnClick() {
    sounds_.Settings.SchemeFile.clear();
    ShowScheme();
    Changed();
}

void TSoundSettingsForm::EventLstBxClick() {
    if (!updating_) UpdateControls();
}

void TSoundSettingsForm::CustSndBrowseBtnClick() {
    const int32_t e = SelectedEvent();
    if (e == 0) return;
    OpenDialog dialog(nullptr);
    dialog.Title = "Choose Sound File";
    dialog.Filter = "Sound Files (*.wav)|*.wav|All Files (*.*)|*.*";
    dialog.DefaultExt = "wav";
    dialog.Options |= ofPathMustExist | ofFileMustExist;
    if (!dialog.Execute()) return;
    auto& list = sounds_.Settings.Overrides;
    // Drops the event's earlier file first, so that it ends up with a single entry, the new one.
    list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& o) { return o.second == e; }), list.end());
    list.emplace_back(dialog.FileName, e);
    Changed();
}

void TSoundSettingsForm::CustSndClearBtnClick() {
    const int32_t e = SelectedEvent();
    auto& list = sounds_.Settings.Overrides;
    list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& o) { return o.second == e; }), list.end());
    Changed();
}

void TSoundSettingsForm::PlayBtnClick() {
    const int32_t e = SelectedEvent();
    if (e == 0) return;
    std::string own;
    for (const auto& [file, id] : sounds_.Settings.Overrides)
        if (id == e) own = file;
    const std::vector<uint8_t>* data = nullptr;
    TSoundScheme* scheme = sounds_.Scheme();
    // The own file comes before the scheme's sound, the same order in which a real event chooses.
    if (own.empty() && scheme && scheme->HasEvent(e)) data = scheme->GetEventData(e);
    if (own.empty() && !data) return;
    // Calling PlaySample directly passes over the disabled and suspended checks. Id 0 has no
    // exemption from the limit, so with six sounds already playing the attempt fails and the
    // warning appears.
    if (!sounds_.PlaySample(own, data, 0)) ShowWarning("Unable to play sound.");
}

// Serves the check box and both buttons, told apart by sender. The disabled list is the record:
// the check box branch toggles the id's presence there without reading the box, and Changed then
// sets the box to match.
void TSoundSettingsForm::EnableControlClick(Component* sender) {
    if (updating_) return;
    auto& off = sounds_.Settings.DisabledEvents;
    if (sender == EnableChkBx) {
        const int32_t e = SelectedEvent();
        if (e == 0) return;
        auto it = std::find(off.begin(), off.end(), e);
        if (it != off.end()) off.erase(it);
        else off.push_back(e);
    } else if (sender == EnableAllBtn) {
        off.clear();
    } else if (sender == DisableAllBtn) {
        // Starting from an empty list avoids duplicates. The check box removes one entry at a
        // time, so an id listed twice would stay disabled after being switched on.
        off.clear();
        for (int i = 0; i < EventLstBx->ItemCount(); ++i) off.push_back(int32_t(EventLstBx->ItemObject(i)));
    }
    Changed();
}

void TSoundSettingsForm::RestoreSettings() {
    sounds_.Settings.Assign(Saved);
    // The loaded scheme may belong to the abandoned choice, so putting the settings back is not
    // enough. Reloading also stops scheme sounds still playing from the test button.
    sounds_.LoadSoundScheme();
}

// On OK the edits are already in the manager and nothing more is done; storing them is left to the
// caller. Any other result restores the old settings. The hook runs on the finished form before
// the modal loop starts.
bool ExecuteSoundSettingsDialog(TSoundManager& sounds) {
    TSoundSettingsForm form(nullptr, sounds);
    if (g_shown) g_shown(form);
    if (form.ShowModal() == kModalOk) return true;
    form.RestoreSettings();
    return false;
}

TSoundSettingsShownHook SetSoundSettingsShownHook(TSoundSettingsShownHook hook) {
    // Hands back the earlier hook so that the caller can reinstate it; an empty hook turns the
    // call off.
    return std::exchange(g_shown, std::move(hook));
}
