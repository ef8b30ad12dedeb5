// kw52917: help, version and the string table printed as a language file.
#include "cli/commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& relative) {
    return (fs::path(KW_FIXTURES_DIR) / relative).string();
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Result {
    int code;
    std::string out, err;
};

Result runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = run(args, out, err);
    return {code, out.str(), err.str()};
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

const std::string kPilcrow = "\xC2\xB6";

TEST(Strings, PrintsTheEnglishTableExactly) {
    const Result r = runCli({"strings"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, readBytes(fixture("lang/english_reference.lng")));
}

TEST(Strings, AppliesTheLanguageFileByTheReaderRules) {
    const Result r = runCli({"strings", "--lang", fixture("lang/cli_sample.lng")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(line(r.out, 12), "STR12 = " + kPilcrow + "Hello" + kPilcrow);
    EXPECT_EQ(line(r.out, 5), "STR5 = " + kPilcrow + "Hi" + kPilcrow);
    EXPECT_EQ(line(r.out, 44), "STR44 = " + kPilcrow + " - " + kPilcrow);
    EXPECT_EQ(line(r.out, 9), "STR9 = " + kPilcrow + "Nessuna" + kPilcrow);
    EXPECT_EQ(line(r.out, 3), "STR3 = " + kPilcrow + "Step 3" + kPilcrow); // "str3" ignored
    EXPECT_EQ(line(r.out, 1), "STR1 = " + kPilcrow + "Step 1" + kPilcrow);
    EXPECT_EQ(line(r.out, 799), "STR799 = " + kPilcrow + " " + kPilcrow);
    EXPECT_EQ(line(r.out, 800), "<none>"); // STR800 is no entry
}

TEST(Strings, OutputFedBackReproducesItself) {
    const Result first =
        runCli({"strings", "--lang", fixture("lang/windows1252_pilcrow_is_b6.lng")});
    ASSERT_EQ(first.code, 0) << first.err;
    const fs::path copy =
        fs::temp_directory_path() / ("kw_cli_round_trip_" + std::to_string(::getpid()) + ".lng");
    {
        std::ofstream out(copy, std::ios::binary);
        out << first.out;
    }
    const Result second = runCli({"strings", "--lang", copy.string()});
    fs::remove(copy);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(line(first.out, 8), "STR8 = " + kPilcrow + "caf\xC3\xA9" + kPilcrow);
}

TEST(Strings, BadArgumentsFailWithAMessage) {
    const Result missing = runCli({"strings", "--lang", fixture("lang/no_such_file.lng")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no_such_file.lng"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");

    const Result folder = runCli({"strings", "--lang", fixture("lang")});
    EXPECT_EQ(folder.code, 1);
    EXPECT_EQ(folder.out, "");

    EXPECT_EQ(runCli({"strings", "--lang"}).code, 2);
    EXPECT_EQ(runCli({"strings", "extra"}).code, 2);
}

TEST(Help, ListsEveryCommandWithAnExample) {
    const Result r = runCli({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* example :
         {"kw52917 strings --lang", "kw52917 compile", "kw52917 --help", "kw52917 --version"})
        EXPECT_NE(r.out.find(std::string("Example: ") + example), std::string::npos) << example;
}

TEST(Help, NoOrUnknownCommandShowsUsageAndFails) {
    const Result none = runCli({});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE(none.err.find("Usage: kw52917"), std::string::npos);
    const Result unknown = runCli({"compile-everything"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("compile-everything"), std::string::npos);
}

TEST(Executable, VersionAndStringsThroughTheRealProgram) {
    auto capture = [](const std::string& command, int& status) {
        std::string out;
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) {
            status = -1;
            return out;
        }
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        status = ::pclose(p);
        return out;
    };
    int status = 0;
    EXPECT_EQ(capture(std::string("'") + KW_CLI_PATH + "' --version", status), "kw52917 2.002\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(capture(std::string("'") + KW_CLI_PATH + "' strings", status),
              readBytes(fixture("lang/english_reference.lng")));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace kw::cli
