// The clipboard manager over the headless platform's in-process clipboard
// and over a drop's items: what each offer lists and classifies as, the
// format a paste takes, what the paste reads into the document, and
// damaged or hostile blocks that paste nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

#include "app/clipboard/ClipboardManager.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "support/TestSupport.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/OptionalMessages.h"
#include "document/model/DocObjects.h"

using namespace structure_test;
using platform::ClipboardItem;

namespace {

// A valid picture in one colour. The default size serves tests that need some readable picture; a
// test that checks the size after a paste passes its own.
std::string Png(int32_t w = 3, int32_t h = 2) {
    platform::Bitmap bitmap(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) bitmap.SetPixel(x, y, 0x0000FF);
    return EncodePng(bitmap);
}

// A PNG whose header claims a size its data does not hold (CRC mended, so
// only the sizes lie).
std::string LyingPng() {
    std::string png = Png();
    const uint32_t big = 60000;
    // In a PNG the width lies at bytes 16 to 19 and the height at 20 to 23, high byte first, so
    // 60000 goes in as 00 00 EA 60 twice.
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b) png[16 + 4 * i + b] = char((big >> (24 - 8 * b)) & 0xFF);
    // The header chunk's checksum covers its 4 type bytes and 13 data bytes, 17 from offset 12,
    // and is stored right after them at offset 29. Without the new checksum a reader could turn
    // the picture down for the checksum and never reach the sizes.
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int b = 0; b < 4; ++b) png[29 + b] = char((crc >> (24 - 8 * b)) & 0xFF);
    return png;
}

// Puts a zero byte after each character, which is little-endian UTF-16 without a byte order mark.
// This holds for ASCII input only.
std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Takes the block by its stored size, not up to a terminator, so zero bytes inside UTF-16 text
// stay in the string and can be compared.
std::string Narrow(const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data), size_t(m.Size)); }

// Joins one manager to the headless clipboard and to a document holding the single paragraph
// "Text". Tests either question the manager directly after Offer, or call Paste, which reaches the
// same manager through the registered paste source.
class ClipboardManagerTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        Load("\\pard Text\\par}");
        // Paste takes no manager argument, so the fixture's manager has to be registered here. The
        // source it replaces is kept for TearDown.
        previous_ = SetPasteSource(&manager);
    }
    void TearDown() override {
        // The registration is a raw pointer to a member of this fixture, so it is undone before
        // the fixture is destroyed.
        SetPasteSource(previous_);
        manager.CloseClipboardFormats();
        platform::ClearClipboard();
        StructureTest::TearDown();
    }
    // Replaces the clipboard's content and leaves the manager's formats open on it. Formats of an
    // earlier offer are closed first, so one test can call this repeatedly. A failed ASSERT here
    // returns from this helper, not from the test that called it.
    void Offer(const std::vector<ClipboardItem>& items) {
        manager.CloseClipboardFormats();
        ASSERT_TRUE(platform::PutClipboardItems(items));
        ASSERT_TRUE(manager.OpenClipboardFormats(10000));
    }
    TClipboardManager manager;
    TPasteSource* previous_ = nullptr;
};

TEST_F(ClipboardManagerTest, OffersClassifyAndChooseTheirFormat) {
    const std::string rtf = Rtf("\\pard {\\b Bold}\\par");
    // One row per offer: the kind it is classified as, the format an automatic paste would take,
    // and the format a paste as text would take. A text format of -1 means that the offer has no
    // text, and cfEnhMetaFile also turns up as the best format where the kind is ckNothing.
    struct Case {
        const char* name;
        std::vector<ClipboardItem> items;
        int32_t kind, best, text;
    } cases[] = {
        {"utf-8 text", {{"text/plain;charset=utf-8", "h\xC3\xA9"}}, ckText, cfUnicodeText, cfUnicodeText},
        {"bare text", {{"text/plain", "x"}}, ckText, cfUnicodeText, cfUnicodeText},
        {"text, then a picture", {{"text/plain", "x"}, {"image/png", Png()}}, ckPicture, cfBitmap, cfUnicodeText},
        {"rtf beside a picture", {{"image/png", Png()}, {"text/rtf", rtf}}, ckRtf, cfRtf, -1},
        {"application/rtf", {{"application/rtf", rtf}}, ckRtf, cfRtf, -1},
        {"metafile", {{"image/x-emf", "x"}}, ckPicture, cfEnhMetaFile, -1},
        {"files", {{"text/uri-list", "file:///tmp/a\r\n"}, {"text/plain", "/tmp/a"}}, ckFiles, cfHDrop,
         cfUnicodeText},
        {"html alone", {{"text/html", "<b>x</b>"}}, ckNothing, cfEnhMetaFile, -1},
        {"marker alone", {{platform::kNonWholeWordsFormat, std::string(1, '\0')}}, ckNothing, cfEnhMetaFile, -1},
        // A link descriptor counts only in a drop.
        {"link on the clipboard", {{"text/x-moz-url", Utf16("http://a.example/")}}, ckNothing, cfEnhMetaFile, -1},
    };
    // The rows fix the precedence: a picture wins over plain text, RTF wins over a picture even
    // when listed after it, and a file list wins over the text beside it. The text format is found
    // on its own, so text beside a picture can still be pasted as text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(c.items);
        EXPECT_EQ(manager.ContentKind(), c.kind);
        EXPECT_EQ(manager.BestPasteFormat(), c.best);
        EXPECT_EQ(manager.TextPasteFormat(), c.text);
    }
}

TEST_F(ClipboardManagerTest, QuickCheckNeedsNoRoundTrip) {
    Offer({{"text/plain", "x"}, {platform::kColumnBlockFormat, std::string(1, '\0')}});
    // Offer has already opened the formats, so they are closed and opened again with 0 to show
    // that this call alone is enough to classify the text and find the marker.
    manager.CloseClipboardFormats();
    ASSERT_TRUE(manager.OpenClipboardFormats(0));
    EXPECT_EQ(manager.ContentKind(), ckText);
    EXPECT_TRUE(manager.HasNamedFormat("Column Block"));
    EXPECT_FALSE(manager.HasNamedFormat("Non-whole Words"));
}

TEST_F(ClipboardManagerTest, PastesTextRtfAndPictures) {
    // Four characters go in as five bytes: C3 A9 is one character, and the lone FF is no UTF-8 at
    // all. They come out as four 16-bit units, 68 00, E9 00, 21 00 and FD FF. The expected string
    // is given its length of 8 because it holds zero bytes.
    Offer({{"text/plain", "h\xC3\xA9!\xFF"}});
    TPasteData data;
    ASSERT_TRUE(manager.ReadPasteData(*doc, false, cfAutomatic, data));
    EXPECT_EQ(data.Format, cfUnicodeText);
    // A byte no UTF-8 sequence explains reads as the replacement character.
    EXPECT_EQ(Narrow(data.Content), std::string("h\0\xE9\0!\0\xFD\xFF", 8));

    // RTF is not handed over as RTF: the read turns it into document content, and the break
    // between the two paragraphs is counted in Breaks.
    Offer({{"text/rtf", Rtf("\\pard One\\par\\pard {\\b Two}\\par")}});
    ASSERT_TRUE(manager.ReadPasteData(*doc, false, cfAutomatic, data));
    EXPECT_EQ(data.Format, cfDocumentContent);
    EXPECT_GE(data.Breaks, 1);
    // As text, the same offer reads nothing: it has no text format.
    EXPECT_FALSE(manager.ReadPasteData(*doc, true, cfAutomatic, data));

    // From here the whole paste is tested. The formats are closed first, so Paste has to open them
    // itself through the registered source.
    manager.CloseClipboardFormats();
    PlaceCaret(0, 0);
    Paste(*doc, false, cfAutomatic);
    // The clip's first paragraph mark splits the target, but its last one does not: "Two" runs on
    // into the old text, so two paragraphs result and not three.
    EXPECT_EQ(Plain(0), "One");
    EXPECT_EQ(Plain(1), "Two Text");  // smart spaces part the words

    // Reading a picture already adds its object to the document, before anything is inserted in
    // the text. The count is therefore taken before the read and must grow by exactly one.
    const size_t objects = doc->Objects.size();
    Offer({{"image/png", Png(5, 4)}});
    ASSERT_TRUE(manager.ReadPasteData(*doc, false, cfAutomatic, data));
    EXPECT_EQ(data.Format, cfBitmap);
    // Fatal on purpose, since the lines below use the last object and would measure a wrong one,
    // or none.
    ASSERT_EQ(doc->Objects.size(), objects + 1);
    platform::Size size{};
    doc->Objects.back()->GetPixelSize(size);
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 4);
}

// Each block sits under a type the manager accepts, so the refusal has to come from reading the
// content and not from the list of formats.
TEST_F(ClipboardManagerTest, DamagedBlocksPasteNothing) {
    const std::string png = Png();
    const std::string rtf = Rtf("\\pard {\\b Bold}\\par");
    struct Case {
        const char* name;
        ClipboardItem item;
        // Rows leave this out when the block must be refused; the one row that is still readable
        // sets it.
        bool reads = false;
    } cases[] = {
        {"lying png", {"image/png", LyingPng()}},
        {"cut png", {"image/png", png.substr(0, png.size() / 2)}},
        {"jpeg under the png type", {"image/png", "\xFF\xD8\xFF\xE0"}},
        {"png signature alone", {"image/png", png.substr(0, 8)}},
        {"emf garbage", {"image/x-emf", std::string(60, '\x01')}},
        {"rtf cut in its header", {"text/rtf", rtf.substr(0, 12)}},
        // Words under the RTF type are no danger: they paste as words.
        {"no rtf at all", {"text/rtf", "plain words"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture that fails halfway must not leave an object behind in the document, so the
        // count is compared as well as the result.
        const size_t objects = doc->Objects.size();
        Offer({c.item});
        TPasteData data;
        EXPECT_EQ(manager.ReadPasteData(*doc, false, cfAutomatic, data), c.reads);
        EXPECT_EQ(doc->Objects.size(), objects);
    }
    // An RTF block cut short keeps the text before the cut.
    Offer({{"text/rtf", rtf.substr(0, rtf.size() - 6)}});
    // As in the paste test above, Paste opens the formats itself.
    manager.CloseClipboardFormats();
    PlaceCaret(0, 0);
    Paste(*doc, false, cfAutomatic);
    // The paragraph also holds the text that was there before the paste, so just the four pasted
    // letters are compared.
    EXPECT_EQ(Plain(0).substr(0, 4), "Bold");
}

TEST_F(ClipboardManagerTest, DropItemsReadLikeTheClipboard) {
    const std::vector<ClipboardItem> link = {{"text/x-moz-url", Utf16("http://a.example/x\nTitle")},
                                             {"text/plain", "http://a.example/x"}};
    // While drag data is set, the manager reads these items in place of the clipboard, through the
    // same open, classify and read calls.
    manager.SetDragData(&link);
    ASSERT_TRUE(manager.OpenClipboardFormats(0));
    EXPECT_EQ(manager.ContentKind(), ckText);
    // The link descriptor is preferred to the plain text offered beside it. The same type on the
    // clipboard classifies as nothing, as the table in the first test shows.
    EXPECT_EQ(manager.TextPasteFormat(), cfFileGroupDescriptor);
    TPasteData data;
    ASSERT_TRUE(manager.ReadPasteData(*doc, false, cfAutomatic, data));
    // The descriptor came in as UTF-16 with a title on its second line. What is read is the
    // address alone, one byte per character.
    EXPECT_EQ(Narrow(data.Content), "http://a.example/x");
    manager.CloseClipboardFormats();

    // A descriptor naming no address is not listed.
    const std::vector<ClipboardItem> empty = {{"text/x-moz-url", Utf16("\nTitle")}};
    manager.SetDragData(&empty);
    ASSERT_TRUE(manager.OpenClipboardFormats(0));
    // The text before the line break is empty and the title does not count as an address, so
    // nothing is left to offer.
    EXPECT_EQ(manager.ContentKind(), ckNothing);
    manager.CloseClipboardFormats();

    // Of the six lines two are taken: the first path, with %20 decoded to a space, and the one
    // whose host is localhost. The comment, the web address, the file on another host and the name
    // with an encoded zero byte are skipped without spoiling the rest of the list.
    const std::vector<ClipboardItem> files = {
        {"text/uri-list",
         "# comment\r\nfile:///tmp/a%20b.rtf\r\nhttp://a.example/\r\nfile://localhost/tmp/c\r\nfile://elsewhere/d\r\n"
         "file:///tmp/bad%00name\r\n"}};
    manager.SetDragData(&files);
    ASSERT_TRUE(manager.OpenClipboardFormats(0));
    EXPECT_EQ(manager.ContentKind(), ckFiles);
    EXPECT_EQ(manager.DroppedFiles(), (std::vector<std::string>{"/tmp/a b.rtf", "/tmp/c"}));
    manager.CloseClipboardFormats();
    // Ends the drop while the vectors passed by address still exist, so TearDown closes the
    // manager with no drag data set.
    manager.SetDragData(nullptr);
}

TEST_F(ClipboardManagerTest, HtmlSourceAddress) {
    // The address is the first line with the spaces at its ends removed; the space inside it
    // stays. The block may be UTF-16, as here, or single bytes, as in the next offer.
    Offer({{"text/html", "<p>x</p>"}, {"text/x-moz-url-priv", Utf16("  http://a.example/a b  \nrest")}});
    EXPECT_EQ(manager.HtmlSourceUrl(), "http://a.example/a b");
    Offer({{"text/html", "<p>x</p>"}, {"text/x-moz-url-priv", "http://u.example/"}});
    EXPECT_EQ(manager.HtmlSourceUrl(), "http://u.example/");
    // An address without HTML beside it has no page to belong to, so the result is empty.
    Offer({{"text/plain", "x"}, {"text/x-moz-url-priv", "http://u.example/"}});
    EXPECT_EQ(manager.HtmlSourceUrl(), "");
}

TEST_F(ClipboardManagerTest, ContentChangedSkipsSecretsAndAlwaysSeesFiles) {
    // ContentChanged compares with what it last saw and remembers the new content. The first call
    // has nothing to compare with and reports a change; the same text offered again does not count
    // as one.
    Offer({{"text/plain", "a"}});
    EXPECT_TRUE(manager.ContentChanged());
    Offer({{"text/plain", "a"}});
    EXPECT_FALSE(manager.ContentChanged());
    // The hint beside the text marks it as secret, so the call reports no change although the text
    // differs.
    Offer({{"text/plain", "password"}, {"x-kde-passwordManagerHint", "secret"}});
    EXPECT_FALSE(manager.ContentChanged());
    // The secret was not remembered: the earlier text is still the last seen.
    Offer({{"text/plain", "a"}});
    EXPECT_FALSE(manager.ContentChanged());
    Offer({{"text/plain", "b"}});
    EXPECT_TRUE(manager.ContentChanged());
    // The same file list reports a change both times, since equal paths say nothing about whether
    // the files are the same.
    Offer({{"text/uri-list", "file:///tmp/a\r\n"}});
    EXPECT_TRUE(manager.ContentChanged());
    Offer({{"text/uri-list", "file:///tmp/a\r\n"}});
    EXPECT_TRUE(manager.ContentChanged());
}

TEST_F(ClipboardManagerTest, CloseGuardsTextFromEncryptedDocuments) {
    // Each row gives the source format and the user's answer, then whether a question appears,
    // whether closing may go on, and whether the text is still on the clipboard. No removes the
    // text, Yes leaves it, and Cancel stops the close and leaves it too.
    struct Case {
        int32_t source;
        uint16_t answer;
        bool asked, closes, kept;
    } cases[] = {
        {dfmtEncrypted, mrNo, true, true, false},
        {dfmtEncrypted, mrYes, true, true, true},
        {dfmtEncrypted, mrCancel, true, false, true},
        {dfmtRtf, mrNo, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source * 100 + c.answer);
        // An answer remembered from an earlier row could stand in for the question, and the
        // presenter would then not be called.
        ForgetAllOptionalAnswers();
        bool asked = false;
        // Stands in for the message box: it notes that it was called, checks which optional
        // message is meant and gives the row's answer. It captures locals by reference, so the
        // saved presenter is put back before the row ends.
        TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
            asked = true;
            EXPECT_EQ(r.OptionalId, 12);
            return c.answer;
        });
        manager.PutText("secret words");
        // The source is set by hand, so no encrypted document has to be loaded and copied for
        // this.
        manager.SourceFormat = c.source;
        EXPECT_EQ(manager.CanClose(), c.closes);
        SetMessagePresenter(saved);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(platform::ClipboardText() == "secret words", c.kept);
    }
    // Once another program holds the clipboard, nothing is asked.
    platform::ClearClipboard();
    // The source format still says encrypted, so what prevents the question is that the manager's
    // text is no longer on the clipboard.
    manager.SourceFormat = dfmtEncrypted;
    bool asked = false;
    TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest&) {
        asked = true;
        return uint16_t(mrNo);
    });
    EXPECT_TRUE(manager.CanClose());
    SetMessagePresenter(saved);
    EXPECT_FALSE(asked);
}


// The clipboard history over a private temporary folder of the test's own.
class ClipHistoryTest : public ClipboardManagerTest {
protected:
    // The base has to come first, as it loads the document and registers the manager. The
    // temporary folder is then moved below the test's own directory, so history files can be
    // checked and listed there.
    void SetUp() override {
        ClipboardManagerTest::SetUp();
        ASSERT_TRUE(SetTempFolderBase((dir / "private").string()));
    }
    void TearDown() override {
        ClipboardManagerTest::TearDown();
        ResetTempFolder();
    }
    // Offers the items and records them, as the idle watch does.
    void Record(const std::vector<ClipboardItem>& items, int32_t keep = 10) {
        Offer(items);
        // AddToHistory reads from the open formats, so it runs between Offer and the close. The
        // second argument limits how many items stay in the history.
        manager.AddToHistory(keep);
        manager.CloseClipboardFormats();
    }
    // Index 0 is the newest item.
    std::string Caption(size_t i) const {
        const std::u16string& t = manager.History()[i]->DisplayText;
        return std::string(t.begin(), t.end());  // the captions here are ASCII
    }
    testing_support::TempDir dir;
};

TEST_F(ClipHistoryTest, CaptionsQuoteTheFirstLineOrNumberTheClips) {
    // The limit is 75 characters of text: 200 letters become 75 and three dots, with the quotes
    // added around them.
    const std::string longLine(200, 'a');
    Record({{"text/plain", "  Hello\r\nWorld"}});
    EXPECT_EQ(Caption(0), "\"Hello\"");
    Record({{"text/plain", longLine}});
    EXPECT_EQ(Caption(0), "\"" + std::string(75, 'a') + "...\"");
    // This is the third clip recorded but the first without a caption of its own, and the number
    // counts just those. The blank text below therefore becomes "Clip 2".
    Record({{"image/png", Png()}});
    EXPECT_EQ(Caption(0), "Clip 1 (picture)");
    Record({{"text/plain", "   \r\n "}});
    EXPECT_EQ(Caption(0), "Clip 2");
    // Blank lines are passed over until one has text, and that line is trimmed at both ends.
    Record({{"text/plain", "\n\n  x y  \nz"}});
    EXPECT_EQ(Caption(0), "\"x y\"");
    // Content a password manager marks secret is never recorded.
    Record({{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    EXPECT_EQ(Caption(0), "\"x y\"");
    EXPECT_EQ(manager.History().size(), 5u);
}

TEST_F(ClipHistoryTest, KeepsDocsToKeepItemsInPrivateFilesWipedWhenDropped) {
    // A limit of 0 switches recording off.
    Record({{"text/plain", "x"}}, 0);
    EXPECT_TRUE(manager.History().empty());
    for (const char* text : {"one", "two", "three"}) Record({{"text/plain", text}}, 3);
    // With a limit of three, "one" has moved down to index 2. Its path is copied because the item
    // is dropped further on.
    const std::string oldest = manager.History()[2]->FileName;
    ASSERT_FALSE(oldest.empty());
    EXPECT_EQ(oldest.substr(oldest.rfind('/') + 1, 4), "~Vel");
    EXPECT_EQ(oldest.substr(oldest.size() - 4), ".tmp");
    // Owner read and write, nothing for group or others, since the file holds whatever the user
    // copied.
    EXPECT_EQ(std::filesystem::status(oldest).permissions(), std::filesystem::perms(0600));
    // The fourth item pushes "one" out, and its file has to go with it.
    Record({{"text/plain", "four"}}, 3);
    ASSERT_EQ(manager.History().size(), 3u);
    EXPECT_EQ(Caption(0), "\"four\"");
    EXPECT_EQ(Caption(2), "\"two\"");
    EXPECT_FALSE(platform::PathExistsNoFollow(oldest));

    // A restart: the files go with the manager and a new one starts empty.
    std::vector<std::string> files;
    {
        TClipboardManager other;
        SetPasteSource(&other);
        Offer({{"text/plain", "kept"}});
        // Offer opens the fixture's manager, not this one, so it opens the formats for itself.
        other.OpenClipboardFormats(10000);
        other.AddToHistory(10);
        files.push_back(other.History()[0]->FileName);
        // Puts the fixture's manager back before the other one is destroyed at the closing brace,
        // or the registered source would point at a dead object.
        SetPasteSource(&manager);
    }
    EXPECT_FALSE(platform::PathExistsNoFollow(files[0]));
    TClipboardManager restarted;
    EXPECT_TRUE(restarted.History().empty());
}

TEST_F(ClipHistoryTest, PastingAnItemInsertsItsDataAndMovesItToTheTop) {
    Record({{"text/plain", "Old"}});
    Record({{"text/plain", "Mid"}});
    Record({{"text/plain", "New"}});
    PlaceCaret(0, 0);
    // The list runs New, Mid, Old, so index 2 is "Old". Once pasted it moves to the front and the
    // others keep their order: Old, New, Mid.
    ASSERT_TRUE(manager.PasteFromHistory(*doc, 2));
    EXPECT_EQ(Plain(0), "Old Text");  // smart spaces part the words
    EXPECT_EQ(Caption(0), "\"Old\"");
    EXPECT_EQ(Caption(1), "\"New\"");
    // Three items make 2 the last valid index, so 3 is refused.
    EXPECT_FALSE(manager.PasteFromHistory(*doc, 3));
    // A picture read back goes through the checked readers: a lying header
    // pastes nothing.
    Record({{"image/png", LyingPng()}});
    const size_t objects = doc->Objects.size();
    // The damaged picture is recorded like other content and is refused when it is read for the
    // paste, so the object count must not change.
    manager.PasteFromHistory(*doc, 0);
    EXPECT_EQ(doc->Objects.size(), objects);
    manager.ClearHistory();
    EXPECT_TRUE(manager.History().empty());
}

TEST_F(ClipHistoryTest, IdleWatchRecordsEachChangeOnce) {
    Offer({{"text/plain", "first"}});
    manager.CloseClipboardFormats();
    manager.WatchClipboard(10);
    // The second call finds the same content and must not add it again.
    manager.WatchClipboard(10);
    ASSERT_EQ(manager.History().size(), 1u);
    Offer({{"text/plain", "second"}});
    manager.CloseClipboardFormats();
    manager.WatchClipboard(10);
    ASSERT_EQ(manager.History().size(), 2u);
    EXPECT_EQ(Caption(0), "\"second\"");
}

TEST_F(ClipHistoryTest, DataCopiedFromAnEncryptedDocumentStaysInMemory) {
    SelectRange(0, 0, 0, 4);
    // The format is set on the document before the copy, because the manager takes the source
    // format from the document it copies.
    doc->Format = dfmtEncrypted;
    ASSERT_TRUE(manager.CopySelection(*doc));
    ASSERT_TRUE(manager.OpenClipboardFormats(10000));
    manager.AddToHistory(10);
    manager.CloseClipboardFormats();
    ASSERT_EQ(manager.History().size(), 1u);
    // An empty file name marks an item held in memory. The folder is listed as well, to show that
    // no file was written under another name.
    EXPECT_TRUE(manager.History()[0]->FileName.empty());
    EXPECT_TRUE(platform::ListFolder((dir / "private").string()).empty());
    std::string data;
    // LoadData serves items in memory too, so a paste from the history need not know where the
    // data is kept.
    ASSERT_TRUE(manager.History()[0]->LoadData(data));
    EXPECT_NE(data.find("Text"), std::string::npos);
}

}  // namespace
