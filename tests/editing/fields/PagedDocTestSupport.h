/*
 * Adds real page layout to the field fixture. SetUp puts the managers, the engine and the refresh
 * in place; Load then parses RTF into a new document and paginates it, after which tests run
 * operations and look up fields by position. D() can be used only after a load. The inherited
 * helpers such as Build, Type and State work on the separate member `doc`, not on the loaded
 * document.
 */
#pragma once
// Laid-out documents for the field update and table-of-contents tests: RTF
// read from memory with the real fonts, line breaker and refresh, kept
// as a document with a window's undo behaviour, and its RTF for exact
// undo comparisons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TestSupport.h"
#include "document/Engine.h"
#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "platform/text/CodePages.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/TextAccess.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldTestSupport.h"
#include "editing/fields/FieldUpdate.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"

namespace fields_test {

class PagedDocTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        fonts_ = std::make_unique<TFontManager>();
        FontManager = fonts_.get();
        // Style and tab managers are made only when none exists. Owning one is how TearDown knows
        // that it may clear the global pointer.
        if (!StyleManager) {
            // Needs a font index, so the font manager has to be there first.
            styles_ = std::make_unique<TStyleManager>(fonts_->FontIndex("Liberation Sans", 0, false));
            StyleManager = styles_.get();
        }
        if (!TabManager) {
            tabs_ = std::make_unique<TTabManager>();
            TabManager = tabs_.get();
        }
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallDocumentEngine();
        InstallRefresh();
    }
    void TearDown() override {
        // The document goes first, while the managers it was laid out with still exist.
        paged_.reset();
        SetParLineBreaker(previousBreaker_);
        if (styles_) StyleManager = nullptr;
        if (tabs_) TabManager = nullptr;
        tabs_.reset();
        styles_.reset();
        // Cleared before the fonts are freed, so that it cannot be left pointing at one of them.
        CurrentFont = nullptr;
        FontManager = nullptr;
        fonts_.reset();
        FieldTest::TearDown();
    }

    // Reads the RTF body into a fresh document and lays it out.
    TDoc& Load(const std::string& body, int32_t paperHeight = 4320) {
        // Sizes are in twips, 1440 to the inch: 4320 less two margins of 720 leaves a text area of
        // 2880, or two inches, each way at the default height.
        const std::string rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
            "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 heading 2;}}"
            "\\paperw4320\\paperh" + std::to_string(paperHeight) +
            "\\margl720\\margr720\\margt720\\margb720\\f0\\fs24 " + body + "}";
        // Frees the document of an earlier load, so references and field pointers taken from it
        // end here.
        paged_ = std::make_unique<TDoc>(true);
        EXPECT_TRUE(testing_support::LoadFromMemory(*paged_, rtf));
        paged_->SetFlag(dfNoWindow, false);
        ClearLayout(*paged_);
        RepaginateAll(*paged_);
        return *paged_;
    }
    TDoc& D() { return *paged_; }

    std::string Rtf() {
        TFragment all;
        WholeRange(D(), all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(D(), all, out));
        return out;
    }
    // The text of a field's result.
    std::string ResultOf(TField& f) {
        TFragment r;
        // Keeps a field without a range apart from one whose result is empty.
        if (!GetFieldRange(D(), f, r)) return "<gone>";
        return platform::Utf16ToUtf8(GetFragmentWideText(D(), r, true));
    }
    TField* FieldOfType(int32_t type, int nth = 0) {
        // The counter drops only when kind and type match, so nth = 1 passes over the first match
        // and returns the second; with too few matches the result is null.
        for (TField* f : FieldsByPosition(D()))
            if (f->Kind == fkField && f->Type == type && nth-- == 0) return f;
        return nullptr;
    }
    void UpdateAll() {
        void* args[] = {nullptr, nullptr, nullptr};
        ExecuteOperation(D(), okUpdateFields, args);
    }
    int32_t PageOfPar(int32_t par) {
        const TPar* p = D().Par(par);
        // Gives -1 for a paragraph that is absent or not laid out. Otherwise the first line
        // decides, so a paragraph running over a page break counts for the page it starts on.
        if (!p || !p->Lines || p->Lines->empty()) return -1;
        return D().PageIndexOf((*p->Lines)[0]->Page);
    }

    std::unique_ptr<TDoc> paged_;
    std::unique_ptr<TFontManager> fonts_;
    std::unique_ptr<TStyleManager> styles_;
    std::unique_ptr<TTabManager> tabs_;
    TParLineBreaker previousBreaker_ = nullptr;
};

}  // namespace fields_test
