// The update tools started through the real launcher from a program folder: small scripts stand
// in for "ChipLoader.exe" and "Lan_Loader.exe" and record the arguments they receive.
#include "core/update/ethernet_update.h"
#include "core/update/firmware_update.h"
#include "platform/qt_launcher.h"
#include "core/system_clock.h"
#include "support/test_files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kw::platform {
namespace {

namespace fs = std::filesystem;

// A tool that writes each of its arguments on a line of `record`, then "end".
void writeTool(const fs::path& tool, const fs::path& record) {
    test::writeBytes(tool, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" +
                               record.string() + ".part\"\necho end >> \"" + record.string() +
                               ".part\"\nmv \"" + record.string() + ".part\" \"" + record.string() +
                               "\"\n");
    fs::permissions(tool, fs::perms::owner_all, fs::perm_options::add);
}

// The record of a tool started without waiting, once it has written it (at most 10 s).
std::string awaitRecord(const fs::path& record) {
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::readBytes(record);
}

TEST(ToolStart, FlashToolGetsTheFileAndThePortIndexAsTwoArguments) {
    test::TempDir dir;
    const fs::path result = dir.path() / "Plant 1" / "New_SX52917.sx";
    test::writeBytes(result, "S9030000FC\r\n");
    writeTool(dir.path() / "ChipLoader.exe", dir.path() / "flash.txt");
    QtLauncher launcher;
    EXPECT_EQ(
        update::startFlashTool(launcher, dir.path(), result, update::portIndex("COM3"), false), "");
    EXPECT_EQ(awaitRecord(dir.path() / "flash.txt"), result.string() + "\n2\nend\n");
}

TEST(ToolStart, FlashToolThatCannotRunIsNamed) {
    test::TempDir dir;
    const fs::path result = dir.path() / "New_SX52917.sx";
    test::writeBytes(result, "S9030000FC\r\n");
    test::writeBytes(dir.path() / "ChipLoader.exe", "MZ, not for this system"); // no exec bit
    QtLauncher launcher;
    EXPECT_EQ(update::startFlashTool(launcher, dir.path(), result, 0, false),
              "ChipLoader.exe could not be started, Procedure Aborted");
}

TEST(ToolStart, EthernetToolStartsWithoutArgumentsAfterTheJob) {
    test::TempDir dir;
    AppState state;
    state.setProgramDir(dir.path());
    state.Project_Dir = state.Projects_Dir / "Plant1";
    writeTool(dir.path() / "Lan_Loader.exe", dir.path() / "lan.txt");
    QtLauncher launcher;
    SystemClock clock;
    const update::EthernetUpdateResult r =
        update::updateOverEthernet(state, "127.0.0.1", {}, launcher, clock);
    EXPECT_EQ(r.kind, update::EthernetUpdateResult::Kind::ToolEnded);
    EXPECT_EQ(test::readBytes(dir.path() / "lan.txt"), "end\n"); // waited for: already written
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Lan_Loader.xml"));

    fs::remove(dir.path() / "Lan_Loader.exe");
    EXPECT_EQ(update::updateOverEthernet(state, "127.0.0.1", {}, launcher, clock).kind,
              update::EthernetUpdateResult::Kind::ToolNotStarted);
}

} // namespace
} // namespace kw::platform
