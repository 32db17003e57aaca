/*
 * Carries out edits to sections, notes, fields, document properties and outline levels on a TDoc.
 * Most recorded edits follow one pattern: a sub-operation object is built, its Redo performs the
 * change, and AddSubOperation then takes it over for undo. Caret and selection wishes go into
 * doc.PostActions, which MergePostActions or FormatPostActions finishes. Sections are found
 * through a range with SectionsOfRange, or through the break tag at a paragraph's end. Document
 * properties bypass this pattern and change the document directly. InstallSectionWorkers registers
 * four of the functions as operation workers, which unpack pointer arguments before calling them.
 */
#include "editing/structure/Sections.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/FieldTypes.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FieldSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/SectionSubOperations.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/FormatTargets.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/StyleTypes.h"
#include "foundation/styles/Styles.h"

namespace {

// Null until SetDocPropertiesDialog is called; until then EditDocumentProperties returns false and
// leaves the document alone.
TDocPropertiesDialog gPropertiesDialog = nullptr;

// The style whose name is `name` with its last digit replaced; -1 none.
int32_t SiblingStyle(const TStyleList& styles, const std::string& name, int32_t digit) {
    // Just the last character is looked at and swapped, so "Name 12" with digit 4 becomes "Name
    // 14". `digit` must be 0 to 9 for the result to end in a digit.
    if (name.empty() || name.back() < '1' || name.back() > '9') return -1;
    std::string other = name;
    other.back() = char('0' + digit);
    return styles.FindByName(other);
}

// The section whose break ends the paragraph (behind any field marks).
TSection* SectionEndingPar(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) return nullptr;
    // Walks back from the end of the content one tag at a time, as field marks may stand behind
    // the break. The loop stops at the first thing that is not a field mark, and that must be the
    // break itself.
    int32_t off = p->Content.Size;
    while (IsTagBefore(p->Content, off) && IsFieldMarkKind(TagKindAt(p->Content.Data + off - ParTagSize)))
        off -= ParTagSize;
    if (!IsTagBefore(p->Content, off) || TagKindAt(p->Content.Data + off - ParTagSize) != tkSectionBreak)
        return nullptr;
    // The break tag carries the handle of the section it ends, so no paragraph ranges are needed
    // here and the answer does not depend on UpdateSections.
    return doc.SectionByHandle(TagValueAt(p->Content.Data + off - ParTagSize));
}

}  // namespace

void FormatSections(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TSectFormat& format) {
    auto work = FormatWorkFragments(doc, fragments, range);
    TFragment bounds;
    // The work fragments are reduced to one range, and both the section lookup and the recorded
    // step use that range.
    work->Bounds(bounds);
    // Parts of the format that are not given keep each section's own: the
    // break kind (any value but 0-3), the column layout (column count not
    // set), the line between and the equal-width switch (not set).
    const std::vector<TSection*> sections = doc.SectionsOfRange(bounds);
    // Holds one complete format per section, in the order of `sections`; the step gets this list
    // together with the same bounds.
    std::vector<TSectFormat> formats;
    bool changes = false;
    for (const TSection* s : sections) {
        TSectFormat f = format;
        if (f.BreakKind < sbContinuous || f.BreakKind > sbOddPage) f.BreakKind = s->Format.BreakKind;
        // The column count decides for the whole layout: without it, spacing and widths in
        // `format` are ignored too. With sections of 1 and 3 columns and a format that gives just
        // LineBetween, the sections keep 1 and 3 columns and both take the line.
        if (f.ColumnCount == NotSet) {
            f.ColumnCount = s->Format.ColumnCount;
            f.ColumnSpacing = s->Format.ColumnSpacing;
            f.EqualColumns = s->Format.EqualColumns;
            std::copy(std::begin(s->Format.Columns), std::end(s->Format.Columns), std::begin(f.Columns));
        }
        if (f.EqualColumns == NotSet) f.EqualColumns = s->Format.EqualColumns;
        if (f.LineBetween == NotSet) f.LineBetween = s->Format.LineBetween;
        // One differing section is enough to record the step, which then holds the formats of the
        // unchanged sections as well.
        changes |= std::memcmp(&f, &s->Format, sizeof f) != 0;
        formats.push_back(f);
    }
    if (!changes) return;
    auto step = std::make_unique<TFormatSectOperation>(doc, bounds, std::move(formats));
    step->Redo();
    AddSubOperation(doc, std::move(step));
    FormatPostActions(doc, false);
}

bool ChangeSectionBreak(TDoc& doc, int32_t par, int32_t kind) {
    TSection* section = SectionEndingPar(doc, par);
    // A paragraph that ends in an ordinary mark has no section here, so it is refused before any
    // step is built.
    if (!section || section->Format.BreakKind == kind) return false;
    auto step = std::make_unique<TChangeSectBreakOperation>(doc, kind, par);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    doc.PostActions->Selection->Reset();
    // Start and end are the same position, so the selection collapses to the caret.
    doc.PostActions->Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    doc.PostActions->Caret = doc.Caret;
    MergePostActions(doc);
    return true;
}

namespace {

// The section that stays takes the formatting of another; the break that
// ends paragraph `par` goes into a paragraph of its own, in the format of
// the text before it, for the caller to delete.
void AssignAndSeparateBreak(TDoc& doc, TSection& staying, TSection& formatting, int32_t par) {
    auto assign = std::make_unique<TAssignSectOperation>(doc, staying, formatting);
    assign->Redo();
    AddSubOperation(doc, std::move(assign));
    TMemory cr;
    cr.AppendByte('\r');
    // The paragraph's length counts its closing break, so one less is the place just before it. If
    // paragraph 7 holds "abc" and the break, its length is 4 and the new mark goes in at offset 3:
    // paragraph 7 becomes "abc" with a normal mark, and paragraph 8 holds the break alone. The max
    // keeps the offset from going below 0.
    const TDocPos before{par, std::max(ParLength(doc, par) - 1, 0), 0, 0};
    UpdateFormatState(doc, before, true);
    InsertText(doc, cr, before, 0);
}

}  // namespace

bool MergeSections(TDoc& doc, TSection& section, TSection& neighbour) {
    // FirstPar and LastPar are compared and used below, so they must be brought up to date first.
    doc.UpdateSections();
    TSection* earlier = section.FirstPar < neighbour.FirstPar ? &section : &neighbour;
    TSection* later = earlier == &section ? &neighbour : &section;
    const int32_t last = earlier->LastPar;
    // The earlier section must end in its own break, or nothing is changed. That the two sections
    // adjoin is not checked here; the caller has to pass neighbours.
    if (SectionEndingPar(doc, last) != earlier) return false;
    // The section that stays is the later one: it takes the chosen formatting.
    // The break goes into a paragraph of its own and is deleted there, so
    // the text before it keeps its paragraph.
    AssignAndSeparateBreak(doc, *later, section, last);
    // After the separation the break is the single character of paragraph last + 1, so offsets 0
    // to 1 cover exactly it. When `section` is itself the later one, the assignment above had the
    // same section as source and target.
    DeleteRange(doc, TDocPos{last + 1, 0, 0, 0}, TDocPos{last + 1, 1, 0, 0}, ifKeepOrphans);
    // Paragraph ranges of the sections no longer hold once the break is gone; the flag marks them
    // for recomputing.
    doc.SetFlag(dfSectionsDirty, true);
    doc.PostActions->Caret = TDocPos{last, 0, 0, 0};
    MergePostActions(doc);
    return true;
}

bool DeleteSection(TDoc& doc, TSection& section) {
    doc.UpdateSections();
    // Copied before any edit, as the positions below are worked out from the paragraph numbers of
    // the untouched document.
    const int32_t first = section.FirstPar, last = section.LastPar;
    // A document's single section cannot be deleted.
    if (doc.Sections.size() < 2 || !doc.Par(first) || !doc.Par(last)) return false;
    // The range runs over the section's text and the break that ends it.
    TDocPos start{first, 0, 0, 0};
    TDocPos end{last, ParLength(doc, last), 0, 0};
    TDocPos caret = start;
    if (doc.Sections.back().get() == &section) {
        // The last section has no break of its own: the break that ends the
        // one before goes into a paragraph of its own and is deleted with
        // this section's text, and the section that stays (the last one,
        // which the document's end keeps) takes the formatting of the one
        // whose break went.
        TSection* previous = doc.Sections[doc.Sections.size() - 2].get();
        // Sections follow each other without a gap, so the previous one's break ends the paragraph
        // just before this section.
        const int32_t breakPar = first - 1;
        if (!previous || !doc.Par(breakPar)) return false;
        AssignAndSeparateBreak(doc, section, *previous, breakPar);
        // Separating the break adds a paragraph and moves this section down by one, while `start`
        // stays. With the last section in paragraphs 5 to 9, the break of paragraph 4 moves into
        // the new paragraph 5 and the text to 6 to 10; the range from 5 to the end of 10 takes
        // both.
        end = TDocPos{last + 1, ParLength(doc, last + 1), 0, 0};
        // The caret goes before the mark of the paragraph that used to hold the break, since
        // `start` lies in the deleted range.
        caret = TDocPos{breakPar, std::max(ParLength(doc, breakPar) - 1, 0), 0, 0};
    }
    DeleteText(doc, nullptr, start, end, ifBackward | ifNoSectionTransfer);
    doc.SetFlag(dfSectionsDirty, true);
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    MergePostActions(doc);
    return true;
}

void FormatNotes(TDoc& doc, const TFragment& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteRef, const TCharFormat& endnoteRef) {
    for (uint8_t kind : {uint8_t(nkFootnote), uint8_t(nkEndnote)}) {
        const TCharFormat& wanted = kind == nkFootnote ? footnoteRef : endnoteRef;
        const TCharFormat& now = kind == nkFootnote ? doc.FootnoteRefFormat : doc.EndnoteRefFormat;
        // Compared before the step below runs, while the document still has its old reference
        // formats.
        if (wanted == now) continue;
        // The ranges are gathered first and formatted afterwards, so FormatFont does not run while
        // the field table is being walked.
        std::vector<TFragment> targets;
        for (const auto& f : doc.FieldTable) {
            if (!f) continue;
            // A reference has its kind on the note text field it points to; without that field it
            // is passed over.
            const TField* text = f->Kind == fkNoteReference ? f->NoteText : nullptr;
            TFragment r;
            if (f->Kind == fkNoteNumberMark) {
                // A number mark belongs to the note text it opens.
                if (!FindFieldRange(doc, *f, r)) continue;
                // The story in which the mark lies tells footnotes from endnotes.
                const int32_t story = doc.StoryOf(r.Start.Par);
                if (story != (kind == nkFootnote ? stFootnotes : stEndnotes)) continue;
                targets.push_back(r);
            } else if (text && text->NoteKind == kind && FindFieldRange(doc, *f, r)) {
                targets.push_back(r);
            }
        }
        for (size_t i = targets.size(); i-- > 0;) FormatFont(doc, nullptr, &targets[i], wanted, 0);
    }
    // The step wants one set of options per section, so the same values are repeated n times.
    const size_t n = doc.SectionsOfRange(range).size();
    auto step = std::make_unique<TFormatNotesOperation>(doc, range, std::vector<TNoteOptions>(n, footnotes),
                                                        std::vector<TNoteOptions>(n, endnotes), footnoteRef, endnoteRef);
    // The step exchanges: what it holds afterwards is the state before.
    TCharFormat fBefore = doc.FootnoteRefFormat, eBefore = doc.EndnoteRefFormat;
    std::vector<TNoteOptions> sBefore;
    // Two entries per section, footnotes then endnotes: the second section's are at index 2 and 3.
    // The comparison loop below reads them back in the same order.
    for (TSection* s : doc.SectionsOfRange(range)) sBefore.push_back(s->FootnoteOptions), sBefore.push_back(s->EndnoteOptions);
    step->Redo();
    bool changed = !(fBefore == doc.FootnoteRefFormat) || !(eBefore == doc.EndnoteRefFormat);
    size_t i = 0;
    for (TSection* s : doc.SectionsOfRange(range)) {
        const TNoteOptions& a = sBefore[i++];
        const TNoteOptions& b = sBefore[i++];
        auto same = [](const TNoteOptions& x, const TNoteOptions& y) {
            return x.Position == y.Position && x.NumberFormat == y.NumberFormat && x.StartAt == y.StartAt &&
                   x.Restart == y.Restart;
        };
        changed |= !same(a, s->FootnoteOptions) || !same(b, s->EndnoteOptions);
    }
    if (!changed) {
        // Nothing differed, so the exchange is reversed and the step is dropped without an undo
        // record.
        step->Undo();
        return;
    }
    AddSubOperation(doc, std::move(step));
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    MergePostActions(doc);
}

void ChangeFieldProperties(TDoc& doc, const std::vector<TField*>& fields, uint8_t type,
                           const std::vector<std::string>& arguments) {
    // Null entries are skipped but still count, so arguments[i] keeps belonging to fields[i].
    for (size_t i = fields.size(); i-- > 0;) {
        TField* f = fields[i];
        if (!f) continue;
        std::string instruction(FieldTypeNameOf(type));
        // Arguments may be fewer than fields: with three fields and one argument, the first gets
        // "NAME argument" and the other two the bare name. The reference keeps the string made
        // here alive until the end of the round.
        const std::string& argument = i < arguments.size() ? arguments[i] : std::string();
        if (!argument.empty()) instruction += " " + argument;
        auto step = std::make_unique<TChangeFieldPropsOperation>(doc, *f, type, instruction);
        step->Redo();
        AddSubOperation(doc, std::move(step));
        TFragment r;
        // The range is looked up after Redo, when the new instruction is in place, and the update
        // is limited to fields of the new type.
        if (FindFieldRange(doc, *f, r)) UpdateFields(doc, nullptr, &r, FieldTypes({int32_t(type)}));
    }
}

void SetDocPropertiesDialog(TDocPropertiesDialog dialog) { gPropertiesDialog = dialog; }

bool EditDocumentProperties(TDoc& doc) {
    if (!gPropertiesDialog) return false;
    // The dialog works on copies, so a cancel leaves the document as it was. The values must stand
    // in the member order of TDocPropertyTexts; they share one type, so a swap would compile.
    TDocPropertyTexts texts{doc.DocProps.Title, doc.DocProps.Subject, doc.DocProps.Author, doc.DocProps.Keywords,
                            doc.DocProps.Comments};
    if (!gPropertiesDialog(texts)) return false;
    doc.DocProps.Title = texts.Title;
    doc.DocProps.Subject = texts.Subject;
    doc.DocProps.Author = texts.Author;
    doc.DocProps.Keywords = texts.Keywords;
    doc.DocProps.Comments = texts.Comments;
    doc.SetFlag(dfPageFieldsStale, true);
    // No undo step holds the old properties: no state in the undo list
    // matches the saved file any more.
    doc.SavedUndoIndex = NotSet;
    doc.SetModified(true);
    return true;
}

void SetOutlineLevel(TDoc& doc, int32_t first, int32_t last, int32_t level) {
    if (!doc.Par(first) || !doc.Par(last) || !doc.Styles) return;
    TFragment range{TDocPos{first, 0, 0, 0}, TDocPos{last, 1, 0, 0}};
    // The first paragraph alone decides which way is taken below; the result is applied to the
    // whole range.
    TPar& p = *doc.Par(first);
    TStyle* s = doc.Styles->Style(p.Format[paStyle]);
    // The level a style gives by itself, starting from the default paragraph format, which is also
    // the answer for a null style.
    auto outlineOf = [&](const TStyle* st) {
        TParFormat f = DefaultParFormat;
        if (st) EffectiveStyleFormat(doc, *const_cast<TStyle*>(st), nullptr, &f, 0);
        return f[paOutlineLevel];
    };
    auto setDirectly = [&](int32_t value) {
        TParFormat only;
        // Attributes left at NotSet are not part of the change, so the outline level is the one
        // value given.
        for (int i = 0; i < ParAttributeCount; ++i) only[i] = NotSet;
        only[paOutlineLevel] = value;
        FormatParagraphs(doc, nullptr, &range, only);
    };
    if (level >= 9) {
        if (s && outlineOf(s) != 9) ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, 0);
        // Read again from the document, as applying the style may already have brought the level
        // to 9; the direct setting is for paragraphs where it did not.
        if (doc.Par(first)->Format[paOutlineLevel] != 9) setDirectly(9);
        return;
    }
    level = std::clamp(level, 0, 8);
    if (s && s->IsHeading()) {
        // Levels count from 0 and heading styles from 1: level 2 gives the type stylHeading1 + 2,
        // the third heading.
        const int32_t heading = EnsureStyleType(doc, stylHeading1 + level);
        ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, heading);
        return;
    }
    const int32_t present = p.Format[paOutlineLevel];
    // Other numbered style families qualify when the last digit of the name agrees with the
    // paragraph's level, counted from 1. For "Name 2" at level 1 and a wanted level 3, the sibling
    // is "Name 4", and it is applied only if its own format gives level 3.
    if (s && present != 9 && present >= 0 && present <= 8 && !s->Name.empty() && s->Name.back() == char('1' + present)) {
        const int32_t other = SiblingStyle(*doc.Styles, s->Name, level + 1);
        if (other >= 0 && outlineOf(doc.Styles->Style(other)) == level) {
            ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, other);
            return;
        }
    }
    // Reached when no matching style exists: the style stays and the level is set on the
    // paragraphs themselves.
    setDirectly(level);
}

void InstallSectionWorkers() {
    SetOperationWorker(okFormatSections, {[](TDoc& doc, TOperationArgs a) {
                                              // The first two arguments may be null, which
                                              // FormatSections accepts; the format is dereferenced
                                              // and must be there.
                                              if (a.size() < 3 || !a[2]) return false;
                                              FormatSections(doc, static_cast<const TCompoundFragment*>(a[0]),
                                                             static_cast<const TFragment*>(a[1]),
                                                             *static_cast<const TSectFormat*>(a[2]));
                                              return true;
                                          },
                                          {},
                                          {}});
    SetOperationWorker(okChangeSectionBreak, {[](TDoc& doc, TOperationArgs a) {
                                                  if (a.size() < 2 || !a[0] || !a[1]) return false;
                                                  // The casts are unchecked, so callers must pass
                                                  // exactly these types: an int32_t for the paragraph,
                                                  // but a uint8_t for the kind. The result is false
                                                  // when the break did not change.
                                                  return ChangeSectionBreak(doc, *static_cast<const int32_t*>(a[0]),
                                                                            *static_cast<const uint8_t*>(a[1]));
                                              },
                                              {},
                                              {}});
    SetOperationWorker(okAssignSectionFormat, {[](TDoc& doc, TOperationArgs a) {
                                                   if (a.size() < 2 || !a[0] || !a[1]) return false;
                                                   // The order of the arguments matters: the first
                                                   // section's formatting survives the merge.
                                                   return MergeSections(doc, *static_cast<TSection*>(a[0]),
                                                                        *static_cast<TSection*>(a[1]));
                                               },
                                               {},
                                               {}});
    SetOperationWorker(okFieldProperties, {[](TDoc& doc, TOperationArgs a) {
                                               if (a.size() < 2 || !a[0] || !a[1]) return false;
                                               // Stands in when the third argument is absent or
                                               // null, so the fields get the bare type name. It is
                                               // static because `args` points to it.
                                               static const std::vector<std::string> none;
                                               const auto* args = a.size() > 2 && a[2]
                                                                      ? static_cast<const std::vector<std::string>*>(a[2])
                                                                      : &none;
                                               ChangeFieldProperties(doc, *static_cast<const std::vector<TField*>*>(a[0]),
                                                                     *static_cast<const uint8_t*>(a[1]), *args);
                                               return true;
                                           },
                                           {},
                                           {}});
}
