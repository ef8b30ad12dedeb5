// The title panel every screen carries.
#include "widgets/title_panel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kw::gui {

TitlePanel::TitlePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("TitlePanel");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x5F));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    m_code = new QLabel(this);
    m_code->setObjectName("L_SW_Code");
    QFont big = m_code->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_code->setFont(big);

    m_desc = new QLabel(this);
    m_desc->setObjectName("L_SW_Desc");
    QFont bold = m_desc->font();
    bold.setBold(true);
    m_desc->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(m_code);
    layout->addWidget(m_desc);
}

void TitlePanel::setCode(const QString& code) { m_code->setText(code); }
void TitlePanel::setDescription(const QString& text) { m_desc->setText(text); }

} // namespace kw::gui
