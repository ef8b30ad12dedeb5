// Small builders for what every screen repeats.
#include "gui/widgets/screen_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

QPushButton* newButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* newLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* newLabel(QWidget* parent, const char* name) {
    return newLabel(parent, name, QString());
}

void setBold(QWidget* widget) {
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
}

QHBoxLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons, const QMargins& margins) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

QBoxLayout* titledLayout(QWidget* screen, QWidget* title, QLayout* body, QLayout* buttons) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    if (buttons)
        layout->addLayout(buttons);
    return layout;
}

} // namespace kw::gui
