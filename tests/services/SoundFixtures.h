/*
 * Builds sound containers and PCM waves byte by byte in memory, and supplies a sound output that
 * records calls instead of playing. The byte helpers nest: chunks go into a wave, the deflated
 * wave and its event name go into an element, and elements follow a signature in a container. Rig
 * writes such a container to a temporary folder and points a real manager at it. Tests then read
 * the shared Recording to see what started, and edit its playing list to pretend that a sound has
 * ended.
 */
#pragma once
// Small containers, waves and schemes built in the tests.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "services/SoundManager.h"
#include "services/Sounds.h"
#include "support/TestSupport.h"

namespace sound_fixtures {

using Bytes = std::vector<uint8_t>;

// Low byte first on any host, so 0x01020304 becomes 04 03 02 01.
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One container element; `sizeDelta` falsifies the stored size.
inline Bytes Element(const std::string& name, const Bytes& data, int64_t sizeDelta = 0, uint8_t reserved = 0) {
    Bytes b;
    // The stored size counts the reserved byte, the name length byte, the name and the data, but
    // not its own four bytes. EVENT with COPY stores 2 + 5 + 4 = 11 and takes 15 bytes. The sum is
    // made in 64 bits so that a negative sizeDelta works too.
    Put32(b, uint32_t(int64_t(2 + name.size() + data.size()) + sizeDelta));
    b.push_back(reserved);
    // The name length has one byte, so names must stay within 255 characters.
    b.push_back(uint8_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
inline Bytes Container(uint32_t signature, const Bytes& elements) {
    Bytes b;
    Put32(b, signature);
    b.insert(b.end(), elements.begin(), elements.end());
    return b;
}

inline Bytes Chunk(const std::string& id, const Bytes& data, bool pad = true) {
    Bytes b = Str(id);
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is left out of the stored size: five data
    // bytes store 5 but take 14 bytes with header and pad.
    if (pad && (data.size() & 1)) b.push_back(0);
    return b;
}
inline Bytes Fmt(uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, hence 32000 bytes a second at a
    // rate of 8000.
    uint16_t align = uint16_t(channels * bits / 8);
    Put16(f, 1);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    return f;
}
inline Bytes Riff(const Bytes& chunks) {
    Bytes b = Str("RIFF");
    // The RIFF size covers the WAVE tag and the chunks, not the eight bytes before them.
    Put32(b, uint32_t(4 + chunks.size()));
    Bytes w = Str("WAVE");
    b.insert(b.end(), w.begin(), w.end());
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
// A PCM wave with `samples` bytes of data counting up from 1.
inline Bytes PcmWave(uint16_t channels, uint16_t bits, size_t bytes) {
    Bytes data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i + 1);
    return Riff(Cat({Chunk("fmt ", Fmt(channels, 8000, bits)), Chunk("data", data)}));
}

inline Bytes Deflate(const Bytes& raw) {
    // compressBound gives the worst case, so the buffer is large enough even for data that does
    // not shrink. compress2 then sets size to the real length, and the resize cuts off the unused
    // tail.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

inline Bytes Sound(const std::string& event, const Bytes& wave) {
    return Element("SOUND", Cat({Element("EVENT", Str(event)), Element("WAVE", Deflate(wave))}));
}

inline void WriteFile(const std::string& path, const Bytes& b) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. Opening it this way also empties an existing file, which lets tests
    // overwrite a scheme.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Records what would have sounded; sounds play until the test ends them.
struct Recording {
    struct Started {
        uint32_t handle;
        uint64_t dataSize;
        uint8_t firstByte;
        bool wait;
    };
    std::vector<Started> started;
    std::vector<int> beeps;
    std::vector<uint32_t> playing;
    std::vector<uint32_t> stopped;
    bool device = true;
    bool slow = false;
};

class RecordingOutput : public TSoundOutput {
public:
    explicit RecordingOutput(Recording& r) : r_(r) {}
    uint32_t Start(const TWaveStream& wave, bool wait) override {
        // Zero is the handle for a sound that could not start. Real handles therefore count from
        // 1, in order of starting.
        if (!r_.device) return 0;
        // A driver that blocks while it plays.
        if (r_.slow) std::this_thread::sleep_for(std::chrono::milliseconds(110));
        // Reading moves a stream's position, so the first byte is taken from a copy.
        TWaveStream view = wave;
        uint8_t first = 0;
        view.Seek(0, 0);
        view.Read(&first, 1);
        uint32_t h = uint32_t(r_.started.size() + 1);
        r_.started.push_back({h, wave.DataSize(), first, wait});
        // A waiting sound is over by the time Start returns, so it is not listed as playing.
        if (!wait) r_.playing.push_back(h);
        return h;
    }
    bool IsPlaying(uint32_t h) override { return std::find(r_.playing.begin(), r_.playing.end(), h) != r_.playing.end(); }
    void Stop(uint32_t h) override {
        r_.stopped.push_back(h);
        r_.playing.erase(std::remove(r_.playing.begin(), r_.playing.end(), h), r_.playing.end());
    }
    void MessageBeep(int kind) override { r_.beeps.push_back(kind); }

private:
    Recording& r_;
};

// Eight bytes counting up from first. Since the recording keeps the first data byte, a test that
// gives each sound its own value can tell which one was started.
inline Bytes Wave8(uint8_t first) {
    Bytes data(8);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(first + i);
    return Riff(Cat({Chunk("fmt ", Fmt(1, 8000, 8)), Chunk("data", data)}));
}

// A manager over a recording output and a scheme of the given sounds.
struct Rig {
    // Declaration order matters: the output inside manager refers to rec, so rec must be built
    // before it and destroyed after it.
    testing_support::TempDir dir;
    Recording rec;
    TSoundManager manager{std::make_unique<RecordingOutput>(rec)};
    // Without sounds the file holds just the signature. Only the file name is set here, so a test
    // can still replace the file before the first event loads it.
    explicit Rig(const Bytes& sounds = {}) {
        std::string path = (dir / "s.vsn").string();
        WriteFile(path, Container(kSoundSchemeSignature, sounds));
        manager.Settings.SchemeFile = path;
    }
    std::string Wav(const std::string& name, uint8_t first) {
        std::string path = (dir / name).string();
        WriteFile(path, Wave8(first));
        return path;
    }
};

} // namespace sound_fixtures
