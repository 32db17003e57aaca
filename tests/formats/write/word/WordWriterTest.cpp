// The Word document writer: every RTF reader fixture saved as .doc and read
// again keeps its text and formats; saving twice gives the same bytes; the
// streams hold what their tables say; a failed write keeps the old file;
// another word processor sees the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/read/word/WordReader.h"
#include "formats/read/word/WordSprms.h"
#include "formats/write/DocSave.h"
#include "formats/write/RoundTripSupport.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/word/WordWriter.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "platform/ole/CompoundFile.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Going through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
// bytes. Nothing checks the bounds, so the caller has to know that at + 3 lies inside s. The bytes
// 00 06 00 00 give 1536.
uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
    return v;
}
// The shift binds tighter than the bitwise or, so the second byte becomes the high one: EC A5
// reads as 0xA5EC. As with Le32, the bounds are the caller's business.
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// Saves `range` as a Word file in memory into `file`; the save's result.
uint8_t SaveRange(TDoc& doc, const TFragment& range, std::string& file) {
    // The target lives only as long as this call, so its bytes are copied into `file` before the
    // return. `file` is overwritten whatever the result, and a caller has to look at the result
    // before it trusts the bytes.
    TMemory target;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Format = dfmtDoc;
    o.Target = &target;
    o.Range = range;
    const uint8_t result = SaveDocToFile(doc, o);
    // The size is passed along with the pointer because the file is binary: building the string
    // from the pointer alone would stop at the first zero byte.
    file.assign(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
    return result;
}

// A check of the EXPECT kind is used because the function returns a value, and the ASSERT kind
// works only in functions returning void. After a failed save the caller therefore still gets
// whatever the target held.
std::string SaveDoc(TDoc& doc) {
    std::string file;
    EXPECT_EQ(SaveRange(doc, save_test::WholeMain(doc), file), srSaved);
    return file;
}

// The document stays loaded after the call, so a test can go on to compare the written streams
// with the model, as the encoding test does with DocNeedsUnicode.
std::string FromRtf(TDoc& doc, const std::string& rtf) {
    EXPECT_TRUE(rtf_test::LoadBlock(doc, rtf, dfmtRtf));
    return SaveDoc(doc);
}

struct TStreams {
    std::string Word, Table, Data, Summary;
    // Speaks for Word and Table only. Data and Summary may be missing and are then empty, which a
    // test has to check for itself.
    bool Ok = false;
};

// A file that does not open as a compound file gives empty strings and Ok false, so a caller
// asserts Ok before reading numbers at fixed offsets.
TStreams Streams(const std::string& file) {
    TStreams s;
    auto storage = platform::OpenCompoundMemory(file);
    if (!storage) return s;
    auto read = [&](const char* name, std::string& out) {
        auto stream = storage->OpenStream(name);
        return stream && stream->ReadAll(out);
    };
    // Both streams are needed: the header in WordDocument holds offsets into 1Table, so neither
    // can be checked without the other.
    s.Ok = read("WordDocument", s.Word) && read("1Table", s.Table);
    // The result is ignored on purpose: a text without pictures is written without a Data stream,
    // as the stream list in OtherProgramsReadTheText shows.
    read("Data", s.Data);
    read(platform::kSummaryInformationName, s.Summary);
    return s;
}

// The table a FIB pair names.
std::string FibTable(const TStreams& s, size_t at) {
    // A pair is eight bytes, first the offset in the table stream and then the length. For the
    // piece table at 0x1A2 the offset is read at 0x1A2 and the length at 0x1A6.
    const uint32_t fc = Le32(s.Word, at), lcb = Le32(s.Word, at + 4);
    // The length decides whether a table exists, since offset 0 is a valid place: the style sheet
    // stands there. The sum is taken in 64 bits so that a huge offset cannot wrap round and pass.
    // A pair that points outside the stream gives the same empty string as an absent table.
    if (lcb == 0 || fc + uint64_t(lcb) > s.Table.size()) return {};
    return s.Table.substr(fc, lcb);
}

// The main text as characters with their formats. Breaks of every kind
// count as one paragraph break; note marks and pictures are left to the
// checks of their tables.
struct TFlatChar {
    char16_t Char;
    TCharFormat Format;
};
// Two documents can be compared by index with this list, even where one ends a paragraph with a
// page or section break and the other with a break followed by a paragraph mark.
std::vector<TFlatChar> FlatText(TDoc& doc) {
    std::vector<TFlatChar> out;
    for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) {
        TPar& par = *doc.Par(i);
        // The wide text has to be built before its data pointer is taken. The loop then uses the
        // same index n in the byte text and the wide text, so the two must run in step, one unit
        // per byte.
        par.BuildWideText();
        const auto* wide = reinterpret_cast<const char16_t*>(par.WideText->Data);
        for (int32_t n = 0; n < par.Text.Size; ++n) {
            const uint8_t b = par.Text.Data[n];
            if (b == scNoteMark || b == scPicture || b == scOleObject) continue;
            const bool brk = b == scParagraphEnd || b == scSectionBreak || b == scPageBreak;
            // A break at the very start or right after another break is dropped. The characters
            // "a", page break, paragraph end, "b" thus give "a|b", the same as "a", paragraph end,
            // "b".
            if (brk && (out.empty() || out.back().Char == u'|')) continue;
            // Control bytes are moved to the private range at U+F000 so that they stay distinct
            // from real text: byte 0x13 becomes U+F013. The byte scUnicodeChar is the exception,
            // because it stands for a character that is found in the wide text at the same index.
            out.push_back({brk ? u'|' : (b < 32 && b != scUnicodeChar ? char16_t(0xF000 + b) : wide[n]),
                           rtf_test::FormatAt(par, n)});
        }
        // A paragraph whose text does not end in a break still gets its bar, so paragraphs never
        // run together. This bar has an empty format, which is one reason why the round trip test
        // skips bars when it compares formats.
        if (!out.empty() && out.back().Char != u'|') out.push_back({u'|', {}});
    }
    return out;
}

// UTF-8 strings make a failed comparison print readable text, where a list of characters with
// formats would not.
std::string Utf8Of(const std::vector<TFlatChar>& text) {
    std::u16string s;
    for (const TFlatChar& c : text) s.push_back(c.Char);
    return WideToUtf8(s);
}

// The text of a field's range, marks and breaks shown as <n>.
std::string RangeText(TDoc& doc, const TFragment& r) {
    // The start is included and the end offset is not. For a range from 0:6 to 1:3 the loop takes
    // paragraph 0 from offset 6 to its end, then the first three bytes of paragraph 1. Paragraphs
    // past the end of the document are left out.
    std::string s;
    for (int32_t i = r.Start.Par; i <= r.End.Par && i < int32_t(doc.Paragraphs.size()); ++i) {
        const std::string plain = rtf_test::Plain(*doc.Par(i));
        const int32_t from = i == r.Start.Par ? r.Start.Offset : 0;
        // The end offset is cut to the paragraph's length so that an end beyond the text does not
        // read past it. The start offset is not cut: one beyond the text simply makes the inner
        // loop empty.
        const int32_t to = i == r.End.Par ? std::min<int32_t>(r.End.Offset, int32_t(plain.size())) : int32_t(plain.size());
        for (int32_t n = from; n < to; ++n) {
            const auto b = uint8_t(plain[n]);
            // Showing the number keeps marks visible in a failure message and makes different
            // marks compare as different: byte 2 appears as <2>.
            s += b < 32 ? "<" + std::to_string(b) + ">" : std::string(1, plain[n]);
        }
    }
    return s;
}

// The zeros in front make the order of the strings the order of the places: "000002:" sorts before
// "000010:", while plain "10:" would sort before "2:". This holds up to six digits.
std::string Place(const TDocPos& p) {
    char s[32];
    std::snprintf(s, sizeof s, "%06d:%06d ", p.Par, p.Offset);
    return s;
}

// What a round trip must keep beside the main text, one line per item so
// that a difference names what differs.
std::vector<std::string> Structure(TDoc& doc) {
    // Everything is turned into text, so two documents are equal here when the lines and their
    // order agree. Handles and table indexes that may change on a round trip are resolved and not
    // printed; the fields of a list level, for example, stand in for the list's handle.
    std::vector<std::string> out;
    for (const auto& sec : doc.Sections) {
        const TPageParams& p = sec->PageParams;
        const TSectFormat& f = sec->Format;
        std::string line = "section " + std::to_string(sec->Index) + " break " + std::to_string(f.BreakKind) +
                           " page " + std::to_string(p.Width) + "x" + std::to_string(p.Height) + " margins " +
                           std::to_string(p.LeftMargin) + "," + std::to_string(p.RightMargin) + "," +
                           std::to_string(p.TopMargin) + "," + std::to_string(p.BottomMargin) + " columns " +
                           std::to_string(f.ColumnCount) + "/" + std::to_string(f.ColumnSpacing);
        out.push_back(line);
        // An empty slot gives no line, so a header that is lost and one that appears from nowhere
        // both change the list. The slot number is part of the line, which also catches a header
        // that comes back in another slot.
        for (int slot = 0; slot < 6; ++slot)
            if (const TField* hf = sec->HeaderFooter[slot])
                out.push_back("  slot " + std::to_string(slot) + ": " + RangeText(doc, hf->Range));
    }
    // Fields and notes in the order of their places: the table's own order
    // is the reader's business.
    std::vector<std::string> fields;
    for (const auto& f : doc.FieldTable) {
        // The table can have null entries, so each one is tested before use.
        if (!f) continue;
        if (f->Kind == fkField)
            fields.push_back(Place(f->Range.Start) + "field " + f->Instruction + " = " + RangeText(doc, f->Range));
        else if (f->Kind == fkNoteReference && f->NoteText)
            fields.push_back(Place(f->Range.Start) +
                             (f->NoteText->NoteKind == nkEndnote ? "endnote: " : "footnote: ") +
                             RangeText(doc, f->NoteText->Range));
    }
    // The lines begin with their padded place, so a plain string sort puts them in text order. Two
    // items at the same place are ordered by the rest of the line.
    std::sort(fields.begin(), fields.end());
    out.insert(out.end(), fields.begin(), fields.end());
    for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) {
        const TPar& par = *doc.Par(i);
        // Both 0 and NotSet mean that the paragraph is in no list, so a change from one to the
        // other is not a difference.
        if (par.Format[paList] == 0 || par.Format[paList] == NotSet) continue;
        std::string line = "paragraph " + std::to_string(i) + " in a list at level " +
                           std::to_string(par.Format[paListLevel]);
        for (const auto& l : doc.Lists)
            if (l->Handle == par.Format[paList]) {
                // The level is held between 0 and 8 before it is used as an index, while the line
                // above prints it as it stands. A level out of range is therefore still visible in
                // the text without reading outside the list.
                const TListLevel& level = l->Level(std::clamp(par.Format[paListLevel], 0, 8));
                line += " numbered " + std::to_string(level.NumberFormat) + " from " + std::to_string(level.StartAt) +
                        " as " + WideToUtf8(level.LevelText) + (level.PictureBullet ? " with a picture" : "");
            }
        out.push_back(line);
    }
    // This loop takes all paragraphs and not just the main story, so pictures in notes and headers
    // are counted as well.
    for (const auto& par : doc.Paragraphs)
        for (const auto& [kind, value] : rtf_test::Tags(*par))
            if (kind == tkPicture && value >= 1 && size_t(value) <= doc.Objects.size()) {
                // The tag's value counts from 1 and the object table from 0: value 1 names
                // Objects[0]. The range test before this guards against a tag that names no
                // object.
                const TDocObject& o = *doc.Objects[size_t(value) - 1];
                out.push_back("picture " + std::to_string(o.Width) + "x" + std::to_string(o.Height) + " at " +
                              std::to_string(o.ScaleX) + "%," + std::to_string(o.ScaleY) + "%");
            }
    const TDocProps& d = doc.DocProps;
    for (const std::u16string* v : {&d.Title, &d.Subject, &d.Author, &d.Keywords, &d.Comments})
        out.push_back("property " + WideToUtf8(*v));
    // The file keeps times to the minute.
    for (double t : {d.Created, d.Revised, d.Printed})
        out.push_back("time " + std::to_string(std::llround(t * 24 * 60)));
    return out;
}

} // namespace

TEST(WordWriter, RtfFixturesRoundTrip) {
    rtf_test::EnsureManagers();
    const auto fixtures = save_test::RtfFixtures();
    // Without this the loop over the files would have only the built-in input to work on, and a
    // wrong fixture path would show up much later as missing counts.
    ASSERT_FALSE(fixtures.empty());
    // The fixtures between them hold what the comparison is about.
    int unicode = 0, sections = 0, lists = 0, notes = 0, fields = 0, pictures = 0, headers = 0;
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const fs::path& path : fixtures) inputs.emplace_back(path.filename().string(), testing_support::ReadFileBytes(path));
    // Every header and footer slot, in two sections of different setups.
    inputs.emplace_back("six slots in two sections",
                        "{\\rtf1\\ansi\\facingp\\sectd\\titlepg\\pgwsxn11906\\pghsxn16838\\marglsxn1000"
                        "{\\headerl even head\\par}{\\headerr odd head\\par}{\\headerf first head\\par}"
                        "{\\footerl even foot\\par}{\\footerr odd foot\\par}{\\footerf first foot\\par}"
                        "One\\par\\sect\\sectd\\sbkodd\\cols2\\colsx500\\lndscpsxn\\pgwsxn16838\\pghsxn11906"
                        "\\margtsxn2000{\\headerr second head\\par}{\\footerr second foot\\par}Two\\par}");
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        TDoc original(true);
        ASSERT_TRUE(rtf_test::LoadBlock(original, bytes, dfmtRtf));
        // Taken before the first save and used only to see what this input contains. The
        // comparison further down walks the original again.
        const std::vector<std::string> structure = Structure(original);
        // Looks for a piece of text in any line of the structure. "note: " finds both "footnote: "
        // and "endnote: ", so one search counts both kinds.
        auto has = [&](const char* what) {
            return std::any_of(structure.begin(), structure.end(),
                               [&](const std::string& l) { return l.find(what) != std::string::npos; });
        };
        unicode += DocNeedsUnicode(original);
        sections += original.Sections.size() > 1;
        lists += has("in a list");
        notes += has("note: ");
        fields += has("field ");
        pictures += has("picture ");
        // One bit per slot: a line with "slot 2:" sets 1 << 2, which is 4. The bits gather over
        // all inputs, and six slots seen together give 63.
        for (int slot = 0; slot < 6; ++slot) headers |= has(("slot " + std::to_string(slot) + ":").c_str()) << slot;
        const std::string doc = SaveDoc(original);
        ASSERT_FALSE(doc.empty());
        // Besides the bytes, this shows that the first save left nothing in the model that changes
        // the output, and that nothing from outside, such as the clock, gets in between two calls.
        EXPECT_EQ(SaveDoc(original), doc) << "saving twice gives other bytes";
        TDoc back(true);
        ASSERT_TRUE(rtf_test::LoadBlock(back, doc, dfmtDoc));
        const std::vector<TFlatChar> a = FlatText(original), b = FlatText(back);
        // The test has to stop here on a difference, because the loop below uses the indexes of
        // `a` for `b` too.
        ASSERT_EQ(Utf8Of(b), Utf8Of(a));
        EXPECT_EQ(back.DocProps.Title, original.DocProps.Title);
        EXPECT_EQ(back.DocProps.Author, original.DocProps.Author);
        std::vector<std::string> styles, stylesBack;
        for (int i = 0; original.Styles && i < original.Styles->Count(); ++i) styles.push_back((*original.Styles)[i].Name);
        for (int i = 0; back.Styles && i < back.Styles->Count(); ++i) stylesBack.push_back((*back.Styles)[i].Name);
        // A document without any styles still gets a style sheet in the file, and so comes back
        // with the one style Normal.
        EXPECT_EQ(stylesBack, styles.empty() ? std::vector<std::string>{"Normal"} : styles);
        EXPECT_EQ(Structure(back), Structure(original));
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].Char == u'|') continue;
            for (int at : {caBold, caItalic, caUnderline, caSize, caColor, caVertPos, caHighlight, caCharScale})
                ASSERT_EQ(b[i].Format[at], a[i].Format[at]) << "character " << i << " attribute " << at;
            // Fonts are compared by face name because the number is only an index in the font
            // manager: another number with the same face is no loss.
            ASSERT_EQ(FontManager->FaceNameOf(b[i].Format[caFont]), FontManager->FaceNameOf(a[i].Format[caFont]))
                << "character " << i;
        }
        // Equal counts are required before the loop asks the reread document for paragraph i.
        ASSERT_EQ(back.StoryParCount[stMain], original.StoryParCount[stMain]);
        for (int32_t i = 0; i < original.StoryParCount[stMain]; ++i)
            for (int at : {paFirstIndent, paLeftIndent, paRightIndent, paAlignment, paSpaceBefore, paSpaceAfter,
                           paKeepWithNext, paLineSpacing, paStyle, paListLevel})
                EXPECT_EQ(back.Par(i)->Format[at], original.Par(i)->Format[at])
                    << "paragraph " << i << " attribute " << at;
    }
    // The inputs have to contain every kind at least once. Should the fixtures change and, say,
    // the last one with a list go away, this fails where the comparison would silently have
    // nothing to compare.
    for (int n : {unicode, sections, lists, notes, fields, pictures}) EXPECT_GT(n, 0);
    EXPECT_EQ(headers & 63, 63) << "slots seen: " << headers;
}

namespace {

// The text of the one piece, as UTF-16 units.
std::u16string PieceText(const TStreams& s) {
    std::vector<word::TPiece> pieces;
    // More than one piece gives an empty string, so a test that compares the text also fails when
    // the writer splits it into pieces.
    if (!word::ParsePieceTable(FibTable(s, 0x1A2), true, pieces) || pieces.size() != 1) return {};
    std::u16string text;
    const word::TPiece& p = pieces[0];
    // The position is used directly as the distance from the piece's start, which is right because
    // a single piece begins at position 0. With fc 1536, position 3 is byte 1539 in 8-bit text and
    // byte 1542 in 16-bit text.
    for (uint32_t cp = p.cpStart; cp < p.cpEnd; ++cp)
        text.push_back(p.eightBit ? char16_t(uint8_t(s.Word[p.fc + cp])) : char16_t(Le16(s.Word, p.fc + 2 * cp)));
    // 8-bit text comes out as bare byte values, not translated through a code page. An em dash
    // stored as 0x97 is thus U+0097 here.
    return text;
}

// A PLC's n + 1 positions.
std::vector<uint32_t> PlcCps(const std::string& plc, size_t dataSize) {
    std::vector<uint32_t> cps;
    if (plc.size() < 4) return cps;
    // The length gives n: a table of 22 bytes with 2-byte records has (22 - 4) / 6 = 3 records and
    // so 4 positions.
    const size_t n = (plc.size() - 4) / (4 + dataSize);
    for (size_t i = 0; i <= n; ++i) cps.push_back(Le32(plc, 4 * i));
    return cps;
}

} // namespace

TEST(WordWriter, TextEncodingAndPieceTable) {
    rtf_test::EnsureManagers();
    // The rows fix where the writer changes to 16-bit text: the euro sign and the omega force it,
    // while en and em dashes stay single bytes. An empty document still has the one paragraph mark
    // that a Word text must end with.
    const struct {
        const char* Name;
        const char* Rtf;
        bool Unicode;
        std::u16string Text;
    } cases[] = {
        {"western text", "{\\rtf1\\ansi Plain text\\tab two\\par}", false, u"Plain text\ttwo\r"},
        {"a euro sign", "{\\rtf1\\ansi Costs 5\\'80\\par}", true, u"Costs 5\u20AC\r"},
        {"a Unicode character", "{\\rtf1\\ansi Omega \\u937?\\par}", true, u"Omega \u03A9\r"},
        {"dashes in 8-bit text", "{\\rtf1\\ansi a\\emdash b\\endash c\\par}", false, u"a\u0097b\u0096c\r"},
        {"an empty document", "{\\rtf1\\ansi }", false, u"\r"},
        {"two paragraphs and a line break", "{\\rtf1\\ansi one\\line two\\par three\\par}", false, u"one\vtwo\rthree\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        const TStreams s = Streams(FromRtf(doc, c.Rtf));
        ASSERT_TRUE(s.Ok);
        EXPECT_EQ(Le16(s.Word, 0), 0xA5EC);
        EXPECT_EQ(Le16(s.Word, 2), 193);
        EXPECT_EQ(Le16(s.Word, 0x0A) & 0x0200, 0x0200) << "the table stream is 1Table";
        // The text begins at byte 1536, three pages of 512 bytes into the stream. Other tests
        // here, such as ExceptionAt, count on this fixed start.
        EXPECT_EQ(Le32(s.Word, 0x18), 1536u);
        std::vector<word::TPiece> pieces;
        ASSERT_TRUE(word::ParsePieceTable(FibTable(s, 0x1A2), true, pieces));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].eightBit, !c.Unicode);
        EXPECT_EQ(pieces[0].fc, 1536u);
        EXPECT_EQ(PieceText(s), c.Text);
        EXPECT_EQ(Le32(s.Word, 0x4C), c.Text.size()) << "ccpText";
        // The end of the text in bytes: "Costs 5€" with its mark is 9 characters at two bytes, so
        // 1536 + 18 = 1554. The plain western line has 15 characters at one byte and ends at 1551.
        EXPECT_EQ(Le32(s.Word, 0x1C), 1536u + c.Text.size() * (c.Unicode ? 2 : 1)) << "fcMac";
        EXPECT_EQ(Le32(s.Word, 0x50) + Le32(s.Word, 0x54) + Le32(s.Word, 0x60), 0u) << "no other stories";
        EXPECT_EQ(DocNeedsUnicode(doc), c.Unicode);
    }
    // The en, em and quarter-em spaces have no 8-bit form.
    TDoc doc(true);
    // In the model the bytes 0x13 to 0x15 are these spaces, but in a Word text the same values
    // mark the parts of a field, so they have to be written as Unicode characters. The literal is
    // split because b, c and d are hex digits and would otherwise become part of the escape.
    save_test::FillDoc(doc, {"a\x13" "b\x14" "c\x15" "d"});
    EXPECT_TRUE(DocNeedsUnicode(doc));
    EXPECT_EQ(PieceText(Streams(SaveDoc(doc))), u"a\u2002b\u2003c\u2005d\r");
}

// Runs are found through the bin tables on their pages, equal exceptions
// on a page are stored once, and the pages cover the text without a gap.
TEST(WordWriter, PropertyPagesCoverTheTextAndShareExceptions) {
    rtf_test::EnsureManagers();
    std::string rtf = "{\\rtf1\\ansi ";
    // 300 paragraphs are enough to fill more than one page of each kind, and the few formats keep
    // coming back, so that sharing can be seen on a page.
    for (int i = 0; i < 300; ++i)
        rtf += i % 7 == 0 ? "\\pard\\qc {\\b bold} and {\\i italic} text\\par " : "\\pard {\\b bold} plain\\par ";
    rtf += "}";
    TDoc doc(true);
    const TStreams s = Streams(FromRtf(doc, rtf));
    ASSERT_TRUE(s.Ok);
    const uint32_t fcMac = Le32(s.Word, 0x1C);
    for (const auto& [at, paragraph] : {std::pair<size_t, bool>{0xFA, false}, {0x102, true}}) {
        SCOPED_TRACE(paragraph ? "paragraph pages" : "character pages");
        const std::string bin = FibTable(s, at);
        const std::vector<uint32_t> limits = PlcCps(bin, 4);
        // A bin table with n pages has n + 1 limits, so at least three limits mean two pages or
        // more.
        ASSERT_GE(limits.size(), 3u) << "more than one page";
        EXPECT_EQ(limits.front(), 1536u);
        EXPECT_EQ(limits.back(), fcMac);
        EXPECT_EQ(Le32(s.Word, paragraph ? 0x80 : 0x74), limits.size() - 1) << "page count";
        for (size_t i = 0; i + 1 < limits.size(); ++i) {
            // The page numbers follow the positions, which is why 4 * limits.size() bytes are
            // skipped. A number counts units of 512 bytes from the start of the stream: page 10
            // begins at byte 5120.
            const uint32_t pn = Le32(bin, 4 * limits.size() + 4 * i);
            const std::string page = s.Word.substr(size_t(pn) * 512, 512);
            // The last byte of a page holds the number of its runs, and all other places on the
            // page are computed from it.
            const size_t crun = uint8_t(page[511]);
            // The first and last positions on the page have to equal the limits in the bin table.
            // As neighbouring pages share a limit, this proves that there is no gap and no overlap
            // between pages.
            EXPECT_EQ(Le32(page, 0), limits[i]);
            EXPECT_EQ(Le32(page, 4 * crun), limits[i + 1]);
            std::vector<uint8_t> offsets;
            // Behind the crun + 1 positions stands one entry per run, a single byte for characters
            // and 13 bytes for paragraphs. Its first byte tells where on the page the exception
            // lies. With 20 runs the entries begin at byte 84.
            for (size_t r = 0; r < crun; ++r) offsets.push_back(uint8_t(page[4 * (crun + 1) + (paragraph ? 13 : 1) * r]));
            // The sort has to come first, because std::unique removes only neighbours that are
            // equal.
            std::sort(offsets.begin(), offsets.end());
            offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
            EXPECT_LE(offsets.size(), 4u) << "equal exceptions are stored once on a page";
            // Every position of the page's range finds its run.
            for (uint32_t fc = limits[i]; fc < limits[i + 1]; fc += 97) {
                std::string_view x;
                uint32_t a = 0, b = 0;
                EXPECT_TRUE(word::FindInFkp(page, fc, paragraph, true, x, a, b)) << fc;
            }
        }
    }
}

TEST(WordWriter, StyleNumbersAndSheet) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc,
        "{\\rtf1\\ansi{\\stylesheet{\\s0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
        "{\\s2\\sbasedon0\\snext0\\i Quote;}}"
        "\\pard\\plain\\s1\\b\\fs32 Title\\par\\pard\\plain\\s2\\i A quote\\par}", dfmtRtf));
    ASSERT_TRUE(doc.Styles);
    // A second style with built-in type 1 is added by hand, beside the heading that came from the
    // RTF. Only one of them can take the heading's fixed number, so this tests what becomes of the
    // other.
    TStyle& again = doc.Styles->Add();
    again.BuiltInType = 1;
    again.Name = "Heading 1";
    again.BasedOn = 1;
    const TStreams s = Streams(SaveDoc(doc));
    ASSERT_TRUE(s.Ok);
    const std::string sheet = FibTable(s, 0xA2);
    ASSERT_GE(sheet.size(), 22u);
    EXPECT_EQ(Le32(s.Word, 0xA2), 0u) << "the style sheet opens the table stream";
    std::vector<word::TStyleEntry> entries;
    ASSERT_TRUE(word::ParseStyleSheet(sheet, true, entries));
    std::vector<std::tuple<uint32_t, uint16_t, uint8_t, std::string>> got;
    // The entries are gathered into tuples so that one comparison covers number, identifier, kind
    // and name, and also shows any entry too many or too few.
    for (const auto& e : entries) got.emplace_back(e.number, e.sti, e.kind, e.name);
    // Numbers below 15 are fixed places: Normal at 0, the heading at 1, the character styles at 10
    // to 12. The document's other styles follow from 15 on with the identifier 4094, which marks a
    // user's own style.
    const std::vector<std::tuple<uint32_t, uint16_t, uint8_t, std::string>> want = {
        {0, 0, 1, "Normal"},
        {1, 1, 1, "Heading 1"},
        {10, 65, 2, "Default Paragraph Font"},
        {11, 38, 2, "Footnote Reference"},
        {12, 42, 2, "Endnote Reference"},
        {15, 4094, 1, "Quote"},
        // A second style of a built-in type is a style of its own.
        {16, 4094, 1, "Heading 1"},
    };
    EXPECT_EQ(got, want);
    // The count covers empty places too: the highest number is 16, so there are 17 places although
    // only seven are filled.
    EXPECT_EQ(Le16(sheet, 2), 17) << "cstd";
    // The quote is based on Normal and adds italics.
    const auto quote = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.number == 15; });
    ASSERT_NE(quote, entries.end());
    EXPECT_EQ(quote->basedOn, 0);
    // A property is stored as a two-byte code, low byte first, then its value: 36 08 is the code
    // 0x0836 for italic, and 01 switches it on.
    EXPECT_NE(quote->charSprms.find(std::string("\x36\x08\x01", 3)), std::string::npos);
    // The font table: Times New Roman and Symbol first.
    std::vector<word::TFontEntry> fonts;
    ASSERT_TRUE(word::ParseFontTable(FibTable(s, 0x112), true, fonts));
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "Times New Roman");
    EXPECT_EQ(fonts[1].name, "Symbol");
}

TEST(WordWriter, SectionsFieldsBookmarksAndNotes) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    const TStreams s = Streams(FromRtf(doc,
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\sectd "
        "Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt 1}} here{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark}"
        "{\\super\\chftn{\\footnote\\pard {\\super\\chftn} The note.}}\\par"
        "\\sect\\sectd\\sbkeven\\lndscpsxn\\pgwsxn15840\\pghsxn12240 Second section\\par}"));
    ASSERT_TRUE(s.Ok);
    const std::u16string text = PieceText(s);
    const uint32_t ccpText = Le32(s.Word, 0x4C), ccpFtn = Le32(s.Word, 0x50);
    ASSERT_GT(ccpFtn, 0u);
    // The stories follow each other in one text, main text first and then the footnotes. The extra
    // character is present because there is a story besides the main one.
    EXPECT_EQ(text.size(), ccpText + ccpFtn + 1) << "the guard mark closes the text";

    // The field: its three characters with descriptors, and the story's end.
    const std::string fields = FibTable(s, 0x11A);
    const std::vector<uint32_t> cps = PlcCps(fields, 2);
    // One field with a result has three marks, and the closing position makes four.
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(text.substr(cps[0], 7), u"\x13 PAGE ");
    EXPECT_EQ(text[cps[1]], u'\x14');
    EXPECT_EQ(text[cps[2]], u'\x15');
    EXPECT_EQ(text.substr(cps[1] + 1, cps[2] - cps[1] - 1), u"1");
    EXPECT_EQ(cps[3], ccpText);
    // The four positions take 16 bytes, so the descriptors stand at 16, 18 and 20. The low byte
    // holds the mark and the high byte of the first one the field's type: 0x13 with 33 gives
    // 0x2113.
    EXPECT_EQ(Le16(fields, 16), 0x13 | (33u << 8)) << "PAGE is field type 33";
    // The mark is in the low five bits of each descriptor: 0x94 gives 0x14 and, on the next line,
    // 0x95 gives 0x15. The high byte 0x80 of the end mark says that the field has a separator.
    EXPECT_EQ(Le16(fields, 18), 0xFF94);
    EXPECT_EQ(Le16(fields, 20), 0x8095);

    // The bookmark's name and its range.
    const auto names = word::ParseStringTable(FibTable(s, 0x142), true);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].second, u"mark");
    // A start has a 4-byte record behind its position, an end has none, hence the two record
    // sizes. With a single bookmark the first start and the first end belong together; with
    // several, the start's record has to be used, as the caret test does.
    const std::vector<uint32_t> starts = PlcCps(FibTable(s, 0x14A), 4), ends = PlcCps(FibTable(s, 0x152), 0);
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(text.substr(starts[0], ends[0] - starts[0]), u"marked");

    // The note: its reference is character 2 in the main text, its text the
    // footnote story from its own character 2 on.
    const std::vector<uint32_t> refs = PlcCps(FibTable(s, 0xAA), 2), texts = PlcCps(FibTable(s, 0xB2), 0);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(text[refs[0]], u'\x02');
    // One note gives three positions: its start, its end and one that closes the table.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], 0u);
    // The note with its mark and paragraph end is 12 characters long, so the positions are 0, 12
    // and 15. The story's length on the next line is 13, since one more paragraph mark stands
    // behind the last note.
    EXPECT_EQ(texts[2], texts[1] + 3);
    EXPECT_EQ(ccpFtn, texts[1] + 1);
    EXPECT_EQ(text.substr(ccpText, texts[1]), u"\x02 The note.\r");

    // Two sections: the first ends after its break character; the second
    // is landscape and starts on an even page.
    const std::string sed = FibTable(s, 0xCA);
    const std::vector<uint32_t> sections = PlcCps(sed, 12);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(text[sections[1] - 1], u'\x0C');
    // The last section reaches to the end of the whole text, past the footnotes and the closing
    // mark, and not just to the end of the main text.
    EXPECT_EQ(sections[2], uint32_t(text.size()));
    // Finds a section's properties: three positions are skipped, then i records of 12 bytes, then
    // the record's first two bytes. For the second section the offset is read at 12 + 12 + 2 = 26.
    // It points into the WordDocument stream, where a 2-byte length stands before the properties.
    auto sepx = [&](size_t i) {
        const uint32_t fc = Le32(sed, 4 * 3 + 12 * i + 2);
        return s.Word.substr(fc + 2, Le16(s.Word, fc));
    };
    EXPECT_NE(sepx(0).substr(0, 2), std::string("\x1D\x30", 2)) << "portrait writes no orientation";
    EXPECT_EQ(sepx(1).substr(0, 3), std::string("\x1D\x30\x02", 3));
    EXPECT_NE(sepx(1).find(std::string("\x09\x30\x03", 3)), std::string::npos) << "an even-page break";
    word::TSectRecord last;
    // The properties are also run through the reader's own code, so that the page size is checked
    // by its meaning and not by where its bytes happen to stand.
    word::ApplySectSprms(sepx(1), true, last);
    EXPECT_EQ(last.words[word::TSectRecord::PageWidth], 15840);
    EXPECT_EQ(last.words[word::TSectRecord::PageHeight], 12240);
}

TEST(WordWriter, HeadersAndFootersStory) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, testing_support::ReadFileBytes(testing_support::FixturePath("rtf") / "shown/headers.rtf"),
                                    dfmtRtf));
    const TStreams s = Streams(SaveDoc(doc));
    ASSERT_TRUE(s.Ok);
    const uint32_t ccpText = Le32(s.Word, 0x4C), ccpHdd = Le32(s.Word, 0x54);
    ASSERT_GT(ccpHdd, 0u);
    const std::vector<uint32_t> hdd = PlcCps(FibTable(s, 0xF2), 0);
    const size_t sections = doc.SectionsOfRange(save_test::WholeMain(doc)).size();
    // The table starts with six places for note separators, then has six for each section's
    // headers and footers. The closing position and one more make 8 + 6 * sections, so 20 for two
    // sections.
    ASSERT_EQ(hdd.size(), 7 + 6 * sections + 1);
    EXPECT_EQ(hdd.back(), ccpHdd);
    const std::u16string text = PieceText(s);
    // The first section's odd-page header holds its fields.
    const std::u16string header = text.substr(ccpText + hdd[7], hdd[8] - hdd[7]);
    EXPECT_EQ(header.substr(0, 9), u"Section \x13");
    EXPECT_EQ(header.back(), u'\r');
    EXPECT_FALSE(FibTable(s, 0x122).empty()) << "the header story's field PLC";
}

TEST(WordWriter, PropertiesRecordAndSummary) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi{\\info{\\title The title}{\\author Ann}{\\subject Roads}"
                                    "{\\creatim\\yr2024\\mo3\\dy14\\hr9\\min30}}Text\\par}",
                                    dfmtRtf));
    const TStreams s = Streams(SaveDoc(doc));
    ASSERT_TRUE(s.Ok);
    const std::string dop = FibTable(s, 0x192);
    ASSERT_EQ(dop.size(), 500u);
    // The expected values here come from the loaded model and not from constants, so the test
    // follows the reader when its defaults change.
    EXPECT_EQ(Le16(dop, 0x0A), uint32_t(doc.DefaultTabWidth));
    EXPECT_EQ(Le16(dop, 0x19A), 0x0012);
    const TSection& first = *doc.Sections.front();
    // The footnote position sits in bits 5 and 6 of the first byte, so the byte is shifted down by
    // five and cut to two bits.
    EXPECT_EQ((uint8_t(dop[0]) >> 5) & 3, first.FootnoteOptions.Position & 3);
    EXPECT_EQ(Le16(dop, 0x36) & 3, uint32_t(first.EndnoteOptions.Position & 3));
    EXPECT_EQ(Le16(dop, 0x1EE), uint32_t(first.EndnoteOptions.NumberFormat));
    // 0x19A is here an offset in the file header. The same number a few lines above is an offset
    // inside the properties record; the two have nothing to do with each other.
    const auto strings = word::ParseStringTable(FibTable(s, 0x19A), true);
    ASSERT_EQ(strings.size(), 18u);
    EXPECT_EQ(strings[2].second, u"The title");
    EXPECT_EQ(strings[3].second, u"Roads");
    EXPECT_EQ(strings[6].second, u"Ann");
    platform::TSummaryInfo info;
    ASSERT_TRUE(platform::ParseSummaryInfo(s.Summary, info));
    EXPECT_EQ(info.title, "The title");
    EXPECT_EQ(info.author, "Ann");
    EXPECT_EQ(info.appName, "Velmoria Word Processor 1.6.6.1");
    // The saving user is the last author: empty where it is the author.
    EXPECT_EQ(strings[7].second.empty(), doc.DocProps.LastAuthor == doc.DocProps.Author);
    EXPECT_EQ(info.lastAuthor.empty(), doc.DocProps.LastAuthor == doc.DocProps.Author);
    TDoc back(true);
    ASSERT_TRUE(rtf_test::LoadBlock(back, SaveDoc(doc), dfmtDoc));
    EXPECT_EQ(back.DocProps.Title, u"The title");
    EXPECT_EQ(back.DocProps.Subject, u"Roads");
    // Without this the comparison below could pass with no time at all, zero against zero.
    ASSERT_GT(doc.DocProps.Created, 0);
    // The times are in days, and 1/1440 of a day is one minute.
    EXPECT_NEAR(back.DocProps.Created, doc.DocProps.Created, 1.0 / 1440) << "to the minute";
}

// A full disk or a target that cannot be replaced fails with the message
// and leaves the old file whole; a later save writes a file that reads.
TEST(WordWriter, FailedWriteKeepsTheOldFile) {
    rtf_test::EnsureManagers();
    testing_support::TempDir dir;
    const std::string path = (dir / "report.doc").string();
    testing_support::WriteFileBytes(path, "the old report");
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi A new report that is longer than the old one.\\par}", dfmtRtf));
    // There is no memory target in these options, so the save goes to the file that the document
    // names, which is the old report.
    doc.FileName = path;
    TDocSavingOptions o;
    o.Format = dfmtDoc;
    o.Range = save_test::WholeMain(doc);
    {
        testing_support::MessageCatcher catcher(mrCancel);
        // The limit of 100 bytes is far below the size of a Word file, so the write breaks off in
        // the middle. The setting outlives the call and has to be taken back.
        platform::SimulateDiskFullAfter(100);
        // An EXPECT, so that the next line still runs after a failure: leaving the test here would
        // keep the simulated full disk in force for whatever runs later.
        EXPECT_EQ(SaveDocToFile(doc, o), srFailed);
        platform::SimulateDiskFullAfter(-1);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Error writing file \"" + path + "\".");
    }
    EXPECT_EQ(testing_support::ReadFileBytes(path), "the old report");
    // The directory held one file before the save, so a count of one means that the report is
    // still there and nothing was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

    {
        testing_support::MessageCatcher catcher(mrCancel);
        // The same document and options succeed once there is room, which shows that the failed
        // attempt left the model fit to be saved. The new catcher starts with no messages, so the
        // empty list speaks for this save alone.
        EXPECT_EQ(SaveDocToFile(doc, o), srSaved);
        EXPECT_TRUE(catcher.messages.empty());
    }
    TDoc back(true);
    ASSERT_TRUE(rtf_test::LoadBlock(back, testing_support::ReadFileBytes(path), dfmtDoc));
    EXPECT_EQ(Utf8Of(FlatText(back)), "A new report that is longer than the old one.|");
}

TEST(WordWriter, OtherProgramsReadTheText) {
    rtf_test::EnsureManagers();
    testing_support::TempDir dir;
    TDoc doc(true);
    // Some readers refuse a text shorter than a few hundred characters.
    std::string rtf = "{\\rtf1\\ansi Hello {\\b bold} world{\\super\\chftn{\\footnote\\pard {\\super\\chftn} A note.}}\\par "
                      "Second paragraph \\u937?\\par";
    for (int i = 0; i < 12; ++i) rtf += "The ferry left the harbour a little after seven, when the fog had lifted.\\par ";
    ASSERT_TRUE(rtf_test::LoadBlock(doc, rtf + "}", dfmtRtf));
    testing_support::WriteFileBytes(dir / "peer.doc", SaveDoc(doc));
    // Each program is tried only if it is installed. The flag keeps a machine without any of them
    // from reporting a pass that tested nothing.
    bool any = false;
    if (save_test::Have("soffice")) {
        any = true;
        // HOME points to the temporary directory so that the converter keeps its profile there and
        // leaves the user's own alone. The time limit turns a hanging converter into a failed
        // command.
        const std::string cmd = "cd '" + dir.str() + "' && HOME='" + dir.str() +
                                "' timeout 120 soffice --headless --convert-to txt:Text peer.doc >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string text = testing_support::ReadFileBytes(dir / "peer.txt");
        EXPECT_NE(text.find("Hello bold world"), std::string::npos) << text;
        // CE A9 is the omega, U+03A9, in UTF-8. It shows that the 16-bit text was understood.
        EXPECT_NE(text.find("Second paragraph \xCE\xA9"), std::string::npos) << text;
    }
    if (save_test::Have("antiword")) {
        any = true;
        const std::string out = (dir / "antiword.txt").string();
        ASSERT_EQ(std::system(("antiword '" + (dir / "peer.doc").string() + "' > '" + out + "'").c_str()), 0);
        const std::string text = testing_support::ReadFileBytes(out);
        EXPECT_NE(text.find("Hello bold world"), std::string::npos) << text;
        EXPECT_NE(text.find("A note."), std::string::npos) << text;
    }
    // The exit status is 0 only if both the interpreter and the module are there.
    if (std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") == 0) {
        any = true;
        const std::string out = (dir / "olefile.txt").string();
        const std::string script =
            "import olefile,sys\n"
            "o = olefile.OleFileIO(sys.argv[1])\n"
            "print(sorted('/'.join(e) for e in o.listdir()))\n"
            "print(o.get_metadata().creating_application.decode())\n";
        testing_support::WriteFileBytes(dir / "streams.py", script);
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "streams.py").string() + "' '" +
                               (dir / "peer.doc").string() + "' > '" + out + "'").c_str()),
                  0);
        // The whole list of streams is compared: a document without pictures has no Data stream.
        // Python prints the control character in front of SummaryInformation as an escape, so the
        // backslash is doubled here.
        EXPECT_EQ(testing_support::ReadFileBytes(out),
                  "['\\x05SummaryInformation', '1Table', 'WordDocument']\nVelmoria Word Processor 1.6.6.1\n");
    }
    if (!any) GTEST_SKIP() << "no other program that reads Word files is installed";
}

// The caret and the lists' picture bullets travel as bookmarks at the end
// of the text; the document itself gains none.
TEST(WordWriter, CaretAndPictureBulletBookmarks) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, testing_support::ReadFileBytes(testing_support::FixturePath("rtf") / "picture-bullets.rtf"),
                                    dfmtRtf));
    ASSERT_GE(doc.ParCount(), 2);
    // Paragraph 1, offset 3, which is where the name _CursorPos_1_3 below comes from. The fixture
    // needs at least two paragraphs for this.
    doc.Caret = TDocPos{1, 3, 0, 0};
    const bool saved = Options.LoadSave.SaveCaretPos;
    // The option is global, so the old value is put back right after the save. No ASSERT may stand
    // in between, since leaving the test early would keep the changed value for later tests.
    Options.LoadSave.SaveCaretPos = true;
    const size_t bookmarksBefore = doc.Bookmarks.size();
    const TStreams s = Streams(SaveDoc(doc));
    Options.LoadSave.SaveCaretPos = saved;
    ASSERT_TRUE(s.Ok);
    EXPECT_EQ(doc.Bookmarks.size(), bookmarksBefore);
    const auto names = word::ParseStringTable(FibTable(s, 0x142), true);
    const std::vector<uint32_t> starts = PlcCps(FibTable(s, 0x14A), 4), ends = PlcCps(FibTable(s, 0x152), 0);
    // PlcCps returns the positions only, so the raw table is kept for the records behind them.
    const std::string startData = FibTable(s, 0x14A);
    const std::u16string text = PieceText(s);
    int found = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // The start's record holds the index of its end, because starts and ends are listed
        // separately. All four bytes are read as the number, so the two bytes behind the 16-bit
        // index have to be zero.
        const uint32_t end = ends[Le32(startData, 4 * starts.size() + 4 * i)];
        if (names[i].second == u"_CursorPos_1_3") {
            ++found;
            EXPECT_EQ(starts[i], end) << "the caret bookmark is empty";
        } else if (names[i].second == u"_PictureBullets") {
            ++found;
            ASSERT_GT(end, starts[i]);
            // Each picture bullet is one character 1, so the bookmark has to cover nothing but
            // these.
            EXPECT_EQ(text.substr(starts[i], end - starts[i]), std::u16string(end - starts[i], u'\x01'));
            EXPECT_TRUE(Le16(s.Word, 0x0A) & 0x0008) << "the file has pictures";
            EXPECT_FALSE(s.Data.empty());
        }
    }
    // Exactly two: a bookmark that is missing and one that is written twice both fail.
    EXPECT_EQ(found, 2);
    // The levels name their pictures.
    EXPECT_NE(FibTable(s, 0x2E2).find(std::string("\x88\x48\x01\x00", 4)), std::string::npos);
}

TEST(WordWriter, ListTables) {
    rtf_test::EnsureManagers();
    {
        TDoc doc(true);
        const TStreams s = Streams(FromRtf(doc, "{\\rtf1\\ansi No list here\\par}"));
        // The length half of each pair is read, four bytes behind the offset, since a length of
        // zero is what marks a table as absent.
        for (size_t at : {0x2E2, 0x2EA, 0x372}) EXPECT_EQ(Le32(s.Word, at + 4), 0u) << "no list tables";
    }
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, testing_support::ReadFileBytes(testing_support::FixturePath("rtf") / "picture-bullets.rtf"),
                                    dfmtRtf));
    const TStreams s = Streams(SaveDoc(doc));
    const std::string lists = FibTable(s, 0x2E2), overrides = FibTable(s, 0x2EA), names = FibTable(s, 0x372);
    // The smallest table with a list: a 2-byte count, one record of 28 bytes and the 28 fixed
    // bytes of a level.
    ASSERT_GE(lists.size(), 2u + 28 + 28);
    const uint16_t count = Le16(lists, 0);
    ASSERT_GE(count, 1);
    EXPECT_EQ(Le32(lists, 2), 1u + 0xFFFF) << "the first list's id";
    // Bit 0 of the flags at byte 26 of the record marks a list that has one level in place of
    // nine.
    EXPECT_EQ(uint8_t(lists[2 + 26]) & 1, 1) << "a single-level list";
    // One level after the list records: its start, format and text.
    const size_t lvl = 2 + 28 * count;
    EXPECT_EQ(Le32(lists, lvl), 1u) << "starts at 1";
    EXPECT_EQ(uint8_t(lists[lvl + 4]), 23) << "a bullet";
    EXPECT_EQ(Le32(overrides, 0), count);
    EXPECT_EQ(Le32(overrides, 4), 1u + 0xFFFF);
    // Four bytes for the count, then 16 for each override and 4 more for the data of each: 24
    // bytes in all for one list.
    EXPECT_EQ(overrides.size(), 4u + 16u * count + 4u * count);
    EXPECT_EQ(Le16(names, 2), count);
    // The numbered paragraph names its list.
    bool named = false;
    const std::string bin = FibTable(s, 0x102);
    for (size_t i = 0; i + 1 < PlcCps(bin, 4).size(); ++i) {
        const std::string page = s.Word.substr(size_t(Le32(bin, 4 * PlcCps(bin, 4).size() + 4 * i)) * 512, 512);
        // The code 0x460B, low byte first, with the value 1 names the first override. The raw page
        // is searched, so the paragraph that carries it does not have to be known.
        named = named || page.find(std::string("\x0B\x46\x01\x00", 4)) != std::string::npos;
    }
    EXPECT_TRUE(named) << "sprmPIlfo 1";
}

TEST(WordWriter, RangesEndWithAParagraphMark) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, "{\\rtf1\\ansi First paragraph\\par Second one\\sect Third\\par}", dfmtRtf));
    // Offsets count from 0 with the end left out: 6 to 11 in "First paragraph" is "parag". The
    // mark at the end is added by the writer. In the last row the section break itself comes out
    // as a paragraph mark, because no section follows it in the range.
    const struct {
        const char* Name;
        TFragment Range;
        std::u16string Text;
    } cases[] = {
        {"inside one paragraph", {{0, 6, 0, 0}, {0, 11, 0, 0}}, u"parag\r"},
        {"across paragraphs", {{0, 6, 0, 0}, {1, 3, 0, 0}}, u"paragraph\rSec\r"},
        {"a section break ending the range", {{1, 0, 0, 0}, {1, doc.Par(1)->Text.Size, 0, 0}}, u"Second one\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string file;
        ASSERT_EQ(SaveRange(doc, c.Range, file), srSaved);
        const TStreams s = Streams(file);
        EXPECT_EQ(PieceText(s), c.Text);
    }
}

// A field whose end stands behind a paragraph's mark ends at the start of
// the next paragraph; one that began before the range writes no end; one
// still open at the range's end gets a mark of its own after its end.
TEST(WordWriter, FieldEndsBehindAParagraphMark) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(
        doc, "{\\rtf1\\ansi Before {\\field{\\*\\fldinst { TOC }}{\\fldrslt {One\\par Two\\par}}}After\\par}", dfmtRtf));
    ASSERT_EQ(doc.ParCount(), 3);
    // The sizes include each paragraph's closing mark, so the ranges below take in whole
    // paragraphs.
    const int32_t lastSize = doc.Par(2)->Text.Size, twoSize = doc.Par(1)->Text.Size;
    const struct {
        const char* Name;
        TFragment Range;
        std::u16string Text;
    } cases[] = {
        {"the whole text", {{0, 0, 0, 0}, {2, lastSize, 0, 0}}, u"Before \x13 TOC \x14One\rTwo\r\x15" u"After\r"},
        {"from inside the field", {{1, 0, 0, 0}, {2, lastSize, 0, 0}}, u"Two\rAfter\r"},
        {"up to the field's last paragraph", {{0, 0, 0, 0}, {1, twoSize, 0, 0}}, u"Before \x13 TOC \x14One\rTwo\r\x15\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string file;
        ASSERT_EQ(SaveRange(doc, c.Range, file), srSaved);
        const TStreams s = Streams(file);
        const std::u16string text = PieceText(s);
        EXPECT_EQ(text, c.Text);
        // Every character has its paragraph's properties, the last one a paragraph mark.
        const std::string bin = FibTable(s, 0x102);
        const std::vector<uint32_t> limits = PlcCps(bin, 4);
        ASSERT_GE(limits.size(), 2u);
        EXPECT_EQ(limits.front(), 1536u);
        // One byte per character is right here because none of the texts needs Unicode.
        EXPECT_EQ(limits.back(), 1536u + uint32_t(text.size())) << "8-bit text";
        EXPECT_EQ(text.back(), u'\r');
        const std::vector<uint32_t> fields = PlcCps(FibTable(s, 0x11A), 2);
        size_t ends = 0;
        for (char16_t ch : text) ends += ch == u'\x15';
        // The closing position is taken off before counting. The range that starts inside the
        // field writes no marks, so its table is empty, and the test for empty keeps 0 - 1 from
        // wrapping round.
        EXPECT_EQ(fields.empty() ? 0 : fields.size() - 1, 3 * ends) << "begin, separator and end of each field";
    }
}

namespace {

// The exception of the run holding the character at cp.
std::string ExceptionAt(const TStreams& s, uint32_t cp, bool paragraph) {
    // The strings in angle brackets mark a failed search. An empty result means something else:
    // the run was found and has no properties of its own.
    std::vector<word::TPiece> pieces;
    if (!word::ParsePieceTable(FibTable(s, 0x1A2), true, pieces) || pieces.empty()) return "<no text>";
    const std::string bin = FibTable(s, paragraph ? 0x102 : 0xFA);
    const std::vector<uint32_t> limits = PlcCps(bin, 4);
    // Turns a character position into a byte position: position 1 is byte 1537 in 8-bit text and
    // 1538 in 16-bit text.
    const uint32_t fc = 1536 + cp * (pieces[0].eightBit ? 1 : 2);
    for (size_t i = 0; i + 1 < limits.size(); ++i) {
        // The upper limit belongs to the next page, so each position falls on one page only.
        if (fc < limits[i] || fc >= limits[i + 1]) continue;
        const std::string page = s.Word.substr(size_t(Le32(bin, 4 * limits.size() + 4 * i)) * 512, 512);
        std::string_view x;
        uint32_t a = 0, b = 0;
        // The view points into `page`, which ends with this loop round, so the result is copied
        // into a string of its own.
        if (word::FindInFkp(page, fc, paragraph, true, x, a, b)) return std::string(x);
    }
    return "<none>";
}

} // namespace

TEST(WordWriter, ParagraphAndCharacterSprms) {
    rtf_test::EnsureManagers();
    const std::string sheet = "{\\stylesheet{\\s0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\sb240\\fs24 Spaced;}"
                              "{\\s2\\sbasedon0\\snext0\\b\\fs32 heading 1;}}";
    // The byte strings are built with a length because many contain zeros, where a plain literal
    // would be cut. In the first row 13 A4 is a code and 18 01 its value, 0x0118 = 280, the space
    // before in the RTF.
    const struct {
        const char* Name;
        const char* Body;
        bool Paragraph;
        std::string Want;   // a part of the exception; empty: no formatting of its own
    } cases[] = {
        {"automatic space before", "\\pard\\sb280\\sbauto1 Text", true, std::string("\x13\xA4\x18\x01\x5B\x24\x01", 7)},
        {"an explicit zero against the style's", "\\pard\\s1\\sb0 Text", true, std::string("\x13\xA4\x00\x00\x5B\x24\x00", 7)},
        {"centred", "\\pard\\qc Text", true, std::string("\x03\x24\x01\x61\x24\x01", 6)},
        {"a body outline level", "\\pard\\outlinelevel2 Text", true, std::string("\x40\x26\x02", 3)},
        {"bold text", "\\pard {\\b Text}", false, std::string("\x35\x08\x01", 3)},
        {"text as its style has it", "\\pard\\s2\\b\\fs32 Text", false, ""},
        {"a font size", "\\pard {\\fs40 Text}", false, std::string("\x43\x4A\x28\x00", 4)},
        {"red text", "{\\colortbl;\\red255\\green0\\blue0;}\\pard {\\cf1 Text}", false, std::string("\x70\x68\xFF\x00\x00\x00", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        const TStreams s = Streams(FromRtf(doc, "{\\rtf1\\ansi " + sheet + c.Body + "\\par}"));
        ASSERT_TRUE(s.Ok);
        // Position 1 is the second letter of "Text", well inside the run that each row is about.
        const std::string x = ExceptionAt(s, 1, c.Paragraph);
        if (c.Want.empty()) {
            // The document's language may stand in every run: nothing else.
            std::string rest = x;
            // These two are language properties. Each is a 2-byte code with a 2-byte value, so
            // four bytes are taken out.
            for (const char* lid : {"\x6D\x48", "\x73\x48"})
                if (const size_t at = rest.find(std::string(lid, 2)); at != std::string::npos) rest.erase(at, 4);
            EXPECT_EQ(rest, "");
        } else
            EXPECT_NE(x.find(c.Want), std::string::npos) << testing::PrintToString(x);
    }
    // A heading's outline level comes from its style and is not repeated.
    TDoc doc(true);
    const TStreams s = Streams(FromRtf(doc, "{\\rtf1\\ansi " + sheet + "\\pard\\s2\\outlinelevel0\\b\\fs32 Title\\par}"));
    EXPECT_EQ(ExceptionAt(s, 1, true).find(std::string("\x40\x26", 2)), std::string::npos);
}

// Each picture is character 1 whose properties point to its record in the
// data stream: a picture header, then OfficeArt records holding the PNG.
TEST(WordWriter, PictureRecords) {
    rtf_test::EnsureManagers();
    TDoc doc(true);
    ASSERT_TRUE(rtf_test::LoadBlock(doc, testing_support::ReadFileBytes(testing_support::FixturePath("rtf") / "shown/everything.rtf"),
                                    dfmtRtf));
    const TStreams s = Streams(SaveDoc(doc));
    ASSERT_TRUE(s.Ok);
    EXPECT_TRUE(Le16(s.Word, 0x0A) & 0x0008);
    const std::u16string text = PieceText(s);
    size_t pictures = 0;
    // Only the main text is searched; the count of two at the end is therefore the pictures of
    // that story.
    for (uint32_t cp = 0; cp < Le32(s.Word, 0x4C); ++cp) {
        if (text[cp] != u'\x01') continue;
        SCOPED_TRACE(cp);
        const std::string x = ExceptionAt(s, cp, false);
        const size_t at = x.find(std::string("\x03\x6A", 2));
        ASSERT_NE(at, std::string::npos) << "sprmCPicLocation";
        EXPECT_NE(x.find(std::string("\x55\x08\x01", 3)), std::string::npos) << "sprmCFSpec";
        // The value behind the 2-byte code is the offset of the picture's record in the Data
        // stream.
        const uint32_t fc = Le32(x, at + 2);
        // The header of 68 bytes has to fit before the length in its first field can be used. The
        // full length is then checked before the record is cut out.
        ASSERT_LE(fc + 68u, s.Data.size());
        const uint32_t lcb = Le32(s.Data, fc);
        ASSERT_LE(fc + uint64_t(lcb), s.Data.size());
        EXPECT_EQ(Le16(s.Data, fc + 4), 0x44);
        const std::string record = s.Data.substr(fc, lcb);
        EXPECT_EQ(Le16(record, 68 + 2), 0xF004) << "the shape container";
        // The shape container holds 36 fixed bytes besides its property list, so the rest is the
        // list's size: two or three properties of six bytes, 12 or 18.
        const uint32_t p = Le32(record, 68 + 4) - 36;
        EXPECT_TRUE(p == 12 || p == 18);
        // The picture entry follows the header, the container's own 8 bytes and its contents. With
        // p = 12 it begins at 68 + 8 + 36 + 12 = 124.
        const size_t fbse = 68 + 8 + 36 + p;
        EXPECT_EQ(Le16(record, fbse + 2), 0xF007);
        EXPECT_EQ(Le16(record, fbse + 44 + 2), 0xF01E) << "a PNG blip";
        // The entry takes 44 bytes, the header of the picture data 8, and 17 more stand before the
        // image itself. With p = 12 the PNG begins at byte 193.
        const std::string png = record.substr(fbse + 44 + 8 + 17);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Adds up every part, so a length field that counts bytes too many or too few fails. With
        // p = 12 it comes to 193 plus the size of the PNG.
        EXPECT_EQ(lcb, 68 + 8 + 16 + 8 + p + 12 + 8 + 36 + 8 + 17 + png.size());
        ++pictures;
    }
    EXPECT_EQ(pictures, 2u);
}

// Marks and references that name nothing, formats out of range and a range
// past the document write a file that reads, never a crash.
TEST(WordWriter, DamagedModelsStillWrite) {
    rtf_test::EnsureManagers();
    const struct {
        const char* Name;
        // The function gets both the document and the range, since some rows damage one and some
        // the other. It is a plain function pointer, so the lambdas cannot capture anything.
        void (*Damage)(TDoc&, TFragment&);
    } cases[] = {
        {"a range past the end", [](TDoc& doc, TFragment& r) { r.End = {doc.ParCount() + 5, 999, 0, 0}; }},
        {"a range backwards", [](TDoc&, TFragment& r) { std::swap(r.Start, r.End); }},
        {"marks of missing fields", [](TDoc& doc, TFragment&) {
             // The numbers name no field: 999 is beyond a table that has no such entry, and -7 is
             // below any index. The start and end do not match each other either.
             InsertParagraphTag(doc.Par(0)->Content, 2, tkFieldStart, 999);
             InsertParagraphTag(doc.Par(0)->Content, 4, tkFieldEnd, -7);
             doc.Par(0)->ContentChanged();
         }},
        {"a picture that is not there", [](TDoc& doc, TFragment&) {
             InsertParagraphTag(doc.Par(0)->Content, 1, tkPicture, 42);
             // A picture takes up a byte in the plain text, so that text is built again from the
             // content after the tag is put in.
             BuildPlainText(doc.Par(0)->Content, doc.Par(0)->Text);
             doc.Par(0)->ContentChanged();
         }},
        {"a style and a list that are not there", [](TDoc& doc, TFragment&) {
             doc.Par(1)->Format[paStyle] = 99;
             doc.Par(1)->Format[paList] = 12345;
             // Levels run from 0 to 8, so 40 would lead outside a list's levels if it were used as
             // an index unchecked.
             doc.Par(1)->Format[paListLevel] = 40;
             doc.Par(1)->Format[paTabTable] = 77777;
         }},
        {"a font that is not there", [](TDoc& doc, TFragment&) {
             InsertParagraphTag(doc.Par(0)->Content, 0, caFont, 1 << 20);
             doc.Par(0)->ContentChanged();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        save_test::FillDoc(doc, {"First line of text", "Second line"});
        // The range is taken while the document is still whole, and the damage is done afterwards.
        TFragment range = save_test::WholeMain(doc);
        c.Damage(doc, range);
        testing_support::MessageCatcher catcher(mrCancel);
        std::string file;
        // A damaged model still counts as a successful save: the bad references are to be left
        // out, not reported as a failure.
        ASSERT_EQ(SaveRange(doc, range, file), srSaved);
        const std::u16string text = PieceText(Streams(file));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), u'\r') << "the text ends with a paragraph mark";
        TDoc back(true);
        EXPECT_TRUE(rtf_test::LoadBlock(back, file, dfmtDoc));
    }
}
