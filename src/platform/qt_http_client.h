// HTTP GET for the version check: a plain HTTP/1.0 request over a TCP socket, waited for without
// blocking the window's painting.
#pragma once

#include "core/services.h"

namespace kw::platform {

inline constexpr const char* kHttpAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// The whole request, connection included, gives up after this long.
inline constexpr int kHttpTimeoutMs = 5000;
// A version reply is a few bytes; a longer answer is no reply.
inline constexpr int kHttpMaxReplyBytes = 1 << 20;

// "GET <path>?<query> HTTP/1.0" with the Host, Accept and User-Agent headers above and nothing
// else: no cookies are stored or sent, and redirects are not followed. get() waits in a local
// event loop that excludes user input, so the windows keep painting and timers keep running, for
// at most the time-out. A failure of any kind, a status other than 2xx included, gives nullopt;
// the body is decoded as UTF-8 (a leading byte-order mark dropped, malformed bytes replaced).
class QtHttpClient : public HttpClient {
public:
    explicit QtHttpClient(int timeoutMs = kHttpTimeoutMs) : m_timeoutMs(timeoutMs) {}

    std::optional<std::string> get(const std::string& url) override;

private:
    int m_timeoutMs;
};

} // namespace kw::platform
