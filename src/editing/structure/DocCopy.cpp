#include "editing/structure/DocCopy.h"

#include <unordered_map>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/TextSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/styles/Styles.h"

namespace {
TDocCopyHooks gCopyHooks;

// The target's style of the same name as the source's style, else Normal.
int32_t MatchStyle(const TDoc& target, const TDoc& source, int32_t index) {
    const TStyle* s = source.Styles ? source.Styles->Style(index) : nullptr;
    if (!s || !target.Styles) return 0;
    for (int i = 0; i < target.Styles->Count(); ++i)
        if ((*target.Styles)[i].Name == s->Name) return i;
    return 0;
}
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

bool RangeEndsWithBreak(const TFragment& range) { return range.End.Offset == 0 && range.End.Par > range.Start.Par; }

bool DocumentToContent(TDoc& target, TDoc& source, bool fieldsToText, TMemory& content, int32_t& breaks,
                       std::vector<TField*>& adopted, bool endsWithBreak) {
    content.Clear();
    breaks = 0;
    int32_t count = source.StoryParCount[stMain];
    // The reader closes the text with a paragraph of its own when the copy
    // ended with a break: that one brings nothing.
    if (endsWithBreak && count > 1 && source.Par(count - 1)->Text.Size <= 1) --count;
    if (count <= 0) return false;
    // Fields of the copy become fields of the target; their marks are
    // renumbered as they are copied.
    std::unordered_map<int32_t, int32_t> marks;
    auto markFor = [&](int32_t value) -> int32_t {
        auto it = marks.find(value);
        if (it != marks.end()) return it->second;
        TField* f = FieldOfMark(source, value);
        int32_t mark = 0;
        // A copied bookmark would be a second one of the same name, and
        // notes travel only with their texts, which a copy of main text
        // does not bring: only plain fields come along.
        if (f && f->Kind == fkField) {
            mark = AdoptFieldCopy(target, *f);
            adopted.push_back(FieldOfMark(target, mark));
        }
        marks[value] = mark;
        return mark;
    };
    // The copy's lists come along as lists of the target, to be matched
    // with its own lists once the content is in (MergeInsertedLists).
    std::unordered_map<int32_t, int32_t> lists;
    auto listFor = [&](int32_t handle) -> int32_t {
        if (handle == 0 || handle == NotSet) return handle;
        auto it = lists.find(handle);
        if (it != lists.end()) return it->second;
        int32_t mapped = 0;
        if (const TAutoList* list = ListOfHandle(source, handle)) {
            auto copy = std::make_unique<TAutoList>();
            copy->Assign(*list);
            TAutoList& added = AddDocList(target, std::move(copy));
            target.BroughtInLists.push_back(&added);
            mapped = added.Handle;
        }
        lists[handle] = mapped;
        return mapped;
    };
    bool any = false;
    TContentWriter writer(content);
    AppendFormatTags(content, DefaultCharFormat);
    for (int32_t p = 0; p < count; ++p) {
        const TPar& par = *source.Par(p);
        const TMemory& c = par.Content;
        int32_t end = c.Size;
        // The paragraph's own mark (or section break) ends it; the writer
        // adds the mark between paragraphs and the last one has none.
        if (IsTagBefore(c, end)) {
            uint8_t kind = TagKindAt(c.Data + end - ParTagSize);
            int32_t value = TagValueAt(c.Data + end - ParTagSize);
            if ((kind == tkSpecialChar && value == scParagraphEnd) || kind == tkSectionBreak) end -= ParTagSize;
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
                if (fieldsToText) continue;
                int32_t mark = markFor(value);
                if (mark) AppendParagraphTag(content, kind, mark);
                continue;
            }
            if (kind == tkSectionBreak) continue;  // the copy never carries sections
            AppendParagraphTag(content, kind, value);
            if (IsCharacterKind(kind)) any = true;
        }
        if (p + 1 < count || endsWithBreak) {
            TParFormat format = par.Format;
            format[paStyle] = MatchStyle(target, source, format[paStyle]);
            format[paList] = listFor(format[paList]);
            writer.EndParagraph(&format);
            any = true;
        }
    }
    breaks = writer.Breaks();
    return any;
}
