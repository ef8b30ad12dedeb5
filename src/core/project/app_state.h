// The application state the main window owns for the whole run.
#pragma once

#include "core/i18n/string_table.h"
#include "core/project/settings.h"
#include "core/version.h"
#include "core/tables/mod_reg.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

inline constexpr const char* kSwCode = "KW52917";
inline constexpr const char* kSwDesc = "CAN / Modbus RTU Slave - Converter";
inline constexpr const char* kMakerDomain = "www.wendrix.example";
inline constexpr const char* kSwTitle =
    "www.wendrix.example - Configurator KW52917 - CAN / Modbus RTU Slave ";

struct AppState {
    std::filesystem::path Program_Dir, Master_Dir, Projects_Dir, Language_Dir;
    // The project name lives in settings.projectname.
    std::filesystem::path Project_Dir; // empty: no project open
    std::filesystem::path File_ParGen, File_RCobDef, File_RInfoCob, File_TCobDef, File_TInfoCob;
    Settings settings;
    StringTable strings;
    std::vector<std::string> rowClipboard; // the copied table row, empty when none
    // The copy buffers of the receive and transmit register maps, one each.
    tables::ModRegCopy receiveMapCopy, transmitMapCopy;

    const std::string& projectName() const { return settings.projectname; }
    bool projectOpen() const { return !Project_Dir.empty(); }

    // Sets the folder paths from the program folder.
    void setProgramDir(const std::filesystem::path& programDir);
    // Set_Files: the five document paths from Project_Dir (all empty while no project is open).
    void setFiles();
    const std::string& str(int index) const { return strings.text(index); }
};

} // namespace kw
