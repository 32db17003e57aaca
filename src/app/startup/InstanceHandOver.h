#pragma once
// A second start hands its documents to the copy that runs already. Each
// document's answer is checked: what the running copy did not take (it
// could not open it, or it went away) stays with this start, which then
// opens it itself rather than losing it.
#include <cstdint>
#include <string>
#include <vector>

struct THandOverResult {
    bool Found = false;                  // a running copy took the requests
    std::vector<std::string> NotTaken;   // documents this start must open itself
};

// Start modes and switches as CommandLine.h gives them. Documents to open
// are handed over unless one is a document project; documents to print
// only without PrintTo and NoPrintDialog.
THandOverResult HandOverToRunningInstance(uint8_t startMode, const std::vector<std::string>& documents,
                                          bool printTo, bool noPrintDialog);
// The same for this start's command line.
THandOverResult HandOverToRunningInstance();
