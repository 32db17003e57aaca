#pragma once
// What a start asks without wanting a session: its usage or its version.
#include <string>
#include <vector>

// True when the arguments ask for the usage ("-h", "--help") or the version
// ("--version"); `text` then holds what to print.
bool AnswerInformationRequest(const std::vector<std::string>& arguments, std::string& text);
