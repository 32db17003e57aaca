// Documents other word processors wrote, in the formats besides RTF, opened
// as the program opens a file (format detection included), laid out and
// painted page by page into a recording context: a Word file with a
// STYLEREF header laid out on tab stops, a three-column section, highlight
// and hidden text; a pandoc OpenDocument file with a title, a subtitle and
// a two-level numbered list; PAGE fields in the body text of an
// OpenDocument file and of an RTF file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/Engine.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "formats/read/DocLoad.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/text/CodePages.h"
#include "support/PaintedText.h"
#include "support/TestSupport.h"

namespace {

using testing_support::PaintedRun;

class PeerDocumentPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        previousBreaker_ = SetParLineBreaker(nullptr);
        // What the program's start installs: the engine, then editing
        // (fields, list labels, headers as the program has them).
        InstallDocumentEngine();
        savedLookups_ = GetDocFieldLookups();
        InstallEditing();
    }
    void TearDown() override {
        doc_.reset();
        SetParLineBreaker(previousBreaker_);
        SetFieldTableUpdater(nullptr);
        SetDocFieldLookups(savedLookups_);
        CurrentFont = nullptr;
    }

    // Opens a fixture as the program opens a file and lays it out; the
    // idle refresh then brings page-dependent fields up to date.
    TDoc& Open(const std::string& fixture) {
        doc_ = std::make_unique<TDoc>(true);
        TDocOpeningOptions options;
        options.FileName = testing_support::FixturePath(fixture).string();
        options.Format = kDetectDocFormat;
        EXPECT_TRUE(LoadDocument(*doc_, options)) << fixture;
        doc_->SetFlag(dfNoWindow, false);
        ClearLayout(*doc_);
        RepaginateAll(*doc_);
        EXPECT_TRUE(LayoutComplete(*doc_));
        UpdateStatisticsFields(*doc_);
        return *doc_;
    }
    TDoc& D() { return *doc_; }

    platform::Metafile PaintPage(int32_t page) { return testing_support::PaintPageAsPrinted(D(), page); }
    std::string Painted(int32_t page) { return Utf8(testing_support::PaintedString(PaintPage(page))); }
    static std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }
    // A paragraph's text without its mark, as UTF-8.
    std::string ParText(int32_t par) {
        const int32_t length = ParLength(D(), par) - 1;
        if (length <= 0) return "";
        TDocSpan span{};
        MakeDocPos(par, 0, span.Pos);
        span.Length = length;
        return Utf8(GetSpanWideText(D(), span, false));
    }
    // The first paragraph holding a text.
    int32_t FindPar(const std::string& text) {
        for (int32_t p = 0; p < D().StoryParCount[stMain]; ++p)
            if (ParText(p).find(text) != std::string::npos) return p;
        return -1;
    }
    // A paragraph's list label without its follow character.
    std::string Label(int32_t par) {
        std::u16string label = D().Par(par)->GetListLabelText();
        while (!label.empty() && label.back() <= 32) label.pop_back();
        return Utf8(label);
    }
    // The painted run holding a text; nullptr when none does.
    static const PaintedRun* RunWith(const std::vector<PaintedRun>& runs, const std::u16string& text) {
        for (const PaintedRun& r : runs)
            if (r.Text.find(text) != std::u16string::npos) return &r;
        return nullptr;
    }

    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
    TDocFieldLookups savedLookups_{};
};

TEST_F(PeerDocumentPagesTest, WordHeaderColumnsHighlightAndHiddenText) {
    Open("doc/libreoffice-header-columns.doc");
    ASSERT_EQ(1u, D().Pages.size());
    const TPage& page = *D().Pages[0];
    const TPageParams& params = D().Sections.front()->PageParams;

    // The header's STYLEREF names its heading by level ("1"): it shows the
    // heading's text, and its three parts stand at the left margin, the
    // centre tab and the right tab.
    const std::vector<PaintedRun> runs = testing_support::PaintedRuns(PaintPage(0));
    std::u16string all;
    for (const PaintedRun& r : runs) all += r.Text;
    EXPECT_EQ(std::u16string::npos, all.find(u"No paragraph with style")) << Utf8(all);
    const PaintedRun* left = RunWith(runs, u"Velmoria Report");
    const PaintedRun* middle = RunWith(runs, u"Introduction");
    const PaintedRun* right = RunWith(runs, u"Page 1");
    ASSERT_TRUE(left && middle && right) << Utf8(all);
    ASSERT_NE(middle, left);
    const int32_t textLeft = params.LeftMarginPx, textWidth = params.WidthPx - params.LeftMarginPx - params.RightMarginPx;
    EXPECT_NEAR(left->X, textLeft, 2);
    EXPECT_GT(middle->X, textLeft + textWidth / 3);
    EXPECT_LT(middle->X, textLeft + textWidth / 2);
    EXPECT_GT(right->X, textLeft + textWidth * 3 / 4);

    // Text marked hidden is kept as ordinary text: the document has no
    // hidden characters, and leaving it out would lose it at the next save.
    const int32_t highlighted = FindPar("This paragraph has");
    ASSERT_GE(highlighted, 0);
    EXPECT_NE(std::string::npos, ParText(highlighted).find("SECRETHIDDEN"));

    // The highlighted words carry yellow and are painted over a yellow fill.
    const int32_t at = int32_t(ParText(highlighted).find("yellow"));
    TCharFormat f{};
    FormatOfChar(*D().Par(highlighted), at, f);
    EXPECT_EQ(0x00FFFF, f[caHighlight] & 0xFFFFFF);
    const platform::Metafile picture = PaintPage(0);
    const bool filledYellow = std::any_of(picture.Records().begin(), picture.Records().end(), [](const auto& r) {
        return r.kind == platform::MetafileRecord::kFillRect && (r.brush.color & 0xFFFFFF) == 0x00FFFF;
    });
    EXPECT_TRUE(filledYellow);

    // The three-column section shares the first page with the text around
    // it: its lines stand in three columns side by side, the text after it
    // below all of them.
    std::set<int32_t> columns;
    int32_t columnsTop = INT32_MAX, columnsBottom = 0;
    const TLine* after = nullptr;
    for (const TLine* line : page.BodyLines) {
        const std::string text = ParText(line->Par->Index);
        if (text.rfind("Column text", 0) == 0) {
            columns.insert(line->Column);
            columnsTop = std::min(columnsTop, line->Top);
            columnsBottom = std::max(columnsBottom, line->Top + line->Height);
        }
        if (text.rfind("After the columns", 0) == 0) after = line;
    }
    EXPECT_EQ((std::set<int32_t>{0, 1, 2}), columns);
    ASSERT_NE(nullptr, after);
    EXPECT_GE(after->Top, columnsBottom);
    EXPECT_LT(columnsBottom - columnsTop, params.TextHeightPx / 2);  // balanced, not one long column
}

TEST_F(PeerDocumentPagesTest, PandocTitleSubtitleAndNumberedLevels) {
    Open("odt/pandoc-title-list.odt");
    const int32_t title = FindPar("Velmoria Field Guide"), subtitle = FindPar("A short subtitle");
    const int32_t body = FindPar("Body paragraph before");
    ASSERT_GE(title, 0);
    ASSERT_GE(subtitle, 0);
    ASSERT_GE(body, 0);
    // The styles pandoc names without defining them come in as LibreOffice
    // has them: title 28 points bold, subtitle 18 points, both centred.
    TCharFormat f{};
    FormatOfChar(*D().Par(title), 0, f);
    EXPECT_EQ(56, f[caSize]);
    EXPECT_EQ(1, f[caBold]);
    FormatOfChar(*D().Par(subtitle), 0, f);
    EXPECT_EQ(36, f[caSize]);
    EXPECT_EQ(1, D().Par(title)->Format[paAlignment]);
    EXPECT_EQ(1, D().Par(subtitle)->Format[paAlignment]);
    EXPECT_GT((*D().Par(title)->Lines)[0]->Height, 2 * (*D().Par(body)->Lines)[0]->Height);

    // Both list levels are numbered, the inner one with letters.
    const struct {
        const char* text;
        const char* label;
    } items[] = {
        {"First item", "1."}, {"Nested one", "a."}, {"Nested two", "b."},
        {"Second item", "2."}, {"Nested three", "a."},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        const int32_t p = FindPar(item.text);
        ASSERT_GE(p, 0);
        EXPECT_EQ(item.label, Label(p));
    }
    const std::string painted = Painted(0);
    EXPECT_EQ(std::string::npos, painted.find("\xE2\x80\xA2")) << painted;  // no bullet
    for (const char* shown : {"1.", "a.", "b.", "2."}) EXPECT_NE(std::string::npos, painted.find(shown)) << painted;
}

// pandoc gives a numbered list inside a bulleted one a list style of its
// own that defines only its first level: its items are numbered from 1.
TEST_F(PeerDocumentPagesTest, PandocNumberedListInsideABulletedOne) {
    Open("odt/pandoc-nested-numbers.odt");
    const struct {
        const char* text;
        const char* label;  // nullptr: a bullet, no number
    } items[] = {
        {"Outer bullet", nullptr}, {"Inner one", "1."}, {"Inner two", "2."}, {"Second bullet", nullptr},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        const int32_t p = FindPar(item.text);
        ASSERT_GE(p, 0);
        ASSERT_NE(0, D().Par(p)->Format[paList]);
        if (item.label) {
            EXPECT_EQ(item.label, Label(p));
        } else {
            EXPECT_EQ(std::string::npos, Label(p).find_first_of("0123456789")) << Label(p);
        }
    }
    const std::string painted = Painted(0);
    EXPECT_NE(std::string::npos, painted.find("1.")) << painted;
    EXPECT_NE(std::string::npos, painted.find("2.")) << painted;
    // The inner items stand further in than the outer ones.
    EXPECT_GT(D().Par(FindPar("Inner one"))->Format[paLeftIndent], D().Par(FindPar("Outer bullet"))->Format[paLeftIndent]);
}

TEST_F(PeerDocumentPagesTest, BodyPageFieldsShowTheirOwnPage) {
    // The files store "0" (or "1") as the fields' results.
    for (const char* fixture : {"odt/peer-body-page.odt", "odt/peer-body-page.rtf"}) {
        SCOPED_TRACE(fixture);
        Open(fixture);
        ASSERT_EQ(2u, D().Pages.size());
        EXPECT_NE(std::string::npos, Painted(0).find("This is page 1 of the body.")) << Painted(0);
        EXPECT_NE(std::string::npos, Painted(1).find("Now on page 2 of the body.")) << Painted(1);
        EXPECT_NE(std::string::npos, ParText(FindPar("Now on page")).find("Now on page 2 of the body."));
        // The layout's own view of the text: nothing to undo, nothing to save.
        EXPECT_FALSE(CanUndo(D()));
        EXPECT_EQ(0, D().Modified);
    }
}

}  // namespace
