#include "foundation/ui/FormatClear.h"

#include "foundation/text/SystemUtils.h"

void ClearCharFormat(TCharFormat& format) {
    FillNotSet(reinterpret_cast<uint32_t*>(format.Values), CharAttributeCount);
}

void ClearParFormat(TParFormat& format) {
    FillNotSet(reinterpret_cast<uint32_t*>(format.Values), ParAttributeCount);
}
