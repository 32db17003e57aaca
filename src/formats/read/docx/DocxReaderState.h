#pragma once
// The DOCX reader's working state, shared by its units (the package and the
// walk of a story; properties, styles and numbering). Internal to the reader.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/read/DocLoad.h"
#include "formats/read/ReaderUtils.h"
#include "foundation/styles/Formats.h"
#include "foundation/styles/TabStops.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"

class TDoc;
class TPar;
class TField;
class TStyle;
class TStyleList;
class TAutoList;
struct TListLevel;
struct TNoteOptions;
class TDocPicture;

// Complex fields nested deeper than this are read as their result text only.
inline constexpr int kDocxMaxFieldDepth = 16;
inline constexpr size_t kDocxMaxStyles = 4000;
inline constexpr size_t kDocxMaxLists = 4000;
inline constexpr size_t kDocxMaxObjects = 100000;

struct TDocxNoteOptions {
    int32_t Position = NotSet, NumberFormat = 0, StartAt = 1, Restart = 0;
};

struct TDocxOpenField {
    TField* Field = nullptr;  // nullptr: the instruction named no field type
    TPar* StartPar = nullptr;
    int32_t StartPlain = 0;
};

class TDocxReader {
public:
    TDocxReader(TDoc& doc, TReaderInput& input);
    bool Read();

    TDoc& Doc;
    TReaderInput& Input;
    std::unique_ptr<TUnpackedZip> Package;
    TXMLRun Xml;

    // ---- Parts ----
    const TXML* ContentTypes = &XMLEmptyNode();
    const TXML* MainPart = &XMLEmptyNode();
    const TXML* CurrentPart = &XMLEmptyNode();
    const TXML* FootnotesPart = &XMLEmptyNode();
    const TXML* EndnotesPart = &XMLEmptyNode();
    // The part's root (with its relationships), or the empty node.
    const TXML& LoadPart(const std::string& partName);
    const TXML& PartOfType(std::string_view suffix,
                           std::string_view prefix = "application/vnd.openxmlformats-officedocument.");
    const TXML& Relationship(std::string_view id) const;
    // The part a relationship of CurrentPart names; empty for external targets.
    const TXML& RelatedPart(std::string_view id);
    std::string RelatedPartName(const TXML& rel) const;
    bool PartBytes(const std::string& partName, std::string& bytes);
    // FindChildWithAttr through an index made on first use, so each note
    // and relationship reference finds its element at once.
    const TXML& IndexedChild(const TXML& parent, std::string_view tag, std::string_view attr,
                             std::u16string_view value) const;
    mutable std::map<std::tuple<const TXML*, std::string_view, std::string_view>,
                     std::unordered_map<std::u16string_view, const TXML*>>
        ChildIndexes;

    // ---- Model ----
    TReaderFields Fields;
    TPar& CurPar() { return *Fields.CurPar; }
    std::vector<std::unique_ptr<TPar>>* List = nullptr;  // nullptr: the main story
    // Notes' and headers' paragraphs by story, moved into the document once
    // the body is read: moving each on its own shifts every later paragraph.
    std::vector<std::unique_ptr<TPar>> StoryPars[4];
    void StoryParagraphs(std::vector<std::unique_ptr<TPar>>& pars, int32_t story);
    TPar& NewParagraph();
    TPar* PreviousParagraph();
    bool InMainStory() const;  // reading the main part, not inserting into another story

    // ---- Formats ----
    TCharFormat ParBaseFormat{}, RunFormat{}, EmittedFormat{};
    TCharFormat DocDefaultChar{};
    TParFormat DocDefaultPar{};
    std::vector<std::unique_ptr<TStyle>> CharStyles;   // w:type "character"
    std::vector<std::unique_ptr<TStyle>> NumberingStyles;
    std::vector<TCharFormat> ResolvedChar;  // by document style index
    std::vector<TParFormat> ResolvedPar;
    std::vector<std::string> StyleIds;      // by document style index
    std::vector<std::unique_ptr<TAutoList>> ListDefs;
    std::vector<std::string> ListStyleLinks;  // by document list, parallel to Doc.Lists from ListBase on
    size_t ListBase = 0;
    std::string ThemeMinorFont, ThemeMajorFont, EastAsiaFont;
    bool InStyleRunProps = false;
    TDocxNoteOptions FootnoteOptions, EndnoteOptions;
    TTabTable TabTable;

    void Emit();
    void EmitValue(int attr, int32_t value);
    void ReadParProps(const TXML& pPr, TParFormat& format);
    void ReadRunProps(const TXML& rPr, TCharFormat& format);
    void ReadTabs(const TXML& tabs, TParFormat& format);
    void ReadNoteOptions(const TXML& node, TDocxNoteOptions& options);
    void ReadSectionProps(const TXML& sectPr);
    void ReadSettings();
    void ReadTheme();
    void ReadFontTable();
    std::unordered_map<std::string, int32_t> FaceCharsets;  // from the font table
    std::unordered_map<std::string, uint8_t> FaceKinds;     // pitch and family, from the font table
    void ReadDocProps();
    void ReadNumbering();
    void ReadListLevel(const TXML& lvl, TAutoList& list);
    void ReadStyles();
    int32_t ListHandleOfNumber(int32_t numId) const;
    void CompleteParFormat(TParFormat& format, const TParFormat& from);
    void RemoveClearTabs(TParFormat& format);
    int32_t FontOfFace(const std::string& face);

    // ---- The walk ----
    bool InParagraph = false;
    TField* PendingNoteMark = nullptr;
    std::vector<TDocxOpenField> FieldStack;
    int FieldDepth = 0;            // complex fields begun and not ended, up to the limit
    int FieldOverflow = 0;         // begun past the limit
    bool InInstruction[kDocxMaxFieldDepth + 1] = {};
    std::string Instructions[kDocxMaxFieldDepth + 1];
    std::unordered_set<std::string> BookmarkNames;
    std::unordered_map<int32_t, std::pair<TField*, TPar*>> OpenBookmarks;  // by w:id
    TWideTextScratch TextScratch;

    void WalkContainer(const TXML& container);
    void WalkBody(const TXML& body);
    void Dispatch(const TXML& node);
    void Paragraph(const TXML& p);
    void Run(const TXML& r);
    void Text(const std::u16string& text);
    void AppendSpecial(uint8_t code);
    void AppendTextByte(uint8_t b);
    void AppendUnicode(char16_t c);
    void SimpleField(const TXML& node, bool hyperlink);
    void ComplexFieldChar(const TXML& node);
    void CloseField(const TDocxOpenField& open);
    void CloseOpenFields();
    void Bookmark(const TXML& node, bool start);
    void Note(const TXML& reference, bool endnote);
    void HeaderFooter(const TXML& reference, int32_t slot);
    void CloseNoteMark();
    bool InsideToc() const;

    // ---- Pictures ----
    // A picture linked outside the package becomes an INCLUDEPICTURE field
    // in the text when linkField is set, else nothing.
    std::unique_ptr<TDocPicture> PictureFromReference(const TXML& blipOrImageData, std::string_view idAttr,
                                                      bool linkField = true);
    void Drawing(const TXML& drawing);
    std::unique_ptr<TDocPicture> VmlShapePicture(const TXML& pict, bool linkField);
    void VmlPicture(const TXML& pict);
    void InsertPicture(std::unique_ptr<TDocPicture> picture);
    void IncludePictureField(std::u16string target);
};

// Numbers in attribute values: the signed decimal value, or the fallback.
int32_t DocxNumber(std::u16string_view text, int32_t fallback);
// EMU of a VML length ("72pt", "1in", "2cm"...); false when it is none.
bool VmlLengthToEmu(std::string_view text, int64_t& emu);
