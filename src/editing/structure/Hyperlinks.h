#pragma once
// Hyperlinks: HYPERLINK fields whose instruction names a target (a web or
// mail address or a file), a location (a bookmark) and a tooltip. Making,
// removing and rewriting them are operations; following them and the
// link history are not.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Positions.h"
#include "foundation/text/ShellOpen.h"

class TDoc;
class TField;

// The innermost hyperlink whose range holds pos, or nullptr.
TField* HyperlinkAt(TDoc& doc, const TDocPos& pos);
// The hyperlinks overlapping the selection (the one at the caret without
// a selection): what the document window lists for its context menu.
std::vector<TField*> SelectedHyperlinks(TDoc& doc);

// Around the selected fragments, or around the display text typed at the
// caret (or over each fragment) when there is no selection or a display
// text is given; the hyperlink look is applied to the linked text.
void InsertHyperlink(TDoc& doc, const std::string& instruction, const std::string& displayText);
// The link goes, its text takes the underline and colour of its
// surroundings.
void RemoveHyperlink(TDoc& doc, TField& field);
void DeactivateHyperlinks(TDoc& doc, const std::vector<TField*>& links);
// Each link's text becomes its address (target, "#" and the location).
void HyperlinksToUrl(TDoc& doc, const std::vector<TField*>& links);
// Asks whether to select the links to bookmarks that no longer exist, and
// selects them on Yes; false when there are none or the answer was No.
bool SelectDeadHyperlinks(TDoc& doc);

// Follows the link. Targets come from documents: a relative file target
// is taken relative to the document's folder, a target that could pass as
// an option is refused, and files go through the checked opener (which
// asks before anything that may run). A location alone goes to that
// bookmark in this document.
TOpenTargetResult FollowHyperlink(TDoc& doc, TField& field);
// Follows a HYPERLINK field as above, or a PAGEREF or NOTEREF field with
// the \h switch: to its bookmark, or to the start of its note's text,
// scrolled into view by the mode of ScrollCaretIntoView. Other fields:
// nothing.
void FollowLinkField(TDoc& doc, TField& field, int32_t noteScrollMode);
void AddToLinkHistory(TDoc& doc, TField& field);
void LinkHistoryBack(TDoc& doc);
void LinkHistoryForward(TDoc& doc);
// Whether Back or Forward would reach a link: some entry at or before the
// history position (Back), or after it (Forward), is still in the document.
bool CanGoBackInLinkHistory(const TDoc& doc);
bool CanGoForwardInLinkHistory(const TDoc& doc);
// The link shows a text other than its address (the target, then "#" and
// the location when it has one): turning it into its address changes it.
bool HyperlinkShowsOtherText(TDoc& doc, const TField& field);

// What following needs of the document dispatcher: the open document of a
// file (activated), to reach a bookmark in it. Left empty: none is open.
struct THyperlinkServices {
    TDoc* (*ActivateOpenDocument)(const std::string& fileName) = nullptr;
};
void SetHyperlinkServices(const THyperlinkServices& services);

// Installs the workers of the hyperlink codes:
//   okMakeHyperlink         std::string* instruction, std::string* display text (or null)
//   okRemoveHyperlink       TField* (or null: the hyperlink at the caret)
//   okDeactivateHyperlinks, okHyperlinksToUrl
//                           std::vector<TField*>* (or null: the selected hyperlinks)
void InstallHyperlinkWorkers();
