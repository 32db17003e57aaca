// The Table Of Contents dialog opened by its command: the options it
// shows and enables, the template choice and what it derives from the
// template's TOC styles, the preview built by the real table of contents,
// and OK as one undo step while Cancel and refused levels change nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/TocDlg.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "platform/ui/Simulate.h"

namespace {

using forms_testing::FocusOn;

using dialog_test::Choose;

// Runs the Table Of Contents dialog by its command and checks its controls, its preview and the
// document after OK or Cancel. The dialog starts from the global Options.Internal.TOC, and OK
// writes the choices back there, so SetUp saves that value and gives each test the defaults. Run
// hands the open form to a callback, which has to close it. GiveTemplates puts documents owned by
// the fixture behind both the dialog's services and the table of contents hooks.
class TocDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedToc_ = Options.Internal.TOC;
        Options.Internal.TOC = TGenerateTOC_Options{};
        // No templates of the dispatcher: the tests give their own.
        SetTocHooks({});
        SetTocDialogServices({});
    }
    // The services and hooks hand out plain pointers into templates_, so they are emptied before
    // the documents are destroyed.
    void TearDown() override {
        SetTocShownHook({});
        SetTocDialogServices({});
        SetTocHooks({});
        templates_.clear();
        Options.Internal.TOC = savedToc_;
        DialogTest::TearDown();
    }
    void Run(std::function<void(TTocForm&)> act) {
        SetTocShownHook([act](TTocForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(4600);
    }
    static void Ok(TTocForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TTocForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Types through simulated keys, so the form reacts to each one as it would to a user.
    // Selecting all first makes the first key replace the old text; with an empty text nothing is
    // typed and the old text stays, selected.
    static void Retype(platform::ui::Edit& e, const std::string& text) {
        FocusOn(e);
        e.SelectAll();
        platform::ui::SimulateTyping(text);
    }
    static std::vector<std::string> Texts(const TTocForm& f) {
        std::vector<std::string> out;
        for (const std::u16string& t : f.PreviewTexts) out.push_back(WideToUtf8(t));
        return out;
    }
    // Templates read from RTF bodies, offered under their names.
    void GiveTemplates(std::vector<std::pair<std::string, std::string>> bodies) {
        templates_.clear();
        for (auto& [name, body] : bodies) {
            auto t = std::make_unique<TDoc>(true);
            ASSERT_TRUE(testing_support::LoadFromMemory(*t, structure_test::Rtf(body)));
            templates_.emplace_back(name, std::move(t));
        }
        // The TemplateDoc callbacks capture nothing and reach the fixture through this static. It
        // is assigned on every call, because each test has its own fixture object while the
        // initializer runs only once.
        static TocDlgTest* self = nullptr;
        self = this;
        TTocDialogServices s;
        s.TemplateNames = [this] {
            std::vector<std::string> names;
            for (auto& [n, d] : templates_) names.push_back(n);
            return names;
        };
        s.TemplateDoc = [](const std::string& name) { return self->Find(name); };
        SetTocDialogServices(s);
        // The table of contents operation gets the same lookup as the dialog, so a name means the
        // same document to both.
        TTocHooks hooks;
        hooks.TemplateDoc = [](const std::string& name) { return self->Find(name); };
        SetTocHooks(hooks);
    }
    // The result still belongs to templates_ and is valid until that is cleared; an unknown name
    // gives null.
    TDoc* Find(const std::string& name) {
        for (auto& [n, d] : templates_)
            if (n == name) return d.get();
        return nullptr;
    }

private:
    TGenerateTOC_Options savedToc_;
    std::vector<std::pair<std::string, std::unique_ptr<TDoc>>> templates_;
};

// One heading for each of the levels 1 to 3 and a body paragraph, each with its own word, so a
// test can tell which levels reached the table.
constexpr char kHeadings[] =
    "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 heading 2;}{\\s3 heading 3;}}"
    "\\pard\\plain\\s1 Intro\\par\\pard\\plain\\s2 Sub\\par\\pard\\plain\\s3 Deep\\par\\pard\\plain body\\par";

// With two levels the table is the title, Intro and Sub in paragraphs 0 to 2, and Deep must not
// follow in paragraph 3. A single undo removes all of it.
TEST_F(TocDlgTest, OkBuildsTheTableWithTheChosenOptionsAsOneUndoStep) {
    Open(kHeadings, 0, 0, 0, 0);
    const std::string before = Written();
    Run([](TTocForm& f) {
        EXPECT_EQ(f.LevelsEdt->GetText(), "3");
        Retype(*f.LevelsEdt, "2");
        Retype(*f.TitleEdt, "Contents");
        Ok(f);
    });
    EXPECT_EQ(Options.Internal.TOC.Levels, 2);
    EXPECT_EQ(Options.Internal.TOC.Title, "Contents");
    EXPECT_EQ(Plain(0), "Contents");
    EXPECT_NE(Plain(1).find("Intro"), std::string::npos);
    EXPECT_NE(Plain(2).find("Sub"), std::string::npos);
    EXPECT_EQ(Plain(3).find("Deep"), std::string::npos) << Plain(3);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(messages.empty());
}

// The preview's table: the sample's paragraphs up to the empty one that
// ends the table.
std::vector<std::string> TableOf(const TTocForm& f) {
    std::vector<std::string> out;
    for (const std::u16string& t : f.PreviewTexts) {
        if (t.empty()) break;
        out.push_back(WideToUtf8(t));
    }
    return out;
}

int PaintedPixels(const TTocForm& f) {
    // The pixel near the corner stands for the background. Every second pixel in both directions
    // is compared with it, so a 100 by 100 picture gives 2500 samples.
    const platform::ColorRef white = f.Preview.Pixel(1, 1);
    int n = 0;
    for (int y = 0; y < f.Preview.Height(); y += 2)
        for (int x = 0; x < f.Preview.Width(); x += 2) n += f.Preview.Pixel(x, y) != white;
    return n;
}

// The changes build on each other within one dialog: fewer levels, then no page numbers, then no
// title, with the preview read again after each.
TEST_F(TocDlgTest, ThePreviewFollowsTheOptions) {
    for (bool builtInStyles : {false, true}) {
        SCOPED_TRACE(builtInStyles ? "with the built-in style list" : "without one");
        std::unique_ptr<TStyleManager> manager;
        TStyleManager* saved = StyleManager;
        // A manager is made only where none exists. The saved pointer is put back at the end of
        // the pass, before the local manager is destroyed.
        if (builtInStyles && !StyleManager) {
            manager = std::make_unique<TStyleManager>(0);
            StyleManager = manager.get();
        }
        Open(kHeadings, 0, 0, 0, 0);
        Run([](TTocForm& f) {
            // The last 1 in each heading line is the page number; it disappears below when page
            // numbers are switched off.
            EXPECT_EQ(TableOf(f), (std::vector<std::string>{"Table Of Contents", "Heading 1 1", "Heading 2 1",
                                                            "Heading 3 1"}));
            EXPECT_GT(PaintedPixels(f), 50);
            Retype(*f.LevelsEdt, "2");
            EXPECT_EQ(TableOf(f),
                      (std::vector<std::string>{"Table Of Contents", "Heading 1 1", "Heading 2 1"}));
            platform::ui::SimulateClick(*f.PageNumChkBx, 6, 10);
            EXPECT_FALSE(f.Options.PageNum);
            // Right alignment and tab leader concern the page number, so they are disabled along
            // with it.
            EXPECT_FALSE(f.RightAlignChkBx->Enabled());
            EXPECT_FALSE(f.TabLeaderCmbBx->Enabled());
            EXPECT_EQ(TableOf(f), (std::vector<std::string>{"Table Of Contents", "Heading 1", "Heading 2"}));
            platform::ui::SimulateClick(*f.ShowTitleChkBx, 6, 10);
            EXPECT_FALSE(f.TitleEdt->Enabled());
            EXPECT_EQ(TableOf(f), (std::vector<std::string>{"Heading 1", "Heading 2"}));
            Cancel(f);
        });
        StyleManager = saved;
    }
    // The form's own options went down to 2 levels, but only OK copies them to the global ones.
    EXPECT_EQ(Options.Internal.TOC.Levels, 3) << "Cancel keeps the options";
    EXPECT_TRUE(messages.empty());
}

// Each text is typed in two parts, all but its last character and then that character, to show
// that the refused key alters neither the options nor the preview.
TEST_F(TocDlgTest, RefusedLevelsChangeNothing) {
    for (const std::string levels : {"12", "0", "x", "-3"}) {
        SCOPED_TRACE(levels);
        messages.clear();
        Open(kHeadings, 0, 0, 0, 0);
        const std::string before = Written();
        Run([levels](TTocForm& f) {
            // Each key that leaves a valid number shows it; the last one does not.
            Retype(*f.LevelsEdt, levels.substr(0, levels.size() - 1));
            // For "12" the first key gives 1 level, and the 2 must leave it at 1. For "0" and "x"
            // the first part is empty, so the 3 stays selected and the last key replaces it.
            const int32_t valid = f.Options.Levels;
            const std::vector<std::u16string> shown = f.PreviewTexts;
            platform::ui::SimulateTyping(levels.substr(levels.size() - 1));
            EXPECT_EQ(f.Options.Levels, valid);
            EXPECT_EQ(f.PreviewTexts, shown);
            // OK is what reports the bad number: the single message counted below covers the
            // typing as well.
            Ok(f);
            EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
            Cancel(f);
        });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("The ", 0), 0u) << messages[0];
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Options.Internal.TOC.Levels, 3);
    }
}

// Of the three templates, Letter has no TOC style and is not offered; the other two are listed
// sorted and without their extension, after the entry for the document itself.
TEST_F(TocDlgTest, TemplatesOfferTheirTocStyles) {
    GiveTemplates({
        {"Report.rtf",
         "{\\stylesheet{\\s0 Normal;}{\\s19\\tqr\\tlhyph\\tx8000 toc 1;}{\\s20\\tqr\\tlhyph\\tx8000 toc 2;}}\\pard x\\par"},
        {"Bare.rtf", "{\\stylesheet{\\s0 Normal;}{\\s19 toc 1;}}\\pard x\\par"},
        {"Letter.rtf", "{\\stylesheet{\\s0 Normal;}}\\pard x\\par"},
    });
    // No template has this name, so the dialog has to open on entry 0.
    Options.Internal.TOC.Template = "Gone.rtf";
    Open(kHeadings, 0, 0, 0, 0);
    const std::string before = Written();
    Run([](TTocForm& f) {
        if (f.TemplateCmbBx->ItemCount() != 3) {  // the dialog is closed whatever fails
            ADD_FAILURE() << f.TemplateCmbBx->ItemCount() << " entries";
            Cancel(f);
            return;
        }
        EXPECT_EQ(f.TemplateCmbBx->Item(0), "This document");
        EXPECT_EQ(f.TemplateCmbBx->Item(1), "Bare");
        EXPECT_EQ(f.TemplateCmbBx->Item(2), "Report");
        EXPECT_EQ(f.TemplateCmbBx->ItemIndex(), 0) << "a template that is gone is forgotten";
        // The toc 1 style of Bare has no tab stop, so right alignment is off and there is no
        // leader to choose.
        Choose(*f.TemplateCmbBx, 1);
        EXPECT_FALSE(f.RightAlignChkBx->Checked());
        EXPECT_FALSE(f.TabLeaderCmbBx->Enabled());
        // The styles of Report have a right tab with a hyphen leader (\tqr\tlhyph), which checks
        // right alignment and selects leader 2.
        Choose(*f.TemplateCmbBx, 2);
        EXPECT_TRUE(f.RightAlignChkBx->Checked());
        EXPECT_EQ(f.TabLeaderCmbBx->ItemIndex(), 2);
        Ok(f);
    });
    // The stored name keeps the extension that the list leaves out, as the lookup by name needs
    // it.
    EXPECT_EQ(Options.Internal.TOC.Template, "Report.rtf");
    EXPECT_EQ(Options.Internal.TOC.TabLeader, 2);
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);
}

}  // namespace

namespace {

// The preview, laid out by the table of contents operation itself, against
// pictures a person has looked at.
TEST_F(TocDlgTest, PreviewsMatchTheirPictures) {
    struct TCase {
        const char* File;
        bool PageNumbers;
    } cases[] = {
        {"fields/toc-preview-page-numbers.png", true},
        {"fields/toc-preview-titles-only.png", false},
    };
    for (const TCase& c : cases) {
        Open(kHeadings, 0, 0, 0, 0);
        Run([&c](TTocForm& f) {
            // Page numbers are on by default, so one click gives the titles-only picture and the
            // other case needs none.
            if (!c.PageNumbers) platform::ui::SimulateClick(*f.PageNumChkBx, 6, 10);
            ASSERT_EQ(f.Options.PageNum, c.PageNumbers);
            dialog_test::ExpectGolden(f.Preview, c.File);
            Cancel(f);
        });
    }
}

}  // namespace
