// kw52917 dbc-list: the messages and signals of a DBC file as text or JSON, the lines it cannot
// read on standard error, and the files it cannot read at all.
#include "cli_support.h"

#include <gtest/gtest.h>

namespace kw::cli {
namespace {

using test::CliResult;
using test::fixture;

// Every test here except TheProgramExitsWithTheCodes goes through this wrapper. It runs the
// command with test::runInProcess and returns its exit code, standard output and standard error.
CliResult runCli(const std::vector<std::string>& args) {
    return test::runInProcess(args);
}

// Messages and signals must come out in the order of the file. The ids are decimal here, and the
// text test shows the same values in hex: 385 is 0x181 and 218103808 is 0xD000000. Diagnostics has
// no sender and no cycle time, so its senders are an empty array and its cycle_time_ms is null.
// Flags (3 bits) and the multiplexed Level and Volume are the only signals with mappable false.
TEST(DbcList, JsonListsMessagesAndSignalsInFileOrder) {
    const CliResult r = runCli({"dbc-list", fixture("dbc/plant_network.dbc"), "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "[\n"
        " {\"name\": \"EngineStatus\", \"id\": 385, \"extended\": false, \"length\": 8, "
        "\"senders\": [\"Engine\", \"Gateway\"], \"cycle_time_ms\": 100, \"problems\": [], "
        "\"signals\": [\n"
        "  {\"name\": \"Speed\", \"start\": 0, \"length\": 16, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true},\n"
        "  {\"name\": \"Temperature\", \"start\": 16, \"length\": 8, \"byte_order\": "
        "\"little_endian\", \"signed\": true, \"multiplexed\": false, \"mappable\": true},\n"
        "  {\"name\": \"Pressure\", \"start\": 31, \"length\": 16, \"byte_order\": \"big_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true},\n"
        "  {\"name\": \"Flags\", \"start\": 48, \"length\": 3, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": false}\n"
        " ]},\n"
        " {\"name\": \"GatewayData\", \"id\": 218103808, \"extended\": true, \"length\": 8, "
        "\"senders\": [\"Gateway\"], \"cycle_time_ms\": 500, \"problems\": [], \"signals\": [\n"
        "  {\"name\": \"Mode\", \"start\": 0, \"length\": 8, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true},\n"
        "  {\"name\": \"Level\", \"start\": 8, \"length\": 16, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": true, \"mappable\": false},\n"
        "  {\"name\": \"Volume\", \"start\": 8, \"length\": 16, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": true, \"mappable\": false}\n"
        " ]},\n"
        " {\"name\": \"Diagnostics\", \"id\": 1024, \"extended\": true, \"length\": 4, "
        "\"senders\": [], \"cycle_time_ms\": null, \"problems\": [], \"signals\": [\n"
        "  {\"name\": \"Code\", \"start\": 7, \"length\": 8, \"byte_order\": \"big_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true}\n"
        " ]}\n"
        "]\n");
}

// Register bytes are counted from 1. Speed at start 0 takes bytes 1 and 2, with the high byte at
// 2. Temperature at start 16 is byte 3 (16 / 8 = 2, plus 1). Big-endian Pressure at start 31 puts
// its high byte first, at byte 4. The word "sender" is plural only for two or more senders, and
// "no sender" is used when there is none. The "every N ms" part is left out when there is no cycle
// time.
TEST(DbcList, TextShowsRegisterBytesAndReasons) {
    const CliResult r = runCli({"dbc-list", fixture("dbc/plant_network.dbc")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "EngineStatus  0x181 standard, 8 bytes, senders Engine, Gateway, every 100 ms\n"
              "  Speed: start 0, 16 bits, little endian, unsigned; register: high byte 2, low "
              "byte 1\n"
              "  Temperature: start 16, 8 bits, little endian, signed; register: low byte 3\n"
              "  Pressure: start 31, 16 bits, big endian, unsigned; register: high byte 4, low "
              "byte 5\n"
              "  Flags: start 48, 3 bits, little endian, unsigned; not mappable. It has 3 bits; a "
              "register takes 8 or 16.\n"
              "GatewayData  0xD000000 extended, 8 bytes, sender Gateway, every 500 ms\n"
              "  Mode: start 0, 8 bits, little endian, unsigned, multiplexer; register: low byte "
              "1\n"
              "  Level: start 8, 16 bits, little endian, unsigned, multiplexed (0); not mappable. "
              "It appears only for some multiplexer values.\n"
              "  Volume: start 8, 16 bits, little endian, unsigned, multiplexed (1); not mappable. "
              "It appears only for some multiplexer values.\n"
              "Diagnostics  0x400 extended, 4 bytes, no sender\n"
              "  Code: start 7, 8 bits, big endian, unsigned; register: low byte 1\n");
    // Without --format the output must be identical to --format text, so text is the default.
    EXPECT_EQ(runCli({"dbc-list", fixture("dbc/plant_network.dbc"), "--format", "text"}).out,
              r.out);
}

// A line that cannot be read does not stop the listing. It goes to standard error with the file
// name and line number, the exit code stays 0, and the message Second after it is still listed.
// NotExtended is listed with an entry in problems because its id 4096 (0x1000) is above 0x7FF
// while it is marked standard.
TEST(DbcList, BrokenLineOnStandardErrorAndTheRestListed) {
    const std::string file = fixture("dbc/broken_line_keeps_later_messages.dbc");
    const CliResult r = runCli({"dbc-list", file, "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, file + ": Line 7: the SG_ entry cannot be read (a byte order and sign such as "
                            "@1+ expected, \"1\" found); it is skipped.\n");
    EXPECT_EQ(
        r.out,
        "[\n"
        " {\"name\": \"First\", \"id\": 100, \"extended\": false, \"length\": 8, \"senders\": "
        "[\"Engine\"], \"cycle_time_ms\": null, \"problems\": [], \"signals\": [\n"
        "  {\"name\": \"A\", \"start\": 0, \"length\": 8, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true},\n"
        "  {\"name\": \"B\", \"start\": 16, \"length\": 16, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true}\n"
        " ]},\n"
        " {\"name\": \"NotExtended\", \"id\": 4096, \"extended\": false, \"length\": 8, "
        "\"senders\": [\"Engine\"], \"cycle_time_ms\": null, \"problems\": [\"The identifier "
        "0x1000 is above 0x7FF, but the message is not marked as extended; it cannot be "
        "imported.\"], \"signals\": [\n"
        "  {\"name\": \"C\", \"start\": 0, \"length\": 8, \"byte_order\": \"little_endian\", "
        "\"signed\": false, \"multiplexed\": false, \"mappable\": true}\n"
        " ]},\n"
        " {\"name\": \"Second\", \"id\": 200, \"extended\": false, \"length\": 2, \"senders\": "
        "[\"Gateway\"], \"cycle_time_ms\": null, \"problems\": [], \"signals\": [\n"
        "  {\"name\": \"D\", \"start\": 7, \"length\": 16, \"byte_order\": \"big_endian\", "
        "\"signed\": true, \"multiplexed\": false, \"mappable\": true}\n"
        " ]}\n"
        "]\n");

    // Text mode must report the same unreadable line on standard error. A message problem appears
    // as an indented "! " line right after its message header.
    const CliResult text = runCli({"dbc-list", file});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.err, r.err);
    EXPECT_NE(text.out.find("NotExtended  0x1000 standard, 8 bytes, sender Engine\n"
                            "  ! The identifier 0x1000 is above 0x7FF, but the message is not "
                            "marked as extended; it cannot be imported.\n"),
              std::string::npos)
        << text.out;
}

TEST(DbcList, JsonEscapesQuotesBackslashesAndControlCharactersKeepingUtf8) {
    const CliResult r = runCli({"dbc-list", fixture("dbc/json_escapes.dbc"), "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "[\n"
              " {\"name\": \"Say \\\"hi\\\"\\\\ tab\\there\\nnew line \\u0001 caf\xC3\xA9\", "
              "\"id\": 1, \"extended\": false, \"length\": 8, \"senders\": [\"E\"], "
              "\"cycle_time_ms\": null, \"problems\": [], \"signals\": []}\n"
              "]\n");
}

// Names read from a Windows-1252 file must come out as UTF-8: é is written as the two bytes C3 A9.
TEST(DbcList, Windows1252NamesPrintAsUtf8) {
    const CliResult r =
        runCli({"dbc-list", fixture("dbc/windows1252_names.dbc"), "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("{\"name\": \"Temp\xC3\xA9rature\", \"id\": 1,"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"senders\": [\"Moteur\"]"), std::string::npos);
    // The literal is split after \xA9 because a hex escape takes every following hex digit, and
    // the "c" of "cision" would otherwise become part of it.
    EXPECT_NE(r.out.find("{\"name\": \"Pr\xC3\xA9"
                         "cision\", \"start\": 0,"),
              std::string::npos);
}

// A file with entries but no message gives an empty JSON array, and in text mode no output at all.
TEST(DbcList, EmptyFileListIsAnEmptyArray) {
    const test::TempDir dir;
    const auto file = dir.path() / "nodes_only.dbc";
    test::writeBytes(file, "VERSION \"\"\nBU_: A B\n");
    const CliResult r = runCli({"dbc-list", file.string(), "--format", "json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "[]\n");
    EXPECT_EQ(runCli({"dbc-list", file.string()}).out, "");
}

// name becomes the suffix of the generated test name, through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    std::string err; // the beginning of standard error
};

class DbcListError : public ::testing::TestWithParam<ErrorCase> {};

// Each failure must exit with 2 and print nothing on standard output. Only the start of standard
// error is compared, so further lines after the expected message do not fail the case.
TEST_P(DbcListError, ExitsWithTwoAndAMessage) {
    const CliResult r = runCli(GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    // If standard error is shorter than the expected text, substr returns all of it and the
    // comparison fails, as it should.
    EXPECT_EQ(r.err.substr(0, GetParam().err.size()), GetParam().err) << r.err;
}

// These paths are built at namespace scope, so they exist before the parameter list below is
// built. kMissing names no existing file, and kNotDbc is a file that holds no DBC entry.
const std::string kMissing = fixture("dbc/no_such_file.dbc").string();
const std::string kNotDbc = fixture("lang/cli_sample.lng").string();

// unknown_format, format_without_value and two_files all pass the missing file, yet they expect
// the argument message rather than "Cannot read". So the arguments must be checked before the file
// is opened.
INSTANTIATE_TEST_SUITE_P(
    Cli, DbcListError,
    ::testing::Values(ErrorCase{"missing_file",
                                {"dbc-list", kMissing},
                                "kw52917 dbc-list: Cannot read \"" + kMissing +
                                    "\": No such file or directory\n"},
                      ErrorCase{"no_dbc_entry",
                                {"dbc-list", kNotDbc, "--format", "json"},
                                "kw52917 dbc-list: \"" + kNotDbc + "\" holds no DBC entry.\n"},
                      ErrorCase{"folder",
                                {"dbc-list", fixture("dbc").string()},
                                "kw52917 dbc-list: Cannot read \"" + fixture("dbc").string() +
                                    "\": Is a directory\n"},
                      ErrorCase{
                          "no_file", {"dbc-list"}, "kw52917 dbc-list: the DBC file is missing\n"},
                      ErrorCase{"unknown_format",
                                {"dbc-list", kMissing, "--format", "xml"},
                                "kw52917 dbc-list: --format needs \"json\" or \"text\"\n"},
                      ErrorCase{"format_without_value",
                                {"dbc-list", kMissing, "--format"},
                                "kw52917 dbc-list: --format needs \"json\" or \"text\"\n"},
                      ErrorCase{"two_files",
                                {"dbc-list", kMissing, kMissing},
                                "kw52917 dbc-list: unexpected argument \"" + kMissing + "\"\n"}),
    [](const auto& info) { return info.param.name; });

// This test runs the real program rather than the in-process call, so the exit codes 0 and 2 must
// survive the process boundary. The 25 characters compared run up to the end of "EngineStatus".
TEST(DbcList, TheProgramExitsWithTheCodes) {
    const test::TempDir dir;
    const CliResult ok = test::runProgram(
        {"dbc-list", fixture("dbc/plant_network.dbc").string(), "--format", "json"}, dir.path());
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out.substr(0, 25), "[\n {\"name\": \"EngineStatus");
    const CliResult missing = test::runProgram({"dbc-list", kMissing}, dir.path());
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err,
              "kw52917 dbc-list: Cannot read \"" + kMissing + "\": No such file or directory\n");
}

// The general help must list dbc-list with its usage line and an example invocation.
TEST(DbcList, HelpShowsTheCommandWithAnExample) {
    const CliResult r = runCli({"--help"});
    EXPECT_NE(r.out.find("  dbc-list FILE.dbc [--format json]\n"), std::string::npos);
    EXPECT_NE(r.out.find("Example: kw52917 dbc-list network.dbc --format json\n"),
              std::string::npos);
}

} // namespace
} // namespace kw::cli
