#include "foundation/text/CommandLine.h"

#include <filesystem>
#include <system_error>

#include "foundation/text/CharTables.h"
#include "platform/text/Locale.h"

const TSwitchName SwitchNames[kSwitchCount] = {
    {"p", "Print"},
    {"pt", "PrintTo"},
    {"npd", "NoPrintDialog"},
    {"n", "DontCreateNewDoc"},
    {"r", "Restored"},
    {"m", "Maximized"},
    {"dls", "DontLoadSettings"},
    {"lsi", "LoadSettingsFromIni"},
    {"lsr", "LoadSettingsFromReg"},
    {"dss", "DontSaveSettings"},
    {"ssi", "SaveSettingsToIni"},
    {"ssr", "SaveSettingsToReg"},
    {"fs", "FullScreen"},
    {"assoc", "Associate"},
    {"sfn", "SettingsFileName"},
    {"sd", "ShutDown"},
    {"ui", "Uninstall"},
};

namespace {

std::vector<std::string> gArguments;
std::vector<std::string> gDocuments;
std::string gSwitchText;
uint8_t gMode = cmNoDocuments;

// Switch names are ASCII; other bytes of an argument compare as they are.
bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LatinLowerCaseMap[static_cast<uint8_t>(a[i])] != LatinLowerCaseMap[static_cast<uint8_t>(b[i])])
            return false;
    return true;
}

bool HasSwitchPrefix(std::string_view argument) {
    return !argument.empty() && (argument[0] == '-' || argument[0] == '/');
}

// "-anything" is a switch (an unknown one is kept in the switch text and
// otherwise ignored); "/name" only when it names a switch, since "/home/…"
// is a document.
bool IsSwitchArgument(std::string_view argument) {
    if (argument.empty()) return false;
    if (argument[0] == '-') return true;
    return argument[0] == '/' && FindSwitchIndex(argument) != kNoSwitch;
}

bool IsLanguageSpanish(uint16_t langId) { return (langId & 0x3FF) == 10; }

} // namespace

std::string NormalizeCommandLinePath(const std::string& argument) {
    if (argument.empty()) return argument;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(argument), ec);
    if (ec) return argument;
    return p.lexically_normal().string();
}

uint8_t FindSwitchIndex(std::string_view argument) {
    if (HasSwitchPrefix(argument)) argument.remove_prefix(1);
    for (uint8_t i = 0; i < kSwitchCount; ++i)
        if (SameAsciiNoCase(argument, SwitchNames[i].Short) || SameAsciiNoCase(argument, SwitchNames[i].Long))
            return i;
    return kNoSwitch;
}

int FindSwitchArgument(std::string_view name) {
    for (std::size_t i = 0; i < gArguments.size(); ++i) {
        std::string_view arg = gArguments[i];
        if (HasSwitchPrefix(arg) && SameAsciiNoCase(arg.substr(1), name))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool HasSwitch(uint8_t index) {
    if (index >= kSwitchCount) return false;
    return FindSwitchArgument(SwitchNames[index].Short) != 0 ||
           FindSwitchArgument(SwitchNames[index].Long) != 0;
}

std::string SwitchValue(uint8_t index, const std::string& defaultValue) {
    if (index >= kSwitchCount) return defaultValue;
    int pos = FindSwitchArgument(SwitchNames[index].Short);
    if (pos == 0) pos = FindSwitchArgument(SwitchNames[index].Long);
    // pos is 1-based, so gArguments[pos] is the argument after the switch.
    if (pos == 0 || static_cast<std::size_t>(pos) >= gArguments.size()) return defaultValue;
    const std::string& value = gArguments[static_cast<std::size_t>(pos)];
    // Like the shell, only a value that names something on disk becomes a
    // full path: the extensions of Associate or a settings file still to be
    // made stay as typed (the options code places a bare settings name in
    // the program's documents folder).
    std::error_code ec;
    if (!value.empty() && std::filesystem::exists(std::filesystem::path(value), ec))
        return NormalizeCommandLinePath(value);
    return value;
}

void ParseCommandLine(const std::vector<std::string>& arguments) {
    gArguments = arguments;
    gDocuments.clear();
    gSwitchText.clear();

    const bool print = HasSwitch(clsPrint);
    const bool printTo = HasSwitch(clsPrintTo);
    if (printTo) {
        // The shell's print-to verb: switch, document, printer, driver, port.
        // Everything after the document is the print code's to read.
        if (gArguments.size() >= 2 && !gArguments[1].empty())
            gDocuments.push_back(NormalizeCommandLinePath(gArguments[1]));
    } else {
        for (std::size_t i = 0; i < gArguments.size(); ++i) {
            const std::string& arg = gArguments[i];
            if (IsSwitchArgument(arg)) {
                gSwitchText += ' ';
                gSwitchText += arg;
                const uint8_t index = FindSwitchIndex(arg);
                if (index != kNoSwitch && index >= kFirstValueSwitch && i + 1 < gArguments.size()) {
                    gSwitchText += " \"";
                    gSwitchText += gArguments[i + 1];
                    gSwitchText += '"';
                    ++i;
                }
            } else if (!arg.empty()) {
                // An empty argument names no document.
                gDocuments.push_back(NormalizeCommandLinePath(arg));
            }
        }
    }

    if (gDocuments.empty())
        gMode = cmNoDocuments;
    else
        gMode = (print || printTo) ? cmPrintDocuments : cmOpenDocuments;

    BuildCharTables(IsLanguageSpanish(platform::UserDefaultLangId()));
}

void ParseCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) arguments.emplace_back(argv[i]);
    ParseCommandLine(arguments);
}

const std::vector<std::string>& CommandLineArguments() { return gArguments; }
const std::vector<std::string>& CommandLineDocuments() { return gDocuments; }
const std::string& CommandLineSwitchText() { return gSwitchText; }
uint8_t CommandLineMode() { return gMode; }
