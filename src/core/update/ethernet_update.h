// The Ethernet update (screen TFBootTCP): the device's address, the job file "Lan_Loader.xml"
// that tells the Ethernet update tool what to send, and the start of that tool.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/app_state.h"
#include "core/project/project_store.h"
#include "core/services.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kw::update {

inline constexpr const char* kJobFileName = "Lan_Loader.xml";
inline constexpr const char* kEthernetToolName = "Lan_Loader.exe";
inline constexpr const char* kK60FirmwareName = "sim52917.sim";
inline constexpr const char* kEsp32FirmwareName = "sim52917_ESP32.sim";
inline constexpr const char* kJobTitle = "Wendrix - KW52917 - Lan_Loader Ethernet Update";

// The texts of E_IP1 to E_IP4.
using IpParts = std::array<std::string, 4>;

// Valid_IP: the four parts of `text` when, trimmed, it splits at "." into exactly four parts
// whose values (integer text conversion) are 0 to 255; nullopt otherwise.
std::optional<IpParts> validIp(std::string_view text);

// E_IP1 "." E_IP2 "." E_IP3 "." E_IP4: the address text of the ping, the job and `ipaddress`.
std::string ipText(const IpParts& parts);

// The four check boxes of page 2; all checked when the screen is created.
struct JobOptions {
    bool CB_Firmware = true;
    bool CB_Read_Firm = true;
    bool CB_Conf = true;
    bool CB_Read_Conf = true;
};

// The job document: root "Lan_Loader" with the tool's ports and protections, then the K60 and
// the ESP32 operations the options ask for, each an "Operation" of 20 text elements. File paths
// are built from `masterDir` and `projectDir` with this system's separator.
std::string jobDocument(const std::string& ipAddress, const JobOptions& options,
                        const std::filesystem::path& masterDir,
                        const std::filesystem::path& projectDir);

// Compile_XML_Parameter: writes the job document to `jobFile`, replacing it atomically. The
// screen writes Program_Dir/Lan_Loader.xml (jobFilePath).
Status compileXmlParameter(const std::filesystem::path& jobFile, const std::string& ipAddress,
                           const JobOptions& options, const AppState& state,
                           const ChunkWriter& writer = {});
inline std::filesystem::path jobFilePath(const AppState& state) {
    return state.Program_Dir / kJobFileName;
}

// LbButton4Click: the job file, then Lan_Loader.exe from the program folder through
// Start_Program (no arguments, normal window), waited for as Start_Program waits.
struct EthernetUpdateResult {
    enum class Kind {
        JobNotWritten, // `error` holds the writer's message; the tool was not started
        ToolNotStarted,
        ToolEnded,
        ToolAbandoned, // still running after 150000 ms
    };
    Kind kind = Kind::ToolEnded;
    std::string error;
    std::filesystem::path tool; // the program that was started or could not be
};
EthernetUpdateResult updateOverEthernet(const AppState& state, const std::string& ipAddress,
                                        const JobOptions& options, Launcher& launcher,
                                        Clock& clock);
// The same with the tool started through `startProgram`, the screen's way to the main window's
// Start_Program.
EthernetUpdateResult updateOverEthernet(const AppState& state, const std::string& ipAddress,
                                        const JobOptions& options,
                                        const StartProgramFn& startProgram);

} // namespace kw::update
