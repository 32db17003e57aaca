#pragma once
// One word list a spellchecker consults: a compiled lexicon (.zlx, read
// only, one block of words with an index by first byte) or a list-based one
// (a plain-text file of one entry a line, or a list in memory). Words are
// bytes in the ANSI code page of the lexicon's language.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/WordOrder.h"

constexpr uint32_t kLexiconMagic = 0xBFE54C02;
constexpr int32_t kNoLexiconIndex = INT32_MIN;  // 0x80000000: no word with that first byte
constexpr size_t kLexiconHeaderSize = 24;

enum TLexiconKind : uint8_t { lkCompiled = 0, lkList = 1 };

class TSpellcheckLexicon {
public:
    std::string Path;
    uint8_t Kind = lkList;
    int32_t WordCount = 0;
    // Offsets into Block: entry i starts word i, the last one is the end.
    std::vector<uint32_t> WordStarts;
    std::vector<char> Block;
    int32_t BlockSize = 0;
    std::array<int32_t, 256> FirstIndex{};
    std::array<int32_t, 256> LastIndex{};
    int32_t Lcid = 0;
    // Every byte 32..255 that occurs in the block, ascending.
    std::string Alphabet;
    TWordList Words;
    std::vector<std::string> Replacements;
    uint8_t Modified = 0;
    int32_t RefCount = 0;

    // Compiled lexicons: the text of word i (up to its first NUL) and
    // whether it carries corrections (a known misspelling), and those.
    std::string_view WordText(int32_t i) const;
    bool HasTail(int32_t i) const;
    std::vector<std::string> TailCorrections(int32_t i) const;
    // Compiled lexicons: the words equal to `word` ignoring case, as
    // [first, last) indices; empty when none.
    std::pair<int32_t, int32_t> FindCompiled(std::string_view word) const;
    // The word order of a compiled lexicon (its own language).
    const TWordOrder& Order() const { return order_; }
    void SetOrder(const TWordOrder& order) { order_ = order; }

private:
    TWordOrder order_;
};

// Decodes the bytes of a compiled lexicon file into `lex`. Every count,
// size and prefix the file states is checked against its data; on any
// mismatch the result is false with a reason and `lex` holds no words.
bool DecodeCompiledLexicon(std::string_view bytes, TSpellcheckLexicon& lex, std::string* error = nullptr);

// True when the bytes start a compiled lexicon (24 bytes or more, magic).
bool IsCompiledLexicon(std::string_view bytes);

// Reads plain text into `lex.Words` (already given its order): one entry a
// line; empty lines and lines beginning with "#" or ";" are dropped and
// mark the lexicon modified. Returns the largest number of spaces in an
// entry (for the multi-word search).
int32_t ReadTextLexicon(std::string_view bytes, TSpellcheckLexicon& lex);
// The bytes a list-based lexicon is saved as (CR LF lines).
std::string TextLexiconBytes(const TSpellcheckLexicon& lex);
// Writes a list-based lexicon to its path through a temporary file and a
// rename. False with a reason when it failed: the lexicon keeps its words
// and stays modified, so the next save tries again.
bool SaveTextLexicon(TSpellcheckLexicon& lex, std::string* error = nullptr);

// Builds the bytes of a compiled lexicon from words (tools and tests):
// sorted in the lexicon order of `lcid`, front coded, deflated. An entry
// may carry TAB-separated corrections. Words holding bytes 0x00 or 0x7F, or
// that are empty, are dropped and counted in `dropped`.
std::string BuildCompiledLexicon(std::vector<std::string> words, int32_t lcid, size_t* dropped = nullptr);
