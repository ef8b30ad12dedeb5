// The base of every modal TF... screen: it reaches the application state and the services
// through the context, and re-reads its captions in Set_Lang after a language change.
#pragma once

#include "gui/app_context.h"

#include <QDialog>

namespace kw::gui {

class TitlePanel;

class Screen : public QDialog {
    Q_OBJECT
public:
    Screen(AppContext& ctx, QWidget* parent);

    // Captions and hints from the string table; runs at creation and after a language change.
    virtual void Set_Lang() {}
    // Loads what the screen shows; runs each time the screen is shown, not when the system
    // merely restores the window.
    virtual void FormShow() {}

    // Escape and the window's close control: the screen closes with Cancel once
    // mayDiscardEdits() allows it.
    void reject() override;

protected:
    // Whether the edits of this showing may be thrown away; a screen holding edits asks the
    // user. False keeps the screen open as it is.
    virtual bool mayDiscardEdits() { return true; }
    // The Cancel button: closes with Cancel without asking.
    void closeCancelled() { QDialog::reject(); }

    void showEvent(QShowEvent* event) override;
    // String-table entry `index` as a QString.
    QString str(int index) const;
    // The client area's fixed size.
    void setClientSize(int width, int height);
    // A title panel showing SW_Code and `description`.
    TitlePanel* makeTitlePanel(const QString& description = {});

    AppContext& m_ctx;
};

} // namespace kw::gui
