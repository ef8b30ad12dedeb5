// kw52917 check: every problem of a project, its exit status, and the JSON for tools.
#include "cli_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::runInProcess;

// A clean project exits 0 and prints only the count line.
TEST(CheckCommand, ProjectMadeWithTheScreensHasNoProblem) {
    const CliResult r = runInProcess({"check", test::fixture("projects/plant1").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "0 problem(s) found\n");
}

// Problems give exit status 1: one "file:row N: message" line each, grouped by file, then the
// count.
TEST(CheckCommand, ListsEveryProblemThenTheCount) {
    const CliResult r =
        runInProcess({"check", test::fixture("projects/identifiers_out_of_range").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "RCobDef.xml:row 1: Error row 1!! Cob-ID must be between 0 and 2048\n"
              "RCobDef.xml:row 2: Error row 2!! Cob-ID must be between 0x00000000 and 0x1FFFFFFF\n"
              "RCobDef.xml:row 3: Error row 3!! Cob-ID must be between 0 and 2048\n"
              "RInfoCob.xml:row 1: Error!! Index of Modbus Register must be between 0 and 65535\n"
              "RInfoCob.xml:row 2: the frame number is not between 1 and 4\n"
              "RInfoCob.xml:row 3: the frame number is not between 1 and 4\n"
              "RInfoCob.xml:row 4: byte 15 lies beyond the 8 data bytes of frame 1\n"
              "7 problem(s) found\n");
}

// A problem tied to a field rather than a row has "row": null in the JSON array.
TEST(CheckCommand, JsonForTools) {
    const CliResult r = runInProcess(
        {"check", test::fixture("projects/ethernet_2_0b").string(), "--format", "json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "[\n {\"file\": \"ParGen.xml\", \"row\": null, \"field\": \"Ethernet_IP1\", "
                     "\"message\": \"Error! Ethernet - IP Address 1 must be a number between 0 "
                     "and 255.\"}\n]\n");
}

// A path that does not exist, a missing project argument and an unknown format all exit 2; the
// first error names the path.
TEST(CheckCommand, ProjectThatCannotBeReadExitsTwo) {
    const test::TempDir dir;
    const CliResult missing = runInProcess({"check", (dir.path() / "nothing").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("nothing"), std::string::npos) << missing.err;
    EXPECT_EQ(runInProcess({"check"}).code, 2);
    EXPECT_EQ(runInProcess({"check", dir.path().string(), "--format", "xml"}).code, 2);
}

} // namespace
} // namespace kw::cli
