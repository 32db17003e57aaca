#pragma once
// TPar: one paragraph. Its text is kept twice: the tagged content buffer
// (text bytes interleaved with 8-byte tags, ParTags.h) and the plain buffer
// with exactly one byte per character, which positions count in. Every
// writer keeps the two in step and clears the normalised flag after an edit.
//
// Mapping between character indexes and buffer offsets is on every hot
// path, so a normalised paragraph keeps an index of its character runs and
// answers in logarithmic time. The index follows the normalised flag: it is
// used only while the flag is set and rebuilt after each normalisation, so a
// writer that clears the flag after an edit (as every writer must) never
// sees a stale answer. A writer that edits a buffer and sets the flag again
// itself calls ContentChanged.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/styles/Formats.h"
#include "document/model/ParTags.h"
#include "foundation/storage/Memory.h"
#include "proofing/SpellcheckManager.h"

class TDoc;
class TLine;
class TSection;

using TLineList = std::vector<std::unique_ptr<TLine>>;

// A paragraph's place in its document's paragraph list. An edit that adds
// or takes paragraphs moves the places of all those after it, and writing
// every one of them costs a pass over the whole document per Enter or
// Backspace. So the places can be kept in blocks of neighbouring
// paragraphs: a paragraph's place is its block's base plus its own part,
// and a shift rewrites the parts within one block and the bases of the
// blocks after it.
//
// Reading gives the place as an int; writing an int sets it plainly,
// taking the paragraph out of its block (and telling the table that its
// blocks no longer hold every paragraph). A copy is a plain value.
class TParIndexTable;
class TPar;
class TParList;

class TParIndex {
public:
    TParIndex() = default;
    explicit TParIndex(int32_t value) : local_(value) {}
    TParIndex(const TParIndex& other) : local_(other.Value()) {}
    TParIndex& operator=(const TParIndex& other) { return *this = other.Value(); }
    TParIndex& operator=(int32_t value);
    operator int32_t() const { return Value(); }  // NOLINT
    inline int32_t Value() const;

private:
    friend class TParIndexTable;
    TParIndexTable* table_ = nullptr;
    int32_t block_ = 0;
    int32_t local_ = 0;
};

// The blocks of one document's paragraphs.
class TParIndexTable {
public:
    // Puts every paragraph of the list into blocks at its current place.
    void Rebuild(const TParList& pars);
    // After an edit: the paragraphs at [at, at + added) are new and those
    // from at + added on stood `shift` places earlier (later, for a
    // negative shift) than they do now. Falls back to Rebuild when the
    // blocks do not hold what that needs.
    void Shift(const TParList& pars, int32_t at, int32_t added, int32_t shift);
    // Whether the blocks hold every paragraph as it stands.
    bool Whole() const { return whole_; }

private:
    friend class TParIndex;
    static constexpr int32_t kBlock = 256;
    // A block grown past this by edits at one place is cut up again.
    static constexpr int32_t kLongestScan = 16 * kBlock;
    std::vector<int32_t> base_;
    bool whole_ = false;
};

inline int32_t TParIndex::Value() const { return table_ ? table_->base_[size_t(block_)] + local_ : local_; }

inline TParIndex& TParIndex::operator=(int32_t value) {
    if (table_) table_->whole_ = false;
    table_ = nullptr;
    local_ = value;
    return *this;
}

enum TParFlag : uint8_t {
    pfLaidOut = 1,         // Lines is valid
    pfNormalized = 2,      // NormalizeTags ran since the last change
    pfLabel = 4,           // a list-label paragraph
    pfHasSymbols = 8,      // symbol-font text, Unicode tags or SYMBOL fields (normalisation)
    pfWideTextValid = 16,  // WideText is current
    pfWordListValid = 32,  // Words and its companions are current
    pfHasRaisedText = 64,  // some run has a non-zero caPosition (normalisation)
};

// One background-spelling record: 12 bytes.
struct TSpellProblem {
    int32_t Start;
    int32_t End;
    int32_t Kind;  // 255 misspelled; SpellKindNoChecker: no spellchecker for the language
};
static_assert(sizeof(TSpellProblem) == 12);
inline constexpr int32_t SpellKindMisspelled = 255;
inline constexpr int32_t SpellKindNoChecker = 0x800000;

// A paragraph's lines and buffers put aside while it is laid out again.
struct TSavedParLayout {
    std::unique_ptr<TLineList> Lines;
    TMemory Content;
    TMemory Text;
    uint8_t Flags = 0;
};

class TPar {
public:
    explicit TPar(TDoc* doc);
    ~TPar();
    TPar(const TPar&) = delete;
    TPar& operator=(const TPar&) = delete;

    TDoc* Doc;
    uint8_t Flags = 0;
    std::unique_ptr<TLineList> Lines;  // nullptr until first laid out
    TParIndex Index;
    TParFormat Format = DefaultParFormat;
    TMemory Content;                    // tagged content buffer
    TMemory Text;                       // plain character buffer
    std::unique_ptr<TMemory> WideText;  // UTF-16, one code unit per character; on demand
    TDictionaryListId SpellDictionaries = 0;
    int32_t SpellCheckedFrom = 0;
    int32_t SpellCheckedTo = 0;
    TMemory SpellProblems;  // TSpellProblem records
    int32_t SpellProblemCount = 0;
    uint8_t HasMisspellings = 0;
    uint8_t HasUncheckedText = 0;
    int32_t ListLevel = 0;
    int32_t ListNumber = 0;
    std::unique_ptr<TPar> LabelPar;
    int32_t LabelOffset = 0;
    int32_t BulletScaleX = 0;
    int32_t BulletScaleY = 0;
    uint8_t LabelJustification = 0;
    TPar* Owner = nullptr;
    std::vector<std::string> Words;
    std::vector<std::string> SortedWords;
    TMemory WordRecords;  // 16-byte records, one per entry of Words

    // Buffers and tags.
    void NormalizeTags();
    // Offset of character n's own byte or tag, after any attribute tags and
    // field marks in front of it; n is clamped to the plain buffer.
    int32_t CharToBufferOffset(int32_t n) const;
    // The number of characters in the bytes before offset (the inverse of
    // CharToBufferOffset for the offsets it returns); clamped to the buffer.
    int32_t BufferOffsetToChar(int32_t offset) const;
    void StartCharFormat(TCharFormat& format) const;
    void BuildWideText();
    TSection* SectionBreak() const;
    bool ContainsNoteMark() const;
    std::vector<int32_t> SymbolCharIndexes() const;
    bool IsWordDelimiter(uint8_t c, int32_t offset) const;
    // The language (caLanguage) in effect at character offset.
    int32_t LanguageAt(int32_t offset) const;
    // For writers that edit the buffers and restore the normalised flag themselves.
    void ContentChanged();

    // Lists: a numbered paragraph's label as text, followed by one space
    // when something follows the label and the paragraph holds more than its mark.
    bool IsNumbered() const;
    std::u16string GetListLabelText() const;

    // Lines.
    int32_t LineCount() const;
    bool IsPaginated() const;
    // Frees all lines. With relayout: normalises and breaks the paragraph
    // into lines again for the text width `width` (twips) and sets "laid
    // out"; without: clears "laid out" and "normalised".
    void Invalidate(bool relayout = false, int32_t width = 0);
    // Lays the paragraph out from line `first` on through the installed
    // line breaker (ParLayoutLink.h); false when none is installed.
    bool BreakIntoLines(int32_t first, int32_t widthTwips);
    int32_t LineAtOffset(int32_t offset, int32_t minLine, bool preferLineEnd) const;
    uint8_t DetachLayout(TSavedParLayout& saved);
    void RestoreLayout(TSavedParLayout& saved);

    // Spelling state.
    void ResetSpellState();
    // The text changed: what was checked before says nothing now.
    void ForgetSpellState();
    // `removed` characters at `at` gave way to `inserted` ones: the problems
    // of the words the edit touched go, those after them move with the text,
    // and only the text before the words whose check may read the edited
    // one (a phrase, a doubled word) stays checked.
    void MoveSpellState(int32_t at, int32_t removed, int32_t inserted);
    // The problems lying within [from, to) go: that part is checked again.
    void DropProblems(int32_t from, int32_t to);
    void AddCheckedRange(int32_t from, int32_t to);
    void AddProblem(int32_t start, int32_t end, int32_t kind);
    bool IsSpellChecked(int32_t from, int32_t to) const;
    // The problems recorded, as many as the records hold.
    int32_t ProblemCount() const {
        return std::max(0, std::min(SpellProblemCount, SpellProblems.Size / int32_t(sizeof(TSpellProblem))));
    }
    const TSpellProblem& Problem(int32_t i) const {
        return reinterpret_cast<const TSpellProblem*>(SpellProblems.Data)[i];
    }

private:
    // Start of a run of characters that map to consecutive bytes: a text
    // run (Content.Data[Byte] != 0) or a single character tag.
    struct TCharRun {
        int32_t Char;
        int32_t Byte;
    };
    void BuildOffsetIndex() const;
    bool OffsetIndexUsable() const;
    int32_t WalkCharToBufferOffset(int32_t n) const;
    int32_t WalkBufferOffsetToChar(int32_t offset) const;

    mutable std::vector<TCharRun> runs_;
    mutable size_t lastRun_ = 0;         // run of the last answer
    mutable int32_t indexedChars_ = 0;   // characters the index covers
    mutable int32_t indexedEnd_ = 0;     // offset where the walk ends
    mutable uint32_t indexStamp_ = 0;    // stamp the index was built for
    uint32_t contentStamp_ = 1;          // bumped by every normalisation
};
