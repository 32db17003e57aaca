#pragma once
// The date and time pictures offered when a date or time is inserted, per
// language: three built-in tables (French, US English, everyone else), the
// user's own replacement pictures, and the default and last choices.
//
// Pictures use the date/time tokens d dd ddd dddd M MM MMM MMMM yy yyyy
// h hh H HH m mm s ss tt and 'quoted text'; "ddddd" and "dddddd" stand for the
// system's short and long date formats, which exist only for the user's own
// locale (formats 0 and 1).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSettingsStorage;

// 0 most languages, 1 English (United States), 2 French.
int DateFormatVariant(uint32_t lang);
int DateFormatCount(uint32_t lang);       // pictures of the language's table
int DateFormatDateCount(uint32_t lang);   // of which dates (the first ones)
// The built-in picture of a format index; empty outside the table.
std::string BuiltInDateTimePicture(uint32_t lang, int index);

// The user's default language; tests replace it.
uint32_t DateFormatsUserLang();
void SetDateFormatsUserLang(uint32_t lang);  // 0 restores the system's

class TLangDateTimeFormatInfo {
public:
    // The construction rules: the override list padded or cut to the table,
    // indexes outside their ranges replaced by the defaults, and the system
    // formats 0 and 1 kept out of languages other than the user's own.
    TLangDateTimeFormatInfo(uint32_t lang, const std::string& overrideText, int32_t last,
                            int32_t defTime, int32_t defDate);

    // The picture of a format: the user's override or the built-in one.
    std::string Picture(int index) const;

    uint32_t Lang;
    int32_t DefDateFmt;
    int32_t DefTimeFmt;
    int32_t LastDateFmt;
    std::vector<std::string> Overrides;  // one per format; empty: built-in
    bool Stored = false;                 // from the settings; only such are written
};

class TDateTimeFormatInfo {
public:
    TDateTimeFormatInfo() = default;
    TDateTimeFormatInfo(const TDateTimeFormatInfo& other) { Assign(other); }
    TDateTimeFormatInfo& operator=(const TDateTimeFormatInfo& other) { Assign(other); return *this; }

    // The language's entry (latest first), or a new one with the defaults.
    TLangDateTimeFormatInfo& LangInfo(uint32_t lang);
    void Assign(const TDateTimeFormatInfo& other);

    // The `DateTime` section and its numbered keys.
    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;

    std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> Items;
    uint8_t LastUsedDateTimeCaseFormat = 0;  // 0..4
    bool UpdDtTm = false;
};

// Formats a moment with a picture in a language; replaceable so the
// platform's locale names can stand in for the built-in English ones.
struct TDateTimeParts {
    int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    int DayOfWeek = 6;  // 0 Sunday
};
using TDateTimeFormatter = std::function<std::string(const std::string& picture, uint32_t lang,
                                                     const TDateTimeParts& when)>;
std::string FormatDateTimePicture(const std::string& picture, uint32_t lang, const TDateTimeParts& when);
void SetDateTimeFormatter(TDateTimeFormatter formatter);  // empty restores the built-in one
TDateTimeParts CurrentDateTimeParts();

enum : uint8_t { dtkDates = 1, dtkTimes = 2 };
// (picture, format index) pairs of the wanted kinds in index order, formats 0
// and 1 only for the user's own locale; with `unique`, of two pictures that
// give the same text for `when`, the later is dropped.
std::vector<std::pair<std::string, int>> GetDateTimePictureList(const TLangDateTimeFormatInfo& info,
                                                                uint8_t kinds, bool unique,
                                                                const TDateTimeParts& when);
std::vector<std::pair<std::string, int>> GetDateTimePictureList(const TLangDateTimeFormatInfo& info,
                                                                uint8_t kinds, bool unique);
