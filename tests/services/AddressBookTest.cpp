// Address books and the CSV import that fills them.
#include "services/envelopes/AddressBook.h"
#include "services/envelopes/CsvImport.h"

#include <gtest/gtest.h>

#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"
#include "support/TestSupport.h"

namespace {

// Feeds short texts, mostly from tables of cases, to the address book format and the CSV import
// and compares what comes out. On the CSV side a text becomes a TCsvTable, a TCsvChoice names the
// columns taken and their template, and the two together give the address list. The template has
// one digit for each chosen column, the address line it goes on. Titles reduces a list to its
// titles, in order, for the comparison.
std::vector<std::string> Titles(const TEnvAddressList& l) {
    std::vector<std::string> t;
    for (const auto& a : l) t.push_back(a.Title);
    return t;
}

TEST(AddressBook, ReadingSplitsEntriesAndNumbersClashingTitles) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> titles;
        int dropped;
    } cases[] = {
        {"two empty lines between entries", "A\r\n1 Main St\r\n\r\n\r\nB\r\nx\r\n", {"A", "B"}, 0},
        {"LF and CR line ends", "A\n1 Main St\n\nB\rx\r", {"A", "B"}, 0},
        {"a title followed by an empty line gives no entry", "\r\nA\r\n\r\nB\r\nx", {"B"}, 1},
        {"a blank line is not empty", "A\r\n \r\nx", {"A"}, 0},
        {"same title, other address", "Smith\r\na\r\n\r\nSmith\r\nb\r\n\r\nSmith\r\nc", {"Smith", "Smith (2)", "Smith (3)"}, 0},
        {"a numbered title that clashes", "Smith\r\na\r\n\r\nSmith (2)\r\nb\r\n\r\nSmith (2)\r\nc",
         {"Smith", "Smith (2)", "Smith (3)"}, 0},
        {"the same address in other case is a repeat", "Smith\r\nMain St\r\n\r\nSMITH\r\nmain st", {"Smith"}, 0},
        {"sorted without regard to case", "b\r\n1\r\n\r\nA\r\n2\r\n\r\nc\r\n3", {"A", "b", "c"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEnvAddressList list;
        // Clashes are settled entry by entry: a title met again with another address takes the
        // next free number, so a second "Smith (2)" becomes "Smith (3)". A repeated address adds
        // no entry and does not count as dropped; a title without an address does.
        TAddressBookReadReport r = ParseAddressBook(c.text, list);
        EXPECT_EQ(Titles(list), c.titles);
        EXPECT_EQ(r.Dropped, c.dropped);
    }
}

TEST(AddressBook, LongEntriesAreCutAndRewritingThemAsksFirst) {
    const std::string title(200, 'T');
    const std::string address(600, 'a');
    TEnvAddressList list;
    TAddressBookReadReport r = ParseAddressBook(title + "\r\n" + address + "\r\n\r\n", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Title.size(), kMaxAddressTitle);
    EXPECT_EQ(list[0].Address.size(), kMaxAddressText);
    EXPECT_EQ(r.CutTitles, 1);
    EXPECT_EQ(r.CutAddresses, 1);
    // Characters, not bytes: a title of accented letters is cut between them.
    std::string accents;
    for (int i = 0; i < 130; ++i) accents += "\xC3\xA9";
    list.clear();
    ParseAddressBook(accents + "\r\nx", list);
    // 130 letters of two bytes each go in; the limit counts letters, so twice as many bytes
    // remain.
    EXPECT_EQ(list[0].Title.size(), 2 * kMaxAddressTitle);

    testing_support::MessageCatcher no(mrCancel);
    // r still holds the cuts of the first parse; the second parse's report was not kept.
    EXPECT_FALSE(ConfirmAddressBookRewrite("/x/Friends.txt", r));
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_NE(no.messages[0].Text.find("shortened"), std::string::npos);
    // True although the catcher would answer mrCancel.
    EXPECT_TRUE(ConfirmAddressBookRewrite("/x/Friends.txt", TAddressBookReadReport{})) << "nothing lost, nothing asked";
}

TEST(AddressBook, WrittenBooksReadBackAndAnsiFilesDecode) {
    testing_support::TempDir dir;
    const std::string path = (dir / "sub" / "Friends.txt").string();
    TEnvAddressList list = {{"Zoë", "1 Rue Haute\r\nParis"}, {"Al", "2 Low St"}};
    // Reading gives entries in title order, so the list is sorted first or the comparison below
    // would fail.
    NormaliseAddressList(list);
    // The folder "sub" does not exist yet; writing has to make it.
    ASSERT_TRUE(WriteAddressBook(path, list));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "Al\r\n2 Low St\r\n\r\nZoë\r\n1 Rue Haute\r\nParis\r\n");
    TEnvAddressList back;
    ReadAddressBook(path, back);
    EXPECT_EQ(back, list);
    EXPECT_EQ(AddressBookDisplayName(path), "Friends");

    TEnvAddressList ansi;
    // The byte EB followed by a line end is not valid UTF-8, so the text is taken as ANSI.
    ParseAddressBook("Zo\xEB\r\nx", ansi);
    EXPECT_EQ(ansi[0].Title, "Zoë");
    TEnvAddressList none;
    // A missing book reads as an empty one, not as a failure.
    EXPECT_FALSE(ReadAddressBook((dir / "missing.txt").string(), none).Failed);
    EXPECT_TRUE(none.empty());
}

TEST(CsvImport, FieldsFollowTheQuotingOfContactsExports) {
    struct Case {
        const char* what;
        const char* text;
        bool valid;
        std::vector<std::string> firstRecord;
    } cases[] = {
        {"plain", "Name,City\r\nAnn,Oslo\r\n", true, {"Ann", "Oslo"}},
        {"semicolons", "Name;City\nAnn;Oslo", true, {"Ann", "Oslo"}},
        {"a quoted comma stays in its field", "Name,Street\n\"Ann\",\"1, Main St\"", true, {"Ann", "1, Main St"}},
        {"doubled quotes and a line break", "Name,Note\n\"A \"\"B\"\"\",\"x\ny\"", true, {"A \"B\"", "x\ny"}},
        {"a short record is padded", "Name,City,Zip\nAnn", true, {"Ann", "", ""}},
        {"empty lines are skipped", "\n\nName,City\n\n\nAnn,Oslo\n\n", true, {"Ann", "Oslo"}},
        {"no separator in the header", "Name\nAnn,Oslo", false, {}},
        {"only a header", "Name,City\n", false, {}},
        {"a quote left open", "Name,City\n\"Ann,Oslo\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCsvTable t;
        // The comma passed in does not decide the separator: the semicolon case is split all the
        // same.
        ASSERT_EQ(ParseCsvText(c.text, ",", t), c.valid);
        if (c.valid) {
            EXPECT_EQ(t.Records.at(0), c.firstRecord);
        }
    }
}

TEST(CsvImport, AFileWithAByteOrderMarkLoads) {
    testing_support::TempDir dir;
    const std::string path = (dir / "contacts.csv").string();
    testing_support::WriteFileBytes(path, "\xEF\xBB\xBFName,Home City\r\n\"Brontë, E.\",Haworth\r\n");
    TCsvTable t;
    ASSERT_TRUE(LoadCsvFile(path, t));
    // A mark left in place would become part of the first column's name.
    EXPECT_EQ(t.Columns[0], "Name");
    EXPECT_EQ(t.Records[0][0], "Brontë, E.");
    EXPECT_EQ(NotCsvMessage(path),
              "Velmoria cannot import addresses from \"contacts.csv\" because it is not a valid CSV file, or it "
              "contains no information to import.");
}

TEST(CsvImport, TemplatesAndTheAddressesTheyMake) {
    // The first column stands alone, then two go on each line.
    EXPECT_EQ(TickedColumnsTemplate(6), "011223");
    EXPECT_EQ(TickedColumnsTemplate(2), "01");
    EXPECT_EQ(TickedColumnsTemplate(1), "0");
    // Rebuilding pairs the columns from the start, the first one too.
    EXPECT_EQ(RebuiltTemplate(5), "00112");
    struct Case {
        const char* what;
        std::vector<std::string> values;
        const char* tmpl;
        const char* address;
    } cases[] = {
        {"an empty street", {"Ann", "", "Oslo", "0150"}, "0122", "Ann\r\nOslo 0150\r\n"},
        {"a skipped line holds a blank", {"Ann", "Oslo"}, "02", "Ann\r\n \r\nOslo\r\n"},
        {"all on one line", {"Ann", "Lee"}, "00", "Ann Lee\r\n"},
    };
    // A line whose columns are all empty vanishes, as with template 0122 and no street. A line
    // number that no column has, as 1 in 02, keeps its place with a blank.
    for (const Case& c : cases) EXPECT_EQ(FormatCsvRecord(c.values, c.tmpl), c.address) << c.what;
}

TEST(CsvImport, ChoicesRecordsAndTheImport) {
    TCsvTable t;
    ASSERT_TRUE(ParseCsvText("Name,Home Street,Home City,Home Postal Code,Home State,Home Country/Region,Extra\n"
                             "Ann,1 Main St,Oslo,0150,,Norway,x\n"
                             "Bob,,,,,,y\n"
                             ",,,,,,\n",
                             ",", t));
    // Remembered columns that the file lacks give way to the English set.
    TCsvChoice c = InitialCsvChoice(t, "Name||Missing", "01");
    EXPECT_EQ(c.Template, "011223");
    EXPECT_EQ(c.Selected.size(), 6u);
    // Remembered ones that are all there win, their bad template rebuilt.
    TCsvChoice r = InitialCsvChoice(t, "Extra||Name", "10");
    EXPECT_EQ(r.Selected, (std::vector<std::string>{"Extra", "Name"}));
    EXPECT_EQ(r.Template, "00");

    EXPECT_EQ(ImportedRecords(t, c), (std::vector<bool>{true, false, true})) << "Bob has only a name";
    TEnvAddressList imported = ImportCsvAddresses(t, c);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].Title, "Ann");
    EXPECT_EQ(imported[0].Address, "Ann\r\n1 Main St Oslo\r\n0150\r\nNorway");
    // The record without a name is titled by its place in the file, 3, and not by its place in the
    // list, 2.
    EXPECT_EQ(imported[1].Title, "Address 3");
    EXPECT_EQ(StoredCsvNames(c.Selected).substr(0, 17), "Name||Home Street");
}

TEST(CsvImport, DraggingAColumnToAnotherLine) {
    struct Case {
        const char* what;
        size_t from;
        int line, position;
        std::vector<std::string> order;
        const char* tmpl;
    } cases[] = {
        {"to the front of line 0", 2, 0, 0, {"C", "A", "B", "D"}, "0012"},
        {"within its own line, after the next", 1, 1, 2, {"A", "C", "B", "D"}, "0112"},
        {"below every line", 0, 5, 0, {"B", "C", "D", "A"}, "0014"},
        {"the first column away: lines renumber", 0, 2, 9, {"B", "C", "D", "A"}, "0011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCsvChoice choice{{"A", "B", "C", "D"}, "0112"};
        MoveTemplateColumn(choice, c.from, c.line, c.position);
        EXPECT_EQ(choice.Selected, c.order);
        EXPECT_EQ(choice.Template, c.tmpl);
        EXPECT_TRUE(IsValidTemplate(choice.Template, choice.Selected.size()));
    }
}

}  // namespace
