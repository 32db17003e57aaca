#pragma once
// Two linked pickers for a drive and a folder on it: a drive box that can
// show only fixed or only removable drives (each with its picture; optical
// drives never), and a folder list with the current folder's path from the
// drive's root down and its sub-folders. A "drive" is a mount: its root is
// the mount point. Choosing the drive that holds the user's program folder
// proposes the program's folder there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/StdCtrls.h"

// Where drives come from (tests put fake removable drives here); empty:
// the system's mounts.
using TDriveLister = std::function<std::vector<platform::TDriveEntry>()>;
TDriveLister SetDriveLister(TDriveLister lister);
std::vector<platform::TDriveEntry> CurrentDrives();
// The root of the drive holding `path` (the longest root that holds it);
// empty when none does.
std::string DriveRootOf(const std::string& path, const std::vector<platform::TDriveEntry>& drives);

// The user's folder for installed programs ("~/.local/opt/"), with "/".
std::string ProgramFilesFolder();
std::string ProgramFilesDrive();

// The pictures of a fixed and of a removable drive (SVG text).
const char* DrivePictureSvg(bool removable);

enum TDriveFilter : uint8_t { dfAllDrives = 0, dfFixedDrives = 1, dfRemovableDrives = 2 };

class TDirectoryListBox;

class TDriveComboBox : public platform::ui::ComboBox {
public:
    explicit TDriveComboBox(platform::ui::Component* owner);
    ~TDriveComboBox() override;

    TDriveFilter Filter = dfAllDrives;
    // The current drive's root ("" before one is chosen).
    std::string Drive;
    // Every drive seen when the list was last filled, whatever the filter:
    // the owner compares it to notice drives plugged in or removed.
    std::vector<std::string> SeenDrives;
    // The listed drives, index-aligned with the items.
    std::vector<platform::TDriveEntry> Drives;
    TDirectoryListBox* DirList = nullptr;
    // After every change of the current drive.
    platform::ui::NotifyEvent OnDriveChange;

    void FillDrives();
    void ChooseDrive(const std::string& root);
    void SetDirList(TDirectoryListBox* list);
    // "root  [label]" as the item shows it.
    static std::string ItemText(const platform::TDriveEntry& drive);

private:
    friend class TDirectoryListBox;
    bool updating_ = false;
    std::unique_ptr<platform::ImageList> pictures_;
};

class TDirectoryListBox : public platform::ui::ListBox {
public:
    explicit TDirectoryListBox(platform::ui::Component* owner);
    ~TDirectoryListBox() override;

    // The current folder, without a trailing "/" (but "/" for the root).
    std::string Folder;
    std::string Drive;
    // Item i's folder: the path entries from the root down, then the
    // current folder's sub-folders.
    std::vector<std::string> Paths;
    int PathEntries = 0;
    TDriveComboBox* DriveBox = nullptr;
    // After every change of the current folder.
    platform::ui::NotifyEvent OnFolderChange;

    void ChangeDrive(const std::string& root);
    void OpenFolder(const std::string& path);

private:
    friend class TDriveComboBox;
    void Rebuild();
    void SetFolder(const std::string& folder, const std::string& drive);
    bool updating_ = false;
    std::unique_ptr<platform::ImageList> pictures_;
};
