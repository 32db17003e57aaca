/*
 * Splits a run of paragraphs into the files of an EPUB book and records which entry, file and
 * anchor each piece gets. BuildChapterTable drives it: TDivision first cuts the main text into
 * small entries, then marks entries as merged where neighbours can share a file, and only then are
 * the final names given. Merged entries stay in the table, because they still need an anchor
 * inside the file they joined. Notes follow in files of their own, and a closing sentinel entry
 * marks the end, which the lookups rely on.
 */
#include "formats/write/epub/EpubChapters.h"

#include <algorithm>

// Pads to at least three digits: 7 gives "007.html", while 1000 stays "1000.html".
std::string ChapterFileName(int32_t n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s + ".html";
}

// A merged entry's name carries its anchor: "002.html#ncx12" yields "002.html" here and "ncx12"
// from Anchor().
std::string TChapterEntry::FileName() const {
    const size_t hash = Name.find('#');
    return hash == std::string::npos ? Name : Name.substr(0, hash);
}

std::string TChapterEntry::Anchor() const {
    const size_t hash = Name.find('#');
    return hash == std::string::npos ? std::string() : Name.substr(hash + 1);
}

// Returns the entry that owns the file, so a paragraph of a merged entry resolves to the unmerged
// one before it. The sentinel's FirstPar is the exclusive upper bound; the search starts just
// before it.
int32_t TChapterTable::EntryOfPar(int32_t par) const {
    if (Entries.empty() || par < 0 || par >= Entries.back().FirstPar) return -1;
    for (int32_t i = int32_t(Entries.size()) - 2; i >= 0; --i)
        if (!Entries[size_t(i)].Merged && Entries[size_t(i)].FirstPar <= par) return i;
    return -1;
}

// Without notes, the sentinel is the one entry to leave out.
int32_t TChapterTable::MainCount() const {
    if (FirstNotes >= 0) return FirstNotes;
    return Entries.empty() ? 0 : int32_t(Entries.size()) - 1;
}

namespace {

class TDivision {
public:
    TDivision(const std::vector<TChapterPar>& pars, int32_t mainEnd, int64_t limit)
        : Pars(pars), MainEnd(mainEnd), Limit(limit) {}

    std::vector<TChapterEntry> E;

    // Valid only for real entries; the sentinel is added after the division is finished.
    const TChapterPar& First(size_t i) const { return Pars[size_t(E[i].FirstPar)]; }
    bool Forced(size_t i) const { return First(i).Forced; }
    void Merge(size_t i) { E[i].Merged = true; }

    void Divide() {
        int32_t p = 0, number = 1;
        while (p < MainEnd) {
            TChapterEntry e;
            e.FirstPar = p;
            e.Length = Pars[size_t(p)].Length;
            // The first paragraph is taken whatever its length, so an oversized one gets its own
            // entry and the loop still advances. With a limit of 100, lengths 60, 30, 20 give
            // entries of 90 and 20.
            int32_t q = p + 1;
            if (Pars[size_t(p)].PagePicture) {
                e.Picture = true;
            } else {
                while (q < MainEnd && !Pars[size_t(q)].IsHeading() && e.Length + Pars[size_t(q)].Length <= Limit &&
                       !Pars[size_t(q)].PagePicture && !Pars[size_t(q)].Forced) {
                    e.Length += Pars[size_t(q)].Length;
                    ++q;
                }
                // A hidden heading names the picture page that follows it.
                if (q == p + 1 && Pars[size_t(p)].Hidden && q < MainEnd && Pars[size_t(q)].PagePicture) {
                    e.Length += Pars[size_t(q)].Length;
                    ++q;
                    e.Picture = true;
                }
            }
            e.Name = ChapterFileName(number++);
            // Must follow the picture checks above: a hidden heading joined to its picture page
            // gets no title.
            e.HasTitle = !e.Picture && Pars[size_t(p)].IsHeading();
            E.push_back(std::move(e));
            p = q;
        }
    }

    // A heading directly followed by a deeper one shares its file.
    void MergeHeadings() {
        // Stops at entry 1, so entry 0 is never merged and FirstPar - 1 stays in range.
        for (size_t i = E.size(); i-- > 1;) {
            if (E[i].Picture || E[i - 1].Picture) continue;
            const TChapterPar& before = Pars[size_t(E[i].FirstPar - 1)];
            const TChapterPar& first = First(i);
            if (before.IsHeading() && first.IsHeading() && before.Depth < first.Depth && !first.Forced) Merge(i);
        }
    }

    // The runs of one kind, as [start, end) pairs.
    std::vector<std::pair<size_t, size_t>> Runs(bool headed) const {
        // Pictures belong to no run, and a forced entry can only start one. With headed set, a run
        // also starts at a heading and ends before the next entry of depth 0.
        std::vector<std::pair<size_t, size_t>> runs;
        size_t i = 0;
        while (i < E.size()) {
            if (E[i].Picture || (headed && !First(i).IsHeading())) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < E.size() && !E[j].Picture && !Forced(j) && (!headed || First(j).Depth >= 1)) ++j;
            runs.emplace_back(i, j);
            i = j;
        }
        return runs;
    }

    int64_t RunLength(std::pair<size_t, size_t> run) const {
        int64_t total = 0;
        for (size_t i = run.first; i < run.second; ++i) total += E[i].Length;
        return total;
    }

    // All or nothing: every run is measured before anything is marked, so a false result leaves
    // the entries untouched for the next attempt.
    bool MergeWhole(bool headed) {
        const auto runs = Runs(headed);
        for (const auto& r : runs)
            if (RunLength(r) > Limit) return false;
        for (const auto& r : runs)
            for (size_t i = r.first + 1; i < r.second; ++i) Merge(i);
        return true;
    }

    // Fills files entry by entry. With a limit of 100, lengths 40, 30, 50 merge the second into
    // the first (70), and the third starts anew because 120 is too much.
    void MergeGreedily() {
        size_t i = 0;
        while (i < E.size()) {
            if (E[i].Picture || !First(i).IsHeading()) {
                ++i;
                continue;
            }
            int64_t total = E[i].Length;
            size_t j = i + 1;
            while (j < E.size() && !E[j].Picture && !Forced(j) && First(j).Depth >= 1 && total + E[j].Length <= Limit) {
                total += E[j].Length;
                Merge(j);
                ++j;
            }
            i = j;
        }
    }

    // Goes from coarsest to finest; the first scheme whose runs all fit wins.
    void MergeChapters() {
        if (MergeWhole(false)) return;
        if (MergeWhole(true)) return;
        MergeGreedily();
    }

private:
    // Held by reference, so the paragraphs must outlive the division.
    const std::vector<TChapterPar>& Pars;
    int32_t MainEnd;
    int64_t Limit;
};

}  // namespace

TChapterTable BuildChapterTable(const std::vector<TChapterPar>& pars, int32_t mainEnd, int32_t notesFirst,
                                int32_t notesLast, int64_t sizeLimit) {
    TChapterTable table;
    // The clamps keep later indexing inside pars and stop the notes from starting within the main
    // text.
    mainEnd = std::clamp(mainEnd, 0, int32_t(pars.size()));
    notesFirst = std::max(notesFirst, mainEnd);
    notesLast = std::min(notesLast, int32_t(pars.size()) - 1);
    if (sizeLimit < 1) sizeLimit = 1;

    TDivision d(pars, mainEnd, sizeLimit);
    d.Divide();
    d.MergeHeadings();
    d.MergeChapters();

    // Replaces the provisional names from Divide, so that the files left after merging are
    // numbered without gaps.
    int32_t number = 1;
    for (auto& e : d.E)
        if (!e.Merged) e.Name = ChapterFileName(number++);
    for (size_t i = 1; i < d.E.size(); ++i)
        if (!d.E[i].Picture && !d.Forced(i)) ++table.SoftBreaks;
    // Entry 0 is unmerged, so file is set before a merged entry needs it.
    std::string file;
    for (auto& e : d.E) {
        if (!e.Merged) file = e.Name;
        else e.Name = file + "#ncx" + std::to_string(e.FirstPar);
    }
    table.Entries = std::move(d.E);

    if (notesFirst <= notesLast) {
        int32_t start = notesFirst;
        bool keepTitle = false;
        // A closing heading with nothing after it heads the notes.
        if (!table.Entries.empty()) {
            const TChapterEntry& last = table.Entries.back();
            bool allHeadings = true;
            for (int32_t p = last.FirstPar; p < mainEnd; ++p) allHeadings = allHeadings && pars[size_t(p)].IsHeading();
            if (allHeadings && !last.Merged && !last.Picture) {
                // The heading's entry is dropped and its paragraph opens the first notes file
                // instead. As the last unmerged entry it held the highest number, so no gap
                // appears.
                start = last.FirstPar;
                keepTitle = last.HasTitle;
                table.Entries.pop_back();
            }
        }
        table.FirstNotes = int32_t(table.Entries.size());
        int32_t p = start, n = 1;
        while (p <= notesLast) {
            TChapterEntry e;
            e.FirstPar = p;
            e.Notes = true;
            // Names run "notes.html", "notes2.html", "notes3.html".
            e.Name = n == 1 ? std::string("notes.html") : "notes" + std::to_string(n) + ".html";
            e.HasTitle = n == 1 && keepTitle;
            e.Length = pars[size_t(p)].Length;
            ++p;
            while (p <= notesLast && e.Length + pars[size_t(p)].Length <= sizeLimit) e.Length += pars[size_t(p++)].Length;
            table.Entries.push_back(std::move(e));
            ++n;
        }
        table.LastNotes = int32_t(table.Entries.size()) - 1;
    }
    if (table.Entries.empty()) {
        // A book has at least one page, even of an empty document.
        TChapterEntry page;
        page.Name = ChapterFileName(1);
        table.Entries.push_back(std::move(page));
    }
    TChapterEntry sentinel;
    // One past the last paragraph covered, be it main text or notes.
    sentinel.FirstPar = std::max(mainEnd, notesLast + 1);
    table.Entries.push_back(std::move(sentinel));
    return table;
}
