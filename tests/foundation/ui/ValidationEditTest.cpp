#include <gtest/gtest.h>

#include <string>

#include "foundation/ui/ValidationEdit.h"
#include "platform/text/Locale.h"
#include "support/TestSupport.h"

using namespace platform::ui;

namespace {

// "12.5" with the locale's decimal separator in place of the ".".
std::string Dec(std::string s) {
    const std::string sep = platform::LocaleDecimalSeparator();
    const size_t at = s.find('.');
    if (at != std::string::npos) s.replace(at, 1, sep.empty() ? "." : sep);
    return s;
}

struct EditFixture {
    EditFixture() : form(nullptr), edit(&form) { edit.SetParent(&form); }
    Form form;
    TValidationEdit edit;
};

} // namespace

TEST(ValidationEdit, ReadsTextsOfEveryStyle) {
    struct Case {
        int32_t style, digits;
        const char* tail;
        std::string text;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {nsvDecimal, 1, " pt", "12,25 pt", true, 122},  // the second decimal is cut off
        {nsvDecimal, 1, " pt", "12.25", true, 122},
        {nsvDecimal, 1, " pt", "12 pt", true, 120},
        {nsvDecimal, 1, " pt", ",5", true, 5},
        {nsvDecimal, 1, " pt", "-,5", true, -5},
        {nsvDecimal, 1, " pt", "abc", false, 0},
        {nsvDecimal, 1, " pt", "", false, 0},
        {nsvDecimal, 1, " pt", "1x2", false, 0},
        {nsvDecimal, 2, "", "99999999999", false, 0},  // past 32 bits
        {nsvDecimal, 0, "", "12.5", false, 0},
        {nsvUpperLetters, 0, "", "CC", true, 29},
        {nsvLowerLetters, 0, "", "z", true, 26},
        {nsvUpperLetters, 0, "", "AB", false, 0},
        {nsvLowerRoman, 0, "", "xii", true, 12},
        {nsvUpperRoman, 0, "", "XIV", true, 14},
        {nsvUpperRoman, 0, "", "abc", false, 0},
        {nsvNoteSymbols, 0, "", "**", true, 5},
        {nsvNoteSymbols, 0, "", "\u2020", true, 2},
        {nsvNoteSymbols, 0, "", "*\u2020", false, 0},
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.edit.NumberStyle = c.style;
        f.edit.NrOfDigitsAfterSeparator = c.digits;
        f.edit.SetTailString(c.tail);
        f.edit.CheckRange = false;
        int32_t v = 0;
        EXPECT_EQ(f.edit.ParseText(c.text, v), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        f.edit.SetText(c.text);
        EXPECT_EQ(f.edit.IsValid(), c.valid) << c.text;
    }
    EXPECT_EQ(DecimalTextToFixedPoint("x", 2), "");
    EXPECT_EQ(DecimalTextToFixedPoint("7", 2), "700");
}

TEST(ValidationEdit, FormatsValues) {
    struct Case {
        int32_t style, digits;
        const char* tail;
        int32_t value;
        std::string text;
    };
    const Case cases[] = {
        {nsvDecimal, 2, "", 1250, Dec("12.5")}, {nsvDecimal, 2, "", 1200, "12"},
        {nsvDecimal, 2, "", 5, Dec("0.05")},    {nsvDecimal, 2, "", -5, Dec("-0.05")},
        {nsvDecimal, 2, "", 0, "0"},            {nsvDecimal, 1, " pt", 122, Dec("12.2 pt")},
        {nsvDecimal, 0, "", 1638, "1638"},      {nsvUpperRoman, 0, "", 14, "XIV"},
        {nsvLowerLetters, 0, "", 29, "cc"},     {nsvLeadingZero, 0, "", 7, "07"},
        {nsvNoteSymbols, 0, "", 6, "\u2020\u2020"},
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.edit.NumberStyle = c.style;
        f.edit.NrOfDigitsAfterSeparator = c.digits;
        f.edit.SetTailString(c.tail);
        EXPECT_EQ(f.edit.FormatValue(c.value), c.text) << c.value;
    }
}

TEST(ValidationEdit, RangeKeepsTheValueAndReportsTheProblem) {
    EditFixture f;
    f.edit.Min = 1;
    f.edit.Max = 1638;
    f.edit.NrOfDigitsAfterSeparator = 0;
    f.edit.NotifyChanges = true;
    int changes = 0;
    f.edit.OnValueChanged = [&](Component*) { ++changes; };
    f.edit.SetValue(12);
    EXPECT_EQ(f.edit.GetText(), "12");
    EXPECT_EQ(changes, 1);
    f.edit.SetValue(5000);  // outside: ignored
    EXPECT_EQ(f.edit.Value(), 12);
    f.edit.SetText("2000");  // typed
    EXPECT_EQ(f.edit.Value(), 12);
    EXPECT_FALSE(f.edit.IsValid());
    f.edit.SetText("30");
    EXPECT_EQ(f.edit.Value(), 30);
    testing_support::MessageCatcher catcher;
    f.edit.SetText("2000");
    f.edit.ReportInvalid();
    f.edit.SetText("lots");
    f.edit.ReportInvalid();
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Text, "The number must be between 1 and 1638.");
    EXPECT_EQ(catcher.messages[0].Kind, mkWarning);
    EXPECT_EQ(catcher.messages[1].Text, "The specified number is invalid.");
    // A text that already reads as the value stays as the user wrote it.
    f.edit.SetText("030");
    f.edit.SetValue(30);
    EXPECT_EQ(f.edit.GetText(), "030");
    // Empty clears the text but keeps the value.
    f.edit.SetEmpty(true);
    EXPECT_EQ(f.edit.GetText(), "");
    EXPECT_EQ(f.edit.Value(), 30);
    f.edit.SetEmpty(false);
    EXPECT_EQ(f.edit.GetText(), "30");
}

TEST(UpDownEdit, StepsToTheNextMultipleWithinTheRange) {
    struct Case {
        int32_t from, delta, to;
    };
    const Case cases[] = {{15, 10, 20}, {15, -10, 0}, {20, 10, 30}, {20, -10, 10}, {95, 10, 100}, {3, -10, 0}};
    Form form(nullptr);
    TUpDownEdit edit(&form);
    edit.SetParent(&form);
    edit.NrOfDigitsAfterSeparator = 0;
    int steps = 0, changes = 0;
    edit.OnStep = [&](Component*) { ++steps; };
    edit.OnValueChanged = [&](Component*) { ++changes; };
    for (const Case& c : cases) {
        edit.SetValue(c.from);
        changes = 0;
        edit.Step(c.delta);
        EXPECT_EQ(edit.Value(), c.to) << c.from << " " << c.delta;
        EXPECT_EQ(edit.GetText(), std::to_string(c.to));
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(steps, 6);
    // A leading "+" stays; the arrows and keys step by Increment and by a whole unit.
    edit.SetText("+15");
    edit.UpdateValueFromText();
    edit.Step(10);
    EXPECT_EQ(edit.GetText(), "+20");
    // The text "+20" reads as 200 with one decimal: it stays, and the value
    // is taken even so.
    edit.NrOfDigitsAfterSeparator = 1;
    edit.Max = 1000;
    edit.SetValue(200);
    EXPECT_EQ(edit.GetText(), "+20");
    EXPECT_EQ(edit.Value(), 200);
    edit.Perform(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(edit.Value(), 210);
    edit.Perform(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(edit.Value(), 200);
    edit.PlaceUpDown();
    ASSERT_NE(edit.Arrows(), nullptr);
    EXPECT_EQ(edit.Arrows()->Left(), edit.Left() + edit.Width() + 1);
    edit.Arrows()->ClickButton(btNext);
    EXPECT_EQ(edit.Value(), 210);
}
