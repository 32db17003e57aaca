// The Overused Words window opened by its command: its pages find
// repetitions and overlong sentences in the document and list its words.
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "app/commands/CommandBrowse.h"
#include "app/core/CommandIds.h"
#include "app/commands/OverusedWordsCommand.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarSettings.h"
#include "dialogs/proofing/OverusedWordsForm.h"
#include "dialogs/proofing/WordListEditor.h"
#include "foundation/ui/DialogDriver.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/OverusedWordsData.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/text/CodePages.h"
#include "document/model/WordFrequencies.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Simulate.h"

namespace {

// Runs the Overused Words window over short RTF texts and compares the document's selection, the
// list rows, the button states and the messages with values worked out by hand. The tests share
// the word lists of language 9, the global options and one window, so SetUp saves the lists and
// options it knows the tests change, and TearDown frees the window before restoring them. Most
// tests open a document first, then show the window, then click its buttons or run commands.
// Further down are a screenshot run that needs an environment variable and a plain table test of
// the custom list syntax.
class OverusedWordsFormTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InstallOverusedWordsWindow();
        // The texts are marked \lang1033, which is 0x409; its low ten bits are the primary
        // language 9, hence the data edited here.
        TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
        savedGroups_ = data.UserInflectionGroups;
        savedUnwanted_ = data.UnwantedWords;
        savedOptions_ = Options.OverusedWords;
        data.UserInflectionGroups = {"walk,walks,walked"};
        // The groups are plain strings and lookups go through an index built from them, so each
        // direct change to the groups is followed by a rebuild, here and in TearDown.
        RebuildInflectionIndex(data);
    }
    void TearDown() override {
        FreeOverusedWordsWindow();
        TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
        data.UserInflectionGroups = savedGroups_;
        data.UnwantedWords = savedUnwanted_;
        Options.OverusedWords = savedOptions_;
        RebuildInflectionIndex(data);
        DialogTest::TearDown();
    }
    // The selection's fragments as "start-end" offsets of paragraph 0.
    std::string Selected() const {
        // Gives an empty string without a selection object, while a bare caret still counts as a
        // fragment and reads like "110-110". Two found words read like "4-7 14-17", with the end
        // offset one past the last character.
        std::string s;
        if (!doc->Selection) return s;
        for (int32_t i = 0; i < doc->Selection->Count(); ++i) {
            const TFragment& f = doc->Selection->Items(i);
            s += (i ? " " : "") + std::to_string(f.Start.Offset) + "-" + std::to_string(f.End.Offset);
        }
        return s;
    }
    // The Frequencies page shown, in alphabetical order; the row of a text, -1 when absent.
    TOverusedWordsForm* ShowFrequencies() {
        // The options are fixed before the window is shown, so the rows do not depend on what was
        // stored; TearDown restores the whole set.
        Options.OverusedWords.AlphaSort = true;
        Options.OverusedWords.BringUnwantedToTop = false;
        Options.OverusedWords.GroupInflected = true;
        Options.OverusedWords.ReportPhrases = true;
        TOverusedWordsForm* w = ShowOverusedWordsWindow();
        w->PgCtrl->SetActivePage(w->StatsTabSheet);
        w->RefreshFrequencies(false);
        return w;
    }
    // Positions in Items are also list box rows, so the result can go straight to SetItemIndex or
    // ItemRect, where -1 means no selection. Check for -1 before using it as an index into Items,
    // since the cast to size_t would turn it into a huge number. The match is exact, so a group
    // needs its full joined text.
    static int Row(const TOverusedWordsForm& w, const std::string& text) {
        for (size_t i = 0; i < w.Items.size(); ++i)
            if (w.Items[i].Text == text) return int(i);
        return -1;
    }
    std::vector<std::string> savedGroups_, savedUnwanted_;
    TOverusedWordsOptions savedOptions_;
};

TEST_F(OverusedWordsFormTest, ThePagesFindRepetitionsAndSentencesAndListTheWords) {
    Open("\\pard\\lang1033 The cat saw a cat. I walk, you walks, we walked in the middle of the night and "
         "woke in the middle of the night.\\par",
         0, 0, 0, 0);
    GetCommandManager().Execute(890);
    TOverusedWordsForm* w = OverusedWordsWindowIfExists();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());

    struct Case {
        const char* what;
        const char* distance;
        int32_t caret;
        std::string selected;  // "" when nothing is found
    };
    // Offsets count characters from 0: the cats stand at 4 and 14, three words apart, so distance
    // 3 finds them and distance 2 passes on to "walk" at 21 and "walks" at 31, two words apart.
    // From caret 44, inside "walked", the next hit is the six-word phrase at 48 and 84, whose
    // starts are eight words apart, within 15.
    const Case cases[] = {
        {"cat saw a cat at distance 3", "3", 0, "4-7 14-17"},
        {"cat saw a cat at distance 2: the inflected walks come first", "2", 0, "21-25 31-36"},
        {"a repeated phrase is found whole", "15", 44, "48-74 84-110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A hit moves the selection and the search runs on from there, so each case sets its own
        // starting point.
        PlaceCaret(0, c.caret);
        w->MinDistUpDnEdt->SetText(c.distance);
        w->NextBtn->Click();
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_TRUE(w->IgnoreBtn->Enabled());
    }
    PlaceCaret(0, 110);
    // The earlier hits came from this same window, so the flag is cleared by hand to make this
    // click count as a search that has shown nothing yet.
    w->RepetitionShown = false;
    w->NextBtn->Click();
    // The list was last emptied before the third case, so a count of one also shows that the
    // successful search there reported nothing.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No word repetitions.");

    // Frequencies: the inflected forms as one row
    w->PgCtrl->SetActivePage(w->StatsTabSheet);
    w->RefreshFrequencies(false);
    bool grouped = false;
    // The group's forms in the order its inflection data lists them.
    for (int i = 0; i < w->WordLstBx->ItemCount(); ++i) {
        const std::string item = w->WordLstBx->Item(i);
        // A line is the text, a tab and the number. One use each of three forms gives 3, and three
        // forms are joined by two slashes. The size test comes first because size() - 2 would wrap
        // around on a shorter string and make substr throw.
        grouped = grouped || (item.size() > 2 && item.substr(item.size() - 2) == "\t3" &&
                              item.find("walks") != std::string::npos && item.find("walked") != std::string::npos &&
                              std::count(item.begin(), item.end(), '/') == 2);
    }
    EXPECT_TRUE(grouped);
    EXPECT_TRUE(w->SelAllBtn->Enabled());

    // Overlong sentences: the second has 20 words, the first 5
    PlaceCaret(0, 0);
    // With a limit of 6 the five-word sentence passes and the twenty-word one is caught. Its
    // selection starts at "I", offset 19, and ends at 111, so the full stop at 110 is included.
    w->SentSizeEdt->SetText("6");
    w->SentNextBtn->Click();
    EXPECT_EQ(Selected(), "19-111");
    EXPECT_EQ(w->SentenceWords, 20);
}

TEST_F(OverusedWordsFormTest, PlusAndDashMarkEveryFormOfTheItemUnwanted) {
    Open("\\pard\\lang1033 I walk, you walks, we walked. The red fox ran. The dog ran.\\par", 0, 0, 0, 0);
    TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
    data.UnwantedWords = {"red fox"};  // a phrase said once: listed only while unwanted
    TOverusedWordsForm* w = ShowFrequencies();
    // The row joins the forms in this order, although SetUp wrote the group as walk,walks,walked;
    // Row needs the text exactly so.
    const std::string group = "walk / walked / walks";
    std::string listed;
    for (const TFrequencyItem& i : w->Items) listed += i.Text + ";";
    ASSERT_GE(Row(*w, group), 0) << listed;
    ASSERT_GE(Row(*w, "red fox"), 0) << listed;

    struct Case {
        const char* what;
        std::string item;  // "" selects nothing
        bool press, add;    // press "+" (add) or the dash
        bool plus, dash;    // enabled afterwards
        std::vector<std::string> unwanted;
    };
    // The rows run in order on one unwanted list, each starting from what the one before left.
    // Adding the group turns one entry into four; the next row then cuts the list to "red fox" and
    // "walked", and the last removes "walked" although the other two forms are no longer there.
    const Case cases[] = {
        {"nothing selected: neither", "", false, false, false, false, {"red fox"}},
        {"a wanted item: only +", "ran", false, false, true, false, {"red fox"}},
        {"an unwanted item: only the dash", "red fox", false, false, false, true, {"red fox"}},
        {"+ on a group adds all its forms", group, true, true, false, true, {"red fox", "walk", "walked", "walks"}},
        {"one form listed is enough for the dash", group, false, false, false, true, {"red fox", "walked"}},
        {"the dash removes all forms", group, true, false, true, false, {"red fox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start of the label picks the row that sets the list directly, so rewording that
        // label also changes what the test does.
        if (std::string(c.what).rfind("one form", 0) == 0) data.UnwantedWords = c.unwanted;
        w->WordLstBx->SetItemIndex(c.item.empty() ? -1 : Row(*w, c.item));
        if (c.press) (c.add ? w->AddToUnwantedBtn : w->RmvFromUnwantedBtn)->Click();
        // The selection was set from code, so the button states are brought up to date explicitly
        // before they are checked.
        w->UpdateControls();
        EXPECT_EQ(w->AddToUnwantedBtn->Enabled(), c.plus);
        EXPECT_EQ(w->RmvFromUnwantedBtn->Enabled(), c.dash);
        EXPECT_EQ(data.UnwantedWords, c.unwanted);
        if (!c.item.empty()) {
            // The row is looked up again after the click because adding or removing words may
            // rebuild the list, and the check keeps -1 out of the cast below.
            ASSERT_GE(Row(*w, c.item), 0);
            EXPECT_EQ(w->Items[size_t(Row(*w, c.item))].Unwanted, c.dash);
            // Compares the selected line with the one built for the item, which covers both the
            // drawn text and the selection staying on the same item.
            EXPECT_EQ(w->WordLstBx->Item(w->WordLstBx->ItemIndex()), w->ItemLine(Row(*w, c.item)));
        }
    }

    // The dash on the once-said phrase drops it from the list and from the kept count.
    w->WordLstBx->SetItemIndex(Row(*w, "red fox"));
    w->RmvFromUnwantedBtn->Click();
    EXPECT_EQ(Row(*w, "red fox"), -1);
    // The list box and Items have to shrink together, since a row number is used for both.
    EXPECT_EQ(w->WordLstBx->ItemCount(), int(w->Items.size()));
    EXPECT_TRUE(data.UnwantedWords.empty());
    w->RefreshFrequencies(false);  // from the kept count: no recount
    EXPECT_EQ(Row(*w, "red fox"), -1);
    w->WordLstBx->SetItemIndex(Row(*w, "ran"));
    w->AddToUnwantedBtn->Click();
    w->RefreshFrequencies(false);
    ASSERT_GE(Row(*w, "ran"), 0);
    EXPECT_TRUE(w->Items[size_t(Row(*w, "ran"))].Unwanted);  // the kept count has the mark
}

TEST_F(OverusedWordsFormTest, TheListGoesToTheClipboardWithGroupedNumbers) {
    std::string rtf = "\\pard\\lang1033 ";
    // Each "the." is a sentence of its own. The total is chosen above 999 so that the copied
    // number needs its thousands set apart: 1234 comes out as "1 234".
    for (int i = 0; i < 1234; ++i) rtf += "the. ";
    rtf += "Dog. Dog.\\par";
    Open(rtf.c_str(), 0, 0, 0, 0);
    TOverusedWordsForm* w = ShowFrequencies();
    // Emptied first, so text left by something else cannot satisfy the comparison.
    platform::ClearClipboard();
    ASSERT_EQ(w->WordLstMenu->Items()->Count(), 1);
    EXPECT_EQ(w->WordLstMenu->Items()->Items(0)->Caption(), "Send to &Clipboard");
    w->WordLstMenu->Items()->Items(0)->Click();
    // Alphabetical order puts Dog first despite its lower count; rows are parted by CR LF, with
    // none after the last.
    EXPECT_EQ(platform::ClipboardText(), "Dog\t2\r\nthe\t1 234");
}

TEST_F(OverusedWordsFormTest, BrowsingByRepetitionsAndSentencesPressesThePagesButtonsQuietly) {
    Open("\\pard\\lang1033 The cat saw a cat. I walk, you walks, we walked in the middle of the night and "
         "woke in the middle of the night.\\par",
         0, 0, 0, 0);
    // The fixture restores only the Overused Words options, so this setting is kept here and put
    // back at the end.
    const uint8_t savedKind = Options.Internal.NavObjType;
    TOverusedWordsForm* w = ShowOverusedWordsWindow();
    w->MinDistUpDnEdt->SetText("3");
    w->SentSizeEdt->SetText("6");
    // Hidden on purpose: the first browse command has to bring the window back by itself, with the
    // limits typed above still in force.
    w->Hide();
    struct Case {
        const char* what;
        int32_t kind;
        bool forward;
        int32_t caret;
        std::string selected;  // the caret alone when nothing is found
    };
    // The text is that of the first test, so the offsets are the same. Searching back from 0 finds
    // nothing, and an unsuccessful search has to leave the caret where it was, which Selected
    // shows as "0-0" or "110-110".
    const Case cases[] = {
        {"next repetition", bkRepetition, true, 0, "4-7 14-17"},
        {"no repetition after the last", bkRepetition, true, 110, "110-110"},
        {"next overlong sentence", bkOverlongSentence, true, 0, "19-111"},
        {"no overlong sentence before the first", bkOverlongSentence, false, 0, "0-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(BrowseKindAvailable(c.kind));
        messages.clear();
        w->RepetitionShown = false;
        PlaceCaret(0, c.caret);
        // The next and previous commands take the kind of object from this option, so it is set
        // before the command runs.
        Options.Internal.NavObjType = uint8_t(c.kind);
        GetCommandManager().Execute(c.forward ? cmEditNextBrowseObject : cmEditPreviousBrowseObject);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->PgCtrl->ActivePage(), c.kind == bkRepetition ? w->TooCloseTabSheet : w->SentTabSheet);
        EXPECT_EQ(Selected(), c.selected);
        // Clicking the button with nothing left to find gives a message in the first test; the
        // same search made by browsing must stay silent.
        EXPECT_TRUE(messages.empty());
        // The silence must end with the command, or later clicks on the page's own buttons would
        // report nothing either.
        EXPECT_FALSE(w->Quiet);
    }
    Options.Internal.NavObjType = savedKind;
}

// Kept outside the test so that the hook, a lambda without captures, can read it on each call;
// changing it alters the answer without installing the hook again.
bool g_cancelCount = false;

TEST_F(OverusedWordsFormTest, ACancelledCountShowsTheAbortedPanelUntilResume) {
    Open("\\pard\\lang1033 The dog ran. The dog sat.\\par", 0, 0, 0, 0);
    // The setter returns the hooks it replaces, so passing an empty set is how the current ones
    // are obtained. A copy with one member changed is installed next, and the originals return at
    // the end of the test.
    TWordFrequencyHooks hooks = SetWordFrequencyHooks({});
    TWordFrequencyHooks cancelling = hooks;
    cancelling.ProcessMessagesCancelled = [] { return g_cancelCount; };
    SetWordFrequencyHooks(cancelling);
    g_cancelCount = true;
    TOverusedWordsForm* w = ShowFrequencies();
    // Cleared once the count has been cancelled, otherwise the count started by Resume would be
    // cancelled too.
    g_cancelCount = false;

    struct State {
        const char* what;
        bool aborted;
    };
    // The order matters: the first pass inspects the cancelled state, and the second clicks Resume
    // before making the same checks with the opposite outcome.
    for (const State& s : {State{"cancelled", true}, State{"resumed", false}}) {
        SCOPED_TRACE(s.what);
        if (!s.aborted) w->ResumeBtn->Click();
        EXPECT_EQ(w->Aborted, s.aborted);
        EXPECT_EQ(w->AbortedPanel->Visible(), s.aborted);
        EXPECT_EQ(w->WordLstBx->Visible(), !s.aborted);
        EXPECT_EQ(w->Items.empty(), s.aborted);
        // A cancelled count leaves no items to select. After Resume a row is selected, because the
        // buttons acting on an item need one.
        w->WordLstBx->SetItemIndex(s.aborted ? -1 : Row(*w, "dog"));
        w->UpdateControls();
        for (platform::ui::Button* b : {w->PrevOccurBtn, w->NextOccurBtn, w->SelAllBtn, w->UnwantedBtn, w->AddToUnwantedBtn})
            EXPECT_EQ(b->Enabled(), !s.aborted) << b->GetText();
        // Off in both states for different reasons: first nothing is selected, then "dog" is
        // selected but is not an unwanted word.
        EXPECT_FALSE(w->RmvFromUnwantedBtn->Enabled());
    }
    SetWordFrequencyHooks(hooks);
}

TEST_F(OverusedWordsFormTest, EditingTheUnwantedListCountsAgain) {
    Open("\\pard\\lang1033 The dog ran. The dog sat.\\par", 0, 0, 0, 0);
    TOverusedWordsForm* w = ShowFrequencies();
    ASSERT_GE(Row(*w, "dog"), 0);
    EXPECT_FALSE(w->Items[size_t(Row(*w, "dog"))].Unwanted);
    EXPECT_TRUE(w->UnwantedBtn->Enabled());

    std::string caption;
    // Installed before the click, since the editor is filled in and accepted from within this hook
    // while the click is being handled.
    SetStrLstShownHook([&](TStrLstEditForm& f) {
        caption = f.GetText();
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("dog");
            f.AddBtnClick();
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    w->UnwantedBtn->Click();
    SetStrLstShownHook({});
    // rfind with position 0 tests for a prefix, leaving the rest of the caption open.
    EXPECT_EQ(caption.rfind("Unwanted words: ", 0), 0u) << caption;
    EXPECT_EQ(OptionsHolder().GetOverusedWordsLangData(9).UnwantedWords, std::vector<std::string>{"dog"});
    ASSERT_GE(Row(*w, "dog"), 0);
    // The test makes no refresh call of its own, so the mark shows that accepting the editor
    // recounted and rebuilt the list.
    EXPECT_TRUE(w->Items[size_t(Row(*w, "dog"))].Unwanted);
}

// The six toggles of the Frequencies page carry their commands as tags and
// show those commands' toolbar pictures; without pictures, short captions.
TEST_F(OverusedWordsFormTest, TheTogglesShowTheirCommandsPictures) {
    for (bool pictures : {true, false}) {
        SCOPED_TRACE(pictures ? "pictures" : "captions");
        // Pictures are requested while the window is being built, so the old window is freed to
        // make the next show ask again under this pass's sink.
        FreeOverusedWordsWindow();
        std::vector<int32_t> asked;
        const TCommandPictureSink saved = SetCommandPictureSink([&](int32_t id, platform::Bitmap& picture) {
            asked.push_back(id);
            if (!pictures) return false;
            picture = platform::Bitmap(16, 16, 32);
            return true;
        });
        TOverusedWordsForm* w = ShowOverusedWordsWindow();
        // The sink refers to variables of this loop pass, so the former one is put back as soon as
        // the window exists.
        SetCommandPictureSink(saved);
        EXPECT_EQ(asked, (std::vector<int32_t>{3930, 150340, 895, 896, 897, 898}));
        // Listed in the order of the command numbers above, because the loop pairs each button
        // with the number asked for at the same position.
        const platform::ui::SpeedButton* toggles[] = {w->SortAZBtn,    w->Sort90Btn,   w->UnwantedToTopBtn,
                                                      w->InflectedBtn, w->NumeralsBtn, w->PhrasesBtn};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(toggles[i]->Tag, asked[i]);
            EXPECT_EQ(toggles[i]->GetText().empty(), pictures) << toggles[i]->GetText();
        }
    }
}

// An item too long for the list shows whole, with its number, in a hint
// over it; an item that fits shows none.
TEST_F(OverusedWordsFormTest, AnItemTooLongForTheListShowsAHint) {
    Open("\\pard\\lang1033 Dog. Dog. Pneumonoultramicroscopicsilicovolcanoconiosisandmore. "
         "Pneumonoultramicroscopicsilicovolcanoconiosisandmore.\\par",
         0, 0, 0, 0);
    TOverusedWordsForm* w = ShowFrequencies();
    // Gives the new window time to handle its pending events before item rectangles are measured.
    platform::ui::PumpEvents(50);
    struct Case { const char* item; bool hint; };
    const Case cases[] = {{"Pneumonoultramicroscopicsilicovolcanoconiosisandmore", true}, {"Dog", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int row = Row(*w, c.item);
        ASSERT_GE(row, 0);
        const platform::Rect r = w->WordLstBx->ItemRect(row);
        // Points at the middle of the row, well away from its neighbours.
        w->UpdateItemHint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The hint object may not exist yet, so the pointer is tested before its visibility.
        const bool shown = w->ItemHint && w->ItemHint->Visible();
        EXPECT_EQ(shown, c.hint);
        if (!shown) continue;
        EXPECT_EQ(platform::Utf16ToUtf8(w->ItemHint->Text), c.item);
        EXPECT_EQ(platform::Utf16ToUtf8(w->ItemHint->Number), "2");
        EXPECT_GT(w->ItemHint->Width(), w->WordLstBx->Width());  // the whole text, wider than the list
        EXPECT_EQ(w->ItemHint->Height(), r.bottom - r.top + 2);
    }
    // Rebuilding the list takes the hint away.
    w->UpdateItemHint(0, w->WordLstBx->ItemRect(Row(*w, cases[0].item)).top + 1);
    w->RefreshFrequencies(false);
    EXPECT_FALSE(w->ItemHint->Visible());
}

// Editing a header or footer hides the window; it comes back at the
// refresh after the editing ended, and not before.
TEST_F(OverusedWordsFormTest, HeaderFooterEditingHidesTheWindowUntilItEnds) {
    Open("\\pard\\lang1033 The dog ran.\\par", 0, 0, 0, 0);
    TOverusedWordsForm* w = ShowOverusedWordsWindow();
    ASSERT_TRUE(w->Visible());
    // The hook is an optional callback, so it is checked before being called.
    ASSERT_NE(GetHeaderFooterHooks().CloseToolWindows, nullptr);
    GetHeaderFooterHooks().CloseToolWindows();
    EXPECT_FALSE(w->Visible());
    // Only the pointer being set marks editing as under way, so an empty local field is enough. It
    // must be cleared from the document before this variable goes out of scope.
    TField edited;
    doc->EditedHeaderFooter = &edited;
    RefreshOverusedWordsWindow(doc.get());
    EXPECT_FALSE(w->Visible());
    doc->EditedHeaderFooter = nullptr;
    RefreshOverusedWordsWindow(doc.get());
    EXPECT_TRUE(w->Visible());
    // Closed by the user, it stays closed.
    w->Close();
    // The same hook and refresh brought the window back above; after Close they must leave it
    // closed, so hiding has to be told apart from closing.
    GetHeaderFooterHooks().CloseToolWindows();
    RefreshOverusedWordsWindow(doc.get());
    EXPECT_FALSE(w->Visible());
}

}  // namespace

namespace {

// Pictures of the three pages for a person to look at (scripts/screenshot-dialogs).
class DialogPicturesOverusedWords : public OverusedWordsFormTest {};

TEST_F(DialogPicturesOverusedWords, Screenshots) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    // Without a target directory the test counts as skipped, not failed, so ordinary runs write no
    // pictures.
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open("\\pard\\lang1033 The cat saw a cat. I walk, you walks, we walked in the middle of the night and "
         "woke in the middle of the night. The night was long and the cat was tired of the long night.\\par",
         0, 0, 0, 0);
    // The toggles with the program's toolbar pictures.
    TToolbarButtonImages images;
    TToolbarSettings settings;
    settings.SetDefaults();
    images.LoadImages(settings);
    const TCommandPictureSink saved = SetCommandPictureSink([&images](int32_t id, platform::Bitmap& picture) {
        // Returning false tells the window there is no picture for this command, and the toggle
        // then falls back to its caption.
        if (images.GetCommandImageIndex(id) < 0) return false;
        images.DrawCommandImage(id, picture);
        picture.SetTransparentColor(0x00008080);
        picture.SetTransparent(true);
        return true;
    });
    GetCommandManager().Execute(890);
    // The sink refers to the local images, and it is needed only while the command builds the
    // window.
    SetCommandPictureSink(saved);
    TOverusedWordsForm* w = OverusedWordsWindowIfExists();
    ASSERT_NE(w, nullptr);
    const char* names[] = {"overused-repetitions.png", "overused-frequencies.png", "overused-sentences.png"};
    // The file names follow the page order, with page 1 being Frequencies, which is also used for
    // the pictures below.
    for (int page = 0; page < 3; ++page) {
        w->PgCtrl->SetActivePageIndex(page);
        w->RefreshFrequencies(false);
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(*w, std::string(dir) + "/" + names[page])) << names[page];
    }
    // the panel a cancelled count leaves
    w->PgCtrl->SetActivePageIndex(1);
    // The flag is set by hand and the controls updated, which shows the panel without having to
    // interrupt a real count.
    w->Aborted = true;
    w->UpdateControls();
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(*w, std::string(dir) + "/overused-aborted.png"));
    // the hint of an item too long for the list
    Open("\\pard\\lang1033 Dog. Dog. Pneumonoultramicroscopicsilicovolcanoconiosisandmore. "
         "Pneumonoultramicroscopicsilicovolcanoconiosisandmore.\\par",
         0, 0, 0, 0);
    // The flag is cleared before the refresh, so that the list is there again and its row can be
    // measured for the hint.
    w->Aborted = false;
    w->RefreshFrequencies(false);
    platform::ui::PumpEvents(50);
    const platform::Rect r = w->WordLstBx->ItemRect(Row(*w, "Pneumonoultramicroscopicsilicovolcanoconiosisandmore"));
    w->UpdateItemHint(r.left + 5, r.top + 2);
    ASSERT_NE(w->ItemHint, nullptr);
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(*w->ItemHint, std::string(dir) + "/overused-hint.png"));
}

}  // namespace

// Checking and tidying differ in strictness. A group needs at least two words and no empty part, a
// pair exactly two, so "go,,went" is refused although tidying drops the gap and gives "go,went".
// Spaces around a word are trimmed. When fewer than two words remain, as with "go,", the tidied
// text is empty.
TEST(OverusedWordsCustomLists, WhatAnEntryNeedsAndHowItIsKept) {
    struct Case {
        const char* text;
        bool group, pair;
        const char* tidied;
    } cases[] = {
        {"go,went,gone", true, false, "go,went,gone"},
        {" go, went ,gone", true, false, "go,went,gone"},
        {"problem,problematic", true, true, "problem,problematic"},
        {"go,went,", false, false, "go,went"},
        {"go,,went", false, false, "go,went"},
        {"go, ,went", false, false, "go,went"},
        {"go", false, false, ""},
        {"go,", false, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCustomWordGroup(c.text, false), c.group) << c.text;
        EXPECT_EQ(IsCustomWordGroup(c.text, true), c.pair) << c.text;
        EXPECT_EQ(TidyCustomWordGroup(c.text), c.tidied) << c.text;
    }
}

TEST_F(OverusedWordsFormTest, CustomListsOpenInTheWordListEditorAndRebuildTheIndex) {
    Open("\\pard\\lang1033 I go and I went.\\par", 0, 0, 0, 0);
    TOverusedWordsForm* w = ShowOverusedWordsWindow();
    ASSERT_NE(w, nullptr);
    Options.OverusedWords.ReportInflected = true;
    Options.OverusedWords.ReportHomophones = false;
    w->UpdateControls();
    EXPECT_TRUE(w->InflectBtn->Enabled());
    EXPECT_FALSE(w->HomophoneBtn->Enabled());  // with its check box

    std::string caption, note;
    bool threeWordPairRefused = false;
    // One hook serves both lists opened below and performs the same steps in each, so the
    // differing results come from the rules of the list, not from the input.
    SetStrLstShownHook([&](TStrLstEditForm& f) {
        caption = f.GetText();
        forms_testing::AfterShow(f, [&f, &threeWordPairRefused] {
            f.StrEdt->SetText("a,b,c");
            threeWordPairRefused = !f.AddBtn->Enabled();
            f.StrEdt->SetText("go, went ,gone");
            // The handler is called directly, which bypasses a disabled button; the pair list
            // therefore has to refuse three words in the handler as well.
            f.AddBtnClick();
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsLangData(9);
    w->CustomListBtnClick(1);
    EXPECT_EQ(caption.rfind("Inflected forms: ", 0), 0u) << caption;
    EXPECT_FALSE(threeWordPairRefused);
    // The entry typed as "go, went ,gone" is stored without its spaces and stands ahead of the
    // group from SetUp.
    EXPECT_EQ(data.UserInflectionGroups, (std::vector<std::string>{"go,went,gone", "walk,walks,walked"}));
    // The lookup uses the index, not the strings, so it succeeds only if accepting the editor also
    // rebuilt the index.
    EXPECT_TRUE(AreInflectedForms(data, "went", "gone", data.UserInflectionIndex));

    const std::vector<std::string> savedPairs = data.IgnoredPairs;
    w->CustomListBtnClick(0);
    EXPECT_EQ(caption.rfind("Words to ignore: ", 0), 0u) << caption;
    EXPECT_TRUE(threeWordPairRefused);
    EXPECT_EQ(data.IgnoredPairs, savedPairs);  // the three words were refused
    SetStrLstShownHook({});
}
