#pragma once
// The running copy of the program: a second start finds it and hands it the
// documents of its command line; the main window answers those requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Request codes, as the main window answers them.
enum : uint8_t {
    irRestore = 0,          // restore and bring to the front
    irCanOpen = 1,          // non-zero: can open a document now
    irOpenFile = 2,         // open the file named
    irPrintFile = 3,        // open, print and close the file named
    irIsMinimized = 4,      // 1: minimised
    irMinimize = 5,
    irWithoutSettings = 6,  // non-zero: runs without loading settings
};

// Which copies FindRunningInstance accepts.
enum : uint8_t { rmAny = 0, rmOpen = 1, rmPrint = 2, rmWithoutSettings = 3 };

// A copy found: the address its main window listens on.
using TInstanceWindow = std::string;

// The folder the copies meet in; empty for the user's runtime folder. Tests
// set a private one.
void SetInstanceChannelBase(const std::string& base);

// The first copy that fits the mode (the newest first): any; one that can
// open documents now (modes 1 and 2); one that runs without loading settings
// (mode 3). Empty when there is none.
TInstanceWindow FindRunningInstance(uint8_t mode);
// The answer of the copy; 0 when it cannot be reached.
int64_t SendInstanceRequest(const TInstanceWindow& window, uint8_t code, int64_t argument);
int64_t SendInstanceFileRequest(const TInstanceWindow& window, uint8_t code, const std::string& path);

// Hands the documents of a second start to a running copy: documents to open
// (start mode 1) unless one is a document project; documents to print (start
// mode 2) only without PrintTo and NoPrintDialog and without a document
// project. True when they were handed over (this start then ends).
bool ForwardToRunningInstance(uint8_t startMode, const std::vector<std::string>& documents, bool printTo,
                              bool noPrintDialog);
// The same for the parsed command line.
bool ForwardToRunningInstance();

// The main window's side: answers requests through the handler (code,
// argument, path). While one exists, this copy does not count as "another
// copy" for itself.
class TInstanceReceiver {
public:
    using THandler = std::function<int64_t(uint8_t code, int64_t argument, const std::string& path)>;
    explicit TInstanceReceiver(THandler handler);
    ~TInstanceReceiver();
    TInstanceReceiver(const TInstanceReceiver&) = delete;
    TInstanceReceiver& operator=(const TInstanceReceiver&) = delete;
    bool Listening() const;
    // Answers waiting requests, waiting up to timeoutMs for the first.
    int Serve(int timeoutMs = 0);
    // Serves from the UI event loop from now on.
    void AttachToEventLoop();
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a copy other than this one runs (the temporary-file clean-up at
// exit asks; InstallOtherInstanceCheck hands it to it).
bool OtherInstanceRuns();
void InstallOtherInstanceCheck();
