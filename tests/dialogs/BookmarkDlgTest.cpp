// The Bookmarks dialog: a name picked from the document's bookmarks, typed
// in any case, or refused with the reason when it names none.
#include "DialogTestSupport.h"
#include "dialogs/BookmarkDlg.h"

using dialog_test::DialogTest;

TEST_F(DialogTest, BookmarksDialogPicksAnExistingName) {
    Open("\\pard one two\\par\\pard three\\par", 0, 0, 0, 0);
    for (auto [name, par] : {std::pair{"Zeta", 0}, std::pair{"Alpha", 1}}) {
        SelectRange(par, 0, par, 3);
        std::string n = name;
        TField* made = nullptr;
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
    }
    Options.Internal.BkmkSort = 1;  // by place: Zeta first
    struct Case {
        const char* what;
        const char* typed;
        int keys;            // Down presses in the name box before OK
        bool chosen;
        const char* result;  // or part of the refusal
    } cases[] = {
        {"another case", "alpha", 0, true, "Alpha"},
        {"empty", "", 0, false, "Please specify a name"},
        {"unknown", "Omega", 0, false, "\"Omega\" bookmark could not be found"},
        {"Down takes the next row", "Zeta", 1, true, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        TBookmarkDlgShownHook old = SetBookmarkDlgShownHook([&c](TBookmarkForm& f) {
            forms_testing::AfterShow(f, [&f, &c] {
                ASSERT_EQ(f.NameLstBx->ItemCount(), 2);
                EXPECT_EQ(f.NameLstBx->Item(0), "Zeta");
                f.NameEdt->SetText(c.typed);
                for (int i = 0; i < c.keys; ++i) {
                    uint16_t key = platform::ui::VK_DOWN;
                    f.NameEdt->OnKeyDown(f.NameEdt, key, 0);
                    EXPECT_EQ(key, 0);
                }
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                // A refused name keeps the dialog open.
                if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
        std::string result;
        EXPECT_EQ(ExecuteBookmarkDialog(*doc, result), c.chosen);
        SetBookmarkDlgShownHook(std::move(old));
        if (c.chosen) {
            EXPECT_EQ(result, c.result);
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(c.result), std::string::npos) << messages[0];
        }
    }
}
