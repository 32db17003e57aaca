// The File Associations dialog opened by its command in a private desktop
// home: associating by typing, dissociating from the list, the questions,
// failures reported as failures, and the portable copy's refusal.
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/shell/AssociateDlg.h"
#include "foundation/Associations.h"
#include "foundation/UtilsStartup.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/system/Registry.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace pu = platform::ui;

// Tests the dialog against a shell integration whose data, configuration and registry folders all
// lie in a temporary directory, so the user's real associations stay untouched. Command 650 opens
// the dialog, a shown hook acts in it, and a replaced message presenter records each message and
// answers the questions. Tests then compare the recorded messages, the list in the dialog, the
// mimeapps.list file and the registry record. SetUp must install the integration before the
// command runs, and TearDown puts back the integration and the presenter.
class AssociateDlgTest : public dialog_test::DialogTest {
protected:
    testing_support::TempDir dir;
    // Members are initialised in the order they are declared, so dir has to stay above store,
    // whose path is built from it.
    platform::RegistryStore store{(dir / "registry").string()};
    TShellIntegration shell;
    std::vector<TMessageRequest> asked;
    uint16_t answer = mrYes;  // to every question
    TMessagePresenter savedPresenter;

    void SetUp() override {
        DialogTest::SetUp();
        shell.ProgramPath = (dir / "app" / "velmoria").string();
        shell.Desktop.DataHome = (dir / "data").string();
        shell.Desktop.ConfigHome = (dir / "config").string();
        shell.Registry = &store;
        SetShellIntegration(shell);
        // Only confirmations get the test's answer; errors and notices are acknowledged with OK.
        // Each request is kept in order, which lets tests check the wording and the sequence.
        savedPresenter = SetMessagePresenter([this](const TMessageRequest& r) {
            asked.push_back(r);
            return r.Kind == mkConfirmation ? answer : uint16_t(mrOk);
        });
    }
    void TearDown() override {
        SetAssociateShownHook({});
        ResetShellIntegration();
        SetMessagePresenter(std::move(savedPresenter));
        DialogTest::TearDown();
    }
    std::string DefaultApp(const std::string& mime) { return platform::DefaultApplicationFor(shell.Desktop, mime); }
    std::string MimeApps() {
        const fs::path p = shell.Desktop.MimeAppsListPath();
        // The marker keeps a missing file distinct from an empty one in comparisons.
        return fs::exists(p) ? testing_support::ReadFileBytes(p) : "<absent>";
    }
    static std::vector<std::string> Items(const pu::ListBox& l) {
        std::vector<std::string> r;
        for (int i = 0; i < l.ItemCount(); ++i) r.push_back(l.Item(i));
        return r;
    }
    static std::vector<std::string> Items(const pu::ComboBox& c) {
        std::vector<std::string> r;
        for (int i = 0; i < c.ItemCount(); ++i) r.push_back(c.Item(i));
        return r;
    }
    // Runs the command with `drive` acting inside the shown dialog, which
    // Esc then closes.
    void Run(std::function<void(TAssociateForm&)> drive) {
        bool shown = false;
        SetAssociateShownHook([&](TAssociateForm& f) {
            shown = true;
            forms_testing::AfterShow(f, [&f, &drive] {
                drive(f);
                pu::SimulateKey(pu::VK_ESCAPE);
                // If Esc did not end the dialog, the Close button does, so that the modal loop
                // cannot keep the test waiting.
                if (f.GetModalResult() == pu::kModalNone) f.CloseBtn->Click();
            });
        });
        GetCommandManager().Execute(650);
        EXPECT_TRUE(shown);
        SetAssociateShownHook({});
    }
    // Types into the extension box and presses Enter.
    static void TypeAndEnter(TAssociateForm& f, const std::string& text) {
        forms_testing::FocusOn(*f.CmbBx);
        // The box is emptied first so that the typed characters are the whole text and not an
        // addition to what was there.
        f.CmbBx->SetText("");
        pu::SimulateTyping(text);
        pu::SimulateKey(pu::VK_RETURN);
    }
};

TEST_F(AssociateDlgTest, AssociateByTypingThenDissociateGivesTheListBack) {
    fs::create_directories(shell.Desktop.ConfigHome);
    // The file starts with another program as default for text/plain and an unrelated entry.
    // Dissociating must restore it byte for byte, not merely remove our own line.
    const std::string original = "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nx/y=z;\n";
    testing_support::WriteFileBytes(shell.Desktop.MimeAppsListPath(), original);
    Run([&](TAssociateForm& f) {
        EXPECT_EQ(Items(*f.LstBx), std::vector<std::string>{});
        EXPECT_FALSE(f.UnAssocBtn->Enabled());
        EXPECT_EQ(Items(*f.CmbBx), OfferedExtensions());
        TypeAndEnter(f, "TXT");
        EXPECT_EQ(Items(*f.LstBx), std::vector<std::string>{"txt"});
        EXPECT_TRUE(f.UnAssocBtn->Enabled());
        const std::vector<std::string> offered = Items(*f.CmbBx);
        // An extension that is already associated is no longer offered in the box.
        EXPECT_EQ(std::find(offered.begin(), offered.end(), "txt"), offered.end());
        EXPECT_EQ(f.CmbBx->GetText(), "");
        EXPECT_EQ(DefaultApp("text/plain"), "velmoria.desktop");

        forms_testing::FocusOn(*f.LstBx);
        // Enter in the list dissociates the selected entry, just as Enter in the box associates
        // the typed one.
        pu::SimulateKey(pu::VK_RETURN);
        EXPECT_EQ(Items(*f.LstBx), std::vector<std::string>{});
    });
    // Each of the two operations asks one question and reports one result. The first pair quotes
    // "TXT" as typed; the second quotes "txt", as the list holds it.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].Text,
              "Are you sure that you want Velmoria to be the default application for files with the \"TXT\" extension?");
    EXPECT_EQ(asked[1].Text,
              "File association complete. Velmoria is now the default application for files with \"TXT\" extension.");
    EXPECT_EQ(asked[2].Text, "Are you sure that you want Velmoria to dissociate itself from files with \"txt\" extension?");
    EXPECT_EQ(asked[3].Text, "Operation complete. Velmoria is no longer associated with \"txt\" files.");
    EXPECT_EQ(MimeApps(), original);
    EXPECT_EQ(AssociatedExtensions(), std::vector<std::string>{});
}

TEST_F(AssociateDlgTest, QuestionsRefusalsAndFailures) {
    // An ordinary file stands where the blocked case wants a parent folder, so creating the
    // configuration folder below it must fail.
    testing_support::WriteFileBytes(dir / "file", "x");
    const struct {
        const char* name;
        const char* typed;
        uint16_t answer;
        bool blockConfig;          // mimeapps.list's folder cannot be made
        std::vector<std::string> messages;  // the first words of each
        std::vector<std::string> listed;
    } cases[] = {
        {"nothing typed", "", mrYes, false, {"Please specify file extension."}, {}},
        {"the question answered No", "doc", mrNo, false, {"Are you sure"}, {}},
        {"not an extension", "a/b", mrYes, false, {"Are you sure", "Velmoria could not be made"}, {}},
        {"unwritable folder", "doc", mrYes, true, {"Are you sure", "Velmoria could not be made"}, {}},
        {"with a dot", ".Doc", mrYes, false, {"Are you sure", "File association complete."}, {"doc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        // Each case starts from a copy of the fixture's integration, so a blocked folder does not
        // carry over to the next one.
        TShellIntegration s = shell;
        if (c.blockConfig) s.Desktop.ConfigHome = (dir / "file" / "config").string();
        SetShellIntegration(s);
        Run([&](TAssociateForm& f) {
            TypeAndEnter(f, c.typed);
            EXPECT_EQ(Items(*f.LstBx), c.listed);
        });
        ASSERT_EQ(asked.size(), c.messages.size());
        // Finding the text at position 0 means that the message starts with the expected words.
        for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].Text.rfind(c.messages[i], 0), 0u) << asked[i].Text;
        if (c.blockConfig) {
            EXPECT_EQ(asked[1].Kind, mkError);
            EXPECT_NE(asked[1].Text.find("mimeapps.list"), std::string::npos) << asked[1].Text;
            // A failed attempt must not leave the extension recorded as ours.
            EXPECT_FALSE(ExtensionIsOurs("doc"));
        }
    }
    SetShellIntegration(shell);
    // Another program taking the type ends the listing, not the record.
    const auto mime = store.GetValue(platform::RegistryRoot::CurrentUser, "Software\\Classes\\.doc", "Velmoria_Mime");
    ASSERT_TRUE(mime);
    ASSERT_TRUE(platform::SetDefaultApplication(shell.Desktop, mime->Data, "other.desktop"));
    Run([&](TAssociateForm& f) { EXPECT_EQ(Items(*f.LstBx), std::vector<std::string>{}); });
    // The record keeps the extension with its dot, and it outlives the loss of the default,
    // although the dialog lists nothing any more.
    EXPECT_EQ(AssociatedExtensions(), std::vector<std::string>{".doc"});
}

TEST_F(AssociateDlgTest, PortableCopyRefuses) {
    const TProgramLocation saved = ProgramLocation();
    TProgramLocation portable = saved;
    portable.Portable = true;
    SetProgramLocation(portable);
    bool shown = false;
    SetAssociateShownHook([&](TAssociateForm& f) {
        shown = true;
        // Should the dialog open after all, it is closed at once, so the test fails on the flag
        // instead of waiting.
        f.CloseBtn->Click();
    });
    GetCommandManager().Execute(650);
    // The program location is shared by the whole process, so it is restored before the checks.
    SetProgramLocation(saved);
    EXPECT_FALSE(shown);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text.rfind("The \"", 0), 0u);
    EXPECT_NE(asked[0].Text.find("\" operation is not possible when Velmoria is used on a removable drive."),
              std::string::npos);
}

}  // namespace
