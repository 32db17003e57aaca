#pragma once
// Writing a file so that readers see either the old file or the whole new
// one: a temporary file in the same folder, written, flushed to the disk,
// then renamed over the target. On any failure the temporary file is
// removed and the old file stays as it was.
#include <string>

namespace platform {

struct AtomicWriteResult {
    bool Ok = false;
    std::string Error;  // UTF-8 reason, empty on success
};

// `mode` is the permission of the new file (for example 0600). When
// `folderMode` is not 0 missing folders are created with it.
AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes,
                                      unsigned mode = 0644, unsigned folderMode = 0);

// Tests: every atomic write made after this fails with "no space left"
// once `bytes` bytes of the file are written (as a full disk would);
// a negative count switches the fault off.
void SimulateDiskFullAfter(long long bytes);

// Reads a whole file; false with a reason when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Renames `path` to a free name beside it ("<name>.<tag>-<n>"); returns the
// new name, or an empty text when it could not be renamed.
std::string SetFileAside(const std::string& path, const std::string& tag);

}  // namespace platform
