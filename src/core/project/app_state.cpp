// The application state's path fields.
#include "core/project/app_state.h"

namespace kw {

void AppState::setProgramDir(const std::filesystem::path& programDir) {
    Program_Dir = programDir;
    Master_Dir = Program_Dir / "MASTER";
    Projects_Dir = Program_Dir / "PROJECTS";
    Language_Dir = Program_Dir / "LANGUAGE";
}

void AppState::setFiles() {
    // With no project open the paths name nothing, so that no stray read or write can land in
    // the current folder.
    if (Project_Dir.empty()) {
        for (std::filesystem::path* p :
             {&File_ParGen, &File_RCobDef, &File_RInfoCob, &File_TCobDef, &File_TInfoCob})
            p->clear();
        return;
    }
    File_ParGen = Project_Dir / "ParGen.xml";
    File_RCobDef = Project_Dir / "RCobDef.xml";
    File_RInfoCob = Project_Dir / "RInfoCob.xml";
    File_TCobDef = Project_Dir / "TCobDef.xml";
    File_TInfoCob = Project_Dir / "TInfoCob.xml";
}

} // namespace kw
