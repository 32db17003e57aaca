#include "foundation/ui/ValidationEdit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/text/ListNumberText.h"
#include "foundation/text/Numbering.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"

using namespace platform::ui;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole text as a signed 32-bit integer.
bool ReadInt32(const std::string& s, int32_t& out) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    if (i >= s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (neg) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Note symbols as the user sees them: "*", dagger, double dagger, section sign.
constexpr char16_t kNoteSymbols[4] = {u'*', u'\u2020', u'\u2021', u'\u00A7'};

} // namespace

std::string DecimalTextToFixedPoint(const std::string& text, int32_t digits) {
    if (std::none_of(text.begin(), text.end(), IsDigit)) return {};
    if (digits <= 0) return text;
    digits = std::min(digits, 9);
    std::string sep = platform::LocaleDecimalSeparator();
    size_t at = sep.empty() ? std::string::npos : text.find(sep);
    if (at == std::string::npos) {
        sep = ",";
        at = text.find(sep);
    }
    if (at == std::string::npos) {
        sep = ".";
        at = text.find(sep);
    }
    if (at == std::string::npos) return text + std::string(static_cast<size_t>(digits), '0');
    std::string whole = text.substr(0, at);
    std::string decimals = text.substr(at + sep.size());
    if (whole.empty() || whole == "-") whole += "0";
    if (decimals.size() > static_cast<size_t>(digits)) decimals.resize(static_cast<size_t>(digits));
    decimals.append(static_cast<size_t>(digits) - decimals.size(), '0');
    return whole + decimals;
}

// ---- TValidationEdit ------------------------------------------------------------------

TValidationEdit::TValidationEdit(Component* owner) : Edit(owner) {
    SetBounds(Left(), Top(), 70, Height());
    RewriteText();
}

void TValidationEdit::SetTailString(const std::string& tail) {
    tail_ = tail;
    trimmedTail_ = TrimLeft(tail);
    if (!empty_) RewriteText();
}

void TValidationEdit::RewriteText() {
    rewriting_ = true;
    SetText(empty_ ? std::string() : FormatValue(value_));
    rewriting_ = false;
}

std::string TValidationEdit::FormatValue(int32_t value) const {
    if (NumberStyle == nsvNoteSymbols) {
        return platform::Utf16ToUtf8(platform::BytesToUtf16(NumberFormatText(value, 9), 1252)) + tail_;
    }
    if ((NumberStyle >= nsvUpperRoman && NumberStyle <= nsvLowerLetters) || NumberStyle == nsvLeadingZero)
        return ListNumberText(value, NumberStyle, 9) + tail_;
    if (NumberStyle != nsvDecimal) return ListNumberText(value, 0, 9) + tail_;
    const int digits = std::clamp(NrOfDigitsAfterSeparator, 0, 9);
    const int64_t v = value;
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < static_cast<size_t>(digits) + 1) s.insert(0, static_cast<size_t>(digits) + 1 - s.size(), '0');
    if (digits > 0) {
        const std::string sep = platform::LocaleDecimalSeparator();
        std::string whole = s.substr(0, s.size() - static_cast<size_t>(digits));
        std::string frac = s.substr(s.size() - static_cast<size_t>(digits));
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        s = frac.empty() ? whole : whole + (sep.empty() ? "." : sep) + frac;
    }
    if (v < 0) s.insert(0, "-");
    return s + tail_;
}

bool TValidationEdit::ParseText(const std::string& text, int32_t& value) const {
    switch (NumberStyle) {
    case nsvNoteSymbols: {
        const std::u16string u = platform::Utf8ToUtf16(text);
        if (u.empty() || u.size() > 1000) return false;
        const auto* sym = std::find(std::begin(kNoteSymbols), std::end(kNoteSymbols), u[0]);
        if (sym == std::end(kNoteSymbols) || std::any_of(u.begin(), u.end(), [&](char16_t c) { return c != u[0]; }))
            return false;
        value = static_cast<int32_t>(sym - std::begin(kNoteSymbols)) + 1 + static_cast<int32_t>(u.size() - 1) * 4;
        return true;
    }
    case nsvUpperRoman:
    case nsvLowerRoman: {
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        const int32_t v = RomanToNumber(upper, -1);
        if (upper.empty() || v <= 0) return false;
        value = v;
        return true;
    }
    case nsvUpperLetters:
    case nsvLowerLetters: {
        if (text.empty() || text.size() > 1000) return false;
        const char c = text[0];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter || std::any_of(text.begin(), text.end(), [c](char k) { return k != c; })) return false;
        const int place = (c >= 'a') ? c - 'a' + 1 : c - 'A' + 1;
        value = place + static_cast<int32_t>(text.size() - 1) * 26;
        return true;
    }
    default: break;
    }
    std::string t = text;
    if (!trimmedTail_.empty()) {
        const size_t at = t.find(trimmedTail_);
        if (at != std::string::npos) t.erase(at);
    }
    t = TrimRight(t);
    if (OnParseText) {
        int32_t v = 0;
        if (OnParseText(t, v)) {
            value = v;
            return true;
        }
    }
    return ReadInt32(DecimalTextToFixedPoint(t, NrOfDigitsAfterSeparator), value);
}

bool TValidationEdit::IsValid() const {
    int32_t v = 0;
    if (!ParseText(GetText(), v)) return false;
    return !CheckRange || (v >= Min && v <= Max);
}

void TValidationEdit::SetValue(int32_t v) {
    if (CheckRange && (v < Min || v > Max)) return;
    int32_t current = 0;
    if (!empty_ && IsValid() && ParseText(GetText(), current) && current == v) {
        // The text stays as the user wrote it, but the value is taken: it may
        // be stale when changes are not followed as they are typed.
        value_ = v;
        return;
    }
    value_ = v;
    empty_ = false;
    RewriteText();
    if (OnValueChanged) OnValueChanged(this);
}

void TValidationEdit::SetEmpty(bool v) {
    empty_ = v;
    RewriteText();
}

void TValidationEdit::UpdateValueFromText() {
    int32_t v = 0;
    if (IsValid() && ParseText(GetText(), v) && v != value_) value_ = v;
    empty_ = false;
}

void TValidationEdit::Changed() {
    Edit::Changed();
    if (rewriting_ || !NotifyChanges) return;
    UpdateValueFromText();
    if (OnValueChanged) OnValueChanged(this);
}

void TValidationEdit::ReportInvalid() {
    // Show the page the edit is on.
    for (Control* c = Parent(); c; c = c->Parent()) {
        if (auto* sheet = dynamic_cast<TabSheet*>(c))
            if (PageControl* pc = sheet->GetPageControl()) pc->SetActivePage(sheet);
    }
    SetFocus();
    int32_t v = 0;
    if (!ParseText(GetText(), v)) {
        ShowWarning("The specified number is invalid.");
    } else if (CheckRange && (v < Min || v > Max)) {
        ShowWarning("The number must be between " + FormatValue(Min) + " and " + FormatValue(Max) + ".");
    }
}

// ---- TUpDownEdit ----------------------------------------------------------------------

TUpDownEdit::TUpDownEdit(Component* owner) : TValidationEdit(owner) {
    upDown_ = new UpDown(this);
    upDown_->OnClickButton = [this](Component*, UpDownButton b) { Step(b == btNext ? Increment : -Increment); };
}

void TUpDownEdit::PlaceUpDown() {
    if (!upDown_) return;
    upDown_->SetParent(Parent());
    upDown_->SetBounds(Left() + Width() + 1, Top(), upDown_->Width() > 0 ? upDown_->Width() : 16, Height());
    upDown_->SetVisible(Visible());
    upDown_->SetEnabled(Enabled());
}

void TUpDownEdit::SetBounds(int left, int top, int width, int height) {
    TValidationEdit::SetBounds(left, top, width, height);
    if (upDown_ && upDown_->Parent()) PlaceUpDown();
}

void TUpDownEdit::SetVisible(bool v) {
    TValidationEdit::SetVisible(v);
    if (upDown_ && upDown_->Parent()) upDown_->SetVisible(v);
}

void TUpDownEdit::Step(int32_t delta) {
    if (delta == 0) return;
    const int64_t d = delta, mag = d < 0 ? -d : d;
    int64_t next = d + (int64_t(value_) - int64_t(value_) % mag);
    if (delta > 0 && next > Max) next = Max;
    if (delta < 0 && next < Min) next = Min;
    next = std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    const bool plus = !GetText().empty() && GetText()[0] == '+';
    value_ = static_cast<int32_t>(next);
    empty_ = false;
    rewriting_ = true;
    const std::string text = FormatValue(value_);
    SetText(plus && value_ >= 0 ? "+" + text : text);
    rewriting_ = false;
    if (OnStep) OnStep(this);
}

void TUpDownEdit::WndProc(Message& m) {
    if (m.Msg == WM_KEYDOWN) {
        int32_t page = 1;
        for (int i = 0; i < std::clamp(NrOfDigitsAfterSeparator, 0, 9); ++i) page *= 10;
        switch (m.WParam) {
        case VK_PRIOR: Step(page); return;
        case VK_NEXT: Step(-page); return;
        case VK_UP: Step(Increment); return;
        case VK_DOWN: Step(-Increment); return;
        default: break;
        }
    }
    TValidationEdit::WndProc(m);
}
