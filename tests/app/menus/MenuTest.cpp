// The menus: every item of the built-in menus with its caption, key, hint
// and state in the situations that matter; the upgrade of a saved menu; the
// wiring, refreshing and tidying of live menus; and the generated lists.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandDialogsStub.h"
#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditTyping.h"
#include "app/core/CommandIds.h"
#include "app/menus/MenuWiring.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParObjectLink.h"
#include "document/model/Par.h"
#include "document/undo/Operation.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/graphics/MenuResources.h"
#include "platform/Resources.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

using main_test::MainTest;

// Fixture for the tests that need the live main form. Commands that reach the spy add their id to
// ran, so a test can check what was run by clicks or by Execute. Nothing here empties ran between
// steps; a test clears it just before the action it measures.
class MenuTest : public MainTest {
protected:
    // The base sets up first. SetCommandSpy hands back the spy that was in place, which is kept so
    // that TearDown can restore it.
    void SetUp() override {
        MainTest::SetUp();
        savedSpy_ = SetCommandSpy([this](TCommandGroup, int32_t id, const void*) {
            ran.push_back(id);
            return true;
        });
    }
    // The spy's lambda captures this, so it has to be replaced before the fixture goes away. The
    // order mirrors SetUp: the spy first, the base last.
    void TearDown() override {
        SetCommandSpy(std::move(savedSpy_));
        MainTest::TearDown();
    }
    // Writes a test document under the given name, opens it and returns the active document. The
    // check is an EXPECT because a googletest ASSERT can stand only in a function returning void.
    TDoc& Open(const std::string& name) {
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc(name), 7, odfNormalOpen));
        return *GetDocDispatcher().ActiveDoc;
    }
    // Ids in the order in which the spy saw them, duplicates included, so comparing with a
    // one-element vector proves both which command ran and that it ran once.
    std::vector<int32_t> ran;
    // What the PointerTool hook of the enabling test answers. It is read when the hook is called,
    // so a row may change it after the hook is installed.
    int32_t tool = 0;

private:
    TCommandSpy savedSpy_;
};

std::vector<TMenuResourceItem> Resource(const std::string& name) {
    TMenuResource menu;
    LoadMenuResource(menu, name, true);
    return menu.Items;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Items as "caption=id" with submenus in brackets, for short comparisons.
std::string Shape(const std::vector<TMenuResourceItem>& items) {
    std::string out;
    for (const TMenuResourceItem& i : items) {
        if (!out.empty()) out += ", ";
        // Recursion gives the nesting: a File title with tag 0 holding one item gives "&File=0
        // [&Open...=120]". Accelerator marks stay in the text, so a changed mark shows up as a
        // difference too.
        out += i.Caption + "=" + std::to_string(i.Tag);
        if (!i.Items.empty()) out += " [" + Shape(i.Items) + "]";
    }
    return out;
}

// ---- The table of every item ---------------------------------------------------------

// One line per item: its path, caption with key, hint, and for each of the
// four situations E (enabled) or - and x (checked) or a blank.
constexpr int kSituations = 4;

// Walks one menu for one situation and merges the result into two parallel vectors: lines[n] is
// the text of a row and states[n] its columns for the four situations. Both must be passed on
// unchanged from call to call, because a row found in an earlier situation is reused rather than
// added again.
void Describe(pu::MenuItem& parent, const std::string& path, int situation, std::vector<std::string>& lines,
              std::vector<std::string>& states) {
    for (int i = 0; i < parent.Count(); ++i) {
        pu::MenuItem& item = *parent.Items(i);
        // Hidden items give no row, so an item that is hidden in one situation and visible in
        // another keeps ".." in the column where it was hidden.
        if (item.IsSeparator() || !item.Visible()) continue;
        // The path takes the caption up to the tab, without the key. With no tab, find returns
        // npos and substr yields the whole caption.
        const std::string here = path + "/" + item.Caption().substr(0, item.Caption().find('\t'));
        // The children come before the parent's own row, so in the table a submenu's items stand
        // above the submenu itself when that has a command.
        if (item.Count() > 0) Describe(item, here, situation, lines, states);
        // A plain submenu title has no command to describe, so it appears only as part of its
        // children's paths. An item without command and without children still gets a row.
        if (item.Command == 0 && item.Count() > 0) continue;
        const size_t tab = item.Caption().find('\t');
        const std::string key = tab == std::string::npos ? "" : item.Caption().substr(tab + 1);
        // The whole text is the identity of a row. An item whose caption, key or hint changes
        // between situations therefore gets a second row, with ".." in the columns that belong to
        // the other wording.
        const std::string row = here + "\t" + std::to_string(item.Command) + "\t" + key + "\t" +
                                GetCommandManager().GetCommandHint(item.Command);
        const std::string state = std::string(item.Enabled() ? "E" : "-") + (item.Checked() ? "x" : " ");
        // Rows keep the order in which they were first met, which makes the table stable from run
        // to run. Two items with exactly the same text share a row, and the later one sets its
        // state.
        auto found = std::find(lines.begin(), lines.end(), row);
        if (found == lines.end()) {
            lines.push_back(row);
            // ".." where the item is not in the menu (a generated list).
            states.push_back(std::string(3 * kSituations - 1, ' '));
            // Each situation takes two characters and a blank, so four situations need 3 * 4 - 1 =
            // 11 characters, with columns starting at 0, 3, 6 and 9.
            for (int k = 0; k < kSituations; ++k) states.back().replace(size_t(3 * k), 2, "..");
            found = lines.end() - 1;
        }
        // Situation 2, for instance, overwrites characters 6 and 7 and leaves the other columns
        // alone.
        states[size_t(found - lines.begin())].replace(size_t(3 * situation), 2, state);
    }
}

// Compares every visible item with a table kept as a fixture file. The four snapshots follow one
// another on the same menus, so each step must undo what the one before it set up, as the
// read-only flag is cleared before the selection is made.
TEST_F(MenuTest, EveryItemOfTheBuiltInMenusInFourSituations) {
    SetCommandDialogs(command_test::StubCommandDialogs());
    // Only the document of this test is in the recent list.
    const std::vector<std::string> savedRecent = std::exchange(OptionsHolder().RecentDocs.Items, {});
    // The flag tells the refresh that the list in the menu no longer matches the options.
    // Otherwise file names left by earlier tests could end up in the table.
    GetCommandManager().Flags |= cfRecentStale;
    main->RefreshMenuLists();
    std::vector<std::unique_ptr<pu::PopupMenu>> popups;
    // roots holds plain pointers: the main menu belongs to the form and the others to popups,
    // which therefore has to live until the last snapshot.
    std::vector<pu::MenuItem*> roots{main->MainMenu->Items()};
    for (const char* name : {"DOCPROJECT", "TLBAR", "STATBAR", "STATBAR_SPLCHCK", "STATBAR_WRITINGDATA", "DOCBAR"}) {
        popups.push_back(std::unique_ptr<pu::PopupMenu>(CreatePopupFromResource(nullptr, name)));
        roots.push_back(popups.back()->Items());
    }
    // Parallel to roots, the main menu first and then the popups in the order of the loop above. A
    // popup added to one list must be added to the other at the same place, or its rows get the
    // wrong path.
    const char* names[] = {"MAIN", "DOCPROJECT", "TLBAR", "STATBAR", "STATBAR_SPLCHCK", "STATBAR_WRITINGDATA", "DOCBAR"};
    std::vector<std::string> lines, states;
    int situation = 0;
    auto snapshot = [&] {
        for (size_t r = 0; r < roots.size(); ++r) {
            // The second argument is true for a popup and false for the main menu; root 0 is the
            // main menu.
            UpdateMenu(roots[r], r != 0);
            Describe(*roots[r], names[r], situation, lines, states);
        }
        // Moves on only after all roots are described, so they share a column. A fifth snapshot
        // would start at character 12 of an 11-character string and std::string::replace would
        // throw, so kSituations has to grow with the calls.
        ++situation;
    };
    // No document.
    snapshot();
    // A read-only document with the caret at its start.
    TDoc& doc = Open("a.rtf");
    doc.SetFlag(dfOpenedReadOnly, true);
    main->UpdateUI();
    snapshot();
    // A selection.
    doc.SetFlag(dfOpenedReadOnly, false);
    SelectStory(doc);
    snapshot();
    // An enabled item runs its command, once.
    pu::MenuItem* copy = main->MainMenu->Items()->FindByCommand(cmEditCopy);
    ASSERT_TRUE(copy && copy->Enabled());
    // Emptied here so that only what the click causes is compared below.
    ran.clear();
    copy->Click();
    EXPECT_EQ(ran, std::vector<int32_t>{cmEditCopy});
    // A header being edited.
    EditHeaderFooter(doc, nullptr, 0, nullptr);
    // Without a header being edited the last column would silently record the states of the main
    // text, so the test stops here instead.
    ASSERT_NE(doc.EditedHeaderFooter, nullptr);
    snapshot();

    std::ostringstream actual;
    for (size_t i = 0; i < lines.size(); ++i) actual << lines[i] << "\t" << states[i] << "\n";
    const std::filesystem::path table = testing_support::FixturePath("menus/MenuItems.txt");
    // With the variable set, the table is rewritten from the present menus before it is read, so
    // the comparison then passes. The temporary stream is closed at the end of the statement,
    // which puts the text in the file before the next line opens it.
    if (std::getenv("VEL_WRITE_MENU_TABLE")) std::ofstream(table) << actual.str();
    // A table that cannot be opened leaves the expected text empty, and the comparison then fails
    // because the menus do give rows.
    std::ifstream in(table);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual.str(), expected.str()) << "the table of menu items differs from " << table;
    SetCommandDialogs({});
    // The recent list and the dialogs are global to the program, so they are put back for the
    // tests that run after this one.
    OptionsHolder().RecentDocs.Items = savedRecent;
}

// ---- Enabling and check state ---------------------------------------------------------

TEST_F(MenuTest, EnablingFollowsTheDocumentAndTheProgram) {
    SetCommandDialogs(command_test::StubCommandDialogs());
    TCommandManager& m = GetCommandManager();
    // One row builds a situation with setUp and asks for the state of a single command id in it.
    // The command is not executed.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t id;
        bool enabled;
    };
    // Returns a function that opens w0.rtf, w1.rtf and so on when the row is run, not when the
    // table is built. count is captured by value because the inner function outlives this call.
    auto docs = [this](int count) {
        return [this, count] {
            for (int n = 0; n < count; ++n) Open("w" + std::to_string(n) + ".rtf");
        };
    };
    auto none = [] {};
    // Pretends to be in full screen with the given mask of interface parts. The two masks used
    // differ in bit 0x04: with 0x80 the ruler is greyed, with 0x84 it stays enabled. The loop
    // resets the hook after each row but not the mask, which the rows out of full screen show to
    // have no effect there.
    auto fullScreen = [](uint8_t gui) {
        Options.View.FS_GUI = gui;
        CommandDialogs().FullScreenOn = [] { return true; };
    };
    // A document of the given text; the caret on the first character of
    // that code when one is given.
    auto openRtf = [this](const std::string& rtf, int code) {
        const std::string path = (dir / "own.rtf").string();
        testing_support::WriteFileBytes(path, rtf);
        ASSERT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        TDoc& doc = *GetActiveDoc();
        // A negative code keeps the caret where opening the document put it, as in the bookmark
        // row.
        if (code < 0) return;
        // Takes the first match in document order. The hyperlink row searches for 'i', which in
        // its document occurs only in the shown text "link", so the caret lands inside the field.
        for (int32_t par = 0; par < doc.ParCount(); ++par)
            for (int32_t k = 0; k < doc.Par(par)->Text.Size; ++k)
                if (doc.Par(par)->Text.Data[k] == code) {
                    doc.Caret = {par, k, 0, 0};
                    return;
                }
        // Stops a row whose character is absent from being judged with the caret in the wrong
        // place.
        FAIL() << "no character " << code;
    };
    // Opens a text with one footnote and moves the caret into the footnote story. The loop runs
    // through all paragraphs, so with several footnote paragraphs the last would win.
    auto noteDoc = [this] {
        const std::string path = (dir / "note.rtf").string();
        testing_support::WriteFileBytes(path, "{\\rtf1\\ansi Text{\\footnote \\pard Note text\\par}\\par}");
        ASSERT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        TDoc& doc = *GetActiveDoc();
        for (int32_t par = 0; par < doc.ParCount(); ++par)
            if (doc.StoryOf(par) == stFootnotes) doc.Caret = {par, 0, 0, 0};
        // Guards the rows that use it: if the note had not been read, the caret would still be in
        // the main text and the states would mean something else.
        ASSERT_EQ(doc.StoryOf(doc.Caret.Par), stFootnotes);
    };
    const Case cases[] = {
        {"no document: Open", none, 120, true},
        {"no document: Close", none, 140, false},
        {"no document: side by side", none, 90400, false},
        {"no document: About", none, 101220, true},
        {"no document: Undo", none, cmEditUndo, false},
        {"no document: an id outside every range", none, 250000, false},
        {"a document: an id outside every range", docs(1), 59999, false},
        {"no document: zoom", none, 206100, false},
        {"two documents: the third window", docs(2), 90107, false},
        {"three documents: the third window", docs(3), 90107, true},
        {"two documents: side by side", docs(2), 90400, true},
        {"a document: a page break", docs(1), 3002, true},
        {"a header edited: a page break", [&] { docs(1)(); EditHeaderFooter(*GetActiveDoc(), nullptr, 0, nullptr); },
         3002, false},
        {"a header edited: select section", [&] { docs(1)(); EditHeaderFooter(*GetActiveDoc(), nullptr, 0, nullptr); },
         3805, false},
        {"a header edited: header commands", [&] { docs(1)(); EditHeaderFooter(*GetActiveDoc(), nullptr, 0, nullptr); },
         7300, true},
        {"the main text: header commands", docs(1), 7300, false},
        {"print preview: special symbols", [&] { docs(1)(); GetActiveDoc()->PrintPreview = 1; }, 6000, false},
        {"draft: page margin borders", [&] { docs(1)(); GetActiveDoc()->ViewMode = vmDraft; }, 6020, false},
        {"draft: the vertical ruler", [&] { docs(1)(); GetActiveDoc()->ViewMode = vmDraft; }, 6065, false},
        {"page width: the horizontal scroll bar", [&] { docs(1)(); GetActiveDoc()->ZoomMode = zmPageWidth; }, 6080,
         false},
        {"the Format Brush: the format picker", [&] { tool = 2; }, 706, false},
        {"no writing time: reset it", docs(1), 1400, false},
        {"no spellchecking as you type: underline misspellings", [] { Options.Flags2 &= ~uint16_t(0x80); }, 828,
         false},
        {"full screen without rulers: the ruler", [&] { docs(1)(); fullScreen(0x80); }, 6060, false},
        {"full screen without the document bar", [&] { docs(1)(); fullScreen(0x80); }, 6100, false},
        {"full screen without toolbars: large buttons", [&] { fullScreen(0x80); }, 6250, false},
        {"full screen keeping the rulers: the ruler", [&] { docs(1)(); fullScreen(0x84); }, 6060, true},
        {"out of full screen: the ruler", docs(1), 6060, true},
        {"out of full screen: large buttons", none, 6250, true},
        {"the caret in a footnote: a page break", [&] { noteDoc(); }, 3002, false},
        {"the caret in a footnote: a footnote", [&] { noteDoc(); }, 5051, true},
        {"a header edited: a footnote", [&] { docs(1)(); EditHeaderFooter(*GetActiveDoc(), nullptr, 0, nullptr); },
         5051, false},
        {"no paragraph format copied: paste it", docs(1), 9040, false},
        {"the caret on a section break: its kind", [&] { openRtf("{\\rtf1\\ansi One\\sect Two\\par}", 3); }, 15651, true},
        {"the caret on plain text: a section break kind", docs(1), 15651, false},
        {"bookmarks: the next one", [&] { openRtf("{\\rtf1\\ansi {\\*\\bkmkstart a}One{\\*\\bkmkend a}\\par}", -1); },
         4511, true},
        {"no bookmarks: the next one", docs(1), 4511, false},
        {"the caret in a hyperlink: edit it",
         [&] { openRtf("{\\rtf1\\ansi A {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt link}} B\\par}", 'i'); },
         4541, true},
        {"no hyperlink at the caret: edit one", docs(1), 4541, false},
        {"no section highlighted: merge sections", docs(1), 15662, false},
    };
    // Each row starts from no open document, pointer tool 0 and fresh hooks, and cleans up after
    // itself, so rows can be added or reordered freely.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCommandHooks({});
        tool = 0;
        TCommandHooks hooks;
        // Answers with the fixture's field at the time of the call, so the Format Brush row can
        // set tool to 2 in its setUp, after the hook is in place.
        hooks.PointerTool = [this] { return tool; };
        SetCommandHooks(std::move(hooks));
        c.setUp();
        EXPECT_EQ(m.IsEnabled(c.id), c.enabled);
        // Rows without a document have nothing to reset. The others get back the ordinary preview,
        // view and zoom settings before the documents are closed.
        if (TDoc* doc = GetActiveDoc()) {
            doc->PrintPreview = 0;
            doc->ViewMode = vmPrintLayout;
            doc->ZoomMode = zmFixed;
        }
        GetDocDispatcher().CloseAll();
        // Puts back the bit for spellchecking as you type, which one row clears; the following
        // rows would otherwise run without it.
        Options.Flags2 |= 0x80;
        CommandDialogs().FullScreenOn = {};
    }
    SetCommandHooks({});
    SetCommandDialogs({});
}

// Builds a real picture in memory, embeds it in a document and checks the range of commands 15050
// to 15057 against its number of colours.
TEST_F(MenuTest, ColourReductionsOfferOnlyFewerColoursThanThePictureHas) {
    // A picture of 16 colours, selected.
    platform::Bitmap bitmap(16, 4, 24);
    // Column x is painted 0x101010 * x, from 0x000000 to 0xF0F0F0. That makes exactly 16 different
    // colours; the four rows repeat them.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 16; ++x) bitmap.SetPixel(x, y, platform::ColorRef(0x101010 * x));
    // RTF holds picture data as hexadecimal text, two digits for a byte, high half first. The
    // first byte of a PNG, 0x89, becomes "89".
    std::string hex;
    for (unsigned char ch : EncodePng(bitmap)) {
        hex += "0123456789abcdef"[ch >> 4];
        hex += "0123456789abcdef"[ch & 15];
    }
    const std::string path = (dir / "picture.rtf").string();
    testing_support::WriteFileBytes(path, "{\\rtf1\\ansi Ab {\\pict\\pngblip\\picwgoal900\\pichgoal300 " + hex + "} cd\\par}");
    ASSERT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
    TDoc& doc = *GetActiveDoc();
    TCommandManager& m = GetCommandManager();
    EXPECT_FALSE(m.IsEnabled(15050)) << "nothing selected";
    // "Ab " takes positions 0 to 2, so the picture is the single character at position 3, and the
    // selection from 3 to 4 holds just that.
    Select(doc, 0, 3, 0, 4, 0);
    // 2, 4 and 8 colours are fewer than 16; 16 and more are not.
    for (int32_t id = 15050; id <= 15057; ++id) EXPECT_EQ(m.IsEnabled(id), id <= 15052) << id;
}

// Checks each id twice with the same document open, first without any dialogs and then with the
// stub set, so that the dialogs are the only difference between greyed and enabled.
TEST_F(MenuTest, ACommandWhoseDialogIsMissingIsGreyed) {
    Open("a.rtf");
    TCommandManager& m = GetCommandManager();
    for (int32_t id : {12000, 9000, 280, 100000, 640}) {
        SCOPED_TRACE(id);
        SetCommandDialogs({});
        EXPECT_FALSE(m.IsEnabled(id));
        // Execute is called directly, not through a menu item, so this shows that the command
        // manager itself refuses a greyed command.
        ran.clear();
        m.Execute(id);
        EXPECT_TRUE(ran.empty()) << "a greyed command does not run";
        SetCommandDialogs(command_test::StubCommandDialogs());
        EXPECT_TRUE(m.IsEnabled(id));
    }
    SetCommandDialogs({});
}

// In the rows, GetCheckState gives 0 for checked, 1 for not checked and 2 for a selection with
// mixed values. The test writes the values straight into the selection state instead of formatting
// text.
TEST_F(MenuTest, CheckStatesShowMixedSelectionsAndExactValues) {
    TDoc& doc = Open("a.rtf");
    TCommandManager& m = GetCommandManager();
    // A reference, not a copy: what the rows write through it is what GetCheckState reads for the
    // active document.
    TSelectionState& sel = SelectionStateOf(doc);
    struct Case {
        const char* what;
        int32_t id;
        int attribute;  // character attribute, or 100 + paragraph attribute
        int32_t value;
        int32_t state;
    } cases[] = {
        {"bold", 12120, caBold, 1, 0},
        {"not bold", 12120, caBold, 0, 1},
        {"half bold", 12120, caBold, NotSet, 2},
        {"double underline", 12162, caUnderline, 3, 0},
        {"single underline for the double button", 12162, caUnderline, 1, 1},
        {"mixed underline", 12160, caUnderline, NotSet, 2},
        {"superscript", 12180, caVertPos, 1, 0},
        {"subscript for the superscript button", 12180, caVertPos, 2, 1},
        {"centred", 9081, 100 + paAlignment, 1, 0},
        {"centred for the left button", 9080, 100 + paAlignment, 1, 1},
        {"mixed alignment", 9083, 100 + paAlignment, NotSet, 2},
        {"keep with next", 9270, 100 + paKeepWithNext, 1, 0},
        {"mixed keep together", 9271, 100 + paKeepLines, NotSet, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TCharFormat chars = sel.SelCharFormat;
        // One number addresses two tables: 100 + paAlignment goes to SelParFormat[paAlignment],
        // while caBold goes to SelCharFormat[caBold]. This works as long as the character
        // attributes used here stay below 100.
        const TParFormat pars = sel.SelParFormat;
        if (c.attribute >= 100) sel.SelParFormat[c.attribute - 100] = c.value;
        else sel.SelCharFormat[c.attribute] = c.value;
        EXPECT_EQ(m.GetCheckState(c.id), c.state);
        // Puts back the formats copied before the row, so a value such as NotSet does not reach
        // the next one.
        sel.SelCharFormat = chars;
        sel.SelParFormat = pars;
    }
    // A bulleted paragraph: Bullets checked, Numbering and Outline not; the
    // level can be chosen only in a nine-level list.
    {
        const std::string path = (dir / "list.rtf").string();
        testing_support::WriteFileBytes(
            path, "{\\rtf1\\ansi{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}"
                  "\\fi-360\\li720 Item\\par}");
        ASSERT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        TDoc& listDoc = *GetActiveDoc();
        ASSERT_NE(listDoc.Par(0)->Format[paList], 0) << "the paragraph is in a list";
        listDoc.Caret = {0, 1, 0, 0};
        // Moving the caret by assignment does not by itself bring the selection's formats up to
        // date, and the check states are taken from those formats.
        UpdateSelectionFormat(listDoc);
        ASSERT_EQ(SelectionStateOf(listDoc).SelParFormat[paList], listDoc.Par(0)->Format[paList]);
        EXPECT_EQ(m.GetCheckState(9320), 0);
        EXPECT_EQ(m.GetCheckState(9321), 1);
        EXPECT_EQ(m.GetCheckState(9322), 1);
        EXPECT_TRUE(m.IsEnabled(9360));
        EXPECT_FALSE(m.IsEnabled(9361));
        // Marks the level as differing within the selection while the list stays the same, which
        // is enough to turn Bullets from checked into mixed.
        SelectionStateOf(listDoc).SelParFormat[paListLevel] = NotSet;
        EXPECT_EQ(m.GetCheckState(9320), 2) << "mixed levels";
        // Closes the list document so that a.rtf is active again. The spacing checks below write
        // into sel, which belongs to a.rtf, and would have no effect on the result while another
        // document was active.
        GetDocDispatcher().CloseDocument(&listDoc, true);
    }
    // Single spacing is 240 with the multiple flag: an exact 12 points is not.
    for (int32_t multiple : {1, 0}) {
        sel.SelParFormat[paLineSpacing] = 240;
        sel.SelParFormat[paLineSpacingMultiple] = multiple;
        // With the flag, 240 is recognised as single spacing and gives 0; the same 240 without it
        // gives 1.
        EXPECT_EQ(m.GetCheckState(9180), multiple ? 0 : 1);
    }
    GetDocDispatcher().CloseAll();
    EXPECT_EQ(m.GetCheckState(12120), 1) << "no document: nothing is checked";
}

// ---- The upgrade of a saved menu -------------------------------------------------------

TEST(MenuUpgradeTest, ASavedMenuGainsTheCommandsNewerThanItsVersion) {
    // Builds one item with an optional submenu, so that a whole menu can be written as a nested
    // expression.
    auto item = [](const char* caption, int32_t tag, std::vector<TMenuResourceItem> sub = {}) {
        TMenuResourceItem i;
        i.Caption = caption;
        i.Tag = tag;
        i.Items = std::move(sub);
        return i;
    };
    // Holds the anchors beside which new commands are placed: 231, 6020 and 650. It also holds the
    // old item 660 in the File menu, which the upgrade must take out.
    const std::vector<TMenuResourceItem> saved = {
        item("&File", 0, {item("Save As &eBook...", 231), item("&Old Install", 660)}),
        item("&View", 0, {item("&Special Symbols", 6000), item("Page &Margin Borders", 6020)}),
        item("&Tools", 0, {item("File &Associations...", 650)}),
    };
    // menu is the row's own copy because the upgrade edits it in place, which is also why the loop
    // below takes the row by non-const reference.
    struct Case {
        const char* what;
        int32_t version;
        std::vector<TMenuResourceItem> menu;
        bool changed;
        const char* shape;
    } cases[] = {
        {"a menu of the current version stays", 10606001, saved, false,
         "&File=0 [Save As &eBook...=231, &Old Install=660], &View=0 [&Special Symbols=6000, Page &Margin "
         "Borders=6020], &Tools=0 [File &Associations...=650]"},
        {"an old menu gains everything, the old install item replaced", 10605000, saved, true,
         "&File=0 [Save As &eBook...=231, Batch Conversion...=233], &View=0 [&Special Symbols=6000, "
         "Draft View=8100, Print Layout View=8101, Page &Margin Borders=6020], &Tools=0 [File &Associations...=650, "
         "?=660, Factory Settings...=647]"},
        {"a missing anchor adds nothing", 10606000, {item("&File", 0, {item("&Open...", 120)})}, false,
         "&File=0 [&Open...=120]"},
        {"a command already beside its anchor is not added twice", 10606000,
         {item("&Tools", 0, {item("?", 660), item("&Factory", 647)})}, false, "&Tools=0 [?=660, &Factory=647]"},
        {"before its anchor, already there", 10605000,
         {item("&View", 0, {item("Print", 8101), item("Margins", 6020)})}, false, "&View=0 [Print=8101, Margins=6020]"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For version 10605000, 233 goes behind 231, the pair 8100 and 8101 before 6020, and 660
        // leaves the File menu to stand behind 650, followed by 647. In the last row 8101 already
        // stands before 6020; that counts as present, and 8100 is not added on its own. The result
        // must be false whenever nothing was changed.
        EXPECT_EQ(UpgradeMainMenuData(c.menu, c.version), c.changed);
        EXPECT_EQ(Shape(c.menu), c.shape);
    }
}

// Runs three starts in turn: with an old saved menu, with damaged data and with none. The version
// and the saved data are global, so the order of the steps matters.
TEST_F(MenuTest, AnUpgradedSavedMenuIsKeptForTheNextRunAndTheBuiltInOneNeverUpgraded) {
    const int32_t savedVersion = LastRunVersion;
    // A saved menu of an old version, missing Draft and Print Layout.
    std::vector<TMenuResourceItem> old = Resource("MAIN");
    std::vector<TMenuResourceItem>& view = old[2].Items;
    // Item 2 is the View menu. What remains after dropping its first three items begins with 6000
    // and 6020, so the upgrade has a 6020 to put the missing commands in front of.
    view.erase(view.begin(), view.begin() + 3);
    Options.Internal.MainMenuData = SaveMenuToMemory(old, IsPlaceholderCommand);
    // A copy taken before the build, to show that the upgraded menu was written back to the
    // options.
    const std::vector<uint8_t> before = Options.Internal.MainMenuData;
    LastRunVersion = 10605000;
    StartingUp = true;
    // A new form is needed because the fixture's form already has its menu. The assignment
    // destroys the old form, and with it the menus and items that pointers from it refer to.
    main = std::make_unique<TMainForm>(nullptr);
    main->BuildMainMenu();
    StartingUp = false;
    EXPECT_NE(Options.Internal.MainMenuData, before);
    pu::MenuItem* viewMenu = main->MainMenu->Items()->Items(2);
    ASSERT_NE(viewMenu, nullptr);
    // The upgraded order, 6000 then 8100, 8101 and 6020, differs from the built-in one, where 8100
    // comes first. It proves that the user's arrangement was extended and not replaced.
    EXPECT_EQ(viewMenu->Items(0)->Command, 6000);
    EXPECT_EQ(viewMenu->Items(1)->Command, 8100);
    EXPECT_EQ(viewMenu->Items(2)->Command, 8101);
    EXPECT_EQ(viewMenu->Items(3)->Command, 6020);

    // Damaged data that gives no menu: the built-in one, the data left alone.
    Options.Internal.MainMenuData = {0xFF, 0xFF, 0x03};
    main = std::make_unique<TMainForm>(nullptr);
    main->BuildMainMenu();
    // The built-in menu has 8 titles. The damaged bytes are compared exactly below, since falling
    // back must not overwrite them.
    EXPECT_EQ(main->MainMenu->Items()->Count(), 8);
    EXPECT_EQ(Options.Internal.MainMenuData, (std::vector<uint8_t>{0xFF, 0xFF, 0x03}));

    // Without saved data the built-in menu, never upgraded nor saved.
    Options.Internal.MainMenuData.clear();
    // LastRunVersion is still the old one, so an upgrade would be due here if the built-in menu
    // were treated like a saved one.
    StartingUp = true;
    main = std::make_unique<TMainForm>(nullptr);
    main->BuildMainMenu();
    StartingUp = false;
    EXPECT_TRUE(Options.Internal.MainMenuData.empty());
    // 8100 in first place is the order of the built-in View menu, unlike in the upgraded menu
    // above.
    EXPECT_EQ(main->MainMenu->Items()->Items(2)->Items(0)->Command, 8100);
    LastRunVersion = savedVersion;
}

// Covers changes made while the program runs: RebuildMainMenu takes up new menu data, while
// WireAllMenus keeps the items and only renews what is wired to them, such as the key.
TEST_F(MenuTest, ARebuiltMenuFollowsTheSavedMenuAndRewiredMenusTheKeyOption) {
    // The user's menu: one title with Copy.
    std::vector<TMenuResourceItem> mine(1);
    mine[0].Caption = "&Mine";
    mine[0].Items.push_back({"&Copy", cmEditCopy, true, {}});
    Options.Internal.MainMenuData = SaveMenuToMemory(mine, IsPlaceholderCommand);
    main->RebuildMainMenu();
    ASSERT_EQ(main->MainMenu->Items()->Count(), 1);
    // The data had only "&Copy"; the key was added after the tab when the menu was rebuilt.
    EXPECT_EQ(main->MainMenu->Items()->Items(0)->Items(0)->Caption(), "&Copy\tCtrl+C");
    EXPECT_EQ(main->WindowMenu, nullptr) << "no window list in this menu";
    main->UpdateUI();  // nothing to refresh there, and nothing breaks
    Options.Internal.ShowHotKeys = false;
    main->WireAllMenus();
    EXPECT_EQ(main->MainMenu->Items()->Items(0)->Items(0)->Caption(), "&Copy");
    Options.Internal.ShowHotKeys = true;
    // With the data empty, the rebuild returns to the built-in menu, and the window list comes
    // back with it.
    Options.Internal.MainMenuData.clear();
    main->RebuildMainMenu();
    EXPECT_EQ(main->MainMenu->Items()->Count(), 8);
    EXPECT_NE(main->WindowMenu, nullptr);
}

// ---- Wiring and refreshing --------------------------------------------------------------

TEST_F(MenuTest, WiringGivesEachItemItsCurrentKeyOnce) {
    pu::MenuItem* copy = main->MainMenu->Items()->FindByCommand(cmEditCopy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Caption(), "&Copy\tCtrl+C");
    // Plants an outdated key. Wiring must replace what follows the tab, not append a second key to
    // it.
    copy->SetCaption("&Copy\tCtrl+Ins");
    WireMenu(main->MainMenu->Items());
    EXPECT_EQ(copy->Caption(), "&Copy\tCtrl+C");
    // Separators carry no text; they are only drawn as lines.
    pu::MenuItem* edit = main->MainMenu->Items()->Items(1);
    EXPECT_TRUE(edit->Items(2)->IsSeparator());

    Options.Internal.ShowHotKeys = false;
    WireMenu(main->MainMenu->Items());
    // With the option off, the tab goes as well as the key, so nothing is left to align in the key
    // column.
    EXPECT_EQ(copy->Caption(), "&Copy");
    Options.Internal.ShowHotKeys = true;

    // The numbered window items never get a key.
    Open("a.rtf");
    // The window items are generated from the open documents, so the first one can be looked up
    // only after the document is open and the lists are refreshed.
    main->UpdateUI();
    pu::MenuItem* first = main->WindowMenu->FindByCommand(cmWindowActivate1);
    ASSERT_NE(first, nullptr);
    WireMenu(main->MainMenu->Items());
    EXPECT_EQ(first->Caption().find('\t'), std::string::npos);
}

// The caption depends on the program's location and is set by UpdateMenu, so a change of location
// shows at the next refresh without rebuilding the menu.
TEST_F(MenuTest, TheInstallItemNamesWhereTheCopyGoes) {
    pu::MenuItem* install = main->MainMenu->Items()->FindByCommand(cmToolsInstallPortable);
    ASSERT_NE(install, nullptr);
    const TProgramLocation saved = ProgramLocation();
    for (bool portable : {false, true}) {
        TProgramLocation location = saved;
        location.Portable = portable;
        SetProgramLocation(location);
        UpdateMenu(main->MainMenu->Items(), false);
        // Compares the caption up to the tab, so the test does not depend on a key being assigned
        // to the command.
        EXPECT_EQ(install->Caption().substr(0, install->Caption().find('\t')),
                  portable ? "Install to PC..." : "Install to Removable Drive...");
    }
    SetProgramLocation(saved);
}

TEST_F(MenuTest, APopupMenuRunsItsCommandsMarkedAsFromAPopup) {
    SetCommandDialogs(command_test::StubCommandDialogs());
    std::vector<uint32_t> flags;
    // Replaces the fixture's spy for this test, because the flag has to be read at the moment the
    // command runs. TearDown still restores the spy saved in SetUp.
    SetCommandSpy([&](TCommandGroup, int32_t, const void*) {
        flags.push_back(GetCommandManager().Flags & cfFromPopupMenu);
        return true;
    });
    std::unique_ptr<pu::PopupMenu> popup(CreatePopupFromResource(nullptr, "STATBAR"));
    Open("a.rtf");
    UpdateMenu(popup->Items(), true);
    popup->Items()->FindByCommand(644)->Click();
    main->MainMenu->Items()->FindByCommand(644)->Click();
    // The same command is clicked in both menus. Only the run from the popup sees the flag, and
    // the flag is gone again afterwards, so it cannot mark a later command.
    EXPECT_EQ(flags, (std::vector<uint32_t>{cfFromPopupMenu, 0}));
    EXPECT_EQ(GetCommandManager().Flags & cfFromPopupMenu, 0u);
    SetCommandDialogs({});
}

// With nothing to undo, the caption is a plain sentence without a key, and the item is greyed.
// After a typing command it names the operation and shows the key again.
TEST_F(MenuTest, UndoAndRedoNameTheirOperation) {
    TDoc& doc = Open("a.rtf");
    pu::MenuItem* undo = main->MainMenu->Items()->FindByCommand(cmEditUndo);
    pu::MenuItem* redo = main->MainMenu->Items()->FindByCommand(cmEditRedo);
    main->UpdateUI();
    EXPECT_EQ(undo->Caption(), "No operation to undo");
    EXPECT_FALSE(undo->Enabled());
    EXPECT_EQ(redo->Caption(), "No operation to redo");
    doc.SetFlag(dfNoWindow, false);  // its operations are kept as a window's are
    ASSERT_TRUE(ExecuteTypingCommand(doc, cmEditInsertTab));
    main->UpdateUI();
    EXPECT_TRUE(undo->Enabled());
    // rfind with position 0 is a test for a prefix. The operation's name after "&Undo " is left
    // open, so rewording it does not break this test.
    EXPECT_EQ(undo->Caption().rfind("&Undo ", 0), 0u) << undo->Caption();
    EXPECT_NE(undo->Caption().find("\tCtrl+Z"), std::string::npos) << undo->Caption();
}

TEST_F(MenuTest, AMenuIsUpToDateAsItOpensAndPopupsShowTheDefaultNewFormat) {
    pu::MenuItem* file = main->MainMenu->Items()->Items(0);
    pu::MenuItem* close = file->FindByCommand(cmFileClose);
    // Refreshed once with no document open, so that Close starts out greyed and the change seen
    // later must come from opening the menu.
    main->UpdateUI();
    EXPECT_FALSE(close->Enabled());
    Open("a.rtf");  // no refresh asked for
    main->Show();
    ASSERT_TRUE(pu::SimulateMenuOpen(*file));
    // Lets the pending events run, so that the work done on opening the menu is finished before
    // its items are examined.
    pu::PumpEvents();
    EXPECT_TRUE(close->Enabled()) << "the File menu read the states as it opened";
    // Closes the menu again; an open menu would stay in the way of the rest of the test.
    ASSERT_TRUE(pu::SimulateKey(pu::VK_ESCAPE));
    pu::PumpEvents();

    Options.NewDoc_Index = 2;
    // Made from the MAIN resource so that both menus hold the same commands. Just the second
    // argument of UpdateMenu differs, which isolates its effect on the default item.
    std::unique_ptr<pu::PopupMenu> popup(CreatePopupFromResource(nullptr, "MAIN"));
    UpdateMenu(popup->Items(), true);
    UpdateMenu(main->MainMenu->Items(), false);
    for (int32_t id : {1000, 1001, 1002, 1006}) {
        SCOPED_TRACE(id);
        // Index 2 marks command 1002 as the default, and the other three stay unmarked.
        EXPECT_EQ(popup->Items()->FindByCommand(id)->Default(), id == 1002);
        EXPECT_FALSE(main->MainMenu->Items()->FindByCommand(id)->Default()) << "never in the main menu";
    }
}

TEST_F(MenuTest, TheToolbarPopupOfAFourthToolbarHidesCustomize) {
    pu::PopupMenu* popup = main->CreatePopupFromResource("TLBAR");
    // The form keeps the popup and returns the same one at each request, so what one toolbar
    // changes in it must be set anew for the next.
    EXPECT_EQ(main->CreatePopupFromResource("TLBAR"), popup) << "made once";
    pu::Component toolbar(nullptr);
    for (int index : {0, 2, 3}) {
        SCOPED_TRACE(index);
        toolbar.Tag = index;
        // The popup learns from this component which toolbar was clicked, and the component's Tag
        // is the index of the toolbar. OnPopup is then called by hand in place of a real click.
        popup->PopupComponent = &toolbar;
        popup->OnPopup(popup);
        // Indexes 0 and 2 keep both items; index 3, the fourth toolbar, hides them.
        EXPECT_EQ(popup->Items()->FindByCommand(6220)->Visible(), index <= 2);
        EXPECT_EQ(popup->Items()->FindByCommand(150325)->Visible(), index <= 2);
        EXPECT_EQ(GetCommandManager().Flags & cfOtherToolbarPopup, 0u);
    }
    // toolbar is local to this test while the popup is kept by the form, so the pointer is cleared
    // before it would dangle.
    popup->PopupComponent = nullptr;
}

// With F and E taken, "&Format" moves its mark to the next free letter and becomes "F&ormat". If
// no letter is free, as in "&Fi" beside F and I, the mark is dropped. "&&" is a literal ampersand
// and stays, and the key after the tab is never searched for a letter.
TEST(MenuAcceleratorTest, AnItemSharingItsLetterTakesAFreeOne) {
    struct Case {
        std::vector<std::string> siblings;
        std::string item, result;
    } cases[] = {
        {{"&File", "&Edit"}, "&Format", "F&ormat"},
        {{"&File", "&Edit"}, "&View", "&View"},
        {{"&Fi", "&I"}, "&Fi", "Fi"},
        {{"&Save", "&A"}, "&Save && Go\tCtrl+S", "Sa&ve && Go\tCtrl+S"},
        {{"&S", "&A", "&V", "&E"}, "&Save && Go\tCtrl+S", "Save && &Go\tCtrl+S"},
        {{"&A", "&B"}, "No letter", "No letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        pu::MenuItem menu(nullptr);
        for (const std::string& caption : c.siblings) {
            auto* sibling = new pu::MenuItem(&menu);
            sibling->SetCaption(caption);
            menu.Add(sibling);
        }
        // The item under test is added last, and it is the one that gives way: the siblings keep
        // their letters.
        auto* item = new pu::MenuItem(&menu);
        item->SetCaption(c.item);
        menu.Add(item);
        AssignUniqueAccelerator(*item);
        EXPECT_EQ(item->Caption(), c.result);
    }
}

// In "a-m-b" the marker does not count, so the two separators stand together and the second goes,
// leaving "a-mb". In "a-h-b" the hidden command counts, since it may become visible again, and
// both separators stay.
TEST(MenuSeparatorsTest, OnlySeparatorsBetweenCountingItemsStay) {
    // Items: "-" a separator, "m" an invisible list marker, "h" a hidden
    // command, a letter a visible command.
    struct Case {
        const char* items;
        const char* left;
    } cases[] = {
        {"-a-b-", "a-b"}, {"a--b", "a-b"}, {"-m-a", "ma"},  {"a-m-", "am"},
        {"a-m-b", "a-mb"}, {"a-h-b", "a-h-b"}, {"--", ""}, {"a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        pu::MenuItem menu(nullptr);
        for (const char* p = c.items; *p; ++p) {
            auto* item = new pu::MenuItem(&menu);
            item->SetCaption(*p == '-' ? "-" : std::string(1, *p));
            // Both kinds of hidden item look the same to the menu; only the command id tells a
            // list marker, 1251, from an ordinary command, 3340.
            if (*p == 'm') item->Command = 1251;
            if (*p == 'h') item->Command = 3340;
            if (*p == 'm' || *p == 'h') item->SetVisible(false);
            menu.Add(item);
        }
        RemoveRedundantSeparators(&menu);
        std::string left;
        for (int i = 0; i < menu.Count(); ++i) left += menu.Items(i)->Caption();
        EXPECT_EQ(left, c.left);
    }
}

// ---- Generated lists ---------------------------------------------------------------------

TEST_F(MenuTest, TheWindowListNumbersNineDocumentsAndOffersTheRest) {
    // Twelve documents are more than the nine numbered places, so three of them can be reached
    // only through the item for the rest.
    for (int n = 1; n <= 12; ++n) Open("d" + std::to_string(n) + ".rtf");
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // Index 0 has a numbered item of its own, while index 10, the eleventh document, has none.
    for (int active : {0, 10}) {
        SCOPED_TRACE(active);
        dispatcher.ActivateDocument(dispatcher.Docs[size_t(active)]);
        GetCommandManager().Flags |= cfWindowListStale;
        main->UpdateUI();
        std::vector<int32_t> tags;
        std::vector<bool> checked;
        bool pastMarker = false;
        // Collects only what follows the hidden start marker of the list. pastMarker is updated at
        // the end of each pass, so the marker itself is not collected. Separators are noted as -1
        // in tags and left out of checked.
        for (int i = 0; i < main->WindowMenu->Count(); ++i) {
            const pu::MenuItem* item = main->WindowMenu->Items(i);
            if (pastMarker) tags.push_back(item->IsSeparator() ? -1 : item->Command);
            if (pastMarker && !item->IsSeparator()) checked.push_back(item->Checked());
            pastMarker |= item->Command == cmWindowList;
        }
        EXPECT_EQ(tags, (std::vector<int32_t>{-1, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113,
                                              90100, 90301}))
            << "the separator before the hidden end marker ends the menu, so it goes";
        // As checked skips separators, entry 0 belongs to 90105, the first window, and entry 9 to
        // 90100, the item for the rest.
        EXPECT_EQ(checked[0], active == 0);
        EXPECT_EQ(checked[9], active == 10) << "Other... is checked for the tenth document or later";
        // The fixed items before the marker must survive each rebuilding of the list.
        EXPECT_EQ(main->WindowMenu->Items(0)->Caption(), "&Cascade");
    }
    EXPECT_EQ(main->WindowMenu->FindByCommand(90105)->Caption(), "&1 d1.rtf");
}

TEST_F(MenuTest, FavoritesSortFoldersFirstAndAnEmptyFolderLeavesNoSeparators) {
    const std::filesystem::path folder = dir / "favorites";
    // Creates Work and Old in one call. Neither holds a link yet, so the first refresh finds
    // folders but nothing to offer.
    std::filesystem::create_directories(folder / "Work" / "Old");
    SetFavoritesFolder(folder.string());
    pu::MenuItem* favorites = main->MainMenu->Items()->FindByCommand(1245);
    ASSERT_NE(favorites, nullptr);
    auto shape = [](const pu::MenuItem& menu) {
        // A std::function is used because the walk calls itself, and a lambda has no name of its
        // own to call. Submenus appear in square brackets behind their caption.
        std::function<std::string(const pu::MenuItem&)> walk = [&walk](const pu::MenuItem& m) {
            std::string out;
            for (int i = 0; i < m.Count(); ++i) {
                const pu::MenuItem* item = m.Items(i);
                if (!out.empty()) out += ",";
                out += item->Caption().substr(0, item->Caption().find('\t'));
                if (item->Count() > 0) out += "[" + walk(*item) + "]";
            }
            return out;
        };
        return walk(menu);
    };
    GetCommandManager().Flags |= cfFavoritesStale;
    main->RefreshMenuLists();
    // Folders without any link inside are left out, and the separator that would introduce the
    // list goes too.
    EXPECT_EQ(shape(*favorites), "&Add to Favorites,&Organize Favorites...,?");
    // Creates an empty file at each of the three levels; the name alone is enough for the menu.
    for (const char* link : {"a.lnk", "Work/b.lnk", "Work/Old/c.lnk"}) std::ofstream(folder / link) << "";
    GetCommandManager().Flags |= cfFavoritesStale;
    main->RefreshMenuLists();
    // On every level folders come before links: Work before a, and Old before b although b would
    // sort first by name. The .lnk ending is not shown.
    EXPECT_EQ(shape(*favorites), "&Add to Favorites,&Organize Favorites...,?,-,Work[Old[c],b],a,?");
    SetFavoritesFolder({});
}

// Word completion depends on spellchecking as you type, bit 0x80 of Flags2. Enabling the former
// with the latter off raises a question, and the answer decides about both.
TEST_F(MenuTest, WordCompletionOptionsAskForSpellingAsYouTypeFirst) {
    struct Case {
        const char* what;
        bool checkAsYouType;
        uint16_t answer;
        bool enabled;   // the box and the option after the click
        size_t asked;
    } cases[] = {
        {"spelling as you type is on: no question", true, mrNo, true, 0},
        {"off, and the user switches it on", false, mrYes, true, 1},
        {"off, and the user declines", false, mrNo, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options.Edit.ZorizIzid = false;
        Options.Flags2 = c.checkAsYouType ? uint16_t(Options.Flags2 | 0x80) : uint16_t(Options.Flags2 & ~0x80);
        TZorizIzidControls controls;
        // Starts with the option off, so the dependent boxes must be greyed before the click.
        AddZorizIzidOptions(controls, true);
        EXPECT_FALSE(controls.CollectEnabled);
        // Answers the question in place of a user and counts the messages, so it must exist before
        // the click. In the first row the prepared answer is No, yet the option is enabled,
        // because nothing is asked.
        testing_support::MessageCatcher catcher(c.answer);
        ZorizIzidEnableClick(controls, true);
        EXPECT_EQ(catcher.messages.size(), c.asked);
        EXPECT_EQ(controls.Enable, c.enabled);
        EXPECT_EQ(Options.Edit.ZorizIzid, c.enabled);
        // Yes turns spellchecking on together with the option. Declining leaves both off, and a
        // setting that was already on stays on.
        EXPECT_EQ((Options.Flags2 & 0x80) != 0, c.enabled || c.checkAsYouType);
        EXPECT_EQ(controls.CollectEnabled, c.enabled);
        EXPECT_EQ(controls.ExcludeEnabled, c.enabled);
    }
    TZorizIzidControls controls;
    controls.Collect = false;
    controls.Enable = true;
    UpdateZorizIzidStates(controls);
    EXPECT_FALSE(controls.ExcludeEnabled) << "nothing collected, nothing to exclude";
    std::string message;
    // A length of 21 is refused, and the refusal must come with a text to show to the user.
    controls.AddedLength = 21;
    EXPECT_FALSE(ValidateZorizIzidOptions(controls, message));
    EXPECT_FALSE(message.empty());
}

TEST(UnderlineComboTest, AnItemShowsItsSampleInsideAMargin) {
    constexpr platform::ColorRef kWhite = 0xFFFFFF, kRed = 0x0000FF, kGrey = 0xC0C0C0;
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        platform::Bitmap b(40, 16, 32);
        // White is neither the background nor the sample colour, so a pixel that the drawing
        // leaves untouched is counted in other.
        b.Fill(kWhite);
        platform::DeviceContext dc(b);
        DrawUnderlineComboItem(dc, {0, 0, 40, 16}, index, 1, kGrey, kRed, 96);
        // redLeft and redRight start outside the bitmap, at 40 and -1, so that the first red pixel
        // replaces both.
        int red = 0, redLeft = 40, redRight = -1, other = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 40; ++x) {
                const platform::ColorRef c = b.Pixel(x, y);
                if (c == kRed) ++red, redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
                else if (c != kGrey) ++other;
            }
        EXPECT_EQ(other, 0) << "the whole item is cleared to the background";
        if (index == -1) {
            EXPECT_EQ(red, 0) << "the edit part of the box shows no sample";
        } else {
            // The item is 40 pixels wide with a margin of 4 on each side, so the sample runs from
            // column 4 to column 40 - 4 - 1 = 35.
            EXPECT_EQ(redLeft, 4);
            EXPECT_EQ(redRight, 35);
        }
    }
}

// A length of 128 is accepted and 129 refused. Names are compared without regard to case and with
// the extension added: "memo" meets "Memo.rtf", while "letter" is allowed because it matches the
// clip's own present name, passed as the fourth argument. The curly quote takes three bytes in
// UTF-8, and the message must quote the whole character.
TEST(ClipNameTest, NamesTheLibraryCannotHoldAreRefused) {
    const std::vector<std::string> folder = {"Letter.rtf", "Memo.rtf"};
    struct Case {
        std::string name;
        bool ok;
        const char* message;
    } cases[] = {
        {"", false, "Please specify a non-blank clip name."},
        {std::string(128, 'a'), true, ""},
        {std::string(129, 'a'), false, "The clip name is too long."},
        {"a:b", false, "The clip name contains invalid character: \":\""},
        {"say \xE2\x80\x9Chi", false, "The clip name contains invalid character: \"\xE2\x80\x9C\""},
        {"letter", true, ""},
        {"memo", false,
         "A clip with same name (\"memo.rtf\") is already present in the current clip folder. Please choose a "
         "different name."},
        {"Note", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(ValidateClipName(c.name, "rtf", folder, "Letter.rtf", message), c.ok);
        // An accepted name must leave the message empty, so the text is compared in those rows
        // too.
        EXPECT_EQ(message, c.message);
    }
}

TEST(SaveDialogTypeTest, TheChosenTypeReplacesTheExtension) {
    struct Case {
        const char* name;
        const char* ext;
        const char* result;
    } cases[] = {
        {"/home/u/Letter.rtf", "docx", "Letter.docx"}, {"Letter", "txt", "Letter.txt"},
        {"a.b.c", "odt", "a.b.odt"},                   {"/x/.hidden", "rtf", ".hidden.rtf"},
        {"", "rtf", ""},
    };
    // The folder is dropped, and only what follows the last dot is replaced, so "a.b.c" gives
    // "a.b.odt". A leading dot belongs to the name: ".hidden" becomes ".hidden.rtf". An empty name
    // stays empty instead of turning into a bare extension.
    for (const Case& c : cases) EXPECT_EQ(ChangeFileNameExtension(c.name, c.ext), c.result) << c.name;
    // The save dialog's type list gives the extension of its format.
    EXPECT_EQ(SaveAsDlgTypeChange(SaveFilterIndexOfFormat(dfmtDocx), "/home/u/Letter.rtf"), "Letter.docx");
    // The position in the type list is looked up from the format, so reordering the list does not
    // affect these checks.
    EXPECT_EQ(SaveAsDlgTypeChange(SaveFilterIndexOfFormat(dfmtText), "Letter.docx"), "Letter.txt");
    EXPECT_EQ(SaveAsDlgTypeChange(SaveFilterIndexOfFormat(dfmtRtf), "Letter"), "Letter.rtf");
}

} // namespace

// The rules that follow the spellchecker, the word-completion language, the
// link history, list items, the Format Palette, sections, notes, fields and
// pictures at the caret: each row the item's state after UpdateMenu, as
// "enabled|checked|visible|caption".
TEST_F(MenuTest, ItemsFollowWhatIsAtTheCaret) {
    SetCommandDialogs(command_test::StubCommandDialogs());
    // Kept because the rows fill and empty this global list; it is put back at the end.
    const TFileList savedPictures = OptionsHolder().InsertPictureFiles;
    OptionsHolder().InsertPictureFiles.Items.clear();
    auto openRtf = [this](const std::string& rtf) -> TDoc& {
        const std::string path = (dir / "own.rtf").string();
        testing_support::WriteFileBytes(path, rtf);
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        return *GetActiveDoc();
    };
    // Puts the caret at the start of the first field of the given kind and refreshes the
    // selection's formats. The returned pointer still belongs to the document and is valid only
    // while that is open.
    auto caretOn = [](TDoc& doc, uint8_t kind) {
        for (const auto& f : doc.FieldTable)
            if (f->Kind == kind) {
                doc.Caret = f->Range.Start;
                UpdateSelectionFormat(doc);
                return f.get();
            }
        ADD_FAILURE() << "no field of kind " << int(kind);
        // The cast gives this return the same type as the one above, which a lambda with a deduced
        // result requires.
        return static_cast<TField*>(nullptr);
    };
    const std::string link = "{\\rtf1\\ansi A {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt link}} B\\par}";
    const std::string plainLink =
        "{\\rtf1\\ansi A {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt http://x.org}} B\\par}";
    const std::string bullets = "{\\rtf1\\ansi{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}"
                                "\\fi-360\\li720 Item\\par}";
    const std::string note = "{\\rtf1\\ansi Text{\\footnote \\pard Note text\\par}\\par}";
    // Opens a bulleted paragraph with the caret inside it. whole sets the flag that says complete
    // list items are selected, which the commands for the bullet symbol and for removing numbers
    // require.
    auto listItems = [&](bool whole) {
        TDoc& doc = openRtf(bullets);
        doc.Caret = {0, 1, 0, 0};
        UpdateSelectionFormat(doc);
        doc.SetFlag(dfListItemsSelected, whole);
    };
    // Records the link as visited and then sets the position in the history: at 0 one can go back
    // but not forward, at -1 forward but not back.
    auto history = [&](int32_t index) {
        TDoc& doc = openRtf(link);
        AddToLinkHistory(doc, *caretOn(doc, fkField));
        doc.LinkHistoryIndex = index;
    };
    // The numbers are captured by value, because the hooks are called by UpdateMenu after this
    // function has returned.
    auto palette = [](int32_t styles, bool modified) {
        CommandDialogs().FormatPaletteStyleCount = [styles] { return styles; };
        CommandDialogs().FormatPaletteModified = [modified] { return modified; };
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t tag;
        const char* state;
    };
    const Case cases[] = {
        {"no spellchecker: add to dictionary", [&] { Open("a.rtf"); }, 816, "-||V|"},
        {"a misspelled word: add to dictionary",
         [&] {
             Open("a.rtf");
             CommandDialogs().WordAtCaretMisspelled = [](TDoc&) { return true; };
         },
         816, "E||V|"},
        {"the spellchecker's language is named",
         [&] { CommandDialogs().SpellcheckLanguageName = [] { return std::string("English & Co"); }; }, 811,
         "-||V|< no spellchecker for English && Co >"},
        {"no ignored words: clear them", [&] { Open("a.rtf"); }, 814, "E||-|"},
        {"ignored words: clear them", [&] { Open("a.rtf"); CommandDialogs().HasIgnoredWords = [] { return true; }; },
         814, "E||V|"},
        {"no recent pictures: remove them", [&] { Open("a.rtf"); }, 349, "E||-|"},
        {"recent pictures: remove them", [&] { Open("a.rtf"); OptionsHolder().InsertPictureFiles.Items = {"p.png"}; },
         350, "E||V|"},
        {"no selection: add to word completion", [&] { Open("a.rtf"); }, 864, "-||V|"},
        {"a selection of one language: add to word completion",
         [&] {
             Select(Open("a.rtf"), 0, 0, 0, 4, 0);
             UpdateSelectionFormat(*GetActiveDoc());
         },
         864, "E||V|"},
        {"a selection of two languages: add to word completion",
         [&] {
             Select(Open("a.rtf"), 0, 0, 0, 4, 0);
             // Imitates a selection in two languages by marking the attribute as mixed; the text
             // itself is not changed.
             SelectionStateOf(*GetActiveDoc()).SelCharFormat[caLanguage] = NotSet;
         },
         864, "-||V|"},
        {"a link visited: back", [&] { history(0); }, 4546, "E||V|"},
        {"a link visited: forward", [&] { history(0); }, 4547, "-||V|"},
        {"back before the visited link: forward", [&] { history(-1); }, 4547, "E||V|"},
        {"back before the visited link: back", [&] { history(-1); }, 4546, "-||V|"},
        {"a link showing another text: to its address", [&] { caretOn(openRtf(link), fkField); }, 4561, "E||V|"},
        {"a link showing its address: to its address", [&] { caretOn(openRtf(plainLink), fkField); }, 4561, "-||V|"},
        {"whole bullet items: the bullet symbol", [&] { listItems(true); }, 9530, "E||V|"},
        {"the caret in a bullet item: the bullet symbol", [&] { listItems(false); }, 9530, "-||V|"},
        {"bullets without a picture: copy the picture", [&] { listItems(true); }, 9532, "-||V|"},
        {"whole list items: remove the numbers", [&] { listItems(true); }, 9535, "E||V|"},
        {"a bullet item: the list submenu", [&] { listItems(false); }, 150210, "E||V|Simple Bulleted &List"},
        {"no palette: edit a palette format", [&] { Open("a.rtf"); }, 15810, "-||V|"},
        {"a palette of one style: apply it", [&] { palette(1, false); }, 15830, "-||V|"},
        {"a palette of two styles, no document: apply one", [&] { palette(2, false); }, 15830, "E||V|"},
        {"a palette of two styles: delete one", [&] { palette(2, false); }, 15820, "E||V|"},
        {"a default palette: restore it", [&] { palette(2, false); }, 15825, "-||V|"},
        {"a changed palette: restore it", [&] { palette(2, true); }, 15825, "E||V|"},
        {"an odd-page break at the caret: odd page",
         [&] { openRtf("{\\rtf1\\ansi One\\sect\\sbkodd Two\\par}").Caret = {0, 3, 0, 0}; }, 15653, "E|x|V|"},
        {"an odd-page break at the caret: continuous",
         [&] { openRtf("{\\rtf1\\ansi One\\sect\\sbkodd Two\\par}").Caret = {0, 3, 0, 0}; }, 15650, "E||V|"},
        {"the caret on a footnote reference: go to the footnote",
         [&] { caretOn(openRtf(note), fkNoteReference); }, 5055, "E||V|"},
        {"the caret on a footnote reference: go to an endnote",
         [&] { caretOn(openRtf(note), fkNoteReference); }, 5056, "E||-|"},
        {"the caret on a footnote reference: convert to endnote",
         [&] { caretOn(openRtf(note), fkNoteReference); }, 5058, "E||V|Co&nvert to Endnote"},
        {"the caret on a footnote reference: convert to footnote",
         [&] { caretOn(openRtf(note), fkNoteReference); }, 5057, "E||-|&Convert to Footnote"},
        {"the caret on a footnote reference: swap", [&] { caretOn(openRtf(note), fkNoteReference); }, 5059, "E||-|"},
        {"the caret on a footnote reference: the reference submenu",
         [&] { caretOn(openRtf(note), fkNoteReference); }, 150224, "E||V|&Footnote Reference"},
        {"the caret in the footnote: back to its reference", [&] { caretOn(openRtf(note), fkNoteText); }, 5060,
         "E||V|"},
        {"the caret in the footnote: the note submenu", [&] { caretOn(openRtf(note), fkNoteText); }, 150225,
         "E||V|&Footnote"},
        {"the caret in a page number field: the field submenu",
         [&] { caretOn(openRtf("{\\rtf1\\ansi A {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"), fkField); },
         150220, "E||V|&Field (PAGE)"},
        {"the caret in a style reference: the style named",
         [&] {
             // The four backslashes in the source become two in the RTF, which stands for one in
             // the field's instruction: the switch \n. The stylesheet spells the style "heading
             // 1", while the caption shows it as "Heading 1".
             caretOn(openRtf("{\\rtf1\\ansi{\\stylesheet{\\s1 heading 1;}}A "
                             "{\\field{\\*\\fldinst STYLEREF \"heading 1\" \\\\n}{\\fldrslt 1}}\\par}"),
                     fkField);
         },
         150220, "E||V|&Field (STYLEREF - \"Heading 1\")"},
        {"the caret in a bookmark reference: the bookmark named",
         [&] { caretOn(openRtf("{\\rtf1\\ansi A {\\field{\\*\\fldinst REF Intro \\\\h}{\\fldrslt x}}\\par}"), fkField); },
         150220, "E||V|&Field (REF - \"Intro\")"},
        {"two fields selected: the first named, the count",
         [&] {
             TDoc& doc = openRtf("{\\rtf1\\ansi A {\\field{\\*\\fldinst REF Intro}{\\fldrslt x}} B "
                                 "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} C\\par}");
             // Selects the paragraph from its start to its full length, so that both fields lie
             // inside. The caption then names the first and gives the count, 2.
             Select(doc, 0, 0, 0, doc.Par(0)->Text.Size, 0);
             UpdateSelectionFormat(doc);
         },
         150220, "E||V|&Fields (REF - \"Intro\") (2)"},
        {"no picture selected: the picture submenu", [&] { Open("a.rtf"); }, 150200, "E||V|Pic&tures (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh stub dialogs for each row discard the hooks that the row before has set, such as
        // its palette or its misspelled word.
        SetCommandDialogs(command_test::StubCommandDialogs());
        // A menu with this one item, added without a caption. Rows that expect an empty caption
        // thus also show that UpdateMenu sets no text for that command.
        std::unique_ptr<pu::PopupMenu> popup(new pu::PopupMenu(nullptr));
        auto* item = new pu::MenuItem(popup.get());
        item->Command = c.tag;
        popup->Items()->Add(item);
        // The situation is built before the update, because UpdateMenu reads the document and the
        // dialogs at the time of the call.
        c.setUp();
        UpdateMenu(popup->Items(), true);
        const std::string state = std::string(item->Enabled() ? "E" : "-") + "|" + (item->Checked() ? "x" : "") + "|" +
                                  (item->Visible() ? "V" : "-") + "|" + item->Caption();
        EXPECT_EQ(state, c.state);
        GetDocDispatcher().CloseAll();
        // Removes the picture that a row may have put into the list, so the next row starts with
        // none.
        OptionsHolder().InsertPictureFiles.Items.clear();
    }
    OptionsHolder().InsertPictureFiles = savedPictures;
    SetCommandDialogs({});
}
