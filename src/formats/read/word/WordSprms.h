#pragma once
// Property exceptions of Word files: the formatted disk pages (FKPs) that
// map file offsets to character and paragraph exceptions, and the property
// modifiers (sprms) of both file versions. Every offset and length is
// checked against its 512-byte page or its grpprl: a run that does not fit
// is not found, and a sprm that runs past its grpprl ends the walk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/styles/Formats.h"

namespace word {

constexpr size_t kFkpSize = 512;

// Little-endian reads that give 0 where the value does not fit in `s`.
inline uint16_t Le16(std::string_view s, size_t at) {
    return at + 2 <= s.size() ? uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8) : 0;
}
inline uint32_t Le32(std::string_view s, size_t at) {
    return at + 4 <= s.size() ? uint32_t(Le16(s, at)) | uint32_t(Le16(s, at + 2)) << 16 : 0;
}

// Total length of the sprm at the start of `bytes` (opcode included), or 0
// when it does not fit in `bytes`.
size_t SprmLength(std::string_view bytes, bool word97);

// Calls `each(opcode, operand)` for every sprm of the grpprl in order; the
// walk ends at the first sprm that runs past the grpprl's end.
void WalkSprms(std::string_view grpprl, bool word97,
               const std::function<void(uint16_t opcode, std::string_view operand)>& each);

// The exception of the run holding `fc` on an FKP page: for a character
// page the CHPX's sprms; for a paragraph page the PAPX (style number and
// sprms). False when no run of the page holds fc or the page's runs or the
// exception do not fit the page. `runStart`/`runEnd` get the run's range.
// An empty exception (offset 0) is found and empty.
bool FindInFkp(std::string_view page, uint32_t fc, bool paragraph, bool word97, std::string_view& exception,
               uint32_t& runStart, uint32_t& runEnd);

// A character style of the style sheet: its file style number and what it
// sets (NotSet elsewhere), along its based-on chain.
struct TCharStyleFormat {
    uint32_t number = 0;
    TCharFormat format{};
    int32_t builtIn = -1;   // its built-in type, -1 none
};

// Character sprms over `target` (toggles resolved against `base`, what the
// text has without the exception). `fonts` maps the file's font numbers to
// the font table; a number it does not hold gives the default font. Without
// it the font sprms are passed over. The character-style sprm lays the
// style of `styles` with that file number over the target and records the
// number in the character-style word; a number no style has does nothing.
// Inside a table of contents (`inContents`) the hyperlink style is only
// recorded: the entries keep the look of their level.
void ApplyCharSprms(std::string_view grpprl, bool word97, const TCharFormat& base, TCharFormat& target,
                    const std::vector<int32_t>* fonts = nullptr,
                    const std::vector<TCharStyleFormat>* styles = nullptr, bool inContents = false);

// Paragraph sprms over `target`. `huge` reads the grpprl a huge-PAPX sprm
// names (by its offset in the data stream); it is never followed from a
// grpprl that came from one.
// `lists` takes the list sprms: a Word 97 list override number (1-based)
// and a Word 6/95 paragraph numbering record (after its count byte);
// without it they are passed over. `restyle` takes the paragraph-style
// sprm's file style number; without it the sprm is passed over.
using THugePapxReader = std::function<bool(uint32_t offset, std::string& grpprl)>;
struct TParListHooks {
    std::function<void(uint16_t number, TParFormat& target)> overrideNumber;
    std::function<void(std::string_view anld, TParFormat& target)> numbering;
    std::function<void(int16_t number, TParFormat& target)> restyle;
};
void ApplyParSprms(std::string_view grpprl, bool word97, TParFormat& target, const THugePapxReader& huge,
                   bool fromHuge = false, const TParListHooks* lists = nullptr);

// A section's properties as the file gives them: NotSet where it says
// nothing. Sizes and margins are twips; 16-bit values are taken unsigned,
// but for the top and bottom margins, where a negative value is an exact
// margin of its absolute value.
struct TSectRecord {
    enum : int {
        Orientation, PageWidth, PageHeight, LeftMargin, RightMargin, TopMargin, BottomMargin, HeaderDistance,
        FooterDistance, TitlePage, HeaderBits, ColumnCount, BreakCode, EvenlySpaced, ColumnSpacing, LineBetween,
        PageNumberFormat, PageNumberStart, PageNumberRestart, FootnotePosition, FootnoteNumberFormat,
        FootnoteStart, FootnoteRestart, EndnoteNumberFormat, EndnoteStart, EndnoteRestart, EndnotesHere, Count
    };
    int32_t words[Count];
    int32_t columnWidth[64], columnSpacing[64];
    TSectRecord();
};

// Section sprms over `target`; every other sprm is passed over.
void ApplySectSprms(std::string_view grpprl, bool word97, TSectRecord& target);

// The sprms of a PAPX after its style number.
std::string_view PapxSprms(std::string_view papx, bool word97);

} // namespace word
