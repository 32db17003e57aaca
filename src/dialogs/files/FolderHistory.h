#pragma once
// The "Folders" box of the file dialogs: the recently used folders of a
// history list, then a separator and three commands that clean or edit the
// list. The box shows shortened names; the list keeps the full paths.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/PathUtils.h"

class TFileList;

inline constexpr char kRemoveObsoleteItem[] = "Remove Obsolete";
inline constexpr char kRemoveAllItem[] = "Remove All";
inline constexpr char kEditHistoryItem[] = "Edit History List...";

// The box's items for a list (nullptr: the dialog has none). `width` is the
// room for a folder's text; the separator is at least `boxWidth` wide. An
// empty list, or none, gives the edit command alone.
std::vector<std::string> FolderHistoryItems(const TFileList* list, const TTextMeasure& measure, int32_t width,
                                            int32_t boxWidth);

// What a pick in the box means. The commands are counted from the end of
// the items, so the folders before them keep their list positions.
enum class THistoryPick : uint8_t { None, Folder, Separator, RemoveObsolete, RemoveAll, EditList };
THistoryPick ClassifyHistoryPick(int index, int itemCount);

// The edit dialog's working copy of a history: the folders sorted, one
// selected, and the Locked flag; Apply gives them back to the list.
class TFolderHistoryEdit {
public:
    explicit TFolderHistoryEdit(const TFileList& list);
    std::vector<std::string> Items;
    int Selected = -1;
    bool Locked = false;
    // Adds a folder (given a trailing "/" when it has none) unless the list
    // has it already; either way the folder becomes the selected one.
    void Add(std::string folder);
    // Deletes the selected folder; the one now at its place (or the last) is
    // selected.
    void Remove();
    bool RemoveEnabled() const { return !Items.empty(); }
    void Apply(TFileList& list) const;
};
