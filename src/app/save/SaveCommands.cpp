/*
 * Runs the save commands: each proposes a name and a format, puts the proposal to a dialog hook,
 * and reopens the dialog with the last answer while that answer has to be refused. DocSave writes
 * in place after a backup, or turns to DocSaveAs when the document has no usable file of its own
 * or its format would lose something. DocSaveAs leaves the document under the new name, whereas
 * copies and templates go through DocSaveToFileName, which puts the old name back. The hooks and
 * the last chosen dialog format are shared by the commands, and a save dialog hook that is not
 * installed counts as a cancelled dialog. Results are scSaved, scCancelled or scFailed, and
 * writing itself is left to SaveDocToFile, SaveRangeToFile and SavePictureToFile.
 */
#include "app/save/SaveCommands.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>

#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/save/SaveAsWeb.h"
#include "formats/write/batch/BatchConversion.h"
#include "formats/write/PartialSaves.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Sentences.h"
#include "foundation/styles/Formats.h"
#include "document/model/ParTags.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/PathUtils.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "formats/read/DocLoad.h"
#include "formats/write/Backups.h"
#include "formats/DocFormatTable.h"
#include "formats/write/DocSave.h"
#include "formats/write/SafeCopies.h"
#include "platform/files/FileIdentity.h"
#include "platform/text/Unicode.h"
#include "foundation/Seams.h"
#include "services/ClipLib.h"

namespace {

// Created on first use, so code that runs during static initialisation can already reach the
// hooks.
TSaveCommandHooks& Hooks() {
    static TSaveCommandHooks hooks;
    return hooks;
}

// The format the next document dialog opens on, RTF at first. RunDialog stores what the user
// picked, and the commands preset it when they propose a format of their own.
int32_t& DialogType() {
    static int32_t type = dfmtRtf;
    return type;
}

// These tell ShowOptionalMessage which question is being asked: the loss of formatting in
// DocConfirmFormatDowngrade, or overwriting another application's changes in DocSave.
constexpr uint8_t kOptFormatLoss = 2;
constexpr uint8_t kOptOverwriteOtherChanges = 3;

// Only the first "%s" is replaced, and the inserted value is not scanned again, so a file name
// that contains percent signs appears as it is. A text without the mark comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Only the part after the last dot of the file name is exchanged: "/docs/v1.2/plan.old.doc" keeps
// the stem "plan.old". The dot in the folder does not count, because the search runs on the bare
// name. A name without a dot, or with its only dot in front as in ".notes", is kept whole and the
// extension is added.
std::string WithExtension(const std::string& path, int32_t format) {
    const std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return FolderOf(path) + stem + "." + DefaultExtensionOfFormat(format);
}

// Compares byte by byte and ignores case. An empty prefix matches nothing; otherwise a special
// folder that comes back empty would make InTemporaryPlace true for every path.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    if (prefix.empty() || s.size() < prefix.size()) return false;
    // The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8
    // letters outside ASCII would be as plain char.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(uint8_t(s[i])) != std::tolower(uint8_t(prefix[i]))) return false;
    return true;
}

bool FileExists(const std::string& path) { return platform::FileIdentityOf(path).Exists; }

// Another open document under this name (the document itself does not count).
TDoc* OtherOpenDoc(const TDoc& doc, const std::string& name) {
    TDoc* open = Shell().FindDocByFileName(name);
    return open == &doc ? nullptr : open;
}

void WarnOpenDocument(const std::string& name) {
    ShowMessageBox(Fill("You cannot overwrite open documents. A document with same name (\"%s\") is already open "
                        "from the same folder. You can either save the present document to a different name, or "
                        "retain the same name for this second document by saving it to a different folder.",
                        FileNameOf(name)),
                   mkWarning, mbOK);
}

void UsedByOtherProgram(const std::string& name) {
    ShowMessageBox(Fill("File \"%s\" is used by another program.", name), mkWarning, mbOK);
}

void OpenedReadOnly(const std::string& name) {
    ShowMessageBox(Fill("Document \"%s\" was opened as read-only.", name), mkInformation, mbOK);
}

// False means no usable answer: no hook, a cancelled dialog or an empty name. The format is stored
// before the name is looked at, so an answer the caller then refuses still decides DialogType.
bool RunDialog(TSaveDialogRequest& request) {
    const TSaveCommandHooks& h = Hooks();
    if (!h.SaveDialog || !h.SaveDialog(request)) return false;
    DialogType() = request.Format;
    return !request.FileName.empty();
}

// The password of an encrypted save; false when the user cancelled.
bool AskPassword(TDoc& doc) {
    const TSaveCommandHooks& h = Hooks();
    std::string scrambled;
    // An empty password is treated like a cancelled dialog.
    if (!h.AskPasswordForSaving || !h.AskPasswordForSaving(scrambled) || scrambled.empty()) return false;
    // The password goes into the document at once, before anything is written. A caller that does
    // not keep it has to put the old one back, as FormatSwap does for copies and DocSaveAs does
    // after a failed write.
    SetDocScrambledPassword(doc, scrambled);
    return true;
}

// Switching off passes two empty strings in place of the document's name and password. DocSaveAs
// therefore makes that call on each return after it has switched this on, and a new early return
// there needs it too.
void RememberForPreview(const TDoc& doc, bool on) {
    const TSaveCommandHooks& h = Hooks();
    if (!h.RememberForPreview) return;
    if (on)
        h.RememberForPreview(doc.FileName, DocScrambledPassword(doc));
    else
        h.RememberForPreview({}, {});
}

// The stored setting is used only if it lies between dfmtRtf and dfmtText and can be written; a
// damaged or outdated number ends up as RTF.
int32_t DefaultFormat() {
    const int32_t f = Options.General.DefDocTemplates.DefDocFmt;
    return f >= dfmtRtf && f <= dfmtText && IsSaveableFormat(f) ? f : dfmtRtf;
}

// Follows the same rule as DefaultFormat, but for the format last used to save a selection, which
// is remembered apart from the one for whole documents.
int32_t SelectionDefaultFormat() {
    const int32_t f = Options.Internal.SaveSelAs_DefDocFmt;
    return f >= dfmtRtf && f <= dfmtText && IsSaveableFormat(f) ? f : dfmtRtf;
}

TFragment MainRange(const TDoc& doc) {
    TFragment range{};
    MainTextRange(doc, range);
    return range;
}

// Reads the size under doc.FileName, so it has to run while that still names the file just
// written. A size that cannot be read leaves the old value, and one too large for the 32-bit field
// is capped: 3,000,000,000 bytes are recorded as 2,147,483,647.
void AfterSuccessfulWrite(TDoc& doc) {
    const uint64_t size = GetFileSizeByName(doc.FileName);
    if (size != kInvalidFileSizeValue) doc.DocProps.FileSize = int32_t(std::min<uint64_t>(size, INT32_MAX));
}

// A path with "." and ".." taken out, so that a folder test cannot be
// passed by a name that only starts inside the folder.
std::string NormalPath(const std::string& path) {
    // Works on the text alone: the file need not exist and links are not followed.
    // "/lib/a/../../x.rtf" becomes "/x.rtf", which no longer begins with "/lib". The result has
    // forward slashes, which RelativeFolder counts on.
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// The swap of format and password around a copy, undone on every way out.
class FormatSwap {
public:
    // Takes the present format and password, so it must be constructed before either is changed.
    explicit FormatSwap(TDoc& doc) : doc_(doc), format_(doc.Format), password_(DocScrambledPassword(doc)) {}
    ~FormatSwap() {
        doc_.Format = format_;
        // The password is set again only if it really changed; a copy in an unencrypted format
        // leaves it alone.
        if (DocScrambledPassword(doc_) != password_) SetDocScrambledPassword(doc_, password_);
    }
    // A copy would restore the same document a second time when it goes.
    FormatSwap(const FormatSwap&) = delete;
    FormatSwap& operator=(const FormatSwap&) = delete;

private:
    TDoc& doc_;
    int32_t format_;
    std::string password_;
};

// Save Copy As and the templates: the copy in the chosen format, the
// document's own format and password back afterwards.
uint8_t SaveCopyInFormat(TDoc& doc, const std::string& name, int32_t format) {
    // Declared ahead of AskPassword, because a password entered there is already in the document
    // and has to be taken out again even when the save fails.
    FormatSwap swap(doc);
    if (format == dfmtEncrypted && !AskPassword(doc)) return scCancelled;
    // DocSaveToFileName has no format parameter and writes in doc.Format, so the choice has to be
    // in the document before the call.
    doc.Format = format;
    const uint8_t result = DocSaveToFileName(doc, name, 0);
    if (result == scSaved) {
        const TSaveServices& s = SaveServices();
        if (s.AddRecentFile) s.AddRecentFile(name);
        if (s.RequestUpdateUI) s.RequestUpdateUI();
    }
    return result;
}

// A document under the temporary folder or the internet cache has no lasting place, so DocSave
// offers the dialog for it and does not write there.
bool InTemporaryPlace(const std::string& name) {
    const std::string temp = GetTempFolder();
    if (StartsWithNoCase(name, temp)) return true;
    const std::string cache = GetSpecialFolderPath(CSIDL_INTERNET_CACHE);
    return StartsWithNoCase(name, cache);
}

// The 16 colours a Word highlight can name (the set is the same whichever
// way round red and blue are stored).
bool IsStandardHighlight(int32_t value) {
    static const uint32_t standard[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000,
                                        0xFFFF00, 0xFFFFFF, 0x000080, 0x008080, 0x008000, 0x800080,
                                        0x800000, 0x808000, 0x808080, 0xC0C0C0};
    const uint32_t v = uint32_t(value);
    if (v == 0xFF000000u || v == uint32_t(NotSet)) return true;  // none
    for (uint32_t c : standard)
        if (c == v) return true;
    return false;
}

// Looks at whole paragraphs, so an unusual colour just outside the selected part of the first or
// last paragraph counts as well.
bool HasOddHighlight(const TDoc& doc, int32_t firstPar, int32_t lastPar) {
    for (int32_t p = firstPar; p <= lastPar; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) break;
        const TMemory& content = par->Content;
        for (int32_t i = 0; i < content.Size;) {
            if (IsTagAt(content, i)) {
                const uint8_t* tag = content.Data + i;
                if (TagKindAt(tag) == caHighlight && !IsStandardHighlight(TagValueAt(tag))) return true;
                // A tag is stepped over as a whole, since its value bytes could otherwise be taken
                // for the start of another tag.
                i += ParTagSize;
            } else {
                ++i;
            }
        }
    }
    return false;
}

// The range's start offset is respected, but its last paragraph is read to the end. That agrees
// with FormatLossList, which stretches a given range in the same way.
bool PlainTextHas(const TDoc& doc, const TFragment& range, std::initializer_list<uint8_t> bytes) {
    for (int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) break;
        const int32_t from = p == range.Start.Par ? std::max(range.Start.Offset, 0) : 0;
        for (int32_t i = from; i < par->Text.Size; ++i)
            for (uint8_t b : bytes)
                if (par->Text.Data[i] == b) return true;
    }
    return false;
}

}  // namespace

// Replaces the whole set, so a hook left empty in the new one is no longer there afterwards. The
// old set is returned so that the caller can put it back later.
TSaveCommandHooks SetSaveCommandHooks(TSaveCommandHooks hooks) {
    TSaveCommandHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

int32_t SaveDialogType() { return DialogType(); }
// A preset holds only until a dialog answer or a command sets another. DocSaveAs, for one,
// replaces it with the document's own format when that can be written.
void SetSaveDialogType(int32_t format) { DialogType() = format; }

// True means go on with the save, including when there was nothing to ask; false comes only from a
// cancelled properties dialog. With `force`, as in Save As, the dialog appears even if it was
// offered before, provided the option is on and the format is numbered below dfmtText.
bool DocPromptProperties(TDoc& doc, bool force) {
    if (!Options.LoadSave.OfferDocProp) return true;
    if (!force && !doc.Flag(dfPropertiesNotOffered)) return true;
    if (doc.Format >= dfmtText) return true;
    if (doc.DocProps.Title.empty()) {
        std::string title;
        doc.TitleFromText(std::string(), true, title);
        // The suggested title is put into the document before the dialog opens and is not taken
        // back here if the user cancels.
        doc.DocProps.Title = Utf8ToWide(title);
    }
    const TSaveCommandHooks& h = Hooks();
    const bool ok = !h.DocPropertiesDialog || h.DocPropertiesDialog(doc);
    // Cleared after a cancel as well, so the next plain save goes ahead without asking again,
    // while Save As still asks through `force`.
    doc.SetFlag(dfPropertiesNotOffered, false);
    return ok;
}

uint8_t DocSave(TDoc& doc) {
    // The Rarevi Vize keeps itself in its own file.
    if (doc.Flag(dfRareviVizeSavingItself)) {
        // This document goes through the copy path, so its FileName is the same before and after.
        // Without a file name from the service there is nowhere to write, and the save fails.
        const TSaveServices& s = SaveServices();
        const std::string own = s.RareviVizeFileName ? s.RareviVizeFileName() : std::string();
        if (own.empty()) return scFailed;
        const uint8_t result = DocSaveToFileName(doc, own, 0);
        if (result == scSaved) StoreEditStatistics(doc);
        return result;
    }
    // An untitled document is left out because the Save As dialog path asks for the properties
    // itself; asking here too would show the dialog twice.
    if (!doc.Flag(dfUntitled) && !DocPromptProperties(doc, false)) return scCancelled;

    // Both flags are read before the save, so the cleanup at the end judges the document as it was
    // on entry, whatever the save does to them.
    const bool restored = doc.Flag(dfRestoredSafeCopy) != 0;
    const bool heldSafeCopy = doc.Flag(dfHasSafeCopy) != 0;
    uint8_t result;
    if (doc.Flag(dfOpenedFromCopy)) {
        std::ifstream probe(doc.FileName, std::ios::binary);
        if (!probe) {
            ShowMessageBox(Fill("Cannot open file \"%s\".", doc.FileName), mkWarning, mbOK);
            result = DocSaveAs(doc, doc.FileName, true);
        } else {
            // The probe is closed before the save writes the same file; on Windows an open handle
            // can keep a file from being replaced.
            probe.close();
            const uint16_t answer = ShowOptionalMessage(
                Fill("Document \"%s\" has been edited by another application. Saving will discard all changes made "
                     "to that document by the other application. Save document?",
                     doc.FileName),
                mkConfirmation, kOptOverwriteOtherChanges);
            // Yes overwrites under the same name without a dialog. No opens Save As, where the
            // present name is refused while dfOpenedFromCopy is set, so the other application's
            // file stays. Any other answer writes nothing.
            if (answer == mrYes) {
                result = DocSaveAs(doc, doc.FileName, false);
            } else if (answer == mrNo) {
                result = DocSaveAs(doc, doc.FileName, true);
            } else {
                return scCancelled;
            }
        }
    } else if (doc.Flag(dfOpenedReadOnly)) {
        OpenedReadOnly(doc.FileName);
        result = DocSaveAs(doc, doc.FileName, true);
    } else if (doc.Flag(dfUntitled) || restored || doc.Flag(dfRareviVize) || doc.FileName.empty() ||
               InTemporaryPlace(doc.FileName)) {
        std::string name = doc.FileName;
        // A file in the temporary folder keeps its name but is proposed in a documents folder, so
        // "letter.rtf" from there is offered as "letter.rtf" among the documents. A document in
        // the internet cache keeps its path in the proposal.
        if (!name.empty() && StartsWithNoCase(name, GetTempFolder())) {
            const std::string folder =
                Options.LoadSave.UseDocFolder ? GetDefaultDocFolder() : GetProgramFolder(pfkDocuments);
            name = folder + FileNameOf(name);
        }
        result = DocSaveAs(doc, name, true);
        // After a cancel, a loss of formatting accepted on the way no longer counts, and the next
        // save asks about it again.
        if (result == scCancelled) doc.SetFlag(dfFormatLossAccepted, false);
    } else if (DocConfirmFormatDowngrade(doc, nullptr, doc.Format)) {
        // Reached when the user declined the loss or the document's format cannot be written at
        // all. The default format is offered instead, under the old name with that format's
        // extension.
        const int32_t format = DefaultFormat();
        DialogType() = format;
        // While this flag is set, DocSaveAs leaves the dialog type alone; otherwise it would go
        // back to doc.Format, the very format just turned down. It is cleared as soon as the call
        // returns.
        doc.SetFlag(dfOfferDefaultFormat, true);
        result = DocSaveAs(doc, WithExtension(doc.FileName, format), true);
        doc.SetFlag(dfOfferDefaultFormat, false);
        if (result == scCancelled) doc.SetFlag(dfFormatLossAccepted, false);
    } else {
        // In place: a backup of the file about to be replaced first.
        if (FileExists(doc.FileName) && !DocBackup(doc, doc.FileName, doc.FileName)) return scCancelled;
        // The write replaces the document's own file in its own format, so name, format and
        // password stay as they are and only the statistics and the size need updating.
        TDocSavingOptions options;
        options.Range = MainRange(doc);
        options.Format = doc.Format;
        options.OrigName = doc.FileName;
        result = SaveDocToFile(doc, options) == srSaved ? scSaved : scFailed;
        if (result == scSaved) {
            StoreEditStatistics(doc);
            AfterSuccessfulWrite(doc);
        }
    }
    // The restored Safe Copy is now saved under its name: its copy goes.
    if (result == scSaved && restored && heldSafeCopy) {
        DiscardDocSafeCopy(doc);
        doc.SafeCopyUndoIndex = NotSet;
    }
    return result;
}

// With a dialog, `name` is only the proposal; without one it is the target. A declined loss of
// formatting brings up the dialog in either case. `folderPrefix`, when given, overrides the folder
// the dialog would open in.
uint8_t DocSaveAs(TDoc& doc, const std::string& name, bool withDialog, const std::string* folderPrefix) {
    const TSaveServices& s = SaveServices();
    const TSaveCommandHooks& h = Hooks();
    // Either source can report a batch run. Such a run skips the question about lost formatting,
    // the backup, and the statistics, flags and dates after the write.
    const bool batch = BatchConversionRunning() || (s.BatchConversionRunning && s.BatchConversionRunning());
    const bool rareviVize = doc.Flag(dfRareviVize) != 0;
    std::string target = name;
    int32_t format = doc.Format;

    if (withDialog) {
        if (!DocPromptProperties(doc, true)) return scCancelled;
        TSaveDialogRequest request;
        request.Title = "Save Document As";
        std::string proposed = name;
        if (rareviVize) {
            // This document starts from a fresh default name in the format last used for a
            // selection, not from its own file name and format.
            const int32_t type = SelectionDefaultFormat();
            doc.MakeDefaultName(proposed);
            proposed = WithExtension(proposed, type);
            DialogType() = type;
        } else if (!doc.Flag(dfOfferDefaultFormat)) {
            // A document whose format can be written opens the dialog on that format. One read
            // from a format that cannot be written keeps its name but gets the extension of the
            // last dialog type.
            if (IsSaveableFormat(doc.Format)) {
                DialogType() = doc.Format;
            } else if (!proposed.empty()) {
                proposed = WithExtension(proposed, DialogType());
            }
        }
        // Covers a document that still has no name at all, now that the dialog type is settled and
        // can supply the extension.
        if (proposed.empty()) {
            doc.MakeDefaultName(proposed);
            proposed = WithExtension(proposed, DialogType());
        }
        if (doc.Flag(dfUntitled) && Options.LoadSave.GetFileNameFromDoc) {
            std::string fromText;
            doc.TitleFromText(FileNameOf(proposed), false, fromText);
            if (!fromText.empty()) proposed = FolderOf(proposed) + fromText;
        }
        request.Folder = FolderOf(proposed);
        // An explicit prefix wins, then the documents folder if the option asks for it; a restored
        // Safe Copy is excepted and stays with the folder of its proposed name.
        if (folderPrefix)
            request.Folder = *folderPrefix;
        else if (Options.LoadSave.UseDocFolder && !doc.Flag(dfRestoredSafeCopy))
            request.Folder = GetDefaultDocFolder();
        // Only the folder is exchanged: "/a/plan.rtf" with the documents folder "/docs/" is
        // offered as "/docs/plan.rtf".
        request.FileName = request.Folder + FileNameOf(proposed);
        request.Format = DialogType();

        RememberForPreview(doc, true);
        for (;;) {
            TSaveDialogRequest answer = request;
            if (!RunDialog(answer)) {
                RememberForPreview(doc, false);
                return scCancelled;
            }
            // The answer becomes the next proposal, so a refused name comes back in the dialog
            // with the user's folder and format kept.
            request = answer;
            if (OtherOpenDoc(doc, answer.FileName)) {
                WarnOpenDocument(answer.FileName);
                continue;
            }
            // The document's own name is normally allowed and overwrites its file. It is refused
            // only if the file was changed elsewhere or opened read-only, because either state
            // requires a different name.
            const bool own = platform::SameTextNoCaseUtf8(answer.FileName, doc.FileName);
            if (own && doc.Flag(dfOpenedFromCopy)) {
                UsedByOtherProgram(answer.FileName);
                continue;
            }
            if (own && doc.Flag(dfOpenedReadOnly)) {
                OpenedReadOnly(answer.FileName);
                continue;
            }
            target = answer.FileName;
            format = answer.Format;
            // A name typed with a format's extension ("secret.cod") means
            // that format, whatever the type box still says.
            if (const int32_t named = SaveableFormatOfFileName(target);
                named >= 0 && format != kWebPageSaveType && named != format)
                DialogType() = format = named;
            break;
        }
        // A web page is a copy: the document keeps its own file and format.
        if (format == kWebPageSaveType) {
            RememberForPreview(doc, false);
            return SaveDocAsWebPageTo(doc, target);
        }
    }

    if (!batch && DocConfirmFormatDowngrade(doc, nullptr, format)) {
        const int32_t def = DefaultFormat();
        doc.SetFlag(dfOfferDefaultFormat, true);
        DialogType() = def;
        // Declining the loss starts over with a dialog on the default format, even if the caller
        // wanted none. This call writes nothing itself and passes on the inner result; the nesting
        // ends when a format is accepted or the dialog is cancelled.
        const uint8_t result = DocSaveAs(doc, WithExtension(target, def), true, folderPrefix);
        doc.SetFlag(dfOfferDefaultFormat, false);
        if (result == scCancelled) doc.SetFlag(dfFormatLossAccepted, false);
        RememberForPreview(doc, false);
        return result;
    }

    // This value stands if DocBackup refuses: nothing is written, and the calls at the end still
    // run.
    uint8_t result = scCancelled;
    if (batch || !FileExists(target) || DocBackup(doc, target, target)) {
        const std::string oldName = doc.FileName;
        const std::string oldPassword = DocScrambledPassword(doc);
        // A new encrypted document may have received its password when it was created; it is then
        // used for the first save without asking again.
        const bool givenAtCreation = doc.Format == dfmtEncrypted && doc.Flag(dfUntitled) && !oldPassword.empty();
        // Asked before doc.FileName changes, so a cancel here leaves name and password as they
        // were. A save without a dialog uses the password the document already has.
        if (withDialog && format == dfmtEncrypted && !givenAtCreation && !AskPassword(doc)) {
            RememberForPreview(doc, false);
            return scCancelled;
        }
        // SaveDocToFile gets its target through doc.FileName, not through the options, so the new
        // name has to be set before the write and taken back if it fails.
        doc.FileName = target;
        TDocSavingOptions options;
        options.Range = MainRange(doc);
        options.Format = format;
        options.OrigName = oldName.empty() ? target : oldName;
        options.Flags = rareviVize ? sfCopy : 0;
        if (SaveDocToFile(doc, options) != srSaved) {
            // Nothing of the failed save sticks: the document stays what it was.
            doc.FileName = oldName;
            if (DocScrambledPassword(doc) != oldPassword) SetDocScrambledPassword(doc, oldPassword);
            result = scFailed;
        } else {
            result = scSaved;
            if (!batch) {
                StoreEditStatistics(doc);
                doc.SetFlag(dfOpenedFromCopy, false);
                doc.SetFlag(dfOpenedReadOnly, false);
                AfterSuccessfulWrite(doc);
                // The clock is read once, so the creation and revision dates get exactly the same
                // value.
                const double now = NowDateTimeValue();
                doc.DocProps.Created = now;
                doc.DocProps.Revised = now;
                if (rareviVize) {
                    // This document goes back to its old name after a successful save. It has to
                    // happen after AfterSuccessfulWrite, which measures the file under the new
                    // name.
                    doc.FileName = oldName;
                    Options.Internal.SaveSelAs_DefDocFmt = format;
                }
                if (!doc.Flag(dfNoWindow) && h.DocRenamed) h.DocRenamed(doc);
                if (h.UpdateDocCaptions) h.UpdateDocCaptions();
            }
        }
    }
    RememberForPreview(doc, false);
    if (s.ClipLibraryChanged) s.ClipLibraryChanged();
    if (s.RequestUpdateUI) s.RequestUpdateUI();
    return result;
}

namespace {

// The one fragment the selection's pieces make when they join; a message
// naming the operation, and false, when they do not.
bool JoinedSelection(const TDoc& doc, const std::string& operation, TFragment& range) {
    // Needs at least one piece, which the callers make certain of with HasSelection. Pieces are
    // taken in the selection's own order and each must touch the range built so far: offsets 5-8,
    // 8-12 and 2-5 of one paragraph grow to 5-12 and then 2-12.
    range = doc.Selection->Items(0);
    for (int32_t i = 1; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        if (CompareDocPos(f.Start, range.End) == 0) range.End = f.End;
        else if (CompareDocPos(f.End, range.Start) == 0) range.Start = f.Start;
        else {
            ShowMessageBox("Currently, a number of non-contiguous fragments are selected in this document. The \"" +
                               operation +
                               "\" operation cannot be applied to such a multiple selection.\r\rPlease, select a "
                               "single fragment and try again.",
                           mkInformation, mbOK);
            return false;
        }
    }
    return true;
}

}  // namespace

uint8_t DocSaveSelectionAs(TDoc& doc) {
    if (!doc.Selection || !HasSelection(doc)) return scCancelled;
    // One fragment: the pieces of a multiple selection that join make one.
    TFragment range;
    if (!JoinedSelection(doc, "save selection to file", range)) return scCancelled;
    // From here to PopCurrentDir the code leaves the loop by break and never returns, so the
    // current folder is put back on each way out.
    PushCurrentDir();
    const int32_t type = SelectionDefaultFormat();
    TSaveDialogRequest request;
    request.Title = "Save Selection As";
    std::string proposed;
    doc.MakeDefaultName(proposed);
    request.Folder = Options.LoadSave.UseDocFolder ? GetDefaultDocFolder() : FolderOf(doc.FileName);
    request.FileName = request.Folder + FileNameOf(WithExtension(proposed, type));
    request.Format = type;
    uint8_t result = scCancelled;
    for (;;) {
        TSaveDialogRequest answer = request;
        if (!RunDialog(answer)) break;
        request = answer;
        // The selection may not go over any open document's file, and the document's own name is
        // compared separately in case the shell does not find it.
        if (Shell().FindDocByFileName(answer.FileName) ||
            platform::SameTextNoCaseUtf8(answer.FileName, doc.FileName)) {
            WarnOpenDocument(answer.FileName);
            continue;
        }
        if (answer.Format == kWebPageSaveType || !IsSaveableFormat(answer.Format)) answer.Format = dfmtRtf;
        if (DocConfirmFormatDowngrade(doc, &range, answer.Format)) {
            // After a declined loss the dialog comes back with the default format and the same
            // name under the matching extension, so simply accepting it does not meet the same
            // question.
            request.Format = DefaultFormat();
            request.FileName = WithExtension(answer.FileName, request.Format);
            continue;
        }
        if (answer.Format == dfmtEncrypted) break;  // a password of its own is not asked for here
        if (SaveRangeToFile(doc, range, answer.FileName, answer.Format)) {
            // Remembered only after a successful write; a cancelled or failed attempt leaves the
            // next proposal as it was.
            Options.Internal.SaveSelAs_DefDocFmt = answer.Format;
            result = scSaved;
        } else {
            result = scFailed;
        }
        break;
    }
    PopCurrentDir();
    const TSaveServices& s = SaveServices();
    if (s.ClipLibraryChanged) s.ClipLibraryChanged();
    if (s.RequestUpdateUI) s.RequestUpdateUI();
    return result;
}

namespace {

// Lasts only while the program runs, unlike the naming template, number and digits, which are kept
// in Options.
std::string& LastPictureFolder() {
    static std::string folder;
    return folder;
}

// One picture under the next automatic name, through the dialog when
// `ask`; false when cancelled or not written.
bool SavePictureAs(TDocObject& picture, bool ask, bool single, uint8_t& type, bool& cancelled) {
    // A working copy of the stored naming: LearnPictureName changes it, and it is written back
    // below only if the dialog was not cancelled.
    TPictureNaming naming{Options.Internal.SavePict_Template, Options.Internal.SavePict_Index,
                          Options.Internal.SavePict_Digits};
    std::string folder = LastPictureFolder().empty() ? GetCurrentFolder() : LastPictureFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string chosen;
    // With a dialog the first answer is final, even if that file exists. Without one, names
    // already taken are passed over, which relies on LearnPictureName moving the numbering on;
    // after 1000 taken names the loop gives up and the picture is not saved.
    for (int tries = 0; tries < 1000; ++tries) {
        std::string proposed = folder + ProposedPictureName(naming, PictureFileTypeExtension(type));
        if (ask) {
            TSaveDialogRequest request;
            request.Title = "Save Picture As";
            request.Folder = folder;
            request.FileName = proposed;
            request.Format = type;
            const TSaveCommandHooks& h = Hooks();
            if (!h.PictureSaveDialog || !h.PictureSaveDialog(request)) {
                cancelled = true;
                return false;
            }
            proposed = request.FileName;
            // Limited before the cast to one byte, where a value such as 300 would otherwise wrap
            // to 44. The result goes back through `type`, so the pictures that follow use the
            // format chosen here.
            type = uint8_t(std::clamp(request.Format, int32_t(pftBmp), int32_t(pftTiff)));
        }
        LearnPictureName(naming, proposed, ask, single);
        if (ask || !FileExists(proposed)) {
            chosen = proposed;
            break;
        }
    }
    // Stored before the picture is written, so the numbering moves on even if that write fails.
    Options.Internal.SavePict_Template = naming.Pattern;
    Options.Internal.SavePict_Index = naming.Index;
    Options.Internal.SavePict_Digits = naming.Digits;
    if (chosen.empty()) return false;
    LastPictureFolder() = FolderOf(chosen);
    return SavePictureToFile(picture, chosen, type);
}

}  // namespace

// Only the first picture brings up the dialog; the rest follow in the same folder and format under
// automatic names. The first one that cannot be written ends the command as failed, and the
// pictures already saved stay on disk.
uint8_t DocSavePictures(TDoc& doc) {
    std::vector<TSelectedObject> objects;
    if (!SelectedObjects(doc, &objects) || objects.empty()) return scCancelled;
    uint8_t type = pftPng;
    bool cancelled = false;
    if (!SavePictureAs(*objects[0].Object, true, objects.size() == 1, type, cancelled))
        return cancelled ? scCancelled : scFailed;
    for (size_t i = 1; i < objects.size(); ++i)
        if (!SavePictureAs(*objects[i].Object, false, false, type, cancelled)) return scFailed;
    return scSaved;
}

namespace {

constexpr const char* kAddClipTitle = "Add To Clip Library";

void NotInClipLibrary(const std::string& library) {
    ShowMessageBox(Fill("Clips must be saved to the \"%s\" folder, or any of its subfolders.", library),
                   mkInformation, mbOK);
}

// A folder of the library named relative to it (with "/"): the folder
// when it still exists, else `fallback`.
std::string LibrarySubfolder(const std::string& library, const std::string& relative, const std::string& fallback) {
    // Expects `library` to end in "/", which DocAddToClipLibrary sees to: "/clips/" and "Logos/2"
    // give "/clips/Logos/2/".
    std::string folder = relative.empty() ? library : library + relative;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::error_code error;
    // With the error code passed in, a folder that cannot be examined leads to the fallback and
    // not to an exception. An empty relative name also gives the fallback, even though the library
    // itself exists.
    if (!relative.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), error)) return folder;
    return fallback;
}

std::string RelativeFolder(const std::string& library, const std::string& file) {
    const std::string folder = NormalPath(FolderOf(file));
    const std::string root = NormalPath(library);
    // Cuts by length without comparing, so the file must lie inside the library; the callers test
    // that with PathInsideFolder first. For "/clips/" and "/clips/Logos/a.png" the rest is
    // "Logos/", and the loops below trim it to "Logos". A file directly in the library gives an
    // empty string.
    std::string relative = folder.size() > root.size() ? folder.substr(root.size()) : std::string();
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return relative;
}

// The start of the selection's first sentence, up to the selection's end
// or the paragraph's, as a file name (UTF-8); empty when nothing is left.
std::string ClipNameAt(const TDoc& doc, const TFragment& range) {
    const TPar* par = doc.Par(range.Start.Par);
    if (!par) return {};
    // The paragraph's last byte is left out, and the lower limit of 0 covers a paragraph with no
    // text.
    const std::string text(reinterpret_cast<const char*>(par->Text.Data), size_t(std::max(par->Text.Size - 1, 0)));
    const TFragment sentence = SentenceAt(doc, range.Start);
    // The nearest of three ends wins, and an end in a later paragraph does not count. In a
    // paragraph of 40 bytes, with 10 to 30 selected and the sentence ending at 22, the limits are
    // 39, 22 and 30, so bytes 10 to 21 make the name.
    size_t end = text.size();
    if (sentence.End.Par == range.Start.Par) end = std::min(end, size_t(std::max(sentence.End.Offset, 0)));
    if (range.End.Par == range.Start.Par) end = std::min(end, size_t(std::max(range.End.Offset, 0)));
    const size_t from = size_t(std::max(range.Start.Offset, 0));
    if (from >= end) return {};
    // Paragraph text is read as code page 1252, while file names are UTF-8, so letters beyond
    // ASCII have to be converted.
    return WideToUtf8(CodePageToWide(ClipNameFromText(text.substr(from, end - from)), 1252));
}

uint8_t AddPictureClip(TDocObject& picture, const std::string& library) {
    const std::string folder = LibrarySubfolder(library, Options.ClipLib.AddGraphicClip_RecentFolder, library + "Images/");
    uint8_t type = pftPng;
    TSaveDialogRequest request;
    request.Title = kAddClipTitle;
    request.Folder = folder;
    request.FileName = MakeUniqueName(folder + "Clip %d." + PictureFileTypeExtension(type));
    request.Format = type;
    const TSaveCommandHooks& h = Hooks();
    for (;;) {
        TSaveDialogRequest answer = request;
        // Calls the picture hook directly and not through RunDialog, which would store the picture
        // type in DialogType as if it were a document format.
        if (!h.PictureSaveDialog || !h.PictureSaveDialog(answer) || answer.FileName.empty()) return scCancelled;
        request = answer;
        type = uint8_t(std::clamp(answer.Format, int32_t(pftBmp), int32_t(pftTiff)));
        if (!PathInsideFolder(answer.FileName, library)) {
            NotInClipLibrary(library);
            continue;
        }
        if (!SavePictureToFile(picture, answer.FileName, type)) return scFailed;
        // Both settings change only after the picture is written, and the next clip is then
        // offered in the same folder.
        Options.ClipLib.RecentClip = answer.FileName;
        Options.ClipLib.AddGraphicClip_RecentFolder = RelativeFolder(library, answer.FileName);
        return scSaved;
    }
}

uint8_t AddTextClip(TDoc& doc, const TFragment& range, const std::string& library) {
    const std::string folder = LibrarySubfolder(library, Options.ClipLib.AddTextClip_RecentFolder, library);
    TSaveDialogRequest request;
    request.Title = kAddClipTitle;
    request.Folder = folder;
    request.Format = SelectionDefaultFormat();
    const std::string name = ClipNameAt(doc, range);
    // With no usable words at the start of the selection, the clip gets a numbered name in place
    // of one from its text.
    request.FileName = name.empty() ? MakeUniqueName(folder + "Clip %d." + DefaultExtensionOfFormat(request.Format))
                                    : folder + name + "." + DefaultExtensionOfFormat(request.Format);
    for (;;) {
        TSaveDialogRequest answer = request;
        if (!RunDialog(answer)) return scCancelled;
        request = answer;
        if (!PathInsideFolder(answer.FileName, library)) {
            NotInClipLibrary(library);
            continue;
        }
        if (Shell().FindDocByFileName(answer.FileName)) {
            WarnOpenDocument(answer.FileName);
            continue;
        }
        if (answer.Format == kWebPageSaveType || !IsSaveableFormat(answer.Format)) answer.Format = dfmtRtf;
        if (DocConfirmFormatDowngrade(doc, &range, answer.Format)) {
            request.Format = DefaultFormat();
            request.FileName = WithExtension(answer.FileName, request.Format);
            Options.ClipLib.AddTextClip_RecentFolder = RelativeFolder(library, answer.FileName);
            continue;
        }
        // A clip is for reuse: one that would need a password of its own
        // is written in the usual format instead of asking for one here.
        if (answer.Format == dfmtEncrypted) return scCancelled;
        if (!SaveRangeToFile(doc, range, answer.FileName, answer.Format)) return scFailed;
        PlayEvent(2060);
        Options.ClipLib.RecentClip = answer.FileName;
        Options.ClipLib.AddTextClip_RecentFolder = RelativeFolder(library, answer.FileName);
        return scSaved;
    }
}

}  // namespace

uint8_t DocAddToClipLibrary(TDoc& doc) {
    if (!doc.Selection || !HasSelection(doc)) return scCancelled;
    TFragment range;
    if (!JoinedSelection(doc, "Add to Clip Library", range)) return scCancelled;
    const TSaveServices& s = SaveServices();
    std::string library = s.ClipLibraryFolder ? s.ClipLibraryFolder() : std::string();
    if (library.empty()) {
        ShowMessageBox(NoClipLibraryFolderText, mkError, mbOK);
        return scFailed;
    }
    if (library.back() != '/') library += '/';
    // Creating the subfolder also creates the library above it, so one call covers both; pictures
    // go into "Images/" when no other folder is remembered.
    if (!ForceFolders(library + "Images/")) {
        ShowMessageBox(Fill("Cannot create folder \"%s\".", library), mkError, mbOK);
        return scFailed;
    }
    PushCurrentDir();
    std::vector<TSelectedObject> objects;
    // A picture takes up one position in the text, so it is a picture clip only if exactly that
    // position is selected. A picture selected together with even one letter is saved as a text
    // clip.
    const bool onePicture = range.Start.Par == range.End.Par && range.End.Offset == range.Start.Offset + 1 &&
                            SelectedObjects(doc, &objects) && objects.size() == 1 && objects[0].Object;
    // The two helpers can return from anywhere because the current folder is put back here, after
    // either of them.
    const uint8_t result = onePicture ? AddPictureClip(*objects[0].Object, library) : AddTextClip(doc, range, library);
    PopCurrentDir();
    if (result == scSaved) {
        if (s.ClipLibraryChanged) s.ClipLibraryChanged();
        if (s.UpdateUINow) s.UpdateUINow();
    }
    return result;
}

uint8_t DocSaveCopyAs(TDoc& doc) {
    PushCurrentDir();
    TSaveDialogRequest request;
    request.Title = "Save Copy As...";
    std::string proposed = doc.FileName;
    if (doc.Flag(dfRareviVize) || proposed.empty()) doc.MakeDefaultName(proposed);
    // The proposal is placed in the default documents folder whatever UseDocFolder says, unlike in
    // DocSaveAs.
    request.Folder = GetDefaultDocFolder();
    request.FileName = request.Folder + FileNameOf(proposed);
    request.Format = doc.Format;
    uint8_t result = scCancelled;
    for (;;) {
        TSaveDialogRequest answer = request;
        if (!RunDialog(answer)) break;
        request = answer;
        // A copy over an open document's file, its own included, would
        // change that file under the document.
        if (Shell().FindDocByFileName(answer.FileName) ||
            platform::SameTextNoCaseUtf8(answer.FileName, doc.FileName)) {
            WarnOpenDocument(answer.FileName);
            continue;
        }
        result = SaveCopyInFormat(doc, answer.FileName, answer.Format);
        break;
    }
    PopCurrentDir();
    return result;
}

uint8_t DocSaveAsTemplate(TDoc& doc) {
    // The templates folder comes from the settings: it is there before any
    // window, where the shell would still be the do-nothing one.
    const std::string folder = GetDocDispatcher().TemplatesFolder();
    if (folder.empty() || !ForceFolders(folder)) {
        ShowMessageBox(Fill("Cannot create folder \"%s\".", folder), mkError, mbOK);
        return scFailed;
    }
    PushCurrentDir();
    const int32_t type = DefaultFormat();
    TSaveDialogRequest request;
    request.Title = "Save Document As Template...";
    request.TemplateMode = true;
    std::string proposed = doc.FileName;
    if (doc.Flag(dfRareviVize) || proposed.empty()) doc.MakeDefaultName(proposed);
    request.Folder = folder;
    request.FileName = folder + FileNameOf(WithExtension(proposed, type));
    request.Format = type;
    uint8_t result = scCancelled;
    for (;;) {
        TSaveDialogRequest answer = request;
        if (!RunDialog(answer)) break;
        request = answer;
        // The folder test and the copy use the same normalised path, so a name containing ".." is
        // judged by where it really leads.
        const std::string chosen = NormalPath(answer.FileName);
        if (!GetDocDispatcher().IsInTemplatesFolder(chosen)) {
            ShowMessageBox(Fill("Document templates should be stored under this folder (or any of its "
                                "subfolders):\r\r%s",
                                folder),
                           mkInformation, mbOK);
            continue;
        }
        // Choosing the template that is already open means saving it, not copying it. The test has
        // to come before the search for open documents, which could find this very document and
        // refuse the name.
        if (platform::SameTextNoCaseUtf8(chosen, doc.FileName)) {
            result = DocSave(doc);
            break;
        }
        if (Shell().FindDocByFileName(chosen)) {
            WarnOpenDocument(chosen);
            continue;
        }
        result = SaveCopyInFormat(doc, chosen, answer.Format);
        break;
    }
    PopCurrentDir();
    return result;
}

uint8_t DocSaveToFileName(TDoc& doc, const std::string& name, uint8_t flags) {
    // Raised for the duration of the write and matched by PopFlag below; an early return added in
    // between would leave both the flag and the borrowed name behind.
    doc.PushFlag(dfSavingIntoOtherFile);
    const std::string oldName = doc.FileName;
    doc.FileName = name;
    TDocSavingOptions options;
    options.Range = MainRange(doc);
    options.Format = doc.Format;
    options.Flags = sfCopy;
    // The lowest bit asks for HTML, which is written as dfmtText with sfHtml added; doc.Format is
    // then not used.
    if (flags & 1) {
        options.Flags = sfCopy | sfHtml;
        options.Format = dfmtText;
    }
    options.OrigName = oldName;
    const uint8_t result = SaveDocToFile(doc, options) == srSaved ? scSaved : scFailed;
    // Put back whether or not the write succeeded, since a copy must not rename the document.
    doc.FileName = oldName;
    doc.PopFlag();
    return result;
}

// An empty result means nothing to warn about. Otherwise each kind of loss is a line of its own,
// ready to be placed in the message.
std::string FormatLossList(const TDoc& doc, const TFragment* range, int32_t format) {
    if (format == dfmtRtf || format == dfmtDocx || format == dfmtEncrypted) return {};
    // Works on a copy, so stretching the end below does not change the caller's range.
    TFragment r = range ? *range : MainRange(doc);
    // A given range counts to the end of its last paragraph.
    if (range) {
        if (const TPar* last = doc.Par(r.End.Par)) r.End.Offset = last->Text.Size;
    }
    std::string list;
    // For this format only highlight colours outside the standard 16 count as a loss; the checks
    // further down are for the remaining formats.
    if (format == dfmtDoc) {
        if (HasOddHighlight(doc, r.Start.Par, r.End.Par)) list += "\r\n* Advanced highlight colors.";
        return list;
    }
    TParFormat par{};
    RangeParFormat(doc, r, par, false);
    // One attribute that comes back as NotSet is enough to report a loss. The widow setting is
    // left out, so on its own it causes no warning.
    for (int i = 0; i < ParAttributeCount; ++i)
        if (i != paWidowControl && par[i] == NotSet) {
            list += "\r\n* Paragraph formatting.";
            break;
        }
    TCharFormat chr{};
    RangeCharFormat(doc, r, chr, false);
    // Covers entries 0 to 21 of the character format; an unset entry beyond them is not reported.
    for (int i = 0; i <= 21; ++i)
        if (chr[i] == NotSet) {
            list += "\r\n* Font formatting.";
            break;
        }
    // Unicode characters, pictures and embedded objects are marked by special bytes in the
    // paragraph text, so searching for those bytes is enough to find them.
    if (PlainTextHas(doc, r, {scUnicodeChar})) list += "\r\n* UNICODE characters that cannot be converted to ANSI.";
    if (PlainTextHas(doc, r, {scPicture, scOleObject})) list += "\r\n* Pictures.";
    return list;
}

// True means do not write in this format, either because the user declined or because it cannot be
// written; callers then offer another one. False means go ahead.
bool DocConfirmFormatDowngrade(TDoc& doc, const TFragment* range, int32_t format) {
    if (format == dfmtOdt || format == dfmtWrite) {
        ShowMessageBox(Fill("This version of Velmoria does not support saving documents in the \"%s\" format. "
                            "Please choose another format.",
                            DocFormatName(format)),
                       mkInformation, mbOK);
        // Comes before the accepted-loss flag is looked at, so an earlier Yes does not let a
        // format through that cannot be written.
        return true;
    }
    if (doc.Flag(dfFormatLossAccepted)) return false;
    const std::string lost = FormatLossList(doc, range, format);
    if (lost.empty()) return false;
    // For a whole document, a Yes leaves this flag set and later saves do not ask again. An answer
    // about a selection is not remembered.
    if (!range) doc.SetFlag(dfFormatLossAccepted, true);
    const std::string formatName = DocFormatName(format);
    std::string text = "\"" + FileNameOf(doc.FileName) + "\" contains formatting which will be lost as a result of "
                       "converting to format \"" + formatName + "\".\rThe following formatting will be lost:\r" +
                       lost + "\r\rPress \"Yes\" to save in format \"" + formatName +
                       "\".\rPress \"No\" to select another format.";
    // Only an explicit Yes throws formatting away. A declined loss is not
    // an accepted one: the next save in a poorer format must ask again.
    if (ShowOptionalMessage(text, mkWarning, kOptFormatLoss) == mrYes) return false;
    if (!range) doc.SetFlag(dfFormatLossAccepted, false);
    return true;
}

// What the program's start fills here.
DECLARE_SEAM("TSaveCommandHooks.RememberForPreview", Hooks().RememberForPreview);
