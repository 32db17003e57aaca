#pragma once
// Shared helpers for the tests: a private temporary folder, a message
// catcher, and the fixtures folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ui/MessageBox.h"

class TDoc;

namespace testing_support {

// A fresh folder removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
private:
    std::filesystem::path path_;
};

// Records every message shown while alive and answers with `answer`
// (0: the request's default button).
class MessageCatcher {
public:
    explicit MessageCatcher(uint16_t answer = 0);
    ~MessageCatcher();
    std::vector<TMessageRequest> messages;
    uint16_t answer;
private:
    TMessagePresenter previous_;
};

std::filesystem::path FixturePath(const std::string& relative);
std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// The font and tab managers a document needs, made once for the test
// program (as the program's own live for its run) and installed again.
void EnsureManagers();

// Loads a document from bytes in memory through the load entry (format 0:
// RTF); true when it loaded. The managers must be in place.
bool LoadFromMemory(TDoc& doc, std::string_view bytes, int32_t format = 0);

// Sets an environment variable for the object's life and puts back what it
// was (or takes it away again) afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// What a command (run by the shell: tests build it from their own paths)
// writes to its standard output.
std::string CommandOutput(const std::string& command);

// The folder VEL_SCREENSHOT_DIR names for pictures a person looks at
// (scripts/screenshot-dialogs); empty when it is not set.
std::string ShotDir();

} // namespace testing_support
