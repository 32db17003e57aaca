// Fuzz target: a paste of hostile clipboard or drop data. The input is a
// MIME type, a newline and the bytes offered under it; the manager lists,
// classifies and reads it for a document as a paste would, automatic and
// as text. Every read either gives content or nothing, and a picture it
// gives is a real object of the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "document/model/Doc.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    std::vector<platform::ClipboardItem> items;
    if (newline == std::string::npos || newline > 80) items.push_back({"text/plain", input});
    else items.push_back({input.substr(0, newline), input.substr(newline + 1)});
    // The source address sibling of HTML, from the same bytes.
    items.push_back({"text/x-moz-url-priv", items[0].Data});

    TClipboardManager manager;
    manager.SetDragData(&items);
    for (const bool asText : {false, true}) {
        TDoc doc(true);
        if (!manager.OpenClipboardFormats(0)) std::abort();
        manager.ContentKind();
        manager.HtmlSourceUrl();
        manager.ContentChanged();
        manager.DroppedFiles();
        const size_t objects = doc.Objects.size();
        TPasteData paste;
        if (manager.ReadPasteData(doc, asText, cfAutomatic, paste)) {
            if (TClipboardManager::IsPictureFormat(paste.Format) && doc.Objects.size() != objects + 1) std::abort();
        } else if (doc.Objects.size() != objects || !paste.Adopted.empty()) {
            std::abort();
        }
        // Fields the content brought never reached the text here.
        DropAdoptedFields(doc, paste);
        manager.CloseClipboardFormats();
    }
    manager.SetDragData(nullptr);
    return 0;
}
