#pragma once
// The save commands of a document: Save, Save As, Save Copy As and Save As
// Template. They choose the file and the format, talk to the user through
// the save dialog, ask before formatting is lost in a poorer format and
// make a backup before a file is overwritten. Every file goes out through
// the save entry (DocSave.h), which replaces the target only once the new
// file is complete; a failed save leaves the document's name, format,
// password and modified state as they were.
//
// The dialogs (save dialog, Document Properties, the password for an
// encrypted document) are hooks the windows above install; tests answer
// them directly.
#include <cstdint>
#include <functional>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

// Results of the commands.
enum : uint8_t { scSaved = 0, scCancelled = 1, scFailed = 2 };

// What the save dialog shows and, on OK, what the user chose.
struct TSaveDialogRequest {
    std::string Title;
    std::string FileName;        // in: proposed full name; out: the chosen full name
    std::string Folder;          // the folder the dialog opens in (with "/")
    int32_t Format = dfmtRtf;    // in: the type shown; out: the type chosen
    bool TemplateMode = false;   // the preview shows templates
};

struct TSaveCommandHooks {
    // The save dialog; false when cancelled. Empty: every dialog is cancelled.
    std::function<bool(TSaveDialogRequest& request)> SaveDialog;
    // The picture save dialog (Format: the picture type 0-6, BMP, EMF, WMF,
    // JPEG, GIF, PNG, TIFF); false when cancelled. Empty: cancelled.
    std::function<bool(TSaveDialogRequest& request)> PictureSaveDialog;
    // The Document Properties dialog; false when cancelled. Empty: OK.
    std::function<bool(TDoc& doc)> DocPropertiesDialog;
    // The password for an encrypted save: true with the key bytes scrambled
    // by the encryption manager. Empty: cancelled.
    std::function<bool(std::string& scrambledPassword)> AskPasswordForSaving;
    // A saved document took a new name: its window icon, the main window's
    // frame and its document bar button follow.
    std::function<void(TDoc& doc)> DocRenamed;
    // Every document window's caption ("(copy)", "(read-only)"...).
    std::function<void()> UpdateDocCaptions;
    // The name and password the open/save dialog's preview may use while
    // the dialog runs; called with empty texts when it is over.
    std::function<void(const std::string& fileName, const std::string& scrambledPassword)> RememberForPreview;
};
// Installs the hooks; returns the previous ones.
TSaveCommandHooks SetSaveCommandHooks(TSaveCommandHooks hooks);

// TDoc::PromptProperties: false when the user cancelled the properties.
bool DocPromptProperties(TDoc& doc, bool force);

// TDoc::Save: 0 saved, 1 cancelled or nothing done, 2 failed.
uint8_t DocSave(TDoc& doc);

// TDoc::SaveAs. Without the dialog the document is saved under `name` in
// its own format; `folderPrefix` (when not null) is the folder the dialog
// proposes.
uint8_t DocSaveAs(TDoc& doc, const std::string& name, bool withDialog, const std::string* folderPrefix = nullptr);

// TDoc::SaveSelectionAs: the selection (one fragment, or pieces that join
// into one) saved as a document of its own; the document keeps its name.
uint8_t DocSaveSelectionAs(TDoc& doc);

// TDoc::AddToClipLibrary: the selection (one fragment, or pieces that
// join) saved as a clip inside the clip library, a single picture as a
// picture file in its pictures, any other selection as a document named
// after its first words. A name outside the library is refused and asked
// again. 0 saved, 1 cancelled, 2 failed.
uint8_t DocAddToClipLibrary(TDoc& doc);

// TDoc::SavePictures: the first selected picture through the picture
// dialog, the others under the following numbers of the chosen name
// (names that exist are passed over). 0 saved, 1 cancelled, 2 failed.
uint8_t DocSavePictures(TDoc& doc);

// TDoc::SaveCopyAs and TDoc::SaveAsTemplate.
uint8_t DocSaveCopyAs(TDoc& doc);
uint8_t DocSaveAsTemplate(TDoc& doc);

// TDoc::SaveToFileName: the document written as a copy under another
// name (bit 0 of flags: as HTML); its own name and state stay. 0 or 2.
uint8_t DocSaveToFileName(TDoc& doc, const std::string& name, uint8_t flags);

// TDoc::ConfirmFormatDowngrade: true when the user declined to save the
// range (null: the whole document) in the format, or the format cannot be
// written.
bool DocConfirmFormatDowngrade(TDoc& doc, const TFragment* range, int32_t format);

// What the format would lose of the range (null: the whole document): one
// "\r\n* ..." line per kind; empty when nothing.
std::string FormatLossList(const TDoc& doc, const TFragment* range, int32_t format);

// The type the save dialog shows next (it keeps the type last chosen).
int32_t SaveDialogType();
void SetSaveDialogType(int32_t format);
