// HTTP GET over Qt Network, answered synchronously for the version check.
#pragma once

#include "core/services.h"

#include <memory>

class QNetworkAccessManager;

namespace kw::platform {

inline constexpr const char* kHttpAccept =
    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// A plain request: the Accept and User-Agent above, no cookies stored or sent, no redirects
// followed, HTTP/1.x with the connection closed afterwards. get() waits in a local event loop
// for at most the time-out; any failure, a non-2xx status included, gives nullopt.
class QtHttpClient : public HttpClient {
public:
    explicit QtHttpClient(int timeoutMs = 15000);
    ~QtHttpClient() override;

    std::optional<std::string> get(const std::string& url) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_timeoutMs;
};

} // namespace kw::platform
