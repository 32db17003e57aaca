// Word document loading on about 1,000 pages of prose (3,000 characters a
// page): one UTF-16 piece, a bold run in every paragraph from character
// FKP pages and a centred paragraph now and then from paragraph pages, in a
// compound file made here. Loading goes through the load entry and reports
// file bytes per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "foundation/Managers.h"
#include "platform/ole/CompoundFile.h"

namespace {

void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct TRun {
    uint32_t from, to;
    std::string exception;   // CHPX sprms, or PAPX (style and sprms)
};

// FKP pages of up to 60 character or 20 paragraph runs each, and the bin table that lists them.
void AddPages(const std::vector<TRun>& runs, bool paragraph, uint32_t firstPage, std::string& pages, std::string& bin) {
    const size_t perPage = paragraph ? 20 : 60, entry = paragraph ? 13 : 1;
    std::vector<uint32_t> limits, numbers;
    for (size_t start = 0; start < runs.size(); start += perPage) {
        const size_t n = std::min(perPage, runs.size() - start);
        std::string page(512, '\0');
        size_t at = 510;
        for (size_t i = 0; i < n; ++i) {
            const TRun& r = runs[start + i];
            Put32(page, 4 * i, r.from);
            if (r.exception.empty()) continue;
            at -= r.exception.size() + 1;
            at &= ~size_t(1);
            page[at] = char(paragraph ? (r.exception.size() + 1) / 2 : r.exception.size());
            page.replace(at + 1, r.exception.size(), r.exception);
            page[4 * (n + 1) + entry * i] = char(at / 2);
        }
        Put32(page, 4 * n, runs[start + n - 1].to);
        page[511] = char(n);
        limits.push_back(runs[start].from);
        numbers.push_back(firstPage + uint32_t(pages.size() / 512));
        pages += page;
    }
    limits.push_back(runs.back().to);
    bin.assign(4 * limits.size() + 4 * numbers.size(), '\0');
    for (size_t i = 0; i < limits.size(); ++i) Put32(bin, 4 * i, limits[i]);
    for (size_t i = 0; i < numbers.size(); ++i) Put32(bin, 4 * limits.size() + 4 * i, numbers[i]);
}

std::string GenerateDoc(size_t characters) {
    const std::u16string sentence =
        u"The ferry left the harbour a little after seven, when the fog had lifted enough to see the buoy. ";
    std::u16string text;
    std::vector<TRun> chp, pap;
    const uint32_t base = 1536;
    int n = 0;
    while (text.size() < characters) {
        const uint32_t start = uint32_t(text.size());
        for (int i = 0; i < 3 + n % 4; ++i) text += sentence;
        text += u'\r';
        const uint32_t boldEnd = start + uint32_t(sentence.size());
        chp.push_back({base + 2 * start, base + 2 * boldEnd, std::string("\x35\x08\x01", 3)});
        chp.push_back({base + 2 * boldEnd, base + 2 * uint32_t(text.size()), ""});
        pap.push_back({base + 2 * start, base + 2 * uint32_t(text.size()),
                       n % 10 == 0 ? std::string("\x00\x00\x03\x24\x01", 5) : std::string("\x00\x00\x00", 3)});
        ++n;
    }
    std::string word(1536, '\0');
    Put16(word, 0, 0xA5EC);
    Put16(word, 2, 193);
    Put16(word, 0x0A, 0x0200);
    Put32(word, 0x4C, uint32_t(text.size()));
    for (char16_t c : text) word += {char(c & 0xFF), char(c >> 8)};
    word.resize((word.size() + 511) / 512 * 512, '\0');
    std::string pages, chpBin, papBin;
    const uint32_t firstPage = uint32_t(word.size() / 512);
    AddPages(chp, false, firstPage, pages, chpBin);
    AddPages(pap, true, firstPage, pages, papBin);
    word += pages;

    std::string clx = "\x02" + std::string(4 + 8 + 8, '\0');
    Put32(clx, 1, 16);
    Put32(clx, 9, uint32_t(text.size()));
    Put32(clx, 15, base);
    std::string table = clx + chpBin + papBin;
    Put32(word, 0x1A2, 0);
    Put32(word, 0x1A6, uint32_t(clx.size()));
    Put32(word, 0xFA, uint32_t(clx.size()));
    Put32(word, 0xFE, uint32_t(chpBin.size()));
    Put32(word, 0x102, uint32_t(clx.size() + chpBin.size()));
    Put32(word, 0x106, uint32_t(papBin.size()));

    platform::TCompoundBuilder tree;
    tree.AddStream("WordDocument", word);
    tree.AddStream("1Table", table);
    std::string out;
    platform::WriteCompoundMemory(tree, out);
    return out;
}

struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        doc = GenerateDoc(3000 * 1000);
    }
    std::string doc;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;  // lives for the run, as the program's managers do
    return corpus;
}

void BM_LoadDoc(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    int32_t paragraphs = 0;
    for (auto _ : state) {
        TDoc doc(true);
        if (!LoadFromMemory(doc, corpus.doc, dfmtDoc)) {
            state.SkipWithError("the generated Word file did not load");
            break;
        }
        paragraphs = doc.StoryParCount[stMain];
        benchmark::DoNotOptimize(paragraphs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.doc.size()));
    state.counters["paragraphs"] = double(paragraphs);
}
BENCHMARK(BM_LoadDoc)->Unit(benchmark::kMillisecond);

// Saving the same 1,000 pages, loaded once, as a Word file in memory:
// output bytes per second.
void BM_SaveDoc(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    TDoc doc(true);
    if (!LoadFromMemory(doc, corpus.doc, dfmtDoc)) {
        state.SkipWithError("the generated Word file did not load");
        return;
    }
    int64_t written = 0;
    for (auto _ : state) {
        TMemory target;
        if (!SaveToMemory(doc, dfmtDoc, target)) {
            state.SkipWithError("the Word file was not written");
            break;
        }
        written = target.Size;
        benchmark::DoNotOptimize(target.Data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
    state.counters["bytes"] = double(written);
}
BENCHMARK(BM_SaveDoc)->Unit(benchmark::kMillisecond);

} // namespace
