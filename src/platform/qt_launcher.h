// Starts programs through QProcess and opens documents or URLs with the desktop's handler.
#pragma once

#include "core/services.h"

#include <map>
#include <memory>

class QProcess;

namespace kw::platform {

class QtLauncher : public Launcher {
public:
    QtLauncher();
    ~QtLauncher() override;

    // `parameters` is split like a command line (quotes group words). `hidden` has no
    // meaning for a process without a console window here: the program decides its own window.
    std::optional<Handle> start(const std::string& program, const std::string& parameters,
                                bool hidden) override;
    // Polls without an event loop, so a caller that waits in a loop sees the program end.
    bool running(Handle handle) override;
    bool startDetached(const std::string& program, const std::string& parameters) override;
    bool startDetachedWithArguments(const std::string& program,
                                    const std::vector<std::string>& arguments) override;
    bool openUrl(const std::string& url) override;

private:
    std::map<Handle, std::unique_ptr<QProcess>> m_processes;
    Handle m_next = 1;
};

} // namespace kw::platform
