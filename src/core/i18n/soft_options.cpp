// The rules of the options screen.
#include "core/i18n/soft_options.h"

#include "core/i18n/text_ids.h"
#include "core/text/convert.h"

#include <algorithm>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// Reports false, rather than throwing, when the path cannot be examined: the error_code overload
// sets ec instead.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Cuts as many characters as kLanguageFileExtension has off the end without checking what they
// are; callers pass only names already known to end with it. A name shorter than the extension
// gives an empty stem.
std::string stemOf(const std::string& fileName) {
    const std::size_t ext = std::string_view(kLanguageFileExtension).size();
    return fileName.size() >= ext ? fileName.substr(0, fileName.size() - ext) : std::string();
}

} // namespace

std::vector<std::string> listLanguageFiles(const fs::path& languageDir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(languageDir, ec);
    // Stops quietly on the first iteration error, a missing or unreadable folder included, keeping
    // the names found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusEc;
        // symlink_status examines the entry itself, so a link to an ordinary file is reported as a
        // link and skipped.
        const fs::file_status status = it->symlink_status(statusEc);
        if (statusEc || !fs::is_regular_file(status))
            continue; // folders, links and anything else that is not an ordinary file
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            continue; // read-only
        const std::string name = it->path().filename().string();
        // The extension as loadLanguage appends it, so that every name offered can be loaded
        // where the file system tells capitals apart.
        const std::string_view ext = kLanguageFileExtension;
        // A name that is only ".lng" is refused, since it would leave an empty stem.
        if (name.size() <= ext.size() || !name.ends_with(ext))
            continue;
        if (!isPlainLanguageName(stemOf(name)))
            continue;
        names.push_back(name);
    }
    // Orders by the upper() forms and, when those are equal, by the exact names, so names
    // differing only in letter case still get one fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

std::optional<fs::path> flagOf(const fs::path& languageDir, const std::string& name) {
    if (isPlainLanguageName(name)) {
        const fs::path own = languageDir / (name + kFlagExtension);
        if (isFile(own))
            return own;
    }
    const fs::path fallback = languageDir / kDefaultFlag;
    if (isFile(fallback))
        return fallback;
    return std::nullopt;
}

std::string pageLabel(const StringTable& strings, int page, int pages) {
    namespace t = txt::soft_options;
    return strings.text(t::kPage) + std::to_string(page) + strings.text(t::kPageOf) +
           std::to_string(pages);
}

void SoftOptions::show(const AppState& state) {
    m_languageInUse = state.settings.language;
    m_languages = listLanguageFiles(state.Language_Dir);
    // Each showing starts on page 1, whatever page the previous showing ended on.
    m_showPage = 1;
    m_internet = state.settings.enable_internet;
    m_update = state.settings.enable_update;
}

int SoftOptions::pages() const {
    // Rounds up: 7 files give (7 + 5) / 6 = 2 pages, 6 give 1, none give 0.
    return (int(m_languages.size()) + kLanguageSlotsPerPage - 1) / kLanguageSlotsPerPage;
}

LanguagePage SoftOptions::page(const AppState& state) const {
    namespace t = txt::soft_options;
    LanguagePage p;
    p.selected = state.str(t::kSelectedLanguage) + m_languageInUse;
    p.pageLabel = pageLabel(state.strings, m_showPage, pages());
    p.previousShown = m_showPage != 1;
    p.nextShown = m_showPage != pages();
    for (int k = 1; k <= kLanguageSlotsPerPage; ++k) {
        const std::optional<std::string> name = slotLanguage(k);
        if (!name)
            break;
        // The loop ends at the first empty slot, because slots fill in order and no later slot can
        // be filled after an empty one.
        p.shown.push_back({*name, flagOf(state.Language_Dir, *name)});
    }
    return p;
}

void SoftOptions::next() {
    // Moves only while a later page exists, so with 0 pages the page stays at 1.
    if (pages() >= m_showPage + 1)
        ++m_showPage;
}

void SoftOptions::previous() {
    if (m_showPage - 1 >= 1)
        --m_showPage;
}

std::optional<std::string> SoftOptions::slotLanguage(int k) const {
    if (k < 1 || k > kLanguageSlotsPerPage)
        return std::nullopt;
    // Slot k of page n is list entry (n - 1) * 6 + k - 1: page 2, slot 3 gives index 8, the ninth
    // file.
    const std::size_t index = std::size_t((m_showPage - 1) * kLanguageSlotsPerPage + k - 1);
    if (index >= m_languages.size())
        return std::nullopt;
    return stemOf(m_languages[index]);
}

std::string SoftOptions::confirmText(const StringTable& strings, const std::string& chosen) const {
    namespace t = txt::soft_options;
    return strings.text(t::kChangeLanguageFrom) + m_languageInUse + strings.text(t::kChangeTo) +
           chosen + strings.text(t::kChangeQuestionEnd);
}

void SoftOptions::chooseLanguage(AppState& state, const std::string& chosen) {
    const std::string remembered = state.settings.language;
    state.settings.language = chosen;
    // loadLanguage can rewrite the name it is given to "English", so the name in use is read back
    // after loading rather than taken from `chosen`.
    state.strings.loadLanguage(state.Language_Dir, state.settings.language);
    m_languageInUse = state.settings.language;
    // Restores the setting, leaving it to confirm to store the new name.
    state.settings.language = remembered;
}

void SoftOptions::confirm(Settings& settings) const {
    settings.language = m_languageInUse;
    settings.enable_internet = m_internet;
    settings.enable_update = m_update;
}

} // namespace kw
