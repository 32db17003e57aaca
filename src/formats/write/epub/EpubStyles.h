#pragma once
// The e-book's style sheet is derived from how often each format occurs:
// the paragraphs fall into ten style groups (body text and the nine
// heading styles), each group's most frequent paragraph format and its
// base character format become the rule of the group's element ("p",
// "h1" ...), and only the formats that differ from those get classes,
// holding only what differs. Lengths are in em of the group's base size,
// so the book follows the reader's chosen text size.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/styles/Formats.h"

class TDoc;
class TPar;

// Records with use counts. The first record added is the most frequent
// until one already in the list outgrows it: a record never becomes the
// most frequent when it is first added, and of equal counts the one that
// reached the count first stays.
template <class T>
class TFrequencyList {
public:
    int32_t Add(const T& record, int64_t weight) {
        int32_t index = Find(record);
        if (index < 0) {
            Records.push_back(record);
            Counts.push_back(weight);
            index = int32_t(Records.size()) - 1;
            if (index == 0) Top = 0;
            return index;
        }
        Counts[size_t(index)] += weight;
        if (index != Top && Counts[size_t(index)] > Counts[size_t(Top)]) Top = index;
        return index;
    }
    // Puts a record in front as the most frequent one.
    void InsertTop(const T& record) {
        Records.insert(Records.begin(), record);
        Counts.insert(Counts.begin(), Counts.empty() ? 0 : Counts[size_t(Top)] + 1);
        Top = 0;
    }
    int32_t Find(const T& record) const {
        for (size_t i = 0; i < Records.size(); ++i)
            if (Records[i] == record) return int32_t(i);
        return -1;
    }
    int32_t Count() const { return int32_t(Records.size()); }
    int32_t Top = -1;
    std::vector<T> Records;
    std::vector<int64_t> Counts;
};

// A run's character format with the line height of its paragraph
// (240ths of a line; NotSet when not a multiple).
struct TCssRun {
    TCharFormat Format{};
    int32_t LineHeight = NotSet;
    friend bool operator==(const TCssRun&, const TCssRun&) = default;
};

// 0 body text, n the built-in heading style n.
int32_t StyleGroupOf(const TDoc& doc, const TPar& par);
// "p", "h1" ... "h6"; the deeper heading groups share "h6", the deepest
// heading XHTML has.
std::string StyleGroupTag(int32_t group);

// "0;" for 0, else the length in em of `baseHalfPoints` with two
// significant digits and no leading zero: ".5em;", "1.3em;".
std::string TwipsToEm(int64_t twips, int32_t baseHalfPoints);
std::string TrimTrailingSemicolons(std::string text);

// Clears the words a style sheet has no use for (page break before, no
// hyphenation, style, outline level, tabs, list, list level, in table).
void StripParFormatForCss(TParFormat& format);
// Declarations of the set words, each ending in ";".
std::string ParFormatToCss(const TParFormat& format, int32_t baseHalfPoints);

// How a run's face is named: its face name and its generic family
// (",serif" ...) or empty; symbol faces give no family.
struct TCssFace {
    std::string Name;
    std::string Generic;
};
using TCssFaceLookup = std::function<TCssFace(int32_t font)>;
// Declarations of the set words; sizes in percent of 11 points or in em
// of the group's base size.
std::string CharFormatToCss(const TCssRun& run, bool percentSizes, int32_t baseHalfPoints, const TCssFaceLookup& face);

// One style group's formats and rules.
struct TStyleGroup {
    TFrequencyList<TParFormat> Pars;
    TFrequencyList<TCssRun> Runs;
    TCharFormat Base{};            // the base character format
    std::vector<bool> RunHasRule;  // by run record
    int32_t BaseSize() const;      // half-points
};

// Finishes a group after its formats are collected: the base character
// format (the most frequent one without underline, strike-through and
// highlight) and the closing "text-indent:0" paragraph record.
void FinishStyleGroup(TStyleGroup& group);
// The element rule, the paragraph classes and the character classes of a
// finished group with formats (one rule per line, CR LF after each).
std::string StyleGroupElementRule(const TStyleGroup& group, int32_t index, const TCssFaceLookup& face);
std::string StyleGroupParClasses(const TStyleGroup& group, int32_t index);
std::string StyleGroupRunClasses(TStyleGroup& group, int32_t index, const TCssFaceLookup& face);
// The class of a paragraph record in its group: empty for the element
// rule's own format, else the group tag and the record's index.
std::string StyleGroupParClass(const TStyleGroup& group, int32_t index, const TParFormat& format);
// The class of a run record, empty when it has none.
std::string StyleGroupRunClass(const TStyleGroup& group, int32_t index, const TCssRun& run);

// The element rule's character declarations of a finished group (the
// ones list items repeat), each ending in ";".
std::string StyleGroupCharPart(const TStyleGroup& group, int32_t index, const TCssFaceLookup& face);

// One kind of HTML list: the left indent of its items when it begins at
// level 0 (NotSet otherwise) and its number format.
struct TListFormatRecord {
    int32_t Indent = NotSet;
    int32_t NumberFormat = 0;
    friend bool operator==(const TListFormatRecord&, const TListFormatRecord&) = default;
};
struct TListFormats {
    TFrequencyList<TListFormatRecord> Records;
    std::vector<bool> HasRule;  // by record
};
// The rules of list items: ".li1" carries the body text's character
// declarations (an item holds its text without a paragraph element),
// ".linone" and ".linone1" mark the items that only hold a deeper list.
std::string ListItemRules(const std::string& charPart);
// A ".l<k>" rule for every record with a marker other than the reader's
// default or an indent (in em of baseHalfPoints); the others get none.
std::string ListClassRules(TListFormats& lists, int32_t baseHalfPoints);
// " class=\"l<k>\"" for a record with a rule, else empty.
std::string ListClassAttr(const TListFormats& lists, const TListFormatRecord& record);
