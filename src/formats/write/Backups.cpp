/*
 * Copies a document's file into the backup folder under a dated name and keeps that folder within
 * limits on copies, interval and size. DocBackup drives it: it lists the backups there, may skip a
 * copy made too soon, deletes surplus ones, settles the size limit and then copies. Backups are
 * recognised by name: BackupFileName inserts the stamp and DocNameOfBackup finds and removes it,
 * so the two must change together. The sorted listing is cut into one run for each document, which
 * trimming and deleting rely on. Two function statics hold the shared state: the installed
 * callbacks and the last backup times.
 */
#include "formats/write/Backups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "formats/write/DocSave.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/Files.h"
#include "platform/system/FileOps.h"
#include "foundation/Seams.h"

namespace {

// The options store an index into these tables, not the number itself, so inserting or reordering
// entries changes what a stored option means.
constexpr int32_t kMaxFiles[BackupMaxFilesCount] = {1, 2, 3, 4, 6, 10, 20, 30, 50, 0};
constexpr int32_t kMinDiff[BackupMinDiffCount] = {1, 2, 5, 10, 15, 20, 30, 45, 60, 120, 180, 240, 300, 360, 540, 720, 1440};
constexpr size_t kStampLength = 14;
constexpr uint64_t kMegabyte = 1u << 20;
constexpr uint8_t kBackupFolderFullMessage = 5;

TBackupServices& Services() {
    static TBackupServices services;
    return services;
}

// Keyed by the document's address, with its Number beside the time. An address can be used again
// by a later document, and the Number tells the two apart.
std::map<const TDoc*, std::pair<int32_t, double>>& BackupTimes() {
    static std::map<const TDoc*, std::pair<int32_t, double>> times;
    return times;
}

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char may hold
    // for bytes above 127.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Index of the last dot, or the name's length when there is no extension, so substr from here is
// always valid. "Report.rtf" gives 6; a name whose only dot comes first, such as ".profile",
// counts as having no extension.
size_t ExtensionStart(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// " dd-dd-dd dddd"
bool IsStamp(const std::string& s, size_t at) {
    if (at + kStampLength > s.size()) return false;
    const char* p = s.data() + at;
    // Each '0' stands for any digit and the other characters must match exactly. Only the shape is
    // tested, so " 99-99-99 9999" passes too.
    static const char kShape[] = " 00-00-00 0000";
    for (size_t i = 0; i < kStampLength; ++i) {
        if (kShape[i] == '0' ? !IsDigit(p[i]) : p[i] != kShape[i]) return false;
    }
    return true;
}

struct TBackupEntry {
    std::string Path;
    std::string Name;      // file name without folder
    std::string DocKey;    // the document's file name, lower case
    std::string StampKey;  // yymmddhhmm
    int64_t Modified = 0;
};

std::string StampKeyOf(const std::string& name) {
    // The name must already have passed DocNameOfBackup; with fewer than 14 characters before the
    // extension this unsigned subtraction would wrap around.
    const size_t at = ExtensionStart(name) - kStampLength;
    std::string key;
    for (size_t i = at; i < at + kStampLength; ++i)
        if (IsDigit(name[i])) key += name[i];
    return key;
}

std::vector<TBackupEntry> ListBackups(const std::string& folder) {
    std::vector<std::string> files;
    FindFilesRecursive(folder, "*", files, false);
    std::vector<TBackupEntry> entries;
    for (const std::string& path : files) {
        TBackupEntry e;
        e.Path = path;
        e.Name = FileNameOf(path);
        const std::string doc = DocNameOfBackup(e.Name);
        // Covers names without a stamp, and also a name that is nothing but a stamp, which leaves
        // no document name.
        if (doc.empty()) continue;
        const platform::TFileIdentity id = platform::FileIdentityOf(path);
        if (!id.IsRegular) continue;  // links in the folder are never followed or deleted
        e.DocKey = Lower(doc);
        e.StampKey = StampKeyOf(e.Name);
        platform::TFileTimes times;
        // When the times cannot be read, Modified stays 0 and the backup counts as very old in the
        // interval test.
        if (platform::GetFileTimes(path, times)) e.Modified = times.modified;
        entries.push_back(std::move(e));
    }
    // DocumentRuns needs the entries of one document side by side, hence DocKey first. Names
    // spelled alike differ only in the stamp, whose year-to-minute order makes name order time
    // order. The path settles equal names in different sub-folders.
    std::sort(entries.begin(), entries.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
        if (a.DocKey != b.DocKey) return a.DocKey < b.DocKey;
        if (a.Name != b.Name) return a.Name < b.Name;
        return a.Path < b.Path;
    });
    return entries;
}

// [first, end) ranges of the entries of one document each.
std::vector<std::pair<size_t, size_t>> DocumentRuns(const std::vector<TBackupEntry>& entries) {
    // Expects entries sorted by DocKey: the keys a, a, b give (0, 2) and (2, 3). Every run holds
    // at least one entry, so callers may read entries[first].
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t first = 0; first < entries.size();) {
        size_t end = first;
        while (end < entries.size() && entries[end].DocKey == entries[first].DocKey) ++end;
        runs.emplace_back(first, end);
        first = end;
    }
    return runs;
}

uint64_t SizeOnDisk(const std::string& path) {
    uint64_t size = GetFileSizeOnDisk(path);
    // A size that cannot be read counts as 0 rather than as the huge error value, which would
    // upset the sums.
    return size == kInvalidFileSizeValue ? 0 : size;
}

uint64_t FolderSizeOnDisk(const std::string& folder) {
    uint64_t size = 0;
    return GetFolderSizeOnDisk(folder, size) ? size : 0;
}

std::string Fill(std::string text, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
    // Each value goes into the first "%s" still left. Values not passed are empty strings, so a
    // further "%s" is simply removed.
    for (const std::string* v : {&a, &b, &c}) {
        size_t at = text.find("%s");
        if (at == std::string::npos) break;
        text.replace(at, 2, *v);
    }
    return text;
}

// Step of the size limit: how much room the folder may take with the new copy.
// False when the user cancelled (the backup options are shown instead).
bool KeepFolderInLimit(const std::string& folder, const std::string& source) {
    const uint64_t sourceSize = SizeOnDisk(source);
    const uint64_t limit = uint64_t(std::max<int32_t>(Options.LoadSave.Backup_MaxAmount, 1)) * kMegabyte;
    // Room is kept for the new copy: with a limit of 10 MB and a 3 MB source the folder may hold 7
    // MB. A source larger than the limit gives 0 instead of wrapping below zero.
    const uint64_t allowed = limit > sourceSize ? limit - sourceSize : 0;
    uint64_t folderSize = FolderSizeOnDisk(folder);
    if (folderSize <= allowed) return true;
    const uint16_t answer = ShowOptionalMessage(
        "Your backup folder has reached its size limit. You can either delete some of the older backups, or "
        "increase the size of the current backup folder.\r\rClick \"Yes\" if you want Velmoria to automatically "
        "remove part of the older backups.\r\rClick \"No\" if you want to extend the backup folder size limit.\r\r"
        "Click \"Cancel\" if you want to review the Backup options, or remove backup files manually.",
        mkConfirmation, kBackupFolderFullMessage);
    if (answer == mrYes) {
        std::vector<TBackupEntry> all = ListBackups(folder);
        // The listing is ordered by document, but here the oldest copies must go first whichever
        // document they belong to. The digits yymmddhhmm compare as text in time order within a
        // century.
        std::stable_sort(all.begin(), all.end(),
                         [](const TBackupEntry& a, const TBackupEntry& b) { return a.StampKey < b.StampKey; });
        for (const TBackupEntry& e : all) {
            if (folderSize <= allowed) break;
            // Read before the deletion, since afterwards there is no file to measure.
            const uint64_t size = SizeOnDisk(e.Path);
            // Only a successful deletion lowers the total, and std::min keeps the unsigned value
            // from dropping below zero.
            if (WipeAndDeleteFile(e.Path)) folderSize -= std::min(size, folderSize);
        }
        return true;
    }
    if (answer == mrNo) {
        int64_t amount = std::max<int32_t>(Options.LoadSave.Backup_MaxAmount, 1);
        // Grows the limit by a fifth at a time until source and folder fit: 10 MB becomes 12, then
        // 14 when 13 are needed. The amount + 1 keeps small values moving, since 4 * 120 / 100 is
        // 4 again; the 64-bit type holds the product before it is capped.
        while (uint64_t(amount) * kMegabyte < sourceSize + folderSize && amount < INT32_MAX)
            amount = std::min<int64_t>(std::max(amount + 1, amount * 120 / 100), INT32_MAX);
        Options.LoadSave.Backup_MaxAmount = int32_t(amount);
        return true;
    }
    if (Services().OpenBackupOptions) Services().OpenBackupOptions();
    return false;
}

}  // namespace

// An index outside the table is clamped to its nearest end, so 20 gives the last entry, 0, meaning
// no limit.
int32_t BackupMaxFilesLimit(int32_t index) { return kMaxFiles[std::clamp(index, 0, BackupMaxFilesCount - 1)]; }
int32_t BackupMinDiffMinutes(int32_t index) { return kMinDiff[std::clamp(index, 0, BackupMinDiffCount - 1)]; }

std::string BackupStamp(int year, int month, int day, int hour, int minute) {
    char buf[32];
    // Each part is cut to two digits so that the stamp keeps the 14 characters IsStamp looks for;
    // the double modulo also turns a negative year into 0 to 99.
    std::snprintf(buf, sizeof buf, " %02d-%02d-%02d %02d%02d", ((year % 100) + 100) % 100, month % 100, day % 100,
                  hour % 100, minute % 100);
    return buf;
}

std::string BackupFileName(const std::string& docFileName, const std::string& stamp) {
    const size_t ext = ExtensionStart(docFileName);
    return docFileName.substr(0, ext) + stamp + docFileName.substr(ext);
}

std::string DocNameOfBackup(const std::string& backupFileName) {
    const size_t ext = ExtensionStart(backupFileName);
    // For "Report 24-03-05 1407.rtf" the extension starts at 20 and the stamp at 6, which leaves
    // "Report.rtf". The length test comes first because the subtraction is unsigned.
    if (ext < kStampLength || !IsStamp(backupFileName, ext - kStampLength)) return {};
    return backupFileName.substr(0, ext - kStampLength) + backupFileName.substr(ext);
}

std::vector<TBackupDocument> ListBackupDocuments(const std::string& folder) {
    const std::vector<TBackupEntry> entries = ListBackups(folder);
    std::vector<TBackupDocument> documents;
    for (auto [first, end] : DocumentRuns(entries)) {
        TBackupDocument d;
        d.Name = DocNameOfBackup(entries[first].Name);
        for (size_t i = first; i < end; ++i) d.Files.push_back(entries[i].Path);
        documents.push_back(std::move(d));
    }
    return documents;
}

bool TrimBackups(const std::string& folder, int32_t limit) {
    bool ok = true;
    if (limit > 0) {
        // Files are oldest first, so deleting from the front keeps the newest: five files with a
        // limit of 2 lose the first three. The deletion stands before "&& ok" so that one failure
        // does not stop the rest.
        for (const TBackupDocument& d : ListBackupDocuments(folder))
            for (size_t i = 0; d.Files.size() - i > size_t(limit); ++i) ok = WipeAndDeleteFile(d.Files[i]) && ok;
    }
    RemoveEmptySubfolders(folder);
    return ok;
}

bool DeleteBackupsOf(const std::string& folder, const std::vector<std::string>& docNames, bool all) {
    bool ok = true;
    for (const TBackupDocument& d : ListBackupDocuments(folder)) {
        const std::string key = Lower(d.Name);
        const bool named = all || std::any_of(docNames.begin(), docNames.end(),
                                              [&](const std::string& n) { return Lower(n) == key; });
        if (!named) continue;
        for (const std::string& f : d.Files) ok = WipeAndDeleteFile(f) && ok;
    }
    RemoveEmptySubfolders(folder);
    return ok;
}

std::string GetBackupFolder() {
    TOptionsHolder& holder = OptionsHolder();
    std::string folder = holder.Settings.BackupFolder.empty() ? holder.DefaultBackupFolder() : holder.Settings.BackupFolder;
    IncludeTrailingBackslash(folder);
    return folder;
}

TBackupServices SetBackupServices(TBackupServices services) {
    TBackupServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

double LastBackupTime(const TDoc& doc) {
    // An entry whose Number differs belongs to an earlier document at the same address and counts
    // as no backup.
    auto it = BackupTimes().find(&doc);
    return it != BackupTimes().end() && it->second.first == doc.Number ? it->second.second : 0.0;
}

bool DocBackup(TDoc& doc, const std::string& name, const std::string& source) {
    const TLoadSaveOptions& o = Options.LoadSave;
    // A backup asked for explicitly ignores the CreateBackup option and the minimum interval, but
    // the count and size limits still apply.
    const bool explicitBackup = doc.Flag(dfExplicitBackup) != 0;
    if (!o.CreateBackup && !explicitBackup) return true;

    const std::string folder = GetBackupFolder();
    ForceFolders(folder);
    const std::string docFileName = FileNameOf(name);
    const std::string docKey = Lower(docFileName);
    platform::TFileTimes sourceTimes;
    platform::GetFileTimes(source, sourceTimes);
    const int32_t limit = BackupMaxFilesLimit(o.Backup_MaxFiles);

    // A snapshot: deletions in the loop below do not change it, so the run indexes stay valid.
    const std::vector<TBackupEntry> entries = ListBackups(folder);
    for (auto [first, end] : DocumentRuns(entries)) {
        const bool own = entries[first].DocKey == docKey;
        if (own && !explicitBackup) {
            int64_t newest = INT64_MIN;
            for (size_t i = first; i < end; ++i) newest = std::max(newest, entries[i].Modified);
            // The times are in seconds. Index 3 means 10 minutes, so a source written less than
            // 600 seconds after the newest backup is not copied and the save goes on.
            if (sourceTimes.modified - newest < int64_t(BackupMinDiffMinutes(o.Backup_MinDiff)) * 60) return true;
        }
        if (limit > 0) {
            // The document being backed up leaves one place for the copy about to be made: with a
            // limit of 3, its three old copies shrink to two, while other documents keep three.
            const size_t keep = size_t(own ? limit - 1 : limit);
            for (size_t i = first; end - i > keep; ++i) WipeAndDeleteFile(entries[i].Path);
        }
    }

    // Comes after the trimming, so that the folder is measured without the copies just deleted.
    if (!KeepFolderInLimit(folder, source)) return false;

    // Must run before the document's own sub-folder is made, or it would remove that folder while
    // it is still empty.
    RemoveEmptySubfolders(folder);
    std::string target = folder;
    // With a limit of one copy a document gets no folder of its own, even when the option is on.
    if (o.Backup_SepFolders && limit != kMaxFiles[0]) {
        target += docFileName + "/";
        ForceFolders(target);
    }
    const platform::TLocalTime t = platform::ToLocalTime(sourceTimes.modified);
    target += BackupFileName(docFileName, BackupStamp(t.year, t.month, t.day, t.hour, t.minute));

    doc.BackupUndoIndex = doc.UndoIndex;
    BackupTimes()[&doc] = {doc.Number, NowDateTimeValue()};

    // Counts the bytes of the whole path, folder included. Returning false tells the caller not to
    // go on with the save.
    if (target.size() >= 256) {
        ShowMessageBox(Fill("Velmoria cannot back up\r\"%s\"\rbecause this filename is too long.\r\rPlease either "
                            "disable the \"Create backup files\" option of Velmoria (launch \"Tools | Options...\", "
                            "\"Load/Save\", \"Backup Files...\"), or save this document with a shorter filename "
                            "(use \"File | Save As...\").",
                            name),
                       mkInformation, mbOK);
        return false;
    }
    // Tries again for as long as the user picks Retry; any other answer gives up and returns
    // false.
    for (;;) {
        if (platform::CopyRegularFile(source, target, true)) {
            // The copy carries the copied file's time, which the age limit compares.
            platform::SetFileModifiedTime(target, sourceTimes.modified);
            return true;
        }
        const std::string backupName = FileNameOf(target);
        if (ShowMessageBox(Fill("Error creating backup file (%s) for document \"%s\". Please, check whether file "
                                "\"%s\" is not locked by another application and there is enough free space on the "
                                "destination drive.",
                                backupName, doc.FileName, backupName),
                           mkError, mbRetry | mbCancel) != mrRetry)
            return false;
    }
}

// What the program's start fills here.
DECLARE_SEAM("TBackupServices.OpenBackupOptions", Services().OpenBackupOptions);
