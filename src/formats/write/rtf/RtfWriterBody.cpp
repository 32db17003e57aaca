// The RTF writer's body: paragraphs as differences from the formats already
// in force, their tagged text, fields, bookmarks and notes.
#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/rtf/RtfWriterState.h"

namespace {

bool IsHeadingStyle(const TDoc& doc, int32_t style) {
    const TStyle* s = doc.Styles ? doc.Styles->Style(style) : nullptr;
    return s && s->IsHeading();
}

// Marks number the fields from 1, so value 3 is FieldTable[2]. Zero, negative values and values
// past the table give null.
const TField* FieldOfMark(const TDoc& doc, int32_t value) {
    if (value < 1 || size_t(value) > doc.FieldTable.size()) return nullptr;
    return doc.FieldTable[size_t(value - 1)].get();
}

// Compares the whole first word without regard to ASCII case: " date \@ yyyy" is cut to "date" and
// matches, "DATES 1" does not. An instruction that is empty or all blanks gives false.
bool IsDateTimeField(const std::string& instruction) {
    size_t i = instruction.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    size_t j = instruction.find(' ', i);
    std::string name = instruction.substr(i, j == std::string::npos ? std::string::npos : j - i);
    for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name == "CREATEDATE" || name == "SAVEDATE" || name == "PRINTDATE" || name == "DATE" || name == "TIME";
}

// The field's type settles it at once; otherwise the instruction is read. "symbol 183" matches,
// but "SYMBOLS" does not, because a blank or the end must follow the six letters.
bool IsSymbolField(const TField& f) {
    if (f.Type == FieldTypeSymbol) return true;
    size_t i = f.Instruction.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    std::string name = f.Instruction.substr(i, 6);
    for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name == "SYMBOL" && (f.Instruction.size() == i + 6 || f.Instruction[i + 6] == ' ');
}

const TTabTable* TabTableOf(int32_t index) { return TabManager && index >= 0 ? TabManager->Table(index) : nullptr; }

}  // namespace

// Writes the word for one attribute and leaves CurChar alone. CharDiff records the new value
// itself, and PopFormats depends on CurChar staying unchanged while it repeats the formats.
void TRtfWriter::CharAttribute(int32_t attr, int32_t value) {
    switch (attr) {
    case caFont: Number(rwF, value); break;
    case caSize: Number(rwFs, value); break;
    case caBold: Toggle(rwB, value); break;
    case caItalic: Toggle(rwI, value); break;
    case caStrike: Toggle(rwStrike, value); break;
    case caDoubleStrike: Number(rwStriked, value); break;
    case caUnderline: {
        static const struct {
            int32_t Kind, Word;
        } words[] = {{0, rwUlnone},    {1, rwUl},         {2, rwUlw},          {3, rwUldb},         {4, rwUld},
                     {6, rwUlth},      {7, rwUldash},     {9, rwUldashd},      {10, rwUldashdd},    {11, rwUlwave},
                     {20, rwUlthd},    {23, rwUlthdash},  {25, rwUlthdashd},   {26, rwUlthdashdd},  {27, rwUlhwave},
                     {39, rwUlldash},  {43, rwUluldbwave}};
        // This word stays when no table entry has the kind.
        int32_t word = rwUlthldash;
        for (const auto& w : words)
            if (w.Kind == value) word = w.Word;
        Word(word);
        break;
    }
    case caUnderlineColor: Number(rwUlc, ColorIndex(value)); break;
    // Nothing is written for a character style, though CharDiff still records the value in
    // CurChar.
    case caCharStyle: break;
    case caSmallCaps: Toggle(rwScaps, value); break;
    case caAllCaps: Toggle(rwCaps, value); break;
    case caShadow: Toggle(rwShad, value); break;
    case caOutline: Toggle(rwOutl, value); break;
    case caEmboss: Toggle(rwEmbo, value); break;
    case caEngrave: Toggle(rwImpr, value); break;
    case caColor: Number(rwCf, ColorIndex(value)); break;
    case caHighlight: Number(rwHighlight, ColorIndex(value)); break;
    case caVertPos: Word(value == 1 ? rwSuper : value == 2 ? rwSub : rwNosupersub); break;
    case caCharScale: Number(rwCharscalex, value); break;
    case caSpacing:
        // The value is in twips, while rwExpnd takes quarter points: 30 twips become 6 there, and
        // rwExpndtw carries the exact 30. The division drops the remainder, so 4 twips give 0 in
        // the first word.
        Number(rwExpnd, value * 4 / 20);
        Number(rwExpndtw, value);
        break;
    case caPosition:
        // Both words take half points without a sign, so the sign picks the word: -3 becomes 6
        // with rwDn, 3 becomes 6 with rwUp.
        if (value < 0) Number(rwDn, -2 * value);
        else Number(rwUp, 2 * value);
        break;
    case caKerning: Number(rwKerning, value); break;
    case caLanguage: Number(rwLang, value); break;
    default: break;
    }
}

// Brings the reader from CurChar to the target and keeps CurChar in step, so a second call with
// the same target writes nothing. Attributes below `first` are neither written nor recorded.
void TRtfWriter::CharDiff(const TCharFormat& target, int first) {
    for (int a = first; a < CharAttributeCount; ++a) {
        if (target[a] == CurChar[a]) continue;
        CharAttribute(a, target[a]);
        CurChar[a] = target[a];
    }
}

// Writes what differs between the wanted format n and the format o that the reader is known to
// have; CurPar is not touched. Tab stops, list membership and the in-table flag can only be added
// here, so ParFormat has to put rwPard in front when one of them must go away.
void TRtfWriter::ParDiff(const TParFormat& n, const TParFormat& o) {
    if (n[paFirstIndent] != o[paFirstIndent]) Number(rwFi, n[paFirstIndent]);
    if (n[paLeftIndent] != o[paLeftIndent]) Number(rwLi, n[paLeftIndent]);
    if (n[paLineSpacing] != o[paLineSpacing] || n[paLineSpacingMultiple] != o[paLineSpacingMultiple]) {
        Number(rwSl, n[paLineSpacing]);
        Number(rwSlmult, n[paLineSpacingMultiple]);
    }
    if (n[paRightIndent] != o[paRightIndent]) Number(rwRi, n[paRightIndent]);
    if (n[paAlignment] != o[paAlignment]) {
        static const int32_t words[] = {rwQl, rwQc, rwQr, rwQj};
        Word(n[paAlignment] >= 0 && n[paAlignment] <= 3 ? words[n[paAlignment]] : rwQl);
    }
    if (n[paKeepWithNext] != o[paKeepWithNext]) Word(n[paKeepWithNext] ? rwKeepn : rwKeepnoff);
    if (n[paKeepLines] != o[paKeepLines]) Word(n[paKeepLines] ? rwKeep : rwKeepoff);
    if (n[paPageBreakBefore] != o[paPageBreakBefore]) Word(n[paPageBreakBefore] ? rwPagebb : rwPagebboff);
    if (n[paWidowControl] != o[paWidowControl]) {
        if (InStylesheet) {
            Word(n[paWidowControl] ? rwWidctlpar : rwNowidctlpar);
        } else {
            Word(rwNowidctlpar);
            if (n[paWidowControl]) Word(rwWidctlpar);
        }
    }
    // The attribute switches hyphenation off and the word switches it on, hence the swapped
    // values.
    if (n[paNoHyphenation] != o[paNoHyphenation]) Number(rwHyphpar, n[paNoHyphenation] ? 0 : 1);
    const struct {
        int32_t Attr, Word, Auto;
    } spaces[] = {{paSpaceBefore, rwSb, rwSbauto}, {paSpaceAfter, rwSa, rwSaauto}};
    for (const auto& s : spaces) {
        if (n[s.Attr] == o[s.Attr]) continue;
        // -20 stands for automatic spacing and is written as 280 plus the auto word. Going from
        // -20 to 120 writes 120 and auto 0; without that 0 the reader would stay with automatic
        // spacing.
        if (n[s.Attr] == -20) {
            Number(s.Word, 280);
            Number(s.Auto, 1);
        } else {
            Number(s.Word, n[s.Attr]);
            if (o[s.Attr] == -20) Number(s.Auto, 0);
        }
    }
    if (n[paStyle] != o[paStyle] && !InStylesheet) Number(rwS, n[paStyle]);
    // In a heading style the level is left to the style.
    if (n[paOutlineLevel] != o[paOutlineLevel] && !IsHeadingStyle(Doc, n[paStyle]))
        Number(rwOutlinelevel, n[paOutlineLevel]);
    if (n[paTabTable] != o[paTabTable]) {
        if (const TTabTable* table = TabTableOf(n[paTabTable])) {
            for (int i = 0; i < table->Count(); ++i) {
                const TTabStopInfo tab = UnpackTabStop((*table)[i]);
                if (InListTable) Word(rwJclisttab);
                // A bar tab has its own position word and takes no alignment or leader. For the
                // other tabs those words apply to the next rwTx, so they must come before it.
                if (tab.Type == ttBar) {
                    Number(rwTb, tab.Position);
                    continue;
                }
                if (tab.Type == ttCenter) Word(rwTqc);
                else if (tab.Type == ttRight) Word(rwTqr);
                else if (tab.Type == ttDecimal) Word(rwTqdec);
                else if (tab.Type == 6) Word(rwJclisttab);
                if (tab.Leader == tlDots) Word(rwTldot);
                else if (tab.Leader == tlHyphens) Word(rwTlhyph);
                else if (tab.Leader == tlLine) Word(rwTlul);
                Number(rwTx, tab.Position);
            }
        }
    }
    if (n[paList] != o[paList]) {
        const TAutoList* list = nullptr;
        for (const auto& l : Doc.Lists)
            if (l && l->Handle == n[paList]) list = l.get();
        // A handle that matches no list, or a list with export number 0, writes nothing.
        if (const int32_t number = list ? ListExportNumber(Ctx, list) : 0) Number(rwLs, number);
    }
    if (n[paListLevel] != o[paListLevel]) Number(rwIlvl, n[paListLevel]);
    if (n[paInTable] != o[paInTable] && n[paInTable]) Word(rwIntbl);
}

// Chooses the shorter way from o to n: the differences alone, or rwPard followed by the
// differences from the default. With 2 attributes changed from o and 5 from the default it writes
// the differences; with 3 and 1 it resets. Returns false if nothing had to be written. The caller
// keeps CurPar up to date.
bool TRtfWriter::ParFormat(const TParFormat& n, const TParFormat& o) {
    if (n == o) return false;
    int fromOld = 0, fromDefault = 0;
    for (int a = 0; a < ParAttributeCount; ++a) {
        fromOld += n[a] != o[a];
        fromDefault += n[a] != DefaultParFormat[a];
    }
    auto goesOff = [&](int a) { return o[a] != 0 && n[a] == 0; };
    // These changes need the reset whatever the counts say, since ParDiff cannot take the old
    // setting back by differences alone. Old tab stops, for example, would remain beside the new
    // ones.
    const bool switchOff = goesOff(paList) || goesOff(paKeepWithNext) || goesOff(paKeepLines) ||
                           goesOff(paPageBreakBefore) || goesOff(paInTable) ||
                           (n[paOutlineLevel] == 9 && o[paOutlineLevel] != 9) ||
                           (n[paTabTable] != o[paTabTable] && o[paTabTable] >= 0) ||
                           (n[paListLevel] != o[paListLevel] && n[paList] == 0);
    if (fromDefault >= fromOld && !switchOff) {
        ParDiff(n, o);
    } else {
        Word(rwPard);
        ParDiff(n, DefaultParFormat);
    }
    return true;
}

// Both stacks grow and shrink together, which is why PopFormats tests only one of them.
void TRtfWriter::PushFormats() {
    CharStack.push_back(CurChar);
    ParStack.push_back(CurPar);
}

// Call it right after the closing braces of the group that PushFormats preceded. The current
// formats do not change; only their words are repeated where they differ from the saved ones,
// because the reader has forgotten what was set inside the group.
void TRtfWriter::PopFormats() {
    if (CharStack.empty()) return;
    const TCharFormat saved = CharStack.back();
    const TParFormat savedPar = ParStack.back();
    CharStack.pop_back();
    ParStack.pop_back();
    // The group just closed put the reader back at the saved formats; the
    // text goes on in the current ones, so say them again.
    const TCharFormat current = CurChar;
    for (int a = CharAttributeCount - 1; a >= 0; --a)
        if (saved[a] != current[a]) CharAttribute(a, current[a]);
    ParFormat(CurPar, savedPar);
}

// Handles a field's start or end mark; value is the mark's number and `after` the content offset
// behind a start mark. OpenFields pairs the two: an end whose start was not written, as when the
// range begins inside a field, is ignored, so no stray braces come out.
void TRtfWriter::FieldMark(bool start, int32_t value, int32_t after) {
    const TField* f = FieldOfMark(Doc, value);
    if (!f) return;
    if (!start) {
        const auto it = std::find(OpenFields.begin(), OpenFields.end(), f);
        if (it == OpenFields.end()) return;
        OpenFields.erase(it);
        switch (f->Kind) {
        case fkField:
            SuppressText = false;
            // Closes the inner result group, the rwFldrslt group, the rwField group and the outer
            // group from the start mark. PopFormats must follow, as these braces reset the reader.
            Raw("}}}}");
            PopFormats();
            break;
        case fkBookmark:
            StarGroup(rwBkmkend);
            RawByte(' ');
            Text(f->Instruction);
            CloseGroup();
            break;
        case fkNoteReference:
            // The note is written here only if it is still pending, so it comes out once.
            if (NotePending && PendingNote == f) Note();
            Number(rwCs, StyleCount);
            break;
        case fkNoteNumberMark:
            if (StoryDepth > 0) Number(rwCs, StyleCount);
            break;
        default: break;
        }
        return;
    }
    switch (f->Kind) {
    case fkField: {
        // The format of the field's first character: attribute tags right
        // behind the start mark belong to the field's text.
        TCharFormat inner = CurChar;
        const TMemory* c = CurParagraph ? &CurParagraph->Content : nullptr;
        // A tag's kind serves as the attribute's index, and a later tag of the same kind wins. The
        // scan stops at the first byte that is not an attribute tag; a negative `after` skips it.
        for (int32_t q = after; c && q >= 0 && IsTagAt(*c, q) && IsAttributeKind(TagKindAt(c->Data + q)); q += ParTagSize)
            inner[TagKindAt(c->Data + q)] = TagValueAt(c->Data + q);
        const int32_t startFont = CurChar[caFont];
        const int32_t startLanguage = CurChar[caLanguage];
        // Saved before the group opens, because these are the formats the reader returns to when
        // it closes.
        PushFormats();
        OpenGroup();
        // The diff starts at caSize; the font is written separately, as the old one for the
        // instruction and the new one for the result.
        CharDiff(inner, caSize);
        Raw("{");
        Word(rwField);
        Raw("{\\*");
        Word(rwFldinst);
        Raw("{");
        Number(rwF, startFont);
        if (IsDateTimeField(f->Instruction) && inner[caLanguage] != startLanguage) Number(rwLang, inner[caLanguage]);
        RawByte(' ');
        // The instruction is written with Compact off, and the flag is put back afterwards. Of the
        // two blanks before the text, the first ends the control word and is swallowed by the
        // reader; the second belongs to the instruction.
        const bool compact = Compact;
        Compact = false;
        RawByte(' ');
        Text(f->Instruction);
        RawByte(' ');
        Compact = compact;
        Raw("}}{");
        Word(rwFldrslt);
        Raw("{");
        Number(rwF, inner[caFont]);
        // Recorded by hand because Number does not go through CharDiff; otherwise the font would
        // be written again with the first text.
        CurChar[caFont] = inner[caFont];
        // A symbol field's result text is held back until its end mark clears the flag.
        if (IsSymbolField(*f)) SuppressText = true;
        break;
    }
    case fkBookmark:
        StarGroup(rwBkmkstart);
        RawByte(' ');
        Text(f->Instruction);
        CloseGroup();
        break;
    case fkNoteReference:
        if (StoryDepth > 0 || !f->NoteText) break;  // a note inside a note has nowhere to go
        PendingNote = f;
        NotePending = true;
        // The two note reference styles are numbered behind the document's own: with StyleCount
        // 12, a footnote gets 13 and an endnote 14. The end mark goes back to 12.
        Number(rwCs, StyleCount + 1 + (f->NoteText->NoteKind == nkEndnote ? 1 : 0));
        break;
    case fkNoteNumberMark: {
        const int32_t story = Doc.StoryOf(CurParagraph ? CurParagraph->Index : 0);
        Number(rwCs, StyleCount + (story == stEndnotes ? 2 : 1));
        break;
    }
    default: break;
    }
    // Reached also when the switch wrote nothing, as for a note inside a note, so that the end
    // mark still finds its field.
    OpenFields.push_back(f);
}

// Finds the paragraphs between a field's start and end marks. The installed lookup answers if
// there is one; otherwise the field's number is taken from its place in FieldTable and the stories
// are searched for it. False if the field is not in the table or the pair of marks is not found.
bool TRtfWriter::StoryFieldRange(const TField& field, TFragment& range) const {
    const TDocFieldLookups& lookups = GetDocFieldLookups();
    if (lookups.FieldRange) return lookups.FieldRange(Doc, field, range);
    // No field table keeps the ranges yet: find the marks themselves. They
    // lie in the stories after the main text.
    int32_t mark = 0;
    for (size_t i = 0; i < Doc.FieldTable.size() && !mark; ++i)
        if (Doc.FieldTable[i].get() == &field) mark = int32_t(i + 1);
    if (!mark) return false;
    int32_t startPar = -1;
    for (int32_t p = Doc.StoryStart(stFootnotes); p < Doc.ParCount(); ++p) {
        const TPar* par = Doc.Par(p);
        const TMemory& c = par->Content;
        for (int32_t off = 0; off + ParTagSize <= c.Size;) {
            // A zero byte begins a tag of ParTagSize bytes; other bytes are text. Stepping over
            // whole tags keeps bytes inside a tag's value from being taken for a new tag.
            if (c.Data[off] != 0) {
                ++off;
                continue;
            }
            const uint8_t kind = TagKindAt(c.Data + off);
            if ((kind == tkFieldStart || kind == tkFieldEnd) && TagValueAt(c.Data + off) == mark) {
                if (kind == tkFieldStart && startPar < 0) startPar = p;
                if (kind == tkFieldEnd && startPar >= 0) {
                    // The range begins at the start of the paragraph with the start mark, not at
                    // the mark itself.
                    MakeFragment(startPar, 0, p, par->BufferOffsetToChar(off), range);
                    return true;
                }
            }
            off += ParTagSize;
        }
    }
    return false;
}

// Writes whole paragraphs of another story in the middle of the current one; only the paragraph
// numbers of the range count. The caller must open a group before and close it after, since the
// writer's state is put back here without a word to the reader.
void TRtfWriter::StoryRange(const TFragment& range, bool dropLastMark) {
    const TCharFormat savedChar = CurChar;
    const TParFormat savedPar = CurPar;
    const TPar* savedParagraph = CurParagraph;
    std::vector<const TField*> savedFields;
    savedFields.swap(OpenFields);
    const bool savedSuppress = SuppressText;
    SuppressText = false;
    ++StoryDepth;
    // The words and the two assignments below belong together: they set reader and writer to the
    // same defaults, from which the first paragraph's differences are counted.
    Word(rwPlain);
    Number(rwF, DefaultCharFormat[caFont]);
    Number(rwFs, DefaultCharFormat[caSize]);
    Word(rwPard);
    CurChar = DefaultCharFormat;
    CurPar = DefaultParFormat;
    const int32_t last = std::min(range.End.Par, Doc.ParCount() - 1);
    for (int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
        const TPar* par = Doc.Par(p);
        // The last character of the last paragraph is its mark; leaving it out avoids an extra
        // empty paragraph at the end of the note. An empty text stays at 0.
        const int32_t end = (p == last && dropLastMark) ? std::max(par->Text.Size - 1, 0) : par->Text.Size;
        Paragraph(p, 0, end);
    }
    // Fields still open at the end of the range are closed here, innermost first. This balances
    // the braces and takes their entries off the format stacks before the outer story goes on.
    for (auto it = OpenFields.rbegin(); it != OpenFields.rend(); ++it) {
        if ((*it)->Kind == fkField) {
            Raw("}}}}");
            PopFormats();
        }
    }
    OpenFields.swap(savedFields);
    --StoryDepth;
    SuppressText = savedSuppress;
    // The caller closes the story's group: the reader is back at these.
    CurChar = savedChar;
    CurParagraph = savedParagraph;
    CurPar = savedPar;
}

void TRtfWriter::Note() {
    // Cleared before the story is written, so the end mark of the reference does not write the
    // note a second time.
    NotePending = false;
    const TField* ref = PendingNote;
    PendingNote = nullptr;
    if (!ref || !ref->NoteText) return;
    const TCharFormat saved = CurChar;
    OpenGroup();
    Word(rwFootnote);
    // An endnote is a footnote group with this extra word.
    if (ref->NoteText->NoteKind == nkEndnote) Word(rwFtnalt);
    TFragment range{};
    // The range found by the marks is preferred; the one stored with the note serves if that
    // search fails.
    if (!StoryFieldRange(*ref->NoteText, range)) range = ref->NoteText->Range;
    StoryRange(range, true);
    CloseGroup();
    CurChar = saved;
}
