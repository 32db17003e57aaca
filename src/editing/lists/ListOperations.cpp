// List operations.
#include "editing/lists/ListOperations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocSelection.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/lists/ListNumbering.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/FormatTargets.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/ui/MessageBox.h"

namespace {

// Filled by SetListDialogHooks. Until ExecuteListFormatDialog is set, EditStyleListFormat returns
// without doing anything.
TListDialogHooks gDialogHooks;

// Both 0 and NotSet mean "no list". A handle the document does not know still counts as in a list
// here, while ListOfPar gives nullptr for it, so the two tests are not interchangeable.
bool InList(const TPar& p) { return p.Format[paList] != 0 && p.Format[paList] != NotSet; }
// Text includes the paragraph mark, so a size of 1 is an empty paragraph.
bool HasText(const TPar& p) { return p.Text.Size > 1; }

// nullptr when the document has no style sheet, so callers test the result before using it.
TStyle* StyleOfPar(const TDoc& doc, const TPar& p) {
    return doc.Styles ? doc.Styles->Style(p.Format[paStyle]) : nullptr;
}
// The gate that keeps direct list formatting off style-controlled paragraphs: ApplyList,
// RemoveList and LevelsFromIndents pass over paragraphs for which this holds.
bool StyleNamesList(const TDoc& doc, const TPar& p) {
    const TStyle* s = StyleOfPar(doc, p);
    return s && s->HasList();
}

// The level a paragraph uses in its list.
int32_t LevelOf(const TAutoList& list, const TPar& p) { return list.UsedLevel(p.Format[paListLevel]); }

// Formats whole paragraphs by index, first and last included. Callers that mean to change just a
// few attributes start from UnsetParFormat and fill in those.
void FormatPars(TDoc& doc, int32_t first, int32_t last, const TParFormat& f) {
    TFragment range;
    MakeFragment(first, 0, last, 0, range);
    FormatParagraphs(doc, nullptr, &range, f);
}

// The paragraph mark of a paragraph as a range.
void FormatMark(TDoc& doc, int32_t par, const TCharFormat& f) {
    // An index outside the document or a paragraph without even a mark is ignored; the range below
    // needs at least one character.
    const TPar* p = doc.Par(par);
    if (!p || p->Text.Size == 0) return;
    TFragment range;
    MakeFragment(par, p->Text.Size - 1, par, p->Text.Size, range);
    FormatFont(doc, nullptr, &range, f, 0);
}

// Runs f with the selection set to `fragments`; selection and caret come
// back afterwards.
template <class F>
void WithSelection(TDoc& doc, const TCompoundFragment& fragments, F f) {
    // A full copy is needed because doc.Selection itself is overwritten below. The list operations
    // run inside f take their paragraphs from the selection, which is why it is swapped rather
    // than passed along.
    TCompoundFragment saved;
    saved.Assign(*doc.Selection);
    const TDocPos caret = doc.Caret;
    doc.Selection->Assign(fragments);
    // Needs at least one fragment. FragmentsOf keeps this rule by returning nullptr instead of an
    // empty set, and callers test for that first.
    doc.Caret = fragments.Items(0).Start;
    f();
    doc.Selection->Assign(saved);
    doc.Caret = caret;
}

// Paragraph indices of the fragments' paragraphs, in order.
std::vector<int32_t> ParsOf(const TDoc& doc, const TCompoundFragment& work) {
    std::vector<int32_t> pars;
    for (int32_t i = 0; i < work.Count(); ++i) {
        const TFragment& f = work.Items(i);
        // The start is raised to 0 and the end stops at the last paragraph, so fragments reaching
        // past the document are harmless here.
        for (int32_t p = std::max(0, f.Start.Par); p <= f.End.Par && p < doc.ParCount(); ++p) pars.push_back(p);
    }
    // Two fragments can touch the same paragraph: 4 to 6 and 6 to 8 must give 4, 5, 6, 7, 8 with 6
    // once, or a paragraph would be handled twice.
    std::sort(pars.begin(), pars.end());
    pars.erase(std::unique(pars.begin(), pars.end()), pars.end());
    return pars;
}

// The header and footer story is the dividing line: one mode takes exactly that story, the other
// the stories numbered below it, and any other mode takes everything.
bool InStories(const TDoc& doc, int32_t par, int32_t storyMode) {
    const int32_t story = doc.StoryOf(par);
    if (storyMode == lsHeadersFooters) return story == stHeadersFooters;
    if (storyMode == lsBeforeHeadersFooters) return story < stHeadersFooters;
    return true;
}

// Scans the whole document and returns ascending indices. ListIsNear relies on that order for its
// gaps, and ConvertListToText walks the result backwards.
std::vector<int32_t> ListPars(const TDoc& doc, const TAutoList& list, int32_t storyMode = lsAllStories) {
    std::vector<int32_t> pars;
    for (int32_t i = 0; i < doc.ParCount(); ++i)
        if (doc.Par(i)->Format[paList] == list.Handle && InStories(doc, i, storyMode)) pars.push_back(i);
    return pars;
}

// Makes one fragment per paragraph, mark included, even for neighbouring paragraphs. An empty
// input gives nullptr, so a non-null result has at least one fragment.
std::unique_ptr<TCompoundFragment> FragmentsOf(const TDoc& doc, const std::vector<int32_t>& pars) {
    if (pars.empty()) return nullptr;
    auto result = std::make_unique<TCompoundFragment>();
    result->SetCount(int32_t(pars.size()));
    for (size_t i = 0; i < pars.size(); ++i)
        MakeFragment(pars[i], 0, pars[i], doc.Par(pars[i])->Text.Size, result->Items(int32_t(i)));
    return result;
}

// Keeps positions of paragraph `par` at the same text after `count`
// characters at its start went.
void ShiftAfterDelete(TDocPos& pos, int32_t par, int32_t count) {
    // With 3 characters removed, offset 5 becomes 2, while offset 1, which lay inside the removed
    // text, becomes 0. Positions in other paragraphs stay as they are.
    if (pos.Par != par) return;
    pos.Offset = std::max(0, pos.Offset - count);
}

// Bytes from 0xC0 up count as letters whatever the character set, so a typed bullet in front of an
// accented letter is still recognised.
bool IsLetterOrDigit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

// The number of characters of a number or bullet the user typed at the
// paragraph start (with the tab or space after it), 0 when there is none.
int32_t TypedLabelLength(TDoc& doc, int32_t par) {
    TPar& p = *doc.Par(par);
    // The paragraph mark is left out of the count.
    const int32_t n = p.Text.Size - 1;
    // A label needs at least one character, a separator and something after them. This also makes
    // the reads of t[1] and t[2] below valid.
    if (n < 3) return 0;
    const uint8_t* t = p.Text.Data;
    p.NormalizeTags();
    bool bulletChar = t[0] == scEmDash || t[0] == scEnDash || t[0] == '*' || t[0] == '-' || t[0] == '>';
    // The text holds just a placeholder for such a character; its code is in a tag in Content, so
    // the buffer offset has to be looked up first.
    if (t[0] == scUnicodeChar) {
        const int32_t off = p.CharToBufferOffset(0);
        if (IsTagAt(p.Content, off) && TagKindAt(p.Content.Data + off) == tkUnicodeChar) {
            const int32_t code = TagValueAt(p.Content.Data + off) & 0xFFFF;
            // U+E000 to U+F8FF is the Unicode private use area, where symbol fonts keep their
            // glyphs, so such a character is taken as a bullet.
            bulletChar = code >= 0xE000 && code <= 0xF8FF;
        }
    }
    // The character alone did not decide, but an ordinary letter shown in a symbol font looks like
    // a bullet, so the font at the paragraph start is asked next.
    if (!bulletChar) {
        // Push and pop bracket the look-up so that the flag returns to its former value for the
        // rest of the operation.
        doc.PushFlag(dfPlainCharFormats);
        doc.SetFlag(dfPlainCharFormats, true);
        TCharFormat f;
        ParCharFormatAt(doc, par, 0, f);
        doc.PopFlag();
        bulletChar = f[caFont] != NotSet && IsSymbolFontEntry(f[caFont]);
    }
    // "- Milk" gives 2, the bullet and its space. A letter or digit must follow, so a row of
    // dashes or other punctuation is not taken for a bullet.
    if (bulletChar && (t[1] == scTab || t[1] == ' ') && IsLetterOrDigit(t[2])) return 2;
    // Looks for the first tab or space at positions 0 to 12, so a typed number can be at most 12
    // characters long. For "12. Eggs" the separator is at 3, DetectTypedListNumber gets "12.", and
    // if it accepts that the result is 4, separator included.
    for (int32_t k = 0; k <= 12 && k < n; ++k) {
        if (t[k] != scTab && t[k] != ' ') continue;
        TTypedListNumber typed;
        if (k > 0 && DetectTypedListNumber(std::string_view(reinterpret_cast<const char*>(t), size_t(k)), typed))
            return k + 1;
        // The first separator settles the matter: a paragraph that starts with a space, or whose
        // first word is no number, has no typed label.
        return 0;
    }
    return 0;
}

void RemoveTypedLabel(TDoc& doc, int32_t par) {
    const int32_t count = TypedLabelLength(doc, par);
    if (count == 0) return;
    // Caret and selection are moved to their new places in local copies first, computed from
    // offsets that are still those of the text before the deletion.
    TDocPos caret = doc.Caret;
    ShiftAfterDelete(caret, par, count);
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    for (int32_t i = 0; i < selection.Count(); ++i) {
        ShiftAfterDelete(selection.Items(i).Start, par, count);
        ShiftAfterDelete(selection.Items(i).End, par, count);
    }
    TDocPos start, end;
    MakeDocPos(par, 0, start);
    MakeDocPos(par, count, end);
    DeleteRange(doc, start, end, 0, &caret);
    // Written back after the deletion, so the computed positions hold regardless of where
    // DeleteRange left the caret and the selection.
    doc.Caret = caret;
    doc.Selection->Assign(selection);
}

// Indents shared by every paragraph of the story already in the list (at
// the level, unless single-level); false when there are none or they differ.
bool SharedListIndents(const TDoc& doc, const TAutoList& list, int32_t story, int32_t level, int32_t& first,
                       int32_t& left) {
    // The output values are written as soon as one paragraph matches, so on a false result they
    // may hold the indents of the first match and must not be used.
    bool found = false;
    for (int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story); ++i) {
        const TPar& p = *doc.Par(i);
        if (p.Format[paList] != list.Handle) continue;
        // In a single-level list the stored level of a paragraph plays no part, so all its
        // paragraphs are compared with each other.
        if (!list.SingleLevel && LevelOf(list, p) != level) continue;
        if (!found) {
            first = p.Format[paFirstIndent];
            left = p.Format[paLeftIndent];
            found = true;
        } else if (first != p.Format[paFirstIndent] || left != p.Format[paLeftIndent]) {
            return false;
        }
    }
    return found;
}

// Levels from indentation: 2 to 8 distinct indents of list-less paragraphs
// become levels 0.. in increasing order.
void LevelsFromIndents(TDoc& doc, const std::vector<int32_t>& pars) {
    std::vector<int32_t> candidates;
    std::vector<int64_t> sums;  // indents read from a file may be anything
    for (int32_t i : pars) {
        const TPar& p = *doc.Par(i);
        // Paragraphs already in a list, or whose style names one, keep their levels, and their
        // indents do not influence the levels of the others.
        if (InList(p) || StyleNamesList(doc, p)) continue;
        candidates.push_back(i);
        const int32_t first = p.Format[paFirstIndent] == NotSet ? 0 : p.Format[paFirstIndent];
        const int32_t left = p.Format[paLeftIndent] == NotSet ? 0 : p.Format[paLeftIndent];
        sums.push_back(int64_t(first) + left);
    }
    // The sums stay in paragraph order, parallel to candidates, while this copy is sorted and
    // freed of duplicates to serve as the ranking.
    std::vector<int64_t> distinct = sums;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // A single indent says nothing about levels, and more than 8 are not mapped at all; in both
    // cases the paragraphs keep the levels they have.
    if (distinct.size() < 2 || distinct.size() > 8) return;
    for (size_t k = 0; k < candidates.size(); ++k) {
        TParFormat f = UnsetParFormat();
        // The level is the position of the sum among the distinct ones: sums 0, 360, 720, 360 give
        // levels 0, 1, 2, 1. The lookup cannot miss, since each sum is itself in distinct.
        f[paListLevel] = int32_t(std::lower_bound(distinct.begin(), distinct.end(), sums[k]) - distinct.begin());
        FormatPars(doc, candidates[k], candidates[k], f);
    }
}

// Runs of consecutive paragraphs in each fragment, the last fragment
// first: a run starts at a paragraph `starts` accepts and goes on while
// `joins` accepts the next one; `apply` gets each run once its end is known.
template <class S, class J, class A>
void ForEachRun(TDoc& doc, const TCompoundFragment& work, S starts, J joins, A apply) {
    for (int32_t k = work.Count(); k-- > 0;) {
        const TFragment f = work.Items(k);
        const int32_t lastPar = std::min(f.End.Par, doc.ParCount() - 1);
        // Runs are collected for the whole fragment before any is applied, because apply changes
        // the very formats that starts and joins look at.
        std::vector<std::pair<int32_t, int32_t>> runs;
        // Advances by one past a refused paragraph and by a whole run past an accepted one, so
        // runs never overlap.
        for (int32_t p = std::max(0, f.Start.Par); p <= lastPar;) {
            const TPar& start = *doc.Par(p);
            if (!starts(start)) {
                ++p;
                continue;
            }
            // Each candidate is compared with the first paragraph of the run, not with its
            // neighbour, so the whole run shares whatever joins demands.
            int32_t end = p;
            while (end + 1 <= lastPar && joins(start, *doc.Par(end + 1))) ++end;
            runs.emplace_back(p, end);
            p = end + 1;
        }
        for (auto [first, last] : runs) apply(first, last);
    }
}

void ApplyListToRun(TDoc& doc, TAutoList& list, int32_t first, int32_t last) {
    // The first paragraph speaks for the run: ApplyList joins paragraphs of a multi-level list
    // only when their stored levels are equal.
    const int32_t level = LevelOf(list, *doc.Par(first));
    TParFormat f = UnsetParFormat();
    int32_t firstIndent = 0, leftIndent = 0;
    // Paragraphs of this story already in the list win over the definition, so an addition lines
    // up with what is there even after its indents were changed by hand. If those paragraphs
    // disagree, the indents of the level are used.
    if (SharedListIndents(doc, list, doc.StoryOf(first), level, firstIndent, leftIndent)) {
        f[paFirstIndent] = firstIndent;
        f[paLeftIndent] = leftIndent;
    } else {
        f[paFirstIndent] = list.Levels[level].ParFormat[paFirstIndent];
        f[paLeftIndent] = list.Levels[level].ParFormat[paLeftIndent];
    }
    f[paList] = list.Handle;
    // A typed "1." left in the text would stand next to the computed number. The level is not set
    // here: each paragraph keeps its own.
    for (int32_t p = first; p <= last; ++p) RemoveTypedLabel(doc, p);
    FormatPars(doc, first, last, f);
}

// Where a run leaving its list takes its indents from.
TParFormat IndentSource(TDoc& doc, int32_t first, int32_t last) {
    // The search stays within the story of the run, so body text never takes its indents from a
    // header or the reverse.
    const int32_t story = doc.StoryOf(first);
    const int32_t storyStart = doc.StoryStart(story), storyEnd = doc.StoryEnd(story);
    const int32_t style = doc.Par(first)->Format[paStyle];
    // Accepts paragraphs outside any list that have the style of the run's first paragraph. The
    // index may lie outside the document or the story, as last + 1 can, and is then refused.
    auto plainOfStyle = [&](int32_t i) {
        const TPar* p = doc.Par(i);
        return p && i >= storyStart && i <= storyEnd && !InList(*p) && p->Format[paStyle] == style;
    };
    int32_t before = -1;
    // Finds the nearest plain paragraph above, however far away it is within the story.
    for (int32_t i = first - 1; i >= storyStart; --i)
        if (plainOfStyle(i)) {
            before = i;
            break;
        }
    int32_t source = -1;
    if (before >= 0) {
        // A direct neighbour above comes first, then a direct neighbour below, then the distant
        // one above. For a run 10 to 12 with plain paragraphs at 7 and 13, 13 is used; with one at
        // 9 as well, 9 is.
        source = (before == first - 1 || !plainOfStyle(last + 1)) ? before : last + 1;
    } else {
        // With nothing suitable above, the nearest plain paragraph below is used, at any distance
        // in the story.
        for (int32_t i = last + 1; i <= storyEnd; ++i)
            if (plainOfStyle(i)) {
                source = i;
                break;
            }
    }
    if (source >= 0) return doc.Par(source)->Format;
    // No paragraph of the style can serve as a model, so the indents come from the defaults with
    // the style's effective format laid over them.
    TParFormat f = DefaultParFormat;
    if (TStyle* s = doc.Styles ? doc.Styles->Style(style) : nullptr) GetEffectiveStyleFormat(*s, nullptr, &f, 0);
    return f;
}

void RemoveListFromRun(TDoc& doc, int32_t first, int32_t last) {
    TParFormat f = UnsetParFormat();
    // While ConvertListToText runs, the indents are left out of the format, so the text keeps its
    // place behind the label that has become ordinary characters.
    if (!doc.Flag(dfConvertingListToText)) {
        const TParFormat source = IndentSource(doc, first, last);
        // An unset indent in the source is written as 0; passing NotSet on would not give the
        // paragraph a definite indent.
        f[paFirstIndent] = source[paFirstIndent] == NotSet ? 0 : source[paFirstIndent];
        f[paLeftIndent] = source[paLeftIndent] == NotSet ? 0 : source[paLeftIndent];
    }
    f[paList] = 0;
    // The level goes with the list, so a later ApplyList does not start from a leftover level.
    f[paListLevel] = 0;
    FormatPars(doc, first, last, f);
}

// Whether a paragraph of the list lies near one of the fragments.
bool ListIsNear(const TDoc& doc, const TAutoList& list, const TCompoundFragment& work) {
    std::vector<int32_t> pars;
    // Header and footer paragraphs are left out, as their indices say nothing about distance
    // within the body text.
    for (int32_t i : ListPars(doc, list, lsBeforeHeadersFooters)) pars.push_back(i);
    if (pars.empty()) return false;
    // Two measures of distance: without toEnds a paragraph inside a fragment, or within `distance`
    // of it, counts as near; with toEnds only the distance to the fragment's first or last
    // paragraph matters.
    auto near = [&](int32_t i, int32_t distance, bool toEnds) {
        for (int32_t k = 0; k < work.Count(); ++k) {
            const TFragment& f = work.Items(k);
            if (toEnds) {
                if (std::abs(i - f.Start.Par) <= distance || std::abs(i - f.End.Par) <= distance) return true;
            } else if (i >= f.Start.Par - distance && i <= f.End.Par + distance) {
                return true;
            }
        }
        return false;
    };
    // A list paragraph inside the work or directly next to it settles the question whatever the
    // shape of the list.
    for (int32_t i : pars)
        if (near(i, 1, false)) return true;
    // One paragraph has no spacing to judge by, so a fixed reach of 10 paragraphs applies.
    // Returning here also keeps the division below from having a zero divisor.
    if (pars.size() == 1) return near(pars[0], 10, true);
    // A list without gaps is taken as closed: unless it touched the work above, it is not near.
    bool adjacent = true;
    for (size_t k = 1; k < pars.size(); ++k)
        if (pars[k] - pars[k - 1] > 1) adjacent = false;
    if (adjacent) return false;
    // The average gap between list paragraphs sets the reach. Paragraphs 10, 14 and 20 give 10 / 2
    // = 5 and so a reach of 10; work at paragraph 28 is 8 away from 20 and counts as near.
    const double d = double(pars.back() - pars.front()) / double(pars.size() - 1);
    const int32_t reach = int32_t(std::nearbyint(2.0 * d));
    for (int32_t i : pars)
        if (near(i, reach, true)) return true;
    return false;
}

}  // namespace

void SetListDialogHooks(const TListDialogHooks& hooks) { gDialogHooks = hooks; }

// Gives nullptr rather than an empty set when the list has no paragraph in the chosen stories, so
// callers test the pointer before selecting the result.
std::unique_ptr<TCompoundFragment> ListRanges(const TDoc& doc, const TAutoList& list, int32_t storyMode) {
    return FragmentsOf(doc, ListPars(doc, list, storyMode));
}

void GetListLevelFormats(TDoc& doc, const TAutoList& list, TParFormat (&pars)[9], TCharFormat (&chars)[9]) {
    bool seen[ListLevelCount] = {};
    // Levels that no paragraph uses stay fully unset, so applying their formats changes nothing
    // that the list itself does not set.
    for (int32_t v = 0; v < ListLevelCount; ++v) {
        pars[v] = UnsetParFormat();
        chars[v] = UnsetCharFormat();
    }
    for (int32_t i : ListPars(doc, list)) {
        TPar& p = *doc.Par(i);
        const int32_t v = LevelOf(list, p);
        TCharFormat mark;
        FormatOfChar(p, std::max(0, p.Text.Size - 1), mark);
        TFragment whole;
        MakeFragment(i, 0, i, p.Text.Size, whole);
        TCharFormat common;
        RangeCharFormat(doc, whole, common, false);
        TCharFormat c = UnsetCharFormat();
        // Keeps a character attribute when it is uniform over the paragraph, matches the mark and
        // differs from the default. One bold word therefore does not make the level bold, and
        // plain defaults are not recorded as if chosen.
        for (int a = 0; a < CharAttributeCount; ++a)
            if (common[a] != NotSet && common[a] == mark[a] && mark[a] != DefaultCharFormat[a]) c[a] = mark[a];
        TParFormat f = p.Format;
        // Style, list and level identify the paragraph rather than describe its look. Left in,
        // they would pull the paragraphs of a new list back into the template list in
        // NewListFromTemplate.
        f[paStyle] = f[paList] = f[paListLevel] = NotSet;
        // The first paragraph of a level supplies its formats whole; the later ones can then just
        // take attributes away.
        if (!seen[v]) {
            pars[v] = f;
            chars[v] = c;
            seen[v] = true;
            continue;
        }
        // An attribute on which two paragraphs differ becomes NotSet and stays so: left indents
        // 360, 720, 360 end as NotSet, because the third value differs from NotSet as well.
        for (int a = 0; a < ParAttributeCount; ++a)
            if (pars[v][a] != f[a]) pars[v][a] = NotSet;
        for (int a = 0; a < CharAttributeCount; ++a)
            if (chars[v][a] != c[a]) chars[v][a] = NotSet;
    }
}

bool IsListFullySelected(const TDoc& doc, const TAutoList& list, int32_t level) {
    // For a single-level list, or when no level is asked for, all paragraphs of the list have to
    // be selected.
    const bool anyLevel = list.SingleLevel || level == NotSet;
    for (int32_t i : ListPars(doc, list)) {
        if (!anyLevel && LevelOf(list, *doc.Par(i)) != list.UsedLevel(level)) continue;
        // The caret's paragraph counts as selected even without a selection. If the list has no
        // paragraph at the level, the loop finds nothing missing and the answer is true.
        bool inside = i == doc.Caret.Par;
        for (int32_t k = 0; !inside && k < doc.Selection->Count(); ++k) {
            const TFragment& f = doc.Selection->Items(k);
            inside = i >= f.Start.Par && i <= f.End.Par;
        }
        if (!inside) return false;
    }
    return true;
}

void TakeListIndentsFromText(const TDoc& doc, TAutoList& list, bool wholeList) {
    std::vector<int32_t> pars;
    // The selection narrows the paragraphs only when it is a real one; with just a caret the whole
    // list is read, as with wholeList.
    const bool selected = !wholeList && doc.Selection && !doc.Selection->IsCaret() && doc.Selection->Count() > 0;
    for (int32_t i : ListPars(doc, list)) {
        bool take = !selected;
        // When nothing is selected, take is already true and the loop body is not entered, so
        // doc.Selection is not touched in the case where it is null.
        for (int32_t k = 0; !take && k < doc.Selection->Count(); ++k) {
            const TFragment& f = doc.Selection->Items(k);
            take = i >= f.Start.Par && i <= f.End.Par;
        }
        if (take) pars.push_back(i);
    }
    const int32_t levels = list.SingleLevel ? 1 : ListLevelCount;
    for (int32_t level = 0; level < levels; ++level) {
        int32_t first = NotSet, left = NotSet;
        bool found = false, agree = true;
        for (int32_t i : pars) {
            const TParFormat& f = doc.Par(i)->Format;
            if (!list.SingleLevel && LevelOf(list, *doc.Par(i)) != level) continue;
            if (!found) {
                first = f[paFirstIndent];
                left = f[paLeftIndent];
                found = true;
            } else if (f[paFirstIndent] != first || f[paLeftIndent] != left) {
                agree = false;
                break;
            }
        }
        // A level that has no paragraphs, or whose paragraphs disagree, keeps the indents of the
        // definition; no average or majority is formed.
        if (!found || !agree) continue;
        // An unset indent in the text must not erase the one the level defines.
        if (first != NotSet) list.Levels[level].ParFormat[paFirstIndent] = first;
        if (left != NotSet) list.Levels[level].ParFormat[paLeftIndent] = left;
    }
}

// Looks at the styles themselves, so a list can belong to a style that no paragraph uses at
// present.
bool IsStyleList(const TDoc& doc, const TAutoList& list) {
    if (!doc.Styles) return false;
    for (int i = 0; i < doc.Styles->Count(); ++i)
        if ((*doc.Styles)[i].ParFormat[paList] == list.Handle) return true;
    return false;
}

// Two paragraphs without a list are not in the same list, and neither are two whose handles are
// unknown to the document.
bool SameList(const TDoc& doc, int32_t a, int32_t b) {
    const TPar* pa = doc.Par(a);
    const TPar* pb = doc.Par(b);
    if (!pa || !pb) return false;
    const TAutoList* la = ListOfPar(doc, *pa);
    return la && la == ListOfPar(doc, *pb);
}

// True means the caller may go on with direct list formatting. False means it must stop, whether
// or not the user chose to edit the style instead.
bool CheckListNotStyleControlled(TDoc& doc) {
    auto work = FormatWorkFragments(doc, nullptr, nullptr);
    int32_t style = NotSet;
    for (int32_t i : ParsOf(doc, *work)) {
        const int32_t s = doc.Par(i)->Format[paStyle];
        // NotSet stands for "no paragraph seen yet". Paragraphs of different styles end the check
        // with true, since the question below can name just one style.
        if (style == NotSet) style = s;
        else if (style != s) return true;
    }
    const TStyle* s = doc.Styles ? doc.Styles->Style(style) : nullptr;
    if (!s || !s->HasList()) return true;
    const std::string& name = s->DisplayName.empty() ? s->Name : s->DisplayName;
    const std::string text =
        "The list format of the selected paragraphs is style-controlled. Direct formatting cannot be used to "
        "override style-controlled list formatting.\r\rIf you want to change the list formatting characteristics "
        "of the selected paragraphs, please open the \"Format | Style...\" dialog, select the associated \"" +
        name +
        "\" style, click \"Modify > List\", and adjust the list formatting characteristics of this style to your "
        "liking.\r\rWould you like to adjust the list formatting characteristics of the \"" +
        name + "\" style right now?";
    // Even after Yes the result stays false: the change is then made to the style by an operation
    // of its own, and the direct formatting must not follow it.
    if (ShowMessageBox(text, mkConfirmation, mbYes | mbNo) == mrYes) EditStyleListFormat(doc, style);
    return false;
}

void EditStyleListFormat(TDoc& doc, int32_t styleIndex) {
    TStyle* style = doc.Styles ? doc.Styles->Style(styleIndex) : nullptr;
    if (!style || !gDialogHooks.ExecuteListFormatDialog) return;
    int32_t level = style->ParFormat[paListLevel];
    // Picks the level the dialog opens with: a heading style with BuiltInType 3 starts at level 2,
    // another style at its outline level if that is a valid list level, and the rest at 0.
    if (level == NotSet) {
        if (style->IsHeading())
            level = style->BuiltInType - 1;
        else if (style->ParFormat[paOutlineLevel] != NotSet && style->ParFormat[paOutlineLevel] < ListLevelCount)
            level = style->ParFormat[paOutlineLevel];
        else
            level = 0;
    }
    // The dialog edits the document's definitions in place; these copies
    // let the commit undo that, or put them back on Cancel.
    auto info = std::make_unique<TFormatStyleListInfo>();
    for (const auto& list : doc.Lists) {
        auto copy = std::make_unique<TAutoList>();
        copy->Assign(*list);
        info->SavedLists.push_back(MakeOwned(copy.release()));
    }
    TAutoList* target = ListOfHandle(doc, style->ParFormat[paList]);
    std::unique_ptr<TAutoList> fresh;
    // The style has no usable list yet, so the dialog works on a temporary one that joins the
    // document only if the user confirms.
    if (!target) {
        fresh = std::make_unique<TAutoList>();
        target = fresh.get();
    }
    const std::string name = style->DisplayName.empty() ? style->Name : style->DisplayName;
    TAutoList* other = nullptr;
    const bool ok = gDialogHooks.ExecuteListFormatDialog(*target, level, doc, "\"" + name + "\" Style - List Format",
                                                         3, styleIndex, &other);
    if (!ok) {
        // The copies were saved in the order of doc.Lists, so equal indices belong together.
        // Assigning into the existing objects keeps pointers and references to them valid.
        for (size_t i = 0; i < info->SavedLists.size() && i < doc.Lists.size(); ++i)
            doc.Lists[i]->Assign(*info->SavedLists[i]);
        return;
    }
    // The level was definite before the call, so NotSet now comes from the dialog and means the
    // style is to have no list.
    const bool noList = level == NotSet;
    // A list handed back through `other` takes precedence. Otherwise the temporary one is added to
    // the document, which gives it the handle the style needs to refer to it.
    if (other && !noList) target = other;
    else if (fresh && !noList) target = &AddDocList(doc, std::move(fresh));
    // The change is made in a copy of the style sheet; the document's own styles are left to the
    // operation started below.
    info->Styles = std::make_unique<TStyleList>(&doc);
    info->Styles->Assign(*doc.Styles);
    TStyle& edited = (*info->Styles)[styleIndex];
    edited.ParFormat[paList] = noList ? 0 : target->Handle;
    // NotSet, not 0, is the level of a style without a list, so that such a style does not
    // prescribe level 0.
    edited.ParFormat[paListLevel] = noList ? NotSet : level;
    info->Changed.push_back(styleIndex);
    // info gives up ownership here, because the operation receives raw pointers. It must not be
    // used after this line.
    void* args[] = {info.release()};
    ExecuteOperation(doc, okFormatStyleList, args);
}

TAutoList* FindMatchingList(TDoc& doc, const TAutoList& newList, const TCompoundFragment* fragment) {
    TCompoundFragment work;
    // A given range is used as it is, a given caret stands for its paragraph, and without a
    // fragment the paragraphs that formatting would work on are taken.
    if (fragment && !fragment->IsCaret())
        work.Assign(*fragment);
    else if (fragment)
        work.SetSingle(fragment->Items(0).Start.Par, 0, fragment->Items(0).Start.Par, 0);
    else
        work.Assign(*FormatWorkFragments(doc, nullptr, nullptr));
    work.Normalize();
    // Widened to whole paragraphs, because lists belong to paragraphs and all tests below compare
    // paragraph indices.
    for (int32_t k = 0; k < work.Count(); ++k) {
        TFragment& f = work.Items(k);
        f.Start.Offset = 0;
        if (TPar* p = doc.Par(f.End.Par)) f.End.Offset = p->Text.Size;
    }
    // The search starts from the last fragment and stays in its story, even if earlier fragments
    // lie elsewhere.
    const TFragment& last = work.Items(work.Count() - 1);
    const int32_t story = doc.StoryOf(last.Start.Par);
    const bool headerFooter = story == stHeadersFooters;
    int32_t from = doc.StoryStart(story), to = doc.StoryEnd(story);
    // Inside the header and footer story the limits shrink to the one being edited, so lists of
    // other headers are not matched when that range is known.
    if (headerFooter) {
        TFragment edited;
        if (HeaderFooterRange(doc, edited)) {
            from = edited.Start.Par;
            to = edited.End.Par;
        }
    }
    auto inside = [&](int32_t i) {
        for (int32_t k = 0; k < work.Count(); ++k)
            if (i >= work.Items(k).Start.Par && i <= work.Items(k).End.Par) return true;
        return false;
    };
    // A list needs the same definition and must not belong to a style, where joining it would
    // bypass the style. Distance matters for numbers, which continue a sequence; a fully bulleted
    // list has none to continue, and header or footer text is already limited by its range.
    auto qualifies = [&](TAutoList* list) {
        return list && SameAutoList(*list, newList, false) && !IsStyleList(doc, *list) &&
               (list->AllLevelsBulleted() || headerFooter || ListIsNear(doc, *list, work));
    };
    // Upwards first, from the nearest paragraph, so a list continues the one before it; the text
    // below is tried only when nothing above fits.
    for (int32_t i = last.Start.Par - 1; i >= from; --i) {
        if (inside(i)) continue;
        TAutoList* list = ListOfPar(doc, *doc.Par(i));
        if (qualifies(list)) return list;
    }
    for (int32_t i = last.End.Par + 1; i <= to; ++i) {
        if (inside(i)) continue;
        TAutoList* list = ListOfPar(doc, *doc.Par(i));
        if (qualifies(list)) return list;
    }
    return nullptr;
}

void MergeInsertedLists(TDoc& doc, const TFragment* range) {
    const int32_t lo = range ? range->Start.Par : 0;
    const int32_t hi = range ? range->End.Par : doc.ParCount() - 1;
    auto inRange = [&](const TAutoList& list) {
        std::vector<int32_t> pars;
        for (int32_t i : ListPars(doc, list))
            if (i >= lo && i <= hi) pars.push_back(i);
        return FragmentsOf(doc, pars);
    };
    // Matches are all found before any is applied, because ApplyList moves paragraphs between
    // lists and would change the surroundings of the later searches.
    std::vector<std::pair<TAutoList*, TAutoList*>> matches;
    for (TAutoList* brought : doc.BroughtInLists) {
        // A brought-in list that is not among the document's lists is skipped.
        if (ListIndexOf(doc, brought) < 0) continue;
        auto fragments = inRange(*brought);
        if (!fragments) continue;
        TAutoList* match = FindMatchingList(doc, *brought, fragments.get());
        // A match that was itself just brought in is dropped, so lists merge into those already
        // present and two inserted lists are not joined with each other.
        if (match && std::find(doc.BroughtInLists.begin(), doc.BroughtInLists.end(), match) !=
                         doc.BroughtInLists.end())
            match = nullptr;
        if (match) matches.emplace_back(brought, match);
    }
    for (const auto& pair : matches) {
        TAutoList* const match = pair.second;
        // The ranges are collected again, since an earlier merge in this loop may have changed
        // which paragraphs the list has.
        auto fragments = inRange(*pair.first);
        if (!fragments) continue;
        WithSelection(doc, *fragments, [&] { ApplyList(doc, *match); });
        RefreshMergePostActions(doc);
    }
    // Emptied at the end, so a second call does not merge the same lists again.
    doc.BroughtInLists.clear();
}

void ApplyList(TDoc& doc, TAutoList& list) {
    // Paragraphs refer to a list by its handle, which has a meaning only for a list of this
    // document; any other is refused.
    if (ListIndexOf(doc, &list) < 0) return;
    auto work = FormatWorkFragments(doc, nullptr, nullptr);
    std::vector<int32_t> all = ParsOf(doc, *work);
    bool allEmpty = true;
    // Empty paragraphs are skipped unless nothing else is selected. With "Milk", an empty line and
    // "Eggs", the empty line stays out and separates two runs; with empty lines alone, each can
    // become a list item.
    for (int32_t i : all) allEmpty &= !HasText(*doc.Par(i));
    // Must come before the runs are formed, since both the joining rule and ApplyListToRun read
    // the level set here.
    if (!list.SingleLevel) LevelsFromIndents(doc, all);
    auto counts = [&](const TPar& p) { return HasText(p) || allEmpty || InList(p); };
    ForEachRun(
        doc, *work, [&](const TPar& p) { return counts(p) && !StyleNamesList(doc, p); },
        [&](const TPar& start, const TPar& next) {
            // The style's own list need not be tested again: a paragraph of the same style as the
            // start has the same answer.
            return next.Format[paStyle] == start.Format[paStyle] && counts(next) &&
                   (list.SingleLevel || next.Format[paListLevel] == start.Format[paListLevel]);
        },
        [&](int32_t first, int32_t last) { ApplyListToRun(doc, list, first, last); });
    FormatPostActions(doc, false);
}

void RemoveList(TDoc& doc) {
    auto work = FormatWorkFragments(doc, nullptr, nullptr);
    ForEachRun(
        doc, *work, [&](const TPar& p) { return InList(p) && !StyleNamesList(doc, p); },
        [](const TPar& start, const TPar& next) {
            // Levels may differ within a run. List and style may not, because IndentSource looks
            // for a model using the style of the run's first paragraph.
            return next.Format[paList] == start.Format[paList] && next.Format[paStyle] == start.Format[paStyle];
        },
        [&](int32_t first, int32_t last) { RemoveListFromRun(doc, first, last); });
    FormatPostActions(doc, false);
}

void DeleteListFormat(TDoc& doc, TAutoList& list) {
    // The styles let go of the list first. RemoveList skips paragraphs whose style names a list,
    // so with the reverse order those would keep it.
    if (doc.Styles && IsStyleList(doc, list)) {
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->Styles = std::make_unique<TStyleList>(&doc);
        info->Styles->Assign(*doc.Styles);
        for (int i = 0; i < info->Styles->Count(); ++i) {
            TStyle& s = (*info->Styles)[i];
            if (s.ParFormat[paList] != list.Handle) continue;
            s.ParFormat[paList] = 0;
            s.ParFormat[paListLevel] = NotSet;
            // Records which styles were altered in the copy, so the step that takes it over knows
            // them.
            info->Changed.push_back(i);
        }
        FormatStyleList(doc, nullptr, nullptr, std::move(info));
    }
    TDocPos caret = doc.Caret;
    // Headers and the remaining stories are handled as two selections, and each is skipped if the
    // list has no paragraphs there.
    if (auto headers = ListRanges(doc, list, lsHeadersFooters))
        WithSelection(doc, *headers, [&] { RemoveList(doc); });
    if (auto others = ListRanges(doc, list, lsBeforeHeadersFooters)) {
        // The caret ends at the first paragraph of the former list outside headers and footers. If
        // there is none, it stays where it was.
        caret = others->Items(0).Start;
        WithSelection(doc, *others, [&] { RemoveList(doc); });
    }
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    RefreshMergePostActions(doc);
}

void NewListFromTemplate(TDoc& doc, const TAutoList& templateList) {
    TParFormat pars[ListLevelCount];
    TCharFormat chars[ListLevelCount];
    // Read before ApplyList below, which can take the selected paragraphs out of the template list
    // and would change the result.
    GetListLevelFormats(doc, templateList, pars, chars);
    auto made = std::make_unique<TAutoList>();
    // A list of this document is copied directly; one from elsewhere goes through AssignToDoc,
    // which is given the document it is to live in.
    if (ListIndexOf(doc, &templateList) >= 0)
        made->Assign(templateList);
    else
        made->AssignToDoc(templateList, doc);
    // The copy receives a handle of its own here, so the new list and its template are separate
    // lists even with equal definitions.
    TAutoList& list = AddDocList(doc, std::move(made));
    ApplyList(doc, list);
    const int32_t levels = list.SingleLevel ? 1 : ListLevelCount;
    // Gives the new paragraphs the look the template's paragraphs shared at the same level. It
    // runs after ApplyList, so these formats win over the indents set there; headers and footers
    // are left out.
    for (int32_t v = 0; v < levels; ++v) {
        for (int32_t i : ListPars(doc, list, lsBeforeHeadersFooters)) {
            if (LevelOf(list, *doc.Par(i)) != v) continue;
            FormatPars(doc, i, i, pars[v]);
            FormatMark(doc, i, chars[v]);
        }
    }
    FormatPostActions(doc, false);
}

void ConvertListToText(TDoc& doc, TAutoList& list) {
    TDocPos caret = doc.Caret;
    const std::vector<int32_t> pars = ListPars(doc, list);
    for (size_t k = pars.size(); k-- > 0;) {
        TPar& p = *doc.Par(pars[k]);
        // Without a computed label there is nothing to turn into text; the paragraph still loses
        // its list below.
        if (!p.LabelPar || p.LabelPar->Text.Size == 0) continue;
        const TPar& label = *p.LabelPar;
        // The label is rebuilt as paragraph content of its own, so the label paragraph is just
        // read.
        TMemory content;
        // The label starts from the plain format, whatever the text after it has.
        for (int a = 0; a < CharAttributeCount; ++a) AppendParagraphTag(content, uint8_t(a), DefaultCharFormat[a]);
        for (int32_t off = 0; off < label.Content.Size;) {
            // A picture tag cannot be copied as it is: its value refers to an object, and the text
            // needs one of its own in the document, so the picture bullet is cloned.
            if (IsTagAt(label.Content, off) && TagKindAt(label.Content.Data + off) == tkPicture) {
                const TListLevel& level = list.Level(p.Format[paListLevel]);
                int32_t value = 0;
                if (level.PictureBullet) {
                    TDocObject& copy = CloneObject(doc, *level.PictureBullet);
                    // A scale of 0 or less in the label counts as not given, and the picture gets
                    // its natural 100 percent.
                    copy.ScaleX = label.BulletScaleX > 0 ? label.BulletScaleX : 100;
                    copy.ScaleY = label.BulletScaleY > 0 ? label.BulletScaleY : 100;
                    // The tag stores the object's position in doc.Objects counted from 1, leaving
                    // 0 for "no object", as when the level has no picture bullet.
                    for (size_t i = 0; i < doc.Objects.size(); ++i)
                        if (doc.Objects[i].get() == &copy) value = int32_t(i + 1);
                }
                AppendParagraphTag(content, tkPicture, value);
                off += ParTagSize;
                continue;
            }
            content.AppendByte(label.Content.Data[off]);
            ++off;
        }
        const int32_t length = label.Text.Size;
        TDocPos at;
        MakeDocPos(pars[k], 0, at);
        InsertContent(doc, content, at, 0, doc.StoryOf(pars[k]), 0);
        // Keeps the caret in front of the same character: at offset 2 with a label of 3 characters
        // it moves to 5.
        if (caret.Par == pars[k]) caret.Offset += length;
    }
    // Tells RemoveListFromRun to leave the indents alone while the list is taken off.
    doc.PushFlag(dfConvertingListToText);
    doc.SetFlag(dfConvertingListToText, true);
    DeleteListFormat(doc, list);
    doc.PopFlag();
    // DeleteListFormat puts the post-action caret at the start of the former list, so the caret
    // adjusted above is set again here, in the document and in the post actions. The selection
    // collapses to it.
    doc.Caret = caret;
    doc.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    RefreshMergePostActions(doc);
}

void StepListLabelSize(TDoc& doc, uint8_t direction, bool& changed, bool apply) {
    // Set first, so the caller gets a definite answer even when no selected paragraph is in a
    // list. With apply false the function just finds out whether a step would change something.
    changed = false;
    auto work = FormatWorkFragments(doc, nullptr, nullptr);
    // Gathers each level once per list. Otherwise a level used by five selected paragraphs would
    // be stepped five times.
    std::map<TAutoList*, std::set<int32_t>> used;
    for (int32_t i : ParsOf(doc, *work))
        if (TAutoList* list = ListOfPar(doc, *doc.Par(i))) used[list].insert(LevelOf(*list, *doc.Par(i)));
    for (auto& [list, levels] : used) {
        for (int32_t v : levels) {
            int32_t s = list->Levels[v].CharFormat[caSize];
            // The level has no size of its own, so the paragraph marks at that level decide: the
            // smallest size when shrinking (direction 0), the largest when growing.
            if (s == NotSet) {
                for (int32_t i : ListPars(doc, *list)) {
                    TPar& p = *doc.Par(i);
                    if (LevelOf(*list, p) != v) continue;
                    TCharFormat mark;
                    FormatOfChar(p, std::max(0, p.Text.Size - 1), mark);
                    if (s == NotSet || (direction == 0 ? mark[caSize] < s : mark[caSize] > s)) s = mark[caSize];
                }
            }
            // Still unknown when no mark gives a size; there is nothing to step from.
            if (s == NotSet) continue;
            // Sizes read from a file may lie outside 2..2000; the step brings them in.
            const int64_t m = std::max<int64_t>(4, (int64_t(s) * 15 + 50) / 100);
            // The step is 15 percent, rounded, but at least 4. From 24 it is 410 / 100 = 4, giving
            // 20 or 28; from 100 it is 1550 / 100 = 15, giving 85 or 115. Shrinking 5 would reach
            // 1 and is held at 2.
            const int32_t size = int32_t(direction == 0 ? std::clamp<int64_t>(s - m, 2, 2000)
                                                        : std::clamp<int64_t>(s + m, 2, 2000));
            // At a limit the size no longer moves, so it neither counts as a change nor adds an
            // undo step.
            if (size == list->Levels[v].CharFormat[caSize]) continue;
            changed = true;
            if (!apply) continue;
            TCharFormat f = list->Levels[v].CharFormat;
            f[caSize] = size;
            auto step = std::make_unique<TFormatListLevelOperation>(doc, *list, v, f);
            // Redo carries out the change itself; the step is then handed to the operation, which
            // owns it from there on and can undo it.
            step->Redo();
            AddSubOperation(doc, std::move(step));
        }
    }
    if (apply) FormatPostActions(doc, false);
}

void ChangeListDefinition(TDoc& doc, TAutoList& list, const TAutoList& definition) {
    if (ListIndexOf(doc, &list) < 0) return;
    // The step below rewrites the list in place, so the old definition is kept for comparing the
    // indents afterwards.
    TAutoList old;
    old.Assign(list);
    // The step takes ownership of its definition, so it gets a copy and the caller keeps its own.
    auto other = std::make_unique<TAutoList>();
    other->Assign(definition);
    auto step = std::make_unique<TFormatAutoListOperation>(doc, list, std::move(other));
    step->Redo();
    AddSubOperation(doc, std::move(step));
    // Runs the list over its own paragraphs again under the new definition. A list that no
    // paragraph uses has just its definition changed.
    if (auto fragments = ListRanges(doc, list, lsAllStories))
        WithSelection(doc, *fragments, [&] { ApplyList(doc, list); });
    // Switching between one level and several changes which level a paragraph uses, so the indents
    // of all levels are applied then, even where they did not change.
    const bool allLevels = old.SingleLevel != list.SingleLevel;
    const int32_t levels = list.SingleLevel ? 1 : ListLevelCount;
    for (int32_t v = 0; v < levels; ++v) {
        const TParFormat& before = old.Levels[v].ParFormat;
        const TParFormat& now = list.Levels[v].ParFormat;
        // Levels with unchanged indents are passed over, so indents set by hand on their
        // paragraphs survive a change of, say, the number format.
        if (!allLevels && before[paFirstIndent] == now[paFirstIndent] && before[paLeftIndent] == now[paLeftIndent])
            continue;
        for (int32_t i : ListPars(doc, list))
            if (LevelOf(list, *doc.Par(i)) == v) FormatPars(doc, i, i, now);
    }
    FormatPostActions(doc, false);
}

void StepListLevel(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t variant) {
    if (variant != spListLevelUp && variant != spListLevelDown) return;
    // Up means towards level 0, the outermost one.
    const int32_t delta = variant == spListLevelUp ? -1 : 1;
    auto work = FormatWorkFragments(doc, fragments, range);
    for (int32_t k = work->Count(); k-- > 0;) {
        const TFragment frag = work->Items(k);
        const int32_t last = std::min(frag.End.Par, doc.ParCount() - 1);
        std::vector<std::pair<int32_t, int32_t>> groups;
        // Paragraphs are grouped by the list and level stored in them, as the new level and its
        // indents are the same for such a group.
        auto key = [&](int32_t p) {
            const TParFormat& f = doc.Par(p)->Format;
            return std::make_pair(f[paList], f[paListLevel]);
        };
        // Groups are fixed before anything is changed. If they were formed on the way, a paragraph
        // just moved to another level could be taken up and moved again.
        for (int32_t p = std::max(0, frag.Start.Par); p <= last; ++p) {
            const TSection* section = doc.SectionOf(p);
            // A section start also begins a new group. The look at p - 1 is reached only once a
            // group exists, so it never goes before the fragment.
            if (groups.empty() || key(p) != key(p - 1) || (section && section->FirstPar == p))
                groups.emplace_back(p, p);
            else
                groups.back().second = p;
        }
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            const TPar& p = *doc.Par(it->first);
            TAutoList* list = ListOfPar(doc, p);
            if (!list || list->SingleLevel) continue;
            const int32_t level = LevelOf(*list, p);
            const int32_t target = level + delta;
            // At either end of the levels the group stays where it is, while other groups of the
            // selection still move.
            if (target < 0 || target >= ListLevelCount) continue;
            TFragment group;
            MakeFragment(it->first, 0, it->second, doc.Par(it->second)->Text.Size, group);
            const TStyle* style = StyleOfPar(doc, p);
            // The level belongs to the style, so the group gets the style tied to the target level
            // of the same list. If there is none, it is left unchanged rather than formatted
            // against its style.
            if (style && style->HasList()) {
                const int found = doc.Styles->FindListStyle(0, list->Handle, target);
                if (found >= 0) ApplyStyle(doc, nullptr, &group, nullptr, nullptr, true, found);
                continue;
            }
            TParFormat r = UnsetParFormat();
            r[paList] = list->Handle;
            r[paListLevel] = target;
            // The paragraph format of the target level goes in before the indents, which may then
            // be replaced below.
            FillParFormat(r, list->Levels[target].ParFormat);
            int32_t first = 0, left = 0;
            bool found = false, same = true;
            // Paragraphs already at the target level are looked at in the whole document,
            // including those that a group handled earlier has just moved there.
            for (int32_t i : ListPars(doc, *list)) {
                const TPar& q = *doc.Par(i);
                if (LevelOf(*list, q) != target) continue;
                if (!found) {
                    first = q.Format[paFirstIndent];
                    left = q.Format[paLeftIndent];
                    found = true;
                } else if (q.Format[paFirstIndent] != first || q.Format[paLeftIndent] != left) {
                    same = false;
                }
            }
            // If they agree, their indents replace those of the definition, so the moved group
            // lines up with its new neighbours.
            if (found && same) {
                r[paFirstIndent] = first;
                r[paLeftIndent] = left;
            }
            FormatParagraphs(doc, nullptr, &group, r);
        }
    }
    FormatPostActions(doc, false);
}

// --- The operation table -----------------------------------------------------------

namespace {

template <class T>
T* Arg(TOperationArgs args, size_t i) {
    // An argument left out gives nullptr. The cast itself is unchecked, so whoever starts the
    // operation must pass the type the worker expects at that position.
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}

bool RunApplyList(TDoc& doc, TOperationArgs a) {
    // No membership test is needed here, as ApplyList itself refuses a list that is not the
    // document's.
    if (auto* list = Arg<TAutoList>(a, 0)) ApplyList(doc, *list);
    return true;
}
bool RunRemoveList(TDoc& doc, TOperationArgs) {
    RemoveList(doc);
    return true;
}
bool RunDeleteListFormat(TDoc& doc, TOperationArgs a) {
    // Membership is tested here because DeleteListFormat does not do it.
    if (auto* list = Arg<TAutoList>(a, 0); list && ListIndexOf(doc, list) >= 0) DeleteListFormat(doc, *list);
    return true;
}
bool RunNewListFromTemplate(TDoc& doc, TOperationArgs a) {
    // The template may come from outside the document, so membership is not required;
    // NewListFromTemplate handles both cases.
    if (auto* list = Arg<TAutoList>(a, 0)) NewListFromTemplate(doc, *list);
    return true;
}
bool RunConvertListToText(TDoc& doc, TOperationArgs a) {
    if (auto* list = Arg<TAutoList>(a, 0); list && ListIndexOf(doc, list) >= 0) ConvertListToText(doc, *list);
    return true;
}
bool RunStepListLabelSize(TDoc& doc, TOperationArgs a) {
    // Argument 0 is the direction and must be present. Argument 1 is optional and receives 1 or 0
    // for whether a size changed.
    auto* direction = Arg<uint8_t>(a, 0);
    if (!direction) return true;
    bool changed = false;
    StepListLabelSize(doc, *direction, changed, true);
    if (auto* out = Arg<uint8_t>(a, 1)) *out = changed ? 1 : 0;
    return true;
}
bool RunChangeListDefinition(TDoc& doc, TOperationArgs a) {
    auto* list = Arg<TAutoList>(a, 0);
    auto* definition = Arg<TAutoList>(a, 1);
    // Both arguments are needed. The definition may be any list, while ChangeListDefinition
    // ignores a target that is not the document's.
    if (list && definition) ChangeListDefinition(doc, *list, *definition);
    return true;
}

}  // namespace

// Connects the operation kinds to the workers above, after which ExecuteOperation can reach them.
// Renumbering is installed along with them, as the list steps depend on it for their labels.
void InstallListWorkers() {
    InstallListNumbering();
    SetOperationWorker(okApplyList, {RunApplyList, {}, {}});
    SetOperationWorker(okRemoveListFormatting, {RunRemoveList, {}, {}});
    SetOperationWorker(okDeleteListFormat, {RunDeleteListFormat, {}, {}});
    SetOperationWorker(okNewListFromTemplate, {RunNewListFromTemplate, {}, {}});
    SetOperationWorker(okConvertToManualList, {RunConvertListToText, {}, {}});
    SetOperationWorker(okListLevelsFormat, {RunStepListLabelSize, {}, {}});
    SetOperationWorker(okListFormat, {RunChangeListDefinition, {}, {}});
}
