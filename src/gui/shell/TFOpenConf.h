// TFOpenConf: lists the configurations under PROJECTS and lets the user pick one.
#pragma once

#include "gui/screen.h"

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace kw::gui {

class TFOpenConf : public Screen {
    Q_OBJECT
public:
    TFOpenConf(AppContext& ctx, QWidget* parent);

    void Set_Lang() override;
    // The chosen name: always an entry of the current list, or empty when the list is empty.
    const std::string& Name_Conf() const { return m_nameConf; }

    // Fills the list afresh each time the screen shows.
    void FormShow() override { Load_Existing_Configuration(); }

private:
    // Fills the list from PROJECTS and preselects the open project, else the first entry.
    void Load_Existing_Configuration();
    void ListBox1Click(int row);

    TitlePanel* m_title;
    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    std::vector<std::string> m_names;
    std::string m_nameConf;
};

} // namespace kw::gui
