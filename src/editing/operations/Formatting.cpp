// The formatting workers' entries in the operation table.
#include "editing/operations/Formatting.h"

#include <string>

#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"

namespace {

template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}

bool RunChangePageParams(TDoc& doc, TOperationArgs a) {
    auto* params = Arg<TPageParams>(a, 0);
    auto* range = Arg<TFragment>(a, 1);
    if (params && range) ChangePageParams(doc, *params, *range);
    return true;
}

bool RunFormatParagraphs(TDoc& doc, TOperationArgs a) {
    if (auto* format = Arg<TParFormat>(a, 2))
        FormatParagraphs(doc, Arg<TCompoundFragment>(a, 0), Arg<TFragment>(a, 1), *format);
    return true;
}

bool RunFormatFont(TDoc& doc, TOperationArgs a) {
    auto* flags = Arg<uint8_t>(a, 3);
    if (auto* format = Arg<TCharFormat>(a, 2))
        FormatFont(doc, Arg<TCompoundFragment>(a, 0), Arg<TFragment>(a, 1), *format, flags ? *flags : 0);
    return true;
}

bool RunStepFontSize(TDoc& doc, TOperationArgs a) {
    auto* attribute = Arg<int32_t>(a, 0);
    auto* step = Arg<int32_t>(a, 1);
    if (attribute && step) StepFontSize(doc, nullptr, nullptr, *step, *attribute);
    return true;
}

bool RunFormatBrush(TDoc& doc, TOperationArgs a) {
    auto* chars = Arg<TCharFormat>(a, 0);
    auto* pars = Arg<TParFormat>(a, 1);
    if (chars && pars) ApplyFormatBrush(doc, *chars, *pars, Arg<std::string>(a, 2));
    return true;
}

bool RunShrinkPageCount(TDoc& doc, TOperationArgs) {
    ShrinkPageCount(doc);
    return true;
}

bool RunFormatTabs(TDoc& doc, TOperationArgs a) {
    if (auto* tabs = Arg<TFormatTabsArgs>(a, 0)) FormatTabs(doc, tabs->DefaultTabWidth, tabs->TabTable);
    return true;
}

bool RunStepParagraphFormat(TDoc& doc, TOperationArgs a) {
    auto* variant = Arg<uint8_t>(a, 2);
    auto* step = Arg<int32_t>(a, 3);
    if (variant && step)
        StepParagraphFormat(doc, Arg<TCompoundFragment>(a, 0), Arg<TFragment>(a, 1), *step, *variant);
    return true;
}

}  // namespace

void InstallFormattingWorkers() {
    SetOperationWorker(okChangePageSettings, {RunChangePageParams, {}, {}});
    SetOperationWorker(okFormatParagraphs, {RunFormatParagraphs, {}, {}});
    SetOperationWorker(okFormatFont, {RunFormatFont, {}, {}});
    SetOperationWorker(okStepFontSize, {RunStepFontSize, {}, {}});
    SetOperationWorker(okFormatBrush, {RunFormatBrush, {}, {}});
    SetOperationWorker(okShrinkPageCount, {RunShrinkPageCount, {}, {}});
    SetOperationWorker(okFormatTabs, {RunFormatTabs, {}, {}});
    SetOperationWorker(okStepParagraphFormat, {RunStepParagraphFormat, {}, {}});
}
