/*
 * Does the work behind five editing operations, which InstallParagraphToolWorkers connects by
 * unpacking their pointer arguments. The text tools first clamp their range to one story, then
 * edit through DeleteRange and InsertText or through a step that is run with Redo and passed to
 * AddSubOperation, and last post the resulting selection and caret. Edits change paragraph counts
 * and offsets, so loops either run from the end backwards or correct their bounds by the measured
 * change in ParCount. The sort shares a thread-local text cache with the comparison function,
 * which lasts for one SortParagraphs call.
 */
#include "editing/structure/ParagraphTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/Field.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/Typing.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/graphics/ColorReduction.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/text/Unicode.h"

namespace {

// The marks that end a table cell and a table row in place of the
// paragraph mark.
constexpr uint8_t kCellEnd = 4;
constexpr uint8_t kRowEnd = 5;

TDocPos At(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// The mark is the last byte of the paragraph's text; 0 stands for a paragraph with no bytes at
// all.
uint8_t MarkOf(const TPar& p) { return p.Text.Size > 0 ? p.Text.Data[p.Text.Size - 1] : 0; }
// Length without the closing mark, never negative. It is also the offset of the mark itself, so
// At(par, PlainLength(doc, par)) is the place right in front of it.
int32_t PlainLength(const TDoc& doc, int32_t par) { return std::max(ParLength(doc, par) - 1, 0); }

// Tabs and line breaks are not in this list, so a paragraph holding one of them is not blank to
// IsBlank.
bool IsSpaceLike(uint8_t c) {
    return c == ' ' || c == scNonBreakingSpace || c == scEnSpace || c == scEmSpace || c == scQuarterEmSpace;
}

// The last byte is left out of the test because it is the mark. A paragraph that does not exist
// counts as blank, which keeps JoinParagraphs from joining with it.
bool IsBlank(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) return true;
    for (int32_t i = 0; i + 1 < p->Text.Size; ++i)
        if (!IsSpaceLike(p->Text.Data[i])) return false;
    return true;
}

// The pattern must hold exactly one %s, filled by the caption. Text beyond 399 characters is cut
// off, not written past the buffer.
void ShowOperationMessage(const char* pattern, const char* caption) {
    char text[400];
    std::snprintf(text, sizeof text, pattern, caption);
    ShowInfo(text);
}

constexpr const char* kNeedsSeveralParagraphs =
    "The \"%s\" operation can only be applied to a multiple selection of paragraphs.\r"
    "Make a selection of paragraphs and try again.";

// Paragraph arguments limited to the story of the first one: no tool works
// across the end of a story.
bool ClampToStory(const TDoc& doc, int32_t& first, int32_t& last) {
    if (doc.ParCount() == 0) return false;
    // Swapped bounds are accepted. With 10 paragraphs and a story ending at 6, the arguments 8 and
    // 3 become 3..8 and then 3..6.
    if (first > last) std::swap(first, last);
    first = std::clamp(first, 0, doc.ParCount() - 1);
    last = std::clamp(last, first, std::min(doc.ParCount() - 1, doc.StoryEnd(doc.StoryOf(first))));
    return true;
}

// Collapses the selection to the caret, with its repaint held.
void CollapseSelection(TDoc& doc) {
    doc.PushFlag(dfNoSelectionRepaint);
    doc.Selection->Reset();
    doc.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    doc.PopFlag();
}

// Hands the selection and caret over through the post actions instead of setting them in the
// document directly. Positions must already be those after the edit, since nothing here adjusts
// them.
void PostSelection(TDoc& doc, const TDocPos& s, const TDocPos& e, const TDocPos& caret) {
    TPostActions& actions = *doc.PostActions;
    actions.Selection->Reset();
    actions.Selection->SetSingle(s.Par, s.Offset, e.Par, e.Offset);
    actions.Caret = caret;
    MergePostActions(doc);
}

// A paragraph break in place of the line break at (par, offset); with
// trimSpaces the spaces in front of it go too. Returns the paragraph count
// added (0 or 1).
int32_t LineBreakToParagraphBreak(TDoc& doc, int32_t par, int32_t offset, bool trimSpaces) {
    int32_t from = offset;
    if (trimSpaces) {
        const TPar& p = *doc.Par(par);
        while (from > 0 && p.Text.Data[from - 1] == ' ') --from;
    }
    // The result is measured rather than assumed, so callers can add it to their indexes whatever
    // the insertion did.
    const int32_t before = doc.ParCount();
    // The deleted range covers the trimmed spaces and the break. In "ab", two spaces, a break at 4
    // and "cd", trimming moves from back to 2, so 2..5 goes and the new mark is inserted at 2.
    DeleteRange(doc, At(par, from), At(par, offset + 1), 0);
    TMemory cr;
    cr.Append("\r", 1);
    doc.PushFlag(dfKeyboardLanguageOff);
    // Sets the format state from the place of insertion, so it must run after the deletion and
    // before InsertText.
    UpdateFormatState(doc, At(par, from), true);
    InsertText(doc, cr, At(par, from), 0);
    doc.PopFlag();
    return doc.ParCount() - before;
}

// Cuts the lines holding [start, end) of one paragraph out into a paragraph
// of their own; returns that paragraph (its index may have moved by one).
int32_t CutOutSelectedLines(TDoc& doc, int32_t par, int32_t start, int32_t end, bool& changed) {
    // Looks for the nearest line break at or after the end and the nearest one before the start. A
    // side without a line break already ends at the paragraph's own edge and needs no cut. The
    // text pointer is used for this search alone, before the edits below.
    const TPar* p = doc.Par(par);
    const int32_t plain = PlainLength(doc, par);
    int32_t after = -1, before = -1;
    for (int32_t i = std::max(end, start); i < plain; ++i)
        if (p->Text.Data[i] == scLineBreak) {
            after = i;
            break;
        }
    for (int32_t i = std::min(start, plain) - 1; i >= 0; --i)
        if (p->Text.Data[i] == scLineBreak) {
            before = i;
            break;
        }
    const bool wise = Options.Edit.WiseCutPaste;
    // The later break goes first: cutting there leaves the offset found for the earlier one valid.
    if (after >= 0) {
        LineBreakToParagraphBreak(doc, par, after, wise);
        changed = true;
    }
    if (before >= 0) {
        // A cut in front pushes the selected lines into the next paragraph. With "aa", "bb" and
        // "cc" divided by line breaks at 2 and 5 and "bb" selected, both cuts are made and par + 1
        // is returned.
        par += LineBreakToParagraphBreak(doc, par, before, wise);
        changed = true;
    }
    return par;
}

// Deletes the single line breaks of a paragraph (those not next to another
// one), last first, with smart spaces so that the words stay apart.
bool LineBreaksToSpaces(TDoc& doc, int32_t par) {
    bool changed = false;
    // Running backwards keeps the offsets still to be visited unaffected by a deletion.
    for (int32_t i = PlainLength(doc, par) - 1; i >= 0; --i) {
        const TPar* p = doc.Par(par);
        // The paragraph and its length are read again on each pass, because a deletion with smart
        // spaces may take more than the break and leave i beyond the new end.
        if (i >= PlainLength(doc, par) || p->Text.Data[i] != scLineBreak) continue;
        const bool prevBreak = i > 0 && p->Text.Data[i - 1] == scLineBreak;
        const bool nextBreak = i + 1 < p->Text.Size && p->Text.Data[i + 1] == scLineBreak;
        // Breaks in a row are kept as deliberate empty lines. In "a", break, "b", break, break,
        // "c" the break at 1 goes and those at 3 and 4 stay.
        if (prevBreak || nextBreak) continue;
        changed |= DeleteRange(doc, At(par, i), At(par, i + 1), ifSmartSpaces);
    }
    return changed;
}

// --- Sorting -----------------------------------------------------------------------

// While a sort runs, each paragraph's text is converted once.
thread_local std::unordered_map<const TPar*, std::u16string>* gSortKeys = nullptr;

// The returned reference points either into the cache or to the caller's scratch string, so
// scratch must live as long as the result is used. The cache is keyed by the paragraph's address,
// which means the texts must not change while it is active.
const std::u16string& WideTextOf(const TPar& p, std::u16string& scratch) {
    if (gSortKeys) {
        auto it = gSortKeys->find(&p);
        if (it != gSortKeys->end()) return it->second;
    }
    std::string_view bytes(reinterpret_cast<const char*>(p.Text.Data), size_t(std::max(p.Text.Size, 0)));
    scratch = CodePageToWide(bytes, UserAnsiCodePage());
    // Adding an entry to an unordered_map does not move the existing ones, so a comparison can
    // hold the first text's reference while the second is being added.
    if (gSortKeys) return gSortKeys->emplace(&p, std::move(scratch)).first->second;
    return scratch;
}

// A field, bookmark or note reference over more than one paragraph that
// starts or ends inside first..last: sorting would tear it apart.
bool RangeHoldsComplexField(const TDoc& doc, int32_t first, int32_t last) {
    for (const auto& f : doc.FieldTable) {
        if (!f || f->Kind == fkNoteText) continue;
        TFragment range;
        // A field that lies within one paragraph moves along with it and does no harm.
        if (!FindFieldRange(doc, *f, range) || range.Start.Par == range.End.Par) continue;
        const bool startInside = range.Start.Par >= first && range.Start.Par <= last;
        const bool endInside = range.End.Par >= first && range.End.Par <= last;
        // A field that encloses the range with both ends outside is allowed, as its ends do not
        // move. For a sort of 4..6, a field over 2..9 passes while one over 5..9 blocks it.
        if (startInside || endInside) return true;
    }
    return false;
}

// The scan includes the last byte, because a section break can stand there in place of the
// paragraph mark.
bool RangeHoldsBreaks(const TDoc& doc, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        const TPar& p = *doc.Par(i);
        for (int32_t k = 0; k < p.Text.Size; ++k) {
            const uint8_t c = p.Text.Data[k];
            if (c == scSectionBreak || c == scColumnBreak || c == scPageBreak) return true;
        }
    }
    return false;
}

// The groups sorted each by itself: table rows and the text between tables.
std::vector<std::pair<int32_t, int32_t>> SortGroups(const TDoc& doc, int32_t first, int32_t last) {
    // Splits the range into consecutive groups without gaps. Two text paragraphs, two ordinary
    // paragraphs in a cell, the cell's end, the row's end and one more text paragraph give 0..1,
    // 2..3, 4..4, 5..5 and 6..6.
    std::vector<std::pair<int32_t, int32_t>> groups;
    auto inTable = [&](int32_t i) { return doc.Par(i)->Format[paInTable] == 1; };
    for (int32_t i = first; i <= last;) {
        const uint8_t mark = MarkOf(*doc.Par(i));
        int32_t end = i;
        if (mark == kCellEnd || mark == kRowEnd) {
            // A cell's or row's own last paragraph stays where it is.
        } else if (inTable(i)) {
            // The run of the cell up to its last paragraph, which holds the
            // cell's end and so stays last.
            while (end < last && inTable(end + 1) && MarkOf(*doc.Par(end + 1)) == scParagraphEnd) ++end;
        } else {
            while (end < last && !inTable(end + 1)) ++end;
        }
        // Groups of one paragraph are returned as well; SortParagraphs passes over them.
        groups.emplace_back(i, end);
        i = end + 1;
    }
    return groups;
}

}  // namespace

int CompareParagraphTexts(const TPar& a, const TPar& b) {
    if (&a == &b) return 0;
    // Two scratch strings are needed because without a cache both converted texts live here at the
    // same time.
    std::u16string sa, sb;
    const std::u16string& wa = WideTextOf(a, sa);
    const std::u16string& wb = WideTextOf(b, sb);
    int c = platform::CompareText(wa, wb, false, 0);
    if (c != 0) return c;
    // Texts the collation finds equal (they differ in ignored characters
    // only) still need a fixed order, or the sort would depend on where
    // the paragraphs stood.
    if (a.Text.Size != b.Text.Size) return a.Text.Size < b.Text.Size ? -1 : 1;
    // The sizes are equal at this point, so one length fits both buffers.
    c = std::memcmp(a.Text.Data, b.Text.Data, size_t(std::max(a.Text.Size, 0)));
    if (c != 0) return c < 0 ? -1 : 1;
    // Identical texts are ordered by their stored index, which SortParagraphs brings up to date
    // before it sorts.
    return a.Index < b.Index ? -1 : a.Index > b.Index ? 1 : 0;
}

int CompareParagraphTexts(const TDoc& doc, int32_t a, int32_t b) {
    const TPar* pa = doc.Par(a);
    const TPar* pb = doc.Par(b);
    // A missing paragraph comes before an existing one, and two missing ones are equal.
    if (!pa || !pb) return pa ? 1 : pb ? -1 : 0;
    return CompareParagraphTexts(*pa, *pb);
}

// All refusals come before the first step, so a rejected sort leaves the text as it was. The
// result says that a group of two or more was sorted, even if its paragraphs were already in
// order.
bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, uint8_t order) {
    if (!ClampToStory(doc, first, last)) return false;
    if (first == last) {
        ShowOperationMessage(kNeedsSeveralParagraphs, "sort paragraphs");
        return false;
    }
    if (RangeHoldsComplexField(doc, first, last)) {
        ShowOperationMessage(
            "The \"%s\" operation cannot be applied to a selection containing complex bookmarks and fields.",
            "sort paragraphs");
        return false;
    }
    if (RangeHoldsBreaks(doc, first, last)) {
        ShowInfo("The \"Sort paragraphs\" operation cannot be applied to paragraphs containing page, column or "
                 "section breaks.");
        return false;
    }
    // The own indexes break ties: they must be the places the paragraphs
    // hold now.
    for (int32_t i = first; i <= last; ++i) doc.Par(i)->Index = i;
    // Must be declared before the scope object: destruction runs in reverse, so the global pointer
    // is cleared before the map it points to goes away.
    std::unordered_map<const TPar*, std::u16string> keys;
    // The cache goes with this call, also when a step fails.
    struct KeysScope {
        explicit KeysScope(std::unordered_map<const TPar*, std::u16string>* k) { gSortKeys = k; }
        ~KeysScope() { gSortKeys = nullptr; }
    } scope(&keys);
    bool sorted = false;
    for (auto [s, e] : SortGroups(doc, first, last)) {
        if (e <= s) continue;
        // Any order value other than 1 is passed on as 0.
        auto step = std::make_unique<TSortParsOperation>(doc, order == 1 ? 1 : 0, s, e);
        // The step is built, carried out here, and then handed to the open operation, which owns
        // it from there on.
        step->Redo();
        AddSubOperation(doc, std::move(step));
        sorted = true;
    }
    // The selection covers the whole range again, and the caret goes to the start of the paragraph
    // it was in.
    if (sorted) PostSelection(doc, At(first, 0), At(last, PlainLength(doc, last)), At(doc.Caret.Par, 0));
    return sorted;
}

// Compares neighbours byte by byte, marks included and formatting ignored, so it finds all
// duplicates only in sorted text. The first of a run is not reported: equal paragraphs at 4, 5 and
// 6 give 5 and 6.
std::vector<int32_t> RepeatedParagraphs(const TDoc& doc, int32_t first, int32_t last) {
    std::vector<int32_t> found;
    if (doc.ParCount() == 0) return found;
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, doc.ParCount() - 1);
    for (int32_t i = first + 1; i <= last; ++i) {
        const TMemory& a = doc.Par(i - 1)->Text;
        const TMemory& b = doc.Par(i)->Text;
        if (a.Size == b.Size && std::memcmp(a.Data, b.Data, size_t(a.Size)) == 0) found.push_back(i);
    }
    return found;
}

// --- Joining and splitting ------------------------------------------------------------

bool JoinParagraphs(TDoc& doc, int32_t first, int32_t last) {
    if (!ClampToStory(doc, first, last)) return false;
    // Paragraphs that the line step cuts out of one are not joined again.
    const bool several = first < last;
    bool changed = false;
    bool collapsed = false;
    // The selection is collapsed once, right before the first step that may edit, so a call that
    // finds nothing to work on leaves it alone.
    auto collapseOnce = [&]() {
        if (collapsed) return;
        CollapseSelection(doc);
        collapsed = true;
    };
    if (HasSelection(doc)) {
        TFragment bounds;
        // The bounds are taken before anything collapses the selection, since the cut below still
        // needs them.
        doc.Selection->Bounds(bounds);
        const bool onePar = bounds.Start.Par == bounds.End.Par;
        for (int32_t a = first; a <= last; ++a) {
            bool here = false;
            if (onePar && a == bounds.Start.Par) {
                collapseOnce();
                const int32_t before = doc.ParCount();
                // The loop continues with the paragraph cut out, and last grows by the paragraphs
                // made. If paragraph 4 is the whole range and is cut on both sides, a becomes 5
                // and last becomes 6.
                a = CutOutSelectedLines(doc, a, bounds.Start.Offset, bounds.End.Offset, here);
                last += doc.ParCount() - before;
            }
            // Fetched after the cut, which may have changed which paragraph stands at this index.
            const TPar* p = doc.Par(a);
            if (std::find(p->Text.Data, p->Text.Data + p->Text.Size, scLineBreak) != p->Text.Data + p->Text.Size) {
                collapseOnce();
                here |= LineBreaksToSpaces(doc, a);
            }
            if (here) {
                changed = true;
                PostSelection(doc, At(a, 0), At(a, PlainLength(doc, a)), At(a, PlainLength(doc, a)));
            }
        }
    }
    if (several) {
        int32_t blankBoundaries = 0;
        for (int32_t i = first; i < last; ++i)
            if (IsBlank(doc, i) || IsBlank(doc, i + 1)) ++blankBoundaries;
        // There must be at least one boundary between two paragraphs with text. "a", blank, "b"
        // has 2 boundaries, both next to a blank, so nothing is joined; "a", "b", blank, "c" has 2
        // of 3, and "a" and "b" are joined.
        if (blankBoundaries < last - first) {
            for (int32_t i = first; i < last;) {
                // Only ordinary marks join: a table cell, a row or a section
                // would lose its end.
                const bool joinable = MarkOf(*doc.Par(i)) == scParagraphEnd;
                if (joinable && !IsBlank(doc, i) && !IsBlank(doc, i + 1)) {
                    collapseOnce();
                    const int32_t before = doc.ParCount();
                    // The range holds just the mark of paragraph i, and smart spaces keep the
                    // words on both sides apart.
                    DeleteRange(doc, At(i, PlainLength(doc, i)), At(i + 1, 0), ifSmartSpaces);
                    if (doc.ParCount() < before) {
                        last -= before - doc.ParCount();
                        changed = true;
                        // i stays where it is, because the joined paragraph may take in the next
                        // one too. If the count did not drop, the loop moves on instead and so
                        // cannot run forever.
                        continue;
                    }
                }
                ++i;
            }
            if (changed) PostSelection(doc, At(first, 0), At(last, PlainLength(doc, last)), At(last, PlainLength(doc, last)));
        }
    }
    // The message is for a single paragraph with nothing to change. A range of several that stays
    // unchanged returns false silently.
    if (!changed && !several) ShowOperationMessage(kNeedsSeveralParagraphs, "join paragraphs");
    return changed;
}

bool SplitParagraphs(TDoc& doc, int32_t first, int32_t last) {
    if (!ClampToStory(doc, first, last)) return false;
    if (first == last && doc.Par(first)->LineCount() == 0) return false;
    TCompoundFragment saved;
    // Kept so that the selection and caret can be put back when no break is inserted.
    saved.Assign(*doc.Selection);
    const TDocPos savedCaret = doc.Caret;
    CollapseSelection(doc);
    TDocPos end = At(last, PlainLength(doc, last));
    // Line starts come from the layout, so it must reach the end of the range before they are
    // read.
    EnsureLaidOut(doc, end, false);
    const uint16_t flags = Options.Edit.WiseCutPaste ? uint16_t(ifSmartSpaces) : uint16_t(0);
    TMemory cr;
    cr.Append("\r", 1);
    int32_t added = 0;
    // Going from the last paragraph up keeps the indexes of those still to be split valid.
    for (int32_t par = last; par >= first; --par) {
        const TPar* p = doc.Par(par);
        if (!p || p->LineCount() < 2) continue;
        std::vector<int32_t> starts;
        for (int32_t k = 1; k < p->LineCount(); ++k) starts.push_back((*p->Lines)[size_t(k)]->Start);
        // Later starts go first for the same reason. Lines starting at 0, 20 and 41 are split at
        // 41 and then at 20, which adds two paragraphs.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            if (*it <= 0 || *it >= PlainLength(doc, par) + 1) continue;
            const int32_t before = doc.ParCount();
            // The break takes the format of the text it splits.
            UpdateFormatState(doc, At(par, *it), true);
            InsertText(doc, cr, At(par, *it), flags);
            added += doc.ParCount() - before;
        }
    }
    if (added == 0) {
        doc.Selection->Assign(saved);
        doc.Caret = savedCaret;
        return false;
    }
    // The end moves down by all paragraphs added: 3..4 with two breaks becomes 3..6.
    const int32_t lastResult = last + added;
    const TDocPos endPos = At(lastResult, PlainLength(doc, lastResult));
    PostSelection(doc, At(first, 0), endPos, endPos);
    return true;
}

// --- Pictures --------------------------------------------------------------------------

bool FormatPictures(TDoc& doc, const std::vector<TObjectFormat>& formats, const std::vector<TSelectedObject>* objects) {
    // Backs the objects pointer when the caller passes none, so it has to live until the end of
    // the function.
    std::vector<TSelectedObject> selected;
    if (!objects) {
        SelectedObjects(doc, &selected);
        objects = &selected;
    }
    // Checked before the first step, so the refusal leaves the document untouched. Surplus formats
    // are ignored.
    if (formats.size() < objects->size()) {
        ShowError("The picture format could not be applied: there is no format for every picture.\r"
                  "The document has not been changed.");
        return false;
    }
    bool changed = false;
    for (size_t i = 0; i < objects->size(); ++i) {
        const TSelectedObject& o = (*objects)[i];
        // Skipped entries still use up their place: formats[i] belongs to objects[i], whatever
        // happened to the others.
        if (!o.Object || !doc.Par(o.Par) || o.Object->GetFormat() == formats[i]) continue;
        auto step = std::make_unique<TFormatObjOperation>(doc, o.Par, *o.Object, formats[i]);
        step->Redo();
        AddSubOperation(doc, std::move(step));
        changed = true;
    }
    if (changed) {
        doc.PostActions->Caret = doc.Caret;
        doc.PostActions->Selection->Assign(*doc.Selection);
        MergePostActions(doc);
    }
    return changed;
}

// The picture's pixels: a bitmap as it is, a metafile drawn at the object's
// size. False when there is nothing that can be drawn.
bool PicturePixels(TDocObject& object, platform::Bitmap& pixels) {
    TDocObjectImage& image = *object.Image;
    // The image is unpacked before its kind and data are read.
    image.SetPacked(false);
    if (image.Kind == TDocObjectImage::ikBitmap && image.Bitmap && !image.Bitmap->IsEmpty()) {
        pixels = *image.Bitmap;
        if (pixels.BitCount() != 24) pixels.SetBitCount(24);
        return true;
    }
    if (image.Kind != TDocObjectImage::ikMetafile || !image.Metafile) return false;
    platform::Size size;
    object.GetPixelSize(size);
    // Limits are checked before the bitmap is made, and the product is taken in 64 bits so that
    // two large sides cannot overflow.
    if (size.cx <= 0 || size.cy <= 0 || size.cx > platform::Bitmap::kMaxSide || size.cy > platform::Bitmap::kMaxSide ||
        int64_t(size.cx) * size.cy > platform::Bitmap::kMaxPixels)
        return false;
    pixels = platform::Bitmap(size.cx, size.cy, 24);
    platform::DeviceContext dc(pixels);
    const platform::Rect all{0, 0, size.cx, size.cy};
    // White shows wherever the metafile draws nothing.
    dc.FillRect(all, platform::SolidBrush(0xFFFFFF));
    image.Metafile->Play(dc, all);
    return true;
}

bool ProcessImages(TDoc& doc, int32_t depth) {
    // 2^(depth + 1) colours: two to 256.
    if (depth < 0 || depth > 7) return false;
    // Depth 0 gives 2 colours, 3 gives 16 and 7 gives 256.
    const int32_t limit = 1 << (depth + 1);
    std::vector<TSelectedObject> selected;
    SelectedObjects(doc, &selected);
    bool changed = false;
    for (const TSelectedObject& o : selected) {
        if (!o.Object || !o.Object->Image || !doc.Par(o.Par)) continue;
        // Pictures already within the limit are passed over, which spares them a needless step and
        // redrawing.
        if (o.Object->Image->ColorCount() <= limit) continue;
        platform::Bitmap pixels;
        if (!PicturePixels(*o.Object, pixels)) continue;
        platform::Bitmap reduced = ReduceColors(pixels, depth);
        if (reduced.IsEmpty()) continue;
        ReduceBitmapColors(reduced);
        // The reduced picture is built as a new image and reaches the object through the step, so
        // the change can be undone. A metafile comes out of this as a bitmap.
        auto image = std::make_unique<TDocObjectImage>(o.Object);
        image->SetBitmap(reduced);
        std::vector<TColorKey> colors;
        CountBitmapColors(reduced, colors);
        // Counted from the reduced pixels, which may use fewer colours than the limit, and never
        // set below 1.
        image->FColorCount = std::max(int32_t(colors.size()), 1);
        auto step = std::make_unique<TChangeObjImageOperation>(doc, o.Par, std::move(image), *o.Object);
        step->Redo();
        AddSubOperation(doc, std::move(step));
        changed = true;
    }
    if (changed) {
        doc.PostActions->Caret = doc.Caret;
        doc.PostActions->Selection->Assign(*doc.Selection);
        MergePostActions(doc);
    }
    return changed;
}

// --- Workers ---------------------------------------------------------------------------

void InstallParagraphToolWorkers() {
    // The cast picks the overload that takes paragraphs instead of a document and two indexes.
    SetParagraphCompare(static_cast<int (*)(const TPar&, const TPar&)>(CompareParagraphTexts));
    // Rejects short or null arguments, so the tools are not run without a range. The workers
    // capture it by value because they outlive this function.
    auto range = [](TOperationArgs a, int32_t& first, int32_t& last) {
        if (a.size() < 2 || !a[0] || !a[1]) return false;
        first = *static_cast<const int32_t*>(a[0]);
        last = *static_cast<const int32_t*>(a[1]);
        return true;
    };
    SetOperationWorker(okJoinParagraphs, {[range](TDoc& doc, TOperationArgs a) {
                                              int32_t f = 0, l = 0;
                                              return range(a, f, l) && JoinParagraphs(doc, f, l);
                                          },
                                          {},
                                          {}});
    SetOperationWorker(okSplitParagraphs, {[range](TDoc& doc, TOperationArgs a) {
                                               int32_t f = 0, l = 0;
                                               return range(a, f, l) && SplitParagraphs(doc, f, l);
                                           },
                                           {},
                                           {}});
    SetOperationWorker(
        okSortParagraphs,
        {[range](TDoc& doc, TOperationArgs a) {
             int32_t f = 0, l = 0;
             if (!range(a, f, l)) return false;
             // The order may be left out or null, and then counts as 0.
             const uint8_t order = a.size() > 2 && a[2] ? *static_cast<const uint8_t*>(a[2]) : 0;
             return SortParagraphs(doc, f, l, order);
         },
         {},
         // Neighbours with the same text after the sort: offer to select
         // them, so that the duplicates can be removed at once.
         [range](TDoc& doc, TOperationArgs a, bool sorted) {
             int32_t f = 0, l = 0;
             if (!sorted || !range(a, f, l)) return;
             // Uses the range as the caller gave it; RepeatedParagraphs puts the bounds in order
             // and limits them to the document itself.
             const std::vector<int32_t> repeated = RepeatedParagraphs(doc, f, l);
             if (repeated.empty()) return;
             if (ShowOptionalMessage("The current selection includes several paragraphs with identical text. Would "
                                     "you like Velmoria to select all the duplicate items?",
                                     mkConfirmation, 43) != mrYes)
                 return;
             GoTo(doc, repeated.front(), 0, scfCollapse, 0);
             // The count is set first, because the loop then fills the fragments by index. The
             // first paragraph of a run is not among them, so one copy stays unselected.
             doc.Selection->SetCount(int32_t(repeated.size()));
             for (size_t i = 0; i < repeated.size(); ++i)
                 doc.Selection->Items(int32_t(i)) = TFragment{At(repeated[i], 0), At(repeated[i], PlainLength(doc, repeated[i]))};
             doc.Selection->Normalize();
             UpdateSelectionFormat(doc);
             GetDocHost().RequestUpdateUI();
             doc.Repaint();
         }});
    SetOperationWorker(okFormatPictures, {[](TDoc& doc, TOperationArgs a) {
                                              if (a.empty() || !a[0]) return false;
                                              // A missing or null second argument makes
                                              // FormatPictures work on the selected objects.
                                              const auto* objects = a.size() > 1 ? static_cast<const std::vector<TSelectedObject>*>(a[1]) : nullptr;
                                              return FormatPictures(doc, *static_cast<const std::vector<TObjectFormat>*>(a[0]), objects);
                                          },
                                          {},
                                          {}});
    SetOperationWorker(okProcessImages, {[](TDoc& doc, TOperationArgs a) {
                                             if (a.empty() || !a[0]) return false;
                                             return ProcessImages(doc, *static_cast<const int32_t*>(a[0]));
                                         },
                                         {},
                                         {}});
}
