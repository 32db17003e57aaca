#pragma once
// How an e-book is cut into chapter files. The main text is divided at
// headings, forced breaks (page breaks, section breaks, "page break
// before"), full-page pictures and a size limit; then neighbouring pieces
// are merged back into files as long as the limit allows, so that a book
// is cut only where a reader expects a new page. The notes follow in files
// of their own, cut by length alone.
//
// The division works on a summary of each paragraph, so that it can be
// tested and measured without a document.
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kNoChapterLimit = 2147483647;

// What the division needs to know of one paragraph.
struct TChapterPar {
    int32_t Depth = 9;          // heading depth below the book's top level (0 top); 9 body text
    int64_t Length = 1;         // plain characters, paragraph mark included
    bool PagePicture = false;   // starts with a picture zoomed to fill the page
    bool Forced = false;        // a new page must start here
    bool Hidden = false;        // a heading that names a place but is not shown
    bool IsHeading() const { return Depth != 9; }
};

struct TChapterEntry {
    std::string Name;           // "001.html"; merged: "<file>#ncx<par>"; sentinel: empty
    int32_t FirstPar = 0;
    int64_t Length = 0;
    bool Picture = false;       // a picture page
    bool Merged = false;        // its text goes into an earlier entry's file
    bool Notes = false;         // a file of the notes
    bool HasTitle = false;      // its first paragraph's text names it in the table of contents
    std::u16string Title;       // filled by the caller
    std::string FileName() const;   // the file holding its text
    std::string Anchor() const;     // "ncx<par>" for a merged entry, else empty
};

struct TChapterTable {
    std::vector<TChapterEntry> Entries;  // ends with the sentinel
    int32_t SoftBreaks = 0;   // main-text entries after the first, cut by size alone
    int32_t FirstNotes = -1;  // indexes of the notes entries; -1 none
    int32_t LastNotes = -1;
    // The entry whose text holds the paragraph (merged entries resolve to their file); -1 none.
    int32_t EntryOfPar(int32_t par) const;
    // Main-text entries before the notes ones, sentinel excluded.
    int32_t MainCount() const;
};

// "001.html" for 1.
std::string ChapterFileName(int32_t n);

// pars holds the whole document from paragraph 0; the main text is
// [0, mainEnd), the notes [notesFirst, notesLast] (notesFirst > notesLast:
// none). sizeLimit is the most text an entry gathers by adding paragraphs.
TChapterTable BuildChapterTable(const std::vector<TChapterPar>& pars, int32_t mainEnd, int32_t notesFirst,
                                int32_t notesLast, int64_t sizeLimit);
