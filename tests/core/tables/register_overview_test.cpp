// The register overview: every binding of both maps sorted by register, the byte map of every
// frame, the conflicts marked on both registers of a collision, the filter and the sorting.
#include "core/tables/register_overview.h"

#include "core/i18n/string_table.h"
#include "core/project/app_state.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw::tables {
namespace {

using Row = std::vector<std::string>;

// Builds the state of a fixture project with English texts. Project_Dir is set before setFiles,
// which is the order every test here keeps.
AppState projectState(const std::string& fixture) {
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = test::fixture("projects/" + fixture);
    app.setFiles();
    return app;
}

// Register, direction, frame, Cob-ID, type, mnemonic, high, low, send.
Row shown(const RegisterOverview& o, const OverviewRow& r, const StringTable& t) {
    // Asks for each column's text in Column order, from 0 to ColumnCount - 1, so a row lines up
    // with the expected vectors below. The register appears twice there, once in decimal and once
    // as hex.
    Row out;
    for (int c = 0; c < RegisterOverview::ColumnCount; ++c)
        out.push_back(o.text(r, RegisterOverview::Column(c), t));
    return out;
}

// Gives one shown row per overview row, in the order rows() returns them, which is the register
// order these tests expect.
std::vector<Row> table(const RegisterOverview& o, const StringTable& t) {
    std::vector<Row> out;
    for (const OverviewRow& r : o.rows())
        out.push_back(shown(o, r, t));
    return out;
}

// Per frame: direction, frame, Cob-ID, then each byte as "text" with "#" for a conflict, "~" for
// a byte beyond the frame and "." for an unused one.
std::vector<Row> byteMap(const RegisterOverview& o, const StringTable& t) {
    // The columns before FirstByteColumn (direction, frame, Cob-ID) come from byteMapText, and
    // each ByteCell of the frame follows after them.
    std::vector<Row> out;
    for (const OverviewFrame& f : o.frames()) {
        Row row;
        for (int c = 0; c < RegisterOverview::FirstByteColumn; ++c)
            row.push_back(o.byteMapText(f, c, t));
        for (const ByteCell& cell : f.bytes) {
            std::string text = o.cellText(cell, t);
            // The marks are applied in this order: "~" goes in front of the cell text, Unused
            // replaces the whole text with ".", and "#" is added last. A conflicting binding past
            // the frame end therefore reads "~102 L#".
            if (cell.state == ByteState::Beyond)
                text = "~" + text;
            if (cell.state == ByteState::Unused)
                text = ".";
            if (cell.conflict)
                text += "#";
            row.push_back(text);
        }
        out.push_back(std::move(row));
    }
    return out;
}

// The fixture must load with no messages. Bytes follow the binding, not a fixed order: register
// 1002 has its high byte on byte 2 and its low byte on byte 1, so its byte map shows "1002 L"
// before "1002 H".
TEST(RegisterOverview, ShowsEveryBindingOfTheDocumentsSortedByRegister) {
    const AppState app = projectState("ethernet_2_0b");
    std::vector<std::string> messages;
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr, &messages);
    EXPECT_TRUE(messages.empty());
    const std::string R = "Read by the PLC", W = "Written by the PLC";
    EXPECT_EQ(
        table(o, app.strings),
        (std::vector<Row>{
            {"0", "0x0000", W, "3", "0x1ABCDEF0", "2.0B (29 bits)", "timer zero", "None", "Byte 3",
             "True"},
            {"1000", "0x03E8", R, "1", "0x18FF0001", "2.0B (29 bits)", "engine", "Byte 1", "Byte 2",
             ""},
            {"1001", "0x03E9", R, "1", "0x18FF0001", "2.0B (29 bits)", "engine", "Byte 3", "Byte 4",
             ""},
            {"1002", "0x03EA", R, "3", "0x1FFFFFFF", "2.0B (29 bits)", "largest", "Byte 2",
             "Byte 1", ""},
            {"2000", "0x07D0", W, "1", "0xCF00400", "2.0B (29 bits)", "engine ctrl", "Byte 7",
             "Byte 8", "True"},
            {"2001", "0x07D1", W, "2", "0x201", "2.0A (11 bits)", "", "Byte 1", "None", "False"},
            {"65535", "0xFFFF", R, "4", "0x7FF", "2.0A (11 bits)", "", "None", "Byte 2", ""},
        }));
    // No register here shares a byte or repeats an index, so no row is marked. r.index is streamed
    // so that a failure names its row.
    for (const OverviewRow& r : o.rows())
        EXPECT_FALSE(r.conflict()) << r.index;
    // Receive frames come before transmit frames, each group in frame order. A frame with no
    // binding, such as receive frame 2, is still listed. Bytes past the data length show "~":
    // receive frame 4 has 2 data bytes, so bytes 3 to 8 are "~".
    EXPECT_EQ(
        byteMap(o, app.strings),
        (std::vector<Row>{
            {R, "1", "0x18FF0001", "1000 H", "1000 L", "1001 H", "1001 L", ".", ".", ".", "."},
            {R, "2", "0x181", ".", ".", ".", ".", "~", "~", "~", "~"},
            {R, "3", "0x1FFFFFFF", "1002 L", "1002 H", ".", ".", ".", ".", ".", "."},
            {R, "4", "0x7FF", ".", "65535 L", "~", "~", "~", "~", "~", "~"},
            {W, "1", "0xCF00400", ".", ".", ".", ".", ".", ".", "2000 H", "2000 L"},
            {W, "2", "0x201", "2001 H", ".", "~", "~", "~", "~", "~", "~"},
            {W, "3", "0x1ABCDEF0", ".", ".", "0 L", "~", "~", "~", "~", "~"},
        }));
}

// Uses a fixture built with collisions, to check that each collision is reported on both registers
// involved.
TEST(RegisterOverview, MarksBothRegistersOfEachConflict) {
    const AppState app = projectState("register_conflicts");
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr);
    const std::string R = "Read by the PLC", W = "Written by the PLC";
    std::vector<Row> rows;
    for (const OverviewRow& r : o.rows()) {
        // Each row holds the register text, R or W for its map, the frame, and then every conflict
        // message of that row in the order the overview keeps them.
        Row row = {o.text(r, RegisterOverview::RegisterColumn, app.strings),
                   r.map == MapKind::Receive ? "R" : "W", std::to_string(r.frame)};
        row.insert(row.end(), r.conflicts.begin(), r.conflicts.end());
        rows.push_back(std::move(row));
    }
    // "used" is attached when an index repeats within one map. "shared" is attached to both
    // registers that claim one byte, with the same text on each.
    const std::string used = "Error!! Index of Modbus Register is already used";
    const std::string shared = "byte 2 of frame 1 is also taken by register 100";
    // The same index in the receive and the transmit map is no conflict.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {"100", "R", "1", shared, used},
                        {"100", "R", "2", used},
                        {"100", "W", "1"},
                        {"101", "R", "1", shared},
                        {"102", "R", "2", "byte 3 lies beyond the 2 data bytes of frame 2"},
                        {"200", "W", "1"},
                    }));
    // A byte claimed twice lists both bindings, separated by a comma, with one "#". Register 102's
    // low byte lies past the 2 data bytes of receive frame 2, so it shows as "~102 L#".
    EXPECT_EQ(byteMap(o, app.strings),
              (std::vector<Row>{
                  {R, "1", "0x181", "100 L#", "100 H, 101 L#", "101 H", ".", ".", ".", ".", "."},
                  {R, "2", "0x182", "102 H", "100 L#", "~102 L#", "~", "~", "~", "~", "~"},
                  {W, "1", "0x201", "100 H", "100 L", "200 H", "200 L", "~", "~", "~", "~"},
              }));
    // frames()[0].bytes[1] is byte 2 of receive frame 1. cellConflicts joins each conflict of each
    // binding on that cell as "register: message", one per line. Byte 1 of transmit frame 1 has
    // none, so it yields an empty string.
    const ByteCell& shared2 = o.frames()[0].bytes[1];
    EXPECT_EQ(o.cellConflicts(shared2), "100: " + shared + "\n100: " + used + "\n101: " + shared);
    EXPECT_EQ(o.cellConflicts(o.frames()[2].bytes[0]), "");
}

// A map screen with edits not saved shows its own map; the other comes from its document.
TEST(RegisterOverview, HeldMapStandsForItsDocument) {
    // held is a transmit map that is loaded and then edited but never saved. It stands for a map
    // screen with unsaved changes.
    const AppState app = projectState("register_conflicts");
    RegisterMap held(MapKind::Transmit);
    held.load(app);
    held.selectFrame(0);
    held.green() = {"7", 4, 0, 1};
    test::FakePrompts prompts;
    // ASSERT stops the test if the add is refused, since every later check relies on register 7
    // being in the held map.
    ASSERT_TRUE(held.Add_Mod_Reg(app.strings, prompts));

    // Passing &held makes the overview take the transmit map from held instead of its document.
    // Register 7 shows up although it was never saved, while the receive rows still come from the
    // file.
    const RegisterOverview o = RegisterOverview::fromProject(app, &held);
    std::vector<std::string> registers;
    for (const OverviewRow& r : o.rows())
        registers.push_back(o.text(r, RegisterOverview::RegisterColumn, app.strings) +
                            (r.map == MapKind::Receive ? "R" : "W"));
    EXPECT_EQ(registers,
              (std::vector<std::string>{"7W", "100R", "100R", "100W", "101R", "102R", "200W"}));
    // Byte 4 of the transmit frame is now taken by 7 and 200.
    EXPECT_TRUE(o.rows()[0].conflict());
    // rowOf turns a lookup in a map into the index of an overview row. Here it yields row 0, the
    // row of register 7, and nullopt for a receive lookup with no match.
    EXPECT_EQ(o.rowOf(MapKind::Transmit, 1, 2), std::optional<std::size_t>(0));
    EXPECT_EQ(o.rowOf(MapKind::Receive, 1, 5), std::nullopt);
}

// An empty directory holds none of the documents. The overview then yields neither rows nor
// frames, and no exception is expected.
TEST(RegisterOverview, MissingDocumentsShowNothing) {
    AppState app;
    app.strings.setEnglishTexts();
    const test::TempDir dir;
    app.Project_Dir = dir.path();
    app.setFiles();
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr);
    EXPECT_TRUE(o.rows().empty());
    EXPECT_TRUE(o.frames().empty());
}

// Copies two intact documents and writes a truncated RInfoCob.xml, so only the receive map fails
// to parse.
TEST(RegisterOverview, MalformedMapIsNamedAndShowsNoBinding) {
    const test::TempDir dir;
    for (const char* name : {"ParGen.xml", "RCobDef.xml"})
        test::writeBytes(dir.path() / name,
                         test::readBytes(test::fixture("projects/register_conflicts") / name));
    test::writeBytes(dir.path() / "RInfoCob.xml", "<RInfoCob><row");
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = dir.path();
    app.setFiles();
    std::vector<std::string> messages;
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr, &messages);
    // Exactly one message is expected, and it must name the broken file. The frames from the
    // intact files are still built.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("RInfoCob.xml"), std::string::npos) << messages[0];
    EXPECT_TRUE(o.rows().empty());
    EXPECT_EQ(o.frames().size(), 2u) << "the frames are still shown";
}

// name becomes the suffix of the test name, and registers lists the matching indexes in row order.
struct FilterCase {
    const char* name;
    const char* filter;
    std::vector<std::string> registers;
};

class OverviewFilter : public ::testing::TestWithParam<FilterCase> {};

// Collects the indexes of the rows that matches accepts, keeping the order of rows().
TEST_P(OverviewFilter, FindsRegisterCobIdOrMnemonic) {
    const AppState app = projectState("ethernet_2_0b");
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr);
    std::vector<std::string> found;
    for (const OverviewRow& r : o.rows())
        if (o.matches(r, GetParam().filter))
            found.push_back(r.index);
    EXPECT_EQ(found, GetParam().registers);
}

// A blank filter matches every row. "100" matches as part of the decimal register. Hex matches
// with any letter case and without the leading zero. The Cob-ID also matches in decimal, since
// 0x1FFFFFFF is 536870911. The mnemonic match ignores case.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewFilter,
    ::testing::Values(
        FilterCase{"blank_shows_all", "  ", {"0", "1000", "1001", "1002", "2000", "2001", "65535"}},
        FilterCase{"register_in_decimal", "100", {"1000", "1001", "1002"}},
        FilterCase{"register_in_hex_as_shown", "0x03e9", {"1001"}},
        FilterCase{"register_in_hex_short", "0x3E8", {"1000"}},
        FilterCase{"cob_id_as_typed_in_decimal", "536870911", {"1002"}},
        FilterCase{"cob_id_in_hex", "0x1fffffff", {"1002"}},
        FilterCase{"mnemonic_ignoring_case", "ENGINE", {"1000", "1001", "2000"}},
        FilterCase{"nothing", "pump", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterOverview, SortsByAnyColumnWithNumbersAsNumbers) {
    const AppState app = projectState("ethernet_2_0b");
    const RegisterOverview o = RegisterOverview::fromProject(app, nullptr);
    // Sorts row indexes with compare(a, b, c) < 0. stable_sort keeps ties in register order, so
    // 1000 and 1001, which share Cob-ID 0x18FF0001, stay in that order.
    const auto sortedBy = [&](RegisterOverview::Column c) {
        std::vector<std::size_t> order(o.rows().size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return o.compare(a, b, c, app.strings) < 0;
        });
        std::vector<std::string> out;
        for (const std::size_t i : order)
            out.push_back(o.rows()[i].index);
        return out;
    };
    // Cob-IDs by value: 0x201 < 0x7FF < 0xCF00400 < 0x18FF0001 < 0x1ABCDEF0 < 0x1FFFFFFF.
    EXPECT_EQ(sortedBy(RegisterOverview::CobIdColumn),
              (std::vector<std::string>{"2001", "65535", "2000", "1000", "1001", "0", "1002"}));
    // Rows with an empty mnemonic (2001, 65535) come first, then "engine", "engine ctrl",
    // "largest" and "timer zero".
    EXPECT_EQ(sortedBy(RegisterOverview::MnemonicColumn),
              (std::vector<std::string>{"2001", "65535", "1000", "1001", "2000", "1002", "0"}));
    // The empty send text of read rows comes first, then "False" (2001), then "True" (0, then 2000
    // by the stable order).
    EXPECT_EQ(sortedBy(RegisterOverview::SendColumn),
              (std::vector<std::string>{"1000", "1001", "1002", "65535", "2001", "0", "2000"}));
    EXPECT_EQ(sortedBy(RegisterOverview::RegisterColumn),
              (std::vector<std::string>{"0", "1000", "1001", "1002", "2000", "2001", "65535"}));
}

} // namespace
} // namespace kw::tables
