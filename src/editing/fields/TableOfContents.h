#pragma once
// Tables of contents: ordinary text, one paragraph per heading in the
// styles "TOC 1" .. "TOC 9" (and a "TOC Title" paragraph), each a hyperlink
// to a bookmark on its heading ending in a PAGEREF field; the whole table is
// a TOC field wrapped in a bookmark.
#include <cstdint>

#include <string>

#include "document/model/Positions.h"
#include "foundation/storage/Options.h"

class TDoc;
class TField;

struct TTocRequest {
    TGenerateTOC_Options Options;
    TDoc* StyleSource = nullptr;  // a document whose whole style list is applied first (the dialog's preview)
    bool Update = false;          // options, instruction and styles come from the table at the caret
};

// Builds the table at the start of the selection (or the caret), replacing
// a table standing there; returns the number of entries (with the title).
int32_t InsertTableOfContents(TDoc& doc, TTocRequest& request);
// Imports the TOC styles the table needs and makes the missing ones.
void ApplyDocumentTemplate(TDoc& doc, TDoc* styleSource, TDoc* tocTemplate, const TTocRequest& request,
                           TDoc* defaultTemplate);
// Removes the TOC field and every PAGEREF and HYPERLINK field starting in
// it, keeping all text.
void RemoveTableOfContents(TDoc& doc, TField& toc);
// The TOC field holding the position one character before pos, or nullptr.
TField* TableOfContentsAt(TDoc& doc, const TDocPos& pos);

// What the table needs of the main window's neighbours: a template
// document by name and the default template of the document's format (both
// may be absent: the built-in TOC styles are used).
struct TTocHooks {
    TDoc* (*TemplateDoc)(const std::string& name) = nullptr;
    TDoc* (*DefaultTemplateDoc)(TDoc& doc) = nullptr;
};
void SetTocHooks(const TTocHooks& hooks);
