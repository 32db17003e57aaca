/*
 * Holds the AutoCorrect data of each language and keeps it in step with the settings store: word
 * lists, replacement pairs, ordinals, separator sets, quote style and flags. Load merges the
 * user's differences with the built-in resource lists, and SaveToSettings works out those
 * differences again and writes only them. The lists hold code-page bytes and stay sorted by the
 * locale's case table, because the lookups are binary searches, and a change to the replacement
 * pairs must be followed by RebuildReplaceIndex. AutocorrectManager() creates the language objects
 * on first use, and the free functions at the end give the spelling side its access through it.
 * InstallAutocorrectData hooks the saving into the options writer.
 */
#include "proofing/AutoCorrect.h"

#include <algorithm>
#include <cstring>

#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/TextUtils.h"
#include "platform/Resources.h"
#include "platform/text/ByteCase.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "proofing/Spellchecker.h"
#include "proofing/WordOrder.h"

namespace {

// Primary language ids, the low ten bits of a Windows language id; the sublanguage is masked off
// with 0x3FF before they are compared.
constexpr int32_t kFrench = 12, kSpanish = 10, kGerman = 7, kEnglish = 9;
// The highest id, inclusive, that SaveAll looks for in the store.
constexpr int32_t kMaxPrimaryLang = 97;
constexpr int32_t kMaxListLines = 200000;  // a damaged setting cannot grow a list without end

// Depends on the user's locale, not on the language being corrected, so the sets built with it can
// differ between two users with the same settings.
bool SpanishDefault() { return (platform::UserDefaultLangId() & 0x3FF) == kSpanish; }

// Indexed by byte value. The casts to uint8_t matter where char is signed, since a byte above 127
// would otherwise become a negative index.
std::array<bool, 256> BuildPunctuation(bool spanish) {
    std::array<bool, 256> t{};
    for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 21}) t[size_t(c)] = true;
    for (char c : std::string_view(" !\"#$%()*+,-./:;<=>?@[\\]^_{|}~")) t[uint8_t(c)] = true;
    for (int c : {128, 130, 132, 133, 147, 148, 153, 169, 171, 174, 187}) t[size_t(c)] = true;
    if (spanish) t[161] = t[191] = true;
    return t;
}

// Both tables are built once, but the choice between them is made at each call.
const std::array<bool, 256>& Punctuation() {
    static const std::array<bool, 256> plain = BuildPunctuation(false), spanish = BuildPunctuation(true);
    return SpanishDefault() ? spanish : plain;
}

using TCharSet = std::array<uint8_t, 256>;

// Builds a membership table from numeric codes plus the bytes of a string; any byte not named
// stays 0.
TCharSet MakeSet(std::initializer_list<int> codes, std::string_view chars) {
    TCharSet s{};
    for (int c : codes) s[size_t(c)] = 1;
    for (char c : chars) s[uint8_t(c)] = 1;
    return s;
}

// The default characters for SepL. French takes '$', 128 and 171 out again, so those three are
// cleared after the common set is built, and the order of the steps counts.
TCharSet DefaultSepL(bool french) {
    TCharSet s = MakeSet({2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 19, 20, 21, 128, 132, 147, 171}, " #$(*+-/=@[^_{~");
    if (SpanishDefault()) s[161] = s[191] = 1;
    if (french) s['$'] = s[128] = s[171] = 0;
    return s;
}

// The default characters for SepR. Unlike DefaultSepL it does not look at the user's locale, which
// lets IsUsuallyClosingPunctuation keep one table for good. French drops five codes and gains '='.
TCharSet DefaultSepR(bool french) {
    TCharSet s = MakeSet({2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 17, 19, 20, 21, 130, 148, 187}, " !%)*+,-./:;?@]^_}~");
    if (french) {
        for (int c : {int('!'), int('%'), int(':'), int('?'), 187}) s[size_t(c)] = 0;
        s['='] = 1;
    }
    return s;
}

// Both conditions are needed: with a user locale of 3084 even French text gets the general sets.
bool FrenchSets(int32_t lang) { return lang == kFrench && platform::UserDefaultLangId() != 3084; }

// Settings strings are UTF-8; the lists hold code-page bytes.
std::string ToSetting(std::string_view bytes, uint32_t cp) {
    return platform::Utf16ToUtf8(platform::BytesToUtf16(bytes, cp));
}
// The reverse of ToSetting. Both must be given the same code page, or bytes above 127 come back as
// other characters.
std::string FromSetting(std::string_view utf8, uint32_t cp) {
    return platform::Utf16ToBytes(platform::Utf8ToUtf16(utf8), cp);
}

// CR, LF and CR LF each end one line. Empty lines inside the text are kept, but a line break at
// the very end adds no empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> SplitLinesOf(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size() && out.size() < size_t(kMaxListLines)) {
        size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
        out.emplace_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') ++j;
        if (j < text.size() && text[j] == '\n') ++j;
        i = j;
    }
    return out;
}

// Writes the form SplitBars reads. An empty list and a list of one empty string both give an empty
// text, which reads back as an empty list.
std::string JoinBars(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += "||";
        s += lines[i];
    }
    return s;
}

// A separator at the end yields a last empty item, so "a||" gives "a" and ""; the merge in Load
// drops such items. The loop ends at the last item or at the line limit.
std::vector<std::string> SplitBars(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t i = 0;
    while (out.size() < size_t(kMaxListLines)) {
        size_t j = text.find("||", i);
        if (j == std::string_view::npos) {
            out.emplace_back(text.substr(i));
            break;
        }
        out.emplace_back(text.substr(i, j - i));
        i = j + 2;
    }
    return out;
}

const platform::ByteCaseTable& CaseTable(uint32_t cp, uint16_t locale) {
    return platform::ByteCaseTableFor(cp, locale);
}

std::string Lower(std::string_view s, const platform::ByteCaseTable& t) {
    std::string out(s);
    for (char& c : out) c = char(t.Lower[uint8_t(c)]);
    return out;
}

// Compares lower-cased bytes as unsigned values, and a text that is the start of a longer one
// sorts first. This is the order of the word lists, so sorting and searching must both go through
// it with the same table.
int CompareNoCase(std::string_view a, std::string_view b, const platform::ByteCaseTable& t) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = t.Lower[uint8_t(a[i])], y = t.Lower[uint8_t(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A locale without an ANSI code page falls back to 1252, so there is a case table for it as well.
const platform::ByteCaseTable& TableOf(uint16_t locale) {
    return CaseTable(platform::LocaleDefaultAnsiCodePage(locale) ? platform::LocaleDefaultAnsiCodePage(locale) : 1252,
                     locale);
}

// Entries that differ only in case count as one. The sort is stable, so the first of them in the
// input survives; Load puts the user's words before the built-in ones, and the user's spelling
// therefore wins.
void SortWordList(std::vector<std::string>& list, uint16_t locale) {
    const auto& t = TableOf(locale);
    std::stable_sort(list.begin(), list.end(),
                     [&](const std::string& a, const std::string& b) { return CompareNoCase(a, b, t) < 0; });
    list.erase(std::unique(list.begin(), list.end(),
                           [&](const std::string& a, const std::string& b) { return CompareNoCase(a, b, t) == 0; }),
               list.end());
}

// The text to be replaced, which is the part before the tab. A line without a tab is returned
// whole.
std::string_view FromOf(std::string_view line) {
    size_t tab = line.find('\t');
    return tab == std::string_view::npos ? line : line.substr(0, tab);
}

// Sorts by ReplaceLineLess, which places lines with the same replaced text side by side as unique
// needs. That text is compared byte for byte, so "Teh" and "teh" keep a line each.
void SortReplaceList(std::vector<std::string>& list, uint16_t locale) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const std::string& a, const std::string& b) { return ReplaceLineLess(a, b, locale); });
    // Duplicates ignored: one line per replaced text, the first kept.
    list.erase(std::unique(list.begin(), list.end(),
                           [](const std::string& a, const std::string& b) { return FromOf(a) == FromOf(b); }),
               list.end());
}

// Takes 64 bits so that a stored value outside the range is cut to 0 or 0x7FFFFFFF instead of
// wrapping when narrowed.
int32_t ClampFlags(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, 0x7FFFFFFF)); }

// The saver lives in a function-local static, so it exists by the time anyone sets or reads it,
// whatever the order of static initialisation. It is empty until SetUserHyphWordsSaver is called,
// and the write hook tests for that.
std::function<void(TSettingsStorage&, bool)>& HyphWordsSaver() {
    static std::function<void(TSettingsStorage&, bool)> saver;
    return saver;
}

}  // namespace

bool IsAutocorrectPunctuation(uint8_t c) { return Punctuation()[c]; }

// Uses the general set even for French text. The test against 32 leaves out the space and the
// control codes that the set also contains.
bool IsUsuallyClosingPunctuation(uint8_t c) {
    static const TCharSet set = DefaultSepR(false);
    return c > 32 && set[c];
}

// Load finds a language's row by LangId and stores its position in LangSpecificIndex; Count tells
// how many of the three labels are filled, the rest being null. The labels are UTF-8.
const std::vector<TLangSpecificFlags>& AutocorrectLangSpecificFlags() {
    static const std::vector<TLangSpecificFlags> rows = {
        {kFrench, 3,
         {"Replace \"ae\" with \"\xC3\xA6\", \"oe\" with \"\xC5\x93\"", "Separate thousands with spaces",
          "Accept unaccented UPPERCASE characters (EDITION)"}},
        {kSpanish, 1, {"Replace \"a\" and \"o\" in ordinals with \"\xC2\xAA\" and \"\xC2\xBA\" (\"1o\" >> \"1\xC2\xBA\")",
                       nullptr, nullptr}},
    };
    return rows;
}

const TLangSpecificFlags& SpellcheckLangSpecificFlags() {
    static const TLangSpecificFlags row{kFrench, 1, {"Accept unaccented uppercase words (EDITION) as correctly spelt",
                                                     nullptr, nullptr}};
    return row;
}

// --- Marked form and resources ------------------------------------------------

std::string MarkText(std::u16string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string s(kMarkedPrefix);
    for (char16_t u : text) {
        const uint8_t lo = uint8_t(u & 0xFF), hi = uint8_t(u >> 8);
        s += hex[lo >> 4];
        s += hex[lo & 15];
        s += hex[hi >> 4];
        s += hex[hi & 15];
    }
    return s;
}

// Expects the text after the prefix. "5301" gives 0x53 | 0x01 << 8, which is 0x0153. Fewer than
// four digits left at the end are ignored, and lower-case digits are accepted too.
std::u16string DecodeMarked(std::string_view marked) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::u16string out;
    for (size_t i = 0; i + 4 <= marked.size(); i += 4) {
        int d[4];
        for (int k = 0; k < 4; ++k) d[k] = digit(marked[i + size_t(k)]);
        if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;  // a damaged value ends there
        out += char16_t((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8);
    }
    return out;
}

// Brings the replacement, the part after the tab, into marked form and leaves the replaced text as
// bytes.
std::string ToMarkedLine(std::string_view line, uint32_t codePage) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return MarkText(platform::BytesToUtf16(line, codePage));
    std::string_view to = line.substr(tab + 1);
    // A replacement with text behind the prefix is already marked and passes unchanged, so lines
    // read back from the settings are not encoded twice.
    if (to.size() > kMarkedPrefix.size() && to.substr(0, kMarkedPrefix.size()) == kMarkedPrefix) return std::string(line);
    return std::string(line.substr(0, tab + 1)) + MarkText(platform::BytesToUtf16(to, codePage));
}

// The name is upper-cased here, so callers may write it in mixed case; the existence checks in
// Load and SaveToSettings go straight to the resources and spell it in capitals themselves.
std::vector<std::string> LoadTxtResourceList(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    return SplitLinesOf(platform::ResourceData("autocorrect/" + upper));
}

namespace {
// Undoes front coding of one field. A first byte from 14 to 31 stands for that value less 13
// characters taken from the previous field: after "abandon", byte 16 followed by "ndonment" copies
// three characters, "aba", and gives "abandonment". Other fields are literal, and the copy is cut
// to the length of the previous field.
std::string ExpandField(std::string_view field, std::string_view previous) {
    if (field.empty()) return {};
    const uint8_t c = uint8_t(field[0]);
    if (c < 14 || c > 31) return std::string(field);
    return std::string(previous.substr(0, std::min<size_t>(c - 13, previous.size()))) + std::string(field.substr(1));
}
}  // namespace

// Works from the front, because each line builds on the one before it in its already expanded
// form. The first line must be literal. The two sides of a tab are coded separately, each against
// the same side of the previous line; a side the previous line lacks counts as empty.
void ExpandFrontCodedList(std::vector<std::string>& list) {
    if (list.size() < 2) return;
    for (size_t i = 1; i < list.size(); ++i) {
        const std::string& prev = list[i - 1];
        const size_t ptab = prev.find('\t');
        std::string_view p1 = std::string_view(prev).substr(0, ptab == std::string::npos ? prev.size() : ptab);
        std::string_view p2 = ptab == std::string::npos ? std::string_view() : std::string_view(prev).substr(ptab + 1);
        const std::string& line = list[i];
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            list[i] = ExpandField(line, p1);
        } else {
            // Both halves are built as strings of their own first, because `line` refers to the
            // very element that is assigned next.
            std::string a = ExpandField(std::string_view(line).substr(0, tab), p1);
            std::string b = ExpandField(std::string_view(line).substr(tab + 1), p2);
            list[i] = a + '\t' + b;
        }
    }
}

// The same coding with items separated by commas: "abc," followed by byte 15 and "d" becomes
// "abc,abd". The previous item carries over from one line to the next, so the lines must be
// expanded together and in order.
void ExpandFrontCodedCommaList(std::vector<std::string>& list) {
    std::string previous;
    for (std::string& line : list) {
        std::string out;
        size_t i = 0;
        bool first = true;
        while (true) {
            size_t j = line.find(',', i);
            std::string_view item = std::string_view(line).substr(i, j == std::string::npos ? std::string::npos : j - i);
            std::string expanded = ExpandField(item, previous);
            if (!first) out += ',';
            first = false;
            out += expanded;
            previous = expanded;
            if (j == std::string::npos) break;
            i = j + 1;
        }
        line = out;
    }
}

// Returns 1 to 3999, or 0 for anything that is not a numeral in capitals. Fifteen characters are
// enough, as the longest canonical numeral, MMMDCCCLXXXVIII, has exactly that many.
int32_t RomanValue(std::string_view text) {
    if (text.empty() || text.size() > 15) return 0;
    auto value = [](char c) {
        switch (c) {
            case 'I': return 1; case 'V': return 5; case 'X': return 10; case 'L': return 50;
            case 'C': return 100; case 'D': return 500; case 'M': return 1000; default: return 0;
        }
    };
    int32_t total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int v = value(text[i]);
        if (!v) return 0;
        const int next = i + 1 < text.size() ? value(text[i + 1]) : 0;
        // A digit before a larger one is subtracted: "XIV" adds 10, takes away 1 and adds 5,
        // giving 14.
        total += next > v ? -v : v;
    }
    if (total <= 0 || total > 3999) return 0;
    // Only the canonical spelling is a numeral ("IIII", "IC" are not).
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                        {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                        {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"}, {1, "I"}};
    // Spells the total again, largest part first, and compares. "IC" adds up to 99, but 99 is
    // spelt "XCIX", so it is refused.
    std::string canonical;
    int32_t rest = total;
    for (const auto& [v, s] : parts)
        while (rest >= v) {
            canonical += s;
            rest -= v;
        }
    return canonical == text ? total : 0;
}

// The order of RplcTxt: replaced texts without regard to case, then by bytes where they differ
// only in case, so "Teh" comes before "teh". The replacement plays no part. FindReplacePair
// repeats this comparison and must be changed together with it.
bool ReplaceLineLess(std::string_view a, std::string_view b, uint16_t locale) {
    const auto& t = TableOf(locale);
    std::string_view fa = FromOf(a), fb = FromOf(b);
    const int c = CompareNoCase(fa, fb, t);
    if (c) return c < 0;
    return fa < fb;
}

// --- The language object ------------------------------------------------------

TAutocorrectLangOptions::TAutocorrectLangOptions(int32_t langId, TSettingsStorage* store) {
    LangId = langId & 0x3FF;
    Load(store);
}

// The index tables hold positions in RplcTxt, so they are worked out anew for the list the copy
// owns.
std::unique_ptr<TAutocorrectLangOptions> TAutocorrectLangOptions::CreateCopy(const TAutocorrectLangOptions& source) {
    auto copy = std::make_unique<TAutocorrectLangOptions>(source);
    copy->RebuildReplaceIndex();
    return copy;
}

void TAutocorrectLangOptions::Assign(const TAutocorrectLangOptions& source) {
    if (&source == this) return;
    *this = source;
    RebuildReplaceIndex();
}

// Adds the default sublanguage to the primary id: 12 becomes 0x40C. An id of 0 gives 0x400.
uint16_t TAutocorrectLangOptions::Locale() const { return uint16_t(LangId ? (LangId | 0x400) : 0x400); }

// The lists, separator sets and case tables treat one byte as one character, so a locale whose
// code page is not single-byte is handled as 1252.
uint32_t TAutocorrectLangOptions::CodePage() const {
    const uint32_t cp = platform::LocaleDefaultAnsiCodePage(Locale());
    return cp && platform::IsSingleByteCodePage(cp) ? cp : 1252;
}

// Gives 0 for a language without a row, for which Load leaves LangSpecificIndex at -1.
int32_t TAutocorrectLangOptions::FlagCount() const {
    const auto& rows = AutocorrectLangSpecificFlags();
    return LangSpecificIndex >= 0 && size_t(LangSpecificIndex) < rows.size() ? rows[size_t(LangSpecificIndex)].Count : 0;
}

// May be called again on a live object: it replaces the lists and forgets the decisions. A null
// store is allowed; a default-constructed one then takes its place and the same code runs.
void TAutocorrectLangOptions::Load(TSettingsStorage* store) {
    TSettingsStorage nullStore;
    TSettingsStorage& s = store ? *store : nullStore;
    const uint32_t cp = CodePage();
    const uint16_t locale = Locale();

    LangSpecificIndex = -1;
    const auto& rows = AutocorrectLangSpecificFlags();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].LangId == LangId && rows[i].Count > 0) LangSpecificIndex = int32_t(i);

    // RootPath is moved about below, so the caller's value is kept here and put back at the end.
    const std::string root = s.RootPath;
    const std::string key = "Autocorrect\\" + std::to_string(LangId);
    s.OpenKey(key);
    // By default every bit is set, except that French starts with the bit of value 2 cleared.
    Flags = ClampFlags(s.ReadInteger("Flags", 0, 0x7FFFFFFF, LangId == kFrench ? 0x7FFFFFFD : 0x7FFFFFFF));
    AllowQuotes = s.ReadBool("AllowQuotes", true);
    // With nothing stored, German starts with style 2, French with 1 and the others with 0. The
    // clamp keeps the value within the styles that IsOpeningMark and IsClosingMark tell apart.
    Quotes = uint8_t(std::clamp(s.ReadInteger("Quotes", 0, 3, LangId == kGerman ? 2 : LangId == kFrench ? 1 : 0), 0, 3));
    auto readSet = [&](const char* name, const TCharSet& def, TCharSet& set) {
        // A single NUL as the default tells a missing value from a stored empty one. Missing means
        // the built-in set; empty means that the user cleared every character above the space.
        const std::string absent(1, '\0');
        const std::string value = s.ReadString(name, absent);
        if (value == absent) {
            set = def;
            return;
        }
        set = TCharSet{};
        // The codes up to the space are never written, so they keep their
        // built-in entries (the space too: else a saved set read back loses it).
        for (int c = 0; c <= 32; ++c) set[size_t(c)] = def[size_t(c)];
        for (char ch : FromSetting(value, cp)) {
            uint8_t c = uint8_t(ch);
            // Bytes 150 and 151 stand in the settings for the internal codes 15 and 14, the
            // reverse of what writeSet does. This has to happen before the punctuation test, which
            // knows only the internal codes.
            if (c == 150) c = 15;
            else if (c == 151) c = 14;
            if (IsAutocorrectPunctuation(c)) set[c] = 1;
        }
    };
    const bool french = FrenchSets(LangId);
    readSet("SepL", DefaultSepL(french), SepL);
    readSet("SepR", DefaultSepR(french), SepR);
    TwoSentSpcs = s.ReadBool("TwoSentSpcs", true);
    NonbrSpcs = s.ReadBool("NonbrSpcs", true);

    // The lists lie one level below the language's key, so the root becomes that key, for example
    // "Autocorrect\12\" under the old root.
    s.RootPath = root + key + "\\";
    const std::string id = std::to_string(LangId);
    // Builds a working list as the user's own entries plus the built-in ones that were not
    // removed. RootPath is reset after each long read, so that the next name starts from the same
    // key.
    auto merge = [&](const std::string& name, const std::string& resource, bool replace) {
        auto convert = [&](std::vector<std::string>& lines) {
            if (replace)
                for (auto& l : lines) l = ToMarkedLine(l, cp);
        };
        const std::string saved = s.RootPath;
        std::vector<std::string> user = SplitBars(FromSetting(s.ReadLongString(name, std::string()), cp));
        s.RootPath = saved;
        convert(user);
        std::vector<std::string> removed = SplitBars(FromSetting(s.ReadLongString(name + "_Rmv", std::string()), cp));
        s.RootPath = saved;
        convert(removed);
        std::vector<std::string> builtIn = LoadTxtResourceList(resource);
        // Front coding counts the raw bytes of the previous line, so the list must be expanded
        // before its replacements are converted to marked form.
        ExpandFrontCodedList(builtIn);
        convert(builtIn);
        // Sorted by plain bytes, not by locale, because the searches below compare whole lines
        // exactly. A removed pair therefore hides only a built-in line with that same replacement.
        std::sort(removed.begin(), removed.end());
        std::vector<std::string> sortedUser = user;
        std::sort(sortedUser.begin(), sortedUser.end());
        // Built-in lines go in behind the user's and from last to first. The sorts that follow are
        // stable and keep the first of equal entries, so the user's entry beats a built-in one,
        // and of two built-in ones the later wins.
        for (auto it = builtIn.rbegin(); it != builtIn.rend(); ++it) {
            if (it->empty() || std::binary_search(removed.begin(), removed.end(), *it)) continue;
            if (std::binary_search(sortedUser.begin(), sortedUser.end(), *it)) continue;
            user.push_back(*it);
        }
        user.erase(std::remove(user.begin(), user.end(), std::string()), user.end());
        if (replace) SortReplaceList(user, locale);
        else SortWordList(user, locale);
        return user;
    };
    CapSentEx = merge("CapSentEx", "CapSentEx_" + id, false);
    OtherEx = merge("OtherEx", "OtherEx_" + id, false);
    // A language without a replacement list of its own uses the default list. SaveToSettings must
    // make the same choice, or it would compute the differences against another list.
    const std::string rplc = platform::ResourceExists("autocorrect/RPLCTXT_" + id) ? "RplcTxt_" + id : "RplcTxt_Def";
    RplcTxt = merge("RplcTxt", rplc, true);
    RebuildReplaceIndex();

    Ordinals = LoadTxtResourceList("Ordinals_" + id);
    // Ordinals come from the settings only when the resource gives none. The flag is remembered
    // because SaveToSettings writes them back in that case alone.
    OrdinalsFromSettings = Ordinals.empty();
    if (OrdinalsFromSettings) {
        const std::string saved = s.RootPath;
        Ordinals = SplitBars(FromSetting(s.ReadLongString("Ordinals", std::string()), cp));
        s.RootPath = saved;
    } else {
        ExpandFrontCodedList(Ordinals);
    }
    if (Ordinals.size() == 1 && Ordinals[0].empty()) Ordinals.clear();
    // MatchOrdinal sorts the list when it is first needed; clearing the flag makes it do so again
    // after a reload.
    OrdinalsSorted = 0;
    Decisions.clear();
    s.RootPath = root;
}

// Writes each list as its difference from the built-in one. With built-in a, b and current b, c,
// it stores c as added and a as removed. An entry that joins the resource later therefore still
// reaches a user who has saved settings.
void TAutocorrectLangOptions::SaveToSettings(TSettingsStorage& s) const {
    const uint32_t cp = CodePage();
    const std::string root = s.RootPath;
    const std::string key = "Autocorrect\\" + std::to_string(LangId);
    s.OpenKey(key);
    s.WriteInteger("Flags", Flags);
    s.WriteBool("AllowQuotes", AllowQuotes != 0);
    s.WriteInteger("Quotes", Quotes);
    // Writes codes above the space as they are, and 14 and 15 as 151 and 150. Other codes up to 32
    // are left out; readSet takes those from the defaults.
    auto writeSet = [&](const char* name, const TCharSet& set) {
        std::string bytes;
        for (int c = 0; c < 256; ++c) {
            if (!set[size_t(c)]) continue;
            if (c == 14) bytes += char(151);
            else if (c == 15) bytes += char(150);
            else if (c > 32) bytes += char(c);
        }
        s.WriteString(name, ToSetting(bytes, cp));
    };
    writeSet("SepL", SepL);
    writeSet("SepR", SepR);
    s.WriteBool("TwoSentSpcs", TwoSentSpcs != 0);
    s.WriteBool("NonbrSpcs", NonbrSpcs != 0);

    s.RootPath = root + key + "\\";
    const std::string id = std::to_string(LangId);
    auto save = [&](const std::string& name, const std::string& resource, const std::vector<std::string>& current,
                    bool replace) {
        std::vector<std::string> builtIn = LoadTxtResourceList(resource);
        ExpandFrontCodedList(builtIn);
        // The current list is in marked form, so the built-in lines must be too, or every pair
        // would look both added and removed.
        if (replace)
            for (auto& l : builtIn) l = ToMarkedLine(l, cp);
        // The copies are sorted by bytes for the exact searches below, since the lists themselves
        // are in locale order. The originals are still walked for the output.
        std::vector<std::string> sortedBuiltIn = builtIn, sortedCurrent = current;
        std::sort(sortedBuiltIn.begin(), sortedBuiltIn.end());
        std::sort(sortedCurrent.begin(), sortedCurrent.end());
        std::vector<std::string> added, removed;
        for (const auto& l : current)
            if (!std::binary_search(sortedBuiltIn.begin(), sortedBuiltIn.end(), l)) added.push_back(l);
        // Load drops empty lines, so an empty built-in line is absent from the current list and
        // would be recorded as removed if it were not skipped.
        for (const auto& l : builtIn)
            if (!l.empty() && !std::binary_search(sortedCurrent.begin(), sortedCurrent.end(), l)) removed.push_back(l);
        const std::string saved = s.RootPath;
        s.WriteLongString(name, ToSetting(JoinBars(added), cp));
        s.RootPath = saved;
        s.WriteLongString(name + "_Rmv", ToSetting(JoinBars(removed), cp));
        s.RootPath = saved;
    };
    save("CapSentEx", "CapSentEx_" + id, CapSentEx, false);
    save("OtherEx", "OtherEx_" + id, OtherEx, false);
    const std::string rplc = platform::ResourceExists("autocorrect/RPLCTXT_" + id) ? "RplcTxt_" + id : "RplcTxt_Def";
    save("RplcTxt", rplc, RplcTxt, true);
    if (OrdinalsFromSettings) {
        const std::string saved = s.RootPath;
        s.WriteLongString("Ordinals", ToSetting(JoinBars(Ordinals), cp));
        s.RootPath = saved;
    }
    s.RootPath = root;
}

// --- Word lists -------------------------------------------------------------------

bool TAutocorrectLangOptions::ListHas(const std::vector<std::string>& list, std::string_view word, uint16_t locale) {
    const auto& t = TableOf(locale);
    auto it = std::lower_bound(list.begin(), list.end(), word,
                               [&](const std::string& a, std::string_view b) { return CompareNoCase(a, b, t) < 0; });
    return it != list.end() && CompareNoCase(*it, word, t) == 0;
}

// Inserts at the sorted place, which keeps ListHas valid. An empty word, or one already present in
// another case, changes nothing.
void TAutocorrectLangOptions::ListAdd(std::vector<std::string>& list, std::string_view word, uint16_t locale) {
    if (word.empty() || ListHas(list, word, locale)) return;
    const auto& t = TableOf(locale);
    auto it = std::lower_bound(list.begin(), list.end(), word,
                               [&](const std::string& a, std::string_view b) { return CompareNoCase(a, b, t) < 0; });
    list.insert(it, std::string(word));
}

// Removes every entry that equals the word apart from case. It goes through the whole list, so
// unlike ListHas it does not depend on the order.
void TAutocorrectLangOptions::ListRemove(std::vector<std::string>& list, std::string_view word, uint16_t locale) {
    const auto& t = TableOf(locale);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& a) { return CompareNoCase(a, word, t) == 0; }),
               list.end());
}

// True when some exception ends in the text, case ignored: with "e.g." in OtherEx, "g." matches,
// and so does "e.g." itself. Empty text is refused, as it would match the end of any entry.
bool TAutocorrectLangOptions::IsTailOfOtherEx(std::string_view text) const {
    if (text.empty()) return false;
    const auto& t = TableOf(Locale());
    for (const auto& e : OtherEx)
        if (e.size() >= text.size() && CompareNoCase(std::string_view(e).substr(e.size() - text.size()), text, t) == 0)
            return true;
    return false;
}

// --- Replacement pairs ------------------------------------------------------------

void TAutocorrectLangOptions::RebuildReplaceIndex() {
    const auto& t = TableOf(Locale());
    FirstIndex.fill(kNoIndex);
    LastIndex.fill(kNoIndex);
    MaxFromLen = 0;
    // Going backwards, the first line met for a byte is its last index, and FirstIndex is
    // overwritten until the lowest remains. With "(c)", "teh" and "Tje" at 0 to 2, 't' gets first
    // 1 and last 2. The range has no gaps because the list is sorted without regard to case.
    for (int32_t n = int32_t(RplcTxt.size()) - 1; n >= 0; --n) {
        const std::string& line = RplcTxt[size_t(n)];
        if (line.empty()) continue;
        const uint8_t c = t.Lower[uint8_t(line[0])];
        FirstIndex[c] = n;
        if (LastIndex[c] == kNoIndex) LastIndex[c] = n;
        MaxFromLen = std::max(MaxFromLen, int32_t(FromOf(line).size()));
    }
}

// An index out of range gives an empty pair. To keeps the stored form, prefix included; ToW holds
// the decoded text and stays empty when the replacement is not marked.
TReplaceText_Pair TAutocorrectLangOptions::GetReplacePair(int32_t index) const {
    TReplaceText_Pair p;
    if (index < 0 || size_t(index) >= RplcTxt.size()) return p;
    const std::string& line = RplcTxt[size_t(index)];
    const size_t tab = line.find('\t');
    p.From = line.substr(0, tab);
    if (tab != std::string::npos) p.To = line.substr(tab + 1);
    if (p.To.size() >= kMarkedPrefix.size() && std::string_view(p.To).substr(0, kMarkedPrefix.size()) == kMarkedPrefix)
        p.ToW = DecodeMarked(std::string_view(p.To).substr(kMarkedPrefix.size()));
    return p;
}

// Returns the position of the line whose replaced text is exactly this, case included, or -1. It
// relies on the order of ReplaceLineLess.
int32_t TAutocorrectLangOptions::FindReplacePair(std::string_view text) const {
    const auto& t = TableOf(Locale());
    int32_t lo = 0, hi = int32_t(RplcTxt.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        std::string_view from = FromOf(RplcTxt[size_t(mid)]);
        int c = CompareNoCase(from, text, t);
        // Texts that differ only in case are told apart by bytes, so a search for "teh" moves on
        // past "Teh" and does not stop there.
        if (!c) c = from < text ? -1 : from > text ? 1 : 0;
        if (c < 0) lo = mid + 1;
        else if (c > 0) hi = mid - 1;
        else return mid;
    }
    return -1;
}

// Changes the pair for this text or adds one. A text with a tab is refused, because the first tab
// of a line marks where the replacement begins.
void TAutocorrectLangOptions::SetReplacePairW(std::string_view text, std::u16string_view replacement) {
    if (text.empty() || text.find('\t') != std::string_view::npos) return;
    std::string line = std::string(text) + '\t' + MarkText(replacement);
    const int32_t at = FindReplacePair(text);
    if (at >= 0) {
        // The replaced text is the same and only the replacement changes, so the line can stay
        // where it is without upsetting the order.
        RplcTxt[size_t(at)] = line;
    } else {
        const uint16_t locale = Locale();
        auto it = std::lower_bound(RplcTxt.begin(), RplcTxt.end(), line, [&](const std::string& a, const std::string& b) {
            return ReplaceLineLess(a, b, locale);
        });
        RplcTxt.insert(it, line);
    }
    RebuildReplaceIndex();
}

// The replacement is in the language's code page here; it is widened so that both setters store
// the same marked form.
void TAutocorrectLangOptions::SetReplacePair(std::string_view text, std::string_view replacement) {
    SetReplacePairW(text, platform::BytesToUtf16(replacement, CodePage()));
}

// Moves the later pairs down by one, so positions obtained before the call no longer hold. An
// index out of range is ignored.
void TAutocorrectLangOptions::DeleteReplacePair(int32_t index) {
    if (index < 0 || size_t(index) >= RplcTxt.size()) return;
    RplcTxt.erase(RplcTxt.begin() + index);
    RebuildReplaceIndex();
}

// Compares bytes exactly. 0 means that no decision is stored, so a decision of 0 cannot be told
// from none.
int32_t TAutocorrectLangOptions::DecisionFor(std::string_view text) const {
    for (const auto& [t, d] : Decisions)
        if (t == text) return d;
    return 0;
}

// Keeps one decision per text; a second call for the same text replaces the first. EndRun and Load
// clear them.
void TAutocorrectLangOptions::SetDecision(std::string_view text, int32_t decision) {
    for (auto& [t, d] : Decisions)
        if (t == text) {
            d = decision;
            return;
        }
    Decisions.emplace_back(std::string(text), decision);
    std::sort(Decisions.begin(), Decisions.end());
}

// --- Ordinals ---------------------------------------------------------------------

namespace {
// Number (as decimal text) and ending of an ordinal; false when either is empty.
bool SplitOrdinal(std::string_view word, bool romanAllowed, std::string& number, std::string& ending, bool& roman,
                  int32_t& value) {
    // The outputs are reset first, since callers pass in variables that are unset or hold the
    // result of an earlier word.
    number.clear();
    ending.clear();
    roman = false;
    value = 0;
    size_t n = 0;
    // "21st" splits into "21" and "st"; with Roman numerals allowed, "XIVe" gives "14" and "e"
    // with value 14. strchr also finds the terminating NUL, so a NUL byte in the word has to be
    // excluded separately.
    if (romanAllowed && !word.empty() && std::strchr("CDILMVX", word[0]) && word[0]) {
        while (n < word.size() && word[n] && std::strchr("CDILMVX", word[n])) ++n;
        value = RomanValue(word.substr(0, n));
        // The whole run of numeral letters must be a valid numeral; a shorter part of it is not
        // tried.
        if (!value) return false;
        number = std::to_string(value);
        roman = true;
    } else {
        while (n < word.size() && word[n] >= '0' && word[n] <= '9') ++n;
        number = std::string(word.substr(0, n));
    }
    ending = std::string(word.substr(n));
    return !number.empty() && !ending.empty();
}
}  // namespace

// Returns the length of the ending when the word is a known ordinal, else 0. An entry stands for
// all numbers that end in its digits, so "1st" also covers "21st".
int32_t TAutocorrectLangOptions::MatchOrdinal(std::string_view word) {
    if (Ordinals.empty() || word.empty()) return 0;
    const bool romanAllowed = LangId == kEnglish || LangId == kFrench;
    const auto& t = TableOf(Locale());
    auto numberLength = [](const std::string& e) {
        size_t n = 0;
        while (n < e.size() && e[n] >= '0' && e[n] <= '9') ++n;
        return n;
    };
    if (!OrdinalsSorted) {
        // Entries with longer numbers come first, so that a special case such as "11th" is tried
        // before the general "1st". The search below relies on this order.
        std::stable_sort(Ordinals.begin(), Ordinals.end(), [&](const std::string& a, const std::string& b) {
            const size_t la = numberLength(a), lb = numberLength(b);
            if (la != lb) return la > lb;
            return CompareNoCase(a, b, t) < 0;
        });
        OrdinalsSorted = 1;
    }
    std::string number, ending;
    bool roman;
    int32_t value;
    if (!SplitOrdinal(word, romanAllowed, number, ending, roman, value)) return 0;
    if (roman) {
        for (char c : ending)
            if (t.IsUpper[uint8_t(c)]) return 0;
        // Keeps ordinary words from being taken for ordinals: "Le" reads as 50 plus "e" and "Ce"
        // as 100 plus "e", and both stop here.
        if (value > 30) return 0;
        if (LangId == kFrench) {
            static const char* const exceptions[] = {"le", "les", "ce", "ces", "cet", "cette", "de", "des", "me", "mes"};
            const std::string lower = Lower(word, t);
            for (const char* e : exceptions)
                if (lower == e) return 0;
        }
    }
    size_t longestTail = 0;
    for (const std::string& entry : Ordinals) {
        std::string en, ee;
        bool er;
        int32_t ev;
        if (!SplitOrdinal(entry, romanAllowed, en, ee, er, ev)) continue;
        // The entry's digits must be the tail of the word's digits: "1" fits "21", and "11" fits
        // "111" but not "21".
        if (en.size() > number.size() || number.compare(number.size() - en.size(), en.size(), en) != 0) continue;
        // Once a longer number has fitted, shorter ones no longer count. For "11st", the entry
        // "11th" fits the number but not the ending, so "1st" must not accept it.
        if (en.size() < longestTail) return 0;
        // French endings must match in case as well; other languages ignore case.
        const bool same = CompareNoCase(ee, ending, t) == 0 && (LangId != kFrench || ee == ending);
        if (same && !InOtherEx(word)) return int32_t(ending.size());
        longestTail = std::max(longestTail, en.size());
    }
    return 0;
}

// --- Quote marks and ligatures --------------------------------------------------------

bool TAutocorrectLangOptions::IsOpeningMark(uint8_t c) const {
    if (c == '(' || c == '[' || c == '{' || c == 132) return true;
    switch (Quotes) {
        case 2: return c == 171;
        case 3: return c == 147 || c == 187;
        default: return c == 147 || c == 171;
    }
}

bool TAutocorrectLangOptions::IsClosingMark(uint8_t c) const {
    if (c == ')' || c == ']' || c == '}' || c == 148) return true;
    switch (Quotes) {
        case 2: return c == 147 || c == 187;
        case 3: return c == 171;
        default: return c == 187;
    }
}

namespace {
// Loaded and sorted once, on first use. The sort uses 0x40C because LigaturesOfWord searches the
// list with that locale.
const std::vector<std::string>& FrenchLigatureExceptions() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w = LoadTxtResourceList("LigExcept_12");
        ExpandFrontCodedList(w);
        SortWordList(w, 0x40C);
        return w;
    }();
    return words;
}

// Takes a single word, since the exception list is matched against the whole of it. A listed
// French word comes back unchanged.
std::string LigaturesOfWord(std::string_view word, bool french, const platform::ByteCaseTable& t) {
    std::string w(word);
    if (french && TAutocorrectLangOptions::ListHas(FrenchLigatureExceptions(), w, 0x40C)) return w;
    const bool loess = french && (Lower(w, t) == "loess" || Lower(w, t) == "loessique");
    // Runs from the end, so shortening the word does not move the letters still to be looked at.
    // The extra decrement steps over the letter that was just joined.
    for (size_t i = w.size(); i-- > 1;) {
        const char e = w[i], before = w[i - 1];
        if (e != 'e' && e != 'E') continue;
        if (before == 'a' || before == 'A') {
            // The case of the first letter alone decides the result: both "AE" and "Ae" become
            // 198.
            w.replace(i - 1, 2, 1, char(before == 'A' ? 198 : 230));
            --i;
        } else if (before == 'o' || before == 'O') {
            if (french && !loess && i + 2 < w.size()) {
                const uint8_t x = t.Upper[uint8_t(w[i + 1])], y = t.Upper[uint8_t(w[i + 2])];
                // In French, "oe" before one of these letters doubled stays apart: in "moelle" the
                // letters after it are "ll". "loess" and "loessique" would be caught by their
                // "ss", so they are let through by name.
                if (x == y && x && std::strchr("LFTSNM", char(x))) continue;
            }
            w.replace(i - 1, 2, 1, char(before == 'O' ? 140 : 156));
            --i;
        }
    }
    return w;
}
}  // namespace

// Only French depends on the flag; with it off the text is returned as it came. Runs of bytes up
// to 32 are copied unchanged between the words.
std::string TAutocorrectLangOptions::FormLigatures(std::string_view text) const {
    const bool french = LangId == kFrench;
    if (french && !FlagOn(12)) return std::string(text);
    const auto& t = TableOf(Locale());
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        // Spaces and marks below them separate words: each word is looked up
        // in the exception list on its own.
        if (uint8_t(text[i]) <= 32) {
            while (j < text.size() && uint8_t(text[j]) <= 32) ++j;
            out += text.substr(i, j - i);
        } else {
            while (j < text.size() && uint8_t(text[j]) > 32) ++j;
            out += LigaturesOfWord(text.substr(i, j - i), french, t);
        }
        i = j;
    }
    return out;
}

// Returns whether anything was replaced. Each replacement turns one byte into two, so a comparison
// of lengths is enough to tell.
bool TAutocorrectLangOptions::ExpandLigatures(std::string& text) const {
    const auto& t = TableOf(Locale());
    const size_t before = text.size();
    for (size_t i = text.size(); i-- > 0;) {
        const uint8_t c = uint8_t(text[i]);
        if (c != 140 && c != 156 && c != 198 && c != 230) continue;
        const bool oe = c == 140 || c == 156;
        if (c == 156 || c == 230) {
            text.replace(i, 1, oe ? "oe" : "ae");
            continue;
        }
        // A capital ligature becomes "Oe" only at the start of a text with no other capital after
        // it. Byte 140 plus "uvre" gives "Oeuvre", but 140 plus "UVRE" gives "OEUVRE", and inside
        // a word it is always "OE".
        bool restLower = true;
        for (size_t k = i + 1; k < text.size(); ++k)
            if (t.IsUpper[uint8_t(text[k])]) restLower = false;
        const bool title = i == 0 && restLower;
        text.replace(i, 1, oe ? (title ? "Oe" : "OE") : (title ? "Ae" : "AE"));
    }
    return text.size() != before;
}

// --- The manager ------------------------------------------------------------------------

TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(int32_t language) {
    const int32_t id = language & 0x3FF;
    for (auto it = LangOptions.rbegin(); it != LangOptions.rend(); ++it)
        if ((*it)->LangId == id) return **it;
    TSettingsStorage* store = Store ? Store : &OptionsHolder().GetSettingsStorage();
    LangOptions.push_back(std::make_unique<TAutocorrectLangOptions>(id, store));
    return *LangOptions.back();
}

void TAutocorrectManager::BeginRun() {
    PromptShown = 0;
    if (OnBeginRun) OnBeginRun();
}

// Decisions last for one run only, so they are dropped in every loaded language before the
// callback is told.
void TAutocorrectManager::EndRun() {
    for (auto& l : LangOptions) l->Decisions.clear();
    if (OnEndRun) OnEndRun();
}

// When an ini file is written, languages that have a key in the store but are not loaded yet are
// loaded first, so that the loop at the end writes them too. Otherwise only the languages already
// in use are saved.
void TAutocorrectManager::SaveAll(TSettingsStorage& store, bool writingIni) {
    if (writingIni)
        for (int32_t id = 0; id <= kMaxPrimaryLang; ++id) {
            const std::string root = store.RootPath;
            const bool exists = store.KeyExists("Autocorrect\\" + std::to_string(id));
            store.RootPath = root;
            if (exists) GetLangOptions(id);
        }
    for (auto& l : LangOptions) l->SaveToSettings(store);
}

TAutocorrectManager& AutocorrectManager() {
    static TAutocorrectManager manager;
    return manager;
}

// Destroys the language objects, so references from GetLangOptions must not be kept across this
// call. The next request loads the language again.
void ResetAutocorrectManager() {
    AutocorrectManager().LangOptions.clear();
    AutocorrectManager().PromptShown = 0;
}

void SetUserHyphWordsSaver(std::function<void(TSettingsStorage&, bool)> saver) { HyphWordsSaver() = std::move(saver); }

// Only the first call has an effect, so the write hook cannot be added twice.
void InstallAutocorrectData() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool iniFile) {
        const std::string root = store.RootPath;
        AutocorrectManager().SaveAll(store, iniFile);
        // The second saver must start from the same root as the first, whatever the first left
        // behind. The saver is looked up at each write, so it may be set after this installation.
        store.RootPath = root;
        if (HyphWordsSaver()) HyphWordsSaver()(store, iniFile);
        store.RootPath = root;
    });
    // Asked afresh each time, so a changed flag takes effect at once; the first question may load
    // the French options.
    SetFrenchUnaccentedCapitalsQuery([] { return AutocorrectManager().GetLangOptions(kFrench).FlagOn(2); });
}

std::string AutocorrectFormLigatures(int32_t language, std::string_view word) {
    return AutocorrectManager().GetLangOptions(language).FormLigatures(word);
}

bool AutocorrectExpandLigatures(int32_t language, std::string& word) {
    return AutocorrectManager().GetLangOptions(language).ExpandLigatures(word);
}

// Adds a pair only when the option for it is on. A pair that changes nothing, or has no text to
// replace, is dropped.
void AutocorrectChangeAllPair(int32_t language, std::string_view from, std::string_view to) {
    if (!Options.Autocorrect.SplChkrAdds || from.empty() || from == to) return;
    AutocorrectManager().GetLangOptions(language).SetReplacePair(from, to);
}

namespace {
// Text of the AutoCorrect lists (code page `from`) as the engine reads it;
// false when a character has no place in the engine's page.
bool ToEngineText(std::string_view text, uint32_t from, uint32_t to, std::string& out) {
    if (from == to) {
        out.assign(text);
        return true;
    }
    bool lost = false;
    out = platform::Utf16ToBytes(platform::BytesToUtf16(text, from), to, '?', &lost);
    return !lost;
}
}  // namespace

// Fills `data` anew; for an lcid outside 1 to 0xFFFF it returns false and leaves `data` as it was.
// The lists are in the page of the language's default locale and the engine's page follows the
// full lcid, so the texts may need converting.
bool AutocorrectSpellData(int32_t lcid, TAutoCorrectSpellData& data) {
    if (lcid <= 0 || lcid > 0xFFFF) return false;
    const TAutocorrectLangOptions& options = AutocorrectManager().GetLangOptions(lcid);
    const uint32_t from = options.CodePage(), to = CodePageOfLcid(lcid);
    data = TAutoCorrectSpellData{};
    data.Lcid = options.Locale();
    data.Flags = uint32_t(options.Flags);
    data.QuoteStyle = options.Quotes;
    data.TypographicQuotes = options.AllowQuotes != 0;
    std::string text;
    for (const std::vector<std::string>* list : {&options.CapSentEx, &options.OtherEx})
        for (const std::string& word : *list)
            if (!word.empty() && ToEngineText(word, from, to, text)) data.Exceptions.push_back(text);
    for (int32_t i = 0; i < int32_t(options.RplcTxt.size()); ++i) {
        const TReplaceText_Pair pair = options.GetReplacePair(i);
        if (pair.From.empty() || pair.ToW.empty()) continue;
        bool lost = false;
        // Converted straight from UTF-16, so a character that the list's page lacks survives if
        // the engine's page has it. A pair that loses a character on either side is left out, so
        // the engine gets no '?' in its place.
        std::string replacement = platform::Utf16ToBytes(pair.ToW, to, '?', &lost);
        if (lost || !ToEngineText(pair.From, from, to, text)) continue;
        data.Replacements.emplace_back(text, std::move(replacement));
    }
    return true;
}

// Splits ligatures into letter pairs, or joins the pairs when `reverse` is set, for English and
// French only. Returns true only when the word was changed; in the joining direction the word is
// assigned only if the result differs.
bool AutocorrectLanguageTransform(std::string& word, int32_t lcid, bool reverse) {
    const int32_t primary = lcid & 0x3FF;
    if (primary != kEnglish && primary != kFrench) return false;
    const TAutocorrectLangOptions& options = AutocorrectManager().GetLangOptions(lcid);
    if (!reverse) return options.ExpandLigatures(word);
    std::string joined = options.FormLigatures(word);
    if (joined == word) return false;
    word = std::move(joined);
    return true;
}
