// Files dropped on the main window, beside the document windows, open as
// documents; a document window takes its own drops.
#include <map>
#include <memory>

#include "app/clipboard/ClipboardManager.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "foundation/storage/Options.h"
#include "platform/ui/DragDrop.h"

using namespace platform::ui;

namespace {

// The files a drag carries; empty when it carries none.
std::vector<std::string> DraggedFiles(const DragInfo& info) {
    TClipboardManager* manager = ClipboardManager();
    std::vector<std::string> files;
    if (!manager || !info.Items) return files;
    manager->SetDragData(info.Items);
    if (manager->OpenClipboardFormats(0)) {
        if (manager->Listed(cfHDrop)) files = manager->DroppedFiles();
        manager->CloseClipboardFormats();
    }
    manager->SetDragData(nullptr);
    return files;
}

class TMainFormDropTarget : public DropTarget {
public:
    uint32_t DragEnter(const DragInfo& info) override {
        accepted_ = Options.Edit.DragDrop && (info.Allowed & deCopy) && !DraggedFiles(info).empty();
        return accepted_ ? deCopy : deNone;
    }
    uint32_t DragOver(const DragInfo&) override { return accepted_ ? deCopy : deNone; }
    void DragLeave() override { accepted_ = false; }
    uint32_t Drop(const DragInfo& info) override {
        accepted_ = false;
        if (!Options.Edit.DragDrop) return deNone;
        const std::vector<std::string> files = DraggedFiles(info);
        if (files.empty()) return deNone;
        // The files are only read: the drop is a copy, whatever the keys say.
        GetDocDispatcher().HandleDroppedFiles(files, 0);
        return deCopy;
    }

private:
    bool accepted_ = false;
};

std::map<const TMainForm*, std::unique_ptr<TMainFormDropTarget>>& Targets() {
    static std::map<const TMainForm*, std::unique_ptr<TMainFormDropTarget>> targets;
    return targets;
}

} // namespace

void InstallMainFormDropTarget(TMainForm& form) {
    auto& target = Targets()[&form];
    if (!target) target = std::make_unique<TMainFormDropTarget>();
    SetDropTarget(form, target.get());
}

void RemoveMainFormDropTarget(TMainForm& form) {
    SetDropTarget(form, nullptr);
    Targets().erase(&form);
}
