// The Footnote & Endnote dialog opened by the insert-note command, in its
// section mode, and Convert Notes: inserted notes, note options for a
// scope, custom and symbol marks, refused start numbers, one undo step.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "document/model/Field.h"
#include "editing/structure/Notes.h"
#include "platform/text/SymbolFontCodes.h"
#include "platform/ui/Simulate.h"

using dialog_test::Choose;

namespace {

// Runs the Footnote & Endnote dialog through the insert-note command, and directly where its
// section mode is wanted. A callback works the form while it is shown, then the test reads the
// stories, section options and fields of the document and undoes the change to compare the written
// text. Convert Notes is opened from inside the first dialog and has a hook of its own. The hooks,
// the symbol chooser and the remembered note kind all live outside the fixture, so they must be
// cleared or reset between uses. The helpers are public because the cases' Check callbacks reach
// them through a fixture reference.
class FootnoteDlgTest : public dialog_test::DialogTest {
public:
    void TearDown() override {
        SetFootnoteShownHook({});
        SetConvertNotesShownHook({});
        SetNoteSymbolChooser({});
        DialogTest::TearDown();
    }
    // Returns when the dialog has closed, so the action must close it itself. A document has to be
    // open, with the caret where the note should go.
    void Run(std::function<void(TFootnoteFrm&)> act) {
        SetFootnoteShownHook([act](TFootnoteFrm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(5050);
    }
    // Takes the common base form, so the same helper presses buttons of the Footnote, Convert
    // Notes and Font dialogs. The kind must exist on the form: section mode has no OK button.
    static void Click(TStdDlgForm& f, TDlgButtonKind kind) { f.Buttons->ButtonsByKind[kind]->Click(); }
    std::string Rtf() { return Written(); }
    TDoc& Doc() { return *doc; }
    size_t NoteCount(int32_t story) { return NoteTextsOf(*doc, story).size(); }
    // The sorted list is refreshed before it is read. The result refers into the document, so ask
    // again after an edit or copy what has to last.
    const TSection& First() {
        doc->UpdateSections();
        return *doc->SortedSections.front();
    }
    // A symbol mark is stored as a field whose instruction names the font; a typed mark leaves no
    // such field.
    bool HasSymbolField(const std::string& font) {
        for (TField* f : Fields(fkField))
            if (f->Type == ftSymbol && f->Instruction.find(font) != std::string::npos) return true;
        return false;
    }
};

constexpr char kText[] = "\\pard one two\\par\\pard three\\par";

// Act must close the form itself, since some cases end with Apply or a double-click instead of OK.
// Check runs before the undo and so sees the changed document.
struct TNoteCase {
    const char* Name;
    std::function<void(TFootnoteFrm&)> Act;
    std::function<void(FootnoteDlgTest&)> Check;
};

TEST_F(FootnoteDlgTest, InsertAndApplyAreOneUndoStep) {
    const TNoteCase cases[] = {
        {"a footnote at the caret",
         [](TFootnoteFrm& f) {
             EXPECT_TRUE(f.FootnoteBtn->Checked());
             EXPECT_FALSE(f.EndnoteLocCmbBx->Enabled());
             EXPECT_FALSE(f.ConvertBtn->Enabled());  // no notes yet
             Click(f, dbkOK);
         },
         [](FootnoteDlgTest& t) {
             EXPECT_EQ(1u, t.NoteCount(stFootnotes));
             EXPECT_EQ(0u, t.NoteCount(stEndnotes));
         }},
        {"an endnote numbered from iii: options and note in one step",
         [](TFootnoteFrm& f) {
             // Switching the kind enables the endnote location and shortens the numbering list to
             // two entries. The start is typed in the endnotes' own numerals, so "iii" is stored
             // as 3.
             f.EndnoteBtn->SetChecked(true);
             EXPECT_TRUE(f.EndnoteLocCmbBx->Enabled());
             EXPECT_EQ(2, f.NumberingCmbBx->ItemCount());
             f.StartAtEdt->SetText("iii");
             Choose(*f.EndnoteLocCmbBx, 0);  // end of section
             Click(f, dbkOK);
         },
         [](FootnoteDlgTest& t) {
             EXPECT_EQ(1u, t.NoteCount(stEndnotes));
             EXPECT_EQ(3, t.First().EndnoteOptions.StartAt);
             EXPECT_EQ(0, t.First().EndnoteOptions.Position);
         }},
        {"a double-click on a kind inserts",
         [](TFootnoteFrm& f) { platform::ui::SimulateDoubleClick(*f.EndnoteBtn); },
         [](FootnoteDlgTest& t) { EXPECT_EQ(1u, t.NoteCount(stEndnotes)); }},
        {"Apply sets the options only",
         [](TFootnoteFrm& f) {
             // List positions are not the stored values: entry 5 of the formats is stored as 9,
             // and entry 1 of the footnote locations as 2. Restart happens to match its position.
             Choose(*f.FormatCmbBx, 5);  // symbols
             Choose(*f.NumberingCmbBx, 2);
             Choose(*f.FootnoteLocCmbBx, 1);
             Click(f, dbkApply);
         },
         [](FootnoteDlgTest& t) {
             EXPECT_EQ(0u, t.NoteCount(stFootnotes));
             const TNoteOptions& o = t.First().FootnoteOptions;
             EXPECT_EQ(9, o.NumberFormat);
             EXPECT_EQ(2, o.Restart);
             EXPECT_EQ(2, o.Position);
         }},
        {"the marks' look through Font...: existing references take it",
         [](TFootnoteFrm& f) {
             // The Font dialog opens on top of this one, so its hook is set just before the click.
             // It is cleared straight after because this fixture's TearDown does not know of it.
             SetFontFormatShownHook([](TFontFormatForm& font) {
                 forms_testing::AfterShow(font, [&font] {
                     font.BoldChkBx->SetChecked(true);
                     Click(font, dbkOK);
                 });
             });
             f.FontBtn->Click();
             SetFontFormatShownHook({});
             Click(f, dbkOK);
         },
         [](FootnoteDlgTest& t) {
             // The look belongs to the document's reference format rather than to the new note,
             // which is how existing references take it too.
             EXPECT_EQ(1, t.Doc().FootnoteRefFormat[caBold]);
             EXPECT_EQ(1u, t.NoteCount(stFootnotes));
         }},
        {"a typed custom mark",
         [](TFootnoteFrm& f) {
             f.CustomMarkEdt->SetText("#");
             Click(f, dbkOK);
         },
         [](FootnoteDlgTest& t) {
             EXPECT_EQ(1u, t.NoteCount(stFootnotes));
             // The mark is plain text directly in front of the note's group.
             EXPECT_NE(std::string::npos, t.Rtf().find("#{\\footnote")) << t.Rtf();
             EXPECT_FALSE(t.HasSymbolField("Wingdings"));
         }},
        {"a symbol mark keeps its face and code",
         [](TFootnoteFrm& f) {
             // The chooser gets the font and code by reference and could change them. Returning
             // true without touching them accepts the suggestion, 61569, which is 0xF081.
             SetNoteSymbolChooser([](std::string& font, int32_t& code) {
                 EXPECT_EQ("Wingdings", font);
                 EXPECT_EQ(61569, code);
                 return true;
             });
             f.SymbolBtnClick();
             // Shown through the code table: a circled one in a face this system has.
             EXPECT_EQ(u"\u2460", f.CustomMarkEdt->GetTextW());
             // Only the edit uses the replacement face and character. The document must still name
             // Wingdings, which Check looks for.
             EXPECT_EQ(SymbolStandInFaces[0], f.CustomMarkEdt->Font().Name);
             Click(f, dbkOK);
         },
         [](FootnoteDlgTest& t) { EXPECT_TRUE(t.HasSymbolField("Wingdings")); }},
    };
    for (const TNoteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // OK remembers the kind in the options, so without this reset the case after an endnote
        // would open on endnotes.
        Options.Internal.NoteKind = 1;
        Open(kText, 0, 3, 0, 3);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TFootnoteFrm& f) { c.Act(f); });
        c.Check(*this);
        // One undo has to bring the whole text back, even where options and a note were changed
        // together.
        EXPECT_NE(undo, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(messages.empty());
        SetNoteSymbolChooser({});
    }
    // The kind chosen last opens the next time.
    EXPECT_EQ(1, Options.Internal.NoteKind);
}

TEST_F(FootnoteDlgTest, RefusedStartsAndCancelChangeNothing) {
    // Zero and 16384 are refused as out of range, and "x" because it is no number in the
    // footnotes' format.
    for (const char* start : {"0", "16384", "x"}) {
        SCOPED_TRACE(start);
        Open(kText, 0, 3, 0, 3);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        messages.clear();
        Run([&](TFootnoteFrm& f) {
            f.StartAtEdt->SetText(start);
            Click(f, dbkOK);
            EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult());
            // OK and Apply each refuse the entry and report it, which makes the two messages
            // counted below. Cancel then closes the form.
            Click(f, dbkApply);
            EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult());
            Click(f, dbkCancel);
        });
        EXPECT_EQ(2u, messages.size());
        EXPECT_EQ(before, Written());
        EXPECT_EQ(undo, doc->UndoIndex);
    }
}

TEST_F(FootnoteDlgTest, WhatTheDialogShows) {
    Open(kText, 0, 3, 0, 3);
    Run([](TFootnoteFrm& f) {
        // Symbols: the double dagger is number 3.
        Choose(*f.FormatCmbBx, 5);
        f.StartAtEdt->SetText("\u2021");
        EXPECT_EQ(3, f.Footnotes.StartAt);
        EXPECT_EQ("*, \u2020, \u2021, \u00A7, **, \u2020\u2020, \u2021\u2021...", f.FormatCmbBx->Item(5));
        // Restart each page is a footnote rule only.
        Choose(*f.NumberingCmbBx, 2);
        f.EndnoteBtn->SetChecked(true);
        EXPECT_EQ(2, f.NumberingCmbBx->ItemCount());
        // The footnote settings are kept while the endnotes are shown: restart and start mark must
        // both return, although the numbering list was shorter in between.
        f.FootnoteBtn->SetChecked(true);
        EXPECT_EQ(2, f.NumberingCmbBx->ItemIndex());
        EXPECT_EQ("\u2021", f.StartAtEdt->GetText());
        Click(f, dbkCancel);
    });

    // A remembered "This point forward" opens as the selected sections.
    Open("\\sectd\\pard one\\sect\\sectd\\pard two\\par", 1, 1, 1, 1);
    Run([](TFootnoteFrm& f) {
        // Scopes runs parallel to the box's items, so a position found in one is valid as an index
        // in the other.
        const auto at = std::find(f.Scopes.begin(), f.Scopes.end(), int32_t(atThisPointForward));
        ASSERT_NE(f.Scopes.end(), at);
        f.ApplyToCmbBx->SetItemIndex(int(at - f.Scopes.begin()));
        Click(f, dbkApply);
    });
    // This time the selection reaches from the first section into the second, so "selected
    // sections" has a meaning and takes the place of the remembered scope.
    Open("\\sectd\\pard one\\sect\\sectd\\pard two\\par", 0, 1, 1, 1);
    Run([](TFootnoteFrm& f) {
        EXPECT_EQ(atSelectedSections, f.Scope());
        Click(f, dbkCancel);
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(FootnoteDlgTest, SectionModeEditsOneSectionsOptions) {
    Open(kText, 0, 3, 0, 3);
    TNoteOptions foot = First().FootnoteOptions, end = First().EndnoteOptions;
    TInsertNoteOptions options;
    // An arbitrary value that the dialog must hand back untouched, because section mode offers no
    // scope to choose.
    int32_t scope = -7;
    SetFootnoteShownHook([](TFootnoteFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            // Section mode has no insert button: Apply takes over and carries the caption "OK".
            // Looking the OK button up gives null here.
            EXPECT_EQ(nullptr, f.Buttons->ButtonsByKind[dbkOK]);
            EXPECT_FALSE(f.ConvertBtn->Visible());
            EXPECT_FALSE(f.CustomMarkEdt->Visible());
            EXPECT_FALSE(f.ApplyToCmbBx->Visible());
            EXPECT_EQ("OK", f.Buttons->ButtonsByKind[dbkApply]->GetText());
            f.StartAtEdt->SetText("4");
            Click(f, dbkApply);
        });
    });
    EXPECT_EQ(fdrApply, ExecuteFootnoteDialog(*doc, foot, end, true, options, scope));
    EXPECT_EQ(4, foot.StartAt);
    EXPECT_EQ(-7, scope);

    // From the Sections panel: the options of that section only, one undo step.
    Open("\\sectd\\pard one\\sect\\sectd\\pard two\\par", 0, 1, 0, 1);
    const std::string before = Written();
    doc->UpdateSections();
    TSection& second = *doc->SortedSections[1];
    // The hook from above is still installed, so this call also types 4 and applies. The first
    // section has to stay at 1.
    EXPECT_TRUE(EditSectionNoteOptions(*doc, second));
    EXPECT_EQ(1, doc->SortedSections[0]->FootnoteOptions.StartAt);
    // Read through the list again rather than through the reference taken before the edit.
    EXPECT_EQ(4, doc->SortedSections[1]->FootnoteOptions.StartAt);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
    SetFootnoteShownHook([](TFootnoteFrm& f) { forms_testing::AfterShow(f, [&f] { Click(f, dbkCancel); }); });
    EXPECT_FALSE(EditSectionNoteOptions(*doc, *doc->SortedSections[1]));
    EXPECT_EQ(before, Written());
}

TEST_F(FootnoteDlgTest, ConvertNotesTurnsFootnotesIntoEndnotes) {
    Open(kText, 0, 3, 0, 3);
    Run([](TFootnoteFrm& f) { Click(f, dbkOK); });
    // The second note goes in front of the first, at character 1, so there are two notes to
    // convert.
    PlaceCaret(0, 1);
    Run([](TFootnoteFrm& f) { Click(f, dbkOK); });
    ASSERT_EQ(2u, NoteCount(stFootnotes));
    PlaceCaret(1, 2);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    SetConvertNotesShownHook([](TConvertNotesForm& f) {
        forms_testing::AfterShow(f, [&f] {
            // There are only footnotes, so turning endnotes into footnotes and swapping are both
            // unavailable.
            EXPECT_TRUE(f.ToEndnotesBtn->Checked());
            EXPECT_FALSE(f.ToFootnotesBtn->Enabled());
            EXPECT_FALSE(f.SwapBtn->Enabled());
            Click(f, dbkOK);
        });
    });
    Run([](TFootnoteFrm& f) {
        ASSERT_TRUE(f.ConvertBtn->Enabled());
        f.ConvertBtn->Click();
        // The conversion has already been made, so the button now says "Close", and pressing it
        // does not take the conversion back.
        EXPECT_EQ("Close", f.Buttons->ButtonsByKind[dbkCancel]->GetText());
        Click(f, dbkCancel);
    });
    EXPECT_EQ(0u, NoteCount(stFootnotes));
    EXPECT_EQ(2u, NoteCount(stEndnotes));
    // Both notes are converted in a single step, and one undo returns them.
    EXPECT_EQ(undo + 1, doc->UndoIndex);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST(SymbolFontCodes, CodesOfMissingSymbolFacesStandForUnicode) {
    struct TCase {
        const char* Face;
        uint32_t Code;
        char32_t Expected;
    };
    // Codes count with or without the 0xF000 offset, so 0xF081 and 0x81 mean the same sign, but
    // 0x1F061 is out of range. Face names match in any case. The circled numbers run on: 0x8A is
    // nine after 0x81, so U+2460 becomes U+2469. Zero means there is no counterpart.
    const TCase cases[] = {
        {"Wingdings", 61569, U'\u2460'}, {"wingdings", 0x8A, U'\u2469'}, {"Wingdings", 0x9F, U'\u2022'},
        {"Wingdings", 0xFC, U'\u2714'},  {"Symbol", 0xF061, U'\u03B1'},  {"Symbol", 0xB7, U'\u2022'},
        {"Symbol", 0xFE, U'\u23AD'},     {"Symbol", 0x80, 0},            {"Symbol", 0x1F, 0},
        {"Symbol", 0x1F061, 0},          {"Arial", 0x61, 0},
        // letters of the other faces of signs are pictures, not letters
        {"Wingdings", 'J', U'\u263A'},   {"Wingdings", 'A', U'\u270C'},   {"Wingdings", 0xD8, U'\u27A2'},
        {"Wingdings", 0xB7, U'\U0001F550'},  // beyond the basic plane
        {"Webdings", 0x21, U'\U0001F577'}, {"Webdings", 0xF061, U'\u2714'}, {"Webdings", 0x80, U'\U0001F6B9'},
        {"Zapf Dingbats", 0x21, U'\u2701'}, {"ZapfDingbats", 0x48, U'\u2605'}, {"ITC Zapf Dingbats", 0xA8, U'\u2663'},
        {"Zapf Dingbats", 0xAC, U'\u2460'}, {"Zapf Dingbats", 0xF0, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Expected, SymbolFontCharToUnicode(c.Face, c.Code)) << c.Face << c.Code;
    // as text, a picture beyond the basic plane is a surrogate pair
    EXPECT_EQ(u"\U0001F577", SymbolFontCharText("Webdings", 0x21));
    // An ordinary text face has no mapping, and the text form reports that as an empty string.
    EXPECT_EQ(u"", SymbolFontCharText("Arial", 0x21));
}

}  // namespace
