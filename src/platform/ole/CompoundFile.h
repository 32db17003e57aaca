#pragma once
// Compound files (structured storage): a small tree of named storages and
// streams inside one file, as older office documents are kept. Reading
// opens a storage from a file or from bytes in memory; every stream read is
// exact and fails past the stream's end, so callers never see bytes that are
// not there. Writing builds the tree in memory and commits it to a
// temporary file that is then renamed over the target.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TCompoundStream {
public:
    TCompoundStream(const TCompoundStream&) = delete;
    TCompoundStream& operator=(const TCompoundStream&) = delete;
    ~TCompoundStream();

    uint64_t Size() const { return size_; }
    uint64_t Tell() const { return pos_; }
    uint64_t Remaining() const { return size_ - pos_; }
    // False (position kept) when the offset lies past the end.
    bool Seek(uint64_t offset);
    // Exactly `count` bytes or nothing: false, position kept, when fewer remain
    // or the storage cannot deliver them.
    bool Read(void* out, size_t count);
    bool ReadBytes(size_t count, std::string& out);
    bool ReadU8(uint8_t& v);
    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    // The whole stream from its start; false when it is larger than maxBytes.
    bool ReadAll(std::string& out, uint64_t maxBytes = 256u << 20);

private:
    friend class TCompoundStorage;
    struct TImpl;
    explicit TCompoundStream(std::unique_ptr<TImpl> impl, uint64_t size);
    std::unique_ptr<TImpl> impl_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

class TCompoundStorage {
public:
    TCompoundStorage(const TCompoundStorage&) = delete;
    TCompoundStorage& operator=(const TCompoundStorage&) = delete;
    ~TCompoundStorage();

    // Names of the direct children, streams and storages alike.
    std::vector<std::string> Names() const;
    bool Has(std::string_view name) const;
    bool IsStorage(std::string_view name) const;
    // Null when there is no such child or it is of the other kind.
    std::unique_ptr<TCompoundStream> OpenStream(std::string_view name) const;
    std::unique_ptr<TCompoundStorage> OpenStorage(std::string_view name) const;

private:
    friend std::unique_ptr<TCompoundStorage> OpenCompoundFile(const std::string&, std::string*);
    friend std::unique_ptr<TCompoundStorage> OpenCompoundMemory(std::string, std::string*);
    friend class TCompoundStream;
    struct TImpl;
    explicit TCompoundStorage(std::shared_ptr<TImpl> impl);
    std::shared_ptr<TImpl> impl_;
};

// True when the bytes begin with the compound-file signature.
bool HasCompoundSignature(std::string_view head);

// Null with a reason when the file is not a readable compound file.
std::unique_ptr<TCompoundStorage> OpenCompoundFile(const std::string& path, std::string* error = nullptr);
std::unique_ptr<TCompoundStorage> OpenCompoundMemory(std::string bytes, std::string* error = nullptr);

// A tree to write: streams with their bytes and sub-storages, in the order
// they were added.
class TCompoundBuilder {
public:
    void AddStream(const std::string& name, std::string bytes);
    TCompoundBuilder& AddStorage(const std::string& name);

    struct TEntry {
        std::string name;
        bool isStorage = false;
        std::string bytes;
        std::unique_ptr<TCompoundBuilder> storage;
    };
    const std::vector<TEntry>& Entries() const { return entries_; }

private:
    std::vector<TEntry> entries_;
};

// Writes the tree to a temporary file beside `path` and renames it over
// `path`; on failure the previous file is untouched and `error` says why.
bool CommitCompoundFile(const std::string& path, const TCompoundBuilder& tree, std::string* error = nullptr);
// The same file as bytes.
bool WriteCompoundMemory(const TCompoundBuilder& tree, std::string& out, std::string* error = nullptr);

// The "\005SummaryInformation" property set. Texts are UTF-8 here; times
// are seconds since 1970 (UTC), 0 when absent.
struct TSummaryInfo {
    int codePage = 0;   // 0 when the set names none
    std::string title, subject, author, keywords, comments, templateName, lastAuthor, revision, appName;
    int64_t created = 0, lastSaved = 0, lastPrinted = 0;
    int32_t pageCount = -1, wordCount = -1, charCount = -1;  // -1 when absent
};
extern const char kSummaryInformationName[];  // "\005SummaryInformation"

// Reads the property set from the storage's summary stream; false (summary
// unchanged) when there is none or it cannot be read.
bool ReadSummaryInfo(const TCompoundStorage& storage, TSummaryInfo& summary, std::string* error = nullptr);
bool ParseSummaryInfo(const std::string& streamBytes, TSummaryInfo& summary, std::string* error = nullptr);
// The property set's bytes for a summary stream.
bool BuildSummaryInfo(const TSummaryInfo& summary, std::string& streamBytes);

} // namespace platform
