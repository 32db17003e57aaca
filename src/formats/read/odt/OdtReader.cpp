// The OpenDocument reader: the package and its parts, the settings and the
// document properties, the walk of the body (paragraphs, spans, spaces,
// tabs, line breaks, tables as paragraphs) and the pictures of frames.
#include "formats/read/odt/OdtReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/SystemUtils.h"
#include "formats/read/odt/OdtReaderState.h"

namespace {

// Name views a string literal, so a row owns no memory and the whole table can be a compile-time
// constant.
struct TNameEntry {
    std::string_view Name;
    TOdfName Value;
};

// Sorted by byte value, so that one binary search classifies a name.
constexpr TNameEntry kNames[] = {
    {"content:zel", TOdfName::Text},
    {"draw:a", TOdfName::A},
    {"draw:frame", TOdfName::Frame},
    {"draw:g", TOdfName::Walked},
    {"table:table", TOdfName::Table},
    {"table:table-cell", TOdfName::Table},
    {"table:table-column", TOdfName::Table},
    {"table:table-header-rows", TOdfName::Table},
    {"table:table-row", TOdfName::Table},
    {"table:table-rows", TOdfName::Walked},
    {"text:a", TOdfName::A},
    {"text:author-initials", TOdfName::Walked},
    {"text:author-name", TOdfName::Walked},
    {"text:bibliography-mark", TOdfName::Walked},
    {"text:bookmark", TOdfName::Bookmark},
    {"text:bookmark-end", TOdfName::BookmarkEnd},
    {"text:bookmark-ref", TOdfName::Walked},
    {"text:bookmark-start", TOdfName::BookmarkStart},
    {"text:chapter", TOdfName::Chapter},
    {"text:character-count", TOdfName::CharCount},
    {"text:conditional-text", TOdfName::Walked},
    {"text:creation-date", TOdfName::CreationDate},
    {"text:creation-time", TOdfName::CreationDate},
    {"text:creator", TOdfName::Creator},
    {"text:date", TOdfName::Date},
    {"text:description", TOdfName::Description},
    {"text:drop-down", TOdfName::Walked},
    {"text:editing-cycles", TOdfName::Walked},
    {"text:editing-duration", TOdfName::Walked},
    {"text:file-name", TOdfName::FileName},
    {"text:h", TOdfName::H},
    {"text:image-count", TOdfName::Walked},
    {"text:index-body", TOdfName::Walked},
    {"text:index-title", TOdfName::Walked},
    {"text:initial-creator", TOdfName::InitialCreator},
    {"text:keywords", TOdfName::Keywords},
    {"text:line-break", TOdfName::LineBreak},
    {"text:list", TOdfName::List},
    {"text:list-header", TOdfName::ListHeader},
    {"text:list-item", TOdfName::ListItem},
    {"text:modification-date", TOdfName::ModificationDate},
    {"text:modification-time", TOdfName::ModificationDate},
    {"text:note", TOdfName::Note},
    {"text:note-ref", TOdfName::Walked},
    {"text:numbered-paragraph", TOdfName::Walked},
    {"text:object-count", TOdfName::Walked},
    {"text:p", TOdfName::P},
    {"text:page-continuation", TOdfName::Walked},
    {"text:page-count", TOdfName::PageCount},
    {"text:page-number", TOdfName::PageNumber},
    {"text:paragraph-count", TOdfName::Walked},
    {"text:print-date", TOdfName::PrintDate},
    {"text:print-time", TOdfName::PrintDate},
    {"text:printed-by", TOdfName::Walked},
    {"text:reference-ref", TOdfName::Walked},
    {"text:s", TOdfName::S},
    {"text:section", TOdfName::Section},
    {"text:sender-city", TOdfName::Walked},
    {"text:sender-company", TOdfName::Walked},
    {"text:sender-country", TOdfName::Walked},
    {"text:sender-email", TOdfName::Walked},
    {"text:sender-fax", TOdfName::Walked},
    {"text:sender-firstname", TOdfName::Walked},
    {"text:sender-initials", TOdfName::Walked},
    {"text:sender-lastname", TOdfName::Walked},
    {"text:sender-phone-private", TOdfName::Walked},
    {"text:sender-phone-work", TOdfName::Walked},
    {"text:sender-position", TOdfName::Walked},
    {"text:sender-postal-code", TOdfName::Walked},
    {"text:sender-state-or-province", TOdfName::Walked},
    {"text:sender-street", TOdfName::Walked},
    {"text:sender-title", TOdfName::Walked},
    {"text:sequence", TOdfName::Walked},
    {"text:sequence-ref", TOdfName::Walked},
    {"text:span", TOdfName::Span},
    {"text:subject", TOdfName::Subject},
    {"text:tab", TOdfName::Tab},
    {"text:table-count", TOdfName::Walked},
    {"text:table-index", TOdfName::Walked},
    {"text:table-of-content", TOdfName::Toc},
    {"text:template-name", TOdfName::Walked},
    {"text:text-input", TOdfName::Walked},
    {"text:time", TOdfName::Time},
    {"text:title", TOdfName::Title},
    {"text:user-defined", TOdfName::Walked},
    {"text:user-field-get", TOdfName::Walked},
    {"text:word-count", TOdfName::WordCount},
};

// The comparison is strict, so a duplicate name fails the build just as a misplaced one does. The
// hyphen sorts below the letters, and a name sorts before its own extensions: "table:table" comes
// before "table:table-cell".
constexpr bool NamesSorted() {
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (!(kNames[i - 1].Name < kNames[i].Name)) return false;
    return true;
}
static_assert(NamesSorted(), "the name table must stay sorted for its binary search");

std::string Utf8(std::u16string_view s) { return WideToUtf8(s); }

constexpr const char* kMimeText = "application/vnd.oasis.opendocument.text";
constexpr const char* kMimeTemplate = "application/vnd.oasis.opendocument.text-template";

// Zoom modes of the settings: 1 whole page, 2 page width, 3 optimal.
uint8_t ZoomModeOf(int32_t type) {
    switch (type) {
    case 1: return zmTextWidth;
    case 2: return zmWholePage;
    case 3: return zmPageWidth;
    default: return zmFixed;
    }
}

} // namespace

// The search gives the first entry that is not less than the tag, which need not be the tag
// itself: "text:spam" lands on "text:span". The equality test turns such near hits, and a tag past
// the last entry, into None.
TOdfName OdfNameOf(std::string_view tag) {
    const auto* end = std::end(kNames);
    const auto* it = std::lower_bound(std::begin(kNames), end, tag,
                                      [](const TNameEntry& e, std::string_view t) { return e.Name < t; });
    return it != end && it->Name == tag ? it->Value : TOdfName::None;
}

// Parses the number at the start of a value such as "2.54cm" and reports in used where the unit
// begins, here 4. Exponents are not taken, so "1e3" gives 1 with "e3" left over. Empty text, or
// text without a leading number, returns false and leaves used alone.
bool OdfNumber(std::u16string_view text, double& value, size_t* used) {
    // The digits, a sign and a decimal point at the start; the rest is the unit.
    char buffer[64];
    size_t n = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    const size_t start = i;
    // The copy stops at 63 characters, so an overlong run of digits cannot overrun the buffer. A
    // sign counts only as the first character after the spaces.
    for (; i < text.size() && n + 1 < sizeof buffer; ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || c == u'.' || ((c == u'-' || c == u'+') && i == start))) break;
        buffer[n++] = char(c);
    }
    const char* first = buffer;
    // std::from_chars accepts a minus but not a plus, so the plus is stepped over. The used count
    // is still taken from the start of the buffer and therefore includes it: "+2cm" gives 2.
    if (n > 0 && buffer[0] == '+') ++first;
    const auto result = std::from_chars(first, buffer + n, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    if (used) *used = start + size_t(result.ptr - buffer);
    return true;
}

// Joins the element's own text with that of its direct content:zel children, in order. Text inside
// other child elements is left out.
std::u16string OdfElementText(const TXML& element) {
    std::u16string text = element.Text;
    for (const auto& c : element)
        if (c->Tag == "content:zel") text += c->Text;
    return text;
}

// The fraction is cut off, not rounded, and a trailing unit is ignored: "2.9" gives 2 and "50%"
// gives 50. Text without a number gives the fallback.
int32_t OdfInteger(std::u16string_view text, int32_t fallback) {
    double v;
    if (!OdfNumber(text, v)) return fallback;
    // Converting a double outside the range of int32_t is undefined, so the clamp has to come
    // before the cast. The lower bound is symmetric to the upper one, so the result can also be
    // negated without overflow.
    return int32_t(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Converts a length with its unit to twips, 1440 to the inch: "2.54cm" gives 1440 and "12pt" gives
// 240. When there is no number it returns false and twips keeps its old value.
bool OdfLengthToTwips(std::u16string_view text, int32_t& twips) {
    double v;
    size_t used = 0;
    if (!OdfNumber(text, v, &used)) return false;
    std::u16string_view unit = text.substr(used);
    while (!unit.empty() && unit.front() == u' ') unit.remove_prefix(1);
    while (!unit.empty() && unit.back() == u' ') unit.remove_suffix(1);
    double perUnit = 1;  // a bare number, or a unit we do not know, is twips
    if (unit == u"pt") perUnit = 20;
    else if (unit == u"in" || unit == u"inch") perUnit = 1440;
    else if (unit == u"cm") perUnit = 1440 / 2.54;
    else if (unit == u"mm") perUnit = 1440 / 25.4;
    else if (unit == u"pc") perUnit = 240;
    else if (unit == u"px") perUnit = 15;  // 96 pixels to the inch
    const double t = std::nearbyint(v * perUnit);
    // The bound of a billion twips keeps an absurd length within int32_t.
    twips = int32_t(std::clamp(t, -1e9, 1e9));
    return true;
}

// The main story must already hold at least one paragraph, since its last one becomes the current
// paragraph that the first text goes into.
TOdtReader::TOdtReader(TDoc& doc, TReaderInput& input) : Doc(doc), Input(input) {
    Fields.Doc = &doc;
    Fields.CurPar = doc.Par(doc.StoryParCount[stMain] - 1);
}

// An absent part gives the shared empty node, so callers can search it like any other tree and
// find nothing. Damage is thrown instead and ends the whole read in ReadOdt.
const TXML& TOdtReader::LoadPart(const std::string& name) {
    std::string bytes;
    if (!Package->Read(name, bytes)) {
        // A part that is there and does not read is damage, not absence.
        if (Package->Has(name)) throw std::runtime_error("damaged part");
        return XMLEmptyNode();
    }
    const TXML& root = Xml.Parse(bytes, name);
    // A package whose parts would build more tree than any document needs,
    // or nest deeper than any document does, is damaged.
    if (Xml.LimitReached || Xml.DepthReached) throw std::length_error("package parts too large or too deep");
    return root;
}

// Adds the paragraph that text goes to next: at the end of the main story, or of List while one is
// set. The list holds pointers, so a TPar stays at its address when the vector grows. The caller
// has to store the result in Fields.CurPar; nothing here does.
TPar& TOdtReader::NewParagraph() {
    if (!List) return Doc.AppendParagraph(stMain);
    List->push_back(std::make_unique<TPar>(&Doc));
    TPar& par = *List->back();
    par.Format = DefaultParFormat;
    return par;
}

TPar* TOdtReader::PreviousParagraph() {
    // The last paragraph is the one being filled, so the previous one is second from the end. With
    // a single paragraph there is none, and the result is null.
    if (List) return List->size() >= 2 ? (*List)[List->size() - 2].get() : nullptr;
    const int32_t n = Doc.StoryParCount[stMain];
    return n >= 2 ? Doc.Par(n - 2) : nullptr;
}

// Moves the paragraphs to the end of what the story has gathered so far and leaves pars empty.
// They wait in StoryPars until Read hands them to the document after the body has been walked.
void TOdtReader::AddStoryParagraphs(std::vector<std::unique_ptr<TPar>>& pars, int32_t story) {
    std::vector<std::unique_ptr<TPar>>& to = StoryPars[story];
    to.insert(to.end(), std::make_move_iterator(pars.begin()), std::make_move_iterator(pars.end()));
    pars.clear();
}

// Sections may change only while text goes straight into the main story of a full document, not
// while it is gathered in a list or loaded into a substory.
bool TOdtReader::TakesSections() const { return Story == 0 && !List && !Doc.Flag(dfLoadIntoSubStory); }

void TOdtReader::AppendSpecial(uint8_t code) { AppendSpecialChar(CurPar(), code); }

// ---- Settings and document properties --------------------------------------

void TOdtReader::ReadSettings() {
    const TXML& settings = LoadPart("settings.xml");
    // The parsed root may be the document element itself or already the level whose children are
    // wanted; both are accepted. ReadMeta does the same.
    const TXML& office = settings.Tag == "office:document-settings" ? settings.FindChild("office:settings") : settings;
    for (const auto& set : office) {
        if (set->Tag != "config:config-item-set") continue;
        const std::u16string name = set->Attr("config:name");
        if (name == u"ooo:view-settings") {
            const TXML& entry = set->FindChildWithAttr("config:config-item-map-indexed", "config:name", u"Views")
                                    .FindChild("config:config-item-map-entry");
            const TXML& type = entry.FindChildWithAttr("config:config-item", "config:name", u"ZoomType");
            const TXML& factor = entry.FindChildWithAttr("config:config-item", "config:name", u"ZoomFactor");
            // With neither item present the document keeps its zoom. If only one is there, the
            // other falls back: a missing factor to 100, a missing type to the fixed mode.
            if (!type.IsEmpty() || !factor.IsEmpty()) {
                const int32_t zoom = std::clamp(OdfInteger(factor.Text, 100), MinZoom, MaxZoom);
                Doc.SetZoomState(zoom, ZoomModeOf(OdfInteger(type.Text, 0)));
            }
        } else if (name == u"ooo:configuration-settings") {
            const TXML& item = set->FindChildWithAttr("config:config-item", "config:name", u"TabsRelativeToIndent");
            // Only the literal value "false" turns this off; a missing item in a configuration set
            // counts as true.
            TabsRelativeToIndent = item.IsEmpty() || item.Text != u"false";
        }
    }
}

void TOdtReader::ReadMeta() {
    const TXML& root = LoadPart("meta.xml");
    const TXML& meta = root.Tag == "office:document-meta" ? root.FindChild("office:meta") : root;
    TDocProps& p = Doc.DocProps;
    bool keywords = false;
    for (const auto& c : meta) {
        const std::string_view t = c->Tag;
        double when = 0;
        if (t == "dc:title") p.Title = c->Text;
        else if (t == "dc:subject") p.Subject = c->Text;
        else if (t == "dc:description") p.Comments = c->Text;
        else if (t == "dc:creator") p.LastAuthor = c->Text;
        else if (t == "meta:initial-creator") p.Author = c->Text;
        else if (t == "meta:keyword") {
            // The first keyword replaces what the document had, and later ones are joined to it:
            // "a" and then "b" give "a, b".
            p.Keywords = keywords ? p.Keywords + u", " + c->Text.str() : c->Text.str();
            keywords = true;
        } else if (t == "dc:date" && ParseIsoDateTime(Utf8(c->Text), when)) p.Revised = when;
        else if (t == "meta:creation-date" && ParseIsoDateTime(Utf8(c->Text), when)) p.Created = when;
        else if (t == "meta:print-date" && ParseIsoDateTime(Utf8(c->Text), when)) p.Printed = when;
    }
}

// ---- The walk --------------------------------------------------------------

void TOdtReader::Walk(const TXML& element) {
    for (const auto& child : element) Dispatch(*child);
}

// Routes one element by its name. Walked elements add nothing themselves but have their content
// read, while unknown ones are dropped together with everything inside them. Names without a case
// of their own are fields and go to Field by the default branch.
void TOdtReader::Dispatch(const TXML& n) {
    switch (OdfNameOf(n.Tag)) {
    case TOdfName::Text: AppendText(n.Text); break;
    case TOdfName::P:
    case TOdfName::H: Paragraph(n); break;
    case TOdfName::Span: Span(n); break;
    case TOdfName::S: {
        std::u16string count;
        // A missing count means one space, but a count that is no number means none.
        int32_t spaces = n.GetAttr("text:c", count) ? std::clamp(OdfInteger(count, 0), 0, kOdtMaxSpacesAtOnce) : 1;
        // SpacesLeft is a budget for the whole read, so many small elements with huge counts
        // cannot blow up the text. With 3 left, a count of 5 gives 3 spaces and later elements
        // give none.
        spaces = int32_t(std::min<int64_t>(spaces, SpacesLeft));
        SpacesLeft -= spaces;
        AppendText(std::u16string(size_t(spaces), u' '));
        break;
    }
    case TOdfName::Tab: AppendSpecial(scTab); break;
    case TOdfName::LineBreak: {
        // A justified line that ends in a break would stretch across the
        // line: a tab before the break keeps it left-aligned.
        TPar& par = CurPar();
        const bool hasTab = std::find(par.Text.Data, par.Text.Data + par.Text.Size, char(scTab)) !=
                            par.Text.Data + par.Text.Size;
        // Alignment 3 is the justified one. The tab is added only if the paragraph has no tab
        // table and no tab yet, so a second break in the same paragraph adds no further tab.
        if (par.Format[paAlignment] == 3 && par.Format[paTabTable] == -1 && !hasTab) AppendSpecial(scTab);
        AppendSpecial(scLineBreak);
        break;
    }
    case TOdfName::Frame: Frame(n); break;
    case TOdfName::Table: TableElement(n); break;
    case TOdfName::Section: SectionElement(n); break;
    case TOdfName::List: ListElement(n); break;
    case TOdfName::ListItem: ListItem(n, false); break;
    case TOdfName::ListHeader: ListItem(n, true); break;
    case TOdfName::Note: {
        std::u16string cls;
        // A note without a class is skipped with its content. Any class other than "footnote" is
        // passed on as kind 2.
        if (n.GetAttr("text:note-class", cls)) Note(n, cls == u"footnote" ? 1 : 2);
        break;
    }
    case TOdfName::A: Link(n); break;
    case TOdfName::Bookmark:
    case TOdfName::BookmarkStart:
    case TOdfName::BookmarkEnd: BookmarkElement(n, OdfNameOf(n.Tag)); break;
    case TOdfName::Walked: Walk(n); break;
    case TOdfName::None: break;
    default: Field(n, OdfNameOf(n.Tag)); break;
    }
}

namespace {
// Symbol faces are written with their glyphs at U+F020..U+F0FF.
bool IsSymbolCode(char16_t c) { return c >= 0xF020 && c <= 0xF0FF; }
} // namespace

// Splits the text into runs of symbol codes, single soft hyphens and ordinary text, because each
// goes into the paragraph in a different way. Font tags written here bypass LastFormat, so every
// branch that changes the font must switch it back before it ends; otherwise FlushCharFormat would
// compare against a font that is no longer in force.
void TOdtReader::AppendText(std::u16string_view text) {
    if (text.empty()) return;
    TPar& par = CurPar();
    const int32_t font = LastFormat[caFont];
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        if (IsSymbolCode(text[start])) {
            // The face in its symbol character set shows them as its bytes.
            while (end < text.size() && IsSymbolCode(text[end])) ++end;
            const int32_t symbol = FontManager && font >= 0
                                       ? FontManager->FontIndexForCharset(FontManager->FontIdOf(font), 2)
                                       : -1;
            if (symbol >= 0 && FontManager->CharsetOf(symbol) == 2) {
                if (symbol != font) AppendParagraphTag(par.Content, caFont, symbol);
                // The low byte of the code is the character in the symbol font: U+F0B7 is stored
                // as byte B7.
                for (size_t i = start; i < end; ++i) AppendTextByteToPar(par, uint8_t(text[i] - 0xF000));
                if (symbol != font) AppendParagraphTag(par.Content, caFont, font);
            } else {
                for (size_t i = start; i < end; ++i) AppendUnicodeCharToPar(par, text[i]);
            }
        } else if (text[start] == u'\u00AD') {
            // Soft hyphens are the model's optional hyphens.
            AppendSpecial(scOptionalHyphen);
            end = start + 1;
        } else {
            while (end < text.size() && text[end] != u'\u00AD' && !IsSymbolCode(text[end])) ++end;
            // The call may change shown to another font in order to display the text. A difference
            // afterwards means that the paragraph's font has to be set back.
            int32_t shown = font;
            AppendWideTextToPar(par, text.substr(start, end - start), shown, TextScratch);
            if (shown != font) AppendParagraphTag(par.Content, caFont, font);
        }
        start = end;
    }
}

// Writes a tag for each attribute whose wanted value differs from LastFormat, the format in force
// at the end of the text. An unset value in CurFormat falls back to the paragraph's base, and one
// that is unset there too is skipped. A second call without a change writes nothing, so callers
// may flush freely.
void TOdtReader::FlushCharFormat() {
    for (int a = CharAttributeCount - 1; a >= 0; --a) {
        int32_t v = CurFormat[a];
        if (v == NotSet) v = ParBaseFormat[a];
        if (v == NotSet || v == LastFormat[a]) continue;
        LastFormat[a] = v;
        AppendParagraphTag(CurPar().Content, uint8_t(a), v);
    }
}

void TOdtReader::Paragraph(const TXML& p) {
    if (InParagraph) {
        // Paragraphs inside a paragraph (in a frame's text box, say) follow it.
        Deferred.push_back(&p);
        ItemPending = false;
        return;
    }
    TPar& par = CurPar();
    const bool heading = p.Tag == "text:h";
    std::u16string v;
    // Levels count from 0, and 9 stands for body text: an outline level of "3" gives 2, and an
    // unreadable one gives 9. A heading without a level counts as the first.
    int32_t level = heading ? 0 : 9;
    if (p.GetAttr("text:outline-level", v)) level = std::clamp(OdfInteger(v, 10) - 1, 0, 9);
    std::u16string styleName;
    // A heading without a style name gets the one for its level, so level 0 looks for "Heading 1".
    if (!p.GetAttr("text:style-name", styleName) && heading && level < 9)
        styleName = u"Heading " + Utf8ToWide(std::to_string(level + 1));

    const TOdfStyle* style = nullptr;
    // Common styles are looked up before automatic ones. If the name is in neither, the first
    // paragraph style stands in, and the document defaults serve only when there are no paragraph
    // styles at all.
    const int32_t common = ParStyleIndex(styleName);
    if (common >= 0) style = &ParStyles[size_t(common)];
    else style = FindStyle(AutoParStyles, true, styleName);
    if (!style && !ParStyles.empty()) style = &ParStyles[0];
    if (style) {
        par.Format = style->ResolvedPar;
        ParBaseFormat = style->Resolved;
        ParStyleOwn = &style->OwnPar;
    } else {
        par.Format = DocDefaultPar;
        par.Format[paStyle] = 0;
        ParBaseFormat = DocDefaultChar;
        ParStyleOwn = nullptr;
    }
    // Set after the style's format has been copied, so the element's own level wins over the one
    // in the style.
    par.Format[paOutlineLevel] = level;
    ParBaseFormat[caCharStyle] = -1;
    ApplyListToParagraph(par.Format);

    // Each paragraph's tags start from the default format, not from where the last paragraph
    // ended. Without this reset, attributes that differ from the default but match the previous
    // paragraph would get no tag.
    LastFormat = DefaultCharFormat;
    CurFormat = ParBaseFormat;
    FlushCharFormat();

    if (PendingNoteMark.Mark) {
        TField* mark = PendingNoteMark.Mark;
        // Cleared before anything is written, so that only the first paragraph of a note gets the
        // mark.
        PendingNoteMark.Mark = nullptr;
        AppendParagraphTag(par.Content, tkFieldStart, ReaderFieldMark(Fields, mark));
        const bool super = LastFormat[caVertPos] == 1;
        // The raised position is written around the mark without touching LastFormat, which is why
        // the old value can be read from there and put back afterwards. A style that is already
        // raised needs neither tag.
        if (!super) AppendParagraphTag(par.Content, caVertPos, 1);
        if (PendingNoteMark.Citation.empty()) AppendSpecial(scNoteMark);
        else AppendText(PendingNoteMark.Citation);
        if (!super) AppendParagraphTag(par.Content, caVertPos, LastFormat[caVertPos]);
        AppendParagraphTag(par.Content, tkFieldEnd, ReaderFieldMark(Fields, mark));
        if (par.Format[paFirstIndent] != 0) AppendSpecial(scTab);
    }

    if (TakesSections()) {
        // A master page that is already pending wins over the style's. Otherwise the style's own
        // is taken, and "Standard" is used for the first paragraph of the document, or when a page
        // break follows a section that has a master page.
        if (PendingMasterPage.empty() && style) {
            const bool breaks = style->ResolvedPar[paPageBreakBefore] == 1;
            const bool lastHasMaster = SectionMasters.count(Doc.Sections.back().get()) > 0;
            if (!style->MasterPage.empty()) PendingMasterPage = Utf8ToWide(style->MasterPage);
            else if ((breaks && lastHasMaster) || Doc.StoryParCount[stMain] == 1) PendingMasterPage = u"Standard";
        } else if (PendingMasterPage.empty() && Doc.StoryParCount[stMain] == 1) {
            PendingMasterPage = u"Standard";
        }
        if (!PendingMasterPage.empty()) ChangeMasterPage();
    }

    // While this is set, paragraphs met inside the content are queued instead of being written
    // into the middle of this one.
    InParagraph = true;
    Walk(p);
    InParagraph = false;

    AppendSpecial(scParagraphEnd);
    // An empty paragraph is opened at once, so there is a current one for whatever comes next.
    Fields.CurPar = &NewParagraph();

    // DeferredRunning lets only the outermost call work off the queue. The paragraphs it reads
    // come through here again, and what they defer is appended and picked up by the same loop.
    if (!Deferred.empty() && !DeferredRunning) {
        DeferredRunning = true;
        TAutoList* savedList = CurList;
        // Queued paragraphs are not items of the list around the frame they came from, so the
        // current list is set aside for them.
        CurList = nullptr;
        // The loop goes by index because the queue may grow and move its storage while it runs.
        for (size_t i = 0; i < Deferred.size(); ++i) {  // deferred elements may defer more
            const TXML* d = Deferred[i];
            if (d->Tag == "text:list") ListElement(*d);
            else Paragraph(*d);
        }
        CurList = savedList;
        Deferred.clear();
        DeferredRunning = false;
    }
}

// Lays the style's own attributes over the current format, reads the content and then returns to
// the format before it. A span with an unknown style still has its text read.
void TOdtReader::Span(const TXML& span) {
    const std::u16string name = span.Attr("text:style-name");
    const TOdfStyle* style = FindStyle(AutoTextStyles, true, name);
    if (!style) style = FindStyle(TextStyles, false, name);
    if (!style) {
        Walk(span);
        return;
    }
    const TCharFormat savedCur = CurFormat, savedBase = ParBaseFormat;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (style->Own[a] != NotSet) CurFormat[a] = style->Own[a];
    // A size in per cent is of the size the span's text would have.
    if (CurFormat[caSize] != NotSet && CurFormat[caSize] < 0) {
        // Percentages are held as negative sizes. The base is the size around the span, or the
        // paragraph's if that is unset, so -50 within size 24 gives 12, and another -50 nested in
        // it gives 6.
        const int32_t base = savedCur[caSize] != NotSet && savedCur[caSize] > 0 ? savedCur[caSize] : ParBaseFormat[caSize];
        CurFormat[caSize] = int32_t(std::clamp<int64_t>(int64_t(-CurFormat[caSize]) * base / 100, 2, 3276));
    }
    FlushCharFormat();
    Walk(span);
    CurFormat = savedCur;
    ParBaseFormat = savedBase;
    // Writes the tags that lead back to the outer format, so the text after the span does not keep
    // the span's look.
    FlushCharFormat();
}

// ---- Pictures ---------------------------------------------------------------

void TOdtReader::Frame(const TXML& frame) {
    std::u16string w, h, href;
    const TXML& image = frame.FindChild("draw:image");
    int32_t width = 0, height = 0;
    // A picture needs both sizes, a reference and room among the objects. If one of these is
    // missing, it is skipped, but the frame's text box is still read.
    if (frame.GetAttr("svg:width", w) && frame.GetAttr("svg:height", h) && image.GetAttr("xlink:href", href) &&
        OdfLengthToTwips(w, width) && OdfLengthToTwips(h, height) && Doc.Objects.size() < kOdtMaxObjects) {
        // The reference names a part of this package; anything else (a
        // link to another file, a path out of the package) loads nothing.
        const std::string part = ResolvePartName("", Utf8(href));
        std::string bytes, error;
        TLoadedPicture loaded;
        if (!part.empty() && Package->Read(part, bytes) &&
            LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Failed) {
            if (std::unique_ptr<TDocPicture> picture = CreatePicture(&Doc, std::move(loaded))) {
                // The scale is a percentage of the picture's natural size: a frame 2880 wide
                // around a picture 1440 wide gives 200. The 64-bit product avoids overflow, and
                // the test for zero avoids a division by it.
                if (picture->Width > 0 && width > 0)
                    picture->ScaleX = int32_t(std::clamp<int64_t>(int64_t(width) * 100 / picture->Width, 1, 1000));
                if (picture->Height > 0 && height > 0)
                    picture->ScaleY = int32_t(std::clamp<int64_t>(int64_t(height) * 100 / picture->Height, 1, 1000));
                Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
                // The tag holds the object's number counted from 1, which is the size of the list
                // just after the push, so the order of these two lines matters.
                AppendParagraphTag(CurPar().Content, tkPicture, int32_t(Doc.Objects.size()));
                CurPar().Text.AppendByte(scPicture);
            }
        }
    }
    // Without a text box this walks the empty node and does nothing. Inside a paragraph, the
    // paragraphs of the box are queued by Paragraph.
    Walk(frame.FindChild("draw:text-box"));
}

// ---- Entry ----------------------------------------------------------------

bool TOdtReader::Read() {
    Package = std::make_unique<TUnpackedZip>(std::string(Input.Bytes));
    if (Package->State() != TZipState::Ok) return false;
    std::string mime;
    // A package without a mimetype part is accepted; one that names another kind of document is
    // refused.
    if (Package->Read("mimetype", mime) && mime != kMimeText && mime != kMimeTemplate) return false;

    Xml.OdfSpaceRules = true;
    // Text nodes are wanted in the content and the styles. They are switched off again before the
    // settings and the properties are parsed, since those values are read directly from Text.
    Xml.TextNodes = true;
    ContentRoot = &LoadPart("content.xml");
    StylesRoot = &LoadPart("styles.xml");
    Xml.TextNodes = false;
    const TXML& body = ContentRoot->FindChild("office:body").FindChild("office:text");
    // A missing content.xml ends here too, because searching the empty node finds no body.
    if (body.IsEmpty()) return false;

    ReadSettings();
    DocDefaultChar = DefaultCharFormat;
    DocDefaultPar = DefaultParFormat;
    ReadStyles();

    CurFormat = DefaultCharFormat;
    const size_t count = body.Count();
    size_t done = 0;
    for (const auto& child : body) {
        Dispatch(*child);
        ++done;
        // Progress is given as a share of the input's bytes, by elements done: 3 of 4 elements in
        // a file of 1000 bytes report 750.
        StepReadingProgress(size_t(double(Input.Bytes.size()) * double(done) / double(std::max<size_t>(count, 1))));
    }
    ReadMeta();
    // Notes, headers and footers were gathered on the side during the walk and enter the document
    // only now that the main story is complete.
    for (int32_t story : {stFootnotes, stEndnotes, stHeadersFooters}) MoveStoryParagraphs(Doc, StoryPars[story], story);
    FinishSections();
    LinkTocEntries();
    if (ChapterSeen) FixChapterFields();

    // The field state is pointed back at the last paragraph of the main story before the fields
    // are finished.
    Fields.CurPar = Doc.Par(Doc.StoryParCount[stMain] - 1);
    EndReaderFields(Fields);
    // These flags are set only at the end, so a read that fails earlier leaves them as they were.
    Input.StyleFormatsAreDeltas = true;
    if (!Doc.Lists.empty()) Input.ListTableRead = true;
    return true;
}

// Every failure, whether a false result or a standard exception from a damaged part, ends in one
// report and a false return. The document may by then hold part of the text, as nothing is taken
// back here.
bool ReadOdt(TDoc& doc, TReaderInput& input) {
    bool ok = false;
    try {
        TOdtReader reader(doc, input);
        ok = reader.Read();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ReportUnreadableFile(input);
    return ok;
}
