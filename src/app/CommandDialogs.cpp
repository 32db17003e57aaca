// The one table of the dialogs and services that commands reach.
#include "app/CommandDialogs.h"

TCommandDialogs& CommandDialogs() {
    static TCommandDialogs dialogs;
    return dialogs;
}
