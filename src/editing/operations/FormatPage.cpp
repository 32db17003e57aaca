// Page settings and tab settings workers.
#include "editing/operations/FormatPage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatTargets.h"
#include "foundation/ui/MessageBox.h"

// Mode 7 sets the whole record; modes 0-5 change one field (left, right,
// top, bottom margin, header, footer distance); 6 turns the pages to the
// record's orientation (0 portrait, 1 landscape; any other value changes
// nothing), width and height swapped where they no longer fit it.
uint8_t PageParamsMode(const TPageParams& p) {
    if (p.LeftMargin == NotSet) {
        if (p.RightMargin != NotSet) return 1;
        if (p.TopMargin != NotSet) return 2;
        if (p.BottomMargin != NotSet) return 3;
        if (p.HeaderDistance != NotSet) return 4;
        if (p.FooterDistance != NotSet) return 5;
        return 6;
    }
    if (p.RightMargin != NotSet && p.TopMargin != NotSet && p.BottomMargin != NotSet) return 7;
    return 0;
}

void ChangePageParams(TDoc& doc, const TPageParams& params, const TFragment& range) {
    uint8_t mode = PageParamsMode(params);
    std::vector<TSection*> sections = doc.SectionsOfRange(range);
    std::vector<TPageParams> records;
    records.reserve(sections.size());
    if (mode == 6) {
        // Each section's own record with only the orientation changed, set
        // whole, so that undo gives back exactly what was there.
        if (params.Orientation > 1) return;
        bool turns = false;
        for (TSection* section : sections) {
            TPageParams r = section->PageParams;
            if (r.Orientation != params.Orientation) turns = true;
            r.Orientation = params.Orientation;
            if ((r.Orientation == 1) != (r.Width > r.Height)) std::swap(r.Width, r.Height);
            ValidatePageParams(r);
            records.push_back(r);
        }
        if (!turns) return;
        mode = 7;
    } else {
        for (TSection* section : sections) {
            TPageParams r = params;
            if (mode != 7) {
                const TSection* ps = doc.PageSectionOf(section->FirstPar);
                const TPageParams& own = ps ? ps->PageParams : section->PageParams;
                // Values beyond the page are clamped, never refused.
                switch (mode) {
                case 0: r.LeftMargin = std::min(params.LeftMargin, own.Width - own.RightMargin - 180); break;
                case 1: r.RightMargin = std::min(params.RightMargin, own.Width - own.LeftMargin - 180); break;
                case 2: r.TopMargin = std::min(params.TopMargin, own.Height - own.BottomMargin - 180); break;
                case 3: r.BottomMargin = std::min(params.BottomMargin, own.Height - own.TopMargin - 180); break;
                case 4: r.HeaderDistance = std::min(params.HeaderDistance, own.Height * 40 / 100); break;
                case 5: r.FooterDistance = std::min(params.FooterDistance, own.Height * 40 / 100); break;
                default: break;
                }
            }
            records.push_back(r);
        }
    }
    if (sections.empty()) return;
    auto step = std::make_unique<TChangePageParamsOperation>(doc, range, mode, std::move(records));
    step->Redo();
    doc.PostActions->Caret = doc.Caret;
    RefreshMergePostActions(doc);
    AddSubOperation(doc, std::move(step));
}

void FormatTabs(TDoc& doc, int32_t defaultTabWidth, int32_t tabTable) {
    TFormatTabsRecord record;
    record.DefaultTabWidth = defaultTabWidth;
    record.TabTable = tabTable;
    if (doc.Selection->IsCaret())
        MakeFragment(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset, record.Fragment);
    else
        doc.Selection->Bounds(record.Fragment);
    auto step = std::make_unique<TFormatTabsOperation>(doc, record);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    FormatPostActions(doc, false);
}

void ShrinkPageCount(TDoc& doc) {
    Paginate(doc, 0, PaginateToEnd, 0);
    if (doc.Pages.size() == 1) {
        ShowInfo("Cannot shrink page count. Document has only one page.");
        return;
    }
    TCompoundFragment saved;
    saved.Assign(*doc.Selection);
    doc.PushFlag(dfNoSelectionRepaint);
    doc.PushFlag(dfNoFitZoom);
    doc.PushFlagOff(dfScreenUpdates);
    // Every pass lowers every size above the minimum, so the minimum is
    // reached after at most that many passes; the bound only guards
    // against text whose size cannot be read.
    for (int pass = 0; pass <= 2000; ++pass) {
        TFragment main;
        MainTextRange(doc, main);
        Select(doc, main.Start.Par, main.Start.Offset, 0, main.End.Offset, main.End.Par);
        if (SelectionStateOf(doc).SelCharFormat[caSize] == 2 || pass == 2000) {
            if (TOperation* op = CurrentOperation(doc)) op->Rollback();
            Paginate(doc, 0, PaginateToEnd, 0);
            ShowInfo("Cannot shrink page count.");
            break;
        }
        size_t count = doc.Pages.size();
        StepFontSize(doc, nullptr, nullptr, -1, caSize);
        Paginate(doc, 0, PaginateToEnd, 0);
        if (doc.Pages.size() != count) break;
    }
    doc.Selection->Assign(saved);
    UpdateSelectionFormat(doc);
    TPostActions& actions = *doc.PostActions;
    actions.Selection->Assign(saved);
    actions.Caret = doc.Caret;
    actions.FullRefresh = 1;
    RefreshMergePostActions(doc);
    doc.PopFlags(3);
}
