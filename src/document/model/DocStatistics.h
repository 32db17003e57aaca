#pragma once
// Counting a document: words, sentences, characters, paragraphs, lines,
// pages, notes and pictures of the selection or of the whole text (main
// text with footnotes and endnotes), the statistics message, and the time
// spent editing a document.
#include <cstdint>
#include <string>

#include "document/model/Doc.h"

struct TDocStatistics {
    int32_t Pages;
    int32_t Words;
    int32_t Sentences;
    int32_t CharsNoSpaces;
    int32_t CharsWithSpaces;
    int32_t Paragraphs;
    int32_t Lines;
    int32_t Footnotes;
    int32_t Endnotes;
    int32_t Pictures;
    int32_t FileSize;
    int32_t Format;
};
static_assert(sizeof(TDocStatistics) == 12 * 4);

// What the count needs of layout and of the main window; each hook may be
// left empty. Without layout every position counts on page 0 and every
// paragraph as one line.
struct TStatisticsHooks {
    void (*RepaginateAll)(TDoc& doc) = nullptr;
    // Lays the position's paragraph out and fills its Page and Line.
    void (*EnsureLaidOut)(TDoc& doc, TDocPos& pos) = nullptr;
    void (*ProgressStart)(int32_t maximum, const std::string& text) = nullptr;
    void (*ProgressStep)(int32_t position) = nullptr;
    void (*ProgressEnd)(bool filled) = nullptr;
    void (*PlayEvent)(int32_t event) = nullptr;
};
TStatisticsHooks SetStatisticsHooks(const TStatisticsHooks& hooks);

TDocStatistics CountStatistics(TDoc& doc);
// The statistics message text (without showing it): what ShowStatistics shows.
std::string StatisticsText(TDoc& doc, const TDocStatistics& stats);
// Its caption: "Selection Statistics" or "Document Statistics".
std::string StatisticsTitle(const TDoc& doc);
void ShowStatistics(TDoc& doc);

// Editing time and typed characters of a document.
struct TEditStatistics {
    double EditingTime = 0;  // milliseconds
    int32_t TypedCharCount = 0;
    int32_t LastEditTick = 0;  // 0: none yet
};
TEditStatistics& EditStatisticsOf(const TDoc& doc);
void ForgetEditStatistics(const TDoc& doc);
// Adds the time since the last edit; a pause over half a minute counts as
// one second. `nowTick` is a millisecond tick count.
void AccumulateEditingTime(TDoc& doc, int32_t nowTick);
void AccumulateEditingTime(TDoc& doc);

// Stores the document's editing time (whole seconds) and typed characters
// with today's day number in the writing data kept per file name;
// RestoreEditStatistics reads them back when the file is opened.
void StoreEditStatistics(const TDoc& doc);
void RestoreEditStatistics(const TDoc& doc);
