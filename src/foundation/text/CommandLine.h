#pragma once
// The program's command line: the documents it names, the switches it gives
// and the start mode. ParseCommandLine runs once at start-up, before the
// managers and the main window exist; it also builds the global character
// tables (CharTables.h). Any part may then ask for a switch or its value.
//
// A switch is "-" or "/" followed by its short or long name, letter case
// ignored ("/P", "-print"). On this system an absolute path also begins with
// "/", so an argument beginning with "/" is taken as a switch only when the
// rest names one of the switches; otherwise it is a document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TCommandLineSwitch : uint8_t {
    clsPrint = 0,
    clsPrintTo = 1,            // its arguments follow: document, printer, driver, port
    clsNoPrintDialog = 2,
    clsDontCreateNewDoc = 3,
    clsRestored = 4,
    clsMaximized = 5,
    clsDontLoadSettings = 6,
    clsLoadSettingsFromIni = 7,
    clsLoadSettingsFromReg = 8,
    clsDontSaveSettings = 9,
    clsSaveSettingsToIni = 10,
    clsSaveSettingsToReg = 11,
    clsFullScreen = 12,
    // The switches from here on take the next argument as their value.
    clsAssociate = 13,         // the extensions to associate
    clsSettingsFileName = 14,  // the settings file name
    clsShutDown = 15,
    clsUninstall = 16,
};
constexpr uint8_t kSwitchCount = 17;
constexpr uint8_t kFirstValueSwitch = 13;
constexpr uint8_t kNoSwitch = 255;

struct TSwitchName {
    const char* Short;
    const char* Long;
};
extern const TSwitchName SwitchNames[kSwitchCount];

// Start modes.
enum : uint8_t { cmNoDocuments = 0, cmOpenDocuments = 1, cmPrintDocuments = 2 };

// Parses the arguments (without the program name) into the process-wide
// results below, then builds the character tables for the user's locale.
void ParseCommandLine(const std::vector<std::string>& arguments);
void ParseCommandLine(int argc, char** argv);   // argv[0] is the program

// The arguments as given (1-based positions in the calls below); the print
// code reads the printer, driver and port of PrintTo from here.
const std::vector<std::string>& CommandLineArguments();
// The documents named, as full paths, in command-line order.
const std::vector<std::string>& CommandLineDocuments();
// Every switch argument as typed, each preceded by a space; the value of a
// value-taking switch follows as a space and the value in double quotes.
// It is handed to a running copy and to an elevated restart.
const std::string& CommandLineSwitchText();
uint8_t CommandLineMode();

// The index of the switch an argument names ("-" or "/" dropped first),
// kNoSwitch when none.
uint8_t FindSwitchIndex(std::string_view argument);
// The 1-based position of the first argument that is "-" or "/" followed by
// the name (letter case ignored); 0 when none.
int FindSwitchArgument(std::string_view name);
// True when an argument gives the switch in its short or long form.
bool HasSwitch(uint8_t index);
// The argument after the switch (its short form is looked for first, then
// its long form) as a full path when it names an existing file or folder,
// otherwise as given; the default when the switch is absent or is the last
// argument.
std::string SwitchValue(uint8_t index, const std::string& defaultValue);

// A document argument made a full path (relative to the current folder,
// "." and ".." resolved); the text unchanged when it cannot be.
std::string NormalizeCommandLinePath(const std::string& argument);
