// The List Gallery: built from its resource or read from the settings,
// grouped by kind with a default each, and changed by insert, delete,
// move and restore.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/lists/ListGallery.h"
#include "document/model/DocObjects.h"
#include <map>

#include "foundation/storage/SettingsStorage.h"

namespace {

// A store in memory: keys by full path, values as text.
class TMemoryStore : public TSettingsStorage {
public:
    // The path is RootPath plus the name, so the same name can mean another key once RootPath
    // changes.
    bool KeyExists(const std::string& name) override { return keys_.count(RootPath + name) != 0; }
    // Opening also creates the key when it is missing, so KeyExists is true for that path
    // afterwards. The full path is fixed here, and a later change to RootPath does not move the
    // open key.
    void OpenKey(const std::string& name) override { current_ = RootPath + name; keys_[current_]; }
    bool ReadBool(const std::string& name, bool d) override { return ReadString(name, d ? "1" : "0") == "1"; }
    // Missing or empty text gives the default. A number outside lo..hi also gives the default and
    // is not clamped: with range 0..6 and default 0, a stored 12 reads as 0.
    int32_t ReadInteger(const std::string& name, int32_t lo, int32_t hi, int32_t d) override {
        const std::string v = ReadString(name, "");
        if (v.empty()) return d;
        const int32_t n = std::stoi(v);
        return n < lo || n > hi ? d : n;
    }
    // Both lookups use find rather than operator[], so reading never adds a key or value to the
    // store.
    std::string ReadString(const std::string& name, const std::string& d) override {
        const auto k = keys_.find(current_);
        if (k == keys_.end()) return d;
        const auto v = k->second.find(name);
        return v == k->second.end() ? d : v->second;
    }
    void WriteBool(const std::string& name, bool v) override { WriteString(name, v ? "1" : "0"); }
    void WriteInteger(const std::string& name, int32_t v) override { WriteString(name, std::to_string(v)); }
    void WriteString(const std::string& name, const std::string& v) override { keys_[current_][name] = v; }

private:
    std::map<std::string, std::map<std::string, std::string>> keys_;
    std::string current_;
};

// The gallery and its hooks are global and outlive a single test, so the fixture empties them on
// both sides of each one.
class ListGalleryTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        FreeListGallery();
        store_ = std::make_unique<TMemoryStore>();
        // The gallery gets a plain pointer on each call, and ownership stays with the fixture.
        SetListGalleryStore([this] { return store_.get(); });
    }
    // The hooks are cleared before the store is destroyed, so nothing that runs later can ask for
    // a store that is gone.
    void TearDown() override {
        SetListGalleryStore({});
        SetListGalleryPictureFiles({});
        FreeListGallery();
        store_.reset();
        DialogTest::TearDown();
    }
    // Sizes come in the order of Kinds: bulleted, numbered, then the third kind. Doc->Lists
    // follows the same order, so numbered entries start at index 7 when there are seven bulleted
    // ones.
    static std::vector<size_t> KindSizes() {
        std::vector<size_t> s;
        for (const auto& k : ListGallery().Kinds) s.push_back(k.size());
        return s;
    }
    std::unique_ptr<TMemoryStore> store_;
};

TEST_F(ListGalleryTest, FirstStartBuildsTheBuiltInGallery) {
    // 12 lies beyond the seven numbered entries, so the 0 expected below shows that building the
    // gallery resets the default.
    Options.Internal.DefNumList = 12;
    LoadListGallery(false);
    ASSERT_TRUE(ListGallery().Doc);
    const auto& lists = ListGallery().Doc->Lists;
    ASSERT_EQ(lists.size(), 19u);
    // Ids run on without gaps from 65536, so the last of the 19 lists has 65554.
    for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i]->ListId, int32_t(65536 + i)) << i;
    EXPECT_EQ(KindSizes(), (std::vector<size_t>{7, 7, 5}));
    EXPECT_EQ(Options.Internal.DefNumList, 0);
    const TListLevel& bullet = lists[0]->Levels[0];
    EXPECT_EQ(bullet.NumberFormat, 23);
    // Symbol-font codes are kept in the font's private range.
    EXPECT_EQ(bullet.LevelText, std::u16string(1, char16_t(0xF0B7)));
    EXPECT_EQ(bullet.ParFormat[paFirstIndent], -360);
    EXPECT_EQ(bullet.ParFormat[paLeftIndent], 720);
    const TListLevel& article = lists[17]->Levels[1];
    EXPECT_EQ(article.NumberFormat, 22);
    EXPECT_EQ(article.Legal, 1);
    // Characters 0 and 1 are placeholders for the numbers of the first and second level. The text
    // is joined from pieces because a zero inside a plain literal would end the string early.
    EXPECT_EQ(article.LevelText, (std::u16string(u"Section ") + char16_t(0) + u'.' + char16_t(1)));
    // Index 9 is the third numbered entry, after the seven bulleted ones.
    EXPECT_EQ(lists[9]->Levels[0].Justification, ljRight);
    EXPECT_EQ(lists[15]->Levels[8].ParFormat[paFirstIndent], -1440);
}


// A 24-bit BMP file of w x h pixels.
std::string Bmp(int32_t w, int32_t h) {
    // BMP rows are padded to a multiple of four bytes: 1 pixel takes 3 bytes and is padded to 4,
    // while 64 pixels take 192 and need no padding.
    const int32_t row = (w * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. A 64 x 16 picture
    // comes to 54 + 192 * 16 = 3126 bytes.
    const int32_t size = 54 + row * h;
    // Zero filling gives black pixels and leaves the header fields not set below at zero, which
    // includes "no compression".
    std::string b(size_t(size), '\0');
    // Writes the n low bytes of v, lowest first, as BMP requires: 3126 (0x0C36) is stored as 36 0C
    // 00 00.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return b;
}

TEST_F(ListGalleryTest, PictureBulletsComeBeforeTheSeventhBulletedEntry) {
    const std::string bmp = (std::filesystem::temp_directory_path() / "vel-gallery-bullet.bmp").string();
    {
        FILE* f = std::fopen(bmp.c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string bytes = Bmp(64, 16);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The missing file is skipped and the repeated one is kept, so three names give two picture
    // entries and the bulleted kind grows from 7 to 9.
    SetListGalleryPictureFiles([bmp] { return std::vector<std::string>{bmp, "/nonexistent/x.png", bmp}; });
    LoadListGallery(false);
    // The file goes away right after loading, so the checks below rely on what the gallery has
    // already read.
    std::filesystem::remove(bmp);
    EXPECT_EQ(KindSizes(), (std::vector<size_t>{9, 7, 5}));
    const auto& lists = ListGallery().Doc->Lists;
    ASSERT_EQ(lists.size(), 21u);
    EXPECT_EQ(lists[5]->ListId, 65541);
    // The seventh built-in entry moves from index 6 to 8 but keeps the id it has without pictures,
    // 65536 + 6. An id therefore can't be worked out from the position here.
    EXPECT_EQ(lists[8]->ListId, 65542);
    for (size_t i : {6u, 7u}) {
        const TListLevel& l = lists[i]->Levels[0];
        ASSERT_TRUE(l.PictureBullet) << i;
        EXPECT_EQ(l.PictureBullet->Width, ListGallery().Doc->BasePixelsToTwips(64));
        EXPECT_EQ(l.ParFormat[paFirstIndent], -1080);
        EXPECT_EQ(l.ParFormat[paLeftIndent], 1440);
    }
    // Adding picture bullets while loading does not count as a change to the gallery.
    EXPECT_FALSE(Options.Internal.LstGal_Modified);
}

TEST_F(ListGalleryTest, TheStoredGalleryComesBackAndASecondLoadDoesNothing) {
    LoadListGallery(false);
    TAutoList* numbered = ListGallery().Kinds[lkNumbered][3];
    // The entry goes from index 3 to 2. The pointer stays good across the move, so it can be made
    // the default next.
    ASSERT_TRUE(MoveListGalleryEntry(numbered, -1));
    SetListGalleryDefault(numbered);
    MarkListGalleryModified();
    std::string text;
    ASSERT_TRUE(ListGalleryStoredText(text));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    WriteListGallery(*store_);
    TDoc* first = ListGallery().Doc.get();
    LoadListGallery(false);
    // The same document object shows that a loaded gallery is left alone, which is why it has to
    // be freed before it can be read back.
    EXPECT_EQ(ListGallery().Doc.get(), first);

    FreeListGallery();
    LoadListGallery(false);
    EXPECT_EQ(KindSizes(), (std::vector<size_t>{7, 7, 5}));
    // A gallery built afresh would give 0 here, so 2 shows that the stored one was used.
    EXPECT_EQ(Options.Internal.DefNumList, 2);
    EXPECT_EQ(ListGalleryDefaultEntry(lkNumbered)->Levels[0].NumberFormat, 3);  // upper letter, moved left
    EXPECT_EQ(ListGallery().Kinds[lkNumbered][3]->Levels[0].NumberFormat, 1);
}

TEST_F(ListGalleryTest, AnUnloadedGalleryIsCopiedUnchanged) {
    store_->WriteLongString("ListGallery", "stored text");
    // Names are looked up under RootPath, so it is cleared to make the next lookup start from the
    // top.
    store_->RootPath.clear();
    TMemoryStore other;
    WriteListGallery(other);  // an export to another store
    EXPECT_EQ(other.ReadLongString("ListGallery", ""), "stored text");
    WriteListGallery(*store_);  // the store itself is not rewritten
    EXPECT_EQ(store_->ReadLongString("ListGallery", ""), "stored text");
    // Neither write loaded the gallery as a side effect.
    EXPECT_FALSE(ListGallery().Doc);
}

TEST_F(ListGalleryTest, AStoredGalleryLackingAKindIsReplaced) {
    // In turn: a readable list table holding one numbered list and no other kind, plain text, and
    // RTF cut off inside the list table.
    const char* stored[] = {
        "{\\rtf1\\ansi{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
        "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\par }",
        "not rtf at all",
        "{\\rtf1 {\\*\\listtable{\\list",
    };
    for (const char* s : stored) {
        SCOPED_TRACE(s);
        FreeListGallery();
        store_->WriteLongString("ListGallery", s);
        store_->RootPath.clear();
        // 5 is a valid index among seven entries, so the reset to 0 can't come from a range check
        // alone.
        Options.Internal.DefBulList = 5;
        LoadListGallery(false);
        EXPECT_EQ(KindSizes(), (std::vector<size_t>{7, 7, 5}));
        // Replaced, or read without a kind: the defaults start again.
        EXPECT_EQ(Options.Internal.DefBulList, 0);
    }
    // Unusable stored text is replaced without a message to the user.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ListGalleryTest, InsertDeleteMoveKeepTheDefault) {
    LoadListGallery(false);
    // A reference to the kind itself, so the checks below see each insert, delete and move.
    auto& bul = ListGallery().Kinds[lkBulleted];
    SetListGalleryDefault(bul[2]);
    TAutoList* def = bul[2];
    // A numbered copy goes after the last numbered entry, and to the end of its kind.
    TAutoList& added = InsertListGalleryEntry(*ListGallery().Kinds[lkNumbered][0]);
    const auto& lists = ListGallery().Doc->Lists;
    EXPECT_EQ(lists[14].get(), &added);
    EXPECT_EQ(ListGallery().Kinds[lkNumbered].back(), &added);
    // The result is the copy's own index within its kind, not 0, where the entry it was copied
    // from stands.
    EXPECT_EQ(FindIdenticalGalleryEntry(added), 7);
    // Deleting before the default keeps it; the default itself stays.
    EXPECT_TRUE(DeleteListGalleryEntry(bul[0]));
    EXPECT_EQ(ListGalleryDefaultEntry(lkBulleted), def);
    // The default is kept as an index, so deleting an entry before it must lower the index from 2
    // to 1 for it to name the same list.
    EXPECT_EQ(Options.Internal.DefBulList, 1);
    EXPECT_FALSE(DeleteListGalleryEntry(def));
    EXPECT_EQ(bul.size(), 6u);
    // Moving the default, or past it, keeps it.
    EXPECT_TRUE(MoveListGalleryEntry(def, -1));
    EXPECT_EQ(ListGalleryDefaultEntry(lkBulleted), def);
    // A move reorders the document's lists as well as the kind, and the two must stay in step.
    EXPECT_EQ(lists[0].get(), def);
    EXPECT_FALSE(MoveListGalleryEntry(def, -1));
    EXPECT_FALSE(MoveListGalleryEntry(bul.back(), 1));
    RestoreDefaultListGallery();
    EXPECT_EQ(KindSizes(), (std::vector<size_t>{7, 7, 5}));
    EXPECT_EQ(Options.Internal.DefBulList, 0);
}

}  // namespace
