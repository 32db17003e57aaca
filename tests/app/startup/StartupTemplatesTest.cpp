// What a start shows first and where new documents come from: the
// built-in templates, the Safe Copies a crash left, the re-association
// offer, the last run's documents, the templates list and the changes
// that must reach every future document.
#include <filesystem>

#include "app/MainTestSupport.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/UiServices.h"
#include "platform/Resources.h"

namespace {

using main_test::MainTest;
using testing_support::MessageCatcher;

// Works on the program's dispatcher and its templates folder, and records the id of every sound
// played, so that a test can check which sounds came and in which order.
class StartupTemplatesTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // The sink captures this, so the earlier one is kept and put back in TearDown before the
        // fixture goes.
        sounds_ = SetPlayEventSink([this](int32_t id) { played.push_back(id); });
        templates = dispatcher.TemplatesFolder();
        ASSERT_FALSE(templates.empty());
    }
    void TearDown() override {
        SetPlayEventSink(std::move(sounds_));
        MainTest::TearDown();
    }
    // Bound when the fixture is constructed, before SetUp runs, so the dispatcher must stay the
    // same object throughout a test.
    TDocDispatcher& dispatcher = GetDocDispatcher();
    std::vector<int32_t> played;
    // Ends with a separator, as the tests append file names to it directly.
    std::string templates;

private:
    TPlayEventSink sounds_;
};

// Checks each built-in template twice: first the raw RTF text of the resource, then the document
// loaded from it, style by style.
TEST_F(StartupTemplatesTest, TheBuiltInTemplatesHoldTheirFontStylesAndMargins) {
    // The flag columns hold 0 or 1, which is why the values read from the formats are reduced with
    // != 0 before they are compared.
    struct TStyleRow {
        const char* Name;
        int32_t Size, Bold, Italic, Kerning, KeepNext, Before, After, Widow;
    };
    // This local table hides the fixture's templates folder for the rest of the test.
    const struct {
        const char* File;
        // For "Plain.rtf" only the tail of the font table is given. The closing braces right after
        // the name show that this font is the last one in the table.
        const char* FontEntry;
        std::vector<TStyleRow> Styles;
        bool WidowControl;
    } templates[] = {
        {"Normal.rtf",
         "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}",
         {{"Normal", 22, 0, 0, 0, 0, 0, 0, 1},
          {"Heading 1", 28, 1, 0, 28, 1, 240, 60, 1},
          {"Heading 2", 24, 1, 1, 0, 1, 240, 60, 1},
          {"Heading 3", 22, 1, 0, 0, 1, 240, 60, 1}},
         true},
        {"Plain.rtf", "Courier New;}}", {{"Normal", 22, 0, 0, 0, 0, 0, 0, 0}}, false},
    };
    for (const auto& t : templates) {
        const std::string rtf(platform::ResourceData(std::string("templates/") + t.File));
        EXPECT_NE(rtf.find(t.FontEntry), std::string::npos) << t.File;
        EXPECT_EQ(rtf.find("\\f1"), std::string::npos) << t.File << ": one font";
        EXPECT_EQ(rtf.find("\\widowctrl") != std::string::npos, t.WidowControl) << t.File;
        TDoc doc(true);
        ASSERT_TRUE(LoadBuiltinTemplate(t.File, doc)) << t.File;
        EXPECT_EQ(doc.Sections[0]->PageParams.LeftMargin, 1440) << t.File;
        EXPECT_EQ(doc.Sections[0]->PageParams.RightMargin, 1440) << t.File;
        EXPECT_EQ(doc.ParCount(), 1) << t.File << ": one empty paragraph";
        // An empty paragraph has length 1, not 0, because its end mark counts.
        EXPECT_EQ(ParLength(doc, 0), 1) << t.File;
        for (size_t i = 0; i < t.Styles.size(); ++i) {
            const TStyleRow& row = t.Styles[i];
            // The rows stand in the order of the style indexes, so row i is compared with style i
            // and "Normal" has to be style 0.
            TStyle* style = doc.Styles->Style(int(i));
            ASSERT_NE(style, nullptr) << t.File << " " << row.Name;
            EXPECT_EQ(style->Name, row.Name) << t.File;
            TCharFormat cf{};
            TParFormat pf{};
            GetEffectiveStyleFormat(*style, &cf, &pf, 0);
            // The order must match that of want below, because the two are compared by position. A
            // failure reported as field 5, for example, is the space before the paragraph.
            const int32_t got[] = {cf[caSize], cf[caBold] != 0, cf[caItalic] != 0, cf[caKerning],
                                   pf[paKeepWithNext] != 0, pf[paSpaceBefore], pf[paSpaceAfter],
                                   pf[paWidowControl] != 0};
            const int32_t want[] = {row.Size, row.Bold, row.Italic, row.Kerning,
                                    row.KeepNext, row.Before, row.After, row.Widow};
            for (size_t k = 0; k < std::size(got); ++k)
                EXPECT_EQ(got[k], want[k]) << t.File << " " << row.Name << " field " << k;
            // Index 0 is "Normal" itself. Each heading must be based on it and must be followed by
            // it.
            if (i > 0) {
                EXPECT_EQ(style->BasedOn, 0) << row.Name;
                EXPECT_EQ(style->Next, 0) << row.Name;
            }
        }
    }
}

TEST_F(StartupTemplatesTest, AStartWritesMissingTemplatesAndRestoresSafeCopiesWithTheirSounds) {
    // A crash left two Safe Copies: one question, both restored, two sounds.
    for (const char* name : {"~Vel1.vad", "~Vel2.vad"})
        testing_support::WriteFileBytes(GetTempFolder() + name, main_test::SampleRtf(2));
    // With no new document at the start, Docs holds just what was restored.
    Options.General.NewDocAtStartUp = false;
    {
        // The block ends the catcher with the first start, so its Yes does not reach the second
        // one below.
        MessageCatcher yes(mrYes);
        dispatcher.StartUp();
        ASSERT_EQ(yes.messages.size(), 1u);
        EXPECT_EQ(yes.messages[0].Text, "Velmoria has found Safe Copies (2). Restore documents?");
    }
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    for (const TDoc* doc : dispatcher.Docs) EXPECT_TRUE(doc->Flag(dfRestoredSafeCopy));
    // Comparing the whole list also rules out any further sound during the start.
    EXPECT_EQ(played, (std::vector<int32_t>{2070, 2075}));
    for (const char* name : {"Normal.rtf", "Plain.rtf", "Rarevi Vize.rtf"})
        EXPECT_TRUE(std::filesystem::exists(templates + name)) << name;

    // Deleting "Plain.rtf" brings it back at the next start; nothing else changes.
    std::filesystem::remove(templates + "Plain.rtf");
    // Stands for a template the user has edited. A start may fill in a missing file but must leave
    // an existing one byte for byte as it is.
    testing_support::WriteFileBytes(templates + "Normal.rtf", "{\\rtf1 mine}");
    // Empties Docs, so that the last check shows only what the second start opened.
    dispatcher.CloseAll();
    dispatcher.StartUp();
    EXPECT_EQ(testing_support::ReadFileBytes(templates + "Plain.rtf"),
              std::string(platform::ResourceData("templates/Plain.rtf")));
    EXPECT_EQ(testing_support::ReadFileBytes(templates + "Normal.rtf"), "{\\rtf1 mine}");
    EXPECT_TRUE(dispatcher.Docs.empty());  // NewDocAtStartUp off, nothing to reopen
}

// Covers a path with a blank that arrived as two arguments, such as "My letter.doc" split into
// "My" and "letter.doc". The offer is expected only for exactly two parts, the first without an
// extension and the second with a document extension.
TEST_F(StartupTemplatesTest, TwoNamelessWordsOnTheCommandLineOfferToReassociate) {
    const struct {
        std::vector<std::string> Arguments;
        bool Offered;
    } cases[] = {
        {{"My", "letter.doc"}, true},
        {{"My", "letter.xyz"}, false},     // no document extension
        {{"My.x", "letter.doc"}, false},   // the first part has an extension
        {{"A", "B", "c.doc"}, false},      // not two parts
    };
    Options.General.NewDocAtStartUp = false;
    for (const auto& c : cases) {
        // The switch does not count as a part: the first row has three arguments in all and still
        // gets the offer.
        std::vector<std::string> args{"-dss"};
        for (const std::string& a : c.Arguments) args.push_back((dir / a).string());
        ParseCommandLine(args);
        MessageCatcher no(mrNo);
        dispatcher.StartUp();
        // The start may show other messages too, so the offer is searched for by its text and the
        // messages are not counted.
        bool offered = false;
        for (const TMessageRequest& m : no.messages)
            if (m.Text.find("reassociate Velmoria with \".doc\" documents") != std::string::npos) offered = true;
        EXPECT_EQ(offered, c.Offered) << c.Arguments.back();
    }
    // The parsed command line outlives the test, so an empty one replaces it and later starts do
    // not see these words.
    ParseCommandLine(std::vector<std::string>{});
}

// Feeds the dispatcher a stored list of documents and checks that a start opens them and activates
// the right one.
TEST_F(StartupTemplatesTest, LastRunDocumentsReopenFromTheirShortForms) {
    const TPathVarFolders saved = PathVarFolders();
    TPathVarFolders folders;
    // The folder needs its closing separator.
    folders.documentsFolder = (dir / "documents").string() + "/";
    SetPathVarFolders(folders);
    std::filesystem::create_directories(dir / "documents");
    const std::string inDocs = (dir / "documents" / "kept.rtf").string();
    testing_support::WriteFileBytes(inDocs, main_test::SampleRtf(1));
    const std::string other = WriteDoc("other.rtf");
    // "%kept.rtf" is the short form of the file in the documents folder set above. The empty entry
    // between the two semicolons opens nothing, so three entries give two documents.
    dispatcher.DocsToReopen = "%kept.rtf;;" + other;
    // Names the first document of the list, so the check on ActiveDoc fails if the last one opened
    // simply stays active.
    dispatcher.DocToActivate = inDocs;
    dispatcher.StartUp();
    // Put back before the first ASSERT, because a failed ASSERT leaves the test at once and would
    // skip it.
    SetPathVarFolders(saved);
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    EXPECT_EQ(dispatcher.Docs[0]->FileName, inDocs);
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, inDocs);
    EXPECT_EQ(main->StatusMode, 0);
}

// Follows the templates through three uses in turn: listing them, choosing one in the dialog, and
// changing the default one for all new documents. The steps build on the same files, so their
// order matters.
TEST_F(StartupTemplatesTest, TemplatesAreListedChosenAndChangedForEveryFutureDocument) {
    dispatcher.WriteBuiltinTemplates();
    std::filesystem::create_directories(templates + "letters");
    // A subfolder and an extension in capitals must both be accepted, while the picture written
    // next must not be listed.
    testing_support::WriteFileBytes(templates + "letters/Formal.RTF", main_test::SampleRtf(1));
    testing_support::WriteFileBytes(templates + "notes.png", "not a template");
    // The list below still names "Plain.rtf", although its file was removed just before: a
    // built-in template stays on offer.
    std::filesystem::remove(templates + "Plain.rtf");
    std::vector<std::string> list = dispatcher.ListTemplates();
    // The order of the listing is not under test. After sorting by byte value, the names with
    // capitals come before "letters/".
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{templates + "Normal.rtf", templates + "Plain.rtf",
                                              templates + "Rarevi Vize.rtf", templates + "letters/Formal.RTF"}));
    const std::string doc = WriteDoc("open.rtf");
    ASSERT_TRUE(dispatcher.OpenDocument(doc, 7, odfNormalOpen));
    EXPECT_EQ(dispatcher.ListTemplatesAndDocuments().back(), doc);

    // The dialog gives a file outside the folder first: told, and asked again.
    int asked = 0;
    // The first answer is the open document, which lies outside the templates folder, and the
    // second is a valid template. The folder check runs on both calls, so the second question must
    // start in the same subfolder as the first.
    dispatcher.TemplateDialog = [&](const std::string& title, const std::string& folder, std::string& file) {
        EXPECT_EQ(title, "Choose Template");
        EXPECT_EQ(folder, templates + "letters/");
        file = ++asked == 1 ? doc : templates + "letters/Formal.RTF";
        return true;
    };
    // The name goes in relative to the templates folder and must come back relative, although the
    // dialog answers with a full path.
    std::string name = "letters/Formal.RTF";
    {
        MessageCatcher ok(mrOk);
        EXPECT_TRUE(ChooseTemplateFile(name, "Choose Template"));
        ASSERT_EQ(ok.messages.size(), 1u);
        EXPECT_EQ(ok.messages[0].Text.rfind("Document templates should be stored under this folder", 0), 0u);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(name, "letters/Formal.RTF");
    // The callback refers to locals of this test, so it is removed as soon as it is no longer
    // needed.
    dispatcher.TemplateDialog = {};

    // A change for all new documents: asked, applied and saved into the template.
    Options.General.DefDocTemplates.DefDocFmt = dfmtRtf;
    {
        MessageCatcher no(mrNo);
        // After a No the change must not even be tried, so the callback itself reports a failure
        // if it is called.
        EXPECT_FALSE(dispatcher.ApplyToDefaultTemplate("Change it?", [](TDoc&) { ADD_FAILURE(); }));
        ASSERT_EQ(no.messages.size(), 1u);
        EXPECT_EQ(no.messages[0].Text,
                  "Change it?\r\rThis change will affect all new documents created from the \"Normal.rtf\" template.");
    }
    // Read after the refused attempt, so the difference below can come only from the accepted one.
    const std::string before = testing_support::ReadFileBytes(templates + "Normal.rtf");
    MessageCatcher yes(mrYes);
    // The change is made to a document but has to reach the file: a tab width of 1000 is written
    // as \deftab1000.
    EXPECT_TRUE(dispatcher.ApplyToDefaultTemplate("Change it?", [](TDoc& t) { t.DefaultTabWidth = 1000; }));
    const std::string after = testing_support::ReadFileBytes(templates + "Normal.rtf");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("\\deftab1000"), std::string::npos);
}

TEST_F(StartupTemplatesTest, TheStartUpDocumentComesWithoutTheTemplatesWindowOrSounds) {
    // Switched on so that it would show if the start-up document obeyed it. It must still be on
    // afterwards, so the user's setting is not lost on the way.
    Options.General.AlwaysShowTemplWnd = true;
    TDoc* doc = CreateStartupDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc, dispatcher.Docs.back());
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(Options.General.AlwaysShowTemplWnd);
    // A default format that cannot be saved gives RTF.
    const struct {
        int32_t Setting;
        int32_t Format;
    } formats[] = {{dfmtDocx, dfmtDocx}, {dfmtText, dfmtText}, {3, dfmtRtf}, {99, dfmtRtf}, {-1, dfmtRtf}};
    // The two formats that can be saved come back unchanged. The settings 3, 99 and -1 all give
    // RTF, so a stored number that is too high or negative does no harm.
    for (const auto& f : formats) {
        Options.General.DefDocTemplates.DefDocFmt = f.Setting;
        EXPECT_EQ(DefaultDocumentFormat(), f.Format) << f.Setting;
    }
}

} // namespace

namespace {

// New From Template makes a document of the chosen template and offers it
// again next time; Document Templates opens the template itself, kept off
// the recent list; a cancelled choice does nothing.
TEST_F(StartupTemplatesTest, NewFromTemplateAndDocumentTemplatesUseTheChosenTemplate) {
    dispatcher.WriteBuiltinTemplates();
    std::filesystem::create_directories(templates + "letters");
    const std::string formal = templates + "letters/Formal.rtf";
    testing_support::WriteFileBytes(formal, main_test::SampleRtf(1, "Formal"));
    std::vector<std::string> titles, offered;
    // While this is false the dialog counts as cancelled, even though it has already filled in a
    // file name. That name must then be ignored.
    bool choose = false;
    dispatcher.TemplateDialog = [&](const std::string& title, const std::string&, std::string& file) {
        titles.push_back(title);
        // Stores the name that was offered, before the next line overwrites it with the choice.
        offered.push_back(file);
        file = formal;
        return choose;
    };
    TCommandManager& m = GetCommandManager();
    m.Execute(cmFileNewFromTemplate);
    m.Execute(125);
    EXPECT_TRUE(dispatcher.Docs.empty()) << "cancelled";
    choose = true;
    m.Execute(cmFileNewFromTemplate);
    ASSERT_EQ(dispatcher.Docs.size(), 1u);
    // Exactly six bytes are read, the length of "Formal", so the first paragraph must hold at
    // least that much text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dispatcher.ActiveDoc->Par(0)->Text.Data), 6), "Formal");
    EXPECT_NE(dispatcher.ActiveDoc->FileName, formal) << "a new document, not the template";
    // Remembered relative to the templates folder, but offered again below as a full path.
    EXPECT_EQ(Options.Internal.LastUsedDocTemplate, "letters/Formal.rtf");
    m.Execute(cmFileNewFromTemplate);
    EXPECT_EQ(offered.back(), formal) << "the last template is offered again";
    // Copied right before the template is opened, so the comparison covers only that command.
    const std::vector<std::string> recent = OptionsHolder().RecentDocs.Items;
    m.Execute(125);
    // Two documents made from the template, plus the template itself.
    ASSERT_EQ(dispatcher.Docs.size(), 3u);
    EXPECT_EQ(dispatcher.ActiveDoc->FileName, formal);
    EXPECT_EQ(OptionsHolder().RecentDocs.Items, recent);
    // Five commands give five titles, the two cancelled ones included.
    EXPECT_EQ(titles, (std::vector<std::string>{"Create Document From Template", "Choose Document Template",
                                                "Create Document From Template", "Create Document From Template",
                                                "Choose Document Template"}));
    // The cancelled commands play nothing. Each new document plays 2000 and opening the template
    // itself plays 2020.
    EXPECT_EQ(played, (std::vector<int32_t>{2000, 2000, 2020}));
    dispatcher.TemplateDialog = {};
}

} // namespace
