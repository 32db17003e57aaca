#pragma once
// Small helpers the style dialogs share.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "foundation/styles/Styles.h"
#include "platform/text/Unicode.h"
#include "platform/ui/Controls.h"

namespace style_dlg {

using platform::ui::Place;

// The name the user sees: the display name, or the name when it has none.
inline const std::string& NameOf(const TStyle& s) { return s.DisplayName.empty() ? s.Name : s.DisplayName; }

// By name without regard to case (the order the user reads), then by index.
inline void SortNames(std::vector<std::pair<std::string, int32_t>>& names) {
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return platform::CompareTextUtf8(a.first, b.first, true) < 0;
    });
}

// Copies of a document's list definitions; Restore puts them back and
// drops definitions added since (nothing but the edited copies names them).
class TSavedLists {
public:
    explicit TSavedLists(TDoc* doc) : doc_(doc) {
        if (!doc_) return;
        for (const auto& list : doc_->Lists) {
            auto copy = std::make_unique<TAutoList>();
            if (list) copy->Assign(*list);
            saved_.push_back(std::move(copy));
        }
    }
    void Restore() {
        if (!doc_) return;
        for (size_t i = 0; i < saved_.size() && i < doc_->Lists.size(); ++i)
            if (doc_->Lists[i]) doc_->Lists[i]->Assign(*saved_[i]);
        if (doc_->Lists.size() > saved_.size())
            doc_->Lists.erase(doc_->Lists.begin() + std::ptrdiff_t(saved_.size()), doc_->Lists.end());
    }
    // How many definitions the document had when the copies were taken.
    int32_t Count() const { return int32_t(saved_.size()); }
    // The copies, for the style-list step's undo.
    std::vector<TOwned<TAutoList>> Release() {
        std::vector<TOwned<TAutoList>> out;
        for (auto& copy : saved_) out.push_back(MakeOwned(copy.release()));
        saved_.clear();
        return out;
    }

private:
    TDoc* doc_;
    std::vector<std::unique_ptr<TAutoList>> saved_;
};

}  // namespace style_dlg
