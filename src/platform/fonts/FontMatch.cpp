// Face lookup over fontconfig. We read fontconfig's list of faces once per
// font generation and choose faces ourselves, so the choice is the same with
// or without the system's alias rules (tests run with a bare configuration).
#include "platform/fonts/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

namespace platform::fontmatch {
namespace {

struct FaceEntry {
    std::string Path;
    int Index = 0;
    int Weight = 400;
    bool Italic = false;
    int Width = 100;
};

struct FamilyEntry {
    std::string Name;
    std::vector<FaceEntry> Faces;
    FontFamilyInfo Info;
};

struct Catalog {
    std::map<std::string, FamilyEntry> byKey; // lower-case name -> family
    std::vector<FontFamilyInfo> families;     // sorted by name
};

std::unique_ptr<Catalog> g_catalog;
// Answers of fontconfig kept until the installed fonts change.
std::map<std::string, std::vector<std::string>> g_fallbacks;  // family, block, language
std::map<std::string, std::vector<std::string>> g_fallbackChars;  // family, character, language
std::map<std::string, std::string> g_substitutes;              // lower-case face

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

// The character sets a face covers, judged by one telling character each,
// in the order a family reports them (its main one first).
std::vector<uint8_t> CharSetsOf(FcCharSet* cs) {
    std::vector<uint8_t> sets;
    if (!cs) return sets;
    auto has = [&](FcChar32 c) { return FcCharSetHasChar(cs, c) != 0; };
    const bool latin = has(0x41) && has(0xE9);
    if (!latin && has(0xF041)) {
        sets.push_back(kSymbolCharset);
        return sets;
    }
    if (latin) sets.push_back(kAnsiCharset);
    struct Probe { uint8_t set; FcChar32 a, b; };
    static const Probe probes[] = {
        {kEastEuropeCharset, 0x141, 0x159}, {kRussianCharset, 0x416, 0x44F},
        {kGreekCharset, 0x3A9, 0x3C9},      {kTurkishCharset, 0x11F, 0x131},
        {kHebrewCharset, 0x5D0, 0x5EA},     {kArabicCharset, 0x627, 0x644},
        {kBalticCharset, 0x173, 0x117},     {kVietnameseCharset, 0x1EA0, 0x1B0},
        {kThaiCharset, 0xE01, 0xE2E},       {kShiftJisCharset, 0x3042, 0x65E5},
        {kHangulCharset, 0xAC00, 0xD55C},   {kGb2312Charset, 0x56FD, 0x4E2D},
        {kBig5Charset, 0x570B, 0x4E2D},
    };
    for (const Probe& p : probes)
        if (has(p.a) && has(p.b)) sets.push_back(p.set);
    if (sets.empty()) sets.push_back(kAnsiCharset);
    return sets;
}

uint8_t FamilyBits(int spacing, const std::string& lowerName) {
    uint8_t bits = kTmVector | kTmTrueType;
    if (spacing != FC_MONO && spacing != FC_CHARCELL) bits |= kTmVariablePitch;
    if (spacing == FC_MONO || spacing == FC_CHARCELL) bits |= kFamilyModern;
    else if (lowerName.find("sans") != std::string::npos || lowerName.find("carlito") != std::string::npos)
        bits |= kFamilySwiss;
    else if (lowerName.find("serif") != std::string::npos || lowerName.find("caladea") != std::string::npos)
        bits |= kFamilyRoman;
    return bits;
}

Catalog& Cat() {
    if (g_catalog) return *g_catalog;
    g_catalog = std::make_unique<Catalog>();
    FcConfig* config = FcConfigGetCurrent();
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                       FC_SPACING, FC_OUTLINE, FC_CHARSET, nullptr);
    FcFontSet* fs = (pat && os) ? FcFontList(config, pat, os) : nullptr;
    if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
            FcPattern* p = fs->fonts[i];
            FcBool outline = FcTrue;
            if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
            FcChar8* file = nullptr;
            if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            FaceEntry face;
            face.Path = reinterpret_cast<const char*>(file);
            int v = 0;
            if (FcPatternGetInteger(p, FC_INDEX, 0, &v) == FcResultMatch) face.Index = v;
            if (FcPatternGetInteger(p, FC_WEIGHT, 0, &v) == FcResultMatch) face.Weight = FcWeightToOpenType(v);
            if (FcPatternGetInteger(p, FC_SLANT, 0, &v) == FcResultMatch) face.Italic = v != FC_SLANT_ROMAN;
            if (FcPatternGetInteger(p, FC_WIDTH, 0, &v) == FcResultMatch) face.Width = v;
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
            FcCharSet* cs = nullptr;
            FcPatternGetCharSet(p, FC_CHARSET, 0, &cs);
            for (int n = 0;; ++n) {
                FcChar8* fam = nullptr;
                if (FcPatternGetString(p, FC_FAMILY, n, &fam) != FcResultMatch) break;
                std::string name = reinterpret_cast<const char*>(fam);
                if (name.empty() || name[0] == '@') continue;
                std::string key = Lower(name);
                FamilyEntry& e = g_catalog->byKey[key];
                if (e.Name.empty()) {
                    e.Name = name;
                    e.Info.Name = name;
                    e.Info.PitchAndFamily = FamilyBits(spacing, key);
                }
                // the upright regular face speaks for the family's coverage
                if (e.Info.CharSets.empty() || (!face.Italic && face.Weight == 400 && face.Width == 100))
                    e.Info.CharSets = CharSetsOf(cs);
                e.Faces.push_back(face);
            }
        }
        FcFontSetDestroy(fs);
    }
    if (os) FcObjectSetDestroy(os);
    if (pat) FcPatternDestroy(pat);
    for (auto& [key, fam] : g_catalog->byKey) {
        // a stable order of faces, so the same request always gets the same file
        std::sort(fam.Faces.begin(), fam.Faces.end(), [](const FaceEntry& a, const FaceEntry& b) {
            if (a.Path != b.Path) return a.Path < b.Path;
            return a.Index < b.Index;
        });
        g_catalog->families.push_back(fam.Info);
    }
    return *g_catalog;
}

// Faces that are not installed but have an installed metric twin: the same
// advance widths, so documents keep their line breaks and page counts.
struct Twin { const char* face; const char* twins[2]; };
const Twin kTwins[] = {
    {"times new roman", {"Liberation Serif", "Tinos"}},
    {"times", {"Liberation Serif", "Tinos"}},
    {"arial", {"Liberation Sans", "Arimo"}},
    {"helvetica", {"Liberation Sans", "Arimo"}},
    {"arial narrow", {"Liberation Sans Narrow", nullptr}},
    {"courier new", {"Liberation Mono", "Cousine"}},
    {"courier", {"Liberation Mono", "Cousine"}},
    {"calibri", {"Carlito", nullptr}},
    {"cambria", {"Caladea", nullptr}},
};

const FamilyEntry* Find(std::string_view face) {
    Catalog& c = Cat();
    auto it = c.byKey.find(Lower(face));
    return it == c.byKey.end() ? nullptr : &it->second;
}

const FamilyEntry* FindTwin(std::string_view face) {
    std::string key = Lower(face);
    for (const Twin& t : kTwins) {
        if (key != t.face) continue;
        for (const char* twin : t.twins)
            if (twin)
                if (const FamilyEntry* e = Find(twin)) return e;
    }
    return nullptr;
}

// An installed family of the kind asked for: monospaced, or serif. The
// catalog is ordered by name, so the choice is the same on every run.
const FamilyEntry* AnyOfKind(bool fixed) {
    for (const auto& [key, fam] : Cat().byKey) {
        const uint8_t bits = fam.Info.PitchAndFamily;
        if (fixed ? !(bits & kTmVariablePitch) : (bits & 0xF0) == kFamilyRoman) return &fam;
    }
    return nullptr;
}

const FamilyEntry* Fallback(uint8_t pitchAndFamily) {
    const char* order[4] = {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"};
    const uint8_t family = pitchAndFamily & 0xF0;
    const bool fixed = (pitchAndFamily & 3) == kFixedPitch || family == kFamilyModern;
    const bool roman = !fixed && family == kFamilyRoman;
    if (fixed) std::swap(order[0], order[2]);
    else if (roman) std::swap(order[0], order[1]);
    for (size_t i = 0; i < std::size(order); ++i) {
        if (const FamilyEntry* e = Find(order[i])) return e;
        if (const FamilyEntry* e = FindTwin(order[i])) return e;
        // without the usual face of its kind, any face of that kind comes
        // before a face of another kind
        if (i == 0 && (fixed || roman))
            if (const FamilyEntry* e = AnyOfKind(fixed)) return e;
    }
    // Whatever fontconfig itself prefers for a sans face.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    const FamilyEntry* result = nullptr;
    if (pat) {
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                result = Find(reinterpret_cast<const char*>(fam));
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    if (!result) {
        Catalog& c = Cat();
        if (!c.byKey.empty()) result = &c.byKey.begin()->second;
    }
    return result;
}

// The families fontconfig's rules list for a name, the name itself first.
std::vector<std::string> SubstitutedFamilies(std::string_view face) {
    std::vector<std::string> out;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return out;
    const std::string name(face);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    for (int n = 0;; ++n) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(pat, FC_FAMILY, n, &fam) != FcResultMatch) break;
        out.emplace_back(reinterpret_cast<const char*>(fam));
    }
    FcPatternDestroy(pat);
    return out;
}

// fontconfig's sorted faces for text in `family` holding `ch`: the
// installed families among them that have it, best first, at most `limit`.
std::vector<std::string> SortedFamiliesWith(std::string_view family, uint8_t kind, char32_t ch, std::string_view lang,
                                            size_t limit) {
    std::vector<std::string> out;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    if (!pat || !chars) {
        if (pat) FcPatternDestroy(pat);
        if (chars) FcCharSetDestroy(chars);
        return out;
    }
    if (!family.empty()) {
        const std::string name(family);
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    // then the system's faces of the same kind
    const char* generic = kind == kFamilyRoman ? "serif" : kind == kFamilyModern ? "monospace" : "sans-serif";
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcCharSetAddChar(chars, FcChar32(ch));
    FcPatternAddCharSet(pat, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    if (!lang.empty()) {
        const std::string l(lang);
        if (FcLangSet* ls = FcLangSetCreate()) {
            FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(l.c_str()));
            FcPatternAddLangSet(pat, FC_LANG, ls);
            FcLangSetDestroy(ls);
        }
    }
    FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcFontSet* fs = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    FcPatternDestroy(pat);
    if (!fs) return out;
    for (int i = 0; i < fs->nfont; ++i) {
        FcPattern* p = fs->fonts[i];
        FcBool outline = FcTrue;
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
        FcCharSet* cs = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !cs || !FcCharSetHasChar(cs, FcChar32(ch)))
            continue;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
        const FamilyEntry* e = Find(reinterpret_cast<const char*>(fam));
        // faces of signs only would show letters as their own pictures
        if (!e || (e->Info.CharSets.size() == 1 && e->Info.CharSets[0] == kSymbolCharset)) continue;
        if (std::find(out.begin(), out.end(), e->Name) == out.end()) out.push_back(e->Name);
    }
    FcFontSetDestroy(fs);
    // a serif face's letters from a serif face, a monospaced one's from a
    // monospaced one, where such a face has them
    std::stable_partition(out.begin(), out.end(), [&](const std::string& name) {
        const FamilyEntry* e = Find(name);
        return e && (e->Info.PitchAndFamily & 0xF0) == kind;
    });
    if (out.size() > limit) out.resize(limit);
    return out;
}

constexpr size_t kFallbackFamilies = 6;

} // namespace

const std::vector<std::string>& FallbackFamilies(std::string_view family, uint8_t kind, char32_t ch,
                                                 std::string_view lang) {
    Cat();  // the catalogue and these answers go together
    std::string key = Lower(family);
    key += '\n';
    key += char('0' + (kind >> 4));
    key += std::to_string(int(ublock_getCode(UChar32(ch))));
    key += '\n';
    key += lang;
    auto it = g_fallbacks.find(key);
    if (it != g_fallbacks.end()) return it->second;
    return g_fallbacks.emplace(key, SortedFamiliesWith(family, kind, ch, lang, kFallbackFamilies)).first->second;
}

const std::vector<std::string>& FallbackFamiliesForChar(std::string_view family, uint8_t kind, char32_t ch,
                                                        std::string_view lang) {
    Cat();
    std::string key = Lower(family);
    key += '\n';
    key += char('0' + (kind >> 4));
    key += std::to_string(uint32_t(ch));
    key += '\n';
    key += lang;
    auto it = g_fallbackChars.find(key);
    if (it != g_fallbackChars.end()) return it->second;
    // text that needs many such characters is rare; the answers stay few
    if (g_fallbackChars.size() >= 4096) g_fallbackChars.clear();
    return g_fallbackChars.emplace(key, SortedFamiliesWith(family, kind, ch, lang, kFallbackFamilies)).first->second;
}

std::string ConfiguredSubstitute(std::string_view face) {
    if (face.empty() || Find(face)) return {};
    const std::string key = Lower(face);
    auto it = g_substitutes.find(key);
    if (it != g_substitutes.end()) return it->second;
    // What the rules add for any name they do not know (the default sans
    // face) says nothing about this one; what they add beyond it does.
    const std::vector<std::string> any = SubstitutedFamilies("Velmoria No Such Face");
    const std::vector<std::string> named = SubstitutedFamilies(face);
    std::string found;
    for (size_t i = 1; i < named.size() && found.empty(); ++i) {
        const std::string& f = named[i];
        if (std::find(any.begin(), any.end(), f) != any.end()) continue;
        if (const FamilyEntry* e = Find(f)) found = e->Name;
    }
    return g_substitutes.emplace(key, found).first->second;
}

FaceFile MatchFace(std::string_view face, int weight, bool italic, uint8_t pitchAndFamily) {
    if (face.size() > 31) face = face.substr(0, 31);
    const FamilyEntry* fam = face.empty() ? nullptr : Find(face);
    if (!fam && !face.empty()) fam = FindTwin(face);
    // what the system's rules put in its place (they know the look-alikes
    // of common faces and which are monospaced), then a face of the kind
    // the document describes; a missing face of signs gets that too, for
    // its line height, and its codes are drawn as the characters they mean
    if (!fam && !face.empty()) {
        const std::string configured = ConfiguredSubstitute(face);
        if (!configured.empty()) fam = Find(configured);
    }
    if (!fam) fam = Fallback(pitchAndFamily);
    FaceFile out;
    if (!fam || fam->Faces.empty()) return out;
    if (weight <= 0) weight = 400;
    const FaceEntry* best = nullptr;
    long bestScore = 0;
    for (const FaceEntry& f : fam->Faces) {
        long score = (f.Italic != italic ? 100000L : 0L) + std::labs(long(f.Width) - 100) * 100L;
        int dw = f.Weight - weight;
        // a bold request prefers heavier faces, a light one lighter faces
        if (weight >= 600 ? dw < 0 : dw > 0) score += 2000;
        score += std::labs(long(dw));
        if (!best || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    out.Path = best->Path;
    out.Index = best->Index;
    out.Family = fam->Name;
    out.Weight = best->Weight;
    out.Italic = best->Italic;
    return out;
}

bool FindFamily(std::string_view face, std::string* canonical) {
    const FamilyEntry* e = Find(face);
    if (e && canonical) *canonical = e->Name;
    return e != nullptr;
}

const std::vector<FontFamilyInfo>& Families() { return Cat().families; }

std::vector<std::string> Files() {
    std::vector<std::string> files;
    for (const auto& [key, fam] : Cat().byKey)
        for (const FaceEntry& f : fam.Faces) files.push_back(f.Path);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::string TwinOf(std::string_view face) {
    if (Find(face)) return {};
    const FamilyEntry* e = FindTwin(face);
    return e ? e->Name : std::string();
}

namespace {
std::vector<std::string>& AppFonts() {
    static std::vector<std::string> files;
    return files;
}
} // namespace

bool AddAppFont(const std::string& path) {
    if (path.empty()) return false;
    // fontconfig takes any file it can open; only faces it can read count
    int count = 0;
    FcPattern* probe = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!probe) return false;
    FcPatternDestroy(probe);
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())))
        return false;
    AppFonts().push_back(path);
    Invalidate();
    return true;
}

bool RemoveAppFont(const std::string& path) {
    auto& files = AppFonts();
    auto it = std::find(files.begin(), files.end(), path);
    if (it == files.end()) return false;
    files.erase(it);
    // fontconfig cannot forget one file: forget all and add the others back
    FcConfig* config = FcConfigGetCurrent();
    FcConfigAppFontClear(config);
    for (const std::string& f : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str()));
    Invalidate();
    return true;
}

void Invalidate() {
    g_catalog.reset();
    g_fallbacks.clear();
    g_fallbackChars.clear();
    g_substitutes.clear();
}

bool BringUpToDate() {
    FcConfig* before = FcConfigGetCurrent();
    // A reload makes a new current configuration; an unchanged one stays.
    if (!FcInitBringUptoDate()) return false;
    FcConfig* after = FcConfigGetCurrent();
    if (after == before) return false;
    for (const std::string& f : AppFonts())
        FcConfigAppFontAddFile(after, reinterpret_cast<const FcChar8*>(f.c_str()));
    Invalidate();
    return true;
}

} // namespace platform::fontmatch

namespace platform {

bool FontCoveredChars(const Font& font, std::vector<uint16_t>& codes) {
    codes.clear();
    if (font.FilePath().empty()) return false;
    int count = 0;
    FcPattern* pat = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(font.FilePath().c_str()), font.FaceIndex(),
                                     nullptr, &count);
    if (!pat) return false;
    FcCharSet* cs = nullptr;
    const bool ok = FcPatternGetCharSet(pat, FC_CHARSET, 0, &cs) == FcResultMatch && cs;
    if (ok) {
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        // Pages of 256 characters; only the basic plane is kept.
        for (FcChar32 base = FcCharSetFirstPage(cs, map, &next); base != FC_CHARSET_DONE && base <= 0xFFFF;
             base = FcCharSetNextPage(cs, map, &next)) {
            for (int w = 0; w < FC_CHARSET_MAP_SIZE; ++w)
                for (int bit = 0; bit < 32; ++bit)
                    if (map[w] & (FcChar32(1) << bit)) {
                        const FcChar32 c = base + FcChar32(w) * 32 + FcChar32(bit);
                        if (c <= 0xFFFF) codes.push_back(uint16_t(c));
                    }
        }
    }
    FcPatternDestroy(pat);
    return ok;
}

} // namespace platform
