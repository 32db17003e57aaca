#include "app/startup/InstanceHandOver.h"

#include <algorithm>

#include "app/documents/DocDispatcher.h"
#include "foundation/text/CommandLine.h"
#include "foundation/ui/RunningInstance.h"

THandOverResult HandOverToRunningInstance(uint8_t startMode, const std::vector<std::string>& documents,
                                          bool printTo, bool noPrintDialog) {
    THandOverResult result;
    result.NotTaken = documents;
    // Document projects always open in a copy of their own.
    if (std::any_of(documents.begin(), documents.end(), [](const std::string& d) { return IsDocProjectFile(d); }))
        return result;
    uint8_t mode;
    if (startMode == cmOpenDocuments) mode = rmOpen;
    else if (startMode == cmPrintDocuments && !printTo && !noPrintDialog) mode = rmPrint;
    else return result;

    const TInstanceWindow window = FindRunningInstance(mode);
    if (window.empty()) return result;
    result.Found = true;
    result.NotTaken.clear();
    const bool wasMinimized = SendInstanceRequest(window, irIsMinimized, 0) == 1;
    SendInstanceRequest(window, irRestore, 0);
    for (const std::string& doc : documents) {
        // A path the running copy cannot be given, or did not open, is ours.
        const int64_t answer = SendInstanceFileRequest(window, mode == rmOpen ? irOpenFile : irPrintFile, doc);
        if ((answer & 0xFF) != 1) result.NotTaken.push_back(doc);
    }
    if (mode == rmPrint && wasMinimized) SendInstanceRequest(window, irMinimize, 0);
    return result;
}

THandOverResult HandOverToRunningInstance() {
    return HandOverToRunningInstance(CommandLineMode(), CommandLineDocuments(), HasSwitch(clsPrintTo),
                                     HasSwitch(clsNoPrintDialog));
}
