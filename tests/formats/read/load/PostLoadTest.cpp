// Post-load fix-ups: the caret a Word file keeps in a bookmark, style
// formats reduced to differences, style and list-level normalisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "document/model/ParTags.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

namespace {

TEST(PostLoad, CaretBookmarkNames) {
    struct Case {
        const char* name;
        bool found;
        int32_t par, offset;
    } cases[] = {
        {"_CursorPos_12_5", true, 12, 5},
        {"_CursorPos_x_5", true, 0, 5},     // a part that is no number gives 0
        {"_CursorPos_a", false, -1, -1},    // three parts: the caret stays
        {"_CursorPos_1_2_3", false, -1, -1},
        {"_cursorpos_1_2", false, -1, -1},  // exact case
    };
    for (const Case& c : cases) {
        int32_t par = -1, offset = -1;
        EXPECT_EQ(ParseCaretBookmarkName(c.name, par, offset), c.found) << c.name;
        EXPECT_EQ(par, c.par) << c.name;
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

// A Word reader stand-in: three paragraphs and a caret bookmark far beyond them.
const char* gCaretBookmark = "_CursorPos_12_5";
bool WordWithCaretBookmark(TDoc& doc, TReaderInput&) {
    for (const char* text : {"one", "two", "three"}) {
        TPar& p = doc.Par(doc.ParCount() - 1)->Text.Size ? doc.AppendParagraph(stMain) : *doc.Par(0);
        p.Text.Append(text, int32_t(std::char_traits<char>::length(text)));
        p.Content.Append(text, int32_t(std::char_traits<char>::length(text)));
    }
    auto bookmark = MakeOwned(new TField());
    bookmark->Kind = fkBookmark;
    bookmark->Instruction = gCaretBookmark;
    doc.Bookmarks.push_back(bookmark.get());
    doc.FieldTable.push_back(std::move(bookmark));
    return true;
}

TEST(PostLoad, CaretFromBookmarkIsClampedIntoTheText) {
    const TDocReader previous = SetDocReader(dfmtDoc, WordWithCaretBookmark);
    const bool saveCaret = Options.LoadSave.SaveCaretPos;
    const std::string block = "any";
    for (const bool restore : {true, false}) {
        Options.LoadSave.SaveCaretPos = restore;
        TDoc doc;
        doc.SetFlag(dfHasWindow, true);
        ASSERT_TRUE(rtf_test::LoadBlock(doc, block, dfmtDoc));
        EXPECT_TRUE(doc.Bookmarks.empty());  // the bookmark goes in any case
        EXPECT_TRUE(doc.FieldTable.empty());
        if (restore) {
            EXPECT_EQ(doc.Caret.Par, 2);
            EXPECT_EQ(doc.Caret.Offset, 5);  // "three" and its paragraph mark: the last character
        } else {
            EXPECT_EQ(doc.Caret.Par, 0);
            EXPECT_EQ(doc.Caret.Offset, 0);
        }
    }
    // A name of three parts moves nothing, and goes too.
    Options.LoadSave.SaveCaretPos = true;
    gCaretBookmark = "_CursorPos_a";
    TDoc doc;
    ASSERT_TRUE(rtf_test::LoadBlock(doc, block, dfmtDoc));
    EXPECT_TRUE(doc.Bookmarks.empty());
    EXPECT_EQ(doc.Caret.Par, 0);
    EXPECT_EQ(doc.Caret.Offset, 0);
    gCaretBookmark = "_CursorPos_12_5";
    Options.LoadSave.SaveCaretPos = saveCaret;
    SetDocReader(dfmtDoc, previous);
}

TEST(PostLoad, StylesAndListLevels) {
    TDoc doc;
    TStyleList& styles = *doc.Styles;
    TStyle& normal = styles.Add();
    normal.Name = "Normal";
    normal.CharFormat = DefaultCharFormat;
    normal.CharFormat[caBold] = 1;
    normal.ParFormat = DefaultParFormat;
    TStyle& heading = styles.Add();
    heading.Name = "heading 3";
    heading.BuiltInType = 3;
    heading.BasedOn = 0;
    heading.CharFormat = DefaultCharFormat;
    heading.CharFormat[caBold] = 1;
    heading.CharFormat[caItalic] = 1;
    heading.CharFormat[caLanguage] = 1031;
    heading.ParFormat = DefaultParFormat;
    heading.ParFormat[paList] = NotSet;
    TStyle& listed = styles.Add();
    listed.Name = "listed";
    for (int i = 0; i < CharAttributeCount; ++i) listed.CharFormat[i] = NotSet;
    for (int i = 0; i < ParAttributeCount; ++i) listed.ParFormat[i] = NotSet;
    listed.ParFormat[paList] = 7;
    listed.ParFormat[paListLevel] = 12;
    listed.BasedOn = 0;

    doc.Par(0)->Format[paStyle] = 1;
    TPar& second = doc.AppendParagraph(stMain);
    second.Format[paStyle] = 2;

    auto list = MakeOwned(new TAutoList());
    list->Levels[0].ParFormat[paLeftIndent] = 360;
    list->Handle = 1;
    list->OverrideNumbers = {7};  // the style names the list by the file's number
    doc.Lists.push_back(std::move(list));

    TPostLoadState state;
    state.Format = dfmtRtf;
    state.StyleFormatsAreDeltas = false;  // complete formats, as some readers store them
    state.ListTableRead = true;           // the list came from a list table: no rebuilding
    RunPostLoadFixUps(doc, state);

    // Differences only: the heading keeps italic, inherits bold.
    EXPECT_EQ(styles[1].CharFormat[caItalic], 1);
    EXPECT_EQ(styles[1].CharFormat[caBold], NotSet);
    EXPECT_EQ(styles[0].CharFormat[caBold], 1);
    EXPECT_EQ(styles[0].CharFormat[caSize], NotSet);  // equal to the defaults
    EXPECT_EQ(styles[1].CharFormat[caLanguage], NotSet);
    EXPECT_EQ(styles[1].ParFormat[paOutlineLevel], 2);
    EXPECT_EQ(styles[1].ParFormat[paList], 0);
    EXPECT_EQ(styles[2].ParFormat[paListLevel], 0);
    // Paragraphs follow their styles' outline level and list.
    EXPECT_EQ(doc.Par(0)->Format[paOutlineLevel], 2);
    EXPECT_EQ(styles[2].ParFormat[paList], 1);
    EXPECT_EQ(doc.Par(1)->Format[paList], 1);
    EXPECT_EQ(doc.Par(1)->Format[paListLevel], 0);
    // List levels get set indents.
    EXPECT_EQ(doc.Lists[0]->Levels[0].ParFormat[paFirstIndent], 0);
    EXPECT_EQ(doc.Lists[0]->Levels[0].ParFormat[paLeftIndent], 360);
    EXPECT_EQ(doc.Lists[0]->Levels[8].ParFormat[paLeftIndent], 0);
}

} // namespace

// ---- Fix-ups of whole RTF files, loaded through the load entry -------------------

namespace {

std::unique_ptr<TDoc> LoadRtf(const std::string& rtf) {
    auto doc = std::make_unique<TDoc>();
    EXPECT_TRUE(rtf_test::LoadBlock(*doc, rtf, dfmtRtf));
    return doc;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const char ch : bytes) {
        out += digits[uint8_t(ch) >> 4];
        out += digits[uint8_t(ch) & 15];
    }
    return out;
}

std::string Fixture(const std::string& name) {
    return testing_support::ReadFileBytes(testing_support::FixturePath("rtf/" + name));
}

// The characters between the marks of every field of a kind, in field-table order.
std::vector<std::string> FieldTexts(const TDoc& doc, uint8_t kind) {
    std::vector<std::string> texts(doc.FieldTable.size());
    std::vector<bool> open(doc.FieldTable.size());
    for (int32_t p = 0; p < doc.ParCount(); ++p) {
        const TMemory& c = doc.Par(p)->Content;
        for (int32_t off = 0; off < c.Size;) {
            if (!IsTagAt(c, off)) {
                for (size_t f = 0; f < open.size(); ++f)
                    if (open[f]) texts[f] += char(c.Data[off]);
                ++off;
                continue;
            }
            const uint8_t k = TagKindAt(c.Data + off);
            const int32_t v = TagValueAt(c.Data + off);
            if (IsFieldMarkKind(k) && v >= 1 && size_t(v) <= open.size()) open[size_t(v - 1)] = k == tkFieldStart;
            else if (IsCharacterKind(k))
                for (size_t f = 0; f < open.size(); ++f)
                    if (open[f]) texts[f] += char(PlainCharOfTag(k, v));
            off += ParTagSize;
        }
    }
    std::vector<std::string> result;
    for (size_t f = 0; f < texts.size(); ++f)
        if (doc.FieldTable[f]->Kind == kind) result.push_back(texts[f]);
    return result;
}

bool HasPictureChar(const TDoc& doc) {
    for (const auto& par : doc.Paragraphs)
        if (rtf_test::Plain(*par).find(char(scPicture)) != std::string::npos) return true;
    return false;
}

TEST(PostLoadRtf, PictureBulletsComeFromTheBookmarkAndLeaveTheText) {
    auto doc = LoadRtf(Fixture("picture-bullets.rtf"));
    ASSERT_EQ(doc->Lists.size(), 1u);
    const TDocPicture* bullet = doc->Lists[0]->Levels[0].PictureBullet;
    ASSERT_NE(bullet, nullptr);
    // \levelpicture1: the second of the three pictures, 2 x 2 pixels.
    EXPECT_EQ(bullet->Width, 30);
    EXPECT_EQ(bullet->Height, 30);
    EXPECT_TRUE(doc->Bookmarks.empty());
    EXPECT_FALSE(HasPictureChar(*doc));
    EXPECT_EQ(rtf_test::Plain(*doc->Par(0)), "First bullet\x02");
    EXPECT_EQ(rtf_test::Plain(*doc->Par(1)), "After the list.\x02");
    EXPECT_EQ(doc->StoryParCount[stMain], 2);
}

TEST(PostLoadRtf, PictureBulletBookmarkShapes) {
    const std::string pict = "{\\pict\\picw26\\pich26\\pngblip " + Hex(EncodePng(platform::Bitmap(1, 1))) + "}";
    const std::string list =
        "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}\\levelpicture0}"
        "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    struct Case {
        const char* name;
        std::string body;
        const char* firstPar;  // the main text's first paragraph afterwards
        bool picture;          // the level has its picture
    } cases[] = {
        {"empty range", "one{\\*\\bkmkstart _PictureBullets}{\\*\\bkmkend _PictureBullets} two\\par ", "one two\x02", false},
        {"over a paragraph end",
         "one{\\*\\bkmkstart _PictureBullets}" + pict + "\\par " + pict + "{\\*\\bkmkend _PictureBullets} two\\par ",
         "one two\x02", true},
        {"no end", "one{\\*\\bkmkstart _PictureBullets}" + pict + " two\\par ", "one\x0a two\x02", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = LoadRtf("{\\rtf1" + list + "\\pard\\ls1 " + c.body + "}");
        EXPECT_EQ(rtf_test::Plain(*doc->Par(0)), c.firstPar);
        EXPECT_TRUE(doc->Bookmarks.empty());
        ASSERT_EQ(doc->Lists.size(), 1u);
        EXPECT_EQ(doc->Lists[0]->Levels[0].PictureBullet != nullptr, c.picture);
    }
}

TEST(PostLoadRtf, OldParagraphNumberingBecomesShortListsOfTheirOwn) {
    auto doc = LoadRtf(Fixture("old-numbering.rtf"));
    auto listOf = [&](int par) { return doc->Par(par)->Format[paList]; };
    // Three numbered paragraphs, each with numbering of its own: one list.
    ASSERT_EQ(doc->Lists.size(), 3u);
    EXPECT_NE(listOf(1), 0);
    EXPECT_EQ(listOf(2), listOf(1));
    EXPECT_EQ(listOf(3), listOf(1));
    const TAutoList& numbers = *doc->Lists[0];
    EXPECT_EQ(numbers.Handle, listOf(1));
    EXPECT_EQ(numbers.SingleLevel, 1);
    EXPECT_EQ(numbers.Levels[0].LevelText, std::u16string(u"\u0000.", 2));
    // Two bullet lists alike, apart in the text: one list.
    EXPECT_EQ(listOf(4), 0);
    EXPECT_EQ(listOf(6), listOf(5));
    EXPECT_EQ(listOf(8), listOf(5));
    const TAutoList& bullets = *doc->Lists[1];
    EXPECT_EQ(bullets.Handle, listOf(5));
    EXPECT_EQ(bullets.Levels[0].LevelText, u"\uf0b7");  // a Symbol bullet, in the font's range
    // An outline with a second level: one list of nine levels, the deeper
    // levels made from the one above, indented and showing it in front.
    const TAutoList& outline = *doc->Lists[2];
    EXPECT_EQ(listOf(10), outline.Handle);
    EXPECT_EQ(listOf(11), outline.Handle);
    EXPECT_EQ(listOf(12), outline.Handle);
    EXPECT_EQ(doc->Par(11)->Format[paListLevel], 1);
    EXPECT_EQ(outline.SingleLevel, 0);
    EXPECT_EQ(outline.Levels[0].LevelText, std::u16string(u"\u0000.", 2));
    EXPECT_EQ(outline.Levels[1].LevelText, std::u16string(u"(\u0001)", 3));
    EXPECT_EQ(outline.Levels[2].LevelText, std::u16string(u"(\u0001)(\u0002)", 6));
    EXPECT_EQ(outline.Levels[2].ParFormat[paLeftIndent], outline.Levels[1].ParFormat[paLeftIndent] + 720);
    EXPECT_EQ(outline.Levels[3].ParFormat[paLeftIndent], outline.Levels[1].ParFormat[paLeftIndent] + 1440);
    EXPECT_EQ(listOf(13), 0);
}

TEST(PostLoadRtf, NumberingCanShowTheLevelAbove) {
    // "\\pnprev": the second level's number follows the first level's text.
    auto doc = LoadRtf("{\\rtf1\\pard{\\*\\pn\\pnlvl1{\\pntxta .}}one\\par"
                       "\\pard{\\*\\pn\\pnlvl2\\pnprev{\\pntxta )}}two\\par}");
    ASSERT_EQ(doc->Lists.size(), 1u);
    EXPECT_EQ(doc->Lists[0]->Levels[1].LevelText, std::u16string(u"\u0000.\u0001)", 4));
    EXPECT_EQ(doc->Lists[0]->Levels[1].WorkValue, 0);  // scratch left clean
}

TEST(PostLoadRtf, NumberingWithoutTextsGetsAFullStop) {
    auto doc = LoadRtf("{\\rtf1\\pard{\\*\\pn\\pnlvl1{\\pntxta}}one\\par}");
    ASSERT_EQ(doc->Lists.size(), 1u);
    EXPECT_EQ(doc->Lists[0]->Levels[0].LevelText, std::u16string(u"\u0000.", 2));
}

TEST(PostLoadRtf, HeadingStylesGiveTheirOutlineLevel) {
    auto doc = LoadRtf("{\\rtf1{\\stylesheet{\\s0\\fs22 Normal;}{\\s3\\sbasedon0\\snext0\\b\\fs22 heading 3;}}"
                       "\\pard\\plain\\s3\\b\\fs22 Title\\par\\pard\\plain body\\par}");
    const int heading = doc->Styles->FindByName("heading 3");
    ASSERT_GE(heading, 0);
    EXPECT_EQ((*doc->Styles)[heading].ParFormat[paOutlineLevel], 2);
    // RTF styles say every attribute; the style keeps what it adds to Normal.
    EXPECT_EQ((*doc->Styles)[heading].CharFormat[caBold], 1);
    EXPECT_EQ((*doc->Styles)[heading].CharFormat[caSize], NotSet);
    EXPECT_EQ(doc->Par(0)->Format[paOutlineLevel], 2);
    EXPECT_EQ(doc->Par(1)->Format[paOutlineLevel], 9);  // body text
}

TEST(PostLoadRtf, ListTablesAreLeftAlone) {
    // A file with a list table keeps its lists as they are, nine levels and all.
    auto doc = LoadRtf(
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}{\\listoverride\\listid5\\ls2}}"
        "\\pard\\ls1 one\\par\\pard\\ls2 two\\par}");
    ASSERT_EQ(doc->Lists.size(), 1u);
    EXPECT_EQ(doc->Lists[0]->SingleLevel, 0);
}

TEST(PostLoadRtf, NoteReferenceStylesBecomeNoteNumberFields) {
    auto doc = LoadRtf(Fixture("note-reference-styles.rtf"));
    EXPECT_EQ(doc->FootnoteRefFormat[caVertPos], 1);
    EXPECT_EQ(doc->EndnoteRefFormat[caVertPos], 1);
    // The marks in the notes (footnotes first), and the number typed in superscript.
    const std::vector<std::string> marks = FieldTexts(*doc, fkNoteNumberMark);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], "\x11");
    EXPECT_EQ(marks[1], "2");     // the second footnote: its number typed in superscript
    EXPECT_EQ(marks[2], "\x11");  // the endnote's
    // The references in the text keep their fields, one mark each.
    const std::vector<std::string> references = FieldTexts(*doc, fkNoteReference);
    ASSERT_EQ(references.size(), 3u);
    for (const std::string& r : references) EXPECT_EQ(r, "\x11");
    EXPECT_EQ(rtf_test::Plain(*doc->Par(0)), "A sentence with a note\x11 and one with an endnote\x11.\x02");
    // The fields carry the reference style's value.
    for (int32_t p = 0; p < doc->ParCount(); ++p)
        for (int n = 0; n < doc->Par(p)->Text.Size; ++n)
            if (doc->Par(p)->Text.Data[n] == scNoteMark)
                EXPECT_NE(rtf_test::FormatAt(*doc->Par(p), n)[caCharStyle], -1) << "paragraph " << p;
}

TEST(PostLoadRtf, ANumberToTheNotesEndLeavesItsParagraphMarkOut) {
    auto doc = LoadRtf("{\\rtf1{\\stylesheet{\\*\\cs5\\additive\\super Footnote Reference;}}"
                       "Text{\\cs5\\super\\chftn{\\footnote \\pard\\plain \\super 4}} more\\par}");
    const std::vector<std::string> marks = FieldTexts(*doc, fkNoteNumberMark);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], "4");
}

TEST(PostLoadRtf, WithoutReferenceStylesNotesStayAsTheyAre) {
    auto doc = LoadRtf("{\\rtf1 Text{\\super\\chftn{\\footnote \\pard{\\super\\chftn} Note.}} more\\par}");
    EXPECT_TRUE(FieldTexts(*doc, fkNoteNumberMark).empty());
    EXPECT_EQ(FieldTexts(*doc, fkNoteReference).size(), 1u);
}

} // namespace

// ---- Linked pictures ----------------------------------------------------------------

namespace {

std::string PngOf(int32_t w, int32_t h, platform::ColorRef fill, bool markInMiddle = false, bool markOnTop = false) {
    platform::Bitmap b(w, h);
    b.Fill(fill);
    if (markInMiddle) b.SetPixel(w / 2, h / 2, 0);
    if (markOnTop) b.SetPixel(w / 2, 0, 0);
    return EncodePng(b);
}

std::string PictGroup(const std::string& png) { return "{\\pict\\pngblip " + Hex(png) + "}"; }

TEST(LinkedPictures, BlankPicturesAreWhiteAboveAndBelowTheMiddle) {
    struct Case {
        const char* name;
        std::string png;
        bool blank;
    } cases[] = {
        {"white", PngOf(30, 30, 0xFFFFFF), true},
        {"a mark in the middle third", PngOf(30, 30, 0xFFFFFF, true), true},
        {"a mark in the top third", PngOf(30, 30, 0xFFFFFF, false, true), false},
        {"grey", PngOf(30, 30, 0x808080), false},
    };
    for (const Case& c : cases) {
        TDoc doc;
        TDocPicture picture(&doc);
        picture.Image->SetPackedPng(c.png);
        EXPECT_EQ(IsBlankPicture(picture), c.blank) << c.name;
    }
}

TEST(LinkedPictures, MissingOrBlankPicturesComeFromTheirFiles) {
    testing_support::TempDir dir;
    const std::string folder = dir.str();
    testing_support::WriteFileBytes(dir / "pic.png", PngOf(4, 2, 0x0000FF));
    testing_support::WriteFileBytes(dir / "pic two.png", PngOf(6, 6, 0x00FF00));
    std::filesystem::create_directory(dir / "folder.png");
    const std::string grey = PictGroup(PngOf(8, 8, 0x808080));
    const std::string rtf =
        "{\\rtf1 "
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"pic.png\" \\\\* MERGEFORMAT}{\\fldrslt x}}\\par "            // relative, no picture
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"file://" + folder + "/pic%20two.png\"}{\\fldrslt " +
        PictGroup(PngOf(8, 8, 0xFFFFFF)) + "}}\\par "                                                          // blank picture
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"gone.png\"}{\\fldrslt " + grey + "}}\\par "                 // a picture of its own
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"gone.png\"}{\\fldrslt y}}\\par "                            // no file
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"folder.png\"}{\\fldrslt z}}\\par "                          // no regular file
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://example.com/p.png\"}{\\fldrslt w}}\\par }";          // not fetched
    const std::string path = (dir / "doc.rtf").string();
    testing_support::WriteFileBytes(path, rtf);
    rtf_test::EnsureManagers();
    testing_support::MessageCatcher catcher(mrCancel);
    TDoc doc;
    TDocOpeningOptions o;
    o.FileName = path;
    o.Format = dfmtRtf;
    ASSERT_TRUE(LoadDocument(doc, o));
    EXPECT_TRUE(catcher.messages.empty());

    std::vector<const TField*> fields;
    for (const auto& f : doc.FieldTable)
        if (f->Kind == fkField) fields.push_back(f.get());
    ASSERT_EQ(fields.size(), 6u);
    auto pictureOf = [&](int par) -> const TDocObject* {
        const TMemory& c = doc.Par(par)->Content;
        for (int32_t off = 0; off + ParTagSize <= c.Size; ++off)
            if (IsTagAt(c, off) && TagKindAt(c.Data + off) == tkPicture)
                return doc.Objects[size_t(TagValueAt(c.Data + off) - 1)].get();
        return nullptr;
    };
    // The text result gives way to the picture; the address is the file's.
    EXPECT_EQ(rtf_test::Plain(*doc.Par(0)), "\x0a\x02");
    ASSERT_NE(pictureOf(0), nullptr);
    EXPECT_EQ(pictureOf(0)->Width, 4 * 15);
    EXPECT_EQ(fields[0]->Instruction, "INCLUDEPICTURE \"" + folder + "/pic.png\"");
    // The blank picture is replaced in its place.
    ASSERT_NE(pictureOf(1), nullptr);
    EXPECT_EQ(pictureOf(1)->Width, 6 * 15);
    EXPECT_EQ(fields[1]->Instruction, "INCLUDEPICTURE \"" + folder + "/pic two.png\"");
    // A picture of its own stays, and so does its field.
    ASSERT_NE(pictureOf(2), nullptr);
    EXPECT_EQ(pictureOf(2)->Width, 8 * 15);
    EXPECT_EQ(fields[2]->Instruction, "INCLUDEPICTURE \"gone.png\"");
    // Nothing to load: the text stays, the address is made whole.
    EXPECT_EQ(rtf_test::Plain(*doc.Par(3)), "y\x02");
    EXPECT_EQ(fields[3]->Instruction, "INCLUDEPICTURE \"" + folder + "/gone.png\"");
    EXPECT_EQ(rtf_test::Plain(*doc.Par(4)), "z\x02");
    EXPECT_EQ(rtf_test::Plain(*doc.Par(5)), "w\x02");
    EXPECT_EQ(fields[5]->Instruction, "INCLUDEPICTURE \"http://example.com/p.png\"");
    EXPECT_EQ(doc.Objects.size(), 3u);  // the blank picture's place was reused
}

} // namespace
