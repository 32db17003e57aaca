#include "platform/Resources.h"

#include <cstddef>
#include <cstring>

namespace platform {
namespace detail {
struct ResourceEntry { const char* name; const unsigned char* begin; const unsigned char* end; };
extern const ResourceEntry kResources[];
extern const std::size_t kResourceCount;
} // namespace detail

bool FindResource(std::string_view name, std::string_view& data) {
    for (std::size_t i = 0; i < detail::kResourceCount; ++i) {
        const auto& e = detail::kResources[i];
        if (name == e.name) {
            data = std::string_view(reinterpret_cast<const char*>(e.begin),
                                    static_cast<std::size_t>(e.end - e.begin));
            return true;
        }
    }
    data = {};
    return false;
}

std::string_view ResourceData(std::string_view name) {
    std::string_view d;
    FindResource(name, d);
    return d;
}

bool ResourceExists(std::string_view name) {
    std::string_view d;
    return FindResource(name, d);
}

std::vector<std::string> ListResources(std::string_view prefix) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < detail::kResourceCount; ++i) {
        std::string_view n = detail::kResources[i].name;
        if (n.substr(0, prefix.size()) == prefix) out.emplace_back(n);
    }
    return out; // the table is generated in sorted order
}

} // namespace platform
