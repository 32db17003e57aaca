#include "document/layout/Line.h"

#include "document/model/Par.h"

bool TLine::EndsWithBreak() const {
    int32_t last = Start + Count - 1;
    if (!Par || Count <= 0 || last < 0 || last >= Par->Text.Size) return false;
    uint8_t c = Par->Text.Data[last];
    return c == scColumnBreak || c == scLineBreak || c == scPageBreak;
}
