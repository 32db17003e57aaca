/*
 * Counts words, characters, lines, sentences, pages and notes of a document or its selection,
 * formats the result as text for a message box, and tracks editing time per document.
 * CountStatistics builds a list of ranges and runs one TCounter over them, which splits each range
 * into paragraphs and collects into lists shared by all ranges. Layout, progress and sound go
 * through the installed hooks, so a missing hook just skips that step. Editing statistics live in
 * a map beside the documents, and Store and Restore carry them through the options holder under
 * the document's file name.
 */
#include "document/model/DocStatistics.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "document/layout/Line.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/DateFormats.h"
#include "foundation/text/TextUtils.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "foundation/Seams.h"

namespace {

// Built on the first call, so code that runs during static initialisation also gets a constructed
// object.
TStatisticsHooks& Hooks() {
    static TStatisticsHooks hooks;
    return hooks;
}

// Keyed by address; the serial number tells a new document at a freed one's address.
std::map<const TDoc*, std::pair<int32_t, TEditStatistics>>& EditStats() {
    static std::map<const TDoc*, std::pair<int32_t, TEditStatistics>> stats;
    return stats;
}

using TPair = std::pair<int32_t, int32_t>;

// Pairs recorded in order, each unless it repeats the one before.
struct TPairList {
    std::vector<TPair> Items;
    void Add(int32_t a, int32_t b) {
        // Only the newest pair is compared, which is enough because ranges are walked in order:
        // two fragments within one word both yield that word's start and count once. A pair met
        // again after a different one counts again.
        if (Items.empty() || Items.back() != TPair{a, b}) Items.emplace_back(a, b);
    }
    int32_t Count() const { return int32_t(Items.size()); }
};

// State of one counting pass. The lists outlive a single range, so items shared by neighbouring
// fragments are not counted twice. Both flags are read once, at construction.
struct TCounter {
    TDoc& Doc;
    bool Quick;
    bool NoStructure;
    TDocStatistics Stats{};
    std::vector<int32_t> Pages;
    std::vector<int32_t> Paragraphs;
    TPairList Lines, Words, Sentences;

    TCounter(TDoc& doc)
        : Doc(doc), Quick(doc.Flag(dfStatisticsQuick) != 0), NoStructure(doc.Flag(dfStatisticsNoStructure) != 0) {}

    static void AddUnlessLast(std::vector<int32_t>& list, int32_t value) {
        if (list.empty() || list.back() != value) list.push_back(value);
    }

    // The line holding a range's first character: a position at a line's
    // start belongs to that line, not to the end of the line before.
    static int32_t FirstLineOf(const TPar& par, int32_t offset) {
        int32_t count = par.LineCount();
        int32_t line = 0;
        for (int32_t i = 0; i < count; ++i)
            if ((*par.Lines)[size_t(i)]->Start <= offset) line = i;
        return line;
    }

    // Counts the words of paragraph p that touch [from, to). A word cut by the range start counts
    // too, recorded at its real start, so that a second fragment in the same word adds nothing.
    void CountWords(int32_t p, int32_t from, int32_t to, int32_t length) {
        TDocPos at{};
        MakeDocPos(p, from, at);
        TDocSpan cur = WordAt(Doc, at);
        if (cur.Length == 0) {
            // No word at the start: the walk begins from here with an empty span.
            cur.Pos = at;
        } else if (cur.Pos.Offset + cur.Length > from && cur.Pos.Offset < to) {
            Words.Add(p, cur.Pos.Offset);
        }
        // The paragraph's last character never starts a word here, hence length - 1.
        auto stops = [&](const TDocPos& n) { return n.Par > p || n.Offset >= to || n.Offset >= length - 1; };
        int32_t guard = length + 2;  // every step moves on; this only bounds a damaged paragraph
        while (guard-- > 0) {
            TDocPos n = NextWordStart(Doc, cur.Pos);
            if (stops(n)) break;
            int32_t curEnd = cur.Pos.Offset + cur.Length;
            // The next start can still fall within the current word's span; the search is then
            // repeated from the word's end, so one word is not taken twice.
            if (n.Offset <= curEnd && cur.Length > 0) {
                TDocPos end = cur.Pos;
                end.Offset = curEnd;
                n = NextWordStart(Doc, end);
                if (stops(n)) break;
            }
            if (n.Par == cur.Pos.Par && n.Offset <= cur.Pos.Offset) break;
            TDocSpan w = WordAt(Doc, n);
            if (w.Length > 0) {
                Words.Add(p, w.Pos.Offset);
                cur = w;
            } else {
                // No word at this start: step onto it without counting, so the next round searches
                // onward from there.
                cur.Pos = n;
                cur.Length = 0;
            }
        }
    }

    void CountChars(const TPar& par, int32_t from, int32_t to) {
        for (int32_t k = from; k < to && k < par.Text.Size; ++k) {
            // As an unsigned byte, so codes from 128 up pass the c >= 32 test.
            uint8_t c = par.Text.Data[k];
            if (c == scPicture) ++Stats.Pictures;
            // Codes below 12, 16, 17 and 22 to 31 count as no character at all. Of the rest, 12,
            // 19, 20, 21 and 32 count only in the total with spaces: "a b" gives 3 with and 2
            // without.
            bool counted = (c >= 12 && c <= 15) || (c >= 18 && c <= 21) || c >= 32;
            if (!counted) continue;
            ++Stats.CharsWithSpaces;
            if (c != 12 && c != 19 && c != 20 && c != 21 && c != 32) ++Stats.CharsNoSpaces;
        }
    }

    void CountSentences(int32_t p, int32_t from, int32_t to, int32_t length) {
        // A range holding at most the paragraph's last character has no sentence.
        if (from >= length - 1) return;
        TDocPos s{};
        MakeDocPos(p, from, s);
        TDocPos fromPos = s;
        bool havePrevious = false;
        TDocPos previous{};
        int32_t guard = length + 2;
        while (guard-- > 0) {
            TFragment r = SentenceAt(Doc, s);
            if (FragmentIsEmpty(r)) break;
            // Sentence starts must strictly advance, otherwise the walk would circle on the same
            // sentence.
            if (havePrevious && CompareDocPos(r.Start, previous) <= 0) break;
            if (r.Start.Par == p && r.Start.Offset >= to) break;
            if (CompareDocPos(r.End, fromPos) <= 0) break;
            // A sentence without text is passed over but still moves the walk on.
            if (!GetRangeText(Doc, r).empty()) Sentences.Add(p, r.Start.Offset);
            previous = r.Start;
            havePrevious = true;
            s = NextWordStart(Doc, r.End);
            if (s.Par > p) break;
        }
    }

    void CountParagraph(int32_t p, int32_t from, int32_t to) {
        TPar* par = Doc.Par(p);
        if (!par) return;
        // Tags are normalised before the length is read and the offsets are clamped to it. The
        // second clamp uses the new from as its lower bound, so to can't lie before it.
        par->NormalizeTags();
        int32_t length = par->Text.Size;
        from = std::clamp(from, 0, length);
        to = std::clamp(to, from, length);
        if (!Quick && Hooks().ProgressStep) Hooks().ProgressStep(p);
        if (!Quick && !NoStructure) {
            AddUnlessLast(Paragraphs, p);
            int32_t first = FirstLineOf(*par, from);
            int32_t last = par->LineAtOffset(to, 0, false);
            // The max records at least the first line, so an empty paragraph still counts as one
            // line.
            for (int32_t line = first; line <= std::max(first, last); ++line) Lines.Add(p, line);
        }
        CountWords(p, from, to, length);
        CountChars(*par, from, to);
        if (!Quick && !NoStructure) CountSentences(p, from, to, length);
    }

    void CountRange(TFragment range) {
        if (!Quick) {
            // Page numbers are read from the range below, so layout has to reach both ends first.
            if (Hooks().EnsureLaidOut) {
                Hooks().EnsureLaidOut(Doc, range.Start);
                Hooks().EnsureLaidOut(Doc, range.End);
            }
            for (int32_t page = range.Start.Page; page <= std::max(range.Start.Page, range.End.Page); ++page)
                AddUnlessLast(Pages, page);
        }
        if (range.Start.Par == range.End.Par) {
            CountParagraph(range.Start.Par, range.Start.Offset, range.End.Offset);
            return;
        }
        // The loop dereferences Doc.Par(p) directly, so the indices are limited to existing
        // paragraphs. The single-paragraph case above leaves that check to CountParagraph.
        int32_t last = std::min(range.End.Par, Doc.ParCount() - 1);
        for (int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
            int32_t length = Doc.Par(p)->Text.Size;
            int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
            int32_t to = p == range.End.Par ? range.End.Offset : length;
            CountParagraph(p, from, to);
        }
    }
};

// Days since 1899-12-30 to calendar parts.
TDateTimeParts PartsOfDateTime(double value) {
    // Example: 45292.75 becomes Monday, 2024-01-01, 18:00:00, with DayOfWeek 1, as Sunday is 0.
    TDateTimeParts parts;
    double day = std::floor(value);
    int64_t seconds = int64_t(std::llround((value - day) * 86400.0));
    // Rounding can reach a full day: a fraction of 0.999999 gives 86400 seconds, which must become
    // midnight of the next day instead of hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1;
    }
    // Civil date from a day count (1970-01-01 is day 25569 here).
    int64_t z = int64_t(day) - 25569 + 719468;
    // Years are grouped in 400-year cycles of 146097 days and start in March, which puts the leap
    // day last. Month index mp is therefore 0 for March, and January and February belong to the
    // following calendar year. Negative counts are shifted first because integer division
    // truncates toward zero.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    parts.Day = int(doy - (153 * mp + 2) / 5 + 1);
    parts.Month = int(mp < 10 ? mp + 3 : mp - 9);
    parts.Year = int(yoe + era * 400 + (parts.Month <= 2 ? 1 : 0));
    parts.Hour = int(seconds / 3600);
    parts.Minute = int(seconds / 60 % 60);
    parts.Second = int(seconds % 60);
    int64_t dow = (int64_t(day) - 1) % 7;  // 1899-12-30 was a Saturday
    parts.DayOfWeek = int(dow < 0 ? dow + 7 : dow);
    return parts;
}

std::string FormatDocDateTime(double value) {
    return FormatDateTimePicture("ddddd ttttt", platform::UserDefaultLangId(), PartsOfDateTime(value));
}

// Fills one placeholder: the first %s, or the first %d if there is no %s. The inserted value is
// not scanned, so a percent sign in an author's name stays as it is.
std::string Replace(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    size_t at = out.find("%s");
    if (at == std::string::npos) at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

} // namespace

// Replaces the whole set, so a member left empty in the argument clears that hook. The returned
// set lets the caller restore the former one.
TStatisticsHooks SetStatisticsHooks(const TStatisticsHooks& hooks) {
    TStatisticsHooks old = Hooks();
    Hooks() = hooks;
    return old;
}

// In quick mode only words, characters and pictures are counted; the other totals keep their
// initial values and no layout or progress hook runs.
TDocStatistics CountStatistics(TDoc& doc) {
    TCounter counter(doc);
    if (!counter.Quick && Hooks().RepaginateAll) Hooks().RepaginateAll(doc);

    std::vector<TFragment> ranges;
    if (HasSelection(doc)) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) ranges.push_back(doc.Selection->Items(i));
    } else {
        // Without a selection the range runs from the first paragraph to the end of the endnote
        // story, so note texts are counted as well.
        TFragment all{};
        int32_t last = std::max(doc.StoryEnd(stEndnotes), 0);
        MakeFragment(0, 0, last, doc.Par(last) ? doc.Par(last)->Text.Size : 0, all);
        ranges.push_back(all);
    }
    if (!counter.Quick) {
        if (Hooks().ProgressStart)
            Hooks().ProgressStart(ranges.back().End.Par - ranges.front().Start.Par + 1, "Preparing statistics...");
        if (Hooks().EnsureLaidOut) Hooks().EnsureLaidOut(doc, ranges.back().End);
    }
    for (const TFragment& r : ranges) counter.CountRange(r);

    TDocStatistics& s = counter.Stats;
    s.Words = counter.Words.Count();
    if (!counter.Quick) {
        s.Pages = int32_t(counter.Pages.size());
        s.Paragraphs = int32_t(counter.Paragraphs.size());
        s.Lines = counter.Lines.Count();
        s.Sentences = counter.Sentences.Count();
        // A note counts once however many ranges its reference touches. A reference without a note
        // text is taken as a footnote.
        for (const auto& f : doc.FieldTable) {
            if (!f || f->Kind != fkNoteReference) continue;
            bool overlaps = false;
            for (const TFragment& r : ranges) {
                bool inside = CompareDocPos(r.Start, f->Range.Start) <= 0 && CompareDocPos(f->Range.Start, r.End) < 0;
                if (inside || IntersectFragments(nullptr, f->Range, r)) overlaps = true;
            }
            if (!overlaps) continue;
            if (f->NoteText && f->NoteText->NoteKind != nkFootnote)
                ++s.Endnotes;
            else
                ++s.Footnotes;
        }
        s.FileSize = doc.DocProps.FileSize;
        s.Format = doc.Format;
        if (Hooks().ProgressEnd) Hooks().ProgressEnd(true);
    }
    return s;
}

std::string StatisticsTitle(const TDoc& doc) {
    return HasSelection(doc) ? "Selection Statistics" : "Document Statistics";
}

std::string StatisticsText(TDoc& doc, const TDocStatistics& s) {
    // Indexed by the format value, so the order must follow the format constants and cover each
    // value up to dfmtText. A value outside gives an empty name.
    static const char* const formats[] = {"Rich Text Format", "MS Word DOC",   "MS Word DOCX", "OpenDocument ODF",
                                          "Encrypted Document", "Windows Write", "Plain Text"};
    std::string format = s.Format >= 0 && s.Format <= dfmtText ? formats[s.Format] : "";
    std::string size = doc.FileName.empty() ? "(unsaved document)" : Replace("%s bytes", FormatGroupedNumber(s.FileSize));
    auto n = [](int32_t v) { return FormatGroupedNumber(v); };
    std::string text;
    // The selection is read again here, so it must still be the one the statistics were counted
    // for.
    if (HasSelection(doc)) text += Replace("Selected fragments: %d\r", std::to_string(doc.Selection->Count()));
    if (doc.ViewMode == vmPrintLayout) text += Replace("Pages: %s\r", n(s.Pages));
    text += Replace("Words: %s\r", n(s.Words));
    text += Replace("Sentences: %s\r", n(s.Sentences));
    text += Replace("Char. (without spaces): %s\r", n(s.CharsNoSpaces));
    text += Replace("Char. (with spaces): %s\r", n(s.CharsWithSpaces));
    text += Replace("Paragraphs: %s\r", n(s.Paragraphs));
    text += Replace("Lines: %s\r", n(s.Lines));
    text += Replace("Footnotes: %d\r", std::to_string(s.Footnotes));
    text += Replace("Endnotes: %d\r", std::to_string(s.Endnotes));
    text += Replace("Pictures: %s\r", n(s.Pictures));
    text += "\r           Global Statistics:\r\r";
    text += Replace("File size: %s\r", size);
    text += Replace("Format: %s", format);

    std::vector<std::string> dates;
    const TDocProps& props = doc.DocProps;
    if (props.Created != 0) dates.push_back(Replace("Created: %s", FormatDocDateTime(props.Created)));
    // A date of 0 means not set, and a revision equal to the creation date would only repeat the
    // line above.
    if (props.Revised != 0 && props.Revised != props.Created)
        dates.push_back(Replace("Modified: %s", FormatDocDateTime(props.Revised)));
    if (!doc.Flag(dfUntitled)) {
        const std::u16string& who = props.LastAuthor.empty() ? props.Author : props.LastAuthor;
        if (!who.empty()) dates.push_back(Replace("Last saved by: %s", Utf8(who)));
    }
    if (props.Printed != 0) dates.push_back(Replace("Last printed: %s", FormatDocDateTime(props.Printed)));
    if (!dates.empty()) {
        text += "\r\r";
        for (size_t i = 0; i < dates.size(); ++i) text += (i ? "\r" : "") + dates[i];
    }
    return text;
}

void ShowStatistics(TDoc& doc) {
    TDocStatistics s = CountStatistics(doc);
    std::string text = StatisticsText(doc, s);
    if (Hooks().PlayEvent) Hooks().PlayEvent(2160);
    // The message box takes no caption yet; StatisticsTitle is the one to show.
    ShowMessageBox(text, mkCustom, mbOK);
}

// Creates the entry on first use and resets it if the address now belongs to another document. The
// reference survives additions for other documents, since a std::map doesn't move its elements,
// but ends with ForgetEditStatistics.
TEditStatistics& EditStatisticsOf(const TDoc& doc) {
    auto& slot = EditStats()[&doc];
    if (slot.first != doc.Number) slot = {doc.Number, TEditStatistics{}};
    return slot.second;
}

void ForgetEditStatistics(const TDoc& doc) { EditStats().erase(&doc); }

void AccumulateEditingTime(TDoc& doc, int32_t nowTick) {
    TEditStatistics& e = EditStatisticsOf(doc);
    // Tick counts wrap; the gap is taken modulo 2^32 like the system's.
    uint32_t gap = uint32_t(nowTick) - uint32_t(e.LastEditTick);
    // Gaps up to 30 seconds count in full; the first edit and longer pauses count as one second.
    // Ticks 10000, 14000 and 60000 add 1000, 4000 and 1000 ms. Across the wrap, from -1 to 499,
    // the gap is 500.
    if (e.LastEditTick != 0 && gap <= 30000)
        e.EditingTime += double(gap);
    else
        e.EditingTime += 1000.0;
    e.LastEditTick = nowTick;
}

void AccumulateEditingTime(TDoc& doc) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    int32_t tick = int32_t(uint32_t(uint64_t(ms.count())));
    if (tick == 0) tick = 1;  // 0 means "no edit yet"
    AccumulateEditingTime(doc, tick);
}

namespace {
// Writes the lowest byte first whatever the machine's byte order: 258 is stored as 2, 1, 0, 0.
// GetInt must mirror this.
void PutInt(TWritingRecord& rec, size_t at, int32_t value) {
    uint32_t v = uint32_t(value);
    for (size_t i = 0; i < 4; ++i) rec[at + i] = uint8_t(v >> (8 * i));
}
int32_t GetInt(const TWritingRecord& rec, size_t at) {
    uint32_t v = 0;
    // Widened to unsigned before shifting, so the top byte doesn't shift into the sign bit of an
    // int.
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(rec[at + i]) << (8 * i);
    return int32_t(v);
}
} // namespace

void StoreEditStatistics(const TDoc& doc) {
    // An untitled document has nothing to be found by later.
    if (doc.FileName.empty()) return;
    const TEditStatistics& e = EditStatisticsOf(doc);
    TWritingRecord& rec = OptionsHolder().WritingData[doc.FileName];
    // 2500 ms is stored as 2 seconds, 3500 ms as 4.
    double seconds = std::nearbyint(e.EditingTime / 1000.0);  // halves to even
    // Converting a double outside the int32_t range is undefined, so it is limited first.
    seconds = std::clamp(seconds, double(INT32_MIN), double(INT32_MAX));
    // Record layout: seconds at 0, typed characters at 4, day number at 8. RestoreEditStatistics
    // reads the first two at the same offsets.
    PutInt(rec, 0, int32_t(seconds));
    PutInt(rec, 4, e.TypedCharCount);
    PutInt(rec, 8, OptionsHolder().TodayDayNumber());
}

void RestoreEditStatistics(const TDoc& doc) {
    TEditStatistics& e = EditStatisticsOf(doc);
    auto& table = OptionsHolder().WritingData;
    // Uses find because indexing would add an empty record for an unknown name. With no record,
    // the current statistics stay unchanged.
    auto it = table.find(doc.FileName);
    if (doc.FileName.empty() || it == table.end()) return;
    // Only whole seconds were stored, so a time of 2500 ms comes back as 2000.
    e.EditingTime = double(GetInt(it->second, 0)) * 1000.0;
    e.TypedCharCount = GetInt(it->second, 4);
}

// What the program's start fills here.
DECLARE_SEAM("TStatisticsHooks.RepaginateAll", Hooks().RepaginateAll);
// Each of these hooks may stay empty, as the code above tests it before calling.
DECLARE_SEAM("TStatisticsHooks.EnsureLaidOut", Hooks().EnsureLaidOut);
DECLARE_SEAM("TStatisticsHooks.ProgressStart", Hooks().ProgressStart);
DECLARE_SEAM("TStatisticsHooks.ProgressStep", Hooks().ProgressStep);
DECLARE_SEAM("TStatisticsHooks.ProgressEnd", Hooks().ProgressEnd);
DECLARE_SEAM("TStatisticsHooks.PlayEvent", Hooks().PlayEvent);
