/*
 * Fetches web resources with libcurl, either into memory, several at once into memory, or into a
 * file that can resume after a cut. Transfer performs one GET and follows redirects itself, while
 * the curl callbacks hand headers, body blocks and progress ticks to a TReceiver, which may refuse
 * at each point. The receivers differ in where they put the bytes and in how they learn of a stop.
 * HttpDownloadToFile loops over Transfer, resuming or starting over as its receiver's flags say,
 * and moves the finished file into place. TDownloadStatus links that loop to another thread
 * through one mutex and one condition variable, and has to be Reset before it serves another
 * download after a stop.
 */
#include "platform/net/HttpDownload.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <unistd.h>

namespace platform {

namespace {

// Gives the part before the first colon in lower case, or an empty string when there is no colon;
// Transfer refuses the empty scheme like an unknown one.
std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// The text between "://" and the next slash, question mark or hash, used for messages only. A port
// stays in, and an address without "://" comes back whole.
std::string HostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return url;
    const size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Reads decimal digits from pos and leaves pos on the first character not taken, so callers can
// check the separator that follows. False when there is no digit or the number overflows; value
// may then hold a partial number and must not be used.
bool ParseNumber(const std::string& s, size_t& pos, uint64_t& value) {
    const size_t begin = pos;
    value = 0;
    while (pos < s.size() && std::isdigit(uint8_t(s[pos]))) {
        const uint64_t digit = uint64_t(s[pos] - '0');
        // Tests before multiplying, since the product itself could wrap. With value
        // 1844674407370955161 a digit 5 still fits, giving exactly UINT64_MAX, while a digit 6
        // lowers the bound to 1844674407370955160 and is rejected.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
        ++pos;
    }
    return pos > begin;
}

// What the headers of one answer said.
struct TResponse {
    long Status = 0;
    bool HasLength = false;
    // Valid only with HasLength. In a 206 answer this is the length of the part sent, not of the
    // whole file.
    uint64_t Length = 0;
    bool HasRange = false;  // a Content-Range "bytes first-last/total"
    uint64_t RangeFirst = 0;
    bool HasRangeTotal = false;
    // Valid only with HasRangeTotal; a server that does not know the whole length sends "*" there,
    // which is no number.
    uint64_t RangeTotal = 0;
};

// Where the body of a 2xx answer goes.
class TReceiver {
public:
    virtual ~TReceiver() = default;
    // The headers of the answer that carries the body; false refuses it.
    virtual bool Begin(const TResponse& response) = 0;
    // Takes one block of the body; false ends the transfer as a refusal.
    virtual bool Write(const char* data, size_t n) = 0;
    // Called while the transfer runs, data or not; false stops it.
    virtual bool KeepGoing() { return true; }
    std::string Why;  // set by a refusal
};

// What the curl callbacks share during one request. Transfer makes a new one for each redirect
// hop, so nothing from an earlier hop carries over.
struct TCall {
    TReceiver* Receiver = nullptr;
    TResponse Response;
    bool Began = false;
    // Set whenever the receiver says no. libcurl reports such a stop as a mere write error, so
    // this flag is what tells a refusal from a network failure.
    bool Refused = false;
};

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// libcurl calls this once per header line. Returning anything but n aborts the transfer, so lines
// that are not understood still return n and are just ignored.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    TCall& call = *static_cast<TCall*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // One request can bring several header blocks, such as a "100 Continue" or a proxy's
        // answer before the real one. Each status line starts afresh so that lengths and ranges of
        // an earlier block do not leak into the next.
        call.Response = TResponse();
        call.Began = false;
        const size_t space = line.find(' ');
        uint64_t status = 0;
        size_t pos = space == std::string::npos ? line.size() : space + 1;
        // For "HTTP/1.1 206 Partial Content" the space is at 8, so parsing starts at 9 and gives
        // 206. An unreadable status stays 0, which does not count as success.
        if (ParseNumber(line, pos, status) && status < 1000) call.Response.Status = long(status);
        return n;
    }
    // The blank line closes the headers, so everything Begin needs is known and the receiver can
    // refuse before a byte of the body arrives. Began keeps a later blank line of the same answer
    // from calling Begin twice.
    if (line.empty()) {
        if (IsSuccess(call.Response.Status) && !call.Began) {
            call.Began = true;
            if (!call.Receiver->Begin(call.Response)) {
                call.Refused = true;
                return 0;
            }
        }
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return n;
    const std::string name = Lower(line.substr(0, colon));
    size_t pos = colon + 1;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (name == "content-length") {
        call.Response.HasLength = ParseNumber(line, pos, call.Response.Length);
    } else if (name == "content-range") {
        // For "bytes 500-999/1200" this yields RangeFirst 500 and RangeTotal 1200. The last
        // position is parsed only to check the form, and a header that departs from the form
        // leaves HasRange false.
        const std::string value = Lower(line.substr(pos));
        size_t p = 0;
        if (value.rfind("bytes ", 0) != 0) return n;
        p = 6;
        uint64_t first = 0, last = 0;
        if (!ParseNumber(value, p, first) || p >= value.size() || value[p] != '-') return n;
        ++p;
        if (!ParseNumber(value, p, last) || p >= value.size() || value[p] != '/') return n;
        ++p;
        call.Response.HasRange = true;
        call.Response.RangeFirst = first;
        call.Response.HasRangeTotal = ParseNumber(value, p, call.Response.RangeTotal);
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    TCall& call = *static_cast<TCall*>(user);
    const size_t n = size * count;
    // Claiming the block as handled lets the request finish normally, so Transfer can then act on
    // the status; stopping here would look like a failed write.
    if (!IsSuccess(call.Response.Status)) return n;  // the body of a redirect or an error page
    if (!call.Began) {
        call.Began = true;
        if (!call.Receiver->Begin(call.Response)) {
            call.Refused = true;
            return 0;
        }
    }
    if (!call.Receiver->Write(data, n)) {
        call.Refused = true;
        return 0;
    }
    return n;
}

// A result other than 0 makes libcurl end with CURLE_ABORTED_BY_CALLBACK. KeepGoing may block
// here: TFileReceiver sleeps in it while the download is paused, which holds up the transfer with
// it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    TCall& call = *static_cast<TCall*>(user);
    return call.Receiver->KeepGoing() ? 0 : 1;
}

struct TOutcome {
    bool Ok = false;
    bool Retryable = false;  // another attempt may mend it
    bool Refused = false;    // the receiver said no
    std::string Error;
};

// Chooses the failures of the connection, which may pass by themselves. Others, such as a rejected
// certificate or a file over the limit, would most likely come back unchanged and so end the
// download.
bool IsRetryable(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

// One GET from byte `from` on, redirects followed here one by one so that
// each is checked. Fills the status, redirects and final address of
// `result`.
TOutcome Transfer(const std::string& url, const HttpDownloadLimits& limits, uint64_t from, TReceiver& receiver,
                  HttpDownloadResult& result) {
    static std::once_flag once;
    // The global set-up must be done once before handles are used, and the batch workers can
    // arrive here at the same time; call_once makes the others wait for the first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    TOutcome outcome;
    std::string current = url;
    // Starts again at each call, so after several attempts the result shows the redirects of the
    // last one.
    result.Redirects = 0;
    // One deadline covers the whole chain of redirects; each hop gets only what the earlier ones
    // left over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.TimeoutSeconds);
    for (;;) {
        const std::string scheme = SchemeOf(current);
        // Checked at every hop, so a redirect cannot lead to a scheme such as file or ftp.
        if (scheme != "http" && scheme != "https") {
            outcome.Error = "only http and https addresses are fetched";
            return outcome;
        }
        const long left = long(std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now()).count());
        // The seconds are rounded down, so less than a full second left ends the attempt here. A 0
        // must not go on to CURLOPT_TIMEOUT, where it would mean no limit at all.
        if (left <= 0) {
            outcome.Error = "the download took too long";
            outcome.Retryable = true;
            return outcome;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            outcome.Error = "no connection could be set up";
            return outcome;
        }
        TCall call;
        call.Receiver = &receiver;
        const std::string range = std::to_string(from) + "-";
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl must not follow redirects on its own, or the checks on count and scheme further
        // down would be passed by.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!limits.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, limits.CaFile.c_str());
        // Without this libcurl may use signals for its timeouts, which does not go well with
        // transfers running on several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, left);
        // Kept at 1 or more because libcurl reads 0 as its own, much longer default.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::max(1L, std::min(left, limits.ConnectTimeoutSeconds)));
        // Together with the next option: less than 1 byte a second over StallSeconds ends the
        // request as a timeout, which IsRetryable accepts.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, limits.StallSeconds));
        // libcurl can apply this early when the server announces a length. The receivers count the
        // bytes as well, which covers answers that announce none.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velmoria Word Processor");
        // An open range: from 500 sends "500-", meaning everything from byte 500 on. A start at 0
        // sends no range, so the server gives an ordinary 200 answer.
        if (from > 0) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &call);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &call);
        // Progress calls are off by default, and without them KeepGoing would not be asked while
        // no data arrives.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &call);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // The redirect address belongs to the handle, so it is copied before the cleanup frees it.
        // libcurl has already made a relative one absolute.
        const std::string next = location ? location : "";
        curl_easy_cleanup(curl);
        result.Status = status;
        result.FinalUrl = current;
        // Has to come before the general error check, which would otherwise report the receiver's
        // refusal as libcurl's write error and lose its reason.
        if (call.Refused || code == CURLE_ABORTED_BY_CALLBACK) {
            outcome.Refused = true;
            outcome.Error = receiver.Why.empty() ? "the download was stopped" : receiver.Why;
            return outcome;
        }
        if (code != CURLE_OK) {
            outcome.Error = code == CURLE_FILESIZE_EXCEEDED ? "the file is too large" : curl_easy_strerror(code);
            outcome.Retryable = IsRetryable(code);
            return outcome;
        }
        if (status >= 300 && status < 400 && !next.empty()) {
            // With MaxRedirects 5, five redirects are followed and the sixth fails.
            if (result.Redirects >= limits.MaxRedirects) {
                outcome.Error = "too many redirects";
                return outcome;
            }
            // Compares with the hop just made, not the first address: once a chain has moved from
            // http to https it cannot go back.
            if (SchemeOf(current) == "https" && SchemeOf(next) != "https") {
                outcome.Error = "a secure address redirected to an insecure one";
                return outcome;
            }
            ++result.Redirects;
            current = next;
            continue;
        }
        if (!IsSuccess(status)) {
            // A redirect status without a target also ends here, as do error pages. Retryable
            // stays false, so no retry is offered for an answer the server did give.
            outcome.Error = "the server answered " + std::to_string(status);
            return outcome;
        }
        if (!call.Began && !receiver.Begin(call.Response)) {  // an empty body
            outcome.Refused = true;
            outcome.Error = receiver.Why;
            return outcome;
        }
        outcome.Ok = true;
        return outcome;
    }
}

class TMemoryReceiver : public TReceiver {
public:
    TMemoryReceiver(std::string& body, uint64_t max) : body_(body), max_(max) {}
    bool Begin(const TResponse& response) override {
        body_.clear();
        // An announced length over the limit is refused before any data is taken; Write catches
        // answers that announce none or send more.
        if (response.HasLength && response.Length > max_) return TooLarge();
        return true;
    }
    bool Write(const char* data, size_t n) override {
        if (body_.size() + n > max_) return TooLarge();
        body_.append(data, n);
        return true;
    }

private:
    bool TooLarge() {
        Why = "the file is too large";
        return false;
    }
    std::string& body_;
    uint64_t max_;
};

// The file being received, and what the answers said of its length.
class TFileReceiver : public TReceiver {
public:
    TFileReceiver(std::FILE* file, const HttpFileDownloadOptions& options) : file_(file), options_(options) {}

    // Bytes of the file received so far. It outlives a failed attempt, and the next one asks the
    // server to start there.
    uint64_t Have = 0;
    uint64_t Total = 0;   // 0 while unknown
    uint64_t From = 0;    // where the current attempt asked to start
    bool Restart = false; // what arrived belongs to another version of the file
    bool Cancelled = false;
    bool WriteFailed = false;

    // Decides whether the answer fits what the file already holds. For a resume from 500, "bytes
    // 500-999/1000" is accepted and Total becomes 1000, though the Content-Length is only 500.
    bool Begin(const TResponse& response) override {
        uint64_t total = response.HasLength ? response.Length : 0;
        if (response.Status == 206) {
            // Appending a part that starts anywhere else would leave a gap or an overlap, so the
            // file is started over instead.
            if (!response.HasRange || response.RangeFirst != From) return Again("the server sent another part of the file");
            total = response.HasRangeTotal ? response.RangeTotal : 0;
            // A different whole length means that the bytes on disk and those to come belong to
            // different contents. The check works only when both lengths are known.
            if (Total && total && total != Total) return Again("the file changed on the server");
        } else if (From > 0) {
            // The server sends the whole file again: start over with it.
            if (!Truncate()) return false;
        }
        Total = total;
        if (Total > options_.Limits.MaxBytes) return TooLarge();
        if (options_.Progress) options_.Progress(Have, Total);
        return true;
    }
    bool Write(const char* data, size_t n) override {
        // More data than the announced total is refused too, not only data above the limit. This
        // is no Restart and not retryable, so it ends the download.
        if (Have + n > options_.Limits.MaxBytes || (Total && Have + n > Total)) return TooLarge();
        if (std::fwrite(data, 1, n, file_) != n) {
            WriteFailed = true;
            Why = "the file could not be written";
            return false;
        }
        Have += n;
        if (options_.Progress) options_.Progress(Have, Total);
        // Asking after every block makes a pause or stop take effect even while data flows
        // steadily.
        return KeepGoing();
    }
    bool KeepGoing() override {
        if (!options_.Status) return true;
        // Sleeps here during a pause and returns false only for a stop. Cancelled then lets the
        // download loop tell the user's stop from other refusals.
        if (options_.Status->WaitWhilePaused()) return true;
        Cancelled = true;
        Why = "the download was cancelled";
        return false;
    }
    // Empties the file for a fresh start. The flush comes first so that buffered old bytes are not
    // written after the cut, and the seek is needed because ftruncate leaves the position where it
    // was, which would put a hole at the front.
    bool Truncate() {
        std::fflush(file_);
        if (ftruncate(fileno(file_), 0) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
            WriteFailed = true;
            Why = "the file could not be written";
            return false;
        }
        Have = 0;
        return true;
    }

private:
    bool Again(const char* why) {
        Restart = true;
        Why = why;
        return false;
    }
    bool TooLarge() {
        Why = "the file is too large";
        return false;
    }
    std::FILE* file_;
    const HttpFileDownloadOptions& options_;
};

// For "a.txt" in process 1234 the first name is "a.txt.1234-0.part". The process id separates
// running programs and the atomic counter separates downloads within one. Staying in the
// destination's directory lets the final rename be a plain replacement on one file system.
std::string TemporaryNameFor(const std::string& destination) {
    static std::atomic<unsigned> counter{0};
    return destination + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".part";
}

}  // namespace

HttpDownloadResult HttpDownload(const std::string& url, std::string& body, const HttpDownloadLimits& limits) {
    HttpDownloadResult result;
    body.clear();
    TMemoryReceiver receiver(body, limits.MaxBytes);
    const TOutcome outcome = Transfer(url, limits, 0, receiver, result);
    if (!outcome.Ok) {
        body.clear();
        result.Error = outcome.Error;
        return result;
    }
    result.Ok = true;
    result.Bytes = body.size();
    return result;
}

namespace {

// A body in memory that gives up once the batch is stopped.
class TBatchReceiver : public TMemoryReceiver {
public:
    TBatchReceiver(std::string& body, uint64_t max, const std::atomic<bool>& stop)
        : TMemoryReceiver(body, max), stop_(stop) {}
    // Leaves Why empty, so Transfer supplies its general text about a stopped download.
    bool KeepGoing() override { return !stop_.load(); }

private:
    const std::atomic<bool>& stop_;
};

}  // namespace

HttpBatchResult HttpDownloadAll(const std::vector<std::string>& urls, const HttpDownloadLimits& limits,
                                int64_t deadlineMs, const std::function<bool(size_t done, size_t total)>& wait) {
    HttpBatchResult batch;
    const size_t total = urls.size();
    // Sized before the threads start, so each worker can store into its own slot and the vectors
    // never move.
    batch.Results.resize(total);
    batch.Bodies.resize(total);
    if (total == 0) return batch;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(0, deadlineMs));
    HttpDownloadLimits each = limits;
    // Rounded up to whole seconds, 2500 ms giving (2500 + 999) / 1000 = 3; the waiting loop below
    // holds the exact deadline.
    each.TimeoutSeconds = std::max(1L, std::min(limits.TimeoutSeconds, long((std::max<int64_t>(0, deadlineMs) + 999) / 1000)));

    std::atomic<bool> stop{false};
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    size_t done = 0;
    auto work = [&] {
        // fetch_add hands each index to exactly one worker. An index drawn after the stop is
        // dropped without a result, which the last loop of the function makes up for.
        for (size_t i; (i = next.fetch_add(1)) < total && !stop.load();) {
            std::string body;
            TBatchReceiver receiver(body, each.MaxBytes, stop);
            HttpDownloadResult result;
            const TOutcome outcome = Transfer(urls[i], each, 0, receiver, result);
            // A transfer that completes just as the batch is stopped counts as stopped, and its
            // body is dropped.
            result.Ok = outcome.Ok && !stop.load();
            if (!result.Ok) {
                body.clear();
                result.Error = outcome.Ok ? "the download was stopped" : outcome.Error;
                result.Cancelled = outcome.Refused && stop.load();
            }
            result.Bytes = body.size();
            // Only the storing is done under the lock; the transfer itself runs outside it, so the
            // downloads do not wait for each other.
            std::lock_guard<std::mutex> lock(mutex);
            batch.Results[i] = std::move(result);
            batch.Bodies[i] = std::move(body);
            ++done;
            ended.notify_all();
        }
    };
    // A few connections at once, as a browser opens to one page's pictures.
    const size_t workers = std::min<size_t>(total, 6);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (done < total) {
            // Wakes when a download ends or after 20 ms, so `wait` is called regularly even when
            // nothing finishes. An early wake-up does no harm, as done is read again.
            ended.wait_for(lock, std::chrono::milliseconds(20));
            if (done >= total) break;
            const size_t now = done;
            // `wait` is the caller's code and may take its time, so the workers must be able to
            // store results meanwhile. The count is copied first because done may change once the
            // lock is gone.
            lock.unlock();
            const bool goOn = !wait || wait(now, total);
            lock.lock();
            // A stop by the caller takes precedence over a deadline passed in the same round, so
            // at most one of the two flags is set.
            if (!goOn) batch.Cancelled = true;
            else if (std::chrono::steady_clock::now() >= deadline) batch.TimedOut = true;
            if (batch.Cancelled || batch.TimedOut) break;
        }
    }
    // Transfers still running see the stop at their next progress call.
    stop = true;
    // After the joins no worker touches batch, so the loop below reads and changes it without the
    // lock. The joins are also required because the workers refer to local variables of this
    // function.
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < total; ++i)
        if (!batch.Results[i].Ok) {
            batch.Bodies[i].clear();
            // Empty only for downloads that no worker began; those that ran keep their own reason.
            if (batch.Results[i].Error.empty())
                batch.Results[i].Error = batch.Cancelled ? "the download was stopped" : "the download took too long";
            batch.Results[i].Cancelled = batch.Cancelled;
        }
    return batch;
}

HttpDownloadResult HttpDownloadToFile(const std::string& url, const std::string& destination,
                                      const HttpFileDownloadOptions& options) {
    HttpDownloadResult result;
    TDownloadStatus* status = options.Status;
    if (status) status->Begin();
    std::function<bool(const std::string&)> ask = options.Ask;
    // The caller's own Ask goes first; otherwise the question travels through the status record
    // and this thread sleeps until the other side answers.
    if (!ask && status) ask = [status](const std::string& q) { return status->Ask(q); };

    const std::string part = TemporaryNameFor(destination);
    std::FILE* file = std::fopen(part.c_str(), "w+b");
    if (!file) {
        result.Error = "\"" + destination + "\" could not be created";
        if (status) status->End(false);
        return result;
    }
    TFileReceiver receiver(file, options);
    const std::string host = HostOf(url);
    for (;;) {
        // Catches a stop asked before the first request or between two attempts, when no curl
        // callback is running to notice it.
        if (status && status->StopRequested()) {
            result.Cancelled = true;
            result.Error = "the download was cancelled";
            break;
        }
        receiver.From = receiver.Have;
        receiver.Why.clear();
        ++result.Attempts;
        TOutcome outcome = Transfer(url, options.Limits, receiver.From, receiver, result);
        // A request can succeed and still leave the file short: asked from 500, a server may send
        // only 500-799 of 1000. Have is then 800, and a retry asks for the rest. With an unknown
        // length there is nothing to compare.
        if (outcome.Ok && receiver.Total && receiver.Have != receiver.Total) {
            outcome.Ok = false;
            outcome.Retryable = true;
            outcome.Error = "the connection closed before the whole file arrived";
        }
        if (outcome.Ok) {
            result.Ok = true;
            break;
        }
        result.Error = outcome.Error;
        // The tests from here on run from final to mendable. Cancellation, write errors and
        // restarts also come back as refusals, which are not Retryable, so the Retryable test has
        // to be last.
        if (receiver.Cancelled) {
            result.Cancelled = true;
            break;
        }
        if (receiver.WriteFailed) break;
        if (receiver.Restart) {
            // Counted before the comparison: with MaxRestarts 3, three restarts are made and the
            // fourth ends the download.
            if (++result.Restarts > options.MaxRestarts) {
                result.Error = "the file keeps changing on the server";
                break;
            }
            if (!receiver.Truncate()) break;
            // The length of the old version must not be held against the new one.
            receiver.Total = 0;
            continue;
        }
        if (!outcome.Retryable || !ask) break;
        const std::string question =
            receiver.Have == 0
                ? "Cannot connect to the remote host " + host +
                      ".\rIf you are not connected to the Internet, please connect and click Retry."
                : "The connection to " + host + " has been closed (" + outcome.Error +
                      ").\rPlease connect to the Internet again, then click Retry: the download resumes where it stopped.";
        if (!ask(question)) {
            // A false answer can mean that the user declined or that a stop woke the waiting
            // thread; only the stop counts as cancelled.
            if (status && status->StopRequested()) result.Cancelled = true;
            break;
        }
    }
    result.Bytes = receiver.Have;
    // fwrite may leave data in the buffer, so a full disk can show only now. Checking before the
    // rename keeps an incomplete file from replacing a good one.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    std::fclose(file);
    std::error_code ec;
    if (result.Ok && !flushed) {
        result.Ok = false;
        result.Error = "the file could not be written";
    }
    if (result.Ok) {
        // On POSIX systems a rename replaces an existing destination in one step, so other
        // programs see either the old file or the complete new one.
        std::filesystem::rename(part, destination, ec);
        if (ec) {
            result.Ok = false;
            result.Error = "\"" + destination + "\" could not be written: " + ec.message();
        }
    }
    if (!result.Ok) {
        result.Bytes = 0;
        std::filesystem::remove(part, ec);
    }
    // Comes after the rename or removal, so a thread released from WaitForEnd finds the files in
    // their final state.
    if (status) status->End(result.Ok);
    return result;
}

// --- The status record ---------------------------------------------------------------------

TDownloadState TDownloadStatus::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// The stop is a flag of its own rather than a state: the state moves on to Failed only when the
// worker reaches End.
bool TDownloadStatus::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

// The only place that clears stop_. It belongs before the worker starts, since calling it later
// would wipe out a pause or stop already asked for.
void TDownloadStatus::Reset() {
    std::lock_guard lock(mutex_);
    state_ = TDownloadState::Idle;
    paused_ = false;
    stop_ = false;
    question_.clear();
    changed_.notify_all();
}

void TDownloadStatus::Begin() {
    // A pause or stop asked before the worker got here still holds.
    std::lock_guard lock(mutex_);
    state_ = paused_ ? TDownloadState::Paused : TDownloadState::Downloading;
    question_.clear();
    changed_.notify_all();
}

// Moves the state to Question, sleeps until Answer or RequestStop, then goes back to Downloading
// or Paused. The wait releases the mutex, which is what lets the other thread read the question
// and answer it.
bool TDownloadStatus::Ask(const std::string& question) {
    std::unique_lock lock(mutex_);
    if (stop_) return false;
    beforeQuestion_ = state_;
    question_ = question;
    state_ = TDownloadState::Question;
    changed_.notify_all();
    changed_.wait(lock, [&] { return state_ == TDownloadState::Answered || stop_; });
    // answer_ counts only in the Answered state; when a stop ended the wait it may still hold the
    // reply to an earlier question. A stop also overrides a Retry given just before it.
    const bool retry = state_ == TDownloadState::Answered && answer_ && !stop_;
    question_.clear();
    state_ = paused_ ? TDownloadState::Paused : TDownloadState::Downloading;
    changed_.notify_all();
    return retry;
}

// Returns at once when nothing is paused, so it can be called after each block.
bool TDownloadStatus::WaitWhilePaused() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !paused_ || stop_; });
    return !stop_;
}

// Drops a pause but leaves stop_ as it is.
void TDownloadStatus::End(bool ok) {
    std::lock_guard lock(mutex_);
    state_ = ok ? TDownloadState::Finished : TDownloadState::Failed;
    paused_ = false;
    changed_.notify_all();
}

// Does not use up the question: repeated calls return the same text until it is answered or a stop
// ends the wait.
bool TDownloadStatus::TakeQuestion(std::string& question) const {
    std::lock_guard lock(mutex_);
    if (state_ != TDownloadState::Question) return false;
    question = question_;
    return true;
}

void TDownloadStatus::Answer(bool retry) {
    std::lock_guard lock(mutex_);
    // Ignores an answer when no question is open, so a second click changes nothing.
    if (state_ != TDownloadState::Question) return;
    answer_ = retry;
    state_ = TDownloadState::Answered;
    changed_.notify_all();
}

// The flag is set in any state, but the visible state changes only from Downloading. During a
// question it stays Question, and Ask turns it into Paused once answered.
void TDownloadStatus::Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
    if (state_ == TDownloadState::Downloading) state_ = TDownloadState::Paused;
    changed_.notify_all();
}

void TDownloadStatus::Resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    if (state_ == TDownloadState::Paused) state_ = TDownloadState::Downloading;
    changed_.notify_all();
}

void TDownloadStatus::RequestStop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Lifts the pause as well, so that a stopped download does not go on counting as paused; the
    // notification wakes a worker sleeping in Ask or WaitWhilePaused.
    paused_ = false;
    changed_.notify_all();
}

// Returns at once if the last download has ended and Reset was not called since. Otherwise it
// blocks until a worker calls End, so one must be running or about to run.
void TDownloadStatus::WaitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_ == TDownloadState::Finished || state_ == TDownloadState::Failed; });
}

}  // namespace platform
