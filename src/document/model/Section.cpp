#include "document/model/Section.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "document/model/Doc.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemUtils.h"

const char* const ApplyToScopes[5] = {
    "Whole document", "This point forward", "Selected text", "This section", "Selected sections",
};

TWordDefaultSection WordDefaultSection;

// --- Page parameters ---------------------------------------------------------------

void SetDefaultPageParams(TPageParams& p) {
    p = TPageParams{};
    p.Width = 12240;
    p.Height = 15840;
    p.Orientation = 0;
    p.LeftMargin = 1800;
    p.RightMargin = 1800;
    p.TopMargin = 1440;
    p.BottomMargin = 1440;
    p.HeaderDistance = 720;
    p.FooterDistance = 720;
    p.TextWidth = 8640;
}

void ValidatePageParams(TPageParams& p) {
    // Each lower bound first, then the upper: a page too small for its
    // margins ends with the margins at 0 rather than negative.
    auto clamp = [](int32_t& v, int32_t lo, int32_t hi) {
        if (v < lo) v = lo;
        if (v > hi) v = hi;
    };
    clamp(p.Width, 1440, 31680);
    clamp(p.Height, 1440, 31680);
    clamp(p.LeftMargin, 0, p.Width - 180);
    clamp(p.RightMargin, 0, p.Width - p.LeftMargin - 180);
    clamp(p.TopMargin, 0, p.Height - 180);
    clamp(p.BottomMargin, 0, p.Height - p.TopMargin - 180);
    int32_t maxDistance = MulDiv(p.Height, 40, 100);
    clamp(p.HeaderDistance, 0, maxDistance);
    clamp(p.FooterDistance, 0, maxDistance);
    // The derived width must follow the margins it was computed from.
    p.TextWidth = p.Width - p.LeftMargin - p.RightMargin;
}

void SetDefaultSectFormat(TSectFormat& f) {
    f = TSectFormat{};
    f.BreakKind = sbNextPage;
    f.ColumnCount = 1;
    f.EqualColumns = 1;
    f.ColumnSpacing = 720;
    f.LineBetween = 0;
}

// --- Columns --------------------------------------------------------------------------

namespace {
int32_t ClampedColumnCount(const TSectFormat& f) { return std::clamp(f.ColumnCount, 1, MaxSectionColumns); }
int32_t Half(int32_t spacing) { return spacing > 0 ? spacing / 2 : 0; }
}  // namespace

void ColumnGeometry(const TSectFormat& format, const TPageParams& params, int32_t n, TColumnRect& r) {
    // Counts and indexes come from files: keep them inside the column table.
    int32_t t = params.TextWidth;
    int32_t c = ClampedColumnCount(format);
    n = std::clamp(n, 0, c - 1);
    int32_t prevSpacing = 0;
    if (format.EqualColumns) {
        if (c >= 2) {
            int32_t d = std::min(format.ColumnSpacing, t * 7 / 10 / (c - 1));
            int32_t w = std::max(0, (t - d * (c - 1)) / c);
            r = TColumnRect{n * (d + w), w, d, 0, 0};
            prevSpacing = d;
        } else {
            r = TColumnRect{0, t, 0, 0, 0};
        }
    } else {
        r = format.Columns[n];
        int32_t x = 0;
        for (int32_t i = 0; i < n; ++i) x += format.Columns[i].Width + format.Columns[i].Spacing;
        r.X = x;
        if (n > 0) prevSpacing = format.Columns[n - 1].Spacing;
    }
    r.Left = r.X;
    r.Right = r.X + r.Width;
    if (n > 0) r.Left -= Half(prevSpacing);
    if (n < c - 1) r.Right += Half(r.Spacing);
}

void FitColumnWidths(TSectFormat& format, const TPageParams& params) {
    if (format.EqualColumns || format.ColumnCount < 2) return;
    int32_t c = ClampedColumnCount(format);
    int32_t w = 0, s = 0;
    for (int32_t i = 0; i < c; ++i) {
        w += format.Columns[i].Width;
        if (i < c - 1) s += format.Columns[i].Spacing;
    }
    if (w + s == params.TextWidth) return;
    // Columns without width give nothing to scale by; leave them for the
    // user to set rather than divide by zero.
    if (w <= 0) return;
    for (int32_t i = 0; i < c; ++i) format.Columns[i].Width = MulDiv(format.Columns[i].Width, params.TextWidth - s, w);
}

bool SameColumnLayout(const TSectFormat& a, const TSectFormat& b) {
    if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns) return false;
    if (a.EqualColumns) return a.ColumnCount < 2 || a.ColumnSpacing == b.ColumnSpacing;
    int32_t c = ClampedColumnCount(a);
    for (int32_t i = 0; i < c; ++i)
        if (a.Columns[i].Width != b.Columns[i].Width || a.Columns[i].Spacing != b.Columns[i].Spacing) return false;
    return true;
}

// --- TSection -------------------------------------------------------------------------

TSection::TSection(TDoc* doc) : Doc(doc) {}

void TSection::Assign(const TSection& source) {
    Format = source.Format;
    PageParams = source.PageParams;
    PageNumberFormat = source.PageNumberFormat;
    PageNumberStart = source.PageNumberStart;
    FootnoteOptions = source.FootnoteOptions;
    EndnoteOptions = source.EndnoteOptions;
}

void TSection::SetDefaults() {
    SetDefaultSectFormat(Format);
    SetDefaultPageParams(PageParams);
    PageNumberFormat = 0;
    PageNumberStart = -1;
    FootnoteOptions = TNoteOptions{1, 0, 1, 0};
    EndnoteOptions = TNoteOptions{3, 2, 1, 0};
}

void TSection::ColumnGeometry(int32_t n, TColumnRect& r) const {
    const TSection* page = Doc ? Doc->PageSectionOfSection(this) : this;
    ::ColumnGeometry(Format, page->PageParams, n, r);
}

bool TSection::RangeReachesEnd(const TFragment& range) const {
    if (range.End.Par > LastPar) return true;
    const TPar* last = Doc ? Doc->Par(LastPar) : nullptr;
    return range.End.Par == LastPar && last && range.End.Offset == last->Text.Size;
}

// --- "Apply to" scopes ----------------------------------------------------------------

void FillApplyToList(TDoc& doc, int32_t what, std::vector<int32_t>& items, int32_t& choice) {
    auto add = [&](int32_t scope) {
        if (std::find(items.begin(), items.end(), scope) == items.end()) items.push_back(scope);
    };
    const TCompoundFragment& sel = *doc.Selection;
    bool hasSelection = !sel.IsCaret();
    bool severalSections = doc.Sections.size() > 1;
    int32_t mainEnd = doc.StoryEnd(stMain);
    if (hasSelection) {
        int32_t story = doc.StoryOf(sel.First->Start.Par);
        bool inNote = story == stFootnotes || story == stEndnotes;
        auto wholeMainText = [&](const TFragment& f) {
            const TPar* last = doc.Par(mainEnd);
            bool fromStart = f.Start.Par == 0 && f.Start.Offset == 0;
            bool toEnd = f.End.Par > mainEnd || (f.End.Par == mainEnd && last && f.End.Offset >= last->Text.Size - 1);
            return fromStart && toEnd;
        };
        auto selectedTextUnderRule = [&](const TFragment& f) {
            if (!wholeMainText(f) && !inNote) add(atSelectedText);
        };
        if (doc.EditedHeaderFooter) {
            add(atThisSection);
        } else if (sel.Count() == 1 || what == awColumns || what == awNoteOptions) {
            const TFragment& f = *sel.First;
            bool oneSection = !severalSections;
            bool insideOne = doc.SectionOf(f.Start.Par) == doc.SectionOf(f.End.Par);
            if (sel.Count() > 1) {
                if (severalSections && !inNote) add(atSelectedSections);
                if (!inNote) add(atSelectedText);
            } else if (oneSection) {
                selectedTextUnderRule(f);
            } else if (insideOne) {
                if (what == awPageSettings)
                    selectedTextUnderRule(f);
                else if (!inNote)
                    add(atSelectedText);
                add(atThisSection);
            } else {
                if (!inNote) add(atSelectedSections);
                selectedTextUnderRule(f);
            }
        }
        add(atWholeDocument);
    } else {
        if (severalSections) add(atThisSection);
        add(atWholeDocument);
        const TPar* last = doc.Par(mainEnd);
        bool atStart = doc.Caret.Par == 0 && doc.Caret.Offset == 0;
        bool atLastChar = last && doc.Caret.Par == mainEnd && doc.Caret.Offset >= last->Text.Size - 1;
        if (!doc.EditedHeaderFooter && !atStart && !atLastChar) add(atThisPointForward);
    }
    if (!items.empty() && (choice == 255 || (choice == 0 && (hasSelection || severalSections)))) choice = items[0];
}

void ExtendToPageSections(TDoc& doc, const TFragment& range, TFragment& out) {
    out = range;
    if (TSection* page = doc.PageSectionOf(range.Start.Par)) {
        out.Start = TDocPos{page->FirstPar, 0, 0, 0};
    }
    TSection* s = doc.SectionOf(range.End.Par);
    if (!s) return;
    // Follow the continuous breaks to the end of the page run.
    auto it = std::find(doc.SortedSections.begin(), doc.SortedSections.end(), s);
    while (it != doc.SortedSections.end() && (*it)->Format.BreakKind == sbContinuous &&
           (*it)->LastPar < doc.StoryEnd(stMain) && it + 1 != doc.SortedSections.end())
        ++it;
    if (it != doc.SortedSections.end()) s = *it;
    const TPar* last = doc.Par(s->LastPar);
    out.End = TDocPos{s->LastPar, last ? last->Text.Size : 0, 0, 0};
}

std::unique_ptr<TSection> TakeSectionOut(TDoc& doc, const TSection* section) {
    auto it = std::find_if(doc.Sections.begin(), doc.Sections.end(),
                           [&](const std::unique_ptr<TSection>& s) { return s.get() == section; });
    if (it == doc.Sections.end()) return nullptr;
    std::unique_ptr<TSection> out = std::move(*it);
    doc.Sections.erase(it);
    doc.SortedSections.erase(std::remove(doc.SortedSections.begin(), doc.SortedSections.end(), section),
                             doc.SortedSections.end());
    doc.SetFlag(dfSectionsDirty, true);
    return out;
}

// --- Word helpers ---------------------------------------------------------------------

namespace {
using namespace std::chrono;
constexpr sys_days kDateZero = sys_days(year(1899) / December / 30);
}  // namespace

uint32_t PackDateTime(double dateTime) {
    if (dateTime == 0) return 0;
    double dayPart = std::floor(dateTime);
    int64_t seconds = std::llround((dateTime - dayPart) * 86400.0);
    int64_t dayCount = int64_t(dayPart);
    if (seconds >= 86400) {
        ++dayCount;
        seconds -= 86400;
    }
    year_month_day ymd{kDateZero + days(dayCount)};
    uint32_t y = uint32_t(int(ymd.year()) - 1900) & 0x1FF;
    uint32_t hour = uint32_t(seconds / 3600);
    uint32_t minute = uint32_t(seconds / 60 % 60);
    return y << 20 | unsigned(ymd.month()) << 16 | unsigned(ymd.day()) << 11 | hour << 6 | minute;
}

double UnpackDateTime(uint32_t value) {
    if (value == 0) return 0;
    int y = int((value >> 20) & 0x1FF) + 1900;
    unsigned m = (value >> 16) & 0xF;
    unsigned d = (value >> 11) & 0x1F;
    int hour = int((value >> 6) & 0x1F);
    int minute = int(value & 0x3F);
    year_month_day ymd{year(y), month(m), day(d)};
    if (!ymd.ok() || hour > 23 || minute > 59) return NowDateTimeValue();
    return EncodeDateTimeValue(y, int(m), int(d), hour, minute, 0);
}

int32_t PageNumberStyleToWord(int32_t style) {
    switch (style) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 0;
    }
}

int32_t WordToPageNumberStyle(int32_t code) { return PageNumberStyleToWord(code); }
