// Shared reader routines: ordinary bytes, style clean-up, fields from
// instructions and the small mappings.
#include "formats/read/ReaderUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

namespace {

// Built at compile time, so the test for each byte is one array lookup. Left out are the control
// bytes, the backslash and both braces, and 150, 151 and 160, the three bytes that
// AppendTextByteToPar turns into special characters.
constexpr std::array<bool, 256> MakeOrdinaryTable() {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = !(b < 32 || b == 92 || b == 123 || b == 125 || b == 150 || b == 151 || b == 160);
    return t;
}
constexpr std::array<bool, 256> kOrdinary = MakeOrdinaryTable();

// The twelve rows of localised format switches: canonical word first.
struct TSwitchAliases {
    const char* Canonical;
    const char* Aliases[3];  // French, German, Spanish (UTF-8)
};
// CanonicalFieldInstruction builds a UTF-16 copy of these rows and uses the same row number in
// both, so the copy must keep this order and length.
constexpr TSwitchAliases kSwitchAliases[] = {
    {"ALPHABETIC", {"ALPHABETIQUE", "ALPHABETISCH", "ALFABÉTICO"}},
    {"ARABIC", {"ARABE", "ARABISCH", "ARÁBIGO"}},
    {"CAPS", {"INITIALESMAJ", "INITIAL", "MAYÚSCULAS"}},
    {"CARDTEXT", {"TEXTECARD", "GRUNDTEXT", "CARDTEXTO"}},
    {"CHARFORMAT", {"FORMATCAR", "ZEICHENFORMAT", "FORMATOCARÁC"}},
    {"DOLLARTEXT", {"TEXTEMONNAIE", "WÄHRUNGSTEXT", "TEXTOMONEDA"}},
    {"FIRSTCAP", {"PREMIEREMAJ", "SATZANFANGGROSS", "PRIMERAMAYÚS"}},
    {"HEXLOWER", {"HEXMINUSCULE", "HEXKLEINBUCHSTABEN", "HEXMINÚS"}},
    {"MERGEFORMAT", {"FUSIONFORMAT", "FORMATVERBINDEN", "COMFORMATO"}},
    {"ORDINAL", {"ORDINAL", "ORDNUNGSZAHL", "ORDINAL"}},
    {"ORDTEXT", {"TEXTEORD", "ORDTEXT", "ORDTEXTO"}},
    {"ROMANUPPER", {"ROMAINMAJUSCULE", "RÖMISCHGROSSBUCHSTABEN", "ROMANOMAYÚS"}},
};

// Everything from 97 up counts, so lower-case letters and all bytes of 0x80 and above stay inside
// a word; that keeps accented letters whole in the ANSI text. Digits, spaces, backslashes and
// asterisks end a word.
bool IsSwitchWordByte(uint8_t b) { return (b >= 'A' && b <= 'Z') || b >= 97; }

// Toggle attributes a style may store as 129.
constexpr int kToggleAttributes[] = {caBold, caItalic, caStrike, caDoubleStrike, caSmallCaps,
                                     caAllCaps, caShadow, caOutline, caEmboss, caEngrave};

}  // namespace

bool IsOrdinaryTextByte(uint8_t b) { return kOrdinary[b]; }

// Counts up to the first byte that needs handling of its own, or to `maximum`; no terminating zero
// is needed. A result of 0 means the very first byte is special (or `maximum` is 0), so a caller
// must consume that byte another way to make progress.
int32_t PlainRunLength(const char* bytes, size_t maximum) {
    size_t n = 0;
    while (n < maximum && kOrdinary[uint8_t(bytes[n])]) ++n;
    return int32_t(n);
}

// --- Styles ----------------------------------------------------------------------

void AppendSpecialChar(TPar& par, uint8_t code) {
    // Content receives a whole tag while Text receives a single byte for the same character, so
    // both have to be appended together.
    AppendParagraphTag(par.Content, tkSpecialChar, code);
    par.Text.AppendByte(code);
}

namespace {
// A byte AppendTextByteToPar copies as it is.
bool StandsForItself(uint8_t b) { return b >= 0x20 && b != 0x96 && b != 0x97 && b != 0xA0; }
} // namespace

void AppendTextByteToPar(TPar& par, uint8_t b) {
    switch (b) {
    case 0x09: AppendSpecialChar(par, scTab); return;
    case 0x96: AppendSpecialChar(par, scEnDash); return;
    case 0x97: AppendSpecialChar(par, scEmDash); return;
    case 0xA0: AppendSpecialChar(par, scNonBreakingSpace); return;
    default:
        // Control bytes other than the tab are dropped. A raw zero in Content would be taken for
        // the start of a tag by FinishReaderFields.
        if (b < 0x20) return;
        par.Content.AppendByte(b);
        par.Text.AppendByte(b);
    }
}

// Works on one UTF-16 unit at a time, so a surrogate pair becomes two tags in Content and two
// placeholder bytes in Text. Control characters other than the tab are dropped, as in
// AppendTextByteToPar.
void AppendUnicodeCharToPar(TPar& par, char16_t c) {
    if (c < 0x20 && c != 0x09) return;
    const uint8_t special = SpecialCharCode(c);
    if (special != kNotSpecialChar) {
        AppendSpecialChar(par, special);
        return;
    }
    // The character's value is kept only in the Content tag; Text gets the same placeholder byte
    // for every such character.
    AppendParagraphTag(par.Content, tkUnicodeChar, int32_t(c));
    par.Text.AppendByte(scUnicodeChar);
}

namespace {
// While converting, the dashes and the no-break space belong to no code
// page, so they come out as the model's special characters.
struct TNeutralDashes {
    // This initialiser runs before the constructor body, so the old setting is saved before it is
    // switched on. The destructor puts it back on every way out of the scope.
    bool Before = NeutralDashesAndSpace();
    TNeutralDashes() { SetNeutralDashesAndSpace(true); }
    ~TNeutralDashes() { SetNeutralDashesAndSpace(Before); }
};
} // namespace

// Splits the text into runs by code page and appends each as bytes or as Unicode tags. `font` is
// both input and output: on return it names the face last set by a tag here, and the caller must
// carry it on to the next call. The scratch buffers are cleared on entry, so one scratch object
// can serve many calls.
void AppendWideTextToPar(TPar& par, std::u16string_view text, int32_t& font, TWideTextScratch& scratch) {
    if (text.empty()) return;
    TNeutralDashes neutral;
    scratch.Bytes.clear();
    scratch.Ends.clear();
    scratch.Pages.clear();
    WideToCodePageRuns(text.data(), text.size(), scratch.Bytes, scratch.Ends, scratch.Pages);
    // Each run picks its face from the one in force on entry, not from the face chosen for the run
    // before, so substitutions do not build on each other.
    const int32_t base = font;
    size_t start = 0;
    for (size_t r = 0; r < scratch.Ends.size(); ++r) {
        // Ends holds the exclusive end of each run: with ends 3 and 5 the runs cover units 0 to 2
        // and 3 to 4. The same positions index both the text and scratch.Bytes.
        const size_t end = std::min<size_t>(scratch.Ends[r], text.size());
        // No code page was found for this run, so its characters go in one by one as Unicode and
        // the font stays as it is.
        if (scratch.Pages[r] == kCodePageNotSet) {
            for (size_t i = start; i < end; ++i) AppendUnicodeCharToPar(par, text[i]);
        } else {
            // A symbol face keeps its own bytes: its text never moves to a
            // face of another character set. Plain ASCII stands in every
            // code page, so it stays in the face in force.
            const bool ascii = std::all_of(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(end),
                                           [](char16_t ch) { return ch < 0x80; });
            if (FontManager && base >= 0 && !ascii && FontManager->CharsetOf(base) != 2) {
                const int32_t other = FontManager->FontIndexForCharset(FontManager->FontIdOf(base),
                                                                       CodePageToCharset(scratch.Pages[r]));
                // The font tag has to precede the bytes it applies to, and it is written only when
                // the face really changes.
                if (other >= 0 && other != font) {
                    font = other;
                    AppendParagraphTag(par.Content, caFont, other);
                }
            }
            const size_t stop = std::min(end, scratch.Bytes.size());
            for (size_t i = start; i < stop;) {
                // Runs of bytes that stand for themselves go in one block.
                size_t j = i;
                while (j < stop && StandsForItself(uint8_t(scratch.Bytes[j]))) ++j;
                if (j > i) {
                    par.Content.Append(scratch.Bytes.data() + i, int32_t(j - i));
                    par.Text.Append(scratch.Bytes.data() + i, int32_t(j - i));
                    i = j;
                    continue;
                }
                // The byte at i does not stand for itself, so it goes through the switch alone.
                // Advancing i here is what keeps the loop moving.
                AppendTextByteToPar(par, uint8_t(scratch.Bytes[i++]));
            }
        }
        start = end;
    }
}

// Adds the paragraphs at the end of a story. Stories lie one after another in doc.Paragraphs, so
// the place is the sum of the counts up to and including this story. With counts 5, 2, 3 and story
// 1, two new paragraphs go in at index 7 and the counts become 5, 4, 3.
void MoveStoryParagraphs(TDoc& doc, std::vector<std::unique_ptr<TPar>>& pars, int32_t story) {
    int32_t at = 0;
    for (int32_t s = 0; s <= story; ++s) at += doc.StoryParCount[s];
    const int32_t n = int32_t(pars.size());
    doc.Paragraphs.insert(doc.Paragraphs.begin() + at, std::make_move_iterator(pars.begin()),
                          std::make_move_iterator(pars.end()));
    // The moved-from pointers are null by now; clearing leaves the caller an empty vector to fill
    // again.
    pars.clear();
    doc.StoryParCount[story] += n;
    // Paragraphs before the insertion point keep their index, so renumbering starts there.
    for (int32_t i = at; i < doc.ParCount(); ++i) doc.Paragraphs[size_t(i)]->Index = i;
}

// Searches from the end, so of two styles with the same file number the later one wins. An unknown
// number gives 0, which a caller can't tell from a real match on the first style.
int32_t StyleIndexOfNumber(const TStyleList& styles, int32_t number) {
    for (int i = styles.Count() - 1; i >= 0; --i)
        if (styles[i].FileNumber == number) return i;
    return 0;
}

// Turns Next from a file number into a list index, in place. It must run once only: a second pass
// would take the indexes for file numbers. The list must also hold all styles by then, since Next
// may point forward.
void ResolveNextStyles(TStyleList& styles) {
    for (int i = 0; i < styles.Count(); ++i) {
        TStyle& s = styles[i];
        s.Next = StyleIndexOfNumber(styles, s.Next);
        s.ParFormat[paStyle] = i;
    }
}

// Works in two passes: based-on links are mended first, so that the toggle pass can follow chains
// that end. BasedOn must already hold list indexes, not file numbers.
void CleanStyleInheritance(TStyleList& styles, const TCharFormat& defaults) {
    const int n = styles.Count();
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        int32_t& b = styles[i].BasedOn;
        // A style based on itself or on an index outside the list loses its parent. The loops
        // below can then use any BasedOn of 0 or more as an index.
        if (b == i || b < -1 || b >= n) b = -1;
    }
    // Walk each chain with a mark per style; the style whose based-on leads
    // back into the walk closes a cycle and is re-based on Normal.
    std::vector<int> seenIn(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        int cur = i;
        while (cur >= 0) {
            // The mark is the number of the walk, so marks from earlier walks don't count and
            // nothing has to be cleared between walks.
            seenIn[size_t(cur)] = i;
            int next = styles[cur].BasedOn;
            if (next < 0) break;
            if (seenIn[size_t(next)] == i) {
                // With style 1 based on 2 and 2 based on 1, the walk from 1 reaches 2, finds 1
                // already marked and re-bases 2 on style 0.
                styles[cur].BasedOn = cur == 0 ? -1 : 0;
                // Style 0 is made a root here; if it kept a parent, the link just made to it could
                // close a new cycle.
                if (cur != 0 && styles[0].BasedOn >= 0) styles[0].BasedOn = -1;
                break;
            }
            cur = next;
        }
    }
    // Toggles: each style after its whole based-on chain.
    std::vector<uint8_t> done(size_t(n), 0);
    std::vector<int> chain;
    for (int i = n - 1; i >= 0; --i) {
        chain.clear();
        // Collects the styles not yet resolved from i upwards, stopping at the first finished
        // ancestor. Going through them in reverse then handles parents before children.
        for (int cur = i; cur >= 0 && !done[size_t(cur)] && chain.size() <= size_t(n); cur = styles[cur].BasedOn)
            chain.push_back(cur);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TStyle& s = styles[*it];
            for (int attr : kToggleAttributes) {
                if (s.CharFormat[attr] != 129) continue;
                int32_t inherited = NotSet;
                int guard = 0;
                // The nearest ancestor that sets the attribute decides. Ancestors were resolved
                // earlier, so their own 129 values have already been replaced by 0 or 1.
                for (int a = s.BasedOn; a >= 0 && guard <= n; a = styles[a].BasedOn, ++guard)
                    if (styles[a].CharFormat[attr] != NotSet) {
                        inherited = styles[a].CharFormat[attr];
                        break;
                    }
                if (inherited == NotSet) inherited = defaults[attr];
                // 129 means the opposite of what is inherited: an inherited 1 gives 0 and an
                // inherited 0 gives 1.
                s.CharFormat[attr] = (inherited & 0x7F) ^ 1;
            }
            done[size_t(*it)] = 1;
        }
    }
}

// --- Fields ----------------------------------------------------------------------

int32_t ReaderFieldMark(const TReaderFields& fields, const TField* field) {
    // Serials start at 1, so 0 is free to mean that there is no mark.
    if (!field) return 0;
    auto it = fields.Serials.find(field);
    return it == fields.Serials.end() ? 0 : it->second;
}

// The document's field table becomes the owner; Bookmarks, Created and Serials only point to the
// field. The serial is its place in Created counted from 1, and it serves as the mark in paragraph
// content until FinishReaderFields replaces it.
int32_t RegisterReaderField(TReaderFields& fields, TField* field) {
    fields.Doc->FieldTable.push_back(MakeOwned(field));
    if (field->Kind == fkBookmark) fields.Doc->Bookmarks.push_back(field);
    fields.Created.push_back(field);
    const int32_t serial = int32_t(fields.Created.size());
    fields.Serials[field] = serial;
    return serial;
}

void AddPendingField(TReaderFields& fields, TField* field) {
    // Remembers the slot, so that RemovePendingField needs no search.
    fields.PendingIndex[field] = fields.PendingFields.size();
    fields.PendingFields.push_back(field);
}

// Leaves a null in the slot, so the positions stored for other fields stay valid. The list is
// compacted once at least half of it is closed: with 4 slots the first removal returns early and
// the second shrinks the list to 2.
void RemovePendingField(TReaderFields& fields, const TField* field) {
    auto it = fields.PendingIndex.find(field);
    if (it == fields.PendingIndex.end()) return;
    fields.PendingFields[it->second] = nullptr;
    fields.PendingIndex.erase(it);
    auto& pending = fields.PendingFields;
    if (++fields.ClosedPending * 2 < pending.size()) return;
    std::erase(pending, nullptr);
    fields.ClosedPending = 0;
    // Compacting moved the remaining fields, so their stored slots are rewritten. Their order is
    // unchanged, which ClosePendingFields depends on.
    for (size_t i = 0; i < pending.size(); ++i) fields.PendingIndex[pending[i]] = i;
}

// Takes the field out of every list that points to it before the table entry is erased. That last
// step destroys the field, so the caller's pointer is dead afterwards.
void DropReaderField(TReaderFields& fields, TField* field) {
    if (!field) return;
    RemovePendingField(fields, field);
    if (field->Kind == fkBookmark) std::erase(fields.Doc->Bookmarks, field);
    auto serial = fields.Serials.find(field);
    if (serial != fields.Serials.end()) {
        // The slot is emptied, not removed, because serials are positions in Created. Marks
        // already written with this serial are deleted later by FinishReaderFields.
        fields.Created[size_t(serial->second - 1)] = nullptr;
        fields.Serials.erase(serial);
    }
    // The field dropped is nearly always one of the last made.
    auto& table = fields.Doc->FieldTable;
    for (size_t i = table.size(); i-- > 0;)
        if (table[i].get() == field) {
            table.erase(table.begin() + std::ptrdiff_t(i));
            break;
        }
}

// Looks only at the run of attribute and field tags that opens the paragraph. A start mark that
// comes after text or any other kind of tag gives false.
bool IsFieldStartInPar(const TReaderFields& fields, const TField* field) {
    const int32_t mark = ReaderFieldMark(fields, field);
    if (!fields.CurPar || mark == 0) return false;
    const TMemory& c = fields.CurPar->Content;
    for (int32_t off = 0; IsTagAt(c, off); off += ParTagSize) {
        const uint8_t kind = TagKindAt(c.Data + off);
        if (!(IsAttributeKind(kind) || IsFieldMarkKind(kind))) break;
        if (kind == tkFieldStart && TagValueAt(c.Data + off) == mark) return true;
    }
    return false;
}

void ReportUnreadableFile(const TReaderInput& input) {
    if (input.FromFile) ShowMessageBox("Error opening document \"" + input.FileName + "\".", mkError, mbOK);
}

// Writes the missing end marks into the current paragraph, newest field first, so that inner
// fields close before outer ones. The pending list is left as it is, and a second call would write
// the marks again; EndReaderFields clears it.
void ClosePendingFields(TReaderFields& fields) {
    if (!fields.CurPar) return;
    for (size_t i = fields.PendingFields.size(); i-- > 0;) {
        if (!fields.PendingFields[i]) continue;
        const int32_t mark = ReaderFieldMark(fields, fields.PendingFields[i]);
        if (mark) AppendParagraphTag(fields.CurPar->Content, tkFieldEnd, mark);
    }
}

// Replaces the serials in all field marks with positions in the field table, counted from 1. If
// three fields were made in an empty document and the second was dropped, serial 3 becomes 2 and
// the marks with serial 2 vanish. Run it once, after the last field is dropped: a second run would
// read positions as serials.
void FinishReaderFields(TReaderFields& fields) {
    TDoc& doc = *fields.Doc;
    std::unordered_map<const TField*, int32_t> position;
    for (size_t i = 0; i < doc.FieldTable.size(); ++i) position[doc.FieldTable[i].get()] = int32_t(i + 1);
    for (auto& par : doc.Paragraphs) {
        TMemory& c = par->Content;
        bool changed = false;
        int32_t off = 0;
        while (off < c.Size) {
            if (!IsTagAt(c, off)) {
                // Every tag starts with a zero byte, and text holds none.
                const void* zero = std::memchr(c.Data + off + 1, 0, size_t(c.Size - off - 1));
                // Jumps over the text to the next possible tag. On the last byte the search length
                // is 0, nothing is found and the scan ends.
                off = zero ? int32_t(static_cast<const uint8_t*>(zero) - c.Data) : c.Size;
                continue;
            }
            uint8_t* tag = c.Data + off;
            if (IsFieldMarkKind(TagKindAt(tag))) {
                const int32_t serial = TagValueAt(tag);
                const TField* f =
                    serial >= 1 && size_t(serial) <= fields.Created.size() ? fields.Created[size_t(serial - 1)] : nullptr;
                auto it = f ? position.find(f) : position.end();
                if (it == position.end()) {
                    // `off` stays where it is, since the bytes after the deleted tag have moved
                    // down into its place.
                    c.Delete(off, ParTagSize);
                    changed = true;
                    continue;
                }
                SetTagValueAt(tag, it->second);
                changed = true;
            }
            off += ParTagSize;
        }
        if (changed) par->Flags &= uint8_t(~pfNormalized);
    }
}

// The order matters: the closing marks are written with serials, so they must be in place before
// FinishReaderFields translates them.
void EndReaderFields(TReaderFields& fields) {
    ClosePendingFields(fields);
    fields.PendingFields.clear();
    fields.PendingIndex.clear();
    FinishReaderFields(fields);
}

// Brings the field name and the switch words to their canonical spelling. For a type named PAGE,
// "page \* Arabisch" becomes "PAGE \* ARABIC". The name is replaced only when the text does not
// already begin with it in exact case.
std::string CanonicalFieldInstruction(std::string instruction, int32_t type) {
    const std::string_view canonical = FieldTypeNameOf(type);
    if (!canonical.empty() && instruction.compare(0, canonical.size(), canonical) != 0) {
        size_t nameLength = 0;
        while (nameLength < instruction.size()) {
            const char ch = instruction[nameLength];
            if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) break;
            ++nameLength;
        }
        instruction.replace(0, nameLength, canonical);
    }
    // Localised switch words, scanned from the end. Most words are ASCII
    // and are compared as they stand; the others go through the locale's
    // upper-casing.
    static const std::vector<std::array<std::u16string, 3>> wideAliases = [] {
        std::vector<std::array<std::u16string, 3>> rows;
        for (const TSwitchAliases& row : kSwitchAliases)
            rows.push_back({platform::Utf8ToUtf16(row.Aliases[0]), platform::Utf8ToUtf16(row.Aliases[1]),
                            platform::Utf8ToUtf16(row.Aliases[2])});
        return rows;
    }();
    // Going from the end backwards, a replacement of a different length moves only text already
    // handled, so the positions still to come stay right.
    size_t end = instruction.size();
    while (end > 0) {
        while (end > 0 && !IsSwitchWordByte(uint8_t(instruction[end - 1]))) --end;
        size_t start = end;
        while (start > 0 && IsSwitchWordByte(uint8_t(instruction[start - 1]))) --start;
        if (start == end) break;
        // `raw` is a view into the instruction and must not be used once the replace below has
        // run.
        const std::string_view raw = std::string_view(instruction).substr(start, end - start);
        bool ascii = true;
        for (char ch : raw) ascii = ascii && uint8_t(ch) < 0x80;
        const char* canonicalWord = nullptr;
        if (ascii) {
            std::string upper(raw);
            for (char& ch : upper)
                if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
            for (const TSwitchAliases& row : kSwitchAliases)
                for (const char* alias : row.Aliases)
                    if (!canonicalWord && upper == alias) canonicalWord = row.Canonical;
        } else {
            // The instruction's bytes are read in the system's ANSI code page and the aliases come
            // from UTF-8, so both sides are compared as UTF-16.
            const std::u16string word = platform::ToUpper(
                platform::BytesToUtf16(raw, platform::SystemAnsiCodePage()), platform::UserDefaultLangId());
            for (size_t r = 0; r < wideAliases.size() && !canonicalWord; ++r)
                for (const std::u16string& alias : wideAliases[r])
                    if (alias == word) canonicalWord = kSwitchAliases[r].Canonical;
        }
        // A word that matches no alias keeps its spelling and its case.
        if (canonicalWord) instruction.replace(start, end - start, canonicalWord);
        end = start;
    }
    return instruction;
}

// Creates a field, opens it in the current paragraph and leaves it pending until it is closed.
// Type 255 asks for the type to be found from the first word. A null result means that nothing was
// created or written; a field returned belongs to the document.
TField* FieldFromInstruction(std::string instruction, int32_t type, TReaderFields& fields) {
    size_t first = 0, last = instruction.size();
    while (first < last && uint8_t(instruction[first]) <= 32) ++first;
    while (last > first && uint8_t(instruction[last - 1]) <= 32) --last;
    std::string cleaned;
    for (size_t i = first; i < last; ++i)
        if (uint8_t(instruction[i]) >= 32) cleaned.push_back(instruction[i]);
    if (cleaned.empty() || !fields.Doc || !fields.CurPar) return nullptr;
    if (type == 255) {
        // Without a space, find gives npos and the whole text is taken as the word.
        const std::string_view word = std::string_view(cleaned).substr(0, cleaned.find(' '));
        type = -1;
        std::string upper(word);
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
        for (int32_t t = 0; t < FieldTypeCount; ++t)
            if (upper == FieldTypeNames[t]) {
                type = t;
                break;
            }
        if (type < 0) return nullptr;
    }
    // The type is stored in one byte, so larger values are refused before anything is allocated.
    if (type < 0 || type > 255) return nullptr;
    auto* field = new TField;
    field->Kind = fkField;
    field->Type = uint8_t(type);
    field->Instruction = CanonicalFieldInstruction(std::move(cleaned), type);
    // Registering comes first because it hands the field to its owner and supplies the serial that
    // the start mark needs.
    const int32_t mark = RegisterReaderField(fields, field);
    AddPendingField(fields, field);
    AppendParagraphTag(fields.CurPar->Content, tkFieldStart, mark);
    return field;
}

// Searches from the end, so the last list with this id gets the number. Past 4096 overrides the
// number is dropped but the result is still true; false means only that no list has the id.
bool AddListOverride(TDoc& doc, uint32_t listId, int32_t number) {
    for (size_t i = doc.Lists.size(); i-- > 0;) {
        TAutoList& list = *doc.Lists[i];
        if (uint32_t(list.ListId) != listId) continue;
        if (list.OverrideNumbers.size() < 4096) list.OverrideNumbers.push_back(number);
        return true;
    }
    return false;
}

// --- Small mappings -------------------------------------------------------------

int32_t LanguageToLcid(int32_t n) {
    // 0 stands for the user's own language. Values 1 to 99 are taken as bare language numbers and
    // get the default sublanguage, so 9 becomes 0x409; larger ones pass as full identifiers.
    if (n == 0) return int32_t(platform::UserDefaultLangId());
    if (n >= 1 && n <= 99) return 0x400 + n;
    return n;
}

// Turns slashes into backslashes first, then drops one that follows another, so mixed runs
// collapse too: "a//b/\c" becomes "a\b\c".
std::string NormalizePathSeparators(std::string path) {
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        if (ch == '/') ch = '\\';
        if (ch == '\\' && !out.empty() && out.back() == '\\') continue;
        out.push_back(ch);
    }
    return out;
}

// Reduces a shading to one colour. Nil shading is automatic whatever the colours are, and a
// background that is itself automatic is returned as such, so callers must be ready for
// 0xFF000000.
uint32_t ShadingShownColor(uint32_t fore, uint32_t back, int32_t pattern) {
    constexpr uint32_t kAuto = 0xFF000000;
    if (pattern == kNilShading) return kAuto;
    // A solid pattern is all foreground (black where automatic); a dotted
    // one mostly background, which stands for it.
    if (pattern == 1) return fore == kAuto ? 0x000000 : fore;
    return back;
}
