#pragma once
// The options holder: chooses the settings store, fills the options record
// (Options.h) and the holder's own settings from it at start-up, writes them
// back at exit, and owns the lists and tables that belong to the options.
//
// Which store: the command-line switches first (DontLoadSettings,
// LoadSettingsFromIni with SettingsFileName, LoadSettingsFromReg), then a
// portable copy's own "Velmoria.ini", else the registry. Saving chooses the
// same way with the save-side switches and always writes through a fresh
// store, so a failed write never touches the store that was read.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/storage/FileList.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/text/DateFormats.h"

class TSettingsStorage;
struct TOptionKey;
class TOverusedWords_LangData;

// The root of every key path.
extern const char* const kSettingsRootPath;  // "\Software\Velmoria Word Processor\"
extern const char* const kDefaultSettingsFileName;  // "Velmoria.ini"
constexpr int32_t kProgramVersionNumber = 10606001;

// What the store choice and the defaults depend on, worked out once at
// start-up (FromProcess) or given by a test.
struct TOptionsStartup {
    bool DontLoadSettings = false;
    bool LoadSettingsFromIni = false;
    bool LoadSettingsFromReg = false;
    bool DontSaveSettings = false;
    bool SaveSettingsToIni = false;
    bool SaveSettingsToReg = false;
    bool Restored = false;
    bool Maximized = false;
    bool PrintMode = false;
    std::string SettingsFileName;      // as given on the command line; empty: the default name
    bool Portable = false;
    std::string ProgramDocumentsFolder;  // ends with "/"; the program's own folder in a portable copy
    std::string TemplatesFolder;         // ends with "/"; empty: unknown
    bool ChangeCurrentDirectory = false; // make `InitDir` the current directory when loaded

    static TOptionsStartup FromProcess();
};

// One user colour scheme: a name and the scheme as hexadecimal text.
struct TUserColorScheme {
    std::string Name;
    std::string Data;
    bool operator==(const TUserColorScheme&) const = default;
};

// Writing data of one document, kept by path.
using TWritingRecord = std::array<uint8_t, 12>;

class TOptionsHolder {
public:
    using TStoreFactory = std::function<std::unique_ptr<TSettingsStorage>()>;
    using TWriteHook = std::function<void(TSettingsStorage& store, bool iniFile)>;
    using TApplyHook = std::function<void()>;

    TOptionsHolder();
    ~TOptionsHolder();
    TOptionsHolder(const TOptionsHolder&) = delete;
    TOptionsHolder& operator=(const TOptionsHolder&) = delete;

    void SetStartup(const TOptionsStartup& startup) { Startup = startup; StartupSet_ = true; }
    void SetEnvironment(const TOptionsEnvironment& env) { Env = env; EnvSet_ = true; }
    // Replaces how a registry store is made (tests use a store of their own file).
    void SetRegistryFactory(TStoreFactory factory) { RegistryFactory_ = std::move(factory); }
    // Parts with keys of their own write them at the end of every save.
    void AddWriteHook(TWriteHook hook) { WriteHooks_.push_back(std::move(hook)); }
    // Parts that re-read the options after the Options dialog.
    void AddApplyHook(TApplyHook hook) { ApplyHooks_.push_back(std::move(hook)); }

    // The store in use, chosen on the first call; its root is reset on every call.
    TSettingsStorage& GetSettingsStorage();
    // Drops the store so the next call chooses again (tests, factory reset).
    void ResetSettingsStorage();

    void LoadOptions();
    void LoadOptionsFrom(TSettingsStorage& store);  // the load sequence over a given store
    // Where to write by the switches; returns false when a write failed (the
    // message has been shown).
    bool SaveOptions();
    bool SaveOptionsToRegistry(const TOptions& record);
    bool SaveOptionsToIniFile(const TOptions& record, const std::string& fileName);
    void WriteOptions(const TOptions& record, TSettingsStorage& store);

    // After the Options dialog: trims the lists and histories to
    // `DocsToKeep` and lets the other parts refresh.
    void ApplyOptions();

    // The ini file the switches or a portable copy name, as a full path.
    std::string SettingsIniFileName() const;

    // The overused-words data of a primary language, loaded on first use.
    TOverusedWords_LangData& GetOverusedWordsLangData(uint32_t lang);

    // Default folders.
    std::string DefaultBackupFolder() const;
    std::string DefaultDocFolder() const;

    // --- State -------------------------------------------------------------
    enum : uint8_t { hfWriting = 1, hfWritingIni = 2, hfLangDataRequested = 4 };
    uint8_t Flags = 0;
    TOptionsStartup Startup;
    TOptionsEnvironment Env;
    TOptionsHolderSettings Settings;

    std::vector<uint8_t> OptionalMessageAnswers;  // one byte per optional message
    std::vector<int32_t> FontSizes;               // half-points, sorted
    std::string ColorSchemeText;                  // the current scheme as stored
    std::vector<TUserColorScheme> UserColorSchemes;
    std::vector<uint32_t> ColorPalette;           // automatic entry first
    std::array<uint32_t, 16> CustomColors{};
    std::vector<std::string> FileExts;            // sorted
    std::vector<std::string> TopLevelDomains;     // sorted
    std::vector<std::string> FontHistory;         // sorted
    std::string FavSymbols;
    std::unique_ptr<TDateTimeFormatInfo> DateTimeFormats;
    std::vector<std::unique_ptr<TOverusedWords_LangData>> OverusedWordsLangs;
    bool OverusedWordsBlobUnpacked = false;

    // The document dispatcher's lists and per-document tables.
    TFileList RecentDocs{TFileList::flkFiles};
    TFileList OpenDocFiles{TFileList::flkFiles};
    TFileList SaveDocAsFiles{TFileList::flkFiles};
    TFileList InsertDocFiles{TFileList::flkFiles};
    TFileList InsertPictureFolders{TFileList::flkFolders};
    TFileList InsertPictureFiles{TFileList::flkFiles};
    std::map<std::string, TWritingRecord> WritingData;
    std::map<std::string, std::vector<uint8_t>> EbookMeta;

    // Clock used to age writing data (a day number, year*365+month*31+day).
    int32_t TodayDayNumber() const { return Env.TodayDayNumber; }

private:
    std::unique_ptr<TSettingsStorage> MakeRegistry();
    void ReadTableRow(const TOptionKey& key, TSettingsStorage& store, std::string& section);
    void ReadCustom(const TOptionKey& key, TSettingsStorage& store);
    void WriteTableRow(const TOptionKey& key, TOptions& record, TSettingsStorage& store, std::string& section);
    void WriteCustom(const TOptionKey& key, const TOptions& record, TSettingsStorage& store);
    void AfterLoad();
    void LoadBlobs(TSettingsStorage& store);
    void WriteBlobs(TSettingsStorage& store);

    std::unique_ptr<TSettingsStorage> Storage_;
    TStoreFactory RegistryFactory_;
    std::vector<TWriteHook> WriteHooks_;
    std::vector<TApplyHook> ApplyHooks_;
    bool StartupSet_ = false;
    bool EnvSet_ = false;
    std::vector<uint8_t> PackedOverusedWords_;
};

// The one holder of the process.
TOptionsHolder& OptionsHolder();

// The documents folder when `UseDocFolder` is on (created with its parents),
// else the current directory.
std::string GetDefaultDocFolder();
// An absolute path unchanged; otherwise the program documents folder (the
// program's own folder in a portable copy) followed by the path.
std::string ExpandProgramPath(const std::string& path, const std::string& programDocumentsFolder);
std::string ExpandProgramPath(const std::string& path);

// Per-document blobs: zlib-packed records keyed by front-coded paths.
std::vector<uint8_t> PackWritingData(const std::map<std::string, TWritingRecord>& table);
std::map<std::string, TWritingRecord> UnpackWritingData(const std::vector<uint8_t>& blob);
std::vector<uint8_t> PackEbookMeta(const std::map<std::string, std::vector<uint8_t>>& table);
std::map<std::string, std::vector<uint8_t>> UnpackEbookMeta(const std::vector<uint8_t>& blob);
