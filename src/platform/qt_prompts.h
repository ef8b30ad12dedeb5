// Message boxes and the open- and save-file dialogs on Qt Widgets.
#pragma once

#include "core/services.h"

namespace kw::platform {

// Each box is modal to the window that is active when it opens.
class QtPrompts : public Prompts {
public:
    void error(const std::string& text) override;
    void info(const std::string& text) override;
    Answer confirm(const std::string& text) override;
    Answer confirm3(const std::string& text) override;
    std::optional<std::string> openFile(const std::string& dir, const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& suggested,
                                        const std::string& filter) override;
};

} // namespace kw::platform
