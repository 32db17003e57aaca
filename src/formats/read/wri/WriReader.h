#pragma once
// The Windows Write reader: the text of a Write file with its character
// and paragraph formats, the font table, tab stops and metafile pictures.
// Running heads, bitmap pictures and embedded objects are left out, and the
// page settings stay those of the template. Every offset and count read
// from the file is checked against it: a file whose text or run pages lie
// outside it fails to load with a message, a property record never writes
// past the property bytes, and the reading position only moves forward.
class TDoc;
struct TReaderInput;

// Reads the Write file in input.Bytes into `doc`; false (after the message,
// when input.FromFile) when the file cannot be read.
bool ReadWri(TDoc& doc, TReaderInput& input);
