#pragma once
// The preview panel of the file dialogs: the selected file as readable
// text, as laid-out pages or as its document properties (the mode box
// chooses), or in the picture dialogs as the picture, scaled to fit. The
// documents are read privately, with no message and no progress shown; a
// file that cannot be shown, a folder or a name pattern shows "(None)".
// Files too large to read for a glance are refused with a short note.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;
struct TDocProps;
namespace platform {
class DeviceContext;
}
namespace platform::ui {
class ComboBox;
class Label;
class ScrollBar;
}

enum TPreviewMode : uint8_t { pvmNone = 0, pvmReadable = 1, pvmPageLayout = 2, pvmProperties = 3 };

// Files above these sizes are not read for a preview.
inline constexpr uint64_t kMaxPreviewDocumentBytes = 16u << 20;
inline constexpr uint64_t kMaxPreviewPictureBytes = 64u << 20;

// The size a picture is shown at in an area: its own when it fits, else
// scaled down to fit (sides rounded half to even, at least 2 × 2).
platform::Size FitPictureSize(platform::Size picture, platform::Size area);
// A smooth copy of a bitmap at another (smaller) size, through 24 bits.
platform::Bitmap ScaleBitmapSmooth(const platform::Bitmap& source, platform::Size size);

// A colour of the colour scheme's slot (csPageBackground ...) as painted.
uint32_t SchemeColor(int slot);

// Why a file gives no preview.
enum class TPreviewLoad : uint8_t { Loaded, NoFile, Pattern, Folder, TooLarge, Failed };
// Reads a file into a fresh private document (format number 7 detects),
// without any message, progress text or layout of its own.
TPreviewLoad LoadPreviewDocument(const std::string& path, int32_t format, std::unique_ptr<TDoc>& out);
// Reads a picture file into a bitmap (metafiles drawn at their size).
TPreviewLoad LoadPreviewPicture(const std::string& path, platform::Bitmap& out);

// What a document file looks like without opening it: the file goes into a
// private document of its own (never one of the open documents, no message,
// no question, the open documents' layout untouched) whose first page is
// painted into a bitmap. One document at a time; loading another frees it.
class TDocPreviewer {
public:
    TDocPreviewer() = default;
    ~TDocPreviewer();
    TDocPreviewer(const TDocPreviewer&) = delete;
    TDocPreviewer& operator=(const TDocPreviewer&) = delete;
    bool LoadFile(const std::string& fileName, int32_t format = 7);  // 7: found from the file
    // The first page at 100 % on a bitmap at least as large as the screen,
    // the rest in the page colour; field shading and special symbols are
    // never shown. False (the bitmap untouched) when nothing is loaded.
    bool RenderFirstPage(platform::Bitmap& bitmap);
    // A document made elsewhere (a sample) in place of a loaded file.
    void Adopt(std::unique_ptr<TDoc> doc);
    // Lays the first page out at 100 %; false when there is none.
    bool LayOutFirstPage();
    // Paints the laid-out first page with its corner at (x, y) of dc, field
    // shading and special symbols left out.
    void PaintFirstPage(platform::DeviceContext& dc, int32_t x, int32_t y);
    void Clear();
    TDoc* Document() const { return doc_.get(); }
    // The colour the page and the rest of the bitmap are filled with.
    static uint32_t PageColor();

private:
    std::unique_ptr<TDoc> doc_;
};
// The properties page of a document for a text width (pixels): labels in
// bold navy, values after a tab, "(None)" in silver for empty values.
std::unique_ptr<TDoc> MakePropertiesDocument(const TDocProps& props, int32_t width);

class TFilePreviewPanel : public platform::ui::Panel {
public:
    explicit TFilePreviewPanel(bool pictureMode);
    ~TFilePreviewPanel() override;

    // Where the mode is kept (the open dialogs' setting unless set).
    uint8_t* ModeSetting = nullptr;
    // The format number a document is read in (7 detects).
    std::function<int32_t()> FormatNumber;

    platform::ui::ComboBox* ModeBox = nullptr;
    platform::ui::Label* CaptionLbl = nullptr;
    platform::ui::SpeedButton* PreviewBtn = nullptr;
    platform::ui::Panel* Area = nullptr;
    platform::ui::PaintBox* Box = nullptr;
    platform::ui::ScrollBar* ScrollBar = nullptr;

    // Makes the controls (once).
    void SetUp();
    // Shows a file (nothing while a load runs); a file already shown is not
    // read again.
    void ShowFile(const std::string& path);
    // The next ShowFile reads the file again.
    void ForgetShownFile();
    // The panel's size changed: the controls follow, the file is shown again.
    void AreaChanged();
    // The user chose another mode in the box.
    void ModeChanged(int mode);
    // The large preview of what is shown (the button, a double click).
    void ShowFullPreview();

    bool PictureMode() const { return pictureMode_; }
    int Mode() const;
    bool PreviewValid() const { return valid_; }
    const std::string& ShownFile() const { return shown_; }
    // What the area says when there is no preview ("(None)" or a note).
    const std::string& EmptyText() const { return emptyText_; }
    TDoc* PreviewDoc() const { return doc_.get(); }
    const platform::Bitmap& Picture() const { return picture_; }
    const platform::Bitmap& FittedPicture() const { return fitted_; }
    // Paints the preview area as the paint box shows it.
    void PaintPreview(platform::DeviceContext& dc, const platform::Rect& area);
    // The preview area (paint box client rectangle).
    platform::Rect PreviewArea() const;

private:
    void Load(const std::string& path);
    void LayOut();
    void Refit();
    void ShowState();
    int32_t TotalHeight() const;
    bool pictureMode_;
    bool setUp_ = false;
    bool busy_ = false;
    bool valid_ = false;
    std::string shown_;
    std::string emptyText_ = "(None)";
    std::unique_ptr<TDoc> doc_;
    std::unique_ptr<TDoc> fullDoc_;
    platform::Bitmap picture_;
    platform::Bitmap fitted_;
    platform::Size fittedFor_;
    platform::Size laidOutFor_;
    int shownMode_ = -1;
};

// The large preview windows the panel opens (tests replace them).
struct TPreviewWindowHooks {
    std::function<void(const platform::Bitmap& picture, const std::string& fileName, bool zoomable)> ShowImage;
    std::function<void(TDoc& doc)> ShowDocument;
    // Gives the panel's Preview button its picture (it says "Preview" without).
    std::function<void(platform::ui::SpeedButton& button)> DecoratePreviewButton;
};
TPreviewWindowHooks SetPreviewWindowHooks(TPreviewWindowHooks hooks);
