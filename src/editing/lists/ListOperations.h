#pragma once
// List operations: putting paragraphs into a list, taking them out,
// continuing a neighbouring list, changing list definitions and level
// formats, and turning list numbers into plain text. They change only
// paragraph formats (indents, list and level), character formats, style
// lists and list definitions, through the formatting workers and the list
// steps; numbers and labels follow from RenumberLists, which those steps run.
//
// Workers in ExecuteOperation's table (all under the caption "Lists"),
// arguments by code:
//   okApplyList            TAutoList*
//   okRemoveListFormatting (the selection)
//   okDeleteListFormat     TAutoList*
//   okNewListFromTemplate  TAutoList* (a template; it may belong to another document)
//   okConvertToManualList  TAutoList*
//   okListLevelsFormat     uint8_t* direction (0 smaller, 1 larger), uint8_t* changed (out) or null
//   okListFormat           TAutoList*, TAutoList* new definition (copied; the caller keeps it)
// okStepParagraphFormat's list-level variants (promote, demote) land in
// StepListLevel. Missing arguments make a worker do nothing; a list that is
// not one of the document's (doc.Lists) is left alone, except the template
// of okNewListFromTemplate, which is copied in.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

class TAutoList;
class TDoc;

// Story modes of ListRanges.
enum TListStoryMode : int32_t {
    lsBeforeHeadersFooters = 0,  // main text and notes
    lsHeadersFooters = 3,        // the header/footer story only
    lsAllStories = 1,
};

// One fragment per paragraph of the list (offset 0 to the paragraph's
// length) in the stories the mode names; nullptr when there is none.
std::unique_ptr<TCompoundFragment> ListRanges(const TDoc& doc, const TAutoList& list, int32_t storyMode);
// Per level, the formats common to the list's paragraphs at that level.
void GetListLevelFormats(TDoc& doc, const TAutoList& list, TParFormat (&pars)[9], TCharFormat (&chars)[9]);
// Every paragraph of the list (at `level`, unless the list is single-level
// or level is NotSet) lies within the selection or is the caret paragraph.
bool IsListFullySelected(const TDoc& doc, const TAutoList& list, int32_t level);
// The indents the text shows go into the list's levels, so that the list
// dialog starts from them: per level, when the inspected paragraphs at
// that level agree. Inspected are the selected paragraphs of the list, or
// all of them with `wholeList` or without a selection.
void TakeListIndentsFromText(const TDoc& doc, TAutoList& list, bool wholeList);
// A style of the document names the list.
bool IsStyleList(const TDoc& doc, const TAutoList& list);
// Both indices are valid and both paragraphs name the same list.
bool SameList(const TDoc& doc, int32_t a, int32_t b);
// True when the selection's paragraph style names no list; otherwise asks
// whether to edit the style's list format (and does so on Yes) and is false.
bool CheckListNotStyleControlled(TDoc& doc);
// Runs the list format dialog on a style's list and commits the change.
void EditStyleListFormat(TDoc& doc, int32_t styleIndex);

// The list format dialog (the formatting dialogs install it): edits list
// and level in place; true on OK. A level of NotSet on OK means "no list".
// The dialog edits the list of style `styleIndex`: the lists its fellow
// styles use are offered as style-controlled list formats. When the style
// is to use another list of the document than `list` (one it was
// associated with, whose levels took the edits, or a list of its own when
// it left one it shared), *other names it and `list` is left as it was;
// otherwise *other is nullptr.
struct TListDialogHooks {
    bool (*ExecuteListFormatDialog)(TAutoList& list, int32_t& level, TDoc& doc, const std::string& caption,
                                    int32_t flags, int32_t styleIndex, TAutoList** other) = nullptr;
};
void SetListDialogHooks(const TListDialogHooks& hooks);

// An existing list near the fragment (nullptr: the selection) that a new
// list equal to `newList` should continue, or nullptr.
TAutoList* FindMatchingList(TDoc& doc, const TAutoList& newList, const TCompoundFragment* fragment);
// After an insertion or paste: each brought-in list (doc.BroughtInLists)
// whose paragraphs in the range (nullptr: the whole document) continue an
// existing equal list is re-applied as that list; the brought-in lists are
// emptied.
void MergeInsertedLists(TDoc& doc, const TFragment* range);

// The workers.
void ApplyList(TDoc& doc, TAutoList& list);
void RemoveList(TDoc& doc);
void DeleteListFormat(TDoc& doc, TAutoList& list);
void NewListFromTemplate(TDoc& doc, const TAutoList& list);
void ConvertListToText(TDoc& doc, TAutoList& list);
// direction 0 smaller, 1 larger; with apply false only reports.
void StepListLabelSize(TDoc& doc, uint8_t direction, bool& changed, bool apply);
void ChangeListDefinition(TDoc& doc, TAutoList& list, const TAutoList& definition);
// Promote (spListLevelUp) or demote (spListLevelDown) the list level of the
// paragraphs of the range / fragments / selection.
void StepListLevel(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t variant);

// Puts the list workers in the operation table and installs the numbering.
void InstallListWorkers();
