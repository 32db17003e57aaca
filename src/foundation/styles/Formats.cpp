#include "foundation/styles/Formats.h"

#include "foundation/graphics/FontTableLink.h"

namespace {

constexpr int32_t kAutomaticColor = int32_t(0xFF000000u);
constexpr int32_t kEnglishUS = 0x0409;

constexpr TCharFormat MakeDefaultCharFormat(int32_t language) {
    TCharFormat f{};
    f[caFont] = 0;
    f[caSize] = 24;
    f[caUnderlineColor] = kAutomaticColor;
    f[caCharStyle] = -1;
    f[caColor] = kAutomaticColor;
    f[caHighlight] = kAutomaticColor;
    f[caCharScale] = 100;
    f[caLanguage] = language & 0xFFFF;
    return f;
}

constexpr TParFormat MakeDefaultParFormat() {
    TParFormat f{};
    f[paLineSpacing] = 240;
    f[paLineSpacingMultiple] = 1;
    f[paOutlineLevel] = 9;
    f[paTabTable] = -1;
    return f;
}

// Two set font indexes name the same font when their entries share a font id.
bool SameFont(int32_t a, int32_t b) {
    if (a == b) return true;
    return a != NotSet && b != NotSet && FontIdOfEntry(a) == FontIdOfEntry(b);
}

constexpr TCharFormat MakeStyleBaseCharFormat(TCharFormat f) {
    f[caFont] = NotSet;
    f[caSize] = NotSet;
    return f;
}

constexpr TParFormat MakeStyleBaseParFormat(TParFormat f) {
    f[paFirstIndent] = NotSet;
    f[paLeftIndent] = NotSet;
    f[paRightIndent] = NotSet;
    f[paAlignment] = NotSet;
    return f;
}

constexpr TCharFormat MakeBoldCharFormat(TCharFormat f) {
    f[caBold] = 1;
    return f;
}

} // namespace

// Constant-initialised, so code that runs during other units' start-up sees them filled.
TCharFormat DefaultCharFormat = MakeDefaultCharFormat(kEnglishUS);
TParFormat DefaultParFormat = MakeDefaultParFormat();
TCharFormat StyleBaseCharFormat = MakeStyleBaseCharFormat(MakeDefaultCharFormat(kEnglishUS));
TParFormat StyleBaseParFormat = MakeStyleBaseParFormat(MakeDefaultParFormat());
TCharFormat LineLayoutCharFormat = MakeDefaultCharFormat(kEnglishUS);
TCharFormat BoldCharFormat = MakeBoldCharFormat(MakeDefaultCharFormat(kEnglishUS));

void FillFormatConstants(int32_t defaultLanguage) {
    DefaultCharFormat = MakeDefaultCharFormat(defaultLanguage);
    DefaultParFormat = MakeDefaultParFormat();
    StyleBaseCharFormat = MakeStyleBaseCharFormat(DefaultCharFormat);
    StyleBaseParFormat = MakeStyleBaseParFormat(DefaultParFormat);
    LineLayoutCharFormat = DefaultCharFormat;
    BoldCharFormat = MakeBoldCharFormat(DefaultCharFormat);
}

bool SameCharFormat(const TCharFormat& a, const TCharFormat& b) {
    if (!SameFont(a[caFont], b[caFont])) return false;
    for (int i = 1; i < CharAttributeCount; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void MergeCharFormat(TCharFormat& acc, const TCharFormat& fmt) {
    if (!SameFont(acc[caFont], fmt[caFont])) acc[caFont] = NotSet;
    for (int i = 1; i < CharAttributeCount; ++i)
        if (acc[i] != fmt[i]) acc[i] = NotSet;
}

void FillCharFormat(TCharFormat& fmt, const TCharFormat& source) {
    for (int i = CharAttributeCount - 1; i >= 0; --i)
        if (fmt[i] == NotSet && source[i] != NotSet) fmt[i] = source[i];
}

void StripCharFormat(TCharFormat& fmt, const TCharFormat& base) {
    if (fmt[caFont] != NotSet && base[caFont] != NotSet && SameFont(fmt[caFont], base[caFont]))
        fmt[caFont] = NotSet;
    for (int i = 1; i < CharAttributeCount; ++i)
        if (fmt[i] == base[i]) fmt[i] = NotSet;
}

void MergeParFormat(TParFormat& acc, const TParFormat& fmt) {
    for (int i = 0; i < ParAttributeCount; ++i)
        if (acc[i] != fmt[i]) acc[i] = NotSet;
}

void FillParFormat(TParFormat& fmt, const TParFormat& source) {
    for (int i = ParAttributeCount - 1; i >= 0; --i)
        if (fmt[i] == NotSet && source[i] != NotSet) fmt[i] = source[i];
}

void StripParFormat(TParFormat& fmt, const TParFormat& base) {
    // The two indents and the two line-spacing words only mean something together.
    if (fmt[paFirstIndent] == base[paFirstIndent] && fmt[paLeftIndent] == base[paLeftIndent]) {
        fmt[paFirstIndent] = NotSet;
        fmt[paLeftIndent] = NotSet;
    } else if (fmt[paFirstIndent] == 0 && base[paFirstIndent] == 0) {
        fmt[paFirstIndent] = NotSet;
    }
    if (fmt[paLineSpacing] == base[paLineSpacing] &&
        fmt[paLineSpacingMultiple] == base[paLineSpacingMultiple]) {
        fmt[paLineSpacing] = NotSet;
        fmt[paLineSpacingMultiple] = NotSet;
    }
    for (int i = paRightIndent; i < ParAttributeCount; ++i)
        if (fmt[i] == base[i]) fmt[i] = NotSet;
}
