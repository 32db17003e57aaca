#include "formats/write/epub/EpubExport.h"

#include "platform/system/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <charconv>
#include <cmath>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/Par.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/model/WordList.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/Typing.h"
#include "editing/structure/OwnOperation.h"
#include "editing/structure/ParagraphTools.h"
#include "document/undo/Operation.h"
#include "formats/write/epub/EpubChapters.h"
#include "formats/write/epub/EpubStyles.h"
#include "formats/write/html/HtmlEscape.h"
#include "formats/write/html/HtmlTables.h"
#include "formats/write/html/SymbolGlyph.h"
#include "foundation/graphics/FontFiles.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ListNumberText.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/xml/XML.h"
#include "platform/text/Unicode.h"
#include "foundation/zip/Zip.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kAutoColor = int32_t(0xFF000000u);
constexpr int64_t kChapterBytes = 250000;

bool IsSet(int32_t v) { return v != NotSet; }

std::string Utf8(std::u16string_view s) { return WideToUtf8(s); }
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string FaceName(int32_t font) {
    if (!FontManager || font < 0) return {};
    return FontManager->FaceNameOf(font);
}
// The entry of the font's face with the smallest character set (the
// lowest index of those).
int32_t SmallestCharsetEntry(int32_t font) {
    const TRegFont* entry = FontManager ? FontManager->Entry(font) : nullptr;
    if (!entry) return font;
    int32_t best = -1, charset = 0;
    for (size_t i = 0; i < FontManager->FontTable.size(); ++i) {
        const TRegFont* other = FontManager->FontTable[i].get();
        if (!other || other->Id != entry->Id || (best >= 0 && other->Charset >= charset)) continue;
        best = int32_t(i);
        charset = other->Charset;
    }
    return best >= 0 ? best : font;
}
uint32_t CodePageOf(int32_t font) {
    if (!FontManager || font < 0) return 1252;
    const int32_t charset = FontManager->CharsetOf(font);
    if (charset == NotSet || charset == 2) return 1252;
    const uint32_t page = CharsetToCodePage(uint8_t(charset));
    return page ? page : 1252;
}

// The format a paragraph's text starts in, and the offset of its first
// tag or byte that is not an attribute tag.
TCharFormat StartFormat(const TPar& par, int32_t& off) {
    TCharFormat f = DefaultCharFormat;
    off = 0;
    const TMemory& c = par.Content;
    while (IsTagAt(c, off) && IsAttributeKind(TagKindAt(c.Data + off))) {
        f[TagKindAt(c.Data + off)] = TagValueAt(c.Data + off);
        off += ParTagSize;
    }
    return f;
}

// The object a paragraph starts with, or null.
TDocObject* LeadingObject(const TDoc& doc, const TPar& par) {
    const TMemory& c = par.Content;
    for (int32_t off = 0; off < c.Size; off += ParTagSize) {
        if (!IsTagAt(c, off)) return nullptr;
        const uint8_t kind = TagKindAt(c.Data + off);
        if (IsAttributeKind(kind) || IsFieldMarkKind(kind)) continue;
        if (kind != tkPicture && kind != tkOleObject) return nullptr;
        const int32_t n = TagValueAt(c.Data + off);
        if (n < 1 || size_t(n) > doc.Objects.size()) return nullptr;
        return doc.Objects[size_t(n - 1)].get();
    }
    return nullptr;
}

// The size small capitals set the small letters in: four fifths.
int32_t SmallCapsSize(int32_t halfPoints) {
    if (!IsSet(halfPoints)) halfPoints = DefaultCharFormat[caSize];
    return int32_t((int64_t(halfPoints) * 80 + 50) / 100);
}

// A JPEG file of a PNG picture; empty when it cannot be made.
std::string JpegOf(const std::string& png) {
    platform::Bitmap pixels;
    if (png.empty() || !DecodePng(png, pixels)) return {};
    return EncodeJpeg(pixels);
}

void PixelSize(const TDocObject& o, int64_t& w, int64_t& h) {
    int32_t sx = 100, sy = 100;
    o.GetScale(sx, sy);
    w = MulDiv(96, PercentOf(o.Width, sx), 1440);
    h = MulDiv(96, PercentOf(o.Height, sy), 1440);
}

// Two-letter codes by primary language identifier.
std::string LanguageCode(int32_t lcid) {
    static const struct {
        const char* Code;
        int32_t Id;
    } rows[] = {{"af", 54}, {"ar", 1},  {"as", 77}, {"az", 44}, {"be", 35}, {"bg", 2},  {"bn", 69}, {"ca", 3},
                {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},  {"en", 9},  {"es", 10}, {"et", 37}, {"eu", 45},
                {"fa", 41}, {"fi", 11}, {"fo", 56}, {"fr", 12}, {"gl", 86}, {"gu", 71}, {"he", 13}, {"hi", 57},
                {"hr", 26}, {"hu", 14}, {"hy", 43}, {"id", 33}, {"is", 15}, {"it", 16}, {"ja", 17}, {"ka", 55},
                {"kk", 63}, {"kn", 75}, {"ko", 18}, {"ks", 96}, {"ky", 64}, {"lt", 39}, {"lv", 38}, {"mk", 47},
                {"ml", 76}, {"mn", 80}, {"mr", 78}, {"ms", 62}, {"ne", 97}, {"nl", 19}, {"no", 20}, {"or", 72},
                {"pl", 21}, {"pt", 22}, {"ro", 24}, {"ru", 25}, {"sa", 79}, {"sd", 89}, {"sk", 27}, {"sl", 36},
                {"sq", 28}, {"sv", 29}, {"sw", 65}, {"ta", 73}, {"te", 74}, {"th", 30}, {"tr", 31}, {"tt", 68},
                {"uk", 34}, {"ur", 32}, {"uz", 67}, {"vi", 42}, {"zh", 4}};
    if (lcid > 0)
        for (const auto& r : rows)
            if (r.Id == (lcid & 0x3FF)) return r.Code;
    return "en";
}

// The name of a book's untitled first page in the document's language.
std::u16string TitlePageName(int32_t lcid) {
    switch (lcid & 0x3FF) {
    case 7: return u"Titelblatt";
    case 10: return u"T\u00EDtulo p\u00E1gina";
    case 12: return u"Page titre";
    case 16: return u"Titolo pagina";
    case 19: return u"Titelblad";
    case 20: return u"Tittelblad";
    case 22: return u"P\u00E1gina de t\u00EDtulo";
    case 29: return u"Titelsida";
    default: return u"Title page";
    }
}

struct TPicture {
    std::string Id, Href, MediaType, Bytes;
    int32_t Width = 0, Height = 0;  // of the written picture, in pixels
};

// The pixel size a picture file gives; 0 by 0 when its header does not read.
void ReadWrittenSize(TPicture& pic, bool jpeg) {
    if (jpeg) {
        TJpegImage image;
        if (image.LoadFromBytes(pic.Bytes)) pic.Width = image.Width(), pic.Height = image.Height();
        return;
    }
    platform::Size size;
    if (ReadPngSize(pic.Bytes, size)) pic.Width = size.cx, pic.Height = size.cy;
}

// A heading: a paragraph of a built-in heading style (0 for Heading 1), or
// one given an outline level of its own; 9 for body text.
int32_t HeadingLevelOf(const TDoc& doc, const TPar& par) {
    const TStyle* style = doc.Styles ? doc.Styles->Style(par.Format[paStyle]) : nullptr;
    if (style && style->IsHeading()) return style->BuiltInType - 1;
    const int32_t level = par.Format[paOutlineLevel];
    return level >= 0 && level < 9 ? level : 9;
}

// A struck-through heading names a place without being shown.
bool IsHiddenHeading(const TDoc& doc, const TPar& par) {
    if (HeadingLevelOf(doc, par) >= 9) return false;
    int32_t off = 0;
    TCharFormat f = StartFormat(par, off);
    const TMemory& c = par.Content;
    for (; off < c.Size; off += ParTagSize) {
        if (!IsTagAt(c, off)) break;
        const uint8_t kind = TagKindAt(c.Data + off);
        if (IsAttributeKind(kind)) f[kind] = TagValueAt(c.Data + off);
        else if (!(kind == tkSpecialChar && TagValueAt(c.Data + off) == scPageBreak) && !IsFieldMarkKind(kind)) break;
    }
    return IsSet(f[caStrike]) && f[caStrike] != 0;
}

// The bookmark of that name (without regard to case), or null.
const TField* FindBookmark(const TDoc& doc, std::string_view name) {
    for (const auto& owned : doc.FieldTable) {
        const TField* f = owned.get();
        if (!f || f->Kind != fkBookmark || f->Instruction.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(uint8_t(f->Instruction[k])) == std::tolower(uint8_t(name[k]));
        if (same) return f;
    }
    return nullptr;
}

// Before a book is written every page break starts a paragraph (and so a
// chapter) and a picture zoomed to fill the page stands in a paragraph of
// its own. The splits are one operation that is taken back once the book
// is written, whatever happened, so an open document ends as it was and
// has nothing to redo. A hidden document keeps the splits.
class TEbookPreparation {
public:
    explicit TEbookPreparation(TDoc& doc) : doc_(doc) {}
    ~TEbookPreparation() { TakeBack(); }
    TEbookPreparation(const TEbookPreparation&) = delete;
    TEbookPreparation& operator=(const TEbookPreparation&) = delete;

    void Run() {
        SplitPagesAndPagePictures();
        FitLoneCover();
    }

private:
    void SplitPagesAndPagePictures() {
        const int32_t mainEnd = std::min(doc_.StoryStart(1), doc_.ParCount());
        for (int32_t p = mainEnd - 1; p >= 0; --p) {
            const TPar* par = doc_.Par(p);
            if (!par) continue;
            for (int32_t i = par->Text.Size - 2; i >= 0; --i) {
                par = doc_.Par(p);
                if (!par || i >= par->Text.Size - 1) continue;
                const uint8_t c = par->Text.Data[i];
                if (c == scPageBreak) {
                    if (i > 0) Split(p, i);
                } else if ((c == scPicture || c == scOleObject) && par->Text.Size > 3) {
                    const TDocObject* o = ObjectAt(doc_, TDocPos{p, i, 0, 0});
                    if (!o || !o->Fitted) continue;
                    // Text after the picture goes first; the scan then meets
                    // the picture again and cuts the text before it.
                    if (c == scPicture && i + 1 < par->Text.Size - 1) {
                        Split(p, i + 1);
                        ++i;
                    } else if (i > 0) {
                        Split(p, i);
                    }
                }
            }
        }
    }

    // A cover that stands alone in its paragraph - the one the
    // "_ebook_cover" bookmark names, whatever its size, or else a cover
    // candidate alone in the first paragraph (after a hidden heading) - is
    // shown as a page of its own: zoomed to fit the page.
    void FitLoneCover() {
        RebuildFieldTable(doc_);
        TDocObject* cover = nullptr;
        int32_t at = 0;
        if (const TField* mark = FindBookmark(doc_, "_ebook_cover")) {
            if (FragmentIsEmpty(mark->Range)) return;
            at = mark->Range.Start.Par;
            const TPar* par = doc_.Par(at);
            if (par && par->Text.Size == 2 && mark->Range.Start.Offset == 0) cover = ObjectAt(doc_, TDocPos{at, 0, 0, 0});
        } else {
            const TPar* first = doc_.Par(0);
            at = first && IsHiddenHeading(doc_, *first) ? 1 : 0;
            const TPar* par = at < std::min(doc_.StoryStart(1), doc_.ParCount()) ? doc_.Par(at) : nullptr;
            if (par && par->Text.Size == 2) cover = ObjectAt(doc_, TDocPos{at, 0, 0, 0});
            if (!IsCoverCandidate(cover)) cover = nullptr;
        }
        if (!cover || !cover->Image || cover->Fitted) return;
        Begin();
        TObjectFormat format = cover->GetFormat();
        format.Fitted = 1;
        const std::vector<TSelectedObject> objects{{cover, at}};
        FormatPictures(doc_, {format}, &objects);
    }

    void Begin() {
        if (!op_) {
            open_ = !doc_.Flag(dfNoWindow);
            caret_ = doc_.Caret;
            selection_.Assign(*doc_.Selection);
            op_ = std::make_unique<TOwnOperation>(doc_, 0);
            // The window is not repainted between the splits and their undo.
            if (open_) doc_.PushFlag(dfNoPainting);
        }
    }

    void Split(int32_t par, int32_t offset) {
        Begin();
        TMemory cr;
        cr.Append("\r", 1);
        const TDocPos at{par, offset, 0, 0};
        doc_.PushFlag(dfKeyboardLanguageOff);
        UpdateFormatState(doc_, at, true);
        InsertText(doc_, cr, at, 0);
        doc_.PopFlag();
    }

    void TakeBack() {
        if (!op_) return;
        const bool committed = op_->Finish();
        op_.reset();
        if (!open_) return;
        if (committed) UndoOperations(doc_, false);
        ClearRedo(doc_);
        doc_.Caret = caret_;
        doc_.Selection->Assign(selection_);
        doc_.PopFlag();
        doc_.Repaint();
    }

    TDoc& doc_;
    std::unique_ptr<TOwnOperation> op_;
    bool open_ = false;
    TDocPos caret_{};
    TCompoundFragment selection_;
};


// One complete build of the book's files, in memory.
class TEbookBuild {
public:
    TEbookBuild(TDoc& doc, const TSaveDocAsEbook_Options& options, const std::string& identifier)
        : Doc(doc), Opt(options), Identifier(identifier) {}

    bool Build(int64_t sizeLimit);

    int32_t SoftBreaks = 0;
    int64_t TotalSize = 0, LargestSize = 0;
    std::vector<std::pair<std::string, std::string>> Files;  // entry name, bytes (mimetype excluded)

private:
    TDoc& Doc;
    const TSaveDocAsEbook_Options& Opt;
    std::string Identifier;
    std::string Lang = "en";
    TChapterTable Table;
    std::vector<TChapterPar> Summary;
    int32_t TopLevel = 9;
    std::u16string BookTitle;

    // The kinds of HTML lists, and the lists that may be numbered by the reader.
    TListFormats ListFormats;
    std::set<int32_t> NumberedHtmlLists;
    // Body text and the heading styles, each with its element rule and classes.
    static constexpr int32_t kGroups = 7;
    TStyleGroup Groups[kGroups];
    std::string GroupRules[kGroups], GroupParClasses[kGroups], GroupRunClasses[kGroups];
    std::string ListCharPart, ListClassCss;
    int32_t CurGroup = 0;
    int32_t CurLineHeight = NotSet;
    bool SingleSpaced = false;   // the whole document in single spacing
    TCssFaceLookup Faces;
    TParFormat CssParOf(int32_t index) const;
    TCssRun RunOf(const TCharFormat& f) const;
    void CollectStyles();
    // The HTML list open in the chapter: the level of its innermost item
    // (NotSet: none), its number format and the number its next top item has.
    int32_t ListDepth = NotSet;
    int32_t ListNumberFormat = 0;
    int32_t ListCounter = 1;
    bool InListItem = false;   // the paragraph being written is an HTML list item
    std::set<std::pair<int32_t, int32_t>> UsedFaces;  // font, style (bold 1 + italic 2) of written text
    struct TEmbeddedFont {
        std::string Family, File;
        int32_t Style = 0;
    };
    std::vector<TEmbeddedFont> EmbeddedFonts;
    void EmbedFonts();

    std::map<const TDocObject*, size_t> PictureOf;
    std::vector<TPicture> Pictures;
    const TDocObject* Cover = nullptr;
    int32_t CoverPar = 0;
    std::string CoverPage;   // the file that shows the cover as a page of its own; empty: none
    std::map<int32_t, const TField*> NoteTextAt;  // first paragraph -> note text
    // The running number of each automatically numbered note, footnotes and
    // endnotes counted apart, in the order of their references.
    std::map<const TField*, int32_t> NoteNumbers;
    std::u16string NoteMarkText(const TField& reference) const;
    // Symbol-font characters drawn as pictures: glyph format and code -> picture.
    std::map<std::pair<std::array<int32_t, CharAttributeCount>, uint32_t>, size_t> GlyphOf;
    void SymbolGlyph(uint32_t code);
    void SymbolText(std::u16string_view codes);

    // Chapter state.
    std::string Out;
    std::string CurrentFile;
    bool PictureChapter = false;   // the file shows one picture as a page
    TCharFormat Cur{};
    TCharFormat Written{};
    bool SpanOpen = false;
    TCssRun SpanRun;   // the format of the open span
    uint32_t CodePage = 1252;
    const TField* Link = nullptr;
    std::string LinkOpen;
    bool LinkBrace = false;      // the open link's start wrote "{", its end writes "}"
    const TField* BracedMark = nullptr;  // a note mark inside another link: its end writes "}"
    void NoteMarkLink(const TField& field, const TField& reference, const std::string& href);
    void EndNoteMarkLink(const TField& field);
    const TField* NoteTextOfMark(const TField& mark) const;
    bool HasNoteNumberMark(const TPar& par) const {
        const TMemory& c = par.Content;
        for (int32_t off = 0; off + ParTagSize <= c.Size; ++off) {
            if (!IsTagAt(c, off)) continue;
            const int32_t value = TagValueAt(c.Data + off);
            if (TagKindAt(c.Data + off) == tkFieldStart && value >= 1 && size_t(value) <= Doc.FieldTable.size() &&
                Doc.FieldTable[size_t(value - 1)] && Doc.FieldTable[size_t(value - 1)]->Kind == fkNoteNumberMark)
                return true;
            off += ParTagSize - 1;
        }
        return false;
    }
    bool DropLeadingBlank = false;  // the next text's first blank is the one after a note's mark
    // A note's own mark that its text starts with: the back link shows it
    // already, so the text leaves it out (what of it is still to come).
    std::u16string DropLeadingMark;
    std::string BackLinkMarkup(const TField& noteText, std::u16string& ownMark);
    std::u16string OwnMarkText(const TField& field);
    bool DropLinkText = false;   // the open link shows a note's number in place of its own text
    bool AtLineStart = true;
    // A blank at the end of the text written so far: it becomes a no-break
    // space when the next text starts with another blank (two tabs, a
    // blank before a tab), else a plain one. Markup releases it first.
    // LastBlank: a plain blank was the last text written, so a blank
    // that follows after markup (a span of another format) must not be one.
    bool HeldBlank = false;
    bool LastBlank = false;
    void ReleaseBlank(bool beforeBlank) {
        if (!HeldBlank) return;
        HeldBlank = false;
        Out += beforeBlank ? "\u00A0" : " ";
        LastBlank = !beforeBlank;
    }
    std::vector<std::string> PendingAnchors;  // of hidden headings, for the next paragraph written
    std::string LastTag = "p";                // the element of the last paragraph written
    int32_t WrittenPars = 0;                   // paragraphs written to the file

    std::map<const TField*, int32_t> FieldIndexes;   // 1-based, as the tags name them
    std::map<int32_t, std::string> NavAnchors;        // paragraph -> anchor of a merged entry
    int32_t FieldIndex(const TField* f) const {
        const auto it = FieldIndexes.find(f);
        return it == FieldIndexes.end() ? 0 : it->second;
    }
    std::string FileOfPar(int32_t par) const {
        const int32_t e = Table.EntryOfPar(par);
        return e < 0 ? std::string() : Table.Entries[size_t(e)].FileName();
    }
    std::string HrefTo(int32_t par, const std::string& anchor) const {
        const std::string file = FileOfPar(par);
        if (file.empty()) return {};
        return (file == CurrentFile ? std::string() : file) + "#" + anchor;
    }

    void Summarise();
    void FindCover();

    void Put(std::string_view s) {
        ReleaseBlank(false);
        Out += s;
    }
    void CloseSpan();
    void OpenSpan();
    void OpenSpan(const TCssRun& run);
    void Text(std::u16string_view text);
    void TextRun(std::u16string text, bool reduced);
    void Picture(int32_t objectNumber);
    void FieldMark(const TField& field, bool start);
    void StartLink(const TField& field);
    static bool BreakFollows(const TMemory& c, int32_t off);
    void EndLink();
    void Paragraph(int32_t index, const TChapterEntry& entry);
    const TAutoList* ListOf(const TPar& par) const;
    void FindNumberedHtmlLists();
    bool IsHtmlListItem(const TPar& par) const;
    TListFormatRecord ListFormatOf(const TPar& par) const;
    std::u16string LabelAsText(const TPar& par) const;
    void Line(std::string_view s) {
        Put(s);
        Out += "\r\n";
    }
    // An anchor is an empty a element; inside a link, where a elements do
    // not nest, an empty span.
    std::string AnchorMarkup(const std::string& id) const {
        return Link ? "<span id=\"" + id + "\"></span>" : "<a id=\"" + id + "\"></a>";
    }
    // The anchors waiting for the next paragraph written, then none wait.
    std::string PendingAnchorsMarkup() {
        std::string out;
        for (const std::string& id : PendingAnchors) out += "<a id=\"" + id + "\"></a>";
        PendingAnchors.clear();
        return out;
    }
    static std::u16string Ascii16(const std::string& t) { return std::u16string(t.begin(), t.end()); }
    void CloseLists();
    void ListItem(const TPar& par);
    std::string Chapter(size_t entryIndex);
    std::string StyleSheet() const;
    std::string Opf() const;
    std::string Ncx() const;
    std::string BookmarkHref(const std::string& name) const;
    void TocTargets(std::string& tocHref, std::string& startHref) const;
};

void TEbookBuild::Summarise() {
    const int32_t count = Doc.ParCount();
    Summary.assign(size_t(count), TChapterPar{});
    const int32_t mainEnd = std::min(Doc.StoryStart(1), count);
    auto headingLevel = [&](const TPar& par) { return HeadingLevelOf(Doc, par); };
    TopLevel = 9;
    for (int32_t p = 0; p < mainEnd; ++p) TopLevel = std::min(TopLevel, headingLevel(*Doc.Par(p)));
    const bool hasNotes = Doc.StoryEnd(2) >= Doc.StoryStart(1);
    for (int32_t p = 0; p < count; ++p) {
        const TPar& par = *Doc.Par(p);
        TChapterPar& s = Summary[size_t(p)];
        s.Length = std::max(par.Text.Size, 1);
        const int32_t level = headingLevel(par);
        if (p < mainEnd && level < 9) s.Depth = level - TopLevel;
        if (p >= mainEnd) continue;
        const TDocObject* lead = LeadingObject(Doc, par);
        s.PagePicture = lead && lead->Fitted;
        const uint8_t firstChar = par.Text.Size > 0 ? par.Text.Data[0] : 0;
        s.Forced = par.Format[paPageBreakBefore] == 1 || firstChar == scColumnBreak || firstChar == scPageBreak;
        if (p > 0) {
            const TSection* section = Doc.Par(p - 1)->SectionBreak();
            if (section && section->Format.BreakKind >= 1 && section->Format.BreakKind <= 3) s.Forced = true;
        }
        if (hasNotes && p == mainEnd - 1 && s.IsHeading()) s.Forced = true;
        if (s.IsHeading()) s.Hidden = IsHiddenHeading(Doc, par);
    }
}

void TEbookBuild::FindCover() {
    Cover = nullptr;
    CoverPar = 0;
    const std::vector<TAvailableCover> covers = GetAvailableCovers(Doc);
    for (auto it = covers.rbegin(); it != covers.rend(); ++it)
        if (it->Selected) {
            Cover = it->Object;
            CoverPar = it->Paragraph;
            return;
        }
}

// A paragraph's format as the style sheet sees it: a picture page centred
// without spacing, automatic spacing as none.
TParFormat TEbookBuild::CssParOf(int32_t index) const {
    const TPar* par = Doc.Par(index);
    TParFormat f = par ? par->Format : DefaultParFormat;
    const int32_t e = Table.EntryOfPar(index);
    if (e >= 0 && Table.Entries[size_t(e)].Picture && Summary[size_t(index)].PagePicture) {
        f[paSpaceBefore] = f[paSpaceAfter] = 0;
        f[paAlignment] = 1;
    } else if (par) {
        // The spacing the window shows: automatic spacing as the layout
        // resolves it, but none above the first paragraph of a story.
        const bool storyStart = index == Doc.StoryStart(Doc.StoryOf(index));
        f[paSpaceBefore] = f[paSpaceBefore] == -20 && storyStart ? 0 : EffectiveSpaceBefore(*par);
        f[paSpaceAfter] = EffectiveSpaceAfter(*par);
    }
    StripParFormatForCss(f);
    return f;
}

// A run's format as the style sheet sees it: what a reader can show.
TCssRun TEbookBuild::RunOf(const TCharFormat& format) const {
    TCssRun run;
    TCharFormat& f = run.Format;
    f = format;
    // Symbol faces are written as the characters they show, in the body's face.
    if (Options.LoadSave.EbookFntSave == 0 || (IsSet(f[caFont]) && IsSymbolFontText(f[caFont]))) f[caFont] = NotSet;
    // One face in several character sets is one font to a reader.
    if (IsSet(f[caFont])) f[caFont] = SmallestCharsetEntry(f[caFont]);
    if (IsSet(f[caDoubleStrike]) && f[caDoubleStrike] == 1) f[caStrike] = 1;
    if (IsSet(f[caShadow]) && f[caShadow] == 1) f[caBold] = 1;
    if (!IsSet(f[caColor]) || f[caColor] == kAutoColor || (IsSet(f[caEmboss]) && f[caEmboss] == 1) ||
        (IsSet(f[caEngrave]) && f[caEngrave] == 1))
        f[caColor] = 0;
    // Capitals are written as capital letters (Text).
    for (int w : {caDoubleStrike, caUnderlineColor, caCharStyle, caSmallCaps, caAllCaps, caShadow, caOutline, caEmboss,
                  caEngrave, caCharScale, caKerning, caLanguage})
        f[w] = NotSet;
    run.LineHeight = CurLineHeight;
    return run;
}

void TEbookBuild::CollectStyles() {
    for (int32_t g = 0; g < kGroups; ++g) {
        Groups[g] = TStyleGroup{};
        GroupRules[g].clear();
        GroupParClasses[g].clear();
        GroupRunClasses[g].clear();
    }
    const int32_t mainEnd = std::min(Doc.StoryStart(1), Doc.ParCount());
    const int32_t notesFirst = Doc.StoryStart(1), notesLast = std::min(Doc.StoryEnd(2), Doc.ParCount() - 1);
    // Small capitals are written in two sizes.
    auto countRun = [&](TStyleGroup& group, const TCharFormat& f, int64_t length) {
        TCssRun run = RunOf(f);
        group.Runs.Add(run, length);
        if (IsSet(f[caSmallCaps]) && f[caSmallCaps] != 0) {
            run.Format[caSize] = SmallCapsSize(run.Format[caSize]);
            group.Runs.Add(run, length);
        }
    };
    auto count = [&](int32_t p) {
        const TPar* par = Doc.Par(p);
        if (!par) return;
        TStyleGroup& group = Groups[StyleGroupOf(Doc, *par)];
        group.Pars.Add(CssParOf(p), 1);
        if (IsHtmlListItem(*par)) ListFormats.Records.Add(ListFormatOf(*par), 1);
        const bool multiple = IsSet(par->Format[paLineSpacingMultiple]) && par->Format[paLineSpacingMultiple] != 0;
        CurLineHeight = SingleSpaced || !multiple ? NotSet : par->Format[paLineSpacing];
        TCharFormat f = DefaultCharFormat;
        int64_t length = 0;
        const TMemory& c = par->Content;
        for (int32_t off = 0; off < c.Size;) {
            if (!IsTagAt(c, off)) {
                int32_t end = off;
                while (end < c.Size && !IsTagAt(c, end)) ++end;
                length += end - off;
                off = end;
                continue;
            }
            const uint8_t kind = TagKindAt(c.Data + off);
            if (IsAttributeKind(kind)) {
                if (length > 0) countRun(group, f, length);
                length = 0;
                f[kind] = TagValueAt(c.Data + off);
            } else if (!IsFieldMarkKind(kind)) {
                ++length;
            }
            off += ParTagSize;
        }
        if (length > 0) countRun(group, f, length);
    };
    FindNumberedHtmlLists();
    ListFormats = TListFormats{};
    for (int32_t p = 0; p < mainEnd; ++p) count(p);
    for (int32_t p = std::max(notesFirst, mainEnd); p <= notesLast; ++p) count(p);
    for (int32_t g = 0; g < kGroups; ++g) {
        FinishStyleGroup(Groups[g]);
        GroupRules[g] = StyleGroupElementRule(Groups[g], g, Faces);
        GroupParClasses[g] = StyleGroupParClasses(Groups[g], g);
        GroupRunClasses[g] = StyleGroupRunClasses(Groups[g], g, Faces);
    }
    ListCharPart = StyleGroupCharPart(Groups[0], 0, Faces);
    ListClassCss = ListClassRules(ListFormats, Groups[0].BaseSize());
}

void TEbookBuild::CloseSpan() {
    if (!SpanOpen) return;
    Put("</span>");
    SpanOpen = false;
}

void TEbookBuild::OpenSpan() { OpenSpan(RunOf(Cur)); }

void TEbookBuild::OpenSpan(const TCssRun& run) {
    if (SpanOpen && SpanRun == run) return;
    CloseSpan();
    const std::string cls = StyleGroupRunClass(Groups[CurGroup], CurGroup, run);
    if (cls.empty()) return;
    Put("<span class=\"" + cls + "\">");
    SpanOpen = true;
    SpanRun = run;
}

// Capitals are letters: all capitals upper-cases the text, small capitals
// also sets the letters that were small at four fifths of the size.
void TEbookBuild::Text(std::u16string_view text) {
    if (text.empty() || DropLinkText) return;
    if (!DropLeadingMark.empty()) {
        const size_t n = std::min(text.size(), DropLeadingMark.size());
        if (text.substr(0, n) == std::u16string_view(DropLeadingMark).substr(0, n)) {
            text.remove_prefix(n);
            DropLeadingMark.erase(0, n);
            if (text.empty()) return;
        } else {
            DropLeadingMark.clear();
        }
    }
    if (DropLeadingBlank) {
        DropLeadingBlank = false;
        if (text[0] == u' ') text.remove_prefix(1);
        if (text.empty()) return;
    }
    const bool small = IsSet(Cur[caSmallCaps]) && Cur[caSmallCaps] != 0;
    if (!small) {
        TextRun(IsSet(Cur[caAllCaps]) && Cur[caAllCaps] != 0 ? platform::ToUpper(text) : std::u16string(text), false);
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const bool lower = platform::CharToUpper(text[i]) != text[i];
        size_t end = i + 1;
        while (end < text.size() && (platform::CharToUpper(text[end]) != text[end]) == lower) ++end;
        const std::u16string_view piece = text.substr(i, end - i);
        TextRun(lower ? platform::ToUpper(piece) : std::u16string(piece), lower);
        i = end;
    }
}

void TEbookBuild::TextRun(std::u16string t, bool reduced) {
    if (t.empty()) return;
    TCssRun run = RunOf(Cur);
    if (reduced) run.Format[caSize] = SmallCapsSize(run.Format[caSize]);
    // A note's number behind a cross-reference stands on the line.
    if (Link && Link->Type == ftNoteRef) run.Format[caVertPos] = 0;
    OpenSpan(run);
    const int32_t font = Cur[caFont];
    UsedFaces.insert({font, (IsSet(Cur[caBold]) && Cur[caBold] ? 1 : 0) + (IsSet(Cur[caItalic]) && Cur[caItalic] ? 2 : 0)});
    // Blanks that a reader would collapse stay as no-break spaces.
    ReleaseBlank(t[0] == u' ');
    if (LastBlank && t[0] == u' ') t[0] = 0x00A0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u' ') {
            if (AtLineStart || (i + 1 < t.size() && t[i + 1] == u' ')) t[i] = 0x00A0;
        } else {
            AtLineStart = false;
        }
    }
    const bool hold = t.back() == u' ';
    if (hold) t.pop_back();
    if (!t.empty()) LastBlank = false;
    Out += HtmlEscapeText(t, THtmlEntities::Xml);
    HeldBlank = hold;
}

void TEbookBuild::Picture(int32_t objectNumber) {
    if (objectNumber < 1 || size_t(objectNumber) > Doc.Objects.size()) return;
    TDocObject* object = Doc.Objects[size_t(objectNumber - 1)].get();
    if (!object || !object->Image) return;
    const auto done = PictureOf.find(object);
    size_t index = done != PictureOf.end() ? done->second : Pictures.size();
    if (done == PictureOf.end()) {
        TPicture pic;
        // A picture loaded from a JPEG file keeps that file; the cover is a
        // JPEG picture, as readers' libraries expect one.
        bool jpeg = object->Image->JpegSource && !object->Image->JpegSource->Empty();
        if (jpeg) pic.Bytes = object->Image->JpegSource->Data();
        else if (object == Cover) pic.Bytes = JpegOf(object->Image->GetPngData());
        jpeg = !pic.Bytes.empty();
        if (!jpeg) pic.Bytes = object->Image->GetPngData();
        // A picture that cannot be made is left out: no markup names a missing file.
        if (pic.Bytes.empty()) return;
        // The same picture placed twice is one file.
        const auto same = std::find_if(Pictures.begin(), Pictures.end(),
                                       [&](const TPicture& p) { return p.Bytes == pic.Bytes; });
        if (same != Pictures.end() && object != Cover) {
            index = size_t(same - Pictures.begin());
        } else {
            const std::string stem = object == Cover ? std::string("cover") : "img" + std::to_string(Pictures.size() + 1);
            pic.Id = stem;
            pic.Href = "images/" + stem + (jpeg ? ".jpg" : ".png");
            pic.MediaType = jpeg ? "image/jpeg" : "image/png";
            ReadWrittenSize(pic, jpeg);
            Pictures.push_back(std::move(pic));
        }
        PictureOf[object] = index;
    }
    int64_t w = 0, h = 0;
    PixelSize(*object, w, h);
    OpenSpan();
    const std::string& href = Pictures[index].Href;
    Put("<img src=\"" + HtmlEscapeAttr(href) + "\"");
    // A page picture fills the reader's page along its longer side.
    if (PictureChapter) Put(h > w ? " style=\"height:100%;max-width:100%\"" : " style=\"width:100%;max-height:100%\"");
    // A size of its own only where the picture is shown at another size than the file's.
    else if (w > 0 && h > 0 && (w != Pictures[index].Width || h != Pictures[index].Height))
        Put(" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"");
    // The picture's file name is its alternative text.
    Put(" alt=\"" + HtmlEscapeAttr(href.substr(href.rfind('/') + 1)) + "\"/>");
    AtLineStart = false;
    LastBlank = false;
}

// Symbol-font text: codes that stand for a Unicode character are that
// character; any other code is a small picture of its glyph, one file per
// glyph and format.
void TEbookBuild::SymbolText(std::u16string_view codes) {
    std::u16string wide;
    for (char16_t code : codes) {
        if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;  // the same glyph as its byte
        if (const std::u16string mapped = SymbolCodeAsText(Cur[caFont], code); !mapped.empty()) {
            wide += mapped;
            continue;
        }
        Text(wide);
        wide.clear();
        SymbolGlyph(code);
    }
    Text(wide);
}

void TEbookBuild::SymbolGlyph(uint32_t code) {
    if (DropLinkText) return;
    const TCharFormat format = SymbolGlyphFormat(Cur);
    std::array<int32_t, CharAttributeCount> key{};
    for (int i = 0; i < CharAttributeCount; ++i) key[size_t(i)] = format[i];
    auto it = GlyphOf.find({key, code});
    if (it == GlyphOf.end()) {
        TPicture pic;
        pic.Bytes = DrawSymbolGlyphPng(Doc, format, code);
        pic.Id = "img" + std::to_string(Pictures.size() + 1);
        pic.Href = "images/" + pic.Id + ".png";
        pic.MediaType = "image/png";
        ReadWrittenSize(pic, false);
        Pictures.push_back(std::move(pic));
        it = GlyphOf.emplace(std::make_pair(key, code), Pictures.size() - 1).first;
    }
    OpenSpan();
    const std::string& href = Pictures[it->second].Href;
    Put("<img src=\"" + HtmlEscapeAttr(href) + "\" alt=\"" + HtmlEscapeAttr(href.substr(href.rfind('/') + 1)) + "\"/>");
    AtLineStart = false;
    LastBlank = false;
}

std::string TEbookBuild::BookmarkHref(const std::string& name) const {
    const TField* f = FindBookmark(Doc, name);
    return f ? HrefTo(f->Range.Start.Par, "a" + std::to_string(FieldIndex(f))) : std::string();
}

// Without "toc" or "start" bookmarks, the document's first table-of-contents
// field shows the way: the bookmark holding its start (else the field's own
// anchor) is the table, and its first link's bookmark is where the text
// begins. Only targets that exist are given.
void TEbookBuild::TocTargets(std::string& tocHref, std::string& startHref) const {
    const int32_t mainEnd = Doc.StoryStart(1);
    const TField* toc = nullptr;
    size_t tocIndex = 0;
    for (size_t i = 0; i < Doc.FieldTable.size(); ++i) {
        const TField* f = Doc.FieldTable[i].get();
        if (!f || f->Kind != fkField || f->Type != ftToc || f->Range.Start.Par >= mainEnd) continue;
        if (!toc || CompareDocPos(f->Range.Start, toc->Range.Start) < 0) {
            toc = f;
            tocIndex = i;
        }
    }
    if (!toc) return;
    if (tocHref.empty()) {
        for (size_t i = 0; i < Doc.FieldTable.size() && tocHref.empty(); ++i) {
            const TField* f = Doc.FieldTable[i].get();
            if (f && f->Kind == fkBookmark && CompareDocPos(f->Range.Start, toc->Range.Start) <= 0 &&
                CompareDocPos(toc->Range.Start, f->Range.End) <= 0)
                tocHref = HrefTo(f->Range.Start.Par, "a" + std::to_string(i + 1));
        }
        if (tocHref.empty()) tocHref = HrefTo(toc->Range.Start.Par, "a" + std::to_string(tocIndex + 1));
    }
    if (!startHref.empty()) return;
    const TField* first = nullptr;
    for (const auto& owned : Doc.FieldTable) {
        const TField* f = owned.get();
        if (!f || f->Kind != fkField || f->Type != ftHyperlink || !DocPosInFragment(f->Range.Start, toc->Range)) continue;
        if (!first || CompareDocPos(f->Range.Start, first->Range.Start) < 0) first = f;
    }
    if (!first) return;
    std::string target, location, tooltip;
    ParseHyperlinkField(first->Instruction, target, location, tooltip);
    if (!location.empty()) startHref = BookmarkHref(location);
}

void TEbookBuild::StartLink(const TField& field) {
    if (Link) return;  // links do not nest
    std::string target;
    if (field.Type == ftHyperlink) {
        std::string location, tooltip;
        ParseHyperlinkField(field.Instruction, target, location, tooltip);
        target = Utf8(CodePageToWide(target, CodePage));
        location = Utf8(CodePageToWide(location, CodePage));
        if (target.empty() && !location.empty()) target = BookmarkHref(location);
        else if (!location.empty()) target += "#" + location;
    } else if (field.Type == ftPageRef) {
        bool h = false, relative = false;
        std::string bookmark;
        ParseRefField(field.Instruction, h, relative, bookmark);
        target = BookmarkHref(Utf8(CodePageToWide(bookmark, CodePage)));
    }
    const TField* note = nullptr;
    if (field.Type == ftNoteRef) {
        note = ResolveNoteRefField(field, Doc);
        if (!note || !note->NoteText) return;  // no note: the field's text stays plain
        target = HrefTo(note->NoteText->Range.Start.Par, "a" + std::to_string(FieldIndex(note->NoteText)));
    }
    std::string href;
    // Another scheme than web, mail or in-book links stays plain text.
    if (target.empty() || !SafeLinkTarget(target, THtmlLinkPlace::Chapter, href)) return;
    CloseSpan();
    Link = &field;
    LinkOpen = "<a href=\"" + HtmlEscapeAttr(href) + "\">";
    Put(LinkOpen);
    if (!note) return;
    // The reference shows the note's mark in braces: an automatic number in
    // place of the field's own text, a mark of its own as the field has it.
    if (note->AutoNumber) {
        Text(u"{" + NoteMarkText(*note) + u"}");
        DropLinkText = true;
    } else {
        Text(u"{");
        LinkBrace = true;
    }
}

void TEbookBuild::EndLink() {
    if (!Link) return;
    DropLinkText = false;
    if (LinkBrace) Text(u"}");
    LinkBrace = false;
    CloseSpan();
    if (!LinkOpen.empty()) Put("</a>");
    Link = nullptr;
    LinkOpen.clear();
}

// A note's mark in braces, a link to href unless another link is open: an
// automatic number written here, a mark of the note's own as the field's
// text, until its end.
void TEbookBuild::NoteMarkLink(const TField& field, const TField& reference, const std::string& href) {
    const std::string open = href.empty() ? std::string() : "<a href=\"" + HtmlEscapeAttr(href) + "\">";
    // A mark of its own that the text does not hold is the one the reference keeps.
    if (reference.AutoNumber || OwnMarkText(field).empty()) {
        const bool link = !Link && !open.empty();
        if (link) Put(open);
        const std::u16string kept = reference.AutoNumber ? std::u16string() : CodePageToWide(reference.NumberText, CodePage);
        Text(u"{" + (kept.empty() ? NoteMarkText(reference) : kept) + u"}");
        CloseSpan();
        if (link) Put("</a>");
        return;
    }
    if (Link) {
        Text(u"{");
        BracedMark = &field;
        return;
    }
    Link = &field;
    LinkOpen = open;
    Put(LinkOpen);
    Text(u"{");
    LinkBrace = true;
}

void TEbookBuild::EndNoteMarkLink(const TField& field) {
    if (Link == &field) {
        EndLink();
    } else if (BracedMark == &field) {
        Text(u"}");
        BracedMark = nullptr;
    }
}

// The printable text a field's range holds.
std::u16string TEbookBuild::OwnMarkText(const TField& field) {
    std::u16string text;
    for (const char16_t ch : GetRangeWideText(Doc, field.Range, false))
        if (ch >= u' ') text += ch;
    return text;
}

// The mark of a note in its text, in braces, a link to its reference.
std::string TEbookBuild::BackLinkMarkup(const TField& noteText, std::u16string& ownMark) {
    const TField& ref = *noteText.Reference;
    const std::string href = HrefTo(ref.Range.Start.Par, "a" + std::to_string(FieldIndex(&ref)));
    // A mark of the note's own is the reference's text.
    std::u16string label = ref.AutoNumber ? std::u16string() : CodePageToWide(ref.NumberText, CodePage);
    if (!ref.AutoNumber && label.empty()) label = OwnMarkText(ref);
    ownMark = label;
    if (label.empty()) label = NoteMarkText(ref);
    const std::string mark = "{" + HtmlEscapeText(label, THtmlEntities::Xml) + "}";
    return href.empty() ? mark : "<a href=\"" + HtmlEscapeAttr(href) + "\">" + mark + "</a>";
}

// The note text a note's number mark stands in.
const TField* TEbookBuild::NoteTextOfMark(const TField& mark) const {
    const auto at = NoteTextAt.find(mark.Range.Start.Par);
    if (at != NoteTextAt.end() && DocPosInFragment(mark.Range.Start, at->second->Range)) return at->second;
    for (const auto& f : Doc.FieldTable)
        if (f && f->Kind == fkNoteText && DocPosInFragment(mark.Range.Start, f->Range)) return f.get();
    return nullptr;
}

// The mark a note reference shows: numbered through the book in the first
// section's number format, or as the document numbers it.
std::u16string TEbookBuild::NoteMarkText(const TField& reference) const {
    if (Options.LoadSave.EbookNoteContNum) {
        const auto it = NoteNumbers.find(&reference);
        const bool endnote = reference.NoteText && reference.NoteText->NoteKind == nkEndnote;
        int32_t format = 0;
        if (!Doc.Sections.empty() && Doc.Sections.front())
            format = endnote ? Doc.Sections.front()->EndnoteOptions.NumberFormat : Doc.Sections.front()->FootnoteOptions.NumberFormat;
        if (it != NoteNumbers.end()) return CodePageToWide(NumberFormatText(it->second, format), 1252);
    }
    if (!reference.NumberText.empty()) return CodePageToWide(reference.NumberText, 1252);
    return Ascii16(std::to_string(reference.Number > 0 ? reference.Number : 1));
}

void TEbookBuild::FieldMark(const TField& field, bool start) {
    switch (field.Kind) {
    case fkBookmark:
        if (start) {
            CloseSpan();
            Put(AnchorMarkup("a" + std::to_string(FieldIndex(&field))));
        }
        break;
    case fkNoteReference:
        if (!field.NoteText) break;
        if (start) {
            // The reference's anchor, and its mark in braces as a link to the note's text.
            CloseSpan();
            Put(AnchorMarkup("a" + std::to_string(FieldIndex(&field))));
            NoteMarkLink(field, field, HrefTo(field.NoteText->Range.Start.Par, "a" + std::to_string(FieldIndex(field.NoteText))));
        } else {
            EndNoteMarkLink(field);
        }
        break;
    case fkNoteNumberMark: {
        // The mark in a note's text links back to the note's reference.
        const TField* noteText = NoteTextOfMark(field);
        if (!noteText || !noteText->Reference) break;
        const TField& reference = *noteText->Reference;
        if (start) {
            CloseSpan();
            NoteMarkLink(field, reference, HrefTo(reference.Range.Start.Par, "a" + std::to_string(FieldIndex(&reference))));
        } else {
            EndNoteMarkLink(field);
        }
        break;
    }
    case fkField:
        if (field.Type == ftToc && start) {
            // The guide's table of contents may point here.
            CloseSpan();
            Put("<span id=\"a" + std::to_string(FieldIndex(&field)) + "\"></span>");
            break;
        }
        if (field.Type == ftHyperlink ||
            ((field.Type == ftPageRef || field.Type == ftNoteRef) && FieldHasHyperlinkSwitch(field))) {
            if (start) StartLink(field);
            else if (Link == &field) EndLink();
        }
        break;
    default: break;
    }
}

void TEbookBuild::Paragraph(int32_t index, const TChapterEntry& entry) {
    const TPar* par = Doc.Par(index);
    if (!par) return;
    const TChapterPar& s = Summary[size_t(index)];
    CurGroup = StyleGroupOf(Doc, *par);
    const std::string tag = StyleGroupTag(CurGroup);
    const bool multiple = IsSet(par->Format[paLineSpacingMultiple]) && par->Format[paLineSpacingMultiple] != 0;
    CurLineHeight = SingleSpaced || !multiple ? NotSet : par->Format[paLineSpacing];
    int32_t off = 0;
    Cur = StartFormat(*par, off);
    CodePage = CodePageOf(Cur[caFont]);
    AtLineStart = true;
    LastBlank = false;
    SpanOpen = false;

    // A place the table of contents points to inside a shared file.
    const auto anchor = NavAnchors.find(index);
    const bool named = anchor != NavAnchors.end() && !(entry.Merged && entry.FirstPar == index);
    if (s.Hidden) {
        // Named in the contents, not shown: its anchors go to the next
        // paragraph written.
        if (named) PendingAnchors.push_back(anchor->second);
        const TMemory& c = par->Content;
        for (int32_t at = 0; at < c.Size; ++at) {
            if (!IsTagAt(c, at)) continue;
            const int32_t value = TagValueAt(c.Data + at);
            if (TagKindAt(c.Data + at) == tkFieldStart && value >= 1 && size_t(value) <= Doc.FieldTable.size()) {
                const TField* f = Doc.FieldTable[size_t(value - 1)].get();
                if (f && (f->Kind == fkBookmark || f->Kind == fkNoteReference))
                    PendingAnchors.push_back("a" + std::to_string(value));
            }
            at += ParTagSize - 1;
        }
        return;
    }
    // An item holds its text without a paragraph element of its own.
    if (!InListItem) {
        const std::string cls = CurrentFile == CoverPage ? std::string("p0") : StyleGroupParClass(Groups[CurGroup], CurGroup, CssParOf(index));
        Put("<" + tag + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + ">");
    }
    Put(PendingAnchorsMarkup());
    if (named) Put("<a id=\"" + anchor->second + "\"></a>");
    LastTag = tag;
    ++WrittenPars;
    const size_t contentStart = Out.size();
    // The start of a note's text links back to its reference.
    // The start of a note's text links back to its reference, and one blank
    // parts the mark from the text; a number mark in the text links itself
    // (FieldMark).
    DropLeadingBlank = false;
    DropLeadingMark.clear();
    const auto note = NoteTextAt.find(index);
    if (note != NoteTextAt.end() && note->second->Reference) {
        Put("<a id=\"a" + std::to_string(FieldIndex(note->second)) + "\"></a>");
        if (!HasNoteNumberMark(*par)) {
            Put(BackLinkMarkup(*note->second, DropLeadingMark) + " ");
            DropLeadingBlank = true;
        }
    }
    if (Link) Put(LinkOpen);  // a link going on from the last paragraph
    if (ListOf(*par) && !InListItem) {
        // The label and one blank: the tab that follows it in the window has no place here.
        std::u16string label = LabelAsText(*par);
        while (!label.empty() && (label.back() <= u' ' || label.back() == 0x00A0)) label.pop_back();
        if (!label.empty()) Text(label + u" ");
    }

    const TMemory& c = par->Content;
    const uint8_t* data = c.Data;
    while (off < c.Size) {
        if (IsTagAt(c, off)) {
            const uint8_t kind = TagKindAt(data + off);
            const int32_t value = TagValueAt(data + off);
            off += ParTagSize;
            if (IsAttributeKind(kind)) {
                if (Cur[kind] != value) {
                    CloseSpan();
                    Cur[kind] = value;
                    if (kind == caFont) CodePage = CodePageOf(value);
                }
            } else if (IsFieldMarkKind(kind)) {
                if (value >= 1 && size_t(value) <= Doc.FieldTable.size() && Doc.FieldTable[size_t(value - 1)]) {
                    const TField& field = *Doc.FieldTable[size_t(value - 1)];
                    // A note's mark takes the format given right after its start.
                    if (kind == tkFieldStart && (field.Kind == fkNoteReference || field.Kind == fkNoteNumberMark))
                        for (int32_t at = off; at < c.Size && IsTagAt(c, at) && IsAttributeKind(TagKindAt(data + at));
                             at += ParTagSize) {
                            const uint8_t k = TagKindAt(data + at);
                            if (Cur[k] == TagValueAt(data + at)) continue;
                            CloseSpan();
                            Cur[k] = TagValueAt(data + at);
                            if (k == caFont) CodePage = CodePageOf(Cur[k]);
                        }
                    FieldMark(field, kind == tkFieldStart);
                }
            } else if (kind == tkSpecialChar) {
                static const struct {
                    uint8_t Code;
                    char16_t Char;
                } chars[] = {{scNonBreakingSpace, 0x00A0}, {scNonBreakingHyphen, u'-'}, {scEmDash, 0x2014},
                             {scEnDash, 0x2013},           {scEnSpace, u' '},            {scEmSpace, u' '},
                             {scQuarterEmSpace, u' '},     {scTab, u' '}};
                if (value == scLineBreak) {
                    CloseSpan();
                    Put("<br/>");
                    AtLineStart = true;
                    LastBlank = false;
                    // A break that ends the paragraph, or comes before another,
                    // keeps its line with a no-break space.
                    if (BreakFollows(c, off)) Text(u"\u00A0");
                } else if (value == scColumnBreak || value == scPageBreak) {
                    // A reader's page has no columns, and the book's page
                    // breaks start chapters: the break only keeps the words
                    // on either side apart.
                    if (!AtLineStart) Text(u" ");
                } else {
                    for (const auto& ch : chars)
                        if (ch.Code == value) Text(std::u16string_view(&ch.Char, 1));
                }
            } else if (kind == tkUnicodeChar) {
                const char16_t ch = char16_t(uint16_t(value));
                if (IsSymbolFontText(Cur[caFont])) SymbolText(std::u16string_view(&ch, 1));
                else Text(std::u16string_view(&ch, 1));
            } else if (kind == tkPicture || kind == tkOleObject) {
                Picture(value);
            }
            continue;
        }
        int32_t end = off;
        while (end < c.Size && !IsTagAt(c, end)) ++end;
        std::string bytes;
        for (int32_t i = off; i < end; ++i)
            if (data[i] >= 32) bytes.push_back(char(data[i]));
        if (!bytes.empty()) {
            if (IsSymbolFontText(Cur[caFont])) {
                std::u16string codes;
                for (const char b : bytes) codes += char16_t(uint8_t(b));
                SymbolText(codes);
            } else {
                Text(CodePageToWide(bytes, CodePage));
            }
        }
        off = end;
    }
    CloseSpan();
    if (Link && !LinkOpen.empty()) Put("</a>");
    // An empty paragraph keeps its height.
    if (Out.size() == contentStart) Put("\u00A0");
    Put(InListItem ? std::string("\r\n") : "</" + tag + ">\r\n");
}

// Whether the next character after off ends the paragraph or breaks the
// line, the column, the page or the section.
bool TEbookBuild::BreakFollows(const TMemory& c, int32_t off) {
    for (; off < c.Size; off += ParTagSize) {
        if (!IsTagAt(c, off)) return c.Data[off] >= scParagraphEnd && c.Data[off] <= scPageBreak;
        const uint8_t kind = TagKindAt(c.Data + off);
        if (kind == tkSpecialChar) {
            const int32_t value = TagValueAt(c.Data + off);
            return value >= scParagraphEnd && value <= scPageBreak;
        }
        if (IsCharacterKind(kind)) return false;
    }
    return true;
}

const TAutoList* TEbookBuild::ListOf(const TPar& par) const {
    const int32_t handle = par.Format[paList];
    if (!IsSet(handle) || handle == 0) return nullptr;
    for (const auto& list : Doc.Lists)
        if (list && list->Handle == handle) return list.get();
    return nullptr;
}

// The numbered lists a reader may number: each begins at 1 with a number
// and a point followed by a tab, at level 0 only, with a hanging first line,
// and numbers only paragraphs that follow one another.
void TEbookBuild::FindNumberedHtmlLists() {
    NumberedHtmlLists.clear();
    if (Options.LoadSave.EbookForceManualLists) return;
    std::set<int32_t> excluded;
    const int32_t mainEnd = std::min(Doc.StoryStart(1), Doc.ParCount());
    const int32_t notesFirst = std::max(Doc.StoryStart(1), mainEnd), notesLast = std::min(Doc.StoryEnd(2), Doc.ParCount() - 1);
    auto look = [&](int32_t p) {
        const TPar* par = Doc.Par(p);
        const TAutoList* list = par ? ListOf(*par) : nullptr;
        if (!list) return;
        const TListLevel& top = list->Levels[0];
        const bool qualifies = list->LevelIsNumbered(0) && top.StartAt == 1 &&
                               ((top.NumberFormat >= 0 && top.NumberFormat <= 4) || top.NumberFormat == 22) &&
                               top.LevelText == std::u16string(u"\0.", 2) && top.Follow == lfTab;
        const TPar* before = Doc.Par(p - 1);
        const bool leaves = !qualifies || list->UsedLevel(par->Format[paListLevel]) > 0 ||
                            !IsSet(par->Format[paFirstIndent]) || par->Format[paFirstIndent] >= 0 ||
                            (par->ListNumber > 1 && (!before || before->Format[paList] != par->Format[paList]));
        if (leaves) excluded.insert(list->Handle);
        else NumberedHtmlLists.insert(list->Handle);
    };
    for (int32_t p = 0; p < mainEnd; ++p) look(p);
    for (int32_t p = notesFirst; p <= notesLast; ++p) look(p);
    for (int32_t handle : excluded) NumberedHtmlLists.erase(handle);
}

// A list paragraph is written as an HTML list item when the reader can
// draw its label: a numbered list the reader numbers alike, or a bullet of
// one symbol or a picture. Other labels are written as text.
bool TEbookBuild::IsHtmlListItem(const TPar& par) const {
    if (Options.LoadSave.EbookForceManualLists) return false;
    const TAutoList* list = ListOf(par);
    if (!list || HeadingLevelOf(Doc, par) < 9) return false;
    const TListLevel& level = list->Level(par.Format[paListLevel]);
    if (list->LevelIsBullet(par.Format[paListLevel])) {
        const int32_t font = level.CharFormat[caFont];
        return level.LevelText.size() == 1 && (level.PictureBullet || (IsSet(font) && IsSymbolFontText(font)));
    }
    return NumberedHtmlLists.count(list->Handle) > 0;
}

// A number as the window shows it; a bullet as its character (a symbol
// face's as the character it shows). A picture bullet has no text.
std::u16string TEbookBuild::LabelAsText(const TPar& par) const {
    if (par.IsNumbered()) return par.GetListLabelText();
    const TAutoList* list = ListOf(par);
    if (!list) return {};
    const TListLevel& level = list->Level(par.Format[paListLevel]);
    if (level.PictureBullet) return {};
    std::u16string label = level.LevelText;
    const int32_t font = level.CharFormat[caFont];
    if (IsSet(font) && IsSymbolFontText(font))
        for (char16_t& c : label)
            if (const char16_t u = SymbolFaceByteToUnicode(uint8_t(c))) c = u;
    return label;
}

TListFormatRecord TEbookBuild::ListFormatOf(const TPar& par) const {
    const TAutoList* list = ListOf(par);
    const int32_t level = list->UsedLevel(par.Format[paListLevel]);
    return {level == 0 ? par.Format[paLeftIndent] : NotSet, list->Level(level).NumberFormat};
}

void TEbookBuild::CloseLists() {
    if (ListDepth == NotSet) return;
    const std::string tag = ListFormatIsBullet(ListNumberFormat) ? "ul" : "ol";
    for (int32_t l = ListDepth; l >= 0; --l) {
        Line("</li>");
        Line("</" + tag + ">");
    }
    ListDepth = NotSet;
}

// Opens the item of a list paragraph: the lists down to its level, the
// end of the item before it. Levels skipped on the way down hold items
// without a marker.
void TEbookBuild::ListItem(const TPar& par) {
    const TAutoList* list = ListOf(par);
    const int32_t level = list->UsedLevel(par.Format[paListLevel]);
    const TListFormatRecord record = ListFormatOf(par);
    if (ListDepth != NotSet && (record.NumberFormat != ListNumberFormat ||
                                (!ListFormatIsBullet(ListNumberFormat) && ListCounter != par.ListNumber)))
        CloseLists();
    const std::string tag = ListFormatIsBullet(record.NumberFormat) ? "ul" : "ol";
    const char* item = level == 0 ? "<li class=\"li1\">" : "<li>";
    if (ListDepth == NotSet) {
        ListNumberFormat = record.NumberFormat;
        if (level == 0) Line("<" + tag + ListClassAttr(ListFormats, record) + ">");
        for (int32_t l = 0; l < level; ++l) {
            Line("<" + tag + ">");
            Line(l == 0 ? "<li class=\"linone1\">" : "<li class=\"linone\">");
        }
        if (level > 0) Line("<" + tag + ">");
        ListCounter = 2;
    } else if (level > ListDepth) {
        for (int32_t l = ListDepth + 1; l <= level; ++l) {
            Line("<" + tag + ">");
            if (l < level) Line("<li class=\"linone\">");
        }
    } else {
        for (int32_t l = ListDepth; l > level; --l) {
            Line("</li>");
            Line("</" + tag + ">");
        }
        Line("</li>");
        ++ListCounter;
    }
    ListDepth = level;
    Put(item);
}

std::string TEbookBuild::Chapter(size_t entryIndex) {
    const TChapterEntry& entry = Table.Entries[entryIndex];
    CurrentFile = entry.FileName();
    PictureChapter = entry.Picture;
    Out.clear();
    HeldBlank = LastBlank = false;
    Link = nullptr;
    PendingAnchors.clear();
    LastTag = "p";
    WrittenPars = 0;
    std::u16string title = entry.Title.empty() ? BookTitle : entry.Title;
    Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + Lang + "\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
        "<meta name=\"Generator\" content=\"Velmoria Word Processor 1.6.6.1\"/>\r\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + std::string(CurrentFile == CoverPage ? "cover.css" : "style.css") +
        "\"/>\r\n<title>" + HtmlEscapeText(title, THtmlEntities::Xml) + "</title>\r\n</head>\r\n<body>\r\n");
    // This file's text runs to the next entry that has a file of its own.
    int32_t last = Table.Entries.back().FirstPar - 1;
    for (size_t k = entryIndex + 1; k < Table.Entries.size(); ++k)
        if (!Table.Entries[k].Merged) {
            last = Table.Entries[k].FirstPar - 1;
            break;
        }
    const int32_t mainEnd = Doc.StoryStart(1);
    const int32_t notesEnd = Doc.StoryEnd(2);
    for (int32_t p = entry.FirstPar; p <= last; ++p) {
        if (p >= mainEnd && p > notesEnd) break;  // headers and footers are no part of the book
        const TPar* par = Doc.Par(p);
        const bool item = par && !Summary[size_t(p)].Hidden && CurrentFile != CoverPage && IsHtmlListItem(*par);
        if (!item) CloseLists();
        else ListItem(*par);
        InListItem = item;
        Paragraph(p, entry);
    }
    EndLink();
    CloseLists();
    if (!PendingAnchors.empty()) Put("<" + LastTag + ">" + PendingAnchorsMarkup() + "</" + LastTag + ">\r\n");
    if (WrittenPars == 0) Put("<p></p>\r\n");  // a body holds at least one block
    Put("</body>\r\n</html>\r\n");
    return std::move(Out);
}

std::string TEbookBuild::StyleSheet() const {
    const TLoadSaveOptions& o = Options.LoadSave;
    std::string css;
    for (const TEmbeddedFont& f : EmbeddedFonts)
        css += "@font-face{font-family:" + CssQuotedString(f.Family) + ";font-style:" + ((f.Style & 2) ? "italic" : "normal") +
               ";font-weight:" + ((f.Style & 1) ? "bold" : "normal") + ";src:url(" +
               CssQuotedString(UrlPathText("fonts/" + f.File)) + ")}\r\n";
    if (o.EbookSaveMarg) {
        static const char* units[] = {"%", "in", "cm", "em", "pt", "px"};
        const char* unit = units[o.EbookMargUnit <= 5 ? o.EbookMargUnit : 2];
        // Only a number reaches the rule, with "." as its separator.
        auto value = [&](const std::string& typed) {
            std::string v;
            for (char ch : typed)
                if (std::isdigit(uint8_t(ch))) v += ch;
                else if ((ch == ',' || ch == '.') && v.find('.') == std::string::npos) v += '.';
            return (v.empty() || v == "." ? std::string("0") : v) + unit;
        };
        css += "@page{margin-left:" + value(o.EbookMargL) + ";margin-right:" + value(o.EbookMargR) +
               ";margin-top:" + value(o.EbookMargT) + ";margin-bottom:" + value(o.EbookMargB) + "}\r\n";
        css += "body{margin:0}\r\n";
    }
    css += "img{max-width:100%}\r\n";
    for (int32_t g = 0; g < kGroups; ++g) {
        css += GroupRules[g];
        if (g == 0 && !GroupRules[g].empty() && ListFormats.Records.Count() > 0) css += ListItemRules(ListCharPart);
        css += GroupParClasses[g];
    }
    css += ListClassCss;
    for (int32_t g = 0; g < kGroups; ++g) css += GroupRunClasses[g];
    return css;
}

// The installed files of the faces the text uses, for readers that lack
// them. A file that cannot be read is left out with its rule and its item:
// nothing in the book names a file that is not there.
void TEbookBuild::EmbedFonts() {
    if (Options.LoadSave.EbookFntSave != 2 || UsedFaces.empty()) return;
    auto lower = [](std::string t) {
        for (char& c : t) c = char(std::tolower(uint8_t(c)));
        return t;
    };
    std::set<std::string> exceptions;
    const std::string& ex = Options.LoadSave.EbookFntEmbedEx;
    for (size_t at = 0; at <= ex.size();) {
        const size_t bar = ex.find("||", at);
        const std::string name = ex.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (!name.empty()) exceptions.insert(lower(name));
        if (bar == std::string::npos) break;
        at = bar + 2;
    }
    std::vector<std::pair<std::string, int32_t>> names, files;
    ListInstalledFontFiles(names, files);
    std::set<int32_t> taken;
    std::map<std::string, std::string> copied;  // path -> file name in the book
    for (const auto& [font, style] : UsedFaces) {
        const std::string face = FaceName(font);
        if (face.empty() || IsSymbolFontText(font) || exceptions.count(lower(face))) continue;
        for (const auto& [family, index] : names) {
            if (lower(family) != lower(face) || index < 0 || size_t(index) >= files.size()) continue;
            if (files[size_t(index)].second != style) continue;
            if (!taken.insert(index).second) break;
            const std::string& path = files[size_t(index)].first;
            std::string fileName = copied.count(path) ? copied[path] : std::string();
            if (fileName.empty()) {
                std::ifstream in(path, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (!in.good() && !in.eof()) break;
                if (bytes.empty()) break;
                for (char c : fs::path(path).filename().string())
                    if (c != ' ') fileName += c;
                // Two files of one name stay two files.
                while (std::any_of(copied.begin(), copied.end(), [&](const auto& c) { return c.second == fileName; }))
                    fileName = "x" + fileName;
                copied[path] = fileName;
                Files.emplace_back("Ops/fonts/" + fileName, std::move(bytes));
            }
            EmbeddedFonts.push_back({family, fileName, style});
            break;
        }
    }
}

std::string TEbookBuild::Opf() const {
    TXMLRun run;
    run.WriteLineBreaks = true;
    TXML& package = run.NewRoot("package");
    package.AddAttr("xmlns", "http://www.idpf.org/2007/opf").AddAttr("version", "2.0").AddAttr("unique-identifier", "BookId");
    TXML& meta = package.AddChild("metadata");
    meta.AddAttr("xmlns:dc", "http://purl.org/dc/elements/1.1/").AddAttr("xmlns:opf", "http://www.idpf.org/2007/opf");
    auto dc = [&](const char* tag, const std::u16string& text) -> TXML* {
        if (text.empty()) return nullptr;
        TXML& n = meta.AddChild(tag);
        n.Text = text;
        return &n;
    };
    dc("dc:title", BookTitle.empty() ? u"Untitled" : BookTitle);
    const std::u16string author = Opt.Author.empty() ? u"Anonymous" : Opt.Author;
    TXML& creator = meta.AddChild("dc:creator");
    creator.Text = author;
    creator.AddAttrW("opf:file-as", CodePageToWide(AuthorFileAs(Utf8(author)), 65001)).AddAttr("opf:role", "aut");
    dc("dc:subject", Opt.Subject);
    dc("dc:description", Opt.Description);
    dc("dc:publisher", Opt.Publisher);
    dc("dc:date", Opt.Date);
    TXML& id = meta.AddChild("dc:identifier");
    id.AddAttr("id", "BookId");
    id.Text = CodePageToWide(Identifier, 65001);
    meta.AddChild("dc:language").Text = Wide(Lang);
    dc("dc:coverage", Opt.Coverage);
    dc("dc:rights", Opt.Rights);
    if (!Opt.Price.empty()) meta.AddChild("meta").AddAttr("name", "price").AddAttrW("content", Opt.Price);
    if (Cover && PictureOf.count(Cover)) meta.AddChild("meta").AddAttr("name", "cover").AddAttr("content", "cover");

    TXML& manifest = package.AddChild("manifest");
    auto item = [&](const std::string& itemId, const std::string& href, const char* type) {
        manifest.AddChild("item").AddAttr("id", itemId).AddAttrW("href", CodePageToWide(href, 65001)).AddAttr("media-type", type);
    };
    item("ncx", "toc.ncx", "application/x-dtbncx+xml");
    item("style", "style.css", "text/css");
    if (!CoverPage.empty()) item("coverstyle", "cover.css", "text/css");
    TXML& spine = package.AddChild("spine");
    spine.AddAttr("toc", "ncx");
    for (size_t i = 0; i + 1 < Table.Entries.size(); ++i) {
        const TChapterEntry& e = Table.Entries[i];
        if (e.Merged) continue;
        const std::string itemId = "id" + e.Name.substr(0, e.Name.rfind('.'));
        item(itemId, e.Name, "application/xhtml+xml");
        TXML& ref = spine.AddChild("itemref");
        ref.AddAttr("idref", itemId);
        if (e.Name == CoverPage) ref.AddAttr("linear", "no");
    }
    for (const TPicture& p : Pictures) item(p.Id, p.Href, p.MediaType.c_str());
    std::set<std::string> fontFiles;
    for (const TEmbeddedFont& f : EmbeddedFonts)
        if (fontFiles.insert(f.File).second)
            item("idfont" + std::to_string(fontFiles.size()), "fonts/" + f.File, "application/vnd.ms-opentype");
    // The guide names only places that exist.
    std::string tocHref = BookmarkHref("toc"), startHref = BookmarkHref("start");
    if (startHref.empty()) startHref = BookmarkHref("text");
    TocTargets(tocHref, startHref);
    if (!tocHref.empty() || !startHref.empty() || !CoverPage.empty()) {
        TXML& guide = package.AddChild("guide");
        if (!CoverPage.empty())
            guide.AddChild("reference").AddAttr("type", "cover").AddAttr("title", "Cover").AddAttrW("href", CodePageToWide(CoverPage, 65001));
        if (!tocHref.empty())
            guide.AddChild("reference").AddAttr("type", "toc").AddAttr("title", "Table of Contents").AddAttrW("href", CodePageToWide(tocHref, 65001));
        if (!startHref.empty())
            guide.AddChild("reference").AddAttr("type", "text").AddAttr("title", "Beginning").AddAttrW("href", CodePageToWide(startHref, 65001));
    }
    return package.WriteToString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

std::string TEbookBuild::Ncx() const {
    TXMLRun run;
    run.WriteLineBreaks = true;
    TXML& ncx = run.NewRoot("ncx");
    ncx.AddAttr("xmlns", "http://www.daisy.org/z3986/2005/ncx/").AddAttr("xml:lang", Lang).AddAttr("version", "2005-1");
    TXML& head = ncx.AddChild("head");
    TXML& depthMeta = head.AddChild("meta");
    head.Child(0).AddAttr("name", "dtb:uid").AddAttrW("content", CodePageToWide(Identifier, 65001));
    (void)depthMeta;
    TXML& depth = head.AddChild("meta");
    head.AddChild("meta").AddAttr("name", "dtb:totalPageCount").AddAttr("content", "0");
    head.AddChild("meta").AddAttr("name", "dtb:maxPageNumber").AddAttr("content", "0");
    ncx.AddChild("docTitle").AddChild("text").Text = BookTitle.empty() ? u"Untitled" : BookTitle;
    TXML& navMap = ncx.AddChild("navMap");
    // Nested by heading depth; entries without a title add nothing.
    std::vector<std::pair<int32_t, TXML*>> open;  // depth, navPoint
    int32_t playOrder = 1, maxLevel = 1;
    for (size_t i = 0; i + 1 < Table.Entries.size(); ++i) {
        const TChapterEntry& e = Table.Entries[i];
        if (e.Title.empty()) continue;
        const int32_t d = Summary.empty() || size_t(e.FirstPar) >= Summary.size() ? 9 : Summary[size_t(e.FirstPar)].Depth;
        while (!open.empty() && open.back().first >= d) open.pop_back();
        TXML& parent = open.empty() ? navMap : *open.back().second;
        TXML& point = parent.AddChild("navPoint");
        point.AddAttr("id", "navpoint-" + std::to_string(playOrder)).AddAttr("playOrder", std::to_string(playOrder));
        point.AddChild("navLabel").AddChild("text").Text = e.Title;
        point.AddChild("content").AddAttrW("src", CodePageToWide(e.Name, 65001));
        ++playOrder;
        open.emplace_back(d, &point);
        maxLevel = std::max(maxLevel, int32_t(open.size()));
    }
    depth.AddAttr("name", "dtb:depth").AddAttr("content", std::to_string(maxLevel));
    if (navMap.Count() == 0) {
        // A map holds at least one point: the book's first file.
        TXML& point = navMap.AddChild("navPoint");
        point.AddAttr("id", "navpoint-1").AddAttr("playOrder", "1");
        point.AddChild("navLabel").AddChild("text").Text = BookTitle.empty() ? u"Untitled" : BookTitle;
        point.AddChild("content").AddAttr("src", Table.Entries.size() > 1 ? Table.Entries[0].Name : ChapterFileName(1));
    }
    return ncx.WriteToString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                             "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">");
}

bool TEbookBuild::Build(int64_t sizeLimit) {
    Files.clear();
    ListDepth = NotSet;
    PictureOf.clear();
    Pictures.clear();
    GlyphOf.clear();
    UsedFaces.clear();
    EmbeddedFonts.clear();
    NoteTextAt.clear();
    NoteNumbers.clear();
    TotalSize = LargestSize = 0;

    Lang = LanguageCode(PredominantLanguage(Doc));
    BookTitle = Opt.Title;
    Summarise();
    const int32_t mainEnd = std::min(Doc.StoryStart(1), Doc.ParCount());
    const int32_t notesFirst = Doc.StoryStart(1);
    const int32_t notesLast = std::min(Doc.StoryEnd(2), Doc.ParCount() - 1);
    Table = BuildChapterTable(Summary, mainEnd, notesFirst, notesLast, sizeLimit);
    SoftBreaks = Table.SoftBreaks;
    for (size_t i = 0; i + 1 < Table.Entries.size(); ++i) {
        TChapterEntry& e = Table.Entries[i];
        if (e.HasTitle && Doc.Par(e.FirstPar)) e.Title = GetParagraphWideText(Doc, e.FirstPar);
        while (!e.Title.empty() && e.Title.back() < 32) e.Title.pop_back();
    }
    if (Table.Entries.size() > 1 && Table.Entries[0].Title.empty() && !(mainEnd > 0 && Summary[0].Hidden)) {
        const bool only = Table.MainCount() == 1;
        Table.Entries[0].Title = only && !BookTitle.empty() ? BookTitle : TitlePageName(PredominantLanguage(Doc));
    }
    FindCover();
    CoverPage.clear();
    if (Cover && Cover->Fitted) {
        const int32_t e = Table.EntryOfPar(CoverPar);
        if (e >= 0 && Table.Entries[size_t(e)].Picture) CoverPage = Table.Entries[size_t(e)].FileName();
    }
    FieldIndexes.clear();
    for (size_t i = 0; i < Doc.FieldTable.size(); ++i) FieldIndexes[Doc.FieldTable[i].get()] = int32_t(i + 1);
    NavAnchors.clear();
    for (const TChapterEntry& e : Table.Entries)
        if (e.Merged) NavAnchors[e.FirstPar] = e.Anchor();

    // Notes numbered through the book, footnotes and endnotes each from 1,
    // in the order of their references.
    std::vector<const TField*> references;
    for (const auto& f : Doc.FieldTable)
        if (f && f->Kind == fkNoteReference && f->NoteText) references.push_back(f.get());
    std::stable_sort(references.begin(), references.end(), [](const TField* a, const TField* b) {
        return CompareDocPos(a->Range.Start, b->Range.Start) < 0;
    });
    int32_t counters[2] = {0, 0};
    for (const TField* f : references) {
        NoteTextAt[f->NoteText->Range.Start.Par] = f->NoteText;
        if (f->AutoNumber) NoteNumbers[f] = ++counters[f->NoteText->NoteKind == nkEndnote ? 1 : 0];
    }

    // The style sheet's groups are counted before any chapter names a class.
    SingleSpaced = true;
    for (int32_t p = 0; p < Doc.ParCount() && SingleSpaced; ++p) {
        const TParFormat& f = Doc.Par(p)->Format;
        SingleSpaced = f[paLineSpacingMultiple] == 1 && f[paLineSpacing] == 240;
    }
    Faces = [](int32_t font) {
        TCssFace face;
        face.Name = FaceName(font);
        const TRegFont* entry = FontManager ? FontManager->Entry(font) : nullptr;
        if (entry && entry->Installed && !IsSymbolFontText(font)) {
            static const char* const generic[] = {"", ",serif", ",sans-serif", ",monospace", ",cursive", ",fantasy"};
            const int kind = (entry->PitchAndFamily & 0xF0) >> 4;
            if (kind >= 1 && kind <= 5) face.Generic = generic[kind];
        }
        return face;
    };
    CollectStyles();

    for (size_t i = 0; i + 1 < Table.Entries.size(); ++i) {
        if (Table.Entries[i].Merged) continue;
        std::string bytes = Chapter(i);
        TotalSize += int64_t(bytes.size());
        LargestSize = std::max(LargestSize, int64_t(bytes.size()));
        Files.emplace_back("Ops/" + Table.Entries[i].Name, std::move(bytes));
    }
    // The package documents link from outside every chapter: their hrefs
    // always name the file.
    CurrentFile.clear();
    EmbedFonts();
    Files.emplace_back("Ops/style.css", StyleSheet());
    if (!CoverPage.empty()) Files.emplace_back("Ops/cover.css", "body{margin:0}\r\n.p0{text-indent:0;margin:0;text-align:center}\r\n");
    for (const TPicture& p : Pictures) Files.emplace_back("Ops/" + p.Href, p.Bytes);
    Files.emplace_back("Ops/content.opf", Opf());
    Files.emplace_back("Ops/toc.ncx", Ncx());
    Files.emplace(Files.begin(), "META-INF/container.xml",
                  "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                  "<rootfiles><rootfile full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                  "</rootfiles></container>");
    return true;
}

}  // namespace

std::string AuthorFileAs(const std::string& name) {
    std::vector<std::string> words;
    std::string w;
    for (char c : name + " ") {
        if (c == ' ' || c == ',') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (words.empty()) return {};
    if (words.size() == 1) return words[0];
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(uint8_t(c)));
        return s;
    };
    if (words.size() > 2) {
        const std::string particle = upper(words[words.size() - 2]);
        if (particle == "LA" || particle == "LE") {
            words[words.size() - 2] += " " + words.back();
            words.pop_back();
        }
    }
    size_t surname = words.size() - 1;
    const std::string lastUpper = upper(words.back());
    if (words.size() > 1 && (lastUpper == "JR" || lastUpper == "JR." || lastUpper == "II" || lastUpper == "III"))
        surname = words.size() - 2;
    std::string r = words[surname] + ", " + words[surname == 0 ? 1 : 0];
    for (size_t i = (surname == 0 ? 2 : 1); i < words.size(); ++i)
        if (i != surname) r += " " + words[i];
    return r;
}

bool IsCoverCandidate(const TDocObject* object) {
    if (!object || !object->Image) return false;
    int64_t w = 0, h = 0;
    PixelSize(*object, w, h);
    return object->Fitted || (w >= 200 && h >= 200);
}

std::vector<TAvailableCover> GetAvailableCovers(TDoc& doc) {
    std::vector<TAvailableCover> covers;
    const int32_t mainEnd = std::min(doc.StoryStart(1), doc.ParCount());
    for (int32_t p = 0; p < mainEnd; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) continue;
        for (int32_t off = 0; off < par->Text.Size; ++off) {
            const uint8_t c = par->Text.Data[off];
            if (c != scPicture && c != scOleObject) continue;
            TDocObject* o = ObjectAt(doc, TDocPos{p, off, 0, 0});
            if (IsCoverCandidate(o)) covers.push_back({false, o, p, off});
        }
    }
    RebuildFieldTable(doc);
    // The "_ebook_cover" bookmark decides when there is one: over a picture,
    // that picture whatever its size; empty (the user chose no cover) or
    // over anything else, no cover.
    if (const TField* f = FindBookmark(doc, "_ebook_cover")) {
        if (FragmentIsEmpty(f->Range) || f->Range.Start.Par >= mainEnd) return covers;
        const TPar* par = doc.Par(f->Range.Start.Par);
        const int32_t at = f->Range.Start.Offset;
        if (!par || at < 0 || at >= par->Text.Size ||
            (par->Text.Data[at] != scPicture && par->Text.Data[at] != scOleObject))
            return covers;
        TDocObject* o = ObjectAt(doc, f->Range.Start);
        if (!o || !o->Image) return covers;
        for (TAvailableCover& c : covers)
            if (c.Object == o) {
                c.Selected = true;
                return covers;
            }
        covers.push_back({true, o, f->Range.Start.Par, at});
        return covers;
    }
    if (!covers.empty()) covers.front().Selected = true;
    return covers;
}

TSaveDocAsEbook_Options EbookOptionsOf(const TDoc& doc, const std::string& fileName) {
    TSaveDocAsEbook_Options o;
    o.Title = doc.DocProps.Title;
    if (o.Title.empty()) {
        std::string stem = fileName.substr(fileName.find_last_of("/\\") == std::string::npos ? 0 : fileName.find_last_of("/\\") + 1);
        if (stem.find('.') != std::string::npos && stem.find('.') > 0) stem.resize(stem.rfind('.'));
        o.Title = CodePageToWide(stem, 65001);
    }
    o.Author = doc.DocProps.Author;
    o.Subject = doc.DocProps.Subject;
    return o;
}

bool MakeEbookPackage(TDoc& doc, const TSaveDocAsEbook_Options& options, std::string& package) {
    package.clear();
    try {
        std::string identifier = WideToUtf8(options.Identifier);
        if (identifier.empty()) identifier = "ZEL-" + NewGuidText();
        TEbookPreparation preparation(doc);
        preparation.Run();
        TEbookBuild build(doc, options, identifier);
        // Files are kept below the size reading devices handle well.
        if (!Options.LoadSave.Ebook300KB) {
            build.Build(kNoChapterLimit);
        } else {
            int64_t limit = 245000;
            build.Build(limit);
            if (build.TotalSize <= kChapterBytes && build.SoftBreaks >= 2) {
                build.Build(kNoChapterLimit);
            } else {
                int64_t largest = build.LargestSize;
                for (int pass = 0; largest > kChapterBytes && pass < 32; ++pass) {
                    limit = std::max<int64_t>(1, limit * 249000 / largest);
                    build.Build(limit);
                    if (build.LargestSize == largest) break;
                    largest = build.LargestSize;
                }
            }
        }
        TZipFile zip;
        // The container's type comes first, stored, so readers can sniff it.
        zip.StoreFlag = true;
        if (!zip.AddData("mimetype", "application/epub+zip")) return false;
        zip.StoreFlag = false;
        for (const auto& [name, bytes] : build.Files)
            if (!zip.AddData(name, bytes)) return false;
        if (zip.Failed) return false;
        package = zip.Bytes();
        return true;
    } catch (const std::bad_alloc&) {
        package.clear();
        return false;
    }
}

bool SaveDocAsEbook(TDoc& doc, const std::string& fileName, const TSaveDocAsEbook_Options& options) {
    std::string package;
    if (!MakeEbookPackage(doc, options, package)) return false;
    return platform::WriteFileAtomically(fileName, package).Ok;
}
