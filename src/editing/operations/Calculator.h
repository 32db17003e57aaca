#pragma once
// The calculator: arithmetic written in the document is evaluated and its
// result put on the clipboard, decorated with the currency the text used.
// It changes nothing in the document; errors select the part of the text
// at fault and say what is wrong.
//
// Expressions have the four operations ("*", "/", ":" and the middle dot,
// two operands side by side also multiply), brackets, percentages ("200+10%"
// adds ten per cent of 200), decimal numbers with "," or "." as the point,
// E notation and currency words. Numbers are 80-bit floating point.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/model/Positions.h"

class TDoc;

// Brackets, signs and percent signs nest the evaluation one level each;
// deeper input is refused as an overflow rather than exhausting the stack.
inline constexpr int32_t MaxExpressionDepth = 200;

// Currency words, removed from a number's text wherever they occur and
// noted by their index; the first ones noted decorate the result.
enum TCalcCurrency : uint8_t {
    ccyDollars, ccyDollar, ccyEuros, ccyEuro, ccyUsd, ccyEur, ccyDollarSign, ccyEuroSign, ccyPoundSign, ccyYenSign,
    CalcCurrencyCount
};

// The state of one calculation, shared by every stretch of text it adds up.
struct TCalcState {
    std::string Message;        // empty until an error; UTF-8
    int32_t ErrorPos = 0;       // the error's characters, within the evaluated text
    int32_t ErrorLength = 0;
    bool Silent = false;        // no message, no selection
    bool TwoDecimals = false;   // a number was written with exactly two decimals
    uint16_t Currencies = 0;    // bit i: currency word i was seen
};

// What an evaluation raises; its message is the part after "Calculation error: ".
class TCalcAbort : public std::runtime_error {
public:
    explicit TCalcAbort(const std::string& message) : std::runtime_error(message) {}
};

// The first "+" or "-" at bracket depth 0 that stands between two operands
// (not a sign, not inside E notation); false when there is none.
bool SplitAdditive(std::string_view span, char& op, int32_t& pos);
// The first "*", "/", ":" or middle dot at bracket depth 0, or the first
// point where two operands written side by side multiply (op is then 0 and
// pos the second operand's first character); false when there is none.
bool SplitMultiplicative(std::string_view span, char& op, int32_t& pos);

// Evaluates the span, which starts at `offset` of the evaluated text (error
// positions are given in that text). Raises TCalcAbort with the error's
// place in the state.
long double EvaluateExpression(std::string_view span, int32_t offset, int32_t depth, bool& emptyOperand,
                               bool& percent, TCalcState& state);
// The whole text; true with its value, false with the error in the state.
bool EvaluateText(std::string_view text, long double& value, TCalcState& state);

// The text of a stretch of one paragraph as the calculator reads it: one byte per
// character, so that error positions are character offsets.
std::string CalcSpanText(const TDoc& doc, const TDocSpan& span);
// Evaluates a stretch of one paragraph. On failure, unless silent, the error
// is selected, the caret put at it and the message shown.
bool EvaluateSpan(TDoc& doc, const TDocSpan& span, bool silent, long double& value, TCalcState& state);

// The result as put on the clipboard (UTF-8), with the given decimal separator.
std::string CalcResultText(long double sum, const TCalcState& state, const std::string& separator);

// The "calculate expression" command: adds up the selected text and puts
// the result on the clipboard; without a selection offers to find one.
void Calculate(TDoc& doc);
// Selects the longest expression around the caret that evaluates; false
// when there is none.
bool DetectExpression(TDoc& doc);
