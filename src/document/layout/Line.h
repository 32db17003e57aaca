#pragma once
// Stand-in for the laid-out line: only what the paragraph's line look-ups
// read. The line breaker replaces it with the full line record.
#include <cstdint>

class TPar;
class TPage;

class TLine {
public:
    explicit TLine(TPar* par) : Par(par) {}

    TPar* Par;
    int32_t StartByte = 0;   // first byte in the paragraph's tagged buffer
    int32_t ByteCount = 0;
    int32_t Start = 0;       // first character in the plain buffer
    int32_t Count = 0;       // characters of the line
    TPage* Page = nullptr;   // the page holding the line, once paginated
    int32_t Index = 0;

    // The last character is a column, line or page break.
    bool EndsWithBreak() const;
};
