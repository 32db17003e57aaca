// Builds the spelling data from word lists at build time:
//   mklexicon lexicon OUT.zlx LCID WORDS [--and OTHER] [--not OTHER]
//     the words of WORDS (one a line, UTF-8), only those also in OTHER
//     (--and) or only those not in it (--not), as a compiled lexicon in the
//     code page of LCID, sorted as the spellchecker compares;
//   mklexicon vsc OUT.vsc LCID [--engine hunspell] LEXICON...
//     a description file naming the lexicons;
//   mklexicon priority OUT.txt WORDS
//     a front-coded list of common words (a built-in resource).
// Words the code page cannot hold are counted and left out.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/storage/IniFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/WordOrder.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: mklexicon lexicon OUT LCID WORDS [--and OTHER] [--not OTHER]\n"
                 "       mklexicon vsc OUT LCID [--engine hunspell] LEXICON...\n"
                 "       mklexicon priority OUT WORDS\n");
    return 2;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::string bytes;
    std::string why;
    if (!platform::ReadWholeFile(path, bytes, &why)) {
        std::fprintf(stderr, "mklexicon: cannot read %s: %s\n", path.c_str(), why.c_str());
        std::exit(1);
    }
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t j = bytes.find('\n', i);
        if (j == std::string::npos) j = bytes.size();
        std::string line = bytes.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        i = j + 1;
    }
    return lines;
}

// UTF-8 lines -> words in the code page; false for a word it cannot hold.
bool ToCodePage(const std::string& utf8, uint32_t codePage, std::string& out) {
    bool lost = false;
    std::u16string wide = platform::Utf8ToUtf16(utf8);
    for (char16_t c : wide)
        if (c == 0xFFFD) return false;
    out = platform::Utf16ToBytes(wide, codePage, '?', &lost);
    return !lost;
}

bool Write(const std::string& path, const std::string& bytes) {
    platform::AtomicWriteResult r = platform::WriteFileAtomically(path, bytes, 0644, 0755);
    if (!r.Ok) std::fprintf(stderr, "mklexicon: cannot write %s: %s\n", path.c_str(), r.Error.c_str());
    return r.Ok;
}

int MakeLexicon(int argc, char** argv) {
    if (argc < 5) return Usage();
    const std::string out = argv[2];
    const int32_t lcid = std::atoi(argv[3]);
    std::vector<std::string> words = ReadLines(argv[4]);
    for (int i = 5; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        std::vector<std::string> other = ReadLines(argv[i + 1]);
        std::set<std::string> set(other.begin(), other.end());
        std::vector<std::string> kept;
        for (auto& w : words) {
            bool in = set.count(w) != 0;
            if ((opt == "--and" && in) || (opt == "--not" && !in)) kept.push_back(w);
            else if (opt != "--and" && opt != "--not") return Usage();
        }
        words.swap(kept);
    }
    const uint32_t cp = CodePageOfLcid(lcid);
    std::vector<std::string> encoded;
    size_t outside = 0;
    for (const auto& w : words) {
        std::string b;
        if (ToCodePage(w, cp, b)) encoded.push_back(b);
        else ++outside;
    }
    size_t dropped = 0;
    std::string bytes = BuildCompiledLexicon(std::move(encoded), lcid, &dropped);
    std::fprintf(stderr, "mklexicon: %s: %zu words outside code page %u left out, %zu unusable\n", out.c_str(),
                 outside, cp, dropped);
    return Write(out, bytes) ? 0 : 1;
}

int MakeDescription(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string out = argv[2];
    const int32_t lcid = std::atoi(argv[3]);
    bool hunspell = false;
    std::vector<std::string> lexicons;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--engine" && i + 1 < argc) hunspell = std::string(argv[++i]) == "hunspell";
        else lexicons.push_back(a);
    }
    TIniFile ini(out, true);
    ini.OpenKey("General");
    ini.WriteInteger("Language", lcid);
    if (hunspell) ini.WriteString("Engine", "hunspell");
    ini.WriteBool("ZorizIzidCollectsWords", true);
    ini.OpenKey("Fixed Lexicons");
    ini.WriteInteger("Count", static_cast<int32_t>(lexicons.size()));
    for (size_t i = 0; i < lexicons.size(); ++i) ini.WriteString("Lexicon" + std::to_string(i + 1), lexicons[i]);
    ini.OpenKey("Editable Lexicons");
    ini.WriteInteger("Count", 0);
    if (!ini.UpdateFile()) {
        std::fprintf(stderr, "mklexicon: cannot write %s: %s\n", out.c_str(), ini.LastError().c_str());
        return 1;
    }
    return 0;
}

int MakePriority(int argc, char** argv) {
    if (argc < 4) return Usage();
    std::vector<std::string> words = ReadLines(argv[3]);
    std::set<std::string> sorted;
    for (const auto& w : words) {
        std::string b;
        if (ToCodePage(w, 1252, b)) sorted.insert(b);
    }
    // A line whose first byte c is 14..31 starts with the first c - 13
    // characters of the line before it.
    std::string out, prev;
    for (const auto& w : sorted) {
        size_t n = 0;
        while (n < prev.size() && n < w.size() && n < 18 && prev[n] == w[n]) ++n;
        if (n >= 2 && n < w.size()) out += char(13 + n) + w.substr(n);
        else out += w;
        out += '\n';
        prev = w;
    }
    return Write(argv[2], out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "lexicon") return MakeLexicon(argc, argv);
    if (cmd == "vsc") return MakeDescription(argc, argv);
    if (cmd == "priority") return MakePriority(argc, argv);
    return Usage();
}
