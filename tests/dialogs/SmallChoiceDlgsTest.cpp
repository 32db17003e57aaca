// Proportional font scaling opened by its command, the Font Sizes list, the
// languages, Paste Special, the default language and the style by name:
// typed values, refusals that keep the dialog open, Cancel, and one undo.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "editing/operations/FormatCharacter.h"
#include "foundation/Managers.h"
#include "foundation/text/Languages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Clipboard.h"

namespace {

// The tests here share one pattern: install a shown hook that acts on the form and closes it, open
// the dialog by its command or function, then check the document, the options and the messages
// collected. The hooks and the font size list belong to the whole program, so they are put back
// afterwards.
class SmallChoiceDlgsTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        SetScaleFontShownHook({});
        SetFontSizesShownHook({});
        SetPasteSpecialShownHook({});
        SetDefLangShownHook({});
        SetStyleNameShownHook({});
        // The size list outlives a test, and one test leaves a single size in it.
        SetPredefinedFontSizes(savedSizes_);
        DialogTest::TearDown();
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Copied while the fixture is being built, and so before a test body can change the list.
    std::vector<int32_t> savedSizes_{PredefinedFontSizes().begin(), PredefinedFontSizes().end()};
};

TEST_F(SmallChoiceDlgsTest, ScalingByItsCommand) {
    struct TCase {
        const char* Typed;
        bool Ok;
        const char* Message;   // "" none; a refused OK keeps the dialog open
        bool Changed;          // the text got the new size, as one undo step
        int32_t Remembered;    // the last percentage afterwards
    };
    // Rows that are refused or cancelled expect the 200 set before the dialog opens; accepted ones
    // expect the typed value, even when 100 % leaves the text as it was.
    const TCase cases[] = {
        {"150", true, "", true, 150},
        {"100", true, "", false, 100},  // no change, but remembered
        {"0", true, "The number must be between 1% and 1000%.", false, 200},
        {"1001", true, "The number must be between 1% and 1000%.", false, 200},
        {"lots", true, "The specified number is invalid.", false, 200},
        {"300", false, "", false, 200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The selection covers all seven characters of "one two"; the space after \fs20 only ends
        // the control word.
        Open("\\pard\\fs20 one two\\par", 0, 0, 0, 7);
        // No row types 200, so a remembered value that changed can be told from one left alone.
        // The edit must also start out from it.
        Options.Internal.LastFntScaleFactor = 200;
        messages.clear();
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        SetScaleFontShownHook([&](TScaleFontForm& f) {
            forms_testing::AfterShow(f, [&f, &c] {
                EXPECT_EQ("200%", f.PercentageUpDnEdt->GetText());
                f.PercentageUpDnEdt->SetText(c.Typed);
                if (c.Ok) Ok(f);
                // No modal result means the form is still open, after a refused OK or because the
                // row never pressed it. Without this Cancel the command would not return.
                if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
            });
        });
        GetCommandManager().Execute(12300);
        EXPECT_EQ(c.Remembered, Options.Internal.LastFntScaleFactor);
        if (*c.Message) {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.Message, messages[0]);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        if (c.Changed) {
            // RTF counts font sizes in half points: \fs20 is 10 pt, and 150 % of it is 15 pt,
            // written \fs30.
            EXPECT_NE(std::string::npos, Written().find("\\fs30"));
            EXPECT_EQ(undo + 1, doc->UndoIndex);
            UndoOperations(*doc, false);
        }
        // A changed row has been undone by now, so every row must end with the text it began with.
        EXPECT_EQ(before, Written());
    }
}

TEST_F(SmallChoiceDlgsTest, FontSizesAddRemoveAndRestore) {
    // The list is kept in half points, so these are 8, 10 and 11 pt.
    SetPredefinedFontSizes({16, 20, 22});
    SetFontSizesShownHook([this](TFontSizesForm& f) {
        forms_testing::AfterShow(f, [this, &f] {
            EXPECT_EQ(0, f.LstBx->ItemIndex());
            EXPECT_TRUE(f.RestoreBtn->Enabled());
            // 10.5 goes between 10 and 11; 10 again is only selected.
            f.UpDnEdt->SetText("10.5");
            f.AddBtn->Click();
            // 10.5 pt is 21 half points, which puts it third, between 20 and 22.
            EXPECT_EQ((std::vector<int32_t>{16, 20, 21, 22}), f.Sizes);
            EXPECT_EQ("10.5", f.LstBx->Item(f.LstBx->ItemIndex()));
            f.UpDnEdt->SetText("10");
            f.AddBtn->Click();
            EXPECT_EQ(4u, f.Sizes.size());
            // 10 pt is 20 half points and already stands at index 1, so the selection moves there
            // and the list keeps its four sizes.
            EXPECT_EQ(1, f.LstBx->ItemIndex());
            // Above 1000 points the stored list would drop the size.
            f.UpDnEdt->SetText("1500");
            f.AddBtn->Click();
            // The refusal comes from the Add button itself, so the list is unchanged and the
            // dialog goes on.
            EXPECT_EQ(4u, f.Sizes.size());
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ("The number must be between 1 pt and 1000 pt.", messages[0]);
            // Restore gives the defaults and turns itself off.
            f.RestoreBtn->Click();
            // The loop below needs 15 clicks to bring these 16 down to one. It ends only because
            // each click removes a size, so the selection must stay on an item after a removal.
            EXPECT_EQ(16u, f.Sizes.size());
            EXPECT_FALSE(f.RestoreBtn->Enabled());
            // Removing down to one item, then the refusal.
            while (f.Sizes.size() > 1) f.DelBtn->Click();
            f.DelBtn->Click();
            EXPECT_EQ(1u, f.Sizes.size());
            ASSERT_EQ(2u, messages.size());
            EXPECT_EQ("Font sizes must include at least one item.", messages[1]);
            // The one size left is accepted; only an empty list is refused.
            Ok(f);
        });
    });
    ASSERT_TRUE(ExecuteFontSizesDialog());
    // OK made the form's list the program's list, so a single size is left there.
    EXPECT_EQ(1u, PredefinedFontSizes().size());

    // Cancel keeps the list.
    SetFontSizesShownHook([](TFontSizesForm& f) {
        forms_testing::AfterShow(f, [&f] {
            // Restore fills only the form's own list with the defaults. After Cancel the program
            // must still have the one size from before.
            f.RestoreBtn->Click();
            Cancel(f);
        });
    });
    EXPECT_FALSE(ExecuteFontSizesDialog());
    EXPECT_EQ(1u, PredefinedFontSizes().size());
}

}  // namespace

namespace {

// The window list by the window commands' hook: every open document but the
// excluded one, the active one's place selected, double-click as OK.
TEST_F(SmallChoiceDlgsTest, DocumentWindowsToChooseFrom) {
    Open("\\pard one\\par", 0, 0, 0, 0);
    TDoc second(true), third(true);
    second.FileName = "/tmp/second.rtf";
    third.FileName = "/tmp/third.rtf";
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The dispatcher holds plain pointers, two of them soon to documents local to this test. The
    // real list is kept here and has to be put back before those documents are destroyed.
    const std::vector<TDoc*> saved = dispatcher.Docs;
    dispatcher.Docs = {doc.get(), &second, &third};
    dispatcher.ActiveDoc = &third;
    struct TCase {
        const TDoc* Excluded;
        std::vector<std::string> Listed;
        int Selected;
        int Pick;  // -1: Cancel
        const TDoc* Expected;
    };
    // A document without a file name is listed as "Untitled". With the third one excluded, rows 0
    // and 1 remain; the active document's place, 2, is past them, so the last row is selected.
    const TCase cases[] = {
        {nullptr, {"Untitled", "/tmp/second.rtf", "/tmp/third.rtf"}, 2, 0, doc.get()},
        {&third, {"Untitled", "/tmp/second.rtf"}, 1, 1, &second},  // the active place is past the end
        {nullptr, {"Untitled", "/tmp/second.rtf", "/tmp/third.rtf"}, 2, -1, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pick);
        SetWindowListShownHook([&c](TWindowListForm& f) {
            forms_testing::AfterShow(f, [&f, &c] {
                std::vector<std::string> listed;
                for (int i = 0; i < f.WndLstBx->ItemCount(); ++i) listed.push_back(f.WndLstBx->Item(i));
                EXPECT_EQ(c.Listed, listed);
                EXPECT_EQ(c.Selected, f.WndLstBx->ItemIndex());
                // Cancel has to give a null result, whatever row was selected.
                if (c.Pick < 0) {
                    Cancel(f);
                    return;
                }
                f.WndLstBx->SetItemIndex(c.Pick);
                // The handler is called directly in place of a mouse. No OK follows, so the
                // double-click alone has to close the dialog with the picked row.
                if (f.WndLstBx->OnDblClick) f.WndLstBx->OnDblClick(f.WndLstBx);
            });
        });
        // The result is compared as a pointer, so it must be the very document behind the picked
        // row.
        EXPECT_EQ(c.Expected, CommandDialogs().ChooseDocumentWindow("Activate Window", 35000, c.Excluded));
    }
    SetWindowListShownHook({});
    dispatcher.Docs = saved;
}

}  // namespace

namespace {

// The Language command: the recent languages first, the chosen one set on
// the selection as one undo step and moved to the front of the recent ones;
// the same language again or Cancel changes nothing.
TEST_F(SmallChoiceDlgsTest, LanguageOfTheSelection) {
    TLangManager& langs = LangManager();
    // A copy, since the history is cleared and refilled for each row below.
    const std::vector<int32_t> savedHistory = langs.History();
    ASSERT_FALSE(langs.Languages().empty());
    // In decimal, as RTF writes them, these are 1036 and 1031; the 0x0409 used below is 1033, the
    // language of the opened text.
    const int32_t french = 0x040C, german = 0x0407;
    struct TCase {
        const char* Name;
        int32_t Pick;  // the language to pick; 0: Cancel
        bool Changed;
    };
    const TCase cases[] = {{"French", french, true}, {"the same again", 0x0409, false}, {"cancel", 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        langs.ClearHistory();
        // With German as the only recent language the top of the list is known: German at 0, "no
        // language" at 1, the full list from 2.
        langs.AddToHistory(german);
        Open("\\pard\\lang1033 one two\\par", 0, 0, 0, 3);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        SetChooseLangShownHook([&c, german](TChooseLangForm& f) {
            forms_testing::AfterShow(f, [&f, &c, german] {
                EXPECT_EQ(german, f.Ids.front());       // the recent one leads
                EXPECT_EQ(1024, f.Ids[1]);              // then "no language"
                const auto at = std::find(f.Ids.begin(), f.Ids.end(), 0x0409);
                ASSERT_NE(f.Ids.end(), at);
                // The ids run parallel to the rows of the list box, so a position in one is a
                // position in the other.
                EXPECT_EQ(int(at - f.Ids.begin()), f.LangLstBx->ItemIndex());  // the selection's language
                if (c.Pick == 0) {
                    Cancel(f);
                    return;
                }
                // The search starts after the recent language and "no language", so that the pick
                // is made in the full list.
                const auto pick = std::find(f.Ids.begin() + 2, f.Ids.end(), c.Pick);
                ASSERT_NE(f.Ids.end(), pick);
                f.LangLstBx->SetItemIndex(int(pick - f.Ids.begin()));
                Ok(f);
            });
        });
        GetCommandManager().Execute(12440);
        if (c.Changed) {
            EXPECT_NE(std::string::npos, Written().find("\\lang1036"));
            EXPECT_EQ(french, langs.History().front());
            EXPECT_EQ(undo + 1, doc->UndoIndex);
            // The undo lets the comparison below hold for the changed row as well as for the other
            // two.
            UndoOperations(*doc, false);
        } else {
            EXPECT_EQ(undo, doc->UndoIndex);
        }
        EXPECT_EQ(before, Written());
    }
    SetChooseLangShownHook({});
    langs.ClearHistory();
    // A language added goes to the front, so the saved ones are added from last to first: for A, B
    // first B and then A, which gives A, B again.
    for (auto it = savedHistory.rbegin(); it != savedHistory.rend(); ++it) langs.AddToHistory(*it);
}

// Paste Special lists what the clipboard offers, fills the list again when
// the clipboard changes, preselects the remembered format and pastes the
// chosen one as one undo step.
TEST_F(SmallChoiceDlgsTest, PasteSpecialListsTheClipboardsFormats) {
    TClipboardManager manager;
    // The manager in use is fetched before it is replaced, while SetPasteSource returns its
    // predecessor itself. Both are needed at the end, because the manager set here is local to the
    // test.
    TClipboardManager* const previousManager = ClipboardManager();
    SetClipboardManager(&manager);
    TPasteSource* const previousSource = SetPasteSource(&manager);
    platform::PutClipboardText("plain");
    // The remembered format is RTF while the clipboard has only plain text, so the first list
    // cannot preselect it.
    Options.Internal.PasteSpec_Fmt = cfRtf;
    Open("\\pard one\\par", 0, 3, 0, 3);
    const int32_t undo = doc->UndoIndex;
    std::vector<std::string> first, second;
    SetPasteSpecialShownHook([&](TPasteSpecialForm& f) {
        forms_testing::AfterShow(f, [&] {
            // The names are collected while the form is open and checked after it has closed.
            for (int i = 0; i < f.FmtLstBx->ItemCount(); ++i) first.push_back(f.FmtLstBx->Item(i));
            EXPECT_EQ(0, f.FmtLstBx->ItemIndex());  // no RTF on offer: the first
            EXPECT_TRUE(f.Buttons->ButtonsByKind[dbkOK]->Enabled());
            platform::PutClipboardItems({{"text/rtf", "{\\rtf1\\ansi {\\b bold}}"}, {"text/plain", "bold"}});
            // Calls the form's check directly after the clipboard has changed, so the list is
            // filled again without waiting. RTF is now on offer, and the remembered format gets
            // selected.
            f.ClipboardCheck();
            for (int i = 0; i < f.FmtLstBx->ItemCount(); ++i) second.push_back(f.FmtLstBx->Item(i));
            ASSERT_GE(f.FmtLstBx->ItemIndex(), 0);
            EXPECT_EQ("Rich Text Format", f.FmtLstBx->Item(f.FmtLstBx->ItemIndex()));
            Ok(f);
        });
    });
    GetCommandManager().Execute(3400);
    EXPECT_FALSE(first.empty());
    // With only text on the clipboard, nothing but the two plain formats may be listed.
    for (const std::string& name : first) EXPECT_TRUE(name == "Plain Text" || name == "Plain UNICODE Text") << name;
    EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "Rich Text Format"));
    EXPECT_NE(std::string::npos, Plain(0).find("bold"));
    EXPECT_NE(std::string::npos, Written().find("\\b"));
    EXPECT_EQ(cfRtf, Options.Internal.PasteSpec_Fmt);
    EXPECT_EQ(undo + 1, doc->UndoIndex);

    // Cancel pastes nothing; an empty clipboard leaves OK disabled.
    platform::ClearClipboard();
    // Taken after the paste above, so this is the text that Cancel has to leave alone.
    const std::string before = Written();
    SetPasteSpecialShownHook([](TPasteSpecialForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(0, f.FmtLstBx->ItemCount());
            EXPECT_FALSE(f.Buttons->ButtonsByKind[dbkOK]->Enabled());
            Cancel(f);
        });
    });
    uint32_t format = 0;
    EXPECT_FALSE(CommandDialogs().ExecutePasteSpecialDialog(*doc, format));
    EXPECT_EQ(before, Written());
    // The earlier source and manager go back before the local manager is destroyed.
    SetPasteSource(previousSource);
    SetClipboardManager(previousManager);
}

TEST_F(SmallChoiceDlgsTest, DefaultLanguageOfTheDocument) {
    const int32_t french = 0x040C;
    struct TCase {
        const char* Name;
        int32_t Before;   // the document's default language
        bool Check;       // the box's state when OK is pressed
        int32_t Pick;     // 0: leave the combo alone; -1: Cancel
        int32_t After;
    };
    // A language of 0 stands for none: the first row sets one, the second takes it away, and the
    // last leaves the document without one.
    const TCase cases[] = {
        {"French for a document without one", 0, true, french, french},
        {"unchecking takes it away", french, false, 0, 0},
        {"cancel", 0, true, -1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open("\\pard one\\par", 0, 0, 0, 0);
        doc->DefaultLanguage = c.Before;
        const int32_t undo = doc->UndoIndex;
        SetDefLangShownHook([&c](TDefLangForm& f) {
            forms_testing::AfterShow(f, [&f, &c] {
                // The box and the combo must both follow the document: with no default language
                // the box is clear and the combo is off.
                EXPECT_EQ(c.Before != 0, f.DefLangChkBx->Checked());
                EXPECT_EQ(c.Before != 0, f.LangCmbBx->Enabled());
                if (c.Pick < 0) {
                    Cancel(f);
                    return;
                }
                // The box is set before a language is chosen, because the combo is off while the
                // box is clear.
                f.DefLangChkBx->SetChecked(c.Check);
                if (c.Pick) {
                    const auto at = std::find(f.Ids.begin(), f.Ids.end(), c.Pick);
                    ASSERT_NE(f.Ids.end(), at);
                    dialog_test::Choose(*f.LangCmbBx, int(at - f.Ids.begin()));
                }
                Ok(f);
            });
        });
        GetCommandManager().Execute(12445);
        EXPECT_EQ(c.After, doc->DefaultLanguage);
        // Only the cancelled row ends with the language it began with, and it must add no undo
        // step. The others add exactly one, and undoing it brings the old language back.
        if (c.After == c.Before) {
            EXPECT_EQ(undo, doc->UndoIndex);
            continue;
        }
        EXPECT_EQ(undo + 1, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(c.Before, doc->DefaultLanguage);
    }
}

// Both language lists paint their items: the spelling icon where a
// spellchecker exists, and the closing line below the last recent language,
// which the closed box of the default-language combo leaves out.
TEST_F(SmallChoiceDlgsTest, LanguageListsDrawIconsAndTheRecentLanguagesLine) {
    using namespace platform::ui;
    TLangManager& langs = LangManager();
    const std::vector<int32_t> savedHistory = langs.History();
    const int32_t french = 0x040C, german = 0x0407;
    langs.ClearHistory();
    langs.AddToHistory(french);
    // The last one added comes first, so German is row 0 and French row 1, the last of the recent
    // languages and the one with the line below it.
    langs.AddToHistory(german);
    std::vector<int32_t> iconsDrawn;
    int32_t painting = 0;
    // Only German is said to have a spellchecker, so only its row may draw an icon.
    SetSpellcheckerQuery([](int32_t id) { return id == german; });
    // The drawer is not told which language it draws for, so it notes the one that the loop below
    // set just before drawing.
    SetCommandImageDrawer([&](int32_t, platform::DeviceContext&, int32_t, const platform::Rect&) {
        iconsDrawn.push_back(painting);
        return 16;
    });
    // Both forms are built after the history is set, since they count the recent languages for
    // themselves. They are never shown; their draw handlers are called directly.
    TChooseLangForm choose(nullptr, french, 1, "Language");
    TDefLangForm defaults(nullptr, french);
    // The ids and the handlers are held by reference, so the two forms must outlive the rows.
    struct TCase {
        const char* Name;
        const std::vector<int32_t>& Ids;
        const DrawItemEvent& Draw;
        int Index;
        uint8_t State;
        bool Line;
    };
    const TCase cases[] = {
        {"list: the last recent one", choose.Ids, choose.LangLstBx->OnDrawItem, 1, 0, true},
        {"list: the first recent one", choose.Ids, choose.LangLstBx->OnDrawItem, 0, odSelected, false},
        {"list: no language", choose.Ids, choose.LangLstBx->OnDrawItem, 2, 0, false},
        {"open combo: the last recent one", defaults.Ids, defaults.LangCmbBx->OnDrawItem, 1, odSelected, true},
        {"closed combo: the last recent one", defaults.Ids, defaults.LangCmbBx->OnDrawItem, 1, odComboBoxEdit, false},
    };
    // The row numbers in the cases are right only with exactly two recent languages.
    ASSERT_EQ(2, choose.RecentCount);
    ASSERT_EQ(2, defaults.RecentCount);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Draw);
        const int w = 200, h = 19;
        platform::Bitmap bmp(w, h, 32);
        bmp.Fill(platform::MakeColor(255, 255, 255));
        iconsDrawn.clear();
        painting = c.Ids[size_t(c.Index)];
        {
            // The device context ends with this block, so the drawing is over before the pixels
            // are read.
            platform::DeviceContext dc(bmp);
            // The line is looked for in black, so black is set as the text colour on a bitmap
            // filled with white.
            dc.SetTextColor(platform::MakeColor(0, 0, 0));
            c.Draw(nullptr, c.Index, dc, platform::Rect{0, 0, w, h}, c.State);
        }
        // The pixel at 198, 18 lies in the bottom row of the item near its right edge, where the
        // closing line would run.
        EXPECT_EQ(c.Line, bmp.Pixel(w - 2, h - 1) == platform::MakeColor(0, 0, 0));
        EXPECT_EQ(painting == german, iconsDrawn.size() == 1);
        // The item's own background, not the bitmap's.
        const platform::ColorRef back = ResolveColor(c.State & odSelected ? clHighlight : clWindow);
        // The pixel at 198, 1 is near the top right corner, well above the closing line, so it
        // shows the item's own background.
        EXPECT_EQ(back, bmp.Pixel(w - 2, 1));
    }
    // The drawer refers to local variables of this test and must not stay set after they are gone;
    // the query is emptied along with it.
    SetSpellcheckerQuery({});
    SetCommandImageDrawer({});
    langs.ClearHistory();
    for (auto it = savedHistory.rbegin(); it != savedHistory.rend(); ++it) langs.AddToHistory(*it);
}

// The style box: a typed name selects its style whatever its letter case,
// a name the document lacks is refused, an empty one means no style.
TEST_F(SmallChoiceDlgsTest, StyleByName) {
    Open("{\\stylesheet{\\s0 Normal;}{\\s1\\i Quote;}}\\pard one\\par", 0, 0, 0, 0);
    const std::string known = "Quote", lower = "quote";
    struct TCase {
        std::string Typed;
        bool Accepted;
        std::string Result;
    };
    // The accepted name comes back as it was typed, so "quote" stays in lower case although the
    // list selects "Quote". A refused name leaves the caller's string alone.
    const TCase cases[] = {
        {lower, true, lower},
        {"", true, ""},
        {"No Such Style", false, "before"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.clear();
        SetStyleNameShownHook([&](TStyleNameForm& f) {
            forms_testing::AfterShow(f, [&] {
                f.Edt->SetText(c.Typed);
                // For a typed name that the document has, the list must already show the style and
                // its description before OK is pressed.
                if (!c.Typed.empty() && c.Accepted) {
                    ASSERT_GE(f.LstBx->ItemIndex(), 0);
                    EXPECT_EQ(known, f.LstBx->Item(f.LstBx->ItemIndex()));
                    EXPECT_FALSE(f.DescMemo->GetText().empty());
                }
                Ok(f);
                // After the refused name the form is still open and has to be cancelled; an
                // accepted OK has closed it, and this does nothing.
                if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
            });
        });
        // A value that no row types, so that it can be seen whether the dialog wrote to it.
        std::string name = "before";
        EXPECT_EQ(c.Accepted, ChooseStyleName(doc.get(), name));
        EXPECT_EQ(c.Result, name);
        if (c.Accepted) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(1u, messages.size());
            // The message only has to begin with this sentence; text may follow it.
            EXPECT_EQ(0u, messages[0].find("The \"No Such Style\" style is not present in the active document."));
        }
    }
}

}  // namespace
