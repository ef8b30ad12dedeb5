// kw52917 report: the HTML's tables, the PDF's text as pdftotext extracts it and the CSV hold the
// bindings of the fixture projects; the language of the headings; the errors.
#include "cli_support.h"
#include "pdf/html_pdf.h"
#include "support/html_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::runInProcess;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

// The rows of the ethernet_2_0b project's maps, as their tables show them.
const std::vector<std::string> kMapRows = {
    "1000|0x03E8|1|0x18FF0001|2.0B (29 bits)|engine|Byte 1|Byte 2",
    "1001|0x03E9|1|0x18FF0001|2.0B (29 bits)|engine|Byte 3|Byte 4",
    "1002|0x03EA|3|0x1FFFFFFF|2.0B (29 bits)|largest|Byte 2|Byte 1",
    "65535|0xFFFF|4|0x7FF|2.0A (11 bits)||None|Byte 2",
    "0|0x0000|3|0x1ABCDEF0|2.0B (29 bits)|timer zero|None|Byte 3|True",
    "2000|0x07D0|1|0xCF00400|2.0B (29 bits)|engine ctrl|Byte 7|Byte 8|True",
    "2001|0x07D1|2|0x201|2.0A (11 bits)||Byte 1|None|False",
};

// Path of a fixture project, used in place, without a copy.
std::string project(const std::string& name) {
    return test::fixture("projects/" + name).string();
}

// pdftotext of the file, in the page's layout; empty when it cannot run.
std::string pdfText(const fs::path& pdf) {
    const fs::path text = pdf.parent_path() / "pdf.txt";
    std::vector<std::string> all = {"pdftotext", "-layout", pdf.string(), text.string()};
    // posix_spawnp needs a null-terminated array of mutable char pointers, so the arguments are
    // kept in strings that outlive the call.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return test::readBytes(text);
}

// Reads the HTML back as table rows joined with '|' and expects every binding row among them.
TEST(ReportCommand, HtmlTablesHoldEveryBinding) {
    const test::TempDir dir;
    const fs::path file = dir.path() / "Plant.html";
    const CliResult r = runInProcess({"report", project("ethernet_2_0b"), "-o", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "written: " + file.string() + "\n");
    const std::vector<std::string> rows = test::htmlTableRows(test::readBytes(file));
    EXPECT_THAT(rows, IsSupersetOf(kMapRows));
    EXPECT_THAT(rows, Contains("Baudrate|57600 baud 8E1"));

    // Without -o the same document goes to standard output.
    const CliResult shown = runInProcess({"report", project("ethernet_2_0b")});
    // Without -o the document is printed, and it must equal the bytes written to the file.
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.out, test::readBytes(file));
}

// The program itself, as a user runs it: it prints through Qt without a window.
TEST(ReportCommand, PdfTextHoldsTheSameRows) {
    const test::TempDir dir;
    const fs::path file = dir.path() / "Plant.pdf";
    // English whatever language a configurator beside the program was set to.
    const CliResult r =
        test::runProgram({"report", project("ethernet_2_0b"), "-o", file.string(), "--lang",
                          (fs::path(KW_LANG_DIR) / "English.lng").string()},
                         dir.path());
    // Without PDF support the command must fail with 1 and write no file, so the test stops there.
    if (!pdf::available()) {
        // Built without Qt: the tool says so and writes nothing.
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr("was built without Qt and writes no PDF"));
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "Qt's own notes stay out of the tool's output";
    ASSERT_EQ(test::readBytes(file).substr(0, 5), "%PDF-");
    // -layout pads columns with varying runs of spaces, so both the text and each expected row are
    // squeezed before comparing.
    const std::string text = test::squeezeBlanks(pdfText(file));
    ASSERT_FALSE(text.empty()) << "pdftotext (Debian poppler-utils) must be installed";
    for (std::string row : kMapRows) {
        std::replace(row.begin(), row.end(), '|', ' ');
        EXPECT_THAT(text, HasSubstr(test::squeezeBlanks(row)));
    }
    EXPECT_THAT(text, HasSubstr("Commissioning Report - ethernet_2_0b"));
    EXPECT_THAT(text, HasSubstr("Baudrate 57600 baud 8E1"));
    // The frame's line lists each bound register twice, once with H and once with L.
    EXPECT_THAT(text, HasSubstr("1: 0x18FF0001 engine 1000 H 1000 L 1001 H 1001 L"));
}

TEST(ReportCommand, CsvHasOneLinePerBinding) {
    const test::TempDir dir;
    const fs::path file = dir.path() / "tags.csv";
    const CliResult r = runInProcess({"report", project("ethernet_2_0b"), "-o", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string csv = test::readBytes(file);
    // One header line plus one line per binding, the same seven bindings as kMapRows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 7) << csv;
    EXPECT_TRUE(csv.starts_with(
        "Register;Hex;Direction;Frame;Cob-ID;High Byte;Low Byte;Send on Write;Description\r\n"));
    // A receive row leaves the Send on Write field empty, so two ';' meet before the description.
    EXPECT_THAT(csv, HasSubstr("\r\n1000;0x03E8;Read by the PLC;1;0x18FF0001;Byte 1;Byte 2;;"
                               "engine, high byte: Byte 1, low byte: Byte 2\r\n"));
    EXPECT_THAT(csv, HasSubstr("\r\n2001;0x07D1;Written by the PLC;2;0x201;Byte 1;None;False;"
                               "high byte: Byte 1, low byte: None\r\n"));
}

// The German language file changes the headings; the output goes to standard output because no -o
// is given.
TEST(ReportCommand, HeadingsInTheLanguageGiven) {
    const CliResult r = runInProcess(
        {"report", project("plant1"), "--lang", (fs::path(KW_LANG_DIR) / "Deutsch.lng").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("<h1>Inbetriebnahmebericht - plant1</h1>"));
    EXPECT_THAT(r.out, HasSubstr("<h3>Von der SPS gelesen</h3>"));
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* message;
};

class ReportCommandErrors : public ::testing::TestWithParam<ErrorCase> {};

// The message only has to appear somewhere in standard error, and nothing may reach standard
// output.
TEST_P(ReportCommandErrors, ExitWithAMessage) {
    const CliResult r = runInProcess(GetParam().args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    EXPECT_EQ(r.out, "");
}

// Bad arguments and missing inputs end with 2, and a file that cannot be written ends with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCommandErrors,
    ::testing::Values(
        ErrorCase{"no_project", {"report"}, 2, "kw52917 report: the project folder is missing"},
        ErrorCase{"missing_project",
                  {"report", "/nonexistent/Plant1"},
                  2,
                  "kw52917 report: no project folder \"/nonexistent/Plant1\""},
        ErrorCase{"unknown_extension",
                  {"report", project("plant1"), "-o", "report.txt"},
                  2,
                  "kw52917 report: report.txt: a report is written as .html, .pdf or .csv."},
        ErrorCase{"o_without_file", {"report", project("plant1"), "-o"}, 2, "-o needs a file name"},
        ErrorCase{"unreadable_language",
                  {"report", project("plant1"), "--lang", "/nonexistent.lng"},
                  2,
                  "the language file \"/nonexistent.lng\" cannot be read"},
        ErrorCase{"unwritable_file",
                  {"report", project("plant1"), "-o", "/nonexistent/r.html"},
                  1,
                  "r.html"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw::cli
