// The four frame lists: the check on OK with its exact messages, loading with the fallbacks of
// each screen, the writers and documents passed from one screen to the other.
#include "core/tables/frame_list.h"

#include "core/i18n/string_table.h"
#include "core/project/app_state.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kw::tables {
namespace {

namespace fs = std::filesystem;
using test::FakePrompts;
using Fields = std::vector<std::string>;
using K = FrameListKind;

// The shared English table used for every message comparison below.
const StringTable& english() {
    return StringTable::english();
}

// Writes rows starting at grid row 1, column 1; column 0, which holds the row number, is left
// alone. Short rows leave later cells as they were, and earlier rows are overwritten in place.
void fill(FrameList& list, const std::vector<Fields>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            list.table().setCell(int(r) + 1, int(c) + 1, rows[r][c]);
}

// Reads columns 1..ColCount()-1 of row r, giving one field per data column without the row number.
Fields fieldsOf(const FrameList& list, int r) {
    Fields out;
    for (int c = 1; c < list.table().ColCount(); ++c)
        out.push_back(list.table().cell(r, c));
    return out;
}

std::unique_ptr<FrameList> loaded(K kind, const std::string& xml, int portFormat = 0) {
    auto list = makeFrameList(kind);
    // The port format is set before load, because load uses it, for example to fill a type that
    // the document lacks.
    list->setPortFormat(portFormat);
    list->load(xml::Document::fromText(xml), english());
    return list;
}

// Good rows of each list, in column order.
const Fields kGoodRA = {"0x181", "8", "Motor"};
// ReceiveK: type 2.0A, TimeOut 0, RTR "N", no Time RTR and no default values. The transmit rows
// below follow their own column lists.
const Fields kGoodRK = {"0x181", "2.0A (11 bits)", "8", "0", "N", "", "", "Motor"};
const Fields kGoodTA = {"0x181", "8", "N", "Motor"};
const Fields kGoodTK = {"0x181", "2.0A (11 bits)", "8", "N", "N", "N", "0", "", "Motor"};

struct CheckCase {
    const char* name;
    K kind;
    int portFormat;
    // Row 1 is the good row of the same kind, so any failure must belong to row 2.
    Fields row;          // put in data row 2, under a good row 1
    const char* message; // "" when the check passes
};

class Controllo : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Controllo, ReportsTheFirstFailedTest) {
    const CheckCase& c = GetParam();
    // check returns the first failure it finds, or nothing when every row passes.
    auto list = makeFrameList(c.kind);
    list->setPortFormat(c.portFormat);
    const Fields& good = c.kind == K::ReceiveA    ? kGoodRA
                         : c.kind == K::ReceiveK  ? kGoodRK
                         : c.kind == K::TransmitA ? kGoodTA
                                                  : kGoodTK;
    fill(*list, {good, c.row});
    const auto failure = list->check(english());
    // An empty expected message means check must pass; the failure's message is streamed only if
    // it did not.
    if (std::string(c.message).empty()) {
        EXPECT_FALSE(failure) << failure->message;
    } else {
        ASSERT_TRUE(failure);
        // Failure rows are 1-based data rows.
        EXPECT_EQ(failure->row, 2);
        EXPECT_EQ(failure->message, c.message);
    }
}

// Rows: Cob-ID, Dimension, Mnemonic
CheckCase ra(const char* name, int port, Fields row, const char* message) {
    // ReceiveA cases set the port format themselves, because it decides between the 11-bit and
    // 29-bit Cob-ID range.
    return {name, K::ReceiveA, port, std::move(row), message};
}
// Rows: Cob-ID, Type, Dimension, TimeOut, RTR, Time RTR, Default Values, Mnemonic
CheckCase rk(const char* name, Fields row, const char* message) {
    // ReceiveK runs with port format -1 (as when ParGen.xml is missing), so its range comes from
    // the Type column instead.
    return {name, K::ReceiveK, -1, std::move(row), message};
}
// Rows: Cob-ID, Dimension, RTR, Mnemonic
CheckCase ta(const char* name, int port, Fields row, const char* message) {
    return {name, K::TransmitA, port, std::move(row), message};
}
// Rows: Cob-ID, Type, Dimension, RTR, On Change, On Timer, Timer, Default Values, Mnemonic
CheckCase tk(const char* name, Fields row, const char* message) {
    // TransmitK also takes its range from the Type column; the port format is left at 0.
    return {name, K::TransmitK, 0, std::move(row), message};
}

// The two type texts exactly as the screens write them; the lower-case forms behave differently in
// the cases below.
const char* A11 = "2.0A (11 bits)";
const char* B29 = "2.0B (29 bits)";

// With port format 0, 2047 passes and 2048 fails; hex may be written "0x" or "$". A negative
// number, trailing letters or a trailing blank fails. Any nonzero format raises the limit to
// 0x1FFFFFFF. Dimension must be 1..8, and an empty dimension fails.
INSTANTIATE_TEST_SUITE_P(
    ReceiveWithoutEthernet, Controllo,
    ::testing::Values(
        ra("cob_2047_accepted", 0, {"2047", "8", ""}, ""),
        ra("cob_2048_rejected", 0, {"2048", "8", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        ra("cob_hex_accepted", 0, {"0x7FF", "1", ""}, ""),
        ra("cob_dollar_hex_accepted", 0, {"$7FF", "1", ""}, ""),
        ra("cob_negative", 0, {"-1", "1", ""}, "Error row 2!! Cob-ID must be between 0 and 2048"),
        ra("cob_not_a_number", 0, {"12z", "1", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        ra("cob_trailing_blank", 0, {"12 ", "1", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        ra("cob_29bit_port_max", 1, {"0x1FFFFFFF", "8", ""}, ""),
        ra("cob_29bit_any_nonzero_format", 7, {"0x1FFFFFFF", "8", ""}, ""),
        ra("cob_29bit_port_over", 1, {"0x20000000", "8", ""},
           "Error row 2!! Cob-ID must be between 0x00000000 and 0x1FFFFFFF"),
        ra("dimension_0", 0, {"1", "0", ""}, "Error row 2!! Dimension must be between 1 and 8"),
        ra("dimension_9", 0, {"1", "9", ""}, "Error row 2!! Dimension must be between 1 and 8"),
        ra("dimension_empty", 0, {"1", "", ""}, "Error row 2!! Dimension must be between 1 and 8")),
    [](const auto& info) { return std::string(info.param.name); });

// A blank Type fails. "2.0b (29 bits)" passes the type test but keeps the 11-bit range. TimeOut is
// trimmed and must be 0..100000000, and an empty value fails. Time RTR is checked only when RTR,
// trimmed and in either case, is "Y"; it must then be 1..100000000. Empty default values pass for
// any dimension; otherwise they are trimmed, each byte must be 0..255, and the byte test runs
// before the count test.
INSTANTIATE_TEST_SUITE_P(
    ReceiveWithEthernet, Controllo,
    ::testing::Values(
        rk("type_blank", {"1", "  ", "8", "0", "N", "", "", ""},
           "Error row 2!! Type must be or 2.0A (11 bits) or 2.0B (29 bits)"),
        rk("type_29_accepts_max", {"0x1FFFFFFF", B29, "8", "0", "N", "", "", ""}, ""),
        rk("type_11_rejects_29bit_id", {"0x1FFFFFFF", A11, "8", "0", "N", "", "", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        rk("type_29_over", {"0x20000000", B29, "8", "0", "N", "", "", ""},
           "Error row 2!! Cob-ID must be between 0x00000000 and 0x1FFFFFFF"),
        rk("type_small_letters_uses_11bit", {"2047", "2.0b (29 bits)", "8", "0", "N", "", "", ""},
           ""),
        rk("type_small_letters_rejects_29bit",
           {"2048", "2.0b (29 bits)", "8", "0", "N", "", "", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        rk("dimension", {"1", A11, "9", "0", "N", "", "", ""},
           "Error row 2!! Dimension must be between 1 and 8"),
        rk("timeout_trimmed", {"1", A11, "8", " 100000000 ", "N", "", "", ""}, ""),
        rk("timeout_over", {"1", A11, "8", "100000001", "N", "", "", ""},
           "Error row 2!! TimeOut must be between 0 and 100000000ms"),
        rk("timeout_empty", {"1", A11, "8", "", "N", "", "", ""},
           "Error row 2!! TimeOut must be between 0 and 100000000ms"),
        rk("rtr_cleared_time_empty", {"1", A11, "8", "0", "N", "", "", ""}, ""),
        rk("rtr_untouched_time_empty", {"1", A11, "8", "0", "", "", "", ""}, ""),
        rk("rtr_ticked_time_empty", {"1", A11, "8", "0", "Y", "", "", ""},
           "Error row 2!! Time RTR must be between 1 and 100000000ms"),
        rk("rtr_small_y_time_0", {"1", A11, "8", "0", " y ", "0", "", ""},
           "Error row 2!! Time RTR must be between 1 and 100000000ms"),
        rk("rtr_ticked_time_1", {"1", A11, "8", "0", "Y", "1", "", ""}, ""),
        rk("defaults_bad_byte", {"1", A11, "2", "0", "N", "", "1,2,256", ""},
           "Error row 2!! Default Values, at least a byte is not correct (0..255)"),
        rk("defaults_wrong_count", {"1", A11, "2", "0", "N", "", "1,2,3", ""},
           "Error row 2!! Default Values, dimension of CAN frame and number of Default Values are "
           "different"),
        rk("defaults_trimmed", {"1", A11, "2", "0", "N", "", " 1,2 ", ""}, ""),
        rk("defaults_empty_any_dimension", {"1", A11, "5", "0", "N", "", "", ""}, "")),
    [](const auto& info) { return std::string(info.param.name); });

// TransmitA uses the same ranges as ReceiveA; a ticked RTR still needs a dimension of 1..8.
INSTANTIATE_TEST_SUITE_P(
    TransmitWithoutEthernet, Controllo,
    ::testing::Values(ta("cob_2047_accepted", 0, {"2047", "8", "N", ""}, ""),
                      ta("cob_2048_rejected", 0, {"2048", "8", "N", ""},
                         "Error row 2!! Cob-ID must be between 0 and 2048"),
                      ta("cob_29bit_over", 1, {"0x20000000", "8", "N", ""},
                         "Error row 2!! Cob-ID must be between 0x00000000 and 0x1FFFFFFF"),
                      ta("rtr_dimension_0", 0, {"1", "0", "Y", ""},
                         "Error row 2!! Dimension must be between 1 and 8")),
    [](const auto& info) { return std::string(info.param.name); });

// "2.0a (11 bits)" passes the type test. Timer is checked only when On Timer is exactly "Y" or
// "y", untrimmed, so " Y" with its empty Timer passes. Timer must then be 0..100000000. "5,-1"
// fails the byte test before the count is compared.
INSTANTIATE_TEST_SUITE_P(
    TransmitWithEthernet, Controllo,
    ::testing::Values(
        tk("type_blank", {"1", "", "8", "N", "N", "N", "0", "", ""},
           "Error row 2!! Type must be or 2.0A (11 bits) or 2.0B (29 bits)"),
        tk("type_29_over", {"0x20000000", B29, "8", "N", "N", "N", "0", "", ""},
           "Error row 2!! Cob-ID must be between 0x00000000 and 0x1FFFFFFF"),
        tk("type_11_over", {"2048", A11, "8", "N", "N", "N", "0", "", ""},
           "Error row 2!! Cob-ID must be between 0 and 2048"),
        tk("type_small_letters_passes_blank_test",
           {"7", "2.0a (11 bits)", "8", "N", "N", "N", "", "", ""}, ""),
        tk("rtr_dimension_0", {"1", A11, "0", "Y", "N", "N", "0", "", ""},
           "Error row 2!! Dimension must be between 1 and 8"),
        tk("on_timer_timer_0", {"1", A11, "8", "N", "N", "Y", "0", "", ""}, ""),
        tk("on_timer_timer_empty", {"1", A11, "8", "N", "N", "Y", "", "", ""},
           "Error row 2!! Timer (ms) must be between 0 and 100000000ms"),
        tk("on_timer_small_y_checked", {"1", A11, "8", "N", "N", "y", "", "", ""},
           "Error row 2!! Timer (ms) must be between 0 and 100000000ms"),
        tk("on_timer_blank_y_not_checked", {"1", A11, "8", "N", "N", " Y", "", "", ""}, ""),
        tk("timer_off_timer_empty", {"1", A11, "8", "N", "N", "N", "", "", ""}, ""),
        tk("defaults_bad_byte", {"1", A11, "1", "N", "N", "N", "0", "5,-1", ""},
           "Error row 2!! Default Values, at least a byte is not correct (0..255)"),
        tk("defaults_wrong_count", {"1", A11, "1", "N", "N", "N", "0", "1,2", ""},
           "Error row 2!! Default Values, dimension of CAN frame and number of Default Values are "
           "different")),
    [](const auto& info) { return std::string(info.param.name); });

// Rows 2 and 3 both fail, but only row 2's first failure is reported.
TEST(ControlloRows, StopsAtTheFirstBlankCobIdAndReportsOnlyTheFirstFailure) {
    auto list = makeFrameList(K::ReceiveA);
    fill(*list, {kGoodRA, {"1", "9", ""}, {"4000", "0", ""}});
    auto failure = list->check(english());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "Error row 2!! Dimension must be between 1 and 8");

    // Rows 1..6 are overwritten. Row 5's Cob-ID is a lone blank, which counts as blank, so the
    // list ends there: row 6's bad values are never checked and listLength is 4.
    fill(*list, {kGoodRA, kGoodRA, kGoodRA, kGoodRA, {" ", "", ""}, {"bad", "bad", ""}});
    EXPECT_FALSE(list->check(english()));
    EXPECT_EQ(list->listLength(), 4);
}

// Documents written by the screens, one line each.
const std::string kReceiveA =
    R"x(<COBID><row CobID="0x181" Dimensin="8" CobType="2.0A (11 bits)" Mnemonic="Motor"/>)x"
    R"x(<row CobID="$7FF" Dimensin="2" CobType="2.0A (11 bits)" Mnemonic=""/></COBID>)x"
    R"x(<!--SW_VERSION = 2.002-->)x";
// ReceiveK writes its attributes in this order. "TimeOut" is not a column; the writer derives it
// from "TimeOut_Time" (see DerivesTheTimeOutFlag).
const std::string kReceiveK =
    R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="2" TimeOut_Time="250" )x"
    R"x(TimeOut="Y" RTR="Y" TimeRTR="100" DefaultValues="1,2" Mnemonic="Motor"/></COBID>)x"
    R"x(<!--SW_VERSION = 2.002-->)x";
// TransmitA is written with port format 1, hence 2.0B. It writes fixed OnChange, OnTimer and Timer
// values for columns it lacks, and no DefaultValues.
const std::string kTransmitA =
    R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="8" RTR="Y" OnChange="N" )x"
    R"x(OnTimer="N" Timer="0" Mnemonic="Motor"/></COBID><!--SW_VERSION = 2.002-->)x";
// TransmitK writes no version comment after the root.
const std::string kTransmitK =
    R"x(<COBID><row CobID="0x181" CobType="2.0a (11 bits)" Dimensin="2" RTR="N" OnChange="Y" )x"
    R"x(OnTimer="Y" Timer="500" DefaultValues="7,8" Mnemonic="Motor"/></COBID>)x";

// Each writer's output is compared byte for byte with the documents above.
TEST(FrameListWriter, WritesEachScreensAttributesInOrder) {
    auto ra = makeFrameList(K::ReceiveA);
    fill(*ra, {{"0x181", "8", "Motor"}, {"$7FF", "2", ""}});
    EXPECT_EQ(ra->documentText(), kReceiveA);

    auto rk = makeFrameList(K::ReceiveK);
    fill(*rk, {{"0x181", B29, "2", "250", "Y", "100", "1,2", "Motor"}});
    EXPECT_EQ(rk->documentText(), kReceiveK);

    auto ta = makeFrameList(K::TransmitA);
    // Port format 1 makes the written CobType 2.0B, as kTransmitA expects.
    ta->setPortFormat(1);
    fill(*ta, {{"0x181", "8", "Y", "Motor"}});
    EXPECT_EQ(ta->documentText(), kTransmitA);

    auto tk = makeFrameList(K::TransmitK);
    fill(*tk, {{"0x181", "2.0a (11 bits)", "2", "N", "Y", "Y", "500", "7,8", "Motor"}});
    EXPECT_EQ(tk->documentText(), kTransmitK);
}

TEST(FrameListWriter, EmptyListIsTheRootAlone) {
    // An empty list writes only a self-closing root, followed by the version comment for the lists
    // that write one.
    EXPECT_EQ(makeFrameList(K::TransmitK)->documentText(), "<COBID/>");
    EXPECT_EQ(makeFrameList(K::ReceiveA)->documentText(), "<COBID/><!--SW_VERSION = 2.002-->");
}

TEST(FrameListWriter, DropsRowsAfterTheFirstBlankCobId) {
    auto ra = makeFrameList(K::ReceiveA);
    // Row 3's empty Cob-ID ends the list, so row 4 is not written even though it holds values.
    fill(*ra, {{"1", "8", "a"}, {"2", "8", "b"}, {"", "8", "gap"}, {"4", "8", "lost"}});
    EXPECT_EQ(ra->documentText(),
              R"x(<COBID><row CobID="1" Dimensin="8" CobType="2.0A (11 bits)" )x"
              R"x(Mnemonic="a"/><row CobID="2" Dimensin="8" )x"
              R"x(CobType="2.0A (11 bits)" Mnemonic="b"/></COBID>)x"
              R"x(<!--SW_VERSION = 2.002-->)x");
}

struct TimeOutCase {
    const char* timeOut;
    const char* flag;
};

TEST(FrameListWriter, DerivesTheTimeOutFlag) {
    for (const TimeOutCase& c :
         {TimeOutCase{"0", "N"}, TimeOutCase{"250", "Y"}, TimeOutCase{" 250 ", "Y"},
          TimeOutCase{"0x10", "Y"}, TimeOutCase{"-5", "N"}, TimeOutCase{"x", "N"}}) {
        auto rk = makeFrameList(K::ReceiveK);
        fill(*rk, {{"1", A11, "1", c.timeOut, "", "", "", ""}});
        const auto doc = xml::Document::fromText(rk->documentText());
        EXPECT_EQ(xml::attribute(doc.rows()[0], "TimeOut"), c.flag) << c.timeOut;
        // TimeOut_Time is written exactly as typed, blanks included.
        EXPECT_EQ(xml::attribute(doc.rows()[0], "TimeOut_Time"), c.timeOut);
    }
}

TEST(FrameListRoundTrip, ReceiveWithEthernetOpenedWithout) {
    // The extra attributes are ignored; saving replaces "CobType" by the port format.
    auto ra = loaded(K::ReceiveA, kReceiveK, 0);
    EXPECT_EQ(fieldsOf(*ra, 1), (Fields{"0x181", "2", "Motor"}));
    EXPECT_EQ(ra->documentText(),
              R"x(<COBID><row CobID="0x181" Dimensin="2" CobType="2.0A (11 bits)" )x"
              R"x(Mnemonic="Motor"/></COBID><!--SW_VERSION = 2.002-->)x");
}

struct PortTypeCase {
    const char* name;
    const char* parGen; // nullptr: no ParGen.xml
    const char* type;
};

// With no stored CobType, Type comes from ParGen's CANType. Only exactly "1" gives 2.0B. "2", a
// missing element, "1 " with a trailing blank, or no ParGen.xml at all give 2.0A. TimeOut falls
// back to "0", RTR to "N", and the rest to empty.
TEST(FrameListRoundTrip, ReceiveWithoutEthernetOpenedWithFillsFallbacks) {
    const std::string noType = R"x(<COBID><row CobID="5" Dimensin="8" Mnemonic="m"/></COBID>)x";
    for (const PortTypeCase& c :
         {PortTypeCase{"no_pargen", nullptr, A11},
          PortTypeCase{"format_1", "<Par_Gen><CANType>1</CANType></Par_Gen>", B29},
          PortTypeCase{"format_2", "<Par_Gen><CANType>2</CANType></Par_Gen>", A11},
          PortTypeCase{"format_missing", "<Par_Gen/>", A11},
          PortTypeCase{"format_not_a_number", "<Par_Gen><CANType>1 </CANType></Par_Gen>", A11}}) {
        auto rk = makeFrameList(K::ReceiveK);
        // readPortFormat must run before load, since load fills the type from the format it
        // stored.
        rk->readPortFormat(c.parGen ? xml::Document::fromText(c.parGen)
                                    : xml::Document::fromFile("/nonexistent/ParGen.xml"));
        rk->load(xml::Document::fromText(noType), english());
        EXPECT_EQ(fieldsOf(*rk, 1), (Fields{"5", c.type, "8", "0", "N", "", "", "m"})) << c.name;
    }
    // A stored "CobType" wins, whatever it says.
    auto rk = loaded(K::ReceiveK, kReceiveA, 1);
    // Even with port format 1, the stored "2.0A (11 bits)" is kept, and the row passes check.
    EXPECT_EQ(fieldsOf(*rk, 1), (Fields{"0x181", A11, "8", "0", "N", "", "", "Motor"}));
    EXPECT_FALSE(rk->check(english()));
}

TEST(FrameListRoundTrip, TransmitWithEthernetOpenedWithoutLosesTheTriggers) {
    // TransmitA has no trigger or default-value columns. OnChange Y, OnTimer Y, Timer 500 and
    // "7,8" are lost, the writer puts back N, N and 0, and the type follows port format 0.
    auto ta = loaded(K::TransmitA, kTransmitK, 0);
    EXPECT_EQ(fieldsOf(*ta, 1), (Fields{"0x181", "2", "N", "Motor"}));
    EXPECT_EQ(ta->documentText(),
              R"x(<COBID><row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="2" RTR="N" )x"
              R"x(OnChange="N" OnTimer="N" Timer="0" Mnemonic="Motor"/></COBID>)x"
              R"x(<!--SW_VERSION = 2.002-->)x");
}

TEST(FrameListRoundTrip, TransmitWithoutEthernetOpenedWith) {
    // The 2.0B type and RTR Y stored in a TransmitA document become TransmitK columns; the missing
    // DefaultValues loads as empty.
    auto tk = loaded(K::TransmitK, kTransmitA);
    EXPECT_EQ(fieldsOf(*tk, 1), (Fields{"0x181", B29, "8", "Y", "N", "N", "0", "", "Motor"}));
    // Written again without the version comment.
    EXPECT_EQ(
        tk->documentText(),
        R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="8" RTR="Y" )x"
        R"x(OnChange="N" OnTimer="N" Timer="0" DefaultValues="" Mnemonic="Motor"/></COBID>)x");

    // With no CobType, RTR or triggers stored, TransmitK fills 2.0A, N, N, N and Timer 0, and
    // TransmitA fills RTR "N".
    const std::string bare = R"x(<COBID><row CobID="1" Dimensin="3" Mnemonic=""/></COBID>)x";
    EXPECT_EQ(fieldsOf(*loaded(K::TransmitK, bare), 1),
              (Fields{"1", A11, "3", "N", "N", "N", "0", "", ""}));
    EXPECT_EQ(fieldsOf(*loaded(K::TransmitA, bare), 1), (Fields{"1", "3", "N", ""}));
}

TEST(FrameListRoundTrip, EachScreenReadsBackWhatItWrote) {
    struct Case {
        K kind;
        const std::string& text;
        int portFormat;
    };
    // Each document, loaded with the port format it was written with, must write back byte for
    // byte, with or without the version comment.
    for (const Case& c : {Case{K::ReceiveA, kReceiveA, 0}, Case{K::ReceiveK, kReceiveK, 0},
                          Case{K::TransmitA, kTransmitA, 1}, Case{K::TransmitK, kTransmitK, 0}})
        EXPECT_EQ(loaded(c.kind, c.text, c.portFormat)->documentText(), c.text);
}

TEST(FrameListRoundTrip, LowerCaseTypeIsKeptAsStored) {
    auto tk = loaded(K::TransmitK, kTransmitK);
    // The lower-case type is neither corrected on load nor rejected by check, and it is written
    // back unchanged.
    EXPECT_EQ(tk->table().cell(1, 2), "2.0a (11 bits)");
    EXPECT_FALSE(tk->check(english()));
    EXPECT_EQ(tk->documentText(), kTransmitK);
}

TEST(FrameListLoad, MissingRequiredAttributeStopsAtThatRow) {
    struct Case {
        K kind;
        const char* missing;
        const char* row3;
    };
    // Row 3 lacks one required attribute. The attributes each kind requires include CobID,
    // Dimensin and Mnemonic; the good row carries only these and still loads.
    for (const Case& c :
         {Case{K::ReceiveA, "Dimensin", R"x(<row CobID="3" Mnemonic=""/>)x"},
          Case{K::ReceiveK, "Mnemonic", R"x(<row CobID="3" CobType="x" Dimensin="1"/>)x"},
          Case{K::TransmitA, "CobID", R"x(<row Dimensin="1" Mnemonic="" RTR="Y"/>)x"},
          Case{K::TransmitK, "Dimensin", R"x(<row CobID="3" Mnemonic=""/>)x"}}) {
        const std::string good = R"x(<row CobID="1" Dimensin="8" Mnemonic="m"/>)x";
        auto list = makeFrameList(c.kind);
        // Loading stops at row 3: rows 1 and 2 load, and the good row 4 after it is not loaded
        // either.
        const LoadReport report = list->load(
            xml::Document::fromText("<COBID>" + good + good + c.row3 + good + "</COBID>"),
            english());
        // The message names the file by direction: RCobDef.xml for the receive lists, TCobDef.xml
        // for the transmit lists.
        const std::string file =
            c.kind == K::ReceiveA || c.kind == K::ReceiveK ? "RCobDef.xml" : "TCobDef.xml";
        ASSERT_EQ(report.messages.size(), 1u);
        EXPECT_EQ(report.messages[0],
                  file + " row 3: attribute \"" + c.missing +
                      "\" is missing. Loading stopped at this row; saving drops it and every row "
                      "after it.");
        EXPECT_EQ(report.loadedRows, 2);
        EXPECT_EQ(list->listLength(), 2);
        EXPECT_EQ(list->table().cell(2, 1), "1");
        // Row 3 must be entirely empty, one empty string per data column.
        EXPECT_EQ(fieldsOf(*list, 3), Fields(std::size_t(list->table().ColCount() - 1)));
    }
}

TEST(FrameListLoad, EmptyAttributeIsNotMissing) {
    // Attributes that are present but empty load as empty cells, not as fallbacks; TimeOut stays
    // "" rather than "0".
    auto rk = loaded(K::ReceiveK,
                     R"x(<COBID><row CobID="1" CobType="" Dimensin="" TimeOut_Time="" RTR="" )x"
                     R"x(TimeRTR="" DefaultValues="" Mnemonic=""/></COBID>)x");
    EXPECT_EQ(fieldsOf(*rk, 1), (Fields{"1", "", "", "", "", "", "", ""}));
}

TEST(FrameListLoad, AnyChildOfTheRootIsARow) {
    // A comment inside the root is a row without attributes.
    auto list = makeFrameList(K::ReceiveA);
    // The element name is not checked, so "frame" loads. The comment node counts as row 2 and
    // fails on CobID.
    const LoadReport report = list->load(xml::Document::fromText(
        R"x(<COBID><frame CobID="1" Dimensin="8" Mnemonic="a"/><!--x--></COBID>)x"), english());
    EXPECT_EQ(report.loadedRows, 1);
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_EQ(report.messages[0].substr(0, 45), "RCobDef.xml row 2: attribute \"CobID\" is missi");
}

TEST(FrameListLoad, MoreThan250RowsShowsTheFirst250AndSaysSo) {
    std::string text = "<COBID>";
    for (int i = 1; i <= 260; ++i)
        text +=
            R"x(<row CobID=")x" + std::to_string(i) + R"x(" Dimensin="8" RTR="Y" Mnemonic=""/>)x";
    text += "</COBID>";
    auto ta = makeFrameList(K::TransmitA);
    // Only 250 rows fit. Both counts are reported in a single message, and the rows dropped here
    // are not written back.
    const LoadReport report = ta->load(xml::Document::fromText(text), english());
    EXPECT_EQ(report.loadedRows, 250);
    EXPECT_EQ(report.droppedRows, 10);
    EXPECT_EQ(report.messages,
              std::vector<std::string>{"TCobDef.xml holds 260 rows; the table shows the first "
                                       "250. 10 rows were not loaded, and saving will drop them."});
    EXPECT_EQ(ta->table().cell(250, 1), "250");
    EXPECT_EQ(xml::Document::fromText(ta->documentText()).rows().size(), 250u);
}

TEST(FrameListLoad, MalformedDocumentStartsEmptyWithAMessage) {
    auto ra = makeFrameList(K::ReceiveA);
    // A stale cell is set before clear, so the load result shows that nothing survives a malformed
    // document.
    ra->table().setCell(1, 1, "stale");
    ra->clear();
    const LoadReport report =
        ra->load(xml::Document::fromText("<COBID><row CobID=\"1\"", "RCobDef.xml"), english());
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("\"RCobDef.xml\" is not well-formed XML"), std::string::npos);
    EXPECT_EQ(ra->listLength(), 0);
}

// A project folder on disk for the showing and the write.
class FrameListOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // English texts go in first, then Project_Dir points at the temporary folder; setFiles is
        // called after that, and the File_* paths used below come from it.
        m_app.strings.setEnglishTexts();
        m_app.Project_Dir = m_dir.path();
        m_app.setFiles();
    }
    static void write(const fs::path& p, const std::string& text) { kw::test::writeBytes(p, text); }
    static std::string read(const fs::path& p) { return kw::test::readBytes(p); }
    kw::test::TempDir m_dir;
    AppState m_app;
    FakePrompts m_prompts;
};

TEST_F(FrameListOnDisk, ShowReadsPortFormatAndClearsTheCopyFlag) {
    write(m_app.File_ParGen, "<Par_Gen><CANType>1</CANType></Par_Gen>");
    write(m_app.File_RCobDef, kReceiveA);
    auto ra = makeFrameList(K::ReceiveA);
    ra->table().setCell(5, 1, "left over");
    // loadForEdit reads ParGen.xml for the port format (1 here), replaces the stale row 5 with the
    // document's two rows, and reports no errors.
    ra->loadForEdit(m_app, m_prompts);
    EXPECT_EQ(ra->portFormat(), 1);
    EXPECT_EQ(ra->listLength(), 2);
    EXPECT_TRUE(m_prompts.errors().empty());

    auto rk = makeFrameList(K::ReceiveK);
    rk->Do_Copy = true;
    fs::remove(m_app.File_ParGen);
    // With ParGen.xml removed, the format is -1. Do_Copy is reset, so a copy from an earlier
    // showing cannot be pasted.
    rk->loadForEdit(m_app, m_prompts);
    EXPECT_EQ(rk->portFormat(), -1);
    EXPECT_FALSE(rk->Do_Copy);
}

TEST_F(FrameListOnDisk, OkWritesTheDocumentOrReportsWhyNot) {
    write(m_app.File_TCobDef, kTransmitA);
    auto ta = makeFrameList(K::TransmitA);
    ta->loadForEdit(m_app, m_prompts);
    ta->table().setCell(1, 2, "9");
    // Setting a dimension of 9 fails the check, so save writes nothing and shows exactly the
    // check's message.
    EXPECT_FALSE(ta->save(m_app.File_TCobDef, m_app.strings, m_prompts));
    EXPECT_EQ(m_prompts.errors(),
              std::vector<std::string>{"Error row 1!! Dimension must be between 1 and 8"});
    EXPECT_EQ(read(m_app.File_TCobDef), kTransmitA);

    // A write that fails part-way names the file and leaves the old one whole.
    ta->table().setCell(1, 2, "4");
    m_prompts.clear();
    // Stands in for a full disk: every chunk write returns 0 with errno set to ENOSPC. save must
    // return false, name the path, and leave the old file intact.
    const ChunkWriter failing = [](std::FILE*, const char*, std::size_t) -> std::size_t {
        errno = ENOSPC;
        return 0;
    };
    EXPECT_FALSE(ta->save(m_app.File_TCobDef, m_app.strings, m_prompts, failing));
    ASSERT_EQ(m_prompts.errors().size(), 1u);
    EXPECT_NE(m_prompts.errors()[0].find(pathText(m_app.File_TCobDef)), std::string::npos);
    EXPECT_EQ(read(m_app.File_TCobDef), kTransmitA);

    m_prompts.clear();
    // With the default writer the save succeeds, reports nothing, and the file holds the new
    // dimension.
    EXPECT_TRUE(ta->save(m_app.File_TCobDef, m_app.strings, m_prompts));
    EXPECT_TRUE(m_prompts.errors().empty());
    EXPECT_NE(read(m_app.File_TCobDef).find(R"x(Dimensin="4")x"), std::string::npos);
}

TEST_F(FrameListOnDisk, ShowSaysOnceWhatWasNotLoaded) {
    // The row lacks Dimensin; loadForEdit shows the load message once, through the prompts.
    write(m_app.File_RCobDef, R"x(<COBID><row CobID="1"/></COBID>)x");
    auto ra = makeFrameList(K::ReceiveA);
    ra->loadForEdit(m_app, m_prompts);
    EXPECT_EQ(m_prompts.errors(),
              std::vector<std::string>{"RCobDef.xml row 1: attribute \"Dimensin\" is missing. "
                                       "Loading stopped at this row; saving drops it and every "
                                       "row after it."});
}

// Whether closing the screen would throw edits away: the table against the one the showing
// loaded, from a list with an empty RTR box in row 1.
struct ChangeCase {
    const char* name;
    std::function<void(FrameList&, FakePrompts&, RowClipboard&)> edit;
    bool changed;
};

class FrameListChanges : public FrameListOnDisk,
                         public ::testing::WithParamInterface<ChangeCase> {};

// Row 1's RTR box starts empty, and row 2 lacks most attributes, so it gets fallbacks. The stale
// row 7 must be cleared by loadForEdit, or changed() would start out true.
TEST_P(FrameListChanges, ComparesWithTheLoadedTable) {
    write(m_app.File_TCobDef,
          R"x(<COBID><row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="2" RTR="" )x"
          R"x(OnChange="Y" OnTimer="N" Timer="0" DefaultValues="" Mnemonic="Motor"/>)x"
          R"x(<row CobID="0x182" Dimensin="1" Mnemonic="Fan"/></COBID>)x");
    auto tk = makeFrameList(K::TransmitK);
    tk->table().setCell(7, 1, "left from the last showing");
    tk->loadForEdit(m_app, m_prompts);
    ASSERT_FALSE(tk->changed());
    RowClipboard clipboard;
    GetParam().edit(*tk, m_prompts, clipboard);
    EXPECT_EQ(tk->changed(), GetParam().changed);
}

// changed() compares cell texts with the loaded table. Restored text is unchanged, and an empty
// box ticked then cleared to "N" counts as unchanged. A trailing blank, text typed below the list,
// or clearing OnChange (column 5) counts as a change. A refused delete or a copy alone changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Edits, FrameListChanges,
    ::testing::Values(ChangeCase{"NothingTouched",
                                 [](FrameList&, FakePrompts&, RowClipboard&) {}, false},
                      ChangeCase{"TextTyped",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 9, "Pump");
                                 },
                                 true},
                      ChangeCase{"TextTypedThenRestored",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 9, "Pump");
                                     l.table().setCell(1, 9, "Motor");
                                 },
                                 false},
                      ChangeCase{"TrailingBlankAdded",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 1, "0x181 ");
                                 },
                                 true},
                      ChangeCase{"TypedBelowTheList",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(9, 9, "x");
                                 },
                                 true},
                      ChangeCase{"DropDownChanged",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 2, "2.0B (29 bits)");
                                 },
                                 true},
                      ChangeCase{"EmptyBoxTicked",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 4, "Y");
                                 },
                                 true},
                      ChangeCase{"EmptyBoxTickedThenCleared",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 4, "Y");
                                     l.table().setCell(1, 4, "N");
                                 },
                                 false},
                      ChangeCase{"TickedBoxCleared",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCell(1, 5, "N");
                                 },
                                 true},
                      ChangeCase{"RowDeleted",
                                 [](FrameList& l, FakePrompts& p, RowClipboard&) {
                                     // The prompt answers are used in order, the first one
                                     // answering the delete confirmation.
                                     p.answers = {Answer::Yes};
                                     l.table().setCurrent(1, 1);
                                     l.deleteRow(english(), p);
                                 },
                                 true},
                      ChangeCase{"DeleteRefused",
                                 [](FrameList& l, FakePrompts& p, RowClipboard&) {
                                     p.answers = {Answer::No};
                                     l.table().setCurrent(1, 1);
                                     l.deleteRow(english(), p);
                                 },
                                 false},
                      ChangeCase{"RowInserted",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     l.table().setCurrent(2, 1);
                                     l.insertRow();
                                 },
                                 true},
                      ChangeCase{"EmptyLastRowInserted",
                                 [](FrameList& l, FakePrompts&, RowClipboard&) {
                                     // Row kFrameRows is the last grid row and is empty here, so
                                     // inserting there moves nothing that was loaded.
                                     l.table().setCurrent(kFrameRows, 1);
                                     l.insertRow();
                                 },
                                 false},
                      ChangeCase{"RowPasted",
                                 [](FrameList& l, FakePrompts& p, RowClipboard& c) {
                                     l.table().setCurrent(1, 1);
                                     l.copyRow(c);
                                     l.table().setCurrent(3, 1);
                                     l.pasteRow(c, english(), p);
                                 },
                                 true},
                      ChangeCase{"RowCopiedOnly",
                                 [](FrameList& l, FakePrompts&, RowClipboard& c) {
                                     l.table().setCurrent(1, 1);
                                     l.copyRow(c);
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Every loadForEdit sets a new baseline. Reloading drops the edit's effect, and a missing document
// gives an empty baseline, against which typing counts as a change.
TEST_F(FrameListOnDisk, EachShowingIsUnchangedUntilEdited) {
    write(m_app.File_RCobDef, kReceiveA);
    auto ra = makeFrameList(K::ReceiveA);
    ra->loadForEdit(m_app, m_prompts);
    ra->table().setCell(1, 3, "edited");
    ASSERT_TRUE(ra->changed());
    // A new showing starts from the document, as does a list whose document is missing.
    ra->loadForEdit(m_app, m_prompts);
    EXPECT_FALSE(ra->changed());
    fs::remove(m_app.File_RCobDef);
    ra->loadForEdit(m_app, m_prompts);
    EXPECT_FALSE(ra->changed());
    ra->table().setCell(1, 1, "1");
    EXPECT_TRUE(ra->changed());
}

TEST(FrameListCommands, DeleteAsksWithTheRowNumber) {
    FakePrompts prompts;
    prompts.answers = {Answer::No, Answer::Yes};
    auto tk = makeFrameList(K::TransmitK);
    fill(*tk, {kGoodTK, {"2"}, {"3"}});
    // The current row is 2. Answering No keeps the row, and Yes moves row 3 up; both questions
    // read the same because the current row stays at 2.
    tk->table().setCurrent(2, 4);
    EXPECT_FALSE(tk->deleteRow(english(), prompts));
    EXPECT_EQ(tk->table().cell(2, 1), "2");
    EXPECT_TRUE(tk->deleteRow(english(), prompts));
    EXPECT_EQ(tk->table().cell(2, 1), "3");
    EXPECT_EQ(prompts.questions(),
              (std::vector<std::string>{"Are you sure to delete the Row number 2",
                                        "Are you sure to delete the Row number 2"}));
}

TEST(FrameListCommands, CopyThenPasteOnTheSameShowing) {
    FakePrompts prompts;
    // A clipboard filled by hand does not count while Do_Copy is false: pasting gives
    // NothingCopied and an error message.
    RowClipboard clipboard = {"from", "an", "earlier", "showing", "", "", "", ""};
    auto rk = makeFrameList(K::ReceiveK);
    fill(*rk, {kGoodRK});
    rk->table().setCurrent(3, 1);
    EXPECT_EQ(rk->pasteRow(clipboard, english(), prompts), PasteResult::NothingCopied);
    EXPECT_EQ(prompts.errors(),
              std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});

    rk->table().setCurrent(1, 1);
    // copyRow sets Do_Copy, and the paste then writes all eight fields into row 3.
    rk->copyRow(clipboard);
    EXPECT_TRUE(rk->Do_Copy);
    rk->table().setCurrent(3, 1);
    EXPECT_EQ(rk->pasteRow(clipboard, english(), prompts), PasteResult::Pasted);
    EXPECT_EQ(fieldsOf(*rk, 3), kGoodRK);

    // The receive list's clipboard does not fit the transmit list.
    auto tk = makeFrameList(K::TransmitK);
    // Do_Copy is set directly to reach the fit test: the eight ReceiveK fields do not fit the nine
    // TransmitK columns.
    tk->Do_Copy = true;
    EXPECT_EQ(tk->pasteRow(clipboard, english(), prompts), PasteResult::BadClipboard);
}

TEST(FrameListCommands, InsertMovesTheMnemonicWithItsRow) {
    auto ra = makeFrameList(K::ReceiveA);
    fill(*ra, {{"1", "8", "first"}, {"2", "8", "second"}});
    ra->table().setCurrent(1, 3);
    // Inserting at row 1 moves every column, Mnemonic included, down one row, and column 0 is
    // renumbered, so row 3 shows "3".
    ra->insertRow();
    EXPECT_EQ(fieldsOf(*ra, 1), (Fields{"", "", ""}));
    EXPECT_EQ(fieldsOf(*ra, 2), (Fields{"1", "8", "first"}));
    EXPECT_EQ(fieldsOf(*ra, 3), (Fields{"2", "8", "second"}));
    EXPECT_EQ(ra->table().cell(3, 0), "3");
}

TEST(FrameListRoundTrip, AnyTextSurvivesTheDocument) {
    // Quotes, markup characters, newline, CR, tab and trailing blanks in a Mnemonic must all
    // survive the write and the load.
    const std::string tricky = "a\"b<c&d>'e\nf\rg\th  ";
    auto ra = makeFrameList(K::ReceiveA);
    fill(*ra, {{"1", "8", tricky}});
    const std::string text = ra->documentText();
    // The written document has no raw newline, so the newline in the text is written in some other
    // form and still reads back exactly.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto back = loaded(K::ReceiveA, text);
    EXPECT_EQ(back->table().cell(1, 3), tricky);
}

} // namespace
} // namespace kw::tables
