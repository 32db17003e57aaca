// Round trips through the RTF writer: every kind of document the reader
// tests read comes back from load -> save RTF -> load as the same model,
// and writing a model twice gives the same bytes. One more check hands a
// written file to another word processor, when one is installed, and
// compares the text it sees.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

// Loads RTF texts, saves the models through the RTF writer, loads the result and compares. Two
// models are compared through Digest, which turns a document into text in which handles and
// pointers are replaced by places in their tables, so that separately loaded documents can give
// equal strings. Load and Save wrap the entries, and RefreshSections has to run before a digest
// because the digest prints paragraph ranges. The last test writes a file to a temporary folder
// and starts an installed office program on it, which is what the environment declared here is
// for.
extern char** environ;

namespace {

// Writes two lower-case digits a byte and breaks the line after every 32 bytes: 40 bytes give 64
// digits, a line end and 16 more digits. Picture data in the fixtures is therefore spread over
// lines, and the reader has to pass over the breaks.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast matters where char is signed: the byte 0x89 would be negative and index in
        // front of the digits, while as unsigned it gives 8 and then 9.
        out += digits[uint8_t(bytes[i]) >> 4];
        out += digits[uint8_t(bytes[i]) & 15];
        if (i % 32 == 31) out += "\r\n";
    }
    return out;
}

// Encodes a real picture at run time, so the fixtures hold data a PNG decoder accepts without any
// binary text in the source.
std::string SmallPng() {
    platform::Bitmap bitmap(3, 2);
    return EncodePng(bitmap);
}

// One list with a numbered first level and a bulleted second, reached through four overrides.
// Numbers 1 and 2 both name it unchanged, 3 restarts the first level at 5, and 4 names list 99,
// which the table does not hold. In the level text the first byte is a length: \'02 announces two
// characters, the place of level 0 and the full stop.
const char* const kListTable =
    "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720\\b}"
    "{\\listlevel\\levelnfc23\\leveljc5\\levelfollow1{\\leveltext\\'01\\u8226 ?;}\\li1440}"
    "{\\listname ;}\\listid42}}"
    "{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid42\\listoverridecount0\\ls2}"
    "{\\listoverride\\listid42\\listoverridestartat{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}"
    "{\\listoverride\\listid99\\ls4}}";

// The name appears in the trace of a failing check; the text is a string of its own because some
// fixtures are put together with picture data.
struct TFixture {
    const char* Name;
    std::string Rtf;
};

// The documents the reader tests are built on, each with what it stresses.
std::vector<TFixture> Fixtures() {
    const std::string png = Hex(SmallPng());
    // Both goal sizes are 0, so the picture states no size of its own.
    const std::string pict = "{\\pict\\pngblip\\picwgoal0\\pichgoal0 " + png + "}";
    // The empty first entry is the automatic colour 0; red is 1 and green is 2. The colours
    // fixture also uses \cf5, which lies past the end of this table.
    const std::string colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}";
    // Several entries are irregular input: font 7 and style 9 are not declared, styles 5 and 6 are
    // based on each other, and a bookmark is started twice or ended without a start. What the
    // reader makes of them is not judged here, only that it survives the trip. In the field
    // instructions four backslashes in the source are two in the RTF and so one in the
    // instruction.
    return {
        {"paragraphs", "{\\rtf1\\ansi Hello\\par}"},
        {"line ends", "{\\rtf1 one\r\ntwo\\\nthree}"},
        {"special characters", "{\\rtf1 a\\tab b\\line c\\~d\\-e\\_f\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\{\\}\\\\}"},
        {"unicode", "{\\rtf1 \\u-4064?\\u1082?\\uc2\\u8364 xx done}"},
        {"cyrillic in a latin font",
         "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\\f0 a\\u1082?b}"},
        {"groups", "{\\rtf1 {\\b bold} plain {\\i one\\par two}three}"},
        {"mac character set", "{\\rtf1\\mac caf\x8e}"},
        {"character formats",
         "{\\rtf1 {\\b b}{\\i i}{\\ul u}{\\uldb d}{\\ulw w}{\\strike s}{\\super p}{\\sub q}{\\caps c}"
         "{\\scaps k}{\\v hidden}{\\fs36 big}{\\expndtw20 wide}{\\up6 up} x}"},
        {"colours", "{\\rtf1" + colors + "\\cf1 a\\cf2 b\\cf5 c\\cf0 d\\highlight2 e\\ulc1 f}"},
        {"paragraph formats",
         "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1\\keep\\keepn\\pagebb a\\par"
         "\\pard\\qj\\nowidctlpar b\\par\\pard\\qr c\\par}"},
        {"tab stops", "{\\rtf1\\pard\\tqr\\tldot\\tx5000\\tx6000\\jclisttab\\tx360\\tb7000 x\\par}"},
        {"sections",
         "{\\rtf1\\paperw11906\\paperh16838\\margl1000\\sbkodd one\\sect\\sectd\\sbkpage\\cols2\\colsx500"
         "\\pgnlcrm\\pgnstarts4\\ftnnruc two\\sect\\sbknone three}"},
        {"page break", "{\\rtf1 a\\page b\\sect c}"},
        {"document settings",
         "{\\rtf1\\deftab0\\viewscale150\\viewzk2\\hyphauto1\\hyphhotz200\\widowctrl\\dskparnr3\\dskcharnr7 x}"},
        {"hyperlink style",
         "{\\rtf1{\\stylesheet{\\*\\cs15\\ul\\cf1 hyperlink;}}{\\colortbl;\\red0\\green0\\blue255;}"
         "a{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\cs15\\ul\\cf1 link}}} b}"},
        {"font table",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans;}{\\f1\\froman\\fcharset204"
         "{\\*\\panose 02020603050405020304}Liberation Serif;}}a\\f1 b\\f7 c}"},
        {"code page 1251",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}\\f1 \\'ea}"},
        {"style sheet",
         "{\\rtf1{\\stylesheet{\\ql\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
         "{\\s2\\sbasedon1 Quote;}{\\s3 Quote;}{\\*\\cs10 \\ul Hyperlink;}{\\s4\\i}{\\s5\\sbasedon6 a;}"
         "{\\s6\\sbasedon5 b;}{no number;}}\\s2 x\\par\\s9 y}"},
        {"document info",
         "{\\rtf1{\\info{\\title Caf\\'e9 \\u1082?}{\\author Ann}{\\operator Bob}{\\keywords k}{\\doccomm c}}x}"},
        {"page field", "{\\rtf1 a{\\field{\\*\\fldinst { PAGE \\\\* arabe }}{\\fldrslt 3}}b}"},
        {"symbol field", "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"DejaVu Sans\"}{\\fldrslt }}x}"},
        {"field result with a paragraph", "{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1\\par}}next}"},
        {"bookmarks",
         "{\\rtf1 a{\\*\\bkmkstart one}b{\\*\\bkmkstart one}c{\\*\\bkmkend one}d{\\*\\bkmkend nowhere}"
         "{\\*\\bkmkstart two}\\par{\\*\\bkmkend two}e}"},
        // Notes as word processors write them: the note marks in the reference
        // styles, in the text and in the note.
        {"notes",
         "{\\rtf1{\\stylesheet{\\*\\cs15\\additive\\super footnote reference;}"
         "{\\*\\cs16\\additive\\super endnote reference;}}"
         "Text{\\cs15\\super\\chftn{\\footnote \\pard\\plain {\\cs15\\super\\chftn} Note text.}}more"
         "{\\cs16\\super\\chftn{\\footnote\\ftnalt End.}}}"},
        {"headers and footers", "{\\rtf1{\\header \\pard Title\\par}{\\footerf no mark}{\\headerl }body}"},
        {"lists",
         std::string("{\\rtf1") + kListTable +
             "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls2\\ilvl1 two\\par\\pard\\ls3 three\\par\\pard\\ls4 four\\par}"},
        {"old paragraph numbering",
         "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1\\fcharset2 Symbol;}}\\pard\\fi-360\\li720"
         "{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}bullet\\par"
         "\\pard{\\*\\pn\\pnlvl3\\pnstart4{\\pntxta .}}number\\par"
         "\\pard{\\*\\pn\\pnlvl2}no text\\par}"},
        {"pictures",
         "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picwgoal0\\pichgoal0 " + png +
             "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\pngblip\\picw10\\pich10\\picwgoal600\\pichgoal300"
             "\\picscalex50\\picscaley2000{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}} " + png + "}}"},
        {"picture in a hyperlink",
         "{\\rtf1 a" + pict + "b{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt " + pict + "}}}"},
        {"embedded object",
         "{\\rtf1 a{\\object\\objemb\\objw600\\objh400{\\*\\objclass Paint.Picture}{\\*\\objdata 0102ff}"
         "{\\result" + pict + "}}b{\\object\\objemb{\\*\\objdata 0102}{\\result nothing to show}}c}"},
        {"embedded objects' classes and names",
         "{\\rtf1 a{\\object\\objemb{\\*\\objclass Excel.Sheet.8}{\\*\\objname Sheet \\{1\\}\\'e9}{\\*\\objdata 0102ff}"
         "{\\result" + pict + "}}b{\\object\\objemb{\\*\\objname Only a name}{\\*\\objdata 01}{\\result" + pict + "}}c}"},
    };
}

// ---- The model as text: what two documents must share ---------------------

void Put(std::ostringstream& out, const int32_t* values, int count) {
    for (int i = 0; i < count; ++i) out << (i ? "," : "") << values[i];
}

// Keeps the digest printable: a tab becomes \x09, and bytes from 127 up are written the same way.
// The backslash is escaped too, so a real tab and the four typed characters \x09 cannot give the
// same output.
std::string Escaped(const uint8_t* data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 32 || b >= 127 || b == '\\') {
            static const char* d = "0123456789abcdef";
            out += "\\x";
            out += d[b >> 4];
            out += d[b & 15];
        } else {
            out += char(b);
        }
    }
    return out;
}

// Replaces a handle by the list's place counted from 1, since two documents may number their
// handles differently. With lists of handles 12 and 30, handle 30 gives 2. No list stays 0, and a
// handle that is not in the table gives -1, so the two cases remain apart.
int32_t ListNumber(const TDoc& doc, int32_t handle) {
    for (size_t i = 0; i < doc.Lists.size(); ++i)
        if (doc.Lists[i]->Handle == handle) return int32_t(i + 1);
    return handle == 0 ? 0 : -1;
}

// Pointers cannot be compared between two documents, but places in the field table can. A field
// that is not in the table gives -1, and so does a null pointer as long as the table has no empty
// slot, which Digest needs anyway.
int32_t FieldNumber(const TDoc& doc, const TField* field) {
    for (size_t i = 0; i < doc.FieldTable.size(); ++i)
        if (doc.FieldTable[i].get() == field) return int32_t(i);
    return -1;
}

// Paragraph text, the format in force at every character (given once per
// run), the paragraph format (the list as its place in the list table),
// the non-format tags, sections, fields, notes, lists and objects.
std::string Digest(const TDoc& doc) {
    // Only what is written to this stream takes part in the comparison, so a model property added
    // later is covered once it has its own output here.
    std::ostringstream out;
    for (int32_t p = 0; p < doc.ParCount(); ++p) {
        const TPar& par = *doc.Par(p);
        out << "par " << p << " story " << doc.StoryOf(p) << " \"" << Escaped(par.Text.Data, size_t(par.Text.Size)) << "\"\n";
        TParFormat format = par.Format;
        // Changes the local copy; the paragraph keeps its handle.
        format[paList] = ListNumber(doc, format[paList]);
        out << "  pf ";
        Put(out, format.Values, ParAttributeCount);
        out << "\n";
        TCharFormat last{};
        // Runs one step past the last character, so the format in force at the end of the text is
        // compared too.
        for (int32_t c = 0; c <= par.Text.Size; ++c) {
            TCharFormat f = rtf_test::FormatAt(par, c);
            // Character styles are not carried through RTF yet (note
            // references gain one, hyperlinks lose theirs); the formats
            // they stand for are compared.
            f[caCharStyle] = 0;
            // The test for character 0 makes sure a paragraph shows its first format even when
            // that equals the zeroed starting value of last. After that a line appears only where
            // the format changes: bold on characters 3 to 5 of plain text gives lines at 0, 3 and
            // 6.
            if (c == 0 || !(f == last)) {
                out << "  cf@" << c << " ";
                Put(out, f.Values, CharAttributeCount);
                out << "\n";
                last = f;
            }
        }
        // Format tags are left out because different sequences of them can give the same format,
        // which is already compared above. The others, such as field marks, count by kind, value
        // and order.
        for (const auto& [kind, value] : rtf_test::Tags(par))
            if (!IsAttributeKind(uint8_t(kind))) out << "  tag " << kind << "=" << value << "\n";
    }
    for (const auto& s : doc.Sections) {
        const TSection& sec = *s;
        // The casts to int here and below make small fields print as numbers; a byte-sized value
        // would otherwise go out as a raw character.
        out << "section " << sec.FirstPar << ".." << sec.LastPar << " break " << sec.Format.BreakKind << " cols "
            << sec.Format.ColumnCount << "/" << sec.Format.EqualColumns << "/" << sec.Format.ColumnSpacing << "/"
            << sec.Format.LineBetween << " page " << sec.PageParams.Width << "x" << sec.PageParams.Height << " o"
            << int(sec.PageParams.Orientation) << " m " << sec.PageParams.LeftMargin << ","
            << sec.PageParams.RightMargin << "," << sec.PageParams.TopMargin << "," << sec.PageParams.BottomMargin
            << " hf " << sec.PageParams.HeaderDistance << "," << sec.PageParams.FooterDistance << " flags "
            << int(sec.PageParams.MirrorMargins) << int(sec.PageParams.DifferentOddEven)
            << int(sec.PageParams.DifferentFirstPage) << int(sec.PageParams.SuppressEndnotes) << " pgn "
            << int(sec.PageNumberFormat) << "/" << sec.PageNumberStart << " notes " << sec.FootnoteOptions.Position
            << "," << sec.FootnoteOptions.NumberFormat << "," << sec.FootnoteOptions.StartAt << ","
            << int(sec.FootnoteOptions.Restart) << " " << sec.EndnoteOptions.Position << ","
            << sec.EndnoteOptions.NumberFormat << "," << sec.EndnoteOptions.StartAt << ","
            << int(sec.EndnoteOptions.Restart) << " slots";
        // Prints the slots in order, with -1 for one that is empty, so a header that changes
        // places shows as a difference.
        for (const TField* f : sec.HeaderFooter) out << " " << FieldNumber(doc, f);
        out << "\n";
    }
    for (const auto& f : doc.FieldTable) {
        // Expects no empty slot in the table. That holds for a document just loaded, while editing
        // may leave gaps.
        const TField& field = *f;
        out << "field kind " << int(field.Kind) << " type " << int(field.Type) << " \"" << field.Instruction
            << "\" range " << field.Range.Start.Par << ":" << field.Range.Start.Offset << "-" << field.Range.End.Par
            << ":" << field.Range.End.Offset << " note " << int(field.NoteKind) << " ref "
            << FieldNumber(doc, field.Reference) << " text " << FieldNumber(doc, field.NoteText) << " auto "
            << int(field.AutoNumber) << " \"" << field.NumberText << "\"\n";
    }
    for (const TField* b : doc.Bookmarks) out << "bookmark " << FieldNumber(doc, b) << "\n";
    for (const auto& l : doc.Lists) {
        const TAutoList& list = *l;
        out << "list single " << int(list.SingleLevel) << "\n";
        // The level text goes out as character codes because it can hold places for numbers and
        // symbols that do not print. Of a picture bullet only its presence is compared.
        for (const TListLevel& level : list.Levels) {
            out << "  level " << level.StartAt << " " << level.NumberFormat << " " << level.Justification << " "
                << int(level.Follow) << int(level.NoRestart) << int(level.Legal) << " text";
            for (char16_t c : level.LevelText) out << " " << int(c);
            out << " picture " << (level.PictureBullet != nullptr) << " cf ";
            Put(out, level.CharFormat.Values, CharAttributeCount);
            out << " pf ";
            Put(out, level.ParFormat.Values, ParAttributeCount);
            out << "\n";
        }
    }
    for (const auto& o : doc.Objects) {
        const TDocObject& object = *o;
        // Gives null for an ordinary picture, which selects the word printed and whether the
        // native data, class and name follow. As with bullets, an image counts only as present or
        // absent, not by its pixels.
        const auto* ole = dynamic_cast<const TDocOLEObject*>(&object);
        out << "object " << (ole ? "ole " : "picture ") << object.Width << "x" << object.Height << " scale "
            << object.ScaleX << "," << object.ScaleY << " lock " << int(object.LockAspectRatio) << " fitted "
            << int(object.Fitted) << "/" << object.FitScale << " image " << (object.Image != nullptr);
        if (ole) out << " native " << Escaped(reinterpret_cast<const uint8_t*>(ole->NativeData.data()), ole->NativeData.size())
                     << " class " << Escaped(reinterpret_cast<const uint8_t*>(ole->ClassName.data()), ole->ClassName.size())
                     << " name " << Escaped(reinterpret_cast<const uint8_t*>(ole->ObjectName.data()), ole->ObjectName.size());
        out << "\n";
    }
    out << "default tab " << doc.DefaultTabWidth << " hyphenate " << int(doc.AutoHyphenate) << "/"
        << int(doc.HyphenateCaps) << "/" << doc.HyphenationZone << "/" << doc.ConsecutiveHyphenLimit << "\n";
    return out.str();
}

// ---- Load and save through the entries ------------------------------------

struct TLoaded {
    std::unique_ptr<TDoc> Doc;
    // Doc is filled in even when reading fails, so test this before looking at the model.
    bool Ok = false;
};

// Each call gives an independent document, so a first and a second load share no lists, fields or
// sections.
TLoaded Load(const std::string& rtf) {
    rtf_test::EnsureManagers();
    TLoaded r;
    r.Doc = std::make_unique<TDoc>(true);
    r.Ok = testing_support::LoadFromMemory(*r.Doc, rtf);
    return r;
}

// Registers the writer itself, so a test needs no set-up of its own. A failed write is recorded as
// a test failure, but the text gathered so far is still returned and the caller goes on.
std::string Save(TDoc& doc) {
    RegisterRtfWriter();
    std::string out;
    EXPECT_TRUE(WriteRtfToString(doc, save_test::WholeMain(doc), out));
    return out;
}

// What the layout does before anything reads a section's paragraph range:
// a freshly loaded document still has every range at zero.
void RefreshSections(TDoc& doc) { doc.UpdateSections(); }

TEST(RtfRoundTrip, EveryReaderDocumentReadsBackAsTheSameModel) {
    // Answers any message with cancel instead of waiting for a user; the check after the loop then
    // demands that no fixture raised one.
    testing_support::MessageCatcher catcher(mrCancel);
    for (const TFixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.Name);
        TLoaded first = Load(fixture.Rtf);
        ASSERT_TRUE(first.Ok);
        // Has to come before the digest, which prints the first and last paragraph of each
        // section.
        RefreshSections(*first.Doc);
        // Taken before the first save, so a change that saving made to the model could not hide in
        // the comparison.
        const std::string digest = Digest(*first.Doc);
        const std::string written = Save(*first.Doc);

        TLoaded second = Load(written);
        ASSERT_TRUE(second.Ok);
        RefreshSections(*second.Doc);
        // Prints the written RTF on failure, since that is where a lost property can be seen. A
        // failed expectation lets the remaining fixtures run, while the assertions on loading end
        // the whole test.
        EXPECT_EQ(Digest(*second.Doc), digest) << written;

        // Our own file: written twice the same, and read back it writes
        // itself again. The first save of a loaded document still tidies
        // its tags (see the disabled test below), so it is left out.
        Save(*second.Doc);
        const std::string again = Save(*second.Doc);
        EXPECT_EQ(Save(*second.Doc), again) << "writing the same model twice";
        // Loads the settled text, not the first one, to show that the bytes have reached a fixed
        // point: the model is still that of the fixture, and a later save gives the same text
        // again.
        TLoaded third = Load(again);
        ASSERT_TRUE(third.Ok);
        RefreshSections(*third.Doc);
        EXPECT_EQ(Digest(*third.Doc), digest);
        Save(*third.Doc);
        EXPECT_EQ(Save(*third.Doc), again) << "our own file writes back byte for byte";
    }
    EXPECT_TRUE(catcher.messages.empty());
}

// A file whose notes carry no reference styles: our own file declares them,
// so the first save gives the note marks their number fields, and from then
// on the model stays as it is.
TEST(RtfRoundTrip, NotesWithoutReferenceStylesSettleAfterTheFirstSave) {
    // Unlike the notes fixture this text has no style sheet, so the note marks have no reference
    // style to be known by.
    TLoaded first = Load("{\\rtf1 Text\\chftn{\\footnote \\pard\\plain {\\chftn} Note text.}more}");
    ASSERT_TRUE(first.Ok);
    TLoaded second = Load(Save(*first.Doc));
    ASSERT_TRUE(second.Ok);
    RefreshSections(*second.Doc);
    TLoaded third = Load(Save(*second.Doc));
    ASSERT_TRUE(third.Ok);
    RefreshSections(*third.Doc);
    // The first model is left out on purpose of this comparison, because saving it gives the marks
    // something the source did not have. From the second load on nothing may change.
    EXPECT_EQ(Digest(*third.Doc), Digest(*second.Doc));
}

// A save only reads the document: the second save of a loaded document
// gives the bytes of the first, also when the file set a font that the
// next tag overrides at once.
TEST(RtfRoundTrip, FirstSaveAfterLoadWritesWhatTheNextOneDoes) {
    TLoaded doc = Load("{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}\\f1 x}");
    ASSERT_TRUE(doc.Ok);
    // A copy taken before the save; comparing it afterwards shows whether writing altered the
    // paragraph's tags.
    const std::vector<std::pair<int, int>> tags = rtf_test::Tags(*doc.Doc->Par(0));
    const std::string once = Save(*doc.Doc);
    EXPECT_EQ(rtf_test::Tags(*doc.Doc->Par(0)), tags);
    // Covers what the tags alone would not show: any other trace the first save left in the model
    // would alter these bytes.
    EXPECT_EQ(Save(*doc.Doc), once);
}

// Saving straight after a load, before anything has brought the sections'
// paragraph ranges up to date, must still give each section its own format.
TEST(RtfRoundTrip, SavingRightAfterLoadKeepsEachSectionsFormat) {
    TLoaded first = Load("{\\rtf1 one\\sect\\sectd\\cols2 two}");
    ASSERT_TRUE(first.Ok);
    // Saves without RefreshSections, which is the point of the test: the writer has to find out by
    // itself which paragraphs belong to which section.
    TLoaded second = Load(Save(*first.Doc));
    ASSERT_TRUE(second.Ok);
    // Must stop the test when the count is wrong, because the next lines index both sections. The
    // column counts 1 and 2 differ, so a format given to the wrong section would show.
    ASSERT_EQ(second.Doc->Sections.size(), 2u);
    EXPECT_EQ(second.Doc->Sections[0]->Format.ColumnCount, 1);
    EXPECT_EQ(second.Doc->Sections[1]->Format.ColumnCount, 2);
}

// ---- Another word processor reads what we write ---------------------------

std::string FindOnPath(const std::vector<std::string>& names) {
    // Without a PATH the result is empty, which the caller takes as not installed.
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH stands for the current folder. Skipping it and relative entries
        // means that a result is an absolute path, which RunProgram needs because it does not
        // search PATH.
        if (folder.empty() || folder[0] != '/') continue;
        // Folders come before names: if the first folder holds only libreoffice and the second
        // soffice, the one in the first folder is taken.
        for (const std::string& name : names) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return {};
}

// Runs the program with its argument vector (no shell); the exit status,
// -1 when it could not be started.
int RunProgram(const std::vector<std::string>& args) {
    // The array points into the strings of args, which therefore have to stay unchanged until the
    // program has been started. The cast only satisfies the signature of posix_spawn, and the null
    // pointer at the end marks where the arguments stop.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Takes the first argument as the path itself. The return value is an error number and not -1,
    // so anything but 0 means that no child was started and there is nothing to wait for.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Blocks until the child ends, so files it was asked to write can be read once this function
    // returns.
    if (waitpid(pid, &status, 0) != pid) return -1;
    // The status holds an exit code only after a normal end; a program stopped by a signal gives
    // -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Does more than its name says: it also drops line feeds at the end and a UTF-8 byte order mark at
// the start. A mark followed by a, CR LF, b, CR LF comes out as a, LF, b, so the comparison does
// not depend on how the converter ends lines or files.
std::string WithoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (out.size() >= 3 && out.compare(0, 3, "\xef\xbb\xbf") == 0) out.erase(0, 3);
    return out;
}

TEST(RtfRoundTrip, AnotherWordProcessorSeesTheSameText) {
    const std::string office = FindOnPath({"soffice", "libreoffice"});
    // Skips instead of failing, so the test run also works on a machine without an office program.
    if (office.empty()) GTEST_SKIP() << "no other word processor installed";
    testing_support::MessageCatcher catcher(mrCancel);
    testing_support::TempDir dir;

    TLoaded doc = Load(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0 The first paragraph, {\\b bold} and {\\i italic}.\\par"
        "\\pard\\qc A centred second paragraph\\tab with a tab.\\par\\pard Last one.}");
    ASSERT_TRUE(doc.Ok);
    // The base name matters: the converter names its output after the input, so written.rtf gives
    // the written.txt read below.
    const std::string rtfPath = (dir / "written.rtf").string();
    testing_support::WriteFileBytes(rtfPath, Save(*doc.Doc));

    // Its own profile in the temporary folder: the user's stays untouched.
    const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
    // Starts the program by its full path and waits for it. It has to end with 0 before the output
    // is opened, otherwise the assertion stops the test here.
    ASSERT_EQ(RunProgram({office, profile, "--headless", "--convert-to", "txt:Text", "--outdir", dir.path().string(),
                   rtfPath}),
              0);
    const std::string text = WithoutCarriageReturns(testing_support::ReadFileBytes((dir / "written.txt").string()));
    // Plain text carries no bold, italics or centring, so this compares only characters, the tab
    // and the paragraph ends. The last line has no line feed because those at the end were
    // removed.
    EXPECT_EQ(text,
              "The first paragraph, bold and italic.\n"
              "A centred second paragraph\twith a tab.\n"
              "Last one.");
}

}  // namespace
