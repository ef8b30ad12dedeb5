// Small builders for what every screen repeats: named buttons and labels, a bold caption, and the
// frame of title panel, body and button row.
#pragma once

#include <QMargins>
#include <initializer_list>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QString;
class QWidget;

namespace kw::gui {

// Enter on `button` while it has the focus presses it, and only it: the key does not reach the
// screen, whose default button would otherwise take it.
void pressOnEnter(QAbstractButton* button);
// A push button named `name` that Enter in a field of the screen does not press; Enter on the
// button itself does.
QPushButton* newButton(QWidget* parent, const char* name);
// A label named `name` showing its text as plain text, so a name like "a<b>c" shows as typed.
QLabel* newLabel(QWidget* parent, const char* name, const QString& text);
QLabel* newLabel(QWidget* parent, const char* name);
void setBold(QWidget* widget);

// The space the style leaves between neighbouring buttons of a row.
int buttonSpacing(const QWidget* widget);
// A row of buttons spaced as the style wants, whatever the spacing of the layout it goes in.
QHBoxLayout* buttonRow(const QWidget* screen, const QMargins& margins = {});
// The buttons at the right-hand end of a row.
QHBoxLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons,
                                 const QMargins& margins = {});
// The screen's own layout: `title` across the top without margins, `body` taking the spare
// height, then `buttons` when given.
QBoxLayout* titledLayout(QWidget* screen, QWidget* title, QLayout* body,
                         QLayout* buttons = nullptr);

} // namespace kw::gui
