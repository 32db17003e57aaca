#pragma once
// The OpenDocument reader's working state, shared by its units (the package
// and the body walk; styles and properties; lists, notes, fields and links;
// page layout, sections, headers and footers). Internal to the reader.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
class TAutoList;
class TSection;

inline constexpr size_t kOdtMaxStyles = 4000;
inline constexpr size_t kOdtMaxLists = 4000;
inline constexpr size_t kOdtMaxObjects = 100000;
inline constexpr size_t kOdtMaxSections = 4000;
// What repeated content may add in one load: spaces written for "text:s"
// counts, and paragraphs of headers and footers (a master page's header is
// read again for every section that uses it). Past these a file asks for
// more than any document holds, and the rest is left out.
inline constexpr int64_t kOdtMaxExpandedSpaces = 1 << 24;
inline constexpr int32_t kOdtMaxSpacesAtOnce = 1024;
inline constexpr int32_t kOdtMaxHeaderParagraphs = 100000;
// Lengths past any page are cut to the largest ones word processors take.
inline constexpr int32_t kOdtMaxTwips = 31680;

// Element and attribute names the reader acts on, classified once each.
enum class TOdfName : uint8_t {
    None,  // not a name the reader knows: skipped with its content
    Text, P, H, Span, S, Tab, LineBreak, Frame, Table, Section, List, ListItem, ListHeader, Note,
    A, Bookmark, BookmarkStart, BookmarkEnd, Toc, Chapter,
    PageNumber, PageCount, WordCount, CharCount,
    Title, Subject, InitialCreator, Keywords, Description, Creator, FileName,
    CreationDate, Date, ModificationDate, PrintDate, Time,
    Walked,  // its content appears as plain text
};
TOdfName OdfNameOf(std::string_view tag);

// A style as the file declares it and as paragraphs and spans receive it.
struct TOdfStyle {
    std::string Id;        // the name in the file ("_zel_" in front for the automatic styles of styles.xml)
    std::string Name;      // the name shown
    std::string Parent, Next, MasterPage;
    TCharFormat Own, Resolved;
    TParFormat OwnPar, ResolvedPar;
};

struct TOdfListInfo {
    std::u16string XmlId, StyleName;
    std::array<bool, 9> Relative{};  // the level's indent adds to the paragraph's own
};

struct TOdfPendingMark {
    TField* Mark = nullptr;
    std::u16string Citation;  // empty: the automatic number
};

class TOdtReader {
public:
    TOdtReader(TDoc& doc, TReaderInput& input);
    bool Read();

    TDoc& Doc;
    TReaderInput& Input;
    std::unique_ptr<TUnpackedZip> Package;
    TXMLRun Xml;
    const TXML* ContentRoot = &XMLEmptyNode();
    const TXML* StylesRoot = &XMLEmptyNode();
    const TXML& LoadPart(const std::string& name);

    // ---- Model ----
    TReaderFields Fields;
    TPar& CurPar() { return *Fields.CurPar; }
    std::vector<std::unique_ptr<TPar>>* List = nullptr;  // nullptr: the main story
    int Story = 0;  // 0 main text, 1 footnote, 2 endnote, 3 header or footer
    TPar& NewParagraph();
    TPar* PreviousParagraph();
    bool TakesSections() const;  // main text of a document that is not loaded into a note or header
    TWideTextScratch TextScratch;
    // Notes, headers and footers as read, by story; they join the document
    // once the main text is read, so that no main paragraph is inserted in
    // front of them.
    std::vector<std::unique_ptr<TPar>> StoryPars[4];
    void AddStoryParagraphs(std::vector<std::unique_ptr<TPar>>& pars, int32_t story);
    int64_t SpacesLeft = kOdtMaxExpandedSpaces;

    // ---- Formats and styles ----
    TCharFormat CurFormat{}, ParBaseFormat{}, LastFormat{};
    TCharFormat DocDefaultChar{};
    TParFormat DocDefaultPar{};
    std::vector<TOdfStyle> ParStyles, TextStyles, AutoParStyles, AutoTextStyles;
    bool TabsRelativeToIndent = true;
    TTabTable TabTable;
    void ReadStyles();
    void AddImplicitStyles();
    TOdfStyle* ReadStyle(const TXML& style, bool automatic, bool prefix);
    void ReadProperties(const TXML& props, TParFormat& pf, TCharFormat& cf);
    int32_t FontOfFaceName(const std::u16string& name);
    const TOdfStyle* FindStyle(const std::vector<TOdfStyle>& list, bool prefix, const std::u16string& name) const;
    // Once the styles are read, each list's names index its last style of that name.
    std::unordered_map<const std::vector<TOdfStyle>*, std::unordered_map<std::string, size_t>> StyleIndex;
    void IndexStyles();
    int32_t ParStyleIndex(const std::u16string& name) const;
    void ShiftTabsByIndent(TParFormat& f);
    void FlushCharFormat();
    void ReadSettings();
    void ReadMeta();
    // An automatic style element of content.xml (else of styles.xml) by family element and name.
    const TXML& FindAutomatic(const TXML& root, std::string_view tag, const std::u16string& name) const;

    // ---- The walk ----
    bool InParagraph = false, DeferredRunning = false;
    std::vector<const TXML*> Deferred;
    const TParFormat* ParStyleOwn = nullptr;  // the current paragraph style's own format
    void Walk(const TXML& element);
    void Dispatch(const TXML& node);
    void Paragraph(const TXML& p);
    void Span(const TXML& span);
    void AppendText(std::u16string_view text);
    void AppendSpecial(uint8_t code);
    void Frame(const TXML& frame);

    // ---- Lists, notes, fields, links ----
    TAutoList* CurList = nullptr;
    int32_t ListLevel = -1;
    bool ItemPending = false, InListHeader = false;
    std::unordered_map<const TAutoList*, TOdfListInfo> ListInfo;
    TOdfPendingMark PendingNoteMark;
    int32_t TocLevels = 9;
    bool InToc = false, ChapterSeen = false;
    std::unordered_map<const TField*, int32_t> LinkTocLevels;
    std::vector<std::pair<TField*, TPar*>> OpenBookmarks;
    std::unordered_set<std::string> BookmarkNames;
    void ReadLevelStyles(const TXML& listStyle, TAutoList& list, bool outlineOnly);
    void ReadListLevelProperties(const TXML& props, TAutoList& list, int32_t level);
    void ListElement(const TXML& list);
    const TXML& FindListStyle(const std::u16string& name) const;
    void NestedListStyle(const TXML& list);
    void ListItem(const TXML& item, bool header);
    void ApplyListToParagraph(TParFormat& f);
    void ReadNotesConfiguration();
    void ReadOutlineStyle();
    void Note(const TXML& note, int noteClass);
    void Citation(const TXML& note);
    void Field(const TXML& element, TOdfName name);
    void CloseFieldAt(TField* field, TPar* startPar, int32_t startPlain);
    std::string DateStyleToFormat(const std::u16string& name) const;
    void Link(const TXML& element);
    void BookmarkElement(const TXML& element, TOdfName name);
    void LinkTocEntries();
    void FixChapterFields();

    // ---- Pages and sections ----
    std::u16string PendingMasterPage;
    bool InSection = false;
    std::unordered_map<const TSection*, std::u16string> SectionMasters;
    void ChangeMasterPage();
    void ApplyMasterPage(const std::u16string& name, TSection& section);
    void HeaderFooter(const TXML& element, int32_t slot, TSection& section, const TSection* previous);
    void ReadColumns(const TXML& props, TSection& section);
    void SectionElement(const TXML& section);
    void TableElement(const TXML& table);
    void FinishSections();
};

// An element's text: its own and that of its text nodes, in order.
std::u16string OdfElementText(const TXML& element);
// Numbers in attribute values, read the same in every locale.
bool OdfNumber(std::u16string_view text, double& value, size_t* used = nullptr);
int32_t OdfInteger(std::u16string_view text, int32_t fallback);
