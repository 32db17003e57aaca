/*
 * Runs the open and save dialogs with additions: a strip below with a folder history and a
 * read-only box, and a file preview at the side. Execute builds the extra controls, hands them to
 * the platform dialog with a set of callbacks, and tears them down afterwards. The callbacks store
 * the running session in session_, through which the other methods read and steer the dialog; it
 * is null outside a run. The dialog's size is kept in the program's options as percentages of the
 * screen.
 */
#include "dialogs/files/ExtDialogs.h"

#include <algorithm>
#include <filesystem>

#include "dialogs/files/FilePreview.h"
#include "dialogs/files/FolderHistory.h"
#include "dialogs/files/EdtFldrHistoryLst.h"
#include "foundation/storage/FileList.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/PathUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

TExFileDialogDriver g_driver;

constexpr int kStripHeight = 34;
constexpr int kMaxPercent = 95;

// Gives folders one form for comparing, "/docs" and "/docs/" alike; an empty name stays empty and
// does not turn into the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// Gives 279 on screens at least 1024 wide and 159 on narrower ones, before scaling to the screen's
// dpi. The multiplication comes first, as 6 / 4 alone would be cut to 1. Zero means no panel is
// built.
int PreviewPanelWidth(int screenWidth, bool previewWanted) {
    if (!previewWanted) return 0;
    // The room beside the standard controls: 186 or 106 dialog units of
    // a 6-pixel average character (4 units to a character).
    return (screenWidth >= 1024 ? 186 : 106) * 6 / 4;
}

// The upper 16 bits hold the width and the lower 16 the height, both in percent of the screen. 80
// and 60 are stored as 5242940, which on a 1920 by 1080 screen gives 1536 by 648.
platform::Size DialogSizeFromOption(int32_t value, platform::Size screen) {
    const auto v = static_cast<uint32_t>(value);
    // Each half on its own: one range over the whole value would let a
    // small width carry any height.
    const int w = static_cast<int>(std::min<uint32_t>(v >> 16, kMaxPercent));
    const int h = static_cast<int>(std::min<uint32_t>(v & 0xFFFF, kMaxPercent));
    // A zero half means no size was stored; the empty size says so to the caller.
    if (w == 0 || h == 0) return {};
    return {screen.cx * w / 100, screen.cy * h / 100};
}

// The inverse of DialogSizeFromOption. Percentages are rounded to the nearest and held to 0 .. 95,
// so 1000 of 1920 pixels is stored as 52. An unknown screen size gives 0, which also avoids
// dividing by zero.
int32_t DialogSizeOption(platform::Size dialog, platform::Size screen) {
    if (screen.cx <= 0 || screen.cy <= 0) return 0;
    auto percent = [](int part, int whole) {
        return std::clamp((part * 100 + whole / 2) / whole, 0, kMaxPercent);
    };
    return static_cast<int32_t>((static_cast<uint32_t>(percent(dialog.cx, screen.cx)) << 16) |
                                static_cast<uint32_t>(percent(dialog.cy, screen.cy)));
}

TExOpenDialog::TExOpenDialog(bool saveDialog) : save_(saveDialog) {}

TExOpenDialog::~TExOpenDialog() = default;

// The strip owns its label, boxes and check box, so the raw pointers to them are valid only as
// long as strip_ lives. Called once per run, before the platform dialog exists.
void TExOpenDialog::Build() {
    strip_ = std::make_unique<pu::Panel>(nullptr);
    strip_->SetBevelOuter(pu::bvNone);
    strip_->SetText("");
    historyLabel_ = new pu::Label(strip_.get());
    historyLabel_->SetParent(strip_.get());
    historyLabel_->SetText("&Folders:");
    historyBox_ = new pu::ComboBox(strip_.get(), pu::csDropDownList);
    historyBox_->Name = "HistoryBox";
    historyBox_->SetParent(strip_.get());
    historyBox_->SetDropDownCount(18);
    historyLabel_->SetFocusControl(historyBox_);
    historyBox_->OnSelect = [this](pu::Component*) { HistorySelected(historyBox_->ItemIndex()); };
    readOnlyBox_ = new pu::CheckBox(strip_.get());
    readOnlyBox_->Name = "ReadOnlyBox";
    readOnlyBox_->SetParent(strip_.get());
    readOnlyBox_->SetChecked(false);
    // On entry ReadOnlyRequest says whether the choice is offered at all; Execute later turns it
    // into the answer.
    if (ReadOnlyRequest) readOnlyBox_->SetText("Open as\nread-only");
    readOnlyBox_->SetVisible(ReadOnlyRequest);
    // Placed where the dialog's own controls are once it shows.
    historyLabel_->SetBounds(8, 8, 60, 15);
    historyBox_->SetBounds(70, 4, 300, 21);
    readOnlyBox_->SetBounds(380, 2, 100, pu::ScaleFrom96(28));

    const int panelWidth = PreviewPanelWidth(pu::ScreenSize().cx, PreviewWanted);
    if (panelWidth > 0) {
        preview_ = std::make_unique<TFilePreviewPanel>(PictureMode);
        preview_->SetWidth(pu::ScaleFrom96(panelWidth));
        if (PreviewModeSetting) preview_->ModeSetting = PreviewModeSetting;
        preview_->FormatNumber = [this] {
            // The user may have switched the file type since opening, and FilterIndex is only
            // updated after OK, so the running session is asked first.
            const int index = session_ ? session_->FilterIndex() : FilterIndex;
            return PreviewFormat ? PreviewFormat(index) : int32_t(7);
        };
        preview_->SetUp();
    }
}

// Lines the strip up with the dialog's own controls: the history box under the file name box, the
// read-only box under the accept button. A control the session reports as empty leaves its partner
// where it was.
void TExOpenDialog::Layout(pu::FileDialogSession& session) {
    const platform::Rect name = session.FileNameBox();
    const platform::Rect ok = session.AcceptButton();
    const int boxHeight = historyBox_->Height();
    if (!name.IsEmpty()) {
        historyBox_->SetBounds(name.left, (kStripHeight - boxHeight) / 2, name.Width(), boxHeight);
        // The label fills the space left of the name box: with that box at 110 it is 98 wide, and
        // it never gets narrower than 10.
        historyLabel_->SetBounds(8, (kStripHeight - historyLabel_->Height()) / 2,
                                 std::max(10, name.left - 12), historyLabel_->Height());
    }
    if (!ok.IsEmpty())
        readOnlyBox_->SetBounds(ok.left, (kStripHeight - readOnlyBox_->Height()) / 2, ok.Width() + 10,
                                pu::ScaleFrom96(28));
    if (preview_) preview_->AreaChanged();
}

void TExOpenDialog::FillFolderHistory() {
    if (!historyBox_) return;
    const int boxWidth = historyBox_->Width();
    platform::DeviceContext dc;
    // The texts must be measured in the box's own font, or they would be shortened to the wrong
    // width.
    dc.SelectFont(pu::MakeFontHandle(historyBox_->Font()));
    const TTextMeasure measure = [&dc](std::string_view s) {
        return dc.TextExtentW(platform::Utf8ToUtf16(s)).cx;
    };
    historyBox_->SetItems(
        FolderHistoryItems(History, measure, boxWidth - pu::ScrollBarExtent() - 13, boxWidth));
    // The row of the history folder the dialog now shows, or -1 when that folder is not in the
    // history or no session is running.
    int select = -1;
    if (History && session_) {
        const std::string shown = session_->Folder();
        for (size_t i = 0; i < History->Items.size(); ++i)
            if (WithSlash(History->Items[i]) == shown) select = static_cast<int>(i);
    }
    historyBox_->SetItemIndex(select);
}

// The list mixes folders with commands, so the pick is classified first. The folders come first,
// which lets a folder row serve directly as an index into History->Items. The commands refill the
// box, which also moves the selection off the command row.
void TExOpenDialog::HistorySelected(int index) {
    const int count = historyBox_ ? historyBox_->ItemCount() : 0;
    switch (ClassifyHistoryPick(index, count)) {
    case THistoryPick::None: return;
    case THistoryPick::EditList:
        if (History) EditFolderHistory(*History);
        FillFolderHistory();
        return;
    case THistoryPick::RemoveAll:
        if (History) History->Items.clear();
        FillFolderHistory();
        return;
    case THistoryPick::RemoveObsolete:
        if (History) History->RemoveMissing();
        FillFolderHistory();
        return;
    case THistoryPick::Separator: historyBox_->SetItemIndex(-1); return;
    case THistoryPick::Folder: break;
    }
    if (!History || index >= static_cast<int>(History->Items.size()) || !session_) return;
    // The name the user typed survives the jump.
    if (!nameSaved_) {
        savedName_ = session_->FileNameText();
        nameSaved_ = true;
    }
    session_->SetFolder(History->Items[static_cast<size_t>(index)]);
}

void TExOpenDialog::ShowCurrentFile() {
    if (preview_ && session_) preview_->ShowFile(session_->CurrentFile());
}

void TExOpenDialog::SelectionChanged(const std::string& path) {
    if (preview_) preview_->ShowFile(path);
}

// Puts back the name saved by HistorySelected, then selects the new folder in the history box and
// refreshes the preview. Folders entered in other ways have no saved name and leave the name box
// alone.
void TExOpenDialog::FolderChanged(const std::string&) {
    if (!session_) return;
    if (nameSaved_) {
        session_->SetFileNameText(savedName_);
        nameSaved_ = false;
    }
    FillFolderHistory();
    ShowCurrentFile();
}

void TExOpenDialog::TypeChangedTo(int) {
    // Another type may read the same file differently.
    if (preview_) preview_->ForgetShownFile();
    ShowCurrentFile();
}

// Returns true on OK with FileName, Files, FilterIndex and ReadOnlyRequest filled from the dialog.
// On Cancel the first three stay as they were and ReadOnlyRequest becomes false.
bool TExOpenDialog::Execute() {
    // The start folder is the one asked for, else that of the given file name, else the current
    // directory.
    if (InitialDir.empty()) InitialDir = FolderOf(FileName);
    if (InitialDir.empty()) {
        std::error_code ec;
        InitialDir = WithSlash(std::filesystem::current_path(ec).string());
    }
    Build();
    nameSaved_ = false;

    // The dialog only gets a pointer to extras, so extras is declared before it and outlives it.
    pu::FileDialogExtras extras;
    extras.BottomStrip = strip_.get();
    extras.BottomStripHeight = pu::ScaleFrom96(kStripHeight);
    if (preview_) {
        extras.SidePanel = preview_.get();
        extras.SidePanelWidth = preview_->Width();
    }
    const platform::Size screen = pu::ScreenSize();
    extras.InitialSize = DialogSizeFromOption(::Options.Internal.OpenDlgSize, screen);
    extras.Opened = [this](pu::FileDialogSession& s) {
        // Set before filling the history, which asks the session for the current folder to select
        // its row.
        session_ = &s;
        FillFolderHistory();
    };
    extras.Resized = [this](pu::FileDialogSession& s) {
        session_ = &s;
        Layout(s);
    };
    extras.CurrentChanged = [this](pu::FileDialogSession& s, const std::string& path) {
        session_ = &s;
        SelectionChanged(path);
    };
    extras.FolderEntered = [this](pu::FileDialogSession& s, const std::string& folder) {
        session_ = &s;
        FolderChanged(folder);
    };
    extras.FilterSelected = [this](pu::FileDialogSession& s, int index) {
        session_ = &s;
        TypeChangedTo(index);
    };
    extras.Closing = [screen](pu::FileDialogSession&, platform::Size size) {
        ::Options.Internal.OpenDlgSize = DialogSizeOption(size, screen);
    };
    if (g_driver)
        extras.Driver = [this](pu::FileDialogSession& s) {
            session_ = &s;
            // A copy is run, so the driver may replace g_driver while it is working without
            // destroying itself.
            TExFileDialogDriver driver = g_driver;
            driver(*this, s);
        };

    std::unique_ptr<pu::OpenDialog> dialog =
        save_ ? std::make_unique<pu::SaveDialog>(nullptr) : std::make_unique<pu::OpenDialog>(nullptr);
    dialog->Title = Title;
    dialog->InitialDir = InitialDir;
    dialog->FileName = FileName;
    dialog->Filter = Filter;
    dialog->FilterIndex = FilterIndex;
    dialog->DefaultExt = DefaultExt;
    // The right-hand Options is this dialog's own flag set; the program's options are written
    // ::Options here.
    dialog->Options = Options;
    dialog->TypeChanged = TypeChanged;
    dialog->Extras = &extras;
    const bool ok = dialog->Execute();
    // Read before strip_ is reset below, which destroys the check box.
    const bool readOnly = ReadOnlyRequest && readOnlyBox_ && readOnlyBox_->Checked();
    session_ = nullptr;
    if (ok) {
        FileName = dialog->FileName;
        Files = dialog->Files;
        FilterIndex = dialog->FilterIndex;
        ReadOnlyRequest = readOnly;
        AddChosenFolders();
    } else {
        ReadOnlyRequest = false;
    }
    // The next run starts afresh.
    InitialDir.clear();
    preview_.reset();
    strip_.reset();
    historyLabel_ = nullptr;
    historyBox_ = nullptr;
    readOnlyBox_ = nullptr;
    return ok;
}

// Files holds the names when the dialog supplies a list; otherwise the single FileName counts. A
// name without a folder adds nothing.
void TExOpenDialog::AddChosenFolders() {
    if (!History) return;
    const std::vector<std::string> chosen = Files.empty() ? std::vector<std::string>{FileName} : Files;
    for (const std::string& file : chosen) {
        const std::string folder = FolderOf(file);
        if (!folder.empty()) History->Add(folder, ::Options.General.DocsToKeep);
    }
}

// Offers fileName as the starting name and overwrites it only on OK, so after false the caller
// still has the old one. The folders come from, and go to, the history of the save dialog.
bool ChooseSaveFile(std::string& fileName, const std::string& title, const std::string& defaultExt,
                    const std::string& filter) {
    TExSaveDialog dialog;
    dialog.History = &OptionsHolder().SaveDocAsFiles;
    dialog.PreviewWanted = false;
    dialog.Title = title;
    dialog.FileName = fileName;
    dialog.DefaultExt = defaultExt;
    dialog.Filter = filter;
    dialog.Options |= platform::ui::ofPathMustExist;
    if (!dialog.Execute()) return false;
    fileName = dialog.FileName;
    return true;
}

// Affects dialogs executed from now on; the previous driver is returned so that it can be
// restored.
TExFileDialogDriver SetExFileDialogDriver(TExFileDialogDriver driver) {
    TExFileDialogDriver old = std::move(g_driver);
    g_driver = std::move(driver);
    return old;
}
