// TDoc: default names and the search origin.
#include <cstdio>

#include "app/DocDispatcher.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"

void TDoc::MakeDefaultName(std::string& name) {
    const std::string extension = DefaultExtensionOfFormat(Format);
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    for (int32_t tries = 0;; ++tries) {
        std::string base = "Doc";
        if (tries < 100) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02d", int(Options.NewDoc_Index % 100));
            base += digits;
        } else {
            base += std::to_string(tries);
        }
        base += "." + extension;
        int32_t& counter = Options.NewDoc_Index;
        counter = counter >= 99 || counter < 1 ? 1 : counter + 1;
        name = GetDefaultDocFolder() + base;
        if (!dispatcher.FindDocByFileName(name)) return;
    }
}

void TDoc::SetSearchOrigin() {
    if (HasSearchOrigin()) return;
    SearchOrigin->SetSingle(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
}

void TDoc::ClearSearchOrigin() {
    SearchOrigin->SetSingle(NotSet, 0, NotSet, 0);
}
