#pragma once
// The Manual Hyphenation dialog: the word drawn large with the suggested
// divisions as red lines and the chosen one as a blue marker the user moves
// by clicking; Hyphenate, Don't Hyphenate, Customize and Cancel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TManualHyphForm;

// The word box. Positions count the characters before a division.
class THyphenationBox : public platform::ui::Control {
public:
    explicit THyphenationBox(platform::ui::Component* owner);

    std::string Word;                  // code page 1252
    std::vector<int32_t> CharRight;    // entry k: right edge of the first k characters (k pixels added)
    std::vector<int32_t> Suggestions;
    int32_t MinLeft = 0;               // characters at the start that stay together
    int32_t MinRight = 0;              // characters at the end that stay together
    int32_t Selected = -1;             // -1: none
    TManualHyphForm* Dialog = nullptr;

    static platform::ui::FontDesc BoxFont();
    // Measures the word in the box's font.
    void SetWord(const std::string& word);
    // Clamps into the allowed range (-1 stays), repaints on a change and
    // sets the dialog's buttons.
    void Select(int32_t position);
    // The position a click at client x chooses.
    int32_t PositionAt(int32_t x) const;
    void SelectSuitableSuggestions();

protected:
    void PaintControl(platform::DeviceContext& dc) override;
};

class TManualHyphForm : public TFormEx {
public:
    TManualHyphForm(platform::ui::Component* owner, const std::string& word, int32_t language,
                    const std::vector<int32_t>& suggestions, int32_t keepEnd, int32_t keepStart);

    platform::ui::Label* Lbl1 = nullptr;
    platform::ui::Label* Lbl2 = nullptr;
    THyphenationBox* Box = nullptr;
    platform::ui::Button* YesBtn = nullptr;
    platform::ui::Button* NoBtn = nullptr;
    platform::ui::Button* CustomizeBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;
    int32_t Language = 0;

    void CustomizeBtnClick();
    void UpdateButtons();

private:
    void Arrange();
};

// True with the chosen position for Hyphenate, true with -1 for Don't
// Hyphenate, false for Cancel.
bool ManualHyphenateWord(const std::string& word, int32_t language, const std::vector<int32_t>& suggestions,
                         int32_t& position, int32_t keepEnd, int32_t keepStart);

// Called with the dialog before it shows (tests drive it from here).
using TManualHyphShownHook = std::function<void(TManualHyphForm& form)>;
TManualHyphShownHook SetManualHyphShownHook(TManualHyphShownHook hook);
