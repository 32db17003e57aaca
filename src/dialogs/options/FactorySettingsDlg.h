#pragma once
// The Factory Settings dialog: starts a test copy of the program that
// neither loads nor saves settings, or confirms the switch to the factory
// settings (the command then restarts the program).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/FormEx.h"

namespace platform::ui {
class Button;
}

// What the dialog needs of the running program. Empty members: the
// defaults (the program's own file, the copies found on the instance
// channel).
struct TFactorySettingsServices {
    // The program's own executable.
    std::function<std::string()> ProgramPath;
    // Brings a running test copy to the front; false when none runs.
    std::function<bool()> RaiseTestCopy;
    // Whether another copy of the program runs.
    std::function<bool()> OtherCopyRuns;
};
void SetFactorySettingsServices(TFactorySettingsServices services);

// The argument vector of a test copy: the program's own file, then
// "-dls" and "-dss" as arguments of their own.
std::vector<std::string> TestCopyArguments(const std::string& program);

class TFactSettingsForm : public TFormEx {
public:
    explicit TFactSettingsForm(platform::ui::Component* owner);
    platform::ui::Button* Btn1 = nullptr;   // launch a test copy
    platform::ui::Button* Btn2 = nullptr;   // switch to factory settings
    platform::ui::Button* CloseBtn = nullptr;

    void Btn1Click();
    void Btn2Click();
};

// 6 (Yes) when the user confirmed the switch, else the dialog's result.
int32_t ExecuteFactorySettingsDialog();

using TFactSettingsShownHook = std::function<void(TFactSettingsForm& form)>;
TFactSettingsShownHook SetFactSettingsShownHook(TFactSettingsShownHook hook);
