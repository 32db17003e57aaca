#pragma once
// Number edits: an edit that reads and writes a fixed-point value (1250
// with 2 decimals is 12.5) with an optional unit after it (" pt"), or a
// number in Roman numerals, letters or note symbols, checked against a
// range; and the same with up/down arrows that step the value.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DlgFormManager.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

// Number styles.
enum : int32_t {
    nsvDecimal = 0, nsvUpperRoman = 1, nsvLowerRoman = 2, nsvUpperLetters = 3, nsvLowerLetters = 4,
    nsvNoteSymbols = 9, nsvLeadingZero = 22,
};

// The digits of a decimal text as a fixed-point number with `digits`
// decimals: "12,25" with 1 decimal gives "122" (extra decimals are cut off,
// not rounded), "12" gives "120", ".5" gives "05"; empty when the text has no
// digit. The separator is the locale's, else ",", else ".".
std::string DecimalTextToFixedPoint(const std::string& text, int32_t digits);

class TValidationEdit : public platform::ui::Edit, public TEditValidation {
public:
    explicit TValidationEdit(platform::ui::Component* owner);

    int32_t Min = 0;
    int32_t Max = 100;
    int32_t NrOfDigitsAfterSeparator = 2;
    bool CheckRange = true;
    int32_t NumberStyle = nsvDecimal;
    bool NotifyChanges = false;
    // A dialog's own reading of the text (a size list's "Auto", say); true
    // when it took the text.
    std::function<bool(const std::string& text, int32_t& value)> OnParseText;
    platform::ui::NotifyEvent OnValueChanged;

    const std::string& TailString() const { return tail_; }
    void SetTailString(const std::string& tail);
    int32_t Value() const { return value_; }
    // Ignored outside the range (with CheckRange); a text that already
    // reads as the value stays as the user wrote it.
    void SetValue(int32_t v);
    bool Empty() const { return empty_; }
    void SetEmpty(bool v);

    std::string FormatValue(int32_t value) const;
    // The text read as a number of the style; false when it is none.
    bool ParseText(const std::string& text, int32_t& value) const;
    bool IsValid() const override;
    void ReportInvalid() override;
    // A valid text sets the value; the text is no longer empty either way.
    void UpdateValueFromText();

    // TEditValidation
    platform::ui::Control& EditControl() override { return *this; }
    bool IsEmpty() const override { return empty_; }

protected:
    void Changed() override;
    void RewriteText();
    bool rewriting_ = false;
    int32_t value_ = 0;
    bool empty_ = false;

private:
    std::string tail_;
    std::string trimmedTail_;
};

class TUpDownEdit : public TValidationEdit {
public:
    explicit TUpDownEdit(platform::ui::Component* owner);
    int32_t Increment = 10;
    platform::ui::NotifyEvent OnStep;
    platform::ui::UpDown* Arrows() const { return upDown_; }
    // Puts the arrows right of the edit on its parent, as tall as the edit.
    void PlaceUpDown();
    // Steps to the next multiple of |delta| in the direction of delta,
    // clamped to the range, without a change notification.
    void Step(int32_t delta);
    void WndProc(platform::ui::Message& m) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool v) override;

private:
    platform::ui::UpDown* upDown_ = nullptr;
};
