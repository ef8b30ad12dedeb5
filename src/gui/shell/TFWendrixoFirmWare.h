// TFWendrixoFirmWare: the main window. It leads through the numbered steps, opens the screen of
// each step, shows which configuration is open, arms the version check and saves the settings
// when it closes.
#pragma once

#include "core/project/device_kind.h"
#include "core/project/project_store.h"
#include "core/update/version_check.h"
#include "gui/app_context.h"
#include "gui/shell/screens.h"

#include <QWidget>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kw::gui {

class ImageButton;
class TitlePanel;

class TFWendrixoFirmWare : public QWidget {
    Q_OBJECT
public:
    // The state must have been through startUp: folders, settings, language and project.
    explicit TFWendrixoFirmWare(AppContext& ctx, QWidget* parent = nullptr);

    // The screens the steps open; called once, after they were created.
    void setScreens(const Screens& screens) { m_screens = screens; }
    const Screens& screens() const { return m_screens; }

    // The application's one version check, over the context's HTTP client; the options screen
    // runs it too.
    VersionCheck& versionCheck() { return m_versionCheck; }

    // The single click handler of the eleven buttons.
    void Btn_COB_RequestClick(QObject* sender);
    void Create_New_Project();
    void Open_Project();
    // Writes the settings file; a failure is shown in one error box naming the file.
    bool Save_Setting();
    void Set_Lang();
    // Re-texts the main window and the screens after the string table was reloaded.
    void Change_Language();
    // The device kind, read afresh from "ParGen.xml".
    DeviceKind Select_Type_377() const;
    // Compiles the configuration and opens the update screen of the device kind.
    void Update_Device();
    // Starts a program and waits for its end (at most 150 s); `tipo` true starts it hidden.
    // The window goes on painting meanwhile and takes no clicks or keys until the wait is over.
    LaunchResult Start_Program(const std::string& NomeSW, const std::string& Parameter, bool tipo);
    void Timer_UpdateTimer();
    // Enables Timer_Update exactly when both internet options are on; the interval stays.
    void armUpdateTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void showProjectBox();
    // Shows `screen` modally; a screen not built yet opens nothing. Returns the result.
    int showScreen(Screen* screen);
    void setUpdateLink(bool visible);
    void placeSeparator();
    void FormClose();

    AppContext& m_ctx;
    Screens m_screens;
    VersionCheck m_versionCheck;
    bool m_updateLinkShown = false;

    TitlePanel* m_title = nullptr;
    QLabel* LL_Update = nullptr;
    ImageButton* Btn_Info = nullptr;
    ImageButton* Btn_Opz = nullptr;
    ImageButton* Btn_Close = nullptr;
    QLabel* L_Begin = nullptr;
    QFrame* m_confBox = nullptr;
    QLabel* L_Name_Conf = nullptr;
    QLabel* L_Name_Conf_L2 = nullptr;
    QLabel* L_Step[8] = {};
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Open = nullptr;
    QPushButton* Btn_Prm_Gen = nullptr;
    QPushButton* Btn_Receive_COB = nullptr;
    QPushButton* Btn_Rec_Define_COB = nullptr;
    QPushButton* Btn_Transmit_COB = nullptr;
    QPushButton* Btn_Tra_Define_COB = nullptr;
    QPushButton* Btn_CreateBin = nullptr;
    QLabel* L_Orvelin = nullptr;
    QFrame* m_separator = nullptr;
    QTimer* Timer_Update = nullptr;
};

} // namespace kw::gui
