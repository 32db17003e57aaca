// One refresh of the main window's interface (menus, captions and every
// status-bar panel, counts included) with a document of about 1,000 laid
// out pages active and the caret half-way through it. The counts are kept
// between refreshes while the text does not change, as when the user only
// moves the caret. Reported in microseconds per refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchThousandPages.h"
#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "platform/Application.h"

namespace {

void BM_UpdateUIOnAThousandPages(benchmark::State& state) {
    const std::string path = PrepareThousandPageFile("velmoria-bench-update-ui.rtf");
    {
        auto main = std::make_unique<TMainForm>(nullptr);
        main->BuildMainMenu();
        main->SetClientSize(1000, 700);
        Options.View.SBarPanels = 0x1FFF;  // every panel
        TDocDispatcher& dispatcher = GetDocDispatcher();
        if (!dispatcher.OpenDocument(path, kDetectDocFormat, odfNormalOpen | odfNotRecent)) {
            state.SkipWithError("the document did not load");
        } else {
            TDoc& doc = *dispatcher.Docs.back();
            Paginate(doc, 0, PaginateToEnd, 0);
            const int32_t middle = doc.ParCount() / 2;
            doc.Caret = TDocPos{middle, 10, 0, 0};
            main->UpdateUI();  // the first refresh counts the words
            for (auto _ : state) main->UpdateUI();
            state.counters["pages"] = double(doc.Pages.size());
        }
        dispatcher.CloseAll();
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    FreeManagers();
}
BENCHMARK(BM_UpdateUIOnAThousandPages)->Unit(benchmark::kMicrosecond);

// The same refresh after each keystroke while the user types: the counts
// wait for a pause, so the key does not wait for them.
void BM_UpdateUIAfterTypingOnAThousandPages(benchmark::State& state) {
    const std::string path = PrepareThousandPageFile("velmoria-bench-update-ui.rtf");
    {
        auto main = std::make_unique<TMainForm>(nullptr);
        main->BuildMainMenu();
        Options.View.SBarPanels = 0x1FFF;
        TDocDispatcher& dispatcher = GetDocDispatcher();
        if (!dispatcher.OpenDocument(path, kDetectDocFormat, odfNormalOpen | odfNotRecent)) {
            state.SkipWithError("the document did not load");
        } else {
            TDoc& doc = *dispatcher.Docs.back();
            Paginate(doc, 0, PaginateToEnd, 0);
            doc.Caret = TDocPos{doc.ParCount() / 2, 10, 0, 0};
            main->UpdateUI();
            main->Clock.InputIdleMs = [] { return int64_t(0); };  // the user is typing
            for (auto _ : state) {
                state.PauseTiming();
                GetCommandManager().Execute(cmEditInsertParagraphEnd + 3);  // a tab typed
                state.ResumeTiming();
                main->UpdateUI();
            }
        }
        dispatcher.CloseAll();
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    FreeManagers();
}
BENCHMARK(BM_UpdateUIAfterTypingOnAThousandPages)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
