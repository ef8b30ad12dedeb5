// kw52917 import-dbc: a fixture database into a new project and on through export-csv and
// compile, the project check after the import, and the exit codes of every way it can end.
#include "cli_support.h"
#include "support/layout_reader.h"
#include "support/project_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace kw::cli {
namespace {

namespace fs = std::filesystem;
namespace layout = test::layout;

using test::CliResult;
using test::readBytes;
using test::runInProcess;
using test::writeBytes;

const std::string kDbc = test::fixture("dbc/import_cases.dbc").string();

// A new project: only "ParGen.xml", as the parameters screen writes it.
class NewProject {
public:
    // The project folder is "Plant 1" inside a temporary folder, so every path handed to the tool
    // contains a space. The ParGen.xml setting chooses the device. The tests below expect that,
    // with the Ethernet device, a 29-bit identifier such as EEC1 is accepted on the transmit list.
    // Without it, the same identifier is refused as too wide for an 11-bit port.
    explicit NewProject(bool withEthernet = false) : m_dir(m_root.path() / "Plant 1") {
        writeBytes(
            m_dir / "ParGen.xml",
            test::parGenText({{"Select_Device", withEthernet ? "Device With Ethernet Port"
                                                             : "Device Without Ethernet Port"}}));
    }
    const fs::path& dir() const { return m_dir; }
    // Gives the full path as a string, in the form the tool prints after "written: ".
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string read(const std::string& name) const { return readBytes(m_dir / name); }

    // Every file of the project with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(m_dir))
            if (e.is_regular_file())
                out[fs::relative(e.path(), m_dir).generic_string()] = readBytes(e.path());
        return out;
    }

private:
    // Declared before m_dir because members are initialised in declaration order, and m_dir's
    // initialiser reads m_root.path().
    test::TempDir m_root;
    fs::path m_dir;
};

// Receive import of two named messages with registers numbered from 100. Registers are handed out
// one per signal in the order printed: EngineStatus takes 100..102 as frame 1 and ValveCommand
// takes 103..104 as frame 2. The import must leave a project that export-csv and compile both
// accept unchanged.
TEST(ImportDbc, FramesAndRegistersThenExportAndCompile) {
    NewProject p;
    const CliResult r =
        runInProcess({"import-dbc", p.dir().string(), "rx", kDbc, "--message", "EngineStatus",
                      "--message", "ValveCommand", "--registers-from", "100"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The expected output has a fixed order: the new frame rows, then the register rows, then one
    // "written:" line per document, and last the project check's count.
    EXPECT_EQ(r.out, "RCobDef.xml: row 1: Cob-ID 0x181, EngineStatus\n"
                     "RCobDef.xml: row 2: Cob-ID 0x201, ValveCommand\n"
                     "RInfoCob.xml: register 100: EngineStatus.Speed, frame 1, high byte 2, "
                     "low byte 1\n"
                     "RInfoCob.xml: register 101: EngineStatus.Temperature, frame 1, high byte "
                     "none, low byte 3\n"
                     "RInfoCob.xml: register 102: EngineStatus.Pressure, frame 1, high byte 4, "
                     "low byte 5\n"
                     "RInfoCob.xml: register 103: ValveCommand.Position, frame 2, high byte 2, "
                     "low byte 1\n"
                     "RInfoCob.xml: register 104: ValveCommand.Mode, frame 2, high byte none, "
                     "low byte 3\n"
                     "written: " +
                         p.path("RCobDef.xml") +
                         "\n"
                         "written: " +
                         p.path("RInfoCob.xml") +
                         "\n"
                         "0 problem(s) found\n");

    // Worked out by hand from the signals: Speed little endian bits 0..15 (bytes 1 and 2, the
    // first the low byte), Temperature the 8 bits of byte 3, Pressure big endian from bit 31
    // (bytes 4 and 5, the first the high byte); Position bytes 1 and 2, Mode big endian byte 3.
    const CliResult exported = runInProcess({"export-csv", p.dir().string(), "rx"});
    // The export reads back the map the import just wrote. A high byte of "none" comes out as 0 in
    // the CSV, as for registers 101 and 104.
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(p.read("RInfoCob.csv"), "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n"
                                      "100;1;2;1;\r\n"
                                      "101;1;0;3;\r\n"
                                      "102;1;4;5;\r\n"
                                      "103;2;2;1;\r\n"
                                      "104;2;0;3;\r\n");

    // Compile writes its images under bin/ in the project; the time is passed explicitly instead
    // of being left to the run.
    const CliResult compiled =
        runInProcess({"compile", p.dir().string(), "--time", "2024-03-01T14:05:09"});
    ASSERT_EQ(compiled.code, 0) << compiled.err;
    // Five bank images named bank1.bin to bank5.bin. readImageFile's result is dereferenced, so
    // each file is expected to exist after a successful compile.
    std::array<layout::Bytes, 5> banks;
    for (std::size_t i = 0; i < banks.size(); ++i)
        banks[i] =
            *layout::readImageFile(p.dir() / "bin" / ("bank" + std::to_string(i + 1) + ".bin"));
    const layout::BankDecode decoded = layout::decodeBanks(banks);
    ASSERT_EQ(decoded.problems, std::vector<std::string>{});
    // The lookup maps each Cob-ID to its frame's zero-based slot: row 1 (0x181) is 0 and row 2
    // (0x201) is 1.
    EXPECT_EQ(decoded.image.lookup.at(0x181), 0);
    EXPECT_EQ(decoded.image.lookup.at(0x201), 1);
    // Each row is register, frame and a byte code with the high byte in the upper nibble and the
    // low byte in the lower. For example, 0x21 is high byte 2 and low byte 1 (Speed), 0x03 is high
    // byte none and low byte 3 (Temperature), and 0x45 is bytes 4 and 5 (Pressure).
    EXPECT_EQ(decoded.image.receiveMap,
              (std::vector<layout::BankMapRow>{
                  {100, 1, 0x21}, {101, 1, 0x03}, {102, 1, 0x45}, {103, 2, 0x21}, {104, 2, 0x03}}));
}

// --all on the transmit list of an Ethernet device. Four messages are refused and listed on
// standard error, yet the exit code stays 0 because others were imported. EngineStatusCopy is
// refused only because its Cob-ID repeats the one EngineStatus just took in row 1.
TEST(ImportDbc, AllOnTheTransmitListRefusesSomeAndReportsTheCheck) {
    NewProject p(true);
    const CliResult r = runInProcess({"import-dbc", p.dir().string(), "tx", kDbc, "--all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "kw52917 import-dbc: Messages not imported from " + kDbc +
                  ":\n"
                  "FdData: it holds 64 data bytes (CAN FD); a CAN frame carries at most 8.\n"
                  "BadId: The identifier 0x800 is above 0x7FF, but the message is not marked as "
                  "extended; it cannot be imported.\n"
                  "NoData: it has no data bytes; a frame needs 1 to 8.\n"
                  "EngineStatusCopy: the Cob-ID 0x181 is already in the list, row 1.\n");
    // Rows are numbered in the DBC's message order, with refused messages leaving no gap.
    EXPECT_EQ(r.out, "TCobDef.xml: row 1: Cob-ID 0x181, EngineStatus\n"
                     "TCobDef.xml: row 2: Cob-ID 0x201, ValveCommand\n"
                     "TCobDef.xml: row 3: Cob-ID 0xCF004FE, EEC1\n"
                     "TCobDef.xml: row 4: Cob-ID 0x280, StatusBits\n"
                     "written: " +
                         p.path("TCobDef.xml") +
                         "\n"
                         "0 problem(s) found\n");
    EXPECT_FALSE(fs::exists(p.dir() / "TInfoCob.xml")) << "no map without --registers-from";
    const std::string list = p.read("TCobDef.xml");
    // Dimensin carries the message's byte count (4 for ValveCommand); the row is also expected to
    // be marked as sent on a 50 timer.
    EXPECT_NE(list.find("<row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"4\" RTR=\"N\" "
                        "OnChange=\"N\" OnTimer=\"Y\" Timer=\"50\" DefaultValues=\"\" "
                        "Mnemonic=\"ValveCommand\""),
              std::string::npos)
        << list;
}

// A problem already in the project does not stop the import: the new frame goes in as row 2, exit
// is 0, and the check that follows names row 1's dimension of 9 in its count.
TEST(ImportDbc, TheCheckAfterTheImportNamesTheProjectsProblems) {
    NewProject p;
    // A frame list whose row 1 has a dimension the check refuses.
    writeBytes(p.dir() / "RCobDef.xml",
               test::tableDocument("COBID", {{{"CobID", "0x100"},
                                              {"Dimensin", "9"},
                                              {"CobType", "2.0A (11 bits)"},
                                              {"Mnemonic", ""}}}));
    const CliResult r =
        runInProcess({"import-dbc", p.dir().string(), "rx", kDbc, "--message", "ValveCommand"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RCobDef.xml: row 2: Cob-ID 0x201, ValveCommand\n"
                     "written: " +
                         p.path("RCobDef.xml") +
                         "\n"
                         "RCobDef.xml:row 1: Error row 1!! Dimension must be between 1 and 8\n"
                         "1 problem(s) found\n");
}

// One way import-dbc can end; name becomes the test's name, so it must be a valid gtest name.
struct ExitCase {
    const char* name;
    std::vector<std::string> args; // after "import-dbc"; "DIR" and "DBC" are replaced
    int code;
    std::string err;                                                 // the start of standard error
    std::vector<std::pair<std::string, std::string>> documents = {}; // written into the project
};

// Each instance runs import-dbc in a fresh NewProject.
class ImportDbcExit : public ::testing::TestWithParam<ExitCase> {};

// Writes the case's documents, snapshots the project, runs the command, then checks the exit code,
// the start of standard error and that no file changed.
TEST_P(ImportDbcExit, EndsWithItsCodeAndWritesNothing) {
    const ExitCase& c = GetParam();
    NewProject p;
    for (const auto& [name, text] : c.documents)
        writeBytes(p.dir() / name, text);
    // The snapshot is taken after the case's own documents are written, so they belong to the
    // baseline rather than counting as the command's output.
    const auto before = p.files();
    std::vector<std::string> args{"import-dbc"};
    for (const std::string& a : c.args)
        args.push_back(a == "DIR" ? p.dir().string() : a == "DBC" ? kDbc : a);
    const CliResult r = runInProcess(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Compares only a prefix of standard error. When c.err is longer than what was printed, substr
    // returns the shorter text and the check fails.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    EXPECT_EQ(p.files(), before);
}

// Usage mistakes, unreadable inputs and a project the import would damage all end with 2. Code 1
// is kept for a run where every requested message is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportDbcExit,
    ::testing::Values(
        ExitCase{"NoArguments", {}, 2, "kw52917 import-dbc: expected PROJECT_DIR rx|tx FILE.dbc"},
        ExitCase{"NeitherMessageNorAll",
                 {"DIR", "rx", "DBC"},
                 2,
                 "kw52917 import-dbc: name the messages with --message NAME, or give --all"},
        ExitCase{"WrongDirection",
                 {"DIR", "up", "DBC", "--all"},
                 2,
                 "kw52917 import-dbc: expected PROJECT_DIR rx|tx FILE.dbc"},
        ExitCase{"UnknownOption",
                 {"DIR", "rx", "DBC", "--al"},
                 2,
                 "kw52917 import-dbc: unexpected argument \"--al\""},
        ExitCase{"MessageWithoutName",
                 {"DIR", "rx", "DBC", "--message"},
                 2,
                 "kw52917 import-dbc: --message needs a message name"},
        ExitCase{"RegisterIndexAbove65535",
                 {"DIR", "rx", "DBC", "--all", "--registers-from", "65536"},
                 2,
                 "kw52917 import-dbc: --registers-from needs a register index between 0 and "
                 "65535, not \"65536\""},
        ExitCase{"UnknownMessage",
                 {"DIR", "rx", "DBC", "--message", "Nope"},
                 2,
                 "kw52917 import-dbc: " + kDbc + " has no message \"Nope\""},
        ExitCase{"NoProjectFolder",
                 {"DIR/missing", "rx", "DBC", "--all"},
                 2,
                 "kw52917 import-dbc: The project folder"},
        ExitCase{"NoDbcFile", {"DIR", "rx", "DIR/missing.dbc", "--all"}, 2, "kw52917 import-dbc: "},
        ExitCase{"MalformedFrameList",
                 {"DIR", "rx", "DBC", "--all"},
                 2,
                 "kw52917 import-dbc: \"",
                 {{"RCobDef.xml", "<COBID><row CobID=\"1\""}}},
        // Saving the list would drop the frame after the blank Cob-ID.
        ExitCase{"FramesAfterABlankCobId",
                 {"DIR", "tx", "DBC", "--all"},
                 2,
                 "kw52917 import-dbc: TCobDef.xml: row 2 has no Cob-ID, so saving would drop the "
                 "rows after it.\nkw52917 import-dbc: nothing was imported; mend the project "
                 "first (kw52917 check lists its problems)\n",
                 {{"TCobDef.xml", "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"\"/>"
                                  "<row CobID=\" \" Dimensin=\"8\" Mnemonic=\"\"/>"
                                  "<row CobID=\"3\" Dimensin=\"8\" Mnemonic=\"\"/></COBID>"}}},
        // The map binds register 5 to frame 2, which the list does not hold: the first imported
        // frame would take it over.
        ExitCase{"MapRowBoundToNoFrame",
                 {"DIR", "rx", "DBC", "--all"},
                 2,
                 "kw52917 import-dbc: Rows that OK will drop from RInfoCob.xml:\nRow 1: ",
                 {{"RCobDef.xml", "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"\"/></COBID>"},
                  {"RInfoCob.xml", "<RInfoCob><row Index=\"5\" NrPdo=\"2\" PosComp=\"1\"/>"
                                   "</RInfoCob>"}}},
        ExitCase{"EveryMessageRefused",
                 {"DIR", "rx", "DBC", "--message", "FdData", "--message", "EEC1"},
                 1,
                 "kw52917 import-dbc: Messages not imported from " + kDbc +
                     ":\n"
                     "FdData: it holds 64 data bytes (CAN FD); a CAN frame carries at most 8.\n"
                     "EEC1: its identifier 0xCF004FE has 29 bits, but the CAN port carries 11-bit "
                     "identifiers (CAN 2.0A).\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The general help and the command's own help must both show the usage line and the example.
TEST(ImportDbc, HelpShowsTheCommandWithAnExample) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"import-dbc", "--help"}}) {
        const CliResult r = runInProcess(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("  import-dbc PROJECT_DIR rx|tx FILE.dbc [--message NAME]... [--all]"),
                  std::string::npos);
        EXPECT_NE(r.out.find("Example: kw52917 import-dbc PROJECTS/Plant1 rx network.dbc"),
                  std::string::npos);
    }
}

// The real program writes both documents and its exit code reaches the shell.
TEST(ImportDbc, TheProgramExitsWithTheCode) {
    // Runs the built program rather than the in-process entry. "0x10" is read as hex, so
    // ValveCommand.Position lands on register 16. Its PosComp of 33 is 0x21, high byte 2 and low
    // byte 1, as in the receive test above.
    NewProject p;
    test::TempDir logs;
    const CliResult ok = test::runProgram({"import-dbc", p.dir().string(), "tx", kDbc, "--message",
                                           "ValveCommand", "--registers-from", "0x10"},
                                          logs.path());
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_TRUE(fs::exists(p.dir() / "TCobDef.xml"));
    EXPECT_NE(p.read("TInfoCob.xml")
                  .find("<row Index=\"16\" NrPdo=\"1\" PosComp=\"33\" "
                        "Send_on_Write=\"0\""),
              std::string::npos);
    // A second import of the same message is refused as a duplicate Cob-ID. Nothing is imported,
    // so the program exits with 1.
    const CliResult none = test::runProgram(
        {"import-dbc", p.dir().string(), "tx", kDbc, "--message", "ValveCommand"}, logs.path());
    EXPECT_EQ(none.code, 1) << "ValveCommand is in the list already";
}

} // namespace
} // namespace kw::cli
