#pragma once
// Word completion: the words and short phrases a spellchecker engine has
// seen typed, kept with how often, and the candidates they offer for the
// text before the caret. The lists persist in the engine's ".cache" file,
// read back by a background loader so that starting an engine never waits.
// Everything here works on bytes in the engine's code page; the document
// side (which word was typed, where the caret is) lives with the editing code.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSpellchecker;
class TWordList;
class TOverusedWords_LangData;

constexpr uint32_t kCompletionCacheMagic = 0xBFE54B04;
constexpr size_t kCompletionCacheHeaderSize = 20;
// The most bytes the two lists may inflate to: far above what years of
// typing collect, far below what a hostile file could ask for.
constexpr size_t kMaxCompletionCacheText = size_t(64) << 20;

using TCountedWords = std::vector<std::pair<std::string, int64_t>>;

// The bytes of a cache file for the two lists; empty when either list is
// empty (then no file is written and an earlier one stays).
std::string EncodeCompletionCache(const TWordList& words, const TWordList& phrases);
// Reads a cache file. Every size in the header is checked against the
// inflated data; a damaged file gives false (with a reason) and no words.
bool DecodeCompletionCache(std::string_view bytes, TCountedWords& words, TCountedWords& phrases,
                           std::string* error = nullptr);

// Counts a typed word the engine accepted (3 characters or more) in its
// collected words, in the form the lexicons store it. False when nothing
// was counted.
bool CountTypedWord(TSpellchecker& engine, std::string_view word);
// Counts the two- and three-word sequences that end with `word`, taking
// the words before it from `before` (the paragraph's text up to the word).
void CountTypedPhrases(TSpellchecker& engine, std::string_view before, std::string_view word);
// The user chose `candidate`: it counts 2 more, and each leading part of it
// that ends a word and is a collected word 1 less (never below 0).
void NoteCompletionChosen(TSpellchecker& engine, std::string_view candidate);

// What completion needs to know about the place of the caret.
struct TCompletionRequest {
    // The caret's paragraph in the engine's code page; field and object
    // positions and other ignorable characters are bytes below 32.
    std::string ParText;
    int32_t Caret = 0;
    // Word completion is on, the minimum number of added characters, and
    // whether a selection or overwrite mode rules completion out.
    bool Enabled = true;
    int32_t AddedLength = 2;
    bool Selection = false, Overwrite = false;
    // The other English engine (started, loaded, with collected words), or nullptr.
    TSpellchecker* Other = nullptr;
    // The inflection data of the language when it is already loaded (never
    // loaded for completion, so that typing never waits for it).
    const TOverusedWords_LangData* Grouping = nullptr;
    // The document's other paragraphs for the ranking scan: paragraph
    // `ParIndex + delta` in the engine's code page, false past the ends.
    int32_t ParIndex = 0;
    std::function<bool(int32_t index, std::string& text)> Paragraph;
    // Asked every few words of the ranking scan; true ends the scan.
    std::function<bool()> TimeUp;
};

struct TCompletionResult {
    std::vector<std::string> Candidates;
    // The typed fragment the chosen candidate replaces.
    int32_t FragmentStart = 0, FragmentLength = 0;
};

// The candidates for the text before the caret, best first.
TCompletionResult CompleteFragment(TSpellchecker& engine, const TCompletionRequest& request);
