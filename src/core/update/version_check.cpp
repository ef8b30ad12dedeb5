// The version check and the reading of version numbers.
#include "core/update/version_check.h"

#include "core/text/convert.h"

namespace kw {

std::string versionQueryUrl(std::string_view host) {
    return "http://" + std::string(host) + kVersionQueryPath + "?nomesw=" + kSwCode;
}

// "VER. 2.003" keeps "2.003" after the blank. Its characters 0, 2, 3 and 4 give "2003", which
// converts to 2003. The character at position 1 is not checked, and characters after the fifth are
// ignored, so "2.0031" also reads 2003.
int Conv_Version(std::string_view Ver_str) {
    const std::size_t blank = Ver_str.find(' ');
    const std::string_view s =
        trimView(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    if (s.size() < 5)
        return -1;
    const char digits[] = {s[0], s[2], s[3], s[4]};
    return toInt32(std::string_view(digits, sizeof digits)).value_or(-1);
}

bool isNewerVersion(std::string_view reply, std::string_view own) {
    const std::string_view trimmed = trimView(reply);
    // The reply is upper-cased before the comparison, so "ver. 0.000" is refused as well.
    if (trimmed.empty() || upper(trimmed) == kNoVersionReply)
        return false;
    const int ownVersion = Conv_Version(own);
    const int latest = Conv_Version(trimmed);
    // An unreadable number on either side, or an equal version, never counts as newer.
    return ownVersion != -1 && latest != -1 && latest > ownVersion;
}

bool Check_Version(HttpClient& http, std::string_view host) {
    const std::optional<std::string> reply = http.get(versionQueryUrl(host));
    return reply && isNewerVersion(*reply);
}

// The answer is nullopt while a check is already running. Without a client the answer is false and
// the running flag is left untouched.
std::optional<bool> VersionCheck::run() {
    if (m_running)
        return std::nullopt;
    if (!m_http)
        return false;
    m_running = true;
    // Reset even when the client throws, so that no later check is refused for ever.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_running};
    return Check_Version(*m_http, m_host);
}

} // namespace kw
