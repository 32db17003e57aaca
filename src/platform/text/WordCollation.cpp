#include "platform/text/WordCollation.h"

#include "platform/text/IcuLocale.h"

#include <unicode/ucol.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct TCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

const UCollator* WordCollator(uint16_t langId) {
    if (langId < 1024) langId = 0;
    static std::mutex lock;
    static std::map<uint16_t, std::unique_ptr<UCollator, TCloser>> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(langId);
    if (it != cache.end()) return it->second.get();
    std::string loc = text_detail::IcuLocaleName(langId);
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open(loc.c_str(), &err);
    if (U_FAILURE(err) || !c) {
        err = U_ZERO_ERROR;
        c = ucol_open("", &err);
        if (U_FAILURE(err)) c = nullptr;
    }
    if (c) {
        ucol_setStrength(c, UCOL_SECONDARY);
        // Hyphens and apostrophes take part in the order like letters do.
        err = U_ZERO_ERROR;
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &err);
    }
    cache[langId].reset(c);
    return c;
}

} // namespace

int CompareWordsNoCase(std::u16string_view a, std::u16string_view b, uint16_t langId) {
    const UCollator* c = WordCollator(langId);
    if (!c) return a < b ? -1 : (a == b ? 0 : 1);
    UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                                      reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string WordSortKey(std::u16string_view word, uint16_t langId) {
    const UCollator* c = WordCollator(langId);
    if (!c) {
        std::string key;
        for (char16_t ch : word) { key += char(ch >> 8); key += char(ch & 0xFF); }
        return key;
    }
    std::string key(word.size() * 4 + 16, '\0');
    for (;;) {
        int32_t n = ucol_getSortKey(c, reinterpret_cast<const UChar*>(word.data()), static_cast<int32_t>(word.size()),
                                    reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (n <= static_cast<int32_t>(key.size())) {
            key.resize(n > 0 ? static_cast<size_t>(n) - 1 : 0);  // without the closing NUL
            return key;
        }
        key.assign(static_cast<size_t>(n), '\0');
    }
}

} // namespace platform
