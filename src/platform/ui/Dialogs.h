#pragma once
// The common dialogs: open, save, folder and colour choosers. Each runs the
// desktop's dialog, unless a hook is installed: the hook gets the request
// and answers in its place (tests and scripted runs use it; without a
// display and without a hook a dialog answers "cancelled" at once).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Component.h"

namespace platform::ui {

class Control;

enum FileDialogOption : uint32_t {
    ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2, ofAllowMultiSelect = 1u << 9,
    ofPathMustExist = 1u << 11, ofFileMustExist = 1u << 12,
};

enum class DialogKind : uint8_t { Open, Save, Folder, Color };

// The running file dialog, as its additions see it.
class FileDialogSession {
public:
    virtual ~FileDialogSession() = default;
    // The text of the file-name box.
    virtual std::string FileNameText() const = 0;
    virtual void SetFileNameText(const std::string& text) = 0;
    // The folder shown (ending with "/"); SetFolder changes to another.
    virtual std::string Folder() const = 0;
    virtual void SetFolder(const std::string& folder) = 0;
    // The file the name box or the selection names, with its folder.
    virtual std::string CurrentFile() const = 0;
    // Selects a file of the folder shown (it becomes the current file).
    virtual void SelectFile(const std::string& path) = 0;
    virtual int FilterIndex() const = 0;  // 1-based
    virtual void SelectFilter(int index) = 0;
    // The dialog's size and where its file-name box and accept button sit
    // (dialog pixels), for the additions to line up with.
    virtual Size DialogSize() const = 0;
    virtual Rect FileNameBox() const = 0;
    virtual Rect AcceptButton() const = 0;
    // Closes the dialog as its buttons do (Accept checks the name as OK does).
    virtual void Accept() = 0;
    virtual void Reject() = 0;
    // Saves a picture of the dialog as it shows (PNG); false when it cannot.
    virtual bool SaveImage(const std::string& path) = 0;
    // The captions of the type list, as the user reads them.
    virtual std::vector<std::string> TypeCaptions() const { return {}; }
    // The entries listed in the folder shown (the listing arrives a little
    // after the folder is chosen), and how many columns after the name
    // show their texts cut in the details view.
    virtual int ListedFiles() const { return 0; }
    virtual int CutColumns() const { return 0; }
};

// What a program adds to a file dialog: a panel at its right and a strip
// along its bottom (controls without a parent of their own, shown inside
// the dialog), and handlers of the user's moves. A dialog with additions is
// the toolkit's own, so that they fit in; it also runs without a display
// when Driver is set (tests drive it from there).
struct FileDialogExtras {
    Control* SidePanel = nullptr;
    int SidePanelWidth = 0;
    Control* BottomStrip = nullptr;
    int BottomStripHeight = 0;
    Size InitialSize;  // 0 × 0: the toolkit's choice; centred on the screen
    // Before the dialog shows, then after every change of its size.
    std::function<void(FileDialogSession&)> Opened, Resized;
    std::function<void(FileDialogSession&, const std::string& path)> CurrentChanged;
    std::function<void(FileDialogSession&, const std::string& folder)> FolderEntered;
    std::function<void(FileDialogSession&, int filterIndex)> FilterSelected;
    // When it closes, with its last size.
    std::function<void(FileDialogSession&, Size size)> Closing;
    // Run once from inside the dialog's own event loop.
    std::function<void(FileDialogSession&)> Driver;
};

struct DialogRequest {
    DialogKind Kind = DialogKind::Open;
    std::string Title;
    std::string InitialDir;
    std::string FileName;                  // in: proposed; out: chosen
    std::vector<std::string> Files;        // out: every chosen file (multi-select)
    std::string Filter;                    // "Text files|*.txt|All files|*.*"
    int FilterIndex = 1;                   // 1-based; out: the filter used
    std::string DefaultExt;                // without the dot
    uint32_t Options = 0;
    ColorRef Color = 0;                    // colour dialog: in and out
    // File dialogs: after the user chose another type (1-based filter
    // index), the name to show instead of the one in the name box (given
    // with its folder); empty keeps the name.
    std::function<std::string(int filterIndex, const std::string& fileName)> TypeChanged;
    FileDialogExtras* Extras = nullptr;    // file dialogs: the program's additions
};

// Returns true when the user accepted; fills the out fields.
using DialogHook = std::function<bool(DialogRequest& request)>;
// Installs a hook (empty: the desktop's dialogs); returns the previous one.
DialogHook SetDialogHook(DialogHook hook);

// Runs the request through the hook or the desktop.
bool RunDialog(DialogRequest& request);

class OpenDialog : public Component {
public:
    explicit OpenDialog(Component* owner) : Component(owner) {}
    std::string Title, InitialDir, FileName, Filter, DefaultExt;
    std::vector<std::string> Files;
    int FilterIndex = 1;
    uint32_t Options = ofHideReadOnly;
    std::function<std::string(int filterIndex, const std::string& fileName)> TypeChanged;
    FileDialogExtras* Extras = nullptr;
    virtual bool Execute();
protected:
    bool Run(DialogKind kind);
};

class SaveDialog : public OpenDialog {
public:
    explicit SaveDialog(Component* owner) : OpenDialog(owner) { Options |= ofOverwritePrompt; }
    bool Execute() override;
};

// A folder chooser; true with `folder` set when the user chose one.
bool SelectFolder(const std::string& title, std::string& folder);
// A colour chooser starting at `color`; true with it set on OK.
bool SelectColor(ColorRef& color);

// The file patterns of filter entry `index` (1-based) of a "name|pattern|..."
// filter, split at ";" ("*.txt;*.text" gives both); empty when out of range.
std::vector<std::string> FilterPatterns(const std::string& filter, int index);

} // namespace platform::ui
