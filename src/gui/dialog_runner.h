// The real DialogRunner: shows the screen modally and returns how it was closed.
#pragma once

#include "gui/app_context.h"

namespace kw::gui {

class ExecDialogRunner : public DialogRunner {
public:
    int run(QDialog& dialog) override;
};

} // namespace kw::gui
