/*
 * Tests saving a document end to end: the bytes on disk, the result code, the messages shown and
 * the state left in the document. Most tests fill a TDoc, save it through SaveAs and read the file
 * back. Failures are provoked by a simulated full disk, an emptied writer slot or a missing
 * password. Those hooks, like the message presenter and the save services, are shared by the whole
 * process, so a test that replaces one must put it back. The output buffer is tested directly,
 * without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/read/Encryption.h"
#include "formats/write/SaveTestSupport.h"
#include "platform/files/FileIdentity.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

using namespace std::string_literals;
using save_test::FillDoc;
using save_test::WholeMain;

namespace {

// The target is doc.FileName, so a test picks the file by setting that first. Without flags this
// is an ordinary save; sfCopy makes it a copy.
uint8_t SaveAs(TDoc& doc, int32_t format, uint8_t flags = 0) {
    TDocSavingOptions options;
    options.Range = WholeMain(doc);
    options.Format = format;
    options.Flags = flags;
    return SaveDocToFile(doc, options);
}

// Minus one turns the simulation off. Doing it in the destructor covers an ASSERT that leaves the
// test early, which would otherwise leave the disk full for later tests.
struct DiskFullScope {
    explicit DiskFullScope(long long bytes) { platform::SimulateDiskFullAfter(bytes); }
    ~DiskFullScope() { platform::SimulateDiskFullAfter(-1); }
};

}  // namespace

// A write that fails half-way leaves the old file as it was, says so and
// keeps the document modified; Retry writes the whole file.
TEST(DocSave, FailedWriteKeepsTheOldFileAndOffersRetry) {
    testing_support::TempDir dir;
    const std::string path = (dir / "letter.txt").string();
    testing_support::WriteFileBytes(path, "the old letter, whole");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    TDoc doc;
    FillDoc(doc, {"a new letter that is longer than the old one", "second line"});
    doc.FileName = path;
    doc.Modified = 1;

    {
        testing_support::MessageCatcher catcher(mrCancel);
        // Ten bytes are fewer than the first line alone, so the write breaks off inside the text.
        DiskFullScope full(10);
        EXPECT_EQ(SaveAs(doc, dfmtText), srFailed);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Error writing file \"" + path + "\".");
        EXPECT_EQ(catcher.messages[0].Kind, mkError);
        EXPECT_EQ(catcher.messages[0].Buttons, mbRetry | mbCancel);
    }
    EXPECT_EQ(testing_support::ReadFileBytes(path), "the old letter, whole");
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

    int asked = 0;
    // The limit is lifted before Retry is returned; otherwise the second attempt would run into it
    // again.
    TMessagePresenter previous = SetMessagePresenter([&](const TMessageRequest&) -> uint16_t {
        ++asked;
        platform::SimulateDiskFullAfter(-1);  // the user made room
        return mrRetry;
    });
    {
        DiskFullScope full(10);
        EXPECT_EQ(SaveAs(doc, dfmtText), srSaved);
    }
    SetMessagePresenter(previous);
    EXPECT_EQ(asked, 1);
    // Lines are joined with CR LF and the last one gets no line break.
    EXPECT_EQ(testing_support::ReadFileBytes(path), "a new letter that is longer than the old one\r\nsecond line");
    // 0640 was set on the old file before the save, so this shows that replacing the content does
    // not reset the mode.
    EXPECT_EQ(platform::FileIdentityOf(path).Mode, 0640u) << "the file keeps its permissions";
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.Format, dfmtText);
}

TEST(DocSave, StateAfterOrdinarySaveCopyAndMissingWriter) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    FillDoc(doc, {"text"});
    doc.FileName = (dir / "d.txt").string();
    doc.Modified = 1;
    doc.SetFlag(dfUntitled, true);

    // The copy has to come first: the ordinary save below clears both flags, and then an unchanged
    // state would prove nothing.
    EXPECT_EQ(SaveAs(doc, dfmtText, sfCopy), srSaved);
    EXPECT_EQ(doc.Modified, 1) << "a copy changes nothing";
    EXPECT_EQ(doc.Flag(dfUntitled), 1);

    EXPECT_EQ(SaveAs(doc, 9), srSaved) << "numbers above 6 are plain text";
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.Flag(dfUntitled), 0);
    EXPECT_EQ(doc.Flag(dfPageFieldsStale), 1);
    // The document keeps the number 9 it was given, although the file is written as plain text.
    EXPECT_EQ(doc.Format, 9);
    EXPECT_EQ(doc.SavedUndoIndex, doc.UndoIndex);
    EXPECT_EQ(doc.Flag(dfSaving), 0) << "the save flag is popped";

    // No RTF writer in the slot: a clear message, the file untouched.
    const std::string before = testing_support::ReadFileBytes(doc.FileName);
    doc.Modified = 1;
    catcher.messages.clear();
    // The writer goes back into its slot before the ASSERT below, so a failure there cannot leave
    // later tests without one.
    TDocWriter held = SetDocWriter(wsRtf, {});
    EXPECT_EQ(SaveAs(doc, dfmtRtf), srFailed);
    SetDocWriter(wsRtf, held);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("not available yet"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFileBytes(doc.FileName), before);
    EXPECT_EQ(doc.Modified, 1);
    // Still 9 from the save before: a failed save does not take over the requested format.
    EXPECT_EQ(doc.Format, 9);
}

// The encrypted container opens with the document's password only, also
// when the content crosses several flushes of the output buffer.
TEST(DocSave, EncryptedDocumentOpensWithItsPasswordOnly) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    // The small text ends up 42 bytes long: 24 at the start, 17 from one round of the loop and the
    // closing brace. The large one passes three buffers of 65536 bytes, which is 196608.
    for (size_t size : {size_t(40), size_t(200000)}) {
        std::string rtf = "{\\rtf1 the secret plans ";
        while (rtf.size() < size) rtf += "more secret text ";
        rtf += "}";
        save_test::RtfSlotScope slot(rtf);
        TDoc doc;
        FillDoc(doc, {"x"});
        doc.FileName = (dir / "plans.cod").string();
        SetDocScrambledPassword(doc, EncryptionManager().EncryptString(PasswordKeyBytes("right horse")));
        ASSERT_EQ(SaveAs(doc, dfmtEncrypted), srSaved) << size;
        // The streamed text is evaluated only when the check fails, and then messages[0] exists.
        EXPECT_TRUE(catcher.messages.empty()) << catcher.messages[0].Text;

        const std::string file = testing_support::ReadFileBytes(doc.FileName);
        EXPECT_TRUE(LooksLikeEncryptedDocument(file, file.size()));
        EXPECT_EQ(file.find("secret"), std::string::npos) << "nothing of the text in the clear";
        // Encryption adds just the header and trailer; the content keeps its length, with no
        // padding.
        EXPECT_EQ(file.size(), rtf.size() + kEncryptedHeaderSize + kEncryptedTrailerSize);
        std::string back;
        EXPECT_TRUE(DecryptDocumentBytes(file, PasswordKeyBytes("right horse"), back));
        EXPECT_EQ(back, rtf);
        EXPECT_FALSE(DecryptDocumentBytes(file, PasswordKeyBytes("wrong horse"), back));
        // back still held the whole text from the successful call, so this shows that a wrong
        // password clears it.
        EXPECT_TRUE(back.empty());
        // The second round overwrites the file of the first, so only the first one creates it.
        EXPECT_EQ(platform::FileIdentityOf(doc.FileName).Mode, 0600u) << "a new encrypted file is private";
    }
}

TEST(DocSave, EncryptedSaveWithoutPasswordFailsAndWritesNothing) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    save_test::RtfSlotScope slot("{\\rtf1 text}");
    TDoc doc;
    FillDoc(doc, {"x"});
    doc.FileName = (dir / "plans.cod").string();
    EXPECT_EQ(SaveAs(doc, dfmtEncrypted), srFailed);
    EXPECT_EQ(catcher.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(doc.FileName));
}

// The output buffer flushes when full; one block larger than the buffer
// goes out whole.
TEST(WriterOutput, BufferFlushesAtItsSize) {
    // 65537 bytes need a second flush for the last byte. In the third case the 100 waiting bytes
    // go out first, then the 200000 in one piece; cut into buffers, 200100 bytes would take four
    // flushes.
    struct Case {
        std::vector<int32_t> blocks;
        int32_t flushes;
    } cases[] = {
        {{65536}, 1},
        {{65536, 1}, 2},
        {{100, 200000}, 2},
    };
    for (const Case& c : cases) {
        TDoc doc;
        TSaveContext ctx;
        ctx.Doc = &doc;
        PrepareOutputBuffer();
        // Drops the count left by earlier output, so that only this case is measured.
        TakeFlushCount();
        int32_t total = 0;
        for (int32_t n : c.blocks) {
            std::string block(size_t(n), 'x');
            WriteOutputBlock(ctx, block.data(), n);
            total += n;
        }
        // Sends out what is still in the buffer; without it the last byte of the second case would
        // be missing from the totals.
        FlushOutput(ctx);
        EXPECT_EQ(TakeFlushCount(), c.flushes) << c.blocks.size();
        EXPECT_EQ(ctx.Written, total);
        EXPECT_EQ(ctx.FileImage.size(), size_t(total));
    }
}

// Recent files and the modified flag: the Rarevi Vize saved as a copy to
// another file enters the recent files and stays modified; saved to its own
// file it is saved; a document in the clip library stays out of the list.
TEST(DocSave, RecentFilesRareviVizeAndClipLibrary) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    const std::string own = (dir / "Rarevi Vize.rtf").string();
    const std::string clips = (dir / "Clip Library").string() + "/";
    std::filesystem::create_directories(clips);
    std::vector<std::string> recent;
    int clipChanges = 0;
    TSaveServices services;
    services.AddRecentFile = [&](const std::string& f) { recent.push_back(f); };
    services.RareviVizeFileName = [&] { return own; };
    services.ClipLibraryFolder = [&] { return clips; };
    services.ClipLibraryChanged = [&] { ++clipChanges; };
    // The callbacks refer to locals of this test, so the previous services must return before it
    // ends.
    TSaveServices previous = SetSaveServices(services);

    TDoc vize;
    FillDoc(vize, {"collected"});
    vize.SetFlag(dfRareviVize, true);
    vize.Modified = 1;
    vize.FileName = (dir / "elsewhere.txt").string();
    EXPECT_EQ(SaveAs(vize, dfmtText, sfCopy), srSaved);
    EXPECT_EQ(recent, std::vector<std::string>{vize.FileName});
    EXPECT_EQ(vize.Modified, 1);
    vize.FileName = own;
    EXPECT_EQ(SaveAs(vize, dfmtText), srSaved);
    EXPECT_EQ(recent.size(), 1u) << "its own file is no recent file";
    EXPECT_EQ(vize.Modified, 0);

    TDoc clip;
    FillDoc(clip, {"a clip"});
    clip.Modified = 1;
    // The path starts with the folder reported by ClipLibraryFolder, which makes this a clip.
    clip.FileName = clips + "clip.txt";
    EXPECT_EQ(SaveAs(clip, dfmtText), srSaved);
    EXPECT_EQ(recent.size(), 1u);
    EXPECT_EQ(clip.Modified, 0);
    EXPECT_EQ(clip.Format, dfmtRtf) << "clips keep their format";
    // One call after three saves: the two saves of vize outside the library did not report a
    // change.
    EXPECT_EQ(clipChanges, 1);
    SetSaveServices(previous);
}
