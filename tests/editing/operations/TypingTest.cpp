// Typing and inserting text and content through the operation table.
#include <gtest/gtest.h>

#include "editing/operations/ContentBuffer.h"
#include "editing/operations/EditingTestSupport.h"
#include "editing/operations/KeyboardLanguage.h"
#include "document/model/DocSelection.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/text/Locale.h"
#include "support/TestSupport.h"

using namespace editing_test;
using undo_test::Fill;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

// Copies out the whole format of one character so that tests can index it by attribute. The offset
// k counts characters of the plain text, so formatting tags before it do not shift it.
TCharFormat FormatOf(TDoc& doc, int32_t par, int32_t k) {
    TCharFormat f{};
    FormatOfChar(*doc.Par(par), k, f);
    return f;
}

class TypingTest : public EditingTest {};

TEST_F(TypingTest, TypedTextTakesTheTypingFormatAndUndoesExactly) {
    // The asterisks of the sample text switch bold on and off and do not reach the plain text,
    // which is "abcdef" with "cd" bold. The caret at 2 therefore stands exactly where plain text
    // meets bold.
    Fill(doc, {"ab*cd*ef"});
    PlaceCaret(0, 2);
    // A format chosen at the bare caret (italic) is what typed text gets.
    SelectionStateOf(doc).SelCharFormat[caItalic] = 1;
    std::string before = Snapshot(doc);
    Type("XY");
    EXPECT_EQ("abXYcdef", Plain(doc, 0));
    // The two typed characters sit at offsets 2 and 3, and both must carry the italic.
    for (int32_t k : {2, 3}) EXPECT_EQ(1, FormatOf(doc, 0, k)[caItalic]) << k;
    // The text after the insertion keeps its own look.
    EXPECT_EQ(0, FormatOf(doc, 0, 4)[caItalic]);
    // Offset 4 is the "c" that stood at 2 before typing. It must still be bold, while the italic
    // must not have spread to it or back to the "b" at 1.
    EXPECT_EQ(1, FormatOf(doc, 0, 4)[caBold]);
    EXPECT_EQ(0, FormatOf(doc, 0, 1)[caItalic]);
    ExpectExactUndoRedo(before);
}

TEST_F(TypingTest, TypedLineEndsSplitTheParagraph) {
    Fill(doc, {"headtail"});
    // The alignment is set before the split so that the end of the test can check that each
    // resulting paragraph has inherited it.
    doc.Par(0)->Format[paAlignment] = 2;
    PlaceCaret(0, 4);
    std::string before = Snapshot(doc);
    // CR LF and LF CR count once each, a lone LF once; other control codes go.
    Type("1\r\n2\n\r3\n4\x01");
    // The typed text holds three line ends, CR LF after 1, LF CR after 2 and LF after 3, so one
    // paragraph becomes four. Counting each CR and LF by itself would give six. The count is
    // asserted because the lines below index paragraphs up to 3.
    ASSERT_EQ(4, doc.ParCount());
    EXPECT_EQ("head1", Plain(doc, 0));
    EXPECT_EQ("2", Plain(doc, 1));
    EXPECT_EQ("3", Plain(doc, 2));
    EXPECT_EQ("4tail", Plain(doc, 3));
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(2, doc.Par(p)->Format[paAlignment]) << p;
    ExpectExactUndoRedo(before);
}

TEST_F(TypingTest, TextOfOnlyControlCodesInsertsNothing) {
    Fill(doc, {"abc"});
    PlaceCaret(0, 1);
    // The length is given because the text ends in a zero byte. Built from the bare literal, the
    // string would stop before that byte and the zero would go untested.
    Type(std::string("\x01\x02\0", 3));
    EXPECT_FALSE(doc.Flag(dfCommitted));
    EXPECT_EQ("abc", Plain(doc, 0));
}

TEST_F(TypingTest, SpecialCharactersBecomeTheirTags) {
    TMemory content;
    int32_t breaks = -1;
    // Tab, vertical tab (line break), a form feed near the end (page
    // break), the en dash and the no-break space.
    std::string text = "a\tb\x0b\x96\xa0\x0c";
    // With the wide flag false the input is read as one byte per character, and the size is its
    // byte count.
    TextToContent(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), false, DefaultCharFormat,
                  DefaultCharFormat, content, breaks);
    TMemory plain;
    BuildPlainText(content, plain);
    // In plain text each tag shows as one code: tab is 09, line break 07, en dash 0F, no-break
    // space 0C and page break 08. An input 0C is thus a form feed, while an output 0C is the
    // no-break space. The literal is split before the b because b is a hex digit and would be
    // drawn into the escape.
    EXPECT_EQ(std::string("a\x09" "b\x07\x0f\x0c\x08"), std::string(reinterpret_cast<char*>(plain.Data), size_t(plain.Size)));
    // Line and page breaks stay inside the paragraph, so they do not add to the count of paragraph
    // breaks.
    EXPECT_EQ(0, breaks);

    // The same control codes as UTF-16 (line, page and column breaks, the
    // non-breaking and optional hyphens) are the same tags as their bytes.
    std::string bytes = "\x0b\x0c\x0f\x10\x1f";
    // All five codes are below 0x80, so copying each byte into a 16-bit unit keeps its value.
    std::u16string wide(bytes.begin(), bytes.end());
    TMemory fromBytes, fromWide;
    TextToContent(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), false, DefaultCharFormat,
                  DefaultCharFormat, fromBytes, breaks);
    // The size is still in bytes for wide text: five units are passed as 10.
    TextToContent(reinterpret_cast<const uint8_t*>(wide.data()), int32_t(wide.size() * 2), true, DefaultCharFormat,
                  DefaultCharFormat, fromWide, breaks);
    TMemory plainBytes, plainWide;
    BuildPlainText(fromBytes, plainBytes);
    BuildPlainText(fromWide, plainWide);
    // The size is checked by itself because two empty results would also compare equal below.
    EXPECT_EQ(5, plainWide.Size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plainBytes.Data), size_t(plainBytes.Size)),
              std::string(reinterpret_cast<char*>(plainWide.Data), size_t(plainWide.Size)));
}

TEST_F(TypingTest, WideTextKeepsCharactersOutsideTheCodePage) {
    Fill(doc, {"x"});
    PlaceCaret(0, 0);
    std::u16string text = u"\u00e9\u0416\r\n";
    TMemory m;
    // Four UTF-16 units, the CR and LF among them, make 8 bytes.
    m.Append(text.data(), int32_t(text.size() * 2));
    uint16_t flags = ifWideText;
    void* args[] = {&m, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    ASSERT_EQ(2, doc.ParCount());
    // é is a byte of the document's code page, Ж a Unicode character tag.
    EXPECT_EQ(std::string("\xe9\x12"), Plain(doc, 0));
    // The closing CR LF counts as one line end, which pushes the old "x" into a paragraph of its
    // own.
    EXPECT_EQ("x", Plain(doc, 1));
}

TEST_F(TypingTest, TypingReplacesASingleSelection) {
    Fill(doc, {"one *two* three"});
    SelectRanges({TFragment{Pos(0, 4), Pos(0, 7)}});
    std::string before = Snapshot(doc);
    Type("2");
    EXPECT_EQ("one 2 three", Plain(doc, 0));
    // The new text takes the look of the text it replaced.
    EXPECT_EQ(1, FormatOf(doc, 0, 4)[caBold]);
    // Replacing three characters by one moves the space after "two" from offset 7 to 5, where it
    // must still be plain.
    EXPECT_EQ(0, FormatOf(doc, 0, 5)[caBold]);
    ExpectExactUndoRedo(before);
}

TEST_F(TypingTest, WithoutReplacingOrOverSeveralFragmentsTextGoesAfterTheFirst) {
    struct Case {
        const char* name;
        bool replaceSel;
        bool twoFragments;
    } cases[] = {{"replacing off", false, false}, {"two fragments", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild({"one two three"});
        Options.Edit.ReplaceSel = c.replaceSel;
        if (c.twoFragments)
            SelectRanges({TFragment{Pos(0, 0), Pos(0, 3)}, TFragment{Pos(0, 8), Pos(0, 13)}});
        else
            SelectRanges({TFragment{Pos(0, 0), Pos(0, 3)}});
        Type("!");
        // Both rows insert at offset 3, the end of the first fragment, and no selected text is
        // lost.
        EXPECT_EQ("one! two three", Plain(doc, 0));
    }
}

TEST_F(TypingTest, ReplacingTheLastMarkOfANoteTextIsRefused) {
    Fill(doc, {"main"});
    TPar& note = doc.AppendParagraph(stFootnotes);
    undo_test::SetText(note, "note");
    doc.UpdateSections();
    auto& field = doc.FieldTable.emplace_back(MakeOwned(new TField));
    field->Kind = fkNoteText;
    // The note has four letters, so its paragraph mark is at offset 4 and the range ends behind it
    // at 5. The selection made below, 2 to 5, takes in "te" and that mark.
    field->Range = TFragment{Pos(1, 0), Pos(1, 5)};
    // The catcher has to exist before the typing, since the refusal is reported while the
    // operation runs.
    testing_support::MessageCatcher catcher;
    SelectRanges({TFragment{Pos(1, 2), Pos(1, 5)}});
    Type("X");
    ASSERT_EQ(1u, catcher.messages.size());
    // Nothing is replaced: the text goes after the selection, in front of the mark.
    EXPECT_EQ("noteX", Plain(doc, 1));
    EXPECT_EQ(2, doc.ParCount());
}

TEST_F(TypingTest, ContentBuffersInsertParagraphsWithTheirFormats) {
    Fill(doc, {"onetwo"});
    TParFormat centred = DefaultParFormat;
    centred[paAlignment] = 1;
    TParFormat indented = DefaultParFormat;
    indented[paLeftIndent] = 720;
    TMemory content;
    TContentWriter writer(content);
    content.Append("A", 1);
    writer.EndParagraph(&centred);
    AppendParagraphTag(content, caBold, 1);
    content.Append("B", 1);
    AppendParagraphTag(content, caBold, 0);
    writer.EndParagraph(&indented);
    content.Append("C", 1);
    writer.EndParagraph(&indented);  // the same format again: not repeated
    content.Append("D", 1);
    // Three paragraphs are ended, after A, B and C. D has no break behind it and will join the
    // text that follows the caret.
    ASSERT_EQ(3, writer.Breaks());
    ASSERT_EQ(3, CountContentBreaks(content));
    // Only two copies of TParFormat are counted for three breaks, because C ends with the same
    // format as B. The last two tags are bold on and bold off, and the final 1 is the letter D.
    EXPECT_EQ(3 + 3 * ParTagSize + 3 + 2 * (1 + int32_t(sizeof(TParFormat))) + 2 * ParTagSize + 1, content.Size);

    PlaceCaret(0, 3);
    std::string before = Snapshot(doc);
    int32_t breaks = writer.Breaks();
    uint16_t flags = 0;
    void* args[] = {&content, &breaks, &flags};
    ExecuteOperation(doc, okInsertString, args);
    ASSERT_EQ(4, doc.ParCount());
    EXPECT_EQ("oneA", Plain(doc, 0));
    EXPECT_EQ("B", Plain(doc, 1));
    EXPECT_EQ("C", Plain(doc, 2));
    EXPECT_EQ("Dtwo", Plain(doc, 3));
    // A break's format belongs to the paragraph it ends, so "oneA" becomes centred although "one"
    // was there before. "Dtwo" ends in the document's old mark and keeps that mark's zero indent.
    EXPECT_EQ(1, doc.Par(0)->Format[paAlignment]);
    EXPECT_EQ(720, doc.Par(1)->Format[paLeftIndent]);
    EXPECT_EQ(720, doc.Par(2)->Format[paLeftIndent]);
    EXPECT_EQ(0, doc.Par(3)->Format[paLeftIndent]);
    EXPECT_EQ(1, FormatOf(doc, 1, 0)[caBold]);
    EXPECT_EQ(0, FormatOf(doc, 3, 1)[caBold]);
    ExpectExactUndoRedo(before);
}

TEST_F(TypingTest, OvertypeTakesTheNextCharacterButNeverTheMark) {
    // Being static, the variable can be read by the lambda below without a capture.
    static bool sOvertype;
    sOvertype = true;
    SetOvertypeQuery([] { return sOvertype; });
    Fill(doc, {"abc"});
    PlaceCaret(0, 1);
    Type("X");
    EXPECT_EQ("aXc", Plain(doc, 0));
    // At offset 3 only the paragraph mark follows the caret, so Y is inserted and the text grows
    // to four characters.
    PlaceCaret(0, 3);
    Type("Y");
    EXPECT_EQ("aXcY", Plain(doc, 0));
    PlaceCaret(0, 1);
    Type("\r");  // Enter overtypes nothing
    EXPECT_EQ("a", Plain(doc, 0));
    EXPECT_EQ("XcY", Plain(doc, 1));
    // The query is not tied to this document. Left in place, it would keep answering true for the
    // tests that run afterwards.
    SetOvertypeQuery(nullptr);
}

}  // namespace

namespace {

class KeyboardLanguageTest : public TypingTest {
protected:
    void SetUp() override {
        TypingTest::SetUp();
        layouts_ = platform::KeyboardLayoutList();
        active_ = platform::ActiveKeyboardLayout();
        // Setting the hooks returns the previous ones, so empty hooks are set first just to get
        // hold of them. The copy then changes one hook and keeps the others.
        saved_ = SetSelectionHooks({});
        TSelectionHooks hooks = saved_;
        hooks.ApplyKeyboardLanguage = ApplyKeyboardLanguage;
        SetSelectionHooks(hooks);
    }
    void TearDown() override {
        SetSelectionHooks(saved_);
        platform::SetKeyboardLayoutList(layouts_, active_);
        TypingTest::TearDown();
    }
    TSelectionHooks saved_;
    std::vector<platform::KeyboardLayoutHandle> layouts_;
    platform::KeyboardLayoutHandle active_ = 0;
};

TEST_F(KeyboardLanguageTest, TypedTextTakesTheKeyboardsLanguageUnlessTheDocumentNamesOne) {
    struct Case {
        const char* name;
        int32_t formatLanguage;
        // The low word of a layout handle is its language: 0x04090409 gives 0x0409, which is 1033,
        // and 0x04190419 gives 1049.
        uint32_t layout;
        int32_t defaultLanguage;
        int32_t flag;  // a state flag set while typing, or -1
        int32_t expected;
    };
    // Rows differ in few inputs so that precedence shows. Row five repeats row one with the
    // pristine flag and turns 1031 into 1033. Row six has a default language of 1036, yet the off
    // flag keeps 1049.
    const Case cases[] = {
        {"German text on a US keyboard stays German", 1031, 0x04090409u, 0, -1, 1031},
        {"Russian text on a US keyboard becomes English", 1049, 0x04090409u, 0, -1, 1033},
        {"German text on a Russian keyboard becomes Russian", 1031, 0x04190419u, 0, -1, 1049},
        {"a document's default language wins", 1049, 0x04190419u, 1036, -1, 1036},
        {"a fresh document takes the keyboard's", 1031, 0x04090409u, 0, dfPristine, 1033},
        {"switched off keeps the format's", 1049, 0x04090409u, 1036, dfKeyboardLanguageOff, 1049},
        {"the user's language when asked for", 1049, 0x04190419u, 0, dfTypeUserLanguage,
         int32_t(platform::UserDefaultLangId())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild({"abc"});
        platform::SetKeyboardLayoutList({0x04090409u, 0x04190419u}, c.layout);
        doc.DefaultLanguage = c.defaultLanguage;
        // The pristine flag is set or cleared outright for each row, whereas the other flags are
        // pushed before typing and popped after it under the same condition, which must stay
        // identical in both places.
        doc.SetFlag(dfPristine, c.flag == dfPristine);
        if (c.flag >= 0 && c.flag != dfPristine) doc.PushFlag(c.flag);
        PlaceCaret(0, 1);
        // The language is put into the format at the caret, not into the text, so it is what "x"
        // would get if the keyboard had no say.
        SelectionStateOf(doc).SelCharFormat[caLanguage] = c.formatLanguage;
        Type("x");
        if (c.flag >= 0 && c.flag != dfPristine) doc.PopFlags(1);
        EXPECT_EQ("axbc", Plain(doc, 0));
        EXPECT_EQ(c.expected, FormatOf(doc, 0, 1)[caLanguage]);
    }
    doc.DefaultLanguage = 0;
}

}  // namespace
