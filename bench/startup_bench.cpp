// Start-up of the configurator, built exactly as the program builds it (start-up, services, main
// window, every screen): prints the time to the main window's first paint and the peak memory.
// Usage: startup_bench [--launched-at MICROSECONDS]   (wall-clock time of the launch, as bash's
// EPOCHREALTIME gives it; without it the first figure counts from the entry of main()). The
// other figures split the time after main(): QApplication, the start-up with the main window
// and every screen, and from show() to the first paint.
#include "app/configurator.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::system_clock;

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes the first paint of the watched window and ends the event loop.
class FirstPaint : public QObject {
public:
    std::optional<Clock::time_point> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !at) {
            at = Clock::now();
            // The paint itself still runs; the loop ends after it.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point mainEntered = Clock::now();
    std::optional<Clock::time_point> launched;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--launched-at") == 0)
            launched = Clock::time_point(std::chrono::microseconds(std::atoll(argv[i + 1])));

    QApplication app(argc, argv);
    const Clock::time_point appBuilt = Clock::now();
    kw::app::Configurator configurator(app.applicationDirPath());
    const Clock::time_point windowsBuilt = Clock::now();
    FirstPaint firstPaint;
    configurator.mainWindow().installEventFilter(&firstPaint);
    configurator.mainWindow().show();
    // A window that is never painted must not hang the benchmark.
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
    if (app.exec() != 0 || !firstPaint.at) {
        std::fputs("startup_bench: the main window was not painted within 10 s\n", stderr);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // One line of name-value pairs; bench/startup.sh reads them by name.
    std::printf("first_paint_ms %.1f main_to_paint_ms %.1f qapplication_ms %.1f windows_ms %.1f "
                "show_to_paint_ms %.1f peak_rss_kb %ld\n",
                msSince(launched.value_or(mainEntered), *firstPaint.at),
                msSince(mainEntered, *firstPaint.at), msSince(mainEntered, appBuilt),
                msSince(appBuilt, windowsBuilt), msSince(windowsBuilt, *firstPaint.at),
                usage.ru_maxrss);
    return 0;
}
