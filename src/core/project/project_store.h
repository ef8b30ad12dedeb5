// Projects: one folder per configuration under PROJECTS, with a "bin" folder for the images.
#pragma once

#include "core/project/app_state.h"
#include "core/project/device_kind.h"
#include "core/services.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kw {

enum class CreateProject { Created, NameEmpty, NameNotValid, FolderExists };
// The string-table index of the message that a failed creation shows.
int messageOf(CreateProject result);

// Create a project (`Btn_OKClick` of the new-project screen). On success Project_Name,
// Project_Dir and the document paths are set; otherwise nothing is created. NameNotValid also
// stands for a folder that cannot be created and for a name that is not a plain folder name.
CreateProject createProject(AppState& state, const std::string& name);

// True for a name that stays inside PROJECTS: not empty, not "." or "..", no "/" or "\".
bool isPlainFolderName(const std::string& name);

// Load_Existing_Configuration: the sub-folders of `projectsDir` ("." and ".." and files
// excluded) in alphabetical order ignoring letter case, as the desktop's file system lists them;
// a Linux file system returns them in an order of its own, which a user reads as shuffled.
std::vector<std::string> listProjects(const std::filesystem::path& projectsDir);

// Search_Open_Conf: the position of the first name equal to `name` ignoring letter case, or -1.
int searchOpenConf(const std::vector<std::string>& names, const std::string& name);

// The entry the open screen preselects: the open project's folder name itself, else the entry
// searchOpenConf finds for it; otherwise the first entry; -1 for an empty list.
int preselectOpenConf(const std::vector<std::string>& names, const AppState& state);

// Open a project chosen in the open screen: a non-empty name opens Projects_Dir/name, an empty
// one (or one that is not a plain folder name) leaves no project open. Set_Files follows in
// both cases.
void openProject(AppState& state, const std::string& name);

// Start-up steps 3 to 11 that need no window: creates MASTER, PROJECTS and LANGUAGE (one level,
// failures silent), reads the settings file with its fallbacks (a malformed file gives the
// defaults), loads the language (a remembered name that does not name a file directly inside
// LANGUAGE gives English), reopens the remembered project when it is a plain folder name
// whose folder exists (the name is kept either way, to be written back), Set_Files, and empties
// the row clipboard.
void startUp(AppState& state, const std::filesystem::path& programDir);

// Select_Type_377: the device kind that File_ParGen's "Select_Device" names (deviceKindOf); the
// device without Ethernet port when there is no file, it is not well-formed or has no element.
DeviceKind selectType377(const std::filesystem::path& fileParGen);

inline constexpr std::int64_t kStartProgramLimitMs = 150000;
inline constexpr int kStartProgramPollMs = 10;

enum class LaunchResult { NotStarted, Ended, Abandoned };

// Start_Program: starts `program` and waits for its end, polling every 10 ms, for at most
// 150000 ms. A start failure ends the wait at once; callers report nothing either way.
LaunchResult startProgram(Launcher& launcher, Clock& clock, const std::string& program,
                          const std::string& parameters, bool hidden);

// A Start_Program as a caller hands it on: the main window's waits without freezing the window.
using StartProgramFn = std::function<LaunchResult(const std::string& program,
                                                  const std::string& parameters, bool hidden)>;

} // namespace kw
