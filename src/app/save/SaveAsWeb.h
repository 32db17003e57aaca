#pragma once
// Save As Web Page: the page's file name, title, author and keywords, the
// picture folder and each picture's name and format, then the document
// saved as a copy through the HTML writer. The pictures are converted into
// temporary files while the dialog is open; the save copies them beside
// the page, and a picture that cannot be copied fails the save.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/DocObjects.h"
#include "foundation/ui/DlgButtons.h"
#include "formats/write/html/ImageInfo.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;
struct THtmlExport;

class TSaveAsWebForm : public TStdDlgForm {
public:
    TSaveAsWebForm(platform::ui::Component* owner, TDoc& doc);
    ~TSaveAsWebForm() override;

    platform::ui::Edit* HTMLFileNameEdt = nullptr;  // read-only: the file dialog picks it
    platform::ui::Button* ChangeFileNameBtn = nullptr;
    platform::ui::Edit* TitleEdt = nullptr;
    platform::ui::Edit* AuthorEdt = nullptr;
    platform::ui::Edit* KeywordsEdt = nullptr;
    platform::ui::CheckBox* SepFldrChkBx = nullptr;
    platform::ui::CheckBox* ImgNumChkBx = nullptr;
    platform::ui::ListBox* ImgLstBx = nullptr;
    platform::ui::Edit* ImgFileNameEdt = nullptr;
    platform::ui::ComboBox* ImgFmtCmbBx = nullptr;
    platform::ui::ComboBox* DefImgFmtCmbBx = nullptr;
    platform::ui::Image* ImgPreviewImage = nullptr;  // the selected picture as converted
    // The page background: a colour ("(None)" first), a picture tiled over it, and their preview.
    platform::ui::ComboBox* BkColorCmbBx = nullptr;
    platform::ui::Edit* PictEdit = nullptr;
    platform::ui::Button* BrowsePictBtn = nullptr;
    platform::ui::Button* ClearPictBtn = nullptr;
    platform::ui::Image* BkPreviewImage = nullptr;
    platform::ui::Button* PagePreviewBtn = nullptr;

    TDoc& Doc;
    std::vector<std::unique_ptr<TImageInfo>> Images;

    // Fills the controls for the page `fileName` and converts the pictures.
    void Init(const std::string& fileName);
    // The pictures of the main text and the notes, each named and converted.
    void CollectWebPictures();
    // Every picture gets the format (0-2, or 3 for the smallest).
    void ApplyFormatToAll(uint8_t format);
    // The typed name for the selected picture: the picture's extension when
    // it has none; a name another picture has sends that one to the next
    // free number; a name that is no plain file name is refused with a warning.
    void ImgFileNameEdtExit();
    // Numbers every picture from 1 in list order.
    void ImgNumChkBxClick();
    void SepFldrChkBxClick();
    void ImgFmtCmbBxClick();
    void DefImgFmtCmbBxClick();
    void UpdateImageControls();
    void BkColorCmbBxChange();
    void BrowsePictBtnClick();
    void ClearPictBtnClick();
    // The colour box, the picture's name and the preview from the options.
    void UpdateBackground();
    // The page's look at this size: the background colour (the window's
    // when none), the picture tiled at the page's scale, "Preview" written
    // over it in a colour that stays legible, and a frame.
    platform::Bitmap PaintBackgroundPreview(int32_t width, int32_t height) const;
    // The selected picture's converted file fitted into this size on white
    // ("(None)" when there is none).
    platform::Bitmap PaintImagePreview(int32_t width, int32_t height) const;
    // The title, author and keywords into the options and the export;
    // false, after a warning, when the background picture is missing.
    bool CommitFields();
    // What the writer needs for the save.
    void BuildExport(THtmlExport& info) const;
    std::string PageFolder() const;  // with "/"

    void DlgButtonClick(platform::ui::Component* sender) override;
    // Writes the page as it would be saved into a private temporary folder
    // (the previous preview's goes first) and opens it with the desktop's
    // handler. True when the page was written and handed over.
    bool PagePreviewBtnClick();
    // A list item: the picture file type's icon, the file's name (shortened
    // with "..." to fit) and its size.
    void ImgLstBxDrawItem(platform::DeviceContext& dc, int index, const platform::Rect& rect);

private:
    std::string FilePart(const TImageInfo& image) const;
    void RefreshList();
    // The background picture converted for the page (kept until the form goes).
    mutable std::unique_ptr<TDocObject> BackgroundObject_;
    mutable std::unique_ptr<TImageInfo> BackgroundImage_;
    platform::Bitmap FormatIcons_[3];  // by picture format, made on first need
};

// The Save As dialog's entry after the document formats: a web page, saved
// as a copy through SaveDocAsWebPageTo; the dialog reports it as this type.
inline constexpr int kWebPageSaveFilterIndex = 6;
inline constexpr int32_t kWebPageSaveType = 100;

// Command 230 on the document. 0 saved, 1 cancelled, 2 failed.
uint8_t SaveDocAsWebPage(TDoc& doc);
// Saves the document as a web page under `fileName` without any dialog:
// title, author and keywords from its properties, pictures in the default
// format. 0 saved, 2 failed.
uint8_t SaveDocAsWebPageTo(TDoc& doc, const std::string& fileName);

// The page's file: in the proposed full name, out the chosen one; false
// when cancelled. Empty: the web-page save dialog.
using TWebPageFileChooser = std::function<bool(std::string& fileName)>;
TWebPageFileChooser SetWebPageFileChooser(TWebPageFileChooser chooser);

// Called with the dialog before it shows (tests drive it from here).
using TSaveAsWebShownHook = std::function<void(TSaveAsWebForm& form)>;
TSaveAsWebShownHook SetSaveAsWebShownHook(TSaveAsWebShownHook hook);
