#pragma once
// The search and replacement engine: a backtracking matcher that walks
// the compiled find pattern (SearchPattern.h) over the document paragraph
// by paragraph, with per-character tests for a searched format, and the
// replacement step that rewrites one found occurrence from the compiled
// replacement pattern, keeping, moving or copying the text of groups so
// that their formatting travels with them.
//
// A position is a paragraph index and a character offset; the last
// character of every paragraph is its mark. A match never leaves the story
// where its attempt began.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/model/Doc.h"
#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"
#include "editing/find/SearchPattern.h"

// A format searched for or given to replacements: NotSet words mean "any".
struct TSearchFormat {
    TCharFormat CharFormat;
    TParFormat ParFormat;
    std::string StyleName;  // display name; empty: none
    TSearchFormat() { Clear(); }
    void Clear();
    bool IsEmpty() const;
    bool HasCharFormat() const;
    bool HasParFormat() const;  // a paragraph word or a style
};

// The search flags as the dialog stores them.
enum TSearchFlag : uint8_t {
    sfExactMatch = 1,
    sfWholeWords = 2,
    sfBackward = 4,
    sfWildcards = 8,
};

struct TSearchOptions {
    bool ExactMatch = false;
    bool WholeWords = false;
    bool Wildcards = false;
    bool Backward = false;
    TSearchFormat FindFormat;     // used when UseFindFormat
    bool UseFindFormat = false;
    TSearchFormat ReplaceFormat;  // used when UseReplaceFormat
    bool UseReplaceFormat = false;

    static TSearchOptions FromFlags(uint8_t flags);
    uint8_t Flags() const;
    bool FindFormatInUse() const { return UseFindFormat && !FindFormat.IsEmpty(); }
    bool ReplaceFormatInUse() const { return UseReplaceFormat && !ReplaceFormat.IsEmpty(); }
};

struct TFindResult {
    uint8_t Found = 0;
    bool TooComplex = false;  // the pattern backtracked too long to tell; nothing found

    int32_t StartPar = 0, StartOffset = 0;
    int32_t EndPar = 0, EndOffset = 0;
    TFragment Range() const;
};

// What a document keeps for the search beside its selection state (which
// holds the search state and the "selection made by a search" mark).
enum TSearchScopeState : uint8_t { ssWholeText = 0, ssSelection = 1, ssRemainder = 2 };
struct TDocSearchState {
    int32_t DocNumber = 0;
    TCompoundFragment SearchRange;  // what may be searched while the state is not 0
    TFragment LastMatch{};          // the whole last match, context parts included
};
TDocSearchState& DocSearchStateOf(const TDoc& doc);
void ForgetDocSearchState(const TDoc& doc);
uint8_t SearchStateOf(const TDoc& doc);
void SetSearchState(TDoc& doc, uint8_t state);
bool SelectionBySearch(const TDoc& doc);
void SetSelectionBySearch(TDoc& doc, bool on);

// Compiles the patterns with the options; false with PatternError set (or
// empty) when invalid. CompileReplacePattern also marks in FindPattern
// what the replacement uses.
bool CompileFindPattern(const std::u16string& text, const TSearchOptions& options);
bool CompileReplacePattern(const std::u16string& text, const TSearchOptions& options);

// The character test: a pattern code (a character, a special code or a
// pattern code) against a document character. Note marks count for both
// the footnote and the endnote code here; the matcher tells them apart.
bool CharMatches(uint16_t patternCode, char16_t documentChar, bool exact);

bool InSearchScope(const TDoc& doc, const TDocPos& pos);

// Searches from position in the options' direction inside the document's
// search range (its bounds: the whole text when the search state is 0 and
// no range was set); position is left where the search stopped. The
// backward limit: no item of a backward match starts at or after it.
void FindFrom(TDoc& doc, const TSearchOptions& options, TDocPos& position, const TDocPos& limit,
              TFindResult& result, int32_t progressBase = 0, bool showProgress = false);

// Rewrites the occurrence FindFrom last found and returns the insertion
// point behind the new text. Runs inside an open operation; nothing may
// run the matcher in between. The operation never stays empty.
TDocPos ReplaceMatch(TDoc& doc, const TSearchOptions& options, const TFindResult& found);

// What the replacement needs of units above it: the clipboard's contents
// pasted at a position ("^c"; returns the position after them). Until the
// clipboard installs it "^c" inserts nothing.
struct TSearchHooks {
    std::function<TDocPos(TDoc& doc, const TDocPos& at)> PasteClipboard;
    // Status-bar progress of long searches: start (maximum, text), position, end.
    std::function<void(int32_t maximum, const std::string& text)> ProgressStart;
    std::function<void(int32_t position)> ProgressStep;
    std::function<void()> ProgressEnd;
};
TSearchHooks SetSearchHooks(TSearchHooks hooks);
const TSearchHooks& GetSearchHooks();

// Installs what the find engine plugs into the options and the operation
// machinery (the dialog's histories follow the options); the program's
// start-up calls it once.
void InstallFindWorkers();
