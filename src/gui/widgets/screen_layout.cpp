// Small builders for what every screen repeats.
#include "gui/widgets/screen_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kw::gui {

namespace {

// Watches one button for Enter.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

// What most styles leave between two push buttons when they give no figure of their own.
constexpr int kFallbackButtonSpacing = 6;

} // namespace

void pressOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterPresses(button));
}

QPushButton* newButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    // Not the screen's default while focused, so Enter in a grid cell presses nothing.
    b->setAutoDefault(false);
    pressOnEnter(b);
    return b;
}

QLabel* newLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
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

int buttonSpacing(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    int spacing = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, widget);
    if (spacing < 0)
        spacing = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                       Qt::Horizontal, nullptr, widget);
    return spacing < 0 ? kFallbackButtonSpacing : spacing;
}

QHBoxLayout* buttonRow(const QWidget* screen, const QMargins& margins) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    // A nested layout would take the spacing of the layout it goes in, which is 0 under the title
    // panel: the buttons would touch.
    row->setSpacing(buttonSpacing(screen));
    return row;
}

QHBoxLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons, const QMargins& margins) {
    auto* row = buttonRow(buttons.size() ? *buttons.begin() : nullptr, margins);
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
