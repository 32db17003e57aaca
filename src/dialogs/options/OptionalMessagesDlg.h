#pragma once
// The Optional Messages dialog: every question the user may switch off,
// each with a check box. An unchecked question is no longer asked; the
// answer box then names the button taken as its answer. It edits a copy of
// the answer block (one byte per identifier, see OptionalMessages.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

namespace platform::ui {
class ComboBox;
class Label;
class ListBox;
}  // namespace platform::ui

// The identifiers in the order the dialog lists them (46 of the 49; the
// unused ones are left out).
const std::vector<uint8_t>& OptionalMessageListOrder();
// The text of a question as the list shows it: line breaks as blanks,
// "%s" as "###", "%d" as "#"; keepBreaks leaves the line breaks (the hint).
std::string OptionalMessageListText(const std::string& text, bool keepBreaks = false);
// The byte an unchecked question takes: the remembered button when the
// question offers it and it is not Cancel, else its first button other
// than Cancel, else the old index; with the remembered bit.
uint8_t UncheckedOptionalAnswer(uint8_t byte, uint16_t buttons);

class TOptionalMsgForm : public TStdDlgForm {
public:
    TOptionalMsgForm(platform::ui::Component* owner, const std::vector<uint8_t>& answers);
    platform::ui::ListBox* ChkLstBx = nullptr;
    platform::ui::Label* AnswerLbl = nullptr;
    platform::ui::ComboBox* AnswerCmbBx = nullptr;
    // The working copy of the answer block.
    std::vector<uint8_t> Answers;
    // The identifier of each item, and the items whose text was shortened.
    std::vector<uint8_t> Ids;
    std::vector<int> Shortened;

    void ChkLstBxClick();
    void ChkLstBxClickCheck(int index);
    void ChkLstBxMouseMove(int x, int y);
    void AnswerCmbBxChange();
    // Fills the list for its current width and selects the first item.
    void FillList();
};

// Runs the dialog on an answer block; true on OK (the block then holds the
// edited copy). A block shorter than the identifiers grows to them.
bool ExecuteOptionalMessagesDialog(std::vector<uint8_t>& answers);

using TOptionalMsgShownHook = std::function<void(TOptionalMsgForm& form)>;
TOptionalMsgShownHook SetOptionalMsgShownHook(TOptionalMsgShownHook hook);
