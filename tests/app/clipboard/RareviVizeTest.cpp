// The Rarevi Vize through its commands: appending, cutting into it,
// pasting it whole into a caret or into every fragment, emptying it, its
// file across a restart, and collecting the clipboard (never what came
// from an encrypted document or a password manager).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/documents/DocDispatcher.h"
#include "app/clipboard/RareviVize.h"
#include "editing/structure/StructureTestSupport.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"

using namespace structure_test;

namespace {

// Drives the bank through the command manager, with a TClipboardManager of the fixture's own
// installed as both clipboard manager and paste source. Source text comes from the document that
// Load makes, and results are read back through Bank and BankText. Commands act on FTargetDoc, so
// a test that calls Load again must point FTargetDoc at the new document before it runs a command.
// The bank comes into being on the first GetRareviVize call and reads its file then, so a test
// that wants a prepared bank or template writes that file first. SetUp changes process-wide state,
// and TearDown has to put it back.
class RareviVizeTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // A home of its own: the bank's file never reaches the user's
        // documents, whatever an earlier test left in the settings.
        std::filesystem::create_directories(dir / "config");
        // On Linux the desktop's documents folder is read from this file in the config directory.
        // It has to be written before XDG_CONFIG_HOME points here and the program's folders are
        // reset.
        std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (dir / "docs").string() << "\"\n";
        home_.emplace("HOME", dir.str());
        config_.emplace("XDG_CONFIG_HOME", (dir / "config").string());
        savedDocuments_ = OptionsHolder().Startup.ProgramDocumentsFolder;
        // A folder left in this setting could win over the one from user-dirs.dirs, so it is
        // cleared and the old value kept for TearDown.
        OptionsHolder().Startup.ProgramDocumentsFolder.clear();
        // Comes after the environment and the setting have changed; TearDown calls it again once
        // both are restored, so that neither state's folders leak into the other.
        ResetProgramFolders();
        InstallRareviVize();
        // The program's dispatcher, which the bank asks for its templates.
        GetDocDispatcher();
        // The previous source and manager are kept as plain pointers, not owned, and go back in
        // TearDown. Without that the globals would point at a manager destroyed with the fixture.
        previousSource_ = SetPasteSource(&manager);
        previousManager_ = ClipboardManager();
        SetClipboardManager(&manager);
        savedSpy_ = SetCommandSpy({});
        // The sink captures this, so it must be replaced before the fixture dies. It records event
        // ids in the order they are played, which lets tests check both the last sound and the
        // full list.
        savedSink_ = SetPlayEventSink([this](int32_t id) { sounds.push_back(id); });
        // The texts expected below are exact to the character, so this option is fixed here
        // instead of being left to whatever value it had.
        Options.Edit.WiseCutPaste = false;
        Load("\\pard one two three\\par\\pard four\\par");
        GetCommandManager().FTargetDoc = doc.get();
    }
    // The globals let go of the document and the manager first, while both still exist. The bank
    // is dropped next, while the temporary home is still in force, and the setting and environment
    // are restored after that, before the folders are reset.
    void TearDown() override {
        GetCommandManager().FTargetDoc = nullptr;
        SetPlayEventSink(std::move(savedSink_));
        SetCommandSpy(std::move(savedSpy_));
        SetClipboardManager(previousManager_);
        SetPasteSource(previousSource_);
        manager.CloseClipboardFormats();
        manager.ForgetRareviVize();
        platform::ClearClipboard();
        OptionsHolder().Startup.ProgramDocumentsFolder = savedDocuments_;
        config_.reset();
        home_.reset();
        ResetProgramFolders();
        StructureTest::TearDown();
    }

    // Loads the bank if the manager has none. After ForgetRareviVize a reference taken earlier is
    // dead, and the next call reads the file again.
    TDoc& Bank() { return *manager.GetRareviVize()->Doc; }
    // Gives one string for each main-story paragraph, with StoryEnd included in the loop. The last
    // byte of a paragraph's text is its mark and is dropped, so a bank holding just one bare
    // paragraph gives one empty string, not an empty vector.
    std::vector<std::string> BankText() {
        std::vector<std::string> out;
        TDoc& bank = Bank();
        for (int32_t p = bank.StoryStart(stMain); p <= bank.StoryEnd(stMain); ++p) {
            const TPar* par = bank.Par(p);
            std::string s(reinterpret_cast<const char*>(par->Text.Data), size_t(par->Text.Size));
            if (!s.empty()) s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    void Run(int32_t id) { GetCommandManager().Execute(id); }
    // The end offset is exclusive: on "one two three", Append(0, 4, 7) takes "two". The selection
    // stays in the source document, which the command reads.
    void Append(int32_t par, int32_t from, int32_t to) {
        SelectRange(par, from, par, to);
        Run(cmRareviVizeAppend);
    }

    // Declared before the manager, so it is destroyed after it and the bank's folder outlives the
    // bank.
    testing_support::TempDir dir;
    TClipboardManager manager;
    std::vector<int32_t> sounds;

private:
    std::optional<testing_support::ScopedEnv> home_, config_;
    std::string savedDocuments_;
    TPasteSource* previousSource_ = nullptr;
    TClipboardManager* previousManager_ = nullptr;
    TCommandSpy savedSpy_;
    TPlayEventSink savedSink_;
};

// Starting from an empty bank, the first append gives "one" in the paragraph already there, and
// the second adds a break before "two".
TEST_F(RareviVizeTest, AppendingAddsABreakOnlyAfterEarlierTextAndEachFragmentIsOneStep) {
    Append(0, 0, 3);
    EXPECT_EQ(BankText(), std::vector<std::string>{"one"}) << "no leading break in an empty bank";
    Append(0, 4, 7);
    EXPECT_EQ(BankText(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(sounds, (std::vector<int32_t>{2380, 2380}));

    // Three separate fragments: three more paragraphs, three undo steps.
    doc->Selection->Reset();
    doc->Selection->SetSingle(0, 8, 0, 13);
    // These two fragments touch at offset 2 of "four". They must still arrive as "fo" and "ur" in
    // separate paragraphs, not be joined because they are neighbours.
    doc->Selection->Insert(doc->Selection->Count(), TFragment{Pos(1, 0), Pos(1, 2)});
    doc->Selection->Insert(doc->Selection->Count(), TFragment{Pos(1, 2), Pos(1, 4)});
    const size_t steps = Bank().UndoList.size();
    Run(cmRareviVizeAppend);
    EXPECT_EQ(BankText(), (std::vector<std::string>{"one", "two", "three", "fo", "ur"}));
    // Counted against the steps before the command: three fragments give three steps, so the
    // single undo that follows takes back just "ur".
    EXPECT_EQ(Bank().UndoList.size(), steps + 3);
    UndoOperations(Bank(), false);
    EXPECT_EQ(BankText(), (std::vector<std::string>{"one", "two", "three", "fo"}));
    EXPECT_EQ(Plain(0), "one two three") << "the source is untouched";
}

TEST_F(RareviVizeTest, TextTakesTheLanguageTheReceivingDocumentGivesIt) {
    Bank().DefaultLanguage = 0x0407;
    Append(0, 0, 3);
    EXPECT_EQ(LanguageAt(Bank(), 0, 1), 0x0407);
    // The bank's default is cleared before pasting, so the language found in the pasted text has
    // to come from the receiving document.
    Bank().DefaultLanguage = 0;
    doc->DefaultLanguage = 0x040C;
    PlaceCaret(1, 0);
    Run(cmRareviVizePaste);
    EXPECT_EQ(Plain(1), "onefour");
    // In "onefour" offset 1 lies in the pasted "one" and offset 4 in the old "four", so the two
    // checks look at either side of the join.
    EXPECT_EQ(LanguageAt(*doc, 1, 1), 0x040C);
    EXPECT_NE(LanguageAt(*doc, 1, 4), 0x040C) << "the text that was there keeps its own";
}

// At the caret the bank's "XY" goes in at offset 7, between "two" and " three". With three
// fragments it replaces "one", "two" and "fou", which leaves "XY XY three" and "XYr".
TEST_F(RareviVizeTest, PastingInsertsTheTextWithoutItsFinalMarkAsOneStep) {
    struct Case {
        const char* name;
        bool multiple;
        std::vector<std::string> expected;
    } cases[] = {
        {"at the caret", false, {"one twoXY three", "four"}},
        {"into three fragments", true, {"XY XY three", "XYr"}},
    };
    Append(0, 4, 6);  // "tw"
    SelectRange(1, 0, 1, 2);
    Run(cmRareviVizeCutTo);  // "fo" goes to the bank
    EXPECT_EQ(Plain(1), "ur");
    EXPECT_EQ(sounds.back(), 2385);
    // Undo acts on FTargetDoc, the source. It brings "fo" back there and leaves the bank's own
    // copy and undo list alone.
    Run(cmEditUndo);
    EXPECT_EQ(Plain(1), "four");
    // The bank now holds "tw" and "fo": empty it, and collect "XY" instead.
    Run(cmRareviVizeEmpty);
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    Load("\\pard XY\\par");
    // Load has put a new document in doc, so the command target has to follow it before the next
    // command runs.
    GetCommandManager().FTargetDoc = doc.get();
    Append(0, 0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("\\pard one two three\\par\\pard four\\par");
        GetCommandManager().FTargetDoc = doc.get();
        if (c.multiple) {
            doc->Selection->Reset();
            doc->Selection->SetSingle(0, 0, 0, 3);
            doc->Selection->Insert(doc->Selection->Count(), TFragment{Pos(0, 4), Pos(0, 7)});
            doc->Selection->Insert(doc->Selection->Count(), TFragment{Pos(1, 0), Pos(1, 3)});
        } else {
            PlaceCaret(0, 7);
        }
        const size_t steps = doc->UndoList.size();
        const std::string before = Written();
        Run(cmRareviVizePaste);
        EXPECT_EQ(Plain(0), c.expected[0]);
        EXPECT_EQ(Plain(1), c.expected[1]);
        EXPECT_EQ(doc->ParCount(), 2) << "no paragraph mark comes along";
        EXPECT_EQ(sounds.back(), 2420);
        // One step is expected in both cases: replacing three fragments must not cost the user
        // three undos.
        EXPECT_EQ(doc->UndoList.size(), steps + 1);
        ExpectExactUndoRedo(before);
        if (c.multiple) {
            Run(cmEditUndo);
            EXPECT_EQ(doc->Selection->Count(), 3) << "undo gives the fragments back";
        }
    }
}

// Neither command may add an undo step when there is nothing to do. The exact sound list says
// more: the paste from an empty bank plays nothing, and the single event belongs to the emptying.
TEST_F(RareviVizeTest, AnEmptyBankPastesNothingAndEmptyingItChangesNothing) {
    ASSERT_TRUE(manager.GetRareviVize()->IsEmpty());
    const size_t steps = doc->UndoList.size();
    PlaceCaret(0, 3);
    Run(cmRareviVizePaste);
    EXPECT_EQ(doc->UndoList.size(), steps);
    EXPECT_EQ(Plain(0), "one two three");
    const size_t bankSteps = Bank().UndoList.size();
    Run(cmRareviVizeEmpty);
    EXPECT_EQ(Bank().UndoList.size(), bankSteps);
    EXPECT_EQ(sounds, std::vector<int32_t>{2400}) << "the command still sounds";
}

TEST_F(RareviVizeTest, EmptyingGivesBackTheTemplatesLookInOneStep) {
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}\\pard\\s1\\qc {\\b\\fs40 Big}\\par");
    GetCommandManager().FTargetDoc = doc.get();
    // "Big" has three characters, so offset 4 takes in the paragraph mark, which carries the
    // centring and the style. Ending at 3 would bring the characters without them.
    SelectRange(0, 0, 0, 4);  // with its mark: the paragraph's look comes along
    Run(cmRareviVizeAppend);
    TDoc& bank = Bank();
    // Writes the whole bank as RTF, so that the undo check compares text, formats and styles at
    // once instead of a few chosen properties.
    auto rtf = [&bank] {
        TFragment all{};
        WholeRange(bank, all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(bank, all, out));
        return out;
    };
    TCharFormat before{};
    CharFormatAt(bank, Pos(0, 1), before);
    // Proves the bold reached the bank; without it the zero expected after emptying would pass
    // even if no formatting had been appended.
    ASSERT_EQ(before[caBold], 1);
    const std::string full = rtf();
    Run(cmRareviVizeEmpty);
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    TCharFormat after{};
    CharFormatAt(bank, Pos(0, 0), after);
    EXPECT_EQ(after[caBold], 0);
    EXPECT_EQ(bank.Par(0)->Format[paAlignment], 0) << "left aligned, as the template's paragraph";
    EXPECT_EQ(bank.Par(0)->Format[paStyle], 0);
    UndoOperations(bank, false);
    EXPECT_EQ(rtf(), full);
}

// Emptying also gives the bank the template's page again and forgets what
// its properties said about the text it held.
TEST_F(RareviVizeTest, EmptyingGivesBackTheTemplatesPageAndClearsItsProperties) {
    Append(0, 0, 3);
    TDoc& bank = Bank();
    // A copy, not a reference, because the section's page is overwritten a few lines down and this
    // is what the emptying is measured against.
    const TPageParams templatePage = bank.Sections[0]->PageParams;
    TPageParams wide = templatePage;
    std::swap(wide.Width, wide.Height);
    wide.Orientation = 1;
    wide.LeftMargin += 567;
    // Written straight into the section, with no undo step of its own. The one undo at the end
    // must therefore bring back this wide page, not the template's.
    bank.Sections[0]->PageParams = wide;
    bank.DocProps.Title = u"Collected";
    bank.DocProps.Keywords = u"secret plans";
    bank.DocProps.Author = u"someone";
    const std::string savedUser = Options.General.UsrName;
    Options.General.UsrName = "Ann";
    Run(cmRareviVizeEmpty);
    // Restored before the checks, so a failing one can't leave the changed user name behind. The
    // author is not blanked like the title and keywords: it becomes the current user's name.
    Options.General.UsrName = savedUser;
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    const TPageParams& now = bank.Sections[0]->PageParams;
    EXPECT_EQ(now.Width, templatePage.Width);
    EXPECT_EQ(now.Height, templatePage.Height);
    EXPECT_EQ(now.Orientation, templatePage.Orientation);
    EXPECT_EQ(now.LeftMargin, templatePage.LeftMargin);
    EXPECT_TRUE(bank.DocProps.Title.empty());
    EXPECT_TRUE(bank.DocProps.Keywords.empty());
    EXPECT_EQ(bank.DocProps.Author, u"Ann");
    UndoOperations(bank, false);
    EXPECT_EQ(bank.Sections[0]->PageParams.Width, wide.Width) << "the emptying undoes its page change too";
    EXPECT_EQ(BankText(), std::vector<std::string>{"one"});
}

// The bank's own styles give way to the template's style sheet when it is
// emptied, and one undo brings them back.
TEST_F(RareviVizeTest, EmptyingGivesBackTheTemplatesStyleSheet) {
    // The file has to be in place before the first Bank call, as the bank is read then. Its folder
    // may not exist yet in the temporary home.
    const std::string file = GetRareviVizeFileName();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary)
        << Rtf("{\\stylesheet{\\s0 Normal;}{\\s1 Collected Quote;}}\\pard\\s1 Text\\par");
    TDoc& bank = Bank();
    ASSERT_GE(bank.Styles->FindByName("Collected Quote"), 0);
    Run(cmRareviVizeEmpty);
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    // FindByName gives a negative index for a style that isn't there.
    EXPECT_LT(bank.Styles->FindByName("Collected Quote"), 0) << "the template's sheet replaced the bank's";
    EXPECT_GE(bank.Styles->FindByName("Normal"), 0);
    UndoOperations(bank, false);
    EXPECT_GE(bank.Styles->FindByName("Collected Quote"), 0);
    EXPECT_EQ(BankText(), std::vector<std::string>{"Text"});
}

// The bank's copies of the lists its template's styles name belong to the
// emptying: undo takes them out of its list table, redo puts them back.
TEST_F(RareviVizeTest, EmptyingsListCopiesGoWithItsUndo) {
    const std::string templates = (dir / "templates").string() + "/";
    std::filesystem::create_directories(templates);
    std::ofstream(templates + "Rarevi Vize.rtf", std::ios::binary)
        << Rtf("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
               "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
               "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Numbered Step;}}\\pard\\plain Text\\par");
    const std::string savedTemplates = OptionsHolder().Startup.TemplatesFolder;
    // Set before the first append creates the bank, and kept until the emptying has read the
    // template again.
    OptionsHolder().Startup.TemplatesFolder = templates;
    Append(0, 0, 3);
    TDoc& bank = Bank();
    // Taken after the bank exists, so lists it already holds are counted. The emptying must go
    // above this number, and undo must come back to exactly it.
    const size_t lists = bank.Lists.size();
    const std::vector<std::string> held = BankText();
    Run(cmRareviVizeEmpty);
    // Put back before the assertions below, which leave the test early when they fail.
    OptionsHolder().Startup.TemplatesFolder = savedTemplates;
    const int32_t index = bank.Styles->FindByName("Numbered Step");
    ASSERT_GE(index, 0);
    const int32_t copy = bank.Styles->Style(index)->ParFormat[paList];
    ASSERT_NE(ListOfHandle(bank, copy), nullptr) << "the style names a list of the bank's own";
    ASSERT_GT(bank.Lists.size(), lists);
    UndoOperations(bank, false);
    EXPECT_EQ(bank.Lists.size(), lists) << "no copy is left that nothing names";
    EXPECT_EQ(BankText(), held);
    RedoOperations(bank);
    // Redo must restore the same handle as well as the list. A fresh copy under another handle
    // would leave the style pointing at a list that undo had removed.
    EXPECT_EQ(bank.Styles->Style(bank.Styles->FindByName("Numbered Step"))->ParFormat[paList], copy);
    EXPECT_NE(ListOfHandle(bank, copy), nullptr);
}

// Notes and headers and footers the bank held go with its text, in the same
// undo step as the rest of the emptying.
TEST_F(RareviVizeTest, EmptyingDropsNotesAndHeadersAndFootersInOneStep) {
    const std::string file = GetRareviVizeFileName();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary)
        << Rtf("\\sectd{\\header\\pard Top\\par}{\\footer\\pard Bottom\\par}"
               "\\pard one{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} foot}"
               " two{\\super\\chftn}{\\footnote\\ftnalt\\pard {\\super\\chftn} end}\\par");
    TDoc& bank = Bank();
    // The main text is a single paragraph, so a count above one comes from the notes, header and
    // footer. These assertions make sure there is something for the emptying to remove.
    ASSERT_GT(bank.ParCount(), 1);
    ASSERT_GT(bank.StoryParCount[stFootnotes], 0);
    ASSERT_GT(bank.StoryParCount[stEndnotes], 0);
    ASSERT_GT(bank.StoryParCount[stHeadersFooters], 0);
    auto rtf = [&bank] {
        TFragment all{};
        WholeRange(bank, all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(bank, all, out));
        return out;
    };
    const std::string full = rtf();
    const size_t steps = bank.UndoList.size();
    Run(cmRareviVizeEmpty);
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    EXPECT_EQ(bank.ParCount(), 1);
    for (TField* slot : bank.Sections[0]->HeaderFooter) EXPECT_EQ(slot, nullptr);
    const std::string emptied = rtf();
    // " foot" and " end" are searched with their leading space, so that they match the note texts
    // and not RTF control words such as \footer, where a backslash stands before the word.
    for (const char* word : {"\\footnote", "Top", "Bottom", " foot", " end"})
        EXPECT_EQ(emptied.find(word), std::string::npos) << word;
    EXPECT_EQ(bank.UndoList.size(), steps + 1);
    UndoOperations(bank, false);
    EXPECT_EQ(rtf(), full);
    RedoOperations(bank);
    EXPECT_EQ(bank.ParCount(), 1);
}

// A passing collector (for a copy or a print of several fragments) has the
// page of the section where the selection starts.
TEST_F(RareviVizeTest, ACollectorTakesThePageOfTheSelectionsSection) {
    // The second section has its own width and left margin, so a collector that took the first
    // section's page would fail the second case.
    Load("\\pard one\\par\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\marglsxn1701 \\pard two\\par");
    ASSERT_GE(doc->Sections.size(), 2u);
    const int32_t two = doc->StoryEnd(stMain);
    ASSERT_EQ(Plain(two), "two");
    ASSERT_EQ(doc->SectionOf(two)->PageParams.Width, 16838);
    const TPageParams first = doc->Sections[0]->PageParams;
    struct Case {
        int32_t par;
        int32_t width, left;
    } cases[] = {{0, first.Width, first.LeftMargin}, {two, 16838, 1701}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.par);
        SelectRange(c.par, 0, c.par, 2);
        // Built directly from the document, apart from the manager's bank. It takes the page from
        // the selection made just before, but starts without the selected text.
        TRareviVize collector(doc.get());
        ASSERT_FALSE(collector.Doc->Sections.empty());
        EXPECT_EQ(collector.Doc->Sections[0]->PageParams.Width, c.width);
        EXPECT_EQ(collector.Doc->Sections[0]->PageParams.LeftMargin, c.left);
        EXPECT_TRUE(collector.IsEmpty());
    }
}

TEST_F(RareviVizeTest, DeletingAllOfItsTextEmptiesTheBankInOneStep) {
    Append(0, 0, 3);
    Append(1, 0, 4);
    TDoc& bank = Bank();
    // Both the delete and the undo must act on the bank, so it becomes the command target;
    // TearDown clears the pointer before the bank goes.
    GetCommandManager().FTargetDoc = &bank;
    SelectStory(bank);
    Run(cmEditDelete);
    EXPECT_TRUE(manager.GetRareviVize()->IsEmpty());
    Run(cmEditUndo);
    EXPECT_EQ(BankText(), (std::vector<std::string>{"one", "four"}));
}

TEST_F(RareviVizeTest, SurvivesARestartInAPrivateFile) {
    Append(0, 4, 13);
    // Closing is what writes the bank to its file, and a successful save also clears Modified.
    ASSERT_TRUE(manager.CanClose());
    const std::string file = GetRareviVizeFileName();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. What remains must be read and
    // write for the owner and nothing for the group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(Bank().Modified);
    manager.ForgetRareviVize();
    EXPECT_FALSE(manager.HasRareviVize());
    // BankText makes the manager load the bank anew, so this text comes from the file and not from
    // memory.
    EXPECT_EQ(BankText(), std::vector<std::string>{"two three"});
    EXPECT_TRUE(Bank().Flag(dfRareviVize));
}

TEST_F(RareviVizeTest, ABankThatCannotBeSavedAsksBeforeTheProgramCloses) {
    Append(0, 0, 3);
    // Its folder is a file: nothing can be written there.
    std::filesystem::remove_all(dir / "docs");
    std::ofstream(dir / "docs") << "x";
    ResetProgramFolders();
    // "No" keeps the program open and "Yes" lets it close without the save. The bank is still
    // modified after the first answer, so the second call has to ask again.
    for (const uint16_t answer : {uint16_t(mrNo), uint16_t(mrYes)}) {
        SCOPED_TRACE(answer);
        testing_support::MessageCatcher catcher(answer);
        EXPECT_EQ(manager.CanClose(), answer == mrYes);
        ASSERT_FALSE(catcher.messages.empty());
        EXPECT_NE(catcher.messages.back().Text.find("could not be saved"), std::string::npos);
    }
    EXPECT_TRUE(Bank().Modified) << "nothing was lost on the way";
}

// The cases share one bank and run in order, so the expected text adds up: "beta" joins "alpha",
// and the three refused copies leave both as they were.
TEST_F(RareviVizeTest, CollectsNewClipboardContentButNeverSecretsOrEncryptedCopies) {
    struct Case {
        const char* name;
        std::vector<platform::ClipboardItem> items;
        bool encrypted;
        std::vector<std::string> expected;
        // Stands last with a default, so that just the modal case has to name it.
        bool mainWindowEnabled = true;
    } cases[] = {
        {"text", {{"text/plain;charset=utf-8", "alpha"}}, false, {"alpha"}},
        {"more text after it", {{"text/plain;charset=utf-8", "beta"}}, false, {"alpha", "beta"}},
        {"a password", {{"text/plain;charset=utf-8", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}, false,
         {"alpha", "beta"}},
        {"a copy from an encrypted document", {{"text/plain;charset=utf-8", "classified"}}, true, {"alpha", "beta"}},
        {"while a modal window holds the main one", {{"text/plain;charset=utf-8", "modal"}}, false, {"alpha", "beta"},
         false},
    };
    Run(cmRareviVizeCollects);
    ASSERT_TRUE(manager.RareviVizeCollects);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::PutClipboardItems(c.items));
        // Set after the items are on the clipboard and before the watch, which is when the bank
        // decides whether to take them.
        manager.SourceFormat = c.encrypted ? dfmtEncrypted : -1;
        manager.WatchClipboard(5, c.mainWindowEnabled);
        EXPECT_EQ(BankText(), c.expected);
        EXPECT_TRUE(manager.History().empty()) << "collecting records no history";
    }
    // The same command switches collecting on and off.
    Run(cmRareviVizeCollects);
    EXPECT_FALSE(manager.RareviVizeCollects);
}

// Collected data starts in a paragraph of the template's "Normal" look, not
// in the look of what the bank held before, and the paragraphs it brings
// take that look too; plain-text collecting takes the bank's look as it is.
// Break, formats and paste undo as one.
TEST_F(RareviVizeTest, CollectedDataTakesTheNormalParagraphFormat) {
    // The bank's first paragraph is centred before the second item arrives. Formatted collecting
    // must give alignment 0 and no indent, even for RTF that brings its own centring and indents
    // of 720 and 1440, while plain text takes over the bank's centring, 1.
    struct Case {
        const char* name;
        bool plainText;
        platform::ClipboardItem item;
        std::vector<std::string> expected;
        int32_t alignment, indent;
    } cases[] = {
        {"formatted", false, {"text/plain;charset=utf-8", "beta"}, {"alpha", "beta"}, 0, 0},
        {"plain text", true, {"text/plain;charset=utf-8", "beta"}, {"alpha", "beta"}, 1, 0},
        {"paragraphs of their own look", false,
         {"text/rtf", Rtf("\\pard\\qc\\li720 beta\\par\\pard\\qr\\li1440 gamma")},
         {"alpha", "beta", "gamma"}, 0, 0},
    };
    const bool savedPlain = Options.Edit.RareviVizeCollectsPlainText;
    Run(cmRareviVizeCollects);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options.Edit.RareviVizeCollectsPlainText = c.plainText;
        manager.GetRareviVize()->Empty();
        ASSERT_TRUE(platform::PutClipboardItems({{"text/plain;charset=utf-8", "alpha"}}));
        manager.WatchClipboard(5);
        TDoc& bank = Bank();
        // Starts from a format with nothing set, so that applying it changes the alignment and
        // leaves the paragraph's other properties as they are.
        TParFormat centred = UnsetParFormat();
        centred[paAlignment] = 1;
        const TFragment first{Pos(0, 0), Pos(0, 0)};
        // The centring is an operation of its own. Were it part of the collection's step, the undo
        // below would prove nothing about where that step begins.
        BeginOperation(bank, nullptr);
        FormatParagraphs(bank, nullptr, &first, centred);
        EndOperationScope(bank);
        ASSERT_TRUE(platform::PutClipboardItems({c.item}));
        manager.WatchClipboard(5);
        ASSERT_EQ(BankText(), c.expected);
        // Starts at 1, because paragraph 0 is "alpha", which stays centred and was not brought by
        // the second item.
        for (int32_t par = 1; par < int32_t(c.expected.size()); ++par) {
            SCOPED_TRACE(par);
            EXPECT_EQ(bank.Par(par)->Format[paAlignment], c.alignment);
            EXPECT_EQ(bank.Par(par)->Format[paLeftIndent], c.indent);
        }
        UndoOperations(bank, false);
        EXPECT_EQ(BankText(), std::vector<std::string>{"alpha"}) << "one undo takes the whole collection back";
    }
    Options.Edit.RareviVizeCollectsPlainText = savedPlain;
    Run(cmRareviVizeCollects);
}

// With the bank's caret away from its end, the user says where collected
// data goes; a copy made in the bank itself is not collected again.
TEST_F(RareviVizeTest, CollectingAsksWhereToPutDataAwayFromTheEnd) {
    struct Case {
        const char* name;
        uint16_t answer;
        std::vector<std::string> expected;
    } cases[] = {
        {"appended", mrYes, {"alpha", "beta"}},
        {"cancelled", mrCancel, {"alpha"}},
    };
    Run(cmRareviVizeCollects);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.GetRareviVize()->Empty();
        ASSERT_TRUE(platform::PutClipboardItems({{"text/plain;charset=utf-8", "alpha"}}));
        manager.WatchClipboard(5);
        ASSERT_EQ(BankText(), std::vector<std::string>{"alpha"});
        // Offset 1 is inside "alpha", away from the bank's end, and the empty selection is put at
        // the same place so that both agree. This is what makes the next collection ask.
        Bank().Caret = Pos(0, 1);
        Bank().Selection->Reset();
        Bank().Selection->SetSingle(0, 1, 0, 1);
        testing_support::MessageCatcher catcher(c.answer);
        ASSERT_TRUE(platform::PutClipboardItems({{"text/plain;charset=utf-8", "beta"}}));
        manager.WatchClipboard(5);
        // Exactly one question per collected item; a second message would mean the user is asked
        // twice.
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_NE(catcher.messages[0].Text.find("about to paste clipboard data into the Rarevi Vize"), std::string::npos);
        EXPECT_EQ(BankText(), c.expected);
    }
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* const active = dispatcher.ActiveDoc;
    // With the bank as active document, new clipboard content counts as copied from it and is
    // skipped. The previous active document goes back right after the watch, as the dispatcher is
    // shared with other tests.
    dispatcher.ActiveDoc = &Bank();
    ASSERT_TRUE(platform::PutClipboardItems({{"text/plain;charset=utf-8", "gamma"}}));
    manager.WatchClipboard(5);
    dispatcher.ActiveDoc = active;
    // The last case was cancelled, so the bank still holds just "alpha" at this point.
    EXPECT_EQ(BankText(), std::vector<std::string>{"alpha"}) << "copied from the bank itself";
    Run(cmRareviVizeCollects);
}

}  // namespace
