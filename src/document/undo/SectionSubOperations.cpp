// Section steps.
#include "document/undo/SectionSubOperations.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"

void GetSectionFormatting(const TSection& s, TSectionFormatting& f) {
    f.Format = s.Format;
    f.PageParams = s.PageParams;
    std::copy(std::begin(s.HeaderFooter), std::end(s.HeaderFooter), std::begin(f.HeaderFooter));
    f.PageNumberFormat = s.PageNumberFormat;
    f.PageNumberStart = s.PageNumberStart;
    f.FootnoteOptions = s.FootnoteOptions;
    f.EndnoteOptions = s.EndnoteOptions;
}

void SetSectionFormatting(TSection& s, const TSectionFormatting& f) {
    s.Format = f.Format;
    s.PageParams = f.PageParams;
    std::copy(std::begin(f.HeaderFooter), std::end(f.HeaderFooter), std::begin(s.HeaderFooter));
    s.PageNumberFormat = f.PageNumberFormat;
    s.PageNumberStart = f.PageNumberStart;
    s.FootnoteOptions = f.FootnoteOptions;
    s.EndnoteOptions = f.EndnoteOptions;
}

namespace {
bool SameNoteOptions(const TNoteOptions& a, const TNoteOptions& b) {
    return a.Position == b.Position && a.NumberFormat == b.NumberFormat && a.StartAt == b.StartAt &&
           a.Restart == b.Restart;
}

int32_t* PageParamWord(TPageParams& p, uint8_t mode) {
    switch (mode) {
    case ppLeftMargin: return &p.LeftMargin;
    case ppRightMargin: return &p.RightMargin;
    case ppTopMargin: return &p.TopMargin;
    case ppBottomMargin: return &p.BottomMargin;
    case ppHeaderDistance: return &p.HeaderDistance;
    case ppFooterDistance: return &p.FooterDistance;
    default: return nullptr;
    }
}

void SectionsChanged(TDoc& doc) {
    doc.SetFlag(dfSectionsDirty, true);
    doc.SetFlag(dfSectionColumnsDirty, true);
}
}  // namespace

// --- Page parameters -----------------------------------------------------------------

TChangePageParamsOperation::TChangePageParamsOperation(TDoc& doc, const TFragment& range, uint8_t mode,
                                                       std::vector<TPageParams> params)
    : TSubOperation(doc), Params(std::move(params)), Range(range), Mode(mode), Sections(doc.SectionsOfRange(range)) {
    Params.resize(Sections.size(), TPageParams{});
}

void TChangePageParamsOperation::Undo() {
    TDoc& doc = *Doc;
    doc.PushFlagOff(dfScreenUpdates);
    doc.PushFlag(dfNoRelayout);
    doc.PushFlag(dfNoViewLayout);
    for (size_t i = 0; i < Sections.size(); ++i) {
        TPageParams& mine = Params[i];
        TPageParams& theirs = Sections[i]->PageParams;
        if (int32_t* a = PageParamWord(mine, Mode)) {
            std::swap(*a, *PageParamWord(theirs, Mode));
        } else if (Mode == ppOrientation) {
            if (doc.Flag(dfUndoRunning)) {
                theirs = mine;
            } else {
                mine = theirs;
                theirs.Orientation = theirs.Orientation ? 0 : 1;
                bool landscape = theirs.Orientation == 1;
                if (landscape != (theirs.Width > theirs.Height)) std::swap(theirs.Width, theirs.Height);
                ValidatePageParams(theirs);
            }
        } else if (Mode == ppAll) {
            std::swap(mine, theirs);
        }
    }
    doc.UpdatePixelMetrics();
    doc.ComputePageExtents();
    ApplyZoomModeNow(doc);
    doc.PopFlags(3);
    SectionsChanged(doc);
    if (Mode == ppAll && !Sections.empty()) {
        // Mirrored margins and odd/even headers hold for the whole document.
        const TPageParams& applied = Sections.front()->PageParams;
        for (auto& s : doc.Sections) {
            s->PageParams.MirrorMargins = applied.MirrorMargins;
            s->PageParams.DifferentOddEven = applied.DifferentOddEven;
        }
    }
    doc.PostActions->Selection->Assign(*doc.Selection);
    doc.PostActions->Caret = doc.Caret;
    MarkRewrapFrom(doc, 0);
    RequestFullRefresh(doc);
}

// --- Section formats -------------------------------------------------------------------

TFormatSectOperation::TFormatSectOperation(TDoc& doc, const TFragment& range, std::vector<TSectFormat> formats)
    : TSubOperation(doc), Formats(std::move(formats)), Range(range), Sections(doc.SectionsOfRange(range)) {
    Formats.resize(Sections.size(), TSectFormat{});
}

void TFormatSectOperation::Undo() {
    for (size_t i = 0; i < Sections.size(); ++i) std::swap(Formats[i], Sections[i]->Format);
    SectionsChanged(*Doc);
    if (!Sections.empty()) MarkRewrapFrom(*Doc, Sections.front()->FirstPar);
    RequestSectionPageRefreshNow(*Doc);
    MergePostActions(*Doc);
}

void TExchangeSectFormattingOperation::Undo() {
    TSectionFormatting a, b;
    GetSectionFormatting(*A, a);
    GetSectionFormatting(*B, b);
    SetSectionFormatting(*A, b);
    SetSectionFormatting(*B, a);
    SectionsChanged(*Doc);
    MarkRewrapFrom(*Doc, 0);
    MergePostActions(*Doc);
}

// --- Notes -------------------------------------------------------------------------------

TFormatNotesOperation::TFormatNotesOperation(TDoc& doc, const TFragment& range, std::vector<TNoteOptions> footnotes,
                                             std::vector<TNoteOptions> endnotes, const TCharFormat& footnoteRef,
                                             const TCharFormat& endnoteRef)
    : TSubOperation(doc), FootnoteOptions(std::move(footnotes)), EndnoteOptions(std::move(endnotes)),
      FootnoteRefFormat(footnoteRef), EndnoteRefFormat(endnoteRef), Range(range),
      Sections(doc.SectionsOfRange(range)) {
    FootnoteOptions.resize(Sections.size(), TNoteOptions{});
    EndnoteOptions.resize(Sections.size(), TNoteOptions{});
}

void TFormatNotesOperation::Undo() {
    TDoc& doc = *Doc;
    bool changed = false;
    for (size_t i = 0; i < Sections.size(); ++i) {
        TSection& s = *Sections[i];
        if (SameNoteOptions(s.FootnoteOptions, FootnoteOptions[i]) && SameNoteOptions(s.EndnoteOptions, EndnoteOptions[i]))
            continue;
        std::swap(s.FootnoteOptions, FootnoteOptions[i]);
        std::swap(s.EndnoteOptions, EndnoteOptions[i]);
        changed = true;
    }
    if (changed) {
        MarkRewrapFrom(doc, 0);
        // Where endnotes go is one choice for the whole document.
        int32_t placement = Sections.front()->EndnoteOptions.Position;
        for (auto& s : doc.Sections) s->EndnoteOptions.Position = placement;
    }
    if (!(doc.FootnoteRefFormat == FootnoteRefFormat)) std::swap(doc.FootnoteRefFormat, FootnoteRefFormat);
    if (!(doc.EndnoteRefFormat == EndnoteRefFormat)) std::swap(doc.EndnoteRefFormat, EndnoteRefFormat);
    RequestSectionPageRefreshNow(doc);
    MergePostActions(doc);
}

// --- Whole section formatting ---------------------------------------------------------------

void TAssignSectOperation::Redo() {
    GetSectionFormatting(*Target, Saved);
    TSectionFormatting source;
    GetSectionFormatting(*Source, source);
    SetSectionFormatting(*Target, source);
    Mark();
}

void TAssignSectOperation::Undo() {
    SetSectionFormatting(*Target, Saved);
    Mark();
}

void TAssignSectOperation::Mark() {
    SectionsChanged(*Doc);
    MarkRewrapFrom(*Doc, std::min(Target->FirstPar, Source->FirstPar));
    MergePostActions(*Doc);
}

TChangeSectHeadersOperation::TChangeSectHeadersOperation(TDoc& doc, TSection& section, TField* const (&slots)[6])
    : TSubOperation(doc), Section(&section) {
    std::copy(std::begin(slots), std::end(slots), std::begin(Slots));
}

void TChangeSectHeadersOperation::Undo() {
    for (int i = 0; i < 6; ++i) std::swap(Section->HeaderFooter[i], Slots[i]);
    SectionsChanged(*Doc);
    MarkRewrapFrom(*Doc, Section->FirstPar);
    RequestSectionPageRefreshNow(*Doc);
    MergePostActions(*Doc);
}

TFormatPageNumberOperation::TFormatPageNumberOperation(TDoc& doc, const TFragment& range,
                                                       std::vector<TPageNumbering> numbering)
    : TSubOperation(doc), Numbering(std::move(numbering)), Range(range), Sections(doc.SectionsOfRange(range)) {
    Numbering.resize(Sections.size(), TPageNumbering{});
}

void TFormatPageNumberOperation::Undo() {
    for (size_t i = 0; i < Sections.size(); ++i) {
        std::swap(Sections[i]->PageNumberFormat, Numbering[i].Format);
        std::swap(Sections[i]->PageNumberStart, Numbering[i].Start);
    }
    if (!Sections.empty()) MarkRewrapFrom(*Doc, Sections.front()->FirstPar);
    RequestSectionPageRefreshNow(*Doc);
    MergePostActions(*Doc);
}

// --- Break kinds ---------------------------------------------------------------------------

void TChangeSectBreakOperation::Undo() {
    TDoc& doc = *Doc;
    TPar* p = doc.Par(Par);
    if (!p || p->Content.Size < ParTagSize) return;
    const uint8_t* tag = p->Content.Data + p->Content.Size - ParTagSize;
    if (tag[0] != 0 || TagKindAt(tag) != tkSectionBreak) return;
    TSection* section = doc.SectionByHandle(TagValueAt(tag));
    if (!section) return;
    uint8_t old = uint8_t(section->Format.BreakKind);
    section->Format.BreakKind = Kind;
    // Between two page-starting kinds only this paragraph moves; to or from
    // a continuous break the whole section lays out again.
    bool bothPaged = old != sbContinuous && Kind != sbContinuous;
    Kind = old;
    SectionsChanged(doc);
    MarkRewrapFrom(doc, bothPaged ? Par : section->FirstPar);
    RequestSectionPageRefreshNow(doc);
    MergePostActions(doc);
}
