// Apply Document Template opened by its command: the preview applies each
// entry clicked (only the last stays), OK keeps one undo step, Cancel
// leaves the document and its redo list as they were, and the dialog
// reopens where it was closed.
#include <map>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/ApplyTemplateDlg.h"
#include "document/model/Section.h"
#include "foundation/styles/Styles.h"

namespace {

using namespace platform::ui;

// Drives the template dialog through command 15500 against made-up sources, so no template is read
// from disk. The fixture supplies callbacks that list the sources, build each one as a small RTF
// document and report none of them as open. It then opens a document whose own style and margin
// differ from all of them. Each test installs a shown hook that acts inside the dialog and closes
// it. Afterwards the document is compared with the text and undo index recorded in SetUp, and the
// left margin tells which source is in effect.
const char* const kFolder = "/templates/";

// Each source: its style and its left margin.
struct TSource {
    const char* Path;
    const char* Style;
    int32_t Margin;
};
const TSource kSources[] = {
    {"/templates/A.rtf", "Style A", 1000},
    {"/templates/B.rtf", "Style B", 1500},
    {"/templates/sub/C.rtf", "Style C", 2500},
    {"/elsewhere/Other.rtf", "Style O", 3000},
};

class ApplyTemplateDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The dialog remembers its position between openings, so it is forgotten here to keep one
        // test from affecting the next.
        ForgetApplyTemplatePosition();
        TApplyTemplateSources s;
        s.List = [] {
            std::vector<std::string> list;
            for (const TSource& src : kSources) list.push_back(src.Path);
            // The open document's own path is offered as well, so the dialog has to leave it out
            // of its list.
            list.push_back("/docs/own.rtf");
            return list;
        };
        s.TemplatesFolder = [] { return std::string(kFolder); };
        // The name is recorded before the lookup, so a request that matches no source would be
        // counted too. A match returns a newly allocated document to which the fixture keeps no
        // pointer.
        s.Load = [this](const std::string& name) -> TDoc* {
            loaded.push_back(name);
            for (const TSource& src : kSources) {
                const std::string path = src.Path;
                // A source is found by its full path or by its path below the templates folder:
                // "sub/C.rtf" matches "/templates/sub/C.rtf", while "Other.rtf" alone would match
                // nothing.
                if (name != path && kFolder + name != path) continue;
                auto* d = new TDoc(true);
                const std::string body = std::string("{\\stylesheet{\\s0 Normal;}{\\s1\\fs40 ") + src.Style +
                                         ";}}\\margl" + std::to_string(src.Margin) + "\\sectd\\pard x\\par";
                EXPECT_TRUE(testing_support::LoadFromMemory(*d, structure_test::Rtf(body)));
                return d;
            }
            return nullptr;
        };
        s.IsOpen = [](const TDoc*) { return false; };
        SetApplyTemplateSources(s);
        Open("{\\stylesheet{\\s0 Normal;}{\\s2\\i Own;}}\\margl1800\\sectd\\pard\\s2 one two\\par", 0, 0, 0, 0);
        doc->FileName = "/docs/own.rtf";
        // Taken after the document is opened and named, these two values are what Cancel or a
        // single undo must bring back.
        before = Written();
        undoBefore = doc->UndoIndex;
    }
    // The hooks capture the fixture and locals of the test, so they are cleared before those
    // objects are destroyed.
    void TearDown() override {
        SetApplyTemplateShownHook({});
        SetApplyTemplateSources({});
        DialogTest::TearDown();
    }
    bool HasStyle(const char* name) const { return doc->Styles->FindByName(name) >= 0; }
    int32_t LeftMargin() const { return doc->Sections.front()->PageParams.LeftMargin; }
    static std::vector<std::string> Items(const TApplyTemplateForm& f) {
        std::vector<std::string> items;
        for (int i = 0; i < f.TemplateLstBx->ItemCount(); ++i) items.push_back(f.TemplateLstBx->Item(i));
        return items;
    }
    std::vector<std::string> loaded;
    std::string before;
    int32_t undoBefore = 0;
};

TEST_F(ApplyTemplateDlgTest, PreviewLeavesOnlyTheLastAppliedAndOneUndoStep) {
    Options.Internal.ApplyTemplatePreview = true;
    struct TCase {
        const char* Name;
        bool Ok;
    };
    for (const TCase c : {TCase{"OK", true}, TCase{"Cancel", false}}) {
        SCOPED_TRACE(c.Name);
        SetApplyTemplateShownHook([&](TApplyTemplateForm& f) {
            forms_testing::AfterShow(f, [&] {
                EXPECT_EQ(Items(f), (std::vector<std::string>{"Document \"Other.rtf\"", "Template \"A.rtf\"",
                                                              "Template \"B.rtf\"", "Template \"sub/C.rtf\""}))
                    << "sorted, without the document's own file";
                EXPECT_TRUE(f.InEffect()) << "the first entry previews at once";
                EXPECT_EQ(LeftMargin(), 3000);
                forms_testing::FocusOn(*f.TemplateLstBx);
                // Selection starts on Other.rtf with margin 3000; three steps down pass A and B
                // and end on C, whose margin is 2500.
                for (int i = 0; i < 3; ++i) SimulateKey(VK_DOWN);
                EXPECT_EQ(LeftMargin(), 2500);
                EXPECT_TRUE(HasStyle("Style C"));
                for (const char* gone : {"Style O", "Style A", "Style B"}) EXPECT_FALSE(HasStyle(gone)) << gone;
                EXPECT_TRUE(HasStyle("Own")) << "styles of the document itself stay";
                // Four previews have been applied by now, yet the index is only one higher, since
                // each new preview replaces the one before it.
                EXPECT_EQ(doc->UndoIndex, undoBefore + 1) << "earlier previews were taken back";
                f.Buttons->ButtonsByKind[c.Ok ? dbkOK : dbkCancel]->Click();
            });
        });
        GetCommandManager().Execute(15500);
        if (c.Ok) {
            EXPECT_EQ(LeftMargin(), 2500);
            EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
            EXPECT_STREQ(OperationName(doc->UndoList[size_t(doc->UndoIndex)]->Kind), "apply document template");
            // Undoing the kept step brings the OK case to the same state as Cancel, so the checks
            // below serve both.
            UndoOperations(*doc, true);
        }
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(doc->UndoIndex, undoBefore);
        if (!c.Ok) EXPECT_FALSE(CanRedo(*doc)) << "a cancelled preview leaves nothing to redo";
        // The undo in the OK case leaves an operation that could be redone. Without this, the
        // Cancel case would find it and fail its redo check.
        ClearRedo(*doc);
    }
    // Two rounds with four entries each give eight loads, the entry selected on opening included.
    EXPECT_EQ(loaded.size(), 8u) << "every entry clicked was loaded once";
}

TEST_F(ApplyTemplateDlgTest, WithoutPreviewOkAppliesTheChoice) {
    Options.Internal.ApplyTemplatePreview = false;
    SetApplyTemplateShownHook([&](TApplyTemplateForm& f) {
        forms_testing::AfterShow(f, [&] {
            forms_testing::FocusOn(*f.TemplateLstBx);
            SimulateKey(VK_DOWN);
            EXPECT_FALSE(f.InEffect());
            EXPECT_EQ(Written(), before) << "nothing changes while the preview is off";
            // The box turned on previews the selection; off again takes it back.
            SimulateClick(*f.PreviewChkBx, 6, f.PreviewChkBx->Height() / 2);
            EXPECT_TRUE(Options.Internal.ApplyTemplatePreview);
            EXPECT_EQ(LeftMargin(), 1000);
            SimulateClick(*f.PreviewChkBx, 6, f.PreviewChkBx->Height() / 2);
            EXPECT_FALSE(Options.Internal.ApplyTemplatePreview);
            EXPECT_EQ(Written(), before);
            EXPECT_FALSE(CanRedo(*doc));
            // The first Down chose A, with margin 1000; this one moves on to B, so OK must apply
            // margin 1500 although nothing is previewed at that moment.
            SimulateKey(VK_DOWN);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    GetCommandManager().Execute(15500);
    EXPECT_EQ(LeftMargin(), 1500);
    EXPECT_TRUE(HasStyle("Style B"));
    EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ(Written(), before);
}

// The same hook serves both openings: it notes where the dialog appeared, then moves it to 37, 41
// and cancels. The second position noted must be the one set during the first opening, which shows
// that Cancel stores the position too.
TEST_F(ApplyTemplateDlgTest, ReopensWhereItWasClosed) {
    Options.Internal.ApplyTemplatePreview = false;
    std::vector<platform::Point> shownAt;
    SetApplyTemplateShownHook([&](TApplyTemplateForm& f) {
        forms_testing::AfterShow(f, [&] {
            shownAt.push_back({f.Left(), f.Top()});
            f.SetBounds(37, 41, f.Width(), f.Height());
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    GetCommandManager().Execute(15500);
    GetCommandManager().Execute(15500);
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_EQ(shownAt[1].x, 37);
    EXPECT_EQ(shownAt[1].y, 41);
    EXPECT_EQ(Written(), before);
}

}  // namespace
