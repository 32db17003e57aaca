// Case conversion, keyboard-layout conversion, the default language and
// Click & Type: each a single undo step that puts the document back byte
// for byte and redoes to the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/ParTags.h"
#include "editing/operations/EditingTestSupport.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/TextTools.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/keyboard/KeyTables.h"
#include "support/TestSupport.h"

using namespace editing_test;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

class TextToolsTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        InstallFormattingWorkers();
        InstallTextToolWorkers();
        Options.Edit.UndoAfterSave = true;
    }
    void TearDown() override {
        for (uint8_t code = 0; code <= okStepParagraphFormat; ++code) SetOperationWorker(code, {});
        for (uint8_t code : {okChangeCase, okChangeDefaultLanguage, okClickAndType}) SetOperationWorker(code, {});
        SetLayoutConversionDialog({});
        EditingTest::TearDown();
    }

    // One paragraph whose text is in the given language.
    void SetLanguageText(int32_t par, int32_t language, std::string_view text) {
        TPar& p = *doc.Par(par);
        p.Content.Clear();
        AppendParagraphTag(p.Content, caLanguage, language);
        p.Content.Append(text.data(), int32_t(text.size()));
        AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(p.Content, p.Text);
        p.Invalidate();
        p.NormalizeTags();  // as the model reduces it on its next read
    }

    void Select(TDocPos s, TDocPos e) {
        doc.Selection->Reset();
        doc.Selection->SetSingle(s.Par, s.Offset, e.Par, e.Offset);
        doc.Caret = e;
    }

    void Convert(uint8_t variant, const void* parameter = nullptr, uint8_t flags = 0) {
        void* args[] = {nullptr, nullptr, &variant, &flags, const_cast<void*>(parameter)};
        ExecuteOperation(doc, okChangeCase, args);
    }
};

// Selecting the whole paragraph and converting gives the expected text, one
// undo step back to the bytes before.
TEST_F(TextToolsTest, CaseVariantsRewriteTheSelectionInPlace) {
    struct Case {
        uint8_t variant;
        int32_t language;
        std::string text, expected;
    } cases[] = {
        {cvUpper, 1033, "some Words 1x", "SOME WORDS 1X"},
        {cvLower, 1033, "Some WORDS", "some words"},
        {cvInvert, 1033, "aB", "Ab"},
        {cvSentence, 1033, "tHE CAT. NASA SAYS HI.", "The CAT. Nasa says hi."},
        {cvSentence, 1033, "\"hello there.", "\"Hello there."},
        {cvHeading, 1036, "the l'homme", "The L'Homme"},
        {cvHeading, 1033, "the l'homme NASA", "The L'homme NASA"},
        // One byte for one byte: the sharp s has no single capital and stays.
        {cvUpper, 1031, "stra\xDF" "e", "STRA\xDF" "E"},
        // Turkish rules: i becomes the dotted capital, I the dotless small i.
        {cvUpper, 1055, "iy", "\xDDY"},
        {cvLower, 1055, "IY", "\xFDy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Rebuild({"x"});
        SetLanguageText(0, c.language, c.text);
        Select(Pos(0, 0), Pos(0, int32_t(c.text.size())));
        std::string before = Snapshot(doc);
        Convert(c.variant);
        EXPECT_EQ(c.expected, Plain(doc, 0));
        ExpectExactUndoRedo(before);
    }
}

// Ranges over paragraphs, through a paragraph mark, several fragments and
// a bare caret with and without FmtWithoutSel.
TEST_F(TextToolsTest, RangesAreTrimmedAndEveryFragmentConverted) {
    Rebuild({"first line", "second line", "third"});
    Select(Pos(0, 6), Pos(2, 0));  // ends at the start of the third: trimmed to the second's end
    std::string before = Snapshot(doc);
    Convert(cvUpper);
    EXPECT_EQ("first LINE", Plain(doc, 0));
    EXPECT_EQ("SECOND LINE", Plain(doc, 1));
    EXPECT_EQ("third", Plain(doc, 2));
    ExpectExactUndoRedo(before);

    // Attribute tags inside the fragments stay where they are.
    Rebuild({"alpha *be/ta* gam/ma"});
    SelectRanges({TFragment{Pos(0, 0), Pos(0, 5)}, TFragment{Pos(0, 11), Pos(0, 16)}});
    before = Snapshot(doc);
    Convert(cvUpper);
    EXPECT_EQ("ALPHA beta GAMMA", Plain(doc, 0));
    ExpectExactUndoRedo(before);

    Options.Edit.FmtWithoutSel = true;
    Rebuild({"alpha beta gamma"});
    PlaceCaret(0, 8);
    before = Snapshot(doc);
    Convert(cvUpper, nullptr, ccfKeepSelection);
    EXPECT_EQ("alpha BETA gamma", Plain(doc, 0));
    EXPECT_TRUE(doc.Selection->IsCaret());
    ExpectExactUndoRedo(before);
}

class LayoutConversionTest : public TextToolsTest {
protected:
    void SetUp() override {
        TextToolsTest::SetUp();
        savedList_ = platform::KeyboardLayoutList();
        savedActive_ = platform::ActiveKeyboardLayout();
        savedManager_ = LayoutManager;
        manager_ = std::make_unique<TLayoutManager>();
        LayoutManager = manager_.get();
        fonts_ = std::make_unique<TFontManager>();
        FontManager = fonts_.get();
        serif_ = fonts_->FontIndex("Liberation Serif", 0, false);
    }
    void TearDown() override {
        FontManager = nullptr;
        LayoutManager = savedManager_;
        platform::SetKeyboardLayoutList(savedList_, savedActive_);
        TextToolsTest::TearDown();
    }
    std::vector<platform::KeyboardLayoutHandle> savedList_;
    platform::KeyboardLayoutHandle savedActive_ = 0;
    TLayoutManager* savedManager_ = nullptr;
    std::unique_ptr<TLayoutManager> manager_;
    std::unique_ptr<TFontManager> fonts_;
    int32_t serif_ = -1;

    // A paragraph in one font and language.
    void SetFontText(int32_t font, int32_t language, std::string_view text) {
        TPar& p = *doc.Par(0);
        p.Content.Clear();
        AppendParagraphTag(p.Content, caFont, font);
        AppendParagraphTag(p.Content, caLanguage, language);
        p.Content.Append(text.data(), int32_t(text.size()));
        AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(p.Content, p.Text);
        p.Invalidate();
        p.NormalizeTags();
    }
    int32_t CharsetAt(int32_t offset) {
        TCharFormat f;
        FormatOfChar(*doc.Par(0), offset, f);
        return fonts_->FontTable[size_t(f[caFont])]->Charset & 0xFF;
    }
};

// Text typed on the US layout while Russian was meant becomes the Russian
// word of the same keys, in Russian, and the Russian layout is active.
TEST_F(LayoutConversionTest, WrongLayoutTextBecomesTheMeantLayoutsText) {
    const uint32_t us = 0x04090409u, ru = 0x04190419u;
    struct Case {
        uint8_t mode;
        uint32_t active;
        bool cancel;
        bool converts;
    } cases[] = {
        {2, ru, false, true},   // the two indexes given
        {0, us, false, true},   // from the active layout to the one before it
        {1, ru, false, true},   // from the selection's language, confirmed
        {1, ru, true, false},   // the dialog cancelled: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + c.cancel);
        platform::SetKeyboardLayoutList({ru, us}, c.active);
        SetLayoutConversionDialog([&](TDoc&, int32_t& from, int32_t& to) {
            EXPECT_EQ(1, from);  // the text is English: from US ...
            EXPECT_EQ(0, to);    // ... to the layout before it
            return !c.cancel;
        });
        Rebuild({"x"});
        SetFontText(serif_, 1033, "ghbdtn");
        Select(Pos(0, 0), Pos(0, 6));
        std::string before = Snapshot(doc);
        TLayoutConversion conversion{c.mode, 1, 0};
        Convert(cvKeyboardLayout, &conversion);
        if (!c.converts) {
            EXPECT_FALSE(doc.Flag(dfCommitted));
            EXPECT_EQ(before, Snapshot(doc));
            continue;
        }
        EXPECT_EQ("\xEF\xF0\xE8\xE2\xE5\xF2", Plain(doc, 0));
        EXPECT_EQ(1049, LanguageAt(doc, 0, 3));
        EXPECT_EQ(204, CharsetAt(3));  // Cyrillic
        EXPECT_EQ(ru, platform::ActiveKeyboardLayout());
        ExpectExactUndoRedo(before);
    }
}

// A change of character set moves each font to the same family in the
// target set and leaves the characters alone.
TEST_F(LayoutConversionTest, CharacterSetChangeMovesTheFontOnly) {
    struct Case {
        int32_t parameter, charset;
    } cases[] = {
        {-1251, 204},  // a negated code page
        {1032, 161},   // a language: Greek
        {-1250, 238},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        Rebuild({"x"});
        SetFontText(serif_, 1033, "some text");
        Select(Pos(0, 0), Pos(0, 9));
        std::string before = Snapshot(doc);
        int32_t parameter = c.parameter;
        Convert(cvCharset, &parameter);
        EXPECT_EQ("some text", Plain(doc, 0));
        EXPECT_EQ(c.charset, CharsetAt(0));
        EXPECT_EQ(c.charset, CharsetAt(8));
        ExpectExactUndoRedo(before);
    }
}

TEST_F(LayoutConversionTest, OneLayoutOnlyIsReportedAndChangesNothing) {
    platform::SetKeyboardLayoutList({0x04090409u}, 0x04090409u);
    Rebuild({"ghbdtn"});
    Select(Pos(0, 0), Pos(0, 6));
    std::string before = Snapshot(doc);
    testing_support::MessageCatcher messages;
    Convert(cvKeyboardLayout);
    ASSERT_EQ(1u, messages.messages.size());
    EXPECT_NE(std::string::npos,
              messages.messages[0].Text.find("requires at least two keyboard layouts to be installed."));
    EXPECT_FALSE(doc.Flag(dfCommitted));
    EXPECT_EQ(before, Snapshot(doc));
}

TEST_F(TextToolsTest, DefaultLanguageChangesAsOneUndoStep) {
    Rebuild({"text"});
    doc.DefaultLanguage = 0;
    int32_t language = 1031;
    void* args[] = {&language};
    ExecuteOperation(doc, okChangeDefaultLanguage, args);
    ASSERT_TRUE(doc.Flag(dfCommitted));
    EXPECT_EQ(1031, doc.DefaultLanguage);
    UndoOperations(doc, false);
    EXPECT_EQ(0, doc.DefaultLanguage);
    RedoOperations(doc);
    EXPECT_EQ(1031, doc.DefaultLanguage);
    // The same language again is no change and no undo step.
    ExecuteOperation(doc, okChangeDefaultLanguage, args);
    EXPECT_FALSE(doc.Flag(dfCommitted));
}

TEST_F(TextToolsTest, ClickAndTypeAddsParagraphsAndFormatsTheTarget) {
    struct Case {
        std::vector<TClickAndTypeAction> actions;
        int32_t target;
        int32_t pars;
        int32_t alignment, firstIndent;
        std::string targetText;
    } cases[] = {
        {{{0, 2, 0}, {1, 1, 0}}, 2, 3, 1, 0, ""},
        {{{2, 720, 0}, {3, 0, 0}, {6, 1, 0}}, 0, 1, 0, 720, "\tend"},
        {{{0, 1, 0}, {2, 360, 0}, {1, 2, 0}}, 1, 2, 2, 360, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Rebuild({"end"});
        PlaceCaret(0, 3);
        TClickAndTypeProposal proposal;
        proposal.Active = 1;
        proposal.Paragraph = c.target;
        proposal.Count = int32_t(c.actions.size());
        for (size_t i = 0; i < c.actions.size(); ++i) proposal.Actions[i] = c.actions[i];
        std::string before = Snapshot(doc);
        void* args[] = {&proposal};
        ExecuteOperation(doc, okClickAndType, args);
        ASSERT_EQ(c.pars, doc.ParCount());
        EXPECT_EQ(c.alignment, doc.Par(c.target)->Format[paAlignment]);
        EXPECT_EQ(c.firstIndent, doc.Par(c.target)->Format[paFirstIndent]);
        EXPECT_EQ(c.targetText, Plain(doc, c.target));
        EXPECT_TRUE(doc.Flag(dfClickAndType));
        ExpectExactUndoRedo(before);
    }
}

// A damaged record (too many actions, a paragraph that does not exist,
// values out of range) changes nothing and does not crash.
TEST_F(TextToolsTest, DamagedClickAndTypeRecordChangesNothing) {
    Rebuild({"end"});
    PlaceCaret(0, 3);
    std::string before = Snapshot(doc);
    TClickAndTypeProposal proposal;
    proposal.Count = 1000;
    proposal.Paragraph = 57;
    for (auto& a : proposal.Actions) a = {1, 2, 0};
    proposal.Actions[0] = {0, -5, 0};
    proposal.Actions[1] = {5, 100, 99};
    proposal.Actions[2] = {3, 999, 0};
    proposal.Actions[3] = {200, 1, 1};
    void* args[] = {&proposal};
    ExecuteOperation(doc, okClickAndType, args);
    EXPECT_FALSE(doc.Flag(dfCommitted));
    EXPECT_EQ(before, Snapshot(doc));
}

}  // namespace
