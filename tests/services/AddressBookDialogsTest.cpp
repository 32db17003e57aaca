// The address book dialogs driven as the user does: books made, edited,
// deleted to the trash; addresses chosen, typed and imported.
#include "services/envelopes/AddressBookDialogs.h"
#include "services/envelopes/Envelopes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "foundation/storage/Options.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ScopedEnv;

// Runs the real dialogs inside their modal calls and answers them by script. A hook installed
// before the call is told when a form is shown and queues actions with AfterShow; these fill
// fields and click buttons until the form closes and the call returns. Two more hooks take the
// message boxes, whose texts are recorded, and the file dialogs, and reply from answer and
// fileAnswers. Folders come from environment variables that point into a temporary directory, so
// SetUp redirects them before AddressBookFolder() is asked and TearDown undoes these changes.
class AddressBookDialogsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Optional, because the values need dir, and because TearDown has to withdraw the variables
    // before it resets the folders.
    std::optional<ScopedEnv> config, data;
    TEnvelopeOptions savedOptions = Options.Internal.Envelopes;
    std::vector<std::string> messages;
    // Returned for messages that offer Yes; the others get mrOk whatever this holds.
    uint16_t answer = mrYes;
    TMessagePresenter previousPresenter;
    platform::ui::DialogHook previousDialogs;
    std::vector<std::string> fileAnswers;  // the file dialogs' answers, in turn

    void SetUp() override {
        std::filesystem::create_directories(dir / "config");
        std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (dir / "docs").string() << "\"\n";
        config.emplace("XDG_CONFIG_HOME", (dir / "config").string());
        data.emplace("XDG_DATA_HOME", (dir / "data").string());
        // Comes after both variables are set, since folders worked out earlier would still point
        // at the user's own directories.
        ResetProgramFolders();
        std::filesystem::create_directories(AddressBookFolder());
        previousPresenter = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return r.Buttons & mbYes ? answer : uint16_t(mrOk);
        });
        // Each file dialog takes the next entry. An empty entry is used up too but returns false,
        // as an empty queue does.
        previousDialogs = platform::ui::SetDialogHook([this](platform::ui::DialogRequest& r) {
            if (fileAnswers.empty()) return false;
            r.FileName = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
            return !r.FileName.empty();
        });
    }
    void TearDown() override {
        SetAddressBookShownHooks({});
        // The presenter and the dialog hook capture this, so they have to be gone before the
        // fixture is destroyed.
        SetMessagePresenter(std::move(previousPresenter));
        platform::ui::SetDialogHook(std::move(previousDialogs));
        Options.Internal.Envelopes = savedOptions;
        config.reset();
        data.reset();
        // After the variables are back, so that the program's folders do not keep pointing into
        // the test's directory.
        ResetProgramFolders();
    }
    // Writes the text byte for byte, so a test decides on line ends and damaged entries itself.
    // The name goes in without its extension, and the full path comes back.
    std::string Book(const std::string& name, const std::string& text) {
        const std::string path = AddressBookFolder() + name + ".txt";
        testing_support::WriteFileBytes(path, text);
        return path;
    }
    std::string Read(const std::string& path) {
        std::string s;
        platform::ReadWholeFile(path, s);
        return s;
    }
    // The next address dialog gets these texts and OK.
    void AnswerAddress(const std::string& title, const std::string& address) {
        // Installing empty hooks hands back the ones in force. Changing one member and installing
        // the set again keeps the Editor hook while an editor script calls this.
        TAddressBookShownHooks hooks = SetAddressBookShownHooks({});
        // Title and address are captured by value, because the form is shown after this method has
        // returned.
        hooks.Address = [title, address](TEditAddrForm& f) {
            forms_testing::AfterShow(f, [&f, title, address] {
                f.AddrNameEdt->SetText(title);
                f.AddrMemo->SetText(address);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                // OK leaves the form open when it refuses the input, as with a title and no
                // address. Cancel then closes it, or the modal call would never return.
                if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        };
        SetAddressBookShownHooks(hooks);
    }
    // Runs act on the next editor form, then closes it with OK, or with Cancel where ok is false,
    // as for a form whose OK button is disabled.
    void OnEditor(std::function<void(TEditAddrBookFrm&)> act, bool ok = true) {
        TAddressBookShownHooks hooks = SetAddressBookShownHooks({});
        hooks.Editor = [act, ok](TEditAddrBookFrm& f) {
            forms_testing::AfterShow(f, [&f, act, ok] {
                act(f);
                if (f.GetModalResult() == platform::ui::kModalNone)
                    f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
            });
        };
        SetAddressBookShownHooks(hooks);
    }
};

TEST_F(AddressBookDialogsTest, EditingABookAddsAddressesAndWritesItOnOk) {
    const std::string path = Book("Friends", "Ann\r\n1 Main St\r\n");
    OnEditor([this](TEditAddrBookFrm& f) {
        EXPECT_EQ(f.GetText(), "Edit Address Book - Friends");
        // An empty line inside the address keeps the entry whole.
        AnswerAddress("Bob", "2 Side St\n\nOslo");
        f.NewBtn->Click();
        ASSERT_EQ(f.Entries.size(), 2u);
        // An empty line ends an entry in the file, so the one typed here is stored as a line with
        // a single blank.
        EXPECT_EQ(f.Entries[1].Address, "2 Side St\r\n \r\nOslo");
        EXPECT_EQ(f.AddrLstBx->Item(f.AddrLstBx->ItemIndex()), "Bob");
        // The same address under the same title again changes nothing.
        AnswerAddress("ann", "1 MAIN ST");
        f.NewBtn->Click();
        EXPECT_EQ(f.Entries.size(), 2u);
        // A title alone is refused.
        AnswerAddress("Cy", "\n\n");
        f.NewBtn->Click();
        EXPECT_EQ(messages.back(), "Please specify address.");
        EXPECT_EQ(f.Entries.size(), 2u);
    });
    ASSERT_TRUE(EditAddressBook(path));
    EXPECT_EQ(Read(path), "Ann\r\n1 Main St\r\n\r\nBob\r\n2 Side St\r\n \r\nOslo\r\n");
}

TEST_F(AddressBookDialogsTest, ABookThatLosesEntriesIsRewrittenOnlyWhenTheUserAgrees) {
    // "No address" is followed at once by an empty line, so it is a title without an address and
    // gets lost in reading.
    const std::string original = "Ann\r\n1 Main St\r\n\r\nNo address\r\n\r\n";
    const std::string path = Book("Damaged", original);
    answer = mrCancel;
    OnEditor([](TEditAddrBookFrm&) {});
    EXPECT_FALSE(EditAddressBook(path));
    EXPECT_EQ(Read(path), original);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("left out"), std::string::npos);
    answer = mrYes;
    OnEditor([](TEditAddrBookFrm&) {});
    EXPECT_TRUE(EditAddressBook(path));
    EXPECT_EQ(Read(path), "Ann\r\n1 Main St\r\n");
}

TEST_F(AddressBookDialogsTest, TheChooserPicksAddressesAndRemembersThem) {
    // No books: nothing to choose.
    OnEditor([](TEditAddrBookFrm& f) {
        EXPECT_EQ(f.AddrLstBx->Item(0), "(No Address Books available)");
        EXPECT_FALSE(f.Buttons->ButtonsByKind[dbkOK]->Enabled());
    }, false);
    TEnvAddressList chosen;
    EXPECT_FALSE(ChooseAddresses("", chosen, false));

    const std::string work = Book("Work", "Ann\r\n1 Main St\r\n\r\nBob\r\n2 Side St\r\n\r\nCy\r\n3 Hill Rd\r\n");
    // With an empty path the chooser falls back on this remembered book, and it selects the entry
    // whose title is LastAddr.
    Options.Internal.Envelopes.LastAddrBook = work;
    Options.Internal.Envelopes.LastAddr = "Bob";
    OnEditor([](TEditAddrBookFrm& f) {
        EXPECT_EQ(f.GetText(), "Choose Addresses");
        EXPECT_EQ(f.SelectedEntries(), (std::vector<int>{1})) << "the last address chosen";
        // Adds Cy to the selection that already holds Bob, so two addresses come back, in list
        // order.
        f.AddrLstBx->SetSelected(2, true);
    });
    ASSERT_TRUE(ChooseAddresses("", chosen, true));
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].Title, "Bob");
    EXPECT_EQ(chosen[1].Title, "Cy");

    // Importing from another book when there is none says so.
    OnEditor([this](TEditAddrBookFrm& f) {
        f.ImportFromBook();
        EXPECT_NE(messages.back().find("no other Velmoria Address Book"), std::string::npos);
        EXPECT_EQ(f.Entries.size(), 3u);
    });
    EXPECT_TRUE(EditAddressBook(work));
}

TEST_F(AddressBookDialogsTest, BooksAreMadeInTheirFolderAndDeletedToTheTrash) {
    TAddressBookShownHooks hooks;
    hooks.Manage = [this](TManageAddrBookFrm& f) {
        forms_testing::AfterShow(f, [&f, this] {
            EXPECT_EQ(f.AvailLstBx->Item(0), "(No Address Books available)");
            EXPECT_FALSE(f.EditBtn->Enabled());
            // A name outside the folder is refused and the dialog asked again.
            fileAnswers = {(dir / "elsewhere.txt").string(), AddressBookFolder() + "Clients"};
            // One click uses both file answers: the first is refused with a message, the second is
            // taken and gets its .txt extension.
            f.NewBtn->Click();
            EXPECT_NE(messages.at(0).find("should be saved to their assigned folder"), std::string::npos);
            ASSERT_EQ(f.Books.size(), 1u);
            EXPECT_EQ(f.AvailLstBx->Item(f.AvailLstBx->ItemIndex()), "Clients");
            EXPECT_TRUE(std::filesystem::exists(AddressBookFolder() + "Clients.txt"));
            EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.txt"));
            f.DelBtn->Click();
            EXPECT_TRUE(f.Books.empty());
            f.CloseBtn->Click();
        });
    };
    SetAddressBookShownHooks(hooks);
    ShowAddressBooksDialog();
    EXPECT_FALSE(std::filesystem::exists(AddressBookFolder() + "Clients.txt"));
    // The trash lies under XDG_DATA_HOME, which SetUp moved, so the user's own trash is not
    // touched.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "Trash" / "files" / "Clients.txt"));
}

TEST_F(AddressBookDialogsTest, ImportingFromACsvFile) {
    const std::string csv = (dir / "contacts.csv").string();
    testing_support::WriteFileBytes(csv, "Name,Street,City,Zip\nAnn,\"1, Main St\",Oslo,0150\nBob,,Bergen,5003\n");
    TAddressBookShownHooks hooks;
    hooks.CsvImport = [](TCSVImportForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_FALSE(f.Buttons->ButtonsByKind[dbkOK]->Enabled()) << "nothing ticked yet";
            for (int i = 0; i < 4; ++i) f.FieldsLstBx->SetItemChecked(i, true);
            f.ApplyCheckedFields();
            // One digit per column gives its address line: Name on 0, Street and City on 1, Zip on
            // 2.
            EXPECT_EQ(f.Choice.Template, "0112");
            EXPECT_EQ(f.SampleMemo->GetText(), "Ann\n1, Main St Oslo\n0150");
            // Zip dragged up beside the city.
            const platform::Rect city = f.Boxes[2];
            f.DropColumnAt(3, city.right + 2, city.top + 2);
            EXPECT_EQ(f.Choice.Template, "0111");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    };
    SetAddressBookShownHooks(hooks);
    TEnvAddressList imported;
    ASSERT_TRUE(ImportAddressesFromCSV(csv, imported));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].Address, "Ann\r\n1, Main St Oslo 0150");
    EXPECT_EQ(imported[1].Address, "Bob\r\nBergen 5003");
    EXPECT_EQ(Options.Internal.Envelopes.CSVNames, "Name||Street||City||Zip");
    EXPECT_EQ(Options.Internal.Envelopes.CSVTemplate, "0111");

    // A malformed file imports nothing and says why.
    testing_support::WriteFileBytes(csv, "Name,City\n\"Ann,Oslo\n");
    imported.clear();
    EXPECT_FALSE(ImportAddressesFromCSV(csv, imported));
    EXPECT_NE(messages.back().find("not a valid CSV file"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(AddressBookDialogsTest, ANewEnvelopeAddressIsOfferedForABook) {
    const std::string path = Book("Friends", "Ann\r\nAnn Smith\r\n1 Long Road\r\n");
    const std::string before = Read(path);
    // a book holds it already (letter case aside): nothing is asked
    OfferToAddEnvelopeAddress("ANN SMITH\r\n1 long road");
    EXPECT_TRUE(messages.empty());
    // No keeps the books as they are
    answer = mrNo;
    OfferToAddEnvelopeAddress("Cy Wu\r\nNew Street");
    ASSERT_EQ(messages.size(), 1u);
    // The address is shown with its own line ends, set off by two carriage returns on either side.
    EXPECT_NE(messages[0].find("\r\rCy Wu\r\nNew Street\r\r"), std::string::npos) << messages[0];
    EXPECT_EQ(Read(path), before);
    // Yes: the address dialog names it and the book gets it, in title order
    messages.clear();
    answer = mrYes;
    AnswerAddress("Cy", "Cy Wu\nNew Street");
    OfferToAddEnvelopeAddress("Cy Wu\r\nNew Street");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Read(path), "Ann\r\nAnn Smith\r\n1 Long Road\r\n\r\nCy\r\nCy Wu\r\nNew Street\r\n");
}

}  // namespace
