#include "foundation/graphics/Colors.h"

#include <cstdio>

#include "foundation/graphics/GraphicsServices.h"
#include "foundation/storage/OptionsHolder.h"

const std::array<uint32_t, kColorSlotCount> kDefaultSlotColors = {
    platform::kColorWindowText, platform::kColorWindowText, platform::kColorWindow, 0xFFFF0000u,
    platform::kColorBtnShadow,  platform::kColorWindowText, platform::kColorBtnFace, platform::kColorBtnShadow,
    platform::kColorWindow,     platform::kColorWindowText, platform::kColorWindowText, platform::kColorBtnFace,
    0xFF0000FFu,
};

const std::array<TStandardColor, 40> kStandardColors = {{
    {0x000000, "Black"},       {0x003399, "Brown"},        {0x003333, "Olive Green"},   {0x003300, "Dark Green"},
    {0x663300, "Dark Teal"},   {0x800000, "Dark Blue"},    {0x993333, "Indigo"},        {0x333333, "Gray 80%"},
    {0x000080, "Dark Red"},    {0x0066FF, "Orange"},       {0x008080, "Dark Yellow"},   {0x008000, "Green"},
    {0x808000, "Teal"},        {0xFF0000, "Blue"},         {0x996666, "Blue-Gray"},     {0x808080, "Gray 50%"},
    {0x0000FF, "Red"},         {0x0099FF, "Light Orange"}, {0x00CC99, "Lime"},          {0x669933, "Sea Green"},
    {0xCCCC33, "Aqua"},        {0xFF6633, "Light Blue"},   {0x800080, "Violet"},        {0x999999, "Gray 40%"},
    {0xFF00FF, "Pink"},        {0x00CCFF, "Gold"},         {0x00FFFF, "Yellow"},        {0x00FF00, "Bright Green"},
    {0xFFFF00, "Turquoise"},   {0xFFCC00, "Sky Blue"},     {0x663399, "Plum"},          {0xC0C0C0, "Gray 25%"},
    {0xCC99FF, "Rose"},        {0x99CCFF, "Tan"},          {0x99FFFF, "Light Yellow"},  {0xCCFFCC, "Light Green"},
    {0xFFFFCC, "Light Turquoise"}, {0xFFCC99, "Pale Blue"}, {0xFF99CC, "Lavender"},     {0xFFFFFF, "White"},
}};

// ---- TColorScheme -------------------------------------------------------------

TColorScheme::TColorScheme() { Colors.fill(-1); }

void TColorScheme::Assign(const TColorScheme& source) { Colors = source.Colors; }

TColor TColorScheme::GetColor(int slot) const {
    if (slot < 0 || slot >= kColorSlotCount) return 0;
    const int32_t c = Colors[static_cast<size_t>(slot)];
    if (c != -1) return static_cast<TColor>(c);
    const uint32_t d = kDefaultSlotColors[static_cast<size_t>(slot)];
    if ((d >> 24) == 0) return platform::SystemColor(static_cast<int32_t>(d));
    return d & 0xFFFFFF;
}

std::string TColorScheme::SaveToHex() const {
    int last = kColorSlotCount - 1;
    while (last >= 0 && Colors[static_cast<size_t>(last)] == -1) --last;
    std::string out;
    out.reserve(static_cast<size_t>(last + 1) * 8);
    char buf[9];
    for (int i = 0; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(Colors[static_cast<size_t>(i)]));
        out += buf;
    }
    return out;
}

void TColorScheme::LoadFromHex(const std::string& text) {
    Colors.fill(-1);
    const size_t n = std::min<size_t>(text.size() / 8, kColorSlotCount);
    for (size_t i = 0; i < n; ++i) {
        uint32_t v = 0;
        for (size_t k = 0; k < 8; ++k) {
            const char ch = text[i * 8 + k];
            uint32_t d;
            if (ch >= '0' && ch <= '9') d = static_cast<uint32_t>(ch - '0');
            else if (ch >= 'A' && ch <= 'F') d = static_cast<uint32_t>(ch - 'A' + 10);
            else if (ch >= 'a' && ch <= 'f') d = static_cast<uint32_t>(ch - 'a' + 10);
            else d = 255; // stored schemes have always read a stray character this way
            v = v * 16 + d;
        }
        Colors[i] = static_cast<int32_t>(v);
    }
}

// ---- Palettes -------------------------------------------------------------------

const platform::Brush& TPaletteColor::GetBrush() {
    if (!Brush_) Brush_ = platform::SolidBrush(Color & 0xFFFFFF);
    return *Brush_;
}

void TPaletteColor::SetColor(TColor c) {
    Brush_.reset();
    Color = c;
}

void TColorPalette::LoadScheme(const TColorScheme& scheme) {
    for (int i = 0; i < kColorSlotCount; ++i) Colors[static_cast<size_t>(i)].SetColor(scheme.GetColor(i));
}

// ---- TColorManager ---------------------------------------------------------------

TColorManager::TColorManager() : UserPalette_(std::make_unique<TColorPalette>()) {
    // Until the options' scheme is applied the screen shows the built-in colours.
    UserPalette_->LoadScheme(TColorScheme());
    UseSchemeColors();
}

bool TColorManager::SameColors(const TColorScheme& a, const TColorScheme& b) { return a.Colors == b.Colors; }

TColorPalette& TColorManager::DefaultPalette() {
    if (!DefaultPalette_) {
        TColorScheme s;
        s.Colors[0] = 0x000000;
        s.Colors[1] = 0x000000;
        s.Colors[2] = 0xFFFFFF;
        s.Colors[3] = 0xFF0000;
        s.Colors[4] = 0x808080;
        s.Colors[5] = 0x000000;
        DefaultPalette_ = std::make_unique<TColorPalette>();
        DefaultPalette_->LoadScheme(s);
    }
    return *DefaultPalette_;
}

void TColorManager::ApplyScheme() {
    TColorScheme scheme;
    scheme.LoadFromHex(OptionsHolder().ColorSchemeText);
    ApplyScheme(scheme);
}

void TColorManager::ApplyScheme(const TColorScheme& userScheme) {
    UserPalette_->LoadScheme(userScheme);
    if (DefaultPalette_) {
        const bool wasCurrent = Current_ == DefaultPalette_.get();
        DefaultPalette_.reset();
        DefaultPalette();
        if (wasCurrent) Current_ = DefaultPalette_.get();
    }
    graphics_services::RelayoutAll();
}

void TColorManager::UseSchemeColors() { Current_ = UserPalette_.get(); }
void TColorManager::UseDefaultColors() { Current_ = &DefaultPalette(); }

std::string TColorManager::ColorName(TColor c) {
    if (c == clAutoColor) return "Auto";
    for (const TStandardColor& s : kStandardColors)
        if (s.Color == c) return s.Name;
    char buf[40];
    std::snprintf(buf, sizeof buf, "RGB %d %d %d", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

namespace {
std::unique_ptr<TColorManager>& ManagerSlot() {
    static std::unique_ptr<TColorManager> m;
    return m;
}
} // namespace

TColorManager* GetColorManager() { return ManagerSlot().get(); }
void CreateColorManager() {
    if (!ManagerSlot()) ManagerSlot() = std::make_unique<TColorManager>();
}
void FreeColorManager() { ManagerSlot().reset(); }
