#pragma once
// Bookmarks: fields whose name is their instruction, around a stretch of
// text or at a point. Names compare without letter case.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Positions.h"

class TDoc;
class TField;

// Finding bookmarks by name and the name list are the field table's
// (editing/fields/FieldTable.h). The bookmarks in document order (by
// start, then end):
std::vector<TField*> BookmarksByLocation(TDoc& doc);

// One bookmark around each selected fragment (at the caret without a
// selection): the first takes the name, later ones name_2, name_3, ... as
// the first free one. `made` returns the last bookmark made.
void InsertBookmark(TDoc& doc, const std::string& name, TField*& made);
// Removes the bookmark of that name; false when there is none.
bool RemoveBookmark(TDoc& doc, const std::string& name);

// A name from the range's text (the sentence at the caret when it is
// empty): at most 40 characters, separators and quotes as "_", a leading
// digit behind "_", no trailing "_"; a taken name gets _1, _2, ...; no
// text gives the first free "Bookmark_%d".
std::string ProposeBookmarkName(TDoc& doc, const TFragment& range);

// Selection navigation (no operation). GoToBookmark does nothing when the
// name is unknown; a given hyperlink enters the link history.
bool GoToBookmark(TDoc& doc, const std::string& name, bool select, TField* hyperlink);
void GoToPreviousBookmark(TDoc& doc);
void GoToNextBookmark(TDoc& doc);

// Installs the workers of okInsertBookmark and okRemoveBookmark:
//   okInsertBookmark  std::string* name, TField** made (or null)
//   okRemoveBookmark  std::string* name
void InstallBookmarkWorkers();
