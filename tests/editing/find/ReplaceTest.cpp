// The replacement step: text, groups that stay, move or are copied with
// their formatting, deletion of what the pattern does not use, and one
// exact undo step.
#include <gtest/gtest.h>

#include "document/model/DocSelection.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/find/FindTestSupport.h"
#include "editing/operations/Typing.h"
#include "foundation/styles/Styles.h"

using namespace find_test;

namespace {

// Builds small documents from markup, makes one replacement in each through ReplaceFirst, and
// checks the text, the formatting of single characters and the undo list. ReplaceFirst compiles
// both patterns, searches from the start and commits the edit as one operation, so a snapshot
// taken before it must equal the one taken after a single undo. Offsets count plain characters,
// without the markup tags. The clipboard hooks outlive a test and have to be put back.
constexpr uint8_t W = sfWildcards;

int32_t BoldAt(TDoc& doc, int32_t par, int32_t k) {
    TCharFormat f{};
    FormatOfChar(*doc.Par(par), k, f);
    return f[caBold];
}

// With W a bar ends the context, which is matched but stays: "one |two" replaced by "2" gives "one
// 2". The last row finds "hyphen" although a special character tag splits the stored word, and
// that character goes away with the replaced text.
TEST(ReplaceTest, ReplacementsAndTheirUndo) {
    struct Case {
        std::vector<const char*> doc;
        const char* find;
        const char* replace;
        uint8_t flags;
        const char* after;
    } cases[] = {
        {{"a cat sat."}, "cat", "dog", 0, "a dog sat."},
        {{"a cat sat."}, "cat", "", 0, "a  sat."},
        {{"a,b"}, ",", "^p", 0, "a|b"},
        {{"a<s:9>b"}, "^t", "^s^=^+", 0, "a\x0c\x0f\x0e" "b"},
        {{"ab", "cd"}, "b^pc", "-", 0, "a-d"},
        {{"ab"}, "b", "^-^~^l^m^n^t", 0, "a\x10\x0d\x07\x08\x06\x09"},
        {{"the cat sat"}, "the (cat)", "\\1", W, "cat sat"},
        {{"the cat sat"}, "(the) (cat)", "\\2 \\1", W, "cat the sat"},
        {{"x ab y"}, "(a)(b)", "\\2\\1", W, "x ba y"},
        {{"x ab y"}, "ab", "^&^&", 0, "x abab y"},
        {{"x ab y"}, "(a)b", "<\\1\\1>", W, "x <aa> y"},
        // A copy keeps breaks and hyphens.
        {{"a<s:7>b<s:16>c;"}, "(a?b^-c);", "\\1\\1", W, "a\x07" "b\x10" "ca\x07" "b\x10" "c"},
        {{"one two"}, "one |two", "2", W, "one 2"},
        {{"hy<s:16>phen"}, "hyphen", "word", 0, "word"},
    };
    for (const Case& c : cases) {
        // MakeDoc takes an initializer list, whose length is fixed when compiled, so the row's
        // vector can't be passed on. A row holds one or two paragraphs.
        auto doc = c.doc.size() == 1 ? MakeDoc({c.doc[0]}) : MakeDoc({c.doc[0], c.doc[1]});
        std::string before = undo_test::Snapshot(*doc);
        ASSERT_TRUE(ReplaceFirst(*doc, platform::Utf8ToUtf16(c.find), platform::Utf8ToUtf16(c.replace), Opts(c.flags)))
            << c.find;
        EXPECT_EQ(c.after, AllText(*doc)) << c.find << " -> " << c.replace;
        // Inserting, moving and deleting pieces must all land in one entry, or the single undo
        // below would restore only part of the document.
        ASSERT_EQ(1u, doc->UndoList.size()) << c.find;
        EXPECT_EQ(23, doc->UndoList.back()->Kind);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, undo_test::Snapshot(*doc)) << c.find << " -> " << c.replace;
    }
}

TEST(ReplaceTest, GroupsTakeTheirFormattingAlong) {
    auto doc = MakeDoc({"the <b>cat</b> sat"});
    ASSERT_TRUE(ReplaceFirst(*doc, u"the (cat)", u"\\1", Opts(W)));
    ASSERT_EQ("cat sat", AllText(*doc));
    // The plain "the " is deleted, which leaves the bold group at 0 to 2; offset 4 is the s of
    // "sat".
    for (int k = 0; k < 3; ++k) EXPECT_EQ(1, BoldAt(*doc, 0, k)) << k;
    EXPECT_EQ(0, BoldAt(*doc, 0, 4));

    // Moved in front of plain text, the group keeps its look and the text keeps its own.
    doc = MakeDoc({"x the <b>cat</b>"});
    ASSERT_TRUE(ReplaceFirst(*doc, u"(the) (cat)", u"\\2 \\1", Opts(W)));
    ASSERT_EQ("x cat the", AllText(*doc));
    EXPECT_EQ(1, BoldAt(*doc, 0, 2));
    EXPECT_EQ(0, BoldAt(*doc, 0, 6));

    // A copy of a group used twice is formatted like the original.
    doc = MakeDoc({"<b>ab</b>c"});
    ASSERT_TRUE(ReplaceFirst(*doc, u"(ab)c", u"\\1\\1", Opts(W)));
    ASSERT_EQ("abab", AllText(*doc));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(1, BoldAt(*doc, 0, k)) << k;

    // New text takes the format of the found text.
    doc = MakeDoc({"a <b>cat</b> sat"});
    ASSERT_TRUE(ReplaceFirst(*doc, u"cat", u"lion", Opts(0)));
    ASSERT_EQ("a lion sat", AllText(*doc));
    // "lion" is one letter longer than "cat", so its last letter, at 5, has no found letter in its
    // place and must still be bold. Offset 6 is the plain space.
    for (int k = 2; k < 6; ++k) EXPECT_EQ(1, BoldAt(*doc, 0, k)) << k;
    EXPECT_EQ(0, BoldAt(*doc, 0, 6));
}

TEST(ReplaceTest, AReplacementThatChangesNothingStillLeavesOneStep) {
    auto doc = MakeDoc({"a cat"});
    std::string before = undo_test::Snapshot(*doc);
    ASSERT_TRUE(ReplaceFirst(*doc, u"cat", u"^&", Opts(0)));
    EXPECT_EQ(before, undo_test::Snapshot(*doc));
    ASSERT_EQ(1u, doc->UndoList.size());
    // The text is put back as it was, yet the operation must not count as empty.
    EXPECT_FALSE(doc->UndoList.back()->IsEmpty());
}

TEST(ReplaceTest, AFormatOnlyReplacementFormatsTheFoundText) {
    auto doc = MakeDoc({"a cat sat"});
    TSearchOptions o = Opts(0);
    o.UseReplaceFormat = true;
    o.ReplaceFormat.CharFormat[caBold] = 1;
    std::string before = undo_test::Snapshot(*doc);
    // An empty replacement deletes the match in the table above; with UseReplaceFormat set it
    // keeps the text and only formats it. "cat" covers 2 to 4, between plain spaces at 1 and 5.
    ASSERT_TRUE(ReplaceFirst(*doc, u"cat", u"", o));
    EXPECT_EQ("a cat sat", AllText(*doc));
    EXPECT_EQ(0, BoldAt(*doc, 0, 1));
    for (int k = 2; k < 5; ++k) EXPECT_EQ(1, BoldAt(*doc, 0, k)) << k;
    EXPECT_EQ(0, BoldAt(*doc, 0, 5));
    UndoOperations(*doc, false);
    EXPECT_EQ(before, undo_test::Snapshot(*doc));
}

TEST(ReplaceTest, StylesAreFoundAndGivenByTheirNames) {
    auto doc = MakeDoc({"a cat", "a quoted cat"});
    doc->Styles = std::make_unique<TStyleList>(doc.get());
    for (const char* name : {"Normal", "Quote"}) {
        TStyle& style = doc->Styles->Add();
        style.Name = style.DisplayName = name;
    }
    doc->Par(0)->Format[paStyle] = 0;
    doc->Par(1)->Format[paStyle] = 1;
    TSearchOptions o = Opts(0);
    o.UseFindFormat = true;
    o.FindFormat.StyleName = "Quote";
    EXPECT_EQ("1.9-1.12", RangeText(FindOnce(*doc, u"cat", o)));
    // A style the document does not have searches nothing in particular.
    o.FindFormat.StyleName = "Missing";
    EXPECT_EQ("0.2-0.5", RangeText(FindOnce(*doc, u"cat", o)));

    // Fresh options without the find format, so the match is in paragraph 0, whose style index
    // goes from 0 to 1.
    TSearchOptions r = Opts(0);
    r.UseReplaceFormat = true;
    r.ReplaceFormat.StyleName = "Quote";
    std::string before = undo_test::Snapshot(*doc);
    ASSERT_TRUE(ReplaceFirst(*doc, u"cat", u"", r));
    EXPECT_EQ(1, doc->Par(0)->Format[paStyle]);
    UndoOperations(*doc, false);
    EXPECT_EQ(before, undo_test::Snapshot(*doc));
}

TEST(ReplaceTest, ClipboardContentsGoInThroughTheirHook) {
    auto doc = MakeDoc({"a cat"});
    TSearchHooks hooks = GetSearchHooks();
    TSearchHooks withPaste = hooks;
    withPaste.PasteClipboard = [](TDoc& d, const TDocPos& at) {
        TMemory m;
        m.Append("CLIP", 4);
        return InsertText(d, m, at, 0);
    };
    SetSearchHooks(withPaste);
    // EXPECT, not ASSERT: a fatal failure would leave the test before the old hooks are put back,
    // and later tests would paste through this lambda.
    EXPECT_TRUE(ReplaceFirst(*doc, u"cat", u"[^c]", Opts(0)));
    SetSearchHooks(hooks);
    EXPECT_EQ("a [CLIP]", AllText(*doc));
}

TEST(ReplaceTest, TheSearchRangeFollowsTheEdit) {
    auto doc = MakeDoc({"a cat and a cat", "end"});
    SetSearchState(*doc, ssSelection);
    DocSearchStateOf(*doc).SearchRange.SetSingle(0, 0, 0, 15);
    ASSERT_TRUE(ReplaceFirst(*doc, u"cat", u"tiger", Opts(0)));
    const TFragment& r = DocSearchStateOf(*doc).SearchRange.Items(0);
    EXPECT_EQ(0, r.End.Par);
    // "tiger" is two longer than "cat", so the end moves from 15 to 17. The second "cat" now
    // covers 14 to 17 and would be cut off by the old end.
    EXPECT_EQ(17, r.End.Offset);
    SetSearchState(*doc, ssWholeText);
}

}  // namespace
