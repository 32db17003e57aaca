#pragma once
// Numbers of the Word binary format that reading and writing share: the
// file identifiers, where the file information block keeps what both
// versions name, and the section defaults.
#include <cstddef>
#include <cstdint>

namespace word {

constexpr uint16_t kWord97Ident = 0xA5EC;
constexpr uint16_t kWord6Ident = 0xA5DC;
// Word 6 and Word 95 builds also marked their files 0xA697, 0xA698 and
// 0xA699; the block behind the mark is the same Word 6/95 one.
constexpr bool IsWord6Ident(uint16_t ident) {
    return ident == kWord6Ident || ident == 0xA697 || ident == 0xA698 || ident == 0xA699;
}
constexpr bool IsWordIdent(uint16_t ident) { return ident == kWord97Ident || IsWord6Ident(ident); }
constexpr size_t kFibSize = 1536;

// Bits of the flags word at 0x0A.
constexpr uint16_t kFibComplex = 0x0004;
constexpr uint16_t kFibEncrypted = 0x0100;
constexpr uint16_t kFibWhichTable = 0x0200;   // tables in "1Table" (Word 97)

// FIB offsets of the counts and fc/lcb pairs, by version.
struct TFibLayout {
    size_t ccpText, ccpFtn, ccpHdd, ccpAtn, ccpEdn;
    size_t fcStshf, fcPlcffndRef, fcPlcffndTxt, fcPlcfsed, fcPlcfhdd, fcPlcfbteChpx, fcPlcfbtePapx;
    size_t fcSttbfffn, fcPlcffldMom, fcPlcffldHdr, fcPlcffldFtn, fcSttbfbkmk, fcPlcfbkf, fcPlcfbkl;
    size_t fcDop, fcSttbfAssoc, fcClx, fcPlcfendRef, fcPlcfendTxt, fcPlcffldEdn;
};
constexpr TFibLayout kFib97{0x4C,  0x50,  0x54,  0x5C,  0x60,  0xA2,  0xAA,  0xB2,  0xCA,
                            0xF2,  0xFA,  0x102, 0x112, 0x11A, 0x122, 0x12A, 0x142, 0x14A,
                            0x152, 0x192, 0x19A, 0x1A2, 0x20A, 0x212, 0x21A};
constexpr TFibLayout kFib6{0x34,  0x38,  0x3C,  0x44,  0x48,  0x60,  0x68,  0x70,  0x88,
                           0xB0,  0xB8,  0xC0,  0xD0,  0xD8,  0xE0,  0xE8,  0x100, 0x108,
                           0x110, 0x150, 0x158, 0x160, 0x1D2, 0x1DA, 0x1E2};
// Word 97 only.
constexpr size_t kFcPlcspaMom = 0x1DA, kFcPlcspaHdr = 0x1E2, kFcDggInfo = 0x22A;
constexpr size_t kFcPlcfLst = 0x2E2, kFcPlfLfo = 0x2EA;

// A section descriptor of the section table: 16-bit fn, 32-bit fcSepx,
// 16-bit fnMpr, 32-bit fcMpr; fcSepx 0xFFFFFFFF: no properties.
constexpr size_t kSedSize = 12;
constexpr uint32_t kNoSepx = 0xFFFFFFFF;

// What a section that says nothing has (twips).
constexpr int32_t kDefaultPageWidth = 12240, kDefaultPageHeight = 15840;
constexpr int32_t kDefaultLeftMargin = 1800, kDefaultRightMargin = 1800;
constexpr int32_t kDefaultTopMargin = 1440, kDefaultBottomMargin = 1440;
constexpr int32_t kDefaultHeaderDistance = 720, kDefaultFooterDistance = 720;
constexpr int32_t kDefaultColumnSpacing = 720;
constexpr int32_t kDefaultBreakCode = 2;   // new page

// Field marks and other special characters of the text.
constexpr char16_t kFieldBegin = 19, kFieldSeparator = 20, kFieldEnd = 21;

} // namespace word
