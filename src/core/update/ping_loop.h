// The ping of the Ethernet update screen (LbButton1Click): echo requests until two replies came
// or 10000 ms passed, run one non-blocking step at a time so that the screen keeps processing its
// events while it waits.
#pragma once

#include "core/services.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kw::update {

inline constexpr const char* kPingPayload = "abcdefghijklmnopqrstuvwa";
inline constexpr int kPingReplyTimeoutMs = 400; // per request
inline constexpr int kPingLimitMs = 10000;      // for the whole ping
inline constexpr int kPingWaitMs = 10;          // between two looks for a reply
inline constexpr int kPingSuccesses = 2;

// String-table texts of the result label LPing.
inline constexpr int kTextDeviceFound = 69;    // "Device Found!", green
inline constexpr int kTextDeviceNotFound = 70; // "Device Not Found!", red
inline constexpr int kTextCheckIpAddress = 71; // "Error!!! Check the Ip Address", red

enum class PingOutcome { Found, NotFound, Error };

// The text shown in LPing for an outcome, and whether it is shown in red (else green).
int pingTextIndex(PingOutcome outcome);
inline bool pingTextIsError(PingOutcome outcome) {
    return outcome != PingOutcome::Found;
}

// Each request waits for its own reply, at most 400 ms after it was sent, then the next one is
// sent at once. The loop stops after the second reply, or after the first request that ends more
// than 10000 ms after the start; the device is found when the last request was answered. An
// error while sending stops it with PingOutcome::Error. Times come from the injected clock.
class PingLoop {
public:
    PingLoop(Pinger& pinger, Clock& clock, std::string target);

    // Sends the next request or looks for the pending reply, never waiting. True while the ping
    // goes on: the caller then waits kPingWaitMs (processing its events) and steps again.
    bool step();

    bool done() const { return m_done; }
    PingOutcome outcome() const { return m_outcome; } // once done
    const std::string& errorMessage() const { return m_error; }
    int requests() const { return m_requests; }
    int replies() const { return m_replies; }

private:
    void finish(PingOutcome outcome);

    Pinger& m_pinger;
    Clock& m_clock;
    std::string m_target;
    std::int64_t m_startMs = 0;
    std::int64_t m_sentMs = 0;
    bool m_pending = false; // a request waits for its reply
    bool m_done = false;
    int m_requests = 0;
    int m_replies = 0;
    PingOutcome m_outcome = PingOutcome::NotFound;
    std::string m_error;
};

// Runs a ping to its end, calling wait(kPingWaitMs) between the steps; without a wait function
// the clock sleeps.
PingOutcome runPing(PingLoop& loop, Clock& clock, const std::function<void(int)>& wait = {});

} // namespace kw::update
