#pragma once
// Code pages: conversion between document bytes and UTF-16 for the Windows
// code pages documents use (874, 1250-1258, 932, 936, 949, 950) and UTF-8,
// and the relation between font character sets and code pages.
//
// Single-byte pages convert through a 256-entry table per page, built once;
// the double-byte pages go through ICU. Conversion never uses "best fit":
// a character a page cannot hold becomes the default character and the
// caller is told, so nothing is silently turned into a look-alike.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t kCodePageUtf8 = 65001;
constexpr uint32_t kCodePageSymbol = 42;     // symbol fonts: bytes are glyph numbers
constexpr uint32_t kCodePageMacRoman = 10000;

// Font character sets (the values stored in documents and font records).
constexpr uint8_t kCharsetAnsi = 0;
constexpr uint8_t kCharsetDefault = 1;
constexpr uint8_t kCharsetSymbol = 2;
constexpr uint8_t kCharsetMac = 77;
constexpr uint8_t kCharsetShiftJis = 128;
constexpr uint8_t kCharsetHangul = 129;
constexpr uint8_t kCharsetJohab = 130;
constexpr uint8_t kCharsetGb2312 = 134;
constexpr uint8_t kCharsetChineseBig5 = 136;
constexpr uint8_t kCharsetGreek = 161;
constexpr uint8_t kCharsetTurkish = 162;
constexpr uint8_t kCharsetVietnamese = 163;
constexpr uint8_t kCharsetHebrew = 177;
constexpr uint8_t kCharsetArabic = 178;
constexpr uint8_t kCharsetBaltic = 186;
constexpr uint8_t kCharsetRussian = 204;
constexpr uint8_t kCharsetThai = 222;
constexpr uint8_t kCharsetEastEurope = 238;
constexpr uint8_t kCharsetOem = 255;

// True for the code pages this layer converts (the list above, UTF-8,
// Mac Roman and the symbol page).
bool IsCodePageSupported(uint32_t codePage);
// True for pages with one byte per character (also the symbol page).
bool IsSingleByteCodePage(uint32_t codePage);
// True when byte b starts a two-byte character in a double-byte page.
bool IsLeadByte(uint32_t codePage, uint8_t b);

// Bytes -> UTF-16 (as MultiByteToWideChar). Bytes a page leaves undefined
// and broken double-byte sequences become U+FFFD, except that an undefined
// single byte b whose U+00bb is not used elsewhere by the page maps to
// U+00bb (so that it survives a round trip, as the system's tables do for
// 1252). An unsupported code page is read as 1252.
std::u16string BytesToUtf16(std::string_view bytes, uint32_t codePage);

// UTF-16 -> bytes (as WideCharToMultiByte). Characters the page cannot
// hold become defaultChar; usedDefault (when given) tells whether that
// happened. Unpaired surrogates count as unmappable. An unsupported code
// page is written as 1252.
std::string Utf16ToBytes(std::u16string_view text, uint32_t codePage,
                         char defaultChar = '?', bool* usedDefault = nullptr);

// One character of a single-byte page; U+FFFD/false when the page is not
// single-byte or the byte/character has no mapping.
char16_t ByteToUtf16(uint32_t codePage, uint8_t b);
bool Utf16ToByte(uint32_t codePage, char16_t c, uint8_t& out);

// Character set <-> code page (the system's charset translation table).
// False when the table has no entry (DEFAULT, OEM and unknown values).
bool CharsetToCodePage(uint8_t charset, uint32_t& codePage);
bool CodePageToCharset(uint32_t codePage, uint8_t& charset);

// The "ANSI" code page of the user's system: 1252 unless set (a setting).
uint32_t SystemAnsiCodePage();
void SetSystemAnsiCodePage(uint32_t codePage);

// UTF-8 <-> UTF-16, standard: surrogate pairs become one four-byte
// sequence and back; invalid or truncated input gives U+FFFD and never
// swallows the characters after it; unpaired surrogates are written as
// U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace platform
