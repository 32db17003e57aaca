/*
 * Turns a hyphenation data file into per-language pattern lists and exception tables, and builds
 * such a file from them. ParseHyphHeader finds the compressed blocks from the end of the file,
 * InflateHyphBlock expands one under a size limit, and DecodeHyphBlock rebuilds its words;
 * EncodeHyphBlock, DeflateHyphBlock and BuildHyphFile go the other way. A bad directory stops the
 * whole read, while a bad block costs only its own language. THyphExceptions has to be sorted
 * before Find, which decoding does as its last step.
 */
#include "proofing/HyphenationFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Callers check that four bytes remain at `at`. The uint8_t casts matter where char is signed:
// byte 0xD2 would otherwise widen to 0xFFFFFFD2 and spoil the higher bytes.
uint32_t Get32(std::string_view s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Lines of a text block: CR LF between lines (a lone LF is taken too), no
// line after the last break.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The lines are views into `text` and live no longer than its buffer. Empty lines between
    // breaks are returned too.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

// --- Exceptions ---------------------------------------------------------------------------

void THyphExceptions::Add(std::string_view word, uint32_t mask) {
    entries_.push_back({uint32_t(text_.size()), uint32_t(word.size()), mask});
    text_.append(word);
}

// The stable sort keeps equal words in the order they were added, so unique, which keeps the first
// of each run, drops the later ones. Their bytes stay in text_, unreferenced.
void THyphExceptions::Sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [this](const TEntry& a, const TEntry& b) {
        return std::string_view(text_).substr(a.Offset, a.Length) < std::string_view(text_).substr(b.Offset, b.Length);
    });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [this](const TEntry& a, const TEntry& b) {
                                   return std::string_view(text_).substr(a.Offset, a.Length) ==
                                          std::string_view(text_).substr(b.Offset, b.Length);
                               }),
                   entries_.end());
}

// A binary search, so it is right only if Sort has run since the last Add. On a miss `mask` keeps
// its old value.
bool THyphExceptions::Find(std::string_view word, uint32_t& mask) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), word, [this](const TEntry& e, std::string_view w) {
        return std::string_view(text_).substr(e.Offset, e.Length) < w;
    });
    if (it == entries_.end() || std::string_view(text_).substr(it->Offset, it->Length) != word) return false;
    mask = it->Mask;
    return true;
}

void THyphExceptions::Clear() {
    text_.clear();
    entries_.clear();
}

// An 8-character word divides after 1 to 7 characters, so bits up to 7 fit one byte; 9 characters
// need bit 8 and a second byte. Length 0 also gives 4.
size_t HyphMaskSize(size_t length) {
    if (length >= 1 && length <= 8) return 1;
    if (length >= 9 && length <= 16) return 2;
    if (length >= 17 && length <= 24) return 3;
    return 4;
}

// --- Blocks -------------------------------------------------------------------------------

bool DecodeHyphBlock(std::string_view raw, THyphBlock& block) {
    block.Patterns.clear();
    block.Exceptions.Clear();
    auto fail = [&] {
        block.Patterns.clear();
        block.Exceptions.Clear();
        return false;
    };
    size_t at = 0;
    if (raw.size() < 4) return fail();
    const uint32_t l1 = Get32(raw, at);
    at += 4;
    // The length is compared with what remains, not added to `at`, so a huge value cannot wrap
    // past the check and `at` never exceeds raw.size().
    if (l1 > raw.size() - at) return fail();
    const std::string_view patterns = raw.substr(at, l1);
    at += l1;
    if (raw.size() - at < 4) return fail();
    const uint32_t l2 = Get32(raw, at);
    at += 4;
    if (l2 > raw.size() - at) return fail();
    const std::string_view exceptions = raw.substr(at, l2);
    at += l2;
    if (raw.size() - at < 4) return fail();
    at += 4;  // the masks' size: the masks are read by the words' lengths instead

    for (std::string_view line : SplitLines(patterns))
        if (!line.empty()) block.Patterns.emplace_back(line);

    std::string previous;
    for (std::string_view line : SplitLines(exceptions)) {
        if (line.empty()) return fail();
        std::string word;
        const auto first = uint8_t(line[0]);
        // A first byte below 'Z' tells, counted from '0', how many bytes to copy from the previous
        // word: after "house", the line "4ing" gives "hous" + "ing" = "housing". Any other first
        // byte starts a word written in full.
        if (first < 'Z') {
            if (first < '0' || size_t(first - '0') > previous.size()) return fail();
            word.assign(previous, 0, size_t(first - '0'));
            word.append(line.substr(1));
        } else {
            word.assign(line);
        }
        if (word.empty()) return fail();
        const size_t maskSize = HyphMaskSize(word.size());
        // The width follows from the rebuilt word, not the coded line; a wrong length would shift
        // the masks of all words after it.
        if (raw.size() - at < maskSize) return fail();
        uint32_t mask = 0;
        for (size_t i = 0; i < maskSize; ++i) mask |= uint32_t(uint8_t(raw[at + i])) << (8 * i);
        at += maskSize;
        block.Exceptions.Add(word, mask);
        previous = std::move(word);
    }
    block.Exceptions.Sort();
    return true;
}

std::string EncodeHyphBlock(const std::vector<std::string>& patterns, const THyphExceptions& source) {
    THyphExceptions exceptions = source;
    exceptions.Sort();
    std::string ptext;
    for (const std::string& p : patterns) ptext += p + "\r\n";
    std::string etext, masks;
    std::string_view previous;
    for (size_t i = 0; i < exceptions.Size(); ++i) {
        const std::string_view w = exceptions.Word(i);
        size_t k = 0;
        while (k < w.size() && k < previous.size() && k < 41 && w[k] == previous[k]) ++k;
        if (k == w.size()) --k;  // a coded word keeps at least one byte of its own
        // The count is left out only when nothing is shared and the first byte cannot be mistaken
        // for a count. At most 41 shared bytes make the highest count '0' + 41 = 'Y', just below
        // the decoder's 'Z'.
        if (k > 0 || uint8_t(w[0]) < 'Z')
            etext += char('0' + k);
        etext.append(w.substr(k));
        etext += "\r\n";
        const uint32_t mask = exceptions.Mask(i);
        for (size_t b = 0; b < HyphMaskSize(w.size()); ++b) masks += char((mask >> (8 * b)) & 0xFF);
        previous = w;
    }
    std::string raw;
    Put32(raw, uint32_t(ptext.size()));
    raw += ptext;
    Put32(raw, uint32_t(etext.size()));
    raw += etext;
    Put32(raw, uint32_t(masks.size()));
    raw += masks;
    return raw;
}

bool InflateHyphBlock(std::string_view compressed, std::string& raw, size_t limit) {
    raw.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof buffer - z.avail_out;
        // Tested before the append, so `raw` never grows past `limit`, however far the stream
        // would expand.
        if (raw.size() + got > limit) {
            rc = Z_DATA_ERROR;
            break;
        }
        raw.append(buffer, got);
        // Z_BUF_ERROR with fresh room to write: the stream stops short
    }
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) raw.clear();
    return ok;
}

std::string DeflateHyphBlock(std::string_view raw) {
    // compressBound gives the worst case for this size; compress2 then sets `size` to the bytes
    // really written. An empty result means failure.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// --- The file -----------------------------------------------------------------------------

THyphFileState ParseHyphHeader(std::string_view head4, uint64_t fileSize, std::string_view tail,
                               std::vector<THyphDirEntry>& directory) {
    directory.clear();
    if (head4.size() < 4 || std::memcmp(head4.data(), kHyphMagic, 4) != 0) return hfsWrongMagic;
    if (fileSize < 8 || tail.size() < 4 || tail.size() > fileSize) return hfsBadDirectory;
    const uint32_t d = Get32(tail, tail.size() - 4);
    // The 8 bytes are the magic and the closing size field. The last test also refuses a sound
    // file when the caller's tail is too short to hold its directory.
    if (d % 12 != 0 || uint64_t(d) > fileSize - 8 || d > tail.size() - 4) return hfsBadDirectory;
    const uint64_t dirStart = fileSize - 4 - d;  // blocks end here
    const std::string_view dir = tail.substr(tail.size() - 4 - d, d);
    for (size_t i = 0; i + 12 <= dir.size(); i += 12) {
        THyphDirEntry e;
        e.Language = int32_t(Get32(dir, i));
        e.Offset = Get32(dir, i + 4);
        e.Size = Get32(dir, i + 8);
        // A bad entry is still listed, so the others keep their index. The 64-bit sum cannot wrap.
        // With fileSize 100 and d 24, dirStart is 72: offset 40 with size 32 is valid, size 33 is
        // not.
        e.Valid = e.Offset >= 4 && uint64_t(e.Offset) + e.Size <= dirStart;
        directory.push_back(e);
    }
    return hfsOk;
}

std::string BuildHyphFile(const std::vector<std::pair<int32_t, std::string>>& blocks) {
    std::string file(reinterpret_cast<const char*>(kHyphMagic), 4);
    std::string dir;
    for (const auto& [language, data] : blocks) {
        Put32(dir, uint32_t(language));
        Put32(dir, uint32_t(file.size()));
        Put32(dir, uint32_t(data.size()));
        file += data;
    }
    file += dir;
    Put32(file, uint32_t(dir.size()));
    return file;
}

THyphFileState ReadHyphFileInMemory(std::string_view file, std::vector<THyphDirEntry>& directory,
                                    std::vector<THyphBlock>& blocks, std::vector<bool>& blockOk, size_t limit) {
    blocks.clear();
    blockOk.clear();
    const THyphFileState state = ParseHyphHeader(file.substr(0, std::min<size_t>(4, file.size())), file.size(),
                                                 file, directory);
    if (state != hfsOk) return state;
    for (const THyphDirEntry& e : directory) {
        blocks.emplace_back();
        std::string raw;
        // Valid has to be tested first, because substr throws for an offset beyond the file. The
        // three lists share one index: a failed block stays in place, empty, and the state is
        // still hfsOk.
        blockOk.push_back(e.Valid && e.Size > 0 && InflateHyphBlock(file.substr(e.Offset, e.Size), raw, limit) &&
                          DecodeHyphBlock(raw, blocks.back()));
    }
    return state;
}
