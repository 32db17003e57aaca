/*
 * Changes letter case, converts text between keyboard layouts or character sets, sets the default
 * language and carries out click-and-type, as steps of an undoable operation. Case and layout
 * changes go fragment by fragment and paragraph by paragraph, and swap bytes one for one, so
 * positions stay valid throughout. TCaseState carries the bounds of the current sentence and word
 * from one character to the next. Each change ends by putting the caret and selection into the
 * post actions and merging them. The workers at the end unpack untyped arguments and call these
 * functions.
 */
#include "editing/operations/TextTools.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/model/Sentences.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/FormatTargets.h"
#include "editing/operations/KeyboardLanguage.h"
#include "editing/operations/Typing.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/ByteCase.h"
#include "proofing/LanguageTools.h"

namespace {

// Empty until SetLayoutConversionDialog fills it. The conversion then goes on with the proposed
// layouts without asking.
TLayoutConversionDialog& ConversionDialog() {
    static TLayoutConversionDialog dialog;
    return dialog;
}

// The names from 29 on follow the order of the variants, so variant 2 gives name 31. A variant out
// of range takes the first name.
const char* CaseCaption(uint8_t variant) { return OperationName(29 + (variant <= cvCharset ? variant : 0)); }

// The format must hold exactly one %s. A text longer than the buffer is cut, not overrun.
void ShowCaptionMessage(const char* format, const char* caption) {
    char text[300];
    std::snprintf(text, sizeof text, format, caption);
    ShowInfo(text);
}

// An unset or out-of-range language becomes id 0 and uses the user's code page. So does a language
// whose locale reports no ANSI code page, but its id is still passed on for the table.
const platform::ByteCaseTable& TableOf(int32_t language) {
    uint16_t id = language == NotSet || language < 0 || language > 0xFFFF ? 0 : uint16_t(language);
    uint32_t cp = id ? LocaleAnsiCodePage(id) : 0;
    if (!cp) cp = UserAnsiCodePage();
    return platform::ByteCaseTableFor(cp, id);
}

bool IsSeparator(uint8_t c) { return IsCharInClass(ccWordSeparators, c); }
// With elision on, an apostrophe closes the word it belongs to, so "l'homme" is treated as "l'"
// and "homme".
bool EndsWordIn(uint8_t c, bool elision) { return elision && (c == 39 || c == 96 || c == 145 || c == 146); }

// Whether the letters from..to (exclusive) hold a capital and no small letter.
bool AllCapitals(const TPar& p, int32_t from, int32_t to, const platform::ByteCaseTable& t) {
    bool upper = false;
    for (int32_t k = from; k < to && k < p.Text.Size; ++k) {
        uint8_t c = p.Text.Data[k];
        if (t.IsLower[c]) return false;
        upper = upper || t.IsUpper[c];
    }
    // Digits and signs count for neither side: "A-4" is all capitals, "123" is not.
    return upper;
}

// Trims an end past a paragraph mark, or at a paragraph's start, back into text.
void TrimEnd(const TDoc& doc, TFragment& f) {
    // An end at offset 0 of paragraph 5 moves to just before the mark of paragraph 4. If that
    // paragraph is empty the loop steps back again, but not beyond the start.
    while (CompareDocPos(f.End, f.Start) > 0) {
        int32_t length = ParLength(doc, f.End.Par);
        if (f.End.Offset > length - 1) {
            f.End.Offset = std::max(length - 1, 0);
        } else if (f.End.Offset == 0 && f.End.Par > f.Start.Par) {
            f.End.Par -= 1;
            f.End.Offset = std::max(ParLength(doc, f.End.Par) - 1, 0);
        } else {
            break;
        }
    }
}

}  // namespace

void SetLayoutConversionDialog(TLayoutConversionDialog dialog) { ConversionDialog() = std::move(dialog); }

void SentenceCaseInfo(TDoc& doc, int32_t par, int32_t k, TCaseState& s) {
    // The answer for an earlier character still holds until k reaches the sentence end, which
    // spares a sentence search for each letter.
    if (s.Par == par && k < s.SentenceEnd) return;
    TPar& p = *doc.Par(par);
    TFragment sentence = SentenceAt(doc, TDocPos{par, k, 0, 0});
    // The sentence may span paragraphs but only its part in this one is used: one that runs in
    // from above starts at 0, one that runs on ends with the text.
    int32_t start = sentence.Start.Par == par ? std::min(sentence.Start.Offset, k) : 0;
    int32_t end = sentence.End.Par == par ? sentence.End.Offset : p.Text.Size;
    if (sentence.End.Par > par) end = p.Text.Size;
    // The range must cover k itself, even if the sentence found ends before it.
    end = std::max(end, k + 1);
    s.SentenceEnd = end;
    s.SentenceFirst = start;
    while (s.SentenceFirst < end && IsSeparator(p.Text.Data[s.SentenceFirst])) ++s.SentenceFirst;
    const auto& t = TableOf(p.LanguageAt(s.SentenceFirst));
    s.SentenceAllCaps = AllCapitals(p, s.SentenceFirst, end, t);
    // A sentence begun before this piece may have had its capital placed already.
    s.SentenceCapDone = false;
    // With only "world" selected in "hello world", k is 6 and the h has already used up the
    // capital, so "world" stays small.
    for (int32_t i = s.SentenceFirst; i < k && !s.SentenceCapDone; ++i) s.SentenceCapDone = t.AlphaNumeric[p.Text.Data[i]];
}

void WordCaseInfo(TDoc& doc, int32_t par, int32_t k, TCaseState& s) {
    if (s.Par == par && k < s.WordEnd) return;
    TPar& p = *doc.Par(par);
    const int32_t language = p.LanguageAt(k);
    // Only heading case splits at apostrophes. Sentence case keeps "l'homme" as one word.
    const bool elision = s.Variant == cvHeading && IsElisionLanguage(language);
    // On a separator, start moves on to the next word, so the separators before a word share its
    // lookup and lie below WordStart.
    int32_t start = k;
    while (start < p.Text.Size && IsSeparator(p.Text.Data[start])) ++start;
    // A word that began before k keeps its start.
    int32_t back = start;
    while (back > 0 && !IsSeparator(p.Text.Data[back - 1]) && !EndsWordIn(p.Text.Data[back - 1], elision)) --back;
    int32_t end = start;
    while (end < p.Text.Size && !IsSeparator(p.Text.Data[end])) {
        bool stop = EndsWordIn(p.Text.Data[end], elision);
        // The end moves on before the stop is tested, so a closing apostrophe stays with the word
        // it ends.
        ++end;
        if (stop) break;
    }
    const auto& t = TableOf(language);
    s.WordStart = back;
    s.WordEnd = std::max(end, k + 1);
    s.WordAllCaps = AllCapitals(p, back, end, t);
    s.WordCapDone = false;
    // If a selection begins inside a word, the letters before it count as having taken the
    // capital: "ing" selected in "string" stays small in heading case.
    for (int32_t i = back; i < k && !s.WordCapDone; ++i) s.WordCapDone = t.AlphaNumeric[p.Text.Data[i]];
}

void ConvertParagraphCase(TDoc& doc, int32_t par, int32_t start, int32_t end, TCaseState& s) {
    TPar* pp = doc.Par(par);
    if (!pp) return;
    TPar& p = *pp;
    // The walk below reads the raw content with its tags, so these are put in order first.
    p.NormalizeTags();
    end = std::min(end, p.Text.Size);
    if (start >= end) return;
    if (s.Par != par) {
        // Bounds found in another paragraph mean nothing here. At -1 they force a new lookup at
        // the first character.
        s.SentenceEnd = s.WordEnd = -1;
    }
    // A zero byte means no change: "aBc" to upper case gives 'A', 0, 'C'.
    std::string out(size_t(end - start), '\0');
    bool changed = false;
    // Runs of one font that must move to the target character set.
    struct TFontRun { int32_t From, To, Font; };
    // The font changes wait until the walk is over, because formatting alters the tagged content
    // that the walk is reading.
    std::vector<TFontRun> fontRuns;

    // The walk starts at offset 0 even if start lies further on, since the tags before it decide
    // the font and language in effect there.
    TCharFormat format = DefaultCharFormat;
    // The case table of the language in effect, looked up when it changes.
    const platform::ByteCaseTable* t = nullptr;
    int32_t tableLanguage = NotSet;
    const uint8_t* d = p.Content.Data;
    // off counts the bytes of the content with its tags, k counts characters as the text does. An
    // attribute tag moves only off, a character tag moves off by ParTagSize and k by 1.
    int32_t k = 0;
    for (int32_t off = 0; off < p.Content.Size && k < end;) {
        // A zero byte opens a tag only if a whole tag still fits.
        if (d[off] == 0 && off + ParTagSize <= p.Content.Size) {
            uint8_t kind = TagKindAt(d + off);
            if (IsAttributeKind(kind)) format[kind] = TagValueAt(d + off);
            if (IsCharacterKind(kind)) ++k;  // counts as one character, stays as it is
            off += ParTagSize;
            continue;
        }
        const uint8_t c = d[off++];
        const int32_t at = k++;
        if (at < start) continue;
        // A negative TargetCharset means that the fonts stay as they are.
        if ((s.Variant == cvKeyboardLayout || s.Variant == cvCharset) && s.TargetCharset >= 0) {
            int32_t font = format[caFont];
            int32_t target = FontInCharset(font, s.TargetCharset);
            if (target != font) {
                // Neighbouring characters with the same target font share one run, even if their
                // present fonts differ: 4, 5 and 6 become the run 4 to 7.
                if (!fontRuns.empty() && fontRuns.back().To == at && fontRuns.back().Font == target)
                    fontRuns.back().To = at + 1;
                else
                    fontRuns.push_back({at, at + 1, target});
            }
        }
        uint8_t r = c;
        // Each letter is converted by the table of its own language, which matters in a paragraph
        // of mixed languages. The case variants below rely on t being set here.
        if (s.Variant >= cvUpper && s.Variant <= cvHeading && (!t || format[caLanguage] != tableLanguage)) {
            tableLanguage = format[caLanguage];
            t = &TableOf(tableLanguage);
        }
        switch (s.Variant) {
        case cvKeyboardLayout:
            // Control codes (breaks, marks) are not typed text.
            if (c >= 32 && LayoutManager) r = LayoutManager->ConvertChar(c, s.FromLayout, s.ToLayout);
            // A result below 32 would put a control code into the text, and a 0 would read as no
            // change, so the old byte stays.
            if (r < 32) r = c;
            break;
        case cvUpper: r = t->Upper[c]; break;
        case cvLower: r = t->Lower[c]; break;
        // A byte with a different small form is a capital and becomes small. Others go to upper
        // case, and a digit comes out unchanged.
        case cvInvert: r = t->Lower[c] != c ? t->Lower[c] : t->Upper[c]; break;
        case cvSentence: {
            SentenceCaseInfo(doc, par, at, s);
            WordCaseInfo(doc, par, at, s);
            s.Par = par;
            // The first letter or digit of the sentence uses up the capital, so in "3 apples" the
            // digit takes it and "apples" stays small.
            if (!s.SentenceCapDone && at >= s.SentenceFirst) {
                if (t->AlphaNumeric[c]) {
                    r = t->Upper[c];
                    s.SentenceCapDone = true;
                }
            } else if (at >= s.SentenceFirst && (s.SentenceAllCaps || (at != s.WordStart && !s.WordAllCaps))) {
                // Unless the whole sentence is in capitals, first letters and words in capitals
                // are kept: "the NASA Probe lANDED" becomes "The NASA Probe landed".
                r = t->Lower[c];
            }
            break;
        }
        case cvHeading: {
            SentenceCaseInfo(doc, par, at, s);
            WordCaseInfo(doc, par, at, s);
            s.Par = par;
            // A word in capitals is kept only among others that are not: "NASA news" gives "NASA
            // News", but "NASA NEWS" gives "Nasa News".
            if (at < s.WordStart || (s.WordAllCaps && !s.SentenceAllCaps)) break;
            if (!s.WordCapDone) {
                if (t->AlphaNumeric[c]) {
                    r = t->Upper[c];
                    s.WordCapDone = true;
                }
            } else {
                r = t->Lower[c];
            }
            break;
        }
        // A change of character set comes here: its bytes stay and only the fonts collected above
        // change.
        default: break;
        }
        if (r != c) {
            out[size_t(at - start)] = char(r);
            changed = true;
        }
    }
    s.Par = par;
    if (changed) {
        // Only the changed bytes exchange; the zeros leave the others alone.
        auto step = std::make_unique<TFastReplaceTextOperation>(doc, par, start, std::move(out));
        // The step makes the change itself through Redo and is then recorded in the open operation
        // for undo.
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
    // The byte exchange moved no positions, so the runs noted during the walk still fit.
    for (const TFontRun& run : fontRuns) {
        TCharFormat f;
        for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
        f[caFont] = run.Font;
        TFragment range{};
        range.Start = TDocPos{par, run.From, 0, 0};
        range.End = TDocPos{par, run.To, 0, 0};
        FormatFont(doc, nullptr, &range, f, 0);
    }
}

void ChangeCase(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t variant,
                uint8_t flags, const void* parameter) {
    if (variant > cvCharset) return;
    const char* caption = CaseCaption(variant);
    // Formatting on the way may move the caret and selection. They can be put back as saved
    // because the text keeps its length.
    const TDocPos savedCaret = doc.Caret;
    TCompoundFragment savedSelection;
    savedSelection.Assign(*doc.Selection);
    auto work = FormatWorkFragments(doc, fragments, range);

    TCaseState state;
    state.Variant = variant;
    bool first = true;
    uint32_t targetLayout = 0;
    // Fragments are handled from last to first, so the set-up under `first` looks at the last
    // usable one.
    for (int32_t i = work->Count() - 1; i >= 0; --i) {
        TFragment f = work->Items(i);
        // With nothing selected and the option on, the sentence or word at the caret is taken
        // instead.
        if (CompareDocPos(f.Start, f.End) == 0 && Options.Edit.FmtWithoutSel) {
            if (variant == cvSentence) {
                TDocPos before = doc.Caret;
                // One step back lets a caret right behind the full stop still find the sentence it
                // closes.
                before.Offset = std::max(before.Offset - 1, 0);
                f = SentenceAt(doc, before);
            } else {
                TDocSpan word = WordAt(doc, doc.Caret);
                if (word.Length > 0) SpanToFragment(word, f);
            }
            // This range was not the user's selection, so the caret alone is left afterwards.
            flags = uint8_t(flags & ~ccfKeepSelection);
        }
        if (CompareDocPos(f.Start, f.End) >= 0) {
            ShowCaptionMessage("The \"%s\" operation can only be applied to a selection of text.\r"
                               "Make a selection and try again.",
                               caption);
            continue;
        }
        // The target is worked out once and holds for all fragments. The returns in this block
        // come before any text has changed, so they leave nothing half converted.
        if (first) {
            first = false;
            if (variant == cvKeyboardLayout) {
                if (LayoutManager) LayoutManager->Refresh();
                if (!LayoutManager || LayoutManager->Count() < 2) {
                    ShowCaptionMessage("The \"%s\" operation requires at least two keyboard layouts to be installed.",
                                       CaseCaption(cvKeyboardLayout));
                    return;
                }
                const int32_t count = LayoutManager->Count();
                // Steps to the previous layout and wraps around: with 3 layouts, 2 gives 1 and 0
                // gives 2.
                auto before = [count](int32_t index) { return index <= 0 ? count - 1 : index - 1; };
                TLayoutConversion conversion;
                if (parameter) conversion = *static_cast<const TLayoutConversion*>(parameter);
                int32_t from = std::max(LayoutManager->ActiveIndex(), 0), to = 0;
                if (conversion.Mode == 1) {
                    int32_t language = LanguageAt(doc, f.Start.Par, f.Start.Offset + 1);
                    TCharFormat common;
                    CharFormatAt(doc, f.End, common);
                    // The text's own language picks the source layout only if it is the same at
                    // both ends of the range. An index that comes back out of range is clamped
                    // below.
                    if (common[caLanguage] == language) from = LayoutManager->IndexOfLanguage(language);
                    from = std::clamp(from, 0, count - 1);
                    to = before(from);
                    // If the dialog answers false, the conversion ends with nothing changed.
                    if (ConversionDialog() && !ConversionDialog()(doc, from, to)) return;
                } else if (conversion.Mode == 2) {
                    // These indexes come from the caller unchecked, so the range test below must
                    // stay ahead of their use.
                    from = conversion.From;
                    to = conversion.To;
                } else {
                    to = before(from);
                }
                if (from < 0 || from >= count || to < 0 || to >= count) {
                    ShowInfo("The keyboard layouts chosen for the conversion are not installed.");
                    return;
                }
                state.FromLayout = from;
                state.ToLayout = to;
                state.TargetCharset = LayoutManager->Layouts()[size_t(to)]->Charset;
                targetLayout = LayoutManager->Layouts()[size_t(to)]->Handle;
            } else if (variant == cvCharset) {
                int32_t value = parameter ? *static_cast<const int32_t*>(parameter) : 0;
                // A negative value is a code page, so -1251 means code page 1251. Others are
                // language ids. The 64-bit negation keeps even the lowest int32_t from
                // overflowing.
                state.TargetCharset = value < 0 ? CodePageToCharset(uint32_t(-int64_t(value)))
                                                : LocaleCharset(uint16_t(value), false);
            }
        }
        TrimEnd(doc, f);
        // Trimming can use up the fragment, for example when only a paragraph mark was selected.
        // It is then skipped without a message.
        if (CompareDocPos(f.Start, f.End) >= 0) continue;
        // Two fragments may lie in one paragraph. As they come in reverse order, bounds kept from
        // the later one would wrongly pass as current for the earlier.
        state.Par = -1;
        for (int32_t par = f.Start.Par; par <= f.End.Par; ++par) {
            int32_t from = par == f.Start.Par ? f.Start.Offset : 0;
            int32_t to = par == f.End.Par ? f.End.Offset : ParLength(doc, par);
            ConvertParagraphCase(doc, par, from, to, state);
        }
        if (variant == cvKeyboardLayout) {
            TCharFormat language;
            for (int a = 0; a < CharAttributeCount; ++a) language[a] = NotSet;
            // The low word of a keyboard layout handle is its language id, so the converted text
            // is marked as written in the new layout's language.
            language[caLanguage] = int32_t(targetLayout & 0xFFFF);
            FormatFont(doc, nullptr, &f, language, 0);
        }
    }
    // Typing goes on in the layout that the text was converted to.
    if (variant == cvKeyboardLayout && targetLayout && LayoutManager) LayoutManager->Activate(state.ToLayout);

    doc.Caret = savedCaret;
    TPostActions& actions = *doc.PostActions;
    actions.Caret = savedCaret;
    if (flags & ccfKeepSelection) {
        actions.Selection->Assign(savedSelection);
        doc.Selection->Assign(savedSelection);
    } else {
        actions.Selection->Reset();
        actions.Selection->SetSingle(savedCaret.Par, savedCaret.Offset, savedCaret.Par, savedCaret.Offset);
    }
    MergePostActions(doc);
}

void ChangeDefaultLanguage(TDoc& doc, int32_t language) {
    // The step needs an open operation to be recorded in. Without one, or with the language
    // already in force, nothing happens.
    if (language == doc.DefaultLanguage || doc.OpenOperations.empty() || !doc.OpenOperations.back()) return;
    auto step = std::make_unique<TChangeDefLangOperation>(doc, doc.DefaultLanguage, language);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    MergePostActions(doc);
}

namespace {

// The interned tab table of a paragraph, as a table to edit.
TTabTable TabsOf(const TDoc& doc, int32_t par) {
    TTabTable table;
    const TPar* p = doc.Par(par);
    if (!p || !TabManager) return table;
    int32_t index = p->Format[paTabTable];
    // The table is shared through the tab manager, so callers edit a copy. A paragraph without a
    // table of its own gives an empty one.
    if (const TTabTable* own = index >= 0 ? TabManager->Table(index) : nullptr) table.Assign(*own);
    return table;
}

void ApplyTabs(TDoc& doc, int32_t par, const TTabTable& table) {
    if (!TabManager) return;
    const TDocPos caret = doc.Caret;
    TCompoundFragment saved;
    saved.Assign(*doc.Selection);
    // FormatTabs is given no range, so the caret and selection are moved to the paragraph for the
    // call and put back afterwards.
    doc.Caret = TDocPos{par, 0, 0, 0};
    doc.Selection->Reset();
    doc.Selection->SetSingle(par, 0, par, 0);
    FormatTabs(doc, doc.DefaultTabWidth, TabManager->InternTable(table));
    doc.Caret = caret;
    doc.Selection->Assign(saved);
}

void FormatOneParagraph(TDoc& doc, int32_t par, int32_t attribute, int32_t value) {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    f[attribute] = value;
    // An empty range at the paragraph's start is enough to name the paragraph.
    TFragment range{};
    range.Start = TDocPos{par, 0, 0, 0};
    range.End = TDocPos{par, 0, 0, 0};
    FormatParagraphs(doc, nullptr, &range, f);
}

}  // namespace

void ClickAndType(TDoc& doc, const TClickAndTypeProposal& proposal) {
    const int32_t count = std::clamp(proposal.Count, 0, int32_t(std::size(proposal.Actions)));
    const int32_t target = proposal.Paragraph;
    TDocPos caret = doc.Caret;
    // Tested again before each action, because the target may not exist until an earlier action
    // has inserted paragraphs.
    auto targetValid = [&] { return target >= 0 && target < doc.ParCount() && doc.Par(target); };
    for (int32_t i = 0; i < count; ++i) {
        const TClickAndTypeAction& a = proposal.Actions[i];
        switch (a.Kind) {
        case 0: {
            if (a.Value <= 0 || a.Value > 1000 || !doc.Par(doc.Caret.Par)) break;
            TMemory breaks;
            for (int32_t n = 0; n < a.Value; ++n) breaks.Append("\r\n", 2);
            const int32_t from = doc.Caret.Par;
            // The breaks go in just before the paragraph mark. With the caret in paragraph 4 and a
            // value of 3, paragraphs 5 to 7 are new.
            TDocPos at{from, std::max(ParLength(doc, from) - 1, 0), 0, 0};
            caret = InsertText(doc, breaks, at, 0);
            doc.SetFlag(dfKeepPendingFormat, false);
            TParFormat f;
            for (int k = 0; k < ParAttributeCount; ++k) f[k] = NotSet;
            // The new paragraphs must not carry on the list of the one they were split from.
            f[paList] = 0;
            TFragment range{};
            range.Start = TDocPos{from + 1, 0, 0, 0};
            range.End = TDocPos{std::clamp(target, from + 1, doc.ParCount() - 1), 0, 0, 0};
            FormatParagraphs(doc, nullptr, &range, f);
            break;
        }
        case 1:
            if (targetValid() && a.Value >= 0 && a.Value <= 3) FormatOneParagraph(doc, target, paAlignment, a.Value);
            break;
        case 2:
            if (targetValid()) FormatOneParagraph(doc, target, paFirstIndent, a.Value);
            break;
        case 3:
            // The tab may go no further than right before the paragraph mark.
            if (targetValid() && a.Value >= 0 && a.Value < ParLength(doc, target)) {
                TMemory tab;
                tab.AppendByte(scTab);
                caret = InsertText(doc, tab, TDocPos{target, a.Value, 0, 0}, 0);
            }
            break;
        case 4:
            if (targetValid()) {
                TTabTable table = TabsOf(doc, target);
                // Runs from the end so that a deletion does not shift entries still to be visited.
                // Of tabs at 500, 1000 and 1500, a value of 1000 leaves only 500.
                for (int j = table.Count() - 1; j >= 0; --j)
                    if (TabPosition(table[j]) >= a.Value) table.DeleteAt(TabPosition(table[j]));
                ApplyTabs(doc, target, table);
            }
            break;
        case 5:
            if (targetValid() && a.Value > 0 && a.Value <= 0xFFFFFF && a.Extra >= 0 && a.Extra <= 4) {
                TTabTable table = TabsOf(doc, target);
                // A tab already at this position is removed first, so the new one replaces it and
                // does not stand beside it.
                table.DeleteAt(a.Value);
                table.Add(PackTabStop(a.Value, a.Extra, 0));
                table.Sort();
                ApplyTabs(doc, target, table);
            }
            break;
        case 6:
            if (targetValid()) caret = TDocPos{target, std::clamp(a.Value, 0, std::max(ParLength(doc, target) - 1, 0)), 0, 0};
            break;
        default: break;
        }
    }
    // The last action that set a caret decides where it ends up. If none did, it returns to where
    // it was.
    doc.Caret = caret;
    TPostActions& actions = *doc.PostActions;
    actions.Caret = caret;
    actions.Selection->Reset();
    actions.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    MergePostActions(doc);
}

namespace {

template <class T>
const T* Arg(TOperationArgs args, size_t i) {
    // A missing argument gives null, but the type is not checked: the caller must put a T in that
    // place.
    return i < args.size() ? static_cast<const T*>(args[i]) : nullptr;
}

bool RunChangeCase(TDoc& doc, TOperationArgs a) {
    const uint8_t* variant = Arg<uint8_t>(a, 2);
    const uint8_t* flags = Arg<uint8_t>(a, 3);
    // Only the variant is required. Without flags the selection is not kept, and the type of the
    // fifth argument depends on the variant.
    if (!variant) return false;
    ChangeCase(doc, Arg<TCompoundFragment>(a, 0), Arg<TFragment>(a, 1), *variant, flags ? *flags : 0,
               a.size() > 4 ? a[4] : nullptr);
    return true;
}

bool RunChangeDefaultLanguage(TDoc& doc, TOperationArgs a) {
    // A missing language changes nothing, yet the worker still reports success.
    if (const int32_t* language = Arg<int32_t>(a, 0)) ChangeDefaultLanguage(doc, *language);
    return true;
}

bool RunClickAndType(TDoc& doc, TOperationArgs a) {
    if (const auto* proposal = Arg<TClickAndTypeProposal>(a, 0)) ClickAndType(doc, *proposal);
    return true;
}

}  // namespace

// Whoever starts one of these operations by its kind must pass the arguments in the order that its
// Run function reads them.
void InstallTextToolWorkers() {
    SetOperationWorker(okChangeCase, {RunChangeCase, {}, {}});
    SetOperationWorker(okChangeDefaultLanguage, {RunChangeDefaultLanguage, {}, {}});
    SetOperationWorker(okClickAndType, {RunClickAndType, {}, {}});
}
