/*
 * Builds ZIP archives in memory and reads them back from memory, with zlib for raw deflate and
 * CRC-32. On the writing side an added entry appends its header and data to one string and its
 * directory record to another; Close joins the two, adds the end record and passes the result to
 * an atomic file write. On the reading side the constructor walks the directory once and fills an
 * index, which later lookups use. Both sides compare names lower-cased in ASCII. The writer's
 * failure flag and the reader's running total of inflated bytes carry over from call to call.
 */
#include "foundation/zip/Zip.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034B50, kCentralSig = 0x02014B50, kEndSig = 0x06054B50;
// Lengths of the fixed part of each record; names, extra fields and comments follow it and are
// added separately.
constexpr size_t kLocalLen = 30, kCentralLen = 46, kEndLen = 22;
constexpr uint16_t kFlagEncrypted = 1, kFlagUtf8 = 1 << 11;

// Low byte first, whatever the machine's own order; bits above the lowest 16 are dropped. Through
// Put32, 0x04034B50 goes out as 50 4B 03 04.
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// The cast keeps a byte such as 0x90 from being sign-extended into the high bits. There is no
// bounds check: the caller makes sure that at + 1 (at + 3 for Get32) lies inside the view.
uint32_t Get16(std::string_view s, uint64_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t Get32(std::string_view s, uint64_t at) { return Get16(s, at) | (Get16(s, at + 2) << 16); }

// ASCII only and independent of the locale, so the bytes of UTF-8 sequences pass unchanged:
// "A.XML" and "a.xml" share a key, "É" and "é" do not.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerKey(std::string_view s) {
    std::string k(s);
    std::transform(k.begin(), k.end(), k.begin(), LowerAscii);
    return k;
}
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One deflate state per thread, reset between entries: a package of
// hundreds of small parts does not set up and tear down the compressor's
// tables for each (a reset stream writes what a new one would).
struct TDeflater {
    z_stream Z{};
    // Set only after deflateInit2 has succeeded, so the destructor ends just a stream that was set
    // up, and a failed setup is tried again by the next call.
    bool Ready = false;
    ~TDeflater() {
        if (Ready) deflateEnd(&Z);
    }
};

// Raw deflate of the whole input, as a package entry holds it.
bool Deflate(std::string_view in, std::string& out) {
    thread_local TDeflater deflater;
    z_stream& z = deflater.Z;
    if (!deflater.Ready) {
        // Level 8: within half a per cent of the smallest output, a fifth faster.
        if (deflateInit2(&z, 8, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        deflater.Ready = true;
    } else if (deflateReset(&z) != Z_OK) {
        return false;
    }
    // deflateBound gives the worst case, so one Z_FINISH call can take the whole input. total_out
    // is zero after a setup or reset and therefore ends up as this entry's length alone.
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    return rc == Z_STREAM_END;
}

void DosStamp(std::filesystem::file_time_type t, uint16_t& date, uint16_t& time) {
    // The fixed stamp goes in first, so a time that cannot be converted, or lies outside 1980 to
    // 2107, still leaves a valid date.
    date = kZipFixedDate;
    time = kZipFixedTime;
    // The file clock may count from another epoch than system_clock, so the time is carried over
    // as its distance from now.
    const auto sys = std::chrono::time_point_cast<std::chrono::seconds>(
        t - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t tt = std::chrono::system_clock::to_time_t(sys);
    std::tm tm{};
    if (!localtime_r(&tt, &tm) || tm.tm_year < 80 || tm.tm_year > 207) return;
    // 2024-03-15 13:45:31 gives (44 << 9) | (3 << 5) | 15 = 22639 for the date and (13 << 11) |
    // (45 << 5) | 15 = 28079 for the time; seconds are kept in steps of two.
    date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

} // namespace

uint32_t UpdateCRC32(uint32_t crc, const void* data, size_t length) {
    const auto* p = static_cast<const Bytef*>(data);
    while (length) {
        // zlib takes a uInt length, so longer data goes through in pieces of 1 GiB. A length of
        // zero returns crc unchanged without touching the pointer.
        const uInt chunk = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = static_cast<uint32_t>(crc32(crc, p, chunk));
        p += chunk;
        length -= chunk;
    }
    return crc;
}

// ----- writing -------------------------------------------------------------

bool TZipFile::Open(const std::string& path) {
    // Drops all that an earlier archive left, the failure flag included, so one object can write
    // several in turn. StoreFlag is not reset.
    FileName = path;
    Out.clear();
    CentralDir.clear();
    Names.clear();
    Taken.clear();
    Count = 0;
    Failed = false;
    IsOpen = !path.empty();
    return IsOpen;
}

// A second entry of the same name (ignoring case) becomes "base (2).ext",
// then "(3)" and so on; the folder part of the name stays.
std::string TZipFile::UniqueName(std::string name) const {
    auto taken = [&](std::string_view n) { return Taken.count(LowerKey(n)) != 0; };
    if (!taken(name)) return name;
    const size_t slash = name.find_last_of("/\\:");
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot counts only in the last step of the name: in "docs/a.b/readme" it stands before
    // baseStart, so the second such entry becomes "docs/a.b/readme (2)".
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < baseStart) dot = name.size();
    const std::string head = name.substr(0, dot), ext = name.substr(dot);
    for (int n = 2;; ++n) {
        std::string candidate = head + " (" + std::to_string(n) + ")" + ext;
        if (!taken(candidate)) return candidate;
    }
}

bool TZipFile::AddData(std::string entryName, std::string_view data, uint16_t dosDate, uint16_t dosTime) {
    // Every check that can refuse the entry comes before the first write to Out, so a refusal
    // leaves both buffers, Names and Count as they were. Failed then stays set and makes Close
    // refuse the whole archive.
    if (entryName.empty() || entryName.size() > 0xFFFF || data.size() > 0xFFFFFFF0u) {
        Failed = true;
        return false;
    }
    const std::string name = UniqueName(std::move(entryName));
    std::string packed;
    const bool store = StoreFlag;
    if (!store && !Deflate(data, packed)) {
        Failed = true;
        return false;
    }
    const std::string_view body = store ? data : std::string_view(packed);
    // The directory record needs the place where this entry starts, so it is taken before the
    // header is appended. It is 64 bits wide so that the sum below cannot wrap.
    const uint64_t offset = Out.size();
    if (offset + kLocalLen + name.size() + body.size() > 0xFFFFFFF0u || Count >= 0xFFFF) {
        Failed = true;  // past what 32-bit offsets and 16-bit counts hold
        return false;
    }
    const uint32_t crc = UpdateCRC32(0, data.data(), data.size());
    const uint16_t flags = static_cast<uint16_t>((store ? 0 : 2) | (IsAscii(name) ? 0 : kFlagUtf8));
    const uint16_t method = store ? 0 : 8;

    // The CRC and both sizes are known by now and go straight into the local header, so no data
    // descriptor has to follow the data.
    Put32(Out, kLocalSig);
    Put16(Out, 20);
    Put16(Out, flags);
    Put16(Out, method);
    Put16(Out, dosTime);
    Put16(Out, dosDate);
    Put32(Out, crc);
    Put32(Out, static_cast<uint32_t>(body.size()));
    Put32(Out, static_cast<uint32_t>(data.size()));
    Put16(Out, static_cast<uint32_t>(name.size()));
    Put16(Out, 0);
    Out += name;
    Out += body;

    // These values must agree with the local header. TUnpackedZip takes method, CRC and sizes from
    // here, and from the local header only its signature and the name and extra lengths.
    Put32(CentralDir, kCentralSig);
    Put16(CentralDir, 20);
    Put16(CentralDir, 20);
    Put16(CentralDir, flags);
    Put16(CentralDir, method);
    Put16(CentralDir, dosTime);
    Put16(CentralDir, dosDate);
    Put32(CentralDir, crc);
    Put32(CentralDir, static_cast<uint32_t>(body.size()));
    Put32(CentralDir, static_cast<uint32_t>(data.size()));
    Put16(CentralDir, static_cast<uint32_t>(name.size()));
    Put16(CentralDir, 0);
    Put16(CentralDir, 0);
    Put16(CentralDir, 0);
    Put16(CentralDir, 0);
    Put32(CentralDir, 0);
    Put32(CentralDir, static_cast<uint32_t>(offset));
    CentralDir += name;
    // These three change together: UniqueName looks in Taken, and Bytes writes Count into the end
    // record.
    Names.push_back(name);
    Taken.insert(LowerKey(name));
    ++Count;
    return true;
}

bool ZipShowProgress = true;

namespace {
TZipProgress& ZipProgress() {
    // Built on first use, so it is ready even for a caller that runs during static initialization.
    static TZipProgress progress;
    return progress;
}
}  // namespace

TZipProgress SetZipProgress(TZipProgress progress) {
    // The previous callbacks go back to the caller, who can install others for a while and then
    // restore these.
    TZipProgress old = std::move(ZipProgress());
    ZipProgress() = std::move(progress);
    return old;
}

bool TZipFile::AddFile(const std::string& sourcePath, std::string entryName) {
    const TZipProgress& progress = ZipProgress();
    // Decided once before the work, so that turning ZipShowProgress off meanwhile does not leave a
    // Start without its End.
    const bool show = ZipShowProgress && progress.Start;
    if (show) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(sourcePath, ec);
        const std::string text = "Zipping file \"" + sourcePath + "\" ...";
        // The callback counts in int32_t: a size that cannot be read is passed as 0, and one of 3
        // GB as 2147483647, the same cap that Step gets.
        progress.Start(ec ? 0 : int32_t(std::min<uintmax_t>(size, INT32_MAX)),
                       progress.ShortenToWidth ? progress.ShortenToWidth(text) : text);
    }
    const bool ok = AddFileContents(sourcePath, std::move(entryName));
    if (show && progress.End) progress.End(ok);
    return ok;
}

bool TZipFile::AddFileContents(const std::string& sourcePath, std::string entryName) {
    std::string bytes, error;
    if (!platform::ReadRegularFile(sourcePath, bytes, 0xFFFFFFF0u, &error)) {
        ShowMessageBox("Cannot open file \"" + sourcePath + "\".", mkError, mbOK);
        Failed = true;
        return false;
    }
    uint16_t date, time;
    // A file whose time cannot be read is still added, under the fixed stamp.
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(sourcePath, ec);
    if (ec) {
        date = kZipFixedDate;
        time = kZipFixedTime;
    } else {
        DosStamp(stamp, date, time);
    }
    const bool ok = AddData(std::move(entryName), bytes, date, time);
    // A single step for the whole file, sent once its entry is in the archive.
    if (ok && ZipShowProgress && ZipProgress().Step) ZipProgress().Step(int32_t(std::min<size_t>(bytes.size(), INT32_MAX)));
    return ok;
}

std::string TZipFile::Bytes() const {
    // Works on a copy, so it can be called between additions too. The directory starts where Out
    // ends, so its offset is taken before CentralDir is appended.
    std::string all = Out;
    const uint32_t dirOffset = static_cast<uint32_t>(all.size());
    all += CentralDir;
    Put32(all, kEndSig);
    Put16(all, 0);
    Put16(all, 0);
    Put16(all, static_cast<uint32_t>(Count));
    Put16(all, static_cast<uint32_t>(Count));
    Put32(all, static_cast<uint32_t>(CentralDir.size()));
    Put32(all, dirOffset);
    Put16(all, 0);
    return all;
}

bool TZipFile::Close() {
    if (!IsOpen) return false;
    // Cleared before anything can fail: a second Close returns false and does not write again.
    // Bytes still works afterwards, as the buffers are kept.
    IsOpen = false;
    if (Failed) return false;
    return platform::WriteFileAtomically(FileName, Bytes()).Ok;
}

bool ZipFolder(const std::string& folder, const std::string& archivePath, std::string_view mimeType) {
    namespace fs = std::filesystem;
    TZipFile zip;
    // Only Close writes to disk, so each early return below leaves whatever stands at archivePath
    // untouched.
    if (!zip.Open(archivePath)) return false;
    if (!mimeType.empty()) {
        zip.StoreFlag = true;
        const bool added = zip.AddData("mimetype", mimeType);
        // Switched back before the result is tested; the files that follow are to be deflated.
        zip.StoreFlag = false;
        if (!added) return false;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    const fs::path root(folder);
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        // Tested before is_regular_file, which follows links and would accept a link to a file.
        if (it->is_symlink(ec)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    // Directory order differs between systems, so the list is sorted for a steady result. The
    // exact name breaks ties: "A.txt" comes before "a.txt", and the latter is then stored as "a
    // (2).txt".
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string la = LowerKey(a.first), lb = LowerKey(b.first);
        return la != lb ? la < lb : a.first < b.first;
    });
    for (const auto& [name, path] : files)
        if (!zip.AddFile(path.string(), name)) return false;
    return zip.Close();
}

// ----- names ---------------------------------------------------------------

std::string FoldZipName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return {};
    if (name[0] == '/' || name[0] == '\\') return {};
    std::vector<std::string> steps;
    size_t i = 0;
    // Runs once more at i == size, which yields a harmless empty step. "a/./b//../c.xml" collects
    // a and b, drops b at ".." and ends as "a/c.xml".
    while (i <= name.size()) {
        size_t j = name.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = name.size();
        const std::string_view step = name.substr(i, j - i);
        if (step == "..") {
            // With no step left to take back the name would leave the root: "a/../../b" is
            // refused, while "a/../b" gives "b".
            if (steps.empty()) return {};
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.emplace_back(step);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& s : steps) {
        if (!out.empty()) out += '/';
        out += s;
    }
    // A name ending in a separator is a folder, not a part.
    if (name.back() == '/' || name.back() == '\\') return {};
    return out;
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
    std::string decoded;
    // Escapes are decoded before the path is folded, so "%2e%2e/" is judged as "../". A "%"
    // without two hex digits after it stays as it is.
    for (size_t i = 0; i < target.size(); ++i) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(target[i]);
        }
    }
    const size_t hash = decoded.find('#');
    if (hash != std::string::npos) decoded.resize(hash);
    if (decoded.empty() || decoded.find('\\') != std::string::npos) return {};
    // One leading "/" is taken off because FoldZipName refuses rooted names; "//x" still comes
    // back empty.
    if (decoded[0] == '/') return FoldZipName(std::string_view(decoded).substr(1));
    std::string_view src = sourcePart;
    if (!src.empty() && src[0] == '/') src.remove_prefix(1);
    const size_t slash = src.rfind('/');
    // From "/word/document.xml" the folder is "word/", so the target "../media/image%201.png"
    // folds from "word/../media/image 1.png" to "media/image 1.png".
    const std::string folder = slash == std::string_view::npos ? std::string() : std::string(src.substr(0, slash + 1));
    return FoldZipName(folder + decoded);
}

// ----- reading -------------------------------------------------------------

TUnpackedZip::TUnpackedZip(std::string archive, TZipLimits limits)
    : Archive(std::move(archive)), Limits(limits) {
    const std::string_view z = Archive;
    // The bytes must open with a local header, so an archive of nothing but an end record stays
    // NotZip, as does one with other data in front.
    if (z.size() < kEndLen + kLocalLen || Get32(z, 0) != kLocalSig) return;
    // The end record: the last one whose comment runs exactly to the end.
    uint64_t end = UINT64_MAX;
    // A comment holds at most 0xFFFF bytes, which bounds the search. It runs backwards from the
    // last place where an end record fits.
    const uint64_t lowest = z.size() > kEndLen + 0xFFFF ? z.size() - kEndLen - 0xFFFF : 0;
    for (uint64_t at = z.size() - kEndLen + 1; at-- > lowest;)
        if (Get32(z, at) == kEndSig && at + kEndLen + Get16(z, at + 20) == z.size()) {
            end = at;
            break;
        }
    if (end == UINT64_MAX) return;
    // Holds unless a check below replaces it; entries indexed before that point stay readable.
    StateValue = TZipState::Ok;
    const uint32_t entries = Get16(z, end + 10);
    const uint64_t dirSize = Get32(z, end + 12);
    uint64_t at = Get32(z, end + 16);
    // at > end is tested first, so that end - at cannot wrap below zero.
    if (entries > Limits.MaxEntries || at > end || dirSize > end - at) {
        StateValue = TZipState::Damaged;
        return;
    }
    for (uint32_t n = 0; n < entries; ++n) {
        if (at + kCentralLen > end || Get32(z, at) != kCentralSig) {
            StateValue = TZipState::Damaged;
            return;
        }
        const uint32_t flags = Get16(z, at + 8), method = Get16(z, at + 10);
        const uint64_t nameLen = Get16(z, at + 28), extraLen = Get16(z, at + 30), commentLen = Get16(z, at + 32);
        const uint64_t next = at + kCentralLen + nameLen + extraLen + commentLen;
        if (next > end) {
            StateValue = TZipState::Damaged;
            return;
        }
        if (flags & kFlagEncrypted) {
            StateValue = TZipState::Encrypted;
            return;
        }
        TPackedFile f;
        f.Crc = Get32(z, at + 16);
        f.CompressedSize = Get32(z, at + 20);
        f.Size = Get32(z, at + 24);
        f.Deflated = method == 8;
        const uint64_t local = Get32(z, at + 42);
        const std::string rawName(z.substr(at + kCentralLen, nameLen));
        at = next;
        if (rawName.empty() || rawName.back() == '/' || rawName.back() == '\\') continue;  // a folder
        if (method != 0 && method != 8) continue;  // a method we do not read: that part is missing
        // The header must lie wholly before the end record before its signature and lengths are
        // read.
        if (f.Size > Limits.MaxEntrySize || local + kLocalLen > end || Get32(z, local) != kLocalSig) {
            StateValue = TZipState::Damaged;
            return;
        }
        // The local header's own lengths are used, since its extra field may differ in size from
        // the one in the directory.
        f.Data = local + kLocalLen + Get16(z, local + 26) + Get16(z, local + 28);
        // A stored entry must declare equal sizes; Read relies on this when it copies
        // CompressedSize bytes.
        if (f.Data > end || f.CompressedSize > end - f.Data || (!f.Deflated && f.CompressedSize != f.Size)) {
            StateValue = TZipState::Damaged;
            return;
        }
        const std::string name = FoldZipName(rawName);
        if (name.empty()) continue;  // climbs out, absolute or otherwise no part name
        std::string key = LowerKey(name);
        // The first entry of a name wins, and only its spelling enters Order; later ones just
        // leave their key in Duplicates.
        if (Index.emplace(key, f).second) Order.push_back(name);
        else Duplicates.insert(std::move(key));
    }
}

bool TUnpackedZip::IsDuplicated(std::string_view name) const {
    return !Duplicates.empty() &&
           Duplicates.count(LowerKey(FoldZipName(name.substr(0, 1) == "/" ? name.substr(1) : name)));
}

const TPackedFile* TUnpackedZip::Find(std::string_view name) const {
    // One leading "/" is allowed, so "/word/a.xml" finds "word/a.xml". The pointer returned goes
    // into Index, which is filled only by the constructor.
    const std::string folded = FoldZipName(name.substr(0, 1) == "/" ? name.substr(1) : name);
    if (folded.empty()) return nullptr;
    const auto it = Index.find(LowerKey(folded));
    return it == Index.end() ? nullptr : &it->second;
}

bool TUnpackedZip::Has(std::string_view name) const { return Find(name) != nullptr; }

bool TUnpackedZip::Read(std::string_view name, std::string& out) {
    // Cleared before the lookup, so name must not be a view into out.
    out.clear();
    const TPackedFile* f = Find(name);
    // With a limit of 100 and 70 already used, an entry of 40 is refused, as only 30 remain. The
    // min keeps the subtraction from wrapping.
    if (!f || f->Size > Limits.MaxTotalInflated - std::min(Inflated, Limits.MaxTotalInflated)) return false;
    // Charged before the data is unpacked: a failed read counts too, and so does reading the same
    // entry again.
    Inflated += f->Size;
    if (!f->Deflated) {
        out.assign(Archive, f->Data, f->CompressedSize);
    } else {
        // One byte of room past the declared size: a stream that fills it
        // wants to give more than it declared and is damaged, as is one
        // that gives less or needs more than its compressed bytes.
        out.resize(static_cast<size_t>(f->Size) + 1);
        z_stream zs{};
        if (inflateInit2(&zs, -15) != Z_OK) return false;
        zs.next_in = reinterpret_cast<Bytef*>(Archive.data() + f->Data);
        zs.avail_in = f->CompressedSize;
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = f->Size + 1;
        const int rc = inflate(&zs, Z_FINISH);
        const bool whole = rc == Z_STREAM_END && zs.total_out == f->Size;
        inflateEnd(&zs);
        out.resize(f->Size);
        if (!whole) {
            out.clear();
            return false;
        }
    }
    if (UpdateCRC32(0, out.data(), out.size()) != f->Crc) {
        out.clear();
        return false;
    }
    return true;
}

bool TUnpackedZip::ExtractEntry(const std::string& folder, std::string_view name) {
    namespace fs = std::filesystem;
    const TPackedFile* f = Find(name);
    if (!f) return false;
    const std::string folded = FoldZipName(name.substr(0, 1) == "/" ? name.substr(1) : name);
    std::string bytes;
    // Read before any folder is made, so a damaged entry leaves nothing on disk.
    if (!Read(folded, bytes)) return false;
    std::error_code ec;
    fs::path at(folder);
    // The target folder itself must exist already and must not be a link, as symlink_status does
    // not follow one.
    if (!fs::is_directory(fs::symlink_status(at, ec))) return false;
    // Step down one folder at a time so that no step is a symbolic link.
    const fs::path rel(folded);
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        at /= *it;
        const auto st = fs::symlink_status(at, ec);
        if (fs::is_symlink(st)) return false;
        // The last step is the file name: it is tested for a link like the others, but is never
        // created as a folder.
        if (std::next(it) == rel.end()) break;
        if (!fs::exists(st) && !fs::create_directory(at, ec)) return false;
        if (!fs::is_directory(fs::symlink_status(at, ec))) return false;
    }
    return platform::WriteFileAtomically(at.string(), bytes).Ok;
}
