#pragma once
// Fetching one web resource into memory, over http or https only, with
// caps on its size, the time it may take and the redirects it may follow.
// TLS certificates and host names are always verified, and a redirect
// never leads from https to http nor to another scheme.
#include <cstdint>
#include <string>

namespace platform {

struct HttpDownloadLimits {
    uint64_t MaxBytes = uint64_t(64) << 20;  // the body; larger gives an error
    long TimeoutSeconds = 60;                // the whole transfer, redirects included
    long ConnectTimeoutSeconds = 15;
    int MaxRedirects = 5;
};

struct HttpDownloadResult {
    bool Ok = false;
    long Status = 0;          // the last HTTP status
    int Redirects = 0;        // followed
    std::string FinalUrl;     // the address the body came from
    std::string Error;        // why it failed, for a message
};

// GETs `url` into `body` (emptied first). Ok only for a 2xx answer within
// the limits; any failure leaves `body` empty.
HttpDownloadResult HttpDownload(const std::string& url, std::string& body, const HttpDownloadLimits& limits = {});

}  // namespace platform
