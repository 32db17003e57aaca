#pragma once
// Save As eBook: asks for the file, shows the book's metadata in the
// "Save As eBook" dialog (title required, a date as YYYY, YYYY-MM or
// YYYY-MM-DD), remembers it per document, writes the book and then starts
// the outside Kindle converter when one is installed beside the program.
// A book that cannot be written is reported ("Error writing file").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/StdCtrls.h"
#include "formats/write/epub/EpubExport.h"

class TDoc;
class TDocObject;

// One entry of the dialog's cover box: "(None)", a picture of the
// document, a picture file, or the last entry that loads one.
struct TEbookCoverEntry {
    enum TKind : uint8_t { ckNone, ckPicture, ckFile, ckLoad };
    TKind Kind = ckNone;
    TAvailableCover Cover;        // ckPicture: the picture in the document
    std::string FileName;         // ckFile
    platform::Bitmap Thumbnail;   // square, the box's item height
};

class TEbookForm : public TStdDlgForm {
public:
    explicit TEbookForm(platform::ui::Component* owner);
    // The ten fields in the order of TSaveDocAsEbook_Options.
    platform::ui::Edit* Edits[10] = {};
    platform::ui::Button* PreviewBtn = nullptr;
    // Page margins and fonts: they change the options at once (the command
    // puts the old values back on Cancel).
    platform::ui::CheckBox* MargChkBx = nullptr;
    platform::ui::Button* MargSetupBtn = nullptr;
    platform::ui::ComboBox* FntCmbBx = nullptr;   // don't save, save, save and embed
    platform::ui::Button* EmbedExBtn = nullptr;
    // Cover image: thumbnails of the document's candidates between "(None)"
    // and "Load from file...".
    platform::ui::ComboBox* CoverCmbBx = nullptr;
    std::vector<TEbookCoverEntry> Covers;
    int32_t ThumbnailSize = 62;
    int OpenedCover = 0;   // the entry selected when the box was filled
    int ChosenCover = 0;   // the entry the box shows (never "Load from file...")
    TDoc* Doc = nullptr;
    // Sets the document and fills the cover box from it.
    void SetDoc(TDoc* doc);
    void FillCoverBox(const std::vector<TAvailableCover>& candidates);
    void MakeCoverThumbnail(TEbookCoverEntry& entry, TDocObject* picture);
    void CoverCmbBxChange();
    // Puts a changed cover choice into the document as one undoable step:
    // "(None)" as an empty "_ebook_cover" bookmark at the start, a picture
    // of the document under that bookmark, a picture file as a new centred
    // first paragraph fitted to the page. True when the document changed.
    bool ApplyCoverChoice();
    void SetOptions(const TSaveDocAsEbook_Options& options);
    TSaveDocAsEbook_Options CollectEbookOptions() const;
    // True when the entries may be used; else the box at fault gets the
    // focus and the reason is shown.
    bool ValidateEbookForm();
    void PreviewBtnClick();
    void MargChkBxClick();
    void FntCmbBxClick();
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// "Page margins": the four margins of the book's pages and their unit.
class TEbookPgMargForm : public TStdDlgForm {
public:
    explicit TEbookPgMargForm(platform::ui::Component* owner);
    platform::ui::Edit* TopEdt = nullptr;
    platform::ui::Edit* LeftEdt = nullptr;
    platform::ui::Edit* RightEdt = nullptr;
    platform::ui::Edit* BottomEdt = nullptr;
    platform::ui::ComboBox* UnitCmbBx = nullptr;  // %, in, cm, em, pt, px
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// "Font Embedding Exceptions": the installed fonts; the selected ones are
// never embedded.
class TEbookEmbedForm : public TStdDlgForm {
public:
    explicit TEbookEmbedForm(platform::ui::Component* owner);
    platform::ui::ListBox* LstBx = nullptr;
};

// A margin as typed ("," or "." as separator): true with a number of 0 or
// more, finite.
bool IsValidEbookMargin(std::string_view text);

// The dialogs; on OK they store the margins and unit, or the exceptions
// ("||" between names). True on OK.
bool ExecuteEbookMarginsDialog();
bool ExecuteEbookEmbedDialog();

// "2012", "2012-07" and "2012-07-31" (month 1-12, day 1-31).
bool IsValidEbookDate(std::u16string_view date);

// The remembered metadata of one document: for each non-empty field a
// three-letter tag, its byte length (4 bytes, little-endian) and its text
// in UTF-16LE. Unknown tags are skipped; a damaged blob gives what stood
// before the damage.
std::string EncodeEbookMeta(const TSaveDocAsEbook_Options& options);
TSaveDocAsEbook_Options DecodeEbookMeta(std::string_view blob);

struct TEbookCommandHooks {
    // The file to write; false when cancelled. Empty: the save dialog.
    std::function<bool(std::string& fileName)> ChooseFile;
    // Called with the dialog before it shows (tests drive it from here).
    std::function<void(TEbookForm& form)> Shown;
    // The picture file for "Load from file..."; false when cancelled.
    // Empty: the open-picture dialog.
    std::function<bool(std::string& fileName)> ChooseCoverFile;
    // Called with the margins or exceptions dialog before it shows.
    std::function<void(TStdDlgForm& form)> SubShown;
};
TEbookCommandHooks SetEbookCommandHooks(TEbookCommandHooks hooks);

// The command (id 231). 0 written, 1 cancelled, 2 failed (after the message).
uint8_t SaveAsEbookCommand(TDoc& doc);

// Starts the outside converter on a written book when a "kindlegen" program
// stands in the program's folder; from an argument vector, never a shell.
void RunKindleConverter(const std::string& fileName);
