// The application state's path fields.
#include "project/app_state.h"

namespace kw {

void AppState::setProgramDir(const std::filesystem::path& programDir) {
    Program_Dir = programDir;
    Master_Dir = Program_Dir / "MASTER";
    Projects_Dir = Program_Dir / "PROJECTS";
    Language_Dir = Program_Dir / "LANGUAGE";
}

void AppState::setFiles() {
    File_ParGen = Project_Dir / "ParGen.xml";
    File_RCobDef = Project_Dir / "RCobDef.xml";
    File_RInfoCob = Project_Dir / "RInfoCob.xml";
    File_TCobDef = Project_Dir / "TCobDef.xml";
    File_TInfoCob = Project_Dir / "TInfoCob.xml";
}

} // namespace kw
