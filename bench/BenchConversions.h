#pragma once
// The document the conversion benchmarks and the comparisons with other
// converters share: the chapter prose of the format benchmarks with what a
// real document carries besides, as RTF - a style sheet, a bulleted and a
// numbered list in every chapter, footnotes, fields (page numbers, dates,
// hyperlinks) and a picture per chapter - sized to 1,000 pages.
#include <cstdint>
#include <string>

#include "BenchChapters.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"

// A 96 x 64 picture of the chapter's own colours (a frame round four
// bands), as PNG bytes in RTF hex: each chapter's differs.
inline std::string ConversionPictureRtf(int chapter) {
    platform::Bitmap bitmap(96, 64);
    const uint32_t tint = uint32_t(chapter * 37) & 0xFF;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            const bool frame = x < 2 || y < 2 || x > 93 || y > 61;
            bitmap.SetPixel(x, y, frame ? 0x000080u : uint32_t((y / 16 * 60) | ((x / 24 * 50) << 8) | (tint << 16)));
        }
    const std::string png = EncodePng(bitmap);
    static const char* const kHex = "0123456789abcdef";
    std::string rtf = "{\\pict\\pngblip\\picw2540\\pich1693\\picwgoal1440\\pichgoal960\n";
    for (size_t i = 0; i < png.size(); ++i) {
        rtf += kHex[uint8_t(png[i]) >> 4];
        rtf += kHex[uint8_t(png[i]) & 15];
        if (i % 64 == 63) rtf += '\n';
    }
    return rtf + "}";
}

// One chapter: a heading, prose with a quote, a bulleted and a numbered
// list, a picture, a date field and a hyperlink. `n` counts paragraphs
// across chapters, so every 40th prose paragraph has a footnote.
inline std::string ConversionChapterRtf(int chapter, int& n) {
    std::string rtf = "\\pard\\plain\\s1\\keepn Chapter " + std::to_string(chapter) + "\\par\n";
    for (int k = 0; k < 20; ++k) {
        if (k == 4) rtf += "\\pard\\plain\\s0\\qc " + ConversionPictureRtf(chapter) + "\\par\n";
        if (k == 8)
            for (int item = 0; item < 4; ++item)
                rtf += "\\pard\\plain\\s3\\ls1\\ilvl0 " + std::string(kChapterSentences[item]) + "\\par\n";
        if (k == 10) rtf += "\\pard\\plain\\s2 " + std::string(kChapterSentences[chapter % 4]) + "\\par\n";
        if (k == 14)
            for (int item = 0; item < 3; ++item)
                rtf += "\\pard\\plain\\s4\\ls2\\ilvl0 Step " + std::to_string(item + 1) + ": " +
                       kChapterSentences[(item + 1) % 4] + "\\par\n";
        if (k == 17)
            rtf += "\\pard\\plain\\s0 Printed {\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 1 May 2024}}"
                   ", see {\\field{\\*\\fldinst HYPERLINK \"https://example.org/crossing\"}"
                   "{\\fldrslt{\\cf1\\ul the timetable}}} for the crossing.\\par\n";
        rtf += ChapterParagraphRtf(n++, true);
    }
    return rtf;
}

inline std::string ConversionRtf(int chapters) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0"
        "{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}{\\f1\\fswiss\\fcharset0 Liberation Sans;}"
        "{\\f2\\fnil\\fcharset2 Symbol;}}"
        "{\\colortbl;\\red0\\green0\\blue128;}"
        "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\f1\\fs32\\b\\sb240\\sa120 heading 1;}"
        "{\\s2\\sbasedon0\\snext0\\li567\\ri567\\i Quote;}"
        "{\\s3\\sbasedon0\\snext3\\li720\\fi-360\\ls1 List Bullet;}"
        "{\\s4\\sbasedon0\\snext4\\li720\\fi-360\\ls2 List Number;}}\n"
        "{\\*\\listtable"
        "{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\f2\\fi-360\\li720}"
        "\\listid1}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
        "\\fi-360\\li720}\\listid2}}\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
        "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"
        "{\\header\\pard\\qr The Crossing\\par}\n"
        "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    int n = 0;
    for (int c = 1; c <= chapters; ++c) rtf += ConversionChapterRtf(c, n);
    return rtf + "}";
}

// The chapter count whose document fills at least 1,000 pages (a few
// paginations); `pages` receives the count it fills.
inline int ConversionChaptersForThousandPages(int32_t& pages) {
    int chapters = 20;
    pages = PagesOfRtf(ConversionRtf(chapters));
    if (pages > 0) {
        chapters = std::max(1, chapters * 1000 / pages);
        while ((pages = PagesOfRtf(ConversionRtf(chapters))) < 1000 && pages > 0) chapters += 1 + chapters / 50;
    }
    return chapters;
}
