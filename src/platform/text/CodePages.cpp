#include "platform/text/CodePages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct TPageInfo {
    uint32_t codePage;
    const char* icuName;
    bool singleByte;
};

constexpr TPageInfo kPages[] = {
    {874, "windows-874", true},   {1250, "windows-1250", true}, {1251, "windows-1251", true},
    {1252, "windows-1252", true}, {1253, "windows-1253", true}, {1254, "windows-1254", true},
    {1255, "windows-1255", true}, {1256, "windows-1256", true}, {1257, "windows-1257", true},
    {1258, "windows-1258", true}, {kCodePageMacRoman, "macintosh", true},
    {932, "windows-932", false},  {936, "windows-936", false},  {949, "windows-949", false},
    {950, "windows-950", false},
};

const TPageInfo* FindPage(uint32_t codePage) {
    for (const auto& p : kPages)
        if (p.codePage == codePage) return &p;
    return nullptr;
}

// Reverse lookup kept as a sorted-by-nothing direct table over the BMP would
// cost 64 KiB per page; the pages hold at most 256 characters, so a small
// open-addressed hash is enough and stays in cache.
struct TSingleByteTable {
    std::array<char16_t, 256> toUnicode{};
    std::array<bool, 256> defined{};
    // Open addressing: 512 slots, key 0 marks empty (U+0000 maps to byte 0 in
    // every page and is handled before the lookup).
    std::array<char16_t, 512> keys{};
    std::array<uint8_t, 512> values{};

    void AddReverse(char16_t c, uint8_t b) {
        if (c == 0) return;
        size_t slot = (c * 40503u) & 511u;
        while (keys[slot] != 0) {
            if (keys[slot] == c) return;   // first byte for a character wins
            slot = (slot + 1) & 511u;
        }
        keys[slot] = c;
        values[slot] = b;
    }
    bool Lookup(char16_t c, uint8_t& out) const {
        if (c == 0) { out = 0; return true; }
        size_t slot = (c * 40503u) & 511u;
        while (keys[slot] != 0) {
            if (keys[slot] == c) { out = values[slot]; return true; }
            slot = (slot + 1) & 511u;
        }
        return false;
    }
};

// One byte through ICU with the stop callback: true and the character when
// the page defines the byte as exactly one BMP character.
bool IcuDecodeByte(UConverter* conv, uint8_t b, char16_t& out) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(conv);
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) return false;
    char16_t buf[4];
    char in = static_cast<char>(b);
    int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(buf), 4, &in, 1, &err);
    if (U_FAILURE(err) || n != 1) return false;
    out = buf[0];
    return true;
}

std::unique_ptr<TSingleByteTable> BuildTable(const TPageInfo& page) {
    auto table = std::make_unique<TSingleByteTable>();
    UErrorCode err = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(page.icuName, &err);
    for (int b = 0; b < 256; ++b) {
        char16_t c = 0;
        if (b < 0x80 && page.codePage != kCodePageMacRoman) {
            table->toUnicode[b] = static_cast<char16_t>(b);
            table->defined[b] = true;
        } else if (conv && IcuDecodeByte(conv, static_cast<uint8_t>(b), c)) {
            table->toUnicode[b] = c;
            table->defined[b] = true;
        }
    }
    if (conv) ucnv_close(conv);
    for (int b = 0; b < 256; ++b)
        if (table->defined[b]) table->AddReverse(table->toUnicode[b], static_cast<uint8_t>(b));
    // Undefined bytes: keep them as U+00bb when the page does not use that
    // character elsewhere, so the byte survives a round trip; otherwise the
    // replacement character (which maps back to the default character).
    for (int b = 0; b < 256; ++b) {
        if (table->defined[b]) continue;
        uint8_t other = 0;
        char16_t same = static_cast<char16_t>(b);
        if (!table->Lookup(same, other)) {
            table->toUnicode[b] = same;
            table->AddReverse(same, static_cast<uint8_t>(b));
        } else {
            table->toUnicode[b] = u'\uFFFD';
        }
    }
    return table;
}

const TSingleByteTable* TableFor(uint32_t codePage) {
    static std::once_flag once[std::size(kPages)];
    static std::unique_ptr<TSingleByteTable> tables[std::size(kPages)];
    for (size_t i = 0; i < std::size(kPages); ++i) {
        if (kPages[i].codePage != codePage) continue;
        if (!kPages[i].singleByte) return nullptr;
        std::call_once(once[i], [i] { tables[i] = BuildTable(kPages[i]); });
        return tables[i].get();
    }
    return nullptr;
}

uint32_t Effective(uint32_t codePage) {
    if (codePage == kCodePageUtf8 || codePage == kCodePageSymbol || FindPage(codePage))
        return codePage;
    return 1252;
}

struct TConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using TConverterPtr = std::unique_ptr<UConverter, TConverterCloser>;

// Substitutes U+FFFD for every broken or unassigned byte sequence.
void ToUReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                    UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;   // reset, close, clone: nothing to write
    *err = U_ZERO_ERROR;
    const UChar fffd = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &fffd, 1, 0, err);
}

struct TFromUState {
    bool used = false;
};

void FromUDefault(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                  UChar32, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    static_cast<TFromUState*>(const_cast<void*>(context))->used = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, nullptr, 0, 0, reason, err);
}

std::atomic<uint32_t> gSystemAnsi{1252};

struct TCharsetPair {
    uint8_t charset;
    uint32_t codePage;
};
constexpr TCharsetPair kCharsets[] = {
    {kCharsetAnsi, 1252},         {kCharsetEastEurope, 1250}, {kCharsetRussian, 1251},
    {kCharsetGreek, 1253},        {kCharsetTurkish, 1254},    {kCharsetHebrew, 1255},
    {kCharsetArabic, 1256},       {kCharsetBaltic, 1257},     {kCharsetVietnamese, 1258},
    {kCharsetThai, 874},          {kCharsetShiftJis, 932},    {kCharsetGb2312, 936},
    {kCharsetHangul, 949},        {kCharsetChineseBig5, 950}, {kCharsetJohab, 1361},
    {kCharsetMac, kCodePageMacRoman}, {kCharsetSymbol, kCodePageSymbol},
};

} // namespace

bool IsCodePageSupported(uint32_t codePage) {
    return codePage == kCodePageUtf8 || codePage == kCodePageSymbol || FindPage(codePage) != nullptr;
}

bool IsSingleByteCodePage(uint32_t codePage) {
    if (codePage == kCodePageSymbol) return true;
    const TPageInfo* p = FindPage(codePage);
    return p && p->singleByte;
}

bool IsLeadByte(uint32_t codePage, uint8_t b) {
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

char16_t ByteToUtf16(uint32_t codePage, uint8_t b) {
    if (codePage == kCodePageSymbol) return static_cast<char16_t>(b);
    const TSingleByteTable* t = TableFor(codePage);
    return t ? t->toUnicode[b] : u'\uFFFD';
}

bool Utf16ToByte(uint32_t codePage, char16_t c, uint8_t& out) {
    if (codePage == kCodePageSymbol) {
        // Symbol fonts keep their glyph numbers, either as bytes or in the
        // private-use block F000-F0FF where they are stored as Unicode.
        if (c < 0x100) { out = static_cast<uint8_t>(c); return true; }
        if (c >= 0xF000 && c <= 0xF0FF) { out = static_cast<uint8_t>(c - 0xF000); return true; }
        return false;
    }
    const TSingleByteTable* t = TableFor(codePage);
    if (!t || c == 0xFFFD) return false;
    return t->Lookup(c, out);
}

std::u16string BytesToUtf16(std::string_view bytes, uint32_t codePage) {
    codePage = Effective(codePage);
    if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
    std::u16string out;
    if (bytes.empty()) return out;
    if (IsSingleByteCodePage(codePage)) {
        out.resize(bytes.size());
        if (codePage == kCodePageSymbol) {
            for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i]);
            return out;
        }
        const TSingleByteTable* t = TableFor(codePage);
        for (size_t i = 0; i < bytes.size(); ++i) out[i] = t->toUnicode[static_cast<uint8_t>(bytes[i])];
        return out;
    }
    UErrorCode err = U_ZERO_ERROR;
    TConverterPtr conv(ucnv_open(FindPage(codePage)->icuName, &err));
    if (U_FAILURE(err) || !conv) return std::u16string(bytes.size(), u'\uFFFD');
    ucnv_setToUCallBack(conv.get(), ToUReplacement, nullptr, nullptr, nullptr, &err);
    // A double-byte page never makes more UTF-16 units than bytes (plus one
    // for a replacement of a truncated tail).
    out.resize(bytes.size() + 1);
    err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()),
                              static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(n) + 1);
        err = U_ZERO_ERROR;
        ucnv_resetToUnicode(conv.get());
        n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()),
                          static_cast<int32_t>(out.size()), bytes.data(),
                          static_cast<int32_t>(bytes.size()), &err);
    }
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::u16string(bytes.size(), u'\uFFFD');
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Utf16ToBytes(std::u16string_view text, uint32_t codePage, char defaultChar,
                         bool* usedDefault) {
    codePage = Effective(codePage);
    bool used = false;
    std::string out;
    if (codePage == kCodePageUtf8) {
        out = Utf16ToUtf8(text);
        // Only unpaired surrogates cannot be written; they became U+FFFD.
        for (size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                used = true;
            }
        }
        if (usedDefault) *usedDefault = used;
        return out;
    }
    if (IsSingleByteCodePage(codePage)) {
        out.resize(text.size());
        const TSingleByteTable* table = codePage == kCodePageSymbol ? nullptr : TableFor(codePage);
        const bool asciiSame = table && codePage != kCodePageMacRoman;   // Windows pages keep ASCII
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            uint8_t b = 0;
            if (asciiSame && c < 0x80) {
                out[i] = static_cast<char>(c);
            } else if (table ? (c != 0xFFFD && table->Lookup(c, b)) : Utf16ToByte(codePage, c, b)) {
                out[i] = static_cast<char>(b);
            } else {
                out[i] = defaultChar;
                used = true;
            }
        }
        // A surrogate pair is one unmappable character, written once.
        if (used) {
            std::string packed;
            packed.reserve(out.size());
            for (size_t i = 0; i < text.size(); ++i) {
                packed.push_back(out[i]);
                if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                    text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                    ++i;
            }
            out.swap(packed);
        }
        if (usedDefault) *usedDefault = used;
        return out;
    }
    UErrorCode err = U_ZERO_ERROR;
    TConverterPtr conv(ucnv_open(FindPage(codePage)->icuName, &err));
    if (U_FAILURE(err) || !conv) {
        if (usedDefault) *usedDefault = !text.empty();
        return std::string(text.size(), defaultChar);
    }
    TFromUState state;
    ucnv_setSubstChars(conv.get(), &defaultChar, 1, &err);
    ucnv_setFromUCallBack(conv.get(), FromUDefault, &state, nullptr, nullptr, &err);
    out.resize(text.size() * 2 + 2);
    err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                reinterpret_cast<const UChar*>(text.data()),
                                static_cast<int32_t>(text.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(n) + 1);
        err = U_ZERO_ERROR;
        state.used = false;
        ucnv_resetFromUnicode(conv.get());
        n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                            reinterpret_cast<const UChar*>(text.data()),
                            static_cast<int32_t>(text.size()), &err);
    }
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) {
        if (usedDefault) *usedDefault = !text.empty();
        return std::string(text.size(), defaultChar);
    }
    out.resize(static_cast<size_t>(n));
    if (usedDefault) *usedDefault = state.used;
    return out;
}

bool CharsetToCodePage(uint8_t charset, uint32_t& codePage) {
    for (const auto& p : kCharsets)
        if (p.charset == charset) { codePage = p.codePage; return true; }
    return false;
}

bool CodePageToCharset(uint32_t codePage, uint8_t& charset) {
    for (const auto& p : kCharsets)
        if (p.codePage == codePage) { charset = p.charset; return true; }
    return false;
}

uint32_t SystemAnsiCodePage() { return gSystemAnsi.load(); }

void SetSystemAnsiCodePage(uint32_t codePage) {
    if (IsCodePageSupported(codePage) && codePage != kCodePageSymbol) gSystemAnsi.store(codePage);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            put(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Length and the first byte's payload; overlong forms and values
        // beyond U+10FFFF are refused by the ranges of the second byte.
        size_t len = 0;
        char32_t cp = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3; cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;   // no encoded surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4; cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        }
        if (len == 0) {   // stray continuation byte or impossible lead
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Take continuation bytes while they fit; a broken sequence gives one
        // U+FFFD and decoding goes on at the first byte that did not fit.
        size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const uint8_t b = static_cast<uint8_t>(text[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k < len) {
            out.push_back(u'\uFFFD');
            i += k;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace platform
