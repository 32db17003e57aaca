// Command texts: hints and menu captions from the built-in tables, the texts
// that change at run time, the categories of the customisation dialogs and
// the commands that are new since older settings.
#include "app/commands/CommandTexts.h"

#include <algorithm>
#include <cstdio>

#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/HotKeys.h"
#include "document/model/DocSelection.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/ColorReduction.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "platform/Resources.h"
#include "platform/text/CodePages.h"

// Turns a command id into its hint, menu caption or category. Hint and caption requests first try
// the texts built at run time and then search a resource table that is loaded on first use; a
// missing caption falls back to the hint. The table below drives the category names, the filling
// of the dialog lists and the placeholder test. Each of its rows is read up to its first 0, so an
// id placed after a 0 would go unseen. An id may stand in several rows, and their order then
// matters: 8050 is in rows 1 and 2 and counts as Edit.
const int32_t CommandCategoryTable[CommandCategoryCount][CommandCategorySlots] = {
    {100, 105, 1000, 1001, 1002, 1004, 1006, 120, 122, 123, 1260, 1270, 125, 1311, 1312, 1313, 1314, 1315, 140, 160,
     180, 200, 205, 220, 203, 202, 225, 230, 231, 233, 235, 240, 260, 265, 290, 12310, 280, 300, 305, 320, 325, 360,
     6263},
    {3840, 3860, 3880, 3900, 3420, 3340, 3345, 3360, 3380, 3400, 12020, 12040, 9020, 9040, 3200, 3220, 3240, 3260,
     3280, 3300, 3320, 3640, 3641, 3645, 3646, 3647, 3648, 4500, 4531, 4510, 4511, 3440, 3445, 3460, 3480, 3485, 5250,
     3500, 3510, 3511, 3920, 3925, 3930, 3931, 3935, 3936, 3940, 3960, 3680, 3700, 3720, 3740, 3745, 3760, 3780, 3785,
     3800, 3805, 3810, 8050, 3820, 6263},
    {6000, 8100, 8101, 8110, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 6500, 206100, 6172, 6173, 6170, 6171, 6174, 703,
     7000, 701, 750, 6400, 7200, 7300, 7340, 7350, 7400, 7401, 4220, 6160, 6195, 6196, 8050, 6263},
    {3580, 3000, 3001, 3002, 3003, 3007, 3025, 3026, 3027, 3008, 3009, 3010, 3011, 3012, 3014, 3015, 3016, 3017, 3018,
     3019, 3020, 3021, 3022, 3080, 3081, 3082, 3083, 3540, 3560, 3570, 3571, 3630, 5000, 3600, 3620, 5100, 5105, 4540,
     4600, 5050, 5051, 5052, 5065, 5066, 5067, 5068, 5069, 5070, 15750, 15700, 6263},
    {12000, 209050, 212100, 12100, 212200, 12120, 12140, 12160, 12161, 12162, 12163, 12164, 12167, 12165, 12166, 12168,
     12260, 12280, 12300, 212400, 12150, 12180, 12200, 12170, 12171, 12285, 12210, 12215, 704, 705, 12320, 12220,
     12240, 12340, 12360, 12380, 12400, 12060, 12080, 9060, 9000, 9080, 9081, 9082, 9083, 9180, 9200, 9220, 9120,
     9100, 9170, 9140, 9160, 702, 9260, 9240, 9243, 9246, 9250, 9251, 9255, 9256, 9270, 9271, 9272, 9273, 9280, 9300,
     9310, 9315, 9320, 9321, 9322, 9340, 9341, 209150, 3980, 4000, 4020, 4025, 4030, 12440, 12445, 15600, 15500,
     15000, 6263},
    {600, 800, 845, 816, 850, 860, 863, 864, 870, 875, 880, 890, 4120, 635, 642, 6220, 644, 641, 640, 647, 643, 650,
     660, 1200, 6263},
    {90000, 90020, 90040, 90060, 90080, 90400, 90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113,
     100000, 100070, 100090, 101100, 101210, 101120, 101220, 6263},
    {1300, 1310, 1250, 6030, 90300},
};

// Indexed by the row number of the category table. The last name, "All Commands", has no row of
// its own, hence the one extra element.
const char* const CommandCategoryNames[CommandCategoryCount + 1] = {
    "File", "Edit", "View", "Insert", "Format", "Tools", "Window and Help", "Special Menu Commands", "All Commands",
};

// CollectNewCommands compares the second number of each entry with the version that last ran. Its
// early exit repeats the highest version here, 10606001, so a newer entry needs that limit raised
// as well.
const TNewCommand NewCommandTable[NewCommandCount] = {
    {8100, 10605001, 6000}, {8101, 10605001, -6020}, {233, 10605001, 231},
    {660, 10605008, 650},   {3745, 10606000, 0},     {647, 10606001, 660},
};

namespace {

constexpr int32_t SpecialMenuCategory = 7;
constexpr int32_t FormatBrushTool = 2;
// Stands for "no colour chosen" in the font and highlight colour parameters. Values are cast to
// uint32_t before the comparison, because the same bits in an int32_t are negative.
constexpr uint32_t NoColor = 0xFF000000;

// Indexed by Options.Internal.NavObjType, as is the next table. Both must keep the same order, and
// their length of 12 is the bound that SpecialText checks.
const char* const PreviousObjectHints[12] = {
    "Previous find",     "Previous graphic",  "Previous heading",    "Previous section",
    "Previous page",     "Previous field",    "Previous hyperlink",  "Previous bookmark",
    "Previous footnote", "Previous endnote",  "Previous repetition", "Previous overlong sentence",
};
const char* const NextObjectHints[12] = {
    "Next find",     "Next graphic",  "Next heading",    "Next section",
    "Next page",     "Next field",    "Next hyperlink",  "Next bookmark",
    "Next footnote", "Next endnote",  "Next repetition", "Next overlong sentence",
};

// The category row an id first appears in, or -1.
int32_t CategoryOf(int32_t id) {
    for (int32_t row = 0; row < CommandCategoryCount; ++row)
        for (int32_t slot = 0; slot < CommandCategorySlots && CommandCategoryTable[row][slot] != 0; ++slot)
            if (CommandCategoryTable[row][slot] == id) return row;
    return -1;
}

// The text tables hold single-byte text in code page 1252, while the interface takes UTF-8, so the
// conversion goes through UTF-16.
std::string AnsiToUi(std::string_view text) {
    return platform::Utf16ToUtf8(platform::BytesToUtf16(text, 1252));
}

// "%s"-style formatting of one or two texts (the patterns are ours).
std::string Format1(const char* pattern, const std::string& a) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // Looking at p[1] is within bounds even at the last character, where it reads the
        // terminating zero. A '%' not followed by 's' is copied unchanged, and the inserted text
        // is not scanned again.
        if (p[0] == '%' && p[1] == 's') {
            out += a;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string Format2(const std::string& a, const std::string& b, const char* between, const char* after) {
    return a + between + b + after;
}

// The shortest decimal text of half-points / 2: 21 gives "10.5", 20 gives "10".
std::string HalfPointsText(int32_t halfPoints) {
    const int64_t v = halfPoints;
    std::string text = std::to_string(v / 2);
    if (v % 2 != 0) {
        // Division truncates towards zero, so -1 / 2 gives 0 and loses the sign; this restores it
        // and -1 becomes "-0.5". For -3 the quotient -1 keeps its own sign, giving "-1.5".
        if (v < 0 && v / 2 == 0) text = "-0";
        text += ".5";
    }
    return text;
}

} // namespace

bool IsPlaceholderCommand(int32_t id) {
    if (id == cmToolsInstallPortable || id == cmWindowSideBySide) return true;
    for (int32_t slot = 0; slot < CommandCategorySlots && CommandCategoryTable[SpecialMenuCategory][slot] != 0; ++slot)
        if (CommandCategoryTable[SpecialMenuCategory][slot] == id) return true;
    return false;
}

std::string RemoveMenuAccelerators(std::string_view caption) {
    std::string text(caption);
    // Runs from the end so that an erase does not shift the positions still to be visited. In
    // "A&&B" the second mark goes and the first is skipped, leaving "A&B". The signed index lets
    // the loop end below 0 and makes an empty caption fall straight through.
    for (int64_t i = int64_t(text.size()) - 1; i >= 0; --i) {
        if (text[size_t(i)] != '&') continue;
        text.erase(size_t(i), 1);
        --i;  // the character before the mark stays as it is
    }
    return text;
}

void TCommandManager::LoadTextTables() {
    auto load = [](std::unique_ptr<TMemory>& table, std::string_view name) {
        // A table is created once, even when its resource is empty. Later calls then find it and
        // do not try again, and LookupText answers with an empty text.
        if (table) return;
        table = std::make_unique<TMemory>();
        const std::string_view data = platform::ResourceData(name);
        if (!data.empty()) table->SetData(data.data(), int32_t(data.size()));
    };
    load(HintTable, CommandHintsResource);
    load(CaptionTable, MenuCaptionsResource);
}

std::string TCommandManager::LookupText(const TMemory* table, int32_t id) {
    if (!table || table->Size <= 0) return {};
    const std::string_view data(reinterpret_cast<const char*>(table->Data), size_t(table->Size));
    return AnsiToUi(GetIdString(data, uint32_t(id)));
}

// The commands whose text is made at run time; special is false for the others.
std::string TCommandManager::SpecialText(int32_t id, bool& special) {
    // Stays true even when the text returned is empty, which tells the callers not to search the
    // resource table for this id.
    special = true;
    switch (id) {
    case cmPaletteApply: {
        const TCommandHooks& hooks = CommandHooks();
        // Tested before the selection: while the brush is on, the command is described as
        // switching it off, whether or not text is selected.
        if (hooks.PointerTool && hooks.PointerTool() == FormatBrushTool) return "Switch off Format Brush";
        if (TDoc* doc = GetActiveDoc(); doc && HasSelection(*doc)) return "Apply highlighted format to document selection";
        return "Switch on Format Brush and load highlighted format";
    }
    case cmToolsInstallPortable:
        return IsPortableCopyRunning() ? "Install to PC" : "Install to removable drive";
    case cmEditPreviousBrowseObject:
    case cmEditNextBrowseObject: {
        // A browse kind outside the list (a damaged setting) has no text.
        const uint8_t kind = Options.Internal.NavObjType;
        if (kind >= 12) return {};
        return id == cmEditPreviousBrowseObject ? PreviousObjectHints[kind] : NextObjectHints[kind];
    }
    default:
        special = false;
        return {};
    }
}

// Builds the hint in steps: base text, then the hot key, then the category, as in "Bold (Ctrl+B)
// (Category: Format)". With quiet set, an id without a text gives an empty string, which
// GetMenuCaption relies on.
std::string TCommandManager::GetCommandHint(int32_t id, bool withHotKey, bool quiet, bool withCategory) {
    bool special = false;
    std::string text = SpecialText(id, special);
    // This text is returned bare, without hot key or category.
    if (id == cmPaletteApply) return text;
    LoadTextTables();
    if (!special) text = LookupText(HintTable.get(), id);
    if (text.empty()) return quiet ? std::string() : std::string("Unknown command");

    if (id == cmViewSwitchToolbars) {
        const TCommandHooks& hooks = CommandHooks();
        const bool dblCtrl = withHotKey && hooks.DoubleCtrlSwitchesToolbars && hooks.DoubleCtrlSwitchesToolbars();
        // The hint of this command is itself a pattern. It must be formatted even when no key is
        // wanted, or a "%s" in it would be shown to the user.
        text = Format1(text.c_str(), dblCtrl ? " (press Ctrl twice)" : "");
    } else if (withHotKey) {
        // The combo boxes' parameter commands show the key that opens the box.
        int32_t keyId = id;
        switch (id) {
        case cmParamZoom: keyId = 6160; break;
        case cmParamStyle: keyId = 9060; break;
        case cmParamFontName: keyId = 12060; break;
        case cmParamFontSize: keyId = 12080; break;
        default: break;
        }
        const std::vector<THotKey> keys = GetHotKeyManager().GetKeysForCommand(keyId);
        // A command may have several keys; only the first is shown.
        if (!keys.empty()) text = Format2(text, THotKeyManager::HotKeyToText(keys.front()), " (", ")");
    }
    if (withCategory) {
        const int32_t row = CategoryOf(id);
        // CategoryOf gives -1 for an id in no row, which must not be used as an index into the
        // names.
        if (row >= 0) text = Format2(text, CommandCategoryNames[row], " (Category: ", ")");
    }
    return text;
}

std::string TCommandManager::GetMenuCaption(int32_t id, bool keepAmpersands) {
    bool special = false;
    std::string text = SpecialText(id, special);
    if (!special) {
        LoadTextTables();
        text = LookupText(CaptionTable.get(), id);
    }
    // The hint stands in for a missing caption, without key or category. It is returned as it is,
    // so keepAmpersands has no effect on it.
    if (text.empty()) return GetCommandHint(id, false, true, false);
    return keepAmpersands ? text : RemoveMenuAccelerators(text);
}

std::string TCommandManager::GetParamCommandText(int32_t kind, const TVarCommand_Param& param) {
    std::string value;
    switch (kind) {
    case 0: return Format1("Font (%s)", param.Text);
    // The size arrives in half-points: 21 gives "Font size (10.5 pt)".
    case 1: return Format1("Font size (%s pt)", HalfPointsText(param.Value));
    case 2:
        value = uint32_t(param.Value) == NoColor ? "Auto" : TColorManager::ColorName(TColor(param.Value));
        return Format1("Font color (%s)", value);
    case 3:
        value = uint32_t(param.Value) == NoColor ? "(None)" : TColorManager::ColorName(TColor(param.Value));
        return Format1("Highlight color (%s)", value);
    default:
        return {};
    }
}

void TCommandManager::FillCommandsByCategory(std::vector<std::pair<std::string, int32_t>>& list,
                                             uint16_t categoryMask) {
    for (int32_t row = 0; row < CommandCategoryCount; ++row) {
        // Bit n of the mask selects row n, so a mask of 3 lists File and Edit.
        if (!(categoryMask & (1u << row))) continue;
        for (int32_t slot = 0; slot < CommandCategorySlots; ++slot) {
            const int32_t id = CommandCategoryTable[row][slot];
            if (id == 0) break;
            // Compares with the whole list, including what the caller had already put in. The id
            // 6263, which ends seven of the rows, is thus listed once, at its first selected row.
            const bool listed = std::any_of(list.begin(), list.end(), [id](const auto& item) { return item.second == id; });
            if (!listed) list.emplace_back(GetCommandHint(id), id);
        }
    }
}

void TCommandManager::CollectNewCommands(int32_t lastRunVersion) {
    if (lastRunVersion >= 10606001) return;
    // Goes from the last entry to the first, so the newest come first. With 10605008 as the last
    // version run, 647 and then 3745 are added; 660 has that same version and is left out. Ids are
    // appended without clearing NewCommands, so a second call would add them again.
    for (int32_t row = NewCommandCount - 1; row >= 0; --row)
        if (NewCommandTable[row].Version > lastRunVersion) NewCommands.push_back(NewCommandTable[row].Id);
    if (!NewCommands.empty() && CommandHooks().ShowNewCommands) CommandHooks().ShowNewCommands();
}
