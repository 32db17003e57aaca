#include "document/model/WordFrequencies.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>

#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/OverusedWordsData.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

namespace {

TWordFrequencyHooks& Hooks() {
    static TWordFrequencyHooks hooks;
    return hooks;
}

// Keyed by address; the serial number tells a new document at a freed one's address.
std::map<const TDoc*, std::pair<int32_t, std::unique_ptr<TWordFrequencyState>>>& States() {
    static std::map<const TDoc*, std::pair<int32_t, std::unique_ptr<TWordFrequencyState>>> states;
    return states;
}

constexpr int32_t LangEnglish = 9;
constexpr int32_t ProgressMaximum = 410;

void OperationIds(const TDoc& doc, int32_t& last, int32_t& next) {
    if (Hooks().OperationIds) {
        Hooks().OperationIds(doc, last, next);
        return;
    }
    last = doc.UndoIndex;
    next = int32_t(doc.UndoList.size());
}

bool Cancelled() { return Hooks().ProcessMessagesCancelled && Hooks().ProcessMessagesCancelled(); }
void Progress(int32_t position) {
    if (Hooks().ProgressStep) Hooks().ProgressStep(position);
}

std::u16string Wide(const std::string& text) { return platform::BytesToUtf16(text, 1252); }

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && platform::CompareText(a, b, true) == 0;
}

std::vector<std::string> SplitWords(const std::string& phrase) {
    std::vector<std::string> words;
    std::string word;
    for (char c : phrase) {
        if (IsCharInClass(ccWordSeparators, uint8_t(c))) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// English phrases that begin or end with one of these tell nothing.
bool IsSmallWord(const std::string& word) {
    static const char* const small[] = {"a", "and", "or", "that", "the", "to"};
    return std::any_of(std::begin(small), std::end(small),
                       [&](const char* s) { return platform::SameTextNoCaseUtf8(word, s); });
}

bool SmallWordPhrase(const std::string& phrase) {
    std::vector<std::string> words = SplitWords(phrase);
    if (words.empty()) return false;
    if (words.size() > 2 && platform::SameTextNoCaseUtf8(words.front(), "to")) return IsSmallWord(words.back());
    return IsSmallWord(words.front()) || IsSmallWord(words.back());
}

struct TSource {
    std::string Text;
    std::u16string Key;
    TWordRecord Record;
};

class TCounter {
public:
    TCounter(TDoc& doc, TWordFrequencyState& state) : doc_(doc), state_(state) {}

    bool Run() {
        int32_t last = std::max(doc_.StoryEnd(stEndnotes), 0);
        int32_t count = last + 1;
        size_t total = 0;
        for (int32_t p = last, done = 0; p >= 0; --p, ++done) {
            BuildWordList(doc_, p);
            total += doc_.Par(p)->Words.size();
            if (p % 50 == 0) {
                if (Cancelled()) return false;
                Progress(done * 100 / count);
            }
        }
        if (Cancelled()) return false;

        // Every entry of every paragraph, then one sort.
        sources_.reserve(total);
        for (int32_t p = 0; p <= last; ++p) {
            const TPar& par = *doc_.Par(p);
            for (size_t i = 0; i < par.Words.size(); ++i)
                sources_.push_back({par.Words[i], Wide(par.Words[i]), WordRecordAt(par, i)});
        }
        std::stable_sort(sources_.begin(), sources_.end(), [](const TSource& a, const TSource& b) {
            return platform::CompareText(a.Key, b.Key, true) < 0;
        });
        Progress(300);
        if (Cancelled()) return false;

        Group();
        if (Cancelled()) return false;
        state_.MainLanguage = PredominantLanguage(doc_);
        Filter(OptionsHolder().GetOverusedWordsLangData(uint32_t(state_.MainLanguage)));
        return !cancelled_;
    }

private:
    TOccurrence* GroupAt(int32_t offset) { return reinterpret_cast<TOccurrence*>(state_.Occurrences.Data + offset); }

    void Group() {
        auto& list = *state_.Frequencies;
        list.clear();
        state_.Occurrences.Clear();
        for (size_t i = 0; i < sources_.size();) {
            if (sources_[i].Text.empty()) {
                ++i;
                continue;
            }
            int32_t offset = state_.Occurrences.Size;
            size_t j = i;
            int32_t n = 0;
            while (j < sources_.size() && (j == i || SameNoCase(sources_[j].Key, sources_[i].Key))) {
                TOccurrence o{sources_[j].Record, 0};
                state_.Occurrences.Append(&o, int32_t(sizeof o));
                ++n;
                ++j;
            }
            TOccurrence* first = GroupAt(offset);
            std::sort(first, first + n, [](const TOccurrence& a, const TOccurrence& b) {
                return a.Record.Par != b.Record.Par ? a.Record.Par < b.Record.Par : a.Record.Start < b.Record.Start;
            });
            first->Count = n;
            list.push_back({sources_[i].Text, offset});
            keys_.push_back(sources_[i].Key);
            i = j;
        }
    }

    // The group of a text, -1 when none.
    int32_t GroupOf(const std::u16string& key) const {
        auto it = std::lower_bound(keys_.begin(), keys_.end(), key, [](const std::u16string& a, const std::u16string& b) {
            return platform::CompareText(a, b, true) < 0;
        });
        if (it == keys_.end() || !SameNoCase(*it, key)) return -1;
        return (*state_.Frequencies)[size_t(it - keys_.begin())].Group;
    }

    // A longer phrase of the same sentence holds the first occurrence, occurs
    // at least as often, and holds every occurrence of this one.
    bool InsideLongerPhrase(size_t index) {
        const TFrequencyEntry& entry = (*state_.Frequencies)[index];
        const TOccurrence* mine = GroupAt(entry.Group);
        int32_t count = mine->Count;
        const TPar* par = doc_.Par(mine->Record.Par);
        if (!par) return false;
        auto sorted = std::lower_bound(par->SortedWords.begin(), par->SortedWords.end(), entry.Text);
        if (sorted == par->SortedWords.end() || *sorted != entry.Text) return false;
        int32_t own = SortedWordIndexOf(*par, size_t(sorted - par->SortedWords.begin()));
        if (own < 0) return false;
        const TWordRecord& r = WordRecordAt(*par, size_t(own));
        int32_t sentence = WordSentenceOf(*par, size_t(own));
        auto covers = [&](size_t k) {
            const TWordRecord& c = WordRecordAt(*par, k);
            if (c.Start > r.Start || c.End < r.End || par->Words[k].size() <= entry.Text.size()) return false;
            int32_t group = GroupOf(Wide(par->Words[k]));
            if (group < 0) return false;
            const TOccurrence* theirs = GroupAt(group);
            if (theirs->Count < count) return false;
            for (int32_t i = 0; i < count; ++i) {
                const TWordRecord& a = theirs[i].Record;
                const TWordRecord& b = mine[i].Record;
                if (a.Start > b.Start || a.End < b.End) return false;  // this occurrence stands alone
            }
            return true;
        };
        for (size_t k = size_t(own); k-- > 0;) {
            if (WordSentenceOf(*par, k) != sentence || WordRecordAt(*par, k).Start > r.Start) break;
            if (covers(k)) return true;
        }
        for (size_t k = size_t(own) + 1; k < par->Words.size(); ++k) {
            if (WordSentenceOf(*par, k) != sentence || WordRecordAt(*par, k).Start > r.Start) break;
            if (covers(k)) return true;
        }
        return false;
    }

    void Filter(const TOverusedWords_LangData& data) {
        auto& list = *state_.Frequencies;
        std::vector<bool> dropped(list.size(), false);
        bool english = (state_.MainLanguage & 0x3FF) == LangEnglish;
        for (size_t i = list.size(); i-- > 0;) {
            if (i % 50 == 0) {
                if (Cancelled()) {
                    cancelled_ = true;
                    return;
                }
                Progress(300 + int32_t((list.size() - i) * 100 / list.size()));
            }
            TOccurrence* group = GroupAt(list[i].Group);
            if (std::binary_search(data.UnwantedWords.begin(), data.UnwantedWords.end(), list[i].Text)) {
                group->Record.Unwanted = 1;
                continue;
            }
            if (!group->Record.Phrase) continue;
            if (group->Count == 1 || (english && SmallWordPhrase(list[i].Text)) || InsideLongerPhrase(i))
                dropped[i] = true;
        }
        size_t w = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (dropped[i]) continue;
            if (w != i) list[w] = std::move(list[i]);
            ++w;
        }
        list.resize(w);
    }

    TDoc& doc_;
    TWordFrequencyState& state_;
    std::vector<TSource> sources_;
    std::vector<std::u16string> keys_;  // per entry of the list, while it is built
    bool cancelled_ = false;
};

} // namespace

TWordFrequencyState& WordFrequencyStateOf(const TDoc& doc) {
    auto& slot = States()[&doc];
    if (!slot.second || slot.first != doc.Number) slot = {doc.Number, std::make_unique<TWordFrequencyState>()};
    return *slot.second;
}

void ForgetWordFrequencyState(const TDoc& doc) { States().erase(&doc); }

void MarkWordFrequenciesStale() {
    for (auto& [doc, slot] : States()) {
        if (!slot.second) continue;
        slot.second->Frequencies.reset();
        slot.second->Occurrences.Clear();
        slot.second->Stamp[0] = slot.second->Stamp[1] = NotSet;
    }
}

void SetWordFrequencyUnwanted(const std::string& text, bool unwanted) {
    for (auto& [doc, slot] : States()) {
        TWordFrequencyState* state = slot.second.get();
        if (!state || !state->Frequencies) continue;
        auto& list = *state->Frequencies;
        for (size_t i = 0; i < list.size();) {
            int32_t count = 0;
            auto* group = const_cast<TOccurrence*>(OccurrencesOf(*state, list[i], count));
            if (!group || list[i].Text != text) {
                ++i;
                continue;
            }
            group->Record.Unwanted = unwanted ? 1 : 0;
            if (!unwanted && group->Record.Phrase && count == 1) list.erase(list.begin() + std::ptrdiff_t(i));
            else ++i;
        }
    }
}

TWordFrequencyHooks SetWordFrequencyHooks(const TWordFrequencyHooks& hooks) {
    TWordFrequencyHooks old = Hooks();
    Hooks() = hooks;
    return old;
}

void CountWordFrequencies(TDoc& doc) {
    TWordFrequencyState& state = WordFrequencyStateOf(doc);
    int32_t last = 0, next = 0;
    OperationIds(doc, last, next);
    if (state.Frequencies && state.Stamp[0] == last && state.Stamp[1] == next) return;
    state.Stamp[0] = NotSet;
    // The progress (and with it the abort key) ends however the count does.
    struct TProgressScope {
        bool filled = false;
        TProgressScope() {
            if (Hooks().ProgressStart)
                Hooks().ProgressStart(ProgressMaximum, "Retrieving word frequencies... Press Esc to cancel.");
        }
        ~TProgressScope() {
            if (Hooks().ProgressEnd) Hooks().ProgressEnd(filled);
        }
    } progress;
    state.Frequencies = std::make_unique<std::vector<TFrequencyEntry>>();
    TCounter counter(doc, state);
    if (!counter.Run()) {
        // A cancelled count leaves nothing behind; the next one starts afresh.
        state.Frequencies.reset();
        state.Occurrences.Clear();
        return;
    }
    state.Stamp[0] = last;
    state.Stamp[1] = next;
    progress.filled = true;
}

const TOccurrence* OccurrencesOf(const TWordFrequencyState& state, const TFrequencyEntry& entry, int32_t& count) {
    count = 0;
    if (entry.Group < 0 || entry.Group + int32_t(sizeof(TOccurrence)) > state.Occurrences.Size) return nullptr;
    const TOccurrence* first = reinterpret_cast<const TOccurrence*>(state.Occurrences.Data + entry.Group);
    count = first->Count;
    return first;
}
