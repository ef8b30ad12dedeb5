// TFModifyFileSx, "Generate Firmware": patches the configuration banks 1 and 2 of the project into
// a copy of the device's S-record firmware and starts the serial flash tool on it.
#pragma once

#include "core/update/firmware_update.h"
#include "gui/screen.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kw::gui {

class TFModifyFileSx : public Screen {
    Q_OBJECT
public:
    TFModifyFileSx(AppContext& ctx, QWidget* parent);

    // The progress at 0, "COM1", and LbButton2 enabled only when MASTER holds the firmware.
    void FormShow() override;
    // Closes the screen.
    void LbButton1Click();
    // The patch, then the flash tool with the chosen port; a stop is shown in a message box.
    void LbButton2Click();

    const update::FirmwarePaths& paths() const { return m_setup.paths; }

private:
    void showProgress(int bank, std::uint64_t done, std::uint64_t total);

    update::FirmwareScreenSetup m_setup;

    TitlePanel* m_title;
    QLabel* L_Port;
    QComboBox* cbport;
    QProgressBar* Avanzamento;
    QPushButton* LbButton2;
    QPushButton* LbButton1;
};

} // namespace kw::gui
