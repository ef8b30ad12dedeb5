// Small builders for what every screen repeats: named buttons and labels, a bold caption, and the
// frame of title panel, body and button row.
#pragma once

#include <QMargins>
#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QString;
class QWidget;

namespace kw::gui {

// A push button named `name` that Enter in a field of the screen does not press.
QPushButton* newButton(QWidget* parent, const char* name);
// A label named `name`.
QLabel* newLabel(QWidget* parent, const char* name, const QString& text);
QLabel* newLabel(QWidget* parent, const char* name);
void setBold(QWidget* widget);

// The buttons at the right-hand end of a row.
QHBoxLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons,
                                 const QMargins& margins = {});
// The screen's own layout: `title` across the top without margins, `body` taking the spare
// height, then `buttons` when given.
QBoxLayout* titledLayout(QWidget* screen, QWidget* title, QLayout* body,
                         QLayout* buttons = nullptr);

} // namespace kw::gui
