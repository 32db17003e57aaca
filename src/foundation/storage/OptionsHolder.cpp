#include "foundation/storage/OptionsHolder.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/RegistryEx.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/storage/OptionsPaths.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/OverusedWordsData.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/system/Desktop.h"
#include "platform/system/Folders.h"
#include "platform/text/MeasurementSystem.h"

const char* const kSettingsRootPath = "\\Software\\Velmoria Word Processor\\";
const char* const kDefaultSettingsFileName = "Velmoria.ini";

namespace {

constexpr size_t kOptionalMessageCount = 49;
constexpr int32_t kMaxUserColorSchemes = 1000;

const char kHexLower[] = "0123456789abcdef";
const char kHexUpper[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of hex digits to bytes, stopping before the first pair that does not
// start with a digit (as binary values are read).
std::vector<uint8_t> HexToBytes(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexValue(text[i]);
        if (hi < 0) break;
        int lo = HexValue(text[i + 1]);
        out.push_back(uint8_t(hi * 16 + (lo < 0 ? 0 : lo)));
    }
    return out;
}

std::string BytesToHex(const uint8_t* data, size_t n) {
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += kHexLower[data[i] >> 4];
        s += kHexLower[data[i] & 15];
    }
    return s;
}

// Colours as eight upper-case hex digits each, most significant first.
std::string ColorsToHex(const uint32_t* colors, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        for (int shift = 28; shift >= 0; shift -= 4) s += kHexUpper[(colors[i] >> shift) & 15];
    return s;
}

bool HexToColors(const std::string& text, std::vector<uint32_t>& out) {
    if (text.size() % 8 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 8) {
        uint32_t v = 0;
        for (size_t j = 0; j < 8; ++j) {
            int d = HexValue(text[i + j]);
            if (d < 0) return false;
            v = v * 16 + uint32_t(d);
        }
        out.push_back(v);
    }
    return true;
}

std::string WideToHex4(const std::u16string& text) {
    std::string s;
    for (char16_t c : text) {
        uint8_t lo = uint8_t(c & 0xFF), hi = uint8_t(c >> 8);
        s += kHexUpper[lo >> 4]; s += kHexUpper[lo & 15];
        s += kHexUpper[hi >> 4]; s += kHexUpper[hi & 15];
    }
    return s;
}

std::u16string Hex4ToWide(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i + 3 < text.size(); i += 4) {
        int d[4];
        for (int j = 0; j < 4; ++j) d[j] = HexValue(text[i + size_t(j)]);
        if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;
        out += char16_t((d[0] * 16 + d[1]) | ((d[2] * 16 + d[3]) << 8));
    }
    return out;
}

std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t p = text.find("||", start);
        out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 2;
    }
    return out;
}

std::string JoinBars(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += "||";
        s += items[i];
    }
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

bool LessNoCase(const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

bool FolderExistsAt(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

void MakeFolders(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::create_directories(path, ec);
}

// Format names by number; only the formats the program can save count.
const char* const kFormatNames[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
int32_t FormatFromName(const std::string& name) {
    static const int32_t saveable[] = {dfmtRtf, dfmtDoc, dfmtDocx, dfmtEncrypted, dfmtText};
    for (int32_t f : saveable)
        if (Lower(name) == Lower(kFormatNames[f])) return f;
    return 0;
}
std::string FormatName(int32_t format) {
    return format >= 0 && format <= dfmtText ? kFormatNames[format] : kFormatNames[0];
}

// The 40 standard colours the palette starts from.
const uint32_t kBuiltInPalette[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};
constexpr uint32_t kAutoColor = 0xFF000000u;

std::vector<int32_t> BuiltInFontSizes() {
    auto s = DefaultFontSizes();
    return {s.begin(), s.end()};
}

std::vector<std::string> BuiltInFileExts() {
    auto s = DefaultFileExtensions();
    return {s.begin(), s.end()};
}

// Rows whose readers and writers leave another key current (long strings);
// the next row must open its section again.
bool OpensKeysOfItsOwn(const TOptionKey& key) {
    return key.Type == oktLongString;
}

// A store's root is reset after a part lengthened it.
struct RootScope {
    TSettingsStorage& store;
    std::string saved;
    RootScope(TSettingsStorage& s, const std::string& extension) : store(s), saved(s.RootPath) {
        store.RootPath += extension;
    }
    ~RootScope() { store.RootPath = saved; }
};

} // namespace

// --- Start-up inputs -----------------------------------------------------------

TOptionsEnvironment TOptionsEnvironment::FromProcess() {
    TOptionsEnvironment e;
    platform::Rect area = platform::DesktopWorkArea();
    if (!area.IsEmpty()) {
        e.ScreenWidth = area.Width();
        e.ScreenHeight = area.Height();
    }
    e.MetricLocale = platform::UserLocaleIsMetric();
    e.UserName = platform::CurrentUserName();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    e.TodayDayNumber = (tm.tm_year + 1900) * 365 + (tm.tm_mon + 1) * 31 + tm.tm_mday;
    return e;
}

TOptionsStartup TOptionsStartup::FromProcess() {
    TOptionsStartup s;
    s.DontLoadSettings = HasSwitch(clsDontLoadSettings);
    s.LoadSettingsFromIni = HasSwitch(clsLoadSettingsFromIni);
    s.LoadSettingsFromReg = HasSwitch(clsLoadSettingsFromReg);
    s.DontSaveSettings = HasSwitch(clsDontSaveSettings);
    s.SaveSettingsToIni = HasSwitch(clsSaveSettingsToIni);
    s.SaveSettingsToReg = HasSwitch(clsSaveSettingsToReg);
    s.Restored = HasSwitch(clsRestored);
    s.Maximized = HasSwitch(clsMaximized);
    s.PrintMode = HasSwitch(clsPrint) || HasSwitch(clsPrintTo);
    // The file name exactly as typed: a relative name belongs to the program
    // documents folder, not to whatever folder the program was started from.
    int pos = FindSwitchArgument(SwitchNames[clsSettingsFileName].Short);
    if (pos == 0) pos = FindSwitchArgument(SwitchNames[clsSettingsFileName].Long);
    const auto& args = CommandLineArguments();
    if (pos > 0 && size_t(pos) < args.size()) s.SettingsFileName = args[size_t(pos)];
    const TStoredPathFolders& folders = StoredPathFoldersOfProcess();
    s.Portable = folders.Portable;
    s.ProgramDocumentsFolder = folders.ProgramDocumentsFolder;
    s.ChangeCurrentDirectory = true;
    return s;
}

std::string ExpandProgramPath(const std::string& path, const std::string& programDocumentsFolder) {
    if (!path.empty() && path[0] == '/') return path;
    return WithSlash(programDocumentsFolder) + path;
}

std::string ExpandProgramPath(const std::string& path) {
    return ExpandProgramPath(path, OptionsHolder().Startup.ProgramDocumentsFolder);
}

std::string GetDefaultDocFolder() {
    if (Options.LoadSave.UseDocFolder) {
        MakeFolders(Options.LoadSave.DocFolder);
        return Options.LoadSave.DocFolder;
    }
    std::error_code ec;
    return WithSlash(std::filesystem::current_path(ec).string());
}

// --- Holder ----------------------------------------------------------------------

TOptionsHolder& OptionsHolder() {
    static TOptionsHolder holder;
    return holder;
}

TOptionsHolder::TOptionsHolder()
    : OptionalMessageAnswers(kOptionalMessageCount, 0),
      FontSizes(BuiltInFontSizes()),
      ColorPalette(1, kAutoColor),
      FileExts(BuiltInFileExts()),
      DateTimeFormats(std::make_unique<TDateTimeFormatInfo>()) {
    auto d = DefaultTopLevelDomains();
    TopLevelDomains.assign(d.begin(), d.end());
    ColorPalette.insert(ColorPalette.end(), std::begin(kBuiltInPalette), std::end(kBuiltInPalette));
    CustomColors.fill(0xFFFFFF);
    Options.DateTimeFormats = DateTimeFormats.get();
}

TOptionsHolder::~TOptionsHolder() {
    if (Options.DateTimeFormats == DateTimeFormats.get()) Options.DateTimeFormats = nullptr;
}

std::unique_ptr<TSettingsStorage> TOptionsHolder::MakeRegistry() {
    if (RegistryFactory_) return RegistryFactory_();
    return std::make_unique<TRegistryEx>();
}

std::string TOptionsHolder::SettingsIniFileName() const {
    std::string name = Startup.SettingsFileName.empty() ? kDefaultSettingsFileName : Startup.SettingsFileName;
    return ExpandProgramPath(name, Startup.ProgramDocumentsFolder);
}

TSettingsStorage& TOptionsHolder::GetSettingsStorage() {
    if (!Storage_) {
        if (!StartupSet_) SetStartup(TOptionsStartup::FromProcess());
        std::error_code ec;
        if (Startup.DontLoadSettings) {
            Storage_ = std::make_unique<TSettingsStorage>();
        } else if (Startup.LoadSettingsFromIni) {
            std::string file = SettingsIniFileName();
            if (std::filesystem::is_regular_file(file, ec)) {
                Storage_ = std::make_unique<TIniFile>(file, false);
            } else {
                Storage_ = std::make_unique<TSettingsStorage>();
                ShowMessageBox("Cannot open file \"" + file + "\".", mkError, mbOK);
            }
        } else if (Startup.LoadSettingsFromReg) {
            Storage_ = MakeRegistry();
        } else if (Startup.Portable && std::filesystem::is_regular_file(SettingsIniFileName(), ec)) {
            Storage_ = std::make_unique<TIniFile>(SettingsIniFileName(), false);
        } else {
            Storage_ = MakeRegistry();
        }
    }
    Storage_->RootPath = kSettingsRootPath;
    return *Storage_;
}

void TOptionsHolder::ResetSettingsStorage() { Storage_.reset(); }

void TOptionsHolder::LoadOptions() { LoadOptionsFrom(GetSettingsStorage()); }

std::string TOptionsHolder::DefaultBackupFolder() const {
    return WithSlash(Startup.ProgramDocumentsFolder) + "Backup";
}

std::string TOptionsHolder::DefaultDocFolder() const {
    return WithSlash(Startup.ProgramDocumentsFolder) + "Documents/";
}

void TOptionsHolder::ReadTableRow(const TOptionKey& key, TSettingsStorage& store, std::string& section) {
    if (key.Flags & okfWriteOnly) return;
    if (std::strcmp(key.Section, "DateTime") == 0) {
        // The date/time object reads its whole section and numbered keys at once.
        if (std::strcmp(key.Name, "LastUsedDateTimeCaseFormat") == 0) DateTimeFormats->Load(store);
        section.clear();
        return;
    }
    if (key.Type != oktLongString && section != key.Section) {
        store.OpenKey(key.Section);
        section = key.Section;
    }
    if (key.Flags & okfCustom) {
        ReadCustom(key, store);
        if (OpensKeysOfItsOwn(key)) section.clear();
        return;
    }
    TOptionFieldRef ref = key.Field(Options, Settings);
    switch (key.Type) {
    case oktBool:
        SetOptionField(ref, store.ReadBool(key.Name, OptionDefault(key, Env) != 0) ? 1 : 0);
        break;
    case oktInteger:
        SetOptionField(ref, store.ReadInteger(key.Name, OptionMin(key, Env), OptionMax(key, Env),
                                              OptionDefault(key, Env)));
        break;
    case oktString: {
        std::string v = store.ReadString(key.Name, OptionDefaultText(key, Env));
        if (key.Flags & okfStoredPath) v = DecodeStoredPath(v);
        if (auto p = std::get_if<std::string*>(&ref); p && *p) **p = v;
        break;
    }
    case oktLongString: {
        std::string v;
        {
            RootScope scope(store, key.Section[0] ? std::string(key.Section) + "\\" : std::string());
            v = store.ReadLongString(key.Name, OptionDefaultText(key, Env));
        }
        if (auto p = std::get_if<std::string*>(&ref); p && *p) **p = v;
        section.clear();  // the long string's own key is current now
        break;
    }
    }
}

void TOptionsHolder::ReadCustom(const TOptionKey& key, TSettingsStorage& store) {
    const std::string name = key.Name;
    const std::string sec = key.Section;
    auto readInt = [&] {
        return store.ReadInteger(key.Name, OptionMin(key, Env), OptionMax(key, Env), OptionDefault(key, Env));
    };
    if (sec == "Internal") {
        if (name == "RunCount") Options.Internal.RunCount = readInt();
        else if (name == "InitDir") {
            std::string v = DecodeStoredPath(store.ReadString("InitDir", ""));
            Options.Internal.InitDir = v.empty() ? DefaultDocFolder() : v;
            if (Startup.ChangeCurrentDirectory && FolderExistsAt(Options.Internal.InitDir)) {
                std::error_code ec;
                std::filesystem::current_path(Options.Internal.InitDir, ec);
            }
        } else if (name == "SaveSelAs_DefDocFmt")
            Options.Internal.SaveSelAs_DefDocFmt = FormatFromName(store.ReadString(key.Name, ""));
        else if (name == "NoteKind")
            Options.Internal.NoteKind = store.ReadBool("NoteKind", false) ? 2 : 1;
        else if (name == "OptMsgs") {
            std::string hex = store.ReadString("OptMsgs", "");
            while (hex.size() <= 97) hex += "00";
            std::vector<uint8_t> bytes = HexToBytes(hex);
            bytes.resize(kOptionalMessageCount, 0);
            OptionalMessageAnswers = bytes;
        } else if (name == "FloatTlbrPos1") {
            int32_t v = readInt();
            if (v != kOptionNotSet) {
                int32_t x = int16_t(uint32_t(v) & 0xFFFF), y = int16_t(uint32_t(v) >> 16);
                x = std::clamp(x, 0, std::max(0, Env.ScreenWidth - 10));
                y = std::clamp(y, 0, std::max(0, Env.ScreenHeight - 10));
                v = int32_t(uint32_t(x & 0xFFFF) | (uint32_t(y & 0xFFFF) << 16));
            }
            Settings.FloatTlbrPos1 = v;
        }
    } else if (sec == "Internal\\MainWnd" && name == "State") {
        int32_t state = readInt();
        if (state == 1 || Startup.Restored) state = 0;
        if (Startup.Maximized) state = 2;
        Settings.MainWnd.State = state;
    } else if (sec == "Internal\\FindReplace") {
        auto& list = name == "StringsToFindW" ? Settings.FindWnd.FindHistory : Settings.FindWnd.ReplaceHistory;
        const std::string prefix = name == "StringsToFindW" ? "Find_" : "Replace_";
        int32_t n = readInt();
        list.clear();
        // From the last to the first, so "A" ends on top.
        for (int32_t i = n - 1; i >= 0; --i) {
            std::u16string text = Hex4ToWide(store.ReadString(prefix + char('A' + i), ""));
            list.insert(list.begin(), text);
        }
    } else if (name == "FontHistory") {
        std::string text;
        {
            RootScope scope(store, "");
            text = store.ReadLongString("FontHistory", OptionDefaultText(key, Env));
        }
        FontHistory = SplitBars(text);
        std::sort(FontHistory.begin(), FontHistory.end(), LessNoCase);
    } else if (name == "FavSymbols") {
        FavSymbols = store.ReadLongString("FavSymbols", "");
    } else if (name == "FontSizes") {
        std::vector<uint8_t> bytes = HexToBytes(store.ReadString("FontSizes", ""));
        std::vector<int32_t> sizes;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            uint32_t v = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                         uint32_t(bytes[i + 3]) << 24;
            int32_t s = int32_t(v);
            if (s >= 2 && s <= 2000) sizes.push_back(s);
        }
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        FontSizes = sizes.empty() ? BuiltInFontSizes() : sizes;
    } else if (name == "DefDocFmt") {
        Options.General.DefDocTemplates.DefDocFmt = FormatFromName(store.ReadString("DefDocFmt", ""));
    } else if (name == "BackupFolder") {
        std::string v = store.ReadString("BackupFolder", "");
        Settings.BackupFolder = v.empty() ? DefaultBackupFolder() : v;
        MakeFolders(Settings.BackupFolder);
    } else if (name == "DocsToReload" || name == "ReloadDoc_ToActivate") {
        std::string& field = name == "DocsToReload" ? Options.LoadSave.DocsToReload
                                                    : Options.LoadSave.ReloadDoc_ToActivate;
        field.clear();
        if (Options.LoadSave.ReloadDocs) {
            field = store.ReadString(key.Name, "");
            if (key.Flags & okfStoredPath) field = DecodeStoredPath(field);
        }
    } else if (name == "DocFolder") {
        std::string v = DecodeStoredPath(store.ReadString("DocFolder", ""));
        v = WithSlash(v);
        if (v.empty() || !FolderExistsAt(v)) v = DefaultDocFolder();
        Options.LoadSave.DocFolder = v;
        if (Options.LoadSave.UseDocFolder) MakeFolders(v);
    } else if (name == "BookletSize") {
        int32_t v = readInt();
        // All pages in one booklet, or a multiple of 4 up to 64.
        if (v != 2147483647) v = std::min(v - v % 4, 64);
        Options.Print.BookletSize = v;
    } else if (name == "Colors") {
        ColorSchemeText = store.ReadString("Colors", "");
    } else if (name == "ColPal") {
        std::string text = store.ReadString("ColPal", "");
        std::vector<uint32_t> colors;
        ColorPalette.assign(1, kAutoColor);
        if (text.empty() || text.size() == 1 || !HexToColors(text, colors))
            ColorPalette.insert(ColorPalette.end(), std::begin(kBuiltInPalette), std::end(kBuiltInPalette));
        else
            for (uint32_t c : colors)
                if (c != kAutoColor) ColorPalette.push_back(c);
    } else if (name == "ColDlg_CustCols") {
        std::vector<uint32_t> colors;
        std::string text = store.ReadString("ColDlg_CustCols", "");
        if (text.size() == 128 && HexToColors(text, colors))
            std::copy(colors.begin(), colors.end(), CustomColors.begin());
        else
            CustomColors.fill(0xFFFFFF);
    } else if (sec == "ColorScheme\\UsrSchemes") {
        // A damaged count must not keep the start-up reading absent values
        // for hours: nobody keeps more schemes than this.
        int32_t n = std::min(readInt(), kMaxUserColorSchemes);
        UserColorSchemes.clear();
        // Read from the last down and put each in front, so the schemes keep
        // the order they were saved in from one run to the next.
        for (int32_t i = n - 1; i >= 0; --i) {
            std::string schemeName = store.ReadString("Name" + std::to_string(i), "");
            std::string data = store.ReadString("Data" + std::to_string(i), "");
            if (!schemeName.empty()) UserColorSchemes.insert(UserColorSchemes.begin(), {schemeName, data});
        }
    } else if (name == "Flags2") {
        int32_t v = readInt() | 0x20;
        Options.Flags2 = uint16_t(v);
        if (!(v & 0x80)) {
            if (Options.Edit.ZorizIzid) Options.Edit.ZorizIzid_AutoDisabled = true;
            Options.Edit.ZorizIzid = false;
        }
    } else if (name == "FileExts") {
        std::string text = store.ReadString("FileExts", "");
        FileExts = text.empty() ? BuiltInFileExts() : SplitBars(text);
        std::sort(FileExts.begin(), FileExts.end(), LessNoCase);
    }
}

void TOptionsHolder::AfterLoad() {
    if (!Options.General.NewDocsContNum) {
        Options.NewDoc_Index = 1;
        Options.Internal.SavePict_Index = 1;
        Options.Internal.SavePict_Web_Index = 1;
    }
    auto fixDraft = [this](std::string& name) {
        if (Lower(name) != "brouillon.rtf") return;
        std::error_code ec;
        if (Startup.TemplatesFolder.empty() ||
            !std::filesystem::is_regular_file(WithSlash(Startup.TemplatesFolder) + name, ec))
            name = "Plain.rtf";
    };
    TDefDocTemplates& t = Options.General.DefDocTemplates;
    for (std::string* s : {&t.Template_RTF, &t.Template_DOC, &t.Template_DOCX, &t.Template_COD, &t.Template_TXT})
        fixDraft(*s);
}

void TOptionsHolder::LoadOptionsFrom(TSettingsStorage& store) {
    if (!EnvSet_) SetEnvironment(TOptionsEnvironment::FromProcess());
    store.RootPath = kSettingsRootPath;
    std::string section;
    for (const TOptionKey& key : OptionKeyTable()) {
        ReadTableRow(key, store, section);
        // The six recent lists follow the templates.
        if (std::strcmp(key.Name, "Template_TXT") == 0) {
            const std::pair<const char*, TFileList*> lists[] = {
                {"RecentDocs", &RecentDocs}, {"OpenDoc_Files", &OpenDocFiles},
                {"SaveDocAs_Files", &SaveDocAsFiles}, {"InsertDoc_Files", &InsertDocFiles},
                {"InsertPicture_Folders", &InsertPictureFolders}, {"InsertPicture_Files", &InsertPictureFiles}};
            for (const auto& [keyName, list] : lists) {
                store.OpenKey(keyName);
                list->Load(store);
            }
            section.clear();
        }
    }
    {
        RootScope scope(store, "OverusedWords\\");
        PackedOverusedWords_ = store.ReadBinary("LangCustomData");
    }
    Options.OverusedWordsCustomData = PackedOverusedWords_;
    OverusedWordsLangs.clear();
    OverusedWordsBlobUnpacked = false;
    LoadBlobs(store);
    AfterLoad();
}

void TOptionsHolder::LoadBlobs(TSettingsStorage& store) {
    {
        RootScope scope(store, "Internal\\Menus\\");
        Options.Internal.MainMenuData = store.ReadBinary("MainMenu");
    }
    WritingData = UnpackWritingData(store.ReadBinary("WritingData"));
    EbookMeta = UnpackEbookMeta(store.ReadBinary("EbookMeta"));
}

// --- Writing ------------------------------------------------------------------------

void TOptionsHolder::WriteTableRow(const TOptionKey& key, TOptions& record, TSettingsStorage& store,
                                   std::string& section) {
    if (std::strcmp(key.Section, "DateTime") == 0) {
        if (std::strcmp(key.Name, "LastUsedDateTimeCaseFormat") == 0) DateTimeFormats->Save(store);
        section.clear();
        return;
    }
    if (key.Type != oktLongString && section != key.Section) {
        store.OpenKey(key.Section);
        section = key.Section;
    }
    if (key.Flags & okfCustom) {
        WriteCustom(key, record, store);
        if (OpensKeysOfItsOwn(key)) section.clear();
        return;
    }
    TOptionFieldRef ref = key.Field(record, Settings);
    switch (key.Type) {
    case oktBool: store.WriteBool(key.Name, GetOptionField(ref) != 0); break;
    case oktInteger: store.WriteInteger(key.Name, GetOptionField(ref)); break;
    case oktString: {
        std::string v;
        if (auto p = std::get_if<std::string*>(&ref); p && *p) v = **p;
        if (key.Flags & okfStoredPath) v = EncodeStoredPath(v);
        store.WriteString(key.Name, v);
        break;
    }
    case oktLongString: {
        std::string v;
        if (auto p = std::get_if<std::string*>(&ref); p && *p) v = **p;
        RootScope scope(store, key.Section[0] ? std::string(key.Section) + "\\" : std::string());
        store.WriteLongString(key.Name, v);
        section.clear();
        break;
    }
    }
}

void TOptionsHolder::WriteCustom(const TOptionKey& key, const TOptions& record, TSettingsStorage& store) {
    const std::string name = key.Name;
    const std::string sec = key.Section;
    if (sec == "Internal") {
        if (name == "RunCount") {
            store.WriteInteger("RunCount", record.Internal.RunCount + 1);
            store.WriteInteger("LastRunVer", kProgramVersionNumber);
        } else if (name == "InitDir") {
            std::string dir = record.Internal.InitDir;
            if (Startup.ChangeCurrentDirectory) {
                // The folder the user worked in last, unless an installed copy
                // would then start on a medium that may be gone next time.
                std::error_code ec;
                dir = WithSlash(std::filesystem::current_path(ec).string());
                if (!Startup.Portable && platform::IsOnRemovableDrive(dir)) dir = WithSlash(Startup.ProgramDocumentsFolder);
            }
            store.WriteString("InitDir", EncodeStoredPath(dir));
        }
        else if (name == "SaveSelAs_DefDocFmt") store.WriteString(key.Name, FormatName(record.Internal.SaveSelAs_DefDocFmt));
        else if (name == "NoteKind") store.WriteBool("NoteKind", record.Internal.NoteKind == 2);
        else if (name == "OptMsgs")
            store.WriteString("OptMsgs", BytesToHex(OptionalMessageAnswers.data(), OptionalMessageAnswers.size()));
        else if (name == "FloatTlbrPos1") {
            if (Settings.FloatTlbrPos1 != kOptionNotSet) store.WriteInteger("FloatTlbrPos1", Settings.FloatTlbrPos1);
        }
    } else if (sec == "Internal\\MainWnd" && name == "State") {
        store.WriteInteger("State", Settings.MainWnd.State);
    } else if (sec == "Internal\\FindReplace") {
        bool find = name == "StringsToFindW";
        const auto& list = find ? Settings.FindWnd.FindHistory : Settings.FindWnd.ReplaceHistory;
        const std::string prefix = find ? "Find_" : "Replace_";
        size_t n = std::min<size_t>(list.size(), 30);
        store.WriteInteger(key.Name, int32_t(n));
        for (size_t i = 0; i < n; ++i) store.WriteString(prefix + char('A' + i), WideToHex4(list[i]));
    } else if (name == "FontHistory") {
        RootScope scope(store, "");
        store.WriteLongString("FontHistory", JoinBars(FontHistory));
    } else if (name == "FavSymbols") {
        store.WriteLongString("FavSymbols", FavSymbols);
    } else if (name == "FontSizes") {
        if (FontSizes == BuiltInFontSizes()) {
            store.WriteString("FontSizes", "");
        } else {
            std::string hex;
            for (int32_t s : FontSizes) {
                uint8_t b[4] = {uint8_t(s), uint8_t(uint32_t(s) >> 8), uint8_t(uint32_t(s) >> 16),
                                uint8_t(uint32_t(s) >> 24)};
                hex += BytesToHex(b, 4);
            }
            store.WriteString("FontSizes", hex);
        }
    } else if (name == "DefDocFmt") {
        store.WriteString("DefDocFmt", FormatName(record.General.DefDocTemplates.DefDocFmt));
    } else if (name == "BackupFolder") {
        bool isDefault = WithSlash(Settings.BackupFolder) == WithSlash(DefaultBackupFolder());
        store.WriteString("BackupFolder", isDefault ? std::string() : Settings.BackupFolder);
    } else if (name == "DocsToReload") {
        // A print run opens only what it prints; it must not forget the
        // documents of the last real session.
        if (!Startup.PrintMode)
            store.WriteString("DocsToReload", record.LoadSave.ReloadDocs ? record.LoadSave.DocsToReload : "");
    } else if (name == "ReloadDoc_ToActivate") {
        if (!Startup.PrintMode)
            store.WriteString("ReloadDoc_ToActivate", EncodeStoredPath(record.LoadSave.ReloadDoc_ToActivate));
    } else if (name == "DocFolder") {
        bool isDefault = WithSlash(record.LoadSave.DocFolder) == DefaultDocFolder();
        store.WriteString("DocFolder", isDefault ? std::string() : EncodeStoredPath(record.LoadSave.DocFolder));
    } else if (name == "BookletSize") {
        store.WriteInteger("BookletSize", record.Print.BookletSize);
    } else if (name == "Colors") {
        store.WriteString("Colors", ColorSchemeText);
    } else if (name == "ColPal") {
        std::vector<uint32_t> colors;
        for (size_t i = 0; i < ColorPalette.size(); ++i)
            if (!(i == 0 && ColorPalette[i] == kAutoColor)) colors.push_back(ColorPalette[i]);
        store.WriteString("ColPal", colors.empty() ? std::string("?") : ColorsToHex(colors.data(), colors.size()));
    } else if (name == "ColDlg_CustCols") {
        store.WriteString("ColDlg_CustCols", ColorsToHex(CustomColors.data(), CustomColors.size()));
    } else if (sec == "ColorScheme\\UsrSchemes") {
        store.WriteInteger("Count", int32_t(UserColorSchemes.size()));
        for (size_t i = 0; i < UserColorSchemes.size(); ++i) {
            store.WriteString("Name" + std::to_string(i), UserColorSchemes[i].Name);
            store.WriteString("Data" + std::to_string(i), UserColorSchemes[i].Data);
        }
    } else if (name == "Flags2") {
        store.WriteInteger("Flags2", record.Flags2);
    } else if (name == "FileExts") {
        store.WriteString("FileExts", JoinBars(FileExts));
    }
}

void TOptionsHolder::WriteBlobs(TSettingsStorage& store) {
    if (!Options.Internal.MainMenuData.empty()) {
        RootScope scope(store, "Internal\\Menus\\");
        store.WriteBinary("MainMenu", Options.Internal.MainMenuData.data(), Options.Internal.MainMenuData.size());
    }
    {
        RootScope scope(store, "OverusedWords\\");
        std::vector<uint8_t> blob = (Flags & hfLangDataRequested) ? PackOverusedWordsData(OverusedWordsLangs)
                                                                   : PackedOverusedWords_;
        store.WriteBinary("LangCustomData", blob.data(), blob.size());
    }
    // Per-document data of files that are gone, or untouched for half a year, is dropped.
    std::map<std::string, TWritingRecord> kept;
    for (const auto& [path, rec] : WritingData) {
        uint32_t day = uint32_t(rec[8]) | uint32_t(rec[9]) << 8 | uint32_t(rec[10]) << 16 | uint32_t(rec[11]) << 24;
        if (TodayDayNumber() - int32_t(day) > 180) continue;
        // An installed copy cannot tell a deleted file from one on a medium
        // that is not plugged in, so it only checks its own drive.
        std::error_code ec;
        bool check = Startup.Portable || SameDrive(path, Startup.ProgramDocumentsFolder);
        if (check && !std::filesystem::exists(path, ec)) continue;
        kept.emplace(path, rec);
    }
    std::vector<uint8_t> w = PackWritingData(kept);
    store.WriteBinary("WritingData", w.data(), w.size());
    std::vector<uint8_t> e = PackEbookMeta(EbookMeta);
    store.WriteBinary("EbookMeta", e.data(), e.size());
}

void TOptionsHolder::WriteOptions(const TOptions& record, TSettingsStorage& store) {
    Flags |= hfWriting;
    store.RootPath = kSettingsRootPath;
    TOptions copy = record;
    std::string section;
    for (const TOptionKey& key : OptionKeyTable()) {
        WriteTableRow(key, copy, store, section);
        if (std::strcmp(key.Name, "Template_TXT") == 0) {
            const std::pair<const char*, const TFileList*> lists[] = {
                {"RecentDocs", &RecentDocs}, {"OpenDoc_Files", &OpenDocFiles},
                {"SaveDocAs_Files", &SaveDocAsFiles}, {"InsertDoc_Files", &InsertDocFiles},
                {"InsertPicture_Folders", &InsertPictureFolders}, {"InsertPicture_Files", &InsertPictureFiles}};
            for (const auto& [keyName, list] : lists) {
                store.OpenKey(keyName);
                list->Save(store);
            }
            section.clear();
        }
    }
    WriteBlobs(store);
    for (auto& hook : WriteHooks_) {
        store.RootPath = kSettingsRootPath;
        hook(store, (Flags & hfWritingIni) != 0);
    }
    store.RootPath = kSettingsRootPath;
    Flags &= uint8_t(~hfWriting);
}

bool TOptionsHolder::SaveOptionsToRegistry(const TOptions& record) {
    std::unique_ptr<TSettingsStorage> store = MakeRegistry();
    WriteOptions(record, *store);
    if (auto* reg = dynamic_cast<TRegistryEx*>(store.get())) return reg->Flush();
    return true;
}

bool TOptionsHolder::SaveOptionsToIniFile(const TOptions& record, const std::string& fileName) {
    Flags |= hfWritingIni;
    bool ok;
    {
        TIniFile ini(fileName, true);
        WriteOptions(record, ini);
        ok = ini.UpdateFile();
        if (!ok) ShowMessageBox(ini.LastError(), mkError, mbOK);
    }
    Flags &= uint8_t(~hfWritingIni);
    return ok;
}

bool TOptionsHolder::SaveOptions() {
    if (!StartupSet_) SetStartup(TOptionsStartup::FromProcess());
    if (Startup.DontSaveSettings) return true;
    if (Startup.SaveSettingsToIni) return SaveOptionsToIniFile(Options, SettingsIniFileName());
    if (Startup.SaveSettingsToReg) return SaveOptionsToRegistry(Options);
    if (Startup.Portable) return SaveOptionsToIniFile(Options, SettingsIniFileName());
    return SaveOptionsToRegistry(Options);
}

void TOptionsHolder::ApplyOptions() {
    const int keep = Options.General.DocsToKeep;
    for (TFileList* list : {&RecentDocs, &OpenDocFiles, &SaveDocAsFiles, &InsertDocFiles, &InsertPictureFolders,
                            &InsertPictureFiles})
        list->Trim(keep);
    for (auto* history : {&Settings.FindWnd.FindHistory, &Settings.FindWnd.ReplaceHistory})
        if (history->size() > size_t(std::max(keep, 0))) history->resize(size_t(std::max(keep, 0)));
    for (auto& hook : ApplyHooks_) hook();
}

TOverusedWords_LangData& TOptionsHolder::GetOverusedWordsLangData(uint32_t lang) {
    Flags |= hfLangDataRequested;
    if (!OverusedWordsBlobUnpacked) {
        OverusedWordsBlobUnpacked = true;
        OverusedWordsLangs = UnpackOverusedWordsData(PackedOverusedWords_);
        PackedOverusedWords_.clear();
    }
    const uint32_t primary = lang & 0x3FF;
    for (size_t i = OverusedWordsLangs.size(); i-- > 0;)
        if (OverusedWordsLangs[i]->Lang == primary) return *OverusedWordsLangs[i];
    OverusedWordsLangs.push_back(NewOverusedWordsLangData(primary));
    return *OverusedWordsLangs.back();
}
