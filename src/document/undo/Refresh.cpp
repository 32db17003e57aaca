// The refresh after an edit: post-action bookkeeping, re-breaking a
// paragraph in place, and the refresh itself.
#include "document/undo/Refresh.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/LineMarks.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "proofing/SpellcheckManager.h"

namespace {

TRefreshHooks gHooks;

std::unordered_map<const TDoc*, std::unique_ptr<TRefreshState>>& States() {
    static std::unordered_map<const TDoc*, std::unique_ptr<TRefreshState>> states;
    return states;
}

bool IsSet(int32_t v) { return v != NotSet; }

// The page of a paragraph's first line, -1 when it has none.
int32_t FirstLinePage(const TDoc& doc, const TPar& par) {
    if (!par.Lines || par.Lines->empty()) return -1;
    const TLine* line = par.Lines->front().get();
    if (!line || !line->Page) return -1;
    return doc.PageIndexOf(line->Page);
}

bool InHeaderFooterStory(const TDoc& doc, int32_t par) {
    return par >= 0 && par < doc.ParCount() && doc.StoryOf(par) == stHeadersFooters;
}

// The header/footer field whose range holds the start of paragraph par.
const TField* HeaderFooterFieldOf(const TDoc& doc, int32_t par) {
    TDocPos pos;
    MakeDocPos(par, 0, pos);
    for (const auto& f : doc.FieldTable)
        if (f && f->Kind == fkHeaderFooter && DocPosInFragment(pos, f->Range)) return f.get();
    return nullptr;
}

struct TLineSnapshot {
    TPage* Page = nullptr;
    int32_t InLines = -1, InBody = -1, InFootnotes = -1, InEndnotes = -1;
    int32_t Height = 0;  // without the extra space pagination added on top
    uint8_t Overhangs = 0;
    uint8_t HasFittedObject = 0;
    int32_t InkAbove = 0;  // rows its glyphs reached above its band (-1: not known)
    int32_t Count = 0;
    TLine* Old = nullptr;
};

int32_t IndexIn(const std::vector<TLine*>& list, const TLine* line) {
    auto it = std::find(list.begin(), list.end(), line);
    return it == list.end() ? -1 : int32_t(it - list.begin());
}

void ReplaceAt(std::vector<TLine*>& list, int32_t i, TLine* line) {
    if (i >= 0 && i < int32_t(list.size())) list[size_t(i)] = line;
}

// The width a paragraph is broken for, in twips (the right indent is taken
// off by the paragraph itself).
int32_t RewrapWidth(TDoc& doc, TPar& par) {
    TSection* pageSection = doc.PageSectionOf(par.Index);
    const TLine* first = par.Lines && !par.Lines->empty() ? par.Lines->front().get() : nullptr;
    if (first && first->Column >= 0) {
        if (TSection* section = doc.SectionOf(par.Index)) {
            TColumnRect r{};
            section->ColumnGeometry(first->Column, r);
            return r.Width;
        }
    }
    return pageSection ? pageSection->PageParams.TextWidth : 0;
}

// Whether the paragraph may be broken again without moving anything.
bool CanRewrapInPlace(const TDoc& doc, const TPar& par, int32_t first) {
    if (!par.Lines || par.Lines->empty()) return false;
    if (InHeaderFooterStory(doc, par.Index) || par.ContainsNoteMark()) return false;
    const TLineList& lines = *par.Lines;
    if (first < 0 || first >= int32_t(lines.size())) return false;
    int32_t from = lines[size_t(first)]->Start;
    if (from < 0 || from > par.Text.Size) return false;
    if (ContainsBreakChar(reinterpret_cast<const char*>(par.Text.Data) + from, par.Text.Size - from)) return false;
    for (const auto& line : lines)
        if (line->AvailWidth != lines.front()->AvailWidth) return false;
    return true;
}

// The leading lines of a paragraph broken again that end before the edited
// line (the line before it may have given or taken characters) and broke
// as before: their text and heights did not change.
void RecordKeptLines(TDoc& doc, int32_t p, const std::vector<TLineSnapshot>& snap, const TLineList* fresh,
                     int32_t first) {
    TRefreshState& state = RefreshStateOf(doc);
    state.KeptLinesPar = -1;
    state.KeptLines.clear();
    // A list paragraph's label may change with the numbering after the edit.
    if (!fresh || first <= 0 || !doc.Par(p) || doc.Par(p)->Format[paList] != 0) return;
    int32_t kept = std::min({first, int32_t(snap.size()), int32_t(fresh->size())});
    if (kept > 0 && (*fresh)[size_t(kept - 1)]->Count != snap[size_t(kept - 1)].Count) --kept;
    for (int32_t i = 0; i < kept; ++i) {
        const TLineSnapshot& s = snap[size_t(i)];
        const TLine& n = *(*fresh)[size_t(i)];
        if (!s.Page || n.Count != s.Count || n.Height - n.ExtraTop1 - n.ExtraTop2 != s.Height) {
            kept = i;
            break;
        }
    }
    if (kept <= 0) return;
    for (int32_t i = 0; i < kept; ++i)
        state.KeptLines.push_back({snap[size_t(i)].Page->Index, snap[size_t(i)].Old->Top, snap[size_t(i)].Old->Height});
    state.KeptLinesPar = p;
    state.KeptLinesFresh = true;
}

// An edit of a paragraph's text: `Removed` characters at `At` gave way to
// `Inserted` ones; a size of -1 is not known.
struct TTextEdit {
    int32_t At = -1;
    int32_t Removed = -1;
    int32_t Inserted = -1;
};

// How many bytes at the end of a buffer are the same as at the end of `other`.
int32_t CommonTail(const std::vector<uint8_t>& other, const TMemory& buffer) {
    const int32_t n = std::min(int32_t(other.size()), buffer.Size);
    const uint8_t* a = other.data() + other.size();
    const uint8_t* b = buffer.Data + buffer.Size;
    int32_t same = 0;
    constexpr int32_t kBlock = 32;
    while (same + kBlock <= n && std::memcmp(a - same - kBlock, b - same - kBlock, kBlock) == 0) same += kBlock;
    while (same < n && a[-same - 1] == b[-same - 1]) ++same;
    return same;
}

// Fewer characters than this are painted rather than moved.
constexpr int32_t kMovedAtLeast = 4;

// How a fresh line differs from the old line in its place after an edit of
// its paragraph. The characters before the edit keep their text and format,
// and look as before where they also keep their widths (kerning with the
// edited text and tabs may change them) and the line its start; from the
// start of the word they belong to, so that the word's marks are all
// painted again (a mark the line's check changes before it is painted again
// by itself). The characters that end the line after the edit with the
// widths they had look as before but moved. The whole line, after a list
// label, with proofing marks shown on the old line that the edit made stale,
// or widths that were never measured.
TLineLook LookOfChangedLine(const TPar& par, TLine& fresh, const TLine& old, const TTextEdit& edit) {
    TLineLook look;
    if (edit.At <= fresh.Start || fresh.Start != old.Start || par.Format[paList] != 0) return look;
    if (old.ShowedMarks &&
        (par.SpellDictionaries == 0 || par.SpellDictionaries != GetSpellcheckManager()->Dictionaries()))
        return look;
    fresh.CalcCharPositions();
    if (fresh.WidthsKey != old.WidthsKey || fresh.StartX != old.StartX) return look;
    const int32_t limit = std::min({edit.At - fresh.Start, fresh.Count, old.Count});
    const int32_t freshKnown = fresh.CharWidths.Size / int32_t(sizeof(int32_t));
    const int32_t oldKnown = old.CharWidths.Size / int32_t(sizeof(int32_t));
    if (limit <= 0 || std::min(freshKnown, oldKnown) < limit) return look;
    const auto* a = reinterpret_cast<const int32_t*>(fresh.CharWidths.Data);
    const auto* b = reinterpret_cast<const int32_t*>(old.CharWidths.Data);
    int32_t same = 0;
    while (same < limit && a[same] == b[same]) ++same;
    const uint8_t* text = par.Text.Data + fresh.Start;
    while (same > 0 && text[same - 1] != ' ') --same;
    look.From = same;
    if (look.From <= 0 || edit.Removed < 0 || edit.Inserted < 0) return look;
    // The characters after the edit, when they end both lines.
    const int32_t freshTail = edit.At + edit.Inserted - fresh.Start, oldTail = edit.At + edit.Removed - old.Start;
    const int32_t tail = fresh.Count - freshTail;
    if (freshTail <= look.From || tail <= 0 || old.Count - oldTail != tail || freshKnown < fresh.Count ||
        oldKnown < old.Count)
        return look;
    // Widths are the layout's scaled to the screen with the rounding carried
    // along the line: they come back to the old ones some way after the edit.
    int32_t kept = 0;
    while (kept < tail && a[fresh.Count - 1 - kept] == b[old.Count - 1 - kept]) ++kept;
    // The edited word's marks went with the edit: it is painted whole.
    int32_t wordEnd = freshTail;
    while (wordEnd < fresh.Count && text[wordEnd] != ' ') ++wordEnd;
    const int32_t moved = std::max(fresh.Count - kept, wordEnd);
    if (fresh.Count - moved < kMovedAtLeast) return look;
    int64_t shift = 0;
    for (int32_t k = 0; k < moved; ++k) shift += a[k];
    for (int32_t k = 0; k < moved - freshTail + oldTail; ++k) shift -= b[k];
    look.MovedFrom = moved;
    look.Shift = int32_t(shift);
    return look;
}

// Breaks a paragraph into lines again; when the new lines have the count
// and heights of the old ones they take the old lines' places on the pages
// and the lines that changed, from line `first` on, are marked for
// repainting. Otherwise either the new lines stay off the pages, or, with
// restoreOnMismatch, the old lines come back as they were.
bool RebreakKeepingPlaces(TDoc& doc, int32_t p, TPar& par, int32_t first, bool whole, bool restoreOnMismatch,
                          const TTextEdit& edit = {}) {
    TLineList& oldLines = *par.Lines;
    std::vector<TLineSnapshot> snap(oldLines.size());
    for (size_t i = 0; i < oldLines.size(); ++i) {
        TLine* line = oldLines[i].get();
        TLineSnapshot& s = snap[i];
        s.Old = line;
        s.Page = line->Page;
        s.Height = line->Height - line->ExtraTop1 - line->ExtraTop2;
        s.Overhangs = line->Overhangs;
        s.HasFittedObject = line->HasFittedObject;
        s.InkAbove = LineInkAbove(doc, *line);
        s.Count = line->Count;
        if (s.Page) {
            s.InLines = IndexIn(s.Page->Lines, line);
            s.InBody = IndexIn(s.Page->BodyLines, line);
            s.InFootnotes = IndexIn(s.Page->FootnoteLines, line);
            s.InEndnotes = IndexIn(s.Page->EndnoteLines, line);
        }
    }
    int32_t width = RewrapWidth(doc, par);
    const uint8_t flags = par.Flags;
    // The lines that end well before the edited one keep their text and
    // breaks (only the line just before may give or take characters): they
    // stay, and the paragraph is broken again from the line after them, so
    // that a key in a long paragraph does not measure all of it again. The
    // tags are normalised first; should that change the bytes of the kept
    // lines, the whole paragraph is broken again.
    // A list paragraph's first line shows its label, which the numbering
    // may have changed with the edit: such a paragraph is broken whole.
    size_t keep = whole || par.Format[paList] != 0 ? 0 : size_t(std::clamp(first - 2, 0, int32_t(oldLines.size())));
    const int32_t keptBytes = keep > 0 ? oldLines[keep - 1]->StartByte + oldLines[keep - 1]->ByteCount : 0;
    if (keptBytes > par.Content.Size) keep = 0;
    const std::vector<uint8_t> before(par.Content.Data, par.Content.Data + par.Content.Size);
    par.Flags &= uint8_t(~pfNormalized);
    par.NormalizeTags();
    const bool normal = std::equal(before.begin(), before.end(), par.Content.Data, par.Content.Data + par.Content.Size);
    if (keep > 0 && !normal &&
        (par.Content.Size < keptBytes || !std::equal(before.begin(), before.begin() + keptBytes, par.Content.Data)))
        keep = 0;
    // The old lines after the kept ones stay alive until the pages no
    // longer point at them.
    auto old = std::make_unique<TLineList>();
    old->reserve(oldLines.size() - keep);
    for (size_t i = keep; i < oldLines.size(); ++i) old->push_back(std::move(oldLines[i]));
    oldLines.resize(keep);
    // Where the lines after the edit fall back onto their old breaks, the
    // old lines are taken over: a key in a long paragraph breaks a line or
    // two, not the rest of the paragraph. Only with the edit's size known,
    // and in the bytes the normalisation left as they were.
    TLineReuse reuse;
    if (!whole && par.Format[paList] == 0 && edit.At >= 0 && edit.Removed >= 0 && edit.Inserted >= 0 &&
        !old->empty()) {
        const TLine& last = *old->back();
        reuse.Par = &par;
        reuse.Old = old.get();
        reuse.CharShift = edit.Inserted - edit.Removed;
        reuse.ByteShift = par.Content.Size - (last.StartByte + last.ByteCount);
        reuse.FromChar = edit.At + edit.Removed + 1;
        reuse.FromByte = par.Content.Size - CommonTail(before, par.Content);
        SetLineReuse(&reuse);
    }
    {
        const int32_t indent = par.Format[paRightIndent];
        if (par.BreakIntoLines(int32_t(keep), width - (indent == NotSet ? 0 : indent)))
            par.Flags |= pfLaidOut;
        else
            par.Flags &= uint8_t(~pfLaidOut);
    }
    SetLineReuse(nullptr);
    const auto isKept = [&](size_t i) { return i < keep; };
    // A line taken over: the same line, in its place.
    const auto isTaken = [&](size_t i) {
        return par.Lines && i < par.Lines->size() && (*par.Lines)[i].get() == snap[i].Old;
    };

    const TLineList* fresh = par.Lines.get();
    bool same = fresh && fresh->size() == snap.size();
    for (size_t i = 0; same && i < snap.size(); ++i) {
        const TLine& n = *(*fresh)[i];
        // a kept line still holds the space pagination added to its height
        if ((!isKept(i) && !isTaken(i) && n.Height != snap[i].Height) || n.Overhangs != snap[i].Overhangs ||
            n.HasFittedObject || snap[i].HasFittedObject)
            same = false;
    }
    if (!same) {
        // The lines taken over go back to the old ones, as they were.
        const size_t taken = reuse.Taken >= 0 ? old->size() - size_t(reuse.Taken) : 0;
        if (taken > 0 && par.Lines && taken <= par.Lines->size()) {
            TLineList& lines = *par.Lines;
            for (size_t t = 0; t < taken; ++t) {
                std::unique_ptr<TLine>& line = lines[lines.size() - taken + t];
                line->Start -= reuse.CharShift;
                line->StartByte -= reuse.ByteShift;
                line->Index = int32_t(keep) + reuse.Taken + int32_t(t);
                (*old)[size_t(reuse.Taken) + t] = std::move(line);
            }
            lines.resize(lines.size() - taken);
        }
        fresh = par.Lines.get();
        if (restoreOnMismatch) {
            RecordKeptLines(doc, p, snap, fresh, first);
            // the kept lines and the old ones after them, as they were
            par.Lines->resize(keep);
            for (size_t i = 0; i < keep; ++i) (*par.Lines)[i]->Overhangs = snap[i].Overhangs;
            for (auto& line : *old) par.Lines->push_back(std::move(line));
            par.Flags = uint8_t((flags & ~pfNormalized) | (par.Flags & pfNormalized));
            return false;
        }
        // Nothing on the pages may point at the freed lines any more, and
        // the kept ones leave the pages with them: the paragraph is placed
        // again as a whole.
        for (size_t i = 0; i < snap.size(); ++i) {
            const TLineSnapshot& s = snap[i];
            if (!s.Page) continue;
            ReplaceAt(s.Page->Lines, s.InLines, nullptr);
            ReplaceAt(s.Page->BodyLines, s.InBody, nullptr);
            ReplaceAt(s.Page->FootnoteLines, s.InFootnotes, nullptr);
            ReplaceAt(s.Page->EndnoteLines, s.InEndnotes, nullptr);
            if (isKept(i)) {
                s.Old->Page = nullptr;
                s.Old->PageLineIndex = -1;
            }
        }
        return false;
    }
    for (size_t i = 0; i < snap.size(); ++i) {
        const TLineSnapshot& s = snap[i];
        if (!s.Page) break;
        if (isKept(i) || isTaken(i)) continue;  // the same line, in its place
        TLine& n = *(*fresh)[i];
        const TLine& o = *s.Old;
        n.Page = o.Page;
        n.PageLineIndex = o.PageLineIndex;
        n.Top = o.Top;
        n.Column = o.Column;
        n.SpaceOverlap = o.SpaceOverlap;
        n.ExtraTop1 = o.ExtraTop1;
        n.ExtraTop2 = o.ExtraTop2;
        n.Height = o.Height;
        ReplaceAt(s.Page->Lines, s.InLines, &n);
        ReplaceAt(s.Page->BodyLines, s.InBody, &n);
        ReplaceAt(s.Page->FootnoteLines, s.InFootnotes, &n);
        ReplaceAt(s.Page->EndnoteLines, s.InEndnotes, &n);
        s.Old->Page = nullptr;
    }
    int32_t last = int32_t(snap.size()) - 1;
    if (!whole)
        while (last > first && (*fresh)[size_t(last)]->Count == snap[size_t(last)].Count) --last;
    const int32_t edited = first;
    // The line before may have given up or taken characters.
    if (first > 0 && (*fresh)[size_t(first - 1)]->Count != snap[size_t(first - 1)].Count) --first;
    // The lines broken again around the changed ones show what the old ones
    // showed and are not painted again: they keep the old ones' measure of
    // their ink.
    for (size_t i = 0; i < snap.size(); ++i) {
        if ((int32_t(i) >= first && int32_t(i) <= last) || isKept(i) || isTaken(i)) continue;
        TLine& n = *(*fresh)[i];
        const TLine& o = *snap[i].Old;
        n.InkAbove = o.InkAbove;
        n.InkZoom = o.InkZoom;
        n.InkBaseline = o.InkBaseline;
    }
    for (int32_t i = first; i <= last; ++i) {
        TLine& line = *(*fresh)[size_t(i)];
        if (!line.Page) break;
        const bool narrow = i == edited && !whole && edit.At >= 0 && !isKept(size_t(i));
        TLineLook look = narrow ? LookOfChangedLine(par, line, *snap[size_t(i)].Old, edit) : TLineLook{};
        look.InkAbove = snap[size_t(i)].InkAbove;
        MarkLineChanged(doc, p, i, look);
    }
    return true;
}

}  // namespace

namespace {

// `ink`: with what each line's drawing reached outside its band, which a
// comparison of lines and places does not need.
TPageLook LookOf(const TDoc& doc, int32_t index, bool ink = true) {
    TPageLook look;
    const TPage& page = *doc.Pages[size_t(index)];
    look.Index = index;
    look.Left = page.Rect.left;
    look.Top = page.Rect.top;
    look.Right = page.Rect.right;
    look.Bottom = page.Rect.bottom;
    look.Header = page.Header;
    look.Footer = page.Footer;
    look.Lines.reserve(page.Lines.size());
    look.Heights.reserve(page.Lines.size());
    if (ink) {
        look.InkBelow.reserve(page.Lines.size());
        look.InkAbove.reserve(page.Lines.size());
    }
    for (TLine* line : page.Lines) {
        if (!line) {
            look.Complete = false;
            continue;
        }
        look.Lines.emplace_back(line->Serial, line->Top);
        look.Heights.push_back(line->Height);
        if (!ink) continue;
        look.InkBelow.push_back(InkReachesBelow(const_cast<TDoc&>(doc), *line, line->ShowedMarks != 0));
        look.InkAbove.push_back(int16_t(LineInkAbove(doc, *line)));
    }
    return look;
}

}  // namespace

bool PageLooksAsBefore(const TDoc& doc, const TPageLook& look) {
    if (!look.Complete || look.Index < 0 || look.Index >= int32_t(doc.Pages.size())) return false;
    // A header or footer may show the page count, which the change may have
    // moved: such a page is taken as changed.
    if (look.Header || look.Footer) return false;
    const TPageLook now = LookOf(doc, look.Index, false);
    return now.Complete && now.Left == look.Left && now.Top == look.Top && now.Right == look.Right &&
           now.Bottom == look.Bottom && now.Header == look.Header && now.Footer == look.Footer &&
           now.Lines == look.Lines;
}

TRefreshHooks SetRefreshHooks(const TRefreshHooks& hooks) {
    TRefreshHooks previous = gHooks;
    gHooks = hooks;
    return previous;
}

TRefreshState& RefreshStateOf(const TDoc& doc) {
    auto& slot = States()[&doc];
    // A freed document's address can come back for a new one: its state
    // must not leak into the new document.
    if (!slot || slot->DocNumber != doc.Number) {
        slot = std::make_unique<TRefreshState>();
        slot->DocNumber = doc.Number;
    }
    return *slot;
}

void ForgetRefreshState(const TDoc& doc) { States().erase(&doc); }

void InstallRefresh() {
    TOperationHooks hooks = GetOperationHooks();
    hooks.RefreshAfterChange = RefreshAfterChange;
    SetOperationHooks(hooks);
}

// --- Post actions -----------------------------------------------------------------

namespace {

// The first paragraph of the keep-with-next chain that paragraph p ends: a
// chain moves as one; it does not reach across stories.
int32_t KeepChainStart(const TDoc& doc, int32_t p) {
    const int32_t story = doc.StoryOf(p);
    while (p > 0 && doc.StoryOf(p - 1) == story) {
        const TPar* before = doc.Par(p - 1);
        const int32_t keep = before ? before->Format[paKeepWithNext] : 0;
        if (keep == NotSet || keep == 0) break;
        --p;
    }
    return p;
}

}  // namespace

void RefreshMarkRewrapFrom(TDoc& doc, int32_t p) {
    ForgetKeptLinesAt(doc, p);
    if (p < 0) p = 0;
    if (p >= doc.ParCount()) p = std::max(0, doc.ParCount() - 1);
    if (doc.StoryOf(p) == stFootnotes) {
        // Footnotes are placed by their reference, so layout starts there.
        if (auto lookup = GetDocFieldLookups().NoteReferencePar) {
            int32_t ref = lookup(doc, p);
            if (ref >= 0 && ref < doc.ParCount()) p = ref;
        }
    }
    const int32_t story = doc.StoryOf(p);
    p = KeepChainStart(doc, p);
    TPostActions& cur = *doc.PostActions;
    if (story == stHeadersFooters) {
        cur.FirstChangedPar = p;
        cur.FirstChangedPage = NotSet;
    } else {
        const TPar* par = doc.Par(p);
        int32_t page = par ? FirstLinePage(doc, *par) : -1;
        cur.FirstChangedPar = page >= 0 ? p : NotSet;
        cur.FirstChangedPage = page >= 0 ? page : NotSet;
    }
    RefreshMergePostActions(doc);
}

void RefreshMergePostActions(TDoc& doc) {
    // A scope that records nothing: its changes are not the operation's.
    if (!doc.OpenOperations.empty() && !CurrentOperation(doc)) return;
    TPostActions& cur = *doc.PostActions;
    TPostActions& pend = *doc.PendingActions;
    bool bothSet = IsSet(cur.FirstChangedPar) && IsSet(pend.FirstChangedPar);
    if (cur.FullRefresh ||
        (bothSet && doc.StoryOf(cur.FirstChangedPar) != doc.StoryOf(pend.FirstChangedPar)))
        pend.FullRefresh = 1;
    if (pend.FullRefresh) {
        pend.FirstChangedPar = NotSet;
    } else {
        if (IsSet(cur.FirstChangedPar) &&
            (!IsSet(pend.FirstChangedPar) || pend.FirstChangedPar > cur.FirstChangedPar)) {
            pend.FirstChangedPar = cur.FirstChangedPar;
            pend.FirstChangedPage = cur.FirstChangedPage;
        }
        if (IsSet(pend.FirstChangedPar) && InHeaderFooterStory(doc, pend.FirstChangedPar)) {
            // A header or footer shows on many pages: from the first of them
            // on everything is repainted. An unset page means none is known
            // yet, so the first showing page is taken as it is.
            if (const TField* field = HeaderFooterFieldOf(doc, pend.FirstChangedPar)) {
                for (size_t i = 0; i < doc.Pages.size(); ++i) {
                    const TPage* page = doc.Pages[i].get();
                    if (page && (page->Header == field || page->Footer == field)) {
                        int32_t idx = int32_t(i);
                        if (!IsSet(pend.FirstChangedPage) || idx < pend.FirstChangedPage)
                            pend.FirstChangedPage = idx;
                        break;
                    }
                }
            }
            pend.FullRefresh = 1;
        }
    }
    pend.Selection->Assign(*cur.Selection);
    pend.Caret = cur.Caret;
    if (IsSet(pend.FirstChangedPar) && !pend.Selection->IsCaret() &&
        pend.Selection->First->Start.Par < pend.FirstChangedPar) {
        // The selection's highlight reaches above the changed text.
        pend.FullRefresh = 1;
        pend.FirstChangedPar = NotSet;
    }
}

void SavePostActions(TDoc& doc) {
    TRefreshState& state = RefreshStateOf(doc);
    auto pend = std::make_unique<TPostActions>();
    pend->Assign(*doc.PendingActions);
    auto cur = std::make_unique<TPostActions>();
    cur->Assign(*doc.PostActions);
    state.PostActionStack.push_back(std::move(pend));
    state.PostActionStack.push_back(std::move(cur));
}

void RestorePostActions(TDoc& doc) {
    TRefreshState& state = RefreshStateOf(doc);
    auto& stack = state.PostActionStack;
    if (stack.size() < 2) {
        stack.clear();
        return;
    }
    doc.PostActions->Assign(*stack.back());
    doc.PendingActions->Assign(*stack[stack.size() - 2]);
    stack.pop_back();
    stack.pop_back();
}

void MarkLineChanged(TDoc& doc, int32_t par, int32_t line, const TLineLook& look) {
    TRefreshState& state = RefreshStateOf(doc);
    auto& lines = state.ChangedLines;
    const std::pair<int32_t, int32_t> key{par, line};
    const auto it = std::find(lines.begin(), lines.end(), key);
    TLineLook mine = look;
    mine.From = std::max(0, mine.From);
    if (mine.MovedFrom <= mine.From) mine.MovedFrom = mine.Shift = 0;
    if (it == lines.end()) {
        lines.push_back(key);
        state.ChangedLooks.push_back(mine);
    } else {
        // Changed twice: what moved the first time is not on screen to move again.
        TLineLook& known = state.ChangedLooks[size_t(it - lines.begin())];
        known.From = std::min(known.From, mine.From);
        known.MovedFrom = known.Shift = 0;
        // what the line showed first is what the window shows
        if (known.InkAbove >= 0 && (mine.InkAbove < 0 || mine.InkAbove > known.InkAbove))
            known.InkAbove = mine.InkAbove;
    }
}

void ForgetChangedLinesFrom(TDoc& doc, int32_t par) {
    TRefreshState& state = RefreshStateOf(doc);
    auto& lines = state.ChangedLines;
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first >= par) continue;
        lines[kept] = lines[i];
        state.ChangedLooks[kept] = state.ChangedLooks[i];
        ++kept;
    }
    lines.resize(kept);
    state.ChangedLooks.resize(kept);
}

void ForgetKeptLinesAt(TDoc& doc, int32_t par) {
    TRefreshState& state = RefreshStateOf(doc);
    if (state.KeptLinesPar < 0) return;
    if (state.KeptLinesFresh && state.KeptLinesPar == par) {
        state.KeptLinesFresh = false;
    } else if (par <= state.KeptLinesPar) {
        state.KeptLinesPar = -1;
        state.KeptLinesFresh = false;
        state.KeptLines.clear();
    }
}

// --- Re-breaking one paragraph --------------------------------------------------------

void RefreshRewrapParagraph(TDoc& doc, int32_t p, int32_t first) {
    TPar* par = doc.Par(p);
    if (!par) return;
    SavePostActions(doc);
    RefreshMarkRewrapFrom(doc, p);
    bool restored = false;
    bool whole = first == RewrapAllLines;
    if (whole) first = 0;

    if (FirstLinePage(doc, *par) < 0 || !CanRewrapInPlace(doc, *par, first)) {
        par->Invalidate(false);
    } else {
        restored = RebreakKeepingPlaces(doc, p, *par, first, whole, false);
        if (restored) RestorePostActions(doc);
        doc.SetFlag(dfPageFieldsStale, true);
    }
    if (!restored) {
        auto& stack = RefreshStateOf(doc).PostActionStack;
        if (stack.size() >= 2) {
            stack.pop_back();
            stack.pop_back();
        }
    }
}

bool RewrapParagraphInPlace(TDoc& doc, int32_t p, int32_t offset, int32_t removed, int32_t inserted) {
    RefreshStateOf(doc).KeptLinesFresh = false;
    ForgetKeptLinesAt(doc, p);
    TPar* par = doc.Par(p);
    if (!par || !par->Lines || par->Lines->empty() || doc.EditedHeaderFooter) return false;
    if (doc.StoryOf(p) != stMain || !par->Lines->back()->Page || FirstLinePage(doc, *par) < 0) return false;
    const int32_t first = std::clamp(par->LineAtOffset(offset, 0, false), 0, int32_t(par->Lines->size()) - 1);
    if (!CanRewrapInPlace(doc, *par, first)) return false;
    if (!RebreakKeepingPlaces(doc, p, *par, first, false, true, TTextEdit{offset, removed, inserted})) return false;
    doc.SetFlag(dfPageFieldsStale, true);
    return true;
}

// --- The refresh ------------------------------------------------------------------------

namespace {

// Whether a change from paragraph `firstPar` on, on page `page`, may move
// text onto the page before. The page before ends where its own paragraphs
// and their keep and widow rules let it, and only a paragraph that begins
// the page, or one kept with the next ones down to the change, takes part
// in that: a change below the page's first paragraph and its keep chain
// leaves the page before as it was. Pages of columns or with notes are
// taken as reached.
bool MayFlowBack(const TDoc& doc, int32_t page, int32_t firstPar) {
    if (page <= 0 || page >= int32_t(doc.Pages.size()) || doc.StoryOf(firstPar) != stMain) return true;
    const TPage& own = *doc.Pages[size_t(page)];
    if (own.Column >= 0 || own.HasNoteLines() || doc.Pages[size_t(page - 1)]->HasNoteLines()) return true;
    for (const TLine* line : own.Lines)  // a line let go by the change is gone
        if (line && line->Column > 0) return true;
    const TLine* first = own.BodyLines.empty() ? nullptr : own.BodyLines.front();
    if (!first || !first->Par || first->Par->Index < 0) return true;
    return first->Par->Index >= KeepChainStart(doc, firstPar);
}

}  // namespace

void RefreshAfterChange(TDoc& doc) {
    TPostActions& pend = *doc.PendingActions;
    TRefreshState& state = RefreshStateOf(doc);
    doc.SetFlag(dfRefreshing, true);
    doc.SetFlag(dfPageListChanged, true);
    doc.PushFlagOff(dfScreenUpdates);
    doc.PushFlag(dfNoViewUpdate);
    doc.PushFlag(dfDuringRefresh);
    doc.SetFlag(dfRefreshEarlySteps, true);

    int32_t origin[2] = {doc.ScrollOrigin[0], doc.ScrollOrigin[1]};
    int32_t firstVisible = 0, lastVisible = 0;
    bool visible = gHooks.VisiblePages && gHooks.VisiblePages(doc, firstVisible, lastVisible);
    state.PagesBefore.clear();
    if (visible && IsSet(pend.FirstChangedPar) && !pend.FullRefresh && !doc.EditedHeaderFooter)
        for (int32_t i = std::max(0, firstVisible); i <= lastVisible && i < int32_t(doc.Pages.size()); ++i)
            state.PagesBefore.push_back(LookOf(doc, i));
    TDocPos kept = doc.Caret;
    doc.Caret.Par = pend.Caret.Par;
    doc.Caret.Offset = pend.Caret.Offset;

    if (IsSet(pend.FirstChangedPar)) {
        if (TSection* section = doc.SectionOf(pend.FirstChangedPar)) {
            // Text flows between the columns of such a section, so the whole
            // section is laid out again.
            if (section->Format.ColumnCount > 1 &&
                (section->Format.BreakKind == sbContinuous || section->Format.LineBetween))
                pend.FirstChangedPar = section->FirstPar;
        }
        int32_t p = pend.FirstChangedPage;
        if (!IsSet(p)) {
            pend.FullRefresh = 1;
            p = 0;
        } else if (p > 0 && MayFlowBack(doc, p, pend.FirstChangedPar)) {
            --p;  // text may flow back onto the page before
        }
        Paginate(doc, p, p, p);
        ForgetChangedLinesFrom(doc, pend.FirstChangedPar);
    } else if (pend.FullRefresh) {
        Paginate(doc, 0, visible ? lastVisible : 0, 0);
    }

    doc.Caret = kept;
    bool caretInHeaderFooter = InHeaderFooterStory(doc, pend.Caret.Par);
    if (!doc.EditedHeaderFooter) {
        if (caretInHeaderFooter) {
            pend.Selection->Assign(*doc.Selection);
            pend.FullRefresh = 1;
        } else {
            doc.Caret = pend.Caret;
        }
    } else if (caretInHeaderFooter) {
        doc.Caret = pend.Caret;
    } else {
        // The caret left the header/footer being edited: editing ends.
        doc.Caret.Par = pend.Caret.Par;
        doc.Caret.Offset = pend.Caret.Offset;
        pend.Selection->Reset();
        doc.EditedHeaderFooter = nullptr;
        RestartSpellcheckNow(doc);
    }

    doc.PushFlag(dfNoFitZoom);
    bool scroll = true;
    if (doc.Flag(dfNoCaretScroll) || InHeaderFooterStory(doc, pend.Selection->First->Start.Par)) {
        scroll = false;
    } else if (!pend.Selection->IsCaret()) {
        TFragment bounds;
        pend.Selection->Bounds(bounds);
        if (gHooks.IsRangeVisible && gHooks.IsRangeVisible(doc, bounds)) {
            scroll = false;
        } else if (!doc.Flag(dfKeepCaret)) {
            doc.Caret = pend.Selection->First->Start;
            doc.Caret.Line = LineHintFromEnd;
        }
        doc.SetFlag(dfKeepCaret, false);
    }
    doc.SetFlag(dfRefreshEarlySteps, false);
    if (doc.EditedHeaderFooter && (pend.FullRefresh || IsSet(pend.FirstChangedPar))) pend.FullRefresh = 1;
    if (gHooks.EnsureLaidOut) gHooks.EnsureLaidOut(doc, doc.Caret);
    doc.PopFlag();

    TFragment before;
    doc.Selection->Bounds(before);
    doc.Selection->Assign(*pend.Selection);
    if (!doc.Selection->IsCaret()) {
        for (int32_t i = doc.Selection->Count(); i-- > 0;) {
            TFragment& f = doc.Selection->Items(i);
            NormalizeFragment(doc, f.Start.Par, f.Start.Offset, f.End.Offset, f.End.Par);
            if (FragmentIsEmpty(doc.Selection->Items(i)) && doc.Selection->Count() > 1) doc.Selection->Delete(i);
        }
    }
    UpdateSelectionFormat(doc);
    if (gHooks.UpdateCaret) gHooks.UpdateCaret(doc);

    if (gHooks.ScrollCaretIntoView) {
        if (doc.Flag(dfScrollMode4)) {
            doc.SetFlag(dfScrollMode4, false);
            gHooks.ScrollCaretIntoView(doc, 4);
        } else if (scroll) {
            gHooks.ScrollCaretIntoView(doc, doc.Flag(dfTypingAlone) ? 3 : 0);
        }
    }
    bool paint = !doc.Flag(dfNoPainting);
    state.ViewMoved = doc.ScrollOrigin[0] != origin[0] || doc.ScrollOrigin[1] != origin[1];
    state.ViewMovedAcross = doc.ScrollOrigin[0] != origin[0];
    if (state.ViewMoved) {
        // The view moved while the change was laid out. Along one axis and by
        // less than most of the window, the window's pixels move with it and
        // only what the move uncovers is painted, besides what the change
        // marks below; what shows is what a whole repaint would show.
        const int32_t dx = origin[0] - doc.ScrollOrigin[0], dy = origin[1] - doc.ScrollOrigin[1];
        TDocFormInterface* form = doc.Form;
        const platform::Rect area = form ? form->TextArea() : platform::Rect{};
        const bool moves = form && paint && !pend.FullRefresh && (dx == 0 || dy == 0) &&
                           !ScrollRepaintsWhole(dx ? dx : dy, dx ? area.Width() : area.Height());
        if (moves) {
            form->HideCaret();
            form->ClearTransientMarks();
            form->ScrollView(dx, dy);
        } else {
            pend.FullRefresh = 1;
        }
    }
    if (pend.FullRefresh) {
        if (paint) doc.Repaint();
    } else {
        if (paint && !state.ChangedLines.empty()) {
            for (size_t i = 0; i < state.ChangedLines.size(); ++i) {
                const auto [p, n] = state.ChangedLines[i];
                TPar* par = doc.Par(p);
                if (!par || !par->Lines || n < 0 || n >= int32_t(par->Lines->size())) continue;
                TLine& line = *(*par->Lines)[size_t(n)];
                if (!line.Page) continue;
                TLineLook look = state.ChangedLooks[i];
                if (state.ViewMoved) look.MovedFrom = look.Shift = 0;  // its pixels moved with the view
                if ((look.From > 0 || look.InkAbove != 0) && gHooks.PaintLineFrom)
                    gHooks.PaintLineFrom(doc, line, look);
                else if (gHooks.PaintLine)
                    gHooks.PaintLine(doc, line);
            }
            if (!IsSet(pend.FirstChangedPar)) {
                TFragment after;
                doc.Selection->Bounds(after);
                RepaintRange(doc, after);
                if (!SameFragment(after, before)) RepaintRange(doc, before);
            }
        }
        if (IsSet(pend.FirstChangedPar)) {
            if (visible && lastVisible + 1 >= int32_t(doc.Pages.size()) && !doc.Flag(dfPaginated)) {
                doc.PushFlag(dfNoFitZoom);
                int32_t count = int32_t(doc.Pages.size());
                Paginate(doc, count, lastVisible + 1, count);
                doc.PopFlag();
            }
            if (paint) {
                int32_t page = pend.FirstChangedPage;
                if (doc.StoryOf(pend.FirstChangedPar) == stMain) {
                    if (const TPar* par = doc.Par(pend.FirstChangedPar)) {
                        int32_t own = FirstLinePage(doc, *par);
                        if (own >= 0 && (!IsSet(page) || own < page)) page = own;
                    }
                }
                if (!IsSet(page)) page = 0;
                if (gHooks.PaintPagesFrom && (!visible || page <= lastVisible))
                    gHooks.PaintPagesFrom(doc, page, pend.FirstChangedPar);
                else if (!gHooks.PaintPagesFrom)
                    doc.Repaint();
            }
        }
    }

    doc.PopFlags(3);
    if (gHooks.SetCaret) {
        if (!scroll) doc.PushFlag(dfNoCaretScroll);
        gHooks.SetCaret(doc, doc.Caret);
        if (!scroll) doc.PopFlag();
    }
    doc.SetFlag(dfKeepPendingFormat, false);
    doc.SetFlag(dfRefreshing, false);
    TSelectionState& sel = SelectionStateOf(doc);
    if (!doc.Flag(dfSearchInSelection)) sel.SearchState = 0;
    if (gHooks.RequestUpdateUI) gHooks.RequestUpdateUI(doc);
    state.ChangedLines.clear();
    state.ChangedLooks.clear();
    state.PagesBefore.clear();
    state.KeptLinesPar = -1;
    state.KeptLinesFresh = false;
    state.KeptLines.clear();
    state.ViewMoved = state.ViewMovedAcross = false;
    doc.PostActions->Reset();
    pend.Reset();
    if (!doc.Flag(dfKeepBoardItems))
        for (int32_t& item : sel.BoardItems) item = -1;
}
