// kw52917 patch-firmware and job-file: the firmware of a compiled project and the Ethernet
// update's job document, as the two update screens make them.
#include "cli/cli_support.h"
#include "core/update/ethernet_update.h"
#include "support/srecord_text.h"

#include <gtest/gtest.h>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

using test::CliResult;
using test::readBytes;
using test::runInProcess;
using test::writeBytes;

// Bank 1 spans 0x388000 to 0x38BFFF, which is 16384 bytes, so its 512 records carry 32 bytes each.
// Test 1 checks exactly that record length.
const std::string kBank1Line =
    "bank 1 (0x388000 to 0x38BFFF): 512 records replaced by the 512 records of bank1.bin\n";
const std::string kBank2Line =
    "bank 2 (0x398000 to 0x39BFFF): 512 records replaced by the 512 records of bank2.bin\n";

// A project compiled by kw52917 compile, and a firmware covering both banks.
class UpdateCommands : public ::testing::Test {
protected:
    // Compiles with a fixed --time so the bank files do not depend on the clock. It then writes a
    // firmware whose records run from 0x380000 to 0x3A0000, which covers both bank ranges.
    void SetUp() override {
        fs::copy(test::fixture("compile/plant1"), project, fs::copy_options::recursive);
        const CliResult compiled =
            runInProcess({"compile", project.string(), "--time", "2024-03-01T14:05:09"});
        // A fatal failure in SetUp skips the test body, so no test runs against a project that
        // failed to compile.
        ASSERT_EQ(compiled.code, 0) << compiled.err;
        writeBytes(firmware, test::firmwareText(0x380000, 0x3A0000));
    }
    // dir is declared before project and firmware, so it is constructed first and both paths can
    // be built from dir.path() in their initializers.
    test::TempDir dir;
    const fs::path project = dir.path() / "Plant1";
    const fs::path firmware = dir.path() / "MASTER" / "SX52917.sx";
};

TEST_F(UpdateCommands, PatchFirmwarePrintsTheRecordsReplacedPerBank) {
    const CliResult r =
        test::runProgram({"patch-firmware", project.string(), firmware.string()}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Without -o, the patched firmware goes into the project folder as New_SX52917.sx.
    const fs::path result = project / "New_SX52917.sx";
    EXPECT_EQ(r.out, kBank1Line + kBank2Line + "written: " + result.string() + "\n");
    const std::string patched = readBytes(result);
    // The sizes can only match if every replaced record keeps the length of the record it
    // replaces.
    EXPECT_EQ(patched.size(), readBytes(firmware).size());
    // The first line of bank 1 holds the start of bank1.bin, the frame lookup table.
    const std::string bank1 = readBytes(project / "bin" / "bank1.bin");
    // The record at 0x388000 must hold the first 32 bytes of bank1.bin and end with CRLF.
    EXPECT_NE(patched.find(
                  test::s2(0x388000, std::vector<std::uint8_t>(bank1.begin(), bank1.begin() + 32)) +
                  "\r\n"),
              std::string::npos);
}

TEST_F(UpdateCommands, PatchFirmwareWritesWhereToldAndSaysWhatItLeftOut) {
    // The records stop at 0x390000, below bank 2's start of 0x398000. Bank 2 therefore has no
    // record, bank2.bin is reported as not inserted, and the run still exits with 0.
    writeBytes(firmware, test::firmwareText(0x380000, 0x390000)); // no bank 2 record
    const fs::path out = dir.path() / "out.sx";
    const CliResult r =
        runInProcess({"patch-firmware", project.string(), firmware.string(), "-o", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, kBank1Line +
                         "bank 2 (0x398000 to 0x39BFFF): no record in the range, bank2.bin not "
                         "inserted\n" +
                         "written: " + out.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(out));
    // With -o, the default output name in the project folder is not created.
    EXPECT_FALSE(fs::exists(project / "New_SX52917.sx"));
}

TEST_F(UpdateCommands, PatchFirmwareStopsWithTheMessageAndKeepsTheEarlierFile) {
    // An earlier output file exists and bank2.bin is missing. Bank 1 is still reported before the
    // stop, the exit code is 1, and the earlier file keeps its content.
    writeBytes(project / "New_SX52917.sx", "earlier");
    fs::remove(project / "bin" / "bank2.bin");
    const CliResult r = runInProcess({"patch-firmware", project.string(), firmware.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, kBank1Line + "bank 2 (0x398000 to 0x39BFFF): stopped\n");
    EXPECT_EQ(r.err, "kw52917 patch-firmware: File bank2.bin Not Found,Abort Procedure\n");
    EXPECT_EQ(readBytes(project / "New_SX52917.sx"), "earlier");
}

TEST_F(UpdateCommands, PatchFirmwareRefusesBadArguments) {
    const CliResult noFirmware =
        runInProcess({"patch-firmware", project.string(), (dir.path() / "none.sx").string()});
    // Missing input paths exit with 1 and quote the path in the message.
    EXPECT_EQ(noFirmware.code, 1);
    EXPECT_EQ(noFirmware.err, "kw52917 patch-firmware: no firmware file \"" +
                                  (dir.path() / "none.sx").string() + "\"\n");
    const CliResult noProject =
        runInProcess({"patch-firmware", (dir.path() / "none").string(), firmware.string()});
    EXPECT_EQ(noProject.code, 1);
    EXPECT_EQ(noProject.err, "kw52917 patch-firmware: no project folder \"" +
                                 (dir.path() / "none").string() + "\"\n");
    // Usage errors exit with 2: a missing firmware argument, -o without a value, and an unknown
    // option.
    EXPECT_EQ(runInProcess({"patch-firmware", project.string()}).code, 2);
    EXPECT_EQ(runInProcess({"patch-firmware", project.string(), firmware.string(), "-o"}).code, 2);
    EXPECT_EQ(runInProcess({"patch-firmware", project.string(), firmware.string(), "--x"}).code, 2);
}

TEST_F(UpdateCommands, JobFileIsTheScreensDocument) {
    const fs::path out = dir.path() / "job.xml";
    // The trailing slash on the project path must not matter, because the expected document is
    // built from project without it.
    const CliResult r = test::runProgram({"job-file", project.string() + "/", "--ip", "10.0.0.7",
                                          "--no-firmware", "--no-read-config", "-o", out.string()},
                                         dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "written: " + out.string() + "\n");
    // The firmware files come from MASTER beside kw52917.
    const fs::path master = fs::path(KW_CLI_PATH).parent_path() / "MASTER";
    // The output must equal update::jobDocument byte for byte. The four flags follow from
    // --no-firmware and --no-read-config, and the other boxes stay set.
    EXPECT_EQ(readBytes(out),
              update::jobDocument("10.0.0.7", {false, true, true, false}, master, project));
}

TEST_F(UpdateCommands, JobFileOptionsClearTheirBoxes) {
    const fs::path out = dir.path() / "job.xml";
    // The blanks around the address are dropped before it goes into IP_Address_Dev.
    ASSERT_EQ(runInProcess({"job-file", project.string(), "--ip", " 192.168.2.205 ", "--no-config",
                            "--no-read-firmware", "-o", out.string()})
                  .code,
              0);
    const std::string job = readBytes(out);
    EXPECT_NE(job.find("<IP_Address_Dev>192.168.2.205</IP_Address_Dev>"), std::string::npos);
    // With --no-config, bank_K60.bin is left out while sim52917.sim still appears. With
    // --no-read-firmware, no Ope_Read_Back element holds 1.
    EXPECT_EQ(job.find("bank_K60.bin"), std::string::npos);
    EXPECT_NE(job.find("sim52917.sim"), std::string::npos);
    EXPECT_NE(job.find("<Ope_Read_Back>0</Ope_Read_Back>"), std::string::npos);
    EXPECT_EQ(job.find("<Ope_Read_Back>1</Ope_Read_Back>"), std::string::npos);
}

TEST_F(UpdateCommands, JobFileRefusesAnAddressOutOfRange) {
    const fs::path out = dir.path() / "job.xml";
    const CliResult r =
        runInProcess({"job-file", project.string(), "--ip", "10.0.0.300", "-o", out.string()});
    // An address part above 255 is a usage error: exit code 2, the rule stated in the message, and
    // no file written. A missing --ip and --ip without a value also give 2.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "kw52917 job-file: \"10.0.0.300\" is no IP address A.B.C.D (parts 0 to "
                     "255)\n");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(runInProcess({"job-file", project.string(), "-o", out.string()}).code, 2);
    EXPECT_EQ(runInProcess({"job-file", project.string(), "--ip"}).code, 2);
    const CliResult noProject = runInProcess(
        {"job-file", (dir.path() / "none").string(), "--ip", "10.0.0.7", "-o", out.string()});
    // A missing project folder exits with 1 rather than 2, and it also writes no file.
    EXPECT_EQ(noProject.code, 1);
    EXPECT_FALSE(fs::exists(out));
}

TEST(UpdateCommandsHelp, ShowsBothWithAnExample) {
    const CliResult r = runInProcess({"--help"});
    EXPECT_NE(r.out.find("  patch-firmware PROJECT_DIR FIRMWARE.sx [-o OUT.sx]\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Example: kw52917 patch-firmware PROJECTS/Plant1 MASTER/SX52917.sx\n"),
              std::string::npos);
    // The job-file usage line is matched only up to --no-config, so further options may follow it.
    EXPECT_NE(r.out.find("  job-file PROJECT_DIR --ip A.B.C.D [--no-firmware] [--no-config]"),
              std::string::npos);
    EXPECT_NE(r.out.find("Example: kw52917 job-file PROJECTS/Plant1 --ip 192.168.2.205"),
              std::string::npos);
}

} // namespace
} // namespace kw::cli
