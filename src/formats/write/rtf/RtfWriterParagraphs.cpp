// The RTF writer's walk over the saved range and over each paragraph's
// tagged content.
#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/Managers.h"
#include "foundation/styles/TabStops.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/rtf/RtfWriterState.h"

namespace {

// One position in a paragraph's content, already decoded: either a text byte, with Kind and Value
// left at zero, or a tag with its kind and its 32-bit value. IsTag has to be tested before the
// other two fields mean anything.
struct TTagView {
    bool IsTag;
    uint8_t Kind;
    int32_t Value;
};

// Needs an offset inside the buffer and a whole tag behind any zero byte. The loops in
// ParagraphText() therefore ask IsTruncatedTag() first and call this only when the answer is no.
TTagView ViewAt(const TMemory& c, int32_t off) {
    if (IsTagAt(c, off)) return {true, TagKindAt(c.Data + off), TagValueAt(c.Data + off)};
    return {false, 0, 0};
}

// The type of a list tab stop: written as "\jclisttab", read as no stop.
constexpr int32_t kListTabType = 6;

// A zero byte too close to the end for a whole tag: a damaged buffer. It
// is passed over as if it were nothing.
bool IsTruncatedTag(const TMemory& c, int32_t off) { return c.Data[off] == 0 && off + ParTagSize > c.Size; }

}  // namespace

// Writes section settings, note separators and the starting formats, then hands each paragraph of
// the range to Paragraph(), and at the end closes what the range left open. The order matters:
// everything after the reset to the defaults is written as a difference from CurPar and CurChar.
void TRtfWriter::Body() {
    const TFragment& range = Ctx.Range;
    const int32_t startPar = std::max(range.Start.Par, 0);
    // The range may name paragraphs outside the document, so both ends are held to those that
    // exist. If the range starts behind the last paragraph, the loop below does not run at all.
    const int32_t lastPar = std::min(range.End.Par, Doc.ParCount() - 1);
    if (Doc.StoryOf(startPar) == stMain) {
        // The document's own look-up brings the section ranges up to date
        // first: right after a load they are not yet known.
        const TSection* first = Doc.SectionOf(startPar);
        // Section settings go out only when the range takes in the end of its first section. A
        // selection from the middle of a section carries text and formats but no page setup.
        if (first && first->RangeReachesEnd(range)) {
            RefSection = nullptr;
            Section(*first, true);
        }
        // Set even when no settings were written. Section() compares the page size and margins of
        // later sections with this one, and ParagraphText() does not move it on at a break.
        RefSection = first;
    }
    Number(rwFet, Ctx.RangeHasEndnotes ? 1 : 0);
    if (Ctx.RangeHasFootnotes || Ctx.RangeHasEndnotes) {
        // Footnotes and endnotes have a separator and a continuation separator each, and both
        // pairs use the same two separator characters.
        const struct {
            int32_t Group, Char;
        } seps[] = {{rwFtnsep, rwChftnsep}, {rwFtnsepc, rwChftnsepc}, {rwAftnsep, rwChftnsep}, {rwAftnsepc, rwChftnsepc}};
        for (const auto& s : seps) {
            StarGroup(s.Group);
            Word(rwPard);
            Word(rwPlain);
            Word(s.Char);
            ParagraphMark();
            CloseGroup();
        }
    }
    // The font and size must follow the plain word, which resets the character format in the
    // reader and would undo them.
    Word(rwPlain);
    Number(rwF, DefaultCharFormat[caFont]);
    Number(rwFs, DefaultCharFormat[caSize]);
    Word(rwPard);
    // These two mirror what the reader holds after the words above. If they disagreed with it, a
    // later difference would leave out an attribute the reader lacks.
    CurPar = DefaultParFormat;
    CurChar = DefaultCharFormat;

    for (int32_t p = startPar; p <= lastPar; ++p) {
        const TPar* par = Doc.Par(p);
        if (!par) continue;
        const int32_t from = p == startPar ? range.Start.Offset : 0;
        // Compared with the range's own end, not with the clamped lastPar. When the range ends
        // past the document, the last paragraph is written whole and the end offset is not applied
        // to it.
        const int32_t to = p == range.End.Par ? range.End.Offset : par->Text.Size;
        // The test against startPar lets an empty range inside a single paragraph through, so that
        // paragraph's format is still written.
        if (p == range.End.Par && to <= 0 && p != startPar) break;  // the range ends at this paragraph's start
        Paragraph(p, from, to);
        ++Ctx.ProgressPos;
        StepSavingProgress(Ctx);
    }
    // Fields that began in the range but end behind it are closed here, innermost first, so the
    // groups balance. FieldMark() takes a place in FieldTable counted from 1: the field in slot 4
    // is passed as 5.
    while (!OpenFields.empty()) {
        const TField* f = OpenFields.back();
        const size_t before = OpenFields.size();
        for (size_t i = 0; i < Doc.FieldTable.size(); ++i)
            if (Doc.FieldTable[i].get() == f) FieldMark(false, int32_t(i + 1));
        // Makes sure the loop ends: if no call took the field off the stack, for instance because
        // the table does not hold it, it is dropped here.
        if (OpenFields.size() == before) OpenFields.pop_back();
    }
    const TPar* last = Doc.Par(lastPar);
    // A range that stops before the last paragraph's mark, say at offset 4 of 10, gets a closing
    // mark in a file. A copy in memory stays without one, so its text ends in mid-paragraph.
    if (!Ctx.ToMemory && last && range.End.Par == lastPar && range.End.Offset < last->Text.Size) ParagraphMark();
}

void TRtfWriter::Paragraph(int32_t index, int32_t start, int32_t end) {
    TPar* par = Doc.Par(index);
    if (!par) return;
    // Must come before Content is read. ParagraphText() does not do it itself, which is why
    // ListLabel() makes the same call for the label.
    par->NormalizeTags();
    // Readers that know lists skip the label group; it shows the label to
    // those that do not.
    if (start == 0 && par->Format[paList] != 0 && par->LabelPar && !(par->Flags & pfLabel) && !WritingListText)
        ListLabel(*par);
    ParagraphText(*par, index, start, end);
}

// Writes the label as a group that starts from the default formats. The reader returns to its
// earlier formats at the closing brace, so CurChar and CurPar are put back to match. Without that,
// the paragraph text after the label would be compared with the label's formats.
void TRtfWriter::ListLabel(const TPar& owner) {
    const TCharFormat savedChar = CurChar;
    const TParFormat savedPar = CurPar;
    OpenGroup();
    Word(rwListtext);
    Word(rwPlain);
    Number(rwF, DefaultCharFormat[caFont]);
    Number(rwFs, DefaultCharFormat[caSize]);
    Word(rwPard);
    CurChar = DefaultCharFormat;
    CurPar = DefaultParFormat;
    // While this is set, Paragraph() starts no further label, and a picture bullet is written as a
    // character, looked up through LabelOwner.
    WritingListText = true;
    LabelOwner = &owner;
    owner.LabelPar->NormalizeTags();
    ParagraphText(*owner.LabelPar, -1, 0, owner.LabelPar->Text.Size);
    WritingListText = false;
    LabelOwner = nullptr;
    CloseGroup();
    CurChar = savedChar;
    CurPar = savedPar;
}

// Works in two passes over the tagged content. The first goes up to start and only gathers the
// character format, apart from field starts at the head of the paragraph; the second writes up to
// end. start and end count characters: a text byte or a character tag is one, attribute and field
// tags are none.
void TRtfWriter::ParagraphText(TPar& parRef, int32_t index, int32_t start, int32_t end) {
    TPar* par = &parRef;
    CurParagraph = par;
    const TMemory& c = par->Content;
    // end is clamped from start upwards, so a reversed range becomes an empty one instead of a
    // negative length.
    start = std::clamp(start, 0, par->Text.Size);
    end = std::clamp(end, start, par->Text.Size);

    // The paragraph format. A hanging list paragraph gets a list tab stop
    // at its left indent in the file (not in the document): other readers
    // put the text after the label there, where this program puts it.
    TParFormat format = par->Format;
    if (format[paList] != 0 && format[paFirstIndent] < 0 && format[paLeftIndent] > 0 && TabManager) {
        const TTabTable* own = format[paTabTable] >= 0 ? TabManager->Table(format[paTabTable]) : nullptr;
        // A stop the paragraph already has at the left indent is left as it is. Otherwise the list
        // tab joins a copy of its own stops: a left indent of 720 with a first indent of -360 gets
        // a stop at 720.
        if (!own || !own->HasTabAt(format[paLeftIndent])) {
            TTabTable withListTab;
            if (own) withListTab.Assign(*own);
            withListTab.Add(PackTabStop(format[paLeftIndent], kListTabType, tlNone));
            format[paTabTable] = TabManager->InternTable(withListTab);
        }
    }
    ParFormat(format, CurPar);
    CurPar = format;

    // The character format at the start.
    TCharFormat fmt = DefaultCharFormat;
    // off counts content bytes and chars counts characters. They part at the first tag, which
    // moves off by ParTagSize but chars by one or by nothing.
    int32_t off = 0;
    int32_t chars = 0;
    while (off < c.Size) {
        if (IsTruncatedTag(c, off)) {
            // Moving to the end also keeps the writing loop below from starting on the damaged
            // bytes.
            off = c.Size;
            break;
        }
        const TTagView t = ViewAt(c, off);
        if (!t.IsTag) {
            if (chars == start) break;
            ++chars;
            ++off;
            continue;
        }
        if (IsAttributeKind(t.Kind)) {
            // Attributes do not stop this loop even when start is reached, so all tags directly in
            // front of the first wanted character end up in one CharDiff().
            fmt[t.Kind] = t.Value;
        } else if (t.Kind == tkFieldStart || t.Kind == tkFieldEnd) {
            if (chars == start && start > 0) break;  // written by the main loop
            if (start == 0 && t.Kind == tkFieldStart) {
                // The format gathered so far goes out ahead of the field mark, so the field opens
                // in the format that holds at its place.
                CharDiff(fmt);
                FieldMark(true, t.Value, off + ParTagSize);
            }
        } else {
            if (chars == start) break;
            ++chars;
        }
        off += ParTagSize;
    }
    CharDiff(fmt);

    bool inTemp = false;
    TCharFormat tempSaved{};
    while (off < c.Size) {
        if (IsTruncatedTag(c, off)) break;
        const TTagView t = ViewAt(c, off);
        // Behind the last wanted character only field ends are still taken, so a field that closes
        // right there is closed by its own mark. Any other tag or byte ends the walk.
        if (chars >= end && !(t.IsTag && t.Kind == tkFieldEnd)) break;
        if (!t.IsTag) {
            const uint8_t b = c.Data[off];
            const uint8_t cls = RtfByteClass[b];
            int32_t run = 1;
            if (cls == 1) {
                while (off + run < c.Size && chars + run < end && RtfByteClass[c.Data[off + run]] == 1) ++run;
                // With a note pending, one character is written at a time, so that Note() below
                // comes directly behind the character the note hangs on and not behind the whole
                // run.
                if (NotePending) run = 1;
                if (!SuppressText) {
                    // The space ends the control word before it. Without it the word for bold
                    // followed by the text "old" would read as one unknown word.
                    if (NeedsDelimiter) Out.push_back(' ');
                    Raw(std::string_view(reinterpret_cast<const char*>(c.Data + off), size_t(run)));
                }
            } else if (cls == 2) {
                if (!SuppressText) {
                    Out.push_back('\\');
                    RawByte(char(b));
                }
            } else {
                // The run may pass neither the buffer nor the requested end, and it shrinks to one
                // byte while a note is pending.
                const int32_t limit = NotePending ? 1 : std::min(c.Size - off, end - chars);
                if (Compact && NeedsDelimiter && !SuppressText) Out.push_back(' ');
                run = HighRun(c.Data + off, limit, cls == 0);
            }
            off += run;
            chars += run;
            if (NotePending && !SuppressText) Note();
            continue;
        }
        if (IsAttributeKind(t.Kind)) {
            // The look-ahead that opened the group has shown that these tags only restore the
            // format from before it. The closing brace does that in the reader, so the tags are
            // skipped and tempSaved becomes the current format.
            if (inTemp) {
                while (off < c.Size && IsTagAt(c, off) && IsAttributeKind(TagKindAt(c.Data + off))) off += ParTagSize;
                CloseGroup();
                CurChar = tempSaved;
                inTemp = false;
                continue;
            }
            // A run that a later run undoes goes into a group of its own.
            int32_t runEnd = off;
            // The format that holds once the whole run of neighbouring tags is applied; runEnd
            // stops at the first thing that is not an attribute.
            TCharFormat after = CurChar;
            bool changes = false;
            while (runEnd < c.Size && IsTagAt(c, runEnd) && IsAttributeKind(TagKindAt(c.Data + runEnd))) {
                const uint8_t k = TagKindAt(c.Data + runEnd);
                after[k] = TagValueAt(c.Data + runEnd);
                runEnd += ParTagSize;
            }
            for (int a = 0; a < CharAttributeCount; ++a) changes = changes || after[a] != CurChar[a];
            bool group = false;
            if (changes) {
                int32_t q = runEnd;
                int32_t stretch = 0;
                bool broken = false;
                // Looks ahead over the characters this format covers, up to the next attribute
                // tag. A field mark or a damaged tag on the way rules a group out, as a field
                // could otherwise open inside the group and close outside it.
                while (q < c.Size) {
                    if (IsTruncatedTag(c, q)) {
                        broken = true;
                        break;
                    }
                    const TTagView u = ViewAt(c, q);
                    if (!u.IsTag) {
                        ++stretch;
                        ++q;
                    } else if (IsCharacterKind(u.Kind)) {
                        ++stretch;
                        q += ParTagSize;
                    } else if (IsAttributeKind(u.Kind)) {
                        break;
                    } else {
                        broken = true;  // a field mark inside the stretch
                        break;
                    }
                }
                if (!broken && stretch > 0 && q < c.Size) {
                    TCharFormat back = after;
                    bool onlyReturns = true;
                    while (q < c.Size && IsTagAt(c, q) && IsAttributeKind(TagKindAt(c.Data + q))) {
                        const uint8_t k = TagKindAt(c.Data + q);
                        const int32_t v = TagValueAt(c.Data + q);
                        // Each tag of the closing run must undo something the opening run changed.
                        // With size 20 now, 28 in the stretch and 20 after it, the stretch becomes
                        // a group; if 24 follows, it does not. The comparison of back with CurChar
                        // then makes sure that nothing changed is left over.
                        if (after[k] == CurChar[k] || v != CurChar[k]) onlyReturns = false;
                        back[k] = v;
                        q += ParTagSize;
                    }
                    group = onlyReturns && back == CurChar;
                }
            }
            if (group) {
                tempSaved = CurChar;
                OpenGroup();
                CharDiff(after);
                inTemp = true;
                off = runEnd;
            } else {
                // Without a group just this one tag is handled, and written only if it changes
                // something. The rest of the run is examined afresh on the next turn.
                if (CurChar[t.Kind] != t.Value) {
                    CharAttribute(t.Kind, t.Value);
                    CurChar[t.Kind] = t.Value;
                }
                off += ParTagSize;
            }
            continue;
        }
        off += ParTagSize;
        switch (t.Kind) {
        case tkSpecialChar:
            ++chars;
            switch (t.Value) {
            case scParagraphEnd: ParagraphMark(); break;
            case scColumnBreak: Word(rwColumn); break;
            case scLineBreak: Word(rwLine); break;
            case scPageBreak: Word(rwPage); break;
            case scTab: Word(rwTab); break;
            case scNonBreakingSpace: Raw("\\~"); break;
            case scNonBreakingHyphen: Raw("\\_"); break;
            case scEmDash: Word(rwEmdash); break;
            case scEnDash: Word(rwEndash); break;
            case scOptionalHyphen: Raw("\\-"); break;
            case scNoteMark: Word(rwChftn); break;
            // The first space ends the number and the second is the replacement character that a
            // reader knowing Unicode skips. The same holds for the two spaces below.
            case scEnSpace: Raw("\\u8194  "); break;
            case scEmSpace: Raw("\\u8195  "); break;
            case scQuarterEmSpace: Raw("\\u8197  "); break;
            default: break;
            }
            if (NotePending && !SuppressText) Note();
            break;
        case tkUnicodeChar:
            ++chars;
            if (!SuppressText) {
                // The control word takes a signed 16-bit number, so units from 0x8000 up turn
                // negative: 0xF0B7 is 61623 and goes out as -3913. The question mark is what
                // readers without Unicode show.
                Number(rwU, int32_t(int16_t(uint16_t(t.Value))));
                RawByte('?');
            }
            if (NotePending && !SuppressText) Note();
            break;
        case tkSectionBreak: {
            ++chars;
            const TSection* ending = Doc.SectionByHandle(t.Value);
            const TSection* next = nullptr;
            // The tag names the section that ends here, and the one behind it in Sections is the
            // one that begins. next stays null for the last section or an unknown handle, and then
            // only the reset words are written.
            for (size_t i = 0; i + 1 < Doc.Sections.size(); ++i)
                if (Doc.Sections[i].get() == ending) next = Doc.Sections[i + 1].get();
            Word(rwSect);
            Word(rwSectd);
            if (next) Section(*next, false);
            // The kind of break comes from the section that ends, although the page settings just
            // written belong to the next one.
            if (ending) SectionBreakKind(*ending);
            break;
        }
        case tkReserved26:
            ++chars;
            Word(rwCell);
            // If the range ends in this paragraph, the row is closed here too and an ordinary
            // paragraph follows it.
            if (index == Ctx.Range.End.Par) {
                Word(rwRow);
                Word(rwPard);
                ParagraphMark();
            }
            break;
        case tkReserved27:
            ++chars;
            Word(rwRow);
            break;
        case tkPicture:
        case tkOleObject:
            ++chars;
            if (WritingListText) {
                // A picture bullet shows as the level's own character here.
                const TListLevel* level = nullptr;
                for (const auto& l : Doc.Lists)
                    if (l && LabelOwner && l->Handle == LabelOwner->Format[paList])
                        level = &l->Level(LabelOwner->Format[paListLevel]);
                // Only a level text that starts with a printable character is used, and only its
                // low byte; otherwise the label shows nothing for the picture.
                if (level && !level->LevelText.empty() && level->LevelText[0] >= 32) {
                    const char b = char(level->LevelText[0] & 0xFF);
                    Text(std::string_view(&b, 1));
                }
            } else {
                Picture(t.Value);
            }
            break;
        case tkFieldStart: FieldMark(true, t.Value, off); break;
        case tkFieldEnd: FieldMark(false, t.Value); break;
        // An unknown tag writes nothing but still counts as a character, as it does in the first
        // pass, so both passes agree on positions.
        default: ++chars; break;
        }
    }
    // The range may end inside a temporary group, before the tags that would have closed it.
    if (inTemp) {
        CloseGroup();
        CurChar = tempSaved;
    }
    // RTF readers ignore line ends, so this only breaks the file into lines.
    if (!Compact) Raw("\r\n");
}
