#include "document/model/ParObjectLink.h"

namespace {
const TParObjectView* gView = nullptr;
}

const TParObjectView* SetParObjectView(const TParObjectView* view) {
    const TParObjectView* old = gView;
    gView = view;
    return old;
}

const TParObjectView* GetParObjectView() { return gView; }
