// TFNew_Project: asks for the name of a new configuration and creates its folder.
#pragma once

#include "gui/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kw::gui {

class TFNew_Project : public Screen {
    Q_OBJECT
public:
    TFNew_Project(AppContext& ctx, QWidget* parent);

    void Set_Lang() override;
    // Creates the project named by E_New_Proj; closes with OK on success, else shows the
    // message and stays open with the typed name.
    void Btn_OKClick();
    // Empties and focuses the name field.
    void FormShow() override;

private:
    TitlePanel* m_title;
    QLabel* Label1;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
