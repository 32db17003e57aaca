#pragma once
// SHA-256 of a byte string or a file, as lower-case hexadecimal: how a
// downloaded setup is checked against the checksum its host publishes.
#include <string>

std::string Sha256Hex(const std::string& bytes);
// Empty when the file cannot be read.
std::string Sha256HexOfFile(const std::string& fileName);
