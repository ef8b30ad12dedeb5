// The DBC reader: every entry kind it reads, the cycle time and frame format rules, which
// signals fill whole register bytes, and the lines it cannot read.
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kw::dbc {
namespace {

// Every problem and reason text below is rendered through this English table, so each expectation
// can compare whole sentences word for word.
const StringTable& english() {
    return StringTable::english();
}

// Renders the problems of DBC lines the reader could not read, in the order the database holds
// them. Comparing this vector with an empty one makes a failing case print the unexpected
// sentences rather than only a count.
std::vector<std::string> problemTexts(const Database& db) {
    std::vector<std::string> out;
    for (const LineProblem& p : db.problems)
        out.push_back(describe(p, english()));
    return out;
}

// Collects message names in database order, which the tests expect to be file order, with a
// long-name attribute shown instead of the BO_ name where one is given.
std::vector<std::string> messageNames(const Database& db) {
    std::vector<std::string> out;
    for (const Message& m : db.messages)
        out.push_back(m.name);
    return out;
}

// Works like messageNames for the signals of one message, and is used to check under which BO_
// each SG_ line ended up.
std::vector<std::string> signalNames(const Message& m) {
    std::vector<std::string> out;
    for (const Signal& s : m.signalList)
        out.push_back(s.name);
    return out;
}

// The definitions most files carry before their attribute values.
const std::string kDefinitions =
    "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
    "BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\",\"reserved\","
    "\"J1939PG\",\"StandardCAN_FD\",\"ExtendedCAN_FD\";\n";

// Messages: identifier, extended flag, length, senders, cycle time, problems.

struct MessageCase {
    // Used as the generated test name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Complete DBC text handed to parseDbc. Several cases prepend kDefinitions so that their
    // attribute values have a definition to refer to.
    std::string dbc;
    // Identifier with the extended flag bit removed. For example, 2566844926 is 0x98FEF1FE, and
    // clearing bit 31 leaves 0x18FEF1FE.
    std::uint32_t id;
    bool extended;
    std::uint32_t length;
    // Expected sender list after the placeholder sender is dropped and BO_TX_BU_ names are
    // appended.
    std::vector<std::string> senders;
    // Empty when no cycle time applies, which includes a value of 0 that applies to the message.
    std::optional<std::uint32_t> cycleTimeMs;
    // Expected message-level problems as English sentences. An empty list also means the message
    // must report itself importable.
    std::vector<std::string> problems;
    // Placed last with a default, so only the CAN FD case has to spell it out.
    bool fd = false;
};

// Each MessageCase must parse into exactly one message and no file-level line problem.
class MessageRead : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageRead, AsWritten) {
    const MessageCase& c = GetParam();
    const Database db = parseDbc(c.dbc);
    // Problems such as an identifier out of range stay on the message itself, so db.problems is
    // expected to be empty in every case.
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    // ASSERT ends the case here, because the checks below index messages[0].
    ASSERT_EQ(db.messages.size(), 1u);
    const Message& m = db.messages[0];
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.extended, c.extended);
    EXPECT_EQ(m.fd, c.fd);
    EXPECT_EQ(m.length, c.length);
    // The placeholder sender and a missing sender both give an empty list. BO_TX_BU_ names, with
    // or without blanks after the commas, are appended after the BO_ sender without repeating one
    // already present. A SystemNodeLongSymbol value replaces the short node name in the list.
    EXPECT_EQ(m.senders, c.senders);
    // An explicit BA_ value wins over BA_DEF_DEF_, even when it is 0, and then yields no cycle
    // time, just as a default of 0 does. A value written as 20.0 gives 20. A value for identifier
    // 2 never reaches message 1. A BA_ placed before its BO_ still applies, so values are matched
    // to messages whatever their order in the file.
    EXPECT_EQ(m.cycleTimeMs, c.cycleTimeMs);
    std::vector<std::string> problems;
    // Message problems go through a different describe overload from line problems, but they use
    // the same string table.
    for (const MessageProblem& p : m.problems)
        problems.push_back(describe(p, english()));
    EXPECT_EQ(problems, c.problems);
    // importable() is expected to be true exactly when the message has no problems. For example,
    // 0x800 without the extended flag is kept but is not importable.
    EXPECT_EQ(m.importable(), c.problems.empty());
}

// Worked numbers: 385 is 0x181. 2147487744 is 0x80001000, so bit 31 marks it extended and leaves
// 0x1000. 3221225472 is 0xC0000000, which leaves 0x40000000, above the 29-bit limit. VFrameFormat
// indices 1, 3 and 5 pick ExtendedCAN, J1939PG and ExtendedCAN_FD from kDefinitions and mark the
// message extended; index 5 also marks it FD. Index 0 and the out-of-range index 9 keep the
// message standard without any problem. The quoted text form works even when no BA_DEF_ is
// present. A stray semicolon after the BO_ sender is expected to be accepted.
INSTANTIATE_TEST_SUITE_P(
    Dbc, MessageRead,
    ::testing::Values(
        MessageCase{"standard",
                    "BO_ 385 EngineStatus: 8 Engine\n",
                    0x181,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"extended_by_bit_31",
                    "BO_ 2566844926 Pgn: 8 Engine\n",
                    0x18FEF1FE,
                    true,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"extended_by_frame_format_index",
                    kDefinitions + "BO_ 4096 Big: 8 Engine\nBA_ \"VFrameFormat\" BO_ 4096 1;\n",
                    0x1000,
                    true,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"extended_by_j1939_frame_format",
                    kDefinitions + "BO_ 4096 Big: 8 Engine\nBA_ \"VFrameFormat\" BO_ 4096 3;\n",
                    0x1000,
                    true,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"extended_by_frame_format_text",
                    "BO_ 4096 Big: 8 Engine\nBA_ \"VFrameFormat\" BO_ 4096 \"ExtendedCAN\";\n",
                    0x1000,
                    true,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"extended_fd_frame_format_with_64_bytes",
                    kDefinitions + "BO_ 2147487744 Fd: 64 Engine\n"
                                   "BA_ \"VFrameFormat\" BO_ 2147487744 5;\n",
                    0x1000,
                    true,
                    64,
                    {"Engine"},
                    std::nullopt,
                    {},
                    true},
        MessageCase{"extended_by_default_frame_format",
                    kDefinitions + "BA_DEF_DEF_ \"VFrameFormat\" \"J1939PG\";\n"
                                   "BO_ 4096 Big: 8 Engine\n",
                    0x1000,
                    true,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"standard_frame_format_keeps_it_standard",
                    kDefinitions + "BO_ 100 Small: 8 Engine\nBA_ \"VFrameFormat\" BO_ 100 0;\n",
                    100,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"frame_format_index_outside_the_enumeration",
                    kDefinitions + "BO_ 100 Small: 8 Engine\nBA_ \"VFrameFormat\" BO_ 100 9;\n",
                    100,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"standard_identifier_above_7ff",
                    "BO_ 2048 TooBig: 8 Engine\n",
                    0x800,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {"The identifier 0x800 is above 0x7FF, but the message is not marked as "
                     "extended; it cannot be imported."}},
        MessageCase{"identifier_above_29_bits",
                    "BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n",
                    0x40000000,
                    true,
                    0,
                    {},
                    std::nullopt,
                    {"The identifier 0x40000000 is above 0x1FFFFFFF; it cannot be imported."}},
        MessageCase{"cycle_time_from_attribute",
                    kDefinitions + "BA_DEF_DEF_ \"GenMsgCycleTime\" 0;\nBO_ 1 A: 8 Engine\n"
                                   "BA_ \"GenMsgCycleTime\" BO_ 1 100;\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    100u,
                    {}},
        MessageCase{"cycle_time_from_default",
                    kDefinitions + "BA_DEF_DEF_ \"GenMsgCycleTime\" 250;\nBO_ 1 A: 8 Engine\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    250u,
                    {}},
        MessageCase{"cycle_time_zero_overrides_default",
                    kDefinitions + "BA_DEF_DEF_ \"GenMsgCycleTime\" 250;\nBO_ 1 A: 8 Engine\n"
                                   "BA_ \"GenMsgCycleTime\" BO_ 1 0;\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"cycle_time_default_zero_is_none",
                    kDefinitions + "BA_DEF_DEF_ \"GenMsgCycleTime\" 0;\nBO_ 1 A: 8 Engine\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"cycle_time_written_as_real",
                    "BO_ 1 A: 8 Engine\n"
                    "BA_ \"GenMsgCycleTime\" BO_ 1 20.0;\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    20u,
                    {}},
        MessageCase{"cycle_time_of_another_message_does_not_apply",
                    kDefinitions + "BO_ 1 A: 8 Engine\nBA_ \"GenMsgCycleTime\" BO_ 2 100;\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}},
        MessageCase{"attributes_before_the_message",
                    kDefinitions + "BA_ \"GenMsgCycleTime\" BO_ 1 40;\nBO_ 1 A: 8 Engine\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    40u,
                    {}},
        MessageCase{"placeholder_sender_is_no_sender",
                    "BO_ 1 A: 8 Vector__XXX\n",
                    1,
                    false,
                    8,
                    {},
                    std::nullopt,
                    {}},
        MessageCase{"no_sender_at_all", "BO_ 1 A: 8\n", 1, false, 8, {}, std::nullopt, {}},
        MessageCase{"more_senders_without_repeats",
                    "BO_ 1 A: 8 Engine\nBO_TX_BU_ 1 : Gateway,Engine, Dashboard;\n",
                    1,
                    false,
                    8,
                    {"Engine", "Gateway", "Dashboard"},
                    std::nullopt,
                    {}},
        MessageCase{"senders_of_a_message_without_sender",
                    "BO_ 1 A: 8 Vector__XXX\nBO_TX_BU_ 1 : Gateway;\n",
                    1,
                    false,
                    8,
                    {"Gateway"},
                    std::nullopt,
                    {}},
        MessageCase{"long_node_name_in_senders",
                    "BU_: Eng\nBO_ 1 A: 8 Eng\n"
                    "BA_ \"SystemNodeLongSymbol\" BU_ Eng \"EngineControllerWithALongName\";\n",
                    1,
                    false,
                    8,
                    {"EngineControllerWithALongName"},
                    std::nullopt,
                    {}},
        MessageCase{"stray_end_mark_after_the_message_line",
                    "BO_ 1 A: 8 Engine;\n",
                    1,
                    false,
                    8,
                    {"Engine"},
                    std::nullopt,
                    {}}),
    [](const auto& info) { return info.param.name; });

// Messages keep file order rather than being sorted by identifier. The SystemMessageLongSymbol
// value for identifier 200 replaces the name Mid.
TEST(DbcMessages, KeepFileOrderNamesAndLongNames) {
    const Database db =
        parseDbc("BO_ 300 Zeta: 8 A\nBO_ 100 Alpha: 2 A\nBO_ 200 Mid: 8 A\n"
                 "BA_ \"SystemMessageLongSymbol\" BO_ 200 \"MiddleMessageName\";\n");
    EXPECT_EQ(messageNames(db), (std::vector<std::string>{"Zeta", "Alpha", "MiddleMessageName"}));
    // Message line numbers are one-based, so Alpha, written on the second DBC line, reports 2.
    EXPECT_EQ(db.messages[1].line, 2);
}

// Two BO_ entries share identifier 7. Every later entry that names a message or signal by that
// identifier is expected to reach both of them.
TEST(DbcMessages, SharingAnIdentifierShareWhatRefersToIt) {
    const Database db = parseDbc("BO_ 7 First: 8 Engine\n"
                                 " SG_ S : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                 "BO_ 7 Second: 2 Gateway\n"
                                 " SG_ S : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                 "CM_ BO_ 7 \"shared\";\n"
                                 "CM_ SG_ 7 S \"both signals\";\n"
                                 "BA_ \"GenMsgCycleTime\" BO_ 7 20;\n"
                                 "BO_TX_BU_ 7 : Engine,Dashboard;\n");
    ASSERT_EQ(db.messages.size(), 2u);
    // BO_TX_BU_ names are appended to each message's own BO_ sender. Engine already sends the
    // first message, so it is not repeated there, while the second message keeps Gateway in front.
    EXPECT_EQ(db.messages[0].senders, (std::vector<std::string>{"Engine", "Dashboard"}));
    EXPECT_EQ(db.messages[1].senders, (std::vector<std::string>{"Gateway", "Engine", "Dashboard"}));
    for (const Message& m : db.messages) {
        EXPECT_EQ(m.comment, "shared");
        EXPECT_EQ(m.cycleTimeMs, 20u);
        // The CM_ SG_ line names signal S of identifier 7 and so reaches the S of both messages.
        EXPECT_EQ(m.signalList.at(0).comment, "both signals");
    }
}

// Signals: the SG_ line.

struct SignalCase {
    const char* name;
    std::string line;
    // The start bit is kept as written in the SG_ line, with no conversion between byte orders;
    // the big endian case expects 39 back.
    std::uint32_t start, length;
    ByteOrder order;
    bool isSigned;
    double factor, offset, minimum, maximum;
    std::string unit;
    std::vector<std::string> receivers;
    // Defaults let only the multiplexing cases list these two fields. An empty multiplexerValue
    // means the signal is present for every multiplexer value.
    bool isMultiplexer = false;
    std::optional<std::uint32_t> multiplexerValue = std::nullopt;
};

class SignalRead : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalRead, AsWritten) {
    const SignalCase& c = GetParam();
    // Appending the SG_ line straight after BO_ 1 attaches the signal to that message.
    const Database db = parseDbc("BO_ 1 A: 8 Engine\n" + c.line + "\n");
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    ASSERT_EQ(db.messages.size(), 1u);
    ASSERT_EQ(db.messages[0].signalList.size(), 1u);
    const Signal& s = db.messages[0].signalList[0];
    EXPECT_EQ(s.name, "Sig");
    // The 504 case lives in a message declared with 8 bytes, yet it must parse with no problem.
    // The reader is therefore expected not to check a start bit against the message length;
    // registerBytes judges placement instead.
    EXPECT_EQ(s.start, c.start);
    EXPECT_EQ(s.length, c.length);
    EXPECT_EQ(s.byteOrder, c.order);
    EXPECT_EQ(s.isSigned, c.isSigned);
    EXPECT_DOUBLE_EQ(s.factor, c.factor);
    EXPECT_DOUBLE_EQ(s.offset, c.offset);
    EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
    EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
    EXPECT_EQ(s.unit, c.unit);
    EXPECT_EQ(s.receivers, c.receivers);
    EXPECT_EQ(s.isMultiplexer, c.isMultiplexer);
    EXPECT_EQ(s.multiplexerValue, c.multiplexerValue);
    // multiplexed() is expected to follow multiplexerValue alone, so a signal marked only M is a
    // multiplexer but is not multiplexed.
    EXPECT_EQ(s.multiplexed(), c.multiplexerValue.has_value());
    // The signal line number is one-based and counts the BO_ line before it.
    EXPECT_EQ(s.line, 2);
}

// Short aliases that keep the case tables below readable.
constexpr auto LE = ByteOrder::LittleEndian;
constexpr auto BE = ByteOrder::BigEndian;

// "@1" reads as little endian and "@0" as big endian; "+" is unsigned and "-" is signed. M sets
// the multiplexer flag, mN sets the multiplexer value, and mNM sets both; m0 written against the
// colon still gives value 0. Blanks may surround every mark. Receivers may be split by commas or
// blanks. The placeholder receiver and a missing list both give no receivers. A unit keeps its
// escaped quotes as plain quotes. Numbers accept exponents and leading plus signs, so 1E-005 reads
// as 0.00001.
INSTANTIATE_TEST_SUITE_P(
    Dbc, SignalRead,
    ::testing::Values(
        SignalCase{"little_endian_unsigned",
                   " SG_ Sig : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" Gateway,Dashboard",
                   0,
                   16,
                   LE,
                   false,
                   0.25,
                   0,
                   0,
                   16383.75,
                   "rpm",
                   {"Gateway", "Dashboard"}},
        SignalCase{"big_endian_signed",
                   " SG_ Sig : 39|12@0- (1,-40) [-40|215] \"degC\" Gateway",
                   39,
                   12,
                   BE,
                   true,
                   1,
                   -40,
                   -40,
                   215,
                   "degC",
                   {"Gateway"}},
        SignalCase{"multiplexer",
                   " SG_ Sig M : 0|8@1+ (1,0) [0|255] \"\" Gateway",
                   0,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   255,
                   "",
                   {"Gateway"},
                   true},
        SignalCase{"multiplexed",
                   " SG_ Sig m12 : 8|8@1+ (1,0) [0|255] \"\" Gateway",
                   8,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   255,
                   "",
                   {"Gateway"},
                   false,
                   12u},
        SignalCase{"multiplexed_and_multiplexer",
                   " SG_ Sig m3M : 8|4@1+ (1,0) [0|15] \"\" Gateway",
                   8,
                   4,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   15,
                   "",
                   {"Gateway"},
                   true,
                   3u},
        SignalCase{"marker_against_the_colon",
                   " SG_ Sig m0: 8|8@1+ (1,0) [0|0] \"\" Gateway",
                   8,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   0,
                   "",
                   {"Gateway"},
                   false,
                   0u},
        SignalCase{"blanks_around_every_mark",
                   " SG_ Sig : 7 | 8 @ 0 + ( 2 , 1 ) [ 1 | 511 ] \"V\" Gateway , Dashboard",
                   7,
                   8,
                   BE,
                   false,
                   2,
                   1,
                   1,
                   511,
                   "V",
                   {"Gateway", "Dashboard"}},
        SignalCase{"exponents_and_signs",
                   " SG_ Sig : 0|32@1- (1E-005,+3) [-3.4E+038|3.4E+038] \"\" Gateway",
                   0,
                   32,
                   LE,
                   true,
                   1e-5,
                   3,
                   -3.4e38,
                   3.4e38,
                   "",
                   {"Gateway"}},
        SignalCase{"receivers_separated_by_blanks",
                   " SG_ Sig : 0|8@1+ (1,0) [0|0] \"\" Gateway Dashboard",
                   0,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   0,
                   "",
                   {"Gateway", "Dashboard"}},
        SignalCase{"placeholder_receiver_is_none",
                   " SG_ Sig : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX",
                   0,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   0,
                   "",
                   {}},
        SignalCase{"no_receivers",
                   " SG_ Sig : 0|8@1+ (1,0) [0|0] \"%\"",
                   0,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   0,
                   "%",
                   {}},
        SignalCase{"unit_with_escaped_quote",
                   " SG_ Sig : 0|8@1+ (1,0) [0|0] \"\\\"x\\\"\" Gateway",
                   0,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   0,
                   "\"x\"",
                   {"Gateway"}},
        SignalCase{"start_bit_of_a_64_byte_frame",
                   " SG_ Sig : 504|8@1+ (1,0) [0|255] \"\" Gateway",
                   504,
                   8,
                   LE,
                   false,
                   1,
                   0,
                   0,
                   255,
                   "",
                   {"Gateway"}}),
    [](const auto& info) { return info.param.name; });

// Signals join the last BO_ before them and keep their file order rather than being sorted by
// start bit, so Second stays ahead of First.
TEST(DbcSignals, BelongToTheirMessageInFileOrder) {
    const Database db = parseDbc("BO_ 1 A: 8 E\n"
                                 " SG_ Second : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                 " SG_ First : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                 "\n"
                                 "BO_ 2 B: 8 E\n"
                                 " SG_ Only : 0|8@1+ (1,0) [0|0] \"\" E\n");
    ASSERT_EQ(db.messages.size(), 2u);
    EXPECT_EQ(signalNames(db.messages[0]), (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(signalNames(db.messages[1]), (std::vector<std::string>{"Only"}));
}

// Which signals fill whole register bytes.

struct MappingCase {
    const char* name;
    std::uint32_t start, length;
    ByteOrder order;
    bool multiplexed;
    // Data length, in bytes, passed to registerBytes and describeNotMappable.
    std::uint32_t messageLength;
    // One-based byte numbers within the message, with 0 for a byte that is not used. An 8-bit
    // signal fills only lowByte, and both are 0 when the signal cannot be mapped.
    int highByte, lowByte;
    std::string reason; // empty when mappable
};

class SignalMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SignalMapping, BytesOrReason) {
    const MappingCase& c = GetParam();
    // Only start, length, byte order and multiplexer value are set; every other field keeps its
    // default.
    Signal s;
    s.start = c.start;
    s.length = c.length;
    s.byteOrder = c.order;
    // Setting any multiplexer value makes multiplexed() true, and the multiplexed case expects
    // that to block mapping.
    if (c.multiplexed)
        s.multiplexerValue = 1;
    const RegisterBytes bytes = registerBytes(s, c.messageLength);
    // mappable() is expected to be true exactly when no reason text is expected.
    EXPECT_EQ(bytes.mappable(), c.reason.empty());
    EXPECT_EQ(bytes.highByte, c.highByte);
    EXPECT_EQ(bytes.lowByte, c.lowByte);
    // describeNotMappable must agree with registerBytes and return an empty text for a signal that
    // can be mapped.
    EXPECT_EQ(describeNotMappable(s, c.messageLength, english()), c.reason);
}

// Little endian 0|16 covers bits 0 to 15: byte 1 is low and byte 2 is high. 48|16 covers bytes 7
// and 8. Big endian start 7 is the top bit of byte 1, so byte 1 is high and byte 2 is low; start
// 23 is the top bit of byte 3. Big endian 63|16 would need a ninth byte. 64|8 in a 64-byte frame
// lies past data byte 8, which gets its own reason. Lengths of 12 and 32, little endian start 4,
// and big endian starts 0 and 8 are all refused.
INSTANTIATE_TEST_SUITE_P(
    Dbc, SignalMapping,
    ::testing::Values(
        MappingCase{"little_endian_16_first_byte_is_low", 0, 16, LE, false, 8, 2, 1, ""},
        MappingCase{"little_endian_16_in_the_last_bytes", 48, 16, LE, false, 8, 8, 7, ""},
        MappingCase{"little_endian_8_fills_the_low_byte", 16, 8, LE, false, 8, 0, 3, ""},
        MappingCase{"big_endian_16_first_byte_is_high", 7, 16, BE, false, 8, 1, 2, ""},
        MappingCase{"big_endian_16_from_byte_3", 23, 16, BE, false, 8, 3, 4, ""},
        MappingCase{"big_endian_8_in_the_last_byte", 63, 8, BE, false, 8, 0, 8, ""},
        MappingCase{"multiplexer_itself_is_mappable", 0, 8, LE, false, 1, 0, 1, ""},
        MappingCase{"multiplexed", 0, 16, LE, true, 8, 0, 0,
                    "It appears only for some multiplexer values."},
        MappingCase{"twelve_bits", 0, 12, LE, false, 8, 0, 0,
                    "It has 12 bits; a register takes 8 or 16."},
        MappingCase{"thirty_two_bits", 0, 32, LE, false, 8, 0, 0,
                    "It has 32 bits; a register takes 8 or 16."},
        MappingCase{"little_endian_inside_a_byte", 4, 8, LE, false, 8, 0, 0,
                    "It is little endian and starts at bit 4, not at the first bit of a byte."},
        MappingCase{"big_endian_at_the_least_significant_bit", 0, 16, BE, false, 8, 0, 0,
                    "It is big endian and starts at bit 0, not at the most significant bit of a "
                    "byte."},
        MappingCase{"big_endian_written_as_little_endian_start", 8, 8, BE, false, 8, 0, 0,
                    "It is big endian and starts at bit 8, not at the most significant bit of a "
                    "byte."},
        MappingCase{"beyond_a_short_frame", 16, 16, LE, false, 3, 0, 0,
                    "It lies beyond the 3 data bytes of the message."},
        MappingCase{"big_endian_past_the_last_byte", 63, 16, BE, false, 8, 0, 0,
                    "It lies beyond the 8 data bytes of the message."},
        MappingCase{"beyond_data_byte_8_of_a_can_fd_frame", 64, 8, LE, false, 64, 0, 0,
                    "It lies beyond data byte 8."}),
    [](const auto& info) { return info.param.name; });

// Comments, value descriptions, value types, extended multiplexing, attribute definitions.

TEST(DbcComments, OfNetworkNodesMessagesAndSignals) {
    const Database db = parseDbc("BU_: Engine Gateway\n"
                                 "BO_ 1 A: 8 Engine\n"
                                 " SG_ S : 0|8@1+ (1,0) [0|0] \"\" Gateway\n"
                                 "CM_ \"The plant's network\";\n"
                                 "CM_ BU_ Engine \"Engine controller\";\n"
                                 "CM_ BO_ 1 \"First line,\n"
                                 "second line with \\\"quotes\\\" and a back\\\\slash\";\n"
                                 "CM_ SG_ 1 S \"Signal comment\";\n"
                                 "CM_ EV_ Var \"An environment variable\";\n"
                                 "CM_ SG_ 1 Missing \"No such signal\";\n"
                                 "BO_ 2 After: 8 Engine\n");
    // Comments on an environment variable and on a signal name that message 1 does not have are
    // dropped without any problem.
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    // A CM_ with no object keyword is the network comment.
    EXPECT_EQ(db.comment, "The plant's network");
    ASSERT_EQ(db.nodes.size(), 2u);
    EXPECT_EQ(db.nodes[0].comment, "Engine controller");
    // Gateway got no CM_ BU_, so its comment stays empty.
    EXPECT_EQ(db.nodes[1].comment, "");
    ASSERT_EQ(db.messages.size(), 2u);
    EXPECT_EQ(db.messages[0].comment, "First line,\nsecond line with \"quotes\" and a back\\slash");
    EXPECT_EQ(db.messages[0].signalList[0].comment, "Signal comment");
    EXPECT_EQ(db.messages[1].line, 11); // lines inside the comment are counted
}

TEST(DbcValues, DescriptionsTablesTypesAndMultiplexRanges) {
    const Database db = parseDbc("VAL_TABLE_ OnOff 1 \"On\" 0 \"Off\" ;\n"
                                 "BO_ 1 A: 8 E\n"
                                 " SG_ Mux M : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                 " SG_ Level m1 : 8|32@1- (1,0) [0|0] \"\" E\n"
                                 " SG_ Gain m2 : 8|64@1- (1,0) [0|0] \"\" E\n"
                                 "VAL_ 1 Mux 2 \"Gain\" 1 \"Level\" -1 \"Invalid\" ;\n"
                                 "VAL_ Var 1 \"x\";\n"
                                 "SIG_VALTYPE_ 1 Level : 1;\n"
                                 "SIG_VALTYPE_ 1 Gain : 2;\n"
                                 "SG_MUL_VAL_ 1 Level Mux 1-1, 3-5;\n"
                                 "SG_MUL_VAL_ 1 Gain Mux 2 - 2;\n");
    // A VAL_ naming Var without a message identifier is ignored without a problem.
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    ASSERT_EQ(db.valueTables.size(), 1u);
    EXPECT_EQ(db.valueTables[0].name, "OnOff");
    // Value pairs keep the order in which they are written rather than being sorted by number.
    EXPECT_EQ(db.valueTables[0].values, (std::vector<ValueDescription>{{1, "On"}, {0, "Off"}}));
    const Message& m = db.messages.at(0);
    // A negative value, -1 here, is read into the description like any other.
    EXPECT_EQ(m.signalList.at(0).values,
              (std::vector<ValueDescription>{{2, "Gain"}, {1, "Level"}, {-1, "Invalid"}}));
    // With no SIG_VALTYPE_ a signal stays Integer. Type 1 gives Float32 and type 2 gives Float64,
    // matching the 32-bit and 64-bit lengths used here.
    EXPECT_EQ(m.signalList.at(0).valueType, ValueType::Integer);
    EXPECT_EQ(m.signalList.at(1).valueType, ValueType::Float32);
    EXPECT_EQ(m.signalList.at(2).valueType, ValueType::Float64);
    // The SG_MUL_VAL_ line names the switch signal, Mux, which is stored by name.
    EXPECT_EQ(m.signalList.at(1).multiplexerSwitch, "Mux");
    // Ranges are split at commas, and blanks around the dash are allowed. A single value is
    // written as N-N and kept as a range.
    EXPECT_EQ(m.signalList.at(1).multiplexerRanges, (std::vector<MultiplexRange>{{1, 1}, {3, 5}}));
    EXPECT_EQ(m.signalList.at(2).multiplexerRanges, (std::vector<MultiplexRange>{{2, 2}}));
}

TEST(DbcAttributes, DefinitionsDefaultsAndValues) {
    const Database db =
        parseDbc(kDefinitions + "BA_DEF_ \"BusType\" STRING ;\n"
                                "BA_DEF_ SG_ \"GenSigStartValue\" FLOAT -1e9 1e9;\n"
                                "BA_DEF_ BU_ \"NodeLayer\" HEX 0 255;\n"
                                "BA_DEF_DEF_ \"BusType\" \"CAN\";\n"
                                "BA_DEF_DEF_ \"GenMsgCycleTime\" 100;\n"
                                "BA_ \"BusType\" \"CAN FD\";\n"
                                "BO_ 1 A: 8 E\n"
                                " SG_ S : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                "BA_ \"GenSigStartValue\" SG_ 1 S 12.5;\n"
                                "BA_ \"SystemSignalLongSymbol\" SG_ 1 S \"SignalWithALongName\";\n"
                                "BA_ \"NodeLayer\" BU_ E 3;\n");
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    // Definitions keep file order, with kDefinitions first: 0 GenMsgCycleTime, 1 VFrameFormat, 2
    // BusType, 3 GenSigStartValue, 4 NodeLayer.
    ASSERT_EQ(db.attributeDefinitions.size(), 5u);
    const AttributeDefinition& format = db.attributeDefinitions[1];
    EXPECT_EQ(format.object, AttributeObject::Message);
    EXPECT_EQ(format.type, AttributeType::Enum);
    EXPECT_EQ(format.enumValues.size(), 6u);
    EXPECT_EQ(format.enumValues[3], "J1939PG");
    // No BA_DEF_DEF_ names VFrameFormat, so it has no default.
    EXPECT_FALSE(format.defaultValue.has_value());
    // Defaults are stored as AttributeValue. In these expectations the last flag is false for the
    // unquoted 100 and true for the quoted CAN.
    EXPECT_EQ(db.attributeDefinitions[0].defaultValue,
              (AttributeValue{"GenMsgCycleTime", "100", false}));
    // A BA_DEF_ with no object keyword defines a network attribute.
    EXPECT_EQ(db.attributeDefinitions[2].object, AttributeObject::Network);
    EXPECT_EQ(db.attributeDefinitions[2].type, AttributeType::String);
    EXPECT_EQ(db.attributeDefinitions[2].defaultValue, (AttributeValue{"BusType", "CAN", true}));
    EXPECT_EQ(db.attributeDefinitions[3].object, AttributeObject::Signal);
    EXPECT_EQ(db.attributeDefinitions[3].type, AttributeType::Float);
    EXPECT_EQ(db.attributeDefinitions[4].type, AttributeType::Hex);
    // Only the network-level BA_ lands in db.attributes. The signal value is stored on the signal,
    // and the node value is absent from this list.
    EXPECT_EQ(db.attributes, (std::vector<AttributeValue>{{"BusType", "CAN FD", true}}));
    const Signal& s = db.messages.at(0).signalList.at(0);
    // The SystemSignalLongSymbol value replaces the name S written in the SG_ line.
    EXPECT_EQ(s.name, "SignalWithALongName");
    EXPECT_EQ(s.attributes.at(0), (AttributeValue{"GenSigStartValue", "12.5", false}));
    // No BA_ sets a cycle time for message 1, so the default of 100 applies.
    EXPECT_EQ(db.messages[0].cycleTimeMs, 100u);
}

// The header sections, sections skipped whole, and encodings.

TEST(DbcHeader, VersionNewSymbolsBitTimingAndNodes) {
    const Database db = parseDbc("VERSION \"2.1 \\\"draft\\\"\"\n"
                                 "\n"
                                 "NS_ :\n"
                                 "\tNS_DESC_\n"
                                 "\tCM_\n"
                                 "\tBA_DEF_\n"
                                 "\tSG_MUL_VAL_\n"
                                 "\n"
                                 "BS_:\n"
                                 "\n"
                                 "BU_: Engine Gateway\n"
                                 "  Dashboard\n"
                                 "\n"
                                 "BO_ 1 A: 8 Engine\n");
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    // The escaped quotes inside VERSION are decoded.
    EXPECT_EQ(db.version, "2.1 \"draft\"");
    ASSERT_EQ(db.nodes.size(), 3u);
    // The indented line after BU_ continues the node list, so Dashboard is the third node.
    EXPECT_EQ(db.nodes[2].name, "Dashboard");
    EXPECT_EQ(messageNames(db), std::vector<std::string>{"A"});
    // VERSION, NS_, BS_, BU_ and BO_ count one entry each; the tab-indented names under NS_ do not
    // add entries.
    EXPECT_EQ(db.entries, 5);
}

TEST(DbcHeader, NewSymbolsOnTheirOwnLineAndBitTimingWithValues) {
    // The NS_ names can share its line, and BS_ can carry values, without either causing a
    // problem.
    const Database db = parseDbc("NS_ : CM_ BA_DEF_ BA_\nBS_: 500 : 12,34;\nBU_:\n"
                                 "BO_ 1 A: 8 E\n");
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    // A BU_ with no names yields no nodes.
    EXPECT_EQ(db.nodes.size(), 0u);
    EXPECT_EQ(messageNames(db), std::vector<std::string>{"A"});
}

TEST(DbcSkipped, SectionsOfOtherKindsDoNotHideTheMessagesAfterThem) {
    const Database db =
        parseDbc("BO_ 1 A: 8 E\n"
                 " SG_ S : 0|8@1+ (1,0) [0|0] \"\" E\n"
                 "EV_ Var: 0 [0|100] \"unit; with a mark\" 0 1 DUMMY_NODE_VECTOR0 Vector__XXX;\n"
                 "ENVVAR_DATA_ Data: 4;\n"
                 "SGTYPE_ Type : 8@1+ (1,0) [0|0] \"\" 0 , Table;\n"
                 "SIG_GROUP_ 1 Group 1 : S;\n"
                 "BA_DEF_REL_ BU_SG_REL_ \"Rel\" INT 0 10;\n"
                 "BA_REL_ \"Rel\" BU_SG_REL_ E SG_ 1 S 3;\n"
                 "BU_SG_REL_ E SG_ 1 S;\n"
                 "CAT_DEF_ 1 Category 0;\n"
                 "FILTER 0 1 : 2;\n"
                 "SOME_FUTURE_SECTION_ 1 2\n"
                 "  \"spread over\n"
                 "  lines\" ;\n"
                 "BO_ 2 B: 8 E\n"
                 " SG_ T : 0|8@1+ (1,0) [0|0] \"\" E\n");
    // Entry kinds the reader does not keep are skipped whole. This includes a semicolon inside the
    // quoted EV_ unit and an unknown keyword whose quoted text spans lines, and none of them
    // reports a problem.
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    ASSERT_EQ(messageNames(db), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(signalNames(db.messages[0]), std::vector<std::string>{"S"});
    // The SG_ after BO_ 2 still joins B, so the skipped entries before it did not end the reading
    // of messages.
    EXPECT_EQ(signalNames(db.messages[1]), std::vector<std::string>{"T"});
}

TEST(DbcSkipped, AMissingEndMarkEndsAtTheNextEntry) {
    const Database db = parseDbc("BO_ 1 A: 8 E\n"
                                 "CM_ BO_ 1 \"no end mark\"\n"
                                 "VAL_ 1 S 1 \"x\"\n"
                                 "BO_ 2 B: 8 E\n");
    // The CM_ without a closing semicolon ends where the VAL_ line begins, and no problem is
    // reported.
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    EXPECT_EQ(messageNames(db), (std::vector<std::string>{"A", "B"}));
    // The VAL_ naming S, a signal message A does not have, adds nothing and reports nothing.
    EXPECT_EQ(db.messages[0].comment, "no end mark");
}

struct EncodingCase {
    const char* name;
    // Raw file bytes, in whatever encoding the case tests.
    std::string bytes;
    // Expected name after the reader converts the bytes to UTF-8.
    std::string messageName;
    std::string comment;
};

class DbcEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DbcEncoding, NamesAndTextsBecomeUtf8) {
    const Database db = parseDbc(GetParam().bytes);
    EXPECT_EQ(problemTexts(db), std::vector<std::string>{});
    ASSERT_EQ(db.messages.size(), 1u);
    // The windows_1252 case must give the same UTF-8 name and comment as the utf8 case, although
    // its input bytes differ.
    EXPECT_EQ(db.messages[0].name, GetParam().messageName);
    EXPECT_EQ(db.messages[0].comment, GetParam().comment);
}

// UTF-8 input passes through unchanged. A leading byte order mark is dropped, so BO_ is still
// recognised. CRLF endings are accepted between entries, while a CRLF inside a quoted comment is
// kept as written.
INSTANTIATE_TEST_SUITE_P(
    Dbc, DbcEncoding,
    ::testing::Values(
        EncodingCase{"utf8", "BO_ 1 Temp\xC3\xA9rature: 8 E\nCM_ BO_ 1 \"50 \xE2\x82\xAC\";\n",
                     "Temp\xC3\xA9rature", "50 \xE2\x82\xAC"},
        EncodingCase{"utf8_with_byte_order_mark",
                     "\xEF\xBB\xBF"
                     "BO_ 1 A: 8 E\n",
                     "A", ""},
        EncodingCase{"windows_1252", "BO_ 1 Temp\xE9rature: 8 E\nCM_ BO_ 1 \"50 \x80\";\n",
                     "Temp\xC3\xA9rature", "50 \xE2\x82\xAC"},
        EncodingCase{"crlf_line_ends", "BO_ 1 A: 8 E\r\nCM_ BO_ 1 \"two\r\nlines\";\r\n", "A",
                     "two\r\nlines"}),
    [](const auto& info) { return info.param.name; });

// Lines that cannot be read: reported with their number, everything else kept.

struct BrokenCase {
    const char* name;
    std::string dbc;
    std::vector<std::string> problems;
    std::vector<std::string> messages;
    // Signal count under each kept message, in order; it shows which SG_ lines attached where
    // after a skipped entry.
    std::vector<std::size_t> signalCounts;
};

class BrokenLines : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLines, ReportedWhileTheRestIsKept) {
    const BrokenCase& c = GetParam();
    // Between a BO_ and its signals, a CM_ line ends the message's signal list. Unreadable words
    // such as hello world are skipped up to the next entry, and the SG_ after them still joins A.
    const Database db = parseDbc(c.dbc);
    // An unescaped quote closes a text early. An open quote runs to the next quote, and after that
    // entry fails, the lines it covered are read again, so B is kept in both open-quote cases. A
    // found text that spans lines is cut at its line end and marked with "...". A quote never
    // closed is reported as such.
    EXPECT_EQ(problemTexts(db), c.problems);
    EXPECT_EQ(messageNames(db), c.messages);
    std::vector<std::size_t> counts;
    for (const Message& m : db.messages)
        counts.push_back(m.signalList.size());
    EXPECT_EQ(counts, c.signalCounts);
}

// A valid signal, placed after broken lines to show whether a following signal still joins a
// message.
const std::string kGoodSignal = " SG_ Good : 0|8@1+ (1,0) [0|0] \"\" E\n";

// An SG_ failure skips only its own line: Good before and after Bad both stay under A, giving {2,
// 1}. An SG_ cut short reports the end of its line rather than reading on. A skipped BO_ takes the
// signals after it along: after BO_ 0x10 fails, its two Good lines join nothing and no extra
// problem is reported, so A keeps 0 signals and C keeps 1. 4294967296 is 2^32, one past the
// largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Dbc, BrokenLines,
    ::testing::Values(
        BrokenCase{"signal_without_bit_length",
                   "BO_ 1 A: 8 E\n" + kGoodSignal + " SG_ Bad : 8@1+ (1,0) [0|0] \"\" E\n" +
                       kGoodSignal + "BO_ 2 B: 8 E\n" + kGoodSignal,
                   {"Line 3: the SG_ entry cannot be read (\"|\" expected, \"@\" found); it is "
                    "skipped."},
                   {"A", "B"},
                   {2, 1}},
        BrokenCase{"signal_cut_short_at_the_end_of_its_line",
                   "BO_ 1 A: 8 E\n SG_ Bad : 0|8@1+ (1,0)\n" + kGoodSignal,
                   {"Line 2: the SG_ entry cannot be read (\"[\" expected, the end of the line "
                    "found); it is skipped."},
                   {"A"},
                   {1}},
        BrokenCase{"byte_order_out_of_range",
                   "BO_ 1 A: 8 E\n SG_ Bad : 0|8@2+ (1,0) [0|0] \"\" E\n",
                   {"Line 2: the SG_ entry cannot be read (a byte order and sign such as @1+ "
                    "expected, \"2+\" found); it is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"unknown_multiplexer_marker",
                   "BO_ 1 A: 8 E\n SG_ Bad mx : 0|8@1+ (1,0) [0|0] \"\" E\n" + kGoodSignal,
                   {"Line 2: the SG_ entry cannot be read (\":\" expected, \"mx\" found); it is "
                    "skipped."},
                   {"A"},
                   {1}},
        BrokenCase{"message_identifier_not_a_number",
                   "BO_ 1 A: 8 E\nBO_ 0x10 B: 8 E\n" + kGoodSignal + kGoodSignal +
                       "BO_ 3 C: 8 E\n" + kGoodSignal,
                   {"Line 2: the BO_ entry cannot be read (a number expected, \"0x10\" found); "
                    "it is skipped."},
                   {"A", "C"},
                   {0, 1}},
        BrokenCase{"message_identifier_above_32_bits",
                   "BO_ 4294967296 A: 8 E\nBO_ 2 B: 8 E\n",
                   {"Line 1: the BO_ entry cannot be read (a number expected, \"4294967296\" "
                    "found); it is skipped."},
                   {"B"},
                   {0}},
        BrokenCase{"message_without_length",
                   "BO_ 1 A:\n" + kGoodSignal + "BO_ 2 B: 8 E\n",
                   {"Line 1: the BO_ entry cannot be read (a number expected, the end of the "
                    "line found); it is skipped."},
                   {"B"},
                   {0}},
        BrokenCase{"signal_before_any_message",
                   "VERSION \"\"\n" + kGoodSignal + "BO_ 1 A: 8 E\n",
                   {"Line 2: the signal Good follows no message; it is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"signal_after_another_entry",
                   "BO_ 1 A: 8 E\nCM_ \"x\";\n" + kGoodSignal,
                   {"Line 3: the signal Good follows no message; it is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"line_of_no_entry",
                   "BO_ 1 A: 8 E\nhello world\nmore words\n" + kGoodSignal,
                   {"Line 2: \"hello\" begins no DBC entry; the lines up to the next entry are "
                    "skipped."},
                   {"A"},
                   {1}},
        BrokenCase{"comment_with_an_unescaped_quote",
                   "BO_ 1 A: 8 E\nCM_ BO_ 1 \"the \"best\" one\";\nBO_ 2 B: 8 E\n",
                   {"Line 2: the CM_ entry cannot be read (\";\" expected, \"best\" found); it "
                    "is skipped."},
                   {"A", "B"},
                   {0, 0}},
        BrokenCase{"quote_left_open_hides_no_message",
                   "BO_ 1 A: 8 E\nCM_ BO_ 1 \"left open;\nBO_ 2 B: 8 E\nCM_ BO_ 2 \"closed\";\n"
                   "BO_ 3 C: 8 E\n",
                   {"Line 2: the CM_ entry cannot be read (\";\" expected, \"closed\" found); it "
                    "is skipped."},
                   {"A", "B", "C"},
                   {0, 0, 0}},
        BrokenCase{"found_text_cut_at_its_line_end",
                   "BO_ 1 A: 8 E\nCM_ BO_ 1 \"open\nCM_ BO_ 1 \" \"second\nline\" ;\n",
                   {"Line 2: the CM_ entry cannot be read (\";\" expected, \"second...\" found); "
                    "it is skipped.",
                    "Line 3: the CM_ entry cannot be read (\";\" expected, \"second\" found); it "
                    "is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"quote_open_to_the_end_of_the_file",
                   "BO_ 1 A: 8 E\nCM_ BO_ 1 \"left open;\nBO_ 2 B: 8 E\n" + kGoodSignal,
                   {"Line 2: a text in quotes is not closed before the end of the file; the "
                    "entry is skipped."},
                   {"A", "B"},
                   {0, 1}},
        BrokenCase{"comment_text_missing_at_the_end_of_the_file",
                   "BO_ 1 A: 8 E\nCM_ BO_ 1",
                   {"Line 2: the CM_ entry cannot be read (a text in quotes expected, the end of "
                    "the file found); it is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"value_description_without_number",
                   "BO_ 1 A: 8 E\n" + kGoodSignal + "VAL_ 1 Good \"x\" 1 \"y\";\nBO_ 2 B: 8 E\n",
                   {"Line 3: the VAL_ entry cannot be read (a number expected, \"x\" found); it "
                    "is skipped."},
                   {"A", "B"},
                   {1, 0}},
        BrokenCase{"broken_entries_one_after_another",
                   "BA_ 12;\nBA_DEF_ BO_ GenMsgCycleTime INT 0 1;\nBO_ 1 A: 8 E\n",
                   {"Line 1: the BA_ entry cannot be read (a text in quotes expected, \"12\" "
                    "found); it is skipped.",
                    "Line 2: the BA_DEF_ entry cannot be read (a text in quotes expected, "
                    "\"GenMsgCycleTime\" found); it is skipped."},
                   {"A"},
                   {0}},
        BrokenCase{"line_numbers_after_lone_carriage_returns",
                   "BO_ 1 A: 8 E\r\rBO_ x B: 8 E\rBO_ 3 C: 8 E\r",
                   {"Line 3: the BO_ entry cannot be read (a number expected, \"x\" found); it "
                    "is skipped."},
                   {"A", "C"},
                   {0, 0}}),
    [](const auto& info) { return info.param.name; });

// Files.

TEST(DbcFile, ReadFromDiskAsFromMemory) {
    const auto path = test::fixture("dbc/plant_network.dbc");
    const DbcFile file = readDbcFile(path, english());
    ASSERT_TRUE(file.ok()) << file.error;
    // Reading from disk must give a Database equal to parsing the same bytes in memory.
    EXPECT_EQ(file.database, parseDbc(test::readBytes(path)));
    EXPECT_EQ(messageNames(file.database),
              (std::vector<std::string>{"EngineStatus", "GatewayData", "Diagnostics"}));
    // The fixture's first message comment spans two lines and holds escaped quotes.
    EXPECT_EQ(file.database.messages[0].comment,
              "Engine speed, temperature and pressure,\nevery 100 ms; the \"fast\" frame");
}

TEST(DbcFile, UnreadableFilesNameTheFileAndTheReason) {
    // The temporary directory gives each file a path the test controls.
    const test::TempDir dir;
    const DbcFile missing = readDbcFile(dir.path() / "none.dbc", english());
    // The error quotes the full path and adds the system's reason text.
    EXPECT_EQ(missing.error, "Cannot read \"" + (dir.path() / "none.dbc").string() +
                                 "\": No such file or directory");

    test::writeBytes(dir.path() / "empty.dbc", "");
    // An empty file gives a readable error rather than an empty database.
    EXPECT_EQ(readDbcFile(dir.path() / "empty.dbc", english()).error,
              "\"" + (dir.path() / "empty.dbc").string() + "\" holds no DBC entry.");

    // The explicit length of 16 keeps the embedded zero bytes, which would end a C string literal
    // at the first \0.
    test::writeBytes(dir.path() / "picture.dbc", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const DbcFile picture = readDbcFile(dir.path() / "picture.dbc", english());
    // Non-text bytes get the same error as an empty file, because neither holds an entry the
    // reader recognises.
    EXPECT_EQ(picture.error,
              "\"" + (dir.path() / "picture.dbc").string() + "\" holds no DBC entry.");
}

} // namespace
} // namespace kw::dbc
