// Pasting: column blocks into laid-out lines and past the end of the text,
// every fragment of a multiple selection in one step, smart spaces only
// for whole words, dragged shortcuts as links, file lists handed to the
// dispatcher, the replacement's "^c", and going back to the last change.
// Every paste is one undo step that gives back the document exactly.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/model/Field.h"
#include "editing/find/Search.h"
#include "editing/find/SearchPattern.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/operations/Paste.h"
#include "editing/structure/Hyperlinks.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

// The clipboard as a test fills it.
class TFakeClipboard : public TPasteSource {
public:
    bool busy = false;
    int32_t kind = pckText;
    int32_t format = cfText;
    std::string content;
    int32_t breaks = 0;
    std::set<std::string> named;
    std::vector<std::string> files;
    int32_t opened = 0;
    std::vector<bool> askedUnformatted;  // what each read was asked

    bool Open(int32_t) override {
        if (busy) return false;
        ++opened;
        return true;
    }
    void Close() override { --opened; }
    int32_t ContentKind() override { return kind; }
    bool HasFormat(int32_t f) override { return f == format; }
    bool HasNamedFormat(const std::string& name) override { return named.count(name) != 0; }
    int32_t BestPasteFormat(bool, int32_t) override { return format; }
    bool ReadPasteData(TDoc&, bool unformatted, int32_t, TPasteData& data) override {
        askedUnformatted.push_back(unformatted);
        data.Format = format;
        data.Content.Clear();
        data.Content.Append(content.data(), int32_t(content.size()));
        data.Breaks = breaks;
        return true;
    }
    std::vector<std::string> DroppedFiles() override { return files; }
};

class PasteTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        previous_ = SetPasteSource(&clip);
        previousHooks_ = SetPasteHooks({});
    }
    void TearDown() override {
        EXPECT_EQ(0, clip.opened) << "the clipboard was left open";
        SetPasteSource(previous_);
        SetPasteHooks(previousHooks_);
        StructureTest::TearDown();
    }
    void Text(const std::string& text, std::set<std::string> named = {}) {
        clip.kind = pckText;
        clip.format = cfText;
        clip.content = text;
        clip.breaks = 0;
        clip.named = std::move(named);
    }
    // The text as a document's tagged content, bold.
    void Formatted(const std::string& text, std::set<std::string> named = {}) {
        TCharFormat bold = doc->TypingFormat;
        bold[caBold] = 1;
        TMemory content;
        int32_t breaks = 0;
        ASSERT_TRUE(TextToContent(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), false, bold,
                                  bold, content, breaks));
        clip.kind = pckDocument;
        clip.format = cfDocumentContent;
        clip.content.assign(reinterpret_cast<const char*>(content.Data), size_t(content.Size));
        clip.breaks = breaks;
        clip.named = std::move(named);
    }
    void SelectFragments(std::initializer_list<TFragment> ranges) {
        doc->Selection->SetCount(int32_t(ranges.size()));
        int32_t i = 0;
        for (const TFragment& r : ranges) doc->Selection->Items(i++) = r;
        doc->Caret = ranges.begin()->Start;
    }
    std::string All() {
        std::string s;
        for (int32_t p = 0; p < doc->ParCount(); ++p) s += (p ? "|" : "") + Plain(p);
        return s;
    }

    TFakeClipboard clip;
    TPasteSource* previous_ = nullptr;
    TPasteHooks previousHooks_;
};

TEST_F(PasteTest, ColumnBlockRowsGoIntoSuccessiveLinesAndNewParagraphsAtTheEnd) {
    struct Case {
        const char* name;
        const char* body;
        TDocPos caret;
        const char* block;
        const char* expected;
        bool formatted = false;
        bool wide = false;
    };
    const Case cases[] = {
        // A forced line break makes the first paragraph two lines long.
        {"two-line paragraph", "\\pard abc\\line def\\par\\pard ghi\\par\\pard jkl\\par", Pos(0, 0), "A\r\nB\r\nC\r\n",
         "Aabc\aBdef|Cghi|jkl"},
        {"past the end", "\\pard abc\\par\\pard def\\par", Pos(1, 0), "A\r\nB\r\nC", "abc|Adef|B|C"},
        {"at the caret's x", "\\pard abcdef\\par\\pard abcdef\\par", Pos(0, 3), "1\r\n2", "abc1def|abc2def"},
        {"empty row leaves its line", "\\pard abc\\par\\pard def\\par\\pard ghi\\par", Pos(0, 0), "A\r\n\r\nC",
         "Aabc|def|Cghi"},
        {"UTF-16 rows", "\\pard abc\\par\\pard def\\par", Pos(0, 3), "A\r\nB", "abcA|defB", false, true},
        {"formatted rows", "\\pard abc\\par\\pard def\\par", Pos(0, 1), "A\rB\rC", "aAbc|dBef|C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string("\\f0\\fs20 ") + c.body);
        Paginate();
        PlaceCaret(c.caret.Par, c.caret.Offset);
        if (c.formatted) Formatted(c.block, {ColumnBlockFormat});
        else Text(c.block, {ColumnBlockFormat});
        if (c.wide) {
            std::string wide;
            for (char ch : std::string(c.block)) wide += {ch, '\0'};
            clip.format = cfUnicodeText;
            clip.content = wide;
        }
        const std::string before = Written();
        const size_t steps = doc->UndoList.size();
        Paste(*doc, false, cfAutomatic);
        EXPECT_EQ(c.expected, All());
        if (c.formatted) {
            TCharFormat f{};
            FormatOfChar(*doc->Par(1), 1, f);
            EXPECT_EQ(1, f[caBold]) << "a formatted row keeps its format";
        }
        EXPECT_EQ(steps + 1, doc->UndoList.size());
        EXPECT_EQ("&Undo paste", UndoCaption(*doc));
        ExpectExactUndoRedo(before);
    }
}

TEST_F(PasteTest, EveryFragmentIsReplacedAsOneStep) {
    Load("\\pard one two three\\par\\pard four five\\par");
    SelectFragments({{Pos(0, 0), Pos(0, 3)}, {Pos(0, 8), Pos(0, 13)}, {Pos(1, 5), Pos(1, 9)}});
    Text("X");
    const std::string before = Written();
    Paste(*doc, false, cfAutomatic);
    EXPECT_EQ("X two X|four X", All());
    EXPECT_EQ(1u, doc->UndoList.size());
    EXPECT_EQ("&Undo paste", UndoCaption(*doc));
    ExpectExactUndoRedo(before);
}

TEST_F(PasteTest, SmartSpacesOnlyForWholeWords) {
    struct Case {
        std::set<std::string> named;
        bool wise;
        const char* expected;
    };
    const Case cases[] = {
        {{}, true, "ab xy cd"},
        {{NonWholeWordsFormat}, true, "abxy cd"},
        {{}, false, "abxy cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Load("\\pard ab cd\\par");
        Options.Edit.WiseCutPaste = c.wise;
        PlaceCaret(0, 2);
        Text("xy", c.named);
        const std::string before = Written();
        Paste(*doc, false, cfAutomatic);
        EXPECT_EQ(c.expected, Plain(0));
        ExpectExactUndoRedo(before);
    }
}

TEST_F(PasteTest, UnformattedCountsOnlyWhenTheClipboardHoldsText) {
    Load("\\pard ab\\par");
    Options.Edit.WiseCutPaste = false;
    PlaceCaret(0, 2);
    Formatted("X");
    Paste(*doc, true, cfAutomatic);
    Text("Y");
    Paste(*doc, true, cfAutomatic);
    EXPECT_EQ((std::vector<bool>{false, true}), clip.askedUnformatted);
    EXPECT_EQ("abXY", Plain(0));
    EXPECT_EQ(2u, doc->UndoList.size());
}

TEST_F(PasteTest, ADraggedShortcutBecomesALinkToItsAddress) {
    Load("\\pard see  now\\par");
    PlaceCaret(0, 4);
    Text(std::string("http://example.com/page\0", 24), {LinkDescriptorFormat});
    const std::string before = Written();
    Paste(*doc, false, cfAutomatic);
    EXPECT_EQ("see http://example.com/page now", Plain(0));
    TField* link = HyperlinkAt(*doc, Pos(0, 10));
    ASSERT_NE(nullptr, link);
    EXPECT_NE(std::string::npos, link->Instruction.find("http://example.com/page"));
    EXPECT_EQ("&Undo paste", UndoCaption(*doc));
    ExpectExactUndoRedo(before);
}

TEST_F(PasteTest, NothingToPasteLeavesNoStep) {
    struct Case {
        const char* name;
        bool busy;
        int32_t kind;
        const char* content;
    };
    const Case cases[] = {
        {"busy clipboard", true, pckText, "x"},
        {"nothing pasteable", false, pckNothing, "x"},
        {"empty text", false, pckText, ""},
        {"files without a dispatcher", false, pckFiles, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("\\pard abc\\par");
        PlaceCaret(0, 1);
        Text(c.content);
        clip.busy = c.busy;
        clip.kind = c.kind;
        clip.files = {"/tmp/some.txt"};
        const std::string before = Written();
        Paste(*doc, false, cfAutomatic);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(doc->UndoList.empty());
        clip.busy = false;
    }
}

TEST_F(PasteTest, ASelectionHoldingANotesLastMarkIsRefused) {
    Load("\\pard text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} note}\\par");
    const int32_t note = doc->StoryStart(stFootnotes);
    ASSERT_GE(note, 0);
    ASSERT_GT(doc->StoryParCount[stFootnotes], 0);
    SelectRange(note, 0, note, ParLength(*doc, note));
    Text("X");
    const std::string before = Written();
    testing_support::MessageCatcher catcher;
    Paste(*doc, false, cfAutomatic);
    ASSERT_EQ(1u, catcher.messages.size());
    EXPECT_NE(std::string::npos, catcher.messages[0].Text.find("last paragraph mark of a footnote/endnote"));
    EXPECT_EQ(before, Written());
    EXPECT_TRUE(doc->UndoList.empty());
}

TEST_F(PasteTest, FilesGoToTheDispatcherAndUndoWithTheDeletedFragments) {
    Load("\\pard one two three\\par");
    std::vector<std::string> received;
    int32_t mode = -1;
    TPasteHooks hooks;
    hooks.HandleDroppedFiles = [&](TDoc& d, const std::vector<std::string>& files, int32_t m) {
        received = files;
        mode = m;
        // The dispatcher inserts each file as its own operation.
        for (const std::string& f : files) {
            TMemory text;
            text.Append(f.data(), int32_t(f.size()));
            uint16_t flags = 0;
            void* args[] = {&text, &flags};
            ExecuteOperation(d, okInsertChar, args);
        }
    };
    SetPasteHooks(hooks);
    clip.kind = pckFiles;
    clip.files = {"F", "G"};
    SelectFragments({{Pos(0, 0), Pos(0, 4)}, {Pos(0, 8), Pos(0, 13)}});
    const std::string before = Written();
    Paste(*doc, false, cfAutomatic);
    EXPECT_EQ((std::vector<std::string>{"F", "G"}), received);
    EXPECT_EQ(1, mode);
    EXPECT_EQ("FGtwo ", Plain(0));
    EXPECT_EQ("&Undo paste", UndoCaption(*doc));
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written()) << "one undo takes back the deletions and the files";
}

TEST_F(PasteTest, TheReplacementsClipboardCodePastesWithoutAStepOfItsOwn) {
    InstallPasteWorkers();
    Load("\\pard a cat\\par");
    Text("CLIP");
    const TSearchOptions options = TSearchOptions::FromFlags(0);
    ASSERT_TRUE(CompileFindPattern(u"cat", options));
    ASSERT_TRUE(CompileReplacePattern(u"[^c]", options));
    TDocPos pos{0, 0, 0, 0};
    TFindResult r;
    FindFrom(*doc, options, pos, pos, r);
    ASSERT_TRUE(r.Found);
    const std::string before = Written();
    auto op = std::make_unique<TOperation>(*doc, 23);
    BeginOperation(*doc, op.get());
    ReplaceMatch(*doc, options, r);
    EndOperationScope(*doc);
    CommitOperation(*doc, std::move(op));
    EXPECT_EQ("a [CLIP]", Plain(0));
    ASSERT_EQ(1u, doc->UndoList.size());
    EXPECT_EQ("&Undo Find/Replace", UndoCaption(*doc));
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST_F(PasteTest, GoToLastModificationFindsTheChangeEvenAfterUndoAll) {
    Load("\\pard first line\\par\\pard second line\\par\\pard third\\par");
    // Nothing changed yet: the caret stays and the selection goes.
    SelectRange(0, 0, 0, 5);
    GoToLastModification(*doc);
    EXPECT_FALSE(HasSelection(*doc));

    Options.Edit.WiseCutPaste = false;
    Text("X");
    PlaceCaret(0, 5);
    Paste(*doc, false, cfAutomatic);
    PlaceCaret(1, 6);
    Paste(*doc, false, cfAutomatic);
    PlaceCaret(2, 0);
    GoToLastModification(*doc);
    EXPECT_EQ(1, doc->Caret.Par);
    EXPECT_EQ(7, doc->Caret.Offset);

    UndoAll(*doc);
    PlaceCaret(2, 3);
    GoToLastModification(*doc);
    EXPECT_EQ(0, doc->Caret.Par);
    EXPECT_EQ(5, doc->Caret.Offset);
}

}  // namespace
