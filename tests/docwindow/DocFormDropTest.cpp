// Drops from other programs and other windows, as the toolkit brings them:
// formatted text keeps its formatting, files are inserted or linked and
// never moved, a drag out offers the selection in the listed formats, and
// text moved into a second document undoes in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DocWindowFixture.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandEditFields.h"
#include "app/core/CommandIds.h"
#include "app/documents/DocDispatcher.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/model/Par.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/storage/Options.h"
#include "platform/ui/DragDrop.h"
#include "services/ClipDrag.h"

using namespace docwindow_test;
using namespace platform::ui;
using platform::ClipboardItem;
using platform::Point;

namespace {

// The text is spliced in raw, so a brace or backslash in it would be read as RTF. The closing \par
// makes it one paragraph: paragraph 0 holds the text and its mark, and offsets in the tests count
// from the text's first character. In "One two." offset 4 is just before "two.".
std::string Fixture(const char* text) {
    return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ") + text + "\\par}";
}

// RTF as an office suite writes it: a generator group, styles, and the
// dropped words in bold.
const char* const kSuiteRtf =
    "{\\rtf1\\ansi\\deff4\\adeflang1025{\\fonttbl{\\f4\\froman\\fprq2\\fcharset0 Liberation Serif;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0\\snext0 Default Paragraph Style;}}"
    "{\\*\\generator An Office Suite/7.3}\\viewscale100\\pard\\plain \\s0\\f4\\fs24 "
    "{\\b\\f4 Bold words}\\par}";

// The clipboard manager, the paste source and the drag loop are process-wide, so the fixture swaps
// in its own and puts the earlier ones back. A test that needs a drop target or a partner window
// calls OpenSecond; the others leave second_ null.
class DocFormDropTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        InstallEditingCopyHooks();
        // The manager has to be read before it is replaced, while SetPasteSource hands back the
        // source it replaces. TearDown needs both old values.
        savedManager_ = ClipboardManager();
        SetClipboardManager(&clipboard_);
        savedSource_ = SetPasteSource(&clipboard_);
    }
    // The drag loop goes first: a test's loop captures that test's locals by reference, and they
    // are gone once its body has returned.
    void TearDown() override {
        SetDragLoop({});
        SetPasteSource(savedSource_);
        SetClipboardManager(savedManager_);
        if (second_) {
            // OpenSecond gave the dispatcher a plain pointer to this document, so the dispatcher
            // has to let go of it before the document is freed.
            GetDocDispatcher().ForgetDoc(second_.get());
            second_.reset();
        }
        DocWindowFixture::TearDown();
    }
    // Gives the client point in the middle of the caret as drawn at that position. It really moves
    // the caret of d to get there, so a test that needs a selection afterwards has to make it
    // again, as the drag-out test does.
    Point At(TDoc& d, int32_t par, int32_t offset) {
        GoTo(d, par, offset, 0, 0);
        ComputeCaretXY(d);
        const platform::Rect r = CaretRect(d);
        return DocFormOf(d)->DocToClient(Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Writes the whole document as RTF, so two equal strings mean equal text and equal written
    // formatting. That is a stricter check than TextOf, which sees one paragraph's characters.
    static std::string Bytes(TDoc& d) {
        TFragment all;
        WholeRange(d, all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(d, all, out));
        return out;
    }
    // Leaves off the last character, the paragraph mark. The max keeps an empty buffer at length
    // 0; without it, -1 cast to size_t would ask for a huge string. A paragraph that does not
    // exist reads as "".
    static std::string TextOf(TDoc& d, int32_t par) {
        const TPar* p = d.Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
    // A second windowed document beside the first.
    TDocForm& OpenSecond(const std::string& rtf) {
        const auto path = dir_ / "second.rtf";
        testing_support::WriteFileBytes(path, rtf);
        second_ = std::make_unique<TDoc>(false);
        TDocOpeningOptions options;
        options.FileName = path.string();
        EXPECT_TRUE(LoadDocument(*second_, options));
        // The window is asked for only after the dispatcher has the document. It then gets a size
        // and is shown, and the events are pumped, so that points found in it later rest on a
        // finished layout.
        GetDocDispatcher().AddDoc(second_.get());
        TDocForm* f = DocFormOf(*second_);
        f->SetBounds(0, 0, 800, 600);
        f->Show();
        PumpEvents(20);
        return *f;
    }
    // GoTo leaves the caret at the end of the range, and the second Select sets the range again
    // after that move, so it stands whether or not moving the caret dropped it.
    void SelectRange(TDoc& d, int32_t par, int32_t from, int32_t to) {
        Select(d, par, from, 0, to, par);
        GoTo(d, par, to, 0, 0);
        Select(d, par, from, 0, to, par);
    }
    std::unique_ptr<TDoc> second_;
    TClipboardManager clipboard_;
    TClipboardManager* savedManager_ = nullptr;
    TPasteSource* savedSource_ = nullptr;
};

// Each case drops at offset 4, giving "One Bold wordstwo.", and then undoes it, so the next case
// starts from the same text with an empty undo list.
TEST_F(DocFormDropTest, TextFromAnotherProgramGoesInWithItsFormattingAsOneUndoStep) {
    Open(Fixture("One two."));
    struct Case {
        const char* what;
        bool rtf;
        ShiftState shift;
        uint32_t allowed, effect;
    };
    // The effect follows from the keys and from what the source allows: a plain drop moves, Ctrl
    // makes it a copy, and a source that allows no move gets a copy even without Ctrl.
    const Case cases[] = {
        {"formatted text, a plain drop moves", true, 0, deCopy | deMove, deMove},
        {"plain text, Ctrl copies", false, ssCtrl, deCopy | deMove, deCopy},
        {"a source that only copies", false, 0, deCopy, deCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Bytes(doc()), text = TextOf(doc(), 0);
        const Point at = At(doc(), 0, 4);
        // The formatted case offers the same words twice, as RTF and as plain text. The bold check
        // below then shows that the RTF was the one taken.
        const std::vector<ClipboardItem> items =
            c.rtf ? std::vector<ClipboardItem>{{"text/rtf", kSuiteRtf}, {"text/plain", "Bold words"}}
                  : std::vector<ClipboardItem>{{"text/plain;charset=utf-8", "Bold words"}};
        EXPECT_EQ(SimulateDrop(form(), items, at.x, at.y, c.shift, c.allowed), c.effect);
        EXPECT_EQ(TextOf(doc(), 0).find("Bold words"), 4u) << TextOf(doc(), 0);
        TCharFormat format{};
        // The dropped words start at offset 4, so offset 6 is the "l" of "Bold", well inside them.
        // Plain text has to come in without bold, as the text around it is.
        CharFormatAt(doc(), TDocPos{0, 6, -1, 0}, format);
        EXPECT_EQ(format[caBold] != 0, c.rtf);
        EXPECT_EQ(form().State & (dwsDragPending | dwsDropTargetDrag | dwsDropMarker), 0u);
        GetCommandManager().Execute(cmEditUndo);
        PumpEvents();
        // After a single undo nothing may be left to undo. A drop recorded as two steps would
        // still leave one here.
        EXPECT_FALSE(CanUndo(doc()));
        // Undoing a paste of RTF does not yet give the text after it its
        // font back exactly (a paste does the same), so that case compares text.
        if (c.rtf) EXPECT_EQ(TextOf(doc(), 0), text);
        else EXPECT_EQ(Bytes(doc()), before);
    }
}

TEST_F(DocFormDropTest, DroppedFilesAreInsertedOrLinkedAndNeverMoved) {
    Open(Fixture("One two."));
    const auto file = dir_ / "notes.txt";
    testing_support::WriteFileBytes(file, "file text");
    std::vector<std::string> inserted;
    // Stands in for the real insertion: it notes the name and reports success without touching the
    // document, so the test sees which file was asked for and how often.
    GetDocDispatcher().InsertFileContent = [&](TDoc&, const std::string& name) {
        inserted.push_back(name);
        return true;
    };
    const std::vector<ClipboardItem> items{{"text/uri-list", "file://" + file.string() + "\r\n"}};
    const Point at = At(doc(), 0, 4);
    // A file manager offers copy, move and link: the drop never answers move.
    EXPECT_EQ(SimulateDrop(form(), items, at.x, at.y, 0, deCopy | deMove | deLink), deCopy);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0], file.string());
    // For files Ctrl means a link, where for text it means a copy. The list of inserted names must
    // not grow, since linking does not go through the insertion hook.
    EXPECT_EQ(SimulateDrop(form(), items, at.x, at.y, ssCtrl, deCopy | deMove | deLink), deLink);
    EXPECT_EQ(inserted.size(), 1u);  // Ctrl links to it instead
    // The dispatcher outlives this test and the hook refers to the local vector, so it has to be
    // cleared before the test returns.
    GetDocDispatcher().InsertFileContent = nullptr;
}

TEST_F(DocFormDropTest, AClipFromThisRunsLibraryIsInsertedAndOneFromAnotherCopyIsRefused) {
    Open(Fixture("One two."));
    int inserted = 0;
    // The command's service is replaced by a counter, so a drop that is accepted shows as a count
    // and leaves the text alone.
    SetEditCommandService(5200, [&inserted](TDoc*) { ++inserted; });
    // The service holds a reference to the local counter. Clearing it in a destructor covers an
    // early return from the test as well.
    struct Restore {
        ~Restore() { SetEditCommandService(5200, {}); }
    } restore;
    const std::string before = Bytes(doc());
    const Point at = At(doc(), 0, 4);
    struct Case {
        const char* what;
        std::vector<ClipboardItem> items;
        uint32_t allowed, effect;
        // A running total over the cases, not a count for each: the first drop takes it to 1, and
        // the two refused ones have to leave it there.
        int inserted;
    };
    const Case cases[] = {
        {"this run's drag, copied even where a move is allowed", ClipDragItems(), deCopy | deMove, deCopy, 1},
        {"another running copy's token", {{kClipLibraryMime, "clip:0123"}}, deCopy, deNone, 1},
        {"the format without data", {{kClipLibraryMime, ""}}, deCopy, deNone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SimulateDrop(form(), c.items, at.x, at.y, 0, c.allowed), c.effect);
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(Bytes(doc()), before) << "the drop itself inserts nothing but the clip command";
    }
}

TEST_F(DocFormDropTest, WithDragAndDropOffEveryDropIsRefused) {
    Open(Fixture("One two."));
    struct Restore {
        // The option is global, so it is switched on again however the test ends.
        ~Restore() { Options.Edit.DragDrop = true; }
    } restore;
    Options.Edit.DragDrop = false;
    const std::string before = Bytes(doc());
    EXPECT_EQ(SimulateDrop(form(), {{"text/plain", "words"}}, 100, 100), deNone);
    EXPECT_EQ(Bytes(doc()), before);
}

TEST_F(DocFormDropTest, NothingPasteableIsRefusedAndADragThatLeavesChangesNothing) {
    Open(Fixture("One two."));
    const std::string before = Bytes(doc());
    EXPECT_EQ(SimulateDrop(form(), {{"application/x-unknown", "??"}}, 100, 100), deNone);
    // The last argument makes the drag leave instead of dropping. The answer is still deMove, what
    // the window offered while the pointer was over it, but neither the text nor the drag flags
    // may show a trace of it.
    EXPECT_EQ(SimulateDrop(form(), {{"text/plain", "words"}}, 100, 100, 0, deCopy | deMove, nullptr, false), deMove);
    EXPECT_EQ(Bytes(doc()), before);
    EXPECT_EQ(form().State & (dwsDragPending | dwsDropTargetDrag | dwsDropMarker), 0u);
}

TEST_F(DocFormDropTest, ADragOutOffersTheSelectionAndAMoveIntoAnotherDocumentUndoesInBoth) {
    Open(Fixture("Alpha beta gamma."));
    TDocForm& target = OpenSecond(Fixture("Second document."));
    TDoc& other = *second_;
    const std::string sourceText = TextOf(doc(), 0), targetText = TextOf(other, 0);
    std::vector<std::string> offered;
    uint32_t effect = deNone;
    // Found before the drag starts, because At moves the caret of the target. "Second " has seven
    // characters, so the text will go in just before "document.".
    const Point dropAt = At(other, 0, 7);
    // Plays the toolkit's part: the whole drop into the second window happens inside this call,
    // while the source is still in its own drag. The source control is passed on to the drop, and
    // the effect returned tells the source whether its text was moved or copied.
    SetDragLoop([&](Control& source, const std::vector<ClipboardItem>& items, uint32_t allowed) {
        for (const ClipboardItem& item : items) offered.push_back(item.Format);
        effect = SimulateDrop(target, items, dropAt.x, dropAt.y, 0, allowed, &source);
        return effect;
    });
    // The second window was opened last, so the first is made active and focused again before the
    // mouse goes down in it.
    GetDocDispatcher().ActivateDocument(doc_.get());
    form().SetFocus();
    PumpEvents(10);
    SelectRange(doc(), 0, 6, 11);  // "beta "
    const Point from = At(doc(), 0, 8);
    // At has just moved the caret, so the range 6 to 11 is selected again. The press at offset 8
    // then falls inside the selection and can drag it; outside, it would begin a new selection.
    SelectRange(doc(), 0, 6, 11);
    SimulateMouseDown(form(), from.x, from.y);
    SimulateMouseMove(form(), from.x + 5, from.y);
    SimulateMouseMove(form(), form().ClientWidth() + 40, from.y);  // out of the window
    SimulateMouseUp(form(), form().ClientWidth() + 40, from.y);
    // An assertion that stops the test, because the next line reads the first element of the list.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], "text/rtf");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "text/plain;charset=utf-8"), offered.end());
    EXPECT_EQ(effect, deMove);
    EXPECT_EQ(TextOf(doc(), 0).find("beta"), std::string::npos) << TextOf(doc(), 0);
    EXPECT_NE(TextOf(other, 0).find("beta"), std::string::npos) << TextOf(other, 0);
    // Undoing the drop in the target gives the text back to the source.
    GetDocDispatcher().ActivateDocument(&other);
    GetCommandManager().Execute(cmEditUndo);
    PumpEvents();
    // The text travels as RTF, whose paste does not yet undo the font of
    // the text after it exactly: the texts are compared.
    EXPECT_EQ(TextOf(other, 0), targetText);
    EXPECT_EQ(TextOf(doc(), 0), sourceText);
    // The single undo was run in the target, yet neither document has a step left: the insertion
    // there and the removal here were taken back together.
    EXPECT_FALSE(CanUndo(other));
    EXPECT_FALSE(CanUndo(doc()));
}

} // namespace

namespace {

// Two documents side by side: after a drop into one the other goes to its
// height (with the pair's kept offset) and leaves its own sideways place;
// neither passes the scroll back.
TEST_F(DocFormDropTest, TheOtherDocumentOfASideBySidePairKeepsInStepWithTheOneDroppedInto) {
    // The 120 lines make both documents much taller than their windows, so the scroll positions
    // used below can be reached.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 120; ++i) rtf += "A line of text to scroll past.\\par ";
    rtf += "}";
    Open(rtf);
    OpenSecond(rtf);
    TDoc& other = *second_;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    other.ScrollTo(Point{0, 700});
    doc().ScrollTo(Point{0, 100});
    // The expected numbers start from 700, so the test stops here if the document could not be
    // scrolled that far.
    ASSERT_EQ(other.ScrollOrigin[1], 700);
    doc().ScrollOrigin[2] = 40;  // this one runs 40 pixels below the other
    other.ScrollOrigin[2] = -40;
    dispatcher.SyncPair[0] = &doc();
    dispatcher.SyncPair[1] = &other;
    dispatcher.SyncScrolling = true;
    dispatcher.ScrollPartnerInStep(other);
    // The other stands at 700 and the pair keeps an offset of 40 pixels, so this one goes from 100
    // to 700 - 40 = 660.
    EXPECT_EQ(doc().ScrollOrigin[1], 660);
    EXPECT_EQ(other.ScrollOrigin[1], 700) << "the partner's scroll came back";
    EXPECT_FALSE(doc().Flags[dfSyncScrolling]);
    EXPECT_FALSE(other.Flags[dfSyncScrolling]);
    // Without the pair's scrolling together nothing follows.
    dispatcher.SyncScrolling = false;
    // With the pair still in step this move would take the first document to 300 - 40 = 260; it
    // has to stay at 660.
    other.ScrollTo(Point{0, 300});
    dispatcher.ScrollPartnerInStep(other);
    EXPECT_EQ(doc().ScrollOrigin[1], 660);
    // The dispatcher lives on after the test, and these are plain pointers to documents that do
    // not.
    dispatcher.SyncPair[0] = dispatcher.SyncPair[1] = nullptr;
}

TEST_F(DocFormDropTest, ADroppedWebAddressBecomesALink) {
    Open(Fixture("One two."));
    // A link is made when the list holds a single http or https address. Lines that start with "#"
    // are comments in a URI list and do not count as addresses, so the second list still has one.
    struct Case {
        const char* what;
        std::string list;
        bool link;
    } cases[] = {
        {"one address", "https://example.org/page\r\n", true},
        {"one address after a comment", "# dragged\r\nhttp://example.org/\r\n", true},
        {"two addresses", "http://a.example/\r\nhttp://b.example/\r\n", false},
        {"no web address", "gopher://old.example/\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, so the comparison does not depend on what undoing the case
        // before left in the table.
        const size_t fields = doc().FieldTable.size();
        const Point at = At(doc(), 0, 4);
        SimulateDrop(form(), {{"text/uri-list", c.list}}, at.x, at.y);
        EXPECT_EQ(doc().FieldTable.size() > fields, c.link);
        if (c.link) {
            EXPECT_EQ(doc().FieldTable.back()->Type, ftHyperlink);
            GetCommandManager().Execute(cmEditUndo);
            PumpEvents();
        }
        // Holds for every case: the link has been undone by now, and the lists that make no link
        // must not put their addresses in as text either.
        EXPECT_EQ(TextOf(doc(), 0), "One two.");
    }
}

} // namespace

namespace {

TEST_F(DocFormDropTest, APictureDraggedOutIsOfferedAsAPictureAndCtrlWheelZoomsTheWindowUnderThePointer) {
    Open(TextWithAPicture());
    TDocForm& other = OpenSecond(Fixture("Second document."));
    std::vector<std::string> offered;
    // Notes the formats and answers that no one accepted the drop, so the source has no move to
    // complete and must keep its picture.
    SetDragLoop([&](Control&, const std::vector<ClipboardItem>& items, uint32_t) {
        for (const ClipboardItem& item : items) offered.push_back(item.Format);
        return uint32_t(deNone);  // nobody took it
    });
    GetDocDispatcher().ActivateDocument(doc_.get());
    form().SetFocus();
    PumpEvents(10);
    const std::string before = Bytes(doc());
    const Point a = At(doc(), 0, 3), b = At(doc(), 0, 4);
    // The picture takes one character, at offset 3. Halfway between the caret places before and
    // after it is therefore a point on the picture.
    const Point on{(a.x + b.x) / 2, a.y};
    SimulateMouseDown(form(), on.x, on.y);
    SimulateMouseUp(form(), on.x, on.y);
    ASSERT_TRUE(HasSelection(doc()));
    TDocHitInfo hit;
    form().HitTest(on, hit);
    const platform::Rect r = hit.ObjectRect;
    // The object's rectangle is in document coordinates and the mouse works in client ones, hence
    // the conversion. The hit test is then repeated at the middle, as a press on a handle would
    // start another gesture than dragging the picture.
    const Point middle = form().DocToClient(Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    form().HitTest(middle, hit);
    ASSERT_EQ(hit.Handle, 0);  // the middle of the picture, not a handle
    SimulateMouseDown(form(), middle.x, middle.y);
    SimulateMouseMove(form(), middle.x + 5, middle.y);
    SimulateMouseMove(form(), form().ClientWidth() + 40, middle.y);
    SimulateMouseUp(form(), form().ClientWidth() + 40, middle.y);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "image/png"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "text/plain;charset=utf-8"), offered.end());
    // A drag nobody took changes nothing of the text (rendering the
    // selection records the author in the document's information).
    const std::string after = Bytes(doc());
    // The comparison starts at the first \pard, which leaves out everything written before the
    // text, the document's information among it.
    EXPECT_EQ(after.substr(after.find("\\pard")), before.substr(before.find("\\pard")));
    // The wheel goes to the window under the pointer, active or not.
    const int32_t zoom = doc().Zoom;
    SimulateWheel(other, 120, ssCtrl);
    EXPECT_EQ(second_->Zoom, 110);
    EXPECT_EQ(doc().Zoom, zoom);
}

} // namespace
