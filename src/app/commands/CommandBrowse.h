#pragma once
// Browsing by object: the previous/next object buttons of the document
// window step through the document by the kind the chooser set (the
// setting NavObjType).
#include <cstdint>
#include <functional>

#include "platform/gdi/GdiTypes.h"

class TDoc;

// The kinds, as NavObjType stores them.
enum TBrowseKind : int32_t {
    bkFind = 0, bkGraphic, bkHeading, bkSection, bkPage, bkField, bkHyperlink, bkBookmark, bkFootnote,
    bkEndnote, bkRepetition, bkOverlongSentence,
};
inline constexpr int32_t BrowseKindCount = 12;
// Repetitions and overlong sentences are there once the Overused Words
// window installed its browse.
bool BrowseKindAvailable(int32_t kind);
// Steps to the previous or next repetition or overlong sentence (the kind)
// through the Overused Words window; empty until the window installs it.
// Returns the one it replaces.
using TOverusedWordsBrowse = std::function<void(int32_t kind, bool forward)>;
TOverusedWordsBrowse SetOverusedWordsBrowse(TOverusedWordsBrowse browse);

// Steps to the previous or next object of the current kind and selects it
// (a bookmark or heading only places the caret); false when there is none
// (the caret stays).
bool BrowseObject(TDoc& doc, bool forward);

// Select Current Page: from the first character of the page's first line
// to the end of its last; false without pages.
bool SelectCurrentPage(TDoc& doc);

// Where the chooser opens (screen pixels): the document window installs
// the place beside its button; unset, it opens at the main window's
// top-left corner.
void SetBrowseChooserAnchor(std::function<platform::Point()> anchor);

// Runs the command when it is one of these; false for any other id.
bool ExecuteBrowseCommand(TDoc* doc, int32_t id);
