#pragma once
// Pagination: places the laid-out lines of the main text onto the
// document's pages - the columns of each page with the keep and widow
// rules, the footnotes on the page of their reference, the endnotes at the
// end of the text, and the header and footer of every page.
//
// Pages before the first one rebuilt stay as they are, so the view and the
// background timer can paginate a few pages at a time: Paginate(n, n + 5, n)
// with n the page count continues exactly where the last call stopped.
#include <cstdint>
#include <string>

class TDoc;

inline constexpr int32_t PaginateToEnd = 0x7FFFFFFF;

// Rebuilds the page list from page `fromPage` until a page with index
// `untilPage` exists (PaginateToEnd: to the end of the text). Pages that
// hold note text flowing in from the page before are rebuilt as well.
// basePageCount is the page count the caller measures progress against.
// Sets dfPaginated once the last page is final.
void Paginate(TDoc& doc, int32_t fromPage, int32_t untilPage, int32_t basePageCount);

// One background step: five more pages after the existing ones. Returns
// whether the layout is complete.
bool ContinuePagination(TDoc& doc);

// Background steps until the layout is complete or `budgetMs` milliseconds
// have passed; returns whether it is complete. Nothing is done while the
// document's line painting is spell-checking (dfSpellPainting).
bool ContinuePaginationFor(TDoc& doc, int32_t budgetMs);

// The whole layout is final: no note text is pending on the last page and
// some page holds the last line of the main text.
bool LayoutComplete(const TDoc& doc);

// Where the progress text ("Creating pages: %d") goes; the main window
// installs its status bar here. Without one nothing is shown.
using TPaginationProgress = void (*)(TDoc& doc, const std::string& text);
TPaginationProgress SetPaginationProgress(TPaginationProgress progress);

// Runs after every pagination (the header/footer mode checks that the
// edited header or footer still shows on its page); returns the previous one.
using TAfterPagination = void (*)(TDoc& doc);
TAfterPagination SetAfterPagination(TAfterPagination hook);
