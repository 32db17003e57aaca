#include "editing/operations/SmartSpacing.h"

#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/model/Words.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/Typing.h"
#include "foundation/text/CharTables.h"

namespace {

TSmartSpaceOptionsLookup gLookup = nullptr;
uint8_t gTimeSeparator = ':';

bool IsFrench(int32_t language) { return language != NotSet && (language & 0x3FF) == 0x0C; }

bool SpaceLike(uint8_t c) {
    return c == ' ' || c == scNonBreakingSpace || c == scEnSpace || c == scEmSpace || c == scQuarterEmSpace;
}

bool Digit(uint8_t c) { return DigitChars[c] != 0; }

// The classification state of one paragraph with one language's tables,
// the quote style already folded into them.
struct TContext {
    const uint8_t* text;
    int32_t length;
    TSmartSpaceLangOptions opt;

    uint8_t At(int32_t i) const { return i >= 0 && i < length ? text[i] : 0; }

    bool Opening(uint8_t c) const {
        if (c == 132) return true;
        if (c == 147 && opt.Quotes != 2) return true;
        return opt.Quotes == 3 ? c == 187 : c == 171;
    }
    // The character at q with straight and single quotes read as the
    // opening or closing quote they stand for.
    uint8_t Resolved(int32_t q) const {
        uint8_t c = At(q);
        if (c == 145) return 147;
        if (c == 146) return 148;
        if (c != 34 && c != 39) return c;
        if (q == 0) return 147;
        uint8_t before = At(q - 1);
        if (SpaceLike(before)) return 147;
        if (opt.SepL[before] && before != 34 && before != 39 && before != 145 && !Opening(before)) return 147;
        return 148;
    }
};

void PrepareContext(TDoc& doc, int32_t par, int32_t offset, const TSmartSpaceLangOptions* options, TContext& ctx) {
    const TPar& p = *doc.Par(par);
    ctx.text = p.Text.Data;
    ctx.length = p.Text.Size;
    if (options)
        ctx.opt = *options;
    else
        SmartSpaceOptionsFor(LanguageAt(doc, par, offset), ctx.opt);
    // The quote style decides which quote characters open and close; the
    // tables are a copy, so the caller's stay as they are.
    if (ctx.opt.Quotes == 2) {
        ctx.opt.SepL[147] = ctx.opt.SepL[148];
        ctx.opt.SepR[147] = ctx.opt.SepR[148];
    } else if (ctx.opt.Quotes == 3) {
        std::swap(ctx.opt.SepL[171], ctx.opt.SepL[187]);
        std::swap(ctx.opt.SepR[171], ctx.opt.SepR[187]);
    }
}

uint8_t LeftClass(TDoc& doc, int32_t par, const TContext& c, int32_t n) {
    if (n <= 0) return sscWantsSpaceBefore;
    if (SpaceLike(c.At(n - 1))) return sscSpace;
    if (1 < n && n < c.length - 1 && Digit(c.At(n - 2)) && c.At(n - 1) == gTimeSeparator && Digit(c.At(n)))
        return sscWantsSpaceBefore;
    uint8_t ch = c.Resolved(n - 1);
    uint8_t cls = c.opt.SepL[ch] ? sscWantsSpaceBefore : c.opt.SepR[ch] ? sscWantsSpaceAfter : sscOrdinary;
    if (cls == sscWantsSpaceBefore) {
        // Punctuation inside an address or a path is part of it.
        TDocPos pos{par, n, 0, 0};
        TDocSpan link = LinkTokenAt(doc, pos);
        if (link.Length > 0 && link.Pos.Offset < n) return sscOrdinary;
        TDocSpan path = FilePathAt(doc, pos);
        if (path.Length > 0 && path.Pos.Offset < n) return sscOrdinary;
    }
    return cls;
}

uint8_t RightClass(const TContext& c, int32_t n) {
    if (n >= c.length) return sscWantsSpaceAfter;
    if (0 < n && n < c.length - 2 && Digit(c.At(n - 1)) && c.At(n) == gTimeSeparator && Digit(c.At(n + 1)))
        return sscWantsSpaceAfter;
    uint8_t ch = c.Resolved(n);
    if (SpaceLike(ch)) return sscSpace;
    if (c.opt.SepR[ch]) return sscWantsSpaceAfter;
    if (c.opt.SepL[ch]) return sscWantsSpaceBefore;
    return sscOrdinary;
}

bool ParHasFieldMarks(const TPar& p) {
    for (int32_t i = 0; i + ParTagSize <= p.Content.Size;) {
        if (p.Content.Data[i] == 0) {
            if (IsFieldMarkKind(TagKindAt(p.Content.Data + i))) return true;
            i += ParTagSize;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

void SetSmartSpaceOptionsLookup(TSmartSpaceOptionsLookup lookup) { gLookup = lookup; }
void SetSmartSpaceTimeSeparator(uint8_t c) { gTimeSeparator = c ? c : ':'; }

void SmartSpaceOptionsFor(int32_t language, TSmartSpaceLangOptions& options) {
    bool french = IsFrench(language);
    const TCharTable& before = CharClassTables[french ? ccSpaceBeforeFrench : ccSpaceBefore];
    const TCharTable& after = CharClassTables[french ? ccSpaceAfterFrench : ccSpaceAfter];
    options = TSmartSpaceLangOptions{};
    options.SepL = before;
    options.SepR = after;
    if (gLookup) gLookup(language, options);
    // The control codes are never the user's to choose: breaks, marks and
    // tabs keep the text next to them tight.
    for (int c = 0; c < 32; ++c) {
        options.SepL[size_t(c)] = before[size_t(c)];
        options.SepR[size_t(c)] = after[size_t(c)];
    }
}

void SmartSpaceContext(TDoc& doc, int32_t par, int32_t offset, uint8_t out[5],
                       const TSmartSpaceLangOptions* options) {
    for (int i = 0; i < 5; ++i) out[i] = 0;
    if (!doc.Par(par)) return;
    TContext c;
    PrepareContext(doc, par, offset, options, c);
    int32_t n = std::clamp(offset, 0, c.length);
    out[0] = LeftClass(doc, par, c, n);
    out[1] = RightClass(c, n);
    uint8_t after = n < c.length ? c.Resolved(n) : 0;
    out[2] = n < c.length && c.opt.SepL[after] ? 1 : 0;
    out[3] = n >= c.length || c.opt.SepR[after] ? 1 : 0;
    out[4] = !out[2] && !out[3] ? 1 : 0;
}

bool FieldMarkAt(TDoc& doc, const TDocPos& pos) {
    TPar* p = doc.Par(pos.Par);
    if (!p || !ParHasFieldMarks(*p)) return false;
    p->NormalizeTags();
    int32_t offset = 0;
    if (pos.Offset > 0) {
        offset = p->CharToBufferOffset(pos.Offset - 1);
        offset += IsTagAt(p->Content, offset) ? ParTagSize : 1;
    }
    return IsTagAt(p->Content, offset) && IsFieldMarkKind(TagKindAt(p->Content.Data + offset));
}

void AdjustSmartSpaces(TDoc& doc, const TDocPos& pos, TSmartSpaceResult& result) {
    result = TSmartSpaceResult{};
    doc.PushFlag(dfSmartSpacing);
    doc.PostActions->Caret = pos;
    MergePostActions(doc);
    const int32_t p = pos.Par;
    if (p < 0 || p >= doc.ParCount()) {
        doc.PopFlag();
        return;
    }
    TContext c;
    PrepareContext(doc, p, pos.Offset, nullptr, c);
    const int32_t n = std::clamp(pos.Offset, 0, c.length);
    auto wantsNeighbour = [](uint8_t left, uint8_t right) {
        return (left == sscWantsSpaceAfter || left == sscOrdinary) &&
               (right == sscWantsSpaceBefore || right == sscOrdinary);
    };

    if (wantsNeighbour(LeftClass(doc, p, c, n), RightClass(c, n)) && !FieldMarkAt(doc, {p, n, 0, 0})) {
        UpdateFormatState(doc, {p, n, 0, 0}, true);
        TMemory space;
        space.AppendByte(' ');
        InsertText(doc, space, {p, n, 0, 0}, 0);
        result.Inserted = 1;
        doc.PopFlag();
        return;
    }

    int32_t b = 0, a = 0;
    while (n - b > 0 && c.At(n - b - 1) == ' ' && LeftClass(doc, p, c, n - b) == sscSpace) ++b;
    while (n + a < c.length && c.At(n + a) == ' ' && RightClass(c, n + a) == sscSpace) ++a;
    // The run may reach further than the plain spaces counted: a no-break
    // or wide space stops the count and is never trimmed.
    if (wantsNeighbour(LeftClass(doc, p, c, n - b), RightClass(c, n + a))) {
        auto sentenceEnd = [&](int32_t i) { return IsCharInClass(ccSentenceEnd, c.At(i)); };
        if (b == 0) {
            if (a == 2 && c.opt.TwoSentSpcs && sentenceEnd(n - 1))
                a = 0;
            else
                a = std::max(a - 1, 0);
        } else if (b == 2 && c.opt.TwoSentSpcs && sentenceEnd(n - 3)) {
            b = 0;
        } else {
            --b;
        }
    }
    if (b + a > 0 && !FieldMarkAt(doc, {p, n - b, 0, 0}) && !FieldMarkAt(doc, {p, n + a, 0, 0})) {
        DeleteText(doc, nullptr, {p, n - b, 0, 0}, {p, n + a, 0, 0}, 0);
        result.RemovedBefore = b;
        result.RemovedAfter = a;
    }
    doc.PopFlag();
}
