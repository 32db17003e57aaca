// Reading fonts' own tables: covered characters and file faces.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/graphics/FontFiles.h"
#include "platform/fonts/Font.h"
#include "support/TestSupport.h"

namespace {

void Be16(std::string& s, uint32_t v) {
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}
void Be32(std::string& s, uint32_t v) {
    Be16(s, v >> 16);
    Be16(s, v & 0xFFFF);
}

// A "name" table with one family record (Windows, UTF-16) and a "head"
// table with the style bits: enough of a font for the file listing.
std::string NameTable(const std::string& family) {
    std::string str;
    for (char c : family) Be16(str, uint8_t(c));
    std::string t;
    Be16(t, 0);
    Be16(t, 2);          // count
    Be16(t, 6 + 2 * 12); // string offset
    // a record with offset 0 is passed over, as the listing requires
    for (uint32_t offset : {0u, 2u}) {
        Be16(t, 3); Be16(t, 1); Be16(t, 0x409); Be16(t, 1);
        Be16(t, uint32_t(str.size())); Be16(t, offset);
    }
    t += "xx" + str;
    return t;
}
std::string HeadTable(uint16_t macStyle) {
    std::string t(44, '\0');
    Be16(t, macStyle);
    Be16(t, 0);
    return t;
}
std::string Sfnt(const std::string& family, uint16_t style, uint32_t base = 0) {
    const std::string name = NameTable(family), head = HeadTable(style);
    std::string f;
    Be32(f, 0x00010000);
    Be16(f, 2); Be16(f, 0); Be16(f, 0); Be16(f, 0);
    const uint32_t dir = 12 + 2 * 16;
    Be32(f, platform::FontTableTag("head")); Be32(f, 0); Be32(f, base + dir); Be32(f, uint32_t(head.size()));
    Be32(f, platform::FontTableTag("name")); Be32(f, 0); Be32(f, base + dir + uint32_t(head.size()));
    Be32(f, uint32_t(name.size()));
    return f + head + name;
}

std::string Format4(const std::vector<std::pair<uint16_t, uint16_t>>& segs) {
    std::string t;
    Be16(t, 4); Be16(t, 0); Be16(t, 0);
    Be16(t, uint32_t(segs.size() * 2)); Be16(t, 0); Be16(t, 0); Be16(t, 0);
    for (const auto& sg : segs) Be16(t, sg.second);
    Be16(t, 0);
    for (const auto& sg : segs) Be16(t, sg.first);
    return t;
}
struct CmapRecord {
    uint16_t platform, encoding;
    std::string subtable;
};
std::string Cmap(const std::vector<CmapRecord>& records) {
    std::string head, body;
    Be16(head, 0);
    Be16(head, uint32_t(records.size()));
    const uint32_t start = 4 + 8 * uint32_t(records.size());
    for (const auto& r : records) {
        Be16(head, r.platform);
        Be16(head, r.encoding);
        Be32(head, start + uint32_t(body.size()));
        body += r.subtable;
    }
    return head + body;
}

TEST(FontFiles, FacesOfFontsAndCollections) {
    auto one = ReadFontFileFaces(Sfnt("Test Face", 1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Family, "Test Face");
    EXPECT_EQ(one[0].Style, 1);

    std::string ttc = "ttcf";
    Be32(ttc, 0x00010000);
    Be32(ttc, 2);
    const uint32_t first = 12 + 8;
    const std::string a = Sfnt("Alpha", 0, first);
    Be32(ttc, first);
    Be32(ttc, first + uint32_t(a.size()));
    ttc += a + Sfnt("Beta", 3, first + uint32_t(a.size()));
    auto faces = ReadFontFileFaces(ttc);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[1].Family, "Beta");
    EXPECT_EQ(faces[1].Style, 3);

    const std::string real = testing_support::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf");
    auto lib = ReadFontFileFaces(real);
    ASSERT_EQ(lib.size(), 1u);
    EXPECT_EQ(lib[0].Family, "Liberation Serif");
    EXPECT_EQ(lib[0].Style, 3);
}

TEST(FontFiles, DamagedFilesAreSkippedNotReadPast) {
    const std::string good = Sfnt("Test Face", 0);
    // every cut of a good file, and offsets pointing past the end
    for (size_t n = 0; n < good.size(); ++n) EXPECT_TRUE(ReadFontFileFaces(good.substr(0, n)).empty()) << n;
    std::string far = good;
    far[12 + 16 + 8] = char(0x7F); // the name table's offset
    EXPECT_TRUE(ReadFontFileFaces(far).empty());
    std::string ttc = "ttcf";
    Be32(ttc, 0x00010000);
    Be32(ttc, 0xFFFFFFFF); // more fonts than offsets
    Be32(ttc, 0xFFFFFF00);
    EXPECT_TRUE(ReadFontFileFaces(ttc).empty());
    EXPECT_TRUE(ReadFontFileFaces("OTTO").empty());
}

TEST(FontFiles, ListingFillsTheMissingStyles) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "r.ttf", Sfnt("Pair Face", 0));
    testing_support::WriteFileBytes(dir / "b.ttf", Sfnt("Pair Face", 1));
    testing_support::WriteFileBytes(dir / "z.ttf", Sfnt("Another", 2));
    testing_support::WriteFileBytes(dir / "junk.ttf", "not a font at all");
    std::vector<std::pair<std::string, int32_t>> names, files;
    ListFontFiles({(dir / "r.ttf").string(), (dir / "b.ttf").string(), (dir / "z.ttf").string(),
                   (dir / "junk.ttf").string(), (dir / "missing.ttf").string()},
                  names, files);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[0].first, "Another");
    int styles[4] = {0, 0, 0, 0};
    for (const auto& [family, file] : names) {
        if (family != "Pair Face") continue;
        const auto& f = files[size_t(file)];
        ++styles[f.second];
        // italic and bold italic fall back to the regular file
        if (f.second >= 2) {
            EXPECT_EQ(f.first, (dir / "r.ttf").string());
        }
    }
    EXPECT_EQ(std::count(styles, styles + 4, 1), 4);
    std::vector<std::pair<std::string, int32_t>> installedNames, installedFiles;
    ListInstalledFontFiles(installedNames, installedFiles);
    EXPECT_NE(std::find_if(installedNames.begin(), installedNames.end(),
                           [](const auto& e) { return e.first == "Carlito"; }),
              installedNames.end());
}

TEST(FontFiles, CoveredCodesFromTheCharacterMap) {
    std::vector<uint16_t> codes;
    // no table: 32..127, 161..172 and 174..255
    EXPECT_FALSE(ReadFontCharCodes({}, codes));
    ASSERT_EQ(codes.size(), 96u + 12u + 82u);
    EXPECT_EQ(codes.front(), 32);
    EXPECT_EQ(codes[95], 127);
    EXPECT_EQ(codes[96], 161);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 173), 0);

    // a format-4 map with segments 0x20-0x7E, 0x400-0x45F and the end segment
    const std::string four = Format4({{0x20, 0x7E}, {0x400, 0x45F}, {0xFFFF, 0xFFFF}});
    const std::string cmap = Cmap({{3, 1, four}});
    EXPECT_TRUE(ReadFontCharCodes(cmap, codes));
    EXPECT_EQ(codes.size(), 95u + 0x60u);
    EXPECT_EQ(codes.back(), 0x45F);
    // arrays cut off: the fallback, nothing read past the end
    EXPECT_FALSE(ReadFontCharCodes(cmap.substr(0, cmap.size() - 4), codes));
    EXPECT_EQ(codes.size(), 190u);
    // only the first Windows record counts, whatever its format
    std::string twelve;
    Be16(twelve, 12);
    Be16(twelve, 0);
    EXPECT_FALSE(ReadFontCharCodes(Cmap({{1, 0, four}, {3, 0, twelve}, {3, 1, four}}), codes));
    EXPECT_TRUE(ReadFontCharCodes(Cmap({{1, 0, twelve}, {3, 10, twelve}, {3, 0, four}}), codes));
    // a record offset past the end
    std::string far = cmap;
    far[4 + 4] = char(0x7F);
    EXPECT_FALSE(ReadFontCharCodes(far, codes));

    const std::string real = platform::Font::Create({})->FontData(platform::FontTableTag("cmap"));
    EXPECT_TRUE(ReadFontCharCodes(real, codes));
    EXPECT_NE(std::find(codes.begin(), codes.end(), uint16_t(0x20AC)), codes.end());
}

} // namespace
