/*
 * Compares and case-maps words held as bytes of a language's ANSI code page, and keeps sorted
 * lists of them. TWordOrder settles the code page, the case table and a byte-to-UTF-16 table when
 * it is built; Compare then widens both words and hands them to the collator. TWordList finds
 * words by binary search through Cmp, so its items must be sorted by the order it currently holds:
 * SetOrder and Assign sort again, and Add inserts at the place EqualRange gives.
 */
#include "proofing/WordOrder.h"

#include "platform/text/ByteCase.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/WordCollation.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Each byte's UTF-16 unit in a single-byte code page, or nullptr where the
// page does not map every byte to one unit. Every word list holds an order,
// and converting all 256 bytes for each of them cost more than the lists'
// own work, so a page is converted once per run.
const std::array<char16_t, 256>* ByteWideTable(uint32_t codePage) {
    // The pointer handed out is used after the lock is released. That works because map nodes do
    // not move and a stored entry is neither changed nor erased here. A page without a table is
    // stored as an empty optional, so it is not converted again.
    static std::mutex guard;
    static std::map<uint32_t, std::optional<std::array<char16_t, 256>>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = tables.find(codePage);
    if (found == tables.end()) {
        std::optional<std::array<char16_t, 256>> table;
        if (platform::IsSingleByteCodePage(codePage)) {
            std::string all(256, '\0');
            for (size_t b = 0; b < all.size(); ++b) all[b] = char(b);
            const std::u16string wide = platform::BytesToUtf16(all, codePage);
            // Another length means that some bytes joined or gave no unit of their own, and unit b
            // would no longer belong to byte b.
            if (wide.size() == 256) {
                table.emplace();
                std::copy(wide.begin(), wide.end(), table->begin());
            }
        }
        found = tables.emplace(codePage, table).first;
    }
    return found->second ? &*found->second : nullptr;
}

}  // namespace

uint32_t CodePageOfLcid(int32_t lcid) {
    // A multi-byte page is turned into 1252 as well, because casing and the byte table take one
    // byte at a time: 1041 has page 932 and ends up with 1252.
    uint32_t cp = lcid > 0 && lcid <= 0xFFFF ? platform::LocaleDefaultAnsiCodePage(static_cast<uint16_t>(lcid)) : 0;
    if (cp == 0 || !platform::IsSingleByteCodePage(cp)) cp = 1252;
    return cp;
}

TWordOrder::TWordOrder(int32_t lcid) {
    // Every word list starts with the default order, and an engine holds
    // hundreds of lists: that one is worked out once.
    if (lcid == kDefaultLcid) {
        // The private constructor is named here because the public one would come back to this
        // static while it is still being made.
        static const TWordOrder made(kDefaultLcid, nullptr);
        *this = made;
        return;
    }
    *this = TWordOrder(lcid, nullptr);
}

// The nullptr only tells this constructor from the public one. codePage_ is declared before table_
// in the class, so it is ready when the case table is looked up.
TWordOrder::TWordOrder(int32_t lcid, std::nullptr_t)
    : lcid_(lcid), codePage_(CodePageOfLcid(lcid)),
      table_(&platform::ByteCaseTableFor(codePage_, static_cast<uint16_t>(lcid >= 1024 && lcid <= 0xFFFF ? lcid : 0))) {
    const std::array<char16_t, 256>* wide = ByteWideTable(codePage_);
    if (!wide) return;
    wide_ = *wide;
    byteWide_ = true;
}

std::u16string TWordOrder::Wide(std::string_view bytes) const { return platform::BytesToUtf16(bytes, codePage_); }
std::string TWordOrder::Bytes(std::u16string_view wide) const { return platform::Utf16ToBytes(wide, codePage_); }

int TWordOrder::Compare(std::string_view a, std::string_view b) const {
    if (a == b) return 0;
    // Plain lower-case 7-bit words settle at their first differing letter
    // the same way the collator does only in simple cases; always ask it.
    const uint16_t language = static_cast<uint16_t>(lcid_ >= 0 && lcid_ <= 0xFFFF ? lcid_ : 0);
    constexpr size_t kShort = 64;
    if (byteWide_ && a.size() <= kShort && b.size() <= kShort) {
        // Up to 64 bytes a word are widened on the stack without allocating; longer words, or a
        // page with no byte table, go through Wide and new strings.
        char16_t wa[kShort], wb[kShort];
        for (size_t i = 0; i < a.size(); ++i) wa[i] = wide_[uint8_t(a[i])];
        for (size_t i = 0; i < b.size(); ++i) wb[i] = wide_[uint8_t(b[i])];
        return platform::CompareWordsNoCase(std::u16string_view(wa, a.size()), std::u16string_view(wb, b.size()),
                                            language);
    }
    return platform::CompareWordsNoCase(Wide(a), Wide(b), language);
}

uint8_t TWordOrder::Upper(uint8_t c) const { return table_->Upper[c]; }
uint8_t TWordOrder::Lower(uint8_t c) const { return table_->Lower[c]; }
bool TWordOrder::IsUpper(uint8_t c) const { return table_->IsUpper[c]; }
bool TWordOrder::IsLower(uint8_t c) const { return table_->IsLower[c]; }

std::string TWordOrder::UpperText(std::string_view s) const {
    std::string r(s);
    for (char& c : r) c = char(Upper(uint8_t(c)));
    return r;
}

std::string TWordOrder::LowerText(std::string_view s) const {
    std::string r(s);
    for (char& c : r) c = char(Lower(uint8_t(c)));
    return r;
}

bool TWordOrder::HasUpper(std::string_view s) const {
    for (char c : s) if (IsUpper(uint8_t(c))) return true;
    return false;
}

bool TWordOrder::HasLower(std::string_view s) const {
    for (char c : s) if (IsLower(uint8_t(c))) return true;
    return false;
}

std::string TWordOrder::Capitalize(std::string_view s) const {
    std::string r(s);
    if (!r.empty()) r[0] = char(Upper(uint8_t(r[0])));
    return r;
}

bool TWordOrder::IrregularCase(std::string_view s) const {
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\'' && s[j] != '-') ++j;
        // The first letter of a part is judged apart from the rest: "O'Neil" splits into "O" and
        // "Neil" and is regular, "NATO" has only capitals and is regular, while "McDonald" has
        // both cases in "cDonald" and is irregular.
        std::string_view part = s.substr(i, j - i);
        if (part.size() > 1) {
            std::string_view rest = part.substr(1);
            bool up = HasUpper(rest), low = HasLower(rest);
            if (up && low) return true;
            // "hELLO": a small first letter before capitals.
            if (up && IsLower(uint8_t(part[0]))) return true;
        }
        i = j + 1;
    }
    return false;
}

void TWordList::SetOrder(TWordOrder order) {
    // Set before sorting, since Cmp reads order_. Indexes taken earlier may name other words
    // afterwards.
    order_ = order;
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const auto& a, const auto& b) { return Cmp(a.first, b.first) < 0; });
}

int TWordList::Cmp(std::string_view a, std::string_view b) const {
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return order_.Compare(a, b);
}

std::pair<size_t, size_t> TWordList::EqualRange(std::string_view word) const {
    size_t lo = 0, hi = items_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (Cmp(items_[mid].first, word) < 0) lo = mid + 1; else hi = mid;
    }
    // From the first entry not below `word`, the walk takes in its case variants. For an absent
    // word both ends are the same, the place where it would be inserted.
    size_t end = lo;
    while (end < items_.size() && Cmp(items_[end].first, word) == 0) ++end;
    return {lo, end};
}

bool TWordList::Contains(std::string_view word) const {
    auto r = EqualRange(word);
    return r.first < r.second;
}

long TWordList::IndexOfExact(std::string_view word) const {
    auto r = EqualRange(word);
    for (size_t i = r.first; i < r.second; ++i)
        if (items_[i].first == word) return static_cast<long>(i);
    return -1;
}

size_t TWordList::Add(std::string_view word, int64_t object) {
    auto r = EqualRange(word);
    for (size_t i = r.first; i < r.second; ++i)
        if (items_[i].first == word) return i;
    // The new word goes behind its case variants: with "May" alone at 4, adding "may" returns 5. A
    // word already present keeps its number and `object` is ignored.
    items_.insert(items_.begin() + static_cast<long>(r.second), {std::string(word), object});
    return r.second;
}

void TWordList::Assign(std::vector<std::pair<std::string, int64_t>> items) {
    items_ = std::move(items);
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const auto& a, const auto& b) { return Cmp(a.first, b.first) < 0; });
    // Exact duplicates next to each other (within one equal run) go.
    std::vector<std::pair<std::string, int64_t>> out;
    out.reserve(items_.size());
    size_t runStart = 0;
    for (auto& it : items_) {
        // The whole run is searched because the sort leaves case variants in input order: may,
        // May, may keeps the first two and drops the third, although its neighbour differs. The
        // number of the first copy stays.
        if (!out.empty() && Cmp(out.back().first, it.first) != 0) runStart = out.size();
        bool dup = false;
        for (size_t k = runStart; k < out.size(); ++k)
            if (out[k].first == it.first) { dup = true; break; }
        if (!dup) out.push_back(std::move(it));
    }
    items_ = std::move(out);
}

bool TWordList::RemoveExact(std::string_view word) {
    long i = IndexOfExact(word);
    if (i < 0) return false;
    RemoveAt(static_cast<size_t>(i));
    return true;
}
