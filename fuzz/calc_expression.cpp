// Expressions the calculator evaluates are whatever text the user selects:
// any text evaluates to a finite value with a result text, or fails with an
// error whose part lies inside the text; nesting never exhausts the stack.
//
// Input: the expression, bytes of the document's code page.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editing/operations/Calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TCalcState state;
    long double value = 0;
    if (EvaluateText(text, value, state)) {
        if (!std::isfinite(value) || CalcResultText(value, state, ".").empty()) std::abort();
    } else {
        if (state.Message.empty() || state.ErrorPos < 0 || state.ErrorLength < 0 ||
            size_t(state.ErrorPos) + size_t(state.ErrorLength) > size)
            std::abort();
    }
    char op = 0;
    int32_t pos = 0;
    if (SplitAdditive(text, op, pos) && (pos < 0 || size_t(pos) >= size || (op != '+' && op != '-'))) std::abort();
    if (SplitMultiplicative(text, op, pos) && (pos <= 0 && op == 0)) std::abort();
    if (SplitMultiplicative(text, op, pos) && (pos < 0 || size_t(pos) >= size)) std::abort();
    return 0;
}
