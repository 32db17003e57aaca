#pragma once
// Editing one header or footer of one page in Print Layout: the document
// remembers which one is edited and on which page, its page-dependent
// fields show that page's values, and the rest of the text is dimmed.
// Entering the mode makes the first section's missing header/footer slots
// (the editing layer installs how), leaving it puts the caret back.
#include <cstdint>

#include "document/model/Positions.h"

class TDoc;
class TField;
class TSection;

// Toggles the mode: leaves it when a header or footer is edited (the caret
// goes to `caret` when given, else where it was on entry); otherwise
// enters it for hf on `page` (nullptr: the header of the caret's page).
void EditHeaderFooter(TDoc& doc, TField* hf, int32_t page, const TDocPos* caret);
// Makes hf (nullptr: the header shown on the caret's page) the edited one
// on `page`, its fields brought up to date for that page, and lays it out
// there with the caret at its start.
void SelectHeaderFooter(TDoc& doc, TField* hf, int32_t page);
// After pagination: ends the mode quietly when the edited header/footer
// no longer shows on its page, else refreshes its fields and layout.
void RefreshEditedHeaderFooter(TDoc& doc);

// Brings hf's page-dependent fields (page number, page count, section and
// the like) to the values of the page with index `page`, whose text starts
// in `section` (nullptr: none known), as pagination and painting show each
// page: nothing is recorded, the caret and the post actions stay. The page
// need not be laid out yet.
void UpdateHeaderFooterFieldsForPage(TDoc& doc, TField& hf, int32_t page, TSection* section);

// The page that shows the paragraph's first line (or pos's line), -1 none.
int32_t PageOfPosition(const TDoc& doc, const TDocPos& pos);
// The first paragraph of a header/footer field; -1 when it has none.
int32_t FirstParOfHeaderFooter(const TDoc& doc, const TField& hf);

// What the mode needs of the editing layer: making the first section's
// missing slots as one committed operation, and updating a header's or
// footer's page-dependent fields (state flag 85 set, FieldPageNumber and
// FieldSection given) without recording anything.
struct THeaderFooterHooks {
    void (*CreateMissingSlots)(TDoc& doc) = nullptr;
    void (*UpdatePageFields)(TDoc& doc, TField& hf) = nullptr;
    // Tool windows that must close when the mode starts (Go To, Overused Words).
    void (*CloseToolWindows)() = nullptr;
};
void SetHeaderFooterHooks(const THeaderFooterHooks& hooks);
const THeaderFooterHooks& GetHeaderFooterHooks();
