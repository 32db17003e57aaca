// The Find / Replace window driven through its controls on the offscreen
// platform: finding, replacing one and all, the continuation questions,
// the scope of a selection, and its settings kept across a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/find/FindReplaceDlg.h"
#include "document/model/DocSelection.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/find/FindTestSupport.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/MessageDlg.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

using namespace find_test;
using platform::ui::SimulateClick;
using testing_support::MessageCatcher;

namespace {

// Drives one search window over a document that each test builds, and reads the result from the
// text, the selection, the undo list and the caught messages. The window asks for its document
// through a source function each time, so a test can set or replace doc after the window exists.
// Window settings, options and remembered answers are global: SetUp saves or clears them before
// the window is made, and TearDown restores them once it is gone. Some tests click the real
// buttons, while others set the window's fields and call its methods directly.
class FindReplaceDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWnd_ = OptionsHolder().Settings.FindWnd;
        savedOptions_ = Options;
        // Blank settings must be in place before the window is made, because a new window takes
        // its state from them.
        OptionsHolder().Settings.FindWnd = TFindWndState{};
        // A remembered answer would keep the question from being asked, and the tests count on
        // seeing it.
        for (uint8_t id : {OptMsgRelaunchSearch, OptMsgSearchRemainder}) ForgetOptionalAnswer(id);
        // The lambda reads doc at each call rather than now, when it is still null.
        TFindReplaceForm::SetDocumentSource([this] { return doc.get(); });
        form = std::make_unique<TFindReplaceForm>(nullptr);
    }
    void TearDown() override {
        // The order matters: the window goes first, while its source and document still exist,
        // then the source, which points into this fixture. The search state is looked up by
        // document, so it is dropped before the document is. Settings come last, which overwrites
        // whatever the window stored in them.
        form.reset();
        TFindReplaceForm::SetDocumentSource({});
        if (doc) ForgetDocSearchState(*doc);
        doc.reset();
        OptionsHolder().Settings.FindWnd = savedWnd_;
        Options = savedOptions_;
    }

    // Sets both the caret and the selection, as an empty range at the same place, so that no range
    // from an earlier search decides where the next one starts or how far it goes.
    void Caret(int32_t par, int32_t off) {
        doc->Selection->Reset();
        doc->Caret = TDocPos{par, off, 0, 0};
        doc->Selection->SetSingle(par, off, par, off);
    }
    // Gives the first range as "paragraph.offset-paragraph.offset", with the end just past the
    // last character: "cat" in "one cat" is "0.4-0.7". Further ranges are not shown, and there
    // must be at least one.
    std::string Selected() const {
        const TFragment& f = doc->Selection->Items(0);
        return std::to_string(f.Start.Par) + "." + std::to_string(f.Start.Offset) + "-" + std::to_string(f.End.Par) +
               "." + std::to_string(f.End.Offset);
    }
    // Joins the messages for a failed check, so that a wrong count also shows what was said.
    static std::string Texts(const MessageCatcher& c) {
        std::string s;
        for (const auto& m : c.messages) s += m.Text + "\n";
        return s;
    }

    std::unique_ptr<TDoc> doc;
    std::unique_ptr<TFindReplaceForm> form;
    TFindWndState savedWnd_;
    TOptions savedOptions_;
};

TEST_F(FindReplaceDlgTest, FindNextReplaceAndReplaceAllThroughTheButtons) {
    doc = MakeDoc({"one cat, two cats", "a cat again"});
    MessageCatcher catcher(mrYes);
    form->ShowPage(1);
    ASSERT_TRUE(form->RplcBtn->Visible());
    // The texts hold three matches: at 4 and 13 in the first paragraph and at 2 in the second.
    // "dog" is as long as "cat", so these offsets stay true after each replacement.
    form->FindCmbBx->SetTextW(u"cat");
    form->ReplaceCmbBx->SetTextW(u"dog");

    SimulateClick(*form->FindNextBtn);
    EXPECT_EQ("0.4-0.7", Selected());
    EXPECT_TRUE(SelectionBySearch(*doc));

    // Replace takes the found occurrence and goes on to the next one.
    SimulateClick(*form->RplcBtn);
    EXPECT_EQ("one dog, two cats|a cat again", AllText(*doc));
    EXPECT_EQ("0.13-0.16", Selected());
    ASSERT_EQ(1u, doc->UndoList.size());

    // Replace All from there: the rest, then the question whether to go on
    // from the top, which finds nothing more.
    catcher.messages.clear();
    SimulateClick(*form->RplcAllBtn);
    EXPECT_EQ("one dog, two dogs|a dog again", AllText(*doc));
    ASSERT_FALSE(catcher.messages.empty());
    EXPECT_EQ(OptMsgRelaunchSearch, catcher.messages.front().OptionalId);
    // The count covers only this run: the match at 13 and the one in the second paragraph. The one
    // replaced earlier by the Replace button is not added, and it keeps an undo step of its own.
    EXPECT_EQ("Search complete. Replaced 2 occurrence(s).", catcher.messages.back().Text);
    ASSERT_EQ(2u, doc->UndoList.size());
    EXPECT_EQ(FindReplaceOperationKind, doc->UndoList.back()->Kind);
    EXPECT_EQ(faReplaceAll, form->LastAction);

    // One undo takes back the whole Replace All.
    UndoOperations(*doc, false);
    // The first "dog" stays, since it belongs to the earlier step of the Replace button.
    EXPECT_EQ("one dog, two cats|a cat again", AllText(*doc));

    // Both texts went into their histories.
    const TFindWndState& s = OptionsHolder().Settings.FindWnd;
    ASSERT_FALSE(s.FindHistory.empty());
    EXPECT_EQ(u"cat", s.FindHistory.front());
    ASSERT_FALSE(s.ReplaceHistory.empty());
    EXPECT_EQ(u"dog", s.ReplaceHistory.front());
}

TEST_F(FindReplaceDlgTest, AnEmptyFindBoxAsksForText) {
    doc = MakeDoc({"text"});
    MessageCatcher catcher;
    form->FindCmbBx->SetTextW(u"");
    SimulateClick(*form->FindNextBtn);
    ASSERT_EQ(1u, catcher.messages.size());
    EXPECT_EQ("Please specify text to find.", catcher.messages[0].Text);
    // An invalid pattern names the compiler's reason.
    catcher.messages.clear();
    // Only with wildcards on are the braces a repetition. Here the minimum of 2 is above the
    // maximum of 1, and the message quotes just that part of the pattern.
    form->SearchFlags = sfWildcards;
    form->FindCmbBx->SetTextW(u"a{2,1}");
    form->FindNext();
    ASSERT_EQ(1u, catcher.messages.size());
    EXPECT_EQ("The \"Find what\" pattern is invalid.\r\r\"{2,1}\" is not allowed.", catcher.messages[0].Text);
}

TEST_F(FindReplaceDlgTest, TheWindowOpensInsideTheScreenAndItsMessagesLeaveItShownOrHidden) {
    namespace pu = platform::ui;
    // A main window that fills the screen, as a maximised one does.
    const platform::Rect work = pu::ScreenWorkArea();
    pu::Form main(nullptr, pu::fsMDIForm);
    main.SetBounds(work.left, work.top, work.Width(), work.Height());
    auto* bar = new pu::StatusBar(&main);
    bar->SetParent(&main);
    bar->SetAlign(pu::alBottom);
    main.Show();
    pu::SetMainForm(&main);
    pu::PumpEvents(20);
    doc = MakeDoc({"alpha beta"});
    // The real message box, closed by its button once it shows.
    int boxes = 0;
    // The former mode and hook are put back at the end. The checks in this test are all EXPECT,
    // which carry on after a failure, so that end is reached.
    const auto oldMode = SetMessageDialogMode(mdmAlways);
    TMessageDlgShownHook old = SetMessageDialogShownHook([&](TMessageDlgForm& f) {
        ++boxes;
        // The click has to be arranged from inside the hook, because the test gets no chance to
        // press a button until FindNext returns.
        forms_testing::AfterShow(f, [&f] { f.Buttons.back()->Click(); });
    });
    auto notFound = [&] {
        // From the very start of the text there is nothing above to go on with, so a miss brings
        // one box and no question before it. The count therefore goes to 1 and then to 2.
        Caret(0, 0);
        form->FindCmbBx->SetTextW(u"zzz");
        form->FindNext();
        pu::PumpEvents(20);
    };
    notFound();
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(form->Visible()) << "a hidden window came back with its message";

    form->ShowPage(0);
    pu::PumpEvents(20);
    // The window's position and size leave out its frame, so the frame's extents are added on each
    // side before comparing with the screen. The last of the checks is stricter: the window must
    // also end above the main window's status bar.
    const platform::Rect frame = form->FrameExtents();
    EXPECT_GE(form->Left() - frame.left, work.left);
    EXPECT_GE(form->Top() - frame.top, work.top);
    EXPECT_LE(form->Left() + form->Width() + frame.right, work.right);
    EXPECT_LE(form->Top() + form->Height() + frame.bottom, work.bottom);
    EXPECT_LE(form->Top() + form->Height(), work.bottom - bar->Height()) << "on the screen's bottom edge";
    notFound();
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(form->Visible());
    SetMessageDialogShownHook(std::move(old));
    SetMessageDialogMode(oldMode);
    form->Hide();
    // main is a local of this test, so the global pointer to it is cleared before it goes out of
    // scope.
    pu::SetMainForm(nullptr);
}

TEST_F(FindReplaceDlgTest, NothingAfterTheCaretAsksToRelaunch) {
    doc = MakeDoc({"alpha beta", "gamma", "delta"});
    {
        MessageCatcher catcher(mrNo);
        // The caret stands in "gamma", past the only "alpha". Answering No gives two messages: the
        // question whether to go on from the top, then the report that nothing was found.
        Caret(1, 2);
        form->FindCmbBx->SetTextW(u"alpha");
        EXPECT_FALSE(form->FindNext());
        ASSERT_EQ(2u, catcher.messages.size()) << Texts(catcher);
        EXPECT_EQ(OptMsgRelaunchSearch, catcher.messages[0].OptionalId);
        EXPECT_EQ("No (other) instance of the search item could be found.", catcher.messages[1].Text);
        // The caret is back where the search began.
        EXPECT_EQ(1, doc->Caret.Par);
        EXPECT_EQ(2, doc->Caret.Offset);
    }
    {
        // The same search with the answer Yes; the box still holds "alpha". Each block has a
        // catcher of its own, as the answer is fixed when it is made and its messages must count
        // from none.
        MessageCatcher catcher(mrYes);
        Caret(1, 2);
        EXPECT_TRUE(form->FindNext());
        EXPECT_EQ("0.0-0.5", Selected());
    }
    {
        // Backward from the middle finds the earlier occurrence at once.
        MessageCatcher catcher(mrNo);
        Caret(2, 0);
        form->SearchFlags = sfBackward;
        form->FindCmbBx->SetTextW(u"a");
        EXPECT_TRUE(form->FindNext());
        // Going back from the start of "delta", the nearest "a" is the last letter of "gamma", at
        // offset 4, not the one at 1.
        EXPECT_EQ("1.4-1.5", Selected());
        EXPECT_TRUE(catcher.messages.empty());
    }
}

TEST_F(FindReplaceDlgTest, APatternTooComplexToSearchSaysSoInsteadOfNotFound) {
    // Nested repetition over a run of "a"s that cannot match backtracks past
    // the search's budget: every way of searching reports that, never "not found".
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the window is
        // handed to them as the argument.
        void (*run)(TFindReplaceForm&);
    };
    const Case cases[] = {
        {"find next", [](TFindReplaceForm& f) { EXPECT_FALSE(f.FindNext()); }},
        {"replace", [](TFindReplaceForm& f) { f.ReplaceOne(); }},
        {"find all", [](TFindReplaceForm& f) { f.FindAll(false); }},
        {"replace all", [](TFindReplaceForm& f) { f.FindAll(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no "b" in the run, so no attempt can succeed, and the nested stars offer a huge
        // number of ways to divide 24 letters among them before that is certain.
        doc = MakeDoc({std::string(24, 'a'), "more text"});
        MessageCatcher catcher(mrYes);
        Caret(0, 0);
        form->SearchFlags = sfWildcards;
        form->FindCmbBx->SetTextW(u"(a*a*a*a*){1,}b");
        form->ReplaceCmbBx->SetTextW(u"x");
        c.run(*form);
        // The catcher would answer Yes to any question, so exactly one message shows that the
        // error ends the search at once, with no offer to go on and no closing count.
        ASSERT_EQ(1u, catcher.messages.size()) << Texts(catcher);
        EXPECT_EQ("The search pattern is too complex.", catcher.messages[0].Text);
        // nothing was changed or selected
        EXPECT_EQ(std::string(24, 'a') + "|more text", AllText(*doc));
        EXPECT_TRUE(doc->Selection->IsCaret());
        // The next round replaces doc, and TearDown clears only the state of the document it finds
        // there, so each document's search state is dropped here while the document still exists.
        ForgetDocSearchState(*doc);
    }
}

TEST_F(FindReplaceDlgTest, ReplaceAllInASelectionThenTheRemainderUndoesInOneStep) {
    doc = MakeDoc({"cat a", "cat b", "cat c", "cat d"});
    MessageCatcher catcher(mrYes);
    // The selection covers the second and third paragraphs whole. The first pass replaces the two
    // matches there, and Yes to the remainder adds those of the first and last paragraphs, four in
    // all.
    doc->Selection->SetSingle(1, 0, 2, 5);
    doc->Caret = TDocPos{1, 0, 0, 0};
    form->FindCmbBx->SetTextW(u"cat");
    form->ReplaceCmbBx->SetTextW(u"dog");
    std::string before = undo_test::Snapshot(*doc);
    form->FindAll(true);
    EXPECT_EQ("dog a|dog b|dog c|dog d", AllText(*doc));
    ASSERT_GE(catcher.messages.size(), 2u) << Texts(catcher);
    EXPECT_EQ(OptMsgSearchRemainder, catcher.messages[0].OptionalId);
    EXPECT_EQ("Search complete. Replaced 4 occurrence(s).", catcher.messages.back().Text);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, undo_test::Snapshot(*doc));
    // Nothing is left to undo, so the two passes made a single step.
    EXPECT_FALSE(CanUndo(*doc));

    // A Replace All that replaces nothing leaves no undo step.
    RedoOperations(*doc);
    const size_t steps = doc->UndoList.size();
    catcher.messages.clear();
    Caret(0, 0);
    form->FindAll(true);
    EXPECT_EQ(steps, doc->UndoList.size());
    EXPECT_EQ("No (other) instance of the search item could be found.", catcher.messages.back().Text);
}

TEST_F(FindReplaceDlgTest, AnEmptyFirstPassLinksNothingToAnEarlierEdit) {
    doc = MakeDoc({"cat x", "no b", "no c", "cat d"});
    MessageCatcher catcher(mrYes);
    // An earlier edit of the user's, on the undo list before the search.
    ASSERT_TRUE(ReplaceFirst(*doc, u"x", u"X", Opts(0)));
    // Taken after the edit: this, not the text the document was made with, is what one undo must
    // lead back to.
    const std::string afterEdit = AllText(*doc);
    // The selection holds no cat: the first pass replaces nothing, the
    // remainder replaces both.
    doc->Selection->SetSingle(1, 0, 2, 4);
    doc->Caret = TDocPos{1, 0, 0, 0};
    form->FindCmbBx->SetTextW(u"cat");
    form->ReplaceCmbBx->SetTextW(u"dog");
    form->FindAll(true);
    ASSERT_EQ("dog X|no b|no c|dog d", AllText(*doc));
    // Undo takes back the Replace All only, not the edit before it.
    UndoOperations(*doc, false);
    EXPECT_EQ(afterEdit, AllText(*doc));
    EXPECT_TRUE(CanUndo(*doc));
}

TEST_F(FindReplaceDlgTest, ASelectionOffersItsScopeAndTheUserChooses) {
    doc = MakeDoc({"cat one", "two", "three", "cat four"});
    MessageCatcher catcher(mrNo);
    form->FindCmbBx->SetTextW(u"cat");
    doc->Selection->SetSingle(1, 0, 2, 5);
    doc->Caret = TDocPos{1, 0, 0, 0};
    // The selection was set on the document directly, so the window is told to look again. It then
    // shows the choice of scope, with the selection chosen.
    form->UpdateScopeDisplay();
    ASSERT_TRUE(form->SelRadBtn->Visible());
    EXPECT_TRUE(form->SelRadBtn->Checked());
    // Inside the selection there is no cat; the remainder is not searched on No.
    EXPECT_FALSE(form->FindNext());
    EXPECT_EQ(OptMsgSearchRemainder, catcher.messages.front().OptionalId);
    // The whole document instead.
    doc->Selection->SetSingle(1, 0, 2, 5);
    SetSearchState(*doc, ssWholeText);
    form->UpdateScopeDisplay();
    form->WholeDocRadBtn->SetChecked(true);
    EXPECT_TRUE(form->FindNext());
    // The match is the one after the selection, not the one in the first paragraph: the wider
    // scope still goes on from the current place and does not start again at the top.
    EXPECT_EQ("3.0-3.3", Selected());
    // A choice left on show from an earlier selection no longer applies to a bare caret.
    doc->Selection->SetSingle(1, 0, 2, 5);
    // The FindNext above marked its selection as made by a search. The mark is cleared so that
    // this range counts as one the user made and is offered as a scope.
    SetSelectionBySearch(*doc, false);
    SetSearchState(*doc, ssWholeText);
    form->UpdateScopeDisplay();
    ASSERT_TRUE(form->SelRadBtn->Visible());
    form->SelRadBtn->SetChecked(true);
    // The caret is inside the first "cat", so that match lies behind it and the next is in the
    // last paragraph. Were the old choice still in force, the search would be held to a selection
    // that no longer exists.
    Caret(0, 1);
    EXPECT_TRUE(form->FindNext());
    EXPECT_EQ("3.0-3.3", Selected());
}

TEST_F(FindReplaceDlgTest, FindAndSelectAllSelectsEveryOccurrence) {
    doc = MakeDoc({"a cat", "two cats", "no dog"});
    MessageCatcher catcher;
    form->FindCmbBx->SetTextW(u"cat");
    SimulateClick(*form->FindAllBtn);
    ASSERT_EQ(2, doc->Selection->Count());
    EXPECT_EQ("0.2-0.5", Selected());
    // Selected() describes the first range only, so the second one, in "two cats", is looked up by
    // itself.
    EXPECT_EQ(1, doc->Selection->Items(1).Start.Par);
    EXPECT_EQ("Search complete. Velmoria found and selected 2 occurrence(s).", catcher.messages.back().Text);
}

TEST_F(FindReplaceDlgTest, FindAndSelectAllStopsAtTheSelectionLimit) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += "a ";
    doc = MakeDoc({line});
    // MakeDoc gives the first paragraph and the loop adds 339, so 340 paragraphs with 100 matches
    // each make 34,000, more than the 32,767 that can be selected together.
    for (int p = 1; p < 340; ++p) SetMarkup(doc->AppendParagraph(stMain), line);
    doc->UpdateSections();
    MessageCatcher catcher;
    form->FindCmbBx->SetTextW(u"a");
    form->FindAll(false);
    EXPECT_EQ(MaxFoundRanges, doc->Selection->Count());
    EXPECT_EQ("Velmoria found too many items. They cannot all be selected together.\rOnly the first 32767 items "
              "were actually selected.",
              catcher.messages.back().Text);
}

TEST_F(FindReplaceDlgTest, SymbolMenuOffersTheCodesOfEachBox) {
    doc = MakeDoc({"x"});
    form->BuildSymbolMenu(true);
    const int findCount = form->SymbolMenu->Items()->Count();
    EXPECT_EQ(21, findCount);  // both + find-only entries
    // The code goes in at the box's caret.
    form->FindCmbBx->SetTextW(u"ab");
    form->FindCmbBx->SetSelStart(1);
    form->SymbolMenu->Items()->Items(0)->Click();
    // With the caret at 1, the first entry puts its two characters between "a" and "b", and the
    // caret moves from 1 to 3, just behind them.
    EXPECT_EQ(u"a^pb", form->FindCmbBx->GetTextW());
    EXPECT_EQ(3, form->FindCmbBx->SelStart());
    form->BuildSymbolMenu(false);
    EXPECT_EQ(13, form->SymbolMenu->Items()->Count());  // both + "^&" and "^c"
    // Pasted tabs become "^t" (a paste changes the box as the user's edit).
    form->ReplaceCmbBx->SetTextW(u"a\tb");
    // SetTextW stands in for the paste, and the change handler, which turns the tab into "^t", is
    // called by hand.
    form->ReplaceCmbBx->OnChange(form->ReplaceCmbBx);
    EXPECT_EQ(u"a^tb", form->ReplaceCmbBx->GetTextW());
}

TEST_F(FindReplaceDlgTest, OpeningTakesAShortSelectionOrTheWordAtTheCaret) {
    std::string seventy(70, 'x');
    doc = MakeDoc({"short words here", seventy});
    const bool saved = Options.Edit.FindWordAtCursor;
    Options.Edit.FindWordAtCursor = true;
    doc->Selection->SetSingle(0, 0, 0, 10);
    form->ShowPage(0);
    EXPECT_EQ(u"short word", form->FindCmbBx->GetTextW());
    form->Hide();
    // Seventy characters are too many to be taken as search text, so the box keeps what the first
    // opening put there. The window is hidden between the steps so that each ShowPage is an
    // opening.
    doc->Selection->SetSingle(1, 0, 1, 70);
    form->ShowPage(0);
    EXPECT_EQ(u"short word", form->FindCmbBx->GetTextW());
    form->Hide();
    // Offset 8 is inside "words", which starts at 6. With no selection the word around the caret
    // is used, and only its five letters are compared.
    Caret(0, 8);
    form->ShowPage(1);
    EXPECT_EQ(u"words", form->FindCmbBx->GetTextW().substr(0, 5));
    EXPECT_TRUE(form->RplcAllBtn->Visible());
    Options.Edit.FindWordAtCursor = saved;
}

TEST_F(FindReplaceDlgTest, FormatBarHintsSayWhatIsSearched) {
    doc = MakeDoc({"x"});
    form->Expanded = 1;
    // Setting the field moves no control by itself; the layout has to be brought up to date before
    // the format box is used.
    form->UpdateLayout(true);
    form->FindFmtChkBx->SetChecked(true);
    ASSERT_NE(nullptr, form->FormatBars[0]);
    ASSERT_EQ(4, form->FormatBars[0]->ControlCount());
    EXPECT_EQ("No font format specified to search for", form->FormatBars[0]->Controls(0)->Hint());
    EXPECT_EQ("No style specified to search for", form->FormatBars[0]->Controls(3)->Hint());
    EXPECT_EQ(12001, form->FormatBars[0]->Controls(0)->Tag);
    form->FindFormat.StyleName = "Heading 1";
    // The format was changed directly, behind the window's back, so its hints are refreshed by
    // hand.
    form->UpdateFormatHints();
    EXPECT_EQ("Search for \"Heading 1\" style", form->FormatBars[0]->Controls(3)->Hint());
    // Unchecking the box forgets the format.
    form->FindFmtChkBx->SetChecked(false);
    EXPECT_TRUE(form->FindFormat.IsEmpty());
}

TEST_F(FindReplaceDlgTest, SettingsAreStoredAndRestored) {
    doc = MakeDoc({"One cat"});
    MessageCatcher catcher;
    form->ShowPage(0);
    SimulateClick(*form->MoreLessSpdBtn);
    ASSERT_EQ(1, form->Expanded);
    ASSERT_TRUE(form->OptPanel->Visible());
    form->MatchChkBx->SetChecked(true);
    form->WildcardChkBx->SetChecked(true);
    form->DirectionCmbBx->SetItemIndex(0);
    // The search flag follows from the change handler, called here by hand after the item is set.
    // Item 0 is the backward direction, as the flags below show.
    form->DirectionCmbBx->OnChange(form->DirectionCmbBx);
    EXPECT_EQ(sfExactMatch | sfWildcards | sfBackward, form->SearchFlags);
    // Whole words cannot be chosen together with wildcards, so its box is switched off.
    EXPECT_FALSE(form->WholeWordsChkBx->Enabled());
    form->FindCmbBx->SetTextW(u"One");
    form->FindNext();
    form->ReplaceCmbBx->SetTextW(u"Two");
    // The find text enters its history through FindNext, but nothing is replaced in this test, so
    // the replace text is added directly.
    form->AddToHistory(*form->ReplaceCmbBx, u"Two");
    form->SaveSettings();

    // Through the settings file and back, as at the next start.
    testing_support::TempDir tmp;
    const std::string file = (tmp.path() / "settings.ini").string();
    ASSERT_TRUE(OptionsHolder().SaveOptionsToIniFile(Options, file));
    // The settings in memory are wiped after saving, so whatever the new window shows can have
    // come only from the file.
    OptionsHolder().Settings.FindWnd = TFindWndState{};
    {
        TIniFile reader(file, false);
        OptionsHolder().LoadOptionsFrom(reader);
    }
    // Made only after the load, since a window picks up its settings when it is created.
    form = std::make_unique<TFindReplaceForm>(nullptr);
    EXPECT_EQ(1, form->Expanded);
    EXPECT_EQ(sfExactMatch | sfWildcards | sfBackward, form->SearchFlags);
    EXPECT_TRUE(form->MatchChkBx->Checked());
    EXPECT_TRUE(form->WildcardChkBx->Checked());
    EXPECT_EQ(0, form->DirectionCmbBx->ItemIndex());
    ASSERT_GE(form->FindCmbBx->ItemCount(), 1);
    EXPECT_EQ("One", form->FindCmbBx->Item(0));
    ASSERT_GE(form->ReplaceCmbBx->ItemCount(), 1);
    EXPECT_EQ("Two", form->ReplaceCmbBx->Item(0));
}

// Every paragraph's tagged bytes (tags compared by kind and value), plain
// text and format: what an exact undo must give back.
std::vector<std::string> ParagraphBytes(const TDoc& d) {
    std::vector<std::string> out;
    for (const auto& p : d.Paragraphs) {
        std::string s(reinterpret_cast<const char*>(p->Content.Data), size_t(p->Content.Size));
        // A tag starts with a zero byte and takes ParTagSize bytes; anything else is text and is
        // passed one byte at a time. The bound makes sure that a whole tag is there before its
        // inner bytes are touched.
        for (size_t off = 0; off + ParTagSize <= s.size();)
            if (s[off] == 0) {
                // The third byte of a tag is blanked, except for special characters, so two
                // contents that differ only there compare as equal.
                if (uint8_t(s[off + 1]) != tkSpecialChar) s[off + 2] = 0;
                // The whole tag is skipped, or a zero byte inside it would be taken for the start
                // of another.
                off += ParTagSize;
            } else {
                ++off;
            }
        s += '|';
        s.append(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
        s.append(reinterpret_cast<const char*>(p->Format.Values), sizeof p->Format.Values);
        out.push_back(std::move(s));
    }
    return out;
}

// A document of about a thousand pages: 5,000 paragraphs of some 600
// characters, one "river" in each.
std::unique_ptr<TDoc> ThousandPages() {
    auto d = std::make_unique<TDoc>(true);
    d->SetFlag(dfNoWindow, false);
    std::string filler;
    while (filler.size() < 560) filler += "words go by in a long line of text ";
    for (int i = 0; i < 5000; ++i) {
        // A new document already has one paragraph, which is used for the first text, so the total
        // is 5,000 and not 5,001.
        TPar& p = i == 0 ? *d->Par(0) : d->AppendParagraph(stMain);
        // The start of the match shifts from offset 200 to 206 as i runs through its remainders by
        // 7, and two of every three matches are bold. Replacing and undoing thus have to deal with
        // tags around the word as well as with bare text.
        std::string text = filler.substr(0, size_t(200 + i % 7)) + (i % 3 ? "<b>river</b>" : "river") + filler;
        SetMarkup(p, text);
    }
    d->UpdateSections();
    return d;
}

TEST_F(FindReplaceDlgTest, ReplaceAllOnAThousandPagesIsOneUndoableStep) {
    doc = ThousandPages();
    MessageCatcher catcher(mrYes);
    // Taken before the run and compared byte for byte after the undo, so tags and paragraph
    // formats must come back as well as the words.
    const std::vector<std::string> before = ParagraphBytes(*doc);
    form->FindCmbBx->SetTextW(u"river");
    form->ReplaceCmbBx->SetTextW(u"stream");
    Caret(0, 0);
    SimulateClick(*form->RplcAllBtn);
    EXPECT_EQ("Search complete. Replaced 5000 occurrence(s).", catcher.messages.back().Text);
    // All 5,000 replacements share one step, so the single undo below has to bring back every
    // paragraph.
    ASSERT_EQ(1u, doc->UndoList.size());
    EXPECT_EQ(FindReplaceOperationKind, doc->UndoList[0]->Kind);
    EXPECT_NE(std::string::npos, ParText(*doc, 4999).find("stream"));
    UndoOperations(*doc, false);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the contents of the lists on a
    // failure.
    EXPECT_TRUE(before == ParagraphBytes(*doc));
    EXPECT_EQ(stMain, doc->StoryOf(doc->ParCount() - 1));
    // The document's own bookkeeping must survive the undo too: the last paragraph is still in the
    // main story, and that story still counts 5,000.
    EXPECT_EQ(5000, doc->StoryParCount[stMain]);
}

}  // namespace
