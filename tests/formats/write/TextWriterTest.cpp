#include <gtest/gtest.h>

#include "document/model/AutoList.h"
#include "document/model/ParObjectLink.h"
#include "document/model/TextAccess.h"
#include "formats/read/TextReader.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/TextWriter.h"
#include "support/TestSupport.h"

using namespace std::string_literals;
using save_test::FillDoc;
using save_test::WholeMain;

namespace {

std::string SaveToMemory(TDoc& doc, const TFragment& range, uint8_t flags) {
    TMemory target;
    TDocSavingOptions options;
    options.ToMemory = 1;
    options.Range = range;
    options.Format = dfmtText;
    options.Target = &target;
    options.Flags = flags;
    EXPECT_EQ(SaveDocToFile(doc, options), srSaved);
    return std::string(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
}

uint8_t SaveTextFile(TDoc& doc, const std::string& path, uint8_t flags) {
    doc.FileName = path;
    TDocSavingOptions options;
    options.Range = WholeMain(doc);
    options.Format = dfmtText;
    options.Flags = flags;
    return SaveDocToFile(doc, options);
}

std::u16string ParWide(TDoc& doc, int32_t p) {
    TDocSpan span{};
    MakeDocPos(p, 0, span.Pos);
    span.Length = doc.Par(p)->Text.Size;
    std::u16string text = GetSpanWideText(doc, span, false);
    if (text.size() >= 2 && text.ends_with(u"\r\n")) text.resize(text.size() - 2);
    return text;
}

// A view that says every listed paragraph is numbered with a tab after its label.
class NumberedView : public TParObjectView {
public:
    bool FieldFacts(const TPar&, int32_t, TTagFieldFacts&) const override { return false; }
    TSection* SectionOf(const TPar&, int32_t) const override { return nullptr; }
    bool LevelIsNumbered(const TPar&) const override { return true; }
    int32_t LabelFollowKind(const TPar&) const override { return 0; }
};

void GiveLabel(TDoc& doc, TPar& par, int32_t handle, std::string_view labelText) {
    par.Format[paList] = handle;
    par.Format[paListLevel] = 0;
    par.LabelPar = std::make_unique<TPar>(&doc);
    save_test::AppendText(*par.LabelPar, labelText);
    BuildPlainText(par.LabelPar->Content, par.LabelPar->Text);
}

}  // namespace

// What a file of text gives back when the plain-text reader reads it: the
// same paragraphs, characters and special characters.
TEST(TextWriter, AnsiAndUtf16FilesReadBackExactly) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    for (bool utf16 : {false, true}) {
        TDoc doc;
        FillDoc(doc, {"Caf\xE9\tcr\xE8me", "em\x0E" "en\x0F" "dash", "page\x08" "break", ""});
        doc.Par(3)->Content.Clear();
        save_test::AppendUnicode(*doc.Par(3), u'\u0416');
        save_test::FinishPar(*doc.Par(3));
        const std::string path = (dir / (utf16 ? "u.txt" : "a.txt")).string();
        ASSERT_EQ(SaveTextFile(doc, path, utf16 ? sfUtf16 : 0), srSaved);
        const std::string bytes = testing_support::ReadFileBytes(path);
        if (utf16) {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE"s) << "UTF-16 text starts with its byte-order mark";
        } else {
            EXPECT_EQ(bytes.substr(0, 12), "Caf\xE9\tcr\xE8me\r\n"s);
        }

        TDoc back;
        back.Par(0)->Content.Clear();
        BuildPlainText(back.Par(0)->Content, back.Par(0)->Text);
        ASSERT_TRUE(ReadPlainText(back, bytes));
        ASSERT_EQ(back.StoryParCount[stMain], 4) << utf16;
        for (int32_t p = 0; p < 3; ++p) {
            const TPar* a = doc.Par(p);
            const TPar* b = back.Par(p);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->Text.Data), size_t(a->Text.Size)),
                      std::string(reinterpret_cast<const char*>(b->Text.Data), size_t(b->Text.Size)))
                << "paragraph " << p << (utf16 ? " (UTF-16)" : " (ANSI)");
        }
        // A character the ANSI page cannot hold survives only in UTF-16.
        EXPECT_EQ(ParWide(back, 3), utf16 ? u"\u0416" : u"?");
    }
}

TEST(TextWriter, SpecialCharactersNormalAndOnOneLine) {
    TDoc doc;
    FillDoc(doc, {"a\tb\x0E" "c\x0F" "d\x10" "e\x0C" "f\x08" "g\x07" "h\x0D" "i\x13" "j\x11" "k", "z"});
    doc.Par(1)->Content.Clear();
    save_test::AppendText(*doc.Par(1), "z");
    save_test::AppendUnicode(*doc.Par(1), u'\u0416');
    save_test::FinishPar(*doc.Par(1));
    struct Case {
        uint8_t flags;
        std::string expected;
    } cases[] = {
        {0, "a\tb\x97" "c\x96" "de f\fg\r\nh-i jk\r\nz?\r\n"s},
        {sfOneLine, "a b-c-d-e f g h-i jk z? "s},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveToMemory(doc, WholeMain(doc), c.flags), c.expected) << int(c.flags);
}

TEST(TextWriter, FileEndsWithoutTheLastMarkAndRangesCutParagraphs) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    FillDoc(doc, {"first", "second"});
    const std::string path = (dir / "t.txt").string();
    ASSERT_EQ(SaveTextFile(doc, path, 0), srSaved);
    EXPECT_EQ(testing_support::ReadFileBytes(path), "first\r\nsecond");

    TFragment range{};
    MakeFragment(0, 2, 1, 3, range);
    EXPECT_EQ(SaveToMemory(doc, range, 0), "rst\r\nsec");
    MakeFragment(1, 1, 1, 4, range);
    EXPECT_EQ(SaveToMemory(doc, range, sfUtf16), std::string("e\0c\0o\0", 6)) << "no mark in memory";
}

TEST(TextWriter, ListLabelsOnlyInFiles) {
    testing_support::TempDir dir;
    testing_support::MessageCatcher catcher(mrCancel);
    NumberedView view;
    struct ViewScope {
        const TParObjectView* previous;
        ~ViewScope() { SetParObjectView(previous); }
    } scope{SetParObjectView(&view)};
    TDoc doc;
    FillDoc(doc, {"numbered", "bulleted", "plain"});
    auto numbered = std::make_unique<TAutoList>();
    numbered->Handle = 11;
    numbered->SingleLevel = 1;
    numbered->Levels[0].NumberFormat = 0;  // decimal
    auto bullets = std::make_unique<TAutoList>();
    bullets->Handle = 12;
    bullets->SingleLevel = 1;
    bullets->Levels[0].NumberFormat = 23;  // bullet
    doc.Lists.push_back(MakeOwned(numbered.release()));
    doc.Lists.push_back(MakeOwned(bullets.release()));
    GiveLabel(doc, *doc.Par(0), 11, "1.\t");
    GiveLabel(doc, *doc.Par(1), 12, "\xB7\t");

    const std::string ansi = (dir / "a.txt").string();
    ASSERT_EQ(SaveTextFile(doc, ansi, 0), srSaved);
    EXPECT_EQ(testing_support::ReadFileBytes(ansi), "1. numbered\r\n* bulleted\r\nplain");
    const std::string wide = (dir / "w.txt").string();
    ASSERT_EQ(SaveTextFile(doc, wide, sfUtf16), srSaved);
    EXPECT_EQ(testing_support::ReadFileBytes(wide).substr(0, 10), std::string("\xFF\xFE" "1\0.\0 \0n\0", 10));
    EXPECT_EQ(SaveToMemory(doc, WholeMain(doc), 0), "numbered\r\nbulleted\r\nplain\r\n");
}
