#pragma once
// The editing side of headers and footers: the header/footer slots of a
// section, making the missing ones when the header/footer mode starts,
// "Same as Previous", and filling the headers or footers of every section
// with page numbers.
#include <cstdint>

#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"

class TDoc;
class TField;
class TSection;

// The six slots of a section as one step of the open operation.
void SetSectionHeaders(TDoc& doc, TSection& section, TField* const (&slots)[6]);

// The first section's missing slots, each an empty paragraph in the
// header/footer story with the Header or Footer style, as one committed
// operation ("Header and Footer"); nothing is recorded when all exist.
void CreateMissingHeaderFooters(TDoc& doc);
// Inserts a new header/footer text at the start of its story, one paragraph
// holding only its mark (in `size` half-points when given), as steps of the
// open operation.
TField* InsertEmptyHeaderFooter(TDoc& doc, int32_t size = NotSet);

// "Insert Page Numbers" with the dialog's choices (position 0 headers,
// 1 footers; alignment 0 left, 1 centre, 2 right, 3 inside, 4 outside):
// refuses (with the message) when a header or footer of that kind holds
// anything but a page number; else two linked "Page Numbers" operations
// set up odd/even and first pages and put a PAGE field into every slot.
bool InsertAutoPageNumbers(TDoc& doc, const TPageNumOptions& options);

// "Same as Previous" on the header or footer being edited: a section
// that shows an earlier section's one gets its own copy; one that has its
// own gives it up (after the question) and shows the earlier one again.
bool SameAsPrevious(TDoc& doc);
// The command: asks before a section gives up its own header or footer,
// then runs the operation; true when something changed.
bool RunSameAsPrevious(TDoc& doc);
// Whether the command is available: a header or footer is edited and the
// caret's page lies in a section after the first.
bool CanSameAsPrevious(TDoc& doc);
// The slot the edited header/footer fills in the caret's page section (or
// the nearest earlier one); -1 when none.
int32_t EditedHeaderFooterSlot(TDoc& doc, TSection** owner);

// The Sections page's header/footer actions on one slot of a section, each
// one committed "format sections" step with the caret kept: a new empty
// header/footer, or (copyShown) a copy of the one the section shows from
// an earlier section, as the section's own; nullptr when the slot is taken
// or there is nothing to copy.
TField* CreateSectionHeaderFooter(TDoc& doc, TSection& section, int32_t slot, bool copyShown);
// The section's own header/footer in the slot goes, text and all.
bool DeleteSectionHeaderFooter(TDoc& doc, TSection& section, int32_t slot);

// Installs the mode's hooks (slot making, page fields) and the worker:
//   okSameAsPrevious   nothing
void InstallHeaderFooterEditing();
