/*
 * Checks which wave formats map to samples the sound server takes, and how sound output behaves
 * with no server and with a private one. For the latter it starts pulseaudio with a null sink,
 * records the sink's monitor through parec, plays a tone and looks for its peak in the recording.
 * PULSE_SERVER decides where the client library connects, and ScopedPulseServer sets it for one
 * scope. The server has to listen before the recorder starts, and the recorder has to run before
 * the first sound. If either cannot be started, the test is skipped.
 */
#include "services/DesktopSoundOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "platform/audio/PulsePlayer.h"
#include "support/TestSupport.h"

// POSIX leaves it to the program to declare this; Spawn hands it to the child as its environment.
extern char** environ;

using namespace sound_fixtures;
using platform::audio::PcmFormatOfWave;
using platform::audio::TPcmFormat;
using platform::audio::TPcmSample;

namespace {

struct FormatCase {
    const char* what;
    uint16_t tag, subTag, channels;
    uint32_t rate;
    uint16_t bits, align;
    bool playable;
    TPcmSample sample;
};

TEST(DesktopSound, WaveFormatsTheServerTakesAsTheyStand) {
    // The frame size has to equal channels times bytes per sample: stereo at 16 bits needs 2 * 2 =
    // 4, so the row with 2 is refused. The sub-tag is filled in just for the 0xFFFE rows, where it
    // decides between integer and float samples.
    const FormatCase cases[] = {
        {"8-bit mono", 1, 0, 1, 8000, 8, 1, true, TPcmSample::U8},
        {"16-bit stereo", 1, 0, 2, 44100, 16, 4, true, TPcmSample::S16LE},
        {"24-bit mono", 1, 0, 1, 48000, 24, 3, true, TPcmSample::S24LE},
        {"32-bit mono", 1, 0, 1, 48000, 32, 4, true, TPcmSample::S32LE},
        {"float stereo", 3, 0, 2, 48000, 32, 8, true, TPcmSample::F32LE},
        {"extensible PCM", 0xFFFE, 1, 2, 44100, 16, 4, true, TPcmSample::S16LE},
        {"extensible float", 0xFFFE, 3, 1, 44100, 32, 4, true, TPcmSample::F32LE},
        {"ADPCM", 2, 0, 1, 8000, 4, 256, false, {}},
        {"12-bit samples", 1, 0, 1, 8000, 12, 2, false, {}},
        {"64-bit float", 3, 0, 1, 8000, 64, 8, false, {}},
        {"frame size disagrees", 1, 0, 2, 8000, 16, 2, false, {}},
        {"no channels", 1, 0, 0, 8000, 16, 0, false, {}},
        {"no rate", 1, 0, 1, 0, 16, 2, false, {}},
        {"absurd rate", 1, 0, 1, 100000000, 16, 2, false, {}},
        {"extensible ADPCM", 0xFFFE, 2, 1, 8000, 16, 2, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPcmFormat f;
        ASSERT_EQ(PcmFormatOfWave(c.tag, c.subTag, c.channels, c.rate, c.bits, c.align, f), c.playable);
        if (c.playable) {
            EXPECT_EQ(f.Sample, c.sample);
            EXPECT_EQ(f.Channels, c.channels);
            EXPECT_EQ(f.Rate, c.rate);
        }
    }
}

// Points the client library at a socket of the test's own.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const std::string& address) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one.
        if (const char* old = std::getenv("PULSE_SERVER")) Old_ = old, HadOld_ = true;
        setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~ScopedPulseServer() {
        if (HadOld_) setenv("PULSE_SERVER", Old_.c_str(), 1);
        else unsetenv("PULSE_SERVER");
    }

private:
    std::string Old_;
    bool HadOld_ = false;
};

TEST(DesktopSound, WithoutAServerNothingPlaysAndNothingWaits) {
    testing_support::TempDir dir;
    ScopedPulseServer server("unix:" + (dir / "nobody-listens").string());
    TDesktopSoundOutput output;
    Bytes file = PcmWave(1, 16, 8000);
    TWaveStream wave(file.data(), file.size());
    ASSERT_GT(wave.DataSize(), 0u);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(output.Start(wave, true), 0u);
    EXPECT_EQ(output.Start(wave, false), 0u);
    // No sound was started, so 1 is an id that was not handed out; asking about it and stopping it
    // must do no harm.
    EXPECT_FALSE(output.IsPlaying(1));
    output.Stop(1);
    // Not a timing check of the code: a hang here would mean a blocked UI.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Starts a program found through PATH and returns its pid, or -1 if it could not be started.
// Standard output goes to outFile, or to /dev/null when that is empty. The argv pointers refer to
// the strings in args, which outlive the call.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outFile = {}) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void StopProcess(pid_t pid) {
    // kill with 0 or -1 would signal the whole process group or every process it may reach, so a
    // failed Spawn must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

bool WaitForFile(const std::filesystem::path& p) {
    // 200 tries of 25 ms give the file about five seconds to appear.
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A wave of a loud 440 Hz tone, 16-bit mono.
Bytes ToneWave(uint32_t rate, double seconds) {
    Bytes data;
    size_t n = size_t(rate * seconds);
    for (size_t i = 0; i < n; ++i) {
        // The amplitude of 20000 stays below the 16-bit limit of 32767. The bytes follow low byte
        // first, as wave data requires.
        auto v = int16_t(20000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
        data.push_back(uint8_t(v & 0xFF));
        data.push_back(uint8_t((v >> 8) & 0xFF));
    }
    return Riff(Cat({Chunk("fmt ", Fmt(1, rate, 16)), Chunk("data", data)}));
}

TEST(DesktopSound, ASoundReachesAPrivateServer) {
    testing_support::TempDir dir;
    std::string socket = (dir / "native").string();
    // The child receives the environment as it is at the spawn, so the variable is needed just
    // around that call.
    setenv("PULSE_RUNTIME_PATH", dir.str().c_str(), 1);
    pid_t server = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--disallow-module-loading", "-L", "module-null-sink sink_name=velnull",
                          "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    unsetenv("PULSE_RUNTIME_PATH");
    // The socket file is the sign that the server is up. GTEST_SKIP returns from the test, so the
    // process is stopped first.
    if (server <= 0 || !WaitForFile(socket)) {
        StopProcess(server);
        GTEST_SKIP() << "no private sound server could start";
    }
    ScopedPulseServer use("unix:" + socket);
    std::string recording = (dir / "recorded.raw").string();
    pid_t recorder = Spawn({"parec", "--server=unix:" + socket, "--device=velnull.monitor", "--raw",
                            "--format=s16le", "--channels=1", "--rate=8000"},
                           recording);
    if (recorder <= 0) {
        StopProcess(server);
        GTEST_SKIP() << "no recorder";
    }
    // The recorder gives no sign of being ready; a sound played before it is connected would be
    // missing from the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    Bytes file = ToneWave(8000, 0.5);
    TWaveStream wave(file.data(), file.size());
    {
        TDesktopSoundOutput output;
        // With true, Start returns after the sound has ended, so the id is valid but no longer
        // playing.
        uint32_t played = output.Start(wave, true);
        EXPECT_NE(played, 0u);
        EXPECT_FALSE(output.IsPlaying(played));
        // An asynchronous sound plays out and then reports so.
        uint32_t async = output.Start(wave, false);
        ASSERT_NE(async, 0u);
        bool ended = false;
        // Up to 400 * 10 ms, four seconds for a tone of half a second.
        for (int i = 0; i < 400 && !ended; ++i) {
            ended = !output.IsPlaying(async);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(ended);
        // A sound stopped at once leaves nothing behind.
        uint32_t stopped = output.Start(wave, false);
        output.Stop(stopped);
        EXPECT_FALSE(output.IsPlaying(stopped));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // StopProcess waits for the exit, so the recording is complete before it is read.
    StopProcess(recorder);
    StopProcess(server);

    std::ifstream in(recording, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    // Two bytes make a sample, low byte first; the bound leaves out an odd last byte.
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8))));
    // Silence would peak at 0, while the tone was made with 20000, which leaves room for losses on
    // the way.
    EXPECT_GT(peak, 5000) << raw.size() << " bytes recorded";
}

}  // namespace
