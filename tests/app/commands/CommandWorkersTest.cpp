// Commands of the spelling tools, the Sections page, the Header and Footer
// bar and the Bullets & Numbers bar, run in the started program the way
// the user reaches them.
#include <functional>

#include "app/MainTestSupport.h"
#include "app/commands/CommandFormat.h"
#include "app/board/ControlBoard.h"
#include "app/board/SectionPanel.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/proofing/SpellcheckDlg.h"
#include "dialogs/symbols/CharMap.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "docwindow/DocForm.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "docwindow/ViewLines.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "proofing/SpellcheckLexicon.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

namespace pu = platform::ui;
using testing_support::MessageCatcher;

class CommandWorkersTest : public main_test::ProgramTest {
protected:
    static void Settle() {
        pu::PumpEvents();
        pu::RunIdleHandler();
    }
    // The program started on a document of that RTF body, its window focused.
    TDoc& Start(const std::string& body, const std::string& head = "") {
        const std::string path = (dir / "doc.rtf").string();
        testing_support::WriteFileBytes(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}"
                                              "{\\f1\\fnil Liberation Sans;}}" +
                                                  head + "\\pard\\f0\\fs24\\lang1033 " + body + "}");
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        pu::PumpEvents(20);
        TDoc& doc = *GetDocDispatcher().ActiveDoc;
        window_ = DocFormOf(doc);
        window_->SetFocus();
        Settle();
        return doc;
    }
    void TearDown() override {
        pu::SetBlockingWindowObserver({});
        main_test::ProgramTest::TearDown();
    }
    static std::string Text(const TDoc& doc, int32_t par) {
        const TPar* p = doc.Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
    static TCommandManager& Commands() { return GetCommandManager(); }
    // A click of the left button where the control takes the mouse; twice:
    // a double click.
    static void Click(pu::Control& control, int x, int y, bool twice = false) {
        pu::SimulateMouseDown(control, x, y);
        pu::SimulateMouseUp(control, x, y);
        if (twice) {
            pu::SimulateMouseDoubleDown(control, x, y);
            pu::SimulateMouseUp(control, x, y);
        }
        Settle();
    }

    TDocForm* window_ = nullptr;
};

// ---- Spelling tools ------------------------------------------------------------------------

TEST_F(CommandWorkersTest, F7OpensTheSpellcheckDialogOnTheFirstMisspelledWord) {
    TDoc& doc = Start("word zorblat word\\par ");
    testing_support::WriteFileBytes(dir / "en.zlx", BuildCompiledLexicon({"word"}, 1033));
    testing_support::WriteFileBytes(dir / "en.vsc",
                                    "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    TSpellcheckManager* spelling = GetSpellcheckManager();
    const std::string savedFolder = spelling->Folder;
    spelling->Folder = dir.str();
    spelling->FindEngines();
    std::vector<std::string> asked;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<TSpellcheckForm*>(&window)) asked.push_back(form->MisspeltWordEdt->GetText());
        return true;
    });
    MessageCatcher messages(mrOk);
    ASSERT_TRUE(pu::SimulateKey(pu::VK_F7));
    Settle();
    EXPECT_EQ(asked, std::vector<std::string>{"zorblat"});
    EXPECT_EQ(Text(doc, 0), "word zorblat word") << "cancelled: nothing changed";
    spelling->Engines.clear();
    spelling->Folder = savedFolder;
}

// The status bar's spelling menu switches checking as you type and the
// underlining; switching checking off takes word completion along after
// asking, and switching it on again offers completion back.
TEST_F(CommandWorkersTest, TheSpellingPanelMenuSwitchesCheckingAndUnderlining) {
    Start("Some words\\par ");
    TMainForm& main = *GetMainForm();
    Options.View.SBarPanels = 0x1FFF;
    main.UpdateUI();
    Options.Flags2 = uint16_t(Options.Flags2 | 0x80 | 0x100);
    Options.Edit.ZorizIzid = true;
    Options.Edit.ZorizIzid_AutoDisabled = false;
    auto choose = [&](int32_t id) {
        const platform::Rect r = main.StatusBar->PanelRect(main.PanelIndexOfKind(6));
        pu::PopupMenu* menu = main.StatusBarPopup(r.left + 3, 5);
        ASSERT_NE(menu, nullptr);
        if (menu->OnPopup) menu->OnPopup(menu);
        pu::MenuItem* item = menu->Items()->FindByCommand(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->Enabled()) << id;
        pu::SimulateMenuChoice(*item);
        Settle();
    };
    struct Step {
        const char* what;
        int32_t id;
        uint16_t answer;
        uint16_t flags;        // bits 0x80 and 0x100 afterwards
        bool completion;       // word completion on afterwards
        size_t questions;
    } steps[] = {
        {"underlining off", 828, 0, 0x80, true, 0},
        {"underlining on", 828, 0, 0x180, true, 0},
        {"checking off refused", 825, mrNo, 0x180, true, 1},
        {"checking off, completion along", 825, mrYes, 0x100, false, 1},
        {"checking on, completion offered back", 825, mrYes, 0x180, true, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        MessageCatcher messages(s.answer);
        choose(s.id);
        EXPECT_EQ(Options.Flags2 & 0x180, s.flags);
        EXPECT_EQ(Options.Edit.ZorizIzid, s.completion);
        EXPECT_EQ(messages.messages.size(), s.questions);
        EXPECT_EQ(Commands().IsChecked(825), (s.flags & 0x80) != 0);
        EXPECT_EQ(Commands().IsChecked(828), (s.flags & 0x100) != 0);
    }
    EXPECT_FALSE(Options.Edit.ZorizIzid_AutoDisabled);
}

// ---- The Sections page ---------------------------------------------------------------------

class SectionCommandsTest : public CommandWorkersTest {
protected:
    // Three sections: "One" | "Two a", "Two b" | "Three".
    TDoc& StartSections() {
        TDoc& doc = Start("One\\sect Two a\\par Two b\\sect Three\\par ");
        Options.View.ControlBoard = true;
        Options.View.ControlBoardTab = cbSections;
        GetMainForm()->UpdateUI();
        Settle();
        EXPECT_NE(SectionPanel(), nullptr);
        doc.UpdateSections();
        EXPECT_EQ(doc.Sections.size(), 3u);
        return doc;
    }
    // A click on a row of the section list, as the user highlights one.
    static void ClickRow(int row, bool twice = false) {
        pu::ListBox& list = *SectionPanel()->List;
        const platform::Rect r = list.ItemRect(row);
        pu::SimulateItemClick(list, r.left + 5, (r.top + r.bottom) / 2, twice);
        Settle();
    }
    static int32_t Highlighted(const TDoc& doc) { return BoardStateOf(doc).HighlightedSection; }
    static std::vector<std::string> Texts(const TDoc& doc) {
        std::vector<std::string> texts;
        for (int32_t p = 0; p < doc.ParCount() && doc.StoryOf(p) == stMain; ++p) texts.push_back(Text(doc, p));
        return texts;
    }
};

// Go to, select and the double click act on the highlighted section; which
// are offered follows where it stands in the list.
TEST_F(SectionCommandsTest, GoToSelectAndEnablingFollowTheHighlightedSection) {
    TDoc& doc = StartSections();
    ASSERT_EQ(Highlighted(doc), 0) << "the caret's section";
    struct Row {
        int row;
        bool previous, next;
    } rows[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        ClickRow(r.row);
        EXPECT_EQ(Highlighted(doc), r.row);
        EXPECT_EQ(Commands().IsEnabled(15662), r.previous);
        EXPECT_EQ(Commands().IsEnabled(15663), r.next);
        for (int32_t id : {15660, 15661, 15664, 15675}) EXPECT_TRUE(Commands().IsEnabled(id)) << id;
    }

    ClickRow(1);
    Commands().Execute(15661);
    ASSERT_TRUE(HasSelection(doc));
    const TFragment& selected = doc.Selection->Items(0);
    EXPECT_EQ(selected.Start.Par, 1);
    EXPECT_EQ(selected.Start.Offset, 0);
    EXPECT_EQ(selected.End.Par, 2);
    EXPECT_EQ(selected.End.Offset, ParLength(doc, 2));
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.Caret.Offset, 0);
    EXPECT_TRUE(window_->Focused());

    // Inside the highlighted section the caret stays where it is.
    SetCaret(doc, TDocPos{2, 3, 0, 0}, scfCollapse);
    Commands().Execute(15660);
    EXPECT_EQ(doc.Caret.Par, 2);
    EXPECT_EQ(doc.Caret.Offset, 3);
    ClickRow(2, true);
    EXPECT_EQ(doc.Caret.Par, 3) << "the double click goes to the section";
    EXPECT_EQ(doc.Caret.Offset, 0);
    ClickRow(1);
    Commands().Execute(15660);
    EXPECT_EQ(doc.Caret.Par, 1);
    EXPECT_EQ(doc.Caret.Offset, 0);
}

TEST_F(SectionCommandsTest, MergeAndDeleteTheHighlightedSectionAsOneUndoStep) {
    TDoc& doc = StartSections();
    const std::vector<std::string> before = Texts(doc);
    struct Case {
        const char* what;
        int row;
        int32_t id;
        std::vector<std::string> after;
    } cases[] = {
        {"merge the middle with the next", 1, 15663, before},
        {"merge the middle with the previous", 1, 15662, before},
        {"delete the middle", 1, 15664, {"One", "Three"}},
        {"delete the last", 2, 15664, {"One", "Two a", "Two b"}},
        {"delete the first", 0, 15664, {"Two a", "Two b", "Three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickRow(c.row);
        Commands().Execute(c.id);
        Settle();
        doc.UpdateSections();
        EXPECT_EQ(doc.Sections.size(), 2u);
        // Merging keeps every word: only the section break between goes.
        EXPECT_EQ(Texts(doc), c.after);
        Commands().Execute(cmEditUndo);
        Settle();
        doc.UpdateSections();
        EXPECT_EQ(doc.Sections.size(), 3u) << "one undo";
        EXPECT_EQ(Texts(doc), before);
    }
}

// The Insert Section Break button of the page offers the kinds of break.
TEST_F(SectionCommandsTest, InsertSectionBreakOffersTheKindsOfBreak) {
    StartSections();
    std::vector<int32_t> offered;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* menu = dynamic_cast<pu::PopupMenu*>(&window))
            for (int i = 0; i < menu->Items()->Count(); ++i) offered.push_back(menu->Items()->Items(i)->Command);
        return true;
    });
    ASSERT_TRUE(Commands().IsEnabled(15670));
    Commands().Execute(15670);
    EXPECT_EQ(offered, (std::vector<int32_t>{3080, 3081, 3082, 3083}));
}

// ---- Header and Footer bar -----------------------------------------------------------------

// Show/Hide Document Text leaves the main text off the screen while a
// header is edited, and brings it back.
TEST_F(CommandWorkersTest, ShowHideDocumentTextWhileAHeaderIsEdited) {
    TDoc& doc = Start("Body text that fills a line with ink\\par More body text\\par ",
                      "{\\header\\pard Header words\\par}");
    ASSERT_FALSE(Commands().IsEnabled(7300)) << "only while a header or footer is edited";
    Commands().Execute(7200);
    Settle();
    ASSERT_NE(doc.EditedHeaderFooter, nullptr);
    ASSERT_TRUE(Commands().IsEnabled(7300));
    // Pixels of dark ink (the header's text, the rulers) and of pale ink
    // (the dimmed body text) in the window, the caret aside: it blinks on
    // its own timer, which a busy machine fires between two counts.
    struct TInk {
        int Dark = 0, Pale = 0;
    };
    auto ink = [&] {
        pu::PumpEvents();
        const platform::Rect caret = window_->CaretClientRect();
        const platform::Bitmap shot = pu::CaptureControl(*window_);
        TInk counted;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x) {
                if (x >= caret.left - 1 && x <= caret.right && y >= caret.top - 1 && y <= caret.bottom) continue;
                const platform::ColorRef c = shot.Pixel(x, y) & 0xFFFFFF;
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                if (r < 0x80 && g < 0x80 && b < 0x80) ++counted.Dark;
                else if (r == g && g == b && r >= 0xA0 && r < 0xF0) ++counted.Pale;
            }
        return counted;
    };
    const TInk shown = ink();
    ASSERT_GT(shown.Pale, 0) << "the body shows dimmed";
    Commands().Execute(7300);
    EXPECT_TRUE(doc.HideMainText);
    EXPECT_TRUE(Commands().IsChecked(7300));
    const TInk hidden = ink();
    if (const std::string shots = testing_support::ShotDir(); !shots.empty())
        pu::SaveControlImage(*window_, shots + "/header-without-document-text.png");
    EXPECT_GT(shown.Pale - hidden.Pale, 200) << "the body is hidden";
    EXPECT_EQ(hidden.Dark, shown.Dark) << "the header still shows";
    Commands().Execute(7300);
    EXPECT_FALSE(Commands().IsChecked(7300));
    const TInk back = ink();
    EXPECT_EQ(back.Pale, shown.Pale);
    EXPECT_EQ(back.Dark, shown.Dark);
}

// ---- Bullets & Numbers bar -----------------------------------------------------------------

class BulletBarTest : public CommandWorkersTest {
protected:
    // Three bullets, then a plain paragraph.
    TDoc& StartBullets() {
        return Start("\\pard\\ls1 one\\par\\pard\\ls1 two\\par\\pard\\ls1 three\\par\\pard Tail.\\par ",
                     "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1"
                     "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid7}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}");
    }
    // A click on an item's label picks it, as the bar's commands need; a
    // double click picks every item of its level.
    void PickLabel(TDoc& doc, int32_t par, bool twice = false) {
        TLine& line = *(*doc.Par(par)->Lines)[0];
        ASSERT_TRUE(line.ShowsListLabel());
        const platform::Rect r = LineViewRect(doc, line);
        const platform::Point at = window_->DocToClient(platform::Point{r.left - 8, (r.top + r.bottom) / 2});
        Click(*window_, at.x, at.y, twice);
        ASSERT_TRUE(doc.Flag(dfListItemsSelected));
    }
    static std::u16string Bullet(const TDoc& doc, int32_t par) {
        const TAutoList* list = ListOfHandle(doc, doc.Par(par)->Format[paList]);
        return list ? list->Level(0).LevelText : u"";
    }
};

// The bar's bullet symbol opens the symbol window; the symbol chosen there
// becomes the bullet of the whole list when all of it was picked, of a list
// of its own for the picked items otherwise.
TEST_F(BulletBarTest, BulletSymbolChangesThePickedItemsBullet) {
    TDoc& doc = StartBullets();
    char16_t chosen = u'\u2022';
    int shown = 0;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        auto* form = dynamic_cast<TInsertSymbolForm*>(&window);
        if (!form) return true;
        ++shown;
        form->CharMap->SelectCode(int32_t(chosen), std::string(), kNoCode, false);
        form->SetModalResult(pu::kModalOk);
        return false;
    });
    const std::u16string before = Bullet(doc, 0);
    PickLabel(doc, 1);
    ASSERT_TRUE(Commands().IsEnabled(9530));
    chosen = u'*';
    Commands().Execute(9530);
    Settle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Bullet(doc, 1), std::u16string(1, chosen)) << "the picked item";
    EXPECT_EQ(Bullet(doc, 0), before) << "the others keep the list";
    EXPECT_NE(doc.Par(1)->Format[paList], doc.Par(0)->Format[paList]);
    Commands().Execute(cmEditUndo);
    Settle();
    EXPECT_EQ(doc.Par(1)->Format[paList], doc.Par(0)->Format[paList]);

    // The whole list picked: the list itself takes the symbol.
    PickLabel(doc, 0, true);
    ASSERT_EQ(doc.SelectedListItems.size(), 3u);
    chosen = u'o';
    const int32_t handle = doc.Par(0)->Format[paList];
    Commands().Execute(9530);
    Settle();
    EXPECT_EQ(doc.Par(0)->Format[paList], handle);
    for (int32_t par : {0, 1, 2}) EXPECT_EQ(Bullet(doc, par), std::u16string(1, chosen)) << par;
}

// Bullet picture opens the picture dialog; Edit List Format the list
// dialog; without a picture bullet there is nothing to copy.
TEST_F(BulletBarTest, BulletPictureAndEditListFormatOpenTheirDialogs) {
    TDoc& doc = StartBullets();
    PickLabel(doc, 0);
    int dialogs = 0;
    pu::DialogHook oldDialog = pu::SetDialogHook([&](pu::DialogRequest& request) {
        EXPECT_EQ(request.Kind, pu::DialogKind::Open);
        ++dialogs;
        return false;
    });
    std::vector<std::string> forms;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<pu::Form*>(&window)) forms.push_back(form->GetText());
        return true;
    });
    ASSERT_TRUE(Commands().IsEnabled(9531));
    Commands().Execute(9531);
    Settle();
    EXPECT_EQ(dialogs + int(forms.size()), 1) << "the picture chooser";
    EXPECT_EQ(Bullet(doc, 0), u"\u00B7") << "cancelled: the bullet stays";
    forms.clear();
    dialogs = 0;
    ASSERT_TRUE(Commands().IsEnabled(9534));
    Commands().Execute(9534);
    Settle();
    EXPECT_EQ(forms, std::vector<std::string>{"List"});
    EXPECT_FALSE(Commands().IsEnabled(9532)) << "no picture to copy";
    pu::SetDialogHook(std::move(oldDialog));
}

// The bullet picture goes to the clipboard as Copy puts a picture there:
// as RTF that holds it and as the picture itself.
TEST_F(BulletBarTest, TheBulletPictureIsCopiedAsAPicture) {
    TDoc& doc = StartBullets();
    TAutoList* list = ListOfHandle(doc, doc.Par(0)->Format[paList]);
    ASSERT_NE(list, nullptr);
    auto picture = std::make_unique<TDocPicture>(&doc);
    picture->Image->SetPackedPng(EncodePng(platform::Bitmap(6, 4)));
    list->Level(0).PictureBullet = static_cast<TDocPicture*>(&AddObject(doc, std::move(picture)));
    PickLabel(doc, 0);
    platform::ClearClipboard();
    ASSERT_TRUE(Commands().IsEnabled(9532));
    Commands().Execute(9532);
    Settle();
    std::string rtf, png;
    ASSERT_TRUE(platform::ClipboardData("text/rtf", rtf));
    EXPECT_NE(rtf.find("\\pict"), std::string::npos);
    ASSERT_TRUE(platform::ClipboardData("image/png", png));
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    EXPECT_EQ(Text(doc, 0), "one") << "the document is left alone";
}

}  // namespace
