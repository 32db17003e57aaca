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

// `mode` is the permission of the new file (for example 0600). Temporary
// files that earlier saves of the same target left behind when they were cut
// off are removed first; those of saves still running are kept. When
// `folderMode` is not 0 missing folders are created with it.
AtomicWriteResult WriteFileAtomically(const std::string& path, const std::string& bytes,
                                      unsigned mode = 0644, unsigned folderMode = 0);

// Tests: every atomic write made after this fails with "no space left"
// once `bytes` bytes of the file are written (as a full disk would);
// a negative count switches the fault off.
void SimulateDiskFullAfter(long long bytes);

// Reads a whole file; false with a reason when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Reads a whole regular file of at most `maxBytes` bytes; false with a
// reason for anything else (a FIFO, a device, a folder, a bigger file), which
// is refused without waiting on it or reading it.
bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes, std::string* error = nullptr);

// Renames `path` to a free name beside it ("<name>.<tag>-<n>"); returns the
// new name, or an empty text when it could not be renamed.
std::string SetFileAside(const std::string& path, const std::string& tag);

}  // namespace platform
