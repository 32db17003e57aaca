/*
 * Computes SHA-256 over input that may come in pieces. Add gathers bytes into 64-byte blocks,
 * Compress mixes each full block into the running state, and Hex pads the last block and writes
 * the state out. Hex feeds its padding through Add, so one TSha256 serves one message: first the
 * Add calls, then Hex once.
 */
#include "services/net/Sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be from 1 to 31, since a shift by 32 is undefined for this type; the calls below use 2 to
// 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

class TSha256 {
public:
    void Add(const unsigned char* data, size_t n) {
        length_ += n;
        while (n > 0) {
            // With 60 bytes waiting and 10 coming, 4 fill the block, it is compressed, and the
            // loop takes the other 6.
            const size_t take = std::min(n, size_t(64) - used_);
            for (size_t i = 0; i < take; ++i) block_[used_ + i] = data[i];
            used_ += take;
            data += take;
            n -= take;
            if (used_ == 64) {
                Compress();
                used_ = 0;
            }
        }
    }
    std::string Hex() {
        // Taken before the padding, because Add counts the padding bytes in length_ too.
        const uint64_t bits = length_ * 8;
        const unsigned char one = 0x80, zero = 0;
        // The block must stand at 56 so that the 8 length bytes fill it exactly. For 3 bytes of
        // input that takes 0x80 and 52 zeros; with 60 waiting, the padding runs over into one more
        // block.
        Add(&one, 1);
        while (used_ != 56) Add(&zero, 1);
        unsigned char tail[8];
        for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        Add(tail, 8);
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (uint32_t h : state_)
            for (int shift = 28; shift >= 0; shift -= 4) out += digits[(h >> shift) & 15];
        return out;
    }

private:
    void Compress() {
        uint32_t w[64];
        // Built high byte first by shifts, so the result does not depend on the machine's byte
        // order.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block_[4 * i]) << 24 | uint32_t(block_[4 * i + 1]) << 16 | uint32_t(block_[4 * i + 2]) << 8 |
                   uint32_t(block_[4 * i + 3]);
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4], f = state_[5],
                 g = state_[6], h = state_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[size_t(i)] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // Moved from the last to the first, so each value is read before it is overwritten; e
            // must take d before d takes c.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
        state_[4] += e;
        state_[5] += f;
        state_[6] += g;
        state_[7] += h;
    }
    std::array<uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char block_[64] = {};
    size_t used_ = 0;
    uint64_t length_ = 0;
};

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
    TSha256 sha;
    sha.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.Hex();
}

std::string Sha256HexOfFile(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return {};
    TSha256 sha;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) sha.Add(buffer, n);
    // fread gives 0 both at the end and on an error, so the error is looked up before the file is
    // closed; part of a file must not yield a digest.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? std::string() : sha.Hex();
}
