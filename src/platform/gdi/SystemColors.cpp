#include <QGuiApplication>
#include <QPalette>

#include <map>

#include "platform/gdi/GdiTypes.h"

namespace platform {

namespace {

std::map<int32_t, ColorRef>& Overrides() {
    static std::map<int32_t, ColorRef> m;
    return m;
}

ColorRef FromQColor(const QColor& c) {
    return MakeColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

// Light-theme values for runs without a desktop palette.
ColorRef FixedSystemColor(int32_t index) {
    switch (index) {
    case kColorWindow: case kColorInfoBk: case kColorHighlightText: case kColorBtnHighlight: case kColorMenu: return 0xFFFFFF;
    case kColorBtnFace: return 0xF0F0F0;
    case kColorBtnShadow: case kColorGrayText: return 0xA0A0A0;
    case kColor3DDkShadow: return 0x696969;
    case kColor3DLight: return 0xE3E3E3;
    case kColorHighlight: return 0xD77800;
    case kColorActiveCaption: return 0xD1B499;
    case kColorScrollBar: return 0xC8C8C8;
    case kColorBackground: return 0x000000;
    default: return 0x000000;
    }
}

} // namespace

ColorRef SystemColor(int32_t index) {
    auto& o = Overrides();
    if (auto it = o.find(index); it != o.end()) return it->second;
    if (!qGuiApp) return FixedSystemColor(index);
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case kColorWindow: return FromQColor(pal.color(QPalette::Active, QPalette::Base));
    case kColorWindowText: case kColorMenuText: return FromQColor(pal.color(QPalette::Active, QPalette::Text));
    case kColorBtnFace: case kColorMenu: return FromQColor(pal.color(QPalette::Active, QPalette::Button));
    case kColorBtnText: return FromQColor(pal.color(QPalette::Active, QPalette::ButtonText));
    case kColorBtnShadow: return FromQColor(pal.color(QPalette::Active, QPalette::Mid));
    case kColorBtnHighlight: return FromQColor(pal.color(QPalette::Active, QPalette::Light));
    case kColor3DDkShadow: return FromQColor(pal.color(QPalette::Active, QPalette::Shadow));
    case kColor3DLight: return FromQColor(pal.color(QPalette::Active, QPalette::Midlight));
    case kColorHighlight: return FromQColor(pal.color(QPalette::Active, QPalette::Highlight));
    case kColorHighlightText: return FromQColor(pal.color(QPalette::Active, QPalette::HighlightedText));
    case kColorGrayText: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case kColorInfoBk: return FromQColor(pal.color(QPalette::Active, QPalette::ToolTipBase));
    case kColorInfoText: return FromQColor(pal.color(QPalette::Active, QPalette::ToolTipText));
    default: return FixedSystemColor(index);
    }
}

void SetSystemColorOverride(int32_t index, ColorRef color) { Overrides()[index] = color & 0xFFFFFF; }
void ClearSystemColorOverrides() { Overrides().clear(); }

} // namespace platform
