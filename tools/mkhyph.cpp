// mkhyph: builds Hyphenation.dat from hyphenation pattern files and word lists.
//
//   mkhyph OUTPUT LANG:PATTERNS[:WORDS] ...
//
// LANG is the primary language id, PATTERNS a pattern file of the hyphen
// package (a code-set line, then LEFTHYPHENMIN/RIGHTHYPHENMIN and pattern
// lines; with NEXTLEVEL only the last level is taken, the earlier ones
// hold compound rules the program does not use), WORDS a word list of one
// word a line. Text is converted to code page 1252; lines it cannot hold,
// and lines that are no pattern, are left out.
//
// The program divides a word by syllable rules refined by the patterns,
// which on its own divides many real words badly; so every word of the
// list that it divides otherwise than the plain pattern method (with the
// file's minimum lengths) is stored as an exception with the plain
// method's divisions. A missing input is reported and skipped: the file
// still holds the other languages.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "proofing/HyphenationFile.h"
#include "proofing/HyphenationRules.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Code page 1252 byte of a code point, or 0 when it has none.
uint8_t To1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return uint8_t(cp);
    static const uint16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == cp) return uint8_t(0x80 + i);
    return 0;
}

// A UTF-8 line in code page 1252; false when a character has no byte there
// or the line is no valid UTF-8.
bool Utf8To1252(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto c = uint8_t(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 4;
        else return false;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto t = uint8_t(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = cp << 6 | (t & 0x3F);
        }
        const uint8_t b = To1252(cp);
        if (b == 0) return false;
        out += char(b);
        i += n;
    }
    return true;
}

// Latin-1 in code page 1252: the C1 controls have no letter there.
bool Latin1To1252(std::string_view s, std::string& out) {
    out.assign(s);
    for (char c : s)
        if (uint8_t(c) >= 0x80 && uint8_t(c) < 0xA0) return false;
    return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        lines.push_back(l);
        start = end + 1;
    }
    return lines;
}

struct TPatternFile {
    std::vector<std::string> Patterns;
    int32_t LeftMin = 2, RightMin = 2;
};

bool ReadPatternFile(const std::string& path, TPatternFile& file) {
    std::string text;
    if (!ReadFile(path, text)) return false;
    const auto lines = Lines(text);
    if (lines.empty()) return false;
    const bool utf8 = lines[0].find("UTF-8") != std::string_view::npos || lines[0].find("utf-8") != std::string_view::npos;
    std::string line;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view raw = lines[i];
        if (raw.rfind("LEFTHYPHENMIN", 0) == 0) {
            file.LeftMin = std::max(1, std::atoi(std::string(raw.substr(13)).c_str()));
            continue;
        }
        if (raw.rfind("RIGHTHYPHENMIN", 0) == 0) {
            file.RightMin = std::max(1, std::atoi(std::string(raw.substr(14)).c_str()));
            continue;
        }
        if (raw == "NEXTLEVEL") {
            file.Patterns.clear();
            continue;
        }
        if (!(utf8 ? Utf8To1252(raw, line) : Latin1To1252(raw, line))) continue;
        if (THyphPatternSet::IsPattern(line)) file.Patterns.push_back(HyphLower(line));
    }
    return true;
}

struct TLangSource {
    int32_t Language = 0;
    std::string Patterns, Words;
};

bool ParseSource(const std::string& arg, TLangSource& source) {
    const size_t a = arg.find(':');
    if (a == std::string::npos) return false;
    source.Language = std::atoi(arg.substr(0, a).c_str());
    const size_t b = arg.find(':', a + 1);
    source.Patterns = arg.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) source.Words = arg.substr(b + 1);
    return source.Language > 0 && !source.Patterns.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkhyph OUTPUT LANG:PATTERNS[:WORDS] ...\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::string output = argv[1];
    std::vector<std::pair<int32_t, std::string>> blocks;
    for (int i = 2; i < argc; ++i) {
        TLangSource source;
        if (!ParseSource(argv[i], source)) {
            std::fprintf(stderr, "mkhyph: bad argument \"%s\"\n", argv[i]);
            return 2;
        }
        TPatternFile pf;
        if (!ReadPatternFile(source.Patterns, pf)) {
            std::fprintf(stderr, "mkhyph: cannot read %s; language %d left out\n", source.Patterns.c_str(),
                         source.Language);
            continue;
        }
        THyphPatternSet trie;
        trie.Build(pf.Patterns);
        THyphExceptions exceptions;
        size_t words = 0;
        std::string text;
        if (!source.Words.empty() && !ReadFile(source.Words, text))
            std::fprintf(stderr, "mkhyph: cannot read %s; language %d without exceptions\n", source.Words.c_str(),
                         source.Language);
        std::unordered_set<std::string> seen;
        std::string word;
        std::vector<int32_t> combined, plain;
        const bool english = (source.Language & 0x3FF) == 9;
        for (std::string_view raw : Lines(text)) {
            if (raw.empty() || !Utf8To1252(raw, word)) continue;
            word = HyphLower(word);
            bool letters = word.size() >= 2;
            for (char c : word) letters = letters && IsHyphLetter(uint8_t(c));
            if (!letters || !seen.insert(word).second) continue;
            ++words;
            CombinedHyphenation(trie, word, english, combined);
            LiangHyphenation(trie, word, pf.LeftMin, pf.RightMin, plain);
            if (combined == plain) continue;
            uint32_t mask = 0;
            bool fits = true;
            for (int32_t p : plain) {
                if (p >= 32) fits = false;
                else mask |= 1u << p;
            }
            if (fits) exceptions.Add(word, mask);
        }
        const std::string raw = EncodeHyphBlock(pf.Patterns, exceptions);
        std::string packed = DeflateHyphBlock(raw);
        if (packed.empty()) {
            std::fprintf(stderr, "mkhyph: cannot compress language %d\n", source.Language);
            return 1;
        }
        std::printf("mkhyph: language %d: %zu patterns, %zu words, %zu exceptions, %zu bytes\n", source.Language,
                    pf.Patterns.size(), words, exceptions.Size(), packed.size());
        blocks.emplace_back(source.Language, std::move(packed));
    }
    const std::string file = BuildHyphFile(blocks);
    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        out.flush();
        if (!out) {
            std::fprintf(stderr, "mkhyph: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::fprintf(stderr, "mkhyph: cannot write %s: %s\n", output.c_str(), ec.message().c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("mkhyph: %s, %zu bytes, %.1f s\n", output.c_str(), file.size(), seconds);
    return 0;
}
