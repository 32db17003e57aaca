#pragma once
// The main window as the document model sees it: a request to refresh the
// command-dependent user interface. GetMainForm is nullptr until the main
// window exists; callers then leave it alone.
#include <cstdint>

class TMainForm {
public:
    virtual ~TMainForm() = default;
    // Marks menus, toolbars and the status bar stale; the next idle pass refreshes them.
    virtual void RequestUpdateUI() { UIStale = true; }
    bool UIStale = false;
};

TMainForm* GetMainForm();
// Installs the main window (nullptr: none); returns the previous one.
TMainForm* SetMainForm(TMainForm* form);
