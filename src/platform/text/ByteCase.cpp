#include "platform/text/ByteCase.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/text/CodePages.h"
#include "platform/text/IcuLocale.h"

namespace platform {
namespace {

// The language's mapping of one character when it gives exactly one UTF-16
// unit; the character itself otherwise.
char16_t MapOne(char16_t c, const std::string& locale, bool upper) {
    UChar in[1] = {c};
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = upper ? u_strToUpper(out, 4, in, 1, locale.c_str(), &err)
                      : u_strToLower(out, 4, in, 1, locale.c_str(), &err);
    return U_SUCCESS(err) && n == 1 ? char16_t(out[0]) : c;
}

std::unique_ptr<ByteCaseTable> Build(uint32_t codePage, uint16_t langId) {
    auto t = std::make_unique<ByteCaseTable>();
    std::string locale = text_detail::IcuLocaleName(langId);
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = uint8_t(b);
        t->Upper[size_t(b)] = t->Lower[size_t(b)] = byte;
        char16_t c = ByteToUtf16(codePage, byte);
        if (c == 0 || c == 0xFFFD) continue;
        t->AlphaNumeric[size_t(b)] = u_isalnum(c) != 0;
        t->IsUpper[size_t(b)] = u_isupper(c) != 0;
        t->IsLower[size_t(b)] = u_islower(c) != 0;
        uint8_t mapped = 0;
        if (Utf16ToByte(codePage, MapOne(c, locale, true), mapped)) t->Upper[size_t(b)] = mapped;
        if (Utf16ToByte(codePage, MapOne(c, locale, false), mapped)) t->Lower[size_t(b)] = mapped;
    }
    return t;
}

} // namespace

const ByteCaseTable& ByteCaseTableFor(uint32_t codePage, uint16_t langId) {
    if (codePage == kCodePageSymbol) {
        // Symbol bytes are glyph numbers: no case, no letters.
        static const ByteCaseTable identity = [] {
            ByteCaseTable t;
            for (int b = 0; b < 256; ++b) t.Upper[size_t(b)] = t.Lower[size_t(b)] = uint8_t(b);
            return t;
        }();
        return identity;
    }
    if (!IsSingleByteCodePage(codePage)) {
        codePage = SystemAnsiCodePage();
        if (!IsSingleByteCodePage(codePage)) codePage = 1252;
    }
    static std::mutex m;
    static std::map<std::pair<uint32_t, uint16_t>, std::unique_ptr<ByteCaseTable>> cache;
    std::lock_guard<std::mutex> lock(m);
    auto& slot = cache[{codePage, langId}];
    if (!slot) slot = Build(codePage, langId);
    return *slot;
}

} // namespace platform
