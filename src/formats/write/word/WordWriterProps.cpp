// The Word writer's character and paragraph properties: the sprms of each
// attribute, the formatted disk pages (FKPs) that map the runs of the text
// to their exceptions, the bin tables and the exceptions moved to the data
// stream because they do not fit a page.
#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/word/WordWriterState.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"

namespace word_write {

namespace {

// Reads four bytes, lowest first; the caller makes sure they exist. The cast to uint8_t keeps a
// byte of 0x80 or more from being sign-extended into the higher bits.
uint32_t Le32At(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
    return v;
}

// Gives null for "no table": no manager, NotSet or a negative index. ParagraphException uses -1 on
// purpose to say that a paragraph has no stops although its style does.
const TTabTable* TabTableOf(int32_t index) {
    return TabManager && index >= 0 && index != NotSet ? TabManager->Table(index) : nullptr;
}

// The type fills the low three bits and the leader the next three: type 2 with leader 1 gives
// 0x0A.
uint8_t TabDescriptor(int32_t packed) {
    const TTabStopInfo t = UnpackTabStop(packed);
    return uint8_t((t.Type & 7) | ((t.Leader & 7) << 3));
}

} // namespace

// ---- Pages ------------------------------------------------------------------------

void TFkpPage::Reset(bool paragraph) {
    Paragraph = paragraph;
    Bytes.assign(kPage, '\0');
    Limits.clear();
    Offsets.clear();
    Stored.clear();
    // Exceptions are stacked downwards from Top while the limits and entries grow from the front.
    // The last byte of the page stays free for the run count.
    Top = paragraph ? 510 : 511;
}

// Returns false with the page untouched when the run does not fit; the caller then finishes the
// page and tries again on an empty one.
bool TFkpPage::Add(uint32_t start, uint32_t end, const std::string& x) {
    const int32_t entry = Paragraph ? 13 : 1;
    const int32_t runs = int32_t(Offsets.size());
    // An equal exception on the page is shared.
    int32_t offset = 0;
    // Offset 0 means "no exception", so an empty one takes no room and a run with offset 0 is
    // never a match.
    if (!x.empty())
        for (int32_t i = runs - 1; i >= 0 && offset == 0; --i)
            if (Offsets[size_t(i)] && Stored[size_t(i)] == x) offset = 2 * Offsets[size_t(i)];
    int32_t newTop = Top;
    if (!x.empty() && offset == 0) {
        // Leaves room for the length byte, or two for an even paragraph exception, and rounds down
        // to an even place because offsets are stored halved. On an empty paragraph page, 4 bytes
        // give 510 - 4 - 2 = 504, and 5 bytes also give 504.
        newTop = Top - int32_t(x.size()) - (Paragraph && x.size() % 2 == 0 ? 2 : 1);
        newTop &= ~1;
        offset = newTop;
    }
    // Space at the front once this run is in: one limit more than there are runs, plus the
    // entries. The first paragraph run needs 4 * 2 + 13 = 21 bytes.
    const int32_t used = 4 * (runs + 2) + entry * (runs + 1);
    if (used > newTop) return false;
    if (newTop != Top) {
        Top = newTop;
        size_t at = size_t(newTop);
        if (Paragraph && x.size() % 2 == 0) {
            // An even length is told by the second count byte, in words.
            Bytes[at++] = 0;
            Bytes[at++] = char(x.size() / 2);
        } else if (Paragraph) {
            // Here the words include the count byte itself: 5 bytes are stored as 3, which is 2 *
            // 3 - 1.
            Bytes[at++] = char((x.size() + 1) / 2);
        } else {
            Bytes[at++] = char(x.size());
        }
        std::copy(x.begin(), x.end(), Bytes.begin() + ptrdiff_t(at));
    }
    // Just the first run gives its start. Later runs begin at the previous end, so the runs on a
    // page must adjoin.
    if (Limits.empty()) Limits.push_back(start);
    Limits.push_back(end);
    Offsets.push_back(uint8_t(offset / 2));
    Stored.push_back(x);
    return true;
}

// Lays the limits, the offsets and the run count into the page, hands it out and resets for a next
// page of the same kind. Of a 13-byte paragraph entry only the first byte is set; the rest stays
// zero.
std::string TFkpPage::Finish() {
    const size_t runs = Offsets.size();
    const size_t entry = Paragraph ? 13 : 1;
    for (size_t i = 0; i < Limits.size(); ++i) Set32(Bytes, 4 * i, Limits[i]);
    for (size_t i = 0; i < runs; ++i) Bytes[4 * (runs + 1) + entry * i] = char(Offsets[i]);
    Bytes[kPage - 1] = char(runs);
    std::string page;
    page.swap(Bytes);
    Reset(Paragraph);
    return page;
}

// Adds a run to the open character page and moves a full page to ChpPages. An empty range is
// ignored, and the start is pulled to the last limit so that no gap can arise.
void TWordWriter::AddChpxRun(uint32_t start, uint32_t end, const std::string& x) {
    if (end <= start) return;
    // The length is stored in a single byte.
    if (x.size() > 255) throw EWordWrite("character exception too long");
    if (!ChpPage.Limits.empty()) start = ChpPage.Limits.back();
    if (ChpPage.Add(start, end, x)) return;
    // Must be read before Finish, which clears the limits; the new page has to go on where the old
    // one ended.
    const uint32_t from = ChpPage.Limits.back();
    ChpPages += ChpPage.Finish();
    if (!ChpPage.Add(from, end, x)) throw EWordWrite("character run does not fit a page");
}

// Works like AddChpxRun for paragraphs. The bound lies above kHugePapx because WriteExtraParMark
// asks for exceptions that are not moved to the data stream.
void TWordWriter::AddPapxRun(uint32_t start, uint32_t end, const std::string& x) {
    if (end <= start) return;
    if (x.size() >= kHugePapx + 20) throw EWordWrite("paragraph exception too long");
    if (!PapPage.Limits.empty()) start = PapPage.Limits.back();
    if (PapPage.Add(start, end, x)) return;
    const uint32_t from = PapPage.Limits.back();
    PapPages += PapPage.Finish();
    if (!PapPage.Add(from, end, x)) throw EWordWrite("paragraph run does not fit a page");
}

// ---- Character exceptions -------------------------------------------------------------

std::string TWordWriter::BuildChpx(const TCharFormat& f) const {
    std::string s;
    // Goes first, so that the attributes written after it count over those of the reference style.
    if (InNoteMark) Sprm16(s, 0x4A30, NoteMarkIsEndnote ? IstdEndnoteRef : IstdFootnoteRef);
    for (int a = 0; a < CharAttributeCount; ++a) {
        const int32_t v = f[a];
        // An attribute that is NotSet gives no sprm, which is how BuildRunChpx leaves out what the
        // text shares with its base.
        if (v == NotSet) continue;
        switch (a) {
        case caFont: {
            const int32_t n = WordFont(v);
            Sprm16(s, 0x4A4F, n);
            Sprm16(s, 0x4A51, n);
            break;
        }
        case caSize: Sprm16(s, 0x4A43, v); break;
        case caBold: Sprm8(s, 0x0835, v); break;
        case caItalic: Sprm8(s, 0x0836, v); break;
        case caStrike: Sprm8(s, 0x0837, v); break;
        case caDoubleStrike: Sprm8(s, 0x2A53, v); break;
        case caUnderline: Sprm8(s, 0x2A3E, v); break;
        case caUnderlineColor: Sprm32(s, 0x6877, v); break;
        case caCharStyle: break;
        case caSmallCaps: Sprm8(s, 0x083A, v); break;
        case caAllCaps: Sprm8(s, 0x083B, v); break;
        case caShadow: Sprm8(s, 0x0839, v); break;
        case caOutline: Sprm8(s, 0x0838, v); break;
        case caEmboss: Sprm8(s, 0x0858, v); break;
        case caEngrave: Sprm8(s, 0x0854, v); break;
        case caColor:
            // The nearest palette colour is written before the exact one, so a reader that knows
            // both ends up with the exact colour.
            Sprm8(s, 0x2A42, NearestHighlightColor(uint32_t(v)));
            Sprm32(s, 0x6870, v);
            break;
        case caHighlight: Sprm8(s, 0x2A0C, NearestHighlightColor(uint32_t(v))); break;
        case caVertPos: Sprm8(s, 0x2A48, v); break;
        case caCharScale: Sprm16(s, 0x4852, v); break;
        case caSpacing: Sprm16(s, 0x8840, v); break;
        case caPosition: Sprm16(s, 0x4845, v * 2); break;
        case caKerning: Sprm16(s, 0x484B, v); break;
        case caLanguage:
            Sprm16(s, 0x486D, v);
            Sprm16(s, 0x4873, v);
            break;
        default: break;
        }
    }
    return s;
}

// Compares the current format with BaseChar and writes just the differences: bold 1 over a base of
// 1 gives nothing, bold 1 over 0 gives the bold sprm.
std::string TWordWriter::BuildRunChpx() const {
    TCharFormat f = CurChar;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (f[a] == BaseChar[a]) f[a] = NotSet;
    return BuildChpx(f);
}

// Closes the run since RunStart with the format now in CurChar. It therefore has to be called
// before that format changes, and before a character that needs a run of its own.
void TWordWriter::FlushCharRun() {
    if (RunStart < FcMac()) AddChpxRun(RunStart, FcMac(), BuildRunChpx());
    RunStart = FcMac();
}

// The text before the character is flushed first and RunStart is moved behind it, so the special
// flag covers this one character. The extra sprms must be complete, since they are appended as
// bytes.
void TWordWriter::WriteSpecialChar(char16_t c, const std::string& extraSprms) {
    FlushCharRun();
    WriteChar(c);
    std::string x = BuildRunChpx();
    x += extraSprms;
    Sprm8(x, 0x0855, 1);
    AddChpxRun(RunStart, FcMac(), x);
    RunStart = FcMac();
}

// ---- Paragraph exceptions -------------------------------------------------------------

std::string TWordWriter::BuildTabChanges(const TParFormat& f, bool styleMode, int32_t styleIndex) const {
    std::vector<int32_t> deleted;
    std::vector<int32_t> added;
    const TTabTable* own = TabTableOf(f[paTabTable]);
    if (styleMode) {
        std::vector<int32_t> ancestors;
        // A style first deletes the stops of its ancestors, each position once, and then adds its
        // full own table. Without a style sheet the list stays empty and the loop below does not
        // touch Doc.Styles.
        if (Doc.Styles) Doc.Styles->GetAncestors(styleIndex, ancestors);
        for (int32_t a : ancestors) {
            if (a == styleIndex) continue;
            const TStyle* st = Doc.Styles->Style(a);
            const TTabTable* t = st ? TabTableOf(st->ParFormat[paTabTable]) : nullptr;
            for (int i = 0; t && i < t->Count(); ++i) {
                const int32_t pos = TabPosition((*t)[i]);
                if (std::find(deleted.begin(), deleted.end(), pos) == deleted.end()) deleted.push_back(pos);
            }
        }
        for (int i = 0; own && i < own->Count(); ++i) added.push_back((*own)[i]);
    } else {
        const TTabTable* style =
            size_t(styleIndex) < StylePar.size() ? TabTableOf(StylePar[size_t(styleIndex)][paTabTable]) : nullptr;
        // A paragraph writes the difference to its style. With stops at 720 and 1440 in the style
        // and equal ones at 1440 and 2160 here, 720 is deleted and 2160 added. A stop that keeps
        // its position but changes type or leader appears in both lists.
        for (int i = 0; style && i < style->Count(); ++i) {
            const int32_t pos = TabPosition((*style)[i]);
            const int j = own ? own->IndexOfPosition(pos) : -1;
            if (j < 0 || (*own)[j] != (*style)[i]) deleted.push_back(pos);
        }
        for (int i = 0; own && i < own->Count(); ++i) {
            const int32_t pos = TabPosition((*own)[i]);
            const int j = style ? style->IndexOfPosition(pos) : -1;
            if (j < 0 || (*style)[j] != (*own)[i]) added.push_back((*own)[i]);
        }
    }
    if (deleted.empty() && added.empty()) return {};
    // The counts are bytes: a table beyond them keeps its first stops.
    if (deleted.size() > 50) deleted.resize(50);
    if (added.size() > 50) added.resize(50);
    std::string s;
    Put8(s, 0);
    Put8(s, uint32_t(deleted.size()));
    for (int32_t p : deleted) Put16(s, uint32_t(p));
    Put8(s, uint32_t(added.size()));
    for (int32_t t : added) Put16(s, uint32_t(TabPosition(t)));
    for (int32_t t : added) Put8(s, TabDescriptor(t));
    // Fills in the length, which leaves out its own byte: one deletion and one addition make 8
    // bytes and store 7. With 50 of each the string has 253 bytes, so the value still fits.
    s[0] = char(std::min<size_t>(255, s.size() - 1));
    return s;
}

// Null means "not in a list": handle 0, NotSet, or a handle that no list of the document has.
const TAutoList* TWordWriter::ListOfHandle(int32_t handle) const {
    if (handle == 0 || handle == NotSet) return nullptr;
    for (const auto& l : Doc.Lists)
        if (l && l->Handle == handle) return l.get();
    return nullptr;
}

std::string TWordWriter::BuildPapx(const TParFormat& f, bool styleMode, int32_t styleIndex) const {
    std::string s;
    // The style number stands in front as two bare bytes without a sprm code. MoveHugePapx depends
    // on them, so nothing may be written before.
    if (f[paStyle] != NotSet) Put16(s, uint32_t(StyleIstd(f[paStyle])));
    if (f[paListLevel] != NotSet) Sprm8(s, 0x260A, f[paListLevel]);
    // A list without an export number is left out, so the paragraph gets no list sprm.
    if (f[paList] != NotSet && f[paList] != 0)
        if (const int32_t n = ListExportNumber(Ctx, ListOfHandle(f[paList]))) Sprm16(s, 0x460B, n);
    const int32_t style = f[paStyle] != NotSet ? f[paStyle] : styleIndex;
    const TStyle* st = Doc.Styles ? Doc.Styles->Style(style) : nullptr;
    for (int a = 0; a < ParAttributeCount; ++a) {
        const int32_t v = f[a];
        if (v == NotSet && a != paTabTable) continue;
        switch (a) {
        case paFirstIndent:
            Sprm16(s, 0x8411, v);
            Sprm16(s, 0x8460, v);
            break;
        case paLeftIndent:
            Sprm16(s, 0x840F, v);
            Sprm16(s, 0x845E, v);
            break;
        case paLineSpacing:
            // This sprm has two words as its operand, the spacing and the multiple flag, so both
            // attributes are written together; an unset flag counts as 0.
            Put16(s, 0x6412);
            Put16(s, uint32_t(v));
            Put16(s, uint32_t(f[paLineSpacingMultiple] == NotSet ? 0 : f[paLineSpacingMultiple]));
            break;
        case paRightIndent:
            Sprm16(s, 0x840E, v);
            Sprm16(s, 0x845D, v);
            break;
        case paAlignment:
            Sprm8(s, 0x2403, v);
            Sprm8(s, 0x2461, v);
            break;
        case paKeepWithNext: Sprm8(s, 0x2406, v); break;
        case paKeepLines: Sprm8(s, 0x2405, v); break;
        case paPageBreakBefore: Sprm8(s, 0x2407, v); break;
        case paWidowControl: Sprm8(s, 0x2431, v); break;
        case paNoHyphenation: Sprm8(s, 0x242A, v); break;
        case paSpaceBefore:
            // The value -20 is a marker and not a distance: 280 is written with the flag 1. Other
            // values go out as they are with the flag 0, which also clears a flag coming from the
            // style.
            Sprm16(s, 0xA413, v == -20 ? 280 : v);
            Sprm8(s, 0x245B, v == -20 ? 1 : 0);
            break;
        case paSpaceAfter:
            Sprm16(s, 0xA414, v == -20 ? 280 : v);
            Sprm8(s, 0x245C, v == -20 ? 1 : 0);
            break;
        case paOutlineLevel:
            // Under a heading style the level is not written.
            if (!(st && st->IsHeading())) Sprm8(s, 0x2640, v);
            break;
        case paTabTable: {
            if (v == NotSet && styleMode) break;
            if (v == NotSet) break;
            // A value of -1 gets here too: there are then no own stops, and the changes delete
            // those of the style.
            const std::string tabs = BuildTabChanges(f, styleMode, style);
            if (!tabs.empty()) {
                Put16(s, 0xC60D);
                s += tabs;
            }
            break;
        }
        case paInTable: Sprm8(s, 0x2416, v); break;
        default: break;
        }
    }
    return s;
}

// Moves everything behind the style number to the data stream, after a two-byte length, and
// returns the style number with one sprm that holds the position. The input needs at least the two
// style bytes, or substr throws.
std::string TWordWriter::MoveHugePapx(const std::string& x) {
    const std::string sprms = x.substr(2);
    uint32_t at = 0;
    bool found = false;
    // Equal blocks are stored once; later paragraphs point to the first copy.
    for (const auto& [bytes, pos] : HugeMoved)
        if (bytes == sprms) {
            at = pos;
            found = true;
            break;
        }
    if (!found) {
        at = uint32_t(Data.size());
        HasData = true;
        Put16(Data, uint32_t(sprms.size()));
        Data += sprms;
        HugeMoved.emplace_back(sprms, at);
    }
    std::string cut = x.substr(0, 2);
    Sprm32(cut, 0x6646, int32_t(at));
    return cut;
}

// The exception of a paragraph: what it has beyond its style.
std::string TWordWriter::ParagraphException(const TPar& par, bool allowHuge) {
    // Works on a copy, so the stop and the values added below do not reach the paragraph.
    // GroupStyle and BasePar must already be those of this paragraph's style.
    TParFormat f = par.Format;
    const int32_t style = GroupStyle;
    // A hanging list paragraph tabs to its text.
    if (ListOfHandle(f[paList]) && f[paFirstIndent] != NotSet && f[paFirstIndent] < 0 && f[paLeftIndent] > 0 &&
        TabManager) {
        const TTabTable* t = TabTableOf(f[paTabTable]);
        // With a left indent of 720 and a first indent of -360 the stop goes to 720, unless the
        // table has one there. This comes before the copy in own, so the added stop counts as the
        // paragraph's own.
        if (!t || !t->HasTabAt(f[paLeftIndent])) {
            TTabTable table;
            if (t) table.Assign(*t);
            table.Add(PackTabStop(f[paLeftIndent], 6, 0));
            table.Sort();
            f[paTabTable] = TabManager->InternTable(table);
        }
    }
    // Keeps the full values, because the steps after the stripping put some of them back.
    const TParFormat own = f;
    StripParFormat(f, BasePar);
    // The reader takes a first-line indent without a left indent as one from 0.
    if (f[paFirstIndent] != NotSet && f[paLeftIndent] == NotSet) f[paLeftIndent] = own[paLeftIndent];
    // -1 and not NotSet, since BuildPapx would skip NotSet and the stops of the style would stay
    // in force.
    if (own[paTabTable] != BasePar[paTabTable]) f[paTabTable] = own[paTabTable] == NotSet ? -1 : own[paTabTable];
    // What the list level sets stays with the paragraph.
    if (const TAutoList* list = ListOfHandle(own[paList])) {
        const TListLevel& level = list->Level(own[paListLevel] == NotSet ? 0 : own[paListLevel]);
        // Values equal to the style are put back as well, because the list level would otherwise
        // override them.
        for (int a = 0; a < ParAttributeCount; ++a)
            if (level.ParFormat[a] != NotSet) f[a] = own[a];
    }
    f[paStyle] = style;
    std::string x = BuildPapx(f, false, style);
    if (allowHuge && x.size() >= kHugePapx) x = MoveHugePapx(x);
    return x;
}

// Trailing counts the characters behind the paragraph mark. With UTF-16 text ending at 2100 and
// two of them, the run ends at 2096. Inside the range they fall to the next paragraph, as
// AddPapxRun starts its run at the last limit.
void TWordWriter::AddParRun(const TPar& par, uint32_t start, bool lastOfRange, uint32_t trailing) {
    const std::string x = ParagraphException(par, true);
    const uint32_t unit = Unicode ? 2 : 1;
    const uint32_t end = FcMac() - trailing * unit;
    AddPapxRun(start, end, x);
    if (trailing && lastOfRange) {
        // The field ends behind the last mark get a mark of their own.
        FlushCharRun();
        WriteChar(13);
        AddPapxRun(end, FcMac(), x);
        AddChpxRun(FcMac() - unit, FcMac(), BuildRunChpx());
        RunStart = FcMac();
    }
}

// Writes one more paragraph mark with the format of the given paragraph; an index without a
// paragraph writes nothing. The style state is switched for ParagraphException and put back at the
// end, so the paragraph being written goes on unchanged.
void TWordWriter::WriteExtraParMark(int32_t parIndex) {
    TPar* par = Doc.Par(parIndex);
    if (!par) return;
    FlushCharRun();
    const int32_t savedStyle = GroupStyle;
    const TParFormat savedBase = BasePar;
    // A style that is unset or out of range falls back to style 0.
    GroupStyle = par->Format[paStyle] >= 0 && size_t(par->Format[paStyle]) < StylePar.size() ? par->Format[paStyle] : 0;
    BasePar = size_t(GroupStyle) < StylePar.size() ? StylePar[size_t(GroupStyle)] : DefaultParFormat;
    const std::string x = ParagraphException(*par, false);
    // The mark's own format: everything the paragraph's end has.
    par->NormalizeTags();
    TCharFormat end = DefaultCharFormat;
    const TMemory& c = par->Content;
    // Walks the content from the start, so the last tag of an attribute wins. A tag is skipped as
    // a whole; its bytes must not be read as text.
    for (int32_t off = 0; off < c.Size;) {
        if (IsTagAt(c, off)) {
            if (IsAttributeKind(TagKindAt(c.Data + off))) end[TagKindAt(c.Data + off)] = TagValueAt(c.Data + off);
            off += ParTagSize;
        } else {
            ++off;
        }
    }
    const uint32_t unit = Unicode ? 2 : 1;
    WriteChar(13);
    AddPapxRun(FcMac() - unit, FcMac(), x);
    const bool savedMark = InNoteMark;
    // Keeps BuildChpx from giving this mark the note reference style.
    InNoteMark = false;
    AddChpxRun(FcMac() - unit, FcMac(), BuildChpx(end));
    InNoteMark = savedMark;
    RunStart = FcMac();
    GroupStyle = savedStyle;
    BasePar = savedBase;
}

// ---- Bin tables ---------------------------------------------------------------------

void TWordWriter::FlushPages(const std::string& pages, size_t fibFc, size_t fibCount, uint32_t firstFc) {
    (void)firstFc;
    if (pages.empty()) return;
    // Pages are addressed by number, so they must begin at a multiple of kPage.
    if (Word.size() % kPage) Word.resize((Word.size() / kPage + 1) * kPage, '\0');
    const uint32_t first = uint32_t(Word.size() / kPage);
    Word += pages;
    const size_t n = pages.size() / kPage;
    std::string bin;
    // The bin table has n + 1 limits followed by n page numbers. The first limit opens the first
    // page and each further one is the last limit of a page, found through its run count. Two
    // pages from page 10 on give three limits, then 10 and 11.
    Put32(bin, Le32At(pages, 0));
    for (size_t i = 0; i < n; ++i) {
        const size_t crun = uint8_t(pages[i * kPage + kPage - 1]);
        Put32(bin, Le32At(pages, i * kPage + 4 * crun));
    }
    for (size_t i = 0; i < n; ++i) Put32(bin, first + uint32_t(i));
    AddTable(fibFc, bin);
    // A fibCount of 0 means that there is no count to store.
    if (fibCount) Set32(Fib, fibCount, uint32_t(n));
}

void TWordWriter::WriteBinTables() {
    if (!HeaderCps.empty()) {
        std::string plc;
        for (uint32_t cp : HeaderCps) Put32(plc, cp);
        AddTable(0xF2, plc);
    }
    // Writes just the pages already collected; a page still open in ChpPage or PapPage must have
    // been appended before.
    FlushPages(ChpPages, 0xFA, 0x74, kTextStart);
    FlushPages(PapPages, 0x102, 0x80, kTextStart);
    // A page built by hand in the layout of a character page, with one run from kTextStart to the
    // position at 0x1C of the Fib, which must be set by now. The entry 0xFE stands for byte 508,
    // where a length of 2 and its two bytes lie; the last byte is the run count.
    std::string lvc(kPage, '\0');
    Set32(lvc, 0, kTextStart);
    Set32(lvc, 4, Le32At(Fib, 0x1C));
    lvc[8] = char(0xFE);
    lvc[508] = 2;
    lvc[509] = 1;
    lvc[510] = 1;
    lvc[511] = 1;
    FlushPages(lvc, 0x34A, 0, kTextStart);
    WriteSections();
}

} // namespace word_write
