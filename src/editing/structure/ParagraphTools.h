#pragma once
// Whole-paragraph tools: joining paragraphs (line breaks become spaces),
// splitting paragraphs at their laid-out lines, sorting paragraphs, and
// applying object formats to pictures and reducing their colours. Each adds its steps to the open
// operation; ExecuteOperation refreshes and commits.
#include <cstdint>
#include <vector>

#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"

class TDoc;
class TPar;

// Joins the paragraphs first..last; blank paragraphs stay and separate the
// groups joined. With a selection the single line breaks of the paragraphs
// become spaces first. False when nothing changed.
bool JoinParagraphs(TDoc& doc, int32_t first, int32_t last);
// Splits every paragraph of first..last at the starts of its laid-out lines.
bool SplitParagraphs(TDoc& doc, int32_t first, int32_t last);
// Sorts first..last (order 1: descending) group by group; true when at
// least one group was sorted.
bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, uint8_t order);
// The sort's order of two paragraphs: their plain texts (marks included)
// by the user's collation, then the shorter first, then the bytes, then
// the lower index. A total order: only a paragraph equals itself.
int CompareParagraphTexts(const TDoc& doc, int32_t a, int32_t b);
int CompareParagraphTexts(const TPar& a, const TPar& b);
// Gives formats[i] to objects[i] (objects nullptr: the selected objects)
// where it differs from the object's own; false when nothing changed.
bool FormatPictures(TDoc& doc, const std::vector<TObjectFormat>& formats,
                    const std::vector<TSelectedObject>* objects);
// Reduces every selected picture of more than 2^(depth+1) colours to that
// many (depth 0..7); false when no picture needed it.
bool ProcessImages(TDoc& doc, int32_t depth);
// The paragraphs of first+1..last whose plain text repeats the one before.
std::vector<int32_t> RepeatedParagraphs(const TDoc& doc, int32_t first, int32_t last);

// Installs the workers:
//   okJoinParagraphs, okSplitParagraphs  int32_t* first, int32_t* last
//   okSortParagraphs                     int32_t* first, int32_t* last, uint8_t* order
//   okFormatPictures                     std::vector<TObjectFormat>*, std::vector<TSelectedObject>* or null
//   okProcessImages                      int32_t* colour depth
void InstallParagraphToolWorkers();
