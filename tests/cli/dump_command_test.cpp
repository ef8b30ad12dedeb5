// kw52917 dump through the real program: the images of a project compiled by kw52917 compile,
// a whole "bin" folder at once, and the files it cannot decode.
#include "cli_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

using test::CliResult;

// The fixture project Plant1 compiled by the program into its "bin" folder.
class CompiledPlant {
public:
    // The fixture is copied into a temporary folder so that compiling and the later overwrites
    // never touch the fixture itself. The fixed --time makes the compile date in the images
    // repeatable.
    CompiledPlant() : m_dir(m_root.path() / "Plant1") {
        fs::copy(test::fixture("projects/plant1"), m_dir, fs::copy_options::recursive);
        const CliResult r = run({"compile", m_dir.string(), "--time", "2024-03-01T14:05:09"});
        EXPECT_EQ(r.code, 0) << r.err;
    }
    std::string file(const std::string& name) const { return (m_dir / "bin" / name).string(); }
    // The program runs with the temporary root as its working directory.
    CliResult run(const std::vector<std::string>& args) const {
        return test::runProgram(args, m_root.path());
    }

private:
    // m_root must stay declared before m_dir: members are built in declaration order, and m_dir's
    // initializer reads m_root.path().
    test::TempDir m_root;
    fs::path m_dir;
};

// Each dump is checked only for the listed lines, not for its full output.
TEST(DumpCommand, ShowsWhatTheDeviceReceives) {
    const CompiledPlant plant;
    const struct {
        const char* file;
        std::vector<const char*> parts;
    } cases[] = {
        {"bank1.bin",
         {"  CAN bit rate:                      1000000 bit/s\n",
          "  Serial:                            115200 8N1, RS232\n",
          "  Compiled:                          2024-03-01 14:05:08 (packed date 2456, time "
          "8366)\n",
          "  0x181   1\n", "  1    100       1      2          1         33\n"}},
        {"bank_K60.bin",
         {"  IP address:                        192.168.0.5\n",
          "  1      0x181   11-bit  8          0 ms      0 ms            -\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult r = plant.run({"dump", plant.file(c.file)});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        for (const char* part : c.parts)
            EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin:\n" << r.out;
    }
}

// Dumping several files at once must equal each file dumped alone, joined with exactly one blank
// line. bankg.c is among the image files.
TEST(DumpCommand, AWholeFolderAtOnceOneBlankLineApart) {
    const CompiledPlant plant;
    std::vector<std::string> args = {"dump"};
    for (const char* name : {"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin",
                             "bankg.c", "bank_K60.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        args.push_back(plant.file(name));
    const CliResult all = plant.run(args);
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.err, "");
    std::string expected;
    // i starts at 1 to skip "dump" itself, and the separator goes before every output but the
    // first.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const CliResult one = plant.run({"dump", args[i]});
        expected += (i > 1 ? "\n" : "") + one.out;
    }
    EXPECT_EQ(all.out, expected);
}

// bank1.bin is cut to 10 bytes, and bank9.bin has 16384 bytes but a name that is not an image
// name. Both are reported on standard error in argument order and make the exit code 2, while
// bank3.bin is still dumped.
TEST(DumpCommand, AFileItCannotDecodeFailsWithItsNameAndTheOthersAreStillShown) {
    const CompiledPlant plant;
    test::writeBytes(plant.file("bank1.bin"), std::string(10, '\0'));
    test::writeBytes(plant.file("bank9.bin"), std::string(16384, '\0'));
    const CliResult r = plant.run(
        {"dump", plant.file("bank1.bin"), plant.file("bank3.bin"), plant.file("bank9.bin")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "kw52917 dump: \"" + plant.file("bank1.bin") +
                         "\" has 10 bytes, but bank1.bin has 16384: the file is truncated\n"
                         "kw52917 dump: \"" +
                         plant.file("bank9.bin") +
                         "\" is no image file name; the image files are bank1.bin, bank2.bin, "
                         "bank3.bin, bank4.bin, bank5.bin, bankg.c, bank_K60.bin, "
                         "bank_ESP32_1.bin, bank_ESP32_2.bin\n");
    EXPECT_EQ(r.out, "bank3.bin: bank 3 of the bank image (device without Ethernet port), 16384 "
                     "bytes\n\nUnused: all 16384 bytes are 0\n");
}

TEST(DumpCommand, WithoutAFileOrWithAnOptionShowsTheUsage) {
    const CliResult none = test::runInProcess({"dump"});
    EXPECT_EQ(none.code, 2);
    // rfind with position 0 checks that standard error starts with this text, which here is the
    // message followed by the usage.
    EXPECT_EQ(none.err.rfind("kw52917 dump: the image file is missing\nUsage: kw52917", 0), 0u)
        << none.err;
    const CliResult option = test::runInProcess({"dump", "bank1.bin", "--hex"});
    EXPECT_EQ(option.code, 2);
    EXPECT_EQ(option.err.rfind("kw52917 dump: unexpected argument \"--hex\"\nUsage: kw52917", 0),
              0u)
        << option.err;
    EXPECT_EQ(option.out, "");
    const CliResult help = test::runInProcess({"dump", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Example: kw52917 dump "), std::string::npos);
}

} // namespace
} // namespace kw::cli
