#pragma once
// TDoc: one document. All its text lives in one paragraph list holding the
// four stories one after another (main text, footnote texts, endnote texts,
// headers and footers); beside it the document keeps its sections, pages,
// styles, embedded objects, fields and lists, its selection and caret, its
// undo machinery, its view state and its file identity.
//
// A document normally has a window, reached only through
// TDocFormInterface; a hidden document has none. The view code works in
// twips (1440 per inch) and in pixels at the zoomed resolution
// PixelsPerInchY/X = BasePixelsPerInch * Zoom / 100.
//
// Several units fill in TDoc: each concern has its own .cpp file (Doc.cpp
// lifetime and flags, DocStories.cpp stories and sections, DocView.cpp zoom,
// scrolling and unit conversions, DocNames.cpp names). Members that belong
// to units not written yet are declared here with forward-declared types.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/DocFormInterface.h"
#include "foundation/styles/Formats.h"
#include "document/model/Par.h"
#include "document/model/ParList.h"
#include "document/model/Positions.h"
#include "document/model/Section.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "platform/gdi/GdiTypes.h"

class TAutoList;
class TDocObject;
class TField;
class TOperation;
class TPage;
class TStyleList;

namespace platform {
class Region;
}

// An owning pointer to an object whose class lives in another unit: whoever
// creates the object supplies the deleter (MakeOwned), so the document can
// free it without seeing the class.
template <class T>
using TOwned = std::unique_ptr<T, void (*)(T*)>;
template <class T>
TOwned<T> MakeOwned(T* object) {
    return TOwned<T>(object, [](T* p) { delete p; });
}

// Document state flags: 133 byte flags that callers set around work and
// deep routines read. Every named flag is here, by index; where units use
// one flag for different purposes, each purpose has its name.
inline constexpr int32_t DocFlagCount = 134;
enum TDocFlag : int32_t {
    dfConstructing = 0,
    dfOpenedFromCopy = 1,
    dfOpenedReadOnly = 2,
    dfRenderForOutput = 3,            // printing or a preview: no selection, marks or editing
    dfRenderOnly = 5,                 // only rendered (file previews): no headers or footers are laid out
    dfOutputRendering = 6,            // treated as rendering for output
    dfScrollBarChanged = 9,           // cleared by a scroll-bar change
    dfSyncScrolling = 10,             // this scroll came from the synchronous-scrolling partner
    dfScreenUpdates = 11,             // scrolling, repainting and caret updates reach the window
    dfKeepScrollContext = 12,         // keep a third of the window as context
    dfNoViewUpdate = 13,              // view and rulers are not updated
    dfNoFitZoom = 14,                 // fit-zoom client measurements are not refreshed
    dfNoRelayout = 15,                // SetZoom does not repaint
    dfNoSelectionRepaint = 16,        // selection changes are not repainted
    dfNoScrollClamp = 17,             // ClampScrollPos leaves the origin alone
    dfPaintFirstPageOnly = 18,
    dfNoViewLayout = 19,              // view geometry is not maintained
    dfZoomChanged = 20,               // a fit mode computed a new zoom
    dfPaginated = 21,
    dfUseStoredCounts = 22,
    dfSectionsDirty = 23,             // UpdateSections must run
    dfSectionColumnsDirty = 24,       // column widths must be refitted before SectionOf
    dfPaginatingForPrint = 25,        // no progress shown
    dfRefreshEarlySteps = 26,         // set during the first steps of the refresh
    dfPageListChanged = 27,           // the window shows the page count again
    dfPendingCaretFormat = 28,        // the common character format was set by a formatting command
    dfBackspace = 29,
    dfKeepPendingFormat = 29,         // a caret move keeps the pending caret format
    dfStyleListCommitted = 29,        // cleared after a style-list commit when 28 is clear
    dfPristine = 30,                  // no operation since creation
    dfDuringRefresh = 31,
    dfKeepCaretShape = 31,
    dfNoCaretScroll = 32,
    dfClickAndType = 33,
    dfTypingAlone = 34,               // one typing step: scroll with mode 3
    dfOverusedWordsScope = 35,        // word navigation covers the main text and the notes
    dfUndoRunning = 36,
    dfUndoRedoRunning = 37,
    dfPairedRunning = 38,
    dfKeepObjects = 39,
    dfTextFromClipboard = 40,         // typed text takes the clipboard's locale
    dfTypeUserLanguage = 41,          // typed text takes the user's default language
    dfKeepSelection = 42,
    dfInsertingCommand = 43,
    dfKeyboardLanguageOff = 43,       // typed text keeps its format's language
    dfNonLetterTyped = 43,
    dfFormatWordAlways = 44,          // format the word at the caret whatever the option says
    dfUntitled = 45,
    dfPropertiesNotOffered = 46,
    dfSavingSelection = 48,
    dfSavingIntoOtherFile = 49,
    dfLoadIntoSubStory = 50,          // content read goes into a note or header/footer story: no section breaks
    dfColumnBlockBuffer = 51,         // a hidden document holding a column block being pasted
    dfFormatLossAccepted = 52,
    dfOfferDefaultFormat = 53,
    dfAllListsUsed = 54,
    dfNoWindow = 56,
    dfHasWindow = 57,
    dfPaintDirect = 59,               // draw straight into the current DC
    dfEnlargedLastLine = 60,          // a preview's page-last line is painted at 115 % height
    dfHyphenProbe = 61,               // the line breaker only looks for the word to hyphenate by hand
    dfHyphenWordFound = 62,           // ... and found one
    dfRestoredSafeCopy = 63,
    dfHasSafeCopy = 64,
    dfWordCharDeleted = 65,
    dfWordCharTyped = 65,
    dfDocPainted = 66,
    dfChangedSinceSafeCopy = 67,
    dfWritingSafeCopy = 68,
    dfSaving = 69,
    dfWritingBackup = 70,
    dfExplicitBackup = 71,
    dfFieldMarksByCaller = 72,        // the caller detaches and reattaches field marks
    dfFieldMarksLeftToCaller = 73,    // the replacement detaches and reattaches field marks
    dfDeleteEmptyFieldsAtStart = 74,  // empty fields at the start of a deleted range go too
    dfWholeStoryDeleted = 74,
    dfLinkCoversReplaced = 76,
    dfFieldsGoWithText = 77,          // fields wholly inside a deleted range go with the text
    dfKeepSpanningField = 78,         // a field exactly spanning a replaced range survives around the new text
    dfTypeBeforeFieldStarts = 79,     // inserted text goes in front of note text and header/footer starts
    dfBreakInserted = 80,
    dfTypeBeforeBookmarks = 80,       // ... and in front of bookmark starts
    dfPlainCharFormats = 81,          // read formats without the field-boundary adjustment
    dfFieldTableDirty = 83,
    dfFieldTableNeedsSort = 84,
    dfHeaderFooterFields = 85,        // header/footer fields for the page being laid out
    dfRestoringResults = 87,          // results come from the fields' saved copies
    dfPreviewDocument = 88,           // AUTHOR and LASTSAVEDBY show the options' user name
    dfLinkHistoryMoving = 89,
    dfHeaderFooterLayout = 90,
    dfSpellMarksStale = 92,           // the window shows marks from before the check began: repaint it once
    dfRareviVize = 93,
    dfRareviVizeSavingItself = 94,
    dfFormatMismatchSilent = 97,
    dfCommitted = 98,
    dfNoPainting = 99,
    dfInOperation = 100,
    dfRefreshing = 101,
    dfKeepCaret = 102,                // the caret stays put instead of going to the selection
    dfScrollMode4 = 103,              // scroll with mode 4 once
    dfPageFieldsStale = 104,          // page-dependent fields need an update
    dfStatisticsSuppressed = 105,
    dfMessageShown = 106,
    dfPaintRequested = 107,
    dfNoPaint = 108,
    dfSpellPainting = 109,            // a line is spell-checked while painted
    dfInPaste = 110,
    dfStyleProgress = 111,            // progress while applying a style from the document start
    dfStoringSettingsValue = 112,     // written as a settings value (the list gallery and the like): compact RTF
    dfCountingStatistics = 113,
    dfStatisticsNoStructure = 113,    // leave out paragraphs, lines and sentences
    dfStatisticsQuick = 114,          // words and characters only
    dfOutlineChanged = 115,
    dfSearchInSelection = 116,        // the search runs inside the selection
    dfTextForSearch = 117,            // special characters read as the find pattern's caret codes
    dfClosing = 118,
    dfTypingFromParEnd = 119,         // the typing format comes from the end of the paragraph
    dfListItemsSelected = 120,        // whole list items are selected: their labels show it
    dfReplacing = 121,
    dfNoNoteReorder = 122,
    dfPreviewNoText = 123,
    dfInsertingSymbol = 124,          // a symbol is being inserted
    dfTypingSymbol = 125,             // a symbol is typed by its character code
    dfNoBinaryQuestion = 126,
    dfKeepBoardItems = 127,           // keep the side panel's remembered items
    dfSmartSpacing = 128,
    dfConvertingListToText = 129,     // RemoveList leaves indents alone
    dfPasteInOpenOperation = 130,     // a paste inside an open operation (a replacement) opens none of its own
    dfZoomedMeasure = 131,
    // Outline levels, heading texts or the paragraph list may have changed
    // since the side panel's heading list was built.
    dfHeadingsChanged = 132,
    dfAutoCorrectChanged = 133,       // an AutoCorrect run over inserted text changed something
};

enum TStory : int32_t { stMain = 0, stFootnotes = 1, stEndnotes = 2, stHeadersFooters = 3 };
inline constexpr int32_t StoryCount = 4;

enum TViewMode : uint8_t { vmPrintLayout = 0, vmDraft = 1 };
enum TZoomMode : uint8_t { zmFixed = 0, zmPageWidth = 1, zmTextWidth = 2, zmWholePage = 3, zmTwoPages = 4 };
inline constexpr int32_t MinZoom = 10;
inline constexpr int32_t MaxZoom = 500;

// "rtf", "doc", … by format number; "rtf" for numbers outside the table.
const char* DefaultExtensionOfFormat(int32_t format);

struct TDocProps {
    std::u16string Title;
    std::u16string Subject;
    std::u16string Author;
    std::u16string LastAuthor;
    std::u16string Keywords;
    std::u16string Comments;
    double Created = 0;   // days since 1899-12-30
    double Revised = 0;
    double Printed = 0;
    int32_t FileSize = 0;
};

struct TSavedZoom {
    int32_t Zoom;
    int32_t ZoomMode;
};

// A point of the view to keep in place while zooming.
struct TZoomAnchor {
    int32_t X;        // zoomed pixels
    int32_t Y;
    int32_t Page;     // page index the point is relative to, or NotSet
    int32_t ClientX;  // the point's offset in the client area
    int32_t ClientY;
};

// What the document's look-ups need of its field table. The field table
// installs these; until it does, notes count as belonging to the end of the
// main text.
struct TDocFieldLookups {
    // Paragraph of the reference of the note whose text holds notePar; -1 when none.
    int32_t (*NoteReferencePar)(const TDoc& doc, int32_t notePar) = nullptr;
    // The range of a field as the text's marks place it now; false when
    // its marks are not in the text.
    bool (*FieldRange)(const TDoc& doc, const TField& field, TFragment& range) = nullptr;
};
void SetDocFieldLookups(const TDocFieldLookups& lookups);
const TDocFieldLookups& GetDocFieldLookups();

// What the titles need of the text access: the ANSI text of the sentence
// that starts at a paragraph's beginning, without its leading skipped
// characters. Installed by the text access; until then no sentence is found.
struct TDocTextLookups {
    bool (*FirstSentenceText)(TDoc& doc, int32_t par, std::string& ansi) = nullptr;
};
void SetDocTextLookups(const TDocTextLookups& lookups);
const TDocTextLookups& GetDocTextLookups();

class TDoc {
public:
    // A hidden document has no window; otherwise the installed window
    // factory makes one (none installed: the document stays hidden).
    explicit TDoc(bool hidden = true);
    ~TDoc();
    TDoc(const TDoc&) = delete;
    TDoc& operator=(const TDoc&) = delete;

    // --- Lifetime (Doc.cpp) ----------------------------------------------------
    void FinishInit();
    void SetModified(bool modified);
    bool NeedsSaving() const;
    void BeginChange();
    void EndChange();

    // --- State flags (Doc.cpp) -----------------------------------------------
    uint8_t Flag(int32_t n) const { return n >= 0 && n < DocFlagCount ? Flags[n] : 0; }
    void SetFlag(int32_t n, bool on);
    void PushFlag(int32_t n);
    void PushFlagOff(int32_t n);
    void PopFlags(int32_t count);
    void PopFlag() { PopFlags(1); }

    // --- Building (DocStories.cpp) -------------------------------------------
    // Readers, templates and tests build documents with these. A new
    // paragraph has the default format and empty buffers.
    TPar& InsertParagraph(int32_t story, int32_t index);  // index inside the story's range
    TPar& AppendParagraph(int32_t story);
    // Appends a section (handle assigned) after the last one.
    TSection& AddSection();
    // Ends the main-story paragraph with a break tag of the section: its
    // paragraph mark becomes the section-break character.
    void SetSectionBreak(int32_t par, TSection& section);
    // The paragraph's section break becomes its paragraph mark again.
    void ClearSectionBreak(int32_t par);
    TSection* SectionByHandle(int32_t handle) const;
    int32_t ParCount() const { return int32_t(Paragraphs.size()); }
    TPar* Par(int32_t i) const { return i >= 0 && i < ParCount() ? Paragraphs[size_t(i)].get() : nullptr; }

    // --- Stories and sections (DocStories.cpp) --------------------------------
    int32_t StoryOf(int32_t par) const;
    int32_t StoryStart(int32_t story) const;
    int32_t StoryEnd(int32_t story) const;
    bool IsDimmedParagraph(int32_t par) const;
    // Whether the pointer may not put the caret in the paragraph now: it lies
    // in the header/footer story while none is being edited, or in another
    // story while one is. Never in Print Preview or while rendering for output.
    bool IsOutsideEditScope(int32_t par) const;
    void UpdateSections();
    TSection* SectionOf(int32_t par);
    TSection* PageSectionOf(int32_t par);
    // The first section of the run of continuous breaks that holds the section.
    const TSection* PageSectionOfSection(const TSection* section) const;
    TSection* SectionOfPage(int32_t page);
    std::vector<TSection*> SectionsOfRange(const TFragment& range);
    std::vector<TSection*> SectionsOfFragments(const TCompoundFragment& fragments);
    void GetSelectionSectFormat(TSectFormat& format);
    void GetCaretPageParams(TPageParams& params);
    void GetPageExtents(int32_t (&extents)[7]);
    // Largest page size and text width over the page sections, in twips and pixels.
    void ComputePageExtents();
    // Index of a page in Pages, -1 when it is not one of them.
    int32_t PageIndexOf(const TPage* page) const;

    // --- View and zoom (DocView.cpp) --------------------------------------------
    void SetZoom(int32_t percent) { SetZoomAnchored(percent, nullptr); }
    void SetZoomAnchored(int32_t percent, const TZoomAnchor* anchor);
    void SetZoomState(int32_t zoom, int32_t zoomMode);
    // The zoom for painting at a printer's resolution: far above MaxZoom (a
    // 1200-dpi printer is 1250 %), separate vertical and horizontal values,
    // no fit and no view update. The caller restores the view's zoom.
    void SetOutputZoom(int32_t zoomY, int32_t zoomX);
    void ApplyPreviewZoom();
    void RestoreNormalZoom();
    void SetPrintPreview(bool on);
    void SetViewMode(uint8_t mode);
    int32_t FitZoom();
    void ClampScrollPos(platform::Point& origin);
    void ScrollTo(platform::Point origin);
    void UpdatePixelMetrics();
    // The whole view extent from the page extents (the view geometry unit refines it).
    void UpdateViewExtent();
    // Asks the window to repaint everything.
    void Repaint();
    bool MouseTracking() const;
    bool MouseTrackingExceptSelect() const;

    // --- Conversions (DocView.cpp) ----------------------------------------------
    int32_t TwipsToPixelsY(int32_t t) const;
    int32_t TwipsToPixelsX(int32_t t) const;
    int32_t TwipsToBasePixels(int32_t t) const;
    int32_t ScaledTwipsToPixelsY(int32_t t, int32_t percent) const;
    int32_t ScaledTwipsToPixelsX(int32_t t, int32_t percent) const;
    int32_t ScaledTwipsToBasePixels(int32_t t, int32_t percent) const;
    int32_t BasePixelsToTwips(int32_t px) const;
    int32_t PixelsToTwips(int32_t px) const;
    int32_t ApplyZoom(int32_t px) const;
    int32_t ApplyZoomX(int32_t px) const;
    int32_t FontHeightForSize(int32_t halfPoints) const;
    int32_t ZoomedFontHeight(int32_t halfPoints) const;

    // --- Names, titles and searching (DocNames.cpp) ------------------------------
    void MakeDefaultName(std::string& name);
    // A title or file name from the first sentence of the main text (UTF-8).
    // For a file name (forTitle false) characters that file names cannot
    // hold become spaces, the text is cut to 100 characters and the
    // extension of defaultName follows; no sentence gives defaultName.
    void TitleFromText(const std::string& defaultName, bool forTitle, std::string& text);
    void SetSearchOrigin();
    void ClearSearchOrigin();
    bool HasSearchOrigin() const { return SearchOrigin->First->Start.Par != NotSet; }

    // ======================= Members ==========================================

    // Identity and file.
    uint8_t Modified = 0;
    int32_t Number = 0;       // serial, from 1
    std::string FileName;     // empty while untitled
    int32_t Format = dfmtRtf;
    std::string SafeCopyFileName;
    // The held-open Safe Copy; the writer that opens it gives the closing
    // deleter, so releasing the handle closes the file.
    std::shared_ptr<void> SafeCopyHandle;
    TDocProps DocProps;
    // The password of an encrypted document: its key bytes as the encryption
    // manager scrambles them in memory; empty when there is none. Wiped when
    // the document goes.
    std::string Password;

    // Text and structure. The paragraphs' places (TPar::Index) are kept by
    // ParIndexes, which outlives the paragraphs.
    TParIndexTable ParIndexes;
    TParList Paragraphs;
    int32_t StoryParCount[StoryCount] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<TSection>> Sections;
    std::vector<TSection*> SortedSections;
    std::vector<TOwned<TPage>> Pages;
    // Largest page width and height in twips, base pixels and zoomed pixels,
    // and the largest text width in twips.
    int32_t PageExtents[7] = {};
    std::unique_ptr<TStyleList> Styles;
    std::vector<TOwned<TDocObject>> Objects;
    int32_t DefaultTabWidth = 720;
    // A language kept beside the default one, for text the document takes
    // in without a language of its own; 0 when there is none.
    int32_t SecondLanguage = 0;
    // The language typed text takes in place of the keyboard's; 0 none.
    int32_t DefaultLanguage = 0;
    TCharFormat FootnoteRefFormat{};
    TCharFormat EndnoteRefFormat{};
    uint8_t AutoHyphenate = 0;
    uint8_t HyphenateCaps = 1;
    int32_t HyphenationZone = 360;
    int32_t ConsecutiveHyphenLimit = 0;
    // Hand hyphenation: the line the line breaker probes (flag 61) and the
    // word it found ending that line (flag 62).
    struct THyphenProbe {
        int32_t Line = -1;
        int32_t Start = 0;              // offset of the word in the paragraph's text
        int32_t Length = 0;             // characters, optional hyphens included
        std::string Word;               // without its optional hyphens
        int32_t Language = 0;
        std::vector<int32_t> Points;    // text offsets the word may be divided before
        int32_t OptionalHyphens = 0;    // already in the word
    } HyphenProbe;
    std::vector<TOwned<TField>> FieldTable;  // sorted by start paragraph, then offset
    std::vector<TField*> Bookmarks;          // bookmark fields, also in the field table
    // The field table's book-keeping beside the table (search order, dirty
    // range, pending marks, stored counts); made by the field table on first use.
    std::shared_ptr<void> FieldState;
    std::vector<TOwned<TAutoList>> Lists;    // list definitions
    // Lists that came in with inserted or moved content, to be matched with
    // the document's own lists afterwards; also in Lists.
    std::vector<TAutoList*> BroughtInLists;

    // Selection and caret.
    std::unique_ptr<TCompoundFragment> Selection;
    TDocPos Caret{};
    std::unique_ptr<TCompoundFragment> SearchOrigin;
    // While whole list items are selected by their labels (state flag 120),
    // their paragraphs in the order they were picked.
    std::vector<int32_t> SelectedListItems;
    TCharFormat TypingFormat{};

    // Header and footer editing.
    TField* EditedHeaderFooter = nullptr;
    int32_t EditedHeaderFooterPage = 0;
    TDocPos CaretBeforeHeaderFooter{NotSet, 0, 0, 0};
    // While a header or footer is edited, the main text is left out of the
    // pages on screen (Show/Hide Document Text); printing shows it.
    bool HideMainText = false;
    // While page-dependent fields are evaluated for one page: its section
    // (nullptr otherwise) and its number.
    TSection* FieldSection = nullptr;
    int32_t FieldPageNumber = 0;

    // Hyperlinks followed inside the document, for Back and Forward; entries
    // whose fields were deleted stay and are skipped.
    std::vector<TField*> LinkHistory;
    int32_t LinkHistoryIndex = -1;
    TField* LastVisitedBookmark = nullptr;

    // Undo.
    std::vector<TOwned<TOperation>> UndoList;  // oldest first
    int32_t UndoIndex = -1;
    int32_t SavedUndoIndex = -1;
    int32_t SafeCopyUndoIndex = NotSet;
    int32_t BackupUndoIndex = NotSet;
    std::vector<TOperation*> OpenOperations;  // nullptr: a scope that records nothing
    std::unique_ptr<TPostActions> PostActions;     // collected by the running operation
    std::unique_ptr<TPostActions> PendingActions;  // accumulated for the refresh

    // View.
    uint8_t ViewMode = vmPrintLayout;
    uint8_t PrintPreview = 0;
    uint8_t ViewModeBeforePreview = vmPrintLayout;
    int32_t ScrollOriginBeforePreview[2] = {0, 0};
    int32_t Zoom = 100;
    uint8_t ZoomMode = zmFixed;
    TSavedZoom SavedZoom{100, zmFixed};
    int32_t ZoomX = 100;
    int32_t PixelsPerInchY = 96;
    int32_t PixelsPerInchX = 96;
    int32_t BasePixelsPerInch = 96;
    platform::Rect ViewExtent{};
    // x and y of the view's top-left corner in zoomed pixels, and the
    // vertical offset to the partner document while scrolling synchronously.
    int32_t ScrollOrigin[3] = {0, 0, 0};
    std::unique_ptr<platform::Region> UpdateRegion;
    TDocFormInterface* Form = nullptr;  // not owned: the window releases itself

    // State flags.
    uint8_t Flags[DocFlagCount] = {};
    std::vector<int32_t> FlagStack;

private:
    void RenumberParagraphs(int32_t from);
    void ReleaseForm();
    std::vector<TSection*> SectionsBetween(int32_t firstPar, int32_t lastPar);
    int32_t nextSectionHandle_ = 1;
};

// The number of characters of a paragraph; 0 for an index outside the document.
inline int32_t ParLength(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}

// Options of the view switches that the options record does not hold yet.
struct TDocViewSwitches {
    bool RelayoutOnPreviewSwitch = false;  // lay the document out again on every Print Preview switch
    bool PreviewScrollsToCaret = true;     // entering Print Preview shows the caret's page
};
extern TDocViewSwitches DocViewSwitches;

// Hooks of the units that lay the document out; until they exist the
// document only keeps its view state.
struct TDocLayoutHooks {
    void (*RelayoutAll)(TDoc& doc) = nullptr;            // lay out, paginate and repaint everything
    void (*UpdateViewLayout)(TDoc& doc) = nullptr;       // page rectangles, view extent, scroll bars
    void (*ScrollToCaretPage)(TDoc& doc) = nullptr;
    // The left edge of the caret's page plus its left margin, in zoomed pixels; false when not laid out.
    bool (*CaretPageTextLeft)(TDoc& doc, int32_t& x) = nullptr;
    // The top of the page at a view y, and the page index (zoomed pixels); false when none.
    bool (*PageAtY)(TDoc& doc, int32_t y, int32_t& page, int32_t& pageTop) = nullptr;
    bool (*PageTop)(TDoc& doc, int32_t page, int32_t& top) = nullptr;
};
void SetDocLayoutHooks(const TDocLayoutHooks& hooks);
const TDocLayoutHooks& GetDocLayoutHooks();
