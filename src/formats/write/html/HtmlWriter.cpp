/*
 * Writes a range of paragraphs as one HTML page, to a file or to memory. WriteHtml creates the
 * writer; its Run settles folders, background and common formats, then puts out head, body and
 * notes. Paragraph walks content in which text bytes mix with fixed-size tags, and its helpers
 * share the current format, code page, open run and open link as members. The most frequent
 * formats become one rule for p, so paragraphs and runs state only their differences. Note
 * references queue their notes, which follow the body. A picture that cannot be written throws and
 * ends the save.
 */
#include "formats/write/html/HtmlWriter.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <system_error>
#include <vector>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/PagePainter.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "editing/fields/FieldTable.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/html/HtmlEscape.h"
#include "formats/write/html/HtmlTables.h"
#include "formats/write/html/SymbolGlyph.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ListNumberText.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace fs = std::filesystem;

namespace {

// The export details in force on this thread. THtmlExportScope sets them and WriteHtml reads them,
// as it has no parameter for them. When null, title, author and keywords come from the document's
// own properties.
thread_local const THtmlExport* CurrentExport = nullptr;

// Both markers have a non-zero high byte, so neither can equal a plain 0x00BBGGRR colour.
constexpr int32_t kAutoColor = int32_t(0xFF000000u);
constexpr int32_t kNoBackground = int32_t(0x80000000u);

// Raised when a picture or folder cannot be written; the page is not saved.
struct EHtmlFileFailed {};

// General format, at most 5 significant digits, "." as separator, no
// trailing zeros (locale-independent).
std::string Num5(double v) {
    if (!std::isfinite(v)) return "0";
    // Also catches negative zero, which would otherwise be written as "-0".
    if (std::fabs(v) < 1e-9) return "0";
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 5);
    std::string s(buffer, r.ptr);
    if (s.find('e') != std::string::npos) {
        r = std::to_chars(buffer, buffer + sizeof buffer, std::round(v));
        s.assign(buffer, r.ptr);
    }
    return s;
}

// There are 1440 twips in an inch, so twips / 14.4 is hundredths of an inch, rounded before the
// division by 100: 720 gives 50 and then "0.5in;".
std::string Inches(int32_t twips) { return Num5(std::round(twips / 14.4) / 100.0) + "in;"; }
// There are 20 twips in a point, so twips * 5 is hundredths of a point: 250 gives 1250 and then
// "12.5pt;".
std::string Points(int32_t twips) { return Num5(std::round(twips * 5.0) / 100.0) + "pt;"; }

bool IsSet(int32_t v) { return v != NotSet; }

using TCharKey = std::array<int32_t, CharAttributeCount>;
using TParKey = std::array<int32_t, ParAttributeCount>;

// Copies the attributes into an array, whose built-in ordering lets a format serve as a map key.
TCharKey KeyOf(const TCharFormat& f) {
    TCharKey k{};
    for (int i = 0; i < CharAttributeCount; ++i) k[size_t(i)] = f[i];
    return k;
}
TParKey KeyOf(const TParFormat& f) {
    TParKey k{};
    for (int i = 0; i < ParAttributeCount; ++i) k[size_t(i)] = f[i];
    return k;
}

std::string FaceName(int32_t font) {
    if (!FontManager || font < 0) return {};
    return FontManager->FaceNameOf(font);
}
uint32_t CodePageOf(int32_t font) {
    if (!FontManager || font < 0) return 1252;
    const int32_t charset = FontManager->CharsetOf(font);
    // Charset 2 is the Windows symbol charset. Its bytes are glyph codes without a code page of
    // their own, so 1252 stands in, as it does for unknown charsets.
    if (charset == NotSet || charset == 2) return 1252;
    const uint32_t page = CharsetToCodePage(uint8_t(charset));
    return page ? page : 1252;
}

// Clears the values that equal the base, so NotSet in the result means that the p rule already
// supplies the value. With size 24 in both, the result has no size and no font-size is written.
TCharFormat Strip(const TCharFormat& f, const TCharFormat& base) {
    TCharFormat r = f;
    for (int i = 0; i < CharAttributeCount; ++i)
        if (r[i] == base[i]) r[i] = NotSet;
    return r;
}
TParFormat Strip(const TParFormat& f, const TParFormat& base) {
    TParFormat r = f;
    for (int i = 0; i < ParAttributeCount; ++i)
        if (r[i] == base[i]) r[i] = NotSet;
    return r;
}

std::string FileStem(const std::string& path) { return fs::path(path).stem().string(); }

bool WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point, on a
    // full disk for example, still counts as a failure.
    out.close();
    return bool(out);
}

class THtmlWriter {
public:
    // Keeps references to the context and its document, so both must outlive the writer, and
    // ctx.Doc must not be null.
    THtmlWriter(TSaveContext& ctx, const THtmlExport* info, bool clipboard)
        : Ctx(ctx), Doc(*ctx.Doc), Info(info), Clipboard(clipboard) {}
    void Run();

private:
    TSaveContext& Ctx;
    TDoc& Doc;
    const THtmlExport* Info;
    bool Clipboard;

    // Stays empty for a page in memory without a picture folder.
    fs::path PageFolder;
    std::string FilesFolder;  // "<page>_files" or empty
    bool FileUrls = false;    // a page in memory names its pictures by their full paths
    // Whether the page gets picture files: a page saved to a file, or one
    // in memory with a folder for them.
    bool WritesPictures() const { return (!Ctx.ToMemory && !Ctx.TargetPath.empty()) || FileUrls; }
    std::string UrlOf(const std::string& filePart) const {
        if (!FileUrls) return UrlPathText(PictureUrl(filePart));
        return "file://" + UrlPathText((PageFolder / filePart).string());
    }
    bool FolderMade = false;
    // Runs from 1 to 99999 and then starts again at 1, to fit the five digits of the file name.
    int32_t NextPicture = 1;
    std::map<const TDocObject*, std::string> Written;  // picture -> its URL
    // Glyph pictures made for symbol-font characters: font, size, bold,
    // italic, colour and code -> URL.
    std::map<std::array<int32_t, 6>, std::string> Glyphs;
    // Zero means not started; SymbolGlyph then takes a first number from the clock.
    int64_t GlyphNumber = 0;

    // The page background text colours are adapted to (smart colours), or none.
    int32_t SmartBackground = kNoBackground;

    // What the p rule supplies. Both must be settled before the first paragraph is written, since
    // OpenParagraph and OpenRun leave out whatever equals them.
    TParFormat CommonPar{};
    TCharFormat CommonChar{};
    std::string PRule;

    // The complete format at the current position, not the difference from the common one.
    TCharFormat CurFormat{};
    // The end tags of the run opened last, kept because CurFormat may change before the run is
    // closed.
    std::string CloseTags;
    bool RunOpen = false;
    bool InLink = false;
    bool LinkBroken = false;      // a link refused: its text is written plain
    // The field that opened the link; the end mark of another field does not close it.
    const TField* LinkField = nullptr;
    std::string LinkOpen;         // the <a ...> markup, reopened in each paragraph the link spans
    bool InToc = false;
    bool InNotes = false;
    const TField* CurNote = nullptr;
    bool InNoteMark = false;   // inside a note text's number mark
    bool NoteLinked = false;   // the current note's link back to its reference is written
    // The paragraph that receives the id the note's reference points to.
    int32_t CurNoteFirstPar = -1;
    uint32_t CodePage = 1252;
    bool AtLineStart = true;
    // Notes in the order their references were written; a note's position plus one is its number
    // in the anchors.
    std::vector<const TField*> Footnotes, Endnotes;

    void Put(std::string_view s) { WriteOutputBlock(Ctx, s.data(), int32_t(s.size())); }

    void CollectCommonFormats(int32_t first, int32_t last);
    std::string ParFormatCss(const TParFormat& f, const TParFormat& full, bool styleAttr) const;
    void CharFormatHtml(const TCharFormat& format, bool css, std::string& decls, std::string* open,
                        std::string* close) const;
    std::string HtmlColor(int32_t c) const;
    void Head();
    void Body(int32_t first, int32_t last);
    void Paragraph(int32_t index);
    void OpenParagraph(int32_t index, const TPar& par);
    void OpenRun();
    void CloseRun();
    void Text(std::u16string_view text);
    void Tab(const TPar& par, int32_t tagOffset);
    bool TabFromLayout(const TPar& par, int32_t tagOffset, int leader, int& count);
    void Picture(int32_t objectNumber);
    void SymbolText(std::u16string_view codes);
    void SymbolGlyph(char16_t code);
    void FieldMark(const TField& field, bool start, const uint8_t* data, int32_t size, int32_t& off);
    void StartLink(const TField& field);
    void EndLink();
    std::string LinkTargetOf(const TField& field);
    int32_t NoteNumber(const TField& noteText, bool& endnote) const;
    std::string NumberTextOf(const TField& reference, size_t position) const;
    void NoteBackLink();
    bool EnsureFolder();
    std::string PictureUrl(const std::string& filePart) const;
};

std::string THtmlWriter::HtmlColor(int32_t c) const {
    // Automatic becomes black first, so the adaptation to the background starts from a real
    // colour.
    if (c == kAutoColor) c = 0;
    if (SmartBackground != kNoBackground)
        c = int32_t(AdaptColorToBackground(TColorRef(c) & 0xFFFFFF, TColorRef(SmartBackground) & 0xFFFFFF));
    return ColorToHTML(c);
}

// Finds the most frequent formats and builds the p rule from them. A paragraph format counts once
// per paragraph, a character format once per character, so a long run outweighs many short ones.
// The walk over the content reads tags the way Paragraph does.
void THtmlWriter::CollectCommonFormats(int32_t first, int32_t last) {
    std::map<TParKey, int64_t> pars;
    std::map<TCharKey, int64_t> chars;
    for (int32_t p = first; p <= last; ++p) {
        const TPar* par = Doc.Par(p);
        if (!par) continue;
        ++pars[KeyOf(par->Format)];
        // Paragraph starts from the default format too; the attribute tags in the content then
        // change it.
        TCharFormat running = DefaultCharFormat;
        int64_t count = 0;
        const TMemory& c = par->Content;
        for (int32_t off = 0; off < c.Size;) {
            if (IsTagAt(c, off)) {
                const uint8_t kind = TagKindAt(c.Data + off);
                if (IsAttributeKind(kind)) {
                    // The characters counted so far belong to the format before this tag, so they
                    // are booked before the value changes.
                    if (count) chars[KeyOf(running)] += count;
                    count = 0;
                    running[kind] = TagValueAt(c.Data + off);
                } else if (IsCharacterKind(kind)) {
                    ++count;
                }
                off += ParTagSize;
            } else {
                ++count;
                ++off;
            }
        }
        if (count) chars[KeyOf(running)] += count;
    }
    // The strict comparison keeps the first key in map order on equal counts, so the same document
    // gives the same rule. The map must not be empty, since begin() is dereferenced.
    auto most = [](const auto& m) {
        auto best = m.begin();
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it->second > best->second) best = it;
        return best;
    };
    CommonPar = DefaultParFormat;
    if (!pars.empty())
        for (int i = 0; i < ParAttributeCount; ++i) CommonPar[i] = most(pars)->first[size_t(i)];
    // -20 marks automatic spacing and is no length. The rule gets 0, and OpenParagraph writes a
    // margin where the resolved spacing differs.
    if (CommonPar[paSpaceBefore] == -20) CommonPar[paSpaceBefore] = 0;
    if (CommonPar[paSpaceAfter] == -20) CommonPar[paSpaceAfter] = 0;
    TParFormat pp = Strip(CommonPar, DefaultParFormat);
    // Spacing goes into the rule even when it equals the default, because browsers give p margins
    // of their own.
    pp[paSpaceBefore] = CommonPar[paSpaceBefore];
    pp[paSpaceAfter] = CommonPar[paSpaceAfter];

    CommonChar = DefaultCharFormat;
    if (!chars.empty())
        for (int i = 0; i < CharAttributeCount; ++i) CommonChar[i] = most(chars)->first[size_t(i)];
    // Underline, strike and highlight belong to the runs that have them,
    // never to every paragraph.
    CommonChar[caUnderline] = CommonChar[caUnderline] == NotSet ? NotSet : 0;
    CommonChar[caStrike] = CommonChar[caStrike] == NotSet ? NotSet : 0;
    CommonChar[caDoubleStrike] = CommonChar[caDoubleStrike] == NotSet ? NotSet : 0;
    if (IsSet(CommonChar[caHighlight])) CommonChar[caHighlight] = kAutoColor;
    TCharFormat cp = Strip(CommonChar, DefaultCharFormat);
    // Font and size are named even when they are the defaults, as the browser's own default text
    // may look different.
    cp[caFont] = CommonChar[caFont];
    cp[caSize] = CommonChar[caSize];
    // On a coloured page even the automatic text colour is adapted, so the
    // rule names it.
    if (SmartBackground != kNoBackground && !IsSet(cp[caColor])) cp[caColor] = IsSet(CommonChar[caColor]) ? CommonChar[caColor] : kAutoColor;
    std::string decls;
    CharFormatHtml(cp, true, decls, nullptr, nullptr);
    PRule = ParFormatCss(pp, CommonPar, false) + decls;
    // With no character declarations the paragraph part still ends in ";", which is dropped here.
    if (!PRule.empty() && PRule.back() == ';') PRule.pop_back();
}

// f holds only the values to write, while full is the whole format, needed where one value can't
// be read without another. With styleAttr the result is a complete style attribute, or empty when
// nothing differs.
std::string THtmlWriter::ParFormatCss(const TParFormat& f, const TParFormat& full, bool styleAttr) const {
    std::string s;
    if (IsSet(f[paFirstIndent])) s += "text-indent:" + Inches(f[paFirstIndent]);
    if (IsSet(f[paLeftIndent])) s += "margin-left:" + Inches(f[paLeftIndent]);
    if (IsSet(f[paLineSpacing])) {
        const int32_t v = f[paLineSpacing];
        // The flag may have been stripped as equal to the common format while the spacing was not,
        // so it is then taken from full. With the flag, 360 gives 360 / 240 = 1.5; without it, a
        // negative value is a height in twips, so -240 gives 12pt, and other values give 1.
        const int32_t multiple = IsSet(f[paLineSpacingMultiple]) ? f[paLineSpacingMultiple] : full[paLineSpacingMultiple];
        if (multiple != 0 && IsSet(multiple)) s += "line-height:" + Num5(v / 240.0) + ";";
        else if (v < 0) s += "line-height:" + Points(v == INT32_MIN + 1 ? INT32_MAX : -v);
        else s += "line-height:1;";
    }
    if (IsSet(f[paRightIndent])) s += "margin-right:" + Inches(f[paRightIndent]);
    if (IsSet(f[paAlignment])) s += std::string("text-align:") + HtmlAlignName(f[paAlignment]) + ";";
    if (IsSet(f[paPageBreakBefore]))
        s += f[paPageBreakBefore] ? "page-break-before: always;" : "page-break-before: auto;";
    // Negative spacing is written as 0, so it never becomes a negative margin.
    if (IsSet(f[paSpaceBefore])) s += "margin-top:" + Points(std::max(f[paSpaceBefore], 0));
    if (IsSet(f[paSpaceAfter])) s += "margin-bottom:" + Points(std::max(f[paSpaceAfter], 0));
    if (styleAttr && !s.empty()) {
        s.pop_back();
        s = "style=\"" + HtmlEscapeAttr(s) + "\"";
    }
    return s;
}

// Has two forms. With css set, d receives all declarations without the last ";", and open and
// close are left alone. Otherwise bold, italic, underline and strike become elements, d holds what
// needs a span, mostly the switched-off values, and open and close receive the tags; either
// pointer may be null.
void THtmlWriter::CharFormatHtml(const TCharFormat& format, bool css, std::string& d, std::string* open,
                                 std::string* close) const {
    TCharFormat f = format;
    // Shadowed text is shown as bold. Where the shadow is switched off and bold is not set, bold
    // is switched off with it.
    if (f[caShadow] == 1) f[caBold] = 1;
    else if (f[caShadow] == 0 && !IsSet(f[caBold])) f[caBold] = 0;
    if (f[caEmboss] == 1 || f[caEngrave] == 1) f[caColor] = kAutoColor;
    d.clear();
    if (IsSet(f[caFont])) {
        const std::string face = FaceName(f[caFont]);
        if (!face.empty()) d += "font-family:" + CssQuotedString(face) + ";";
    }
    if (IsSet(f[caSize])) d += "font-size:" + Num5(f[caSize] / 2.0) + "pt;";
    if (IsSet(f[caBold])) {
        if (f[caBold] == 0) d += "font-weight:normal;";
        else if (css) d += "font-weight:bold;";
    }
    if (IsSet(f[caItalic])) {
        if (f[caItalic] == 0) d += "font-style:normal;";
        else if (css) d += "font-style:italic;";
    }
    if (IsSet(f[caSmallCaps])) d += f[caSmallCaps] ? "font-variant:small-caps;" : "font-variant:normal;";
    if (IsSet(f[caAllCaps])) d += f[caAllCaps] ? "text-transform:uppercase;" : "text-transform:none;";
    if (IsSet(f[caColor])) d += "color:" + HtmlColor(f[caColor]) + ";";
    if (IsSet(f[caHighlight])) {
        const int32_t bk = Options.SaveAsWeb.BkClr;
        d += "background:";
        // The automatic highlight is written as the page's background colour, or as white when the
        // page has none.
        if (f[caHighlight] == kAutoColor) d += bk == kNoBackground ? std::string("white") : ColorToHTML(bk);
        else d += ColorToHTML(f[caHighlight]);
        d += ";";
    }
    if (IsSet(f[caVertPos]) && (css || f[caVertPos] == 0))
        d += f[caVertPos] == 1 ? "vertical-align:super;" : f[caVertPos] == 2 ? "vertical-align:sub;" : "vertical-align:baseline;";
    if (IsSet(f[caSpacing])) d += "letter-spacing:" + Points(f[caSpacing]);
    if (IsSet(f[caPosition])) {
        // The value is scaled by 20 * 96 / 1440 to pixels: 3 gives 4px.
        if (f[caPosition] == 0) d += "vertical-align:baseline;";
        else if (css) d += "vertical-align:" + Num5(std::round(int64_t(f[caPosition]) * 20 * 96 / 1440.0)) + "px;";
    }
    if (css) {
        if (!d.empty()) d.pop_back();
        return;
    }
    std::string o, c;
    if (!d.empty()) {
        std::string decls = d;
        decls.pop_back();
        // The single quotes around a font name become "&#39;" here; the browser turns them back
        // before it reads the CSS.
        o = "<span style=\"" + HtmlEscapeAttr(decls) + "\">";
        c = "</span>";
    }
    auto element = [&](const char* name) {
        // End tags are added in front, so elements close in reverse order: bold and italic open as
        // "<b><i>" and close as "</i></b>".
        o += std::string("<") + name + ">";
        c = std::string("</") + name + ">" + c;
    };
    if (IsSet(f[caBold]) && f[caBold]) element("b");
    if (IsSet(f[caItalic]) && f[caItalic]) element("i");
    if ((IsSet(f[caStrike]) && f[caStrike]) || (IsSet(f[caDoubleStrike]) && f[caDoubleStrike])) element("s");
    if (IsSet(f[caUnderline]) && f[caUnderline]) element("u");
    if (IsSet(f[caVertPos]) && (f[caVertPos] == 1 || f[caVertPos] == 2)) {
        element(f[caVertPos] == 1 ? "sup" : "sub");
        // The raised or lowered text gets 80 percent of the size. A stripped size is looked up in
        // CurFormat, and 24 half-points is the last resort: 24 * 0.8 / 2 = 9.6pt.
        const int32_t size = IsSet(f[caSize]) ? f[caSize] : IsSet(CurFormat[caSize]) ? CurFormat[caSize] : 24;
        o += "<span style=\"font-size:" + Num5(size * 0.8 / 2) + "pt;\">";
        c = "</span>" + c;
    }
    if (IsSet(f[caPosition]) && f[caPosition]) element(f[caPosition] < 0 ? "sub" : "sup");
    if (open) *open = o;
    if (close) *close = c;
}

void THtmlWriter::Head() {
    Put("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=Generator content=\"Velmoria Word Processor 1.6.6.1\">\r\n");
    // Export details replace the document's properties as a whole: an empty title there gives no
    // title element even if the document has one.
    const std::u16string title = Info ? Info->Title : Doc.DocProps.Title;
    const std::u16string author = Info ? Info->Author : Doc.DocProps.Author;
    const std::u16string keywords = Info ? Info->Keywords : Doc.DocProps.Keywords;
    if (!title.empty()) Put("<title>" + HtmlEscapeText(title) + "</title>\r\n");
    if (!author.empty()) Put("<meta name=\"Author\" content=\"" + HtmlEscapeAttr(author) + "\">\r\n");
    if (!keywords.empty()) Put("<meta name=\"keywords\" content=\"" + HtmlEscapeAttr(keywords) + "\">\r\n");
    // The rule is empty for a clipboard page, since Run does not collect common formats for it.
    if (!PRule.empty()) Put("<style>p{" + PRule + "}</style>\r\n");
    Put("</head>\r\n\r\n");
}

// Opens the run's tags when there is something to write, so format changes with no text between
// them leave no empty spans. While a run is open the call does nothing; code that changes
// CurFormat must therefore have the run closed, or later text would appear in the old format.
void THtmlWriter::OpenRun() {
    if (RunOpen) return;
    TCharFormat f = Strip(CurFormat, CommonChar);
    if (InLink && !LinkBroken) {
        // Inside a link the a element already shows these two, so the span does not repeat them.
        if (f[caColor] == Options.Edit.HLinkColor) f[caColor] = NotSet;
        if (f[caUnderline] == Options.Edit.HLinkULine) f[caUnderline] = NotSet;
    }
    std::string decls, open;
    CharFormatHtml(f, false, decls, &open, &CloseTags);
    Put(open);
    RunOpen = true;
}

// Does nothing without an open run, so callers need not check first.
void THtmlWriter::CloseRun() {
    if (!RunOpen) return;
    Put(CloseTags);
    CloseTags.clear();
    RunOpen = false;
}

// Browsers collapse runs of blanks, so in a run all but the last become U+00A0, as do blanks at a
// line's start. "a  b" becomes "a", U+00A0, a blank, "b", and the line can still break at the last
// blank. AtLineStart carries over from one call to the next.
void THtmlWriter::Text(std::u16string_view text) {
    if (text.empty()) return;
    OpenRun();
    std::u16string t(text);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u' ') {
            if (AtLineStart || (i + 1 < t.size() && t[i + 1] == u' ')) t[i] = 0x00A0;
        } else {
            AtLineStart = false;
        }
    }
    Put(HtmlEscapeText(t));
}

namespace {
const char* const kTabFillers[] = {"&nbsp;", ".", "-", "_"};
const uint8_t kTabFillerBytes[] = {' ', '.', '-', '_'};  // what each filler is measured as
}  // namespace

// The tab as wide as the layout made it: its width in the laid-out line at
// the document's zoom, divided by the filler's width in the run's font at
// that zoom. False when the paragraph has no layout to measure.
bool THtmlWriter::TabFromLayout(const TPar& par, int32_t tagOffset, int leader, int& count) {
    if (!(par.Flags & pfLaidOut) || !par.Lines || par.Lines->empty() || !FontManager) return false;
    // Content offsets count tag bytes while the layout counts characters, so the offset is
    // converted before a line is looked up.
    const int32_t ch = par.BufferOffsetToChar(tagOffset);
    TLine* line = nullptr;
    for (const auto& l : *par.Lines)
        if (l && ch >= l->Start && ch < l->Start + l->Count) {
            line = l.get();
            break;
        }
    if (!line) return false;
    const int32_t k = ch - line->Start;
    if (line->CharAt(k) != 9) return false;  // the layout is not of this buffer
    line->CalcCharPositions();
    // Size is in bytes: entry k can be read only if k + 1 integers are there.
    if (line->CharWidths.Size < int32_t(sizeof(int32_t)) * (k + 1)) return false;
    const int32_t width = reinterpret_cast<const int32_t*>(line->CharWidths.Data)[k];
    TCharFormat f = CurFormat;
    if (!IsSet(f[caSize]) || f[caSize] <= 0) f[caSize] = 24;
    SelectDisplayFont(Doc, f, sdfZoomed);
    if (!CurrentFont) return false;
    const int32_t filler = CurrentFont->Widths[kTabFillerBytes[leader]];
    if (filler <= 0) return false;
    // A tab 50 wide with a filler 4 wide gives 12 fillers. A tab narrower than one filler gives
    // none, and 1000 is the upper limit.
    count = std::clamp(width / filler, 0, 1000);
    return true;
}

void THtmlWriter::Tab(const TPar& par, int32_t tagOffset) {
    const uint8_t* tag = par.Content.Data + tagOffset;
    static const double widths[] = {0.25, 0.25, 0.33, 0.5};  // of the font size
    // The leader is in the upper four bits of the tag's third byte; values without a filler fall
    // back to blanks.
    int leader = (tag[2] >> 4) & 0x0F;
    if (leader > 3) leader = 0;
    int count = 0;
    if (!TabFromLayout(par, tagOffset, leader, count)) {
        // Without a layout: the default tab width in fillers of about the font's size.
        const int32_t size = IsSet(CurFormat[caSize]) && CurFormat[caSize] > 0 ? CurFormat[caSize] : 24;
        // Half-points times 10 are twips. At size 24 a blank counts as 240 * 0.25 = 60 twips, so a
        // default tab width of 720 gives 12 of them. The lower limit of 1 keeps the division below
        // from blowing up.
        const double fillerTwips = std::max(1.0, size * 10.0 * widths[leader]);
        count = std::clamp(int(std::lround(Doc.DefaultTabWidth / fillerTwips)), 1, 64);
    }
    for (int i = 0; i < count; ++i) Put(kTabFillers[leader]);
    AtLineStart = false;
}

// Makes the folder when the first file needs it, so a page without pictures leaves none behind. An
// empty FilesFolder means the files go beside the page and nothing has to be made.
bool THtmlWriter::EnsureFolder() {
    if (FilesFolder.empty() || FolderMade) return true;
    std::error_code ec;
    fs::create_directories(PageFolder / FilesFolder, ec);
    // Also catches a plain file that already has the folder's name.
    if (ec || !fs::is_directory(PageFolder / FilesFolder)) return false;
    FolderMade = true;
    return true;
}

std::string THtmlWriter::PictureUrl(const std::string& filePart) const {
    return FilesFolder.empty() ? filePart : FilesFolder + "/" + filePart;
}

// Writes the picture's file the first time and an img element each time. Object numbers count from
// 1; a number out of range or an empty slot writes nothing. The file is a copy of the source named
// in the export details or else the image's own data.
void THtmlWriter::Picture(int32_t objectNumber) {
    if (objectNumber < 1 || size_t(objectNumber) > Doc.Objects.size()) return;
    TDocObject* object = Doc.Objects[size_t(objectNumber - 1)].get();
    if (!object) return;
    // A page in memory without a picture folder carries no pictures.
    if (Ctx.ToMemory && !FileUrls) return;
    std::string url;
    const auto done = Written.find(object);
    if (done != Written.end()) {
        url = done->second;
    } else {
        std::string filePart, source, bytes;
        if (Info) {
            const auto it = Info->Pictures.find(object);
            if (it != Info->Pictures.end()) {
                filePart = fs::path(it->second.FileName).filename().string();
                source = it->second.SourceFile;
            }
        }
        if (source.empty()) {
            if (!object->Image) return;
            bool jpeg = object->Image->JpegSource && !object->Image->JpegSource->Empty();
            // JPEG data is written as it was stored, without encoding it again; other images
            // become PNG.
            bytes = jpeg ? object->Image->JpegSource->Data() : object->Image->GetPngData();
            if (bytes.empty()) return;  // nothing to show: no img element either
            if (filePart.empty()) {
                const char* ext = jpeg ? ".jpg" : ".png";
                // Beside the page, numbers already taken by other files are skipped.
                for (;;) {
                    char name[32];
                    std::snprintf(name, sizeof name, "Img%05d", NextPicture);
                    NextPicture = NextPicture >= 99999 ? 1 : NextPicture + 1;
                    const fs::path base = PageFolder / (FilesFolder.empty() ? "" : FilesFolder) / name;
                    bool taken = false;
                    // Files in the page's own folder are not checked and may be overwritten.
                    // Beside the page all three extensions are tried, so a new picture does not
                    // share its number with another file.
                    if (FilesFolder.empty())
                        for (const char* e : {".png", ".gif", ".jpg"}) {
                            std::error_code ec;
                            taken = taken || fs::exists(fs::path(base.string() + e), ec);
                        }
                    if (!taken) {
                        filePart = std::string(name) + ext;
                        break;
                    }
                }
            }
        }
        // A name that came from outside never leaves the picture folder.
        if (filePart.empty() || filePart == "." || filePart == "..") throw EHtmlFileFailed{};
        if (!EnsureFolder()) throw EHtmlFileFailed{};
        const fs::path target = PageFolder / (FilesFolder.empty() ? "" : FilesFolder) / filePart;
        bool ok;
        if (!source.empty()) {
            std::error_code ec;
            ok = fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) && !ec;
        } else {
            ok = WriteFileBytes(target, bytes);
        }
        if (!ok) {
            // The user is told here, where the path is known; the exception then only makes
            // WriteHtml report failure.
            ShowMessageBox(WriteErrorText(target.string()), mkError, mbOK);
            throw EHtmlFileFailed{};
        }
        url = UrlOf(filePart);
        // Remembered only after the file was written, so later uses of the object share one file.
        Written[object] = url;
    }
    int32_t sx = 100, sy = 100;
    object->GetScale(sx, sy);
    // Percent and twips become pixels at 96 to the inch: 2880 twips at 50 percent are 1440 twips,
    // which is 96 pixels. The 64-bit product does not overflow for large pictures.
    const int64_t w = int64_t(object->Width) * sx / 100 * 96 / 1440;
    const int64_t h = int64_t(object->Height) * sy / 100 * 96 / 1440;
    OpenRun();
    Put("<img border=0 src=\"" + HtmlEscapeAttr(url) + "\" width=" + std::to_string(w) +
        " height=" + std::to_string(h) + ">");
    AtLineStart = false;
}

// Symbol-font text: codes that stand for a Unicode character are written
// as that character (browsers show it in any font); any other code becomes
// a small picture of its glyph beside the page. A page without files (the
// clipboard) gets the nearest characters instead.
void THtmlWriter::SymbolText(std::u16string_view codes) {
    const bool pictures = WritesPictures() && FontManager;
    std::u16string wide;
    for (char16_t code : codes) {
        if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;  // the same glyph as its byte
        const std::u16string mapped = SymbolCodeAsText(CurFormat[caFont], code);
        if (!mapped.empty()) {
            wide += mapped;
        } else if (pictures) {
            // Characters gathered so far must go out before the glyph's picture, or they would end
            // up behind it.
            Text(wide);
            wide.clear();
            SymbolGlyph(code);
        } else {
            wide += SymbolCodeNearestText(CurFormat[caFont], code);
        }
    }
    Text(wide);
}

void THtmlWriter::SymbolGlyph(char16_t code) {
    // These values identify a glyph's picture, so runs that differ only in other attributes share
    // one file.
    const std::array<int32_t, 6> key{CurFormat[caFont], CurFormat[caSize], CurFormat[caBold], CurFormat[caItalic],
                                     CurFormat[caColor], code};
    auto it = Glyphs.find(key);
    if (it == Glyphs.end()) {
        // Starting from the clock makes it unlikely that pages saved into one folder at different
        // times use the same names. The remainder keeps the start within nine digits.
        if (GlyphNumber == 0)
            GlyphNumber = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count() % 1000000000;
        const std::string name = "symbol" + std::to_string(++GlyphNumber) + ".png";
        const std::string png = DrawSymbolGlyphPng(Doc, SymbolGlyphFormat(CurFormat), code);
        if (!EnsureFolder()) throw EHtmlFileFailed{};
        const fs::path target = PageFolder / (FilesFolder.empty() ? "" : FilesFolder) / name;
        if (!WriteFileBytes(target, png)) {
            ShowMessageBox(WriteErrorText(target.string()), mkError, mbOK);
            throw EHtmlFileFailed{};
        }
        it = Glyphs.emplace(key, UrlOf(name)).first;
    }
    OpenRun();
    Put("<img border=0 src=\"" + HtmlEscapeAttr(it->second) + "\">");
    AtLineStart = false;
}

// Returns the note's place in its list, counted from 1, and tells through endnote which list it
// was. The result is 0 when no reference has queued the note.
int32_t THtmlWriter::NoteNumber(const TField& noteText, bool& endnote) const {
    endnote = noteText.NoteKind == nkEndnote;
    const auto& list = endnote ? Endnotes : Footnotes;
    const auto it = std::find(list.begin(), list.end(), &noteText);
    return it == list.end() ? 0 : int32_t(it - list.begin()) + 1;
}

// The number text a reference shows. The page gathers every note at its
// end, so numbers that restart on each page or section would repeat there:
// footnotes and endnotes are numbered each from the first section's start
// through the page, in the number format of the reference's section. A
// mark of the note's own stays as it is.
std::string THtmlWriter::NumberTextOf(const TField& reference, size_t position) const {
    // A reference with a mark of its own skips this branch, unless its stored text is empty.
    if (reference.AutoNumber || reference.NumberText.empty()) {
        const bool endnote = reference.NoteText && reference.NoteText->NoteKind == nkEndnote;
        const TSection* first = Doc.Sections.empty() ? nullptr : Doc.Sections.front().get();
        const TSection* own = Doc.SectionOf(std::clamp(reference.Range.Start.Par, 0, std::max(Doc.ParCount() - 1, 0)));
        if (!own) own = first;
        if (!own) return std::to_string(position);
        const TNoteOptions& start = endnote ? first->EndnoteOptions : first->FootnoteOptions;
        const TNoteOptions& format = endnote ? own->EndnoteOptions : own->FootnoteOptions;
        // The start value counts as number one: a start of 3 makes the second note 3 + 2 - 1 = 4.
        // The sum is taken in 64 bits and capped below, so a huge start value cannot overflow.
        const int64_t n = int64_t(std::max(start.StartAt, 1)) + int64_t(position) - 1;
        return HtmlEscapeText(CodePageToWide(NumberFormatText(int32_t(std::min<int64_t>(n, INT32_MAX)), format.NumberFormat), 1252));
    }
    return HtmlEscapeText(CodePageToWide(reference.NumberText, CodePage));
}

// The automatic number in a note's text links back to its reference.
void THtmlWriter::NoteBackLink() {
    // Runs once per note at most. Inside a number mark FieldMark has already opened the anchor,
    // and a second one would be nested in it.
    if (!InNotes || !CurNote || InNoteMark || NoteLinked) return;
    bool endnote = false;
    const int32_t n = NoteNumber(*CurNote, endnote);
    OpenRun();
    Put(std::string("<a href=\"#_") + HTML_NotePrefixes[endnote ? 1 : 0] + "noteref" + std::to_string(n) + "\">");
    // In a symbol font the brackets would turn into glyphs, so they are left out.
    const bool symbol = IsSymbolFontText(CurFormat[caFont]);
    if (!symbol) Put("[");
    Put(CurNote->Reference ? NumberTextOf(*CurNote->Reference, size_t(n)) : std::to_string(n));
    if (!symbol) Put("]");
    Put("</a>");
    NoteLinked = true;
    AtLineStart = false;
}

// Returns the target as UTF-8, not yet checked or encoded, which is StartLink's part. The result
// is empty when a note reference can't be resolved, and SafeLinkTarget then refuses it.
std::string THtmlWriter::LinkTargetOf(const TField& field) {
    std::string target;
    if (field.Type == ftHyperlink) {
        std::string location, tooltip;
        ParseHyperlinkField(field.Instruction, target, location, tooltip);
        if (!location.empty()) target += "#" + location;
        target = WideToUtf8(CodePageToWide(target, CodePage));
        // A path, not a web address: relative to the document, then to the page.
        std::string href;
        // SafeLinkTarget serves as a test here: a result without ":" and without a leading "//" is
        // a path. For a document in /docs and a page in /web, "a/b.htm" is first /docs/a/b.htm and
        // then "../docs/a/b.htm".
        if (!target.empty() && target[0] != '#' && SafeLinkTarget(target, THtmlLinkPlace::Page, href) &&
            href.find(':') == std::string::npos && href.rfind("//", 0) != 0 && !Ctx.OrigName.empty() &&
            !PageFolder.empty()) {
            const fs::path docFolder = fs::path(Ctx.OrigName).parent_path();
            const fs::path absolute = (docFolder / fs::path(target)).lexically_normal();
            const fs::path relative = absolute.lexically_relative(PageFolder);
            // There is no relative path between two drives, for example; the target then stays as
            // it was.
            if (!relative.empty()) target = relative.generic_string();
        }
        return target;
    }
    if (field.Type == ftPageRef) {
        bool h = false, relative = false;
        std::string bookmark;
        ParseRefField(field.Instruction, h, relative, bookmark);
        return "#" + WideToUtf8(CodePageToWide(bookmark, CodePage));
    }
    if (field.Type == ftNoteRef) {
        const TField* reference = ResolveNoteRefField(field, Doc);
        if (reference && reference->NoteText) {
            bool endnote = false;
            const int32_t n = NoteNumber(*reference->NoteText, endnote);
            return std::string("#_") + HTML_NotePrefixes[endnote ? 1 : 0] + "note" + std::to_string(n);
        }
    }
    return {};
}

void THtmlWriter::StartLink(const TField& field) {
    if (InLink) return;  // links do not nest
    // The run is closed first, so that the anchor encloses whole spans and the tags do not cross.
    CloseRun();
    InLink = true;
    LinkField = &field;
    std::string href;
    // A refused link still counts as open: its end mark is matched as usual, and links inside it
    // are not opened. Its text is written without an anchor.
    LinkBroken = !SafeLinkTarget(LinkTargetOf(field), THtmlLinkPlace::Page, href);
    if (LinkBroken) {
        LinkOpen.clear();
        return;
    }
    // Entries of a table of contents take on the link colour and underline, whatever format their
    // text has. The run is closed at this point, so CurFormat may change.
    if (InToc) {
        CurFormat[caColor] = Options.Edit.HLinkColor;
        CurFormat[caUnderline] = Options.Edit.HLinkULine;
    }
    LinkOpen = "<a href=\"" + HtmlEscapeAttr(href) + "\"";
    if (field.Type == ftHyperlink) {
        std::string target, location, tooltip;
        ParseHyperlinkField(field.Instruction, target, location, tooltip);
        if (!tooltip.empty()) LinkOpen += " title=\"" + HtmlEscapeAttr(CodePageToWide(tooltip, CodePage)) + "\"";
    }
    // The anchor gets a style only where the text differs from the link look in the options. With
    // underlined links in the options and text that is not underlined, it says
    // "text-decoration:none".
    const bool colorDiffers = CurFormat[caColor] != Options.Edit.HLinkColor;
    const bool underline = IsSet(CurFormat[caUnderline]) && CurFormat[caUnderline] != 0;
    const bool strike = (IsSet(CurFormat[caStrike]) && CurFormat[caStrike]) ||
                        (IsSet(CurFormat[caDoubleStrike]) && CurFormat[caDoubleStrike]);
    const bool lineDiffers = CurFormat[caUnderline] != Options.Edit.HLinkULine || strike;
    if (colorDiffers || lineDiffers) {
        std::string style;
        if (colorDiffers) style += "color:" + HtmlColor(IsSet(CurFormat[caColor]) ? CurFormat[caColor] : kAutoColor) + ";";
        if (lineDiffers)
            style += std::string("text-decoration:") +
                     (underline ? (strike ? "underline line-through" : "underline") : (strike ? "line-through" : "none"));
        LinkOpen += " style=\"" + HtmlEscapeAttr(style) + "\"";
    }
    LinkOpen += ">";
    Put(LinkOpen);
}

// May be called without an open link. The run closes before the anchor, in reverse order of
// opening, and a refused link has no anchor to close.
void THtmlWriter::EndLink() {
    if (!InLink) return;
    CloseRun();
    if (!LinkBroken) Put("</a>");
    InLink = false;
    LinkBroken = false;
    LinkField = nullptr;
    LinkOpen.clear();
}

// Handles the start or end mark of a field. off already points behind the mark and is moved on
// past any format tags taken here, so Paragraph does not read them again.
void THtmlWriter::FieldMark(const TField& field, bool start, const uint8_t* data, int32_t size, int32_t& off) {
    // The formats right behind a mark belong to what the mark opens.
    auto takeFollowingFormats = [&]() {
        // A tag starts with a zero byte followed by its kind. If these formats were left to
        // Paragraph, the first change would close the run just opened for the mark.
        while (off + ParTagSize <= size && data[off] == 0 && IsAttributeKind(data[off + 1])) {
            CurFormat[data[off + 1]] = TagValueAt(data + off);
            if (data[off + 1] == caFont) CodePage = CodePageOf(CurFormat[caFont]);
            off += ParTagSize;
        }
    };
    switch (field.Kind) {
    case fkBookmark:
        if (start) {
            CloseRun();
            // Anchors do not nest: inside a link the target is a span of that id.
            const std::string name = HtmlEscapeAttr(CodePageToWide(field.Instruction, CodePage));
            Put(InLink && !LinkBroken ? "<span id=\"" + name + "\"></span>" : "<a name=\"" + name + "\"></a>");
        }
        break;
    case fkNoteReference: {
        // References inside a note are ignored. Body is going through the note lists at that time,
        // and adding to a list would invalidate its loop.
        if (InNotes || !field.NoteText) break;
        const bool symbol = IsSymbolFontText(CurFormat[caFont]);
        if (start) {
            const bool endnote = field.NoteText->NoteKind == nkEndnote;
            auto& list = endnote ? Endnotes : Footnotes;
            // Queued before the number is needed, since the list's size is this note's number.
            list.push_back(field.NoteText);
            // Anchors can't nest, so a link around the reference ends here.
            EndLink();
            CloseRun();
            takeFollowingFormats();
            OpenRun();
            const std::string prefix = HTML_NotePrefixes[endnote ? 1 : 0];
            const std::string n = std::to_string(list.size());
            // The anchor is both the start of the jump to the note and the place the note links
            // back to: the second footnote has the name "_footnoteref2" and the target
            // "#_footnote2".
            Put("<a name=\"_" + prefix + "noteref" + n + "\" href=\"#_" + prefix + "note" + n + "\">");
            if (!symbol) Put("[");
            // A mark of the note's own is ordinary text between the two marks, so Paragraph writes
            // it.
            if (field.AutoNumber) Put(NumberTextOf(field, list.size()));
        } else {
            if (!symbol) Put("]");
            Put("</a>");
            CloseRun();
            AtLineStart = false;  // a blank after the mark is no blank at a line's start
        }
        break;
    }
    case fkNoteNumberMark: {
        if (!InNotes || !CurNote) break;
        const bool symbol = IsSymbolFontText(CurFormat[caFont]);
        if (start) {
            bool endnote = false;
            const int32_t n = NoteNumber(*CurNote, endnote);
            CloseRun();
            takeFollowingFormats();
            OpenRun();
            Put(std::string("<a href=\"#_") + HTML_NotePrefixes[endnote ? 1 : 0] + "noteref" + std::to_string(n) + "\">");
            if (!symbol) Put("[");
            // As with the reference, a mark of its own follows as text. A note without a reference
            // shows its plain number.
            if (!CurNote->Reference || CurNote->Reference->AutoNumber)
                Put(CurNote->Reference ? NumberTextOf(*CurNote->Reference, size_t(n)) : std::to_string(n));
            InNoteMark = true;
        } else {
            if (!symbol) Put("]");
            Put("</a>");
            CloseRun();
            InNoteMark = false;
            // Keeps a later note mark character in the same note from writing a second link back.
            NoteLinked = true;
            AtLineStart = false;
        }
        break;
    }
    case fkField:
        if (field.Type == ftToc) {
            InToc = start;
        } else if (field.Type == ftHyperlink ||
                   ((field.Type == ftPageRef || field.Type == ftNoteRef) && FieldHasHyperlinkSwitch(field))) {
            if (start) {
                // Taken first, because StartLink compares the colour and underline of the link's
                // text with the link options.
                takeFollowingFormats();
                StartLink(field);
            } else if (LinkField == &field) {
                // A link field inside another link was ignored at its start, so its end must not
                // close the outer one.
                EndLink();
            }
        }
        break;
    default: break;
    }
}

// Writes the start tag; Paragraph writes the matching end tag. The style holds the differences
// from the p rule and is left out when there are none.
void THtmlWriter::OpenParagraph(int32_t index, const TPar& par) {
    TParFormat f = par.Format;
    // The spacing the window shows: automatic spacing as the layout
    // resolves it, but none above the first paragraph of a story.
    const bool storyStart = index == Doc.StoryStart(Doc.StoryOf(index));
    // Resolved before Strip compares, so that automatic spacing is judged by its real height and
    // the marker value does not reach the style.
    f[paSpaceBefore] = f[paSpaceBefore] == -20 && storyStart ? 0 : EffectiveSpaceBefore(par);
    f[paSpaceAfter] = EffectiveSpaceAfter(par);
    const std::string css = ParFormatCss(Strip(f, CommonPar), f, true);
    Put(css.empty() ? "<p" : "<p " + css);
    // Only the first paragraph of a note gets the id, as the target of the link in the body.
    if (InNotes && CurNote && index == CurNoteFirstPar) {
        bool endnote = false;
        const int32_t n = NoteNumber(*CurNote, endnote);
        Put(std::string(" id=\"_") + HTML_NotePrefixes[endnote ? 1 : 0] + "note" + std::to_string(n) + "\"");
    }
    Put(">");
}

// Writes one paragraph of the body or of a note. Leading format tags are read before the start
// tag, empty paragraphs take a short way of their own, and the rest alternates between tags and
// stretches of plain bytes. The run is closed at the end; InLink may stay set, so that a link can
// go on into the next paragraph.
void THtmlWriter::Paragraph(int32_t index) {
    const TPar* par = Doc.Par(index);
    if (!par) return;
    const TMemory& c = par->Content;
    const bool listed = IsSet(par->Format[paList]) && par->Format[paList] != 0;
    // A list paragraph without text still has its label to show, so it does not count as empty.
    const bool empty = par->Text.Size <= 1 && !listed;

    // The starting format from the leading attribute tags.
    CurFormat = DefaultCharFormat;
    int32_t off = 0;
    // Taking these tags first lets the opening text start in its own format.
    while (IsTagAt(c, off) && IsAttributeKind(TagKindAt(c.Data + off))) {
        CurFormat[TagKindAt(c.Data + off)] = TagValueAt(c.Data + off);
        off += ParTagSize;
    }
    CodePage = CodePageOf(CurFormat[caFont]);
    OpenParagraph(index, *par);
    AtLineStart = true;

    if (empty) {
        // The format in force at the paragraph's end gives the empty line its height, so the later
        // attribute tags are applied as well.
        TCharFormat end = CurFormat;
        for (int32_t at = off; at < c.Size; at += ParTagSize)
            if (IsTagAt(c, at) && IsAttributeKind(TagKindAt(c.Data + at))) end[TagKindAt(c.Data + at)] = TagValueAt(c.Data + at);
        TCharFormat f = Strip(end, CommonChar);
        // The non-breaking space only holds the line open; underlined, it would show as a short
        // stroke.
        f[caUnderline] = NotSet;
        std::string decls, open, close;
        CharFormatHtml(f, false, decls, &open, &close);
        Put(open + "&nbsp;" + close + "</p>\r\n");
        // A field mark in an empty paragraph (a bookmark, a link's end) still counts.
        for (int32_t at = off; at < c.Size; at += ParTagSize) {
            if (!IsTagAt(c, at)) break;
            const uint8_t kind = TagKindAt(c.Data + at);
            if (!IsFieldMarkKind(kind)) continue;
            const int32_t mark = TagValueAt(c.Data + at);
            if (mark >= 1 && size_t(mark) <= Doc.FieldTable.size() && Doc.FieldTable[size_t(mark - 1)]) {
                const TField& fld = *Doc.FieldTable[size_t(mark - 1)];
                if (fld.Kind == fkField && fld.Type == ftToc) InToc = kind == tkFieldStart;
                // The anchor was already closed at the end of an earlier paragraph, so only the
                // state is cleared and no end tag is written.
                if (kind == tkFieldEnd && LinkField == &fld) InLink = LinkBroken = false, LinkField = nullptr;
            }
        }
        return;
    }

    // A link that goes on from the last paragraph opens again here.
    if (InLink && !LinkBroken) Put(LinkOpen);

    // A list label stands in front of the text.
    if (listed && par->LabelPar) {
        std::u16string label = par->GetListLabelText();
        // The label is written in the format of the leading tags, before any tag in the text can
        // change it.
        if (!label.empty()) Text(label);
    }

    const int32_t size = c.Size;
    const uint8_t* data = c.Data;
    while (off < size) {
        if (IsTagAt(c, off)) {
            const uint8_t* tag = data + off;
            const uint8_t kind = TagKindAt(tag);
            const int32_t value = TagValueAt(tag);
            off += ParTagSize;
            if (IsAttributeKind(kind)) {
                // A tag that repeats the current value leaves the run open, so the text around it
                // stays in one span.
                if (CurFormat[kind] != value) {
                    CloseRun();
                    CurFormat[kind] = value;
                    if (kind == caFont) CodePage = CodePageOf(value);
                }
                continue;
            }
            // Field numbers count from 1; zero and numbers beyond the table are skipped. FieldMark
            // may move off past the formats that follow the mark.
            if (IsFieldMarkKind(kind)) {
                if (value >= 1 && size_t(value) <= Doc.FieldTable.size() && Doc.FieldTable[size_t(value - 1)])
                    FieldMark(*Doc.FieldTable[size_t(value - 1)], kind == tkFieldStart, data, size, off);
                continue;
            }
            if (kind == tkSpecialChar) {
                switch (value) {
                case scColumnBreak: case scLineBreak: case scPageBreak: {
                    OpenRun();
                    Put("<br>");
                    AtLineStart = true;
                    // A break right before the mark would leave an empty line that collapses.
                    int32_t next = off;
                    while (IsTagAt(c, next) && !IsCharacterKind(TagKindAt(data + next))) next += ParTagSize;
                    if (IsTagAt(c, next) && TagKindAt(data + next) == tkSpecialChar && TagValueAt(data + next) >= 2 &&
                        TagValueAt(data + next) <= 8)
                        Put("&nbsp;");
                    break;
                }
                case scTab: OpenRun(); Tab(*par, off - ParTagSize); break;
                case scNonBreakingSpace: OpenRun(); Put("&nbsp;"); AtLineStart = false; break;
                case scNonBreakingHyphen: OpenRun(); Put("-"); AtLineStart = false; break;
                case scEmDash: OpenRun(); Put("&mdash;"); AtLineStart = false; break;
                case scEnDash: OpenRun(); Put("&ndash;"); AtLineStart = false; break;
                case scOptionalHyphen: OpenRun(); Put("&shy;"); break;
                case scEnSpace: case scEmSpace: case scQuarterEmSpace: OpenRun(); Put(" "); break;
                case scNoteMark: NoteBackLink(); break;
                default: break;
                }
                continue;
            }
            if (kind == tkUnicodeChar) {
                const char16_t ch = char16_t(uint16_t(value));
                if (IsSymbolFontText(CurFormat[caFont])) SymbolText(std::u16string_view(&ch, 1));
                else Text(std::u16string_view(&ch, 1));
                continue;
            }
            if (kind == tkPicture || kind == tkOleObject) Picture(value);
            continue;
        }
        // Bytes up to the next tag are decoded in one piece, since a character of a double-byte
        // code page would be lost if its bytes were converted one by one.
        int32_t end = off;
        while (end < size && !IsTagAt(c, end)) ++end;
        std::string bytes;
        for (int32_t i = off; i < end; ++i)
            if (data[i] >= 32) bytes.push_back(char(data[i]));
        if (!bytes.empty()) {
            std::u16string wide;
            if (IsSymbolFontText(CurFormat[caFont])) {
                std::u16string codes;
                // The cast through uint8_t keeps codes above 0x7F from being sign-extended.
                for (const char b : bytes) codes += char16_t(uint8_t(b));
                SymbolText(codes);
            } else {
                wide = CodePageToWide(bytes, CodePage);
                Text(wide);
            }
        }
        off = end;
    }
    CloseRun();
    // Elements close inside their paragraph; a link going on opens again in the next.
    if (InLink && !LinkBroken) Put("</a>");
    Put("</p>\r\n");
}

// Writes the chosen paragraphs and then the notes their references queued, footnotes before
// endnotes, under a rule for each list that is not empty. Setting InNotes switches FieldMark from
// queuing references to writing number marks, so it must follow the last body paragraph.
void THtmlWriter::Body(int32_t first, int32_t last) {
    Ctx.ProgressPos = 0;
    for (int32_t p = first; p <= last; ++p) {
        Paragraph(p);
        Ctx.ProgressPos += 1;
        StepSavingProgress(Ctx);
    }
    EndLink();
    InNotes = true;
    for (const auto* list : {&Footnotes, &Endnotes}) {
        if (list->empty()) continue;
        Put("<p>&nbsp;</p>\r\n<hr align=left size=1 width=\"33%\">\r\n");
        for (const TField* note : *list) {
            CurNote = note;
            NoteLinked = false;
            TFragment range;
            if (!GetFieldRange(Doc, *note, range)) continue;
            const int32_t from = range.Start.Par;
            // A range that ends at offset 0 of a later paragraph holds nothing of it: from
            // paragraph 5 to the start of 8 means 5 to 7.
            const int32_t to = range.End.Offset == 0 && range.End.Par > from ? range.End.Par - 1 : range.End.Par;
            CurNoteFirstPar = from;
            for (int32_t p = std::max(from, 0); p <= to && p < Doc.ParCount(); ++p) Paragraph(p);
            EndLink();
        }
    }
    CurNote = nullptr;
    CloseRun();
}

// Whether any paragraph of any story holds a tab (the plain text shows
// each as the byte 9).
bool HasTabs(const TDoc& doc) {
    for (const auto& par : doc.Paragraphs)
        if (par && par->Text.Size > 0 && std::memchr(par->Text.Data, 9, size_t(par->Text.Size))) return true;
    return false;
}

// Settles the folder, the background and the common formats before the first output, because later
// steps depend on them. The range is clamped to the document; if nothing is left of it, the page
// is still complete but has an empty body.
void THtmlWriter::Run() {
    const int32_t first = std::max(Ctx.Range.Start.Par, 0);
    const int32_t last = std::min(Ctx.Range.End.Par, Doc.ParCount() - 1);
    if (!Ctx.ToMemory && !Ctx.TargetPath.empty()) {
        PageFolder = fs::path(Ctx.TargetPath).parent_path();
        // "report.htm" gets the folder "report_files"; without the option the pictures lie beside
        // the page.
        if (Options.SaveAsWeb.SepFldr) FilesFolder = FileStem(Ctx.TargetPath) + "_files";
    } else if (Ctx.ToMemory && Info && !Info->PictureFolder.empty()) {
        PageFolder = Info->PictureFolder;
        FileUrls = true;
    }
    // The clipboard copy has no background, so its colours stay as they are.
    if (!Clipboard && Options.ColorScheme.SmrtClrs && Options.SaveAsWeb.BkClr != kNoBackground)
        SmartBackground = Options.SaveAsWeb.BkClr;
    // Tab widths come from the laid-out lines; nothing else the page holds
    // does, so a document without tabs is written without laying it out.
    if (FontManager && HasTabs(Doc)) RepaginateAll(Doc);
    if (Clipboard) {
        // A program that takes the fragment alone never sees the head's
        // rule: every run carries its own format.
        CommonPar = DefaultParFormat;
        CommonChar = DefaultCharFormat;
    } else {
        // Needs SmartBackground to be settled, since the colours in the p rule are adapted to it.
        CollectCommonFormats(first, last);
    }
    Put("<html>\r\n\r\n");
    Head();
    Put("<body");
    const int32_t bk = Options.SaveAsWeb.BkClr;
    if (!Clipboard && bk != kNoBackground) Put(" bgcolor=" + ColorToHTML(bk));
    if (!Clipboard && !Ctx.ToMemory && Info && !Info->BackgroundFile.empty() && !Info->BackgroundName.empty()) {
        // Only the last part of the name is used, so the copy lands in the picture folder whatever
        // path was given.
        const std::string name = fs::path(Info->BackgroundName).filename().string();
        if (!EnsureFolder()) throw EHtmlFileFailed{};
        const fs::path target = PageFolder / (FilesFolder.empty() ? "" : FilesFolder) / name;
        std::error_code ec;
        if (!fs::copy_file(Info->BackgroundFile, target, fs::copy_options::overwrite_existing, ec) || ec) {
            ShowMessageBox(WriteErrorText(target.string()), mkError, mbOK);
            throw EHtmlFileFailed{};
        }
        Put(" background=\"" + HtmlEscapeAttr(UrlPathText(PictureUrl(name))) + "\"");
    }
    Put(">\r\n");
    // MakeClipboardHtmlFormat looks for these two marks, so their spelling must stay the same in
    // both places.
    if (Clipboard) Put("<!--StartFragment-->\r\n\r\n");
    if (last >= first) Body(first, last);
    if (Clipboard) Put("\r\n<!--EndFragment-->\r\n");
    Put("</body>\r\n\r\n</html>");
    if (!Ctx.ToMemory) FlushOutput(Ctx);
}

}  // namespace

// Keeps only the pointer, so the export details must outlive the scope. Scopes may nest but must
// end in reverse order, as each one restores the details it found.
THtmlExportScope::THtmlExportScope(const THtmlExport* exportInfo) : previous_(CurrentExport) {
    CurrentExport = exportInfo;
}
THtmlExportScope::~THtmlExportScope() { CurrentExport = previous_; }

// Turns the failures expected while saving into srFailed; exceptions of other types pass through
// to the caller.
uint8_t WriteHtml(TSaveContext& ctx) {
    try {
        THtmlWriter writer(ctx, CurrentExport, CurrentExport && CurrentExport->Clipboard);
        writer.Run();
        return srSaved;
    } catch (const EHtmlFileFailed&) {
        return srFailed;
    } catch (const ESaveAborted&) {
        return srFailed;
    } catch (const std::bad_alloc&) {
        return srFailed;
    }
}

// Writes the range into memory and copies it to html, which stays unchanged on failure. Pictures
// are written only for a clipboard copy that asks for them and whose folder could be made.
bool WriteHtmlToString(TDoc& doc, const TFragment& range, bool clipboard, std::string& html, bool pictureFiles) {
    TMemory target;
    TSaveContext ctx;
    ctx.Doc = &doc;
    ctx.ToMemory = 1;
    ctx.Range = range;
    ctx.Target = &target;
    ctx.Flags = sfHtml;
    THtmlExport info;
    info.Title = doc.DocProps.Title;
    info.Author = doc.DocProps.Author;
    info.Keywords = doc.DocProps.Keywords;
    info.Clipboard = clipboard;
    if (clipboard && pictureFiles) {
        // The clipboard's pictures live in a folder of their own, emptied
        // for every copy: the page on the clipboard names only its own.
        const std::string temp = GetTempFolder();
        if (!temp.empty()) {
            const fs::path folder = fs::path(temp) / "VelHTMLClip";
            std::error_code ec;
            fs::remove_all(folder, ec);
            // create_directories returns false if the old folder could not be removed and is still
            // there. PictureFolder then stays empty and the page goes out without pictures.
            if (fs::create_directories(folder, ec) && !ec) info.PictureFolder = folder.string();
        }
    }
    // A page that is not for the clipboard keeps the details already in force, and the local ones
    // go unused.
    THtmlExportScope scope(clipboard ? &info : CurrentExport);
    if (WriteHtml(ctx) != srSaved) return false;
    html.assign(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
    return true;
}

// Puts the header of the clipboard's HTML format in front of the page. Its numbers are byte
// offsets from the start of the whole text, header included.
std::string MakeClipboardHtmlFormat(const std::string& html) {
    static const char* kStartMark = "<!--StartFragment-->";
    static const char* kEndMark = "<!--EndFragment-->";
    const std::string header0 =
        "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\nStartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    // The numbers have ten digits each, so the header's length is known before they are: it is 105
    // bytes, and StartHTML becomes 0000000105.
    const size_t base = header0.size();
    size_t fragStart = html.find(kStartMark);
    size_t fragEnd = html.find(kEndMark);
    // Without both marks in the right order the whole page counts as the fragment.
    if (fragStart == std::string::npos || fragEnd == std::string::npos || fragEnd < fragStart) {
        fragStart = 0;
        fragEnd = html.size();
    } else {
        // The fragment begins behind the start mark and ends where the end mark begins, so neither
        // is part of it.
        fragStart += std::char_traits<char>::length(kStartMark);
    }
    auto ten = [](size_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%010zu", v);
        return std::string(b);
    };
    return "Version:0.9\r\nStartHTML:" + ten(base) + "\r\nEndHTML:" + ten(base + html.size()) +
           "\r\nStartFragment:" + ten(base + fragStart) + "\r\nEndFragment:" + ten(base + fragEnd) + "\r\n" + html;
}
