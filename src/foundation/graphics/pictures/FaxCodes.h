#pragma once
// The run-length code words of Group 3 and Group 4 facsimile coding, as the
// ITU-T T.4 recommendation lists them: terminating codes for runs of 0 to 63
// pixels and make-up codes for multiples of 64, white and black apart, the
// extended make-up codes both colours share, and the two-dimensional mode
// codes. Each word is given as its bits, most significant first.
#include <cstdint>

struct TFaxCode {
    uint16_t Bits;   // the code word, right-aligned
    uint8_t Length;  // its length in bits
    int16_t Run;     // the run it stands for
};

extern const TFaxCode kWhiteFaxCodes[];
extern const int kWhiteFaxCodeCount;
extern const TFaxCode kBlackFaxCodes[];
extern const int kBlackFaxCodeCount;

// Two-dimensional coding modes (Run holds the mode).
enum TFaxMode : int16_t { fmPass, fmHorizontal, fmV0, fmVR1, fmVR2, fmVR3, fmVL1, fmVL2, fmVL3 };
extern const TFaxCode kFaxModeCodes[];
extern const int kFaxModeCodeCount;
