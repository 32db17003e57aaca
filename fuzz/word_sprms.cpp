// Fuzz target: Word's FKP pages and sprm decoders on raw bytes. The first
// 512 bytes are a page, looked up as a character and a paragraph page of
// both versions at every run boundary; whatever exception is found, and the
// bytes after the page, are applied as character and paragraph sprms. A huge
// PAPX hands back the same bytes, as a self-referring one would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/read/word/WordSprms.h"

namespace {

void Apply(std::string_view grpprl, bool word97) {
    TCharFormat c;
    for (int a = 0; a < CharAttributeCount; ++a) c[a] = NotSet;
    word::ApplyCharSprms(grpprl, word97, DefaultCharFormat, c);
    TParFormat p;
    for (int a = 0; a < ParAttributeCount; ++a) p[a] = NotSet;
    // Only the huge PAPXs of the grpprl itself are read, never one named
    // from inside the bytes a huge PAPX gave.
    int named = 0, reads = 0;
    word::WalkSprms(grpprl, word97, [&](uint16_t op, std::string_view) {
        if (word97 && (op == 0x6645 || op == 0x6646)) ++named;
    });
    word::ApplyParSprms(grpprl, word97, p, [&](uint32_t, std::string& out) {
        if (++reads > named) std::abort();
        out.assign(grpprl);
        return true;
    });
    size_t total = 0;
    word::WalkSprms(grpprl, word97, [&](uint16_t, std::string_view op) {
        if (op.data() < grpprl.data() || op.data() + op.size() > grpprl.data() + grpprl.size()) std::abort();
        total += op.size();
    });
    if (total > grpprl.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (size >= word::kFkpSize) {
        const std::string_view page = all.substr(0, word::kFkpSize);
        for (int kind = 0; kind < 4; ++kind) {
            const bool paragraph = kind & 1, word97 = kind & 2;
            for (size_t i = 0; i < 256 && 4 * i + 4 <= word::kFkpSize; ++i) {
                const uint32_t fc = uint32_t(uint8_t(page[4 * i])) | uint32_t(uint8_t(page[4 * i + 1])) << 8 |
                                    uint32_t(uint8_t(page[4 * i + 2])) << 16 | uint32_t(uint8_t(page[4 * i + 3])) << 24;
                std::string_view ex;
                uint32_t a = 0, b = 0;
                if (!word::FindInFkp(page, fc, paragraph, word97, ex, a, b)) continue;
                if (!ex.empty() && (ex.data() < page.data() || ex.data() + ex.size() > page.data() + word::kFkpSize - 1))
                    std::abort();
                if (!(a <= fc && fc < b)) std::abort();
                Apply(paragraph ? word::PapxSprms(ex, word97) : ex, word97);
            }
        }
    }
    const std::string_view rest = size > word::kFkpSize ? all.substr(word::kFkpSize) : all;
    Apply(rest, true);
    Apply(rest, false);
    return 0;
}
