// Firmware generation (screen TFModifyFileSx): a copy of the device's S-record firmware in which
// the address ranges of configuration banks 1 and 2 are replaced by S2 records built from
// "bank1.bin" and "bank2.bin", then the start of the serial flash tool on that copy.
#pragma once

#include "core/io/atomic_file.h"
#include "core/project/app_state.h"
#include "core/services.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::update {

inline constexpr const char* kFirmwareFileName = "SX52917.sx";
inline constexpr const char* kNewFilePrefix = "New_";
inline constexpr const char* kFlashToolName = "ChipLoader.exe";
inline constexpr std::size_t kBankFileSize = 16384;

// The banks the patch replaces, with their 24-bit address ranges and source files in "bin".
struct BankRange {
    std::uint32_t first, last;
    const char* source;
};
inline constexpr std::array<BankRange, 2> kBankRanges{{
    {0x388000, 0x38BFFF, "bank1.bin"},
    {0x398000, 0x39BFFF, "bank2.bin"},
}};
// The chain passes the file through five stages, one per bank; banks 3 to 5 are not patched.
inline constexpr int kPatchStages = 5;

// cbport: the serial ports offered; the flash tool receives the position of the chosen one.
inline constexpr std::array<const char*, 8> kPortNames{"COM1", "COM2", "COM3", "COM4",
                                                       "COM5", "COM6", "COM7", "COM8"};
// The position of `name` in kPortNames ("COM3": 2), or -1.
int portIndex(std::string_view name);

// The fixed English texts of the screen: it is not re-texted when the language changes.
inline constexpr const char* kScreenCaption = "Generate Firmware";
inline constexpr const char* kPortCaption = "Serial port";
inline constexpr const char* kExecuteCaption = "Execute update firmware";
inline constexpr const char* kCloseCaption = "X";
// The fixed English messages of the screen.
inline constexpr const char* kMsgSxNotFound = "File *.Sx Not Found,Abort Procedure";
inline constexpr const char* kMsgNewSxNameMissing = "File New *.Sx Not Found,Abort Procedure";
inline constexpr const char* kMsgBinDirNotFound = "Directory Bin Not Found,Abort Procedure";
inline constexpr const char* kMsgNotCreated = "File New Sx Not Create,Abort Procedure";
inline constexpr const char* kMsgFlashToolNotFound = "ChipLoader.exe Not Found, Procedure Aborted";
inline constexpr const char* kMsgFlashToolNotStarted =
    "ChipLoader.exe could not be started, Procedure Aborted";
// "Error file SX52917.sx not found", shown when the screen opens without a firmware file.
std::string firmwareNotFoundMessage(const std::string& firmwareName);
// A stop's message as the screen shows it: when a file of the program was not found (the
// firmware in MASTER, the flash tool beside the program), a second line names the folder where
// it was looked for, in the user's language; any other message stays as it is.
std::string withFolderLookedIn(const std::string& message, const AppState& state);
// "File bank1.bin Not Found,Abort Procedure"
std::string bankNotFoundMessage(int bank);

// Where the patch reads and writes. Every file is opened by its full path.
struct FirmwarePaths {
    std::filesystem::path firmware; // the firmware to patch (NomeFileSx)
    std::filesystem::path workDir;  // folder of the intermediate files "B1.sx" to "B5.sx"
    std::filesystem::path result;   // the patched file (NomeDirSxNew + NomeFileSxNew)
    std::filesystem::path binDir;   // the project's "bin" folder; empty when it does not exist
};

// The paths for a project: intermediate files in the project folder, the result there as
// "New_" + the firmware's file name, and the "bin" folder when it exists.
FirmwarePaths projectFirmwarePaths(const std::filesystem::path& projectDir,
                                   const std::filesystem::path& firmware);

// FormShow: the paths for MASTER/SX52917.sx and the open project. LbButton2 is enabled only when
// that firmware file exists; otherwise `error` is the message to show, with the MASTER folder in
// its second line.
struct FirmwareScreenSetup {
    FirmwarePaths paths;
    bool canExecute = false;
    std::string error;
};
FirmwareScreenSetup prepareFirmwareScreen(const AppState& state);

// Progress of the patch, for Avanzamento: `bank` (0-based) has read `done` of `total` bytes of
// its input. Reported when a bank starts, after each block of input and when it ends.
using PatchProgress = std::function<void(int bank, std::uint64_t done, std::uint64_t total)>;

// Insert_Bank's outcome.
struct BankResult {
    int result = -1;          // 1 inserted, 0 the input held no record of the range, -1 stopped
    std::size_t replaced = 0; // records of the range left out
    std::string message;      // why it stopped
};

// Insert_Bank: copies `input` to `output` line by line, with CR LF line ends; the first data
// record (S1, S2 or S3, its address read with the width of its type) inside the bank's range is
// replaced by the S2 lines of the bank file and every later one of the range is left out. Every
// other line is copied as it is. A data record inside either bank's range must be well-formed
// and must end inside it, and no record may reach into a range from below; such a line, a bank
// file of another size than 16384 bytes, or an input without an S9 line stops the bank (-1)
// with a message, and `output` is removed. The input is read once, in blocks. An `output`
// already there is removed first, never written through. A failed read or write stops with
// kMsgNotCreated and, on a line of its own, the file and the reason.
BankResult insertBank(int bank, const std::filesystem::path& output,
                      const std::filesystem::path& input, const FirmwarePaths& paths,
                      const PatchProgress& progress = {}, const ChunkWriter& writer = {});

// ExeModFileSxClick: bank 1 from the firmware into "B1.sx", bank 2 from "B1.sx" into "B2.sx",
// then "B2.sx" on through "B3.sx" and "B4.sx" to the result, which it replaces atomically.
// "B1.sx" to "B5.sx" are removed from the work folder at the end, whatever happened. On a stop
// the result keeps its earlier content and `message` says why.
struct PatchReport {
    std::vector<BankResult> banks; // the banks that ran, in order
    std::string message;           // empty when the result was written
    bool ok() const { return message.empty(); }
};
PatchReport patchFirmware(const FirmwarePaths& paths, const PatchProgress& progress = {},
                          const ChunkWriter& writer = {});

// How the flash tool receives the file and the port: on Windows one parameter text, the quoted
// path and the port index; elsewhere two arguments, the path and the index.
#ifdef _WIN32
inline constexpr bool kFlashToolTakesOneText = true;
#else
inline constexpr bool kFlashToolTakesOneText = false;
#endif
struct FlashToolCall {
    std::filesystem::path program;
    std::string parameters;             // when one text
    std::vector<std::string> arguments; // otherwise
};
FlashToolCall flashToolCall(const std::filesystem::path& programDir,
                            const std::filesystem::path& result, int portIndex,
                            bool oneText = kFlashToolTakesOneText);

// ExeUpdateFirClick: starts ChipLoader.exe from the program folder on the result without
// waiting. Returns the message to show; empty when the tool was started.
std::string startFlashTool(Launcher& launcher, const std::filesystem::path& programDir,
                           const std::filesystem::path& result, int portIndex,
                           bool oneText = kFlashToolTakesOneText);

// LbButton2Click: the patch, then the flash tool, which is not started when the patch stopped.
// Returns the message to show; empty when the tool was started.
std::string generateFirmware(Launcher& launcher, const std::filesystem::path& programDir,
                             const FirmwarePaths& paths, int portIndex,
                             const PatchProgress& progress = {},
                             bool oneText = kFlashToolTakesOneText);

} // namespace kw::update
