// The list units' members of the command dialog table: the List Gallery's
// default templates (and its place in the settings written at exit).
#include "app/CommandDialogs.h"
#include "dialogs/lists/ListGallery.h"
#include "foundation/storage/OptionsHolder.h"

void InstallListCommandDialogs(TCommandDialogs& d) {
    d.DefaultListTemplate = [](int32_t kind) -> const TAutoList* { return ListGalleryDefaultEntry(kind); };
    static bool writeHookAdded = false;
    if (!writeHookAdded) {
        writeHookAdded = true;
        OptionsHolder().AddWriteHook([](TSettingsStorage& store, bool) { WriteListGallery(store); });
    }
}
