// The string tables, style sheets and font tables of Word files, each
// checked against its block.
#include <algorithm>

#include "formats/read/word/WordReader.h"
#include "formats/read/word/WordSprms.h"
#include "platform/text/CodePages.h"

namespace word {

std::vector<std::pair<size_t, std::u16string>> ParseStringTable(std::string_view s, bool word97) {
    std::vector<std::pair<size_t, std::u16string>> out;
    const bool wide = word97 && Le16(s, 0) == 0xFFFF;
    size_t at = 0, count = 0, extra = 0;
    if (wide) {
        if (s.size() < 6) return out;
        count = Le16(s, 2);
        extra = Le16(s, 4);
        at = 6;
    } else if (word97) {
        if (s.size() < 4) return out;
        count = Le16(s, 0);
        extra = Le16(s, 2);
        at = 4;
    } else {
        if (s.size() < 2) return out;
        // A Word 6 table starts with its byte length; its strings follow.
        count = SIZE_MAX;
        at = 2;
    }
    const uint32_t codePage = platform::SystemAnsiCodePage();
    for (size_t i = 0; i < count && at < s.size(); ++i) {
        std::u16string text;
        if (wide) {
            if (at + 2 > s.size()) break;
            const size_t n = Le16(s, at);
            at += 2;
            if (2 * n > s.size() - at) break;   // a string past the table ends it
            for (size_t k = 0; k < n; ++k) text.push_back(char16_t(Le16(s, at + 2 * k)));
            at += 2 * n;
        } else {
            const size_t n = uint8_t(s[at]);
            ++at;
            if (n > s.size() - at) break;
            text = platform::BytesToUtf16(s.substr(at, n), codePage);
            at += n;
        }
        if (extra > s.size() - at) {
            out.emplace_back(i, std::move(text));
            break;
        }
        at += extra;
        out.emplace_back(i, std::move(text));
    }
    return out;
}

bool ParseStyleSheet(std::string_view s, bool word97, std::vector<TStyleEntry>& styles) {
    styles.clear();
    if (s.size() < 2) return s.empty();
    const size_t cbStshi = Le16(s, 0);
    if (cbStshi < 4 || cbStshi > s.size() - 2) return false;
    const size_t count = Le16(s, 2), baseSize = Le16(s, 4);
    const uint32_t codePage = platform::SystemAnsiCodePage();
    size_t at = cbStshi + 2;
    for (size_t i = 0; i < count && at < s.size(); ++i) {
        if (at + 2 > s.size()) return false;
        const size_t size = Le16(s, at);
        at += 2;
        if (size > s.size() - at) return false;
        const std::string_view d = s.substr(at, size);
        at += size;
        if (size == 0) continue;
        if (size < 6 || baseSize > size) return false;
        TStyleEntry e;
        e.number = uint32_t(i);
        e.sti = Le16(d, 0) & 0x0FFF;
        e.kind = uint8_t(Le16(d, 2) & 0x0F);
        e.basedOn = Le16(d, 2) >> 4;
        e.next = Le16(d, 4) >> 4;
        // The name: a count and that many characters, then a zero.
        size_t p = baseSize;
        std::u16string name;
        if (word97) {
            if (p + 2 > size) return false;
            const size_t n = Le16(d, p);
            p += 2;
            if (2 * (n + 1) > size - p) return false;
            for (size_t k = 0; k < n; ++k) name.push_back(char16_t(Le16(d, p + 2 * k)));
            p += 2 * (n + 1);
            e.name = platform::Utf16ToBytes(name, codePage);
        } else {
            if (p + 1 > size) return false;
            const size_t n = uint8_t(d[p]);
            ++p;
            if (n + 1 > size - p) return false;
            e.name = std::string(d.substr(p, n));
            p += n + 1;
        }
        // The property exceptions, each at an even offset: a paragraph
        // style's paragraph exception (after its style number), then the
        // character exception. One the description stops before is empty.
        auto upx = [&](std::string& out, size_t skip) {
            p += p & 1;
            if (p + 2 > size) return true;
            const size_t n = Le16(d, p);
            p += 2;
            if (n > size - p) return false;
            if (n > skip) out = std::string(d.substr(p + skip, n - skip));
            p += n;
            return true;
        };
        if (e.kind == 1 && !upx(e.parSprms, 2)) return false;
        if ((e.kind == 1 || e.kind == 2) && !upx(e.charSprms, 0)) return false;
        styles.push_back(std::move(e));
    }
    return true;
}

bool ParseFontTable(std::string_view s, bool word97, std::vector<TFontEntry>& fonts) {
    fonts.clear();
    const uint32_t codePage = platform::SystemAnsiCodePage();
    // Each entry: its size less one, the character set at 4, the position
    // of the alternative name at 5, the name from 40 (UTF-16) or 6 (bytes).
    auto entry = [&](std::string_view e) {
        TFontEntry f;
        f.charset = uint8_t(e[4]);
        const size_t alt = uint8_t(e[5]);
        std::u16string name;
        if (word97) {
            for (size_t at = 40; at + 2 <= e.size(); at += 2) name.push_back(char16_t(Le16(e, at)));
        } else if (e.size() > 6) {
            name = platform::BytesToUtf16(e.substr(6), codePage);
        }
        auto cut = [](std::u16string t) {
            const size_t zero = t.find(char16_t(0));
            return zero == std::u16string::npos ? t : t.substr(0, zero);
        };
        f.name = platform::Utf16ToBytes(cut(name), codePage);
        if (alt != 0 && alt < name.size()) f.altName = platform::Utf16ToBytes(cut(name.substr(alt)), codePage);
        fonts.push_back(std::move(f));
    };
    const size_t minimum = word97 ? 40 : 6;
    if (word97) {
        if (s.size() < 4) return s.empty();
        const uint64_t count = Le32(s, 0);
        // Every entry takes at least its fixed part: a count past that is
        // not believed before anything is kept for it.
        if (count > (s.size() - 4) / minimum) return false;
        size_t at = 4;
        for (uint64_t i = 0; i < count; ++i) {
            if (at >= s.size()) return false;
            const size_t size = size_t(uint8_t(s[at])) + 1;
            if (size < minimum || size > s.size() - at) return false;
            entry(s.substr(at, size));
            at += size;
        }
        return true;
    }
    // The block's own length bounds the walk: what follows it is padding.
    const size_t end = s.size() >= 2 ? std::min<size_t>(s.size(), Le16(s, 0)) : 0;
    for (size_t at = 2; at < end;) {
        const size_t size = size_t(uint8_t(s[at])) + 1;
        if (size < minimum || size > end - at) return false;
        entry(s.substr(at, size));
        at += size;
    }
    return true;
}

} // namespace word
