// Waits on the user-interface thread that keep the window painting.
#include "gui/event_wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTimer>

namespace kw::gui {

void processEventsFor(int ms, QEventLoop::ProcessEventsFlags flags) {
    QEventLoop loop;
    QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(flags);
}

LaunchResult startProgramKeepingWindowPainted(Launcher& launcher, Clock& clock,
                                              const std::string& program,
                                              const std::string& parameters, bool hidden) {
    // Clicks and keys wait until the tool has ended, up to 150 s: the cursor says so meanwhile.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    EventLoopClock waiting(clock, QEventLoop::ExcludeUserInputEvents);
    return startProgram(launcher, waiting, program, parameters, hidden);
}

} // namespace kw::gui
