// The title panel every screen carries.
#include "gui/widgets/title_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kw::gui {

// The background colour is fixed here rather than taken from the caller; the labels below are
// children of this panel, so Qt deletes them with it.
TitlePanel::TitlePanel(QWidget* parent) : ColourPanel(QColor(0x1F, 0x3A, 0x5F), parent) {
    setObjectName("TitlePanel");
    setTextColour(Qt::white);

    m_code = new QLabel(this);
    m_code->setObjectName("L_SW_Code");
    // Plain text keeps a code such as "a<b>" from being read as markup; the description label
    // below does the same.
    m_code->setTextFormat(Qt::PlainText);
    QFont big = m_code->font();
    // Eight points above the inherited size: a 9-point default becomes 17.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_code->setFont(big);

    m_desc = new QLabel(this);
    m_desc->setObjectName("L_SW_Desc");
    m_desc->setTextFormat(Qt::PlainText);
    QFont bold = m_desc->font();
    bold.setBold(true);
    m_desc->setFont(bold);

    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    m_lines->addWidget(m_code);
    m_lines->addWidget(m_desc);

    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(4);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addLayout(m_lines);
    // The stretch takes the spare width, which keeps the trailing widgets against the right edge
    // whatever the panel's width.
    layout->addStretch(1);
    layout->addLayout(m_trailing);
}

void TitlePanel::setCode(const QString& code) {
    m_code->setText(code);
}
void TitlePanel::setDescription(const QString& text) {
    m_desc->setText(text);
}

void TitlePanel::addLine(QWidget* widget) {
    m_lines->addWidget(widget);
}
void TitlePanel::addTrailing(QWidget* widget) {
    m_trailing->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace kw::gui
