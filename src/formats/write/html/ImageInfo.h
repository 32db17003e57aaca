#pragma once
// The pictures of a web page: each picture object of the document gets a
// TImageInfo for one export - its target name beside the page and its
// converted files (PNG, GIF, JPEG) in the temporary folder, the smallest
// chosen when asked for the optimal format - and NextImageName hands out
// the "Img00001" names.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"

class TDocObject;

enum TWebImageFormat : uint8_t { wifPng = 0, wifGif = 1, wifJpeg = 2, wifOptimal = 3 };

// "png", "gif" or "jpg".
const char* WebImageExtension(uint8_t format);

class TImageInfo {
public:
    explicit TImageInfo(TDocObject& object);
    ~TImageInfo();  // the converted files go with it
    TImageInfo(const TImageInfo&) = delete;
    TImageInfo& operator=(const TImageInfo&) = delete;

    TDocObject& Object;
    std::string FileName;        // the target: page folder + "Img00001." + the chosen extension
    uint8_t Format = wifPng;     // the chosen format, 0-2
    int32_t ColorCount = 0;      // 256 for palette pictures, else 0xFFFFFF

    // Makes the converted file of a format unless it exists; false when the
    // picture cannot be converted or the file not written.
    bool MakeFile(uint8_t format);
    // Chooses a format (wifOptimal: the smallest file, PNG unless GIF -
    // for at most 256 colours - or JPEG is strictly smaller); FileName
    // takes its extension. False when nothing could be made.
    bool SetFormat(uint8_t format);
    // The converted file of a format; empty until made.
    const std::string& TempFile(uint8_t format) const;
    const std::string& ChosenFile() const { return TempFile(Format); }

private:
    std::string Temp_[3];
    std::unique_ptr<platform::Bitmap> Pixels_;
    bool LoadPixels();
};

// The next free picture name: folder + prefix + "Img" + the counter with
// five digits + "." (the extension follows from the format). The counter
// goes on from `index` and wraps to 1 after 99999; unless `restart`, names
// whose file exists beside the page with any of the three extensions are
// passed over.
std::string NextImageName(const std::string& folder, int32_t& index, bool restart, const std::string& prefix = {});
