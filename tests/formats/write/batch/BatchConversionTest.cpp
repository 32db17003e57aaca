// Batch conversion: a tree of documents converts to each target format
// under the same relative paths; a damaged file counts as failed and the
// run goes on; a link loop in the tree ends; a failed in-place save keeps
// its source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/batch/BatchConversion.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/zip/Zip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

const char* kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b batch}\\par}";

void MakeTree(const fs::path& root) {
    fs::create_directories(root / "sub" / "deeper");
    WriteFileBytes(root / "a.rtf", kRtf);
    WriteFileBytes(root / "sub" / "b.RTF", kRtf);
    WriteFileBytes(root / "sub" / "deeper" / "c.txt", "plain text\r\n");
    WriteFileBytes(root / "notes.md", "not listed");
    // A damaged Word file: a compound-file signature and nothing after it.
    WriteFileBytes(root / "sub" / "broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "short");
    fs::create_directory_symlink(root, root / "sub" / "loop");
}

TEST(BatchConversion, CollectsTheTreeOnceWithoutFollowingLoops) {
    testing_support::TempDir dir;
    MakeTree(dir.path());
    std::vector<std::string> files;
    CollectFiles(dir.str(), "*.rtf", true, files);
    ASSERT_EQ(files.size(), 2u);
    // Subfolders' files come before the folder's own.
    EXPECT_EQ(fs::path(files[0]).filename(), "b.RTF");
    EXPECT_EQ(fs::path(files[1]).filename(), "a.rtf");
    files.clear();
    CollectFiles(dir.str(), "*.rtf", false, files);
    EXPECT_EQ(files.size(), 1u);
}

TEST(BatchConversion, ConvertsATreeToEachFormat) {
    rtf_test::EnsureManagers();
    RegisterRtfWriter();
    // The damaged file is offered as plain text: declined.
    testing_support::MessageCatcher catcher(mrNo);
    for (const char* name : {"RTF", "DOCX", "TXT", "HTML"}) {
        SCOPED_TRACE(name);
        testing_support::TempDir src, dest;
        MakeTree(src.path());
        TBatchConversionJob job;
        job.SourceFolder = src.str();
        job.DestFolder = (dest.path() / "out").string();
        job.Masks = {"*.rtf", "*.doc", "*.txt"};
        job.Subfolders = true;
        ASSERT_TRUE(BatchTargetFormat(name, job.Format, job.Flags, job.Extension));
        std::vector<std::string> shown;
        job.Progress = [&](int32_t n, int32_t m, const std::string& file) {
            shown.push_back(std::to_string(n) + "/" + std::to_string(m) + " " + file);
        };
        const TBatchConversionResult r = RunBatchConversion(job);
        EXPECT_EQ(r.Files, 4);
        EXPECT_EQ(r.Converted, 3);
        EXPECT_EQ(r.Failed, 1);
        EXPECT_EQ(shown.size(), 4u);
        const fs::path out = dest.path() / "out";
        for (const fs::path& p : {out / ("a." + job.Extension), out / "sub" / ("b." + job.Extension),
                                  out / "sub" / "deeper" / ("c." + job.Extension)})
            EXPECT_TRUE(fs::is_regular_file(p)) << p;
        EXPECT_FALSE(fs::exists(out / "sub" / ("broken." + job.Extension)));
        ASSERT_FALSE(catcher.messages.empty());
        EXPECT_NE(catcher.messages.back().Text.find("broken.doc\" does not seem to be a valid text document"),
                  std::string::npos);
        if (std::string(name) == "HTML") {
            const std::string page = ReadFileBytes(out / "a.htm");
            EXPECT_NE(page.find("Hello <b>batch</b>"), std::string::npos) << page;
        }
    }
}

TEST(BatchConversion, AFailedInPlaceSaveKeepsTheSource) {
    rtf_test::EnsureManagers();
    testing_support::TempDir dir;
    WriteFileBytes(dir / "a.rtf", kRtf);
    testing_support::MessageCatcher catcher;
    TDocWriter held = SetDocWriter(wsRtf, [](TSaveContext&) -> uint8_t { return srFailed; });
    TBatchConversionJob job;
    job.SourceFolder = job.DestFolder = dir.str();
    job.Masks = {"*.rtf"};
    ASSERT_TRUE(BatchTargetFormat("rtf", job.Format, job.Flags, job.Extension));
    const TBatchConversionResult r = RunBatchConversion(job);
    SetDocWriter(wsRtf, held);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(ReadFileBytes(dir / "a.rtf"), kRtf);
}

}  // namespace

namespace {

// The program's save command saves each file while the run says it is a
// batch; a cancelled save ends the run there.
TEST(BatchConversion, SavesRunAsABatchAndACancelEndsTheRun) {
    rtf_test::EnsureManagers();
    RegisterRtfWriter();
    testing_support::TempDir src, dest;
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf"}) WriteFileBytes(src / name, kRtf);
    TBatchConversionJob job;
    job.SourceFolder = src.str();
    job.DestFolder = dest.str();
    job.Masks = {"*.rtf"};
    ASSERT_TRUE(BatchTargetFormat("DOCX", job.Format, job.Flags, job.Extension));
    std::vector<std::string> saved;
    job.Save = [&](TDoc& doc, const std::string& target) -> uint8_t {
        EXPECT_TRUE(BatchConversionRunning());
        EXPECT_FALSE(ZipShowProgress);
        EXPECT_EQ(doc.Format, job.Format);
        saved.push_back(fs::path(target).filename().string());
        return saved.size() == 2 ? 1 : srSaved;  // the second is cancelled
    };
    EXPECT_FALSE(BatchConversionRunning());
    const TBatchConversionResult r = RunBatchConversion(job);
    EXPECT_FALSE(BatchConversionRunning());
    EXPECT_TRUE(ZipShowProgress);
    EXPECT_EQ(saved, (std::vector<std::string>{"a.docx", "b.docx"}));
    EXPECT_EQ(r.Converted, 1);
    EXPECT_TRUE(r.Stopped);
}

}  // namespace
