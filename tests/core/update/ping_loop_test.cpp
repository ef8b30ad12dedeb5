// The ping of the Ethernet update screen over a scripted pinger and a clock that moves only
// while the loop waits.
#include "support/fakes.h"
#include "support/test_files.h"
#include "core/update/ping_loop.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace kw::update {
namespace {

using Kind = EchoResult::Kind;
using Scripted = test::FakePinger::Scripted;

struct PingCase {
    const char* name;
    std::vector<Scripted> script; // one per request; none left: no reply
    PingOutcome outcome;
    int requests;
    std::int64_t endsAtMs; // clock time when the loop stopped
};

class Ping : public ::testing::TestWithParam<PingCase> {};

TEST_P(Ping, StopsAfterTwoRepliesOrTenSeconds) {
    test::FakePinger pinger;
    pinger.script.assign(GetParam().script.begin(), GetParam().script.end());
    test::FakeClock clock;
    clock.ticks = 0;
    PingLoop loop(pinger, clock, "127.0.0.1");
    EXPECT_EQ(runPing(loop, clock), GetParam().outcome);
    EXPECT_TRUE(loop.done());
    EXPECT_EQ(loop.requests(), GetParam().requests);
    EXPECT_EQ(int(pinger.sent.size()), GetParam().requests);
    EXPECT_EQ(clock.ticks, GetParam().endsAtMs);
    for (const auto& sent : pinger.sent) {
        EXPECT_EQ(sent.address, "127.0.0.1");
        EXPECT_EQ(sent.payload, "abcdefghijklmnopqrstuvwa");
    }
}

const Scripted kAtOnce{Kind::Reply, 0, {}};
const Scripted kSilent{Kind::NoReply, 0, {}};

// A request without reply ends 410 ms after it was sent: the reply is awaited while no more
// than 400 ms have passed. The 25th such request ends at 10250 ms, past the 10000 ms.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Ping,
    ::testing::Values(
        PingCase{"no_reply_gives_up_after_ten_seconds", {}, PingOutcome::NotFound, 25, 10250},
        PingCase{"device_answering_at_once_is_found_without_waiting",
                 {kAtOnce, kAtOnce},
                 PingOutcome::Found,
                 2,
                 0},
        PingCase{"replies_after_some_waiting",
                 {{Kind::Reply, 3, {}}, {Kind::Reply, 40, {}}},
                 PingOutcome::Found,
                 2,
                 430},
        PingCase{"reply_at_the_last_look_of_400_ms",
                 {{Kind::Reply, 40, {}}, kAtOnce},
                 PingOutcome::Found,
                 2,
                 400},
        PingCase{
            "silence_then_two_replies", {kSilent, kAtOnce, kAtOnce}, PingOutcome::Found, 3, 410},
        PingCase{
            "one_reply_then_silence_is_not_found", {kAtOnce}, PingOutcome::NotFound, 26, 10250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ping, SendErrorStopsWithTheErrorText) {
    test::FakePinger pinger;
    pinger.script = {{Kind::Error, 0, "\"127.0.0.300\" is no IPv4 address"}};
    test::FakeClock clock;
    clock.ticks = 0;
    PingLoop loop(pinger, clock, "127.0.0.300");
    EXPECT_EQ(runPing(loop, clock), PingOutcome::Error);
    EXPECT_EQ(loop.errorMessage(), "\"127.0.0.300\" is no IPv4 address");
    EXPECT_EQ(loop.requests(), 1);
    EXPECT_EQ(pinger.polls, 0);
    EXPECT_EQ(pingTextIndex(loop.outcome()), 71);
    EXPECT_TRUE(pingTextIsError(loop.outcome()));
}

TEST(Ping, StepsNeverWaitAndTheCallerWaitsBetweenThem) {
    // A screen steps the loop and processes its events between the steps.
    test::FakePinger pinger;
    pinger.script = {{Kind::Reply, 2, {}}, kAtOnce};
    test::FakeClock clock;
    clock.ticks = 0;
    PingLoop loop(pinger, clock, "127.0.0.1");
    int waits = 0;
    const PingOutcome outcome = runPing(loop, clock, [&](int ms) {
        EXPECT_EQ(ms, 10);
        ++waits;
        clock.ticks += ms;
    });
    EXPECT_EQ(outcome, PingOutcome::Found);
    EXPECT_EQ(waits, 2);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(loop.replies(), 2);
    EXPECT_FALSE(loop.step()); // done stays done
    EXPECT_EQ(pingTextIndex(outcome), 69);
    EXPECT_FALSE(pingTextIsError(outcome));
    EXPECT_EQ(pingTextIndex(PingOutcome::NotFound), 70);
}

} // namespace
} // namespace kw::update
