#include "document/model/Par.h"
#include "document/model/ParList.h"

#include <algorithm>
#include <cstring>

#include "document/layout/Line.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParLayoutLink.h"
#include "document/model/ParObjectLink.h"
#include "foundation/text/CharTables.h"
#include "platform/text/CodePages.h"
#include "proofing/LanguageTools.h"

namespace {

TTagFieldFacts FieldFactsOf(const TPar& par, int32_t value) {
    TTagFieldFacts facts;
    if (const TParObjectView* view = GetParObjectView()) view->FieldFacts(par, value, facts);
    return facts;
}

// End of the text run starting at i (the next 0 byte or the buffer's end).
int32_t RunEnd(const uint8_t* d, int32_t i, int32_t size) {
    const void* zero = std::memchr(d + i, 0, size_t(size - i));
    return zero ? int32_t(static_cast<const uint8_t*>(zero) - d) : size;
}

// Whether the field mark `mark` must change places with the tag `before`
// in front of it: field marks go before attribute tags, and note fields
// are kept outside the other fields that start or end at the same place.
bool MarkGoesFirst(const TPar& par, const uint8_t* mark, const uint8_t* before) {
    uint8_t beforeKind = TagKindAt(before);
    if (IsAttributeKind(beforeKind)) return true;
    uint8_t markKind = TagKindAt(mark);
    if (!IsFieldMarkKind(beforeKind)) return false;
    TTagFieldFacts m = FieldFactsOf(par, TagValueAt(mark));
    TTagFieldFacts b = FieldFactsOf(par, TagValueAt(before));
    if (markKind == tkFieldStart) {
        if (IsNoteFieldKind(m.Kind) && beforeKind == tkFieldStart && !IsNoteFieldKind(b.Kind)) return true;
        if (m.Kind == fkNoteText && beforeKind == tkFieldEnd && b.Kind == fkBookmark) return true;
        return false;
    }
    return !IsNoteFieldKind(m.Kind) && beforeKind == tkFieldEnd && IsNoteFieldKind(b.Kind);
}

uint32_t CodePageOfFont(int32_t font) {
    int32_t charset = CharsetOfEntry(font);
    uint32_t cp = 1252;
    if (charset == SymbolCharset || charset < 0 || charset > 255 ||
        !platform::CharsetToCodePage(uint8_t(charset), cp) || cp < 1250)
        cp = 1252;
    return cp;
}

} // namespace

TPar::TPar(TDoc* doc) : Doc(doc) {}

TPar::~TPar() = default;

// --- Normalisation ---

void TPar::NormalizeTags() {
    if (Flags & pfNormalized) return;
    Flags &= uint8_t(~(pfHasSymbols | pfWideTextValid | pfWordListValid | pfHasRaisedText));
    uint8_t* d = Content.Data;
    int32_t size = Content.Size;

    // Field marks first.
    for (int32_t off = 0; off < size;) {
        if (d[off] != 0) {
            off = RunEnd(d, off, size);
            continue;
        }
        if (off + ParTagSize > size) break;
        if (IsFieldMarkKind(TagKindAt(d + off))) {
            int32_t m = off;
            while (IsTagBefore(Content, m) && MarkGoesFirst(*this, d + m, d + m - ParTagSize)) {
                uint8_t tmp[6];
                std::memcpy(tmp, d + m + 1, 6);
                std::memcpy(d + m + 1, d + m - ParTagSize + 1, 6);
                std::memcpy(d + m - ParTagSize + 1, tmp, 6);
                m -= ParTagSize;
            }
        }
        off += ParTagSize;
    }

    // Attribute tags: drop those that repeat the running value or that are
    // overridden before any character, compacting the buffer in place.
    TCharFormat running = DefaultCharFormat;
    TCharFormat atLastChar = DefaultCharFormat;
    int32_t pending[CharAttributeCount];
    std::fill(std::begin(pending), std::end(pending), NotSet);
    // The character-run index is built in the same pass: a text run or a
    // character tag is never moved again once written.
    runs_.clear();
    int32_t chars = 0;
    bool truncated = false;
    int32_t r = 0, w = 0;
    while (r < size) {
        if (d[r] != 0) {
            int32_t end = RunEnd(d, r, size);
            if (w != r) std::memmove(d + w, d + r, size_t(end - r));
            runs_.push_back({chars, w});
            chars += end - r;
            w += end - r;
            r = end;
            atLastChar = running;
            std::fill(std::begin(pending), std::end(pending), NotSet);
            continue;
        }
        if (r + ParTagSize > size) {
            // A truncated tag: keep its bytes, nothing follows it.
            std::memmove(d + w, d + r, size_t(size - r));
            w += size - r;
            truncated = true;
            break;
        }
        uint8_t kind = TagKindAt(d + r);
        int32_t value = TagValueAt(d + r);
        if (IsAttributeKind(kind)) {
            if (value == running[kind]) {
                r += ParTagSize;
                continue;
            }
            running[kind] = value;
            if (kind == caFont && IsSymbolFontEntry(value)) Flags |= pfHasSymbols;
            if (kind == caPosition && value != 0) Flags |= pfHasRaisedText;
            bool keep = true;
            if (pending[kind] != NotSet) {
                int32_t p = pending[kind];
                std::memmove(d + p, d + p + ParTagSize, size_t(w - p - ParTagSize));
                w -= ParTagSize;
                for (int32_t& q : pending)
                    if (q != NotSet && q > p) q -= ParTagSize;
                pending[kind] = NotSet;
                keep = atLastChar[kind] != running[kind];
            }
            if (keep) {
                if (w != r) std::memmove(d + w, d + r, ParTagSize);
                pending[kind] = w;
                w += ParTagSize;
            }
            r += ParTagSize;
            continue;
        }
        if (kind == tkFieldStart) {
            TTagFieldFacts facts = FieldFactsOf(*this, value);
            if (facts.Kind == fkField && facts.FieldType == FieldTypeSymbol) Flags |= pfHasSymbols;
        } else if (IsCharacterKind(kind)) {
            runs_.push_back({chars, w});
            ++chars;
            atLastChar = running;
            std::fill(std::begin(pending), std::end(pending), NotSet);
            if (kind == tkUnicodeChar) Flags |= pfHasSymbols;
        }
        if (w != r) std::memmove(d + w, d + r, ParTagSize);
        w += ParTagSize;
        r += ParTagSize;
    }
    // Attribute tags after the last character format nothing.
    while (w > 15 && IsTagBefore(Content, w) && IsAttributeKind(TagKindAt(d + w - ParTagSize)))
        w -= ParTagSize;
    Content.SetSize(w);
    Flags |= pfNormalized;
    ++contentStamp_;
    indexedChars_ = chars;
    indexedEnd_ = w;
    // A damaged tail is left to the index's own walk.
    indexStamp_ = truncated ? 0 : contentStamp_;
}

void TPar::ContentChanged() {
    ++contentStamp_;
    Flags &= uint8_t(~pfWideTextValid);
}

// --- Character index <-> buffer offset ---

int32_t TPar::WalkCharToBufferOffset(int32_t n) const {
    const uint8_t* d = Content.Data;
    int32_t size = Content.Size;
    int32_t off = 0, count = 0;
    while (off < size) {
        if (d[off] == 0) {
            if (off + ParTagSize > size) return off;
            uint8_t kind = TagKindAt(d + off);
            if (!IsCharacterKind(kind)) {
                off += ParTagSize;
                continue;
            }
            if (count == n) return off;
            off += ParTagSize;
            ++count;
            continue;
        }
        if (count == n) return off;
        int32_t end = RunEnd(d, off, size);
        int32_t step = std::min(end - off, n - count);
        off += step;
        count += step;
    }
    return off;
}

int32_t TPar::WalkBufferOffsetToChar(int32_t offset) const {
    const uint8_t* d = Content.Data;
    int32_t limit = std::clamp(offset, 0, Content.Size);
    int32_t off = 0, count = 0;
    while (off < limit) {
        if (d[off] == 0) {
            if (off + ParTagSize > Content.Size) break;
            if (IsCharacterKind(TagKindAt(d + off))) ++count;
            off += ParTagSize;
            continue;
        }
        int32_t end = std::min(RunEnd(d, off, Content.Size), limit);
        count += end - off;
        off = end;
    }
    return count;
}

bool TPar::OffsetIndexUsable() const {
    if (!(Flags & pfNormalized)) return false;
    if (indexStamp_ != contentStamp_) BuildOffsetIndex();
    return true;
}

void TPar::BuildOffsetIndex() const {
    runs_.clear();
    const uint8_t* d = Content.Data;
    int32_t size = Content.Size;
    int32_t off = 0, count = 0;
    while (off < size) {
        if (d[off] == 0) {
            if (off + ParTagSize > size) break;
            if (IsCharacterKind(TagKindAt(d + off))) {
                runs_.push_back({count, off});
                ++count;
            }
            off += ParTagSize;
            continue;
        }
        int32_t end = RunEnd(d, off, size);
        runs_.push_back({count, off});
        count += end - off;
        off = end;
    }
    indexedChars_ = count;
    indexedEnd_ = off;
    indexStamp_ = contentStamp_;
}

int32_t TPar::CharToBufferOffset(int32_t n) const {
    n = std::min(n, Text.Size - 1);
    n = std::max(n, 0);
    if (!OffsetIndexUsable()) return WalkCharToBufferOffset(n);
    if (n >= indexedChars_) return indexedEnd_;
    // Layout and painting walk a paragraph in order: try the run of the
    // last answer and the one after it before searching.
    size_t count = runs_.size();
    size_t i = lastRun_ < count ? lastRun_ : 0;
    auto holds = [&](size_t k) {
        return runs_[k].Char <= n && (k + 1 == count || n < runs_[k + 1].Char);
    };
    if (!holds(i)) {
        if (i + 1 < count && holds(i + 1)) {
            ++i;
        } else {
            auto it = std::upper_bound(runs_.begin(), runs_.end(), n,
                                       [](int32_t c, const TCharRun& run) { return c < run.Char; });
            i = size_t(it - runs_.begin()) - 1;
        }
    }
    lastRun_ = i;
    return runs_[i].Byte + (n - runs_[i].Char);
}

int32_t TPar::BufferOffsetToChar(int32_t offset) const {
    if (!OffsetIndexUsable()) return WalkBufferOffsetToChar(offset);
    offset = std::clamp(offset, 0, Content.Size);
    auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                               [](int32_t o, const TCharRun& run) { return o < run.Byte; });
    if (it == runs_.begin()) return 0;
    const TCharRun& run = *(it - 1);
    int32_t length = (it == runs_.end() ? indexedChars_ : it->Char) - run.Char;
    if (Content.Data[run.Byte] == 0) return run.Char + (offset > run.Byte ? 1 : 0);
    return run.Char + std::min(offset - run.Byte, length);
}

// --- Reading the tagged text ---

void TPar::StartCharFormat(TCharFormat& format) const {
    format = DefaultCharFormat;
    const uint8_t* d = Content.Data;
    for (int32_t off = 0; off + ParTagSize <= Content.Size && d[off] == 0; off += ParTagSize) {
        uint8_t kind = TagKindAt(d + off);
        if (IsAttributeKind(kind))
            format[kind] = TagValueAt(d + off);
        else if (!IsFieldMarkKind(kind))
            break;
    }
}

void TPar::BuildWideText() {
    NormalizeTags();
    if (Flags & pfWideTextValid) return;
    if (!WideText) WideText = std::make_unique<TMemory>();
    WideText->SetSize(Text.Size * 2);
    char16_t* out = reinterpret_cast<char16_t*>(WideText->Data);
    int32_t capacity = Text.Size;  // never write past the plain buffer's length
    int32_t n = 0;
    auto put = [&](char16_t c) {
        if (n < capacity) out[n] = c;
        ++n;
    };
    int32_t font = DefaultCharFormat[caFont];
    const uint8_t* d = Content.Data;
    int32_t size = Content.Size;
    for (int32_t off = 0; off < size;) {
        if (d[off] != 0) {
            int32_t end = RunEnd(d, off, size);
            uint32_t cp = CodePageOfFont(font);
            std::string_view bytes(reinterpret_cast<const char*>(d + off), size_t(end - off));
            if (platform::IsSingleByteCodePage(cp)) {
                std::u16string wide = platform::BytesToUtf16(bytes, cp);
                for (size_t i = 0; i < bytes.size(); ++i) put(i < wide.size() ? wide[i] : u'\uFFFD');
            } else {
                // One code unit per byte position: a two-byte character's
                // unit goes at its lead byte and the trail position holds 0.
                for (size_t i = 0; i < bytes.size();) {
                    size_t len = (platform::IsLeadByte(cp, uint8_t(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
                    std::u16string wide = platform::BytesToUtf16(bytes.substr(i, len), cp);
                    put(wide.empty() ? u'\uFFFD' : wide[0]);
                    if (len == 2) put(0);
                    i += len;
                }
            }
            off = end;
            continue;
        }
        if (off + ParTagSize > size) break;
        uint8_t kind = TagKindAt(d + off);
        int32_t value = TagValueAt(d + off);
        switch (kind) {
        case caFont: font = value; break;
        case tkSpecialChar: put(char16_t(value)); break;
        case tkUnicodeChar: put(char16_t(value & 0xFFFF)); break;
        case tkSectionBreak: put(scSectionBreak); break;
        case tkPicture: put(scPicture); break;
        case tkOleObject: put(scOleObject); break;
        case tkReserved26:
        case tkReserved27: put(PlainCharOfTag(kind, value)); break;  // keeps one unit per character
        default: break;
        }
        off += ParTagSize;
    }
    for (; n < capacity; ++n) out[n] = 0;  // a plain buffer out of step with the tags
    Flags |= pfWideTextValid;
}

TSection* TPar::SectionBreak() const {
    int32_t off = Content.Size;
    while (IsTagBefore(Content, off) && IsFieldMarkKind(TagKindAt(Content.Data + off - ParTagSize)))
        off -= ParTagSize;
    if (!IsTagBefore(Content, off)) return nullptr;
    const uint8_t* tag = Content.Data + off - ParTagSize;
    if (TagKindAt(tag) != tkSectionBreak) return nullptr;
    const TParObjectView* view = GetParObjectView();
    return view ? view->SectionOf(*this, TagValueAt(tag)) : nullptr;
}

bool TPar::ContainsNoteMark() const {
    return Text.Size > 0 && std::memchr(Text.Data, scNoteMark, size_t(Text.Size)) != nullptr;
}

std::vector<int32_t> TPar::SymbolCharIndexes() const {
    std::vector<int32_t> result;
    if (!(Flags & pfHasSymbols)) return result;
    bool symbolFont = IsSymbolFontEntry(DefaultCharFormat[caFont]);
    bool inSymbolField = false;
    int32_t symbolField = 0;
    int32_t index = 0;
    const uint8_t* d = Content.Data;
    int32_t size = Content.Size;
    for (int32_t off = 0; off < size;) {
        if (d[off] != 0) {
            int32_t end = RunEnd(d, off, size);
            if (symbolFont || inSymbolField)
                for (int32_t i = 0; i < end - off; ++i) result.push_back(index + i);
            index += end - off;
            off = end;
            continue;
        }
        if (off + ParTagSize > size) break;
        uint8_t kind = TagKindAt(d + off);
        int32_t value = TagValueAt(d + off);
        if (kind == caFont) {
            // Font changes inside a SYMBOL field take effect after it ends.
            symbolFont = IsSymbolFontEntry(value);
        } else if (kind == tkFieldStart && !inSymbolField) {
            TTagFieldFacts facts = FieldFactsOf(*this, value);
            if (facts.Kind == fkField && facts.FieldType == FieldTypeSymbol) {
                inSymbolField = true;
                symbolField = value;
            }
        } else if (kind == tkFieldEnd && inSymbolField && value == symbolField) {
            inSymbolField = false;
        } else if (IsCharacterKind(kind)) {
            if (kind == tkUnicodeChar || inSymbolField) result.push_back(index);
            ++index;
        }
        off += ParTagSize;
    }
    return result;
}

int32_t TPar::LanguageAt(int32_t offset) const {
    int32_t end = CharToBufferOffset(offset);
    int32_t language = DefaultCharFormat[caLanguage];
    const uint8_t* d = Content.Data;
    for (int32_t off = 0; off < end;) {
        if (d[off] != 0) {
            off = RunEnd(d, off, end);
            continue;
        }
        if (off + ParTagSize > Content.Size) break;
        if (TagKindAt(d + off) == caLanguage) language = TagValueAt(d + off);
        off += ParTagSize;
    }
    return language;
}

bool TPar::IsWordDelimiter(uint8_t c, int32_t offset) const {
    if (IsCharInClass(ccWordSeparators, c)) return true;
    if (!IsApostrophe(c, 0)) return false;
    int32_t language = LanguageAt(offset);
    return IsApostrophe(c, language) && IsElisionLanguage(language);
}

// --- Lists ---

bool TPar::IsNumbered() const {
    const TParObjectView* view = GetParObjectView();
    return Format[paList] != 0 && view && view->LevelIsNumbered(*this);
}

std::u16string TPar::GetListLabelText() const {
    std::u16string label;
    if (!IsNumbered() || !LabelPar) return label;
    const TMemory& c = LabelPar->Content;
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            int32_t end = RunEnd(c.Data, off, c.Size);
            label += platform::BytesToUtf16(
                std::string_view(reinterpret_cast<const char*>(c.Data + off), size_t(end - off)), 1252);
            off = end;
            continue;
        }
        if (off + ParTagSize > c.Size) break;
        uint8_t kind = TagKindAt(c.Data + off);
        int32_t value = TagValueAt(c.Data + off);
        if (kind == tkUnicodeChar || kind == tkSpecialChar)
            label += char16_t(value & 0xFFFF);
        else if (IsCharacterKind(kind))
            label += char16_t(PlainCharOfTag(kind, value));
        off += ParTagSize;
    }
    if (GetParObjectView()->LabelFollowKind(*this) != LabelFollowNothing) {
        // The follow character is the label paragraph's last; a space stands for it.
        if (!label.empty()) label.pop_back();
        if (Text.Size > 1) label += u' ';
    }
    return label;
}

// --- Lines ---

int32_t TPar::LineCount() const { return Lines ? int32_t(Lines->size()) : 0; }

bool TPar::IsPaginated() const {
    return (Flags & pfLaidOut) && Lines && !Lines->empty() && (*Lines)[0]->Page != nullptr;
}

void TPar::Invalidate(bool relayout, int32_t width) {
    Lines.reset();
    if (!relayout) {
        Flags &= uint8_t(~(pfLaidOut | pfNormalized));
        return;
    }
    NormalizeTags();
    // A right indent that was never set counts as none; subtracting the
    // not-set marker would overflow.
    const int32_t right = Format[paRightIndent] == NotSet ? 0 : Format[paRightIndent];
    if (BreakIntoLines(0, width - right))
        Flags |= pfLaidOut;
    else
        Flags &= uint8_t(~pfLaidOut);
}

bool TPar::BreakIntoLines(int32_t first, int32_t widthTwips) {
    TParLineBreaker breaker = GetParLineBreaker();
    if (!breaker) return false;
    breaker(*this, first, widthTwips);
    return true;
}

int32_t TPar::LineAtOffset(int32_t offset, int32_t minLine, bool preferLineEnd) const {
    int32_t count = LineCount();
    if (count == 0) return 0;
    int32_t lo = std::clamp(minLine, 0, count - 1), hi = count - 1, probe = lo;
    // A line hint past the offset's own line (the text before the offset
    // shrank since it was taken) bounds nothing.
    if (offset < (*Lines)[size_t(lo)]->Start) lo = minLine = 0;
    while (lo <= hi) {
        probe = lo + (hi - lo) / 2;
        const TLine& line = *(*Lines)[size_t(probe)];
        if (offset < line.Start) {
            hi = probe - 1;
        } else if (offset >= line.Start + line.Count) {
            lo = probe + 1;
        } else {
            // A position at a soft line start belongs to the end of the line before.
            if (offset == line.Start && probe > minLine && probe > 0 &&
                (preferLineEnd || !(*Lines)[size_t(probe - 1)]->EndsWithBreak()))
                return probe - 1;
            return probe;
        }
    }
    return probe;
}

uint8_t TPar::DetachLayout(TSavedParLayout& saved) {
    uint8_t old = Flags;
    saved.Lines = std::move(Lines);
    saved.Content.Assign(Content);
    saved.Text.Assign(Text);
    saved.Flags = Flags;
    Flags &= uint8_t(~pfLaidOut);
    return old;
}

void TPar::RestoreLayout(TSavedParLayout& saved) {
    Lines = std::move(saved.Lines);
    Content.Assign(saved.Content);
    Text.Assign(saved.Text);
    saved.Content.Clear();
    saved.Text.Clear();
    ++contentStamp_;
    // The wide text and the word list were not saved: they may have been
    // rebuilt from the buffers just replaced, so they are rebuilt on demand.
    Flags = uint8_t(saved.Flags & ~(pfWideTextValid | pfWordListValid));
}

// --- Spelling state ---

void TPar::ResetSpellState() {
    TDictionaryListId current = GetSpellcheckManager()->Dictionaries();
    if (SpellDictionaries == current) return;
    SpellDictionaries = current;
    SpellCheckedFrom = 0;
    SpellCheckedTo = 0;
    SpellProblems.Clear();
    SpellProblemCount = 0;
    HasMisspellings = 0;
    HasUncheckedText = 0;
}

void TPar::ForgetSpellState() {
    SpellDictionaries = 0;
    ResetSpellState();
}

void TPar::MoveSpellState(int32_t at, int32_t removed, int32_t inserted) {
    TSpellcheckManager* manager = GetSpellcheckManager();
    if (SpellDictionaries == 0 || SpellDictionaries != manager->Dictionaries() || at < 0 || removed < 0 ||
        inserted < 0 || at + inserted > Text.Size) {
        ForgetSpellState();
        return;
    }
    const auto blank = [&](int32_t k) { return Text.Data[k] == ' ' || Text.Data[k] < 32; };
    // The edited words, from the start of the first to the end of the last
    // (in the new text; the end also in the old one).
    int32_t first = at;
    while (first > 0 && !blank(first - 1)) --first;
    int32_t end = at + inserted;
    while (end < Text.Size && !blank(end)) ++end;
    const int32_t shift = inserted - removed;
    const int32_t oldEnd = end - shift;
    int32_t kept = 0;
    auto* problems = reinterpret_cast<TSpellProblem*>(SpellProblems.Data);
    const int32_t count = ProblemCount();
    HasMisspellings = 0;
    for (int32_t i = 0; i < count; ++i) {
        TSpellProblem q = problems[i];
        if (q.End >= first && q.Start <= oldEnd) continue;
        if (q.Start > oldEnd) {
            q.Start += shift;
            q.End += shift;
        }
        if (q.Kind != SpellKindNoChecker) HasMisspellings = 1;
        problems[kept++] = q;
    }
    SpellProblemCount = kept;
    SpellProblems.SetSize(kept * int32_t(sizeof(TSpellProblem)));
    // Words before the edited ones may be correct only as part of a phrase
    // reaching into them: they are checked again.
    int32_t reach = first;
    for (int32_t w = manager->ContextWords(); w > 0 && reach > 0; --w) {
        while (reach > 0 && blank(reach - 1)) --reach;
        while (reach > 0 && !blank(reach - 1)) --reach;
    }
    SpellCheckedTo = std::min(SpellCheckedTo, reach);
    if (SpellCheckedTo <= SpellCheckedFrom) SpellCheckedFrom = SpellCheckedTo = 0;
}

void TPar::DropProblems(int32_t from, int32_t to) {
    auto* problems = reinterpret_cast<TSpellProblem*>(SpellProblems.Data);
    const int32_t count = ProblemCount();
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (problems[i].Start < from || problems[i].End > to) problems[kept++] = problems[i];
    if (kept == count) return;
    SpellProblemCount = kept;
    SpellProblems.SetSize(kept * int32_t(sizeof(TSpellProblem)));
    HasMisspellings = 0;
    for (int32_t i = 0; i < kept; ++i)
        if (problems[i].Kind != SpellKindNoChecker) HasMisspellings = 1;
}

void TPar::AddCheckedRange(int32_t from, int32_t to) {
    ResetSpellState();
    if (SpellCheckedFrom == 0 && SpellCheckedTo == 0) {
        SpellCheckedFrom = from;
        SpellCheckedTo = to;
        return;
    }
    bool fromInside = from >= SpellCheckedFrom && from <= SpellCheckedTo;
    bool toInside = to >= SpellCheckedFrom && to <= SpellCheckedTo;
    bool covers = from <= SpellCheckedFrom && to >= SpellCheckedTo;
    if (fromInside || toInside || covers) {
        SpellCheckedFrom = std::min(SpellCheckedFrom, from);
        SpellCheckedTo = std::max(SpellCheckedTo, to);
    }
}

void TPar::AddProblem(int32_t start, int32_t end, int32_t kind) {
    ResetSpellState();
    for (int32_t i = 0; i < SpellProblemCount; ++i)
        if (Problem(i).Start == start && Problem(i).End == end) return;
    TSpellProblem record{start, end, kind};
    SpellProblems.SetSize(SpellProblemCount * int32_t(sizeof(TSpellProblem)));
    SpellProblems.Append(&record, sizeof record);
    ++SpellProblemCount;
    if (kind == SpellKindNoChecker)
        HasUncheckedText = 1;
    else
        HasMisspellings = 1;
}

bool TPar::IsSpellChecked(int32_t from, int32_t to) const {
    return SpellDictionaries == GetSpellcheckManager()->Dictionaries() && from >= SpellCheckedFrom &&
           to <= SpellCheckedTo;
}

// --- Paragraph places ---------------------------------------------------------------

void TParIndexTable::Rebuild(const TParList& pars) {
    // Bases are never dropped: a block number stays readable for as long
    // as a paragraph carries it.
    const size_t blocks = (pars.size() + size_t(kBlock) - 1) / size_t(kBlock);
    if (base_.size() < blocks) base_.resize(blocks);
    for (size_t i = 0; i < pars.size(); ++i) {
        TParIndex& x = pars[i]->Index;
        const size_t b = i / size_t(kBlock);
        if (i % size_t(kBlock) == 0) base_[b] = int32_t(i);
        x.table_ = this;
        x.block_ = int32_t(b);
        x.local_ = int32_t(i) - base_[b];
    }
    whole_ = true;
}

void TParIndexTable::Shift(const TParList& pars, int32_t at, int32_t added,
                           int32_t shift) {
    const int32_t n = int32_t(pars.size());
    at = std::clamp(at, 0, n);
    added = std::clamp(added, 0, n - at);
    if (!whole_) {
        Rebuild(pars);
        return;
    }
    const int32_t first = at + added;
    int32_t block = 0;
    if (first < n) {
        const TParIndex& moved = pars[size_t(first)]->Index;
        if (moved.table_ != this || moved.Value() != first - shift) {
            Rebuild(pars);
            return;
        }
        block = moved.block_;
        // The rest of its block moves by its own parts; the blocks after
        // it by their bases.
        int32_t scanned = 0;
        for (int32_t i = first; i < n; ++i) {
            TParIndex& x = pars[size_t(i)]->Index;
            if (x.table_ != this || x.block_ != block) break;
            x.local_ += shift;
            if (++scanned > kLongestScan) {
                Rebuild(pars);
                return;
            }
        }
        for (size_t b = size_t(block) + 1; b < base_.size(); ++b) base_[b] += shift;
    } else if (at > 0 && pars[size_t(at - 1)]->Index.table_ == this) {
        block = pars[size_t(at - 1)]->Index.block_;
    } else {
        Rebuild(pars);
        return;
    }
    // New paragraphs join the block they stand in.
    for (int32_t i = at; i < first; ++i) {
        TParIndex& x = pars[size_t(i)]->Index;
        x.table_ = this;
        x.block_ = block;
        x.local_ = i - base_[size_t(block)];
    }
    if (n > 0 && pars[size_t(n - 1)]->Index.Value() != n - 1) Rebuild(pars);
}

