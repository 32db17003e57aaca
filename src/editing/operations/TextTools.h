#pragma once
// Text tools that rewrite the characters of a selection in place (upper,
// lower, inverted, sentence and heading case; text typed with the wrong
// keyboard layout; a change of font character set), the change of the
// document's default language, and the Click & Type formatting the document
// window asks for after a double click into empty space.
//
// Operation arguments:
//   okChangeCase            TCompoundFragment* or null, TFragment* or null,
//                           uint8_t* variant, uint8_t* flags, parameter or null
//                           (TLayoutConversion* for variant 0, int32_t* for 6)
//   okChangeDefaultLanguage int32_t* language id
//   okClickAndType          TClickAndTypeProposal*
#include <cstdint>
#include <functional>
#include <string>

#include "document/model/Positions.h"

class TDoc;

enum TCaseVariant : uint8_t {
    cvKeyboardLayout = 0, cvUpper, cvLower, cvInvert, cvSentence, cvHeading, cvCharset,
};
// Flags of ChangeCase: the selection as it was comes back afterwards.
inline constexpr uint8_t ccfKeepSelection = 2;

// Variant 0: mode 0 converts from the active layout to the one before it in
// the list, mode 1 from the layout of the selection's language to the one
// before it as confirmed by the user, mode 2 between the two indexes.
struct TLayoutConversion {
    uint8_t Mode = 0;
    int32_t From = 0;
    int32_t To = 0;
};
// The conversion dialog: shows the proposed pair, lets the user change it;
// false when cancelled. Without one the proposal stands.
using TLayoutConversionDialog = std::function<bool(TDoc& doc, int32_t& from, int32_t& to)>;
void SetLayoutConversionDialog(TLayoutConversionDialog dialog);

// What the conversion of one paragraph piece carries from piece to piece.
struct TCaseState {
    uint8_t Variant = cvUpper;
    int32_t FromLayout = -1, ToLayout = -1;
    int32_t TargetCharset = -1;     // variants 0 and 6
    int32_t Par = -1;               // the paragraph the sentence and word below belong to
    // The current sentence: its end (exclusive), its first letter, whether it
    // is written in capitals and whether its capital was placed already.
    int32_t SentenceEnd = -1, SentenceFirst = 0;
    bool SentenceAllCaps = false, SentenceCapDone = false;
    // The current word: its bounds and whether it is written in capitals.
    int32_t WordStart = 0, WordEnd = -1;
    bool WordAllCaps = false, WordCapDone = false;
};

// Rewrites characters start..end (exclusive) of a paragraph as the state's
// variant says, as one step of the open operation; font and language
// changes of variants 0 and 6 follow as formatting steps.
void ConvertParagraphCase(TDoc& doc, int32_t par, int32_t start, int32_t end, TCaseState& state);
// When character k has passed the current sentence (word): finds the next.
void SentenceCaseInfo(TDoc& doc, int32_t par, int32_t k, TCaseState& state);
void WordCaseInfo(TDoc& doc, int32_t par, int32_t k, TCaseState& state);

void ChangeCase(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t variant,
                uint8_t flags, const void* parameter);
// Nothing when the language is already the default or no operation is open.
void ChangeDefaultLanguage(TDoc& doc, int32_t language);

// One record for the hit test's proposal and the operation that carries it out.
struct TClickAndTypeAction {
    uint8_t Kind = 0;   // 0 paragraphs, 1 alignment, 2 first indent, 3 tab char, 4 clear tabs, 5 add tab, 6 caret
    int32_t Value = 0;
    int32_t Extra = 0;  // kind 5: the tab type
};
struct TClickAndTypeProposal {
    uint8_t Active = 0;
    int32_t Cursor = 0;
    int32_t Paragraph = 0;  // the paragraph the actions format
    int32_t Count = 0;
    TClickAndTypeAction Actions[8]{};
};
void ClickAndType(TDoc& doc, const TClickAndTypeProposal& proposal);

void InstallTextToolWorkers();
