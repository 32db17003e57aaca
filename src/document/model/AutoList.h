#pragma once
// List definitions: a bulleted or numbered list is a TAutoList of nine
// levels that paragraphs name through paList and paListLevel. Also the
// recognition of a list number the user types at a paragraph start, and
// the display colour of text on a coloured page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/styles/Formats.h"
#include "foundation/text/ListNumberText.h"

class TDoc;
class TDocPicture;
class TPar;

inline constexpr int32_t ListLevelCount = 9;

enum TListJustification : int32_t { ljLeft = 0, ljCentred = 1, ljRight = 2 };
enum TListFollow : uint8_t { lfTab = 0, lfSpace = 1, lfNothing = 2 };

struct TListLevel {
    int32_t StartAt = 1;
    int32_t NumberFormat = lnfDecimal;  // Word number-format code
    TDocPicture* PictureBullet = nullptr;  // owned by the document's object list
    int32_t PictureIndex = -1;           // the file's picture-bullet number; -1 none (readers)
    TCharFormat CharFormat;              // all NotSet at creation
    TParFormat ParFormat;                // indents of the level; all NotSet at creation
    int32_t Justification = ljLeft;
    // The label template; characters 0..8 stand for the numbers of levels 0..8.
    std::u16string LevelText;
    uint8_t Follow = lfTab;
    uint8_t NoRestart = 0;
    uint8_t Legal = 0;                   // numbers of all levels shown as decimals
    // The level's properties in Word's binary form, kept from a Word file
    // so that writing it back loses nothing.
    std::string WordCharProps;
    std::string WordParProps;
    int32_t WorkValue = 0;               // scratch of the list operations

    TListLevel();
};

class TAutoList {
public:
    TAutoList();  // nine levels starting at 1, formats NotSet, nine-level list
    TAutoList(const TAutoList&) = delete;
    TAutoList& operator=(const TAutoList&) = delete;

    int32_t ListId = 0;       // the list's id in the file it came from; reused when written
    uint8_t SingleLevel = 0;  // 1: only level 0 is used, whatever level a paragraph names
    TListLevel Levels[ListLevelCount];
    std::vector<int32_t> OverrideNumbers;  // the file's list-override numbers mapping here
    // Paragraphs in document order while lists are numbered; the entries
    // from ParHistoryCount on are stale (the list is reused, not freed).
    std::vector<TPar*> ParHistory;
    int32_t ParHistoryCount = 0;
    // The 32-bit value paList holds for this list (format words cannot hold
    // an address); handed out by the document that owns the list.
    int32_t Handle = 0;

    // The level a paragraph of this list uses: 0 for a single-level list,
    // else the level named, brought into 0..8 (files may name any number).
    int32_t UsedLevel(int32_t level) const;
    TListLevel& Level(int32_t level) { return Levels[UsedLevel(level)]; }
    const TListLevel& Level(int32_t level) const { return Levels[UsedLevel(level)]; }

    // SingleLevel and all nine levels; not ListId or the lists.
    void Assign(const TAutoList& source);
    // Assign, then each used level's picture bullet copied into the target
    // document, whose object list owns the copy.
    void AssignToDoc(const TAutoList& source, TDoc& doc);

    // 2 for a nine-level list; else 0 when level 0 is a bullet, 1 when numbered.
    int32_t Kind() const;
    bool LevelIsBullet(int32_t level) const;
    bool LevelIsNumbered(int32_t level) const;
    // No used level has a numbering format.
    bool AllLevelsBulleted() const;
};

bool ListFormatIsBullet(int32_t code);  // 23..254
bool ListFormatIsNumber(int32_t code);  // everything else

// Same definitions level by level (only level 0 of single-level lists);
// ignoreStart leaves StartAt out.
bool SameAutoList(const TAutoList& a, const TAutoList& b, bool ignoreStart);

// For each level whose placeholder occurs in the level text, in level
// order, one byte holding the 1-based position of its first occurrence
// (the level-number positions of Word's list format). A placeholder past
// position 255 cannot be recorded in a byte and is left out.
std::string BuildLevelNumbers(std::u16string_view levelText);

// A list number typed at a paragraph start: "1.", "iv)", "(b)" ...
struct TTypedListNumber {
    std::u16string Template;      // the word with its number replaced by placeholder 0
    std::vector<int32_t> Formats; // candidate Word number formats
    std::vector<int32_t> Values;  // the number each candidate reads
};
bool DetectTypedListNumber(std::string_view text, TTypedListNumber& result);

// Copying a picture bullet into another document is the object list's
// (it owns the copy); it installs the copier. Until then a copy into
// another document has no picture bullet.
struct TListPictureHooks {
    TDocPicture* (*Clone)(TDoc& target, const TDocPicture& picture) = nullptr;
};
void SetListPictureHooks(const TListPictureHooks& hooks);

// Smart colours: with the option on, text colours are adapted to the
// colour scheme's document background so they stay legible. The options
// install the state; until then colours are left alone.
void SetSmartColorState(bool on, uint32_t background);
uint32_t ApplySmartColor(uint32_t color);
