// ICMP echo through the real sockets, to 127.0.0.1 only. Where this system permits neither an
// ICMP datagram socket nor a raw one, the request must end in the error result instead.
#include "core/update/ping_loop.h"
#include "platform/icmp_pinger.h"
#include "core/system_clock.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kw::platform {
namespace {

// Whether this process may open an ICMP datagram socket.
bool datagramPermitted() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(IcmpPinger, LoopbackAnswers) {
    IcmpPinger pinger;
    const EchoResult r =
        pinger.echo("127.0.0.1", update::kPingPayload, update::kPingReplyTimeoutMs);
    if (!IcmpPinger::permitted()) {
        EXPECT_EQ(r.kind, EchoResult::Kind::Error);
        EXPECT_TRUE(r.message.starts_with("Sending ICMP echo requests is not permitted here"))
            << r.message;
        return;
    }
    ASSERT_EQ(r.kind, EchoResult::Kind::Reply) << r.message;
    EXPECT_GE(r.ms, 0);
    EXPECT_LT(r.ms, update::kPingReplyTimeoutMs);
    // The datagram socket is preferred whenever the system allows it.
    EXPECT_EQ(pinger.socketKind(), datagramPermitted() ? IcmpPinger::SocketKind::Datagram
                                                               : IcmpPinger::SocketKind::Raw);
    // The socket serves the next request too, and nothing is left pending after a reply.
    EXPECT_EQ(pinger.echo("127.0.0.1", update::kPingPayload, 400).kind, EchoResult::Kind::Reply);
    EXPECT_EQ(pinger.poll(0).kind, EchoResult::Kind::NoReply);
}

TEST(IcmpPinger, UnusableAddressSendsNothing) {
    for (const char* address : {"10.0.0.300", "abc", "", "10.0.0", "127.0.0.1 ", "localhost"}) {
        IcmpPinger pinger;
        const EchoResult r = pinger.send(address, update::kPingPayload);
        EXPECT_EQ(r.kind, EchoResult::Kind::Error) << address;
        EXPECT_EQ(r.message, "\"" + std::string(address) + "\" is no IPv4 address");
        EXPECT_EQ(pinger.socketKind(), IcmpPinger::SocketKind::None) << "no socket was opened";
        EXPECT_EQ(pinger.poll(0).kind, EchoResult::Kind::NoReply);
    }
}

TEST(IcmpPinger, PingLoopFindsTheLoopback) {
    IcmpPinger pinger;
    SystemClock clock;
    update::PingLoop loop(pinger, clock, "127.0.0.1");
    const update::PingOutcome outcome = update::runPing(loop, clock);
    if (!IcmpPinger::permitted()) {
        EXPECT_EQ(outcome, update::PingOutcome::Error);
        EXPECT_EQ(update::pingTextIndex(outcome), 71);
        return;
    }
    EXPECT_EQ(outcome, update::PingOutcome::Found) << loop.errorMessage();
    EXPECT_EQ(loop.replies(), 2);
    EXPECT_EQ(loop.requests(), 2);
}

TEST(IcmpPinger, PingLoopReportsAnUnusableAddress) {
    IcmpPinger pinger;
    SystemClock clock;
    update::PingLoop loop(pinger, clock, "127.0.0.300");
    EXPECT_EQ(update::runPing(loop, clock), update::PingOutcome::Error);
    EXPECT_EQ(loop.errorMessage(), "\"127.0.0.300\" is no IPv4 address");
}

} // namespace
} // namespace kw::platform
