// A text or Write file opens as a new document of its format's template: its
// styles, its first section's page settings and zoom, and (text) its first
// paragraph's formats on every line; a file of the templates folder itself
// takes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/MainTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "app/startup/ProgramMain.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "support/TestSupport.h"

namespace {

class TextTemplateTest : public main_test::ProgramTest {
protected:
    // Starts the program and writes a template of new documents into its
    // templates folder: Liberation Mono, a "Typed" style, margins of 2000
    // and 1800 twips, a zoom of 150 %.
    void StartWithTemplate(const std::string& name) {
        ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
        const std::string folder = GetDocDispatcher().TemplatesFolder();
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(folder);
        testing_support::WriteFileBytes(folder + name,
                                        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Liberation Mono;}}\\viewscale150"
                                        "{\\stylesheet{\\s0\\f0\\fs20 Normal;}{\\s7\\f0\\fs30 Typed;}}"
                                        "\\sectd\\marglsxn2000\\margrsxn1800\\pard\\plain\\s0\\qc\\f0\\fs20 \\par}");
    }
};

TEST_F(TextTemplateTest, ATextFileOpensInTheTextTemplate) {
    StartWithTemplate("Typewriter.rtf");
    if (HasFatalFailure()) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::string folder = dispatcher.TemplatesFolder();
    Options.General.DefDocTemplates.Template_TXT = "Typewriter.rtf";
    const std::string text = (dir / "letter.txt").string();
    testing_support::WriteFileBytes(text, "First line\r\nSecond line\r\n");
    testing_support::WriteFileBytes(folder + "plain.txt", "Kept plain\r\nSecond\r\n");
    for (const std::string& path : {text, folder + "plain.txt"}) {
        SCOPED_TRACE(path);
        const bool templated = path == text;
        ASSERT_TRUE(dispatcher.OpenDocument(path, 7, odfNormalOpen));
        TDoc* doc = dispatcher.FindDocByFileName(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_GE(doc->ParCount(), 2);
        for (int32_t par : {0, 1}) {
            TCharFormat format = DefaultCharFormat;
            CharFormatAt(*doc, TDocPos{par, 0, 0, 0}, format);
            EXPECT_EQ(FontManager->FaceNameOf(format[caFont]) == "Liberation Mono", templated) << par;
            EXPECT_EQ(format[caSize] == 20, templated) << par;
            EXPECT_EQ(doc->Par(par)->Format[paAlignment] == 1, templated) << par;
        }
        EXPECT_EQ(doc->Sections.front()->PageParams.LeftMargin == 2000, templated);
        EXPECT_EQ(doc->Zoom == 150, templated);
        EXPECT_EQ(doc->Styles->FindByName("Typed") >= 0, templated);
    }
}

// A Write file opens in its format's template too (Write has none of its
// own, so the template of new documents): its styles, its first section's
// page settings and its zoom; its text keeps the formats the file gives
// it, which start from the program's defaults, not the template's text.
TEST_F(TextTemplateTest, AWriteFileOpensInTheTemplate) {
    StartWithTemplate("Letterhead.rtf");
    if (HasFatalFailure()) return;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    Options.General.DefDocTemplates.Template_RTF = "Letterhead.rtf";
    const std::string path = (dir / "memo.wri").string();
    std::filesystem::copy_file(testing_support::FixturePath("wri/picture.wri"), path);
    ASSERT_TRUE(dispatcher.OpenDocument(path, 7, odfNormalOpen));
    TDoc* doc = dispatcher.FindDocByFileName(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Format, dfmtWrite);
    EXPECT_EQ(doc->Sections.front()->PageParams.LeftMargin, 2000);
    EXPECT_EQ(doc->Sections.front()->PageParams.RightMargin, 1800);
    EXPECT_EQ(doc->Zoom, 150);
    EXPECT_GE(doc->Styles->FindByName("Typed"), 0);
    // The text paragraph: right-aligned as the file says, in the file's font.
    int32_t text = -1;
    for (int32_t p = 0; p < doc->ParCount() && text < 0; ++p)
        if (std::string(reinterpret_cast<const char*>(doc->Par(p)->Text.Data), size_t(doc->Par(p)->Text.Size))
                .find("After the picture") != std::string::npos)
            text = p;
    ASSERT_GE(text, 0);
    EXPECT_EQ(doc->Par(text)->Format[paAlignment], 2);
    TCharFormat format = DefaultCharFormat;
    CharFormatAt(*doc, TDocPos{text, 0, 0, 0}, format);
    EXPECT_NE(FontManager->FaceNameOf(format[caFont]), "Liberation Mono");
}

}  // namespace
