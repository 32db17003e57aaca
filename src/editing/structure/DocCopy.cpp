#include "editing/structure/DocCopy.h"

#include <algorithm>
#include <unordered_map>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/TextSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Notes.h"
#include "editing/structure/StoryInsert.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"

namespace {
TDocCopyHooks gCopyHooks;
}  // namespace

void SetDocCopyHooks(const TDocCopyHooks& hooks) { gCopyHooks = hooks; }
const TDocCopyHooks& GetDocCopyHooks() { return gCopyHooks; }

std::unique_ptr<TDoc> CopyRangeToHiddenDoc(TDoc& source, const TFragment& range, bool subStory) {
    if (!gCopyHooks.CopyRange) return nullptr;
    auto copy = std::make_unique<TDoc>(true);
    if (subStory) copy->SetFlag(dfLoadIntoSubStory, true);
    if (!gCopyHooks.CopyRange(source, range, *copy)) return nullptr;
    return copy;
}

void PlainTextOfDocument(const TDoc& source, TMemory& text) {
    text.Clear();
    auto put = [&](char16_t c) { text.AppendWord(uint16_t(c)); };
    const int32_t count = source.StoryParCount[stMain];
    for (int32_t p = 0; p < count; ++p) {
        const TMemory& c = source.Par(p)->Content;
        for (int32_t off = 0; off < c.Size;) {
            if (c.Data[off] != 0) {
                for (char16_t w : CodePageToWide(std::string_view(reinterpret_cast<const char*>(c.Data + off), 1), 1252))
                    put(w);
                ++off;
                continue;
            }
            if (off + ParTagSize > c.Size) break;
            const uint8_t kind = TagKindAt(c.Data + off);
            const int32_t value = TagValueAt(c.Data + off);
            off += ParTagSize;
            if (kind == tkUnicodeChar) {
                put(char16_t(value & 0xFFFF));
                continue;
            }
            if (kind != tkSpecialChar) continue;
            switch (value) {
            case scColumnBreak: put(15); break;
            case scLineBreak: put(11); break;
            case scPageBreak: put(12); break;
            case scTab: put(9); break;
            case scNonBreakingSpace: put(160); break;
            case scNonBreakingHyphen: put(16); break;
            case scEmDash: put(0x2014); break;
            case scEnDash: put(0x2013); break;
            case scOptionalHyphen: put(31); break;
            case scEnSpace: case scEmSpace: case scQuarterEmSpace: put(32); break;
            case scParagraphEnd:
            case scSectionBreak:
                if (p + 1 < count) {
                    put(13);
                    put(10);
                }
                break;
            default: break;
            }
        }
    }
}

bool RangeEndsWithBreak(const TFragment& range) { return range.End.Offset == 0 && range.End.Par > range.Start.Par; }

namespace {
// What one insertion of a hidden document maps from the source to the
// target: field marks, list handles, picture tags and styles.
class TDocumentImport {
public:
    TDocumentImport(TDoc& target, TDoc& source, bool fieldsToText, std::vector<TField*>& adopted,
                    TBroughtNotes* notes, bool withSections)
        : target_(target),
          source_(source),
          fieldsToText_(fieldsToText),
          withSections_(withSections),
          adopted_(adopted),
          notes_(notes) {}

    // Brings the styles the copied paragraphs use: each matched by name,
    // else by display name; the others are imported into the target's list
    // as one step.
    void ImportStyles(int32_t count) {
        if (!source_.Styles || !target_.Styles) return;
        std::vector<int32_t> missing;
        std::vector<bool> seen(size_t(source_.Styles->Count()), false);
        auto note = [&](const TPar& par) {
            const int32_t s = par.Format[paStyle];
            if (s < 0 || s >= source_.Styles->Count() || seen[size_t(s)]) return;
            seen[size_t(s)] = true;
            if (Match(*target_.Styles, s) < 0) missing.push_back(s);
        };
        for (int32_t p = 0; p < count && p < source_.ParCount(); ++p) note(*source_.Par(p));
        if (notes_)
            for (int32_t p = source_.StoryParCount[stMain]; p < source_.ParCount(); ++p) note(*source_.Par(p));
        if (missing.empty()) return;
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->Styles = std::make_unique<TStyleList>(&target_);
        info->Styles->Assign(*target_.Styles);
        TImportStylesInfo import;
        import.Source = source_.Styles.get();
        import.Selected = missing;
        import.OnlySelected = true;
        if (!info->Styles->ImportStyles(import, false)) return;
        FormatStyleList(target_, nullptr, nullptr, std::move(info));
    }

    // The target's style for a source style: same name, else same display
    // name, else Normal.
    int32_t StyleFor(int32_t index) {
        auto it = styles_.find(index);
        if (it != styles_.end()) return it->second;
        int32_t mapped = target_.Styles ? Match(*target_.Styles, index) : 0;
        if (mapped < 0) mapped = 0;
        styles_[index] = mapped;
        return mapped;
    }

    // Paragraphs [first, last] of the source as content; `partial` leaves
    // the last one without its separator.
    bool WriteParagraphs(TMemory& content, TContentWriter& writer, int32_t first, int32_t last, bool partial) {
        bool any = false;
        for (int32_t p = first; p <= last; ++p) {
            const TPar& par = *source_.Par(p);
            const TMemory& c = par.Content;
            int32_t end = c.Size;
            // The end marks of fields that close with the paragraph (a note
            // text, a header) stand behind its mark and stay there.
            while (IsTagBefore(c, end) && TagKindAt(c.Data + end - ParTagSize) == tkFieldEnd) end -= ParTagSize;
            const int32_t trailing = end;
            int32_t sectionBreak = 0;
            // The paragraph's own mark (or section break) ends it; the writer
            // adds the mark between paragraphs and the last one has none.
            if (IsTagBefore(c, end)) {
                uint8_t kind = TagKindAt(c.Data + end - ParTagSize);
                int32_t value = TagValueAt(c.Data + end - ParTagSize);
                if ((kind == tkSpecialChar && value == scParagraphEnd) || kind == tkSectionBreak) end -= ParTagSize;
                else end = c.Size;
                if (kind == tkSectionBreak && withSections_) sectionBreak = value;
            } else {
                end = c.Size;
            }
            TMemory afterMark;
            if (end < trailing)
                for (int32_t off = trailing; off + ParTagSize <= c.Size; off += ParTagSize) {
                    if (fieldsToText_) break;
                    const int32_t mark = MarkFor(TagValueAt(c.Data + off));
                    if (mark) AppendParagraphTag(afterMark, tkFieldEnd, mark);
                }
            for (int32_t off = 0; off < end;) {
                if (c.Data[off] != 0) {
                    content.AppendByte(c.Data[off++]);
                    any = true;
                    continue;
                }
                if (off + ParTagSize > end) break;
                uint8_t kind = TagKindAt(c.Data + off);
                int32_t value = TagValueAt(c.Data + off);
                off += ParTagSize;
                if (IsFieldMarkKind(kind)) {
                    if (fieldsToText_) continue;
                    int32_t mark = MarkFor(value);
                    if (mark) AppendParagraphTag(content, kind, mark);
                    continue;
                }
                if (kind == tkSectionBreak) continue;  // the copy never carries sections
                if (kind == tkPicture || kind == tkOleObject) {
                    // The tag names its object by its place in the list: the
                    // object comes along as one of the target's.
                    const int32_t object = ObjectFor(value);
                    if (!object) continue;
                    value = object;
                }
                AppendParagraphTag(content, kind, value);
                if (IsCharacterKind(kind)) any = true;
            }
            if (p < last || !partial) {
                TParFormat format = par.Format;
                format[paStyle] = StyleFor(format[paStyle]);
                format[paList] = ListFor(format[paList]);
                writer.EndParagraph(&format, afterMark.Size ? &afterMark : nullptr,
                                    sectionBreak ? SectionFor(sectionBreak) : 0);
                any = true;
            } else if (afterMark.Size) {
                content.AppendMemory(afterMark);
            }
        }
        return any;
    }

    // The texts of the notes whose references came along, as content for
    // the start of the target's note stories.
    void WriteNoteTexts() {
        if (!notes_) return;
        // Writing a note text may bring further notes (a reference inside
        // a note text), so the queue is read as it grows.
        for (size_t i = 0; i < queued_.size(); ++i) {
            const TField* text = queued_[i];
            TFragment range;
            if (!FindFieldRange(source_, *text, range)) continue;
            const int32_t story = source_.StoryOf(range.Start.Par);
            if (story != stFootnotes && story != stEndnotes) continue;
            TMemory& content = notes_->Content[story - stFootnotes];
            TContentWriter writer(content);
            int32_t last = range.End.Par;
            while (last + 1 < source_.ParCount() && source_.StoryOf(last + 1) == story &&
                   !StartsNoteText(last + 1))
                ++last;
            WriteParagraphs(content, writer, range.Start.Par, last, false);
            notes_->Breaks[story - stFootnotes] += writer.Breaks();
        }
    }

    // The texts of the headers and footers the brought sections show, as
    // content for the start of the target's header/footer story.
    void WriteHeaderTexts(TMemory& content, int32_t& breaks) {
        for (const TField* field : headers_) {
            TFragment range;
            if (!FindFieldRange(source_, *field, range) || source_.StoryOf(range.Start.Par) != stHeadersFooters)
                continue;
            TContentWriter writer(content);
            int32_t last = range.End.Par;
            while (last + 1 < source_.ParCount() && source_.StoryOf(last + 1) == stHeadersFooters &&
                   !StartsFieldOfKind(last + 1, fkHeaderFooter))
                ++last;
            WriteParagraphs(content, writer, range.Start.Par, last, false);
            breaks += writer.Breaks();
        }
    }

    // The formatting of the source's last section, its headers and footers
    // as the target's copies.
    void LastSectionSetup(TSectionFormatting& f) {
        GetSectionFormatting(*source_.Sections.back(), f);
        for (TField*& slot : f.HeaderFooter) slot = slot ? HeaderFor(slot) : nullptr;
    }

private:
    // A section of the target with the formatting of the source's section
    // of that handle; its handle for the break tag, 0 when there is none.
    // The section waits at the front of the list, as a new break's does,
    // and the text step that puts its break in keeps it from then on.
    int32_t SectionFor(int32_t handle) {
        const TSection* from = source_.SectionByHandle(handle);
        if (!from) return 0;
        TSectionFormatting f;
        GetSectionFormatting(*from, f);
        // The headers and footers come along as the target's: their texts
        // open its header/footer story once the main text is in.
        for (TField*& slot : f.HeaderFooter) slot = slot ? HeaderFor(slot) : nullptr;
        TSection& section = target_.AddSection();
        SetSectionFormatting(section, f);
        auto it = std::find_if(target_.Sections.begin(), target_.Sections.end(),
                               [&](const std::unique_ptr<TSection>& s) { return s.get() == &section; });
        std::rotate(target_.Sections.begin(), it, it + 1);
        return section.Handle;
    }

    TField* HeaderFor(const TField* field) {
        const int32_t mark = MarkOfField(source_, field);
        if (!mark) return nullptr;
        const bool known = marks_.count(mark) != 0;
        const int32_t copy = MarkFor(mark);
        if (!copy) return nullptr;
        if (!known) headers_.push_back(field);
        return FieldOfMark(target_, copy);
    }

    // The style of `list` with the source style's name, else its display
    // name; -1 when none.
    int32_t Match(const TStyleList& list, int32_t index) const {
        const TStyle* style = source_.Styles ? source_.Styles->Style(index) : nullptr;
        if (!style) return -1;
        int found = list.FindByName(style->Name);
        if (found < 0 && !style->DisplayName.empty()) found = list.FindByDisplayName(style->DisplayName);
        return found;
    }

    int32_t MarkFor(int32_t value) {
        auto it = marks_.find(value);
        if (it != marks_.end()) return it->second;
        TField* f = FieldOfMark(source_, value);
        int32_t mark = 0;
        // A copied bookmark would be a second one of the same name; notes
        // come along when their texts do.
        const bool note = f && notes_ && (f->Kind == fkNoteReference || f->Kind == fkNoteText ||
                                          f->Kind == fkNoteNumberMark);
        const bool header = f && withSections_ && f->Kind == fkHeaderFooter;
        if (f && (f->Kind == fkField || note || header)) {
            mark = AdoptFieldCopy(target_, *f);
            adopted_.push_back(FieldOfMark(target_, mark));
        }
        marks_[value] = mark;
        if (mark && f->Kind == fkNoteReference && f->NoteText) {
            const int32_t textMark = MarkOfField(source_, f->NoteText);
            if (textMark && !marks_.count(textMark)) {
                const int32_t copy = AdoptFieldCopy(target_, *f->NoteText);
                TField* reference = FieldOfMark(target_, mark);
                TField* text = FieldOfMark(target_, copy);
                adopted_.push_back(text);
                reference->NoteText = text;
                text->Reference = reference;
                marks_[textMark] = copy;
                queued_.push_back(f->NoteText);
            }
        }
        return mark;
    }

    // The copy's lists come along as lists of the target, to be matched
    // with its own lists once the content is in (MergeInsertedLists).
    int32_t ListFor(int32_t handle) {
        if (handle == 0 || handle == NotSet) return handle;
        auto it = lists_.find(handle);
        if (it != lists_.end()) return it->second;
        int32_t mapped = 0;
        if (const TAutoList* list = ListOfHandle(source_, handle)) {
            auto copy = std::make_unique<TAutoList>();
            copy->Assign(*list);
            // Picture bullets are objects of the source: the copy's levels
            // show the target's copies of them.
            for (TListLevel& level : copy->Levels) {
                if (!level.PictureBullet) continue;
                int32_t value = 0;
                for (size_t i = 0; i < source_.Objects.size(); ++i)
                    if (source_.Objects[i].get() == level.PictureBullet) value = int32_t(i + 1);
                const int32_t object = value ? ObjectFor(value) : 0;
                level.PictureBullet =
                    object ? dynamic_cast<TDocPicture*>(target_.Objects[size_t(object - 1)].get()) : nullptr;
            }
            TAutoList& added = AddDocList(target_, std::move(copy));
            target_.BroughtInLists.push_back(&added);
            mapped = added.Handle;
        }
        lists_[handle] = mapped;
        return mapped;
    }

    int32_t ObjectFor(int32_t value) {
        auto it = objects_.find(value);
        if (it != objects_.end()) return it->second;
        int32_t mapped = 0;
        if (value >= 1 && size_t(value) <= source_.Objects.size() && source_.Objects[size_t(value - 1)]) {
            CloneObject(target_, *source_.Objects[size_t(value - 1)]);
            mapped = int32_t(target_.Objects.size());
        }
        objects_[value] = mapped;
        return mapped;
    }

    // Whether a paragraph opens another note text (its start mark first).
    bool StartsNoteText(int32_t par) const { return StartsFieldOfKind(par, fkNoteText); }

    // Whether a paragraph opens a field of that kind (its start mark first).
    bool StartsFieldOfKind(int32_t par, int32_t kind) const {
        const TMemory& c = source_.Par(par)->Content;
        for (int32_t off = 0; off + ParTagSize <= c.Size && c.Data[off] == 0; off += ParTagSize) {
            if (TagKindAt(c.Data + off) != tkFieldStart) continue;
            const TField* f = FieldOfMark(source_, TagValueAt(c.Data + off));
            if (f && f->Kind == kind) return true;
        }
        return false;
    }

    TDoc& target_;
    TDoc& source_;
    bool fieldsToText_;
    bool withSections_;
    std::vector<TField*>& adopted_;
    TBroughtNotes* notes_;
    std::unordered_map<int32_t, int32_t> marks_, lists_, objects_, styles_;
    std::vector<const TField*> queued_;
    std::vector<const TField*> headers_;
};

}  // namespace

bool InsertDocument(TDoc& target, TDoc& source, bool fieldsToText, TMemory& content, int32_t& breaks,
                    std::vector<TField*>& adopted, bool endsWithBreak, TBroughtNotes* notes, bool withSections,
                    TSectionSetup* setup) {
    if (setup) setup->Taken = false;
    content.Clear();
    breaks = 0;
    int32_t count = source.StoryParCount[stMain];
    // The reader closes the text with a paragraph of its own when the copy
    // ended with a break: that one brings nothing.
    if (endsWithBreak && count > 1 && source.Par(count - 1)->Text.Size <= 1) --count;
    if (count <= 0) return false;
    // A copy read into a note or header story has no notes of its own.
    if (source.Flag(dfLoadIntoSubStory)) notes = nullptr;
    TDocumentImport import(target, source, fieldsToText, adopted, notes, withSections && notes);
    import.ImportStyles(count);
    TContentWriter writer(content);
    AppendFormatTags(content, DefaultCharFormat);
    const bool any = import.WriteParagraphs(content, writer, 0, count - 1, !endsWithBreak);
    breaks = writer.Breaks();
    if (setup && withSections && notes && !source.Sections.empty() && source.Sections.back()->FullySaved) {
        import.LastSectionSetup(setup->Formatting);
        setup->FootnoteRef = source.FootnoteRefFormat;
        setup->EndnoteRef = source.EndnoteRefFormat;
        setup->Taken = true;
    }
    import.WriteNoteTexts();
    if (notes) import.WriteHeaderTexts(notes->Headers, notes->HeaderBreaks);
    return any;
}

void InsertBroughtNotes(TDoc& target, TBroughtNotes& notes) {
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        if (notes.Content[i].Size == 0) continue;
        target.PushFlag(dfTypeBeforeFieldStarts);
        InsertAtStoryStart(target, notes.Content[i], stFootnotes + i, notes.Breaks[i]);
        target.PopFlag();
        notes.Content[i].Clear();
        notes.Breaks[i] = 0;
        any = true;
    }
    if (any) ReorderNoteTexts(target);
    if (notes.Headers.Size) {
        target.PushFlag(dfTypeBeforeFieldStarts);
        InsertAtStoryStart(target, notes.Headers, stHeadersFooters, notes.HeaderBreaks);
        target.PopFlag();
        notes.Headers.Clear();
        notes.HeaderBreaks = 0;
    }
}
