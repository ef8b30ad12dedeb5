// Feeds arbitrary replies of the maker's server to the version check and checks: the one request
// asks for our software code; a version number read from a reply has at most four digits; only a
// reply naming a higher number than ours counts as newer, and never an empty reply or
// "VER. 0.000"; the text before the first blank does not matter; the same reply written plainly
// as "VER. d.ddd" gives the same answer.
#include "core/text/convert.h"
#include "core/update/version_check.h"

#include "property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class ScriptedServer : public kw::HttpClient {
public:
    explicit ScriptedServer(std::string reply) : m_reply(std::move(reply)) {}
    std::optional<std::string> get(const std::string& url) override {
        require(url == kw::versionQueryUrl("127.0.0.1"));
        ++requests;
        return m_reply;
    }
    int requests = 0;

private:
    std::string m_reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    ScriptedServer server(reply);
    const bool newer = kw::Check_Version(server, "127.0.0.1");
    require(server.requests == 1);
    require(newer == kw::isNewerVersion(reply));

    const int own = kw::Conv_Version(kw::kSwVersion);
    require(own == 2002);
    const std::string_view trimmed = kw::trimView(reply);
    const int latest = kw::Conv_Version(trimmed);
    // Four characters through the integer conversion: "-999" to "9999" ("$FFF" is less).
    require(latest >= -999 && latest <= 9999);
    if (trimmed.empty() || kw::upper(trimmed) == kw::kNoVersionReply)
        require(!newer);
    else
        require(newer == (latest != -1 && latest > own));

    // The word before the first blank is not read.
    const std::size_t blank = reply.find(' ');
    if (blank != std::string::npos)
        require(kw::Conv_Version("X" + reply.substr(blank)) == kw::Conv_Version(reply));

    // A number of four decimal digits, written the way the server writes it, reads the same.
    if (latest >= 1000) {
        const std::string plain = "VER. " + std::to_string(latest / 1000) + "." +
                                  std::to_string(latest % 1000 + 1000).substr(1);
        require(kw::Conv_Version(plain) == latest);
        require(kw::isNewerVersion(plain) == (latest > own));
    }
    return 0;
}
