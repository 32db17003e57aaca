#pragma once
// Batch conversion: every document of the chosen types in a source folder
// (optionally with its subfolders) is opened into a hidden document and
// saved in one target format under the same relative path in a
// destination folder. The dialog and the command sit above; this is the
// walk and the loop they, the tests and docbench share.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Appends the full path of every file in `folder` whose name matches
// `mask` ("*.rtf": the extension, case ignored; "*": any). With
// `subfolders`, the subfolders' files come first. Symbolic links to
// folders are followed once: a link back up the tree ends the walk there.
void CollectFiles(const std::string& folder, const std::string& mask, bool subfolders,
                  std::vector<std::string>& files);

class TDoc;

// The job's Format for e-books: they are written by the e-book export.
constexpr int32_t kBatchEbookFormat = -1;

struct TBatchConversionJob {
    std::string SourceFolder;
    std::string DestFolder;
    std::vector<std::string> Masks;   // "*.rtf", "*.doc", ...
    bool Subfolders = false;
    int32_t Format = 0;               // the document format written
    uint8_t Flags = 0;                // save flags (sfHtml for web pages, sfUtf16)
    std::string Extension;            // of the written files, without "."
    // Before each file: its 1-based position, the count and the file name.
    std::function<void(int32_t n, int32_t m, const std::string& name)> Progress;
    // Saves a loaded document (its Format set to the target's) under the
    // target name as the program's save command does: 0 saved, 2 failed,
    // 1 cancelled, which ends the run. Empty: the document writer alone.
    // Web pages and e-books are always written by their exports.
    std::function<uint8_t(TDoc& doc, const std::string& target)> Save;
    // The scrambled password encrypted targets get (Format dfmtEncrypted).
    std::string Password;
};

// True while RunBatchConversion runs: loads and saves show no progress of
// their own, and the save commands take their batch branch.
bool BatchConversionRunning();

struct TBatchConversionResult {
    int32_t Files = 0;       // listed
    int32_t Converted = 0;
    int32_t Failed = 0;      // could not be read or written (the messages were shown)
    int32_t Vanished = 0;    // gone between listing and converting
    bool Stopped = false;    // a save was cancelled: the files after it were left
};

// The files of the job, sorted; empty when there are none.
std::vector<std::string> ListBatchFiles(const TBatchConversionJob& job);

// Converts the job's files. A file that cannot be read or written counts
// as failed and the run goes on with the next; a target that replaces its
// own source is saved atomically, so a failed save keeps the source.
TBatchConversionResult RunBatchConversion(const TBatchConversionJob& job);

// True while RunBatchConversion runs: loads and saves show no progress
// of their own and add nothing to the recent lists.
bool BatchConversionRunning();

// The destination formats by their names ("RTF", "DOC", "DOCX", "COD",
// "TXT", "HTML", "EPUB"): format number, flags and extension; false for others.
bool BatchTargetFormat(const std::string& name, int32_t& format, uint8_t& flags, std::string& extension);
