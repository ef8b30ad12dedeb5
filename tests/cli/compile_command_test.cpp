// kw52917 compile: the nine files of a project, reproducible with --time, nothing on an error.
#include "cli/clocks.h"
#include "cli_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

using test::CliResult;
using test::runInProcess;

// A copy of a fixture project in a temporary folder, removed afterwards.
class ProjectCopy {
public:
    // m_root is declared before m_dir, so the temporary folder exists before m_dir is built from
    // its path. Swapping the two members would read a TempDir that is not yet constructed. The
    // project goes into a subfolder whose name holds a space.
    explicit ProjectCopy(const std::string& fixture) : m_dir(m_root.path() / "Plant 1") {
        fs::copy(test::fixture("compile/" + fixture), m_dir, fs::copy_options::recursive);
    }
    const fs::path& dir() const { return m_dir; }
    const fs::path& root() const { return m_root.path(); }
    // Maps each file name in the project's bin folder to its bytes. The map is empty when no bin
    // folder exists.
    std::map<std::string, std::string> binFiles() const {
        std::map<std::string, std::string> files;
        if (!fs::is_directory(m_dir / "bin"))
            return files;
        for (const auto& e : fs::directory_iterator(m_dir / "bin"))
            files[e.path().filename().string()] = test::readBytes(e.path());
        return files;
    }

private:
    test::TempDir m_root;
    fs::path m_dir;
};

// Runs the real program, with its output in files beside the project.
CliResult runProgram(const ProjectCopy& p, const std::vector<std::string>& args) {
    return test::runProgram(args, p.root());
}

// Expected sizes of the eight binary images. bankg.c is text and is checked by its line count
// instead.
const std::map<std::string, std::size_t> kSizes{
    {"bank1.bin", 16384},       {"bank2.bin", 16384},        {"bank3.bin", 16384},
    {"bank4.bin", 16384},       {"bank5.bin", 16384},        {"bank_K60.bin", 73728},
    {"bank_ESP32_1.bin", 2048}, {"bank_ESP32_2.bin", 71680},
};

TEST(CompileCommand, WritesAndListsTheNineFiles) {
    ProjectCopy p("plant1");
    const CliResult r =
        runProgram(p, {"compile", p.dir().string(), "--time", "2024-03-01T14:05:09"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The output lists the nine written paths in this fixed order, one per line.
    std::string expected;
    for (const char* name : {"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin",
                             "bankg.c", "bank_K60.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        expected += (p.dir() / "bin" / name).string() + "\n";
    EXPECT_EQ(r.out, expected);

    const auto files = p.binFiles();
    ASSERT_EQ(files.size(), 9u);
    for (const auto& [name, size] : kSizes)
        EXPECT_EQ(files.at(name).size(), size) << name;
    const std::string& bankSource = files.at("bankg.c");
    std::size_t lines = 0;
    // Counts CRLF pairs, stepping 2 past each match, so bankg.c must hold 2052 CRLF-ended lines.
    for (std::size_t at = bankSource.find("\r\n"); at != std::string::npos;
         at = bankSource.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 2052u);

    // The worked example: identifier 0x181 at frame position 0, register 100 with PosComp 33,
    // and the packed date and time of --time.
    const std::string& bank1 = files.at("bank1.bin");
    // 770 is 2 × 0x181 (2 × 385): the two-byte lookup slot of identifier 0x181, which must hold
    // frame position 0.
    EXPECT_EQ(bank1.substr(770, 2), std::string("\0\0", 2));
    // The receive map record: register 100 as 0x64 0x00 little-endian, then frame number 1, then
    // PosComp 33 (0x21).
    EXPECT_EQ(bank1.substr(4352, 4), std::string("\x64\x00\x01\x21", 4));
    // The --time value, packed as two little-endian 16-bit values: 0x0998 at 16020 and 0x20AE at
    // 16022.
    EXPECT_EQ(bank1.substr(16020, 4), std::string("\x98\x09\xAE\x20", 4)); // 2456, 8366
}

// The same --time must give identical bank files wherever --time stands among the arguments. Two
// seconds later bank1.bin changes, because it holds the time, while bank_K60.bin stays the same.
TEST(CompileCommand, FixedTimeMakesRunsByteIdentical) {
    ProjectCopy p("plant1");
    const std::vector<std::string> args{"compile", p.dir().string(), "--time",
                                        "2024-03-01T14:05:09"};
    ASSERT_EQ(runInProcess(args).code, 0);
    const auto first = p.binFiles();
    ASSERT_EQ(runInProcess({"compile", "--time", "2024-03-01T14:05:09", p.dir().string()}).code, 0);
    EXPECT_EQ(p.binFiles(), first);

    ASSERT_EQ(runInProcess({"compile", p.dir().string(), "--time", "2024-03-01T14:05:11"}).code, 0);
    const auto later = p.binFiles();
    EXPECT_NE(later.at("bank1.bin"), first.at("bank1.bin"));
    EXPECT_EQ(later.at("bank_K60.bin"), first.at("bank_K60.bin"));
}

// Row 2 of the fixture's RCobDef.xml lacks CobID. The run must fail with exactly this message and
// must not create the bin folder.
TEST(CompileCommand, ErrorIsReportedAndNothingIsWritten) {
    ProjectCopy p("frame_without_cobid");
    const CliResult r = runProgram(p, {"compile", p.dir().string()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kw52917 compile: RCobDef.xml row 2: attribute \"CobID\" is missing\n");
    EXPECT_FALSE(fs::exists(p.dir() / "bin"));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* errPart;
};

class CompileUsage : public ::testing::TestWithParam<UsageCase> {};

// Exit 2 is required even though folder "a" doesn't exist, so argument errors take precedence over
// the missing-folder error, which exits with 1.
TEST_P(CompileUsage, IsRejectedWithoutWriting) {
    const CliResult r = runInProcess(GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().errPart), std::string::npos) << r.err;
}

// --time accepts only the exact form YYYY-MM-DDTHH:MM:SS with a real calendar date and an hour
// from 00 to 23. A space instead of T, 30 February and hour 24 are each rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompileUsage,
    ::testing::Values(
        UsageCase{"no_folder", {"compile"}, "the project folder is missing"},
        UsageCase{"two_folders", {"compile", "a", "b"}, "unexpected argument \"b\""},
        UsageCase{"time_without_value", {"compile", "a", "--time"}, "--time needs a date and time"},
        UsageCase{"time_with_space",
                  {"compile", "a", "--time", "2024-03-01 14:05:09"},
                  "YYYY-MM-DDTHH:MM:SS"},
        UsageCase{"february_30",
                  {"compile", "a", "--time", "2024-02-30T00:00:00"},
                  "YYYY-MM-DDTHH:MM:SS"},
        UsageCase{
            "hour_24", {"compile", "a", "--time", "2024-02-01T24:00:00"}, "YYYY-MM-DDTHH:MM:SS"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing project folder gives exit 1, a run error rather than a usage error, and the run must
// not create the folder.
TEST(CompileCommand, MissingProjectFolderFails) {
    const CliResult r = runInProcess({"compile", "/nonexistent/kw52917/project"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(
        r.err,
        "kw52917 compile: The project folder \"/nonexistent/kw52917/project\" does not exist\n");
    EXPECT_FALSE(fs::exists("/nonexistent/kw52917"));
}

TEST(CompileCommand, HelpListsItWithAnExample) {
    const CliResult r = runInProcess({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("compile PROJECT_DIR [--time YYYY-MM-DDTHH:MM:SS]"), std::string::npos);
    EXPECT_NE(r.out.find("Example: kw52917 compile "), std::string::npos);
}

// 2024 is a leap year, so 29 February is accepted, while 2023 is not. Month 13 is rejected, and so
// is a one-digit second, so the seconds need two digits.
TEST(ParseLocalDateTime, AcceptsLeapDays) {
    const auto t = parseLocalDateTime("2024-02-29T23:59:59");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->day, 29);
    EXPECT_EQ(t->second, 59);
    EXPECT_FALSE(parseLocalDateTime("2023-02-29T00:00:00"));
    EXPECT_FALSE(parseLocalDateTime("2024-13-01T00:00:00"));
    EXPECT_FALSE(parseLocalDateTime("2024-03-01T14:05:9"));
}

} // namespace
} // namespace kw::cli
