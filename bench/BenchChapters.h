#pragma once
// The chapter prose the file-format benchmarks load and save: chapters of
// paragraphs with bold, italic and coloured runs, headings and quotes by
// style and a footer with a page field, written as RTF and sized to a page
// count by paginating it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"

inline const char* const kChapterSentences[] = {
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot to see the "
    "second buoy. ",
    "Most of the passengers stayed below with their coffee and the morning papers. ",
    "On deck a boy counted gulls aloud while his grandmother pretended not to listen. ",
    "Nobody aboard expected the crossing to take longer than the timetable promised. ",
};

// Paragraph n of the prose; with `footnotes`, every 40th ends with a note.
inline std::string ChapterParagraphRtf(int n, bool footnotes) {
    std::string par = "\\pard\\plain\\s0 ";
    const int sentences = 2 + n % 5;
    for (int i = 0; i < sentences; ++i) {
        const std::string sentence = kChapterSentences[(n + i) % 4];
        switch ((n + i) % 7) {
        case 1: par += "{\\b " + sentence + "}"; break;
        case 3: par += "{\\i " + sentence + "}"; break;
        case 5: par += "{\\cf1\\ul " + sentence + "}"; break;
        default: par += sentence; break;
        }
    }
    if (footnotes && n % 40 == 0)
        par += "{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} A note on the crossing.}}";
    return par + "\\par\n";
}

inline std::string ChapterRtf(int chapters, bool footnotes) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0"
        "{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}{\\f1\\fswiss\\fcharset0 Liberation Sans;}}"
        "{\\colortbl;\\red0\\green0\\blue128;}"
        "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\f1\\fs32\\b\\sb240\\sa120 heading 1;}"
        "{\\s2\\sbasedon0\\snext0\\li567\\ri567\\i Quote;}}\n"
        "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"
        "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    int n = 0;
    for (int c = 1; c <= chapters; ++c) {
        rtf += "\\pard\\plain\\s1\\keepn Chapter " + std::to_string(c) + "\\par\n";
        for (int k = 0; k < 20; ++k) {
            if (k == 10) rtf += "\\pard\\plain\\s2 " + std::string(kChapterSentences[c % 4]) + "\\par\n";
            rtf += ChapterParagraphRtf(n++, footnotes);
        }
    }
    return rtf + "}";
}

// Loads a document from memory through the load entry (detection off).
inline bool LoadFromMemory(TDoc& doc, const std::string& bytes, int32_t format) {
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = format;
    options.Buffer = bytes.data();
    options.Length = int32_t(bytes.size());
    return LoadDocument(doc, options);
}

// The whole main story, as the writers take it.
inline TFragment WholeMainStory(const TDoc& doc) {
    const int32_t last = doc.StoryParCount[stMain] - 1;
    TFragment range{};
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    return range;
}

// Saves the whole main story as the given format, appended to target;
// false where the writer fails.
inline bool SaveToMemory(TDoc& doc, int32_t format, TMemory& target) {
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Format = format;
    o.Target = &target;
    o.Range = WholeMainStory(doc);
    return SaveDocToFile(doc, o) == srSaved;
}

inline int32_t PagesOfRtf(const std::string& rtf) {
    TDoc doc(true);
    if (!LoadFromMemory(doc, rtf, dfmtRtf)) return 0;
    Paginate(doc, 0, PaginateToEnd, 0);
    return int32_t(doc.Pages.size());
}

// The chapter count whose prose fills at least 1,000 pages (a few
// paginations); `pages` receives the count it fills.
inline int ChaptersForThousandPages(bool footnotes, int32_t& pages) {
    int chapters = 20;
    pages = PagesOfRtf(ChapterRtf(chapters, footnotes));
    if (pages > 0) {
        chapters = std::max(1, chapters * 1000 / pages);
        while ((pages = PagesOfRtf(ChapterRtf(chapters, footnotes))) < 1000 && pages > 0)
            chapters += 1 + chapters / 50;
    }
    return chapters;
}
