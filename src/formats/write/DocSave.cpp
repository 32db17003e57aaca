/*
 * Saves a document, or a range of it, to its file or to a memory target in the chosen format.
 * SaveDocToFile fills a TSaveContext that every step shares, and Dispatch picks the writer from
 * the HTML flag or the format table. For a file the output gathers in an image that is committed
 * only after the writer succeeds; a memory save leaves it in the target. After a file save the
 * document's flags, the recent list and the clip library are brought up to date, and an encrypted
 * file is read back and checked. Replaceable writers and interface callbacks live in function
 * statics.
 */
#include "formats/write/DocSave.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <new>

#include "document/model/Field.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/MessageBox.h"
#include "formats/DocFormatTable.h"
#include "formats/read/Encryption.h"
#include "formats/write/TextWriter.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/docx/DocxWriter.h"
#include "formats/write/html/HtmlWriter.h"
#include "formats/write/word/WordWriter.h"
#include "foundation/Seams.h"

namespace {

TDocWriter& WriterSlot(TWriterSlot slot) {
    static TDocWriter slots[WriterSlotCount];
    return slots[slot];
}

TSaveServices& Services() {
    static TSaveServices services;
    return services;
}

// Indexed by TWriterSlot in RunSlot, so the names must keep the order of that enumeration.
const char* const kFormatNames[] = {"RTF", "Word", "DOCX", "HTML"};

std::string Fill(std::string text, const std::string& value) {
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    // An empty prefix matches nothing. Callers depend on this: when no clip library folder is
    // known the text is empty, and no document may count as lying inside it.
    if (prefix.empty() || s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(uint8_t(s[i])) != std::tolower(uint8_t(prefix[i]))) return false;
    return true;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
    // Equal length plus a matching prefix means equal names. Two empty names do not match, because
    // of the empty-prefix rule.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Which kinds of note reference the range holds (the note text a
// reference points to tells its kind).
void FindNoteReferences(const TDoc& doc, const TFragment& range, bool& footnotes, bool& endnotes) {
    footnotes = endnotes = false;
    for (const auto& field : doc.FieldTable) {
        if (!field || field->Kind != fkNoteReference) continue;
        // The range includes its start but not its end, so a reference exactly at range.End is
        // left out.
        if (CompareDocPos(field->Range.Start, range.Start) < 0 || CompareDocPos(field->Range.Start, range.End) >= 0)
            continue;
        // A reference without note text counts as a footnote.
        if (field->NoteText && field->NoteText->NoteKind == nkEndnote)
            endnotes = true;
        else
            footnotes = true;
    }
}

uint8_t RunSlot(TSaveContext& ctx, TWriterSlot slot) {
    TDocWriter& writer = WriterSlot(slot);
    // An empty slot is reported to the user and fails the save instead of calling an empty
    // function.
    if (!writer) {
        ShowMessageBox(std::string("Saving documents in the ") + kFormatNames[slot] + " format is not available yet.",
                       mkError, mbOK);
        return srFailed;
    }
    return writer(ctx);
}

// Format 4: the container's header goes out first, plain; the flushes
// encrypt what follows it.
bool BeginEncryptedContainer(TSaveContext& ctx) {
    const std::string& scrambled = DocScrambledPassword(*ctx.Doc);
    if (scrambled.empty()) {
        ShowMessageBox(Fill("Cannot encrypt \"%s\": the document has no password.", ctx.Doc->FileName), mkError,
                       mbOK);
        return false;
    }
    TEncryptionManager& m = EncryptionManager();
    std::string key = m.DecryptString(scrambled);
    uint8_t header[kEncryptedHeaderSize];
    const bool ok = m.MakeHeader(key, !ctx.ToMemory, header);
    // Wiped before the result is looked at, so the plain key is cleared on the failure path as
    // well.
    WipeString(key);
    if (!ok) {
        ShowMessageBox(Fill("Cannot encrypt \"%s\": the system gave no random numbers for the keys.",
                            ctx.Doc->FileName),
                       mkError, mbOK);
        return false;
    }
    ctx.Encrypting = true;
    WriteOutputBlock(ctx, header, int32_t(kEncryptedHeaderSize));
    return true;
}

// The trailer: the digest of the check sum, encrypted as the stream's continuation.
void EndEncryptedContainer(TSaveContext& ctx, int32_t memoryStart) {
    TEncryptionManager& m = EncryptionManager();
    if (ctx.ToMemory) {
        // Bytes that were in the target before this save, and the plain header after them, must
        // stay as they are. If the target held 100 bytes, encryption starts at 100 plus the header
        // size.
        const int32_t from = memoryStart + int32_t(kEncryptedHeaderSize);
        if (ctx.Target->Size > from) m.Encrypt(ctx.Target->Data + from, size_t(ctx.Target->Size - from));
    } else {
        // The bytes still in the buffer must be encrypted before the check sum is read and the
        // trailer continues the stream.
        FlushOutput(ctx);
    }
    uint8_t trailer[kEncryptedTrailerSize];
    m.Hash(m.CheckSum(), 16, trailer);
    // Already encrypted here, the trailer is appended straight to the target or image; sent
    // through the output buffer, it would be encrypted again by the flush.
    m.Encrypt(trailer, sizeof trailer);
    if (ctx.ToMemory)
        ctx.Target->Append(trailer, int32_t(sizeof trailer));
    else
        ctx.FileImage.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
}

uint8_t Dispatch(TSaveContext& ctx) {
    // The slot may hold a stand-in (the tests install one); else our writer.
    if (ctx.Flags & sfHtml) return HasDocWriter(wsHtml) ? RunSlot(ctx, wsHtml) : WriteHtml(ctx);
    // Numbers beyond the table's are written as plain text, numbers below
    // it as RTF.
    const TDocFormatRow* row = FindDocFormat(ctx.Format >= dfmtText ? int32_t(dfmtText) : ctx.Format);
    if (!row) row = FindDocFormat(dfmtRtf);
    return row->Writer(ctx);
}

}  // namespace

// RTF has no built-in writer to fall back on, unlike Word and DOCX below: with an empty slot the
// save fails with a message.
uint8_t WriteRtfFormat(TSaveContext& ctx) {
    MarkUsedResources(ctx);
    return RunSlot(ctx, wsRtf);
}

uint8_t WriteWordFormat(TSaveContext& ctx) {
    MarkUsedResources(ctx);
    // The slot may hold a stand-in (the tests install one); else our writer.
    return HasDocWriter(wsWord) ? RunSlot(ctx, wsWord) : WriteDoc(ctx);
}

uint8_t WriteDocxFormat(TSaveContext& ctx) {
    MarkUsedResources(ctx);
    // The slot may hold a stand-in (the tests install one); else our writer.
    return HasDocWriter(wsDocx) ? RunSlot(ctx, wsDocx) : WriteDocx(ctx);
}

// The encrypted format is the RTF writer's output between an encryption header and a trailer, so
// it needs the RTF slot filled too.
uint8_t WriteEncryptedFormat(TSaveContext& ctx) {
    MarkUsedResources(ctx);
    // Taken before the header is written, since it marks where this save's own bytes begin in the
    // target.
    const int32_t memoryStart = ctx.ToMemory ? ctx.Target->Size : 0;
    if (!BeginEncryptedContainer(ctx)) return srFailed;
    uint8_t result = RunSlot(ctx, wsRtf);
    // Only a complete body gets a trailer; after any other result the output is not committed to a
    // file.
    if (result == srSaved) EndEncryptedContainer(ctx, memoryStart);
    return result;
}

uint8_t WriteTextFormat(TSaveContext& ctx) { return WritePlainText(ctx, (ctx.Flags & sfUtf16) != 0); }

namespace {

void AddRecent(const TDoc& doc) {
    const TSaveServices& s = SaveServices();
    if (s.AddRecentFile) s.AddRecentFile(doc.FileName);
    if (s.RequestUpdateUI) s.RequestUpdateUI();
}

void UpdateStateAfterSave(TDoc& doc, const TSaveContext& ctx) {
    const TSaveServices& s = SaveServices();
    // Saving a selection puts the new file on the recent list but leaves the document's own format
    // and saved state alone.
    if (doc.Flag(dfSavingSelection)) {
        AddRecent(doc);
        return;
    }
    const bool rareviVize = doc.Flag(dfRareviVize) != 0;
    // Writing a copy does not make the document itself saved, so its state stays. A dfRareviVize
    // document goes on from here unless a safe copy or backup is being written.
    if ((ctx.Flags & sfCopy) &&
        (!rareviVize || doc.Flag(dfWritingSafeCopy) || doc.Flag(dfWritingBackup)))
        return;
    const std::string clipFolder = s.ClipLibraryFolder ? s.ClipLibraryFolder() : std::string();
    const std::string ownFile = s.RareviVizeFileName ? s.RareviVizeFileName() : std::string();
    // Files in the clip library stay off the recent list and keep their untitled flag and format;
    // they are only marked as saved below.
    if (!StartsWithNoCase(doc.FileName, clipFolder)) {
        if (!rareviVize) {
            doc.SetFlag(dfUntitled, false);
            doc.SetFlag(dfRestoredSafeCopy, false);
            doc.Format = ctx.Format;
            doc.SetFlag(dfPageFieldsStale, true);
            AddRecent(doc);
        } else if (!SameNameNoCase(doc.FileName, ownFile)) {
            AddRecent(doc);
        }
    }
    // Saved under a name other than its own file, such a document has only been exported and is
    // not marked as saved.
    if (rareviVize && !SameNameNoCase(doc.FileName, ownFile)) return;
    MarkSaved(doc);
}

}  // namespace

std::string WriteErrorText(const std::string& fileName) { return Fill("Error writing file \"%s\".", fileName); }

TDocWriter SetDocWriter(TWriterSlot slot, TDocWriter writer) {
    TDocWriter previous = std::move(WriterSlot(slot));
    WriterSlot(slot) = std::move(writer);
    return previous;
}

bool HasDocWriter(TWriterSlot slot) { return bool(WriterSlot(slot)); }

TSaveServices SetSaveServices(TSaveServices services) {
    // The previous set is handed back so that a caller can install its own for a while and then
    // restore it. Callbacks are tested before each call above and below, so an empty one just
    // skips its step.
    TSaveServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

const TSaveServices& SaveServices() { return Services(); }

const std::string& DocScrambledPassword(const TDoc& doc) { return doc.Password; }

void SetDocScrambledPassword(TDoc& doc, const std::string& scrambled) {
    // The old text is overwritten first, as assignment alone could leave its bytes in memory. The
    // new value must therefore not be a reference to doc.Password itself.
    if (!doc.Password.empty()) WipeString(doc.Password);
    doc.Password = scrambled;
}

uint8_t SaveDocToFile(TDoc& doc, const TDocSavingOptions& options) {
    const TSaveServices& s = SaveServices();
    TSaveContext ctx;
    ctx.Doc = &doc;
    ctx.ToMemory = options.ToMemory;
    ctx.Range = options.Range;
    ctx.Format = options.Format;
    ctx.Target = options.Target;
    ctx.OrigName = options.OrigName;
    ctx.Flags = options.Flags;
    // Leaves before PushFlag, so there is nothing to undo yet.
    if (ctx.ToMemory && !ctx.Target) return srFailed;
    FindNoteReferences(doc, ctx.Range, ctx.RangeHasFootnotes, ctx.RangeHasEndnotes);
    // Paired with the PopFlag at the end; a return added between the two would leave the flag
    // stack out of step.
    doc.PushFlag(dfSaving);
    std::string user = Options.General.UsrName.empty() ? GetWindowsUserName() : Options.General.UsrName;
    doc.DocProps.LastAuthor = Utf8ToWide(user);

    const bool batch = s.BatchConversionRunning && s.BatchConversionRunning();
    if (!ctx.ToMemory) {
        // Set before writing so that the file itself carries the new time. Safe copies, other
        // copies and memory saves leave the revision time unchanged.
        if (!doc.Flag(dfWritingSafeCopy) && !(ctx.Flags & sfCopy)) doc.DocProps.Revised = NowDateTimeValue();
        if (!batch) StartSavingProgress(ctx);
        ctx.TargetPath = doc.FileName;
    }

    uint8_t result = srFailed;
    const bool preview = doc.PrintPreview != 0;
    // The document is written at its normal zoom. Both catch blocks lead back to the code below,
    // so the preview zoom returns after a failed save too.
    if (preview) doc.RestoreNormalZoom();
    try {
        PrepareOutputBuffer();
        result = Dispatch(ctx);
        // Every writer leaves its file image to the atomic replacement here.
        if (result == srSaved && !ctx.ToMemory) {
            // The last bytes may still be in the buffer and must reach the image before it is
            // committed.
            FlushOutput(ctx);
            // The Rarevi Vize holds what the user copied: private, like a Safe Copy.
            const unsigned newMode =
                ctx.Format == dfmtEncrypted || doc.Flag(dfWritingSafeCopy) || doc.Flag(dfRareviVize) ? 0600 : 0644;
            // Mode 0600 lets only the owner read and write the file, while 0644 lets others read
            // it. A commit that fails turns a finished write into a failed save.
            if (!CommitFileImage(ctx, newMode)) result = srFailed;
        }
    } catch (const ESaveAborted&) {
        result = srFailed;
    } catch (const std::bad_alloc&) {
        result = srFailed;
    }
    // An aborted writer may leave bytes pending; they are dropped and encryption is switched off.
    ctx.Pending = 0;
    ctx.Encrypting = false;
    if (preview) doc.ApplyPreviewZoom();

    if (!ctx.ToMemory) {
        // An HTML save changes none of the document's state, so the document keeps its format and
        // its unsaved changes still count.
        if (result == srSaved && !(ctx.Flags & sfHtml)) UpdateStateAfterSave(doc, ctx);
        if (!batch) EndSavingProgress(ctx, result == srSaved);
        if (result == srSaved && ctx.Format == dfmtEncrypted) {
            TPathFileSource file(doc.FileName);
            // Reads the committed file back with the document's password, so damage shows while
            // the document is still open and can be saved in another format.
            if (!CheckEncryptedFile(file, doc.FileName, DocScrambledPassword(doc), batch)) {
                ShowMessageBox(Fill("CRC check failed. The \"%s\" file might be corrupted.\rVelmoria will most likely "
                                    "be unable to open this document with your original password.\r\rWe strongly "
                                    "recommend that you resave this file under another document format.",
                                    doc.FileName),
                               mkError, mbOK);
                result = srFailed;
            }
        }
        // Runs after failed file saves too, unlike the clip library notice below, which needs a
        // successful one.
        if (s.UpdateUINow) s.UpdateUINow();
        const std::string clipFolder = s.ClipLibraryFolder ? s.ClipLibraryFolder() : std::string();
        if (result == srSaved && StartsWithNoCase(doc.FileName, clipFolder)) {
            if (s.ClipLibraryChanged) s.ClipLibraryChanged();
            if (s.RequestUpdateUI) s.RequestUpdateUI();
        }
    }
    doc.PopFlag();
    return result;
}

// What the program's start fills here.
DECLARE_SEAM("TSaveServices.AddRecentFile", Services().AddRecentFile);
DECLARE_SEAM("TSaveServices.RequestUpdateUI", Services().RequestUpdateUI);
DECLARE_SEAM("TSaveServices.UpdateUINow", Services().UpdateUINow);
DECLARE_SEAM("TSaveServices.ProgressStart", Services().ProgressStart);
DECLARE_SEAM("TSaveServices.ProgressStep", Services().ProgressStep);
DECLARE_SEAM("TSaveServices.ProgressEnd", Services().ProgressEnd);
DECLARE_SEAM("TSaveServices.ShortenToWidth", Services().ShortenToWidth);
// Left empty, every save counts as an interactive one and shows its progress.
DECLARE_SEAM("TSaveServices.BatchConversionRunning", Services().BatchConversionRunning);
DECLARE_SEAM("TSaveServices.ClipLibraryFolder", Services().ClipLibraryFolder);
DECLARE_SEAM("TSaveServices.ClipLibraryChanged", Services().ClipLibraryChanged);
// Left empty, no name matches the own file, so a dfRareviVize document is not marked as saved.
DECLARE_SEAM("TSaveServices.RareviVizeFileName", Services().RareviVizeFileName);
