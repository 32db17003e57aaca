#pragma once
// The one spellcheck manager of the process: it finds the engines described
// in the spellcheck folder, picks the engine for a language (with the
// fallbacks between related languages), and keeps the dictionary
// generation that tells every kept spelling result whether it is still
// valid. Checking words is the engines' work (Spellchecker.h); what needs a
// document (the word at a position, the word at the caret) lives with the
// editing code above.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSpellchecker;

// The dictionary generation a paragraph's spelling state was made with.
using TDictionaryListId = uint64_t;

// Manager flag bits.
enum : uint8_t {
    smfCheckWholeDocument = 0x01, smfWildcardLookup = 0x02, smfMessageBoxOpen = 0x04, smfTransformChanged = 0x08,
};

// What the windows above do when the dictionaries change; each may stay empty.
struct TSpellcheckManagerHooks {
    // Restart the background check of every open document.
    std::function<void()> RestartDocumentChecks;
    // Repaint the active document's spelling marks.
    std::function<void()> RepaintActiveDocument;
    // Show an error (default: the program's message box).
    std::function<void(const std::string& text)> ReportError;
};

class TSpellcheckManager {
public:
    TSpellcheckManager();
    ~TSpellcheckManager();
    TSpellcheckManager(const TSpellcheckManager&) = delete;
    TSpellcheckManager& operator=(const TSpellcheckManager&) = delete;

    // Starts at 1, raised on every dictionary change.
    int32_t DictionaryGeneration = 1;
    std::vector<std::unique_ptr<TSpellchecker>> Engines;
    uint8_t Flags = 0;
    // The folder scanned; empty: the program's spellcheck folder.
    std::string Folder;

    TDictionaryListId Dictionaries() const { return static_cast<TDictionaryListId>(DictionaryGeneration); }
    // Another set of dictionaries is in use.
    void ReplaceDictionaries() { InvalidateSpelling(); }

    // Scans the folder (and its subfolders, those first) for description
    // files with a language; replaces the engines found before.
    void FindEngines();
    bool HasSpellchecker(int32_t lcid);
    // The engine of a language, started when `start`; nullptr when none.
    TSpellchecker* SpellcheckerForLanguage(int32_t lcid, bool start);
    void InvalidateSpelling();
    void RestartEngines();
    // How many words on either side a word's check may read (phrases of the
    // dictionaries): the most of all engines.
    int32_t ContextWords() const;

    TSpellcheckManagerHooks Hooks;

private:
    TSpellchecker* FindExact(int32_t lcid, bool start);
    bool Usable(size_t& i, bool start);
    void Drop(size_t i);
};

// The manager, made on first use (its engines found then); never nullptr.
TSpellcheckManager* GetSpellcheckManager();
// Frees the manager (program exit, and tests that change the folder).
void FreeSpellcheckManager();

// Fills an empty spellcheck folder: copies the description files and
// lexicons the program ships (from `sources`, the first folder that has
// any), and gives each installed Hunspell dictionary of a language without
// an engine a description file of its own. Returns the number of files
// written.
int InstallSpellcheckData(const std::string& folder, const std::vector<std::string>& sources,
                          const std::string& hunspellFolder = "/usr/share/hunspell/");
// Where the program's own spelling data may be found.
std::vector<std::string> SpellcheckDataSources();
