// The whole-project check: every problem once, with its row or element, in the screens' words.
#include "core/project/project_check.h"

#include "core/i18n/string_table.h"
#include "core/params/par_gen.h"
#include "core/project/project_files.h"
#include "core/tables/frame_list.h"
#include "core/xml/document.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::Attributes;
using test::tableDocument;

// Builds a small project that the screens would accept, damages one document at a time, and
// expects checkProject to report each resulting problem once, as a line giving the file and then a
// row or element. goodProject supplies the document texts and test::writeProject puts them in a
// temporary folder. checkProject then reads them back with the English string table, and lines()
// turns its problems into the exact strings compared. Further tests cover malformed XML, an empty
// folder, a folder that does not exist, agreement with the per-screen checks, and the JSON and
// summary-list renderings of problems.
const StringTable& english() {
    return StringTable::english();
}

// Attributes of one receive-frame row with the 11-bit frame type and an empty mnemonic; "Dimensin"
// is the key the check looks up, as the missing_attribute case shows when it is absent.
Attributes frameA(const std::string& cob, const std::string& dimension) {
    return {{"CobID", cob}, {"Dimensin", dimension}, {"CobType", "2.0A (11 bits)"},
            {"Mnemonic", ""}};
}

// Attributes of one map row: register Index, frame number NrPdo and PosComp. The cases below read
// PosComp one hex digit per byte: 0x21 and 0x32 both name byte 2, 0x71 names byte 7, and decimal
// 33 is 0x21.
Attributes binding(const std::string& index, const std::string& frame, const std::string& pos) {
    return {{"Index", index}, {"NrPdo", frame}, {"PosComp", pos}};
}

// A project as the screens write it: a device without Ethernet port, two receive frames, a
// transmit frame, a binding in each map.
compiler::DocumentTexts goodProject() {
    compiler::DocumentTexts t;
    t.parGen = test::parGenText();
    // Two receive frames, 0x181 with 8 data bytes and 0x182 with 4; the map rows refer to them by
    // position as frames 1 and 2.
    t.rCobDef = tableDocument("COBID", {frameA("0x181", "8"), frameA("0x182", "4")});
    // Register 100 uses bytes of frame 1 and register 101 byte 4 of frame 2, the last byte a
    // 4-byte frame has, so no binding crosses a frame end or overlaps another.
    t.rInfoCob = tableDocument("RInfoCob", {binding("100", "1", "33"), binding("101", "2", "4")});
    // A single transmit frame, so the transmit map may only name frame 1, which the
    // frame_number_out_of_range case relies on.
    t.tCobDef = tableDocument("COBID", {{{"CobID", "0x201"},
                                         {"CobType", "2.0A (11 bits)"},
                                         {"Dimensin", "8"},
                                         {"RTR", "N"},
                                         {"OnChange", "N"},
                                         {"OnTimer", "N"},
                                         {"Timer", "0"},
                                         {"Mnemonic", ""}}});
    // Send_on_Write is given here; the index_beyond_65535 case leaves it out and expects no line
    // for that, so its absence is accepted.
    t.tInfoCob = tableDocument(
        "TInfoCob", {{{"Index", "200"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "1"}}});
    return t;
}

// Keeps the order checkProject reported the problems in, so the expected vectors also fix that
// order.
std::vector<std::string> lines(const ProjectCheck& c) {
    std::vector<std::string> out;
    for (const ProjectProblem& p : c.problems)
        out.push_back(p.line());
    return out;
}

// One parameter: a test name, a function that damages the good project in place, and the exact
// problem lines expected, empty when nothing is wrong.
struct BrokenCase {
    const char* name;
    void (*breakIt)(compiler::DocumentTexts&);
    std::vector<std::string> expected;
};

class ProjectCheckFinds : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ProjectCheckFinds, EachProblemOnceWithItsRowOrElement) {
    test::TempDir dir;
    compiler::DocumentTexts t = goodProject();
    GetParam().breakIt(t);
    test::writeProject(dir.path(), t);
    const ProjectCheck c = checkProject(dir.path(), english());
    // A damaged document is a problem to list, not a read failure, so the folder must stay
    // readable; the streamed error shows why if it is not.
    ASSERT_TRUE(c.readable()) << c.error;
    // Comparing whole vectors checks both that each problem appears once and that nothing else is
    // reported.
    EXPECT_EQ(lines(c), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ProjectCheckFinds,
    ::testing::Values(
        BrokenCase{"made_with_the_screens", [](compiler::DocumentTexts&) {}, {}},
        BrokenCase{"dimension_9",
                   [](compiler::DocumentTexts& t) {
                       // Row 2 has dimension 9, one above the largest allowed; its Cob-ID, written
                       // in decimal as 1, passes.
                       t.rCobDef = tableDocument("COBID", {frameA("0x181", "8"), frameA("1", "9")});
                   },
                   {"RCobDef.xml:row 2: Error row 2!! Dimension must be between 1 and 8"}},
        BrokenCase{"cob_id_2048_on_an_11_bit_port",
                   [](compiler::DocumentTexts& t) {
                       // Cob-ID 2048 is one past 2047, the largest 11-bit value, and is reported
                       // on row 1 in the screen's own message text.
                       t.rCobDef =
                           tableDocument("COBID", {frameA("2048", "8"), frameA("0x182", "4")});
                   },
                   {"RCobDef.xml:row 1: Error row 1!! Cob-ID must be between 0 and 2048"}},
        BrokenCase{"index_10_and_0x0A",
                   [](compiler::DocumentTexts& t) {
                       // Decimal 10 and hex 0x0A are the same register, so the second row is the
                       // duplicate; the first row is not reported.
                       t.rInfoCob = tableDocument(
                           "RInfoCob", {binding("10", "1", "33"), binding("0x0A", "2", "1")});
                   },
                   {"RInfoCob.xml:row 2: Error!! Index of Modbus Register is already used"}},
        BrokenCase{"byte_7_of_a_4_byte_frame",
                   [](compiler::DocumentTexts& t) {
                       // Frame 2 has 4 data bytes and PosComp 0x71 names byte 7, so this is the
                       // only problem.
                       t.rInfoCob = tableDocument("RInfoCob", {binding("100", "2", "0x71")});
                   },
                   {"RInfoCob.xml:row 1: byte 7 lies beyond the 4 data bytes of frame 2"}},
        BrokenCase{"byte_2_of_frame_1_taken_twice",
                   [](compiler::DocumentTexts& t) {
                       // 0x21 and 0x32 both take byte 2 of frame 1; the later row 3 is reported
                       // and names register 100 of row 1, while row 2, on frame 2, stays clear.
                       t.rInfoCob = tableDocument("RInfoCob", {binding("100", "1", "0x21"),
                                                               binding("101", "2", "1"),
                                                               binding("102", "1", "0x32")});
                   },
                   {"RInfoCob.xml:row 3: byte 2 of frame 1 is also taken by register 100"}},
        BrokenCase{"frame_number_out_of_range_and_send_flag",
                   [](compiler::DocumentTexts& t) {
                       // Two faults in one row give two lines, frame number first: with one
                       // transmit frame NrPdo 2 is out of range, and Send_on_Write 2 is neither 0
                       // nor 1.
                       t.tInfoCob = tableDocument("TInfoCob", {{{"Index", "1"},
                                                                {"NrPdo", "2"},
                                                                {"PosComp", "1"},
                                                                {"Send_on_Write", "2"}}});
                   },
                   {"TInfoCob.xml:row 1: the frame number is not between 1 and 1",
                    "TInfoCob.xml:row 1: the send flag is neither 0 nor 1"}},
        BrokenCase{"index_beyond_65535",
                   [](compiler::DocumentTexts& t) {
                       // 65536 is one past the largest 16-bit register number.
                       t.tInfoCob = tableDocument(
                           "TInfoCob", {{{"Index", "65536"}, {"NrPdo", "1"}, {"PosComp", "1"}}});
                   },
                   {"TInfoCob.xml:row 1: Error!! Index of Modbus Register must be between 0 "
                    "and 65535"}},
        BrokenCase{"300_receive_frames",
                   [](compiler::DocumentTexts& t) {
                       // Cob-IDs 0 to 299 are each valid on their own; the only problem is the row
                       // count, reported for the file without a row.
                       std::vector<Attributes> rows;
                       for (int i = 0; i < 300; ++i)
                           rows.push_back(frameA(std::to_string(i), "8"));
                       t.rCobDef = tableDocument("COBID", rows);
                   },
                   {"RCobDef.xml: 300 rows do not fit the receive frame list of the bank image "
                    "(CAN 2.0A), which holds at most 250"}},
        BrokenCase{"ip_part_300",
                   [](compiler::DocumentTexts& t) {
                       // The receive frames are rewritten with time-out and RTR attributes as
                       // well, and the only line expected is the first IP part, named by its
                       // element instead of a row.
                       t.parGen = test::parGenText(
                           {{"Select_Device", "Device With Ethernet Port"}, {"Ethernet_IP1", "300"}});
                       t.rCobDef = tableDocument(
                           "COBID", {{{"CobID", "0x181"}, {"CobType", "2.0A (11 bits)"},
                                      {"Dimensin", "8"}, {"TimeOut_Time", "0"}, {"TimeOut", "N"},
                                      {"RTR", "N"}, {"TimeRTR", ""}, {"DefaultValues", ""},
                                      {"Mnemonic", ""}},
                                     {{"CobID", "0x182"}, {"CobType", "2.0A (11 bits)"},
                                      {"Dimensin", "4"}, {"TimeOut_Time", "0"}, {"TimeOut", "N"},
                                      {"RTR", "N"}, {"TimeRTR", ""}, {"DefaultValues", ""},
                                      {"Mnemonic", ""}}});
                   },
                   {"ParGen.xml:Ethernet_IP1: Error! Ethernet - IP Address 1 must be a number "
                    "between 0 and 255."}},
        BrokenCase{"missing_attribute",
                   [](compiler::DocumentTexts& t) {
                       // Row 2 lacks Dimensin; the map's row 2 names frame 2 and is told only
                       // frame 1 is in range, so a frame row missing an attribute does not count
                       // as a frame.
                       t.rCobDef = tableDocument("COBID", {frameA("1", "8"), {{"CobID", "2"}}});
                   },
                   {"RCobDef.xml:row 2: attribute \"Dimensin\" is missing",
                    "RInfoCob.xml:row 2: the frame number is not between 1 and 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A document cut off inside a tag is the only problem of the project, and its message carries the
// parser's position.
TEST(ProjectCheck, MalformedDocumentIsOneProblemNamingThePosition) {
    test::TempDir dir;
    compiler::DocumentTexts t = goodProject();
    t.tInfoCob = "<TInfoCob><row";
    test::writeProject(dir.path(), t);
    const ProjectCheck c = checkProject(dir.path(), english());
    ASSERT_EQ(c.problems.size(), 1u) << lines(c).back();
    EXPECT_EQ(c.problems[0].file, "TInfoCob.xml");
    EXPECT_NE(c.problems[0].message.find("is not well-formed XML"), std::string::npos);
    EXPECT_NE(c.problems[0].message.find("line 1, column"), std::string::npos);
}

// An empty folder holds none of the documents; each absent document is nothing to check rather
// than a problem.
TEST(ProjectCheck, MissingDocumentsAreNoProblems) {
    test::TempDir dir;
    const ProjectCheck c = checkProject(dir.path(), english());
    EXPECT_TRUE(c.readable());
    EXPECT_TRUE(c.problems.empty());
}

// A folder that does not exist makes the whole check unreadable, and the error text names the
// path.
TEST(ProjectCheck, AFolderThatIsNoProjectCannotBeRead) {
    test::TempDir dir;
    const ProjectCheck c = checkProject(dir.path() / "missing", english());
    EXPECT_FALSE(c.readable());
    EXPECT_NE(c.error.find("missing"), std::string::npos) << c.error;
}

// Each screen's check on OK and the whole-project check name the same first problem.
TEST(ProjectCheck, AgreesWithTheScreensOnTheFirstProblem) {
    test::TempDir dir;
    compiler::DocumentTexts t = goodProject();
    // IDDev_Ser 0 and BaudRateCAN 12 are two parameter faults; only the first one params::check
    // finds must equal the first ParGen problem of the whole check.
    t.parGen = test::parGenText({{"IDDev_Ser", "0"}, {"BaudRateCAN", "12"}});
    // Row 2 has dimension 0 and row 3 Cob-ID 4000; the screen check stops at row 2, as the last
    // assertion pins.
    t.rCobDef = tableDocument("COBID", {frameA("1", "8"), frameA("1", "0"), frameA("4000", "2")});
    test::writeProject(dir.path(), t);
    const ProjectCheck c = checkProject(dir.path(), english());

    // Message of the first problem for one file, or an empty string when it has none, which
    // matches value_or("") when params::check finds nothing.
    const auto firstOf = [&](const std::string& file) -> std::string {
        for (const ProjectProblem& p : c.problems)
            if (p.file == file)
                return p.message;
        return "";
    };
    const params::ParGenLoad parGen = params::loadParGen(dir.path() / kParGenName);
    EXPECT_EQ(params::check(parGen.values, english()).value_or(""), firstOf(kParGenName));

    // Rebuilds the receive-frame list as the check is compared against: port format from
    // ParGen.xml first, then the rows of RCobDef.xml.
    auto frames = tables::makeFrameList(tables::FrameListKind::ReceiveA);
    frames->readPortFormat(xml::Document::fromFile(dir.path() / kParGenName));
    frames->load(xml::Document::fromFile(dir.path() / kRCobDefName), english());
    // check returns an optional problem, which must hold one here since row 2 is invalid.
    ASSERT_TRUE(frames->check(english()));
    EXPECT_EQ(frames->check(english())->message, firstOf(kRCobDefName));
    EXPECT_EQ(firstOf(kRCobDefName), "Error row 2!! Dimension must be between 1 and 8");
}

TEST(ProjectCheck, JsonAndTheListOfTheFirstTwenty) {
    // The first problem has row 0, written as null in JSON; the quotes and newline in its message
    // come out escaped.
    const std::vector<ProjectProblem> problems = {
        {"ParGen.xml", 0, "IDDev_Ser", "Error! \"ID\"\n"}, {"RCobDef.xml", 3, "CobID", "bad"}};
    EXPECT_EQ(problemsJson(problems),
              "[\n {\"file\": \"ParGen.xml\", \"row\": null, \"field\": \"IDDev_Ser\", "
              "\"message\": \"Error! \\\"ID\\\"\\n\"},\n {\"file\": \"RCobDef.xml\", \"row\": 3, "
              "\"field\": \"CobID\", \"message\": \"bad\"}\n]\n");
    // An empty list is still a JSON array, followed by a newline.
    EXPECT_EQ(problemsJson({}), "[]\n");

    // 23 problems: the list shows 20 lines and then one line for the other 3, 21 newlines in all.
    std::vector<ProjectProblem> many(23, ProjectProblem{"RInfoCob.xml", 1, "Index", "m"});
    const std::string list = problemList(many, english());
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 21);
    EXPECT_TRUE(list.ends_with("RInfoCob.xml:row 1: m\nand 3 more\n")) << list;
}

} // namespace
} // namespace kw
