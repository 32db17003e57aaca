// Symbols, the font found for a character, page numbering and the
// hyphenation settings, each one undo step.
#include <gtest/gtest.h>

#include "document/undo/Operation.h"

#include <functional>

#include "editing/operations/SpecialContent.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/styles/Styles.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"

namespace {

using structure_test::Pos;

class SpecialContentTest : public structure_test::StructureTest {
protected:
    void Symbol(char16_t code, std::string font, uint8_t mode = 0) {
        void* args[] = {&code, &font, &mode};
        ExecuteOperation(*doc, okInsertSymbol, args);
    }
    int32_t FontIndexOf(std::string_view name) { return FontManager->FontIndex(name, 1, false); }
};

TEST_F(SpecialContentTest, AFontIsFoundForACharacterTheTypingFontLacks) {
    struct Case {
        const char* what;
        const char* body;
        std::string expected;
    };
    // Caladea has no Cyrillic; Liberation Mono and DejaVu Sans have.
    const Case cases[] = {
        {"the typing font covers it", "\\pard\\f2 x\\par", "Liberation Serif"},
        {"the last paragraph's font tag wins", "\\pard\\f3 a\\par\\pard\\f4 b\\par", "Liberation Mono"},
        {"no font in the text covers it", "\\pard a\\par", "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<TDoc>(true);
        const std::string rtf = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Caladea;}{\\f1 Times New Roman;}"
                                            "{\\f2 Liberation Serif;}{\\f3 DejaVu Sans;}{\\f4 Liberation Mono;}}") +
                                c.body + "}";
        ASSERT_TRUE(testing_support::LoadFromMemory(*doc, rtf));
        TCharFormat f = DefaultCharFormat;
        f[caFont] = std::string_view(c.expected) == "Liberation Serif" ? FontIndexOf("Liberation Serif")
                                                                         : FontIndexOf("Caladea");
        EXPECT_EQ(FindFontForChar(*doc, u'\u0416', f), c.expected);
    }
    // A character no installed face shows gives no name, and a face that is
    // not installed and has no twin is never chosen for what its stand-in shows.
    TCharFormat f = DefaultCharFormat;
    EXPECT_EQ(FindFontForChar(*doc, u'\uFFFF', f), "");
    f[caFont] = FontIndexOf("Wingdings");
    const std::string chosen = FindFontForChar(*doc, u'A', f);
    EXPECT_FALSE(chosen.empty());
    EXPECT_NE(chosen, "Wingdings");
}

TEST_F(SpecialContentTest, SymbolsGoInAsOneUndoStepEach) {
    struct Case {
        const char* what;
        char16_t code;
        const char* font;
        uint8_t mode;
        std::string text;    // the paragraph's plain text after
        int32_t fields;      // SYMBOL fields after
    };
    const Case cases[] = {
        {"a character of the user's code page is typed", u'\u00E9', "Liberation Serif", 0, "ab\xE9" "c", 0},
        {"a character of another code page", u'\u0416', "Liberation Serif", 0, "ab\xC6" "c", 0},
        {"a byte of the keyboard's code page", u'\u0041', "Liberation Sans", 1, "abAc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("\\pard abc\\par");
        PlaceCaret(0, 2);
        const std::string before = Written();
        Symbol(c.code, c.font, c.mode);
        EXPECT_EQ(Plain(0), c.text);
        std::vector<TField*> fields = Fields(fkField);
        ASSERT_EQ(int32_t(fields.size()), c.fields);
        if (c.fields) EXPECT_EQ(fields[0]->Instruction, "SYMBOL 61514 \\f \"Wingdings\" \\u");
        TCharFormat f;
        CharFormatAt(*doc, Pos(0, 3), f);
        EXPECT_EQ(FontManager->FaceNameOf(f[caFont]).empty(), false);
        EXPECT_EQ(doc->Caret.Offset, 3);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(SpecialContentTest, ASymbolReplacesEveryFragmentOfAMultipleSelection) {
    Load("\\pard abcdef\\par");
    doc->Selection->Reset();
    doc->Selection->SetSingle(0, 1, 0, 2);
    TFragment second{};
    MakeFragment(0, 4, 0, 5, second);
    doc->Selection->Insert(1, second);
    const std::string before = Written();
    // The status bar is told of each fragment.
    static std::vector<std::string> progress;
    progress.clear();
    const TOperationHooks saved = GetOperationHooks();
    TOperationHooks hooks = saved;
    hooks.ProgressStart = [](int32_t maximum, const std::string& text) {
        progress.push_back(text + " of " + std::to_string(maximum));
    };
    hooks.ProgressStep = [] { progress.push_back("step"); };
    hooks.ProgressEnd = [] { progress.push_back("end"); };
    SetOperationHooks(hooks);
    Symbol(u'\u00E9', "Liberation Serif");
    SetOperationHooks(saved);
    EXPECT_EQ(Plain(0), "a\xE9" "cd\xE9" "f");
    EXPECT_EQ(progress, (std::vector<std::string>{"Performing insert symbol ... of 2", "step", "step", "end"}));
    ExpectExactUndoRedo(before);
}

}  // namespace

namespace {

class PageAndHyphenationTest : public structure_test::StructureTest {};

TEST_F(PageAndHyphenationTest, PageNumberingGoesToTheSectionsOfTheCaretOrSelection) {
    struct Case {
        const char* what;
        int32_t par, offset, endPar, endOffset;
        bool first, second;  // which sections change
    };
    const Case cases[] = {
        {"the caret's section", 2, 1, 2, 1, false, true},
        {"every section the selection touches", 0, 1, 2, 1, true, true},
        {"the caret in the first section", 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("\\sectd\\pard one\\par\\sect\\sectd\\pard two\\par");
        ASSERT_EQ(doc->Sections.size(), 2u);
        ASSERT_NE(doc->SectionOf(0), doc->SectionOf(doc->ParCount() - 1));
        if (c.par == c.endPar && c.offset == c.endOffset) PlaceCaret(c.par, c.offset);
        else SelectRange(c.par, c.offset, c.endPar, c.endOffset);
        const std::string before = Written();
        TPageNumbering numbering{3, 7};
        void* args[] = {&numbering};
        ExecuteOperation(*doc, okPageNumbers, args);
        const TSection* first = doc->SectionOf(0);
        const TSection* second = doc->SectionOf(doc->ParCount() - 1);
        EXPECT_EQ(first->PageNumberStart == 7, c.first);
        EXPECT_EQ(second->PageNumberStart == 7, c.second);
        EXPECT_EQ(second->PageNumberFormat == 3, c.second);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(PageAndHyphenationTest, HyphenationSettingsAreOneUndoStep) {
    Load("\\pard one\\par");
    const std::string before = Written();
    THyphenationOptions options{1, 0, 180, 3};
    void* args[] = {&options};
    ExecuteOperation(*doc, okHyphenationOptions, args);
    EXPECT_EQ(doc->AutoHyphenate, 1);
    EXPECT_EQ(doc->HyphenateCaps, 0);
    EXPECT_EQ(doc->HyphenationZone, 180);
    EXPECT_EQ(doc->ConsecutiveHyphenLimit, 3);
    ExpectExactUndoRedo(before);
    UndoOperations(*doc, false);
    EXPECT_EQ(doc->HyphenationZone, 360);
}

}  // namespace

namespace {

class EnvelopeTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        saved_ = Options.Internal.Envelopes;
        Options.Internal.Envelopes.AddrFont.clear();
    }
    void TearDown() override {
        Options.Internal.Envelopes = saved_;
        StructureTest::TearDown();
    }
    void Envelope(std::string delivery, std::string ret, uint8_t keep) {
        void* args[] = {&delivery, &ret, &keep};
        ExecuteOperation(*doc, okEnvelope, args);
    }
    const TStyle* StyleOf(int32_t par) { return doc->Styles->Style(doc->Par(par)->Format[paStyle]); }
    TEnvelopeOptions saved_;
};

TEST_F(EnvelopeTest, KeepingTheSectionOfAnEmptyDocumentAddsNone) {
    Load("\\pard\\par");
    PlaceCaret(0, 0);
    const std::string before = Written();
    Envelope("Ann", "", 1);
    EXPECT_EQ(doc->Sections.size(), 1u);
    EXPECT_EQ(Plain(0), "Ann");
    const TSection* envelope = doc->SectionOf(0);
    EXPECT_EQ(envelope->PageParams.Width, Options.Internal.Envelopes.Width);
    EXPECT_EQ(envelope->PageParams.Height, Options.Internal.Envelopes.Height);
    EXPECT_EQ(envelope->PageParams.LeftMargin, 0);
    EXPECT_EQ(StyleOf(0)->BuiltInType, 36);
    ExpectExactUndoRedo(before);
}

TEST_F(EnvelopeTest, TheDeliveryAddressSitsBelowTheReturnAddressBlock) {
    Options.Internal.Envelopes.Height = 5940;
    Options.Internal.Envelopes.DA_Top = 4000;
    Options.Internal.Envelopes.DA_Left = 5000;
    Load("\\pard\\par");
    PlaceCaret(0, 0);
    Envelope("Ann", "Bob\r\nOld Lane", 0);
    ASSERT_EQ(StyleOf(2)->BuiltInType, 36);
    const int32_t block = 2376 - doc->Par(2)->Format[paSpaceBefore];
    // Two lines of the return address in its 10-point font (each between 10
    // and 20 points high) below its own space before.
    const int32_t own = doc->Par(0)->Format[paSpaceBefore];
    EXPECT_EQ(own, 594);
    EXPECT_GE(block, own + 2 * 200);
    EXPECT_LE(block, own + 2 * 400);
}

TEST_F(EnvelopeTest, TheTextBesideTheCaretKeepsItsOwnPage) {
    struct Case {
        const char* what;
        int32_t offset;         // of the caret in "Body text"
        int32_t textPar, envelopePar;
    };
    const Case cases[] = {
        {"caret at the start: the envelope goes before the text", 0, 1, 0},
        {"caret at the end: the envelope follows the text", 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("\\paperw12240\\pard Body text\\par");
        PlaceCaret(0, c.offset);
        const std::string before = Written();
        Envelope("Ann", "", 0);
        ASSERT_EQ(doc->Sections.size(), 2u);
        EXPECT_EQ(Plain(c.textPar), "Body text");
        EXPECT_EQ(Plain(c.envelopePar), "Ann");
        EXPECT_EQ(doc->SectionOf(c.textPar)->PageParams.Width, 12240);
        EXPECT_NE(doc->SectionOf(c.textPar), doc->SectionOf(c.envelopePar));
        EXPECT_EQ(doc->SectionOf(c.envelopePar)->PageParams.Width, Options.Internal.Envelopes.Width);
        EXPECT_EQ(StyleOf(c.envelopePar)->BuiltInType, 36);
        ExpectExactUndoRedo(before);
    }
}

TEST_F(EnvelopeTest, OnlyEnvelopePagesAtTheEndAreCounted) {
    struct Case {
        const char* what;
        const char* body;
        int32_t par;
        int32_t count;
    };
    const Case cases[] = {
        {"an envelope in the empty last section", "\\pard text\\par\\sect\\pard\\par", 2, 1},
        {"an envelope before the text", "\\pard text\\par", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.body);
        PlaceCaret(c.par, 0);
        Envelope("Ann", "Bob", 0);
        Paginate();
        ASSERT_GE(doc->Pages.size(), 2u);
        EXPECT_EQ(CountEnvelopePages(*doc), c.count);
        // The text keeps its own style.
        EXPECT_EQ(StyleOf(c.par == 0 ? 2 : 0)->BuiltInType, 0);
    }
}

TEST_F(EnvelopeTest, AnUnreadableTemplateOptionFallsBackToTheBuiltInOne) {
    Options.Internal.Envelopes.AddrFont = "{\\rtf1 no styles here\\par}";
    Load("\\pard\\par");
    PlaceCaret(0, 0);
    Envelope("Ann", "", 0);
    EXPECT_EQ(StyleOf(0)->BuiltInType, 36);
    EXPECT_NE(Options.Internal.Envelopes.AddrFont.find("Envelope Address"), std::string::npos);
}

}  // namespace

#include "proofing/Hyphenation.h"

namespace {

// The dialog's answers, in order; each call records what it was shown.
struct ScriptedDialog {
    std::vector<int32_t> answers;  // -1: Cancel
    std::vector<std::string> words;
    std::vector<int32_t> onLine;
};
ScriptedDialog* gScript = nullptr;

bool ScriptedAnswer(const std::string& word, int32_t, int32_t onLine, const std::vector<int32_t>&, int32_t& position) {
    gScript->words.push_back(word);
    gScript->onLine.push_back(onLine);
    const size_t i = gScript->words.size() - 1;
    const int32_t answer = i < gScript->answers.size() ? gScript->answers[i] : -1;
    if (answer < 0) return false;
    position = answer;
    return true;
}

class HandHyphenationTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        SetManualHyphenateWordDialog(ScriptedAnswer);
        gScript = &script_;
    }
    void TearDown() override {
        SetManualHyphenateWordDialog(nullptr);
        gScript = nullptr;
        if (data_) data_->SetUserWords({});
        StructureTest::TearDown();
    }
    // A narrow page on which "hyphenation" cannot follow "aaaa" on one line.
    void LoadNarrow(std::string_view pars) {
        Load(std::string("\\paperw2400\\margl300\\margr300\\sectd ") + std::string(pars));
        data_ = &GetHyphManager()->LangData(doc->Par(0)->LanguageAt(0));
        data_->SetUserWords({"hy-phen-ation"});
    }
    ScriptedDialog script_;
    TLangHyphData* data_ = nullptr;
};

TEST_F(HandHyphenationTest, TheChosenDivisionReplacesTheWordsOptionalHyphens) {
    struct Case {
        const char* what;
        const char* body;
        std::vector<int32_t> answers;
        std::string text;       // paragraph 0 after
        std::string message;    // "" when none
    };
    const std::string done = "Hyphenation is complete.";
    const Case cases[] = {
        {"a division is typed as an optional hyphen", "\\pard aaaa hyphenation aaaa\\par", {6},
         "aaaa hyphen\x10" "ation aaaa", done},
        {"no division keeps the word whole", "\\pard aaaa hyphenation aaaa\\par", {0}, "aaaa hyphenation aaaa", done},
        {"the word's own optional hyphen makes way for the chosen one", "\\pard aaaa hy\\-phenation aaaa\\par", {6},
         "aaaa hyphen\x10" "ation aaaa", done},
        {"cancel ends the run without the message", "\\pard aaaa hyphenation aaaa\\par", {-1},
         "aaaa hyphenation aaaa", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script_ = ScriptedDialog{c.answers, {}, {}};
        LoadNarrow(c.body);
        PlaceCaret(0, 0);
        const std::string before = Written();
        testing_support::MessageCatcher messages;
        THyphenationOptions options{0, 1, 360, 0};
        HyphenateManually(*doc, options);
        ASSERT_FALSE(script_.words.empty());
        EXPECT_EQ(script_.words[0], "hyphenation");
        EXPECT_EQ(Plain(0), c.text);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.messages.empty());
        } else {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].Text, c.message);
        }
        // The whole run, the settings included, is one undo step.
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(CanUndo(*doc));
    }
}

}  // namespace

namespace {

// The edge cases of these operations, each applied, undone and redone.
class SpecialContentEdgeCaseTest : public HandHyphenationTest {
public:
    // The table's steps reach the document through the fixture.
    using HandHyphenationTest::doc;
    using HandHyphenationTest::Fields;
    using HandHyphenationTest::Paginate;
    using HandHyphenationTest::PlaceCaret;
    using HandHyphenationTest::Plain;
    using HandHyphenationTest::script_;

protected:
    void SetUp() override {
        HandHyphenationTest::SetUp();
        saved_ = Options.Internal.Envelopes;
        Options.Internal.Envelopes.AddrFont.clear();
    }
    void TearDown() override {
        Options.Internal.Envelopes = saved_;
        HandHyphenationTest::TearDown();
    }

public:
    void Envelope(std::string delivery, std::string ret, uint8_t keep) {
        void* args[] = {&delivery, &ret, &keep};
        ExecuteOperation(*doc, okEnvelope, args);
    }
    int32_t BuiltInTypeOf(int32_t par) {
        const TStyle* s = doc->Styles->Style(doc->Par(par)->Format[paStyle]);
        return s ? s->BuiltInType : -1;
    }
    TEnvelopeOptions saved_;
};

TEST_F(SpecialContentEdgeCaseTest, EachEdgeCaseUndoesAndRedoesExactly) {
    using Step = std::function<void(SpecialContentEdgeCaseTest&)>;
    struct Case {
        const char* what;
        const char* body;
        Step apply;
        Step check;
    };
    const Case cases[] = {
        {"a private-use symbol in its symbol font becomes a SYMBOL field around it", "\\pard abc\\par",
         [](SpecialContentEdgeCaseTest& t) {
             t.PlaceCaret(0, 2);
             char16_t code = 0xF04A;
             std::string font = "Wingdings";
             uint8_t mode = 0;
             void* args[] = {&code, &font, &mode};
             ExecuteOperation(*t.doc, okInsertSymbol, args);
         },
         [](SpecialContentEdgeCaseTest& t) {
             EXPECT_EQ(t.Plain(0), "ab\x12" "c");
             const std::vector<TField*> fields = t.Fields(fkField);
             ASSERT_EQ(fields.size(), 1u);
             EXPECT_EQ(fields[0]->Type, ftSymbol);
             EXPECT_EQ(fields[0]->Instruction, "SYMBOL 61514 \\f \"Wingdings\" \\u");
         }},
        {"an envelope at the start of an empty one-section document still starts a section", "\\pard\\par",
         [](SpecialContentEdgeCaseTest& t) { t.Envelope("Ann\r\nHill Road", "", 0); },
         [](SpecialContentEdgeCaseTest& t) {
             ASSERT_EQ(t.doc->Sections.size(), 2u);
             EXPECT_EQ(t.Plain(0), "Ann");
             EXPECT_EQ(t.Plain(1), "Hill Road");
             EXPECT_NE(t.doc->SectionOf(0), t.doc->SectionOf(t.doc->StoryParCount[stMain] - 1));
             EXPECT_EQ(t.doc->SectionOf(0)->PageParams.Height, Options.Internal.Envelopes.Height);
             EXPECT_EQ(t.BuiltInTypeOf(0), 36);
         }},
        {"the return address keeps one of three breaks, the delivery address loses its one", "\\pard text\\par",
         [](SpecialContentEdgeCaseTest& t) { t.Envelope("Ann\r\n", "Bob\r\n\r\n\r\n", 0); },
         [](SpecialContentEdgeCaseTest& t) {
             EXPECT_EQ(t.Plain(0), "Bob");
             EXPECT_EQ(t.Plain(1), "Ann");
             EXPECT_EQ(t.Plain(2), "text");
             EXPECT_EQ(t.BuiltInTypeOf(0), 37);
             EXPECT_EQ(t.BuiltInTypeOf(1), 36);
         }},
        {"DA_Top 4000 of a 5940-twip envelope puts the delivery address 2376 twips down", "\\pard\\par",
         [](SpecialContentEdgeCaseTest& t) {
             Options.Internal.Envelopes.Height = 5940;
             Options.Internal.Envelopes.DA_Top = 4000;
             Options.Internal.Envelopes.DA_Left = 5000;
             t.Envelope("Ann", "", 0);
         },
         [](SpecialContentEdgeCaseTest& t) {
             EXPECT_EQ(t.doc->Par(0)->Format[paSpaceBefore], 2376);
             EXPECT_EQ(t.doc->Par(0)->Format[paLeftIndent], Options.Internal.Envelopes.Width / 2);
         }},
        {"hand hyphenation skips a paragraph that forbids it and counts it",
         "\\pard\\hyphpar0 aaaa hyphenation aaaa\\par\\pard aaaa hyphenation aaaa\\par",
         [](SpecialContentEdgeCaseTest& t) {
             t.script_ = ScriptedDialog{{6}, {}, {}};
             t.Paginate();  // the pages point at the lines the run lays out again
             testing_support::MessageCatcher messages;
             HyphenateManually(*t.doc, THyphenationOptions{});
             t.Paginate();
             ASSERT_EQ(messages.messages.size(), 1u);
             EXPECT_NE(messages.messages[0].Text.find("skipped over 1 paragraph(s) which had the \"Do not hyphenate\""),
                       std::string::npos);
         },
         [](SpecialContentEdgeCaseTest& t) {
             EXPECT_EQ(t.Plain(0), "aaaa hyphenation aaaa");
             EXPECT_EQ(t.Plain(1), "aaaa hyphen\x10" "ation aaaa");
             EXPECT_EQ(t.script_.words.size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options.Internal.Envelopes = saved_;
        Options.Internal.Envelopes.AddrFont.clear();
        LoadNarrow(c.body);
        PlaceCaret(0, 0);
        const std::string before = Written();
        c.apply(*this);
        c.check(*this);
        ExpectExactUndoRedo(before);
        c.check(*this);  // after the redo
    }
}

}  // namespace
