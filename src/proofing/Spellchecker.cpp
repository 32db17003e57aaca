/*
 * Runs the spelling engine of one language, from its description file to the verdict on a word.
 * LoadSettings reads the description and Start, which calls it when needed, opens the lexicons;
 * until then CheckWord calls everything wrong. A check goes from CheckWord through CheckAndSuggest
 * and LookUpWithVariants to LookUp, which asks the lexicons in EngineLexicons one by one. Lexicons
 * read from files are shared between engines by path and counted, while the ignore, change-all and
 * AutoCorrect lists belong to one engine. A background thread fills the completion lists, so code
 * that replaces or saves them waits for it first.
 */
#include "proofing/Spellchecker.h"

#include "foundation/text/PathNames.h"
#include "proofing/WordCompletion.h"

#include "foundation/storage/IniFile.h"
#include "foundation/ui/MessageBox.h"
#include "platform/Resources.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/ThreadPriority.h"
#include "platform/text/CodePages.h"
#include "platform/text/OutsideSpeller.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include "foundation/Seams.h"

namespace {

TSpellcheckAutoCorrectHooks& Hooks() {
    static TSpellcheckAutoCorrectHooks hooks;
    return hooks;
}

bool FileExists(const std::string& path) { return platform::FileExists(path); }

std::string NamePart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot before the last slash belongs to a folder, not to an extension: /a.b/en with .aff becomes
// /a.b/en.aff, while /a.b/en.dic has its ending replaced.
std::string WithExtension(const std::string& path, const char* ext) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// The system's Hunspell dictionaries serve when the spellcheck folder has
// no file of that name.
constexpr const char* kSystemDictionaryFolder = "/usr/share/hunspell/";

constexpr size_t kMaxDescriptionBytes = 1 << 20;
constexpr size_t kMaxLexiconFileBytes = 256u << 20;

// True also for text without a digit, such as a lone dash or a row of dots; false for empty text.
bool IsDigitsDashesDots(std::string_view w) {
    if (w.empty()) return false;
    for (char c : w)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    return true;
}

bool HasDigit(std::string_view w) {
    for (char c : w)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// Keeps the order of first arrival and compares exactly, so two spellings that differ in case both
// stay.
void AddUnique(std::vector<std::string>& list, std::string s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
}

} // namespace

// Returns the hooks that were set before, so a caller can put them back.
TSpellcheckAutoCorrectHooks SetSpellcheckAutoCorrectHooks(TSpellcheckAutoCorrectHooks hooks) {
    std::swap(Hooks(), hooks);
    return hooks;
}

// Without a hook the word stays as it is and the answer is false, which CheckWord takes as
// "nothing was transformed".
bool ApplyAutoCorrectTransform(std::string& word, int32_t lcid, bool reverse) {
    const auto& fn = Hooks().Transform;
    return fn ? fn(word, lcid, reverse) : false;
}

// The map owns the lexicons and engines hold plain pointers into it. RefCount tells how many loads
// are outstanding, and ReleaseLexicon removes the entry when the last one is given up.
std::map<std::string, std::unique_ptr<TSpellcheckLexicon>>& SharedLexicons() {
    // Never destroyed: engines that outlive static destruction at exit
    // still release into it.
    static auto* lexicons = new std::map<std::string, std::unique_ptr<TSpellcheckLexicon>>;
    return *lexicons;
}

TSpellchecker::TSpellchecker(std::string descriptionPath)
    : DescriptionPath(std::move(descriptionPath)), HyphenKeepCache(TWordOrder(), true),
      HyphenSplitCache(TWordOrder(), true) {
    // These lists have no Path, and that is how ReleaseLexicon tells them from shared lexicons and
    // leaves them alone.
    auto memory = [] {
        auto lex = std::make_unique<TSpellcheckLexicon>();
        lex->Kind = lkList;
        return lex;
    };
    IgnoreAllLexicon = memory();
    AutoCorrectWordsLexicon = memory();
    AutoCorrectMisspellings = memory();
    ChangeAllLexicon = memory();
    // No language is known before the description is read, so these lists start with the default
    // word order.
    const TWordOrder order;
    ChangeAllLexicon->Words = TWordList(order, true);
    for (auto& c : CorrectWordCache) c = TWordList(order, true);
}

TSpellchecker::~TSpellchecker() {
    // The loader thread writes into this object's lists, and destroying a thread that is still
    // joinable ends the program, so the join comes before anything else. Stop then gives the
    // lexicons back, and changed settings are saved last.
    WaitForCacheLoader();
    Stop();
    if (SettingsModified) SaveSettings();
}

// A phrase counts by its spaces: "one of the" has two. The maximum only grows, up to 11, and the
// manager's ContextWords reads it to know how far around a word a check may look.
void TSpellchecker::NoteEntrySpaces(std::string_view entry) {
    int32_t spaces = static_cast<int32_t>(std::count(entry.begin(), entry.end(), ' '));
    MaxPhraseWords = std::max(MaxPhraseWords, std::min(spaces, 11));
}

bool TSpellchecker::LoadSettings() {
    // A loader left from an earlier load could still move its lists into this engine after the new
    // settings had emptied them, so it must finish first.
    WaitForCacheLoader();
    SettingsLoaded = 0;
    std::string bytes;
    if (!platform::ReadRegularFile(DescriptionPath, bytes, kMaxDescriptionBytes)) return false;
    if (!LoadSettingsFromText(bytes)) return false;
    StartCacheLoader();
    return true;
}

void TSpellchecker::WaitForCacheLoader() {
    if (cacheLoader_.joinable()) cacheLoader_.join();
    cacheLoading_.store(false, std::memory_order_release);
}

void TSpellchecker::StartCacheLoader() {
    WaitForCacheLoader();
    // Without a cache file the lists simply stay empty, as LoadSettingsFromText left them.
    if (CachePath.empty() || !FileExists(CachePath)) return;
    // Set before the thread exists. Set afterwards, it could overwrite the false of a loader that
    // had already finished and stay true.
    cacheLoading_.store(true, std::memory_order_release);
    // The loader owns nothing but its locals until it hands the lists over;
    // the user-interface thread leaves both lists alone until it is done.
    cacheLoader_ = std::thread([this, path = CachePath, order = order_] {
        platform::LowerCurrentThreadPriority();
        std::string bytes;
        TCountedWords words, phrases;
        if (platform::ReadRegularFile(path, bytes, kMaxCompletionCacheText) &&
            DecodeCompletionCache(bytes, words, phrases)) {
            // The lists are built and sorted in locals and only then moved into the engine. A file
            // that cannot be read or decoded leaves the engine's lists as they were.
            TWordList w(order), p(order);
            w.Assign(std::move(words));
            p.Assign(std::move(phrases));
            CollectedWords = std::move(w);
            TypedPhrases = std::move(p);
        }
        // The release store comes after the moves, so a thread that reads false with acquire order
        // also sees the finished lists.
        cacheLoading_.store(false, std::memory_order_release);
    });
}

namespace {

// The common words of a language, sorted in its order. Sorting them with
// the language's comparison takes longer than the rest of an engine's
// start, so each language's list is made once per run; an engine keeps a
// copy.
TWordList PriorityWordsOf(int32_t lcid, int32_t primary) {
    static std::mutex guard;
    static auto* made = new std::map<int32_t, TWordList>;  // outlives engines torn down at exit
    // Held while the list is made as well, so a second engine of the same language waits and then
    // copies the result instead of sorting again.
    const std::lock_guard<std::mutex> lock(guard);
    auto found = made->find(lcid);
    if (found != made->end()) return found->second;
    // Front coded, one a line.
    TWordList list{TWordOrder(lcid)};
    // The resource goes by primary language but the finished list by lcid: 1033 and 2057 read the
    // same words and each keeps them in its own order.
    std::string_view res = platform::ResourceData("wordlists/PRIORITYWORDS_" + std::to_string(primary) + ".txt");
    // A missing resource is not remembered; the next call asks for it again.
    if (res.empty()) return list;
    std::vector<std::pair<std::string, int64_t>> items;
    size_t i = 0;
    while (i < res.size()) {
        size_t j = res.find('\n', i);
        if (j == std::string_view::npos) j = res.size();
        std::string_view line = res.substr(i, j - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        i = j + 1;
        if (line.empty()) continue;
        // A first byte c of 14..31 stands for the first c - 13
        // characters of the line before.
        std::string word;
        uint8_t c = uint8_t(line[0]);
        // With "table" on the line before, a first byte of 16 followed by "let" takes 16 - 13 = 3
        // characters and gives "tablet". Line feed and carriage return lie below 14, so they
        // cannot be mistaken for such a byte.
        if (c >= 14 && c <= 31) {
            const std::string& prev = items.empty() ? std::string() : items.back().first;
            // The smaller of the two lengths is used, so a line that asks for more than the
            // previous word holds gets the whole word. The lines must be decoded in file order,
            // since each may build on the last.
            word = prev.substr(0, std::min<size_t>(c - 13, prev.size()));
            word.append(line.substr(1));
        } else {
            word = line;
        }
        items.emplace_back(std::move(word), 0);
    }
    list.Assign(std::move(items));
    return made->emplace(lcid, std::move(list)).first->second;
}

}  // namespace

bool TSpellchecker::LoadSettingsFromText(const std::string& bytes) {
    // Stays 0 until the last step, so the engine does not count as loaded while its members are
    // being replaced.
    SettingsLoaded = 0;
    TIniFile ini("", false);
    ini.LoadText(bytes);
    ini.OpenKey("General");
    Lcid = ini.ReadInteger("Language", 0, 0xFFFF, 0);
    if (Lcid < 0 || Lcid > 0xFFFF) Lcid = 0;
    order_ = TWordOrder(Lcid);
    const uint32_t cp = order_.CodePage();
    const int32_t primary = PrimaryLanguage(Lcid);

    std::array<bool, 256> chars{};
    // The space counts as a word character because entries may be phrases. Code that wants single
    // words has to exclude it, as Start does for the AutoCorrect exceptions.
    for (const char* p = " '-._"; *p; ++p) chars[uint8_t(*p)] = true;
    for (int c = '0'; c <= '9'; ++c) chars[static_cast<size_t>(c)] = true;
    // In ASCII a small letter is 32 above its capital, so one pass marks both.
    for (int c = 'A'; c <= 'Z'; ++c) chars[static_cast<size_t>(c)] = chars[static_cast<size_t>(c + 32)] = true;
    auto range = [&](int a, int b) { for (int c = a; c <= b; ++c) chars[static_cast<size_t>(c)] = true; };
    // The ranges mark the letters above ASCII. Code 247, the division sign in these code pages, is
    // left out, and in 1252 the sharp s at 223 counts only for primary language 7. For other code
    // pages the whole upper half is taken.
    if (cp == 1250 || cp == 1257) {
        range(192, 222); range(224, 246); range(248, 254);
    } else if (cp == 1252) {
        range(192, 221); range(224, 246); range(248, 253); range(255, 255);
        if (primary == 7) range(223, 223);
    } else {
        range(128, 255);
    }
    WordChars.clear();
    for (int c = 32; c < 256; ++c)
        if (chars[static_cast<size_t>(c)]) WordChars += char(c);

    std::string engine = ini.ReadString("Engine", "");
    // Any other value, or none, means the engine looks words up in its own lexicons.
    UsesOutsideEngine = engine == "hunspell" ? 1 : 0;

    PriorityWords = PriorityWordsOf(Lcid, primary);

    CollectsWords = ini.ReadBool("ZorizIzidCollectsWords", true) ? 1 : 0;
    const std::string folder = FolderOf(DescriptionPath);
    // Entries are numbered from 1 and gaps are passed over. Only the name part of a value is used,
    // so a list cannot lead out of the two folders. A file found in neither keeps the path beside
    // the description, which is where LoadLexicon creates a missing editable one.
    auto readList = [&](const char* section, std::vector<TLexiconEntry>& list) {
        list.clear();
        ini.OpenKey(section);
        int32_t count = ini.ReadInteger("Count", 0, 1000, 0);
        for (int32_t n = 1; n <= count; ++n) {
            std::string value = ini.ReadString("Lexicon" + std::to_string(n), "");
            std::string name = NamePart(value);
            if (name.empty() || name == "." || name == "..") continue;
            std::string path = folder + name;
            if (!FileExists(path) && FileExists(kSystemDictionaryFolder + name)) path = kSystemDictionaryFolder + name;
            list.push_back({path, nullptr});
        }
    };
    readList("Fixed Lexicons", FixedLexiconPaths);
    readList("Editable Lexicons", EditableLexiconPaths);

    // The built-in lexicons replace what an English or French file lists,
    // when all of them are present.
    std::vector<std::string> builtIn;
    // The French name is split into two literals because the letter a after the hex escape would
    // otherwise be read as one more hex digit.
    if (Lcid == 1033) builtIn = {"english.zlx", "us.zlx"};
    else if (Lcid == 2057) builtIn = {"english.zlx", "uk.zlx"};
    else if (Lcid == 1036) builtIn = {"fran\xE7" "ais.zlx"};
    // An outside engine is left out because Start needs its fixed list to hold exactly the one
    // dictionary named in the description.
    if (!builtIn.empty() && !UsesOutsideEngine) {
        bool all = true;
        std::vector<TLexiconEntry> list;
        for (const auto& name : builtIn) {
            // File names are UTF-8 on disk.
            std::string utf8 = platform::Utf16ToUtf8(platform::BytesToUtf16(name, 1252));
            all = all && FileExists(folder + utf8);
            list.push_back({folder + utf8, nullptr});
        }
        // For 1033 with us.zlx missing, the list from the description stands unchanged; a partial
        // built-in set is not used.
        if (all) FixedLexiconPaths = std::move(list);
    }
    CachePath = WithExtension(DescriptionPath, ".cache");
    // Emptied here, in the language's order; LoadSettings starts the thread that fills them from
    // CachePath afterwards.
    CollectedWords = TWordList(order_);
    TypedPhrases = TWordList(order_);

    auto sorted = [&](std::initializer_list<const char*> words) {
        TWordList list(order_);
        for (const char* w : words) list.Add(w);
        return list;
    };
    if (primary == 9) {
        SingularDeterminers = sorted({"a", "an", "eighth", "every", "everybody", "everyone", "fifth", "first", "fourth",
                                      "little", "much", "ninth", "one", "second", "seventh", "sixth", "tenth", "that",
                                      "there is", "third", "this"});
        PluralDeterminers = sorted({"eight", "few", "fewer", "five", "four", "many", "nine", "one of the", "seven",
                                    "six", "ten", "there are", "these", "those", "three", "twenty", "two"});
    }
    if (primary == 12) {
        // The words are bytes in code page 1252, like the text they are compared with. Where a
        // letter from a to f follows a hex escape, the literal is split to end the escape.
        SingularDeterminers = sorted(
            {"au", "aucun", "aucune", "autre", "beau", "bel", "belle", "bon", "bonne", "bref", "br\xE8ve", "ce",
             "centi\xE8me", "certain", "certaine", "cette", "chaque", "cinqui\xE8me", "court", "courte", "de la",
             "dernier", "derni\xE8re", "deuxi\xE8me", "dixi\xE8me", "douzi\xE8me", "du", "\xE9ni\xE8me", "gentil",
             "gentille", "grand", "grande", "haut", "haute", "huiti\xE8me", "jeune", "joli", "jolie", "laquelle", "l",
             "lequel", "leur", "long", "longue", "ma", "maint", "mainte", "mauvaise", "m\xE9" "chant", "m\xE9" "chante",
             "meilleur", "meilleure", "m\xEAme", "milli\xE8me", "mon", "neuvi\xE8me", "notre", "nouveau", "nouvel",
             "nouvelle", "nul", "nulle", "onzi\xE8me", "petit", "petite", "premier", "premi\xE8re", "quatorzi\xE8me",
             "quatri\xE8me", "quel", "quelconque", "quelle", "quinzi\xE8me", "sa", "seizi\xE8me", "septi\xE8me", "seul",
             "seule", "sixi\xE8me", "son", "ta", "tel", "telle", "ton", "treizi\xE8me", "troisi\xE8me", "un", "une",
             "unique", "vieil", "vieille", "vingti\xE8me", "votre", "vrai", "vraie"});
        // The last ten are the run-together entries, taken one by one.
        PluralDeterminers = sorted(
            {"autres", "aux", "billion de", "billions de", "centaine de", "centaines de", "cents", "cent-un", "ces",
             "cinq", "cinquantaine de", "cinquantaines de", "cinquante", "deux", "dix", "dix-huit", "dix-neuf",
             "dix-sept", "dizaines de", "douzaine de", "douzaines de", "douze", "huit", "les", "leurs", "maintes",
             "maints", "m\xEAmes", "mes", "milles", "milliard de", "milliards de", "millier de", "milliers de",
             "million de", "millions de", "neuf", "nos", "onze", "plusieurs", "quarantaine de", "quarantaines de",
             "quarante", "quatorze", "quatre", "quelles", "quelques", "quels", "quinze", "seize", "sept", "ses", "six",
             "soixantaine de", "soixantaines de", "telles", "tels", "tes", "tous", "treize", "trentaine de",
             "trentaines de", "trillion de", "trois", "vingt", "vingt-et-un", "vos", "cent-une", "mille", "des",
             "soixante", "cent", "toutes", "trillions de", "dizaine de", "vingt-et-une", "trente"});
    }
    SettingsLoaded = 1;
    SettingsModified = 0;
    return true;
}

bool TSpellchecker::SaveSettings() {
    // The completion lists are encoded below, so the loader must be done with them.
    WaitForCacheLoader();
    TIniFile ini(DescriptionPath, true);
    ini.OpenKey("General");
    ini.WriteInteger("Language", Lcid);
    if (UsesOutsideEngine) ini.WriteString("Engine", "hunspell");
    ini.WriteBool("ZorizIzidCollectsWords", CollectsWords != 0);
    auto writeList = [&](const char* section, const std::vector<TLexiconEntry>& list) {
        ini.OpenKey(section);
        ini.WriteInteger("Count", static_cast<int32_t>(list.size()));
        // Written from 1 and by name only, the form in which readList takes them back and finds
        // the folder anew.
        for (size_t i = 0; i < list.size(); ++i)
            ini.WriteString("Lexicon" + std::to_string(i + 1), NamePart(list[i].Path));
    };
    writeList("Fixed Lexicons", FixedLexiconPaths);
    writeList("Editable Lexicons", EditableLexiconPaths);
    // Either failure, here or at the cache, leaves SettingsModified set, so the destructor tries
    // once more.
    if (!ini.UpdateFile()) return false;
    // Only lists with entries replace the cache: an engine that collected
    // words but no phrases yet keeps what the file held.
    const std::string cache = EncodeCompletionCache(CollectedWords, TypedPhrases);
    if (!cache.empty() && !CachePath.empty() && !platform::WriteFileAtomically(CachePath, cache, 0600).Ok)
        return false;
    SettingsModified = 0;
    return true;
}

// Makes entry index usable, from the shared map if another load already brought it in and from
// disk otherwise. False means that nothing was added to EngineLexicons; the entry may also be gone
// from the list, so callers that loop over it must count down.
bool TSpellchecker::LoadLexicon(bool editable, size_t index) {
    std::vector<TLexiconEntry>& list = editable ? EditableLexiconPaths : FixedLexiconPaths;
    if (index >= list.size()) return false;
    const std::string path = list[index].Path;
    auto& shared = SharedLexicons();
    TSpellcheckLexicon* lex = nullptr;
    auto it = shared.find(path);
    if (it != shared.end()) {
        lex = it->second.get();
    } else {
        std::unique_ptr<TSpellcheckLexicon> made;
        std::string bytes;
        bool exists = FileExists(path);
        if (!editable && UsesOutsideEngine) {
            // Only names the outside engine's dictionary.
            made = std::make_unique<TSpellcheckLexicon>();
            // Holds no words. LookUp knows it by its WordCount of 0 in an engine that uses an
            // outside speller, and asks that speller instead.
            made->Path = path;
            made->Kind = lkCompiled;
        } else if (exists && platform::ReadRegularFile(path, bytes, kMaxLexiconFileBytes)) {
            made = std::make_unique<TSpellcheckLexicon>();
            made->Path = path;
            if (IsCompiledLexicon(bytes)) {
                // A damaged compiled file is treated like an unreadable one and leads to the
                // question below.
                if (!DecodeCompiledLexicon(bytes, *made)) made.reset();
            } else {
                made->Kind = lkList;
                made->Words = TWordList(order_);
                int32_t spaces = ReadTextLexicon(bytes, *made);
                MaxPhraseWords = std::max(MaxPhraseWords, std::min(spaces, 11));
            }
        }
        // Only a file that does not exist is created. One that exists but could not be read is
        // left untouched, so its contents are not replaced by an empty file.
        if (!made && editable && !exists) {
            if (platform::WriteFileAtomically(path, "", 0644).Ok) {
                made = std::make_unique<TSpellcheckLexicon>();
                made->Path = path;
                made->Kind = lkList;
                made->Words = TWordList(order_);
            }
        }
        if (!made) {
            uint16_t answer = ShowMessageBox(
                "Error loading spellcheck dictionary \"" + path +
                    "\".\r\rDo you wish to retain this dictionary and make another attempt later?",
                mkWarning, mbYes | mbNo);
            // Anything but Yes takes the entry out of the list, and the mark makes the description
            // be saved without it.
            if (answer != mrYes) {
                list.erase(list.begin() + static_cast<long>(index));
                SettingsModified = 1;
                return false;
            }
            // After a Yes a fixed lexicon stays listed but unloaded, and the next Start tries it
            // again.
            if (!editable) return false;
            // Kept in memory for this run; written only if words are added.
            made = std::make_unique<TSpellcheckLexicon>();
            made->Path = path;
            made->Kind = lkList;
            made->Words = TWordList(order_);
        }
        // Taken before the move, which leaves made empty; the object itself stays where it is in
        // memory.
        lex = made.get();
        shared[path] = std::move(made);
    }
    // One count for each load, to be matched by one ReleaseLexicon, which Stop sees to by going
    // through EngineLexicons.
    ++lex->RefCount;
    EngineLexicons.push_back(lex);
    list[index].Lexicon = lex;
    return true;
}

void TSpellchecker::ReleaseLexicon(TSpellcheckLexicon* lexicon) {
    if (!lexicon) return;
    // The pointer is cleared from the engine and its lists before the count is looked at, since
    // the lexicon may be destroyed further down.
    EngineLexicons.erase(std::remove(EngineLexicons.begin(), EngineLexicons.end(), lexicon), EngineLexicons.end());
    for (auto* list : {&FixedLexiconPaths, &EditableLexiconPaths})
        for (auto& e : *list)
            if (e.Lexicon == lexicon) e.Lexicon = nullptr;
    if (lexicon->Path.empty()) return;  // the engine's own lists live with it
    // Another load still uses it, so neither saving nor freeing is due yet.
    if (--lexicon->RefCount > 0) return;
    if (lexicon->Kind == lkList && lexicon->Modified) {
        std::string why;
        if (!SaveTextLexicon(*lexicon, &why)) {
            // The words stay loaded and marked: the next release or save
            // tries again, so nothing typed into a dictionary is lost.
            ShowMessageBox("Error writing file \"" + lexicon->Path + "\".", mkError, mbOK);
            // The lexicon stays in the shared map with a count of 0, so the next load of this path
            // finds it with its unsaved words.
            lexicon->RefCount = 0;
            return;
        }
    }
    // Destroys the lexicon; the caller's pointer is dead after this.
    SharedLexicons().erase(lexicon->Path);
}

bool TSpellchecker::Start() {
    if (Started) Stop();
    if (!SettingsLoaded && !LoadSettings()) return false;
    if (UsesOutsideEngine) {
        // The outside speller opens one pair of files: the single fixed entry and the .aff file of
        // the same name beside it. Failure returns before Started is set.
        if (FixedLexiconPaths.size() != 1) return false;
        const std::string& dic = FixedLexiconPaths[0].Path;
        outside_ = platform::TOutsideSpeller::Open(WithExtension(dic, ".aff"), dic);
        if (!outside_) return false;
    }
    Started = 1;
    if (PrimaryLanguage(Lcid) == 9) {
        NonSplitEndings = TWordList(order_);
        for (const char* e : {"able", "hood", "ion", "ling", "mania", "ness", "ology", "phobia", "ship", "some", "tropism"})
            NonSplitEndings.Add(e);
    }
    // Counts down because LoadLexicon may erase the entry it was given. A lexicon that fails to
    // load does not make Start fail. The order in EngineLexicons is therefore last listed first,
    // fixed before editable.
    for (size_t i = FixedLexiconPaths.size(); i-- > 0;) LoadLexicon(false, i);
    for (size_t i = EditableLexiconPaths.size(); i-- > 0;) LoadLexicon(true, i);
    // The ignore list only gets the new order and keeps its words, whereas the AutoCorrect lists
    // are rebuilt from the hook's data on each start.
    IgnoreAllLexicon->Words.SetOrder(order_);
    AutoCorrectWordsLexicon->Words = TWordList(order_);
    EngineLexicons.push_back(IgnoreAllLexicon.get());
    EngineLexicons.push_back(AutoCorrectWordsLexicon.get());

    AutoCorrectData = TAutoCorrectSpellData{};
    AutoCorrectMisspellings->Words = TWordList(order_);
    AutoCorrectReplacements.clear();
    if (Hooks().LanguageData && Hooks().LanguageData(Lcid, AutoCorrectData)) {
        for (const auto& w : AutoCorrectData.Exceptions) {
            // An exception is taken only as a single word: dots and dashes pass, but a space or a
            // character outside WordChars rules it out.
            bool ok = !w.empty();
            for (char c : w)
                if (c != '.' && c != '-' && (c == ' ' || WordChars.find(c) == std::string::npos)) ok = false;
            if (ok) AutoCorrectWordsLexicon->Words.Add(w);
        }
        AutoCorrectMisspellings->Words = TWordList(TWordOrder(AutoCorrectData.Lcid ? AutoCorrectData.Lcid : Lcid));
        for (size_t i = 0; i < AutoCorrectData.Replacements.size(); ++i) {
            const auto& [from, to] = AutoCorrectData.Replacements[i];
            // Empty sides and replacements containing a caret are not offered as spelling
            // corrections.
            if (from.empty() || to.empty() || to.find('^') != std::string::npos) continue;
            // The object stored with the word is its index in AutoCorrectReplacements, taken just
            // before the push. Skipped pairs leave no gap: if pair 0 is skipped, pair 1 gets index
            // 0.
            AutoCorrectMisspellings->Words.Add(from, static_cast<int64_t>(AutoCorrectReplacements.size()));
            AutoCorrectReplacements.push_back(to);
        }
    }
    return true;
}

void TSpellchecker::Stop() {
    if (!Started && EngineLexicons.empty()) return;
    // A copy, because ReleaseLexicon removes entries from EngineLexicons during the loop.
    std::vector<TSpellcheckLexicon*> lexicons = EngineLexicons;
    for (TSpellcheckLexicon* lex : lexicons) ReleaseLexicon(lex);
    EngineLexicons.clear();
    ClearWordCaches();
    outside_.reset();
    Started = 0;
}

bool TSpellchecker::Restart() {
    Stop();
    return Start();  // the ignore list is the engine's own and survives
}

// Needed whenever lexicons change, since the cached answers came from the old ones.
// NormalFormCache is not touched here; NormalForm empties it by generation.
void TSpellchecker::ClearWordCaches() {
    for (auto& c : CorrectWordCache) c.clear();
    HyphenKeepCache.clear();
    HyphenSplitCache.clear();
}

namespace {

// Typed T against stored S.
bool CaseCompatible(const TWordOrder& o, std::string_view t, std::string_view s) {
    if (t == s) return true;
    // A word in irregular case is accepted only when an entry has exactly that spelling.
    if (o.IrregularCase(t)) return false;
    // An entry without capitals also covers the capitalised form: "hello" accepts "Hello".
    if (!o.HasUpper(s)) return true;
    // "Paris" is such an entry and refuses "paris". An entry of capitals only, such as "NATO",
    // does not qualify, so "Nato" is refused.
    bool sCapitalized = o.StartsUpper(s) && !o.IrregularCase(s) && o.HasLower(s);
    return sCapitalized && o.StartsUpper(t);
}

} // namespace

// Tells whether a lexicon accepts the word and, when finds is given, collects what the entries
// have to offer. With finds all lexicons are visited; without it the first acceptance ends the
// search.
bool TSpellchecker::LookUp(std::string_view word, TFinds* finds, bool caseRule, bool withMisspellings) {
    if (word.empty()) return false;
    bool accepted = false;
    auto visit = [&](TSpellcheckLexicon* lex) {
        if (lex->Kind == lkList) {
            auto [a, b] = lex->Words.EqualRange(word);
            for (size_t i = a; i < b; ++i) {
                const std::string& stored = lex->Words[i];
                // This list holds misspellings, so a match never accepts the word; it only yields
                // the replacement as an offer.
                if (lex == AutoCorrectMisspellings.get()) {
                    if (!finds) continue;
                    int64_t k = lex->Words.Object(i);
                    if (k < 0 || static_cast<size_t>(k) >= AutoCorrectReplacements.size()) continue;
                    std::string offer = NormalizeQuotes(AutoCorrectReplacements[static_cast<size_t>(k)], Lcid);
                    if (stored == word || order_.SameNoCase(stored, offer)) continue;
                    // The offer follows the case as typed: with "teh" replaced by "the", "TEH"
                    // gets "THE" and "Teh" gets "The".
                    if (order_.AllUpper(word)) offer = order_.UpperText(offer);
                    else if (order_.StartsUpper(word)) offer = order_.Capitalize(offer);
                    AddUnique(finds->Offers, offer);
                    continue;
                }
                if (finds) AddUnique(finds->Stored, stored);
                if (!caseRule || CaseCompatible(order_, word, stored)) accepted = true;
            }
        } else if (UsesOutsideEngine && lex->WordCount == 0) {
            // The outside speller gives a plain yes or no, so this branch adds nothing to finds
            // and does not apply caseRule.
            if (outside_ && outside_->Spell(order_.Wide(word))) accepted = true;
        } else {
            auto [a, b] = lex->FindCompiled(word);
            for (int32_t i = a; i < b; ++i) {
                // An entry with a tail does not accept the word either; it contributes its
                // corrections.
                if (lex->HasTail(i)) {
                    if (finds)
                        for (auto& c : lex->TailCorrections(i)) AddUnique(finds->Tails, c);
                    continue;
                }
                std::string_view stored = lex->WordText(i);
                if (finds) AddUnique(finds->Stored, std::string(stored));
                if (!caseRule || CaseCompatible(order_, word, stored)) accepted = true;
            }
        }
    };
    for (TSpellcheckLexicon* lex : EngineLexicons) {
        visit(lex);
        if (accepted && !finds) return true;
    }
    if (withMisspellings) visit(AutoCorrectMisspellings.get());
    return accepted;
}

// Tries the word as typed and then, while nothing matches, the respellings that the language or
// the name prefix allows. Each group starts again from the typed word, so w is reset between them.
bool TSpellchecker::LookUpWithVariants(std::string_view word, int32_t lcid, bool caseRule) {
    if (LookUp(word, nullptr, caseRule, true)) return true;
    std::string w(word);
    if (lcid == 2055) {
        // Swiss spelling writes "ss" for the sharp s.
        bool changed = false;
        // Replaces every pair in turn, so "Strasse" is looked up with the sharp s in the middle. A
        // pair at the very start stops the loop, since no replacement is made there.
        for (size_t at = w.find("ss"); at != std::string::npos && at > 0; at = w.find("ss")) {
            w.replace(at, 2, "\xDF");
            changed = true;
        }
        if (changed && LookUp(w, nullptr, caseRule, true)) return true;
        w = word;
    }
    if (lcid == 3084 && order_.HasUpper(w)) {
        // Canadian French leaves accents off capitals.
        static const char* const kVowels[] = {"A\xC0\xC1\xC2", "E\xC8\xC9\xCA", "I\xCC\xCD\xCE", "O\xD2\xD3\xD4",
                                              "U\xD9\xDA\xDB"};
        // Four positions with four forms each bound the search at 256 look-ups; capital vowels
        // beyond the fourth stay as typed.
        std::vector<size_t> positions;
        for (size_t i = 0; i < w.size() && positions.size() < 4; ++i)
            for (const char* v : kVowels)
                if (w[i] == v[0]) positions.push_back(i);
        std::function<bool(size_t)> tryAt = [&](size_t k) -> bool {
            if (k == positions.size()) return LookUp(w, nullptr, caseRule, true);
            char orig = w[positions[k]];
            const char* set = nullptr;
            for (const char* v : kVowels)
                if (v[0] == orig) set = v;
            // The first form is the letter itself. For "ECOLE" the three vowels give up to 64
            // spellings, with the last vowel changing fastest.
            for (const char* p = set; *p; ++p) {
                w[positions[k]] = *p;
                if (tryAt(k + 1)) return true;
            }
            // The plain letter must be back before the next pass over this position, because the
            // set of forms is found by it. An accented letter left here would match no set.
            w[positions[k]] = orig;
            return false;
        };
        if (!positions.empty() && tryAt(0)) return true;
        w = word;
    }
    auto noLowerFrom = [&](size_t from) {
        for (size_t i = from; i < w.size(); ++i)
            if (order_.IsLower(uint8_t(w[i]))) return false;
        return true;
    };
    // "McDONALD" becomes "McDonald": the letter after the prefix stays capital and the rest is
    // lowered. Names of four characters or fewer are not tried.
    if (w.size() > 4 && w[0] == 'M' && w[1] == 'c' && noLowerFrom(2)) {
        std::string v = "Mc" + w.substr(2, 1) + order_.LowerText(w.substr(3));
        if (LookUp(v, nullptr, caseRule, true)) return true;
    }
    if (w.size() > 4 && w.compare(0, 3, "Mac") == 0 && noLowerFrom(3)) {
        std::string v = "Mac" + w.substr(3, 1) + order_.LowerText(w.substr(4));
        if (LookUp(v, nullptr, caseRule, true)) return true;
    }
    return false;
}

// A word is forbidden when a word list holds it with a dash in front: the entry "-teh" forbids
// "teh". One such entry outweighs any lexicon that accepts the word, and compiled lexicons are not
// asked.
bool TSpellchecker::IsForbidden(std::string_view word) {
    std::string minus = word.size() && word[0] == '-' ? std::string(word) : "-" + std::string(word);
    for (size_t i = EngineLexicons.size(); i-- > 0;) {
        const TSpellcheckLexicon* lex = EngineLexicons[i];
        if (lex->Kind == lkList && lex->Words.Contains(minus)) return true;
    }
    return false;
}

int32_t TSpellchecker::CheckAndSuggest(std::string_view word, std::vector<std::string>* suggestions, int32_t lcid) {
    // The change-all list comes first, so its replacement is returned even for a word that a
    // lexicon would accept.
    long k = ChangeAllLexicon->Words.IndexOfExact(word);
    if (k >= 0) {
        if (suggestions) {
            suggestions->clear();
            int64_t r = ChangeAllLexicon->Words.Object(static_cast<size_t>(k));
            if (r >= 0 && static_cast<size_t>(r) < ChangeAllLexicon->Replacements.size())
                suggestions->push_back(ChangeAllLexicon->Replacements[static_cast<size_t>(r)]);
        }
        return crChangeAll;
    }
    bool forbidden = IsForbidden(word);
    int32_t result = crWrong;
    if (!forbidden && LookUpWithVariants(word, lcid, (Flags2 & sfCaseRule) != 0)) result = crCorrect;
    // Small Roman numerals and the ampersand pass without an entry, unless a dictionary forbids
    // them.
    if (result == crWrong && !forbidden && (IsSmallRomanNumeral(word) || word == "&")) result = crCorrect;
    if (result == crWrong && suggestions) {
        MakeSuggestions(word, *suggestions, false);
        std::string minus = "-" + std::string(word);
        auto& s = *suggestions;
        // The list must not offer the word itself, its dashed form or a forbidden word.
        s.erase(std::remove_if(s.begin(), s.end(),
                               [&](const std::string& x) { return x == minus || x == word || IsForbidden(x); }),
                s.end());
    }
    return result;
}

int32_t TSpellchecker::CheckWord(std::string_view input, bool useCache, std::vector<std::string>* suggestions,
                                 int32_t lcid) {
    if (suggestions) suggestions->clear();
    if (input.empty() || !Started) return crWrong;
    std::string word(input);
    // Lexicons are asked with the plain apostrophe. The character that was typed is remembered,
    // the last one if they differ, and goes back into the suggestions.
    char apostrophe = '\'';
    for (char& ch : word) {
        if (ch == '\r') ch = '-';
        else if (IsApostrophe(uint8_t(ch), Lcid)) { apostrophe = ch; ch = '\''; }
    }
    const int32_t primary = PrimaryLanguage(Lcid);
    bool transformed = false;
    if (primary == 9 || primary == 12) transformed = ApplyAutoCorrectTransform(word, Lcid, false);
    if (word.empty()) return crWrong;
    // One cache for each first byte, which is why the empty word had to be returned before this
    // point.
    TWordList& cache = CorrectWordCache[uint8_t(word[0])];
    if (useCache && cache.IndexOfExact(word) >= 0) return crCorrect;

    // These returns come before cache.Add, so a word let through by an option is not stored as a
    // correct one.
    if ((Flags2 & sfIgnoreCapitalized) && order_.StartsUpper(word)) return crCorrect;
    if ((Flags2 & sfIgnoreUpper) && order_.AllUpper(word)) return crCorrect;
    if (IsDigitsDashesDots(word)) return crCorrect;
    if ((Flags2 & sfIgnoreDigits) && HasDigit(word)) return crCorrect;
    if ((Flags2 & sfIgnoreIrregular) && order_.IrregularCase(word)) return crCorrect;
    // Replaces the caller's French variant by the AutoCorrect setting. It matters in
    // LookUpWithVariants, where only 3084 allows capitals without accents.
    if (PrimaryLanguage(lcid) == 12) lcid = (AutoCorrectData.Flags & 4) ? 3084 : 1036;

    int32_t result = CheckAndSuggest(word, suggestions, lcid);

    // The stem of an ending is checked once more, never deeper: a word of
    // many apostrophes must not recurse once per character.
    static thread_local int endingDepth = 0;
    // Depths 0 and 1 may take an ending off and depth 2 may not, so at most two endings are
    // removed from one word. "O'" is kept whole.
    if (result != crCorrect && endingDepth < 2 && (primary == 9 || primary == 19) && !(primary == 9 && word == "O'")) {
        static const char* const kEnglish[] = {"'", "'d", "'ll", "'re", "'s", "'ve"};
        static const char* const kDutch[] = {"'s"};
        const char* const* endings = primary == 9 ? kEnglish : kDutch;
        size_t n = primary == 9 ? 6 : 1;
        for (size_t e = 0; e < n; ++e) {
            size_t len = std::strlen(endings[e]);
            if (word.size() <= len) continue;
            std::string_view tail = std::string_view(word).substr(word.size() - len);
            if (!order_.SameNoCase(tail, endings[e]) && order_.LowerText(tail) != endings[e]) continue;
            std::string stem = word.substr(0, word.size() - len);
            std::string letters(tail.substr(1));
            ++endingDepth;
            // The recursive call clears the suggestions and refills them for the stem, so they
            // have to be completed with the ending below.
            int32_t stemResult = CheckWord(stem, useCache, suggestions, lcid);
            --endingDepth;
            result = stemResult;
            // A correct stem with a capital ending is still wrong: "dog'S" is refused and "dog's"
            // put first. A bare apostrophe has no letters to judge, hence the length test.
            if (stemResult == crCorrect && len > 1 && !order_.AllUpper(stem) && order_.AllUpper(letters)) {
                result = crWrong;
                if (suggestions)
                    suggestions->insert(suggestions->begin(), stem + apostrophe + order_.LowerText(letters));
            } else if (result != crCorrect && suggestions) {
                for (auto& s : *suggestions) {
                    std::string add(tail);
                    // A capital ending is lowered for a suggestion that is not in capitals, so
                    // "dog" becomes "dog's" even if "DGO'S" was typed.
                    if (order_.AllUpper(letters) && !order_.AllUpper(s)) add = order_.LowerText(add);
                    s += add;
                }
            }
            break;
        }
    }
    if (suggestions && result != crCorrect) {
        for (auto& s : *suggestions) {
            // Undoes the transform for display. French suggestions go through it in any case,
            // English ones only when the typed word had been changed.
            if (primary == 12 || transformed) ApplyAutoCorrectTransform(s, Lcid, true);
            for (char& ch : s)
                if (ch == '\'') ch = apostrophe;
        }
    }
    // Stored in the normalised and transformed form, the same form the test near the top looks
    // for.
    if (result == crCorrect && useCache) cache.Add(word);
    return result;
}

// The word holds for this engine until it is destroyed. Raising the generation restarts document
// checks and clears the word caches, so text already marked is judged anew.
void TSpellchecker::IgnoreAll(std::string_view word) {
    std::string w(word);
    NormalizeWord(w, Lcid, true);
    if (w.empty()) return;
    IgnoreAllLexicon->Words.Add(w);
    AdvanceDictionaryGeneration();
}

std::string TSpellchecker::NormalForm(std::string_view word) {
    // Forms found with older dictionaries are dropped on the first call after a change, so no one
    // has to tell this cache.
    if (SeenGeneration != CurrentDictionaryGeneration()) {
        NormalFormCache.clear();
        SeenGeneration = CurrentDictionaryGeneration();
    }
    std::string w(word);
    // Keyed by the lower-case form so that every case of a word shares one entry.
    std::string lower = order_.LowerText(w);
    auto it = NormalFormCache.find(lower);
    if (it != NormalFormCache.end()) {
        auto& [cached, unknown] = it->second;
        if (unknown && cached != w) {
            auto capitals = [&](const std::string& s) {
                return std::count_if(s.begin(), s.end(), [&](char c) { return order_.IsUpper(uint8_t(c)); });
            };
            // For unknown words the spelling with the fewest capitals wins: after "FOOBAR" and
            // then "Foobar", both give "Foobar". On a tie the later one is kept.
            if (capitals(w) <= capitals(cached)) cached = w;
        }
        return cached;
    }
    std::string result;
    bool unknown = false;
    if (CheckWord(lower, true, nullptr, Lcid) == crCorrect) {
        result = lower;
    } else {
        std::vector<std::string> list;
        MakeSuggestions(w, list, true);
        // Catches words that need their capitals: "paris" fails, but a first suggestion "Paris" of
        // equal length that differs only in case becomes the form. Otherwise the word stands as
        // typed and is marked unknown.
        if (!list.empty() && list[0].size() == w.size() && order_.SameNoCase(list[0], w)) result = list[0];
        else { result = w; unknown = true; }
    }
    NormalFormCache[lower] = {result, unknown};
    return result;
}

// What the program's start fills here.
DECLARE_SEAM("TSpellcheckAutoCorrectHooks.LanguageData", Hooks().LanguageData);
DECLARE_SEAM("TSpellcheckAutoCorrectHooks.Transform", Hooks().Transform);
