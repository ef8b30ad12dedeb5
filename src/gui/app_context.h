// What every screen receives from the composition root: the application state and the services.
#pragma once

#include "core/project/app_state.h"
#include "core/services.h"

class QDialog;

namespace kw::gui {

// Shows a screen modally. The real one calls QDialog::exec(); tests script the result.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

struct AppContext {
    AppState& state;
    Prompts& prompts;
    Launcher& launcher;
    Clock& clock;
    DialogRunner& dialogs;
    HttpClient* http = nullptr;
    Pinger* pinger = nullptr;

    const std::string& str(int index) const { return state.str(index); }
};

} // namespace kw::gui
