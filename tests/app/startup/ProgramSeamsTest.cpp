// The program's own start fills every seam a lower layer leaves to it: the
// start the tests run is the one main() runs, and a seam that must be
// filled and is not fails here, whoever declared it.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/board/ClipLibPanel.h"
#include "app/board/ReplaceClipFileNameFrm.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "app/board/FormatPalette.h"
#include "app/menus/HotKeys.h"
#include "app/toolbars/ToolbarManager.h"
#include "dialogs/options/OptionsDlg.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "docwindow/DocForm.h"
#include "document/layout/Caret.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/structure/InsertFile.h"
#include "editing/structure/StyleTypes.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/write/Backups.h"
#include "formats/write/batch/BatchConversion.h"
#include "foundation/Seams.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "document/undo/Operation.h"
#include "platform/audio/PulsePlayer.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Idle.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/ShellOpen.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "services/ClipLib.h"
#include "services/SoundFixtures.h"
#include "services/SoundManager.h"
#include "services/envelopes/Envelopes.h"
#include "foundation/Managers.h"
#include "foundation/text/Languages.h"

namespace {

namespace pu = platform::ui;

// Seams deliberately left empty after the start, each with its reason.
const std::map<std::string, std::string> kLeftEmpty = {
    {"TPrintHooks.TakeScreenSnapshot",
     "the windows do not paint from a snapshot while printing yet; they paint live, which only flickers"},
    {"TPrintHooks.FreeScreenSnapshot", "comes with the snapshot above"},
    {"TSaveCommandHooks.RememberForPreview",
     "the file preview keeps no remembered password yet: the preview of an encrypted file asks for it"},
    {"TWordListSpeller.RemoveElided",
     "the engines have no rule for elided parts apart from their word normalisation; word counts keep "
     "contracted forms whole"},
};

class ProgramSeamsTest : public main_test::ProgramTest {
protected:
    std::string Text(const TDoc& doc, int32_t par) const {
        const TPar* p = doc.Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
    // The program started with one document of that many paragraphs, its window shown.
    TDoc& Start(int paragraphs = 3) {
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("start.rtf", paragraphs)}));
        pu::PumpEvents(20);
        TDoc& doc = *GetDocDispatcher().Docs.at(0);
        if (TDocForm* form = DocFormOf(doc)) form->SetFocus();
        pu::PumpEvents();
        return doc;
    }
    // The client point in the middle of the caret placed at (par, offset).
    platform::Point PointAt(TDoc& doc, int32_t par, int32_t offset) {
        GoTo(doc, par, offset, 0, 0);
        ComputeCaretXY(doc);
        const platform::Rect r = CaretRect(doc);
        return DocFormOf(doc)->DocToClient(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    int32_t CharAttribute(TDoc& doc, int32_t par, int32_t offset, int attribute) {
        TCharFormat format{};
        FormatOfChar(*doc.Par(par), offset, format);
        return format[attribute];
    }
};

TEST_F(ProgramSeamsTest, TheStartFillsEverySeamThatMustBeFilled) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("seams.rtf")}));
    pu::PumpEvents(20);  // the late start-up message fills a few more
    std::vector<std::string> empty, declared;
    for (const TSeamDeclaration& seam : DeclaredSeams()) {
        declared.push_back(seam.Name);
        if (seam.MayStayEmpty || seam.Filled()) {
            EXPECT_FALSE(kLeftEmpty.count(seam.Name)) << seam.Name << " is filled or may stay empty: drop it from the list";
            continue;
        }
        if (!kLeftEmpty.count(seam.Name)) empty.push_back(seam.Name);
    }
    EXPECT_EQ(empty, std::vector<std::string>{});
    // Every exception names a seam that still exists.
    for (const auto& [name, reason] : kLeftEmpty)
        EXPECT_NE(std::find(declared.begin(), declared.end(), name), declared.end()) << name;
}

// Moving and duplicating text copy through RTF, which the formats layer
// installs at the start.
TEST_F(ProgramSeamsTest, DuplicateSelectionCopiesThroughTheStartedProgram) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("dup.rtf", 2)}));
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    Select(doc, 0, 0, 0, 9, 0);
    GetCommandManager().Execute(3500);
    EXPECT_EQ(Text(doc, 0), "Paragraph Paragraph 1");
}

// Windows kept for the whole run are freed at the program's end, before
// the toolkit goes: freed later, by their static owners, they crash the exit.
TEST_F(ProgramSeamsTest, WindowsKeptForTheRunGoAtTheProgramsEnd) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("exit.rtf")}));
    GetCommandManager().Execute(3580);
    GetCommandManager().Execute(4500);
    pu::PumpEvents();
    ASSERT_NE(InsertSymbolFormIfExists(), nullptr);
    ASSERT_NE(GoToWindow(), nullptr);
    ProgramShutDown();
    EXPECT_EQ(InsertSymbolFormIfExists(), nullptr);
    EXPECT_EQ(GoToWindow(), nullptr);
}

// The highlighter and the font-colour pen paint what the mouse selects, and
// leave only the caret.
TEST_F(ProgramSeamsTest, APenPaintsTheTextTheMouseSelects) {
    const struct {
        int32_t command;
        int attribute;
        int32_t TInternalOptions::*color;
    } pens[] = {{704, caHighlight, &TInternalOptions::HiliteCol}, {705, caColor, &TInternalOptions::FontCol}};
    TDoc& doc = Start();
    for (const auto& pen : pens) {
        SCOPED_TRACE(pen.command);
        GetCommandManager().Execute(pen.command);
        TDocForm& form = *DocFormOf(doc);
        const platform::Point from = PointAt(doc, 0, 0), to = PointAt(doc, 0, 9);
        pu::SimulateMouseDown(form, from.x, from.y);
        pu::SimulateMouseMove(form, from.x + 3, from.y, pu::ssLeft);
        pu::SimulateMouseMove(form, to.x, to.y, pu::ssLeft);
        pu::SimulateMouseUp(form, to.x, to.y);
        pu::PumpEvents();
        EXPECT_EQ(CharAttribute(doc, 0, 0, pen.attribute), Options.Internal.*pen.color);
        EXPECT_EQ(CharAttribute(doc, 0, 8, pen.attribute), Options.Internal.*pen.color);
        EXPECT_NE(CharAttribute(doc, 0, 10, pen.attribute), Options.Internal.*pen.color);
        EXPECT_FALSE(HasSelection(doc));
        GetCommandManager().Execute(700);
    }
}

// Text typed with the highlighter on comes highlighted.
TEST_F(ProgramSeamsTest, TextTypedWithTheHighlighterIsHighlighted) {
    TDoc& doc = Start();
    GetCommandManager().Execute(704);
    GoTo(doc, 1, 0, 0, 0);
    ASSERT_TRUE(pu::SimulateTyping("ab"));
    pu::PumpEvents();
    ASSERT_EQ(Text(doc, 1).substr(0, 2), "ab");
    EXPECT_EQ(CharAttribute(doc, 1, 0, caHighlight), Options.Internal.HiliteCol);
    EXPECT_EQ(CharAttribute(doc, 1, 1, caHighlight), Options.Internal.HiliteCol);
    GetCommandManager().Execute(700);
}

// A right click on the language panel offers the toolbars' language menu.
TEST_F(ProgramSeamsTest, TheLanguagePanelOffersTheLanguageMenu) {
    Options.View.SBarPanels = 0x1FFF;
    Start();
    TMainForm& main = *GetMainForm();
    main.UpdateUI();
    const int x = main.StatusBar->PanelRect(main.PanelIndexOfKind(5)).left + 3;
    EXPECT_EQ(main.StatusBarPopupMenuName(x, 5), "LANGUAGES");
    pu::PopupMenu* menu = main.StatusBarPopup(x, 5);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, ToolbarManager()->LanguageMenu);
    if (menu->OnPopup) menu->OnPopup(menu);
    EXPECT_GT(menu->Items()->Count(), 0);
}

// Save As puts the new name at the top of Recent Documents.
TEST_F(ProgramSeamsTest, SaveAsJoinsTheRecentDocuments) {
    Start();
    const std::string copy = (dir / "saved-as.rtf").string();
    pu::DialogHook oldDialog = pu::SetDialogHook([&](pu::DialogRequest& request) {
        request.FileName = copy;
        request.FilterIndex = 1;
        return true;
    });
    GetCommandManager().Execute(cmFileSaveAs);
    pu::SetDialogHook(std::move(oldDialog));
    const std::vector<std::string>& recent = OptionsHolder().RecentDocs.Items;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), copy);
}

// An inserted file joins the Insert File history; a clip goes in as a clip:
// in the size of the text it joins, and out of the history.
TEST_F(ProgramSeamsTest, InsertedFilesAreRememberedAndClipsTakeTheTextsFormat) {
    TDoc& doc = Start();
    const std::string file = WriteDoc("inserted.rtf", 1);
    const std::string clip = (dir / "clip.rtf").string();
    testing_support::WriteFileBytes(clip, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs40 Big clip\\par }");
    std::vector<std::string>& history = OptionsHolder().InsertDocFiles.Items;
    history.clear();

    GoTo(doc, 1, 0, 0, 0);
    ASSERT_TRUE(InsertFile(doc, file, kDetectDocFormat));
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), file);

    GoTo(doc, 0, 0, 0, 0);
    ASSERT_TRUE(InsertClip(doc, clip));
    ASSERT_EQ(Text(doc, 0).substr(0, 8), "Big clip");
    EXPECT_EQ(CharAttribute(doc, 0, 0, caSize), 24);
    EXPECT_EQ(history.size(), 1u);
}

// Word Count counts the pages and lines of the laid-out document, not of
// the part the window has shown.
TEST_F(ProgramSeamsTest, WordCountCountsAllPages) {
    TDoc& doc = Start(200);
    const TDocStatistics stats = CountStatistics(doc);
    EXPECT_GE(stats.Pages, 4);
    EXPECT_EQ(stats.Lines, 200);
}

// A Format Palette item's key applies it, and the key is not offered as free.
TEST_F(ProgramSeamsTest, AFormatPaletteKeyAppliesItsItem) {
    TDoc& doc = Start();
    const THotKey key = MakeHotKey(hkCtrl | hkShift | hkAlt, 'J');
    THotKeyManager& keys = GetHotKeyManager();
    ASSERT_EQ(keys.FindCommandForKey(key), -1);
    TFormatPalette& palette = FormatPalette();
    ASSERT_GT(palette.Count(), 0);
    palette.Doc->Styles->Style(1)->HotKey = int32_t(key);
    std::vector<THotKey> free;
    keys.ListFreeHotKeys(free, false);
    EXPECT_EQ(std::find(free.begin(), free.end(), key), free.end());

    Select(doc, 0, 0, 0, 9, 0);
    const int32_t undoBefore = doc.UndoIndex;
    EXPECT_TRUE(keys.ExecuteHotKey(key));
    EXPECT_GT(doc.UndoIndex, undoBefore);
}

// A link to an open document brings it forward; with "open hyperlinks in
// place" a link to a document that is not open opens it here.
TEST_F(ProgramSeamsTest, LinksToDocumentsOpenInTheProgram) {
    const std::string a = WriteDoc("a.rtf"), b = WriteDoc("b.rtf"), c = WriteDoc("c.rtf");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", a, b}));
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    TDoc* first = dispatcher.FindDocByFileName(a, true);
    dispatcher.ActivateDocument(dispatcher.FindDocByFileName(b, true));
    EXPECT_EQ(OpenUrlOrFile(a, true), otrActivated);
    EXPECT_EQ(GetActiveDoc(), first);
    Options.LoadSave.OpenHLinksInPlace = true;
    EXPECT_EQ(OpenUrlOrFile(c, true), otrOpenedHere);
    EXPECT_NE(dispatcher.FindDocByFileName(c, true), nullptr);
}

// A zoom keeps the place on the page at the window's top; text-width zoom
// puts the text's left edge near the window's.
TEST_F(ProgramSeamsTest, ZoomKeepsThePageOnScreenAndTextWidthFindsTheTextEdge) {
    TDoc& doc = Start(200);
    RepaginateAll(doc);
    ASSERT_GE(doc.Pages.size(), 3u);
    const int32_t offset = 40;
    doc.ScrollTo(platform::Point{0, doc.Pages[2]->Rect.top + offset});
    ASSERT_EQ(doc.ScrollOrigin[1], doc.Pages[2]->Rect.top + offset);
    doc.SetZoom(200);
    ASSERT_EQ(doc.Zoom, 200);
    EXPECT_NEAR(doc.ScrollOrigin[1] - doc.Pages[2]->Rect.top, offset * 2, 2);

    doc.SetZoom(100);
    GoTo(doc, 0, 0, 0, 0);
    SetZoomMode(doc, zmTextWidth);
    const TPage& page = *doc.Pages.at(size_t(doc.Caret.Page));
    EXPECT_EQ(doc.ScrollOrigin[0], page.Rect.left + doc.TwipsToPixelsX(page.LeftMargin) - 20);
}

// Show More Selections brings a fragment the window does not show into view.
TEST_F(ProgramSeamsTest, ShowMoreSelectionsGoesToAHiddenFragment) {
    TDoc& doc = Start(200);
    Select(doc, 0, 0, 0, 4, 0);
    Select(doc, 150, 0, sfAddFragment, 4, 150);
    ASSERT_EQ(doc.Selection->Count(), 2);
    GetCommandManager().Execute(8050);
    EXPECT_EQ(doc.Caret.Par, 150);
}

// A SYMBOL field naming a font shows its character in that font.
TEST_F(ProgramSeamsTest, ASymbolFieldShowsItsCharacterInItsFont) {
    auto lineEnd = [&](const std::string& instruction) {
        const std::string path = (dir / "symbol.rtf").string();
        testing_support::WriteFileBytes(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24 "
                                              "x{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt W}}x\\par }");
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(path, kDetectDocFormat, odfNormalOpen));
        TDoc& doc = *GetDocDispatcher().Docs.back();
        GoTo(doc, 0, 1000, 0, 0);
        ComputeCaretXY(doc);
        const int32_t x = CaretRect(doc).left;
        GetDocDispatcher().CloseDocument(&doc, true);
        return x;
    };
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    EXPECT_NE(lineEnd("SYMBOL 87 \\\\f \"DejaVu Sans Mono\""), lineEnd("SYMBOL 87"));
}

// AutoCorrect leaves alone a word the spellchecker knows, and a first run's
// recent languages are seeded with the languages that have a spellchecker.
TEST_F(ProgramSeamsTest, AutoCorrectAsksTheSpellcheckerAndAFirstRunListsItsLanguages) {
    testing_support::TempDir spell;
    testing_support::WriteFileBytes(spell / "en.zlx", BuildCompiledLexicon({"CDrom", "the"}, 1033));
    testing_support::WriteFileBytes(spell / "en.vsc",
                                    "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
    testing_support::WriteFileBytes(spell / "de.zlx", BuildCompiledLexicon({"der"}, 1031));
    testing_support::WriteFileBytes(spell / "de.vsc",
                                    "[General]\r\nLanguage=1031\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=de.zlx\r\n");
    const std::string path = (dir / "typed.rtf").string();
    testing_support::WriteFileBytes(
        path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\lang1033\\fs24 x\\par }");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
    TSpellcheckManager& spelling = *GetSpellcheckManager();
    const std::string savedFolder = spelling.Folder;
    spelling.Folder = spell.str();
    spelling.FindEngines();
    ++spelling.DictionaryGeneration;

    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    DocFormOf(doc)->SetFocus();
    pu::PumpEvents();
    GoTo(doc, 0, 0, 0, 0);
    ASSERT_TRUE(pu::SimulateTyping("CDrom THe "));
    pu::PumpEvents();
    EXPECT_EQ(Text(doc, 0), "CDrom The x");

    LangManager().LoadHistory(nullptr);
    const std::vector<int32_t>& recent = LangManager().History();
    EXPECT_NE(std::find(recent.begin(), recent.end(), 1031), recent.end());

    spelling.Engines.clear();
    spelling.Folder = savedFolder;
}

// Page-width zoom follows a change of the page width, and its undo.
TEST_F(ProgramSeamsTest, PageWidthZoomFollowsPageChangesAndTheirUndo) {
    TDoc& doc = Start();
    SetZoomMode(doc, zmPageWidth);
    const int32_t fitted = doc.Zoom;
    TPageParams wider = doc.Sections.at(0)->PageParams;
    wider.Width += wider.Width / 2;
    TFragment whole;
    MainTextRange(doc, whole);
    void* args[] = {&wider, &whole};
    ExecuteOperation(doc, okChangePageSettings, args);
    EXPECT_LT(doc.Zoom, fitted);
    GetCommandManager().Execute(cmEditUndo);
    EXPECT_EQ(doc.Zoom, fitted);
}

// Files a batch conversion reads and writes stay out of Recent Documents;
// documents the user saves join it.
TEST_F(ProgramSeamsTest, ABatchConversionLeavesTheRecentDocumentsAlone) {
    Start();
    std::filesystem::create_directories(dir / "batch");
    testing_support::WriteFileBytes((dir / "batch" / "one.rtf").string(), main_test::SampleRtf(2));
    const std::vector<std::string> before = OptionsHolder().RecentDocs.Items;
    TBatchConversionJob job;
    job.SourceFolder = (dir / "batch").string();
    job.DestFolder = (dir / "converted").string();
    job.Masks = {"*.rtf"};
    ASSERT_TRUE(BatchTargetFormat("TXT", job.Format, job.Flags, job.Extension));
    EXPECT_EQ(RunBatchConversion(job).Converted, 1);
    EXPECT_EQ(OptionsHolder().RecentDocs.Items, before);
}

// Print Preview opens on the caret's page.
TEST_F(ProgramSeamsTest, PrintPreviewShowsTheCaretsPage) {
    TDoc& doc = Start(200);
    RepaginateAll(doc);
    GoTo(doc, 190, 0, 0, 0);
    ASSERT_GE(doc.Caret.Page, 2);
    doc.ScrollTo(platform::Point{0, 0});
    doc.SetPrintPreview(true);
    const TPage& page = *doc.Pages.at(size_t(doc.Caret.Page));
    EXPECT_LE(doc.ScrollOrigin[1], page.Rect.top);
    EXPECT_GT(doc.ScrollOrigin[1] + DocFormOf(doc)->TextArea().Height(), page.Rect.top);
    doc.SetPrintPreview(false);
}

// A list copied into another document takes a copy of its picture bullet,
// owned by that document.
TEST_F(ProgramSeamsTest, AListCopiedIntoAnotherDocumentKeepsItsPictureBullet) {
    TDoc& doc = Start();
    TDoc source(true);
    auto picture = std::make_unique<TDocPicture>(&source);
    picture->Image->SetPackedPng("bullet");
    TAutoList list;
    list.Levels[0].PictureBullet = static_cast<TDocPicture*>(&AddObject(source, std::move(picture)));
    TAutoList copy;
    copy.AssignToDoc(list, doc);
    const TDocPicture* bullet = copy.Levels[0].PictureBullet;
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Doc, &doc);
    EXPECT_EQ(bullet->Image->PackedData, list.Levels[0].PictureBullet->Image->PackedData);
}

// A selection the program makes has the pointer take the shape of what now
// lies under it: over the text just selected, the arrow that drags it.
TEST_F(ProgramSeamsTest, ASelectionChangeRefreshesThePointer) {
    TDoc& doc = Start();
    TDocForm& form = *DocFormOf(doc);
    const platform::Point over = PointAt(doc, 0, 3);
    pu::PumpEvents();
    pu::SimulatePointerAt(form, over.x, over.y);
    pu::PumpEvents();  // whatever the move itself shows is past
    pu::SetControlCursor(form, 0);
    Select(doc, 0, 0, 0, 9, 0);
    pu::PumpEvents();
    EXPECT_EQ(pu::ControlCursor(form), 1);
}

// While a message box shows, lines painted meanwhile are not checked for
// spelling; afterwards they are again.
TEST_F(ProgramSeamsTest, AMessageBoxHoldsBackTheSpellingOfPaintedLines) {
    Start();
    Options.Flags2 |= 0x80;  // check spelling as you type
    bool heldBack = false;
    TMessagePresenter previous = SetMessagePresenter([&](const TMessageRequest& r) {
        heldBack = (GetSpellcheckManager()->Flags & smfMessageBoxOpen) != 0;
        return DefaultMessageResult(r.Buttons);
    });
    ShowMessageBox("Shown.", mkInformation, mbOK);
    SetMessagePresenter(std::move(previous));
    EXPECT_TRUE(heldBack);
    EXPECT_EQ(GetSpellcheckManager()->Flags & smfMessageBoxOpen, 0);
}

// A style made from the style box, and its undo, have the box refilled.
TEST_F(ProgramSeamsTest, ANewStyleAndItsUndoRefillTheStyleBox) {
    TDoc& doc = Start();
    TToolbarManager& toolbars = *ToolbarManager();
    const std::string name = "Fresh Style";
    testing_support::MessageCatcher yes(mrYes);  // add the style the box names
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undone" : "made");
        pu::PumpEvents();
        pu::RunIdleHandler();
        ASSERT_FALSE(toolbars.StylesChanged) << "the idle pass refilled the box";
        if (undo) UndoOperations(doc, true);
        else GetCommandManager().ExecuteWithParam(cmParamStyle, &name);
        EXPECT_EQ(doc.Styles->FindByName(name) >= 0, !undo);
        EXPECT_TRUE(toolbars.StylesChanged);
    }
}

// A save that finds the backup folder over its size limit asks; Cancel
// there opens the backup options.
TEST_F(ProgramSeamsTest, AFullBackupFolderOffersTheBackupOptions) {
    TDoc& doc = Start();
    const std::string savedFolder =
        std::exchange(OptionsHolder().Settings.BackupFolder, (dir / "backups").string() + "/");
    Options.LoadSave.CreateBackup = true;
    Options.LoadSave.Backup_MaxAmount = 1;  // megabytes
    std::filesystem::create_directories(GetBackupFolder());
    testing_support::WriteFileBytes(GetBackupFolder() + "filler.bin", std::string(2 << 20, 'x'));
    std::vector<std::string> opened;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<pu::Form*>(&window)) opened.push_back(form->GetText());
        return true;
    });
    testing_support::MessageCatcher messages(mrCancel);
    Select(doc, 0, 0, 0, 9, 0);
    GetCommandManager().Execute(3500);  // something to save
    GetCommandManager().Execute(cmFileSave);
    pu::PumpEvents();
    pu::SetBlockingWindowObserver({});
    OptionsHolder().Settings.BackupFolder = savedFolder;
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages[0].Text.find("Your backup folder has reached its size limit."), std::string::npos);
    EXPECT_EQ(opened, std::vector<std::string>{"Backup Files"});
}

// A built-in style the document lacks comes from the default template of its
// format when that has it, before the program's own definition.
TEST_F(ProgramSeamsTest, AMissingBuiltInStyleComesFromTheDefaultTemplate) {
    TDoc& doc = Start();
    ASSERT_LT(doc.Styles->FindByType(stylHeader), 0);
    const std::string templ = GetDocDispatcher().TemplatesFolder() + DefaultTemplateName(doc.Format);
    std::filesystem::create_directories(GetDocDispatcher().TemplatesFolder());
    testing_support::WriteFileBytes(templ,
                                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                                    "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\fs40 Header;}}\\pard Template\\par }");
    const int32_t index = EnsureStyleType(doc, stylHeader);
    ASSERT_GE(index, 0);
    const TStyle& header = (*doc.Styles)[index];
    EXPECT_EQ(header.BuiltInType, stylHeader);
    EXPECT_EQ(header.CharFormat[caSize], 40);
    EXPECT_EQ(header.CharFormat[caBold], 1);
    std::filesystem::remove(templ);
}

// A selection the program makes closes the pop-ups standing at the caret.
TEST_F(ProgramSeamsTest, ASelectionChangeClosesTheCaretPopups) {
    TDoc& doc = Start();
    TClipLibFolder folder;
    folder.Path = (dir / "clips").string() + "/";
    folder.Clips = {{"one.txt", {}}};
    ShowClipPopup(&folder);
    ASSERT_TRUE(ClipPopupShown());
    Select(doc, 0, 0, 0, 9, 0);
    EXPECT_FALSE(ClipPopupShown());
    HideClipPopup();
}

// A paste sounds the paste event: here the user's own wave for it.
TEST_F(ProgramSeamsTest, APastePlaysThePasteSound) {
    TDoc& doc = Start();
    const sound_fixtures::Bytes wave = sound_fixtures::PcmWave(1, 16, 4242);
    const std::string file = (dir / "paste.wav").string();
    testing_support::WriteFileBytes(file, std::string(wave.begin(), wave.end()));
    TSoundManager& sounds = *SoundManager();
    sounds.Settings.Overrides = {{file, 2340}};
    std::vector<size_t> started;
    platform::audio::TSoundStartObserver previous = platform::audio::SetSoundStartObserver(
        [&](const platform::audio::TPcmFormat&, size_t bytes) { started.push_back(bytes); });
    ASSERT_TRUE(platform::PutClipboardText("pasted "));
    GoTo(doc, 0, 0, 0, 0);
    GetCommandManager().Execute(cmEditPaste);
    platform::audio::SetSoundStartObserver(std::move(previous));
    sounds.Settings.Overrides.clear();
    EXPECT_EQ(Text(doc, 0).substr(0, 7), "pasted ");
    EXPECT_NE(std::find(started.begin(), started.end(), size_t(4242)), started.end());
}

// An envelope made for an address no address book has offers to add it.
TEST_F(ProgramSeamsTest, AnEnvelopeForANewAddressOffersToAddIt) {
    TDoc& doc = Start();
    testing_support::MessageCatcher no(mrNo);
    TEnvelopeRequest request;
    request.Delivery = "Ann Smith\r\n1 Long Road";
    ASSERT_TRUE(AddEnvelopesToDocument(doc, request));
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_EQ(no.messages[0].Text.rfind("You have just created an envelope", 0), 0u) << no.messages[0].Text;
    EXPECT_NE(no.messages[0].Text.find("Ann Smith"), std::string::npos);
}

// A colour scheme taken with OK lays the windows out again, as Apply does.
// The dialog closing repaints the window anyway; what only the new layout
// does is fit the zoom again, so the window is left with a page-width zoom
// that no longer fits it.
TEST_F(ProgramSeamsTest, AColourSchemeTakenWithOkLaysTheWindowsOutAgain) {
    TDoc& doc = Start();
    const std::string savedScheme = OptionsHolder().ColorSchemeText;
    SetZoomMode(doc, zmPageWidth);
    const int32_t fitted = doc.Zoom;
    doc.SetZoomState(fitted + 40, zmPageWidth);
    SetOptionsShownHook([](TOptionsEditorForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.Pages->SetActivePageIndex(TOptionsEditorForm::kColors);
            f.ColorElementLstBx->SetItemIndex(csPageBackground);
            f.ColorElementLstBx->OnClick(f.ColorElementLstBx);
            f.ColorCmbBx->SetSelectedColor(0x00FFFF);
            f.ColorCmbBx->OnChange(f.ColorCmbBx);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    GetCommandManager().Execute(640);
    SetOptionsShownHook({});
    EXPECT_EQ(int64_t(GetColorManager()->UserPalette()[csPageBackground].Color & 0xFFFFFF), 0x00FFFF);
    EXPECT_EQ(doc.Zoom, fitted);
    OptionsHolder().ColorSchemeText = savedScheme;
    GetColorManager()->ApplyScheme();
}

} // namespace
