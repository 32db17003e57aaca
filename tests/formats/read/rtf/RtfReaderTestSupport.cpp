/*
 * Runs the RTF reader on a string in memory and lets the tests look into the paragraphs it builds.
 * Read sets up the managers before it creates the document, then returns the document with the
 * success flag and the result, and leaves all checking to the test. FormatAt and Tags walk the
 * same content, in which tags of ParTagSize bytes stand among single-byte characters.
 */
#include "RtfReaderTestSupport.h"

#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"
#include "support/TestSupport.h"

namespace rtf_test {

void EnsureManagers() { testing_support::EnsureManagers(); }

// All stories share one paragraph list, in order; with counts 2 and 1, story 2 begins at index 3.
TPar& TReadDoc::StoryPar(int story, int i) const {
    int at = 0;
    for (int s = 0; s < story; ++s) at += Doc->StoryParCount[s];
    return *Doc->Par(at + i);
}

TReadDoc Read(const std::string& rtf, const TRtfReadOptions& options) {
    EnsureManagers();
    TReadDoc r;
    r.Doc = std::make_unique<TDoc>(true);
    r.Ok = ReadRtf(*r.Doc, rtf.data(), rtf.size(), options, &r.Result);
    return r;
}

bool LoadBlock(TDoc& doc, const std::string& bytes, int32_t format) {
    EnsureManagers();
    return testing_support::LoadFromMemory(doc, bytes, format);
}

std::string Plain(const TPar& par) { return std::string(reinterpret_cast<const char*>(par.Text.Data), size_t(par.Text.Size)); }

// Applies attribute tags to the default format until n characters have passed; beyond the end it
// returns the last format.
TCharFormat FormatAt(const TPar& par, int n) {
    TCharFormat f = DefaultCharFormat;
    const TMemory& c = par.Content;
    int chars = 0;
    for (int32_t off = 0; off < c.Size;) {
        if (IsTagAt(c, off)) {
            const uint8_t kind = TagKindAt(c.Data + off);
            if (IsAttributeKind(kind)) {
                f[kind] = TagValueAt(c.Data + off);
            } else if (IsCharacterKind(kind)) {
                if (chars == n) return f;
                ++chars;
            }
            off += ParTagSize;
        } else {
            if (chars == n) return f;
            ++chars;
            ++off;
        }
    }
    return f;
}

std::vector<std::pair<int, int>> Tags(const TPar& par) {
    std::vector<std::pair<int, int>> out;
    const TMemory& c = par.Content;
    for (int32_t off = 0; off < c.Size;) {
        if (IsTagAt(c, off)) {
            out.emplace_back(TagKindAt(c.Data + off), TagValueAt(c.Data + off));
            off += ParTagSize;
        } else {
            ++off;
        }
    }
    return out;
}

}  // namespace rtf_test
