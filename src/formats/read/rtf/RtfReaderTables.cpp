// The RTF reader's table destinations: fonts, colours, the stylesheet and
// the information group's dates and generator.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/Units.h"
#include "formats/read/rtf/RtfReaderState.h"

namespace {

// Reads the destinations that later text refers to by number, plus dates and the generator. Each
// reader starts with its group's leading word passed and walks to the closing brace, even when a
// limit stops it from storing more. Fonts go to Fonts, colours to Colors and styles to Doc.Styles,
// or to Result.CharStyles and ImportStyles for character styles. ReadStylesheet prepares style 0,
// lets ReadStyleEntry handle the entries, and resolves references between styles after the last
// one. The two share CurStyle and TabTable, which must not carry anything over to the next entry.
// AnsiCharset has to be known before the font table, as fonts without a charset take it.
constexpr size_t kMaxFonts = 4096;
constexpr size_t kMaxColors = 4096;
constexpr int kMaxStyles = 4096;
constexpr size_t kMaxNameLength = 255;

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counts the year from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March. For 1970-01-01 the year is 1969, giving era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0, and the result is 25569.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;  // 25569: 1970-01-01 in these days
}

bool ValidDate(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index into kDays. A year of 0, which ReadDate
    // leaves when no year is given, fails here too.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // By this rule 2000 is a leap year and 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// The family bits a font-table family word gives; 0xFF for other words.
uint8_t FontFamilyOfWord(int32_t index) {
    // The family fills the high four bits and leaves the low four to the pitch. Zero is a real
    // answer (rwFnil), so 0xFF marks a word that names no family.
    switch (index) {
    case rwFnil: return 0x00;
    case rwFroman: return 0x10;
    case rwFswiss: return 0x20;
    case rwFmodern: return 0x30;
    case rwFscript: return 0x40;
    case rwFdecor: return 0x50;
    default: return 0xFF;
    }
}

// Cuts line ends, spaces and semicolons from the end of the name, so "Arial; " becomes "Arial".
// The cast to uint8_t keeps bytes from 0x80 up from looking like control characters where char is
// signed.
void TrimFontName(std::string& name) {
    while (!name.empty() && (uint8_t(name.back()) <= 13 || name.back() == ' ' || name.back() == ';')) name.pop_back();
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
}

}  // namespace

// --- Fonts --------------------------------------------------------------------------

void TRtfReader::ReadFontTable() {
    std::vector<TDocFontInfo> read;
    // One entry, with or without its own braces.
    auto readEntry = [&]() {
        // Called with Pos on the entry's first character. For a braced entry that is "{", which
        // raises depth to 1 on the first turn; an unbraced one stays at depth 0.
        TDocFontInfo info;
        int32_t depth = 0;
        bool done = false;
        const size_t before = Pos;
        while (!done && Pos < End) {
            const char ch = Input[Pos];
            if (ch == ';') {
                ++Pos;
                // A semicolon ends an unbraced entry. Within braces it is just passed, and the
                // closing brace ends the entry.
                if (depth <= 0) done = true;
            } else if (ch == '\\' && IsRtfLetter(Peek(1))) {
                TRtfToken token;
                const int32_t index = TakeControlWord(token);
                if (index == rwF) info.Number = RtfWordParameter(token);
                else if (index == rwFcharset) {
                    info.Charset = RtfWordParameter(token) & 0xFF;
                    if (info.Charset == 77) info.Charset = 0;  // Macintosh: read as ANSI
                } else if (index == rwFprq) {
                    const int32_t pitch = RtfWordParameter(token);
                    // Pitch and family share a byte and can come in either order, so each keeps
                    // the other's half: family 0x20 and pitch 2 give 0x22.
                    if (pitch >= 0 && pitch <= 2) info.PitchAndFamily = uint8_t((info.PitchAndFamily & 0xF0) | pitch);
                } else if (const uint8_t family = FontFamilyOfWord(index); family != 0xFF) {
                    info.PitchAndFamily = uint8_t((info.PitchAndFamily & 0x0F) | family);
                }
            } else if (ch == '\\' && depth <= 1) {
                // A backslash that starts no control word belongs to the name, so the rest is read
                // as text up to the semicolon. A braced entry then still has to get past its own
                // brace.
                std::string rest;
                ReadText(rest, nullptr, ';');
                info.Name += rest;
                if (depth > 0) {
                    while (Pos < End && Input[Pos] != '}' && Input[Pos] != '{') ++Pos;
                    if (Peek() == '}') ++Pos;
                }
                done = true;
            } else if (ch == '\\') {
                Pos = std::min(End, Pos + 2);
            } else if (ch == '{') {
                // Starred groups hold extra data about the font; skipping them keeps their
                // contents out of the name.
                if (IsRtfStarDestination(&Input[Pos]))
                    SkipGroup();
                else {
                    ++depth;
                    ++Pos;
                }
            } else if (ch == '}') {
                if (depth <= 0) {
                    done = true;  // the table's own brace: left for the loop above
                } else {
                    ++Pos;
                    if (depth == 1) done = true;
                    --depth;
                }
            } else if (uint8_t(ch) < 0x20) {
                ++Pos;
            } else if (depth <= 0) {
                // Without braces the name is taken only up to the next delimiter, because the
                // following entry can come right after the semicolon.
                size_t n = 0;
                while (Pos + n < End && Input[Pos + n] != ';' && Input[Pos + n] != '\\' && Input[Pos + n] != '{' &&
                       Input[Pos + n] != '}' && uint8_t(Input[Pos + n]) >= 0x20)
                    ++n;
                info.Name.append(&Input[Pos], n);
                Pos += n;
            } else {
                // ReadText leaves Pos on the closing brace, which the next turn handles. A
                // semicolon at the end of the name is removed by TrimFontName.
                std::string rest;
                ReadText(rest, nullptr);
                info.Name += rest;
            }
            // The name can be put together from many pieces, so its growth is limited inside the
            // loop; the final limit comes with the trimming.
            if (info.Name.size() > 4 * kMaxNameLength) info.Name.resize(4 * kMaxNameLength);
        }
        if (Pos == before) ++Pos;  // never stand still on damaged input
        TrimFontName(info.Name);
        if (!info.Name.empty() && read.size() < kMaxFonts) read.push_back(std::move(info));
        return TRtfStep::Next;
    };
    // Words are off so that an unbraced entry reaches readEntry from its first backslash.
    // Otherwise the walk would cut the "\f" word itself and the font's number would be lost.
    WalkGroup(
        IgnoreWord, [&](int32_t, bool star, int32_t) { return star ? SkipSubGroup() : readEntry(); },
        [&](char c) {
            if (c != '\r' && c != '\n' && c != ' ') return readEntry();
            ++Pos;
            return TRtfStep::Next;
        },
        {.Words = false});
    for (TDocFontInfo& f : read) {
        const int32_t charset = f.Charset != NotSet ? f.Charset : AnsiCharset;
        // A font that cannot be found gets the default font's index, so each entry ends up with a
        // usable one.
        f.FontIndex = FontManager ? FontManager->FontIndex(f.Name, charset, true) : DefaultCharFormat[caFont];
        if (f.FontIndex < 0) f.FontIndex = DefaultCharFormat[caFont];
        else if (FontManager) FontManager->NoteFontKind(f.FontIndex, f.PitchAndFamily);
    }
    if (!read.empty()) {
        // The initial font is the first in the order of the input, not the one with the lowest
        // number, so it is taken before sorting. Unless its charset is 2, its variant with charset
        // 0 is preferred when there is one.
        int32_t initial = read.front().FontIndex;
        if (FontManager && FontManager->CharsetOf(initial) != 2) {
            const int32_t ansi = FontManager->FontIndexForCharset(FontManager->FontIdOf(initial), 0);
            if (ansi >= 0) initial = ansi;
        }
        CharFmt[caFont] = initial;
        AppendParagraphTag(CurPar().Content, caFont, initial);
    }
    // Put in front and sorted stably, so that if a second font table repeats a number, its entry
    // comes before the older one.
    Fonts.insert(Fonts.begin(), read.begin(), read.end());
    std::stable_sort(Fonts.begin(), Fonts.end(),
                     [](const TDocFontInfo& a, const TDocFontInfo& b) { return a.Number < b.Number; });
}

// --- Colours ------------------------------------------------------------------------

void TRtfReader::ReadColorTable() {
    uint32_t rgb[3] = {0, 0, 0};
    // Stays true until a control word is met, so an entry that is just a semicolon, often the
    // first, becomes the automatic colour.
    bool automatic = true;
    WalkGroup(
        [&](const TRtfToken& token, int32_t index, size_t) {
            const uint32_t v = uint32_t(RtfWordParameter(token)) & 0xFF;
            if (index == rwRed) rgb[0] = v;
            else if (index == rwGreen) rgb[1] = v;
            else if (index == rwBlue) rgb[2] = v;
            automatic = false;
            return TRtfStep::Next;
        },
        [this](int32_t, bool, int32_t) { return SkipSubGroup(); },
        [&](char c) {
            if (c == ';') {
                // Red is the lowest byte: red 255, green 128, blue 0 give 0x0080FF. The top byte
                // is set just for the automatic colour. Past the limit nothing is stored, but the
                // state is still reset for the next entry.
                if (Colors.size() < kMaxColors)
                    Colors.push_back(automatic ? 0xFF000000u : rgb[0] | rgb[1] << 8 | rgb[2] << 16);
                rgb[0] = rgb[1] = rgb[2] = 0;
                automatic = true;
            }
            ++Pos;  // a backslash that starts no word counts as one byte here
            return TRtfStep::Next;
        });
}

// --- Stylesheet ------------------------------------------------------------------------

void TRtfReader::ReadStylesheet() {
    Set(rfInStylesheet, true);
    // Style entries say every attribute of the style, not what it adds to
    // the style it is based on (unless they carry their own overrides).
    Result.StyleFormatsAreDeltas = false;
    // Reading the entries may add to the current paragraph, so its sizes are kept and it is cut
    // back to them at the end.
    const int32_t contentSize = CurPar().Content.Size, textSize = CurPar().Text.Size;
    Doc.Styles = std::make_unique<TStyleList>(&Doc);
    TStyleList& styles = *Doc.Styles;
    // Style 0 must exist before any entry is read, because ReadStyleEntry writes an entry named
    // "Normal" into it instead of adding a style.
    if (StyleManager && StyleManager->DefaultList().Count() > 0) {
        styles.Add(std::make_unique<TStyle>(&styles, StyleManager->DefaultList()[0]));
    } else {
        TStyle& normal = styles.Add();
        normal.Name = normal.DisplayName = "Normal";
        normal.CharFormat = DefaultCharFormat;
        normal.ParFormat = DefaultParFormat;
        normal.BuiltInType = 0;
    }
    styles[0].FileNumber = 0;
    styles[0].BasedOn = -1;
    WalkGroup(
        IgnoreWord,
        [&](int32_t, bool, int32_t) {
            if (styles.Count() >= kMaxStyles) return SkipSubGroup();
            ++Pos;
            // The star is passed here because ReadStyleEntry would take its backslash for the
            // beginning of the name and miss the words after it.
            if (Peek() == '\\' && Peek(1) == '*') Pos += 2;
            ReadStyleEntry();
            return TRtfStep::Next;
        },
        [this](char) {
            ++Pos;
            return TRtfStep::Next;
        },
        {.Words = false});
    CurStyle = nullptr;
    int counter = 1;
    for (int i = 0; i < styles.Count(); ++i) {
        if (!styles[i].Name.empty()) continue;
        std::string name;
        // Counts on until the name is free: if the input already has a "Style 1", the first
        // unnamed style becomes "Style 2".
        do name = "Style " + std::to_string(counter++);
        while (styles.FindByName(name) >= 0);
        styles[i].Name = styles[i].DisplayName = name;
    }
    ResolveNextStyles(styles);
    // Until now BasedOn holds the number used in the input. It can be turned into an index only
    // after all entries are read, as a style can be based on a later one. The three values tested
    // all mean no base.
    for (int i = 0; i < styles.Count(); ++i) {
        int32_t& b = styles[i].BasedOn;
        b = (b == 222 || b == -1 || b == NotSet) ? -1 : StyleIndexOfNumber(styles, b);
    }
    CleanStyleInheritance(styles, DefaultCharFormat);
    // Nothing a stylesheet holds belongs in the text.
    CurPar().Content.SetSize(contentSize);
    CurPar().Text.SetSize(textSize);
    Set(rfInStylesheet, false);
}

void TRtfReader::ReadStyleEntry() {
    TStyleList& styles = *Doc.Styles;
    auto style = std::make_unique<TStyle>(&styles);
    style->BasedOn = NotSet;
    // A plain pointer to a style owned by this function, through which ReadOldNumbering finds the
    // style's format. It is cleared before the style is moved or destroyed.
    CurStyle = style.get();
    bool charStyle = false, sectionStyle = false, dropped = false;
    auto styleWord = [&](const TRtfToken& token, int32_t index, size_t) {
        if (index >= 0) Keyword(token, index, style->CharFormat, style->ParFormat);
        return TRtfStep::Next;
    };
    auto skip = [this](int32_t, bool, int32_t) { return SkipSubGroup(); };
    auto passOne = [this](char) {
        ++Pos;
        return TRtfStep::Next;
    };
    // The name runs to the entry's end, and the entry ends with it.
    auto readName = [&]() {
        std::string name;
        ReadText(name, nullptr);
        if (Peek() == '}') ++Pos;
        while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
        if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
        // A paragraph style of this name replaces the contents of style 0, which keeps its place,
        // has no base and takes the entry's number as FileNumber. It is then marked dropped so
        // that it is not added a second time.
        if (name == "Normal" && !charStyle && !sectionStyle) {
            TStyle& normal = styles[0];
            normal.Assign(*style);
            normal.Name = normal.DisplayName = "Normal";
            normal.FileNumber = style->ParFormat[paStyle] == NotSet ? 0 : style->ParFormat[paStyle];
            normal.ParFormat[paStyle] = 0;
            normal.BasedOn = -1;
            if (TabTable.Count() > 0) FlushTabs(normal.ParFormat);
            dropped = true;
        } else if (!charStyle && (style->ParFormat[paStyle] == NotSet || styles.FindByName(name) >= 0)) {
            // A paragraph style without a number, or with a name already in the list, is not
            // added; the earlier style stays.
            dropped = true;
        }
        style->Name = style->DisplayName = name;
        // The closing brace is already passed, so the walk must stop here. If it went on, it would
        // take the stylesheet's own closing brace as the end of this entry.
        return TRtfStep::Stop;
    };
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t) {
        const int32_t n = RtfWordParameter(token);
        if (index == rwCs) {
            charStyle = true;
            style->ReaderWork.CharStyleNumber = n;
        } else if (index == rwDs) {
            sectionStyle = true;
        } else if (index == rwSbasedon) {
            style->BasedOn = n;
        } else if (index == rwSnext) {
            style->Next = n;
        } else {
            styleWord(token, index, 0);
        }
        return TRtfStep::Next;
    };
    auto onGroup = [&](int32_t w, bool star, int32_t) {
        if (!star) return readName();
        TRtfToken token;
        if (w == rwKeycode) {
            // Shift 1, Alt 2, Ctrl 4 in the high byte; the key below it.
            int32_t flags = 0, key = 0;
            Pos += 3;
            TakeControlWord(token);
            WalkGroup(
                [&](const TRtfToken& word, int32_t index, size_t) {
                    if (index == rwShift) flags |= 1;
                    else if (index == rwAlt) flags |= 2;
                    else if (index == rwCtrl) flags |= 4;
                    else if (index == rwFn) key = RtfWordParameter(word) + 111;
                    return TRtfStep::Next;
                },
                skip,
                [&](char c) {
                    if (c != '\r' && c != '\n') key = uint8_t(c);
                    ++Pos;
                    return TRtfStep::Next;
                });
            // Ctrl with "\fn2" gives key 2 + 111 = 113 and flags 4, so 113 + 4 * 256 = 1137. With
            // several characters in the group the last one is the key.
            style->HotKey = key | flags << 8;
            return TRtfStep::Next;
        }
        if (w == rwPn) {
            Pos += 3;
            TakeControlWord(token);
            ReadOldNumbering();
            return TRtfStep::Next;
        }
        if (w == rwStloverrides) {
            Result.StyleFormatsAreDeltas = true;
            // What was read so far is the full format and is cleared, so that the differences in
            // this group take its place. The style's number has to survive, or the entry would be
            // dropped as having none.
            const int32_t own = style->ParFormat[paStyle];
            for (int a = 0; a < CharAttributeCount; ++a) style->CharFormat[a] = NotSet;
            for (int a = 0; a < ParAttributeCount; ++a) style->ParFormat[a] = NotSet;
            style->ParFormat[paStyle] = own;
            Pos += 3;
            TakeControlWord(token);
            WalkGroup(styleWord, skip, passOne);
            return TRtfStep::Next;
        }
        return SkipSubGroup();
    };
    WalkGroup(onWord, onGroup, [&](char c) {
        if (c != '\r' && c != '\n' && c != ' ') return readName();
        ++Pos;
        return TRtfStep::Next;
    });
    CurStyle = nullptr;
    if (style->BasedOn == NotSet) style->BasedOn = -1;
    if (charStyle) {
        TabTable.Clear();
        // Copied to the result before the style is moved into ImportStyles, after which it can no
        // longer be read. Character styles do not enter Doc.Styles.
        if (Result.CharStyles.size() < size_t(kMaxStyles))
            Result.CharStyles.push_back({style->Name, style->CharFormat, style->ReaderWork.CharStyleNumber});
        if (ImportStyles.size() < size_t(kMaxStyles)) ImportStyles.push_back(std::move(style));
        return;
    }
    if (dropped || sectionStyle) {
        // Tab stops of an entry that is not kept must not reach the next one. For "Normal" they
        // were already flushed in readName.
        TabTable.Clear();
        return;
    }
    // Reached without a number only when the entry ended before any name was read; ReadStylesheet
    // gives such a style a name later.
    if (style->ParFormat[paStyle] == NotSet) style->ParFormat[paStyle] = -1;
    style->FileNumber = style->ParFormat[paStyle];
    if (TabTable.Count() > 0) FlushTabs(style->ParFormat);
    styles.Add(std::move(style));
}

// --- Information ---------------------------------------------------------------------

double TRtfReader::ReadDate(bool* valid) {
    // Date is a member and may hold an earlier date. Zeroing it also makes a missing time
    // midnight, while a missing year, month or day makes the date invalid.
    std::fill(std::begin(Date), std::end(Date), 0);
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t) {
        const int32_t n = RtfWordParameter(token);
        switch (index) {
        case rwYr: Date[0] = n; break;
        case rwMo: Date[1] = n; break;
        case rwDy: Date[2] = n; break;
        case rwHr: Date[3] = n; break;
        case rwMin: Date[4] = n; break;
        case rwSec: Date[5] = n; break;
        default: break;
        }
        return TRtfStep::Next;
    };
    WalkGroup(onWord, [this](int32_t, bool, int32_t) { return SkipSubGroup(); }, [this](char) {
        ++Pos;
        return TRtfStep::Next;
    });
    const bool ok = ValidDate(Date[0], Date[1], Date[2], Date[3], Date[4], Date[5]);
    if (valid) *valid = ok;
    if (!ok) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return 25569.0 + double(std::chrono::duration_cast<std::chrono::seconds>(now).count()) / 86400.0;
    }
    // Whole days plus the time as a fraction of a day: 18:00 adds 64800 / 86400 = 0.75.
    return double(DaysFromCivil(Date[0], Date[1], Date[2])) +
           (Date[3] * 3600.0 + Date[4] * 60.0 + Date[5]) / 86400.0;
}

void TRtfReader::ReadGenerator() {
    static constexpr std::string_view kOwnName = "Velmoria Word Processor ";
    std::string text = ReadGroupText();
    Result.GeneratorVersion = 0;
    // The text must be longer than the name, so at least one character is left for pop_back, which
    // drops the closing semicolon: "2.5;" is passed on as "2.5". For other generators the version
    // stays 0.
    if (text.size() > kOwnName.size() && text.compare(0, kOwnName.size(), kOwnName) == 0) {
        text.erase(0, kOwnName.size());
        text.pop_back();
        Result.GeneratorVersion = VersionToNumber(text);
    }
}
