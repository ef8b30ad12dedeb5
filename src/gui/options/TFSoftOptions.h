// TFSoftOptions: the language of the user interface, picked from the installed language files,
// the internet options and the check for a newer version.
#pragma once

#include "core/i18n/soft_options.h"
#include "gui/screen.h"

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kw::gui {

class TitlePanel;

class TFSoftOptions : public Screen {
    Q_OBJECT
public:
    // What the screen asks of the main window.
    struct Hooks {
        // Change_Language: re-texts every screen after the string table was reloaded.
        std::function<void()> changeLanguage;
        // The application's one version check: true for a newer version, nullopt while a check
        // is already running.
        std::function<std::optional<bool>()> checkVersion;
    };

    TFSoftOptions(AppContext& ctx, QWidget* parent, Hooks hooks);

    void Set_Lang() override;
    // The language list from page 1, the settings in the check boxes, the first page in front.
    void FormShow() override;
    // Shows page Show_Page of the language list.
    void Update_Lang_Page();
    // "Next" or "Previous", by the button clicked.
    void Btn_NextClick(QObject* sender);
    // A click on the flag or the name of slot `slot` (1 to 6): after a Yes the language is loaded
    // and every screen re-texted; the setting changes only with OK.
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    // The language and the internet options become the settings; the screen closes with OK.
    void Btn_OKClick();

    const SoftOptions& options() const { return m_options; }

private:
    SoftOptions m_options;
    Hooks m_hooks;
    bool m_shownOnce = false;

    TitlePanel* m_title;
    QTabWidget* PC_Options;
    QWidget* TS_Language;
    QWidget* TS_Con_Options;
    QLabel* L_Sel_Lang;
    std::array<QPushButton*, kLanguageSlotsPerPage> I_L{}; // the flags
    std::array<QPushButton*, kLanguageSlotsPerPage> L_L{}; // the names
    QLabel* L_Page_Lang;
    QPushButton* Btn_Prev;
    QPushButton* Btn_Next;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QPushButton* Btn_Check_Update;
    QLabel* LL_Check_Update;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace kw::gui
