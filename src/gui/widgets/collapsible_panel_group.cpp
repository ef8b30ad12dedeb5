// Collapsible panels stacked in a vertically scrolling group.
#include "gui/widgets/collapsible_panel_group.h"

#include "gui/widgets/screen_layout.h"

#include <QApplication>
#include <QChildEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kw::gui {

namespace {
constexpr int kLineStep = 20;
constexpr int kWheelNotch = 120; // angle delta of one wheel step
} // namespace

// A checked header means expanded, with a down arrow; a click toggles between the two states.
CollapsiblePanel::CollapsiblePanel(QWidget* parent) : QWidget(parent) {
    m_header = new QToolButton(this);
    m_header->setObjectName("header");
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setAutoRaise(false);
    // The header takes the focus from Tab but not from a mouse click.
    m_header->setFocusPolicy(Qt::TabFocus);
    pressOnEnter(m_header);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setAutoFillBackground(true);
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Button, QColor(0xD6, 0xE0, 0xEE));
    pal.setColor(QPalette::ButtonText, QColor(0x1F, 0x3A, 0x5F));
    m_header->setPalette(pal);
    connect(m_header, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });

    m_content = new QWidget(this);
    m_content->setObjectName("content");

    // A fixed vertical policy lets applyHeight alone decide the height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Until setPanelHeight is called, an expanded panel is only as tall as its header.
    m_panelHeight = headerHeight();
    applyHeight();
}

void CollapsiblePanel::setCaption(const QString& caption) {
    m_header->setText(caption);
    m_header->setAccessibleName(caption);
}

QString CollapsiblePanel::caption() const {
    return m_header->text();
}

int CollapsiblePanel::headerHeight() const {
    // The larger of 24 px and the font height plus 10: a 16 px font gives 26.
    return qMax(24, m_header->fontMetrics().height() + 10);
}

void CollapsiblePanel::setPanelHeight(int height) {
    // Never shorter than the header, so the content height stays at 0 or more.
    m_panelHeight = qMax(height, headerHeight());
    applyHeight();
}

void CollapsiblePanel::setCollapsed(bool collapsed) {
    // Skips a repeated value, so collapsedChanged fires only on a real change.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_header->setChecked(!collapsed);
    m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_content->setVisible(!collapsed);
    applyHeight();
    emit collapsedChanged(collapsed);
}

QSize CollapsiblePanel::sizeHint() const {
    return {m_header->sizeHint().width(), m_collapsed ? headerHeight() : m_panelHeight};
}

QSize CollapsiblePanel::minimumSizeHint() const {
    // A width of 0 lets the group narrow the panel; the height stays fixed.
    return {0, sizeHint().height()};
}

void CollapsiblePanel::applyHeight() {
    setFixedHeight(m_collapsed ? headerHeight() : m_panelHeight);
    updateGeometry();
}

void CollapsiblePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = headerHeight();
    m_header->setGeometry(0, 0, width(), h);
    // The content keeps its expanded size even while collapsed; it is hidden then.
    m_content->setGeometry(0, h, width(), qMax(0, m_panelHeight - h));
}

CollapsiblePanelGroup::CollapsiblePanelGroup(QWidget* parent) : QScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    // No Tab stop of its own: Tab goes from control to control, and the group scrolls to show the
    // one with the focus.
    setFocusPolicy(Qt::NoFocus);
    m_stack = new QWidget;
    m_stack->setObjectName("panels");
    m_layout = new QVBoxLayout(m_stack);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // The trailing stretch keeps the panels packed at the top.
    m_layout->addStretch(1);
    setWidget(m_stack);
    verticalScrollBar()->setSingleStep(kLineStep);
}

CollapsiblePanel* CollapsiblePanelGroup::addPanel(const QString& objectName) {
    auto* panel = new CollapsiblePanel(m_stack);
    panel->setObjectName(objectName);
    // count() - 1 inserts the panel before the stretch, which therefore stays last.
    m_layout->insertWidget(m_layout->count() - 1, panel);
    m_panels.append(panel);
    // Filters the panel and every control already inside it.
    watch(panel);
    return panel;
}

void CollapsiblePanelGroup::reveal(QWidget* control) {
    for (CollapsiblePanel* panel : m_panels)
        if (panel->isAncestorOf(control))
            panel->setCollapsed(false);
    // The stack takes its new height now, not at the next layout pass, so that the scroll range
    // already counts the unfolded panel.
    m_layout->activate();
    m_stack->resize(m_stack->width(),
                    qMax(viewport()->height(), m_layout->totalMinimumSize().height()));
    ensureWidgetVisible(control);
}

int CollapsiblePanelGroup::lineStep() const {
    return verticalScrollBar()->singleStep();
}

void CollapsiblePanelGroup::scrollLines(int lines) {
    QScrollBar* bar = verticalScrollBar();
    // For example, 3 lines at 20 px move the bar by 60 px.
    bar->setValue(bar->value() + lines * bar->singleStep());
}

// Every control inside a panel, including those created later, passes its wheel events here.
void CollapsiblePanelGroup::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool CollapsiblePanelGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // Children added later get the filter too, which is how controls created after addPanel
        // are covered.
        watch(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        // A drop-down list that pops up over the group keeps its own wheel.
        if (static_cast<QWidget*>(watched)->window() == window()) {
            wheel(static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void CollapsiblePanelGroup::wheelEvent(QWheelEvent* event) {
    wheel(event);
}

void CollapsiblePanelGroup::wheel(QWheelEvent* event) {
    event->accept();
    // Partial deltas add up across events: three touchpad deltas of 40 give one step on the third.
    // A delta of 300 gives 2 steps, with 60 kept for later.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder %= kWheelNotch;
    // A system setting of 0 lines turns wheel scrolling off, though the remainder has already been
    // used.
    const int lines = QApplication::wheelScrollLines();
    if (steps == 0 || lines < 1)
        return;
    // A positive delta (wheel pushed away) scrolls up.
    scrollLines(-steps * lines);
}

} // namespace kw::gui
