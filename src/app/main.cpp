// kw52917-configurator: builds the services and the main window, then runs the event loop.
#include "core/project/project_store.h"
#include "core/system_clock.h"
#include "gui/dialog_runner.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "gui/shell/screens.h"
#include "platform/icmp_pinger.h"
#include "platform/qt_http_client.h"
#include "platform/qt_launcher.h"
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Without a display Qt would abort with a platform-plugin message; say it plainly instead.
bool displayAvailable(int argc, char** argv) {
#ifdef __linux__
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    return false;
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (!displayAvailable(argc, argv)) {
        std::fputs("kw52917-configurator: no display (DISPLAY is not set); start it on a desktop "
                   "or under xvfb-run.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);

    kw::AppState state;
    const QByteArray programDir = QDir::toNativeSeparators(app.applicationDirPath()).toUtf8();
    kw::startUp(state, std::filesystem::path(
                           std::u8string(reinterpret_cast<const char8_t*>(programDir.constData()),
                                         std::size_t(programDir.size()))));

    kw::platform::QtPrompts prompts;
    kw::platform::QtLauncher launcher;
    kw::SystemClock clock;
    kw::platform::QtHttpClient http;
    kw::platform::IcmpPinger pinger;
    kw::gui::ExecDialogRunner dialogs;
    kw::gui::AppContext ctx{state, prompts, launcher, clock, dialogs, &http, &pinger};

    kw::gui::TFWendrixoFirmWare mainWindow(ctx);
    mainWindow.setScreens(kw::gui::createScreens(ctx, &mainWindow));
    mainWindow.show();
    return app.exec();
}
