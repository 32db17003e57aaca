// The two settings readers on hostile bytes: the registry store's file and
// an ini file. A registry file that parses must serialise back to bytes
// that parse to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/storage/IniFile.h"
#include "platform/system/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    platform::RegistryStore store("/nonexistent/fuzz/registry");
    if (store.Parse(bytes)) {
        const std::string again = store.Serialize();
        platform::RegistryStore copy("/nonexistent/fuzz/registry");
        if (!copy.Parse(again) || copy.Serialize() != again) std::abort();
    }

    TIniFile ini("/nonexistent/fuzz/v.ini", false);
    ini.LoadText(bytes);
    const std::vector<std::string> sections = ini.Lines;
    for (const std::string& section : sections) {
        ini.OpenKey(section);
        ini.ReadString("Count", "");
        ini.ReadInteger("Count", 0, 30, 0);
        ini.ReadLongString("A", "");
        ini.OpenKey(section);
        ini.ReadBinary("B");
    }
    return 0;
}
