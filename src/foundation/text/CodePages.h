#pragma once
// Locales, font character sets, Windows code pages and UTF-8: which code page
// suits a text, converting UTF-16 to document bytes and back, and the
// Mac OS Roman table the RTF reader uses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "No code page chosen" in run lists and detection (the format's not-set value).
constexpr uint32_t kCodePageNotSet = 0x80000000u;

// Language tags.
uint16_t LangIdFromTag(std::string_view tag);
std::string LangTagFromId(uint16_t langId);

// Locales and character sets.
uint32_t LocaleAnsiCodePage(uint16_t langId);        // 0 when unknown
uint8_t LocaleCharset(uint16_t langId, bool fallback);
std::string LocaleLanguageName(uint16_t langId);     // UTF-8; empty when unknown
uint32_t CharsetToCodePage(uint8_t charset);
uint8_t CodePageToCharset(uint32_t codePage);
uint32_t UserAnsiCodePage();                          // the user locale's ANSI code page

// Detection: while set, U+0096, U+0097 and U+00A0 belong to no code page
// (the DOCX and ODT readers set it while they convert).
void SetNeutralDashesAndSpace(bool neutral);
bool NeutralDashesAndSpace();
uint32_t CodePageOfChar(char16_t c, uint32_t defaultCodePage);
uint32_t BestCodePageFor(const char16_t* chars, size_t count, uint32_t defaultCodePage);

// Conversions. The byte forms keep one byte per character for single-byte
// pages; double-byte pages give their full byte sequence.
std::string WideToBestCodePage(const char16_t* chars, size_t count, uint32_t& codePage);
// Runs of one code page each: bytes[i] is character i in its run's page (a
// character the page cannot hold becomes '?'); runEnds holds each run's end
// position and runCodePages its page (kCodePageNotSet: the user's ANSI page).
void WideToCodePageRuns(const char16_t* chars, size_t count, std::string& bytes,
                        std::vector<uint32_t>& runEnds, std::vector<uint32_t>& runCodePages);
std::string WideToCodePage(std::u16string_view text, uint32_t codePage);
std::u16string CodePageToWide(std::string_view text, uint32_t codePage);

// UTF-8 (standard: pairs as four-byte sequences, U+FFFD for invalid input).
size_t WideToUtf8Buffer(const char16_t* units, size_t byteLength, char* buffer);
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

std::string MacRomanToAnsi(std::string_view bytes);
// The character of a byte 128-255 of the OEM code page (437), as typed by
// its code with a leading digit other than zero.
char16_t OemUpperHalfToUnicode(uint8_t byte);
// The character a byte of the Symbol face's encoding shows (Greek letters,
// mathematical and other signs); 0 for bytes that encoding leaves empty.
// Text in that face is shown through this table where the face itself is
// not installed.
char16_t SymbolFaceByteToUnicode(uint8_t byte);
