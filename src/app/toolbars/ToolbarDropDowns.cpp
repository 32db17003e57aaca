// The drop-down menus of the toolbar buttons, built the moment they open,
// and the colour palette of the highlight, font-colour and underline-colour
// buttons.
#include <algorithm>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandFormat.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/MenuWiring.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/DateFormats.h"
#include "foundation/text/FileUtils.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/MenuResources.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/ColorPalForm.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

constexpr int32_t seToolbarMenuDrop = 400;  // the sound of a toolbar button's menu opening

pu::MenuItem* AddItem(pu::MenuItem* parent, const std::string& caption, int32_t command = 0) {
    auto* item = new pu::MenuItem(parent);
    item->SetCaption(caption);
    item->Command = command;
    parent->Add(item);
    return item;
}

void LoadResourceItems(pu::MenuItem* root, const std::string& name) {
    TMenuResource resource;
    LoadMenuResource(resource, name, true);
    BuildMenuItems(root, resource.Items);
}

void MakeDefault(pu::MenuItem* root, int32_t command) {
    if (pu::MenuItem* item = root->FindByCommand(command)) item->SetDefault(true);
}

TDoc* TargetDoc() { return GetCommandManager().TargetDoc(); }

// Date and time items are measured and drawn in "Arial" with the character
// set of the document's language; the default one in bold.
void DrawAsDateItem(pu::MenuItem* item, uint32_t language) {
    constexpr int kMargin = 8;
    auto font = [language](const pu::MenuItem* i) {
        pu::FontDesc desc;
        desc.Name = "Arial";
        desc.Size = 9;
        desc.Bold = i->Default();
        desc.CharSet = LocaleCharset(uint16_t(language), true);
        return pu::MakeFontHandle(desc);
    };
    item->OnMeasureItem = [font](pu::MenuItem* i, platform::DeviceContext& dc, int& width, int& height) {
        dc.SelectFont(font(i));
        const platform::Size text = dc.TextExtentW(Utf8ToWide(pu::WithoutAccelerator(i->Caption())));
        width = text.cx + 2 * kMargin;
        height = std::max(text.cy + 6, 20);
    };
    item->OnDrawItem = [font](pu::MenuItem* i, platform::DeviceContext& dc, const platform::Rect& r, bool) {
        dc.SelectFont(font(i));
        const std::u16string text = Utf8ToWide(pu::WithoutAccelerator(i->Caption()));
        dc.TextOutW(r.left + kMargin, r.top + (r.bottom - r.top - dc.TextExtentW(text).cy) / 2, text);
    };
}

// Each underline kind as a sample line across its row; the current kind
// sunken, stippled while the pointer is elsewhere.
void DrawAsUnderlineItem(pu::MenuItem* item) {
    item->OnMeasureItem = [](pu::MenuItem* i, platform::DeviceContext& dc, int& width, int& height) {
        if (i->IsSeparator()) {
            height = 10;
            return;
        }
        const platform::Size text = dc.TextExtent("Ag");
        height = std::max(text.cy + 6, 20);
        width = 100;
    };
    item->OnDrawItem = [](pu::MenuItem* i, platform::DeviceContext& dc, const platform::Rect& r, bool highlighted) {
        if (i->IsSeparator()) {
            DrawEtchedLine(dc, r.left, r.right, (r.top + r.bottom) / 2);
            return;
        }
        if (i->Checked()) {
            pu::DrawFrame3D(dc, r, false);
            if (!highlighted) {
                const platform::ColorRef window = pu::ResolveColor(pu::clWindow);
                for (int y = r.top + 1; y < r.bottom - 1; ++y)
                    for (int x = r.left + 1 + (y - r.top + 1) % 2; x < r.right - 1; x += 2) dc.SetPixel(x, y, window);
            }
        }
        const platform::Rect sample{r.left + 6, r.top + 3, r.right - 6, r.bottom - 3};
        const platform::Brush saved = dc.SelectBrush(platform::SolidBrush(dc.TextColor()));
        DrawUnderlineSample(dc, sample, int(i->Tag), false);
        dc.SelectBrush(saved);
    };
}

uint32_t PaletteSlot(int slot) {
    if (TColorManager* colors = GetColorManager()) return colors->CurrentPalette()[slot].Color;
    return kDefaultSlotColors[size_t(slot)];
}

} // namespace

const int32_t kToolbarUnderlineKinds[18] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

const char* UnderlineKindName(int32_t kind) {
    switch (kind) {
    case 0: return "(None)";
    case 1: return "Single";
    case 2: return "Words only";
    case 3: return "Double";
    case 4: return "Dotted";
    case 6: return "Thick";
    case 7: return "Dash";
    case 9: return "Dot dash";
    case 10: return "Dot dot dash";
    case 11: return "Wave";
    case 20: return "Thick dotted";
    case 23: return "Thick dash";
    case 25: return "Thick dot dash";
    case 26: return "Thick dot dot dash";
    case 27: return "Thick wave";
    case 39: return "Long dash";
    case 43: return "Double wave";
    case 55: return "Thick long dash";
    default: return "?";
    }
}

void TToolbarManager::BuildDropDownMenu(pu::PopupMenu& popup) {
    if (dynamic_cast<pu::ToolButton*>(popup.PopupComponent)) PlayEvent(seToolbarMenuDrop);
    if (popup.PopupComponent) DropDownCommand = int32_t(popup.PopupComponent->Tag);
    const int32_t id = DropDownCommand;
    pu::MenuItem* root = popup.Items();
    root->Clear();
    if (id == 704 || id == 705 || id == 12150) {
        // Their arrow opens the colour palette instead of a menu.
        ShowColorPalette(id, dynamic_cast<pu::Control*>(popup.PopupComponent));
        return;
    }
    TCommandManager& commands = GetCommandManager();
    int32_t defaultItem = 0;  // the command drawn bold, set once the menu is wired
    switch (id) {
    case cmFileNew:
        LoadResourceItems(root, "NEW");
        defaultItem = 1000 + Options.General.DefDocTemplates.DefDocFmt;
        break;
    case cmFileOpen:
        LoadResourceItems(root, "OPEN");
        commands.Flags |= cfRecentStale;
        RefreshRecentMenu(root);
        break;
    case cmFileSaveAs: LoadResourceItems(root, "SAVEDOCAS"); break;
    case 300:
        LoadResourceItems(root, "EMAIL");
        defaultItem = 300;
        break;
    case 1260:
        LoadResourceItems(root, "FAVORITES");
        commands.Flags |= cfFavoritesStale;
        RefreshFavoritesMenu(root);
        break;
    case cmEditPaste: {
        TClipboardManager* clipboard = ClipboardManager();
        if (!clipboard) break;
        static const std::pair<int32_t, const char*> kPasteFormats[] = {
            {1, "Plain Text"}, {13, "Plain UNICODE Text"}, {0, "Rich Text Format"},
            {14, "Metafile"},  {2, "Bitmap"},              {15, "Files"}};
        if (clipboard->OpenClipboardFormats(500)) {
            const int32_t best = clipboard->BestPasteFormat();
            for (const auto& [format, caption] : kPasteFormats) {
                if (!clipboard->HasFormat(format)) continue;
                pu::MenuItem* item = AddItem(root, caption);
                item->Tag = format;
                if (format == best) item->SetDefault(true);
                item->OnClick = [format](pu::Component*) {
                    int32_t value = format;
                    GetCommandManager().ExecuteWithParam(cmParamPasteFormat, &value);
                };
            }
            clipboard->CloseClipboardFormats();
        }
        if (!clipboard->History().empty()) {
            if (root->Count() > 0) AddItem(root, "-");
            for (size_t i = 0; i < clipboard->History().size(); ++i) {
                const int32_t index = int32_t(i);
                pu::MenuItem* item =
                    AddItem(root, EscapeMenuCaption(WideToUtf8(clipboard->History()[i]->DisplayText)));
                item->Tag = index;
                item->OnClick = [index](pu::Component*) {
                    TClipboardManager* manager = ClipboardManager();
                    if (TDoc* doc = TargetDoc(); manager && doc) manager->PasteFromHistory(*doc, index);
                };
            }
            AddItem(root, "-");
            AddItem(root, "&Clear Clipboard History", 355);
        }
        break;
    }
    case cmRareviVizeCollects: LoadResourceItems(root, "RAREVIVIZECOLLECTSDATA"); break;
    case 3540: case 3560: {
        // Now in each date (or time) format of the language at the caret.
        TDoc* doc = TargetDoc();
        if (!doc) break;
        static TDateTimeFormatInfo fallback;
        TDateTimeFormatInfo& formats = Options.DateTimeFormats ? *Options.DateTimeFormats : fallback;
        const uint32_t lang = uint32_t(LanguageAt(*doc, doc->Caret.Par, doc->Caret.Offset));
        const TLangDateTimeFormatInfo& info = formats.LangInfo(lang);
        const TDateTimeParts now = CurrentDateTimeParts();
        const bool dates = id == 3540;
        for (const auto& [picture, index] : GetDateTimePictureList(info, dates ? dtkDates : dtkTimes, true, now)) {
            if (4260 + index > 4300) continue;
            pu::MenuItem* item = AddItem(root, EscapeMenuCaption(FormatDateTimePicture(picture, lang, now)), 4260 + index);
            item->Tag = 4260 + index;
            DrawAsDateItem(item, lang);
            if (index == (dates ? info.DefDateFmt : info.DefTimeFmt)) defaultItem = 4260 + index;
        }
        // The dates read in two columns.
        if (dates && root->Count() > 1) root->Items(root->Count() / 2)->Break = true;
        break;
    }
    case 3580: LoadResourceItems(root, "SYMBOL"); break;
    case 3600: LoadResourceItems(root, "INSPIC"); break;
    case 3620:
        if (!OptionsHolder().InsertDocFiles.Items.empty()) LoadResourceItems(root, "INSFILE");
        break;
    case 4020:
        LoadResourceItems(root, "CASE");
        defaultItem = 4020;
        break;
    case 15670: LoadResourceItems(root, "INSSECTBREAK"); break;
    case 15810: LoadResourceItems(root, "FMTPALEDIT"); break;
    case 12160: {
        // The brush's underline while it is the pointer tool, else the caret's.
        int32_t current = NotSet;
        if (FormatBrush().Tool == ptFormatBrush) current = FormatBrush().CharFormat[caUnderline];
        else if (TDoc* doc = TargetDoc()) current = SelectionStateOf(*doc).SelCharFormat[caUnderline];
        for (int32_t kind : kToolbarUnderlineKinds) {
            pu::MenuItem* item = AddItem(root, UnderlineKindName(kind));
            item->Tag = kind;
            item->SetChecked(kind == current);
            DrawAsUnderlineItem(item);
            item->OnClick = [kind](pu::Component*) {
                int32_t value = kind;
                GetCommandManager().ExecuteWithParam(cmParamUnderlineStyle, &value);
            };
        }
        break;
    }
    default: break;
    }
    WireMenu(root);
    UpdateMenu(root, true);
    RemoveRedundantSeparators(root);
    if (defaultItem) MakeDefault(root, defaultItem);
    bool anyVisible = false;
    for (int i = 0; i < root->Count(); ++i) anyVisible = anyVisible || root->Items(i)->Visible();
    if (!anyVisible) AddItem(root, "(Empty)")->SetEnabled(false);
}

void TToolbarManager::ShowColorPalette(int32_t id, pu::Control* opener) {
    if (!host_) return;
    if (!ColorPaletteForm) {
        ColorPaletteForm = new TColorPalForm(host_);
        ColorPaletteForm->OnPick = [this](pu::Component* sender) { PaletteColorChosen(uint32_t(sender->Tag)); };
    }
    TColorPalForm& palette = *ColorPaletteForm;
    PaletteCommand = id;
    const bool brush = FormatBrush().Tool == ptFormatBrush;
    const TCharFormat& brushFormat = FormatBrush().CharFormat;
    TDoc* doc = TargetDoc();
    const TCharFormat* caret = doc ? &SelectionStateOf(*doc).SelCharFormat : nullptr;
    uint32_t current;
    if (id == 704) {
        palette.SpecialColors = {PaletteSlot(2), 0};
        palette.SpecialCaptions = {"(None)", ""};
        current = uint32_t(brush ? brushFormat[caHighlight] : Options.Internal.HiliteCol);
    } else if (id == 705) {
        palette.SpecialColors = {PaletteSlot(0), 0};
        palette.SpecialCaptions = {"Auto", ""};
        current = uint32_t(brush ? brushFormat[caColor] : Options.Internal.FontCol);
    } else {
        const int32_t fontColor = caret ? (*caret)[caColor] : NotSet;
        const bool unset = fontColor == NotSet || uint32_t(fontColor) == kAutomaticColor;
        palette.SpecialColors = {unset ? PaletteSlot(0) : uint32_t(fontColor), 0};
        palette.SpecialCaptions = {"Auto", ""};
        current = caret ? uint32_t((*caret)[caUnderlineColor]) : kNoSelectedColor;
    }
    palette.SpecialValues = {kAutomaticColor, kAutomaticColor};
    palette.ExtraSpecials = 0;
    palette.CurrentColor = current;
    palette.FocusOwner = opener;
    palette.Build(id);
    // Below the button, or above it when it would leave the work area; never
    // past the work area's right edge.
    const platform::Rect work = pu::ScreenWorkArea();
    platform::Point at = opener ? opener->ClientToScreen({0, opener->Height()}) : platform::Point{0, 0};
    at.x = std::min(at.x, work.right - palette.Width());
    if (opener && at.y + palette.Height() > work.bottom) at.y = opener->ClientToScreen({0, 0}).y - palette.Height();
    palette.SetBounds(std::max(work.left, at.x), at.y, palette.Width(), palette.Height());
    Flags |= tfDropDownOpened;
    ColorPaletteOpen = true;
    palette.Show();
}

void TToolbarManager::PaletteColorChosen(uint32_t color) {
    TCommandManager& commands = GetCommandManager();
    TFormatBrushState& brush = FormatBrush();
    const bool brushMode = brush.Tool == ptFormatBrush;
    const int32_t id = PaletteCommand;
    if (ColorPaletteForm) ColorPaletteForm->HidePopup();
    if (id == 12150) {
        if (brushMode) {
            brush.CharFormat[caUnderlineColor] = int32_t(color);
            RepaintToolbars();
            return;
        }
        int32_t value = int32_t(color);
        commands.ExecuteWithParam(212500, &value);
        // A colour for an underline that is not there yet: a single one, so it shows.
        if (TDoc* doc = TargetDoc(); doc && SelectionStateOf(*doc).SelCharFormat[caUnderline] == 0) {
            int32_t single = 1;
            commands.ExecuteWithParam(cmParamUnderlineStyle, &single);
        }
        return;
    }
    if (id != 704 && id != 705) return;
    if (brushMode) {
        brush.CharFormat[id == 704 ? caHighlight : caColor] = int32_t(color);
        RepaintToolbars();
        return;
    }
    (id == 704 ? Options.Internal.HiliteCol : Options.Internal.FontCol) = int32_t(color);
    RepaintToolbars();
    const uint8_t mode = id == 704 ? ptHighlight : ptFontColor;
    if (brush.Tool != mode) commands.Execute(id);
    else if (TDoc* doc = TargetDoc(); doc && HasSelection(*doc)) commands.Execute(id == 704 ? 12500 : 12520);
}
