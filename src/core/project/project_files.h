// The names of the five project documents and of the images folder, and the paths they take
// inside a project folder.
#pragma once

#include <filesystem>

namespace kw {

inline constexpr const char* kParGenName = "ParGen.xml";
inline constexpr const char* kRCobDefName = "RCobDef.xml";
inline constexpr const char* kRInfoCobName = "RInfoCob.xml";
inline constexpr const char* kTCobDefName = "TCobDef.xml";
inline constexpr const char* kTInfoCobName = "TInfoCob.xml";
inline constexpr const char* kBinFolder = "bin";

// Where a project's documents are on disk (File_ParGen .. File_TInfoCob).
struct DocumentPaths {
    std::filesystem::path parGen, rCobDef, rInfoCob, tCobDef, tInfoCob;

    static DocumentPaths inFolder(const std::filesystem::path& projectDir) {
        return {projectDir / kParGenName, projectDir / kRCobDefName, projectDir / kRInfoCobName,
                projectDir / kTCobDefName, projectDir / kTInfoCobName};
    }
};

} // namespace kw
