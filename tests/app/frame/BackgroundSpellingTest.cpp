// The background spelling check run by the main window's timer: misspelt
// words of the active document get red records in their paragraphs, and
// nothing else does.
#include <set>
#include <string>

#include "app/MainTestSupport.h"
#include "document/model/Par.h"
#include "document/undo/SubOperation.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "editing/operations/SpellWordRange.h"
#include "document/model/DocFormInterface.h"
#include "document/model/DocSelection.h"

namespace {

std::vector<TFragment> gRepainted;
void RecordRepaint(TDoc&, const TFragment& range) { gRepainted.push_back(range); }

// A window that counts how often its whole view is asked to be painted.
struct TCountingWindow : TDocFormInterface {
    int Views = 0;
    void DetachDocument() override {}
    void FreeNow() override {}
    platform::Rect ClientRect() const override { return {0, 0, 600, 400}; }
    void InvalidateView() override { ++Views; }
};

class BackgroundSpellingTest : public main_test::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        InstallBackgroundSpelling();
        testing_support::WriteFileBytes(spellDir_ / "en.zlx",
                                        BuildCompiledLexicon({"the", "cat", "sat", "on", "mat", "a", "dog"}, 1033));
        testing_support::WriteFileBytes(spellDir_ / "en.vsc",
                                        "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.zlx\r\n");
        TSpellcheckManager* m = GetSpellcheckManager();
        savedFolder_ = m->Folder;
        m->Folder = spellDir_.str();
        m->FindEngines();
        ++m->DictionaryGeneration;
        savedFlags2_ = Options.Flags2;
        Options.Flags2 |= 0x80 | 0x40;  // as you type, doubled words reported
    }
    void TearDown() override {
        Options.Flags2 = savedFlags2_;
        TSpellcheckManager* m = GetSpellcheckManager();
        m->Engines.clear();
        m->Folder = savedFolder_;
        MainTest::TearDown();
    }
    TDoc& Open(const std::string& text) {
        const std::string path = (dir / "spell.rtf").string();
        testing_support::WriteFileBytes(
            path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\lang1033\\fs24 " + text + "}");
        EXPECT_TRUE(GetDocDispatcher().OpenDocument(path, 7, odfNormalOpen));
        return *GetDocDispatcher().Docs.back();
    }
    // Runs the spelling timer until the check settles.
    void RunBackground(TDoc& doc) {
        for (int i = 0; i < 1000 && DocSpellState(doc).State == ssChecking; ++i) main->BackgroundSpellcheck();
    }
    // The words that carry red records, as "paragraph:word".
    static std::multiset<std::string> Flagged(const TDoc& doc) {
        std::multiset<std::string> words;
        for (int32_t p = 0; p < doc.ParCount(); ++p) {
            const TPar& par = *doc.Par(p);
            for (int32_t i = 0; i < par.SpellProblemCount; ++i) {
                const TSpellProblem& r = par.Problem(i);
                if (r.Kind != SpellKindMisspelled) continue;
                words.insert(std::to_string(p) + ":" +
                             std::string(reinterpret_cast<const char*>(par.Text.Data) + r.Start, size_t(r.End - r.Start)));
            }
        }
        return words;
    }
    // Types the characters one by one at the offset in the first paragraph.
    static void Type(TDoc& doc, int32_t offset, const std::string& chars) {
        for (char c : chars) {
            GoTo(doc, 0, offset++, 0, 0);
            TMemory text;
            text.AppendByte(uint8_t(c));
            uint16_t flags = 0;
            void* args[] = {&text, &flags};
            ExecuteOperation(doc, okInsertChar, args);
            GoTo(doc, 0, offset, 0, 0);
            NoteTypedForSpelling(doc, c == ' ' || c == ',');
        }
    }
    testing_support::TempDir spellDir_;
    std::string savedFolder_;
    uint16_t savedFlags2_ = 0;
};

} // namespace

TEST_F(BackgroundSpellingTest, OnlyMisspeltWordsCarryRedRecords) {
    struct Case {
        std::string rtf;
        std::multiset<std::string> flagged;
    };
    const Case cases[] = {
        {"the cat sat on the mat\\par ", {}},
        {"teh cat sta on the mat\\par ", {"0:teh", "0:sta"}},
        // Punctuation, a long paragraph cut into slices, and a second paragraph.
        {"The cat, the dog; a mat. the cat sat on a mat the dog sat on a mat zqx\\par a dgo\\par ",
         {"0:zqx", "1:dgo"}},
        {"\\par \\par cat\\par ", {}},
        // A doubled word: the second one is flagged.
        {"the cat sat on the the mat\\par the cat the dog a a\\par ", {"0:the", "1:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TDoc& doc = Open(c.rtf);
        ASSERT_EQ(GetActiveDoc(), &doc);
        EXPECT_EQ(DocSpellState(doc).State, ssNotChecked);
        main->BackgroundSpellcheck();
        EXPECT_EQ(Flagged(doc), std::multiset<std::string>{});  // a document nothing restarted waits

        RestartSpellcheckNow(doc);
        EXPECT_EQ(DocSpellState(doc).State, ssChecking);
        RunBackground(doc);
        EXPECT_EQ(Flagged(doc), c.flagged);
        EXPECT_EQ(DocSpellState(doc).State, c.flagged.empty() ? ssClean : ssMisspelled);
        for (int32_t p = 0; p < doc.ParCount(); ++p)
            EXPECT_TRUE(doc.Par(p)->IsSpellChecked(0, doc.Par(p)->Text.Size)) << p;
        GetDocDispatcher().CloseDocument(&doc, true);
    }
}

TEST_F(BackgroundSpellingTest, ADictionaryChangeChecksEverythingAgain) {
    TDoc& doc = Open("teh cat\\par ");
    RestartSpellcheckNow(doc);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{"0:teh"});
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(1033, true);
    ASSERT_NE(engine, nullptr);
    engine->IgnoreAll("teh");
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{});
    EXPECT_EQ(DocSpellState(doc).State, ssClean);
}

TEST_F(BackgroundSpellingTest, AWordBeingTypedIsFlaggedOnlyOnceTheCaretLeavesIt) {
    TDoc& doc = Open("the cat\\par ");
    RestartSpellcheckNow(doc);
    RunBackground(doc);
    Type(doc, 7, " teh");
    for (int i = 0; i < 20; ++i) main->BackgroundSpellcheck();
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{});  // still being typed
    EXPECT_EQ(DocSpellState(doc).State, ssChecking);        // and the check waits for it
    GoTo(doc, 0, 0, 0, 0);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{"0:teh"});
    EXPECT_EQ(DocSpellState(doc).State, ssMisspelled);

    // A delimiter typed after a word checks it at once.
    Type(doc, 11, " zqx,");
    EXPECT_EQ(PendingWordStart(doc), nullptr);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), (std::multiset<std::string>{"0:teh", "0:zqx"}));
}

// A finished word's check repaints its line only where the marks changed:
// a word spelt right, as most are, leaves the window as it is.
TEST_F(BackgroundSpellingTest, AFinishedWordRepaintsOnlyWhenItsMarksChanged) {
    TDoc& doc = Open("the cat\\par ");
    RestartSpellcheckNow(doc);
    RunBackground(doc);
    TSelectionHooks hooks = SetSelectionHooks({});
    TSelectionHooks recording = hooks;
    recording.RepaintRange = &RecordRepaint;
    SetSelectionHooks(recording);
    struct {
        const char* typed;
        bool repaints;
    } cases[] = {{" sat", false}, {" zqx", true}, {" dog", false}, {" dog", true}};
    int32_t at = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(doc, at, c.typed);
        at += int32_t(std::string(c.typed).size());
        ASSERT_NE(PendingWordStart(doc), nullptr);
        gRepainted.clear();
        CheckPendingWord(doc);
        EXPECT_EQ(!gRepainted.empty(), c.repaints);
        // what is repainted covers the word
        for (const TFragment& r : gRepainted) EXPECT_TRUE(r.Start.Offset < at && r.End.Offset >= at);
    }
    SetSelectionHooks(hooks);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), (std::multiset<std::string>{"0:zqx", "0:dog"}));
}

// The lines a document showed before its first check began carry no
// marks: when the first edit starts the check, the window is painted again
// once, and later edits leave that to the lines they change.
TEST_F(BackgroundSpellingTest, TheFirstCheckPaintsTheWindowAgainOnce) {
    TDoc& doc = Open("the cat teh mat\\par ");
    ASSERT_EQ(DocSpellState(doc).State, ssNotChecked);
    TCountingWindow window;
    TDocFormInterface* const own = doc.Form;
    const auto step = [&] {
        doc.Form = &window;
        main->BackgroundSpellcheck();
        doc.Form = own;
    };
    Type(doc, 15, "s");
    step();
    EXPECT_EQ(window.Views, 1);
    RunBackground(doc);
    step();
    EXPECT_EQ(window.Views, 1);
    Type(doc, 16, "s");
    step();
    EXPECT_EQ(window.Views, 1);
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{"0:teh"});
}

TEST_F(BackgroundSpellingTest, TheHeaderOrFooterBeingEditedIsCheckedInPlaceOfTheBody) {
    TDoc& doc = Open("{\\header\\pard teh hedr\\par}\\pard the cat sta\\par ");
    RestartSpellcheckNow(doc);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), std::multiset<std::string>{"0:sta"});  // the body and its notes only

    EditHeaderFooter(doc, nullptr, 0, nullptr);
    ASSERT_NE(doc.EditedHeaderFooter, nullptr);
    const std::string header = std::to_string(FirstParOfHeaderFooter(doc, *doc.EditedHeaderFooter));
    EXPECT_EQ(DocSpellState(doc).State, ssChecking);
    RunBackground(doc);
    EXPECT_EQ(Flagged(doc), (std::multiset<std::string>{"0:sta", header + ":teh", header + ":hedr"}));
    EXPECT_EQ(DocSpellState(doc).State, ssMisspelled);
}

// The waiting word starts where the word finder says, however it was typed:
// at a paragraph's end, into a word, after a hyphen, an apostrophe or a
// bracket.
TEST_F(BackgroundSpellingTest, TheWaitingWordStartsWhereTheWordFinderSays) {
    struct Case {
        const char* Text;
        int32_t Offset;
        const char* Typed;
    } cases[] = {
        {"the cat", 7, " dog mat"}, {"the cat", 4, "x"},       {"the cat", 5, "oo"},  {"the self", 8, "-cat"},
        {"the cat", 7, " don't"},   {"the cat", 7, " (mat"},   {"a cat", 0, "the "}, {"the 42", 6, "nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " + " + c.Typed);
        TDoc& doc = Open(std::string(c.Text) + "\\par ");
        int32_t at = c.Offset;
        for (const char* k = c.Typed; *k; ++k) {
            Type(doc, at++, std::string(1, *k));
            if (*k == ' ') continue;
            const TSpellWordRange word = WordRangeAt(doc, doc.Caret);
            const TDocPos* start = PendingWordStart(doc);
            ASSERT_EQ(start != nullptr, word.Span.Length > 0) << "after " << *k;
            if (start) EXPECT_EQ(start->Offset, word.Span.Pos.Offset) << "after " << *k;
        }
        GetDocDispatcher().CloseDocument(&doc, true);
    }
}
