// One refresh of the toolbar buttons and boxes (every button's enabled,
// down and mixed state, the combo boxes' texts) with a document of about
// 1,000 laid out pages active and the caret half-way through it, as every
// interface refresh does. Reported in microseconds per refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchThousandPages.h"
#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "platform/Application.h"

namespace {

void BM_UpdateButtonsOnAThousandPages(benchmark::State& state) {
    const std::string path = PrepareThousandPageFile("velmoria-bench-toolbars.rtf");
    {
        auto main = std::make_unique<TMainForm>(nullptr);
        main->BuildMainMenu();
        main->SetClientSize(1000, 700);
        auto toolbars = std::make_unique<TToolbarManager>();
        toolbars->Settings.SetDefaults();
        SetToolbarManager(toolbars.get());
        InstallToolbarHooks();
        toolbars->SetHost(main.get(), nullptr);
        toolbars->CreatePopupMenus();
        TDocDispatcher& dispatcher = GetDocDispatcher();
        if (!dispatcher.OpenDocument(path, kDetectDocFormat, odfNormalOpen | odfNotRecent)) {
            state.SkipWithError("the document did not load");
        } else {
            TDoc& doc = *dispatcher.Docs.back();
            Paginate(doc, 0, PaginateToEnd, 0);
            doc.Caret = TDocPos{doc.ParCount() / 2, 10, 0, 0};
            toolbars->RebuildToolbars();
            toolbars->UpdateButtons();
            for (auto _ : state) toolbars->UpdateButtons();
            state.counters["pages"] = double(doc.Pages.size());
        }
        dispatcher.CloseAll();
        SetToolbarManager(nullptr);
        toolbars.reset();
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    FreeManagers();
}
BENCHMARK(BM_UpdateButtonsOnAThousandPages)->Unit(benchmark::kMicrosecond);

} // namespace
