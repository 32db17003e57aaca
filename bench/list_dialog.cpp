// Opening the Bullets and Numbering dialog on a numbered list until every
// item of its List Gallery is painted (the gallery itself is loaded once,
// as in the program), in milliseconds.
#include <benchmark/benchmark.h>

#include <memory>

#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListGallery.h"
#include "document/model/Doc.h"
#include "foundation/storage/SettingsStorage.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"

namespace {

void BM_OpenListDialogAndPaintGallery(benchmark::State& state) {
    platform::EnsureApplication();
    static TSettingsStorage store;  // nothing stored: the built-in gallery
    SetListGalleryStore([] { return &store; });
    LoadListGallery(false);
    auto doc = std::make_unique<TDoc>(true);
    const TAutoList* numbered = ListGalleryDefaultEntry(lkNumbered);
    for (auto _ : state) {
        TListForm form(nullptr, numbered, 0, *doc, "List", nullptr, lfdGallery | lfdNoListItem);
        TListGalleryBox& box = *form.GalleryBox;
        platform::Bitmap target(box.Width() > 0 ? box.Width() : 512, box.Height() > 0 ? box.Height() : 170, 24);
        platform::DeviceContext dc(target);
        for (int32_t i = 0; i < int32_t(box.Items.size()); ++i)
            box.OnDrawItem(dc, i, platform::Rect{0, 0, 128, target.Height()}, i == box.ItemIndex);
        benchmark::DoNotOptimize(target);
        state.counters["items"] = double(box.Items.size());
    }
    SetListGalleryStore({});
}
BENCHMARK(BM_OpenListDialogAndPaintGallery)->Unit(benchmark::kMillisecond);

}  // namespace
