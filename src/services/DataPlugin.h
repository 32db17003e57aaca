#pragma once
// Data container files: a 4-byte signature and a flat sequence of named
// elements (size, reserved byte, name length, name, data), read only. An
// element's data may itself be read as a further element sequence, so a
// container holds a tree of named blocks. Element data is read on demand
// through the file, which stays open while the container lives.
//
// Every header is checked against the range that holds it before anything
// is allocated, so a hostile size can neither run past the file nor make a
// huge allocation: an element that runs past its range, or whose size is
// smaller than its own header, makes the sequence not valid.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TDataPlugin;

// Raised by a sequence whose elements do not fit their range.
class EDataPluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDPElement {
    std::string Name;
    uint8_t Reserved = 0;
    uint64_t DataStart = 0;  // absolute offset of the first data byte
    uint64_t DataEnd = 0;    // absolute offset one past the element
    TDataPlugin* Plugin = nullptr;

    uint64_t DataSize() const { return DataEnd - DataStart; }
    // Positions the container's stream at the first data byte.
    bool SeekData() const;
    // The whole data; returns the count read (short only when the file shrank).
    size_t ReadData(std::vector<uint8_t>& buffer) const;
    std::string ReadAsString() const;
};

class TDPElementList {
public:
    // Parses the element headers of [start, end); throws EDataPluginError
    // when an element does not fit.
    TDPElementList(uint64_t start, uint64_t end, TDataPlugin& plugin);

    const TDPElement* FindElement(const std::string& name) const;
    std::string ReadString(const std::string& name, const std::string& defaultValue) const;
    const std::vector<TDPElement>& Elements() const { return Elements_; }

private:
    std::vector<TDPElement> Elements_;
};

class TDataPlugin {
public:
    TDataPlugin() = default;
    ~TDataPlugin();
    TDataPlugin(const TDataPlugin&) = delete;
    TDataPlugin& operator=(const TDataPlugin&) = delete;

    // Opens the file, checks the signature and reads the top-level headers;
    // false after the user was told why.
    bool Open(const std::string& fileName, uint32_t signature);
    // The same over the bytes of a file already read (the tests and the
    // fuzz targets); `fileName` only names it in the message.
    bool OpenBytes(std::vector<uint8_t> bytes, uint32_t signature, const std::string& fileName);

    const std::string& FileName() const { return FileName_; }
    uint64_t FileSize() const { return FileSize_; }
    TDPElementList* Elements() const { return Elements_.get(); }

    // The stream every list and element reads through.
    bool Seek(uint64_t offset);
    size_t Read(void* buffer, size_t count);

private:
    bool ReadHeaders(uint32_t signature);

    std::string FileName_;
    std::FILE* File_ = nullptr;
    bool InMemory_ = false;
    std::vector<uint8_t> Bytes_;
    uint64_t MemoryPos_ = 0;
    uint64_t FileSize_ = 0;
    std::unique_ptr<TDPElementList> Elements_;
};

// How many times "Retry" is taken before opening gives up, so that a run
// whose messages are answered by their default button cannot loop forever.
constexpr int kDataPluginOpenRetries = 10;

// The name to open: the file itself when it exists, else a file of the same
// name in the program documents folder when that exists, else unchanged.
std::string ResolveDataPluginPath(const std::string& fileName);
