#pragma once
// Sections and the document-wide structure settings: section formats and
// break kinds, merging two sections, note options, field properties, the
// document properties and outline levels through heading styles.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"
#include "document/model/Section.h"

class TDoc;
class TField;

// The section format for every section the range (else the fragments,
// else the selection) touches. A break kind outside 0-3, a column count or
// an equal-columns or line-between switch not set keep each section's own;
// nothing is recorded when no section changes.
void FormatSections(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TSectFormat& format);
// The break kind of the section break ending the paragraph; false when it
// has that kind already (nothing recorded) or ends no section.
bool ChangeSectionBreak(TDoc& doc, int32_t par, int32_t kind);
// The two neighbouring sections become one with the formatting of
// `section` (the Sections panel's merge with the previous or next one).
bool MergeSections(TDoc& doc, TSection& section, TSection& neighbour);
// Deletes the section's text with its break, inside the open operation
// (the Sections panel's Delete Section). The last section takes the
// formatting of the one before it, whose break goes instead of its own.
bool DeleteSection(TDoc& doc, TSection& section);
// Note options of the range's sections and the two reference formats;
// references and number marks of a kind whose format changed take it.
void FormatNotes(TDoc& doc, const TFragment& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteRef, const TCharFormat& endnoteRef);
// Each field gets the type and the instruction "NAME argument" and its
// result is computed again; last field first.
void ChangeFieldProperties(TDoc& doc, const std::vector<TField*>& fields, uint8_t type,
                           const std::vector<std::string>& arguments);

// The Document Properties dialog: the text properties in, changed ones
// out; true on OK. The dialogs install it.
struct TDocPropertyTexts {
    std::u16string Title, Subject, Author, Keywords, Comments;
};
using TDocPropertiesDialog = bool (*)(TDocPropertyTexts& texts);
void SetDocPropertiesDialog(TDocPropertiesDialog dialog);
// Runs the dialog; on OK the properties change (not undoably: the document
// counts as modified from then on, whatever undo does) and property fields
// are refreshed at the next update. True on OK.
bool EditDocumentProperties(TDoc& doc);

// Outline level 0..8 (9 body text) for paragraphs first..last, through
// the heading styles where the paragraphs have them.
void SetOutlineLevel(TDoc& doc, int32_t first, int32_t last, int32_t level);

// Installs the workers:
//   okFormatSections       TCompoundFragment* or null, TFragment* or null, TSectFormat*
//   okChangeSectionBreak   int32_t* paragraph, uint8_t* kind
//   okAssignSectionFormat  TSection* section, TSection* neighbour
//   okFieldProperties      std::vector<TField*>*, uint8_t* type, std::vector<std::string>* arguments
void InstallSectionWorkers();
