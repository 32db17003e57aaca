// The RTF reader's control words outside destinations: character and
// paragraph formatting, tab stops, paragraph and section ends, special
// characters, section and page settings and document-wide settings.
#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/ParTags.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "formats/read/rtf/RtfReaderState.h"

namespace {

// Lengths and sizes past what any page can show are cut to the largest ones
// word processors accept (22 inches, 1584 points), so that layout
// arithmetic on them stays in range.
constexpr int32_t kMaxTwips = 31680;
// The same 22 inches in other units: 31680 twips / 20 = 1584 points, and twice that is 3168
// half-points.
constexpr int32_t kMaxPoints = 1584;
constexpr int32_t kMaxHalfPoints = 3168;
// Takes 64 bits so that a caller can multiply before the cut: "\expnd10000" gives 50000, stored as
// 31680. The range is symmetric, so negative indents and spacing keep their sign.
int32_t Bounded(int64_t n, int32_t limit) { return int32_t(std::clamp<int64_t>(n, -limit, limit)); }

// Folds ASCII letters only. Both strings must end together: "HYPERLINK" matches "Hyperlink", while
// "Hyperlink1" stops with one character left over and does not.
bool SameTextNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

int32_t UnderlineOf(int32_t index) {
    switch (index) {
    case rwUlnone: return ulNone;
    case rwUlw: return ulWords;
    case rwUldb: return ulDouble;
    case rwUld: return ulDotted;
    case rwUlth: return ulThick;
    case rwUldash: return ulDash;
    case rwUldashd: return ulDotDash;
    case rwUldashdd: return ulDotDotDash;
    case rwUlwave: return ulWave;
    case rwUlthd: return ulDottedHeavy;
    case rwUlthdash: return ulDashedHeavy;
    case rwUlthdashd: return ulDotDashHeavy;
    case rwUlthdashdd: return ulDotDotDashHeavy;
    case rwUlhwave: return ulWavyHeavy;
    case rwUlldash: return ulLongDash;
    case rwUluldbwave: return ulDoubleWave;
    case rwUlthldash: return ulLongDashHeavy;
    default: return -1;
    }
}

// Footnote and endnote words, in their document and section forms, share one number per style, so
// the caller has to look at the word again to know which notes are meant. -1 means no numbering
// word.
int32_t NoteNumbering(int32_t index) {
    switch (index) {
    case rwFtnnar: case rwSftnnar: case rwAftnnar: case rwSaftnnar: return 0;
    case rwFtnnruc: case rwSftnnruc: case rwAftnnruc: case rwSaftnnruc: return 1;
    case rwFtnnrlc: case rwSftnnrlc: case rwAftnnrlc: case rwSaftnnrlc: return 2;
    case rwFtnnauc: case rwSftnnauc: case rwAftnnauc: case rwSaftnnauc: return 3;
    case rwFtnnalc: case rwSftnnalc: case rwAftnnalc: case rwSaftnnalc: return 4;
    case rwFtnnchi: case rwSftnnchi: case rwAftnnchi: case rwSaftnnchi: return 9;
    default: return -1;
    }
}

}  // namespace

// Turns the stops gathered from "\tx" and "\tb" into the one table value a paragraph format holds,
// or -1 without a tab manager. The gathered stops are cleared so that they don't count again for
// the next paragraph.
void TRtfReader::FlushTabs(TParFormat& parFmt) {
    TabTable.Sort();
    parFmt[paTabTable] = TabManager ? TabManager->InternTable(TabTable) : -1;
    TabTable.Clear();
}

// Binary search, so Fonts must be sorted by Number and hold at least one entry. A number that
// isn't there gets the first entry's font: with fonts 0, 2 and 5, "\f3" lands on 5, fails the
// equality test and yields the font of 0.
int32_t TRtfReader::FontIndexOfNumber(int32_t number) const {
    auto it = std::lower_bound(Fonts.begin(), Fonts.end(), number,
                               [](const TDocFontInfo& f, int32_t n) { return f.Number < n; });
    if (it != Fonts.end() && it->Number == number) return it->FontIndex;
    return Fonts.front().FontIndex;
}

// A number outside the color table gives the fixed value 0xFF000000 instead of failing, so a "\cf"
// past the table's end still sets the attribute.
uint32_t TRtfReader::ColorOf(int32_t n) const {
    if (n < 0 || size_t(n) >= Colors.size()) return 0xFF000000u;
    return Colors[size_t(n)];
}

// Serves both running text and formats being built elsewhere, such as those of styles. The address
// of `fmt` tells them apart: for CharFmt the change is also written as a tag into the current
// paragraph, for another format just the value is stored. `filtered` lets the contents-entry rule
// below drop the word; `skipUnchanged` saves a tag when the value is already in force.
void TRtfReader::SetCharAttribute(TCharFormat& fmt, int attr, int32_t value, bool filtered, bool skipUnchanged) {
    const bool inText = &fmt == &CharFmt;
    if (filtered && inText && Has(rfInTocField) && CharFmt[caCharStyle] != -1) {
        // Table-of-contents entries written with the hyperlink character style
        // carry its formatting again in direct words: keep only the style's.
        for (size_t i = ImportStyles.size(); i-- > 0;) {
            const TStyle& s = *ImportStyles[i];
            // Searched from the back, so the last style with this number decides and earlier ones
            // are not looked at. A dropped word leaves CharFmt as it was; a value that differs
            // from the style's is real direct formatting and goes through.
            if (s.ReaderWork.CharStyleNumber != CharFmt[caCharStyle]) continue;
            if (s.CharFormat[attr] == value && SameTextNoCase(s.Name, "Hyperlink")) return;
            break;
        }
    }
    if (skipUnchanged && fmt[attr] == value) return;
    fmt[attr] = value;
    if (inText) AppendParagraphTag(CurPar().Content, uint8_t(attr), value);
}

// Writes a tag even when the value is already in force, and bypasses the contents-entry filter.
void TRtfReader::ApplyCharAttribute(int attr, int32_t value) { SetCharAttribute(CharFmt, attr, value, false, false); }

// Ends the current paragraph and opens the next with the same paragraph and character formatting,
// since RTF formatting lasts until it is changed. "\par", "\cell" and "\row" all end a paragraph
// alike. In deleted text the end is dropped, which joins the text around it, but a section end
// still counts.
void TRtfReader::EndParagraph(int32_t index) {
    if (Has(rfInFieldInstruction) || Has(rfInStylesheet)) return;
    if (Has(rfDeleted) && index != rwSect) return;
    // While a note, header or footer is being filled (List is set), or in a restricted read,
    // "\sect" becomes a plain paragraph end.
    if (index == rwSect && !Options.Restricted && !List) {
        TSection& current = *Doc.Sections.back();
        // The break carries the handle of the section it closes, so the tag is written before the
        // new section is added.
        AppendParagraphTag(CurPar().Content, tkSectionBreak, current.Handle);
        CurPar().Text.AppendByte(scSectionBreak);
        TSection& next = Doc.AddSection();
        // The new section starts as a copy, so one that gives no settings of its own keeps those
        // of the section before it.
        next.Assign(current);
        ColumnIndex = 0;
    } else {
        AppendSpecial(scParagraphEnd);
        // Closes the row definition: "\cellx" is not counted again until "\trowd" sets the count
        // to 0.
        if (index == rwRow) CellCount = -1;
    }
    // Must come before the format is copied: the copy then includes the tab table, and the next
    // paragraph keeps the stops without repeating "\tx".
    if (TabTable.Count() > 0) FlushTabs(CurPar().Format);
    const TParFormat format = CurPar().Format;
    TPar& par = NewParagraph();
    par.Format = format;
    Fields.CurPar = &par;
    // The attributes in force are written again at the head of the new paragraph. With bold on,
    // "\par" puts a caBold tag there; without it the text after the paragraph end would fall back
    // to the default.
    for (int a = CharAttributeCount - 1; a >= 0; --a)
        if (CharFmt[a] != DefaultCharFormat[a]) AppendParagraphTag(par.Content, uint8_t(a), CharFmt[a]);
}

// Applies one control word to `cf` and `pf`, which are the text's formats or those of a style
// being read. Underline and note numbering words are mapped to values first, the rest go through
// the switch, and words without a case are ignored, as RTF expects of a reader.
void TRtfReader::Keyword(const TRtfToken& token, int32_t index, TCharFormat& cf, TParFormat& pf) {
    const int32_t n = RtfWordParameter(token);
    const int32_t toggle = RtfToggleParameter(token);
    const bool inText = &cf == &CharFmt;
    const bool inStyle = Has(rfInStylesheet);
    // False for style formats and for deleted text, neither of which may add characters to the
    // paragraph.
    const bool writes = inText && !Has(rfDeleted);
    // Section words act on the last section, the one being read. Before the first "\sect" that is
    // also the first section, so document-wide paper size and margins land there.
    TSection& section = *Doc.Sections.back();
    TSection& first = *Doc.Sections.front();
    TPageParams& page = section.PageParams;

    if (const int32_t ul = UnderlineOf(index); ul >= 0) {
        SetCharAttribute(cf, caUnderline, ul, true, false);
        return;
    }
    if (const int32_t numbering = NoteNumbering(index); numbering >= 0) {
        const bool endnote = index == rwAftnnar || index == rwAftnnruc || index == rwAftnnrlc || index == rwAftnnauc ||
                             index == rwAftnnalc || index == rwAftnnchi || index == rwSaftnnar ||
                             index == rwSaftnnruc || index == rwSaftnnrlc || index == rwSaftnnauc ||
                             index == rwSaftnnalc || index == rwSaftnnchi;
        (endnote ? section.EndnoteOptions : section.FootnoteOptions).NumberFormat = numbering;
        return;
    }
    switch (index) {
    // Character formatting.
    case rwB: SetCharAttribute(cf, caBold, toggle, true, true); return;
    case rwI: SetCharAttribute(cf, caItalic, toggle, true, true); return;
    case rwStrike: SetCharAttribute(cf, caStrike, toggle, true, true); return;
    case rwScaps: SetCharAttribute(cf, caSmallCaps, toggle, true, true); return;
    case rwCaps: SetCharAttribute(cf, caAllCaps, toggle, true, true); return;
    case rwShad: SetCharAttribute(cf, caShadow, toggle, true, true); return;
    case rwOutl: SetCharAttribute(cf, caOutline, toggle, true, true); return;
    case rwEmbo: SetCharAttribute(cf, caEmboss, toggle, true, true); return;
    case rwImpr: SetCharAttribute(cf, caEngrave, toggle, true, true); return;
    case rwStriked: SetCharAttribute(cf, caDoubleStrike, n != 0 ? 1 : 0, true, false); return;
    // Reduced to 0 or 1 because the attribute holds an underline kind; a larger parameter would
    // otherwise select another kind.
    case rwUl: SetCharAttribute(cf, caUnderline, toggle != 0 ? 1 : 0, true, false); return;
    case rwUlc: SetCharAttribute(cf, caUnderlineColor, int32_t(ColorOf(n)), true, false); return;
    // Stored unfiltered, since the contents-entry filter compares later words with this very
    // number.
    case rwCs: SetCharAttribute(cf, caCharStyle, n, false, true); return;
    case rwCf: SetCharAttribute(cf, caColor, int32_t(ColorOf(n)), true, false); return;
    case rwHighlight: SetCharAttribute(cf, caHighlight, int32_t(ColorOf(n)), false, false); return;
    case rwFs:
        // Half-points: "\fs24" is 12 points. A size out of range is ignored, not cut, so the size
        // in force stays.
        if (n >= 2 && n <= 2000) SetCharAttribute(cf, caSize, n, true, false);
        return;
    case rwF: SetCharAttribute(cf, caFont, FontIndexOfNumber(n), true, false); return;
    case rwCharscalex:
        if (n >= 1 && n <= 600) SetCharAttribute(cf, caCharScale, n, true, false);
        return;
    // "\expnd" counts quarter-points, 5 twips each: "\expnd4" gives 20 twips, one point.
    // "\expndtw" is in twips already.
    case rwExpnd: SetCharAttribute(cf, caSpacing, Bounded(int64_t(n) * 5, kMaxTwips), true, false); return;
    case rwExpndtw: SetCharAttribute(cf, caSpacing, Bounded(n, kMaxTwips), true, false); return;
    case rwUp: SetCharAttribute(cf, caPosition, Bounded(n / 2, kMaxPoints), true, false); return;
    case rwDn: SetCharAttribute(cf, caPosition, -Bounded(n / 2, kMaxPoints), true, false); return;
    case rwSuper: SetCharAttribute(cf, caVertPos, 1, true, false); return;
    case rwSub: SetCharAttribute(cf, caVertPos, 2, true, false); return;
    case rwNosupersub: SetCharAttribute(cf, caVertPos, 0, true, false); return;
    case rwKerning: SetCharAttribute(cf, caKerning, std::clamp(n, 0, kMaxHalfPoints), true, false); return;
    case rwLang: SetCharAttribute(cf, caLanguage, LanguageToLcid(n), false, false); return;
    case rwPlain:
        // Attributes already at their default are passed over to save tags. The language is set
        // apart because it returns to the one given by "\deflang", not to the built-in default.
        for (int a = 0; a < caLanguage; ++a)
            if (cf[a] != DefaultCharFormat[a]) SetCharAttribute(cf, a, DefaultCharFormat[a], false, false);
        SetCharAttribute(cf, caLanguage, DefaultLanguage, false, false);
        return;

    // Paragraph formatting.
    case rwFi: pf[paFirstIndent] = Bounded(n, kMaxTwips); return;
    case rwLi: pf[paLeftIndent] = Bounded(n, kMaxTwips); return;
    case rwRi: pf[paRightIndent] = Bounded(n, kMaxTwips); return;
    case rwSl:
        // 240 twips is single spacing. The multiple flag is cleared because "\slmult" follows
        // "\sl": "\sl360\slmult1" ends as 360 with the flag at 1, one and a half lines.
        pf[paLineSpacing] = (n == 0 || n == 1000) ? 240 : Bounded(n, kMaxTwips);
        pf[paLineSpacingMultiple] = 0;
        return;
    case rwSlmult:
        pf[paLineSpacingMultiple] = n;
        // A negative value means an exact line height, which can't be a multiple:
        // "\sl-240\slmult1" keeps the flag at 0. NotSet is negative too and has to be told apart.
        if (n != 0 && pf[paLineSpacing] != NotSet && pf[paLineSpacing] < 0) pf[paLineSpacingMultiple] = 0;
        return;
    case rwQl: pf[paAlignment] = 0; return;
    case rwQc: pf[paAlignment] = 1; return;
    case rwQr: pf[paAlignment] = 2; return;
    case rwQj: pf[paAlignment] = 3; return;
    case rwKeepn: pf[paKeepWithNext] = 1; return;
    case rwKeepnoff: pf[paKeepWithNext] = 0; return;
    case rwKeep: pf[paKeepLines] = 1; return;
    case rwKeepoff: pf[paKeepLines] = 0; return;
    case rwPagebb: pf[paPageBreakBefore] = 1; return;
    case rwPagebboff: pf[paPageBreakBefore] = 0; return;
    case rwWidctlpar: pf[paWidowControl] = 1; return;
    case rwNowidctlpar: pf[paWidowControl] = 0; return;
    // The attribute has the opposite sense of the word: "\hyphpar0" stores 1, no hyphenation.
    case rwHyphpar: pf[paNoHyphenation] = 1 - (toggle & 0x7F); return;
    // Cutting at 0 also keeps a number from the file from being taken for -20, the mark for
    // automatic spacing used below.
    case rwSb: pf[paSpaceBefore] = std::clamp(n, 0, kMaxTwips); return;
    case rwSa: pf[paSpaceAfter] = std::clamp(n, 0, kMaxTwips); return;
    case rwSbauto:
    case rwSaauto: {
        // Switching automatic spacing off clears just the mark -20; after "\sb120\sbauto0" the 120
        // stays.
        int32_t& v = pf[index == rwSbauto ? paSpaceBefore : paSpaceAfter];
        if (n == 1)
            v = -20;
        else if (v == -20)
            v = 0;
        return;
    }
    case rwS: pf[paStyle] = inStyle ? n : StyleIndexOfNumber(*Doc.Styles, n); return;
    case rwOutlinelevel: pf[paOutlineLevel] = (n >= 0 && n <= 9) ? n : 9; return;
    case rwLs:
        // The style sheet keeps the file's override number; text needs the list's handle. An
        // unknown override leaves the paragraph's list as it was.
        if (inStyle) {
            pf[paList] = n;
        } else if (inText) {
            const int32_t handle = ListHandleOfOverride(n);
            if (handle != NotSet) pf[paList] = handle;
        }
        return;
    case rwIlvl: pf[paListLevel] = std::clamp(n, 0, 8); return;
    case rwPard:
        // Stops gathered so far must go too, or EndParagraph would put them into the format just
        // reset.
        TabTable.Clear();
        pf = DefaultParFormat;
        pf[paWidowControl] = WidowControlDefault;
        return;

    // Tab stops.
    case rwTqc: PendingTabType = 1; return;
    // Alignment and leader words come before the position they belong to, so they wait for the
    // next "\tx": "\tqr\tldot\tx9000" packs position 9000 with type 2 and leader 1.
    case rwTqr: PendingTabType = 2; return;
    case rwTqdec: PendingTabType = 3; return;
    case rwJclisttab: PendingTabType = 6; return;
    case rwTldot: PendingTabLeader = 1; return;
    case rwTlhyph: PendingTabLeader = 2; return;
    case rwTlul: PendingTabLeader = 3; return;
    case rwTx:
        // A stop marked by "\jclisttab" (type 6) is dropped. The pending type and leader are reset
        // even when no stop is added, so they can't leak into the next one.
        if (PendingTabType != 6 && n >= 0 && TabTable.Count() < 256) TabTable.Add(PackTabStop(n, PendingTabType, PendingTabLeader));
        PendingTabType = 0;
        PendingTabLeader = 0;
        return;
    case rwTb:
        // A bar tab brings its own position and leaves the pending type and leader for the next
        // "\tx".
        if (n >= 0 && TabTable.Count() < 256) TabTable.Add(PackTabStop(n, 4, 0));
        return;

    // Ends.
    case rwPar:
    case rwCell:
    case rwRow:
    case rwSect:
        if (inText) EndParagraph(index);
        return;

    // Special characters.
    case rwTab: if (writes) AppendSpecial(scTab); return;
    case rwLine: if (writes) AppendSpecial(scLineBreak); return;
    case rwEmdash: if (writes) AppendSpecial(scEmDash); return;
    case rwEndash: if (writes) AppendSpecial(scEnDash); return;
    case rwPage:
        if (writes && !Has(rfInFieldInstruction) && !Options.Restricted) AppendSpecial(scPageBreak);
        return;
    case rwColumn:
        if (writes && !Options.Restricted) AppendSpecial(scColumnBreak);
        return;
    // Written in deleted text too: OpenNote takes the character before the note as its reference,
    // and this mark there makes the note automatically numbered.
    case rwChftn: if (inText) AppendSpecial(scNoteMark); return;
    // Bytes 0x91 to 0x95 are the curly quotes and the bullet of Windows code page 1252.
    case rwLquote: if (writes) AppendTextByte(0x91); return;
    case rwRquote: if (writes) AppendTextByte(0x92); return;
    case rwLdblquote: if (writes) AppendTextByte(0x93); return;
    case rwRdblquote: if (writes) AppendTextByte(0x94); return;
    case rwBullet: if (writes) AppendTextByte(0x95); return;

    // Sections and pages.
    case rwSectfullsaved:
        if (!Has(rfInHeaderFooter) && !Has(rfEndnoteText)) section.FullySaved = 1;
        return;
    case rwSectd:
        // Skipped in the first section, where a reset would wipe the paper size and margins the
        // document words have just stored.
        if (Doc.Sections.size() > 1 && !Has(rfInHeaderFooter) && !Has(rfEndnoteText)) {
            // Note options, mirrored margins and facing pages are saved by value because
            // SetDefaults works on the same section. Paper size and margins come back from the
            // first section.
            const TNoteOptions foot = section.FootnoteOptions, end = section.EndnoteOptions;
            const uint8_t mirror = page.MirrorMargins, facing = page.DifferentOddEven;
            section.SetDefaults();
            section.FootnoteOptions = foot;
            section.EndnoteOptions = end;
            page.MirrorMargins = mirror;
            page.DifferentOddEven = facing;
            page.Width = first.PageParams.Width;
            page.Height = first.PageParams.Height;
            page.LeftMargin = first.PageParams.LeftMargin;
            page.RightMargin = first.PageParams.RightMargin;
            page.TopMargin = first.PageParams.TopMargin;
            page.BottomMargin = first.PageParams.BottomMargin;
            // "\endnhere" sets this back to 0, so it takes effect when it follows "\sectd".
            if (Result.GeneratorVersion == 0 || Result.GeneratorVersion > 10601999) page.SuppressEndnotes = 1;
        }
        return;
    case rwPaperw: case rwPgwsxn: page.Width = n; return;
    case rwPaperh: case rwPghsxn: page.Height = n; return;
    case rwMargl: case rwMarglsxn: page.LeftMargin = n; return;
    case rwMargr: case rwMargrsxn: page.RightMargin = n; return;
    case rwMargt: case rwMargtsxn: page.TopMargin = n; return;
    case rwMargb: case rwMargbsxn: page.BottomMargin = n; return;
    case rwLandscape: case rwLndscpsxn: page.Orientation = 1; return;
    case rwMargmirror: first.PageParams.MirrorMargins = 1; return;
    case rwFacingp: first.PageParams.DifferentOddEven = 1; return;
    case rwTitlepg: page.DifferentFirstPage = 1; return;
    case rwHeadery: page.HeaderDistance = n; return;
    case rwFootery: page.FooterDistance = n; return;
    case rwEndnhere: page.SuppressEndnotes = 0; return;
    case rwCols: section.Format.ColumnCount = std::clamp(n, 1, MaxSectionColumns); return;
    case rwColsx: section.Format.ColumnSpacing = n; return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    case rwColno: ColumnIndex = std::clamp(n, 1, std::max(1, section.Format.ColumnCount)); return;
    case rwColw:
    case rwColsr: {
        // ColumnIndex counts from 1, and 0 means no "\colno" yet: both 0 and 1 give the first
        // column, "\colno2" gives index 1.
        const int32_t c = std::clamp(ColumnIndex - 1, 0, MaxSectionColumns - 1);
        (index == rwColw ? section.Format.Columns[c].Width : section.Format.Columns[c].Spacing) = n;
        section.Format.EqualColumns = 0;
        return;
    }
    case rwLinebetcol: section.Format.LineBetween = 1; return;
    // The break kind belongs to the section that the break closes, the last but one; with a single
    // section there is none and the word is ignored.
    case rwSbknone: case rwSbkpage: case rwSbkeven: case rwSbkodd:
        if (Doc.Sections.size() >= 2)
            Doc.Sections[Doc.Sections.size() - 2]->Format.BreakKind =
                index == rwSbknone ? 0 : index == rwSbkpage ? 1 : index == rwSbkeven ? 2 : 3;
        return;
    case rwPgndec: section.PageNumberFormat = 0; return;
    case rwPgnlcltr: section.PageNumberFormat = 1; return;
    case rwPgnucltr: section.PageNumberFormat = 2; return;
    case rwPgnlcrm: section.PageNumberFormat = 3; return;
    case rwPgnucrm: section.PageNumberFormat = 4; return;
    case rwPgncont: section.PageNumberStart = -1; return;
    // Writers put the start number before or after the restart word; a
    // restart keeps a number already given and otherwise starts at 1.
    case rwPgnrestart: if (section.PageNumberStart <= 0) section.PageNumberStart = 1; return;
    case rwPgnstarts: section.PageNumberStart = n; return;
    case rwFtnbj: case rwSftnbj: section.FootnoteOptions.Position = 1; return;
    case rwFtntj: case rwSftntj: section.FootnoteOptions.Position = 2; return;
    case rwFtnstart: case rwSftnstart: section.FootnoteOptions.StartAt = std::clamp(n, 1, 16383); return;
    case rwFtnrstcont: case rwSftnrstcont: section.FootnoteOptions.Restart = 0; return;
    case rwFtnrestart: case rwSftnrestart: section.FootnoteOptions.Restart = 1; return;
    case rwFtnrstpg: case rwSftnrstpg: section.FootnoteOptions.Restart = 2; return;
    case rwAendnotes: section.EndnoteOptions.Position = 0; return;
    case rwAenddoc: section.EndnoteOptions.Position = 3; return;
    case rwAftnstart: case rwSaftnstart: section.EndnoteOptions.StartAt = std::clamp(n, 1, 16383); return;
    case rwAftnrstcont: case rwSaftnrstcont: section.EndnoteOptions.Restart = 0; return;
    case rwAftnrestart: case rwSaftnrestart: section.EndnoteOptions.Restart = 1; return;

    // Document settings.
    case rwDeflang:
        DefaultLanguage = LanguageToLcid(n);
        if (inText) ApplyCharAttribute(caLanguage, DefaultLanguage);
        return;
    case rwDeflangcoding: Doc.SecondLanguage = n; return;
    case rwDeftab: Doc.DefaultTabWidth = n < 1 ? 720 : n; return;
    case rwViewscale: Doc.Zoom = std::clamp(n, MinZoom, MaxZoom); return;
    case rwViewzk:
        // RTF and the document number these modes differently: 0, 1, 2, 3 become 0, 3, 1, 2. Other
        // values leave the mode alone.
        if (n >= 0 && n <= 3) Doc.ZoomMode = uint8_t(n == 0 ? 0 : n == 1 ? 3 : n == 2 ? 1 : 2);
        return;
    case rwHyphauto: Doc.AutoHyphenate = uint8_t(toggle); return;
    case rwHyphcaps: Doc.HyphenateCaps = uint8_t(toggle); return;
    case rwHyphhotz: Doc.HyphenationZone = n; return;
    case rwHyphconsec: Doc.ConsecutiveHyphenLimit = n; return;
    case rwWidowctrl:
        // The default serves later "\pard" words and new stories. The document's first paragraph
        // exists before this word is read, so it is set directly.
        WidowControlDefault = 1;
        if (TPar* p = Doc.Par(0)) p->Format[paWidowControl] = 1;
        return;
    case rwMac: Set(rfMac, true); return;
    case rwClivize: Doc.Flags[dfRareviVize] = 1; return;
    case rwDskparnr: Result.CaretPar = n; return;
    case rwDskcharnr: Result.CaretOffset = n; return;
    // OpenNote clears this flag and CloseNote reads it before restoring the state, to choose
    // between the endnote and the footnote story.
    case rwFtnalt: Set(rfEndnoteText, true); return;
    case rwDeleted: Set(rfDeleted, toggle != 0); return;
    case rwYr: Date[0] = n; return;
    case rwMo: Date[1] = n; return;
    case rwDy: Date[2] = n; return;
    case rwHr: Date[3] = n; return;
    case rwMin: Date[4] = n; return;
    case rwSec: Date[5] = n; return;
    case rwUc: UcCount = std::max(0, n); return;
    case rwU:
        if (writes) AppendUnicode(n);
        SkipUnicodeFallback();
        return;
    case rwObjw:
        // A size that stays below 1 is later filled in from the object's result picture.
        if (CurObject) CurObject->Width = n;
        return;
    case rwObjh:
        if (CurObject) CurObject->Height = n;
        return;
    case rwTrowd: CellCount = 0; return;
    case rwCellx:
        if (CellCount >= 0 && CellCount < 63) ++CellCount;
        return;
    default: return;
    }
}
