// Paragraph formatting workers.
#include "editing/operations/FormatParagraph.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/FormatTargets.h"

namespace {

bool AnySet(const TParFormat& f) {
    for (int i = 0; i < ParAttributeCount; ++i)
        if (f[i] != NotSet) return true;
    return false;
}

int32_t OrZero(int32_t v) { return v == NotSet ? 0 : v; }

}  // namespace

void ResolveIndents(int32_t c0, int32_t c1, int32_t f0, int32_t f1, int32_t& first, int32_t& left) {
    c0 = OrZero(c0);
    c1 = OrZero(c1);
    first = c0;
    left = c1;
    if (f0 != NotSet && f1 != NotSet) {
        first = f0;
        left = f1;
    } else if (f1 != NotSet) {
        left = c0 < 0 ? f1 - c0 : f1;
    } else if (f0 != NotSet) {
        int32_t edge = c0 < 0 ? c1 + c0 : c1;
        first = f0;
        left = f0 < 0 ? edge - f0 : edge;
    }
}

void FormatParagraphs(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range,
                      const TParFormat& format) {
    if (!AnySet(format)) return;
    auto work = FormatWorkFragments(doc, fragments, range);
    for (int32_t i = 0; i < work->Count(); ++i) {
        const TFragment f = work->Items(i);
        if (!doc.Par(f.Start.Par)) continue;
        RefreshMarkRewrapFrom(doc, f.Start.Par);
        auto step = std::make_unique<TFormatParsOperation>(doc);
        int32_t last = std::min(f.End.Par, doc.ParCount() - 1);
        for (int32_t p = f.Start.Par; p <= last; ++p) {
            const TParFormat& cur = doc.Par(p)->Format;
            std::vector<std::pair<int32_t, int32_t>> words;
            if (format[paFirstIndent] != NotSet || format[paLeftIndent] != NotSet) {
                int32_t first = 0, left = 0;
                ResolveIndents(cur[paFirstIndent], cur[paLeftIndent], format[paFirstIndent], format[paLeftIndent],
                               first, left);
                if (first != cur[paFirstIndent]) words.emplace_back(paFirstIndent, first);
                if (left != cur[paLeftIndent]) words.emplace_back(paLeftIndent, left);
            }
            for (int a = paLineSpacing; a < ParAttributeCount; ++a)
                if (format[a] != NotSet && format[a] != cur[a]) words.emplace_back(a, format[a]);
            if (!words.empty()) step->AddGroup(p, words);
        }
        if (step->IsEmpty()) continue;
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
    FormatPostActions(doc, false);
}

void StepParagraphFormat(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, int32_t step,
                         uint8_t variant) {
    // List levels move with the list styles; that belongs to the list operations.
    if (variant > spSpaceAfterMore) return StepListLevel(doc, fragments, range, variant);
    auto work = FormatWorkFragments(doc, fragments, range);
    auto key = [variant](const TParFormat& f) -> std::pair<int32_t, int32_t> {
        if (variant <= spLeftIndentKeepFirst) return {f[paFirstIndent], f[paLeftIndent]};
        if (variant <= spSpaceBeforeMore) return {f[paSpaceBefore], 0};
        return {f[paSpaceAfter], 0};
    };
    for (int32_t i = work->Count(); i-- > 0;) {
        const TFragment frag = work->Items(i);
        int32_t last = std::min(frag.End.Par, doc.ParCount() - 1);
        // Groups of consecutive paragraphs sharing the stepped value; a
        // section's first paragraph starts a new one.
        std::vector<std::pair<int32_t, int32_t>> groups;
        for (int32_t p = frag.Start.Par; p <= last; ++p) {
            const TSection* section = doc.SectionOf(p);
            bool starts = groups.empty() || key(doc.Par(p)->Format) != key(doc.Par(p - 1)->Format) ||
                          (section && section->FirstPar == p);
            if (starts) groups.emplace_back(p, p);
            else groups.back().second = p;
        }
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            const TParFormat& cur = doc.Par(it->second)->Format;
            const TSection* pageSection = doc.PageSectionOf(it->second);
            int32_t textWidth = pageSection ? pageSection->PageParams.TextWidth : 0;
            int32_t pageHeight = pageSection ? pageSection->PageParams.Height : 0;
            TParFormat r;
            for (int a = 0; a < ParAttributeCount; ++a) r[a] = NotSet;
            int32_t first = OrZero(cur[paFirstIndent]), left = OrZero(cur[paLeftIndent]);
            switch (variant) {
            case spLeftIndent: {
                int32_t l = left + step;
                l = std::max(l, first < 0 ? -first : 0);
                l = std::min(l, textWidth);
                r[paFirstIndent] = first;
                r[paLeftIndent] = l;
                break;
            }
            case spLeftIndentKeepFirst: {
                int32_t l = std::clamp(left + step, 0, std::max(0, textWidth));
                r[paFirstIndent] = left + first - l;
                r[paLeftIndent] = l;
                break;
            }
            default: {
                int attr = variant <= spSpaceBeforeMore ? paSpaceBefore : paSpaceAfter;
                bool more = variant == spSpaceBeforeMore || variant == spSpaceAfterMore;
                int32_t v = OrZero(cur[attr]);
                if (more) r[attr] = v == -20 ? 340 : std::min(pageHeight * 4 / 10, v + 60);
                else r[attr] = v == -20 ? 0 : std::max(0, v - 60);
                break;
            }
            }
            TFragment g;
            MakeFragment(it->first, 0, it->second, 0, g);
            FormatParagraphs(doc, nullptr, &g, r);
        }
    }
}
