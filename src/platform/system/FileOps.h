#pragma once
// File operations of the program's file services that need the operating
// system: wiping a file, the allocation unit of a folder's file system,
// copying a file and moving a file or folder to the desktop's trash.
#include <cstdint>
#include <string>

namespace platform {

// Opens the existing file for reading and writing, overwrites its whole
// length with zeros (flushed to the disk), closes and deletes it. A symbolic
// link is never followed. False with a reason when any step fails; a file
// that cannot be opened for writing stays as it is.
bool WipeFile(const std::string& path, std::string* error = nullptr);

// Bytes per allocation unit of the file system holding `path`; 4096 when
// unknown.
uint64_t AllocationUnitOf(const std::string& path);

// Copies a regular file (mode kept); an existing target is replaced only
// when `overwrite`, through a temporary file and a rename.
bool CopyRegularFile(const std::string& from, const std::string& to, bool overwrite, std::string* error = nullptr);

// Moves the file or folder to the user's trash (the freedesktop trash in
// the data folder: files/ and an info/ record), so it can be restored.
bool MoveToTrash(const std::string& path, std::string* error = nullptr);

}  // namespace platform
