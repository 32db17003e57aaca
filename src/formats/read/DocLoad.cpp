#include "formats/read/DocLoad.h"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/undo/SubOperation.h"
#include "formats/DocFormatTable.h"
#include "editing/fields/FieldTable.h"
#include "formats/read/EncryptedOpen.h"
#include "formats/read/Encryption.h"
#include "formats/read/PostLoad.h"
#include "foundation/styles/Styles.h"
#include "platform/files/Files.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/Seams.h"

namespace {

uint16_t gOpenFlags = 0;

// --- Standard file access ---------------------------------------------------
// Only regular files are documents: a pipe would block the open and a
// device could be read for ever.
int NotARegularFile(const std::string& path) {
    if (!platform::PathExists(path)) return ENOENT;
    return platform::FileExists(path) ? 0 : EINVAL;
}

int StandardProbeWritable(const std::string& path) {
    if (const int e = NotARegularFile(path)) return e;
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return errno ? errno : EIO;
    std::fclose(f);
    return 0;
}

int StandardReadAll(const std::string& path, std::string& bytes, bool& opened) {
    bytes.clear();
    opened = false;
    if (const int e = NotARegularFile(path)) return e;
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    opened = f != nullptr;
    if (!f) return errno ? errno : EIO;
    char block[65536];
    int error = 0;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f);
        bytes.append(block, got);
        if (got < sizeof block) {
            if (std::ferror(f)) error = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(f);
    if (error) bytes.clear();
    return error;
}

TDocFileAccess& Access() {
    static TDocFileAccess access{StandardProbeWritable, StandardReadAll};
    return access;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Drops the last main-story paragraph (it must be empty), keeping the
// paragraph indexes in step.
void DropMainParagraph(TDoc& doc, int32_t index) {
    doc.Paragraphs.erase(doc.Paragraphs.begin() + index);
    doc.StoryParCount[stMain] -= 1;
    for (int32_t i = index; i < doc.ParCount(); ++i) doc.Paragraphs[size_t(i)]->Index = i;
    // Sections and field ranges behind it have moved up by one.
    doc.SetFlag(dfSectionsDirty, true);
    doc.SetFlag(dfFieldTableDirty, true);
}

// A failed read leaves nothing of what it got: the document is brought back
// to the state of a new one (one empty paragraph, one section), so that no
// caller can ever keep or save half a document.
void ResetToNewDocument(TDoc& doc) {
    for (auto& s : doc.Sections)
        for (TField*& hf : s->HeaderFooter) hf = nullptr;
    doc.EditedHeaderFooter = nullptr;
    doc.Bookmarks.clear();
    doc.FieldTable.clear();
    doc.Lists.clear();
    doc.Paragraphs.clear();
    doc.Objects.clear();
    auto par = std::make_unique<TPar>(&doc);
    par->Format = DefaultParFormat;
    doc.Paragraphs.push_back(std::move(par));
    for (int32_t& n : doc.StoryParCount) n = 0;
    doc.StoryParCount[stMain] = 1;
    doc.SortedSections.clear();
    if (doc.Sections.size() > 1) doc.Sections.resize(1);
    if (doc.Sections.empty()) doc.AddSection();
    doc.Sections[0]->SetDefaults();
    doc.Sections[0]->FirstPar = doc.Sections[0]->LastPar = 0;
    doc.Sections[0]->Index = 0;
    if (doc.Styles) doc.Styles->Clear();
    doc.DocProps = TDocProps{};
    doc.Caret = TDocPos{0, 0, 0, 0};
    for (int32_t f : {int32_t(dfSectionsDirty), int32_t(dfSectionColumnsDirty), int32_t(dfFieldTableDirty)}) doc.SetFlag(f, true);
}

// A file time as the model's date (days since 1899-12-30, local time) at
// the two-second precision of the dates other programs keep.
double ModelDateOf(int64_t utcSeconds) {
    const platform::TLocalTime t = platform::ToLocalTime(utcSeconds);
    // Days from the civil date (proleptic Gregorian) to 1970-01-01, then the model's epoch.
    const int y = t.month <= 2 ? t.year - 1 : t.year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days1970 = int64_t(era) * 146097 + doe - 719468;
    const int seconds = t.hour * 3600 + t.minute * 60 + (t.second / 2) * 2;
    return double(days1970 + 25569) + seconds / 86400.0;
}

bool EndsWith(const TPar& par, uint8_t c) { return par.Text.Size > 0 && par.Text.Data[par.Text.Size - 1] == c; }

} // namespace

const char* DocFormatName(int32_t format) {
    const TDocFormatRow* row = FindDocFormat(format);
    return row ? row->Name : "";
}
const char* DocFormatShortName(int32_t format) {
    const TDocFormatRow* row = FindDocFormat(format);
    return row ? row->ShortName : "";
}

uint16_t SetDocOpenFlags(uint16_t flags) {
    const uint16_t previous = gOpenFlags;
    gOpenFlags = flags;
    return previous;
}

namespace {
TLoadTemplateProvider& LoadTemplateProvider() {
    static TLoadTemplateProvider provider;
    return provider;
}
}  // namespace

TLoadTemplateProvider SetLoadTemplateProvider(TLoadTemplateProvider provider) {
    TLoadTemplateProvider old = std::move(LoadTemplateProvider());
    LoadTemplateProvider() = std::move(provider);
    return old;
}

TDocFileAccess SetDocFileAccess(TDocFileAccess access) {
    TDocFileAccess previous = Access();
    Access().ProbeWritable = access.ProbeWritable ? access.ProbeWritable : StandardProbeWritable;
    Access().ReadAll = access.ReadAll ? access.ReadAll : StandardReadAll;
    return previous;
}

bool LooksBinary(std::string_view start) {
    if (start.size() >= 2 && ((uint8_t(start[0]) == 0xFF && uint8_t(start[1]) == 0xFE) ||
                              (uint8_t(start[0]) == 0xFE && uint8_t(start[1]) == 0xFF)))
        return false;
    for (const char ch : start) {
        const uint8_t b = uint8_t(ch);
        if (b < 9 || (b >= 17 && b <= 30)) return true;
    }
    return false;
}

bool IsDocFormatValid(int32_t format, const TFormatProbe& probe) {
    // Numbers beyond the table's are read as plain text.
    const TDocFormatRow* row = FindDocFormat(format);
    if (!row) return format >= dfmtText;
    return !row->Probe || row->Probe(probe);
}

int32_t DetectDocFormat(const TFormatProbe& probe) {
    for (const TDocFormatRow& row : DocFormatRows())
        if (row.Probe && row.Probe(probe)) return row.Number;
    return dfmtText;
}

size_t gNextReadingProgressOffset = SIZE_MAX;

namespace {

TLoadProgress& LoadProgress() {
    static TLoadProgress progress;
    return progress;
}

constexpr size_t kReadingProgressSteps = 25;

// The load's progress while one runs: its size, the offset that moves the
// bar next, and the offset the reader's content starts at in the file.
struct TReadingProgress {
    bool Running = false;
    size_t Size = 0;
    size_t Base = 0;
};
TReadingProgress gReading;

void SetNextStep(size_t offset) {
    const size_t stepSize = std::max<size_t>(1, gReading.Size / kReadingProgressSteps);
    gNextReadingProgressOffset = (offset / stepSize + 1) * stepSize;
}

// Runs the progress of one load from a file, and ends it on every way out.
class TLoadProgressScope {
public:
    TLoadProgressScope(const std::string& fileName, size_t size) {
        const TLoadProgress& p = LoadProgress();
        if (!p.Start || gReading.Running || (p.BatchConversionRunning && p.BatchConversionRunning())) return;
        active_ = true;
        gReading = {true, size, 0};
        const std::string shown = p.ShortenToWidth ? p.ShortenToWidth(fileName) : fileName;
        p.Start(int32_t(std::min<size_t>(size, INT32_MAX)), "Loading document " + Quoted(shown) + " ...");
        SetNextStep(0);
    }
    ~TLoadProgressScope() {
        if (!active_) return;
        gReading = {};
        gNextReadingProgressOffset = SIZE_MAX;
        if (const auto& end = LoadProgress().End) end(fill_);
    }
    TLoadProgressScope(const TLoadProgressScope&) = delete;
    TLoadProgressScope& operator=(const TLoadProgressScope&) = delete;
    // The reader's content begins this far into the file.
    void SetBase(size_t base) {
        if (active_) gReading.Base = base;
    }
    void Succeeded() { fill_ = true; }

private:
    bool active_ = false;
    bool fill_ = false;
};

} // namespace

TLoadProgress SetLoadProgress(TLoadProgress progress) {
    TLoadProgress previous = std::move(LoadProgress());
    LoadProgress() = std::move(progress);
    return previous;
}

void ReportReadingProgress(size_t offset) {
    if (!gReading.Running) {
        gNextReadingProgressOffset = SIZE_MAX;
        return;
    }
    const size_t position = std::min(gReading.Size, gReading.Base + offset);
    SetNextStep(offset);
    if (const auto& step = LoadProgress().Step) step(int32_t(std::min<size_t>(position, INT32_MAX)));
}

bool LoadDocument(TDoc& doc, TDocOpeningOptions& options) {
    const bool fileMode = options.Mode == 0;
    std::optional<TLoadProgressScope> progress;
    std::string bytes;
    std::string_view content;
    int32_t format = options.Format;

    if (fileMode) {
        const std::string& name = options.FileName;
        const std::string cannotOpen = "Cannot open file " + Quoted(name) + ".";
        // Opening: a file we may not write opens read-only.
        for (;;) {
            const int error = Access().ProbeWritable(name);
            bool readOnly = (gOpenFlags & dofReadOnly) != 0;
            bool ok = error == 0;
            if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY) {
                readOnly = true;
                ok = true;
            }
            bool opened = false;
            int readError = 0;
            if (ok) readError = Access().ReadAll(name, bytes, opened);
            if (ok && opened && readError == 0) {
                doc.SetFlag(dfOpenedReadOnly, readOnly);
                break;
            }
            if (ok && opened) {
                // Opened but not read: the read error offers its own retry.
                if (ShowMessageBox("Error reading file " + Quoted(name) + ".", mkError, mbRetry | mbCancel) == mrRetry)
                    continue;
                options.Format = kFailedDocFormat;
                return false;
            }
            if (ShowMessageBox(cannotOpen, mkError, mbRetry | mbCancel) == mrRetry) continue;
            options.Format = kFailedDocFormat;
            return false;
        }
        content = bytes;
        progress.emplace(name, content.size());

        TFormatProbe probe{content.substr(0, 65536), content.size(), content};
        if (format > dfmtText) {
            format = DetectDocFormat(probe);
        } else if (format < 0 || !IsDocFormatValid(format, probe)) {
            if (format < 0 || doc.Flag(dfFormatMismatchSilent)) {
                format = kFailedDocFormat;
            } else {
                const std::string text = "File " + Quoted(name) + " is not a valid file in format " +
                                         Quoted(DocFormatName(format)) + ". Attempt to detect real format of the file?";
                format = ShowMessageBox(text, mkWarning, mbYes | mbNo) == mrYes ? DetectDocFormat(probe)
                                                                              : kFailedDocFormat;
            }
        }
        if (format >= dfmtText && !doc.Flag(dfNoBinaryQuestion) && LooksBinary(probe.Start)) {
            const std::string text = "File " + Quoted(name) +
                                     " does not seem to be a valid text document in any of the formats supported by "
                                     "Velmoria. Would you still like to open it in Velmoria as a plain text document?";
            if (ShowOptionalMessage(text, mkConfirmation, 36) != mrYes) format = kFailedDocFormat;
        }
        if (format == kFailedDocFormat) {
            options.Format = kFailedDocFormat;
            return false;
        }
    } else {
        // A memory block is taken as it is, in the format given.
        if (options.Buffer && options.Length > 0)
            content = std::string_view(static_cast<const char*>(options.Buffer), size_t(options.Length));
        if (format < 0) {
            options.Format = kFailedDocFormat;
            return false;
        }
    }
    options.Format = format;
    doc.Format = format;

    // Encrypted documents: find the password, check the whole file, then read
    // the RTF between the header and the trailer.
    std::string plain;
    std::string scrambledPassword; // kept for saving the document encrypted again
    TReaderInput input;
    input.FileName = options.FileName;
    input.FromFile = fileMode;
    input.Bytes = content;
    int32_t readerFormat = format > dfmtText ? dfmtText : format;
    if (format == dfmtEncrypted) {
        TMemoryFileSource source(content);
        std::string password;
        plain.assign(content.data(), content.size());
        TEncryptedLoad load;
        load.File = &source;
        load.FileName = options.FileName;
        load.DocPassword = &password;
        load.Header = plain.size() >= kEncryptedHeaderSize ? reinterpret_cast<uint8_t*>(plain.data()) : nullptr;
        load.RememberedPassword = &RememberedOpeningPassword();
        load.ReuseEncPass = Options.LoadSave.ReuseEncPass;
        // A preview never asks: the password is asked once, when the file opens.
        load.Quiet = doc.Flag(dfPreviewDocument) != 0;
        const bool ok = load.Header && plain.size() >= kEncryptedHeaderSize + kEncryptedTrailerSize &&
                        AskPasswordAndVerify(load);
        if (ok) scrambledPassword = password;
        WipeString(password);
        if (!ok) {
            WipeString(plain);
            return false;
        }
        EncryptionManager().Decrypt(plain.data() + kEncryptedHeaderSize, plain.size() - kEncryptedHeaderSize);
        input.Bytes = std::string_view(plain).substr(kEncryptedHeaderSize,
                                                     plain.size() - kEncryptedHeaderSize - kEncryptedTrailerSize);
        if (progress) progress->SetBase(kEncryptedHeaderSize);
        readerFormat = dfmtRtf;
    }

    // Text and Write files look like new documents of their format's
    // template: its styles, its first section's page settings and its zoom.
    std::unique_ptr<TDoc> ownedTemplate;
    if (fileMode && (format == dfmtText || format == dfmtWrite) && LoadTemplateProvider()) {
        bool owned = false;
        TDoc* templ = LoadTemplateProvider()(format, options.FileName, owned);
        if (owned) ownedTemplate.reset(templ);
        if (templ && templ != &doc) {
            if (templ->Styles && doc.Styles) doc.Styles->Assign(*templ->Styles);
            if (!templ->Sections.empty() && templ->Sections.front() && !doc.Sections.empty() && doc.Sections.front())
                doc.Sections.front()->Assign(*templ->Sections.front());
            doc.ZoomMode = templ->ZoomMode;
            doc.Zoom = templ->Zoom;
            input.TemplateDoc = templ;
        }
    }

    const TDocFormatRow* readerRow = FindDocFormat(readerFormat);
    TDocReader reader = readerRow ? readerRow->Reader : nullptr;
    bool result = false;
    if (!reader) {
        if (fileMode)
            ShowMessageBox("Cannot open file " + Quoted(options.FileName) + ": documents in format " +
                               Quoted(DocFormatName(format)) + " cannot be read yet.",
                           mkError, mbOK);
        result = false;
    } else {
        try {
            result = reader(doc, input);
        } catch (const std::exception&) {
            // Memory ran out or the model refused what the reader built.
            if (fileMode) ShowMessageBox("Error opening document " + Quoted(options.FileName) + ".", mkError, mbOK);
            result = false;
        }
    }
    if (!plain.empty()) WipeString(plain);
    if (!result) {
        if (!scrambledPassword.empty()) WipeString(scrambledPassword);
        ResetToNewDocument(doc);
        return false;
    }
    if (!scrambledPassword.empty()) {
        doc.Password = scrambledPassword;
        WipeString(scrambledPassword);
    }

    if (fileMode) {
        if (!doc.Flag(dfRestoredSafeCopy))
            doc.FileName = options.FileName;
        else if (doc.FileName.empty())
            doc.MakeDefaultName(doc.FileName);
        doc.DocProps.FileSize = int32_t(std::min<uint64_t>(content.size(), INT32_MAX));
        if (doc.DocProps.Created == 0) {
            platform::TFileTimes times;
            doc.DocProps.Created = platform::GetFileTimes(options.FileName, times)
                                       ? ModelDateOf(times.created)
                                       : ModelDateOf(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch()).count());
        }
        if (doc.Flag(dfRestoredSafeCopy)) {
            // A restored Safe Copy counts as modified and never saved.
            doc.DocProps.FileSize = 0;
            doc.SafeCopyFileName = options.FileName;
            doc.SetModified(true);
            doc.SavedUndoIndex = NotSet;
            doc.SafeCopyUndoIndex = -1;
        }
    }

    // Settings that hold for the whole document although every section carries them.
    for (size_t i = 1; i < doc.Sections.size(); ++i) {
        doc.Sections[i]->PageParams.MirrorMargins = doc.Sections[0]->PageParams.MirrorMargins;
        doc.Sections[i]->PageParams.DifferentOddEven = doc.Sections[0]->PageParams.DifferentOddEven;
        doc.Sections[i]->EndnoteOptions.Position = doc.Sections[0]->EndnoteOptions.Position;
    }

    // The last paragraph of the main story is the one the reader filled last.
    int32_t last = doc.StoryParCount[stMain] - 1;
    TPar* cur = doc.Par(last);
    if (cur && cur->Text.Size == 0 && last > 0 && !EndsWith(*doc.Par(last - 1), scSectionBreak)) {
        DropMainParagraph(doc, last);
        cur = doc.Par(--last);
    }
    options.ParCount = doc.StoryParCount[stMain];
    if (cur && !EndsWith(*cur, scParagraphEnd)) {
        if (doc.Flag(dfHasWindow)) {
            if (EndsWith(*cur, scSectionBreak)) {
                // The final section break becomes the closing paragraph mark.
                const int32_t at = cur->Content.Size - ParTagSize;
                if (IsTagAt(cur->Content, at) && TagKindAt(cur->Content.Data + at) == tkSectionBreak)
                    cur->Content.SetSize(at);
                cur->Text.SetSize(cur->Text.Size - 1);
            }
            AppendParagraphTag(cur->Content, tkSpecialChar, scParagraphEnd);
            cur->Text.AppendByte(scParagraphEnd);
            cur->Flags &= uint8_t(~pfNormalized);
        } else if (!EndsWith(*cur, scSectionBreak)) {
            options.ParCount -= 1;
        }
    }
    if ((gOpenFlags & dofInsertClip) && !(gOpenFlags & dofTemplate) && format < dfmtText && cur &&
        EndsWith(*cur, scParagraphEnd)) {
        if (cur->Content.Size >= ParTagSize) cur->Content.SetSize(cur->Content.Size - ParTagSize);
        cur->Text.SetSize(cur->Text.Size - 1);
        cur->Flags &= uint8_t(~pfNormalized);
        options.ParCount -= 1;
    }

    TPostLoadState post;
    post.Format = format;
    post.StyleFormatsAreDeltas = input.StyleFormatsAreDeltas;
    post.ListTableRead = input.ListTableRead;
    post.CaretPar = std::max(0, input.CaretPar);
    post.CaretOffset = std::max(0, input.CaretOffset);
    post.CharStyles = std::move(input.CharStyles);
    RunPostLoadFixUps(doc, post);
    // Readers put marks in the text and fields in the table but no ranges:
    // one scan of the whole text gives every field its range (the headers
    // and footers that pagination places, the notes it moves) before the
    // document is first laid out.
    ResetFieldDirtyRange(doc);
    doc.SetFlag(dfFieldTableDirty, true);
    RebuildFieldTable(doc);
    if (input.OrigFormat != INT32_MIN && doc.Flag(dfRestoredSafeCopy)) doc.Format = input.OrigFormat;

    // The caret: restored only when asked for, clamped into the text and notes.
    int32_t caretPar = 0, caretOffset = 0;
    if (Options.LoadSave.SaveCaretPos || doc.Flag(dfRareviVize)) {
        const int32_t lastText = std::max(0, doc.StoryParCount[stMain] + doc.StoryParCount[stFootnotes] +
                                                 doc.StoryParCount[stEndnotes] - 1);
        caretPar = std::clamp(post.CaretPar, 0, std::min(lastText, doc.ParCount() - 1));
        const TPar* p = doc.Par(caretPar);
        const int32_t chars = p ? p->Text.Size : 0;
        caretOffset = std::max(0, post.CaretOffset);
        if (caretOffset >= chars) caretOffset = std::max(0, chars - 1);
    }
    doc.Caret = TDocPos{caretPar, caretOffset, 0, 0};
    RenumberListsNow(doc);  // numbers and labels are not stored in the file
    if (progress) progress->Succeeded();
    return true;
}

// What the program's start fills here.
DECLARE_SEAM("TLoadProgress.Start", LoadProgress().Start);
DECLARE_SEAM("TLoadProgress.Step", LoadProgress().Step);
DECLARE_SEAM("TLoadProgress.End", LoadProgress().End);
DECLARE_SEAM("TLoadProgress.ShortenToWidth", LoadProgress().ShortenToWidth);
DECLARE_SEAM("TLoadProgress.BatchConversionRunning", LoadProgress().BatchConversionRunning);
