#pragma once
// The update check: the description file on the update host tells which
// versions are newer than this one and what they bring; a setup is only
// fetched over https, must match the SHA-256 the description publishes,
// and is never run by the program: the user gets the file and runs it.
// After the user installed an update, CopyUpdatedUserFiles brings the data
// files the setup left in the shared folders into the user's own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/HttpDownload.h"

struct TOptions;

// The update host when the settings name none; the description file and
// the setup lie below it.
inline constexpr char kDefaultUpdateBase[] = "https://www.velmoria.org/";
inline constexpr char kUpdateDescriptionFile[] = "update_velmoria_en.txt";

// "a.b.c.d" as a × 10000000 + b × 100000 + c × 1000 + d; -1 when the text
// is not four dot-separated numbers in range.
int64_t UpdateVersionNumber(const std::string& version);

// year × 365 + month × 31 + day, the day count of the monthly reminder.
int32_t UpdateDayNumber(int32_t year, int32_t month, int32_t day);
int32_t TodayUpdateDayNumber();

// The monthly reminder is due: on, and 30 days or more since the last check.
bool IsUpdateCheckDue(const TOptions& options, int32_t today);

struct TUpdateReport {
    bool Newer = false;
    std::string NewestVersion;  // the highest version above this one
    std::string Details;        // the newer versions' changes, newest first
    std::string BetaVersion;    // a beta above this one, or empty
    std::string BetaUrl;        // its page: an https address on the update host, or empty
    std::string SetupUrl;       // https on the update host, or empty
    std::string SetupSha256;    // 64 lower-case hexadecimal digits, or empty
};

// Reads the description text against the running version. Addresses that
// are not https on the host of `updateBase` are dropped.
TUpdateReport ReadUpdateDescription(const std::string& text, int64_t runningVersion, const std::string& updateBase);

// The label above the details: names the newest version.
std::string NewerVersionText(const TUpdateReport& report);

struct TUpdateCheckResult {
    bool Ok = false;
    std::string Error;
    TUpdateReport Report;
};

// Fetches and reads the description file below `updateBase` (https only).
TUpdateCheckResult CheckForUpdate(const std::string& updateBase, int64_t runningVersion,
                                  const platform::HttpDownloadLimits& limits = {});

struct TSetupDownloadResult {
    bool Ok = false;
    std::string Error;
    std::string FileName;  // the verified setup, when Ok
};

// Downloads the report's setup into `folder` (the user chose it: the
// desktop) and keeps it only when its SHA-256 matches the published one;
// a mismatch deletes the file and says so. Nothing is run.
TSetupDownloadResult DownloadVerifiedSetup(const TUpdateReport& report, const std::string& folder,
                                           const platform::HttpFileDownloadOptions& options = {});

// The folders of the post-update copy.
struct TUpdateFolders {
    std::string SharedHidden;  // the setup's copy of the user data, with its install_stamp
    std::string UserAppData;   // the user's copy, with the user's install_stamp
    std::string CommonAppData; // holds Update.log
    std::string SharedPublic;  // the prefix of the files Update.log lists
    std::string UserDocuments; // where those files go
};

struct TCopyUpdatedResult {
    bool Ran = false;                   // the shared stamp was newer
    std::vector<std::string> Copied;    // destinations written
    std::vector<std::string> Refused;   // log lines not followed, and why
};

// Copies what an update brought into the user's folders. A log line whose
// rest climbs out with "..", is absolute, or meets a link on either side
// is refused; links are never followed.
TCopyUpdatedResult CopyUpdatedUserFiles(const TUpdateFolders& folders);
