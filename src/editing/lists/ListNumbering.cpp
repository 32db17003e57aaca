// List numbers and labels.
#include "editing/lists/ListNumbering.h"

#include <algorithm>
#include <string_view>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "foundation/text/ListNumberText.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "document/layout/Line.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "foundation/text/SystemUtils.h"
#include "platform/text/CodePages.h"
#include "foundation/Seams.h"

namespace {

// Walks the document's paragraphs in order, gives those in a list their number and rebuilds the
// label paragraph that stands before their text. RenumberLists empties the list histories, then
// NumberParagraph takes the number from the history, builds the label, compares it with the
// present one and appends the paragraph, so the results depend on document order. A label that
// stays the same is neither laid out again nor marked for rewrapping. InstallListNumbering hooks
// this pass into the undo services and puts the list answers in front of the paragraph object
// view.
void (*gInterfaceRefresh)(TDoc& doc) = nullptr;

void RequestListInterfaceRefresh(TDoc& doc) {
    // The pointer stays null until SetListInterfaceRefresh is called, so numbering also runs with
    // no interface attached.
    if (gInterfaceRefresh) gInterfaceRefresh(doc);
}

// Writes a whole tag, byte 2 included, so that two labels built alike
// have the same bytes.
void PutTag(TMemory& m, uint8_t kind, int32_t value) {
    // The zero in byte 0 is what tells a tag from a one-byte character; byte 1 holds the kind.
    uint8_t tag[ParTagSize] = {0, kind, 0, 0, 0, 0, 0, 1};
    SetTagValueAt(tag, value);
    m.Append(tag, ParTagSize);
}

// Tag byte 2 is the line breaker's (a tab's stop type), so it does not
// count when a label is compared with the one it would replace.
bool SameLabelBytes(const TMemory& a, const TMemory& b) {
    if (a.Size != b.Size) return false;
    for (int32_t off = 0; off < a.Size;) {
        // A zero in both buffers starts a tag, and the size test keeps the comparison inside the
        // data. Byte 1 and bytes 3 to 7 must agree, then the whole tag is stepped over so that its
        // value bytes are not taken for characters.
        if (a.Data[off] == 0 && b.Data[off] == 0 && off + ParTagSize <= a.Size) {
            if (a.Data[off + 1] != b.Data[off + 1] || std::memcmp(a.Data + off + 3, b.Data + off + 3, 5) != 0)
                return false;
            off += ParTagSize;
            continue;
        }
        if (a.Data[off] != b.Data[off]) return false;
        ++off;
    }
    return true;
}

// The number of the last paragraph of `level` in the list's history since
// the last paragraph of a higher level (unless noRestart); `deeper` tells
// whether a paragraph of a deeper level came first.
bool LastNumberAtLevel(const TAutoList& list, int32_t level, bool noRestart, int32_t& number, bool& deeper) {
    deeper = false;
    // Runs from the newest entry back. With levels 0, 1, 1, 2 in the history and level 1 asked
    // for, the 2 sets deeper and the second 1 gives the number. Entries beyond ParHistoryCount are
    // left from an earlier pass and must not be read.
    for (int32_t j = list.ParHistoryCount; j-- > 0;) {
        const TPar* entry = list.ParHistory[size_t(j)];
        // A higher level ends the search, which is how numbering restarts below it. The caller's
        // number is then left untouched, but deeper still tells what was passed on the way.
        if (entry->ListLevel < level && !noRestart) return false;
        if (entry->ListLevel == level) {
            number = entry->ListNumber;
            return true;
        }
        if (entry->ListLevel > level) deeper = true;
    }
    return false;
}

// The number of a new paragraph at `level`: one more than the last one at
// that level, else the start value; deeper items before it count as one
// of its own.
// Files may name any start value: counting on from the largest one stays there.
int32_t NextNumber(int32_t n) { return n == INT32_MAX ? n : n + 1; }

// Must run before the paragraph itself enters the history. With StartAt 1, an empty history gives
// 1, a last number of 4 gives 5, and a deeper paragraph with none at this level before it gives 2.
int32_t OwnNumber(const TAutoList& list, int32_t level) {
    const TListLevel& own = list.Levels[level];
    int32_t last = 0;
    bool deeper = false;
    if (LastNumberAtLevel(list, level, own.NoRestart != 0, last, deeper)) return NextNumber(last);
    return deeper ? NextNumber(own.StartAt) : own.StartAt;
}

// The language at the paragraph's last character decides, or at position 0 when the text is empty.
// A paragraph number that does not exist falls back to the caret's paragraph, then to the default
// format.
int32_t ParLanguage(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) p = doc.Par(doc.Caret.Par);
    if (!p) return DefaultCharFormat[caLanguage];
    return p->LanguageAt(std::max(0, p->Text.Size - 1));
}

// The picture tag value of an object: its 1-based place in the object list.
int32_t ObjectTagValue(const TDoc& doc, const TDocObject* object) {
    for (size_t i = 0; i < doc.Objects.size(); ++i)
        if (doc.Objects[i].get() == object) return int32_t(i + 1);
    // Places start at 1, so 0 is free to mean that the object is not in the list.
    return 0;
}

// The label text of paragraph `par` at `level`: the level text with its
// placeholders replaced from the last character to the first.
std::u16string BuildLabelText(const TDoc& doc, int32_t par, TPar& p, const TAutoList& list, int32_t level) {
    const TListLevel& own = list.Levels[level];
    std::u16string text = own.LevelText;
    // Going backwards keeps k valid for the placeholders still to come, whatever the length of the
    // inserted text, and inserted text is not scanned again.
    for (size_t k = text.size(); k-- > 0;) {
        const char16_t c = text[k];
        // A character code below ListLevelCount is a placeholder for the level with that
        // zero-based number. At level 1, code 0, a dot and code 1 become "3.2" when level 0 last
        // had 3 and this paragraph gets 2.
        if (c >= ListLevelCount) continue;
        const int32_t q = c;
        std::u16string part;
        bool deeper = false;
        if (q == level) {
            // The number is also stored in the paragraph, because LastNumberAtLevel reads it from
            // there for the paragraphs that follow.
            const int32_t number = p.ListNumber = OwnNumber(list, level);
            int32_t format = own.NumberFormat;
            if (own.Legal && format != lnfDecimalZero) format = lnfDecimal;
            part = FormatNumber(doc, par, number, format);
        } else {
            const TListLevel& other = list.Levels[q];
            // Another level shows the number it last reached, without counting on. If the search
            // finds none, its start value stands in.
            int32_t value = other.StartAt;
            int32_t last = 0;
            if (LastNumberAtLevel(list, q, other.NoRestart != 0, last, deeper)) value = last;
            int32_t format = other.NumberFormat;
            // Legal numbering turns number formats into plain decimals but leaves the zero-padded
            // one alone; a format that is no number, such as a bullet, stays as it is.
            if (own.Legal && ListFormatIsNumber(format) && format != lnfDecimalZero) format = lnfDecimal;
            part = FormatNumber(doc, par, value, format);
        }
        text.replace(k, 1, part);
    }
    // A level without its own placeholder still counts its paragraphs.
    if (own.LevelText.find(char16_t(level)) == std::u16string::npos) p.ListNumber = OwnNumber(list, level);
    // The picture replaces the text only here, after the number has been stored, so picture levels
    // count their paragraphs too.
    if (own.PictureBullet) text = std::u16string(1, char16_t(scPicture));
    return text;
}

// The label's tagged content and plain buffer.
void BuildLabelContent(TDoc& doc, TPar& owner, TPar& label, const TListLevel& level, const std::u16string& text,
                       TMemory& content, TMemory& plain) {
    content.Clear();
    plain.Clear();
    if (text.empty() && level.Follow == lfNothing) return;
    TCharFormat P;
    // P is the format of the owner's last character, the base that the level's own settings are
    // laid over.
    FormatOfChar(owner, std::max(0, owner.Text.Size - 1), P);
    P[caUnderline] = 0;
    // A bullet does not take these attributes from the paragraph text. The level can still set
    // them, since its format is applied afterwards.
    if (ListFormatIsBullet(level.NumberFormat))
        for (int a : {caBold, caItalic, caStrike, caDoubleStrike, caSmallCaps, caAllCaps, caVertPos, caSpacing,
                      caKerning})
            P[a] = 0;
    if (level.PictureBullet) {
        const int32_t size = level.CharFormat[caSize] != NotSet ? level.CharFormat[caSize] : P[caSize];
        const int32_t h = std::abs(doc.FontHeightForSize(size));
        platform::Size pixels{};
        level.PictureBullet->GetPixelSize(pixels);
        // Scales the picture to 85 percent of the font height: a height of 20 with a picture 10
        // pixels high gives 200, then 170. A picture without height keeps 100 and avoids a
        // division by zero.
        const int32_t scale = pixels.cy > 0 ? MulDiv(MulDiv(h, 100, pixels.cy), 85, 100) : 100;
        label.BulletScaleX = label.BulletScaleY = scale;
    }
    TCharFormat L = P;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (level.CharFormat[a] != NotSet) L[a] = level.CharFormat[a];
    if (!text.empty()) {
        // Writes just the differences from the default format, in a fixed order, so that equal
        // formats give equal bytes for SameLabelBytes.
        for (int a = CharAttributeCount; a-- > 0;)
            if (L[a] != DefaultCharFormat[a]) PutTag(content, uint8_t(a), L[a]);
        if (level.PictureBullet) {
            PutTag(content, tkPicture, ObjectTagValue(doc, level.PictureBullet));
            plain.AppendByte(scPicture);
        } else {
            for (char16_t c : text) {
                // One tag in the content goes with one byte in the plain buffer, so both describe
                // the same number of characters.
                PutTag(content, tkUnicodeChar, int32_t(c));
                plain.AppendByte(scUnicodeChar);
            }
        }
    }
    if (level.Follow == lfNothing) return;
    // The tab or space takes the paragraph's format, written as changes from what is in force at
    // this point: L after a label text, the default format without one. Size is left out, so it
    // stays as it was.
    const TCharFormat& from = text.empty() ? DefaultCharFormat : L;
    for (int a = CharAttributeCount; a-- > 0;)
        if (a != caSize && P[a] != from[a]) PutTag(content, uint8_t(a), P[a]);
    if (level.Follow == lfTab) {
        PutTag(content, tkSpecialChar, scTab);
        plain.AppendByte(scTab);
    } else {
        content.AppendByte(' ');
        plain.AppendByte(' ');
    }
}

// PlaceLabel needs some width to lay the label out even where no section gives a positive one,
// hence the fixed fallback.
int32_t LabelWidthTwips(TDoc& doc, int32_t par) {
    const TSection* section = doc.PageSectionOf(par);
    return section && section->PageParams.TextWidth > 0 ? section->PageParams.TextWidth : 12240;
}

// Null when the paragraph has no lines. Invalidate can replace the lines, so PlaceLabel asks again
// after each layout.
TLine* FirstLine(TPar& p) { return p.Lines && !p.Lines->empty() ? (*p.Lines)[0].get() : nullptr; }

// Lays the label out and moves a centred or right-justified label left by
// (half) its width, so that it ends (or is centred) where it would start.
int32_t PlaceLabel(TDoc& doc, int32_t par, TPar& label, const TListLevel& level, bool hasText) {
    const int32_t width = LabelWidthTwips(doc, par);
    label.Invalidate(true, width);
    TLine* line = FirstLine(label);
    if (!hasText || !line || !line->Positions || line->Count <= 0 ||
        (level.Justification != ljCentred && level.Justification != ljRight))
        return 0;
    const bool tab = level.Follow == lfTab;
    // Positions holds Count + 1 boundaries. The tab is not part of the label's width: with 0, 10,
    // 20, 50 and a tab in third place, the offset is 20, or 10 when centred.
    const int32_t lastBoundary = tab ? line->Count - 1 : line->Count;
    int32_t offset = line->Positions[lastBoundary] - line->Positions[0];
    if (level.Justification == ljCentred) offset /= 2;
    if (!tab) {
        for (int32_t k = 0; k <= line->Count; ++k) line->Positions[k] -= offset;
        return offset;
    }
    // The tab after a moved label reaches the tab stop that the label
    // would reach at its own place: measure the tab alone, from where the
    // moved label ends, and lay the label out again around it.
    TMemory content, plain;
    // The label itself serves as the measuring paragraph below, so its content, text and first
    // indent are saved here and put back afterwards.
    content.SetData(label.Content.Data, label.Content.Size);
    plain.SetData(label.Text.Data, label.Text.Size);
    const int32_t savedIndent = label.Format[paFirstIndent];
    int32_t tabAt = label.Content.Size;
    while (tabAt >= ParTagSize && !(IsTagAt(label.Content, tabAt - ParTagSize) &&
                                    TagKindAt(label.Content.Data + tabAt - ParTagSize) == tkSpecialChar))
        tabAt -= 1;
    TMemory onlyTab;
    PutTag(onlyTab, tkSpecialChar, scTab);
    label.Content.SetData(onlyTab.Data, onlyTab.Size);
    label.Text.Clear();
    label.Text.AppendByte(scTab);
    // A centred label ends half its width past its starting point, so the tab is measured from
    // there. A right-justified one ends at the starting point, and the indent can stay. The 64-bit
    // sum is clamped to avoid overflow.
    if (level.Justification == ljCentred)
        label.Format[paFirstIndent] = int32_t(std::clamp<int64_t>(
            int64_t(savedIndent == NotSet ? 0 : savedIndent) + doc.BasePixelsToTwips(offset) / 8, INT32_MIN + 1,
            INT32_MAX));
    label.Invalidate(true, width);
    int32_t tabWidth = 0;
    if (TLine* t = FirstLine(label); t && t->Positions && t->Count > 0)
        tabWidth = t->Positions[t->Count] - t->Positions[t->Count - 1];
    label.Format[paFirstIndent] = savedIndent;
    label.Content.SetData(content.Data, content.Size);
    label.Text.SetData(plain.Data, plain.Size);
    label.Invalidate(true, width);
    // The earlier line pointer belongs to a layout that has since been redone twice. Without a
    // usable line there are no positions to move, but the offset is still reported.
    line = FirstLine(label);
    if (!line || !line->Positions || line->Count <= 0) return offset;
    // The boundaries up to the start of the tab move left, and the last one follows from the
    // measured width. In the example above, right-justified with a tab width of 36, the result is
    // -20, -10, 0, 36.
    for (int32_t k = 0; k < line->Count; ++k) line->Positions[k] -= offset;
    line->Positions[line->Count] = line->Positions[line->Count - 1] + tabWidth;
    return offset;
}

// Empties the label of a paragraph that has left its list but keeps the label object for later
// use. Without a label or with an empty one it returns early, so ordinary paragraphs cause no
// rewrapping.
void ClearLabel(TDoc& doc, TPar& p) {
    if (!p.LabelPar || p.LabelPar->Content.Size == 0) return;
    p.LabelPar->Content.Clear();
    p.LabelPar->Text.Clear();
    p.LabelPar->Invalidate(false);
    MarkRewrapFrom(doc, p.Index);
    p.Invalidate(false);
    RequestListInterfaceRefresh(doc);
}

// The paragraph joins the history last; earlier, OwnNumber would find the paragraph itself and
// count on from it.
void NumberParagraph(TDoc& doc, int32_t i, TPar& p, TAutoList& list) {
    const int32_t level = list.UsedLevel(p.Format[paListLevel]);
    p.ListLevel = level;
    const TListLevel& lv = list.Levels[level];
    // Needed even when the label turns out unchanged, because it also stores p.ListNumber.
    const std::u16string text = BuildLabelText(doc, i, p, list, level);
    if (!p.LabelPar) {
        p.LabelPar = std::make_unique<TPar>(&doc);
        // The flag and the owner let ListOfPar and the other lookups answer for the owning
        // paragraph when they are given a label.
        p.LabelPar->Flags |= pfLabel;
        p.LabelPar->Owner = &p;
        p.LabelPar->Format = p.Format;
        // PlaceLabel does the justification by moving positions, so the label paragraph must not
        // take over the owner's alignment.
        p.LabelPar->Format[paAlignment] = 0;
    }
    TPar& label = *p.LabelPar;
    label.Owner = &p;
    // Paragraphs may have moved since the last pass, so the index is copied each time.
    label.Index = p.Index;
    TMemory content, plain;
    BuildLabelContent(doc, p, label, lv, text, content, plain);
    // Indents, tabs and justification affect where the label is placed, so they are compared
    // beside the content. LabelBytes alone would miss a changed indent.
    const bool same = SameLabelBytes(content, label.Content) &&
                      label.Format[paFirstIndent] == p.Format[paFirstIndent] &&
                      label.Format[paLeftIndent] == p.Format[paLeftIndent] &&
                      label.Format[paTabTable] == p.Format[paTabTable] &&
                      label.LabelJustification == uint8_t(lv.Justification);
    if (!same) {
        label.Content.SetData(content.Data, content.Size);
        label.Text.SetData(plain.Data, plain.Size);
        label.LabelJustification = uint8_t(lv.Justification);
        label.Flags &= uint8_t(~pfNormalized);
        // Nothing to show: the level has no text and nothing follows it, so no layout is needed.
        if (plain.Size == 0) {
            label.Content.Clear();
            label.Invalidate(false);
        } else {
            label.Format[paFirstIndent] = p.Format[paFirstIndent];
            label.Format[paLeftIndent] = p.Format[paLeftIndent];
            label.Format[paTabTable] = p.Format[paTabTable];
            const int32_t offset = PlaceLabel(doc, i, label, lv, !text.empty());
            label.LabelOffset = offset;
            p.LabelOffset = offset;
        }
        const int32_t dirty = doc.PostActions->FirstChangedPar;
        // Marks this paragraph only if no change is recorded yet or the recorded one lies further
        // down, so an earlier starting point is kept.
        if (dirty == NotSet || i < dirty) MarkRewrapFrom(doc, i);
        p.Invalidate(false);
        RequestListInterfaceRefresh(doc);
    }
    // RenumberLists resets the count but not the vector, so old slots are overwritten before new
    // ones are added. The pointers do not own the paragraphs.
    if (list.ParHistoryCount < int32_t(list.ParHistory.size()))
        list.ParHistory[size_t(list.ParHistoryCount)] = &p;
    else
        list.ParHistory.push_back(&p);
    ++list.ParHistoryCount;
}

// The paragraph object view with the list answers; fields and sections
// are the view installed before.
class TListObjectView : public TParObjectView {
public:
    explicit TListObjectView(const TParObjectView* next) : next_(next) {}
    bool FieldFacts(const TPar& par, int32_t value, TTagFieldFacts& facts) const override {
        // With no earlier view there are no field facts to give, and the answer is false.
        return next_ && next_->FieldFacts(par, value, facts);
    }
    TSection* SectionOf(const TPar& par, int32_t value) const override {
        return next_ ? next_->SectionOf(par, value) : nullptr;
    }
    bool LevelIsNumbered(const TPar& par) const override { return ParLevelIsNumbered(par); }
    int32_t LabelFollowKind(const TPar& par) const override { return ParLabelFollowKind(par); }
    const TParObjectView* next_;
};

}  // namespace

// Both 0 and NotSet mean that a paragraph is in no list. A handle that matches no list also gives
// null, so RenumberLists treats such a paragraph as unlisted.
TAutoList* ListOfHandle(const TDoc& doc, int32_t handle) {
    if (handle == 0 || handle == NotSet) return nullptr;
    for (const auto& list : doc.Lists)
        if (list && list->Handle == handle) return list.get();
    return nullptr;
}

// A label paragraph is answered for through its owner, whose format holds the list handle.
TAutoList* ListOfPar(const TDoc& doc, const TPar& par) {
    const TPar& owner = (par.Flags & pfLabel) && par.Owner ? *par.Owner : par;
    return ListOfHandle(doc, owner.Format[paList]);
}

// This is the place in doc.Lists, not the handle that paragraphs store: a list with handle 7 may
// well be at index 0. The result is -1 when the list is not there.
int32_t ListIndexOf(const TDoc& doc, const TAutoList* list) {
    for (size_t i = 0; i < doc.Lists.size(); ++i)
        if (doc.Lists[i].get() == list) return int32_t(i);
    return -1;
}

// Takes over the list and overwrites its handle with one more than the largest in use: 2 and 5
// give 6. The first list gets 1, since 0 stands for no list.
TAutoList& AddDocList(TDoc& doc, std::unique_ptr<TAutoList> list) {
    int32_t handle = 0;
    for (const auto& l : doc.Lists)
        if (l) handle = std::max(handle, l->Handle);
    list->Handle = handle + 1;
    doc.Lists.push_back(MakeOwned(list.release()));
    return *doc.Lists.back();
}

// Adds the list together with its undo step. The list goes in first because the step is built from
// the added object, with its handle already set.
TAutoList& AddDocListStep(TDoc& doc, std::unique_ptr<TAutoList> list) {
    TAutoList& added = AddDocList(doc, std::move(list));
    AddSubOperation(doc, std::make_unique<TAddListOperation>(doc, added));
    return added;
}

std::u16string FormatNumber(const TDoc& doc, int32_t par, int32_t number, int32_t numberFormat) {
    // The mask keeps the primary language and drops the regional variant, so number words do not
    // differ by country.
    const std::string bytes = ListNumberText(number, numberFormat, uint16_t(ParLanguage(doc, par) & 0x3FF));
    // Digits, letters and numerals are ASCII: only number words may need the code page.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return std::u16string(bytes.begin(), bytes.end());
    return platform::BytesToUtf16(bytes, 1252);
}

// Expands a level's text from start values alone, without reading the history or changing a
// paragraph. The start of the selection, or else the caret, just supplies the language for number
// words.
std::u16string ExpandListLevelText(const TDoc& doc, const TAutoList& list, int32_t level, TLevelTextParts* parts) {
    int32_t par = doc.Caret.Par;
    if (doc.Selection && doc.Selection->Count() > 0 && !doc.Selection->IsCaret() && doc.Selection->First &&
        doc.Selection->First->Start.Par >= 0)
        par = doc.Selection->First->Start.Par;
    const int32_t used = list.UsedLevel(level);
    const TListLevel& own = list.Levels[used];
    std::u16string text = own.LevelText;
    for (size_t k = text.size(); k-- > 0;) {
        const char16_t c = text[k];
        if (c >= ListLevelCount) continue;
        std::u16string part;
        if (list.SingleLevel) {
            const TListLevel& first = list.Levels[0];
            // In a single-level list the first level's format serves for any level, counting up
            // from its start value: StartAt 1 at level 2 shows 3. The sum is made in 64 bits and
            // clamped so that it cannot overflow.
            const int64_t n = std::clamp(int64_t(first.StartAt) + level, int64_t(INT32_MIN), int64_t(INT32_MAX));
            part = FormatNumber(doc, par, int32_t(n), first.NumberFormat);
        } else {
            const TListLevel& named = list.Levels[c];
            int32_t format = named.NumberFormat;
            // A bullet level named by a placeholder is shown as a decimal number here, whereas
            // BuildLabelText keeps the bullet format.
            if (ListFormatIsBullet(format))
                format = lnfDecimal;
            else if (own.Legal && format != lnfDecimalZero)
                format = lnfDecimal;
            part = FormatNumber(doc, par, named.StartAt, format);
        }
        // The parts arrive in reverse, the last placeholder first, each with the level number it
        // stood for.
        if (parts) parts->emplace_back(part, int32_t(c));
        text.replace(k, 1, part);
    }
    return text;
}

// Renumbers from the first paragraph each time, since a number can depend on any paragraph before
// it in the same list.
void RenumberLists(TDoc& doc) {
    for (auto& list : doc.Lists)
        if (list) list->ParHistoryCount = 0;
    for (int32_t i = 0; i < doc.ParCount(); ++i) {
        TPar& p = *doc.Par(i);
        TAutoList* list = ListOfHandle(doc, p.Format[paList]);
        if (!list) {
            ClearLabel(doc, p);
            continue;
        }
        NumberParagraph(doc, i, p, *list);
    }
    TPostActions& actions = *doc.PostActions;
    // The post actions must hold the present selection and caret before MergePostActions runs.
    actions.Selection->Assign(*doc.Selection);
    actions.Caret = doc.Caret;
    MergePostActions(doc);
}

// False when the paragraph has no document or is in no list.
bool ParLevelIsNumbered(const TPar& par) {
    const TPar& owner = (par.Flags & pfLabel) && par.Owner ? *par.Owner : par;
    const TAutoList* list = owner.Doc ? ListOfPar(*owner.Doc, owner) : nullptr;
    return list && list->LevelIsNumbered(owner.Format[paListLevel]);
}

// Gives 0 when the paragraph has no document or is in no list.
int32_t ParLabelFollowKind(const TPar& par) {
    const TPar& owner = (par.Flags & pfLabel) && par.Owner ? *par.Owner : par;
    const TAutoList* list = owner.Doc ? ListOfPar(*owner.Doc, owner) : nullptr;
    return list ? list->Level(owner.Format[paListLevel]).Follow : 0;
}

// Passing null turns the refresh requests off again.
void SetListInterfaceRefresh(void (*request)(TDoc& doc)) { gInterfaceRefresh = request; }

void InstallListNumbering() {
    // The present hooks are read first and written back with one changed, so the other services
    // keep theirs.
    TUndoServiceHooks hooks = GetUndoServiceHooks();
    hooks.RenumberLists = &RenumberLists;
    SetUndoServiceHooks(hooks);
    // One view for the process; installing it again keeps it as it is.
    static TListObjectView view(nullptr);
    const TParObjectView* current = GetParObjectView();
    // Without this test, a second call in a row would make the view its own successor, and
    // FieldFacts and SectionOf would call themselves without end.
    if (current == &view) return;
    view.next_ = current;
    SetParObjectView(&view);
}

// What the program's start fills here.
DECLARE_SEAM("SetListInterfaceRefresh", gInterfaceRefresh);
