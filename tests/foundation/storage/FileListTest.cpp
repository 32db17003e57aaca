#include <filesystem>
#include <gtest/gtest.h>

#include "foundation/storage/FileList.h"
#include "foundation/storage/IniFile.h"
#include "foundation/storage/RegistryEx.h"
#include "platform/system/Registry.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> Paths(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("/data/file" + std::to_string(i) + ".rtf");
    return v;
}

}  // namespace

TEST(FileList, PersistsThroughBothStoresMostRecentFirst) {
    testing_support::TempDir dir;
    TFileList files(TFileList::flkFiles);
    files.Items = {"/a/new.rtf", "/a/mid.rtf", "/a/old.rtf"};
    files.Locked = true;  // not persisted for files
    TFileList folders(TFileList::flkFolders);
    folders.Items = {"/a", "/b"};
    folders.Locked = true;

    platform::RegistryStore store((dir / "registry").string());
    TRegistryEx reg(store);
    TIniFile iniOut((dir / "v.ini").string(), true);
    for (TSettingsStorage* s : {static_cast<TSettingsStorage*>(&reg), static_cast<TSettingsStorage*>(&iniOut)}) {
        s->OpenKey("Files");
        files.Save(*s);
        s->OpenKey("Folders");
        folders.Save(*s);
    }
    ASSERT_TRUE(iniOut.UpdateFile());
    EXPECT_EQ(store.GetValue(platform::RegistryRoot::CurrentUser, "Files", "A"),
              platform::RegistryValue::FromString("/a/new.rtf"));

    TIniFile iniIn((dir / "v.ini").string(), false);
    for (TSettingsStorage* s : {static_cast<TSettingsStorage*>(&reg), static_cast<TSettingsStorage*>(&iniIn)}) {
        TFileList f(TFileList::flkFiles), d(TFileList::flkFolders);
        s->OpenKey("Files");
        f.Load(*s);
        s->OpenKey("Folders");
        d.Load(*s);
        EXPECT_EQ(f.Items, files.Items);
        EXPECT_FALSE(f.Locked);
        EXPECT_EQ(d.Items, folders.Items);
        EXPECT_TRUE(d.Locked);
    }
}

TEST(FileList, LoadsAtMostThirtyAndSavesNoMore) {
    testing_support::TempDir dir;
    std::string text = "[L]\r\nCount=45\r\n";
    for (int i = 0; i < 45; ++i) text += std::string(1, static_cast<char>(65 + i)) + "=/f" + std::to_string(i) + "\r\n";
    testing_support::WriteFileBytes(dir / "v.ini", text);
    TIniFile ini((dir / "v.ini").string(), false);
    ini.OpenKey("L");
    TFileList list(TFileList::flkFiles);
    list.Load(ini);
    ASSERT_EQ(list.Items.size(), 30u);
    EXPECT_EQ(list.Items.front(), "/f0");
    EXPECT_EQ(list.Items.back(), "/f29");  // "^"

    // A full folder list through the ini store: the slot named "[" must
    // not read as a section header, or the items after it and the lock
    // would be lost.
    TFileList full(TFileList::flkFolders);
    full.Items = Paths(30);
    full.Locked = true;
    {
        TIniFile out((dir / "full.ini").string(), true);
        out.OpenKey("L");
        full.Save(out);
        ASSERT_TRUE(out.UpdateFile());
    }
    TIniFile in((dir / "full.ini").string(), false);
    in.OpenKey("L");
    TFileList fullBack(TFileList::flkFolders);
    fullBack.Load(in);
    EXPECT_EQ(fullBack.Items, Paths(30));
    EXPECT_TRUE(fullBack.Locked);

    // Thirty-five items: only thirty slots are written, so no slot name
    // reaches the lower-case letters that read back as "A", "B", ...
    platform::RegistryStore store((dir / "registry").string());
    TRegistryEx reg(store);
    reg.OpenKey("L");
    TFileList many(TFileList::flkFiles);
    many.Items = Paths(35);
    many.Save(reg);
    EXPECT_EQ(store.ValueNames(platform::RegistryRoot::CurrentUser, "L").size(), 31u);  // Count + 30
    TFileList back(TFileList::flkFiles);
    back.Load(reg);
    EXPECT_EQ(back.Items, Paths(30));

    // A shorter list leaves no old slots behind in the registry.
    TFileList few(TFileList::flkFiles);
    few.Items = Paths(2);
    few.Save(reg);
    EXPECT_EQ(store.ValueNames(platform::RegistryRoot::CurrentUser, "L"),
              (std::vector<std::string>{"A", "B", "Count"}));
}

TEST(FileList, AddMovesOrTrimsAndLockFreezes) {
    TFileList list(TFileList::flkFiles);
    list.Items = {"/a", "/b", "/c"};
    list.Add("/C", 3);  // already there (case ignored): moved up, nothing dropped
    EXPECT_EQ(list.Items, (std::vector<std::string>{"/C", "/a", "/b"}));
    list.Add("/d", 3);  // new to a full list: the last one goes
    EXPECT_EQ(list.Items, (std::vector<std::string>{"/d", "/C", "/a"}));
    list.Add("/e", 2);  // a shorter maximum trims first
    EXPECT_EQ(list.Items, (std::vector<std::string>{"/e", "/d"}));
    list.Add("/f", 0);
    EXPECT_TRUE(list.Items.empty());

    TFileList locked(TFileList::flkFolders);
    locked.Items = {"/x", "/y"};
    locked.Locked = true;
    locked.Add("/z", 5);
    locked.Trim(0);
    EXPECT_EQ(locked.Items, (std::vector<std::string>{"/x", "/y"}));
    locked.Locked = false;
    locked.Trim(1);
    EXPECT_EQ(locked.Items, std::vector<std::string>{"/x"});
}

TEST(FileList, RemoveMissingKeepsWhatExists) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "here.rtf", "x");
    std::filesystem::create_directory(dir / "sub");
    TFileList files(TFileList::flkFiles);
    files.Items = {(dir / "gone.rtf").string(), (dir / "here.rtf").string(), (dir / "sub").string()};
    files.RemoveMissing();
    EXPECT_EQ(files.Items, std::vector<std::string>{(dir / "here.rtf").string()});
    TFileList folders(TFileList::flkFolders);
    folders.Items = {(dir / "here.rtf").string(), (dir / "sub").string(), (dir / "gone").string()};
    folders.RemoveMissing();
    EXPECT_EQ(folders.Items, std::vector<std::string>{(dir / "sub").string()});
}

TEST(FileList, RemoveMissingChecksFolderItemsOfFileListsAsFolders) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "kept");
    TFileList history(TFileList::flkFiles);
    history.Items = {(dir / "kept").string() + "/", (dir / "gone").string() + "/"};
    history.RemoveMissing();
    EXPECT_EQ(history.Items, std::vector<std::string>{(dir / "kept").string() + "/"});
}
