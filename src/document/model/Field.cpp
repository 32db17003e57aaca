#include "document/model/Field.h"

#include <cmath>

#include "document/model/Doc.h"
#include "foundation/text/ListNumberText.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"
#include "foundation/text/DateFormats.h"
#include "platform/text/Unicode.h"

namespace {

using TFieldTableUpdater = void (*)(TDoc&);
TFieldTableUpdater& FieldTableUpdater() {
    static TFieldTableUpdater update = nullptr;
    return update;
}

constexpr uint32_t kAnsiCodePage = 1252;

// Letters and digits of code page 1252, for the Caps switch.
bool IsAnsiAlphaNumeric(uint8_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c >= 0xA0) return platform::IsCharAlphaNumeric(c);  // the Latin-1 half maps one to one
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return true;
    default: return false;
    }
}

std::string Upper(std::string_view s) { return platform::UpperBytes(s, kAnsiCodePage); }
std::string Lower(std::string_view s) { return platform::LowerBytes(s, kAnsiCodePage); }

// Days since 1899-12-30 (the fraction the time of day) as calendar parts;
// false for values no calendar date has (years 1..9999 only).
bool DateTimeToParts(double dateTime, TDateTimeParts& parts) {
    if (!std::isfinite(dateTime) || dateTime < -693593.0 || dateTime >= 2958466.0) return false;
    double whole = std::trunc(dateTime);
    double fraction = std::fabs(dateTime - whole);
    int64_t seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) seconds = 86399;
    // Civil date from a day count (days since 1970-01-01).
    int64_t z = int64_t(whole) - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    parts.Year = int(year);
    parts.Month = int(month);
    parts.Day = int(day);
    parts.Hour = int(seconds / 3600);
    parts.Minute = int(seconds / 60 % 60);
    parts.Second = int(seconds % 60);
    int64_t dow = (int64_t(whole) + 6) % 7;  // 1899-12-30 was a Saturday
    parts.DayOfWeek = int(dow < 0 ? dow + 7 : dow);
    return true;
}

std::string DefaultPicture(uint32_t language, bool time) {
    int index = time ? DateFormatDateCount(language) : 0;
    if (Options.DateTimeFormats) return Options.DateTimeFormats->LangInfo(language).Picture(index);
    return BuiltInDateTimePicture(language, index);
}

// The innermost note reference whose range holds pos.
TField* NoteReferenceAt(TDoc& doc, const TDocPos& pos) {
    TField* best = nullptr;
    TDocPos bestStart{};
    for (const auto& owned : doc.FieldTable) {
        TField* f = owned.get();
        if (!f || f->Kind != fkNoteReference) continue;
        TFragment range = f->Range;
        if (auto lookup = GetDocFieldLookups().FieldRange) lookup(doc, *f, range);
        if (CompareDocPos(range.Start, pos) > 0 || CompareDocPos(pos, range.End) >= 0) continue;
        if (!best || CompareDocPos(range.Start, bestStart) >= 0) best = f, bestStart = range.Start;
    }
    return best;
}

}  // namespace

bool FieldHasHyperlinkSwitch(const TField& field) {
    bool hyperlink = false, other = false;
    std::string bookmark;
    if (field.Type == ftPageRef) ParseRefField(field.Instruction, hyperlink, other, bookmark);
    else if (field.Type == ftNoteRef) ParseNoteRefField(field.Instruction, hyperlink, other, bookmark);
    return hyperlink;
}

std::string FieldTypeName(const TField& field) {
    std::string_view name = FieldTypeNameOf(field.Type);
    if (!name.empty()) return std::string(name);
    std::string_view instruction = field.Instruction;
    std::string_view first = instruction.substr(0, instruction.find(' '));
    return std::string(first.empty() ? instruction : first);
}

std::string FormatFieldNumber(const TField& field, int32_t number, int32_t defaultStyle) {
    return ApplyFieldCase(field, NumberToText(number, FieldNumberStyle(field.Instruction, defaultStyle)));
}

std::string FormatFieldDate(const TField& field, uint32_t language, double dateTime) {
    TDateTimeParts parts;
    if (dateTime == 0 || !DateTimeToParts(dateTime, parts)) return {};
    std::string picture = GetDatePicture(field.Instruction);
    if (picture.empty()) picture = DefaultPicture(language, field.Type == ftTime);
    return ApplyFieldCase(field, FormatDateTimePicture(picture, language, parts));
}

std::string ApplyFieldCase(const TField& field, const std::string& text) {
    const std::string& in = field.Instruction;
    if (in.find("Upper") != std::string::npos) return Upper(text);
    if (in.find("Lower") != std::string::npos) return Lower(text);
    if (in.find("FirstCap") != std::string::npos) {
        std::string s = Lower(text);
        if (!s.empty()) s = Upper(s.substr(0, 1)) + s.substr(1);
        return s;
    }
    if (in.find("Caps") != std::string::npos) {
        std::string s = Lower(text);
        bool inRun = false;
        for (char& c : s) {
            bool alnum = IsAnsiAlphaNumeric(uint8_t(c));
            if (alnum && !inRun) c = Upper(std::string_view(&c, 1))[0];
            inRun = alnum;
        }
        return s;
    }
    return text;
}

bool SetNoteNumber(TField& noteReference, const TSection& section, int32_t number) {
    noteReference.Number = number;
    bool endnote = noteReference.NoteText && noteReference.NoteText->NoteKind == nkEndnote;
    const TNoteOptions& options = endnote ? section.EndnoteOptions : section.FootnoteOptions;
    std::string text = NumberFormatText(number, options.NumberFormat);
    if (text == noteReference.NumberText) return false;
    noteReference.NumberText = std::move(text);
    return true;
}

TField* ResolveNoteRefField(const TField& field, TDoc& doc) {
    if (auto update = FieldTableUpdater()) update(doc);
    bool hyperlink = false, noteFormat = false;
    std::string name;
    ParseNoteRefField(field.Instruction, hyperlink, noteFormat, name);
    const TField* bookmark = nullptr;
    for (const TField* b : doc.Bookmarks)
        if (b && b->Instruction == name) {
            bookmark = b;
            break;
        }
    if (!bookmark) return nullptr;
    TFragment range = bookmark->Range;
    if (auto lookup = GetDocFieldLookups().FieldRange) lookup(doc, *bookmark, range);
    if (TField* ref = NoteReferenceAt(doc, range.Start)) return ref;
    if (!FragmentIsEmpty(range) && range.End.Offset > 0) {
        TDocPos before = range.End;
        --before.Offset;
        return NoteReferenceAt(doc, before);
    }
    return nullptr;
}

void SetFieldTableUpdater(void (*update)(TDoc& doc)) { FieldTableUpdater() = update; }

void UpdateFieldTable(TDoc& doc) {
    if (auto update = FieldTableUpdater()) update(doc);
}
