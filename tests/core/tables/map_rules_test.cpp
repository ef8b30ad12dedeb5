// The register maps' rules: each index once, every byte within its frame, each byte of a frame
// taken by one register; the later entry of a collision breaks the rule.
#include "core/tables/map_rules.h"

#include "core/i18n/string_table.h"

#include <gtest/gtest.h>

namespace kw::tables {
namespace {

// One table of the rules check: frameBytes holds each frame's data-byte count, frame 1 first, and
// each entry gives the index text, the frame number, then the high byte and the low byte.
struct RuleCase {
    const char* name;
    std::vector<int> frameBytes;
    std::vector<MapEntry> entries;
    std::vector<std::string> expected; // "rule entry other byte"
};

// Writes a break the way the expected strings spell it. The names array is indexed by the rule's
// value, so its order must follow the rule's enumerators. Entry and other are positions in the
// entries vector.
std::string text(const MapRuleBreak& b) {
    const char* names[] = {"IndexRange", "IndexUsedTwice", "ByteBeyondFrame", "ByteShared"};
    return std::string(names[int(b.rule)]) + " " + std::to_string(b.entry) + " " +
           std::to_string(b.other) + " " + std::to_string(b.byte);
}

class MapRules : public ::testing::TestWithParam<RuleCase> {};

// The whole list is compared. This checks which breaks appear and also their order: entry by
// entry, and within one entry IndexUsedTwice, then ByteBeyondFrame, then ByteShared.
TEST_P(MapRules, BreaksOfTheLaterEntry) {
    std::vector<std::string> found;
    for (const MapRuleBreak& b : checkMapRules(GetParam().entries, GetParam().frameBytes))
        found.push_back(text(b));
    EXPECT_EQ(found, GetParam().expected);
}

// Byte 0 takes no byte: entries using byte 0 never collide and never exceed a frame. A frame of 18
// still rejects byte 9. An out-of-range index is never counted as used twice. An entry whose frame
// is not in frameBytes gets no byte rule. In the first-owner case, entry 2 meets entry 1 on its
// high byte 6 and entry 0 on its low byte 5, yet only the high-byte break is listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapRules,
    ::testing::Values(
        RuleCase{
            "bytes_of_their_own", {8, 2}, {{"1", 1, 2, 1}, {"2", 1, 3, 4}, {"3", 2, 1, 2}}, {}},
        RuleCase{"index_10_and_0x0A",
                 {8, 8},
                 {{"10", 1, 1, 0}, {"0x0A", 2, 1, 0}},
                 {"IndexUsedTwice 1 0 0"}},
        RuleCase{"index_no_number_or_beyond_65535",
                 {8},
                 {{"abc", 1, 0, 0}, {"65536", 1, 0, 0}, {"-1", 1, 0, 0}, {"65535", 1, 0, 0}},
                 {"IndexRange 0 0 0", "IndexRange 1 0 0", "IndexRange 2 0 0"}},
        RuleCase{"same_index_out_of_range_is_no_second_break",
                 {8},
                 {{"70000", 1, 0, 0}, {"70000", 1, 0, 0}},
                 {"IndexRange 0 0 0", "IndexRange 1 0 0"}},
        RuleCase{"high_byte_of_one_low_byte_of_another",
                 {8},
                 {{"100", 1, 2, 1}, {"101", 1, 3, 2}},
                 {"ByteShared 1 0 2"}},
        RuleCase{"same_byte_of_another_frame", {8, 8}, {{"100", 1, 2, 1}, {"101", 2, 2, 1}}, {}},
        RuleCase{"one_register_reading_a_byte_twice", {8}, {{"100", 1, 3, 3}}, {}},
        RuleCase{"third_register_names_the_first_owner",
                 {8},
                 {{"1", 1, 5, 0}, {"2", 1, 0, 6}, {"3", 1, 6, 5}},
                 {"ByteShared 2 1 6"}},
        RuleCase{"byte_3_of_a_2_byte_frame", {8, 2}, {{"102", 2, 1, 3}}, {"ByteBeyondFrame 0 0 3"}},
        RuleCase{"byte_9_of_a_frame_of_18", {18}, {{"7", 1, 9, 1}}, {"ByteBeyondFrame 0 0 9"}},
        RuleCase{"bytes_beyond_the_frame_are_not_shared",
                 {2},
                 {{"1", 1, 0, 4}, {"2", 1, 4, 0}},
                 {"ByteBeyondFrame 0 0 4", "ByteBeyondFrame 1 0 4"}},
        RuleCase{"no_frame_no_byte_rule",
                 {2},
                 {{"1", 0, 9, 9}, {"2", 3, 9, 9}, {"1", -1, 0, 0}},
                 {"IndexUsedTwice 2 0 0"}},
        RuleCase{"every_rule_of_one_entry_in_order",
                 {1},
                 {{"5", 1, 0, 1}, {"0x5", 1, 1, 2}},
                 {"IndexUsedTwice 1 0 0", "ByteBeyondFrame 1 0 2", "ByteShared 1 0 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The describe call turns each break into the user's text. A byte collision names the earlier
// register and a byte beyond the frame names the frame's byte count, while both index rules give
// fixed texts. Here 0x64 is 100, so the fourth entry repeats the first index. Its bytes 0 and 2
// fit frame 2 and miss bytes 1 and 3 of register 102. The index x is no number.
TEST(MapRules, MessagesAsTheCheckShowsThem) {
    StringTable texts;
    // Loads the English texts that the expected messages are written in.
    texts.setEnglishTexts();
    const std::vector<int> frames = {8, 2};
    const std::vector<MapEntry> entries = {
        {"100", 1, 2, 1}, {"101", 1, 3, 2}, {"102", 2, 1, 3}, {"0x64", 2, 0, 2}, {"x", 1, 0, 0}};
    std::vector<std::string> messages;
    // The messages follow the breaks' order, so they run by entry.
    for (const MapRuleBreak& b : checkMapRules(entries, frames))
        messages.push_back(describe(b, entries, frames, MapKind::Receive, texts));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "byte 2 of frame 1 is also taken by register 100",
                            "byte 3 lies beyond the 2 data bytes of frame 2",
                            "Error!! Index of Modbus Register is already used",
                            "Error!! Index of Modbus Register must be between 0 and 65535"}));
}

} // namespace
} // namespace kw::tables
