#include "foundation/graphics/FontTableLink.h"

namespace {
const TFontTableView* gView = nullptr;
}

const TFontTableView* SetFontTableView(const TFontTableView* view) {
    const TFontTableView* old = gView;
    gView = view;
    return old;
}

int32_t FontIdOfEntry(int32_t fontIndex) {
    return gView ? gView->FontIdOf(fontIndex) : fontIndex;
}

int32_t CharsetOfEntry(int32_t fontIndex) {
    return gView ? gView->CharsetOf(fontIndex) : 0;
}
