#include <gtest/gtest.h>

#include "foundation/storage/IniFile.h"
#include "foundation/text/DateFormats.h"
#include "platform/text/Locale.h"
#include "support/TestSupport.h"

namespace {

// The user's own locale is US English in these tests.
class DateFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDateFormatsUserLang(1033); }
    void TearDown() override {
        SetDateFormatsUserLang(0);
        SetDateTimeFormatter({});
    }
};

TEST_F(DateFormatsTest, PicturesPerLanguage) {
    struct Case {
        uint32_t lang;
        int total, dates;
        int index;
        const char* picture;
    };
    const Case cases[] = {
        {1036, 31, 28, 3, "'le' dd/MM/yy"},     // French (France)
        {3084, 31, 28, 30, "hh 'h' mm"},        // French (Canada): primary language 12
        {1033, 22, 18, 2, "MMMM dd, yyyy"},     // English (United States)
        {2057, 22, 18, 2, "dd MMMM yyyy"},      // English (United Kingdom): the general table
        {1031, 22, 18, 21, "h:mm:ss tt"},
        {1031, 22, 18, 22, ""},                 // past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(DateFormatCount(c.lang), c.total);
        EXPECT_EQ(DateFormatDateCount(c.lang), c.dates);
        EXPECT_EQ(BuiltInDateTimePicture(c.lang, c.index), c.picture);
    }
}

TEST_F(DateFormatsTest, ConstructionKeepsIndexesInRange) {
    struct Case {
        uint32_t lang;
        int32_t last, defTime, defDate;
        int32_t wantLast, wantTime, wantDate;
    };
    const Case cases[] = {
        {1033, -1, -1, -1, 0, 18, 0},       // unset: the defaults of the user's locale
        {1033, 40, 5, 30, 0, 18, 0},        // a date index as the time, out-of-range last
        {1033, 21, 19, 17, 21, 19, 17},     // all valid
        {1031, -1, -1, 0, 2, 18, 2},        // another language: no system formats 0 and 1
        {1031, 1, 20, 1, 2, 20, 2},
        {1036, 30, 30, 27, 30, 30, 27},
        {1036, -1, 27, -1, 2, 28, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lang << " " << c.last << " " << c.defTime << " " << c.defDate);
        TLangDateTimeFormatInfo info(c.lang, "", c.last, c.defTime, c.defDate);
        EXPECT_EQ(info.LastDateFmt, c.wantLast);
        EXPECT_EQ(info.DefTimeFmt, c.wantTime);
        EXPECT_EQ(info.DefDateFmt, c.wantDate);
        EXPECT_EQ(int(info.Overrides.size()), DateFormatCount(c.lang));
    }
    // Overrides are padded or cut to the table.
    TLangDateTimeFormatInfo cut(1031, std::string(40, '\n'), 0, 0, 0);
    EXPECT_EQ(cut.Overrides.size(), 22u);
    TLangDateTimeFormatInfo some(1031, "\r\n\r\nyyyy", 0, 0, 0);
    EXPECT_EQ(some.Picture(2), "yyyy");
    EXPECT_EQ(some.Picture(3), "dd/MM/yy");
}

TEST_F(DateFormatsTest, PictureListSkipsSystemFormatsOfOtherLanguagesAndDuplicates) {
    TDateTimeParts when;  // 2000-01-01 00:00:00, a Saturday
    TLangDateTimeFormatInfo own(1033, "", -1, -1, -1);
    auto dates = GetDateTimePictureList(own, dtkDates, false, when);
    ASSERT_EQ(dates.size(), 18u);
    EXPECT_EQ(dates[0].second, 0);
    auto times = GetDateTimePictureList(own, dtkTimes, false, when);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0], (std::pair<std::string, int>{"HH:mm", 18}));

    TLangDateTimeFormatInfo german(1031, "", -1, -1, -1);
    auto all = GetDateTimePictureList(german, dtkDates | dtkTimes, false, when);
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all[0].second, 2);

    // With `unique`, of two pictures giving the same text the first stays.
    SetDateTimeFormatter([](const std::string& picture, uint32_t, const TDateTimeParts&) {
        return picture == "dd/MM/yy" || picture == "yyyy-MM-dd" ? std::string("same") : picture;
    });
    auto unique = GetDateTimePictureList(german, dtkDates, true, when);
    ASSERT_EQ(unique.size(), 15u);
    EXPECT_EQ(unique[1], (std::pair<std::string, int>{"dd/MM/yy", 3}));
    EXPECT_EQ(unique[2].second, 5);
}

TEST_F(DateFormatsTest, BuiltInFormatterWritesTheTokens) {
    TDateTimeParts when{2026, 3, 7, 14, 5, 9, 6};
    struct Case {
        const char* picture;
        const char* text;
    };
    const Case cases[] = {
        {"dd/MM/yyyy HH:mm:ss", "07/03/2026 14:05:09"},
        {"d.M.yy h:mm tt", "7.3.26 2:05 PM"},
        {"dddd, MMMM dd", "Saturday, March 07"},
        {"ddd MMM", "Sat Mar"},
        {"'le' d 'h' m", "le 7 h 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTimePicture(c.picture, 1031, when), c.text) << c.picture;
    // Five d and five t inside a picture are the locale's date and time,
    // not a weekday and a half-day mark.
    const std::string both = FormatDateTimePicture("ddddd ttttt", 1033, when);
    EXPECT_EQ(both, FormatDateTimePicture("ddddd", 1033, when) + " " +
                        FormatDateTimePicture(platform::LocaleTimeFormat(1033), 1033, when));
    EXPECT_NE(both.find("26"), std::string::npos) << both;
    EXPECT_NE(both.find("5"), std::string::npos) << both;
    EXPECT_EQ(both.find("Saturday"), std::string::npos) << both;
}

TEST_F(DateFormatsTest, LangInfoFindsOrAddsAndAssignCopies) {
    TDateTimeFormatInfo info;
    TLangDateTimeFormatInfo& a = info.LangInfo(1036);
    a.Stored = true;
    EXPECT_EQ(&info.LangInfo(1036), &a);
    info.LangInfo(1031);
    EXPECT_EQ(info.Items.size(), 2u);
    TDateTimeFormatInfo copy;
    copy.Assign(info);
    ASSERT_EQ(copy.Items.size(), 2u);
    EXPECT_TRUE(copy.Items[0]->Stored);
    EXPECT_NE(copy.Items[0].get(), info.Items[0].get());
}

// Stored languages are written and read back in their order; others are not written.
TEST_F(DateFormatsTest, SaveAndLoadKeepStoredLanguagesInOrder) {
    testing_support::TempDir tmp;
    const std::string file = (tmp.path() / "dt.ini").string();
    TDateTimeFormatInfo info;
    info.LastUsedDateTimeCaseFormat = 3;
    for (uint32_t lang : {1031u, 1036u, 1040u}) {
        auto& e = info.LangInfo(lang);
        e.Stored = true;
        e.LastDateFmt = 5;
    }
    info.LangInfo(1036).Overrides[4] = "yyyy|MM";
    info.LangInfo(1049);  // not stored
    {
        TIniFile w(file, true);
        info.Save(w);
        ASSERT_TRUE(w.UpdateFile());
    }
    TIniFile r(file, false);
    TDateTimeFormatInfo loaded;
    loaded.Load(r);
    EXPECT_EQ(loaded.LastUsedDateTimeCaseFormat, 3);
    ASSERT_EQ(loaded.Items.size(), 3u);
    EXPECT_EQ(loaded.Items[0]->Lang, 1031u);
    EXPECT_EQ(loaded.Items[1]->Lang, 1036u);
    EXPECT_EQ(loaded.Items[2]->Lang, 1040u);
    EXPECT_EQ(loaded.Items[1]->Picture(4), "yyyy|MM");
    EXPECT_EQ(loaded.Items[1]->Picture(5), "'le' dd/MM/yyyy");
    EXPECT_EQ(loaded.Items[2]->LastDateFmt, 5);
    EXPECT_TRUE(loaded.Items[0]->Stored);
}

} // namespace
