// docbench: converts documents between formats and times the load,
// pagination and save of one document, through the same entries the
// program itself uses (format detection, post-load fix-ups, atomic save).
//
//   docbench convert IN OUT FORMAT   FORMAT: 0..6, rtf, txt (ANSI), txtu (UTF-16)
//   docbench time IN [FORMAT]        FORMAT as above, default rtf
//
// Messages the entries raise go to standard error and are answered
// Cancel, so a failing save never waits on a Retry nobody can press.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "foundation/ui/MessageBox.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/files/Files.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: docbench convert IN OUT FORMAT\n"
                 "       docbench time IN [FORMAT]\n"
                 "FORMAT: a format number 0..6, rtf, txt (ANSI text) or txtu (UTF-16 text)\n");
    return 2;
}

struct TTarget {
    int32_t Format = dfmtRtf;
    uint8_t Flags = 0;
};

bool ParseFormat(const std::string& text, TTarget& target) {
    if (text == "rtf") {
        target = {dfmtRtf, 0};
    } else if (text == "txt") {
        target = {dfmtText, 0};
    } else if (text == "txtu") {
        target = {dfmtText, sfUtf16};
    } else if (text.size() == 1 && text[0] >= '0' && text[0] <= '6') {
        target = {int32_t(text[0] - '0'), 0};
    } else {
        std::fprintf(stderr, "docbench: unknown format \"%s\"\n", text.c_str());
        return false;
    }
    return true;
}

// Everything the load, the layout and the save need, made once for the run.
struct TSession {
    TSession(const char* argv0) {
        InitUtils(argv0);
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        RegisterRtfWriter();
        SetMessagePresenter([](const TMessageRequest& request) -> uint16_t {
            std::fprintf(stderr, "docbench: %s\n", request.Text.c_str());
            return ClosedMessageResult(mrCancel, request.Buttons);
        });
    }
    ~TSession() {
        SetMessagePresenter({});
        FreeManagers();
    }
};

TFragment WholeMain(const TDoc& doc) {
    TFragment range{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    return range;
}

bool Load(TDoc& doc, const std::string& path) {
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = kDetectDocFormat;
    if (!LoadDocument(doc, options)) {
        std::fprintf(stderr, "docbench: cannot load \"%s\"\n", path.c_str());
        return false;
    }
    // The writer reads the sections' paragraph ranges as they stand; in the
    // program the layout has brought them up to date before any save.
    doc.UpdateSections();
    return true;
}

// A copy save: the document keeps its own name and state, the file is
// written atomically under `path`.
bool Save(TDoc& doc, const std::string& path, const TTarget& target) {
    const std::string own = doc.FileName;
    doc.FileName = path;
    TDocSavingOptions options;
    options.Range = WholeMain(doc);
    options.Format = target.Format;
    options.Flags = uint8_t(target.Flags | sfCopy);
    const uint8_t result = SaveDocToFile(doc, options);
    doc.FileName = own;
    if (result != srSaved) {
        std::fprintf(stderr, "docbench: cannot save \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

int Convert(const std::string& in, const std::string& out, const std::string& format) {
    TTarget target;
    if (!ParseFormat(format, target)) return 2;
    TDoc doc(true);
    if (!Load(doc, in)) return 1;
    return Save(doc, out, target) ? 0 : 1;
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void Report(const char* step, double seconds, uint64_t bytes) {
    const double mb = double(bytes) / (1024.0 * 1024.0);
    if (seconds > 0)
        std::printf("%-10s %10.3f ms %10.2f MB/s\n", step, seconds * 1000.0, mb / seconds);
    else
        std::printf("%-10s %10.3f ms\n", step, seconds * 1000.0);
}

int Time(const std::string& in, const std::string& format) {
    TTarget target;
    if (!ParseFormat(format, target)) return 2;
    const uint64_t inBytes = platform::FileSize(in);
    if (inBytes == platform::kInvalidFileSize) {
        std::fprintf(stderr, "docbench: cannot read \"%s\"\n", in.c_str());
        return 1;
    }
    const std::string folder = platform::PrivateTempFolder(platform::SystemTempFolder());
    if (folder.empty()) {
        std::fprintf(stderr, "docbench: no private temporary folder\n");
        return 1;
    }
    // A name of our own in the private folder: claimed exclusively, then
    // replaced by the save.
    std::string out;
    for (int n = 0; n < 1000 && out.empty(); ++n) {
        const std::string name = folder + "/docbench-" + std::to_string(n) + ".out";
        if (platform::CreateNewFileExclusive(name)) out = name;
    }
    if (out.empty()) {
        std::fprintf(stderr, "docbench: no temporary file in \"%s\"\n", folder.c_str());
        return 1;
    }

    TDoc doc(true);
    const auto t0 = std::chrono::steady_clock::now();
    if (!Load(doc, in)) {
        platform::RemoveFileNoFollow(out);
        return 1;
    }
    const auto t1 = std::chrono::steady_clock::now();
    Paginate(doc, 0, PaginateToEnd, 0);
    const auto t2 = std::chrono::steady_clock::now();
    const bool saved = Save(doc, out, target);
    const auto t3 = std::chrono::steady_clock::now();
    const uint64_t outBytes = saved ? platform::FileSize(out) : 0;
    platform::RemoveFileNoFollow(out);
    if (!saved) return 1;

    std::printf("input      %llu bytes, %d paragraphs, %d pages\n", (unsigned long long)inBytes,
                int(doc.StoryParCount[stMain]), int(doc.Pages.size()));
    Report("load", Seconds(t0, t1), inBytes);
    Report("paginate", Seconds(t1, t2), inBytes);
    Report("save", Seconds(t2, t3), outBytes);
    std::printf("output     %llu bytes\n", (unsigned long long)outBytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "convert" && argc == 5) {
        TSession session(argv[0]);
        return Convert(argv[2], argv[3], argv[4]);
    }
    if (command == "time" && (argc == 3 || argc == 4)) {
        TSession session(argv[0]);
        return Time(argv[2], argc == 4 ? argv[3] : "rtf");
    }
    return Usage();
}
