#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>

#include <vector>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"

namespace testing_support {

TempDir::TempDir() {
    // A short name: a local socket's path in a folder below it has little room.
    std::string pattern = (std::filesystem::temp_directory_path() / "vel-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary test folder");
    // Open to others as folders made in /tmp are: tests acting as another
    // user reach what they open up below it.
    std::filesystem::permissions(pattern, std::filesystem::perms(0755));
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make read-only folders left by a test removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

MessageCatcher::MessageCatcher(uint16_t a) : answer(a) {
    previous_ = SetMessagePresenter([this](const TMessageRequest& r) -> uint16_t {
        messages.push_back(r);
        return answer ? answer : DefaultMessageResult(r.Buttons);
    });
}

MessageCatcher::~MessageCatcher() { SetMessagePresenter(std::move(previous_)); }

std::filesystem::path FixturePath(const std::string& relative) {
    return std::filesystem::path(VEL_FIXTURES_DIR) / relative;
}

std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void EnsureManagers() {
    // The managers in place are kept: a fixture that created the program's
    // managers frees them itself (leaving the pointers empty), so handing
    // out a manager of our own behind its back would leave it freed under
    // the next test. The ones made here stay reachable until the end.
    static auto* made = new std::vector<const void*>;  // never destroyed: still reachable at exit
    if (!FontManager) {
        const TCharFormat saved = DefaultCharFormat;
        FontManager = new TFontManager;
        DefaultCharFormat = saved;
        made->push_back(FontManager);
    }
    if (!TabManager) {
        TabManager = new TTabManager;
        made->push_back(TabManager);
    }
}

bool LoadFromMemory(TDoc& doc, std::string_view bytes, int32_t format) {
    TDocOpeningOptions o;
    o.Mode = 1;
    o.Format = format;
    o.Buffer = bytes.data();
    o.Length = int32_t(bytes.size());
    return LoadDocument(doc, o);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

std::string ShotDir() {
    const char* d = std::getenv("VEL_SCREENSHOT_DIR");
    return d ? d : "";
}

} // namespace testing_support
