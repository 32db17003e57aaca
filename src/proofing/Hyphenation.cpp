/*
 * Divides words for layout and keeps the per-language data that this needs. A single lazily made
 * manager opens the data file, reads the directory at its end and leaves the stream open. LangData
 * later uses that stream to fill one cached TLangHyphData per primary language and adds the user's
 * words from the settings store. HyphenateWord works on such an object alone and touches neither
 * file nor store. SaveUserHyphWords closes the circle by writing user words back under the key
 * they were read from. Code that uses the settings store swaps its RootPath for the duration and
 * puts the old value back.
 */
#include "proofing/Hyphenation.h"

#include <algorithm>
#include <filesystem>

#include "foundation/UtilsStartup.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/CommandLine.h"
#include "foundation/ui/MessageBox.h"

namespace {

constexpr const char* kHyphKey = "Hyphenation\\";
constexpr uint8_t kMsgNotInstalled = 26;
constexpr uint8_t kMsgNoLanguage = 27;

// While options are being written, the missing-module, unknown-language and damaged-block messages
// are held back. The header and open errors in Open are queued regardless.
bool WritingOptions() { return (OptionsHolder().Flags & TOptionsHolder::hfWriting) != 0; }

// Case-blind order of the user words, as the look-up lower-cases the word.
bool LessNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = HyphLowerChar(uint8_t(a[i])), y = HyphLowerChar(uint8_t(b[i]));
        if (x != y) return x < y;
    }
    // With equal leading characters the shorter word sorts first. Two words of the same length
    // that differ only in case are equivalent here, which FindUserWord relies on.
    return a.size() < b.size();
}

std::string WithoutHyphens(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != '-') r += c;
    return r;
}

std::string LanguageDisplayName(int32_t primary) {
    // 0x400 selects the default sublanguage, so primary id 9 becomes locale 0x409.
    std::string name = LocaleLanguageName(uint16_t(primary | 0x400));
    return name.empty() ? "language " + std::to_string(primary) : name;
}

// The settings store holds UTF-8; words are divided as code page 1252 bytes.
std::string StoreToAnsi(const std::string& text) { return WideToCodePage(Utf8ToWide(text), 1252); }
std::string AnsiToStore(const std::string& text) { return WideToUtf8(CodePageToWide(text, 1252)); }

std::unique_ptr<THyphManager>& ManagerSlot() {
    static std::unique_ptr<THyphManager> manager;
    return manager;
}

}  // namespace

// --- Language data ------------------------------------------------------------------------

void TLangHyphData::SetUserWords(const std::vector<std::string>& hyphenated) {
    // Plain and hyphenated forms are sorted as pairs, because both vectors must stay
    // index-aligned: FindUserWord searches one and HyphenateWord reads the other at the same
    // index. An entry made only of hyphens has an empty plain form and is dropped.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& h : hyphenated) {
        std::string plain = WithoutHyphens(h);
        if (!plain.empty()) pairs.emplace_back(std::move(plain), h);
    }
    // A stable sort keeps entries that differ only in case or hyphens in their given order, so a
    // look-up finds the one listed first.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
    UserWords.clear();
    UserWordsHyphenated.clear();
    for (auto& [plain, h] : pairs) {
        UserWords.push_back(std::move(plain));
        UserWordsHyphenated.push_back(std::move(h));
    }
}

void TLangHyphData::LoadUserWords(const std::string& stored) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find("||", start);
        if (end == std::string::npos) end = stored.size();
        if (end > start) lines.push_back(stored.substr(start, end - start));
        // Skips the two-character separator. For "a-b||c" the first piece ends at 3 and the next
        // starts at 5; after "c", end is 6 and start becomes 8, past the size, which ends the
        // loop. Empty pieces are not added.
        start = end + 2;
    }
    SetUserWords(lines);
}

std::string TLangHyphData::StoredUserWords() const {
    std::string s;
    for (size_t i = 0; i < UserWordsHyphenated.size(); ++i) {
        if (i) s += "||";
        s += UserWordsHyphenated[i];
    }
    return s;
}

int32_t TLangHyphData::FindUserWord(std::string_view word) const {
    auto it = std::lower_bound(UserWords.begin(), UserWords.end(), word,
                               [](const std::string& a, std::string_view b) { return LessNoCase(a, b); });
    // lower_bound gives the first entry not less than the word. It is a match only if the word is
    // not less than that entry either.
    if (it == UserWords.end() || LessNoCase(word, *it)) return -1;
    return int32_t(it - UserWords.begin());
}

void TLangHyphData::SaveUserWords(TSettingsStorage& store) const {
    const std::string saved = store.RootPath;
    store.RootPath = std::string(kSettingsRootPath) + kHyphKey;
    // The value name is the decimal primary id, such as "9". An empty word list is written too, as
    // an empty string, so removing the last word also reaches the store.
    store.WriteLongString(std::to_string(LangId), AnsiToStore(StoredUserWords()));
    store.RootPath = saved;
}

// Replaces the module part of the data and leaves the user words alone. The trie is built from the
// member after the move, since the block's own vector has been given away by then.
void TLangHyphData::TakeBlock(THyphBlock&& block) {
    Patterns = std::move(block.Patterns);
    Exceptions = std::move(block.Exceptions);
    Trie.Build(Patterns);
    HasModuleData = 1;
}

// --- The manager --------------------------------------------------------------------------

THyphManager::THyphManager(const THyphModuleSetup& setup) : setup_(setup) {
    path_ = setup.Path.empty() ? ProgramFolder() + "Hyphenation.dat" : setup.Path;
    if (!setup.Disabled) Open();
}

// Every failure returns with ModuleLoaded still 0, and LangData then skips the directory and still
// delivers user words. The error_code overloads keep file system errors from throwing.
void THyphManager::Open() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) {
        if (!WritingOptions())
            QueueMessageBox("The Velmoria hyphenation module is not installed. Please use the setup of Velmoria to "
                            "install the hyphenation module.",
                            mkInformation, mbOK, kMsgNotInstalled);
        return;
    }
    stream_.open(path_, std::ios::binary);
    const uint64_t size = std::filesystem::file_size(path_, ec);
    if (!stream_ || ec) {
        QueueMessageBox("Cannot open file \"" + path_ + "\".", mkError, mbOK);
        return;
    }
    fileSize_ = size;
    std::string head(4, '\0');
    stream_.read(head.data(), 4);
    head.resize(size_t(stream_.gcount()));
    // The directory's size comes first, then the directory itself.
    std::string tail;
    if (size >= 8) {
        std::string last(4, '\0');
        stream_.seekg(std::streamoff(size - 4));
        stream_.read(last.data(), 4);
        const uint32_t d = uint32_t(uint8_t(last[0])) | uint32_t(uint8_t(last[1])) << 8 |
                           uint32_t(uint8_t(last[2])) << 16 | uint32_t(uint8_t(last[3])) << 24;
        // The first 4 and last 4 bytes of the file are not part of the directory, hence size - 8
        // as the limit. In a file of 100 bytes with d = 20, reading starts at 76 and takes 24
        // bytes: the directory and the size field after it. With a larger d the tail stays empty
        // and ParseHyphHeader decides.
        if (stream_ && uint64_t(d) <= size - 8) {
            tail.assign(size_t(d) + 4, '\0');
            stream_.seekg(std::streamoff(size - 4 - d));
            stream_.read(tail.data(), std::streamsize(tail.size()));
            if (!stream_) tail.clear();
        }
    }
    // A short read leaves fail bits set, and these would make later seeks and reads on the kept
    // stream fail.
    stream_.clear();
    const THyphFileState state = ParseHyphHeader(head, size, tail, directory_);
    if (state != hfsOk) {
        directory_.clear();
        // Also keeps LangData from queueing the same message again.
        corruptReported_ = true;
        QueueMessageBox("The current Velmoria hyphenation module (\"" + path_ +
                            "\") is of a wrong version, or is corrupted. Please use the setup of Velmoria to "
                            "re-install the hyphenation module.",
                        mkInformation, mbOK);
        return;
    }
    ModuleLoaded = 1;
}

bool THyphManager::LoadBlock(const THyphDirEntry& entry, TLangHyphData& data) {
    // The size comes from the file, so it is bounded before a buffer of that size is allocated.
    if (!entry.Valid || entry.Size == 0 || entry.Size > kMaxHyphBlock || !stream_.is_open()) return false;
    std::string compressed(entry.Size, '\0');
    stream_.clear();
    stream_.seekg(std::streamoff(entry.Offset));
    stream_.read(compressed.data(), std::streamsize(compressed.size()));
    if (!stream_ || size_t(stream_.gcount()) != compressed.size()) {
        stream_.clear();
        return false;
    }
    std::string raw;
    THyphBlock block;
    // Data is only changed once both steps succeed, so a damaged block leaves it as it was.
    if (!InflateHyphBlock(compressed, raw) || !DecodeHyphBlock(raw, block)) return false;
    data.TakeBlock(std::move(block));
    return true;
}

// The returned reference stays valid while more languages are added, since the vector holds
// pointers to the objects. It ends with the manager, which ResetHyphManager replaces.
TLangHyphData& THyphManager::LangData(int32_t language) {
    // Sublanguages share one object: 0x409 and 0x809 both give 9.
    const int32_t primary = language & 0x3FF;
    for (size_t i = langData_.size(); i-- > 0;)
        if (langData_[i]->LangId == primary) return *langData_[i];
    auto data = std::make_unique<TLangHyphData>(primary);
    bool known = false, loaded = false;
    if (ModuleLoaded) {
        for (const THyphDirEntry& e : directory_) {
            if ((e.Language & 0x3FF) != primary) continue;
            known = true;
            // a block of size 0 holds nothing; a damaged one is no data
            loaded = e.Size > 0 && LoadBlock(e, *data);
            if (!loaded && e.Size > 0 && !corruptReported_ && !WritingOptions()) {
                corruptReported_ = true;
                QueueMessageBox("The current Velmoria hyphenation module (\"" + path_ +
                                    "\") is of a wrong version, or is corrupted. Please use the setup of Velmoria to "
                                    "re-install the hyphenation module.",
                                mkInformation, mbOK);
            }
            // Only the first directory entry of a primary language counts, even if its block could
            // not be loaded.
            break;
        }
        if (!known && !WritingOptions())
            QueueMessageBox("Sorry but the Velmoria hyphenation module currently does not support the \"" +
                                LanguageDisplayName(primary) + "\" language.",
                            mkInformation, mbOK, kMsgNoLanguage);
    }
    if (setup_.ReadUserWords) {
        TSettingsStorage& store = OptionsHolder().GetSettingsStorage();
        const std::string saved = store.RootPath;
        store.RootPath = std::string(kSettingsRootPath) + kHyphKey;
        data->LoadUserWords(StoreToAnsi(store.ReadLongString(std::to_string(primary), "")));
        store.RootPath = saved;
    }
    // The object is cached even when nothing could be loaded, so the file is not tried again and
    // the unsupported-language message comes once per language.
    langData_.push_back(std::move(data));
    return *langData_.back();
}

THyphManager* GetHyphManager() {
    auto& slot = ManagerSlot();
    if (!slot) {
        THyphModuleSetup setup;
        // When the program was started only to shut down, the manager exists but opens no file.
        setup.Disabled = HasSwitch(clsShutDown);
        slot = std::make_unique<THyphManager>(setup);
    }
    return slot.get();
}

void ResetHyphManager(const THyphModuleSetup& setup) { ManagerSlot() = std::make_unique<THyphManager>(setup); }

TLangHyphData* GetLangHyphData(int32_t language) { return &GetHyphManager()->LangData(language); }

// --- Dividing a word ----------------------------------------------------------------------

void HyphenateByRules(const TLangHyphData& data, std::string_view lowerWord, std::vector<int32_t>& list) {
    CombinedHyphenation(data.Trie, lowerWord, data.LangId == 9, list);
}

void HyphenateWord(const TLangHyphData& data, std::string_view word, std::vector<int32_t>& list) {
    list.clear();
    if (word.empty()) return;
    const std::string lower = HyphLower(word);
    const int32_t n = int32_t(word.size());
    const int32_t user = data.FindUserWord(lower);
    // A user entry settles the word even if it yields no division; exceptions and rules are then
    // not asked.
    if (user >= 0) {
        PositionsOfHyphenated(data.UserWordsHyphenated[size_t(user)], list);
    } else if (data.HasModuleData) {
        uint32_t mask = 0;
        if (data.Exceptions.Find(lower, mask)) {
            // Bit p of the mask allows a division after p characters, so 0x14 gives 2 and 4. Bit 0
            // would stand before the word and is skipped, and p stays below 32 because the mask
            // has 32 bits.
            for (int32_t p = 1; p < 32 && p < n; ++p)
                if (mask & (1u << p)) list.push_back(p);
        } else {
            HyphenateByRules(data, lower, list);
        }
    }
    // only divisions inside the word
    while (!list.empty() && list.back() >= n) list.pop_back();
}

// --- Saving -------------------------------------------------------------------------------

void SaveUserHyphWords(TSettingsStorage& store, bool iniFile) {
    THyphManager* manager = GetHyphManager();
    if (iniFile) {
        // so that words kept in the registry are copied into the file
        const std::string saved = store.RootPath;
        store.RootPath = std::string(kSettingsRootPath) + kHyphKey;
        std::vector<int32_t> present;
        for (int32_t id = 0; id <= 97; ++id)
            if (store.KeyExists(std::to_string(id))) present.push_back(id);
        store.RootPath = saved;
        // LangData is called for its side effect: it adds languages not used in this session to
        // the manager, so that the loop below writes them as well.
        for (int32_t id : present) manager->LangData(id);
    }
    for (const auto& data : manager->AllLangData())
        if (data->Modified || iniFile) data->SaveUserWords(store);
}
