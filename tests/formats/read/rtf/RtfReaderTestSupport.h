#pragma once
// Helpers of the RTF reader tests: a fresh document read from RTF text,
// with the font and tab managers the reader uses, and ways to look at
// paragraphs (plain text, the format in force at a character, the tags).
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "formats/read/rtf/RtfReader.h"

class TFontManager;
class TTabManager;

namespace rtf_test {

// Makes the font and tab managers for the whole test program once (font
// enumeration is slow) and keeps the default character format as it was.
void EnsureManagers();

struct TReadDoc {
    std::unique_ptr<TDoc> Doc;
    bool Ok = false;
    TRtfReadResult Result;
    TPar& Main(int i) const { return *Doc->Par(i); }
    int MainCount() const { return Doc->StoryParCount[stMain]; }
    // First paragraph of a story.
    TPar& StoryPar(int story, int i) const;
};

TReadDoc Read(const std::string& rtf, const TRtfReadOptions& options = {});

// Loads a memory block through the load entry (format, fix-ups, closing
// paragraph), as the clipboard and the tests do.
bool LoadBlock(TDoc& doc, const std::string& bytes, int32_t format);

// The plain buffer as a string (special characters as their codes).
std::string Plain(const TPar& par);
// The character format in force at character n (attribute tags applied from DefaultCharFormat).
TCharFormat FormatAt(const TPar& par, int n);
// Every tag of the paragraph as (kind, value), in order.
std::vector<std::pair<int, int>> Tags(const TPar& par);

}  // namespace rtf_test
