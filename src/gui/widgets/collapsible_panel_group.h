// A vertically scrolling stack of collapsible panels. Each panel has a clickable header and a
// content area whose controls the screen places at fixed positions; the screen sets the panel's
// height from the controls it shows.
#pragma once

#include <QScrollArea>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace kw::gui {

class CollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    explicit CollapsiblePanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    // The clickable header; it carries the caption.
    QToolButton* header() const { return m_header; }
    // Controls go here, positioned from its top-left corner (just below the header).
    QWidget* content() const { return m_content; }

    int headerHeight() const;
    // Height of the expanded panel, header included.
    void setPanelHeight(int height);
    int panelHeight() const { return m_panelHeight; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void collapsedChanged(bool collapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyHeight();

    QToolButton* m_header;
    QWidget* m_content;
    int m_panelHeight = 0;
    bool m_collapsed = false;
};

class CollapsiblePanelGroup : public QScrollArea {
    Q_OBJECT
public:
    explicit CollapsiblePanelGroup(QWidget* parent = nullptr);

    // Adds a panel at the bottom of the stack; hidden panels take no room.
    CollapsiblePanel* addPanel(const QString& objectName);
    const QList<CollapsiblePanel*>& panels() const { return m_panels; }

    // Unfolds the panel that holds `control` and scrolls the group until the control shows.
    void reveal(QWidget* control);

    // Pixels of one scroll line.
    int lineStep() const;
    // Scrolls by whole lines: positive down, negative up.
    void scrollLines(int lines);

protected:
    // The mouse wheel anywhere over the panels scrolls the group by the system's wheel setting
    // (lines per notch); the controls under the mouse never see it.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    void wheel(QWheelEvent* event);

    QWidget* m_stack;
    QVBoxLayout* m_layout;
    QList<CollapsiblePanel*> m_panels;
    int m_wheelRemainder = 0;
};

} // namespace kw::gui
