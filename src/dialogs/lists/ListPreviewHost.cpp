/*
 * Keeps the program-wide register of preview hosts as bare pointers, without owning them, plus one
 * callback that tells when a host leaves. Both are function-local statics, built on first use.
 */
#include "dialogs/lists/ListPreviewHost.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<TListPreviewHost*>& Hosts() {
    static std::vector<TListPreviewHost*> hosts;
    return hosts;
}

std::function<void(TListPreviewHost*)>& Removed() {
    static std::function<void(TListPreviewHost*)> removed;
    return removed;
}

}  // namespace

void AddListPreviewHost(TListPreviewHost* host) {
    // Null and repeated hosts are ignored, so one removal is enough.
    if (host && std::find(Hosts().begin(), Hosts().end(), host) == Hosts().end()) Hosts().push_back(host);
}

void RemoveListPreviewHost(TListPreviewHost* host) {
    auto& hosts = Hosts();
    const auto it = std::find(hosts.begin(), hosts.end(), host);
    if (it == hosts.end()) return;
    hosts.erase(it);
    // The callback runs after the erase, so it already finds the register without this host.
    if (Removed()) Removed()(host);
}

const std::vector<TListPreviewHost*>& ListPreviewHosts() { return Hosts(); }

void SetListPreviewHostRemoved(std::function<void(TListPreviewHost*)> removed) { Removed() = std::move(removed); }
