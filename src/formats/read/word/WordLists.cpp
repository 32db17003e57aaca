/*
 * Turns the list tables of a Word file into lists of the document and gives paragraphs their list
 * formatting. ReadListTables reads the definitions, then the override records that point at them
 * by id, and either adds a copy of the definition to doc.Lists or leaves the record to
 * AddListOverride. ApplyListOverride later finds a list by its override number, so the tables have
 * to be read before it is called. ApplyParagraphNumbering takes the other path and builds a list
 * from a descriptor stored with one paragraph. A list made here has as Handle its 1-based place in
 * doc.Lists, and paragraphs refer to it by that number.
 */
#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "formats/read/ReaderUtils.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "formats/read/word/WordStructures.h"
#include "platform/text/CodePages.h"

namespace word {

namespace {

// More lists than this in one file are not believed.
constexpr size_t kMaxLists = 4096;
// Record sizes in bytes. The room for a record, or for a whole run of them, is checked with these
// before it is read.
constexpr size_t kLstfSize = 28, kLvlfSize = 28, kLfoSize = 16, kLfoLvlSize = 8;

// Gives a throwaway level a defined state before ReadLevel writes into it.
void ClearFormats(TListLevel& level) {
    for (int a = 0; a < CharAttributeCount; ++a) level.CharFormat[a] = NotSet;
    for (int a = 0; a < ParAttributeCount; ++a) level.ParFormat[a] = NotSet;
}

// One level record (LVLF, paragraph sprms, character sprms, number text)
// at `at`; false when it does not fit. `all` takes every value, else only
// the character and paragraph formats the record has and a text that is
// not empty (a level override's record).
bool ReadLevel(std::string_view d, size_t& at, TListLevel& level, const std::vector<int32_t>& fonts, bool all) {
    // The position is compared first because the sizes are unsigned: past the end, d.size() - at
    // would wrap to a huge number.
    if (at > d.size() || kLvlfSize > d.size() - at) return false;
    const std::string_view lvlf = d.substr(at, kLvlfSize);
    const size_t cbChpx = uint8_t(lvlf[24]), cbPapx = uint8_t(lvlf[25]);
    at += kLvlfSize;
    // The extra 2 bytes are the length word of the number text, read right after the two sprm
    // runs.
    if (cbChpx + cbPapx + 2 > d.size() - at) return false;
    // The paragraph sprms lie first, although their size byte comes second.
    const std::string_view papx = d.substr(at, cbPapx);
    const std::string_view chpx = d.substr(at + cbPapx, cbChpx);
    at += cbPapx + cbChpx;
    const size_t n = Le16(d, at);
    at += 2;
    // n counts 16-bit units, so the text takes 2 * n bytes.
    if (2 * n > d.size() - at) return false;
    std::u16string text;
    for (size_t i = 0; i < n; ++i) text.push_back(char16_t(Le16(d, at + 2 * i)));
    at += 2 * n;

    // The level is written to from here on, after the last size check, so a record that does not
    // fit leaves it as it was, though `at` may have moved.
    level.StartAt = int32_t(Le32(lvlf, 0));
    level.NumberFormat = uint8_t(lvlf[4]);
    const uint8_t flags = uint8_t(lvlf[5]);
    // Two bits can hold 3, which is taken as 2.
    level.Justification = std::min(flags & 3, 2);
    level.Legal = (flags >> 2) & 1;
    level.NoRestart = (flags >> 3) & 1;
    level.Follow = uint8_t(std::min<int>(uint8_t(lvlf[15]), 2));
    // An override record without character sprms keeps the formats copied from the definition.
    if (all || cbChpx > 0) {
        for (int a = 0; a < CharAttributeCount; ++a) level.CharFormat[a] = NotSet;
        TCharFormat base = DefaultCharFormat;
        base[caSize] = 20;
        ApplyCharSprms(chpx, true, base, level.CharFormat, &fonts);
        level.WordCharProps = std::string(chpx);
        // A picture bullet names its picture by number.
        bool picture = false;
        int32_t index = 0;
        // A second walk over the same sprms. The flag and the number may come in either order, so
        // the choice waits until the walk is over.
        WalkSprms(chpx, true, [&](uint16_t op, std::string_view o) {
            if (op == 0x4888) picture = (Le16(o, 0) & 1) != 0;
            if (op == 0x6887) index = int32_t(Le32(o, 0));
        });
        // Flag set and number 3 gives 3, a negative number gives 0, and without the flag the level
        // has -1 for no picture.
        level.PictureIndex = picture ? std::max(index, 0) : -1;
    }
    if (all || cbPapx > 0) {
        for (int a = 0; a < ParAttributeCount; ++a) level.ParFormat[a] = NotSet;
        ApplyParSprms(papx, true, level.ParFormat, nullptr);
        // ApplyListLevel takes a tab table other than NotSet as one to look up, so -1 must not
        // stay here.
        if (level.ParFormat[paTabTable] == -1) level.ParFormat[paTabTable] = NotSet;
        level.WordParProps = std::string(papx);
    }
    // With `all`, an empty text is stored too, and a bullet 0xF0B7 becomes 0xB7.
    if (all || n > 0) {
        // Symbol-font bullets come as private-use characters of that font.
        for (char16_t& c : text)
            if (all && c >= 0xF000 && c <= 0xF0FF) c = char16_t(c & 0xFF);
        if (text.size() > 255) text.resize(255);
        level.LevelText = text;
    }
    return true;
}

} // namespace

// `lst` is a 16-bit count, the definitions and then the levels of all lists; `lfo` is a 32-bit
// count, the override records and then their level overrides. The result counts the lists added
// here, not the records AddListOverride took.
size_t ReadListTables(std::string_view lst, std::string_view lfo, TDoc& doc, const std::vector<int32_t>& fonts) {
    if (lst.size() < 2 || lfo.size() < 4) return 0;
    std::vector<std::unique_ptr<TAutoList>> defs;
    const size_t count = Le16(lst, 0);
    if (kLstfSize * count > lst.size() - 2) return 0;
    // Level records vary in length, so `at` runs on from list to list. With two definitions the
    // first level is at 2 + 28 * 2 = 58.
    size_t at = 2 + kLstfSize * count;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view lstf = lst.substr(2 + kLstfSize * i, kLstfSize);
        auto list = std::make_unique<TAutoList>();
        list->ListId = int32_t(Le32(lstf, 0));
        list->SingleLevel = uint8_t(lstf[26]) & 1;
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        bool fits = true;
        for (int l = 0; l < levels && fits; ++l) fits = ReadLevel(lst, at, list->Levels[l], fonts, true);
        // Where the next list begins is unknown after a level that does not fit. The lists read
        // whole up to here are kept.
        if (!fits) break;
        defs.push_back(std::move(list));
    }
    const size_t lfoMac = Le32(lfo, 0);
    // Dividing the room by the record size avoids a product that a huge count could overflow.
    if (lfoMac > (lfo.size() - 4) / kLfoSize) return 0;
    size_t pos = 4 + kLfoSize * lfoMac;
    size_t made = 0;
    auto skipMarks = [&] {
        while (pos + 4 <= lfo.size() && Le32(lfo, pos) == 0xFFFFFFFF) pos += 4;
    };
    for (size_t j = 0; j < lfoMac; ++j) {
        const std::string_view rec = lfo.substr(4 + kLfoSize * j, kLfoSize);
        const uint32_t lsid = Le32(rec, 0);
        const size_t levelCount = uint8_t(rec[12]);
        const TAutoList* def = nullptr;
        // Searched from the end, so of two definitions with the same id the later one counts.
        for (size_t i = defs.size(); i-- > 0 && !def;)
            if (uint32_t(defs[i]->ListId) == lsid) def = defs[i].get();
        // Looks ahead with a position of its own: `pos` must stay put for the override loop below.
        size_t probe = pos;
        while (probe + 4 <= lfo.size() && Le32(lfo, probe) == 0xFFFFFFFF) probe += 4;
        const bool restarts = levelCount > 0 && probe + kLfoLvlSize <= lfo.size() && (uint8_t(lfo[probe + 4]) & 0x10);
        // The order of the tests matters: AddListOverride is called only for a known definition,
        // below the list limit, when the first override does not set a start value. A restart
        // needs a list of its own, so that its count is separate.
        const bool own = def && doc.Lists.size() < kMaxLists &&
                         (restarts || !AddListOverride(doc, lsid, int32_t(j)));
        std::unique_ptr<TAutoList> list;
        if (own) {
            list = std::make_unique<TAutoList>();
            // The overrides change this copy; the definition stays intact for other records with
            // the same id.
            list->Assign(*def);
            list->ListId = int32_t(lsid);
            list->OverrideNumbers.push_back(int32_t(j));
        }
        // The level overrides: walked past for a list they do not change.
        bool fits = true;
        for (size_t k = 0; k < levelCount && fits; ++k) {
            skipMarks();
            if (pos + kLfoLvlSize > lfo.size()) {
                fits = false;
                break;
            }
            const int32_t startAt = int32_t(Le32(lfo, pos));
            const uint8_t flags = uint8_t(lfo[pos + 4]);
            pos += kLfoLvlSize;
            // The low four bits name the level; 9 to 15 fall on level 8.
            TListLevel* level = list ? &list->Levels[std::min(flags & 0x0F, 8)] : nullptr;
            // With 0x20 a whole level record follows and brings its own start value. With 0x10
            // alone the start value of this entry is used.
            if (flags & 0x20) {
                TListLevel scratch;
                ClearFormats(scratch);
                // The record is read even when no list wants it, since reading it is what moves
                // `pos` to the next entry.
                fits = ReadLevel(lfo, pos, level ? *level : scratch, fonts, false);
            } else if ((flags & 0x10) && level) {
                level->StartAt = startAt;
            }
        }
        if (list) {
            doc.Lists.push_back(MakeOwned(list.release()));
            doc.Lists.back()->Handle = int32_t(doc.Lists.size());
            ++made;
        }
        // `pos` is shared by all override records, so after a misfit the later ones could not find
        // their entries. The list just added stays.
        if (!fits) break;
    }
    return made;
}

// Writes the level's set attributes over those of the paragraph, so formatting that should win
// over the list has to be applied afterwards. A paragraph without a level gets level 0.
void ApplyListLevel(const TAutoList& list, TParFormat& target) {
    const int32_t level = target[paListLevel] == NotSet ? 0 : target[paListLevel];
    const TParFormat& f = list.Level(level).ParFormat;
    for (int a = 0; a < ParAttributeCount; ++a)
        if (f[a] != NotSet && a != paListLevel && a != paInTable && a != paTabTable && a != paList) target[a] = f[a];
    // The level's stops join the paragraph's own rather than replacing them.
    if (f[paTabTable] != NotSet && TabManager)
        if (const TTabTable* level = TabManager->Table(f[paTabTable])) {
            // The union is built in a work table, and the paragraph gets the number InternTable
            // returns; the two source tables are left unchanged.
            TTabTable work;
            if (target[paTabTable] != NotSet)
                if (const TTabTable* own = TabManager->Table(target[paTabTable])) work.Assign(*own);
            for (int32_t stop : level->Stops()) work.Add(stop);
            work.Sort();
            target[paTabTable] = TabManager->InternTable(work);
        }
    target[paList] = list.Handle;
}

// Paragraphs count overrides from 1, the lists from 0: number 3 looks for 2. The newest list is
// tried first, and without a match the target is unchanged.
void ApplyListOverride(const TDoc& doc, uint16_t number, TParFormat& target) {
    for (size_t i = doc.Lists.size(); i-- > 0;) {
        const TAutoList& list = *doc.Lists[i];
        if (std::find(list.OverrideNumbers.begin(), list.OverrideNumbers.end(), int32_t(number) - 1) !=
            list.OverrideNumbers.end()) {
            ApplyListLevel(list, target);
            return;
        }
    }
}

// Needs the 20 fixed bytes of the descriptor; up to 32 bytes of text follow them. Each call that
// gets past the first check adds a list, even for a descriptor equal to an earlier one.
void ApplyParagraphNumbering(TDoc& doc, std::string_view anld, TParFormat& target, const std::vector<int32_t>& fonts) {
    if (anld.size() < 20 || doc.Lists.size() >= kMaxLists) return;
    const int32_t at = target[paListLevel] == NotSet ? 0 : std::clamp(target[paListLevel], 0, ListLevelCount - 1);
    auto list = std::make_unique<TAutoList>();
    list->SingleLevel = at == 0 ? 1 : 0;
    TListLevel& level = list->Levels[at];
    const auto b = [&](size_t i) { return i < anld.size() ? uint8_t(anld[i]) : uint8_t(0); };
    level.NumberFormat = b(0);
    level.Justification = std::min(b(3) & 3, 2);
    level.WorkValue = (b(3) >> 2) & 1;   // the previous level's number before this one
    const std::string_view chars = anld.substr(20, std::min<size_t>(32, anld.size() - 20));
    // Both lengths are cut to the bytes there are: with 32 bytes of text and a stated 40 before,
    // all 32 go before and none after.
    const size_t before = std::min<size_t>(b(1), chars.size());
    const size_t after = std::min<size_t>(b(2), chars.size() - before);
    const uint32_t ansi = platform::SystemAnsiCodePage();
    std::u16string afterText = platform::BytesToUtf16(chars.substr(before, after), ansi);
    if (afterText == std::u16string(1, u'\0')) afterText = u".";
    // The level index itself, as a character, marks where the number goes: "(" and ")" at level 0
    // give "(", U+0000, ")".
    level.LevelText = platform::BytesToUtf16(chars.substr(0, before), ansi);
    // A number shows between the two texts; a bullet is the text before.
    if (!ListFormatIsBullet(level.NumberFormat)) level.LevelText.push_back(char16_t(at));
    level.LevelText += afterText;
    // The high bits of byte 3 say which attributes are given, and byte 4 holds their values. 0x10
    // with value bit 0x08 turns bold on, 0x10 without it turns bold off. Strike and underline have
    // their "given" bits in byte 4 itself.
    const uint8_t set = b(3), values = b(4);
    if (set & 0x10) level.CharFormat[caBold] = (values >> 3) & 1;
    if (set & 0x20) level.CharFormat[caItalic] = (values >> 4) & 1;
    if (set & 0x40) level.CharFormat[caSmallCaps] = (values >> 5) & 1;
    if (set & 0x80) level.CharFormat[caAllCaps] = (values >> 6) & 1;
    if (values & 0x01) level.CharFormat[caStrike] = (values >> 7) & 1;
    if (values & 0x02) level.CharFormat[caUnderline] = b(5) & 7;
    static const uint32_t kPalette[17] = {0xFF000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                          0x0000FF,   0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                          0x800080,   0x000080, 0x008080, 0x808080, 0xC0C0C0};
    // Byte 5 holds the underline in its low three bits and the colour index above them: 0x32 is
    // underline 2 and colour 6. Below 136 the index is at most 16, the last palette entry.
    if (b(5) < 136) level.CharFormat[caColor] = int32_t(kPalette[std::min(b(5) >> 3, 16)]);
    const uint16_t ftc = Le16(anld, 6);
    // A font number outside the file's table, or a size of 0 below, leaves the attribute alone.
    if (ftc < fonts.size()) level.CharFormat[caFont] = fonts[ftc];
    if (const uint16_t hps = Le16(anld, 8)) level.CharFormat[caSize] = hps;
    level.StartAt = Le16(anld, 10);
    // The level takes over the paragraph's own indents.
    level.ParFormat[paFirstIndent] = target[paFirstIndent];
    level.ParFormat[paLeftIndent] = target[paLeftIndent];
    doc.Lists.push_back(MakeOwned(list.release()));
    doc.Lists.back()->Handle = int32_t(doc.Lists.size());
    target[paList] = doc.Lists.back()->Handle;
}

} // namespace word
