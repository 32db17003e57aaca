#include "foundation/text/DateFormats.h"

#include <array>
#include <ctime>

#include "foundation/storage/SettingsStorage.h"
#include "platform/text/Locale.h"

namespace {

const std::vector<std::string> kVariant0 = {
    "ddddd", "dddddd", "dd MMMM yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MMM-yy", "dd.MM.yyyy",
    "dd MMM. yy", "MMMM yy", "MMM-yy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss",
    "dd/MM/yyyy HH:mm tt", "dd/MM/yyyy HH:mm:ss tt", "dddd, dd MMMM yyyy, HH:mm",
    "dddd, dd MMMM yyyy, hh:mm tt", "dddd, dd MMMM yyyy, HH:mm:ss", "dddd, dd MMMM yyyy, hh:mm:ss tt",
    "HH:mm", "HH:mm:ss", "h:mm tt", "h:mm:ss tt",
};
const std::vector<std::string> kVariant1 = {
    "ddddd", "dddddd", "MMMM dd, yyyy", "dd MMMM yyyy", "M/dd/yy", "yyyy-MM-dd", "dd-MMM-yy",
    "M.dd.yyyy", "MMM. dd, yy", "MMMM yy", "M/dd/yyyy HH:mm", "M/dd/yyyy HH:mm:ss",
    "M/dd/yyyy HH:mm tt", "M/dd/yyyy HH:mm:ss tt", "dddd, MMMM dd, yyyy, HH:mm",
    "dddd, MMMM dd, yyyy, hh:mm tt", "dddd, MMMM dd, yyyy, HH:mm:ss", "dddd, MMMM dd, yyyy, hh:mm:ss tt",
    "HH:mm", "HH:mm:ss", "h:mm tt", "h:mm:ss tt",
};
const std::vector<std::string> kVariant2 = {
    "ddddd", "dddddd", "dd/MM/yy", "'le' dd/MM/yy", "dd/MM/yyyy", "'le' dd/MM/yyyy", "dd.MM.yyyy",
    "dd.MM.yy", "yy-MM-dd", "dddd d MMMM yyyy", "'le' d MMMM yyyy", "dddd, 'le' d MMMM yyyy",
    "'le' dddd d MMMM yyyy", "d MMMM, yyyy", "dd-MMM-yyyy", "dd-MMM-yy", "MMMM yyyy",
    "dd/MM/yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm", "dddd, hh:mm",
    "d MMMM yyyy, hh:mm", "dd-MMM-yy, hh:mm", "dddd, dd-MMM-yy hh:mm", "dd-MMM-yy, HH:mm",
    "dd-MMM-yy, HH:mm:ss", "dddd d MMMM yyyy, hh:mm", "dddd d MMMM yyyy, hh:mm:ss",
    "HH:mm", "HH:mm:ss", "hh 'h' mm",
};
constexpr int kDateCounts[3] = {18, 18, 28};

const std::vector<std::string>& Table(uint32_t lang) {
    switch (DateFormatVariant(lang)) {
    case 1: return kVariant1;
    case 2: return kVariant2;
    default: return kVariant0;
    }
}

uint32_t gUserLangOverride = 0;

TDateTimeFormatter& Formatter() {
    static TDateTimeFormatter f;
    return f;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

int DateFormatVariant(uint32_t lang) {
    if ((lang & 0x3FF) == 12) return 2;
    if (lang == 1033) return 1;
    return 0;
}

int DateFormatCount(uint32_t lang) { return int(Table(lang).size()); }
int DateFormatDateCount(uint32_t lang) { return kDateCounts[DateFormatVariant(lang)]; }

std::string BuiltInDateTimePicture(uint32_t lang, int index) {
    const auto& t = Table(lang);
    return index >= 0 && index < int(t.size()) ? t[index] : std::string();
}

uint32_t DateFormatsUserLang() {
    return gUserLangOverride ? gUserLangOverride : platform::UserDefaultLangId();
}

void SetDateFormatsUserLang(uint32_t lang) { gUserLangOverride = lang; }

TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(uint32_t lang, const std::string& overrideText,
                                                 int32_t last, int32_t defTime, int32_t defDate)
    : Lang(lang) {
    const int total = DateFormatCount(lang);
    const int dates = DateFormatDateCount(lang);
    Overrides = SplitLines(overrideText);
    Overrides.resize(size_t(total));
    DefDateFmt = (defDate >= 0 && defDate < dates) ? defDate : 0;
    DefTimeFmt = (defTime >= dates && defTime < total) ? defTime : dates;
    LastDateFmt = (last >= 0 && last < total) ? last : DefDateFmt;
    if (lang != DateFormatsUserLang()) {
        if (DefDateFmt < 2) DefDateFmt = 2;
        if (LastDateFmt < 2) LastDateFmt = 2;
    }
}

std::string TLangDateTimeFormatInfo::Picture(int index) const {
    if (index >= 0 && size_t(index) < Overrides.size() && !Overrides[size_t(index)].empty())
        return Overrides[size_t(index)];
    return BuiltInDateTimePicture(Lang, index);
}

TLangDateTimeFormatInfo& TDateTimeFormatInfo::LangInfo(uint32_t lang) {
    for (size_t i = Items.size(); i-- > 0;)
        if (Items[i]->Lang == lang) return *Items[i];
    Items.push_back(std::make_unique<TLangDateTimeFormatInfo>(lang, std::string(), -1, -1, -1));
    return *Items.back();
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& other) {
    if (&other == this) return;
    Items.clear();
    for (const auto& item : other.Items) Items.push_back(std::make_unique<TLangDateTimeFormatInfo>(*item));
    LastUsedDateTimeCaseFormat = other.LastUsedDateTimeCaseFormat;
    UpdDtTm = other.UpdDtTm;
}

void TDateTimeFormatInfo::Load(TSettingsStorage& store) {
    Items.clear();
    store.OpenKey("DateTime");
    LastUsedDateTimeCaseFormat = uint8_t(store.ReadInteger("LastUsedDateTimeCaseFormat", 0, 4, 0));
    UpdDtTm = store.ReadBool("UpdDtTm", false);
    const int32_t count = store.ReadInteger("Count", 0, 65535, 0);
    // The keys are visited from the last down; each entry goes in front so
    // that the list keeps the order it was saved in.
    for (int32_t n = count - 1; n >= 0; --n) {
        store.OpenKey("DateTime\\" + std::to_string(n));
        int32_t defDate = store.ReadInteger("DefDateFmt", 0, 2147483647, -1);
        int32_t defTime = store.ReadInteger("DefTimeFmt", 0, 2147483647, -1);
        int32_t last = store.ReadInteger("LastDateFmt", 0, 2147483647, -1);
        std::string overrides = ReplaceAll(store.ReadString("Overrides", ""), "||", "\r\n");
        uint32_t lang = uint32_t(store.ReadInteger("Lang", 0, 2147483647, 0));
        auto item = std::make_unique<TLangDateTimeFormatInfo>(lang, overrides, last, defTime, defDate);
        item->Stored = true;
        Items.insert(Items.begin(), std::move(item));
    }
}

void TDateTimeFormatInfo::Save(TSettingsStorage& store) const {
    store.OpenKey("DateTime");
    store.WriteInteger("LastUsedDateTimeCaseFormat", LastUsedDateTimeCaseFormat);
    store.WriteBool("UpdDtTm", UpdDtTm);
    int32_t count = 0;
    for (const auto& item : Items) count += item->Stored ? 1 : 0;
    store.WriteInteger("Count", count);
    int32_t n = 0;
    for (const auto& item : Items) {
        if (!item->Stored) continue;
        store.OpenKey("DateTime\\" + std::to_string(n++));
        store.WriteInteger("Lang", int32_t(item->Lang));
        store.WriteInteger("DefDateFmt", item->DefDateFmt);
        store.WriteInteger("DefTimeFmt", item->DefTimeFmt);
        store.WriteInteger("LastDateFmt", item->LastDateFmt);
        std::string joined;
        for (size_t i = 0; i < item->Overrides.size(); ++i) {
            if (i) joined += "||";
            joined += item->Overrides[i];
        }
        // Trailing empty entries carry nothing; the reader pads them back.
        while (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, "||") == 0) joined.resize(joined.size() - 2);
        store.WriteString("Overrides", joined);
    }
}

namespace {

// Five d stand for the locale's short date, six for its long date and five
// t for its time, wherever they stand in a picture (a date and time reads
// "ddddd ttttt"); shorter runs are the single fields.
std::string FormatPicture(const std::string& p, uint32_t lang, const TDateTimeParts& when, int depth) {
    std::string out;
    size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '\'') {
            size_t end = p.find('\'', i + 1);
            if (end == std::string::npos) end = p.size();
            out.append(p, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < p.size() && p[i + run] == c) ++run;
        switch (c) {
        case 'd':
            if (run >= 5 && depth == 0)
                out += FormatPicture(run == 5 ? platform::LocaleShortDateFormat(uint16_t(lang))
                                              : platform::LocaleLongDateFormat(uint16_t(lang)),
                                     lang, when, depth + 1);
            else if (run == 1) out += std::to_string(when.Day);
            else if (run == 2) out += Two(when.Day);
            else if (run == 3) out += std::string(kDays[when.DayOfWeek % 7]).substr(0, 3);
            else out += kDays[when.DayOfWeek % 7];
            break;
        case 'M':
            if (run == 1) out += std::to_string(when.Month);
            else if (run == 2) out += Two(when.Month);
            else if (run == 3) out += std::string(kMonths[(when.Month + 11) % 12]).substr(0, 3);
            else out += kMonths[(when.Month + 11) % 12];
            break;
        case 'y':
            out += run <= 2 ? Two(when.Year % 100) : std::to_string(when.Year);
            break;
        case 'h': {
            int h = when.Hour % 12 == 0 ? 12 : when.Hour % 12;
            out += run == 1 ? std::to_string(h) : Two(h);
            break;
        }
        case 'H': out += run == 1 ? std::to_string(when.Hour) : Two(when.Hour); break;
        case 'm': out += run == 1 ? std::to_string(when.Minute) : Two(when.Minute); break;
        case 's': out += run == 1 ? std::to_string(when.Second) : Two(when.Second); break;
        case 't':
            if (run == 5 && depth == 0) out += FormatPicture(platform::LocaleTimeFormat(uint16_t(lang)), lang, when, depth + 1);
            else out += when.Hour < 12 ? (run == 1 ? "A" : "AM") : (run == 1 ? "P" : "PM");
            break;
        default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

}  // namespace

std::string FormatDateTimePicture(const std::string& picture, uint32_t lang, const TDateTimeParts& when) {
    if (Formatter()) return Formatter()(picture, lang, when);
    return FormatPicture(picture, lang, when, 0);
}

void SetDateTimeFormatter(TDateTimeFormatter formatter) { Formatter() = std::move(formatter); }

TDateTimeParts CurrentDateTimeParts() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    TDateTimeParts p;
    p.Year = tm.tm_year + 1900;
    p.Month = tm.tm_mon + 1;
    p.Day = tm.tm_mday;
    p.Hour = tm.tm_hour;
    p.Minute = tm.tm_min;
    p.Second = tm.tm_sec;
    p.DayOfWeek = tm.tm_wday;
    return p;
}

std::vector<std::pair<std::string, int>> GetDateTimePictureList(const TLangDateTimeFormatInfo& info,
                                                                uint8_t kinds, bool unique,
                                                                const TDateTimeParts& when) {
    std::vector<std::pair<std::string, int>> list;
    const int total = DateFormatCount(info.Lang);
    const int dates = DateFormatDateCount(info.Lang);
    const bool ownLocale = info.Lang == DateFormatsUserLang();
    std::vector<std::string> texts;
    for (int i = 0; i < total; ++i) {
        bool isDate = i < dates;
        if (isDate && !(kinds & dtkDates)) continue;
        if (!isDate && !(kinds & dtkTimes)) continue;
        if (i < 2 && !ownLocale) continue;
        std::string picture = info.Picture(i);
        if (unique) {
            std::string text = FormatDateTimePicture(picture, info.Lang, when);
            bool seen = false;
            for (const auto& t : texts) seen = seen || t == text;
            if (seen) continue;
            texts.push_back(text);
        }
        list.emplace_back(picture, i);
    }
    return list;
}

std::vector<std::pair<std::string, int>> GetDateTimePictureList(const TLangDateTimeFormatInfo& info,
                                                                uint8_t kinds, bool unique) {
    return GetDateTimePictureList(info, kinds, unique, CurrentDateTimeParts());
}
