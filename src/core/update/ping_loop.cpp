// The ping loop of the Ethernet update screen.
#include "core/update/ping_loop.h"

#include <utility>

namespace kw::update {

// Outcome Error leaves the switch and gets the check-IP text, and so would any value the switch
// does not list.
int pingTextIndex(PingOutcome outcome) {
    switch (outcome) {
    case PingOutcome::Found:
        return kTextDeviceFound;
    case PingOutcome::NotFound:
        return kTextDeviceNotFound;
    case PingOutcome::Error:
        break;
    }
    return kTextCheckIpAddress;
}

PingLoop::PingLoop(Pinger& pinger, Clock& clock, std::string target)
    : m_pinger(pinger), m_clock(clock), m_target(std::move(target)) {}

void PingLoop::finish(PingOutcome outcome) {
    m_done = true;
    m_pending = false;
    m_outcome = outcome;
}

// The loop lets one call count a reply or a timeout and send the next request at once. It returns
// true only while a request is still inside its 400 ms: sent at 1000, no reply at 1400 means keep
// waiting, while at 1401 it counts as unanswered and the next request goes out in the same call.
bool PingLoop::step() {
    while (!m_done) {
        if (!m_pending) {
            const std::int64_t now = m_clock.tickMs();
            // The start is taken only at the first request, so the 10000 ms limit runs over the
            // whole ping and not per request.
            if (m_requests == 0)
                m_startMs = now;
            m_sentMs = now;
            ++m_requests;
            const EchoResult sent = m_pinger.send(m_target, kPingPayload);
            if (sent.kind == EchoResult::Kind::Error) {
                m_error = sent.message;
                finish(PingOutcome::Error);
                break;
            }
            m_pending = true;
        }
        const EchoResult got = m_pinger.poll(0);
        if (got.kind == EchoResult::Kind::Error) {
            m_error = got.message;
            finish(PingOutcome::Error);
            break;
        }
        const std::int64_t now = m_clock.tickMs();
        const bool answered = got.kind == EchoResult::Kind::Reply;
        if (!answered && now - m_sentMs <= kPingReplyTimeoutMs)
            return true; // still waiting for this reply
        m_pending = false;
        if (answered)
            ++m_replies;
        // The outcome follows the last request only. One reply, then an unanswered request ending
        // after 10000 ms, gives NotFound.
        if (m_replies >= kPingSuccesses || now - m_startMs > kPingLimitMs)
            finish(answered ? PingOutcome::Found : PingOutcome::NotFound);
    }
    return false;
}

// When a wait function is given, the clock never sleeps; the wait alone spaces the steps.
PingOutcome runPing(PingLoop& loop, Clock& clock, const std::function<void(int)>& wait) {
    while (loop.step()) {
        if (wait)
            wait(kPingWaitMs);
        else
            clock.sleepMs(kPingWaitMs);
    }
    return loop.outcome();
}

} // namespace kw::update
