#pragma once
// Field update: the results of the fields the document fills in itself
// (page numbers, page and note references, style references, document
// properties, dates, statistics, file name and size) are computed and the
// changed ones written into the text as undoable steps. Results that cannot
// be computed are written as text ("?", "Note reference not found!",
// "(None)", ...), never reported in message boxes.
#include <cstdint>
#include <string>

#include "document/model/Positions.h"
#include "editing/fields/FieldTable.h"

class TDoc;
class TField;
class TSection;

// The field types updated by default, and the groups update treats apart.
TFieldTypeSet AutoUpdatedFieldTypes();
TFieldTypeSet PageDependentFieldTypes();  // STYLEREF, NUMPAGES, PAGEREF, SECTIONPAGES, NOTEREF

// Recomputes every field of kind 0 with a type in the set that overlaps
// the range (or a range of the fragment; both nullptr: the whole main
// text) and writes the changed results.
void UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TFragment* range, const TFieldTypeSet& types);
// Repaginates, updates the default set as a linked operation, repaginates.
void RefreshFields(TDoc& doc, const TCompoundFragment* fragment, const TFragment* range);
// Refreshes the stored counts that header/footer fields read.
void UpdateStatisticsFields(TDoc& doc);

// The result a field would get now, without writing it (the update's own
// rule; "(None)" for an empty result). For the field dialog and tests.
std::u16string ComputeFieldResult(TDoc& doc, TField& field);

// The page number shown on the page with that index (0-based), with the
// numbering restarts of the sections; `section` receives the section whose
// format numbers it.
int32_t PageNumberOfPage(TDoc& doc, int32_t pageIndex, const TSection** section = nullptr);
// The same for a page whose text starts in `pageSection` (a page being
// laid out has no lines to tell it yet).
int32_t PageNumberInSection(TDoc& doc, int32_t pageIndex, TSection* pageSection, const TSection** section = nullptr);

// During pagination: the page being laid out, for PAGE and STYLEREF in
// headers and footers (dfHeaderFooterFields set).
void SetPageBeingLaidOut(TDoc& doc, int32_t pageIndex);
