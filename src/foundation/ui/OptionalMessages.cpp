#include "foundation/ui/OptionalMessages.h"

#include <array>
#include <vector>

#include "foundation/storage/OptionsHolder.h"

namespace {

constexpr TMessageButtons kYesNo = mbYes | mbNo;                     // 3
constexpr TMessageButtons kYesNoCancel = mbYes | mbNo | mbCancel;    // 11
constexpr TMessageButtons kOK = mbOK;                                // 4
constexpr TMessageButtons kNoIgnore = mbNo | mbIgnore;               // 66
constexpr TMessageButtons kYesNoYesToAll = mbYes | mbNo | mbYesToAll; // 515

const std::array<TOptionalMessage, kOptionalMessageIds> kTable = {{
    {"The file is being used by another program. Make a copy of it?", kYesNo},                          // 0
    {"The document is already being edited. Revert to the saved version?", kYesNo},                     // 1
    {"Some formatting will be lost when saving in this format. Save anyway?", kYesNo},                  // 2
    {"The document has been edited by another application. Save it anyway?", kYesNoCancel},             // 3
    {"Safe Copies of documents have been found. Restore them?", kYesNo},                                // 4
    {"The size limit of the backup folder has been reached.", kYesNoCancel},                            // 5
    {"The document has been modified. Save the changes?", kYesNoCancel},                                // 6
    {"Apply the page settings to sections that end with continuous breaks?", kYesNoCancel},             // 7
    {"The page sizes cause problems for two-sided printing.", kNoIgnore},                               // 8
    {"The style is absent from the document's style list. Add it?", kYesNo},                            // 9
    {"The font is absent from the System Font List. Use it anyway?", kYesNo},                           // 10
    {"", 0},                                                                                            // 11
    {"The clipboard holds unencrypted data copied from an encrypted document.", kYesNoCancel},          // 12
    {"The envelope address is absent from the address books.", kYesNo},                                 // 13
    {"The selection has been checked. Spellcheck the rest of the document?", kYesNo},                   // 14
    {"Opening this file could be harmful. Open it anyway?", kYesNo},                                    // 15
    {"Removing a table of contents. Remove its bookmarks too?", kYesNo},                                // 16
    {"", 0},                                                                                            // 17
    {"Print the envelopes attached to the document?", kYesNo},                                          // 18
    {"The search reached one end of the document. Continue from the other end?", kYesNo},              // 19
    {"Remove the header or footer and use the previous section's?", kYesNo},                            // 20
    {"Delete the selected addresses?", kYesNo},                                                         // 21
    {"Delete the clip?", kYesNo},                                                                       // 22
    {"The margins lie outside the printable area of the default printer.", kYesNoCancel},               // 23
    {"The margins of a section lie outside the printable area.", kYesNoCancel},                         // 24
    {"The margins are too small for the printing options.", kYesNoCancel},                              // 25
    {"The hyphenation module is not installed.", kOK},                                                  // 26
    {"Hyphenation is not available for the language.", kOK},                                            // 27
    {"Manual and automatic hyphenation cannot run together.", kYesNo},                                  // 28
    {"The selection has been checked. Spellcheck the rest of the header or footer?", kYesNo},          // 29
    {"The body has been checked. Spellcheck the headers and footers?", kYesNo},                         // 30
    {"The active header or footer has been checked. Spellcheck the others?", kYesNo},                   // 31
    {"The bookmark was not found. Link to it anyway?", kYesNoCancel},                                   // 32
    {"Pasting into the Rarevi Vize: append to its content or replace it?", kYesNoCancel},               // 33
    {"No calculable expression is selected. Find one?", kYesNo},                                        // 34
    {"The style is associated with a list format.", kOK},                                               // 35
    {"The file was not recognised. Open it as plain text?", kYesNo},                                    // 36
    {"The selection has been searched. Search the rest of the document?", kYesNo},                      // 37
    {"Some hyperlinks point to missing bookmarks. Select them?", kYesNo},                               // 38
    {"Word completion needs spellcheck as you type. Enable it?", kYesNo},                               // 39
    {"Disabling spellcheck as you type disables word completion. Continue?", kYesNo},                   // 40
    {"Spellcheck as you type is enabled. Enable word completion too?", kYesNo},                         // 41
    {"Close without adding an entry to the list?", kYesNo},                                             // 42
    {"Some paragraphs have identical text. Select the duplicates?", kYesNo},                            // 43
    {"A header or footer kind is not used by any page.", kYesNo},                                       // 44
    {"The renamed bookmark was the target of hyperlinks.", kYesNo},                                     // 45
    {"The sound driver cannot play sounds asynchronously.", kYesNoYesToAll},                            // 46
    {"", 0},                                                                                            // 47
    {"Spellchecking is complete.", kOK},                                                                // 48
}};

std::vector<uint8_t>& Answers() {
    auto& a = OptionsHolder().OptionalMessageAnswers;
    // The holder pads the table when it loads; a table someone shortened
    // grows back so every identifier has its byte.
    if (a.size() < kOptionalMessageIds) a.resize(kOptionalMessageIds, 0);
    return a;
}

constexpr uint16_t kButtonResults[11] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore,
                                         mrAll, mrNoToAll, mrYesToAll, mrNone};

} // namespace

const TOptionalMessage* OptionalMessageEntry(uint8_t id) { return id < kTable.size() ? &kTable[id] : nullptr; }

uint8_t OptionalMessageAnswer(uint8_t id) { return id < kOptionalMessageIds ? Answers()[id] : 0; }

void RememberOptionalAnswer(uint8_t id, uint8_t buttonBit) {
    if (id < kOptionalMessageIds && buttonBit < 11) Answers()[id] = static_cast<uint8_t>(kAnswerRemembered | buttonBit);
}

void ForgetOptionalAnswer(uint8_t id) {
    if (id < kOptionalMessageIds) Answers()[id] = 0;
}

void ForgetAllOptionalAnswers() {
    for (auto& b : Answers()) b = 0;
}

uint16_t ButtonModalResult(uint8_t bit) { return bit < 11 ? kButtonResults[bit] : static_cast<uint16_t>(mrNone); }

uint16_t RememberedOptionalResult(uint8_t id, TMessageButtons buttons) {
    const uint8_t b = OptionalMessageAnswer(id);
    if (!(b & kAnswerRemembered)) return mrNone;
    const uint8_t bit = b & 0x7F;
    if (bit >= 10 || !(buttons & (1u << bit))) return mrNone;  // Help or a button the question lacks
    return ButtonModalResult(bit);
}
