#pragma once
// Words of the spellchecker are bytes in the ANSI code page of their
// language. This is the order and the casing they are compared and mapped
// with, and a sorted list of such words that keeps a number with each.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform { struct ByteCaseTable; }

class TWordOrder {
public:
    static constexpr int32_t kDefaultLcid = 1033;
    explicit TWordOrder(int32_t lcid = kDefaultLcid);

    int32_t Lcid() const { return lcid_; }
    uint32_t CodePage() const { return codePage_; }
    // Case-insensitive linguistic comparison in the language.
    int Compare(std::string_view a, std::string_view b) const;
    std::u16string Wide(std::string_view bytes) const;
    std::string Bytes(std::u16string_view wide) const;

    uint8_t Upper(uint8_t c) const;
    uint8_t Lower(uint8_t c) const;
    bool IsUpper(uint8_t c) const;
    bool IsLower(uint8_t c) const;
    bool IsLetter(uint8_t c) const { return IsUpper(c) || IsLower(c); }
    std::string UpperText(std::string_view s) const;
    std::string LowerText(std::string_view s) const;
    bool HasUpper(std::string_view s) const;
    bool HasLower(std::string_view s) const;
    bool AllUpper(std::string_view s) const { return HasUpper(s) && !HasLower(s); }
    // First letter upper case, the rest as it is.
    std::string Capitalize(std::string_view s) const;
    bool StartsUpper(std::string_view s) const { return !s.empty() && IsUpper(uint8_t(s[0])); }
    // Upper and lower letters mixed in some space-, apostrophe- or
    // hyphen-separated part other than as one leading capital.
    bool IrregularCase(std::string_view s) const;
    bool SameNoCase(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }

private:
    TWordOrder(int32_t lcid, std::nullptr_t);  // works the order out

    int32_t lcid_;
    uint32_t codePage_;
    const platform::ByteCaseTable* table_;
    // Each byte's UTF-16 unit, for comparing words without converting them
    // into new strings (completion compares at every key typed).
    std::array<char16_t, 256> wide_{};
    bool byteWide_ = false;
};

// The ANSI code page of a language, 1252 when it has none.
uint32_t CodePageOfLcid(int32_t lcid);

// A sorted list of words, each with a number. Comparison is the order's
// case-insensitive one, or byte for byte when `caseSensitive`. Exact
// duplicates are kept out; case variants of one word sit side by side.
class TWordList {
public:
    explicit TWordList(TWordOrder order = TWordOrder(), bool caseSensitive = false)
        : order_(order), caseSensitive_(caseSensitive) {}

    const TWordOrder& Order() const { return order_; }
    void SetOrder(TWordOrder order);
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& operator[](size_t i) const { return items_[i].first; }
    int64_t Object(size_t i) const { return items_[i].second; }
    void SetObject(size_t i, int64_t v) { items_[i].second = v; }
    const std::vector<std::pair<std::string, int64_t>>& Items() const { return items_; }

    // The entries that compare equal to `word`: [first, last).
    std::pair<size_t, size_t> EqualRange(std::string_view word) const;
    bool Contains(std::string_view word) const;
    // Index of the entry equal byte for byte, or -1.
    long IndexOfExact(std::string_view word) const;
    // Adds unless present byte for byte; returns the index.
    size_t Add(std::string_view word, int64_t object = 0);
    // Adds many at once (then sorts once).
    void Assign(std::vector<std::pair<std::string, int64_t>> items);
    void RemoveAt(size_t i) { items_.erase(items_.begin() + static_cast<long>(i)); }
    bool RemoveExact(std::string_view word);
    void clear() { items_.clear(); }

private:
    int Cmp(std::string_view a, std::string_view b) const;
    TWordOrder order_;
    bool caseSensitive_;
    std::vector<std::pair<std::string, int64_t>> items_;
};
