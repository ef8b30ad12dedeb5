// kw52917: help, version and the string table printed as a language file.
#include "cli_support.h"
#include "core/i18n/string_table.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

using test::CliResult;
using test::fixture;
using test::readBytes;
using test::TempDir;

// Runs the command inside this process through kw::cli::run, so each test gets the exit code and
// both captured streams without starting the program.
CliResult runCli(const std::vector<std::string>& args) {
    return test::runInProcess(args);
}

// Line i of a printed table.
std::string line(const std::string& text, int index) {
    std::istringstream in(text);
    std::string l;
    for (int i = 0; std::getline(in, l); ++i)
        if (i == index)
            return l;
    return "<none>";
}

// The bytes that the expected lines put before and after each printed value.
const std::string kPilcrow = "\xC2\xB6";

// With no --lang, the output must start with the reference file byte for byte. It goes on with the
// entries from 800 up and ends with the line for StringTable::kSize - 1, so it holds exactly kSize
// lines.
TEST(Strings, PrintsTheEnglishTableExactly) {
    const CliResult r = runCli({"strings"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The inherited 800 entries as the reference lists them, then the configurator's own.
    const std::string reference = readBytes(fixture("lang/english_reference.lng"));
    // ASSERT stops the test on a mismatch here, because checks of later lines by index are
    // meaningless once the leading part differs.
    ASSERT_EQ(r.out.substr(0, reference.size()), reference);
    EXPECT_EQ(line(r.out, 800), "STR800 = " + kPilcrow +
                                    "The default values are shown; the file is replaced only "
                                    "when you confirm with OK." +
                                    kPilcrow);
    EXPECT_EQ(line(r.out, StringTable::kSize - 1).substr(0, 9),
              "STR" + std::to_string(StringTable::kSize - 1) + " = ");
    // Asking for line kSize must give nothing: no entry is printed past the table.
    EXPECT_EQ(line(r.out, StringTable::kSize), "<none>");
}

TEST(Strings, AppliesTheLanguageFileByTheReaderRules) {
    // Runs with the sample language file; each check below reads one entry as the sample sets it,
    // and a failure shows standard error.
    const CliResult r = runCli({"strings", "--lang", fixture("lang/cli_sample.lng")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line(r.out, 12), "STR12 = " + kPilcrow + "Hello" + kPilcrow);
    EXPECT_EQ(line(r.out, 5), "STR5 = " + kPilcrow + "Hi" + kPilcrow);
    EXPECT_EQ(line(r.out, 44), "STR44 = " + kPilcrow + " - " + kPilcrow);
    EXPECT_EQ(line(r.out, 9), "STR9 = " + kPilcrow + "Nessuna" + kPilcrow);
    EXPECT_EQ(line(r.out, 3), "STR3 = " + kPilcrow + "Step 3" + kPilcrow); // "str3" ignored
    EXPECT_EQ(line(r.out, 1), "STR1 = " + kPilcrow + "Step 1" + kPilcrow);
    EXPECT_EQ(line(r.out, 799), "STR799 = " + kPilcrow + " " + kPilcrow);
    EXPECT_EQ(line(r.out, 800), "STR800 = " + kPilcrow + "beyond" + kPilcrow); // our own texts
    EXPECT_EQ(r.out.find("beyond the table"), std::string::npos); // index outside the table
}

TEST(Strings, ShowsTheShippedLanguageApplied) {
    // KW_LANG_DIR names the folder of the shipped language files. Entry 90 is expected in English
    // even with the German file applied.
    const CliResult r = runCli({"strings", "--lang", std::string(KW_LANG_DIR) + "/Deutsch.lng"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line(r.out, 15), "STR15 = " + kPilcrow + "Neue Konfiguration" + kPilcrow);
    EXPECT_EQ(line(r.out, 135), "STR135 = " + kPilcrow + "Fehler in Zeile " + kPilcrow);
    EXPECT_EQ(line(r.out, 90), "STR90 = " + kPilcrow + "Set Communication" + kPilcrow);
}

// The printed table is itself a valid language file: reading the first output back with --lang
// must give identical output.
TEST(Strings, OutputFedBackReproducesItself) {
    const CliResult first =
        runCli({"strings", "--lang", fixture("lang/windows1252_pilcrow_is_b6.lng")});
    ASSERT_EQ(first.code, 0) << first.err;
    const TempDir dir;
    const fs::path copy = dir.path() / "round_trip.lng";
    test::writeBytes(copy, first.out);
    const CliResult second = runCli({"strings", "--lang", copy.string()});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    // Entry 8 of the first run shows how the fixture's non-ASCII text is printed.
    EXPECT_EQ(line(first.out, 8), "STR8 = " + kPilcrow + "caf\xC3\xA9" + kPilcrow);
}

// A language file that can't be read, whether missing or a folder, gives exit 1 and prints no
// table. Malformed arguments, --lang without a value or an extra word, give exit 2.
TEST(Strings, BadArgumentsFailWithAMessage) {
    const CliResult missing = runCli({"strings", "--lang", fixture("lang/no_such_file.lng")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no_such_file.lng"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");

    const CliResult folder = runCli({"strings", "--lang", fixture("lang")});
    EXPECT_EQ(folder.code, 1);
    EXPECT_EQ(folder.out, "");

    EXPECT_EQ(runCli({"strings", "--lang"}).code, 2);
    EXPECT_EQ(runCli({"strings", "extra"}).code, 2);
}

// Every command and option must appear in the help, on a line starting "Example: ".
TEST(Help, ListsEveryCommandWithAnExample) {
    const CliResult r = runCli({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* example : {"kw52917 strings --lang", "kw52917 compile", "kw52917 dump",
                                "kw52917 --help", "kw52917 --version"})
        EXPECT_NE(r.out.find(std::string("Example: ") + example), std::string::npos) << example;
}

// No command, or an unknown one, prints the usage to standard error and exits with 2, the same
// code as other argument errors; the unknown word is quoted back.
TEST(Help, NoOrUnknownCommandShowsUsageAndFails) {
    const CliResult none = runCli({});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE(none.err.find("Usage: kw52917"), std::string::npos);
    const CliResult unknown = runCli({"compile-everything"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("compile-everything"), std::string::npos);
}

// Starts the built program at KW_CLI_PATH as its own process. Its standard output, read back from
// the log files, must equal the in-process output byte for byte.
TEST(Executable, VersionAndStringsThroughTheRealProgram) {
    const TempDir logs;
    const CliResult version = test::runProgram({"--version"}, logs.path());
    EXPECT_EQ(version.out, "kw52917 2.002\n");
    EXPECT_EQ(version.code, 0);
    const CliResult strings = test::runProgram({"strings"}, logs.path());
    EXPECT_EQ(strings.out, test::runInProcess({"strings"}).out);
    EXPECT_EQ(strings.code, 0);
}

} // namespace
} // namespace kw::cli
