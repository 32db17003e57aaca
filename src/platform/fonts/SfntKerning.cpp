#include "platform/fonts/SfntKerning.h"

#include <algorithm>
#include <bit>

namespace platform {
namespace {

// Big-endian reads that answer 0 past the end; callers check ranges first
// where a wrong value would send them further.
uint16_t U16(const std::string& d, uint64_t at) {
    if (at + 2 > d.size()) return 0;
    return uint16_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}
uint32_t U32(const std::string& d, uint64_t at) {
    if (at + 4 > d.size()) return 0;
    return (uint32_t(U16(d, at)) << 16) | U16(d, at + 2);
}
bool Fits(const std::string& d, uint64_t at, uint64_t len) { return at <= d.size() && len <= d.size() - at; }

constexpr uint32_t kKernTag = 0x6B65726E; // 'kern'
constexpr size_t kMaxLookups = 256;
constexpr size_t kMaxSubtables = 4096;

// Bytes of a value record with this format, and where its x advance sits.
unsigned ValueSize(uint16_t format) { return 2u * unsigned(std::popcount(unsigned(format & 0xFF))); }
int XAdvanceAt(uint16_t format) {
    if (!(format & 0x0004)) return -1;
    return 2 * std::popcount(unsigned(format & 0x0003));
}

} // namespace

void SfntKerning::Load(std::string gpos, std::string kern) {
    gpos_ = std::move(gpos);
    subtables_.clear();
    kernPairs_.clear();
    const std::string& g = gpos_;
    if (Fits(g, 0, 10) && U16(g, 0) == 1) {
        const uint32_t features = U16(g, 6), lookups = U16(g, 8);
        std::vector<uint16_t> wanted;
        const uint16_t featureCount = U16(g, features);
        if (Fits(g, features + 2, uint64_t(featureCount) * 6)) {
            for (uint16_t i = 0; i < featureCount; ++i) {
                const uint64_t rec = features + 2 + uint64_t(i) * 6;
                if (U32(g, rec) != kKernTag) continue;
                const uint64_t feature = features + uint64_t(U16(g, rec + 4));
                const uint16_t n = U16(g, feature + 2);
                if (!Fits(g, feature + 4, uint64_t(n) * 2)) continue;
                for (uint16_t k = 0; k < n; ++k) wanted.push_back(U16(g, feature + 4 + uint64_t(k) * 2));
            }
        }
        // Each lookup once, in lookup-list order, as a shaper applies them.
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted.size() > kMaxLookups) wanted.resize(kMaxLookups);
        const uint16_t lookupCount = U16(g, lookups);
        for (uint16_t li : wanted) {
            if (li >= lookupCount || !Fits(g, lookups + 2, uint64_t(lookupCount) * 2)) continue;
            const uint64_t lookup = lookups + uint64_t(U16(g, lookups + 2 + uint64_t(li) * 2));
            const uint16_t type = U16(g, lookup);
            const uint16_t count = U16(g, lookup + 4);
            if (!Fits(g, lookup + 6, uint64_t(count) * 2)) continue;
            for (uint16_t s = 0; s < count && subtables_.size() < kMaxSubtables; ++s) {
                uint64_t sub = lookup + uint64_t(U16(g, lookup + 6 + uint64_t(s) * 2));
                if (type == 9) { // extension: the real subtable lies further on
                    if (!Fits(g, sub, 8) || U16(g, sub + 2) != 2) continue;
                    sub += U32(g, sub + 4);
                } else if (type != 2) {
                    continue;
                }
                const uint16_t format = U16(g, sub);
                if ((format == 1 || format == 2) && Fits(g, sub, 10) && sub <= UINT32_MAX)
                    subtables_.push_back({uint32_t(sub), li});
            }
        }
    }
    // The classic table speaks only when the face has no GPOS kerning.
    if (subtables_.empty() && Fits(kern, 0, 4) && U16(kern, 0) == 0) {
        const uint16_t nTables = U16(kern, 2);
        uint64_t at = 4;
        for (uint16_t t = 0; t < nTables && Fits(kern, at, 6); ++t) {
            const uint16_t length = U16(kern, at + 2);
            const uint16_t coverage = U16(kern, at + 4);
            // format 0, horizontal, not minimum values, not cross-stream
            if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1 && Fits(kern, at + 6, 8)) {
                const uint16_t nPairs = U16(kern, at + 6);
                const uint64_t pairs = at + 14;
                const uint64_t room = Fits(kern, pairs, 0) ? (kern.size() - pairs) / 6 : 0;
                const uint64_t n = std::min<uint64_t>(nPairs, room);
                for (uint64_t p = 0; p < n; ++p) {
                    const uint64_t r = pairs + p * 6;
                    kernPairs_.push_back({U32(kern, r), int16_t(U16(kern, r + 4))});
                }
            }
            if (length < 6) break; // a zero length would loop on the same subtable
            at += length;
        }
        std::stable_sort(kernPairs_.begin(), kernPairs_.end(),
                         [](const KernPair& a, const KernPair& b) { return a.key < b.key; });
    }
}

int SfntKerning::CoverageIndex(uint32_t at, uint16_t glyph) const {
    const std::string& g = gpos_;
    const uint16_t format = U16(g, at), count = U16(g, uint64_t(at) + 2);
    if (format == 1) {
        if (!Fits(g, uint64_t(at) + 4, uint64_t(count) * 2)) return -1;
        int lo = 0, hi = int(count) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint16_t v = U16(g, uint64_t(at) + 4 + uint64_t(mid) * 2);
            if (v == glyph) return mid;
            if (v < glyph) lo = mid + 1; else hi = mid - 1;
        }
    } else if (format == 2) {
        if (!Fits(g, uint64_t(at) + 4, uint64_t(count) * 6)) return -1;
        int lo = 0, hi = int(count) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint64_t r = uint64_t(at) + 4 + uint64_t(mid) * 6;
            const uint16_t start = U16(g, r), end = U16(g, r + 2);
            if (glyph < start) hi = mid - 1;
            else if (glyph > end) lo = mid + 1;
            else return int(U16(g, r + 4)) + (glyph - start);
        }
    }
    return -1;
}

int SfntKerning::ClassOf(uint32_t at, uint16_t glyph) const {
    const std::string& g = gpos_;
    const uint16_t format = U16(g, at);
    if (format == 1) {
        const uint16_t start = U16(g, uint64_t(at) + 2), count = U16(g, uint64_t(at) + 4);
        if (glyph < start || glyph - start >= count) return 0;
        return U16(g, uint64_t(at) + 6 + uint64_t(glyph - start) * 2);
    }
    if (format == 2) {
        const uint16_t count = U16(g, uint64_t(at) + 2);
        if (!Fits(g, uint64_t(at) + 4, uint64_t(count) * 6)) return 0;
        int lo = 0, hi = int(count) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint64_t r = uint64_t(at) + 4 + uint64_t(mid) * 6;
            const uint16_t start = U16(g, r), end = U16(g, r + 2);
            if (glyph < start) hi = mid - 1;
            else if (glyph > end) lo = mid + 1;
            else return U16(g, r + 4);
        }
    }
    return 0;
}

bool SfntKerning::SubtableAmount(uint32_t at, uint16_t first, uint16_t second, int32_t& amount) const {
    const std::string& g = gpos_;
    const uint64_t base = at;
    const uint16_t format = U16(g, base);
    const uint16_t vf1 = U16(g, base + 4), vf2 = U16(g, base + 6);
    const int cov = CoverageIndex(uint32_t(std::min<uint64_t>(base + U16(g, base + 2), UINT32_MAX)), first);
    if (cov < 0) return false;
    const unsigned size1 = ValueSize(vf1), size2 = ValueSize(vf2);
    const int xAdv = XAdvanceAt(vf1);
    if (format == 1) {
        const uint16_t setCount = U16(g, base + 8);
        if (cov >= setCount || !Fits(g, base + 10, uint64_t(setCount) * 2)) return false;
        const uint64_t set = base + U16(g, base + 10 + uint64_t(cov) * 2);
        const uint16_t n = U16(g, set);
        const uint64_t recSize = 2 + size1 + size2;
        if (!Fits(g, set + 2, uint64_t(n) * recSize)) return false;
        int lo = 0, hi = int(n) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint64_t r = set + 2 + uint64_t(mid) * recSize;
            const uint16_t v = U16(g, r);
            if (v == second) {
                amount = xAdv >= 0 ? int16_t(U16(g, r + 2 + unsigned(xAdv))) : 0;
                return true;
            }
            if (v < second) lo = mid + 1; else hi = mid - 1;
        }
        return false; // the next subtable may know the pair
    }
    // format 2: class pairs; a covered first glyph always matches here
    const uint32_t cd1 = uint32_t(std::min<uint64_t>(base + U16(g, base + 8), UINT32_MAX));
    const uint32_t cd2 = uint32_t(std::min<uint64_t>(base + U16(g, base + 10), UINT32_MAX));
    const uint16_t class1Count = U16(g, base + 12), class2Count = U16(g, base + 14);
    const int c1 = ClassOf(cd1, first), c2 = ClassOf(cd2, second);
    if (c1 >= class1Count || c2 >= class2Count) return false;
    const uint64_t recSize = size1 + size2;
    const uint64_t r = base + 16 + (uint64_t(c1) * class2Count + uint64_t(c2)) * recSize;
    if (!Fits(g, r, recSize)) return false;
    amount = xAdv >= 0 ? int16_t(U16(g, r + unsigned(xAdv))) : 0;
    return true;
}

int32_t SfntKerning::Amount(uint16_t first, uint16_t second) const {
    if (!subtables_.empty()) {
        int32_t total = 0;
        size_t i = 0;
        while (i < subtables_.size()) {
            const uint16_t lookup = subtables_[i].lookup;
            // within a lookup the first subtable that matches decides
            for (; i < subtables_.size() && subtables_[i].lookup == lookup; ++i) {
                int32_t a = 0;
                if (SubtableAmount(subtables_[i].offset, first, second, a)) {
                    total += a;
                    while (i < subtables_.size() && subtables_[i].lookup == lookup) ++i;
                    break;
                }
            }
        }
        return total;
    }
    const uint32_t key = (uint32_t(first) << 16) | second;
    auto it = std::lower_bound(kernPairs_.begin(), kernPairs_.end(), key,
                               [](const KernPair& p, uint32_t k) { return p.key < k; });
    return (it != kernPairs_.end() && it->key == key) ? it->value : 0;
}

bool SfntKerning::HasFirst(uint16_t first) const {
    if (!subtables_.empty()) {
        for (const PairSubtable& s : subtables_) {
            const uint64_t cov = uint64_t(s.offset) + U16(gpos_, uint64_t(s.offset) + 2);
            if (cov <= UINT32_MAX && CoverageIndex(uint32_t(cov), first) >= 0) return true;
        }
        return false;
    }
    const uint32_t key = uint32_t(first) << 16;
    auto it = std::lower_bound(kernPairs_.begin(), kernPairs_.end(), key,
                               [](const KernPair& p, uint32_t k) { return p.key < k; });
    return it != kernPairs_.end() && (it->key >> 16) == first;
}

} // namespace platform
