// Helpers shared by the core tests: the file helpers of tests/support and scripted fakes of the
// launcher and the clock.
#pragma once

#include "core/services.h"
#include "support/test_files.h"

#include <string>
#include <vector>

namespace kw::test {

// A clock whose time moves only when the code under test sleeps.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 0) : nowMs(startMs) {}
    LocalDateTime now() override { return {}; }
    std::int64_t tickMs() override { return nowMs; }
    void sleepMs(int ms) override {
        nowMs += ms;
        ++sleeps;
    }
    std::int64_t nowMs;
    int sleeps = 0;
};

// A launcher whose program "ends" once the fake clock reaches endsAtMs (never when negative).
class FakeLauncher : public Launcher {
public:
    FakeLauncher(FakeClock& clock, bool starts, std::int64_t endsAtMs)
        : m_clock(clock), m_starts(starts), m_endsAtMs(endsAtMs) {}
    std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                bool hidden) override {
        started.push_back(program + "|" + parameters + "|" + (hidden ? "hidden" : "normal"));
        return m_starts ? std::optional<Handle>(42) : std::nullopt;
    }
    bool running(Handle handle) override {
        ++polls;
        if (handle != 42)
            return false;
        return m_endsAtMs < 0 || m_clock.tickMs() < m_endsAtMs;
    }
    bool startDetached(const std::string& program, const std::string& parameters) override {
        detached.push_back(program + "|" + parameters);
        return m_starts;
    }
    bool startDetachedWithArguments(const std::string& program,
                                    const std::vector<std::string>& arguments) override {
        std::string call = program;
        for (const std::string& a : arguments)
            call += "|" + a;
        detached.push_back(call);
        return m_starts;
    }
    bool openUrl(const std::string&) override { return true; }

    std::vector<std::string> started;
    std::vector<std::string> detached; // program, then the parameter text or each argument, "|"
    int polls = 0;

private:
    FakeClock& m_clock;
    bool m_starts;
    std::int64_t m_endsAtMs;
};

} // namespace kw::test
