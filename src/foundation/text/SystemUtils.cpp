#include "foundation/text/SystemUtils.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/system/Desktop.h"
#include "platform/system/Registry.h"

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days(year{1899} / December / 30);

bool SoundSet(const char* name) {
    auto value = platform::RegistryStore::User().GetValue(
        platform::RegistryRoot::CurrentUser,
        std::string("AppEvents\\Schemes\\Apps\\.Default\\System") + name + "\\.Current", "");
    return value && value->Type == platform::RegistryType::String && !value->Data.empty();
}

struct TDateParts {
    int year, month, day, hour, minute, second;
};

TDateParts Decode(double date) {
    double whole = std::floor(date);
    year_month_day ymd{kEpoch + days{static_cast<int64_t>(whole)}};
    int64_t ms = std::llround((date - whole) * 86400000.0);
    if (ms >= 86400000) ms = 86399999;
    int64_t secs = ms / 1000;
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

void GetWorkArea(platform::Rect& rect) { rect = platform::DesktopWorkArea(); }

void LeaveRoomForAutoHideTaskbar(int32_t&, int32_t&, int32_t&, int32_t&) {}

int32_t GetThemedPaddedBorder() { return 0; }

void BeepIfSystemSoundSet(uint32_t type) {
    bool set = false;
    switch (type) {
    case 0x10: set = SoundSet("Hand"); break;
    case 0x20: set = SoundSet("Question") || SoundSet("Exclamation"); break;
    case 0x30: set = SoundSet("Exclamation"); break;
    case 0x40: set = SoundSet("Asterisk"); break;
    default: return;
    }
    if (set) platform::SystemBeep();
}

bool IsKeyDown(uint32_t virtualKey) {
    uint32_t held = platform::HeldKeysAndButtons();
    switch (virtualKey) {
    case 0x01: return held & platform::kButtonLeft;
    case 0x02: return held & platform::kButtonRight;
    case 0x04: return held & platform::kButtonMiddle;
    case 0x10: case 0xA0: case 0xA1: return held & platform::kKeyShift;
    case 0x11: case 0xA2: case 0xA3: return held & platform::kKeyControl;
    case 0x12: case 0xA4: case 0xA5: return held & platform::kKeyAlt;
    default: return false;
    }
}

uint32_t GetAsyncShiftState() {
    uint32_t held = platform::HeldKeysAndButtons();
    uint32_t state = 0;
    if (held & platform::kKeyShift) state |= 1;
    if (held & platform::kKeyControl) state |= 4;
    if (held & platform::kButtonLeft) state |= 8;
    if (held & platform::kButtonRight) state |= 16;
    return state;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t absC = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t absP = product < 0 ? -product : product;
    int64_t q = (absP + absC / 2) / absC;
    if ((product < 0) != (c < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int32_t>(q);
}

int32_t ScaleToDpi(int32_t n) { return MulDiv(n, platform::ScreenPixelsPerInch(), 96); }
int32_t PercentOf(int32_t n, int32_t p) { return MulDiv(n, p, 100); }

void FillDWords(uint32_t* p, std::size_t count, uint32_t value) {
    for (std::size_t i = 0; i < count; ++i) p[i] = value;
}

void FillNotSet(uint32_t* p, std::size_t count) { FillDWords(p, count, 0x80000000u); }

void CopyDWords(const uint32_t* src, uint32_t* dst, std::size_t count) {
    if (count) std::memmove(dst, src, count * sizeof(uint32_t));
}

int32_t DateToDayNumber(double date) {
    TDateParts d = Decode(date);
    return d.year * 365 + d.month * 31 + d.day;
}

std::string TwoDigitText(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string FormatIsoDateTime(double date) {
    TDateParts d = Decode(date);
    return std::to_string(d.year) + "-" + TwoDigitText(d.month) + "-" + TwoDigitText(d.day) + "T" +
           TwoDigitText(d.hour) + ":" + TwoDigitText(d.minute) + ":" + TwoDigitText(d.second) + "Z";
}

bool ParseIsoDateTime(const std::string& input, double& date) {
    std::string text;
    for (char c : input)
        if (c != ':' && c != '-') text += c;
    if (!text.empty() && text.back() == 'Z') text.pop_back();
    size_t t = text.find('T');
    if (t == std::string::npos) return false;
    std::string datePart = text.substr(0, t);
    std::string timePart = text.substr(t + 1);
    timePart = timePart.substr(0, timePart.find('.'));
    if (datePart.size() != 8 || timePart.size() != 6 || !AllDigits(datePart) || !AllDigits(timePart)) return false;
    int y = std::stoi(datePart.substr(0, 4)), mo = std::stoi(datePart.substr(4, 2)), d = std::stoi(datePart.substr(6, 2));
    int h = std::stoi(timePart.substr(0, 2)), mi = std::stoi(timePart.substr(2, 2)), s = std::stoi(timePart.substr(4, 2));
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return false;
    double days = static_cast<double>((sys_days(ymd) - kEpoch).count());
    date = days + (h * 3600 + mi * 60 + s) / 86400.0;
    return true;
}
