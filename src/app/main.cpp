// kw52917-configurator: builds the services and the main window, then runs the event loop.
#include "app/configurator.h"

#include <QApplication>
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
    kw::app::Configurator configurator(app.applicationDirPath());
    configurator.mainWindow().show();
    return app.exec();
}
