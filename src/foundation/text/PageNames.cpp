#include "foundation/text/PageNames.h"

#include "foundation/text/Units.h"

std::string PredefinedPageName(int presetIndex, bool landscape) {
    if (presetIndex < 0 || presetIndex >= kPredefinedPageCount) return {};
    const char* raw = PredefinedPages[size_t(presetIndex)].Name;
    std::string name = raw ? raw : "";
    if (landscape) {
        size_t mark[4];
        size_t found = 0;
        for (size_t i = 0; i < name.size() && found < 4; ++i)
            if (name[i] == '^') mark[found++] = i;
        if (found == 4) {
            const std::string first = name.substr(mark[0] + 1, mark[1] - mark[0] - 1);
            const std::string between = name.substr(mark[1] + 1, mark[2] - mark[1] - 1);
            const std::string second = name.substr(mark[2] + 1, mark[3] - mark[2] - 1);
            name = name.substr(0, mark[0]) + second + between + first + name.substr(mark[3] + 1);
        }
    }
    std::string out;
    for (char c : name)
        if (c != '^') out.push_back(c);
    return out;
}
