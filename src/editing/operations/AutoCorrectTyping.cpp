/*
 * Corrects the text just before a position by running a set of rules over it, and moves that
 * position along with the edits. AutoCorrectAsYouType resets the per-call part of the shared run
 * state, wraps document, position, language options and mode in a TEngine, and runs the rules
 * whose bits are set in a mask, lowest number first. Typed characters arrive in mode 2, a single
 * rule at a given position in mode 1. Inserted text is walked word by word, with one operation per
 * word and rule, which relies on the workers registered by InstallAutoCorrect. Offsets count bytes
 * of the paragraph's text, so a copy of that text taken before an edit no longer fits afterwards.
 */
#include "editing/operations/AutoCorrectTyping.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "editing/fields/FieldTable.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/SmartSpacing.h"
#include "editing/operations/TextTools.h"
#include "editing/operations/Typing.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/graphics/FontTableLink.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/text/UrlUtils.h"
#include "platform/keyboard/CapsLock.h"
#include "platform/text/ByteCase.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "proofing/AutoCorrect.h"
#include "foundation/Seams.h"

namespace {

// Windows primary language identifiers, without a region: 0x409, the fallback language further
// down, has 9 as its primary part. They are compared with LangId.
constexpr int32_t kFrench = 12, kSpanish = 10, kEnglish = 9;
constexpr uint8_t kNbsp = 160;

// May be null; SpellAccepts then answers false, and the rules judge words by the exception lists
// and their own tests alone.
TAutocorrectSpellAccepts gSpellAccepts = nullptr;
bool gRunning = false;  // AutoCorrect is changing the text

// Returns a copy of the paragraph's bytes without its final end mark, so size() is the offset of
// the end of the typed text. A paragraph that does not exist gives an empty string, the same as an
// empty paragraph.
std::string ParText(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) return {};
    std::string s(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
    if (!s.empty() && s.back() == char(scParagraphEnd)) s.pop_back();
    return s;
}

// A tab (9) does not count as a space here; RuleRemoveSpaces and RuleAutoList test for it
// themselves.
bool SpaceLikeChar(uint8_t c) { return c == 12 || (c >= 19 && c <= 21) || c == ' '; }
// Above 127 these are Windows code page positions: 132 is the low double quote, 145 and 146 the
// single quotes, 147 and 148 the double ones, 171 and 187 the guillemets. RuleQuotes builds its
// table from the same numbers.
bool QuoteChar(uint8_t c) {
    return c == '"' || c == '\'' || c == '`' || c == 132 || c == 145 || c == 146 || c == 147 || c == 148 ||
           c == 171 || c == 187;
}

// The returned tables are indexed by byte. Callers cast to uint8_t first, because a plain char
// above 127 can be negative and would index before the table.
const platform::ByteCaseTable& Case(const TAutocorrectLangOptions& o) {
    return platform::ByteCaseTableFor(platform::SystemAnsiCodePage(), o.Locale());
}

bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The rule's option allows it (and the run has not rejected it for good).
bool RuleAllowed(int32_t rule, const TAutocorrectLangOptions& o) {
    // The run's own decision comes before the options. The index is not checked, so callers must
    // pass a rule below acrRuleCount, as the loop in AutoCorrectAsYouType does.
    if (AutocorrectRunState().RuleDecisions[rule] == 2) return false;
    const TAutocorrectOptions& a = Options.Autocorrect;
    switch (rule) {
        case acrReplace: return a.ReplTxt;
        case acrTwoCaps: return a.IniCaps;
        case acrCapsLock: return a.CapsLock;
        case acrSentenceStart: return a.CapSent;
        case acrQuotes: return o.AllowQuotes != 0;
        case acrRemoveSpaces:
        case acrInsertSpaces: return a.RmvSpcs;
        case acrNonbreakingSpaces: return a.RmvSpcs && o.NonbrSpcs;
        case acrOrdinals: return a.SuperscriptOrdinals;
        case acrFractions: return a.ScriptFract;
        case acrHyperlinks: return a.FmtURL;
        case acrAutoLists: return a.AutoLists;
        // Other numbers are per-language flags, counted from acrLangFlag0. The count is tested
        // first, so a language with one flag answers false for flag 1 without FlagOn being asked.
        default: {
            const int32_t flag = rule - acrLangFlag0;
            return flag < o.FlagCount() && o.FlagOn(flag);
        }
    }
}

// Letters in a symbol font stand for glyphs, so changing their case or spelling would change the
// pictures. The character at offset k is asked for as k + 1, as in TEngine::Format.
bool InSymbolFont(const TDoc& doc, int32_t par, int32_t offset) {
    TCharFormat f;
    ParCharFormatAt(doc, par, offset + 1, f);
    return f[caFont] != NotSet && IsSymbolFontEntry(f[caFont]);
}

// Without a type the test matches a field of any kind; callers that care about one kind pass it,
// such as ftToc or ftHyperlink.
bool InField(TDoc& doc, int32_t par, int32_t offset, uint8_t type = AnyFieldType) {
    TDocPos at{par, offset, 0, 0};
    return FieldAt(doc, at, nullptr, TFieldTypeSet{}, type) != nullptr;
}

// The engine's view of one call: the document, the position it keeps in
// step with every change, the language data and the mode.
struct TEngine {
    TDoc& doc;
    // This refers to the caller's own variable, so the moved position is how a call reports where
    // the caret belongs.
    TDocPos& pos;
    TAutocorrectLangOptions& o;
    // In mode 1 the changed text is left selected. In mode 2, typing, the Caps Lock key is
    // consulted and an automatic list also takes in the paragraph after this one.
    uint8_t mode;
    // Set when a rule has altered text or formatting; it becomes the result of
    // AutoCorrectAsYouType.
    bool changed = false;

    // Copies the paragraph afresh on each call. A rule that keeps the result in a local must not
    // use its offsets after an edit without adjusting them.
    std::string Text() const { return ParText(doc, pos.Par); }
    // The paragraph's first character as UTF-16 (a Unicode character's own code).
    char16_t FirstCharacter() {
        TDocSpan first{};
        first.Pos = TDocPos{pos.Par, 0, 0, 0};
        first.Length = 1;
        const std::u16string c = GetSpanWideText(doc, first, false);
        // An empty answer becomes the standard bullet, which DefaultBulletList reads as "keep the
        // gallery's own bullet".
        return c.empty() ? u'\u2022' : c[0];
    }

    // Each call replaces the selection made by the one before, so after several changes in one
    // call the last marked stretch is what stays selected.
    void Mark(int32_t start, int32_t end) {
        if (mode != 1) return;
        doc.Selection->Reset();
        doc.Selection->SetSingle(pos.Par, start, pos.Par, end);
    }

    // Replaces [start, end) of the paragraph by text in the code page when it
    // fits, else as UTF-16; the position moves with the change.
    void Replace(int32_t start, int32_t end, const std::u16string& text) {
        // The lossy flag is set when a character has no byte in the code page. Without this test
        // such a character would end up in the document as "?".
        bool lossy = false;
        const std::string ansi = platform::Utf16ToBytes(text, platform::SystemAnsiCodePage(), '?', &lossy);
        TMemory m;
        uint16_t flags = 0;
        if (!lossy) {
            m.Append(ansi.data(), int32_t(ansi.size()));
        } else {
            // Each UTF-16 unit goes in as two bytes, low byte first, and ifWideText tells
            // ReplaceText to read them that way.
            for (char16_t u : text) {
                m.AppendByte(uint8_t(u & 0xFF));
                m.AppendByte(uint8_t(u >> 8));
            }
            flags = ifWideText;
        }
        // Counted in characters of the new text, not in bytes of the buffer, because the wide form
        // holds two bytes for each.
        const int32_t delta = int32_t(text.size()) - (end - start);
        ReplaceText(doc, TDocPos{pos.Par, start, 0, 0}, TDocPos{pos.Par, end, 0, 0}, m, flags);
        // Replacing [3, 6) by five characters gives a delta of 2: a position at 7 moves to 9, one
        // at 4 goes to the end of the new text at 8, one at 3 or before stays. For an insertion, a
        // position exactly at the insertion point moves behind the new text.
        if (pos.Offset >= end) pos.Offset += delta;
        else if (pos.Offset > start) pos.Offset = start + int32_t(text.size());
        changed = true;
        AutocorrectRunState().CorrectedText = text;
        Mark(start, start + int32_t(text.size()));
    }
    // The bytes are widened first so that both kinds of text share one path; Replace then finds
    // them representable and stores them as bytes again.
    void ReplaceAnsi(int32_t start, int32_t end, std::string_view bytes) {
        Replace(start, end, platform::BytesToUtf16(bytes, platform::SystemAnsiCodePage()));
    }
    void Insert(int32_t at, std::u16string_view text) { Replace(at, at, std::u16string(text)); }

    void Format(int32_t start, int32_t end, int32_t attribute, int32_t value) {
        if (start >= end) return;
        // Only a change counts: an ending already superscript stays untouched.
        bool same = true;
        // Stops at the first character whose value differs; one is enough to make the whole range
        // worth formatting.
        for (int32_t k = start; k < end && same; ++k) {
            TCharFormat f;
            ParCharFormatAt(doc, pos.Par, k + 1, f);
            same = f[attribute] == value;
        }
        if (same) return;
        TCharFormat f;
        // Everything but the one attribute stays NotSet, so the request names no other formatting
        // of the range.
        for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
        f[attribute] = value;
        TFragment range{TDocPos{pos.Par, start, 0, 0}, TDocPos{pos.Par, end, 0, 0}};
        FormatFont(doc, nullptr, &range, f, 0);
        changed = true;
        Mark(start, end);
    }

    // The conversion reports nothing back, so the text before and after is compared to learn
    // whether anything changed. The position is not moved and CorrectedText is not filled on this
    // path.
    void ConvertCase(int32_t start, int32_t end, uint8_t variant) {
        TCaseState state;
        state.Variant = variant;
        const std::string before = Text();
        ConvertParagraphCase(doc, pos.Par, start, end, state);
        if (Text() != before) {
            changed = true;
            Mark(start, end);
        }
    }

    // The word before the position: start and text (empty when none).
    bool WordBefore(int32_t& start, std::string& word) const {
        // On success the word is not empty, so the rules may read word[0] and word.back()
        // directly. On failure the two outputs must not be used.
        TDocPos at = PrevWordStart(doc, pos);
        if (at.Par != pos.Par) return false;
        TDocSpan span = WordAt(doc, at);
        // The word has to begin before the position, but nothing cuts it off there: with the
        // position inside a word, the part behind it is returned too.
        if (span.Length <= 0 || span.Pos.Par != pos.Par || span.Pos.Offset >= pos.Offset) return false;
        start = span.Pos.Offset;
        const std::string text = Text();
        // The span may reach past the text copy, which has lost its end mark; the limit keeps
        // substr and the callers' offsets within it.
        const int32_t end = std::min<int32_t>(span.Pos.Offset + span.Length, int32_t(text.size()));
        if (start >= end) return false;
        word = text.substr(size_t(start), size_t(end - start));
        return true;
    }

    bool SpellAccepts(const std::string& word) const { return gSpellAccepts && gSpellAccepts(o.LangId, word); }

    void RuleReplace();
    void RuleTwoCaps();
    void RuleCapsLock();
    void RuleSentenceStart();
    void RuleQuotes();
    void RuleOrdinals();
    void RuleFractions();
    void RuleHyperlinks();
    void RuleSpanishOrdinals();
    void RuleRemoveSpaces();
    void RuleInsertSpaces();
    void RuleNonbreakingSpaces();
    void RuleAutoList();
    // Smart-space classes of a character left or right of a gap: 0 space,
    // 1 attaches to what follows, 2 to what precedes, 3 other.
    int LeftClass(const std::string& text, int32_t k) const;
    int RightClass(const std::string& text, int32_t k) const;
    void RuleFrenchLigatures();
    void RuleFrenchThousands();
};

// --- Rule 0 -------------------------------------------------------------------------

bool AlnumAt(const TDoc& doc, int32_t par, const std::string& text, int32_t k) {
    // The bounds test comes first, so callers may ask about the place before the first or after
    // the last character and get false.
    return k >= 0 && k < int32_t(text.size()) && IsAlphanumericAt(doc, par, k);
}

// Swaps one byte for one byte, so lengths and offsets still fit the document text. A word typed
// with a curly apostrophe can thus match an entry written with a straight one.
std::string NormalizeApostrophes(std::string s) {
    for (char& c : s)
        if (c == '`' || uint8_t(c) == 145 || uint8_t(c) == 146) c = '\'';
    return s;
}

// Keeps the length and changes characters one at a time. RuleReplace compares two results of this
// function to ask whether two texts differ only in case.
std::u16string UpperW(const std::u16string& s, const TAutocorrectLangOptions& o) {
    const uint32_t cp = platform::SystemAnsiCodePage();
    std::string b = platform::Utf16ToBytes(s, cp);
    const auto& t = Case(o);
    std::u16string out = s;
    // Characters outside the code page keep their case.
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) {
        uint8_t x;
        // Only a character that has a byte in the code page goes through the case table; the
        // others keep the value copied into the result.
        if (platform::Utf16ToByte(cp, out[i], x)) out[i] = platform::ByteToUtf16(cp, t.Upper[x]);
    }
    return out;
}

// Collects ever longer pieces of text ending at the position, looks each up in the sorted entries
// without regard to case, keeps the longest match, and then fits the replacement to the way the
// text was typed.
void TEngine::RuleReplace() {
    const std::string text = Text();
    const int32_t windowEnd = std::min<int32_t>(pos.Offset, int32_t(text.size()));
    // At most 64 characters before the position are looked at, which bounds the work done for each
    // typed character.
    const int32_t windowStart = std::max(0, windowEnd - 64);
    if (windowEnd <= windowStart || o.RplcTxt.empty()) return;
    const auto& t = Case(o);
    // Decides whether the last character may be cut off to form a second key; inside a word there
    // is no delimiter to cut.
    const bool endsInDelimiter = !AlnumAt(doc, pos.Par, text, windowEnd - 1);

    // A fraction just before the delimiter.
    int32_t fractionLength = 0;
    {
        // For "11/2 " the digits end at e = 4, the slash is at 2 and the numerator starts at 0, so
        // fractionLength is 4. An entry for "1/2" has length 3 and is refused below, which keeps
        // it from changing the tail of a longer fraction.
        int32_t k = windowEnd - (endsInDelimiter ? 1 : 0), e = k;
        while (k > windowStart && Digit(uint8_t(text[size_t(k - 1)]))) --k;
        if (k < e && k > windowStart && text[size_t(k - 1)] == '/') {
            int32_t n = k - 1;
            while (n > windowStart && Digit(uint8_t(text[size_t(n - 1)]))) --n;
            if (n < k - 1) fractionLength = e - n;
        }
    }

    // The index stays -1 while nothing matches. The source text and its exactness are kept to
    // compare later matches against.
    struct TWinner {
        int32_t index = -1;
        std::string from;
        bool exact = false;
        int32_t keep = 0;  // characters after the replaced text that stay
    } best;

    int32_t k = windowEnd;
    while (k > windowStart) {
        // Moves left by one character, then on to the start of the run of letters and digits. The
        // inner loop also stops where a digit is followed by a nondigit, so "5km" is tried as "km"
        // first and as "5km" in the next round.
        --k;
        if (AlnumAt(doc, pos.Par, text, k)) {
            while (k > windowStart && AlnumAt(doc, pos.Par, text, k - 1) &&
                   !(Digit(uint8_t(text[size_t(k - 1)])) && !Digit(uint8_t(text[size_t(k)]))))
                --k;
        }
        const std::string candidate = NormalizeApostrophes(text.substr(size_t(k), size_t(windowEnd - k)));
        // Candidates only get longer from here, so the search can end. The extra 1 allows for the
        // typed delimiter, which is not part of the entry.
        if (int32_t(candidate.size()) > o.MaxFromLen + 1) break;
        // A piece that is the tail of an exception is passed over, but the search goes on, since a
        // longer piece may still be an entry.
        if (o.IsTailOfOtherEx(candidate)) continue;
        // Two keys: the whole candidate, for texts that end in punctuation
        // ("(c)"); the candidate without the typed delimiter, for texts that
        // end in a letter or digit ("teh" before its space).
        for (int variant = 0; variant < 2; ++variant) {
            const int32_t keep = variant;
            if (keep && !endsInDelimiter) continue;
            // With the delimiter cut off, a candidate that was nothing but the delimiter becomes
            // empty; the next test drops it before key[0] is read.
            const std::string key = candidate.substr(0, candidate.size() - size_t(keep));
            if (key.empty()) continue;
            // Entries are grouped by their lowercased first byte. FirstIndex and LastIndex bound
            // the group, both ends included, and kNoIndex means no entry starts with that byte.
            const uint8_t first = t.Lower[uint8_t(key[0])];
            if (o.FirstIndex[first] == kNoIndex) continue;
            int32_t lo = o.FirstIndex[first], hi = o.LastIndex[first];
            // Compares byte by byte in lower case up to the tab that ends an entry's source text,
            // and puts a shorter text before a longer one it begins. The entries must be sorted in
            // this same order, or the binary search misses them.
            auto compare = [&](int32_t i) {
                std::string_view line = o.RplcTxt[size_t(i)];
                std::string_view from = line.substr(0, line.find('\t'));
                const size_t n = std::min(from.size(), key.size());
                for (size_t j = 0; j < n; ++j) {
                    const uint8_t a = t.Lower[uint8_t(from[j])], b = t.Lower[uint8_t(key[j])];
                    if (a != b) return a < b ? -1 : 1;
                }
                return from.size() == key.size() ? 0 : from.size() < key.size() ? -1 : 1;
            };
            int32_t hit = -1;
            while (lo <= hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                const int c = compare(mid);
                if (c < 0) lo = mid + 1;
                else if (c > 0) hi = mid - 1;
                else { hit = mid; break; }
            }
            if (hit < 0) continue;
            // Entries that differ only in case compare as equal, and the search may land on any of
            // them. The range is widened to all such neighbours so that an exact one can win.
            int32_t a = hit, b = hit;
            while (a > o.FirstIndex[first] && compare(a - 1) == 0) --a;
            while (b < o.LastIndex[first] && compare(b + 1) == 0) ++b;
            for (int32_t i = a; i <= b; ++i) {
                const TReplaceText_Pair pair = o.GetReplacePair(i);
                if (pair.From.empty()) continue;
                // The key must suit the entry's last character: "teh" is accepted with the
                // delimiter cut off, "(c)" with it as part of the text.
                const bool fromEndsAlnum = t.AlphaNumeric[uint8_t(pair.From.back())];
                if (keep && !fromEndsAlnum) continue;
                if (!keep && endsInDelimiter && fromEndsAlnum) continue;
                const bool exact = pair.From == key;
                // "^^" in a replacement marks where superscript begins. Such an entry has
                // something to do even if its letters are the same as the source.
                const bool superscript = pair.ToW.find(u"^^") != std::u16string::npos;
                const std::u16string fromW = platform::BytesToUtf16(pair.From, platform::SystemAnsiCodePage());
                // An entry that only changes case works only on text typed just as the entry has
                // it: "monday" becomes "Monday", while "MONDAY" is left as typed.
                if (!exact && !superscript && UpperW(pair.ToW, o) == UpperW(fromW, o)) continue;
                if (pair.ToW == platform::BytesToUtf16(key, platform::SystemAnsiCodePage())) continue;
                if (fractionLength && int32_t(pair.From.size()) != fractionLength) continue;
                // The longest source text wins; at equal length an exact match beats one that
                // differs in case. Among equals the first found stays.
                const bool wins = best.index < 0 || pair.From.size() > best.from.size() ||
                                  (pair.From.size() == best.from.size() && exact && !best.exact);
                if (wins) best = {i, pair.From, exact, keep};
            }
        }
        if (k <= windowStart) break;
    }
    if (best.index < 0) return;

    const TReplaceText_Pair pair = o.GetReplacePair(best.index);
    // The replacement: "^s^" a nonbreaking space, "^^" the superscript start.
    std::u16string to = pair.ToW;
    // These markers are resolved before "^^" is looked for, because each one shortens the text by
    // two characters and would shift a superscript start noted earlier.
    for (size_t at; (at = to.find(u"^s^")) != std::u16string::npos;) to.replace(at, 3, u"\u00a0");
    int32_t superStart = -1;
    // "1^^st" becomes "1st" with superStart 1. The offset counts from the start of the
    // replacement, not of the paragraph.
    if (size_t at = to.find(u"^^"); at != std::u16string::npos) {
        to.erase(at, 2);
        superStart = int32_t(at);
    }
    // For "teh " with the position at 4 and one character kept, the end is 3 and the start 0, so
    // the space stays in place.
    const int32_t end = windowEnd - best.keep;
    const int32_t start = end - int32_t(best.from.size());
    if (start < 0) return;
    // Taken from the document as it stands, so it can differ from the entry in case or in the form
    // of its apostrophes.
    const std::string typed = text.substr(size_t(start), best.from.size());
    const std::u16string fromW = platform::BytesToUtf16(best.from, platform::SystemAnsiCodePage());
    // Skipped when the text was typed exactly as the entry has it and the entry only changes case.
    // Otherwise an entry turning "PC'S" into "PC's" would be put back into capitals here.
    if (typed != best.from || UpperW(to, o) != UpperW(fromW, o)) {
        bool allCaps = true, anyLetter = false;
        for (char c : typed) {
            if (t.IsLower[uint8_t(c)]) allCaps = false;
            if (t.IsUpper[uint8_t(c)] || t.IsLower[uint8_t(c)]) anyLetter = true;
        }
        // "TEH" gives "THE" and "Teh" gives "The". A single typed capital says nothing about the
        // rest, so it only raises the first letter.
        if (allCaps && anyLetter && typed.size() > 1) to = UpperW(to, o);
        else if (!typed.empty() && t.IsUpper[uint8_t(typed[0])] && !to.empty()) to[0] = UpperW(to.substr(0, 1), o)[0];
    }
    // With typographic quotes allowed, the replacement gets them at once, since RuleQuotes looks
    // only at the character before the position and at a word's leading apostrophe.
    if (o.AllowQuotes)
        for (char16_t& c : to)
            if (c == u'\'') c = u'\u2019';
    if (o.DecisionFor(best.from) > 1) return;  // rejected for this run
    // These fields record which entry was used, for the prompt's description of the change.
    AutocorrectRunState().ReplacedText = best.from;
    AutocorrectRunState().Replacement = to;
    AutocorrectRunState().SuperscriptPart = superStart >= 0;
    if (InSymbolFont(doc, pos.Par, start)) return;
    // When the text already reads as it should, nothing is replaced and only the superscript below
    // may be left to apply.
    if (platform::BytesToUtf16(typed, platform::SystemAnsiCodePage()) != to) Replace(start, end, to);
    if (superStart >= 0) {
        // Blanks at the end stay on the line; raising them would carry superscript on to the word
        // that follows.
        int32_t superEnd = int32_t(to.size());
        while (superEnd > superStart && (to[size_t(superEnd - 1)] == u' ' || to[size_t(superEnd - 1)] == u'\u00a0'))
            --superEnd;
        Format(start + superStart, start + superEnd, caVertPos, 1);
    }
}

// --- Rules 1 to 3 ---------------------------------------------------------------

void TEngine::RuleTwoCaps() {
    // Looks for a word that starts with exactly two capitals, such as "THe", and inverts the case
    // of the second letter to give "The".
    int32_t start;
    std::string word;
    if (!WordBefore(start, word)) return;
    const auto& t = Case(o);
    // Two-letter words such as "TV" are left alone, as is a word with a further capital or a digit
    // after the first two letters.
    if (word.size() <= 2 || !t.IsUpper[uint8_t(word[0])] || !t.IsUpper[uint8_t(word[1])]) return;
    for (size_t i = 2; i < word.size(); ++i)
        if (t.IsUpper[uint8_t(word[i])] || Digit(uint8_t(word[i]))) return;
    // Words with this shape that are right, such as "PCs", are spared when they are listed as
    // exceptions or the spelling check accepts them.
    if (o.MatchOrdinal(word) > 0 || o.InOtherEx(word) || SpellAccepts(word)) return;
    if (InSymbolFont(doc, pos.Par, start) || InField(doc, pos.Par, start)) return;
    ConvertCase(start + 1, start + 2, cvInvert);
}

void TEngine::RuleCapsLock() {
    // While typing, the word's shape alone is not enough: the key must really be on. In other
    // modes only the shape counts.
    if (mode == 2 && !platform::CapsLockOn()) return;
    int32_t start;
    std::string word;
    if (!WordBefore(start, word)) return;
    // Apostrophes are left out of the test only, so "dON'T" is judged as "dONT"; the conversion
    // below covers the whole word.
    std::string letters;
    for (char c : word)
        if (c != '\'' && uint8_t(c) != 146 && uint8_t(c) != 145) letters += c;
    const auto& t = Case(o);
    // Needs a lowercase first letter followed by capitals only, the pattern of Shift pressed with
    // Caps Lock on. Inverting "hELLO" then gives "Hello".
    if (letters.size() < 2 || Digit(uint8_t(letters[0])) || !t.IsLower[uint8_t(letters[0])]) return;
    for (size_t i = 1; i < letters.size(); ++i)
        if (!t.IsUpper[uint8_t(letters[i])]) return;
    if (o.InOtherEx(word) || SpellAccepts(word)) return;
    if (InSymbolFont(doc, pos.Par, start) || InField(doc, pos.Par, start)) return;
    ConvertCase(start, start + int32_t(word.size()), cvInvert);
    // Done after the word has passed the tests, so that what is typed next comes out in the
    // intended case.
    if (mode == 2) platform::SwitchCapsLockOff();
}

void TEngine::RuleSentenceStart() {
    int32_t start;
    std::string word;
    if (!WordBefore(start, word)) return;
    const auto& t = Case(o);
    // One capital anywhere in the word means its case was chosen on purpose, and it is left as it
    // is.
    for (char c : word)
        if (t.IsUpper[uint8_t(c)]) return;
    const uint8_t first = uint8_t(word[0]);
    if (!(t.IsLower[first])) return;
    if (InField(doc, pos.Par, start)) return;
    TDocSpan span{TDocPos{pos.Par, start, 0, 0}, int32_t(word.size())};
    // A label such as "a)" at the start of a list item must not become "A)", which would be a
    // different numbering.
    if (IsListNumberSpan(doc, span, Text())) return;
    if (o.InOtherEx(word)) return;
    // Web and mail addresses keep their lowercase start even at the beginning of a sentence.
    TDocSpan link = LinkTokenAt(doc, TDocPos{pos.Par, start, 0, 0});
    if (link.Length > 0) return;
    if (!IsSentenceStart(doc, TDocPos{pos.Par, start, 0, 0})) return;
    if (InSymbolFont(doc, pos.Par, start)) return;
    // Changes the first letter only; the loop above has made sure the rest holds no capitals.
    ConvertCase(start, start + 1, cvUpper);
}

// --- Rule 4 -------------------------------------------------------------------------

void TEngine::RuleQuotes() {
    const std::string text = Text();
    // The character to examine stands just before the position. With the position at the
    // paragraph's start there is none, and the rule ends.
    const int32_t q = pos.Offset - 1;
    if (q < 0 || q >= int32_t(text.size())) return;
    const uint8_t c = uint8_t(text[size_t(q)]);

    // A leading apostrophe before a number or "em": '90s, 'em.
    {
        int32_t start;
        std::string word;
        // Runs when another character ended the word. A straight or opening quote before "90" is
        // turned into an apostrophe, unless a closing quote follows, as then the number is simply
        // quoted.
        if (c != '"' && c != '\'' && WordBefore(start, word) && start > 0) {
            const uint8_t before = uint8_t(text[size_t(start - 1)]);
            const int32_t after = start + int32_t(word.size());
            const uint8_t next = after < int32_t(text.size()) ? uint8_t(text[size_t(after)]) : 0;
            bool number = !word.empty();
            for (char ch : word) number = number && Digit(uint8_t(ch));
            if ((before == '\'' || before == 145) && next != '\'' && next != 146 &&
                (number || (o.LangId == kEnglish && (word == "em" || word == "Em" || word == "EM")))) {
                // Byte 0x92 is 146, the closing single quote, which also serves as the apostrophe.
                ReplaceAnsi(start - 1, start, "\x92");
                return;
            }
        }
    }
    if (c != '"' && c != '\'') return;
    const bool dbl = c == '"';
    // Zero stands for "nothing before", at the paragraph's start, where q == 0 makes the quote an
    // opening one.
    const uint8_t prev = q > 0 ? uint8_t(text[size_t(q - 1)]) : 0;
    bool closing;
    // In French a quotation can begin right after an elided word such as "l'", where the general
    // rule would take the quote as closing because no space precedes it.
    if (o.LangId == kFrench && (prev == '\'' || prev == 145 || prev == 146)) {
        closing = false;
    } else if (q == 0 || SpaceLikeChar(prev) || prev == '(' || prev == '[' || prev == '{' || prev == 13) {
        closing = false;
        if (!dbl && q > 0) {
            // A single quote after an opening ‘ that is still open closes it.
            const size_t open = text.rfind(char(145), size_t(q - 1));
            // Looks back to the last opening single quote and closes it if no closing one has come
            // since. An apostrophe in between counts as closing, since it is the same character.
            closing = open != std::string::npos &&
                      text.substr(open, size_t(q) - open).find(char(146)) == std::string::npos;
        }
    } else {
        closing = true;
    }
    // Indexed by quote style, then double or single, then opening or closing: style 1 with a
    // closing double quote gives 187.
    static const uint8_t table[4][2][2] = {
        {{147, 148}, {145, 146}}, {{171, 187}, {145, 146}}, {{132, 147}, {145, 146}}, {{187, 171}, {145, 146}}};
    // Masking with 3 keeps the style within the four rows.
    const uint8_t quote = table[o.Quotes & 3][dbl ? 0 : 1][closing ? 1 : 0];
    std::string replacement(1, char(quote));
    bool spaceBefore = false;
    if (Options.Autocorrect.RmvSpcs && dbl) {
        // Which punctuation set a quote looks up depends on the style.
        uint8_t look = quote;
        // Style 3 opens with 187 and closes with 171, the reverse of style 1, so each is looked up
        // as its mirror. Style 2 closes with 147, which style 0 uses to open, so that one is
        // looked up as 148.
        if (o.Quotes == 3) look = look == 171 ? 187 : look == 187 ? 171 : look;
        if (o.Quotes == 2 && look == 147) look = 148;
        const char space = char(o.NonbrSpcs ? kNbsp : ' ');
        const uint8_t following = pos.Offset < int32_t(text.size()) ? uint8_t(text[size_t(pos.Offset)]) : 0;
        // An opening mark gets a space after it only where the language does not attach it to what
        // follows, and where no blank stands there already. The closing case below mirrors this
        // with the character before.
        if (!closing && o.IsOpeningMark(quote) && !o.SepL[look] && !SpaceLikeChar(following) && following != kNbsp)
            replacement += space;
        if (closing && o.IsClosingMark(quote) && !o.SepR[look] && !SpaceLikeChar(prev) && prev != kNbsp) {
            replacement.insert(replacement.begin(), space);
            spaceBefore = true;
        }
    }
    (void)spaceBefore;
    const TDocPos saved = pos;
    // The description shown to the user names the straight quote and the one that took its place.
    AutocorrectRunState().StraightQuote = c;
    AutocorrectRunState().TypographicQuote = platform::ByteToUtf16(platform::SystemAnsiCodePage(), quote);
    ReplaceAnsi(q, q + 1, replacement);
    // The caret goes after the quote and its space.
    pos.Offset = saved.Offset - 1 + int32_t(replacement.size());
}

// --- Rules 8, 9 -------------------------------------------------------------------

void TEngine::RuleOrdinals() {
    int32_t start;
    std::string word;
    if (!WordBefore(start, word)) return;
    // The result is the length of the ending: for "21st" it is 2, so the last two characters are
    // raised. Zero or less means the word is no ordinal.
    const int32_t ending = o.MatchOrdinal(word);
    if (ending <= 0 || InSymbolFont(doc, pos.Par, start)) return;
    const int32_t end = start + int32_t(word.size());
    Format(end - ending, end, caVertPos, 1);
}

void TEngine::RuleFractions() {
    const std::string text = Text();
    // The fraction ends right before the typed delimiter.
    const int32_t e = pos.Offset - 1;
    if (e <= 0 || e > int32_t(text.size())) return;
    int32_t k = e;
    while (k > 0 && Digit(uint8_t(text[size_t(k - 1)]))) --k;
    // There must be digits after the slash and room for a numerator. For "1/2 " with the position
    // at 4, e is 3, k is 2, the slash is at 1 and the numerator starts at 0.
    if (k == e || k < 2 || text[size_t(k - 1)] != '/') return;
    const int32_t slash = k - 1;
    int32_t n = slash;
    while (n > 0 && Digit(uint8_t(text[size_t(n - 1)]))) --n;
    if (n == slash) return;
    if (n > 0) {
        // Something other than a blank, an opening bracket or a quote before the numerator rules
        // the fraction out. A date such as "1/2/2024" stays plain, because another slash stands
        // before the last pair.
        const uint8_t b = uint8_t(text[size_t(n - 1)]);
        if (!(SpaceLikeChar(b) || b == '(' || b == '[' || b == '{' || QuoteChar(b))) return;
    }
    const uint8_t a = uint8_t(text[size_t(e)]);
    if (!(SpaceLikeChar(a) || a == ')' || a == ',' || a == ']' || a == '}' || QuoteChar(a) || a == 13)) return;
    const std::string numerator = text.substr(size_t(n), size_t(slash - n));
    // A numerator of zero is no fraction worth setting, and the exception list is asked with the
    // full text, slash included.
    if (numerator == "0" || o.InOtherEx(text.substr(size_t(n), size_t(e - n)))) return;
    // The numerator is raised (1), the denominator lowered (2) and the slash made italic. The
    // characters stay the same, so the position needs no change.
    Format(n, slash, caVertPos, 1);
    Format(slash + 1, e, caVertPos, 2);
    Format(slash, slash + 1, caItalic, 1);
}

// --- Rule 10 ------------------------------------------------------------------------

void TEngine::RuleHyperlinks() {
    if (pos.Offset < 1) return;
    TDocSpan link = LinkTokenAt(doc, TDocPos{pos.Par, pos.Offset - 1, 0, 0});
    if (link.Length <= 0 || link.Pos.Par != pos.Par) return;
    // A token that reaches past the position is still being written, so it is not yet turned into
    // a link.
    if (link.Pos.Offset + link.Length > pos.Offset) return;
    const std::string text = Text();
    const std::string address = text.substr(size_t(link.Pos.Offset), size_t(link.Length));
    if (o.InOtherEx(address) || InSymbolFont(doc, pos.Par, link.Pos.Offset)) return;
    // A table of contents is left alone, and text already inside a hyperlink field must not get a
    // second one around it.
    if (InField(doc, pos.Par, link.Pos.Offset, ftToc)) return;
    if (InField(doc, pos.Par, link.Pos.Offset + link.Length - 1, ftHyperlink)) return;
    std::string target = address;
    // Only the text is lowercased, so the prefix passed in must be lowercase already.
    auto startsWith = [](const std::string& s, const char* p) {
        const size_t n = std::strlen(p);
        if (s.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(uint8_t(s[i])) != p[i]) return false;
        return true;
    };
    // Notes an address that begins with a known scheme name and a dot instead of a colon; without
    // an "@" it goes into the field as typed.
    bool schemeDot = false;
    for (const std::string& scheme : KnownUrlSchemes())
        if (startsWith(address, (scheme + ".").c_str())) schemeDot = true;
    const bool hasScheme = HasUrlScheme(address) && !startsWith(address, "www");
    if (startsWith(address, "www.") || (!hasScheme && address.find('@') == std::string::npos && !schemeDot))
        target = "http://" + address;
    else if (!hasScheme && address.find('@') != std::string::npos)
        target = "mailto:" + address;
    // The selection is moved only to give InsertHyperlink its text, so its repainting is held back
    // until the field is in place. The flag must be popped again straight after.
    doc.PushFlag(dfNoSelectionRepaint);
    doc.Selection->Reset();
    doc.Selection->SetSingle(pos.Par, link.Pos.Offset, pos.Par, link.Pos.Offset + link.Length);
    doc.Caret = TDocPos{pos.Par, link.Pos.Offset + link.Length, 0, 0};
    // The field adds characters of its own to the paragraph. Measuring the length before and after
    // shows how far the position has to move to stay behind the link.
    const int32_t before = ParText(doc, pos.Par).size();
    InsertHyperlink(doc, BuildHyperlinkField(target, "", ""), "");
    doc.PopFlag();
    const int32_t after = int32_t(ParText(doc, pos.Par).size());
    pos.Offset += after - before;
    // Leaves an empty selection at the moved position, in place of the address selected for the
    // insertion.
    doc.Selection->Reset();
    doc.Selection->SetSingle(pos.Par, pos.Offset, pos.Par, pos.Offset);
    changed = true;
}

// --- Rules 12, 13 ---------------------------------------------------------------------

void TEngine::RuleSpanishOrdinals() {
    int32_t start;
    std::string word;
    // Accepts digits followed by a single "a" or "o": "1a" becomes 1 with byte 170, "2o" becomes 2
    // with byte 186. The shortest form has two characters.
    if (!WordBefore(start, word) || word.size() < 2 || o.InOtherEx(word)) return;
    const char last = word.back();
    if (last != 'a' && last != 'o') return;
    for (size_t i = 0; i + 1 < word.size(); ++i)
        if (!Digit(uint8_t(word[i]))) return;
    const int32_t at = start + int32_t(word.size()) - 1;
    ReplaceAnsi(at, at + 1, std::string(1, char(last == 'a' ? 170 : 186)));
}

void TEngine::RuleFrenchLigatures() {
    int32_t start;
    std::string word;
    if (!WordBefore(start, word) || o.InOtherEx(word)) return;
    const std::string formed = o.FormLigatures(word);
    // A word without anything to join comes back unchanged and causes no edit. Ligatures can make
    // it shorter, and Replace moves the position to match.
    if (formed != word) ReplaceAnsi(start, start + int32_t(word.size()), formed);
}

void TEngine::RuleFrenchThousands() {
    int32_t start;
    std::string word;
    // Numbers of up to four digits, such as years, are not grouped.
    if (!WordBefore(start, word) || word.size() <= 4 || o.InOtherEx(word)) return;
    for (char c : word)
        if (!Digit(uint8_t(c))) return;
    // Works from right to left so that the offsets still to come stay valid: "1234567" gets spaces
    // at 4 and then at 1, giving "1 234 567".
    for (int32_t k = int32_t(word.size()) - 3; k > 0; k -= 3) Insert(start + k, u"\u00a0");
}

// --- Rules 5, 6, 7: spacing ------------------------------------------------------

int TEngine::LeftClass(const std::string& text, int32_t k) const {
    if (k < 0) return 1;  // the paragraph start
    if (k >= int32_t(text.size())) return 2;
    const uint8_t c = uint8_t(text[size_t(k)]);
    if (SpaceLikeChar(c)) return 0;
    // The order matters for a character in both sets: here, left of a gap, it counts as 1, while
    // RightClass tests the other set first and gives 2.
    if (o.SepL[c]) return 1;
    if (o.SepR[c]) return 2;
    return 3;
}

int TEngine::RightClass(const std::string& text, int32_t k) const {
    // The end counts as something that attaches to what precedes it, so no space is kept or added
    // in front of it.
    if (k >= int32_t(text.size())) return 2;  // the paragraph end
    if (k < 0) return 1;
    const uint8_t c = uint8_t(text[size_t(k)]);
    if (SpaceLikeChar(c)) return 0;
    if (o.SepR[c]) return 2;
    if (o.SepL[c]) return 1;
    return 3;
}

void TEngine::RuleRemoveSpaces() {
    const std::string text = Text();
    const int32_t at = std::min<int32_t>(pos.Offset, int32_t(text.size()));
    // Widens from the position in both directions to the whole run of blanks [a, b), since the
    // position may stand at either end or in the middle.
    int32_t a = at, b = at;
    while (a > 0 && SpaceLikeChar(uint8_t(text[size_t(a - 1)]))) --a;
    while (b < int32_t(text.size()) && SpaceLikeChar(uint8_t(text[size_t(b)]))) ++b;
    if (a == b) return;
    const bool atMark = b >= int32_t(text.size()) || (uint8_t(text[size_t(b)]) >= 2 && uint8_t(text[size_t(b)]) <= 8);
    int32_t from = a, to = b;
    if (!atMark) {
        int32_t keep = 0;
        const uint8_t before = a > 0 ? uint8_t(text[size_t(a - 1)]) : 0;
        // After a sentence's end two spaces may stay if the language asks for them, but only where
        // two or more were typed; a single one is not doubled.
        if (o.TwoSentSpcs && b - a > 1 && (before == '.' || before == '!' || before == '?')) {
            keep = 2;
        } else {
            const int left = LeftClass(text, a - 1), right = RightClass(text, b);
            // One space stays if neither side attaches across the gap: between two words it does,
            // after an opening bracket or before a comma that the language attaches, none does.
            if ((left == 2 || left == 3) && (right == 1 || right == 3)) keep = 1;
        }
        from = a + keep;
    } else {
        // Before a paragraph-level mark the blanks and tabs before the position go.
        from = at;
        // Goes back from the position rather than from the end of the run, and takes tabs with it,
        // which the other branch leaves in place.
        while (from > 0) {
            const uint8_t c = uint8_t(text[size_t(from - 1)]);
            if (!(c == 9 || c == 16 || SpaceLikeChar(c))) break;
            --from;
        }
        to = at;
    }
    // A gap that already has the right width ends here, for example a single space between two
    // words, where from is a + 1 and equals b.
    if (from >= to) return;
    // An offset in the text as it was before the removal, so it has to be noted before Replace
    // runs.
    AutocorrectRunState().RemovedSpacesEnd = to;
    Replace(from, to, u"");
    // The blanks behind the position go too, and the caret must not stand beyond the place where
    // they began.
    pos.Offset = std::min(pos.Offset, from);
}

void TEngine::RuleInsertSpaces() {
    const std::string text = Text();
    const int32_t k = pos.Offset - 1;
    if (k < 0 || k >= int32_t(text.size())) return;
    const uint8_t c = uint8_t(text[size_t(k)]);
    // Handles punctuation just before the position. Apostrophes belong to words, and control bytes
    // below 32 are not text.
    if (!IsAutocorrectPunctuation(c) || c == '\'' || SpaceLikeChar(c) || c < 32) return;
    const std::string decimal = platform::LocaleDecimalSeparator(o.Locale());
    const bool betweenDigits = k > 0 && k + 1 < int32_t(text.size()) && Digit(uint8_t(text[size_t(k - 1)])) &&
                               Digit(uint8_t(text[size_t(k + 1)]));
    // Keeps "3,14", "1.5" and "1/2" together. The locale's decimal separator is tested as well, in
    // case it is a character other than the fixed three.
    if (betweenDigits && (c == ',' || c == '.' || c == '/' || (decimal.size() == 1 && c == uint8_t(decimal[0])))) return;
    // The token around the character, punctuation stripped step by step.
    auto tokenBreak = [](uint8_t x) { return x == 2 || x == 3 || (x >= 6 && x <= 10) || SpaceLikeChar(x); };
    int32_t ts = k, te = k + 1;
    while (ts > 0 && !tokenBreak(uint8_t(text[size_t(ts - 1)]))) --ts;
    while (te < int32_t(text.size()) && !tokenBreak(uint8_t(text[size_t(te)]))) ++te;
    std::string token = text.substr(size_t(ts), size_t(te - ts));
    if (SpellAccepts(token)) return;
    // Tests the token against the exceptions, then again after each character of punctuation taken
    // off, first at the back and then at the front. A listed abbreviation is thus found inside
    // brackets or before a comma. Each round shortens the text or ends the loop.
    for (std::string t = token; !t.empty();) {
        if (o.InOtherEx(t)) return;
        if (IsAutocorrectPunctuation(uint8_t(t.back()))) t.pop_back();
        else if (IsAutocorrectPunctuation(uint8_t(t.front()))) t.erase(0, 1);
        else break;
    }
    AutocorrectRunState().CorrectedText = platform::BytesToUtf16(token, platform::SystemAnsiCodePage());
    // The mark is classed twice: as the right side of the gap before it and as the left side of
    // the gap after it.
    const int cRight = RightClass(text, k), cLeft = LeftClass(text, k);
    const int before = LeftClass(text, k - 1);
    bool spaceBefore = k > 0 && (before == 2 || before == 3) && (cRight == 1 || cRight == 3);
    if (spaceBefore && c == '(') {
        // "word(s)": a plural ending in parentheses stays attached.
        const std::string after = text.substr(size_t(k + 1), 4);
        if (after.rfind("s)", 0) == 0 || after.rfind("es)", 0) == 0) spaceBefore = false;
    }
    const uint8_t next = k + 1 < int32_t(text.size()) ? uint8_t(text[size_t(k + 1)]) : 0;
    const int nextClass = RightClass(text, k + 1);
    // In "one,two" the comma gets a space after it if the language attaches commas to what
    // precedes them. At the paragraph's end nothing is added, and between two punctuation
    // characters neither.
    const bool spaceAfter = k + 1 < int32_t(text.size()) && !IsAutocorrectPunctuation(next) &&
                            (cLeft == 2 || cLeft == 3) && (nextClass == 1 || nextClass == 3);
    // The space behind the mark goes in first, because it does not shift k, where the other one
    // may still be inserted.
    if (spaceAfter) {
        const bool nb = o.NonbrSpcs && o.IsOpeningMark(c);
        const int32_t saved = pos.Offset;
        Insert(k + 1, nb ? u"\u00a0" : u" ");
        // Replace moved the position behind the new space; it is put back directly after the mark.
        pos.Offset = saved;
    }
    AutocorrectRunState().SpaceInsertedBefore = spaceBefore;
    if (spaceBefore) {
        // The French sets ask for a nonbreaking space before ":" and "?".
        const bool nb = o.NonbrSpcs && !o.IsOpeningMark(c) && !o.SepR[c] && !o.SepL[c];
        Insert(k, nb ? u"\u00a0" : u" ");
        if (pos.Offset <= k) pos.Offset += 1;
    }
}

void TEngine::RuleNonbreakingSpaces() {
    const std::string text = Text();
    const int32_t k = pos.Offset - 1;
    // Examines an existing space just before the position; this rule never adds one, it only
    // changes its kind.
    if (k < 0 || k >= int32_t(text.size()) || text[size_t(k)] != ' ') return;
    const uint8_t before = k > 0 ? uint8_t(text[size_t(k - 1)]) : 0;
    const uint8_t after = k + 1 < int32_t(text.size()) ? uint8_t(text[size_t(k + 1)]) : 0;
    // A space after an opening mark or before a closing one must not break at a line's end. Zero
    // for the following character means the paragraph ends here.
    bool nb = (k > 0 && o.IsOpeningMark(before)) || (after && o.IsClosingMark(after));
    // Punctuation that usually attaches to what precedes it but that this
    // language sets apart (French ":", "?", "!") keeps its space unbroken.
    if (!nb && after && after != '"' && after != '\'' && IsAutocorrectPunctuation(after) && !SpaceLikeChar(after) &&
        after >= 32 && !o.IsOpeningMark(after) && !o.SepR[after] && IsUsuallyClosingPunctuation(after) && k > 0 &&
        !SpaceLikeChar(before))
        nb = true;
    // One character takes the place of one, so the position does not move.
    if (nb) Replace(k, k + 1, u"\u00a0");
}

// --- Rule 11: automatic lists --------------------------------------------------------

TAutocorrectListGallery& ListGallery() {
    // Created on first use, so it can be set during program start without depending on the order
    // in which files are initialised.
    static TAutocorrectListGallery gallery;
    return gallery;
}

// A copy of the gallery's entry of the kind, or nullptr.
std::unique_ptr<TAutoList> GalleryList(int32_t kind) {
    // Calling an empty std::function would throw, so it is tested first. Without a gallery the
    // callers build their own list.
    const TAutoList* entry = ListGallery() ? ListGallery()(kind) : nullptr;
    if (!entry) return nullptr;
    auto list = std::make_unique<TAutoList>();
    // Callers alter the first level to suit the typed label, which must not reach the gallery's
    // own entry.
    list->Assign(*entry);
    return list;
}

// The bullet a typed mark at a paragraph's start stands for: a character,
// in the font it was typed in when that is a symbol font, or a picture.
struct TTypedBullet {
    char16_t Character = u'\u2022';  // "*" keeps the gallery's own bullet
    int32_t Font = NotSet;
    TDocPicture* Picture = nullptr;   // a copy the document owns
};

std::unique_ptr<TAutoList> DefaultBulletList(const TTypedBullet& bullet) {
    if (auto gallery = GalleryList(0)) {
        // A typed "*" keeps the gallery's bullet; other marks become the bullet.
        if (bullet.Character != u'\u2022' || bullet.Picture) {
            gallery->Levels[0].LevelText = std::u16string(1, bullet.Character);
            gallery->Levels[0].PictureBullet = bullet.Picture;
            if (bullet.Font != NotSet) gallery->Levels[0].CharFormat[caFont] = bullet.Font;
        }
        return gallery;
    }
    // Without a gallery entry, each level is indented half an inch (720 twips) more than the one
    // above and its first line hangs back by 360: on the first level the bullet stands at 360 and
    // the text at 720.
    auto list = std::make_unique<TAutoList>();
    for (int32_t v = 0; v < ListLevelCount; ++v) {
        TListLevel& l = list->Levels[v];
        l.NumberFormat = 23;  // bullet
        l.LevelText = std::u16string(1, bullet.Character);
        l.ParFormat[paLeftIndent] = 720 * (v + 1);
        l.ParFormat[paFirstIndent] = -360;
        l.Follow = lfTab;
    }
    // The font and the picture belong to the typed mark, so they go to the first level alone.
    if (bullet.Font != NotSet) list->Levels[0].CharFormat[caFont] = bullet.Font;
    list->Levels[0].PictureBullet = bullet.Picture;
    return list;
}

std::unique_ptr<TAutoList> DefaultNumberList(int32_t format, const std::u16string& levelText, int32_t start) {
    if (auto gallery = GalleryList(1)) {
        // The typed label sets format, text and start of the first level; deeper levels stay as
        // the gallery has them.
        gallery->Levels[0].NumberFormat = format;
        gallery->Levels[0].LevelText = levelText;
        gallery->Levels[0].StartAt = start;
        return gallery;
    }
    auto list = std::make_unique<TAutoList>();
    for (int32_t v = 0; v < ListLevelCount; ++v) {
        TListLevel& l = list->Levels[v];
        l.NumberFormat = format;
        // The character whose value is the level's index marks where that level's number goes, so
        // these levels read like "1.". The first level then gets the typed template instead.
        l.LevelText = std::u16string(1, char16_t(v)) + u".";
        l.ParFormat[paLeftIndent] = 720 * (v + 1);
        l.ParFormat[paFirstIndent] = -360;
        l.Follow = lfTab;
    }
    list->Levels[0].LevelText = levelText;
    list->Levels[0].StartAt = start;
    return list;
}

// A picture small enough to stand for a bullet: an inch at most either way
// at the size it is shown.
bool SmallPicture(const TDocPicture& picture) {
    int32_t sx = 100, sy = 100;
    picture.GetScale(sx, sy);
    // The scale is in percent, so both sides are multiplied by 100 rather than divided: a width of
    // 2880 twips at 50 percent gives 144000 and just passes. The 64-bit product keeps large
    // pictures from overflowing.
    return int64_t(picture.Width) * sx <= 1440 * 100 && int64_t(picture.Height) * sy <= 1440 * 100;
}

bool TypedBulletMark(uint8_t c) { return c == 14 || c == 15 || c == '*' || c == '-' || c == '>'; }

// Recognises a label at the paragraph's start as a picture, a bullet mark, a symbol or a number,
// removes it, and makes the paragraph a list item. A number may instead continue an earlier list.
void TEngine::RuleAutoList() {
    TPar* p = doc.Par(pos.Par);
    if (!p) return;
    const std::string text = Text();
    // The shortest text that qualifies is a mark, a blank and one character.
    if (pos.Offset < int32_t(text.size()) || text.size() < 3) return;  // only at the paragraph's end
    // Zero and NotSet both mean the paragraph is in no list yet; one that is must not get a second
    // label.
    if (p->Format[paList] != 0 && p->Format[paList] != NotSet) return;
    if (InField(doc, pos.Par, 0, ftToc)) return;
    const auto& t = Case(o);
    auto alnum = [&](int32_t k) { return k < int32_t(text.size()) && t.AlphaNumeric[uint8_t(text[size_t(k)])]; };
    auto blank = [&](int32_t k) { return k < int32_t(text.size()) && (text[size_t(k)] == '\t' || text[size_t(k)] == ' '); };

    // A symbol typed as the bullet: through a SYMBOL field, in a symbol
    // font, or a private-use character.
    auto symbolBullet = [&] {
        if (InField(doc, pos.Par, 0, ftSymbol)) return true;
        if (InSymbolFont(doc, pos.Par, 0)) return true;
        const char16_t c = FirstCharacter();
        // In the byte text such a character is just a placeholder, so its real code has to come
        // from FirstCharacter.
        return uint8_t(text[0]) == scUnicodeChar && c >= 0xE000 && c <= 0xF8FF;
    };
    std::unique_ptr<TAutoList> made;
    int32_t labelLength = 0;
    TDocPicture* pictureBullet = nullptr;
    const uint8_t first = uint8_t(text[0]);
    // The picture byte may stand for another kind of object; the cast then gives nullptr and the
    // later forms are tried.
    TDocPicture* picture = first == scPicture ? dynamic_cast<TDocPicture*>(ObjectAt(doc, TDocPos{pos.Par, 0, 0, 0}))
                                              : nullptr;
    if (picture && (alnum(1) || (blank(1) && alnum(2))) && SmallPicture(*picture)) {
        // A small picture typed as the bullet: a copy of it becomes the
        // list's bullet picture (the text's own goes with the label).
        TTypedBullet bullet;
        bullet.Picture = static_cast<TDocPicture*>(&CloneObject(doc, *picture));
        pictureBullet = bullet.Picture;
        made = DefaultBulletList(bullet);
        // The picture counts as one character; a blank after it goes with the label.
        labelLength = blank(1) ? 2 : 1;
    } else if (blank(1) && alnum(2) && TypedBulletMark(first)) {
        // A typed bullet that the text repeats further on (a table of
        // marks) is left alone.
        for (size_t k = 3; k + 2 < text.size(); ++k)
            if ((text[k] == 3 || (text[k] >= 6 && text[k] <= 8)) && text.compare(k + 1, 2, text, 0, 2) == 0) return;
        TTypedBullet bullet;
        // An asterisk ends up as U+2022, the value that tells DefaultBulletList to leave the
        // gallery's bullet as it is.
        bullet.Character = first == 14 ? u'\u2014' : first == 15 ? u'\u2013' : first == '-' ? u'-'
                         : first == '>' ? u'\u25BA' : u'\u2022';
        made = DefaultBulletList(bullet);
        labelLength = 2;
    } else if (blank(1) && alnum(2) && symbolBullet()) {
        for (size_t k = 3; k + 2 < text.size(); ++k)
            if ((text[k] == 3 || (text[k] >= 6 && text[k] <= 8)) && text.compare(k + 1, 2, text, 0, 2) == 0) return;
        // The symbol or private-use character in the font it was typed in.
        TTypedBullet bullet;
        // Character and font are kept together, because the code of a symbol picks the right glyph
        // only in its own font.
        bullet.Character = FirstCharacter();
        TCharFormat f;
        ParCharFormatAt(doc, pos.Par, 1, f);
        bullet.Font = f[caFont];
        made = DefaultBulletList(bullet);
        labelLength = 2;
    } else {
        size_t cut = text.find_first_of("\t ");
        // The label must come first, be at most 12 characters long, and be followed by a letter or
        // digit after the blank. This stops ordinary words early.
        if (cut == std::string::npos || cut == 0 || cut > 12 || !alnum(int32_t(cut) + 1)) return;
        TTypedListNumber number;
        // A label can be read in several ways: "i." is the Roman number 1 or the ninth letter.
        // Formats and Values run in parallel, one pair for each reading.
        if (!DetectTypedListNumber(text.substr(0, cut), number) || number.Formats.empty()) return;
        // An earlier list of the story that this number continues.
        const int32_t storyStart = doc.StoryStart(doc.StoryOf(pos.Par));
        for (int32_t i = pos.Par - 1; i >= storyStart; --i) {
            TAutoList* list = ListOfPar(doc, *doc.Par(i));
            // Plain paragraphs and lists that belong to a style are passed over. The first other
            // list going upwards decides; if the number does not continue it, the search ends
            // there.
            if (!list || IsStyleList(doc, *list)) continue;
            const TListLevel& level = list->Levels[0];
            if (level.LevelText != number.Template) break;
            // Counts the list's paragraphs from the story's start. A list that starts at 1 and has
            // three of them is continued by a typed 4.
            int32_t count = 0;
            for (int32_t j = storyStart; j < pos.Par; ++j)
                if (ListOfPar(doc, *doc.Par(j)) == list) ++count;
            for (size_t f = 0; f < number.Formats.size(); ++f)
                if (number.Formats[f] == level.NumberFormat && level.StartAt + count == number.Values[f]) {
                    Replace(0, int32_t(cut) + 1, u"");
                    pos.Offset = std::max(0, pos.Offset - int32_t(cut) - 1);
                    // While typing, the paragraph that Enter created joins the list too; the test
                    // on doc.Par ends the loop if there is none.
                    for (int32_t par = pos.Par; par <= pos.Par + (mode == 2 ? 1 : 0) && doc.Par(par); ++par) {
                        doc.Selection->Reset();
                        doc.Selection->SetSingle(par, 0, par, 0);
                        doc.Caret = TDocPos{par, 0, 0, 0};
                        ApplyList(doc, *list);
                    }
                    changed = true;
                    return;
                }
            break;
        }
        int32_t format = -1, start = 1;
        // A new list begins at 1 or, failing that, at 0. Trying 1 over all readings first makes
        // "i." a Roman list, while a lone "7." is left as text.
        for (int32_t want : {1, 0}) {
            for (size_t f = 0; f < number.Formats.size() && format < 0; ++f)
                if (number.Values[f] == want) format = number.Formats[f], start = want;
            if (format >= 0) break;
        }
        if (format < 0) return;
        made = DefaultNumberList(format, number.Template, start);
        labelLength = int32_t(cut) + 1;
    }
    Replace(0, labelLength, u"");
    pos.Offset = std::max(0, pos.Offset - labelLength);
    TCompoundFragment saved;
    // Making the list works on the selection and the caret, so both are saved here and put back at
    // the end.
    saved.Assign(*doc.Selection);
    doc.Selection->Reset();
    const TDocPos caret = doc.Caret;
    doc.Selection->SetSingle(pos.Par, 0, pos.Par, 0);
    doc.Caret = TDocPos{pos.Par, 0, 0, 0};
    NewListFromTemplate(doc, *made);
    // After Enter the new, still empty paragraph goes on with the list.
    TAutoList* list = ListOfPar(doc, *doc.Par(pos.Par));
    // The list keeps the copy made above unless making the list copied it again.
    if (list && pictureBullet && !list->Levels[0].PictureBullet) list->Levels[0].PictureBullet = pictureBullet;
    // The new paragraph needs the list now in the document, not the template, or it would start a
    // list of its own.
    if (list && mode == 2 && doc.Par(pos.Par + 1)) {
        doc.Selection->Reset();
        doc.Selection->SetSingle(pos.Par + 1, 0, pos.Par + 1, 0);
        doc.Caret = TDocPos{pos.Par + 1, 0, 0, 0};
        ApplyList(doc, *list);
    }
    doc.Selection->Assign(saved);
    doc.Caret = caret;
    changed = true;
}

// Clamping makes a range outside the text give an empty or shorter result, where substr alone
// would throw. A start of -1 is possible when the caret is at the paragraph's start.
std::string TextBetween(const std::string& text, int32_t from, int32_t to) {
    from = std::clamp(from, 0, int32_t(text.size()));
    to = std::clamp(to, from, int32_t(text.size()));
    return text.substr(size_t(from), size_t(to - from));
}

}  // namespace

// Passing nullptr switches the spelling check off again.
void SetAutocorrectSpellAccepts(TAutocorrectSpellAccepts accepts) { gSpellAccepts = accepts; }

// An empty function takes the gallery away, and automatic lists are then built from the defaults
// above.
void SetAutocorrectListGallery(TAutocorrectListGallery gallery) { ListGallery() = std::move(gallery); }

// One state is shared by all documents. The user's decisions in it outlast a call, while the
// fields describing a change are cleared by AutoCorrectAsYouType.
TAutocorrectRunState& AutocorrectRunState() {
    static TAutocorrectRunState state;
    return state;
}

bool AutoCorrectAsYouType(TDoc& doc, TDocPos& pos, int32_t mask, int32_t language, uint8_t mode) {
    if (!doc.Par(pos.Par)) return false;
    // The position may come from before an edit and lie past the end; the rules index the text
    // with it, so it is brought into range first.
    pos.Offset = std::clamp(pos.Offset, 0, std::max(0, int32_t(ParText(doc, pos.Par).size())));
    // Text without a language is treated as US English (0x409).
    TAutocorrectLangOptions& o = AutocorrectManager().GetLangOptions(language == NotSet ? 0x409 : language);
    // The earlier value is restored at the end, so a call made from within another does not report
    // that correction is over.
    const bool wasRunning = gRunning;
    gRunning = true;
    TAutocorrectRunState& state = AutocorrectRunState();
    // Without this, a rule that fills only some of the fields would be described with leftovers
    // from the call before. RuleDecisions is left as it is.
    state.CorrectedText.clear();
    state.ReplacedText.clear();
    state.Replacement.clear();
    state.SuperscriptPart = false;
    state.StraightQuote = 0;
    state.RemovedSpacesEnd = -1;
    state.SpaceInsertedBefore = false;
    TEngine e{doc, pos, o, mode};
    // Bit n of the mask stands for rule n. A later rule sees the text as the earlier ones left it,
    // and starts from the position they moved.
    for (int32_t rule = 0; rule < acrRuleCount; ++rule) {
        if (!(mask >> rule & 1) || !RuleAllowed(rule, o)) continue;
        switch (rule) {
            case acrReplace: e.RuleReplace(); break;
            case acrTwoCaps: e.RuleTwoCaps(); break;
            case acrCapsLock: e.RuleCapsLock(); break;
            case acrSentenceStart: e.RuleSentenceStart(); break;
            case acrQuotes: e.RuleQuotes(); break;
            case acrRemoveSpaces: e.RuleRemoveSpaces(); break;
            case acrInsertSpaces: e.RuleInsertSpaces(); break;
            case acrNonbreakingSpaces: e.RuleNonbreakingSpaces(); break;
            case acrOrdinals: e.RuleOrdinals(); break;
            case acrFractions: e.RuleFractions(); break;
            case acrHyperlinks: e.RuleHyperlinks(); break;
            case acrAutoLists: e.RuleAutoList(); break;
            case acrLangFlag0:
                if (o.LangId == kSpanish) e.RuleSpanishOrdinals();
                else if (o.LangId == kFrench) e.RuleFrenchLigatures();
                break;
            case acrLangFlag1:
                if (o.LangId == kFrench) e.RuleFrenchThousands();
                break;
            default: break;
        }
    }
    gRunning = wasRunning;
    return e.changed;
}

namespace {

// The two differ in bit 10, the hyperlink rule. Bit 3, sentence start, is missing because it gets
// its own call afterwards, and so are bits 5 to 7, the spacing rules.
constexpr int32_t kTypedMask = 0x7F17, kTypedMaskNoLinks = 0x7B17;

// Characters that surely end an address. A full stop or a comma may still be part of one, so they
// do not lead to a hyperlink.
bool WordDelimiter(uint8_t c) {
    return c == 9 || c == 11 || c == 12 || c == 13 || c == 15 || c == ' ' || c == 150 || c == 151;
}

void AutoCorrectTyped(TDoc& doc, uint8_t typed, TDocPos pos) {
    int32_t mask = WordDelimiter(typed) ? kTypedMask : kTypedMaskNoLinks;
    // Automatic lists are made on Enter only, whatever the mask constants contain.
    if (typed != 13) mask &= ~(1 << acrAutoLists);
    else mask |= 1 << acrAutoLists;
    const std::string text = ParText(doc, pos.Par);
    pos.Offset = std::clamp(pos.Offset, 0, int32_t(text.size()));
    if (typed == 13 && pos.Offset == 0 && pos.Par > 0) {
        // After Enter the caret stands at the new paragraph's start: the
        // text to correct ends the paragraph before.
        pos.Par -= 1;
        pos.Offset = int32_t(ParText(doc, pos.Par).size());
    }
    const std::string current = ParText(doc, pos.Par);
    // Starts one before the caret, so the character just typed does not end the search even if it
    // is a space.
    int32_t spaceAt = pos.Offset - 1;
    while (spaceAt > 0 && !SpaceLikeChar(uint8_t(current[size_t(spaceAt - 1)]))) --spaceAt;
    const bool url = HasUrlScheme(TextBetween(current, spaceAt, pos.Offset));
    // Corrections can change the format used for typing, for instance after raising an ordinal's
    // ending. It is put back so that the user goes on as before.
    const TCharFormat insertion = doc.TypingFormat;

    // The word the delimiter ended.
    TDocPos wordPos = pos;
    while (wordPos.Offset > 0 && IsAutocorrectPunctuation(uint8_t(current[size_t(wordPos.Offset - 1)]))) --wordPos.Offset;
    // With the punctuation skipped, wordPos becomes the start of the last word. The start is kept
    // rather than the end, because a replacement can change the word's length.
    if (wordPos.Offset > 0) {
        TDocSpan w = WordAt(doc, TDocPos{pos.Par, wordPos.Offset - 1, 0, 0});
        if (w.Length > 0 && w.Pos.Par == pos.Par) wordPos.Offset = w.Pos.Offset;
    }
    TCharFormat f;
    // The language is that of the character before the position; at the paragraph's start that of
    // the first one.
    ParCharFormatAt(doc, pos.Par, std::max(pos.Offset, 1), f);
    const int32_t language = f[caLanguage];
    const int32_t before = int32_t(current.size());
    bool changed = AutoCorrectAsYouType(doc, pos, mask, language, 2);

    // The sentence-start rule runs by itself, after the word has its final spelling. It is skipped
    // for addresses, for "@", which may be making one, and for Enter.
    if (!url && typed != '@' && typed != 13) {
        const std::string now = ParText(doc, pos.Par);
        const int32_t shift = int32_t(now.size()) - before;
        (void)shift;
        // The word is found again from its start, since the first call may have replaced it. The
        // limit keeps the lookup inside a text that has become shorter.
        TDocSpan w = WordAt(doc, TDocPos{pos.Par, std::min(wordPos.Offset, std::max(0, int32_t(now.size()) - 1)), 0, 0});
        if (w.Length > 0 && w.Pos.Par == pos.Par && w.Pos.Offset + w.Length < int32_t(now.size()) + 1) {
            // Places the position one past the word, behind its delimiter, where the rule expects
            // to find it.
            TDocPos at{pos.Par, std::min(w.Pos.Offset + w.Length + 1, int32_t(now.size())), 0, 0};
            const int32_t moved = at.Offset;
            changed |= AutoCorrectAsYouType(doc, at, 1 << acrSentenceStart, language, 2);
            pos.Offset += at.Offset - moved;
        }
    }
    if (changed) {
        doc.TypingFormat = insertion;
        TDocPos caret = pos;
        // The correction took place in the paragraph before, but the user is already at the start
        // of the next one.
        if (typed == 13) caret = TDocPos{pos.Par + 1, 0, 0, 0};
        doc.Caret = caret;
        TPostActions& actions = *doc.PostActions;
        // Caret and selection are also stored in the pending actions, so that the older values
        // recorded there do not take effect later.
        actions.Caret = caret;
        actions.Selection->Reset();
        actions.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
        MergePostActions(doc);
    }
}

void AutoCorrectRule(TDoc& doc, TDocPos pos, int32_t rule) {
    if (rule < 0 || rule >= acrRuleCount) return;
    TCharFormat f;
    ParCharFormatAt(doc, pos.Par, std::max(pos.Offset, 1), f);
    // The call below moves pos, so the position asked for is kept to place the caret when nothing
    // changes.
    const TDocPos start = pos;
    const bool changed = AutoCorrectAsYouType(doc, pos, 1 << rule, f[caLanguage], 1);
    if (!changed) {
        doc.Caret = start;
        return;
    }
    // The changed text stays selected, so the prompt can show it.
    TPostActions& actions = *doc.PostActions;
    actions.Caret = doc.Caret = pos;
    actions.Selection->Assign(*doc.Selection);
    MergePostActions(doc);
}

// The arguments are untyped pointers, so type and order must agree with what the caller put into
// the array; nothing checks this. A missing argument gives nullptr.
template <class T>
const T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<const T*>(args[i]) : nullptr;
}

bool RunTyped(TDoc& doc, TOperationArgs a) {
    const TMemory* text = Arg<TMemory>(a, 0);
    const TDocPos* pos = Arg<TDocPos>(a, 1);
    // Only the first byte of the text is used, so an empty buffer has to be refused here.
    if (!text || !pos || text->Size < 1) return false;
    AutoCorrectTyped(doc, text->Data[0], *pos);
    return true;
}

bool RunRule(TDoc& doc, TOperationArgs a) {
    const TDocPos* pos = Arg<TDocPos>(a, 0);
    const int32_t* rule = Arg<int32_t>(a, 1);
    if (!pos || !rule) return false;
    // The position is passed by value, so the caller's copy does not move. AutoCorrectInserted
    // works out the shift from the paragraph's length for that reason.
    AutoCorrectRule(doc, *pos, *rule);
    return true;
}

// Hands smart spacing the same attachment sets and quote style the rules here use, so that both
// agree on where a space belongs.
void SmartSpaceLookup(int32_t language, TSmartSpaceLangOptions& options) {
    const TAutocorrectLangOptions& o = AutocorrectManager().GetLangOptions(language);
    options.SepL = o.SepL;
    options.SepR = o.SepR;
    options.Quotes = o.Quotes;
    options.TwoSentSpcs = o.TwoSentSpcs != 0;
}

const std::vector<std::string>* CapSentExceptions(int32_t language) {
    // The pointer leads into the manager's own options; the caller does not own the list.
    return &AutocorrectManager().GetLangOptions(language).CapSentEx;
}

}  // namespace

// Goes through the paragraph twice with different rules, stopping one character behind each word,
// and hands each stop to visit. The result is false only if visit asked to stop.
bool WalkAutoCorrectParagraph(TDoc& doc, int32_t par, int32_t from, int32_t to, int32_t firstPassMask,
                              int32_t secondPassMask, const TAutocorrectVisit& visit) {
    if (!doc.Par(par)) return true;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t passMask = pass == 0 ? firstPassMask : secondPassMask;
        // Measured again for the second pass, because the first may have changed the length.
        int32_t length = int32_t(ParText(doc, par).size());
        int32_t stop = std::clamp(to, 0, length);
        TDocPos at{par, std::clamp(from, 0, length), 0, 0};
        TDocSpan w = LinkOrWordAt(doc, at);
        // In "one two" from offset 0 the first stop is 4, behind the space, where the typing rules
        // would see the caret. At the end of the text it is held at the length.
        at.Offset = std::min(w.Length > 0 ? w.Pos.Offset + w.Length + 1 : at.Offset + 1, length);
        for (int32_t guard = 0; at.Offset <= stop && guard < 1000000; ++guard) {
            const std::string text = ParText(doc, par);
            int32_t rules = passMask;
            if (pass == 0) {
                if (at.Offset < 2) {
                    rules &= 1;
                } else {
                    // Two back from the stop is the last character before the delimiter. If it is
                    // punctuation, word rules have nothing to work on: only replacement (bit 0)
                    // runs, plus hyperlinks if an address ends exactly there.
                    const uint8_t c = uint8_t(text[size_t(at.Offset - 2)]);
                    if (IsAutocorrectPunctuation(c) || c == '\'' || c == 146) {
                        TDocSpan link = LinkTokenAt(doc, TDocPos{par, at.Offset - 2, 0, 0});
                        rules &= link.Length > 0 && link.Pos.Offset + link.Length == at.Offset - 1
                                     ? (1 | 1 << acrHyperlinks) : 1;
                    }
                }
            }
            const int32_t before = int32_t(text.size());
            // The visitor must move the position itself when it changes the text; the walk adjusts
            // only its own end.
            if (rules && !visit(at, rules)) return false;
            length = int32_t(ParText(doc, par).size());
            // The end shifts with the growth of the text, so that the same stretch is covered and
            // not text behind it.
            stop = std::clamp(stop + length - before, 0, length);
            if (at.Offset >= length || at.Offset >= stop) break;
            TDocSpan next = LinkOrWordAt(doc, at);
            int32_t advance = next.Length > 0 && next.Pos.Offset + next.Length >= at.Offset
                                  ? next.Pos.Offset + next.Length + 1
                                  : at.Offset + 1;
            // Moves on by at least one character even if no word is found, and stops at the
            // length, where the test above ends the pass.
            at.Offset = std::min(std::max(advance, at.Offset + 1), length);
        }
    }
    return true;
}

void AutoCorrectInserted(TDoc& doc, const TFragment& range, int32_t mask) {
    const int32_t par = range.Start.Par;
    if (!doc.Par(par)) return;
    // Only the range's first paragraph is treated; a range that ends further down counts up to
    // that paragraph's end.
    const int32_t end = range.End.Par == par ? range.End.Offset : int32_t(ParText(doc, par).size());
    bool any = false;
    // The first pass leaves out bits 4 to 7, quotes and spacing, which the second pass applies
    // once the words have their final form.
    WalkAutoCorrectParagraph(doc, par, range.Start.Offset, end, 0x7F0F & mask, 0xF0 & mask,
                             [&](TDocPos& at, int32_t rules) {
                                 for (int32_t rule = 0; rule < acrRuleCount; ++rule) {
                                     if (!(rules >> rule & 1)) continue;
                                     const int32_t beforeLength = int32_t(ParText(doc, par).size());
                                     TDocPos p = at;
                                     int32_t r = rule;
                                     // The pointers lead to locals of this round, which stay alive
                                     // for the whole ExecuteOperation call.
                                     void* args[] = {&p, &r};
                                     doc.PushFlag(dfNoCaretScroll);
                                     doc.PushFlag(dfInsertingCommand);
                                     ExecuteOperation(doc, okAutoCorrectRange, args);
                                     // Takes back both flags pushed above, and has to match their
                                     // number.
                                     doc.PopFlags(2);
                                     if (doc.Flag(dfCommitted)) {
                                         // From the second operation that changed something on,
                                         // each is linked to the one before. The first has no
                                         // partner within this insertion and must not be tied to
                                         // earlier work.
                                         if (any) LinkLastOperation(doc);
                                         any = true;
                                     }
                                     // The operation worked on a copy of the position, so the stop
                                     // is moved by the change in length for the rules and words
                                     // still to come.
                                     at.Offset += int32_t(ParText(doc, par).size()) - beforeLength;
                                 }
                                 return true;
                             });
    // Set once after the walk, and not at all if no operation committed.
    if (any) doc.SetFlag(dfAutoCorrectChanged, true);
}

// Has to run before a typed or inserted text is corrected, because the operations find their
// workers through these registrations.
void InstallAutoCorrect() {
    InstallAutocorrectData();
    SetSmartSpaceOptionsLookup(SmartSpaceLookup);
    SetCapSentExceptionsProvider(CapSentExceptions);
    SetOperationWorker(okAutoCorrectTyped, {RunTyped, {}, {}});
    SetOperationWorker(okAutoCorrectRange, {RunRule, {}, {}});
}

// Lets code reached by an edit tell a correction from the user's own typing.
bool AutoCorrectRunning() { return gRunning; }

// What the program's start fills here.
DECLARE_SEAM("SetAutocorrectSpellAccepts", gSpellAccepts);
