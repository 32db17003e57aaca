#pragma once
// The optional messages: questions the user may tell the program not to ask
// again. Each has an identifier (0..48), a text (the Options dialog lists
// them) and a button set; the answer chosen with "Do not ask again" is kept
// in the options holder's table (`Internal` `OptMsgs`), one byte per
// identifier: bit 7 set means remembered, bits 0..6 the bit number of the
// button taken as the answer.
#include <cstdint>
#include <string>

#include "foundation/ui/MessageBox.h"

inline constexpr uint8_t kOptionalMessageIds = 49;
inline constexpr uint8_t kNotOptional = 255;
inline constexpr uint8_t kAnswerRemembered = 0x80;

struct TOptionalMessage {
    const char* Text;           // empty for the unused identifiers
    TMessageButtons Buttons;    // 0 for the unused identifiers
};

// The entry of an identifier; nullptr past the table.
const TOptionalMessage* OptionalMessageEntry(uint8_t id);

// The stored byte of an identifier (0 when none or past the table).
uint8_t OptionalMessageAnswer(uint8_t id);
// Remembers the button (bit number in the button set) as the answer.
void RememberOptionalAnswer(uint8_t id, uint8_t buttonBit);
// Asks the question again from now on.
void ForgetOptionalAnswer(uint8_t id);
void ForgetAllOptionalAnswers();

// The remembered answer of an optional message as a modal result, or 0 when
// the message is to be shown: not remembered, or a stored byte that names no
// button of `buttons` (damaged settings must not answer for the user).
uint16_t RememberedOptionalResult(uint8_t id, TMessageButtons buttons);

// Modal result of a button by its bit number (0..10; Help gives 0).
uint16_t ButtonModalResult(uint8_t bit);
