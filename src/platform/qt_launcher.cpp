// Starts programs through QProcess and opens documents or URLs with the desktop's handler.
#include "platform/qt_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace kw::platform {

namespace {

QStringList arguments(const std::string& parameters) {
    return QProcess::splitCommand(QString::fromStdString(parameters));
}

} // namespace

QtLauncher::QtLauncher() = default;

QtLauncher::~QtLauncher() {
    // A program still running when the configurator ends keeps running on its own: deleting
    // its QProcess would kill it.
    for (auto& [handle, process] : m_processes)
        if (process->state() != QProcess::NotRunning)
            (void)process.release();
}

std::optional<Launcher::Handle> QtLauncher::start(const std::string& program,
                                                  const std::string& parameters, bool /*hidden*/) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QString::fromStdString(program));
    process->setArguments(arguments(parameters));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted())
        return std::nullopt;
    const Handle handle = m_next++;
    m_processes.emplace(handle, std::move(process));
    return handle;
}

bool QtLauncher::running(Handle handle) {
    const auto it = m_processes.find(handle);
    if (it == m_processes.end())
        return false;
    QProcess& process = *it->second;
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(0); // collects the exit without needing the event loop
    if (process.state() != QProcess::NotRunning)
        return true;
    m_processes.erase(it);
    return false;
}

bool QtLauncher::startDetached(const std::string& program, const std::string& parameters) {
    return QProcess::startDetached(QString::fromStdString(program), arguments(parameters));
}

bool QtLauncher::startDetachedWithArguments(const std::string& program,
                                            const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list);
}

bool QtLauncher::openUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}

} // namespace kw::platform
