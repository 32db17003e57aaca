#include "foundation/styles/TabStops.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

int MaxTabStops = 50;

int32_t PackTabStop(int32_t position, int32_t type, int32_t leader) {
    if (position <= MinTabPosition) position = MinTabPosition;
    const uint32_t v = (static_cast<uint32_t>(position) & 0x00FFFFFFu) |
                       ((static_cast<uint32_t>(type) & 0x0Fu) << 24) |
                       ((static_cast<uint32_t>(leader) & 0x0Fu) << 28);
    return static_cast<int32_t>(v);
}

TTabStopInfo UnpackTabStop(int32_t packed) {
    const uint32_t v = static_cast<uint32_t>(packed);
    TTabStopInfo info;
    info.Position = static_cast<int32_t>(v & 0x00FFFFFFu);
    info.Type = static_cast<uint8_t>((v >> 24) & 0x0F);
    info.Leader = static_cast<uint8_t>((v >> 28) & 0x0F);
    return info;
}

namespace {
int32_t RaisePosition(int32_t packed) {
    if (TabPosition(packed) >= MinTabPosition) return packed;
    return static_cast<int32_t>((static_cast<uint32_t>(packed) & 0xFF000000u) | MinTabPosition);
}
} // namespace

void TTabTable::Add(int32_t packed) {
    packed = RaisePosition(packed);
    if (Count() >= MaxTabStops) return;
    if (std::find(stops_.begin(), stops_.end(), packed) != stops_.end()) return;
    stops_.push_back(packed);
}

int TTabTable::IndexOfPosition(int32_t position) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (TabPosition(stops_[i]) == position) return i;
    return -1;
}

void TTabTable::DeleteAt(int32_t position) {
    const int i = IndexOfPosition(position);
    if (i != -1) stops_.erase(stops_.begin() + i);
}

void TTabTable::Sort() {
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](int32_t a, int32_t b) { return TabPosition(a) < TabPosition(b); });
}

int32_t TTabTable::NextTab(int32_t position, bool inclusive) const {
    for (int32_t s : stops_) {
        if (TabType(s) == ttBar) continue;
        const int32_t p = TabPosition(s);
        if (position < p || (inclusive && position == p)) return s;
    }
    return TabEndMarker;
}

TTabManager::TTabManager() = default;

int32_t TTabManager::InternTable(const TTabTable& table) {
    if (table.Count() == 0) return -1;
    for (size_t i = 0; i < tables_.size(); ++i)
        if (*tables_[i] == table) return static_cast<int32_t>(i);
    auto copy = std::make_unique<TTabTable>();
    copy->Assign(table);
    tables_.push_back(std::move(copy));
    return static_cast<int32_t>(tables_.size() - 1);
}

const TTabTable* TTabManager::Table(int32_t index) const {
    if (index < 0 || index >= TableCount()) return nullptr;
    return tables_[index].get();
}

void TTabManager::PrepareParTabs(int32_t defaultTabInterval, const TParFormat& par) {
    const int32_t i = par[paTabTable];
    const int32_t d = defaultTabInterval;
    // The effective stops depend only on the table, the interval and the
    // right indent of the paragraph that filled them; consecutive paragraphs
    // with the same table and interval reuse them.
    if (cachedTable_ != NotSet && cachedTable_ == i && cachedInterval_ == d) return;
    effective_.Clear();
    cachedTable_ = i;
    cachedInterval_ = d;

    // A line is never wider than the widest page (22 inches), so a right
    // indent reaching further out than that is damage; it must not make the
    // default stops run on for millions of entries.
    constexpr int64_t kMaxPageWidth = 31680;
    const int64_t r = par[paRightIndent] == NotSet ? 0 : std::max<int64_t>(par[paRightIndent], -kMaxPageWidth);
    const int64_t limit = kMaxPageWidth - r;

    // Default stops rise strictly, so only the explicit ones can repeat a value.
    std::unordered_set<int32_t> explicitStops;
    auto add = [&](int32_t packed, bool isExplicit) {
        packed = RaisePosition(packed);
        if (isExplicit ? !explicitStops.insert(packed).second : explicitStops.count(packed) != 0) return;
        effective_.stops_.push_back(packed);
    };

    int64_t c = 0;
    if (const TTabTable* table = Table(i)) {
        for (int32_t s : table->Stops()) {
            if (TabType(s) == ttBar) continue;
            c = TabPosition(s);
            if (c >= limit && effective_.Count() > 0) break;
            add(s, true);
        }
    }
    // A non-positive interval would divide by zero; such a paragraph keeps
    // its explicit stops only.
    if (d <= 0) return;
    while (effective_.Count() == 0 || (c / d + 1) * d <= limit) {
        c = (c / d + 1) * d;
        if (c > TabEndMarker - 1) break;
        add(PackTabStop(static_cast<int32_t>(c), ttLeft, tlNone), false);
    }
}
