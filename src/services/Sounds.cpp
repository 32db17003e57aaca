/*
 * Reads sound schemes and the RIFF waves in them. TSoundScheme opens a container, and LoadSamples
 * ties each sound to an event id without unpacking it; GetEventData inflates a wave on the first
 * request and keeps it in the sample. TWaveStream is a separate view over a whole wave in memory:
 * Parse must find a format and data before Seek and Read have anything to work on. The view holds
 * only a pointer, so the bytes must stay in place while it is used.
 */
#include "services/Sounds.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "services/SoundEvents.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    // Each byte is widened before its shift, since a high byte shifted by 24 would not fit in a
    // signed int. The caller makes sure four bytes are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Compressed input is taken in blocks of this size, output grows by the other.
constexpr size_t kInflateInputBlock = 65536;
constexpr size_t kInflateOutputBlock = 16384;

} // namespace

uint16_t TWaveStream::Field16(size_t at) const {
    // A field past the end of a short format block reads as 0, which Parse then rejects for the
    // fields it needs.
    return Format_.size() >= at + 2 ? uint16_t(Format_[at] | Format_[at + 1] << 8) : 0;
}

uint32_t TWaveStream::Field32(size_t at) const {
    return Format_.size() >= at + 4 ? Le32(&Format_[at]) : 0;
}

void TWaveStream::Parse(const uint8_t* data, size_t size) {
    Source_ = data;
    // Everything is reset first, so a view can be parsed again and a rejected file leaves it with
    // no data.
    Position_ = DataOffset_ = DataSize_ = 0;
    Format_.clear();
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return;
    uint64_t pos = 12;
    bool haveData = false;
    bool formatFailed = false;
    // The position never passes the size, because the loop ends when a chunk reaches the end. The
    // unsigned subtraction therefore cannot wrap.
    while (size - pos >= 8) {
        const uint8_t* head = data + pos;
        uint32_t chunk = Le32(head + 4);
        // A chunk name of four zero bytes ends the walk, so zero filling after the last chunk is
        // not read as chunks.
        if (Le32(head) == 0) break;
        pos += 8;
        uint64_t there = size - pos;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // A block cut short by the end of the file is a read error: no format.
            if (chunk > there) {
                formatFailed = true;
                break;
            }
            size_t keep = std::min<uint32_t>(chunk, kMaxWaveFormatBlock);
            Format_.assign(data + pos, data + pos + keep);
        } else if (std::memcmp(head, "data", 4) == 0) {
            DataOffset_ = pos;
            // A chunk that claims 1000 bytes with 600 left gives 600. If there are several data
            // chunks, the last one counts.
            DataSize_ = std::min<uint64_t>(chunk, there);
            haveData = true;
        }
        // RIFF pads every chunk of odd size to an even length.
        uint64_t skip = uint64_t(chunk) + (chunk & 1u);
        // The sum is made in 64 bits, so a chunk size of 0xFFFFFFFF plus its pad byte does not
        // wrap to 0 and stall the loop.
        if (skip >= there) break;
        pos += skip;
    }
    // Without a usable format the data cannot be played.
    if (!haveData || formatFailed || Format_.size() < 16 || BlockAlign() == 0 || AvgBytesPerSec() == 0 ||
        SamplesPerSec() == 0 || Channels() == 0) {
        // With a size of 0, Data gives null and Read gives nothing, so callers need no separate
        // validity flag.
        DataSize_ = 0;
        DataOffset_ = 0;
    }
}

uint64_t TWaveStream::Seek(int64_t offset, int origin) {
    // An origin other than 1 or 2 counts from the start.
    uint64_t base = origin == 1 ? Position_ : origin == 2 ? DataSize_ : 0;
    if (offset < 0) {
        uint64_t back = uint64_t(-(offset + 1)) + 1;  // no overflow at INT64_MIN
        Position_ = back >= base ? 0 : base - back;
    } else {
        // The offset is compared with the room left before it is added, so a huge offset cannot
        // overflow. At 90 of 100, an offset of 20 meets 10 left and lands on 100.
        Position_ = uint64_t(offset) >= DataSize_ - std::min(base, DataSize_) ? DataSize_ : base + uint64_t(offset);
    }
    return Position_;
}

size_t TWaveStream::Read(void* buffer, size_t count) {
    if (Position_ > DataSize_) Position_ = DataSize_;
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, DataSize_ - Position_));
    // Skipped for zero bytes, as the source may be null then.
    if (n) std::memcpy(buffer, Source_ + DataOffset_ + Position_, n);
    Position_ += n;
    return n;
}

void TWaveStream::ReadPadded(uint8_t* buffer, size_t count) {
    size_t n = Read(buffer, count);
    // With 60 bytes left and 100 asked for, 40 bytes of silence follow. The buffer is always
    // filled, even from a view without data.
    std::memset(buffer + n, SilenceByte(), count - n);
}

TSoundScheme::TSoundScheme(const std::string& fileName) : FileName_(fileName) {
    if (fileName.empty()) {
        Valid_ = true;
        return;
    }
    Plugin_ = std::make_unique<TDataPlugin>();
    if (Plugin_->Open(ResolveDataPluginPath(fileName), kSoundSchemeSignature)) LoadSamples();
}

TSoundScheme::TSoundScheme(std::vector<uint8_t> bytes, const std::string& fileName) : FileName_(fileName) {
    Plugin_ = std::make_unique<TDataPlugin>();
    if (Plugin_->OpenBytes(std::move(bytes), kSoundSchemeSignature, fileName)) LoadSamples();
}

void TSoundScheme::LoadSamples() {
    for (const TDPElement& e : Plugin_->Elements()->Elements()) {
        if (e.Name != "SOUND") continue;
        auto sample = std::make_unique<TSoundSample>();
        sample->Scheme = this;
        // The reference outlives the move below: the sample stays where it is on the heap and only
        // its owning pointer goes into the vector.
        TSoundSample& s = *sample;
        Samples_.push_back(std::move(sample));
        try {
            s.Elements = std::make_unique<TDPElementList>(e.DataStart, e.DataEnd, *Plugin_);
        } catch (const EDataPluginError&) {
            // Valid_ is still false here, so one unreadable sound makes HasEvent refuse the whole
            // scheme, though earlier samples stay in the list.
            return;  // not valid
        }
        s.EventName = s.Elements->ReadString("EVENT", std::string());
        s.EventId = FindSoundEventId(s.EventName);
        if (s.EventId != -1) {
            s.Wave = s.Elements->FindElement("WAVE");
            // A known event without a wave gets the id of an unknown one, so lookups pass over it.
            if (!s.Wave) s.EventId = -1;
        }
    }
    Valid_ = true;
}

int TSoundScheme::IndexOfEvent(int32_t eventId) const {
    if (!Plugin_) return -1;
    // Searching from the back lets a later sample override an earlier one for the same event. The
    // test for -1 keeps samples of unknown events from matching.
    for (int i = int(Samples_.size()) - 1; i >= 0; --i)
        if (Samples_[size_t(i)]->EventId == eventId && eventId != -1) return i;
    return -1;
}

const std::vector<uint8_t>* TSoundScheme::GetEventData(int32_t eventId) {
    int i = IndexOfEvent(eventId);
    if (i < 0) return nullptr;
    TSoundSample& s = *Samples_[size_t(i)];
    if (!s.Inflated) {
        // Set before the attempt, so a wave that fails to inflate is not tried again; the caller
        // then gets a pointer to whatever data came out, perhaps none.
        s.Inflated = true;
        Inflate(s);
    }
    return &s.Data;
}

void TSoundScheme::Inflate(TSoundSample& s) {
    s.Data.clear();
    if (!s.Wave || !s.Wave->SeekData()) return;
    // Zeroed fields make zlib use its own allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return;
    std::vector<uint8_t> in(kInflateInputBlock);
    uint64_t left = s.Wave->DataSize();
    int rc = Z_OK;
    bool overflow = false;
    while (rc == Z_OK) {
        if (z.avail_in == 0) {
            if (left == 0) break;
            size_t want = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
            size_t got = Plugin_->Read(in.data(), want);
            if (got == 0) break;
            left -= got;
            z.next_in = in.data();
            z.avail_in = uInt(got);
        }
        if (s.Data.size() >= kMaxInflatedWave) {
            overflow = true;
            break;
        }
        size_t at = s.Data.size();
        // Growth is cut to what remains under the limit, so the buffer never exceeds
        // kMaxInflatedWave.
        size_t grow = std::min(kInflateOutputBlock, kMaxInflatedWave - at);
        s.Data.resize(at + grow);
        // The output pointer is set anew after each resize, because growing may move the buffer.
        z.next_out = s.Data.data() + at;
        z.avail_out = uInt(grow);
        rc = inflate(&z, Z_NO_FLUSH);
        // Drops the part inflate did not fill: with 4000 of 16384 bytes unused, 12384 are kept.
        s.Data.resize(at + grow - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && left > 0) rc = Z_OK;  // wants more input
    }
    inflateEnd(&z);
    // A wave that would grow past the limit is dropped whole; a corrupt
    // stream keeps what inflated before the fault.
    if (overflow) {
        s.Data.clear();
        // clear alone would keep the capacity, which can be up to 32 MB here.
        s.Data.shrink_to_fit();
    }
}
