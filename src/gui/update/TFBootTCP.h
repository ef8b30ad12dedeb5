// TFBootTCP, the Ethernet update: page 1 takes the device's address and pings it, page 2 picks
// what to update, writes the job file "Lan_Loader.xml" and starts the Ethernet update tool.
#pragma once

#include "core/project/project_store.h"
#include "core/update/ethernet_update.h"
#include "core/update/ping_loop.h"
#include "gui/screen.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kw::gui {

class TFBootTCP : public Screen {
    Q_OBJECT
public:
    TFBootTCP(AppContext& ctx, QWidget* parent);

    void Set_Lang() override;
    // Page 1, LPing empty, Esegui_Ping false, the stored `ipaddress` in the fields when valid.
    void FormShow() override;

    // Ping: echo requests to the typed address until two replies or 10 s; the screen goes on
    // processing events meanwhile, with LPing saying what it waits for. LPing tells the outcome.
    void LbButton1Click();
    // Next: page 2 once the ping found the device, and the address kept in `ipaddress`. Refused
    // otherwise, with a message that says whether the typed address was pinged at all.
    void LbButton2Click();
    // Update: the job file, then the Ethernet update tool, waited for.
    void LbButton4Click();

    // How the tool is started; the main window hands in its Start_Program. Until then the screen
    // starts it the same way itself.
    void setStartProgram(StartProgramFn start) { m_startProgram = std::move(start); }

    bool Esegui_Ping() const { return m_eseguiPing; }
    // The address as typed: E_IP1 "." E_IP2 "." E_IP3 "." E_IP4.
    std::string address() const;
    update::JobOptions options() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage1();
    void showPing(update::PingOutcome outcome);
    // LPing in the colour of the window's text, as while the ping waits.
    void showWaiting(const QString& text);

    StartProgramFn m_startProgram;
    bool m_eseguiPing = false;
    bool m_pinging = false;
    // A ping of the address now typed has ended and LPing shows its outcome.
    bool m_pinged = false;

    TitlePanel* m_title;
    QStackedWidget* m_pages;
    QWidget* m_page1;
    QWidget* m_page2;
    QLabel* L_IP_Address;
    std::array<QLineEdit*, 4> E_IP{};
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* L_Ping;
    QPushButton* Btn_Ping;
    QLabel* LPing;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Next;
    QLabel* L_Options;
    QCheckBox* CB_Firmware;
    QCheckBox* CB_Read_Firm;
    QCheckBox* CB_Conf;
    QCheckBox* CB_Read_Conf;
    QPushButton* Btn_Update;
};

} // namespace kw::gui
