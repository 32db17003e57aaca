#pragma once
// The find and replace pattern language. What the user types into "Find
// what" and "Replace with" is compiled into a tree of TToken nodes: the
// matcher (Search.h) walks the find tree over the document and the
// replacement step walks the replace tree to build the new text.
//
// Plain text, caret codes ("^p", "^t", "^u8212", "^0151" ...) and, with
// wildcards, the operators ? * @ {n,m} [...] [!...] ( ) \n < > << and the
// context split "|". The compiler reports its first error in PatternError;
// a refusal without a message leaves it empty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TTokenKind : uint8_t {
    tkSequence = 0,   // Items one after another (the root and every group)
    tkChar = 1,       // one character compared with Code
    tkClass = 2,      // one character equal to a member of Ranges
    tkNegClass = 3,   // one character equal to no member of Ranges
    tkGroupRef = 4,   // the text group GroupIndex matched; -1: the whole match
    tkWordStart = 5,  // an empty place where a word begins
    tkWordEnd = 6,    // an empty place where a word ends
    tkParStart = 7,   // offset 0 of a paragraph
};
inline constexpr bool IsAnchorKind(uint8_t kind) { return kind >= tkWordStart && kind <= tkParStart; }

// Codes that exist only in patterns (beside the document's special codes).
enum TPatternCode : uint16_t {
    pcAnyChar = 22,
    pcAnyDigit = 23,
    pcAnyLetter = 24,
    pcAnyUpper = 25,
    pcAnyLower = 26,
    pcWhiteSpace = 27,  // only while compiling: becomes a class
    pcFootnoteMark = 28,
    pcEndnoteMark = 29,
    pcFoundText = 30,   // "^&", replacement only
    pcClipboard = 31,   // "^c", replacement only
};

inline constexpr int32_t Unbounded = 2147483647;
inline constexpr int32_t NoSplit = INT32_MIN;  // Split1/Split2 when there is no "|"

enum TPatternKind : uint8_t { pkFind = 0, pkReplace = 1 };

// What the compiler needs beside the text: the Whole words option (with
// wildcards off it puts word anchors around word text) and whether a
// paragraph format or style is searched (it picks the built-in pattern of
// an empty find text).
struct TPatternContext {
    bool WholeWords = false;
    bool ParagraphFormatSearched = false;
};

// One saved matcher state (Count, RepeatCeiling and the match's ends).
struct TTokenState {
    int32_t Count, RepeatCeiling, StartPar, StartOffset, EndPar, EndOffset;
};

class TToken {
public:
    TToken() = default;
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    uint8_t Kind = tkSequence;
    int32_t Count = 0;
    int32_t MinRepeat = 1;
    int32_t MaxRepeat = 1;
    uint8_t Greedy = 0;
    int32_t RepeatCeiling = Unbounded;
    uint8_t Exhausted = 0;
    int32_t StartPar = 0, StartOffset = 0;
    int32_t EndPar = 0, EndOffset = 0;
    std::vector<std::unique_ptr<TToken>> Items;
    std::vector<TToken*> Groups;  // root only: groups in the order their ")" was read
    uint16_t Code = 0;
    uint8_t CodeExact = 0;
    std::vector<uint32_t> Ranges;     // first in the low 16 bits, last in the high 16 bits
    std::vector<uint8_t> RangeExact;  // parallel to Ranges
    int32_t GroupIndex = 0;
    uint8_t ReferencedByReplace = 0;
    uint8_t Placed = 0;
    int32_t Split1 = NoSplit, Split2 = NoSplit;
    TTokenState SavedA{}, SavedB{};

    // Compiles text from the 1-based `position` on into this token (cleared
    // first) and advances position past what was read. The replacement
    // pattern is checked against the groups of FindPattern. True when the
    // tree is usable.
    bool Compile(const std::u16string& text, int32_t& position, bool wildcards, uint8_t patternKind, int32_t level,
                 const TPatternContext& context = {});

    void Clear();
    // The matcher's reset: Count -1 when optional, else 0.
    void Reset();
    bool HasMatched() const { return Count > (MinRepeat == 0 ? -1 : 0); }
    // The group refers to the whole match (the root) or to a group of FindPattern.
    bool UsesFoundText() const;
};

// One caret code of the "Add special symbol" menu.
struct TSpecialSymbol {
    char16_t Letter;      // after the "^"
    const char* Caption;  // the menu item's text
    uint16_t Code;
    uint8_t ValidIn;      // bit 0 find, bit 1 replace
};
inline constexpr int SpecialSymbolCount = 23;
extern const TSpecialSymbol SpecialSymbolTable[SpecialSymbolCount];

// The compiled patterns and the compiler's state.
extern TToken FindPattern;
extern TToken ReplacePattern;
extern std::string PatternError;     // UTF-8; empty when there is none
extern bool IgnoreOptionalHyphens;  // the find pattern has no "^-": the matcher steps over them
extern uint32_t FindPatternGeneration;  // grows with every compilation of a find pattern

// The codes 22-26 and characters above 32 that are alphabetic.
bool IsWordCharCode(uint16_t code);

// The white-space set of "^w": space, four-per-em, em, en and
// non-breaking space, tab.
inline constexpr uint16_t WhiteSpaceCodes[6] = {32, 21, 20, 19, 12, 9};

// The built-in find patterns of a format-only search.
inline constexpr char16_t BuiltInParagraphPattern[] = u"[!^p^b]{0,}[^p^b]{0,1}";
inline constexpr char16_t BuiltInCharacterPattern[] = u"?{1,}";
