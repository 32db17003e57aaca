#pragma once
// Backups: dated copies of a document file in the backup folder, made
// before a save overwrites the file, on the command to back up now and by
// the main window's timer, within limits on the number of copies per
// document, their minimum age and the folder's size.
//
// A backup is named after the document with the stamp " yy-mm-dd hhmm" of
// the copied file's last-write time (local time) before the extension:
// Report.rtf last written at 14:07 on 5 March 2024 becomes
// "Report 24-03-05 1407.rtf". Only files named so count as backups, so the
// pruning never touches anything else kept in the folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;

inline constexpr int32_t BackupMaxFilesCount = 10;   // the last entry means no limit
inline constexpr int32_t BackupMinDiffCount = 17;
int32_t BackupMaxFilesLimit(int32_t index);           // 1, 2, 3, 4, 6, 10, 20, 30, 50; 0 for no limit
int32_t BackupMinDiffMinutes(int32_t index);          // 1 ... 1440

// " yy-mm-dd hhmm" of a local time.
std::string BackupStamp(int year, int month, int day, int hour, int minute);
// The backup name of a document file name (without folder) for a stamp.
std::string BackupFileName(const std::string& docFileName, const std::string& stamp);
// The document file name a backup name belongs to; empty when the name
// carries no stamp.
std::string DocNameOfBackup(const std::string& backupFileName);

// The backups kept in a folder and its sub-folders, by document: each
// document's file name (as its first backup spells it) with its backups,
// oldest first. Files without a stamp and links are no backups and never
// listed, so nothing else kept in the folder is ever deleted.
struct TBackupDocument {
    std::string Name;
    std::vector<std::string> Files;
};
std::vector<TBackupDocument> ListBackupDocuments(const std::string& folder);
// Deletes (wiping first) each document's oldest backups beyond `limit`
// (0: no limit), then the sub-folders left empty. False when a backup
// could not be deleted.
bool TrimBackups(const std::string& folder, int32_t limit);
// Deletes the backups of the documents named (letter case ignored), or of
// every document when `all`, then the sub-folders left empty.
bool DeleteBackupsOf(const std::string& folder, const std::vector<std::string>& docNames, bool all = false);

// The backup-files folder option (with "/").
std::string GetBackupFolder();

// What the backup needs of the command manager; the main window installs it.
struct TBackupServices {
    std::function<void()> OpenBackupOptions;   // command 123
};
TBackupServices SetBackupServices(TBackupServices services);

// TDoc::Backup: copies `source` as a backup of the document `name`; true
// when the save that asked for it may go on.
bool DocBackup(TDoc& doc, const std::string& name, const std::string& source);

// The time of the document's last backup (date-time value; 0: none).
double LastBackupTime(const TDoc& doc);
