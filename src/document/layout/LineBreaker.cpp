// The byte loop that cuts one line from a paragraph's tagged buffer, and
// the paragraph driver around it.
//
// A line takes characters while they fit; a character that does not fit
// ends the line either just before itself (when the line has no break
// opportunity yet, or blanks already hang past the margin) or at the last
// break opportunity, in which case the walk is rewound there. Rewinding
// must also give back the character format the line had at that point, so
// the format is saved lazily before the first attribute tag after each
// break opportunity, and restored only when one was met.
#include "document/layout/LineBreaker.h"
#include "document/layout/NoteMarks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Par.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/Words.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/Languages.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"
#include "proofing/Hyphenation.h"
#include "proofing/LanguageTools.h"

namespace {

// --- Paragraph-wide state --------------------------------------------------------

struct TParBreakState {
    TTabManager OwnTabs;  // used when the program's tab manager is not made
    const TTabTable* Tabs = nullptr;
};
// Built on first use and kept for the rest of the run. Its Tabs pointer is set by
// PrepareLineBreaking and read back through CurrentParTabs, so a paragraph has to be prepared
// before its first tab is measured.
TParBreakState& ParState() {
    static TParBreakState state;
    return state;
}

TTabManager& Tabs() {
    if (TabManager) return *TabManager;
    return ParState().OwnTabs;
}

// The locale is asked once, at the first decimal tab, so a separator changed while the program
// runs has no effect here. Just the first byte is kept, and an empty answer gives a point.
uint8_t DecimalSeparator() {
    static const uint8_t sep = [] {
        const std::string s = platform::LocaleDecimalSeparator();
        return s.empty() ? uint8_t('.') : uint8_t(s[0]);
    }();
    return sep;
}

// Upper case of the bytes of a single-byte code page (1252 unless the
// font's text is in another) for a language, built once.
const std::array<uint8_t, 256>& UpperTable(int32_t language, int32_t codePage = 1252) {
    // A map keeps its nodes in place when others are added, so the references handed out stay
    // valid while tables for further languages are built.
    static std::map<std::pair<int32_t, int32_t>, std::array<uint8_t, 256>> tables;
    const std::pair<int32_t, int32_t> key{language, codePage};
    auto it = tables.find(key);
    if (it != tables.end()) return it->second;
    std::array<uint8_t, 256> t{};
    // Byte 0 is left out and the other 255 are converted in one call, hence the shift by one:
    // all[0] holds byte 1, and upper[i - 1] is the capital of byte i.
    std::string all(255, '\0');
    for (int i = 1; i < 256; ++i) all[size_t(i - 1)] = char(i);
    const std::string upper = platform::UpperBytes(all, uint32_t(codePage));
    for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
    // If the conversion gives another number of bytes, positions no longer match characters, so
    // the identity table stays and text in that page is measured as typed.
    if (upper.size() == all.size())
        for (int i = 1; i < 256; ++i) t[size_t(i)] = uint8_t(upper[size_t(i - 1)]);
    return tables.emplace(key, t).first->second;
}

bool IsBlankCode(uint8_t c) {
    return c == scTab || c == scEnSpace || c == scEmSpace || c == scQuarterEmSpace || c == ' ';
}

// Characters that do not enlarge a line: their metrics become the fallback.
bool IsSpacingCode(uint8_t c) { return IsBlankCode(c) || c == scNonBreakingSpace; }

bool IsSet(int32_t v) { return v != NotSet && v != 0; }

// --- One line's walk ------------------------------------------------------------------

enum TFit { fitAccept = 0, fitBreakBefore = 1, fitBreakAtLast = 2 };

// What a rewind must give back, apart from the character format, which is held in savedFormat.
// Count and ByteCount are both needed because a tag takes bytes without necessarily adding a
// character. The default record, with Valid false and zero counts, describes the start of the
// line, so rewinding works even before a break was met.
struct TBreakRecord {
    bool Valid = false;
    int32_t Count = 0;
    int32_t ByteCount = 0;
    TField* Foot = nullptr;
    TField* End = nullptr;
    uint8_t Overhangs = 0;
    uint8_t Hyphenated = 0;
    int32_t Ascent = 0, Descent = 0, TextAscent = 0;
    int32_t FallbackAscent = 0, FallbackDescent = 0;
    bool BlanksOverflowed = false;
    int32_t PrevCode = -1;
};

class TLineWalk {
public:
    // The base and total members are taken from the cursor as it stands at the line start. The
    // cursor itself is not moved until EndLine, so pos can go back freely during the walk.
    TLineWalk(TLine& line, TLineCursor& cursor)
        : L(line), doc(*line.Par->Doc), par(*line.Par), base(cursor.P), total(cursor.Left), cursor_(cursor) {}

    void Run();

private:
    TLine& L;
    TDoc& doc;
    TPar& par;
    const uint8_t* base;
    int32_t total;
    TLineCursor& cursor_;

    int32_t pos = 0;  // bytes of the line walked so far
    bool ended = false;
    // Set by Refused after it has found hyphenation points and rewound. It leaves the inner loop
    // of Run, which then goes round again from the rewound position without calling StartLine.
    bool restart = false;
    TBreakRecord brk;  // the last break opportunity (count 0: the line start)
    bool formatSaved = false;
    TCharFormat savedFormat{};
    // CurrentFormat has changed but the font has not been selected yet. Delaying the selection
    // lets a run of attribute tags cost one font change, but Reselect must be called before the
    // current font's widths or metrics are read for new text.
    bool reselect = false;
    // A blank has been accepted past the right limit. The next character that is not a blank, or
    // the next tab, that does not fit then ends the line just before itself.
    bool blanksOverflowed = false;
    // The first character alone was wider than the line and was taken regardless. The next one
    // that does not fit is refused.
    bool wordOverflowed = false;
    bool fittedObjectMet = false;
    int32_t fallbackAscent = 0, fallbackDescent = 0;
    int32_t prevCode = -1;  // the previous character as measured
    // Kerning between the previous character and the one being measured. Accept adds it to the
    // previous character's end position and clears it, so a path that has no kerning must set it
    // to 0 first or it would inherit a stale amount.
    int32_t kern = 0;
    // pending centred, right or decimal tab
    int32_t pendingTab = -1;
    // Distance in measure units from the tab's left edge to its stop, taken before the text after
    // the tab is known.
    int32_t pendingBudget = 0;
    uint8_t pendingType = 0;
    // a SYMBOL field's font, for the next measured character only
    bool symbolPending = false;
    int32_t symbolRestoreFont = 0;
    int32_t symbolFieldPos = -1;  // byte offset of that field's start tag
    int32_t refusedFrom = -1;     // a refused symbol character ends the line before its field
    // How text in the current font is measured, asked once per font the
    // walk meets rather than for every character.
    int32_t kindFont = int32_t(0x80000000);
    bool kindWide = false;
    int32_t kindCodePage = 1252, kindCasePage = 0;
    void TextKindOf(int32_t font) {
        if (font == kindFont) return;
        kindFont = font;
        kindWide = FontUsesWideText(font, kindCodePage);
        kindCasePage = CaseCodePage(kindWide, kindCodePage);
    }
    // hyphenation pass
    bool hyphPass = false;
    // Ascending, because AddChar looks indexes up with a binary search. TryHyphenate fills it once
    // for the line.
    std::vector<int32_t> hyphPoints;  // paragraph characters a line may end after

    void StartLine();
    // Puts the font index back but leaves the symbol font selected, so the character being handled
    // is still measured in it. The next Reselect then switches to the restored font.
    void UndoSymbolFont() {
        if (!symbolPending) return;
        symbolPending = false;
        CurrentFormat[caFont] = symbolRestoreFont;
        reselect = true;
    }
    void Reselect() {
        if (reselect) {
            SelectDisplayFont(doc, CurrentFormat, sdfKerning | sdfVertPos | sdfSmallCaps);
            reselect = false;
        }
    }
    // Must run before CurrentFormat is changed. Only the first call after a break opportunity
    // copies; later calls leave that copy alone, as it holds the format in effect at the break.
    // Before any break it holds the format at the line start.
    void SaveState() {
        if (!formatSaved) {
            savedFormat = CurrentFormat;
            formatSaved = true;
        }
    }
    int32_t Measure(int32_t v) const { return ToMeasureScaleX(doc, v); }
    int32_t X() const { return L.Positions[L.Count]; }
    int32_t FontWidth(uint8_t c) const { return CurrentFont ? CurrentFont->Widths[c] : 0; }
    int32_t Spacing() const {
        const int32_t s = CurrentFormat[caSpacing];
        return (s == 0 || s == NotSet) ? 0 : Measure(doc.TwipsToBasePixels(s));
    }

    // A result other than fitAccept means that nothing was added to the line and pos did not move.
    // The caller must then hand the result to Refused, or the walk would meet the same byte again
    // without end.
    int AddChar(uint8_t code, int32_t width, int32_t ascent, int32_t textAscent, int32_t descent, int32_t bytes,
                bool fitTest = true, bool breakAfter = true);
    int CheckFit(uint8_t code, int32_t w);
    void Accept(uint8_t code, int32_t width, int32_t ascent, int32_t textAscent, int32_t descent, int32_t bytes,
                bool hyphPoint, bool breakAfter = true);
    void AcceptTrail(uint8_t code);
    void RecordBreak(bool hyphPoint);
    void Rewind();
    void EndBefore();            // the line ends before the current byte
    void EndAtBreak();           // the line ends at the last break opportunity
    void EndLine(int32_t byteCount);
    void ApplyFallback();
    void AddTrailingHyphen();
    void AlignPendingTab();
    bool TryHyphenate();

    void Text(uint8_t c);
    void DoubleByteText();
    void Tag(const uint8_t* tag);
    void Special(uint8_t code, const uint8_t* tag);
    void Tab(const uint8_t* tag);
    void Object(uint8_t kind, int32_t value);
    void Refused(int fit);
};

// Resets the line and finds its start position. Indents are added in twips before they are
// converted: a left indent of 720 with a first indent of -360 starts the first line at 360 twips
// and the following ones at 720.
void TLineWalk::StartLine() {
    L.EndsHyphenated = 0;
    L.Count = 0;
    L.ByteCount = 0;
    L.Overhangs = 0;
    L.InkZoom = 0;  // its glyphs are measured when it is painted
    L.HasFittedObject = 0;
    L.LastFootnoteRef = nullptr;
    L.LastEndnoteRef = nullptr;
    L.EnsurePositions(0);
    const TParFormat& f = par.Format;
    int32_t x;
    const bool labelPar = (par.Flags & pfLabel) != 0;
    if (L.Index == 0 || L.FollowsOnlyBreaks()) {
        x = Measure(doc.TwipsToBasePixels(f[paFirstIndent] + f[paLeftIndent]));
        // The text starts after the list label, whose width is read from the label paragraph's
        // first line. That line must therefore have been broken before this one.
        if (L.ShowsListLabel() && par.LabelPar->Lines && !par.LabelPar->Lines->empty()) {
            const TLine& label = *(*par.LabelPar->Lines)[0];
            int32_t width = label.Positions ? label.Positions[label.Count] - label.Positions[0] : 0;
            // Label positions are in eighths of a base pixel, so 800 stands for 8 units times 100
            // percent. A label of 80 units, or 10 base pixels, at a zoom of 150 gives 80 * 150 /
            // 800 = 15 display pixels.
            if (LayoutWorkState.MeasuringAtDisplayZoom) width = MulDiv(width, doc.Zoom, 800);
            x += width - par.LabelOffset;
        }
    } else {
        x = Measure(doc.TwipsToBasePixels(f[paLeftIndent]));
    }
    // When a draft wraps to the window, an indent larger than the window would start the line
    // beyond its right limit, so the start is held at that limit.
    if (doc.ViewMode == vmDraft && Options.View.Draft_WrapToWnd && !labelPar) x = std::min(x, L.AvailWidth);
    L.Positions[0] = x;
    L.Ascent = L.Descent = L.TextAscent = 0;
    // These are the metrics of the font in effect at the line start. They give the line its height
    // if nothing in it brings metrics of its own.
    fallbackAscent = CurrentAscent;
    fallbackDescent = CurrentDescent;
    // An automatic underline colour is the colour left unset: every format
    // starts with it, and it marks no line as reaching beyond its rectangle.
    for (int a : {caUnderline, caUnderlineColor, caShadow, caOutline, caEmboss, caEngrave})
        if (IsSet(CurrentFormat[a]) && !(a == caUnderlineColor && uint32_t(CurrentFormat[a]) == platform::kAutoColor))
            L.Overhangs = 1;
    // The positions are about to change, so this key marks the display widths cached for a zoom as
    // out of date.
    L.WidthsKey = int32_t(0x80000000);
    brk = TBreakRecord{};
    brk.Overhangs = L.Overhangs;
    brk.FallbackAscent = fallbackAscent;
    brk.FallbackDescent = fallbackDescent;
    formatSaved = false;
}

// Walks until EndLine sets ended. A second round of the outer loop comes from hyphenation, which
// happens at most once in a line because hyphPass stays set after it.
void TLineWalk::Run() {
    StartLine();
    for (;;) {
        restart = false;
        while (!ended && !restart) {
            // The buffer is used up, so this is the last line. A waiting tab is aligned before the
            // hyphen is added, because the alignment works on the text width without it.
            if (pos >= total) {
                AlignPendingTab();
                AddTrailingHyphen();
                ApplyFallback();
                EndLine(total);
                break;
            }
            const uint8_t* p = base + pos;
            if (*p != 0) {
                Text(*p);
            } else if (total - pos < ParTagSize) {
                // a damaged, truncated tag: nothing more to measure
                pos = total;
            } else {
                Tag(p);
            }
        }
        if (ended) break;
    }
}

// The single place where the shared cursor moves. It advances by exactly the line's bytes, so the
// next line starts where this one stops; call it last, after everything that still needs pos or
// alters the line.
void TLineWalk::EndLine(int32_t byteCount) {
    L.ByteCount = std::clamp(byteCount, 0, total);
    // a line always moves the walk on, even over bytes that are no characters
    if (L.ByteCount == 0 && total > 0 && L.Count == 0) L.ByteCount = total;
    cursor_.P += L.ByteCount;
    cursor_.Left -= L.ByteCount;
    ended = true;
}

// Spacing characters, breaks and the paragraph end add no height, so a line made up of them gets
// here with zero ascent and descent. It takes the metrics of the last spacing character or mark,
// or of the font at the line start.
void TLineWalk::ApplyFallback() {
    if (L.Ascent == 0 && L.Descent == 0) {
        L.Ascent = L.TextAscent = fallbackAscent;
        L.Descent = fallbackDescent;
    }
}

// Adds the hyphen to the end of the last character. EndsHyphenated comes from the break record on
// a rewind, and an optional hyphen was stored with zero width by Accept, so neither width has been
// counted yet. HyphenWidth reads the selected font, which must already be the one in effect at the
// line end.
void TLineWalk::AddTrailingHyphen() {
    if (L.Count == 0) return;
    if (L.EndsHyphenated || L.CharAt(L.Count - 1) == scOptionalHyphen) L.Positions[L.Count] += HyphenWidth();
}

// Decides without changing the line, apart from the two overflow flags. With a limit of 4000 and X
// at 3900, a letter of 150 would reach 4050: it sends the line back to its last break if there is
// one. A blank of the same width would be accepted and hang.
int TLineWalk::CheckFit(uint8_t code, int32_t w) {
    // Object raises the flag before the fitted object itself is tested. An object that follows
    // other characters is thus moved to the next line although it would fit, and so is a character
    // that follows the object.
    if (fittedObjectMet && L.Count > 0 &&
        (LayoutWorkState.MeasuringAtDisplayZoom || X() + w <= L.AvailWidth))
        return fitBreakBefore;
    // When measuring at the display zoom there is no wrapping at the right limit, so AvailWidth is
    // not consulted from here on.
    if (LayoutWorkState.MeasuringAtDisplayZoom) return fitAccept;
    if (X() + w <= L.AvailWidth) return fitAccept;
    if (IsBlankCode(code)) {
        // A tab after hanging blanks goes to the next line, since its stop could not be placed
        // within this one.
        if (code == scTab && blanksOverflowed) return fitBreakBefore;
        blanksOverflowed = true;
        return fitAccept;  // blanks may hang past the right margin
    }
    // With blanks already hanging, the line ends properly right here, so there is no need to go
    // back to the last break. Without a recorded break there is nowhere to go back to.
    if (blanksOverflowed || wordOverflowed || (L.Count > 0 && !brk.Valid)) return fitBreakBefore;
    if (L.Count == 0) {
        wordOverflowed = true;  // a line always takes at least one character
        return fitAccept;
    }
    return fitBreakAtLast;
}

// Hyphenation points are looked up by the index the character will have in the paragraph's plain
// text. A point marks the character the hyphen would follow, so it is tested before that character
// is counted.
int TLineWalk::AddChar(uint8_t code, int32_t width, int32_t ascent, int32_t textAscent, int32_t descent,
                       int32_t bytes, bool fitTest, bool breakAfter) {
    bool hyphPoint = false;
    if (hyphPass && code != scOptionalHyphen) {
        const int32_t index = L.Start + L.Count;
        hyphPoint = std::binary_search(hyphPoints.begin(), hyphPoints.end(), index);
        // The room left if the line ended at its last break is compared with the zone, and the
        // word is divided only if that room is larger. With a limit of 4000 and a break at 3600,
        // 400 units or 50 base pixels remain; at 15 twips to the pixel that is 750, so a zone of
        // 360 allows the division.
        if (hyphPoint && doc.HyphenationZone > 0) {
            const int32_t left = L.AvailWidth - L.Positions[brk.Count];
            hyphPoint = doc.BasePixelsToTwips(FromMeasureScaleX(doc, left)) > doc.HyphenationZone;
        }
    }
    if (fitTest) {
        // At a hyphenation point the hyphen must fit too, although its width is not stored with
        // the character. AddTrailingHyphen adds it later if the line really ends here.
        int32_t w = width + kern + (hyphPoint ? HyphenWidth() : 0);
        const int fit = CheckFit(code, w);
        if (fit != fitAccept) {
            kern = 0;
            return fit;
        }
    }
    Accept(code, width, ascent, textAscent, descent, bytes, hyphPoint, breakAfter);
    return fitAccept;
}

void TLineWalk::Accept(uint8_t code, int32_t width, int32_t ascent, int32_t textAscent, int32_t descent,
                       int32_t bytes, bool hyphPoint, bool breakAfter) {
    // Spacing characters must not make the line higher than its text. Their metrics are put aside
    // for ApplyFallback and count as zero in the maxima below.
    if (IsSpacingCode(code)) {
        fallbackAscent = ascent;
        fallbackDescent = descent;
        ascent = textAscent = descent = 0;
    }
    L.EnsurePositions(L.Count + 1);
    // Kerning moves the end of the previous character, so this one starts closer or further off.
    // If that end is 800, the kerning -16 and the width 400, the two positions become 784 and
    // 1184.
    L.Positions[L.Count] += kern;
    kern = 0;
    // A tab's width is negative if its stop lies left of the current position, and positions must
    // not run backwards. An optional hyphen takes no room unless the line ends after it.
    if (width < 0 || code == scOptionalHyphen) width = 0;
    L.Positions[L.Count + 1] = L.Positions[L.Count] + width;
    // Raised text needs more room above the baseline and less below. A raise of 3 is 60 twips, or
    // 4 base pixels at 15 twips to the pixel, which is 32 units: an ascent of 100 becomes 132 and
    // a descent of 30 stops at 0. TextAscent is left as it is, and negative line spacing skips the
    // step.
    const int32_t raise = CurrentFormat[caPosition];
    if (par.Format[paLineSpacing] >= 0 && IsSet(raise)) {
        const int32_t m = Measure(doc.TwipsToBasePixels(raise * 20));
        ascent = std::max(0, ascent + m);
        descent = std::max(0, descent - m);
    }
    if (L.Count == 0 && L.Ascent == 0 && L.Descent == 0 && L.TextAscent == 0) {
        L.Ascent = ascent;
        L.Descent = descent;
        L.TextAscent = textAscent;
    } else {
        L.Ascent = std::max(L.Ascent, ascent);
        L.Descent = std::max(L.Descent, descent);
        L.TextAscent = std::max(L.TextAscent, textAscent);
    }
    ++L.Count;
    pos += bytes;
    prevCode = code;
    if (breakAfter && (hyphPoint || BreakAfterChars[code])) RecordBreak(hyphPoint);
}

// The trail byte of a double-byte character, just after its lead: no width
// of its own (the lead took the character's), and the line may end after it.
void TLineWalk::AcceptTrail(uint8_t code) {
    // The trail byte gets an entry in Positions as well, so that indexes in it keep matching the
    // bytes of the plain text. There is no fit test because the lead was already tested with the
    // whole width.
    L.EnsurePositions(L.Count + 1);
    L.Positions[L.Count + 1] = L.Positions[L.Count];
    ++L.Count;
    ++pos;
    prevCode = code;
    if (BreakAfterChars[code]) RecordBreak(false);
}

// Called after the character has been counted, so the recorded counts include it and a rewind
// keeps it on the line. Clearing formatSaved makes the next attribute tag save the format anew for
// this break.
void TLineWalk::RecordBreak(bool hyphPoint) {
    brk.Valid = true;
    brk.Count = L.Count;
    brk.ByteCount = pos;
    brk.Foot = L.LastFootnoteRef;
    brk.End = L.LastEndnoteRef;
    brk.Overhangs = L.Overhangs;
    brk.Hyphenated = hyphPoint ? 1 : 0;
    brk.Ascent = L.Ascent;
    brk.Descent = L.Descent;
    brk.TextAscent = L.TextAscent;
    brk.FallbackAscent = fallbackAscent;
    brk.FallbackDescent = fallbackDescent;
    brk.BlanksOverflowed = blanksOverflowed;
    brk.PrevCode = prevCode;
    formatSaved = false;
}

// Returns the walk to the last break, or to the line start if none was recorded. Both the end of a
// line and the second walk for hyphenation build on it, so state added to the walk that depends on
// characters passed must be restored here too.
void TLineWalk::Rewind() {
    L.Count = brk.Count;
    pos = brk.ByteCount;
    L.LastFootnoteRef = brk.Foot;
    L.LastEndnoteRef = brk.End;
    L.Overhangs = brk.Overhangs;
    L.EndsHyphenated = brk.Hyphenated;
    L.Ascent = brk.Ascent;
    L.Descent = brk.Descent;
    L.TextAscent = brk.TextAscent;
    fallbackAscent = brk.FallbackAscent;
    fallbackDescent = brk.FallbackDescent;
    blanksOverflowed = brk.BlanksOverflowed;
    wordOverflowed = false;
    prevCode = brk.PrevCode;
    kern = 0;
    symbolPending = false;  // the walk meets the field start again
    // A tab at or after the restored count is no longer on the line, so there is nothing to align.
    // A tab before it keeps waiting.
    if (pendingTab >= L.Count) pendingTab = -1;
    if (fittedObjectMet) {
        fittedObjectMet = false;
        L.HasFittedObject = 0;
    }
    // The next line begins with whatever CurrentFormat holds, so attributes met after the break
    // must be undone. The font is selected at once because the trailing hyphen is measured in it
    // straight after.
    if (formatSaved) {
        CurrentFormat = savedFormat;
        formatSaved = false;
        reselect = true;
        Reselect();
    }
}

void TLineWalk::EndBefore() {
    // If the refused character is a symbol from a field, the line ends before the field's start
    // tag. The next line then meets that tag and selects the symbol font again.
    if (refusedFrom >= 0 && refusedFrom < pos) pos = refusedFrom;
    AlignPendingTab();
    ApplyFallback();
    EndLine(pos);
}

// Rewinding comes first, so that the tab alignment, the hyphen and the fallback height apply to
// the characters that stay on the line and not to those given back.
void TLineWalk::EndAtBreak() {
    Rewind();
    AlignPendingTab();
    AddTrailingHyphen();
    ApplyFallback();
    EndLine(brk.ByteCount);
}

// A refused character: break before it, or at the last opportunity, or try
// hyphenation first and walk the line again from its last break.
void TLineWalk::Refused(int fit) {
    // Ending before the character is a last resort if no break was recorded, so hyphenation is
    // tried for a single word wider than the line. If a break exists, this result means that
    // blanks are hanging or the line is otherwise complete, and it ends as it is.
    if (fit == fitBreakBefore) {
        if (!brk.Valid && TryHyphenate()) {
            Rewind();
            restart = true;
            return;
        }
        EndBefore();
        return;
    }
    if (TryHyphenate()) {
        Rewind();
        restart = true;
        return;
    }
    EndAtBreak();
}

// The text after the tab is moved right once its width is known. Take a tab at 1000, a budget of
// 2000 and text ending at 1600: s is 600. A right tab shifts by 1400, so the text ends at 3000; a
// centred one shifts by 1700, so it runs from 2700 to 3300 around 3000.
void TLineWalk::AlignPendingTab() {
    if (pendingTab < 0) return;
    const int32_t tab = pendingTab;
    // Cleared before the work, so that a further call, as a break after a tab may cause, does not
    // shift the text twice.
    pendingTab = -1;
    if (tab >= L.Count) return;
    const int32_t tabX = L.Positions[tab];
    const int32_t s = X() - tabX;
    const int32_t b = pendingBudget;
    int32_t n = 0;
    switch (pendingType) {
    case ttCenter:
        if (s < 2 * b) n = (2 * b - s) >> 1;
        break;
    case ttDecimal: {
        const uint8_t sep = DecimalSeparator();
        int32_t found = -1;
        for (int32_t k = tab + 1; k < L.Count; ++k)
            if (L.CharAt(k) == sep) {
                found = k;
                break;
            }
        if (found >= 0) {
            // The left edge of the first separator is put on the stop. With the stop at 3000 and
            // the separator at 1300, the shift is 1700. Without a separator the text is aligned as
            // at a right tab.
            n = b + tabX - L.Positions[found];
            break;
        }
        [[fallthrough]];
    }
    case ttRight:
        if (s < b) n = b - s;
        break;
    default: break;
    }
    // Text too wide for its stop stays where it is. The tab's own left edge does not move, so the
    // shift becomes the tab's width.
    if (n > 0)
        for (int32_t k = tab + 1; k <= L.Count; ++k) L.Positions[k] += n;
}

// --- Characters ------------------------------------------------------------------------

void TLineWalk::Text(uint8_t c) {
    // Pending font changes must take effect before the font's kind, width or kerning is looked at.
    Reselect();
    TextKindOf(CurrentFormat[caFont]);
    // A zero in the place of the trail byte is the start of a tag, and a lead byte at the end of
    // the buffer has no partner. In both cases the byte is measured alone, as ordinary text.
    if (kindWide && IsDoubleByteCodePage(kindCodePage) && platform::IsLeadByte(uint32_t(kindCodePage), c) &&
        pos + 1 < total && base[pos + 1] != 0) {
        DoubleByteText();
        return;
    }
    const int32_t codePage = kindCodePage;
    const bool wideWidths = kindWide;
    const bool caps = CurrentFormat[caSmallCaps] > 0 || CurrentFormat[caAllCaps] > 0;
    int32_t language = CurrentFormat[caLanguage];
    if (language < 1024 || language == NotSet) language = 1024;
    const int32_t casePage = kindCasePage;
    // For capitals the byte in the buffer stays as typed, and only the measured one is replaced.
    // The width, the kerning pair and the break test all use the measured byte.
    const uint8_t measured = caps ? UpperTable(language, casePage ? casePage : 1252)[c] : c;
    if (c == '_') L.Overhangs = 1;
    kern = 0;
    const int32_t k = CurrentFormat[caKerning];
    // The kerning attribute is the smallest size at which kerning applies. It is scaled in the
    // same way as the size, so the two can be compared directly. At the line start there is no
    // previous character to pair with.
    if (L.Count > 0 && k >= 1 && k != NotSet && CurrentFormat[caSize] >= k && CurrentKerningPairs && prevCode >= 0)
        kern = CurrentKerningPairs->KernAmount(uint16_t(prevCode), measured);
    const int32_t spacing = Spacing();
    bool restoreFull = false;
    // In small capitals, a digit or a letter typed as a capital is shown at full size. The
    // reduction is switched off just long enough to select the full font, and the attribute is put
    // back before AddChar, because a break or a refusal there works with CurrentFormat.
    if (CurrentFormat[caSmallCaps] > 0 && measured == c) {
        // only letters that change are set in the reduced font
        CurrentFormat[caSmallCaps] = 0;
        SelectDisplayFont(doc, CurrentFormat, sdfKerning | sdfVertPos | sdfSmallCaps);
        CurrentFormat[caSmallCaps] = 1;
        restoreFull = true;
    }
    int32_t width;
    // Taken before UndoSymbolFont, which clears symbolPending. It stays set just while this
    // character is being tested, so EndBefore can find the field's start.
    refusedFrom = symbolPending ? symbolFieldPos : -1;
    // the symbol font made current above measures this character only
    UndoSymbolFont();
    if (wideWidths && CurrentFont) {
        const char byte = char(measured);
        const std::u16string wide = WideTextOfBytes(std::string_view(&byte, 1), codePage);
        width = CurrentFont->Handle->CharWidth(wide[0]);
    } else {
        width = FontWidth(measured);
    }
    const int32_t ascent = CurrentAscent, descent = CurrentDescent;
    if (restoreFull) reselect = true;
    const int fit = AddChar(measured, width + spacing, ascent, ascent, descent, 1);
    if (fit != fitAccept) Refused(fit);
    refusedFrom = -1;
}

// A lead byte of a double-byte page and the byte after it are one
// character: measured as one, the trail taking no width of its own, and no
// line ends between them. Such text has no capitals to make and no pairs
// of the kerning table.
void TLineWalk::DoubleByteText() {
    const uint8_t lead = base[pos], trail = base[pos + 1];
    kern = 0;
    refusedFrom = symbolPending ? symbolFieldPos : -1;
    UndoSymbolFont();
    const char16_t ch = DoubleByteChar(lead, trail, kindCodePage);
    const int32_t width = CurrentFont ? CurrentFont->Handle->CharWidth(ch) : 0;
    // No break is recorded after the lead, and the trail follows without a test of its own. A
    // refusal therefore leaves both bytes for the next line.
    const int fit = AddChar(lead, width + Spacing(), CurrentAscent, CurrentAscent, CurrentDescent, 1, true, false);
    if (fit != fitAccept) Refused(fit);
    else AcceptTrail(trail);
    refusedFrom = -1;
}

// A branch either steps over the tag or passes it to a function that accepts it, refuses it or
// ends the line. A new branch must do the same, or Run would read the same tag again.
void TLineWalk::Tag(const uint8_t* tag) {
    const uint8_t kind = TagKindAt(tag);
    const int32_t value = TagValueAt(tag);
    switch (kind) {
    case caCharStyle:
    case caLanguage: pos += ParTagSize; return;
    case caColor:
    case caPosition:
        SaveState();
        CurrentFormat[kind] = value;
        pos += ParTagSize;
        return;
    case caSize:
    case caKerning:
        SaveState();
        // Tags hold unscaled sizes, while CurrentFormat holds them in the measuring scale during a
        // walk. Zero, negative and unset values have a meaning of their own and are kept unscaled.
        CurrentFormat[kind] = (value > 0 && value != NotSet) ? ToMeasureScaleY(doc, value) : value;
        reselect = true;
        pos += ParTagSize;
        return;
    case tkSpecialChar:
    case tkReserved26:
    case tkReserved27: Special(uint8_t(value & 0xFF), tag); return;
    case tkSectionBreak: Special(scSectionBreak, tag); return;
    case tkUnicodeChar: {
        Reselect();
        kern = 0;
        refusedFrom = symbolPending ? symbolFieldPos : -1;
        UndoSymbolFont();
        const int32_t w = CurrentFont ? CurrentFont->Handle->CharWidth(char32_t(value & 0xFFFF)) : 0;
        const int fit = AddChar(scUnicodeChar, w + Spacing(), CurrentAscent, CurrentAscent, CurrentDescent, ParTagSize);
        if (fit != fitAccept) Refused(fit);
        refusedFrom = -1;
        return;
    }
    case tkPicture:
    case tkOleObject: Object(kind, value); return;
    case tkFieldStart: {
        const auto& links = GetLineLayoutLinks();
        std::string face;
        if (links.SymbolFieldFont && FontManager && links.SymbolFieldFont(par, value, face) && !face.empty()) {
            // If another symbol field starts before a character was measured, the font saved first
            // is kept. Saving again would store the symbol font as the one to return to.
            if (!symbolPending) symbolRestoreFont = CurrentFormat[caFont];
            symbolFieldPos = pos;
            SaveState();
            CurrentFormat[caFont] = FontManager->FontIndex(face, platform::kDefaultCharset, false);
            reselect = true;
            symbolPending = true;
        }
        pos += ParTagSize;
        return;
    }
    case tkFieldEnd: {
        const auto& links = GetLineLayoutLinks();
        // The note is attached at the end tag of its reference field, so it belongs to the line on
        // which that field closes. A later reference on the same line replaces it, and a rewind
        // brings back the one known at the break.
        if (links.NoteReferenceOf) {
            bool endnote = false;
            if (TField* f = links.NoteReferenceOf(par, value, endnote))
                (endnote ? L.LastEndnoteRef : L.LastFootnoteRef) = f;
        }
        pos += ParTagSize;
        return;
    }
    default:
        // Applying the tag at once would replace the symbol font before its character is measured,
        // so the new font is kept as the one to return to.
        if (kind == caFont && symbolPending) {
            symbolRestoreFont = value;  // applies once the symbol character is measured
        } else if (IsAttributeKind(kind)) {
            SaveState();
            CurrentFormat[kind] = value;
            reselect = true;
        }
        pos += ParTagSize;  // kinds 32-255 and anything unknown: ignored
        return;
    }
}

void TLineWalk::Tab(const uint8_t* tag) {
    // An earlier tab must have its final width first, because the search for the next stop starts
    // from the current position.
    AlignPendingTab();
    Reselect();
    const TParFormat& f = par.Format;
    const int32_t xTwips = doc.BasePixelsToTwips(FromMeasureScaleX(doc, X() + 1));
    const bool inclusive = L.Count > 0 && prevCode != scTab;
    const int32_t packed = CurrentParTabs().NextTab(xTwips, inclusive);
    TTabStopInfo stop = UnpackTabStop(packed);
    // With a hanging first line, the left indent acts as a tab stop. With a left indent of 720, a
    // first indent of -360 and the text at 400 twips, a next stop of 1440 is replaced by 720,
    // while a stop set in the paragraph's own table at 600 is kept.
    if (L.Index == 0 && f[paFirstIndent] < 0 && xTwips < f[paLeftIndent]) {
        const TTabTable* own = Tabs().Table(f[paTabTable]);
        const bool explicitBefore = stop.Position <= f[paLeftIndent] && own && own->HasTabAt(stop.Position);
        if (!explicitBefore) stop = TTabStopInfo{f[paLeftIndent], ttLeft, tlNone};
    }
    if (par.Flags & pfLabel) stop.Type = ttLeft;
    const int32_t budget = Measure(doc.TwipsToBasePixels(stop.Position)) - X();
    // painting reads the stop's type and leader back from the tag
    const int32_t offset = L.StartByte + pos;
    // Breaking a line writes into the paragraph's buffer here: the type goes into the low four
    // bits and the leader into the high four, so type 2 with leader 1 is stored as 18. A tab that
    // is then refused is written again when the next line meets it.
    if (offset >= 0 && offset + ParTagSize <= par.Content.Size)
        par.Content.Data[offset + 2] = uint8_t((stop.Type & 0x0F) + 16 * (stop.Leader & 0x0F));
    (void)tag;
    kern = 0;
    if (stop.Type == ttLeft) {
        const int fit = AddChar(scTab, budget, CurrentAscent, CurrentAscent, CurrentDescent, ParTagSize);
        if (fit != fitAccept) Refused(fit);
        return;
    }
    // Other stops depend on text not yet measured, so the tab enters the line with zero width and
    // AlignPendingTab widens it later. It is noted as pending only after it was accepted, since
    // its index is Count - 1.
    const int fit = AddChar(scTab, 0, CurrentAscent, CurrentAscent, CurrentDescent, ParTagSize);
    if (fit != fitAccept) {
        Refused(fit);
        return;
    }
    pendingTab = L.Count - 1;
    pendingBudget = budget;
    pendingType = stop.Type;
}

void TLineWalk::Special(uint8_t code, const uint8_t* tag) {
    switch (code) {
    // These marks are added without a fit test, so they stay on the line even if it is full. The
    // line is not ended here; the walk goes on to the end of the buffer.
    case scParagraphEnd:
    case 4:
    case 5: {
        AlignPendingTab();
        Reselect();
        const uint8_t shown = SpecialCharDisplayMap[code];
        AddChar(code, FontWidth(shown ? shown : code), 0, 0, 0, ParTagSize, false);
        fallbackAscent = CurrentAscent;
        fallbackDescent = CurrentDescent;
        return;
    }
    case scSectionBreak:
    case scColumnBreak:
    case scLineBreak:
    case scPageBreak: {
        AlignPendingTab();
        AddTrailingHyphen();
        // In other views a break other than a line break does not share a line with text: the text
        // ends before it, and the next line meets the break with Count 0 and takes it. The test
        // for Count also makes sure that the walk moves on.
        if (doc.ViewMode == vmPrintLayout || code == scLineBreak || L.Count == 0) {
            Reselect();
            fallbackAscent = CurrentAscent;
            fallbackDescent = CurrentDescent;
            int32_t width;
            if (code == scLineBreak) {
                width = Measure(11);
            } else {
                // the break mark is drawn in a fixed small face
                TCharFormat mark = DefaultCharFormat;
                if (FontManager && FontManager->Arial >= 0) mark[caFont] = FontManager->Arial;
                mark[caSize] = ToMeasureScaleY(doc, 16);
                mark[caKerning] = 0;
                SelectDisplayFont(doc, mark, 0);
                const int32_t a = par.Format[paAlignment];
                // For alignments 1 and 2 the mark has a fixed width. Otherwise it fills the rest
                // of the line but keeps at least 150: with a limit of 4000, X at 1000 gives 3000
                // and X at 3950 gives 150.
                width = (a == 1 || a == 2) ? 150 : std::max(150, L.AvailWidth - X());
                // The text font must be selected again, because the next line takes its starting
                // metrics from the current font.
                SelectDisplayFont(doc, CurrentFormat, sdfKerning | sdfVertPos | sdfSmallCaps);
            }
            kern = 0;
            AddChar(code, width, 0, 0, 0, ParTagSize, false);
            // field ends right after the break belong to this line
            while (total - pos >= ParTagSize && base[pos] == 0 && TagKindAt(base + pos) == tkFieldEnd)
                Tag(base + pos);
            ApplyFallback();
            EndLine(pos);
        } else {
            ApplyFallback();
            EndLine(pos);  // the break gets a line of its own
        }
        return;
    }
    case scTab: Tab(tag); return;
    default: break;
    }
    Reselect();
    kern = 0;
    int32_t width = 0;
    // The wide spaces are derived from the font's height and not from a glyph. At a height of 120
    // the em space is 120 units, the en space 60 and the quarter space 30.
    const int32_t height = CurrentFont ? CurrentFont->Metrics.Ascent + CurrentFont->Metrics.Descent : 0;
    switch (code) {
    case scNonBreakingSpace: width = FontWidth(' '); break;
    // The optional hyphen is tested with its full width although Accept stores zero. A break after
    // it is thus recorded only if the hyphen shown there would fit.
    case scOptionalHyphen:
    case scNonBreakingHyphen: width = FontWidth('-'); break;
    case scEmDash: width = FontWidth(151); break;
    case scEnDash: width = FontWidth(150); break;
    case scEnSpace: width = MulDiv(height, 50, 100); break;
    case scEmSpace: width = height; break;
    case scQuarterEmSpace: width = MulDiv(height, 25, 100); break;
    case scNoteMark: {
        std::string text;
        const auto& links = GetLineLayoutLinks();
        if (!links.NoteMarkText || !links.NoteMarkText(par, L.StartByte + pos, text)) text = "?";
        width = CurrentFont ? CurrentFont->TextWidth(text) : 0;
        L.Overhangs = 1;
        break;
    }
    default: width = FontWidth(code); break;
    }
    const int fit = AddChar(code, width + Spacing(), CurrentAscent, CurrentAscent, CurrentDescent, ParTagSize);
    if (fit != fitAccept) Refused(fit);
}

void TLineWalk::Object(uint8_t kind, int32_t value) {
    Reselect();
    SaveState();
    const auto& links = GetLineLayoutLinks();
    // If the object cannot be found, both sizes stay 0. The tag still counts as one character, so
    // positions and plain text keep matching.
    TDocObject* object = links.ObjectOfTag ? links.ObjectOfTag(par, kind, value) : nullptr;
    int32_t width = 0, height = 0;
    bool fitted = false;
    if (object) {
        int32_t sx = 100, sy = 100;
        if (par.Flags & pfLabel) {
            sx = par.BulletScaleX > 0 ? par.BulletScaleX : 100;
            sy = par.BulletScaleY > 0 ? par.BulletScaleY : 100;
        } else if (object->Fitted) {
            const TSection* section = doc.PageSectionOf(par.Index);
            if (section && object->Width > 0 && object->Height > 0) {
                const TPageParams& p = section->PageParams;
                // The smaller percentage makes both sides fit within the page margins. For a text
                // area of 9000 by 12000 twips and an object of 6000 by 10000, the scales are 150
                // and 120, so 120 is used. The result is stored in the object, and a result of 0
                // or less leaves its earlier scale.
                const int32_t s = std::min(MulDiv(p.Width - p.LeftMargin - p.RightMargin, 100, object->Width),
                                           MulDiv(p.Height - p.TopMargin - p.BottomMargin, 100, object->Height));
                if (s > 0) object->FitScale = s;
            }
            sx = sy = object->FitScale;
            fitted = true;
        } else {
            object->GetScale(sx, sy);
        }
        width = doc.ScaledTwipsToBasePixels(Measure(object->Width), sx);
        height = doc.ScaledTwipsToBasePixels(Measure(object->Height), sy);
    }
    // Must come before AddChar, since CheckFit uses the flag to move the object off a line that
    // already has characters.
    if (fitted) fittedObjectMet = true;
    kern = 0;
    // The object stands on the baseline: its whole height is passed as ascent, and the descent is
    // that of the current font.
    const int fit = AddChar(scOleObject, width, height, CurrentAscent, CurrentDescent, ParTagSize);
    if (fit != fitAccept) {
        Refused(fit);
        return;
    }
    if (fitted) L.HasFittedObject = 1;
}

// --- Hyphenation -------------------------------------------------------------------------

bool TLineWalk::TryHyphenate() {
    // True means that hyphPoints is filled and hyphPass set; the caller must then rewind and walk
    // again so that AddChar can use the points. False leaves the line to be broken as usual.
    if (hyphPass) return false;  // one pass per line
    if (par.Format[paNoHyphenation] > 0 && par.Format[paNoHyphenation] != NotSet) return false;
    // Probing for hand hyphenation only reports the word ending the probed
    // line and never divides it: the line breaks as if unhyphenated.
    const bool probe = doc.Flag(dfHyphenProbe);
    if (probe && (L.Index != doc.HyphenProbe.Line || doc.Flag(dfHyphenWordFound))) return false;
    if (!probe && !doc.AutoHyphenate) return false;
    // Counts the hyphenated lines directly above this one. With a limit of 2, two such lines in a
    // row forbid a third. The lines above must already be broken, as EndsHyphenated is read from
    // them.
    if (!probe && doc.ConsecutiveHyphenLimit > 0 && par.Lines) {
        int32_t run = 0;
        for (int32_t i = L.Index - 1; i >= 0 && run < doc.ConsecutiveHyphenLimit; --i) {
            if (!(*par.Lines)[size_t(i)]->EndsHyphenated) break;
            ++run;
        }
        if (run >= doc.ConsecutiveHyphenLimit) return false;
    }
    const uint8_t* text = par.Text.Data;
    const int32_t size = par.Text.Size;
    const int32_t lineEnd = L.Start + L.Count;  // the refused character
    const int32_t lastBreak = L.Start + (brk.Valid ? brk.Count : 0);
    auto separator = [&](int32_t i, bool elision) {
        const uint8_t c = text[i];
        if (c < 32 && c != scOptionalHyphen && c != scNonBreakingHyphen) return true;
        if (par.IsWordDelimiter(c, i)) return true;
        return elision && IsApostrophe(c, 0);
    };
    // The word rules of the document (separators, symbol characters, links
    // and file names) read the paragraph through the document; a paragraph
    // outside the document's list, or one whose tags are not in order yet,
    // is scanned here with the same separators.
    const bool viaDoc = doc.Par(par.Index) == &par && (par.Flags & pfNormalized);
    int32_t at = std::min(lineEnd, size - 1);
    // The first try takes the word at the refused character, the second the word before it. Going
    // further back would not help, since a division must lie after the last break.
    for (int tries = 0; tries < 2 && at >= 0 && at < size; ++tries) {
        if (separator(at, false)) return false;
        const TDocPos pos{par.Index, at, 0, L.Index};
        int32_t from = at, to = at;
        if (viaDoc) {
            const TDocSpan w = WordAt(doc, pos);
            from = w.Pos.Offset;
            to = from + w.Length;
        } else {
            while (from > 0 && !separator(from - 1, false)) --from;
            while (to < size && !separator(to, false)) ++to;
        }
        if (to <= from) return false;
        const int32_t language = par.LanguageAt(std::min(from + 1, to - 1));
        if (language == NoProofingLanguage || language == NotSet) return false;
        if (IsElisionLanguage(language)) {
            // an elided article ("l'") stays off the word
            if (viaDoc) {
                // Apostrophes are made separators in a copy of the table, so the document's own
                // word rules stay unchanged. For l'avion the word to divide becomes avion.
                TCharTable table = CharClassTables[ccWordSeparators];
                for (uint8_t a : {uint8_t(39), uint8_t(96), uint8_t(145), uint8_t(146)}) table[a] = 1;
                const TDocSpan w = WordAtWith(doc, pos, table, Options.Edit.TreatURLsAsWords);
                if (w.Length > 0) {
                    from = w.Pos.Offset;
                    to = from + w.Length;
                }
            } else {
                for (int32_t i = at; i > from; --i)
                    if (separator(i - 1, true)) {
                        from = i;
                        break;
                    }
                for (int32_t i = at; i < to; ++i)
                    if (separator(i, true)) {
                        to = i;
                        break;
                    }
            }
        }
        // web and e-mail addresses and file names are never divided
        auto isLinkOrPath = [&] {
            if (viaDoc) return LinkTokenAt(doc, pos).Length > 0 || FilePathAt(doc, pos).Length > 0;
            const std::string_view span(reinterpret_cast<const char*>(text) + from, size_t(to - from));
            return span.find("://") != std::string_view::npos || span.find('@') != std::string_view::npos ||
                   span.find('\\') != std::string_view::npos;
        };
        // A word of one character cannot be divided. The word must also start before the refused
        // character and reach past the last break, otherwise a division in it would not lengthen
        // the line.
        const bool candidate = to - from > 1 && from < lineEnd && to > lastBreak;
        bool hasOptional = false;
        int32_t optionalCount = 0;
        std::string word;
        for (int32_t i = from; i < to; ++i) {
            if (text[i] == scOptionalHyphen) {
                hasOptional = true;
                ++optionalCount;
                continue;
            }
            word += char(text[i] == scNonBreakingHyphen ? '-' : text[i]);
        }
        // Outside a probe, a word holding optional hyphens gets no further divisions, so it can be
        // divided just at those hyphens.
        if (candidate && (probe || !hasOptional) && !isLinkOrPath()) {
            // The low ten bits of a Windows language identifier give the primary language, and 9
            // is English. Here dog's is looked up as dog and runnin' as running. Only the end of
            // the word changes, so the counted positions still match the paragraph.
            if ((language & 0x3FF) == 9 && !word.empty()) {
                auto isApos = [](char ch) {
                    const auto u = uint8_t(ch);
                    return u == 39 || u == 96 || u == 145 || u == 146;
                };
                const size_t n = word.size();
                if (n >= 2 && isApos(word[n - 2]) && (word[n - 1] == 's' || word[n - 1] == 'S')) {
                    word.resize(n - 2);
                } else if (isApos(word[n - 1])) {
                    if (n >= 2 && (word[n - 2] == 'n' || word[n - 2] == 'N'))
                        word[n - 1] = 'g';
                    else
                        word.resize(n - 1);
                }
            }
            TLangHyphData* data = GetLangHyphData(language);
            std::vector<int32_t> list;
            if (data && (data->HasModuleData || data->HasUserWords()) && word.size() <= 48)
                HyphenateWord(*data, word, list);
            bool allCaps = false;
            // The word counts as capitals if upper-casing changes none of its bytes. It is then
            // left whole unless the document allows capitals to be divided.
            if (!list.empty() && !doc.HyphenateCaps) {
                const auto& upper = UpperTable(language);
                allCaps = true;
                for (char ch : word)
                    if (upper[uint8_t(ch)] != uint8_t(ch)) allCaps = false;
            }
            // Here Points holds the offset just after the dividing character, i + 1, while
            // hyphPoints below holds the index of the character itself.
            if (probe && (hasOptional || (!list.empty() && !allCaps))) {
                TDoc::THyphenProbe& found = doc.HyphenProbe;
                found.Start = from;
                found.Length = to - from;
                found.Word = word;
                found.Language = language;
                found.OptionalHyphens = optionalCount;
                found.Points.clear();
                int32_t counted = 0;
                std::sort(list.begin(), list.end());
                for (int32_t i = from; i < to && !allCaps; ++i) {
                    if (text[i] == scOptionalHyphen) continue;
                    ++counted;
                    if (std::binary_search(list.begin(), list.end(), counted)) found.Points.push_back(i + 1);
                }
                // The flag stops further probing, so the first word found is not overwritten by a
                // later one.
                doc.SetFlag(dfHyphenWordFound, true);
                return false;
            }
            if (probe) return false;
            // Turns positions within the word into paragraph indexes. For a word starting at 100
            // and a division after its third letter the index is 102, or 103 if an optional hyphen
            // stands among the first letters. The list must be sorted, as it is walked in step
            // with the word.
            if (!list.empty() && !allCaps) {
                // divisions count word characters; optional hyphens are skipped
                hyphPoints.clear();
                int32_t counted = 0;
                size_t next = 0;
                std::sort(list.begin(), list.end());
                for (int32_t i = from; i < to && next < list.size(); ++i) {
                    if (text[i] == scOptionalHyphen) continue;
                    ++counted;
                    while (next < list.size() && list[next] < counted) ++next;
                    if (next < list.size() && list[next] == counted) hyphPoints.push_back(i);
                }
                if (!hyphPoints.empty()) {
                    hyphPass = true;
                    return true;
                }
            }
        }
        // the word before, when this one starts after the last break
        if (!(from > lastBreak && from > 0 && separator(from - 1, false))) break;
        at = from - 1;
        while (at >= 0 && separator(at, false)) --at;
        if (at < lastBreak) break;
    }
    return false;
}

}  // namespace

// --- TLine and the paragraph driver -------------------------------------------------------

void TLine::BreakLine(TLineCursor& cursor) {
    // Without bytes to lay out, the line is left empty but with a valid first position, and the
    // cursor does not move.
    if (!Par || !Par->Doc || !cursor.P || cursor.Left <= 0) {
        Count = ByteCount = 0;
        EnsurePositions(0);
        Positions[0] = 0;
        return;
    }
    TLineWalk walk(*this, cursor);
    walk.Run();
}

// Call this before breaking any line of a paragraph. CurrentParTabs returns the table of the
// paragraph prepared last, so preparing another one in between would give the wrong stops. A
// default width of 0 or less is replaced by 720 twips, half an inch.
void PrepareLineBreaking(TPar& par) {
    TParBreakState& s = ParState();
    const int32_t interval = par.Doc ? par.Doc->DefaultTabWidth : 720;
    Tabs().PrepareParTabs(interval > 0 ? interval : 720, par.Format);
    s.Tabs = &Tabs().Effective();
}

const TTabTable& CurrentParTabs() {
    static const TTabTable none;
    const TTabTable* t = ParState().Tabs;
    return t ? *t : none;
}

// Depends on the font selected at the moment of the call, so pending format changes must be
// applied first.
int32_t HyphenWidth() { return CurrentFont ? CurrentFont->Widths[uint8_t('-')] : 0; }

namespace {
int32_t EffectiveSpacing(const TPar& par, int attribute, int neighbourStep) {
    const int32_t v = par.Format[attribute];
    // The value -20 asks for automatic spacing: 0 next to a neighbour in the same list, otherwise
    // 280 twips, which is 14 points. Other values of 0 or less, and unset ones, give no space.
    if (v == -20) {
        const TPar* other = par.Doc ? par.Doc->Par(par.Index + neighbourStep) : nullptr;
        if (other && par.Format[paList] != 0 && other->Format[paList] == par.Format[paList]) return 0;
        return 280;
    }
    return v > 0 && v != NotSet ? v : 0;
}

TLineReuse* gLineReuse = nullptr;
}  // namespace

int32_t EffectiveSpaceBefore(const TPar& par) { return EffectiveSpacing(par, paSpaceBefore, -1); }
int32_t EffectiveSpaceAfter(const TPar& par) { return EffectiveSpacing(par, paSpaceAfter, +1); }

// Lines before firstLine are kept and the rest is broken again, so the kept lines must still match
// the content. The current format and font are changed and not put back.
void BreakParagraphIntoLines(TPar& par, int32_t firstLine, int32_t widthTwips) {
    if (!par.Doc) return;
    TDoc& doc = *par.Doc;
    if (!par.Lines) par.Lines = std::make_unique<TLineList>();
    TLineList& lines = *par.Lines;
    firstLine = std::clamp(firstLine, 0, int32_t(lines.size()));
    lines.erase(lines.begin() + firstLine, lines.end());

    // the format in effect where the first new line starts
    const int32_t startByte = lines.empty() ? 0 : lines.back()->StartByte + lines.back()->ByteCount;
    par.StartCharFormat(CurrentFormat);
    // The kept lines are not walked again, so the format at the new start is rebuilt by replaying
    // the attribute tags before it. Sizes are scaled once after this loop, because the tags hold
    // unscaled values.
    for (int32_t off = 0; off + ParTagSize <= std::min(startByte, par.Content.Size);) {
        const uint8_t* p = par.Content.Data + off;
        if (*p != 0) {
            off += TextRunLength(p, std::min(startByte, par.Content.Size) - off);
            continue;
        }
        const uint8_t kind = TagKindAt(p);
        if (IsAttributeKind(kind)) CurrentFormat[kind] = TagValueAt(p);
        off += ParTagSize;
    }
    CurrentFormat[caSize] = ToMeasureScaleY(doc, CurrentFormat[caSize]);
    if (CurrentFormat[caKerning] > 0) CurrentFormat[caKerning] = ToMeasureScaleY(doc, CurrentFormat[caKerning]);
    SelectDisplayFont(doc, CurrentFormat, sdfKerning | sdfVertPos | sdfSmallCaps);
    PrepareLineBreaking(par);

    const int32_t avail = ToMeasureScaleX(doc, doc.TwipsToBasePixels(widthTwips));
    TLineCursor cursor{par.Content.Data + std::min(startByte, par.Content.Size),
                       par.Content.Size - std::min(startByte, par.Content.Size)};
    const size_t firstNew = lines.size();
    TLineReuse* reuse = gLineReuse && gLineReuse->Par == &par && gLineReuse->Old ? gLineReuse : nullptr;
    size_t candidate = 0;
    size_t newEnd = 0;
    while (cursor.Left > 0) {
        if (reuse && lines.size() > firstNew) {
            auto& old = *reuse->Old;
            const TLine& last = *lines.back();
            const int32_t byte = last.StartByte + last.ByteCount, at = last.Start + last.Count;
            // Old offsets are compared after shifting them to the new content. If 5 bytes were
            // inserted, an old line that started at 120 now starts at 125. Old lines that would
            // start before the new position can no longer match and are passed over.
            while (candidate < old.size() && old[candidate] && old[candidate]->StartByte + reuse->ByteShift < byte)
                ++candidate;
            const TLine* o = candidate < old.size() ? old[candidate].get() : nullptr;
            // An old line can be taken over if it would start at the same place, beyond the
            // changed text, with the same width and the same format. Breaking on from there would
            // then give the same lines, so all that follow are taken as well.
            if (o && byte >= reuse->FromByte && o->StartByte + reuse->ByteShift == byte &&
                o->Start + reuse->CharShift == at && o->Start >= reuse->FromChar && o->AvailWidth == avail &&
                o->StartFormat == FormatTableIndex(CurrentFormat)) {
                newEnd = lines.size();
                reuse->Taken = int32_t(candidate);
                // Moving the lines leaves null entries in the old list, which is why the search
                // above tests for them. Taken is the index from which the old lines were used.
                for (size_t k = candidate; k < old.size() && old[k]; ++k) {
                    TLine& taken = *old[k];
                    taken.Start += reuse->CharShift;
                    taken.StartByte += reuse->ByteShift;
                    taken.Index = int32_t(lines.size());
                    lines.push_back(std::move(old[k]));
                }
                break;
            }
        }
        std::unique_ptr<TLine> line = TLine::Create(par);
        line->AvailWidth = avail;
        line->Index = int32_t(lines.size());
        TLine& l = *line;
        // The line joins the list before it is broken, while the list still owns it, so the
        // reference stays valid if the list grows. Lines above it are already complete and can be
        // looked at during the walk.
        lines.push_back(std::move(line));
        const int32_t before = cursor.Left;
        l.BreakLine(cursor);
        if (cursor.Left >= before) break;  // no progress: never loop on damaged content
    }
    // Finishing waits until the list is final and runs from the last new line to the first. Lines
    // taken over keep their earlier finish. A newEnd of 0 means none were taken, since reuse
    // requires at least one new line.
    for (size_t i = newEnd > 0 ? newEnd : lines.size(); i-- > firstNew;) lines[i]->FinishLine();
}

// Only the pointer is kept, so the object must outlive the breaking that uses it. Null switches
// reuse off.
void SetLineReuse(TLineReuse* reuse) { gLineReuse = reuse; }

void InstallLineBreaker() {
    SetParLineBreaker(&BreakParagraphIntoLines);
    InstallNoteMarkLinks();  // note marks measure as their numbers
}
