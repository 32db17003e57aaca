#pragma once
// The process-wide UI application object of the platform layer.
#include <functional>
#include <string>

namespace platform {

// Creates the UI application object once (no-op afterwards). Headless runs
// set QT_QPA_PLATFORM=offscreen; painting, fonts and controls need it.
void EnsureApplication(int argc = 0, char** argv = nullptr);
// For command-line tools: when no display is named (and no platform is
// chosen), paint off screen rather than abort for want of a display. Call
// before EnsureApplication.
void UseOffscreenWithoutDisplay();
bool ApplicationExists();
// Destroys the application object made by EnsureApplication; call before
// main returns (destroying it from a static destructor is not safe).
void ShutdownApplication();

// Runs the UI event loop until QuitApplication; returns the exit code.
int RunEventLoop();
void QuitApplication(int code = 0);

// Processes pending UI events once (tests and modal helpers use it).
void ProcessPendingEvents();

// Called with the message of an exception that escaped an event handler;
// the event loop then goes on. Without a handler the exception travels on
// as before. Returns the previous handler.
using EventExceptionHandler = std::function<void(const std::string& message)>;
EventExceptionHandler SetEventExceptionHandler(EventExceptionHandler handler);

// Called when the desktop session ends (log-out, shut-down) while the
// program runs; false asks the session manager to wait (the user kept a
// document open). Returns the previous handler.
using SessionEndHandler = std::function<bool()>;
SessionEndHandler SetSessionEndHandler(SessionEndHandler handler);

// The version of the program ("1.6.6.1"), the one its files name too.
std::string BuildVersion();

} // namespace platform
