// Format steps.
#include "document/undo/FormatSubOperations.h"

#include <algorithm>
#include <utility>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/TagEdit.h"

using undo_tags::ByteAfterChar;
using undo_tags::FormatAtByte;
using undo_tags::Touch;

namespace {
int32_t ReadInt(const TMemory& m, int32_t& pos) {
    int32_t v = 0;
    if (pos + 4 <= m.Size) m.ReadAt(&v, pos, 4);
    pos += 4;
    return v;
}

bool RenumbersLists(int32_t word) {
    return word == paFirstIndent || word == paLeftIndent || word == paTabTable || word == paList ||
           word == paListLevel;
}
bool ChangesPagination(int32_t word) {
    return (word >= paKeepWithNext && word <= paWidowControl) || word == paSpaceBefore || word == paSpaceAfter;
}

// Attributes whose painting reaches beyond the line they stand in.
bool PaintsBeyondLine(const TCharFormat& f) {
    for (int a : {caUnderline, caUnderlineColor, caShadow, caOutline, caEmboss, caEngrave})
        if (f[a] != NotSet) return true;
    return false;
}
}  // namespace

// --- TFormatParsOperation --------------------------------------------------------

void TFormatParsOperation::AddGroup(int32_t par, const std::vector<std::pair<int32_t, int32_t>>& words) {
    if (words.empty()) return;
    Changes.AppendDWord(uint32_t(par));
    Changes.AppendDWord(uint32_t(words.size()));
    for (auto [word, value] : words) {
        Changes.AppendDWord(uint32_t(word));
        Changes.AppendDWord(uint32_t(value));
    }
}

void TFormatParsOperation::Undo() {
    TDoc& doc = *Doc;
    int32_t groups = 0, firstPar = NotSet;
    for (int32_t pos = 0; pos + 8 <= Changes.Size;) {
        int32_t par = ReadInt(Changes, pos);
        int32_t n = ReadInt(Changes, pos);
        if (firstPar == NotSet) firstPar = par;
        pos += 8 * std::max(0, n);
        ++groups;
    }
    if (firstPar == NotSet) return;
    MarkRewrapFrom(doc, firstPar);
    bool renumber = false;
    for (int32_t pos = 0; pos + 8 <= Changes.Size;) {
        int32_t par = ReadInt(Changes, pos);
        int32_t n = ReadInt(Changes, pos);
        TPar* p = doc.Par(par);
        bool paginates = false;
        for (int32_t i = 0; i < n && pos + 8 <= Changes.Size; ++i, pos += 8) {
            int32_t word = 0, value = 0;
            Changes.ReadAt(&word, pos, 4);
            Changes.ReadAt(&value, pos + 4, 4);
            if (!p || word < 0 || word >= ParAttributeCount) continue;
            std::swap(p->Format[word], value);
            Changes.Data[pos + 4] = uint8_t(value);
            Changes.Data[pos + 5] = uint8_t(uint32_t(value) >> 8);
            Changes.Data[pos + 6] = uint8_t(uint32_t(value) >> 16);
            Changes.Data[pos + 7] = uint8_t(uint32_t(value) >> 24);
            renumber |= RenumbersLists(word);
            paginates |= ChangesPagination(word);
        }
        if (!p) continue;
        // Alone and without a pagination change the paragraph is re-broken
        // in place; otherwise it drops its lines and pagination follows.
        if (groups == 1 && !paginates)
            RewrapParagraph(doc, par);
        else
            Touch(*p);
    }
    if (renumber) RenumberListsNow(doc);
    doc.SetFlag(dfOutlineChanged, true);
    MergePostActions(doc);
}

// --- TFormatFontOperation ----------------------------------------------------------

TFormatFontOperation::TFormatFontOperation(TDoc& doc, int32_t startPar, int32_t startOffset, int32_t endPar,
                                           int32_t endOffset, const TCharFormat& format)
    : TSubOperation(doc), StartPar(startPar), StartOffset(startOffset), EndPar(endPar), EndOffset(endOffset),
      Format(format) {
    for (int i = 0; i < CharAttributeCount; ++i) EndFormat[i] = NotSet;
}

void TFormatFontOperation::PutContents(const std::vector<std::string>& contents) {
    TDoc& doc = *Doc;
    for (size_t i = 0; i < contents.size(); ++i) {
        TPar* p = doc.Par(StartPar + int32_t(i));
        if (!p) break;
        p->Content.SetData(contents[i].data(), int32_t(contents[i].size()));
        Touch(*p);
    }
}

void TFormatFontOperation::Redo() {
    TDoc& doc = *Doc;
    if (applied_ || !doc.Par(StartPar) || !doc.Par(EndPar) || EndPar < StartPar) return;
    if (!after_.empty()) {
        // Again after an undo: the same formatted contents come back.
        PutContents(after_);
        applied_ = true;
        Refresh();
        return;
    }
    before_.clear();
    for (int32_t par = StartPar; par <= EndPar; ++par) {
        const TMemory& c = doc.Par(par)->Content;
        before_.emplace_back(reinterpret_cast<const char*>(c.Data), size_t(c.Size));
    }
    Removed.Clear();
    int32_t endTo = 0;
    for (int32_t par = StartPar; par <= EndPar; ++par) {
        TPar& p = *doc.Par(par);
        int32_t from = par == StartPar ? ByteAfterChar(p, StartOffset - 1) : 0;
        int32_t to = par == EndPar ? (EndOffset > 0 ? ByteAfterChar(p, EndOffset - 1) : 0) : p.Content.Size;
        if (par == EndPar) FormatAtByte(p.Content, to, EndFormat);
        std::vector<int32_t> offsets;
        for (int32_t off = from; off + ParTagSize <= to;) {
            if (p.Content.Data[off] != 0) {
                ++off;
                continue;
            }
            uint8_t kind = TagKindAt(p.Content.Data + off);
            if (IsAttributeKind(kind) && Format[kind] != NotSet) offsets.push_back(off);
            off += ParTagSize;
        }
        if (!offsets.empty()) {
            Removed.AppendDWord(uint32_t(par));
            Removed.AppendDWord(uint32_t(offsets.size()));
            for (int32_t off : offsets) {
                Removed.AppendDWord(uint32_t(off));
                Removed.AppendDWord(TagKindAt(p.Content.Data + off));
                Removed.AppendDWord(uint32_t(TagValueAt(p.Content.Data + off)));
            }
            for (size_t i = offsets.size(); i-- > 0;) p.Content.Delete(offsets[i], ParTagSize);
        }
        if (par == EndPar) endTo = to - int32_t(offsets.size()) * ParTagSize;
        Touch(p);
    }
    TPar& first = *doc.Par(StartPar);
    startTagPos_ = ByteAfterChar(first, StartOffset - 1);
    startTagCount_ = 0;
    for (int i = 0; i < CharAttributeCount; ++i)
        if (Format[i] != NotSet) undo_tags::InsertTag(first.Content, startTagPos_ + ParTagSize * startTagCount_++, uint8_t(i), Format[i]);
    TPar& last = *doc.Par(EndPar);
    endTagPos_ = endTo + (StartPar == EndPar ? ParTagSize * startTagCount_ : 0);
    endTagCount_ = 0;
    // At the paragraph's end nothing follows whose format must come back.
    if (EndOffset < std::max(0, last.Text.Size - 1)) {
        for (int i = 0; i < CharAttributeCount; ++i)
            if (Format[i] != NotSet) undo_tags::InsertTag(last.Content, endTagPos_ + ParTagSize * endTagCount_++, uint8_t(i), EndFormat[i]);
    }
    Touch(first);
    Touch(last);
    after_.clear();
    for (int32_t par = StartPar; par <= EndPar; ++par) {
        const TMemory& c = doc.Par(par)->Content;
        after_.emplace_back(reinterpret_cast<const char*>(c.Data), size_t(c.Size));
    }
    applied_ = true;
    Refresh();
}

void TFormatFontOperation::Undo() {
    TDoc& doc = *Doc;
    if (!applied_ || !doc.Par(StartPar) || !doc.Par(EndPar)) return;
    PutContents(before_);
    applied_ = false;
    Refresh();
}

void TFormatFontOperation::Refresh() {
    TDoc& doc = *Doc;
    bool inList = false;
    for (int32_t par = StartPar; par <= EndPar; ++par) inList |= doc.Par(par)->Format[paList] != 0;
    if (StartPar == EndPar) {
        bool nothingDirty = doc.PostActions->FirstChangedPar == NotSet;
        RewrapParagraph(doc, StartPar);
        if (nothingDirty && PaintsBeyondLine(Format)) doc.PostActions->FullRefresh = 1;
        // The label takes the mark's format: a range ending before the mark leaves it.
        if (EndOffset < std::max(0, doc.Par(EndPar)->Text.Size - 1)) inList = false;
    } else {
        MarkRewrapFrom(doc, StartPar);
    }
    if (inList) RenumberListsNow(doc);
    doc.SetFlag(dfOutlineChanged, true);
    MergePostActions(doc);
}

// --- Lists ----------------------------------------------------------------------------

void TFormatListLevelOperation::Undo() {
    if (Level < 0 || Level >= ListLevelCount) return;
    std::swap(List->Levels[Level].CharFormat, Format);
    RenumberListsNow(*Doc);
    MergePostActions(*Doc);
}

TFormatAutoListOperation::TFormatAutoListOperation(TDoc& doc, TAutoList& list, std::unique_ptr<TAutoList> other)
    : TSubOperation(doc), List(&list), Other(std::move(other)) {}
TFormatAutoListOperation::~TFormatAutoListOperation() = default;

void TFormatAutoListOperation::Undo() {
    if (!Other) return;
    TAutoList temp;
    temp.Assign(*List);
    List->Assign(*Other);
    Other->Assign(temp);
    RenumberListsNow(*Doc);
    Doc->SetFlag(dfOutlineChanged, true);
    MergePostActions(*Doc);
}

TAddListOperation::TAddListOperation(TDoc& doc, TAutoList& list)
    : TSubOperation(doc), List(&list), held_(nullptr, [](TAutoList* p) { delete p; }) {}
TAddListOperation::~TAddListOperation() = default;

void TAddListOperation::Undo() {
    auto& lists = Doc->Lists;
    auto it = std::find_if(lists.begin(), lists.end(), [this](const auto& l) { return l.get() == List; });
    if (it == lists.end()) return;
    held_ = std::move(*it);
    lists.erase(it);
    MergePostActions(*Doc);
}

void TAddListOperation::Redo() {
    if (!held_) return;
    // Every later addition was undone first: the list goes back to the end.
    Doc->Lists.push_back(std::move(held_));
    MergePostActions(*Doc);
}

// --- Objects ---------------------------------------------------------------------------

void TFormatObjOperation::Undo() {
    TObjectFormat now = Object->GetFormat();
    Object->SetFormat(Format);
    Format = now;
    RewrapParagraph(*Doc, Par);
    MergePostActions(*Doc);
}

void TChangeObjImageOperation::Undo() {
    std::swap(Picture->Image, Image);
    if (Picture->Image) Picture->Image->Owner = Picture;
    RewrapParagraph(*Doc, Par);
    MergePostActions(*Doc);
}

// --- Document-wide settings -------------------------------------------------------------

void TChangeDefLangOperation::Undo() { std::swap(*Language, Value); }

void TChangeHyphOptionsOperation::Undo() {
    TDoc& doc = *Doc;
    std::swap(doc.AutoHyphenate, Options.AutoHyphenate);
    std::swap(doc.HyphenateCaps, Options.HyphenateCaps);
    std::swap(doc.HyphenationZone, Options.Zone);
    std::swap(doc.ConsecutiveHyphenLimit, Options.ConsecutiveLimit);
    MarkRewrapFrom(doc, 0);
    for (auto& p : doc.Paragraphs) p->Invalidate(false);
    MergePostActions(doc);
}
