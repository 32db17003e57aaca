#include "foundation/text/Languages.h"

#include <algorithm>

#include "foundation/styles/Formats.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"
#include "foundation/Seams.h"

namespace {

TSpellcheckLanguagesProvider& SpellcheckLanguages() {
    static TSpellcheckLanguagesProvider provider;
    return provider;
}

TSpellcheckerQuery& SpellcheckerQuery() {
    static TSpellcheckerQuery query;
    return query;
}

TCommandImageDrawer& CommandImageDrawer() {
    static TCommandImageDrawer drawer;
    return drawer;
}

// The spelling command whose toolbar image marks languages with a spellchecker.
constexpr int32_t kSpellingCommand = 800;

std::string HistoryValueName(int index) { return std::string(1, static_cast<char>('A' + index)); }

} // namespace

void SetSpellcheckLanguagesProvider(TSpellcheckLanguagesProvider provider) {
    SpellcheckLanguages() = std::move(provider);
}
void SetSpellcheckerQuery(TSpellcheckerQuery query) { SpellcheckerQuery() = std::move(query); }
void SetCommandImageDrawer(TCommandImageDrawer drawer) { CommandImageDrawer() = std::move(drawer); }

TLangManager::TLangManager() = default;

void TLangManager::Load(TSettingsStorage* store) {
    languages_.clear();
    for (int p = 1; p <= 97; ++p) {
        // Sublanguages occupy six bits; past them the ids repeat.
        for (int s = 1; s < 64; ++s) {
            const int32_t id = s * 1024 + p;
            std::string name = LocaleLanguageName(static_cast<uint16_t>(id));
            if (name.empty()) {
                if (s == 1) continue;
                break;
            }
            languages_.emplace_back(std::move(name), id);
        }
    }
    std::stable_sort(languages_.begin(), languages_.end(), [](const auto& a, const auto& b) {
        return platform::CompareTextUtf8(a.first, b.first, true) < 0;
    });
    LoadHistory(store);
}

std::string TLangManager::LanguageName(int32_t langId) const {
    if (langId == NotSet || langId == NoProofingLanguage) return "<none>";
    for (const auto& [name, id] : languages_)
        if (id == langId) return name;
    return "<Another language (ID: " + std::to_string(langId) + ")>";
}

void TLangManager::AddToHistory(int32_t langId) {
    history_.erase(std::remove(history_.begin(), history_.end(), langId), history_.end());
    history_.insert(history_.begin(), langId);
    if (history_.size() > static_cast<size_t>(MaxHistory)) history_.resize(MaxHistory);
}

void TLangManager::SaveHistory(TSettingsStorage& store) const {
    store.OpenKey("LangHistory");
    for (int i = static_cast<int>(history_.size()) - 1; i >= 0; --i)
        store.WriteInteger(HistoryValueName(i), history_[i]);
    store.WriteInteger("Count", static_cast<int32_t>(history_.size()));
}

void TLangManager::LoadHistory(TSettingsStorage* store) {
    history_.clear();
    const int32_t userDefault = platform::UserDefaultLangId();
    int32_t count = -1;
    if (store) {
        store->OpenKey("LangHistory");
        count = store->ReadInteger("Count", 0, MaxHistory, -1);
        // A store may hand back what it holds; never read past the eight letters.
        if (count > MaxHistory) count = MaxHistory;
        if (count < -1) count = -1;
    }
    if (count < 0) {
        AddToHistory(userDefault);
        if (SpellcheckLanguages())
            for (int32_t id : SpellcheckLanguages()()) AddToHistory(id);
        return;
    }
    for (int i = count - 1; i >= 0; --i)
        AddToHistory(store->ReadInteger(HistoryValueName(i), INT32_MIN + 1, INT32_MAX, userDefault));
}

void TLangManager::DrawLanguageItem(int32_t langId, platform::DeviceContext& canvas, bool separatorBelow,
                                    const platform::Rect& rect) const {
    canvas.FillRect(rect, canvas.CurrentBrush());
    int32_t x = rect.left + 3;
    bool hasSpellchecker = false;
    if (SpellcheckerQuery()) {
        // Asking may try to load an engine; whatever it would say stays quiet
        // while a list is being painted.
        const bool wasSuppressed = MessagesSuppressed();
        SetMessagesSuppressed(true);
        hasSpellchecker = SpellcheckerQuery()(langId);
        SetMessagesSuppressed(wasSuppressed);
    }
    if (hasSpellchecker && CommandImageDrawer()) {
        const int32_t width = CommandImageDrawer()(kSpellingCommand, canvas, x, rect);
        if (width > 0) x += width + 3;
    }
    const std::u16string name = platform::Utf8ToUtf16(LanguageName(langId));
    const int32_t textHeight = canvas.TextExtentW(name).cy;
    const platform::BkMode oldMode = canvas.SetBkMode(platform::BkMode::Transparent);
    canvas.TextOutW(x, rect.top + (rect.Height() - textHeight) / 2, name);
    canvas.SetBkMode(oldMode);
    if (separatorBelow) {
        const platform::Pen old = canvas.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, canvas.TextColor()});
        for (int32_t y : {rect.bottom - 3, rect.bottom - 1}) {
            canvas.MoveTo(rect.left, y);
            canvas.LineTo(rect.right, y);
        }
        canvas.SelectPen(old);
    }
}

int TLangManager::IndexOfLanguageEntry(const std::vector<std::pair<int32_t, int32_t>>& table, int lastIndex,
                                       int32_t langId) {
    const int last = std::min(lastIndex, static_cast<int>(table.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (table[i].first == langId && table[i].second > 0) return i;
    return -1;
}

// What the program's start fills here.
DECLARE_SEAM("SetSpellcheckLanguagesProvider", SpellcheckLanguages());
