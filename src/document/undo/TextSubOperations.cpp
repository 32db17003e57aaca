// Text steps: insert/remove of tagged content and in-place replacement.
#include "document/undo/TextSubOperations.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"

#include "document/undo/TagEdit.h"

namespace {
using undo_tags::ByteAfterChar;
using undo_tags::FormatAtByte;
using undo_tags::SkipAttributeTags;
using undo_tags::Touch;
using undo_tags::TouchKeepingLines;

// Tags at the join that give the text after it the format it had.
int32_t InsertJoinTags(TMemory& c, int32_t at, const TCharFormat& have, const TCharFormat& want) {
    // Compares the two formats attribute by attribute and writes a tag for each difference, so
    // equal formats insert nothing and return 0. The caller keeps the count in JoinTags, because
    // the insertion needs it to take out exactly these tags.
    int32_t n = 0;
    for (int i = 0; i < CharAttributeCount; ++i) {
        if (have[i] == want[i]) continue;
        // Each tag goes behind those already written: with two differences the second lands at at
        // + ParTagSize.
        undo_tags::InsertTag(c, at + n * ParTagSize, uint8_t(i), want[i]);
        ++n;
    }
    return n;
}

// Takes out at most count attribute tags at the offset and stops early at text or another kind of
// tag, so a count that is too large deletes no characters.
void RemoveJoinTags(TMemory& c, int32_t at, int32_t count) {
    int32_t off = at;
    int32_t n = SkipAttributeTags(c, off, count);
    c.Delete(at, n * ParTagSize);
}

// The tags behind the content's last character or separator.
void TrailingTagsOf(const TMemory& c, TMemory& tags) {
    int32_t off = 0, afterLast = 0;
    while (off < c.Size) {
        const uint8_t b = c.Data[off];
        if (b == 0) {
            // A tag standing for a character (a special character, a
            // picture) counts as one.
            if (off + ParTagSize <= c.Size && IsCharacterKind(TagKindAt(c.Data + off))) afterLast = off + ParTagSize;
            off += ParTagSize;
        } else if (b == ContentParSeparator) {
            afterLast = ++off;
            // The format behind a separator is raw data that may hold zero bytes. It must be
            // stepped over whole, or one of them would be read as the start of a tag.
            if (off < c.Size && c.Data[off] == ContentParFormat) afterLast = off += 1 + int32_t(sizeof(TParFormat));
        } else {
            afterLast = ++off;
        }
    }
    // The steps above may run past the end when a tag or format is cut short; the clamp keeps the
    // size below from going negative.
    afterLast = std::min(afterLast, c.Size);
    tags.SetData(c.Data + afterLast, c.Size - afterLast);
}

// Whether tags put before a paragraph's content leave the format of all
// its text as it is: attribute tags only, each set again by the
// paragraph's own tags before its first character.
bool RestatedAtStart(const uint8_t* tags, int32_t size, const TMemory& content) {
    if (size % ParTagSize != 0) return false;
    std::bitset<tkLastAttribute + 1> restated;
    for (int32_t i = 0; i + ParTagSize <= content.Size && content.Data[i] == 0; i += ParTagSize) {
        const int kind = TagKindAt(content.Data + i);
        if (!IsAttributeKind(kind)) break;
        restated.set(size_t(kind));
    }
    // For example, a stretch that sets attribute 3 passes when the content also begins with a tag
    // for attribute 3, and fails when the content begins with a character. An empty stretch
    // passes.
    for (int32_t i = 0; i < size; i += ParTagSize) {
        const int kind = TagKindAt(tags + i);
        if (tags[i] != 0 || !IsAttributeKind(kind) || !restated.test(size_t(kind))) return false;
    }
    return true;
}

// Where taking out content that ends at `afterChar` (behind its last
// character) stops: behind the field marks the content itself put there,
// then behind the attribute tags that follow.
int32_t RemovalEnd(const TMemory& c, int32_t afterChar, const TMemory& trailing) {
    // Compares the document's tags with the remembered ones in step and stops at the first
    // difference. The end moves only at a field mark, which also takes in the matched tags before
    // it. With nothing remembered, as on the first removal of existing text, no field mark is
    // taken.
    int32_t end = afterChar;
    for (int32_t i = afterChar, j = 0; j + ParTagSize <= trailing.Size && IsTagAt(c, i); i += ParTagSize, j += ParTagSize) {
        if (std::memcmp(c.Data + i, trailing.Data + j, ParTagSize) != 0) break;
        if (IsFieldMarkKind(TagKindAt(c.Data + i))) end = i + ParTagSize;
    }
    // The attribute tags taken here may set the format of the text that stays; the callers make up
    // for that with join tags.
    SkipAttributeTags(c, end, INT32_MAX);
    return end;
}

void PlainOf(const uint8_t* data, int32_t size, TMemory& text) {
    TMemory part;
    part.SetData(data, size);
    BuildPlainText(part, text);
}


// A content buffer split at its separators.
struct TContentPart {
    int32_t Begin;
    int32_t End;
    bool HasFormat;
    TParFormat Format;
};
// Gives one part more than there are separators: the bytes "ab", 29, "cd" give [0, 2) and [3, 5),
// and an empty buffer gives one empty part. Tags are stepped over whole, so a 29 inside a tag's
// value does not split. A part's format is the one written behind the separator that ends it.
std::vector<TContentPart> SplitContent(const TMemory& c) {
    std::vector<TContentPart> parts;
    int32_t off = 0, begin = 0;
    while (off < c.Size) {
        uint8_t b = c.Data[off];
        if (b == 0) {
            off += ParTagSize;
        } else if (b == ContentParSeparator) {
            TContentPart part{begin, off, false, {}};
            ++off;
            if (off < c.Size && c.Data[off] == ContentParFormat && off + 1 + int32_t(sizeof(TParFormat)) <= c.Size) {
                part.HasFormat = true;
                std::memcpy(&part.Format, c.Data + off + 1, sizeof(TParFormat));
                off += 1 + int32_t(sizeof(TParFormat));
            }
            parts.push_back(part);
            begin = off;
        } else {
            ++off;
        }
    }
    parts.push_back({begin, std::min(off, c.Size), false, {}});
    return parts;
}

// A null format means that the paragraph has the same format as the one before it; the insertion
// carries that one on.
void AppendSeparator(TMemory& c, const TParFormat* format) {
    c.AppendByte(ContentParSeparator);
    if (format) {
        c.AppendByte(ContentParFormat);
        c.Append(format, int32_t(sizeof(TParFormat)));
    }
}

// Section handles of the section-break tags in a stretch of tagged bytes.
std::vector<int32_t> SectionHandlesIn(const TMemory& c) {
    std::vector<int32_t> handles;
    int32_t off = 0;
    while (off < c.Size) {
        if (c.Data[off] == 0) {
            if (off + ParTagSize <= c.Size && TagKindAt(c.Data + off) == tkSectionBreak)
                handles.push_back(TagValueAt(c.Data + off));
            // The format bytes are skipped so that a zero among them is not taken for a section
            // tag.
            off += ParTagSize;
        } else if (c.Data[off] == ContentParSeparator && off + 1 < c.Size && c.Data[off + 1] == ContentParFormat) {
            off += 2 + int32_t(sizeof(TParFormat));
        } else {
            ++off;
        }
    }
    return handles;
}
}  // namespace

// --- TNullOperation -------------------------------------------------------------

void TNullOperation::Undo() { MarkRewrapFrom(*Doc, Par); }

// --- TInsDelOperation ------------------------------------------------------------

TInsDelOperation::TInsDelOperation(TDoc& doc, bool inDocument)
    : TSubOperation(doc), InDocument(inDocument ? 1 : 0) {}

// Defined here because the header only forward-declares TSection, and destroying heldSections_
// needs the complete type.
TInsDelOperation::~TInsDelOperation() = default;

// InDocument picks the direction and is turned over only after the work, so each call reverses the
// one before. Redo is inherited and comes here too, which is why a worker must create the step
// with the flag matching where the content is at that time.
void TInsDelOperation::Undo() {
    if (InDocument)
        Remove();
    else
        Insert();
    InDocument = uint8_t(!InDocument);
    Doc->SetFlag(dfFieldTableDirty, true);
    RestartSpellcheckNow(*Doc);
}

void TInsDelOperation::Remove() {
    TDoc& doc = *Doc;
    // The story is read while StartPar still exists. After a removal to the list's end there may
    // be no paragraph at that index, and InsertAtListEnd relies on the value kept here.
    Story = uint8_t(doc.StoryOf(StartPar));
    if (Count == NotSet) Count = 0;
    // An end at or past the paragraph count means that whole paragraphs go, up to the last one.
    // This test must come first, since the other two cases access the end paragraph.
    if (EndPar >= doc.ParCount())
        RemoveToListEnd();
    else if (EndPar == StartPar)
        RemoveWithinParagraph();
    else
        RemoveOverParagraphs();
    // Runs last because it finds the sections through the break tags that the removal has just put
    // into Content.
    ReleaseSections();
}

void TInsDelOperation::Insert() {
    int32_t breaks = 0;
    for (const TContentPart& part : SplitContent(Content)) (void)part, ++breaks;
    Breaks = breaks - 1;
    // Remembered before Content is cleared; the next removal compares these tags with the document
    // to find the field marks this step brought in.
    TrailingTagsOf(Content, TrailingTags);
    if (StartPar >= Doc->ParCount())
        InsertAtListEnd();
    else if (Breaks == 0)
        InsertWithinParagraph();
    else
        InsertOverParagraphs();
    ReturnSections();
    // Cleared only at the end: the insertion copies from the buffer, and Finish still searches it
    // for section breaks.
    Content.Clear();
}

void TInsDelOperation::RemoveWithinParagraph() {
    TDoc& doc = *Doc;
    TPar& p = *doc.Par(StartPar);
    int32_t bs = ByteAfterChar(p, StartOffset - 1);
    // Up to Count attribute tags at the start belong to the text before and stay, so that a later
    // insertion finds the same place again.
    SkipAttributeTags(p.Content, bs, Count);
    int32_t be = bs;
    if (EndOffset > StartOffset) be = RemovalEnd(p.Content, ByteAfterChar(p, EndOffset - 1), TrailingTags);
    TCharFormat have, want;
    // Both formats must be read before the deletion: have is what the bytes left in front
    // establish, want is what the following text had with the removed tags still in place.
    FormatAtByte(p.Content, bs, have);
    FormatAtByte(p.Content, be, want);
    Content.SetData(p.Content.Data + bs, be - bs);
    p.Content.Delete(bs, be - bs);
    JoinTags = InsertJoinTags(p.Content, bs, have, want);
    // Offsets 2 to 5 in a text of 10 characters delete 3; an end past the text deletes only what
    // is there.
    int32_t len = std::clamp(EndOffset - StartOffset, 0, p.Text.Size - StartOffset);
    p.Text.Delete(StartOffset, len);
    InsertedLength = len;
    Breaks = 0;
    // Only a list paragraph's numbering can depend on the break characters.
    const bool breakChars =
        p.Format[paList] != 0 && ContainsBreakChar(reinterpret_cast<const char*>(p.Text.Data), p.Text.Size);
    // The old lines are kept on purpose, because the rewrap below can compare against them and
    // repaint only what changed.
    TouchKeepingLines(p, StartOffset, len, 0);
    RewrapParagraphAt(doc, StartPar, StartOffset, len, 0);
    if (breakChars) RenumberListsNow(doc);
    if (p.Format[paOutlineLevel] != 9) doc.SetFlag(dfOutlineChanged, true);
    MergePostActions(doc);
}

// Joins the start paragraph's head to the end paragraph's tail. With StartPar 3 and EndPar 5, the
// buffer gets the rest of 3, all of 4 and the head of 5, with two separators between them;
// paragraphs 4 and 5 are erased and Breaks becomes 2.
void TInsDelOperation::RemoveOverParagraphs() {
    TDoc& doc = *Doc;
    TPar& f = *doc.Par(StartPar);
    TPar& l = *doc.Par(EndPar);
    int32_t bs = ByteAfterChar(f, StartOffset - 1);
    SkipAttributeTags(f.Content, bs, Count);
    int32_t be = RemovalEnd(l.Content, ByteAfterChar(l, EndOffset - 1), TrailingTags);
    TCharFormat have, want;
    FormatAtByte(f.Content, bs, have);
    FormatAtByte(l.Content, be, want);

    bool inList = false;
    Content.Clear();
    Content.Append(f.Content.Data + bs, f.Content.Size - bs);
    // The first separator always carries its format, because the start paragraph takes over the
    // end paragraph's format below and would otherwise lose its own.
    AppendSeparator(Content, &f.Format);
    inList |= f.Format[paList] != 0;
    TParFormat previous = f.Format;
    for (int32_t i = StartPar + 1; i < EndPar; ++i) {
        TPar& m = *doc.Par(i);
        Content.AppendMemory(m.Content);
        AppendSeparator(Content, m.Format == previous ? nullptr : &m.Format);
        previous = m.Format;
        inList |= m.Format[paList] != 0;
    }
    Content.Append(l.Content.Data, be);
    inList |= l.Format[paList] != 0;

    f.Content.SetSize(bs);
    // The tags go in after the cut and before the tail is appended, so they stand directly in
    // front of the text whose format they keep.
    JoinTags = InsertJoinTags(f.Content, bs, have, want);
    f.Content.Append(l.Content.Data + be, l.Content.Size - be);
    f.Text.SetSize(std::min(StartOffset, f.Text.Size));
    int32_t tail = std::min(EndOffset, l.Text.Size);
    f.Text.Append(l.Text.Data + tail, l.Text.Size - tail);
    // The format goes with the paragraph's end, which came from the last paragraph.
    // InsertOverParagraphs gives it back to that paragraph as survivingFormat.
    f.Format = l.Format;
    Breaks = EndPar - StartPar;
    // Destroys the end paragraph too, so its tail and format must have been copied by now.
    doc.Paragraphs.erase(doc.Paragraphs.begin() + StartPar + 1, doc.Paragraphs.begin() + EndPar + 1);
    doc.StoryParCount[Story] -= Breaks;
    Touch(f);
    if (inList) RenumberListsNow(doc);
    Finish(StartPar, StartPar + 1, 0, -Breaks);
}

// Takes whole paragraphs from StartPar on, whatever StartOffset says. The last one gets a
// separator as well, so Breaks equals the number of paragraphs: 4 to 6 gives 3.
void TInsDelOperation::RemoveToListEnd() {
    TDoc& doc = *Doc;
    Content.Clear();
    TParFormat previous;
    // Starts from a format with no attribute set, so that the first real format differs and is
    // written; the insertion would otherwise carry on the format of the paragraph before.
    for (int i = 0; i < ParAttributeCount; ++i) previous[i] = NotSet;
    bool inList = false;
    int32_t last = doc.ParCount() - 1;
    for (int32_t i = StartPar; i <= last; ++i) {
        TPar& m = *doc.Par(i);
        Content.AppendMemory(m.Content);
        AppendSeparator(Content, m.Format == previous ? nullptr : &m.Format);
        previous = m.Format;
        inList |= m.Format[paList] != 0;
    }
    Breaks = last - StartPar + 1;
    doc.Paragraphs.erase(doc.Paragraphs.begin() + StartPar, doc.Paragraphs.end());
    doc.StoryParCount[Story] -= Breaks;
    JoinTags = 0;
    if (inList) RenumberListsNow(doc);
    Finish(StartPar, StartPar, 0, -Breaks);
}

void TInsDelOperation::InsertWithinParagraph() {
    TDoc& doc = *Doc;
    TPar& p = *doc.Par(StartPar);
    int32_t pos = ByteAfterChar(p, StartOffset - 1);
    // The first insertion measures the run of attribute tags and keeps its length. Later ones skip
    // just that many, because the join tags behind them are attribute tags too and would be
    // skipped along with them.
    if (Count == NotSet)
        Count = SkipAttributeTags(p.Content, pos, INT32_MAX);
    else
        SkipAttributeTags(p.Content, pos, Count);
    // Must come before the insertion, while the join tags still stand at pos.
    RemoveJoinTags(p.Content, pos, JoinTags);
    JoinTags = 0;
    p.Content.Insert(Content.Data, pos, Content.Size);
    TMemory plain;
    BuildPlainText(Content, plain);
    int32_t at = std::clamp(StartOffset, 0, p.Text.Size);
    p.Text.Insert(plain.Data, at, plain.Size);
    EndPar = StartPar;
    // Sets the range for the next removal: start 4 with 3 characters of plain text ends at 7. Tags
    // that stand for no character do not count.
    EndOffset = StartOffset + plain.Size;
    InsertedLength = plain.Size;
    const bool breakChars =
        p.Format[paList] != 0 && ContainsBreakChar(reinterpret_cast<const char*>(p.Text.Data), p.Text.Size);
    TouchKeepingLines(p, at, 0, plain.Size);
    RewrapParagraphAt(doc, StartPar, at, 0, plain.Size);
    if (breakChars) RenumberListsNow(doc);
    if (p.Format[paOutlineLevel] != 9) doc.SetFlag(dfOutlineChanged, true);
    MergePostActions(doc);
}

void TInsDelOperation::InsertOverParagraphs() {
    TDoc& doc = *Doc;
    Story = uint8_t(doc.StoryOf(StartPar));
    TPar& f = *doc.Par(StartPar);
    int32_t pos = ByteAfterChar(f, StartOffset - 1);
    if (Count == NotSet)
        Count = SkipAttributeTags(f.Content, pos, INT32_MAX);
    else
        SkipAttributeTags(f.Content, pos, Count);
    // Remembered before the count is reset: join tags mean the paragraph was changed by a removal,
    // so the shortcut below must not treat it as untouched.
    const bool joined = JoinTags != 0;
    RemoveJoinTags(f.Content, pos, JoinTags);
    JoinTags = 0;
    std::vector<TContentPart> parts = SplitContent(Content);
    int32_t at = std::clamp(StartOffset, 0, f.Text.Size);
    // The shortcut needs the very start of text and bytes, a single break, and a second part that
    // holds nothing but attribute tags the paragraph sets again itself. Dropping those tags then
    // changes no format.
    if (at == 0 && pos == 0 && !joined && parts.size() == 2 &&
        RestatedAtStart(Content.Data + parts[1].Begin, parts[1].End - parts[1].Begin, f.Content)) {
        TMemory first;
        first.Append(Content.Data + parts[0].Begin, parts[0].End - parts[0].Begin);
        InsertEmptyBefore(f, first, parts[0].HasFormat ? parts[0].Format : f.Format);
        return;
    }

    // The text and tags behind the insertion point are copied before both buffers are cut; they
    // end up in the last new paragraph.
    TMemory tail, tailText;
    tail.Append(f.Content.Data + pos, f.Content.Size - pos);
    tailText.Append(f.Text.Data + at, f.Text.Size - at);
    f.Content.SetSize(pos);
    f.Text.SetSize(at);
    TParFormat survivingFormat = f.Format;

    bool inList = f.Format[paList] != 0;
    TMemory plain;
    f.Content.Append(Content.Data + parts[0].Begin, parts[0].End - parts[0].Begin);
    PlainOf(Content.Data + parts[0].Begin, parts[0].End - parts[0].Begin, plain);
    f.Text.AppendMemory(plain);
    if (parts[0].HasFormat) f.Format = parts[0].Format;
    TParFormat previous = f.Format;
    Touch(f);

    std::vector<std::unique_ptr<TPar>> created;
    for (size_t i = 1; i < parts.size(); ++i) {
        auto par = std::make_unique<TPar>(&doc);
        const TContentPart& part = parts[i];
        par->Content.Append(Content.Data + part.Begin, part.End - part.Begin);
        PlainOf(Content.Data + part.Begin, part.End - part.Begin, par->Text);
        if (i + 1 == parts.size()) {
            // Measured before the tail is added, so that it marks the end of the inserted text and
            // not of the paragraph.
            EndOffset = par->Text.Size;
            par->Content.AppendMemory(tail);
            par->Text.AppendMemory(tailText);
            // The last paragraph holds the original end, so it keeps the original format, while
            // the start paragraph took the first part's above.
            par->Format = survivingFormat;
        } else {
            par->Format = part.HasFormat ? part.Format : previous;
            previous = par->Format;
        }
        inList |= par->Format[paList] != 0;
        created.push_back(std::move(par));
    }
    const int32_t added = int32_t(created.size());
    doc.Paragraphs.insert(doc.Paragraphs.begin() + StartPar + 1, std::make_move_iterator(created.begin()),
                          std::make_move_iterator(created.end()));
    // Equals the number of new paragraphs, as Breaks is one less than the number of parts. The
    // story counts must change together with the paragraph list.
    doc.StoryParCount[Story] += Breaks;
    EndPar = StartPar + Breaks;
    InsertedLength = 0;
    if (inList) RenumberListsNow(doc);
    Finish(StartPar, StartPar + 1, added, added);
}

// A break at the very start of a paragraph leaves all of its text to the
// second part: that paragraph stays as it is, with its lines, places and
// spelling state, and the new empty one goes in before it. Breaking it
// afresh would lay out and paint again text that did not change.
void TInsDelOperation::InsertEmptyBefore(TPar& f, const TMemory& content, const TParFormat& format) {
    TDoc& doc = *Doc;
    auto par = std::make_unique<TPar>(&doc);
    BuildPlainText(content, par->Text);
    par->Content.Append(content.Data, content.Size);
    par->Format = format;
    const bool inList = par->Format[paList] != 0 || f.Format[paList] != 0;
    doc.Paragraphs.insert(doc.Paragraphs.begin() + StartPar, std::move(par));
    doc.StoryParCount[Story] += Breaks;
    EndPar = StartPar + Breaks;
    EndOffset = 0;
    InsertedLength = 0;
    if (inList) RenumberListsNow(doc);
    // The new paragraph sits at StartPar itself and the old one moves to StartPar + 1, so the
    // shift starts one place earlier than after an ordinary split.
    Finish(StartPar, StartPar, 1, 1);
}

// Reverses RemoveToListEnd. Three removed paragraphs left three separators, which split into four
// parts; without the empty last one, three paragraphs are appended.
void TInsDelOperation::InsertAtListEnd() {
    TDoc& doc = *Doc;
    std::vector<TContentPart> parts = SplitContent(Content);
    // The content ends with a separator, so the last part is empty.
    if (!parts.empty() && parts.back().Begin == parts.back().End) parts.pop_back();
    TParFormat previous = doc.ParCount() > 0 ? doc.Par(doc.ParCount() - 1)->Format : DefaultParFormat;
    bool inList = false;
    int32_t first = doc.ParCount();
    for (const TContentPart& part : parts) {
        auto par = std::make_unique<TPar>(&doc);
        par->Content.Append(Content.Data + part.Begin, part.End - part.Begin);
        PlainOf(Content.Data + part.Begin, part.End - part.Begin, par->Text);
        par->Format = part.HasFormat ? part.Format : previous;
        previous = par->Format;
        inList |= par->Format[paList] != 0;
        doc.Paragraphs.push_back(std::move(par));
    }
    Breaks = int32_t(parts.size());
    doc.StoryParCount[Story] += Breaks;
    // One past the last index, so that the next removal goes to RemoveToListEnd again.
    EndPar = doc.ParCount();
    EndOffset = 0;
    if (inList) RenumberListsNow(doc);
    Finish(first, first, Breaks, Breaks);
}

// Expects the paragraph list to be changed already and Content to be still filled. For two breaks
// at paragraph 3, an insertion passes at 4, added 2, shift 2, and the removal passes at 4, added
// 0, shift -2.
void TInsDelOperation::Finish(int32_t from, int32_t at, int32_t added, int32_t shift) {
    TDoc& doc = *Doc;
    doc.ParIndexes.Shift(doc.Paragraphs, at, added, shift);
    doc.SetFlag(dfSectionsDirty, true);
    doc.SetFlag(dfOutlineChanged, true);
    MarkRewrapFrom(doc, from);
    // Moving a section boundary changes page set-ups from there on: the whole
    // view is laid out again. Other edits repaginate from their own page.
    if (Story == stMain && !SectionHandlesIn(Content).empty()) doc.PostActions->FullRefresh = 1;
    MergePostActions(doc);
}

void TInsDelOperation::ReleaseSections() {
    TDoc& doc = *Doc;
    for (int32_t handle : SectionHandlesIn(Content)) {
        auto it = std::find_if(doc.Sections.begin(), doc.Sections.end(),
                               [&](const std::unique_ptr<TSection>& s) { return s->Handle == handle; });
        if (it == doc.Sections.end()) continue;
        TSection* s = it->get();
        // SortedSections holds plain pointers, so the entry goes before the owner changes hands.
        doc.SortedSections.erase(std::remove(doc.SortedSections.begin(), doc.SortedSections.end(), s),
                                 doc.SortedSections.end());
        // The step now owns the section and keeps its settings for the undo; if the step is
        // destroyed in this state, the section goes with it.
        heldSections_.push_back(std::move(*it));
        doc.Sections.erase(it);
        doc.SetFlag(dfSectionsDirty, true);
    }
}

void TInsDelOperation::ReturnSections() {
    TDoc& doc = *Doc;
    if (heldSections_.empty()) return;
    // Back at the front; the next section update puts them in order.
    for (auto& s : heldSections_) doc.Sections.insert(doc.Sections.begin(), std::move(s));
    heldSections_.clear();
    doc.SetFlag(dfSectionsDirty, true);
}

// --- TFastReplaceTextOperation -------------------------------------------------------

void TFastReplaceTextOperation::Undo() {
    TPar* p = Doc->Par(Par);
    if (!p) return;
    // Exchanges byte by byte: "xyz" over "abc" leaves "xyz" in the document and "abc" in Text, so
    // the next call puts it back. The byte offset is looked up for each character because tags may
    // stand between them.
    for (int32_t i = 0; i < int32_t(Text.size()); ++i) {
        int32_t k = Offset + i;
        if (k < 0 || k >= p->Text.Size) break;
        int32_t off = p->CharToBufferOffset(k);
        if (off >= p->Content.Size || p->Content.Data[off] == 0) continue;  // only text bytes exchange
        uint8_t mine = uint8_t(Text[size_t(i)]);
        // A zero byte would be read as the start of a tag, so it is never written into the
        // content.
        if (mine == 0) continue;
        Text[size_t(i)] = char(p->Content.Data[off]);
        p->Content.Data[off] = mine;
        p->Text.Data[k] = mine;
    }
    // Equal counts tell the spelling state and the rewrap that the text behind did not move.
    const int32_t replaced = int32_t(Text.size());
    TouchKeepingLines(*p, Offset, replaced, replaced);
    RewrapParagraphAt(*Doc, Par, Offset, replaced, replaced);
    MergePostActions(*Doc);
}
