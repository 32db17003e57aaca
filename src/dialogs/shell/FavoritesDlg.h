#pragma once
// The favourites dialogs: "Add to Favorites" chooses the sub-folder of the
// favourites folder that receives new favourites; "Organize Favorites"
// shows the folder, adds documents and removes favourites whose documents
// are gone.
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TAddToFavFrm : public TStdDlgForm {
public:
    // folders: as FavoriteFolders gives them; the one equal to `selected` is
    // selected (the first when none is).
    TAddToFavFrm(platform::ui::Component* owner, const std::vector<std::string>& folders, const std::string& selected);
    platform::ui::ListBox* FolderLstBx = nullptr;
    std::vector<std::string> Folders;
};

// The line a folder shows: the favourites folder's own name for "", else
// five blanks per level and the last name.
std::string FavoriteFolderLine(const std::string& relative);

// Runs "Add to Favorites"; on OK the option LastFavSubfolder becomes the
// chosen folder and the result is true.
bool AskFavoriteFolder(const std::vector<std::string>& folders);

// What the organiser needs of the program; empty members: adding calls
// AddFavorite itself, the folder opens with the desktop's handler, and
// Add Documents does nothing.
struct TFavoritesServices {
    // The open-document dialog, several files; false when cancelled.
    std::function<bool(const std::string& title, std::vector<std::string>& files)> ChooseDocuments;
    // Adds one favourite (the program's add-favourite command).
    std::function<void(const std::string& document, const std::string& subfolder)> AddFavorite;
    // The favourites changed: the menu is rebuilt.
    std::function<void()> FavoritesChanged;
    std::function<bool(const std::string& folder, std::string* error)> OpenFolder;
};
TFavoritesServices SetFavoritesServices(TFavoritesServices services);

class TOrgFavForm : public TFormEx {
public:
    explicit TOrgFavForm(platform::ui::Component* owner);
    platform::ui::Edit* FolderEdt = nullptr;
    platform::ui::Button* ViewFldrBtn = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* RmvBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    void ViewFldrBtnClick();
    void AddBtnClick();
    void RmvBtnClick();
};

// Chooses the sub-folder for new favourites: none asked when the folder has
// no sub-folders (""); false when the user cancelled.
bool ChooseFavoriteSubfolder(std::string& subfolder);

void ExecuteOrganizeFavoritesDialog();

// Called with the dialogs before they show (tests drive them from here).
using TAddToFavShownHook = std::function<void(TAddToFavFrm& form)>;
TAddToFavShownHook SetAddToFavShownHook(TAddToFavShownHook hook);
using TOrgFavShownHook = std::function<void(TOrgFavForm& form)>;
TOrgFavShownHook SetOrgFavShownHook(TOrgFavShownHook hook);
