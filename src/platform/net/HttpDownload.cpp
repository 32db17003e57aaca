#include "platform/net/HttpDownload.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <mutex>

namespace platform {

namespace {

std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

struct TSink {
    std::string* Body;
    uint64_t Max;
    bool TooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    TSink& sink = *static_cast<TSink*>(user);
    const size_t n = size * count;
    if (sink.Body->size() + n > sink.Max) {
        sink.TooLarge = true;
        return 0;  // ends the transfer with an error
    }
    sink.Body->append(data, n);
    return n;
}

}  // namespace

HttpDownloadResult HttpDownload(const std::string& url, std::string& body, const HttpDownloadLimits& limits) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpDownloadResult result;
    body.clear();
    std::string current = url;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.TimeoutSeconds);
    for (;;) {
        const std::string scheme = SchemeOf(current);
        if (scheme != "http" && scheme != "https") {
            result.Error = "only http and https addresses are fetched";
            return result;
        }
        const long left = long(std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) {
            result.Error = "the download took too long";
            return result;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.Error = "no connection could be set up";
            return result;
        }
        TSink sink{&body, limits.MaxBytes};
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, one by one, so that each is checked.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, left);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(left, limits.ConnectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velmoria");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        const std::string next = location ? location : "";
        curl_easy_cleanup(curl);
        result.Status = status;
        result.FinalUrl = current;
        if (code != CURLE_OK) {
            body.clear();
            result.Error = sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED ? "the file is too large"
                                                                              : curl_easy_strerror(code);
            return result;
        }
        if (status >= 300 && status < 400 && !next.empty()) {
            body.clear();
            if (result.Redirects >= limits.MaxRedirects) {
                result.Error = "too many redirects";
                return result;
            }
            if (SchemeOf(current) == "https" && SchemeOf(next) != "https") {
                result.Error = "a secure address redirected to an insecure one";
                return result;
            }
            ++result.Redirects;
            current = next;
            continue;
        }
        if (status < 200 || status >= 300) {
            body.clear();
            result.Error = "the server answered " + std::to_string(status);
            return result;
        }
        result.Ok = true;
        return result;
    }
}

}  // namespace platform
