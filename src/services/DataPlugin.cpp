/*
 * Reads a container of named elements from a disk file or a byte vector, through one read position
 * shared by all its elements. Open and OpenBytes drop the previous list, set up the source and let
 * ReadHeaders check the signature and build the top-level list. Elements keep only offsets and a
 * pointer back to the container, so they are usable only while it lives, and their data is fetched
 * by a seek followed by a read.
 */
#include "services/DataPlugin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"

namespace {

std::string InsertName(const char* format, const std::string& name) {
    std::string s = format;
    // The name goes in as plain text, so a percent sign in a file name is not taken for a format.
    size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, name);
    return s;
}

} // namespace

bool TDPElement::SeekData() const { return Plugin && Plugin->Seek(DataStart); }

size_t TDPElement::ReadData(std::vector<uint8_t>& buffer) const {
    buffer.assign(static_cast<size_t>(DataSize()), 0);
    if (buffer.empty() || !SeekData()) return 0;
    size_t got = Plugin->Read(buffer.data(), buffer.size());
    // Cut to what arrived, so that the zero fill is not taken for data after a short read.
    buffer.resize(got);
    return got;
}

std::string TDPElement::ReadAsString() const {
    std::vector<uint8_t> data;
    ReadData(data);
    return std::string(data.begin(), data.end());
}

TDPElementList::TDPElementList(uint64_t start, uint64_t end, TDataPlugin& plugin) {
    uint64_t pos = start;
    // An empty range gives an empty list. Each pass moves on by at least six bytes, so the walk
    // ends.
    while (pos < end) {
        uint8_t head[6];
        // The fixed part of the header must lie inside the range.
        if (end - pos < sizeof head || !plugin.Seek(pos) || plugin.Read(head, sizeof head) != sizeof head)
            throw EDataPluginError("element runs past its range");
        uint32_t size = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                        uint32_t(head[3]) << 24;
        uint8_t nameLength = head[5];
        // The size leaves out its own four bytes: at pos 4 with size 15 and a 3-byte name, the
        // data runs from 13 up to 23.
        uint64_t dataEnd = pos + 4 + uint64_t(size);
        if (dataEnd > end) throw EDataPluginError("element runs past its range");
        // The 2 covers the reserved byte and the name length. Without this check DataStart could
        // pass DataEnd and DataSize would wrap to a huge number.
        if (size < 2u + nameLength) throw EDataPluginError("element shorter than its header");
        TDPElement e;
        e.Reserved = head[4];
        e.Name.resize(nameLength);
        // Needs no seek, because the position stands right behind the six header bytes.
        if (nameLength && plugin.Read(e.Name.data(), nameLength) != nameLength)
            throw EDataPluginError("element runs past its range");
        e.DataStart = pos + 6 + nameLength;
        e.DataEnd = dataEnd;
        e.Plugin = &plugin;
        Elements_.push_back(std::move(e));
        pos = dataEnd;
    }
}

const TDPElement* TDPElementList::FindElement(const std::string& name) const {
    // The match is exact, letter case included, and the first of several equal names wins.
    for (const TDPElement& e : Elements_)
        if (e.Name == name) return &e;
    return nullptr;
}

std::string TDPElementList::ReadString(const std::string& name, const std::string& defaultValue) const {
    const TDPElement* e = FindElement(name);
    // The default is for an absent element only; one present without data gives an empty string.
    return e ? e->ReadAsString() : defaultValue;
}

TDataPlugin::~TDataPlugin() {
    Elements_.reset();
    if (File_) std::fclose(File_);
}

bool TDataPlugin::Seek(uint64_t offset) {
    if (InMemory_) {
        // The end itself is allowed; refusing offsets past it keeps the subtraction in Read from
        // wrapping.
        if (offset > FileSize_) return false;
        MemoryPos_ = offset;
        return true;
    }
    return File_ && offset <= FileSize_ && fseeko(File_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

size_t TDataPlugin::Read(void* buffer, size_t count) {
    if (InMemory_) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(count, FileSize_ - MemoryPos_));
        if (n) std::memcpy(buffer, Bytes_.data() + MemoryPos_, n);
        MemoryPos_ += n;
        return n;
    }
    return File_ ? std::fread(buffer, 1, count, File_) : 0;
}

bool TDataPlugin::ReadHeaders(uint32_t signature) {
    uint8_t sig[4];
    if (!Seek(0) || Read(sig, 4) != 4 ||
        (uint32_t(sig[0]) | uint32_t(sig[1]) << 8 | uint32_t(sig[2]) << 16 | uint32_t(sig[3]) << 24) != signature)
        return false;
    try {
        // The elements begin at 4, right behind the signature.
        Elements_ = std::make_unique<TDPElementList>(4, FileSize_, *this);
        return true;
    } catch (const EDataPluginError&) {
        return false;
    }
}

bool TDataPlugin::OpenBytes(std::vector<uint8_t> bytes, uint32_t signature, const std::string& fileName) {
    Elements_.reset();
    if (File_) std::fclose(File_);
    File_ = nullptr;
    FileName_ = fileName;
    Bytes_ = std::move(bytes);
    FileSize_ = Bytes_.size();
    MemoryPos_ = 0;
    // Must be set before ReadHeaders, since Seek and Read choose their source by it.
    InMemory_ = true;
    if (ReadHeaders(signature)) return true;
    Elements_.reset();
    Bytes_.clear();
    FileSize_ = 0;
    ShowMessageBox(InsertName("File \"%s\" is not a valid data plugin", fileName), mkError, mbOK);
    return false;
}

bool TDataPlugin::Open(const std::string& fileName, uint32_t signature) {
    Elements_.reset();
    if (File_) std::fclose(File_);
    File_ = nullptr;
    FileName_ = fileName;
    // Up to eleven tries with ten prompts between them; the last failure returns without another
    // message.
    for (int attempt = 0;; ++attempt) {
        File_ = std::fopen(fileName.c_str(), "rb");
        std::error_code ec;
        // On some systems fopen succeeds on a folder, so that case is turned into a failed open.
        if (File_ && std::filesystem::is_directory(fileName, ec)) {
            std::fclose(File_);
            File_ = nullptr;
        }
        if (File_) break;
        if (attempt >= kDataPluginOpenRetries ||
            ShowMessageBox(InsertName("Cannot open file \"%s\".", fileName), mkError, mbRetry | mbCancel) != mrRetry)
            return false;
    }
    InMemory_ = false;
    Bytes_.clear();
    bool valid = false;
    if (fseeko(File_, 0, SEEK_END) == 0) {
        off_t size = ftello(File_);
        // Needed before ReadHeaders: Seek checks offsets against it, and it ends the top-level
        // range.
        FileSize_ = size > 0 ? uint64_t(size) : 0;
        valid = ReadHeaders(signature);
    }
    if (!valid) {
        Elements_.reset();
        std::fclose(File_);
        File_ = nullptr;
        ShowMessageBox(InsertName("File \"%s\" is not a valid data plugin", fileName), mkError, mbOK);
        return false;
    }
    return true;
}

std::string ResolveDataPluginPath(const std::string& fileName) {
    std::error_code ec;
    if (fileName.empty() || std::filesystem::exists(fileName, ec)) return fileName;
    std::string name = std::filesystem::path(fileName).filename().string();
    // A path ending in "/" has no file name to look for.
    if (name.empty()) return fileName;
    std::string moved = GetProgramFolder(pfkDocuments) + name;
    if (std::filesystem::is_regular_file(moved, ec)) return moved;
    return fileName;
}
