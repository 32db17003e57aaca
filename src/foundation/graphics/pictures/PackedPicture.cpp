#include "foundation/graphics/pictures/PackedPicture.h"

#include <zlib.h>

#include <climits>

bool PackPictureBytes(std::string_view bytes, std::string& packed) {
    if (bytes.size() > ULONG_MAX / 2) return false;
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    std::string result(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(result.data()), &bound, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    result.resize(bound);
    packed = std::move(result);
    return true;
}

bool UnpackPictureBytes(std::string_view packed, int64_t expectedSize, std::string& out, size_t cap) {
    if (expectedSize < 0 || static_cast<uint64_t>(expectedSize) > cap) return false;
    const size_t expected = static_cast<size_t>(expectedSize);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    // One byte more than expected, so a stream that runs past the recorded
    // size is seen as such instead of being cut off silently.
    // The buffer grows with what really comes out: a recorded size that lies
    // high costs nothing until the stream delivers.
    const size_t limit = expected + 1;
    std::string result(limit < (size_t(1) << 16) ? limit : (size_t(1) << 16), '\0');
    size_t produced = 0;
    size_t consumed = 0;
    int rc = Z_OK;
    // zlib counts in uInt; feed and drain in pieces that fit.
    constexpr size_t kChunk = size_t(1) << 30;
    while (rc == Z_OK) {
        if (zs.avail_in == 0) {
            const size_t left = packed.size() - consumed;
            if (left == 0) break;
            const size_t take = left < kChunk ? left : kChunk;
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + consumed));
            zs.avail_in = static_cast<uInt>(take);
            consumed += take;
        }
        if (zs.avail_out == 0) {
            if (produced == result.size()) {
                if (result.size() == limit) break;
                result.resize(result.size() < limit / 2 ? result.size() * 2 : limit);
            }
            const size_t room = result.size() - produced;
            zs.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
            zs.avail_out = static_cast<uInt>(room < kChunk ? room : kChunk);
        }
        const uInt before = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed == packed.size()) break; // truncated
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expected) return false;
    result.resize(expected);
    out = std::move(result);
    return true;
}
