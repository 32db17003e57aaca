#include "formats/read/RtfControlWords.h"

#include <algorithm>

#include "foundation/text/CharTables.h"

namespace {

constexpr std::array<std::string_view, kRtfControlWordCount> kWords = {
    "aenddoc", "aendnotes", "aftncn", "aftnnalc", "aftnnar", "aftnnauc", "aftnnchi", "aftnnrlc",
    "aftnnruc", "aftnrestart", "aftnrstcont", "aftnsep", "aftnsepc", "aftnstart", "alt",
    "annotation", "atnauthor", "atnicn", "atnid", "atnref", "atntime", "atrfend", "atrfstart",
    "author", "autosavedorigfmt", "autosavedorigname", "b", "bkmkend", "bkmkstart", "blue",
    "brdrcf", "brdrdash", "brdrdashd", "brdrdashdd", "brdrdashdotstr", "brdrdashsm", "brdrdb",
    "brdrdot", "brdremboss", "brdrengrave", "brdrhair", "brdrinset", "brdrnone", "brdroutset",
    "brdrs", "brdrth", "brdrthtnlg", "brdrthtnmg", "brdrthtnsg", "brdrtnthlg", "brdrtnthmg",
    "brdrtnthsg", "brdrtnthtnlg", "brdrtnthtnmg", "brdrtnthtnsg", "brdrtriple", "brdrw",
    "brdrwavy", "brdrwavydb", "bullet", "buptim", "caps", "cell", "cellx", "cf", "charscalex",
    "chftn", "chftnsep", "chftnsepc", "clbrdrb", "clbrdrl", "clbrdrr", "clbrdrt", "clcbpat",
    "clivize", "clpadb", "clpadfb", "clpadfl", "clpadfr", "clpadft", "clpadl", "clpadr", "clpadt",
    "clvertalb", "clvertalc", "clvertalt", "clvmgf", "clvmrg", "colno", "colortbl", "cols",
    "colsr", "colsx", "column", "colw", "comment", "company", "cpg", "creatim", "cs", "ctrl",
    "datafield", "deflang", "deflangcoding", "deftab", "deleted", "dn", "do", "doccomm",
    "dptxbxtext", "ds", "dskcharnr", "dskparnr", "dy", "embo", "emdash", "emfblip", "endash",
    "endnhere", "expnd", "expndtw", "f", "facingp", "falt", "fcharset", "fdecor", "fet", "fi",
    "field", "file", "filetbl", "fldinst", "fldrslt", "fmodern", "fn", "fnetwork", "fnil",
    "fontemb", "fontfile", "fonttbl", "footer", "footerf", "footerl", "footerr", "footery",
    "footnote", "fprq", "froman", "fs", "fscript", "fswiss", "ftnalt", "ftnbj", "ftncn", "ftnnalc",
    "ftnnar", "ftnnauc", "ftnnchi", "ftnnrlc", "ftnnruc", "ftnrestart", "ftnrstcont", "ftnrstpg",
    "ftnsep", "ftnsepc", "ftnstart", "ftntj", "generator", "green", "header", "headerf", "headerl",
    "headerr", "headery", "highlight", "hr", "htmautsp", "hyphauto", "hyphcaps", "hyphconsec",
    "hyphhotz", "hyphpar", "i", "ilvl", "impr", "info", "intbl", "jclisttab", "jpegblip",
    "jpegdata", "keep", "keepn", "keepnoff", "keepoff", "kerning", "keycode", "keywords",
    "landscape", "lang", "ldblquote", "levelfollow", "leveljc", "levellegal", "levelnfc",
    "levelnorestart", "levelnumbers", "levelpicture", "levelstartat", "leveltext", "lfolevel",
    "li", "line", "linebetcol", "list", "listhybrid", "listid", "listlevel", "listoverride",
    "listoverridecount", "listoverridestartat", "listoverridetable", "listpicture", "listsimple",
    "listtable", "listtext", "lndscpsxn", "lquote", "ls", "mac", "margb", "margbsxn", "margl",
    "marglsxn", "margmirror", "margr", "margrsxn", "margt", "margtsxn", "min", "mo", "nextfile",
    "nofpages", "nonshppict", "nosupersub", "nowidctlpar", "objalias", "objautlink", "objclass",
    "objdata", "object", "objemb", "objh", "objhtml", "objlink", "objname", "objocx", "objsect",
    "objtime", "objw", "operator", "outl", "outlinelevel", "page", "pagebb", "pagebboff", "paperh",
    "paperw", "par", "pard", "pghsxn", "pgncont", "pgndec", "pgnlcltr", "pgnlcrm", "pgnrestart",
    "pgnstarts", "pgnucltr", "pgnucrm", "pgwsxn", "pich", "pichgoal", "picprop", "picscalex",
    "picscaley", "pict", "picw", "picwgoal", "plain", "pn", "pnf", "pngblip", "pnhang", "pnindent",
    "pnlvl", "pnlvlblt", "pnprev", "pnseclvl", "pnstart", "pntext", "pntxta", "pntxtb", "printim",
    "private1", "qc", "qj", "ql", "qr", "rdblquote", "red", "result", "revtbl", "revtim", "ri",
    "row", "rquote", "rxe", "s", "sa", "saauto", "saftnnalc", "saftnnar", "saftnnauc", "saftnnchi",
    "saftnnrlc", "saftnnruc", "saftnrestart", "saftnrstcont", "saftnstart", "sb", "sbasedon",
    "sbauto", "sbkcol", "sbkeven", "sbknone", "sbkodd", "sbkpage", "scaps", "sec", "sect", "sectd",
    "sectfullsaved", "sftnbj", "sftnnalc", "sftnnar", "sftnnauc", "sftnnchi", "sftnnrlc",
    "sftnnruc", "sftnrestart", "sftnrstcont", "sftnrstpg", "sftnstart", "sftntj", "shad", "shift",
    "shppict", "sl", "slmult", "sn", "snext", "sp", "stloverrides", "strike", "striked",
    "stylesheet", "sub", "subject", "super", "sv", "tab", "tb", "tc", "template", "title",
    "titlepg", "tldot", "tlhyph", "tlul", "tqc", "tqdec", "tqr", "trbrdrb", "trbrdrh", "trbrdrl",
    "trbrdrr", "trbrdrt", "trbrdrv", "trcbpat", "trgaph", "trhdr", "trkeep", "trleft", "trowd",
    "trpaddb", "trpaddfb", "trpaddfl", "trpaddfr", "trpaddft", "trpaddl", "trpaddr", "trpaddt",
    "trqc", "trql", "trqr", "trrh", "trspdb", "trspdfb", "trspdfl", "trspdfr", "trspdft", "trspdl",
    "trspdr", "trspdt", "tx", "txe", "u", "uc", "ud", "ul", "ulc", "uld", "uldash", "uldashd",
    "uldashdd", "uldb", "ulhwave", "ulldash", "ulnone", "ulth", "ulthd", "ulthdash", "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave", "up", "upr", "useltbaln", "version",
    "viewscale", "viewzk", "widctlpar", "widowctrl", "wmetafile", "xe", "yr", "zoomtofitpage",
};

constexpr std::array<int16_t, kRtfDestinationWordCount> kDestinations = {
    rwAftncn, rwAftnsep, rwAftnsepc, rwAnnotation, rwAtnauthor, rwAtnicn, rwAtnid, rwAtnref,
    rwAtntime, rwAtrfend, rwAtrfstart, rwAuthor, rwAutosavedorigfmt, rwAutosavedorigname,
    rwBkmkend, rwBkmkstart, rwBuptim, rwColortbl, rwComment, rwCompany, rwCreatim, rwDatafield,
    rwDo, rwDoccomm, rwDptxbxtext, rwFalt, rwField, rwFile, rwFiletbl, rwFldinst, rwFldrslt,
    rwFnetwork, rwFontemb, rwFontfile, rwFonttbl, rwFooter, rwFooterf, rwFooterl, rwFooterr,
    rwFootnote, rwFtncn, rwFtnsep, rwFtnsepc, rwGenerator, rwHeader, rwHeaderf, rwHeaderl,
    rwHeaderr, rwInfo, rwJpegdata, rwKeywords, rwLevelnumbers, rwLeveltext, rwLfolevel, rwList,
    rwListlevel, rwListoverride, rwListoverridetable, rwListpicture, rwListtable, rwListtext,
    rwNextfile, rwNonshppict, rwObjalias, rwObjclass, rwObjdata, rwObject, rwObjname, rwObjsect,
    rwObjtime, rwOperator, rwPicprop, rwPict, rwPn, rwPnseclvl, rwPntext, rwPntxta, rwPntxtb,
    rwPrintim, rwPrivate1, rwResult, rwRevtbl, rwRevtim, rwRxe, rwShppict, rwStylesheet, rwSubject,
    rwTc, rwTemplate, rwTitle, rwTxe, rwUd, rwUpr, rwXe,
};

constexpr std::array<int16_t, 13> kOwnWords = {
    rwAutosavedorigfmt, rwAutosavedorigname, rwClivize, rwDeflangcoding, rwDskcharnr, rwDskparnr,
    rwJpegdata, rwKeepnoff, rwKeepoff, rwPagebboff, rwSectfullsaved, rwStloverrides,
    rwZoomtofitpage,
};

// Lower-case letters; "private1" alone ends in a digit (the tokeniser cuts
// it as "private" with the parameter 1, so it is written, never looked up).
constexpr bool IsLowerWord(std::string_view w) {
    if (w.empty() || w.size() > kRtfMaxWordLength || w[0] < 'a' || w[0] > 'z') return false;
    for (char c : w)
        if ((c < 'a' || c > 'z') && !(w == "private1" && c == '1')) return false;
    return true;
}

constexpr bool TableIsWellFormed() {
    for (size_t i = 0; i < kWords.size(); ++i) {
        if (!IsLowerWord(kWords[i])) return false;
        if (i > 0 && !(kWords[i - 1] < kWords[i])) return false;   // strictly increasing bytes
    }
    for (size_t i = 1; i < kDestinations.size(); ++i)
        if (kDestinations[i - 1] >= kDestinations[i]) return false;
    return true;
}
static_assert(TableIsWellFormed(), "the tables are sorted, unique and lower-case");

constexpr int32_t CountOfLength(size_t n) {
    int32_t count = 0;
    for (auto w : kWords) count += w.size() == n ? 1 : 0;
    return count;
}
static_assert(CountOfLength(1) == 5 && CountOfLength(2) == 34);
static_assert(kWords[rwPar] == "par" && kWords[rwAenddoc] == "aenddoc" &&
              kWords[rwZoomtofitpage] == "zoomtofitpage" && kWords[rwUlnone] == "ulnone");

constexpr TTagStrs MakeTagStrs() {
    TTagStrs t;
    for (auto& slot : t.OneLetter) slot = -1;
    for (int32_t i = 0; i < kRtfControlWordCount; ++i) {
        const std::string_view w = kWords[static_cast<size_t>(i)];
        if (w.size() == 1) {
            t.OneLetter[w[0] - 'a'] = i;
            continue;
        }
        auto& pair = t.Pairs[(w[0] - 'a') * 26 + (w[1] - 'a')];
        if (w.size() == 2) {
            pair.Word = i;
            continue;
        }
        pair.Last = i;
        if (pair.First < 0) pair.First = i;
        t.Tails[i] = {w.data() + 2, static_cast<int32_t>(w.size())};
    }
    return t;
}

constexpr std::array<uint8_t, 256> MakeByteClass() {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = b < 0x20 ? 0 : b < 0x80 ? 1 : 3;
    t['\\'] = t['{'] = t['}'] = 2;
    return t;
}

enum : uint8_t { kFlagDestination = 1, kFlagOwn = 2 };

constexpr std::array<uint8_t, kRtfControlWordCount> MakeFlags() {
    std::array<uint8_t, kRtfControlWordCount> f{};
    for (int16_t i : kDestinations) f[static_cast<size_t>(i)] |= kFlagDestination;
    for (int16_t i : kOwnWords) f[static_cast<size_t>(i)] |= kFlagOwn;
    return f;
}
constexpr std::array<uint8_t, kRtfControlWordCount> kFlags = MakeFlags();

inline uint8_t U(char c) { return static_cast<uint8_t>(c); }

bool IsLetterAt(const char* p, const char* end) { return (!end || p < end) && LatinLetterMap[U(*p)] != 0; }
bool IsDigitAt(const char* p, const char* end) { return (!end || p < end) && DigitChars[U(*p)] != 0; }
bool IsAt(const char* p, const char* end, char c) { return (!end || p < end) && *p == c; }

} // namespace

constinit const TTagStrs TagStrs = MakeTagStrs();
constinit const std::array<int16_t, kRtfDestinationWordCount> RtfDestinationWords = kDestinations;
constinit const std::array<uint8_t, 256> RtfByteClass = MakeByteClass();
constinit const TRtfToken ParToken = {"par", 3, 3};

std::string_view RtfControlWordText(int32_t index) {
    return index >= 0 && index < kRtfControlWordCount ? kWords[static_cast<size_t>(index)] : std::string_view();
}

TRtfWordKind RtfControlWordKind(int32_t index) {
    return index >= 0 && index < kRtfControlWordCount && (kFlags[static_cast<size_t>(index)] & kFlagDestination)
               ? TRtfWordKind::Destination
               : TRtfWordKind::Word;
}

bool IsOwnRtfControlWord(int32_t index) {
    return index >= 0 && index < kRtfControlWordCount && (kFlags[static_cast<size_t>(index)] & kFlagOwn) != 0;
}

bool IsRtfDestinationWord(int32_t index) {
    return std::binary_search(RtfDestinationWords.begin(), RtfDestinationWords.end(), index);
}

int32_t FindRtfControlWord(const TRtfToken& token) {
    const int32_t n = token.LettersLength;
    if (n <= 0 || n > kRtfMaxWordLength || !token.Text) return -1;
    const char* s = token.Text;
    // Only lower-case letters index the slots; anything else is no word.
    auto letter = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' : -1; };
    const int a = letter(s[0]);
    if (a < 0) return -1;
    if (n == 1) return TagStrs.OneLetter[a];
    const int b = letter(s[1]);
    if (b < 0) return -1;
    const TTagStrs::TPrefix& pair = TagStrs.Pairs[a * 26 + b];
    if (n == 2) return pair.Word;
    if (pair.First < 0) return -1;
    const std::string_view rest(s + 2, static_cast<size_t>(n - 2));
    int32_t low = pair.First, high = pair.Last;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const TTagStrs::TTail& tail = TagStrs.Tails[middle];
        const std::string_view stored(tail.Text, static_cast<size_t>(tail.Length - 2));
        const int cmp = stored.compare(rest);
        if (cmp < 0) low = middle + 1;
        else if (cmp > 0) high = middle - 1;
        else return middle;
    }
    return -1;
}

char RtfControlWordLetter(const char* p) {
    return p[0] == '\\' ? static_cast<char>(LatinLetterMap[U(p[1])]) : '\0';
}

bool IsRtfStarDestination(const char* p) {
    return p[0] == '{' && p[1] == '\\' && p[2] == '*';
}

void SplitRtfControlWord(char* p, const char* end, TRtfToken& token) {
    char* q = p;
    while (IsLetterAt(q, end)) {
        *q = static_cast<char>(LatinLetterMap[U(*q)]);
        ++q;
    }
    token.Text = p;
    token.LettersLength = static_cast<int32_t>(q - p);
    if (IsAt(q, end, ' ')) {
        token.TotalLength = token.LettersLength + 1;
        return;
    }
    if (IsAt(q, end, '-')) ++q;
    while (IsDigitAt(q, end)) ++q;
    if (IsAt(q, end, ' ')) ++q;
    token.TotalLength = static_cast<int32_t>(q - p);
}

void SplitRtfControlWord(char* p, TRtfToken& token) { SplitRtfControlWord(p, nullptr, token); }

int32_t RtfParameterLength(const TRtfToken& token) {
    int32_t n = token.TotalLength - token.LettersLength;
    if (n > 0 && token.Text[token.TotalLength - 1] == ' ') --n;
    return n;
}

int32_t RtfWordParameter(const TRtfToken& token) {
    const char* first = token.Text + token.LettersLength;   // the walk never goes into the letters
    const char* p = token.Text + token.TotalLength;
    if (p > first && p[-1] == ' ') --p;
    // Unsigned arithmetic: values past 32 bits wrap as the format expects
    // instead of overflowing.
    uint32_t sum = 0, place = 1;
    while (p > first && DigitChars[U(p[-1])]) {
        --p;
        sum += static_cast<uint32_t>(*p - '0') * place;
        place *= 10u;
    }
    if (p > first && p[-1] == '-') sum = 0u - sum;
    return static_cast<int32_t>(sum);
}

int32_t RtfToggleParameter(const TRtfToken& token) {
    return RtfParameterLength(token) > 0 ? RtfWordParameter(token) : 1;
}

int32_t HexToBytes(const char*& cursor, const char* end, uint8_t* buffer, int32_t n) {
    int32_t count = 0;
    const char* p = cursor;
    while (count < n) {
        if (end && end - p < 2) break;
        const uint8_t high = HexDigitValues[U(p[0])];
        if (high > 15) break;
        // A lone digit before anything else is left alone: taking its
        // neighbour as a digit would swallow the group's closing brace.
        const uint8_t low = HexDigitValues[U(p[1])];
        if (low > 15) break;
        buffer[count++] = static_cast<uint8_t>((high << 4) | low);
        p += 2;
    }
    cursor = p;
    return count;
}

int32_t HexToBytes(const char*& cursor, uint8_t* buffer, int32_t n) { return HexToBytes(cursor, nullptr, buffer, n); }

int32_t HexEscapesToBytes(char* p, int32_t budget) {
    auto digit = [](char c) {
        const uint8_t v = HexDigitValues[U(c)];
        return v > 15 ? uint8_t{0} : v;
    };
    int32_t k = 0;
    while (budget >= 4 && p[4 * k] == '\\' && p[4 * k + 1] == '\'') {
        const uint8_t value = static_cast<uint8_t>((digit(p[4 * k + 2]) << 4) | digit(p[4 * k + 3]));
        p[k] = static_cast<char>(value);
        ++k;
        budget -= 4;
    }
    return budget;
}

void BytesToHex(const uint8_t* bytes, char* out, int32_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int32_t i = 0; i < n; ++i) {
        *out++ = kDigits[bytes[i] >> 4];
        *out++ = kDigits[bytes[i] & 15];
    }
}

namespace {
int32_t RunOfClass(const char* bytes, int32_t n, uint8_t cls) {
    int32_t i = 0;
    while (i < n && RtfByteClass[U(bytes[i])] == cls) ++i;
    return i;
}
} // namespace

int32_t RtfPlainRunLength(const char* bytes, int32_t n) { return RunOfClass(bytes, n, 1); }
int32_t RtfHighRunLength(const char* bytes, int32_t n) { return RunOfClass(bytes, n, 3); }

void WriteRtfHexEscapes(const uint8_t* bytes, char* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        *out++ = '\\';
        *out++ = '\'';
        BytesToHex(bytes + i, out, 1);
        out += 2;
    }
}
