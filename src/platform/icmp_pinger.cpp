// ICMP echo over POSIX sockets.
#include "platform/icmp_pinger.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kw::platform {

namespace {

// The header is type, code, two checksum bytes, two identifier bytes and two sequence bytes.
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeader = 8;

// The Internet checksum: the ones' complement of the ones' complement sum of 16-bit words.
std::uint16_t internetChecksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    // Bytes pair up big-endian; an odd last byte counts as the high half of a word. For {0x08,
    // 0x00, 0x00, 0x00} the sum is 0x0800 and the result 0xF7FF.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (bytes.size() % 2)
        sum += std::uint32_t(bytes.back() << 8);
    // Carries fold back into the low 16 bits: 0x1FFFE becomes 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::string reason(int err) {
    return std::strerror(err);
}

} // namespace

IcmpPinger::~IcmpPinger() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Each probe socket is closed at once; the first kind that opens answers true.
bool IcmpPinger::permitted() {
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

bool IcmpPinger::openSocket(std::string& error) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_fd >= 0) {
        // The system chooses the identifier of a datagram socket's requests and passes it only
        // the replies that carry it.
        m_kind = SocketKind::Datagram;
        return true;
    }
    // Saved now, because the raw attempt overwrites errno and the message reports both causes.
    const int datagramError = errno;
    m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_fd >= 0) {
        m_kind = SocketKind::Raw;
        // The low 16 bits of the process id; poll() matches replies on a raw socket against it.
        m_id = std::uint16_t(::getpid());
        return true;
    }
    error = "Sending ICMP echo requests is not permitted here (datagram socket: " +
            reason(datagramError) + "; raw socket: " + reason(errno) + ")";
    return false;
}

// Drops what an earlier request left on the socket, so that a late reply is not taken for the
// reply to the next one.
void IcmpPinger::drain() {
    std::uint8_t buffer[1500];
    // The non-blocking receive fails once nothing is queued, which ends the loop.
    while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
    }
}

EchoResult IcmpPinger::send(const std::string& ipv4, const std::string& payload) {
    // Cleared first, so any early error return leaves poll() with nothing to wait for.
    m_pending = false;
    in_addr address{};
    if (::inet_pton(AF_INET, ipv4.c_str(), &address) != 1)
        return EchoResult::error("\"" + ipv4 + "\" is no IPv4 address");
    std::string error;
    // The socket opens only once; after a failure m_fd stays negative and the next request tries
    // again.
    if (m_fd < 0 && !openSocket(error))
        return EchoResult::error(error);
    drain();

    std::vector<std::uint8_t> packet(kIcmpHeader + payload.size(), 0);
    packet[0] = kEchoRequest;
    packet[4] = std::uint8_t(m_id >> 8);
    packet[5] = std::uint8_t(m_id);
    // Bytes 6 and 7, the sequence number, stay 0.
    std::memcpy(packet.data() + kIcmpHeader, payload.data(), payload.size());
    // Computed while bytes 2 and 3 are still 0, as the checksum requires, then stored big-endian.
    const std::uint16_t checksum = internetChecksum(packet);
    packet[2] = std::uint8_t(checksum >> 8);
    packet[3] = std::uint8_t(checksum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = address;
    m_target = address.s_addr;
    // Taken before sendto, so the round trip counts the send itself.
    m_sentAt = std::chrono::steady_clock::now();
    if (::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0)
        return EchoResult::error("Cannot send an ICMP echo request to " + ipv4 + ": " +
                                 reason(errno));
    m_pending = true;
    // A sent request gives no answer yet; the reply is collected by poll().
    return EchoResult::noReply();
}

EchoResult IcmpPinger::poll(int waitMs) {
    using namespace std::chrono;
    // With waitMs 0 the loop reads once without blocking and gives up if nothing is queued.
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(waitMs);
    while (m_pending) {
        std::uint8_t buffer[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return EchoResult::noReply(); // an ICMP error about the request: no reply
            const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            if (left <= 0)
                return EchoResult::noReply();
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, int(left));
            continue;
        }
        const std::uint8_t* icmp = buffer;
        std::size_t length = std::size_t(n);
        if (m_kind == SocketKind::Raw) { // a raw socket hands the IP header too
            // The low nibble of the first byte counts 32-bit words: 0x45 gives 20 bytes.
            const std::size_t ipHeader = std::size_t(buffer[0] & 0x0F) * 4;
            if (length < ipHeader)
                continue;
            icmp += ipHeader;
            length -= ipHeader;
        }
        // Short packets, other message types and replies from other addresses are skipped, and the
        // wait goes on.
        if (length < kIcmpHeader || icmp[0] != kEchoReply || from.sin_addr.s_addr != m_target)
            continue;
        const std::uint16_t id = std::uint16_t(icmp[4] << 8 | icmp[5]);
        const std::uint16_t sequence = std::uint16_t(icmp[6] << 8 | icmp[7]);
        // A datagram socket's identifier is not checked: the system already filters replies by it.
        if ((m_kind == SocketKind::Raw && id != m_id) || sequence != 0)
            continue;
        m_pending = false;
        // A header-only reply carries no payload.
        if (length == kIcmpHeader)
            return EchoResult::noReply(); // a reply without data does not count
        return EchoResult::reply(
            int(duration_cast<milliseconds>(steady_clock::now() - m_sentAt).count()));
    }
    // Reached when no request is pending: none was sent, it failed, or it was already answered.
    return EchoResult::noReply();
}

} // namespace kw::platform
