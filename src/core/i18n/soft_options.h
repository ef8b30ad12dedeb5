// The rules of the options screen: the language files offered, six to a page, the language
// chosen and loaded at once, and which settings change when the screen is confirmed.
#pragma once

#include "core/project/app_state.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

inline constexpr int kLanguageSlotsPerPage = 6;
inline constexpr const char* kFlagExtension = ".bmp";
inline constexpr const char* kDefaultFlag = "DefaultFlag.bmp";

// SL_Languages: the "*.lng" files directly in `languageDir` (ordinary files only: folders,
// links and read-only files are skipped, and so is a name that isPlainLanguageName refuses),
// sorted alphabetically without regard to letter case.
std::vector<std::string> listLanguageFiles(const std::filesystem::path& languageDir);

// The flag of a language: `name`.bmp in LANGUAGE, else DefaultFlag.bmp, else none.
std::optional<std::filesystem::path> flagOf(const std::filesystem::path& languageDir,
                                            const std::string& name);

// The version-check timer runs exactly when both internet options are on.
inline bool versionCheckWanted(const Settings& s) {
    return s.enable_internet && s.enable_update;
}

struct LanguageSlot {
    std::string name;                          // the file name without ".lng"
    std::optional<std::filesystem::path> flag; // none: only the name is shown
};

// What Update_Lang_Page shows.
struct LanguagePage {
    std::string selected;  // L_Sel_Lang: "Selected Language : " + the language in use
    std::string pageLabel; // L_Page_Lang: "Page n / pages"
    bool previousShown = false;
    bool nextShown = false;
    std::vector<LanguageSlot> shown; // the slots shown, at most six, in slot order
};

// The state of one showing of the options screen.
class SoftOptions {
public:
    // FormShow: the language in use, the language list (page 1) and the two check boxes.
    void show(const AppState& state);

    const std::vector<std::string>& languages() const { return m_languages; }
    int showPage() const { return m_showPage; }
    // (c + 5) div 6 for c language files: 0 for an empty folder.
    int pages() const;
    LanguagePage page(const AppState& state) const;
    // Btn_NextClick: one page on, or back; nothing moves past the first or the last page.
    void next();
    void previous();

    // The language of slot k (1 to 6) of the page shown; nullopt for a slot left empty.
    std::optional<std::string> slotLanguage(int k) const;
    // The Yes/No question of LangClick: "Do you want to change the Language from " + in use +
    // " to " + chosen + "?".
    std::string confirmText(const StringTable& strings, const std::string& chosen) const;
    // LangClick confirmed: loads `chosen` into the string table; the `language` setting holds
    // the name only while it loads and keeps its value, which changes only on OK. The language
    // in use becomes the one loaded ("English" when the file has gone meanwhile).
    void chooseLanguage(AppState& state, const std::string& chosen);
    const std::string& languageInUse() const { return m_languageInUse; }

    // The two check boxes and Update_CheckBox: "Check Software Update at Start of Program" is
    // enabled only with the internet connection on; "Check Available Update" only with both on.
    // A disabled box keeps its tick.
    bool internet() const { return m_internet; }
    bool update() const { return m_update; }
    void setInternet(bool on) { m_internet = on; }
    void setUpdate(bool on) { m_update = on; }
    bool updateBoxEnabled() const { return m_internet; }
    bool checkButtonEnabled() const { return m_internet && m_update; }

    // Btn_OKClick: the language in use and both boxes become the settings. Cancel changes none.
    void confirm(Settings& settings) const;

private:
    std::vector<std::string> m_languages;
    int m_showPage = 1;
    std::string m_languageInUse;
    bool m_internet = false;
    bool m_update = false;
};

// "Page " + n + " / " + pages, in the current language.
std::string pageLabel(const StringTable& strings, int page, int pages);

} // namespace kw
