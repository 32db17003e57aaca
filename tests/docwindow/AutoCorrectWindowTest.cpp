// AutoCorrect at the document window: the delimiter the user types starts
// it, and Ctrl+Z takes the correction back alone.
#include <gtest/gtest.h>

#include "DocWindowFixture.h"
#include "document/model/Field.h"
#include "foundation/storage/SettingsStorage.h"
#include "proofing/AutoCorrect.h"

using namespace docwindow_test;
using namespace platform::ui;

namespace {

class AutoCorrectWindowTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        ResetAutocorrectManager();
        // The storage member belongs to the fixture, so each test starts from a store of its own.
        AutocorrectManager().Store = &store_;  // the built-in lists alone
    }
    void TearDown() override {
        ResetAutocorrectManager();
        // The manager can be reached after this test is over, while store_ goes away with the
        // fixture. The pointer has to be dropped before that.
        AutocorrectManager().Store = nullptr;
        DocWindowFixture::TearDown();
    }
    TSettingsStorage store_;
};

TEST_F(AutoCorrectWindowTest, TypedMisspellingIsCorrectedAndOneUndoBringsItBack) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\par}");
    ASSERT_TRUE(SimulateTyping("I saw teh "));
    PumpEvents();
    EXPECT_EQ(Text(0), "I saw the ");
    // "teh" and "the" have the same length, so the caret stays at 10 after the correction and
    // again after its undo.
    EXPECT_EQ(doc().Caret.Offset, 10);
    Key('Z', ssCtrl);
    // The typed word and the space after it both stay. Had the undo taken the typing too, the text
    // would be shorter.
    EXPECT_EQ(Text(0), "I saw teh ");
    EXPECT_EQ(doc().Caret.Offset, 10);
    Key('Y', ssCtrl);
    EXPECT_EQ(Text(0), "I saw the ");
}

TEST_F(AutoCorrectWindowTest, AddressBecomesAHyperlink) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\par}");
    ASSERT_TRUE(SimulateTyping("See www.example.com and mail@example.com "));
    PumpEvents();
    std::vector<std::string> instructions;
    for (const auto& field : doc().FieldTable)
        if (field) instructions.push_back(field->Instruction);
    ASSERT_EQ(instructions.size(), 2u);
    EXPECT_NE(instructions[0].find("http://www.example.com"), std::string::npos) << instructions[0];
    EXPECT_NE(instructions[1].find("mail@example.com"), std::string::npos) << instructions[1];
    // The mail address must not be treated as a web address, which does get the prefix.
    EXPECT_EQ(instructions[1].find("http://"), std::string::npos) << instructions[1];
}

}  // namespace

namespace {

TEST_F(AutoCorrectWindowTest, TypedBulletThenEnterMakesAList) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\par}");
    ASSERT_TRUE(SimulateTyping("* first"));
    Key(VK_RETURN);
    PumpEvents();
    ASSERT_GE(doc().ParCount(), 2);
    EXPECT_EQ(Text(0), "first");
    EXPECT_NE(doc().Par(0)->Format[paList], 0);
    // Both paragraphs carry the same list value, so Enter continued the list instead of starting a
    // second one. The typed "* " is gone from the text, as the list now supplies the bullet.
    EXPECT_EQ(doc().Par(1)->Format[paList], doc().Par(0)->Format[paList]);
    EXPECT_EQ(doc().Caret.Par, 1);
}

}  // namespace
