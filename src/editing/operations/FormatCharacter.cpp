// Character formatting workers.
#include "editing/operations/FormatCharacter.h"

#include <algorithm>
#include <memory>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/model/Words.h"
#include "editing/operations/SpellWordRange.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "editing/operations/FormatTargets.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Units.h"

namespace {

std::vector<int32_t>& InstalledSizes() {
    static std::vector<int32_t> sizes;
    return sizes;
}

bool AnySet(const TCharFormat& f) {
    for (int i = 0; i < CharAttributeCount; ++i)
        if (f[i] != NotSet) return true;
    return false;
}

void ApplyToFragment(TDoc& doc, const TFragment& f, const TCharFormat& format) {
    if (FragmentIsEmpty(f)) return;
    // The page of the first paragraph is known only while it still has its
    // lines, so the mark is left before the step drops them.
    RefreshMarkRewrapFrom(doc, f.Start.Par);
    // Every paragraph starts from its own format, so each paragraph piece
    // gets a step of its own that sets the format at the piece's start.
    for (int32_t p = f.Start.Par; p <= f.End.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) break;
        int32_t from = p == f.Start.Par ? f.Start.Offset : 0;
        int32_t to = p == f.End.Par ? f.End.Offset : par->Text.Size;
        if (to <= from) continue;
        auto step = std::make_unique<TFormatFontOperation>(doc, p, from, p, to, format);
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
}

struct TRun {
    int32_t Par, Start, End, Value;
};

// The runs of one paragraph piece [from, to) that share a value of the attribute.
void CollectRuns(TPar& par, int32_t from, int32_t to, int32_t attribute, std::vector<TRun>& runs) {
    par.NormalizeTags();
    TCharFormat start;
    par.StartCharFormat(start);
    int32_t value = start[attribute];
    int32_t ch = 0, runStart = from;
    const uint8_t* d = par.Content.Data;
    int32_t size = par.Content.Size;
    auto close = [&](int32_t at) {
        int32_t s = std::max(runStart, from), e = std::min(at, to);
        if (e > s) runs.push_back({par.Index, s, e, value});
    };
    for (int32_t i = 0; i < size && ch < to;) {
        if (d[i] == 0 && IsTagAt(par.Content, i)) {
            int kind = TagKindAt(d + i);
            if (kind == attribute) {
                int32_t v = TagValueAt(d + i);
                if (v != value) {
                    close(ch);
                    runStart = ch;
                    value = v;
                }
            } else if (IsCharacterKind(kind)) {
                ++ch;
            }
            i += ParTagSize;
        } else {
            ++ch;
            ++i;
        }
    }
    close(to);
}

}  // namespace

std::span<const int32_t> PredefinedFontSizes() {
    if (!InstalledSizes().empty()) return InstalledSizes();
    return DefaultFontSizes();
}

void SetPredefinedFontSizes(std::vector<int32_t> sizes) {
    std::erase_if(sizes, [](int32_t v) { return v < 2 || v > 2000; });
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    InstalledSizes() = std::move(sizes);
}

void ClampCharAttribute(TCharFormat& format, int32_t attribute) {
    int32_t& v = format[attribute];
    if (v == NotSet) return;
    if (attribute == caSize) v = std::clamp(v, 2, 2000);
    else if (attribute == caSpacing) v = std::clamp(v, -20000, 20000);
    else if (attribute == caPosition) v = std::clamp(v, -1000, 1000);
}

int32_t StepAttributeValue(int32_t v, int32_t s, int32_t attribute) {
    if (attribute < 0 || attribute >= CharAttributeCount) return v;
    int32_t result;
    if (attribute == caSize) {
        auto sizes = PredefinedFontSizes();
        if (s == -2000) {
            auto it = std::lower_bound(sizes.begin(), sizes.end(), v);
            result = it == sizes.begin() ? v : *(it - 1);
        } else if (s == 2000) {
            auto it = std::upper_bound(sizes.begin(), sizes.end(), v);
            result = it == sizes.end() ? v : *it;
        } else if (s >= -1999 && s <= 1999) {
            result = int32_t(std::clamp<int64_t>(int64_t(v) + s, INT32_MIN + 1, INT32_MAX));
        } else {
            result = MulDiv32(v, s - 2000, 100);
        }
    } else {
        int32_t divisor = attribute == caSpacing ? 2 : 1;
        result = int32_t(std::clamp<int64_t>(int64_t(MulDiv32(v, 1, divisor)) * divisor + s, INT32_MIN + 1,
                                             INT32_MAX));
    }
    TCharFormat f;
    f[attribute] = result;
    ClampCharAttribute(f, attribute);
    return f[attribute];
}

void ResolveExclusiveEffects(TCharFormat& f) {
    auto clear = [&f](std::initializer_list<int> rivals) {
        for (int r : rivals) f[r] = 0;
    };
    for (int a = CharAttributeCount - 1; a >= 0; --a) {
        if (f[a] == NotSet || f[a] < 1) continue;
        switch (a) {
        case caStrike: clear({caDoubleStrike}); break;
        case caDoubleStrike: clear({caStrike}); break;
        case caSmallCaps: clear({caAllCaps}); break;
        case caAllCaps: clear({caSmallCaps}); break;
        case caShadow:
        case caOutline: clear({caEmboss, caEngrave}); break;
        case caEmboss: clear({caShadow, caOutline, caEngrave}); break;
        case caEngrave: clear({caShadow, caOutline, caEmboss}); break;
        default: break;
        }
    }
}

void FormatFont(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TCharFormat& given,
                uint8_t flags) {
    TCharFormat format = given;
    if (format[caHighlight] == HighlightNotGiven) format[caHighlight] = NotSet;
    if (!AnySet(format)) return;
    ResolveExclusiveEffects(format);

    auto work = FormatWorkFragments(doc, fragments, range);
    if (work->IsCaret() && (Options.Edit.FmtWithoutSel || doc.Flag(dfFormatWordAlways))) {
        TDocPos caret = work->Items(0).Start;
        // The word as spelling sees it, so that a format and a correction
        // cover the same text.
        TDocSpan word = WordRangeAt(doc, caret).Span;
        if (word.Length > 0 && word.Pos.Par == caret.Par && word.Pos.Offset < caret.Offset &&
            caret.Offset < word.Pos.Offset + word.Length) {
            work->SetSingle(caret.Par, word.Pos.Offset, caret.Par, word.Pos.Offset + word.Length);
        } else if (const TPar* par = doc.Par(caret.Par); par && par->Text.Size <= 1) {
            work->SetSingle(caret.Par, 0, caret.Par, 1);
        }
    }
    TSelectionState& sel = SelectionStateOf(doc);
    if (work->IsCaret()) {
        // The pending format for the next typed text.
        for (int i = 0; i < CharAttributeCount; ++i)
            if (format[i] != NotSet) sel.SelCharFormat[i] = format[i];
        if (doc.Flag(dfScreenUpdates)) doc.SetFlag(dfPendingCaretFormat, true);
        return;
    }
    if (doc.Flag(dfPendingCaretFormat))
        for (int i = 0; i < CharAttributeCount; ++i)
            if (format[i] == NotSet) format[i] = sel.SelCharFormat[i];
    for (int32_t i = 0; i < work->Count(); ++i) ApplyToFragment(doc, work->Items(i), format);
    FormatPostActions(doc, flags & ffClearSelection);
}

void StepFontSize(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, int32_t step,
                  int32_t attribute) {
    if (attribute < 0 || attribute >= CharAttributeCount) return;
    auto work = FormatWorkFragments(doc, fragments, range);
    TSelectionState& sel = SelectionStateOf(doc);
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    if (work->IsCaret()) {
        int32_t v = sel.SelCharFormat[attribute];
        if (v == NotSet) {
            TCharFormat at;
            CharFormatAt(doc, work->Items(0).Start, at);
            v = at[attribute];
        }
        if (v == NotSet) return;
        f[attribute] = StepAttributeValue(v, step, attribute);
        FormatFont(doc, work.get(), nullptr, f, 0);
        return;
    }
    TCharFormat common = sel.SelCharFormat;
    for (int32_t i = work->Count(); i-- > 0;) {
        const TFragment frag = work->Items(i);
        if (FragmentIsEmpty(frag)) continue;
        if (common[attribute] != NotSet) {
            f[attribute] = StepAttributeValue(common[attribute], step, attribute);
            TCharFormat g = f;
            StripCharFormat(g, common);
            FormatFont(doc, nullptr, &frag, g, 0);
            continue;
        }
        // Mixed: each run steps from its own value. Runs are found first;
        // formatting changes tags only, so character offsets stay valid.
        std::vector<TRun> runs;
        for (int32_t p = frag.Start.Par; p <= frag.End.Par; ++p) {
            TPar* par = doc.Par(p);
            if (!par) continue;
            int32_t from = p == frag.Start.Par ? frag.Start.Offset : 0;
            int32_t to = p == frag.End.Par ? frag.End.Offset : par->Text.Size;
            CollectRuns(*par, from, to, attribute, runs);
        }
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            if (it->Value == NotSet) continue;
            TCharFormat g = f;
            g[attribute] = StepAttributeValue(it->Value, step, attribute);
            TFragment r;
            MakeFragment(it->Par, it->Start, it->Par, it->End, r);
            FormatFont(doc, nullptr, &r, g, 0);
        }
    }
}
