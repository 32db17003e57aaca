/*
 * Computes what each updatable field should show and writes the changed results into the text.
 * UpdateFields has pages laid out when page numbers matter, rebuilds the field table, computes all
 * results against the unchanged text, drops fields that sit inside other changed ones, and only
 * then replaces text from the last field towards the first. Header and footer fields are computed
 * while a page is laid out, so they depend on what the document's field state holds at that
 * moment: the page being laid out and counts stored by an earlier pass. UpdateStatisticsFields
 * fills those counts and lays the pages out again so that headers can read them. RefreshFields
 * wraps an update as an operation with a pagination before and after it.
 */
#include "editing/fields/FieldUpdate.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/fields/FieldState.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/Typing.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/FileUtils.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

namespace {

// Counted in UTF-16 units; NewResult and ComputeFieldResult both cut at this length, so a computed
// preview and the written text agree.
constexpr int32_t kResultLimit = 256;

// Decodes with code page 1252 whatever the system's own code page is, so byte strings such as
// formatted numbers and messages give the same result everywhere.
std::u16string Wide(std::string_view ansi) { return platform::BytesToUtf16(ansi, 1252); }


// Words and characters of the main text, counted with the selection set to it.
TDocStatistics CountMainText(TDoc& doc) {
    // The count works through the document's one selection, so the user's selection is copied
    // first and must be put back before returning.
    TCompoundFragment saved;
    saved.Assign(*doc.Selection);
    TFragment main;
    MainTextRange(doc, main);
    doc.Selection->SetSingle(main.Start.Par, main.Start.Offset, main.End.Par, main.End.Offset);
    doc.PushFlag(dfCountingStatistics);
    const TDocStatistics counts = CountStatistics(doc);
    doc.PopFlag();
    doc.Selection->Assign(saved);
    return counts;
}

// One pending replacement, collected first and applied later. Attributes of Format that are NotSet
// leave the old text's formatting alone; only NoteRefResult sets any, so for other field types the
// whole Format stays NotSet.
struct TUpdatedValue {
    TField* Field = nullptr;
    std::u16string Result;
    TCharFormat Format;
    TFragment Range{};
    // Set when the new result can overwrite the old characters in place, without moving text or
    // touching the field's marks.
    bool FastReplace = false;
};

// What one update shares between its fields.
struct TUpdateContext {
    TDoc& Doc;
    bool CountsDone = false;
    TDocStatistics Counts{};
    explicit TUpdateContext(TDoc& d) : Doc(d) {}
};

bool InHeaderFooterStory(const TDoc& doc, int32_t par) { return doc.StoryOf(par) == stHeadersFooters; }

// The page holding the line of a position; -1 when it is not laid out.
int32_t PageOfPosition(TDoc& doc, const TDocPos& pos) {
    TPar* par = doc.Par(pos.Par);
    if (!par || !par->Lines || par->Lines->empty()) return -1;
    int32_t line = par->LineAtOffset(pos.Offset, 0, false);
    if (line < 0 || line >= int32_t(par->Lines->size())) return -1;
    const TLine* l = (*par->Lines)[size_t(line)].get();
    return l && l->Page ? doc.PageIndexOf(l->Page) : -1;
}

// The index counts within the paragraph, so two results can be compared only when both positions
// are in the same paragraph. -1 means the paragraph is missing or has no lines.
int32_t LineOfPosition(TDoc& doc, const TDocPos& pos) {
    TPar* par = doc.Par(pos.Par);
    if (!par || !par->Lines) return -1;
    return par->LineAtOffset(pos.Offset, 0, false);
}

// The index of the page where a paragraph's first line lies; the number of
// laid-out pages when it has no page yet.
int32_t FirstPageOfPar(TDoc& doc, int32_t par) {
    const int32_t page = PageOfPosition(doc, TDocPos{par, 0, 0, 0});
    return page >= 0 ? page : int32_t(doc.Pages.size());
}

// Null for a field outside the main story: a header, footer or note paragraph has no section of
// its own here, so callers need a fallback.
TSection* SectionOfField(TDoc& doc, const TField& field) {
    return doc.StoryOf(field.Range.Start.Par) == stMain ? doc.SectionOf(field.Range.Start.Par) : nullptr;
}

// The section a field's section-dependent result is computed for: the one
// of the page being laid out or painted while its header or footer is
// updated, else the field's own.
TSection* CurrentSection(TDoc& doc, const TField& field) {
    if (doc.Flag(dfHeaderFooterFields) && doc.FieldSection) return doc.FieldSection;
    return SectionOfField(doc, field);
}

std::u16string NumberResult(const TField& field, int32_t number, int32_t style) {
    return Wide(FormatFieldNumber(field, number, style));
}

// --- Results by type ----------------------------------------------------------------

std::u16string StyleRefResult(TDoc& doc, TField& field) {
    if (!doc.Styles) return u"";
    int32_t style = -1;
    bool number = false;
    std::string name;
    const bool fromBottom = ParseStyleRefField(*doc.Styles, field.Instruction, style, number, name);
    auto notFound = [&] { return Wide("No paragraph with style \"" + name + "\" could be found!"); };
    // An unresolved style leaves -1, and the message then names what the instruction asked for
    // instead of searching for it.
    if (style < 0) return notFound();
    const int32_t mainEnd = doc.StoryEnd(stMain);
    auto qualifies = [&](int32_t p) {
        const TPar* par = doc.Par(p);
        if (!par || par->Format[paStyle] != style) return false;
        // A size of 1 is a paragraph with nothing but its end mark. It has no text to quote, but
        // it may still count when the field asks for the number, because its list label exists
        // without text.
        return par->Text.Size > 1 || (number && par->IsNumbered());
    };
    int32_t found = -1;
    // Both searches do nothing once `found` is set, so they can be chained and the first hit wins.
    // They clamp their start and end to the main story, which lets callers pass values such as -1
    // or one past the end.
    auto searchUp = [&](int32_t from) {
        for (int32_t p = std::min(from, mainEnd); p >= 0 && found < 0; --p)
            if (qualifies(p)) found = p;
    };
    auto searchDown = [&](int32_t from, int32_t to) {
        for (int32_t p = std::max(from, 0); p <= std::min(to, mainEnd) && found < 0; ++p)
            if (qualifies(p)) found = p;
    };
    const TFieldState& st = FieldStateOf(doc);
    // In a header or footer the search is centred on the page being laid out, not on the field:
    // first the page's own paragraphs, then upwards from the page, then downwards after it. A page
    // showing paragraphs 10 to 14 is tried first, then 9 down to 0, then 15 onwards.
    if (doc.Flag(dfHeaderFooterFields) && st.PageBeingLaidOut >= 0) {
        const int32_t p = st.PageBeingLaidOut;
        const TPage* page = p < int32_t(doc.Pages.size()) ? doc.Pages[size_t(p)].get() : nullptr;
        const TLine* firstLine = page ? page->FirstBodyLine() : nullptr;
        const TLine* lastLine = page ? page->LastBodyLine() : nullptr;
        if (firstLine && lastLine) {
            const int32_t first = firstLine->Par->Index;
            const int32_t last = std::min<int32_t>(lastLine->Par->Index, mainEnd);
            // The direction matters when several paragraphs on the page qualify: from the bottom
            // the last one wins, otherwise the first one.
            if (fromBottom) {
                for (int32_t q = last; q >= first && found < 0; --q)
                    if (qualifies(q)) found = q;
            } else {
                searchDown(first, last);
            }
            if (found < 0) searchUp(first - 1);
            if (found < 0) searchDown(last + 1, mainEnd);
        } else {
            // The page has no body text yet, or is not in the list. The nearest earlier page with
            // a body line supplies the starting paragraph, and without one the search starts at
            // the end of the main text.
            int32_t before = -1;
            for (int32_t q = std::min(p, int32_t(doc.Pages.size())) - 1; q >= 0 && before < 0; --q)
                if (const TLine* line = doc.Pages[size_t(q)]->LastBodyLine()) before = line->Par->Index;
            searchUp(before >= 0 ? before : mainEnd);
        }
    } else {
        // In the body the closest match above the field is preferred over any below it. The
        // field's own paragraphs are left out, so it cannot quote itself.
        searchUp(field.Range.Start.Par - 1);
        if (found < 0) searchDown(field.Range.End.Par + 1, mainEnd);
    }
    if (found < 0) return notFound();
    const TPar* par = doc.Par(found);
    if (number) {
        std::u16string label = par->GetListLabelText();
        // Without its follow character and trailing control characters and periods.
        while (!label.empty() && (label.back() < 32 || label.back() == u'.' || label.back() == u' ')) label.pop_back();
        if (label.empty())
            return Wide("The closest paragraph with style \"" + name + "\" does not include numbering!");
        return label;
    }
    TFragment text;
    // The last position is left out so that the paragraph's end mark does not become part of the
    // result; an empty paragraph gives 0 instead of a negative offset.
    MakeFragment(found, 0, found, std::max(ParLength(doc, found) - 1, 0), text);
    return GetFragmentWideText(doc, text, true);
}

// Gives the page of a bookmark, or its direction from the field when the relative form is asked
// for and both are on one page. "?" stands for a bookmark that is missing, is not in the text, or
// has no page yet.
std::u16string PageRefResult(TDoc& doc, TField& field) {
    bool hyperlink = false, relative = false;
    std::string name;
    ParseRefField(field.Instruction, hyperlink, relative, name);
    TField* bookmark = FindBookmark(doc, name);
    if (!bookmark) return u"?";
    TFragment range;
    if (!GetFieldRange(doc, *bookmark, range)) return u"?";
    const int32_t page = PageOfPosition(doc, range.Start);
    if (page < 0) {
        // The bookmark exists but its line is not laid out. The flag keeps UpdateStatisticsFields
        // from returning early the next time it is called.
        doc.SetFlag(dfPageFieldsStale, true);
        return u"?";
    }
    // The relative form needs a place in the text to compare with. A header repeats on many pages
    // and has none, so it gets the plain number.
    if (relative && !InHeaderFooterStory(doc, field.Range.Start.Par)) {
        const int32_t own = PageOfPosition(doc, field.Range.Start);
        if (own == page) {
            const int32_t bl = LineOfPosition(doc, range.Start), fl = LineOfPosition(doc, field.Range.Start);
            bool earlier = range.Start.Par < field.Range.Start.Par ||
                           (range.Start.Par == field.Range.Start.Par && bl < fl);
            if (range.Start.Par == field.Range.Start.Par && bl == fl)
                earlier = CompareDocPos(range.Start, field.Range.Start) < 0;
            return earlier ? u"above" : u"below";
        }
    }
    const TSection* section = nullptr;
    const int32_t number = PageNumberOfPage(doc, page, &section);
    std::u16string text = NumberResult(field, number, section ? section->PageNumberFormat : 0);
    if (relative && !InHeaderFooterStory(doc, field.Range.Start.Par)) return u"on page " + text;
    return text;
}

// Returns the mark of the note that the field refers to and also fills the record's Format, which
// lets an update change the look of a result whose text stays the same.
std::u16string NoteRefResult(TDoc& doc, TField& field, TUpdatedValue& record) {
    TField* ref = ResolveNoteRefField(field, doc);
    if (!ref) return Wide("Note reference not found!");
    TFragment range;
    if (!GetFieldRange(doc, *ref, range)) return Wide("Note reference not found!");
    bool hyperlink = false, noteFormat = false;
    std::string name;
    ParseNoteRefField(field.Instruction, hyperlink, noteFormat, name);
    doc.PushFlag(dfPlainCharFormats);
    // One position past the start is where the format of the reference's first character is read,
    // as in ReduceFormat. Without the format switch the field takes the format found at its own
    // start instead.
    if (noteFormat) {
        TDocPos after = range.Start;
        ++after.Offset;
        CharFormatAt(doc, after, record.Format);
    } else {
        CharFormatAt(doc, field.Range.Start, record.Format);
    }
    doc.PopFlag();
    // An automatically numbered note shows its current number; any other note shows the character
    // that stands in the text as its mark.
    if (ref->AutoNumber) return Wide(ref->NumberText);
    return std::u16string(1, CharAt(doc, range.Start.Par, range.Start.Offset));
}

double FieldDateTime(TDoc& doc, const TField& field) {
    switch (field.Type) {
    case 21: return doc.DocProps.Created;
    case 22: return doc.DocProps.Revised;
    case 23: return doc.DocProps.Printed;
    default: return NowDateTimeValue();
    }
}

// In the main text the words are counted at most once per update and kept in the context, so ten
// such fields cost one count. In a header or footer only stored counts are used, and until there
// are any the old text is returned, which UpdateFields sees as no change.
std::u16string StatisticsResult(TUpdateContext& ctx, TField& field) {
    TDoc& doc = ctx.Doc;
    const TFieldState& st = FieldStateOf(doc);
    const bool words = field.Type == ftNumWords;
    if (InHeaderFooterStory(doc, field.Range.Start.Par)) {
        if (!st.CountsStored) return GetFragmentWideText(doc, field.Range, true);
        return NumberResult(field, words ? st.StoredWordCount : st.StoredCharCount, 0);
    }
    if (!ctx.CountsDone) {
        ctx.Counts = CountMainText(doc);
        ctx.CountsDone = true;
    }
    return NumberResult(field, words ? ctx.Counts.Words : ctx.Counts.CharsNoSpaces, 0);
}

// Dispatches on the field type and returns the raw result, before the case switch and the length
// limit are applied. An unhandled type gives an empty string, which the callers turn into
// "(None)".
std::u16string ComputeResult(TUpdateContext& ctx, TField& field, TUpdatedValue& record) {
    TDoc& doc = ctx.Doc;
    // While results are being restored no type is computed: every field returns what it saved, so
    // neither page layout nor counts are needed.
    if (doc.Flag(dfRestoringResults)) return field.SavedResult;
    const bool inHeaderFooter = InHeaderFooterStory(doc, field.Range.Start.Par);
    const TFieldState& st = FieldStateOf(doc);
    switch (field.Type) {
    case ftStyleRef: return StyleRefResult(doc, field);
    case 15: return doc.DocProps.Title;
    case 16: return doc.DocProps.Subject;
    case 18: return doc.DocProps.Keywords;
    case 19: return doc.DocProps.Comments;
    case 17:
        if (doc.Flag(dfPreviewDocument)) return platform::Utf8ToUtf16(Options.General.UsrName);
        return doc.DocProps.Author;
    case 20:
        if (doc.Flag(dfPreviewDocument)) return platform::Utf8ToUtf16(Options.General.UsrName);
        // An empty last author falls back to the author, except in an untitled document, where it
        // stays empty and ends up as "(None)".
        return !doc.DocProps.LastAuthor.empty() || doc.Flag(dfUntitled) ? doc.DocProps.LastAuthor : doc.DocProps.Author;
    case 21: case 22: case 23: case ftDate: case ftTime: {
        doc.PushFlag(dfPlainCharFormats);
        // The language is read one position past the start, with plain formats, so that the date
        // is written in the language of the result's own text.
        const int32_t language = LanguageAt(doc, field.Range.Start.Par, field.Range.Start.Offset + 1);
        doc.PopFlag();
        return Wide(FormatFieldDate(field, uint32_t(language), FieldDateTime(doc, field)));
    }
    case ftNumPages: {
        // During layout the page list need not be complete, so a header never reads its size. It
        // shows the stored count, or keeps its old text until a count has been stored.
        if ((doc.Flag(dfUseStoredCounts) || inHeaderFooter) && !st.CountsStored)
            return GetFragmentWideText(doc, field.Range, true);
        const int32_t count = doc.Flag(dfUseStoredCounts) || inHeaderFooter ? st.StoredPageCount : int32_t(doc.Pages.size());
        return NumberResult(field, count, 0);
    }
    case ftNumWords:
    case ftNumChars: return StatisticsResult(ctx, field);
    case 29: {
        std::string name = doc.FileName;
        if (field.Instruction.find("\\p") == std::string::npos) {
            const size_t slash = name.find_last_of('/');
            if (slash != std::string::npos) name = name.substr(slash + 1);
        }
        return platform::Utf8ToUtf16(name);
    }
    case ftPage: {
        // A header field belongs to no single page, so it takes the index set by
        // SetPageBeingLaidOut. In the body the end of the range decides, and its start is asked
        // only when the end is not laid out.
        const int32_t page = doc.Flag(dfHeaderFooterFields) ? st.PageBeingLaidOut : [&] {
            const int32_t p = PageOfPosition(doc, field.Range.End);
            return p >= 0 ? p : PageOfPosition(doc, field.Range.Start);
        }();
        if (page < 0) return u"?";
        const TSection* section = nullptr;
        const int32_t number = doc.Flag(dfHeaderFooterFields) && doc.FieldSection
                                   ? PageNumberInSection(doc, page, doc.FieldSection, &section)
                                   : PageNumberOfPage(doc, page, &section);
        // The number and its format may come from different sections: one that continues the count
        // of the section before it still writes the number in its own format. `section` serves
        // only when the field has no section of its own.
        const TSection* own = CurrentSection(doc, field);
        if (!own) own = section;
        return NumberResult(field, number, own ? own->PageNumberFormat : 0);
    }
    case ftPageRef: return PageRefResult(doc, field);
    case ftSection: {
        const TSection* s = CurrentSection(doc, field);
        return NumberResult(field, s ? s->Index + 1 : 1, 0);
    }
    case ftSectionPages: {
        TSection* s = CurrentSection(doc, field);
        if ((doc.Flag(dfUseStoredCounts) || inHeaderFooter) && !st.CountsStored)
            return GetFragmentWideText(doc, field.Range, true);
        int32_t count = 1;
        // The live page count is used only for the main text. Otherwise the stored list, indexed
        // by section, is read, and a section the list does not cover gives 1.
        if (s && !doc.Flag(dfUseStoredCounts) && !inHeaderFooter) count = s->PageCount();
        else if (s && size_t(s->Index) < st.StoredSectionPages.size()) count = st.StoredSectionPages[size_t(s->Index)];
        return NumberResult(field, count, 0);
    }
    case 69: {
        int64_t size = doc.DocProps.FileSize;
        // Whole-number division drops the rest: 1536 bytes with "\k" give 1, and 1000 bytes give
        // 0.
        if (field.Instruction.find("\\k") != std::string::npos) size /= 1024;
        else if (field.Instruction.find("\\m") != std::string::npos) size /= 1048576;
        return NumberResult(field, int32_t(size), 0);
    }
    case ftNoteRef: return NoteRefResult(doc, field, record);
    default: return std::u16string();
    }
}

bool IsWordChar(char16_t c) { return platform::IsCharAlphaNumeric(c); }

// The instruction's case switch over a result (numbers had theirs already;
// applying a case twice changes nothing).
std::u16string ApplyCase(const TField& field, std::u16string text) {
    // The first match wins, in the order Upper, Lower, FirstCap, Caps, and the search is
    // case-sensitive. Both capital forms lower the text first: "hELLO big world" becomes "Hello
    // big world" with FirstCap and "Hello Big World" with Caps.
    const std::string& in = field.Instruction;
    if (in.find("Upper") != std::string::npos) return platform::ToUpper(text);
    if (in.find("Lower") != std::string::npos) return platform::ToLower(text);
    const bool firstCap = in.find("FirstCap") != std::string::npos;
    if (!firstCap && in.find("Caps") == std::string::npos) return text;
    text = platform::ToLower(text);
    bool inRun = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool word = IsWordChar(text[i]);
        // A letter is raised only where a run of word characters begins. FirstCap also requires
        // index 0, so a text that opens with a bracket stays in lower case.
        if (word && !inRun && (!firstCap || i == 0)) text[i] = platform::ToUpper(std::u16string(1, text[i]))[0];
        inRun = word;
    }
    return text;
}

// Limits the fast replacement to characters that keep their value when ApplyRecord narrows them to
// single bytes. "(None)" fails because of its brackets and takes the full route.
bool IsPlainAlnum(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
}

// The format attributes of `record` that differ from the old result's first character.
bool ReduceFormat(TDoc& doc, const TFragment& range, TCharFormat& format) {
    TCharFormat old;
    doc.PushFlag(dfPlainCharFormats);
    TDocPos first = range.Start;
    ++first.Offset;
    CharFormatAt(doc, first, old);
    doc.PopFlag();
    bool any = false;
    // Clears each attribute the old text already has, so that only real differences are applied.
    // With every attribute NotSet the result is false and no formatting step follows.
    for (int32_t a = 0; a < CharAttributeCount; ++a) {
        if (format[a] == NotSet) continue;
        if (format[a] == old[a]) format[a] = NotSet;
        else any = true;
    }
    return any;
}

// Whether a header/footer field's result holds something update must not overwrite.
bool ResultHoldsObjects(const TDoc& doc, const TFragment& range) {
    const TPar* par = doc.Par(range.Start.Par);
    // A missing paragraph counts as holding something, which makes the caller leave the field
    // alone.
    if (!par) return true;
    bool holds = false;
    field_detail::ForEachTag(*par, [&](uint8_t kind, int32_t value, int32_t chars) {
        const bool inside = chars >= range.Start.Offset && chars < range.End.Offset;
        if (inside && (kind == tkPicture || kind == tkOleObject)) holds = true;
        if (inside && kind == tkSpecialChar && (value & 0xFF) >= 2 && (value & 0xFF) <= 5) holds = true;
        // Both ends are excluded because the field's own marks lie there. For a range from 4 to 9,
        // marks at 4 and 9 are ignored, while one at 6 belongs to something nested and blocks the
        // update.
        if (chars > range.Start.Offset && chars < range.End.Offset && IsFieldMarkKind(kind)) holds = true;
    });
    return holds;
}

// Writes one result as steps of the open operation and moves `caret` along with the text. The
// record's range must still be valid, so callers apply records from the last to the first.
void ApplyRecord(TDoc& doc, TUpdatedValue& record, TDocPos& caret) {
    TField& field = *record.Field;
    const TFragment& range = record.Range;
    // Old and new text have the same length here, so marks, caret and other ranges all keep their
    // places. The step is carried out first and then handed to the operation.
    if (record.FastReplace) {
        std::string bytes(record.Result.begin(), record.Result.end());
        auto step = std::make_unique<TFastReplaceTextOperation>(doc, range.Start.Par, range.Start.Offset, std::move(bytes));
        step->Redo();
        AddSubOperation(doc, std::move(step));
        return;
    }
    // The marks are taken out before the old text is replaced, so that its deletion cannot take
    // them along; they go back around the new text at the end.
    AddFieldMarkOperation(doc, field, range.End.Par, range.End.Offset, -1, true, fmwEnd);
    AddFieldMarkOperation(doc, field, range.Start.Par, range.Start.Offset, -1, true, fmwStart);
    TCharFormat format = record.Format;
    // Must run before ReplaceText, because it reads the format of the old first character.
    const bool formatted = ReduceFormat(doc, range, format);
    TMemory text;
    text.Append(record.Result.data(), int32_t(record.Result.size() * sizeof(char16_t)));
    // Formats are read plain: the result takes the format of the text it replaces.
    doc.PushFlag(dfKeyboardLanguageOff);
    doc.PushFlag(dfPlainCharFormats);
    ReplaceText(doc, range.Start, range.End, text, ifWideText);
    doc.PopFlags(2);
    TDocPos end = range.Start;
    end.Offset += int32_t(record.Result.size());
    const int32_t oldLength = range.Start.Par == range.End.Par ? range.End.Offset - range.Start.Offset : -1;
    // A caret inside the old result goes to the end of the new one, and a caret further on shifts
    // by the change in length. If 5 to 8 is replaced by five characters, a caret at 7 goes to 10
    // and one at 12 goes to 14. A caret at or before the start stays.
    if (caret.Par == range.End.Par && range.Start.Par == range.End.Par && CompareDocPos(caret, range.Start) > 0) {
        if (CompareDocPos(caret, range.End) <= 0) caret = end;
        else caret.Offset += int32_t(record.Result.size()) - oldLength;
    }
    if (formatted) {
        TFragment result{range.Start, end};
        FormatFont(doc, nullptr, &result, format, 0);
    }
    TPar* sp = doc.Par(range.Start.Par);
    if (!sp) return;
    AddFieldMarkOperation(doc, field, range.Start.Par, range.Start.Offset, -1, false, fmwStart);
    AddFieldMarkOperation(doc, field, end.Par, end.Offset, -1, false, fmwEnd);
}

}  // namespace

// RefreshFields updates exactly this set. UpdateStatisticsFields uses it without the page and
// section types to decide whether headers and footers need another pass.
TFieldTypeSet AutoUpdatedFieldTypes() {
    return FieldTypes({10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29, 31, 32, 33, 37, 65, 66, 69, 72});
}

// Asking for one of these types makes UpdateFields paginate before computing anything.
// UpdateFields tests ftPage next to this set.
TFieldTypeSet PageDependentFieldTypes() { return FieldTypes({10, 26, 37, 66, 72}); }

namespace {
// The page section of the first paragraph on the page (or on the nearest
// page before it with text), found from the page's own lines: asking the
// document walks every line, which an update of many fields cannot afford.
TSection* SectionOfPageIndex(TDoc& doc, int32_t page) {
    if (doc.Sections.empty()) return nullptr;
    // The index is capped at the last page, so a page that is only now being laid out takes the
    // section of the nearest text before it.
    for (int32_t i = std::min(page, int32_t(doc.Pages.size()) - 1); i >= 0; --i) {
        const TPage* p = doc.Pages[size_t(i)].get();
        if (const TLine* line = p ? p->FirstBodyLine() : nullptr) return doc.PageSectionOf(line->Par->Index);
    }
    // Reached only when neither the page nor any page before it has a body line.
    return doc.SectionOfPage(page);
}
}  // namespace

int32_t PageNumberOfPage(TDoc& doc, int32_t pageIndex, const TSection** sectionOut) {
    return PageNumberInSection(doc, pageIndex, SectionOfPageIndex(doc, pageIndex), sectionOut);
}

// Counts from the nearest section, going backwards, that sets its own start number. If that start
// is 5 and the section begins on page index 3, page index 4 gets 5 + 4 - 3 = 6. When no section
// sets a start, the result is the plain page index plus one.
int32_t PageNumberInSection(TDoc& doc, int32_t pageIndex, TSection* section, const TSection** sectionOut) {
    if (sectionOut) *sectionOut = section;
    if (!section) return pageIndex + 1;
    // A start of 0 or less continues the numbering of the section before.
    for (int32_t i = section->Index; i >= 0; --i) {
        const TSection* s = doc.Sections[size_t(i)].get();
        if (s->PageNumberStart <= 0) continue;
        // The caller gets the section that supplied the start number, which may be an earlier one
        // than the section passed in.
        if (sectionOut) *sectionOut = s;
        // A section whose first paragraph has no page yet is taken to begin on the page after the
        // last one laid out, so that page gets exactly the start number.
        return s->PageNumberStart + pageIndex - FirstPageOfPar(doc, s->FirstPar);
    }
    return pageIndex + 1;
}

// Must be set before a page's header or footer fields are computed. With a negative index a page
// field there gives "?", and a style reference searches from its own paragraph instead of from a
// page.
void SetPageBeingLaidOut(TDoc& doc, int32_t pageIndex) { FieldStateOf(doc).PageBeingLaidOut = pageIndex; }

// Returns what an update would show without writing it to the text; any format a note reference
// yields is dropped.
std::u16string ComputeFieldResult(TDoc& doc, TField& field) {
    RebuildFieldTable(doc);
    TUpdateContext ctx(doc);
    TUpdatedValue record;
    record.Field = &field;
    std::fill(std::begin(record.Format.Values), std::end(record.Format.Values), NotSet);
    std::u16string result = ApplyCase(field, ComputeResult(ctx, field, record));
    // Cuts at whichever comes first. A line end at 40 in 300 characters leaves 40, and without a
    // line end `find` returns the largest value, so the limit of 256 applies.
    result = result.substr(0, std::min(result.find(u'\r'), size_t(kResultLimit)));
    return result.empty() ? u"(None)" : result;
}

namespace {

// A field's result as an update writes it: cut to the limit and at its
// first line end, "(None)" for nothing; the record names the field.
std::u16string NewResult(TUpdateContext& ctx, TField& field, TUpdatedValue& record) {
    record.Field = &field;
    // A copy, because ApplyRecord needs the place of the old result as it was when the value was
    // computed.
    record.Range = field.Range;
    std::fill(std::begin(record.Format.Values), std::end(record.Format.Values), NotSet);
    std::u16string result = ApplyCase(field, ComputeResult(ctx, field, record));
    if (int32_t(result.size()) > kResultLimit) result.resize(size_t(kResultLimit));
    result = result.substr(0, result.find(u'\r'));
    // The result is never empty, so there is always some text between the two marks.
    return result.empty() ? u"(None)" : result;
}

// Page numbers are those of the printed pages: a document in Draft view is
// laid out as pages for the length of an update and goes back afterwards.
class TPageLayoutForUpdate {
public:
    // Does nothing unless the document is in Draft view and pages are needed. It only clears the
    // old layout, so the caller has to paginate afterwards, as UpdateFields does right away.
    TPageLayoutForUpdate(TDoc& doc, bool needed) : doc_(doc), active_(needed && doc.ViewMode == vmDraft) {
        if (!active_) return;
        origin_[0] = doc.ScrollOrigin[0];
        origin_[1] = doc.ScrollOrigin[1];
        for (int32_t flag : {dfNoViewUpdate, dfNoFitZoom, dfNoRelayout}) doc.PushFlag(flag);
        doc.ViewMode = vmPrintLayout;
        ClearLayout(doc);
    }
    // Runs on every way out of UpdateFields, including the early returns. The draft layout is
    // rebuilt while the three flags are still pushed, and the scroll position is put back last,
    // after the relayout.
    ~TPageLayoutForUpdate() {
        if (!active_) return;
        doc_.ViewMode = vmDraft;
        ClearLayout(doc_);
        RepaginateAll(doc_);
        doc_.PopFlags(3);
        doc_.ScrollOrigin[0] = origin_[0];
        doc_.ScrollOrigin[1] = origin_[1];
        RequestFullRefresh(doc_);
    }
    TPageLayoutForUpdate(const TPageLayoutForUpdate&) = delete;
    TPageLayoutForUpdate& operator=(const TPageLayoutForUpdate&) = delete;

private:
    TDoc& doc_;
    bool active_;
    int32_t origin_[2] = {0, 0};
};

}  // namespace

// Updates fields of the given types in `range` if there is one, else in `fragment`, else in the
// whole main text. All results are computed before any text changes, so no field reads another
// one's half-finished update.
void UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TFragment* range, const TFieldTypeSet& types) {
    const bool pageDependent = (types & PageDependentFieldTypes()).any() || FieldTypeIn(types, ftPage);
    // Header and footer fields are updated from within a page's layout or painting, where a full
    // pagination would start a second layout inside the first. Restored results need no page
    // numbers at all.
    const bool paginate = pageDependent && !doc.Flag(dfHeaderFooterFields) && !doc.Flag(dfRestoringResults);
    TPageLayoutForUpdate pageLayout(doc, paginate);
    if (paginate) RepaginateAll(doc);
    RebuildFieldTable(doc);
    if (doc.FieldTable.empty()) return;

    TCompoundFragment ranges;
    if (range) {
        ranges.SetSingle(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
    } else if (fragment) {
        ranges.Assign(*fragment);
    } else {
        TFragment main;
        MainTextRange(doc, main);
        ranges.SetSingle(main.Start.Par, main.Start.Offset, main.End.Par, main.End.Offset);
    }
    const bool headerFooter = InHeaderFooterStory(doc, ranges.Items(0).Start.Par);

    TUpdateContext ctx(doc);
    std::vector<TUpdatedValue> records;
    std::unordered_set<const TField*> seen;
    // Ranges and candidates are both walked from the end, so the records are collected last field
    // first, which is the order in which they can be applied without moving the ranges still to
    // come.
    for (int32_t i = ranges.Count() - 1; i >= 0; --i) {
        const TFragment r = ranges.Items(i);
        int32_t first, last;
        FindFieldCandidates(doc, r, first, last);
        if (first < 0) continue;
        // A copy, because computing a result can bring the table up to date again, while `first`
        // and `last` are indices into this order.
        const std::vector<TField*> candidates = FieldsByPosition(doc);
        for (int32_t k = last; k >= first; --k) {
            TField* f = candidates[size_t(k)];
            if (f->Kind != fkField || !FieldTypeIn(types, f->Type) || seen.count(f)) continue;
            // An empty field has no extent to intersect, so its position is tested, and the end of
            // the range counts as inside: with a range from 10 to 20, an empty field at 20 is
            // still updated.
            const bool empty = FragmentIsEmpty(f->Range);
            if (empty ? !DocPosInFragment(f->Range.Start, r) && CompareDocPos(f->Range.Start, r.End) != 0
                      : !IntersectFragments(nullptr, f->Range, r))
                continue;
            // Remembered before the checks below, so a field that touches several ranges is looked
            // at once, even if it is then skipped.
            seen.insert(f);
            // ResultHoldsObjects scans only the start paragraph, so a header field that spans
            // paragraphs is ruled out first.
            if (InHeaderFooterStory(doc, f->Range.Start.Par) &&
                (f->Range.Start.Par != f->Range.End.Par || ResultHoldsObjects(doc, f->Range)))
                continue;
            TUpdatedValue record;
            std::u16string result = NewResult(ctx, *f, record);
            const std::u16string old = GetFragmentWideText(doc, f->Range, true);
            // Only a copy is reduced; ApplyRecord reduces the record's own format again when it
            // writes.
            TCharFormat reduced = record.Format;
            const bool formatDiffers = ReduceFormat(doc, f->Range, reduced);
            // Unchanged fields produce no record. If none changed, the function returns before it
            // touches the caret, the selection or the post actions.
            if (result == old && !formatDiffers) continue;
            record.Result = std::move(result);
            // "12" to "13" qualifies, while "9" to "10" does not, because the length changes and
            // the text behind it has to move.
            record.FastReplace = record.Result.size() == old.size() && f->Range.Start.Par == f->Range.End.Par &&
                                 IsPlainAlnum(record.Result) && IsPlainAlnum(old) && !formatDiffers;
            records.push_back(std::move(record));
        }
    }
    if (records.empty()) return;

    // A field inside another recomputed field goes with the outer one's new
    // result: by start, the longest first, each record against the one
    // reaching furthest before it.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = CompareDocPos(records[a].Range.Start, records[b].Range.Start);
        return c != 0 ? c < 0 : CompareDocPos(records[a].Range.End, records[b].Range.End) > 0;
    });
    std::vector<uint8_t> nested(records.size(), 0);
    const TUpdatedValue* widest = nullptr;
    for (size_t i : order) {
        const TUpdatedValue& r = records[i];
        // With an outer field from 5 to 40, one from 10 to 20 is nested and dropped, while one
        // from 30 to 60 reaches past 40, stays, and becomes the widest. Two fields with exactly
        // the same range are both kept.
        if (widest && !SameFragment(widest->Range, r.Range) && CompareDocPos(r.Range.Start, widest->Range.End) < 0 &&
            CompareDocPos(r.Range.End, widest->Range.End) <= 0)
            nested[i] = 1;
        if (!widest || CompareDocPos(r.Range.End, widest->Range.End) > 0) widest = &r;
    }
    std::vector<TUpdatedValue> kept;
    // Keeps the order of collection, last field first, not the sorted order used for the nesting
    // test.
    for (size_t i = 0; i < records.size(); ++i)
        if (!nested[i]) kept.push_back(std::move(records[i]));

    // Limits the next rescan to the paragraphs of this header or footer, which spares a scan of
    // the whole document for each page.
    if (headerFooter) SetFieldDirtyRange(doc, ranges.Items(0).Start.Par, ranges.Items(ranges.Count() - 1).End.Par);
    TDocPos caret = doc.Caret;
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    for (TUpdatedValue& r : kept) {
        if (!FieldMarkValue(doc, r.Field)) continue;
        const int32_t before = int32_t(r.Range.End.Offset - r.Range.Start.Offset);
        ApplyRecord(doc, r, caret);
        // The saved selection still holds the old offsets, so it is shifted for each replacement
        // within one paragraph.
        if (!doc.Flag(dfKeepSelection) && !selection.IsCaret() && r.Range.Start.Par == r.Range.End.Par)
            selection.ShiftForReplace(r.Range.Start, before, int32_t(r.Result.size()));
    }
    if (headerFooter) {
        // The rebuild has to come before the reset, while the narrowed range is still in force.
        RebuildFieldTable(doc);
        ResetFieldDirtyRange(doc);
    }
    doc.SetFlag(dfFieldTableDirty, true);
    // The caret stays in its story, before its paragraph's mark.
    const int32_t story = doc.StoryOf(doc.Caret.Par);
    caret.Par = std::clamp(caret.Par, doc.StoryStart(story), doc.StoryEnd(story));
    caret.Offset = std::clamp(caret.Offset, 0, std::max(ParLength(doc, caret.Par) - 1, 0));
    doc.PostActions->Caret = caret;
    doc.PostActions->Selection->Assign(selection);
    // The post actions carry the selection for an operation that is still open; with none open it
    // is also set directly.
    if (doc.OpenOperations.empty()) doc.Selection->Assign(selection);
    MergePostActions(doc);
}

// Paginates before the update so that page results are read from a current layout, and again
// afterwards because new results may have changed line and page breaks.
void RefreshFields(TDoc& doc, const TCompoundFragment* fragment, const TFragment* range) {
    RepaginateAll(doc);
    TFieldTypeSet set = AutoUpdatedFieldTypes();
    // The order is fragment, range, types. The entries are plain pointers, so `set` must stay
    // alive until the operation has run.
    void* args[] = {const_cast<TCompoundFragment*>(fragment), const_cast<TFragment*>(range), &set};
    ExecuteOperation(doc, okUpdateFields, args);
    if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
    RepaginateAll(doc);
}

namespace {

// PAGE fields in the main text show the page they are laid out on, as those
// of headers do: a file stores whatever its writer last saw ("0" or "1"),
// and an edit may move the field to another page. Their results change in
// place, outside the undo history, as a header's do for each page; a new
// result may move text, so the layout runs again until the numbers hold.
void UpdateBodyPageFields(TDoc& doc) {
    if (doc.Pages.empty()) return;
    // A number growing from "9" to "10" can push text to the next page and change other numbers,
    // hence another pass. The limit of three ends the loop if the layout keeps switching between
    // two states.
    for (int pass = 0; pass < 3; ++pass) {
        RebuildFieldTable(doc);
        TUpdateContext ctx(doc);
        std::vector<TUpdatedValue> records;
        for (TField* f : FieldsByPosition(doc)) {
            // A field that spans paragraphs, or whose start has no page, keeps its text.
            if (f->Kind != fkField || f->Type != ftPage || doc.StoryOf(f->Range.Start.Par) != stMain ||
                f->Range.Start.Par != f->Range.End.Par || PageOfPosition(doc, f->Range.Start) < 0)
                continue;
            TUpdatedValue record;
            std::u16string result = NewResult(ctx, *f, record);
            if (result == GetFragmentWideText(doc, f->Range, true)) continue;
            record.Result = std::move(result);
            records.push_back(std::move(record));
        }
        if (records.empty()) return;
        const TDocPos caret = doc.Caret;
        // ApplyRecord adjusts this copy, and it is assigned only after the operation has closed
        // and its post actions are restored.
        TDocPos moved = caret;
        doc.PushFlagOff(dfScreenUpdates);
        BeginOperation(doc, nullptr);
        SavePostActions(doc);
        // From the last, so the ranges of those before stay where they are.
        for (size_t i = records.size(); i-- > 0;) ApplyRecord(doc, records[i], moved);
        RestorePostActions(doc);
        EndOperationScope(doc);
        doc.Caret = moved;
        // The layout is rebuilt while screen updates are still off, so only the finished pages are
        // painted.
        ClearLayout(doc);
        RepaginateAll(doc);
        doc.PopFlag();
        // The replacements moved ranges, so the next pass has to rescan them before it compares
        // results.
        doc.SetFlag(dfFieldTableDirty, true);
        doc.Repaint();
    }
}

}  // namespace

// Does its work only when page fields are marked stale. Page fields in the body come first,
// because their new text can change the number of pages that is stored for headers and footers
// afterwards.
void UpdateStatisticsFields(TDoc& doc) {
    if (!doc.Flag(dfPageFieldsStale) || doc.Flag(dfStatisticsSuppressed)) return;
    UpdateBodyPageFields(doc);
    TFieldState& st = FieldStateOf(doc);
    TFieldTypeSet others = AutoUpdatedFieldTypes();
    others.reset(ftPage);
    others.reset(ftSection);
    if (HeaderFooterHasFields(doc, others)) {
        // Counting goes through the whole main text, so it is done only when a header or footer
        // shows such a count.
        if (HeaderFooterHasFields(doc, FieldTypes({ftNumWords, ftNumChars}))) {
            const TDocStatistics counts = CountMainText(doc);
            st.StoredWordCount = counts.Words;
            st.StoredCharCount = counts.CharsNoSpaces;
        }
        st.StoredPageCount = int32_t(doc.Pages.size());
        // Filled in the order of doc.Sections, because ComputeResult looks the counts up by
        // section index.
        st.StoredSectionPages.clear();
        for (const auto& s : doc.Sections) st.StoredSectionPages.push_back(s->PageCount());
        // Must be set before the pagination below; until then header and footer count fields just
        // return their old text.
        st.CountsStored = true;
        // Every page's header and footer again, reading the new counts.
        const TDocPos caret = doc.Caret;
        doc.SetFlag(dfUseStoredCounts, true);
        doc.PushFlagOff(dfScreenUpdates);
        doc.PushFlag(dfNoFitZoom);
        Paginate(doc, 0, PaginateToEnd, 0);
        doc.PopFlags(2);
        doc.Caret = caret;
        doc.Repaint();
    }
    // Cleared in every case that gets this far, so later updates read live counts again and the
    // next call returns at once until something marks the page fields stale.
    doc.SetFlag(dfUseStoredCounts, false);
    doc.SetFlag(dfPageFieldsStale, false);
}
