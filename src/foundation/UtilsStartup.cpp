#include "foundation/UtilsStartup.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/Managers.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "platform/system/Folders.h"

bool StartingUp = false;

namespace {

std::optional<TProgramLocation>& Location() {
    static std::optional<TProgramLocation> location;
    return location;
}

TProgramLocation Locate(const std::string& argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        exe = fs::absolute(argv0.empty() ? fs::path("velmoria") : fs::path(argv0), ec);
        exe = exe.lexically_normal();
    }
    TProgramLocation l;
    l.Path = exe.string();
    l.Folder = exe.parent_path().string();
    if (l.Folder.empty() || l.Folder.back() != '/') l.Folder += '/';
    l.Drive = platform::DriveOf(l.Path);
    l.Portable = IsRemovableDrive(l.Path);
    return l;
}

} // namespace

void InitUtils(const std::string& argv0) {
    Location() = Locate(argv0);
    StartingUp = true;
    // The language manager, made on first use, reads its recent list from
    // the program's settings.
    SetLangManagerSettingsSource([]() -> TSettingsStorage* { return &OptionsHolder().GetSettingsStorage(); });
}

void SetProgramLocation(const TProgramLocation& location) { Location() = location; }

const TProgramLocation& ProgramLocation() {
    if (!Location()) Location() = Locate({});
    return *Location();
}

const std::string& ProgramPath() { return ProgramLocation().Path; }
const std::string& ProgramFolder() { return ProgramLocation().Folder; }
bool IsPortableCopyRunning() { return ProgramLocation().Portable; }

const std::vector<std::string>& StreamableControlClasses() {
    static const std::vector<std::string> names = {
        "TAdvComboBox", "TBevel", "TButton", "TDocBar", "TCharMap", "TCheckBox", "TCheckListBox",
        "TColorDialog", "TColorPalComboBox", "TComboBox", "TComboBoxW", "TDirectoryListBox", "TDlgButtons",
        "TDlgFormManager", "TDriveComboBox", "TEdit", "TEditW", "TExOpenDialog", "TExSaveDialog",
        "TGroupBox", "THotKey", "TImage", "TLabel", "TLabelW", "TListBox", "TListBoxW", "TMemo", "TMemoW",
        "TMenuItem", "TOpenPictureDialog", "TPageControl", "TPaintBox", "TPanel", "TPopupMenu",
        "TProgressBar", "TRadioButton", "TRichViewer", "TSaveDialog", "TSavePictureDialog", "TScrollBar95",
        "TScrollBox", "TSpeedButton", "TRuler", "TTabSheet", "TTrackBar", "TTreeView", "TUpDownEdit",
        "TStatusBar",
    };
    return names;
}

bool IsStreamableControlClass(const std::string& name) {
    const auto& n = StreamableControlClasses();
    return std::find(n.begin(), n.end(), name) != n.end();
}
