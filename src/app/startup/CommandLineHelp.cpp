#include "app/startup/CommandLineHelp.h"

#include "platform/Application.h"

namespace {

constexpr const char* kUsage =
    "Usage: velmoria [switches] [document ...]\n"
    "Opens the documents, in the copy that runs already when there is one.\n"
    "\n"
    "Switches (the long forms work too):\n"
    "  -p, -Print                  print the documents and end\n"
    "  -pt, -PrintTo DOC PRINTER   print the document on the printer\n"
    "  -npd, -NoPrintDialog        print without the print dialog\n"
    "  -n, -DontCreateNewDoc       start without a new document\n"
    "  -r, -Restored               start with the main window restored\n"
    "  -m, -Maximized              start with the main window maximized\n"
    "  -fs, -FullScreen            start in full screen\n"
    "  -dls, -DontLoadSettings     start with the built-in settings\n"
    "  -lsi, -LoadSettingsFromIni  read the settings from the settings file\n"
    "  -lsr, -LoadSettingsFromReg  read the settings from the user's settings store\n"
    "  -dss, -DontSaveSettings     keep the settings of this run to itself\n"
    "  -ssi, -SaveSettingsToIni    write the settings to the settings file\n"
    "  -ssr, -SaveSettingsToReg    write the settings to the user's settings store\n"
    "  -sfn, -SettingsFileName F   the settings file to use\n"
    "  -assoc, -Associate EXTS     make the program open these file types\n"
    "  -sd, -ShutDown VALUE        close the copy that runs\n"
    "  -ui, -Uninstall VALUE       remove the program's settings and file types\n"
    "  -h, --help                  show this help and end\n"
    "  --version                   show the version and end\n";

}  // namespace

bool AnswerInformationRequest(const std::vector<std::string>& arguments, std::string& text) {
    for (const std::string& a : arguments) {
        if (a == "-h" || a == "--help") {
            text = kUsage;
            return true;
        }
        if (a == "--version") {
            text = "Velmoria Word Processor " + platform::BuildVersion() + "\n";
            return true;
        }
    }
    return false;
}
