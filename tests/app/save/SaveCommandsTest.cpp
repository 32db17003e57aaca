/*
 * Runs the save commands against real files in a temporary folder, with the save dialog, the
 * message boxes, the password prompt and the services answered by the tests. A test queues dialog
 * answers with Answer and Cancel; the fixture's SaveDialog hook records what was proposed and then
 * takes the next answer, so answers must be queued in the order the command asks. Results are
 * judged by the return code, by the document's name, format and modified state, and by the bytes
 * on disk. Several tests loop over a table inside one fixture, so a row that counts requests must
 * first drop what the previous row left. SetUp changes process-wide options, hooks and services,
 * and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/documents/DocDispatcher.h"
#include "app/save/SaveCommands.h"
#include "document/model/DocSelection.h"
#include "foundation/styles/Formats.h"
#include "formats/read/DocLoad.h"
#include "formats/write/SaveTestSupport.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/OptionalMessages.h"
#include "platform/system/AtomicFile.h"
#include "services/ClipLib.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using save_test::FillDoc;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// The tests expect these exact bytes from an RTF save whatever the document's text is, so they
// check where and when a file is written and not the RTF itself.
const std::string kRtf = "{\\rtf1 saved}";

// A test folder standing in for the documents, templates, private and
// cache folders; backups off; the dialog answered by `answer`.
class SaveCommands : public ::testing::Test {
protected:
    // Everything changed here outlives the test object, so each value is copied before it is
    // overwritten. A new setting touched by a test needs the same treatment here and in TearDown,
    // or it leaks into later tests.
    void SetUp() override {
        savedLoadSave_ = Options.LoadSave;
        savedDefFmt_ = Options.General.DefDocTemplates.DefDocFmt;
        savedStartup_ = OptionsHolder().Startup;
        const char* cache = std::getenv("XDG_CACHE_HOME");
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid once the variable changes. An unset variable leaves savedCache_ empty, which
        // TearDown tells apart from a variable set to "".
        if (cache) savedCache_ = cache;
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        ASSERT_TRUE(SetTempFolderBase((dir_ / "private").string()));
        Options.LoadSave.CreateBackup = false;
        // With the documents folder in use, proposals are placed in docs/ even for a document that
        // lives elsewhere. DowngradeQuestionHonoursEachAnswer turns this off to get proposals in
        // the document's own folder.
        Options.LoadSave.UseDocFolder = true;
        Options.LoadSave.OfferDocProp = false;
        Options.LoadSave.DocFolder = Path("docs/");
        Options.General.DefDocTemplates.DefDocFmt = dfmtRtf;
        OptionsHolder().Startup.TemplatesFolder = Path("Templates/");
        // Number 2 is the question about losing formatting. An answer remembered by an earlier
        // test would silence it, so it is forgotten both before and after each test.
        ForgetOptionalAnswer(2);
        SetSaveDialogType(dfmtRtf);
        TSaveCommandHooks hooks;
        hooks.SaveDialog = [this](TSaveDialogRequest& r) {
                // Recorded before the answer is applied, so requests holds what the command
                // proposed and not what the dialog returned.
                requests.push_back(r);
                // An empty queue means Cancel, so a command that asks more often than expected
                // stops instead of asking for ever. The extra request still shows in
                // requests.size().
                if (answers.empty()) return false;
                // The copy must be taken before the erase, which destroys the front element.
                std::optional<TSaveDialogRequest> a = answers.front();
                answers.erase(answers.begin());
                if (!a) return false;
                // An empty name keeps the proposal, and so does format -1 on the next line:
                // Answer("", -1) is a user pressing Save without changing a thing.
                if (!a->FileName.empty()) r.FileName = a->FileName;
                r.Format = a->Format == -1 ? r.Format : a->Format;
                return true;
        };
        // The setter hands back the hooks it replaces, and they are kept for TearDown. Hooks other
        // than SaveDialog stay unset here, so no password can be given unless a test adds
        // AskPasswordForSaving.
        hooks_ = SetSaveCommandHooks(hooks);
        TSaveServices services;
        services.AddRecentFile = [this](const std::string& name) { recent.push_back(name); };
        services_ = SetSaveServices(services);
    }
    // The installed hooks and services capture this fixture, so they are taken out before it is
    // destroyed.
    void TearDown() override {
        SetSaveCommandHooks(hooks_);
        SetSaveServices(services_);
        ResetTempFolder();
        if (savedCache_)
            setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        Options.LoadSave = savedLoadSave_;
        Options.General.DefDocTemplates.DefDocFmt = savedDefFmt_;
        OptionsHolder().Startup = savedStartup_;
        ForgetOptionalAnswer(2);
    }

    // A trailing slash in the name survives, so Path("docs/") can be used directly as a folder
    // prefix.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The dialog's next answer: a full name and a format (-1: as proposed);
    // nullopt cancels.
    void Answer(const std::string& name, int32_t format = -1) {
        TSaveDialogRequest a;
        a.FileName = name;
        a.Format = format;
        answers.push_back(a);
    }
    void Cancel() { answers.push_back(std::nullopt); }

    // Declared first and therefore destroyed last among the members, so the folder is there for as
    // long as the other members are.
    testing_support::TempDir dir_;
    save_test::RtfSlotScope rtf_{kRtf};
    std::vector<TSaveDialogRequest> requests;
    // A nullopt element is a cancelled dialog. Elements are used from the front, one for each time
    // the dialog is opened.
    std::vector<std::optional<TSaveDialogRequest>> answers;
    std::vector<std::string> recent;

private:
    TLoadSaveOptions savedLoadSave_;
    int32_t savedDefFmt_ = 0;
    TOptionsStartup savedStartup_;
    std::optional<std::string> savedCache_;
    TSaveCommandHooks hooks_;
    TSaveServices services_;
};

// A document saved before under `name` in `format`, modified since.
void MakeSaved(TDoc& doc, const std::string& name, int32_t format) {
    // Only the document's fields are set and no file is created. A test that checks whether the
    // file on disk survives has to write it first.
    doc.FileName = name;
    doc.Format = format;
    doc.SetFlag(dfUntitled, false);
    doc.Modified = 1;
}

// Simulates a disk that fills up after the given number of bytes. The destructor passes -1, which
// switches the simulation off, so it ends even when a failed ASSERT leaves the test early. Passing
// -1 to the constructor simulates nothing.
struct DiskFullScope {
    explicit DiskFullScope(long long bytes) { platform::SimulateDiskFullAfter(bytes); }
    ~DiskFullScope() { platform::SimulateDiskFullAfter(-1); }
};

}  // namespace

// Save of a document that cannot be saved in place opens Save As: the
// dialog's answer becomes the document's name and format; Cancel there
// changes nothing.
TEST_F(SaveCommands, SaveFallsBackToSaveAsWithTheDialog) {
    // Each row sets one flag that keeps Save from writing in place. All rows then go through the
    // same two saves: one cancelled in the dialog, one answered.
    struct Case {
        const char* what;
        int flag;               // state flag that sends Save to Save As
        const char* message;    // message shown first, or ""
    } cases[] = {
        {"untitled", dfUntitled, ""},
        {"read-only", dfOpenedReadOnly, "was opened as read-only."},
        {"restored Safe Copy", dfRestoredSafeCopy, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        testing_support::MessageCatcher catcher(mrOk);
        TDoc doc;
        FillDoc(doc, {"Quarterly report. More text"});
        const std::string old = Path(std::string(c.what) + "-old.rtf");
        // MakeSaved clears dfUntitled and sets a name, so the untitled row skips it and keeps the
        // empty FileName checked after the cancel.
        if (c.flag != dfUntitled) MakeSaved(doc, old, dfmtRtf);
        doc.SetFlag(c.flag, true);
        doc.Modified = 1;
        const std::string safeCopy = GetTempFolder() + "~Vel7.vad";
        // The Safe Copy is a real file in the private temporary folder, so its removal after the
        // successful save can be checked on disk.
        if (c.flag == dfRestoredSafeCopy) {
            WriteFileBytes(safeCopy, "{\\rtf1 copy}");
            doc.SafeCopyFileName = safeCopy;
            doc.SetFlag(dfHasSafeCopy, true);
        }

        // The cancelled round comes first: the flag, name and modified state must survive it, or
        // the second DocSave would not reach the dialog again.
        Cancel();
        EXPECT_EQ(DocSave(doc), scCancelled);
        EXPECT_EQ(doc.FileName, c.flag == dfUntitled ? "" : old);
        EXPECT_EQ(doc.Modified, 1);

        const std::string chosen = Path(std::string(c.what) + ".rtf");
        Answer(chosen, dfmtRtf);
        EXPECT_EQ(DocSave(doc), scSaved);
        // One request from each DocSave. The second save opening the dialog too shows that the
        // cancel did not clear the flag.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].Title, "Save Document As");
        EXPECT_EQ(requests[0].Format, dfmtRtf);
        if (c.flag == dfUntitled) {  // a new name in the documents folder
            // parent_path drops the last slash, so the comparison uses "docs" and not the "docs/"
            // stored in the option.
            EXPECT_EQ(fs::path(requests[0].FileName).parent_path(), fs::path(Path("docs")));
            EXPECT_EQ(fs::path(requests[0].FileName).extension(), ".rtf");
        }
        EXPECT_EQ(doc.FileName, chosen);
        EXPECT_EQ(ReadFileBytes(chosen), kRtf);
        EXPECT_EQ(doc.Modified, 0);
        // The flag that blocked saving in place has to go once the document has its own new file,
        // or each later Save would open the dialog again.
        EXPECT_EQ(doc.Flag(c.flag), 0);
        if (c.flag == dfRestoredSafeCopy) {
            EXPECT_FALSE(fs::exists(safeCopy)) << "the restored Safe Copy is gone once saved";
            EXPECT_TRUE(doc.SafeCopyFileName.empty());
        }
        if (*c.message) {
            ASSERT_FALSE(catcher.messages.empty());
            EXPECT_NE(catcher.messages[0].Text.find(c.message), std::string::npos) << catcher.messages[0].Text;
        }
    }
}

// Save As takes the new name and format; Save Copy As writes the copy and
// leaves the document as it was, but refuses the name of an open
// document (its own included) and asks again.
TEST_F(SaveCommands, SaveAsRenamesAndSaveCopyAsDoesNot) {
    testing_support::MessageCatcher catcher(mrOk);
    TDoc doc;
    FillDoc(doc, {"plain words", "more plain words"});
    const std::string own = Path("own.rtf");
    MakeSaved(doc, own, dfmtRtf);
    // Marker text that no save would produce, so an overwrite of the document's own file would be
    // noticed.
    WriteFileBytes(own, "own file");

    // The document's own name is refused and the dialog returns, which uses up the second answer.
    // That makes two requests and one message.
    Answer(own, dfmtText);
    Answer(Path("copy.txt"), dfmtText);
    EXPECT_EQ(DocSaveCopyAs(doc), scSaved);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Title, "Save Copy As...");
    // The document is in the test folder itself, but the proposal is in docs/ because UseDocFolder
    // is on.
    EXPECT_EQ(requests[0].FileName, Path("docs/own.rtf"));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("You cannot overwrite open documents."), std::string::npos);
    // Paragraphs are joined by CR LF, with none after the last one.
    EXPECT_EQ(ReadFileBytes(Path("copy.txt")), "plain words\r\nmore plain words");
    EXPECT_EQ(ReadFileBytes(own), "own file");
    EXPECT_EQ(doc.FileName, own);
    EXPECT_EQ(doc.Format, dfmtRtf);
    EXPECT_EQ(doc.Modified, 1);
    // The copy goes into the recent files even though the document does not take its name.
    EXPECT_EQ(recent, std::vector<std::string>{Path("copy.txt")});

    // Uniform plain text loses nothing: no question.
    catcher.messages.clear();
    Answer(Path("renamed.txt"), dfmtText);
    EXPECT_EQ(DocSaveAs(doc, doc.FileName, true), scSaved);
    EXPECT_TRUE(catcher.messages.empty());
    EXPECT_EQ(doc.FileName, Path("renamed.txt"));
    EXPECT_EQ(doc.Format, dfmtText);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(ReadFileBytes(Path("renamed.txt")), "plain words\r\nmore plain words");
}

// A document opened from a copy of a locked file: Yes overwrites the
// original without the dialog, No asks for another name (not its own),
// Cancel does nothing; an original that cannot be read goes to Save As.
TEST_F(SaveCommands, SaveOfADocumentOpenedFromACopy) {
    // The dialogs column follows from the replies. Yes and Cancel never open it; No opens it
    // twice, since the locked name is offered first and refused; with the original gone it opens
    // once, on the way to Save As.
    struct Case {
        const char* what;
        uint16_t reply;
        bool originalExists;
        uint8_t result;
        size_t dialogs;
        const char* savedTo;   // "" for nowhere
    } cases[] = {
        {"yes", mrYes, true, scSaved, 0, "locked.rtf"},
        {"no", mrNo, true, scSaved, 2, "elsewhere.rtf"},
        {"cancel", mrCancel, true, scCancelled, 0, ""},
        {"unreadable", mrOk, false, scSaved, 1, "elsewhere.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        requests.clear();
        // The yes and cancel rows queue answers that no dialog uses. Left in place, they would be
        // taken by the next row.
        answers.clear();
        const std::string locked = (folder / "locked.rtf").string();
        if (c.originalExists) WriteFileBytes(locked, "changed by the other program");
        testing_support::MessageCatcher catcher(c.reply);
        TDoc doc;
        FillDoc(doc, {"text"});
        MakeSaved(doc, locked, dfmtRtf);
        doc.SetFlag(dfOpenedFromCopy, true);
        // Queued only where the original exists, so the unreadable row gets elsewhere.rtf as its
        // first answer.
        if (c.originalExists) Answer(locked);
        Answer((folder / "elsewhere.rtf").string());
        EXPECT_EQ(DocSave(doc), c.result);
        EXPECT_EQ(requests.size(), c.dialogs);
        ASSERT_FALSE(catcher.messages.empty());
        if (c.originalExists) {
            // The first message is the question whether to overwrite, known by its number 3. The
            // unreadable row gets a plain error instead, and mrOk acknowledges it.
            EXPECT_EQ(catcher.messages[0].OptionalId, 3);
        } else {
            EXPECT_EQ(catcher.messages[0].Text, "Cannot open file \"" + locked + "\".");
        }
        if (c.reply == mrNo) {
            ASSERT_EQ(catcher.messages.size(), 2u);
            EXPECT_EQ(catcher.messages[1].Text, "File \"" + locked + "\" is used by another program.");
        }
        if (*c.savedTo) {
            EXPECT_EQ(doc.FileName, (folder / c.savedTo).string());
            EXPECT_EQ(ReadFileBytes(folder / c.savedTo), kRtf);
            // The document now has a file of its own or has replaced the original, so later saves
            // must not ask again.
            EXPECT_EQ(doc.Flag(dfOpenedFromCopy), 0);
        } else {
            // Only the cancel row gets here: the other program's text is still in the file and the
            // document is still modified.
            EXPECT_EQ(ReadFileBytes(locked), "changed by the other program");
            EXPECT_EQ(doc.Modified, 1);
        }
    }
}

// Save As refuses the name of another open document and asks again; an
// encrypted format without a password given changes nothing.
TEST_F(SaveCommands, SaveAsRefusals) {
    testing_support::MessageCatcher catcher(mrOk);
    TDoc other;
    other.FileName = Path("other.rtf");
    WriteFileBytes(other.FileName, "the other document");
    // The dispatcher is given a pointer to a local document, so it must be told to forget it
    // before the test returns. ForgetDoc therefore comes before the first ASSERT, which could
    // leave early.
    GetDocDispatcher().AddDoc(&other);
    TDoc doc;
    FillDoc(doc, {"text"});
    MakeSaved(doc, Path("mine.rtf"), dfmtRtf);

    // Differs from the open document's name in case only and is still refused, so open documents
    // are compared without regard to case.
    Answer(Path("OTHER.rtf"), dfmtRtf);
    Answer(Path("mine.cod"), dfmtEncrypted);  // the password is not given
    EXPECT_EQ(DocSaveAs(doc, doc.FileName, true), scCancelled);
    GetDocDispatcher().ForgetDoc(&other);
    // The missing password ends the command: the dialog is not opened a third time, unlike after a
    // refused name.
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("You cannot overwrite open documents."), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Path("other.rtf")), "the other document");
    EXPECT_FALSE(fs::exists(Path("mine.cod")));
    EXPECT_EQ(doc.FileName, Path("mine.rtf"));
    EXPECT_EQ(doc.Format, dfmtRtf);
    EXPECT_EQ(doc.Modified, 1);
}

// A name typed with a format's extension picks that format though the type
// box was left as it was: "secret.cod" is encrypted (the password asked
// first; refused, nothing is written), "notes.txt" plain text.
TEST_F(SaveCommands, TheNamesExtensionChoosesTheFormat) {
    // The dialog answers RTF in each row, so any other resulting format comes from the extension
    // alone. notes.TXT shows that case does not matter, and letter.v1 that an unknown extension
    // leaves the chosen type.
    struct TCase {
        const char* Name;
        bool GivePassword;
        int32_t Format;  // the document's afterwards; -1: not saved
        int Asked;       // password prompts
    } cases[] = {
        {"secret.cod", true, dfmtEncrypted, 1},
        {"refused.cod", false, -1, 1},
        {"notes.TXT", true, dfmtText, 0},
        {"letter.rtf", true, dfmtRtf, 0},
        {"letter.v1", true, dfmtRtf, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int asked = 0;
        // Passing {} takes the current hooks out, and they go back with the prompt added. The
        // fixture's SaveDialog stays in the set this way; installing a fresh set would lose it.
        TSaveCommandHooks hooks = SetSaveCommandHooks({});
        // asked and c are captured by reference and belong to this round of the loop, so the hook
        // is replaced at the start of the next one.
        hooks.AskPasswordForSaving = [&asked, &c](std::string& scrambled) {
            ++asked;
            if (c.GivePassword) scrambled = "scrambled-secret";
            return c.GivePassword;
        };
        SetSaveCommandHooks(hooks);
        TDoc doc;
        FillDoc(doc, {"readable words"});
        MakeSaved(doc, Path("start.rtf"), dfmtRtf);
        Answer(Path(c.Name), dfmtRtf);
        const uint8_t result = DocSaveAs(doc, doc.FileName, true);
        EXPECT_EQ(asked, c.Asked);
        // A refused password must leave no file behind, not even an empty one, and the document
        // keeps its old name.
        if (c.Format < 0) {
            EXPECT_EQ(result, scCancelled);
            EXPECT_FALSE(fs::exists(Path(c.Name)));
            EXPECT_EQ(doc.FileName, Path("start.rtf"));
            continue;
        }
        ASSERT_EQ(result, scSaved);
        EXPECT_EQ(doc.Format, c.Format);
        const std::string bytes = ReadFileBytes(Path(c.Name));
        // The encrypted file must not contain the text anywhere. For plain text, rfind with
        // position 0 tests that the file starts with it.
        if (c.Format == dfmtEncrypted) EXPECT_EQ(bytes.find("readable words"), std::string::npos);
        if (c.Format == dfmtText) EXPECT_EQ(bytes.rfind("readable words", 0), 0u);
    }
}

// What a poorer format would lose, kind by kind.
TEST_F(SaveCommands, FormatLossList) {
    // Only the second paragraph is changed. The loss is reported because the two paragraphs
    // differ; the "uniform text" row shows that equal ones report nothing.
    auto withAlignment = [](TDoc& doc) { doc.Par(1)->Format[paAlignment] = 1; };
    // The tag goes inside the first paragraph, so the font changes partway. Text is rebuilt after
    // each inserted tag to keep it in step with Content.
    auto withBold = [](TDoc& doc) {
        InsertParagraphTag(doc.Par(0)->Content, 2, caBold, 1);
        BuildPlainText(doc.Par(0)->Content, doc.Par(0)->Text);
    };
    auto withUnicode = [](TDoc& doc) {
        // U+0416 is a Cyrillic letter, stored as a tag in Content and not as a plain character.
        InsertParagraphTag(doc.Par(1)->Content, 0, tkUnicodeChar, 0x0416);
        BuildPlainText(doc.Par(1)->Content, doc.Par(1)->Text);
    };
    auto withPicture = [](TDoc& doc) {
        InsertParagraphTag(doc.Par(0)->Content, 0, tkPicture, 0);
        BuildPlainText(doc.Par(0)->Content, doc.Par(0)->Text);
    };
    auto highlight = [](int32_t colour) {
        // The colour is captured by value because the returned function runs long after highlight
        // has returned.
        return [colour](TDoc& doc) {
            InsertParagraphTag(doc.Par(0)->Content, 0, caHighlight, colour);
            BuildPlainText(doc.Par(0)->Content, doc.Par(0)->Text);
        };
    };
    // Each row makes one change to a fresh two-paragraph document and names the exact text
    // expected. Several changes are tried against two formats: a picture is lost in plain text but
    // not in RTF, bold in plain text but not in Word. A difference in widow control alone is not
    // counted as a loss.
    struct Case {
        const char* what;
        std::function<void(TDoc&)> change;
        int32_t format;
        std::string lost;
    } cases[] = {
        {"uniform text", [](TDoc&) {}, dfmtText, ""},
        {"widow control only", [](TDoc& d) { d.Par(1)->Format[paWidowControl] = 1; }, dfmtText, ""},
        {"paragraphs differ", withAlignment, dfmtText, "\r\n* Paragraph formatting."},
        {"fonts differ", withBold, dfmtText, "\r\n* Font formatting."},
        {"unicode", withUnicode, dfmtText, "\r\n* UNICODE characters that cannot be converted to ANSI."},
        {"picture", withPicture, dfmtText, "\r\n* Pictures."},
        {"picture in RTF", withPicture, dfmtRtf, ""},
        {"odd highlight in Word", highlight(0x123456), dfmtDoc, "\r\n* Advanced highlight colors."},
        {"standard highlight in Word", highlight(0x00FFFF), dfmtDoc, ""},
        {"bold in Word", withBold, dfmtDoc, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDoc doc;
        FillDoc(doc, {"first paragraph", "second"});
        c.change(doc);
        EXPECT_EQ(FormatLossList(doc, nullptr, c.format), c.lost);
    }
}

// A format that loses formatting asks first: Yes saves in it (and the
// question is not asked again for the document), No offers the default
// format in the dialog, and a cancelled dialog after No saves nothing.
TEST_F(SaveCommands, DowngradeQuestionHonoursEachAnswer) {
    // After No the format column is the one the document ends up with: RTF when the second dialog
    // is accepted, and still DOCX when it is cancelled.
    struct Case {
        const char* what;
        uint16_t reply;
        bool dialogAccepts;        // after No: the dialog takes its proposal
        uint8_t result;
        const char* file;          // the file written, or ""
        int32_t format;
    } cases[] = {
        {"yes", mrYes, false, scSaved, "report.txt", dfmtText},
        {"no, then RTF", mrNo, true, scSaved, "report.rtf", dfmtRtf},
        {"no, then cancel", mrNo, false, scCancelled, "", dfmtDocx},
    };
    // The dialog proposes the name's own folder.
    Options.LoadSave.UseDocFolder = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        requests.clear();
        // The yes row never opens the second dialog, so its queued Cancel is left over and would
        // upset the next row.
        answers.clear();
        testing_support::MessageCatcher catcher(c.reply);
        TDoc doc;
        FillDoc(doc, {"first", "second"});
        // Makes the second paragraph differ from the first. This is the only loss, and it is what
        // raises the question.
        doc.Par(1)->Format[paAlignment] = 2;
        const std::string own = (folder / "report.docx").string();
        MakeSaved(doc, own, dfmtDocx);

        // The first dialog picks plain text, which triggers the question. The next answer is used
        // only if the reply is No and the dialog opens again.
        Answer((folder / "report.txt").string(), dfmtText);
        if (c.dialogAccepts)
            Answer("", -1);
        else
            Cancel();
        EXPECT_EQ(DocSaveAs(doc, own, true), c.result);
        ASSERT_GE(catcher.messages.size(), 1u);
        // Refers into catcher.messages, so q must not be used after the list is cleared further
        // down.
        const TMessageRequest& q = catcher.messages[0];
        EXPECT_EQ(q.OptionalId, 2);
        EXPECT_EQ(q.Kind, mkWarning);
        EXPECT_NE(q.Text.find("\"report.docx\" contains formatting which will be lost"), std::string::npos) << q.Text;
        EXPECT_NE(q.Text.find("* Paragraph formatting."), std::string::npos);
        // After No the dialog proposes the default format, RTF here, and the name's extension
        // follows it: report.rtf.
        if (c.reply == mrNo) {
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].Format, dfmtRtf);
            EXPECT_EQ(fs::path(requests[1].FileName).filename(), "report.rtf");
        }
        if (*c.file) {
            EXPECT_EQ(doc.FileName, (folder / c.file).string());
            EXPECT_TRUE(fs::exists(folder / c.file));
        } else {
            EXPECT_EQ(doc.FileName, own);
            EXPECT_EQ(doc.Flag(dfFormatLossAccepted), 0) << "a cancelled Save As asks again next time";
        }
        EXPECT_EQ(doc.Format, c.format);
        if (c.reply == mrNo && c.result == scSaved) {
            // Declining the loss did not accept it for later saves.
            EXPECT_EQ(doc.Flag(dfFormatLossAccepted), 0);
            catcher.messages.clear();
            // True means the format must not be used: that is the result after No. A remembered
            // Yes gives false, and a format that cannot be written gives true.
            EXPECT_TRUE(DocConfirmFormatDowngrade(doc, nullptr, dfmtText));
            EXPECT_EQ(catcher.messages.size(), 1u);
        }
        if (c.reply == mrYes) {
            catcher.messages.clear();
            // Marked as changed so that DocSave has something to write in the poorer format. The
            // accepted loss must keep it silent.
            doc.Modified = 1;
            EXPECT_EQ(DocSave(doc), scSaved);
            EXPECT_TRUE(catcher.messages.empty()) << "accepted once per document";
        }
    }
    // A remembered answer is not asked again.
    RememberOptionalAnswer(2, 0);  // Yes
    // This catcher would answer No if the question were shown, so the false result below can only
    // come from the remembered Yes.
    testing_support::MessageCatcher catcher(mrNo);
    TDoc doc;
    FillDoc(doc, {"first", "second"});
    doc.Par(1)->Format[paAlignment] = 2;
    MakeSaved(doc, Path("r.rtf"), dfmtRtf);
    EXPECT_FALSE(DocConfirmFormatDowngrade(doc, nullptr, dfmtText));
    EXPECT_TRUE(catcher.messages.empty());
    // Formats that cannot be written are refused with a message.
    EXPECT_TRUE(DocConfirmFormatDowngrade(doc, nullptr, dfmtOdt));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("does not support saving documents"), std::string::npos);
}

// Save As Template proposes the templates folder with the default format,
// refuses names outside it (also ones that only seem inside) and writes a
// copy there; the document keeps its own name.
TEST_F(SaveCommands, SaveAsTemplateGoesIntoTheTemplatesFolder) {
    testing_support::MessageCatcher catcher(mrOk);
    // Chosen to differ from the document's RTF, so the proposed letter.txt proves that the default
    // format is used and not the document's own.
    Options.General.DefDocTemplates.DefDocFmt = dfmtText;
    TDoc doc;
    FillDoc(doc, {"letterhead"});
    MakeSaved(doc, Path("letter.rtf"), dfmtRtf);

    const std::string templates = Path("Templates/");
    Answer(Path("elsewhere.txt"));
    // The name starts with the templates folder as text, but ".." leads out of it. A plain prefix
    // comparison would accept it, so the path has to be resolved first.
    Answer(templates + "../sneaky.txt");
    Answer(templates + "Letters/letterhead.txt");
    // A subfolder of the templates folder is a valid place. It is made here so that the third
    // answer can be written.
    fs::create_directories(templates + "Letters");
    EXPECT_EQ(DocSaveAsTemplate(doc), scSaved);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Title, "Save Document As Template...");
    EXPECT_EQ(requests[0].Folder, templates);
    EXPECT_EQ(requests[0].FileName, templates + "letter.txt");
    EXPECT_EQ(requests[0].Format, dfmtText);
    EXPECT_TRUE(requests[0].TemplateMode);
    ASSERT_EQ(catcher.messages.size(), 2u);
    for (const TMessageRequest& m : catcher.messages)
        EXPECT_NE(m.Text.find("Document templates should be stored under this folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("elsewhere.txt")));
    EXPECT_FALSE(fs::exists(Path("sneaky.txt")));
    EXPECT_EQ(ReadFileBytes(templates + "Letters/letterhead.txt"), "letterhead");
    EXPECT_EQ(doc.FileName, Path("letter.rtf"));
    EXPECT_EQ(doc.Format, dfmtRtf);
    EXPECT_EQ(doc.Modified, 1);

    // A templates folder that cannot be made.
    WriteFileBytes(Path("blocker"), "x");
    OptionsHolder().Startup.TemplatesFolder = Path("blocker/Templates/");
    catcher.messages.clear();
    EXPECT_EQ(DocSaveAsTemplate(doc), scFailed);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, "Cannot create folder \"" + Path("blocker/Templates/") + "\".");
}

// Add to Clip Library proposes a name from the selection's first words in
// the library, refuses names outside it, remembers the clip and its
// folder, and refuses fragments that do not join.
TEST_F(SaveCommands, AddToClipLibraryKeepsTheClipInsideTheLibrary) {
    testing_support::MessageCatcher catcher(mrOk);
    // The fixture does not save the clip library options, so this test keeps its own copy and puts
    // it back at the end.
    const TClipLibraryOptions savedClips = Options.ClipLib;
    const std::string library = Path("Clip Library/");
    // Starts from the services in place, so the fixture's AddRecentFile stays connected. TearDown
    // restores the earlier set.
    TSaveServices services = SaveServices();
    services.ClipLibraryFolder = [library] { return library; };
    int changed = 0;
    services.ClipLibraryChanged = [&changed] { ++changed; };
    SetSaveServices(services);
    TDoc doc;
    FillDoc(doc, {"Dear sir, thank you. More"});
    // The ten characters are "Dear sir, " with the comma and the last space. The clip holds all
    // ten, while the proposed name is trimmed to "Dear sir".
    doc.Selection->SetSingle(0, 0, 0, 10);

    Answer(Path("elsewhere.txt"), dfmtText);
    Answer(library + "../sneaky.txt", dfmtText);
    Answer(library + "Letters/Dear sir.txt", dfmtText);
    fs::create_directories(library + "Letters");
    EXPECT_EQ(DocAddToClipLibrary(doc), scSaved);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Title, "Add To Clip Library");
    EXPECT_EQ(requests[0].FileName, library + "Dear sir.rtf") << "the words up to the selection's end, trimmed";
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_NE(catcher.messages[0].Text.find("Clips must be saved to the \"" + library + "\" folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(library + "Images")) << "the library and its pictures folder are made";
    EXPECT_FALSE(fs::exists(Path("elsewhere.txt")));
    EXPECT_FALSE(fs::exists(Path("sneaky.txt")));
    EXPECT_EQ(ReadFileBytes(library + "Letters/Dear sir.txt"), "Dear sir, ");
    EXPECT_EQ(Options.ClipLib.RecentClip, library + "Letters/Dear sir.txt");
    // Kept relative to the library, without slashes at either end; the next proposal joins it to
    // the library folder again.
    EXPECT_EQ(Options.ClipLib.AddTextClip_RecentFolder, "Letters");
    EXPECT_GT(changed, 0) << "the library is rescanned";

    // The next clip is proposed in the folder of the last one; cancelled,
    // nothing is written.
    requests.clear();
    Cancel();
    EXPECT_EQ(DocAddToClipLibrary(doc), scCancelled);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Folder, library + "Letters/");

    // Characters 0 to 4 and 10 to 14 leave a gap of six, so the fragments do not join. The command
    // refuses them before any dialog opens.
    doc.Selection->Reset();
    doc.Selection->SetSingle(0, 0, 0, 4);
    doc.Selection->Insert(1, TFragment{TDocPos{0, 10, 0, 0}, TDocPos{0, 14, 0, 0}});
    catcher.messages.clear();
    requests.clear();
    EXPECT_EQ(DocAddToClipLibrary(doc), scCancelled);
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("\"Add to Clip Library\" operation cannot be applied"), std::string::npos);

    // No folder for the library: said, and nothing is asked or written.
    services.ClipLibraryFolder = [] { return std::string(); };
    SetSaveServices(services);
    // Back to one valid fragment, so the missing library folder is the only reason left for the
    // command to fail.
    doc.Selection->Reset();
    doc.Selection->SetSingle(0, 0, 0, 10);
    catcher.messages.clear();
    requests.clear();
    EXPECT_EQ(DocAddToClipLibrary(doc), scFailed);
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Text, NoClipLibraryFolderText);
    Options.ClipLib = savedClips;
}

// A save that fails keeps the old file, the document's name, format and
// modified state, and says why: in place, over another file, and into a
// folder that does not exist.
TEST_F(SaveCommands, FailedSaveChangesNothing) {
    // The in-place row goes through DocSave and the others through DocSaveAs. The last row fails
    // because its folder is missing, and its empty message matches any text, so only the message's
    // kind is checked there.
    struct Case {
        const char* what;
        bool inPlace;
        const char* target;
        bool diskFull;
        const char* message;
    } cases[] = {
        {"in place", true, "doc.rtf", true, "Error writing file"},
        {"save as over a file", false, "other.txt", true, "Error writing file"},
        {"save as into a missing folder", false, "missing/new.txt", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        const std::string own = (folder / "doc.rtf").string();
        const std::string target = (folder / c.target).string();
        WriteFileBytes(own, "the old document");
        // Only the save over another file needs something at the target beforehand. In the first
        // row the target is the document's own file, written just above.
        if (!c.inPlace && c.diskFull) WriteFileBytes(target, "the other file");
        testing_support::MessageCatcher catcher(mrCancel);
        TDoc doc;
        FillDoc(doc, {"new text that is longer than the old one"});
        MakeSaved(doc, own, dfmtRtf);
        answers.clear();
        uint8_t result;
        {
            // Four bytes is less than either save needs (the RTF bytes alone are 13), so the
            // failure comes in the middle of writing. The block ends the simulation before the
            // files are checked.
            DiskFullScope full(c.diskFull ? 4 : -1);
            if (c.inPlace) {
                result = DocSave(doc);
            } else {
                // One plain paragraph loses nothing as text, so no question about formatting comes
                // before the write.
                Answer(target, dfmtText);
                result = DocSaveAs(doc, own, true);
            }
        }
        EXPECT_EQ(result, scFailed);
        EXPECT_EQ(doc.FileName, own);
        EXPECT_EQ(doc.Format, dfmtRtf);
        EXPECT_EQ(doc.Modified, 1);
        EXPECT_EQ(ReadFileBytes(own), "the old document");
        if (!c.inPlace && c.diskFull) {
            EXPECT_EQ(ReadFileBytes(target), "the other file");
        }
        // The missing folder must not be created as a side effect of the failed save.
        if (!c.diskFull) {
            EXPECT_FALSE(fs::exists(target));
        }
        ASSERT_FALSE(catcher.messages.empty());
        EXPECT_EQ(catcher.messages.back().Kind, mkError);
        EXPECT_NE(catcher.messages.back().Text.find(c.message), std::string::npos) << catcher.messages.back().Text;
        // Counts what is left in the folder: the document's file, plus the other file in the row
        // that saves over one. A leftover temporary file would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), c.inPlace || !c.diskFull ? 1 : 2)
            << "no temporary file left";
    }
}
