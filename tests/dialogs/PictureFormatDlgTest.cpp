// The Picture dialog opened by its command: sizes and scales typed, the
// aspect lock, fit to page, mixed selections, refused values, and OK as
// one undo step.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/PictureFormatDlg.h"
#include "document/model/DocSelection.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/styles/Formats.h"
#include "platform/gdi/Bitmap.h"

namespace {

// An 8 x 8 pixel picture of the given natural size in twips, at the scales.
std::string Picture(int32_t width, int32_t height, int32_t scaleX = 100, int32_t scaleY = 100) {
    // The tests compare sizes, scales and the written text, so a small picture of one flat colour
    // will do.
    platform::Bitmap bitmap(8, 8, 24);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) bitmap.SetPixel(x, y, 0x336699);
    std::string hex;
    // Each byte of the PNG becomes two hex digits, the high half first: 0x89, with which a PNG
    // begins, gives "89". The byte has to be unsigned, since a signed one from 0x80 up would shift
    // to a negative index into the digits.
    for (unsigned char c : EncodePng(bitmap)) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    // The space after the last scale ends that control word; without it the digits "89" of the
    // data would run into the number and 100 would read as 10089. A picture holds exactly one
    // opening brace, which OpenPictures counts on.
    return "{\\pict\\pngblip\\picwgoal" + std::to_string(width) + "\\pichgoal" + std::to_string(height) +
           "\\picscalex" + std::to_string(scaleX) + "\\picscaley" + std::to_string(scaleY) + " " + hex + "}";
}

// Opens pictures, works the dialog from inside its shown hook and reads the outcome back from the
// document's selection. A test hands its actions to Run, and those actions must also close the
// dialog.
class PictureFormatDlgTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        // The hook is set outside the fixture object and would still be there for a later test, so
        // it is emptied before the base class tears down.
        SetPictureFormatShownHook({});
        DialogTest::TearDown();
    }
    // The body's first paragraph holds the pictures; all of them selected.
    void OpenPictures(const std::string& pictures) {
        const std::string body = "\\pard " + pictures + "\\par";
        // The selection runs from position 0 to the number of opening braces, one position to a
        // picture: two pictures give 0 to 2. Another group inside the text would make the
        // selection too long.
        Open(body.c_str(), 0, 0, 0, int32_t(std::count(pictures.begin(), pictures.end(), '{')));
    }
    void Run(std::function<void(TObjectFormatForm&)> act) {
        // The hook has to be in place before the command runs, because the command comes back only
        // when the dialog is closed. The action is copied into both lambdas, as the inner one runs
        // later than the hook itself.
        SetPictureFormatShownHook([act](TObjectFormatForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(15000);
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }

    // "scaleX x scaleY" of each selected picture, with "L" when locked and
    // "F" when fitted.
    std::string Scales() {
        // The values come from the document's objects and not from the form, so they show what OK
        // really stored. Two locked pictures at 60 % read "60x60 L / 60x60 L".
        std::vector<TSelectedObject> objects;
        SelectedObjects(*doc, &objects);
        std::string out;
        for (const TSelectedObject& o : objects) {
            if (!out.empty()) out += " / ";
            out += std::to_string(o.Object->ScaleX) + "x" + std::to_string(o.Object->ScaleY);
            if (o.Object->LockAspectRatio) out += " L";
            if (o.Object->Fitted) out += " F";
        }
        return out;
    }
};

TEST_F(PictureFormatDlgTest, OkAppliesTheChoiceToEveryPictureAsOneUndoStep) {
    struct TCase {
        const char* Name;
        std::string Pictures;
        std::function<void(TObjectFormatForm&)> Act;
        const char* Expected;  // Scales() after OK
    };
    // 1440 twips make an inch, so this picture is naturally 1 in wide and 0.5 in high.
    const std::string one = Picture(1440, 720);
    const TCase cases[] = {
        {"an inch wide at 100 % reads 1 in, a 2 in width is 200 % in both with the lock", one,
         [](TObjectFormatForm& f) {
             EXPECT_EQ("1\"", f.WidthEdt->GetText());
             // The size edit counts in hundredths of an inch, and its range follows from the
             // scale's 5 % to 1000 %: of a natural 1 in that is 5 and 1000 hundredths.
             EXPECT_EQ(5, f.WidthEdt->Min);      // 0.05 in
             EXPECT_EQ(1000, f.WidthEdt->Max);   // 10 in
             f.LockAspectChkBx->SetChecked(true);
             f.WidthEdt->SetText("2");
             // 2 in over the natural 1 in is 200 %. The lock carries that to the height, whose 0.5
             // in then reads 1 in.
             EXPECT_EQ("200%", f.ZoomHeightEdt->GetText());
             EXPECT_EQ("1\"", f.HeightEdt->GetText());
         },
         "200x200 L"},
        {"without the lock only the typed scale changes", one,
         [](TObjectFormatForm& f) {
             f.LockAspectChkBx->SetChecked(false);
             f.ZoomHeightEdt->SetText("150");
             // 150 % of the natural 0.5 in is 0.75 in, while the width keeps its 100 %.
             EXPECT_EQ("0.75\"", f.HeightEdt->GetText());
         },
         "100x150"},
        {"a width of a third cuts the thousandths off", Picture(4320, 720),
         [](TObjectFormatForm& f) {
             f.LockAspectChkBx->SetChecked(false);
             // 4320 twips are 3 in, so 1 in is 33.33 % and is stored as 33.
             f.WidthEdt->SetText("1");
         },
         "33x100"},
        {"50 % and 80 % show blank; 60 with the lock sets both of both", Picture(1440, 720, 50, 50) + Picture(1440, 720, 80, 80),
         [](TObjectFormatForm& f) {
             EXPECT_EQ("", f.ZoomWidthEdt->GetText());
             EXPECT_EQ("", f.ZoomHeightEdt->GetText());
             // The natural sizes agree, but at 50 % and 80 % the widths are 0.5 in and 0.8 in, so
             // there is no common width to show either.
             EXPECT_EQ("", f.WidthEdt->GetText());
             f.LockAspectChkBx->SetChecked(true);
             f.ZoomWidthEdt->SetText("60");
         },
         "60x60 L / 60x60 L"},
        {"different natural sizes leave the size edits blank and off, the scales work",
         Picture(1440, 720) + Picture(2880, 720),
         [](TObjectFormatForm& f) {
             // The natural widths are 1 in and 2 in, so one typed width would mean a different
             // scale for each picture.
             EXPECT_EQ("", f.WidthEdt->GetText());
             EXPECT_FALSE(f.WidthEdt->Enabled());
             EXPECT_FALSE(f.HeightEdt->Enabled());
             f.LockAspectChkBx->SetChecked(false);
             f.ZoomWidthEdt->SetText("120");
         },
         "120x100 / 120x100"},
        {"fit to page turns every size and scale control off", one,
         [](TObjectFormatForm& f) {
             // The lock is cleared while its box can still be used, since fitting to the page
             // turns that box off too. The expected text therefore has no "L".
             f.LockAspectChkBx->SetChecked(false);
             f.FitPageChkBx->SetChecked(true);
             for (platform::ui::Control* c : std::initializer_list<platform::ui::Control*>{
                      f.WidthEdt, f.HeightEdt, f.ZoomWidthEdt, f.ZoomHeightEdt, f.LockAspectChkBx})
                 EXPECT_FALSE(c->Enabled());
         },
         "100x100 F"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenPictures(c.Pictures);
        // The text is kept to be compared after a single undo. For the rows with two pictures this
        // shows that one step takes back the change to both.
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TObjectFormatForm& f) {
            c.Act(f);
            Ok(f);
        });
        EXPECT_EQ(c.Expected, Scales());
        EXPECT_EQ(undo + 1, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(messages.empty());
        // Emptied so that a message in a failing row is not counted again in the next one.
        messages.clear();
    }
}

TEST_F(PictureFormatDlgTest, RefusedValuesAndCancelChangeNothing) {
    struct TCase {
        const char* Name;
        std::function<void(TObjectFormatForm&)> Act;
        const char* Message;  // "" for Cancel
    };
    const TCase cases[] = {
        {"scale above 1000", [](TObjectFormatForm& f) { f.ZoomWidthEdt->SetText("1200"); },
         "The number must be between 5% and 1000%."},
        {"not a number", [](TObjectFormatForm& f) { f.HeightEdt->SetText("wide"); }, "The specified number is invalid."},
        {"cancel after typing", [](TObjectFormatForm& f) { f.ZoomWidthEdt->SetText("300"); }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenPictures(Picture(1440, 720));
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        messages.clear();
        Run([&](TObjectFormatForm& f) {
            c.Act(f);
            if (*c.Message) {
                Ok(f);
                // A refused OK leaves the form without a modal result. The Cancel below then
                // closes it, or the command in Run would not come back.
                EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult());  // stays open
            }
            Cancel(f);
        });
        EXPECT_EQ(before, Written());
        EXPECT_EQ(undo, doc->UndoIndex);
        if (*c.Message) {
            // An assertion that stops the test, because the next line reads the first message.
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.Message, messages[0]);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

// A damaged file's picture of no natural size: the size edits stay off and
// typing into them cannot divide by its zero width; the scales still work.
TEST_F(PictureFormatDlgTest, ANaturalSizeOfZeroKeepsTheSizeEditsOff) {
    // Either side being zero is enough to turn both size edits off, so each is tried alone and
    // then both together.
    for (const TObjectFormat& zero : {TObjectFormat{0, 720}, TObjectFormat{1440, 0}, TObjectFormat{0, 0}}) {
        std::vector<TObjectFormat> formats{zero};
        SetPictureFormatShownHook([](TObjectFormatForm& f) {
            forms_testing::AfterShow(f, [&f] {
                EXPECT_FALSE(f.WidthEdt->Enabled());
                EXPECT_FALSE(f.HeightEdt->Enabled());
                EXPECT_EQ("", f.WidthEdt->GetText());
                // With the lock off the typed 40 % stays with the height, and the width must keep
                // its 100 %.
                f.LockAspectChkBx->SetChecked(false);
                // Text set from code reaches an edit that is turned off as well. The scales
                // checked at the end show that neither "2" had an effect.
                f.WidthEdt->SetText("2");
                f.HeightEdt->SetText("2");
                f.ZoomHeightEdt->SetText("40");
                f.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        });
        // The dialog is run without a document here; it writes the accepted scales back into the
        // list it was given.
        ASSERT_TRUE(ExecutePictureFormatDialog(formats));
        EXPECT_EQ(100, formats[0].ScaleX);
        EXPECT_EQ(40, formats[0].ScaleY);
    }
}

}  // namespace
