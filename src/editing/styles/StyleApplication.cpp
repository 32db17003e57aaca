// Style application.
#include "editing/styles/StyleApplication.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/FormatBrush.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/FormatTargets.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"

namespace {

constexpr int32_t kFieldTypeToc = 13;
constexpr int32_t kFieldTypeHyperlink = 88;

bool SameFontFamily(int32_t a, int32_t b) {
    TCharFormat x = DefaultCharFormat, y = DefaultCharFormat;
    x[caFont] = a;
    y[caFont] = b;
    return SameCharFormat(x, y);
}

void ProgressStart(int32_t count) {
    if (auto start = GetOperationHooks().ProgressStart) start(count, "Performing apply style ...");
}
void ProgressStep() {
    if (auto step = GetOperationHooks().ProgressStep) step();
}
void ProgressEnd() {
    if (auto end = GetOperationHooks().ProgressEnd) end();
}

// What a field mark means to the stretches of a style reset.
enum TMarkKind { mkOther, mkHyperlink, mkNote, mkToc };

TMarkKind KindOfFieldMark(const TPar& par, int32_t value) {
    const TParObjectView* view = GetParObjectView();
    TTagFieldFacts facts;
    if (!view || !view->FieldFacts(par, value, facts)) return mkOther;
    if (facts.Kind == fkNoteReference || facts.Kind == fkNoteNumberMark) return mkNote;
    if (facts.Kind != fkField) return mkOther;
    if (facts.FieldType == kFieldTypeHyperlink) return mkHyperlink;
    if (facts.FieldType == kFieldTypeToc) return mkToc;
    return mkOther;
}

// A field that starts exactly at pos does not cover it, one that ends there does. FieldStateAt
// needs this: its counts seed Stretches, which adds one itself on meeting a start mark, so a field
// opening at offset 0 would otherwise count twice.
bool FieldCovers(const TField& field, const TDocPos& pos) {
    return CompareDocPos(field.Range.Start, pos) < 0 && CompareDocPos(pos, field.Range.End) <= 0;
}

// Whether offset 0 of a paragraph lies in a hyperlink outside a table of
// contents, in a note reference or note number mark, and in a table of
// contents.
void FieldStateAt(const TDoc& doc, int32_t par, int32_t& inLink, int32_t& inNote, int32_t& inToc) {
    inLink = inNote = inToc = 0;
    TDocPos pos;
    MakeDocPos(par, 0, pos);
    for (const auto& field : doc.FieldTable) {
        if (!field || !FieldCovers(*field, pos)) continue;  // an empty slot: a field taken out
        if (field->Kind == fkField && field->Type == kFieldTypeToc) {
            ++inToc;
        } else if (field->Kind == fkNoteReference || field->Kind == fkNoteNumberMark) {
            ++inNote;
        } else if (field->Kind == fkField && field->Type == kFieldTypeHyperlink) {
            // This local hides the counter of the same name. The link's own start is tested, not
            // pos, so a link belongs to a table of contents when it begins inside one.
            bool inToc = false;
            for (const auto& toc : doc.FieldTable)
                if (toc && toc->Kind == fkField && toc->Type == kFieldTypeToc && FieldCovers(*toc, field->Range.Start))
                    inToc = true;
            if (!inToc) ++inLink;
        }
    }
}

// Attributes whose value differs between the paragraph's characters.
void VaryingAttributes(const TPar& p, bool (&varies)[CharAttributeCount]) {
    // The running format starts from the defaults and changes at attribute tags, but values are
    // compared at characters, so a tag with no character after it makes no difference. With a at
    // size 20, a size tag of 24, then b, compare finds 20 against 24 and marks caSize.
    TCharFormat running = DefaultCharFormat, last{};
    bool seen = false;
    std::fill(std::begin(varies), std::end(varies), false);
    const TMemory& c = p.Content;
    auto compare = [&] {
        for (int a = 0; a < CharAttributeCount; ++a) {
            if (varies[a]) continue;
            if (seen && last[a] != running[a] && !(a == caFont && SameFontFamily(last[a], running[a])))
                varies[a] = true;
            last[a] = running[a];
        }
        seen = true;
    };
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            // Formatting on spaces is ignored: a differently formatted space between two alike
            // words does not make the attribute vary.
            if (c.Data[off] != ' ') compare();
            ++off;
            continue;
        }
        if (off + ParTagSize > c.Size) break;
        const uint8_t kind = TagKindAt(c.Data + off);
        if (IsAttributeKind(kind)) running[kind] = TagValueAt(c.Data + off);
        else if (kind == tkUnicodeChar) compare();
        off += ParTagSize;
    }
}

// End is exclusive. InLink and InNote are nesting counts, where nonzero means inside.
struct TStretch {
    int32_t Start, End;  // characters
    int32_t InLink, InNote;
};

// The paragraph cut at hyperlink and note marks.
std::vector<TStretch> Stretches(const TPar& p, int32_t from, int32_t to, int32_t& inLink, int32_t& inNote,
                                int32_t& inToc) {
    // The whole paragraph is walked even when from and to take in a part of it, since the three
    // counters must leave with the state at its end, where the next paragraph goes on. With from
    // 2, to 9 and a link's marks at 4 and 6, the result is 2 to 4, 4 to 6 with InLink 1, and 6 to
    // 9.
    std::vector<TStretch> result;
    const TMemory& c = p.Content;
    int32_t chars = 0, start = from;
    auto cut = [&](int32_t at) {
        const int32_t s = std::max(start, from), e = std::min(at, to);
        if (e > s) result.push_back({s, e, inLink, inNote});
        start = at;
    };
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            ++chars;
            ++off;
            continue;
        }
        if (off + ParTagSize > c.Size) break;
        const uint8_t kind = TagKindAt(c.Data + off);
        if (IsCharacterKind(kind)) {
            ++chars;
        } else if (IsFieldMarkKind(kind)) {
            const TMarkKind mark = KindOfFieldMark(p, TagValueAt(c.Data + off));
            const int32_t delta = kind == tkFieldStart ? 1 : -1;
            if (mark == mkToc) {
                // Counted without a cut, because this decides only whether links count. The floor
                // of zero keeps an end mark without a start from turning the count negative.
                inToc = std::max(0, inToc + delta);
            } else if ((mark == mkHyperlink && inToc == 0) || mark == mkNote) {
                // Cut before the counter changes, so the stretch that ends here keeps the state it
                // had.
                cut(chars);
                int32_t& counter = mark == mkNote ? inNote : inLink;
                counter = std::max(0, counter + delta);
            }
        }
        off += ParTagSize;
    }
    cut(std::max(chars, to));
    return result;
}

void FormatRange(TDoc& doc, int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset,
                 const TCharFormat& f) {
    TFragment range;
    MakeFragment(startPar, startOffset, endPar, endOffset, range);
    FormatFont(doc, nullptr, &range, f, 0);
}

void ResetParagraphStyle(TDoc& doc, const TFragment& f, const TCharFormat& own, const TCharFormat& full,
                         bool progress) {
    int32_t inLink = 0, inNote = 0, inToc = 0;
    // Looked up once for the first paragraph; from there Stretches carries the counters along, so
    // the paragraphs must be taken in rising order without gaps.
    FieldStateAt(doc, f.Start.Par, inLink, inNote, inToc);
    const int32_t last = std::min(f.End.Par, doc.ParCount() - 1);
    for (int32_t par = std::max(0, f.Start.Par); par <= last; ++par) {
        TPar& p = *doc.Par(par);
        p.NormalizeTags();
        bool varies[CharAttributeCount];
        VaryingAttributes(p, varies);
        const int32_t from = par == f.Start.Par ? f.Start.Offset : 0;
        const int32_t to = par == f.End.Par ? std::max(f.End.Offset, from) : p.Text.Size;
        const int32_t end = from == to ? p.Text.Size : to;  // a caret formats its whole paragraph
        const int32_t begin = from == to ? 0 : from;
        // The stretches are complete before the first FormatRange and count characters, not bytes,
        // so tags that change in Content meanwhile do not shift them.
        for (const TStretch& s : Stretches(p, begin, end, inLink, inNote, inToc)) {
            TCharFormat fmt = full;
            // NotSet leaves an attribute as the text has it: links keep their colour and
            // underline, and note marks their vertical position.
            if (s.InLink) fmt[caColor] = fmt[caUnderline] = NotSet;
            if (s.InNote) fmt[caVertPos] = NotSet;
            // An attribute that varies within the paragraph and that the style leaves open is kept
            // as local emphasis. One size 24 word among size 20 text stays at 24; a paragraph
            // wholly at 24 does not vary and takes the size from full.
            for (int a = 0; a < CharAttributeCount; ++a)
                if (varies[a] && own[a] == NotSet) fmt[a] = NotSet;
            FormatRange(doc, par, s.Start, par, s.End, fmt);
        }
        if (progress) ProgressStep();
    }
}

// The whole paragraphs of a fragment, for paragraph formats.
TFragment WholeParagraphs(const TDoc& doc, const TFragment& f) {
    TFragment whole;
    const TPar* last = doc.Par(f.End.Par);
    MakeFragment(f.Start.Par, 0, f.End.Par, last ? last->Text.Size : 0, whole);
    return whole;
}

std::string StyleName(const TStyle& s) { return s.DisplayName.empty() ? s.Name : s.DisplayName; }

bool SameStyle(const TStyle& a, const TStyle& b) {
    return a.Name == b.Name && a.DisplayName == b.DisplayName && a.BuiltInType == b.BuiltInType &&
           a.BasedOn == b.BasedOn && a.Next == b.Next && a.HotKey == b.HotKey && a.CharFormat == b.CharFormat &&
           a.ParFormat == b.ParFormat;
}

// Styles are compared by position, so the same styles in another order count as a change; that is
// needed because paragraphs refer to styles by index.
bool SameStyles(const TStyleList& a, const TStyleList& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!SameStyle(a[i], b[i])) return false;
    return true;
}

// After a style list changed: the paragraphs take the styles of the new
// list (doc.Styles); info.Styles is the old one.
void ReapplyStyles(TDoc& doc, TFormatStyleListInfo& info) {
    if ((info.Deleted.empty() && info.Changed.empty()) || !info.Styles || !doc.Styles) return;
    const TStyleList& old = *info.Styles;
    const int oldCount = old.Count();
    std::vector<int32_t> state(size_t(std::max(oldCount, 0)), -1);  // 0 deleted, 1 changed, -1 kept
    for (int32_t i : info.Deleted)
        if (i >= 0 && i < oldCount) state[size_t(i)] = 0;
    for (int32_t i : info.Changed)
        if (i >= 0 && i < oldCount && state[size_t(i)] != 0) state[size_t(i)] = 1;
    // Turns an old index into the new one, on the rule that the new list keeps the survivors in
    // their old order. With five styles and style 2 deleted, 0 and 1 stay, 3 becomes 2 and 4
    // becomes 3.
    std::vector<int32_t> map(size_t(std::max(oldCount, 0)), 0);
    for (int i = 0, gone = 0; i < oldCount; ++i) {
        if (state[size_t(i)] == 0) ++gone;
        else map[size_t(i)] = i - gone;
    }
    const int newCount = doc.Styles->Count();
    for (int i = 0; i < oldCount; ++i) {
        if (state[size_t(i)] != 0) continue;
        // A deleted style's paragraphs go to its base when that survives.
        int32_t target = 0;
        // Deleted bases are passed over until one survives: if 4 rests on 2 and 2 on 1, with 4 and
        // 2 deleted, paragraphs of 4 go to the new index of 1. guard ends the walk after oldCount
        // steps should the chain run in a circle, and the target is then style 0.
        for (int32_t b = old[i].BasedOn, guard = 0; b >= 0 && b < oldCount && guard < oldCount;
             b = old[b].BasedOn, ++guard)
            if (state[size_t(b)] != 0) {
                target = map[size_t(b)];
                break;
            }
        map[size_t(i)] = target;
    }
    // Neighbouring paragraphs of one style are handled as a run. par moves past the run, so a
    // paragraph whose index was just rewritten is not read again as an old index.
    for (int32_t par = 0; par < doc.ParCount();) {
        const int32_t oldStyle = doc.Par(par)->Format[paStyle];
        int32_t last = par;
        while (last + 1 < doc.ParCount() && doc.Par(last + 1)->Format[paStyle] == oldStyle) ++last;
        if (oldStyle >= 0 && oldStyle < oldCount) {
            const int32_t mapped = std::min(map[size_t(oldStyle)], newCount - 1);
            // Paragraphs of a kept style that merely moved get the new index with reset off, so
            // their direct formatting stays; those of deleted or changed styles are formatted
            // afresh.
            const bool reformat = state[size_t(oldStyle)] != -1;
            TFragment run;
            MakeFragment(par, 0, last, doc.Par(last)->Text.Size, run);
            if (mapped >= 0 && (reformat || mapped != oldStyle))
                ApplyStyle(doc, nullptr, &run, nullptr, nullptr, reformat, mapped);
        }
        par = last + 1;
    }
    // Must come after the loop: UpdateStyle takes the style index from the selected paragraphs,
    // and that index fits the new list only once they have been remapped.
    if (info.ApplyTemplate) UpdateStyle(doc, -1);
}

}  // namespace

void EffectiveStyleFormat(const TDoc& doc, TStyle& style, TCharFormat* chars, TParFormat* pars, uint32_t flags) {
    GetEffectiveStyleFormat(style, chars, pars, flags);
    if (!pars || !(flags & esfListIndents) || !style.HasList()) return;
    const TAutoList* list = ListOfHandle(doc, style.ParFormat[paList]);
    if (!list) return;
    const int32_t level = style.ParFormat[paListLevel] == NotSet ? 0 : style.ParFormat[paListLevel];
    const TParFormat& lf = list->Level(level).ParFormat;
    // The list level's indents win over the style's, each by itself: a level that sets the left
    // indent alone leaves the first indent as the style has it.
    if (lf[paFirstIndent] != NotSet) (*pars)[paFirstIndent] = lf[paFirstIndent];
    if (lf[paLeftIndent] != NotSet) (*pars)[paLeftIndent] = lf[paLeftIndent];
}

void ApplyStyle(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TParFormat* parOverride,
                const TCharFormat* charOverride, bool reset, int32_t styleIndex) {
    TStyle* style = doc.Styles ? doc.Styles->Style(styleIndex) : nullptr;
    if (!style) return;
    auto work = FormatWorkFragments(doc, fragments, range);
    const int32_t mainEnd = doc.StoryEnd(stMain);
    const bool progress = doc.Flag(dfStyleProgress) && work->Items(0).Start.Par == 0;
    if (progress) ProgressStart(mainEnd + 1);
    if (!reset) {
        TParFormat f = UnsetParFormat();
        f[paStyle] = styleIndex;
        for (int32_t k = 0; k < work->Count(); ++k) {
            const TFragment whole = WholeParagraphs(doc, work->Items(k));
            FormatParagraphs(doc, nullptr, &whole, f);
        }
    } else {
        TCharFormat own, full;
        TParFormat pars;
        // own is resolved from NotSet and so shows what the style decides; full supplies the
        // values to apply. ResetParagraphStyle needs both to tell a deliberate value from a
        // default.
        EffectiveStyleFormat(doc, *style, &own, nullptr, esfFromNotSet);
        EffectiveStyleFormat(doc, *style, &full, nullptr, 0);
        EffectiveStyleFormat(doc, *style, nullptr, &pars, esfListIndents);
        // An override replaces the style's format as a whole instead of being merged into it. The
        // style index is written afterwards, so an override can't change which style the
        // paragraphs get.
        if (charOverride) full = *charOverride;
        if (parOverride) pars = *parOverride;
        pars[paStyle] = styleIndex;
        // A style that says nothing about lists leaves the paragraphs' lists
        // and levels as they are.
        if (pars[paList] == NotSet) pars[paListLevel] = NotSet;
        doc.SetFlag(dfPendingCaretFormat, false);
        for (int32_t k = 0; k < work->Count(); ++k) {
            const TFragment f = work->Items(k);
            ResetParagraphStyle(doc, f, own, full, progress);
            // Characters are reset within the fragment, paragraph formats over whole paragraphs:
            // with one word selected, that word takes the style's character look while its whole
            // paragraph takes the style.
            const TFragment whole = WholeParagraphs(doc, f);
            FormatParagraphs(doc, nullptr, &whole, pars);
        }
    }
    if (progress && work->Items(work->Count() - 1).End.Par >= mainEnd) ProgressEnd();
    FormatPostActions(doc, false);
}

void ResetFormat(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t mode) {
    if (!doc.Styles) return;
    auto work = FormatWorkFragments(doc, fragments, range);
    auto resetPiece = [&](int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset) {
        // A piece is reset to the style of its first paragraph, so the loop below must hand over
        // pieces whose paragraphs share one style.
        TStyle* style = doc.Styles->Style(doc.Par(startPar)->Format[paStyle]);
        if (!style) return;
        TCharFormat chars;
        TParFormat pars;
        EffectiveStyleFormat(doc, *style, &chars, &pars, esfListIndents);
        TFragment piece;
        MakeFragment(startPar, startOffset, endPar, endOffset, piece);
        if (mode) {
            FormatFont(doc, nullptr, &piece, chars, 0);
        } else {
            // An unset list leaves the paragraph's list alone, and its level must then stay as
            // well.
            if (pars[paList] == NotSet) pars[paListLevel] = NotSet;
            FormatParagraphs(doc, nullptr, &piece, pars);
        }
    };
    for (int32_t k = work->Count(); k-- > 0;) {
        const TFragment f = work->Items(k);
        const int32_t lastPar = std::min(f.End.Par, doc.ParCount() - 1);
        if (f.Start.Par < 0 || lastPar < f.Start.Par) continue;
        if (f.Start.Par == lastPar) {
            resetPiece(f.Start.Par, f.Start.Offset, lastPar, f.End.Offset);
            continue;
        }
        int32_t first = f.Start.Par;
        if (f.Start.Offset > 0) {
            resetPiece(first, f.Start.Offset, first, doc.Par(first)->Text.Size);
            ++first;
        }
        const TPar& lastP = *doc.Par(lastPar);
        // The last paragraph counts as whole when at most its final character lies outside the
        // range: with a text size of 10, end offset 9 is whole and 8 makes a separate piece from 0
        // to 8.
        const bool lastWhole = f.End.Offset >= lastP.Text.Size - 1;
        const int32_t wholeEnd = lastWhole ? lastPar : lastPar - 1;
        for (int32_t p = first; p <= wholeEnd;) {
            int32_t e = p;
            while (e + 1 <= wholeEnd && doc.Par(e + 1)->Format[paStyle] == doc.Par(p)->Format[paStyle]) ++e;
            resetPiece(p, 0, e, doc.Par(e)->Text.Size);
            p = e + 1;
        }
        if (!lastWhole) resetPiece(lastPar, 0, lastPar, f.End.Offset);
    }
    FormatPostActions(doc, false);
}

void FormatStyleList(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range,
                     std::unique_ptr<TFormatStyleListInfo> info) {
    if (!info) return;
    // List definitions the caller edited in place become steps of their own.
    for (size_t i = 0; i < info->SavedLists.size() && i < doc.Lists.size(); ++i) {
        const TAutoList* saved = info->SavedLists[i].get();
        TAutoList& list = *doc.Lists[i];
        if (!saved || SameAutoList(list, *saved, false)) continue;
        // ChangeListDefinition needs the list in its old state to make an undoable change, so the
        // edit is set aside, the saved definition put back, and the edit applied through it.
        TAutoList edited;
        edited.Assign(list);
        list.Assign(*saved);
        ChangeListDefinition(doc, list, edited);
    }
    // Definitions the caller added (copies of imported styles' lists) go
    // with the undo, or an undone import would still save them.
    if (info->ListsBefore >= 0)
        for (size_t i = size_t(info->ListsBefore); i < doc.Lists.size(); ++i)
            if (doc.Lists[i]) AddSubOperation(doc, std::make_unique<TAddListOperation>(doc, *doc.Lists[i]));
    // Read now because info is moved into the step below.
    const int32_t apply = info->Current;
    const bool changesStyles = info->Styles && doc.Styles &&
                               (!info->Deleted.empty() || !SameStyles(*info->Styles, *doc.Styles) ||
                                info->ApplyTemplate);
    if (changesStyles) {
        // These edits have become steps above, so the style step need not carry them as well.
        info->SavedLists.clear();
        auto step = std::make_unique<TFormatStyleListOperation>(doc, std::move(info));
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
    info.reset();
    if (apply >= 0) {
        doc.PushFlagOff(dfStyleProgress);
        ApplyStyle(doc, fragments, range, nullptr, nullptr, true, apply);
        doc.PopFlag();
    }
    if (!doc.Flag(dfPendingCaretFormat)) doc.SetFlag(dfStyleListCommitted, false);
    FormatPostActions(doc, false);
}

// Redefines style n from the formatting of the selection, or with -1 the style its paragraphs
// share. What gets stored is the difference from the base style.
void UpdateStyle(TDoc& doc, int32_t n) {
    if (!doc.Styles) return;
    const bool fromSelection = n == -1;
    auto work = FormatWorkFragments(doc, nullptr, nullptr);
    TParFormat P = DefaultParFormat;
    TCharFormat C = DefaultCharFormat;
    bool first = true;
    std::vector<int32_t> pars;
    for (int32_t k = 0; k < work->Count(); ++k) {
        TFragment f = work->Items(k);
        TParFormat pf;
        RangeParFormat(doc, f, pf, false);
        // f is a copy, so widening a caret leaves work untouched for the last step. At offset 4
        // the range becomes 4 to 5; at the end of the text the clamp keeps it from going past.
        if (f.Start.Par == f.End.Par && f.Start.Offset == f.End.Offset) {
            // A caret: the format typed text would take there.
            if (TPar* p = doc.Par(f.Start.Par)) f.End.Offset = std::min(f.Start.Offset + 1, p->Text.Size);
        }
        TCharFormat cf;
        RangeCharFormat(doc, f, cf, false);
        // The first fragment sets the format and later ones blank what differs: sizes 20 and 24
        // leave the size NotSet.
        if (first) {
            P = pf;
            C = cf;
            first = false;
        } else {
            for (int a = 0; a < ParAttributeCount; ++a)
                if (P[a] != pf[a]) P[a] = NotSet;
            for (int a = 0; a < CharAttributeCount; ++a)
                if (C[a] != cf[a]) C[a] = NotSet;
        }
        for (int32_t p = std::max(0, f.Start.Par); p <= f.End.Par && p < doc.ParCount(); ++p) pars.push_back(p);
    }
    if (fromSelection) n = P[paStyle];
    TStyle* style = doc.Styles->Style(n);
    if (!style) {
        if (fromSelection)
            ShowInfo("The \"update style\" operation can only be applied to a selection of paragraphs of the same "
                     "style.");
        return;
    }
    TStyle* base = doc.Styles->Style(style->BasedOn);
    TParFormat baseP = DefaultParFormat;
    TCharFormat baseC = DefaultCharFormat;
    if (base) EffectiveStyleFormat(doc, *base, &baseC, &baseP, 0);
    // The list word is the style's own, never inherited: it stays as the
    // selection has it.
    const int32_t selectionList = P[paList];
    // Attributes equal to the base's become unset and go on following the base: with size 20
    // there, a selection at 20 stores nothing and one at 24 stores 24.
    StripParFormat(P, baseP);
    StripCharFormat(C, baseC);
    P[paList] = selectionList == NotSet ? style->ParFormat[paList] : selectionList;
    // Heading types count from 1 and outline levels from 0, so type 3 gets level 2.
    if (style->IsHeading()) P[paOutlineLevel] = style->BuiltInType - 1;
    P[paStyle] = n;

    // The list: the level's indents follow the style's; a list that other
    // paragraphs share through a list-less style is left to them.
    TAutoList* list = nullptr;
    if (P[paList] != NotSet && P[paList] != 0) list = ListOfHandle(doc, P[paList]);
    if (list) {
        const int32_t level = list->UsedLevel(P[paListLevel] == NotSet ? 0 : P[paListLevel]);
        // Stripping may have unset the indents, in which case the base's value is the one in
        // effect and the one to compare with the list level.
        const int32_t firstIndent = P[paFirstIndent] != NotSet ? P[paFirstIndent] : baseP[paFirstIndent];
        const int32_t leftIndent = P[paLeftIndent] != NotSet ? P[paLeftIndent] : baseP[paLeftIndent];
        bool shared = false;
        // The list is shared when a paragraph of another style uses it and that style has no list,
        // or does not exist: such a paragraph has the list directly, and changing it here would
        // alter that paragraph.
        for (int32_t i = 0; i < doc.ParCount() && !shared; ++i) {
            const TPar& p = *doc.Par(i);
            if (p.Format[paList] != list->Handle || p.Format[paStyle] == n) continue;
            const TStyle* other = doc.Styles->Style(p.Format[paStyle]);
            shared = !other || !other->HasList();
        }
        const TParFormat& lf = list->Levels[level].ParFormat;
        const bool differs = lf[paFirstIndent] != firstIndent || lf[paLeftIndent] != leftIndent;
        if (differs || shared) {
            auto copy = std::make_unique<TAutoList>();
            copy->Assign(*list);
            if (differs) {
                copy->Levels[level].ParFormat[paFirstIndent] = firstIndent;
                copy->Levels[level].ParFormat[paLeftIndent] = leftIndent;
            }
            // The copy gets a handle of its own, which the style stores; a list not shared keeps
            // its handle and is changed through ChangeListDefinition.
            if (shared) {
                P[paList] = AddDocList(doc, std::move(copy)).Handle;
            } else {
                ChangeListDefinition(doc, *list, *copy);
            }
        }
    }
    P[paInTable] = NotSet;
    C[caLanguage] = NotSet;
    // With nothing left to store the function ends here, and a list change made above stands on
    // its own.
    if (P == style->ParFormat && C == style->CharFormat) return;

    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::make_unique<TStyleList>(&doc);
    info->Styles->Assign(*doc.Styles);
    TStyle& changed = (*info->Styles)[n];
    changed.ParFormat = P;
    changed.CharFormat = C;
    info->Changed.push_back(n);
    // Styles based on this one inherit from it, so they are listed as changed too and
    // ReapplyStyles formats their paragraphs again.
    doc.Styles->GetDescendants(n, info->Changed, true);
    FormatStyleList(doc, nullptr, nullptr, std::move(info));

    // For a true selection, direct character formatting is reset over the whole paragraphs, since
    // the style now supplies it. A caret is left out.
    if (fromSelection && HasSelection(doc)) {
        TCompoundFragment whole;
        whole.SetCount(work->Count());
        for (int32_t k = 0; k < work->Count(); ++k) whole.Items(k) = WholeParagraphs(doc, work->Items(k));
        ResetFormat(doc, &whole, nullptr, 1);
    }
}

// --- The operation table -----------------------------------------------------------

namespace {

// The arguments are untyped pointers, so T must match the type the header lists for that slot. A
// slot beyond the end reads as null.
template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}

bool RunResetFormat(TDoc& doc, TOperationArgs a) {
    auto* mode = Arg<uint8_t>(a, 2);
    ResetFormat(doc, Arg<TCompoundFragment>(a, 0), Arg<TFragment>(a, 1), mode ? *mode : 0);
    return true;
}
bool RunApplyStyle(TDoc& doc, TOperationArgs a) {
    auto* style = Arg<int32_t>(a, 0);
    auto* reset = Arg<uint8_t>(a, 1);
    if (style) ApplyStyle(doc, nullptr, nullptr, nullptr, nullptr, reset && *reset, *style);
    return true;
}
bool RunFormatStyleList(TDoc& doc, TOperationArgs a) {
    // Taking ownership first frees the object on each way out, also where FormatStyleList returns
    // early.
    std::unique_ptr<TFormatStyleListInfo> info(Arg<TFormatStyleListInfo>(a, 0));
    FormatStyleList(doc, nullptr, nullptr, std::move(info));
    return true;
}
bool RunUpdateStyle(TDoc& doc, TOperationArgs a) {
    if (auto* style = Arg<int32_t>(a, 0)) UpdateStyle(doc, *style);
    return true;
}

}  // namespace

void InstallStyleWorkers() {
    SetOperationWorker(okResetFormat, {RunResetFormat, {}, {}});
    SetOperationWorker(okApplyStyle, {RunApplyStyle, {}, {}});
    SetOperationWorker(okFormatStyleList, {RunFormatStyleList, {}, {}});
    SetOperationWorker(okUpdateStyle, {RunUpdateStyle, {}, {}});
    // ReapplyStyles is reached through this hook alone; without it a new style list would leave
    // the paragraphs with their old indexes.
    SetStyleListReapply(&ReapplyStyles);
    TFormatBrushHooks brush;
    brush.ApplyStyle = [](TDoc& doc, int style) { ApplyStyle(doc, nullptr, nullptr, nullptr, nullptr, true, style); };
    SetFormatBrushHooks(brush);
}
