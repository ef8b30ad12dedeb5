// The title panel every screen carries: the software code in large type and a bold subtitle,
// with room for a further line (a link) below them and for buttons at the right.
#pragma once

#include "gui/widgets/colour_panel.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace kw::gui {

class TitlePanel : public ColourPanel {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget* parent = nullptr);

    void setCode(const QString& code);
    void setDescription(const QString& text);
    QLabel* L_SW_Code() const { return m_code; }
    QLabel* L_SW_Desc() const { return m_desc; }

    // A further line under the subtitle.
    void addLine(QWidget* widget);
    // A widget at the right-hand end, after those added before.
    void addTrailing(QWidget* widget);

private:
    QLabel* m_code;
    QLabel* m_desc;
    QVBoxLayout* m_lines;
    QHBoxLayout* m_trailing;
};

} // namespace kw::gui
