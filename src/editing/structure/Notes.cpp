/*
 * Inserts footnotes and endnotes, converts one kind into the other, and keeps the note texts of
 * each story in the order of their references in the document. A note is three linked fields: the
 * reference in the text, the note text in its story, and the number mark that opens that text.
 * InsertNote and ConvertNotes build or move whole paragraphs as undo sub-operations, then call
 * ReorderNoteTexts, which also serves as a field table hook. Positions shift with every step, so
 * ranges are looked up again from the fields instead of being carried along.
 */
#include "editing/structure/Notes.h"

#include <algorithm>
#include <memory>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FieldSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "document/undo/TextSubOperations.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/StoryInsert.h"
#include "editing/structure/StyleTypes.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"

namespace {

// The Windows character set of a locale's ANSI code page.
int32_t CharsetOfLocale(uint32_t locale) {
    // The low ten bits are the primary language, so regional variants share a case: 0x0419 gives
    // 0x19 and so 204. Chinese alone needs the whole identifier, because 0x0804 is written in
    // simplified characters (134) and the others here get 136.
    switch (locale & 0x3FF) {
    case 0x19: case 0x02: case 0x23: case 0x22: return 204;  // Cyrillic
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x24: return 238;  // Central European
    case 0x08: return 161;
    case 0x1F: return 162;
    case 0x0D: return 177;
    case 0x01: return 178;
    case 0x11: return 128;
    case 0x12: return 129;
    case 0x04: return (locale & 0xFFFF) == 0x0804 ? 134 : 136;
    case 0x1E: return 222;
    default: return 0;
    }
}

// Hands the field to the table, which deletes it from then on. The returned slot number counts
// from 1, being the size after the push, so 0 is free to mean "no field" in AppendMark.
int32_t NewSlot(TDoc& doc, TField* field) {
    doc.FieldTable.push_back(TOwned<TField>(field, [](TField* f) { delete f; }));
    doc.SetFlag(dfFieldTableDirty, true);
    return int32_t(doc.FieldTable.size());
}

// Writes just the attributes the reference look sets. The rest stay as the full format written
// just before by AppendMarkRun.
void AppendRefFormat(TMemory& content, const TCharFormat& refFormat) {
    for (int32_t k = 0; k < CharAttributeCount; ++k)
        if (refFormat[k] != NotSet) AppendParagraphTag(content, uint8_t(k), refFormat[k]);
}

// The mark: the note-mark character for a numbered note, else the custom
// mark's characters (in its font, inside a SYMBOL field, when one is named).
void AppendMark(TDoc& doc, TMemory& content, const TInsertNoteParams& params, std::vector<TField*>& made) {
    if (params.CustomMark.empty()) {
        AppendParagraphTag(content, tkSpecialChar, scNoteMark);
        return;
    }
    // Stays 0 when no font is named, and then neither the start nor the end mark of a SYMBOL field
    // is written.
    int32_t symbolMark = 0;
    if (!params.MarkFont.empty()) {
        auto* symbol = new TField;
        symbol->Kind = fkField;
        symbol->Type = ftSymbol;
        symbolMark = NewSlot(doc, symbol);
        // Recorded so that InsertNote hands this field to the keep-fields step with the others.
        made.push_back(symbol);
        // Symbol fonts keep their own character set; others take the one
        // of the mark's language.
        const std::string& name = params.MarkFont;
        // Without a font manager, or when it does not know the family, the font's name decides
        // whether it is a symbol font.
        const int32_t family = FontManager ? FontManager->FamilyIndex(name) : -1;
        const bool symbolFont = family >= 0 ? FontManager->Families[size_t(family)].Charset == 2
                                            : name == "Symbol" || name.rfind("Wingdings", 0) == 0 ||
                                                  name == "Webdings" || name == "Marlett";
        const int32_t charset = symbolFont ? 2 : CharsetOfLocale(params.Locale);
        int32_t font = FontManager ? FontManager->FontIndex(name, charset, true) : 0;
        // The field instruction names the first character of the mark only, while the loop below
        // writes out all of them as the field's content.
        symbol->Instruction = BuildSymbolField(int32_t(params.CustomMark[0]), params.MarkFont);
        AppendParagraphTag(content, tkFieldStart, symbolMark);
        AppendParagraphTag(content, caFont, font);
    }
    for (char16_t c : params.CustomMark) {
        // Characters above 127 need a tag, those from 32 to 127 go in as plain bytes, and control
        // characters are left out.
        if (c > 127) AppendParagraphTag(content, tkUnicodeChar, int32_t(c));
        else if (c >= 32) content.AppendByte(uint8_t(c));
    }
    if (symbolMark) AppendParagraphTag(content, tkFieldEnd, symbolMark);
}

// A field around the mark in the reference look, the text's format stated
// before and after it.
void AppendMarkRun(TDoc& doc, TMemory& content, int32_t mark, const TCharFormat& format, const TCharFormat& refFormat,
                   const TInsertNoteParams& params, std::vector<TField*>& made) {
    AppendParagraphTag(content, tkFieldStart, mark);
    AppendFormatTags(content, format);
    AppendRefFormat(content, refFormat);
    AppendMark(doc, content, params, made);
    AppendParagraphTag(content, tkFieldEnd, mark);
    AppendFormatTags(content, format);
}

// First and Last are paragraph numbers, both inclusive. Reference is where the note's mark stands
// in the text, the key ReorderNoteTexts sorts by.
struct TNoteSpan {
    TField* Text;
    int32_t First;
    int32_t Last;
    TFragment Reference;
};

std::vector<TNoteSpan> NoteSpans(TDoc& doc, int32_t story) {
    std::vector<TNoteSpan> out;
    for (const auto& f : doc.FieldTable) {
        if (!f || f->Kind != fkNoteText) continue;
        TFragment r, ref{};
        if (!FindFieldRange(doc, *f, r) || doc.StoryOf(r.Start.Par) != story) continue;
        if (f->Reference) FindFieldRange(doc, *f->Reference, ref);
        // The end mark stands after the last paragraph's mark.
        int32_t last = r.End.Par;
        out.push_back({f.get(), r.Start.Par, last, ref});
    }
    // The field table is in order of creation, so the spans are sorted into the order in which the
    // notes stand in the story.
    std::sort(out.begin(), out.end(), [](const TNoteSpan& a, const TNoteSpan& b) { return a.First < b.First; });
    return out;
}

}  // namespace

std::vector<TField*> NoteTextsOf(TDoc& doc, int32_t story) {
    std::vector<TField*> out;
    for (const TNoteSpan& s : NoteSpans(doc, story)) out.push_back(s.Text);
    return out;
}

// Sorts each story by moving whole blocks of paragraphs, where target is the first paragraph not
// yet settled. If note A fills paragraphs 10-11 and B is 12, but B's reference comes first, B
// moves to 10 and target becomes 11; A now stands at 11-12, stays, and target becomes 13. Notes
// already in order add no undo steps.
void ReorderNoteTexts(TDoc& doc) {
    if (doc.Flag(dfNoNoteReorder) || FieldMarkNesting(doc) > 0) return;
    for (int32_t story : {int32_t(stFootnotes), int32_t(stEndnotes)}) {
        if (doc.StoryParCount[story] == 0) continue;
        std::vector<TNoteSpan> spans = NoteSpans(doc, story);
        std::vector<TNoteSpan> order = spans;
        // Stable, so notes whose references compare equal keep their present order.
        std::stable_sort(order.begin(), order.end(), [](const TNoteSpan& a, const TNoteSpan& b) {
            return CompareDocPos(a.Reference.Start, b.Reference.Start) < 0;
        });
        int32_t target = doc.StoryStart(story);
        for (const TNoteSpan& wanted : order) {
            // Where that note stands now (earlier moves shifted it).
            TFragment r;
            if (!FindFieldRange(doc, *wanted.Text, r)) continue;
            const int32_t s = r.Start.Par, e = r.End.Par;
            if (target < s) {
                auto step = std::make_unique<TMoveParsOperation>(doc, s, e - s + 1, target);
                step->Redo();
                AddSubOperation(doc, std::move(step));
                target += e - s + 1;
            } else {
                target = e + 1;
            }
        }
    }
}

// Puts the reference at the caret, or in place of the first selected fragment, then the note text
// into its story, and leaves the caret in the note ready for typing. Any Story other than
// stEndnotes makes a footnote.
void InsertNote(TDoc& doc, const TInsertNoteParams& params) {
    const int32_t story = params.Story == stEndnotes ? stEndnotes : stFootnotes;
    TDocPos at = doc.Caret;
    if (HasSelection(doc)) {
        TFragment f = doc.Selection->Items(0);
        at = f.Start;
        DeleteRange(doc, f.Start, f.End, 0, &at);
    }
    TCharFormat F;
    // Read after the deletion, at the position DeleteRange reported back, so the format is that of
    // the place where the mark really goes.
    ParCharFormatAt(doc, at.Par, at.Offset, F);
    const TCharFormat& refFormat = story == stEndnotes ? doc.EndnoteRefFormat : doc.FootnoteRefFormat;

    auto* R = new TField;
    R->Kind = fkNoteReference;
    R->AutoNumber = params.CustomMark.empty() ? 1 : 0;
    auto* T = new TField;
    T->Kind = fkNoteText;
    T->NoteKind = story == stEndnotes ? nkEndnote : nkFootnote;
    T->Reference = R;
    R->NoteText = T;
    auto* N = new TField;
    N->Kind = fkNoteNumberMark;
    // AppendMark adds a SYMBOL field each time it runs with a custom mark and a font. It runs once
    // for the reference and once for the note, so the list then ends with five fields.
    std::vector<TField*> made{R, T, N};
    const int32_t rMark = NewSlot(doc, R), tMark = NewSlot(doc, T), nMark = NewSlot(doc, N);

    TMemory ref;
    AppendMarkRun(doc, ref, rMark, F, refFormat, params, made);
    // Until the note text is in its story the pair is incomplete, so reordering is held off here
    // and done once by the call further down.
    doc.PushFlag(dfNoNoteReorder);
    UpdateFormatState(doc, at, true);
    InsertContent(doc, ref, at, ifHasFollowingFormat, doc.StoryOf(at.Par), 0);
    doc.PopFlag();

    const int32_t style = EnsureStyleType(doc, story == stEndnotes ? stylEndnoteText : stylFootnoteText);
    TCharFormat G = DefaultCharFormat;
    if (TStyle* s = doc.Styles ? doc.Styles->Style(style) : nullptr) EffectiveStyleFormat(doc, *s, &G, nullptr, 0);
    doc.TypingFormat = G;

    TMemory note;
    // The text field encloses the paragraph's end character, so its end mark falls in the note's
    // last paragraph. NoteSpans and ConvertNotes rely on that when they take the range's end
    // paragraph as part of the note.
    AppendParagraphTag(note, tkFieldStart, tMark);
    AppendMarkRun(doc, note, nMark, G, refFormat, params, made);
    note.AppendByte(' ');
    AppendParagraphTag(note, tkSpecialChar, scParagraphEnd);
    AppendParagraphTag(note, tkFieldEnd, tMark);
    note.AppendByte(ContentParSeparator);
    TParFormat noteFormat = DefaultParFormat;
    noteFormat[paStyle] = style;
    note.AppendByte(ContentParFormat);
    note.Append(&noteFormat, int32_t(sizeof(TParFormat)));

    // The note goes first into its story; when the story is empty it is
    // made at the start of the next one and handed over.
    const int32_t first = doc.StoryStart(story);
    doc.PushFlag(dfTypeBeforeFieldStarts);
    doc.PushFlag(dfTypeBeforeBookmarks);
    // The 1 is the number of paragraph breaks in the content, the single separator appended above;
    // the reference has none and passes 0.
    InsertAtStoryStart(doc, note, story, 1);
    doc.PopFlags(2);
    AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, made));
    ReorderNoteTexts(doc);

    TFragment textRange;
    int32_t notePar = first;
    // Reordering may have carried the note away from the story's start, so it is found through its
    // field, and the old start is only the fallback.
    if (FindFieldRange(doc, *T, textRange)) notePar = textRange.Start.Par;
    TFragment parRange{TDocPos{notePar, 0, 0, 0}, TDocPos{notePar, 1, 0, 0}};
    ApplyStyle(doc, nullptr, &parRange, nullptr, nullptr, true, style);
    // A numbered note has one mark character, a custom mark as many as its string. One more steps
    // over the space: offset 2 for a numbered note, 3 for the mark "**".
    const int32_t markLength = std::max<int32_t>(1, int32_t(params.CustomMark.size()));
    TDocPos caret{notePar, markLength + 1, 0, 0};
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

// Each note goes to the story it is not in, so a mixed list swaps both ways. Null entries, fields
// that are no note texts and notes without a range are skipped.
void ConvertNotes(TDoc& doc, const std::vector<TField*>& noteTexts) {
    std::vector<TField*> converted;
    // Last first: every block lands at the start of the other story, in front of the one moved
    // before it, so the notes keep their relative order.
    for (size_t i = noteTexts.size(); i-- > 0;) {
        TField* T = noteTexts[i];
        TFragment r;
        if (!T || T->Kind != fkNoteText || !FindFieldRange(doc, *T, r)) continue;
        // The story a text stands in decides the direction, not its NoteKind, which this loop
        // leaves alone.
        const int32_t from = doc.StoryOf(r.Start.Par);
        if (from != stFootnotes && from != stEndnotes) continue;
        const int32_t to = from == stFootnotes ? stEndnotes : stFootnotes;
        const int32_t style = EnsureStyleType(doc, to == stEndnotes ? stylEndnoteText : stylFootnoteText);
        FindFieldRange(doc, *T, r);
        TFragment pars{TDocPos{r.Start.Par, 0, 0, 0}, TDocPos{r.End.Par, 1, 0, 0}};
        ApplyStyle(doc, nullptr, &pars, nullptr, nullptr, true, style);
        FindFieldRange(doc, *T, r);
        const int32_t count = r.End.Par - r.Start.Par + 1;
        // The other story's start, with the block taken out: before the
        // block for an endnote turning into a footnote, after it otherwise.
        int32_t destination = doc.StoryStart(to);
        // With a footnote at paragraphs 20-21 and the endnotes starting at 25, the destination is
        // 25 - 2 = 23. An endnote at 25 going to footnotes that start at 20 keeps 20.
        if (destination > r.Start.Par) destination -= count;
        auto step = std::make_unique<TMoveParsOperation>(doc, r.Start.Par, count, destination);
        step->StoryChange = 1;
        step->FromStory = from;
        step->ToStory = to;
        step->Redo();
        AddSubOperation(doc, std::move(step));
        // Inserted at the front to undo the backward loop, so that front() is the first converted
        // note of the list, where the caret goes.
        converted.insert(converted.begin(), T);
    }
    if (converted.empty()) return;
    auto kinds = std::make_unique<TConvertNotesOperation>(doc, converted);
    kinds->Redo();
    AddSubOperation(doc, std::move(kinds));
    doc.SetFlag(dfFieldTableDirty, true);
    // The moved blocks stand ahead of the notes already in that story; this sorts them in among
    // those by reference.
    ReorderNoteTexts(doc);
    TFragment r;
    TDocPos caret = doc.Caret;
    if (FindFieldRange(doc, *converted.front(), r)) caret = TDocPos{r.Start.Par, 0, 0, 0};
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

void InstallNoteWorkers() {
    TFieldTableHooks hooks;
    hooks.ReorderNoteTexts = ReorderNoteTexts;
    SetFieldTableHooks(hooks);
    SetOperationWorker(okInsertNote, {[](TDoc& doc, TOperationArgs a) {
                                          if (a.empty() || !a[0]) return false;
                                          InsertNote(doc, *static_cast<const TInsertNoteParams*>(a[0]));
                                          return true;
                                      },
                                      {},
                                      {}});
    // An argument list comes first, even an empty one, then the note texts in the selection, then
    // the one around the caret. The result tells whether there was anything to convert, not
    // whether a note was converted.
    SetOperationWorker(okConvertNotes, {[](TDoc& doc, TOperationArgs a) {
                                            std::vector<TField*> list;
                                            if (!a.empty() && a[0]) list = *static_cast<const std::vector<TField*>*>(a[0]);
                                            else if (HasSelection(doc)) FieldsInFragment(doc, *doc.Selection, fkNoteText, list);
                                            else if (TField* t = FieldAt(doc, doc.Caret, nullptr, {}, AnyFieldType, fkNoteText))
                                                list.push_back(t);
                                            ConvertNotes(doc, list);
                                            return !list.empty();
                                        },
                                        {},
                                        {}});
}
