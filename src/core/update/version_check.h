// The version check: asks the maker's web server for the latest published version of the
// configurator and compares it with our own.
#pragma once

#include "core/project/app_state.h"
#include "core/services.h"

#include <optional>
#include <string>
#include <string_view>

namespace kw {

inline constexpr const char* kVersionQueryPath = "/home/download/GetversionSW.asp";
// The server's answer when it knows no version of the software code: never a newer one.
inline constexpr const char* kNoVersionReply = "VER. 0.000";

// The query for the latest version of KW52917 on `host` (the maker's server unless a test
// points it elsewhere): http://<host>/home/download/GetversionSW.asp?nomesw=KW52917
std::string versionQueryUrl(std::string_view host = kMakerDomain);

// Conv_Version: the version number in a text such as "VER. 2.003" (2003): the part after the
// first blank, or the whole text without one, trimmed; its characters 1, 3, 4 and 5 (the point
// skipped) converted by the integer text conversion. -1 when they do not convert or the part is
// shorter than five characters.
int Conv_Version(std::string_view Ver_str);

// True when the server's reply names a version newer than `own`. An empty reply and
// "VER. 0.000" in any letter case never do, and neither does a reply without a version.
bool isNewerVersion(std::string_view reply, std::string_view own = kSwVersion);

// Check_Version: one request to the server; any failure counts as no newer version.
bool Check_Version(HttpClient& http, std::string_view host = kMakerDomain);

// The one version check of the application, shared by the main window's timer and the options
// screen. The request waits in a nested event loop, so a timer tick can arrive while a check is
// running: run() then starts no second request and answers nullopt.
class VersionCheck {
public:
    // Without an HTTP client every check reports no newer version.
    explicit VersionCheck(HttpClient* http, std::string host = kMakerDomain)
        : m_http(http), m_host(std::move(host)) {}

    std::optional<bool> run();
    bool running() const { return m_running; }

private:
    HttpClient* m_http;
    std::string m_host;
    bool m_running = false;
};

} // namespace kw
