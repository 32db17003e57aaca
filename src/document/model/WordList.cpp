#include "document/model/WordList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

#include "document/model/DocSelection.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "document/model/Sentences.h"
#include "document/model/Words.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/Languages.h"
#include "proofing/LanguageTools.h"
#include "foundation/Seams.h"

namespace {

constexpr size_t MaxPhraseWords = 32;  // words after the first

TWordListSpeller& Speller() {
    static TWordListSpeller speller;
    return speller;
}

struct TParWordObjects {
    std::vector<int32_t> Sentences;    // per entry of Words
    std::vector<int32_t> SortedIndex;  // per entry of SortedWords
};

std::map<const TPar*, TParWordObjects>& Objects() {
    static std::map<const TPar*, TParWordObjects> objects;
    return objects;
}

struct TEntry {
    std::string Text;
    std::string Separator;  // the text between this word and the next
    TWordRecord Record{};
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two spaces in a row become one; nothing at all becomes a space.
std::string CloseSeparator(const std::string& sep) {
    std::string out;
    for (char c : sep)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out.empty() ? std::string(" ") : out;
}

bool StopsPhrase(const std::string& sep) { return sep.find_first_of("\"()[]{}") != std::string::npos; }

class TBuilder {
public:
    TBuilder(TDoc& doc, TPar& par, int32_t index) : doc_(doc), par_(par), index_(index) {}

    void Run() {
        int32_t length = par_.Text.Size;
        sentenceEnd_ = length > 1 ? SentenceEndFrom(0) : 0;
        if (sentenceEnd_ == 0) return;
        language_ = DefaultCharFormat[caLanguage];
        symbol_ = IsSymbolFontEntry(DefaultCharFormat[caFont]);
        const uint8_t* d = par_.Content.Data;
        int32_t size = par_.Content.Size;
        for (int32_t off = 0; off < size && !done_;) {
            if (d[off] != 0) {
                for (; off < size && d[off] != 0 && !done_; ++off) Byte(d[off]);
                continue;
            }
            if (off + ParTagSize > size) break;
            uint8_t kind = TagKindAt(d + off);
            int32_t value = TagValueAt(d + off);
            if (kind == caFont) {
                symbol_ = IsSymbolFontEntry(value);
            } else if (kind == caLanguage) {
                language_ = value;
            } else if (IsCharacterKind(kind)) {
                EndWord();
                bool dash = kind == tkSpecialChar && value >= scNonBreakingHyphen && value <= scOptionalHyphen;
                separator_ += dash ? '-' : ' ';
                Advance();
            }
            off += ParTagSize;
        }
        if (!done_) EndSentence();
    }

    std::vector<TEntry> Entries;
    std::vector<int32_t> SentenceOf;

private:
    int32_t SentenceEndFrom(int32_t offset) {
        TDocPos pos{};
        MakeDocPos(index_, offset, pos);
        TFragment s = SentenceAt(doc_, pos);
        int32_t last = par_.Text.Size - 1;
        if (s.End.Par != index_) return last;
        return std::min(s.End.Offset, last);
    }

    void Byte(uint8_t c) {
        if (symbol_) {
            EndWord();
            separator_ += ' ';
            Advance();
            return;
        }
        if (IsApostrophe(c, language_)) c = '\'';
        if (c == 132 || c == 147 || c == 148 || c == 171 || c == 187) c = '"';
        bool separates = IsCharInClass(ccWordSeparators, c) || (c == '\'' && IsElisionLanguage(language_));
        if (separates && (c == ',' || c == '.' || c == '/' || c == ':') && !word_.empty() && IsDigit(word_.back()) &&
            i_ + 1 < par_.Text.Size && IsDigit(char(par_.Text.Data[i_ + 1])))
            separates = false;  // 1,000  3.5  1/2  12:30
        if (separates) {
            EndWord();
            if (c != '#' && c != '$' && c != 128) separator_ += char(c);
        } else {
            if (word_.empty()) {
                // A new word closes the separator of the one before.
                wordStart_ = i_;
                if (!sentence_.empty()) sentence_.back().Separator = CloseSeparator(separator_);
                separator_.clear();
            }
            word_ += char(c);
        }
        Advance();
    }

    void Advance() {
        ++i_;
        if (i_ < sentenceEnd_) return;
        EndSentence();
        if (i_ < par_.Text.Size - 1) {
            int32_t next = SentenceEndFrom(i_ + 1);
            sentenceEnd_ = next > i_ ? next : par_.Text.Size - 1;
            if (sentenceEnd_ <= i_) done_ = true;
        } else {
            done_ = true;
        }
    }

    void EndWord() {
        if (word_.empty()) return;
        int32_t start = wordStart_;
        int32_t end = i_;
        std::string word = word_;
        word_.clear();
        TDocPos at{};
        MakeDocPos(index_, start, at);
        TWordRecord rec{};
        if (LinkOrPathAt(doc_, at).Length > 0) {
            word.clear();
        } else if (language_ != NoProofingLanguage) {
            while (!word.empty() && word[0] == '\'' && Speller().Rejects && Speller().Rejects(language_, word)) {
                word.erase(0, 1);
                ++start;
            }
            if (!word.empty() && word.back() == '\'') {
                word.pop_back();
                --end;
            }
            if (word.find('\'') != std::string::npos && Speller().RemoveElided) {
                std::string shorter = Speller().RemoveElided(language_, word);
                end -= int32_t(word.size()) - int32_t(shorter.size());
                word = shorter;
            }
            if (word == "&") word.clear();
            if (!word.empty() && IsDigit(word[0])) rec.Number = 1;
        }
        if (!word.empty() && Speller().Normalize) word = Speller().Normalize(language_, word);
        rec.Start = start;
        rec.End = end;
        TEntry entry;
        entry.Text = word;
        entry.Record = rec;
        // Entries gets the sentence's words with its phrases when it ends.
        sentence_.push_back(std::move(entry));
    }

    void EndSentence() {
        EndWord();
        if (sentence_.empty()) {
            separator_.clear();
            ++sentenceNumber_;
            return;
        }
        sentence_.back().Separator = CloseSeparator(separator_);
        separator_.clear();
        std::vector<TEntry> phrases;
        for (size_t j = 0; j + 1 < sentence_.size(); ++j) {
            const TEntry& first = sentence_[j];
            if (first.Text.empty()) continue;
            if (j > 0 && !sentence_[j - 1].Separator.empty() && sentence_[j - 1].Separator.back() == '-') continue;
            std::string phrase = first.Text;
            uint8_t number = first.Record.Number;
            for (size_t k = j + 1; k < sentence_.size() && k <= j + MaxPhraseWords; ++k) {
                const TEntry& w = sentence_[k];
                if (w.Text.empty()) continue;
                const std::string& sep = sentence_[k - 1].Separator;
                if (StopsPhrase(sep)) break;
                phrase += sep;
                phrase += w.Text;
                number |= w.Record.Number;
                if (!w.Separator.empty() && w.Separator[0] == '-') continue;
                TEntry p;
                p.Text = phrase;
                p.Record.Start = first.Record.Start;
                p.Record.End = w.Record.End;
                p.Record.Number = number;
                p.Record.Phrase = 1;
                phrases.push_back(std::move(p));
            }
        }
        for (TEntry& e : sentence_) {
            Entries.push_back(std::move(e));
            SentenceOf.push_back(sentenceNumber_);
        }
        for (TEntry& e : phrases) {
            Entries.push_back(std::move(e));
            SentenceOf.push_back(sentenceNumber_);
        }
        sentence_.clear();
        ++sentenceNumber_;
    }

    TDoc& doc_;
    TPar& par_;
    int32_t index_;
    int32_t i_ = 0;
    int32_t sentenceEnd_ = 0;
    int32_t sentenceNumber_ = 0;
    int32_t language_ = 0;
    bool symbol_ = false;
    bool done_ = false;
    std::string word_;
    int32_t wordStart_ = 0;
    std::string separator_;
    std::vector<TEntry> sentence_;
};

} // namespace

TWordListSpeller SetWordListSpeller(const TWordListSpeller& speller) {
    TWordListSpeller old = Speller();
    Speller() = speller;
    return old;
}

void BuildWordList(TDoc& doc, int32_t index) {
    TPar* par = doc.Par(index);
    if (!par) return;
    par->NormalizeTags();
    if (!(par->Flags & pfWordListValid)) {
        par->Words.clear();
        par->SortedWords.clear();
        par->WordRecords.Clear();
        TParWordObjects& objects = Objects()[par];
        objects = TParWordObjects{};

        TBuilder builder(doc, *par, index);
        builder.Run();
        size_t n = builder.Entries.size();
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t(0));
        if (n > 1)
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                if (builder.SentenceOf[a] != builder.SentenceOf[b]) return builder.SentenceOf[a] < builder.SentenceOf[b];
                return builder.Entries[a].Record.Start < builder.Entries[b].Record.Start;
            });
        par->WordRecords.SetSize(int32_t(n * sizeof(TWordRecord)));
        for (size_t k = 0; k < n; ++k) {
            const TEntry& e = builder.Entries[order[k]];
            par->Words.push_back(e.Text);
            objects.Sentences.push_back(builder.SentenceOf[order[k]]);
            std::memcpy(par->WordRecords.Data + k * sizeof(TWordRecord), &e.Record, sizeof(TWordRecord));
        }
        std::vector<size_t> sorted(n);
        std::iota(sorted.begin(), sorted.end(), size_t(0));
        std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return par->Words[a] < par->Words[b]; });
        for (size_t k : sorted) {
            par->SortedWords.push_back(par->Words[k]);
            objects.SortedIndex.push_back(int32_t(k));
        }
        par->Flags |= pfWordListValid;
    }
    for (int32_t k = 0; k * int32_t(sizeof(TWordRecord)) < par->WordRecords.Size; ++k)
        reinterpret_cast<TWordRecord*>(par->WordRecords.Data)[k].Par = par->Index;
}

const TWordRecord& WordRecordAt(const TPar& par, size_t i) {
    return reinterpret_cast<const TWordRecord*>(par.WordRecords.Data)[i];
}

int32_t WordSentenceOf(const TPar& par, size_t i) {
    auto it = Objects().find(&par);
    return it != Objects().end() && i < it->second.Sentences.size() ? it->second.Sentences[i] : 0;
}

int32_t SortedWordIndexOf(const TPar& par, size_t i) {
    auto it = Objects().find(&par);
    return it != Objects().end() && i < it->second.SortedIndex.size() ? it->second.SortedIndex[i] : -1;
}

int32_t PredominantLanguage(const TDoc& doc) {
    std::vector<std::pair<int32_t, int32_t>> counts;  // language, count; in the order first met
    for (int32_t p = doc.StoryEnd(stEndnotes); p >= 0; --p) {
        int32_t language = LanguageAt(doc, p, 0);
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == language; });
        if (it == counts.end())
            counts.emplace_back(language, 1);
        else
            ++it->second;
    }
    int32_t best = DefaultCharFormat[caLanguage], most = 0;
    for (const auto& [language, count] : counts)
        if (count >= most) {
            best = language;
            most = count;
        }
    return best;
}

// What the program's start fills here.
DECLARE_SEAM("TWordListSpeller.Rejects", Speller().Rejects);
DECLARE_SEAM("TWordListSpeller.RemoveElided", Speller().RemoveElided);
DECLARE_SEAM("TWordListSpeller.Normalize", Speller().Normalize);
