#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/Engine.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/DateFormats.h"

namespace {

using Words = std::vector<std::string>;

TField MakeField(uint8_t type, std::string instruction) {
    TField f;
    f.Type = type;
    f.Instruction = std::move(instruction);
    return f;
}

} // namespace

TEST(FieldInstruction, SplitsQuotedWordsSwitchesAndEscapes) {
    struct Case {
        const char* instruction;
        Words words;
    } cases[] = {
        {"PAGE", {}},
        {"", {}},
        {"REF  bm   \\h", {"bm", "\\h"}},
        {"HYPERLINK \"http://a.b/c d\" \\l \"x y\"", {"http://a.b/c d", "\\l", "x y"}},
        // A quoted word followed directly by a switch still gives two words.
        {"HYPERLINK \"a b\"\\o \"tip\"", {"a b", "\\o", "tip"}},
        {"X \"say \\\"hi\\\" now\"", {"say \"hi\" now"}},
        {"X a\\\\b", {"a\\b"}},
        {"X \"\"", {}},
        // An escaped backslash before the closing quote does not escape the quote.
        {"X \"C:\\\\dir\\\\\" \\o tip", {"C:\\dir\\", "\\o", "tip"}},
        {"X \"a\\\\\\\"b\"", {"a\\\"b"}},
        // Unbalanced quotes: the walk from the end takes the lone quote as a
        // closing one, so its word runs to the end.
        {"SYMBOL \"abc", {"abc"}},
        {"HYPERLINK \"a b\" \"c d", {"a", "b\" ", "c", "d"}},
        {"X \"", {}},
        {"\"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFieldInstruction(c.instruction), c.words) << c.instruction;
}

TEST(FieldInstruction, HandlesOverLongInstructionsInLinearTime) {
    // A damaged file can hold an instruction of megabytes: long runs of
    // quotes and backslashes must not make the split quadratic or read
    // outside the text.
    std::string quotes = "X " + std::string(1 << 20, '"');
    EXPECT_TRUE(SplitFieldInstruction(quotes).empty());
    std::string slashes = "X \"" + std::string(1 << 20, '\\') + "\"";
    Words words = SplitFieldInstruction(slashes);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].size(), size_t(1 << 19));
    std::string longWord = "HYPERLINK \"" + std::string(300000, 'a') + "\" \\o t";
    std::string target, location, tooltip;
    ParseHyperlinkField(longWord, target, location, tooltip);
    EXPECT_EQ(target.size(), 300000u);
    EXPECT_EQ(tooltip, "t");
}

TEST(FieldInstruction, HyperlinksBuildAndParseBack) {
    struct Case {
        const char* target;
        const char* location;
        const char* tooltip;
        const char* instruction;
        const char* parsedTarget;
    } cases[] = {
        {"http://x.org/a b", "", "", "HYPERLINK \"http://x.org/a b\"", "http://x.org/a b"},
        {"me@x.org", "", "", "HYPERLINK \"mailto:me@x.org\"", "mailto:me@x.org"},
        {"http://x.org/@me", "", "", "HYPERLINK \"http://x.org/@me\"", "http://x.org/@me"},
        {"mailto:me@x.org", "", "", "HYPERLINK \"mailto:me@x.org\"", "mailto:me@x.org"},
        {"", "", "", "HYPERLINK \"\"", ""},
        {"", "Part 2", "", "HYPERLINK \\l \"Part 2\"", ""},
        {"doc.rtf", "bm", "Say \"hi\"", "HYPERLINK \"doc.rtf\" \\l \"bm\" \\o \"Say \\\"hi\\\"\"", "doc.rtf"},
        {"C:\\Docs\\", "", "tip", "HYPERLINK \"C:\\\\Docs\\\\\" \\o \"tip\"", "C:\\Docs\\"},
    };
    for (const Case& c : cases) {
        std::string built = BuildHyperlinkField(c.target, c.location, c.tooltip);
        EXPECT_EQ(built, c.instruction);
        std::string target, location, tooltip;
        ParseHyperlinkField(built, target, location, tooltip);
        EXPECT_EQ(target, c.parsedTarget) << built;
        EXPECT_EQ(location, c.location) << built;
        EXPECT_EQ(tooltip, c.tooltip) << built;
    }
    // A switch without its word leaves the value empty.
    std::string target = "x", location = "x", tooltip = "x";
    ParseHyperlinkField("HYPERLINK \\o", target, location, tooltip);
    EXPECT_EQ(target + location + tooltip, "");
}

TEST(FieldInstruction, TableOfContentsBuildAndParseBack) {
    struct Case {
        bool pageNum, rightAlign;
        int8_t leader;
        int32_t levels;
        bool showTitle;
        const char* title;
        const char* instruction;
    } cases[] = {
        {true, true, 1, 3, false, "", "TOC \\h \\o \"1-3\" \\r2"},
        {true, true, -1, 9, false, "", "TOC \\h \\o \"1-9\" \\r0"},
        {true, false, 0, 2, false, "", "TOC \\h \\o \"1-2\" \\p \" \""},
        {false, false, 0, 1, true, "My \"Contents\"", "TOC \\h \\o \"1-1\" \\n \\e \"My \\\"Contents\\\"\""},
    };
    for (const Case& c : cases) {
        TGenerateTOC_Options o;
        o.PageNum = c.pageNum;
        o.RightAlign = c.rightAlign;
        o.TabLeader = c.leader;
        o.Levels = c.levels;
        o.ShowTitle = c.showTitle;
        o.Title = c.title;
        o.Template = "kept.rtf";
        std::string built = BuildTocField(o);
        EXPECT_EQ(built, c.instruction);
        TGenerateTOC_Options back;
        back.Template = "kept.rtf";
        ParseTocField(built, back);
        EXPECT_EQ(back.PageNum, c.pageNum) << built;
        EXPECT_EQ(back.RightAlign, c.rightAlign && c.pageNum) << built;
        if (c.rightAlign) {
            EXPECT_EQ(back.TabLeader, c.leader) << built;
        }
        EXPECT_EQ(back.Levels, c.levels) << built;
        EXPECT_EQ(back.ShowTitle, c.showTitle) << built;
        EXPECT_EQ(back.Title, c.title) << built;
        EXPECT_EQ(back.Template, "kept.rtf");
    }
    struct Levels {
        const char* instruction;
        int32_t levels;
    } levels[] = {
        {"TOC \\o \"1-12\"", 2},  // the range's last digit counts
        {"TOC \\o \"1-10\"", 1},
        {"TOC \\o \"2-5\"", 3},   // a range not starting at 1 is ignored
        {"TOC \\o \"1-x\"", 3},   // no digit: unchanged
        {"TOC \\o", 3},
        {"TOC", 3},
    };
    for (const Levels& l : levels) {
        TGenerateTOC_Options o;
        ParseTocField(l.instruction, o);
        EXPECT_EQ(o.Levels, l.levels) << l.instruction;
        EXPECT_FALSE(o.RightAlign);
        EXPECT_EQ(o.TabLeader, 0);
        EXPECT_FALSE(o.ShowTitle);
    }
}

TEST(FieldInstruction, SymbolFields) {
    struct Case {
        const char* instruction;
        int32_t code;
        const char* font;
    } cases[] = {
        {"SYMBOL", 63, ""},
        {"SYMBOL 61472 \\f \"Wingdings\" \\u", 61472, "Wingdings"},
        {"SYMBOL 65", 65, ""},
        {"SYMBOL \\f \"Symbol\"", 0, "Symbol"},
        {"SYMBOL 65 \\f \"Wing", 65, "Wing"},        // no closing quote: to the end
        {"SYMBOL 65 \\f Symbol \\u", 65, "Symbol"},  // unquoted: to the next blank
        {"SYMBOL 99999999999999999999 \\f \"A\"", 63, "A"},  // no such code
        {"SYMBOL 2147483647", 2147483647, ""},
    };
    for (const Case& c : cases) {
        int32_t code = -5;
        std::string font = "old";
        ParseSymbolField(c.instruction, code, font);
        EXPECT_EQ(code, c.code) << c.instruction;
        EXPECT_EQ(font, c.font) << c.instruction;
    }
    EXPECT_EQ(BuildSymbolField(61472, "Wingdings"), "SYMBOL 61472 \\f \"Wingdings\" \\u");
    EXPECT_EQ(BuildSymbolField(255, "Symbol"), "SYMBOL 255 \\f \"Symbol\"");
}

TEST(FieldInstruction, ReferencesDatePicturesAndNumberStyles) {
    bool hyperlink = false, other = false;
    std::string bookmark;
    ParseRefField("PAGEREF _Toc1 \\h \\p", hyperlink, other, bookmark);
    EXPECT_TRUE(hyperlink);
    EXPECT_TRUE(other);
    EXPECT_EQ(bookmark, "_Toc1");
    ParseNoteRefField("NOTEREF \\f \"my note\"", hyperlink, other, bookmark);
    EXPECT_FALSE(hyperlink);
    EXPECT_TRUE(other);
    EXPECT_EQ(bookmark, "my note");

    EXPECT_TRUE(FieldHasHyperlinkSwitch(MakeField(ftPageRef, "PAGEREF a \\h")));
    EXPECT_TRUE(FieldHasHyperlinkSwitch(MakeField(ftNoteRef, "NOTEREF a \\h")));
    EXPECT_FALSE(FieldHasHyperlinkSwitch(MakeField(ftRef, "REF a \\h")));
    EXPECT_FALSE(FieldHasHyperlinkSwitch(MakeField(ftPageRef, "PAGEREF a")));

    EXPECT_EQ(GetDatePicture("DATE \\@ \"d MMMM yyyy\""), "d MMMM yyyy");
    EXPECT_EQ(GetDatePicture("DATE \\@ \"d.M.yy\" \\@ \"HH:mm\" \\@"), "HH:mm");  // last one with a word
    EXPECT_EQ(GetDatePicture("DATE \\@"), "");
    EXPECT_EQ(GetDatePicture("DATE"), "");

    struct Style {
        const char* instruction;
        int32_t defaultStyle, style;
    } styles[] = {
        {"PAGE \\* alphabetic", 0, 1}, {"PAGE \\* ALPHABETIC", 0, 2}, {"PAGE \\* roman", 0, 3},
        {"PAGE \\* ROMAN", 0, 4},      {"PAGE \\* roman \\* alphabetic", 0, 1},
        {"PAGE", 3, 3},                {"PAGE", 255, 0},              {"PAGE \\* Roman", 2, 2},
    };
    for (const Style& s : styles) EXPECT_EQ(FieldNumberStyle(s.instruction, s.defaultStyle), s.style) << s.instruction;
}

TEST(FieldInstruction, StyleReferencesFindStylesByNameThenDisplayName) {
    TStyleList list;
    list.Add().Name = "Normal";
    TStyle& heading = list.Add();
    heading.Name = "heading 1";
    heading.DisplayName = "Heading 1";
    int32_t index = 0;
    bool number = false;
    std::string name;

    EXPECT_TRUE(ParseStyleRefField(list, "STYLEREF \\l \"heading 1,H1\" \\n", index, number, name));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(number);
    EXPECT_EQ(name, "heading 1");

    EXPECT_FALSE(ParseStyleRefField(list, "STYLEREF \\* MERGEFORMAT \"Heading 1\"", index, number, name));
    EXPECT_EQ(index, 1);  // by display name; the style's own name comes back
    EXPECT_FALSE(number);
    EXPECT_EQ(name, "heading 1");

    ParseStyleRefField(list, "STYLEREF Titre", index, number, name);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(name, "Titre");
    SetFieldEnglishStyleName([](const std::string& n) { return n == "Titre 1" ? std::string("heading 1") : std::string(); });
    ParseStyleRefField(list, "STYLEREF \"Titre 1\"", index, number, name);
    SetFieldEnglishStyleName(nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(name, "heading 1");

    ParseStyleRefField(list, "STYLEREF \\l", index, number, name);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(name, "");
}

// Other programs name built-in styles in English ("Heading 1") or a
// heading by its level alone ("1"), whatever the document's own names;
// French versions write theirs ("Titre 1"). The engine's start-up, as the
// program's, installs the French names.
TEST(FieldInstruction, StyleReferencesToBuiltInStylesAsOtherProgramsWriteThem) {
    InstallDocumentEngine();
    TStyleList english, french;
    for (const char* n : {"Normal", "heading 1", "heading 2"}) english.Add().Name = n;
    for (const char* n : {"Normal", "Titre 1", "Titre 2"}) french.Add().Name = n;
    TStyleManager::ApplyBuiltInTypes(english);
    TStyleManager::ApplyBuiltInTypes(french);
    const struct {
        const TStyleList* list;
        const char* instruction;
        int32_t index;
    } cases[] = {
        {&english, "STYLEREF 1", 1},           {&english, "STYLEREF  2 \\* MERGEFORMAT", 2},
        {&english, "STYLEREF \"Heading 2\"", 2}, {&english, "STYLEREF \"Titre 1\"", 1},
        {&french, "STYLEREF 1", 1},            {&french, "STYLEREF \"Heading 2\"", 2},
        {&french, "STYLEREF \"HEADING 1\"", 1}, {&english, "STYLEREF 7", -1},
        {&english, "STYLEREF 12", -1},         {&french, "STYLEREF Titre", -1},
    };
    for (const auto& c : cases) {
        int32_t index = 0;
        bool number = false;
        std::string name;
        ParseStyleRefField(*c.list, c.instruction, index, number, name);
        EXPECT_EQ(index, c.index) << c.instruction;
        if (c.index >= 0) {
            EXPECT_EQ(name, (*c.list)[c.index].Name) << c.instruction;
        }
    }
}

TEST(FieldTypes, NamesAndFallbacks) {
    EXPECT_STREQ(FieldTypeNames[2], "BOOKMARK");
    EXPECT_STREQ(FieldTypeNames[34], "=");
    EXPECT_STREQ(FieldTypeNames[88], "HYPERLINK");
    EXPECT_STREQ(FieldTypeNames[90], "LISTNUM");
    EXPECT_STREQ(FieldTypeNames[91], "?");
    EXPECT_EQ(FieldTypeFromName("hyperlink"), ftHyperlink);
    EXPECT_EQ(FieldTypeFromName("NOTEREF"), ftNoteRef);
    EXPECT_EQ(FieldTypeFromName("?"), -1);
    EXPECT_EQ(FieldTypeFromName("NOSUCH"), -1);

    struct Case {
        uint8_t type;
        const char* instruction;
        const char* name;
    } cases[] = {
        {33, "PAGE \\* roman", "PAGE"},
        {0, "MYFIELD a b", "MYFIELD"},  // unnamed code: the instruction's first word
        {0, " lead", " lead"},          // no first word: the whole instruction
        {200, "ODD x", "ODD"},          // a type byte beyond the table
        {36, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldTypeName(MakeField(c.type, c.instruction)), c.name);
}

TEST(FieldResults, CaseSwitchesAndNumberStyles) {
    struct Case {
        const char* instruction;
        const char* text;
        const char* result;
    } cases[] = {
        {"X \\* Upper", "mixed Case", "MIXED CASE"},
        {"X \\* Lower", "MiXed \xC9T\xC9", "mixed \xE9t\xE9"},
        {"X \\* FirstCap", "hELLO wORLD", "Hello world"},
        {"X \\* FirstCap", "", ""},
        {"X \\* Caps", "hELLO wORLD-wide 3rd x2y \xE9lan", "Hello World-Wide 3rd X2y \xC9lan"},
        {"X \\* Lower \\* Upper", "aB", "AB"},  // Upper is looked for first
        {"X \\* upper", "aB", "aB"},            // case-sensitive
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyFieldCase(MakeField(31, c.instruction), c.text), c.result) << c.instruction;

    EXPECT_EQ(FormatFieldNumber(MakeField(ftPage, "PAGE \\* roman"), 4, 0), "iv");
    EXPECT_EQ(FormatFieldNumber(MakeField(ftPage, "PAGE \\* ALPHABETIC"), 28, 0), "BB");
    EXPECT_EQ(FormatFieldNumber(MakeField(ftPage, "PAGE \\* alphabetic \\* Upper"), 28, 0), "BB");
    EXPECT_EQ(FormatFieldNumber(MakeField(ftPage, "PAGE"), 7, 255), "7");
    EXPECT_EQ(FormatFieldNumber(MakeField(ftPage, "PAGE"), 7, 3), "vii");
}

TEST(FieldResults, DatesUseThePictureOrTheLanguagesFirstFormat) {
    const double march15 = 45000.0;  // 2023-03-15, a Wednesday
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"yyyy-MM-dd\""), 1033, march15), "2023-03-15");
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"d.M.yyyy HH:mm\""), 1031, march15 + 0.75), "15.3.2023 18:00");
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"yyyy-MM-dd\""), 1033, 2.0), "1900-01-01");
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"yyyy-MM-dd HH:mm\""), 1033, -1.25), "1899-12-29 06:00");
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"dddd\""), 1033, march15),
              FormatDateTimePicture("dddd", 1033, TDateTimeParts{2023, 3, 15, 0, 0, 0, 3}));
    // No moment, or one no calendar holds, gives no text.
    for (double bad : {0.0, std::nan(""), 1e300, -1e9})
        EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE \\@ \"yyyy\""), 1033, bad), "") << bad;

    // Without a picture: the language's first date format, or its first time format for TIME.
    TDateTimeFormatInfo* saved = Options.DateTimeFormats;
    Options.DateTimeFormats = nullptr;
    const uint32_t german = 1031;
    TDateTimeParts parts{2023, 3, 15, 18, 0, 0, 3};
    EXPECT_EQ(FormatFieldDate(MakeField(ftDate, "DATE"), german, march15 + 0.75),
              FormatDateTimePicture(BuiltInDateTimePicture(german, 0), german, parts));
    EXPECT_EQ(FormatFieldDate(MakeField(ftTime, "TIME"), german, march15 + 0.75),
              FormatDateTimePicture(BuiltInDateTimePicture(german, DateFormatDateCount(german)), german, parts));
    Options.DateTimeFormats = saved;
}

TEST(FieldNotes, NoteNumbersTakeTheSectionsFormat) {
    TSection section(nullptr);
    section.FootnoteOptions.NumberFormat = 0;
    section.EndnoteOptions.NumberFormat = 2;
    TField text;
    text.Kind = fkNoteText;
    TField ref;
    ref.Kind = fkNoteReference;
    ref.NoteText = &text;

    EXPECT_TRUE(SetNoteNumber(ref, section, 4));
    EXPECT_EQ(ref.NumberText, "4");
    EXPECT_FALSE(SetNoteNumber(ref, section, 4));  // unchanged text: no change
    text.NoteKind = nkEndnote;
    EXPECT_TRUE(SetNoteNumber(ref, section, 4));
    EXPECT_EQ(ref.NumberText, "iv");
    section.EndnoteOptions.NumberFormat = 23;  // any other code: note symbols
    EXPECT_TRUE(SetNoteNumber(ref, section, 6));
    EXPECT_EQ(ref.NumberText, "\x86\x86");
    EXPECT_EQ(ref.Number, 6);
    ref.NoteText = nullptr;  // a reference without its text counts as a footnote
    EXPECT_TRUE(SetNoteNumber(ref, section, 6));
    EXPECT_EQ(ref.NumberText, "6");
}

TEST(FieldNotes, NoteReferenceFieldsResolveThroughTheirBookmark) {
    TDoc doc;
    auto add = [&](uint8_t kind, std::string instruction, int32_t start, int32_t end) {
        TField* f = new TField;
        f->Kind = kind;
        f->Instruction = std::move(instruction);
        MakeFragment(0, start, 0, end, f->Range);
        doc.FieldTable.push_back(MakeOwned(f));
        if (kind == fkBookmark) doc.Bookmarks.push_back(f);
        return f;
    };
    TField* outer = add(fkNoteReference, "", 10, 20);
    TField* inner = add(fkNoteReference, "", 12, 14);
    add(fkBookmark, "atStart", 12, 13);
    add(fkBookmark, "inOuterOnly", 11, 12);
    add(fkBookmark, "endsInside", 8, 13);  // starts before any note: its last character decides
    add(fkBookmark, "outside", 30, 32);
    add(fkBookmark, "emptyBefore", 8, 8);

    struct Case {
        const char* instruction;
        TField* result;
    } cases[] = {
        {"NOTEREF atStart \\h", inner}, {"NOTEREF inOuterOnly", outer}, {"NOTEREF endsInside", inner},
        {"NOTEREF outside", nullptr},   {"NOTEREF emptyBefore", nullptr}, {"NOTEREF nosuch", nullptr},
        {"NOTEREF", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveNoteRefField(MakeField(ftNoteRef, c.instruction), doc), c.result) << c.instruction;

    static int updates = 0;
    SetFieldTableUpdater([](TDoc&) { ++updates; });
    ResolveNoteRefField(MakeField(ftNoteRef, "NOTEREF atStart"), doc);
    SetFieldTableUpdater(nullptr);
    EXPECT_EQ(updates, 1);
}
