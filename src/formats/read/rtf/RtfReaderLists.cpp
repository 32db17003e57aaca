// The RTF reader's lists: the list table's definitions, the override table
// that turns them into the document's lists, and "\ls" in text.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "foundation/styles/Styles.h"
#include "formats/read/rtf/RtfReaderState.h"
#include "platform/text/CodePages.h"

namespace {

// Turns the list groups of the input into the document's lists in two stages. ReadListTable
// collects definitions in ListDefs through ReadList and ReadListLevel; ReadListOverrideTable then
// copies a definition, changed by its override, into Doc.Lists under an "\ls" number. The list
// table therefore has to be read first, because an override whose list id matches no definition is
// dropped. ListHandleOfOverride maps an "\ls" number back to the list's handle. ReadOldNumbering
// skips both tables and builds a list straight from a paragraph's or style's "\pn" group.
constexpr size_t kMaxListDefs = 4096;

// The formatting words a list level takes: character and paragraph formats only.
constexpr std::array<int16_t, 71> kLevelFormattingWords = {
    rwB, rwCaps, rwCf, rwCharscalex, rwDn, rwEmbo, rwExpnd, rwExpndtw, rwF, rwFi, rwFs, rwHyphpar, rwI, rwImpr,
    rwJclisttab, rwKeep, rwKeepn, rwKeepnoff, rwKeepoff, rwKerning, rwLi, rwNosupersub, rwNowidctlpar, rwOutl,
    rwPagebb, rwPagebboff, rwPlain, rwQc, rwQj, rwQl, rwQr, rwRi, rwSa, rwSb, rwScaps, rwShad, rwSl, rwSlmult,
    rwStrike, rwStriked, rwSub, rwSuper, rwTb, rwTldot, rwTlhyph, rwTlul, rwTqc, rwTqdec, rwTqr, rwTx, rwUl,
    rwUlc, rwUld, rwUldash, rwUldashd, rwUldashdd, rwUldb, rwUlhwave, rwUlldash, rwUlnone, rwUlth, rwUlthd,
    rwUlthdash, rwUlthdashd, rwUlthdashdd, rwUlthldash, rwUluldbwave, rwUlw, rwUlwave, rwUp, rwWidctlpar,
};

bool IsLevelFormattingWord(int32_t index) {
    return std::find(kLevelFormattingWords.begin(), kLevelFormattingWords.end(), index) != kLevelFormattingWords.end();
}

// An override level with nothing set.
void ClearOverrideLevel(TListLevel& level) {
    // Starts from a default level and then marks its fields as unset, so that ApplyOverrideLevel
    // can tell a given value from a missing one. The byte fields use 255, which lies outside the 0
    // to 2 that ReadListLevel stores in them. An empty LevelText is the text's own mark for unset.
    level = TListLevel();
    level.StartAt = NotSet;
    level.NumberFormat = NotSet;
    level.Justification = NotSet;
    level.Follow = 255;
    level.NoRestart = 255;
    level.Legal = 255;
    for (int a = 0; a < CharAttributeCount; ++a) level.CharFormat[a] = NotSet;
    for (int a = 0; a < ParAttributeCount; ++a) level.ParFormat[a] = NotSet;
}

// Copies into the target just the fields the override gives. An override level with StartAt 5 and
// nothing else changes the start value and keeps the definition's number format, text and
// formatting.
void ApplyOverrideLevel(TListLevel& target, const TListLevel& o) {
    if (o.StartAt != NotSet) target.StartAt = o.StartAt;
    if (o.NumberFormat != NotSet) target.NumberFormat = o.NumberFormat;
    if (o.Justification != NotSet) target.Justification = o.Justification;
    if (o.Follow != 255) target.Follow = o.Follow;
    if (o.NoRestart != 255) target.NoRestart = o.NoRestart;
    if (o.Legal != 255) target.Legal = o.Legal;
    if (!o.LevelText.empty()) target.LevelText = o.LevelText;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (o.CharFormat[a] != NotSet) target.CharFormat[a] = o.CharFormat[a];
    for (int a = 0; a < ParAttributeCount; ++a)
        if (o.ParFormat[a] != NotSet) target.ParFormat[a] = o.ParFormat[a];
}

// The number kinds of the older paragraph numbering. They are outside the
// reader's fixed vocabulary (the list table says them with "\\levelnfc"),
// so they are told apart by their letters; without one the number stays
// decimal.
void OldNumberKind(const TRtfToken& token, int32_t& format) {
    static constexpr std::pair<std::string_view, int32_t> kKinds[] = {
        {"pndec", lnfDecimal},         {"pnucrm", lnfUpperRoman}, {"pnlcrm", lnfLowerRoman},
        {"pnucltr", lnfUpperLetter},   {"pnlcltr", lnfLowerLetter}, {"pnord", lnfOrdinal},
        {"pncard", lnfCardinalText},   {"pnordt", lnfOrdinalText},
    };
    // The whole word is compared, not a prefix, so "pnord" and "pnordt" stay apart. A word outside
    // the table leaves the format as it was.
    const std::string_view word(token.Text, size_t(token.LettersLength));
    for (const auto& [letters, code] : kKinds)
        if (word == letters) format = code;
}

}  // namespace

int32_t TRtfReader::ListHandleOfOverride(int32_t number) const {
    // Searched from the back, so the list added last wins when two lists carry the same number.
    // NotSet tells the caller that no list has it.
    for (size_t i = Doc.Lists.size(); i-- > 0;) {
        const TAutoList& list = *Doc.Lists[i];
        if (std::find(list.OverrideNumbers.begin(), list.OverrideNumbers.end(), number) != list.OverrideNumbers.end())
            return list.Handle;
    }
    return NotSet;
}

void TRtfReader::ReadListTable() {
    // While this is set, ReadListLevel may queue a pointer to its level for a later picture.
    // Levels read for an override live in a local array of ReadListOverride, so a pointer queued
    // there would outlive them.
    InListTable = true;
    WalkGroup(IgnoreWord,
              [this](int32_t w, bool, int32_t) {
                  if (w == rwList) ReadList();
                  else if (w == rwListpicture) ReadListPictures();
                  else SkipGroup();
                  return TRtfStep::Next;
              });
    // Pictures can follow the levels that use them, so the waiting levels are settled once the
    // whole table is read. The level pointers are still good because ListDefs holds its lists by
    // unique_ptr, and growing the vector does not move them. An index outside ListPictures leaves
    // the level without a picture.
    for (auto [level, n] : PendingLevelPictures)
        if (n >= 0 && size_t(n) < ListPictures.size()) level->PictureBullet = ListPictures[size_t(n)];
    PendingLevelPictures.clear();
    InListTable = false;
    // From here on ReadOldNumbering puts its text in level 0, whatever level the paragraph names.
    ListTableRead = true;
    Result.ListTableRead = true;
}

void TRtfReader::ReadListPictures() {
    // Pos is on the brace: three characters to pass for "{\*", one for "{", so that
    // TakeControlWord starts on the backslash.
    Pos += IsRtfStarDestination(&Input[Pos]) ? 3 : 1;
    TRtfToken token;
    TakeControlWord(token);  // "\\listpicture"
    const bool before = Has(rfInListPicture);
    Set(rfInListPicture, true);
    // With Words off, a backslash is passed together with the character after it, so an escaped
    // brace does not count as the start or end of a group.
    WalkGroup(
        IgnoreWord,
        [&](int32_t w, bool star, int32_t) {
            if (w == rwShppict) return TRtfStep::Enter;  // its pictures are read as they come
            if (w != rwPict) return SkipSubGroup();
            Pos += star ? 3 : 1;
            TakeControlWord(token);
            ReadPicture();
            return TRtfStep::Next;
        }, {.Words = false});
    Set(rfInListPicture, before);
}

void TRtfReader::ReadList() {
    ++Pos;  // "{"
    TRtfToken token;
    TakeControlWord(token);  // "\list"
    auto list = std::make_unique<TAutoList>();
    int32_t levelsRead = 0;
    WalkGroup(
        [&](const TRtfToken& word, int32_t index, size_t) {
            if (index == rwListid) list->ListId = RtfWordParameter(word);
            else if (index == rwListsimple) list->SingleLevel = uint8_t(RtfToggleParameter(word) != 0);
            else if (index == rwListhybrid) list->SingleLevel = 0;
            return TRtfStep::Next;
        },
        [&](int32_t w, bool, int32_t) {
            if (w != rwListlevel) return SkipSubGroup();
            ++Pos;
            TakeControlWord(token);
            // Levels beyond ListLevelCount are read over the last one, which keeps the index in
            // range however many the input has.
            ReadListLevel(list->Levels[std::min(levelsRead, ListLevelCount - 1)]);
            ++levelsRead;
            return TRtfStep::Next;
        });
    if (ListDefs.size() < kMaxListDefs) {
        ListDefs.push_back(std::move(list));
    } else {
        // The list is destroyed on return here, so queued pointers into its levels must go first;
        // otherwise ReadListTable would later write through them into freed memory.
        const TListLevel* first = &list->Levels[0];
        std::erase_if(PendingLevelPictures, [&](const auto& p) {
            return p.first >= first && p.first < first + ListLevelCount;
        });
    }
}

// Fills a level from its group, whose brace and leading word the caller has passed. It serves
// definitions and overrides alike: a field no word mentions keeps what the caller put there, which
// for an override is the unset mark.
void TRtfReader::ReadListLevel(TListLevel& level) {
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t) {
        const int32_t n = RtfWordParameter(token);
        switch (index) {
        case rwLevelstartat: level.StartAt = n; break;
        case rwLevelnfc: level.NumberFormat = n; break;
        case rwLeveljc: level.Justification = std::clamp(n, 0, 2); break;
        case rwLevelfollow: level.Follow = uint8_t(std::clamp(n, 0, 2)); break;
        case rwLevelnorestart: level.NoRestart = uint8_t(RtfToggleParameter(token) != 0); break;
        case rwLevellegal: level.Legal = uint8_t(RtfToggleParameter(token) != 0); break;
        case rwLevelpicture:
            // Kept for the pictures a file carries in a bookmark instead.
            level.PictureIndex = n >= 0 ? n : -1;
            // With pictures already read the index is settled at once; otherwise the level waits
            // for the end of the list table.
            if (!ListPictures.empty()) {
                if (n >= 0 && size_t(n) < ListPictures.size()) level.PictureBullet = ListPictures[size_t(n)];
            } else if (InListTable && PendingLevelPictures.size() < 4096) {
                // Only levels of definitions kept in ListDefs wait for pictures.
                PendingLevelPictures.emplace_back(&level, n);
            }
            break;
        default:
            // Keyword gets the level's own formats to write to, so the formatting words land there
            // and not in the current text. Words outside the table are ignored.
            if (IsLevelFormattingWord(index)) Keyword(token, index, level.CharFormat, level.ParFormat);
            break;
        }
        return TRtfStep::Next;
    };
    auto onGroup = [&](int32_t w, bool, int32_t) {
        if (w != rwLeveltext) return SkipSubGroup();
        ++Pos;
        TRtfToken token;
        TakeControlWord(token);
        std::u16string text = ReadGroupWide();
        // The text arrives as a length, the characters, then a semicolon. The units 2, 0, '.', ';'
        // first lose the semicolon and then the 2, leaving 0 and '.', where 0 stands for the
        // number of level 0. Taking the semicolon first leaves a lone ";" empty, and the second
        // check then skips the erase.
        if (!text.empty() && text.back() == u';') text.pop_back();
        if (!text.empty()) text.erase(0, 1);  // the length prefix
        if (text.size() > 255) text.resize(255);
        level.LevelText = text;
        return TRtfStep::Next;
    };
    WalkGroup(onWord, onGroup);
    // Flushed per level, so that the tab stops gathered in TabTable go into this level's format
    // and not into a later one.
    if (TabTable.Count() > 0) FlushTabs(level.ParFormat);
}

void TRtfReader::ReadListOverrideTable() {
    WalkGroup(IgnoreWord,
              [this](int32_t w, bool, int32_t) {
                  if (w != rwListoverride) return SkipSubGroup();
                  ReadListOverride();
                  return TRtfStep::Next;
              });
}

void TRtfReader::ReadListOverride() {
    ++Pos;  // "{"
    TRtfToken token;
    TakeControlWord(token);  // "\listoverride"
    std::array<TListLevel, ListLevelCount> levels;
    for (TListLevel& l : levels) ClearOverrideLevel(l);
    // An override without "\listid" stays at NotSet and is dropped below; one without "\ls" counts
    // as number 1.
    int32_t id = NotSet, number = 1, levelIndex = 0;
    bool startAt = false;
    WalkGroup(
        [&](const TRtfToken& word, int32_t index, size_t) {
            if (index == rwListid) id = RtfWordParameter(word);
            else if (index == rwLs) number = std::max(1, RtfWordParameter(word));
            else if (index == rwListoverridestartat) startAt = true;
            return TRtfStep::Next;
        },
        [&](int32_t w, bool, int32_t) {
            if (w != rwLfolevel) return SkipSubGroup();
            ++Pos;
            TakeControlWord(token);
            TListLevel& level = levels[size_t(levelIndex)];
            WalkGroup(
                [&](const TRtfToken& word, int32_t index, size_t) {
                    if (index == rwLevelstartat) level.StartAt = RtfWordParameter(word);
                    else if (index == rwListoverridestartat) startAt = true;
                    return TRtfStep::Next;
                },
                [&](int32_t inner, bool, int32_t) {
                    if (inner != rwListlevel) return SkipSubGroup();
                    ++Pos;
                    TakeControlWord(token);
                    ReadListLevel(level);
                    return TRtfStep::Next;
                });
            // Entries belong to levels by their order, the first to level 0. Surplus entries fall
            // on the last level.
            levelIndex = std::min(levelIndex + 1, ListLevelCount - 1);
            return TRtfStep::Next;
        });
    if (id == NotSet) return;
    const TAutoList* definition = nullptr;
    // Searched from the back: of several definitions with the same id, the last one read is used.
    for (size_t i = ListDefs.size(); i-- > 0 && !definition;)
        if (ListDefs[i]->ListId == id) definition = ListDefs[i].get();
    if (!definition) return;
    // An override that restarts the numbering needs a list of its own. Any other is first offered
    // to AddListOverride, and when that returns true no new list is made and the levels read above
    // are not used.
    if (!startAt && AddListOverride(Doc, uint32_t(id), number)) return;
    if (Doc.Lists.size() >= kMaxListDefs) return;
    auto list = std::make_unique<TAutoList>();
    // The definition is copied, so the changes below stay out of ListDefs and the next override of
    // the same id starts from the definition as read.
    list->Assign(*definition);
    list->ListId = id;
    list->OverrideNumbers.push_back(number);
    const int used = list->SingleLevel ? 1 : ListLevelCount;
    for (int l = 0; l < used; ++l) ApplyOverrideLevel(list->Levels[l], levels[size_t(l)]);
    Doc.Lists.push_back(MakeOwned(list.release()));
    // A list is named in paragraph formats by its place in the document's lists (from 1).
    Doc.Lists.back()->Handle = int32_t(Doc.Lists.size());
}

// "\\pn": the paragraph numbering of older writers, turned into a
// single-level list of its own when it gives a text to show.
void TRtfReader::ReadOldNumbering() {
    // Inside the stylesheet the numbering belongs to the style being read, elsewhere to the
    // current paragraph. As a reference, it takes the level and list number directly.
    TParFormat& pf = Has(rfInStylesheet) && CurStyle ? CurStyle->ParFormat : CurPar().Format;
    TListLevel level;
    std::string before, after;
    bool hasText = false;
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t) {
        const int32_t n = RtfWordParameter(token);
        switch (index) {
        case rwPnf: level.CharFormat[caFont] = FontIndexOfNumber(n); break;
        // The word counts levels from 1, the format from 0: 3 becomes 2, while 0 and 12 are
        // clamped to 0 and 8.
        case rwPnlvl: pf[paListLevel] = std::clamp(n - 1, 0, 8); break;
        case rwPnlvlblt:
            level.NumberFormat = 23;
            pf[paListLevel] = 0;
            break;
        case rwPnstart: level.StartAt = n; break;
        case rwPnprev: level.WorkValue = RtfToggleParameter(token); break;
        default:
            // A bullet stays one whatever kind of number is named with it.
            if (index < 0 && !ListFormatIsBullet(level.NumberFormat)) OldNumberKind(token, level.NumberFormat);
            break;
        }
        return TRtfStep::Next;
    };
    auto onGroup = [&](int32_t w, bool star, int32_t) {
        if (w != rwPntxtb && w != rwPntxta) return SkipSubGroup();
        Pos += star ? 3 : 1;
        TRtfToken token;
        TakeControlWord(token);
        (w == rwPntxtb ? before : after) = ReadGroupText();
        // Set even when the text is empty. A group with neither text makes no list, though a level
        // it named has already been stored in the format.
        hasText = true;
        return TRtfStep::Next;
    };
    WalkGroup(onWord, onGroup);
    if (!hasText || Doc.Lists.size() >= kMaxListDefs) return;
    level.ParFormat[paFirstIndent] = CurPar().Format[paFirstIndent];
    level.ParFormat[paLeftIndent] = CurPar().Format[paLeftIndent];
    // The level the paragraph names; with a list table (no rebuilding of
    // lists after the load) the only level a single-level list shows.
    const int32_t at =
        !ListTableRead && pf[paListLevel] >= 0 && pf[paListLevel] < ListLevelCount ? pf[paListLevel] : 0;
    const uint32_t ansi = platform::SystemAnsiCodePage();
    // Each text is cut to 127 units, so with the one number unit between them the whole is at most
    // 255, the same limit ReadListLevel keeps.
    level.LevelText = platform::BytesToUtf16(before, ansi).substr(0, 127);
    // A numbered level shows its number between the two texts; the load's
    // fix-ups take the texts apart there when they join paragraphs into lists.
    if (!ListFormatIsBullet(level.NumberFormat)) level.LevelText.push_back(char16_t(at));
    level.LevelText += platform::BytesToUtf16(after, ansi).substr(0, 127);
    auto list = std::make_unique<TAutoList>();
    list->SingleLevel = 1;
    list->Levels[at] = level;
    Doc.Lists.push_back(MakeOwned(list.release()));
    Doc.Lists.back()->Handle = int32_t(Doc.Lists.size());
    // No override number is added to this list here; the format refers to it directly by its
    // handle.
    pf[paList] = Doc.Lists.back()->Handle;
}
