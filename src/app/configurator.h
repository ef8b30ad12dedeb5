// The configurator's composition root: the application state after start-up, the real services,
// the main window and every screen, built in the start-up order. The program and its start-up
// benchmark build exactly this.
#pragma once

#include "core/project/app_state.h"
#include "core/system_clock.h"
#include "gui/app_context.h"
#include "gui/dialog_runner.h"
#include "gui/shell/TFWendrixoFirmWare.h"
#include "platform/icmp_pinger.h"
#include "platform/qt_http_client.h"
#include "platform/qt_launcher.h"
#include "platform/qt_prompts.h"

#include <QString>

namespace kw::app {

class Configurator {
public:
    // Runs the start-up in `programDir` (folders, settings, language, last project), then creates
    // the main window and the screens. A QApplication must exist.
    explicit Configurator(const QString& programDir);
    Configurator(const Configurator&) = delete;
    Configurator& operator=(const Configurator&) = delete;

    gui::TFWendrixoFirmWare& mainWindow() { return m_mainWindow; }

private:
    // The state is started up before anything else is built.
    struct StartedUp {
        explicit StartedUp(const QString& programDir);
        AppState state;
    };

    StartedUp m_startedUp;
    platform::QtPrompts m_prompts;
    platform::QtLauncher m_launcher;
    SystemClock m_clock;
    platform::QtHttpClient m_http;
    platform::IcmpPinger m_pinger;
    gui::ExecDialogRunner m_dialogs;
    gui::AppContext m_ctx;
    gui::TFWendrixoFirmWare m_mainWindow;
};

} // namespace kw::app
