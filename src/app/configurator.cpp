// Construction of the configurator: start-up first, since the main window reads its outcome.
#include "app/configurator.h"

#include "core/project/project_store.h"
#include "gui/shell/screens.h"

#include <QDir>
#include <filesystem>

namespace kw::app {

// The folder passes through native separators and UTF-8 into a u8string path, so non-ASCII
// characters in it keep their meaning when handed to startUp.
Configurator::StartedUp::StartedUp(const QString& programDir) {
    const QByteArray dir = QDir::toNativeSeparators(programDir).toUtf8();
    startUp(state,
            std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(dir.constData()),
                                                std::size_t(dir.size()))));
}

// Members are built in declaration order: m_startedUp first, so the context and the main window
// see the state after start-up, and m_ctx refers only to services already constructed above it.
Configurator::Configurator(const QString& programDir)
    : m_startedUp(programDir), m_ctx{m_startedUp.state, m_prompts, m_launcher, m_clock,
                                     m_dialogs,         &m_http,   &m_pinger},
      m_mainWindow(m_ctx) {
    // The screens are given the finished context and the address of the main window, so they are
    // made here after both members exist.
    m_mainWindow.setScreens(gui::createScreens(m_ctx, &m_mainWindow));
}

} // namespace kw::app
