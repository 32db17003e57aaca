#pragma once
// The document window as the program installs it: every shown document
// gets a TDocForm, and the refresh after an edit and the selection changes
// reach that window (lines and pages repainted, the caret placed and
// shown). Hidden documents keep no window and are left as they were.
#include <functional>

class TDoc;

// Installs the window factory and the view hooks. Called once at start-up.
void InstallDocWindow();
// Takes them out again (tests).
void UninstallDocWindow();

// What closing a document window does with its document, after the window
// asked about saving. Without one installed the dispatcher closes the
// document (which frees the window).
using TDocWindowCloser = std::function<void(TDoc& doc)>;
TDocWindowCloser SetDocWindowCloser(TDocWindowCloser closer);  // returns the previous one
void CloseDocumentOfWindow(TDoc& doc);
