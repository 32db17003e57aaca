#pragma once
// The description of a section that the Sections page shows: short
// sentences by category (breaks, page settings, columns, page numbering,
// headers and footers, notes) whose links change the property they name.
//
// The text is bytes with the property box's markup: 1 opens and closes an
// action link, 2 ... 3 hides the link's number, 4 opens and closes a title
// link, 5 and 6 are the expanded and collapsed category boxes, 7 and 8 the
// clear and checked check boxes, 9 toggles bold, 11 toggles grey, 13 ends a
// line and 160 is a space no line breaks at.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// printf into a string; the page's texts are short and their arguments ours.
template <class... A>
std::string FormatSectionText(const char* pattern, A... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(size_t(std::max(0, n)), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

class TDoc;

// A link: its number and its text in the markup.
std::string SectionLink(int32_t number, const std::string& text, bool title = false);
// Starts a category: its box link, its title in bold; true when expanded.
bool AppendCategoryHeading(std::string& text, int32_t category);
// The description of the document's section at index (0-based); empty for
// an index the document does not have.
std::string DescribeSection(TDoc& doc, int32_t index);
