// Damaged and hostile files through the load entry and a full layout:
// absurd numbers, files cut off anywhere, braces out of balance, deep
// nesting. Each one loads as a best-effort document (or fails with its
// message) and lays out to the end; none crashes or hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/ParLayoutLink.h"
#include "formats/read/DocLoad.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/read/LineBreakerFixture.h"
#include "support/TestSupport.h"

namespace {

class BadInput : public reader_test::LineBreakerFixture {
protected:
    // Loads a memory block as RTF and paginates it to the end; the page count.
    static size_t LoadAndLayOut(const std::string& rtf, bool& loaded) {
        TDoc doc;
        loaded = rtf_test::LoadBlock(doc, rtf, dfmtRtf);
        doc.UpdateSections();
        Paginate(doc, 0, PaginateToEnd, 0);
        return doc.Pages.size();
    }
};

TEST_F(BadInput, AbsurdNumbersLoadAndLayOut) {
    const char* words[] = {
        "\\fs999999999", "\\fs-999999999", "\\li999999999", "\\fi-999999999", "\\ri999999999",
        "\\sl999999999", "\\sl-999999999", "\\sb999999999", "\\sa999999999", "\\up999999999",
        "\\expnd999999999", "\\expndtw-999999999", "\\charscalex999999999", "\\tx999999999\\tab",
        "\\paperw999999999\\paperh999999999", "\\paperw1\\paperh1", "\\margl999999999\\margr999999999",
        "\\cols999999999", "\\colsx-999999999\\cols3", "\\f999999999", "\\cf999999999", "\\deftab0",
        "\\u999999999 ", "\\uc-5\\u233 ab", "\\ls999999999\\ilvl999999999", "\\s999999999", "\\cs999999999",
        "\\trowd\\trleft-999999999\\cellx999999999\\intbl a\\cell\\row", "\\highlight999999999",
        "\\kerning999999999", "\\outlinelevel-999999999", "\\sectd\\pgnstarts-999999999\\sbkpage",
    };
    for (const char* w : words) {
        const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0 Liberation Serif;}}{\\colortbl;\\red1\\green2\\blue3;}") +
                                "\\pard" + w + " Text text text text text text text text text text text text.\\par x\\par}";
        bool loaded = false;
        const size_t pages = LoadAndLayOut(rtf, loaded);
        EXPECT_TRUE(loaded) << w;
        EXPECT_GE(pages, 1u) << w;
        EXPECT_LE(pages, 200u) << w;  // a page too small for a line takes one line a page
    }
}

TEST_F(BadInput, FilesCutOffAnywhereLoadWhatTheyHold) {
    testing_support::MessageCatcher catcher(mrCancel);
    for (const char* name : {"rtf/note-reference-styles.rtf", "rtf/old-numbering.rtf", "rtf/picture-bullets.rtf",
                             "rtf/others/office-style.rtf"}) {
        const std::string whole = testing_support::ReadFileBytes(testing_support::FixturePath(name));
        ASSERT_FALSE(whole.empty()) << name;
        for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 16) {
            bool loaded = false;
            LoadAndLayOut(whole.substr(0, cut), loaded);
            EXPECT_TRUE(loaded) << name << " cut at " << cut;
        }
    }
    EXPECT_TRUE(catcher.messages.empty());
}

TEST_F(BadInput, UnbalancedAndDeeplyNestedGroups) {
    std::string deep = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i) deep += "{\\footnote\\b ";
    deep += "deep\\par";
    std::string unbalanced = "{\\rtf1 one}}}}}}{{{{{\\par two\\par}}";
    std::string closers = "{\\rtf1 a" + std::string(100000, '}') + "b\\par}";
    std::string openers = "{\\rtf1 a" + std::string(100000, '{') + "b\\par";
    for (const std::string* rtf : {&deep, &unbalanced, &closers, &openers}) {
        bool loaded = false;
        EXPECT_GE(LoadAndLayOut(*rtf, loaded), 1u);
        EXPECT_TRUE(loaded);
    }
}

}  // namespace
