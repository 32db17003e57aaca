#include <gtest/gtest.h>

#include "document/model/AutoList.h"
#include "foundation/styles/Styles.h"
#include "document/model/Field.h"
#include "document/model/ParObjectLink.h"
#include "formats/write/SaveTestSupport.h"
#include "support/TestSupport.h"

namespace {

TAutoList& AddList(TDoc& doc, int32_t handle) {
    auto list = std::make_unique<TAutoList>();
    list->Handle = handle;
    list->SingleLevel = 1;
    TAutoList& ref = *list;
    doc.Lists.push_back(MakeOwned(list.release()));
    return ref;
}

}  // namespace

// The colour table starts with automatic and holds each colour once; lists
// count when a paragraph or only a style names them, and are numbered in
// document order.
TEST(WriterOutput, MarkUsedResourcesCollectsFontsColoursAndLists) {
    {
        TDoc plain;
        save_test::FillDoc(plain, {"no colours"});
        TSaveContext ctx;
        ctx.Doc = &plain;
        MarkUsedResources(ctx);
        EXPECT_EQ(ctx.UsedColors, std::vector<uint32_t>{0xFF000000u});
        EXPECT_EQ(ctx.ListCount, 0);
    }

    TDoc doc;
    save_test::FillDoc(doc, {"a", "b"});
    TPar& par = *doc.Par(1);
    par.Content.Clear();
    AppendParagraphTag(par.Content, caFont, 7);
    AppendParagraphTag(par.Content, caColor, 0x0000FF);
    save_test::AppendText(par, "red");
    AppendParagraphTag(par.Content, caHighlight, 0x0000FF);
    AppendParagraphTag(par.Content, caUnderlineColor, int32_t(0xFF000000u));
    save_test::FinishPar(par);
    TAutoList& unused = AddList(doc, 21);
    TAutoList& byStyle = AddList(doc, 22);
    TAutoList& byPar = AddList(doc, 23);
    byStyle.Levels[0].CharFormat[caColor] = 0x00FF00;
    doc.Par(0)->Format[paList] = 23;
    TStyle& style = doc.Styles->Add();
    for (int i = 0; i < CharAttributeCount; ++i) style.CharFormat[i] = NotSet;
    style.CharFormat[caFont] = 3;
    style.CharFormat[caColor] = 0x123456;
    style.ParFormat[paList] = 22;

    TSaveContext ctx;
    ctx.Doc = &doc;
    MarkUsedResources(ctx);
    EXPECT_EQ(ctx.UsedColors, (std::vector<uint32_t>{0xFF000000u, 0x123456u, 0x0000FFu, 0x00FF00u}));
    EXPECT_TRUE(FontIsUsed(ctx, 7));
    EXPECT_TRUE(FontIsUsed(ctx, 3));
    EXPECT_FALSE(FontIsUsed(ctx, 5));
    EXPECT_EQ(ctx.ListCount, 2);
    EXPECT_EQ(ListExportNumber(ctx, &unused), 0);
    EXPECT_EQ(ListExportNumber(ctx, &byStyle), 1);
    EXPECT_EQ(ListExportNumber(ctx, &byPar), 2);

    doc.SetFlag(dfAllListsUsed, true);
    MarkUsedResources(ctx);
    EXPECT_EQ(ctx.ListCount, 3) << "saving the settings' documents keeps every list";
}

TEST(WriterOutput, EmptyHeaderFooterIsOneParagraphWithItsMark) {
    TDoc doc;
    save_test::FillDoc(doc, {"", "x", "y"});
    struct Case {
        int32_t startPar, startOffset, endPar, endOffset;
        bool empty;
    } cases[] = {
        {0, 0, 0, 1, true},   // only the mark
        {0, 0, 1, 0, true},   // up to the next paragraph's start
        {1, 0, 1, 2, false},  // one character and the mark
        {0, 0, 2, 0, false},  // two paragraphs
    };
    for (const Case& c : cases) {
        TField field;
        field.Kind = fkHeaderFooter;
        MakeFragment(c.startPar, c.startOffset, c.endPar, c.endOffset, field.Range);
        EXPECT_EQ(IsEmptyHeaderFooter(doc, field), c.empty) << c.startPar << "," << c.endPar << "," << c.endOffset;
    }
}

TEST(DocSave, RangeTellsWhichNoteKindsItHolds) {
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    save_test::FillDoc(doc, {"one", "two"});
    auto endnoteText = std::make_unique<TField>();
    endnoteText->Kind = fkNoteText;
    endnoteText->NoteKind = nkEndnote;
    auto reference = std::make_unique<TField>();
    reference->Kind = fkNoteReference;
    reference->NoteText = endnoteText.get();
    MakeFragment(1, 1, 1, 2, reference->Range);
    doc.FieldTable.push_back(MakeOwned(reference.release()));
    doc.FieldTable.push_back(MakeOwned(endnoteText.release()));

    bool footnotes = true, endnotes = false;
    TDocWriter previous = SetDocWriter(wsRtf, [&](TSaveContext& ctx) -> uint8_t {
        footnotes = ctx.RangeHasFootnotes;
        endnotes = ctx.RangeHasEndnotes;
        return srSaved;
    });
    TMemory target;
    TDocSavingOptions options;
    options.ToMemory = 1;
    options.Target = &target;
    MakeFragment(0, 0, 1, 4, options.Range);
    EXPECT_EQ(SaveDocToFile(doc, options), srSaved);
    EXPECT_FALSE(footnotes);
    EXPECT_TRUE(endnotes);
    MakeFragment(0, 0, 1, 1, options.Range);
    SaveDocToFile(doc, options);
    EXPECT_FALSE(endnotes) << "the reference lies after the range";
    SetDocWriter(wsRtf, previous);
}
