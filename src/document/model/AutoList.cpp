/*
 * Compares, copies and queries list definitions, recognises a list number typed at the start of a
 * paragraph, and adapts text colours to a background. Queries by level go through UsedLevel, so
 * any level number is accepted, while comparing and copying walk the Levels array directly. The
 * picture copier and the smart-colour setting are process-wide state held in function statics; the
 * setters replace them, and AssignToDoc and ApplySmartColor read them at the moment of the call.
 */
#include "document/model/AutoList.h"

#include <algorithm>

#include "document/model/DocObjects.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/text/Numbering.h"
#include "foundation/Seams.h"

namespace {

// A static inside a function exists from the first call on, so initialisers in other source files
// can reach the hooks whatever order those files are initialised in.
TListPictureHooks& PictureHooks() {
    static TListPictureHooks hooks;
    return hooks;
}

// Background is read only while On is set.
struct TSmartColorState {
    bool On = false;
    uint32_t Background = 0xFFFFFF;
};
TSmartColorState& SmartColors() {
    static TSmartColorState state;
    return state;
}

// Pictures compare by their packed bytes, so both are packed first. A
// picture that cannot be packed has no bytes to compare and equals only
// itself.
bool SamePictureBullet(TDocObject* a, TDocObject* b) {
    // Handles a missing picture on either side, so both pointers can be followed from here on.
    if (!a || !b) return a == b;
    if (a == b) return true;
    if (!a->Image || !b->Image) return !a->Image && !b->Image;
    TDocObjectImage& x = *a->Image;
    TDocObjectImage& y = *b->Image;
    x.SetPacked(true);
    y.SetPacked(true);
    auto hasBytes = [](const TDocObjectImage& i) { return i.Packed || i.Kind == TDocObjectImage::ikUnread; };
    return hasBytes(x) && hasBytes(y) && x.Kind == y.Kind && x.PackedData == y.PackedData;
}

// PictureIndex, the Word property strings and WorkValue are not compared: levels that differ only
// there count as the same. The picture test stands last because it may pack both images, work that
// any earlier difference avoids.
bool SameLevel(const TListLevel& a, const TListLevel& b, bool ignoreStart) {
    return (ignoreStart || a.StartAt == b.StartAt) && a.NumberFormat == b.NumberFormat &&
           a.CharFormat == b.CharFormat && a.ParFormat == b.ParFormat && a.Justification == b.Justification &&
           a.LevelText == b.LevelText && a.Follow == b.Follow && a.NoRestart == b.NoRestart &&
           a.Legal == b.Legal && SamePictureBullet(a.PictureBullet, b.PictureBullet);
}

// Plain ASCII ranges, independent of the locale; a byte above 127 fails these tests whether char
// is signed or not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char Upper(char c) { return IsLower(c) ? char(c - 'a' + 'A') : c; }

}  // namespace

// Filling with NotSet marks the attributes as not given by the level, which a zero could not
// express.
TListLevel::TListLevel() {
    std::fill(std::begin(CharFormat.Values), std::end(CharFormat.Values), NotSet);
    std::fill(std::begin(ParFormat.Values), std::end(ParFormat.Values), NotSet);
}

TAutoList::TAutoList() = default;

int32_t TAutoList::UsedLevel(int32_t level) const {
    if (SingleLevel) return 0;
    return std::clamp(level, int32_t(0), ListLevelCount - 1);
}

// Levels are copied whole, so PictureBullet is shared as a pointer and not cloned; across
// documents use AssignToDoc. Handle stays as it was, so paragraphs that name this list through
// paList still refer to it.
void TAutoList::Assign(const TAutoList& source) {
    if (&source == this) return;
    SingleLevel = source.SingleLevel;
    for (int32_t i = 0; i < ListLevelCount; ++i) Levels[i] = source.Levels[i];
}

void TAutoList::AssignToDoc(const TAutoList& source, TDoc& doc) {
    Assign(source);
    int32_t used = SingleLevel ? 1 : ListLevelCount;
    for (int32_t i = 0; i < used; ++i) {
        TListLevel& level = Levels[i];
        if (!level.PictureBullet) continue;
        // The source's picture belongs to the source's document; keeping
        // the pointer would leave it dangling once that document closes.
        auto clone = PictureHooks().Clone;
        level.PictureBullet = clone ? clone(doc, *level.PictureBullet) : nullptr;
    }
}

// A nine-level list is never looked into: it gives 2 even if its levels are all bullets, which
// AllLevelsBulleted can tell.
int32_t TAutoList::Kind() const {
    if (!SingleLevel) return 2;
    return ListFormatIsBullet(Levels[0].NumberFormat) ? 0 : 1;
}

bool TAutoList::LevelIsBullet(int32_t level) const { return ListFormatIsBullet(Level(level).NumberFormat); }

bool TAutoList::LevelIsNumbered(int32_t level) const { return ListFormatIsNumber(Level(level).NumberFormat); }

bool TAutoList::AllLevelsBulleted() const {
    int32_t used = SingleLevel ? 1 : ListLevelCount;
    for (int32_t i = 0; i < used; ++i)
        if (ListFormatIsNumber(Levels[i].NumberFormat)) return false;
    return true;
}

bool ListFormatIsBullet(int32_t code) { return code >= lnfFirstBullet && code <= lnfLastBullet; }

bool ListFormatIsNumber(int32_t code) { return !ListFormatIsBullet(code); }

bool SameAutoList(const TAutoList& a, const TAutoList& b, bool ignoreStart) {
    if (a.SingleLevel != b.SingleLevel) return false;
    // Levels 1 to 8 of a single-level list may hold leftovers, so they must not decide the
    // comparison.
    int32_t last = a.SingleLevel ? 0 : ListLevelCount - 1;
    for (int32_t i = last; i >= 0; --i)
        if (!SameLevel(a.Levels[i], b.Levels[i], ignoreStart)) return false;
    return true;
}

std::string BuildLevelNumbers(std::u16string_view levelText) {
    std::string positions;
    // The loop runs over levels, not over the text, so the bytes follow level order. The text
    // placeholder 0, dot, placeholder 1 gives 1 and 3; with the two placeholders swapped it gives
    // 3 and 1.
    for (char16_t placeholder = 0; placeholder < ListLevelCount; ++placeholder) {
        size_t at = levelText.find(placeholder);
        if (at == std::u16string_view::npos || at + 1 > 255) continue;
        positions += char(uint8_t(at + 1));
    }
    return positions;
}

// Strips an optional opening bracket and the closing mark, then collects the readings the core
// allows. An ambiguous core yields several: "i." is Roman 1 and also letter 9. Formats and Values
// run in parallel, and on failure both are empty.
bool DetectTypedListNumber(std::string_view text, TTypedListNumber& result) {
    result = TTypedListNumber();
    if (text.size() < 2) return false;
    char last = text.back();
    if (last != ')' && last != '.') return false;
    bool opened = text.front() == '(';
    // An opening bracket needs its partner: "(b)" passes, "(b." does not.
    if (opened && last != ')') return false;
    std::string_view core = text.substr(opened ? 1 : 0, text.size() - 1 - (opened ? 1 : 0));
    if (core.empty()) return false;

    auto add = [&](int32_t format, int64_t value) {
        result.Formats.push_back(format);
        result.Values.push_back(int32_t(value));
    };
    if (std::all_of(core.begin(), core.end(), IsDigit)) {
        // A number too large for 32 bits reads as no list number at all.
        int64_t v = 0;
        for (char c : core) {
            v = v * 10 + (c - '0');
            // Testing after each digit keeps v far below the 64-bit limit, however long the digit
            // string is.
            if (v > INT32_MAX) return false;
        }
        // "05" can only be the zero-padded format, while "12" fits both formats and "5" only the
        // plain one.
        if (core.size() == 2 && core[0] == '0') {
            add(lnfDecimalZero, v);
        } else {
            add(lnfDecimal, v);
            if (core.size() > 1) add(lnfDecimalZero, v);
        }
    } else {
        std::string upper(core);
        for (char& c : upper) c = Upper(c);
        int32_t roman = RomanToNumber(upper, 0);
        // Only an all-lowercase core counts as lower Roman; mixed case such as "Iv" is taken as
        // upper.
        if (roman > 0) add(std::all_of(core.begin(), core.end(), IsLower) ? lnfLowerRoman : lnfUpperRoman, roman);
        char first = core[0];
        if ((IsLower(first) || IsUpper(first)) &&
            std::all_of(core.begin(), core.end(), [first](char c) { return c == first; })) {
            // Letters past the alphabet repeat: "b" is 2, "bb" is 2 + 26 = 28 and "ccc" is 3 + 52
            // = 55. Subtracting 64 maps 'A' to 1.
            int64_t v = (Upper(first) - 64) + (int64_t(core.size()) - 1) * 26;
            if (v <= INT32_MAX) add(IsLower(first) ? lnfLowerLetter : lnfUpperLetter, v);
        }
    }
    if (result.Formats.empty()) return false;

    std::u16string word(text.begin(), text.end());  // every byte of a candidate word is ASCII
    std::u16string needle(core.begin(), core.end());
    // The whole core shrinks to one placeholder character, so "(12)" becomes bracket, placeholder
    // 0, bracket.
    for (size_t at = word.find(needle); at != std::u16string::npos; at = word.find(needle, at + 1))
        word.replace(at, needle.size(), 1, u'\0');
    result.Template = std::move(word);
    return true;
}

void SetListPictureHooks(const TListPictureHooks& hooks) { PictureHooks() = hooks; }

void SetSmartColorState(bool on, uint32_t background) { SmartColors() = {on, background}; }

uint32_t ApplySmartColor(uint32_t color) {
    const TSmartColorState& state = SmartColors();
    return state.On ? AdaptColorToBackground(color, state.Background) : color;
}

// What the program's start fills here.
DECLARE_SEAM("TListPictureHooks.Clone", PictureHooks().Clone);
