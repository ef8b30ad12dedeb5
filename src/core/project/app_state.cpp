// The application state's path fields.
#include "core/project/app_state.h"

#include "core/project/project_files.h"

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
    const DocumentPaths paths = DocumentPaths::inFolder(Project_Dir);
    File_ParGen = paths.parGen;
    File_RCobDef = paths.rCobDef;
    File_RInfoCob = paths.rInfoCob;
    File_TCobDef = paths.tCobDef;
    File_TInfoCob = paths.tInfoCob;
}

} // namespace kw
