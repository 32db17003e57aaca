// Copying a selection to the clipboard: what each selection offers, that
// copy then paste brings the same formatted content back within one
// document and into another, and that Cut and Paste each undo in one step.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandEditClipboard.h"
#include "app/commands/CommandEditFields.h"
#include "app/core/CommandIds.h"
#include "app/menus/HotKeys.h"
#include "document/model/FieldTypes.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/StructureTestSupport.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/ui/MessageBox.h"

using namespace structure_test;

namespace {

// The picture is written as hex digits, the form in which RTF text carries picture data.
const char* const kPngHex =
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9"
    "fe92ef0000000049454e44ae426082";
// Numbered list 7 and the override that makes \ls1 refer to it. The level text is two characters
// long, the number's placeholder and a full stop, so items read "1.", "2." and so on.
const std::string kList =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";

// An enhanced metafile of a 20 x 10 pixel frame: its header, then an end
// record, as RTF hex digits.
std::string EmfHex() {
    // The file is 108 bytes: an 88-byte header and a 20-byte end record. Fields not set below stay
    // zero.
    std::string b(108, '\0');
    // Writes a 32-bit value low byte first, as metafiles store their numbers.
    auto put = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    // The frame is in hundredths of a millimetre and the device is 1920 pixels over 508
    // millimetres. So 531 gives 5.31 * 1920 / 508, about 20 pixels, and 266 gives 2.66 * 1080 /
    // 285, about 10.
    put(0, 1), put(4, 88), put(16, 19), put(20, 9), put(32, 531), put(36, 266), put(40, 0x464D4520u);
    put(44, 0x10000), put(48, uint32_t(b.size())), put(52, 2), put(72, 1920), put(76, 1080), put(80, 508);
    put(84, 285), put(88, 14), put(92, 20);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The cast to unsigned matters: where char is signed, a byte of 0x80 or more would give a
    // negative index into the digits.
    for (char c : b) hex += {digits[uint8_t(c) >> 4], digits[uint8_t(c) & 15]};
    return hex;
}

// The same RTF is offered under both of these names. The expected lists below use these constants
// in the order of the offer, which the test compares too.
constexpr char kRtf[] = "text/rtf";
constexpr char kRtfAlt[] = "application/rtf";
// The text goes in as the toolkit's own text too, which other programs read.
constexpr char kPlain[] = "text/plain";
constexpr char kText[] = "text/plain;charset=utf-8";
constexpr char kPng[] = "image/png";
constexpr char kEmf[] = "image/x-emf";
constexpr char kHtml[] = "text/html";

// Registers its manager twice, as the source that Paste reads from and as the manager that the
// clipboard commands use. A test can therefore copy and paste directly or through commands and
// reach the same object.
class CopySelectionTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        previousSource_ = SetPasteSource(&manager);
        previousManager_ = ClipboardManager();
        SetClipboardManager(&manager);
        // Starts from an empty clipboard, since some tests check what is enabled or offered when
        // nothing has been copied.
        platform::ClearClipboard();
    }
    void TearDown() override {
        SetPasteSource(previousSource_);
        SetClipboardManager(previousManager_);
        manager.CloseClipboardFormats();
        platform::ClearClipboard();
        StructureTest::TearDown();
    }

    // Lists what is on the clipboard in its own order, leaving out names that are not text, image
    // or application types.
    static std::vector<std::string> Offered() {
        std::vector<std::string> out;
        for (const std::string& f : platform::ClipboardFormats(false))
            if (f.rfind("text/", 0) == 0 || f.rfind("image/", 0) == 0 || f.rfind("application/", 0) == 0)
                out.push_back(f);
        return out;
    }
    // The text of a range written as RTF: the tables before it name
    // the editing user and the styles a paste brought along, and list
    // numbers run on where a list continues.
    static std::string RangeRtf(TDoc& d, const TFragment& range) {
        // Cuts the output down to what two documents can share: list number groups are removed,
        // and the text before \fet0 is dropped. If that mark is missing the whole output is
        // returned. EXPECT is used because ASSERT cannot leave a function that returns a value.
        std::string out;
        EXPECT_TRUE(WriteRtfToString(d, range, out));
        out = std::regex_replace(out, std::regex("\\{\\\\listtext[^}]*\\}"), "");
        const size_t text = out.find("\\fet0");
        return text == std::string::npos ? out : out.substr(text);
    }

    // The whole document as written, from \fet0 on, for comparing the state before a paste or cut
    // with the state after undo. It needs that mark in the output, as substr throws without it.
    std::string Body() {
        const std::string all = Written();
        return all.substr(all.find("\\fet0"));
    }

    TClipboardManager manager;
    TPasteSource* previousSource_ = nullptr;
    TClipboardManager* previousManager_ = nullptr;
};

// Paragraph and offset of the start, then of the end. The end is exclusive: in "one two three",
// Range(0, 4, 0, 7) is "two".
TFragment Range(int32_t par, int32_t offset, int32_t endPar, int32_t endOffset) {
    return TFragment{Pos(par, offset), Pos(endPar, endOffset)};
}

}  // namespace

TEST_F(CopySelectionTest, EachSelectionOffersItsFormatsInOrder) {
    const std::string nonWhole = platform::kNonWholeWordsFormat;
    const std::string block = platform::kColumnBlockFormat;
    // The non-whole marker shows up for half a word, for an object between letters, for several
    // fragments and for a column block. A picture alone brings neither text nor HTML, and a
    // metafile is offered as PNG as well.
    struct Case {
        const char* name;
        std::string body;
        std::vector<TFragment> fragments;
        bool column;
        std::vector<std::string> offered;
        std::string text;  // empty: no text on offer
    } cases[] = {
        {"whole words", "\\pard one {\\b two} three\\par", {Range(0, 4, 0, 7)}, false, {kRtf, kRtfAlt, kPlain, kText, kHtml}, "two"},
        {"half a word", "\\pard one two\\par", {Range(0, 1, 0, 3)}, false,
         {kRtf, kRtfAlt, kPlain, kText, kHtml, nonWhole}, "ne"},
        {"one picture", std::string("\\pard a{\\*\\shppict{\\pict\\picw1\\pich1\\pngblip ") + kPngHex + "}}b\\par",
         {Range(0, 1, 0, 2)}, false, {kRtf, kRtfAlt, kPng, nonWhole}, ""},
        {"one metafile", "\\pard a{\\pict\\emfblip\\picw531\\pich266 " + EmfHex() + "}b\\par", {Range(0, 1, 0, 2)},
         false, {kRtf, kRtfAlt, kEmf, kPng, nonWhole}, ""},
        {"two fragments", "\\pard alpha beta\\par\\pard gamma\\par", {Range(0, 0, 0, 5), Range(1, 0, 1, 5)}, false,
         {kRtf, kRtfAlt, kPlain, kText, kHtml, nonWhole}, "alpha\r\ngamma"},
        {"column block", "\\pard abc\\par\\pard def\\par", {Range(0, 1, 0, 2)}, true,
         {kRtf, kRtfAlt, kPlain, kText, kHtml, block, nonWhole}, "b"},
        {"across paragraphs", "\\pard one\\par\\pard two\\par", {Range(0, 0, 1, 3)}, false,
         {kRtf, kRtfAlt, kPlain, kText, kHtml}, "one\r\ntwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.body);
        doc->Format = dfmtRtf;
        doc->Selection->Reset();
        // The first fragment is set as an ordinary selection and the others are inserted after it
        // at their index, so they keep the order of the row.
        doc->Selection->SetSingle(c.fragments[0].Start.Par, c.fragments[0].Start.Offset, c.fragments[0].End.Par,
                                  c.fragments[0].End.Offset);
        for (size_t i = 1; i < c.fragments.size(); ++i) doc->Selection->Insert(int32_t(i), c.fragments[i]);
        // The same range copies as a column block or as plain text depending on this flag, which
        // is set once the fragments are in place.
        doc->Selection->Block = c.column ? 1 : 0;
        ASSERT_TRUE(manager.CopySelection(*doc));
        EXPECT_EQ(Offered(), c.offered);
        EXPECT_EQ(platform::ClipboardText(), c.text);
        EXPECT_EQ(manager.SourceFormat, dfmtRtf);
        // Rendering a single format on request must give the same text as the copy did. Rows
        // without text skip this and the HTML check.
        if (!c.text.empty()) {
            std::string rendered;
            ASSERT_TRUE(manager.RenderSelectionFormat(*doc, kText, rendered));
            EXPECT_EQ(rendered, c.text);
            // The page holds the selection, not its whole paragraphs.
            std::string html;
            ASSERT_TRUE(manager.RenderSelectionFormat(*doc, kHtml, html));
            // HTML for the clipboard marks the copied part with these two comments. Just the part
            // between them is searched, since the page around it may hold other markup.
            const size_t from = html.find("<!--StartFragment-->"), to = html.find("<!--EndFragment-->");
            ASSERT_LT(from, to);
            const std::string fragment = html.substr(from, to - from);
            // Compared as a string, because == on two char pointers would compare addresses.
            if (c.name == std::string("whole words")) {
                EXPECT_EQ(fragment.find("one"), std::string::npos) << html;
                EXPECT_NE(fragment.find("<b>two</b>"), std::string::npos) << html;
            }
        }
    }
    // A caret copies nothing and leaves the clipboard as it was.
    manager.PutText("kept");
    // The caret selects nothing, so the copy has to fail before it touches the clipboard.
    PlaceCaret(0, 1);
    EXPECT_FALSE(manager.CopySelection(*doc));
    EXPECT_EQ(platform::ClipboardText(), "kept");
}

TEST_F(CopySelectionTest, AnEncryptedDocumentIsRememberedAsTheSource) {
    Load("\\pard secret\\par");
    doc->Format = dfmtEncrypted;
    SelectRange(0, 0, 0, 6);
    ASSERT_TRUE(manager.CopySelection(*doc));
    // This is the value CanClose goes by when it decides whether to ask about text left on the
    // clipboard.
    EXPECT_EQ(manager.SourceFormat, dfmtEncrypted);
}

// Writes the selected range as RTF, copies and pastes it, then writes the pasted range the same
// way and expects equal output. Each row runs within one document and again into a new one, where
// styles and lists have to travel along.
TEST_F(CopySelectionTest, CopyThenPasteGivesTheSameContent) {
    struct Case {
        const char* name;
        std::string body;
        TFragment range;
        bool fieldsAsText;  // the paste takes fields as their text
    } cases[] = {
        {"formatted text", "\\pard plain {\\b\\i bold {\\ul under}} {\\fs40\\cf0 big}\\par\\pard end\\par",
         Range(0, 6, 0, 20), false},
        {"a field", "\\pard see {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt here}} now\\par"
                    "\\pard end\\par",
         Range(0, 0, 0, 12), false},
        {"a list", kList + "\\pard\\ls1 item\\par\\pard\\ls1 next\\par\\pard end\\par", Range(0, 0, 2, 0), false},
        {"a picture", std::string("\\pard a{\\*\\shppict{\\pict\\picw1\\pich1\\pngblip ") + kPngHex +
                          "}}b\\par\\pard end\\par",
         Range(0, 1, 0, 2), false},
    };
    for (const Case& c : cases) {
        for (const bool other : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (other ? ", into another document" : ", within the document"));
            Load(c.body);
            // Written before the copy and the paste, so it shows the source as the user selected
            // it.
            const std::string copied = RangeRtf(*doc, c.range);
            SelectRange(c.range.Start.Par, c.range.Start.Offset, c.range.End.Par, c.range.End.Offset);
            ASSERT_TRUE(manager.CopySelection(*doc));
            std::string offered;
            ASSERT_TRUE(platform::ClipboardData(kRtf, offered));
            if (c.fieldsAsText) {
                EXPECT_NE(offered.find("HYPERLINK \"http://example.com\""), std::string::npos);
            }
            const std::string copiedText = Plain(c.range.Start.Par);

            std::unique_ptr<TDoc> source;
            if (other) {
                // Moving the document out keeps the source alive during the paste, while Load
                // fills doc with the target.
                source = std::move(doc);
                Load("\\pard\\par");
            }
            // Paste at the start of the last paragraph, which is empty in
            // the other document and "end" in this one.
            const int32_t last = doc->ParCount() - 1;
            // The length of the text after the caret, 3 for "end" and 0 in the empty document. It
            // marks off later where the pasted text stops.
            const size_t tail = Plain(last).size();
            const int32_t pars = doc->ParCount();
            PlaceCaret(last, 0);
            // Spaces added between words by the paste would make the pasted range differ from the
            // copied one.
            Options.Edit.WiseCutPaste = false;
            const std::string before = Body();
            Paste(*doc, false, cfAutomatic);
            Paginate();
            // The paragraphs gained tell where the paste ended. For the list within one document,
            // the caret is in paragraph 2 of 3 and the paste brings two more, so the end is 2 + 5
            // - 3 = 4. Paragraph 4 is "end", and 3 - 3 puts the end at offset 0.
            const int32_t endPar = last + doc->ParCount() - pars;
            const TFragment pasted{Pos(last, 0), Pos(endPar, int32_t(Plain(endPar).size() - tail))};
            if (c.fieldsAsText) EXPECT_EQ(Plain(last), copiedText + Plain(last).substr(copiedText.size()));
            else EXPECT_EQ(RangeRtf(*doc, pasted), copied);
            // The paste is one undo step, fields and pictures included.
            UndoOperations(*doc, false);
            EXPECT_EQ(Body(), before);
        }
    }
}

TEST_F(CopySelectionTest, PasteInsideAParagraphLeavesTheTextAfterItAsItWas) {
    // The carets in "one two three" stand after "two", before it, and at the paragraph's end, 3 +
    // 1 + 3 + 1 + 5 = 13. In the last case the text that follows is just the paragraph mark and
    // the next paragraph.
    struct Case {
        const char* name;
        std::string clip;
        int32_t caret;
    } cases[] = {
        {"another font", Rtf("\\pard\\f1 XY\\par"), 7},
        {"bold", Rtf("\\pard {\\b XY}\\par"), 4},
        {"at the paragraph's end", Rtf("\\pard\\f1\\i XY\\par"), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("\\pard one two three\\par\\pard four\\par");
        Options.Edit.WiseCutPaste = false;
        // Goes straight to the platform clipboard and not through a copy, so the paste meets
        // exactly this RTF.
        ASSERT_TRUE(platform::PutClipboardItems({{kRtf, c.clip}}));
        PlaceCaret(0, c.caret);
        const std::string before = Body();
        // Runs from the caret to the end of "four", so it covers the paragraph mark and the
        // paragraph after it, where formatting of the clip could leak.
        const std::string tail = RangeRtf(*doc, Range(0, c.caret, 1, 4));
        Paste(*doc, false, cfAutomatic);
        // The clip adds the two characters XY and no paragraph, as its last mark does not split
        // the target. The old text now starts two places further on in the same paragraph.
        EXPECT_EQ(RangeRtf(*doc, Range(0, c.caret + 2, 1, 4)), tail);
        UndoOperations(*doc, false);
        EXPECT_EQ(Body(), before);
    }
}

TEST_F(CopySelectionTest, CutAndPasteEachUndoInOneStep) {
    Load("\\pard one {\\b two} three\\par");
    Options.Edit.WiseCutPaste = false;
    const std::string original = Body();
    // Offsets 4 to 8 take the space after "two" along, so the cut leaves "one three" without any
    // adjusting of spaces, and the paste at the start reads "two one three".
    SelectRange(0, 4, 0, 8);
    ASSERT_TRUE(ExecuteClipboardCommand(*doc, cmEditCut));
    EXPECT_EQ(Plain(0), "one three");
    EXPECT_EQ(platform::ClipboardText(), "two ");

    PlaceCaret(0, 0);
    ASSERT_TRUE(ExecuteClipboardCommand(*doc, cmEditPaste));
    EXPECT_EQ(Plain(0), "two one three");
    // The first undo takes back the paste and the second the cut. The body is compared at the end
    // as well, since the plain text would not show a lost bold.
    UndoOperations(*doc, false);
    EXPECT_EQ(Plain(0), "one three");
    UndoOperations(*doc, false);
    EXPECT_EQ(Plain(0), "one two three");
    EXPECT_EQ(Body(), original);
}

TEST_F(CopySelectionTest, CutOfWhatCannotBeCopiedDeletesNothing) {
    Load("\\pard one two\\par");
    SelectRange(0, 0, 0, 3);
    // With no manager registered the copy cannot succeed, and a cut that deleted anyway would lose
    // the text. TearDown registers the previous manager again.
    SetClipboardManager(nullptr);
    // Answers whatever message the failed copy may show, so the test does not wait for a user.
    TMessagePresenter saved = SetMessagePresenter([](const TMessageRequest&) { return uint16_t(mrOk); });
    // The command still counts as handled; what matters is that the text is unchanged.
    ASSERT_TRUE(ExecuteClipboardCommand(*doc, cmEditCut));
    SetMessagePresenter(saved);
    EXPECT_EQ(Plain(0), "one two");
}

TEST_F(CopySelectionTest, CommandsEnableAndKeysReachThem) {
    Load("\\pard one two\\par");
    TCommandManager& commands = GetCommandManager();
    // The command manager holds a plain pointer to the document, so it is set to null again before
    // the test gives the document up.
    commands.FTargetDoc = doc.get();
    PlaceCaret(0, 1);
    EXPECT_FALSE(commands.IsEnabled(cmEditCopy));
    EXPECT_FALSE(commands.IsEnabled(cmEditCut));
    platform::ClearClipboard();
    EXPECT_FALSE(commands.IsEnabled(cmEditPaste));
    SelectRange(0, 0, 0, 3);
    EXPECT_TRUE(commands.IsEnabled(cmEditCopy));
    commands.Execute(cmEditCopy);
    EXPECT_EQ(platform::ClipboardText(), "one");
    EXPECT_TRUE(commands.IsEnabled(cmEditPaste));
    platform::ClearClipboard();
    EXPECT_FALSE(commands.IsEnabled(cmEditPaste));
    // A drop in progress pastes its own items.
    const std::vector<platform::ClipboardItem> dropped{{kText, "dropped"}};
    // The clipboard was just emptied, so it is the drop's text that enables the command here.
    manager.SetDragData(&dropped);
    EXPECT_TRUE(commands.IsEnabled(cmEditPaste));
    manager.SetDragData(nullptr);
    commands.FTargetDoc = nullptr;

    const THotKeyManager& keys = GetHotKeyManager();
    // Copy, Cut and Paste have two keys each. A failure prints the key code in hex, as the table
    // writes it.
    struct Key {
        THotKey key;
        int32_t command;
    } table[] = {
        {0x4304, cmEditCopy}, {0x2D04, cmEditCopy}, {0x5804, cmEditCut},
        {0x2E01, cmEditCut},  {0x5604, cmEditPaste}, {0x2D01, cmEditPaste},
    };
    for (const Key& k : table) EXPECT_EQ(keys.FindCommandForKey(k.key), k.command) << std::hex << k.key;
}

TEST_F(CopySelectionTest, SeveralFragmentsPasteAsTheirOwnFormattedParagraphs) {
    Load("\\pard {\\b alpha} beta\\par\\pard gamma {\\i delta}\\par");
    SelectRange(0, 0, 0, 5);
    // The first fragment comes from SelectRange; this adds "delta", offsets 6 to 11 of "gamma
    // delta", as the second.
    doc->Selection->Insert(1, Range(1, 6, 1, 11));
    ASSERT_TRUE(manager.CopySelection(*doc));
    EXPECT_EQ(platform::ClipboardText(), "alpha\r\ndelta");

    Load("\\pard\\par");
    Options.Edit.WiseCutPaste = false;
    PlaceCaret(0, 0);
    Paste(*doc, false, cfAutomatic);
    // Both fragments are parts of paragraphs, yet each arrives as a paragraph of its own. The
    // empty paragraph of the target takes the last one, so there are two and not three.
    ASSERT_EQ(doc->ParCount(), 2);
    EXPECT_EQ(Plain(0), "alpha");
    EXPECT_EQ(Plain(1), "delta");
    const std::string body = Body();
    EXPECT_NE(body.find("\\b alpha"), std::string::npos) << body;
    EXPECT_NE(body.find("\\i delta"), std::string::npos) << body;
}

// A link's Copy command puts its address (with "#" and the bookmark of a
// link into a document) in the text formats, and its shown text in RTF;
// a copy afterwards is ordinary again.
TEST_F(CopySelectionTest, ALinksCopyCommandGivesItsAddressAsText) {
    // The backslashes are halved twice, by C++ and then by RTF, so the field's instruction reads
    // \l "part". The file and the bookmark are joined with "#" in the copied text.
    struct Case {
        const char* name;
        const char* instruction;
        const char* text;
    } cases[] = {
        {"an address", "HYPERLINK \"http://example.com/a b\"", "http://example.com/a b"},
        {"a bookmark in a file", "HYPERLINK \"report.rtf\" \\\\l \"part\"", "report.rtf#part"},
    };
    TCommandManager& commands = GetCommandManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string("\\pard see {\\field{\\*\\fldinst ") + c.instruction + "}{\\fldrslt here}} now\\par");
        commands.FTargetDoc = doc.get();
        // The field table has to be built for the document just loaded, since the link is looked
        // up in it.
        RebuildFieldTable(*doc);
        TField* link = nullptr;
        for (TField* f : Fields())
            if (f->Type == ftHyperlink) link = f;
        ASSERT_NE(link, nullptr);
        // Tells the command which link the pointer is on. The test has no pointer, so the link is
        // handed over directly.
        SetPointerFieldsProvider([link](TDoc&) {
            TPointerFields fields;
            fields.Hyperlinks = {link};
            return fields;
        });
        // Nothing is selected, so the address and the text "here" can come only from the link.
        PlaceCaret(0, 1);
        commands.Execute(4555);
        // The provider holds a pointer to a field of this row's document, which the next Load
        // replaces.
        SetPointerFieldsProvider({});
        EXPECT_EQ(platform::ClipboardText(), c.text);
        std::string rtf;
        ASSERT_TRUE(platform::ClipboardData(kRtf, rtf));
        EXPECT_NE(rtf.find("here"), std::string::npos);
        // The list of links must be empty after the command, or the ordinary copy below would give
        // the address again and not "see".
        EXPECT_TRUE(manager.HyperlinkList.empty());
        SelectRange(0, 0, 0, 3);
        commands.Execute(cmEditCopy);
        EXPECT_EQ(platform::ClipboardText(), "see");
    }
    commands.FTargetDoc = nullptr;
}


// Several fragments are written from a collector with the page of the
// section the selection starts in, and that page reaches the RTF: a reader
// lays the fragments out on the page they came from.
TEST_F(CopySelectionTest, SeveralFragmentsCarryThePageOfTheirSection) {
    // Just the second section carries this page: landscape, 16838 by 11906 twips, with a left
    // margin of 1701. A copy that took the first section's page would give other values.
    Load("\\pard one\\par\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\marglsxn1701\\lndscpsxn "
         "\\pard alpha beta\\par\\pard gamma\\par");
    // StoryEnd gives the index of the last main paragraph, "gamma", so the one before it is "alpha
    // beta". The check below confirms this before the selection relies on it.
    const int32_t first = doc->StoryEnd(stMain) - 1;
    ASSERT_EQ(Plain(first), "alpha beta");
    SelectRange(first, 0, first, 5);
    doc->Selection->Insert(1, Range(first + 1, 0, first + 1, 5));
    ASSERT_TRUE(manager.CopySelection(*doc));
    std::string rtf;
    ASSERT_TRUE(platform::ClipboardData(kRtf, rtf));
    // The copied RTF is loaded into a document of its own and its page is read there, so the test
    // does not depend on how the RTF spells the page.
    auto back = std::make_unique<TDoc>(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(*back, rtf));
    ASSERT_FALSE(back->Sections.empty());
    const TPageParams& page = back->Sections[0]->PageParams;
    EXPECT_EQ(page.Width, 16838);
    EXPECT_EQ(page.Height, 11906);
    EXPECT_EQ(page.LeftMargin, 1701);
    EXPECT_EQ(page.Orientation, 1);
    ASSERT_EQ(back->StoryParCount[stMain], 2) << "the collector's last mark is no break of its own";
    // Plain reads from doc, so the loaded copy takes the place of the source document before its
    // text is checked.
    doc = std::move(back);
    EXPECT_EQ(Plain(0), "alpha");
    EXPECT_EQ(Plain(1), "gamma");
}
