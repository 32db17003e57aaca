#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text/CharTables.h"
#include "foundation/text/CommandLine.h"
#include "platform/text/Locale.h"
#include "support/TestSupport.h"

namespace {

// The command line is process-wide: every test starts and ends with none.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { ParseCommandLine(std::vector<std::string>{}); }
    void TearDown() override { ParseCommandLine(std::vector<std::string>{}); }
};

std::string Full(const std::string& p) {
    return std::filesystem::absolute(p).lexically_normal().string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every way of writing a switch: both prefixes, short and long name, as
// listed and in other letter cases.
std::vector<std::string> SwitchForms(uint8_t index) {
    const std::string s = SwitchNames[index].Short, l = SwitchNames[index].Long;
    std::vector<std::string> forms;
    for (const char* prefix : {"-", "/"})
        for (const std::string& name : {s, l, Upper(s), Lower(l), Upper(l)})
            forms.push_back(prefix + name);
    return forms;
}

} // namespace

TEST_F(CommandLine, EverySwitchInEveryFormIsFoundAndDocumentsStayDocuments) {
    for (uint8_t index = 0; index < kSwitchCount; ++index) {
        for (const std::string& form : SwitchForms(index)) {
            SCOPED_TRACE(form);
            std::vector<std::string> args;
            std::vector<std::string> expectedDocs;
            std::string expectedText;
            if (index == clsPrintTo) {
                // The shell's print-to verb: switch, document, printer, driver, port.
                args = {form, "letter.rtf", "Office Printer", "driver", "port"};
                expectedDocs = {Full("letter.rtf")};
            } else if (index >= kFirstValueSwitch) {
                args = {"first.rtf", form, "the value", "/home/user/second.rtf"};
                expectedDocs = {Full("first.rtf"), "/home/user/second.rtf"};
                expectedText = " " + form + " \"the value\"";
            } else {
                args = {"first.rtf", form, "/home/user/second.rtf"};
                expectedDocs = {Full("first.rtf"), "/home/user/second.rtf"};
                expectedText = " " + form;
            }
            ParseCommandLine(args);
            for (uint8_t other = 0; other < kSwitchCount; ++other)
                EXPECT_EQ(HasSwitch(other), other == index) << "switch " << int(other);
            EXPECT_EQ(CommandLineDocuments(), expectedDocs);
            EXPECT_EQ(CommandLineSwitchText(), expectedText);
            const bool printing = index == clsPrint || index == clsPrintTo;
            EXPECT_EQ(CommandLineMode(), printing ? cmPrintDocuments : cmOpenDocuments);
            if (index >= kFirstValueSwitch) {
                EXPECT_EQ(SwitchValue(index, "default"), "the value");
            }
            EXPECT_EQ(FindSwitchIndex(form), index);
        }
    }
}

TEST_F(CommandLine, ArgumentsAreSortedIntoDocumentsAndSwitches) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> docs;
        std::string switchText;
        uint8_t mode;
    };
    const Case cases[] = {
        {{}, {}, "", cmNoDocuments},
        {{""}, {}, "", cmNoDocuments},
        // An absolute path is a document, even one whose first folder looks
        // like a switch; "/name" alone is a switch only for a switch's name.
        {{"/home/user/Letter.rtf"}, {"/home/user/Letter.rtf"}, "", cmOpenDocuments},
        {{"/p/Letter.rtf"}, {"/p/Letter.rtf"}, "", cmOpenDocuments},
        {{"/unknown"}, {"/unknown"}, "", cmOpenDocuments},
        {{"/tmp/../tmp/./a.rtf"}, {"/tmp/a.rtf"}, "", cmOpenDocuments},
        {{"sub/../b.rtf", "c.txt"}, {Full("b.rtf"), Full("c.txt")}, "", cmOpenDocuments},
        // An unknown "-" switch stays in the switch text and is otherwise ignored.
        {{"-unknown", "a.rtf"}, {Full("a.rtf")}, " -unknown", cmOpenDocuments},
        // Printing without documents prints nothing.
        {{"/p"}, {}, " /p", cmNoDocuments},
        {{"-m", "-sfn", "my settings.ini", "a.rtf", "/P"}, {Full("a.rtf")},
         " -m -sfn \"my settings.ini\" /P", cmPrintDocuments},
        // A value switch at the end has no value to take.
        {{"a.rtf", "-sfn"}, {Full("a.rtf")}, " -sfn", cmOpenDocuments},
        // With PrintTo only the second argument is a document.
        {{"-pt", "/home/user/a.rtf", "/home/user/b.rtf"}, {"/home/user/a.rtf"}, "", cmPrintDocuments},
        {{"-pt", "", "printer"}, {}, "", cmNoDocuments},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        ParseCommandLine(c.args);
        EXPECT_EQ(CommandLineDocuments(), c.docs);
        EXPECT_EQ(CommandLineSwitchText(), c.switchText);
        EXPECT_EQ(CommandLineMode(), c.mode);
        EXPECT_EQ(CommandLineArguments(), c.args);
    }
}

TEST_F(CommandLine, SwitchValues) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "present.ini", "");

    ParseCommandLine({"a.rtf", "-sfn"});
    EXPECT_EQ(SwitchValue(clsSettingsFileName, "Velmoria.ini"), "Velmoria.ini");
    EXPECT_EQ(SwitchValue(clsAssociate, "none"), "none");

    // Short form first: the long form's value is not taken while the short one is there.
    ParseCommandLine({"-SettingsFileName", "long.ini", "-sfn", "short.ini"});
    EXPECT_EQ(SwitchValue(clsSettingsFileName, ""), "short.ini");

    // A value that names something on disk becomes a full path; other values
    // (extensions, a settings file still to be made) stay as typed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ParseCommandLine({"-sfn", "present.ini", "-assoc", "rtf,doc"});
    EXPECT_EQ(SwitchValue(clsSettingsFileName, ""), (dir / "present.ini").lexically_normal().string());
    EXPECT_EQ(SwitchValue(clsAssociate, ""), "rtf,doc");
    ParseCommandLine({"-sfn", "absent.ini"});
    EXPECT_EQ(SwitchValue(clsSettingsFileName, ""), "absent.ini");
    std::filesystem::current_path(previous);

    EXPECT_EQ(FindSwitchArgument("SFN"), 1);
    EXPECT_EQ(FindSwitchArgument("p"), 0);
    EXPECT_EQ(FindSwitchIndex("-nothing"), kNoSwitch);
    EXPECT_FALSE(HasSwitch(kSwitchCount));
}

TEST_F(CommandLine, ParsingBuildsTheCharacterTables) {
    BuildCharTables(true);
    ParseCommandLine({"a.rtf"});
    // Built again for the user's locale.
    const bool spanish = (platform::UserDefaultLangId() & 0x3FF) == 10;
    EXPECT_EQ(CharTablesAreSpanish(), spanish);
    EXPECT_EQ(CharClassTables[ccWordSeparators][0xBF] != 0, spanish);
    BuildCharTables(false);
}
