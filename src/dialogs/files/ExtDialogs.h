#pragma once
// The program's open and save dialogs: the desktop toolkit's file dialog
// with a preview of the selected file at its right and, along its bottom,
// the folder history ("Folders") and, when asked for, "Open as read-only".
// The dialogs keep their size (in percent of the screen) from one use to
// the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Dialogs.h"

class TFileList;
class TFilePreviewPanel;
namespace platform::ui {
class CheckBox;
class ComboBox;
class Label;
class Panel;
}

// Width of the preview panel at 96 dots per inch: a wider one on screens of
// 1024 pixels and more, none without preview.
int PreviewPanelWidth(int screenWidth, bool previewWanted);
// The dialog size the option keeps (high word: width, low word: height, in
// percent of the screen, each at most 95; 0 × 0 when a half is 0), and the
// option value of a size.
platform::Size DialogSizeFromOption(int32_t value, platform::Size screen);
int32_t DialogSizeOption(platform::Size dialog, platform::Size screen);

class TExOpenDialog {
public:
    explicit TExOpenDialog(bool saveDialog = false);
    virtual ~TExOpenDialog();
    TExOpenDialog(const TExOpenDialog&) = delete;
    TExOpenDialog& operator=(const TExOpenDialog&) = delete;

    // As the plain file dialogs have them.
    std::string Title, InitialDir, FileName, Filter, DefaultExt;
    std::vector<std::string> Files;
    int FilterIndex = 1;
    uint32_t Options = platform::ui::ofHideReadOnly;
    std::function<std::string(int filterIndex, const std::string& fileName)> TypeChanged;

    // The folder history the "Folders" box offers and OK adds to (none: only
    // the edit command shows, and nothing is remembered).
    TFileList* History = nullptr;
    // Before Execute: offer "Open as read-only"; after it: the box was
    // offered and ticked.
    bool ReadOnlyRequest = false;
    bool PreviewWanted = true;
    // The picture dialogs preview pictures, the others documents.
    bool PictureMode = false;
    // The setting that keeps the preview mode (0-3), and the format number
    // a document is previewed in for a filter index (empty: detected).
    uint8_t* PreviewModeSetting = nullptr;
    std::function<int32_t(int filterIndex)> PreviewFormat;

    // Runs the dialog; true on OK, with the files chosen.
    virtual bool Execute();
    // Adds the folder of every chosen file to the history.
    void AddChosenFolders();

    // While the dialog runs.
    TFilePreviewPanel* Preview() const { return preview_.get(); }
    platform::ui::ComboBox* HistoryBox() const { return historyBox_; }
    platform::ui::CheckBox* ReadOnlyBox() const { return readOnlyBox_; }
    platform::ui::FileDialogSession* Session() const { return session_; }
    // (Re)fills the "Folders" box, the folder shown selected when listed.
    void FillFolderHistory();
    // The user's pick in the "Folders" box.
    void HistorySelected(int index);
    // The dialog's notifications, each showing the current file again.
    void SelectionChanged(const std::string& path);
    void FolderChanged(const std::string& folder);
    void TypeChangedTo(int filterIndex);

protected:
    bool save_;

private:
    void Build();
    void Layout(platform::ui::FileDialogSession& session);
    void ShowCurrentFile();
    std::unique_ptr<TFilePreviewPanel> preview_;
    std::unique_ptr<platform::ui::Panel> strip_;
    platform::ui::Label* historyLabel_ = nullptr;
    platform::ui::ComboBox* historyBox_ = nullptr;
    platform::ui::CheckBox* readOnlyBox_ = nullptr;
    platform::ui::FileDialogSession* session_ = nullptr;
    std::string savedName_;
    bool nameSaved_ = false;
};

class TExSaveDialog : public TExOpenDialog {
public:
    TExSaveDialog() : TExOpenDialog(true) { Options |= platform::ui::ofOverwritePrompt; }
};

// Asks where to save a file of one kind (a web page, a book, an archive):
// the save dialog with the save dialogs' folder history and no page
// preview, starting at fileName. True on OK, with fileName the file chosen.
bool ChooseSaveFile(std::string& fileName, const std::string& title, const std::string& defaultExt,
                    const std::string& filter);

// Runs with every file dialog of this kind from inside its event loop
// (tests drive the dialogs from here); returns the previous one.
using TExFileDialogDriver = std::function<void(TExOpenDialog& dialog, platform::ui::FileDialogSession& session)>;
TExFileDialogDriver SetExFileDialogDriver(TExFileDialogDriver driver);
