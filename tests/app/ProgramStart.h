#pragma once
// The program started on one document, as from the command line: the file
// written, the program started on it, and the document's window focused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/documents/DocDispatcher.h"
#include "app/startup/ProgramMain.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace main_test {

inline TDoc& StartProgramOn(const std::filesystem::path& file, const std::string& rtf) {
    testing_support::WriteFileBytes(file, rtf);
    EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", file.string()}));
    platform::ui::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    if (TDocForm* window = DocFormOf(doc)) window->SetFocus();
    platform::ui::PumpEvents(20);
    return doc;
}

}  // namespace main_test
