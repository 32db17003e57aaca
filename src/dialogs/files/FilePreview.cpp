/*
 * Reads a chosen file under size limits into a document or a bitmap, fits it to the room at hand
 * and paints it in a panel beside the file dialog. ShowFile drives the panel: Load reads and lays
 * out, Refit scales a picture, ShowState sets the controls to match, and PaintPreview draws when
 * the box is repainted. Layout and painting work on process-wide state shared with the open
 * documents, so such work runs under a TLayoutStateKeeper. valid_ tells whether there is something
 * to show, and busy_ keeps a load from being entered twice.
 */
#include "dialogs/files/FilePreview.h"

#include <algorithm>
#include <cmath>

#include "document/layout/LayoutState.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// The windows and button decoration supplied from outside. Each hook may be empty and is tested
// before it is called.
TPreviewWindowHooks g_windows;

constexpr int32_t kPreviewPageHeight = 31680;  // 22 inches, in twips
// How many pages are laid out at first, and again each time scrolling nears the end of those
// already done.
constexpr int32_t kPagesPerStep = 5;
// Bounds the bitmap a metafile is played into: at 32 bits, 4096 x 4096 pixels already take 64 MB.
constexpr int32_t kMaxMetafileSide = 4096;

// A tie goes to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t TwipsOfPixels(int32_t px) { return px * 15; }  // at 96 pixels per inch

// What a preview load changes of the process: the line layout's working
// state and the font made current; it is all put back afterwards, so the
// documents being edited see nothing of it.
class TLayoutStateKeeper {
public:
    // The initialiser list copies the globals before the body changes the wrap option, and swaps
    // the pagination progress for none while keeping the previous one. Keepers may nest: an inner
    // one finds the option false and puts false back.
    TLayoutStateKeeper()
        : format_(LineLayoutCharFormat), ascent_(CurrentAscent), descent_(CurrentDescent),
          work_(LayoutWorkState), font_(CurrentFont), wrap_(Options.View.Draft_WrapToWnd),
          progress_(SetPaginationProgress(nullptr)) {
        Options.View.Draft_WrapToWnd = false;
    }
    // Runs on each way out of the scope, so the early returns in the methods below need no
    // restoring code of their own.
    ~TLayoutStateKeeper() {
        LineLayoutCharFormat = format_;
        CurrentAscent = ascent_;
        CurrentDescent = descent_;
        LayoutWorkState = work_;
        CurrentFont = font_;
        Options.View.Draft_WrapToWnd = wrap_;
        SetPaginationProgress(progress_);
    }
    TLayoutStateKeeper(const TLayoutStateKeeper&) = delete;
    TLayoutStateKeeper& operator=(const TLayoutStateKeeper&) = delete;
private:
    TCharFormat format_;
    int32_t ascent_, descent_;
    TLayoutWorkState work_;
    // The pointer alone is saved, so the font has to outlive the keeper.
    TSharedFont* font_;
    bool wrap_;
    TPaginationProgress progress_;  // a preview's pages say nothing in the status bar
};

// A load shows no message and leaves no progress text behind.
class TQuietLoad {
public:
    // The earlier suppression is remembered rather than assumed off, so a load inside an already
    // quiet stretch leaves it quiet.
    TQuietLoad() : suppressed_(MessagesSuppressed()), progress_(SetLoadProgress({})) { SetMessagesSuppressed(true); }
    ~TQuietLoad() {
        SetMessagesSuppressed(suppressed_);
        SetLoadProgress(std::move(progress_));
    }
    TQuietLoad(const TQuietLoad&) = delete;
    TQuietLoad& operator=(const TQuietLoad&) = delete;
private:
    bool suppressed_;
    TLoadProgress progress_;
};

// A name box may hold a filter such as *.txt instead of a file; the loaders test for this before
// they ask the file system anything.
bool HasPattern(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

std::string RtfText(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') out += '\\', out += char(c);
        else if (c == u'\r' || c == u'\n') out += "\\line ";
        else if (c == u'\t') out += "\\tab ";
        else if (c >= 32 && c < 128) out += char(c);
        else if (c >= 32) out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
    return out;
}

// Makes an ISO date and time easier to read: the T between the two becomes a blank and a closing Z
// goes.
std::string DateText(double date) {
    std::string text = FormatIsoDateTime(date);
    std::replace(text.begin(), text.end(), 'T', ' ');
    if (!text.empty() && text.back() == 'Z') text.pop_back();
    return text;
}

// Without a colour manager it falls back on grey between pages, black for the page border and
// white for the rest. The mask keeps the three colour bytes and drops the top one.
TColor PaletteColor(int slot, bool defaultPalette = false) {
    TColorManager* colors = GetColorManager();
    if (!colors) return slot == csInterpageSpace ? 0x808080 : slot == csPageBorderShadow ? 0x000000 : 0xFFFFFF;
    TColorPalette& p = defaultPalette ? colors->DefaultPalette() : colors->CurrentPalette();
    return p[slot].Color & 0xFFFFFF;
}

// Twips to pixels at the document's current resolution, so a zoom changes the result: 12240 twips
// at 96 per inch give 816. The product is taken in 64 bits, and the result is at least 1.
int32_t PageWidthPx(const TDoc& doc, const TPage& page) {
    return std::max(1, static_cast<int32_t>(int64_t(page.PageWidth) * doc.PixelsPerInchX / 1440));
}
int32_t PageHeightPx(const TDoc& doc, const TPage& page) {
    return std::max(1, static_cast<int32_t>(int64_t(page.PageHeight) * doc.PixelsPerInchY / 1440));
}

// The gap between pages and around them in the page layout mode.
constexpr int32_t kPageGap = 10;

// Fits the document to the room and lays out its first pages. The width in area includes the
// scroll bar, which is taken off here; callers that start from PreviewArea add it back first. The
// readable mode overwrites page setup and picture scales in the document itself, so another mode
// needs the file read again.
void LayOutPreviewDocument(TDoc& doc, int mode, platform::Size area) {
    const int32_t barWidth = pu::ScrollBarExtent();
    if (mode == pvmReadable) {
        doc.ViewMode = vmDraft;
        // With an area of 300 and a bar of 16 the text gets 264 pixels, or 3960 twips. Of the 20
        // pixels left over, PaintPreview uses 10 as the indent at the left.
        const int32_t width = std::max(40, area.cx - barWidth - 20);
        for (auto& section : doc.Sections) {
            TPageParams& p = section->PageParams;
            SetDefaultPageParams(p);
            p.Width = TwipsOfPixels(width);
            p.Height = kPreviewPageHeight;
            p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 0;
            p.HeaderDistance = p.FooterDistance = 0;
            ValidatePageParams(p);
        }
        // Pictures wider than the text shrink to it, keeping their shape.
        const int64_t room = TwipsOfPixels(width);
        for (auto& object : doc.Objects) {
            // ScaleX is a divisor below, so an object without a positive scale has to be passed
            // over here.
            if (!object || object->Width <= 0 || object->ScaleX <= 0) continue;
            if (int64_t(object->Width) * object->ScaleX / 100 <= room) continue;
            const int32_t scaleX = std::max<int32_t>(1, int32_t(room * 100 / object->Width));
            // ScaleY must be worked out before ScaleX is replaced, as it needs the old value. An
            // object 7920 twips wide at 100 by 100 percent, with room for 3960, becomes 50 by 50.
            object->ScaleY = std::max<int32_t>(1, int32_t(int64_t(object->ScaleY) * scaleX / object->ScaleX));
            object->ScaleX = scaleX;
            object->Fitted = 0;
        }
        doc.SetOutputZoom(100, 100);
    } else if (mode == pvmPageLayout) {
        doc.UpdatePixelMetrics();
        int32_t zoom = 100;
        if (!doc.Sections.empty()) {
            // The first section's page alone sets the zoom; sections of another size are shown at
            // the same one.
            const TPageParams& p = doc.Sections.front()->PageParams;
            const int64_t w = std::max(1, p.Width) * int64_t(doc.BasePixelsPerInch) / 1440;
            const int64_t h = std::max(1, p.Height) * int64_t(doc.BasePixelsPerInch) / 1440;
            const int64_t roomW = std::max(20, area.cx - barWidth - 2 * kPageGap);
            const int64_t roomH = std::max(20, area.cy - 2 * kPageGap);
            // The tighter direction wins, rounded down so that the page stays within the room. An
            // 816 x 1056 page with room for 280 x 400 gives 34 and 37 percent, so 34 is taken.
            zoom = static_cast<int32_t>(std::min(roomW * 100 / std::max<int64_t>(1, w), roomH * 100 / std::max<int64_t>(1, h)));
        }
        // A small page is not enlarged beyond 100 percent.
        doc.SetOutputZoom(std::clamp(zoom, MinZoom, 100), std::clamp(zoom, MinZoom, 100));
        doc.ZoomMode = zmWholePage;
    } else {
        doc.SetOutputZoom(100, 100);
    }
    // Needed after the zoom is set, because pagination and the page sizes in pixels go by the
    // document's metrics.
    doc.UpdatePixelMetrics();
    // A few pages now; the rest as the preview is scrolled to them.
    Paginate(doc, 0, kPagesPerStep, 0);
}

}  // namespace

// The largest size of the picture's own shape that fits the area, never above its real size. An
// empty picture gives 0 x 0, and an area without room gives 2 x 2.
platform::Size FitPictureSize(platform::Size picture, platform::Size area) {
    if (picture.cx <= 0 || picture.cy <= 0) return {};
    if (area.cx <= 0 || area.cy <= 0) return {2, 2};
    if (picture.cx <= area.cx && picture.cy <= area.cy) return picture;
    // The larger ratio rules both sides: 800 x 600 in 200 x 200 has ratios 4 and 3, so it becomes
    // 200 x 150. The lower limit of 2 keeps a very thin picture visible: 1000 x 3 in 100 x 100
    // becomes 100 x 2.
    const double f = std::max(double(picture.cy) / area.cy, double(picture.cx) / area.cx);
    return {std::max(2, RoundHalfEven(picture.cx / f)), std::max(2, RoundHalfEven(picture.cy / f))};
}

// Gives each target pixel the average of the block of source pixels it covers. The result has 24
// bits per pixel; the source's fourth byte is not used. An empty source returns the new bitmap
// with nothing drawn in it.
platform::Bitmap ScaleBitmapSmooth(const platform::Bitmap& source, platform::Size size) {
    platform::Bitmap out(std::max(1, size.cx), std::max(1, size.cy), 24);
    const int32_t sw = source.Width(), sh = source.Height();
    if (sw <= 0 || sh <= 0) return out;
    // The source is the caller's and constant, so the change to 32 bits, which the 4-byte steps
    // below rely on, is made on a copy.
    platform::Bitmap src = source;
    if (src.BitCount() != 32) src.SetBitCount(32);
    const int32_t dw = out.Width(), dh = out.Height();
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t y0 = int32_t(int64_t(y) * sh / dh);
        // At least one row is taken, which makes enlarging repeat source rows. From 800 rows to
        // 200, target row 1 averages rows 4 to 7; columns work the same way.
        const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * sh / dh));
        uint8_t* row = out.ScanLine(y);
        for (int32_t x = 0; x < dw; ++x) {
            const int32_t x0 = int32_t(int64_t(x) * sw / dw);
            const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * sw / dw));
            uint64_t b = 0, g = 0, r = 0, n = 0;
            for (int32_t sy = y0; sy < y1 && sy < sh; ++sy) {
                const uint8_t* s = src.ScanLine(sy);
                for (int32_t sx = x0; sx < x1 && sx < sw; ++sx, ++n) {
                    b += s[sx * 4];
                    g += s[sx * 4 + 1];
                    r += s[sx * 4 + 2];
                }
            }
            if (n == 0) n = 1;
            row[x * 3] = uint8_t(b / n);
            row[x * 3 + 1] = uint8_t(g / n);
            row[x * 3 + 2] = uint8_t(r / n);
        }
    }
    return out;
}

// Sorts out what the path is before anything is read, and fills out on Loaded alone; any other
// result leaves it empty. Messages, load progress and the open flags are put back here, but the
// layout state is not: the caller has to hold a TLayoutStateKeeper.
TPreviewLoad LoadPreviewDocument(const std::string& path, int32_t format, std::unique_ptr<TDoc>& out) {
    out.reset();
    if (path.empty()) return TPreviewLoad::NoFile;
    if (HasPattern(path)) return TPreviewLoad::Pattern;
    std::string file = path;
    if (IsShortcutFile(file)) {
        std::string target;
        // The checks below then apply to the target. A shortcut that can't be resolved is treated
        // as an ordinary file.
        if (ResolveShortcut(file, target)) file = target;
    }
    if (platform::FolderExists(file)) return TPreviewLoad::Folder;
    // Only regular files: a pipe or a device would never end.
    if (!platform::FileExists(file)) return TPreviewLoad::NoFile;
    // The size is checked before loading, so a huge file costs no more than this query.
    const uint64_t size = platform::FileSize(file);
    if (size == platform::kInvalidFileSize) return TPreviewLoad::Failed;
    if (size > kMaxPreviewDocumentBytes) return TPreviewLoad::TooLarge;
    if (format < 0 || format > kDetectDocFormat) format = kDetectDocFormat;
    // Has to live until LoadDocument has returned, since its destructor turns messages and
    // progress back on.
    TQuietLoad quiet;
    const uint16_t flags = SetDocOpenFlags(dofReadOnly | dofNoCopyQuestion);
    auto doc = std::make_unique<TDoc>(true);
    doc->SetFlag(dfPreviewDocument, true);
    TDocOpeningOptions options;
    options.Format = format;
    options.FileName = file;
    const bool ok = LoadDocument(*doc, options);
    // The flags belong to the whole process, so they go back before the result is looked at, on
    // failure as well.
    SetDocOpenFlags(flags);
    if (!ok) return TPreviewLoad::Failed;
    out = std::move(doc);
    return TPreviewLoad::Loaded;
}

uint32_t SchemeColor(int slot) { return PaletteColor(slot); }

TDocPreviewer::~TDocPreviewer() { Clear(); }

void TDocPreviewer::Clear() { doc_.reset(); }

uint32_t TDocPreviewer::PageColor() { return PaletteColor(csPageBackground); }

// False for any outcome but Loaded, and the previous document is gone by then.
bool TDocPreviewer::LoadFile(const std::string& fileName, int32_t format) {
    Clear();
    TLayoutStateKeeper keeper;
    return LoadPreviewDocument(fileName, format, doc_) == TPreviewLoad::Loaded;
}

// Takes ownership of a document made elsewhere. It is not laid out here: LayOutFirstPage comes
// before painting.
void TDocPreviewer::Adopt(std::unique_ptr<TDoc> doc) { doc_ = std::move(doc); }

// Lays out a single page at 100 percent, however long the document is. False without a document or
// when no page came of it.
bool TDocPreviewer::LayOutFirstPage() {
    if (!doc_) return false;
    TLayoutStateKeeper keeper;
    doc_->SetOutputZoom(100, 100);
    doc_->UpdatePixelMetrics();
    Paginate(*doc_, 0, 1, 0);
    return !doc_->Pages.empty();
}

// Draws nothing until LayOutFirstPage has made a page. The two view options are process-wide and
// not among those the keeper saves, so they are put back by hand after painting.
void TDocPreviewer::PaintFirstPage(platform::DeviceContext& dc, int32_t x, int32_t y) {
    if (!doc_ || doc_->Pages.empty()) return;
    TLayoutStateKeeper keeper;
    // Marks that help while editing have no place in a picture of the page.
    const uint8_t shading = Options.View.FldShading;
    const bool symbols = Options.View.SpecSymbols;
    Options.View.FldShading = 0;
    Options.View.SpecSymbols = false;
    dc.SetBkMode(platform::BkMode::Transparent);
    doc_->Pages.front()->Paint(dc, x, y, PaintAllParagraphs);
    Options.View.FldShading = shading;
    Options.View.SpecSymbols = symbols;
}

bool TDocPreviewer::RenderFirstPage(platform::Bitmap& bitmap) {
    if (!LayOutFirstPage()) return false;
    const TPage& page = *doc_->Pages.front();
    const platform::Rect screen = pu::ScreenWorkArea();
    // The bitmap covers at least the screen's work area, with the page in its top left corner. For
    // a work area of 1920 x 1040 and a page of 816 x 1056 it is 1920 x 1076.
    const int32_t w = std::max(screen.Width(), PageWidthPx(*doc_, page) + 20);
    const int32_t h = std::max(screen.Height(), PageHeightPx(*doc_, page) + 20);
    bitmap = platform::Bitmap(w, h);
    platform::DeviceContext dc(bitmap);
    dc.FillRect({0, 0, w, h}, platform::SolidBrush(PageColor()));
    PaintFirstPage(dc, 0, 0);
    return true;
}

// Runs the same checks as the document loader, but doesn't follow shortcuts. out is emptied first
// and filled on success alone, and bitmaps and metafiles both end up as a bitmap.
TPreviewLoad LoadPreviewPicture(const std::string& path, platform::Bitmap& out) {
    out = platform::Bitmap();
    if (path.empty()) return TPreviewLoad::NoFile;
    if (HasPattern(path)) return TPreviewLoad::Pattern;
    if (platform::FolderExists(path)) return TPreviewLoad::Folder;
    if (!platform::FileExists(path)) return TPreviewLoad::NoFile;
    const uint64_t size = platform::FileSize(path);
    if (size == platform::kInvalidFileSize) return TPreviewLoad::Failed;
    if (size > kMaxPreviewPictureBytes) return TPreviewLoad::TooLarge;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return TPreviewLoad::Failed;
    TPictureType type = DetectPictureType(bytes);
    if (type == TPictureType::Unknown) {
        // The kinds without a signature are known by their names.
        std::string ext = path.substr(path.find_last_of('.') == std::string::npos ? path.size()
                                                                                   : path.find_last_of('.'));
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        type = ext == ".pcx" ? TPictureType::Pcx : ext == ".tga" ? TPictureType::Targa
             : ext == ".pcd" ? TPictureType::PhotoCd : TPictureType::Unknown;
    }
    // A picture whose header says it is enormous is not decoded for a
    // glance (only the kinds whose header is read without decoding).
    platform::Size frame;
    const bool headerOnly = type == TPictureType::Png || type == TPictureType::Gif || type == TPictureType::Jpeg;
    // When the header can't be read, the decision is left to LoadPicture. The area is multiplied
    // in 64 bits, as two large sides would overflow 32.
    if (headerOnly && ReadPictureFrame(bytes, type, frame) &&
        (frame.cx > platform::Bitmap::kMaxSide || frame.cy > platform::Bitmap::kMaxSide ||
         int64_t(frame.cx) * frame.cy > platform::Bitmap::kMaxPixels))
        return TPreviewLoad::TooLarge;
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(bytes, type, loaded, error) != TPictureLoadResult::Loaded) return TPreviewLoad::Failed;
    if (loaded.Kind == TLoadedPicture::Bitmap) {
        if (loaded.Image.Width() <= 0 || loaded.Image.Height() <= 0) return TPreviewLoad::Failed;
        out = std::move(loaded.Image);
        return TPreviewLoad::Loaded;
    }
    if (loaded.Kind == TLoadedPicture::Metafile) {
        const int32_t w = std::clamp(loaded.Frame.cx, 0, kMaxMetafileSide);
        const int32_t h = std::clamp(loaded.Frame.cy, 0, kMaxMetafileSide);
        if (w <= 0 || h <= 0) return TPreviewLoad::Failed;
        platform::Bitmap bitmap(w, h, 32);
        // A metafile paints only what its records say, so the paper behind it has to be white
        // beforehand.
        bitmap.Fill(0xFFFFFF);
        {
            // The inner block ends the device context's hold on the bitmap before the bitmap is
            // moved out.
            platform::DeviceContext dc(bitmap);
            loaded.Picture.Play(dc, {0, 0, w, h});
        }
        out = std::move(bitmap);
        return TPreviewLoad::Loaded;
    }
    return TPreviewLoad::Failed;
}

// Writes the properties as RTF in memory and runs it through the normal loader, so the page paints
// and scrolls like any document. width is the text width in pixels, at least 60; the margins come
// on top: 200 gives 3000 + 2 x 105 = 3210 twips of paper. Returns null when the load fails.
std::unique_ptr<TDoc> MakePropertiesDocument(const TDocProps& props, int32_t width) {
    const int32_t margin = TwipsOfPixels(7);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue128;\\red192\\green192\\blue192;}"
                      "\\paperw" + std::to_string(TwipsOfPixels(std::max(60, width)) + 2 * margin) +
                      "\\paperh" + std::to_string(kPreviewPageHeight) + "\\margl" + std::to_string(margin) +
                      "\\margr" + std::to_string(margin) + "\\margt" + std::to_string(margin) + "\\margb" +
                      std::to_string(margin) + " ";
    auto line = [&rtf](const char* label, const std::u16string& value) {
        // A hanging indent of 1728 twips (1.2 inches) with a tab stop at the same place: the label
        // stands at the left, and a long value wraps under its own start. \fs18 is 9 points, as
        // RTF counts half points.
        rtf += "\\pard\\li1728\\fi-1728\\tx1728\\plain\\f0\\fs18\\b\\cf1 ";
        rtf += label;
        rtf += "\\tab ";
        if (value.empty()) rtf += "\\cf2\\b (None)";
        else rtf += "\\b0\\cf0 " + RtfText(value);
        rtf += "\\par\\pard\\plain\\f0\\fs18\\par ";
    };
    line("Title:", props.Title);
    line("Subject:", props.Subject);
    line("Author:", props.Author);
    line("Keywords:", props.Keywords);
    line("Comment:", props.Comments);
    // Zero stands for a date that is not set and shows as "(None)".
    line("Created on:", props.Created != 0 ? platform::Utf8ToUtf16(DateText(props.Created)) : std::u16string());
    // A document not changed since its creation gets neither line, so the last author is shown
    // only beside a modification date.
    if (props.Revised != 0 && props.Revised != props.Created) {
        line("Last modified on:", platform::Utf8ToUtf16(DateText(props.Revised)));
        if (!props.LastAuthor.empty()) line("Last modified by:", props.LastAuthor);
    }
    rtf += "}";
    auto doc = std::make_unique<TDoc>(true);
    doc->SetFlag(dfPreviewDocument, true);
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    // Hands over a pointer into rtf, so the string must stay unchanged until LoadDocument returns.
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    TQuietLoad quiet;
    if (!LoadDocument(*doc, options)) return nullptr;
    // The original properties travel with the page made from them, so AreaChanged can build it
    // anew for another width without the file.
    doc->DocProps = props;
    return doc;
}

// Returns the previous hooks, so a caller can put them back later.
TPreviewWindowHooks SetPreviewWindowHooks(TPreviewWindowHooks hooks) {
    TPreviewWindowHooks old = std::move(g_windows);
    g_windows = std::move(hooks);
    return old;
}

// --- The panel ----------------------------------------------------------------

TFilePreviewPanel::TFilePreviewPanel(bool pictureMode) : pu::Panel(nullptr), pictureMode_(pictureMode) {
    Name = "FilePreviewPanel";
    SetBevelOuter(pu::bvNone);
    SetText("");
    ModeSetting = &Options.Internal.OpenDlgPreview;
    SetBounds(0, 0, 280, 300);
}

TFilePreviewPanel::~TFilePreviewPanel() = default;

// Pictures have a single mode. A stored number above the last mode counts as the last one, so the
// result always fits the items of ModeBox.
int TFilePreviewPanel::Mode() const {
    if (pictureMode_) return pvmReadable;
    return ModeSetting ? std::min<int>(*ModeSetting, pvmProperties) : pvmReadable;
}

void TFilePreviewPanel::SetUp() {
    if (setUp_) return;
    // Set before the controls are made, because LayOut and ShowState at the end do nothing without
    // it.
    setUp_ = true;
    ModeBox = new pu::ComboBox(this, pu::csDropDownList);
    ModeBox->Name = "ModeBox";
    ModeBox->SetParent(this);
    // An item's position is its mode number, so the order here must follow the pvm values.
    ModeBox->SetItems({"No preview", "Readable preview", "Page layout preview", "Document properties"});
    ModeBox->SetItemIndex(Mode());
    ModeBox->SetVisible(!pictureMode_);
    ModeBox->OnSelect = [this](pu::Component*) { ModeChanged(ModeBox->ItemIndex()); };
    CaptionLbl = new pu::Label(this);
    CaptionLbl->SetParent(this);
    CaptionLbl->SetText("");
    PreviewBtn = new pu::SpeedButton(this);
    PreviewBtn->Name = "PreviewBtn";
    PreviewBtn->SetParent(this);
    PreviewBtn->SetText("Preview");
    PreviewBtn->SetHint("Show a larger preview");
    PreviewBtn->OnClick = [this](pu::Component*) { ShowFullPreview(); };
    if (g_windows.DecoratePreviewButton) g_windows.DecoratePreviewButton(*PreviewBtn);
    Area = new pu::Panel(this);
    Area->SetParent(this);
    Area->SetBevelOuter(pu::bvLowered);
    Area->SetBevelInner(pu::bvRaised);
    Area->SetText(emptyText_);
    Box = new pu::PaintBox(Area);
    Box->Name = "PreviewBox";
    Box->SetParent(Area);
    Box->OnPaint = [this](pu::Control*, platform::DeviceContext& dc) { PaintPreview(dc, PreviewArea()); };
    Box->OnDblClick = [this](pu::Component*) { ShowFullPreview(); };
    Box->OnMouseDown = [this](pu::Component*, pu::MouseButton, pu::ShiftState, int, int) {
        // Wheel messages are handled by the scroll bar, which gets them once it has the focus.
        if (ScrollBar->Visible()) ScrollBar->SetFocus();
    };
    ScrollBar = new pu::ScrollBar(Area, pu::sbVertical);
    ScrollBar->Name = "PreviewScrollBar";
    ScrollBar->SetParent(Area);
    ScrollBar->OnChange = [this](pu::Component*) {
        // Pages further down are laid out when they come into view.
        if (doc_ && !LayoutComplete(*doc_) && ScrollBar->Position() + ScrollBar->PageSize() >= TotalHeight() - 10) {
            TLayoutStateKeeper keeper;
            const int32_t count = int32_t(doc_->Pages.size());
            Paginate(*doc_, count, count + kPagesPerStep, count);
            // The new pages raise the height; without a new maximum the bar could not reach them.
            ScrollBar->SetMax(std::max(0, TotalHeight()));
        }
        Box->Invalidate();
    };
    ScrollBar->SetMessageHandler(pu::WM_MOUSEWHEEL, [this](pu::Message& m) {
        // The wheel's turn is the signed high word. One notch up is 120, hence three small steps
        // back; a notch down gives -3 and moves forward. The position stops one view height before
        // the maximum.
        const int delta = int16_t(uint16_t(m.WParam >> 16));
        const int steps = delta / 120 * 3;
        const int32_t room = std::max(0, ScrollBar->Max() - ScrollBar->PageSize());
        ScrollBar->SetPosition(std::clamp(ScrollBar->Position() - steps * ScrollBar->SmallChange, 0, room));
        return true;
    });
    LayOut();
    ShowState();
}

void TFilePreviewPanel::LayOut() {
    if (!setUp_) return;
    const int w = Width(), h = Height();
    const int top = pictureMode_ ? 32 : ModeBox->Height() + 6;
    Area->SetBounds(6, top, std::max(10, w - 12), std::max(10, h - top - 6));
    ModeBox->SetBounds(6, 2, std::clamp(w - 80, pu::ScaleFrom96(130), pu::ScaleFrom96(180)), ModeBox->Height());
    CaptionLbl->SetBounds(6, 6, 145, 23);
    PreviewBtn->SetBounds(std::max(0, w - 6 - 2 - 60), 1, 60, top - 4);
    const int bar = pu::ScrollBarExtent();
    // A client size of 0 is replaced by the full size, so the box still gets usable bounds.
    const int iw = Area->ClientWidth() > 0 ? Area->ClientWidth() : Area->Width();
    const int ih = Area->ClientHeight() > 0 ? Area->ClientHeight() : Area->Height();
    // Documents keep the bar's width free even while the bar is hidden, so showing it doesn't
    // change the width they were laid out for.
    const bool withBar = !pictureMode_;
    Box->SetBounds(2, 2, std::max(1, iw - 4 - (withBar ? bar : 0)), std::max(1, ih - 4));
    ScrollBar->SetBounds(iw - 2 - bar, 2, bar, std::max(1, ih - 4));
}

platform::Rect TFilePreviewPanel::PreviewArea() const {
    if (!Box) return {};
    return {0, 0, Box->Width(), Box->Height()};
}

// Call after the panel's size changes. A picture is scaled again from the one in memory; a
// document is laid out again only when the room really differs from laidOutFor_.
void TFilePreviewPanel::AreaChanged() {
    LayOut();
    if (pictureMode_) {
        Refit();
        ShowState();
    } else if (valid_ && doc_ && Mode() != pvmNone && !busy_) {
        // The layout depends on the room: laid out again, not read again.
        const platform::Rect area = PreviewArea();
        if (area.Width() == laidOutFor_.cx && area.Height() == laidOutFor_.cy) return;
        // Makes ShowFile return at once while the document is being replaced.
        busy_ = true;
        TLayoutStateKeeper keeper;
        const platform::Size size{area.Width() + pu::ScrollBarExtent(), area.Height()};
        if (Mode() == pvmProperties) {
            const TDocProps props = doc_->DocProps;
            // The 14 pixels are the page's two margins of 7, which MakePropertiesDocument adds
            // again, and 6 stay free. A box 264 wide gives text of 244 on a page of 258.
            doc_ = MakePropertiesDocument(props, size.cx - pu::ScrollBarExtent() - 6 - 14);
        } else {
            ClearLayout(*doc_);
        }
        if (doc_) LayOutPreviewDocument(*doc_, Mode(), size);
        laidOutFor_ = {area.Width(), area.Height()};
        valid_ = doc_ != nullptr;
        busy_ = false;
        ShowState();
    }
}

// Makes the next ShowFile read the file even when the path is the same.
void TFilePreviewPanel::ForgetShownFile() {
    shown_.clear();
    valid_ = false;
}

void TFilePreviewPanel::ModeChanged(int mode) {
    if (pictureMode_ || mode < 0 || mode > pvmProperties) return;
    // The comparison must come before the setting is written, since Mode() reads that setting.
    // Clearing valid_ has the file read again, because laying out may have altered the document in
    // memory.
    if (mode != Mode()) valid_ = false;
    if (ModeSetting) *ModeSetting = uint8_t(mode);
    ShowFile(shown_);
    if ((mode == pvmReadable || mode == pvmPageLayout) && ScrollBar->Visible()) ScrollBar->SetFocus();
}

// Shows a path, reading it only when needed: the same file in the same mode is kept while it is
// valid and still exists. A call that arrives during a load is dropped.
void TFilePreviewPanel::ShowFile(const std::string& path) {
    if (busy_) return;
    if (!setUp_) SetUp();
    busy_ = true;
    if ((!pictureMode_ && Mode() == pvmNone) || path.empty()) {
        doc_.reset();
        fullDoc_.reset();
        picture_ = fitted_ = platform::Bitmap();
        valid_ = false;
        emptyText_ = "(None)";
    } else if (path != shown_ || !valid_ || shownMode_ != Mode() || !platform::PathExists(path)) {
        Load(path);
    }
    // Recorded even when nothing is previewed, so that picking another mode in the box later finds
    // the file to load.
    shown_ = path;
    if (pictureMode_) Refit();
    ShowState();
    // ShowFile is blocked until this runs, so no return may be put between setting the flag and
    // here.
    busy_ = false;
}

// Starts from "nothing to show" and sets valid_ only on full success. The old document or picture
// is released before the new one is read, so the two are not in memory together.
void TFilePreviewPanel::Load(const std::string& path) {
    valid_ = false;
    emptyText_ = "(None)";
    shownMode_ = Mode();
    TPreviewLoad result;
    if (pictureMode_) {
        picture_ = fitted_ = platform::Bitmap();
        fittedFor_ = {};
        result = LoadPreviewPicture(path, picture_);
    } else {
        TLayoutStateKeeper keeper;
        doc_.reset();
        fullDoc_.reset();
        std::unique_ptr<TDoc> loaded;
        result = LoadPreviewDocument(path, FormatNumber ? FormatNumber() : kDetectDocFormat, loaded);
        if (result == TPreviewLoad::Loaded) {
            const platform::Rect area = PreviewArea();
            const platform::Size size{area.Width() + pu::ScrollBarExtent(), area.Height()};
            if (Mode() == pvmProperties) {
                // Only the properties are kept; the file's own document is freed when this block
                // ends.
                doc_ = MakePropertiesDocument(loaded->DocProps, size.cx - pu::ScrollBarExtent() - 6 - 14);
                if (!doc_) result = TPreviewLoad::Failed;
            } else {
                doc_ = std::move(loaded);
            }
            if (doc_) LayOutPreviewDocument(*doc_, Mode(), size);
            laidOutFor_ = {area.Width(), area.Height()};
        }
    }
    valid_ = result == TPreviewLoad::Loaded;
    // Other failures, folders and patterns among them, keep the text "(None)".
    if (result == TPreviewLoad::TooLarge) emptyText_ = "(Too large to preview)";
}

// Scales the picture for the box and keeps the result until the room changes or Load empties
// fitted_. A picture that fits at its real size is used as it is, without resampling.
void TFilePreviewPanel::Refit() {
    if (!pictureMode_ || picture_.IsEmpty()) return;
    const platform::Rect area = PreviewArea();
    const platform::Size room{area.Width(), area.Height()};
    if (!fitted_.IsEmpty() && fittedFor_ == room) return;
    fittedFor_ = room;
    const platform::Size fit = FitPictureSize({picture_.Width(), picture_.Height()}, room);
    fitted_ = fit == platform::Size{picture_.Width(), picture_.Height()} ? picture_ : ScaleBitmapSmooth(picture_, fit);
}

// The height of the pages laid out so far, which grows as more are added. Page layout has a gap
// before the first page and after each: two pages of 350 give 10 + 360 + 360 = 730. PaintPreview
// steps down the pages by the same sums, so the two must change together.
int32_t TFilePreviewPanel::TotalHeight() const {
    if (!doc_) return 0;
    int32_t total = Mode() == pvmPageLayout ? kPageGap : 0;
    for (const auto& page : doc_->Pages)
        total += PageHeightPx(*doc_, *page) + (Mode() == pvmPageLayout ? kPageGap : 0);
    return total;
}

// Brings the controls in line with valid_, the mode and the document or picture. It must follow
// each change of these, as the scroll range is taken from TotalHeight here.
void TFilePreviewPanel::ShowState() {
    if (!setUp_) return;
    const bool docMode = !pictureMode_;
    PreviewBtn->SetVisible(valid_ && !(docMode && Mode() == pvmProperties));
    if (valid_ && pictureMode_) {
        CaptionLbl->SetText(" (" + std::to_string(picture_.Width()) + "x" + std::to_string(picture_.Height()) +
                            "), " + FormatFileSize(shown_));
    } else {
        CaptionLbl->SetText("");
    }
    Area->SetText(valid_ ? std::string() : emptyText_);
    Box->SetVisible(valid_);
    if (valid_ && docMode) {
        const int32_t h = std::max(1, PreviewArea().Height());
        // A view of 400 pixels moves 20 at a small step and 360 at a large one, so a strip of the
        // old view stays in sight.
        ScrollBar->SmallChange = std::max(1, h / 20);
        ScrollBar->LargeChange = std::max(1, h * 9 / 10);
        ScrollBar->SetParams(0, 0, std::max(0, TotalHeight()));
        ScrollBar->SetPageSize(h);
        ScrollBar->SetVisible(true);
    } else {
        ScrollBar->SetVisible(false);
    }
    Box->Invalidate();
}

void TFilePreviewPanel::PaintPreview(platform::DeviceContext& dc, const platform::Rect& area) {
    if (pictureMode_) {
        dc.FillRect(area, platform::SolidBrush(pu::ResolveColor(Area->Color())));
        if (fitted_.IsEmpty()) return;
        // Centres the picture: one 200 wide in an area of 264 starts 32 pixels in.
        dc.DrawBitmap(area.left + (area.Width() - fitted_.Width()) / 2,
                      area.top + (area.Height() - fitted_.Height()) / 2, fitted_);
        return;
    }
    const int mode = Mode();
    dc.FillRect(area, platform::SolidBrush(PaletteColor(mode == pvmPageLayout ? csInterpageSpace : csPageBackground)));
    if (!doc_ || !valid_) return;
    TLayoutStateKeeper keeper;
    const int32_t room = std::max(0, ScrollBar->Max() - ScrollBar->PageSize());
    // The same bound as for the wheel, so the last page ends at the lower edge of the view.
    const int32_t offset = std::clamp(ScrollBar->Position(), 0, room);
    // Readable text keeps a little room at its left; the properties page
    // has margins of its own.
    const int32_t indent = mode == pvmReadable ? 10 : 0;
    const TColor frame = PaletteColor(csPageBorderShadow, true);
    int32_t y = mode == pvmPageLayout ? kPageGap : 0;
    for (const auto& page : doc_->Pages) {
        const int32_t w = PageWidthPx(*doc_, *page), h = PageHeightPx(*doc_, *page);
        const int32_t top = y - offset;
        // Pages run downwards, so the first one below the view ends the loop. The 10 pixels to
        // spare cover the frame and shadow, which reach up to 5 pixels outside a page.
        if (top > area.bottom + 10) break;
        if (top + h >= area.top - 10) {
            int32_t x = indent;
            if (mode == pvmPageLayout) {
                x = std::max(0, (area.Width() - w) / 2);
                dc.FillRect({x, top, x + w, top + h}, platform::SolidBrush(PaletteColor(csPageBackground)));
                // The frame lies one pixel outside the page, so the text can't paint over it.
                dc.FrameRect({x - 1, top - 1, x + w + 1, top + h + 1}, platform::SolidBrush(frame));
                if (!Options.View.HideWhiteSpace) {
                    // The shadow is two strips 4 pixels thick, at the right and below, each
                    // starting 4 pixels in from the page's corner and meeting at the lower right.
                    dc.FillRect({x + w + 1, top + 4, x + w + 5, top + h + 5}, platform::SolidBrush(frame));
                    dc.FillRect({x + 4, top + h + 1, x + w + 5, top + h + 5}, platform::SolidBrush(frame));
                }
            }
            page->Paint(dc, x, top, PaintAllParagraphs);
        }
        y += h + (mode == pvmPageLayout ? kPageGap : 0);
    }
}

// Opens the larger window: for a picture the unscaled one, for a document a second copy, since the
// panel's own was laid out for the narrow box. The copy is read on first use and kept until
// another load or an empty preview drops it. When reading fails, no window opens.
void TFilePreviewPanel::ShowFullPreview() {
    if (!valid_ || (!pictureMode_ && Mode() == pvmProperties)) return;
    if (pictureMode_) {
        if (g_windows.ShowImage) g_windows.ShowImage(picture_, shown_, true);
        return;
    }
    if (!fullDoc_) {
        TLayoutStateKeeper keeper;
        std::unique_ptr<TDoc> loaded;
        if (LoadPreviewDocument(shown_, FormatNumber ? FormatNumber() : kDetectDocFormat, loaded) !=
            TPreviewLoad::Loaded)
            return;
        loaded->SetOutputZoom(100, 100);
        loaded->UpdatePixelMetrics();
        Paginate(*loaded, 0, kPagesPerStep, 0);
        fullDoc_ = std::move(loaded);
    }
    // The window gets a reference; the panel still owns the document.
    if (g_windows.ShowDocument) g_windows.ShowDocument(*fullDoc_);
}
