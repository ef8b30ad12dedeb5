// The Ethernet update: Valid_IP, the job file "Lan_Loader.xml" and the start of the update tool.
#include "core/update/ethernet_update.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>

namespace kw::update {
namespace {

namespace fs = std::filesystem;

// A text for validIp, with the four parts it must give, kept as typed, or nullopt where the
// address is refused.
struct IpCase {
    const char* name;
    const char* text;
    std::optional<IpParts> parts;
};

class ValidIp : public ::testing::TestWithParam<IpCase> {};

// The parts are compared as texts, so "$FF" must come back as "$FF" and not as "255".
TEST_P(ValidIp, TakesFourPartsOf0To255) {
    EXPECT_EQ(validIp(GetParam().text), GetParam().parts);
}

// Blanks around the whole text are trimmed, but a blank inside a part refuses the address. Each
// part must convert to an integer from 0 to 255, so "$FF" (255) passes while "300" and "-1" do
// not.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValidIp,
    ::testing::Values(IpCase{"plain_address", "10.0.0.7", IpParts{"10", "0", "0", "7"}},
                      IpCase{"part_above_255", "10.0.0.300", std::nullopt},
                      IpCase{"blanks_around_are_trimmed", " 192.168.2.205 ",
                             IpParts{"192", "168", "2", "205"}},
                      IpCase{"edges_0_and_255", "0.255.0.255", IpParts{"0", "255", "0", "255"}},
                      IpCase{"negative_part", "10.-1.0.7", std::nullopt},
                      IpCase{"three_parts", "10.0.7", std::nullopt},
                      IpCase{"five_parts", "10.0.0.0.7", std::nullopt},
                      IpCase{"empty_part", "10..0.7", std::nullopt},
                      IpCase{"part_no_integer", "10.0.a.7", std::nullopt},
                      IpCase{"blank_inside_a_part", "10.0.0.7 .1", std::nullopt},
                      // A part converts like every integer text of the configurator.
                      IpCase{"hexadecimal_part", "10.0.0.$FF", IpParts{"10", "0", "0", "$FF"}},
                      IpCase{"empty_text", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ipText puts dots between the parts without converting them, so a part typed as "$FF" would stay
// "$FF".
TEST(IpText, JoinsThePartsAsTyped) {
    EXPECT_EQ(ipText({"192", "168", "2", "205"}), "192.168.2.205");
}

// The document with whitespace between elements dropped, one line, for comparison.
std::string canonical(const std::string& xml) {
    // pugixml's default parse drops whitespace-only text between elements. format_raw then writes
    // everything on one line, and format_no_declaration leaves out the <?xml?> line, so the
    // fixture's indentation cannot make the comparison fail.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

TEST(JobDocument, AllOptionsGiveTheFiveOperationsOfTheTable) {
    // A default JobOptions must give the fixture's five operations, the same count as the table's
    // case with every box checked: two for the K60 and three for the ESP32.
    const std::string text = jobDocument("10.0.0.7", JobOptions{}, "MASTER", "PROJECTS/Plant1");
    // The document starts directly at the root element, with no XML declaration, and has no line
    // break, so it is written raw on one line.
    EXPECT_TRUE(text.starts_with("<Lan_Loader><Version>1000</Version>")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("<!--"), std::string::npos); // no version comment
    EXPECT_EQ(canonical(text),
              canonical(test::readBytes(test::fixture("update/lan_loader_all_options.xml"))));
}

// One operation as the tests look at it.
struct Op {
    // Only the three children that the options change are compared. The other children of each
    // Operation are checked only by their count in operations().
    std::string file, readBack, goToAppAfter;
    bool operator==(const Op&) const = default;
};

// Walks every child of the list, in order. Each child must be an Operation with exactly 20
// children. child_value gives "" for a missing child, so a missing field shows up as a mismatch
// instead of a crash.
std::vector<Op> operations(pugi::xml_node list) {
    std::vector<Op> out;
    for (pugi::xml_node op : list.children()) {
        EXPECT_STREQ(op.name(), "Operation");
        EXPECT_EQ(std::distance(op.children().begin(), op.children().end()), 20);
        out.push_back({op.child_value("Ope_FileName"), op.child_value("Ope_Read_Back"),
                       op.child_value("Ope_GoToApp_After")});
    }
    return out;
}

// The options passed to jobDocument, with the expected operations in order for the K60 list
// (Lan_Loader/Operations) and for the ESP32 list (Lan_Loader/ESP32/Operations).
struct JobCase {
    const char* name;
    JobOptions options;
    std::vector<Op> k60, esp32;
};

class JobOperations : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobOperations, FollowTheCheckBoxes) {
    // "M" and "P" are used as the master and project folders so that the expected paths below stay
    // short.
    const std::string text = jobDocument("10.0.0.7", GetParam().options, "M", "P");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    EXPECT_EQ(operations(doc.child("Lan_Loader").child("Operations")), GetParam().k60);
    EXPECT_EQ(operations(doc.child("Lan_Loader").child("ESP32").child("Operations")),
              GetParam().esp32);
}

// The expected names are built with fs::path, so the separator is the platform's, as in the paths
// jobDocument writes.
const std::string kK60Firmware = (fs::path("M") / "sim52917.sim").string();
const std::string kEspFirmware = (fs::path("M") / "sim52917_ESP32.sim").string();
const std::string kK60Image = (fs::path("P") / "bin" / "bank_K60.bin").string();
const std::string kEspParameters = (fs::path("P") / "bin" / "bank_ESP32_1.bin").string();
const std::string kEspData = (fs::path("P") / "bin" / "bank_ESP32_2.bin").string();

// From the rows: the firmware file comes first, then the K60 image or the two ESP32 bank files in
// order. Read-back is set separately for firmware and configuration operations. Ope_GoToApp_After
// is "1" only on the last operation of each list.
INSTANTIATE_TEST_SUITE_P(
    Options, JobOperations,
    ::testing::Values(
        JobCase{"no_box_checked", {false, false, false, false}, {}, {}},
        JobCase{"only_configuration",
                {false, false, true, false},
                {{kK60Image, "0", "1"}},
                {{kEspParameters, "0", "0"}, {kEspData, "0", "1"}}},
        JobCase{"firmware_and_configuration_read_back",
                {true, true, true, true},
                {{kK60Firmware, "1", "0"}, {kK60Image, "1", "1"}},
                {{kEspFirmware, "1", "0"}, {kEspParameters, "1", "0"}, {kEspData, "1", "1"}}},
        JobCase{"firmware_alone_returns_to_the_application",
                {true, false, false, true},
                {{kK60Firmware, "0", "1"}},
                {{kEspFirmware, "0", "1"}}},
        JobCase{"configuration_read_back_only",
                {true, false, true, true},
                {{kK60Firmware, "0", "0"}, {kK60Image, "1", "1"}},
                {{kEspFirmware, "0", "0"}, {kEspParameters, "1", "0"}, {kEspData, "1", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no operation, each list is written as an empty <Operations/> element, and the ESP32 section
// still carries its Address_Protection before its list.
TEST(JobDocument, NoBoxCheckedLeavesBothOperationsEmpty) {
    const std::string text = jobDocument("10.0.0.7", {false, false, false, false}, "M", "P");
    EXPECT_NE(text.find("<Operations/><ESP32><Address_Protection>0x7800</Address_Protection>"
                        "<Operations/></ESP32></Lan_Loader>"),
              std::string::npos)
        << text;
}

// Each test gets a fresh temporary program folder, so the tool and the job are expected directly
// under dir.path(). The project is Plant1 under Projects_Dir.
class EthernetUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        state.setProgramDir(dir.path());
        state.Project_Dir = state.Projects_Dir / "Plant1";
    }
    test::TempDir dir;
    AppState state;
    test::FakeClock clock;
};

TEST_F(EthernetUpdate, WritesTheJobThenWaitsForTheTool) {
    // The ticks before the call, so the check below measures only the time updateOverEthernet
    // spent waiting for the tool.
    const std::int64_t startTicks = clock.ticks;
    test::FakeLauncher launcher;
    launcher.pollsUntilEnd = 50; // 500 ms of 10 ms polls
    // Empty options, with the fake launcher and clock passed in. The result kind tells how far the
    // update got.
    const EthernetUpdateResult r = updateOverEthernet(state, "10.0.0.7", {}, launcher, clock);
    EXPECT_EQ(r.kind, EthernetUpdateResult::Kind::ToolEnded);
    EXPECT_EQ(r.tool, dir.path() / "Lan_Loader.exe");
    // The tool is started from the program folder with empty parameters and with the hidden flag
    // false.
    EXPECT_EQ(launcher.started, (std::vector<test::FakeLauncher::Started>{
                                    {(dir.path() / "Lan_Loader.exe").string(), "", false}}));
    EXPECT_GE(clock.ticks, startTicks + 500); // waited for the tool
    // The job on disk equals jobDocument for the same address and options with the state's
    // Master_Dir and Project_Dir, byte for byte.
    EXPECT_EQ(test::readBytes(dir.path() / "Lan_Loader.xml"),
              jobDocument("10.0.0.7", {}, state.Master_Dir, state.Project_Dir));
}

// The launcher refuses the start, so the kind is ToolNotStarted. The result still names the tool's
// path, for the message to the user.
TEST_F(EthernetUpdate, ToolThatCannotBeStartedIsReported) {
    test::FakeLauncher launcher;
    launcher.startFails = true;
    launcher.pollsUntilEnd = -1;
    const EthernetUpdateResult r = updateOverEthernet(state, "10.0.0.7", {}, launcher, clock);
    EXPECT_EQ(r.kind, EthernetUpdateResult::Kind::ToolNotStarted);
    EXPECT_EQ(r.tool, dir.path() / "Lan_Loader.exe");
}

TEST_F(EthernetUpdate, JobThatCannotBeWrittenStartsNoTool) {
    // An earlier job lies in the real program folder. The program folder is then moved to a folder
    // that does not exist, so writing Lan_Loader.xml there must fail and leave the earlier job
    // alone.
    test::writeBytes(dir.path() / "Lan_Loader.xml", "the earlier job");
    state.setProgramDir(dir.path() / "missing");
    test::FakeLauncher launcher;
    const EthernetUpdateResult r = updateOverEthernet(state, "10.0.0.7", {}, launcher, clock);
    EXPECT_EQ(r.kind, EthernetUpdateResult::Kind::JobNotWritten);
    // The error names the full path of the job that could not be written. The empty started list
    // shows that no tool starts without its job.
    EXPECT_NE(r.error.find((dir.path() / "missing" / "Lan_Loader.xml").string()), std::string::npos)
        << r.error;
    EXPECT_TRUE(launcher.started.empty());
}

// The screen hands the start to the main window's Start_Program: it is asked once, after the job
// is on disk, for the tool without arguments in a normal window, and its answer is the result.
TEST_F(EthernetUpdate, ToolGoesThroughTheGivenStartProgram) {
    // Each answer of the start callback maps to one result kind: Ended to ToolEnded, Abandoned to
    // ToolAbandoned, NotStarted to ToolNotStarted.
    const struct {
        LaunchResult launch;
        EthernetUpdateResult::Kind kind;
    } cases[] = {{LaunchResult::Ended, EthernetUpdateResult::Kind::ToolEnded},
                 {LaunchResult::Abandoned, EthernetUpdateResult::Kind::ToolAbandoned},
                 {LaunchResult::NotStarted, EthernetUpdateResult::Kind::ToolNotStarted}};
    for (const auto& c : cases) {
        // The previous round's job is removed first, so "job written" in this round's call proves
        // the job was written before the start was asked for.
        std::filesystem::remove(dir.path() / "Lan_Loader.xml");
        std::vector<std::string> calls;
        const EthernetUpdateResult r = updateOverEthernet(
            state, "10.0.0.7", {},
            [&](const std::string& program, const std::string& parameters, bool hidden) {
                calls.push_back(
                    program + "|" + parameters + "|" + (hidden ? "hidden" : "shown") + "|" +
                    (std::filesystem::exists(dir.path() / "Lan_Loader.xml") ? "job written"
                                                                            : "no job"));
                return c.launch;
            });
        EXPECT_EQ(r.kind, c.kind);
        // Exactly one call per round: the tool's path, empty parameters (hence "||"), a shown
        // window, after the job was written.
        EXPECT_EQ(calls, std::vector<std::string>{(dir.path() / "Lan_Loader.exe").string() +
                                                  "||shown|job written"});
    }
}

// The same unwritable folder as above, here with the callback form. The counter staying 0 shows
// the callback is never asked.
TEST_F(EthernetUpdate, JobThatCannotBeWrittenAsksForNoStart) {
    state.setProgramDir(dir.path() / "missing");
    int calls = 0;
    const EthernetUpdateResult r = updateOverEthernet(
        state, "10.0.0.7", {}, [&](const std::string&, const std::string&, bool) {
            ++calls;
            return LaunchResult::Ended;
        });
    EXPECT_EQ(r.kind, EthernetUpdateResult::Kind::JobNotWritten);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kw::update
