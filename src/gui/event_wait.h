// Waiting on the user-interface thread without freezing the window: instead of sleeping, a wait
// runs an event loop for its interval, so the window goes on painting and its timers run.
#pragma once

#include "core/project/project_store.h"
#include "core/services.h"

#include <QEventLoop>

namespace kw::gui {

// Processes the events that `flags` admits for `ms` milliseconds, then returns.
void processEventsFor(int ms, QEventLoop::ProcessEventsFlags flags);

// A clock whose sleep processes events instead of blocking; date and tick come from `base`.
class EventLoopClock : public Clock {
public:
    EventLoopClock(Clock& base, QEventLoop::ProcessEventsFlags flags)
        : m_base(base), m_flags(flags) {}
    LocalDateTime now() override { return m_base.now(); }
    std::int64_t tickMs() override { return m_base.tickMs(); }
    void sleepMs(int ms) override { processEventsFor(ms, m_flags); }

private:
    Clock& m_base;
    QEventLoop::ProcessEventsFlags m_flags;
};

// Start_Program's wait for a tool: the window repaints and its timers run, while user input is
// held back until the wait ends (the window takes no clicks or keys meanwhile); the wait cursor
// shows meanwhile.
LaunchResult startProgramKeepingWindowPainted(Launcher& launcher, Clock& clock,
                                              const std::string& program,
                                              const std::string& parameters, bool hidden);

} // namespace kw::gui
