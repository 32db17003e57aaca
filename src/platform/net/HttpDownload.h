#pragma once
// Fetching one web resource, over http or https only, with caps on its
// size, the time it may take and the redirects it may follow. TLS
// certificates and host names are always verified, and a redirect never
// leads from https to http nor to another scheme. The proxy comes from the
// environment (http_proxy, https_proxy, no_proxy), as libcurl reads it.
//
// HttpDownload fetches into memory; HttpDownloadToFile fetches into a file,
// resuming by range after a cut, reporting progress, asking whether to
// retry, and taking pause and stop from a TDownloadStatus when it runs on a
// worker thread. A file that did not arrive whole never stays behind.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct HttpDownloadLimits {
    uint64_t MaxBytes = uint64_t(64) << 20;  // the body; larger gives an error
    long TimeoutSeconds = 60;                // one attempt, redirects included
    long ConnectTimeoutSeconds = 15;
    int MaxRedirects = 5;
    long StallSeconds = 30;  // an attempt that receives nothing this long fails
    // When set, the only certificates trusted (a private host, the tests);
    // otherwise the system's store.
    std::string CaFile;
};

struct HttpDownloadResult {
    bool Ok = false;
    long Status = 0;          // the last HTTP status
    int Redirects = 0;        // followed
    std::string FinalUrl;     // the address the body came from
    std::string Error;        // why it failed, for a message
    uint64_t Bytes = 0;       // received and kept
    int Attempts = 0;         // requests that carried the body (file downloads)
    int Restarts = 0;         // times the file started again from byte zero
    bool Cancelled = false;   // stopped by the user
};

// GETs `url` into `body` (emptied first). Ok only for a 2xx answer within
// the limits; any failure leaves `body` empty.
HttpDownloadResult HttpDownload(const std::string& url, std::string& body, const HttpDownloadLimits& limits = {});

// Several GETs into memory at once, each as HttpDownload fetches one, all
// of them within one deadline (milliseconds from the call). The calling
// thread waits in `wait`, called every few milliseconds with how many have
// ended; it returns false to stop the rest. Results and bodies come in the
// order of `urls`; one that failed, was stopped or ran past the deadline
// has an empty body.
struct HttpBatchResult {
    std::vector<HttpDownloadResult> Results;
    std::vector<std::string> Bodies;
    bool Cancelled = false;  // `wait` said stop
    bool TimedOut = false;   // the deadline came first
};
HttpBatchResult HttpDownloadAll(const std::vector<std::string>& urls, const HttpDownloadLimits& limits,
                                int64_t deadlineMs, const std::function<bool(size_t done, size_t total)>& wait);

// The states a file download goes through, as the dialog that watches a
// worker sees them.
enum class TDownloadState : uint8_t {
    Idle = 0,
    Downloading = 1,
    Paused = 2,
    Finished = 3,
    Failed = 4,  // failed or cancelled
    Question = 5,
    Answered = 6,
};

// What a download on a worker thread shares with the user-interface thread:
// its state, a pending question and its answer, and the pause and stop
// requests. The worker sleeps on the condition variable while it waits for
// an answer or a resume; nothing spins and no thread is suspended.
class TDownloadStatus {
public:
    TDownloadState State() const;
    bool StopRequested() const;

    // Before a new download: Idle, no pause, no stop asked.
    void Reset();

    // The worker's side.
    void Begin();                          // Downloading (or Paused); a stop asked already holds
    bool Ask(const std::string& question); // waits for the answer: true for Retry; false once stop is asked
    bool WaitWhilePaused();                // false when stop was asked
    void End(bool ok);                     // Finished or Failed

    // The user-interface side.
    bool TakeQuestion(std::string& question) const;  // true while one waits
    void Answer(bool retry);
    void Pause();
    void Resume();
    void RequestStop();  // the worker stops after its current block
    void WaitForEnd();   // until Finished or Failed

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    TDownloadState state_ = TDownloadState::Idle;
    TDownloadState beforeQuestion_ = TDownloadState::Downloading;
    bool paused_ = false;
    bool stop_ = false;
    bool answer_ = false;
    std::string question_;
};

struct HttpFileDownloadOptions {
    HttpDownloadLimits Limits;
    // Asked after a failure that another attempt may mend (no connection, a
    // cut, a stall): true tries again, resuming where the file stopped.
    // Without it (or with Status set and no Ask, through the status record)
    // the first such failure ends the download.
    std::function<bool(const std::string& question)> Ask;
    // Bytes received so far and the whole length (0 while unknown).
    std::function<void(uint64_t received, uint64_t total)> Progress;
    TDownloadStatus* Status = nullptr;  // a worker's shared record, or none
    int MaxRestarts = 3;                // a file that keeps changing size gives up
};

// GETs `url` into `destination`, replacing it only once the whole file has
// arrived (it is written under a temporary name beside it first). Any
// failure removes what arrived and leaves an existing destination alone.
HttpDownloadResult HttpDownloadToFile(const std::string& url, const std::string& destination,
                                      const HttpFileDownloadOptions& options = {});

}  // namespace platform
