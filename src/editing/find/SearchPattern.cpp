#include "editing/find/SearchPattern.h"

#include <algorithm>
#include <cstdio>

#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/text/Locale.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

TToken FindPattern;
TToken ReplacePattern;
std::string PatternError;
bool IgnoreOptionalHyphens = true;
uint32_t FindPatternGeneration = 0;

const TSpecialSymbol SpecialSymbolTable[SpecialSymbolCount] = {
    {u'p', "&Paragraph End Mark", 2, 3},   {u'l', "&Line Break", 7, 3},
    {u'n', "Col&umn Break", 6, 3},         {u'm', "P&age Break", 8, 3},
    {u'b', "Section &Break", 3, 1},        {u't', "&Tab", 9, 3},
    {u'g', "Pi&cture", 10, 1},             {u'f', "&Footnote Mark", 28, 1},
    {u'e', "Endnote Mar&k", 29, 1},        {u'w', "&White Space", 27, 1},
    {u's', "Nonbreaking &Space", 12, 3},   {u'~', "Nonbreaking &Hyphen", 13, 3},
    {u'-', "Optio&nal Hyphen", 16, 3},     {u'+', "Long &Dash", 14, 3},
    {u'=', "Sho&rt Dash", 15, 3},          {u'^', "L&id Symbol", 94, 3},
    {u'?', "An&y Character", 22, 1},       {u'#', "Any Di&git", 23, 1},
    {u'$', "Any L&etter", 24, 1},          {u'U', "Any Uppercase Letter", 25, 1},
    {u'L', "Any Lowercase Letter", 26, 1}, {u'&', "Find What Text", 30, 2},
    {u'c', "Clipboard Contents", 31, 2},
};

bool IsWordCharCode(uint16_t code) {
    if (code >= pcAnyChar && code <= pcAnyLower) return true;
    return code > 32 && platform::IsCharAlpha(code);
}

void TToken::Clear() {
    Kind = tkSequence;
    Items.clear();
    Groups.clear();
    Ranges.clear();
    RangeExact.clear();
    Code = 0;
    CodeExact = 0;
    MinRepeat = MaxRepeat = 1;
    Greedy = 0;
    GroupIndex = 0;
    ReferencedByReplace = 0;
    Placed = 0;
    Split1 = Split2 = NoSplit;
    Reset();
}

void TToken::Reset() {
    Count = MinRepeat == 0 ? -1 : 0;
    RepeatCeiling = Unbounded;
    Exhausted = 0;
}

bool TToken::UsesFoundText() const { return Kind == tkGroupRef && GroupIndex == -1; }

namespace {

char16_t OemByteToChar(uint8_t b) { return OemUpperHalfToUnicode(b); }

char16_t AnsiByteToChar(uint8_t b) {
    uint32_t cp = platform::KeyboardLayoutCodePage(platform::ActiveKeyboardLayout());
    if (cp == 0 || !platform::IsSingleByteCodePage(cp)) cp = platform::SystemAnsiCodePage();
    char16_t c = platform::ByteToUtf16(cp, b);
    return c == 0xFFFD ? 0 : c;
}

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

void SetError(const std::string& message) {
    if (PatternError.empty()) PatternError = message;
}
void NotAllowed(const std::string& what) { SetError("\"" + what + "\" is not allowed."); }
void MissingBracket(char c) { SetError(std::string("Missing closing bracket \"") + c + "\"."); }

// A typed character as its code: the document's special code when it has
// one, 0 for other control characters.
uint16_t PlainCode(char16_t c) {
    uint8_t special = SpecialCharCode(c);
    if (special != kNotSpecialChar) return special;
    return c < 32 ? 0 : c;
}

struct TCompiler {
    const std::u16string& text;
    size_t i;  // 0-based
    bool wildcards;
    bool wildcardOption;  // as the user set it (the built-in pattern switches wildcards on)
    uint8_t kind;
    bool builtIn = false;
    TPatternContext context;
    TToken* root = nullptr;

    bool AtEnd() const { return i >= text.size(); }
    bool IsLast() const { return i + 1 == text.size(); }

    // One character or caret code at i; 0 for an invalid one. exact tells
    // that a caret code was used.
    uint16_t ReadChar(bool& exact) {
        exact = false;
        char16_t c = text[i];
        if (c != u'^') {
            ++i;
            return PlainCode(c);
        }
        if (i + 1 >= text.size()) {
            SetError("\"^\" must be followed by a character to form a valid special character.");
            return 0;
        }
        exact = true;
        const size_t caret = i;
        char16_t next = text[i + 1];
        if (next == u'u' || (next >= u'0' && next <= u'9')) {
            bool unicode = next == u'u';
            i += unicode ? 2 : 1;
            const size_t digitsStart = i;
            uint64_t value = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                value = std::min<uint64_t>(value * 10 + uint64_t(text[i] - u'0'), 0xFFFFFFFFull);
                ++i;
            }
            const std::u16string written = text.substr(caret, i - caret);
            uint32_t code;
            if (!unicode && value >= 32 && value <= 255) {
                bool ansi = i > digitsStart && text[digitsStart] == u'0';
                code = ansi ? AnsiByteToChar(uint8_t(value)) : OemByteToChar(uint8_t(value));
            } else {
                code = uint32_t(value) & 0xFFFF;
            }
            if (code >= 32) {
                uint8_t special = SpecialCharCode(char16_t(code));
                return special != kNotSpecialChar ? special : uint16_t(code);
            }
            switch (code) {
            case 9: return 9;
            case 11: return 7;
            case 12: return 8;
            case 13: return 2;
            case 14: return 6;
            case 1:
            case 2:
                if (kind == pkFind) return code == 1 ? 10 : 17;
                NotAllowed(code == 1 ? "^1" : "^2");
                return 0;
            default:
                NotAllowed(Utf8(written));
                return 0;
            }
        }
        i += 2;
        for (const TSpecialSymbol& s : SpecialSymbolTable) {
            if (s.Letter != next) continue;
            if (!(s.ValidIn & (kind == pkFind ? 1 : 2))) break;
            if (next == u'-' && kind == pkFind) IgnoreOptionalHyphens = false;
            return s.Code;
        }
        NotAllowed(Utf8(text.substr(caret, 2)));
        return 0;
    }

    static std::unique_ptr<TToken> NewToken(uint8_t kind) {
        auto t = std::make_unique<TToken>();
        t->Kind = kind;
        return t;
    }

    static void AddWhiteSpace(TToken& t) {
        for (uint16_t c : WhiteSpaceCodes) {
            t.Ranges.push_back(uint32_t(c) | uint32_t(c) << 16);
            t.RangeExact.push_back(0);
        }
    }

    static bool AllItemsOptional(const TToken& t) {
        if (t.Kind != tkSequence) return false;
        for (const auto& item : t.Items)
            if (item->MinRepeat != 0) return false;
        return true;
    }

    static bool IsAnyCharToken(const TToken& t) { return t.Kind == tkChar && t.Code == pcAnyChar; }

    // A group that already takes any text ("*") gains nothing from "one or
    // more of it", and its matches could be split in endlessly many ways.
    static bool HoldsAnyText(const TToken& t) {
        if (t.Kind != tkSequence) return false;
        for (const auto& item : t.Items)
            if (IsAnyCharToken(*item) && item->MaxRepeat == Unbounded) return true;
        return false;
    }

    // A repetition ("@" or "{") needs a token before it, and none directly after a "|".
    bool CanRepeat(const TToken& seq, const TToken* L, char op) const {
        if (!L) {
            SetError(std::string("\"") + op + "\" must be preceded by a character.");
            return false;
        }
        int32_t count = int32_t(seq.Items.size());
        if (&seq == root && (count == root->Split1 || count == root->Split2)) {
            NotAllowed(std::string("|") + op);
            return false;
        }
        return true;
    }

    // "{n}", "{n,}", "{n,m}" after the last token L.
    bool ReadRepeat(TToken& seq, TToken* L) {
        if (!CanRepeat(seq, L, '{')) return false;
        const size_t open = i;
        size_t close = text.find(u'}', open);
        const std::string construct = Utf8(text.substr(open, close == std::u16string::npos ? std::u16string::npos
                                                                                            : close - open + 1));
        ++i;
        auto skipBlanks = [&] {
            while (i < text.size() && text[i] == u' ') ++i;
        };
        auto readNumber = [&](int64_t& v) {
            size_t from = i;
            v = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                v = std::min<int64_t>(v * 10 + (text[i] - u'0'), Unbounded);
                ++i;
            }
            return i > from;
        };
        skipBlanks();
        int64_t n = 0, m = 0;
        bool haveN = readNumber(n);
        if (AtEnd()) {
            MissingBracket('}');
            return false;
        }
        if (!haveN) {
            NotAllowed(construct);
            return false;
        }
        skipBlanks();
        if (AtEnd()) {
            MissingBracket('}');
            return false;
        }
        int32_t minimum, maximum;
        const std::u16string listSep = platform::Utf8ToUtf16(platform::LocaleListSeparator());
        char16_t c = text[i];
        if (c == u'}') {
            if (n == 0) {
                NotAllowed(construct);
                return false;
            }
            minimum = maximum = int32_t(n);
            ++i;
        } else if (c == u',' || c == u'-' || c == u':' || (listSep.size() == 1 && c == listSep[0])) {
            ++i;
            skipBlanks();
            bool haveM = readNumber(m);
            if (!haveM) m = Unbounded;
            if (m < n) {
                NotAllowed(construct);
                return false;
            }
            if (n == 0 && m == 0) {
                NotAllowed("{0,0}");
                return false;
            }
            if (AllItemsOptional(*L)) return false;
            if (AtEnd() || text[i] != u'}') {
                MissingBracket('}');
                return false;
            }
            ++i;
            minimum = int32_t(n);
            maximum = int32_t(m);
        } else {
            NotAllowed(construct);
            return false;
        }
        if (IsAnchorKind(L->Kind)) {
            L->MinRepeat = L->MaxRepeat = 1;
        } else {
            L->MinRepeat = minimum;
            L->MaxRepeat = maximum;
            if (L->Kind == tkSequence) {
                bool greedy = false;
                for (const auto& item : L->Items)
                    if (!IsAnchorKind(item->Kind) && !IsAnyCharToken(*item)) greedy = true;
                L->Greedy = greedy;
            } else if (IsAnyCharToken(*L) && maximum == Unbounded) {
                L->Greedy = builtIn;
            } else {
                L->Greedy = 1;
            }
        }
        return true;
    }

    // "[...]" or "[!...]"; i stands on the "[".
    bool ReadClass(TToken& seq, TToken*& L) {
        if (IsLast()) {
            MissingBracket(']');
            return false;
        }
        ++i;
        auto t = NewToken(tkClass);
        if (text[i] == u'!') {
            t->Kind = tkNegClass;
            ++i;
        }
        bool rangeOpen = false, lastWasRange = false, closed = false;
        while (i < text.size()) {
            char16_t c = text[i];
            if (c == u']') {
                ++i;
                closed = true;
                break;
            }
            if (IsLast()) break;  // the last character closes, never is a member
            if (c == u'-' && !rangeOpen) {
                if (t->Ranges.empty()) {
                    NotAllowed("[-");
                    return false;
                }
                if (lastWasRange) {
                    NotAllowed("[...--");
                    return false;
                }
                if ((t->Ranges.back() & 0xFFFF) < 32) {
                    NotAllowed("[^...-");
                    return false;
                }
                rangeOpen = true;
                ++i;
                continue;
            }
            uint16_t code;
            bool exact = false;
            if (c == u'\\') {
                if (i + 2 == text.size()) {
                    SetError("\"\\\" must be followed by a character.");
                    return false;
                }
                char16_t e = text[i + 1];
                if (e < 32) return false;
                code = PlainCode(e);
                i += 2;
            } else {
                code = ReadChar(exact);
                if (code == 0) return false;
            }
            if (code == pcAnyChar) {
                NotAllowed("[...^?...]");
                return false;
            }
            if (rangeOpen) {
                uint16_t first = uint16_t(t->Ranges.back() & 0xFFFF);
                if (code < 32) {
                    NotAllowed("[...-^...");
                    return false;
                }
                if (code < first) {
                    NotAllowed("[...z-a...");
                    return false;
                }
                t->Ranges.back() = uint32_t(first) | uint32_t(code) << 16;
                rangeOpen = false;
                lastWasRange = true;
                auto add = [&](uint16_t ch) {
                    t->Ranges.push_back(uint32_t(ch) | uint32_t(ch) << 16);
                    t->RangeExact.push_back(0);
                };
                if (first == u'a' && code == u'z') {
                    add(0x00E6);
                    add(0x0153);
                } else if (first == u'A' && code == u'Z') {
                    add(0x00C6);
                    add(0x0152);
                }
                continue;
            }
            lastWasRange = false;
            if (code == pcWhiteSpace) {
                AddWhiteSpace(*t);
            } else {
                t->Ranges.push_back(uint32_t(code) | uint32_t(code) << 16);
                t->RangeExact.push_back(exact ? 1 : 0);
            }
        }
        if (rangeOpen) {
            NotAllowed("...-]");
            return false;
        }
        if (!closed) {
            MissingBracket(']');
            return false;
        }
        if (t->Ranges.empty()) {
            NotAllowed("[]");
            return false;
        }
        L = t.get();
        seq.Items.push_back(std::move(t));
        return true;
    }

    // Index of a group of the find pattern among its root items, -1 when nested.
    static int32_t ItemIndexOfGroup(const TToken* group) {
        for (size_t k = 0; k < FindPattern.Items.size(); ++k)
            if (FindPattern.Items[k].get() == group) return int32_t(k);
        return -1;
    }

    // "\" and what follows; i stands on the "\".
    bool ReadEscape(TToken& seq, TToken*& L) {
        if (IsLast()) {
            SetError("\"\\\" must be followed by a character.");
            return false;
        }
        char16_t c = text[i + 1];
        i += 2;
        if (c >= u'0' && c <= u'9') {
            int32_t n = c - u'0';
            const std::vector<TToken*>& groups = kind == pkFind ? root->Groups : FindPattern.Groups;
            if (n == 0 || n > int32_t(groups.size())) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "\"\\%d\" is not a valid group number.", n);
                SetError(buf);
                return false;
            }
            if (kind == pkReplace) {
                int32_t at = ItemIndexOfGroup(groups[size_t(n - 1)]);
                bool before = FindPattern.Split1 != NoSplit && at < FindPattern.Split1;
                bool after = FindPattern.Split2 != NoSplit && at >= FindPattern.Split2;
                if (before || after) {
                    NotAllowed(std::string("\\") + char('0' + n));
                    return false;
                }
            }
            auto t = NewToken(tkGroupRef);
            t->GroupIndex = n - 1;
            L = t.get();
            seq.Items.push_back(std::move(t));
            return true;
        }
        if (c < 32) return false;
        auto t = NewToken(tkChar);
        t->Code = PlainCode(c);
        L = t.get();
        seq.Items.push_back(std::move(t));
        return true;
    }

    bool Sequence(TToken& seq, int32_t level) {
        TToken* L = nullptr;
        int32_t anchors = 0;
        auto append = [&](std::unique_ptr<TToken> t) {
            L = t.get();
            seq.Items.push_back(std::move(t));
        };
        bool groupClosed = false;
        while (!AtEnd()) {
            char16_t c = text[i];
            bool op = wildcards && std::u16string_view(u"()*<>?@[]{|}\\").find(c) != std::u16string_view::npos;
            if (op && kind == pkReplace && c != u'\\') op = false;
            if (!op) {
                bool exact = false;
                uint16_t code = ReadChar(exact);
                if (code == 0) return false;
                if (code == pcWhiteSpace) {
                    auto t = NewToken(tkClass);
                    AddWhiteSpace(*t);
                    t->MaxRepeat = Unbounded;
                    t->Greedy = 1;
                    append(std::move(t));
                } else {
                    auto t = NewToken(tkChar);
                    t->Code = code;
                    t->CodeExact = exact;
                    append(std::move(t));
                }
                continue;
            }
            if (c == u'\\') {
                if (!ReadEscape(seq, L)) return false;
                continue;
            }
            if (c == u'[') {
                if (!ReadClass(seq, L)) return false;
                continue;
            }
            if (c == u'{') {
                if (!ReadRepeat(seq, L)) return false;
                continue;
            }
            switch (c) {
            case u'?': {
                auto t = NewToken(tkChar);
                t->Code = pcAnyChar;
                append(std::move(t));
                ++i;
                break;
            }
            case u'*': {
                auto t = NewToken(tkChar);
                t->Code = pcAnyChar;
                t->MinRepeat = 0;
                t->MaxRepeat = Unbounded;
                append(std::move(t));
                ++i;
                break;
            }
            case u'(': {
                if (level > 0) {
                    NotAllowed("(...(...)...)");
                    return false;
                }
                if (IsLast()) {
                    MissingBracket(')');
                    return false;
                }
                ++i;
                auto group = NewToken(tkSequence);
                TToken* g = group.get();
                append(std::move(group));
                if (!Sequence(*g, 1)) return false;
                root->Groups.push_back(g);
                break;
            }
            case u')':
                if (level == 0) {
                    SetError("Closing bracket \")\" with no opening bracket.");
                    return false;
                }
                ++i;
                groupClosed = true;
                break;
            case u']':
            case u'}':
                SetError(std::string("Closing bracket \"") + char(c) + "\" with no opening bracket.");
                return false;
            case u'<':
                ++i;
                if (L && L->Kind == tkWordEnd) {
                    NotAllowed("><");
                    return false;
                }
                if (L && L->Kind == tkWordStart) {
                    size_t n = seq.Items.size();
                    if (n >= 2 && seq.Items[n - 2]->Kind == tkParStart) {
                        NotAllowed("<<<<");
                        return false;
                    }
                    L->Kind = tkParStart;
                } else {
                    append(NewToken(tkWordStart));
                    ++anchors;
                }
                break;
            case u'>':
                ++i;
                if (L && IsAnchorKind(L->Kind)) {
                    NotAllowed("<>");
                    return false;
                }
                append(NewToken(tkWordEnd));
                ++anchors;
                break;
            case u'@': {
                ++i;
                if (!CanRepeat(seq, L, '@')) return false;
                if (AllItemsOptional(*L) || HoldsAnyText(*L)) return false;
                if (!IsAnchorKind(L->Kind)) {
                    L->MaxRepeat = Unbounded;
                    L->Greedy = 0;
                }
                break;
            }
            case u'|': {
                ++i;
                if (level > 0) {
                    NotAllowed("(...|...)");
                    return false;
                }
                int32_t count = int32_t(seq.Items.size());
                if (root->Split1 == NoSplit) {
                    root->Split1 = count;
                } else if (root->Split2 == NoSplit) {
                    if (count == root->Split1) {
                        NotAllowed("||");
                        return false;
                    }
                    root->Split2 = count;
                } else {
                    NotAllowed("...|...|...|...");
                    return false;
                }
                break;
            }
            default:
                return false;
            }
            if (groupClosed) break;
        }
        if (level > 0 && !groupClosed) {
            MissingBracket(')');
            return false;
        }
        return Finish(seq, anchors);
    }

    bool Finish(TToken& seq, int32_t anchors) {
        if (kind == pkReplace) {
            bool found = false, group = false;
            for (auto& item : seq.Items) {
                if (item->Kind == tkChar && item->Code == pcFoundText) {
                    item->Kind = tkGroupRef;
                    item->GroupIndex = -1;
                    found = true;
                } else if (item->Kind == tkGroupRef && item->GroupIndex >= 0) {
                    group = true;
                }
            }
            if (found && group) {
                NotAllowed("^&...\\n");
                return false;
            }
            return true;
        }
        if (int32_t(seq.Items.size()) <= anchors) return false;
        if (context.WholeWords && !wildcardOption) {
            if (builtIn || IsWordCharCode(seq.Items.front()->Code))
                seq.Items.insert(seq.Items.begin(), NewToken(tkWordStart));
            if (builtIn || IsWordCharCode(seq.Items.back()->Code)) seq.Items.push_back(NewToken(tkWordEnd));
        }
        return true;
    }
};

}  // namespace

bool TToken::Compile(const std::u16string& source, int32_t& position, bool wildcards, uint8_t patternKind,
                     int32_t level, const TPatternContext& context) {
    Kind = tkSequence;
    Items.clear();
    if (level == 0) {
        Clear();
        PatternError.clear();
        if (patternKind == pkFind) {
            IgnoreOptionalHyphens = true;
            ++FindPatternGeneration;
        }
    }
    std::u16string text = source;
    size_t start = position > 0 ? size_t(position - 1) : 0;
    bool wildcardOption = wildcards;
    bool builtIn = false;
    if (level == 0 && patternKind == pkFind && start >= text.size()) {
        text = context.ParagraphFormatSearched ? BuiltInParagraphPattern : BuiltInCharacterPattern;
        start = 0;
        wildcards = true;
        builtIn = true;
    }
    TCompiler compiler{text, start, wildcards, wildcardOption, patternKind, builtIn, context, this};
    bool ok = compiler.Sequence(*this, level);
    position = int32_t(std::min(compiler.i, text.size())) + 1;
    // A broken tree never reaches the matcher.
    if (!ok && level == 0) {
        Items.clear();
        Groups.clear();
    }
    return ok;
}
