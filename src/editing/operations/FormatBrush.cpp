// The format brush worker.
#include "editing/operations/FormatBrush.h"

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "foundation/styles/Styles.h"

namespace {
TFormatBrushHooks gHooks;
}

void SetFormatBrushHooks(const TFormatBrushHooks& hooks) { gHooks = hooks; }

void ApplyFormatBrush(TDoc& doc, const TCharFormat& chars, const TParFormat& pars, const std::string* styleName) {
    auto target = SelectionOrCaretParagraph(doc);
    if (styleName) {
        if (!doc.Styles || !gHooks.ApplyStyle) return;
        int style = doc.Styles->FindByDisplayName(*styleName);
        if (style >= 0) gHooks.ApplyStyle(doc, style);
        return;
    }
    FormatFont(doc, doc.Selection.get(), nullptr, chars, 0);
    bool anyPar = false;
    for (int i = 0; i < ParAttributeCount; ++i)
        if (pars[i] != NotSet) anyPar = true;
    if (anyPar) FormatParagraphs(doc, target.get(), nullptr, pars);
}
