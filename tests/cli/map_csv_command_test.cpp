// kw52917 export-csv and import-csv: the files written, export then import giving the same map
// document, the skipped lines on standard error with the exit code, and every project or file
// that cannot be used named with its reason.
#include "cli_support.h"
#include "support/project_documents.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

using test::CliResult;
using test::readBytes;
using test::runInProcess;
using test::writeBytes;

// Each CSV line ends with ';' and CRLF; the transmit header adds a Send CAN column.
const std::string kReceiveHeader = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n";
const std::string kTransmitHeader = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;\r\n";

// A copy of a fixture project in a temporary folder.
class Project {
public:
    // Copies the fixture's whole folder tree into "Plant 1" inside a temporary folder, so tests
    // can change the project freely. m_root is declared first because m_dir's initialiser reads
    // it.
    explicit Project(const std::string& fixture) : m_dir(m_root.path() / "Plant 1") {
        fs::copy(test::fixture("projects/" + fixture), m_dir, fs::copy_options::recursive);
    }
    const fs::path& dir() const { return m_dir; }
    // The parent folder holds CSV files outside the project, so they never appear as project
    // files.
    const fs::path& root() const { return m_root.path(); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string read(const std::string& name) const { return readBytes(m_dir / name); }

private:
    test::TempDir m_root;
    fs::path m_dir;
};

// Without a FILE argument the receive map goes to RInfoCob.csv in the project folder, and its path
// is the only line on standard output.
TEST(ExportCsv, WritesTheProjectFolderFileByDefault) {
    Project p("plant1");
    const CliResult r = runInProcess({"export-csv", p.dir().string(), "rx"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, p.path("RInfoCob.csv") + "\n");
    EXPECT_EQ(p.read("RInfoCob.csv"), kReceiveHeader + "100;1;2;1;\r\n");
}

// With FILE given, the CSV is written there and no default file appears in the project. Rows keep
// the map's order, including the register 0 row that comes third.
TEST(ExportCsv, WritesTheGivenFile) {
    Project p("ethernet_2_0b");
    const fs::path file = p.root() / "out.csv";
    const CliResult r = runInProcess({"export-csv", p.dir().string(), "tx", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readBytes(file),
              kTransmitHeader + "2000;1;7;8;1;\r\n2001;2;1;0;0;\r\n0;3;0;3;1;\r\n");
    EXPECT_FALSE(fs::exists(p.dir() / "TInfoCob.csv"));
}

// Export then import of each map, through the real program, leaves the document as it was.
TEST(MapCsvCommands, ExportThenImportGivesTheSameDocument) {
    for (const auto& [kind, document] : {std::pair{"rx", "RInfoCob.xml"}, {"tx", "TInfoCob.xml"}}) {
        Project p("ethernet_2_0b");
        const std::string before = p.read(document);
        const fs::path file = p.root() / "map.csv";
        const CliResult exported =
            test::runProgram({"export-csv", p.dir().string(), kind, file.string()}, p.root());
        ASSERT_EQ(exported.code, 0) << exported.err;
        fs::remove(p.dir() / document);
        const CliResult imported =
            test::runProgram({"import-csv", p.dir().string(), kind, file.string()}, p.root());
        ASSERT_EQ(imported.code, 0) << imported.err;
        EXPECT_EQ(imported.err, "");
        EXPECT_EQ(imported.out, p.path(document) + "\n");
        EXPECT_EQ(p.read(document), before) << kind;
    }
}

TEST(ImportCsv, ListsTheSkippedLinesAndWritesTheOthers) {
    Project p("plant1");
    const fs::path file = p.root() / "in.csv";
    writeBytes(file, kReceiveHeader + "7;1;2;1;\r\n8;2;1;1;\r\n7;1;0;0;\r\n9;1;1;1\r\n");
    const CliResult r = runInProcess({"import-csv", p.dir().string(), "rx", file.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "kw52917 import-csv: Lines not imported from " + file.string() +
                         ":\nLine 3: the frame number is not between 1 and 1"
                         "\nLine 4: the index of the Modbus register was already imported on "
                         "line 2\n");
    EXPECT_EQ(p.read("RInfoCob.xml"),
              "<RInfoCob><row Index=\"7\" NrPdo=\"1\" PosComp=\"33\"/>"
              "<row Index=\"9\" NrPdo=\"1\" PosComp=\"17\"/></RInfoCob><!--SW_VERSION = 2.002-->");
}

// When every data line is refused the command exits with 1 and leaves the existing map untouched.
TEST(ImportCsv, NoLineImportedFailsAndKeepsTheMap) {
    Project p("plant1");
    const std::string before = p.read("RInfoCob.xml");
    const fs::path file = p.root() / "in.csv";
    writeBytes(file, kReceiveHeader + "7;2;2;1;\r\n");
    const CliResult r = runInProcess({"import-csv", p.dir().string(), "rx", file.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kw52917 import-csv: Lines not imported from " + file.string() +
                         ":\nLine 2: the frame number is not between 1 and 1\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(p.read("RInfoCob.xml"), before);
}

// A header with no data lines is not a failure: the map is replaced by an empty one, unlike the
// all-refused case above.
TEST(ImportCsv, HeaderAloneEmptiesTheMap) {
    Project p("plant1");
    const fs::path file = p.root() / "in.csv";
    writeBytes(file, kReceiveHeader);
    const CliResult r = runInProcess({"import-csv", p.dir().string(), "rx", file.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(p.read("RInfoCob.xml"), "<RInfoCob/><!--SW_VERSION = 2.002-->");
}

// A send flag other than 0 or 1 refuses the line. The kept line has bytes 1 and 2, giving PosComp
// 18 (0x12), and keeps its flag as Send_on_Write.
TEST(ImportCsv, TransmitMapWithTheSendFlag) {
    Project p("ethernet_2_0b");
    const fs::path file = p.root() / "in.csv";
    writeBytes(file, kTransmitHeader + "200;1;1;2;1;\r\n201;1;1;2;3;\r\n");
    const CliResult r = runInProcess({"import-csv", p.dir().string(), "tx", file.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "kw52917 import-csv: Lines not imported from " + file.string() +
                         ":\nLine 3: the send flag is neither 0 nor 1\n");
    EXPECT_EQ(p.read("TInfoCob.xml"),
              "<TInfoCob><row Index=\"200\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/>"
              "</TInfoCob><!--SW_VERSION = 2.002-->");
}

// What cannot be used is named with the reason; nothing is written.
struct FailureCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the project folder, "^" for its parent
    int code;
    std::string err;              // the first line of standard error, with the same stand-ins
    bool brokenFrameList = false; // "RCobDef.xml" is not well-formed
};

class MapCsvFailure : public ::testing::TestWithParam<FailureCase> {};

// Replaces every "@" with the project folder first, then every "^" with its parent.
std::string substituted(std::string s, const Project& p) {
    for (const auto& [mark, value] : {std::pair{"@", p.dir().string()}, {"^", p.root().string()}})
        for (std::size_t at; (at = s.find(mark)) != std::string::npos;)
            s.replace(at, 1, value);
    return s;
}

// Every case starts from the same project and a valid good.csv beside it. It checks that standard
// output stays empty, the receive map is unchanged and no default CSV was written.
TEST_P(MapCsvFailure, NamesTheFileAndTheReason) {
    const FailureCase& c = GetParam();
    Project p("ethernet_2_0b");
    writeBytes(p.root() / "good.csv", kReceiveHeader + "1;1;1;1;\r\n");
    if (c.brokenFrameList)
        writeBytes(p.dir() / "RCobDef.xml", "<COBID><row");
    const auto before = p.read("RInfoCob.xml");
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(substituted(a, p));
    const CliResult r = runInProcess(args);
    EXPECT_EQ(r.code, c.code);
    // Only the first line of standard error is compared, so the operating system's wording after
    // the first line does not matter.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), substituted(c.err, p));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(p.read("RInfoCob.xml"), before);
    EXPECT_FALSE(fs::exists(p.dir() / "RInfoCob.csv"));
}

// Missing or unusable folders and files end with 1, and malformed arguments with 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapCsvFailure,
    ::testing::Values(
        FailureCase{"ExportNoProjectFolder",
                    {"export-csv", "^/missing", "rx"},
                    1,
                    "kw52917 export-csv: The project folder \"^/missing\" does not exist"},
        FailureCase{"ImportNoProjectFolder",
                    {"import-csv", "^/missing", "rx", "^/good.csv"},
                    1,
                    "kw52917 import-csv: The project folder \"^/missing\" does not exist"},
        FailureCase{"ImportMissingFile",
                    {"import-csv", "@", "rx", "^/none.csv"},
                    1,
                    "kw52917 import-csv: Cannot read \"^/none.csv\": No such file or directory"},
        FailureCase{"ImportFolderAsFile",
                    {"import-csv", "@", "rx", "^"},
                    1,
                    "kw52917 import-csv: Cannot read \"^\": Is a directory"},
        FailureCase{"ExportIntoMissingFolder",
                    {"export-csv", "@", "rx", "^/no/such/out.csv"},
                    1,
                    "kw52917 export-csv: Cannot write \"^/no/such/out.csv\": No such file or "
                    "directory"},
        FailureCase{"ImportBrokenFrameList",
                    {"import-csv", "@", "rx", "^/good.csv"},
                    1,
                    "kw52917 import-csv: \"@/RCobDef.xml\" is not well-formed XML: Error parsing "
                    "start element tag at line 1, column 11",
                    true},
        FailureCase{"ExportBrokenFrameList",
                    {"export-csv", "@", "rx"},
                    1,
                    "kw52917 export-csv: \"@/RCobDef.xml\" is not well-formed XML: Error parsing "
                    "start element tag at line 1, column 11",
                    true},
        FailureCase{"ImportWithoutFile",
                    {"import-csv", "@", "rx"},
                    2,
                    "kw52917 import-csv: expected PROJECT_DIR rx|tx FILE"},
        FailureCase{"ExportUnknownMap",
                    {"export-csv", "@", "both"},
                    2,
                    "kw52917 export-csv: expected PROJECT_DIR rx|tx [FILE]"},
        FailureCase{"ExportTooManyArguments",
                    {"export-csv", "@", "rx", "a.csv", "b.csv"},
                    2,
                    "kw52917 export-csv: expected PROJECT_DIR rx|tx [FILE]"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Row 2 names frame 2 of a one-frame project, so the export warns, skips it and still exits with
// 0. Row 1's PosComp of 1 is high byte 0 and low byte 1, giving "1;1;0;1;".
TEST(MapCsvCommands, ExportNamesRowsThatAttachToNoFrame) {
    Project p("plant1");
    writeBytes(p.dir() / "RInfoCob.xml", "<RInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/>"
                                         "<row Index=\"2\" NrPdo=\"2\" PosComp=\"1\"/></RInfoCob>");
    const CliResult r = runInProcess({"export-csv", p.dir().string(), "rx"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "kw52917 export-csv: Rows that OK will drop from RInfoCob.xml:\n"
                     "Row 2: the frame number is not between 1 and 1\n");
    EXPECT_EQ(p.read("RInfoCob.csv"), kReceiveHeader + "1;1;0;1;\r\n");
}

TEST(MapCsvCommands, HelpShowsBothWithAnExample) {
    const CliResult r = runInProcess({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* text : {"export-csv PROJECT_DIR rx|tx [FILE]", "Example: kw52917 export-csv ",
                             "import-csv PROJECT_DIR rx|tx FILE", "Example: kw52917 import-csv "})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace kw::cli
