#include "platform/text/OutsideSpeller.h"

#include "platform/text/CodePages.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace platform {
namespace {

struct THunspellApi {
    void* (*Create)(const char*, const char*) = nullptr;
    void (*Destroy)(void*) = nullptr;
    int (*Spell)(void*, const char*) = nullptr;
    int (*Suggest)(void*, char***, const char*) = nullptr;
    void (*FreeList)(void*, char***, int) = nullptr;
    char* (*Encoding)(void*) = nullptr;
    bool Ok = false;
};

template <typename T>
void Resolve(void* lib, const char* name, T& fn) {
    fn = reinterpret_cast<T>(dlsym(lib, name));
}

// Loaded once and kept for the process: engines come and go, the library
// stays, as unloading code other threads may still call is never safe.
const THunspellApi& Api() {
    static THunspellApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        // The soname only: the dynamic loader's own search, never a path.
        void* lib = dlopen("libhunspell-1.7.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        Resolve(lib, "Hunspell_create", api.Create);
        Resolve(lib, "Hunspell_destroy", api.Destroy);
        Resolve(lib, "Hunspell_spell", api.Spell);
        Resolve(lib, "Hunspell_suggest", api.Suggest);
        Resolve(lib, "Hunspell_free_list", api.FreeList);
        Resolve(lib, "Hunspell_get_dic_encoding", api.Encoding);
        api.Ok = api.Create && api.Destroy && api.Spell && api.Suggest && api.FreeList && api.Encoding;
        if (!api.Ok) dlclose(lib);
    });
    return api;
}

bool IsRegularFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The dictionary encodings with a single-byte page of ours; anything else
// is read as UTF-8.
unsigned CodePageOfEncoding(const char* name) {
    if (!name) return 0;
    std::string n;
    for (const char* p = name; *p; ++p) n += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    if (n == "ISO8859-1" || n == "ISO-8859-1" || n == "ISO8859-15" || n == "ISO-8859-15" ||
        n == "CP1252" || n == "WINDOWS-1252")
        return 1252;
    if (n == "ISO8859-2" || n == "ISO-8859-2" || n == "CP1250") return 1250;
    if (n == "KOI8-R" || n == "CP1251" || n == "MICROSOFT-CP1251") return 1251;
    if (n == "ISO8859-7" || n == "ISO-8859-7") return 1253;
    return 0;
}

} // namespace

bool OutsideSpellerAvailable() { return Api().Ok; }

TOutsideSpeller::~TOutsideSpeller() {
    if (handle_) Api().Destroy(handle_);
}

std::unique_ptr<TOutsideSpeller> TOutsideSpeller::Open(const std::string& affixPath, const std::string& dictionaryPath) {
    const THunspellApi& api = Api();
    if (!api.Ok || !IsRegularFile(affixPath) || !IsRegularFile(dictionaryPath)) return nullptr;
    std::unique_ptr<TOutsideSpeller> s(new TOutsideSpeller);
    s->handle_ = api.Create(affixPath.c_str(), dictionaryPath.c_str());
    if (!s->handle_) return nullptr;
    s->codePage_ = CodePageOfEncoding(api.Encoding(s->handle_));
    s->utf8_ = s->codePage_ == 0;
    return s;
}

bool TOutsideSpeller::Spell(const std::u16string& word) const {
    if (!handle_ || word.empty()) return false;
    std::string text = utf8_ ? Utf16ToUtf8(word) : Utf16ToBytes(word, codePage_);
    if (text.find('\0') != std::string::npos) return false;
    return Api().Spell(handle_, text.c_str()) != 0;
}

std::vector<std::u16string> TOutsideSpeller::Suggest(const std::u16string& word) const {
    std::vector<std::u16string> out;
    if (!handle_ || word.empty()) return out;
    std::string text = utf8_ ? Utf16ToUtf8(word) : Utf16ToBytes(word, codePage_);
    if (text.find('\0') != std::string::npos) return out;
    char** list = nullptr;
    int n = Api().Suggest(handle_, &list, text.c_str());
    for (int i = 0; i < n && list; ++i) {
        if (!list[i]) continue;
        std::string_view s(list[i], std::strlen(list[i]));
        out.push_back(utf8_ ? Utf8ToUtf16(s) : BytesToUtf16(s, codePage_));
    }
    if (list) Api().FreeList(handle_, &list, n);
    return out;
}

} // namespace platform
