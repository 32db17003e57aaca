#pragma once
// The RTF writer: the document's canonical format. Every save, Safe Copy,
// backup and clipboard copy of formatted text goes through here, so what it
// writes must read back through the RTF reader to the same model.
#include <cstdint>
#include <string>

#include "document/model/Positions.h"

class TDoc;
struct TSaveContext;

// The slot writer: the range of the save context as RTF through the output
// layer. srSaved or srFailed.
uint8_t WriteRtf(TSaveContext& ctx);

// Puts WriteRtf into the save entry's RTF slot (idempotent). The program's
// start-up calls it; so do the tests.
void RegisterRtfWriter();

// Model in, bytes out: the range as RTF in memory mode (the form the
// clipboard and internal copies use). False when writing failed.
bool WriteRtfToString(TDoc& doc, const TFragment& range, std::string& out);

// The whole main text as a settings value: compact RTF in memory (raw
// high bytes, a backslash and a carriage return for each paragraph mark,
// pictures as PNG or JPEG). False when writing failed.
bool WriteRtfSettingsValue(TDoc& doc, std::string& out);
