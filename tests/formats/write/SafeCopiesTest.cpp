#include <gtest/gtest.h>

#include <filesystem>

#include "formats/read/Encryption.h"
#include "formats/write/SafeCopies.h"
#include "formats/write/SaveTestSupport.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/FileIdentity.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The program's private temporary folder inside a test folder.
class PrivateFolderScope {
public:
    PrivateFolderScope() {
        folder_ = (dir_ / "private").string();
        EXPECT_TRUE(SetTempFolderBase(folder_));
    }
    ~PrivateFolderScope() { ResetTempFolder(); }
    const std::string& folder() const { return folder_; }
    testing_support::TempDir& dir() { return dir_; }

private:
    testing_support::TempDir dir_;
    std::string folder_;
};

struct OwnerCheckScope {
    explicit OwnerCheckScope(TSafeCopyOwnerCheck check) : previous(SetSafeCopyOwnerCheck(std::move(check))) {}
    ~OwnerCheckScope() { SetSafeCopyOwnerCheck(previous); }
    TSafeCopyOwnerCheck previous;
};

void MakeDue(TDoc& doc) {
    doc.Modified = 1;
    doc.SetFlag(dfChangedSinceSafeCopy, true);
}

}  // namespace

TEST(SafeCopies, WrittenPrivatelyAndOnlyWhenDue) {
    PrivateFolderScope scope;
    testing_support::MessageCatcher catcher(mrCancel);
    save_test::RtfSlotScope slot("{\\rtf1 private text}");
    TDoc doc;
    save_test::FillDoc(doc, {"private text"});
    doc.FileName = (scope.dir() / "Letter.rtf").string();

    EXPECT_FALSE(SaveDocSafeCopy(doc)) << "not modified and no Safe Copy yet: none";
    EXPECT_TRUE(doc.SafeCopyFileName.empty());

    MakeDue(doc);
    doc.UndoIndex = 3;
    ASSERT_TRUE(SaveDocSafeCopy(doc));
    const std::string copy = doc.SafeCopyFileName;
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(scope.folder()));
    EXPECT_EQ(fs::path(copy).extension(), ".vad");
    EXPECT_EQ(platform::FileIdentityOf(copy).Mode, 0600u);
    EXPECT_EQ(platform::FileIdentityOf(scope.folder()).Mode, 0700u);
    EXPECT_EQ(testing_support::ReadFileBytes(copy), "{\\rtf1 private text}");
    EXPECT_EQ(doc.FileName, (scope.dir() / "Letter.rtf").string()) << "the document keeps its own name";
    EXPECT_EQ(doc.Modified, 1) << "a Safe Copy is no save";
    EXPECT_EQ(doc.Flag(dfHasSafeCopy), 1);
    EXPECT_EQ(doc.Flag(dfChangedSinceSafeCopy), 0);
    EXPECT_EQ(doc.SafeCopyUndoIndex, 3);
    EXPECT_FALSE(SaveDocSafeCopy(doc)) << "unchanged since the last Safe Copy";

    // A failed first Safe Copy leaves no file behind.
    TDoc other;
    MakeDue(other);
    TDocWriter held = SetDocWriter(wsRtf, [](TSaveContext&) -> uint8_t { return srFailed; });
    EXPECT_FALSE(SaveDocSafeCopy(other));
    SetDocWriter(wsRtf, held);
    EXPECT_TRUE(other.SafeCopyFileName.empty());
    size_t vads = 0;
    for (const auto& e : fs::directory_iterator(scope.folder())) vads += e.path().extension() == ".vad";
    EXPECT_EQ(vads, 1u);

    DiscardDocSafeCopy(doc);
    EXPECT_FALSE(fs::exists(copy));
}

TEST(SafeCopies, EncryptedDocumentGetsAnEncryptedSafeCopy) {
    PrivateFolderScope scope;
    testing_support::MessageCatcher catcher(mrCancel);
    save_test::RtfSlotScope slot("{\\rtf1 secret text}");
    TDoc doc;
    doc.Format = dfmtEncrypted;
    doc.FileName = (scope.dir() / "Secret.cod").string();
    SetDocScrambledPassword(doc, EncryptionManager().EncryptString(PasswordKeyBytes("pw")));
    MakeDue(doc);
    ASSERT_TRUE(SaveDocSafeCopy(doc));
    const std::string bytes = testing_support::ReadFileBytes(doc.SafeCopyFileName);
    EXPECT_TRUE(LooksLikeEncryptedDocument(bytes, bytes.size()));
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    std::string back;
    EXPECT_TRUE(DecryptDocumentBytes(bytes, PasswordKeyBytes("pw"), back));
    EXPECT_EQ(back, "{\\rtf1 secret text}");
}

// Only regular files of the current user are offered for restoring: no
// links, nothing another user put there.
TEST(SafeCopies, RestoreRefusesLinksAndOtherUsersFiles) {
    PrivateFolderScope scope;
    const std::string own = scope.folder() + "/~Vel1.vad";
    const std::string elsewhere = (scope.dir() / "planted.rtf").string();
    const std::string link = scope.folder() + "/~Vel2.vad";
    testing_support::WriteFileBytes(own, "{\\rtf1 mine}");
    testing_support::WriteFileBytes(elsewhere, "{\\rtf1 planted}");
    fs::create_symlink(elsewhere, link);
    testing_support::WriteFileBytes(scope.folder() + "/~Vel3.tmp", "not a Safe Copy");

    EXPECT_TRUE(IsRestorableSafeCopy(own));
    EXPECT_FALSE(IsRestorableSafeCopy(link));
    EXPECT_EQ(FindRestorableSafeCopies(), std::vector<std::string>{own});

    // The same file seen as another user's.
    OwnerCheckScope foreign([](const platform::TFileIdentity& f) { return f.Owner == platform::CurrentUserId() + 1; });
    EXPECT_FALSE(IsRestorableSafeCopy(own));
    EXPECT_TRUE(FindRestorableSafeCopies().empty());
}
