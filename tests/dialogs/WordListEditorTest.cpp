// The word list editor: which buttons a typed entry enables, the list kept
// sorted through adding and deleting, loading and saving files, the
// question before closing with an entry not added, and predefined choices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/proofing/OverusedWordsForm.h"
#include "dialogs/proofing/WordListEditor.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Simulate.h"

namespace {

using Strings = std::vector<std::string>;

class WordListEditorTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("vel-wordlist-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        SetStrLstShownHook({});
        SetStrLstInitialEntry({});
        platform::ui::SetDialogHook({});
        std::filesystem::remove_all(folder_);
        DialogTest::TearDown();
    }
    // The form as the editor builds it, without showing it.
    static std::unique_ptr<TStrLstEditForm> Make(const Strings& list, TStrLstValidate validate = {},
                                                 const Strings* choices = nullptr) {
        return std::make_unique<TStrLstEditForm>(nullptr, list, choices, "Words: test", "&Words:", 1033, 0, true,
                                                 std::move(validate), TStrLstCanClose{});
    }
    static void Type(TStrLstEditForm& f, const std::string& utf8) { f.StrEdt->SetText(utf8); }
    // Runs EditStringList with `act` inside its modal loop.
    bool Run(Strings& list, std::function<void(TStrLstEditForm&)> act, TStrLstCanClose canClose = {},
             const Strings* choices = nullptr) {
        SetStrLstShownHook([act](TStrLstEditForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        return EditStringList(list, choices, "Dictionary", "&Words:", 1033, 0, false, {}, std::move(canClose));
    }
    std::string Read(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path folder_;
};

TEST_F(WordListEditorTest, TypedEntryEnablesAddOrDeleteByWhetherTheListHoldsIt) {
    // Entries starting with "x" are refused by the caller.
    auto f = Make({"cherry", "Banana", "apple"}, [](const std::string& s) { return s[0] != 'x'; });
    EXPECT_EQ(f->Items(), (Strings{"apple", "Banana", "cherry"}));
    EXPECT_EQ(f->StrLstBx->ItemIndex(), -1);  // nothing selected at first
    struct Case {
        const char* typed;
        bool add, del;
    } cases[] = {
        {"", false, false},       {"date", true, false},   {"banana", false, true},  // case does not matter
        {"Banana", false, true},  {"xylo", false, false},  {"appl", true, false},
        {"apple ", true, false},  {"b\xC3\xA1nana", true, false},  // accents count
    };
    for (const Case& c : cases) {
        Type(*f, c.typed);
        EXPECT_EQ(f->AddBtn->Enabled(), c.add) << c.typed;
        EXPECT_EQ(f->DelBtn->Enabled(), c.del) << c.typed;
        EXPECT_TRUE(f->DelAllBtn->Enabled());
    }
}

TEST_F(WordListEditorTest, TheListScrollsToTheItemClosestToTheEntry) {
    Strings words;
    for (int i = 0; i < 40; ++i) words.push_back("w" + std::to_string(100 + i));
    Strings list;
    int top = -1, shortened = -1, none = -1;
    Run(list = words, [&](TStrLstEditForm& f) {
        Type(f, "w12");
        top = f.StrLstBx->TopIndex();
        Type(f, "w12x");  // no item starts with it: the text less its last letter counts
        shortened = f.StrLstBx->TopIndex();
        Type(f, "q");
        none = f.StrLstBx->TopIndex();
        f.Buttons->ButtonsByKind[dbkCancel]->Click();
    });
    EXPECT_EQ(top, 20);
    EXPECT_EQ(shortened, 20);
    EXPECT_EQ(none, 20);  // nothing close: the list stays where it is
}

TEST_F(WordListEditorTest, AddAndDeleteKeepTheListSortedAndSelectTheNeighbour) {
    auto f = Make({"banana", "date"});
    Type(*f, "Cherry");
    f->AddBtnClick();
    Type(*f, "apple");
    f->AddBtnClick();
    EXPECT_EQ(f->Items(), (Strings{"apple", "banana", "Cherry", "date"}));
    EXPECT_EQ(f->StrLstBx->ItemIndex(), 0);
    EXPECT_EQ(f->StrLstBx->Item(2), "Cherry");
    EXPECT_TRUE(f->DelBtn->Enabled());  // the added entry is now in the list
    EXPECT_FALSE(f->AddBtn->Enabled());

    Type(*f, "CHERRY");
    f->DelBtnClick();  // the item equal to the entry goes; the next one is selected and shown
    EXPECT_EQ(f->Items(), (Strings{"apple", "banana", "date"}));
    EXPECT_EQ(f->StrLstBx->ItemIndex(), 2);
    EXPECT_EQ(f->StrEdt->GetText(), "date");
    f->DelBtnClick();  // the last one: the new last is selected
    EXPECT_EQ(f->StrLstBx->ItemIndex(), 1);
    EXPECT_EQ(f->StrEdt->GetText(), "banana");

    // A click on an item shows it; the arrow keys in the entry move in the list.
    f->StrLstBx->SetItemIndex(0);
    f->StrLstBxClick();
    EXPECT_EQ(f->StrEdt->GetText(), "apple");
    uint16_t key = platform::ui::VK_DOWN;
    f->StrEdt->OnKeyDown(f->StrEdt, key, 0);
    EXPECT_EQ(f->StrEdt->GetText(), "banana");
    EXPECT_EQ(key, 0);

    // Delete All asks first; No keeps the list.
    uint16_t answer = mrNo;
    SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return answer;
    });
    f->DelAllBtnClick();
    EXPECT_EQ(f->Items().size(), 2u);
    answer = mrYes;
    f->DelAllBtnClick();
    EXPECT_TRUE(f->Items().empty());
    EXPECT_FALSE(f->DelAllBtn->Enabled());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Are you sure that you want to delete all items in this list?");
}

TEST_F(WordListEditorTest, LoadingReplacesTheListWithEachAcceptedLineOnce) {
    std::ofstream(folder_ / "in.txt", std::ios::binary)
        << "pear\r\n\r\nApple\napple\npear\n  \nxray\r\ncaf\xC3\xA9\npear";
    auto f = Make({"old"}, [](const std::string& s) { return s[0] != 'x'; });
    ASSERT_TRUE(f->LoadFromFile((folder_ / "in.txt").string()));
    // "apple" and "Apple" differ by case and both stay; blanks, rejects and repeats go.
    EXPECT_EQ(f->Items(), (Strings{"  ", "Apple", "apple", "caf\xE9", "pear"}));

    // A list file written in the language's code page reads as it is.
    std::ofstream(folder_ / "ansi.txt", std::ios::binary) << "na\xEFve\r\n";
    ASSERT_TRUE(f->LoadFromFile((folder_ / "ansi.txt").string()));
    EXPECT_EQ(f->Items(), (Strings{"na\xEFve"}));

    // Bytes that are no text at all load as bytes, without harm.
    std::ofstream(folder_ / "binary.txt", std::ios::binary) << std::string("\x01\xFF\xFE\x00z\n\n\xC3", 8);
    ASSERT_TRUE(f->LoadFromFile((folder_ / "binary.txt").string()));
    EXPECT_EQ(f->Items().size(), 2u);
    const Strings loaded = f->Items();

    // A file that cannot be read leaves the list and says so.
    EXPECT_FALSE(f->LoadFromFile((folder_ / "missing.txt").string()));
    EXPECT_FALSE(f->LoadFromFile(folder_.string()));  // a folder
    EXPECT_EQ(f->Items(), loaded);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(WordListEditorTest, SavedListLoadsBackTheSameAndTheFileIsNamedAfterTheCaption) {
    auto f = Make({"r\xE9sum\xE9", "zebra", "alpha"});
    std::string proposed;
    platform::ui::SetDialogHook([&](platform::ui::DialogRequest& r) {
        proposed = r.FileName;
        r.FileName = (folder_ / r.FileName).string();
        return true;
    });
    f->SaveBtnClick();
    EXPECT_EQ(proposed, "Words test.txt");
    EXPECT_EQ(Read("Words test.txt"), "alpha\nr\xC3\xA9sum\xC3\xA9\nzebra\n");
    auto g = Make({});
    ASSERT_TRUE(g->LoadFromFile((folder_ / "Words test.txt").string()));
    EXPECT_EQ(g->Items(), f->Items());
    // Saving where no file can be made reports it.
    EXPECT_FALSE(f->SaveToFile((folder_ / "no-such-folder" / "x.txt").string()));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WordListEditorTest, OkWithAnEntryNotAddedAsksAndNoKeepsTheDialogOpen) {
    uint16_t answer = mrNo;
    SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return answer;
    });
    Strings list{"one"};
    bool stillOpen = false;
    std::string kept;
    EXPECT_FALSE(Run(list, [&](TStrLstEditForm& f) {
        Type(f, "two");
        f.Buttons->ButtonsByKind[dbkOK]->Click();
        stillOpen = f.GetModalResult() == platform::ui::kModalNone;
        kept = f.StrEdt->GetText();
        f.Buttons->ButtonsByKind[dbkCancel]->Click();
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, "two");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Are you sure that you want close this dialog without adding \"two\" to the list?");
    EXPECT_EQ(list, (Strings{"one"}));  // Cancel leaves it

    // Yes closes without the entry; the close callback may still refuse once.
    answer = mrYes;
    int asked = 0;
    EXPECT_TRUE(Run(
        list,
        [&](TStrLstEditForm& f) {
            Type(f, "Alpha");
            f.AddBtnClick();
            Type(f, "three");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
            if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkOK]->Click();
        },
        [&] { return ++asked > 1; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(list, (Strings{"Alpha", "one"}));
}

TEST_F(WordListEditorTest, ChoicesAlreadyInTheListCannotBeAddedAgain) {
    const Strings choices{"Arial", "Courier New", "Times New Roman"};
    auto f = Make({"Courier New"}, {}, &choices);
    EXPECT_FALSE(f->StrEdt->Visible());
    EXPECT_TRUE(f->PredefCmbBx->Visible());
    EXPECT_FALSE(f->AddBtn->Enabled());  // nothing picked
    dialog_test::Choose(*f->PredefCmbBx, 1);
    EXPECT_FALSE(f->AddBtn->Enabled());
    dialog_test::Choose(*f->PredefCmbBx, 2);
    EXPECT_TRUE(f->AddBtn->Enabled());
    f->AddBtnClick();
    EXPECT_EQ(f->Items(), (Strings{"Courier New", "Times New Roman"}));
    EXPECT_FALSE(f->AddBtn->Enabled());
    EXPECT_TRUE(f->DelBtn->Enabled());  // the added item is selected
    f->DelBtnClick();
    EXPECT_EQ(f->Items(), (Strings{"Courier New"}));
}

TEST_F(WordListEditorTest, InitialEntryShowsAndTextsOutsideTheCodePageLoseThoseCharacters) {
    SetStrLstInitialEntry("na\xEFve");
    auto f = Make({"naive"});
    EXPECT_EQ(f->StrEdt->GetText(), "na\xC3\xAFve");
    EXPECT_TRUE(f->AddBtn->Enabled());
    Type(*f, "\xCE\xA9mega");  // Greek capital omega: not in code page 1252
    f->AddBtnClick();
    EXPECT_EQ(f->Items(), (Strings{"?mega", "naive"}));
}

}  // namespace

namespace {

// A picture of the editor for a person to look at (scripts/screenshot dialogs);
// skipped unless VEL_SCREENSHOT_DIR names the folder it goes to.
TEST(WordListDialogPictures, Pictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    SetStrLstShownHook([dir](TStrLstEditForm& f) {
        forms_testing::AfterShow(f, [&f, dir] {
            f.StrEdt->SetText("recieve");
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/word-list-editor.png"));
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    std::vector<std::string> words{"Velmoria", "colour", "favour", "programme", "r\xE9sum\xE9", "theatre"};
    EditStringList(words, nullptr, "Dictionary \"My Dictionary 1.tlx\"", "&Words:", 1033, 0, true);
    // The Overused Words window's lists show an explanation under the list.
    SetStrLstShownHook([dir](TStrLstEditForm& f) {
        forms_testing::AfterShow(f, [&f, dir] {
            f.StrEdt->SetText("go,went,gone");
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(dir) + "/word-list-editor-inflections.png"));
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    ShowOverusedWordsWindow()->CustomListBtnClick(1);
    FreeOverusedWordsWindow();
    SetStrLstShownHook({});
}

}  // namespace
