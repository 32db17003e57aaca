#pragma once
// The load entry and the save-and-reload round trip that several fuzz
// targets drive the same way: the input goes through the whole load with its
// fix-ups, and what loads must save to memory and load again. A save that
// fails or a saved package that does not load aborts, so the fuzzer keeps
// the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/model/Doc.h"
#include "document/model/Positions.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"

// Loads the bytes as the given format through the load entry; false where the
// load declines them.
inline bool LoadFromBytes(TDoc& doc, const void* data, size_t size, int32_t format) {
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = format;
    options.Buffer = data;
    options.Length = int32_t(size);
    return LoadDocument(doc, options);
}

// Saves the whole main story of doc to memory as the given format and loads
// that into again; aborts where either step fails.
inline void SaveAndReload(TDoc& doc, int32_t format, TDoc& again) {
    TMemory saved;
    TDocSavingOptions save;
    save.ToMemory = 1;
    save.Format = format;
    save.Target = &saved;
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, save.Range);
    if (SaveDocToFile(doc, save) != srSaved) std::abort();
    if (!LoadFromBytes(again, saved.Data, size_t(saved.Size), format)) std::abort();
}
