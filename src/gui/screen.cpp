// The base of every modal TF... screen.
#include "gui/screen.h"

#include "gui/qt_text.h"
#include "gui/widgets/title_panel.h"

#include <QShowEvent>

namespace kw::gui {

// The window flags turn off the default title-bar set and ask only for a title, a system menu and
// a close control.
Screen::Screen(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// A spontaneous show comes from the window system, such as restoring a minimized window, and must
// not reload the controls. FormShow runs before QDialog's own show handling, so the controls are
// filled before they appear.
void Screen::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// When mayDiscardEdits() returns false, the dialog stays open with its edits. The Cancel button
// calls closeCancelled() instead and skips this question.
void Screen::reject() {
    if (mayDiscardEdits())
        QDialog::reject();
}

QString Screen::str(int index) const {
    return qs(m_ctx.str(index));
}

void Screen::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

TitlePanel* Screen::makeTitlePanel(const QString& description) {
    auto* panel = new TitlePanel(this);
    panel->setCode(kSwCode);
    panel->setDescription(description);
    return panel;
}

} // namespace kw::gui
