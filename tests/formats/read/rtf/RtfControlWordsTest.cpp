// The RTF control-word table: every word is found through the tokeniser
// and the look-up index, non-words are rejected, and the tokeniser and hex
// helpers cut and decode exactly what the format says.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "formats/read/RtfControlWords.h"

namespace {

// Cuts the control word after the backslash at the start of `text`; the
// buffer is kept so that the token's text stays valid.
struct Cut {
    std::string buffer;
    TRtfToken token;
    explicit Cut(const std::string& text) : buffer(text + std::string(4, '\0')) {
        SplitRtfControlWord(buffer.data() + 1, token);
    }
    std::string word() const { return std::string(token.Text, static_cast<size_t>(token.LettersLength)); }
};

// The list as the format documentation gives it, index 0 first.
const char* const kExpectedWords =
    "aenddoc aendnotes aftncn aftnnalc aftnnar aftnnauc aftnnchi aftnnrlc aftnnruc aftnrestart aftnrstcont "
    "aftnsep aftnsepc aftnstart alt annotation atnauthor atnicn atnid atnref atntime atrfend atrfstart author "
    "autosavedorigfmt autosavedorigname b bkmkend bkmkstart blue brdrcf brdrdash brdrdashd brdrdashdd "
    "brdrdashdotstr brdrdashsm brdrdb brdrdot brdremboss brdrengrave brdrhair brdrinset brdrnone brdroutset "
    "brdrs brdrth brdrthtnlg brdrthtnmg brdrthtnsg brdrtnthlg brdrtnthmg brdrtnthsg brdrtnthtnlg brdrtnthtnmg "
    "brdrtnthtnsg brdrtriple brdrw brdrwavy brdrwavydb bullet buptim caps cell cellx cf charscalex chftn "
    "chftnsep chftnsepc clbrdrb clbrdrl clbrdrr clbrdrt clcbpat clivize clpadb clpadfb clpadfl clpadfr clpadft "
    "clpadl clpadr clpadt clvertalb clvertalc clvertalt clvmgf clvmrg colno colortbl cols colsr colsx column "
    "colw comment company cpg creatim cs ctrl datafield deflang deflangcoding deftab deleted dn do doccomm "
    "dptxbxtext ds dskcharnr dskparnr dy embo emdash emfblip endash endnhere expnd expndtw f facingp falt "
    "fcharset fdecor fet fi field file filetbl fldinst fldrslt fmodern fn fnetwork fnil fontemb fontfile "
    "fonttbl footer footerf footerl footerr footery footnote fprq froman fs fscript fswiss ftnalt ftnbj ftncn "
    "ftnnalc ftnnar ftnnauc ftnnchi ftnnrlc ftnnruc ftnrestart ftnrstcont ftnrstpg ftnsep ftnsepc ftnstart "
    "ftntj generator green header headerf headerl headerr headery highlight hr htmautsp hyphauto hyphcaps "
    "hyphconsec hyphhotz hyphpar i ilvl impr info intbl jclisttab jpegblip jpegdata keep keepn keepnoff keepoff "
    "kerning keycode keywords landscape lang ldblquote levelfollow leveljc levellegal levelnfc levelnorestart "
    "levelnumbers levelpicture levelstartat leveltext lfolevel li line linebetcol list listhybrid listid "
    "listlevel listoverride listoverridecount listoverridestartat listoverridetable listpicture listsimple "
    "listtable listtext lndscpsxn lquote ls mac margb margbsxn margl marglsxn margmirror margr margrsxn margt "
    "margtsxn min mo nextfile nofpages nonshppict nosupersub nowidctlpar objalias objautlink objclass objdata "
    "object objemb objh objhtml objlink objname objocx objsect objtime objw operator outl outlinelevel page "
    "pagebb pagebboff paperh paperw par pard pghsxn pgncont pgndec pgnlcltr pgnlcrm pgnrestart pgnstarts "
    "pgnucltr pgnucrm pgwsxn pich pichgoal picprop picscalex picscaley pict picw picwgoal plain pn pnf pngblip "
    "pnhang pnindent pnlvl pnlvlblt pnprev pnseclvl pnstart pntext pntxta pntxtb printim private1 qc qj ql qr "
    "rdblquote red result revtbl revtim ri row rquote rxe s sa saauto saftnnalc saftnnar saftnnauc saftnnchi "
    "saftnnrlc saftnnruc saftnrestart saftnrstcont saftnstart sb sbasedon sbauto sbkcol sbkeven sbknone "
    "sbkodd sbkpage scaps sec sect sectd sectfullsaved sftnbj sftnnalc sftnnar sftnnauc sftnnchi sftnnrlc "
    "sftnnruc sftnrestart sftnrstcont sftnrstpg sftnstart sftntj shad shift shppict sl slmult sn snext sp "
    "stloverrides strike striked stylesheet sub subject super sv tab tb tc template title titlepg tldot "
    "tlhyph tlul tqc tqdec tqr trbrdrb trbrdrh trbrdrl trbrdrr trbrdrt trbrdrv trcbpat trgaph trhdr trkeep "
    "trleft trowd trpaddb trpaddfb trpaddfl trpaddfr trpaddft trpaddl trpaddr trpaddt trqc trql trqr trrh "
    "trspdb trspdfb trspdfl trspdfr trspdft trspdl trspdr trspdt tx txe u uc ud ul ulc uld uldash uldashd "
    "uldashdd uldb ulhwave ulldash ulnone ulth ulthd ulthdash ulthdashd ulthdashdd ulthldash ululdbwave ulw "
    "ulwave up upr useltbaln version viewscale viewzk widctlpar widowctrl wmetafile xe yr zoomtofitpage";

const char* const kExpectedDestinations =
    "aftncn aftnsep aftnsepc annotation atnauthor atnicn atnid atnref atntime atrfend atrfstart author "
    "autosavedorigfmt autosavedorigname bkmkend bkmkstart buptim colortbl comment company creatim datafield "
    "do doccomm dptxbxtext falt field file filetbl fldinst fldrslt fnetwork fontemb fontfile fonttbl footer "
    "footerf footerl footerr footnote ftncn ftnsep ftnsepc generator header headerf headerl headerr info "
    "jpegdata keywords levelnumbers leveltext lfolevel list listlevel listoverride listoverridetable "
    "listpicture listtable listtext nextfile nonshppict objalias objclass objdata object objname objsect "
    "objtime operator picprop pict pn pnseclvl pntext pntxta pntxtb printim private1 result revtbl revtim rxe "
    "shppict stylesheet subject tc template title txe ud upr xe";

std::vector<std::string> Split(const char* text) {
    std::vector<std::string> out;
    std::string w;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!w.empty()) out.push_back(w);
            w.clear();
            if (!*p) break;
        } else {
            w += *p;
        }
    }
    return out;
}

} // namespace

TEST(RtfControlWords, EveryWordIsFoundAtItsIndexWithItsKind) {
    const std::vector<std::string> words = Split(kExpectedWords);
    const std::vector<std::string> dests = Split(kExpectedDestinations);
    ASSERT_EQ(words.size(), 449u);
    ASSERT_EQ(dests.size(), 94u);
    const std::set<std::string> destSet(dests.begin(), dests.end());
    const std::set<std::string> own = {"autosavedorigfmt", "autosavedorigname", "clivize", "deflangcoding",
                                       "dskcharnr", "dskparnr", "jpegdata", "keepnoff", "keepoff",
                                       "pagebboff", "sectfullsaved", "stloverrides", "zoomtofitpage"};
    for (int32_t i = 0; i < kRtfControlWordCount; ++i) {
        const std::string& w = words[static_cast<size_t>(i)];
        ASSERT_EQ(RtfControlWordText(i), w) << i;
        // Straight from the token, as the writer's own words come back.
        const TRtfToken direct{w.c_str(), static_cast<int32_t>(w.size()), static_cast<int32_t>(w.size())};
        EXPECT_EQ(FindRtfControlWord(direct), i) << w;
        // Through the tokeniser, in upper case and with a parameter.
        if (w != "private1") {
            std::string upper = w;
            for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
            Cut cut("\\" + upper + "12 ");
            EXPECT_EQ(FindRtfControlWord(cut.token), i) << w;
            EXPECT_EQ(cut.word(), w);
            EXPECT_EQ(RtfWordParameter(cut.token), 12);
        }
        const bool isDest = destSet.count(w) != 0;
        EXPECT_EQ(RtfControlWordKind(i) == TRtfWordKind::Destination, isDest) << w;
        EXPECT_EQ(IsRtfDestinationWord(i), isDest) << w;
        EXPECT_EQ(IsOwnRtfControlWord(i), own.count(w) != 0) << w;

        // Near misses: one letter more, one less, the last letter changed.
        for (std::string miss : {w + "a", w + "z", w.substr(0, w.size() - 1),
                                 w.substr(0, w.size() - 1) + (w.back() == 'q' ? 'j' : 'q')}) {
            if (miss.empty() || std::find(words.begin(), words.end(), miss) != words.end()) continue;
            const TRtfToken t{miss.c_str(), static_cast<int32_t>(miss.size()), static_cast<int32_t>(miss.size())};
            EXPECT_EQ(FindRtfControlWord(t), -1) << miss;
        }
    }
    EXPECT_EQ(RtfControlWordText(-1), "");
    EXPECT_EQ(RtfControlWordText(449), "");
    EXPECT_EQ(RtfDestinationWords.front(), rwAftncn);
    EXPECT_EQ(RtfDestinationWords.back(), rwXe);
}

TEST(RtfControlWords, HandPickedWordsAndNonWords) {
    struct Case { const char* input; int32_t index; };
    const Case cases[] = {
        {"\\par", rwPar},     {"\\PaRd", rwPard},        {"\\ul", rwUl},   {"\\ulnone", rwUlnone},
        {"\\b", rwB},         {"\\u", rwU},              {"\\rtf1", -1},   {"\\ansi", -1},
        {"\\ulz", -1},        {"\\qcx", -1},             {"\\x", -1},      {"\\zz", -1},
        {"\\zoomtofitpagex", -1}, {"\\abcdefghijklmnopqrstuvwxyz", -1},
    };
    for (const Case& c : cases) {
        Cut cut(c.input);
        EXPECT_EQ(FindRtfControlWord(cut.token), c.index) << c.input;
    }
    // The buffer is lowered in place.
    Cut pard("\\PaRd");
    EXPECT_EQ(pard.buffer.substr(0, 5), "\\pard");
    // A token that is not lower-case letters never indexes the slots.
    const TRtfToken odd{"P{x", 3, 3};
    EXPECT_EQ(FindRtfControlWord(odd), -1);
    const TRtfToken none{"par", 0, 0};
    EXPECT_EQ(FindRtfControlWord(none), -1);
    EXPECT_EQ(FindRtfControlWord(ParToken), rwPar);
}

TEST(RtfControlWords, TokeniserCutsParametersAndSpaces) {
    struct Case { const char* input; int32_t letters, total, paramLength, param, toggle; };
    const Case cases[] = {
        {"\\b", 1, 1, 0, 0, 1},          {"\\b0", 1, 2, 1, 0, 0},
        {"\\b1", 1, 2, 1, 1, 1},         {"\\fs-4", 2, 4, 2, -4, -4},
        {"\\fs 24", 2, 3, 0, 0, 1},      {"\\fs24 x", 2, 5, 2, 24, 24},
        {"\\li+5", 2, 2, 0, 0, 1},       {"\\par\\pard", 3, 3, 0, 0, 1},
        {"\\fi-", 2, 3, 1, 0, 0},        {"\\sl4294967297", 2, 12, 10, 1, 1},   // wraps at 32 bits
        {"\\sl-2147483648", 2, 13, 11, INT32_MIN, INT32_MIN},
        {"\\x99999999999999999999", 1, 21, 20, 1661992959, 1661992959},
    };
    for (const Case& c : cases) {
        Cut cut(c.input);
        EXPECT_EQ(cut.token.LettersLength, c.letters) << c.input;
        EXPECT_EQ(cut.token.TotalLength, c.total) << c.input;
        EXPECT_EQ(RtfParameterLength(cut.token), c.paramLength) << c.input;
        EXPECT_EQ(RtfWordParameter(cut.token), c.param) << c.input;
        EXPECT_EQ(RtfToggleParameter(cut.token), c.toggle) << c.input;
    }
    // The bounded form reads nothing past the end it is given.
    std::string text = "\\fs24";
    TRtfToken t;
    SplitRtfControlWord(text.data() + 1, text.data() + 3, t);
    EXPECT_EQ(t.LettersLength, 2);
    EXPECT_EQ(t.TotalLength, 2);

    EXPECT_EQ(RtfControlWordLetter("\\Par"), 'p');
    EXPECT_EQ(RtfControlWordLetter("\\'e9"), '\0');
    EXPECT_EQ(RtfControlWordLetter("x\\"), '\0');
    EXPECT_TRUE(IsRtfStarDestination("{\\*\\x"));
    EXPECT_FALSE(IsRtfStarDestination("{\\x*"));
}

TEST(RtfControlWords, HexHelpers) {
    const uint8_t ab01[] = {0xAB, 0x01};
    char out[8] = {};
    BytesToHex(ab01, out, 2);
    EXPECT_STREQ(out, "ab01");
    BytesToHex(ab01, out + 4, 0);
    EXPECT_EQ(out[4], '\0');

    struct Case { const char* text; int32_t n; std::vector<uint8_t> bytes; size_t consumed; };
    const Case cases[] = {
        {"AB01}", 8, {0xAB, 0x01}, 4},
        {"ab01ff", 2, {0xAB, 0x01}, 4},
        {"fF", 0, {}, 0},
        {"ab0}", 8, {0xAB}, 2},     // a lone digit never takes the brace with it
        {"g0", 8, {}, 0},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        uint8_t buffer[8] = {};
        const int32_t got = HexToBytes(cursor, buffer, c.n);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + got), c.bytes) << c.text;
        EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.consumed) << c.text;
    }
    const char bounded[] = "abcd";
    const char* cursor = bounded;
    uint8_t buffer[4];
    EXPECT_EQ(HexToBytes(cursor, bounded + 3, buffer, 4), 1);

    char escapes[] = "\\'e9\\'e0x";
    EXPECT_EQ(HexEscapesToBytes(escapes, 8), 0);
    EXPECT_EQ(static_cast<uint8_t>(escapes[0]), 0xE9);
    EXPECT_EQ(static_cast<uint8_t>(escapes[1]), 0xE0);
    char once[] = "\\'e9\\'e0";
    EXPECT_EQ(HexEscapesToBytes(once, 4), 0);
    EXPECT_EQ(static_cast<uint8_t>(once[0]), 0xE9);
    EXPECT_EQ(once[1], '\'');   // the second escape is left as it was
    char stop[] = "\\'41abcd";
    EXPECT_EQ(HexEscapesToBytes(stop, 8), 4);

    const uint8_t high[] = {0xE9, 0x00};
    char esc[9] = {};
    WriteRtfHexEscapes(high, esc, 2);
    EXPECT_STREQ(esc, "\\'e9\\'00");

    EXPECT_EQ(RtfPlainRunLength("ab\\cd", 5), 2);
    EXPECT_EQ(RtfPlainRunLength("\rab", 3), 0);
    EXPECT_EQ(RtfPlainRunLength("abcdef", 3), 3);
    EXPECT_EQ(RtfPlainRunLength("abc", 0), 0);
    EXPECT_EQ(RtfHighRunLength("\xe9\xe0x", 3), 2);
    EXPECT_EQ(RtfByteClass[0x1F], 0);
    EXPECT_EQ(RtfByteClass[0x20], 1);
    EXPECT_EQ(RtfByteClass['\\'], 2);
    EXPECT_EQ(RtfByteClass['{'], 2);
    EXPECT_EQ(RtfByteClass['}'], 2);
    EXPECT_EQ(RtfByteClass[0x7F], 1);
    EXPECT_EQ(RtfByteClass[0x80], 3);
}
