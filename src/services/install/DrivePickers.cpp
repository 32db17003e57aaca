/*
 * Finds which drive holds a path and links a drive box to a folder list so that a change in one
 * moves the other. FillDrives loads the box from CurrentDrives; picking an item runs ChooseDrive,
 * which hands the root to ChangeDrive of the linked list. Clicking a folder runs OpenFolder, which
 * moves the box when the folder lies on another drive, with updating_ set so that the choice does
 * not come back. Both ways end in SetFolder, which rebuilds the rows and then tells the owner.
 * Folders are compared as text without a trailing slash, "/" excepted.
 */
#include "services/install/DrivePickers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/Resources.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A static inside the function is built on first use, so the lister can be set or read even while
// other globals are still being constructed.
TDriveLister& Lister() {
    static TDriveLister lister;
    return lister;
}

// A disk and a plug-in stick, drawn for the drive box; the desktop theme's
// pictures win where it has them.
constexpr const char* kFixedDriveSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect x="1.5" y="4.5" width="13" height="7" )"
    R"(rx="1" fill="#d8d8d8" stroke="#606060"/><rect x="3" y="8" width="6" height="1.5" fill="#606060"/>)"
    R"(<circle cx="12" cy="8.7" r="1" fill="#30a030"/></svg>)";
constexpr const char* kRemovableDriveSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect x="4.5" y="5.5" width="7" height="10" )"
    R"(rx="1" fill="#4f7fc0" stroke="#2a4f80"/><rect x="6" y="1.5" width="4" height="4" fill="#e0e0e0" )"
    R"(stroke="#606060"/></svg>)";

// Stops at one character, so "/" stays "/" while "/mnt/usb//" becomes "/mnt/usb".
std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) { return platform::FolderExists(path); }

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "/mnt" and a name with no slash both give "/", so climbing step by step always ends there.
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

// Whether `path` is `root` or lies below it, by whole components.
bool Within(const std::string& path, const std::string& root) {
    // The root "/" needs its own test: the general one expects a slash right after the root and
    // would turn down "/home".
    if (root == "/") return !path.empty() && path[0] == '/';
    // The slash after the prefix keeps "/mnt/usb2" from counting as part of "/mnt/usb".
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::string Join(const std::string& root, const std::string& rest) {
    if (rest.empty()) return root;
    return root == "/" ? "/" + rest : root + "/" + rest;
}

}  // namespace

const char* DrivePictureSvg(bool removable) { return removable ? kRemovableDriveSvg : kFixedDriveSvg; }

// Returns the lister it replaces so that the caller can put it back later; passing an empty one
// brings the system's mounts back.
TDriveLister SetDriveLister(TDriveLister lister) {
    TDriveLister previous = std::move(Lister());
    Lister() = std::move(lister);
    return previous;
}

std::vector<TDriveEntry> CurrentDrives() { return Lister() ? Lister()() : ListStorageDrives(); }

std::string DriveRootOf(const std::string& path, const std::vector<TDriveEntry>& drives) {
    std::string best;
    for (const TDriveEntry& d : drives) {
        const std::string root = WithoutSlash(d.Root);
        // Mounts nest, so several roots can match: with "/" and "/media/a", the path
        // "/media/a/docs" belongs to "/media/a".
        if (Within(WithoutSlash(path), root) && root.size() > best.size()) best = root;
    }
    return best;
}

std::string ProgramFilesFolder() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike, so the result is an absolute path in both
    // cases as long as HOME itself is one.
    return std::string(home && *home ? home : "/tmp") + "/.local/opt/";
}

std::string ProgramFilesDrive() { return DriveRootOf(ProgramFilesFolder(), CurrentDrives()); }

// --- Drive box ------------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(Component* owner) : ComboBox(owner, csOwnerDrawFixed) {
    // The order of the pictures matters: the drawing code picks 0 for a fixed drive and 1 for a
    // removable one.
    pictures_ = std::make_unique<ImageList>(16);
    pictures_->AddSvg(kFixedDriveSvg, "drive-harddisk");
    pictures_->AddSvg(kRemovableDriveSvg, "drive-removable-media");
    ItemHeight = std::max(16, ItemHeight);
    OnDrawItem = [this](Control*, int index, DeviceContext& dc, const Rect& rect, uint8_t) {
        dc.FillRect(rect, SolidBrush(ResolveColor(clWindow)));
        // The background is painted before this test, so a box with no drive chosen still gets a
        // clean field.
        if (index < 0 || size_t(index) >= Drives.size()) return;
        const int top = rect.top + (rect.bottom - rect.top - 16) / 2;
        pictures_->Draw(dc, rect.left + 2, top, Drives[size_t(index)].Removable ? 1 : 0);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clWindowText));
        const std::u16string text = Utf8ToUtf16(ItemText(Drives[size_t(index)]));
        const Size size = dc.TextExtentW(text);
        dc.TextOutW(rect.left + 2 + 16 + 6, rect.top + (rect.bottom - rect.top - size.cy) / 2, text);
    };
    OnSelect = [this](Component*) {
        const int i = ItemIndex();
        if (i >= 0 && size_t(i) < Drives.size()) ChooseDrive(Drives[size_t(i)].Root);
    };
}

TDriveComboBox::~TDriveComboBox() {
    // Either control may be destroyed first; each clears the other's pointer, but only if that
    // still points back to it.
    if (DirList && DirList->DriveBox == this) DirList->DriveBox = nullptr;
}

std::string TDriveComboBox::ItemText(const TDriveEntry& drive) {
    std::string label = drive.Label;
    for (char& c : label)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');  // other bytes (UTF-8) stay
    if (label.empty()) return drive.Root;
    // A label "BACKUP" on "/media/a" reads "/media/a  [backup]"; a remote drive shows its label
    // without brackets.
    return drive.Root + "  " + (drive.Type == TDriveType::Remote ? label : "[" + label + "]");
}

void TDriveComboBox::FillDrives() {
    const std::vector<TDriveEntry> all = CurrentDrives();
    SeenDrives.clear();
    Drives.clear();
    ClearItems();
    for (const TDriveEntry& d : all) {
        // Recorded before the filters, because the owner compares this list with the unfiltered
        // drives.
        SeenDrives.push_back(d.Root);
        if (d.Type == TDriveType::CdRom) continue;
        if (Filter == dfFixedDrives && d.Removable) continue;
        if (Filter == dfRemovableDrives && !d.Removable) continue;
        Drives.push_back(d);
        AddItem(ItemText(d));
    }
    // The selection is found again by root, since positions shift when drives come and go. If the
    // drive is no longer listed, nothing is selected, but Drive keeps its old value and no event
    // is sent.
    int index = -1;
    for (size_t i = 0; i < Drives.size(); ++i)
        if (Drives[i].Root == Drive) index = int(i);
    SetItemIndex(index);
}

void TDriveComboBox::ChooseDrive(const std::string& root) {
    // The same root is ignored only while an item is selected; with none selected the call goes
    // through and sends the event again.
    if (root == Drive && ItemIndex() >= 0) return;
    Drive = root;
    int index = -1;
    for (size_t i = 0; i < Drives.size(); ++i)
        if (Drives[i].Root == root) index = int(i);
    SetItemIndex(index);
    // While OpenFolder is moving the box, the list already has its target folder, and ChangeDrive
    // would replace that with its own proposal. OnDriveChange is still sent.
    if (DirList && !updating_) DirList->ChangeDrive(root);
    if (OnDriveChange) OnDriveChange(this);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    DirList = list;
    if (list) {
        list->DriveBox = this;
        // Brings a newly linked list to the drive that was chosen before the link existed.
        if (!Drive.empty()) list->ChangeDrive(Drive);
    }
}

// --- Folder list ----------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(Component* owner) : ListBox(owner, lbOwnerDrawFixed) {
    pictures_ = std::make_unique<ImageList>(16);
    pictures_->AddSvg(ResourceData("toolbar/1000001010.svg"), "folder-open");
    pictures_->AddSvg(ResourceData("toolbar/1000001000.svg"), "folder");
    SetItemHeight(17);
    OnDrawItem = [this](Control*, int index, DeviceContext& dc, const Rect& rect, uint8_t state) {
        const bool selected = (state & odSelected) != 0;
        dc.FillRect(rect, SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
        if (index < 0 || size_t(index) >= Paths.size()) return;
        const bool pathEntry = index < PathEntries;
        // Each path entry sits 12 pixels deeper than the one above, and the sub-folders one step
        // below the last. With three entries the indents are 3, 15 and 27, and 39 for the
        // sub-folders.
        const int indent = pathEntry ? 3 + 12 * index : 15 + 12 * (PathEntries - 1);
        pictures_->Draw(dc, rect.left + indent, rect.top + (rect.bottom - rect.top - 16) / 2, pathEntry ? 0 : 1);
        const std::string& p = Paths[size_t(index)];
        // The first row shows the drive's whole root, the others just their last component.
        const std::string name = index == 0 ? p : p.substr(p.find_last_of('/') + 1);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(ResolveColor(selected ? clHighlightText : clWindowText));
        const std::u16string text = Utf8ToUtf16(name);
        const Size size = dc.TextExtentW(text);
        dc.TextOutW(rect.left + indent + 16 + 4, rect.top + (rect.bottom - rect.top - size.cy) / 2, text);
    };
    OnClick = [this](Component*) {
        const int i = ItemIndex();
        if (i >= 0 && size_t(i) < Paths.size()) OpenFolder(Paths[size_t(i)]);
    };
}

TDirectoryListBox::~TDirectoryListBox() {
    if (DriveBox && DriveBox->DirList == this) DriveBox->DirList = nullptr;
}

void TDirectoryListBox::SetFolder(const std::string& folder, const std::string& drive) {
    Folder = folder;
    Drive = drive;
    if (updating_) return;
    // The rows are rebuilt before the event, so a handler sees Paths and the selection for the new
    // folder.
    Rebuild();
    if (OnFolderChange) OnFolderChange(this);
}

void TDirectoryListBox::ChangeDrive(const std::string& root) {
    if (root.empty() || root == Drive) return;
    std::string folder = root;
    const std::string programFiles = WithoutSlash(ProgramFilesFolder());
    // This proposal comes before keeping the same folder, and an existing Velmoria folder is
    // preferred to its parent.
    if (root == ProgramFilesDrive() && IsFolder(programFiles)) {
        folder = IsFolder(programFiles + "/Velmoria") ? programFiles + "/Velmoria" : programFiles;
    } else if (!Drive.empty() && Within(Folder, Drive)) {
        // The same folder on the new drive, when it has it.
        const std::string rest = Folder.size() > Drive.size() ? Folder.substr(Drive == "/" ? 1 : Drive.size() + 1) : "";
        // Going from "/media/a/docs" to "/media/b" opens "/media/b/docs" if it exists, otherwise
        // the root "/media/b".
        if (IsFolder(Join(root, rest))) folder = Join(root, rest);
    }
    SetFolder(folder, root);
}

void TDirectoryListBox::OpenFolder(const std::string& path) {
    // Takes a copy first: a click passes a reference into Paths, which Rebuild clears.
    std::string folder = WithoutSlash(path);
    if (folder.empty() || folder == Folder) return;
    const std::vector<TDriveEntry> drives = CurrentDrives();
    const std::string drive = DriveRootOf(folder, drives);
    // Without a drive there is no root at which the climb to an existing parent could stop, so the
    // request is dropped.
    if (drive.empty()) return;
    while (!IsFolder(folder) && folder != drive) folder = ParentFolder(folder);
    if (folder == Folder) return;
    if (drive != Drive) {
        if (DriveBox) {
            // The flag stops ChooseDrive from calling ChangeDrive on this list; the folder is set
            // once, below.
            DriveBox->updating_ = true;
            DriveBox->ChooseDrive(drive);
            DriveBox->updating_ = false;
        }
    }
    SetFolder(folder, drive);
}

void TDirectoryListBox::Rebuild() {
    Paths.clear();
    std::vector<std::string> lines;
    if (!Drive.empty() && Within(Folder, Drive)) {
        Paths.push_back(Drive);
        std::string rest = Folder.size() > Drive.size() ? Folder.substr(Drive == "/" ? 1 : Drive.size() + 1) : "";
        std::string at = Drive;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            // With the drive "/media/a" and the folder "/media/a/docs/old", the entries become
            // "/media/a", "/media/a/docs" and "/media/a/docs/old".
            at = Join(at, rest.substr(0, slash));
            Paths.push_back(at);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
    }
    // Must be counted before the sub-folders are added: drawing and selection use it to tell the
    // two groups apart.
    PathEntries = int(Paths.size());
    std::vector<std::string> subs;
    for (const TFolderEntry& e : ListFolder(Folder))
        if (e.isFolder && e.name != "." && e.name != "..") subs.push_back(Join(Folder, e.name));
    std::sort(subs.begin(), subs.end());
    Paths.insert(Paths.end(), subs.begin(), subs.end());
    for (const std::string& p : Paths) lines.push_back(p);
    SetItems(lines);
    // Selects the current folder, which is the last path entry; with no path entries this is -1,
    // no selection.
    SetItemIndex(PathEntries - 1);
}
