#include "formats/write/batch/BatchConversion.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/epub/EpubExport.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/zip/Zip.h"
#include "foundation/storage/DocFormatNumbers.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

bool Matches(const fs::path& file, const std::string& mask) {
    if (mask == "*" || mask == "*.*") return true;
    if (mask.size() < 2 || mask[0] != '*' || mask[1] != '.') return Lower(file.filename().string()) == Lower(mask);
    return Lower(file.extension().string()) == Lower(mask.substr(1));
}

void Walk(const fs::path& folder, const std::string& mask, bool subfolders, std::set<fs::path>& seen,
          std::vector<std::string>& files) {
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !seen.insert(real).second) return;  // visited already: a link loop
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (subfolders)
        for (const fs::path& e : entries) {
            std::error_code dirError;
            if (fs::is_directory(e, dirError)) Walk(e, mask, true, seen, files);
        }
    for (const fs::path& e : entries) {
        std::error_code fileError;
        if (fs::is_regular_file(e, fileError) && Matches(e, mask)) files.push_back(e.string());
    }
}

TFragment WholeMain(const TDoc& doc) {
    TFragment range{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    if (last >= 0) MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    return range;
}

}  // namespace

void CollectFiles(const std::string& folder, const std::string& mask, bool subfolders,
                  std::vector<std::string>& files) {
    std::set<fs::path> seen;
    Walk(fs::path(folder), mask, subfolders, seen, files);
}

std::vector<std::string> ListBatchFiles(const TBatchConversionJob& job) {
    std::vector<std::string> files;
    for (const std::string& mask : job.Masks) CollectFiles(job.SourceFolder, mask, job.Subfolders, files);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

bool BatchTargetFormat(const std::string& name, int32_t& format, uint8_t& flags, std::string& extension) {
    static const struct {
        const char* Name;
        int32_t Format;
        uint8_t Flags;
        const char* Extension;
    } rows[] = {
        {"RTF", dfmtRtf, 0, "rtf"},          {"DOC", dfmtDoc, 0, "doc"},   {"DOCX", dfmtDocx, 0, "docx"},
        {"COD", dfmtEncrypted, 0, "cod"},    {"TXT", dfmtText, 0, "txt"},  {"HTML", dfmtText, sfHtml, "htm"},
        {"EPUB", kBatchEbookFormat, 0, "epub"},
    };
    for (const auto& r : rows)
        if (Lower(name) == Lower(r.Name)) {
            format = r.Format;
            flags = r.Flags;
            extension = r.Extension;
            return true;
        }
    return false;
}

namespace {
bool gRunning = false;
}  // namespace

bool BatchConversionRunning() { return gRunning; }

TBatchConversionResult RunBatchConversion(const TBatchConversionJob& job) {
    TBatchConversionResult result;
    // A batch inside a batch (a save that converts) keeps the outer one's state.
    struct TRunning {
        bool before = gRunning, zipProgress = ZipShowProgress;
        TRunning() { gRunning = true, ZipShowProgress = false; }
        ~TRunning() { gRunning = before, ZipShowProgress = zipProgress; }
    } running;
    const std::vector<std::string> files = ListBatchFiles(job);
    result.Files = int32_t(files.size());
    const fs::path source(job.SourceFolder), dest(job.DestFolder);
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path file(files[i]);
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            ++result.Vanished;
            continue;
        }
        if (job.Progress) job.Progress(int32_t(i + 1), int32_t(files.size()), file.filename().string());
        TDoc doc(true);
        TDocOpeningOptions options;
        options.FileName = file.string();
        options.Format = kDetectDocFormat;
        if (!LoadDocument(doc, options)) {
            ++result.Failed;
            continue;
        }
        doc.UpdateSections();
        // The same relative path under the destination, with the target's extension.
        fs::path relative = file.lexically_relative(source);
        if (relative.empty() || *relative.begin() == "..") relative = file.filename();
        fs::path target = dest / relative;
        target.replace_extension("." + job.Extension);
        fs::create_directories(target.parent_path(), ec);
        doc.FileName = target.string();
        TDocSavingOptions save;
        save.Range = WholeMain(doc);
        save.Format = job.Format;
        save.Flags = uint8_t(sfCopy | job.Flags);
        save.OrigName = file.string();
        if (job.Format == dfmtEncrypted) SetDocScrambledPassword(doc, job.Password);
        if (job.Format == kBatchEbookFormat) {
            if (SaveDocAsEbook(doc, target.string(), EbookOptionsOf(doc, file.string()))) ++result.Converted;
            else ShowMessageBox(WriteErrorText(target.string()), mkError, mbOK), ++result.Failed;
        } else if (job.Save && !(job.Flags & sfHtml)) {
            doc.FileName = file.string();
            doc.Format = job.Format;
            const uint8_t saved = job.Save(doc, target.string());
            if (saved == srSaved) ++result.Converted;
            else if (saved == 1) {  // cancelled
                result.Stopped = true;
                break;
            } else ++result.Failed;
        } else if (SaveDocToFile(doc, save) == srSaved) ++result.Converted;
        else ++result.Failed;
    }
    return result;
}
