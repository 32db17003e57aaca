#pragma once
// Copies of every file of the spellchecker engines, taken before the user
// changes engines and dictionaries in the setup dialog, so that cancelling
// puts them back. Only the spellcheck folder is ever written: dictionaries
// the system provides elsewhere are read, listed and left alone.
#include <cstddef>
#include <string>
#include <vector>

class TSpellcheckManager;

// Starts a backup when none is active: stops every engine (saving what it
// changed) and copies its files aside. False when some file could not be
// copied; the backup is then active but incomplete.
bool BeginSpellcheckFilesBackup();
bool SpellcheckBackupActive();
// Every file the active backup should hold was copied.
bool SpellcheckBackupComplete();
// Writes every copy back over its file and finds the engines again. The
// files that could not be put back are returned (empty: all restored).
std::vector<std::string> RestoreSpellcheckFiles();
// Removes the copies and ends the backup.
void EndSpellcheckFilesBackup();

// The dialog opened again inside an earlier backup: that one is set aside
// while the new one runs, and comes back when the new one ends.
void SetSpellcheckBackupAside();
void RestoreAsideSpellcheckBackup();

// The files of engine `index` that uninstalling it would delete: its
// description, cache, and the lexicons no other engine lists, all inside
// the spellcheck folder.
std::vector<std::string> EngineFilesToRemove(TSpellcheckManager& manager, size_t index);

enum TUninstallResult { urRemoved, urBackupIncomplete, urSomeFilesRemain };
// Deletes the engine's files and drops it from the manager. Refused, with
// nothing touched, while a backup is active but incomplete: cancelling
// could not bring the files back. `failed` gets the files that stayed.
TUninstallResult UninstallSpellchecker(TSpellcheckManager& manager, size_t index, std::vector<std::string>* failed);

// The spellcheck folder of the manager, with its trailing slash.
std::string SpellcheckFolderOf(const TSpellcheckManager& manager);
