// Projects under PROJECTS, the start-up that needs no window, the device kind and the launcher.
#include "core/project/project_store.h"

#include "core/i18n/text_ids.h"
#include "core/project/project_files.h"
#include "core/text/convert.h"
#include "core/xml/document.h"

#include <algorithm>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

bool isPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

int messageOf(CreateProject result) {
    switch (result) {
    case CreateProject::NameEmpty:
        return txt::new_project::kNameEmpty;
    case CreateProject::FolderExists:
        return txt::new_project::kFolderExists;
    case CreateProject::Created:
    case CreateProject::NameNotValid:
        break;
    }
    return txt::new_project::kNameNotValid;
}

CreateProject createProject(AppState& state, const std::string& name) {
    if (name.empty())
        return CreateProject::NameEmpty;
    // A name must never reach outside PROJECTS (or be cut short by a NUL).
    if (!isPlainFolderName(name))
        return CreateProject::NameNotValid;
    const fs::path dir = state.Projects_Dir / name;
    if (isFolder(dir))
        return CreateProject::FolderExists;
    std::error_code ec;
    if (!fs::create_directory(dir, ec) || ec)
        return CreateProject::NameNotValid;
    fs::create_directories(dir / kBinFolder, ec); // not reported, as the images folder is optional
    state.settings.projectname = name;
    state.Project_Dir = dir;
    state.setFiles();
    return CreateProject::Created;
}

std::vector<std::string> listProjects(const fs::path& projectsDir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(projectsDir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

int searchOpenConf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (sameText(names[i], name))
            return int(i);
    return -1;
}

int preselectOpenConf(const std::vector<std::string>& names, const AppState& state) {
    const std::string current = state.projectOpen() ? state.Project_Dir.filename().string() : "";
    // Where the file system tells letter case apart, the open project's own folder comes before
    // a namesake that differs only in case.
    const auto exact = std::find(names.begin(), names.end(), current);
    if (!current.empty() && exact != names.end())
        return int(exact - names.begin());
    const int found = searchOpenConf(names, current);
    if (found >= 0)
        return found;
    return names.empty() ? -1 : 0;
}

void openProject(AppState& state, const std::string& name) {
    state.settings.projectname = name;
    state.Project_Dir = isPlainFolderName(name) ? state.Projects_Dir / name : fs::path();
    state.setFiles();
}

void startUp(AppState& state, const fs::path& programDir) {
    state.setProgramDir(programDir);
    for (const fs::path* dir : {&state.Master_Dir, &state.Projects_Dir, &state.Language_Dir}) {
        std::error_code ec;
        fs::create_directory(*dir, ec); // later operations in a missing folder fail as they may
    }
    // A missing, unreadable or malformed file leaves every value at its default.
    state.settings = readSettings(state.Program_Dir / kSettingsFileName);
    state.strings.loadLanguage(state.Language_Dir, state.settings.language);

    const std::string& name = state.settings.projectname;
    if (isPlainFolderName(name) && isFolder(state.Projects_Dir / name))
        state.Project_Dir = state.Projects_Dir / name;
    else
        state.Project_Dir.clear(); // the remembered name stays, to be written back on exit
    state.setFiles();
    state.rowClipboard.clear();
}

DeviceKind selectType377(const fs::path& fileParGen) {
    const xml::Document doc = xml::Document::fromFile(fileParGen);
    const std::optional<std::string> device = doc.value("Select_Device");
    return device ? deviceKindOf(*device) : DeviceKind::WithoutEthernet;
}

LaunchResult startProgram(Launcher& launcher, Clock& clock, const std::string& program,
                          const std::string& parameters, bool hidden) {
    const std::optional<Launcher::Handle> handle = launcher.start(program, parameters, hidden);
    if (!handle)
        return LaunchResult::NotStarted;
    const std::int64_t start = clock.tickMs();
    for (;;) {
        if (!launcher.running(*handle)) {
            clock.sleepMs(kStartProgramPollMs);
            return LaunchResult::Ended;
        }
        if (clock.tickMs() - start >= kStartProgramLimitMs)
            return LaunchResult::Abandoned;
        clock.sleepMs(kStartProgramPollMs);
    }
}

} // namespace kw
