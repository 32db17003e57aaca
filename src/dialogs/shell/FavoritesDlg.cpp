/*
 * Runs two dialogs: one picks a sub-folder for new favourites, the other manages the favourites
 * folder as a whole. The chosen sub-folder travels through the option LastFavSubfolder:
 * AskFavoriteFolder writes it on OK, ChooseFavoriteSubfolder reads it back, and the next dialog
 * preselects it. The organiser reaches the rest of the program through g_services, testing each
 * member before the call because an empty std::function throws when called.
 */
#include "dialogs/shell/FavoritesDlg.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/Favorites.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/Shell.h"

using namespace platform::ui;

namespace {

// Consulted at each click, so services set while the organiser is open count from the next click
// on.
TFavoritesServices g_services;
TAddToFavShownHook g_addShown;
TOrgFavShownHook g_orgShown;

}  // namespace

// Depth is the number of slashes plus one: "Work/Plans/Old" has three levels and gives fifteen
// blanks and "Old", while "Work" gives five blanks and "Work".
std::string FavoriteFolderLine(const std::string& relative) {
    if (relative.empty()) return std::filesystem::path(FavoritesFolder()).filename().string();
    const size_t levels = size_t(std::count(relative.begin(), relative.end(), '/')) + 1;
    const size_t slash = relative.find_last_of('/');
    return std::string(5 * levels, ' ') + (slash == std::string::npos ? relative : relative.substr(slash + 1));
}

// List items and Folders share their index: the box shows only indented last names, so
// AskFavoriteFolder needs that index to get the full relative path back. Neither may be reordered
// alone.
TAddToFavFrm::TAddToFavFrm(Component* owner, const std::vector<std::string>& folders, const std::string& selected)
    : TStdDlgForm(owner), Folders(folders) {
    Name = "AddToFavFrm";
    SetText("Add to Favorites");
    SetPosition(poScreenCenter);
    Label* lbl = Place<Label>(this, this, 12, 10, 300, 16);
    lbl->SetText("Choose a &folder:");
    FolderLstBx = Place<ListBox>(this, this, 12, 28, 300, 200);
    lbl->SetFocusControl(FolderLstBx);
    for (const std::string& f : Folders) FolderLstBx->AddItem(FavoriteFolderLine(f));
    const auto at = std::find(Folders.begin(), Folders.end(), selected);
    if (!Folders.empty()) FolderLstBx->SetItemIndex(at == Folders.end() ? 0 : int(at - Folders.begin()));
    FolderLstBx->OnDblClick = [this](Component*) {
        // A double click counts as OK only when a folder is selected.
        if (FolderLstBx->ItemIndex() >= 0) SetModalResult(kModalOk);
    };
    SetClientSize(324, 276);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    SetActiveControl(FolderLstBx);
}

// Cancel leaves the remembered folder as it was. OK without a selected line is treated like
// Cancel, because there is no entry in Folders to store.
bool AskFavoriteFolder(const std::vector<std::string>& folders) {
    TAddToFavFrm form(nullptr, folders, Options.Internal.LastFavSubfolder);
    if (g_addShown) g_addShown(form);
    if (form.ShowModal() != kModalOk) return false;
    const int i = form.FolderLstBx->ItemIndex();
    if (i < 0 || i >= int(form.Folders.size())) return false;
    Options.Internal.LastFavSubfolder = form.Folders[size_t(i)];
    return true;
}

bool ChooseFavoriteSubfolder(std::string& subfolder) {
    std::vector<std::string> folders = FavoriteFolders(FavoritesFolder());
    // With at most one folder there is no choice to offer, so the empty sub-folder is returned as
    // a success, and the remembered option is left alone.
    if (folders.size() <= 1) {
        subfolder.clear();
        return true;
    }
    // Sorting puts a parent before its sub-folders, as a prefix sorts before the longer text: "",
    // "Work", "Work/Plans". The indented lines depend on this order to read as a tree.
    std::sort(folders.begin(), folders.end());
    if (!AskFavoriteFolder(folders)) return false;
    subfolder = Options.Internal.LastFavSubfolder;
    return true;
}

// Replaces the whole set at once and returns the previous one for restoring.
TFavoritesServices SetFavoritesServices(TFavoritesServices services) {
    TFavoritesServices old = std::move(g_services);
    g_services = std::move(services);
    return old;
}

TOrgFavForm::TOrgFavForm(Component* owner) : TFormEx(owner) {
    Name = "OrgFavForm";
    SetText("Organize Favorites");
    SetHelpContext(2700);
    SetPosition(poScreenCenter);
    Label* lbl = Place<Label>(this, this, 12, 10, 396, 16);
    lbl->SetText("Velmoria Favorites folder:");
    FolderEdt = Place<Edit>(this, this, 12, 28, 396, 21);
    FolderEdt->SetReadOnly(true);
    FolderEdt->SetText(FavoritesFolder());
    FolderEdt->SetHint(FavoritesFolder());
    Label* note = Place<Label>(this, this, 12, 58, 396, 32);
    note->SetAutoSize(false);
    note->SetWordWrap(true);
    note->SetBounds(12, 58, 396, 32);
    note->SetText("Note: the Velmoria Favorites folder does not contain actual documents but only links to your "
                  "favorite documents.");
    ViewFldrBtn = Place<Button>(this, this, 12, 100, 124, 24);
    ViewFldrBtn->SetText("&View...");
    ViewFldrBtn->OnClick = [this](Component*) { ViewFldrBtnClick(); };
    AddBtn = Place<Button>(this, this, 148, 100, 124, 24);
    AddBtn->SetText("&Add Documents...");
    AddBtn->OnClick = [this](Component*) { AddBtnClick(); };
    RmvBtn = Place<Button>(this, this, 284, 100, 124, 24);
    RmvBtn->SetText("&Remove Obsolete");
    RmvBtn->OnClick = [this](Component*) { RmvBtnClick(); };
    CloseBtn = Place<Button>(this, this, 333, 140, 75, 24);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    CloseBtn->SetDefault(true);
    CloseBtn->SetModalResult(kModalCancel);
    SetClientSize(420, 176);
    ScaleToDpi();
}

void TOrgFavForm::ViewFldrBtnClick() {
    const std::string folder = FavoritesFolder();
    std::error_code ec;
    // The folder may not exist before the first favourite is added. The error code keeps a failure
    // from throwing; whether it worked is decided by the directory test that follows, which also
    // covers a folder that was already there.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        ShowError("Cannot create the folder \"" + folder + "\".");
        return;
    }
    std::string error;
    // A set OpenFolder replaces the desktop's handler entirely; it is not tried first with the
    // desktop as a second chance.
    const bool opened = g_services.OpenFolder ? g_services.OpenFolder(folder, &error)
                                              : platform::OpenWithDesktop(folder, &error);
    if (!opened) ShowError("Cannot open the folder \"" + folder + "\"." + (error.empty() ? "" : "\r\r" + error));
}

void TOrgFavForm::AddBtnClick() {
    if (!g_services.ChooseDocuments) return;
    std::vector<std::string> files;
    if (!g_services.ChooseDocuments("Add Documents To Favorites", files) || files.empty()) return;
    std::string subfolder;
    // Asked once for the whole selection, before anything is added, so cancelling here adds none
    // of the files.
    if (!ChooseFavoriteSubfolder(subfolder)) return;
    for (const std::string& file : files) {
        // The service returns nothing, so the loop goes on to the next file regardless. Without
        // it, the first failure shows its error and ends the loop, and the files before it stay
        // added.
        if (g_services.AddFavorite) {
            g_services.AddFavorite(file, subfolder);
            continue;
        }
        std::string error;
        if (!AddFavorite(FavoritesFolder(), file, subfolder, &error)) {
            ShowError(error);
            break;
        }
    }
    // Called after a broken-off loop as well, since earlier files may have been added. With an
    // AddFavorite service this function sends no notice of its own.
    if (!g_services.AddFavorite && g_services.FavoritesChanged) g_services.FavoritesChanged();
}

void TOrgFavForm::RmvBtnClick() {
    RemoveObsoleteFavorites(FavoriteLinks(FavoritesFolder()));
    if (g_services.FavoritesChanged) g_services.FavoritesChanged();
    // The button stays disabled for as long as this form is open; a new form starts with it
    // enabled.
    RmvBtn->SetEnabled(false);
}

// The hook gets a form on the stack, valid only until this function returns.
void ExecuteOrganizeFavoritesDialog() {
    TOrgFavForm form(nullptr);
    if (g_orgShown) g_orgShown(form);
    form.ShowModal();
}

TAddToFavShownHook SetAddToFavShownHook(TAddToFavShownHook hook) {
    TAddToFavShownHook old = std::move(g_addShown);
    g_addShown = std::move(hook);
    return old;
}

TOrgFavShownHook SetOrgFavShownHook(TOrgFavShownHook hook) {
    TOrgFavShownHook old = std::move(g_orgShown);
    g_orgShown = std::move(hook);
    return old;
}
