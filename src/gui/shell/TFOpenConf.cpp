// TFOpenConf: the list of configurations to open.
#include "gui/shell/TFOpenConf.h"

#include "core/i18n/text_ids.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

// Opening the screen fills the list (FormShow); the row chosen is mirrored into m_nameConf, which
// the main window reads after OK.
TFOpenConf::TFOpenConf(AppContext& ctx, QWidget* parent) : Screen(ctx, parent) {
    setObjectName("TFOpenConf");
    setClientSize(377, 351);

    m_title = makeTitlePanel();
    Label1 = newLabel(this, "Label1");
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    Label1->setBuddy(ListBox1);

    Btn_OK = newButton(this, "Btn_OK");
    Btn_OK->setDefault(true);
    Btn_Cancel = newButton(this, "Btn_Cancel");

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->setSpacing(4);
    body->addWidget(Label1);
    body->addWidget(ListBox1, 1);
    body->addSpacing(4);
    body->addLayout(rightAlignedButtons({Btn_OK, Btn_Cancel}));
    titledLayout(this, m_title, body);

    // Every change of the current row, whether by mouse or keyboard, updates the chosen name.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    // A double click on a configuration opens it, as in a file dialog.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The double-clicked row is recorded before accept() closes, so the name read afterwards
        // is the one of the item that was clicked.
        ListBox1Click(ListBox1->row(item));
        accept();
    });
    // OK accepts with whatever m_nameConf holds; with an empty list that is the empty string.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    namespace t = txt::open_conf;
    setWindowTitle(str(t::kTitle));
    m_title->setDescription(str(t::kDescription));
    Label1->setText(str(t::kListLabel));
    ListBox1->setToolTip(str(t::kListHint));
    Btn_OK->setText(str(t::kOk));
    Btn_OK->setToolTip(str(t::kOkHint));
    Btn_Cancel->setText(str(t::kCancel));
    Btn_Cancel->setToolTip(str(t::kCancelHint));
}

void TFOpenConf::Load_Existing_Configuration() {
    m_names = listProjects(m_ctx.state.Projects_Dir);
    // The name is cleared so a choice from an earlier showing cannot survive into a list that is
    // now empty.
    m_nameConf.clear();
    ListBox1->setFocus();
    {
        // Blocking signals keeps clear() and addItem() from reporting row changes while the list
        // is rebuilt. The selection is then made once by setCurrentRow, which runs unblocked and
        // so reaches ListBox1Click.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        for (const std::string& name : m_names)
            ListBox1->addItem(qs(name));
    }
    // With no entries, no row is set and the name stays empty.
    if (m_names.empty())
        return;
    ListBox1->setCurrentRow(preselectOpenConf(m_names, m_ctx.state));
}

// A row of -1 (no selection) or any row outside m_names leaves the previous name as it is.
void TFOpenConf::ListBox1Click(int row) {
    if (row >= 0 && row < int(m_names.size()))
        m_nameConf = m_names[std::size_t(row)];
}

} // namespace kw::gui
