#pragma once
// The settings vocabulary of the options: one row per stored option, with
// its section, key, type, default and range, in reading order. The options
// holder reads and writes the plain rows straight from this table; rows
// marked `okfCustom` are read and written by the holder's own code (they
// need folders, lists or conversions) but keep their default and range here
// so that everything about a key stays in one place.
//
// Key paths are relative to the root "\Software\Velmoria Word Processor\".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "foundation/storage/Options.h"

enum TOptionKeyType : uint8_t {
    oktBool,        // DWORD 0/1; ini "0"/"1"
    oktInteger,     // signed 32-bit, read with its range
    oktString,      // one line
    oktLongString,  // a key of its own with "Count" and chunks
};

enum : uint8_t {
    okfNone = 0,
    okfCustom = 1 << 0,       // the holder's own code reads and writes it
    okfStoredPath = 1 << 1,   // kept in the stored path form
    okfWriteOnly = 1 << 2,    // written, never read
};

// What defaults depend on: the screen and the user's account and locale.
struct TOptionsEnvironment {
    int32_t ScreenWidth = 1024;
    int32_t ScreenHeight = 768;
    bool MetricLocale = true;
    std::string UserName;
    int32_t TodayDayNumber = 0;  // year*365 + month*31 + day
    int32_t RtfClipboardFormat = 0xC0A0;
    int32_t PictureSaveFormatCount = 8;

    // The running desktop's and account's answers (OptionsHolder.cpp).
    static TOptionsEnvironment FromProcess();
};

// Every place the holder keeps a stored setting.
struct TOptionsHolderSettings {
    std::string BackupFolder;  // empty: the default folder
    TPreviewZoom PreviewZoom;
    TViewFlags EditViewFlags;
    TViewFlags PreviewViewFlags{true, true, 2, true, 3};
    TMainWndPlacement MainWnd;
    TFindWndState FindWnd;
    int32_t FloatTlbrPos1 = kOptionNotSet;
};

// The target of a row: a field of the record or of the holder's settings.
using TOptionFieldRef = std::variant<bool*, uint8_t*, int8_t*, uint16_t*, int32_t*, std::string*>;
using TOptionFieldAccess = TOptionFieldRef (*)(TOptions&, TOptionsHolderSettings&);
using TOptionEnvValue = int32_t (*)(const TOptionsEnvironment&);
using TOptionEnvText = std::string (*)(const TOptionsEnvironment&);

struct TOptionKey {
    const char* Section;
    const char* Name;
    TOptionKeyType Type;
    int32_t Default;           // Booleans 0/1, integers
    int32_t Min;
    int32_t Max;
    const char* DefaultText;   // strings
    TOptionFieldAccess Field;
    uint8_t Flags = okfNone;
    TOptionEnvValue DefaultFromEnv = nullptr;  // replaces Default when set
    TOptionEnvValue MaxFromEnv = nullptr;      // replaces Max when set
    TOptionEnvValue MinFromEnv = nullptr;      // replaces Min when set
    TOptionEnvText DefaultTextFromEnv = nullptr; // replaces DefaultText when set
};

std::span<const TOptionKey> OptionKeyTable();
// The row of a section and key (case-insensitive); nullptr when none.
const TOptionKey* FindOptionKey(const std::string& section, const std::string& name);

int32_t OptionDefault(const TOptionKey& key, const TOptionsEnvironment& env);
int32_t OptionMin(const TOptionKey& key, const TOptionsEnvironment& env);
int32_t OptionMax(const TOptionKey& key, const TOptionsEnvironment& env);
std::string OptionDefaultText(const TOptionKey& key, const TOptionsEnvironment& env);

// Reads and writes a field as a 32-bit number; narrow fields take the value
// clamped to their width rather than cut, so a stray large number cannot
// wrap into a different setting.
int32_t GetOptionField(const TOptionFieldRef& ref);
void SetOptionField(const TOptionFieldRef& ref, int32_t value);

// The 62 file extensions AutoCorrect knows by default, sorted.
std::span<const char* const> DefaultFileExtensions();
// The font sizes offered by default, in half-points.
std::span<const int32_t> DefaultFontSizes();
// The built-in top-level domains recognised in URLs.
std::span<const char* const> DefaultTopLevelDomains();
