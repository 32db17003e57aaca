#include "foundation/text/Numbering.h"

#include <limits>

namespace {

enum : uint16_t { kLangCatalan = 3, kLangCzech = 5, kLangDanish = 6, kLangGerman = 7, kLangEnglish = 9,
                  kLangSpanish = 10, kLangFinnish = 11, kLangFrench = 12, kLangItalian = 16,
                  kLangDutch = 19, kLangNorwegian = 20, kLangPortuguese = 22, kLangSwedish = 29 };

// The words themselves are in code page 1252.
constexpr int32_t kWordsLimit = 999'999;   // German, Spanish, French

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string JoinBlank(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

void CapitalizeFirst(std::string& s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
}

// --- German -----------------------------------------------------------------

const char* const kGermanUnits[20] = {
    "null", "eins", "zwei", "drei", "vier", "f\xFCnf", "sechs", "sieben", "acht", "neun",
    "zehn", "elf", "zw\xF6lf", "dreizehn", "vierzehn", "f\xFCnfzehn", "sechzehn", "siebzehn",
    "achtzehn", "neunzehn"};
const char* const kGermanTens[10] = {
    "", "", "zwanzig", "drei\xDFig", "vierzig", "f\xFCnfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

// "eins" stands alone or at the end ("hunderteins"); in front of "und",
// "hundert" and "tausend" the one is "ein".
std::string GermanUnitInFront(int u) { return u == 1 ? "ein" : kGermanUnits[u]; }

std::string GermanBelow100(int n) {
    if (n < 20) return kGermanUnits[n];
    const int u = n % 10;
    std::string tens = kGermanTens[n / 10];
    return u ? GermanUnitInFront(u) + "und" + tens : tens;
}

// A group of 1..999. A bare "hundert" is only the start of a number (100 to
// 199); after "tausend" the hundred is counted ("eintausendeinhundert").
std::string GermanGroup(int g, bool numberStartsHere) {
    std::string s = g % 100 ? GermanBelow100(g % 100) : std::string();
    const int h = g / 100;
    if (h) s = (h == 1 && numberStartsHere ? std::string() : GermanUnitInFront(h)) + "hundert" + s;
    return s;
}

std::string GermanCardinal(int32_t n) {
    if (n == 0) return "null";
    const int t = n / 1000, low = n % 1000;
    std::string s = low ? GermanGroup(low, t == 0) : std::string();
    if (t) {
        std::string thousands = GermanGroup(t, true);
        if (EndsWith(thousands, "eins")) thousands.pop_back();   // "einundzwanzigtausend", "eintausend"
        s = thousands + "tausend" + s;
    }
    return s;
}

std::string GermanOrdinal(int32_t n) {
    std::string s = GermanCardinal(n);
    struct TEnding { const char* from; const char* to; };
    static const TEnding kEndings[] = {
        {"null", "nullte"}, {"eins", "erste"}, {"drei", "dritte"}, {"acht", "achte"},
        {"ig", "igste"}, {"hundert", "hundertste"}, {"tausend", "tausendste"}};
    for (const TEnding& e : kEndings) {
        if (EndsWith(s, e.from)) {
            s.resize(s.size() - std::string_view(e.from).size());
            return s + e.to;
        }
    }
    return s + "te";
}

// --- English ----------------------------------------------------------------

const char* const kEnglishUnits[20] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kEnglishTens[10] = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

std::string EnglishGroup(int g) {
    std::string s;
    if (g / 100) s = std::string(kEnglishUnits[g / 100]) + " hundred";
    const int r = g % 100;
    if (r == 0 && !s.empty()) return s;
    std::string rest;
    if (r < 20) {
        rest = kEnglishUnits[r];
    } else {
        rest = kEnglishTens[r / 10];
        if (r % 10) rest += std::string("-") + kEnglishUnits[r % 10];
    }
    return JoinBlank(s, rest);
}

std::string EnglishCardinal(int32_t n) {
    if (n == 0) return "zero";
    struct TScale { int32_t value; const char* name; };
    static const TScale kScales[] = {{1'000'000'000, " billion"}, {1'000'000, " million"}, {1'000, " thousand"}};
    std::string s;
    for (const TScale& scale : kScales) {
        const int g = static_cast<int>(n / scale.value);
        n %= scale.value;
        if (g) s = JoinBlank(s, EnglishGroup(g) + scale.name);
    }
    if (n) s = JoinBlank(s, EnglishGroup(static_cast<int>(n)));
    return s;
}

std::string EnglishOrdinal(int32_t n) {
    std::string s = EnglishCardinal(n);
    std::size_t start = s.size();
    while (start > 0 && s[start - 1] >= 'a' && s[start - 1] <= 'z') --start;
    const std::string_view last = std::string_view(s).substr(start);
    struct TIrregular { const char* from; const char* to; };
    static const TIrregular kIrregular[] = {
        {"one", "first"}, {"two", "second"}, {"three", "third"}, {"five", "fifth"}, {"eight", "eighth"},
        {"nine", "ninth"}, {"twelve", "twelfth"}, {"twenty", "twentieth"}, {"thirty", "thirtieth"},
        {"forty", "fortieth"}, {"fifty", "fiftieth"}, {"sixty", "sixtieth"}, {"seventy", "seventieth"},
        {"eighty", "eightieth"}, {"ninety", "ninetieth"}};
    for (const TIrregular& w : kIrregular)
        if (last == w.from) return s.substr(0, start) + w.to;
    return s + "th";
}

// --- Spanish ----------------------------------------------------------------

const char* const kSpanishUnits[30] = {
    "cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez",
    "once", "doce", "trece", "catorce", "quince", "diecis\xE9is", "diecisiete", "dieciocho", "diecinueve",
    "veinte", "veintiuno", "veintid\xF3s", "veintitr\xE9s", "veinticuatro", "veinticinco", "veintis\xE9is",
    "veintisiete", "veintiocho", "veintinueve"};
const char* const kSpanishTens[10] = {
    "", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// The hundreds have their own forms (quinientos, setecientos, novecientos);
// 100 alone is "cien", "ciento" when more follows.
const char* const kSpanishHundreds[10] = {
    "", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos", "seiscientos",
    "setecientos", "ochocientos", "novecientos"};

// Before "mil" the one is shortened: "un mil" is not said, but "veintiún
// mil" and "treinta y un mil" are.
std::string SpanishBelow100(int n, bool beforeMil) {
    if (beforeMil && n == 1) return "un";
    if (beforeMil && n == 21) return "veinti\xFAn";
    if (n < 30) return kSpanishUnits[n];
    std::string s = kSpanishTens[n / 10];
    if (n % 10) s += std::string(" y ") + (beforeMil && n % 10 == 1 ? "un" : kSpanishUnits[n % 10]);
    return s;
}

std::string SpanishGroup(int g, bool beforeMil) {
    const int h = g / 100, r = g % 100;
    std::string rest = r ? SpanishBelow100(r, beforeMil) : std::string();
    if (!h) return rest;
    return JoinBlank(h == 1 && r == 0 ? "cien" : kSpanishHundreds[h], rest);
}

std::string SpanishCardinal(int32_t n) {
    if (n == 0) return "cero";
    const int t = n / 1000, low = n % 1000;
    std::string s = low ? SpanishGroup(low, false) : std::string();
    if (t) s = JoinBlank(t == 1 ? "mil" : SpanishGroup(t, true) + " mil", s);
    return s;
}

// --- French -----------------------------------------------------------------

const char* const kFrenchUnits[20] = {
    "z\xE9ro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
    "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
const char* const kFrenchTens[6] = {"", "", "vingt", "trente", "quarante", "cinquante"};

// `final`: nothing follows the group, so "quatre-vingts" and "deux cents"
// take their plural "s" (which they drop in front of "mille").
std::string FrenchBelow100(int r, bool final) {
    if (r < 20) return kFrenchUnits[r];
    if (r < 60) {
        std::string s = kFrenchTens[r / 10];
        const int u = r % 10;
        if (u == 1) s += " et un";
        else if (u) s += std::string("-") + kFrenchUnits[u];
        return s;
    }
    if (r < 80) {
        const int rest = r - 60;
        if (rest == 0) return "soixante";
        if (rest == 1 || rest == 11) return std::string("soixante et ") + kFrenchUnits[rest];
        return std::string("soixante-") + kFrenchUnits[rest];
    }
    if (r == 80) return final ? "quatre-vingts" : "quatre-vingt";
    return std::string("quatre-vingt-") + kFrenchUnits[r - 80];
}

std::string FrenchGroup(int g, bool final) {
    const int h = g / 100, r = g % 100;
    std::string s;
    if (h >= 2) s = std::string(kFrenchUnits[h]) + (r == 0 && final ? " cents" : " cent");
    else if (h == 1) s = "cent";
    if (r) s = JoinBlank(s, FrenchBelow100(r, final));
    return s;
}

std::string FrenchCardinal(int32_t n) {
    if (n == 0) return "z\xE9ro";
    const int t = n / 1000, low = n % 1000;
    std::string s;
    if (t) s = JoinBlank(t == 1 ? std::string() : FrenchGroup(t, false), "mille");
    if (low) s = JoinBlank(s, FrenchGroup(low, true));
    return s;
}

std::string FrenchOrdinal(int32_t n) {
    if (n == 0) return "z\xE9ro";
    if (n == 1) return "premier";
    std::string s = FrenchCardinal(n);
    // The ordinal is built on the invariable form: "quatre-vingtième".
    if (EndsWith(s, "vingts") || EndsWith(s, "cents")) s.pop_back();
    if (EndsWith(s, "e")) s.pop_back();
    else if (EndsWith(s, "f")) s.back() = 'v';
    else if (EndsWith(s, "q")) s += 'u';
    return s + "i\xE8me";
}

uint16_t PrimaryOf(uint16_t language) { return language & 0x3FF; }

bool HasWords(int32_t n, uint16_t primary) {
    if (n < 0) return false;
    switch (primary) {
    case kLangGerman: case kLangSpanish: case kLangFrench: return n <= kWordsLimit;
    default: return true;
    }
}

} // namespace

std::string NumberToLetters(int32_t n) {
    if (n <= 0) return std::string();
    const int32_t m = n - 1;
    return std::string(static_cast<std::size_t>(m / 26) + 1, static_cast<char>('A' + m % 26));
}

std::string NumberToRoman(int32_t n) {
    if (n <= 0) return std::string();
    // Each decimal digit takes the form its place gives it: 9 as one-ten,
    // 5-8 as five plus ones, 4 as one-five, 1-3 as ones.
    static const char* const kPlaces[3][10] = {
        {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
        {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
        {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"}};
    std::string s(static_cast<std::size_t>(n / 1000), 'M');
    s += kPlaces[0][n / 100 % 10];
    s += kPlaces[1][n / 10 % 10];
    s += kPlaces[2][n % 10];
    return s;
}

int32_t RomanToNumber(std::string_view text, int32_t defaultValue) {
    auto value = [](char c) -> int {
        switch (c) {
        case 'I': return 1; case 'V': return 5; case 'X': return 10; case 'L': return 50;
        case 'C': return 100; case 'D': return 500; case 'M': return 1000;
        default: return 0;
        }
    };
    int64_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int v = value(text[i]);
        if (!v) return defaultValue;
        const int next = i + 1 < text.size() ? value(text[i + 1]) : 0;
        if (next > v) {
            sum += next - v;
            ++i;
        } else {
            sum += v;
        }
        // A long run of "M" must not wrap around into a wrong number.
        if (sum > std::numeric_limits<int32_t>::max()) return defaultValue;
    }
    return static_cast<int32_t>(sum);
}

std::string NumberToOrdinal(int32_t n, uint16_t primaryLanguage) {
    const int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
    const int r = static_cast<int>(magnitude % 100), u = static_cast<int>(magnitude % 10);
    std::string s = std::to_string(n);
    switch (PrimaryOf(primaryLanguage)) {
    case kLangCatalan:
        // 1r primer, 2n segon, 3r tercer, 4t quart, then 5è cinquè ...
        switch (n) {
        case 1: case 3: return s + "r";
        case 2: return s + "n";
        case 4: return s + "t";
        default: return s + "\xE8";
        }
    case kLangCzech: case kLangGerman: case kLangFinnish: case kLangNorwegian:
        return s + ".";
    case kLangDanish:
        switch (r) {
        case 0: return s + "ende";
        case 1: return s + "ste";
        case 2: return s + "nden";
        case 3: return s + "dje";
        case 4: return s + "rde";
        case 5: case 6: case 11: case 12: case 30: return s + "te";
        default: return s + "nde";
        }
    case kLangSpanish: case kLangItalian: case kLangPortuguese:
        return s + "\xBA";
    case kLangFrench:
        return s + (n == 1 ? "er" : "e");
    case kLangDutch:
        return s + "e";
    case kLangSwedish:
        return s + ((u == 1 || u == 2) && r != 11 && r != 12 ? ":a" : ":e");
    default:
        if (r >= 11 && r <= 13) return s + "th";
        switch (u) {
        case 1: return s + "st";
        case 2: return s + "nd";
        case 3: return s + "rd";
        default: return s + "th";
        }
    }
}

std::string NumberToWords(int32_t n, uint16_t primaryLanguage) {
    const uint16_t primary = PrimaryOf(primaryLanguage);
    if (!HasWords(n, primary)) return std::to_string(n);
    std::string s;
    switch (primary) {
    case kLangGerman: s = GermanCardinal(n); break;
    case kLangSpanish: s = SpanishCardinal(n); break;
    case kLangFrench: s = FrenchCardinal(n); break;
    default: s = EnglishCardinal(n); break;
    }
    CapitalizeFirst(s);
    return s;
}

std::string NumberToOrdinalWords(int32_t n, uint16_t primaryLanguage) {
    const uint16_t primary = PrimaryOf(primaryLanguage);
    if (!HasWords(n, primary)) return NumberToOrdinal(n, primary);
    std::string s;
    switch (primary) {
    case kLangGerman: s = GermanOrdinal(n); break;
    case kLangSpanish: s = SpanishCardinal(n); break;   // Spanish lists show the cardinal
    case kLangFrench: s = FrenchOrdinal(n); break;
    default: s = EnglishOrdinal(n); break;
    }
    CapitalizeFirst(s);
    return s;
}
