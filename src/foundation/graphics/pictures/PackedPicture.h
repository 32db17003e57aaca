#pragma once
// zlib packing of picture bytes. Packed pictures come back from memory that
// readers may have filled from a file, so unpacking treats the bytes as
// hostile: the size recorded beside them must match exactly, and nothing
// ever grows past a hard cap, however well the stream compresses.
#include <cstdint>
#include <string>
#include <string_view>

// The most bytes a packed picture may unpack to.
inline constexpr size_t MaxUnpackedPictureSize = size_t(256) << 20;

// The bytes compressed as one zlib stream; false only when zlib fails.
bool PackPictureBytes(std::string_view bytes, std::string& packed);

// Inflates a zlib stream that must give exactly `expectedSize` bytes (at
// most `cap`). False, with `out` untouched, for a damaged or truncated
// stream, a size that does not match, or an expected size outside 0..cap.
// Bytes after the end of the stream are ignored.
bool UnpackPictureBytes(std::string_view packed, int64_t expectedSize, std::string& out,
                        size_t cap = MaxUnpackedPictureSize);
