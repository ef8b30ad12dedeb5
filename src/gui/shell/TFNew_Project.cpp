// TFNew_Project: the name of a new configuration.
#include "gui/shell/TFNew_Project.h"

#include "core/i18n/text_ids.h"
#include "core/project/project_store.h"
#include "gui/qt_text.h"
#include "gui/widgets/screen_layout.h"
#include "gui/widgets/title_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw::gui {

// Set_Lang runs last because it writes to every label and button, so all of them must already
// exist.
TFNew_Project::TFNew_Project(AppContext& ctx, QWidget* parent) : Screen(ctx, parent) {
    setObjectName("TFNew_Project");
    setClientSize(331, 162);

    m_title = makeTitlePanel();
    Label1 = newLabel(this, "Label1");
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName("E_New_Proj");
    // With the label as buddy, the label's mnemonic moves the focus to the name field.
    Label1->setBuddy(E_New_Proj);

    Btn_OK = newButton(this, "Btn_OK");
    Btn_OK->setDefault(true); // Enter in the name field acts as OK
    Btn_Cancel = newButton(this, "Btn_Cancel");

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->setSpacing(4);
    body->addWidget(Label1);
    body->addWidget(E_New_Proj);
    body->addStretch(1);
    body->addLayout(rightAlignedButtons({Btn_OK, Btn_Cancel}));
    titledLayout(this, m_title, body);

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { closeCancelled(); });
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    namespace t = txt::new_project;
    setWindowTitle(str(t::kTitle));
    m_title->setDescription(str(t::kDescription));
    Label1->setText(str(t::kNameLabel));
    E_New_Proj->setToolTip(str(t::kNameHint));
    Btn_OK->setText(str(t::kOk));
    Btn_OK->setToolTip(str(t::kOkHint));
    Btn_Cancel->setText(str(t::kCancel));
    Btn_Cancel->setToolTip(str(t::kCancelHint));
}

// Clearing on each showing keeps a name typed earlier from carrying over into the next new
// project.
void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

// createProject works on the shared application state. Any result other than Created goes through
// messageOf to a string-table id and is shown as an error. Only Created calls accept, so the
// caller refreshes the project box only when a folder was actually made.
void TFNew_Project::Btn_OKClick() {
    const CreateProject result = createProject(m_ctx.state, ss(E_New_Proj->text()));
    if (result != CreateProject::Created) {
        m_ctx.prompts.error(m_ctx.str(messageOf(result)));
        return;
    }
    accept();
}

} // namespace kw::gui
