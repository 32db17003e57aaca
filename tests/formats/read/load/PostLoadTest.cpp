// Post-load fix-ups: the caret a Word file keeps in a bookmark, style
// formats reduced to differences, style and list-level normalisation.
#include <gtest/gtest.h>

#include <string>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"

namespace {

TEST(PostLoad, CaretBookmarkNames) {
    struct Case {
        const char* name;
        bool found;
        int32_t par, offset;
    } cases[] = {
        {"_CursorPos_12_5", true, 12, 5},
        {"_CursorPos_x_5", true, 0, 5},     // a part that is no number gives 0
        {"_CursorPos_a", false, -1, -1},    // three parts: the caret stays
        {"_CursorPos_1_2_3", false, -1, -1},
        {"_cursorpos_1_2", false, -1, -1},  // exact case
    };
    for (const Case& c : cases) {
        int32_t par = -1, offset = -1;
        EXPECT_EQ(ParseCaretBookmarkName(c.name, par, offset), c.found) << c.name;
        EXPECT_EQ(par, c.par) << c.name;
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

// A Word reader stand-in: three paragraphs and a caret bookmark far beyond them.
bool WordWithCaretBookmark(TDoc& doc, TReaderInput&) {
    for (const char* text : {"one", "two", "three"}) {
        TPar& p = doc.Par(doc.ParCount() - 1)->Text.Size ? doc.AppendParagraph(stMain) : *doc.Par(0);
        p.Text.Append(text, int32_t(std::char_traits<char>::length(text)));
        p.Content.Append(text, int32_t(std::char_traits<char>::length(text)));
    }
    auto bookmark = MakeOwned(new TField());
    bookmark->Instruction = "_CursorPos_12_5";
    doc.Bookmarks.push_back(bookmark.get());
    doc.FieldTable.push_back(std::move(bookmark));
    return true;
}

TEST(PostLoad, CaretFromBookmarkIsClampedIntoTheText) {
    const TDocReader previous = SetDocReader(dfmtDoc, WordWithCaretBookmark);
    const bool saveCaret = Options.LoadSave.SaveCaretPos;
    const std::string block = "any";
    for (const bool restore : {true, false}) {
        Options.LoadSave.SaveCaretPos = restore;
        TDoc doc;
        doc.SetFlag(dfHasWindow, true);
        TDocOpeningOptions o;
        o.Mode = 1;
        o.Format = dfmtDoc;
        o.Buffer = block.data();
        o.Length = int32_t(block.size());
        ASSERT_TRUE(LoadDocument(doc, o));
        if (restore) {
            EXPECT_EQ(doc.Caret.Par, 2);
            EXPECT_EQ(doc.Caret.Offset, 5);  // "three" and its paragraph mark: the last character
        } else {
            EXPECT_EQ(doc.Caret.Par, 0);
            EXPECT_EQ(doc.Caret.Offset, 0);
        }
    }
    Options.LoadSave.SaveCaretPos = saveCaret;
    SetDocReader(dfmtDoc, previous);
}

TEST(PostLoad, StylesAndListLevels) {
    TDoc doc;
    TStyleList& styles = *doc.Styles;
    TStyle& normal = styles.Add();
    normal.Name = "Normal";
    normal.CharFormat = DefaultCharFormat;
    normal.CharFormat[caBold] = 1;
    normal.ParFormat = DefaultParFormat;
    TStyle& heading = styles.Add();
    heading.Name = "heading 3";
    heading.BuiltInType = 3;
    heading.BasedOn = 0;
    heading.CharFormat = DefaultCharFormat;
    heading.CharFormat[caBold] = 1;
    heading.CharFormat[caItalic] = 1;
    heading.CharFormat[caLanguage] = 1031;
    heading.ParFormat = DefaultParFormat;
    heading.ParFormat[paList] = NotSet;
    TStyle& listed = styles.Add();
    listed.Name = "listed";
    for (int i = 0; i < CharAttributeCount; ++i) listed.CharFormat[i] = NotSet;
    for (int i = 0; i < ParAttributeCount; ++i) listed.ParFormat[i] = NotSet;
    listed.ParFormat[paList] = 7;
    listed.ParFormat[paListLevel] = 12;
    listed.BasedOn = 0;

    doc.Par(0)->Format[paStyle] = 1;
    TPar& second = doc.AppendParagraph(stMain);
    second.Format[paStyle] = 2;

    auto list = MakeOwned(new TAutoList());
    list->Levels[0].ParFormat[paLeftIndent] = 360;
    list->Handle = 1;
    list->OverrideNumbers = {7};  // the style names the list by the file's number
    doc.Lists.push_back(std::move(list));

    TPostLoadState state;
    state.Format = dfmtRtf;
    state.StyleFormatsAreDeltas = false;  // complete formats, as some readers store them
    state.ListTableRead = true;           // the list came from a list table: no rebuilding
    RunPostLoadFixUps(doc, state);

    // Differences only: the heading keeps italic, inherits bold.
    EXPECT_EQ(styles[1].CharFormat[caItalic], 1);
    EXPECT_EQ(styles[1].CharFormat[caBold], NotSet);
    EXPECT_EQ(styles[0].CharFormat[caBold], 1);
    EXPECT_EQ(styles[0].CharFormat[caSize], NotSet);  // equal to the defaults
    EXPECT_EQ(styles[1].CharFormat[caLanguage], NotSet);
    EXPECT_EQ(styles[1].ParFormat[paOutlineLevel], 2);
    EXPECT_EQ(styles[1].ParFormat[paList], 0);
    EXPECT_EQ(styles[2].ParFormat[paListLevel], 0);
    // Paragraphs follow their styles' outline level and list.
    EXPECT_EQ(doc.Par(0)->Format[paOutlineLevel], 2);
    EXPECT_EQ(styles[2].ParFormat[paList], 1);
    EXPECT_EQ(doc.Par(1)->Format[paList], 1);
    EXPECT_EQ(doc.Par(1)->Format[paListLevel], 0);
    // List levels get set indents.
    EXPECT_EQ(doc.Lists[0]->Levels[0].ParFormat[paFirstIndent], 0);
    EXPECT_EQ(doc.Lists[0]->Levels[0].ParFormat[paLeftIndent], 360);
    EXPECT_EQ(doc.Lists[0]->Levels[8].ParFormat[paLeftIndent], 0);
}

} // namespace
