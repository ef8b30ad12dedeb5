// The application settings and their file "Wendrix.xml" beside the program.
#pragma once

#include "core/io/atomic_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kw {

inline constexpr const char* kSettingsFileName = "Wendrix.xml";

struct Settings {
    std::string projectname;
    std::string ipaddress = "192.168.2.205";
    std::string language = "English";
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;
};

// Every value falls back on its own; a missing or malformed file gives all defaults.
Settings readSettings(const std::filesystem::path& file);
Settings parseSettings(std::string_view xmlText);

// Root "Conf_Settings", one line, no declaration, no version comment.
std::string settingsXml(const Settings& settings);
Status writeSettings(const std::filesystem::path& file, const Settings& settings,
                     const ChunkWriter& writer = {});

} // namespace kw
