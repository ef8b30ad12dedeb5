// The title panel every screen carries: the software code in large type and a bold subtitle.
#pragma once

#include <QFrame>

class QLabel;

namespace kw::gui {

class TitlePanel : public QFrame {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget* parent = nullptr);

    void setCode(const QString& code);
    void setDescription(const QString& text);
    QLabel* L_SW_Code() const { return m_code; }
    QLabel* L_SW_Desc() const { return m_desc; }

private:
    QLabel* m_code;
    QLabel* m_desc;
};

} // namespace kw::gui
