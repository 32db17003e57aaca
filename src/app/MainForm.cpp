#include "app/MainForm.h"

namespace {
TMainForm* gMainForm = nullptr;
}

TMainForm* GetMainForm() { return gMainForm; }

TMainForm* SetMainForm(TMainForm* form) {
    TMainForm* old = gMainForm;
    gMainForm = form;
    return old;
}
