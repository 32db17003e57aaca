// Every codec fixture against the same picture as another decoder reads it
// (a committed 8-bit RGB PNG laid on white): made by
// tests/fixtures/pictures/make-codec-fixtures.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "support/TestSupport.h"

using platform::Bitmap;

namespace {

const std::filesystem::path kDir = std::filesystem::path(VEL_FIXTURES_DIR) / "pictures" / "codecs";

TPictureType TypeOfExtension(const std::string& ext) {
    static const std::map<std::string, TPictureType> types = {
        {".png", TPictureType::Png}, {".tif", TPictureType::Tiff}, {".pcx", TPictureType::Pcx},
        {".tga", TPictureType::Targa}, {".gif", TPictureType::Gif}, {".pcd", TPictureType::PhotoCd},
    };
    const auto it = types.find(ext);
    return it == types.end() ? TPictureType::Unknown : it->second;
}

// The largest difference of one colour channel over the picture; -1 when the
// sizes differ. Pixels of our transparent colour show the page: white.
int LargestDifference(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int most = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            platform::ColorRef p = a.Pixel(x, y);
            const platform::ColorRef q = b.Pixel(x, y);
            if (a.Transparent() && p == a.TransparentColor()) p = 0xFFFFFF;
            for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return most;
}

} // namespace

TEST(PictureReference, EveryFixtureMatchesAnotherDecoder) {
    std::map<TPictureType, int> seen;
    for (const auto& e : std::filesystem::directory_iterator(kDir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".ref.") != std::string::npos) continue;
        const TPictureType type = TypeOfExtension(e.path().extension().string());
        if (type == TPictureType::Unknown) continue;
        const std::filesystem::path refPath = kDir / (e.path().stem().string() + ".ref.png");
        ASSERT_TRUE(std::filesystem::exists(refPath)) << name;

        TLoadedPicture loaded;
        std::string error;
        ASSERT_EQ(LoadPicture(testing_support::ReadFileBytes(e.path()), type, loaded, error), TPictureLoadResult::Loaded)
            << name << ": " << error;
        ASSERT_EQ(loaded.Kind, TLoadedPicture::Bitmap) << name;
        Bitmap ref;
        ASSERT_TRUE(DecodePng(testing_support::ReadFileBytes(refPath), ref)) << name;
        // Translucent pixels laid on white, and 16-bit samples brought to 8
        // (we round, the other decoder cuts), may lie one step apart.
        const bool rounded = name.find("rgba") != std::string::npos || name.find("graya") != std::string::npos ||
                             name.find("clear") != std::string::npos || name.find("16") != std::string::npos;
        const int difference = LargestDifference(loaded.Image, ref);
        EXPECT_GE(difference, 0) << name << ": size differs";
        EXPECT_LE(difference, rounded ? 1 : 0) << name;
        ++seen[type];
    }
    EXPECT_GE(seen[TPictureType::Png], 15);
    EXPECT_GE(seen[TPictureType::Pcx], 6);
    EXPECT_GE(seen[TPictureType::Gif], 4);
    EXPECT_GE(seen[TPictureType::Tiff], 13);
    EXPECT_GE(seen[TPictureType::Targa], 11);
}

TEST(PictureReference, CutShortFixturesFailToLoad) {
    for (const auto& e : std::filesystem::directory_iterator(kDir)) {
        const std::string name = e.path().filename().string();
        const TPictureType type = TypeOfExtension(e.path().extension().string());
        if (type == TPictureType::Unknown || name.find(".ref.") != std::string::npos) continue;
        const std::string bytes = testing_support::ReadFileBytes(e.path());
        // A GIF's last byte only marks the end of a file whose image is whole,
        // and a TIFF file may end in values of tags no picture needs.
        const size_t last = type == TPictureType::Gif ? bytes.size() - 2
                            : type == TPictureType::Tiff ? bytes.size() / 3
                                                         : bytes.size() - 1;
        for (size_t keep : {size_t(0), size_t(17), bytes.size() / 2, last}) {
            TLoadedPicture loaded;
            std::string error;
            EXPECT_EQ(LoadPicture(std::string_view(bytes).substr(0, keep), type, loaded, error), TPictureLoadResult::Failed)
                << name << " cut to " << keep;
            EXPECT_FALSE(error.empty()) << name;
        }
    }
}
