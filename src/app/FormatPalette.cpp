// The Format Palette: its model, its setting, applying an item, and its page.
#include "app/FormatPalette.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "app/CommandFormat.h"
#include "app/MainForm.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CommandLine.h"
#include "foundation/ui/MessageBox.h"
#include "platform/Resources.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

std::unique_ptr<TFormatPalette> g_palette;
TFormatPalManager* g_manager = nullptr;
constexpr const char* kDefaultsResource = "palette/FMTPALETTE.rtf";
constexpr const char* kSettingName = "FormatPalette";
constexpr const char* kSettingsRoot = "\\Software\\Velmoria Word Processor\\";

// The paragraph side as the brush holds it: style and list belong to the paragraph.
TParFormat BrushParFormat(const TParFormat& format) {
    TParFormat f = format;
    f[paStyle] = NotSet;
    f[paList] = NotSet;
    return f;
}

void LoadBrush(const TStyle& item) {
    TFormatBrushState& brush = FormatBrush();
    brush.CharFormat = item.CharFormat;
    brush.CharFilled = true;
    brush.ClipboardsChanged = true;
    SetParFormatClipboard(item.ParFormat, {});
}

} // namespace

TFormatPalette::TFormatPalette() {
    std::string text;
    if (!HasSwitch(clsDontLoadSettings)) {
        TSettingsStorage& storage = OptionsHolder().GetSettingsStorage();
        text = storage.ReadLongString(kSettingName, {});
    }
    if (text.empty() || !LoadFromText(text)) LoadDefaults();
}

TFormatPalette::~TFormatPalette() = default;

bool TFormatPalette::LoadFromText(std::string_view text) {
    Doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions o;
    o.Mode = 1;
    o.Format = 0;
    o.Buffer = text.data();
    o.Length = int32_t(text.size());
    const bool ok = LoadDocument(*Doc, o);
    if (!ok) {
        Doc = std::make_unique<TDoc>(true);
        Doc->FinishInit();
    }
    Doc->SetZoom(100);
    Modified = true;
    return ok;
}

void TFormatPalette::LoadDefaults() {
    LoadFromText(platform::ResourceData(kDefaultsResource));
    Modified = false;
}

int32_t TFormatPalette::Count() const { return Doc && Doc->Styles ? std::max(0, Doc->Styles->Count() - 1) : 0; }

const TStyle* TFormatPalette::Item(int32_t item) const {
    return item >= 1 && item <= Count() ? Doc->Styles->Style(item) : nullptr;
}

std::string TFormatPalette::SettingText() {
    std::string text;
    if (Modified && Doc && !WriteRtfSettingsValue(*Doc, text)) text.clear();
    return text;
}

void TFormatPalette::SaveToSettings(TSettingsStorage& storage) {
    const std::string root = storage.RootPath;
    storage.RootPath = kSettingsRoot;
    storage.WriteLongString(kSettingName, SettingText());
    storage.RootPath = root;
}

bool TFormatPalette::IsLoadedInBrush(int32_t item) const {
    const TStyle* s = Item(item);
    const TFormatBrushState& brush = FormatBrush();
    if (!s || !brush.CharFilled || !TParFormatClipboard.Filled) return false;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (brush.CharFormat[a] != s->CharFormat[a]) return false;
    return SameParFormat(TParFormatClipboard.Format, BrushParFormat(s->ParFormat));
}

int32_t TFormatPalette::FindBrushItem() const {
    for (int32_t i = 1; i <= Count(); ++i)
        if (IsLoadedInBrush(i)) return i;
    return -1;
}

TFormatPalette& FormatPalette() {
    if (!g_palette) g_palette = std::make_unique<TFormatPalette>();
    return *g_palette;
}

void FreeFormatPalette() { g_palette.reset(); }

void ApplyFormatPaletteItem(int32_t item) {
    const TStyle* s = FormatPalette().Item(item);
    if (!s) return;
    TCommandManager& commands = GetCommandManager();
    TDoc* doc = commands.TargetDoc();
    const bool brushMode = FormatBrush().Tool == ptFormatBrush;
    if (doc && HasSelection(*doc) && !brushMode) {
        LoadBrush(*s);
        commands.Execute(12040);
        const int32_t between = doc->UndoIndex;
        commands.Execute(9040);
        // One undo takes back both halves of the format.
        if (between >= 0 && doc->UndoIndex == between + 1) LinkLastOperation(*doc);
    } else {
        if (!brushMode) commands.Execute(702);
        LoadBrush(*s);
    }
    if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    RepaintToolbarsAndPalette();
    if (doc)
        if (auto* window = dynamic_cast<pu::Control*>(doc->Form)) window->SetFocus();
}

bool RunFormatPaletteCommand(int32_t id) {
    TFormatPalManager* page = FormatPalManager();
    switch (id) {
    case 15830:
        if (page) page->ApplyHighlighted();
        return true;
    case 15800: {
        // The smallest "Format %d" not yet taken.
        TFormatPalette& palette = FormatPalette();
        if (!palette.Doc || !palette.Doc->Styles) return true;
        TStyleList& styles = *palette.Doc->Styles;
        int n = 1;
        while (styles.FindByName("Format " + std::to_string(n)) >= 0) ++n;
        TStyle& added = styles.Add();
        added.Name = "Format " + std::to_string(n);
        for (int a = 0; a < CharAttributeCount; ++a) added.CharFormat[a] = NotSet;
        for (int a = 0; a < ParAttributeCount; ++a) added.ParFormat[a] = NotSet;
        palette.Modified = true;
        if (page) {
            page->Highlighted = palette.Count() - 1;
            page->RefreshList();
        }
        return true;
    }
    case 15820: {
        TFormatPalette& palette = FormatPalette();
        if (!page || page->List->ItemIndex() < 0 || !palette.Item(page->List->ItemIndex() + 1)) return true;
        if (ShowMessageBox("Are you sure that you want to delete the highlighted format?", mkConfirmation,
                           mbYes | mbNo) != mrYes)
            return true;
        const int row = page->List->ItemIndex();
        palette.Doc->Styles->DeleteStyle(row + 1);
        palette.Modified = true;
        page->Highlighted = std::max(0, std::min(row, palette.Count() - 1));
        page->RefreshList();
        return true;
    }
    case 15825:
        if (ShowMessageBox("Are you sure that you want to restore the default Format Palette?", mkConfirmation,
                           mbYes | mbNo) != mrYes)
            return true;
        FormatPalette().LoadDefaults();
        if (page) {
            page->Highlighted = 0;
            page->RefreshList();
        }
        return true;
    default: return false;
    }
}

void InstallFormatPaletteSettings() {
    static bool installed = false;
    TCommandDialogs& dialogs = CommandDialogs();
    dialogs.FormatPaletteStyleCount = [] { return FormatPalette().Count() + 1; };
    dialogs.FormatPaletteModified = [] { return FormatPalette().Modified; };
    dialogs.RepaintFormatPalette = [] {
        if (TFormatPalManager* page = FormatPalManager()) page->List->Invalidate();
    };
    if (std::exchange(installed, true)) return;
    OptionsHolder().AddWriteHook([](TSettingsStorage& storage, bool) {
        // Only a palette someone used is written: reading it made it.
        if (g_palette) g_palette->SaveToSettings(storage);
    });
}

// ---- The page -----------------------------------------------------------------------------

TFormatPalManager::TFormatPalManager(pu::Component* owner) : pu::Control(owner) {
    if (!g_manager) g_manager = this;
    List = new pu::ListBox(this);
    List->SetParent(this);
    List->SetAlign(pu::alClient);
    List->SetItemHeight(23);
    List->OnClick = [this](pu::Component*) {
        Highlighted = std::max(0, List->ItemIndex());
        if (FormatBrush().Tool != ptFormatBrush) return;
        if (const TStyle* s = FormatPalette().Item(List->ItemIndex() + 1)) LoadBrush(*s);
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
        RepaintToolbarsAndPalette();
    };
    List->OnDblClick = [this](pu::Component*) {
        if (List->ItemIndex() >= 0 && FormatBrush().Tool != ptFormatBrush) ApplyHighlighted();
    };
}

TFormatPalManager::~TFormatPalManager() {
    if (g_manager == this) g_manager = nullptr;
}

TFormatPalManager* FormatPalManager() { return g_manager; }

void TFormatPalManager::RefreshList() {
    TFormatPalette& palette = FormatPalette();
    bool same = List->ItemCount() == palette.Count();
    for (int32_t i = 0; i < palette.Count() && same; ++i) same = List->Item(i) == palette.Item(i + 1)->Name;
    if (!same) {
        List->ClearItems();
        for (int32_t i = 1; i <= palette.Count(); ++i) List->AddItem(palette.Item(i)->Name);
    }
    if (List->ItemCount() > 0) List->SetItemIndex(std::clamp(Highlighted, 0, List->ItemCount() - 1));
}

void TFormatPalManager::ApplyHighlighted() {
    if (FormatBrush().Tool == ptFormatBrush) {
        GetCommandManager().Execute(700);
        return;
    }
    if (List->ItemIndex() >= 0) ApplyFormatPaletteItem(List->ItemIndex() + 1);
}

void TFormatPalManager::WndProc(pu::Message& m) { pu::Control::WndProc(m); }
