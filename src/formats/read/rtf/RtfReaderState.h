#pragma once
// The RTF reader's working state, shared by its units (groups and text,
// formatting words, tables, fields and notes). Internal to the reader.
//
// The input is walked in one pass over a private, zero-padded copy (control
// words are lowered and hex escapes decoded in place). Groups are tracked on
// an explicit stack of frames, so nesting in the input never deepens the
// C++ call stack; a group nested deeper than kMaxGroupDepth is passed over.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/styles/Formats.h"
#include "formats/read/ReaderUtils.h"
#include "formats/read/RtfControlWords.h"
#include "formats/read/rtf/RtfReader.h"
#include "foundation/styles/TabStops.h"

class TDoc;
class TPar;
class TField;
class TStyle;
class TDocObject;
class TDocPicture;
class TAutoList;
struct TListLevel;

enum TRtfReaderFlags : uint16_t {
    rfMac = 0x0001,
    rfInStylesheet = 0x0002,
    rfEndnoteText = 0x0004,
    rfInHeaderFooter = 0x0008,
    rfDeleted = 0x0010,
    rfInTocField = 0x0020,
    rfInFieldInstruction = 0x0040,
    rfInListPicture = 0x0080,
    rfInObject = 0x0100,
};

struct TRtfGroupState {
    TCharFormat CharFormat;
    TParFormat ParFormat;
    int32_t UcCount;
    bool Deleted;
};

struct TDocFontInfo {
    int32_t Number = 0;
    int32_t FontIndex = 0;
    std::string Name;
    int32_t Charset = NotSet;
    uint8_t PitchAndFamily = 0;  // from the family word and "\\fprq"
};

// What a group is while it is open; its closing brace finishes it.
enum class TRtfFrameKind : uint8_t {
    Plain,         // ordinary group: text and words
    Field,         // "\field": its result is the field's range
    Note,          // "\footnote": read into its own paragraph list
    HeaderFooter,  // "\header…", "\footer…"
    Ud,            // "\ud": words apply, text is ignored, groups are skipped unless destinations
    Upr,           // "\upr": the first group is skipped, the next handled as a destination
    ObjectResult,  // "\result" of an object: only destinations count
    Object,        // "\object"
};

// A paragraph list being filled instead of the main story (a note or a
// header or footer), and what to return to.
struct TRtfStoryFrame {
    std::vector<std::unique_ptr<TPar>> Pars;
    TPar* SavedCurPar = nullptr;
    std::vector<std::unique_ptr<TPar>>* SavedList = nullptr;
    TField* Field = nullptr;       // note text or header/footer
    TField* Reference = nullptr;   // note reference
    int32_t Slot = 0;
};

struct TRtfFrame {
    TRtfFrameKind Kind = TRtfFrameKind::Plain;
    bool Pushed = false;
    int32_t Count = 0;            // Upr: groups met
    // Field frames.
    TField* SavedField = nullptr;
    int32_t ParCountBefore = 0;
    int32_t PlainBefore = 0;
    bool TocBefore = false;
    std::unique_ptr<TRtfStoryFrame> Story;
    TDocObject* Object = nullptr;
};

inline bool IsRtfLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a callback of TRtfReader::WalkGroup tells the walk.
enum class TRtfStep : uint8_t {
    Next,   // what was met is dealt with (and passed); the walk goes on
    Enter,  // a sub-group only: step into it, its contents come to the same callbacks
    Stop,   // the walk ends where the callback left Pos
};

struct TRtfWalkOptions {
    // Control words are cut and handed to the word callback; false: a
    // backslash goes to the byte callback like any other byte.
    bool Words = true;
    // The walk ends on the group's "}" instead of past it.
    bool KeepClose = false;
};

class TRtfReader {
public:
    TRtfReader(TDoc& doc, const TRtfReadOptions& options);
    ~TRtfReader();
    bool Read(const char* data, size_t size);
    TRtfReadResult Result;

    // ---- Input ----
    std::vector<char> Input;   // private copy, zero padded
    size_t Pos = 0;
    size_t End = 0;
    bool AtEnd() const { return Pos >= End; }
    char Peek(size_t ahead = 0) const { return Pos + ahead < End ? Input[Pos + ahead] : '\0'; }
    // Cuts the control word at Pos (a backslash and a letter); Pos moves past it.
    int32_t TakeControlWord(TRtfToken& token);
    // Index of the control word after "{" (or "{\*"), without moving; -1 none.
    int32_t PeekGroupWord(bool& star, size_t& wordLength) const;
    // From a "{" to just after its matching "}" (or the end).
    void SkipGroup();
    // Inside a group (its "{" and leading word passed): to just after its "}".
    void SkipRest();

    // The one walk over a group's contents (its "{" and leading word
    // passed), to just after its "}" or the end of the input. Callbacks:
    //   onWord(token, index, start): a control word, already cut; start is
    //     where its backslash stood.
    //   onGroup(word, star, depth): Pos on a sub-group's "{"; word and star
    //     as PeekGroupWord gives them, depth the number of groups entered.
    //     The callback passes the group itself (SkipGroup) or answers Enter.
    //   onByte(c): Pos on anything else; the callback moves Pos on.
    template <class OnWord, class OnGroup, class OnByte>
    void WalkGroup(OnWord&& onWord, OnGroup&& onGroup, OnByte&& onByte, TRtfWalkOptions options = {}) {
        int32_t depth = 0;
        while (Pos < End) {
            const char c = Input[Pos];
            if (c == '}') {
                if (depth == 0 && options.KeepClose) return;
                ++Pos;
                if (--depth < 0) return;
                continue;
            }
            if (c == '{') {
                bool star = false;
                size_t len = 0;
                const int32_t w = PeekGroupWord(star, len);
                const TRtfStep step = onGroup(w, star, depth);
                if (step == TRtfStep::Stop) return;
                if (step == TRtfStep::Enter) {
                    ++Pos;
                    ++depth;
                }
                continue;
            }
            if (options.Words && c == '\\' && IsRtfLetter(Peek(1))) {
                const size_t start = Pos;
                TRtfToken token;
                const int32_t index = TakeControlWord(token);
                if (onWord(token, index, start) == TRtfStep::Stop) return;
                continue;
            }
            if (onByte(c) == TRtfStep::Stop) return;
        }
    }
    // The same, with every other byte passed over (PassByte).
    template <class OnWord, class OnGroup>
    void WalkGroup(OnWord&& onWord, OnGroup&& onGroup, TRtfWalkOptions options = {}) {
        WalkGroup(onWord, onGroup, [this](char c) { return PassByte(c); }, options);
    }
    // The usual callbacks: words and sub-groups passed over, and a byte
    // (or a backslash with the character after it).
    static TRtfStep IgnoreWord(const TRtfToken&, int32_t, size_t) { return TRtfStep::Next; }
    TRtfStep SkipSubGroup() {
        SkipGroup();
        return TRtfStep::Next;
    }
    TRtfStep PassByte(char c) {
        Pos = std::min(End, Pos + (c == '\\' ? 2 : 1));
        return TRtfStep::Next;
    }

    // ---- Model ----
    TDoc& Doc;
    TRtfReadOptions Options;
    TReaderFields Fields;              // Fields.CurPar is the paragraph being filled
    TPar& CurPar() { return *Fields.CurPar; }
    std::vector<std::unique_ptr<TPar>>* List = nullptr;  // nullptr: the main story
    int32_t ListParCount() const;
    TPar& NewParagraph();              // appended to the list being filled

    // ---- State ----
    TCharFormat CharFmt;
    int32_t UcCount = 1;
    uint16_t Flags = 0;
    bool Has(uint16_t f) const { return (Flags & f) != 0; }
    void Set(uint16_t f, bool on) { Flags = on ? uint16_t(Flags | f) : uint16_t(Flags & ~f); }
    std::vector<TRtfGroupState> StateStack;
    std::vector<TRtfFrame> Frames;
    void PushState();
    void PopState();

    // ---- Tables ----
    std::vector<TDocFontInfo> Fonts;   // sorted by number once the table is read
    std::vector<uint32_t> Colors;
    int32_t AnsiCharset = NotSet;      // from "\ansicpg", for fonts without "\fcharset"
    TTabTable TabTable;
    int32_t PendingTabType = 0;
    int32_t PendingTabLeader = 0;
    TStyle* CurStyle = nullptr;
    std::vector<std::unique_ptr<TStyle>> ImportStyles;  // character styles, for the hyperlink filter
    int32_t DefaultLanguage = 1033;
    int32_t WidowControlDefault = 0;
    int32_t ColumnIndex = 0;
    int32_t Date[6] = {};
    TField* CurField = nullptr;
    TDocObject* CurObject = nullptr;
    std::unordered_set<std::string> BookmarkNames;  // every bookmark the document has
    std::unordered_map<std::string, std::pair<TField*, TPar*>> PendingBookmarks;  // open ones, with their start paragraph   // the "\\object" being read
    std::vector<std::unique_ptr<TAutoList>> ListDefs;  // the list table's definitions
    bool ListTableRead = false;
    bool InListTable = false;
    std::vector<TDocPicture*> ListPictures;  // "\\listpicture" pictures, in the document's objects
    std::vector<std::pair<TListLevel*, int32_t>> PendingLevelPictures;  // "\\levelpicture" met before the pictures
    int32_t CellCount = -1;            // -1: no table row open

    // ---- Text ----
    void AppendText(const char* bytes, int32_t n);
    void AppendSpecial(uint8_t code);
    void AppendTextByte(uint8_t b);    // a byte of text: specials and control codes sorted out
    void AppendFontByte(uint8_t b);    // the same, but a byte of a double-byte font stays as it is
    void AppendUnicode(int32_t n);     // "\u" in text
    void SkipUnicodeFallback();
    void ApplyCharAttribute(int attr, int32_t value);
    void SetCharAttribute(TCharFormat& fmt, int attr, int32_t value, bool filtered, bool skipUnchanged);
    int32_t PlainLength() const;

    // ---- The walk (groups) ----
    void Walk();
    void OpenGroup();
    void CloseGroup();
    void Destination(int32_t index);
    void ApplyWord(const TRtfToken& token, int32_t index);
    // Collects the rest of the group as text; Pos is left on its "}".
    void ReadText(std::string& text, std::u16string* wide, char stopChar = 0);
    std::string ReadGroupText();      // ReadText and step past the "}"
    std::u16string ReadGroupWide();

    // ---- Formatting words ----
    void Keyword(const TRtfToken& token, int32_t index, TCharFormat& charFmt, TParFormat& parFmt);
    void EndParagraph(int32_t index);
    void FlushTabs(TParFormat& parFmt);
    int32_t FontIndexOfNumber(int32_t number) const;
    uint32_t ColorOf(int32_t n) const;

    // ---- Tables (fonts, colours, styles, information) ----
    void ReadFontTable();
    void ReadColorTable();
    void ReadStylesheet();
    void ReadStyleEntry();
    // An invalid date is now; `valid` (when given) says which it was.
    double ReadDate(bool* valid = nullptr);
    void ReadGenerator();

    // ---- Lists ----
    void ReadListTable();
    void ReadList();
    void ReadListLevel(TListLevel& level);
    void ReadListOverrideTable();
    void ReadListOverride();
    int32_t ListHandleOfOverride(int32_t number) const;
    void ReadOldNumbering();
    void ReadListPictures();

    // ---- Fields, bookmarks, notes, headers, pictures ----
    void OpenField();
    void CloseField(TRtfFrame& frame);
    void ReadFieldInstruction();
    void ReadBookmark(bool start);
    void OpenNote();
    void CloseNote(TRtfFrame& frame);
    void OpenHeaderFooter(int32_t slot);
    void CloseHeaderFooter(TRtfFrame& frame);
    void MoveStoryPars(TRtfStoryFrame& story, int32_t storyIndex);
    void ReadPicture();
    void OpenObject();
    void CloseObject(TRtfFrame& frame);
    void ReadObjectData();
    void InsertObject(std::unique_ptr<TDocObject> object, bool picture);
};

inline constexpr size_t kMaxGroupDepth = 512;
inline constexpr size_t kMaxPictureBytes = size_t(256) << 20;
