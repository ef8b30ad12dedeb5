// ICMP echo over POSIX sockets: an unprivileged ICMP datagram socket where the system allows it
// (on Linux, when the user's group lies in net.ipv4.ping_group_range), a raw socket otherwise.
#pragma once

#include "core/services.h"

#include <chrono>
#include <cstdint>

namespace kw::platform {

class IcmpPinger : public Pinger {
public:
    enum class SocketKind { None, Datagram, Raw };

    IcmpPinger() = default;
    ~IcmpPinger() override;
    IcmpPinger(const IcmpPinger&) = delete;
    IcmpPinger& operator=(const IcmpPinger&) = delete;

    // Only a dotted IPv4 address is taken ("10.0.0.7"): a name is never looked up. The socket is
    // opened on the first request and kept for the next ones.
    EchoResult send(const std::string& ipv4, const std::string& payload) override;
    EchoResult poll(int waitMs) override;

    // Whether this process may open an ICMP socket at all, datagram or raw.
    static bool permitted();

    // The socket the requests go through; None until one could be opened.
    SocketKind socketKind() const { return m_kind; }

private:
    bool openSocket(std::string& error);
    void drain();

    int m_fd = -1;
    SocketKind m_kind = SocketKind::None;
    std::uint16_t m_id = 0;     // identifier of our requests (a raw socket sees every reply)
    std::uint32_t m_target = 0; // network byte order
    bool m_pending = false;
    std::chrono::steady_clock::time_point m_sentAt;
};

} // namespace kw::platform
