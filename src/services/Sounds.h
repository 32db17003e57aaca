#pragma once
// Sound schemes and RIFF WAVE data.
//
// A scheme file is a data container whose top-level "SOUND" elements each
// hold an inner sequence with an "EVENT" (the event's name) and a "WAVE" (a
// zlib stream of a whole RIFF WAVE file). Samples inflate on first use and
// keep their data while the scheme lives.
//
// The WAVE reader trusts no size: the format block and the inflated wave
// have named limits, a "data" chunk is clamped to the bytes that are really
// there, the pad byte after an odd-sized chunk is skipped, and a wave with
// no usable format (none, or zero rate or alignment) has no data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/DataPlugin.h"

// Signature of a sound scheme container.
constexpr uint32_t kSoundSchemeSignature = 0xAFE54C04u;
// The largest format block kept; a longer "fmt " chunk keeps its first bytes.
constexpr uint32_t kMaxWaveFormatBlock = 1024;
// The largest inflated scheme wave; one that would grow past it is dropped.
constexpr size_t kMaxInflatedWave = 32u * 1024u * 1024u;

// A read view of the sound data inside a RIFF WAVE file held in memory.
class TWaveStream {
public:
    TWaveStream() = default;
    // Parses the RIFF structure of `data` (not copied: it must outlive the view).
    TWaveStream(const uint8_t* data, size_t size) { Parse(data, size); }
    void Parse(const uint8_t* data, size_t size);

    // Bytes of sound data; 0 for anything that is not a playable wave.
    uint64_t DataSize() const { return DataSize_; }
    uint64_t DataOffset() const { return DataOffset_; }
    const std::vector<uint8_t>& FormatBlock() const { return Format_; }
    uint16_t FormatTag() const { return Field16(0); }
    uint16_t Channels() const { return Field16(2); }
    uint32_t SamplesPerSec() const { return Field32(4); }
    uint32_t AvgBytesPerSec() const { return Field32(8); }
    uint16_t BlockAlign() const { return Field16(12); }
    uint16_t BitsPerSample() const { return Field16(14); }
    // The format tag inside an extensible format block's sub-format, else 0.
    uint16_t SubFormatTag() const { return FormatTag() == 0xFFFE ? Field16(24) : 0; }
    // The sound data in memory (DataSize bytes), or null.
    const uint8_t* Data() const { return DataSize_ ? Source_ + DataOffset_ : nullptr; }
    // The byte that sounds as silence: 0x80 for 8-bit samples, else 0.
    uint8_t SilenceByte() const { return BitsPerSample() == 8 ? 0x80 : 0; }

    uint64_t Position() const { return Position_; }
    // origin 0: from the start, 1: from the position, 2: from the end;
    // the result is clamped to [0, DataSize].
    uint64_t Seek(int64_t offset, int origin);
    // Reads up to `count` bytes of data from the position.
    size_t Read(void* buffer, size_t count);
    // Fills `count` bytes: the data from the position, then silence.
    void ReadPadded(uint8_t* buffer, size_t count);

private:
    uint16_t Field16(size_t at) const;
    uint32_t Field32(size_t at) const;

    const uint8_t* Source_ = nullptr;
    uint64_t Position_ = 0;
    uint64_t DataOffset_ = 0;
    uint64_t DataSize_ = 0;
    std::vector<uint8_t> Format_;
};

class TSoundScheme;

struct TSoundSample {
    std::unique_ptr<TDPElementList> Elements;
    std::vector<uint8_t> Data;  // the inflated wave
    bool Inflated = false;
    const TDPElement* Wave = nullptr;
    std::string EventName;
    TSoundScheme* Scheme = nullptr;
    int32_t EventId = -1;
};

class TSoundScheme {
public:
    // An empty name gives an empty, valid scheme; otherwise the container
    // is opened (its own messages tell the user why it cannot be).
    explicit TSoundScheme(const std::string& fileName);
    // The same over a scheme file's bytes (the tests and the fuzz targets).
    TSoundScheme(std::vector<uint8_t> bytes, const std::string& fileName);

    bool Valid() const { return Valid_; }
    const std::string& FileName() const { return FileName_; }
    const std::vector<std::unique_ptr<TSoundSample>>& Samples() const { return Samples_; }
    // The last sample stored for the id, or -1.
    int IndexOfEvent(int32_t eventId) const;
    bool HasEvent(int32_t eventId) const { return Valid_ && IndexOfEvent(eventId) != -1; }
    // The inflated wave of the id (inflated on first use), or none.
    const std::vector<uint8_t>* GetEventData(int32_t eventId);

private:
    void LoadSamples();
    void Inflate(TSoundSample& sample);

    std::string FileName_;
    std::unique_ptr<TDataPlugin> Plugin_;
    std::vector<std::unique_ptr<TSoundSample>> Samples_;
    bool Valid_ = false;
};
