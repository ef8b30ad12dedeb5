// The version check: reading version numbers, the server's replies, and one check at a time.
#include "core/update/version_check.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// The one request Check_Version makes when no host is given.
const std::string kQuery =
    "http://www.wendrix.example/home/download/GetversionSW.asp?nomesw=KW52917";

struct ConvCase {
    const char* name;
    std::string text;
    int expected;
};

class ConvVersion : public ::testing::TestWithParam<ConvCase> {};

// The cases show the reading: skip the prefix up to the first blank and any blanks after it, then
// take five characters as a digit, any separator and three digits, so "2.003" gives 2*1000+3 =
// 2003; fewer or non-digit characters give -1.
TEST_P(ConvVersion, ReadsTheNumberAfterTheFirstBlank) {
    EXPECT_EQ(Conv_Version(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConvVersion,
    ::testing::Values(ConvCase{"prefixed", "VER. 2.003", 2003},
                      ConvCase{"own_version", "2.002", 2002},
                      ConvCase{"word_prefix", "Version 2.010", 2010},
                      ConvCase{"blanks_around_number", "VER.   2.003  ", 2003},
                      ConvCase{"any_character_as_point", "VER. 2,003", 2003},
                      ConvCase{"only_five_characters_read", "VER. 2.0031", 2003},
                      ConvCase{"second_blank_cuts_nothing", "VER. 2.003 beta", 2003},
                      ConvCase{"four_characters", "VER. 2.00", -1},
                      ConvCase{"letters", "VER. a.bcd", -1}, ConvCase{"prefix_only", "VER.", -1},
                      ConvCase{"empty", "", -1},
                      ConvCase{"number_before_the_blank_ignored", "2.003 new", -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    std::optional<std::string> reply; // nullopt: the request failed
    bool newer;
};

class CheckVersion : public ::testing::TestWithParam<ReplyCase> {};

// Exactly one request is made, even when it fails or its reply is unusable.
TEST_P(CheckVersion, ComparesTheReplyWithTheOwnVersion) {
    test::FakeHttpClient http;
    if (GetParam().reply)
        http.bodies[kQuery] = *GetParam().reply;
    EXPECT_EQ(Check_Version(http), GetParam().newer);
    EXPECT_EQ(http.requests, std::vector<std::string>{kQuery});
}

// The own version is 2.002, so only a number above 2002 counts as newer; anything unreadable,
// including a failed request, counts as not newer.
INSTANTIATE_TEST_SUITE_P(
    Replies, CheckVersion,
    ::testing::Values(ReplyCase{"newer", "VER. 2.003", true},
                      ReplyCase{"same", "VER. 2.002", false},
                      ReplyCase{"older", "VER. 1.999", false},
                      ReplyCase{"no_version_mixed_capitals", "vEr. 0.000", false},
                      ReplyCase{"empty", "", false}, ReplyCase{"blanks_only", " \r\n", false},
                      ReplyCase{"without_prefix", "2.003", true},
                      ReplyCase{"word_prefix", "Version 2.010", true},
                      ReplyCase{"line_end_after_reply", "VER. 2.003\r\n", true},
                      ReplyCase{"html_page", "<html><body>Not found</body></html>", false},
                      ReplyCase{"request_failed", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionQuery, NamesTheSoftwareCodeOnTheGivenHost) {
    EXPECT_EQ(versionQueryUrl(), kQuery);
    // Only the host changes; path and software code stay the same.
    EXPECT_EQ(versionQueryUrl("127.0.0.1:8080"),
              "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=KW52917");
}

// A client whose request runs a nested check, as a timer tick does while the options screen
// waits for the reply.
class ReenteringClient : public HttpClient {
public:
    VersionCheck* check = nullptr;
    // Starts as true, so a nullopt afterwards proves the nested run happened and was refused.
    std::optional<bool> inner = true;
    int requests = 0;
    std::optional<std::string> get(const std::string&) override {
        ++requests;
        // The nested run starts while the outer run is still waiting for this reply.
        inner = check->run();
        return "VER. 2.003";
    }
};

TEST(VersionCheckGuard, CheckRunningIsNotStartedTwice) {
    ReenteringClient http;
    VersionCheck check(&http);
    http.check = &check;
    // The outer run still finishes with the reply it received, and the guard is released
    // afterwards.
    EXPECT_EQ(check.run(), std::optional<bool>(true));
    EXPECT_EQ(http.requests, 1);
    EXPECT_EQ(http.inner, std::nullopt);
    EXPECT_FALSE(check.running());
}

TEST(VersionCheckGuard, NextCheckRunsOnceTheFirstHasFinished) {
    test::FakeHttpClient fake;
    VersionCheck again(&fake);
    // A fake with no stored replies fails the request, so each run reports false, and the second
    // run still sends its own request.
    EXPECT_EQ(again.run(), std::optional<bool>(false));
    EXPECT_EQ(again.run(), std::optional<bool>(false));
    EXPECT_EQ(fake.requests.size(), 2u);
}

TEST(VersionCheckGuard, NoClientReportsNoNewerVersion) {
    VersionCheck check(nullptr);
    // Without a client the check reports false rather than nullopt, which is kept for a check that
    // is already running.
    EXPECT_EQ(check.run(), std::optional<bool>(false));
}

} // namespace
} // namespace kw
