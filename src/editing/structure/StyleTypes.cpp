#include "editing/structure/StyleTypes.h"

#include <memory>

#include "document/model/Doc.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/Seams.h"

namespace {

TTemplateStyles gTemplateStyles = nullptr;

// A new style of the type: the program's default definition when it has
// one, else the built-in name on Normal with the usual look of the type.
void MakeStyle(TDoc& doc, TStyleList& list, int32_t type) {
    const TStyleList* templ = gTemplateStyles ? gTemplateStyles(doc) : nullptr;
    const bool fromTemplate = templ && templ->FindByType(type) >= 0;
    const TStyleList* defaults = fromTemplate ? templ : StyleManager ? &StyleManager->DefaultList() : nullptr;
    const int from = defaults ? defaults->FindByType(type) : -1;
    TStyle& s = from >= 0 ? list.Add(std::make_unique<TStyle>(&list, (*defaults)[from])) : list.Add();
    if (from >= 0) {
        // Indexes belong to the source list: the based-on style is found by
        // name here, else Normal.
        const TStyle* base = defaults->Style((*defaults)[from].BasedOn);
        const int named = base ? list.FindByName(base->Name) : -1;
        s.BasedOn = named >= 0 ? named : (list.FindByType(0) >= 0 ? list.FindByType(0) : 0);
    }
    if (from < 0) {
        s.BuiltInType = type;
        s.Name = BuiltInStyleName(type);
        s.BasedOn = list.FindByType(0) >= 0 ? list.FindByType(0) : 0;
        if (type == stylFootnoteText || type == stylEndnoteText) s.CharFormat[caSize] = 20;
    }
    // Built-in headers and footers centre at mid-text and align right at its end.
    if (!fromTemplate && (type == stylHeader || type == stylFooter)) {
        TPageParams params;
        doc.GetCaretPageParams(params);
        const int32_t width = params.TextWidth > 0 ? params.TextWidth : params.Width - params.LeftMargin - params.RightMargin;
        if (TabManager && width > 30) {
            TTabTable tabs;
            tabs.Add(PackTabStop(width / 2, ttCenter, tlNone));
            tabs.Add(PackTabStop(width, ttRight, tlNone));
            s.ParFormat[paTabTable] = TabManager->InternTable(tabs);
        }
    }
    s.ParFormat[paList] = 0;  // an imported style never brings a list along
    s.Next = -1;
}

}  // namespace

void SetTemplateStyles(TTemplateStyles lookup) { gTemplateStyles = lookup; }

int32_t EnsureStyleType(TDoc& doc, int32_t type) {
    if (!doc.Styles) return 0;
    const int have = doc.Styles->FindByType(type);
    if (have >= 0) return have;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::make_unique<TStyleList>(&doc);
    info->Styles->Assign(*doc.Styles);
    MakeStyle(doc, *info->Styles, type);
    const int32_t index = info->Styles->Count() - 1;
    FormatStyleList(doc, nullptr, nullptr, std::move(info));
    const int now = doc.Styles->FindByType(type);
    return now >= 0 ? now : index;
}

void EnsureHeaderFooterStyles(TDoc& doc) {
    EnsureStyleType(doc, stylHeader);
    EnsureStyleType(doc, stylFooter);
}

// What the program's start fills here.
DECLARE_SEAM("SetTemplateStyles", gTemplateStyles);
