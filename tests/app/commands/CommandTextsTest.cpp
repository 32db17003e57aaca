/*
 * Checks the texts shown for commands, from the packed resource tables up to the finished hint.
 * The first tests parse both tables byte by byte and compare them with the readable source. The
 * later ones ask a command manager, which loads the tables on first use and adds hot key, category
 * or parameter value. Tests that depend on program state use the CommandTest fixture with the
 * shared manager and its hooks, while the others create a manager of their own. Options and the
 * program location are global, so the test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Command.h"
#include "app/CommandTestSupport.h"
#include "app/commands/CommandTexts.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/DocSelection.h"
#include "document/undo/UndoTestSupport.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/Resources.h"

using command_test::CommandTest;

namespace {

// Copies the four bytes, so the position needs no alignment. It does no bounds check; the caller
// must know that at + 4 lies within the data.
uint32_t U32(std::string_view data, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

struct TTableEntry {
    uint32_t Id;
    std::string Text;
};

// Reads an id-text table, checking its layout on the way: ascending ids,
// texts back to back in id order right after the entries, nothing after
// the last text.
std::vector<TTableEntry> ParseTable(std::string_view data) {
    // The table holds a count n, then n ids, then n slots, then the texts. With n = 2 the ids are
    // at 4 and 8, the slots at 12 and 16, and the first text at 20.
    std::vector<TTableEntry> entries;
    EXPECT_GE(data.size(), 4u);
    // The EXPECT above only reports and goes on, so a plain test has to end the function before
    // the count is read.
    if (data.size() < 4) return entries;
    const uint32_t n = U32(data, 0);
    EXPECT_LE(4 + 8 * size_t(n), data.size());
    if (4 + 8 * size_t(n) > data.size()) return entries;
    size_t expectedOffset = 4 + 8 * size_t(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = U32(data, 4 + 4 * i);
        const uint32_t slot = U32(data, 4 + 4 * n + 4 * i);
        // A slot packs the offset in its upper 24 bits and the length in the low 8. The value
        // 0x1405 means 5 bytes at offset 20. A text can therefore be at most 255 bytes long.
        const size_t offset = slot >> 8, length = slot & 0xFF;
        if (i > 0) {
            EXPECT_LT(entries.back().Id, id) << "ids ascend strictly";
        }
        EXPECT_EQ(offset, expectedOffset) << "text of " << id;
        EXPECT_GT(length, 0u) << id;
        EXPECT_LE(offset + length, data.size());
        // The failure is already reported; stopping here keeps a bad slot from giving a shortened
        // text.
        if (offset + length > data.size()) break;
        entries.push_back({id, std::string(data.substr(offset, length))});
        expectedOffset = offset + length;
    }
    EXPECT_EQ(expectedOffset, data.size()) << "no bytes after the last text";
    return entries;
}

// The readable table the resources are made from: id -> (caption, hint).
std::map<uint32_t, std::pair<std::string, std::string>> ReadSourceTable() {
    std::map<uint32_t, std::pair<std::string, std::string>> rows;
    std::istringstream in{std::string(platform::ResourceData("commands/CommandTexts.txt"))};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A row is id, tab, caption, tab, hint. In a row with two tabs side by side, b is a + 1
        // and the caption has length 0, which marks a command without a menu caption.
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        // A second row with the same id replaces the first.
        rows[uint32_t(std::stoul(line.substr(0, a)))] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    return rows;
}

} // namespace

// Both tables have the layout the program reads, hold exactly what the
// readable table says (so they were regenerated after its last change),
// and every command with a caption also has a hint.
TEST(CommandTexts, ResourcesMatchTheirTableInTheBinaryLayout) {
    const std::vector<TTableEntry> hints = ParseTable(platform::ResourceData(CommandHintsResource));
    const std::vector<TTableEntry> captions = ParseTable(platform::ResourceData(MenuCaptionsResource));
    // Exact counts, to be changed together with the source table. They leave 131 commands that
    // have a hint but no caption.
    EXPECT_EQ(hints.size(), 407u);
    EXPECT_EQ(captions.size(), 276u);

    const auto source = ReadSourceTable();
    std::map<uint32_t, std::string> hintById, captionById;
    for (const TTableEntry& e : hints) hintById[e.Id] = e.Text;
    for (const TTableEntry& e : captions) captionById[e.Id] = e.Text;
    for (const auto& [id, texts] : source) {
        SCOPED_TRACE(id);
        // Looking up a missing id with [] adds an empty text, which then fails the comparison.
        EXPECT_EQ(hintById[id], texts.second);
        if (texts.first.empty()) {
            // Uses count and not [], since a lookup would add the very entry whose absence is
            // being checked.
            EXPECT_EQ(captionById.count(id), 0u);
        } else {
            EXPECT_EQ(captionById[id], texts.first);
        }
    }
    // By now the loop has entered every source id in the map. A larger size thus means that the
    // table holds ids the source doesn't have.
    EXPECT_EQ(hintById.size(), source.size());
    for (const TTableEntry& e : captions) EXPECT_EQ(hintById.count(e.Id), 1u) << e.Id;
}

// Hints and captions of present and absent ids, through the manager's
// binary search; the accelerator marks go unless they are asked for.
TEST(CommandTexts, HintsAndCaptionsOfPresentAndAbsentIds) {
    TCommandManager manager;
    // The absent ids lie below the first id (99 and -1) and in gaps between others, so the search
    // has to fail at different places.
    struct Case {
        int32_t id;
        const char* hint;
        const char* caption;
        const char* rawCaption;
    } cases[] = {
        {100, "Create a new document", "New Document", "&New Document"},  // the first id
        {180, "Save document", "Save Document", "&Save Document"},
        {643, "Document formats & templates", "Document Formats & Templates...", "Document &Formats && Templates..."},
        {3008, "Insert nonbreaking hyphen", "Insert Nonbreaking Hyphen", "Insert &Nonbreaking &Hyphen"},
        {706, "Pick new format from document", "Pick new format from document", "Pick new format from document"},
        {101220, "About Velmoria", "About...", "&About..."},
        {2000000000, "More buttons", "More buttons", "More buttons"},  // the last id
        {99, "Unknown command", "", ""},
        {3741, "Unknown command", "", ""},
        {999999, "Unknown command", "", ""},
        {-1, "Unknown command", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(manager.GetCommandHint(c.id), c.hint);
        // With the third argument set, an absent id gives an empty text and not "Unknown command",
        // so a caller can tell that there is none.
        EXPECT_EQ(manager.GetCommandHint(c.id, false, true), std::string(c.caption).empty() ? "" : c.hint);
        EXPECT_EQ(manager.GetMenuCaption(c.id), c.caption);
        EXPECT_EQ(manager.GetMenuCaption(c.id, true), c.rawCaption);
    }
    EXPECT_TRUE(manager.HintTable && manager.CaptionTable) << "loaded on first use";
}

// A single mark goes and a doubled one leaves one behind. In "&&&F" the pair becomes "&" and the
// remaining mark is dropped, which gives "&F".
TEST(CommandTexts, AcceleratorMarksComeOffFromTheEnd) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"&File", "File"},   {"A&&B", "A&B"}, {"&&&F", "&F"},
                 {"Tail&", "Tail"},   {"", ""},        {"No marks", "No marks"}};
    for (const Case& c : cases) EXPECT_EQ(RemoveMenuAccelerators(c.in), c.out) << c.in;
}

// The hot key and the category are added by their patterns; the combo
// boxes' parameter commands and the toolbar switch have their own rules.
TEST_F(CommandTest, HintsCarryTheirHotKeyAndCategory) {
    TCommandManager& m = GetCommandManager();
    // The second argument asks for the hot key and the fourth for the category. When both are
    // asked for, the hot key comes first.
    EXPECT_EQ(m.GetCommandHint(cmFileSave, true), "Save document (Ctrl+S)");
    EXPECT_EQ(m.GetCommandHint(cmEditUndo, true, false, true), "Undo (Ctrl+Z) (Category: Edit)");
    EXPECT_EQ(m.GetCommandHint(12120, true), "Bold (Ctrl+B)");
    EXPECT_EQ(m.GetCommandHint(816, true), "Add to dictionary") << "no key assigned";
    EXPECT_EQ(m.GetCommandHint(cmEditUndo, false, false, true), "Undo (Category: Edit)");
    EXPECT_EQ(m.GetCommandHint(cmViewSwitchToolbars, false, false, true), "Switch toolbars (Category: File)");
    EXPECT_EQ(m.GetCommandHint(816, false, false, true), "Add to dictionary (Category: Tools)");
    EXPECT_EQ(m.GetCommandHint(9273, false, false, true), "Widow/Orphan control (Category: Format)");
    EXPECT_EQ(m.GetCommandHint(6570, false, false, true), "Delete heading(s)") << "in no category";

    // This command shows a key only when the hook reports that a double Ctrl switches the
    // toolbars. Before the hook is set, asking for the key adds nothing.
    EXPECT_EQ(m.GetCommandHint(cmViewSwitchToolbars, true), "Switch toolbars");
    TCommandHooks hooks;
    hooks.DoubleCtrlSwitchesToolbars = [] { return true; };
    SetCommandHooks(hooks);
    EXPECT_EQ(m.GetCommandHint(cmViewSwitchToolbars, true), "Switch toolbars (press Ctrl twice)");
    EXPECT_EQ(m.GetCommandHint(cmViewSwitchToolbars), "Switch toolbars");
}

// Texts that change at run time: the palette's apply button by the pointer
// tool and the selection, the browse buttons by the browse kind, the
// installer by the kind of copy running.
TEST_F(CommandTest, RunTimeTextsFollowTheProgramState) {
    TCommandManager& m = GetCommandManager();
    int32_t tool = 0;
    TCommandHooks hooks;
    // The hook reads the local variable by reference, so assigning to tool later changes the state
    // the manager sees.
    hooks.PointerTool = [&] { return tool; };
    SetCommandHooks(hooks);
    undo_test::Fill(doc, {"some words"});
    GetDocDispatcher().ActiveDoc = &doc;
    // Hot key and category are both asked for here, yet the run-time text comes back without
    // either.
    EXPECT_EQ(m.GetCommandHint(cmPaletteApply, true, false, true), "Switch on Format Brush and load highlighted format");
    doc.Selection->SetSingle(0, 0, 0, 4);
    ASSERT_TRUE(HasSelection(doc));
    EXPECT_EQ(m.GetCommandHint(cmPaletteApply), "Apply highlighted format to document selection");
    // The selection is still there, so this also shows that an active brush takes precedence over
    // it.
    tool = 2;
    EXPECT_EQ(m.GetCommandHint(cmPaletteApply), "Switch off Format Brush");
    EXPECT_EQ(m.GetMenuCaption(cmPaletteApply), "Switch off Format Brush");

    const uint8_t savedKind = Options.Internal.NavObjType;
    struct Case {
        uint8_t kind;
        const char* previous;
        const char* next;
    } kinds[] = {{0, "Previous find", "Next find"},
                 {4, "Previous page", "Next page"},
                 {11, "Previous overlong sentence", "Next overlong sentence"},
                 {12, "Unknown command", "Unknown command"}};  // a damaged setting
    for (const Case& c : kinds) {
        Options.Internal.NavObjType = c.kind;
        EXPECT_EQ(m.GetCommandHint(cmEditPreviousBrowseObject), c.previous);
        EXPECT_EQ(m.GetCommandHint(cmEditNextBrowseObject), c.next);
    }
    Options.Internal.NavObjType = 4;
    Options.Internal.NavObjType = savedKind;

    const TProgramLocation savedLocation = ProgramLocation();
    // The text names the opposite of the running copy: a portable one offers the PC, an installed
    // one the removable drive.
    for (bool portable : {false, true}) {
        TProgramLocation location = savedLocation;
        location.Portable = portable;
        SetProgramLocation(location);
        const char* expected = portable ? "Install to PC" : "Install to removable drive";
        EXPECT_EQ(m.GetCommandHint(cmToolsInstallPortable), expected);
        EXPECT_EQ(m.GetMenuCaption(cmToolsInstallPortable), expected);
    }
    SetProgramLocation(savedLocation);
}

// Sizes arrive in half-points, so 21 reads 10.5 pt and 20 reads 10 pt without a decimal. The same
// colour value means Auto for the font but (None) for the highlight, and a kind outside 0 to 3
// gives an empty text.
TEST(CommandTexts, ParameterValuesInTheirPatterns) {
    TCommandManager m;
    struct Case {
        int32_t kind;
        TVarCommand_Param param;
        std::string text;
    } cases[] = {
        {0, {"Liberation Serif", 0}, "Font (Liberation Serif)"},
        {1, {"", 21}, "Font size (10.5 pt)"},
        {1, {"", 20}, "Font size (10 pt)"},
        {1, {"", 1}, "Font size (0.5 pt)"},
        {2, {"", int32_t(0xFF000000)}, "Font color (Auto)"},
        {3, {"", int32_t(0xFF000000)}, "Highlight color ((None))"},
        {2, {"", 0x0000FF}, "Font color (" + TColorManager::ColorName(0x0000FF) + ")"},
        {3, {"", 0x00FFFF}, "Highlight color (" + TColorManager::ColorName(0x00FFFF) + ")"},
        {4, {"x", 1}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(m.GetParamCommandText(c.kind, c.param), c.text) << c.kind;
}

// Rows are taken in order, each id once, under its hint.
TEST(CommandTexts, CategoriesFillTheListOncePerId) {
    TCommandManager m;
    std::vector<std::pair<std::string, int32_t>> list;
    m.FillCommandsByCategory(list, 0x100);
    EXPECT_TRUE(list.empty()) << "bits 8-15 choose no row";

    // Each bit of the mask chooses the category row of the same number, here rows 1 and 2.
    m.FillCommandsByCategory(list, (1 << 1) | (1 << 2));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), (std::pair<std::string, int32_t>{"Undo", 3840}));
    int count8050 = 0, count6263 = 0;
    for (const auto& [hint, id] : list) {
        count8050 += id == 8050;
        count6263 += id == 6263;
        if (id == 8050) {
            EXPECT_EQ(hint, "Show more selections");
        }
    }
    EXPECT_EQ(count8050, 1);
    EXPECT_EQ(count6263, 1);
    const size_t edit = 62, view = 35;  // ids in the rows; 8050 and 6263 are in both
    // The rows hold 62 and 35 ids. Two of them occur in both, so the list has 62 + 35 - 2 = 95
    // entries.
    EXPECT_EQ(list.size(), edit + view - 2);

    std::vector<std::pair<std::string, int32_t>> all;
    m.FillCommandsByCategory(all, 0xFF);
    EXPECT_EQ(all.front().second, 100);
    EXPECT_EQ(all.back().second, 90300);
    EXPECT_EQ(CommandCategoryTable[4][86], 6263) << "the Format row uses all 87 slots";
    EXPECT_STREQ(CommandCategoryNames[8], "All Commands");
    for (const auto& [hint, id] : all) EXPECT_NE(hint, "Unknown command") << id;
}

// Several of the refused ids are direct neighbours of accepted ones, such as 1251 beside 1250, so
// a range test in place of exact ids would fail.
TEST(CommandTexts, PlaceholderCommands) {
    for (int32_t id : {660, 90400, 1300, 1310, 1250, 6030, 90300}) EXPECT_TRUE(IsPlaceholderCommand(id)) << id;
    for (int32_t id : {0, 100, 1251, 1301, 90301, 6263}) EXPECT_FALSE(IsPlaceholderCommand(id)) << id;
}

// The commands newer than the settings are listed from the newest back and
// shown once; settings of this version show nothing.
TEST_F(CommandTest, NewCommandsSinceTheSettingsVersion) {
    int shown = 0;
    TCommandHooks hooks;
    hooks.ShowNewCommands = [&] { ++shown; };
    SetCommandHooks(hooks);
    struct Case {
        int32_t lastRun;
        std::vector<int32_t> ids;
    } cases[] = {
        {10605008, {647, 3745}},
        {10605001, {647, 3745, 660}},
        {10605000, {647, 3745, 660, 233, 8101, 8100}},
        {10606001, {}},
        {10700000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastRun);
        // A new manager for each case, so that ids collected for one version can't show up in the
        // next.
        TCommandManager m;
        shown = 0;
        m.CollectNewCommands(c.lastRun);
        EXPECT_EQ(m.NewCommands, c.ids);
        // The hook must run once for a list with entries and not at all for an empty one.
        EXPECT_EQ(shown, c.ids.empty() ? 0 : 1);
    }
}
