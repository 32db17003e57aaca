#pragma once
// The program's services and a file of some 1,000 pages for the interface
// benchmarks to open: one short paragraph repeated, written as RTF into the
// temporary folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/Command.h"
#include "app/startup/ProgramMain.h"
#include "document/Engine.h"
#include "editing/Editing.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "platform/Application.h"

inline std::string GenerateThousandPageRtf(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int n = 0; n < paragraphs; ++n) {
        rtf += "\\pard The ferry left the harbour a little after seven, and most of the passengers stayed below "
               "with their coffee while a boy on deck counted gulls aloud.\\par\n";
    }
    return rtf + "}";
}

// Starts the services and writes the file under `fileName`; returns its path.
inline std::string PrepareThousandPageFile(const char* fileName) {
    platform::EnsureApplication();
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    RegisterRtfWriter();
    InstallCommandManager();
    const std::string path = (std::filesystem::temp_directory_path() / fileName).string();
    std::ofstream(path, std::ios::binary) << GenerateThousandPageRtf(24000);
    return path;
}
