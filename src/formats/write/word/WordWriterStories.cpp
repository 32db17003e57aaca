// The Word writer's structure around the text: field characters and the
// field PLCs, bookmarks, the footnote and endnote stories with their PLCs,
// the header and footer story, and the section table with its exceptions.
#include <algorithm>
#include <functional>

#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "editing/fields/FieldTable.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/word/WordWriterState.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"

namespace word_write {

namespace {

// Turns the marks met while the text is written into recorded character positions, and later turns
// those records into tables. FieldMarkOf fills FieldPlcs, Bookmarks and Notes as the text goes by;
// WriteNotes then writes the note texts in the order their references were met, and WriteHeaders
// adds the header story. StoryKind and StoryStartCp tie these together: they name the story being
// written and where it starts, and each finished story moves the start on. The table writers need
// the final character counts, so they come after the stories. WriteSections appends to the text
// stream itself, which Cp() measures, so no text may follow it.
const TField* FieldOfMark(const TDoc& doc, int32_t value) {
    if (value < 1 || size_t(value) > doc.FieldTable.size()) return nullptr;
    return doc.FieldTable[size_t(value - 1)].get();
}

// The model's formats 1 to 4 run opposite to Word's codes: 1 gives 4 and 4 gives 1. Any other
// value, 0 included, gives 0.
uint8_t PageNumberNfc(int32_t format) {
    switch (format) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 0;
    }
}

// Kinds without a case of their own end up as 4. SectionSprms leaves out the result 2, which Word
// assumes by itself.
uint8_t BreakCode(int32_t kind) {
    switch (kind) {
    case sbContinuous: return 0;
    case sbNextPage: return 2;
    case sbEvenPage: return 3;
    default: return 4;
    }
}

} // namespace

// Mark values count from 1, so value 1 is FieldTable[0]. Zero, a negative value, one past the
// table or an empty slot gives no field, and the mark is dropped.
void TWordWriter::FieldMark(bool start, int32_t value, const TPar& par, int32_t afterOffset,
                            const TCharFormat& current) {
    if (const TField* f = FieldOfMark(Doc, value)) FieldMarkOf(start, f, par, afterOffset, current);
}

void TWordWriter::FieldMarkOf(bool start, const TField* f, const TPar& par, int32_t afterOffset,
                              const TCharFormat& current) {
    if (!start) {
        // The field is searched for, not popped from the back, so fields that overlap without
        // nesting still close correctly.
        const auto it = std::find(OpenFields.begin(), OpenFields.end(), f);
        if (it == OpenFields.end()) return;   // began before the range
        OpenFields.erase(it);
        switch (f->Kind) {
        case fkField:
            FlushCharRun();
            // Field positions are relative to their story, while bookmark positions below count
            // from the start of the whole text. The position is taken before the character is
            // written, so it is that of the mark itself.
            FieldPlcs[StoryKind].Cps.push_back(Cp() - StoryStartCp);
            // The low five bits of a descriptor repeat the field character: 0x8095 & 0x1F is 0x15,
            // and 0xFF94 & 0x1F is 0x14 for the separator.
            FieldPlcs[StoryKind].Descriptors.push_back(0x8095);
            WriteSpecialChar(0x15);
            break;
        case fkBookmark:
            // A negative EndIndex means still open; the search runs backwards to close the latest
            // one of this field. Ends are stored in the order they are met, so they stay
            // ascending, and the bookmark keeps its index among them. With A over 0 to 10 and B
            // over 2 to 5, BookmarkEnds is 5, 10, so B gets index 0 and A gets 1.
            for (auto b = Bookmarks.rbegin(); b != Bookmarks.rend(); ++b)
                if (b->Field == f && b->EndIndex < 0) {
                    b->EndIndex = int32_t(BookmarkEnds.size());
                    BookmarkEnds.push_back(Cp());
                    break;
                }
            break;
        case fkNoteReference:
        case fkNoteNumberMark:
            // The pending run is closed before the flag changes, so text already written is not
            // taken for part of the note mark, or the reverse.
            FlushCharRun();
            InNoteMark = false;
            break;
        default: break;
        }
        return;
    }
    switch (f->Kind) {
    case fkField: {
        FlushCharRun();
        // The field characters look like the field's first character in
        // the font in force at its start.
        TCharFormat inner = current;
        const TMemory& c = par.Content;
        // Reads the attribute tags that directly follow the field's start and stops at the first
        // thing that is not one. They are only looked at here; the paragraph's own walk over its
        // content is not moved on.
        for (int32_t q = afterOffset; IsTagAt(c, q) && IsAttributeKind(TagKindAt(c.Data + q)); q += ParTagSize)
            inner[TagKindAt(c.Data + q)] = TagValueAt(c.Data + q);
        inner[caFont] = current[caFont];
        // CurChar is swapped for the field characters and the instruction, and put back after the
        // separator, so the field's result starts from the format the caller had in force.
        const TCharFormat saved = CurChar;
        CurChar = inner;
        TFieldPlc& plc = FieldPlcs[StoryKind];
        plc.Cps.push_back(Cp() - StoryStartCp);
        plc.Descriptors.push_back(uint16_t(0x13 | (uint32_t(f->Type) << 8)));
        WriteSpecialChar(0x13);
        WriteBytes(" " + f->Instruction + " ");
        // The instruction's run must end before the separator, which goes out as a special
        // character.
        FlushCharRun();
        plc.Cps.push_back(Cp() - StoryStartCp);
        plc.Descriptors.push_back(0xFF94);
        WriteSpecialChar(0x14);
        CurChar = saved;
        break;
    }
    case fkBookmark: {
        TBookmark b;
        b.Name = CodePageToWide(f->Instruction, UserAnsiCodePage());
        if (b.Name.size() > 255) b.Name.resize(255);
        // Starts are recorded in text order, which keeps the table of starts ascending.
        b.Start = Cp();
        b.Field = f;
        Bookmarks.push_back(std::move(b));
        break;
    }
    case fkNoteReference: {
        if (StoryKind != skMain || !f->NoteText) break;   // a note inside a note has nowhere to go
        // This index, 0 for footnotes and 1 for endnotes, selects the set in Notes and later the
        // FIB places in WriteNotePlcs. The three lists of a set grow together, so entry i of each
        // belongs to the same note.
        const int k = f->NoteText->NoteKind == nkEndnote ? 1 : 0;
        Notes[k].RefCps.push_back(Cp());
        Notes[k].RefKinds.push_back(f->AutoNumber ? 1 : 0);
        Notes[k].Texts.push_back(f->NoteText);
        FlushCharRun();
        InNoteMark = true;
        NoteMarkIsEndnote = k == 1;
        break;
    }
    case fkNoteNumberMark:
        FlushCharRun();
        InNoteMark = true;
        // A number mark stands inside the note's own text, so its kind follows from the story
        // being written.
        NoteMarkIsEndnote = StoryKind == skEndnotes;
        break;
    default: break;
    }
    // Kinds with nothing to write, and references skipped above, are entered too. An end mark
    // without an entry here is ignored.
    OpenFields.push_back(f);
}

// Decides, ahead of the text, which closing bookmarks are due and where they go. It reads
// PictureBullets, so CollectPictureBullets must have run, and it clears ExtrasDone for a new
// write.
void TWordWriter::PlanEndBookmarks() {
    CaretBookmark.clear();
    const bool caret = Doc.Flag(dfWritingSafeCopy) || Doc.Flag(dfRareviVizeSavingItself) ||
                       (Options.LoadSave.SaveCaretPos && !(Ctx.Flags & sfCopy));
    if (caret) {
        // While a header or footer is edited, the caret of the main text.
        const TDocPos pos = Doc.EditedHeaderFooter && Doc.CaretBeforeHeaderFooter.Par != NotSet
                                ? Doc.CaretBeforeHeaderFooter
                                : Doc.Caret;
        // A caret at the very start of the document gets no bookmark. Paragraph 3, offset 12 gives
        // the name _CursorPos_3_12, unless the document already has a bookmark of that name.
        if (pos.Par > 0 || pos.Offset > 0) {
            const std::string name = "_CursorPos_" + std::to_string(pos.Par) + "_" + std::to_string(pos.Offset);
            bool exists = false;
            for (const TField* b : Doc.Bookmarks) exists = exists || (b && b->Instruction == name);
            if (!exists) CaretBookmark = Utf8ToWide(name);
        }
    }
    ExtrasPar = ExtrasChar = -1;
    ExtrasDone = false;
    if (CaretBookmark.empty() && PictureBullets.empty()) return;
    int32_t last = std::min(Ctx.Range.End.Par, Doc.ParCount() - 1);
    int32_t endOffset = Ctx.Range.End.Offset;
    // An end at offset 0 of a later paragraph takes nothing from that paragraph. A range from
    // paragraph 2 to the start of paragraph 5 therefore ends with paragraph 4, at its full length.
    if (endOffset == 0 && Ctx.Range.End.Par > Ctx.Range.Start.Par) {
        --last;
        endOffset = last >= 0 ? Doc.Par(last)->Text.Size : 0;
    }
    if (last < 0) return;
    ExtrasPar = last;
    // Stays in front of the paragraph's last character: with 10 characters an end offset of 10
    // becomes 9. An empty paragraph gives 0.
    ExtrasChar = std::max(0, std::min(endOffset, Doc.Par(last)->Text.Size - 1));
}

void TWordWriter::WriteEndBookmarks() {
    if (ExtrasDone) return;
    ExtrasDone = true;
    auto mark = [&](const std::u16string& name, const std::function<void()>& inside) {
        TBookmark b;
        b.Name = name;
        b.Start = Cp();
        Bookmarks.push_back(b);
        // An index stays valid if the vector grows while the inside is written; a reference would
        // not. Field stays null here, so no end mark of the text can close this bookmark.
        const size_t at = Bookmarks.size() - 1;
        inside();
        Bookmarks[at].EndIndex = int32_t(BookmarkEnds.size());
        BookmarkEnds.push_back(Cp());
    };
    // The pictures the lists' bullets show, hidden, for the levels to name.
    if (!PictureBullets.empty())
        mark(u"_PictureBullets", [&] {
            // The order matters: WriteLists refers to these pictures by their position in the
            // list.
            for (TDocObject* picture : PictureBullets) WritePicture(*picture, true);
        });
    // Nothing is written inside, so start and end fall on the same character.
    if (!CaretBookmark.empty()) mark(CaretBookmark, [] {});
}

// The whole paragraphs of a note text or header field.
bool TWordWriter::StoryRange(const TField& field, TFragment& range) {
    if (!GetFieldRange(Doc, field, range)) return false;
    int32_t first = range.Start.Par;
    // A range that stops at the start of a paragraph leaves that paragraph out: from (7, 0) to (9,
    // 0) the last one is 8.
    int32_t last = range.End.Offset == 0 && range.End.Par > range.Start.Par ? range.End.Par - 1 : range.End.Par;
    if (first < 0 || last < first || last >= Doc.ParCount()) return false;
    MakeFragment(first, 0, last, Doc.Par(last)->Text.Size, range);
    return true;
}

// Here kind is an index into Notes, not a story kind. Two notes of 5 and 8 characters give TextCps
// 0, 5, 13 and 16, and a story of 14 characters: the 13 written and the extra paragraph mark.
bool TWordWriter::WriteNotes(int kind) {
    TNoteSet& n = Notes[kind];
    if (n.Texts.empty()) return false;
    StoryKind = kind == 0 ? skFootnotes : skEndnotes;
    uint32_t c = 0;
    for (const TField* text : n.Texts) {
        n.TextCps.push_back(c);
        TFragment r;
        // A note whose range is not found has its start recorded already and stays empty, so the
        // texts still match the references by position.
        if (StoryRange(*text, r)) c += WriteRange(r);
    }
    n.TextCps.push_back(c);
    const int32_t story = kind == 0 ? stFootnotes : stEndnotes;
    WriteExtraParMark(Doc.StoryParCount[story] ? Doc.StoryEnd(story) : std::max(Ctx.Range.End.Par, 0));
    n.TextCps.push_back(c + 3);
    (kind == 0 ? CcpFtn : CcpEdn) = c + 1;
    StoryStartCp += c + 1;
    return true;
}

bool TWordWriter::WriteHeaders() {
    if (Doc.Flag(dfSavingSelection) && Doc.EditedHeaderFooter) return false;
    const std::vector<TSection*> sections = Doc.SectionsOfRange(Ctx.Range);
    // A slot counts when its field exists and the range reaches the section's end. Word takes an
    // empty header story from the section before, so an empty header is still written when the
    // range starts ahead of this section.
    auto written = [&](const TSection& s, int slot) {
        const TField* f = s.HeaderFooter[slot];
        if (!f || !s.RangeReachesEnd(Ctx.Range)) return false;
        return !IsEmptyHeaderFooter(Doc, *f) || Ctx.Range.Start.Par < s.FirstPar;
    };
    bool any = false;
    for (const TSection* s : sections)
        for (int slot = 0; slot < 6 && !any; ++slot) any = s && written(*s, slot);
    if (!any) return false;
    StoryKind = skHeaders;
    // Word reserves the first six stories for note separators, left empty here; the seventh zero
    // is the start of the first section's first slot. If that section has just slot 1 filled, with
    // 9 characters, then 0, 9, 9, 9, 9, 9 follow, and 10 closes the list.
    HeaderCps.assign(7, 0);
    uint32_t c = 0;
    for (const TSection* s : sections) {
        for (int slot = 0; slot < 6; ++slot) {
            TFragment r;
            if (s && written(*s, slot) && StoryRange(*s->HeaderFooter[slot], r)) c += WriteRange(r);
            // Pushed for skipped slots and null sections as well, since Word finds a header by its
            // position, six to a section.
            HeaderCps.push_back(c);
        }
    }
    const int32_t last = Doc.StoryParCount[stHeadersFooters] ? Doc.StoryEnd(stHeadersFooters)
                                                                 : std::max(Ctx.Range.End.Par, 0);
    WriteExtraParMark(last);
    HeaderCps.push_back(c + 1);
    CcpHdd = c + 1;
    StoryStartCp += c + 1;
    return true;
}

// Leaves out several values when they equal Word's defaults, such as 720 twips for the header
// distance. Others, such as the page size and the note options, are written in any case.
std::string TWordWriter::SectionSprms(const TSection& s, const TSection* previous) const {
    std::string x;
    const TPageParams& p = s.PageParams;
    const TSectFormat& f = s.Format;
    if (p.Orientation == 1) Sprm8(x, 0x301D, 2);
    Sprm16(x, 0xB01F, p.Width);
    Sprm16(x, 0xB020, p.Height);
    Sprm16(x, 0xB021, p.LeftMargin);
    Sprm16(x, 0xB022, p.RightMargin);
    Sprm16(x, 0x9023, p.TopMargin);
    Sprm16(x, 0x9024, p.BottomMargin);
    if (p.HeaderDistance != 720) Sprm16(x, 0xB017, p.HeaderDistance);
    if (p.FooterDistance != 720) Sprm16(x, 0xB018, p.FooterDistance);
    if (p.DifferentFirstPage) Sprm8(x, 0x300A, 1);
    if (p.SuppressEndnotes) Sprm8(x, 0x3012, 0);
    // The clamp also keeps the column loop below inside the Columns array. Word stores the count
    // less one, so three columns are written as 2.
    const int32_t columns = std::clamp(f.ColumnCount, 1, MaxSectionColumns);
    if (columns != 1) Sprm16(x, 0x500B, columns - 1);
    // The break that opens a section is kept with the section before it. The first one, or one
    // after a null section, uses its own.
    const uint8_t bkc = BreakCode(previous ? previous->Format.BreakKind : f.BreakKind);
    if (bkc != 2) Sprm8(x, 0x3009, bkc);
    // A one-column section keeps its spacing too: it applies again when the
    // user splits the section into columns.
    if (f.ColumnSpacing != 720) Sprm16(x, 0x900C, f.ColumnSpacing);
    if (columns > 1) {
        if (f.EqualColumns != 1) Sprm8(x, 0x3005, f.EqualColumns);
        // Each column takes two changes, width and spacing, with a three-byte operand: the
        // column's index, then the value.
        for (int i = 0; i < columns; ++i) {
            Put16(x, 0xF203);
            Put8(x, uint32_t(i));
            Put16(x, uint32_t(f.Columns[i].Width));
            Put16(x, 0xF204);
            Put8(x, uint32_t(i));
            Put16(x, uint32_t(f.Columns[i].Spacing));
        }
        if (f.LineBetween != 0) Sprm8(x, 0x3019, f.LineBetween);
    }
    Sprm8(x, 0x300E, PageNumberNfc(s.PageNumberFormat));
    // A start of -1 means numbering runs on from the section before, and neither change is
    // written.
    if (s.PageNumberStart != -1) {
        Sprm8(x, 0x3011, 1);
        Sprm16(x, 0x501C, s.PageNumberStart);
    }
    Sprm8(x, 0x303B, s.FootnoteOptions.Position);
    Sprm16(x, 0x5040, s.FootnoteOptions.NumberFormat);
    Sprm16(x, 0x503F, s.FootnoteOptions.StartAt);
    Sprm8(x, 0x303C, s.FootnoteOptions.Restart);
    Sprm16(x, 0x5042, s.EndnoteOptions.NumberFormat);
    Sprm16(x, 0x5041, s.EndnoteOptions.StartAt);
    Sprm8(x, 0x303E, s.EndnoteOptions.Restart);
    return x;
}

// A PLC holds one position more than it has entries: 0 and the section ends, then a 12-byte
// descriptor per section. The exceptions go to the text stream, each behind its 16-bit length.
void TWordWriter::WriteSections() {
    std::string plc;
    Put32(plc, 0);
    for (const auto& [cp, section] : SectionEnds) Put32(plc, cp);
    const TSection* previous = nullptr;
    for (const auto& [cp, section] : SectionEnds) {
        (void)cp;
        Put16(plc, 0);
        if (section) {
            const std::string x = SectionSprms(*section, previous);
            // Taken before the length is appended, so the descriptor points at the length.
            Put32(plc, FcMac());
            Put16(Word, uint32_t(x.size()));
            Word += x;
        } else {
            // This value in place of a file position says the section has no exceptions.
            Put32(plc, 0xFFFFFFFF);
        }
        Put16(plc, 0);
        Put32(plc, 0);
        previous = section;
    }
    AddTable(0xCA, plc);
}

// WriteNotes must have filled TextCps by now. A kind without references gets no table, and its FIB
// entry is left alone.
void TWordWriter::WriteNotePlcs() {
    static const size_t refAt[] = {0xAA, 0x20A}, textAt[] = {0xB2, 0x212};
    for (int k = 0; k < 2; ++k) {
        const TNoteSet& n = Notes[k];
        if (n.RefCps.empty()) continue;
        std::string ref;
        for (uint32_t cp : n.RefCps) Put32(ref, cp);
        Put32(ref, CcpText + CcpFtn + CcpHdd + 1);
        for (uint16_t kind : n.RefKinds) Put16(ref, kind);
        AddTable(refAt[k], ref);
        std::string text;
        for (uint32_t cp : n.TextCps) Put32(text, cp);
        AddTable(textAt[k], text);
    }
}

void TWordWriter::WriteBookmarks() {
    if (Bookmarks.empty()) return;
    const uint32_t end = CcpText + CcpFtn + CcpHdd + CcpEdn;
    std::string names;
    // 0xFFFF announces names in 16-bit characters; the count follows, then zero for no extra data
    // per name.
    Put16(names, 0xFFFF);
    Put16(names, uint32_t(Bookmarks.size()));
    Put16(names, 0);
    std::string starts, ends, index;
    for (TBookmark& b : Bookmarks) {
        Put16(names, uint32_t(b.Name.size()));
        for (char16_t c : b.Name) Put16(names, c);
        Put32(starts, b.Start);
        if (b.EndIndex < 0) {
            // One still open at the end of the text ends there.
            b.EndIndex = int32_t(BookmarkEnds.size());
            // No recorded end lies beyond the end of the text, so appending it keeps the ends
            // ascending. This is why the ends are put out after this loop.
            BookmarkEnds.push_back(end);
        }
        Put32(index, uint32_t(b.EndIndex));
    }
    Put32(starts, end);
    for (uint32_t cp : BookmarkEnds) Put32(ends, cp);
    Put32(ends, end);
    AddTable(0x142, names);
    // The positions come first, then one end index per bookmark in the same order.
    AddTable(0x14A, starts + index);
    AddTable(0x152, ends);
}

void TWordWriter::WriteFieldPlcs() {
    // Both arrays are indexed by story kind, in which endnotes are 2 and headers 3. The loop's
    // order decides just the order of the tables in the stream.
    static const size_t at[] = {0x11A, 0x12A, 0x21A, 0x122};
    const uint32_t lengths[] = {CcpText, CcpFtn, CcpEdn, CcpHdd};
    for (int story : {skMain, skHeaders, skFootnotes, skEndnotes}) {
        const TFieldPlc& plc = FieldPlcs[story];
        if (plc.Descriptors.empty()) continue;
        std::string s;
        for (uint32_t cp : plc.Cps) Put32(s, cp);
        // The closing position is the story's own length, because the recorded positions are
        // relative to the story.
        Put32(s, lengths[story]);
        for (uint16_t d : plc.Descriptors) Put16(s, d);
        AddTable(at[story], s);
    }
}

} // namespace word_write
