// One refresh of the toolbar buttons and boxes (every button's enabled,
// down and mixed state, the combo boxes' texts) with a document of about
// 1,000 laid out pages active and the caret half-way through it, as every
// interface refresh does. Reported in microseconds per refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Command.h"
#include "app/DocDispatcher.h"
#include "app/MainForm.h"
#include "app/ToolbarManager.h"
#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "platform/Application.h"

namespace {

std::string GenerateRtf(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int n = 0; n < paragraphs; ++n) {
        rtf += "\\pard The ferry left the harbour a little after seven, and most of the passengers stayed below "
               "with their coffee while a boy on deck counted gulls aloud.\\par\n";
    }
    return rtf + "}";
}

void BM_UpdateButtonsOnAThousandPages(benchmark::State& state) {
    platform::EnsureApplication();
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    RegisterRtfWriter();
    InstallCommandManager();
    const std::string path = (std::filesystem::temp_directory_path() / "velmoria-bench-toolbars.rtf").string();
    std::ofstream(path, std::ios::binary) << GenerateRtf(24000);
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
