// The RTF reader: entry, the group walk, text, special characters, Unicode,
// the group-state stack and the dispatch of destination groups.
#include <algorithm>
#include <cstring>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderState.h"
#include "platform/text/CodePages.h"

namespace {

// Returns -1 for a byte that is no hex digit. Callers test both digits before combining them, so a
// damaged "\'" escape yields no character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lengths are compared first, so a longer word that merely starts with the given one does not
// match.
bool TokenIs(const TRtfToken& token, std::string_view word) {
    return size_t(token.LettersLength) == word.size() && std::memcmp(token.Text, word.data(), word.size()) == 0;
}

}  // namespace

// The document must already hold a main-story paragraph, because the field state starts on the
// last one. The font list is seeded with a default entry whose number is INT32_MAX, out of reach
// of ordinary font numbers in a file.
TRtfReader::TRtfReader(TDoc& doc, const TRtfReadOptions& options) : Doc(doc), Options(options) {
    Fields.Doc = &doc;
    Fields.CurPar = doc.Par(doc.StoryParCount[stMain] - 1);
    CharFmt = DefaultCharFormat;
    TDocFontInfo def;
    def.Number = INT32_MAX;
    def.FontIndex = DefaultCharFormat[caFont];
    def.Name = "Times New Roman";
    Fonts.push_back(def);
    StateStack.reserve(25);
}

TRtfReader::~TRtfReader() = default;

// --- Input -------------------------------------------------------------------------

int32_t TRtfReader::TakeControlWord(TRtfToken& token) {
    // Pos stands on the backslash, and splitting starts at the byte behind it.
    SplitRtfControlWord(&Input[Pos + 1], &Input[End], token);
    // At least two bytes are consumed even if the tokeniser reports no length, so a loop that
    // calls this always moves forward. Pos is held to End and never enters the padding.
    Pos = std::min(End, Pos + 1 + size_t(std::max(token.TotalLength, 1)));
    const int32_t index = FindRtfControlWord(token);
    // "bin" is recognised here by its letters, since the table lookup gives no index for it.
    // Stepping over its data keeps raw braces and backslashes from being read as RTF. A zero or
    // negative count skips nothing.
    if (index < 0 && TokenIs(token, "bin")) {
        // Raw bytes follow; their count comes from the file, so it is held to what is there.
        const int32_t n = RtfWordParameter(token);
        if (n > 0) Pos = std::min(End, Pos + size_t(n));
    }
    return index;
}

// Looks at the first word of the group that opens at Pos without moving Pos, so OpenGroup can
// still choose between skipping, dispatching and entering the group. Returns -1 if the group does
// not start with a control word.
int32_t TRtfReader::PeekGroupWord(bool& star, size_t& wordLength) const {
    size_t q = Pos + 1;
    star = q + 1 < End && Input[q] == '\\' && Input[q + 1] == '*';
    if (star) {
        q += 2;
        while (q < End && (Input[q] == ' ' || Input[q] == '\r' || Input[q] == '\n')) ++q;
    }
    wordLength = 0;
    if (!(q + 1 < End && Input[q] == '\\' && IsRtfLetter(Input[q + 1]))) return -1;
    size_t n = 0;
    while (q + 1 + n < End && IsRtfLetter(Input[q + 1 + n]) && n <= size_t(kRtfMaxWordLength)) ++n;
    // The loop stops one letter past the maximum, so an overlong word keeps a length above the
    // limit instead of being cut down to a valid one.
    wordLength = n;
    TRtfToken token;
    token.Text = &Input[q + 1];
    token.LettersLength = int32_t(n);
    token.TotalLength = int32_t(n);
    return FindRtfControlWord(token);
}

void TRtfReader::SkipGroup() {
    if (Peek() != '{') return;
    ++Pos;
    SkipRest();
}

// Expects Pos behind the opening brace, hence the depth of 1, and consumes the matching closing
// brace. In "a{b}\}c}" the depth goes 1, 2, 1, the escaped brace is passed over, and the last
// brace ends the skip. Input that ends early stops it too.
void TRtfReader::SkipRest() {
    int32_t depth = 1;
    while (Pos < End) {
        const char c = Input[Pos];
        if (c == '\\') {
            // Only "bin" with a number directly behind it counts, so a longer word with the same
            // beginning is not taken for it. TakeControlWord then jumps over the raw bytes, whose
            // braces must not change the depth.
            if (Pos + 4 < End && std::memcmp(&Input[Pos + 1], "bin", 3) == 0 &&
                (Input[Pos + 4] == '-' || (Input[Pos + 4] >= '0' && Input[Pos + 4] <= '9'))) {
                TRtfToken token;
                TakeControlWord(token);
                continue;
            }
            // Two bytes are enough: they cover an escaped brace or backslash, and the remaining
            // letters of a control word pass as ordinary bytes.
            Pos = std::min(End, Pos + 2);
        } else if (c == '{') {
            ++depth;
            ++Pos;
        } else if (c == '}') {
            ++Pos;
            if (--depth == 0) return;
        } else {
            ++Pos;
        }
    }
}

// --- Model -------------------------------------------------------------------------

int32_t TRtfReader::ListParCount() const {
    return List ? int32_t(List->size()) : Doc.StoryParCount[stMain];
}

// Paragraphs go to List while one is set, otherwise to the main story. A list paragraph gets its
// default format here. It is held by pointer, so the returned reference survives later growth of
// the list.
TPar& TRtfReader::NewParagraph() {
    if (!List) return Doc.AppendParagraph(stMain);
    List->push_back(std::make_unique<TPar>(&Doc));
    TPar& par = *List->back();
    par.Format = DefaultParFormat;
    return par;
}

int32_t TRtfReader::PlainLength() const { return Fields.CurPar->Text.Size; }

// --- State -------------------------------------------------------------------------

void TRtfReader::PushState() {
    // Pending tabs are flushed into the paragraph format before it is copied, so that the saved
    // state includes them.
    if (TabTable.Count() > 0) FlushTabs(CurPar().Format);
    StateStack.push_back({CharFmt, CurPar().Format, UcCount, Has(rfDeleted)});
}

// Restores what PushState saved and does nothing on an empty stack. Each character attribute that
// differs also gets a tag in the content, because the text behind the group must be marked with
// the outer formatting again. Attributes that are unchanged write nothing.
void TRtfReader::PopState() {
    if (StateStack.empty()) return;
    // This has to be a copy, as a reference would dangle after pop_back.
    const TRtfGroupState s = StateStack.back();
    StateStack.pop_back();
    for (int a = CharAttributeCount - 1; a >= 0; --a)
        if (s.CharFormat[a] != CharFmt[a]) {
            CharFmt[a] = s.CharFormat[a];
            AppendParagraphTag(CurPar().Content, uint8_t(a), CharFmt[a]);
        }
    // The format goes to the paragraph that is current now, which may be a later one than at
    // PushState if the group contained a paragraph end.
    CurPar().Format = s.ParFormat;
    UcCount = s.UcCount;
    Set(rfDeleted, s.Deleted);
}

// --- Text --------------------------------------------------------------------------

void TRtfReader::AppendText(const char* bytes, int32_t n) {
    if (n <= 0) return;
    TPar& par = CurPar();
    // Converted bytes go in one at a time through AppendTextByte, because the conversion can
    // produce bytes that need its special treatment and must not be appended as a plain block.
    if (Has(rfMac)) {
        const std::string converted = MacRomanToAnsi(std::string_view(bytes, size_t(n)));
        for (char c : converted) AppendTextByte(uint8_t(c));
        return;
    }
    // Content mixes text with format tags while Text holds characters only, so every plain byte
    // has to go into both.
    par.Content.Append(bytes, n);
    par.Text.Append(bytes, n);
}

void TRtfReader::AppendSpecial(uint8_t code) { AppendSpecialChar(CurPar(), code); }

void TRtfReader::AppendTextByte(uint8_t b) { AppendTextByteToPar(CurPar(), b); }

void TRtfReader::AppendFontByte(uint8_t b) {
    // In a font of a double-byte character set, bytes that would be dashes
    // or a no-break space of the Western page lead (or end) a character of
    // two bytes and stay as they are.
    if (b >= 0x80 && FontManager) {
        const int32_t charset = FontManager->CharsetOf(CharFmt[caFont]);
        if (charset == 128 || charset == 129 || charset == 134 || charset == 136) {
            const char c = char(b);
            AppendText(&c, 1);
            return;
        }
    }
    AppendTextByte(b);
}

void TRtfReader::AppendUnicode(int32_t n) {
    // RTF writes the character as a signed 16-bit number, so the value is wrapped: -3913 becomes
    // 65536 - 3913 = 61623, which is U+F0B7.
    const char16_t c = char16_t(uint16_t(uint32_t(n)));
    if (c == 0) return;  // "\u" without a character
    const uint32_t page = CodePageOfChar(c, kCodePageNotSet);
    uint8_t b = 0;
    // The byte form is tried first. A character without a known page, from a multi-byte page, or
    // without a usable byte falls through to the special codes and finally to the Unicode tag.
    if (page != kCodePageNotSet && platform::IsSingleByteCodePage(page) && platform::Utf16ToByte(page, c, b) &&
        b != 0) {
        // The character goes in as a byte of a font whose character set holds it.
        int32_t font = CharFmt[caFont];
        uint32_t fontPage = 1252;
        if (FontManager) {
            const int32_t charset = FontManager->CharsetOf(font);
            fontPage = charset == NotSet ? 1252 : CharsetToCodePage(uint8_t(charset));
        }
        // If the current font already covers the page, the byte needs no font change. Inside the
        // stylesheet the byte is written without font tags in any case.
        if (fontPage == page || Has(rfInStylesheet)) {
            AppendTextByte(b);
            return;
        }
        if (FontManager) {
            // Looks for the same font under the other character set. A negative result or the
            // current font itself means there is nothing to switch to.
            const int32_t other = FontManager->FontIndexForCharset(FontManager->FontIdOf(font), CodePageToCharset(page));
            if (other >= 0 && other != font) {
                // The font changes for this one byte only. With current font 3 and other font 7,
                // the content gets a tag for 7, the byte, then a tag for 3. CharFmt stays
                // untouched, so it still agrees with the text that follows.
                AppendParagraphTag(CurPar().Content, caFont, other);
                AppendTextByte(b);
                AppendParagraphTag(CurPar().Content, caFont, font);
                return;
            }
        }
        // No font of that character set to be had: keep the character itself.
    }
    const uint8_t special = SpecialCharCode(c);
    if (special != kNotSpecialChar) {
        AppendSpecial(special);
        return;
    }
    // The tag in Content carries the real character, while Text gets a single placeholder byte so
    // that the character still takes up one position there.
    AppendParagraphTag(CurPar().Content, tkUnicodeChar, int32_t(c));
    CurPar().Text.AppendByte(scUnicodeChar);
}

void TRtfReader::SkipUnicodeFallback() {
    int32_t count = UcCount;
    while (count > 0 && Pos < End) {
        const char c = Input[Pos];
        if (c == '\\') {
            const char n = Peek(1);
            if (IsRtfLetter(n)) {
                TRtfToken token;
                TakeControlWord(token);
                continue;
            }
            // A hex escape is four bytes long and an escaped symbol two, yet either counts as one
            // character.
            Pos = std::min(End, Pos + (n == '\'' ? 4 : 2));
            --count;
        } else if (c == '{') {
            SkipGroup();
        } else if (c == '}') {
            // A fallback never reaches past its group: the brace belongs to the group.
            return;
        } else {
            ++Pos;
            // Line ends and other control bytes are passed over without using up the count.
            if (uint8_t(c) >= 0x20) --count;
        }
    }
}

// --- Collecting text ----------------------------------------------------------------

void TRtfReader::ReadText(std::string& text, std::u16string* wide, char stopChar) {
    const uint32_t ansi = platform::SystemAnsiCodePage();
    auto addBytes = [&](const char* p, size_t n) {
        if (wide)
            *wide += platform::BytesToUtf16(std::string_view(p, n), ansi);
        else
            text.append(p, n);
    };
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t) {
        if (index == rwU) {
            const char16_t ch = char16_t(uint16_t(uint32_t(RtfWordParameter(token))));
            if (ch == 0) {
                // "\u" without a character
            } else if (wide) {
                wide->push_back(ch);
            } else {
                const uint32_t page = CodePageOfChar(ch, kCodePageNotSet);
                uint8_t b = '?';
                // The byte is reset to "?" on every failure, including a conversion that yields
                // zero, so no zero byte gets into the string.
                if (page == kCodePageNotSet || !platform::Utf16ToByte(page, ch, b) || b == 0) b = '?';
                text.push_back(char(b));
            }
            // This runs even for a zero character, since its replacement would otherwise show up
            // as text.
            SkipUnicodeFallback();
        } else if (index == rwUc) {
            UcCount = std::max(0, RtfWordParameter(token));
        }
        return TRtfStep::Next;
    };
    auto onGroup = [&](int32_t w, bool star, int32_t depth) {
        // Starred groups are left out. Other destination groups are left out only while a field
        // instruction is being read; elsewhere their text is collected. The depth limit keeps
        // damaged nesting from growing without bound.
        if (star || (Has(rfInFieldInstruction) && w >= 0 && IsRtfDestinationWord(w)) ||
            depth >= int32_t(kMaxGroupDepth))
            return SkipSubGroup();
        return TRtfStep::Enter;
    };
    auto onByte = [&](char c) {
        if (c == '\\') {
            const char n = Peek(1);
            if (n == '\'') {
                const int h = HexDigit(Peek(2)), l = HexDigit(Peek(3));
                Pos = std::min(End, Pos + 4);
                // Both digits must be valid: "e9" gives 14 * 16 + 9 = 233. A bad escape has
                // already been stepped over and adds nothing.
                if (h >= 0 && l >= 0) {
                    const char b = char(h * 16 + l);
                    addBytes(&b, 1);
                }
                return TRtfStep::Next;
            }
            // Only an escaped backslash or brace stands for itself; other control symbols add no
            // text.
            if (n == '\\' || n == '{' || n == '}') addBytes(&Input[Pos + 1], 1);
            Pos = std::min(End, Pos + 2);
            return TRtfStep::Next;
        }
        if (uint8_t(c) < 0x20) {
            ++Pos;
            return TRtfStep::Next;
        }
        size_t run = size_t(PlainRunLength(&Input[Pos], End - Pos));
        // Without this a run of zero would leave Pos where it is and the walk would never end.
        if (run == 0) run = 1;  // a dash or no-break space byte
        if (stopChar) {
            const void* stop = std::memchr(&Input[Pos], stopChar, run);
            if (stop) {
                // The stop character is included in the result and Pos ends up behind it: with ";"
                // as stop, "Arial;x" gives "Arial;" and leaves "x" unread. Only plain runs are
                // searched, so a stop character written as a hex escape does not end the reading.
                run = size_t(static_cast<const char*>(stop) - &Input[Pos]) + 1;
                addBytes(&Input[Pos], run);
                Pos += run;
                return TRtfStep::Stop;
            }
        }
        addBytes(&Input[Pos], run);
        Pos += run;
        return TRtfStep::Next;
    };
    // The closing brace is left unread, so the caller has to consume it, as ReadGroupText and
    // ReadGroupWide do.
    WalkGroup(onWord, onGroup, onByte, {.KeepClose = true});
}

std::string TRtfReader::ReadGroupText() {
    std::string text;
    ReadText(text, nullptr);
    if (Peek() == '}') ++Pos;
    return text;
}

std::u16string TRtfReader::ReadGroupWide() {
    std::string unused;
    std::u16string wide;
    ReadText(unused, &wide);
    if (Peek() == '}') ++Pos;
    return wide;
}

// --- The walk ----------------------------------------------------------------------

void TRtfReader::ApplyWord(const TRtfToken& token, int32_t index) {
    if (index < 0) {
        if (TokenIs(token, "ansicpg")) {
            // Fonts that name no character set take the one of the document's code page.
            const uint8_t charset = CodePageToCharset(uint32_t(RtfWordParameter(token)));
            // Character set 0 is believed only for page 1252. For any other page it is treated as
            // no match, and AnsiCharset keeps its value.
            if (charset != 0 || RtfWordParameter(token) == 1252) AnsiCharset = charset;
        }
        return;
    }
    // Inside the stylesheet a word changes the style being defined; elsewhere it changes the
    // running character format and the current paragraph.
    if (Has(rfInStylesheet) && CurStyle)
        Keyword(token, index, CurStyle->CharFormat, CurStyle->ParFormat);
    else
        Keyword(token, index, CharFmt, CurPar().Format);
}

void TRtfReader::OpenGroup() {
    // A group beyond the depth limit is skipped whole, which bounds the frame stack for damaged
    // input.
    if (Frames.size() >= kMaxGroupDepth) {
        SkipGroup();
        return;
    }
    const TRtfFrameKind kind = Frames.empty() ? TRtfFrameKind::Plain : Frames.back().Kind;
    bool star = false;
    size_t len = 0;
    const int32_t w = PeekGroupWord(star, len);
    const bool destination = star || (w >= 0 && IsRtfDestinationWord(w));
    if (kind == TRtfFrameKind::Upr && Frames.back().Count++ == 0) {
        SkipGroup();
        return;
    }
    // Directly inside these frames only destination groups are of use; a plain group is dropped
    // with its content.
    if (kind == TRtfFrameKind::Ud || kind == TRtfFrameKind::Upr || kind == TRtfFrameKind::ObjectResult) {
        if (destination)
            Destination(w);
        else
            SkipGroup();
        return;
    }
    if (destination) {
        Destination(w);
        return;
    }
    ++Pos;
    // Pushed records that this frame owns one entry of the state stack, so that CloseGroup pops
    // exactly that one.
    PushState();
    TRtfFrame frame;
    frame.Pushed = true;
    Frames.push_back(std::move(frame));
}

void TRtfReader::CloseGroup() {
    // The frame is taken off before its closing code runs, so the enclosing group is on top by
    // then.
    TRtfFrame frame = std::move(Frames.back());
    Frames.pop_back();
    switch (frame.Kind) {
    case TRtfFrameKind::Field:
        // The outer state is restored before CloseField runs; objects follow the same order.
        if (frame.Pushed) PopState();
        CloseField(frame);
        break;
    case TRtfFrameKind::Note: CloseNote(frame); break;
    case TRtfFrameKind::HeaderFooter: CloseHeaderFooter(frame); break;
    case TRtfFrameKind::Object:
        if (frame.Pushed) PopState();
        CloseObject(frame);
        break;
    default:
        if (frame.Pushed) PopState();
    }
}

void TRtfReader::Walk() {
    Frames.push_back(TRtfFrame{});  // the outermost group: its state is never restored
    // The first brace belongs to the frame pushed above. Its closing brace empties Frames and ends
    // the loop, so data behind the outermost group is not read.
    if (Peek() == '{') ++Pos;
    while (!Frames.empty()) {
        StepReadingProgress(Pos + Options.StartOffset);
        // Input that ends inside open groups still closes each of them, so that fields, notes and
        // objects get their closing step.
        if (Pos >= End) {
            while (!Frames.empty()) CloseGroup();
            break;
        }
        const TRtfFrameKind kind = Frames.back().Kind;
        const bool textIgnored =
            kind == TRtfFrameKind::Ud || kind == TRtfFrameKind::Upr || kind == TRtfFrameKind::ObjectResult;
        const bool wordsIgnored = kind == TRtfFrameKind::Upr || kind == TRtfFrameKind::ObjectResult;
        const bool writes = !textIgnored && !Has(rfDeleted);
        const char c = Input[Pos];
        switch (c) {
        case '{': OpenGroup(); continue;
        case '}':
            ++Pos;
            CloseGroup();
            continue;
        case '\\': {
            const char n = Peek(1);
            if (IsRtfLetter(n)) {
                TRtfToken token;
                // The word is consumed even if it is then ignored, because this call is what moves
                // Pos past it and past any binary data.
                const int32_t index = TakeControlWord(token);
                if (!wordsIgnored) ApplyWord(token, index);
            } else if (n == '\r' || n == '\n') {
                // A backslash before a line end acts as "\par". With CR LF only the CR is taken
                // here, and the LF is dropped later as a bare line end.
                Pos += 2;
                if (!textIgnored) EndParagraph(rwPar);
            } else if (n == '\'') {
                while (Peek() == '\\' && Peek(1) == '\'') {
                    const int h = HexDigit(Peek(2)), l = HexDigit(Peek(3));
                    Pos = std::min(End, Pos + 4);
                    if (writes && h >= 0 && l >= 0) AppendFontByte(uint8_t(h * 16 + l));
                }
            } else {
                Pos = std::min(End, Pos + 2);
                if (!writes) break;
                switch (n) {
                case '-': AppendSpecial(scOptionalHyphen); break;
                case '_': AppendSpecial(scNonBreakingHyphen); break;
                case '~': AppendSpecial(scNonBreakingSpace); break;
                case '\\':
                case '{':
                case '}': AppendText(&n, 1); break;
                default: break;
                }
            }
            continue;
        }
        default: break;
        }
        const uint8_t b = uint8_t(c);
        // These bytes would end a plain run at once, so they are handled singly. Bare line ends
        // are layout of the file and not text, while other control bytes, such as a tab, are
        // passed on.
        if (b < 0x20 || b == 0x96 || b == 0x97 || b == 0xA0) {
            ++Pos;
            if (writes && b != '\r' && b != '\n') AppendFontByte(b);
            continue;
        }
        const int32_t run = PlainRunLength(&Input[Pos], End - Pos);
        if (writes) AppendText(&Input[Pos], run);
        Pos += size_t(std::max(run, 1));
    }
}

// --- Destinations ---------------------------------------------------------------------

void TRtfReader::Destination(int32_t index) {
    // Past "{", "\*" and the word itself.
    ++Pos;
    // PeekGroupWord left Pos on the brace, so the head of the group is walked again here, this
    // time consuming it.
    if (Peek() == '\\' && Peek(1) == '*') Pos += 2;
    while (Peek() == ' ' || Peek() == '\r' || Peek() == '\n') ++Pos;
    TRtfToken token;
    if (Peek() == '\\' && IsRtfLetter(Peek(1))) TakeControlWord(token);
    // A starred group whose word is known but is no destination is treated as unknown and skipped.
    if (index >= 0 && !IsRtfDestinationWord(index)) index = -1;
    // Frame cases leave the body to Walk and the closing brace to CloseGroup, whereas
    // ReadGroupText and ReadGroupWide consume the group themselves. A case that leaves the switch
    // has the rest of its group dropped.
    auto pushFrame = [this](TRtfFrameKind kind, bool push) {
        if (push) PushState();
        TRtfFrame frame;
        frame.Kind = kind;
        frame.Pushed = push;
        Frames.push_back(std::move(frame));
    };
    TDocProps& props = Doc.DocProps;
    switch (index) {
    case rwAuthor: props.Author = ReadGroupWide(); return;
    case rwDoccomm: props.Comments = ReadGroupWide(); return;
    case rwKeywords: props.Keywords = ReadGroupWide(); return;
    case rwOperator: props.LastAuthor = ReadGroupWide(); return;
    case rwSubject: props.Subject = ReadGroupWide(); return;
    case rwTitle: props.Title = ReadGroupWide(); return;
    case rwCreatim: props.Created = ReadDate(); return;
    case rwRevtim: props.Revised = ReadDate(); return;
    case rwPrintim: {
        // Other programs write \yr0 for a document never printed: that is
        // no print time, not the time it was opened.
        bool valid = false;
        const double printed = ReadDate(&valid);
        props.Printed = valid ? printed : 0;
        return;
    }
    case rwGenerator: ReadGenerator(); return;
    case rwAutosavedorigfmt: {
        // The position in this table is the format number stored in the result, so "DOCX" gives 2.
        // The order must not change, and the loop bound has to follow the length. A name not
        // listed leaves NotSet.
        static const char* const kShortNames[] = {"RTF", "DOC", "DOCX", "ODT", "COD", "WRI", "TXT"};
        std::string name = ReadGroupText();
        while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
        Result.OrigFormat = NotSet;
        for (int32_t i = 0; i < 7; ++i)
            if (name == kShortNames[i]) Result.OrigFormat = i;
        return;
    }
    case rwAutosavedorigname: {
        std::string name = ReadGroupText();
        while (!name.empty() && name.back() == ';') name.pop_back();
        Doc.FileName = name;
        return;
    }
    case rwInfo:
    // These groups are mere containers: their inner groups are dispatched in turn, and no state is
    // saved for them.
    case rwShppict: pushFrame(TRtfFrameKind::Plain, false); return;
    // The state is pushed so that formatting set inside the field result ends with it.
    case rwFldrslt: pushFrame(TRtfFrameKind::Plain, true); return;
    case rwFonttbl: ReadFontTable(); return;
    case rwColortbl: ReadColorTable(); return;
    case rwListtable: ReadListTable(); return;
    case rwPn: ReadOldNumbering(); return;
    case rwListoverridetable: ReadListOverrideTable(); return;
    case rwStylesheet: ReadStylesheet(); return;
    case rwField: OpenField(); return;
    case rwFldinst: ReadFieldInstruction(); return;
    case rwBkmkstart: ReadBookmark(true); return;
    case rwBkmkend: ReadBookmark(false); return;
    case rwFootnote: OpenNote(); return;
    case rwHeaderl: OpenHeaderFooter(hfEvenHeader); return;
    case rwHeader:
    case rwHeaderr: OpenHeaderFooter(hfHeader); return;
    case rwFooterl: OpenHeaderFooter(hfEvenFooter); return;
    case rwFooter:
    case rwFooterr: OpenHeaderFooter(hfFooter); return;
    case rwHeaderf: OpenHeaderFooter(hfFirstHeader); return;
    case rwFooterf: OpenHeaderFooter(hfFirstFooter); return;
    case rwPict: ReadPicture(); return;
    case rwObject: OpenObject(); return;
    case rwResult:
        if (Has(rfInObject)) {
            // Text and words of the result are ignored, but destination groups inside it, such as
            // a picture, are still read. Outside an object the group is skipped.
            pushFrame(TRtfFrameKind::ObjectResult, false);
            return;
        }
        break;
    case rwObjdata:
        if (CurObject) {
            ReadObjectData();
            return;
        }
        break;
    case rwObjclass:
    case rwObjname:
        if (CurObject) {
            std::string name = ReadGroupText();
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            // a name is short; a group that is not is damage, not a name
            if (name.size() > 255) name.clear();
            // The text has been read by now whatever kind of object is current, so Pos is right
            // even if the cast fails and the name is dropped.
            if (auto* ole = dynamic_cast<TDocOLEObject*>(CurObject))
                (index == rwObjclass ? ole->ClassName : ole->ObjectName) = std::move(name);
            return;
        }
        break;
    case rwUd: pushFrame(TRtfFrameKind::Ud, true); return;
    case rwUpr: pushFrame(TRtfFrameKind::Upr, false); return;
    default: break;
    }
    // Pos is already inside the group, so SkipRest is needed; SkipGroup would look for an opening
    // brace.
    SkipRest();
}

// --- Entry ---------------------------------------------------------------------------

bool TRtfReader::Read(const char* data, size_t size) {
    // An offset beyond the data is held to its size and gives empty input.
    const size_t start = std::min(size, Options.StartOffset);
    Input.assign(data + start, data + size);
    // End is taken before the padding is added, so the zero bytes can be looked at but do not
    // count as input.
    End = Input.size();
    Input.resize(End + 8, '\0');  // the tokeniser's zero word behind the data
    Doc.Sections.back()->PageParams.SuppressEndnotes = 1;
    try {
        Walk();
        // Fields still open after the walk are closed at the last main-story paragraph. The
        // pending lists are cleared only after that, and before the final pass over the fields.
        Fields.CurPar = Doc.Par(Doc.StoryParCount[stMain] - 1);
        ClosePendingFields(Fields);
        Fields.PendingFields.clear();
        Fields.PendingIndex.clear();
        FinishReaderFields(Fields);
    } catch (const std::exception&) {
        // Without a file name the failure is reported by the return value alone. What was read up
        // to that point stays in the document.
        if (!Options.FileName.empty())
            ShowMessageBox("Error opening document \"" + Options.FileName + "\".", mkError, mbOK);
        return false;
    }
    return true;
}

bool ReadRtf(TDoc& doc, const char* data, size_t size, const TRtfReadOptions& options, TRtfReadResult* result) {
    TRtfReader reader(doc, options);
    // Null data is read as empty input whatever size says.
    const bool ok = reader.Read(data ? data : "", data ? size : 0);
    // The result is handed over even if reading failed, so the caller has to check the return
    // value.
    if (result) *result = reader.Result;
    return ok;
}
