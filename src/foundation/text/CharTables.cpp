#include "foundation/text/CharTables.h"

#include <string_view>

namespace {

// A class is listed as ranges of control codes plus printable members; the
// printable members are spelled out as characters where that is readable.
struct TClassMembers {
    std::string_view ranges;   // pairs of first/last codes
    std::string_view chars;    // single members
};

// The length comes from the literal itself, so an embedded #0 counts.
template <std::size_t N>
constexpr std::string_view L(const char (&s)[N]) { return std::string_view(s, N - 1); }

// Every table below is built by constexpr code, so the tables hold their
// default contents before any static constructor runs.
constexpr TClassMembers kClassMembers[kCharClassCount] = {
    // 0: word separators
    {L("\x02\x0F\x11\x11\x13\x15"),
     L(" !\"#$%()*+,-./:;<=>?@[\\]^_{|}~\x80\x82\x84\x85\x93\x94\x99\xA9\xAB\xAE\xBB")},
    // 1: break codes
    {L("\x02\x08"), L("")},
    // 2: soft breaks
    {L("\x09\x09\x0E\x10\x13\x15"), L(" -")},
    // 3: sentence end
    {L(""), L("!.?")},
    // 4: space-like
    {L("\x02\x09\x0C\x0C\x13\x15"), L(" ")},
    // 5: inverted marks
    {L(""), L("\xA1\xBF")},
    // 6: quotes
    {L(""), L("\"'`\x84\x91\x92\x93\x94\xAB\xBB")},
    // 7: paragraph-level codes
    {L("\x02\x05\x0A\x0B\x10\x11"), L("")},
    // 8: space before
    {L("\x02\x09\x0C\x0D\x13\x15"), L(" #$(*+-/=@[^_{~\x80\x84\x93\xAB")},
    // 9: space after
    {L("\x02\x09\x0C\x0D\x11\x11\x13\x15"), L(" !%)*+,-./:;?@]^_}~\x82\x94\xBB")},
    // 10: space before (French)
    {L("\x02\x09\x0C\x0D\x13\x15"), L(" #(*+-/=@[^_{~\x84\x93")},
    // 11: space after (French)
    {L("\x02\x09\x0C\x0D\x11\x11\x13\x15"), L(" )*+,-./;=@]^_}~\x82\x94")},
    // 12: not printable
    {L("\x00\x1F"), L("\\{}\x96\x97\xA0")},
    // 13: file-name separators
    {L(""), L("\"*/:<>?[\\]{|}\x84\x93\x94\xAB\xBB")},
};

constexpr TCharTable MakeClassTable(const TClassMembers& members) {
    TCharTable t{};
    for (std::size_t i = 0; i + 1 < members.ranges.size(); i += 2)
        for (unsigned c = static_cast<uint8_t>(members.ranges[i]); c <= static_cast<uint8_t>(members.ranges[i + 1]); ++c)
            t[c] = 1;
    for (char ch : members.chars)
        t[static_cast<uint8_t>(ch)] = 1;
    return t;
}

constexpr std::array<TCharTable, kCharClassCount> MakeClassTables(bool spanish) {
    std::array<TCharTable, kCharClassCount> all{};
    for (std::size_t cls = 0; cls < kCharClassCount; ++cls)
        all[cls] = MakeClassTable(kClassMembers[cls]);
    if (spanish) {
        for (uint8_t cls : {uint8_t{ccWordSeparators}, uint8_t{ccSpaceBefore}}) {
            all[cls][0xA1] = 1;
            all[cls][0xBF] = 1;
        }
    }
    return all;
}

constexpr TCharTable MakePrintable() {
    TCharTable t = MakeClassTable(kClassMembers[ccNonPrintable]);
    for (auto& v : t) v = v ? 0 : 1;
    return t;
}

constexpr TCharTable MakeDigits() {
    TCharTable t{};
    for (unsigned c = '0'; c <= '9'; ++c) t[c] = 1;
    return t;
}

constexpr TCharTable MakeLowerCaseMap() {
    TCharTable t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}

constexpr TCharTable MakeLetterMap() {
    TCharTable t{};
    for (unsigned c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c);
    for (unsigned c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c + 32);
    return t;
}

constexpr TCharTable MakePunctuation(const TCharTable& separators) {
    TCharTable t = separators;
    t[' '] = 0;
    return t;
}

constexpr TCharTable MakeHexValues() {
    TCharTable t{};
    for (auto& v : t) v = 0xFF;
    for (unsigned c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
    for (unsigned c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (unsigned c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
    return t;
}

constexpr TCharTable MakeDisplayMap() {
    TCharTable t{};
    t[2] = 182;   // pilcrow for the paragraph mark
    t[4] = 164;
    t[5] = 164;
    t[12] = 176;  // degree sign for the no-break space
    t[13] = 150;  // non-breaking hyphen shown as an en dash
    t[14] = 151;
    t[15] = 150;
    t[16] = 45;   // optional hyphen
    return t;
}

constexpr TCharTable MakeCodeMap() {
    TCharTable t{};
    t[9] = 9;
    t[11] = 7;
    t[12] = 8;
    t[15] = 6;
    t[16] = 13;
    t[31] = 16;
    t[150] = 15;
    t[151] = 14;
    t[160] = 12;
    return t;
}

constexpr TCharTable MakeBreakAfter() {
    TCharTable t{};
    for (unsigned c : {9u, 14u, 15u, 16u, 19u, 20u, 21u, 32u, 45u}) t[c] = 1;
    return t;
}

bool gSpanish = false;

} // namespace

constinit std::array<TCharTable, kCharClassCount> CharClassTables = MakeClassTables(false);
constinit TCharTable PrintableChars = MakePrintable();
constinit TCharTable DigitChars = MakeDigits();
constinit TCharTable LatinLowerCaseMap = MakeLowerCaseMap();
constinit TCharTable LatinLetterMap = MakeLetterMap();
constinit TCharTable PunctuationChars = MakePunctuation(MakeClassTables(false)[ccWordSeparators]);
constinit TCharTable HexDigitValues = MakeHexValues();
constinit TCharTable SpecialCharDisplayMap = MakeDisplayMap();
constinit TCharTable SpecialCharCodeMap = MakeCodeMap();
constinit TCharTable BreakAfterChars = MakeBreakAfter();

void BuildCharTables(bool spanish) {
    gSpanish = spanish;
    CharClassTables = MakeClassTables(spanish);
    PrintableChars = MakePrintable();
    DigitChars = MakeDigits();
    LatinLowerCaseMap = MakeLowerCaseMap();
    LatinLetterMap = MakeLetterMap();
    PunctuationChars = MakePunctuation(CharClassTables[ccWordSeparators]);
    HexDigitValues = MakeHexValues();
    SpecialCharDisplayMap = MakeDisplayMap();
    SpecialCharCodeMap = MakeCodeMap();
    BreakAfterChars = MakeBreakAfter();
}

bool CharTablesAreSpanish() { return gSpanish; }

uint8_t SpecialCharCode(char16_t c) {
    switch (c) {
    case 9: return 9;
    case 150: case 0x2013: return 15;
    case 151: case 0x2014: return 14;
    case 160: return 12;
    case 173: case 0x2011: return 13;
    case 0x2002: return 19;
    case 0x2003: return 20;
    case 0x2005: return 21;
    default: return kNotSpecialChar;
    }
}
