#include "foundation/text/OverusedWordsData.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Resources.h"
#include "platform/text/Unicode.h"

namespace {

constexpr size_t kMaxUnpackedSize = 64u << 20;
const char* const kEnglishIgnoredPairs[] = {"a,a", "a,an", "an,an", "as,as", "of,of", "the,the", "to,to"};

std::string& CacheFolder() {
    static std::string folder;
    return folder;
}

std::string Key(const std::string& word) { return platform::UpperBytes(word, 1252); }

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t p = text.find(sep, start);
        std::string piece = text.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        if (!piece.empty()) out.push_back(piece);
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += "\r\n";
        s += lines[i];
    }
    return s;
}

bool IndexLess(const std::pair<std::string, int32_t>& a, const std::pair<std::string, int32_t>& b) {
    std::string ka = Key(a.first), kb = Key(b.first);
    return ka != kb ? ka < kb : a.second < b.second;
}

void SortIndex(TInflectionIndex& index) { std::sort(index.begin(), index.end(), IndexLess); }

void InsertSorted(TInflectionIndex& index, const std::string& form, int32_t group) {
    std::pair<std::string, int32_t> entry{form, group};
    auto it = std::lower_bound(index.begin(), index.end(), entry, IndexLess);
    if (it != index.end() && Key(it->first) == Key(form) && it->second == group) return;
    index.insert(it, entry);
}

// The entries whose form equals the word (letter case ignored).
std::pair<TInflectionIndex::const_iterator, TInflectionIndex::const_iterator>
FindForm(const TInflectionIndex& index, const std::string& word) {
    const std::string k = Key(word);
    auto lo = std::partition_point(index.begin(), index.end(), [&](const auto& e) { return Key(e.first) < k; });
    auto hi = lo;
    while (hi != index.end() && Key(hi->first) == k) ++hi;
    return {lo, hi};
}

std::vector<uint8_t> Deflate(const std::string& data, int level) {
    uLongf size = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::string Inflate(const uint8_t* data, size_t n) {
    if (n == 0) return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    std::string out;
    char buf[16384];
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(n);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf, sizeof buf - z.avail_out);
        if (out.size() > kMaxUnpackedSize) { rc = Z_DATA_ERROR; break; }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) { rc = Z_DATA_ERROR; break; }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

struct Reader {
    const std::string& d;
    size_t pos = 0;
    bool ok = true;
    bool Has(size_t n) const { return ok && d.size() - pos >= n; }
    uint32_t U32() {
        if (!Has(4)) { ok = false; return 0; }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(d[pos + size_t(i)])) << (8 * i);
        pos += 4;
        return v;
    }
    uint32_t U16() {
        if (!Has(2)) { ok = false; return 0; }
        uint32_t v = uint32_t(uint8_t(d[pos])) | uint32_t(uint8_t(d[pos + 1])) << 8;
        pos += 2;
        return v;
    }
    uint32_t U8() {
        if (!Has(1)) { ok = false; return 0; }
        return uint8_t(d[pos++]);
    }
    std::string Text(size_t n) {
        if (!Has(n)) { ok = false; return {}; }
        std::string s = d.substr(pos, n);
        pos += n;
        return s;
    }
};

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}

bool ReadCache(const std::string& path, TInflectionIndex& index, std::vector<std::string>& groups) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::string packed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string raw = Inflate(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
    if (raw.size() <= 4) return false;
    Reader r{raw};
    r.U32();
    uint32_t g = r.U32();
    // Every group takes at least two bytes: a count beyond that is damage.
    if (!r.ok || g > raw.size() / 2) { index.clear(); groups.clear(); return false; }
    for (uint32_t i = 0; i < g && r.ok; ++i) groups.push_back(r.Text(r.U16()));
    uint32_t n = r.U32();
    if (!r.ok || n > raw.size() / 5) { index.clear(); groups.clear(); return false; }
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        std::string form = r.Text(r.U8());
        int32_t group = int32_t(r.U32());
        if (group < 0 || uint32_t(group) >= g) r.ok = false;
        index.emplace_back(form, group);
    }
    if (!r.ok) { index.clear(); groups.clear(); return false; }
    return true;
}

void WriteCache(const std::string& path, const TInflectionIndex& index, const std::vector<std::string>& groups) {
    std::string raw;
    PutU32(raw, 0);
    PutU32(raw, uint32_t(groups.size()));
    for (const auto& g : groups) {
        std::string t = g.substr(0, 0xFFFF);
        raw += char(uint8_t(t.size()));
        raw += char(uint8_t(t.size() >> 8));
        raw += t;
    }
    PutU32(raw, uint32_t(index.size()));
    for (const auto& [form, group] : index) {
        std::string t = form.substr(0, 255);
        raw += char(uint8_t(t.size()));
        raw += t;
        PutU32(raw, uint32_t(group));
    }
    std::vector<uint8_t> packed = Deflate(raw, 6);
    std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return;
        f.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!f) { f.close(); std::remove(tmp.c_str()); return; }
    }
    // A cache is only a speed-up: errors are ignored, but a half-written one
    // never replaces a good one.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) std::remove(tmp.c_str());
}

} // namespace

TOverusedWords_LangData::TOverusedWords_LangData(uint32_t lang) : Lang(lang) {
    if (lang == 9) {
        IgnoredPairs.assign(std::begin(kEnglishIgnoredPairs), std::end(kEnglishIgnoredPairs));
        DefaultIgnoredPairsText = JoinLines(IgnoredPairs);
    }
}

bool TOverusedWords_LangData::HasUserData() const {
    return !UserInflectionGroups.empty() || !UserHomophoneGroups.empty() || !UnwantedWords.empty() ||
           JoinLines(IgnoredPairs) != DefaultIgnoredPairsText;
}

bool SameWordInLang(const TOverusedWords_LangData&, const std::string& a, const std::string& b) {
    return Key(a) == Key(b);
}

void RebuildInflectionIndex(TOverusedWords_LangData& data) {
    TInflectionIndex& index = data.UserInflectionIndex;
    index.clear();
    auto& groups = data.UserInflectionGroups;
    size_t i = 0;
    while (i < groups.size()) {
        std::vector<std::string> forms = Split(groups[i], ',');
        int32_t target = -1;
        for (const auto& form : forms) {
            auto [lo, hi] = FindForm(index, form);
            if (lo != hi) { target = lo->second; break; }
        }
        if (target >= 0) {
            groups[size_t(target)] += "," + groups[i];
            groups.erase(groups.begin() + std::ptrdiff_t(i));
            for (const auto& form : forms) InsertSorted(index, form, target);
        } else {
            for (const auto& form : forms) InsertSorted(index, form, int32_t(i));
            ++i;
        }
    }
    data.UserHomophoneIndex.clear();
    for (size_t g = 0; g < data.UserHomophoneGroups.size(); ++g)
        for (const auto& form : Split(data.UserHomophoneGroups[g], ','))
            data.UserHomophoneIndex.emplace_back(form, int32_t(g));
    SortIndex(data.UserHomophoneIndex);
}

void ExpandInflectedForms(const TOverusedWords_LangData&, const std::string& word, int32_t tag,
                          std::vector<std::pair<std::string, int32_t>>& target, const TInflectionIndex& index,
                          const std::vector<std::string>& groups) {
    auto [lo, hi] = FindForm(index, word);
    if (lo == hi) return;
    int32_t group = lo->second;
    if (group < 0 || size_t(group) >= groups.size()) return;
    for (const auto& form : Split(groups[size_t(group)], ',')) target.emplace_back(form, tag);
}

bool AreInflectedForms(const TOverusedWords_LangData&, const std::string& a, const std::string& b,
                       const TInflectionIndex& index) {
    auto [alo, ahi] = FindForm(index, a);
    if (alo == ahi) return false;
    auto [blo, bhi] = FindForm(index, b);
    for (auto x = alo; x != ahi; ++x)
        for (auto y = blo; y != bhi; ++y)
            if (x->second == y->second) return true;
    return false;
}

std::vector<std::string> BuildInflectedForms(TInflectionIndex& index, const std::string& wordList) {
    std::vector<std::string> groups;
    std::string previous;
    size_t start = 0;
    while (start < wordList.size()) {
        size_t nl = wordList.find('\n', start);
        std::string line = wordList.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? wordList.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines carry nothing and do not break the front coding.
        if (line.empty()) continue;
        unsigned char c = uint8_t(line[0]);
        if (c >= 14 && c <= 31) line = previous.substr(0, std::min<size_t>(c - 13, previous.size())) + line.substr(1);
        previous = line;
        int32_t number = int32_t(groups.size());
        groups.push_back(line);
        for (const auto& form : Split(line, ',')) index.emplace_back(form, number);
    }
    SortIndex(index);
    return groups;
}

void SetInflectionCacheFolder(const std::string& folder) { CacheFolder() = folder; }

std::vector<std::string> LoadInflectedForms(TInflectionIndex& index, const std::string& resourceName,
                                            const std::string& cacheFile) {
    index.clear();
    std::vector<std::string> groups;
    std::string cachePath;
    if (!cacheFile.empty() && !CacheFolder().empty()) {
        cachePath = CacheFolder();
        if (cachePath.back() != '/') cachePath += '/';
        cachePath += cacheFile;
    }
    bool fromCache = !cachePath.empty() && ReadCache(cachePath, index, groups);
    if (index.empty()) {
        groups.clear();
        std::string_view text = platform::ResourceData(resourceName);
        groups = BuildInflectedForms(index, std::string(text));
    }
    if (!cachePath.empty() && !index.empty() && !fromCache) WriteCache(cachePath, index, groups);
    return groups;
}

std::unique_ptr<TOverusedWords_LangData> NewOverusedWordsLangData(uint32_t primaryLang) {
    auto data = std::make_unique<TOverusedWords_LangData>(primaryLang);
    const std::string n = std::to_string(primaryLang);
    data->InflectionGroups = LoadInflectedForms(data->InflectionIndex, "INFLECTEDFORMS_" + n, "infl" + n + ".tmp");
    LoadInflectedForms(data->HomophoneIndex, "HOMOPHONES_" + n, "");
    RebuildInflectionIndex(*data);
    return data;
}

std::vector<std::unique_ptr<TOverusedWords_LangData>> UnpackOverusedWordsData(const std::vector<uint8_t>& blob) {
    std::vector<std::unique_ptr<TOverusedWords_LangData>> langs;
    std::string raw = Inflate(blob.data(), blob.size());
    Reader r{raw};
    while (r.ok && r.pos < raw.size()) {
        uint32_t lang = r.U32();
        std::string texts[4];
        for (auto& t : texts) t = r.Text(r.U32());
        if (!r.ok) break;
        auto data = NewOverusedWordsLangData(lang);
        data->UserInflectionGroups = Split(texts[0], '\n');
        data->UserHomophoneGroups = Split(texts[1], '\n');
        data->IgnoredPairs = Split(texts[2], '\n');
        std::sort(data->IgnoredPairs.begin(), data->IgnoredPairs.end());
        data->UnwantedWords = Split(texts[3], '\n');
        std::sort(data->UnwantedWords.begin(), data->UnwantedWords.end());
        RebuildInflectionIndex(*data);
        langs.push_back(std::move(data));
    }
    return langs;
}

std::vector<uint8_t> PackOverusedWordsData(const std::vector<std::unique_ptr<TOverusedWords_LangData>>& langs) {
    std::string raw;
    for (const auto& data : langs) {
        if (!data->HasUserData()) continue;
        PutU32(raw, data->Lang);
        for (const auto* list : {&data->UserInflectionGroups, &data->UserHomophoneGroups, &data->IgnoredPairs,
                                 &data->UnwantedWords}) {
            std::string t = JoinLines(*list);
            PutU32(raw, uint32_t(t.size()));
            raw += t;
        }
    }
    if (raw.empty()) return {};
    return Deflate(raw, 9);
}
