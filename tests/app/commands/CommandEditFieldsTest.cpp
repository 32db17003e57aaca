// The edit commands for fields, bookmarks, notes and clips through the
// command manager: what each does, one undo step each, the commands that
// wait for their dialog disabled until it is installed, and a clip that
// could run something opened only after the user agreed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditFields.h"
#include "app/core/CommandIds.h"
#include "app/startup/ProgramMain.h"
#include "document/model/FieldTypes.h"
#include "editing/fields/TableOfContents.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/text/DateFormats.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "proofing/AutoCorrect.h"

using namespace structure_test;

namespace {

// Gives each test three short paragraphs and a command manager that targets them. Tests run
// commands by number through Run(), or prepare the document with operations called directly, then
// read back the text, the field table, the caret or the selection. RebuildFieldTable() is called
// before fields are counted or looked up after an edit. Tests that load other text must set
// FTargetDoc again, and those that install handlers or options pointing at their own locals must
// take them out before they return.
class EditFieldsTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        InstallCommandManager();
        savedSpy_ = SetCommandSpy({});
        savedHooks_ = SetCommandHooks({});
        Options.Edit.WiseCutPaste = false;
        Load("\\pard one two three\\par\\pard four five\\par\\pard six\\par");
        GetCommandManager().FTargetDoc = doc.get();
    }
    void TearDown() override {
        GetCommandManager().FTargetDoc = nullptr;
        SetCommandHooks(std::move(savedHooks_));
        SetCommandSpy(std::move(savedSpy_));
        StructureTest::TearDown();
    }
    void Run(int32_t id) { GetCommandManager().Execute(id); }
    // Selects a range inside one paragraph and inserts the bookmark around it, bypassing the
    // command manager. The operation takes its arguments as untyped addresses, so their order and
    // types must match what it reads, and the name is copied into a local string whose address
    // stays valid during the call. The selection is changed as a side effect, so callers place the
    // caret afterwards.
    void Bookmark(const char* name, int32_t par, int32_t from, int32_t to) {
        SelectRange(par, from, par, to);
        std::string n = name;
        TField* made = nullptr;
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
    }
    TCommandSpy savedSpy_;
    TCommandHooks savedHooks_;
};

TEST_F(EditFieldsTest, CommandsThatOpenADialogWaitForIt) {
    // Panels and services without a member in the dialog table.
    for (int32_t id : {5205, 5200}) {
        SCOPED_TRACE(id);
        SetEditCommandService(id, {});  // whatever an earlier start installed
        EXPECT_FALSE(GetCommandManager().IsEnabled(id));
        int32_t ran = 0;
        // Adding 100 for a wrong document lets one comparison with 1 prove both that the service
        // ran exactly once and that it received the command's document.
        SetEditCommandService(id, [&](TDoc* target) { ran += target == doc.get() ? 1 : 100; });
        EXPECT_TRUE(GetCommandManager().IsEnabled(id));
        Run(id);
        EXPECT_EQ(ran, 1);
        // The service refers to the local counter, so it is removed before the counter goes out of
        // scope. This also shows that the command is disabled again.
        SetEditCommandService(id, {});
        EXPECT_FALSE(GetCommandManager().IsEnabled(id));
    }
    // Dialogs of the dialog table: greyed while their member is empty,
    // and the member runs on the command's document.
    int32_t ran = 0;
    // Counts in the same way as above, 1 for the right document and 100 for another. It returns a
    // bool because the dialog members that take a document have that signature.
    auto onDoc = [&](TDoc& target) {
        ran += &target == doc.get() ? 1 : 100;
        return true;
    };
    auto plain = [&] { ++ran; };
    using TInstall = void (*)(TCommandDialogs&, std::function<bool(TDoc&)>, std::function<void()>);
    // The dialog table has members of two signatures, so each installer is handed both handlers
    // and assigns the one that fits. The installers capture nothing, which is what lets them
    // convert to the plain function pointer TInstall.
    struct Case {
        int32_t id;
        TInstall install;
    } cases[] = {
        {3520, [](TCommandDialogs& d, std::function<bool(TDoc&)> f, std::function<void()>) { d.ExecuteDateTimeDialog = f; }},
        {3580, [](TCommandDialogs& d, std::function<bool(TDoc&)>, std::function<void()> f) { d.ShowInsertSymbolWindow = f; }},
        {3630, [](TCommandDialogs& d, std::function<bool(TDoc&)> f, std::function<void()>) { d.ExecuteFieldDialog = f; }},
        {4500, [](TCommandDialogs& d, std::function<bool(TDoc&)>, std::function<void()> f) { d.ShowGoToWindow = f; }},
        {4540, [](TCommandDialogs& d, std::function<bool(TDoc&)> f, std::function<void()>) { d.ExecuteHyperlinkDialog = f; }},
        {4600, [](TCommandDialogs& d, std::function<bool(TDoc&)> f, std::function<void()>) { d.ExecuteTOCDialog = f; }},
        {5050, [](TCommandDialogs& d, std::function<bool(TDoc&)> f, std::function<void()>) { d.ExecuteFootnoteDialog = f; }},
        {5105, [](TCommandDialogs& d, std::function<bool(TDoc&)>, std::function<void()> f) { d.ShowAddressBooksDialog = f; }},
        {5215, [](TCommandDialogs& d, std::function<bool(TDoc&)>, std::function<void()> f) { d.ExecuteClipLibraryOptionsDialog = f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptying the whole table for each case means that only the member installed below can be
        // what enables the command.
        const TCommandDialogs saved = SetCommandDialogs({});
        EXPECT_FALSE(GetCommandManager().IsEnabled(c.id));
        c.install(CommandDialogs(), onDoc, plain);
        EXPECT_TRUE(GetCommandManager().IsEnabled(c.id));
        // The counter is shared by all cases, so it starts again from zero for each.
        ran = 0;
        Run(c.id);
        EXPECT_EQ(ran, 1);
        // The handlers refer to locals of this test, so the saved table goes back at the end of
        // each case.
        SetCommandDialogs(saved);
    }
}

TEST_F(EditFieldsTest, PageFieldsGoInAsOneUndoStep) {
    struct Case {
        int32_t id;
        uint8_t type;
    } cases[] = {{3570, ftPage}, {3571, ftNumPages}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Load("\\pard one two three\\par");
        GetCommandManager().FTargetDoc = doc.get();
        PlaceCaret(0, 4);
        // Taken after the caret is placed and directly before the command, so the undo check
        // covers the command alone.
        const std::string before = Written();
        Run(c.id);
        // The command has changed the text, so the table is rebuilt before Fields() is read.
        RebuildFieldTable(*doc);
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(Fields()[0]->Type, c.type);
        ExpectExactUndoRedo(before);
    }
}

// Command 4280 stands for format index 20, as the ids of this group are 4260 plus the index. The
// same index is a date in one language and a time in another, so the field type expected depends
// on the \lang of the text at the caret.
TEST_F(EditFieldsTest, DatesGoInAsFieldsOfTheLanguagesKindOrAsText) {
    TDateTimeFormatInfo formats;
    TDateTimeFormatInfo* saved = Options.DateTimeFormats;
    // The commands read the formats through this pointer, so it must be set back before the local
    // object is destroyed at the end of the test.
    Options.DateTimeFormats = &formats;
    struct Case {
        const char* name;
        const char* lang;
        int32_t id;
        // Copied into UpdDtTm, which decides between a field and plain text. It is true in every
        // case of this table; plain text is checked after the loop.
        bool field;
        uint8_t caseOption;
        uint8_t type;      // of the field
        const char* ends;  // the end of the instruction
    } cases[] = {
        {"index 20 in French is a date", "\\lang1036", 4280, true, 0, ftDate, "\""},
        {"index 20 in English is a time", "\\lang1033", 4280, true, 0, ftTime, "\""},
        {"first capital", "\\lang1033", 3540, true, 3, ftDate, "\\* FirstCap"},
        {"upper case", "\\lang1033", 3540, true, 1, ftDate, "\\* Upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string("\\pard") + c.lang + " one two\\par");
        GetCommandManager().FTargetDoc = doc.get();
        formats.UpdDtTm = c.field;
        formats.LastUsedDateTimeCaseFormat = c.caseOption;
        PlaceCaret(0, 4);
        const std::string before = Written();
        Run(c.id);
        RebuildFieldTable(*doc);
        ASSERT_EQ(Fields().size(), 1u);
        EXPECT_EQ(Fields()[0]->Type, c.type);
        const std::string& instruction = Fields()[0]->Instruction;
        // The format stands in quotes behind the \@ switch. With no case option the instruction
        // ends with the closing quote, otherwise the case switch follows it.
        EXPECT_NE(instruction.find("\\@ \""), std::string::npos) << instruction;
        const std::string ends = c.ends;
        // This has to stop the test when it fails: with a shorter instruction the subtraction
        // below would wrap around and substr would throw.
        ASSERT_GE(instruction.size(), ends.size());
        EXPECT_EQ(instruction.substr(instruction.size() - ends.size()), ends) << instruction;
        ExpectExactUndoRedo(before);
    }
    // As text, in the case chosen.
    Load("\\pard\\lang1033 one two\\par");
    GetCommandManager().FTargetDoc = doc.get();
    formats.UpdDtTm = false;
    formats.LastUsedDateTimeCaseFormat = 1;
    PlaceCaret(0, 0);
    // The id is built from the default date format of language 1033, so the test does not depend
    // on which index that is.
    Run(4260 + formats.LangInfo(1033).DefDateFmt);
    const std::string text = Plain(0);
    EXPECT_GT(text.size(), std::string("one two").size());
    // The paragraph still ends with "one two", which is seven characters. They are cut off, and
    // what remains is the inserted date, which may hold no lower-case letter.
    for (char ch : text.substr(0, text.size() - 7)) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << text;
    Options.DateTimeFormats = saved;
}

// A date typed as text keeps its words on one line where the language's
// AutoCorrect asks for nonbreaking spaces; a French ordinal is raised.
TEST_F(EditFieldsTest, DatesAsTextTakeNonbreakingSpacesAndFrenchOrdinals) {
    TDateTimeFormatInfo formats;
    TDateTimeFormatInfo* saved = Options.DateTimeFormats;
    Options.DateTimeFormats = &formats;
    formats.UpdDtTm = false;
    formats.LastUsedDateTimeCaseFormat = 0;
    // A fixed result makes the test independent of the clock. "1er mai 2027" has twelve
    // characters, which is the caret offset expected after the insertion.
    SetDateTimeFormatter([](const std::string&, uint32_t, const TDateTimeParts&) { return std::string("1er mai 2027"); });
    struct Case {
        const char* name;
        const char* lang;
        int32_t language;
        bool nonbreaking;
        // The literals below are split before "2027" because a hex escape takes every hex digit
        // that follows it; written together, the digits of the year would become part of the
        // escape.
        const char* text;
        bool raised;  // the ordinal's ending is superscript
    } cases[] = {
        // (A nonbreaking space reads as its special character's code, 12.)
        {"nonbreaking", "\\lang1033", 1033, true, "1er\x0Cmai\x0C" "2027", false},
        {"ordinary spaces", "\\lang1033", 1033, false, "1er mai 2027", false},
        {"French", "\\lang1036", 1036, true, "1er\x0Cmai\x0C" "2027", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is a reference to options shared beyond this test, so the old value is kept and
        // written back right after the command.
        TAutocorrectLangOptions& lang = AutocorrectManager().GetLangOptions(c.language);
        const uint8_t savedNonbreaking = lang.NonbrSpcs;
        lang.NonbrSpcs = c.nonbreaking;
        Load(std::string("\\pard") + c.lang + " x\\par");
        GetCommandManager().FTargetDoc = doc.get();
        PlaceCaret(0, 0);
        Run(3540);
        lang.NonbrSpcs = savedNonbreaking;
        EXPECT_EQ(Plain(0), std::string(c.text) + "x");
        EXPECT_EQ(doc->Caret.Offset, 12) << "the caret stays after the date";
        TCharFormat format{};
        // Offset 2 lies in the "er" of "1er", the part that is raised for French.
        CharFormatAt(*doc, Pos(0, 2), format);
        EXPECT_EQ(format[caVertPos] == 1, c.raised);
    }
    // Replaces the fixed formatter with an empty one, so later tests do not get the same date each
    // time.
    SetDateTimeFormatter({});
    Options.DateTimeFormats = saved;
}

// The two bookmarks cover (1,0)-(1,4) and (2,0)-(2,3), so the paragraph alone tells which one was
// reached. From (2,3), the end of the second, the next step wraps to paragraph 1, and the previous
// step also gives paragraph 1 because the bookmark ending at the caret is passed over.
TEST_F(EditFieldsTest, BookmarkStepsWrapAroundTheDocument) {
    Bookmark("first", 1, 0, 4);
    Bookmark("second", 2, 0, 3);
    struct Case {
        const char* name;
        int32_t id;
        TDocPos caret;
        int32_t expectedPar;
    } cases[] = {
        {"next from the start", 4511, Pos(0, 0), 1},
        {"next after the last goes to the first", 4511, Pos(2, 3), 1},
        {"previous before the first goes to the last", 4510, Pos(0, 0), 2},
        {"previous at the end of the last one skips it", 4510, Pos(2, 3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCaret(c.caret.Par, c.caret.Offset);
        Run(c.id);
        EXPECT_EQ(doc->Caret.Par, c.expectedPar);
    }
}

TEST_F(EditFieldsTest, FootnoteCommandsInsertAndStepBetweenNotes) {
    PlaceCaret(0, 3);
    // The same command does two things, depending on where the caret is: in the main text it
    // inserts a note and enters it, in a note it returns to the reference.
    Run(5051);
    ASSERT_EQ(doc->StoryOf(doc->Caret.Par), stFootnotes) << "the caret goes into the new note";
    Run(5051);  // inside a note: back to its reference
    EXPECT_EQ(doc->StoryOf(doc->Caret.Par), stMain);
    EXPECT_EQ(doc->Caret.Par, 0);
    // Inserts a second note in another paragraph, so that the stepping commands below have two
    // references to move between.
    PlaceCaret(1, 4);
    Run(5051);
    PlaceCaret(0, 0);
    Run(5068);  // next footnote: the first reference
    EXPECT_EQ(doc->Caret.Par, 0);
    // The first note was inserted at offset 3, so its reference character stands there and the
    // caret stops in front of it.
    EXPECT_EQ(doc->Caret.Offset, 3);
    Run(5068);
    EXPECT_EQ(doc->Caret.Par, 1);
    Run(5067);  // previous
    EXPECT_EQ(doc->Caret.Par, 0);
    Run(5065);  // go to the footnote of the reference at the caret
    EXPECT_EQ(doc->StoryOf(doc->Caret.Par), stFootnotes);
    // The reference at the caret swaps its note to an endnote, one step.
    PlaceCaret(0, 3);
    const std::string before = Written();
    // Two footnotes exist at this point. Converting the one referenced at (0,3) must leave one of
    // each kind, so a command that converted both or merely added an endnote would fail the two
    // counts.
    Run(5059);
    EXPECT_EQ(ListNoteTexts(*doc, stEndnotes).size(), 1u);
    EXPECT_EQ(ListNoteTexts(*doc, stFootnotes).size(), 1u);
    ExpectExactUndoRedo(before);
}

// The text reads "see link and 1 end": the link fills offsets 4 to 7 and the page field's result
// stands at 13, so caret 5 addresses the hyperlink and caret 13 the page field. Deleting the link
// leaves two spaces between "see" and "and", while turning the page field into text keeps the "1"
// and loses only the field.
TEST_F(EditFieldsTest, ContextCommandsActOnTheFieldsUnderThePointer) {
    const std::string body =
        "\\pard see {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt link}} and "
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} end\\par";
    struct Case {
        const char* name;
        int32_t id;
        int32_t caret;
        std::string expected;  // the paragraph's text afterwards
        int32_t fields;        // fields left
    } cases[] = {
        {"delete the hyperlink", 4565, 5, "see  and 1 end", 1},
        {"select the hyperlink", 4550, 5, "see link and 1 end", 2},
        {"delete the field", 4925, 13, "see link and  end", 1},
        {"field to text", 4920, 13, "see link and 1 end", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(body);
        GetCommandManager().FTargetDoc = doc.get();
        RebuildFieldTable(*doc);
        // Makes sure both fields were read from the RTF, as the number left afterwards means
        // nothing otherwise.
        ASSERT_EQ(Fields().size(), 2u);
        PlaceCaret(0, c.caret);
        const std::string before = Written();
        Run(c.id);
        EXPECT_EQ(Plain(0), c.expected);
        RebuildFieldTable(*doc);
        EXPECT_EQ(int32_t(Fields().size()), c.fields);
        // Selecting leaves the text as it was, so there is no undo step to check. The selected
        // range is compared instead: 4 to 8, all of "link".
        if (c.id == 4550) {
            ASSERT_TRUE(HasSelection(*doc));
            EXPECT_EQ(doc->Selection->Items(0).Start.Offset, 4);
            EXPECT_EQ(doc->Selection->Items(0).End.Offset, 8);
        } else {
            ExpectExactUndoRedo(before);
        }
    }
}

// Inserts a table of contents over one heading, renames the heading and updates the table. The new
// name may reach the entry only through the update command.
TEST_F(EditFieldsTest, UpdateEntireTableBuildsTheTableOfContentsAgain) {
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
         "\\pard\\s0 Intro\\par\\pard\\s1\\outlinelevel0 Chapter\\par\\pard\\s0 Text\\par");
    GetCommandManager().FTargetDoc = doc.get();
    Paginate();
    PlaceCaret(0, 0);
    TTocRequest request;
    int32_t count = 0;
    // The operation reports the number of entries through count; zero would leave nothing for the
    // rest of the test to look at.
    void* args[] = {&request, &count};
    ExecuteOperation(*doc, okInsertTableOfContents, args);
    ASSERT_GT(count, 0);
    // Finds the first paragraph of the main story that begins with the given text, or -1. An entry
    // can hold more than the heading's words, so only the start is compared.
    auto entryOf = [&](const std::string& start) {
        for (int32_t p = 0; p <= doc->StoryEnd(stMain); ++p)
            if (Plain(p).rfind(start, 0) == 0) return p;
        return -1;
    };
    // The table was inserted ahead of the heading and moved it down, so its index has to be looked
    // up. The whole paragraph must match, and the last match wins because the heading stands
    // behind the table.
    const int32_t heading = [&] {
        int32_t found = -1;
        for (int32_t p = 0; p <= doc->StoryEnd(stMain); ++p)
            if (Plain(p) == "Chapter") found = p;
        return found;
    }();
    ASSERT_GE(heading, 0);
    // The heading changes; the table still names it as it was.
    SelectRange(heading, 0, heading, 7);
    TMemory text;
    text.Append("Part", 4);
    uint16_t flags = 0;
    // The operation takes the bytes to type and a flags word by address. As all seven characters
    // of "Chapter" are selected, the four typed replace them.
    void* typed[] = {&text, &flags};
    ExecuteOperation(*doc, okInsertChar, typed);
    // The heading no longer begins with "Chapter", so a paragraph found here is the table's entry,
    // still unchanged.
    ASSERT_GE(entryOf("Chapter"), 0);
    PlaceCaret(entryOf("Chapter"), 1);
    Run(4620);
    // A negative index means that no paragraph begins with the old name any more.
    EXPECT_LT(entryOf("Chapter"), 0);
    EXPECT_GE(entryOf("Part"), 0);
}

TEST_F(EditFieldsTest, BookmarkNamesAreCheckedAndSpacesBecomeUnderscores) {
    // Needed for the case below that is refused because the name exists already.
    Bookmark("taken", 0, 0, 3);
    struct Case {
        const char* name;
        bool accepted;
        const char* says;  // part of the refusal
    } cases[] = {
        {"", false, "Please specify a name"},
        {"1st", false, "must begin with a letter"},
        {"a.b", false, "cannot contain the following character:\r\r."},
        {"taken", false, "\"taken\" already exists"},
        {"my mark", true, ""},
        {"under_score", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case starts with no messages, so exactly one is expected for a
        // refusal and none for an accepted name.
        testing_support::MessageCatcher catcher;
        // "my mark" is accepted with its space, as the check does not rewrite the name; the
        // underscore appears when New Bookmark stores it, which the end of this test covers.
        EXPECT_EQ(BookmarkNameCheck(*doc, c.name), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(catcher.messages.empty());
        } else {
            ASSERT_EQ(catcher.messages.size(), 1u);
            EXPECT_NE(catcher.messages[0].Text.find(c.says), std::string::npos) << catcher.messages[0].Text;
        }
    }
    // New Bookmark asks for the name and stores it with "_" for spaces.
    TStrEditShownHook old = SetStrEditShownHook([](TStrEditForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("my mark");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    SelectRange(1, 0, 1, 4);
    Run(4531);
    SetStrEditShownHook(std::move(old));
    // The bookmark is looked up after the table is rebuilt, under the stored name and not the one
    // typed.
    RebuildFieldTable(*doc);
    EXPECT_NE(FindBookmark(*doc, "my_mark"), nullptr);
}

TEST_F(EditFieldsTest, AClipThatCouldRunIsOpenedOnlyWhenTheUserAgrees) {
    testing_support::TempDir dir;
    const std::string script = (dir / "clip.sh").string();
    // When run, the script creates the file "ran" in the temporary directory, so a launch leaves a
    // trace that the test can look for.
    testing_support::WriteFileBytes(script, "#!/bin/sh\ntouch " + (dir / "ran").string() + "\n");
    ::chmod(script.c_str(), 0755);
    // Answers the question with No and keeps its text.
    testing_support::MessageCatcher catcher(mrNo);
    EditClipFile(script);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("Would you like to open this file?"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

}  // namespace
