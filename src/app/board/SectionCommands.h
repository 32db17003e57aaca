#pragma once
// The commands of the Control Board's Sections page: going to, selecting,
// merging and deleting the highlighted section (the page's Insert Section
// Break button is a menu, shown by the object group).
#include <cstdint>

class TDoc;
class TSection;
class TCommandManager;

// The section highlighted on the Sections page for the document; nullptr
// while the page has never been shown or highlights none.
TSection* HighlightedSection(const TDoc& doc);
// The enabling rule of a Sections page command; false for other ids
// (enabled is then left alone).
bool SectionCommandEnabled(int32_t id, const TDoc& doc, bool& enabled);
// Runs a Sections page command but Insert Section Break; false for other ids.
bool ExecuteSectionCommand(TCommandManager& manager, TDoc& doc, int32_t id);
