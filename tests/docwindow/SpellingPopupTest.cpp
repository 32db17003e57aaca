// A right click on a misspelt word: the popup offers the word's
// suggestions first, and choosing one replaces the word as one undo step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DocWindowFixture.h"
#include "app/commands/CommandEditFields.h"
#include "docwindow/DocFormPopup.h"
#include "document/model/Field.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/WordList.h"
#include "document/undo/Operation.h"
#include "editing/operations/SpellingSetup.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "app/frame/MainForm.h"
#include "app/commands/SpellingCommands.h"
#include "foundation/Managers.h"
#include "foundation/text/Languages.h"
#include "proofing/AutoCorrect.h"
#include "document/layout/LineMarks.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

using namespace docwindow_test;
using namespace platform::ui;
using platform::Point;

namespace {

class SpellingPopupTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        testing_support::WriteFileBytes(spellDir_ / "en.zlx",
                                        BuildCompiledLexicon({"some", "plain", "words", "here", "word"}, 1033));
        testing_support::WriteFileBytes(spellDir_ / "en.vsc",
                                        "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        savedFolder_ = m->Folder;
        m->Folder = spellDir_.str();
        m->FindEngines();
        previous_ = SetPopupShower([this](const std::vector<TMenuResourceItem>& items, Point at) {
            shown_ = items;
            shownAt_ = at;
        });
    }
    void TearDown() override {
        SetPopupShower(previous_);
        LastCaretWord() = TCaretWordCheck{};
        TSpellcheckManager* m = GetSpellcheckManager();
        m->Engines.clear();
        m->Folder = savedFolder_;
        DocWindowFixture::TearDown();
    }
    void RightClick(Point p) {
        SimulateButton(form(), mbRight, true, p.x, p.y);
        SimulateButton(form(), mbRight, false, p.x, p.y);
    }
    std::string Line() {
        const TPar& par = *doc().Par(0);
        return std::string(reinterpret_cast<const char*>(par.Text.Data), size_t(par.Text.Size));
    }
    testing_support::TempDir spellDir_;
    std::string savedFolder_;
    TPopupShower previous_;
    std::vector<TMenuResourceItem> shown_;
    Point shownAt_{};
};

std::string Rtf(const std::string& text) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\lang1033\\fs24 " + text + "\\par}";
}

} // namespace

TEST_F(SpellingPopupTest, SuggestionsComeFirstAndOneReplacesTheWordAsOneUndoStep) {
    Open(Rtf("Some plain wrods here."));
    const std::string before = Line();
    const Point click = PointAt(0, 13);
    RightClick(click);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Caption, "words");
    // Below the word's line, clear of it; the caret stays where clicked.
    EXPECT_EQ(doc().Caret.Offset, 13);
    const platform::Rect line = CaretRect(doc());
    EXPECT_GT(shownAt_.y, form().ClientToScreen(form().DocToClient(Point{line.left, line.bottom})).y);
    EXPECT_EQ(shown_[0].Tag, -1);
    // After the suggestions: the spelling commands, then the text's own.
    size_t firstCommand = 0;
    while (firstCommand < shown_.size() && shown_[firstCommand].Tag < 0) ++firstCommand;
    ASSERT_LT(firstCommand + 1, shown_.size());
    EXPECT_EQ(shown_[firstCommand].Caption, "-");
    EXPECT_EQ(shown_[firstCommand + 1].Tag, 813);
    for (const TMenuResourceItem& item : shown_) EXPECT_NE(item.Tag, 880);  // no thesaurus yet

    const int32_t undoBefore = doc().UndoIndex;
    ChooseSuggestion(0);
    EXPECT_EQ(Line().substr(0, 22), "Some plain words here.");
    EXPECT_EQ(doc().UndoIndex, undoBefore + 1);
    EXPECT_EQ(UndoCaption(doc()), "&Undo spellcheck");
    UndoOperations(doc(), true);
    EXPECT_EQ(Line(), before);
}

TEST_F(SpellingPopupTest, ACorrectWordOrAStaleSuggestionChangesNothing) {
    Open(Rtf("Some plain words wrods"));
    RightClick(PointAt(0, 13));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, 3420);  // the ordinary popup: Cut first
    const std::string before = Line();
    ChooseSuggestion(0);
    ChooseSuggestion(-5);
    EXPECT_EQ(Line(), before);

    // The word changed after the check: its suggestion is not typed over other text.
    RightClick(PointAt(0, 19));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, -1);
    LastCaretWord().WordText = "other";
    ChooseSuggestion(0);
    EXPECT_EQ(Line(), before);
}

namespace {

// The submenu of the items with that caption (empty when there is none).
std::vector<TMenuResourceItem> Submenu(const std::vector<TMenuResourceItem>& items, const std::string& caption) {
    for (const TMenuResourceItem& item : items)
        if (item.Caption == caption) return item.Items;
    return {};
}

// The item of the built menu under the captions, as the menu shows them.
MenuItem* MenuPath(PopupMenu& menu, const std::vector<std::string>& captions) {
    MenuItem* at = menu.Items();
    for (const std::string& caption : captions) {
        MenuItem* next = nullptr;
        for (int i = 0; at && i < at->Count() && !next; ++i)
            if (at->Items(i)->Caption() == caption) next = at->Items(i);
        at = next;
    }
    return at;
}

} // namespace

TEST_F(SpellingPopupTest, AddToAutoCorrectOffersTheSuggestionsAndAddsAnEntryOnly) {
    ResetAutocorrectManager();
    Open(Rtf("Some plain wrods here."));
    const std::string before = Line();
    RightClick(PointAt(0, 13));
    const std::vector<TMenuResourceItem> sub = Submenu(shown_, "Add to AutoCo&rrect");
    ASSERT_GE(sub.size(), 3u);
    EXPECT_EQ(sub[0].Caption, "words");
    EXPECT_EQ(sub[0].Tag, -1);
    EXPECT_EQ(sub[sub.size() - 2].Tag, 818);  // the marker, then More...
    EXPECT_EQ(sub.back().Tag, 819);

    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    MenuItem* item = MenuPath(*menu, {"Add to AutoCo&rrect", "words"});
    ASSERT_NE(item, nullptr);
    item->Click();
    TAutocorrectLangOptions& english = AutocorrectManager().GetLangOptions(1033);
    const int32_t at = english.FindReplacePair("wrods");
    ASSERT_GE(at, 0);
    EXPECT_EQ(english.GetReplacePair(at).ToW, u"words");
    EXPECT_EQ(Line(), before);  // the document keeps its word
    ResetAutocorrectManager();
}

TEST_F(SpellingPopupTest, LanguageOffersSixRecentAndTheSpellcheckersAndSetsTheWordsLanguageAsOneStep) {
    TLangManager& langs = LangManager();
    const std::vector<int32_t> savedHistory = langs.History();
    langs.ClearHistory();
    // Eight recent languages, 1036 the latest; English is the eighth.
    for (int32_t id : {1033, 1049, 1040, 1034, 1053, 1043, 1031, 1036}) langs.AddToHistory(id);
    Open(Rtf("Some plain wrods here."));
    RightClick(PointAt(0, 13));
    const std::vector<TMenuResourceItem> sub = Submenu(shown_, "&Language");
    std::vector<int32_t> tags;
    std::vector<int32_t> checked;
    for (const TMenuResourceItem& item : sub) {
        tags.push_back(item.Tag);
        if (item.Checked) checked.push_back(item.Tag);
    }
    EXPECT_EQ(tags, (std::vector<int32_t>{-1036, -1031, -1043, -1053, -1034, -1040, -1033, 820, 12440}));
    EXPECT_EQ(checked, std::vector<int32_t>{-1033});
    ASSERT_FALSE(sub.empty());
    EXPECT_EQ(sub[0].Caption, langs.LanguageName(1036));

    // Choosing German gives the word (and only the word) that language, one undo step.
    const int32_t undoBefore = doc().UndoIndex;
    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    MenuItem* german = MenuPath(*menu, {"&Language", langs.LanguageName(1031)});
    ASSERT_NE(german, nullptr);
    german->Click();
    const TPar& par = *doc().Par(0);
    EXPECT_EQ(par.LanguageAt(12), 1031);
    EXPECT_EQ(par.LanguageAt(6), 1033);
    EXPECT_EQ(par.LanguageAt(17), 1033);
    EXPECT_EQ(doc().UndoIndex, undoBefore + 1);
    EXPECT_EQ(doc().Caret.Offset, 13);  // the caret stays where it was clicked
    EXPECT_EQ(langs.History().front(), 1031);
    UndoOperations(doc(), true);
    EXPECT_EQ(doc().Par(0)->LanguageAt(12), 1033);

    langs.ClearHistory();
    for (auto it = savedHistory.rbegin(); it != savedHistory.rend(); ++it) langs.AddToHistory(*it);
}

// Words whose language has no spellchecker get the popup that says so and
// offers other languages; text marked as not to be checked gets the plain one.
TEST_F(SpellingPopupTest, AWordOfALanguageWithoutSpellcheckerOffersOtherLanguagesOnly) {
    Open(Rtf("Some plain {\\lang1061 kala} {\\lang1024 wrods} here."));
    RightClick(PointAt(0, 13));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, 811);
    EXPECT_EQ(shown_[0].Caption, "< no spellchecker for " + LangManager().LanguageName(1061) + " >");
    const std::vector<TMenuResourceItem> sub = Submenu(shown_, "&Language");
    ASSERT_FALSE(sub.empty());
    bool checked = false;
    for (const TMenuResourceItem& item : sub) checked |= item.Tag == -1061 && item.Checked;
    EXPECT_TRUE(checked);
    EXPECT_FALSE(Submenu(shown_, "Spellcheck &Options").empty());
    for (const TMenuResourceItem& item : shown_)
        for (int32_t tag : {813, 816, 817, 819, 822}) EXPECT_NE(item.Tag, tag);

    RightClick(PointAt(0, 19));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, 3420);  // the ordinary popup: Cut first
}

TEST_F(SpellingPopupTest, AnAutoCorrectPairAddedFromThePopupReachesTheEnginesAtOnce) {
    ResetAutocorrectManager();
    // The engines read the pairs of the language as they start.
    TSpellcheckAutoCorrectHooks hooks;
    hooks.LanguageData = [](int32_t lcid, TAutoCorrectSpellData& data) {
        TAutocorrectLangOptions& options = AutocorrectManager().GetLangOptions(lcid);
        const int32_t at = options.FindReplacePair("wrods");
        if (at >= 0) data.Replacements.emplace_back("wrods", "words");
        return at >= 0;
    };
    const TSpellcheckAutoCorrectHooks saved = SetSpellcheckAutoCorrectHooks(hooks);
    Open(Rtf("Some plain wrods here."));
    RightClick(PointAt(0, 13));
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(1033, true);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->AutoCorrectReplacements.empty());
    const int32_t generation = GetSpellcheckManager()->DictionaryGeneration;

    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    MenuItem* item = MenuPath(*menu, {"Add to AutoCo&rrect", "words"});
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_EQ(engine->AutoCorrectReplacements, std::vector<std::string>{"words"});
    EXPECT_GT(GetSpellcheckManager()->DictionaryGeneration, generation);  // cached verdicts are stale
    SetSpellcheckAutoCorrectHooks(saved);
    ResetAutocorrectManager();
}

// The program's own wiring: the engines read AutoCorrect's pairs and
// exception words of the word's language. A pair is offered for the word
// in other capitals (as typed, AutoCorrect would have replaced it).
TEST_F(SpellingPopupTest, TheProgramsEnginesOfferAutoCorrectPairsAndAcceptItsExceptions) {
    ResetAutocorrectManager();
    AutocorrectManager().GetLangOptions(1033).SetReplacePairW("qwk", u"here");
    const TSpellcheckAutoCorrectHooks savedHooks = SetSpellcheckAutoCorrectHooks({});
    const TWordListSpeller savedSpeller = SetWordListSpeller({});
    InstallSpellingHooks();
    Open(Rtf("Some plain Qwk eBook here."));
    RightClick(PointAt(0, 12));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Caption, "Here");
    RightClick(PointAt(0, 17));  // "eBook", a built-in exception word
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, 3420);
    SetWordListSpeller(savedSpeller);
    SetSpellcheckAutoCorrectHooks(savedHooks);
    ResetAutocorrectManager();
}

// The spelling menu shows only while words are checked and underlined as
// the user types; otherwise the text's own popup does.
TEST_F(SpellingPopupTest, TheSpellingOptionsDecideWhetherTheSpellingMenuShows) {
    const uint16_t saved = Options.Flags2;
    struct Case {
        uint16_t off;
        int32_t firstTag;
    };
    const Case cases[] = {{0, -1}, {sfCheckAsYouType, 3420}, {sfUnderlineMisspellings, 3420}};
    Open(Rtf("Some plain wrods here."));
    for (const Case& c : cases) {
        Options.Flags2 = uint16_t((saved | sfCheckAsYouType | sfUnderlineMisspellings) & ~c.off);
        shown_.clear();
        RightClick(PointAt(0, 13));
        ASSERT_FALSE(shown_.empty()) << c.off;
        EXPECT_EQ(shown_[0].Tag, c.firstTag) << c.off;
    }
    Options.Flags2 = saved;
}

// A misspelt word selected whole gets the spelling menu and the clipboard
// commands; a selection of more than the word gets the text's own popup.
TEST_F(SpellingPopupTest, ASelectedMisspeltWordGetsTheSpellingMenuWithTheClipboardCommands) {
    Open(Rtf("Some plain wrods here."));
    Select(doc(), 0, 11, 0, 16, 0);
    RightClick(PointAt(0, 13));
    ASSERT_GE(shown_.size(), 5u);
    EXPECT_EQ(shown_[0].Caption, "words");
    std::vector<int32_t> tail;
    for (size_t i = shown_.size() - 5; i < shown_.size(); ++i) tail.push_back(shown_[i].Tag);
    EXPECT_EQ(tail, (std::vector<int32_t>{0, 3420, 3340, 3360, 3200}));
    EXPECT_TRUE(HasSelection(doc()));

    Select(doc(), 0, 5, 0, 16, 0);
    RightClick(PointAt(0, 13));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, 3420);
    ASSERT_TRUE(HasSelection(doc()));
    EXPECT_EQ(doc().Selection->Items(0).Start.Offset, 5);
    EXPECT_EQ(doc().Selection->Items(0).End.Offset, 16);
}

// The context-menu key (and Shift+F10) open the popup of a right click at
// the caret; a caret outside the selection goes into it first.
TEST_F(SpellingPopupTest, TheContextMenuKeyOpensThePopupAtTheCaret) {
    Open(Rtf("Some plain wrods here."));
    struct Case {
        uint16_t key;
        platform::ui::ShiftState shift;
        bool selected;  // "wrods" selected, the caret at the line's start
    };
    const Case cases[] = {{VK_APPS, 0, false}, {VK_F10, ssShift, false}, {VK_APPS, 0, true}};
    for (const Case& c : cases) {
        SetCaret(doc(), TDocPos{0, 13, NotSet, 0}, scfCollapse);
        if (c.selected) {
            Select(doc(), 0, 11, 0, 16, 0);
            GoTo(doc(), 0, 0, 0, 0);
        }
        shown_.clear();
        Key(c.key, c.shift);
        ASSERT_FALSE(shown_.empty()) << c.key;
        EXPECT_EQ(shown_[0].Caption, "words") << c.key;
        EXPECT_EQ(shown_.back().Tag == 3200, c.selected) << c.key;  // the selection's clipboard commands
        EXPECT_EQ(HasSelection(doc()), c.selected);
    }
}

// "Show next misspelling", by what the background check found: from the
// caret to the next flagged word (round to the start after the last), its
// spelling menu opened there; with only words of a language without a
// spellchecker found, to those; a document not checked yet has its check
// started, a clean one stays as it is.
TEST_F(SpellingPopupTest, ShowNextMisspellingGoesRoundTheFlaggedWordsAndOpensTheirMenu) {
    struct Case {
        const char* text;
        uint8_t state;
        std::vector<int32_t> stops;  // the caret after each command; none: nothing to go to
        int32_t firstTag;
    };
    const Case cases[] = {
        {"Some wrods here plian word.", ssMisspelled, {10, 21, 10}, -1},  // the end of each misspelt word
        {"Some {\\lang1061 kala} here.", ssDoubtful, {5, 5}, 811},        // the start of the unchecked word
        {"Some wrods here.", ssClean, {}, 0},
        {"Some wrods here.", ssNotChecked, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open(Rtf(c.text));
        DocSpellState(doc()).State = c.state;
        GoTo(doc(), 0, 0, 0, 0);
        for (int32_t stop : c.stops) {
            shown_.clear();
            EXPECT_TRUE(ShowNextMisspelling(doc()));
            EXPECT_EQ(doc().Caret.Offset, stop);
            ASSERT_FALSE(shown_.empty());
            EXPECT_EQ(shown_[0].Tag, c.firstTag);
        }
        if (!c.stops.empty()) continue;
        shown_.clear();
        EXPECT_FALSE(ShowNextMisspelling(doc()));
        EXPECT_TRUE(shown_.empty());
        EXPECT_EQ(doc().Caret.Offset, 0);
        EXPECT_EQ(DocSpellState(doc()).State, c.state == ssNotChecked ? ssChecking : c.state);
    }
    ForgetDocSpellState(&doc());
}

// With two user dictionaries "Add to Dictionary" and "Edit Dictionary"
// offer them by name and the chosen one takes the word; with one, they are
// plain items and editing says a window follows.
TEST_F(SpellingPopupTest, UserDictionariesAreOfferedByNameWhenThereAreSeveral) {
    auto engineWith = [&](const std::vector<std::string>& dictionaries) {
        std::string vsc = "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n"
                          "[Editable Lexicons]\r\nCount=" + std::to_string(dictionaries.size()) + "\r\n";
        for (size_t i = 0; i < dictionaries.size(); ++i) {
            testing_support::WriteFileBytes(spellDir_ / dictionaries[i], "");
            vsc += "Lexicon" + std::to_string(i + 1) + "=" + dictionaries[i] + "\r\n";
        }
        testing_support::WriteFileBytes(spellDir_ / "en.vsc", vsc);
        GetSpellcheckManager()->FindEngines();
    };
    auto captions = [](const std::vector<TMenuResourceItem>& items) {
        std::vector<std::string> c;
        for (const TMenuResourceItem& item : items) c.push_back(item.Caption);
        return c;
    };
    engineWith({"mine.tlx", "work.tlx"});
    Open(Rtf("Some plain wrods here."));
    RightClick(PointAt(0, 13));
    const std::vector<std::string> names{"mine", "work"};
    EXPECT_EQ(captions(Submenu(shown_, "&Add to Dictionary")), names);
    EXPECT_EQ(captions(Submenu(shown_, "&Edit Dictionary")), names);
    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    MenuItem* work = MenuPath(*menu, {"&Add to Dictionary", "work"});
    ASSERT_NE(work, nullptr);
    work->Click();
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(1033, true);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->EditableLexiconPaths.size(), 2u);
    EXPECT_EQ(engine->CheckWord("wrods", false, nullptr, 1033), crCorrect);
    EXPECT_FALSE(engine->EditableLexiconPaths[0].Lexicon->Words.Contains("wrods"));
    EXPECT_TRUE(engine->EditableLexiconPaths[1].Lexicon->Words.Contains("wrods"));

    engineWith({"mine.tlx"});
    Open(Rtf("Some plain wrods here."));
    RightClick(PointAt(0, 13));
    bool plainAdd = false, editWithDots = false;
    for (const TMenuResourceItem& item : shown_) {
        plainAdd |= item.Tag == 816 && item.Items.empty();
        editWithDots |= item.Tag == 817 && item.Items.empty() && item.Caption == "&Edit Dictionary...";
    }
    EXPECT_TRUE(plainAdd);
    EXPECT_TRUE(editWithDots);
}

// A picture of the popup with its Language submenu open, for a person to
// look at (scripts/screenshot-dialogs).
TEST_F(SpellingPopupTest, PopupPictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open(Rtf("Some plain wrods here."));
    RightClick(PointAt(0, 13));
    ASSERT_FALSE(shown_.empty());
    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    const std::string folder = dir;
    int tick = 0;
    Timer timer(&form());
    timer.SetInterval(200);
    timer.OnTimer = [&](Component*) {
        switch (tick++) {
        case 0: EXPECT_TRUE(SaveScreenImage(folder + "/spelling-popup.png", 800, 600)); SimulateKey('R'); break;
        case 1: EXPECT_TRUE(SaveScreenImage(folder + "/spelling-popup-autocorrect.png", 800, 600)); SimulateKey(VK_ESCAPE); SimulateKey('L'); break;
        case 2: EXPECT_TRUE(SaveScreenImage(folder + "/spelling-popup-language.png", 800, 600)); [[fallthrough]];
        default: timer.SetEnabled(false); menu->CloseMenu(); break;
        }
    };
    menu->Popup(shownAt_.x, shownAt_.y);
}

// The popup of a word whose language has no spellchecker, its Language
// submenu open.
TEST_F(SpellingPopupTest, NoSpellcheckerPopupPictures) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open(Rtf("Some plain {\\lang1061 kala} here."));
    RightClick(PointAt(0, 13));
    ASSERT_FALSE(shown_.empty());
    std::unique_ptr<PopupMenu> menu = BuildPopupMenu(shown_);
    const std::string shot = std::string(dir) + "/spelling-popup-no-spellchecker.png";
    int tick = 0;
    Timer timer(&form());
    timer.SetInterval(200);
    timer.OnTimer = [&](Component*) {
        if (tick++ == 0) {
            SimulateKey('L');
            return;
        }
        EXPECT_TRUE(SaveScreenImage(shot, 800, 600));
        timer.SetEnabled(false);
        menu->CloseMenu();
    };
    menu->Popup(shownAt_.x, shownAt_.y);
}

namespace {

// The background spelling wired as the program wires it, for one test.
class SpellingMarksTest : public SpellingPopupTest {
protected:
    void SetUp() override {
        SpellingPopupTest::SetUp();
        savedUndo_ = GetUndoServiceHooks();
        savedManager_ = GetSpellcheckManager()->Hooks;
        savedFlags2_ = Options.Flags2;
        Options.Flags2 |= 0x80;
        InstallBackgroundSpelling();
    }
    void TearDown() override {
        SetLineSpellcheck(nullptr);
        SetBackgroundSpellcheckHooks({});
        SetUndoServiceHooks(savedUndo_);
        GetSpellcheckManager()->Hooks = savedManager_;
        Options.Flags2 = savedFlags2_;
        ForgetDocSpellState(&doc());
        SpellingPopupTest::TearDown();
    }
    // Red pixels the window shows between the client x of two offsets of paragraph 0.
    int RedPixels(int32_t from, int32_t to) { return RedPixelsBetween(PointAt(0, from).x, PointAt(0, to).x); }
    // Red pixels the window shows between two client x.
    int RedPixelsBetween(int32_t left, int32_t right) {
        GoTo(doc(), 0, 0, 0, 0);
        form().InvalidateView();
        PumpEvents();
        platform::Bitmap shown = CaptureShown(form());
        platform::DeviceContext dc(shown);
        int red = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = std::max(0, left); x < std::min(shown.Width(), right); ++x) {
                const uint32_t c = dc.GetPixel(x, y);
                if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && ((c >> 16) & 0xFF) < 80) ++red;
            }
        return red;
    }
    TUndoServiceHooks savedUndo_;
    TSpellcheckManagerHooks savedManager_;
    uint16_t savedFlags2_ = 0;
};

} // namespace

TEST_F(SpellingMarksTest, APaintedLineShowsAWavyRedLineUnderItsMisspeltWordOnly) {
    Open(Rtf("Some plain wrods here."));
    EXPECT_EQ(RedPixels(0, 22), 0);  // nothing has started the document's check
    RestartDocumentSpellcheck(doc());
    EXPECT_GT(RedPixels(11, 16), 4);  // under "wrods"
    EXPECT_EQ(RedPixels(0, 10), 0);
    EXPECT_EQ(RedPixels(17, 22), 0);
}

TEST_F(SpellingMarksTest, AHeaderIsCheckedAfreshWheneverItIsPainted) {
    Open(Rtf("{\\header\\pard Some wrods\\par}\\pard Some plain words here."));
    doc().SetViewMode(vmPrintLayout);
    RestartDocumentSpellcheck(doc());
    // What another page's text left: "Some" marked, the paragraph counted checked.
    TPar& header = *doc().Par(doc().StoryStart(stHeadersFooters));
    header.AddCheckedRange(0, header.Text.Size);
    header.AddProblem(0, 4, SpellKindMisspelled);
    EXPECT_GT(RedPixelsBetween(0, form().ClientRect().right), 4);
    ASSERT_EQ(header.SpellProblemCount, 1);
    EXPECT_EQ(header.Problem(0).Start, 5);  // "wrods" alone
}


// The spelling menu offers the note references at its word, or else the
// note texts there, never both.
TEST(SpellingMenuParts, NoteReferencesOrElseNoteTexts) {
    TField field, link, toc, reference, note;
    struct Case {
        TPointerFields lists;
        uint32_t parts;
    };
    const Case cases[] = {
        {{}, 0},
        {{{&field}, {&link}, {&toc}, {}, {}}, ppField | ppHyperlink | ppToc},
        {{{}, {}, {}, {&reference}, {}}, ppNoteReference},
        {{{}, {}, {}, {}, {&note}}, ppNote},
        {{{}, {}, {}, {&reference}, {&note}}, ppNoteReference},
    };
    for (const Case& c : cases) EXPECT_EQ(SpellingMenuParts(c.lists), c.parts) << c.parts;
}

TEST_F(SpellingPopupTest, AMisspeltWordInANoteOffersTheNotesCommands) {
    Open(Rtf("Some wrods{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} note wrods text} here."));
    int32_t par = 0;
    while (par < doc().ParCount() && doc().StoryOf(par) == 0) ++par;
    ASSERT_LT(par, doc().ParCount());
    const size_t at = Text(par).find("wrods");
    ASSERT_NE(at, std::string::npos);
    RightClick(PointAt(par, int32_t(at) + 2));
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0].Tag, -1);
    int notes = 0, references = 0;
    for (const TMenuResourceItem& item : shown_) {
        notes += item.Tag == 150225;
        references += item.Tag == 150224;
    }
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(references, 0);
    ASSERT_EQ(PointerFields(doc()).Notes.size(), 1u);
    EXPECT_TRUE(PointerFields(doc()).NoteRefs.empty());
}

// A misspelt word selected whole across links: the spelling menu offers
// the link commands for every link in the selection, the one clicked first.
TEST_F(SpellingPopupTest, ASelectedMisspeltWordOffersTheCommandsOfEveryLinkInIt) {
    Open(Rtf("Some {\\field{\\*\\fldinst HYPERLINK \"http://a.org/\"}{\\fldrslt w}}"
             "{\\field{\\*\\fldinst HYPERLINK \"http://b.org/\"}{\\fldrslt ro}}"
             "{\\field{\\*\\fldinst HYPERLINK \"http://c.org/\"}{\\fldrslt ds}} here."));
    const Point click = PointAt(0, 7);
    CheckWordAtCaret(doc());
    const TDocSpan word = LastCaretWord().WordSpan;
    ASSERT_GT(word.Length, 1);
    Select(doc(), 0, word.Pos.Offset, 0, word.Pos.Offset + word.Length, 0);
    RightClick(click);
    ASSERT_FALSE(shown_.empty());
    EXPECT_NE(shown_[0].Tag, 3420) << "the spelling menu";
    int links = 0;
    for (const TMenuResourceItem& item : shown_) links += item.Tag == 150222;
    EXPECT_EQ(links, 1);
    const TPointerFields lists = PointerFields(doc());
    ASSERT_GE(lists.Hyperlinks.size(), 2u);
    EXPECT_NE(lists.Hyperlinks[0]->Instruction.find("b.org"), std::string::npos);
}
