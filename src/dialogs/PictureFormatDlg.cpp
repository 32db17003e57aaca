/*
 * Edits the size of one or more pictures by holding a single pair of scales and deriving from it
 * what the edits show. The constructor merges the records into ScaleX, ScaleY, Lock and Fit;
 * ControlChange turns typed text into scales, and Refresh writes the scales back to the other
 * controls. Both rely on updating_, which keeps values the program writes from being taken for
 * typing. On OK, Result copies the choice into the records. RunPictureFormatCommand wraps this: it
 * gathers the selected objects, runs the dialog on their records and passes records and objects to
 * one operation.
 */
#include "dialogs/PictureFormatDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/Units.h"

using namespace platform::ui;

namespace {

TPictureFormatShownHook g_shown;

constexpr int32_t kMinScale = 5;
constexpr int32_t kMaxScale = 1000;

TUpDownEdit* PlaceEdit(Component* owner, Control* parent, int x, int y) {
    TUpDownEdit* e = Place<TUpDownEdit>(owner, parent, x, y, 90, 21);
    e->PlaceUpDown();
    return e;
}

// Text made of nothing but spaces counts as blank too; find_first_not_of returns npos for it just
// as for an empty string.
bool Blank(const TUpDownEdit& e) { return e.GetText().find_first_not_of(' ') == std::string::npos; }

// A value the edit reads, inside its range; false for anything else.
bool ReadEdit(const TUpDownEdit& e, int32_t& value) {
    return !Blank(e) && e.IsValid() && e.ParseText(e.GetText(), value);
}

}  // namespace

TObjectFormatForm::TObjectFormatForm(Component* owner, const std::vector<TObjectFormat>& formats)
    : TStdDlgForm(owner) {
    Name = "ObjectFormatForm";
    SetText("Picture");
    SetPosition(poScreenCenter);
    HelpContext = 19000;

    // An empty list falls back to a default record, because front() on an empty vector is
    // undefined.
    const TObjectFormat first = formats.empty() ? TObjectFormat{} : formats.front();
    NaturalWidth = first.Width;
    NaturalHeight = first.Height;
    // The records hold whole percents and the form thousandths, so 50 becomes 50000. The finer
    // step lets a typed width survive the way to a scale and back.
    ScaleX = first.ScaleX * 1000;
    ScaleY = first.ScaleY * 1000;
    Lock = first.LockAspectRatio != 0;
    Fit = first.Fitted ? 1 : 0;
    // A value that differs from the first record's turns into NotSet and then shows as an empty
    // edit or a grayed box. Lock has no such mixed state and follows the first record.
    for (const TObjectFormat& f : formats) {
        if (f.ScaleX != first.ScaleX) ScaleX = NotSet;
        if (f.ScaleY != first.ScaleY) ScaleY = NotSet;
        if ((f.Fitted != 0) != (first.Fitted != 0)) Fit = NotSet;
        if (f.Width != first.Width || f.Height != first.Height) SameSize = false;
    }

    Place<Label>(this, this, 12, 10, 150, 16)->SetText("Size");
    Place<Label>(this, this, 20, 34, 80, 16)->SetText("&Width:");
    WidthEdt = PlaceEdit(this, this, 100, 31);
    Place<Label>(this, this, 20, 62, 80, 16)->SetText("&Height:");
    HeightEdt = PlaceEdit(this, this, 100, 59);
    Place<Label>(this, this, 220, 10, 150, 16)->SetText("Scale");
    Place<Label>(this, this, 228, 34, 70, 16)->SetText("W&idth:");
    ZoomWidthEdt = PlaceEdit(this, this, 300, 31);
    Place<Label>(this, this, 228, 62, 70, 16)->SetText("H&eight:");
    ZoomHeightEdt = PlaceEdit(this, this, 300, 59);
    LockAspectChkBx = Place<CheckBox>(this, this, 20, 96, 200, 20);
    LockAspectChkBx->SetText("&Lock aspect ratio");
    FitPageChkBx = Place<CheckBox>(this, this, 228, 96, 200, 20);
    FitPageChkBx->SetText("&Zoom to fit page");
    FitPageChkBx->SetAllowGrayed(Fit == NotSet);

    const std::pair<TUpDownEdit*, int32_t> sizes[] = {{WidthEdt, NaturalWidth}, {HeightEdt, NaturalHeight}};
    for (auto [e, natural] : sizes) {
        e->SetTailString(MeasureUnitSuffix());
        e->NrOfDigitsAfterSeparator = 2;
        // The range is 5 to 1000 percent of the natural size: 2880 twips allow 144 to 28800. The
        // product is taken in 64 bits because a natural size above about 2.1 million twips times
        // 1000 no longer fits 32.
        e->Min = TwipsToUnits(int32_t(int64_t(natural) * kMinScale / 100));
        e->Max = TwipsToUnits(int32_t(int64_t(natural) * kMaxScale / 100));
        e->Increment = 10;
    }
    for (TUpDownEdit* e : {ZoomWidthEdt, ZoomHeightEdt}) {
        e->SetTailString("%");
        e->NrOfDigitsAfterSeparator = 0;
        e->Min = kMinScale;
        e->Max = kMaxScale;
        e->Increment = 1;
    }

    // The first values go in unchecked: a damaged file may hold a scale
    // outside the range, which the user then sees and can mend.
    updating_ = true;
    for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt}) e->CheckRange = false;
    Refresh(nullptr);
    for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt}) e->CheckRange = true;
    updating_ = false;

    for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt})
        e->OnChange = [this](Component* s) { ControlChange(s); };
    LockAspectChkBx->OnClick = [this](Component* s) { ControlChange(s); };
    FitPageChkBx->OnClick = [this](Component* s) { ControlChange(s); };

    SetClientSize(420, 170);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

bool TObjectFormatForm::SizeUsable() const { return SameSize && NaturalWidth > 0 && NaturalHeight > 0; }

void TObjectFormatForm::ControlChange(Component* sender) {
    // Refresh sets the controls itself, and a change event from that must not be read back as a
    // new scale.
    if (updating_) return;
    int32_t v = 0;
    if (sender == LockAspectChkBx) {
        Lock = LockAspectChkBx->Checked();
    } else if (sender == FitPageChkBx) {
        Fit = FitPageChkBx->State() == cbGrayed ? NotSet : FitPageChkBx->Checked() ? 1 : 0;
    } else if (sender == WidthEdt || sender == HeightEdt) {
        // Text that can't be read yet, such as a half-typed number, leaves the scales at their
        // last good value and the other edits as they are.
        if (!SizeUsable() || !ReadEdit(*static_cast<TUpDownEdit*>(sender), v)) return;
        const int32_t natural = sender == WidthEdt ? NaturalWidth : NaturalHeight;
        // 100000 stands for 100 percent: 1440 twips typed for a natural width of 2880 give 1440 *
        // 100000 / 2880 = 50000, or 50 percent.
        const int32_t scale = MulDiv32(UnitsToTwips(v), 100000, natural);
        // With the lock on, both scales take the same value; an earlier difference between them is
        // not kept. From 50 and 80 percent, typing 60 for the width gives 60 and 60.
        if (sender == WidthEdt || Lock) ScaleX = scale;
        if (sender == HeightEdt || Lock) ScaleY = scale;
    } else if (sender == ZoomWidthEdt || sender == ZoomHeightEdt) {
        if (!ReadEdit(*static_cast<TUpDownEdit*>(sender), v)) return;
        if (sender == ZoomWidthEdt || Lock) ScaleX = v * 1000;
        if (sender == ZoomHeightEdt || Lock) ScaleY = v * 1000;
    } else {
        return;
    }
    // The sender is left out of the refresh, so the text under the user's cursor is not
    // reformatted while it is being typed.
    Refresh(sender);
}

void TObjectFormatForm::Refresh(Component* except) {
    // The old state is put back instead of false, since the constructor calls this with updating_
    // already set and still needs it afterwards.
    const bool saved = updating_;
    updating_ = true;
    auto show = [except](TUpDownEdit* e, bool known, int32_t value) {
        if (e == except) return;
        if (!known) {
            e->SetEmpty(true);
            return;
        }
        // A value the other edit led to is shown even outside the range;
        // OK then reports it.
        const bool check = e->CheckRange;
        e->CheckRange = false;
        e->SetValue(value);
        e->CheckRange = check;
    };
    const bool size = SizeUsable();
    show(WidthEdt, size && ScaleX != NotSet, TwipsToUnits(MulDiv32(NaturalWidth, ScaleX, 100000)));
    show(HeightEdt, size && ScaleY != NotSet, TwipsToUnits(MulDiv32(NaturalHeight, ScaleY, 100000)));
    // The division drops the fraction: a scale of 33333 shows as 33 percent, while the width edit
    // is worked out from the full value.
    show(ZoomWidthEdt, ScaleX != NotSet, ScaleX / 1000);
    show(ZoomHeightEdt, ScaleY != NotSet, ScaleY / 1000);
    // NotSet counts as not free as well, so with a mixed selection the scales stay locked until
    // the user settles the fit box.
    const bool free = Fit == 0;
    WidthEdt->SetEnabled(size && free);
    HeightEdt->SetEnabled(size && free);
    ZoomWidthEdt->SetEnabled(free);
    ZoomHeightEdt->SetEnabled(free);
    if (except != LockAspectChkBx) LockAspectChkBx->SetChecked(Lock);
    LockAspectChkBx->SetEnabled(free);
    if (except != FitPageChkBx) FitPageChkBx->SetState(Fit == NotSet ? cbGrayed : Fit ? cbChecked : cbUnchecked);
    updating_ = saved;
}

std::vector<TObjectFormat> TObjectFormatForm::Result(std::vector<TObjectFormat> formats) const {
    for (size_t i = formats.size(); i-- > 0;) {
        TObjectFormat& f = formats[i];
        // A scale still NotSet leaves each object its own value. Otherwise the record takes whole
        // percents, cut down: 33333 is stored as 33.
        if (ScaleX != NotSet) f.ScaleX = ScaleX / 1000;
        if (ScaleY != NotSet) f.ScaleY = ScaleY / 1000;
        f.LockAspectRatio = Lock ? 1 : 0;
        if (Fit != NotSet) f.Fitted = uint8_t(Fit);
    }
    return formats;
}

void TObjectFormatForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        for (TUpDownEdit* e : {WidthEdt, HeightEdt, ZoomWidthEdt, ZoomHeightEdt}) {
            // A blank edit passes, as it is the normal look of differing scales or an unusable
            // natural size. For an invalid one, kModalNone keeps the dialog open.
            if (Blank(*e) || e->IsValid()) continue;
            e->ReportInvalid();
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecutePictureFormatDialog(std::vector<TObjectFormat>& formats) {
    if (formats.empty()) return false;
    TObjectFormatForm form(nullptr, formats);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    formats = form.Result(std::move(formats));
    return true;
}

bool RunPictureFormatCommand(TDoc& doc) {
    std::vector<TSelectedObject> objects;
    SelectedObjects(doc, &objects);
    // The object at the caret leads: the dialog shows its sizes.
    if (TDocObject* atCaret = ObjectAt(doc, doc.Caret)) {
        // The rotate moves one element to the front and keeps the order of the rest: with C at the
        // caret, A B C becomes C A B. Index 0 needs no move.
        for (size_t i = 1; i < objects.size(); ++i)
            if (objects[i].Object == atCaret) std::rotate(objects.begin(), objects.begin() + i, objects.begin() + i + 1);
    }
    // Entries without an object must go before GetFormat is called on them, and before formats is
    // built, so that both vectors keep matching indexes.
    std::erase_if(objects, [](const TSelectedObject& o) { return o.Object == nullptr; });
    if (objects.empty()) return false;
    std::vector<TObjectFormat> formats;
    for (const TSelectedObject& o : objects) formats.push_back(o.Object->GetFormat());
    if (!ExecutePictureFormatDialog(formats)) return false;
    // Record i belongs to object i. The array holds addresses of locals, which live until
    // ExecuteOperation has returned.
    void* args[] = {&formats, &objects};
    ExecuteOperation(doc, okFormatPictures, args);
    return true;
}

TPictureFormatShownHook SetPictureFormatShownHook(TPictureFormatShownHook hook) {
    TPictureFormatShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
