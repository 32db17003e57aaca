// The DOCX writer: package, parts and relationships, the body (paragraphs,
// runs, properties, fields, bookmarks, sections), settings, properties,
// styles, numbering, headers, footers, notes and pictures.
#include "formats/write/docx/DocxWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "editing/fields/FieldTable.h"
#include "formats/write/DocSave.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kWordMl = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

using Seq = std::vector<std::string_view>;

// The schema's child sequences (ECMA-376, transitional) of what we write.
const Seq kPPrSeq = {"w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl",
                     "w:numPr", "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens",
                     "w:kinsoku", "w:wordWrap", "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE",
                     "w:autoSpaceDN", "w:bidi", "w:adjustRightInd", "w:snapToGrid", "w:spacing", "w:ind",
                     "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc", "w:textDirection",
                     "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
                     "w:sectPr", "w:pPrChange"};
const Seq kRPrSeq = {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i",
                     "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike", "w:outline", "w:shadow", "w:emboss",
                     "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden", "w:color", "w:spacing",
                     "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "zel:hilite", "w:u",
                     "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang",
                     "w:eastAsianLayout", "w:specVanish", "w:oMath"};
const Seq kSectPrSeq = {"w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type",
                        "w:pgSz", "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols",
                        "w:formProt", "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi",
                        "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"};
const Seq kNotePrSeq = {"w:pos", "w:numFmt", "w:numStart", "w:numRestart", "w:footnote", "w:endnote"};
const Seq kLvlSeq = {"w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
                     "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"};
const Seq kAbstractNumSeq = {"w:nsid", "w:multiLevelType", "w:tmpl", "w:name", "w:styleLink", "w:numStyleLink",
                             "w:lvl"};
const Seq kStyleSeq = {"w:name", "w:aliases", "w:basedOn", "w:next", "w:link", "w:autoRedefine", "w:hidden",
                       "w:uiPriority", "w:semiHidden", "w:unhideWhenUsed", "w:qFormat", "w:locked",
                       "w:personal", "w:personalCompose", "w:personalReply", "w:rsid", "w:pPr", "w:rPr",
                       "w:tblPr", "w:trPr", "w:tcPr", "w:tblStylePr", "zel:hotKey"};
const Seq kSettingsSeq = {"w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation",
                          "w:removeDateAndTime", "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape",
                          "w:printPostScriptOverText", "w:printFractionalCharacterWidth", "w:printFormsData",
                          "w:embedTrueTypeFonts", "w:embedSystemFonts", "w:saveSubsetFonts", "w:saveFormsData",
                          "w:mirrorMargins", "w:alignBordersAndEdges", "w:bordersDoNotSurroundHeader",
                          "w:bordersDoNotSurroundFooter", "w:gutterAtTop", "w:hideSpellingErrors",
                          "w:hideGrammaticalErrors", "w:activeWritingStyle", "w:proofState", "w:formsDesign",
                          "w:attachedTemplate", "w:linkStyles", "w:stylePaneFormatFilter", "w:stylePaneSortMethod",
                          "w:documentType", "w:mailMerge", "w:revisionView", "w:trackRevisions",
                          "w:doNotTrackMoves", "w:doNotTrackFormatting", "w:documentProtection",
                          "w:autoFormatOverride", "w:styleLockTheme", "w:styleLockQFSet", "w:defaultTabStop",
                          "w:autoHyphenation", "w:consecutiveHyphenLimit", "w:hyphenationZone",
                          "w:doNotHyphenateCaps", "w:showEnvelope", "w:summaryLength", "w:clickAndTypeStyle",
                          "w:defaultTableStyle", "w:evenAndOddHeaders", "w:bookFoldRevPrinting",
                          "w:bookFoldPrinting", "w:bookFoldPrintingSheets", "w:drawingGridHorizontalSpacing",
                          "w:drawingGridVerticalSpacing", "w:displayHorizontalDrawingGridEvery",
                          "w:displayVerticalDrawingGridEvery", "w:doNotUseMarginsForDrawingGridOrigin",
                          "w:drawingGridHorizontalOrigin", "w:drawingGridVerticalOrigin", "w:doNotShadeFormData",
                          "w:noPunctuationKerning", "w:characterSpacingControl", "w:printTwoOnOne",
                          "w:strictFirstAndLastChars", "w:noLineBreaksAfter", "w:noLineBreaksBefore",
                          "w:savePreviewPicture", "w:doNotValidateAgainstSchema", "w:saveInvalidXml",
                          "w:ignoreMixedContent", "w:alwaysShowPlaceholderText", "w:doNotDemarcateInvalidXml",
                          "w:saveXmlDataOnly", "w:useXSLTWhenSaving", "w:saveThroughXslt", "w:showXMLTags",
                          "w:alwaysMergeEmptyNamespace", "w:updateFields", "w:hdrShapeDefaults", "w:footnotePr",
                          "w:endnotePr", "w:compat", "w:docVars", "w:rsids", "m:mathPr", "w:attachedSchema",
                          "w:themeFontLang", "w:clrSchemeMapping"};
const Seq kDocDefaultsSeq = {"w:rPrDefault", "w:pPrDefault", "zel:defLang"};
const Seq kInlineSeq = {"wp:extent", "wp:effectExtent", "wp:docPr", "wp:cNvGraphicFramePr", "a:graphic",
                        "zel:zoomToFitPage"};
const Seq kNumPrSeq = {"w:ilvl", "w:numId"};
const Seq kFontSeq = {"w:altName", "w:panose1", "w:charset", "w:family", "w:notTrueType", "w:pitch", "w:sig",
                      "w:embedRegular", "w:embedBold", "w:embedItalic", "w:embedBoldItalic"};

const std::map<std::string_view, const Seq*>& Sequences() {
    static const std::map<std::string_view, const Seq*> table = {
        {"w:pPr", &kPPrSeq},         {"w:rPr", &kRPrSeq},     {"w:sectPr", &kSectPrSeq},
        {"w:footnotePr", &kNotePrSeq}, {"w:endnotePr", &kNotePrSeq}, {"w:lvl", &kLvlSeq},
        {"w:abstractNum", &kAbstractNumSeq}, {"w:style", &kStyleSeq}, {"w:settings", &kSettingsSeq},
        {"w:docDefaults", &kDocDefaultsSeq}, {"wp:inline", &kInlineSeq}, {"w:numPr", &kNumPrSeq},
        {"w:font", &kFontSeq},
    };
    return table;
}

std::string Num(int64_t n) { return std::to_string(n); }

std::string Hex6(uint32_t colour) {
    static const char* d = "0123456789ABCDEF";
    const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::string s(6, '0');
    for (int i = 5; i >= 0; --i) s[size_t(5 - i)] = d[(rgb >> (i * 4)) & 15];
    return s;
}
std::string ColorText(int32_t c) { return uint32_t(c) == 0xFF000000u ? "auto" : Hex6(uint32_t(c)); }

struct THighlight {
    const char* Name;
    uint32_t Colour;
};
const THighlight kHighlights[] = {
    {"black", 0x000000}, {"blue", 0xFF0000}, {"cyan", 0xFFFF00}, {"darkBlue", 0x800000},
    {"darkCyan", 0x808000}, {"darkGray", 0x808080}, {"darkGreen", 0x008000}, {"darkMagenta", 0x800080},
    {"darkRed", 0x000080}, {"darkYellow", 0x008080}, {"green", 0x00FF00}, {"lightGray", 0xC0C0C0},
    {"magenta", 0xFF00FF}, {"red", 0x0000FF}, {"white", 0xFFFFFF}, {"yellow", 0x00FFFF},
};
const THighlight& NearestHighlight(uint32_t c) {
    const THighlight* best = &kHighlights[0];
    int64_t bestDistance = INT64_MAX;
    for (const THighlight& h : kHighlights) {
        int64_t d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int64_t a = (c >> shift) & 0xFF, b = (h.Colour >> shift) & 0xFF;
            d += (a - b) * (a - b);
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = &h;
        }
    }
    return *best;
}

const char* UnderlineName(int32_t kind) {
    switch (kind) {
    case 7: return "dash"; case 26: return "dashDotDotHeavy"; case 25: return "dashDotHeavy";
    case 23: return "dashedHeavy"; case 39: return "dashLong"; case 55: return "dashLongHeavy";
    case 9: return "dotDash"; case 10: return "dotDotDash"; case 4: return "dotted"; case 20: return "dottedHeavy";
    case 3: return "double"; case 0: return "none"; case 1: return "single"; case 6: return "thick";
    case 11: return "wave"; case 43: return "wavyDouble"; case 27: return "wavyHeavy"; case 2: return "words";
    default: return nullptr;
    }
}

const char* ListFormatName(int32_t f) {
    switch (f) {
    case 23: return "bullet"; case 6: return "cardinalText"; case 0: return "decimal"; case 22: return "decimalZero";
    case 4: return "lowerLetter"; case 2: return "lowerRoman"; case 255: return "none"; case 5: return "ordinal";
    case 7: return "ordinalText"; case 3: return "upperLetter"; case 1: return "upperRoman";
    default: return nullptr;
    }
}

const char* NoteFormatName(int32_t f) {
    switch (f) {
    case 1: return "upperRoman"; case 2: return "lowerRoman"; case 3: return "upperLetter";
    case 4: return "lowerLetter"; case 9: return "chicago"; default: return "decimal";
    }
}

bool IsToggle(int a) { return (a >= caBold && a <= caDoubleStrike) || (a >= caSmallCaps && a <= caEngrave); }

struct TPart {
    TXML* Root = nullptr;
    TXML* Rels = nullptr;
    std::string Name;  // in the package, "word/document.xml"
    std::map<std::string, std::string> Targets;  // internal target -> id
};

class TDocxWriter {
public:
    explicit TDocxWriter(TSaveContext& ctx) : Ctx(ctx), Doc(*ctx.Doc) {}
    std::string Build();

private:
    TSaveContext& Ctx;
    TDoc& Doc;
    TXMLRun Xml;
    std::vector<std::unique_ptr<TPart>> Parts;
    TXML* Types = nullptr;
    TPart* DocumentPart = nullptr;
    TPart* CurrentPart = nullptr;
    int NextRelId = 0;
    int ImageCount = 0, HeaderCount = 1, FooterCount = 1, PictureId = 0;
    bool DefaultWritten[6] = {};
    TPart* Footnotes = nullptr;
    TPart* Endnotes = nullptr;
    int NextFootnoteId = 2, NextEndnoteId = 2;
    bool WritingStyles = false;
    int NoteRef = 0;  // 1 footnote, 2 endnote reference being written
    std::vector<std::string> StyleIds;
    std::string FootnoteRefId, EndnoteRefId;
    std::vector<TCharFormat> ResolvedChar;
    std::vector<TParFormat> ResolvedPar;
    TCharFormat WriterDefaultChar{};
    std::unordered_map<int32_t, int32_t> ListNumbers;  // list handle -> export number
    std::vector<const TField*> OpenFields;
    size_t RangeOpenBase = 0;  // fields opened before the range being written stay open
    std::vector<std::map<std::string, std::string>> ExtraDefaults;
    std::vector<std::pair<std::string, std::string>> Files;  // name, bytes (pictures)

    TPart& NewPart(const std::string& name, const std::string& rootTag);
    std::string AddRel(TPart& part, const std::string& type, const std::string& target, bool external);
    void AddOverride(const std::string& partName, const std::string& type);
    void AddDefault(int row);
    static void BodyNamespaces(TXML& root);

    void Settings();
    void FontTable();
    void DocProps();
    void PrepareStyles();
    void Numbering();
    void Styles();
    void WriteRange(TXML& container, TPart& part, int32_t firstPar, int32_t lastPar, int32_t startOffset,
                    int32_t endOffset);
    void Paragraph(TXML& container, int32_t index, int32_t from, int32_t to, bool last,
                   std::vector<const TField*>& deferred);
    TXML* ParProps(const TParFormat& f, TXML& parent, int32_t styleIndex);
    void RunProps(const TCharFormat& c, TXML& parent);
    void Tabs(const TParFormat& f, int32_t styleIndex, TXML& pPr);
    void SectionProps(const TSection& s, TXML& parent);
    void NoteOptions(const TNoteOptions& o, TXML& parent);
    void HeaderFooter(const TSection& s, int slot, TXML& sectPr);
    void Note(const TField& reference, TXML& run);
    std::string PictureFile(TDocObject& object);
    void Drawing(TDocObject& object, TXML& run);
    bool VmlPicture(TDocObject& object, TXML& parent);
    int32_t CodePageOfFont(int32_t font) const;
    const TField* FieldOfMark(int32_t mark) const;
    void Finish(TXML& node);
};

TPart& TDocxWriter::NewPart(const std::string& name, const std::string& rootTag) {
    auto part = std::make_unique<TPart>();
    part->Name = name;
    part->Root = &Xml.NewRoot(rootTag, name);
    Parts.push_back(std::move(part));
    return *Parts.back();
}

std::string TDocxWriter::AddRel(TPart& part, const std::string& type, const std::string& target, bool external) {
    if (!external) {
        auto it = part.Targets.find(target);
        if (it != part.Targets.end()) return it->second;
    }
    if (!part.Rels) {
        const size_t slash = part.Name.rfind('/');
        const std::string relsName = slash == std::string::npos
                                         ? "_rels/" + part.Name + ".rels"
                                         : part.Name.substr(0, slash + 1) + "_rels/" + part.Name.substr(slash + 1) + ".rels";
        part.Rels = &Xml.NewRoot("Relationships", relsName);
        part.Rels->AddAttr("xmlns", kRelNs);
    }
    const std::string id = "rId" + Num(NextRelId++);
    TXML& rel = part.Rels->AddChild("Relationship");
    rel.AddAttr("Id", id).AddAttr("Type", std::string(kOfficeRel) + type).AddAttrW("Target", Utf8ToWide(target));
    if (external) rel.AddAttr("TargetMode", "External");
    else part.Targets[target] = id;
    return id;
}

void TDocxWriter::AddOverride(const std::string& partName, const std::string& type) {
    Types->AddChild("Override").AddAttr("PartName", "/" + partName).AddAttr("ContentType", type);
}

void TDocxWriter::AddDefault(int row) {
    static const char* ext[] = {"emf", "jpeg", "png", "rels", "wmf", "xml"};
    static const char* type[] = {"image/x-emf", "image/jpeg", "image/png",
                                 "application/vnd.openxmlformats-package.relationships+xml", "image/x-wmf",
                                 "application/xml"};
    if (DefaultWritten[row]) return;
    DefaultWritten[row] = true;
    Types->AddChild("Default").AddAttr("Extension", ext[row]).AddAttr("ContentType", type[row]);
}

void TDocxWriter::BodyNamespaces(TXML& root) {
    root.AddAttr("xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006")
        .AddAttr("xmlns:o", "urn:schemas-microsoft-com:office:office")
        .AddAttr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .AddAttr("xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math")
        .AddAttr("xmlns:v", "urn:schemas-microsoft-com:vml")
        .AddAttr("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")
        .AddAttr("xmlns:w10", "urn:schemas-microsoft-com:office:word")
        .AddAttr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main")
        .AddAttr("xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml");
}

// Every element with a sequence gets its children into that order.
void TDocxWriter::Finish(TXML& node) {
    const auto& seqs = Sequences();
    const auto it = seqs.find(node.Tag);
    if (it != seqs.end()) node.OrderChildren(*it->second);
    for (size_t i = 0; i < node.Count(); ++i) Finish(node.Child(i));
}

int32_t TDocxWriter::CodePageOfFont(int32_t font) const {
    if (!FontManager || font < 0) return 1252;
    const int32_t charset = FontManager->CharsetOf(font);
    if (charset == NotSet || charset == 2) return 1252;  // the symbol set counts as Western
    const uint32_t page = CharsetToCodePage(uint8_t(charset));
    return page ? int32_t(page) : 1252;
}

const TField* TDocxWriter::FieldOfMark(int32_t mark) const {
    if (mark < 1 || size_t(mark) > Doc.FieldTable.size()) return nullptr;
    return Doc.FieldTable[size_t(mark - 1)].get();
}

// ---- Paragraph, run, tab and section properties ---------------------------

TXML* TDocxWriter::ParProps(const TParFormat& f, TXML& parent, int32_t styleIndex) {
    bool any = false;
    for (int a = 0; a < ParAttributeCount; ++a) any = any || f[a] != NotSet;
    if (!any) return nullptr;
    TXML& pPr = parent.AddWordChild("pPr");
    if (f[paFirstIndent] != NotSet || f[paLeftIndent] != NotSet || f[paRightIndent] != NotSet) {
        TXML& ind = pPr.AddWordChild("ind");
        if (f[paLeftIndent] != NotSet) ind.AddWordAttr("left", Num(f[paLeftIndent]));
        if (f[paFirstIndent] != NotSet) {
            if (f[paFirstIndent] < 0) ind.AddWordAttr("hanging", Num(-int64_t(f[paFirstIndent])));
            else ind.AddWordAttr("firstLine", Num(f[paFirstIndent]));
        }
        if (f[paRightIndent] != NotSet) ind.AddWordAttr("right", Num(f[paRightIndent]));
    }
    if (f[paSpaceBefore] != NotSet || f[paSpaceAfter] != NotSet || f[paLineSpacing] != NotSet) {
        TXML& sp = pPr.AddWordChild("spacing");
        if (f[paSpaceBefore] != NotSet) {
            if (f[paSpaceBefore] == -20) sp.AddWordAttr("before", "280").AddWordAttr("beforeAutospacing", "1");
            else sp.AddWordAttr("before", Num(f[paSpaceBefore])).AddWordAttr("beforeAutospacing", "0");
        }
        if (f[paSpaceAfter] != NotSet) {
            if (f[paSpaceAfter] == -20) sp.AddWordAttr("after", "280").AddWordAttr("afterAutospacing", "1");
            else sp.AddWordAttr("after", Num(f[paSpaceAfter])).AddWordAttr("afterAutospacing", "0");
        }
        if (f[paLineSpacing] != NotSet) {
            const int32_t v = f[paLineSpacing];
            if (f[paLineSpacingMultiple] != 0) sp.AddWordAttr("line", Num(v)).AddWordAttr("lineRule", "auto");
            else if (v < 0) sp.AddWordAttr("line", Num(-int64_t(v))).AddWordAttr("lineRule", "exact");
            else sp.AddWordAttr("line", Num(v)).AddWordAttr("lineRule", "atLeast");
        }
    }
    if (f[paList] != NotSet || f[paListLevel] != NotSet) {
        TXML& numPr = pPr.AddWordChild("numPr");
        if (f[paListLevel] != NotSet) numPr.AddWordChild("ilvl").AddWordAttr("val", Num(f[paListLevel]));
        if (f[paList] != NotSet) {
            const auto it = ListNumbers.find(f[paList]);
            numPr.AddWordChild("numId").AddWordAttr("val", Num(it == ListNumbers.end() ? 0 : it->second));
        }
    }
    static const char* align[] = {"left", "center", "right", "both"};
    if (f[paAlignment] >= 0 && f[paAlignment] <= 3) pPr.AddWordChild("jc").AddWordAttr("val", align[f[paAlignment]]);
    const std::pair<int, const char*> flags[] = {{paKeepWithNext, "keepNext"}, {paKeepLines, "keepLines"},
                                                 {paPageBreakBefore, "pageBreakBefore"},
                                                 {paWidowControl, "widowControl"},
                                                 {paNoHyphenation, "suppressAutoHyphens"}};
    for (const auto& [a, name] : flags)
        if (f[a] != NotSet) {
            TXML& e = pPr.AddWordChild(name);
            if (f[a] == 0) e.AddWordAttr("val", "0");
        }
    if (f[paStyle] != NotSet && f[paStyle] > 0 && !WritingStyles && size_t(f[paStyle]) < StyleIds.size())
        pPr.AddWordChild("pStyle").AddWordAttr("val", StyleIds[size_t(f[paStyle])]);
    if (f[paOutlineLevel] != NotSet) pPr.AddWordChild("outlineLvl").AddWordAttr("val", Num(f[paOutlineLevel]));
    if (f[paTabTable] != NotSet) Tabs(f, styleIndex, pPr);
    return &pPr;
}

void TDocxWriter::Tabs(const TParFormat& f, int32_t styleIndex, TXML& pPr) {
    const TTabTable* own = (TabManager && f[paTabTable] >= 0) ? TabManager->Table(f[paTabTable]) : nullptr;
    const TTabTable* base = nullptr;
    if (!WritingStyles && styleIndex >= 0 && size_t(styleIndex) < ResolvedPar.size() && TabManager) {
        const int32_t t = ResolvedPar[size_t(styleIndex)][paTabTable];
        if (t >= 0) base = TabManager->Table(t);
    }
    std::vector<int32_t> clears;
    if (WritingStyles && Doc.Styles && styleIndex >= 0 && styleIndex < Doc.Styles->Count()) {
        std::vector<int32_t> ancestors;
        Doc.Styles->GetAncestors(styleIndex, ancestors);
        for (int32_t a : ancestors) {
            if (a == styleIndex || a < 0 || a >= Doc.Styles->Count()) continue;
            const int32_t t = (*Doc.Styles)[a].ParFormat[paTabTable];
            if (t < 0 || !TabManager) continue;
            if (const TTabTable* at = TabManager->Table(t))
                for (int32_t stop : at->Stops())
                    if (std::find(clears.begin(), clears.end(), TabPosition(stop)) == clears.end())
                        clears.push_back(TabPosition(stop));
        }
    } else if (base) {
        for (int32_t stop : base->Stops())
            if (!own || !own->HasTabAt(TabPosition(stop))) clears.push_back(TabPosition(stop));
    }
    std::vector<int32_t> stops;
    if (own)
        for (int32_t stop : own->Stops())
            if (!base || std::find(base->Stops().begin(), base->Stops().end(), stop) == base->Stops().end())
                stops.push_back(stop);
    if (clears.empty() && stops.empty()) return;
    TXML& tabs = pPr.AddWordChild("tabs");
    for (int32_t pos : clears) tabs.AddWordChild("tab").AddWordAttr("val", "clear").AddWordAttr("pos", Num(pos));
    static const char* types[] = {"left", "center", "right", "decimal", "bar"};
    static const char* leaders[] = {"none", "dot", "hyphen", "underscore"};
    for (int32_t stop : stops) {
        const TTabStopInfo info = UnpackTabStop(stop);
        tabs.AddWordChild("tab")
            .AddWordAttr("val", types[std::clamp<int>(info.Type, 0, 4)])
            .AddWordAttr("leader", leaders[std::clamp<int>(info.Leader, 0, 3)])
            .AddWordAttr("pos", Num(info.Position));
    }
}

void TDocxWriter::RunProps(const TCharFormat& c, TXML& parent) {
    bool any = false;
    for (int a = 0; a < CharAttributeCount; ++a) any = any || (c[a] != NotSet && a != caCharStyle);
    if (!any && !NoteRef) return;
    TXML& rPr = parent.AddWordChild("rPr");
    if (NoteRef) rPr.AddWordChild("rStyle").AddWordAttr("val", NoteRef == 2 ? EndnoteRefId : FootnoteRefId);
    if (c[caFont] != NotSet && FontManager) {
        const std::u16string face = Utf8ToWide(FontManager->FaceNameOf(c[caFont]));
        if (!face.empty())
            rPr.AddWordChild("rFonts").AddWordAttrW("ascii", face).AddWordAttrW("hAnsi", face).AddWordAttrW("eastAsia", face);
    }
    if (c[caSize] != NotSet) rPr.AddWordChild("sz").AddWordAttr("val", Num(c[caSize]));
    const std::pair<int, const char*> toggles[] = {
        {caBold, "b"}, {caItalic, "i"}, {caStrike, "strike"}, {caDoubleStrike, "dstrike"},
        {caSmallCaps, "smallCaps"}, {caAllCaps, "caps"}, {caShadow, "shadow"}, {caOutline, "outline"},
        {caEmboss, "emboss"}, {caEngrave, "imprint"}};
    for (const auto& [a, name] : toggles)
        if (c[a] != NotSet) {
            TXML& e = rPr.AddWordChild(name);
            if (c[a] == 0) e.AddWordAttr("val", "0");
        }
    if (c[caColor] != NotSet) rPr.AddWordChild("color").AddWordAttr("val", ColorText(c[caColor]));
    if (c[caHighlight] != NotSet) {
        const uint32_t h = uint32_t(c[caHighlight]);
        const char* name = h == 0xFF000000u ? "none" : NearestHighlight(h).Name;
        rPr.AddWordChild("highlight").AddWordAttr("val", name);
        if (h != 0xFF000000u && NearestHighlight(h).Colour != h) {
            TXML& own = rPr.AddChild("zel:hilite");
            own.IsComment = true;
            own.Text = Utf8ToWide(Num(int32_t(h)));
        }
    }
    static const char* vert[] = {"baseline", "superscript", "subscript"};
    if (c[caVertPos] >= 0 && c[caVertPos] <= 2) rPr.AddWordChild("vertAlign").AddWordAttr("val", vert[c[caVertPos]]);
    if (c[caCharScale] != NotSet) rPr.AddWordChild("w").AddWordAttr("val", Num(c[caCharScale]));
    if (c[caSpacing] != NotSet) rPr.AddWordChild("spacing").AddWordAttr("val", Num(c[caSpacing]));
    if (c[caPosition] != NotSet) rPr.AddWordChild("position").AddWordAttr("val", Num(int64_t(c[caPosition]) * 2));
    if (c[caKerning] != NotSet) rPr.AddWordChild("kern").AddWordAttr("val", Num(c[caKerning]));
    if (c[caLanguage] != NotSet) {
        if (c[caLanguage] == 1024) {
            rPr.AddWordChild("noProof").AddWordAttr("val", "1");
        } else {
            std::string tag = LangTagFromId(uint16_t(c[caLanguage]));
            if (tag.empty()) tag = Num(c[caLanguage]);
            rPr.AddWordChild("lang").AddWordAttr("val", tag);
        }
    }
    if (c[caUnderline] != NotSet || c[caUnderlineColor] != NotSet) {
        TXML& u = rPr.AddWordChild("u");
        if (c[caUnderline] != NotSet)
            if (const char* name = UnderlineName(c[caUnderline])) u.AddWordAttr("val", name);
        if (c[caUnderlineColor] != NotSet) u.AddWordAttr("color", ColorText(c[caUnderlineColor]));
    }
}

void TDocxWriter::NoteOptions(const TNoteOptions& o, TXML& parent) {
    static const char* restart[] = {"continuous", "eachSect", "eachPage"};
    static const char* pos[] = {"sectEnd", "pageBottom", "beneathText", "docEnd"};
    parent.AddWordChild("numFmt").AddWordAttr("val", NoteFormatName(o.NumberFormat));
    parent.AddWordChild("numRestart").AddWordAttr("val", restart[std::min<int>(o.Restart, 2)]);
    parent.AddWordChild("numStart").AddWordAttr("val", Num(o.StartAt));
    if (o.Position >= 0 && o.Position <= 3) parent.AddWordChild("pos").AddWordAttr("val", pos[o.Position]);
}

void TDocxWriter::SectionProps(const TSection& s, TXML& parent) {
    TXML& sp = parent.AddWordChild("sectPr");
    const TPageParams& p = s.PageParams;
    TXML& sz = sp.AddWordChild("pgSz").AddWordAttr("w", Num(p.Width)).AddWordAttr("h", Num(p.Height));
    if (p.Orientation == 1) sz.AddWordAttr("orient", "landscape");
    sp.AddWordChild("pgMar")
        .AddWordAttr("top", Num(p.TopMargin)).AddWordAttr("right", Num(p.RightMargin))
        .AddWordAttr("bottom", Num(p.BottomMargin)).AddWordAttr("left", Num(p.LeftMargin))
        .AddWordAttr("header", Num(p.HeaderDistance)).AddWordAttr("footer", Num(p.FooterDistance))
        .AddWordAttr("gutter", "0");
    if (p.DifferentFirstPage) sp.AddWordChild("titlePg");
    const TSectFormat& f = s.Format;
    TXML& cols = sp.AddWordChild("cols");
    if (!f.EqualColumns) cols.AddWordAttr("equalWidth", "0");
    if (f.LineBetween) cols.AddWordAttr("sep", "1");
    cols.AddWordAttr("space", Num(f.ColumnSpacing));
    const int count = std::clamp(f.ColumnCount, 1, MaxSectionColumns);
    if (count > 1) {
        cols.AddWordAttr("num", Num(count));
        if (!f.EqualColumns)
            for (int i = 0; i < count; ++i) {
                TXML& col = cols.AddWordChild("col").AddWordAttr("w", Num(f.Columns[i].Width));
                if (i + 1 < count) col.AddWordAttr("space", Num(f.Columns[i].Spacing));
            }
    }
    if (s.Index > 0 && size_t(s.Index) <= Doc.Sections.size()) {
        static const char* kinds[] = {"continuous", "nextPage", "evenPage", "oddPage"};
        const int32_t kind = Doc.Sections[size_t(s.Index - 1)]->Format.BreakKind;
        if (kind != 1 && kind >= 0 && kind <= 3) sp.AddWordChild("type").AddWordAttr("val", kinds[kind]);
    }
    if (p.SuppressEndnotes) sp.AddWordChild("noEndnote");
    static const char* pageFormats[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman"};
    TXML& pg = sp.AddWordChild("pgNumType").AddWordAttr("fmt", pageFormats[std::min<int>(s.PageNumberFormat, 4)]);
    if (s.PageNumberStart != -1) pg.AddWordAttr("start", Num(s.PageNumberStart));
    NoteOptions(s.FootnoteOptions, sp.AddWordChild("footnotePr"));
    NoteOptions(s.EndnoteOptions, sp.AddWordChild("endnotePr"));
    for (int slot = 0; slot < 6; ++slot) HeaderFooter(s, slot, sp);
}

// ---- Stories of their own -------------------------------------------------

namespace {
bool ParsOfRange(const TFragment& r, int32_t& first, int32_t& last) {
    first = r.Start.Par;
    last = r.End.Offset == 0 && r.End.Par > r.Start.Par ? r.End.Par - 1 : r.End.Par;
    return first >= 0 && last >= first;
}
} // namespace

void TDocxWriter::HeaderFooter(const TSection& s, int slot, TXML& sectPr) {
    const TField* field = s.HeaderFooter[slot];
    if (!field || CurrentPart != DocumentPart) return;
    // A selection saved while a header or footer is edited brings none, nor
    // does a section the saved range does not reach the end of.
    if (Doc.Flag(dfSavingSelection) && Doc.EditedHeaderFooter) return;
    if (!s.RangeReachesEnd(Ctx.Range)) return;
    TFragment range;
    if (!GetFieldRange(Doc, *field, range)) return;
    int32_t first, last;
    if (!ParsOfRange(range, first, last) || last >= Doc.ParCount()) return;
    // An empty one is left out in the range's first section; a later
    // section writes it, so that it does not take the previous section's.
    const bool empty = first == last && Doc.Par(first) && Doc.Par(first)->Text.Size <= 1;
    if (empty && s.FirstPar <= Ctx.Range.Start.Par) return;
    const bool header = slot == 0 || slot == 1 || slot == 4;
    const std::string kind = header ? "header" : "footer";
    const int n = header ? HeaderCount++ : FooterCount++;
    const std::string file = kind + Num(n) + ".xml";
    TPart& part = NewPart("word/" + file, header ? "w:hdr" : "w:ftr");
    BodyNamespaces(*part.Root);
    AddOverride("word/" + file, std::string(kWordMl) + kind + "+xml");
    static const char* types[] = {"even", "default", "even", "default", "first", "first"};
    sectPr.AddWordChild(kind + "Reference")
        .AddWordAttr("type", types[slot])
        .AddAttr("r:id", AddRel(*DocumentPart, kind, file, false));
    TPart* saved = CurrentPart;
    WriteRange(*part.Root, part, first, last, -1, -1);
    CurrentPart = saved;
}

void TDocxWriter::Note(const TField& reference, TXML& run) {
    const TField* text = reference.NoteText;
    const bool endnote = text && text->NoteKind == nkEndnote;
    TPart*& root = endnote ? Endnotes : Footnotes;
    const std::string kind = endnote ? "endnote" : "footnote";
    if (!root) {
        root = &NewPart("word/" + kind + "s.xml", "w:" + kind + "s");
        BodyNamespaces(*root->Root);
        AddOverride("word/" + kind + "s.xml", std::string(kWordMl) + kind + "s+xml");
        AddRel(*DocumentPart, kind + "s", kind + "s.xml", false);
        for (int i = 0; i < 2; ++i) {
            TXML& sep = root->Root->AddWordChild(kind)
                            .AddWordAttr("type", i == 0 ? "separator" : "continuationSeparator")
                            .AddWordAttr("id", Num(i));
            TXML& p = sep.AddWordChild("p");
            p.AddWordChild("pPr").AddWordChild("spacing").AddWordAttr("after", "0").AddWordAttr("line", "240")
                .AddWordAttr("lineRule", "auto");
            p.AddWordChild("r").AddWordChild(i == 0 ? "separator" : "continuationSeparator");
        }
    }
    int& next = endnote ? NextEndnoteId : NextFootnoteId;
    const int id = next++;
    TXML& note = root->Root->AddWordChild(kind).AddWordAttr("id", Num(id));
    TFragment range;
    int32_t first, last;
    if (text && GetFieldRange(Doc, *text, range) && ParsOfRange(range, first, last) && last < Doc.ParCount()) {
        TPart* saved = CurrentPart;
        const int savedRef = NoteRef;
        NoteRef = 0;
        WriteRange(note, *root, first, last, -1, -1);
        NoteRef = savedRef;
        CurrentPart = saved;
    }
    if (!note.Count()) note.AddWordChild("p");
    TXML& ref = run.AddWordChild(kind + "Reference");
    if (!reference.AutoNumber) ref.AddWordAttr("customMarkFollows", "1");
    ref.AddWordAttr("id", Num(id));
}

// ---- Pictures -------------------------------------------------------------

std::string TDocxWriter::PictureFile(TDocObject& object) {
    if (!object.Image) return {};
    TDocObjectImage& image = *object.Image;
    std::string bytes;
    bool jpeg = false;
    if (image.JpegSource && !image.JpegSource->Empty()) {
        bytes = image.JpegSource->Data();
        jpeg = true;
    } else {
        bytes = image.GetPngData();
    }
    if (bytes.empty()) return {};
    ++ImageCount;
    const std::string name = "image" + Num(ImageCount) + (jpeg ? ".jpeg" : ".png");
    AddDefault(jpeg ? 1 : 2);
    Files.emplace_back("word/media/" + name, std::move(bytes));
    return AddRel(*CurrentPart, "image", "media/" + name, false);
}

void TDocxWriter::Drawing(TDocObject& object, TXML& run) {
    const std::string id = PictureFile(object);
    if (id.empty()) return;
    const int64_t cx = int64_t(object.Width) * object.ScaleX / 100 * 635;
    const int64_t cy = int64_t(object.Height) * object.ScaleY / 100 * 635;
    // Every picture gets its own id: consumers reject a package where two share one.
    const std::string picId = Num(++PictureId);
    TXML& inl = run.AddWordChild("drawing").AddChild("wp:inline");
    inl.AddChild("wp:extent").AddAttr("cx", Num(cx)).AddAttr("cy", Num(cy));
    inl.AddChild("wp:docPr").AddAttr("id", picId).AddAttr("name", "Picture " + picId);
    TXML& gd = inl.AddChild("a:graphic")
                   .AddAttr("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main")
                   .AddChild("a:graphicData")
                   .AddAttr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    TXML& pic = gd.AddChild("pic:pic").AddAttr("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    TXML& nv = pic.AddChild("pic:nvPicPr");
    nv.AddChild("pic:cNvPr").AddAttr("id", picId).AddAttr("name", "Picture " + picId);
    nv.AddChild("pic:cNvPicPr").AddChild("a:picLocks").AddAttr("noChangeAspect", object.LockAspectRatio ? "1" : "0");
    TXML& fill = pic.AddChild("pic:blipFill");
    fill.AddChild("a:blip").AddAttr("r:embed", id);
    fill.AddChild("a:srcRect");
    fill.AddChild("a:stretch").AddChild("a:fillRect");
    TXML& sp = pic.AddChild("pic:spPr").AddAttr("bwMode", "auto");
    TXML& xfrm = sp.AddChild("a:xfrm");
    xfrm.AddChild("a:off").AddAttr("x", "0").AddAttr("y", "0");
    xfrm.AddChild("a:ext").AddAttr("cx", Num(cx)).AddAttr("cy", Num(cy));
    sp.AddChild("a:prstGeom").AddAttr("prst", "rect").AddChild("a:avLst");
    sp.AddChild("a:noFill");
    if (object.Fitted) {
        TXML& own = inl.AddChild("zel:zoomToFitPage");
        own.IsComment = true;
        own.Text = u"1";
    }
}

// A picture bullet as VML: its displayed size in points.
bool TDocxWriter::VmlPicture(TDocObject& object, TXML& parent) {
    const std::string id = PictureFile(object);
    if (id.empty()) return false;
    auto points = [](int64_t twips) {
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(twips) * 0.05);
        return std::string(buffer, r.ptr);
    };
    const int64_t w = int64_t(object.Width) * object.ScaleX / 100, h = int64_t(object.Height) * object.ScaleY / 100;
    TXML& shape = parent.AddWordChild("pict").AddChild("v:shape");
    shape.AddAttr("style", "width:" + points(w) + "pt;height:" + points(h) + "pt");
    shape.AddChild("v:imagedata").AddAttr("r:id", id).AddAttr("o:title", "");
    if (object.LockAspectRatio) shape.AddChild("o:lock").AddAttr("v:ext", "edit").AddAttr("aspectratio", "t");
    return true;
}

// ---- The body -------------------------------------------------------------

void TDocxWriter::WriteRange(TXML& container, TPart& part, int32_t firstPar, int32_t lastPar, int32_t startOffset,
                             int32_t endOffset) {
    CurrentPart = &part;
    const size_t savedBase = RangeOpenBase;
    RangeOpenBase = OpenFields.size();
    std::vector<const TField*> deferred;
    for (int32_t i = firstPar; i <= lastPar; ++i)
        Paragraph(container, i, i == firstPar ? startOffset : -1, i == lastPar ? endOffset : -1, i == lastPar,
                  deferred);
    RangeOpenBase = savedBase;
}

void TDocxWriter::Paragraph(TXML& container, int32_t index, int32_t from, int32_t to, bool last,
                            std::vector<const TField*>& deferred) {
    TPar& par = *Doc.Par(index);
    const int32_t story = Doc.StoryOf(index);
    TXML& p = container.AddWordChild("p");
    int32_t style = par.Format[paStyle];
    if (style == NotSet || style < 0 || size_t(style) >= ResolvedPar.size()) style = 0;
    TParFormat pf = par.Format;
    const TParFormat& sp = ResolvedPar[size_t(style)];
    for (int a = 0; a < ParAttributeCount; ++a)
        if (a != paStyle && a != paInTable && pf[a] == sp[a]) pf[a] = NotSet;
    pf[paInTable] = NotSet;
    pf[paStyle] = style;
    TXML* pPr = ParProps(pf, p, style);
    if (!pPr) pPr = &p.AddWordChild("pPr");

    TCharFormat running = DefaultCharFormat;
    const TCharFormat& reference = ResolvedChar[size_t(style)];
    TXML* run = nullptr;
    TXML* text = nullptr;
    bool paragraphEndSeen = false;
    auto closeRun = [&]() { run = nullptr; text = nullptr; };
    auto currentRun = [&]() -> TXML& {
        if (run) return *run;
        run = &p.AddWordChild("r");
        TCharFormat rf = running;
        for (int a = 0; a < CharAttributeCount; ++a) {
            if (a == caCharStyle) {
                rf[a] = NotSet;
                continue;
            }
            int32_t ref = reference[a];
            if (rf[a] == ref || (IsToggle(a) && ref != NotSet && (rf[a] != 0) == (ref != 0))) rf[a] = NotSet;
        }
        if (rf[caFont] != NotSet && reference[caFont] != NotSet && FontManager &&
            FontManager->FaceNameOf(rf[caFont]) == FontManager->FaceNameOf(reference[caFont]))
            rf[caFont] = NotSet;
        RunProps(rf, *run);
        text = nullptr;
        return *run;
    };
    auto currentText = [&]() -> TXML& {
        TXML& r = currentRun();
        if (!text) text = &r.AddWordChild("t");
        return *text;
    };
    auto endField = [&](const TField* f) {
        const auto it = std::find(OpenFields.begin(), OpenFields.end(), f);
        if (it == OpenFields.end()) return;  // began before the range
        if (paragraphEndSeen && !last) {
            deferred.push_back(f);
            return;
        }
        OpenFields.erase(it);
        if (f->Kind == fkField) {
            currentRun().AddWordChild("fldChar").AddWordAttr("fldCharType", "end");
            text = nullptr;  // what follows is no longer the result
        } else if (f->Kind == fkBookmark) {
            const size_t n = size_t(std::find_if(Doc.FieldTable.begin(), Doc.FieldTable.end(),
                                                 [&](const auto& o) { return o.get() == f; }) -
                                    Doc.FieldTable.begin());
            p.AddWordChild("bookmarkEnd").AddWordAttr("id", Num(int64_t(n)));
            closeRun();
        } else if (f->Kind == fkNoteReference || f->Kind == fkNoteNumberMark) {
            NoteRef = 0;
            closeRun();
        }
    };
    std::vector<const TField*> carried;
    carried.swap(deferred);
    for (const TField* f : carried) endField(f);

    const TMemory& c = par.Content;
    int32_t chars = 0;
    uint32_t codePage = uint32_t(CodePageOfFont(running[caFont]));
    for (int32_t off = 0; off < c.Size;) {
        const bool inside = (from < 0 || chars >= from) && (to < 0 || chars < to);
        if (IsTagAt(c, off)) {
            const uint8_t kind = TagKindAt(c.Data + off);
            const int32_t value = TagValueAt(c.Data + off);
            off += ParTagSize;
            if (IsAttributeKind(kind)) {
                if (running[kind] != value) {
                    running[kind] = value;
                    if (kind == caFont) codePage = uint32_t(CodePageOfFont(value));
                    closeRun();
                }
                continue;
            }
            if (IsCharacterKind(kind)) ++chars;
            if (!inside && kind != tkFieldEnd) continue;
            switch (kind) {
            case tkSpecialChar:
                switch (value) {
                case scColumnBreak: currentRun().AddWordChild("br").AddWordAttr("type", "column"); text = nullptr; break;
                case scLineBreak: currentRun().AddWordChild("br").AddWordAttr("type", "textWrapping"); text = nullptr; break;
                case scPageBreak: currentRun().AddWordChild("br").AddWordAttr("type", "page"); text = nullptr; break;
                case scTab: currentRun().AddWordChild("tab"); text = nullptr; break;
                case scNonBreakingSpace: currentText().Text += u'\u00A0'; break;
                case scNonBreakingHyphen: currentRun().AddWordChild("noBreakHyphen"); text = nullptr; break;
                case scEmDash: currentText().Text += u'\u2014'; break;
                case scEnDash: currentText().Text += u'\u2013'; break;
                case scOptionalHyphen: currentRun().AddWordChild("softHyphen"); text = nullptr; break;
                case scNoteMark:
                    if (story == stFootnotes) currentRun().AddWordChild("footnoteRef");
                    else if (story == stEndnotes) currentRun().AddWordChild("endnoteRef");
                    text = nullptr;
                    break;
                case scEnSpace: currentText().Text += u'\u2002'; break;
                case scEmSpace: currentText().Text += u'\u2003'; break;
                case scQuarterEmSpace: currentText().Text += u'\u2005'; break;
                case 2: case 3: case 4: case 5: paragraphEndSeen = true; break;
                default: break;
                }
                break;
            case tkUnicodeChar: currentText().Text += char16_t(uint16_t(value)); break;
            case tkSectionBreak:
                paragraphEndSeen = true;
                if (story == stMain)
                    for (const auto& s : Doc.Sections)
                        if (s->Handle == value) {
                            SectionProps(*s, *pPr);
                            break;
                        }
                break;
            case tkPicture:
            case tkOleObject:
                if (value >= 1 && size_t(value) <= Doc.Objects.size() && Doc.Objects[size_t(value - 1)]) {
                    Drawing(*Doc.Objects[size_t(value - 1)], currentRun());
                    text = nullptr;
                }
                break;
            case tkFieldStart: {
                const TField* f = FieldOfMark(value);
                if (!f) break;
                OpenFields.push_back(f);
                if (f->Kind == fkField) {
                    TXML& r = currentRun();
                    r.AddWordChild("fldChar").AddWordAttr("fldCharType", "begin");
                    r.AddWordChild("instrText").Text = CodePageToWide(" " + f->Instruction + " ", codePage);
                    r.AddWordChild("fldChar").AddWordAttr("fldCharType", "separate");
                    text = nullptr;
                } else if (f->Kind == fkBookmark) {
                    const size_t n = size_t(value - 1);
                    p.AddWordChild("bookmarkStart").AddWordAttr("id", Num(int64_t(n))).AddWordAttrW(
                        "name", CodePageToWide(f->Instruction, codePage));
                    closeRun();
                } else if (f->Kind == fkNoteReference) {
                    // The reference's own formats stand right behind its start.
                    for (int32_t at = off; at < c.Size && IsTagAt(c, at) && IsAttributeKind(TagKindAt(c.Data + at));
                         at += ParTagSize)
                        running[TagKindAt(c.Data + at)] = TagValueAt(c.Data + at);
                    closeRun();
                    NoteRef = f->NoteText && f->NoteText->NoteKind == nkEndnote ? 2 : 1;
                    if (story == stMain) Note(*f, currentRun());
                    text = nullptr;
                } else if (f->Kind == fkNoteNumberMark) {
                    NoteRef = story == stEndnotes ? 2 : 1;
                    closeRun();
                }
                break;
            }
            case tkFieldEnd:
                if (const TField* f = FieldOfMark(value)) endField(f);
                break;
            default: break;
            }
            continue;
        }
        // A stretch of text bytes in the font's code page.
        int32_t end = off;
        while (end < c.Size && !IsTagAt(c, end)) ++end;
        std::string bytes;
        for (int32_t i = off; i < end; ++i) {
            const bool in = (from < 0 || chars >= from) && (to < 0 || chars < to);
            ++chars;
            if (in && c.Data[i] >= 32) bytes.push_back(char(c.Data[i]));
        }
        if (!bytes.empty()) currentText().Text += CodePageToWide(bytes, codePage);
        off = end;
    }
    if (last)
        while (OpenFields.size() > RangeOpenBase) {
            const TField* f = OpenFields.back();
            paragraphEndSeen = false;
            endField(f);
            if (OpenFields.size() > RangeOpenBase && OpenFields.back() == f) OpenFields.pop_back();
        }
    // The paragraph mark's format.
    TCharFormat mark = running;
    bool any = false;
    for (int a = 0; a < CharAttributeCount; ++a) {
        if (a == caCharStyle || mark[a] == reference[a] ||
            (IsToggle(a) && reference[a] != NotSet && (mark[a] != 0) == (reference[a] != 0)))
            mark[a] = NotSet;
        any = any || mark[a] != NotSet;
    }
    if (any) {
        const int savedRef = NoteRef;
        NoteRef = 0;
        RunProps(mark, *pPr);
        NoteRef = savedRef;
    }
}

// ---- Package-level parts --------------------------------------------------

void TDocxWriter::Settings() {
    AddOverride("word/settings.xml", std::string(kWordMl) + "settings+xml");
    AddRel(*DocumentPart, "settings", "settings.xml", false);
    TPart& part = NewPart("word/settings.xml", "w:settings");
    TXML& s = *part.Root;
    s.AddAttr("xmlns:o", "urn:schemas-microsoft-com:office:office")
        .AddAttr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .AddAttr("xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math")
        .AddAttr("xmlns:v", "urn:schemas-microsoft-com:vml")
        .AddAttr("xmlns:w10", "urn:schemas-microsoft-com:office:word")
        .AddAttr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main")
        .AddAttr("xmlns:sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main");
    static const char* modes[] = {"none", "bestFit", "textFit", "fullPage", "fullPage"};
    TXML& zoom = s.AddWordChild("zoom");
    if (Doc.ZoomMode >= 1 && Doc.ZoomMode <= 4) zoom.AddWordAttr("val", modes[Doc.ZoomMode]);
    zoom.AddWordAttr("percent", Num(std::clamp<int32_t>(Doc.Zoom, MinZoom, MaxZoom)));
    s.AddWordChild("defaultTabStop").AddWordAttr("val", Num(Doc.DefaultTabWidth));
    if (Doc.AutoHyphenate) s.AddWordChild("autoHyphenation");
    if (!Doc.HyphenateCaps) s.AddWordChild("doNotHyphenateCaps");
    s.AddWordChild("hyphenationZone").AddWordAttr("val", Num(Doc.HyphenationZone));
    if (Ctx.RangeHasFootnotes) {
        TXML& fp = s.AddWordChild("footnotePr");
        fp.AddWordChild("footnote").AddWordAttr("id", "0");
        fp.AddWordChild("footnote").AddWordAttr("id", "1");
    }
    if (Ctx.RangeHasEndnotes) {
        TXML& ep = s.AddWordChild("endnotePr");
        ep.AddWordChild("endnote").AddWordAttr("id", "0");
        ep.AddWordChild("endnote").AddWordAttr("id", "1");
    }
    const TPageParams& first = Doc.Sections.front()->PageParams;
    if (first.DifferentOddEven) s.AddWordChild("evenAndOddHeaders");
    if (first.MirrorMargins) s.AddWordChild("mirrorMargins");
}

// The faces the text uses with their character sets, so that a symbol
// face's text keeps its glyphs when it is read again.
void TDocxWriter::FontTable() {
    if (!FontManager) return;
    struct TFace {
        std::string Name;
        int32_t Charset;
        uint8_t Kind;  // pitch and family
        bool operator<(const TFace& o) const { return Name < o.Name; }
    };
    std::vector<TFace> faces;
    for (size_t i = 0; i < Ctx.UsedFonts.size(); ++i) {
        if (!Ctx.UsedFonts[i]) continue;
        const std::string face = FontManager->FaceNameOf(int32_t(i));
        if (face.empty() || std::any_of(faces.begin(), faces.end(), [&](const TFace& f) { return f.Name == face; }))
            continue;
        const TRegFont* entry = FontManager->Entry(int32_t(i));
        faces.push_back({face, FontManager->CharsetOf(int32_t(i)), entry ? entry->PitchAndFamily : uint8_t(0)});
    }
    if (faces.empty()) return;
    std::sort(faces.begin(), faces.end());
    AddOverride("word/fontTable.xml", std::string(kWordMl) + "fontTable+xml");
    AddRel(*DocumentPart, "fontTable", "fontTable.xml", false);
    TXML& root = *NewPart("word/fontTable.xml", "w:fonts").Root;
    root.AddAttr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .AddAttr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    static const char* d = "0123456789ABCDEF";
    // The kind lets a face that is not installed fall back to one like it.
    static const char* families[] = {"auto", "roman", "swiss", "modern", "script", "decorative"};
    static const char* pitches[] = {"default", "fixed", "variable"};
    for (const TFace& face : faces) {
        TXML& f = root.AddWordChild("font").AddWordAttrW("name", Utf8ToWide(face.Name));
        if (face.Charset >= 0 && face.Charset <= 255)
            f.AddWordChild("charset").AddWordAttr("val", std::string{d[face.Charset >> 4], d[face.Charset & 15]});
        if (face.Kind >> 4 <= 5) f.AddWordChild("family").AddWordAttr("val", families[face.Kind >> 4]);
        if ((face.Kind & 3) <= 2) f.AddWordChild("pitch").AddWordAttr("val", pitches[face.Kind & 3]);
    }
}

void TDocxWriter::DocProps() {
    AddOverride("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    TXML& core = *NewPart("docProps/core.xml", "cp:coreProperties").Root;
    core.AddAttr("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties")
        .AddAttr("xmlns:dc", "http://purl.org/dc/elements/1.1/")
        .AddAttr("xmlns:dcterms", "http://purl.org/dc/terms/")
        .AddAttr("xmlns:dcmitype", "http://purl.org/dc/dcmitype/")
        .AddAttr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    const TDocProps& p = Doc.DocProps;
    auto when = [](double t) { return Utf8ToWide(FormatIsoDateTime(t)); };
    if (!p.Author.empty()) core.AddChild("dc:creator").Text = p.Author;
    if (p.Created != 0) core.AddChild("dcterms:created").AddAttr("xsi:type", "dcterms:W3CDTF").Text = when(p.Created);
    if (!p.LastAuthor.empty() && p.LastAuthor != p.Author) core.AddChild("cp:lastModifiedBy").Text = p.LastAuthor;
    if (p.Revised != 0 && p.Revised != p.Created)
        core.AddChild("dcterms:modified").AddAttr("xsi:type", "dcterms:W3CDTF").Text = when(p.Revised);
    if (p.Printed != 0) core.AddChild("cp:lastPrinted").Text = when(p.Printed);
    if (!p.Title.empty()) core.AddChild("dc:title").Text = p.Title;
    if (!p.Subject.empty()) core.AddChild("dc:subject").Text = p.Subject;
    if (!p.Keywords.empty()) core.AddChild("cp:keywords").Text = p.Keywords;
    if (!p.Comments.empty()) core.AddChild("dc:description").Text = p.Comments;

    AddOverride("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    TXML& app = *NewPart("docProps/app.xml", "Properties").Root;
    app.AddAttr("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties")
        .AddAttr("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    app.AddChild("Application").Text = u"Velmoria Word Processor";
    auto own = [&](const char* name, const std::string& value) {
        TXML& n = app.AddChild(name);
        n.IsComment = true;
        n.Text = Utf8ToWide(value);
    };
    own("zel:appVersion", "1.6.6.1");
    if (Options.LoadSave.SaveCaretPos && !(Ctx.Flags & sfCopy)) {
        if (Doc.Caret.Par > 0) own("zel:caretPosPar", Num(Doc.Caret.Par));
        if (Doc.Caret.Offset > 0) own("zel:caretPosChar", Num(Doc.Caret.Offset));
    }
}

void TDocxWriter::PrepareStyles() {
    const int count = Doc.Styles ? Doc.Styles->Count() : 0;
    StyleIds.assign(size_t(count), "");
    std::unordered_set<std::string> taken;
    int counter = 0;
    auto lower = [](std::string s) {
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
        return s;
    };
    auto give = [&](const std::string& name) {
        std::string id;
        for (char ch : name)
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) id += ch;
        while (id.empty() || taken.count(lower(id))) id = "Style" + Num(counter++);
        taken.insert(lower(id));
        return id;
    };
    for (int i = count; i-- > 0;) StyleIds[size_t(i)] = give((*Doc.Styles)[i].Name);
    FootnoteRefId = give("Footnote Reference");
    EndnoteRefId = give("Endnote Reference");

    WriterDefaultChar = DefaultCharFormat;
    WriterDefaultChar[caSize] = 20;
    ResolvedChar.assign(size_t(std::max(count, 1)), WriterDefaultChar);
    ResolvedPar.assign(size_t(std::max(count, 1)), DefaultParFormat);
    for (int i = 0; i < count; ++i) {
        TCharFormat cf;
        TParFormat pf;
        GetEffectiveStyleFormat((*Doc.Styles)[i], &cf, &pf, esfFromNotSet);
        for (int a = 0; a < CharAttributeCount; ++a)
            if (cf[a] == NotSet) cf[a] = WriterDefaultChar[a];
        cf[caCharStyle] = -1;
        for (int a = 0; a < ParAttributeCount; ++a)
            if (pf[a] == NotSet) pf[a] = DefaultParFormat[a];
        ResolvedChar[size_t(i)] = cf;
        ResolvedPar[size_t(i)] = pf;
    }
    for (const auto& [list, number] : Ctx.ExportedLists)
        if (list) ListNumbers[list->Handle] = number;
}

void TDocxWriter::Numbering() {
    if (Ctx.ExportedLists.empty()) return;
    AddOverride("word/numbering.xml", std::string(kWordMl) + "numbering+xml");
    AddRel(*DocumentPart, "numbering", "numbering.xml", false);
    TPart& part = NewPart("word/numbering.xml", "w:numbering");
    BodyNamespaces(*part.Root);
    CurrentPart = &part;
    auto sorted = Ctx.ExportedLists;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Picture bullets first, as the schema has them, numbered from 0.
    std::map<const TListLevel*, int> bulletIds;
    for (const auto& [list, number] : sorted)
        for (int l = 0; l < (list->SingleLevel ? 1 : ListLevelCount); ++l) {
            const TListLevel& level = list->Levels[l];
            if (!level.PictureBullet) continue;
            const int id = int(bulletIds.size());
            TXML& bullet = part.Root->AddWordChild("numPicBullet").AddWordAttr("numPicBulletId", Num(id));
            if (VmlPicture(*level.PictureBullet, bullet)) bulletIds[&level] = id;
        }
    // A list level names the style whose own format puts paragraphs on it;
    // the first such style wins, as styles are visited from the last.
    std::map<std::pair<int32_t, int>, size_t> levelStyles;
    for (int i = Doc.Styles ? Doc.Styles->Count() : 0; i-- > 0;) {
        const TParFormat& own = (*Doc.Styles)[i].ParFormat;
        if (own[paList] == NotSet || own[paList] <= 0 || own[paListLevel] == NotSet) continue;
        if (size_t(i) < StyleIds.size()) levelStyles[{own[paList], int(own[paListLevel])}] = size_t(i);
    }
    for (const auto& [list, number] : sorted) {
        TXML& an = part.Root->AddWordChild("abstractNum").AddWordAttr("abstractNumId", Num(number));
        an.AddWordChild("multiLevelType").AddWordAttr("val", list->SingleLevel ? "singleLevel" : "multilevel");
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) {
            const TListLevel& level = list->Levels[l];
            TXML& lvl = an.AddWordChild("lvl").AddWordAttr("ilvl", Num(l));
            lvl.AddWordChild("start").AddWordAttr("val", Num(level.StartAt));
            if (const char* f = ListFormatName(level.NumberFormat)) lvl.AddWordChild("numFmt").AddWordAttr("val", f);
            if (const auto b = bulletIds.find(&level); b != bulletIds.end())
                lvl.AddWordChild("lvlPicBulletId").AddWordAttr("val", Num(b->second));
            RunProps(level.CharFormat, lvl);
            TParFormat pf = level.ParFormat;
            pf[paStyle] = NotSet;
            const bool saved = WritingStyles;
            WritingStyles = true;  // no pStyle, tabs as they stand
            ParProps(pf, lvl, 0);
            WritingStyles = saved;
            static const char* jc[] = {"left", "center", "right"};
            lvl.AddWordChild("lvlJc").AddWordAttr("val", jc[std::clamp<int>(level.Justification, 0, 2)]);
            std::u16string text;
            for (char16_t ch : level.LevelText) {
                if (ch <= 8) {
                    text += u'%';
                    text += char16_t(u'1' + ch);
                } else {
                    text += ch;
                }
            }
            lvl.AddWordChild("lvlText").AddWordAttrW("val", text);
            static const char* suff[] = {"tab", "space", "nothing"};
            lvl.AddWordChild("suff").AddWordAttr("val", suff[std::min<int>(level.Follow, 2)]);
            if (level.NoRestart) lvl.AddWordChild("lvlRestart").AddWordAttr("val", "0");
            if (level.Legal) lvl.AddWordChild("isLgl");
            if (const auto st = levelStyles.find({list->Handle, l}); st != levelStyles.end())
                lvl.AddWordChild("pStyle").AddWordAttr("val", StyleIds[st->second]);
        }
    }
    for (const auto& [list, number] : sorted)
        part.Root->AddWordChild("num").AddWordAttr("numId", Num(number)).AddWordChild("abstractNumId").AddWordAttr(
            "val", Num(number));
    CurrentPart = DocumentPart;
}

void TDocxWriter::Styles() {
    WritingStyles = true;
    AddOverride("word/styles.xml", std::string(kWordMl) + "styles+xml");
    AddRel(*DocumentPart, "styles", "styles.xml", false);
    TPart& part = NewPart("word/styles.xml", "w:styles");
    TXML& root = *part.Root;
    root.AddAttr("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .AddAttr("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    TXML& defaults = root.AddWordChild("docDefaults");
    TCharFormat dc;
    for (int a = 0; a < CharAttributeCount; ++a) dc[a] = NotSet;
    dc[caFont] = WriterDefaultChar[caFont];
    dc[caSize] = 20;
    dc[caLanguage] = WriterDefaultChar[caLanguage];
    RunProps(dc, defaults.AddWordChild("rPrDefault"));
    TParFormat dp;
    for (int a = 0; a < ParAttributeCount; ++a) dp[a] = NotSet;
    dp[paLineSpacing] = DefaultParFormat[paLineSpacing];
    dp[paLineSpacingMultiple] = DefaultParFormat[paLineSpacingMultiple];
    ParProps(dp, defaults.AddWordChild("pPrDefault"), 0);
    if (Doc.DefaultLanguage != 0) {
        TXML& lang = defaults.AddChild("zel:defLang");
        lang.IsComment = true;
        lang.Text = Utf8ToWide(Num(Doc.DefaultLanguage));
    }
    const int count = Doc.Styles ? Doc.Styles->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TStyle& s = (*Doc.Styles)[i];
        TXML& st = root.AddWordChild("style").AddWordAttr("type", "paragraph");
        if (i == 0) st.AddWordAttr("default", "1");
        st.AddWordAttr("styleId", StyleIds[size_t(i)]);
        st.AddWordChild("name").AddWordAttrW("val", Utf8ToWide(s.Name));
        TCharFormat cf = s.CharFormat;
        TParFormat pf = s.ParFormat;
        cf[caCharStyle] = NotSet;
        if (s.BasedOn >= 0 && s.BasedOn < count && s.BasedOn != i) {
            st.AddWordChild("basedOn").AddWordAttr("val", StyleIds[size_t(s.BasedOn)]);
            const TCharFormat& base = ResolvedChar[size_t(s.BasedOn)];
            for (int a = 0; a < CharAttributeCount; ++a)
                if (IsToggle(a) && cf[a] == 1 && base[a] == 1) cf[a] = NotSet;
            if (pf[paList] == 0 && ResolvedPar[size_t(s.BasedOn)][paList] == 0) pf[paList] = NotSet;
        } else if (pf[paList] == 0) {
            pf[paList] = NotSet;
        }
        if (s.Next >= 0 && s.Next < count && s.Next != i) st.AddWordChild("next").AddWordAttr("val", StyleIds[size_t(s.Next)]);
        pf[paStyle] = NotSet;
        RunProps(cf, st);
        TParFormat own = pf;
        ParProps(own, st, i);
        if (s.HotKey != 0) {
            TXML& hk = st.AddChild("zel:hotKey");
            hk.IsComment = true;
            hk.Text = Utf8ToWide(Num(s.HotKey));
        }
    }
    auto refStyle = [&](const std::string& id, const char* name, const TCharFormat& format) {
        TXML& st = root.AddWordChild("style").AddWordAttr("type", "character").AddWordAttr("styleId", id);
        st.AddWordChild("name").AddWordAttr("val", name);
        TCharFormat cf = format;
        cf[caCharStyle] = NotSet;
        RunProps(cf, st);
    };
    if (Ctx.RangeHasFootnotes) refStyle(FootnoteRefId, "Footnote Reference", Doc.FootnoteRefFormat);
    if (Ctx.RangeHasEndnotes) refStyle(EndnoteRefId, "Endnote Reference", Doc.EndnoteRefFormat);
    WritingStyles = false;
}

std::string TDocxWriter::Build() {
    Xml.WritePreserveSpace = true;
    Types = &Xml.NewRoot("Types", "[Content_Types].xml");
    Types->AddAttr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    AddDefault(3);
    AddDefault(5);
    TXML& pkgRels = Xml.NewRoot("Relationships", "_rels/.rels");
    pkgRels.AddAttr("xmlns", kRelNs);
    pkgRels.AddChild("Relationship").AddAttr("Id", "rId1").AddAttr("Type", std::string(kOfficeRel) + "officeDocument")
        .AddAttr("Target", "word/document.xml");
    pkgRels.AddChild("Relationship").AddAttr("Id", "rId2")
        .AddAttr("Type", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties")
        .AddAttr("Target", "docProps/core.xml");
    pkgRels.AddChild("Relationship").AddAttr("Id", "rId3").AddAttr("Type", std::string(kOfficeRel) + "extended-properties")
        .AddAttr("Target", "docProps/app.xml");
    AddOverride("word/document.xml", std::string(kWordMl) + "document.main+xml");
    DocumentPart = &NewPart("word/document.xml", "w:document");
    CurrentPart = DocumentPart;

    Settings();
    FontTable();
    DocProps();
    PrepareStyles();
    Numbering();
    Styles();

    BodyNamespaces(*DocumentPart->Root);
    TXML& body = DocumentPart->Root->AddWordChild("body");
    const TFragment& r = Ctx.Range;
    const int32_t mainEnd = Doc.StoryParCount[stMain] - 1;
    const int32_t first = std::clamp(r.Start.Par, 0, std::max(0, mainEnd));
    int32_t last = std::clamp(r.End.Par, first, std::max(0, Doc.ParCount() - 1));
    if (Doc.StoryOf(first) == stMain) last = std::min(last, mainEnd);
    WriteRange(body, *DocumentPart, first, last, r.Start.Offset > 0 ? r.Start.Offset : -1,
               (r.End.Par == last && r.End.Offset < (Doc.Par(last) ? Doc.Par(last)->Text.Size : 0)) ? r.End.Offset : -1);
    CurrentPart = DocumentPart;
    if (Doc.StoryOf(first) == stMain) {
        const TSection* s = Doc.SectionOf(last);
        SectionProps(s ? *s : *Doc.Sections.back(), body);
    }

    // Pack: every part with its relationships, the pictures, fixed stamps.
    TZipFile zip;
    zip.Open("package");
    std::vector<TXML*> roots{Types, &pkgRels};
    for (const auto& p : Parts) {
        Finish(*p->Root);
        roots.push_back(p->Root);
        if (p->Rels) roots.push_back(p->Rels);
    }
    for (TXML* root : roots)
        if (!zip.AddData(root->FileName, root->WriteToString(kHeader))) throw std::runtime_error("package entry");
    for (const auto& [name, bytes] : Files)
        if (!zip.AddData(name, bytes)) throw std::runtime_error("package entry");
    return zip.Bytes();
}

} // namespace

const std::vector<std::string_view>* DocxChildSequence(std::string_view tag) {
    const auto& seqs = Sequences();
    const auto it = seqs.find(tag);
    return it == seqs.end() ? nullptr : it->second;
}

uint8_t WriteDocx(TSaveContext& ctx) {
    if (!ctx.Doc || ctx.Doc->ParCount() == 0) return srFailed;
    std::string bytes;
    try {
        TDocxWriter writer(ctx);
        bytes = writer.Build();
    } catch (const std::exception&) {
        // Nothing was changed in the document and nothing is written.
        ShowMessageBox(WriteErrorText(ctx.Doc->FileName), mkError, mbOK);
        return srFailed;
    }
    if (ctx.ToMemory) {
        if (!ctx.Target) return srFailed;
        ctx.Target->Append(bytes.data(), int32_t(bytes.size()));
    } else {
        ctx.FileImage += bytes;
    }
    return srSaved;
}
