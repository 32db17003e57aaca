// The DOCX reader: the package and its parts, the walk of a story
// (paragraphs, runs, text, breaks, symbols, fields, hyperlinks, bookmarks,
// section breaks), notes, headers and footers, and pictures.
#include "formats/read/docx/DocxReader.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "formats/read/docx/DocxReaderState.h"

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";

std::string Utf8(const std::u16string& s) { return WideToUtf8(s); }

// The relationships part of a part: "word/document.xml" has "word/_rels/document.xml.rels".
std::string RelsPartName(const std::string& part) {
    // The folder is kept and "_rels/" goes in front of the bare name. A part at the package root,
    // such as "document.xml", has no slash and gives "_rels/document.xml.rels".
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

} // namespace

// The main story must already hold at least one paragraph, because the last one is taken as the
// place where text goes in.
TDocxReader::TDocxReader(TDoc& doc, TReaderInput& input) : Doc(doc), Input(input) {
    Fields.Doc = &doc;
    Fields.CurPar = doc.Par(doc.StoryParCount[stMain] - 1);
}

// ---- Parts ----------------------------------------------------------------

bool TDocxReader::PartBytes(const std::string& partName, std::string& bytes) {
    // Two entries under one name leave no way to tell which is the part.
    if (Package->IsDuplicated(partName)) throw std::runtime_error("part stored twice");
    return Package->Read(partName, bytes);
}

// Parses a part and attaches its relationships to the root, where Relationship later finds them.
// An empty name or a part that can't be read gives the shared empty node, so callers test IsEmpty
// or Count and never see a null.
const TXML& TDocxReader::LoadPart(const std::string& partName) {
    if (partName.empty()) return XMLEmptyNode();
    std::string bytes;
    if (!PartBytes(partName, bytes)) return XMLEmptyNode();
    const TXML& root = Xml.Parse(bytes, FoldZipName(partName));
    // A package whose parts would build more tree than any document needs,
    // or nest deeper than any document does, is damaged.
    if (Xml.LimitReached || Xml.DepthReached) throw std::length_error("package parts too large or too deep");
    if (root.IsEmpty()) return root;
    std::string relBytes;
    // A part without a relationships part is no error. Its references then find nothing.
    if (PartBytes(RelsPartName(root.FileName), relBytes)) {
        const TXML& rels = Xml.Parse(relBytes);
        if (!rels.IsEmpty()) root.SetRels(rels);
    }
    return root;
}

// Finds a part by its declared content type instead of a fixed path, through the Override entries
// of the content types part. The part name is resolved against an empty base, which is the package
// root.
const TXML& TDocxReader::PartOfType(std::string_view suffix, std::string_view prefix) {
    const std::u16string type = Utf8ToWide(std::string(prefix) + std::string(suffix));
    const TXML& over = ContentTypes->FindChildWithAttr("Override", "ContentType", type);
    if (over.IsEmpty()) return XMLEmptyNode();
    return LoadPart(ResolvePartName("", Utf8(over.Attr("PartName"))));
}

// The first lookup for a given parent, tag and attribute indexes the matching children, and later
// ones search that index instead of scanning the children again. The key includes the parent's
// address, so the tree must stay in place and unchanged while the reader uses it.
const TXML& TDocxReader::IndexedChild(const TXML& parent, std::string_view tag, std::string_view attr,
                                      std::u16string_view value) const {
    auto [it, made] = ChildIndexes.try_emplace({&parent, tag, attr});
    auto& index = it->second;
    if (made)
        for (const TXML* c : parent)
            if (c->Tag == tag)
                if (const TXMLText* v = c->FindAttr(attr)) index.emplace(v->view(), c);  // the first one wins
    const auto found = index.find(value);
    return found == index.end() ? XMLEmptyNode() : *found->second;
}

// Ids are unique only within one part: "rId1" in a header and "rId1" in the body are different
// targets. The lookup therefore goes by CurrentPart, which has to be right before any reference is
// followed.
const TXML& TDocxReader::Relationship(std::string_view id) const {
    if (id.empty()) return XMLEmptyNode();
    return IndexedChild(CurrentPart->Rels(), "Relationship", "Id", Utf8ToWide(std::string(id)));
}

// An external target gives an empty name, which LoadPart turns into the empty node, so a link out
// of the package is never looked up as a part.
std::string TDocxReader::RelatedPartName(const TXML& rel) const {
    if (rel.IsEmpty() || rel.Attr("TargetMode") == u"External") return {};
    return ResolvePartName(CurrentPart->FileName, Utf8(rel.Attr("Target")));
}

const TXML& TDocxReader::RelatedPart(std::string_view id) { return LoadPart(RelatedPartName(Relationship(id))); }

// ---- Model helpers --------------------------------------------------------

TPar& TDocxReader::NewParagraph() {
    // A null List means the main story, whose paragraphs go straight into the document. Otherwise
    // the paragraph is collected in the list that TStoryScope put in place.
    if (!List) return Doc.AppendParagraph(stMain);
    List->push_back(std::make_unique<TPar>(&Doc));
    TPar& par = *List->back();
    par.Format = DefaultParFormat;
    return par;
}

// The current paragraph is the last of its story, so the one before it is at size - 2. With three
// paragraphs that is index 1; with just one there is none and the result is null.
TPar* TDocxReader::PreviousParagraph() {
    if (List) return List->size() >= 2 ? (*List)[List->size() - 2].get() : nullptr;
    const int32_t n = Doc.StoryParCount[stMain];
    return n >= 2 ? Doc.Par(n - 2) : nullptr;
}

// Headers and notes are walked with their own part as CurrentPart, so comparing addresses tells
// them from the body. Section properties, notes, bookmark starts and page breaks all depend on
// this test.
bool TDocxReader::InMainStory() const { return CurrentPart == MainPart && !Doc.Flag(dfLoadIntoSubStory); }

bool TDocxReader::InsideToc() const {
    return std::any_of(FieldStack.begin(), FieldStack.end(),
                       [](const TDocxOpenField& f) { return f.Field && f.Field->Type == ftToc; });
}

// EmittedFormat mirrors the values in force at the end of the paragraph's content. A tag is
// written only on a change, so whoever appends a format tag directly must either update the mirror
// or put the old value back.
void TDocxReader::EmitValue(int attr, int32_t value) {
    if (EmittedFormat[attr] == value) return;
    EmittedFormat[attr] = value;
    AppendParagraphTag(CurPar().Content, uint8_t(attr), value);
}

// What the run asks for, completed by its character style and the
// paragraph's base, goes into the text where it differs from what stands.
void TDocxReader::Emit() {
    const TStyle* style = nullptr;
    const int32_t cs = RunFormat[caCharStyle];
    if (cs >= 0 && size_t(cs) < CharStyles.size()) style = CharStyles[size_t(cs)].get();
    // Inside a table of contents the Hyperlink style's underline and colour are left out, so the
    // entries keep the look of their paragraph. Other attributes of the style still apply.
    const bool hyperlinkInToc = style && style->Name == "Hyperlink" && InsideToc();
    for (int a = CharAttributeCount - 1; a >= 0; --a) {
        int32_t v = RunFormat[a];
        // The order of precedence is the run's own value, the character style, the paragraph's
        // base, then the default. If the run leaves bold unset and the style has none, a paragraph
        // base of 1 makes the text bold. The style attribute itself is not taken from the style.
        if (v == NotSet && style && a != caCharStyle) {
            const int32_t own = style->CharFormat[a];
            const bool toggle = (a >= caBold && a <= caDoubleStrike) || (a >= caSmallCaps && a <= caEngrave);
            if (own != NotSet && !(hyperlinkInToc && (a == caUnderline || a == caColor)))
                v = toggle ? (own != 0 ? 1 : 0) : own;
        }
        if (v == NotSet) v = ParBaseFormat[a];
        if (v == NotSet) v = DefaultCharFormat[a];
        EmitValue(a, v);
    }
}

void TDocxReader::AppendSpecial(uint8_t code) { AppendSpecialChar(CurPar(), code); }

void TDocxReader::AppendTextByte(uint8_t b) { AppendTextByteToPar(CurPar(), b); }

void TDocxReader::AppendUnicode(char16_t c) { AppendUnicodeCharToPar(CurPar(), c); }

// ---- The walk -------------------------------------------------------------

void TDocxReader::WalkContainer(const TXML& container) {
    for (const auto& child : container) Dispatch(*child);
}

// The body's blocks, telling the load's progress how far through them the
// walk has come, as a share of the package's size.
void TDocxReader::WalkBody(const TXML& body) {
    const size_t count = body.Count();
    size_t done = 0;
    for (const auto& child : body) {
        Dispatch(*child);
        ++done;
        // With 40000 bytes of input and 50 of 200 blocks done, this reports 10000. The division is
        // never reached with a count of zero, since the loop then has no turns.
        StepReadingProgress(size_t(double(Input.Bytes.size()) * double(done) / double(count)));
    }
}

// Sends each element to its reader. The order of the tests doesn't matter, as each compares the
// whole tag.
void TDocxReader::Dispatch(const TXML& n) {
    const std::string_view t = n.Tag;
    if (t == "w:p") Paragraph(n);
    else if (t == "w:r") Run(n);
    else if (t == "w:bookmarkStart") Bookmark(n, true);
    else if (t == "w:bookmarkEnd") Bookmark(n, false);
    else if (t == "w:fldSimple") SimpleField(n, false);
    else if (t == "w:hyperlink") SimpleField(n, true);
    else if (t == "w:sectPr") {
        if (InMainStory()) ReadSectionProps(n);
    } else if (t == "w:pPr" || t == "w:del" || t == "w:moveFrom" || t == "mc:AlternateContent" ||
               t == "w:rPr" || t == "w:tblPr" || t == "w:tblGrid" || t == "w:trPr" || t == "w:tcPr") {
        // Properties are read where they belong; deleted text is gone; a
        // markup-compatibility wrapper holds a choice we do not make.
    } else {
        // An unknown element is transparent: its children are walked in place. Text inside
        // wrappers such as w:ins or w:sdt is kept this way, and the paragraphs in table cells come
        // out in reading order.
        WalkContainer(n);
    }
}

// Fills the paragraph that is already waiting at the end of the story and leaves a new empty one
// behind it. A paragraph met while another is being read is skipped, since its text would land in
// the middle of the outer one and end it too early.
void TDocxReader::Paragraph(const TXML& p) {
    if (InParagraph) return;
    InParagraph = true;
    TPar& par = CurPar();
    TParFormat& f = par.Format;
    // Everything starts as NotSet, so that after reading the properties the attributes the
    // paragraph doesn't set can still be told apart and completed from the other sources.
    for (int a = 0; a < ParAttributeCount; ++a) f[a] = NotSet;
    const TXML& pPr = p.FindChild("w:pPr");
    ReadParProps(pPr, f);
    // The pointer leads into the document's list, so it is used at once. Handle 0 means no list,
    // an unset level counts as level 0, and a handle that matches no list gives null.
    auto listLevelFormat = [&](int32_t handle, int32_t level) -> const TParFormat* {
        if (handle == NotSet || handle == 0) return nullptr;
        for (const auto& l : Doc.Lists)
            if (l->Handle == handle) return &l->Level(level == NotSet ? 0 : level).ParFormat;
        return nullptr;
    };
    // Sources are applied from the strongest to the weakest: the paragraph's own properties, its
    // list level, its style, the style's list level, the document defaults, then the built-in
    // defaults. Moving one of these calls changes which source wins.
    if (const TParFormat* lf = listLevelFormat(f[paList], f[paListLevel])) CompleteParFormat(f, *lf);
    int32_t style = f[paStyle];
    // An absent or out-of-range style falls back to entry 0, so the index is valid for any table
    // that isn't empty.
    if (style == NotSet || style < 0 || size_t(style) >= ResolvedPar.size()) style = 0;
    if (!ResolvedPar.empty()) {
        const TParFormat& sp = ResolvedPar[size_t(style)];
        CompleteParFormat(f, sp);
        if (const TParFormat* lf = listLevelFormat(sp[paList], sp[paListLevel])) CompleteParFormat(f, *lf);
    }
    CompleteParFormat(f, DocDefaultPar);
    CompleteParFormat(f, DefaultParFormat);
    f[paStyle] = style;
    // Entries that cancel an inherited tab stop have to be present while the sources are merged,
    // so they are removed only afterwards.
    RemoveClearTabs(f);

    ParBaseFormat = ResolvedChar.empty() ? DocDefaultChar : ResolvedChar[size_t(style)];
    for (int a = 0; a < CharAttributeCount; ++a)
        if (ParBaseFormat[a] == NotSet) ParBaseFormat[a] = DocDefaultChar[a];
    // -1 stands for no character style. Emit takes a style only from 0 up, so the paragraph's base
    // never brings one in.
    ParBaseFormat[caCharStyle] = -1;
    // Each paragraph's tags are written against the default format, not against the end of the
    // paragraph before. Without this reset a value carried over from there would be taken as
    // already written and be missing here.
    EmittedFormat = DefaultCharFormat;
    RunFormat = ParBaseFormat;
    Emit();

    for (const auto& child : p)
        if (child->Tag != "w:pPr") Dispatch(*child);

    // The paragraph mark's own format.
    for (int a = 0; a < CharAttributeCount; ++a) RunFormat[a] = NotSet;
    const TXML& markProps = pPr.FindChild("w:rPr");
    // Without properties for the mark RunFormat stays NotSet throughout, and Emit falls back to
    // the paragraph's base. That also ends whatever format the last run left standing.
    if (markProps.Count()) ReadRunProps(markProps, RunFormat);
    Emit();

    const TXML& sectPr = pPr.FindChild("w:sectPr");
    // Properties inside a paragraph describe the section that this paragraph ends. They are read
    // while that section is still the last one, because HeaderFooter files its fields there, and
    // only then is the next section added. The break character replaces the paragraph end.
    if (!sectPr.IsEmpty() && InMainStory()) {
        ReadSectionProps(sectPr);
        TSection& current = *Doc.Sections.back();
        AppendParagraphTag(CurPar().Content, tkSectionBreak, current.Handle);
        CurPar().Text.AppendByte(scSectionBreak);
        TSection& next = Doc.AddSection();
        next.SetDefaults();
    } else {
        AppendSpecial(scParagraphEnd);
    }
    // One empty paragraph always waits at the end of the story. PreviousParagraph and the trimming
    // in HeaderFooter and Note count on it.
    Fields.CurPar = &NewParagraph();
    InParagraph = false;
}

void TDocxReader::Text(const std::u16string& text) {
    if (text.empty()) return;
    // The font switches for text outside the face's character set go
    // through the emitted format, so the next run's format is written against them.
    AppendWideTextToPar(CurPar(), text, EmittedFormat[caFont], TextScratch);
    CloseNoteMark();
}

// Ends the reference field of a note with a custom mark. Note leaves that field open, and the
// first text or symbol that follows becomes the mark, so both call this after writing.
void TDocxReader::CloseNoteMark() {
    if (!PendingNoteMark) return;
    AppendParagraphTag(CurPar().Content, tkFieldEnd, ReaderFieldMark(Fields, PendingNoteMark));
    PendingNoteMark = nullptr;
}

void TDocxReader::Run(const TXML& r) {
    // A run without properties looks like its paragraph, so the previous run's format must not
    // carry over.
    RunFormat = ParBaseFormat;
    Emit();
    for (const auto& childPtr : r) {
        const TXML& c = *childPtr;
        const std::string_view t = c.Tag;
        if (t == "w:rPr") {
            // The base is cleared before the run's properties are read. If its values stayed in
            // RunFormat they would count as the run's own and hide those of the character style in
            // Emit.
            for (int a = 0; a < CharAttributeCount; ++a) RunFormat[a] = NotSet;
            ReadRunProps(c, RunFormat);
            Emit();
        } else if (t == "w:t") {
            // Text at a level that is still collecting its instruction is not shown. Levels count
            // from 1, so the depth is tested first.
            if (FieldDepth > 0 && InInstruction[FieldDepth]) continue;  // not a result yet
            Text(c.Text);
        } else if (t == "w:tab" || t == "w:ptab") {
            AppendSpecial(scTab);
        } else if (t == "w:noBreakHyphen") {
            AppendSpecial(scNonBreakingHyphen);
        } else if (t == "w:softHyphen") {
            AppendSpecial(scOptionalHyphen);
        } else if (t == "w:footnoteRef" || t == "w:endnoteRef") {
            AppendSpecial(scNoteMark);
        } else if (t == "w:br") {
            const std::u16string type = c.Attr("w:type");
            if (type == u"column" || type == u"page") {
                // Page and column breaks have a place only in the body and are dropped elsewhere.
                // A break of any other type, or of none, becomes a line break.
                if (InMainStory()) AppendSpecial(type == u"page" ? scPageBreak : scColumnBreak);
            } else {
                AppendSpecial(scLineBreak);
            }
        } else if (t == "w:cr") {
            AppendSpecial(scLineBreak);
        } else if (t == "w:sym") {
            std::u16string face, code;
            if (!c.GetAttr("w:font", face) || face.empty()) continue;
            const int32_t font = FontOfFace(Utf8(face));
            // The symbol's font is switched on and off by direct tags around the character. Going
            // back to the emitted font keeps EmittedFormat true without changing it.
            const int32_t back = EmittedFormat[caFont];
            if (font != NotSet) AppendParagraphTag(CurPar().Content, caFont, font);
            if (c.GetAttr("w:char", code)) {
                uint32_t v = 0;
                // Takes one to four hex digits of either case. "F0B7" builds up as 15, 240, 3851
                // and 61623. Any other character, an empty code or a value below 0x20 writes no
                // symbol, but the font is still put back.
                bool hex = !code.empty() && code.size() <= 4;
                for (char16_t ch : code) {
                    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
                    if (d < 0) hex = false;
                    else v = v * 16 + uint32_t(d);
                }
                if (hex && v >= 0x20) {
                    // The full code travels in the tag, while the plain text gets a single
                    // placeholder byte.
                    AppendParagraphTag(CurPar().Content, tkUnicodeChar, int32_t(v));
                    CurPar().Text.AppendByte(scUnicodeChar);
                }
            }
            if (font != NotSet) AppendParagraphTag(CurPar().Content, caFont, back);
            CloseNoteMark();
        } else if (t == "w:fldChar" || t == "w:instrText") {
            ComplexFieldChar(c);
        } else if (t == "w:footnoteReference" || t == "w:endnoteReference") {
            Note(c, t == "w:endnoteReference");
        } else if (t == "w:drawing") {
            Drawing(c);
        } else if (t == "w:pict" || t == "w:object") {
            VmlPicture(c);
        } else if (t == "w:pgNum") {
            // The old page number element becomes a PAGE field with "1" as its result. It is
            // complete at once, so it is taken off the pending fields without going through
            // FieldStack.
            if (TField* f = FieldFromInstruction("PAGE", 255, Fields)) {
                CurPar().Content.AppendByte('1');
                CurPar().Text.AppendByte('1');
                RemovePendingField(Fields, f);
                AppendParagraphTag(CurPar().Content, tkFieldEnd, ReaderFieldMark(Fields, f));
            }
        }
    }
}

// ---- Fields and bookmarks -------------------------------------------------

void TDocxReader::CloseField(const TDocxOpenField& open) {
    // Field is null for a complex field that never reached its result and when no field came of
    // the instruction. Nothing was opened then, so nothing is closed.
    if (!open.Field) return;
    // The result is empty if the position is still the one noted at the start: same paragraph,
    // same text length.
    if (&CurPar() == open.StartPar && CurPar().Text.Size == open.StartPlain) {
        // An empty result gets a blank, so the field can be seen and chosen.
        CurPar().Content.AppendByte(' ');
        CurPar().Text.AppendByte(' ');
    }
    // When the current paragraph is still empty, the result ended with the one before, and the end
    // mark goes there instead of into the next paragraph. A field that began here has received its
    // blank by now and so stays here.
    TPar* target = &CurPar();
    if (CurPar().Text.Size == 0)
        if (TPar* previous = PreviousParagraph()) target = previous;
    AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, open.Field));
    RemovePendingField(Fields, open.Field);
}

// Complex fields still open where their story ends end with it.
void TDocxReader::CloseOpenFields() {
    while (!FieldStack.empty()) {
        const TDocxOpenField open = FieldStack.back();
        FieldStack.pop_back();
        CloseField(open);
    }
    FieldDepth = FieldOverflow = 0;
    for (bool& b : InInstruction) b = false;
}

void TDocxReader::SimpleField(const TXML& node, bool hyperlink) {
    TDocxOpenField open;
    if (hyperlink) {
        // The target is read straight from the relationship, because RelatedPartName would give
        // nothing for external links. A link inside the document may have no relationship, which
        // leaves the target empty and the anchor to say where it goes.
        const TXML& rel = Relationship(Utf8(node.Attr("r:id")));
        const std::string target = rel.IsEmpty() ? std::string() : Utf8(rel.Attr("Target"));
        const std::string instruction =
            BuildHyperlinkField(WideToCodePage(Utf8ToWide(target), UserAnsiCodePage()),
                                WideToCodePage(node.Attr("w:anchor"), UserAnsiCodePage()),
                                WideToCodePage(node.Attr("w:tooltip"), UserAnsiCodePage()));
        open.StartPar = &CurPar();
        open.StartPlain = CurPar().Text.Size;
        open.Field = FieldFromInstruction(instruction, 255, Fields);
    } else {
        open.StartPar = &CurPar();
        open.StartPlain = CurPar().Text.Size;
        open.Field = FieldFromInstruction(WideToCodePage(node.Attr("w:instr"), UserAnsiCodePage()), 255, Fields);
    }
    // The field stays on the stack while its content is walked, so that InsideToc can see it.
    FieldStack.push_back(open);
    WalkContainer(node);
    FieldStack.pop_back();
    CloseField(open);
}

// A complex field is spread over several runs: "begin" opens a level, instruction text collects,
// "separate" makes the field, and "end" closes it. For a single PAGE field the depth goes to 1,
// the text gathers in Instructions[0], and the runs after "separate" are its result. InInstruction
// counts levels from 1, Instructions from 0.
void TDocxReader::ComplexFieldChar(const TXML& c) {
    if (c.Tag == "w:instrText") {
        if (FieldOverflow == 0 && FieldDepth > 0 && InInstruction[FieldDepth]) {
            bool outer = false;  // a field nested in another's instruction is not part of it
            for (int d = 1; d < FieldDepth; ++d) outer = outer || InInstruction[d];
            if (!outer) Instructions[FieldDepth - 1] += WideToCodePage(c.Text, UserAnsiCodePage());
        }
        return;
    }
    const std::u16string type = c.Attr("w:fldCharType");
    if (type == u"begin") {
        // Levels beyond the limit are only counted, so that each "end" is matched with its own
        // "begin". One level too many raises FieldOverflow to 1, its end brings it back to 0, and
        // the next end closes a real field.
        if (FieldDepth >= kDocxMaxFieldDepth || FieldOverflow > 0) {
            ++FieldOverflow;  // deeper than the model keeps: its result stays text
            return;
        }
        FieldStack.push_back({});
        Instructions[FieldDepth].clear();
        ++FieldDepth;
        InInstruction[FieldDepth] = true;
    } else if (type == u"separate") {
        if (FieldOverflow > 0 || FieldDepth == 0 || !InInstruction[FieldDepth]) return;
        InInstruction[FieldDepth] = false;
        // While an enclosing level, or this one, is still collecting its instruction, no field is
        // made and Field stays null.
        for (int d = 1; d <= FieldDepth; ++d)
            if (InInstruction[d]) return;
        TDocxOpenField& top = FieldStack.back();
        // The start is noted here and not at "begin", because the result starts here and
        // CloseField measures emptiness from this point.
        top.StartPar = &CurPar();
        top.StartPlain = CurPar().Text.Size;
        top.Field = FieldFromInstruction(Instructions[FieldDepth - 1], 255, Fields);
    } else if (type == u"end") {
        if (FieldOverflow > 0) {
            --FieldOverflow;
            return;
        }
        if (FieldDepth == 0) return;
        // Clearing the flag first matters when "end" comes without "separate": the level would
        // otherwise count itself as an instruction. Its field was never made, so CloseField then
        // writes nothing.
        InInstruction[FieldDepth] = false;
        bool inside = false;
        for (int d = 1; d <= FieldDepth; ++d) inside = inside || InInstruction[d];
        if (!inside && !FieldStack.empty()) {
            const TDocxOpenField open = FieldStack.back();
            FieldStack.pop_back();
            CloseField(open);
        } else if (!FieldStack.empty()) {
            FieldStack.pop_back();
        }
        --FieldDepth;
    }
}

// Start and end are paired by id, as bookmarks may overlap and needn't nest. An end whose start
// was not taken up finds no entry and is ignored.
void TDocxReader::Bookmark(const TXML& node, bool start) {
    const int32_t id = DocxNumber(node.Attr("w:id"), 0);
    if (!start) {
        auto it = OpenBookmarks.find(id);
        if (it == OpenBookmarks.end()) return;
        TField* f = it->second.first;
        TPar* target = &CurPar();
        // An end that comes before any text belongs to the paragraph before. A bookmark begun in
        // the third paragraph and ended at the very start of the fifth closes in the fourth. One
        // begun in this same paragraph must close here, or its end would precede its start.
        if (CurPar().Text.Size == 0 && it->second.second != &CurPar())
            if (TPar* previous = PreviousParagraph()) target = previous;
        AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, f));
        RemovePendingField(Fields, f);
        OpenBookmarks.erase(it);
        return;
    }
    const std::string name = WideToCodePage(node.Attr("w:name"), UserAnsiCodePage());
    if (name.empty() || !InMainStory()) return;
    // The names are seeded from the bookmarks the document already has, so a name read from the
    // file can't repeat one of those either.
    if (BookmarkNames.empty())
        for (const TField* b : Doc.Bookmarks) BookmarkNames.insert(b->Instruction);
    // The first bookmark with a name wins. A second start under an id that is still open is
    // dropped too, as it would replace the entry that the end needs.
    if (BookmarkNames.count(name) || OpenBookmarks.count(id)) return;
    auto* field = new TField;
    field->Kind = fkBookmark;
    field->Instruction = name;
    field->Number = id;
    const int32_t mark = RegisterReaderField(Fields, field);
    AddPendingField(Fields, field);
    BookmarkNames.insert(name);
    OpenBookmarks[id] = {field, &CurPar()};
    AppendParagraphTag(CurPar().Content, tkFieldStart, mark);
}

// ---- Stories of their own -------------------------------------------------

namespace {

// Sets the walk up for a story of its own and restores the saved state at the end, also when an
// exception passes through. A note is read in the middle of a body paragraph, whose position and
// formats must be unchanged afterwards. The collected paragraphs belong to the scope and have to
// be moved out before it closes.
struct TStoryScope {
    TDocxReader& R;
    std::vector<std::unique_ptr<TPar>> Pars;
    TPar* SavedCurPar;
    std::vector<std::unique_ptr<TPar>>* SavedList;
    const TXML* SavedPart;
    bool SavedInParagraph;
    TCharFormat SavedBase, SavedRun, SavedEmitted;
    std::vector<TDocxOpenField> SavedStack;
    int SavedDepth, SavedOverflow;

    TStoryScope(TDocxReader& r, const TXML& part)
        : R(r), SavedCurPar(r.Fields.CurPar), SavedList(r.List), SavedPart(r.CurrentPart),
          SavedInParagraph(r.InParagraph), SavedBase(r.ParBaseFormat), SavedRun(r.RunFormat),
          SavedEmitted(r.EmittedFormat), SavedStack(std::move(r.FieldStack)), SavedDepth(r.FieldDepth),
          SavedOverflow(r.FieldOverflow) {
        // A vector that was moved from has no guaranteed content, so it is cleared explicitly.
        r.FieldStack.clear();
        r.FieldDepth = r.FieldOverflow = 0;
        r.CurrentPart = &part;
        // List must be set before NewParagraph is called, or the first paragraph would be added to
        // the story being left.
        r.List = &Pars;
        r.Fields.CurPar = &r.NewParagraph();
        r.InParagraph = false;
        r.EmittedFormat = DefaultCharFormat;
    }
    ~TStoryScope() {
        R.FieldStack = std::move(SavedStack);
        R.FieldDepth = SavedDepth;
        R.FieldOverflow = SavedOverflow;
        R.List = SavedList;
        R.Fields.CurPar = SavedCurPar;
        R.CurrentPart = SavedPart;
        R.InParagraph = SavedInParagraph;
        R.ParBaseFormat = SavedBase;
        R.RunFormat = SavedRun;
        R.EmittedFormat = SavedEmitted;
    }
};

} // namespace

// Reads the part into paragraphs of its own, encloses them in one field, and puts that field into
// the given slot of the section being read. If the relationship leads to no part, the slot is left
// alone.
void TDocxReader::HeaderFooter(const TXML& reference, int32_t slot) {
    if (!InMainStory()) return;
    const TXML& part = RelatedPart(Utf8(reference.Attr("r:id")));
    if (part.IsEmpty()) return;
    auto* field = new TField;
    field->Kind = uint8_t(fkHeaderFooter);
    std::vector<std::unique_ptr<TPar>> pars;
    {
        TStoryScope scope(*this, part);
        AppendParagraphTag(CurPar().Content, tkFieldStart, RegisterReaderField(Fields, field));
        WalkContainer(part);
        // The story's fields are closed while its own stack and paragraphs are in place. After the
        // scope the stack holds the outer story's fields again.
        CloseOpenFields();
        // The walk leaves one empty paragraph after the last paragraph end;
        // it goes, unless it holds the field's start (an empty header).
        if (scope.Pars.size() > 1 && scope.Pars.back()->Text.Size == 0) scope.Pars.pop_back();
        TPar& last = *scope.Pars.back();
        // The paragraph dropped above may be the one CurPar pointed to, and it is now freed.
        // AppendSpecial writes through CurPar, so it is set to the paragraph that remains.
        Fields.CurPar = &last;
        if (last.Text.Size == 0 || last.Text.Data[last.Text.Size - 1] != scParagraphEnd) AppendSpecial(scParagraphEnd);
        AppendParagraphTag(last.Content, tkFieldEnd, ReaderFieldMark(Fields, field));
        pars = std::move(scope.Pars);
    }
    // Set after the scope has closed and the story is complete.
    Doc.Sections.back()->HeaderFooter[slot] = field;
    StoryParagraphs(pars, stHeadersFooters);
}

// Gathers the paragraphs by story in the order they were read. Read moves them into the document
// after the body has been walked.
void TDocxReader::StoryParagraphs(std::vector<std::unique_ptr<TPar>>& pars, int32_t story) {
    std::vector<std::unique_ptr<TPar>>& to = StoryPars[story];
    to.insert(to.end(), std::make_move_iterator(pars.begin()), std::make_move_iterator(pars.end()));
    pars.clear();
}

// A note makes two fields that point at each other: the reference in the body and the text in the
// notes story. The note's text is read at once, at the place where its reference stands.
void TDocxReader::Note(const TXML& reference, bool endnote) {
    if (!InMainStory()) return;
    int32_t custom = 0;
    std::u16string v;
    if (reference.GetAttr("w:customMarkFollows", v)) custom = (v == u"on" || v == u"1" || v == u"true");
    auto* ref = new TField;
    ref->Kind = fkNoteReference;
    ref->AutoNumber = custom ? 0 : 1;
    const int32_t refMark = RegisterReaderField(Fields, ref);
    AppendParagraphTag(CurPar().Content, tkFieldStart, refMark);
    // An automatic mark is a single character, so the reference closes right behind it. A custom
    // mark is ordinary text that is still to come, so that field stays open.
    if (!custom) {
        AppendSpecial(scNoteMark);
        AppendParagraphTag(CurPar().Content, tkFieldEnd, refMark);
    }
    const TXML& part = endnote ? *EndnotesPart : *FootnotesPart;
    auto* text = new TField;
    text->Kind = fkNoteText;
    text->Reference = ref;
    text->NoteKind = endnote ? nkEndnote : nkFootnote;
    ref->NoteText = text;
    std::vector<std::unique_ptr<TPar>> pars;
    {
        TStoryScope scope(*this, part);
        AppendParagraphTag(CurPar().Content, tkFieldStart, RegisterReaderField(Fields, text));
        // If the notes part or the id is missing, this is the empty node and the walk writes
        // nothing. The note then gets a blank paragraph below, so its reference still has a text
        // to point at.
        const TXML& note = IndexedChild(part, endnote ? "w:endnote" : "w:footnote", "w:id", reference.Attr("w:id"));
        WalkContainer(note);
        CloseOpenFields();
        if (scope.Pars.size() > 1 && scope.Pars.back()->Text.Size == 0) scope.Pars.pop_back();
        TPar& last = *scope.Pars.back();
        Fields.CurPar = &last;
        if (last.Text.Size == 0) {
            last.Content.AppendByte(' ');
            last.Text.AppendByte(' ');
            AppendSpecial(scParagraphEnd);
        }
        AppendParagraphTag(last.Content, tkFieldEnd, ReaderFieldMark(Fields, text));
        pars = std::move(scope.Pars);
    }
    StoryParagraphs(pars, endnote ? stEndnotes : stFootnotes);
    // Set only after the note's own text has been read. Text calls CloseNoteMark, so setting it
    // earlier would end the body's reference field inside the note.
    if (custom) PendingNoteMark = ref;
}

// ---- Pictures -------------------------------------------------------------

std::unique_ptr<TDocPicture> TDocxReader::PictureFromReference(const TXML& node, std::string_view idAttr,
                                                               bool linkField) {
    // A picture asked for by r:embed may carry only r:link, which is then used instead. Whatever
    // goes wrong on the way to a loaded picture gives null, and the rest of the document is still
    // read.
    std::u16string id;
    if (!node.GetAttr(idAttr, id) && !(idAttr == "r:embed" && node.GetAttr("r:link", id))) return nullptr;
    const TXML& rel = Relationship(Utf8(id));
    std::u16string target;
    if (rel.IsEmpty() || !rel.GetAttr("Target", target)) return nullptr;
    if (rel.Attr("TargetMode") == u"External") {
        if (linkField) IncludePictureField(target);  // linked, never fetched here
        return nullptr;
    }
    std::string bytes, error;
    if (!PartBytes(ResolvePartName(CurrentPart->FileName, Utf8(target)), bytes)) return nullptr;
    TLoadedPicture loaded;
    if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) == TPictureLoadResult::Failed) return nullptr;
    return CreatePicture(&Doc, std::move(loaded));
}

void TDocxReader::IncludePictureField(std::u16string target) {
    // Each turn removes one "%20", so the loop ends: "my%20new.png" becomes "my new.png". Quotes
    // and control characters are dropped below because the name is put between quotes, and a quote
    // in it would end it early.
    for (size_t at; (at = target.find(u"%20")) != std::u16string::npos;) target.replace(at, 3, u" ");
    std::u16string clean;
    for (char16_t c : target)
        if (c >= 0x20 && c != u'"') clean.push_back(c);
    const std::string instruction = "INCLUDEPICTURE \"" + WideToCodePage(clean, UserAnsiCodePage()) + "\"";
    if (TField* f = FieldFromInstruction(instruction, 255, Fields)) {
        // The blank is the field's visible result, since no picture is loaded for it.
        CurPar().Content.AppendByte(' ');
        CurPar().Text.AppendByte(' ');
        RemovePendingField(Fields, f);
        AppendParagraphTag(CurPar().Content, tkFieldEnd, ReaderFieldMark(Fields, f));
    }
}

void TDocxReader::InsertPicture(std::unique_ptr<TDocPicture> picture) {
    // Past the object limit further pictures are dropped and the text goes on without them.
    if (!picture || Doc.Objects.size() >= kDocxMaxObjects) return;
    Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
    // The tag holds the position counted from 1, as the size is taken after the object was added:
    // the first object gets 1.
    AppendParagraphTag(CurPar().Content, tkPicture, int32_t(Doc.Objects.size()));
    CurPar().Text.AppendByte(scPicture);
}

namespace {
int32_t ScaleOf(int64_t emu, int32_t naturalTwips) {
    if (emu <= 0 || naturalTwips <= 0) return 100;
    // Gives a percentage, from 914400 EMU and 1440 twips to the inch; the factor 100 is already
    // taken out of 9144. At 2880 twips of natural width, 1828800 EMU gives 100 and 914400 gives
    // 50. The result is kept between 1 and 1000, and the product is computed in 64 bits because it
    // exceeds 32.
    return int32_t(std::clamp<int64_t>(emu * 1440 / (int64_t(naturalTwips) * 9144), 1, 1000));
}
} // namespace

void TDocxReader::Drawing(const TXML& drawing) {
    const TXML* frame = &drawing.FindChild("wp:inline");
    // Inline and anchored frames are read alike; an anchor's position is not used.
    if (frame->IsEmpty()) frame = &drawing.FindChild("wp:anchor");
    const TXML& extent = frame->FindChild("wp:extent");
    const int64_t cx = DocxNumber(extent.Attr("cx"), 0), cy = DocxNumber(extent.Attr("cy"), 0);
    const TXML& blip = frame->FindChild("a:graphic").FindChild("a:graphicData").FindChild("pic:pic")
                           .FindChild("pic:blipFill").FindChild("a:blip");
    std::unique_ptr<TDocPicture> picture = PictureFromReference(blip, "r:embed");
    if (!picture) return;
    // A missing or zero extent leaves the scale the picture was created with.
    if (cx > 0) picture->ScaleX = ScaleOf(cx, picture->Width);
    if (cy > 0) picture->ScaleY = ScaleOf(cy, picture->Height);
    if (!frame->FindChild("zel:zoomToFitPage").IsEmpty()) picture->Fitted = 1;
    InsertPicture(std::move(picture));
}

void TDocxReader::VmlPicture(const TXML& pict) { InsertPicture(VmlShapePicture(pict, true)); }

std::unique_ptr<TDocPicture> TDocxReader::VmlShapePicture(const TXML& pict, bool linkField) {
    const TXML* shape = &pict.FindChild("v:shape");
    if (shape->IsEmpty()) shape = &pict.FindChild("v:rect");
    const std::string style = Utf8(shape->Attr("style"));
    int64_t width = -1, height = -1;
    // Running up to and including the size lets the last declaration end without a semicolon. In
    // "width:72pt;height:36pt" the first ends at 10, the second runs from 11 to the end at 22, and
    // i becomes 23. A name given twice keeps its last readable value.
    for (size_t i = 0; i <= style.size();) {
        size_t semi = style.find(';', i);
        if (semi == std::string::npos) semi = style.size();
        const std::string decl = style.substr(i, semi - i);
        const size_t colon = decl.find(':');
        if (colon != std::string::npos) {
            std::string name = decl.substr(0, colon);
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            int64_t emu;
            if (VmlLengthToEmu(decl.substr(colon + 1), emu)) {
                if (name == "width") width = emu;
                else if (name == "height") height = emu;
            }
        }
        i = semi + 1;
    }
    std::unique_ptr<TDocPicture> picture = PictureFromReference(shape->FindChild("v:imagedata"), "r:id", linkField);
    if (!picture) return nullptr;
    // The width decides whether the shape's size is used at all: a height alone changes nothing.
    if (width > 0) {
        picture->ScaleX = ScaleOf(width, picture->Width);
        // A shape without a height keeps the picture's natural height.
        picture->ScaleY = height > 0 ? ScaleOf(height, picture->Height) : 100;
        picture->LockAspectRatio = shape->FindChild("o:lock").Attr("aspectratio") == u"t";
    }
    return picture;
}

// ---- Entry ----------------------------------------------------------------

bool TDocxReader::Read() {
    Package = std::make_unique<TUnpackedZip>(std::string(Input.Bytes));
    if (Package->State() != TZipState::Ok) return false;
    std::string bytes;
    if (!PartBytes(kContentTypesPart, bytes)) return false;
    ContentTypes = &Xml.Parse(bytes);
    if (!ContentTypes->Count()) return false;
    // A document and a template differ here only in the content type of their main part, so the
    // template type is tried second.
    MainPart = &PartOfType("wordprocessingml.document.main+xml");
    if (MainPart->IsEmpty()) MainPart = &PartOfType("wordprocessingml.template.main+xml");
    if (!MainPart->Count()) return false;
    FootnotesPart = &PartOfType("wordprocessingml.footnotes+xml");
    EndnotesPart = &PartOfType("wordprocessingml.endnotes+xml");
    // Set before the settings and the rest are read, because relationships are looked up from the
    // current part.
    CurrentPart = MainPart;

    ReadSettings();
    ReadTheme();
    ReadFontTable();
    ReadDocProps();
    // Lists and styles have to be there before the walk, as Paragraph and Emit look formats up in
    // them.
    ReadNumbering();
    ReadStyles();

    // Set again for the walk, since InMainStory and every reference in the body go by it.
    CurrentPart = MainPart;
    WalkBody(MainPart->FindChild("w:body"));
    // Fields still open at the end of the body are closed while CurPar is in the main story,
    // before the other stories are moved in.
    CloseOpenFields();
    for (int32_t story : {stFootnotes, stEndnotes, stHeadersFooters}) MoveStoryParagraphs(Doc, StoryPars[story], story);
    for (int i = 0; i < Doc.Styles->Count(); ++i) RemoveClearTabs((*Doc.Styles)[i].ParFormat);

    Fields.CurPar = Doc.Par(Doc.StoryParCount[stMain] - 1);
    EndReaderFields(Fields);
    Input.StyleFormatsAreDeltas = true;
    return true;
}

// Turns any standard exception, such as one for a part stored twice or a tree too large, into a
// plain failure with one report. The reader writes into the document as it goes, so after a
// failure the document may hold part of the content.
bool ReadDocx(TDoc& doc, TReaderInput& input) {
    bool ok = false;
    try {
        TDocxReader reader(doc, input);
        ok = reader.Read();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ReportUnreadableFile(input);
    return ok;
}
