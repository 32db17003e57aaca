// Save As eBook: the dialog's checks, the remembered metadata, the book
// written with the entries, and a book that cannot be written reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/save/EbookCommand.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/system/Shell.h"
#include "platform/ui/Simulate.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/zip/Zip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A date is a year, a year and month, or a full date, with two digits for month and day and
// nothing after them. The day is checked against 31 whatever the month, so 2012-02-31 passes and
// 2012-01-32 does not. Empty text is refused by this function, yet the dialog lets an empty date
// box through, as the last run of the writing test shows.
TEST(EbookCommand, Dates) {
    const struct {
        const char16_t* date;
        bool valid;
    } cases[] = {{u"2012", true},        {u"2012-07", true},      {u"2012-07-31", true}, {u"2012-02-31", true},
                 {u"2012-7-31", false},  {u"2012-02-30x", false}, {u"0000", false},      {u"2012-13", false},
                 {u"2012-00-10", false}, {u"2012-01-32", false},  {u"abcd", false},      {u"", false}};
    for (const auto& c : cases) {
        const std::u16string d = c.date;
        // The dates are plain ASCII, so narrowing each character for the failure text loses
        // nothing.
        EXPECT_EQ(IsValidEbookDate(d), c.valid) << std::string(d.begin(), d.end());
    }
}

TEST(EbookCommand, RememberedMetadataRoundTripsAndSurvivesDamage) {
    TSaveDocAsEbook_Options o;
    o.Title = u"T\u00E9";
    o.Publisher = u"P";
    o.Date = u"1995";
    const std::string blob = EncodeEbookMeta(o);
    // Each entry starts with a three-letter tag, and the title is the first one written.
    EXPECT_EQ(blob.substr(0, 3), "TTL");
    const TSaveDocAsEbook_Options back = DecodeEbookMeta(blob);
    EXPECT_EQ(back.Title, o.Title);
    EXPECT_EQ(back.Publisher, o.Publisher);
    EXPECT_EQ(back.Date, o.Date);
    // A field that was empty when encoded comes back empty.
    EXPECT_TRUE(back.Author.empty());
    // An unknown tag is skipped; a length past the end stops the read.
    const std::string odd = std::string("XYZ\x02\0\0\0ab", 9) + blob;
    // The foreign entry is 9 bytes: a tag of 3, a length of 4 with the lowest byte first (here 2),
    // and 2 bytes of data. The reader has to step over exactly these to land on "TTL". The
    // explicit 9 in the string's constructor is needed because the zero bytes would otherwise end
    // the literal early.
    EXPECT_EQ(DecodeEbookMeta(odd).Title, o.Title);
    // The date is the last entry, so losing one byte makes its length reach past the end. It is
    // then dropped whole instead of being shortened, while the title read before it stays.
    const std::string cut = blob.substr(0, blob.size() - 1);
    EXPECT_EQ(DecodeEbookMeta(cut).Title, o.Title);
    EXPECT_TRUE(DecodeEbookMeta(cut).Date.empty());
}

// Carries values both ways: Target, Title and Date go into the dialog, and the two proposals come
// back out. The tests fill the first three by position, so their order matters.
struct TRun {
    std::string Target;
    std::u16string Title;   // typed into the title box; empty: keep the proposal
    std::u16string Date;
    std::u16string ProposedTitle, ProposedPublisher;
};

// Runs the whole command with the file box and the user's typing replaced by hooks. The result is
// the command's own code: 0 when the book was written, 1 when the dialog was cancelled, 2 when
// writing failed.
uint8_t RunCommand(TDoc& doc, TRun& run) {
    TEbookCommandHooks hooks;
    hooks.ChooseFile = [&](std::string& name) {
        name = run.Target;
        return true;
    };
    hooks.Shown = [&](TEbookForm& form) {
        // The proposals are read while the dialog is being shown, before the action below types
        // over them. Boxes 0, 4 and 9 are title, publisher and date.
        run.ProposedTitle = form.Edits[0]->GetTextW();
        run.ProposedPublisher = form.Edits[4]->GetTextW();
        forms_testing::AfterShow(form, [&] {
            if (!run.Title.empty()) form.Edits[0]->SetTextW(run.Title);
            form.Edits[4]->SetTextW(u"House");
            form.Edits[9]->SetTextW(run.Date);
            form.Buttons->ButtonsByKind[dbkOK]->Click();
            // A refused entry keeps the dialog open: cancel it then.
            if (form.GetModalResult() == platform::ui::kModalNone) form.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    };
    TEbookCommandHooks old = SetEbookCommandHooks(hooks);
    const uint8_t r = SaveAsEbookCommand(doc);
    // The hooks refer to run and to locals here, so the former set goes back before they go out of
    // scope.
    SetEbookCommandHooks(old);
    return r;
}

// The three runs build on each other: they share one list of messages, whose size goes 0, 1, 2,
// and the last run relies on the publisher "House" that the first one left behind.
TEST(EbookCommand, WritesTheBookAndReportsOneThatCannotBeWritten) {
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(doc, "{\\rtf1\\ansi Hello\\par }"));
    // The file name is set by hand because the text was loaded from memory. It is the source of
    // the proposed title and the key under which the metadata is remembered.
    doc.FileName = (dir / "story.rtf").string();
    testing_support::MessageCatcher catcher;

    TRun ok{(dir / "story.epub").string(), u"", u"2012-07"};
    EXPECT_EQ(RunCommand(doc, ok), 0);
    EXPECT_EQ(ok.ProposedTitle, u"story");  // no title property: the file's name
    std::string opf;
    TUnpackedZip zip(testing_support::ReadFileBytes(dir / "story.epub"));
    ASSERT_TRUE(zip.Read("Ops/content.opf", opf));
    EXPECT_NE(opf.find("<dc:title>story</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<dc:date>2012-07</dc:date>"), std::string::npos);
    EXPECT_TRUE(catcher.messages.empty());
    // Remembered for the document, in the list the settings keep.
    ASSERT_EQ(OptionsHolder().EbookMeta.count(doc.FileName), 1u);
    // The operator would add an empty entry for an unknown name, so the count is asserted first.
    const std::vector<uint8_t>& blob = OptionsHolder().EbookMeta[doc.FileName];
    EXPECT_EQ(DecodeEbookMeta(std::string(blob.begin(), blob.end())).Date, u"2012-07");

    // A bad date keeps the dialog open with the reason; nothing is written.
    TRun bad{(dir / "bad.epub").string(), u"x", u"2012-7-31"};
    // The 1 comes from Cancel: OK was refused, the dialog had no result yet, and RunCommand then
    // closed it.
    EXPECT_EQ(RunCommand(doc, bad), 1);
    EXPECT_FALSE(fs::exists(dir / "bad.epub"));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("YYYY-MM-DD"), std::string::npos);

    // Another document is offered the last book's publisher.
    TDoc other(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(other, "{\\rtf1\\ansi Other\\par }"));
    other.FileName = (dir / "other.rtf").string();
    fs::create_directory(dir / "other.epub");  // in the way of the book
    TRun failed{(dir / "other.epub").string(), u"", u""};
    // The entries are accepted here, so the command gets as far as writing and fails there, which
    // gives 2 and not 1.
    EXPECT_EQ(RunCommand(other, failed), 2);
    EXPECT_EQ(failed.ProposedPublisher, u"House");
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_NE(catcher.messages[1].Text.find("Error writing file"), std::string::npos);
    // The failed write must leave alone what stood at the target path.
    EXPECT_TRUE(fs::is_directory(dir / "other.epub"));
}

// The whole text has to be one finite number of zero or more, with either a point or a comma. Text
// after the number, as in "2cm", is refused, and so are "inf", "nan" and "1e999", which is too
// large for a double.
TEST(EbookCommand, MarginValues) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"0.5", true}, {"0,5", true},  {"0", true},    {"12", true},     {"-1", false},  {"abc", false},
                 {"", false},   {"inf", false}, {"nan", false}, {"1e999", false}, {"2cm", false}, {"1.5.", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidEbookMargin(c.text), c.valid) << c.text;
}

// Drives the margins or exceptions dialog with `action`, then presses OK
// (and Cancel when OK was refused).
bool RunSubDialog(bool margins, std::function<void(TStdDlgForm&)> action) {
    TEbookCommandHooks hooks;
    hooks.SubShown = [&](TStdDlgForm& form) {
        forms_testing::AfterShow(form, [&form, &action] {
            action(form);
            form.Buttons->ButtonsByKind[dbkOK]->Click();
            // A refused OK leaves the dialog without a result, and its modal loop would go on
            // waiting, so Cancel ends it. The caller then gets false.
            if (form.GetModalResult() == platform::ui::kModalNone) form.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    };
    TEbookCommandHooks old = SetEbookCommandHooks(hooks);
    // The dialog runs to its end inside this call, so action and the hooks, held by reference,
    // stay alive for as long as they are used.
    const bool r = margins ? ExecuteEbookMarginsDialog() : ExecuteEbookEmbedDialog();
    SetEbookCommandHooks(old);
    return r;
}

TEST(EbookCommand, MarginsDialogStoresNumbersAndRefusesOthers) {
    testing_support::EnsureManagers();
    testing_support::MessageCatcher catcher;
    TLoadSaveOptions& o = Options.LoadSave;
    // The copy serves twice: to show that a refused margin changed nothing, and to put the global
    // settings back at the end.
    const TLoadSaveOptions kept = o;
    o.EbookMargT = "0.5";
    o.EbookMargUnit = 2;
    // A negative or non-number margin keeps the dialog open: nothing stored.
    for (const char* bad : {"-1", "abc"}) {
        // The action runs before OK is pressed, so it sees the dialog as filled from the settings,
        // with unit 2 selected. Each bad value then brings one message, two after the loop.
        EXPECT_FALSE(RunSubDialog(true, [&](TStdDlgForm& f) {
            auto& m = dynamic_cast<TEbookPgMargForm&>(f);
            EXPECT_EQ(m.UnitCmbBx->ItemCount(), 6);
            EXPECT_EQ(m.UnitCmbBx->ItemIndex(), 2);
            m.LeftEdt->SetText(bad);
        })) << bad;
        EXPECT_EQ(o.EbookMargL, kept.EbookMargL);
    }
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Text, "The specified number is invalid.");
    // Good numbers are stored with "." and the unit chosen.
    EXPECT_TRUE(RunSubDialog(true, [](TStdDlgForm& f) {
        auto& m = dynamic_cast<TEbookPgMargForm&>(f);
        // The comma is accepted as typed but "1.5" is stored, so the setting does not depend on
        // how the user writes decimals.
        m.TopEdt->SetText("1,5");
        m.BottomEdt->SetText("2");
        m.UnitCmbBx->SetItemIndex(4);
    }));
    EXPECT_EQ(o.EbookMargT, "1.5");
    EXPECT_EQ(o.EbookMargB, "2");
    EXPECT_EQ(o.EbookMargUnit, 4);
    // The count is still 2: the accepted run reported nothing.
    EXPECT_EQ(catcher.messages.size(), 2u);
    o = kept;
}

TEST(EbookCommand, EmbeddingExceptionsKeepFontsNotInstalled) {
    testing_support::EnsureManagers();
    TLoadSaveOptions& o = Options.LoadSave;
    const TLoadSaveOptions kept = o;
    // Names are separated by "||". They are stored here in reverse order, so that the sorting of
    // the list box can be seen.
    o.EbookFntEmbedEx = "Zz Not Installed||Aa Not Installed";
    int count = 0;
    EXPECT_TRUE(RunSubDialog(false, [&](TStdDlgForm& f) {
        auto& e = dynamic_cast<TEbookEmbedForm&>(f);
        count = e.LstBx->ItemCount();
        // Both listed, sorted, and checked; the first is unchecked here.
        int aa = -1, zz = -1;
        for (int i = 0; i < count; ++i) {
            if (e.LstBx->Item(i) == "Aa Not Installed") aa = i;
            if (e.LstBx->Item(i) == "Zz Not Installed") zz = i;
        }
        // One condition covers three things: Aa was found, Zz was found, since its index is above
        // one that is at least 0, and Aa comes first. A failed assertion leaves only this lambda,
        // so the dialog is still closed afterwards.
        ASSERT_TRUE(aa >= 0 && zz > aa);
        EXPECT_TRUE(e.LstBx->Selected(aa) && e.LstBx->Selected(zz));
        EXPECT_EQ(e.LstBx->SelCount(), 2);
        e.LstBx->SetSelected(aa, false);
    }));
    // The box may list other fonts besides these two, so only a lower limit is checked.
    EXPECT_GE(count, 2);
    // Only names still checked are written back, and a single name is stored without a separator.
    EXPECT_EQ(o.EbookFntEmbedEx, "Zz Not Installed");
    o = kept;
}

// Cancel has to come first. The second opening checks the same starting state as the first, with
// margins off and font choice 1, so it would fail if the cancelled dialog had left its changes in
// the settings.
TEST(EbookCommand, MarginAndFontChoicesAreUndoneByCancelAndKeptBySave) {
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(doc, "{\\rtf1\\ansi Hello\\par }"));
    doc.FileName = (dir / "m.rtf").string();
    TLoadSaveOptions& o = Options.LoadSave;
    const TLoadSaveOptions kept = o;
    o.EbookSaveMarg = false;
    o.EbookFntSave = 1;
    for (const bool save : {false, true}) {
        TEbookCommandHooks hooks;
        hooks.ChooseFile = [&](std::string& name) {
            name = (dir / "m.epub").string();
            return true;
        };
        hooks.Shown = [&](TEbookForm& form) {
            // The setup button follows the margins check box, and the exceptions button shows with
            // font choice 2, so neither is available at the start.
            EXPECT_FALSE(form.MargSetupBtn->Enabled());
            EXPECT_FALSE(form.EmbedExBtn->Visible());
            EXPECT_EQ(form.FntCmbBx->ItemIndex(), 1);
            forms_testing::AfterShow(form, [&form, save] {
                form.MargChkBx->SetChecked(true);
                form.FntCmbBx->SetItemIndex(2);
                // The handler is called by hand after the index is set from code, standing in for
                // the user's choice.
                form.FntCmbBxClick();
                EXPECT_TRUE(form.MargSetupBtn->Enabled());
                EXPECT_TRUE(form.EmbedExBtn->Visible());
                form.Buttons->ButtonsByKind[save ? dbkOK : dbkCancel]->Click();
            });
        };
        TEbookCommandHooks old = SetEbookCommandHooks(hooks);
        EXPECT_EQ(SaveAsEbookCommand(doc), save ? 0 : 1);
        SetEbookCommandHooks(old);
        // After a cancel the settings are checked inside the loop, before the saving pass changes
        // them. The saved values are checked after it.
        if (!save) {
            EXPECT_FALSE(o.EbookSaveMarg);
            EXPECT_EQ(o.EbookFntSave, 1);
        }
    }
    EXPECT_TRUE(o.EbookSaveMarg);
    EXPECT_EQ(o.EbookFntSave, 2);
    std::string css;
    TUnpackedZip zip(testing_support::ReadFileBytes(dir / "m.epub"));
    ASSERT_TRUE(zip.Read("Ops/style.css", css));
    // The margins reach the book as an @page rule in its style sheet.
    EXPECT_NE(css.find("@page{"), std::string::npos) << css;
    o = kept;
}

// A picture of the given size in twips, as RTF.
std::string RtfPicture(int32_t width, int32_t height) {
    // The bitmap is only 6 by 8 pixels. The goal sizes in the RTF decide how large the picture is
    // in the document, so the same image serves as a large and a small one.
    const std::string png = EncodePng(platform::Bitmap(6, 8));
    std::string hex;
    // The bytes must be unsigned: a PNG starts with 0x89, which as a signed char would give a
    // negative index. Here it gives 8 and 9, written as "89".
    for (unsigned char c : png) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    // The blank ends the control word. Without it the first hex digits would be read as part of
    // the height, 6000 followed by 89 becoming 600089.
    return "{\\pict\\pngblip\\picwgoal" + std::to_string(width) + "\\pichgoal" + std::to_string(height) + " " + hex + "}";
}

// Returns the book's package document. If it cannot be read, the failure is recorded and the text
// read so far is returned, so a caller's check that something is absent cannot hide the problem.
std::string BookOpf(const fs::path& book) {
    std::string opf;
    TUnpackedZip zip(testing_support::ReadFileBytes(book));
    EXPECT_TRUE(zip.Read("Ops/content.opf", opf));
    return opf;
}

// The cover box: "(None)", the document's large pictures and "Load from
// file..."; the choice saved goes into the document as one undoable step
// and decides the book's cover; the next dialog shows it again.
TEST(EbookCommand, TheCoverBoxChoosesTheCover) {
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher;
    const std::string large = RtfPicture(4500, 6000);
    // The paragraphs are 0 "Text", 1 a large picture, 2 "Small" with a picture of 300 twips, and 3
    // the large picture again. The small one is not offered, so the box starts with four items:
    // none, two pictures and the file entry.
    TDoc doc(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(doc, "{\\rtf1\\ansi Text\\par " + large + "\\par Small " +
                                                         RtfPicture(300, 300) + "\\par " + large + "\\par }"));
    doc.SetFlag(dfNoWindow, false);
    doc.FileName = (dir / "c.rtf").string();
    const fs::path coverFile = dir / "cover.png";
    testing_support::WriteFileBytes(coverFile, EncodePng(platform::Bitmap(30, 40)));
    testing_support::WriteFileBytes(dir / "junk.png", "not a picture");

    // The steps run in order on the same document, so each row opens with what the one before it
    // saved: 1, then 1 again, 0 after "none", 2, and still 2 after the damaged file.
    struct TStep {
        const char* name;
        int choose;              // item to choose; -1 the last ("Load from file...")
        const char* file;        // chosen for "Load from file..."
        int shownBefore;         // the item selected when the dialog opens
        size_t items;            // items in the box once the choice is made
        bool cover;              // the book has a cover
    } steps[] = {
        // The first large picture is the cover unless told otherwise.
        {"first candidate", 1, "", 1, 4, true},
        {"none", 0, "", 1, 4, false},
        {"none again shown", 2, "", 0, 4, true},
        {"damaged file keeps the choice", -1, "junk.png", 2, 4, true},
        {"picture file", -1, "cover.png", 2, 5, true},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        // The catcher gathers messages over all the steps, so each step is measured from the count
        // it began with.
        const size_t messages = catcher.messages.size();
        const fs::path book = dir / (std::string(step.name) + ".epub");
        TEbookCommandHooks hooks;
        hooks.ChooseFile = [&](std::string& name) {
            name = book.string();
            return true;
        };
        hooks.ChooseCoverFile = [&](std::string& name) {
            name = (dir / step.file).string();
            return true;
        };
        int shown = -1;
        size_t items = 0;
        hooks.Shown = [&](TEbookForm& form) {
            shown = form.CoverCmbBx->ItemIndex();
            forms_testing::AfterShow(form, [&] {
                // The position of the file entry is looked up while the dialog is open: with four
                // items it is 3.
                const int pick = step.choose < 0 ? form.CoverCmbBx->ItemCount() - 1 : step.choose;
                form.CoverCmbBx->SetItemIndex(pick);
                form.CoverCmbBxChange();
                // Counted after the choice, because a file that loads adds an item of its own, 5
                // in place of 4, while the damaged one adds none.
                items = size_t(form.CoverCmbBx->ItemCount());
                for (const TEbookCoverEntry& e : form.Covers) {
                    // Thumbnails are square whatever the picture's shape; the ones here are 3 to
                    // 4.
                    EXPECT_EQ(e.Thumbnail.Width(), form.ThumbnailSize);
                    EXPECT_EQ(e.Thumbnail.Height(), form.ThumbnailSize);
                }
                form.Buttons->ButtonsByKind[dbkOK]->Click();
            });
        };
        TEbookCommandHooks old = SetEbookCommandHooks(hooks);
        EXPECT_EQ(SaveAsEbookCommand(doc), 0);
        SetEbookCommandHooks(old);
        EXPECT_EQ(shown, step.shownBefore);
        EXPECT_EQ(items, step.items);
        const std::string opf = BookOpf(book);
        EXPECT_EQ(opf.find("<meta name=\"cover\" content=\"cover\"/>") != std::string::npos, step.cover) << opf;
        // The damaged file brings one message, yet the command still ends with 0, since the dialog
        // goes on with the earlier choice.
        EXPECT_EQ(catcher.messages.size(), messages + (std::string(step.file) == "junk.png" ? 1 : 0));
    }
    // The loaded file is now the centred first paragraph, fitted to the
    // page, and the book's cover page; no bookmark names it.
    RebuildFieldTable(doc);
    EXPECT_EQ(FindBookmark(doc, "_ebook_cover"), nullptr);
    // The picture takes one position and the paragraph mark the other.
    EXPECT_EQ(doc.Par(0)->Text.Size, 2);
    EXPECT_EQ(doc.Par(0)->Format[paAlignment], 1);
    ASSERT_FALSE(doc.Objects.empty());
    // The picture added last is at the end of the list. The assertion above it is needed because
    // back() on an empty list is undefined.
    EXPECT_TRUE(doc.Objects.back()->Fitted);
    EXPECT_NE(BookOpf(dir / "picture file.epub").find("<reference type=\"cover\" title=\"Cover\" href=\"001.html\"/>"),
              std::string::npos);
    // Each choice is one step of the undo list: the bookmark over the
    // second large picture comes back.
    UndoOperations(doc, false);
    EXPECT_EQ(doc.Par(0)->Text.Size, 5);  // "Text" and its mark
    RebuildFieldTable(doc);
    const TField* mark = FindBookmark(doc, "_ebook_cover");
    ASSERT_NE(mark, nullptr);
    // With the inserted paragraph gone, the old numbering holds again: "Text" is 0, the first
    // large picture 1, "Small" 2 and the second large picture 3.
    EXPECT_EQ(mark->Range.Start.Par, 3);
}

// A preview carries the cover choice into the book and takes it out of
// the document again; the reader is started from an argument vector.
TEST(EbookCommand, APreviewLeavesTheDocumentAsItWas) {
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(doc, "{\\rtf1\\ansi " + RtfPicture(4500, 6000) + "\\par Text\\par }"));
    doc.SetFlag(dfNoWindow, false);
    doc.FileName = (dir / "p.rtf").string();
    std::vector<std::vector<std::string>> started;
    // No program is started: the launcher records the arguments and reports success. The former
    // launcher is put back right after the preview, before the checks.
    platform::Launcher oldLauncher = platform::SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
        started.push_back(argv);
        return true;
    });
    // Taken before the dialog touches the document, to compare with the length after the preview.
    const size_t undo = doc.UndoList.size();
    // The form is used without being shown. SetDoc alone fills the cover box, and its one large
    // picture is preselected at index 1.
    TEbookForm form(nullptr);
    form.SetDoc(&doc);
    form.Edits[0]->SetTextW(u"Preview");
    ASSERT_EQ(form.CoverCmbBx->ItemIndex(), 1);
    // Choosing no cover differs from the default, so the preview has a choice to carry into the
    // document and to take out again.
    form.CoverCmbBx->SetItemIndex(0);
    form.CoverCmbBxChange();
    form.PreviewBtnClick();
    platform::SetLauncher(oldLauncher);
    ASSERT_EQ(started.size(), 1u);
    // The arguments are the program and then the book's path, which the next checks open.
    ASSERT_EQ(started[0].size(), 2u);
    EXPECT_NE(BookOpf(started[0][1]).find("<dc:title>Preview</dc:title>"), std::string::npos);
    // The default would have given the book a cover, so its absence shows that the choice was
    // applied before the book was written.
    EXPECT_EQ(BookOpf(started[0][1]).find("<meta name=\"cover\""), std::string::npos);
    EXPECT_EQ(doc.UndoList.size(), undo);
    // Nothing may be left to redo either, or the preview's cover choice could be brought back that
    // way.
    EXPECT_FALSE(CanRedo(doc));
    RebuildFieldTable(doc);
    EXPECT_EQ(FindBookmark(doc, "_ebook_cover"), nullptr);
}

// A picture of the dialog with its cover box for a person to look at
// (scripts/screenshot dialogs); skipped unless VEL_SCREENSHOT_DIR is set.
TEST(EbookDialogPictures, Pictures) {
    const char* shots = std::getenv("VEL_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    testing_support::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(doc, "{\\rtf1\\ansi " + RtfPicture(4500, 6000) + "\\par Text\\par }"));
    doc.FileName = (dir / "shot.rtf").string();
    TEbookCommandHooks hooks;
    hooks.ChooseFile = [&](std::string& name) {
        name = (dir / "shot.epub").string();
        return true;
    };
    hooks.Shown = [&](TEbookForm& form) {
        forms_testing::AfterShow(form, [&form, shots] {
            // Events are handled for a while first, so that the dialog has painted itself before
            // its image is taken.
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(form, std::string(shots) + "/ebook.png"));
            // Cancel closes the dialog once the image is saved; the command's result is of no
            // interest here.
            form.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    };
    TEbookCommandHooks old = SetEbookCommandHooks(hooks);
    SaveAsEbookCommand(doc);
    SetEbookCommandHooks(old);
}

}  // namespace
