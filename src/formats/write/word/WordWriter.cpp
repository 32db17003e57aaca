// The Word writer's entry, its streams and file information block (FIB),
// the text of all stories with its encoding and the piece table.
#include "formats/write/word/WordWriter.h"

#include <algorithm>
#include <exception>

#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/word/WordWriterState.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ole/CompoundFile.h"

namespace word_write {

namespace {

// FIB offsets of the fields we fill.
constexpr size_t kFibFcMac = 0x1C, kFibCbMac = 0x40, kFibCcpText = 0x4C, kFibCcpFtn = 0x50, kFibCcpHdd = 0x54,
                 kFibCcpEdn = 0x60, kFibFcClx = 0x1A2;

// A range ending at the start of a later paragraph ends with the one before.
void RangeParagraphs(const TDoc& doc, const TFragment& range, int32_t& first, int32_t& last, int32_t& endOffset) {
    // first and last come back clamped to the document, and an endOffset of -1 means that the last
    // paragraph is taken whole. A range from paragraph 2 to offset 0 of paragraph 5 gives first 2,
    // last 4 and endOffset -1. last can come out below first, which callers have to test.
    first = std::max(range.Start.Par, 0);
    last = std::min(range.End.Par, doc.ParCount() - 1);
    endOffset = range.End.Offset;
    if (range.End.Offset == 0 && range.End.Par > range.Start.Par && last == range.End.Par) {
        --last;
        endOffset = -1;
    }
    // When the range ended past the document, its offset belongs to a paragraph that does not
    // exist and must not cut the last real one.
    if (last != range.End.Par) endOffset = -1;
}

// Falls back to style 0 for a missing style list or a number outside it, so the result can index
// the tables built from the styles.
int32_t StyleOf(const TDoc& doc, const TPar& par) {
    const int32_t s = par.Format[paStyle];
    return doc.Styles && s >= 0 && s < doc.Styles->Count() ? s : 0;
}

} // namespace

// Puts in the fixed part of the FIB. Counts and positions follow as they become known, from
// WriteText(), AddTable() and Build(), and the block is copied into the stream last.
TWordWriter::TWordWriter(TSaveContext& ctx) : Ctx(ctx), Doc(*ctx.Doc) {
    Set16(Fib, 0x00, 0xA5EC);
    Set16(Fib, 0x02, 193);
    Set16(Fib, 0x06, 1033);
    Set16(Fib, 0x0A, 0x1200);
    Set16(Fib, 0x0C, 101);
    Set32(Fib, 0x18, kTextStart);
    Set16(Fib, 0x20, 14);
    Set16(Fib, 0x3E, 22);
    Set32(Fib, 0x8C, 1);
    Set16(Fib, 0x98, 0xA4);
    Fib[0x3FA] = char(0x02);
    Fib[0x3FC] = char(0xD9);
    Set16(Fib, 0x5BA, 2);
    Set16(Fib, 0x5BC, 0x010C);
    ChpPage.Reset(false);
    PapPage.Reset(true);
}

// A position in a stream and, four bytes on, the length of the data there.
void TWordWriter::SetFibPair(size_t at, uint32_t fc, uint32_t lcb) {
    Set32(Fib, at, fc);
    Set32(Fib, at + 4, lcb);
}

void TWordWriter::AddTable(size_t fibAt, const std::string& bytes) {
    // An empty table leaves its pair in the FIB as it was.
    if (bytes.empty()) return;
    if (Table.size() + bytes.size() > 0x7FFFFFFF) throw EWordWrite("table stream too large");
    // The position is the size of the table stream before the bytes are added, so the pair has to
    // be set before the append.
    SetFibPair(fibAt, uint32_t(Table.size()), uint32_t(bytes.size()));
    Table += bytes;
}

// In 8-bit text only the low byte survives, so callers have to pass a code page value then: an em
// dash is 151 there and 0x2014 in 16-bit text. Passing 0x2014 would write the byte 0x14.
void TWordWriter::WriteChar(char16_t c) {
    if (Unicode) Put16(Word, c);
    else Put8(Word, uint8_t(c));
}

// Bytes go out unchanged in 8-bit text. In 16-bit text they are widened through CodePage, which
// must be that of the current font; useFormat in WriteParagraph() sees to that.
void TWordWriter::WriteBytes(std::string_view bytes) {
    if (!Unicode) {
        Word.append(bytes);
        return;
    }
    // The model keeps one byte per character in the font's code page.
    for (char16_t c : CodePageToWide(bytes, CodePage)) Put16(Word, c);
}

// Returns the number of characters written, taken from the growth of the stream and not from the
// model, since bytes can be dropped and marks added on the way. Zero means the range held no
// paragraph, for which WriteText() has a substitute.
uint32_t TWordWriter::WriteRange(const TFragment& range) {
    const uint32_t before = FcMac();
    int32_t first, last, endOffset;
    RangeParagraphs(Doc, range, first, last, endOffset);
    if (last < first) return 0;
    TFragment r = range;
    r.End.Par = last;
    // From here on r names an existing paragraph and a real offset, which WriteParGroup() relies
    // on when it compares and clamps.
    r.End.Offset = endOffset < 0 ? Doc.Par(last)->Text.Size : endOffset;
    if (first != last) Ctx.ProgressPos = 0;
    // Consecutive paragraphs of one style share the base of their exceptions.
    for (int32_t p = first; p <= last;) {
        int32_t q = p;
        const int32_t style = StyleOf(Doc, *Doc.Par(p));
        while (q + 1 <= last && StyleOf(Doc, *Doc.Par(q + 1)) == style) ++q;
        // Paragraphs with the styles 1, 1, 2, 1 form three groups: only neighbours are joined, so
        // the text keeps its order.
        WriteParGroup(p, q, r);
        p = q + 1;
    }
    return (FcMac() - before) / (Unicode ? 2 : 1);
}

void TWordWriter::WriteParGroup(int32_t first, int32_t last, const TFragment& range) {
    GroupStyle = StyleOf(Doc, *Doc.Par(first));
    // Character and paragraph formats are stored as exceptions to these two. A style without an
    // entry in the tables is measured against the defaults.
    BaseChar = GroupStyle < int32_t(StyleChar.size()) ? StyleChar[size_t(GroupStyle)] : DefaultCharFormat;
    BasePar = GroupStyle < int32_t(StylePar.size()) ? StylePar[size_t(GroupStyle)] : DefaultParFormat;
    RunStart = FcMac();
    for (int32_t p = first; p <= last; ++p) {
        const TPar& par = *Doc.Par(p);
        const int32_t from = p == range.Start.Par ? std::clamp(range.Start.Offset, 0, par.Text.Size) : 0;
        const int32_t to = p == range.End.Par ? std::clamp(range.End.Offset, from, par.Text.Size) : par.Text.Size;
        WriteParagraph(p, from, to, p == range.End.Par);
    }
    // The run still open belongs to this group's base format, so it must be written before the
    // next group replaces BaseChar.
    FlushCharRun();
}

// Characters from..to (exclusive) of the paragraph.
void TWordWriter::WriteParagraph(int32_t index, int32_t from, int32_t to, bool lastOfRange) {
    TPar& par = *Doc.Par(index);
    const uint32_t start = FcMac();
    // Done before Content is read, so the walk and its offsets see the tidied tags.
    par.NormalizeTags();
    const TMemory& c = par.Content;
    // Each paragraph starts from the defaults and its tags build the format up from there. Tags in
    // front of from must therefore be applied too, although their text is skipped.
    TCharFormat cur = DefaultCharFormat;
    CodePage = FontCodePage(cur[caFont]);
    // Called just before something is written, so a tag with no text behind it starts no run. The
    // old run is flushed before CurChar changes, as it still needs the old format.
    auto useFormat = [&]() {
        if (!(cur == CurChar)) {
            FlushCharRun();
            CurChar = cur;
        }
        CodePage = FontCodePage(cur[caFont]);
    };
    int32_t chars = 0;
    // The end bookmarks belong in front of character ExtrasChar of one paragraph of the main text,
    // and are left out here if they have already been written.
    const bool extras = StoryKind == skMain && index == ExtrasPar && !ExtrasDone;
    bool markWritten = false;   // field ends after it belong to the next paragraph
    uint32_t markEnd = 0;
    for (int32_t off = 0; off < c.Size;) {
        if (IsTagAt(c, off)) {
            const uint8_t kind = TagKindAt(c.Data + off);
            const int32_t value = TagValueAt(c.Data + off);
            off += ParTagSize;
            if (IsAttributeKind(kind)) {
                cur[kind] = value;
                continue;
            }
            if (IsFieldMarkKind(kind)) {
                // Marks before the first character and field ends right
                // behind the last one belong to the range.
                const bool inside = chars >= from && (chars < to || (chars == to && kind == tkFieldEnd));
                if (!inside) continue;
                useFormat();
                FieldMark(kind == tkFieldStart, value, par, off, cur);
                continue;
            }
            // k is the position of this character, while chars already points behind it. A field
            // end that follows the last wanted character thus finds chars equal to to.
            const int32_t k = chars++;
            if (k < from) continue;
            if (k >= to) break;
            useFormat();
            if (extras && k == ExtrasChar) WriteEndBookmarks();
            if (k == par.Text.Size - 1) markWritten = true;
            switch (kind) {
            case tkSpecialChar:
                switch (value) {
                case scParagraphEnd:
                case scSectionBreak:
                case 4:
                case 5: WriteChar(13); break;
                case scColumnBreak: WriteChar(14); break;
                case scLineBreak: WriteChar(11); break;
                case scPageBreak: WriteChar(12); break;
                case scTab: WriteChar(9); break;
                case scNonBreakingSpace: WriteChar(160); break;
                case scNonBreakingHyphen: WriteChar(30); break;
                case scEmDash: WriteChar(Unicode ? 0x2014 : 151); break;
                case scEnDash: WriteChar(Unicode ? 0x2013 : 150); break;
                case scOptionalHyphen: WriteChar(31); break;
                case scNoteMark: WriteSpecialChar(2); break;
                // The code page has no byte of its own for these three spaces, so 8-bit text gets
                // a plain one. DocNeedsUnicode() switches to 16-bit text when it meets any of
                // them.
                case scEnSpace: WriteChar(Unicode ? 0x2002 : 32); break;
                case scEmSpace: WriteChar(Unicode ? 0x2003 : 32); break;
                case scQuarterEmSpace: WriteChar(Unicode ? 0x2005 : 32); break;
                default: break;
                }
                break;
            case tkUnicodeChar: WriteChar(char16_t(uint16_t(value))); break;
            case tkSectionBreak:
                // In the range's last paragraph, and outside the main text, the break becomes a
                // plain paragraph mark. WriteText() enters the section in which the range ends.
                if (lastOfRange || StoryKind != skMain) {
                    WriteChar(13);
                } else {
                    WriteChar(12);
                    // Taken after the character is written, so the position recorded is the one
                    // just behind the break.
                    if (const TSection* s = Doc.SectionByHandle(value)) SectionEnds.emplace_back(Cp(), s);
                }
                break;
            case tkReserved26:
            case tkReserved27: WriteChar(7); break;
            case tkPicture:
            case tkOleObject:
                // Objects are numbered from 1. A number out of range or an empty slot writes
                // nothing, though the character still counts in chars.
                if (value >= 1 && size_t(value) <= Doc.Objects.size() && Doc.Objects[size_t(value - 1)])
                    WritePicture(*Doc.Objects[size_t(value - 1)], false);
                break;
            default: break;
            }
            // Keeps the position right behind the paragraph's mark. Whatever is written later in
            // this paragraph is measured from it as trailing.
            if (markWritten && !markEnd) markEnd = FcMac();
            continue;
        }
        // A stretch of text bytes.
        int32_t end = off;
        while (end < c.Size && !IsTagAt(c, end)) ++end;
        const int32_t n = end - off;
        // Cuts the part between from and to out of a stretch of n bytes. With from 3, to 8, chars
        // 0 and n 10, skip is 3 and take is 5; if the stretch starts at character 5, skip is 0 and
        // take is 3.
        const int32_t skip = std::clamp(from - chars, 0, n);
        const int32_t take = std::clamp(to - chars - skip, 0, n - skip);
        if (take > 0) {
            useFormat();
            std::string bytes;
            bytes.reserve(size_t(take));
            for (int32_t i = off + skip; i < off + skip + take; ++i) {
                // The bytes gathered so far go out first, so the bookmarks land exactly in front
                // of this character. The format is then set again for the text that follows.
                if (extras && chars + (i - off) == ExtrasChar) {
                    WriteBytes(bytes);
                    bytes.clear();
                    WriteEndBookmarks();
                    useFormat();
                }
                // Control bytes are dropped from the file but still counted in chars, so positions
                // in the model stay right.
                if (c.Data[i] >= 32) bytes.push_back(char(c.Data[i]));
            }
            WriteBytes(bytes);
        }
        chars += n;
        off = end;
        // Stops only past to, not at it: a field end right behind the last wanted character still
        // has to be seen.
        if (chars > to) break;
    }
    // Covers an ExtrasChar that the loop did not reach, such as one behind the last character.
    if (extras) WriteEndBookmarks();
    // Nothing stays open past the range.
    if (lastOfRange)
        while (!OpenFields.empty()) {
            const size_t before = OpenFields.size();
            FieldMarkOf(false, OpenFields.back(), par, c.Size, cur);
            // Guards against an endless loop when the call did not take the field off the stack.
            if (OpenFields.size() == before) OpenFields.pop_back();
        }
    uint32_t trailing = 0;
    const uint8_t lastChar = par.Text.Size ? par.Text.Data[par.Text.Size - 1] : 0;
    // The range of values has to agree with those written as a paragraph mark in the switch above,
    // up to 5. Otherwise a paragraph would get two marks or none.
    const bool hasMark = lastChar >= scParagraphEnd && lastChar <= 5;
    if (to < par.Text.Size || !hasMark) {
        // Every paragraph of the file ends with its mark.
        FlushCharRun();
        WriteChar(13);
    } else if (markEnd) {
        // Field ends behind the paragraph's mark were written after it.
        trailing = (FcMac() - markEnd) / (Unicode ? 2 : 1);
    }
    AddParRun(par, start, lastOfRange, trailing);
    ++Ctx.ProgressPos;
    if (StoryKind == skMain) StepSavingProgress(Ctx);
}

void TWordWriter::WriteText() {
    // Leaves room in front of the text; Build() copies the FIB over these zeros.
    Word.assign(kTextStart, '\0');
    // Has to be settled before the first character, because each count of characters divides by
    // the width chosen here.
    Unicode = DocNeedsUnicode(Doc);
    RunStart = FcMac();
    StoryKind = skMain;
    StoryStartCp = 0;
    PlanEndBookmarks();
    CcpText = WriteRange(Ctx.Range);
    if (CcpText == 0) {
        // A range holding nothing still makes a document: one empty paragraph.
        WriteExtraParMark(std::clamp(Ctx.Range.Start.Par, 0, Doc.ParCount() - 1));
        CcpText = Cp();
    }
    // The stories lie in one text and their positions run on, so their order here is part of the
    // format: main text, footnotes, headers, endnotes.
    StoryStartCp = CcpText;
    bool secondary = WriteNotes(0);
    // The call stands to the left of the "or" on purpose: the other way round, existing footnotes
    // would keep WriteHeaders() from being called at all. The next line is built the same way.
    secondary = WriteHeaders() || secondary;
    secondary = WriteNotes(1) || secondary;
    int32_t first, last, endOffset;
    RangeParagraphs(Doc, Ctx.Range, first, last, endOffset);
    // When there is any text besides the main story, one more mark closes the whole. It must come
    // before TextEnd is taken, so that the piece table covers it.
    if (secondary) WriteExtraParMark(std::max(last, 0));
    Set32(Fib, kFibCcpText, CcpText);
    Set32(Fib, kFibCcpFtn, CcpFtn);
    Set32(Fib, kFibCcpHdd, CcpHdd);
    Set32(Fib, kFibCcpEdn, CcpEdn);
    TextEnd = FcMac();
    Set32(Fib, kFibFcMac, TextEnd);
    // A page is moved to the finished ones when it is full, so the last one, partly filled, has to
    // be added here, before the tables that refer to the pages are written.
    if (!ChpPage.Limits.empty()) ChpPages += ChpPage.Finish();
    if (!PapPage.Limits.empty()) PapPages += PapPage.Finish();
    // The section in which the range ends got no break character of its own, so its end is entered
    // here, behind those that WriteParagraph() recorded.
    SectionEnds.emplace_back(Cp(), Doc.SectionOf(std::max(last, 0)));
    WriteBinTables();
}

void TWordWriter::WritePieceTable() {
    // One piece: all text from the text start.
    std::string clx;
    Put8(clx, 2);
    // The length of what follows: two character positions of 4 bytes and one piece of 8 (2 + 4 +
    // 2), which makes 16.
    Put32(clx, 12 * 2 - 8);
    Put32(clx, 0);
    // The end of the piece in characters: 200 bytes of text are 100 characters in 16-bit text and
    // 200 in 8-bit text.
    Put32(clx, (TextEnd - kTextStart) / (Unicode ? 2 : 1));
    Put16(clx, 0);
    // For 8-bit text the format wants the position doubled and marked with bit 30. A start of
    // 0x600, for example, would be stored as 0x40000C00.
    Put32(clx, Unicode ? kTextStart : (kTextStart * 2) | 0x40000000u);
    Put16(clx, 0);
    AddTable(kFibFcClx, clx);
}

// The steps depend on each other: fonts and styles need their numbers before the style sheet and
// the text refer to them, and the tables after WriteText() need the positions it records. The
// streams are joined only when each part is complete.
std::string TWordWriter::Build() {
    NumberFonts();
    NumberStyles();
    CollectPictureBullets();
    WriteStyleSheet();
    WriteText();
    WriteNotePlcs();
    WriteBookmarks();
    WriteFieldPlcs();
    WriteLists();
    WritePieceTable();
    WriteFontTable();
    WriteDop();
    WriteAssocAndSummary();
    Set32(Fib, kFibCbMac, FcMac() > Word.size() ? FcMac() : uint32_t(Word.size()));
    // Replaces the value set in the constructor, so the bits given there have to be repeated: the
    // result is 0x1208.
    if (FibHasPicture) Set16(Fib, 0x0A, 0x1200 | 0x0008);
    // Comes after the last change to the FIB and before Word is moved into the tree; a value set
    // later would not reach the file.
    std::copy(Fib.begin(), Fib.end(), Word.begin());

    platform::TCompoundBuilder tree;
    tree.AddStream("WordDocument", std::move(Word));
    tree.AddStream("1Table", std::move(Table));
    if (HasData) tree.AddStream("Data", std::move(Data));
    std::string summary = SummaryBytes();
    if (!summary.empty()) tree.AddStream(platform::kSummaryInformationName, std::move(summary));
    std::string bytes, why;
    if (!platform::WriteCompoundMemory(tree, bytes, &why)) throw EWordWrite(why);
    return bytes;
}

} // namespace word_write

// Tells whether 8-bit text can hold the whole document. It looks at all paragraphs and not just at
// the saved range, so a small selection can come out in 16-bit text because of characters
// elsewhere.
bool DocNeedsUnicode(const TDoc& doc) {
    const uint32_t start = FontCodePage(DefaultCharFormat[caFont]);
    for (const auto& owned : doc.Paragraphs) {
        if (!owned) continue;
        const TMemory& c = owned->Content;
        // The font starts over at the default in each paragraph, as it does in WriteParagraph(),
        // so both read a byte in the same code page.
        uint32_t codePage = start;
        for (int32_t off = 0; off < c.Size;) {
            if (IsTagAt(c, off)) {
                const uint8_t kind = TagKindAt(c.Data + off);
                const int32_t value = TagValueAt(c.Data + off);
                off += ParTagSize;
                if (kind == caFont) codePage = FontCodePage(value);
                else if (kind == tkUnicodeChar) return true;
                else if (kind == tkSpecialChar && (value == scEnSpace || value == scEmSpace || value == scQuarterEmSpace))
                    return true;
                continue;
            }
            const uint8_t b = c.Data[off++];
            // Bytes below 0x80 never ask for 16-bit text, and those above 0x80 only outside code
            // page 1252. 0xE9 can stay a byte in 1252 but not in 1251, while 0x80 asks for it in
            // any code page.
            if (b == 0x80 || (b >= 0x80 && codePage != 1252)) return true;
        }
    }
    return false;
}

uint8_t WriteDoc(TSaveContext& ctx) {
    // A document without paragraphs is refused here, as the writer needs at least one to clamp to.
    if (!ctx.Doc || ctx.Doc->ParCount() == 0) return srFailed;
    std::string bytes;
    try {
        word_write::TWordWriter writer(ctx);
        // The file is built completely before the target is touched, so a failure halfway adds
        // nothing to it.
        bytes = writer.Build();
    } catch (const ESaveAborted&) {
        // Passed on to the caller without a message. The handler has to stand before the general
        // one, which would report the abort as a write error if it caught it.
        throw;
    } catch (const std::exception&) {
        // Nothing was changed in the document and nothing is written.
        ShowMessageBox(WriteErrorText(ctx.Doc->FileName), mkError, mbOK);
        return srFailed;
    }
    if (ctx.ToMemory) {
        if (!ctx.Target) return srFailed;
        ctx.Target->Append(bytes.data(), int32_t(bytes.size()));
    } else {
        // The bytes are only added to the image in memory here, so success at this point means
        // that the document was built.
        ctx.FileImage += bytes;
    }
    return srSaved;
}
