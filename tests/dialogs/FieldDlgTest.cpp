// The Field dialog opened by Insert Field and by the field properties: the
// instruction each of the 25 kinds builds, what edited instructions open
// on and keep, the bookmarks note references are given, and that OK is one
// undo step while Cancel changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "dialogs/fields/FieldDlg.h"
#include "editing/fields/FieldTable.h"
#include "platform/ui/Simulate.h"

namespace {

using forms_testing::FocusOn;

using dialog_test::Choose;

// Opens the Field dialog through command 3630 and drives it with keys and clicks, then reads the
// resulting instructions back from the document's rebuilt field table. Date and time pictures come
// from the fixture's own formats with the language fixed at 1033, so the expected strings do not
// depend on the user's settings. Written, taken before and after, shows whether undo or Cancel
// restored the whole document.
class FieldDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedFormats_ = Options.DateTimeFormats;
        Options.DateTimeFormats = &formats;
        SetDateFormatsUserLang(1033);
    }
    // Options must stop pointing at formats before the fixture is destroyed.
    void TearDown() override {
        SetFieldShownHook({});
        SetDateFormatsUserLang(0);
        Options.DateTimeFormats = savedFormats_;
        DialogTest::TearDown();
    }
    // act has to end the dialog itself, with Ok or Cancel, since nothing here closes it
    // afterwards.
    void Run(std::function<void(TFieldForm&)> act) {
        SetFieldShownHook([act](TFieldForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(3630);
    }
    static void Ok(TFieldForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TFieldForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Moves to a row of a list with the arrow keys, as the user does.
    static void KeyTo(platform::ui::ListBox& list, int row) {
        // Focus and Home come first so that the result does not depend on the earlier selection:
        // row 3 is Home and then three Downs. The assertion ends only this helper, not the calling
        // test.
        FocusOn(list);
        platform::ui::SimulateKey(platform::ui::VK_HOME);
        for (int k = 0; k < row; ++k) platform::ui::SimulateKey(platform::ui::VK_DOWN);
        ASSERT_EQ(list.ItemIndex(), row);
    }
    // Finds the row by the number stored with the item, so callers need not know where a format
    // stands in the list. Object 20 of the time list, for example, is "h:mm tt".
    static void KeyToObject(platform::ui::ListBox& list, intptr_t object) {
        for (int i = 0; i < list.ItemCount(); ++i)
            if (list.ItemObject(i) == object) return KeyTo(list, i);
        ADD_FAILURE() << "no item for " << object;
    }
    std::vector<std::string> Instructions() {
        // The table is rebuilt on each call so that it reflects the insertion, edit or undo just
        // made. The result follows the order of the fields in the document, and entries of other
        // kinds are left out.
        RebuildFieldTable(*doc);
        std::vector<std::string> out;
        for (TField* f : FieldsByPosition(*doc))
            if (f->Kind == fkField) out.push_back(f->Instruction);
        return out;
    }

    TDateTimeFormatInfo formats;

private:
    TDateTimeFormatInfo* savedFormats_ = nullptr;
};

// A bookmark, a heading style and a footnote (with no bookmark on it).
constexpr char kFixture[] =
    "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}"
    "\\pard\\plain\\lang1033 {\\*\\bkmkstart bm}one{\\*\\bkmkend bm} two"
    "{\\chftn{\\footnote \\pard\\plain {\\chftn} A note of some length to be cut short.}}\\par";

// Kind is at once the index into kFieldKinds and the row in the dialog's list. With an empty Act
// the instruction is what the dialog builds from its defaults.
struct TKindCase {
    int Kind;
    std::function<void(TFieldForm&)> Act;  // beyond picking the kind
    const char* Instruction;               // of the inserted field
};

TEST_F(FieldDlgTest, TheInstructionOfEveryKind) {
    auto date = [](TFieldForm& f) { KeyToObject(*f.DateLstBx, 5); };  // "yyyy-MM-dd"
    const TKindCase cases[] = {
        {0, {}, "TITLE \\* MERGEFORMAT"},
        {1, {}, "SUBJECT \\* MERGEFORMAT"},
        {2, {}, "COMMENTS \\* MERGEFORMAT"},
        {3, [](TFieldForm& f) { Choose(*f.CaseCmbBx, 4); }, "KEYWORDS \\* Caps \\* MERGEFORMAT"},
        {4, {}, "AUTHOR \\* MERGEFORMAT"},
        {5, {}, "LASTSAVEDBY \\* MERGEFORMAT"},
        {6, [](TFieldForm& f) { Choose(*f.CaseCmbBx, 2); }, "FILENAME \\* Lower \\* MERGEFORMAT"},
        {7, {}, "FILENAME \\p \\* MERGEFORMAT"},
        {8, {}, "FILESIZE \\* Arabic \\* MERGEFORMAT"},
        {9, {}, "FILESIZE \\k \\* Arabic \\* MERGEFORMAT"},
        {10, date, "CREATEDATE \\@ \"yyyy-MM-dd\" \\* MERGEFORMAT"},
        {11, date, "SAVEDATE \\@ \"yyyy-MM-dd\" \\* MERGEFORMAT"},
        {12, date, "PRINTDATE \\@ \"yyyy-MM-dd\" \\* MERGEFORMAT"},
        {13, date, "DATE \\@ \"yyyy-MM-dd\" \\* MERGEFORMAT"},
        {14, [](TFieldForm& f) { KeyToObject(*f.TimeLstBx, 20); }, "TIME \\@ \"h:mm tt\" \\* MERGEFORMAT"},
        {15, {}, "NUMPAGES \\* Arabic \\* MERGEFORMAT"},
        {16, [](TFieldForm& f) { Choose(*f.NumberCmbBx, 3); }, "NUMWORDS \\* roman \\* MERGEFORMAT"},
        {17, {}, "NUMCHARS \\* Arabic \\* MERGEFORMAT"},
        {18, {}, "PAGE \\* MERGEFORMAT"},
        {19, [](TFieldForm& f) { Choose(*f.CaseCmbBx, 1); }, "SECTION \\* Upper \\* Arabic \\* MERGEFORMAT"},
        {20, {}, "SECTIONPAGES \\* Arabic \\* MERGEFORMAT"},
        {21,
         [](TFieldForm& f) {
             // A page number has no letter case to choose, so only the number format is offered.
             // No bookmark is picked here either: "bm" is the only one in the document and is
             // already selected.
             EXPECT_FALSE(f.CaseCmbBx->Visible());
             platform::ui::SimulateClick(*f.HyperlinkChkBx);
             Choose(*f.NumberCmbBx, 2);
         },
         "PAGEREF \"bm\" \\h \\* ALPHABETIC \\* MERGEFORMAT"},
        {22, {}, "STYLEREF \"Heading 1\" \\* MERGEFORMAT"},
        {23, [](TFieldForm& f) { platform::ui::SimulateClick(*f.SearchBottomRb, 6, 10); },
         "STYLEREF \\n \"Heading 1\" \\l \\* MERGEFORMAT"},
        {24,
         [](TFieldForm& f) {
             // Unlike the single bookmark of PAGEREF, the single note is not preselected, so OK
             // stays grey until the user picks it.
             EXPECT_FALSE(f.Buttons->ButtonsByKind[dbkOK]->Enabled()) << "no note chosen yet";
             KeyTo(*f.NoteLstBx[0], 0);
             EXPECT_TRUE(f.Buttons->ButtonsByKind[dbkOK]->Enabled());
         },
         "NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT"},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(kFieldKinds[c.Kind].Name);
        // The document is opened afresh for each kind, so bookmarks and fields from the previous
        // case cannot affect this one.
        Open(kFixture, 0, 3, 0, 3);
        const std::string before = Written();
        const size_t fieldsBefore = Instructions().size();
        Run([&](TFieldForm& f) {
            KeyTo(*f.FieldsLstBx, c.Kind);
            EXPECT_EQ(f.DescriptionLbl->GetText(), std::string(kFieldKinds[c.Kind].Description) + ".");
            if (c.Act) c.Act(f);
            Ok(f);
        });
        const std::vector<std::string> now = Instructions();
        ASSERT_EQ(now.size(), fieldsBefore + 1);
        // Searches the whole list, so the check does not rely on where the new field falls among
        // the others.
        EXPECT_NE(std::find(now.begin(), now.end(), c.Instruction), now.end()) << now.back();
        // A single undo must take back everything OK did. For NOTEREF that includes the "_Ref1"
        // bookmark put on the note, which the comparison of the written document would reveal.
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(FieldDlgTest, PicturesAreQuotedAndEscaped) {
    const struct {
        const char* Override;
        int Case;
        const char* Instruction;
    } cases[] = {
        {"dddd, MMMM d, yyyy", 1, "DATE \\@ \"dddd, MMMM d, yyyy\" \\* Upper \\* MERGEFORMAT"},
        {"dd'\"'MM", 0, "DATE \\@ \"dd'\\\"'MM\" \\* MERGEFORMAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Override);
        // Entry 2 of the overrides is the picture listed as object 2 below, so each case puts its
        // own picture into the list. In the second case the quote inside dd'"'MM must come out as
        // \" because the picture itself stands between quotes.
        formats.LangInfo(1033).Overrides[2] = c.Override;
        Open(kFixture, 0, 3, 0, 3);
        Run([&](TFieldForm& f) {
            KeyTo(*f.FieldsLstBx, 13);
            KeyToObject(*f.DateLstBx, 2);
            // Row 0 adds no case switch and row 1 adds "\* Upper".
            Choose(*f.CaseCmbBx, c.Case);
            Ok(f);
        });
        EXPECT_EQ(Instructions().back(), c.Instruction);
    }
}

TEST_F(FieldDlgTest, OkWaitsForABookmarkOrANoteToReferTo) {
    const struct {
        int Kind;
        bool Ok;
    } cases[] = {{21, false}, {24, false}, {22, true}, {0, true}};
    Open("\\pard\\plain no bookmarks, no notes\\par", 0, 0, 0, 0);
    const std::string before = Written();
    Run([&](TFieldForm& f) {
        // All the kinds are visited in one dialog, so OK has to change both ways: grey for 21 and
        // 24, then enabled again for 22 and 0, which need neither a bookmark nor a note.
        for (const auto& c : cases) {
            KeyTo(*f.FieldsLstBx, c.Kind);
            EXPECT_EQ(f.Buttons->ButtonsByKind[dbkOK]->Enabled(), c.Ok) << kFieldKinds[c.Kind].Name;
        }
        // The last case left OK enabled, so the dialog goes back to a kind without a target before
        // Enter is tried.
        KeyTo(*f.FieldsLstBx, 21);
        platform::ui::SimulateKey(platform::ui::VK_RETURN);  // Enter on a greyed OK does nothing
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
}

TEST_F(FieldDlgTest, CancelLeavesTheDocumentAsItWas) {
    Open(kFixture, 0, 3, 0, 3);
    const std::string before = Written();
    Run([](TFieldForm& f) {
        KeyTo(*f.FieldsLstBx, 24);
        KeyTo(*f.NoteLstBx[0], 0);
        Cancel(f);
    });
    EXPECT_EQ(Written(), before);
    // Picking a note in the list must not mark it yet. The bookmark is made only when OK is
    // pressed.
    EXPECT_EQ(FindBookmark(*doc, "_Ref1"), nullptr);
}

TEST_F(FieldDlgTest, NoteReferencesReuseTheirBookmark) {
    Open(kFixture, 0, 3, 0, 3);
    // line is the text expected for the only note in the list. The count of 1 also shows that a
    // reference inserted earlier adds no second entry.
    auto insertNoteRef = [this](const char* line) {
        Run([line](TFieldForm& f) {
            KeyTo(*f.FieldsLstBx, 24);
            EXPECT_EQ(f.NoteLstBx[0]->ItemCount(), 1);
            EXPECT_EQ(f.NoteLstBx[0]->Item(0), line);
            KeyTo(*f.NoteLstBx[0], 0);
            Ok(f);
        });
    };
    // The note text is cut after "to", marked with dots and followed by the page of the note.
    insertNoteRef("A note of some length to... (page 1)");
    const TDocPos caret = doc->Caret;
    insertNoteRef("A note of some length to... (page 1)");
    EXPECT_EQ(doc->Caret.Par, caret.Par);
    const std::vector<std::string> now = Instructions();
    // Both fields name the same bookmark: the second insertion finds the one the first put on the
    // note, and no "_Ref2" appears.
    EXPECT_EQ(std::count(now.begin(), now.end(), "NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT"), 2);
    EXPECT_EQ(FindBookmark(*doc, "_Ref2"), nullptr);

    // With "_Ref1" taken by another bookmark the note gets "_Ref2".
    Open("\\pard\\plain {\\*\\bkmkstart _Ref1}one{\\*\\bkmkend _Ref1}{\\chftn{\\footnote \\pard\\plain {\\chftn} N.}}\\par",
         0, 0, 0, 0);
    // A note this short is shown whole, without dots.
    insertNoteRef("N. (page 1)");
    EXPECT_EQ(Instructions().back(), "NOTEREF \"_Ref2\" \\f \\* MERGEFORMAT");
}

TEST_F(FieldDlgTest, EditedFieldsOpenOnTheirSwitchesAndKeepTheirOwnValues) {
    Open("\\pard\\plain\\lang1033 {\\*\\bkmkstart a}x{\\*\\bkmkend a}{\\*\\bkmkstart b}y{\\*\\bkmkend b}"
         "{\\*\\bkmkstart c}z{\\*\\bkmkend c}"
         "{\\field{\\*\\fldinst PAGEREF a \\\\h}{\\fldrslt 1}}{\\field{\\*\\fldinst PAGEREF b}{\\fldrslt 1}}"
         "{\\field{\\*\\fldinst PAGEREF c \\\\* roman}{\\fldrslt i}}"
         "{\\field{\\*\\fldinst DATE \\\\@ \"d-M-yyyy HH\" \\\\* Lower}{\\fldrslt x}}\\par",
         0, 0, 0, 0);
    RebuildFieldTable(*doc);
    std::vector<TField*> pageRefs, dates;
    for (TField* f : FieldsByPosition(*doc))
        if (f->Kind == fkField) (f->Type == ftPageRef ? pageRefs : dates).push_back(f);
    ASSERT_EQ(pageRefs.size(), 3u);
    ASSERT_EQ(dates.size(), 1u);
    const std::string before = Written();
    SetFieldShownHook([](TFieldForm& f) {
        forms_testing::AfterShow(f, [&f] {
            // The switches shown are those of the field for "a", the first one passed: \h is set
            // and there is no number format, although "b" has no \h and "c" asks for roman.
            EXPECT_EQ(f.Kind(), 21);
            EXPECT_EQ(f.BookmarkLstBx->ItemIndex(), -1) << "three bookmarks: none selected";
            EXPECT_TRUE(f.HyperlinkChkBx->Checked());
            EXPECT_EQ(f.NumberCmbBx->GetText(), "Use Default Numbering");
            Ok(f);
        });
    });
    ASSERT_TRUE(EditFieldsByDialog(*doc, pageRefs));
    // OK gives all three the switches shown while each keeps its own bookmark, so "b" gains \h and
    // "c" loses "\* roman". The DATE field was not passed and stays as it was, without
    // MERGEFORMAT.
    EXPECT_EQ(Instructions(), (std::vector<std::string>{"PAGEREF \"a\" \\h \\* MERGEFORMAT",
                                                        "PAGEREF \"b\" \\h \\* MERGEFORMAT",
                                                        "PAGEREF \"c\" \\h \\* MERGEFORMAT",
                                                        "DATE \\@ \"d-M-yyyy HH\" \\* Lower"}));
    // One undo reverts all three edits together.
    UndoOperations(*doc, false);
    EXPECT_EQ(Written(), before);

    // A picture the list does not offer is kept and shown first.
    SetFieldShownHook([](TFieldForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_EQ(f.Kind(), 13);
            EXPECT_EQ(f.DateLstBx->ItemIndex(), 0);
            // Row 2 is Lower, read from the "\* Lower" of the field. Choosing row 1 replaces it
            // with Upper, and the picture "d-M-yyyy HH" must survive the change.
            EXPECT_EQ(f.CaseCmbBx->ItemIndex(), 2);
            Choose(*f.CaseCmbBx, 1);
            Ok(f);
        });
    });
    RebuildFieldTable(*doc);
    ASSERT_TRUE(EditFieldsByDialog(*doc, {dates[0]}));
    EXPECT_EQ(Instructions().back(), "DATE \\@ \"d-M-yyyy HH\" \\* Upper \\* MERGEFORMAT");
}

}  // namespace
