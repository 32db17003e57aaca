/*
 * Evaluates arithmetic written in document text and puts the total on the clipboard. The evaluator
 * descends recursively: a span is split at additive operators, then at multiplicative ones, and
 * what is left is a percentage, a bracketed group or a number with currency words. Offsets go down
 * with the spans, so a failure thrown anywhere below can be traced to its place in the paragraph.
 * One TCalcState gathers currencies and the two-decimals flag on the way, and the formatter reads
 * them at the end. With nothing selected, a run can only detect and select an expression;
 * calculating it takes another call.
 */
#include "editing/operations/Calculator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "foundation/text/CharTables.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

namespace {

constexpr int32_t kCalculateEvent = 2660;
constexpr uint8_t kCalculateQuestion = 34;
constexpr uint8_t kCalculateKind = 36;  // "calculate expression"
constexpr uint8_t kMiddleDot = 183;
// A number's text longer than this is cut in the message.
constexpr size_t kShownNumberLength = 64;
// Detection looks this far on either side of the caret, and at this many
// characters in all.
constexpr int32_t kDetectSide = 32;
constexpr int32_t kDetectWindow = 64;

// In the order they are removed: the longer words first, so that "euros"
// does not leave an "s" behind "euro". The signs are code page 1252 bytes.
constexpr std::array<std::string_view, CalcCurrencyCount> kCurrencyWords = {
    "dollars", "dollar", "euros", "euro", "usd", "eur", "$", "\x80", "\xA3", "\xA5",
};

// Control characters count as spaces too. The cast matters where char is signed: byte 0x80, the
// euro sign, would otherwise be negative and pass as a space.
bool IsSpace(char c) { return uint8_t(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The table is filled once, on the first call, and covers code page 1252, so accented letters
// count as letters as well.
bool IsLetter(char c) {
    static const std::array<bool, 256> letters = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[size_t(b)] = platform::IsCharAlpha(platform::ByteToUtf16(1252, uint8_t(b)));
        return t;
    }();
    return letters[uint8_t(c)];
}
// A colon divides, like "/". The middle dot lies above 127, hence the unsigned comparison.
bool IsMultiplicativeOp(char c) { return c == '*' || c == '/' || c == ':' || uint8_t(c) == kMiddleDot; }
bool IsOperator(char c) { return c == '+' || c == '-' || IsMultiplicativeOp(c); }

// The span without its leading and trailing spaces; `offset` follows the start.
std::string_view Trim(std::string_view s, int32_t& offset) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    // Only the blanks in front move the offset. For an all-blank span it ends up at the span's
    // end.
    offset += int32_t(b);
    return s.substr(b, e - b);
}

// Positions count from the start of the text given to EvaluateText. The message travels in the
// exception and reaches state.Message only when EvaluateText catches it.
[[noreturn]] void Raise(TCalcState& state, const std::string& message, int32_t pos, int32_t length) {
    state.ErrorPos = pos;
    state.ErrorLength = length;
    throw TCalcAbort(message);
}

std::string ToUtf8(std::string_view ansi) { return platform::Utf16ToUtf8(platform::BytesToUtf16(ansi, 1252)); }

// A trimmed number text with "," and "." as the decimal point: digits with at
// most one point, at least one digit, then an optional exponent. Parsing it
// ourselves keeps the result independent of the C library's locale.
bool ParseNumber(std::string_view text, long double& value, bool& outOfRange) {
    // A false result with outOfRange still false means malformed text; with it true, the text was
    // well formed but the value too large.
    outOfRange = false;
    std::string s;
    s.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // The plus is dropped because std::from_chars takes a leading minus but no leading plus.
        if (text[i] == '-') s += '-';
        ++i;
    }
    // Both separators are decimal points and there is no grouping: "1,234" is 1.234, and "1,234.5"
    // fails at its second separator. "5." and ".5" pass, a lone "." does not.
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            s += c;
        } else if (c == ',' || c == '.') {
            if (++points > 1) return false;
            s += '.';
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            s += text[i++];
        }
        const size_t first = i;
        while (i < text.size() && IsDigit(text[i])) s += text[i++];
        if (i == first) return false;
    }
    if (i != text.size()) return false;
    long double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars gives the same code for both directions and leaves v unchanged, so the exponent's
    // sign has to decide: "1e-9999" becomes 0, "1e9999" sets outOfRange.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is an overflow.
        if (negativeExponent) {
            value = 0;
            return true;
        }
        outOfRange = true;
        return false;
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}

// Infinity and NaN both end the calculation here, so later steps work on finite values. The
// position and length name the part to report.
long double Checked(long double v, TCalcState& state, int32_t pos, int32_t length) {
    if (!std::isfinite(v)) Raise(state, "overflow", pos, length);
    return v;
}

// A number operand: currency words out, then the number.
long double EvaluateNumber(std::string_view s, int32_t offset, bool& emptyOperand, TCalcState& state) {
    // The lowered copy is only for finding words. Both strings have the same length and are cut at
    // the same places, so a position found in one holds in the other.
    std::string text(s);
    std::string lower(s);
    for (char& c : lower) c = char(LatinLowerCaseMap[uint8_t(c)]);
    // Each word in one pass over the text, so a long run of "$" costs no
    // more than its length.
    for (size_t w = 0; w < kCurrencyWords.size(); ++w) {
        const std::string_view word = kCurrencyWords[w];
        size_t at = lower.find(word);
        if (at == std::string::npos) continue;
        // Bit w is the word's index in kCurrencyWords. CalcResultText tests these bits through the
        // ccy constants, so the two orders must agree.
        state.Currencies |= uint16_t(1u << w);
        std::string keptText, keptLower;
        size_t from = 0;
        for (; at != std::string::npos; at = lower.find(word, from)) {
            keptText.append(text, from, at - from);
            keptLower.append(lower, from, at - from);
            from = at + word.size();
        }
        keptText.append(text, from);
        keptLower.append(lower, from);
        text = std::move(keptText);
        lower = std::move(keptLower);
    }
    int32_t ignored = 0;
    const std::string_view number = Trim(text, ignored);
    if (number.empty()) {
        // Nothing but currency words was left. A sum uses the 0 returned here, while
        // EvaluateFactor sees the flag and uses 1, so that "5 dollars" stays 5.
        emptyOperand = true;
        return 0;
    }
    // A separator third from the end, as in "12.50", marks an amount with two decimals. The flag
    // is not cleared again, so one such number shapes the whole result.
    if (number.size() > 3 && (number[number.size() - 3] == ',' || number[number.size() - 3] == '.'))
        state.TwoDecimals = true;
    long double value = 0;
    bool outOfRange = false;
    if (ParseNumber(number, value, outOfRange)) return value;
    if (outOfRange) Raise(state, "overflow", offset, int32_t(s.size()));
    // Shown as it was read: with the user's decimal separator for each point.
    std::string shown = ToUtf8(number.substr(0, kShownNumberLength));
    const std::string separator = platform::LocaleDecimalSeparator(0);
    // The search resumes behind the inserted separator; if that is itself a comma or point,
    // starting at the same place would find it forever.
    for (size_t at = shown.find_first_of(",."); at != std::string::npos; at = shown.find_first_of(",.", at + separator.size()))
        shown.replace(at, 1, separator);
    if (number.size() > kShownNumberLength) shown += "...";
    Raise(state, "invalid number \"" + shown + "\"", offset, int32_t(s.size()));
}

}  // namespace

// Finds the first plus or minus outside brackets that joins two operands; pos is relative to s. In
// "2*-3" the minus follows an operator, so there is no split here and the text goes on to be
// treated as a product.
bool SplitAdditive(std::string_view s, char& op, int32_t& pos) {
    int32_t depth = 0;
    char before = 0;  // the last non-space character so far
    const int32_t n = int32_t(s.size());
    for (int32_t i = 0; i < n; ++i) {
        const char c = s[size_t(i)];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if ((c == '+' || c == '-') && depth == 0 && before != 0 && !IsOperator(before)) {
            // After another operator (or at the start) it is a sign; the
            // sign of an exponent ("1.5e-3") does not split either.
            const bool exponent = i >= 2 && (s[size_t(i - 1)] == 'e' || s[size_t(i - 1)] == 'E') &&
                                  IsDigit(s[size_t(i - 2)]) && i + 1 < n && IsDigit(s[size_t(i + 1)]);
            if (!exponent) {
                op = c;
                pos = i;
                return true;
            }
        }
        // Brackets are remembered too: in "(1)-2" the character before the minus is ")", which is
        // no operator, so the minus splits.
        if (!IsSpace(c)) before = c;
    }
    return false;
}

// Finds the first multiplication or division outside brackets, written or implied. For an implied
// one op is 0 and pos is the first character of the right operand, not of an operator, so callers
// may skip a character only when op is not 0.
bool SplitMultiplicative(std::string_view s, char& op, int32_t& pos) {
    int32_t depth = 0;
    char before = 0;
    const int32_t n = int32_t(s.size());
    for (int32_t i = 0; i < n; ++i) {
        const char c = s[size_t(i)];
        if (depth == 0 && i > 0) {
            // Two operands side by side multiply: "2(3+4)", "(2)(3)", "(2)x",
            // "5 dollars", "dollars 5"; "1e3" and "2E-2" stay numbers.
            const char prev = s[size_t(i - 1)];
            // Two digits with a space between them do not multiply: "5 6" stays in one piece and
            // later fails as an invalid number.
            bool side = false;
            if (c == '(' && (prev == ')' || IsDigit(prev) || IsLetter(prev)))
                side = true;
            else if (prev == ')' && (IsLetter(c) || IsDigit(c)))
                side = true;
            else if (IsLetter(c) && IsDigit(prev))
                side = !((c == 'e' || c == 'E') && i + 1 < n &&
                         (s[size_t(i + 1)] == '+' || s[size_t(i + 1)] == '-' || IsDigit(s[size_t(i + 1)])));
            else if (IsSpace(prev) && before != 0)
                side = (IsLetter(c) && IsDigit(before)) || ((IsLetter(c) || IsDigit(c)) && IsLetter(before));
            if (side) {
                op = 0;
                pos = i;
                return true;
            }
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && IsMultiplicativeOp(c)) {
            op = c;
            pos = i;
            return true;
        }
        if (!IsSpace(c)) before = c;
    }
    return false;
}

namespace {

// One factor of a product: a factor that holds no number (only spaces or
// currency words) counts as 1, a percentage as its hundredth part.
long double EvaluateFactor(std::string_view s, int32_t offset, int32_t depth, TCalcState& state) {
    // Tested first because EvaluateExpression raises "expression expected" for blank text. This
    // makes "5*" give 5 and "2**3" give 6, whereas "5+" is an error.
    if (std::all_of(s.begin(), s.end(), IsSpace)) return 1;
    bool empty = false, percent = false;
    const long double v = EvaluateExpression(s, offset, depth, empty, percent, state);
    if (empty) return 1;
    // In "50*10%" the second factor arrives as 10 with the flag set and becomes 0.1, so the
    // product is 5.
    return percent ? v * 0.01L : v;
}

// Adds terms from left to right. The loop keeps the depth the same for all terms, so a long sum
// does not use up MaxExpressionDepth; only nesting does.
long double EvaluateSum(std::string_view s, int32_t offset, int32_t depth, bool sign, bool split, char op,
                        int32_t pos, TCalcState& state) {
    const int32_t n = int32_t(s.size());
    const int32_t firstStart = sign ? 1 : 0;
    const int32_t firstEnd = split ? pos : n;
    bool empty = false, percent = false;
    long double r = EvaluateExpression(s.substr(size_t(firstStart), size_t(firstEnd - firstStart)),
                                       offset + firstStart, depth + 1, empty, percent, state);
    // A leading sign covers the whole first term and no more: "-2*3" is -(2*3) = -6, and "-5+3" is
    // -5+3 = -2.
    if (sign && s[0] == '-') r = -r;
    while (split) {
        const int32_t termStart = pos + 1;
        char nextOp = 0;
        int32_t nextPos = 0;
        // The search starts afresh behind the operator, so a minus directly after it is the term's
        // own sign: "5--3" becomes 5 - (-3) = 8. nextPos is relative to termStart.
        const bool more = SplitAdditive(s.substr(size_t(termStart)), nextOp, nextPos);
        const int32_t termEnd = more ? termStart + nextPos : n;
        bool termEmpty = false, termPercent = false;
        long double v = EvaluateExpression(s.substr(size_t(termStart), size_t(termEnd - termStart)),
                                           offset + termStart, depth + 1, termEmpty, termPercent, state);
        // "200+10%": ten per cent of what the sum holds so far.
        if (termPercent) v = Checked(r * v * 0.01L, state, offset + pos, termEnd - pos);
        // A percentage is already an amount by now. "200+10%+10%" adds 20, then 10% of 220, and
        // ends at 242.
        r = Checked(op == '-' ? r - v : r + v, state, offset + pos, 1);
        split = more;
        op = nextOp;
        pos = termEnd;
    }
    return r;
}

// Works from left to right, so "8/2*4" is 4*4 = 16. op and pos describe the first split found by
// the caller.
long double EvaluateProduct(std::string_view s, int32_t offset, int32_t depth, char op, int32_t pos,
                            TCalcState& state) {
    const int32_t n = int32_t(s.size());
    bool split = true;
    int32_t start = 0;
    char lead = 0;
    int32_t leadPos = 0;
    // A leading division gives the reciprocal, so "/4" is 0.25; a leading multiplication sign has
    // no effect. The next split is searched behind it, and its position is then moved back to
    // count from the start of s.
    if (op != 0 && pos == 0) {  // the text is trimmed: an operator first leads
        lead = op;
        leadPos = pos;
        start = pos + 1;
        split = SplitMultiplicative(s.substr(size_t(start)), op, pos);
        pos += start;
    }
    const int32_t firstEnd = split ? pos : n;
    long double r =
        EvaluateFactor(s.substr(size_t(start), size_t(firstEnd - start)), offset + start, depth + 1, state);
    if (lead == '/' || lead == ':') {
        // Checked before dividing, since the infinite quotient would otherwise be reported as an
        // overflow.
        if (r == 0) Raise(state, "division by zero", offset + leadPos, 1);
        r = Checked(1 / r, state, offset + leadPos, 1);
    }
    while (split) {
        // In "2(3+4)" op is 0 and pos is 1, already at the bracket, so nothing is skipped and the
        // result is 2*7 = 14.
        const int32_t factorStart = pos + (op != 0 ? 1 : 0);
        char nextOp = 0;
        int32_t nextPos = 0;
        const bool more = SplitMultiplicative(s.substr(size_t(factorStart)), nextOp, nextPos);
        const int32_t factorEnd = more ? factorStart + nextPos : n;
        const long double v = EvaluateFactor(s.substr(size_t(factorStart), size_t(factorEnd - factorStart)),
                                             offset + factorStart, depth + 1, state);
        // An implied multiplication has no character to mark, so its error covers a length of 0.
        const int32_t opLength = op != 0 ? 1 : 0;
        if (op == '/' || op == ':') {
            if (v == 0) Raise(state, "division by zero", offset + pos, 1);
            r = Checked(r / v, state, offset + pos, opLength);
        } else {
            r = Checked(r * v, state, offset + pos, opLength);
        }
        split = more;
        op = nextOp;
        pos = factorEnd;
    }
    return r;
}

}  // namespace

// Both flags are only ever set to true here, so the caller must pass them in as false. The offset
// is that of the untrimmed span; Trim advances it together with the text.
long double EvaluateExpression(std::string_view span, int32_t offset, int32_t depth, bool& emptyOperand,
                               bool& percent, TCalcState& state) {
    // Bounds the recursion, so that deeply nested brackets end in an error instead of exhausting
    // the stack.
    if (depth > MaxExpressionDepth) Raise(state, "overflow", offset, int32_t(span.size()));
    const int32_t end = offset + int32_t(span.size());
    const std::string_view s = Trim(span, offset);
    if (s.empty()) Raise(state, "expression expected", end, 0);
    const int32_t n = int32_t(s.size());

    char op = 0;
    int32_t pos = 0;
    // The loosest operators are split first, which gives the others precedence: "2+3*4" becomes 2
    // and "3*4", so 14.
    const bool sign = s[0] == '+' || s[0] == '-';
    const bool split = SplitAdditive(s, op, pos);
    if (sign || split) return EvaluateSum(s, offset, depth, sign, split, op, pos, state);

    if (SplitMultiplicative(s, op, pos)) return EvaluateProduct(s, offset, depth, op, pos, state);

    if (s.back() == '%') {
        // The value is passed up unscaled with the flag, because its meaning depends on the
        // caller: a sum takes a share of its running total, a product takes hundredths.
        percent = true;
        bool innerPercent = false;
        return EvaluateExpression(s.substr(0, size_t(n - 1)), offset, depth + 1, emptyOperand, innerPercent, state);
    }
    if (s[0] == '(') {
        // With no split found, a text that opens with a bracket must also end with one. The error
        // points just behind the last character.
        if (n < 2 || s.back() != ')') Raise(state, "closing bracket \")\" expected", offset + n, 0);
        bool innerEmpty = false, innerPercent = false;
        // The inner flags stay local, so a percentage inside brackets is not seen as one by the
        // sum or product outside.
        return EvaluateExpression(s.substr(1, size_t(n - 2)), offset + 1, depth + 1, innerEmpty, innerPercent, state);
    }
    return EvaluateNumber(s, offset, emptyOperand, state);
}

// value is written only on success. Currencies and flags gathered before a failure stay in state.
bool EvaluateText(std::string_view text, long double& value, TCalcState& state) {
    try {
        bool empty = false, percent = false;
        value = EvaluateExpression(text, 0, 0, empty, percent, state);
        return true;
    } catch (const TCalcAbort& e) {
        state.Message = e.what();
    } catch (const std::exception&) {
        state.Message = "unknown error";
        state.ErrorPos = 0;
        state.ErrorLength = 0;
    }
    return false;
}

// Gives exactly one character per byte of paragraph text, so an index in the result plus the
// clamped start is a paragraph offset; error selection and detection rely on this. A missing
// paragraph gives an empty string.
std::string CalcSpanText(const TDoc& doc, const TDocSpan& span) {
    std::string out;
    const TPar* par = doc.Par(span.Pos.Par);
    if (!par) return out;
    const int32_t from = std::clamp(span.Pos.Offset, 0, par->Text.Size);
    const int32_t to = std::clamp(span.Pos.Offset + std::max(span.Length, 0), from, par->Text.Size);
    out.reserve(size_t(to - from));
    for (int32_t k = from; k < to; ++k) {
        // Of the special characters only the nonbreaking hyphen turns into a minus; the dashes
        // become their code page 1252 bytes, which IsOperator does not accept.
        const uint8_t c = par->Text.Data[k];
        if (c >= 32)
            out += char(c);
        else if (c == scNonBreakingHyphen)
            out += '-';
        else if (c == scEmDash)
            out += char(151);
        else if (c == scEnDash)
            out += char(150);
        else if (c == scPicture || c == scOleObject || c == scNoteMark || c == scUnicodeChar)
            out += '?';  // stays in the way of a number rather than vanishing
        else
            out += ' ';  // breaks, tabs and the special spaces
    }
    return out;
}

bool EvaluateSpan(TDoc& doc, const TDocSpan& span, bool silent, long double& value, TCalcState& state) {
    state.Silent = silent;
    if (EvaluateText(CalcSpanText(doc, span), value, state)) return true;
    if (!silent) {
        const int32_t par = span.Pos.Par;
        // For "5/0" starting at offset 10 the error is at position 1 with length 1, so the
        // selection runs from 11 to 12. It is scrolled into view before the message opens.
        const int32_t at = std::max(span.Pos.Offset, 0) + state.ErrorPos;
        Select(doc, par, at, 0, at + state.ErrorLength, par);
        MakeDocPos(par, at, doc.Caret);
        ScrollCaretIntoView(doc, 0);
        ShowError("Calculation error: " + state.Message + ".");
    }
    return false;
}

std::string CalcResultText(long double sum, const TCalcState& state, const std::string& separator) {
    char buf[160];
    std::string number;
    if (std::fabs(sum) < 1e10L) {
        const auto r = std::to_chars(buf, buf + sizeof buf, sum, std::chars_format::fixed, 6);
        number.assign(buf, r.ptr);
        // Six decimals, trailing zeros dropped; two kept when the input wrote two.
        int32_t zeros = state.TwoDecimals ? 4 : 6;
        while (zeros-- > 0 && !number.empty() && number.back() == '0') number.pop_back();
        // 2.500000 becomes 2.5, or 2.50 when two decimals are kept. The count stops the trimming
        // at the decimals: 100.000000 loses six zeros, leaving "100.", and then the point.
        if (!number.empty() && number.back() == '.') number.pop_back();
        // A tiny negative such as -0.0000001 rounds to -0.000000 and is trimmed to "-0".
        if (number == "-0") number = "0";
        // to_chars writes a point whatever the locale; the user's separator goes in last, because
        // the trimming above looks for the point.
        const size_t point = number.find('.');
        if (point != std::string::npos) number.replace(point, 1, separator);
    } else {
        // One digit, five decimals, then the exponent with at least three digits.
        const auto r = std::to_chars(buf, buf + sizeof buf, sum, std::chars_format::scientific, 5);
        const std::string s(buf, r.ptr);
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        const size_t point = mantissa.find('.');
        if (point != std::string::npos) mantissa.replace(point, 1, separator);
        // Skips the "e" and its sign, then pads: 12345678901 is written as 1.23457e+10 and shown
        // as 1.23457E+010.
        std::string digits = e + 2 <= s.size() ? s.substr(e + 2) : "0";
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        number = mantissa + "E" + (e + 1 < s.size() ? s[e + 1] : '+') + digits;
    }
    auto seen = [&](int32_t w) { return (state.Currencies & (1u << w)) != 0; };
    // Amounts are not converted, and the first match in this order labels the total: "5$ + 3 eur"
    // gives "$8".
    if (seen(ccyDollars) || seen(ccyDollar) || seen(ccyDollarSign)) return "$" + number;
    if (seen(ccyUsd)) return "USD" + number;
    if (seen(ccyEur)) return number + " EUR";
    if (seen(ccyEuros) || seen(ccyEuro) || seen(ccyEuroSign)) return number + " \u20AC";
    if (seen(ccyPoundSign)) return "\u00A3" + number;
    if (seen(ccyYenSign)) return number + "\u00A5";
    return number;
}

namespace {

// The end of a paragraph's text without its mark.
int32_t TextEndWithoutMark(const TDoc& doc, int32_t p) {
    // A missing or empty paragraph gives 0, which callers treat as having no text.
    const TPar* par = doc.Par(p);
    if (!par) return 0;
    int32_t end = par->Text.Size;
    if (end > 0) {
        const uint8_t last = par->Text.Data[end - 1];
        if (last == scParagraphEnd || last == scSectionBreak) --end;
    }
    return end;
}

void ShowNeedsSelection() {
    std::string text = "The \"";
    text += OperationName(kCalculateKind);
    text += "\" operation can only be applied to a selection of text.\rMake a selection and try again.";
    ShowInfo(text);
}

}  // namespace

void Calculate(TDoc& doc) {
    if (!HasSelection(doc)) {
        const uint16_t answer = ShowOptionalMessage(
            "No calculable expression is currently selected in this document.\rWould you like Velmoria to try to "
            "detect, then select such an expression in the document?",
            mkConfirmation, kCalculateQuestion);
        if (answer != mrYes)
            ShowNeedsSelection();
        else if (!DetectExpression(doc))
            ShowInfo("Velmoria could not detect any calculable expression in this document.\rPlease, select the "
                     "desired expression manually and try again.");
        return;
    }
    // Copied first: an error replaces the selection with the part at fault.
    const TCompoundFragment& selection = *doc.Selection;
    std::vector<TFragment> fragments;
    fragments.reserve(size_t(selection.Count()));
    for (int32_t i = 0; i < selection.Count(); ++i) fragments.push_back(selection.Items(i));

    // One state serves all paragraphs, so the format of one applies to the total: "$1.50" and "2"
    // on separate lines give "$3.50".
    TCalcState state;
    long double sum = 0;
    for (const TFragment& f : fragments) {
        const int32_t last = std::min(f.End.Par, doc.ParCount() - 1);
        for (int32_t p = std::max(f.Start.Par, 0); p <= last; ++p) {
            const int32_t textEnd = TextEndWithoutMark(doc, p);
            // Only the fragment's first and last paragraphs are cut at its offsets; those between
            // count in full.
            const int32_t from = p == f.Start.Par ? std::clamp(f.Start.Offset, 0, textEnd) : 0;
            const int32_t to = p == f.End.Par ? std::clamp(f.End.Offset, from, textEnd) : textEnd;
            // Empty paragraphs are passed over, since an empty span would fail with "expression
            // expected". One that holds only spaces still fails that way.
            if (to <= from) continue;
            TDocSpan span{};
            MakeDocPos(p, from, span.Pos);
            span.Length = to - from;
            long double value = 0;
            // EvaluateSpan has already shown the error, and the clipboard has not been touched.
            if (!EvaluateSpan(doc, span, false, value, state)) return;
            sum += value;
            // Each value is finite by itself, but their sum can still overflow.
            if (!std::isfinite(sum)) {
                ShowError("Calculation error: overflow.");
                return;
            }
        }
    }
    const std::string text = CalcResultText(sum, state, platform::LocaleDecimalSeparator(0));
    if (!platform::PutClipboardText(text, {platform::kNonWholeWordsFormat})) {
        ShowError("The result could not be placed on the clipboard.");
        return;
    }
    PlayEvent(kCalculateEvent);
    GetDocHost().RequestUpdateUI();
}

bool DetectExpression(TDoc& doc) {
    const int32_t par = doc.Caret.Par;
    if (!doc.Par(par)) return false;
    const int32_t length = TextEndWithoutMark(doc, par);
    const int32_t caret = std::clamp(doc.Caret.Offset, 0, length);
    // Up to 32 characters each side; a short side leaves its room to the other.
    int32_t before = std::min(caret, kDetectSide);
    // With the caret at 10 in a text of 100, before is 10 and after grows from 32 to 54, which
    // makes 64 in all.
    int32_t after = std::min(length - caret, kDetectSide);
    if (before < kDetectSide)
        after = std::min(length - caret, kDetectWindow - before);
    else if (after < kDetectSide)
        before = std::min(caret, kDetectWindow - after);
    TDocSpan window{};
    MakeDocPos(par, caret - before, window.Pos);
    window.Length = before + after;
    const std::string text = CalcSpanText(doc, window);

    int32_t bestStart = 0, bestLength = 0;
    // Tries each stretch of the window that contains or touches the caret, from n characters
    // before it to m after. A full window of 32 on both sides means 33*33 - 1 = 1088 evaluations.
    for (int32_t n = before; n >= 0; --n) {
        for (int32_t m = 0; m <= after; ++m) {
            if (n + m == 0) continue;
            const std::string_view candidate = std::string_view(text).substr(size_t(before - n), size_t(n + m));
            // A fresh state for each candidate keeps the currencies and errors of one attempt out
            // of the next.
            TCalcState state;
            state.Silent = true;
            long double value = 0;
            if (!EvaluateText(candidate, value, state)) continue;
            // The evaluator accepts a leading division, so it is cut off here along with the
            // blanks: of "/4" only "4" would be selected.
            size_t b = 0, e = candidate.size();
            while (b < e && (IsSpace(candidate[b]) || candidate[b] == '/' || candidate[b] == ':')) ++b;
            while (e > b && IsSpace(candidate[e - 1])) --e;
            // Only a longer stretch replaces the best one, so among equals the first found wins,
            // which is the one with the largest n.
            if (int32_t(e - b) > bestLength) {
                bestStart = before - n + int32_t(b);
                bestLength = int32_t(e - b);
            }
        }
    }
    // Selection and caret are still untouched when nothing was found.
    if (bestLength == 0) return false;
    // caret - before is where the window starts in the paragraph, and bestStart counts from there.
    const int32_t start = caret - before + bestStart;
    Select(doc, par, start, 0, start + bestLength, par);
    MakeDocPos(par, start + bestLength, doc.Caret);
    ScrollCaretIntoView(doc, 0);
    return true;
}
