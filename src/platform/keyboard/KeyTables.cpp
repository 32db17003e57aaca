#include "platform/keyboard/KeyTables.h"
#include "platform/keyboard/DesktopKeyboard.h"

#include <unicode/ucnv.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// One key of a layout: its virtual-key code and what it gives unshifted,
// shifted and with AltGr (0: nothing).
struct KeyDef {
    uint8_t vk;
    char32_t plain, shifted, altgr;
};

// Virtual-key codes of the keys that are not letters or digits.
enum : uint8_t {
    vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkEscape = 0x1B, vkSpace = 0x20,
    vkOem1 = 0xBA, vkOemPlus = 0xBB, vkOemComma = 0xBC, vkOemMinus = 0xBD, vkOemPeriod = 0xBE,
    vkOem2 = 0xBF, vkOem3 = 0xC0, vkOem4 = 0xDB, vkOem5 = 0xDC, vkOem6 = 0xDD, vkOem7 = 0xDE,
    vkOem8 = 0xDF, vkOem102 = 0xE2,
};

// Keys every layout shares; they come last so a character any printing key
// gives is found there first.
constexpr KeyDef kCommonKeys[] = {
    {vkSpace, U' ', U' ', 0}, {vkBack, 0x08, 0x08, 0}, {vkTab, 0x09, 0x09, 0},
    {vkReturn, 0x0D, 0x0D, 0}, {vkEscape, 0x1B, 0x1B, 0},
};

constexpr KeyDef kUs[] = {
    {vkOem3, U'`', U'~', 0}, {'1', U'1', U'!', 0}, {'2', U'2', U'@', 0}, {'3', U'3', U'#', 0},
    {'4', U'4', U'$', 0}, {'5', U'5', U'%', 0}, {'6', U'6', U'^', 0}, {'7', U'7', U'&', 0},
    {'8', U'8', U'*', 0}, {'9', U'9', U'(', 0}, {'0', U'0', U')', 0}, {vkOemMinus, U'-', U'_', 0},
    {vkOemPlus, U'=', U'+', 0},
    {'Q', U'q', U'Q', 0}, {'W', U'w', U'W', 0}, {'E', U'e', U'E', 0}, {'R', U'r', U'R', 0},
    {'T', U't', U'T', 0}, {'Y', U'y', U'Y', 0}, {'U', U'u', U'U', 0}, {'I', U'i', U'I', 0},
    {'O', U'o', U'O', 0}, {'P', U'p', U'P', 0}, {vkOem4, U'[', U'{', 0}, {vkOem6, U']', U'}', 0},
    {vkOem5, U'\\', U'|', 0},
    {'A', U'a', U'A', 0}, {'S', U's', U'S', 0}, {'D', U'd', U'D', 0}, {'F', U'f', U'F', 0},
    {'G', U'g', U'G', 0}, {'H', U'h', U'H', 0}, {'J', U'j', U'J', 0}, {'K', U'k', U'K', 0},
    {'L', U'l', U'L', 0}, {vkOem1, U';', U':', 0}, {vkOem7, U'\'', U'"', 0},
    {'Z', U'z', U'Z', 0}, {'X', U'x', U'X', 0}, {'C', U'c', U'C', 0}, {'V', U'v', U'V', 0},
    {'B', U'b', U'B', 0}, {'N', U'n', U'N', 0}, {'M', U'm', U'M', 0}, {vkOemComma, U',', U'<', 0},
    {vkOemPeriod, U'.', U'>', 0}, {vkOem2, U'/', U'?', 0}, {vkOem102, U'\\', U'|', 0},
};

constexpr KeyDef kGerman[] = {
    {vkOem5, U'^', U'°', 0}, {'1', U'1', U'!', 0}, {'2', U'2', U'"', U'²'}, {'3', U'3', U'§', U'³'},
    {'4', U'4', U'$', 0}, {'5', U'5', U'%', 0}, {'6', U'6', U'&', 0}, {'7', U'7', U'/', U'{'},
    {'8', U'8', U'(', U'['}, {'9', U'9', U')', U']'}, {'0', U'0', U'=', U'}'},
    {vkOem4, U'ß', U'?', U'\\'}, {vkOem6, U'´', U'`', 0},
    {'Q', U'q', U'Q', U'@'}, {'W', U'w', U'W', 0}, {'E', U'e', U'E', U'€'}, {'R', U'r', U'R', 0},
    {'T', U't', U'T', 0}, {'Z', U'z', U'Z', 0}, {'U', U'u', U'U', 0}, {'I', U'i', U'I', 0},
    {'O', U'o', U'O', 0}, {'P', U'p', U'P', 0}, {vkOem1, U'ü', U'Ü', 0}, {vkOemPlus, U'+', U'*', U'~'},
    {'A', U'a', U'A', 0}, {'S', U's', U'S', 0}, {'D', U'd', U'D', 0}, {'F', U'f', U'F', 0},
    {'G', U'g', U'G', 0}, {'H', U'h', U'H', 0}, {'J', U'j', U'J', 0}, {'K', U'k', U'K', 0},
    {'L', U'l', U'L', 0}, {vkOem3, U'ö', U'Ö', 0}, {vkOem7, U'ä', U'Ä', 0}, {vkOem2, U'#', U'\'', 0},
    {vkOem102, U'<', U'>', U'|'},
    {'Y', U'y', U'Y', 0}, {'X', U'x', U'X', 0}, {'C', U'c', U'C', 0}, {'V', U'v', U'V', 0},
    {'B', U'b', U'B', 0}, {'N', U'n', U'N', 0}, {'M', U'm', U'M', U'µ'}, {vkOemComma, U',', U';', 0},
    {vkOemPeriod, U'.', U':', 0}, {vkOemMinus, U'-', U'_', 0},
};

constexpr KeyDef kFrench[] = {
    {vkOem7, U'²', 0, 0}, {'1', U'&', U'1', 0}, {'2', U'é', U'2', U'~'}, {'3', U'"', U'3', U'#'},
    {'4', U'\'', U'4', U'{'}, {'5', U'(', U'5', U'['}, {'6', U'-', U'6', U'|'}, {'7', U'è', U'7', U'`'},
    {'8', U'_', U'8', U'\\'}, {'9', U'ç', U'9', U'^'}, {'0', U'à', U'0', U'@'},
    {vkOem4, U')', U'°', U']'}, {vkOemPlus, U'=', U'+', U'}'},
    {'A', U'a', U'A', 0}, {'Z', U'z', U'Z', 0}, {'E', U'e', U'E', U'€'}, {'R', U'r', U'R', 0},
    {'T', U't', U'T', 0}, {'Y', U'y', U'Y', 0}, {'U', U'u', U'U', 0}, {'I', U'i', U'I', 0},
    {'O', U'o', U'O', 0}, {'P', U'p', U'P', 0}, {vkOem6, U'^', U'¨', 0}, {vkOem1, U'$', U'£', U'¤'},
    {'Q', U'q', U'Q', 0}, {'S', U's', U'S', 0}, {'D', U'd', U'D', 0}, {'F', U'f', U'F', 0},
    {'G', U'g', U'G', 0}, {'H', U'h', U'H', 0}, {'J', U'j', U'J', 0}, {'K', U'k', U'K', 0},
    {'L', U'l', U'L', 0}, {'M', U'm', U'M', 0}, {vkOem3, U'ù', U'%', 0}, {vkOem5, U'*', U'µ', 0},
    {vkOem102, U'<', U'>', 0},
    {'W', U'w', U'W', 0}, {'X', U'x', U'X', 0}, {'C', U'c', U'C', 0}, {'V', U'v', U'V', 0},
    {'B', U'b', U'B', 0}, {'N', U'n', U'N', 0}, {vkOemComma, U',', U'?', 0},
    {vkOemPeriod, U';', U'.', 0}, {vkOem2, U':', U'/', 0}, {vkOem8, U'!', U'§', 0},
};

constexpr KeyDef kRussian[] = {
    {vkOem3, U'ё', U'Ё', 0}, {'1', U'1', U'!', 0}, {'2', U'2', U'"', 0}, {'3', U'3', U'№', 0},
    {'4', U'4', U';', 0}, {'5', U'5', U'%', 0}, {'6', U'6', U':', 0}, {'7', U'7', U'?', 0},
    {'8', U'8', U'*', 0}, {'9', U'9', U'(', 0}, {'0', U'0', U')', 0}, {vkOemMinus, U'-', U'_', 0},
    {vkOemPlus, U'=', U'+', 0},
    {'Q', U'й', U'Й', 0}, {'W', U'ц', U'Ц', 0}, {'E', U'у', U'У', 0}, {'R', U'к', U'К', 0},
    {'T', U'е', U'Е', 0}, {'Y', U'н', U'Н', 0}, {'U', U'г', U'Г', 0}, {'I', U'ш', U'Ш', 0},
    {'O', U'щ', U'Щ', 0}, {'P', U'з', U'З', 0}, {vkOem4, U'х', U'Х', 0}, {vkOem6, U'ъ', U'Ъ', 0},
    {vkOem5, U'\\', U'/', 0},
    {'A', U'ф', U'Ф', 0}, {'S', U'ы', U'Ы', 0}, {'D', U'в', U'В', 0}, {'F', U'а', U'А', 0},
    {'G', U'п', U'П', 0}, {'H', U'р', U'Р', 0}, {'J', U'о', U'О', 0}, {'K', U'л', U'Л', 0},
    {'L', U'д', U'Д', 0}, {vkOem1, U'ж', U'Ж', 0}, {vkOem7, U'э', U'Э', 0},
    {'Z', U'я', U'Я', 0}, {'X', U'ч', U'Ч', 0}, {'C', U'с', U'С', 0}, {'V', U'м', U'М', 0},
    {'B', U'и', U'И', 0}, {'N', U'т', U'Т', 0}, {'M', U'ь', U'Ь', 0}, {vkOemComma, U'б', U'Б', 0},
    {vkOemPeriod, U'ю', U'Ю', 0}, {vkOem2, U'.', U',', 0}, {vkOem102, U'\\', U'/', 0},
};

constexpr KeyDef kGreek[] = {
    {vkOem3, U'`', U'~', 0}, {'1', U'1', U'!', 0}, {'2', U'2', U'@', U'²'}, {'3', U'3', U'#', U'³'},
    {'4', U'4', U'$', U'£'}, {'5', U'5', U'%', U'§'}, {'6', U'6', U'^', U'¶'}, {'7', U'7', U'&', 0},
    {'8', U'8', U'*', U'¤'}, {'9', U'9', U'(', U'¦'}, {'0', U'0', U')', U'°'}, {vkOemMinus, U'-', U'_', U'±'},
    {vkOemPlus, U'=', U'+', U'½'},
    {'Q', U';', U':', 0}, {'W', U'ς', U'΅', 0}, {'E', U'ε', U'Ε', U'€'}, {'R', U'ρ', U'Ρ', U'®'},
    {'T', U'τ', U'Τ', 0}, {'Y', U'υ', U'Υ', U'¥'}, {'U', U'θ', U'Θ', 0}, {'I', U'ι', U'Ι', 0},
    {'O', U'ο', U'Ο', 0}, {'P', U'π', U'Π', 0}, {vkOem4, U'[', U'{', U'«'}, {vkOem6, U']', U'}', U'»'},
    {vkOem5, U'\\', U'|', U'¬'},
    {'A', U'α', U'Α', 0}, {'S', U'σ', U'Σ', 0}, {'D', U'δ', U'Δ', 0}, {'F', U'φ', U'Φ', 0},
    {'G', U'γ', U'Γ', 0}, {'H', U'η', U'Η', 0}, {'J', U'ξ', U'Ξ', 0}, {'K', U'κ', U'Κ', 0},
    {'L', U'λ', U'Λ', 0}, {vkOem1, U'΄', U'¨', 0}, {vkOem7, U'\'', U'"', 0},
    {'Z', U'ζ', U'Ζ', 0}, {'X', U'χ', U'Χ', 0}, {'C', U'ψ', U'Ψ', U'©'}, {'V', U'ω', U'Ω', 0},
    {'B', U'β', U'Β', 0}, {'N', U'ν', U'Ν', 0}, {'M', U'μ', U'Μ', 0}, {vkOemComma, U',', U'<', 0},
    {vkOemPeriod, U'.', U'>', 0}, {vkOem2, U'/', U'?', 0}, {vkOem102, U'<', U'>', 0},
};

struct LayoutDef {
    KeyboardLayoutHandle handle;
    const char* shortName;
    const char* localePrefix; // language part of a POSIX locale name
    uint16_t codePage;
    const KeyDef* keys;
    size_t keyCount;
};

template <size_t N>
constexpr LayoutDef Def(KeyboardLayoutHandle h, const char* name, const char* lang, uint16_t cp,
                        const KeyDef (&keys)[N]) {
    return {h, name, lang, cp, keys, N};
}

const LayoutDef kLayouts[] = {
    Def(0x04090409u, "us", "en", 1252, kUs),
    Def(0x04070407u, "de", "de", 1252, kGerman),
    Def(0x040C040Cu, "fr", "fr", 1252, kFrench),
    Def(0x04190419u, "ru", "ru", 1251, kRussian),
    Def(0x04080408u, "gr", "el", 1253, kGreek),
};

const LayoutDef* FindLayout(KeyboardLayoutHandle h) {
    for (const LayoutDef& d : kLayouts)
        if (d.handle == h) return &d;
    return nullptr;
}

// The 256 characters of a single-byte code page, U+FFFF for unassigned bytes.
struct CodePageTable {
    std::array<char32_t, 256> toUnicode{};
    bool ToByte(char32_t u, uint8_t& out) const {
        for (int b = 0; b < 256; ++b)
            if (toUnicode[b] == u) { out = static_cast<uint8_t>(b); return true; }
        return false;
    }
};

CodePageTable BuildCodePage(uint16_t cp) {
    CodePageTable t;
    t.toUnicode.fill(0xFFFF);
    UErrorCode err = U_ZERO_ERROR;
    const std::string name = "windows-" + std::to_string(cp);
    UConverter* conv = ucnv_open(name.c_str(), &err);
    if (U_FAILURE(err) || !conv) {
        for (int b = 0; b < 128; ++b) t.toUnicode[b] = static_cast<char32_t>(b);
        return t;
    }
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4];
        err = U_ZERO_ERROR;
        ucnv_reset(conv);
        // Stop on unassigned bytes instead of substituting, so they stay U+FFFF.
        ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        const int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &err);
        if (U_SUCCESS(err) && n == 1) t.toUnicode[b] = out[0];
    }
    ucnv_close(conv);
    return t;
}

const CodePageTable& CodePage(uint16_t cp) {
    static std::mutex m;
    static std::vector<std::pair<uint16_t, std::unique_ptr<CodePageTable>>> cache;
    std::lock_guard<std::mutex> lock(m);
    for (auto& [c, t] : cache)
        if (c == cp) return *t;
    cache.emplace_back(cp, std::make_unique<CodePageTable>(BuildCodePage(cp)));
    return *cache.back().second;
}

char32_t KeyChar(const KeyDef& k, uint16_t shiftState) {
    const uint16_t mods = shiftState & (ksShift | ksCtrl | ksAlt);
    if (mods == 0) return k.plain;
    if (mods == ksShift) return k.shifted;
    if (mods == (ksCtrl | ksAlt)) return k.altgr;
    return 0;
}

struct LayoutState {
    std::vector<KeyboardLayoutHandle> list;
    KeyboardLayoutHandle active = 0;
};

LayoutState DefaultState() {
    LayoutState s;
    s.list.push_back(0x04090409u);
    s.active = 0x04090409u;
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang) lang = std::getenv("LC_CTYPE");
    if (!lang || !*lang) lang = std::getenv("LANG");
    if (lang && *lang) {
        const std::string l(lang);
        for (const LayoutDef& d : kLayouts) {
            const std::string p = d.localePrefix;
            if (d.handle != 0x04090409u && l.compare(0, p.size(), p) == 0 &&
                (l.size() == p.size() || l[p.size()] == '_' || l[p.size()] == '.')) {
                s.list.push_back(d.handle);
                s.active = d.handle;
                break;
            }
        }
    }
    return s;
}

LayoutState& State() {
    static LayoutState s = DefaultState();
    return s;
}

} // namespace

std::vector<KeyboardLayoutHandle> KnownKeyboardLayouts() {
    std::vector<KeyboardLayoutHandle> r;
    for (const LayoutDef& d : kLayouts) r.push_back(d.handle);
    return r;
}

bool IsKnownKeyboardLayout(KeyboardLayoutHandle layout) { return FindLayout(layout) != nullptr; }

std::string KeyboardLayoutShortName(KeyboardLayoutHandle layout) {
    const LayoutDef* d = FindLayout(layout);
    return d ? d->shortName : "";
}

KeyboardLayoutHandle KeyboardLayoutFromShortName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const LayoutDef& d : kLayouts)
        if (lower == d.shortName) return d.handle;
    return 0;
}

uint16_t KeyboardLayoutCodePage(KeyboardLayoutHandle layout) {
    const LayoutDef* d = FindLayout(layout);
    return d ? d->codePage : 0;
}

uint16_t KeyScanForByte(uint8_t c, KeyboardLayoutHandle layout) {
    const LayoutDef* d = FindLayout(layout);
    if (!d) return kNoKey;
    const char32_t u = CodePage(d->codePage).toUnicode[c];
    if (u == 0xFFFF || u == 0) return kNoKey;
    static constexpr uint16_t kLayers[] = {0, ksShift, ksCtrl | ksAlt};
    for (uint16_t layer : kLayers) {
        for (size_t i = 0; i < d->keyCount; ++i)
            if (KeyChar(d->keys[i], layer) == u) return static_cast<uint16_t>(layer | d->keys[i].vk);
        for (const KeyDef& k : kCommonKeys)
            if (KeyChar(k, layer) == u) return static_cast<uint16_t>(layer | k.vk);
    }
    // Control characters 1-26 are Ctrl with a letter key; line feed is Ctrl+Enter.
    if (u == 0x0A) return static_cast<uint16_t>(ksCtrl | uint16_t{vkReturn});
    if (u >= 1 && u <= 26) return static_cast<uint16_t>(ksCtrl | ('A' + u - 1));
    return kNoKey;
}

bool KeyToByte(uint8_t virtualKey, uint16_t shiftState, KeyboardLayoutHandle layout, uint8_t& out) {
    const LayoutDef* d = FindLayout(layout);
    if (!d) return false;
    char32_t u = 0;
    for (size_t i = 0; i < d->keyCount && !u; ++i)
        if (d->keys[i].vk == virtualKey) u = KeyChar(d->keys[i], shiftState);
    for (const KeyDef& k : kCommonKeys)
        if (!u && k.vk == virtualKey) u = KeyChar(k, shiftState);
    if (!u) return false;
    return CodePage(d->codePage).ToByte(u, out);
}

std::vector<KeyboardLayoutHandle> KeyboardLayoutList() { return State().list; }

KeyboardLayoutHandle ActiveKeyboardLayout() { return State().active; }

void SetKeyboardLayoutList(const std::vector<KeyboardLayoutHandle>& layouts, KeyboardLayoutHandle active) {
    LayoutState s;
    for (KeyboardLayoutHandle h : layouts) {
        if (!FindLayout(h)) continue;
        bool dup = false;
        for (KeyboardLayoutHandle o : s.list) dup = dup || o == h;
        if (!dup) s.list.push_back(h);
    }
    if (s.list.empty()) s.list.push_back(0x04090409u);
    s.active = s.list.front();
    for (KeyboardLayoutHandle h : s.list)
        if (h == active) s.active = h;
    State() = s;
}

static KeyboardLayoutActivator& Activator() {
    static KeyboardLayoutActivator activator = nullptr;
    return activator;
}

void SetKeyboardLayoutActivator(KeyboardLayoutActivator activator) { Activator() = activator; }

bool ActivateKeyboardLayout(KeyboardLayoutHandle layout) {
    LayoutState& s = State();
    bool listed = false;
    for (KeyboardLayoutHandle h : s.list) listed = listed || h == layout;
    if (!listed) return false;
    s.active = layout;
    if (Activator())
        (void)Activator()(layout);
    else
        (void)SwitchDesktopKeyboardLayout(KeyboardLayoutShortName(layout));
    return true;
}

} // namespace platform
