#pragma once
// Names of language ids for the user, the list of every language the system
// knows (sorted by name) and the eight languages used last.
//
// Language ids are Windows language identifiers (character-format word 22):
// the primary language in the low 10 bits, the sublanguage above. 1024 marks
// text that is not to be spellchecked and is shown as "<none>", like NotSet.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The language id of text that is not to be spellchecked.
inline constexpr int32_t NoProofingLanguage = 1024;

class TSettingsStorage;
namespace platform {
class DeviceContext;
struct Rect;
} // namespace platform

class TLangManager {
public:
    static constexpr int MaxHistory = 8;

    TLangManager();

    // Fills the language list from the system's locale names and reads the
    // recent list from `store` (nullptr: seeds it as for a first run).
    void Load(TSettingsStorage* store);

    std::string LanguageName(int32_t langId) const;
    void AddToHistory(int32_t langId);
    void SaveHistory(TSettingsStorage& store) const;
    // Reads the recent list; a missing list is seeded with the user's
    // default language and the languages of the spellcheck engines.
    void LoadHistory(TSettingsStorage* store);

    // Sorted by name; each entry carries its language id.
    const std::vector<std::pair<std::string, int32_t>>& Languages() const { return languages_; }
    // Most recent first, at most MaxHistory.
    const std::vector<int32_t>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

    // One item of a language list: the spelling icon when a spellchecker
    // exists for the language, then its name, both centred vertically; with
    // separatorBelow two lines in the text colour close the recent-languages
    // part of the list. Drawn with the context's brush and text colour.
    void DrawLanguageItem(int32_t langId, platform::DeviceContext& canvas, bool separatorBelow,
                          const platform::Rect& rect) const;

    // The first of table[0..lastIndex] whose id is langId and whose count is
    // above 0; -1 when none.
    static int IndexOfLanguageEntry(const std::vector<std::pair<int32_t, int32_t>>& table, int lastIndex,
                                    int32_t langId);

private:
    std::vector<std::pair<std::string, int32_t>> languages_;
    std::vector<int32_t> history_;
};

// The languages of the installed spellcheck engines, from the last engine to
// the first, that seed a first run's recent list. The spellchecker installs
// its provider; until it does there are none.
using TSpellcheckLanguagesProvider = std::function<std::vector<int32_t>()>;
void SetSpellcheckLanguagesProvider(TSpellcheckLanguagesProvider provider);

// Whether a spellchecker exists for a language (the spellchecker installs
// it), and the drawer of a command's toolbar image, which draws it
// transparently, vertically centred in the rectangle at x, and returns its
// width (the toolbar installs it). Without them list items have no icon.
using TSpellcheckerQuery = std::function<bool(int32_t langId)>;
using TCommandImageDrawer =
    std::function<int32_t(int32_t command, platform::DeviceContext& canvas, int32_t x, const platform::Rect& rect)>;
void SetSpellcheckerQuery(TSpellcheckerQuery query);
void SetCommandImageDrawer(TCommandImageDrawer drawer);
