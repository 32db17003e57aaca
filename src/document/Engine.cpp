#include "document/Engine.h"

#include "document/layout/Caret.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/FieldInstruction.h"
#include "document/model/TextAccess.h"
#include "document/undo/SubOperation.h"
#include "foundation/styles/StyleNames.h"

namespace {

// What the model asks of layout and of the object list: counts by page and
// line, the caret moved to a selection the window does not show, copies of
// picture bullets, the zoom fitted again.
void InstallLayoutForModel() {
    TStatisticsHooks statistics = SetStatisticsHooks({});
    statistics.RepaginateAll = &RepaginateAll;
    statistics.EnsureLaidOut = [](TDoc& doc, TDocPos& pos) { EnsureLaidOut(doc, pos, false); };
    SetStatisticsHooks(statistics);

    TSelectionHooks selection = SetSelectionHooks({});
    selection.RepaginateAll = &RepaginateAll;
    selection.GoTo = [](TDoc& doc, const TDocPos& pos, int32_t lineHint) {
        GoTo(doc, pos.Par, pos.Offset, 0, lineHint);
    };
    SetSelectionHooks(selection);

    // A list copied into another document takes copies of its picture
    // bullets along: the source's belong to the source.
    TListPictureHooks pictures;
    pictures.Clone = [](TDoc& target, const TDocPicture& picture) -> TDocPicture* {
        return dynamic_cast<TDocPicture*>(&CloneObject(target, const_cast<TDocPicture&>(picture)));
    };
    SetListPictureHooks(pictures);

    // A page change, done or undone, fits the zoom of a fitting zoom mode again.
    TUndoServiceHooks undo = GetUndoServiceHooks();
    undo.ApplyZoomMode = [](TDoc& doc) {
        if (doc.ZoomMode != zmFixed) doc.SetZoom(doc.Zoom);
    };
    SetUndoServiceHooks(undo);
}

} // namespace

void InstallDocumentEngine() {
    InstallLineBreaker();
    InstallViewGeometry();
    InstallTextAccessLookups();
    SetFieldEnglishStyleName(EnglishStyleName);
    InstallLayoutForModel();
}
