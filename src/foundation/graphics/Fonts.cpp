#include "foundation/graphics/Fonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "foundation/graphics/FontFiles.h"
#include "foundation/graphics/FontNames.h"
#include "foundation/graphics/FontSubstitutes.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"
#include "platform/text/SymbolFontCodes.h"

TFontManager* FontManager = nullptr;
TSharedFont* CurrentFont = nullptr;

namespace {

TFontRefreshListener& RefreshListener() {
    static TFontRefreshListener listener;
    return listener;
}

bool IsCjkCharset(int32_t charset) { return charset == 128 || charset == 134 || charset == 136; }

// A format word that should be 0 or 1 but may be NotSet in a damaged file.
int32_t Flag(int32_t v) { return (v != 0 && v != NotSet) ? 1 : 0; }

std::string Cut31(std::string s) {
    if (s.size() > 31) s.resize(31);
    return s;
}

} // namespace

void SetFontRefreshListener(TFontRefreshListener listener) { RefreshListener() = std::move(listener); }

// ---- TRegFont --------------------------------------------------------------

void TRegFont::Assign(const TRegFont& other) {
    Installed = other.Installed;
    Family = other.Family;
    Id = other.Id;
    Name = other.Name;
    RequestedCharset = other.RequestedCharset;
    Charset = other.Charset;
    PitchAndFamily = other.PitchAndFamily;
}

std::string TRegFont::GetFaceName(const std::vector<TFontFamily>& families) const {
    if (Installed && Family >= 0 && size_t(Family) < families.size()) return families[size_t(Family)].Name;
    return Name;
}

// ---- Font records ----------------------------------------------------------

platform::LogicalFont CharFormatToLogFont(const TCharFormat& format) {
    platform::LogicalFont lf;
    lf.Height = format[caSize];
    lf.Weight = 400 + 300 * Flag(format[caBold]);
    lf.Italic = uint8_t(Flag(format[caItalic]));
    lf.Underline = uint8_t(Flag(format[caUnderline]));
    lf.StrikeOut = uint8_t(Flag(format[caStrike]));
    lf.CharSet = 0;
    if (FontManager) {
        if (const TRegFont* e = FontManager->Entry(format[caFont])) {
            lf.CharSet = uint8_t(e->Charset & 0xFF);
            lf.PitchAndFamily = e->PitchAndFamily;
            if (e->Installed) {
                lf.FaceName = e->GetFaceName(FontManager->Families);
            } else if (IsMappedSymbolFont(e->Name) && FontManager->ResolveSubstitute(e->Name, true).empty()) {
                // Asked by its own name, the font layer draws a missing face
                // of signs through the characters its codes stand for; the
                // stand-in face remembered for it would show bare codes.
                lf.FaceName = Cut31(e->Name);
            } else {
                lf.FaceName = Cut31(FontManager->ResolveSubstitute(e->Name, false));
            }
        }
    }
    return lf;
}

bool SameFontKey(const TCharFormat& a, const TCharFormat& b, int32_t heightA, int32_t heightB) {
    return heightA == heightB && a[caFont] == b[caFont] && a[caBold] == b[caBold] && a[caItalic] == b[caItalic] &&
           a[caStrike] == b[caStrike] && a[caDoubleStrike] == b[caDoubleStrike] &&
           a[caUnderline] == b[caUnderline] && a[caCharScale] == b[caCharScale];
}

// ---- TSharedFont -----------------------------------------------------------

TSharedFont::TSharedFont(const TCharFormat& format, int32_t height, platform::DeviceContext* dc, bool quiet)
    : Format(format) {
    Format[caSize] = height;
    TFontManager* fm = FontManager;
    const TRegFont* entry = fm ? fm->Entry(Format[caFont]) : nullptr;
    const TFontFamily* family =
        (entry && entry->Installed && entry->Family >= 0 && size_t(entry->Family) < fm->Families.size())
            ? &fm->Families[size_t(entry->Family)]
            : nullptr;
    std::string requested;
    bool usable = true;
    if (family) {
        requested = family->Name;
    } else if (entry) {
        requested = entry->Name;
        usable = !fm->ResolveSubstitute(entry->Name, true).empty();
    }

    platform::LogicalFont rec = CharFormatToLogFont(Format);
    if (family && IsCjkCharset(family->Charset)) rec.CharSet = platform::kDefaultCharset;
    // painting draws underlines and strike-out lines itself
    rec.Underline = 0;
    rec.StrikeOut = 0;
    auto make = [&] {
        Handle = platform::Font::Create(rec);
        if (dc) dc->SelectFont(Handle);
        Metrics = Handle->Metrics();
    };
    make();

    const int32_t scale = Format[caCharScale];
    if (scale != 100 && scale != NotSet) {
        const int64_t w = (int64_t(Metrics.AveCharWidth) * scale + (scale >= 0 ? 50 : -50)) / 100;
        rec.Width = int32_t(std::clamp<int64_t>(w, 1, 1 << 20));
        make();
    }

    const std::string actual = Handle->FaceName();
    if (SameFaceName(actual, requested)) {
        if (!usable) {
            rec.FaceName = "Arial Unicode MS";
            make();
        }
    } else {
        auto record = [&](const std::string& asked, const std::string& used) {
            if (!fm) return;
            // the same pair twice in a row tells nothing new
            for (size_t i = fm->SubstitutedNames.size(); i-- > 0;)
                if (SameFaceName(fm->SubstitutedNames[i], asked)) {
                    if (fm->SubstitutedFaces[i] == used) return;
                    break;
                }
            fm->SubstitutedNames.push_back(asked);
            fm->SubstitutedFaces.push_back(used);
        };
        const bool retry = (rec.CharSet != 0 && rec.CharSet != 1 && !usable) ||
                           (rec.CharSet == 0 && family && family->Charset != platform::kSymbolCharset);
        if (retry) {
            rec.CharSet = platform::kDefaultCharset;
            make();
            if (!quiet && !SameFaceName(Handle->FaceName(), rec.FaceName)) record(rec.FaceName, Handle->FaceName());
        } else if (!quiet) {
            record(rec.FaceName, actual);
        }
    }

    const int32_t half = Metrics.ExternalLeading / 2;
    UpperExtent = Metrics.Ascent + half;
    LowerExtent = Metrics.Descent + Metrics.ExternalLeading - half;
    Handle->CharWidths(0, 255, Widths);
}

int32_t TSharedFont::TextWidth(std::string_view ansi) const {
    int32_t w = 0;
    for (char c : ansi) w += Widths[uint8_t(c)];
    return w;
}

// ---- TFontManager ----------------------------------------------------------

int32_t TFontManager::DefaultCharset() {
    uint8_t cs = 0;
    if (!platform::CodePageToCharset(platform::SystemAnsiCodePage(), cs)) cs = 0;
    return cs;
}

TFontManager::TFontManager(const std::string& portableProgramFolder) {
    if (!portableProgramFolder.empty()) {
        namespace fs = std::filesystem;
        for (const char* ext : {".otf", ".ttc", ".ttf"}) {
            std::error_code ec;
            fs::recursive_directory_iterator it(portableProgramFolder, fs::directory_options::skip_permission_denied, ec);
            for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                std::error_code fec;
                if (!it->is_regular_file(fec)) continue;
                std::string e = it->path().extension().string();
                for (char& c : e) c = char(std::tolower(uint8_t(c)));
                if (e != ext) continue;
                const std::string file = it->path().string();
                if (platform::AddPrivateFontFile(file)) PrivateFontFiles.push_back(file);
            }
        }
    }
    EnumFamilies();
    BindFontTable();
    RegisterScreenFonts();
    Arial = FontIndex("Arial", DefaultCharset(), false);
    TimesNewRoman = FontIndex("Times New Roman", DefaultCharset(), false);
    Symbol = FontIndex("Symbol", 1, false);
    DefaultCharFormat[caFont] = TimesNewRoman;
    previousView_ = SetFontTableView(this);
}

TFontManager::~TFontManager() {
    SetFontTableView(previousView_);
    if (CurrentFont && std::any_of(SharedFonts.begin(), SharedFonts.end(),
                                   [](const auto& f) { return f.get() == CurrentFont; }))
        CurrentFont = nullptr;
    for (const std::string& file : PrivateFontFiles) platform::RemovePrivateFontFile(file);
}

const TRegFont* TFontManager::Entry(int32_t index) const {
    if (index < 0 || size_t(index) >= FontTable.size()) return nullptr;
    return FontTable[size_t(index)].get();
}

std::string TFontManager::FaceNameOf(int32_t index) const {
    const TRegFont* e = Entry(index);
    return e ? e->GetFaceName(Families) : std::string();
}

int32_t TFontManager::FontIdOf(int32_t fontIndex) const {
    const TRegFont* e = Entry(fontIndex);
    return e ? e->Id : fontIndex;
}

int32_t TFontManager::CharsetOf(int32_t fontIndex) const {
    const TRegFont* e = Entry(fontIndex);
    return e ? e->Charset : 0;
}

void TFontManager::EnumFamilies() {
    Families.clear();
    std::string previous;
    bool havePrevious = false;
    // The system lists a family once per character set, main set first.
    for (const platform::FontFamilyInfo& info : platform::EnumerateFontFamilies()) {
        if (!(info.PitchAndFamily & platform::kTmVector)) continue;
        for (uint8_t cs : info.CharSets) {
            if ((havePrevious && info.Name == previous) || cs == platform::kOemCharset) continue;
            if (!info.Name.empty() && info.Name[0] != '@')
                Families.push_back({info.Name, cs, uint8_t(info.PitchAndFamily), false});
            previous = info.Name;
            havePrevious = true;
        }
    }
    std::stable_sort(Families.begin(), Families.end(),
                     [](const TFontFamily& a, const TFontFamily& b) { return CompareFaceNames(a.Name, b.Name) < 0; });
}

void TFontManager::BindFontTable() {
    std::vector<bool> pending(FontTable.size(), true);
    for (TFontFamily& f : Families) f.HasEntry = false;
    for (size_t fi = 0; fi < Families.size(); ++fi) {
        for (size_t i = 0; i < FontTable.size(); ++i) {
            if (!pending[i] || !SameFaceName(FontTable[i]->Name, Families[fi].Name)) continue;
            FontTable[i]->Installed = true;
            FontTable[i]->Family = int32_t(fi);
            pending[i] = false;
            Families[fi].HasEntry = true;
            break;
        }
    }
    for (size_t i = FontTable.size(); i-- > 0;) {
        if (!pending[i]) continue;
        const std::string cut = CutLastWord(FontTable[i]->Name);
        if (cut.empty()) continue;
        const int32_t f = FamilyIndex(cut);
        if (f < 0) continue;
        FontTable[i]->Installed = true;
        FontTable[i]->Family = f;
        pending[i] = false;
        Families[size_t(f)].HasEntry = true;
        break;
    }
    for (size_t fi = 0; fi < Families.size(); ++fi) {
        if (Families[fi].HasEntry) continue;
        auto e = std::make_unique<TRegFont>();
        e->Installed = true;
        e->Family = int32_t(fi);
        e->Id = NextId++;
        e->Name = Families[fi].Name;
        e->RequestedCharset = e->Charset = Families[fi].Charset;
        FontTable.push_back(std::move(e));
        Families[fi].HasEntry = true;
    }
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i]) {
            FontTable[i]->Installed = false;
            FontTable[i]->Family = -1;
        }
}

void TFontManager::RegisterScreenFonts() {
    for (const platform::FontFamilyInfo& info : platform::EnumerateFontFamilies()) {
        if (!(info.PitchAndFamily & platform::kTmVector) || info.CharSets.empty()) continue;
        FontIndex(info.Name, info.CharSets.front(), true);
    }
}

int32_t TFontManager::FamilyIndex(std::string_view name) const {
    for (size_t i = Families.size(); i-- > 0;)
        if (SameFaceName(Families[i].Name, name)) return int32_t(i);
    return -1;
}

int32_t TFontManager::FindFamilySorted(std::string_view name) const {
    auto it = std::lower_bound(Families.begin(), Families.end(), name, [](const TFontFamily& f, std::string_view n) {
        return CompareFaceNames(f.Name, n) < 0;
    });
    if (it == Families.end() || !SameFaceName(it->Name, name)) return -1;
    return int32_t(it - Families.begin());
}

int32_t TFontManager::FindFontByName(std::string_view name) const {
    for (size_t i = 0; i < FontTable.size(); ++i)
        if (SameFaceName(FontTable[i]->Name, name)) return int32_t(i);
    return -1;
}

int32_t TFontManager::FontIndex(std::string_view name, int32_t charset, bool retryShortName) {
    int32_t f = FindFamilySorted(name);
    if (f < 0 && retryShortName) {
        const std::string cut = CutLastWord(name);
        if (!cut.empty()) f = FindFamilySorted(cut);
    }
    int32_t reuse = -1;
    if (f >= 0) {
        if (charset == NotSet) {
            for (size_t i = 0; i < FontTable.size(); ++i)
                if (FontTable[i]->Family == f && SameFaceName(FontTable[i]->Name, name)) return int32_t(i);
            charset = DefaultCharset();
        }
        for (size_t i = FontTable.size(); i-- > 0;) {
            const TRegFont& e = *FontTable[i];
            if (e.Family != f) continue;
            if (e.RequestedCharset == charset) return int32_t(i);
            reuse = e.Id;
        }
    } else {
        for (size_t i = 0; i < FontTable.size(); ++i) {
            const TRegFont& e = *FontTable[i];
            if (e.Installed || !SameFaceName(e.Name, name)) continue;
            if (e.RequestedCharset == charset) return int32_t(i);
            reuse = e.Id;
        }
    }
    if (f >= 0) {
        const int32_t familyCharset = Families[size_t(f)].Charset;
        if (familyCharset == platform::kSymbolCharset && charset != platform::kSymbolCharset)
            return FontIndex(name, platform::kSymbolCharset, retryShortName);
        if (charset == platform::kSymbolCharset && familyCharset != platform::kSymbolCharset)
            return FontIndex(name, DefaultCharset(), retryShortName);
    }
    auto e = std::make_unique<TRegFont>();
    e->Id = reuse >= 0 ? reuse : NextId++;
    e->Name = std::string(name);
    e->Family = f;
    e->Installed = f >= 0;
    e->RequestedCharset = e->Charset = charset;
    FontTable.push_back(std::move(e));
    return int32_t(FontTable.size() - 1);
}

int32_t TFontManager::FontIndexForCharset(int32_t fontId, int32_t charset) {
    size_t c = 0;
    while (c < FontTable.size() && FontTable[c]->Id != fontId) ++c;
    if (c == FontTable.size()) return -1;
    const TRegFont& first = *FontTable[c];
    if (first.Installed && first.Family >= 0 && size_t(first.Family) < Families.size()) {
        const int32_t fc = Families[size_t(first.Family)].Charset;
        if ((fc == platform::kSymbolCharset) != (charset == platform::kSymbolCharset)) charset = fc;
    }
    for (size_t i = c; i < FontTable.size(); ++i)
        if (FontTable[i]->Id == fontId && FontTable[i]->RequestedCharset == charset) return int32_t(i);
    auto e = std::make_unique<TRegFont>();
    e->Assign(first);
    e->RequestedCharset = e->Charset = charset;
    FontTable.push_back(std::move(e));
    return int32_t(FontTable.size() - 1);
}

void TFontManager::NoteFontKind(int32_t fontIndex, uint8_t pitchAndFamily) {
    const TRegFont* entry = Entry(fontIndex);
    if (!entry || pitchAndFamily == 0) return;
    const int32_t id = entry->Id;
    for (auto& e : FontTable)
        if (e->Id == id && e->PitchAndFamily == 0) e->PitchAndFamily = pitchAndFamily;
}

std::string TFontManager::ResolveSubstitute(std::string_view name, bool chainOnly) const {
    const TFontSubstitutes& subs = ActiveFontSubstitutes();
    std::vector<std::string> visited{std::string(name)};
    std::string face(name);
    // Every step visits a new name of a finite table, so the walk ends.
    for (;;) {
        std::string next = LookUpFontSubstitute(subs, face);
        if (next.empty()) {
            face.clear();
            break;
        }
        face = std::move(next);
        if (std::any_of(visited.begin(), visited.end(), [&](const std::string& v) { return SameFaceName(v, face); })) {
            face.clear();
            break;
        }
        if (FamilyIndex(face) >= 0) break;
        visited.push_back(face);
    }
    if (chainOnly || !face.empty()) return face;
    for (size_t i = SubstitutedNames.size(); i-- > 0;)
        if (SameFaceName(SubstitutedNames[i], name)) return SubstitutedFaces[i];
    return std::string(name);
}

bool TFontManager::ChangeFontName(int32_t& fontIndex, const std::string& name) {
    if (fontIndex != NotSet && name.empty()) {
        ShowMessageBox("Font name cannot be blank.", mkInformation, mbOK);
        return false;
    }
    if (!name.empty() && FindFontByName(name) < 0) {
        const uint16_t answer = ShowOptionalMessage(
            "The \"" + name + "\" font is absent from the System Font List. Use this font anyway?", mkWarning, 10);
        if (answer == mrNo || answer == mrCancel) return false;
    }
    if (!(fontIndex == NotSet && name.empty())) {
        int32_t charset = 0;
        if (const TRegFont* e = Entry(fontIndex)) charset = e->RequestedCharset;
        fontIndex = FontIndex(name, charset, true);
    }
    return true;
}

void TFontManager::FillFontList(std::vector<std::pair<std::string, int32_t>>& list) const {
    list.clear();
    for (const std::string& fav : FavouriteFonts) {
        const int32_t f = FamilyIndex(fav);
        if (f >= 0) list.emplace_back(Families[size_t(f)].Name, f);
    }
    if (Options.General.FavFonts) return;
    for (size_t i = 0; i < Families.size(); ++i) {
        const std::string& n = Families[i].Name;
        if (std::any_of(FavouriteFonts.begin(), FavouriteFonts.end(),
                        [&](const std::string& fav) { return SameFaceName(fav, n); }))
            continue;
        list.emplace_back(n, int32_t(i));
    }
}

void TFontManager::SelectFont(const TCharFormat& format, int32_t height, platform::DeviceContext* dc, bool select,
                              bool quiet) {
    if (CurrentFont && SameFontKey(CurrentFont->Format, format, CurrentFont->Format[caSize], height)) {
        if (select && !FontSelected) {
            if (dc) dc->SelectFont(CurrentFont->Handle);
            FontSelected = true;
        }
        return;
    }
    TSharedFont* skip = CurrentFont;
    for (auto& f : SharedFonts) {
        if (f.get() == skip) continue;
        CurrentFont = f.get();
        if (!SameFontKey(f->Format, format, f->Format[caSize], height)) continue;
        if (select) {
            if (dc) dc->SelectFont(f->Handle);
            FontSelected = true;
        } else {
            FontSelected = false;
        }
        ++f->UseCount;
        return;
    }
    auto made = std::make_unique<TSharedFont>(format, height, dc, quiet);
    made->UseCount = 1;
    CurrentFont = made.get();
    SharedFonts.insert(SharedFonts.begin(), std::move(made));
    FontSelected = true;
}

void TFontManager::SortSharedFonts() {
    std::stable_sort(SharedFonts.begin(), SharedFonts.end(),
                     [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

void TFontManager::Refresh() {
    platform::ClearFontCaches();
    EnumFamilies();
    BindFontTable();
    CurrentFont = nullptr;
    FontSelected = false;
    SharedFonts.clear();
    SubstitutedNames.clear();
    SubstitutedFaces.clear();
    if (KerningManager) KerningManager->Clear();
    CurrentKerningPairs = nullptr;
    if (RefreshListener()) RefreshListener()();
}

const std::vector<uint16_t>& TFontManager::CoveredCharsOf(int32_t index) {
    static const std::vector<uint16_t> none;
    if (index < 0 || size_t(index) >= FontTable.size()) return none;
    TRegFont& e = *FontTable[size_t(index)];
    if (!e.CoveredChars) {
        TCharFormat fmt = DefaultCharFormat;
        fmt[caFont] = index;
        fmt[caSize] = -16;
        fmt[caBold] = fmt[caItalic] = 0;
        fmt[caCharScale] = 100;
        platform::FontHandle font = platform::Font::Create(CharFormatToLogFont(fmt));
        e.CoveredChars = std::make_unique<std::vector<uint16_t>>();
        // The catalogue reads every cmap format; our own reader is kept for
        // a face the catalogue cannot open.
        std::vector<uint16_t>& codes = *e.CoveredChars;
        if (font && platform::FontCoveredChars(*font, codes)) {
            // Control codes, the C1 range and the soft hyphen never count as
            // shown by a face.
            std::erase_if(codes, [](uint16_t c) { return c < 32 || (c >= 128 && c <= 160) || c == 173; });
        } else if (font) {
            ReadFontCharCodes(font->FontData(platform::FontTableTag("cmap")), codes);
        }
    }
    return *e.CoveredChars;
}
