/*
 * Makes document pictures from the picture data of Word files and finds the picture that a drawn
 * shape shows. PictureFromRecord reads an inline picture record, which holds either a bare
 * metafile or drawing records; the blip among the latter goes to PictureFromBlip.
 * FindShapeBlipEntry collects the entries of the blip store, then searches the shape containers
 * for a shape id and returns the matching entry. The nested records are stepped through with
 * RecordAt, which checks each length against the bytes around it. Failure shows as a null picture
 * or an empty view.
 */
#include <algorithm>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "formats/read/word/WordStructures.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/graphics/pictures/PngCodec.h"

namespace word {

namespace {

// kBseSize is the fixed part of a store entry, ahead of its name and the blip.
constexpr size_t kPicfSize = 68, kRecordHeader = 8, kBseSize = 36, kMetafileHeader = 34;

// One drawing record: its type, instance and data, or false when its
// header or its length runs past `bytes`.
struct TArtRecord {
    // `data` is a view into the bytes the record was read from, so it lasts only as long as they
    // do.
    uint16_t type = 0, instance = 0;
    std::string_view data;
};
bool RecordAt(std::string_view bytes, size_t at, TArtRecord& r) {
    // Room is compared by subtraction after the position is known to be inside, so neither a far
    // position nor a huge length can wrap round. On false, `r` is unchanged.
    if (at > bytes.size() || kRecordHeader > bytes.size() - at) return false;
    const uint32_t length = Le32(bytes, at + 4);
    if (length > bytes.size() - at - kRecordHeader) return false;
    // The low four bits are dropped: a first word of 0x46A0 is instance 0x46A.
    r.instance = uint16_t(Le16(bytes, at) >> 4);
    r.type = Le16(bytes, at + 2);
    r.data = bytes.substr(at + kRecordHeader, length);
    return true;
}

// A device-independent bitmap as a bitmap file: the file header says
// where the pixels start (after the header, its bit masks and palette).
std::string BitmapFileOfDib(std::string_view dib) {
    const uint32_t headerSize = Le32(dib, 0);
    if (headerSize < 12 || headerSize > dib.size()) return {};
    // The 12-byte header has narrower size fields, which puts its bit count at 10 instead of 14.
    const uint16_t bits = headerSize == 12 ? Le16(dib, 10) : Le16(dib, 14);
    // The colour count exists only in headers that reach past byte 32. A count of 0 at 8 bits or
    // fewer means the full palette, 256 colours at 8 bits.
    uint64_t colours = headerSize >= 36 ? Le32(dib, 32) : 0;
    if (colours == 0 && bits <= 8) colours = uint64_t(1) << bits;
    // Compression 3 after a 40-byte header means three 4-byte colour masks stand before the
    // pixels.
    const uint64_t masks = headerSize == 40 && Le32(dib, 16) == 3 ? 12 : 0;
    // Palette entries take 3 bytes after the 12-byte header and 4 otherwise. A 40-byte header with
    // 8 bits and no masks gives 14 + 40 + 256 * 4 = 1078.
    const uint64_t offset = 14 + headerSize + masks + colours * (headerSize == 12 ? 3 : 4);
    // The sum is 64 bits wide, so an absurd colour count is caught here instead of wrapping. The
    // empty result tells the caller there is no bitmap.
    if (offset > 14 + uint64_t(dib.size())) return {};
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const uint64_t size = 14 + uint64_t(dib.size());
    // The file size at 2 and the pixel offset at 10, both low byte first.
    for (int i = 0; i < 4; ++i) {
        file[2 + i] = char((size >> (8 * i)) & 0xFF);
        file[10 + i] = char((offset >> (8 * i)) & 0xFF);
    }
    return file + std::string(dib);
}

// Whether the shape properties keep the picture's proportions (the lock
// of the protection booleans; set unless they clear it).
bool KeepsProportions(std::string_view container) {
    size_t at = 0;
    TArtRecord r;
    while (RecordAt(container, at, r)) {
        at += kRecordHeader + r.data.size();
        if (r.type != 0xF00B) continue;
        // The instance of a property record is its number of properties, six bytes each: a 16-bit
        // id and a 32-bit value. The loop also stops at the end of the data, since the count may
        // promise more.
        const size_t count = r.instance;
        for (size_t i = 0; i < count && 6 * (i + 1) <= r.data.size(); ++i) {
            const uint16_t id = Le16(r.data, 6 * i);
            // The top two bits of the id are flags and the rest is the property number. The first
            // entry with number 0x7F and 0x8000 clear decides.
            if ((id & 0x3FFF) == 0x7F && !(id & 0x8000)) return (Le32(r.data, 6 * i + 2) & 0x80) != 0;
        }
    }
    return true;
}

} // namespace

// Takes one blip record with its header and picks the decoder by record type. An unknown type or
// data that cannot be read gives null.
std::unique_ptr<TDocPicture> PictureFromBlip(TDoc& doc, std::string_view blip) {
    TArtRecord r;
    if (!RecordAt(blip, 0, r)) return nullptr;
    auto picture = std::make_unique<TDocPicture>(&doc);
    TDocObjectImage& image = *picture->Image;
    // One or two 16-byte identifiers precede the data, by the instance.
    auto after = [&](uint16_t oneId, size_t extra) -> std::string_view {
        // `extra` is the single byte that precedes JPEG, PNG and bitmap data. A JPEG of instance
        // 0x46A starts at 17, one of another instance at 33. Data too short for that yields an
        // empty view.
        const size_t skip = (r.instance == oneId ? 16 : 32) + extra;
        return skip <= r.data.size() ? r.data.substr(skip) : std::string_view();
    };
    switch (r.type) {
    case 0xF01A:
    case 0xF01B: {
        const std::string_view header = after(r.type == 0xF01A ? 0x3D4 : 0x216, 0);
        if (header.size() < kMetafileHeader) return nullptr;
        const std::string_view bits = header.substr(kMetafileHeader);
        // Byte 32 is 0 for packed data. The size at 0 is that of the unpacked metafile, held to
        // what an int32_t can carry.
        const bool compressed = uint8_t(header[32]) == 0;
        const uint32_t size = Le32(header, 0);
        image.SetPackedMetafile(std::string(bits), compressed, int32_t(std::min<uint32_t>(size, INT32_MAX)),
                                r.type == 0xF01B);
        // Mapping mode 8 is anisotropic, where the extents give the size; PictureFromRecord fills
        // them in from the goal size.
        image.MetafilePict.mm = 8;
        break;
    }
    case 0xF01D: {
        const std::string_view jpeg = after(0x46A, 1);
        if (jpeg.empty() || !image.SetJpeg(jpeg)) return nullptr;
        break;
    }
    case 0xF01E: {
        const std::string_view png = after(0x6E0, 1);
        platform::Size size{0, 0};
        // The size is read only as a test that this is a PNG; the bytes are stored still packed.
        if (!ReadPngSize(png, size)) return nullptr;
        image.SetPackedPng(std::string(png));
        break;
    }
    case 0xF01F: {
        // The blip holds the bitmap without its file header, which the BMP loader needs.
        const std::string file = BitmapFileOfDib(after(0x7A8, 1));
        TLoadedPicture loaded;
        std::string error;
        if (file.empty() || LoadPicture(file, TPictureType::Bmp, loaded, error) != TPictureLoadResult::Loaded)
            return nullptr;
        image.Assign(std::move(loaded));
        break;
    }
    default: return nullptr;
    }
    return picture;
}

// Reads the fixed header, the picture behind it, and last the size and scale, which apply to both
// kinds of picture. With `word97` false, only the bare metafile form gives a picture.
std::unique_ptr<TDocPicture> PictureFromRecord(TDoc& doc, std::string_view record, bool word97) {
    if (record.size() < kPicfSize) return nullptr;
    // The header states its own length. Raising it to at least 68 keeps the picture data from
    // starting inside the fields read here.
    const size_t header = std::max<size_t>(Le16(record, 4), kPicfSize);
    if (header > record.size()) return nullptr;
    const uint16_t mm = Le16(record, 6);
    const int32_t goalX = int16_t(Le16(record, 28)), goalY = int16_t(Le16(record, 30));
    std::unique_ptr<TDocPicture> picture;
    bool fromBlip = false;
    // Modes 1 to 8 are the Windows mapping modes; the metafile follows the header unpacked and
    // brings its own extents.
    if (mm >= 1 && mm <= 8) {
        picture = std::make_unique<TDocPicture>(&doc);
        const std::string_view bits = record.substr(header);
        picture->Image->SetPackedMetafile(std::string(bits), false, int32_t(bits.size()), true);
        picture->Image->MetafilePict = {mm, int16_t(Le16(record, 8)), int16_t(Le16(record, 10))};
    } else if (mm != 98 && mm != 99 && word97) {
        // The drawing records: a shape container with the properties, then
        // the blip store entry holding the picture.
        const std::string_view art = record.substr(header);
        // Stays true when no shape container comes before the store entry.
        bool keep = true;
        size_t at = 0;
        TArtRecord r;
        while (!picture && RecordAt(art, at, r)) {
            at += kRecordHeader + r.data.size();
            if (r.type == 0xF004) {
                keep = KeepsProportions(r.data);
            } else if (r.type == 0xF007) {
                if (r.data.size() < kBseSize) break;
                const size_t name = 2 * size_t(uint8_t(r.data[33]));
                if (kBseSize + name > r.data.size()) break;
                picture = PictureFromBlip(doc, r.data.substr(kBseSize + name));
                // The first store entry decides: if its blip cannot be read, no later record is
                // tried.
                if (!picture) break;
            } else {
                break;
            }
        }
        if (picture) picture->LockAspectRatio = keep ? 1 : 0;
        fromBlip = true;
    }
    if (!picture) return nullptr;
    if (fromBlip && picture->Image->Kind == TDocObjectImage::ikMetafile) {
        // The blip's metafile fills the goal size (hundredths of a millimetre).
        picture->Image->MetafilePict.xExt = int32_t(int64_t(std::max(goalX, 1)) * 2540 / 1440);
        picture->Image->MetafilePict.yExt = int32_t(int64_t(std::max(goalY, 1)) * 2540 / 1440);
    }
    // Scales are tenths of a percent. A picture scaled beyond what the
    // model holds (1000 %) takes its shown size as its natural size, so it
    // keeps the size the file gives it.
    auto size = [](int32_t goal, uint16_t tenths, int32_t& natural, int32_t& scale) {
        // Tenths are cut off, so 1255 becomes 125 %, and anything below 1 % becomes 1 %. Past the
        // limit the scale moves into the size: goal 200 at 15000 tenths is 1500 %, stored as 3000
        // at 100 %.
        const int32_t percent = std::max(1, int32_t(tenths) / 10);
        natural = std::max(1, goal);
        scale = percent;
        if (percent > 1000) {
            natural = int32_t(std::clamp<int64_t>(int64_t(natural) * percent / 100, 1, 0x7FFFFF));
            scale = 100;
        }
    };
    size(goalX, Le16(record, 32), picture->Width, picture->ScaleX);
    size(goalY, Le16(record, 34), picture->Height, picture->ScaleY);
    picture->Fitted = (Le16(record, 44) & 0x0F) == 1 ? 1 : 0;
    return picture;
}

namespace {

// The walk of a drawing container for the shape: its properties name the
// blip by its 1-based place in the store.
struct TShapeSearch {
    // The caller sets `spid` and `entries` before Walk. `matched` tells whether the latest shape
    // record had the wanted id, and links that record to the properties after it.
    uint32_t spid = 0;
    size_t entries = 0;
    bool matched = false;
    size_t found = 0;   // 1-based; 0 none
    int depth = 0;
    void Walk(std::string_view bytes) {
        if (++depth > 16) return;   // containers nest a few levels, never deeper
        size_t at = 0;
        TArtRecord r;
        // A hit ends the loops of the outer containers as well, as they test the same `found`.
        while (found == 0 && RecordAt(bytes, at, r)) {
            at += kRecordHeader + r.data.size();
            switch (r.type) {
            case 0xF002: case 0xF003: case 0xF004: Walk(r.data); break;
            // Assigned for every shape record, so the properties of the next shape are not taken
            // for those of the wanted one.
            case 0xF00A: matched = Le32(r.data, 0) == spid; break;
            case 0xF00B:
                if (!matched) break;
                for (size_t i = 0; i < r.instance && 6 * (i + 1) <= r.data.size(); ++i) {
                    const uint16_t id = Le16(r.data, 6 * i);
                    const uint32_t value = Le32(r.data, 6 * i + 2);
                    // 0x4000 marks a value that refers to a blip, and 0x8000 one with data
                    // elsewhere. The range test lets `found` index the store without a further
                    // check.
                    if ((id & 0x4000) && !(id & 0x8000) && value >= 1 && value <= entries) {
                        found = value;
                        break;
                    }
                }
                break;
            default: break;
            }
        }
        --depth;
    }
};

} // namespace

// The store has to come before the shape containers in `dgg`, because a reference is checked
// against the entries collected so far. The result is the entry's data without its record header,
// a view into `dgg`, and empty when the shape or its picture is not found.
std::string_view FindShapeBlipEntry(std::string_view dgg, uint32_t spid) {
    std::vector<std::string_view> store;
    TShapeSearch search;
    search.spid = spid;
    size_t at = 0;
    while (at < dgg.size() && search.found == 0) {
        TArtRecord r;
        if (Le16(dgg, at + 2) < 0xF000) {
            ++at;   // what lies between the records is passed over
            continue;
        }
        // A record that runs past the end stops the search, as nothing after it can be located.
        if (!RecordAt(dgg, at, r)) break;
        at += kRecordHeader + r.data.size();
        if (r.type == 0xF000) {
            size_t in = 0;
            TArtRecord c;
            while (RecordAt(r.data, in, c)) {
                in += kRecordHeader + c.data.size();
                if (c.type != 0xF001) continue;
                size_t e = 0;
                TArtRecord b;
                while (RecordAt(c.data, e, b)) {
                    e += kRecordHeader + b.data.size();
                    // Places in the store are counted over records of this type alone.
                    if (b.type == 0xF007) store.push_back(b.data);
                }
            }
        } else if (r.type == 0xF002) {
            search.entries = store.size();
            // A match left over from the container before must not claim properties in this one.
            search.matched = false;
            search.Walk(r.data);
        }
    }
    return search.found ? store[search.found - 1] : std::string_view();
}

} // namespace word
