// docbench: reads, lays out, paints, converts and times documents from
// the command line, through the same entries the program itself uses
// (format detection, post-load fix-ups, pagination, the page painter,
// atomic save). Benchmarks and comparisons with other word processors
// drive it; its commands and their output stay as they are:
//
//   docbench text FILE                    the main text as UTF-8, one paragraph a line
//   docbench pages FILE                   the page count after a full pagination
//   docbench render FILE PAGE ZOOM OUT    page PAGE (from 1) at ZOOM per cent into the PNG file OUT
//   docbench time FILE [FORMAT]           load, pagination and save times in ms
//   docbench convert IN OUT FORMAT        FORMAT: 0..6, rtf, doc, docx, txt (ANSI), txtu (UTF-16), html, epub
//
// Any failure ends with a one-line message on standard error and exit
// code 1 (2 for a wrong command line).
//
// Messages the entries raise are answered Cancel, so a failing save never
// waits on a Retry nobody can press; the last one completes the failure line.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "editing/Editing.h"
#include "editing/fields/FieldUpdate.h"
#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "foundation/ui/MessageBox.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/epub/EpubExport.h"
#include "formats/write/batch/BatchConversion.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/Application.h"
#include "platform/files/Files.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixmapSurface.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: docbench text FILE\n"
                 "       docbench pages FILE\n"
                 "       docbench render FILE PAGE ZOOM OUT.png\n"
                 "       docbench time FILE [FORMAT]\n"
                 "       docbench convert IN OUT FORMAT\n"
                 "       docbench batch FOLDER OUTFOLDER NAME (NAME: RTF, DOC, DOCX, TXT, HTML or EPUB; subfolders included)\n"
                 "FORMAT: a format number 0..6, rtf, doc, docx, txt (ANSI text), txtu (UTF-16 text), html (a web\n"
                 "        page, pictures in OUT's <name>_files folder) or epub (an e-book)\n");
    return 2;
}

struct TTarget {
    int32_t Format = dfmtRtf;
    uint8_t Flags = 0;
};

bool ParseFormat(const std::string& text, TTarget& target) {
    if (text == "rtf") {
        target = {dfmtRtf, 0};
    } else if (text == "docx") {
        target = {dfmtDocx, 0};
    } else if (text == "doc") {
        target = {dfmtDoc, 0};
    } else if (text == "txt") {
        target = {dfmtText, 0};
    } else if (text == "txtu") {
        target = {dfmtText, sfUtf16};
    } else if (text == "html") {
        target = {dfmtText, sfHtml};
    } else if (text.size() == 1 && text[0] >= '0' && text[0] <= '0' + dfmtText) {
        target = {int32_t(text[0] - '0'), 0};
    } else {
        std::fprintf(stderr, "docbench: unknown format \"%s\"\n", text.c_str());
        return false;
    }
    return true;
}

// The last message an entry raised: a failure is told in one line with it.
std::string& LastMessage() {
    static std::string text;
    return text;
}

void Fail(const std::string& what) {
    std::string line = "docbench: " + what;
    if (!LastMessage().empty()) line += ": " + LastMessage();
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Everything the load, the layout and the save need, made once for the run.
struct TSession {
    TSession(const char* argv0) {
        // Fonts and painting need the (off-screen) application.
        platform::UseOffscreenWithoutDisplay();
        platform::EnsureApplication();
        InitUtils(argv0);
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();  // list numbers and labels, fields: what a loaded document shows
        InstallLineBreaker();
        RegisterRtfWriter();
        SetMessagePresenter([](const TMessageRequest& request) -> uint16_t {
            LastMessage() = request.Text;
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
        Fail("cannot load \"" + path + "\"");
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
        Fail("cannot save \"" + path + "\"");
        return false;
    }
    return true;
}

// A whole number in [low, high]; false for anything else.
bool ParseNumber(const char* text, int32_t low, int32_t high, int32_t& value) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno || end == text || *end || n < low || n > high) return false;
    value = int32_t(n);
    return true;
}

int Text(const std::string& in) {
    TDoc doc(true);
    if (!Load(doc, in)) return 1;
    std::string out;
    for (int32_t p = 0; p < doc.StoryParCount[stMain]; ++p) {
        const TPar& par = *doc.Par(p);
        int32_t length = par.Text.Size;
        if (length > 0 && (par.Text.Data[length - 1] == scParagraphEnd || par.Text.Data[length - 1] == scSectionBreak))
            --length;
        TDocSpan span{};
        MakeDocPos(p, 0, span.Pos);
        span.Length = length;
        std::u16string wide = length > 0 ? GetSpanWideText(doc, span, false) : std::u16string();
        // One line a paragraph: breaks inside it read as blanks.
        for (char16_t& c : wide)
            if (c < 0x20 && c != u'\t') c = u' ';
        out += platform::Utf16ToUtf8(wide);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Pages(const std::string& in) {
    TDoc doc(true);
    if (!Load(doc, in)) return 1;
    Paginate(doc, 0, PaginateToEnd, 0);
    std::printf("%d\n", int(doc.Pages.size()));
    return 0;
}

int Render(const std::string& in, const char* pageText, const char* zoomText, const std::string& out) {
    int32_t page = 0, zoom = 0;
    if (!ParseNumber(pageText, 1, INT32_MAX, page)) {
        std::fprintf(stderr, "docbench: bad page number \"%s\"\n", pageText);
        return 2;
    }
    if (!ParseNumber(zoomText, MinZoom, MaxZoom, zoom)) {
        std::fprintf(stderr, "docbench: zoom must be %d..%d per cent, not \"%s\"\n", int(MinZoom), int(MaxZoom),
                     zoomText);
        return 2;
    }
    TDoc doc(true);
    if (!Load(doc, in)) return 1;
    doc.SetFlag(dfNoViewLayout, false);
    doc.SetZoom(zoom);
    Paginate(doc, 0, PaginateToEnd, 0);
    // As printing does: the totals headers and footers show (page count,
    // section pages, words) are stored from the finished layout first.
    UpdateStatisticsFields(doc);
    UpdateViewLayout(doc);
    platform::Rect rect{};
    if (page > int32_t(doc.Pages.size()) || !GetPageRect(doc, page - 1, rect)) {
        std::fprintf(stderr, "docbench: \"%s\" has %d pages, no page %d\n", in.c_str(), int(doc.Pages.size()),
                     int(page));
        return 1;
    }
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (int64_t(width) * height > platform::Bitmap::kMaxPixels || width > platform::Bitmap::kMaxSide ||
        height > platform::Bitmap::kMaxSide) {
        std::fprintf(stderr, "docbench: page %d is too large to paint at %d%%\n", int(page), int(zoom));
        return 1;
    }
    // Painted as the window paints it, with the view's origin at the page's
    // corner: the surface shows just the page.
    platform::PixmapSurface surface(width, height);
    {
        platform::DeviceContext dc(surface);
        doc.ScrollOrigin[0] = rect.left;
        doc.ScrollOrigin[1] = rect.top;
        SetUpdateRegion(doc, platform::Rect{0, 0, width, height});
        // As printed: the document's own colours, no marks or selection.
        doc.PushFlag(dfRenderForOutput);
        PaintPages(doc, dc);
        doc.PopFlag();
    }
    const platform::Bitmap bitmap = surface.ToBitmap();
    const platform::AtomicWriteResult written = platform::WriteFileAtomically(out, EncodePng(bitmap));
    if (!written.Ok) {
        std::fprintf(stderr, "docbench: cannot write \"%s\": %s\n", out.c_str(), written.Error.c_str());
        return 1;
    }
    return 0;
}

int Convert(const std::string& in, const std::string& out, const std::string& format) {
    TTarget target;
    if (format == "epub") {
        TDoc doc(true);
        if (!Load(doc, in)) return 1;
        if (SaveDocAsEbook(doc, out, EbookOptionsOf(doc, in))) return 0;
        Fail(WriteErrorText(out));
        return 1;
    }
    if (!ParseFormat(format, target)) return 2;
    TDoc doc(true);
    if (!Load(doc, in)) return 1;
    return Save(doc, out, target) ? 0 : 1;
}

int Batch(const std::string& in, const std::string& out, const std::string& name) {
    TBatchConversionJob job;
    if (!BatchTargetFormat(name, job.Format, job.Flags, job.Extension)) {
        std::fprintf(stderr, "docbench: unknown batch format \"%s\"\n", name.c_str());
        return 2;
    }
    job.SourceFolder = in;
    job.DestFolder = out;
    job.Masks = {"*.rtf", "*.doc", "*.docx", "*.odt", "*.cod", "*.txt"};
    job.Subfolders = true;
    const TBatchConversionResult r = RunBatchConversion(job);
    std::printf("files %d converted %d failed %d\n", int(r.Files), int(r.Converted), int(r.Failed));
    return r.Failed == 0 ? 0 : 1;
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
    if (command == "text" && argc == 3) {
        TSession session(argv[0]);
        return Text(argv[2]);
    }
    if (command == "pages" && argc == 3) {
        TSession session(argv[0]);
        return Pages(argv[2]);
    }
    if (command == "render" && argc == 6) {
        TSession session(argv[0]);
        return Render(argv[2], argv[3], argv[4], argv[5]);
    }
    if (command == "convert" && argc == 5) {
        TSession session(argv[0]);
        return Convert(argv[2], argv[3], argv[4]);
    }
    if (command == "batch" && argc == 5) {
        TSession session(argv[0]);
        return Batch(argv[2], argv[3], argv[4]);
    }
    if (command == "time" && (argc == 3 || argc == 4)) {
        TSession session(argv[0]);
        return Time(argv[2], argc == 4 ? argv[3] : "rtf");
    }
    return Usage();
}
