#pragma once
// Operations that produce special content: a font that can show a
// character, inserted symbols, page numbering, envelopes and the
// hyphenation settings with the run that hyphenates by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "document/undo/FormatSubOperations.h"
#include "document/undo/SectionSubOperations.h"
#include "foundation/styles/Formats.h"

class TDoc;

// The name of a font that shows character c: the format's own font, else
// a font the document's text uses (last paragraph first), else the common
// faces, the favourites and every installed family. Empty when none does;
// text insertion then keeps the current font.
std::string FindFontForChar(TDoc& doc, char16_t c, const TCharFormat& format);

// Inserts character `code` in font `fontName` at the caret, over the
// selection or into every fragment of a multiple selection. Mode 1: the
// code is a byte of the keyboard's code page, typed as it is. A character
// of the private-use area becomes a SYMBOL field around the character.
bool InsertSymbol(TDoc& doc, char16_t code, const std::string& fontName, uint8_t mode);

// Page-number format and start for the sections of the header/footer being
// edited, else of the selection's first fragment, else of the caret's.
bool SetPageNumbers(TDoc& doc, const TPageNumbering& numbering);

// Exchanges the document's hyphenation settings for these.
bool SetHyphenationOptions(TDoc& doc, const THyphenationOptions& options);

// The pages at the end of the document that are envelopes (each holds an
// address paragraph); page 0 never counts.
int32_t CountEnvelopePages(TDoc& doc);

// An envelope section at the caret (a new one unless the caret is at the
// start of its section in an empty paragraph and the section may be kept
// or is not the only one) with the envelope's page, its two address styles
// and the addresses: the return address (may be empty) and the delivery
// address below it.
bool CreateEnvelope(TDoc& doc, const std::string& delivery, const std::string& returnAddress, bool keepSection);

// The hand-hyphenation dialog: the word (without optional hyphens), its
// language, how many of its characters are on the line and the divisions the
// hyphenation data allows (each the number of the word's characters before
// it, optional hyphens not counted); the answer is the number of the word's
// characters before the hyphen (0: none). False on Cancel. The dialogs
// install it; without one the run ends at the first word.
using TManualHyphenateWord = bool (*)(const std::string& word, int32_t language, int32_t onLine,
                                      const std::vector<int32_t>& points, int32_t& position);
void SetManualHyphenateWordDialog(TManualHyphenateWord dialog);

// Applies the settings, then asks about every word that would end a line
// inside the selection (else the current story): its optional hyphens are
// replaced by the one chosen. Paragraphs that forbid hyphenation are
// skipped and counted in the closing message; Cancel ends the run keeping
// what was chosen, without the message. All of it is one undo step.
bool HyphenateManually(TDoc& doc, const THyphenationOptions& options);

// Installs the workers:
//   okInsertSymbol        {char16_t* code, std::string* font, uint8_t* mode}
//   okPageNumbers         {TPageNumbering*}
//   okHyphenationOptions  {THyphenationOptions*}
//   okEnvelope            {std::string* delivery, std::string* return, uint8_t* keep}
void InstallSpecialContentWorkers();
