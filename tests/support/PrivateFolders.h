#pragma once
// Every test process keeps what the program stores per user in folders of
// its own, below the build folder: a test never reads or changes the user's
// settings, documents or Safe Copies, nor those of a test running beside it.

namespace testing_support {

// Points HOME, the XDG base folders and TMPDIR at new empty folders made for
// this process, and sets the headless platform and the project's font set
// for a run by hand as under CTest. The folders go again when the process
// ends. Call first thing in main, before anything looks up a folder.
void UsePrivateFolders();

} // namespace testing_support
