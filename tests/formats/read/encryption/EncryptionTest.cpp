// Encrypted documents: the cipher and digest against an independent
// formulation and pinned values (files written once must open forever),
// the content stream, whole files, wrong passwords and damaged files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "formats/read/Encryption.h"
#include "formats/read/Pc1Cipher.h"
#include "formats/read/Pc1Digest.h"
#include "platform/text/CodePages.h"
#include "support/TestSupport.h"

namespace {

// Two digits per byte, high half first, so 0x0a gives "0a" and the text is exactly twice as long
// as the input. Comparing keys and digests as text lets a failed check print both values readably.
std::string Hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}
std::string Hex(std::string_view s) { return Hex(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// The cipher as its published description states it: eight 16-bit words
// built from the key, each run through a step on registers ax, bx, cx, dx
// and si that swap and multiply. Written separately from the program's
// version so that the two check each other.
struct RegisterPc1 {
    // Has no initial value: the 16 key bytes must be copied in before the first encrypt(). Each
    // encrypted byte then changes all of them, so the array no longer holds the original key
    // afterwards.
    uint8_t cle[16];
    uint16_t x1a0[8] = {};
    // si and x1a2 carry over from one byte to the next and are not reset, so one object stands for
    // one stream from its start. i restarts in keystream(), and res holds just the result of the
    // last step.
    uint16_t si = 0, x1a2 = 0, res = 0, i = 0;

    // The swaps add up to four assignments, all modulo 65536. With x for x1a0[i] on entry: x1a2
    // becomes 0x015a * x + 0x4e35 * (x1a2 + i) + the old si, si becomes 0x015a * x, x1a0[i]
    // becomes 0x4e35 * x + 1, and res is the XOR of the new x1a2 and the new x1a0[i]. The lines
    // cannot be reordered: each one reads what the lines before it left in the registers.
    void step() {
        uint16_t dx = static_cast<uint16_t>(x1a2 + i), ax = x1a0[i], cx = 0x015a, bx = 0x4e35, tmp;
        tmp = ax; ax = si; si = tmp;
        tmp = ax; ax = dx; dx = tmp;
        ax = static_cast<uint16_t>(ax * bx);
        tmp = ax; ax = cx; cx = tmp;
        ax = static_cast<uint16_t>(ax * si);
        cx = static_cast<uint16_t>(ax + cx);
        tmp = ax; ax = si; si = tmp;
        ax = static_cast<uint16_t>(ax * bx);
        dx = static_cast<uint16_t>(cx + dx);
        ax = static_cast<uint16_t>(ax + 1);
        x1a2 = dx;
        x1a0[i] = ax;
        res = static_cast<uint16_t>(ax ^ dx);
        ++i;
    }
    uint8_t keystream() {
        i = 0;
        uint16_t inter = 0;
        for (int w = 0; w < 8; ++w) {
            // Key bytes pair up high byte first: a key that starts with "01" gives 0x30 * 256 +
            // 0x31 = 0x3031 as its first word.
            const uint16_t pair = static_cast<uint16_t>(cle[2 * w] * 256 + cle[2 * w + 1]);
            // x1a0[w - 1] has already been rewritten by the step of the previous round, so the
            // eight words cannot be built in a loop of their own ahead of the steps.
            x1a0[w] = w == 0 ? pair : static_cast<uint16_t>(x1a0[w - 1] ^ pair);
            step();
            inter = w == 0 ? res : static_cast<uint16_t>(inter ^ res);
        }
        // Folds 16 bits into 8, so that both halves count: 0x1234 gives 0x12 ^ 0x34 = 0x26.
        return static_cast<uint8_t>((inter >> 8) ^ (inter & 255));
    }
    // The key stream byte is taken before the plain byte is mixed into the key. It is the plain
    // byte that goes in, not the cipher byte, so a decrypting side has to recover each byte first
    // and mix it in afterwards, and a wrong byte spoils what follows it.
    uint8_t encrypt(uint8_t c) {
        const uint8_t k = keystream();
        for (uint8_t& b : cle) b ^= c;
        return static_cast<uint8_t>(c ^ k);
    }
};

} // namespace

TEST(Pc1Cipher, MatchesTheRegisterFormulationAndDecryptsBack) {
    // The last key holds a zero byte in sixth place. Without the explicit length of 16 the string
    // would end there, and the memcpy below would not find 16 key bytes.
    const std::vector<std::string> keys = {std::string(16, '\0'), "0123456789abcdef",
                                           std::string("\xff\xfe\x80\x7f\x01\x00\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0", 16)};
    for (const std::string& key : keys) {
        RegisterPc1 ref;
        std::memcpy(ref.cle, key.data(), 16);
        TPc1Pass enc, dec;
        enc.SetKey(reinterpret_cast<const uint8_t*>(key.data()));
        dec.SetKey(reinterpret_cast<const uint8_t*>(key.data()));
        // All three objects advance in lockstep. Because the state depends on every earlier byte,
        // a difference stays visible after it arises, and the assertion stops at the first byte
        // that shows it. The plain bytes vary with n: n = 40 gives 280 + 5 = 285, cut to 29.
        for (int n = 0; n < 3000; ++n) {
            const uint8_t plain = static_cast<uint8_t>(n * 7 + (n >> 3));
            const uint8_t c = enc.EncryptByte(plain);
            ASSERT_EQ(c, ref.encrypt(plain)) << "byte " << n;
            ASSERT_EQ(dec.DecryptByte(c), plain);
        }
    }
}

// The other tests compare the code with itself or with a second formulation, and a round trip
// still passes when both directions change alike. Fixed results are what catch a change that would
// shut out files already written.
TEST(Pc1Cipher, PinnedValuesKeepOldFilesReadable) {
    TPc1Pass pass;
    pass.SetKey(reinterpret_cast<const uint8_t*>("0123456789abcdef"));
    std::string text = "This is a test.";
    for (char& c : text) c = static_cast<char>(pass.EncryptByte(static_cast<uint8_t>(c)));
    EXPECT_EQ(Hex(text), "ca04fddfdd71e2593e3e96c4bedc7e");

    uint8_t d[16];
    Pc1Digest("", 0, d);
    EXPECT_EQ(Hex(d, 16), "1ec8a38c5e3bd7774ca702510a60d844");
    Pc1Digest("abc", 3, d);
    EXPECT_EQ(Hex(d, 16), "be66e0d9038f94f552218ef40a394db9");
    // The key derived from a password is pinned as well: if the derivation changed, the right
    // password would no longer open existing files, even with cipher and digest intact.
    EncryptionManager().DerivePasswordKey("secret", d);
    EXPECT_EQ(Hex(d, 16), "ca2cff3153320de24a01f75ef4e72ef9");
}

TEST(Pc1Digest, DependsOnEveryByteAndMayOverlapItsInput) {
    uint8_t a[16], b[16];
    Pc1Digest("abc", 3, a);
    Pc1Digest("abd", 3, b);
    EXPECT_NE(Hex(a, 16), Hex(b, 16));
    // The fourth byte is the zero itself. The digest goes by the length it is given, so a trailing
    // zero has to change the result.
    Pc1Digest("abc\0", 4, b);
    EXPECT_NE(Hex(a, 16), Hex(b, 16));
    uint8_t self[16];
    std::memcpy(self, a, 16);
    uint8_t expected[16];
    // The expected value goes to a separate buffer first, since the next call overwrites its own
    // input while it produces the output.
    Pc1Digest(a, 16, expected);
    Pc1Digest(self, 16, self);
    EXPECT_EQ(Hex(self, 16), Hex(expected, 16));
}

// A stream keyed through a header, as a file is written and read.
class ContentStream : public ::testing::TestWithParam<size_t> {};

TEST_P(ContentStream, RoundTripsInOneCallOrSplitAnywhere) {
    const size_t n = GetParam();
    std::string plain(n, '\0');
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>((i * 131) ^ (i >> 5));
    TEncryptionManager writer;
    uint8_t header[kEncryptedHeaderSize];
    ASSERT_TRUE(writer.MakeHeader("pw", false, header));
    std::string whole = plain;
    writer.Encrypt(whole.data(), whole.size());
    const std::string sumWriting = Hex(writer.CheckSum(), 16);
    // An empty text equals its encrypted form, and a single byte can come out unchanged by chance,
    // as the content keys differ from run to run.
    if (n > 1) {
        EXPECT_NE(whole, plain);
    }

    // The + 1 keeps the third size above zero: for n = 1, n / 3 is 0 and the loops below would not
    // advance. For n = 17 it gives 6, so the calls take 6, 6 and 5 bytes, none of them on a
    // 16-byte boundary.
    for (size_t split : {size_t{1}, size_t{16}, n / 3 + 1}) {
        // Opening the header gives the keys the writer was left with.
        uint8_t h[kEncryptedHeaderSize];
        // Each opening works on its own copy, because the one header serves every split, for the
        // second writer and for the reader alike.
        std::memcpy(h, header, sizeof h);
        TEncryptionManager again;
        again.OpenHeader(h, "pw");
        std::string pieces = plain;
        for (size_t at = 0; at < n; at += split) again.Encrypt(pieces.data() + at, std::min(split, n - at));
        EXPECT_EQ(pieces, whole) << "split " << split;

        std::memcpy(h, header, sizeof h);
        TEncryptionManager reader;
        reader.OpenHeader(h, "pw");
        std::string back = whole;
        for (size_t at = 0; at < n; at += split) reader.Decrypt(back.data() + at, std::min(split, n - at));
        EXPECT_EQ(back, plain) << "split " << split;
        // The sum taken after decrypting in pieces equals the one taken after encrypting in one
        // call, so it depends on neither the direction nor the split.
        EXPECT_EQ(Hex(reader.CheckSum(), 16), sumWriting);
    }
}

// Sizes just below, at and above 16 bytes and 16 KB, where a mistake in carrying state over a
// block would show. 200000 bytes make twelve full 16 KB blocks and 3392 bytes more.
INSTANTIATE_TEST_SUITE_P(Sizes, ContentStream,
                         ::testing::Values(0, 1, 15, 16, 17, 16383, 16384, 16385, 200000));

TEST(EncryptedDocument, WholeFilesRoundTripAtBlockBoundaries) {
    // Content lengths around the 16 KB blocks of the check (the first block
    // also holds the 42-byte header).
    for (size_t n : {size_t{1}, size_t{16384 - 42 - 1}, size_t{16384 - 42}, size_t{16384 - 42 + 1}, size_t{100000}}) {
        std::string rtf(n, 'x');
        for (size_t i = 0; i < n; ++i) rtf[i] = static_cast<char>('a' + i % 23);
        std::string file, back;
        ASSERT_TRUE(EncryptDocumentBytes(rtf, "pass word", file));
        // The content keeps its length under the cipher. One byte of content gives 42 + 1 + 16 =
        // 59 bytes of file.
        EXPECT_EQ(file.size(), kEncryptedHeaderSize + n + kEncryptedTrailerSize);
        EXPECT_EQ(file.compare(0, 10, "987D Ttcad"), 0);
        // Shorter contents are left out: a piece of one byte could turn up in the encrypted file
        // by chance.
        if (n >= 32) {
            EXPECT_EQ(file.find(rtf.substr(0, 32)), std::string::npos);
        }
        ASSERT_TRUE(DecryptDocumentBytes(file, "pass word", back)) << n;
        EXPECT_EQ(back, rtf);
    }
    std::string file;
    EXPECT_FALSE(EncryptDocumentBytes("", "pw", file));   // could never be opened
}

TEST(EncryptedDocument, SameDocumentAndPasswordGiveDifferentFiles) {
    // No user events feed the pool here (a batch run): the content keys
    // must still differ from file to file.
    std::string a, b;
    ASSERT_TRUE(EncryptDocumentBytes("{\\rtf1 same}", "pw", a));
    ASSERT_TRUE(EncryptDocumentBytes("{\\rtf1 same}", "pw", b));
    // Bytes 10 to 41, between the signature and the content, carry the key material of the file.
    // The content from 42 on has to differ as well.
    EXPECT_NE(a.substr(10, 32), b.substr(10, 32));
    EXPECT_NE(a.substr(42), b.substr(42));
    TEncryptionManager fresh1, fresh2;
    uint8_t h1[42], h2[42];
    ASSERT_TRUE(fresh1.MakeHeader("pw", false, h1));
    ASSERT_TRUE(fresh2.MakeHeader("pw", false, h2));
    EXPECT_NE(Hex(h1 + 10, 32), Hex(h2 + 10, 32));
}

TEST(EncryptedDocument, FixtureWrittenEarlierStillOpens) {
    const std::string file = testing_support::ReadFileBytes(testing_support::FixturePath("encrypted/hello.cod"));
    std::string rtf;
    ASSERT_TRUE(DecryptDocumentBytes(file, "Velmoria", rtf));
    EXPECT_EQ(rtf, "{\\rtf1\\ansi Hello, encrypted world.\\par}");
    // The password differs in the case of one letter. rtf still holds the text of the successful
    // call, so finding it empty shows that a failure clears the output.
    EXPECT_FALSE(DecryptDocumentBytes(file, "velmoria", rtf));
    EXPECT_TRUE(rtf.empty());
}

// A key derived once reads and writes the same files as its password.
TEST(EncryptedDocument, APasswordKeyDerivedOnceStandsForItsPassword) {
    const std::string file = testing_support::ReadFileBytes(testing_support::FixturePath("encrypted/hello.cod"));
    const TPasswordKey right("Velmoria"), wrong("velmoria");
    std::string rtf;
    ASSERT_TRUE(DecryptDocumentBytes(file, right, rtf));
    EXPECT_EQ(rtf, "{\\rtf1\\ansi Hello, encrypted world.\\par}");
    EXPECT_FALSE(DecryptDocumentBytes(file, wrong, rtf));
    EXPECT_TRUE(rtf.empty());

    std::string written, back;
    // Written with the derived key and read with the plain password, so the two forms must lead to
    // the same key bytes.
    ASSERT_TRUE(EncryptDocumentBytes("{\\rtf1 keyed}", right, written));
    ASSERT_TRUE(DecryptDocumentBytes(written, "Velmoria", back));
    EXPECT_EQ(back, "{\\rtf1 keyed}");
    // Checking reads through the source, so the second check gets a fresh one.
    TMemoryFileSource source(written);
    EXPECT_TRUE(CheckEncryptedFile(source, "keyed.cod", right, true));
    TMemoryFileSource again(written);
    EXPECT_FALSE(CheckEncryptedFile(again, "keyed.cod", wrong, true));
    EXPECT_FALSE(EncryptDocumentBytes("", right, written));
}

TEST(EncryptedDocument, WrongPasswordAndDamageFailCleanly) {
    const std::string rtf = "{\\rtf1\\ansi " + std::string(20000, 'q') + "}";
    std::string good, out;
    ASSERT_TRUE(EncryptDocumentBytes(rtf, "right", good));

    // XOR with 0x20 changes a byte whatever its value, so the damage is certain. The lambda works
    // on a copy and leaves `good` intact for the next case.
    auto flipped = [&](size_t at) { std::string f = good; f[at] = static_cast<char>(f[at] ^ 0x20); return f; };
    struct Case { const char* what; std::string file; };
    // The file is 42 + 20013 + 16 = 20071 bytes long. Offset 3 therefore falls in the signature,
    // 20 in the key material, 5000 in the content and size - 3 in the trailer. A file of 58 bytes
    // is a header and a trailer with no content between them.
    const std::vector<Case> cases = {
        {"wrong password", good},
        {"empty file", ""},
        {"header only", good.substr(0, 42)},
        {"58 bytes", good.substr(0, 58)},
        {"trailer cut by one byte", good.substr(0, good.size() - 1)},
        {"trailer cut off", good.substr(0, good.size() - 16)},
        {"signature damaged", flipped(3)},
        {"content key damaged", flipped(20)},
        {"content byte damaged", flipped(5000)},
        {"trailer byte damaged", flipped(good.size() - 3)},
    };
    for (const Case& c : cases) {
        const char* password = std::string(c.what) == "wrong password" ? "wrong" : "right";
        // Filled anew for each case, so that an empty result can come only from the failing call.
        out = "stale";
        EXPECT_FALSE(DecryptDocumentBytes(c.file, password, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

namespace {

// A file whose reads fail a given number of times.
class FlakySource : public TMemoryFileSource {
public:
    FlakySource(std::string_view bytes, int failures) : TMemoryFileSource(bytes), failures_(failures) {}
    // A failing read does not reach the base class, so the position stays where it was and a retry
    // gets the same bytes.
    bool Read(void* buffer, size_t length, size_t& got) override {
        if (failures_ > 0) {
            --failures_;
            got = 0;
            return false;
        }
        return TMemoryFileSource::Read(buffer, length, got);
    }
private:
    int failures_;
};

} // namespace

TEST(CheckEncryptedFile, ReadErrorsOfferRetryAndCancel) {
    std::string file;
    ASSERT_TRUE(EncryptDocumentBytes("{\\rtf1 x}", "pw", file));
    const std::string scrambled = EncryptionManager().EncryptString("pw");
    {
        testing_support::MessageCatcher retry(mrRetry);
        FlakySource source(file, 2);
        EXPECT_TRUE(CheckEncryptedFile(source, "a.cod", scrambled, true));
        // One message for each failed read: two failures, two answers of Retry, and the third
        // attempt succeeds.
        ASSERT_EQ(retry.messages.size(), 2u);
        EXPECT_EQ(retry.messages[0].Text, "Error reading file \"a.cod\".");
        EXPECT_EQ(retry.messages[0].Buttons, mbRetry | mbCancel);
    }
    {
        testing_support::MessageCatcher cancel(mrCancel);
        FlakySource source(file, 1);
        EXPECT_FALSE(CheckEncryptedFile(source, "a.cod", scrambled, true));
        EXPECT_EQ(cancel.messages.size(), 1u);
    }
}

TEST(CheckEncryptedFile, ChecksAFileOnDisk) {
    testing_support::TempDir dir;
    std::string file;
    ASSERT_TRUE(EncryptDocumentBytes(std::string(20000, 'd'), "pw", file));
    testing_support::WriteFileBytes(dir / "d.cod", file);
    testing_support::WriteFileBytes(dir / "cut.cod", file.substr(0, file.size() - 5));
    TPathFileSource good((dir / "d.cod").string()), cut((dir / "cut.cod").string()), missing((dir / "none.cod").string());
    ASSERT_TRUE(good.IsOpen());
    EXPECT_TRUE(CheckEncryptedFile(good, "d.cod", EncryptionManager().EncryptString("pw"), true));
    EXPECT_FALSE(CheckEncryptedFile(cut, "cut.cod", EncryptionManager().EncryptString("pw"), true));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(CheckEncryptedFile(missing, "none.cod", EncryptionManager().EncryptString("pw"), true));
}

TEST(CheckEncryptedFile, ReportsProgress) {
    std::string file;
    ASSERT_TRUE(EncryptDocumentBytes(std::string(40000, 'z'), "pw", file));
    std::vector<std::string> starts;
    std::vector<int64_t> maxima, steps;
    std::vector<bool> ends;
    // The callbacks write to the vectors above by reference, so they may stay installed only while
    // those vectors live. The call returns the previous set, which is put back once both
    // operations have run.
    TEncryptionProgress previous = SetEncryptionProgress({
        [&](int64_t max, const std::string& text) { starts.push_back(text); maxima.push_back(max); },
        [&](int64_t pos) { steps.push_back(pos); },
        [&](bool fill) { ends.push_back(fill); },
    });
    TMemoryFileSource source(file);
    EXPECT_TRUE(CheckEncryptedFile(source, "p.cod", EncryptionManager().EncryptString("pw")));
    uint8_t header[42];
    ASSERT_TRUE(EncryptionManager().MakeHeader("pw", true, header));
    SetEncryptionProgress(std::move(previous));

    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], "CRC check ...");
    EXPECT_EQ(maxima[0], static_cast<int64_t>(file.size()));
    EXPECT_EQ(starts[1], "Initializing encryption ...");
    EXPECT_EQ(maxima[1], 2048);
    ASSERT_EQ(steps.size(), 3u + 2048u);   // three 16 KB blocks, then one per key round
    // The file has 42 + 40000 + 16 = 40058 bytes, which is the announced maximum. The steps stand
    // at 16384, 32768 and 40042, so the last one stops short of the maximum by the 16-byte
    // trailer.
    EXPECT_EQ(steps[2], static_cast<int64_t>(file.size() - 16));
    EXPECT_EQ(steps.back(), 2048);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(ends[0]);
}

TEST(EncryptionManager, ScramblesStringsForThisRunOnly) {
    TEncryptionManager m;
    for (std::string text : {std::string(), std::string("a"), std::string("p\xe4ssw\xf6rd with 22 bytes")}) {
        const std::string s = m.EncryptString(text);
        EXPECT_EQ(s.size(), text.size());
        if (text.size() > 8) {   // a short text may scramble to itself by chance
            EXPECT_NE(s, text);
        }
        EXPECT_EQ(m.DecryptString(s), text);
    }
    const std::string s = m.EncryptString("password");
    // The pause sets the start of the second manager apart from that of the first; the last check
    // needs their seeds to differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TEncryptionManager later;   // another run: another start-up seed
    EXPECT_NE(later.DecryptString(s), "password");
}

TEST(EncryptionManager, PasswordKeyBytesKeepDistinctPasswordsDistinct) {
    // The code page holds for the whole process, so it is saved here and put back at the end. The
    // checks between are EXPECT and not ASSERT, so a failed one still reaches that line.
    const uint32_t saved = platform::SystemAnsiCodePage();
    platform::SetSystemAnsiCodePage(1252);
    EXPECT_EQ(PasswordKeyBytes("plain"), "plain");
    EXPECT_EQ(PasswordKeyBytes("caf\xc3\xa9"), "caf\xe9");            // the ANSI form, as other copies write it
    EXPECT_EQ(PasswordKeyBytes("\xd0\xbf\xd0\xb0"), "\xd0\xbf\xd0\xb0");  // not "??"
    EXPECT_NE(PasswordKeyBytes("\xd0\xbf\xd0\xb0"), PasswordKeyBytes("\xd0\xb4\xd0\xb0"));
    platform::SetSystemAnsiCodePage(saved);
}
