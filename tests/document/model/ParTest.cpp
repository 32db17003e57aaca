#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/layout/Line.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/Par.h"
#include "document/model/ParList.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/ParObjectLink.h"
#include "proofing/SpellcheckManager.h"

namespace {

// A tiny notation for tagged buffers, space-separated:
//   'text'   a text run          A<k>=<v>  attribute tag of kind k
//   S<v>     special character   U<v>      Unicode character (hex)
//   F<v>     field start         E<v>      field end
//   X<v>     section break       P<v>      picture
void Build(TPar& par, const std::string& notation) {
    par.Content.Clear();
    std::istringstream in(notation);
    std::string token;
    while (in >> token) {
        char c = token[0];
        if (c == '\'') {
            std::string text = token.substr(1, token.size() - 2);
            par.Content.Append(text.data(), int32_t(text.size()));
        } else if (c == 'A') {
            size_t eq = token.find('=');
            AppendParagraphTag(par.Content, uint8_t(std::stoi(token.substr(1, eq - 1))),
                               std::stoi(token.substr(eq + 1)));
        } else {
            int32_t v = int32_t(std::stol(token.substr(1), nullptr, c == 'U' ? 16 : 10));
            uint8_t kind = c == 'S' ? tkSpecialChar : c == 'U' ? tkUnicodeChar : c == 'F' ? tkFieldStart
                         : c == 'E' ? tkFieldEnd : c == 'X' ? tkSectionBreak : tkPicture;
            AppendParagraphTag(par.Content, kind, v);
        }
    }
    BuildPlainText(par.Content, par.Text);
    par.Flags = 0;
}

std::string Dump(const TPar& par) {
    std::string out, run;
    const uint8_t* d = par.Content.Data;
    for (int32_t i = 0; i < par.Content.Size;) {
        if (d[i] != 0) {
            run += char(d[i++]);
            continue;
        }
        if (!run.empty()) out += (out.empty() ? "'" : " '") + run + "'", run.clear();
        uint8_t kind = TagKindAt(d + i);
        int32_t v = TagValueAt(d + i);
        std::string t;
        if (IsAttributeKind(kind)) t = "A" + std::to_string(kind) + "=" + std::to_string(v);
        else if (kind == tkSpecialChar) t = "S" + std::to_string(v);
        else if (kind == tkFieldStart) t = "F" + std::to_string(v);
        else if (kind == tkFieldEnd) t = "E" + std::to_string(v);
        else if (kind == tkSectionBreak) t = "X" + std::to_string(v);
        else if (kind == tkPicture) t = "P" + std::to_string(v);
        else if (kind == tkUnicodeChar) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U%X", unsigned(v));
            t = hex;
        } else t = "K" + std::to_string(kind) + ":" + std::to_string(v);
        out += (out.empty() ? "" : " ") + t;
        i += ParTagSize;
    }
    if (!run.empty()) out += (out.empty() ? "'" : " '") + run + "'";
    return out;
}

// Fields 5 note reference, 6 hyperlink, 7 bookmark, 8 note text, 9 SYMBOL;
// section 1 is the object below.
class TestObjects : public TParObjectView {
public:
    bool FieldFacts(const TPar&, int32_t value, TTagFieldFacts& f) const override {
        switch (value) {
        case 5: f.Kind = fkNoteReference; return true;
        case 6: f.Kind = fkField; f.FieldType = 88; return true;
        case 7: f.Kind = fkBookmark; return true;
        case 8: f.Kind = fkNoteText; return true;
        case 9: f.Kind = fkField; f.FieldType = FieldTypeSymbol; return true;
        default: return false;
        }
    }
    TSection* SectionOf(const TPar&, int32_t value) const override {
        return value == 1 ? section : nullptr;
    }
    // List 3 is numbered, list 4 bulleted.
    bool LevelIsNumbered(const TPar& par) const override { return par.Format[paList] == 3; }
    int32_t LabelFollowKind(const TPar&) const override { return followKind; }
    int32_t followKind = 0;
    TSection* section = reinterpret_cast<TSection*>(&dummy);
    int dummy = 0;
};

// Font entries: 0 ANSI, 1 Cyrillic, 2 symbol, 3 Thai.
class TestFonts : public TFontTableView {
public:
    int32_t FontIdOf(int32_t index) const override { return index; }
    int32_t CharsetOf(int32_t index) const override {
        static const int32_t charsets[] = {0, 204, 2, 222};
        return index >= 0 && index < 4 ? charsets[index] : 0;
    }
};

class ParTest : public ::testing::Test {
protected:
    ParTest() : oldObjects_(SetParObjectView(&objects)), oldFonts_(SetFontTableView(&fonts)) {}
    ~ParTest() override {
        SetParObjectView(oldObjects_);
        SetFontTableView(oldFonts_);
    }
    TestObjects objects;
    TestFonts fonts;
    TPar par{nullptr};
private:
    const TParObjectView* oldObjects_;
    const TFontTableView* oldFonts_;
};

// The normalised paragraph's index gives what a walk over the same bytes gives.
void ExpectIndexMatchesWalk(const TPar& normalised) {
    TPar walked(nullptr);
    walked.Content.Assign(normalised.Content);
    walked.Text.Assign(normalised.Text);
    for (int32_t n = -1; n <= normalised.Text.Size; ++n)
        EXPECT_EQ(normalised.CharToBufferOffset(n), walked.CharToBufferOffset(n)) << "char " << n;
    for (int32_t off = -1; off <= normalised.Content.Size + 1; ++off)
        EXPECT_EQ(normalised.BufferOffsetToChar(off), walked.BufferOffsetToChar(off)) << "offset " << off;
}

// Offsets: A2 0, 'ab' 8, U 10, F5 18, 'cd' 26, E5 28, S9 36, A3 44, 'e' 52, S2 53.
const char* kMixed = "A2=1 'ab' U263A F6 'cd' E6 S9 A3=1 'e' S2";
const int32_t kMixedOffsets[] = {8, 9, 10, 26, 27, 36, 52, 53};

} // namespace

TEST_F(ParTest, TagsAreEightBytesAndPlainTextFollowsThem) {
    TMemory buffer;
    InsertParagraphTag(buffer, 0, tkSpecialChar, scTab);
    EXPECT_EQ(buffer.Size, 8);
    AppendParagraphTag(buffer, caSize, -2);
    InsertParagraphTag(buffer, 8, tkUnicodeChar, 0x263A);
    ASSERT_EQ(buffer.Size, 24);
    EXPECT_EQ(buffer.Data[0], 0);
    EXPECT_EQ(buffer.Data[7], 1);
    EXPECT_EQ(TagKindAt(buffer.Data + 8), tkUnicodeChar);
    EXPECT_EQ(TagValueAt(buffer.Data + 16), -2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data + 19), 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_TRUE(IsTagBefore(buffer, 24));

    // A buffer that shrank keeps its old bytes; a new tag must not inherit them.
    TMemory reused;
    for (int i = 0; i < 16; ++i) reused.AppendByte(0xFF);
    reused.SetSize(8);
    AppendParagraphTag(reused, tkSpecialChar, scParagraphEnd);
    InsertParagraphTag(reused, 0, tkUnicodeChar, 0x263A);
    EXPECT_EQ(reused.Data[2], 0);
    EXPECT_EQ(reused.Data[8 + 8 + 2], 0);

    Build(par, "'a' X1 P3 F2 S17 E2 U41");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(par.Text.Data), size_t(par.Text.Size)),
              std::string("a\x03\x0a\x11\x12", 5));
    EXPECT_TRUE(par.ContainsNoteMark());
}

TEST_F(ParTest, CharToBufferOffsetAcrossTagsWithAndWithoutIndex) {
    Build(par, kMixed);
    ASSERT_EQ(par.Text.Size, 8);
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 walks the buffer; pass 1 answers from the normalised index.
        if (pass == 1) {
            par.NormalizeTags();
            ASSERT_EQ(Dump(par), kMixed);
        }
        for (int32_t n = 0; n < 8; ++n) {
            EXPECT_EQ(par.CharToBufferOffset(n), kMixedOffsets[n]) << "pass " << pass << " char " << n;
            EXPECT_EQ(par.BufferOffsetToChar(kMixedOffsets[n]), n) << "pass " << pass << " char " << n;
        }
        EXPECT_EQ(par.CharToBufferOffset(-5), 8);   // clamped to the first character
        EXPECT_EQ(par.CharToBufferOffset(99), 53);  // and to the paragraph mark
        EXPECT_EQ(par.BufferOffsetToChar(0), 0);
        EXPECT_EQ(par.BufferOffsetToChar(14), 3);   // inside the Unicode tag: it lies before
        EXPECT_EQ(par.BufferOffsetToChar(20), 3);   // inside the field start
        EXPECT_EQ(par.BufferOffsetToChar(61), 8);
        EXPECT_EQ(par.BufferOffsetToChar(500), 8);
    }

    TPar empty(nullptr);
    EXPECT_EQ(empty.CharToBufferOffset(3), 0);
    empty.NormalizeTags();
    EXPECT_EQ(empty.CharToBufferOffset(0), 0);
    EXPECT_EQ(empty.BufferOffsetToChar(0), 0);
}

TEST_F(ParTest, ByteLevelEditsKeepTheMappingCurrent) {
    Build(par, "A0=1 F6 'abcdef' S2");
    par.NormalizeTags();
    EXPECT_EQ(par.CharToBufferOffset(0), 16);  // skips the font tag and the field mark
    EXPECT_EQ(par.CharToBufferOffset(4), 20);  // builds the index

    // Insert a Unicode character tag before "e" (buffer and plain text alike),
    // then text at the very start; each edit clears the normalised flag.
    InsertParagraphTag(par.Content, 20, tkUnicodeChar, 0x3A9);
    uint8_t unicode = scUnicodeChar;
    par.Text.Insert(&unicode, 4, 1);
    par.Flags &= uint8_t(~pfNormalized);
    EXPECT_EQ(par.CharToBufferOffset(4), 20);
    EXPECT_EQ(par.CharToBufferOffset(5), 28);
    par.Content.Insert("XY", 0, 2);
    par.Text.Insert("XY", 0, 2);
    par.Flags &= uint8_t(~pfNormalized);
    EXPECT_EQ(par.CharToBufferOffset(0), 0);
    EXPECT_EQ(par.CharToBufferOffset(2), 18);

    par.NormalizeTags();
    EXPECT_EQ(Dump(par), "'XY' F6 A0=1 'abcd' U3A9 'ef' S2");
    const int32_t expected[] = {0, 1, 18, 19, 20, 21, 22, 30, 31, 32};
    for (int32_t n = 0; n < 10; ++n) {
        EXPECT_EQ(par.CharToBufferOffset(n), expected[n]) << n;
        EXPECT_EQ(par.BufferOffsetToChar(expected[n]), n) << n;
    }

    // Deleting the Unicode tag again; the writer restores the flag itself
    // and says so.
    par.Content.Delete(22, 8);
    par.Text.Delete(6, 1);
    par.ContentChanged();
    EXPECT_EQ(par.CharToBufferOffset(6), 22);
    EXPECT_EQ(par.CharToBufferOffset(8), 24);
}

TEST_F(ParTest, NormalizeTags) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"A2=1 A2=1 'x' S2", "A2=1 'x' S2"},                  // set twice: one tag
        {"A2=1 A2=0 'x' S2", "'x' S2"},                       // set and back: none
        {"A2=0 'x' S2", "'x' S2"},                            // repeats the running value
        {"A2=1 'x' A2=0 A2=1 'y' S2", "A2=1 'xy' S2"},        // undone before any character
        {"A2=1 'x' A2=0 A3=1 A2=2 'y' S2", "A2=1 'x' A3=1 A2=2 'y' S2"},
        {"'x' S2 A2=1 A3=1", "'x' S2"},                       // nothing after the mark
        {"S2 A2=1", "S2"},
        {"A2=1", "A2=1"},
        // Field marks go before attribute tags, in their own order.
        {"'x' A2=1 A3=1 F6 E6 'y' S2", "'x' F6 E6 A2=1 A3=1 'y' S2"},
        // Note fields are kept outside the others that start or end at the same place.
        {"'x' F6 F5 'y' S2", "'x' F5 F6 'y' S2"},
        {"'x' E7 F8 'y' S2", "'x' F8 E7 'y' S2"},
        {"'x' E5 E6 S2", "'x' E6 E5 S2"},
        {"'x' F5 F6 'y' E6 E5 S2", "'x' F5 F6 'y' E6 E5 S2"},
        {"'x' F6 F7 'y' S2", "'x' F6 F7 'y' S2"},
    };
    for (const Case& c : cases) {
        Build(par, c.in);
        par.NormalizeTags();
        EXPECT_EQ(Dump(par), c.out) << c.in;
        EXPECT_TRUE(par.Flags & pfNormalized);
        ExpectIndexMatchesWalk(par);
    }

    // A damaged tail (a tag cut short) is kept and never read past.
    Build(par, "A2=1 'ab' S2");
    par.Content.Append("\0\x17\x09", 3);
    par.NormalizeTags();
    EXPECT_EQ(par.Content.Size, 21);
    EXPECT_EQ(par.CharToBufferOffset(2), 10);
    ExpectIndexMatchesWalk(par);

    // Normalisation runs once per change.
    Build(par, "A2=1 A2=1 'x' S2");
    par.Flags |= pfNormalized;
    par.NormalizeTags();
    EXPECT_EQ(Dump(par), "A2=1 A2=1 'x' S2");
}

TEST_F(ParTest, NormalizationRecomputesSymbolAndRaisedFlags) {
    struct Case { const char* in; uint8_t flags; };
    const Case cases[] = {
        {"'x' S2", 0},
        {"A0=2 'x' S2", pfHasSymbols},       // a symbol-charset font
        {"'x' U263A S2", pfHasSymbols},
        {"F9 'x' E9 S2", pfHasSymbols},      // a SYMBOL field
        {"A20=3 'x' S2", pfHasRaisedText},
        {"A20=0 'x' S2", 0},
    };
    for (const Case& c : cases) {
        Build(par, c.in);
        par.Flags = pfHasSymbols | pfHasRaisedText | pfWideTextValid | pfWordListValid;
        par.NormalizeTags();
        EXPECT_EQ(par.Flags & (pfHasSymbols | pfHasRaisedText | pfWideTextValid | pfWordListValid), c.flags) << c.in;
    }
}

TEST_F(ParTest, WideTextUsesEachRunsCodePage) {
    Build(par, "'\xC0' A0=1 '\xC0' A0=2 '\xC0' A0=3 '\xC0' U263A S9 X1 P4 S2");
    par.BuildWideText();
    ASSERT_TRUE(par.WideText);
    ASSERT_EQ(par.WideText->Size, 2 * par.Text.Size);
    std::u16string wide(reinterpret_cast<const char16_t*>(par.WideText->Data), size_t(par.Text.Size));
    // 1252, Cyrillic 1251, symbol read as 1252, Thai 874 read as 1252.
    EXPECT_EQ(wide, std::u16string(u"\u00C0\u0410\u00C0\u00C0\u263A\t\u0003\u000A\u0002"));
    EXPECT_TRUE(par.Flags & pfWideTextValid);

    // A plain buffer shorter than the tags say is never overrun.
    par.Text.SetSize(2);
    par.Flags &= uint8_t(~pfWideTextValid);
    par.BuildWideText();
    EXPECT_EQ(par.WideText->Size, 4);
}

TEST_F(ParTest, StartFormatSectionBreakAndSymbolIndexes) {
    Build(par, "A2=1 F6 A1=30 'ab' A3=1 'c' X1 E6");
    TCharFormat start;
    par.StartCharFormat(start);
    EXPECT_EQ(start[caBold], 1);
    EXPECT_EQ(start[caSize], 30);
    EXPECT_EQ(start[caItalic], 0);
    EXPECT_EQ(par.SectionBreak(), objects.section);  // the field end after it is skipped
    Build(par, "'ab' S2");
    EXPECT_EQ(par.SectionBreak(), nullptr);

    // Symbol font run, Unicode tag, a SYMBOL field whose font change lasts past it.
    Build(par, "'a' A0=2 'bc' A0=0 'd' U41 F9 'e' A0=2 E9 'f' A0=0 'g' S2");
    EXPECT_TRUE(par.SymbolCharIndexes().empty());  // not known before normalisation
    par.NormalizeTags();
    EXPECT_EQ(par.SymbolCharIndexes(), (std::vector<int32_t>{1, 2, 4, 5, 6}));
}

TEST_F(ParTest, WordDelimitersFollowTheLanguageAtTheOffset) {
    Build(par, "A22=1033 'l'x' A22=1036 'l'x' S2");
    par.NormalizeTags();
    EXPECT_TRUE(par.IsWordDelimiter(' ', 0));
    EXPECT_FALSE(par.IsWordDelimiter('l', 0));
    EXPECT_FALSE(par.IsWordDelimiter('\'', 1));  // English keeps the apostrophe in the word
    EXPECT_TRUE(par.IsWordDelimiter('\'', 4));   // French elides before it
    EXPECT_EQ(par.LanguageAt(4), 1036);
}

TEST_F(ParTest, LinesLookUpAndLayoutRoundTrip) {
    Build(par, "'abc' S7 'defghij' S2");  // "abc<line break>defghij<mark>"
    par.Lines = std::make_unique<TLineList>();
    auto addLine = [&](int32_t start, int32_t count) {
        auto line = std::make_unique<TLine>(&par);
        line->Start = start;
        line->Count = count;
        line->Index = int32_t(par.Lines->size());
        par.Lines->push_back(std::move(line));
    };
    addLine(0, 4);  // ends with the line break
    addLine(4, 4);  // "defg" ends softly
    addLine(8, 4);
    par.Flags |= pfLaidOut;
    EXPECT_EQ(par.LineCount(), 3);
    EXPECT_FALSE(par.IsPaginated());

    struct Case { int32_t offset, minLine; bool preferEnd; int32_t line; };
    const Case cases[] = {
        {4, 0, false, 1}, {4, 0, true, 0},   // after a hard break the start stays put
        {8, 0, false, 1}, {8, 1, false, 1},  // a soft start belongs to the line before ...
        {8, 2, false, 2}, {2, 0, false, 0},  // ... but not below minLine
        {10, 0, false, 2}, {0, 0, true, 0},
        // a minLine past the offset's line, the text before it having gone: no bound
        {2, 2, false, 0}, {5, 2, false, 1}, {4, 2, false, 1}, {6, 1, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(par.LineAtOffset(c.offset, c.minLine, c.preferEnd), c.line)
            << c.offset << " " << c.minLine << " " << c.preferEnd;

    par.NormalizeTags();
    par.BuildWideText();
    std::string before = Dump(par);
    TSavedParLayout saved;
    uint8_t old = par.DetachLayout(saved);
    EXPECT_EQ(par.LineCount(), 0);
    EXPECT_FALSE(par.Flags & pfLaidOut);
    // The paragraph is changed and its wide text rebuilt meanwhile ...
    par.Content.Insert("zz", 0, 2);
    par.Text.Insert("zz", 0, 2);
    par.Flags &= uint8_t(~pfNormalized);
    par.BuildWideText();
    EXPECT_EQ(par.CharToBufferOffset(2), 2);
    // ... and put back: buffers, lines and flags return, the wide text is made again.
    par.RestoreLayout(saved);
    EXPECT_EQ(Dump(par), before);
    EXPECT_EQ(par.LineCount(), 3);
    EXPECT_EQ(par.Flags, uint8_t(old & ~pfWideTextValid));
    EXPECT_EQ(par.CharToBufferOffset(2), 2);
    EXPECT_EQ(par.CharToBufferOffset(4), 11);
    par.BuildWideText();
    EXPECT_EQ(reinterpret_cast<const char16_t*>(par.WideText->Data)[0], u'a');
    par.Invalidate(false);
    EXPECT_EQ(par.LineCount(), 0);
    EXPECT_FALSE(par.Flags & (pfLaidOut | pfNormalized));

    // Relayout normalises and hands the width less the right indent to the breaker.
    static int32_t seenWidth;
    TParLineBreaker oldBreaker = SetParLineBreaker([](TPar& p, int32_t first, int32_t width) {
        seenWidth = width;
        p.Lines = std::make_unique<TLineList>();
        p.Lines->push_back(std::make_unique<TLine>(&p));
        p.Lines->back()->Index = first;
    });
    par.Format[paRightIndent] = 720;
    par.Invalidate(true, 9000);
    EXPECT_EQ(seenWidth, 8280);
    EXPECT_EQ(par.LineCount(), 1);
    EXPECT_TRUE(par.Flags & pfLaidOut);
    EXPECT_TRUE(par.Flags & pfNormalized);
    par.Format[paRightIndent] = NotSet;  // a style-less paragraph from a damaged file
    par.Invalidate(true, 9000);
    EXPECT_EQ(seenWidth, 9000);
    SetParLineBreaker(nullptr);
    par.Invalidate(true, 9000);  // no breaker: no lines, and not reported as laid out
    EXPECT_EQ(par.LineCount(), 0);
    EXPECT_FALSE(par.Flags & pfLaidOut);
    SetParLineBreaker(oldBreaker);
}

TEST_F(ParTest, SpellingState) {
    struct Case { int32_t from0, to0, from, to, outFrom, outTo; };
    const Case cases[] = {
        {10, 20, 50, 60, 10, 20},  // disjoint: ignored
        {0, 0, 50, 60, 50, 60},
        {10, 20, 15, 30, 10, 30},
        {10, 20, 5, 10, 5, 20},    // touching
        {10, 20, 5, 25, 5, 25},    // covering
    };
    for (const Case& c : cases) {
        TPar p(nullptr);
        p.AddCheckedRange(c.from0, c.to0);
        p.AddCheckedRange(c.from, c.to);
        EXPECT_EQ(p.SpellCheckedFrom, c.outFrom);
        EXPECT_EQ(p.SpellCheckedTo, c.outTo);
    }

    par.AddCheckedRange(0, 12);
    par.AddProblem(2, 5, SpellKindMisspelled);
    par.AddProblem(2, 5, SpellKindNoChecker);  // same range: nothing added
    EXPECT_EQ(par.SpellProblemCount, 1);
    EXPECT_EQ(par.HasMisspellings, 1);
    EXPECT_EQ(par.HasUncheckedText, 0);
    par.AddProblem(6, 9, SpellKindNoChecker);
    EXPECT_EQ(par.SpellProblemCount, 2);
    EXPECT_EQ(par.Problem(1).Start, 6);
    EXPECT_EQ(par.HasUncheckedText, 1);
    EXPECT_TRUE(par.IsSpellChecked(3, 12));
    EXPECT_FALSE(par.IsSpellChecked(3, 13));

    // Other dictionaries make the stored state void.
    GetSpellcheckManager()->ReplaceDictionaries();
    EXPECT_FALSE(par.IsSpellChecked(3, 12));
    par.AddProblem(1, 2, SpellKindMisspelled);
    EXPECT_EQ(par.SpellProblemCount, 1);
    EXPECT_EQ(par.SpellCheckedTo, 0);
    EXPECT_EQ(par.HasUncheckedText, 0);
}

// An edit keeps the problems of the words it did not touch, moved with the
// text, and drops those of the words it touched or joined.
TEST_F(ParTest, SpellingStateFollowsAnEdit) {
    const std::string text = "We saw teh cat jumsp over a dgo today";
    struct Case {
        const char* what;
        int32_t at, removed;
        const char* inserted;
        std::vector<std::string> kept;
    } cases[] = {
        {"a letter in a correct word", 12, 0, "x", {"teh", "jumsp", "dgo"}},
        {"a letter in a misspelling", 9, 0, "e", {"jumsp", "dgo"}},
        {"a letter just after a misspelling", 10, 0, "x", {"jumsp", "dgo"}},
        {"a word before a word", 11, 0, "big ", {"teh", "jumsp", "dgo"}},
        {"a blank splitting a misspelling", 17, 0, " ", {"teh", "dgo"}},
        {"a blank joining two words", 20, 1, "", {"teh", "dgo"}},
        {"a misspelling replaced", 28, 3, "dog", {"teh", "jumsp"}},
        {"the words after the last removed", 31, 6, "", {"teh", "jumsp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPar p(nullptr);
        p.Text.SetData(text.data(), int32_t(text.size()));
        p.AddCheckedRange(0, p.Text.Size);
        for (const char* word : {"teh", "jumsp", "dgo"}) {
            const int32_t at = int32_t(text.find(word));
            p.AddProblem(at, at + int32_t(strlen(word)), SpellKindMisspelled);
        }
        std::string edited = text;
        edited.replace(size_t(c.at), size_t(c.removed), c.inserted);
        p.Text.SetData(edited.data(), int32_t(edited.size()));
        const int32_t inserted = int32_t(strlen(c.inserted));
        p.MoveSpellState(c.at, c.removed, inserted);
        std::vector<std::string> kept;
        for (int32_t i = 0; i < p.SpellProblemCount; ++i)
            kept.push_back(edited.substr(size_t(p.Problem(i).Start), size_t(p.Problem(i).End - p.Problem(i).Start)));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(p.HasMisspellings, c.kept.empty() ? 0 : 1);
        // What the edit touched is checked again, what lies well before it is not.
        EXPECT_FALSE(p.IsSpellChecked(c.at, c.at + inserted));
        EXPECT_LE(p.SpellCheckedTo, c.at);
        if (GetSpellcheckManager()->ContextWords() == 0 && c.at > 3) EXPECT_TRUE(p.IsSpellChecked(0, 3));
    }

    // Problems of another set of dictionaries are not moved but forgotten.
    TPar stale(nullptr);
    stale.Text.SetData(text.data(), int32_t(text.size()));
    stale.AddProblem(7, 10, SpellKindMisspelled);
    GetSpellcheckManager()->ReplaceDictionaries();
    stale.MoveSpellState(12, 0, 0);
    EXPECT_EQ(stale.SpellProblemCount, 0);

    // A part checked again loses the problems inside it first.
    TPar again(nullptr);
    again.Text.SetData(text.data(), int32_t(text.size()));
    again.AddProblem(7, 10, SpellKindMisspelled);
    again.AddProblem(15, 20, SpellKindMisspelled);
    again.AddProblem(28, 31, SpellKindMisspelled);
    again.DropProblems(11, 31);
    ASSERT_EQ(again.SpellProblemCount, 1);
    EXPECT_EQ(again.Problem(0).Start, 7);
    again.DropProblems(0, 11);
    EXPECT_EQ(again.SpellProblemCount, 0);
    EXPECT_EQ(again.HasMisspellings, 0) << "nothing misspelt is left";
}

TEST_F(ParTest, ListLabelText) {
    struct Case { int32_t list, followKind; const char* text; std::u16string label; };
    const Case cases[] = {
        {3, 0, "'x' S2", u"1.\u2160 "},  // the follow tab becomes one space
        {3, 0, "S2", u"1.\u2160"},       // only the mark: no trailing space
        {3, 2, "'x' S2", u"1.\u2160\t"}, // nothing follows: every label character
        {4, 0, "'x' S2", u""},           // bullets are not numbered
        {0, 0, "'x' S2", u""},           // not in a list
    };
    for (const Case& c : cases) {
        Build(par, c.text);
        par.Format[paList] = c.list;
        objects.followKind = c.followKind;
        par.LabelPar = std::make_unique<TPar>(nullptr);
        Build(*par.LabelPar, "U31 U2E U2160 S9");
        EXPECT_EQ(par.GetListLabelText(), c.label) << c.text << " " << c.followKind;
    }
}

namespace {


// Whether every paragraph's index is its place in the list.
::testing::AssertionResult PlacesHold(const TParList& pars) {
    for (size_t i = 0; i < pars.size(); ++i)
        if (pars[i]->Index != int32_t(i))
            return ::testing::AssertionFailure() << "paragraph " << i << " says " << int32_t(pars[i]->Index);
    return ::testing::AssertionSuccess();
}

void Add(TParList& pars, TParIndexTable& table, int32_t at, int32_t count) {
    for (int32_t k = 0; k < count; ++k) pars.insert(pars.begin() + at + k, std::make_unique<TPar>(nullptr));
    table.Shift(pars, at, count, count);
}

void Take(TParList& pars, TParIndexTable& table, int32_t at, int32_t count) {
    pars.erase(pars.begin() + at, pars.begin() + at + count);
    table.Shift(pars, at, 0, -count);
}

}  // namespace

// The paragraph list keeps its order through inserts and removals at any
// place, in any order, as a plain vector would: runs at one place, jumps
// across the list, both ends, several at once.
TEST(ParList, KeepsTheOrderOfAPlainVectorThroughEdits) {
    TParList list;
    std::vector<TPar*> model;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return n ? (seed >> 8) % n : 0;
    };
    for (int step = 0; step < 4000; ++step) {
        const uint32_t kind = next(10);
        // edits mostly near the last one, as typing makes them, sometimes anywhere
        const size_t at = model.empty() ? 0 : (step % 7 == 0 ? next(uint32_t(model.size() + 1))
                                                             : std::min(model.size(), size_t(step % 97)));
        if (kind < 4 || model.size() < 4) {
            auto par = std::make_unique<TPar>(nullptr);
            model.insert(model.begin() + std::ptrdiff_t(at), par.get());
            list.insert(list.begin() + std::ptrdiff_t(at), std::move(par));
        } else if (kind < 6) {
            std::vector<std::unique_ptr<TPar>> some;
            for (uint32_t k = 0; k < 1 + next(5); ++k) some.push_back(std::make_unique<TPar>(nullptr));
            for (size_t k = 0; k < some.size(); ++k) model.insert(model.begin() + std::ptrdiff_t(at + k), some[k].get());
            list.insert(list.begin() + std::ptrdiff_t(at), std::make_move_iterator(some.begin()),
                        std::make_move_iterator(some.end()));
        } else if (kind < 9) {
            const size_t from = std::min(at, model.size() - 1);
            const size_t n = std::min(model.size() - from, size_t(1 + next(3)));
            model.erase(model.begin() + std::ptrdiff_t(from), model.begin() + std::ptrdiff_t(from + n));
            list.erase(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(from + n));
        } else {
            model.push_back(nullptr);
            list.push_back(nullptr);
            model.pop_back();
            list.pop_back();
        }
        ASSERT_EQ(list.size(), model.size()) << "step " << step;
        if (step % 50 == 0 || step > 3990) {
            size_t i = 0;
            for (const auto& par : list) ASSERT_EQ(par.get(), model[i++]) << "step " << step;
        }
    }
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().get(), model.front());
    EXPECT_EQ(list.back().get(), model.back());
    list.clear();
    EXPECT_TRUE(list.empty());
}

// Paragraphs added and taken anywhere - inside a block, across block
// edges, at both ends, many times at one place - keep every later
// paragraph's index its place, also after plain renumbering in between.
TEST(ParIndexTable, ShiftsKeepEveryPlaceAfterAddingAndTaking) {
    struct {
        const char* what;
        int32_t at, count;  // count < 0 takes paragraphs
    } steps[] = {
        {"one added in the first block", 10, 1},     {"one taken there", 10, -1},
        {"added at a block's edge", 256, 3},         {"taken across two blocks", 250, -20},
        {"added at the start", 0, 2},                {"taken at the start", 0, -2},
        {"added at the end", -1, 4},                 {"taken at the end", -4, -4},
        {"many added in a late block", 900, 40},     {"taken from an early block", 5, -30},
    };
    TParList pars;
    for (int i = 0; i < 1000; ++i) pars.push_back(std::make_unique<TPar>(nullptr));
    TParIndexTable table;
    table.Rebuild(pars);
    ASSERT_TRUE(table.Whole());
    ASSERT_TRUE(PlacesHold(pars));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const int32_t n = int32_t(pars.size());
        const int32_t at = s.at < 0 ? n + s.at + (s.count > 0 ? 1 : 0) : s.at;
        if (s.count > 0)
            Add(pars, table, at, s.count);
        else
            Take(pars, table, at, -s.count);
        EXPECT_TRUE(PlacesHold(pars));
    }
    // A block that grows far beyond its size at one place.
    for (int k = 0; k < 5000; ++k) Add(pars, table, 300, 1);
    EXPECT_TRUE(PlacesHold(pars));
    for (int k = 0; k < 5000; ++k) Take(pars, table, 301, 1);
    EXPECT_TRUE(PlacesHold(pars));

    // Places written plainly (as a reordering does) take the paragraphs out
    // of the blocks; the next shift puts them all back.
    std::swap(pars[3], pars[7]);
    pars[3]->Index = 3;
    pars[7]->Index = 7;
    EXPECT_FALSE(table.Whole());
    EXPECT_TRUE(PlacesHold(pars));
    Add(pars, table, 500, 2);
    EXPECT_TRUE(table.Whole());
    EXPECT_TRUE(PlacesHold(pars));

    // A copy is a plain value: it does not follow later shifts.
    const TParIndex copy = pars.back()->Index;
    Add(pars, table, 0, 1);
    EXPECT_EQ(int32_t(copy) + 1, int32_t(pars.back()->Index));
}
