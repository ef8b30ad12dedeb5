// The real DialogRunner.
#include "gui/dialog_runner.h"

#include <QDialog>

namespace kw::gui {

int ExecDialogRunner::run(QDialog& dialog) {
    return dialog.exec();
}

} // namespace kw::gui
