// Symbols, page numbering, envelopes and hand hyphenation.
#include "editing/operations/SpecialContent.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>

#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/Typing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/structure/Sections.h"
#include "editing/structure/StoryInsert.h"
#include "editing/structure/StyleTypes.h"
#include "editing/styles/StyleApplication.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Section.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "foundation/styles/Styles.h"
#include "platform/Resources.h"
#include "platform/fonts/Font.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"

namespace {

// Character set "default": the face as it is, no code page chosen.
constexpr int32_t kDefaultCharset = 1;

TParFormat NothingSetPar() {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    return f;
}

TCharFormat NothingSet() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}

// Lays the paragraph out on its own for `width` and lets `read` look at the
// lines; the lines the pages point at are put back afterwards.
template <class F>
void WithFreshLayout(TPar& par, int32_t width, F read) {
    TSavedParLayout saved;
    par.DetachLayout(saved);
    par.Invalidate(true, width);
    read(par);
    par.RestoreLayout(saved);
}

bool Covers(int32_t fontIndex, char16_t c) {
    const std::vector<uint16_t>& codes = FontManager->CoveredCharsOf(fontIndex);
    return std::find(codes.begin(), codes.end(), uint16_t(c)) != codes.end();
}

}  // namespace

// --- A font for a character -------------------------------------------------------------

std::string FindFontForChar(TDoc& doc, char16_t c, const TCharFormat& format) {
    if (!FontManager) return {};
    TFontManager& fm = *FontManager;
    std::set<int32_t> tried;
    auto fits = [&](int32_t index) {
        const TRegFont* e = fm.Entry(index);
        if (!e || !tried.insert(index).second) return false;
        // A face the system lacks is shown by its metric twin; without one
        // it is shown by some fallback face whose coverage says nothing
        // about the face named (a symbol face would show other glyphs).
        if (!e->Installed && platform::MetricCompatibleFace(e->Name).empty()) return false;
        return Covers(index, c);
    };
    auto nameOf = [&](int32_t index) { return fm.Entry(index)->GetFaceName(fm.Families); };

    if (fits(format[caFont])) return nameOf(format[caFont]);
    // The fonts the text already uses: the last paragraph first, each from its start.
    for (int32_t par = doc.ParCount(); par-- > 0;) {
        const TMemory& content = doc.Par(par)->Content;
        for (int32_t off = 0; off < content.Size;) {
            if (!IsTagAt(content, off)) {
                ++off;
                continue;
            }
            const uint8_t* tag = content.Data + off;
            if (TagKindAt(tag) == caFont && fits(TagValueAt(tag))) return nameOf(TagValueAt(tag));
            off += ParTagSize;
        }
    }
    std::vector<std::string> names = {"Arial", "Times New Roman", "Symbol"};
    names.insert(names.end(), fm.FavouriteFonts.begin(), fm.FavouriteFonts.end());
    for (const TFontFamily& family : fm.Families) names.push_back(family.Name);
    for (const std::string& name : names) {
        const int32_t index = fm.FontIndex(name, kDefaultCharset, false);
        if (fits(index)) return nameOf(index);
    }
    return {};
}

// --- Symbols ------------------------------------------------------------------------------

namespace {

TCharFormat gTypingFormatBefore{};

// One symbol at the caret or over the selection.
void InsertOneSymbol(TDoc& doc, char16_t c, const std::string& fontName, uint8_t mode) {
    if (doc.Flag(dfInsertingSymbol) && doc.Flag(dfKeyboardLanguageOff)) {
        doc.PushFlag(dfPlainCharFormats);
        UpdateFormatState(doc, doc.Caret, true);
        doc.PopFlag();
    }
    uint32_t codePage = 0;
    if (mode == 1) {
        TMemory text;
        text.AppendByte(uint8_t(c));
        TypeText(doc, text, 0);
        codePage = CharsetToCodePage(uint8_t(LocaleCharset(uint16_t(doc.TypingFormat[caLanguage]), true)));
    } else {
        codePage = CodePageOfChar(c, kCodePageNotSet);
        if (codePage == 0 || codePage == kCodePageNotSet) {
            codePage = 0;
            // Typed as UTF-16: the text path makes it a special-character
            // or Unicode-character tag in the typing format.
            TMemory text;
            text.AppendByte(uint8_t(c & 0xFF));
            text.AppendByte(uint8_t(c >> 8));
            TypeText(doc, text, ifWideText);
        } else {
            const std::string bytes = WideToCodePage(std::u16string(1, c), codePage);
            TMemory text;
            for (char b : bytes) text.AppendByte(uint8_t(b));
            TypeText(doc, text, 0);
        }
    }
    doc.SetFlag(dfKeyboardLanguageOff, false);
    if (!doc.PostActions->Selection->IsCaret() && !FragmentIsEmpty(doc.PostActions->Selection->Items(0))) return;
    const TDocPos end = doc.PostActions->Caret;
    if (end.Offset < 1) return;
    TFragment range{end, end};
    range.Start.Offset = end.Offset - 1;
    if (c >= 0xE000 && c <= 0xF8FF) {
        auto* field = new TField;
        field->Kind = fkField;
        field->Type = ftSymbol;
        field->Instruction = BuildSymbolField(int32_t(c), fontName);
        InsertFieldMarks(doc, field, range.Start, range.End);
    }
    if (FontManager && !fontName.empty()) {
        TCharFormat f = NothingSet();
        const int32_t charset = codePage ? int32_t(CodePageToCharset(codePage)) : kDefaultCharset;
        f[caFont] = FontManager->FontIndex(fontName, charset, false);
        if (f[caFont] >= 0) FormatFont(doc, nullptr, &range, f, 0);
    }
    doc.Caret = end;
    doc.PostActions->Caret = end;
}

}  // namespace

bool InsertSymbol(TDoc& doc, char16_t code, const std::string& fontName, uint8_t mode) {
    if (code == 0) return false;
    gTypingFormatBefore = doc.TypingFormat;
    doc.SetFlag(dfInsertingSymbol, true);
    const int32_t count = doc.Selection->Count();
    if (count > 1 && Options.Edit.ReplaceSel) {
        // Each fragment in turn becomes the selection, the last first, so
        // that the earlier ones keep their positions.
        TCompoundFragment all;
        all.Assign(*doc.Selection);
        const TOperationHooks& ops = GetOperationHooks();
        if (ops.ProgressStart) ops.ProgressStart(count, "Performing insert symbol ...");
        for (int32_t i = count; i-- > 0;) {
            const TFragment f = all.Items(i);
            doc.Selection->Reset();
            doc.Selection->SetSingle(f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset);
            doc.Caret = f.End;
            InsertOneSymbol(doc, code, fontName, mode);
            MergePostActions(doc);
            if (ops.ProgressStep) ops.ProgressStep();
        }
        if (ops.ProgressEnd) ops.ProgressEnd();
    } else {
        InsertOneSymbol(doc, code, fontName, mode);
    }
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    MergePostActions(doc);
    doc.SetFlag(dfInsertingSymbol, false);
    return true;
}

// --- Page numbers and hyphenation settings -------------------------------------------------

bool SetPageNumbers(TDoc& doc, const TPageNumbering& numbering) {
    TFragment range{};
    TSection* owner = nullptr;
    if (EditedHeaderFooterSlot(doc, &owner) >= 0 && owner) {
        MakeFragment(owner->FirstPar, 0, owner->FirstPar, 0, range);
    } else if (HasSelection(doc)) {
        range = doc.Selection->Items(0);
    } else {
        range.Start = range.End = doc.Caret;
    }
    const size_t n = doc.SectionsOfRange(range).size();
    if (n == 0) return false;
    auto step = std::make_unique<TFormatPageNumberOperation>(doc, range, std::vector<TPageNumbering>(n, numbering));
    step->Redo();
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    RefreshMergePostActions(doc);
    AddSubOperation(doc, std::move(step));
    return true;
}

bool SetHyphenationOptions(TDoc& doc, const THyphenationOptions& options) {
    auto step = std::make_unique<TChangeHyphOptionsOperation>(doc, options);
    step->Redo();
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    RefreshMergePostActions(doc);
    AddSubOperation(doc, std::move(step));
    return true;
}

// --- Envelopes -------------------------------------------------------------------------------

namespace {

constexpr int32_t kEnvelopeAddressStyle = 36;
constexpr int32_t kEnvelopeReturnStyle = 37;

int32_t MulDivTwips(int32_t a, int32_t b, int32_t c) { return c ? int32_t(int64_t(a) * b / c) : 0; }

// A new section ending at a paragraph: the paragraph's mark becomes the
// section's break. The step keeps the section while it is out of the
// document.
class TNewSectionBreakOperation : public TSubOperation {
public:
    TNewSectionBreakOperation(TDoc& doc, int32_t par, const TSection& like) : TSubOperation(doc), Par(par) {
        TSection& section = doc.AddSection();
        TSectionFormatting f;
        GetSectionFormatting(like, f);
        for (TField*& slot : f.HeaderFooter) slot = nullptr;
        SetSectionFormatting(section, f);
        Section = &section;
        // Made in the document; the first Redo finds it there.
        held_ = TakeOut();
    }
    int32_t Par;
    TSection* Section;
    void Undo() override {
        TDoc& doc = *Doc;
        TPar* p = doc.Par(Par);
        if (!p) return;
        if (held_) {
            // The final section is the one without a break: the new one goes
            // in front of it in the list.
            doc.Sections.insert(doc.Sections.begin(), std::move(held_));
            doc.SetSectionBreak(Par, *Section);
        } else {
            doc.ClearSectionBreak(Par);
            held_ = TakeOut();
        }
        doc.SetFlag(dfSectionsDirty, true);
        doc.SetFlag(dfSectionColumnsDirty, true);
        doc.UpdateSections();
        MarkRewrapFrom(doc, Par);
        RewrapParagraph(doc, Par);
        RequestSectionPageRefreshNow(doc);
        MergePostActions(doc);
    }

private:
    std::unique_ptr<TSection> TakeOut() { return TakeSectionOut(*Doc, Section); }
    std::unique_ptr<TSection> held_;
};

// An empty header or footer for an envelope: its paragraph in a 1-point
// font so that it takes no room on the envelope.
TField* MakeEnvelopeHeaderFooter(TDoc& doc) { return InsertEmptyHeaderFooter(doc, 2); }

// The envelope template: the option's RTF when it carries both address
// styles, else the built-in one (which then becomes the option).
std::unique_ptr<TDoc> LoadEnvelopeTemplate() {
    const auto loader = GetDocCopyHooks().LoadRtf;
    if (!loader) return nullptr;
    auto usable = [](const TDoc& t) {
        return t.Styles && t.Styles->FindByType(kEnvelopeAddressStyle) >= 0 &&
               t.Styles->FindByType(kEnvelopeReturnStyle) >= 0;
    };
    std::string& text = Options.Internal.Envelopes.AddrFont;
    if (!text.empty()) {
        auto t = std::make_unique<TDoc>(true);
        if (loader(*t, text) && usable(*t)) return t;
    }
    text = std::string(platform::ResourceData("templates/ENVADDRFNT.rtf"));
    auto t = std::make_unique<TDoc>(true);
    if (loader(*t, text) && usable(*t)) return t;
    return nullptr;
}

// Inserts one address at the caret in the style and returns the height of
// its lines in twips.
int32_t PutAddress(TDoc& doc, std::string text, int32_t styleType, int32_t leftIndent, int32_t spaceBefore,
                   bool keepOneBreak) {
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    if (keepOneBreak) text += "\r\n";
    const int32_t style = doc.Styles ? doc.Styles->FindByType(styleType) : -1;
    const TDocPos start = doc.Caret;
    TMemory bytes;
    for (char ch : text) bytes.AppendByte(uint8_t(ch));
    doc.PushFlag(dfKeyboardLanguageOff);
    TDocPos end = InsertText(doc, bytes, start, 0);
    doc.PopFlag();
    doc.Caret = end;
    // The paragraphs the address occupies (the trailing break's empty
    // paragraph is where the next address goes).
    const int32_t lastPar = keepOneBreak && end.Par > start.Par ? end.Par - 1 : end.Par;
    TFragment pars{TDocPos{start.Par, 0, 0, 0}, TDocPos{lastPar, std::max(ParLength(doc, lastPar) - 1, 0), 0, 0}};
    if (style >= 0) {
        ApplyStyle(doc, nullptr, &pars, nullptr, nullptr, true, style);
        TCharFormat own;
        EffectiveStyleFormat(doc, (*doc.Styles)[style], &own, nullptr, 0);
        FillCharFormat(own, DefaultCharFormat);
        FormatFont(doc, nullptr, &pars, own, 0);
    }
    // Lines of the address as laid out on the envelope, counted before its
    // own space goes in (a first line's height includes the space before).
    int32_t lines = 0, firstHeight = 0;
    for (int32_t i = start.Par; i <= lastPar; ++i) {
        TPar* p = doc.Par(i);
        const TSection* ps = doc.PageSectionOf(i);
        if (!p || !ps) continue;
        WithFreshLayout(*p, ps->PageParams.TextWidth, [&](TPar& laid) {
            lines += laid.LineCount();
            if (i == start.Par && laid.Lines && !laid.Lines->empty()) firstHeight = laid.Lines->front()->Height;
        });
    }
    TParFormat first = NothingSetPar();
    first[paLeftIndent] = leftIndent;
    TParFormat rest = first;
    first[paSpaceBefore] = spaceBefore;
    TFragment firstPar{pars.Start, TDocPos{start.Par, std::max(ParLength(doc, start.Par) - 1, 0), 0, 0}};
    FormatParagraphs(doc, nullptr, &firstPar, first);
    if (lastPar > start.Par) {
        TFragment others{TDocPos{start.Par + 1, 0, 0, 0}, pars.End};
        FormatParagraphs(doc, nullptr, &others, rest);
    }
    doc.Caret = doc.PostActions->Caret = end;
    return lines * doc.BasePixelsToTwips(firstHeight) + spaceBefore;
}

}  // namespace

int32_t CountEnvelopePages(TDoc& doc) {
    int32_t count = 0;
    for (int32_t page = int32_t(doc.Pages.size()) - 1; page > 0; --page) {
        bool envelope = false;
        for (const TLine* line : doc.Pages[size_t(page)]->BodyLines) {
            const TPar* p = line ? line->Par : nullptr;
            const TStyle* s = p && doc.Styles ? doc.Styles->Style(p->Format[paStyle]) : nullptr;
            if (s && (s->BuiltInType == kEnvelopeAddressStyle || s->BuiltInType == kEnvelopeReturnStyle)) {
                envelope = true;
                break;
            }
        }
        if (!envelope) break;
        ++count;
    }
    return count;
}

bool CreateEnvelope(TDoc& doc, const std::string& delivery, const std::string& returnAddress, bool keepSection) {
    const TEnvelopeOptions& o = Options.Internal.Envelopes;
    TSection* own = doc.SectionOf(doc.Caret.Par);
    if (!own) return false;
    const bool emptyStart = doc.Caret.Offset == 0 && ParLength(doc, doc.Caret.Par) <= 1 && own->FirstPar == doc.Caret.Par;
    // Text of the section before the caret keeps its page: the envelope
    // then goes into the section after the new break, not the one ending
    // at it (which would turn that text into part of the envelope).
    const bool textBefore = doc.Caret.Offset > 0 || own->FirstPar != doc.Caret.Par;
    if (!emptyStart || (!keepSection && doc.Sections.size() <= 1)) {
        TDocPos caret = doc.Caret;
        // The envelope's empty headers and footers are made while the
        // text's last paragraph still holds the caret's text: made after an
        // empty one, undoing them would leave that paragraph's mark in
        // their 1-point font.
        TField* slots[6];
        if (textBefore)
            for (TField*& slot : slots) slot = MakeEnvelopeHeaderFooter(doc);
        TMemory br;
        br.AppendByte(13);
        doc.PushFlag(dfKeyboardLanguageOff);
        doc.SetFlag(dfBreakInserted, true);
        TypeText(doc, br, 0);
        doc.PopFlag();
        auto step = std::make_unique<TNewSectionBreakOperation>(doc, caret.Par, *own);
        TSection* made = step->Section;
        step->Redo();
        AddSubOperation(doc, std::move(step));
        TSection* envelope = made;
        if (textBefore) {
            // the text before keeps the headers and footers it had
            TField* kept[6];
            for (int32_t k = 0; k < 6; ++k) kept[k] = own->HeaderFooter[k];
            SetSectionHeaders(doc, *made, kept);
            envelope = own;
            caret = TDocPos{caret.Par + 1, 0, 0, 0};
        } else {
            for (TField*& slot : slots) slot = MakeEnvelopeHeaderFooter(doc);
        }
        SetSectionHeaders(doc, *envelope, slots);
        doc.Caret = caret;
        doc.PostActions->Caret = caret;
        doc.SetFlag(dfPendingCaretFormat, false);
    }
    TFragment here{doc.Caret, doc.Caret};
    TPageParams params;
    SetDefaultPageParams(params);
    params.Width = o.Width;
    params.Height = o.Height;
    params.Orientation = 1;
    params.LeftMargin = params.RightMargin = params.TopMargin = params.BottomMargin = 0;
    params.HeaderDistance = params.FooterDistance = 0;
    ChangePageParams(doc, params, here);
    TSectFormat format;
    SetDefaultSectFormat(format);
    FormatSections(doc, nullptr, &here, format);

    std::unique_ptr<TDoc> tmpl = LoadEnvelopeTemplate();
    // Paragraphs name their style by index: in a document without styles
    // the first imported one would become every paragraph's style, so
    // Normal comes first.
    if (tmpl && doc.Styles && doc.Styles->Count() == 0) EnsureStyleType(doc, 0);
    if (tmpl && doc.Styles) {
        TImportStylesInfo import;
        import.Mode = 1;
        import.Source = tmpl->Styles.get();
        import.Selected = {tmpl->Styles->FindByType(kEnvelopeAddressStyle), tmpl->Styles->FindByType(kEnvelopeReturnStyle)};
        import.OnlySelected = true;
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->Styles = std::make_unique<TStyleList>(&doc);
        info->Styles->Assign(*doc.Styles);
        if (info->Styles->ImportStyles(import, false)) FormatStyleList(doc, nullptr, nullptr, std::move(info));
    }
    int32_t h = 0;
    if (!returnAddress.empty())
        h = PutAddress(doc, returnAddress, kEnvelopeReturnStyle, MulDivTwips(o.Width, o.RA_Left, 10000),
                       MulDivTwips(o.Height, o.RA_Top, 10000), true);
    PutAddress(doc, delivery, kEnvelopeAddressStyle, MulDivTwips(o.Width, o.DA_Left, 10000),
               std::max(0, MulDivTwips(o.Height, o.DA_Top, 10000) - h), false);
    doc.SetFlag(dfStyleListCommitted, false);
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    RefreshMergePostActions(doc);
    return true;
}

// --- Hand hyphenation ------------------------------------------------------------------------

namespace {
TManualHyphenateWord gManualHyphenateWord = nullptr;

const char* const kHyphenationComplete = "Hyphenation is complete.";

bool NoHyphenation(const TPar& p) {
    return p.Format[paNoHyphenation] > 0 && p.Format[paNoHyphenation] != NotSet;
}

// What probing one line found.
struct TProbeResult {
    bool Found = false;
    int32_t LineCount = 0;
    int32_t LineStart = 0;
    int32_t LineEnd = 0;
};

// Lays the paragraph out in probe mode for one line: whether a word to
// hyphenate ends that line (doc.HyphenProbe tells which), and the line as
// the normal layout has it.
TProbeResult ProbeLine(TDoc& doc, TPar& par, int32_t line, int32_t width) {
    TProbeResult r;
    doc.HyphenProbe = TDoc::THyphenProbe{};
    doc.HyphenProbe.Line = line;
    doc.SetFlag(dfHyphenWordFound, false);
    doc.SetFlag(dfHyphenProbe, true);
    doc.BeginChange();
    WithFreshLayout(par, width, [](TPar&) {});
    doc.EndChange();
    doc.SetFlag(dfHyphenProbe, false);
    r.Found = doc.Flag(dfHyphenWordFound);
    doc.SetFlag(dfHyphenWordFound, false);
    // The probe broke the line without dividing the word; the line itself
    // is read from the normal layout.
    WithFreshLayout(par, width, [&](TPar& laid) {
        r.LineCount = laid.LineCount();
        if (line < r.LineCount) {
            const TLine& l = *(*laid.Lines)[size_t(line)];
            r.LineStart = l.Start;
            r.LineEnd = l.Start + l.Count;
        }
    });
    return r;
}

// One operation of the run, undone together with the ones before it.
void LinkedStep(TDoc& doc, uint8_t code, TOperationArgs args) {
    ExecuteOperation(doc, code, args);
    if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
}
}  // namespace

void SetManualHyphenateWordDialog(TManualHyphenateWord dialog) { gManualHyphenateWord = dialog; }

bool HyphenateManually(TDoc& doc, const THyphenationOptions& options) {
    THyphenationOptions h = options;
    void* args[] = {&h};
    ExecuteOperation(doc, okHyphenationOptions, args);

    std::vector<TFragment> ranges;
    if (HasSelection(doc)) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) ranges.push_back(doc.Selection->Items(i));
    } else {
        TFragment story;
        CurrentStoryRange(doc, story);
        ranges.push_back(story);
    }
    int32_t skipped = 0;
    bool cancelled = false;
    for (const TFragment& range : ranges) {
        for (int32_t pi = range.Start.Par; pi <= range.End.Par && !cancelled; ++pi) {
            TPar* par = doc.Par(pi);
            if (!par) break;
            if (NoHyphenation(*par)) {
                ++skipped;
                continue;
            }
            const TSection* ps = doc.PageSectionOf(pi);
            const int32_t width = ps ? ps->PageParams.TextWidth : 0;
            if (width <= 0) continue;
            const int32_t from = pi == range.Start.Par ? range.Start.Offset : 0;
            const int32_t endOffset = pi == range.End.Par ? range.End.Offset : INT32_MAX;
            int32_t line = 0;
            WithFreshLayout(*par, width, [&](TPar& laid) { line = laid.LineAtOffset(from, 0, false); });
            // Each answer can rebreak the paragraph; a line is asked about at
            // most once, so the walk ends.
            for (; !cancelled; ++line) {
                const TProbeResult probe = ProbeLine(doc, *par, line, width);
                if (line >= probe.LineCount || (probe.LineStart >= endOffset && line > 0)) break;
                if (!probe.Found) continue;
                const TDoc::THyphenProbe found = doc.HyphenProbe;
                const int32_t lineEnd = probe.LineEnd;
                int32_t selStart = found.Start, selEnd = found.Start + found.Length;
                if (!found.Points.empty() && selEnd > lineEnd && lineEnd > selStart) {
                    selStart = lineEnd - 1;
                    selEnd = lineEnd;
                }
                Select(doc, pi, selStart, 0, selEnd, pi);
                // The caret goes to the word's line and the window shows it
                // before the user is asked where to divide it.
                TDocPos caret{};
                MakeDocPos(pi, selEnd, caret);
                EnsureLaidOut(doc, caret, false);
                SetCaret(doc, caret, scfKeepBreaks);
                // Characters of the word (without its optional hyphens) on the line.
                int32_t onLine = 0;
                for (int32_t i = found.Start; i < std::min(lineEnd, found.Start + found.Length); ++i)
                    if (par->Text.Data[i] != scOptionalHyphen) ++onLine;
                // The dialog counts the word's characters, as the answer does.
                std::vector<int32_t> divisions;
                for (int32_t point : found.Points) {
                    int32_t before = 0;
                    for (int32_t i = found.Start; i < point && i < found.Start + found.Length; ++i)
                        if (par->Text.Data[i] != scOptionalHyphen) ++before;
                    if (before > 0 && (divisions.empty() || divisions.back() < before)) divisions.push_back(before);
                }
                int32_t position = 0;
                if (!gManualHyphenateWord || !gManualHyphenateWord(found.Word, found.Language, onLine, divisions,
                                                                   position)) {
                    cancelled = true;
                    break;
                }
                // The word's own optional hyphens go first, the last one first.
                for (int32_t i = found.Start + found.Length; i-- > found.Start;) {
                    if (par->Text.Data[i] != scOptionalHyphen) continue;
                    TDocPos a{}, b{};
                    MakeDocPos(pi, i, a);
                    MakeDocPos(pi, i + 1, b);
                    void* del[] = {nullptr, &a, &b};
                    LinkedStep(doc, okDeleteText, del);
                    par = doc.Par(pi);
                }
                if (position > 0 && position < int32_t(found.Word.size())) {
                    TDocPos at{};
                    MakeDocPos(pi, found.Start + position, at);
                    Select(doc, pi, at.Offset, 0, at.Offset, pi);
                    doc.Caret = at;
                    TMemory hyphen;
                    hyphen.AppendByte(31);
                    void* ins[] = {&hyphen};
                    LinkedStep(doc, okInsertChar, ins);
                    par = doc.Par(pi);
                }
            }
        }
        if (cancelled) break;
    }
    if (doc.Form) doc.Form->RefreshRulers();
    ScrollCaretIntoView(doc, 0);
    if (cancelled) return false;
    if (skipped == 0) {
        ShowInfo(kHyphenationComplete);
    } else {
        char text[600];
        std::snprintf(text, sizeof text,
                      "%s\r\rVelmoria skipped over %d paragraph(s) which had the \"Do not hyphenate\" attribute set. "
                      "If you now want to hyphenate these paragraphs either automatically or manually, you must "
                      "first toggle the \"Do not hyphenate\" attribute off for these paragraphs (\"Format | "
                      "Paragraph...\" dialog, \"Line and Page Breaks\" tab).",
                      kHyphenationComplete, skipped);
        ShowInfo(text);
    }
    return true;
}

// --- Installation ---------------------------------------------------------------------------

namespace {
template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}
}  // namespace

void InstallSpecialContentWorkers() {
    SetOperationWorker(okInsertSymbol, {[](TDoc& doc, TOperationArgs a) {
                                            auto* code = Arg<char16_t>(a, 0);
                                            auto* font = Arg<std::string>(a, 1);
                                            auto* mode = Arg<uint8_t>(a, 2);
                                            if (!code) return false;
                                            return InsertSymbol(doc, *code, font ? *font : std::string(),
                                                                mode ? *mode : 0);
                                        },
                                        {},
                                        [](TDoc& doc, TOperationArgs, bool) {
                                            doc.TypingFormat = gTypingFormatBefore;
                                        }});
    SetOperationWorker(okPageNumbers, {[](TDoc& doc, TOperationArgs a) {
                                           auto* numbering = Arg<TPageNumbering>(a, 0);
                                           return numbering && SetPageNumbers(doc, *numbering);
                                       },
                                       [](TDoc& doc, TOperationArgs) {
                                           // The page numbers shown by fields follow the new numbering.
                                           TFragment all;
                                           WholeRange(doc, all);
                                           TFieldTypeSet set = PageDependentFieldTypes() | FieldTypes({ftPage});
                                           void* args[] = {nullptr, &all, &set};
                                           ExecuteOperation(doc, okUpdateFields, args);
                                           if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
                                       },
                                       {}});
    SetOperationWorker(okHyphenationOptions, {[](TDoc& doc, TOperationArgs a) {
                                                  auto* options = Arg<THyphenationOptions>(a, 0);
                                                  return options && SetHyphenationOptions(doc, *options);
                                              },
                                              {},
                                              {}});
    SetOperationWorker(okEnvelope, {[](TDoc& doc, TOperationArgs a) {
                                        auto* delivery = Arg<std::string>(a, 0);
                                        auto* ret = Arg<std::string>(a, 1);
                                        auto* keep = Arg<uint8_t>(a, 2);
                                        if (!delivery) return false;
                                        return CreateEnvelope(doc, *delivery, ret ? *ret : std::string(),
                                                              keep && *keep);
                                    },
                                    {},
                                    {}});
}
