#include "foundation/storage/SettingsStorage.h"

#include <limits>

namespace {

// A hostile store can claim any chunk count; no real text has more chunks
// than this (32 MB and more).
constexpr int32_t kMaxLongStringChunks = 1 << 16;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSeamCharacter(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

bool TSettingsStorage::KeyExists(const std::string&) { return false; }
void TSettingsStorage::OpenKey(const std::string&) {}
bool TSettingsStorage::ReadBool(const std::string&, bool defaultValue) { return defaultValue; }
int32_t TSettingsStorage::ReadInteger(const std::string&, int32_t, int32_t, int32_t defaultValue) {
    return defaultValue;
}
std::string TSettingsStorage::ReadString(const std::string&, const std::string& defaultValue) {
    return defaultValue;
}
void TSettingsStorage::WriteBool(const std::string&, bool) {}
void TSettingsStorage::WriteInteger(const std::string&, int32_t) {}
void TSettingsStorage::WriteString(const std::string&, const std::string&) {}

std::vector<std::string> TSettingsStorage::SplitLongString(const std::string& text) {
    std::vector<std::string> chunks;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + 512);
        while (end < text.size() && (IsSeamCharacter(text[end]) || IsSeamCharacter(text[end - 1]))) ++end;
        chunks.push_back(text.substr(start, end - start));
        start = end;
    }
    return chunks;
}

std::string TSettingsStorage::ReadLongString(const std::string& name, const std::string& defaultValue) {
    OpenKey(name);
    int32_t count = ReadInteger("Count", -1, std::numeric_limits<int32_t>::max(), -1);
    if (count == -1) return defaultValue;
    if (count > kMaxLongStringChunks) count = kMaxLongStringChunks;
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += ReadString(std::to_string(i), std::string());
    return text;
}

void TSettingsStorage::WriteLongString(const std::string& name, const std::string& text) {
    OpenKey(name);
    std::vector<std::string> chunks = SplitLongString(text);
    WriteInteger("Count", static_cast<int32_t>(chunks.size()));
    for (size_t i = 0; i < chunks.size(); ++i) WriteString(std::to_string(i), chunks[i]);
}

void TSettingsStorage::WriteBinary(const std::string& name, const void* data, std::size_t length) {
    static const char* digits = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    WriteLongString(name, text);
}

std::vector<uint8_t> TSettingsStorage::ReadBinary(const std::string& name) {
    std::string text = ReadLongString(name, std::string());
    std::vector<uint8_t> block;
    block.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexValue(text[i]);
        int lo = HexValue(text[i + 1]);
        // Only whole, valid pairs are decoded: the block ends before the
        // first damaged one instead of carrying bytes made up from it.
        if (hi < 0 || lo < 0) break;
        block.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return block;
}
