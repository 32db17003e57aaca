/*
 * Compiles the find and replace patterns and searches a document for the find pattern, forward or
 * backward. FindFrom walks the start positions, passes quickly over characters that cannot begin a
 * match, and lets TMatcher make one attempt at each remaining position. The matcher writes what it
 * matched into the shared FindPattern tree, from which group references, FindFrom and the
 * replacement read it, so the tree describes only the latest attempt. The find pattern has to be
 * compiled before the replace pattern, which marks the groups it uses in the find tree. Scope,
 * last match and search state are kept per document.
 */
#include "editing/find/Search.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/Units.h"
#include "platform/text/Unicode.h"

// --- Formats and options -------------------------------------------------------------

void TSearchFormat::Clear() {
    // NotSet means that an attribute plays no part in the search.
    for (int32_t& v : CharFormat.Values) v = NotSet;
    for (int32_t& v : ParFormat.Values) v = NotSet;
    StyleName.clear();
}

bool TSearchFormat::HasCharFormat() const {
    for (int32_t v : CharFormat.Values)
        if (v != NotSet) return true;
    return false;
}

bool TSearchFormat::HasParFormat() const {
    // A style is matched as a paragraph attribute, so its name alone makes this a paragraph
    // format.
    if (!StyleName.empty()) return true;
    for (int32_t v : ParFormat.Values)
        if (v != NotSet) return true;
    return false;
}

bool TSearchFormat::IsEmpty() const { return !HasCharFormat() && !HasParFormat(); }

// Sets the four options that have a flag. The rest, such as the formats, keep their defaults.
TSearchOptions TSearchOptions::FromFlags(uint8_t flags) {
    TSearchOptions o;
    o.ExactMatch = flags & sfExactMatch;
    o.WholeWords = flags & sfWholeWords;
    o.Backward = flags & sfBackward;
    o.Wildcards = flags & sfWildcards;
    return o;
}

// The reverse of FromFlags; options without a flag are not carried over.
uint8_t TSearchOptions::Flags() const {
    return uint8_t((ExactMatch ? sfExactMatch : 0) | (WholeWords ? sfWholeWords : 0) | (Backward ? sfBackward : 0) |
                   (Wildcards ? sfWildcards : 0));
}

TFragment TFindResult::Range() const {
    TFragment f{};
    MakeFragment(StartPar, StartOffset, EndPar, EndOffset, f);
    return f;
}

// --- Document search state ---------------------------------------------------------------

namespace {
std::map<const TDoc*, std::unique_ptr<TDocSearchState>>& SearchStates() {
    // Created on first use. The keys are plain addresses that do not keep a document alive, so an
    // entry stays until ForgetDocSearchState removes it.
    static std::map<const TDoc*, std::unique_ptr<TDocSearchState>> states;
    return states;
}
TSearchHooks gHooks;
}  // namespace

TDocSearchState& DocSearchStateOf(const TDoc& doc) {
    // The state is held by pointer, so the returned reference survives the adding of other
    // documents. It ends when this document is forgotten or its number changes.
    auto& slot = SearchStates()[&doc];
    // A new document at the address of a freed one starts afresh.
    if (!slot || slot->DocNumber != doc.Number) {
        slot = std::make_unique<TDocSearchState>();
        slot->DocNumber = doc.Number;
    }
    return *slot;
}

void ForgetDocSearchState(const TDoc& doc) { SearchStates().erase(&doc); }

// This state and the mark below live with the document's selection state, not in TDocSearchState.
uint8_t SearchStateOf(const TDoc& doc) { return uint8_t(SelectionStateOf(doc).SearchState); }
void SetSearchState(TDoc& doc, uint8_t state) { SelectionStateOf(doc).SearchState = state; }
bool SelectionBySearch(const TDoc& doc) { return SelectionStateOf(doc).SearchCompanion != 0; }
void SetSelectionBySearch(TDoc& doc, bool on) { SelectionStateOf(doc).SearchCompanion = on ? 1 : 0; }

TSearchHooks SetSearchHooks(TSearchHooks hooks) {
    // The caller gets the previous hooks back and can restore them later.
    std::swap(gHooks, hooks);
    return hooks;
}
const TSearchHooks& GetSearchHooks() { return gHooks; }

// --- Compiling -------------------------------------------------------------------------------

bool CompileFindPattern(const std::u16string& text, const TSearchOptions& options) {
    TPatternContext context;
    context.WholeWords = options.WholeWords;
    // The compiler is told whether a paragraph format, which includes a style, is part of the
    // search.
    context.ParagraphFormatSearched = options.FindFormatInUse() && options.FindFormat.HasParFormat();
    int32_t position = 1;
    return FindPattern.Compile(text, position, options.Wildcards, pkFind, 0, context);
}

bool CompileReplacePattern(const std::u16string& text, const TSearchOptions& options) {
    int32_t position = 1;
    // On failure the marks in the find pattern stay as they were.
    if (!ReplacePattern.Compile(text, position, options.Wildcards, pkReplace, 0)) return false;
    // The marks are cleared and set anew, since they describe one replace pattern only. The
    // replacement uses them to tell which found pieces to keep. Compiling another find pattern
    // afterwards calls for compiling the replace pattern again.
    FindPattern.ReferencedByReplace = 0;
    for (TToken* g : FindPattern.Groups) g->ReferencedByReplace = 0;
    for (const auto& item : ReplacePattern.Items) {
        if (item->Kind != tkGroupRef) continue;
        // Index -1 names the whole match, other indexes a group of the find pattern.
        if (item->GroupIndex == -1)
            FindPattern.ReferencedByReplace = 1;
        else if (size_t(item->GroupIndex) < FindPattern.Groups.size())
            FindPattern.Groups[size_t(item->GroupIndex)]->ReferencedByReplace = 1;
    }
    return true;
}

// --- Character test --------------------------------------------------------------------------

namespace {

const std::array<char16_t, 65536>& SearchKeys() {
    static const std::array<char16_t, 65536>* keys = [] {
        // Filled once and kept until the program ends.
        auto* t = new std::array<char16_t, 65536>;
        // The counter is wider than char16_t, which would wrap round before reaching 65536.
        for (uint32_t c = 0; c < 65536; ++c) (*t)[c] = platform::CharSearchKey(char16_t(c));
        return t;
    }();
    return *keys;
}

// The look-alike groups a character without Exact match also finds.
int LookAlikeGroup(char16_t c) {
    // Group 0 means no look-alikes. A pattern character 34 finds 0x201C in the text because both
    // are in group 2.
    switch (c) {
    case 32: case 160: case 0x2002: case 0x2003: case 0x2005: case 12: case 19: case 20: case 21:
        return 1;
    case 34: case 171: case 187: case 0x201C: case 0x201D: case 0x201E:
        return 2;
    case 39: case 96: case 0x2018: case 0x2019:
        return 3;
    case 45: case 173: case 0x2010: case 0x2011: case 0x2013: case 0x2014: case 0x2015: case 13: case 14: case 15:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

bool CharMatches(uint16_t p, char16_t d, bool exact) {
    // p is a code from the pattern, which may stand for a class of characters; d is a character of
    // the text.
    switch (p) {
    case pcAnyChar: return true;
    case pcAnyDigit: return d >= u'0' && d <= u'9';
    // The lower bound of 32 here and in the next two tests keeps special codes from counting as
    // letters.
    case pcAnyLetter: return d >= 32 && platform::IsCharAlpha(d);
    // A character is upper case when lowering changes it, and lower case in the mirrored test.
    // Digits and letters without case pass neither.
    case pcAnyUpper: return d >= 32 && platform::CharToLower(d) != d;
    case pcAnyLower: return d >= 32 && platform::CharToUpper(d) != d;
    // Both kinds accept any note mark here. Telling them apart needs the place in the document,
    // which NoteMarkIs looks at.
    case pcFootnoteMark:
    case pcEndnoteMark: return d == scNoteMark;
    default: break;
    }
    if (exact) return d == p;
    // A pattern character with a group is settled by the group alone.
    if (int g = LookAlikeGroup(char16_t(p))) return LookAlikeGroup(d) == g;
    if (d == p) return true;
    // The remaining characters are equal when their search keys are.
    const auto& keys = SearchKeys();
    return keys[p] == keys[d];
}

bool InSearchScope(const TDoc& doc, const TDocPos& pos) {
    if (SearchStateOf(doc) == ssWholeText) return true;
    const TCompoundFragment& range = DocSearchStateOf(doc).SearchRange;
    for (int32_t i = 0; i < range.Count(); ++i) {
        const TFragment& f = range.Items(i);
        // The end is included, because the end of a match may coincide with the end of the
        // fragment.
        if (CompareDocPos(f.Start, pos) <= 0 && CompareDocPos(pos, f.End) <= 0) return true;
    }
    return false;
}

// --- The matcher -------------------------------------------------------------------------------

namespace {

struct TPos {
    int32_t Par;
    int32_t Off;
    friend bool operator==(TPos a, TPos b) { return a.Par == b.Par && a.Off == b.Off; }
};
bool Before(TPos a, TPos b) { return a.Par < b.Par || (a.Par == b.Par && a.Off < b.Off); }
TDocPos ToDocPos(TPos p) { return TDocPos{p.Par, p.Off, 0, 0}; }

// A non-owning reference to a callable: the matcher's continuations are
// made on every step and must not allocate.
class TCont {
public:
    // Stores only the address of the callable, which therefore has to outlive the TCont. Taking it
    // by non-const reference keeps temporary lambdas out.
    template <class F>
    TCont(F& f) : obj_(&f), call_([](void* o, TPos p) { return (*static_cast<F*>(o))(p); }) {}
    bool operator()(TPos p) const { return call_(obj_, p); }

private:
    void* obj_;
    bool (*call_)(void*, TPos);
};

// Steps a single attempt may take before it is given up, so that a pattern
// that backtracks without end cannot hang the program: a floor, plus steps
// for every character searched, since a match as plain as "a*b" takes a
// few steps for each character it spans.
constexpr int64_t kStepFloor = 100'000;
// A search over 10,000 characters allows each attempt 100,000 + 160,000 = 260,000 steps.
constexpr int64_t kStepsPerCharacter = 16;
// Repetitions of a group that one match may hold.
constexpr int32_t kMaxGroupDepth = 2000;

// The search's frame: the formats searched for and the attempt's bounds.
struct TSearchRun {
    // Attributes left at NotSet are not compared. The Searched flags let the matcher skip the
    // comparison altogether.
    TCharFormat CharPattern{};
    bool CharSearched = false;
    TParFormat ParPattern{};
    bool ParSearched = false;
    bool Exact = false;
    bool Backward = false;
    // Used by backward searches only: no step may begin at or after it.
    TPos Limit{0, 0};
};

// A backtracking matcher. Each matching function receives the rest of the match as a continuation
// and calls it with the position it reached; when that returns false, it tries its next
// alternative. Ranges are written into the tokens before the continuation runs, so later group
// references see the current choice. The document must not change while a matcher is in use,
// because it caches text and formats by paragraph number.
class TMatcher {
public:
    TMatcher(TDoc& doc, TSearchRun& run) : doc_(doc), run_(run) {}

    void SetStepBudget(int64_t steps) { budget_ = steps; }
    // The last attempt ran out of steps: neither a match nor proof of none.
    bool Aborted() const { return aborted_; }

    // One attempt from pos; true when the root matched.
    bool Attempt(TPos pos) {
        // A match stays within the story it starts in.
        attemptStory_ = doc_.StoryOf(pos.Par);
        storyLast_ = doc_.StoryEnd(attemptStory_);
        steps_ = 0;
        aborted_ = false;
        groupDepth_ = 0;
        TToken& root = FindPattern;
        root.Count = 0;
        // Called once the last item has matched; this is where the whole attempt succeeds.
        auto done = [&](TPos end) {
            root.StartPar = pos.Par;
            root.StartOffset = pos.Off;
            // The first item may have moved from a paragraph's end to the next paragraph, so its
            // recorded start is more exact than pos.
            if (!root.Items.empty()) {
                root.StartPar = root.Items.front()->StartPar;
                root.StartOffset = root.Items.front()->StartOffset;
            }
            root.EndPar = end.Par;
            root.EndOffset = end.Off;
            root.Count = 1;
            return true;
        };
        TCont k(done);
        return MatchSeq(root, 0, pos, 0, k);
    }

    // The paragraph's characters as UTF-16, special characters as their codes.
    const char16_t* Wide(int32_t par) {
        // One paragraph is remembered, since neighbouring steps mostly ask for the same one.
        if (par == widePar_) return wide_;
        TPar* p = doc_.Par(par);
        if (!p) return nullptr;
        // The wide text is rebuilt only when it is missing or marked outdated.
        if (!(p->Flags & pfWideTextValid) || !p->WideText) p->BuildWideText();
        widePar_ = par;
        wide_ = reinterpret_cast<const char16_t*>(p->WideText->Data);
        return wide_;
    }
    int32_t Len(int32_t par) const {
        const TPar* p = doc_.Par(par);
        return p ? p->Text.Size : 0;
    }

private:
    TDoc& doc_;
    TSearchRun& run_;
    int32_t attemptStory_ = 0;
    int32_t storyLast_ = 0;
    int64_t steps_ = 0;
    int64_t budget_ = kStepFloor;
    bool aborted_ = false;
    int32_t groupDepth_ = 0;
    int32_t widePar_ = -1;
    const char16_t* wide_ = nullptr;
    int32_t formatPar_ = -1;
    std::vector<TCharFormat> formats_;

    bool Spend() {
        // Once set, aborted_ stays set for the rest of the attempt, and the matching functions
        // return false on seeing it instead of trying more alternatives.
        if (++steps_ > budget_) aborted_ = true;
        return !aborted_;
    }

    // A start at or beyond its paragraph's end moves to the next paragraph
    // of the same story; false when there is none.
    bool Normalize(TPos& p) {
        // A loop, so that empty paragraphs are passed as well. With a paragraph 4 of length 7,
        // (4,7) becomes (5,0).
        while (p.Off >= Len(p.Par)) {
            if (p.Par + 1 > storyLast_ || !doc_.Par(p.Par + 1)) return false;
            p = {p.Par + 1, 0};
        }
        return true;
    }
    bool BeforeLimit(TPos p) const { return !run_.Backward || Before(p, run_.Limit); }

    void SkipOptionalHyphens(TPos& p) {
        // Stops at the paragraph's last character at the latest, so p stays inside the paragraph.
        if (!IgnoreOptionalHyphens) return;
        const TPar* par = doc_.Par(p.Par);
        while (par && p.Off < par->Text.Size - 1 && par->Text.Data[p.Off] == scOptionalHyphen) ++p.Off;
    }

    // The formats of a whole paragraph are worked out at once and kept until another paragraph is
    // asked for. The returned reference is valid only until then.
    const TCharFormat& FormatAt(int32_t par, int32_t k) {
        if (par != formatPar_) {
            formatPar_ = par;
            formats_.clear();
            TPar& p = *doc_.Par(par);
            p.NormalizeTags();
            TCharFormat f = DefaultCharFormat;
            const uint8_t* d = p.Content.Data;
            for (int32_t off = 0; off < p.Content.Size;) {
                // A nonzero byte is a character; a zero byte opens a tag of ParTagSize bytes.
                // Attribute tags change the format of what follows, character tags stand for a
                // character and get an entry of their own. For 'a', an attribute tag, 'b' and a
                // character tag there are three entries, the last two with the changed attribute.
                if (d[off] != 0) {
                    formats_.push_back(f);
                    ++off;
                    continue;
                }
                // A tag cut short by the end of the content is not read.
                if (off + ParTagSize > p.Content.Size) break;
                uint8_t kind = TagKindAt(d + off);
                if (IsAttributeKind(kind))
                    f[kind] = TagValueAt(d + off);
                else if (IsCharacterKind(kind))
                    formats_.push_back(f);
                off += ParTagSize;
            }
        }
        if (k >= 0 && size_t(k) < formats_.size()) return formats_[size_t(k)];
        return DefaultCharFormat;
    }

    bool ParFormatPasses(int32_t par, bool inContext) {
        // Context around the found text may have any format.
        if (!run_.ParSearched || inContext) return true;
        const TPar* p = doc_.Par(par);
        if (!p) return false;
        for (int i = 0; i < ParAttributeCount; ++i) {
            int32_t want = run_.ParPattern[i];
            if (want == NotSet) continue;
            int32_t have = p->Format[i];
            if (i == paFirstIndent || i == paLeftIndent || i == paRightIndent) {
                // Indents are compared after conversion, so twip values that give the same units
                // count as equal.
                if (TwipsToUnits(want) != TwipsToUnits(have)) return false;
            } else if (want != have) {
                return false;
            }
        }
        return true;
    }

    bool CharFormatPasses(int32_t par, int32_t k, bool inContext) {
        if (!run_.CharSearched || inContext) return true;
        const TCharFormat& f = FormatAt(par, k);
        const TCharFormat& want = run_.CharPattern;
        // Fonts are compared by id, since different table entries can refer to the same font.
        if (want[caFont] != NotSet && FontIdOfEntry(want[caFont]) != FontIdOfEntry(f[caFont])) return false;
        for (int i = 1; i < CharAttributeCount; ++i) {
            if (want[i] == NotSet) continue;
            // This wanted value accepts every highlight except 0xFF000000.
            if (i == caHighlight && uint32_t(want[i]) == 0xFE000000u) {
                if (uint32_t(f[i]) == 0xFF000000u) return false;
                continue;
            }
            if (want[i] != f[i]) return false;
        }
        return true;
    }

    // Note marks tell footnotes from endnotes by their story, else by the
    // note reference field they belong to.
    bool NoteMarkIs(int32_t par, int32_t k, uint16_t code) {
        const int32_t story = doc_.StoryOf(par);
        const bool footnote = code == pcFootnoteMark;
        // Inside the note stories the story alone decides, and no field is looked up.
        if (story == stFootnotes) return footnote;
        if (story == stEndnotes) return !footnote;
        TDocPos at{par, k, 0, 0};
        for (const auto& f : doc_.FieldTable) {
            if (!f || f->Kind != fkNoteReference) continue;
            if (CompareDocPos(f->Range.Start, at) <= 0 && CompareDocPos(at, f->Range.End) < 0) {
                // A reference without note text counts as a footnote.
                uint8_t kind = f->NoteText ? f->NoteText->NoteKind : uint8_t(nkFootnote);
                return footnote ? kind == nkFootnote : kind == nkEndnote;
            }
        }
        // A mark outside every note reference passes for both kinds.
        return true;
    }

    bool CodeMatches(uint16_t p, bool exact, int32_t par, int32_t k, char16_t d) {
        if (!CharMatches(p, d, exact)) return false;
        // The character test comes first, so the field table is searched only for actual note
        // marks.
        if (p == pcFootnoteMark || p == pcEndnoteMark) return NoteMarkIs(par, k, p);
        return true;
    }

    bool ClassMatches(const TToken& t, int32_t par, int32_t k, char16_t d) {
        bool hit = false;
        for (size_t m = t.Ranges.size(); m-- > 0 && !hit;) {
            // A range packs its first code in the low and its last in the high 16 bits: 0x00390030
            // runs from 0x30 to 0x39, the digits 0 to 9.
            uint16_t first = uint16_t(t.Ranges[m] & 0xFFFF), last = uint16_t(t.Ranges[m] >> 16);
            bool exact = run_.Exact || t.RangeExact[m];
            // Single codes go through CodeMatches, which also understands the codes for digits,
            // letters and note marks.
            if (first == last) {
                hit = CodeMatches(first, exact, par, k, d);
            } else if (exact) {
                hit = d >= first && d <= last;
            } else {
                // Without exactness every code of the range is compared by itself, so that case
                // variants and look-alikes are found too. The 32-bit counter lets a range ending
                // at 0xFFFF finish.
                for (uint32_t c = first; c <= last && !hit; ++c) hit = CodeMatches(uint16_t(c), exact, par, k, d);
            }
        }
        return t.Kind == tkNegClass ? !hit : hit;
    }

    bool IsDelimiter(int32_t par, int32_t k) {
        const TPar* p = doc_.Par(par);
        // Places outside the paragraph count as delimiters, so words can begin and end at its
        // edges.
        if (!p || k < 0 || k >= p->Text.Size) return true;
        return p->IsWordDelimiter(p->Text.Data[k], k);
    }

    bool AnchorHolds(uint8_t kind, TPos p) {
        switch (kind) {
        // In "cat sat" a word starts at offsets 0 and 4 and ends at 3 and 7.
        case tkWordStart: return (p.Off == 0 || IsDelimiter(p.Par, p.Off - 1)) && !IsDelimiter(p.Par, p.Off);
        case tkWordEnd: return p.Off > 0 && !IsDelimiter(p.Par, p.Off - 1) && IsDelimiter(p.Par, p.Off);
        case tkParStart: return p.Off == 0;
        default: return false;
        }
    }

    // The text of a group laid over the text from p; out: where it ends.
    bool GroupRefFits(const TToken& ref, TPos p, bool inContext, TPos& end) {
        const TToken* g = ref.GroupIndex >= 0 && size_t(ref.GroupIndex) < FindPattern.Groups.size()
                              ? FindPattern.Groups[size_t(ref.GroupIndex)]
                              : nullptr;
        // A reference to a group that has not matched yet fails.
        if (!g || !g->HasMatched()) return false;
        TPos gs{g->StartPar, g->StartOffset}, ge{g->EndPar, g->EndOffset};
        // An empty group fits anywhere and takes no text.
        if (!Before(gs, ge)) {
            end = p;
            return true;
        }
        if (gs.Par == ge.Par) {
            if (p.Off + (ge.Off - gs.Off) > Len(p.Par)) return false;
            end = {p.Par, p.Off + ge.Off - gs.Off};
        } else {
            // For a group across paragraphs the breaks have to fall at the same places. If it runs
            // from (2,10) in a paragraph of length 14 to (3,5), p needs exactly 4 characters left
            // in its paragraph, and the next one needs at least 5.
            if (Len(p.Par) - p.Off != Len(gs.Par) - gs.Off) return false;
            int32_t breaks = ge.Par - gs.Par;
            for (int32_t m = 1; m < breaks; ++m)
                if (!doc_.Par(p.Par + m) || Len(p.Par + m) != Len(gs.Par + m)) return false;
            int32_t last = p.Par + breaks;
            // The last paragraph has to exist, lie in the group's story and be long enough for the
            // group's tail.
            if (!doc_.Par(last) || doc_.StoryOf(last) != doc_.StoryOf(gs.Par) || Len(last) < ge.Off) return false;
            end = {last, ge.Off};
        }
        // Word and paragraph starts that open the group have to hold at the new place too, as does
        // a word end that closes it.
        for (const auto& item : g->Items) {
            if (item->Kind != tkWordStart && item->Kind != tkParStart) break;
            if (!AnchorHolds(item->Kind, p)) return false;
        }
        if (!g->Items.empty() && g->Items.back()->Kind == tkWordEnd && !AnchorHolds(tkWordEnd, end)) return false;
        const auto& keys = SearchKeys();
        TPos a = gs, b = p;
        while (Before(a, ge)) {
            // Both sides change paragraph together, which the length checks above make possible.
            if (a.Off >= Len(a.Par)) {
                a = {a.Par + 1, 0};
                b = {b.Par + 1, 0};
                continue;
            }
            char16_t ca = Wide(a.Par)[a.Off];
            char16_t cb = Wide(b.Par)[b.Off];
            // Without exactness the search keys are compared here, not the look-alike groups.
            if (run_.Exact ? ca != cb : keys[ca] != keys[cb]) return false;
            if (!ParFormatPasses(b.Par, inContext) || !CharFormatPasses(b.Par, b.Off, inContext)) return false;
            ++a.Off;
            ++b.Off;
        }
        return InSearchScope(doc_, ToDocPos(end));
    }

    // One repetition of a token that is no sequence: from p (normalised)
    // to next.
    bool StepOnce(const TToken& t, TPos p, bool inContext, TPos& next) {
        // Each repetition tried costs one step, whether it succeeds or not.
        if (!Spend()) return false;
        SkipOptionalHyphens(p);
        if (IsAnchorKind(t.Kind)) {
            if (!AnchorHolds(t.Kind, p)) return false;
            // An anchor takes no character, so the match goes on from the same place.
            next = p;
            return true;
        }
        if (t.Kind == tkGroupRef) return GroupRefFits(t, p, inContext, next);
        const int32_t len = Len(p.Par);
        if (p.Off >= len) return false;
        const char16_t d = Wide(p.Par)[p.Off];
        if (!ParFormatPasses(p.Par, inContext) || !CharFormatPasses(p.Par, p.Off, inContext)) return false;
        bool hit = t.Kind == tkChar ? CodeMatches(t.Code, run_.Exact || t.CodeExact != 0, p.Par, p.Off, d)
                                    : ClassMatches(t, p.Par, p.Off, d);
        if (!hit) return false;
        next = {p.Par, p.Off + 1};
        // The end of the taken character has to lie in the scope as well, which stops a match from
        // running out of it.
        return InSearchScope(doc_, ToDocPos(next));
    }

    static void SetRange(TToken& t, TPos s, TPos e, int32_t count) {
        t.StartPar = s.Par;
        t.StartOffset = s.Off;
        t.EndPar = e.Par;
        t.EndOffset = e.Off;
        t.Count = count;
    }

    // Repetitions of a single-outcome token: greedy ones offer their
    // longest run first and give back one at a time, the others offer
    // their shortest first and grow one at a time.
    bool MatchSimple(TToken& t, TPos pos, bool inContext, const TCont& k) {
        // An anchor is tested exactly once, whatever repeat counts its token carries.
        const int32_t maxRep = IsAnchorKind(t.Kind) ? 1 : t.MaxRepeat;
        const int32_t minRep = IsAnchorKind(t.Kind) ? 1 : t.MinRepeat;
        TPos first = pos;
        auto step = [&](TPos from, int32_t done, TPos& to) {
            TPos s = from;
            if (!Normalize(s) || !BeforeLimit(s)) return false;
            // The token's start is where its first repetition really began, after any move to the
            // next paragraph.
            if (done == 0) first = s;
            return StepOnce(t, s, inContext, to);
        };
        if (t.Greedy && maxRep > minRep) {
            // ends[c] is the position after c repetitions. For one to three of "a" on "aaab" it
            // holds offsets 0, 1, 2 and 3, and the rest of the match is tried from 3, then 2, then
            // 1.
            std::vector<TPos> ends{pos};
            TPos cur = pos, next{};
            while (int32_t(ends.size()) - 1 < maxRep && step(cur, int32_t(ends.size()) - 1, next)) {
                if (next == cur) break;  // an empty repetition repeats for ever
                ends.push_back(next);
                cur = next;
            }
            if (aborted_) return false;
            for (int32_t c = int32_t(ends.size()) - 1; c >= minRep; --c) {
                // Zero repetitions leave an empty range at pos.
                SetRange(t, c ? first : pos, ends[size_t(c)], c);
                if (k(ends[size_t(c)])) return true;
                if (aborted_) return false;
            }
            return false;
        }
        // Also serves fixed counts, greedy or not: with a minimum and maximum of 2 it steps twice,
        // offers that one position and stops.
        TPos cur = pos;
        for (int32_t c = 0;; ++c) {
            if (c >= minRep) {
                SetRange(t, c ? first : pos, cur, c);
                if (k(cur)) return true;
                if (aborted_) return false;
            }
            if (c >= maxRep) return false;
            TPos next{};
            if (!step(cur, c, next)) return false;
            // Once the minimum is reached, an empty repetition cannot lead anywhere new and would
            // loop for ever.
            if (next == cur && c >= minRep) return false;
            cur = next;
        }
    }

    // count repetitions are complete and end at pos; first is where the first one began. A further
    // repetition matches the group's items and then calls this function again from its end, so the
    // whole match unfolds as nested calls.
    bool MatchGroup(TToken& g, TPos pos, int32_t count, TPos first, const TCont& k) {
        if (aborted_) return false;
        auto more = [&]() -> bool {
            // groupDepth_ counts the repetitions open on the current path, nested groups and later
            // groups included. At the limit no further one is tried, which bounds the depth of the
            // recursion.
            if (count >= g.MaxRepeat || groupDepth_ >= kMaxGroupDepth) return false;
            TPos s = pos;
            if (!BeforeLimit(s) && count > 0) return false;
            ++groupDepth_;
            auto next = [&](TPos q) -> bool {
                // An empty repetition beyond the minimum is refused, or the recursion would go on
                // without progress.
                if (q == pos && count >= g.MinRepeat) return false;
                // The group's start is taken from its first item after the first repetition and
                // then carried along unchanged.
                TPos f = count == 0 ? TPos{g.Items.front()->StartPar, g.Items.front()->StartOffset} : first;
                return MatchGroup(g, q, count + 1, f, k);
            };
            TCont c(next);
            bool ok = MatchSeq(g, 0, pos, 1, c);
            --groupDepth_;
            return ok;
        };
        auto done = [&]() -> bool {
            if (count < g.MinRepeat) return false;
            // The range covers all repetitions together, not just the last one.
            SetRange(g, count ? first : pos, pos, count);
            return k(pos);
        };
        // The order alone makes the difference. For a group "ab" repeated one to two times on
        // "abab", the greedy form tries both first and falls back to one, and the other form
        // starts with one.
        if (g.Greedy) return more() || done();
        return done() || more();
    }

    bool InContext(size_t a) const {
        const TToken& root = FindPattern;
        // Items before Split1 and from Split2 on are context: they have to match but are not part
        // of the result. With five items, Split1 = 1 and Split2 = 4, items 0 and 4 are context.
        if (root.Split1 != NoSplit && int32_t(a) < root.Split1) return true;
        if (root.Split2 != NoSplit && int32_t(a) >= root.Split2) return true;
        return false;
    }

    // Matches the items from index a on, then calls k with the end. Depth 0 is the root sequence,
    // depth 1 the inside of a group.
    bool MatchSeq(TToken& seq, size_t a, TPos pos, int32_t depth, const TCont& k) {
        if (aborted_) return false;
        if (a == seq.Items.size()) {
            if (depth == 0) {
                // A match in which every item is empty, for instance one made of anchors only, is
                // refused.
                bool allEmpty = true;
                for (const auto& item : seq.Items)
                    if (item->StartPar != item->EndPar || item->StartOffset != item->EndOffset) allEmpty = false;
                if (allEmpty) return false;
            }
            return k(pos);
        }
        TToken& item = *seq.Items[a];
        const bool inContext = depth == 0 && InContext(a);
        // Lives in this call's frame, which stays open while the item and everything after it are
        // tried.
        auto rest = [&](TPos q) { return MatchSeq(seq, a + 1, q, depth, k); };
        TCont next(rest);
        if (item.Kind == tkSequence) return MatchGroup(item, pos, 0, pos, next);
        return MatchSimple(item, pos, inContext, next);
    }
};

TPos StartOf(const TToken& t) { return {t.StartPar, t.StartOffset}; }
TPos EndOf(const TToken& t) { return {t.EndPar, t.EndOffset}; }

// Clears what the previous attempt left in the tokens, so that its ranges are not taken for
// results of the next one.
void ResetTree(TToken& t) {
    t.Reset();
    t.StartPar = t.StartOffset = t.EndPar = t.EndOffset = 0;
    for (auto& item : t.Items) ResetTree(*item);
}

// What a search walks through: the search range while a scope is set,
// else the whole text (a range left from an earlier scope hides nothing).
void SearchBounds(const TDoc& doc, TFragment& bounds) {
    const TCompoundFragment& range = DocSearchStateOf(doc).SearchRange;
    bool set = false;
    if (SearchStateOf(doc) == ssWholeText) {
        TextAndNotesRange(doc, bounds);
        set = true;
    }
    for (int32_t i = 0; i < range.Count() && SearchStateOf(doc) != ssWholeText; ++i) {
        const TFragment& f = range.Items(i);
        // Unset and empty fragments do not widen the bounds.
        if (f.Start.Par == NotSet || FragmentIsEmpty(f)) continue;
        // The bounds span from the earliest start to the latest end. Gaps between fragments are
        // walked too, and InSearchScope turns matches there down.
        if (!set || CompareDocPos(f.Start, bounds.Start) < 0) bounds.Start = f.Start;
        if (!set || CompareDocPos(bounds.End, f.End) < 0) bounds.End = f.End;
        set = true;
    }
    // Without a usable fragment the walk covers the text and the notes.
    if (!set) TextAndNotesRange(doc, bounds);
    // The range may name paragraphs beyond the current last one.
    bounds.End.Par = std::min(bounds.End.Par, doc.ParCount() - 1);
}

// For each UTF-16 unit, whether a match may start on it: the first item
// that takes a character must accept it (anchors before it take none).
// Kept per compiled pattern and exactness, each unit decided the first time
// the text shows it: deciding all 65,536 up front cost more than most
// searches of a short text. Unusable when the first item can be empty or is
// no single character.
class TStartTable {
public:
    bool Starts(char16_t d) {
        uint8_t& known = known_[d];
        // Later questions about the same character take a single lookup.
        if (!known) known = Decide(d) ? kStarts : kNoStart;
        return known == kStarts;
    }
    // Set up for the current find pattern; false when no table can serve it.
    bool Prepare(bool exactOption);

private:
    static constexpr uint8_t kNoStart = 1, kStarts = 2;
    bool Decide(char16_t d) const;

    std::vector<uint8_t> known_;  // 0 while undecided
    // Points into FindPattern and is valid only until that is compiled again.
    const TToken* first_ = nullptr;
    bool exact_ = false;
};

bool TStartTable::Prepare(bool exactOption) {
    exact_ = exactOption;
    first_ = nullptr;
    const TToken* first = nullptr;
    for (const auto& item : FindPattern.Items) {
        // These anchors take no character, so the item after them decides what a match can start
        // on.
        if (item->Kind == tkWordStart || item->Kind == tkParStart) continue;
        first = item.get();
        break;
    }
    // An optional first item may be skipped, and then the match could start on something else.
    if (!first || first->MinRepeat < 1) return false;
    if (first->Kind != tkChar && first->Kind != tkClass && first->Kind != tkNegClass) return false;
    // Note marks tell footnotes from endnotes only in place: an excluded
    // one might still start a match.
    if (first->Kind == tkNegClass)
        for (uint32_t r : first->Ranges)
            for (uint32_t c = r & 0xFFFF; c <= (r >> 16); ++c)
                if (c == pcFootnoteMark || c == pcEndnoteMark) return false;
    // Wide ranges compared without exactness would take too long to decide.
    for (size_t m = 0; m < first->Ranges.size(); ++m)
        if ((first->Ranges[m] >> 16) - (first->Ranges[m] & 0xFFFF) > 256 && !(exact_ || first->RangeExact[m]))
            return false;
    // Forgets the decisions made for the previous pattern or exactness.
    known_.assign(65536, 0);
    first_ = first;
    return true;
}

bool TStartTable::Decide(char16_t d) const {
    const TToken* first = first_;
    // The same test as in the matcher, but without the place in the document. For a note mark it
    // can let through a start that the matcher then rejects, which costs time but loses no match.
    if (first->Kind == tkChar) return CharMatches(first->Code, d, exact_ || first->CodeExact);
    bool hit = false;
    for (size_t m = 0; m < first->Ranges.size() && !hit; ++m) {
        uint32_t lo = first->Ranges[m] & 0xFFFF, hi = first->Ranges[m] >> 16;
        bool ex = exact_ || first->RangeExact[m];
        if (ex && lo != hi)
            hit = d >= lo && d <= hi;
        else
            for (uint32_t c = lo; c <= hi && !hit; ++c) hit = CharMatches(uint16_t(c), d, ex);
    }
    return first->Kind == tkNegClass ? !hit : hit;
}

TStartTable* StartTable(bool exactOption) {
    static TStartTable table;
    static uint32_t generation = 0;
    static bool exact = false, usable = false;
    // One table serves all documents, since its answers depend only on the compiled pattern and
    // the exactness.
    if (generation != FindPatternGeneration || exact != exactOption) {
        generation = FindPatternGeneration;
        exact = exactOption;
        usable = table.Prepare(exactOption);
    }
    // Null tells the caller to try every position.
    return usable ? &table : nullptr;
}

}  // namespace

void FindFrom(TDoc& doc, const TSearchOptions& options, TDocPos& position, const TDocPos& limit, TFindResult& result,
              int32_t progressBase, bool showProgress) {
    // Cleared first, so that an early return reports nothing found. On return position holds the
    // place where the walk stopped, which after a match is the start tried and not necessarily the
    // start of the found text.
    result = TFindResult{};
    if (doc.ParCount() == 0 || FindPattern.Items.empty()) return;
    TSearchRun run;
    run.Exact = options.ExactMatch;
    run.Backward = options.Backward;
    run.Limit = {limit.Par, limit.Offset};
    if (options.FindFormatInUse()) {
        const TSearchFormat& f = options.FindFormat;
        run.CharPattern = f.CharFormat;
        run.CharSearched = f.HasCharFormat();
        run.ParPattern = f.ParFormat;
        if (!f.StyleName.empty() && doc.Styles) {
            int style = doc.Styles->FindByDisplayName(f.StyleName);
            // A style name becomes a condition on the paragraph's style attribute. A name the
            // document does not know adds no condition.
            if (style >= 0) run.ParPattern[paStyle] = style;
        }
        // Judged after the style has been filled in, because the style may be the only condition.
        for (int32_t v : run.ParPattern.Values)
            if (v != NotSet) run.ParSearched = true;
    }
    TFragment bounds{};
    SearchBounds(doc, bounds);
    const int32_t firstPar = std::max(bounds.Start.Par, 0), lastPar = bounds.End.Par;
    TMatcher matcher(doc, run);
    // The budget grows with the length of the searched paragraphs, but applies to each attempt
    // anew.
    int64_t characters = 0;
    for (int32_t p = firstPar; p <= lastPar; ++p) characters += matcher.Len(p);
    matcher.SetStepBudget(kStepFloor + kStepsPerCharacter * characters);
    const auto& hooks = GetSearchHooks();
    TPos pos{position.Par, position.Offset};
    // A negative offset means the place before the paragraph's start, so the walk begins at the
    // last character of the paragraph before.
    if (options.Backward && pos.Off < 0) {
        if (pos.Par <= firstPar) return;
        --pos.Par;
        pos.Off = std::max(matcher.Len(pos.Par) - 1, 0);
    }
    // The characters a match can start with rule most places out before
    // the matcher is set up.
    TStartTable* starts = StartTable(options.ExactMatch);
    auto mayStartAt = [&](TPos p) {
        // In doubt the answer is yes. At a paragraph's end the matcher moves on to the next
        // paragraph, and it steps over an ignored optional hyphen, so the character at p does not
        // decide in these cases.
        if (!starts) return true;
        const TPar* par = doc.Par(p.Par);
        if (!par || p.Off >= par->Text.Size) return true;
        if (IgnoreOptionalHyphens && par->Text.Data[p.Off] == scOptionalHyphen) return true;
        return starts->Starts(matcher.Wide(p.Par)[p.Off]);
    };
    int32_t passed = 0;
    for (;;) {
        // The walk ends when it leaves the bounds on the side it is heading for.
        if (options.Backward ? pos.Par < firstPar : pos.Par > lastPar) break;
        if (!doc.Par(pos.Par)) break;
        if (starts && pos.Off >= 0) {
            // Runs of characters no match starts on are passed in one go.
            const TPar& par = *doc.Par(pos.Par);
            const char16_t* w = matcher.Wide(pos.Par);
            const uint8_t* plain = par.Text.Data;
            const int32_t len = par.Text.Size;
            // Optional hyphens are not skipped while they are ignored, since a match may begin on
            // the character after them.
            auto skip = [&](int32_t k) {
                return !starts->Starts(w[k]) && !(IgnoreOptionalHyphens && plain[k] == scOptionalHyphen);
            };
            // Both loops stop at the paragraph's edge, so that changing paragraph and reporting
            // progress are left to the code at the end of the loop.
            if (!options.Backward) {
                while (pos.Off < len - 1 && skip(pos.Off)) ++pos.Off;
            } else {
                // A start beyond the text is pulled back to the last character before w is read.
                if (pos.Off >= len) pos.Off = len - 1;
                while (pos.Off > 0 && skip(pos.Off)) --pos.Off;
            }
        }
        // The tree is reset only when an attempt is really made, directly before it.
        const bool matched = pos.Off >= 0 && mayStartAt(pos) && (ResetTree(FindPattern), matcher.Attempt(pos));
        if (matcher.Aborted()) {
            // Reporting "no match" here would be a wrong answer.
            result.TooComplex = true;
            break;
        }
        if (matched) {
            const TToken& root = FindPattern;
            TPos ms = StartOf(root), me = EndOf(root);
            // Start and end of the whole match, context included, have to lie in the scope.
            if (InSearchScope(doc, ToDocPos(ms)) && InSearchScope(doc, ToDocPos(me))) {
                // Narrowed from here on to the text between the splits, so that the context is
                // matched but not reported.
                TPos fs = ms, fe = me;
                if (root.Split1 != NoSplit && root.Split1 > 0) {
                    // A split behind the last item leaves nothing to report, and the empty range
                    // is turned down below.
                    fs = size_t(root.Split1) < root.Items.size() ? StartOf(*root.Items[size_t(root.Split1)]) : me;
                }
                if (root.Split2 != NoSplit && root.Split2 > 0) fe = EndOf(*root.Items[size_t(root.Split2 - 1)]);
                // Ignored optional hyphens at the edges are not part of the result, though those
                // inside it remain.
                if (IgnoreOptionalHyphens) {
                    auto hyphenAt = [&](TPos p) {
                        const TPar* par = doc.Par(p.Par);
                        return par && p.Off >= 0 && p.Off < par->Text.Size && par->Text.Data[p.Off] == scOptionalHyphen;
                    };
                    while (Before(fs, fe) && (fs.Off >= matcher.Len(fs.Par) || hyphenAt(fs))) {
                        if (fs.Off >= matcher.Len(fs.Par)) fs = {fs.Par + 1, 0};
                        else ++fs.Off;
                    }
                    while (Before(fs, fe)) {
                        // An end at the start of a paragraph moves to the end of the one before,
                        // so that a hyphen there can be seen.
                        if (fe.Off == 0 && fe.Par > fs.Par) {
                            fe = {fe.Par - 1, matcher.Len(fe.Par - 1)};
                            continue;
                        }
                        if (fe.Off > 0 && hyphenAt({fe.Par, fe.Off - 1})) {
                            --fe.Off;
                            continue;
                        }
                        break;
                    }
                }
                // If nothing remains, the match is dropped and the walk goes on.
                if (Before(fs, fe)) {
                    result.Found = 1;
                    result.StartPar = fs.Par;
                    result.StartOffset = fs.Off;
                    result.EndPar = fe.Par;
                    result.EndOffset = fe.Off;
                    // Keeps the match with its context, unlike the result. The replacement reads
                    // the format of the found text from it.
                    MakeFragment(ms.Par, ms.Off, me.Par, me.Off, DocSearchStateOf(doc).LastMatch);
                    break;
                }
            }
        }
        if (!options.Backward) {
            // From the last character the walk goes straight to the next paragraph, without a
            // separate attempt at the paragraph's end.
            if (pos.Off + 1 >= matcher.Len(pos.Par)) {
                pos = {pos.Par + 1, 0};
                if (hooks.ProgressStep) hooks.ProgressStep(progressBase + pos.Par - firstPar);
            } else {
                ++pos.Off;
            }
        } else if (pos.Off <= 0) {
            --pos.Par;
            if (pos.Par < firstPar) break;
            // An empty paragraph is entered at offset 0.
            pos.Off = std::max(matcher.Len(pos.Par) - 1, 0);
            ++passed;
            if (showProgress && hooks.ProgressStep) hooks.ProgressStep(progressBase + passed);
        } else {
            --pos.Off;
        }
    }
    position = ToDocPos(pos);
}
