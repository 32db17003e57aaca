/*
 * Makes event sounds by arithmetic and packs finished waves for the scheme reader.
 * SynthesizeEventWave and MessageToneWave pick a recipe from a number, mix notes or clicks as
 * floats into one buffer and pass it to WaveFile, which converts it to 16 bits behind a header.
 * Nothing is kept between calls and the noise is seeded from the id or a constant, so an id gives
 * the same sound each time. BuildSoundScheme stands apart: it deflates waves it is given and nests
 * them in the elements that TSoundScheme looks up.
 */
#include "services/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "services/SoundEvents.h"
#include "services/Sounds.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first, the order RIFF and the scheme container both use, whatever the byte order of the
// machine.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::vector<uint8_t> WaveFile(const std::vector<float>& samples) {
    std::vector<uint8_t> b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte head: 4 for "WAVE", 24 for the format chunk and 8
    // for the data head make 36. Samples are 2 bytes each, so the data is even and needs no pad
    // byte.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, kSynthRate);
    Put32(b, kSynthRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    // Mixed notes can add up to more than 1, so the clamp comes before the conversion. Full scale
    // becomes 32000, which fits in int16_t.
    for (float s : samples) Put16(b, uint16_t(int16_t(std::clamp(s, -1.0f, 1.0f) * 32000.0f)));
    return b;
}

// A note: a sine with a few overtones under a quick attack and an
// exponential decay, added into `out` from `start` seconds.
void AddNote(std::vector<float>& out, double start, double length, double freq, double volume) {
    const size_t from = size_t(start * kSynthRate);
    const size_t count = size_t(length * kSynthRate);
    // The buffer only grows, and new samples start silent, so notes that overlap add up and a
    // shorter later note cuts nothing off.
    if (out.size() < from + count) out.resize(from + count, 0.0f);
    const double attack = 0.004;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSynthRate;
        // The level climbs for 4 ms, which avoids a hard edge at the start, and falls to e^-5,
        // under 1% of the peak, by the end of the note whatever its length.
        const double env = std::min(1.0, t / attack) * std::exp(-5.0 * t / length);
        const double wave = std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t) +
                            0.1 * std::sin(6 * kPi * freq * t);
        // 1.4 is the sum of the three sine weights (1 + 0.3 + 0.1), so one note stays within its
        // volume.
        out[from + i] += float(volume * env * wave / 1.4);
    }
}

// A key or button click: a few milliseconds of decaying filtered noise.
void AddClick(std::vector<float>& out, double length, double brightness, uint32_t seed) {
    // A click has no start argument and is mixed in from the first sample; one that must sound
    // later is made in its own buffer and copied into place.
    const size_t count = size_t(length * kSynthRate);
    out.resize(std::max(out.size(), count), 0.0f);
    uint32_t x = seed * 2654435761u + 1;
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        // The generator relies on unsigned wrap-around at 32 bits. Read as signed and divided by
        // 2^31, each value falls from -1 up to just under 1.
        x = x * 1664525u + 1013904223u;
        const double noise = double(int32_t(x)) / 2147483648.0;
        // A one-pole low-pass filter: near 1 it follows the noise and sounds sharp, near 0 it
        // smooths the noise and sounds dull.
        low += brightness * (noise - low);
        const double t = double(i) / kSynthRate;
        out[i] += float(0.6 * low * std::exp(-t / (length / 5)));
    }
}

// Twelve steps double the frequency: 523.25 Hz raised by 12 is 1046.5 Hz.
double Semitones(double base, int steps) { return base * std::pow(2.0, steps / 12.0); }

}  // namespace

std::vector<uint8_t> SynthesizeEventWave(int32_t eventId) {
    std::vector<float> s;
    if (eventId >= kEventTypeDefaultKey && eventId <= kEventTypeLastGrouped) {
        // Keys: a click whose colour changes a little from key to key.
        AddClick(s, 0.03, 0.25 + 0.5 * double(eventId % 7) / 7.0, uint32_t(eventId));
    } else if (eventId == kEventMouseClick || eventId == kEventMouseDoubleClick) {
        AddClick(s, 0.02, 0.8, uint32_t(eventId));
        if (eventId == kEventMouseDoubleClick) {
            std::vector<float> second;
            AddClick(second, 0.02, 0.8, 7);
            // The second click begins 70 ms in, at sample 1543. The first lasts only 20 ms, so the
            // resize lengthens the buffer and leaves silence between them.
            const size_t at = size_t(0.07 * kSynthRate);
            s.resize(at + second.size(), 0.0f);
            for (size_t i = 0; i < second.size(); ++i) s[at + i] += second[i];
        }
    } else if (eventId >= 1000 && eventId <= 1003) {
        return MessageToneWave(eventId - 1000);
    } else if (eventId == 200 || eventId == 220) {
        // Start-up rises, exit falls.
        static const int kChord[4] = {0, 4, 7, 12};
        // Notes start 90 ms apart and last 350 ms, so they ring into each other. Event 200 takes
        // steps 0, 4, 7, 12; event 220 takes them in reverse.
        for (int i = 0; i < 4; ++i)
            AddNote(s, 0.09 * i, 0.35, Semitones(523.25, kChord[eventId == 200 ? i : 3 - i]), 0.5);
    } else {
        // Every other event: a short two-note figure on a pitch of its own,
        // so that different events sound apart.
        const int step = int(uint32_t(eventId) * 7u % 12u);
        // As 7 and 12 share no factor, twelve ids in a row land on twelve different steps. Id 301
        // gives step 7, about 659 Hz; being odd, its second note is 5 steps higher, at 880 Hz.
        const double base = Semitones(440.0, step);
        AddNote(s, 0.0, 0.12, base, 0.45);
        AddNote(s, 0.06, 0.16, Semitones(base, eventId % 2 ? 5 : 7), 0.35);
    }
    return WaveFile(s);
}

std::vector<uint8_t> MessageToneWave(int kind) {
    std::vector<float> s;
    // A kind outside 0, 1 and 3 falls to the information tone, so there is no failing input.
    switch (kind) {
        case 0:  // warning: two falling notes
            AddNote(s, 0.0, 0.25, 880.0, 0.5);
            AddNote(s, 0.12, 0.3, 659.25, 0.5);
            break;
        case 1:  // error: a low double knock
            AddNote(s, 0.0, 0.18, 220.0, 0.7);
            AddNote(s, 0.14, 0.25, 207.65, 0.7);
            break;
        case 3:  // question: rising
            AddNote(s, 0.0, 0.2, 659.25, 0.45);
            AddNote(s, 0.1, 0.3, 987.77, 0.45);
            break;
        default:  // information: one bright note
            AddNote(s, 0.0, 0.4, 1046.5, 0.45);
            break;
    }
    return WaveFile(s);
}

std::vector<uint8_t> BuildSoundScheme(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& sounds) {
    auto element = [](const std::string& name, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> b;
        // The length counts what follows it: a zero byte, the name length, the name and the data.
        // "EVENT" with 3 bytes of data stores 10 and takes 14 bytes. The name length has one byte,
        // so a name may have at most 255 characters.
        Put32(b, uint32_t(2 + name.size() + data.size()));
        b.push_back(0);
        b.push_back(uint8_t(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    std::vector<uint8_t> out;
    Put32(out, kSoundSchemeSignature);
    for (const auto& [name, wave] : sounds) {
        // compressBound gives the worst-case size. compress2 reads it as the room available and
        // overwrites it with the bytes used, to which the buffer is then cut.
        uLongf size = compressBound(uLong(wave.size()));
        std::vector<uint8_t> packed(size);
        // A wave that cannot be packed is left out and the rest of the scheme is still built.
        if (compress2(packed.data(), &size, wave.data(), uLong(wave.size()), 9) != Z_OK) continue;
        packed.resize(size);
        std::vector<uint8_t> body = element("EVENT", std::vector<uint8_t>(name.begin(), name.end()));
        std::vector<uint8_t> w = element("WAVE", packed);
        body.insert(body.end(), w.begin(), w.end());
        std::vector<uint8_t> sound = element("SOUND", body);
        out.insert(out.end(), sound.begin(), sound.end());
    }
    return out;
}
