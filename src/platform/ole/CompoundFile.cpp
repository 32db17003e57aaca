/*
 * Reads and writes compound files through libgsf, and decodes their summary property set with its
 * own parser. Opening runs from the file's bytes through the signature check and the root repair
 * into a libgsf object; storages and streams opened below it hold shared references back up, so
 * callers may drop them in any order. Writing goes the other way: a builder tree is serialized in
 * memory, then put on disk through a temporary file and a rename. Summary bytes must pass the
 * outline check before they are decoded, because the low-level readers do no bounds checks of
 * their own.
 */
#include "platform/ole/CompoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>

#include "platform/text/CodePages.h"

namespace platform {

// The leading control byte is part of the stream's name. An octal escape ends after three digits,
// so the S is not drawn into it.
const char kSummaryInformationName[] = "\005SummaryInformation";

namespace {

void DropLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Called by the functions that can be the first to use the library: OpenCompoundMemory,
// WriteCompoundMemory and BuildSummaryInfo. Storage and stream methods need no call, since their
// objects come from an earlier open.
void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // The library reports damaged input on the log as well as in its
        // results; our callers get the results, the user a clear message.
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
        // Null stands for the default log domain. The cast gives the braced list a single element
        // type, without which the loop would not compile.
        for (const char* domain : {"libgsf:msole", "libgsf:utils", static_cast<const char*>(nullptr)})
            g_log_set_handler(domain, levels, DropLog, nullptr);
    });
}

// Owns one GObject reference.
struct TGRef {
    gpointer obj = nullptr;
    TGRef() = default;
    // Takes over the caller's reference without adding one; null is accepted and released as
    // nothing.
    explicit TGRef(gpointer o) : obj(o) {}
    // A copy would release the same reference twice.
    TGRef(const TGRef&) = delete;
    TGRef& operator=(const TGRef&) = delete;
    ~TGRef() { if (obj) g_object_unref(obj); }
};

// Consumes `err`: the message is copied before the error is freed. A null error, or one without a
// message, gives the fallback.
std::string TakeError(GError* err, const char* fallback) {
    std::string msg = err && err->message ? err->message : fallback;
    if (err) g_error_free(err);
    return msg;
}

void SetError(std::string* error, const std::string& msg) {
    if (error) *error = msg;
}

} // namespace

// The bytes a storage was opened from stay alive while any storage or
// stream of the tree does.
struct TCompoundStorage::TImpl {
    // Set in the root only. The library reads straight from this buffer, so it must outlive every
    // object opened on it; sub-storages reach it through `parent`.
    std::shared_ptr<const std::string> bytes;   // when opened from memory
    std::shared_ptr<TImpl> parent;              // keeps the tree's root open
    GsfInfile* infile = nullptr;
    // A destructor's body runs before the members are destroyed, so the library object goes while
    // `bytes` and `parent` are still held.
    ~TImpl() { if (infile) g_object_unref(infile); }
};

struct TCompoundStream::TImpl {
    // Shares the storage's state rather than pointing at the TCompoundStorage, so a stream may
    // outlive the storage object it was opened from.
    std::shared_ptr<TCompoundStorage::TImpl> owner;
    GsfInput* input = nullptr;
    ~TImpl() { if (input) g_object_unref(input); }
};

TCompoundStream::TCompoundStream(std::unique_ptr<TImpl> impl, uint64_t size)
    : impl_(std::move(impl)), size_(size) {}
TCompoundStream::~TCompoundStream() = default;

// The end itself is a valid position. Refusing anything beyond it keeps pos_ <= size_, which the
// `size_ - pos_` subtractions rely on not to wrap.
bool TCompoundStream::Seek(uint64_t offset) {
    if (offset > size_) return false;
    pos_ = offset;
    return true;
}

bool TCompoundStream::Read(void* out, size_t count) {
    // An empty read succeeds even at the end of the stream and leaves `out` alone.
    if (count == 0) return true;
    // Compared by subtraction because `pos_ + count` could overflow. With size 10 and position 8,
    // a read of 3 is refused since only 2 bytes remain.
    if (count > size_ - pos_) return false;
    GsfInput* in = impl_->input;
    // The library's seek returns true on failure. Seeking before each read makes pos_ the one
    // position that counts, so a failed read needs no undoing: pos_ moves only after success.
    if (gsf_input_seek(in, static_cast<gsf_off_t>(pos_), G_SEEK_SET)) return false;
    if (!gsf_input_read(in, count, static_cast<guint8*>(out))) return false;
    pos_ += count;
    return true;
}

bool TCompoundStream::ReadBytes(size_t count, std::string& out) {
    // The size is checked before anything is allocated.
    if (count > size_ - pos_) return false;
    // Filled aside and moved over at the end, so `out` keeps its old content when the read fails.
    std::string buf(count, '\0');
    if (!Read(buf.data(), count)) return false;
    out = std::move(buf);
    return true;
}

bool TCompoundStream::ReadU8(uint8_t& v) { return Read(&v, 1); }

// Assembled low byte first whatever the host's byte order: the bytes 34 12 give 0x1234. On failure
// `v` is left as it was.
bool TCompoundStream::ReadU16(uint16_t& v) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool TCompoundStream::ReadU32(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

// Ignores the current position. Success leaves the stream at its end, failure puts the old
// position back.
bool TCompoundStream::ReadAll(std::string& out, uint64_t maxBytes) {
    if (size_ > maxBytes) return false;
    const uint64_t keep = pos_;
    // ReadBytes measures what remains from pos_, so the whole size fits only from zero.
    pos_ = 0;
    if (!ReadBytes(static_cast<size_t>(size_), out)) {
        pos_ = keep;
        return false;
    }
    return true;
}

TCompoundStorage::TCompoundStorage(std::shared_ptr<TImpl> impl) : impl_(std::move(impl)) {}
TCompoundStorage::~TCompoundStorage() = default;

std::vector<std::string> TCompoundStorage::Names() const {
    std::vector<std::string> names;
    const int n = gsf_infile_num_children(impl_->infile);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(impl_->infile, i);
        if (name) names.emplace_back(name);
    }
    return names;
}

namespace {

// Returns a new reference that the caller must release, or null when no child matches or the match
// cannot be opened. Names are compared byte for byte, so case matters, and the first of several
// equal names wins.
GsfInput* ChildByName(GsfInfile* infile, std::string_view name) {
    const int n = gsf_infile_num_children(infile);
    for (int i = 0; i < n; ++i) {
        const char* child = gsf_infile_name_by_index(infile, i);
        if (child && name == child) {
            GError* err = nullptr;
            GsfInput* in = gsf_infile_child_by_index(infile, i);
            if (err) g_error_free(err);
            return in;
        }
    }
    return nullptr;
}

// The type alone does not tell the kinds apart, because the library's children of a compound file
// are all infile objects. A stream reports a negative child count; an empty storage reports 0 and
// still counts as a storage.
bool InputIsStorage(GsfInput* in) {
    return GSF_IS_INFILE(in) && gsf_infile_num_children(GSF_INFILE(in)) >= 0;
}

} // namespace

bool TCompoundStorage::Has(std::string_view name) const {
    for (const std::string& n : Names())
        if (n == name) return true;
    return false;
}

bool TCompoundStorage::IsStorage(std::string_view name) const {
    // The child has to be opened to learn its kind; the guard releases it on return.
    TGRef child(ChildByName(impl_->infile, name));
    return child.obj && InputIsStorage(GSF_INPUT(child.obj));
}

std::unique_ptr<TCompoundStream> TCompoundStorage::OpenStream(std::string_view name) const {
    GsfInput* in = ChildByName(impl_->infile, name);
    if (!in) return nullptr;
    if (InputIsStorage(in)) {
        // The child is of the wrong kind and nothing owns it yet, so its reference is dropped
        // here.
        g_object_unref(in);
        return nullptr;
    }
    auto impl = std::make_unique<TCompoundStream::TImpl>();
    impl->owner = impl_;
    // From here the impl owns the reference ChildByName returned.
    impl->input = in;
    // The size is fixed at opening and bounds every later read; a negative answer from the library
    // counts as empty.
    const gsf_off_t size = gsf_input_size(in);
    return std::unique_ptr<TCompoundStream>(
        new TCompoundStream(std::move(impl), size > 0 ? static_cast<uint64_t>(size) : 0));
}

std::unique_ptr<TCompoundStorage> TCompoundStorage::OpenStorage(std::string_view name) const {
    GsfInput* in = ChildByName(impl_->infile, name);
    if (!in) return nullptr;
    if (!InputIsStorage(in)) {
        g_object_unref(in);
        return nullptr;
    }
    auto impl = std::make_shared<TImpl>();
    // Each level holds its parent, so a deep storage keeps the whole chain up to the root's bytes
    // alive.
    impl->parent = impl_;
    impl->infile = GSF_INFILE(in);
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<TCompoundStorage>(new TCompoundStorage(std::move(impl)));
}

namespace {

// The root directory entry has no siblings. The library reads siblings a
// damaged file gives it anyway and, having no parent to hang them on, loses
// them (and what they hold); they would be dropped either way, so they are
// cut off before the library reads the directory. Its own reading of the
// header places the entry.
void DetachRootSiblings(std::string& bytes) {
    constexpr size_t kHeaderSize = 0x200, kSectorShiftAt = 0x1E, kDirectoryStartAt = 0x30;
    constexpr size_t kLeftSiblingAt = 0x44, kRightSiblingAt = 0x48;
    if (bytes.size() < kHeaderSize) return;
    // Reads an `n`-byte little-endian number by starting at its last byte. It checks no bounds;
    // both uses lie inside the header, whose size was tested above.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
        return v;
    };
    const uint32_t shift = le(kSectorShiftAt, 2);
    // The upper limit keeps the sum below within 64 bits: a 32-bit sector number shifted by at
    // most 30 stays under 2^62. As an example, shift 9 and directory start 3 place the entry at
    // 512 + 3 * 512 = 2048.
    if (shift < 6 || shift >= 31) return;
    // Sectors follow the header, which takes a whole sector of 4 KB files.
    const uint64_t root = std::max<uint64_t>(kHeaderSize, uint64_t(1) << shift) + (uint64_t(le(kDirectoryStartAt, 4)) << shift);
    // A file too short to hold both sibling fields is left unchanged for the library to judge.
    if (root + kRightSiblingAt + 4 > bytes.size()) return;
    // The two 4-byte fields are adjacent, so eight bytes cover both; all ones is the format's mark
    // for no sibling.
    std::memset(bytes.data() + root + kLeftSiblingAt, 0xFF, 8);
}

} // namespace

bool HasCompoundSignature(std::string_view head) {
    static const char sig[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    return head.size() >= 8 && std::memcmp(head.data(), sig, 8) == 0;
}

std::unique_ptr<TCompoundStorage> OpenCompoundMemory(std::string bytes, std::string* error) {
    InitGsf();
    if (!HasCompoundSignature(bytes)) {
        SetError(error, "not a compound file");
        return nullptr;
    }
    // Must come before the bytes are moved into the shared const string, after which they can no
    // longer be changed.
    DetachRootSiblings(bytes);
    auto impl = std::make_shared<TCompoundStorage::TImpl>();
    // The string gets its final place before its address is handed out: moving a short string can
    // move its characters too.
    impl->bytes = std::make_shared<const std::string>(std::move(bytes));
    // FALSE tells the library that it does not own the buffer, so `impl` has to keep it.
    GsfInput* mem = gsf_input_memory_new(reinterpret_cast<const guint8*>(impl->bytes->data()),
                                         static_cast<gsf_off_t>(impl->bytes->size()), FALSE);
    if (!mem) {
        SetError(error, "cannot read the compound file");
        return nullptr;
    }
    GError* err = nullptr;
    GsfInfile* infile = gsf_infile_msole_new(mem, &err);
    // The infile keeps its own hold on the input, so ours is released whether or not opening
    // succeeded.
    g_object_unref(mem);
    if (!infile) {
        SetError(error, TakeError(err, "damaged compound file"));
        return nullptr;
    }
    if (err) g_error_free(err);
    impl->infile = infile;
    return std::unique_ptr<TCompoundStorage>(new TCompoundStorage(std::move(impl)));
}

std::unique_ptr<TCompoundStorage> OpenCompoundFile(const std::string& path, std::string* error) {
    // The whole file is read once: compound files of documents are small
    // next to memory, and a file changed underneath cannot tear a read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return nullptr;
    }
    std::string bytes;
    // The size serves only to reserve memory. The loop reads until end of file, so a wrong or
    // unavailable size does no harm.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is taken before the close, which may change errno.
            SetError(error, std::strerror(errno));
            ::close(fd);
            return nullptr;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return OpenCompoundMemory(std::move(bytes), error);
}

// --- Writing ------------------------------------------------------------

void TCompoundBuilder::AddStream(const std::string& name, std::string bytes) {
    // Names are not checked here; an unusable one makes WriteTree fail later.
    TEntry e;
    e.name = name;
    e.bytes = std::move(bytes);
    entries_.push_back(std::move(e));
}

TCompoundBuilder& TCompoundBuilder::AddStorage(const std::string& name) {
    TEntry e;
    e.name = name;
    e.isStorage = true;
    e.storage = std::make_unique<TCompoundBuilder>();
    entries_.push_back(std::move(e));
    // The reference survives later additions: when the vector grows it moves the owning pointers,
    // not the builders they point to. It lasts as long as this builder does.
    return *entries_.back().storage;
}

namespace {

// Writes the entries depth first in the order they were added, and stops at the first failure.
bool WriteTree(GsfOutfile* out, const TCompoundBuilder& tree, int depth) {
    // Bounds the recursion. The root is depth 0, so storages may nest 64 deep.
    if (depth > 64) return false;
    for (const TCompoundBuilder::TEntry& e : tree.Entries()) {
        // The format holds names of up to 31 UTF-16 units, each at most 3 bytes in UTF-8, so
        // anything over 93 bytes cannot fit.
        if (e.name.empty() || e.name.size() > 31 * 3) return false;
        GsfOutput* child = gsf_outfile_new_child(out, e.name.c_str(), e.isStorage ? TRUE : FALSE);
        if (!child) return false;
        // An empty stream skips the write and stays a success; creating and closing the child is
        // enough for it to exist.
        bool ok = true;
        if (e.isStorage)
            ok = WriteTree(GSF_OUTFILE(child), *e.storage, depth + 1);
        else if (!e.bytes.empty())
            ok = gsf_output_write(child, e.bytes.size(), reinterpret_cast<const guint8*>(e.bytes.data()));
        // The close stands first so that it runs even after a failed write.
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok) return false;
    }
    return true;
}

} // namespace

bool WriteCompoundMemory(const TCompoundBuilder& tree, std::string& out, std::string* error) {
    InitGsf();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    bool ok = ole && WriteTree(ole, tree, 0);
    if (ole) {
        // Closing completes the compound file in the sink, so the bytes are taken only afterwards.
        // It runs after a failed tree as well, for cleanup.
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    if (ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        const gsf_off_t size = gsf_output_size(sink);
        // Copied while the sink still owns the memory; `out` is not touched on failure.
        out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    }
    // The compound file closes its sink itself when it closes.
    if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
    g_object_unref(sink);
    if (!ok) SetError(error, "cannot write the compound file");
    return ok;
}

bool CommitCompoundFile(const std::string& path, const TCompoundBuilder& tree, std::string* error) {
    std::string bytes;
    // The whole image is built first, so a tree that cannot be written never creates a temporary
    // file.
    if (!WriteCompoundMemory(tree, bytes, error)) return false;
    // Placed beside the target because a rename is atomic only within one file system. mkstemp
    // replaces the X's in `tmp` itself, so `tmp` then holds the real name.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the data; the next one continues at `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that after a crash the target's name does not lead
    // to content that never reached the disk.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    // Saved before close and unlink can overwrite it.
    const int writeErr = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        SetError(error, std::strerror(writeErr ? writeErr : EIO));
        return false;
    }
    // A previous file keeps its permissions; the new one replaces it whole.
    struct stat st {};
    // The mask drops the file type bits: 0100640 becomes 0640. mkstemp creates files private to
    // their owner, so the mode is set before the rename exposes the file under its final name.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(tmp.c_str(), st.st_mode & 07777);
    else ::chmod(tmp.c_str(), 0644);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        SetError(error, std::strerror(e));
        return false;
    }
    return true;
}

// --- Summary information -------------------------------------------------

namespace {

// Each field's name for the library's writer and its property id in the
// summary section.
struct TTextField {
    const char* name;
    uint32_t id;
    // A pointer to member lets one loop serve all the fields: ReadSummarySections finds a row by
    // `id`, BuildSummaryInfo writes it under `name`. A new row therefore takes part in both
    // directions.
    std::string TSummaryInfo::*field;
};
const TTextField kTextFields[] = {
    {GSF_META_NAME_TITLE, 2, &TSummaryInfo::title},
    {GSF_META_NAME_SUBJECT, 3, &TSummaryInfo::subject},
    {GSF_META_NAME_CREATOR, 4, &TSummaryInfo::author},
    {GSF_META_NAME_KEYWORDS, 5, &TSummaryInfo::keywords},
    {GSF_META_NAME_DESCRIPTION, 6, &TSummaryInfo::comments},
    {GSF_META_NAME_TEMPLATE, 7, &TSummaryInfo::templateName},
    {GSF_META_NAME_LAST_SAVED_BY, 8, &TSummaryInfo::lastAuthor},
    {GSF_META_NAME_REVISION_COUNT, 9, &TSummaryInfo::revision},
    {GSF_META_NAME_GENERATOR, 18, &TSummaryInfo::appName},
};
struct TTimeField {
    const char* name;
    uint32_t id;
    int64_t TSummaryInfo::*field;
};
const TTimeField kTimeFields[] = {
    {GSF_META_NAME_DATE_CREATED, 12, &TSummaryInfo::created},
    {GSF_META_NAME_DATE_MODIFIED, 13, &TSummaryInfo::lastSaved},
    {GSF_META_NAME_LAST_PRINTED, 11, &TSummaryInfo::lastPrinted},
};
struct TCountField {
    const char* name;
    uint32_t id;
    int32_t TSummaryInfo::*field;
};
const TCountField kCountFields[] = {
    {GSF_META_NAME_PAGE_COUNT, 14, &TSummaryInfo::pageCount},
    {GSF_META_NAME_WORD_COUNT, 15, &TSummaryInfo::wordCount},
    {GSF_META_NAME_CHARACTER_COUNT, 16, &TSummaryInfo::charCount},
};
const char kCodePageName[] = "msole:codepage";

// Does not check bounds: the caller guarantees four bytes at `at`. Going through uint8_t stops
// bytes of 0x80 and above from being sign-extended.
uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// The library trusts a property set's offsets, types and lengths further
// than it should (and loses memory on some refusals), so the set's outline
// is checked first: every section, property and string lies inside the
// stream and every type is one a property can have.
bool PropertySetOutlineSound(const std::string& s) {
    const uint64_t size = s.size();
    // 48 bytes are the 28-byte header and one 20-byte section entry.
    if (size < 48 || uint8_t(s[0]) != 0xFE || uint8_t(s[1]) != 0xFF) return false;
    const uint32_t sections = Le32(s, 24);
    if (sections == 0 || sections > 4 || 28 + 20ull * sections > size) return false;
    for (uint32_t i = 0; i < sections; ++i) {
        // An entry is a 16-byte format id followed by the section's offset. Offsets are kept in 64
        // bits so that sums of 32-bit values from the file cannot wrap.
        const uint64_t sec = Le32(s, 28 + 20 * i + 16);
        if (sec + 8 > size) return false;
        const uint64_t secSize = Le32(s, sec);
        const uint64_t props = Le32(s, sec + 4);
        // A section starts with its size and property count, 8 bytes together, then has 8 bytes
        // per property. A size of 24 thus leaves room for at most two properties.
        if (secSize < 8 || sec + secSize > size || 8 + 8 * props > secSize) return false;
        for (uint64_t p = 0; p < props; ++p) {
            const uint32_t pid = Le32(s, sec + 8 + 8 * p);
            // Value offsets count from the start of the section, not of the stream.
            const uint64_t at = sec + uint64_t(Le32(s, sec + 12 + 8 * p));
            if (at + 4 > sec + secSize) return false;
            if (pid == 0) continue;   // the dictionary has no type
            const uint32_t type = Le32(s, at);
            // Leaves 12 bits for the base type and 0x1000 for the vector flag; any higher bit is
            // refused.
            if (type & ~0x1FFFu) return false;
            const uint32_t vt = type & 0x0FFF;
            if (type & 0x1000) {      // a vector: its count must fit
                if (at + 8 > sec + secSize || Le32(s, at + 4) > (secSize / 4)) return false;
            } else if (vt == 30 || vt == 31) {
                if (at + 8 > sec + secSize) return false;
                const uint64_t len = Le32(s, at + 4);
                // Type 31 counts 2-byte units, so a length of 5 needs 10 bytes after the 8 bytes
                // of type and length.
                if (len >= 0x10000 || at + 8 + len * (vt == 31 ? 2 : 1) > sec + secSize) return false;
            }
        }
    }
    return true;
}

// The summary section's properties are read here rather than by the
// library, whose reader keeps the code-page converter of every section it
// opened when it refuses a later one. The outline is sound by now; each
// read is still bounded by its section.
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
uint64_t Le64(const std::string& s, size_t at) { return Le32(s, at) | uint64_t(Le32(s, at + 4)) << 32; }

constexpr uint8_t kSummaryFormatId[16] = {0xe0, 0x85, 0x9f, 0xf2, 0xf9, 0x4f, 0x68, 0x10,
                                          0xab, 0x91, 0x08, 0x00, 0x2b, 0x27, 0xb3, 0xd9};

// A counted string property as UTF-8, up to its first null; the property
// set's code page decides the bytes of an 8-bit one (1200: UTF-16).
bool StringValue(const std::string& s, uint64_t at, uint64_t end, int codePage, std::string& out) {
    const uint32_t type = Le32(s, at);
    if ((type != 30 && type != 31) || at + 8 > end) return false;
    const uint64_t len = Le32(s, at + 4);
    const bool wide = type == 31 || codePage == 1200;
    const uint64_t bytes = len * (wide ? 2 : 1);
    if (len >= 0x10000 || at + 8 + bytes > end) return false;
    const std::string_view raw(s.data() + at + 8, bytes);
    std::u16string text;
    if (wide) {
        for (size_t i = 0; i + 1 < raw.size(); i += 2) text.push_back(char16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8));
    } else {
        text = BytesToUtf16(raw, codePage > 0 ? uint32_t(codePage) : 1252);  // unknown pages read as 1252
    }
    // The stored length may include the terminator and padding, so the text is cut at the first
    // null.
    const size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    out = Utf16ToUtf8(text);
    return true;
}

// Widens each integer type by its own signedness: the bytes FF FF give -1 as type 2 and 65535 as
// type 18.
bool IntegerValue(const std::string& s, uint64_t at, uint64_t end, int64_t& out) {
    const uint32_t type = Le32(s, at);
    // The value follows its 4-byte type, hence the extra 4.
    auto fits = [&](uint64_t n) { return at + 4 + n <= end; };
    switch (type) {
    case 2: if (!fits(2)) return false; out = int16_t(Le16(s, at + 4)); return true;     // I2
    case 3: if (!fits(4)) return false; out = int32_t(Le32(s, at + 4)); return true;     // I4
    case 18: if (!fits(2)) return false; out = Le16(s, at + 4); return true;             // UI2
    case 19: if (!fits(4)) return false; out = Le32(s, at + 4); return true;             // UI4
    case 20: case 21: if (!fits(8)) return false; out = int64_t(Le64(s, at + 4)); return true;  // I8, UI8
    case 17: if (!fits(1)) return false; out = uint8_t(s[at + 4]); return true;          // UI1
    case 11: if (!fits(1)) return false; out = s[at + 4] ? 1 : 0; return true;           // BOOL
    default: return false;
    }
}

// Seconds since 1970 of a FILETIME property (100 ns steps since 1601).
bool TimeValue(const std::string& s, uint64_t at, uint64_t end, int64_t& out) {
    if (Le32(s, at) != 64 || at + 12 > end) return false;
    // The constant is the number of seconds from 1601 to 1970, so 116444736000000000 steps give
    // 11644473600 seconds and a result of 0. Earlier dates come out negative.
    out = int64_t(Le64(s, at + 4) / 10000000) - 11644473600LL;
    return true;
}

// Call only after PropertySetOutlineSound has accepted the same bytes, because the section and
// property tables are read here without checks. Properties that are absent or of an unexpected
// type keep their defaults.
TSummaryInfo ReadSummarySections(const std::string& s) {
    TSummaryInfo info;
    const uint32_t sections = Le32(s, 24);
    for (uint32_t i = 0; i < sections; ++i) {
        const size_t entry = 28 + 20 * size_t(i);
        const uint64_t sec = Le32(s, entry + 16);
        const uint64_t end = sec + Le32(s, sec);
        const uint32_t props = Le32(s, sec + 4);
        // In the order the values lie, as a later value of a property
        // stands over an earlier one.
        std::vector<std::pair<uint64_t, uint32_t>> order;  // offset, property id
        for (uint32_t p = 0; p < props; ++p)
            order.emplace_back(sec + Le32(s, sec + 12 + 8 * size_t(p)), Le32(s, sec + 8 + 8 * size_t(p)));
        // Stable, so properties that share an offset keep their order in the table.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        int codePage = 0;
        int64_t n = 0;
        // A pass of its own, since strings need the code page and may lie before it. The mask
        // undoes sign extension: 65001 stored as a signed 16-bit value reads as -535 and becomes
        // 65001 again.
        for (const auto& [at, id] : order)
            if (id == 1 && IntegerValue(s, at, end, n)) codePage = int(n & 0xFFFF);
        // Done before the format check, so a section of another format can set the code page too;
        // the last section that names one wins.
        if (codePage) info.codePage = codePage;
        if (std::memcmp(s.data() + entry, kSummaryFormatId, 16) != 0) continue;
        // Property 0, the dictionary, carries no type; no table has a row for it, so it is passed
        // over.
        for (const auto& [at, id] : order) {
            for (const TTextField& f : kTextFields)
                if (f.id == id) StringValue(s, at, end, codePage, info.*f.field);
            for (const TTimeField& f : kTimeFields)
                if (f.id == id && TimeValue(s, at, end, n)) info.*f.field = n;
            for (const TCountField& f : kCountFields)
                if (f.id == id && IntegerValue(s, at, end, n)) info.*f.field = int32_t(n);
        }
    }
    return info;
}

} // namespace

bool ParseSummaryInfo(const std::string& streamBytes, TSummaryInfo& summary, std::string* error) {
    if (!PropertySetOutlineSound(streamBytes)) {
        SetError(error, "damaged summary information");
        return false;
    }
    // Replaces the whole summary, so no field of an earlier one remains.
    summary = ReadSummarySections(streamBytes);
    return true;
}

bool ReadSummaryInfo(const TCompoundStorage& storage, TSummaryInfo& summary, std::string* error) {
    std::unique_ptr<TCompoundStream> stream = storage.OpenStream(kSummaryInformationName);
    if (!stream) {
        SetError(error, "no summary information");
        return false;
    }
    std::string bytes;
    // Caps the stream at 16 MiB, which ReadAll checks before it allocates.
    if (!stream->ReadAll(bytes, 16u << 20)) {
        SetError(error, "unreadable summary information");
        return false;
    }
    return ParseSummaryInfo(bytes, summary, error);
}

bool BuildSummaryInfo(const TSummaryInfo& summary, std::string& streamBytes) {
    InitGsf();
    GsfDocMetaData* meta = gsf_doc_meta_data_new();
    // The metadata object takes ownership of both the name and the value, hence the copied name
    // here and the heap-allocated values below, none of which is freed in this function.
    auto insert = [&](const char* name, GValue* v) { gsf_doc_meta_data_insert(meta, g_strdup(name), v); };
    if (summary.codePage) {
        GValue* v = g_new0(GValue, 1);
        g_value_init(v, G_TYPE_INT);
        g_value_set_int(v, summary.codePage);
        insert(kCodePageName, v);
    }
    for (const TTextField& f : kTextFields) {
        const std::string& text = summary.*f.field;
        if (text.empty()) continue;
        GValue* v = g_new0(GValue, 1);
        g_value_init(v, G_TYPE_STRING);
        g_value_set_string(v, text.c_str());
        insert(f.name, v);
    }
    for (const TTimeField& f : kTimeFields) {
        const int64_t t = summary.*f.field;
        // Zero means absent, so times up to and including the start of 1970 are not written.
        if (t <= 0) continue;
        GsfTimestamp* ts = gsf_timestamp_new();
        gsf_timestamp_set_time(ts, static_cast<guint64>(t));
        GValue* v = g_new0(GValue, 1);
        g_value_init(v, GSF_TIMESTAMP_TYPE);
        gsf_timestamp_to_value(ts, v);
        // The value holds its own copy of the timestamp.
        gsf_timestamp_free(ts);
        insert(f.name, v);
    }
    for (const TCountField& f : kCountFields) {
        const int32_t c = summary.*f.field;
        // Zero is a real count and is written; negative ones mean absent.
        if (c < 0) continue;
        GValue* v = g_new0(GValue, 1);
        g_value_init(v, G_TYPE_INT);
        g_value_set_int(v, c);
        insert(f.name, v);
    }
    GsfOutput* sink = gsf_output_memory_new();
    // FALSE selects the summary set rather than the document summary set.
    const bool ok = gsf_doc_meta_data_write_to_msole(meta, sink, FALSE);
    if (ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        // Copied out before the sink is released; on failure `streamBytes` keeps its old content.
        streamBytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(gsf_output_size(sink)));
    }
    if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
    g_object_unref(sink);
    g_object_unref(meta);
    return ok;
}

} // namespace platform
