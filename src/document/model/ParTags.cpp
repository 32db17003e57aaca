#include "document/model/ParTags.h"

#include <cstring>

uint8_t PlainCharOfTag(uint8_t kind, int32_t value) {
    switch (kind) {
    case tkSpecialChar: return uint8_t(value);
    case tkUnicodeChar: return scUnicodeChar;
    case tkSectionBreak: return scSectionBreak;
    case tkPicture: return scPicture;
    case tkOleObject: return scOleObject;
    case tkReserved26:
    case tkReserved27: return uint8_t(value);
    default: return 0;
    }
}

namespace {
void WriteTag(uint8_t* p, uint8_t kind, int32_t value) {
    p[0] = 0;
    p[1] = kind;
    p[2] = 0; // only a tab's tag carries type and leader here; the buffer may hold old bytes
    SetTagValueAt(p, value);
    p[7] = 1;
}
} // namespace

void AppendParagraphTag(TMemory& buffer, uint8_t kind, int32_t value) {
    buffer.SetSize(buffer.Size + ParTagSize);
    WriteTag(buffer.Data + buffer.Size - ParTagSize, kind, value);
}

void InsertParagraphTag(TMemory& buffer, int32_t offset, uint8_t kind, int32_t value) {
    int32_t oldSize = buffer.Size;
    buffer.SetSize(oldSize + ParTagSize);
    if (offset < oldSize)
        std::memmove(buffer.Data + offset + ParTagSize, buffer.Data + offset, size_t(oldSize - offset));
    WriteTag(buffer.Data + offset, kind, value);
}

void BuildPlainText(const TMemory& content, TMemory& text) {
    text.SetSize(content.Size);  // an upper bound: one byte per byte at most
    int32_t out = 0;
    const uint8_t* d = content.Data;
    int32_t i = 0;
    while (i < content.Size) {
        if (d[i] != 0) {
            const void* zero = std::memchr(d + i, 0, size_t(content.Size - i));
            int32_t end = zero ? int32_t(static_cast<const uint8_t*>(zero) - d) : content.Size;
            std::memcpy(text.Data + out, d + i, size_t(end - i));
            out += end - i;
            i = end;
            continue;
        }
        if (i + ParTagSize > content.Size) break;
        uint8_t kind = d[i + 1];
        if (IsCharacterKind(kind)) {
            uint8_t c = PlainCharOfTag(kind, TagValueAt(d + i));
            text.Data[out++] = c;
        }
        i += ParTagSize;
    }
    text.SetSize(out);
}
