#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/DocFormatTable.h"

// Format numbers, short names and extensions are stored in settings and
// files: a row may never change them.
TEST(DocFormatTable, EveryFormatHasOneRowWithItsStoredNames) {
    struct Case { int32_t number; const char* shortName; const char* extension; bool saveable; } cases[] = {
        {dfmtRtf, "RTF", "rtf", true},        {dfmtDoc, "DOC", "doc", true},
        {dfmtDocx, "DOCX", "docx", true},     {dfmtOdt, "ODT", "odt", false},
        {dfmtEncrypted, "COD", "cod", true},  {dfmtWrite, "WRI", "wri", false},
        {dfmtText, "TXT", "txt", true},
    };
    ASSERT_EQ(DocFormatRows().size(), std::size(cases));
    std::set<int32_t> numbers;
    for (const TDocFormatRow& row : DocFormatRows()) numbers.insert(row.Number);
    EXPECT_EQ(numbers.size(), std::size(cases));  // no number twice
    for (const Case& c : cases) {
        const TDocFormatRow* row = FindDocFormat(c.number);
        ASSERT_NE(row, nullptr) << c.number;
        EXPECT_EQ(row->Number, c.number);
        EXPECT_STREQ(row->ShortName, c.shortName);
        EXPECT_STREQ(row->Extension, c.extension);
        EXPECT_EQ(row->Saveable, c.saveable) << c.shortName;
        EXPECT_NE(row->Writer, nullptr) << c.shortName;
    }
    for (int32_t n : {-1, dfmtText + 1, kDetectDocFormat}) EXPECT_EQ(FindDocFormat(n), nullptr) << n;
}

// Plain text takes any content, so it must be the one row without a
// probe and the last one detection tries.
TEST(DocFormatTable, PlainTextIsTheLastResortOfDetection) {
    const auto rows = DocFormatRows();
    for (size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_NE(rows[i].Probe, nullptr) << rows[i].ShortName;
    EXPECT_EQ(rows.back().Number, dfmtText);
    EXPECT_EQ(rows.back().Probe, nullptr);
    const TFormatProbe empty{};
    EXPECT_EQ(DetectDocFormat(empty), dfmtText);
}
