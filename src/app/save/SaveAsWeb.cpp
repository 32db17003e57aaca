/*
 * Saves a document as a web page through a dialog that lets the user name and convert its
 * pictures, choose a background and preview the result. Init fills the controls from the document
 * and from the global Options, and the handlers write most choices straight back into Options,
 * which a cancelled dialog restores from a copy. BuildExport then turns the form's state into a
 * THtmlExport, and SaveWithExport puts that in force while the ordinary document writer runs. The
 * converted picture files belong to the form, so it has to stay alive until the writing is done.
 * The browser preview takes the same path into a temporary folder.
 */
#include "app/save/SaveAsWeb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/ParTags.h"
#include "formats/write/DocSave.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "platform/desktop/FileTypeIcon.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Shell.h"
#include "platform/system/AtomicFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "dialogs/files/ExtDialogs.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

// Both hooks are empty by default: without g_shown the dialog simply opens, and without g_chooser
// the ordinary save dialog asks for the name.
TSaveAsWebShownHook g_shown;
TWebPageFileChooser g_chooser;

// The name goes in as the suggestion and comes back as the choice; false means cancelled.
bool ChooseWebPageFile(std::string& fileName) {
    if (g_chooser) return g_chooser(fileName);
    return ChooseSaveFile(fileName, "Save Document As Web Page...", "htm", "Web Page (*.htm; *.html)|*.htm;*.html");
}

// The position of a name is the format number: the combo boxes pass their item index straight to
// SetFormat, so the order must not change. The last entry is offered only for all pictures
// together, not for a single one.
const char* const kFormatNames[] = {"PNG", "GIF", "JPEG", "Use optimal format"};

// The cast to uint8_t matters because tolower is undefined for negative values, which bytes of 128
// and more would be where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// A dot counts only with something on both sides of it: "a.png" has an extension, while ".png" and
// "a." have none.
bool HasExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// A plain file name: no folder part, nothing the file system refuses.
bool IsValidFileName(const std::string& name) {
    // The length is counted in bytes, so a name with non-ASCII letters in UTF-8 reaches 255 sooner
    // than its letter count suggests.
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || uint8_t(c) < 32) return false;
    return true;
}

// Stands for "no background colour" in Options and as the item value of "(None)". It lies outside
// the 24-bit colour range, so it cannot be mistaken for a real RGB colour, black included.
constexpr int32_t kNoBackground = int32_t(0x80000000u);

// The pixels of a picture file; empty when it is missing or no bitmap picture.
platform::Bitmap PicturePixels(const std::string& file) {
    // Each failure below gives the same empty bitmap, so callers need just one IsEmpty test. The
    // file is read and decoded again on every call; nothing is cached here.
    if (file.empty()) return {};
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes)) return {};
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded) return {};
    if (loaded.Kind != TLoadedPicture::Bitmap) return {};
    return loaded.Image;
}

Label* AddLabel(Component* owner, Control* parent, int x, int y, const std::string& text) {
    Label* l = Place<Label>(owner, parent, x, y, 120, 16);
    l->SetText(text);
    return l;
}

}  // namespace

// Lays the controls out from top to bottom with y as the running position, in unscaled units, and
// scales the whole form once at the end. The handlers are only connected here; the contents come
// with Init, which has to run before the form is shown or exported.
TSaveAsWebForm::TSaveAsWebForm(Component* owner, TDoc& doc) : TStdDlgForm(owner), Doc(doc) {
    Name = "SaveAsWebForm";
    SetText("Save As Web Page");
    SetPosition(poScreenCenter);
    int y = 8;
    // Captures y by reference, so each call places one label and edit and moves the layout down by
    // 28.
    auto row = [&](const std::string& label, Edit*& edit) {
        AddLabel(this, this, 8, y + 3, label);
        edit = Place<Edit>(this, this, 130, y, 300, 21);
        y += 28;
    };
    row("File name:", HTMLFileNameEdt);
    HTMLFileNameEdt->SetReadOnly(true);
    // Narrower than the other edits to make room for the "..." button: 130 + 272 ends at 402, and
    // the button runs from 406 to 430, where the other edits end.
    HTMLFileNameEdt->SetWidth(272);
    ChangeFileNameBtn = Place<Button>(this, this, 406, 8, 24, 21);
    ChangeFileNameBtn->Name = "ChangeFileNameBtn";
    ChangeFileNameBtn->SetText("...");
    ChangeFileNameBtn->OnClick = [this](Component*) {
        std::string name = HTMLFileNameEdt->GetText();
        if (ChooseWebPageFile(name)) HTMLFileNameEdt->SetText(name);
    };
    row("Title:", TitleEdt);
    row("Author:", AuthorEdt);
    row("Keywords:", KeywordsEdt);
    SepFldrChkBx = Place<CheckBox>(this, this, 8, y, 420, 20);
    SepFldrChkBx->SetText("Store pictures in a separate folder");
    SepFldrChkBx->OnClick = [this](Component*) { SepFldrChkBxClick(); };
    y += 28;
    // Owner-drawn, because each row shows an icon, a shortened name and the file size; the items'
    // own text is only the plain name.
    ImgLstBx = new ListBox(this, lbOwnerDrawFixed);
    ImgLstBx->SetParent(this);
    ImgLstBx->SetBounds(8, y, 200, 218);
    ImgLstBx->SetItemHeight(17);
    ImgLstBx->OnClick = [this](Component*) { UpdateImageControls(); };
    ImgLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t) {
        ImgLstBxDrawItem(dc, index, r);
    };
    AddLabel(this, this, 220, y, "Picture file name:");
    ImgFileNameEdt = Place<Edit>(this, this, 220, y + 18, 210, 21);
    ImgFileNameEdt->OnExit = [this](Component*) { ImgFileNameEdtExit(); };
    AddLabel(this, this, 220, y + 46, "Format:");
    ImgFmtCmbBx = Place<ComboBox>(this, this, 220, y + 64, 210, 21);
    // Stops before "Use optimal format", which only the box for all pictures offers.
    for (int i = 0; i < 3; ++i) ImgFmtCmbBx->AddItem(kFormatNames[i]);
    ImgFmtCmbBx->OnSelect = [this](Component*) { ImgFmtCmbBxClick(); };
    ImgNumChkBx = Place<CheckBox>(this, this, 220, y + 94, 210, 20);
    ImgNumChkBx->SetText("Number pictures from 1");
    ImgNumChkBx->OnClick = [this](Component*) { ImgNumChkBxClick(); };
    AddLabel(this, this, 220, y + 120, "Preview:");
    ImgPreviewImage = Place<Image>(this, this, 220, y + 138, 210, 80);
    y += 226;
    AddLabel(this, this, 8, y + 3, "Format of all pictures:");
    DefImgFmtCmbBx = Place<ComboBox>(this, this, 130, y, 300, 21);
    for (const char* n : kFormatNames) DefImgFmtCmbBx->AddItem(n);
    DefImgFmtCmbBx->OnSelect = [this](Component*) { DefImgFmtCmbBxClick(); };
    y += 32;
    AddLabel(this, this, 8, y + 3, "Background color:");
    BkColorCmbBx = Place<ComboBox>(this, this, 130, y, 150, 21);
    // Each item carries its colour as the item value. UpdateBackground finds the entry by that
    // value and BkColorCmbBxChange reads it back, so the names are free to change.
    BkColorCmbBx->AddItem("(None)", kNoBackground);
    for (const TStandardColor& c : kStandardColors) BkColorCmbBx->AddItem(c.Name, intptr_t(c.Color));
    BkColorCmbBx->OnSelect = [this](Component*) { BkColorCmbBxChange(); };
    BkPreviewImage = Place<Image>(this, this, 290, y, 140, 100);
    y += 28;
    AddLabel(this, this, 8, y + 3, "Background picture:");
    PictEdit = Place<Edit>(this, this, 130, y, 150, 21);
    PictEdit->SetReadOnly(true);
    y += 28;
    BrowsePictBtn = Place<Button>(this, this, 130, y, 72, 24);
    BrowsePictBtn->SetText("Browse...");
    BrowsePictBtn->OnClick = [this](Component*) { BrowsePictBtnClick(); };
    ClearPictBtn = Place<Button>(this, this, 208, y, 72, 24);
    ClearPictBtn->SetText("Clear");
    ClearPictBtn->OnClick = [this](Component*) { ClearPictBtnClick(); };
    y += 52;
    PagePreviewBtn = Place<Button>(this, this, 8, y + 8, 150, 25);
    PagePreviewBtn->Name = "PagePreviewBtn";
    PagePreviewBtn->SetText("Preview in Bro&wser...");
    PagePreviewBtn->OnClick = [this](Component*) { PagePreviewBtnClick(); };
    SetClientSize(440, y + 40);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    // The caption can be set only once CreateButtons has made the button.
    if (Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetText("Save");
    Buttons->PlaceButtons();
}

TSaveAsWebForm::~TSaveAsWebForm() {
    BackgroundImage_.reset();  // its converted file goes with it, before its picture
    BackgroundObject_.reset();
}

// Keeps the closing slash so that a file name can be appended directly: "/home/a/page.htm" gives
// "/home/a/", and a bare "page.htm" gives an empty string.
std::string TSaveAsWebForm::PageFolder() const {
    const std::string name = HTMLFileNameEdt->GetText();
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string TSaveAsWebForm::FilePart(const TImageInfo& image) const { return FileNameOf(image.FileName); }

// The page name is set first because CollectWebPictures takes the picture folder from that edit.
// The first picture is selected only after ApplyFormatToAll has filled the list, and the two
// update calls come last so that they show the finished state.
void TSaveAsWebForm::Init(const std::string& fileName) {
    HTMLFileNameEdt->SetText(fileName);
    std::string title = WideToUtf8(Doc.DocProps.Title);
    // A document without a title gets one derived from its text.
    if (title.empty()) Doc.TitleFromText(std::string(), true, title);
    TitleEdt->SetText(title);
    // Keywords and author remembered from an earlier save win over the document's own properties;
    // the latter serve only while nothing is remembered.
    KeywordsEdt->SetText(Options.SaveAsWeb.KWrds.empty() ? WideToUtf8(Doc.DocProps.Keywords) : Options.SaveAsWeb.KWrds);
    AuthorEdt->SetText(Options.SaveAsWeb.Author.empty() ? WideToUtf8(Doc.DocProps.Author) : Options.SaveAsWeb.Author);
    SepFldrChkBx->SetChecked(Options.SaveAsWeb.SepFldr);
    CollectWebPictures();
    // A stored format number above wifOptimal falls back to PNG, and ApplyFormatToAll writes the
    // corrected value back into Options.
    ApplyFormatToAll(Options.SaveAsWeb.DefImgFmt <= wifOptimal ? Options.SaveAsWeb.DefImgFmt : uint8_t(wifPng));
    if (!Images.empty()) ImgLstBx->SetItemIndex(0);
    UpdateImageControls();
    UpdateBackground();
}

void TSaveAsWebForm::BkColorCmbBxChange() {
    const int i = BkColorCmbBx->ItemIndex();
    if (i < 0) return;
    // The "(None)" value survives the trip through intptr_t, since widening keeps the sign and
    // narrowing gives the same 32 bits again.
    Options.SaveAsWeb.BkClr = int32_t(BkColorCmbBx->ItemObject(i));
    UpdateBackground();
}

// The chosen path is stored without a check. A file that cannot be shown leaves the preview plain,
// and CommitFields refuses one that is not a regular file.
void TSaveAsWebForm::BrowsePictBtnClick() {
    platform::ui::OpenDialog dialog(this);
    dialog.Title = "Background Picture";
    dialog.Filter = "Pictures (*.png;*.gif;*.jpg;*.jpeg;*.bmp)|*.png;*.gif;*.jpg;*.jpeg;*.bmp|All files (*.*)|*.*";
    dialog.FileName = Options.SaveAsWeb.BkImg;
    if (!dialog.Execute()) return;
    Options.SaveAsWeb.BkImg = dialog.FileName;
    UpdateBackground();
}

void TSaveAsWebForm::ClearPictBtnClick() {
    Options.SaveAsWeb.BkImg.clear();
    UpdateBackground();
}

// Brings the colour box, the picture name, the Clear button and the preview in line with Options.
// It only reads the settings, so handlers change Options first and then call this.
void TSaveAsWebForm::UpdateBackground() {
    const int32_t color = Options.SaveAsWeb.BkClr;
    int index = -1;
    for (int i = 0; i < BkColorCmbBx->ItemCount(); ++i)
        if (int32_t(BkColorCmbBx->ItemObject(i)) == color) index = i;
    if (index < 0) {
        // A colour of no name (from the settings) gets an entry of its own.
        BkColorCmbBx->AddItem(TColorManager::ColorName(TColor(color)), intptr_t(color));
        // The new entry stays in the box, so the next call finds the colour by its value and adds
        // no second one.
        index = BkColorCmbBx->ItemCount() - 1;
    }
    BkColorCmbBx->SetItemIndex(index);
    PictEdit->SetText(Options.SaveAsWeb.BkImg.empty() ? std::string("(None)") : Options.SaveAsWeb.BkImg);
    ClearPictBtn->SetEnabled(!Options.SaveAsWeb.BkImg.empty());
    BkPreviewImage->SetPicture(PaintBackgroundPreview(BkPreviewImage->Width(), BkPreviewImage->Height()));
}

platform::Bitmap TSaveAsWebForm::PaintBackgroundPreview(int32_t width, int32_t height) const {
    // Keeps the bitmap at least one pixel in each direction, even for a control without size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    platform::Bitmap preview(width, height, 24);
    const int32_t color = Options.SaveAsWeb.BkClr;
    const platform::ColorRef back =
        color == kNoBackground ? platform::ui::ResolveColor(platform::ui::clWindow) : platform::ColorRef(color) & 0xFFFFFF;
    preview.Fill(back);
    const platform::Bitmap picture = PicturePixels(Options.SaveAsWeb.BkImg);
    if (!picture.IsEmpty()) {
        // At the scale a default page (8.5 inches) has in the preview.
        const double scale = width / (12240.0 * 96 / 1440);
        // 12240 twips at 96 dpi are 816 pixels. In a preview 140 wide the scale is about 0.17, so
        // a picture 200 pixels wide gives tiles of 34. The minimum of 2 also keeps the modulo
        // below from dividing by zero.
        const int32_t tw = std::max(2, int32_t(picture.Width() * scale + 0.5));
        const int32_t th = std::max(2, int32_t(picture.Height() * scale + 0.5));
        // Repeats the tile by modulo and takes the nearest source pixel. With tiles of 34 from a
        // picture 200 wide, x = 40 is column 6 of the second tile and reads source column 6 * 200
        // / 34 = 35.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                preview.SetPixel(x, y, picture.Pixel((x % tw) * picture.Width() / tw, (y % th) * picture.Height() / th));
    }
    const platform::ColorRef windowText = platform::ui::ResolveColor(platform::ui::clWindowText);
    // The text colour is adapted only to a plain background; over a picture the normal window text
    // colour is used.
    const platform::ColorRef ink = !picture.IsEmpty() ? windowText : AdaptColorToBackground(windowText, back);
    {
        // The block ends the device context before the bitmap it draws on is returned.
        platform::DeviceContext dc(preview);
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ink);
        const std::u16string text = u"Preview";
        const platform::Size extent = dc.TextExtentW(text);
        for (int i = 0; i < 6; ++i)
            dc.TextOutW((width - extent.cx) / 2 + (i % 2 ? 5 : 0), 5 + i * extent.cy, text);
        platform::Brush frame;
        frame.color = ink;
        dc.FrameRect(platform::Rect{0, 0, width, height}, frame);
    }
    return preview;
}

// Builds the picture list by walking the tags in the paragraphs of the main text, the footnotes
// and the endnotes, so the pictures are numbered in that order. Images is rebuilt from nothing,
// which drops names and formats set by hand.
void TSaveAsWebForm::CollectWebPictures() {
    Images.clear();
    // A reference into Options, so the numbering carries on from one save to the next unless it
    // restarts at 1.
    int32_t& index = Options.Internal.SavePict_Web_Index;
    const bool restart = Options.SaveAsWeb.RestartImgNum || Options.SaveAsWeb.SepFldr;
    if (restart) index = 1;
    const std::string folder = PageFolder();
    for (int story : {int(stMain), int(stFootnotes), int(stEndnotes)}) {
        const int32_t first = Doc.StoryStart(story);
        for (int32_t p = first; p < first + Doc.StoryParCount[story]; ++p) {
            const TPar* par = Doc.Par(p);
            if (!par) continue;
            const TMemory& c = par->Content;
            // Content mixes text bytes with tags of ParTagSize bytes. The scan moves one byte at a
            // time until a tag starts and then steps over it whole, so bytes inside a tag are
            // never taken for another tag. The loop condition ensures that a complete tag fits
            // before it is read.
            for (int32_t off = 0; off + ParTagSize <= c.Size;) {
                if (!IsTagAt(c, off)) {
                    ++off;
                    continue;
                }
                const uint8_t kind = TagKindAt(c.Data + off);
                const int32_t v = TagValueAt(c.Data + off);
                off += ParTagSize;
                // The tag value is a 1-based index into Doc.Objects, so 1 means Objects[0]; zero,
                // negative and too large values are skipped.
                if ((kind != tkPicture && kind != tkOleObject) || v < 1 || size_t(v) > Doc.Objects.size()) continue;
                TDocObject* object = Doc.Objects[size_t(v - 1)].get();
                if (!object || !object->Image) continue;
                // An object that several tags refer to gets one entry only, because BuildExport
                // keys the pictures by object and one file serves every use.
                const bool seen = std::any_of(Images.begin(), Images.end(),
                                              [&](const auto& i) { return &i->Object == object; });
                if (seen) continue;
                auto info = std::make_unique<TImageInfo>(*object);
                // NextImageName returns the name up to and including the dot, so only the
                // extension is added. PNG is just the start value: Init applies the remembered
                // format right afterwards.
                info->FileName = NextImageName(folder, index, restart) + "png";
                Images.push_back(std::move(info));
            }
        }
    }
    RefreshList();
}

// The selection is kept by position, which is enough because the callers rename or convert
// pictures without reordering them. Entry i of the list has to stay Images[i], since the handlers
// use the list index directly. The edit and format box are not refreshed here; that is left to
// UpdateImageControls.
void TSaveAsWebForm::RefreshList() {
    const int selected = ImgLstBx->ItemIndex();
    ImgLstBx->ClearItems();
    for (const auto& image : Images) ImgLstBx->AddItem(FilePart(*image));
    if (selected >= 0 && selected < ImgLstBx->ItemCount()) ImgLstBx->SetItemIndex(selected);
}

// Also makes the format the remembered default, which BuildExport uses for the background picture
// too.
void TSaveAsWebForm::ApplyFormatToAll(uint8_t format) {
    Options.SaveAsWeb.DefImgFmt = format;
    for (auto& image : Images) image->SetFormat(format);
    RefreshList();
}

// Takes over the typed picture name. It runs when the edit loses the focus, and is also called
// directly before saving and before the preview, so that a name still being typed is not lost.
void TSaveAsWebForm::ImgFileNameEdtExit() {
    const int selected = ImgLstBx->ItemIndex();
    if (selected < 0 || size_t(selected) >= Images.size()) return;
    TImageInfo& image = *Images[size_t(selected)];
    std::string typed = ImgFileNameEdt->GetText();
    // Typing "logo" for a PNG picture gives "logo.png"; an extension that was typed is left alone.
    if (!HasExtension(typed)) typed += std::string(".") + WebImageExtension(image.Format);
    if (typed != FilePart(image)) {
        if (!IsValidFileName(typed)) {
            ShowWarning("Velmoria could not create file\r\"" + typed +
                        "\".\rProbably the filename is too long, or contains invalid characters.");
            // Puts the old name back into the edit, as the picture itself has not been changed.
            UpdateImageControls();
            return;
        }
        // Cuts the file part off the end, leaving the folder with its closing slash.
        const std::string folder = image.FileName.substr(0, image.FileName.size() - FilePart(image).size());
        image.FileName = folder + typed;
        // Another picture of that name moves to the next free number.
        for (auto& other : Images) {
            // Names are compared without regard to case, because "Logo.png" and "logo.png" are one
            // file on a case-insensitive file system and one picture would overwrite the other.
            if (other.get() == &image || Lower(FilePart(*other)) != Lower(typed)) continue;
            int32_t& index = Options.Internal.SavePict_Web_Index;
            // A number may itself give a name that was typed by hand for another picture, so each
            // candidate is checked against the whole list. The limit keeps the search from running
            // forever.
            for (int tries = 0; tries < 100000; ++tries) {
                other->FileName = NextImageName(folder, index, false) + WebImageExtension(other->Format);
                const bool clash = std::any_of(Images.begin(), Images.end(), [&](const auto& i) {
                    return i.get() != other.get() && Lower(FilePart(*i)) == Lower(FilePart(*other));
                });
                if (!clash) break;
            }
        }
        RefreshList();
    }
    UpdateImageControls();
}

// Ticking the box renames every picture, including those named by hand, while clearing it leaves
// the names as they are. The count runs in a local variable, so the running number in Options is
// not touched here.
void TSaveAsWebForm::ImgNumChkBxClick() {
    Options.SaveAsWeb.RestartImgNum = ImgNumChkBx->Checked();
    if (Options.SaveAsWeb.RestartImgNum) {
        const std::string folder = PageFolder();
        int32_t index = 1;
        for (auto& image : Images)
            image->FileName = NextImageName(folder, index, true) + WebImageExtension(image->Format);
        RefreshList();
    }
    UpdateImageControls();
}

void TSaveAsWebForm::SepFldrChkBxClick() {
    Options.SaveAsWeb.SepFldr = SepFldrChkBx->Checked();
    if (Options.SaveAsWeb.SepFldr && !Options.SaveAsWeb.RestartImgNum) {
        ImgNumChkBx->SetChecked(true);  // numbers the pictures from 1
        // The option need not stay set for the separate folder's sake: CollectWebPictures restarts
        // the numbering whenever SepFldr is on.
        Options.SaveAsWeb.RestartImgNum = false;
    }
    UpdateImageControls();
}

void TSaveAsWebForm::ImgFmtCmbBxClick() {
    const int selected = ImgLstBx->ItemIndex();
    const int format = ImgFmtCmbBx->ItemIndex();
    // The range of the format is checked as well as the selection, because a combo box without a
    // choice has the index -1.
    if (selected < 0 || size_t(selected) >= Images.size() || format < 0 || format > 2) return;
    Images[size_t(selected)]->SetFormat(uint8_t(format));
    RefreshList();
    UpdateImageControls();
}

void TSaveAsWebForm::DefImgFmtCmbBxClick() {
    const int format = DefImgFmtCmbBx->ItemIndex();
    if (format < 0 || format > 3) return;
    ApplyFormatToAll(uint8_t(format));
    UpdateImageControls();
}

// Shows the state of the selected picture and of Options in the controls. Handlers call it after
// their change, and after RefreshList where the names may differ, since it relies on the list's
// current selection.
void TSaveAsWebForm::UpdateImageControls() {
    const bool any = !Images.empty();
    ImgLstBx->SetEnabled(any);
    ImgFileNameEdt->SetEnabled(any);
    ImgFmtCmbBx->SetEnabled(any);
    DefImgFmtCmbBx->SetItemIndex(Options.SaveAsWeb.DefImgFmt <= 3 ? Options.SaveAsWeb.DefImgFmt : 0);
    // A separate folder implies numbering from 1, so the choice is locked while that is on.
    ImgNumChkBx->SetEnabled(!Options.SaveAsWeb.SepFldr);
    // Painted before the early return below, so that without a selection the preview shows
    // "(None)" instead of the previous picture.
    ImgPreviewImage->SetPicture(PaintImagePreview(ImgPreviewImage->Width(), ImgPreviewImage->Height()));
    const int selected = ImgLstBx->ItemIndex();
    if (selected < 0 || size_t(selected) >= Images.size()) return;
    ImgFileNameEdt->SetText(FilePart(*Images[size_t(selected)]));
    ImgFmtCmbBx->SetItemIndex(Images[size_t(selected)]->Format);
}

platform::Bitmap TSaveAsWebForm::PaintImagePreview(int32_t width, int32_t height) const {
    width = std::max(width, 1);
    height = std::max(height, 1);
    platform::Bitmap preview(width, height, 24);
    preview.Fill(platform::ui::ResolveColor(platform::ui::clWindow));
    const int selected = ImgLstBx->ItemIndex();
    // Shows the file as it will be exported, in the chosen format, so the loss from a conversion
    // to JPEG or GIF can be seen.
    const platform::Bitmap picture = selected >= 0 && size_t(selected) < Images.size()
                                         ? PicturePixels(Images[size_t(selected)]->ChosenFile())
                                         : platform::Bitmap();
    if (picture.IsEmpty() || picture.Width() <= 0 || picture.Height() <= 0) {
        platform::DeviceContext dc(preview);
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(platform::ui::ResolveColor(platform::ui::clWindowText));
        const std::u16string text = u"(None)";
        const platform::Size extent = dc.TextExtentW(text);
        dc.TextOutW((width - extent.cx) / 2, (height - extent.cy) / 2, text);
        return preview;
    }
    // Fitted: as large as the box allows, never enlarged, centred.
    const double scale = std::min({1.0, double(width) / picture.Width(), double(height) / picture.Height()});
    // A picture of 420 x 200 in a box of 210 x 80 has the scale min(1, 0.5, 0.4) = 0.4 and becomes
    // 168 x 80, starting 21 from the left. The minimum of 1 keeps very thin pictures visible: 2000
    // x 1 would otherwise get a height of 0.
    const int32_t w = std::max(1, int32_t(picture.Width() * scale));
    const int32_t h = std::max(1, int32_t(picture.Height() * scale));
    const int32_t left = (width - w) / 2, top = (height - h) / 2;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            preview.SetPixel(left + x, top + y, picture.Pixel(x * picture.Width() / w, y * picture.Height() / h));
    return preview;
}

// Stores keywords and author and tells whether the form may be used. The two are stored before the
// checks, so they are kept even when the result is false. The title is not remembered; BuildExport
// reads it from its edit.
bool TSaveAsWebForm::CommitFields() {
    Options.SaveAsWeb.KWrds = KeywordsEdt->GetText();
    Options.SaveAsWeb.Author = AuthorEdt->GetText();
    const std::string& picture = Options.SaveAsWeb.BkImg;
    if (!picture.empty() && !std::filesystem::is_regular_file(picture)) {
        ShowWarning("Cannot open file \"" + picture + "\".");
        PictEdit->SetFocus();
        return false;
    }
    return !HTMLFileNameEdt->GetText().empty();
}

// Collects all that the HTML writer needs. The result refers to the document's objects by address
// and to files that the form's TImageInfo objects hold, so it can be used only while both the
// document and the form exist. Calling it again, as a preview followed by a save does, replaces
// the background file of the earlier call.
void TSaveAsWebForm::BuildExport(THtmlExport& info) const {
    info.Title = Utf8ToWide(TitleEdt->GetText());
    info.Author = Utf8ToWide(AuthorEdt->GetText());
    info.Keywords = Utf8ToWide(KeywordsEdt->GetText());
    info.PictureCount = int32_t(Images.size());
    for (const auto& image : Images)
        info.Pictures[&image->Object] = THtmlPicture{FilePart(*image), image->ChosenFile()};
    // The background picture in the default format, named after the page.
    // One that cannot be read gives no file, and the page no background picture.
    BackgroundImage_.reset();
    // Released after BackgroundImage_, which was built on this object.
    BackgroundObject_.reset();
    std::string bytes;
    TLoadedPicture loaded;
    std::string error;
    if (!Options.SaveAsWeb.BkImg.empty() && platform::ReadWholeFile(Options.SaveAsWeb.BkImg, bytes) &&
        LoadPicture(bytes, TPictureType::Unknown, loaded, error) == TPictureLoadResult::Loaded) {
        // The object is kept in a member, not a local variable, because the converted file has to
        // outlast this method until the page is written.
        BackgroundObject_ = CreatePicture(&Doc, std::move(loaded));
        if (BackgroundObject_) {
            BackgroundImage_ = std::make_unique<TImageInfo>(*BackgroundObject_);
            const uint8_t format = Options.SaveAsWeb.DefImgFmt <= wifOptimal ? Options.SaveAsWeb.DefImgFmt : uint8_t(wifPng);
            // The names are filled in only after a successful conversion; otherwise both stay
            // empty and the page gets no background picture.
            if (BackgroundImage_->SetFormat(format)) {
                info.BackgroundFile = BackgroundImage_->ChosenFile();
                std::string page = FileNameOf(HTMLFileNameEdt->GetText());
                // Only the last extension is cut: "page.v2.htm" with PNG gives
                // "page.v2_background.png".
                const size_t dot = page.rfind('.');
                if (dot != std::string::npos && dot > 0) page.resize(dot);
                info.BackgroundName = page + "_background." + WebImageExtension(BackgroundImage_->Format);
            }
        }
    }
}

void TSaveAsWebForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // Comes before the checks because OK can be pressed while the name edit still has the
        // focus. A name that is refused there is reported and the picture keeps its old one.
        ImgFileNameEdtExit();
        if (!CommitFields()) {
            // Keeps the dialog open; the inherited handler is skipped on purpose here, as it deals
            // with the button in the normal way.
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

void TSaveAsWebForm::ImgLstBxDrawItem(platform::DeviceContext& dc, int index, const platform::Rect& r) {
    const bool selected = index == ImgLstBx->ItemIndex();
    dc.FillRect(r, platform::SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
    if (index < 0 || size_t(index) >= Images.size()) return;
    const TImageInfo& image = *Images[size_t(index)];
    const std::string file = image.ChosenFile();
    const size_t format = image.Format <= 2 ? size_t(image.Format) : 0;
    // One icon per format is fetched when the first row needing it is drawn, and then reused for
    // all rows of that format.
    if (FormatIcons_[format].IsEmpty() && !file.empty()) FormatIcons_[format] = platform::FileTypeIcon(file, 16);
    const platform::Bitmap& icon = FormatIcons_[format];
    if (!icon.IsEmpty()) dc.DrawBitmap(r.left + 3, r.top + (r.Height() - icon.Height()) / 2, icon);
    dc.SelectFont(MakeFontHandle(ImgLstBx->Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(ResolveColor(selected ? clHighlightText : clWindowText));
    // The name loses characters from its end until it fits beside the size.
    std::u16string name = Utf8ToWide(FilePart(image));
    // The 112 pixels are 22 for the icon before the name, 80 for the size column and a gap of 10.
    // In a row 200 wide the name gets 88 pixels, from 22 to 110, and the size starts at 120.
    const int32_t room = r.Width() - 112;
    if (dc.TextExtentW(name).cx > room) {
        while (!name.empty() && dc.TextExtentW(name + u"...").cx > room) name.pop_back();
        name += u"...";
    }
    const int32_t nameTop = r.top + (r.Height() - dc.TextExtentW(name).cy) / 2;
    dc.TextOutW(r.left + 22, nameTop, name);
    if (!file.empty()) {
        const std::u16string size = Utf8ToWide(FormatFileSize(file));
        dc.TextOutW(r.right - 80, r.top + (r.Height() - dc.TextExtentW(size).cy) / 2, size);
    }
}

namespace {

// The folder of the last browser preview; it goes with the next preview and
// when the program ends.
struct TWebPreviewFolder {
    std::string Folder;
    // Errors are swallowed through the error code, because this also runs from the destructor,
    // where an exception would end the program. The name is cleared in any case, so a second call
    // does nothing.
    void Remove() {
        if (Folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
        Folder.clear();
    }
    ~TWebPreviewFolder() { Remove(); }
};
TWebPreviewFolder& WebPreviewFolder() {
    // A function-local static is made at the first preview and destroyed at program exit, which is
    // what removes the last folder.
    static TWebPreviewFolder folder;
    return folder;
}

// Declared ahead for the preview below; the definition stands in a later unnamed namespace block,
// which is the same namespace within one source file.
uint8_t SaveWithExport(TDoc& doc, const std::string& fileName, const THtmlExport& info);

}  // namespace

// Writes the page into a fresh temporary folder and opens it with the desktop's program. The
// folder cannot be removed on return, because the browser loads the page and its pictures on its
// own time.
bool TSaveAsWebForm::PagePreviewBtnClick() {
    ImgFileNameEdtExit();
    if (!CommitFields()) return false;
    // Done only after the fields have passed, so a refused entry leaves the page of the previous
    // preview in place.
    WebPreviewFolder().Remove();
    const std::string folder = MakeTempSubfolder();
    if (folder.empty()) {
        ShowMessageBox(WriteErrorText(FileNameOf(HTMLFileNameEdt->GetText())), mkError, mbOK);
        return false;
    }
    // Recorded before anything is written, so that a half-written page is removed later as well.
    WebPreviewFolder().Folder = folder;
    const std::string page = (std::filesystem::path(folder) / FileNameOf(HTMLFileNameEdt->GetText())).string();
    THtmlExport info;
    BuildExport(info);
    // The document keeps its name and format: the page is a copy.
    if (SaveWithExport(Doc, page, info) != scSaved) return false;
    if (!platform::OpenWithDesktop(page)) {
        ShowInfo("Sorry, but Velmoria cannot open the page in a web browser.");
        return false;
    }
    return true;
}

// Returns the chooser that was in force, so a caller can put it back afterwards.
TWebPageFileChooser SetWebPageFileChooser(TWebPageFileChooser chooser) { return std::exchange(g_chooser, std::move(chooser)); }

TSaveAsWebShownHook SetSaveAsWebShownHook(TSaveAsWebShownHook hook) {
    TSaveAsWebShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

namespace {

// The scope object makes the export data available to the writer for the length of this call only.
// It is given the address of info, which must therefore outlive the call. Every result other than
// scSaved is reported as scFailed.
uint8_t SaveWithExport(TDoc& doc, const std::string& fileName, const THtmlExport& info) {
    THtmlExportScope scope(&info);
    return DocSaveToFileName(doc, fileName, 1) == scSaved ? scSaved : scFailed;
}

std::string PageNameOf(const TDoc& doc) {
    std::string name = doc.FileName;
    if (name.empty()) return "page.htm";
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // The dot must come after the last slash: "/home/a/report.v2.rtf" gives
    // "/home/a/report.v2.htm", while "/docs.d/notes" keeps its folder and becomes
    // "/docs.d/notes.htm".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".htm";
}

}  // namespace

// Saves without showing the dialog, but still builds the form, so pictures, names and background
// come out as they would with the dialog's start values. What Init changes in Options, such as the
// running picture number, stays changed.
uint8_t SaveDocAsWebPageTo(TDoc& doc, const std::string& fileName) {
    TSaveAsWebForm form(nullptr, doc);
    form.Init(fileName);
    THtmlExport info;
    form.BuildExport(info);
    return SaveWithExport(doc, fileName, info);
}

uint8_t SaveDocAsWebPage(TDoc& doc) {
    std::string page = PageNameOf(doc);
    if (!ChooseWebPageFile(page)) return scCancelled;
    // Copied before Init, because Init itself already changes the picture number and the default
    // format, and the handlers go on writing to Options while the dialog is open.
    const TOptions saved = Options;
    TSaveAsWebForm form(nullptr, doc);
    form.Init(page);
    // Called with the form filled in but not yet shown.
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) {
        // Nothing the dialog changed stays.
        Options = saved;
        return scCancelled;
    }
    THtmlExport info;
    form.BuildExport(info);
    // The name is read from the form, not from page, as the "..." button may have changed it.
    return SaveWithExport(doc, form.HTMLFileNameEdt->GetText(), info);
}
