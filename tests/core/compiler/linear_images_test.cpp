// Linear images of the device with Ethernet port: general parameter section, frame tables,
// default values and register maps.
#include "compiler_support.h"
#include "core/compiler/linear_images.h"

#include <gtest/gtest.h>

#include <memory>

namespace kw::compiler {
namespace {

using namespace test;

// Tests that compile project document texts into the linear images of the device with an Ethernet
// port and check the resulting bytes. The helpers follow the passes in order:
// Init_General_Parameters sets defaults, Read_General_Parameters applies ParGen, Read_CAN_Frames
// fills the frame tables and Read_Register_Maps binds registers to those frames, and then the
// Put_* writers lay each table into an Image. The K60 bank holds its 2048-byte general section at
// this offset, while bank_ESP32_1 starts with its own copy at offset 0. The parameterised suites
// check how each attribute text is parsed (absent, letters, blanks, hex, out of range) and how the
// table limits behave under Capacity::Reject and Capacity::KeepWhatFits.
constexpr std::size_t kK60GeneralSection = 67584;

// A failed compile is only recorded as a non-fatal failure, so the caller still gets r.files,
// which may lack the bank it asks for.
std::vector<ImageFile> compileOk(const DocumentTexts& texts) {
    FakeClock clock;
    CompileResult r = compileTexts(texts, clock);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.files;
}

// The general parameter block as the K60 pass builds it.
GeneralParameters parametersOf(const Attributes& values) {
    const ProjectDocuments docs =
        ProjectDocuments::fromTexts({parGenDocument(values), {}, {}, {}, {}});
    // Init must run before Read, because Read only overrides the fields that the document supplies
    // and the rest keep Init's defaults.
    GeneralParameters gp;
    Init_General_Parameters(gp);
    Read_General_Parameters(docs.parGen, gp);
    return gp;
}

Image sectionOf(const GeneralParameters& gp) {
    Image image;
    // Writing from offset 0 must report 2048, the length of the general section including its
    // checksum in the last four bytes.
    EXPECT_EQ(Put_General_Parameters(gp, 0, image), 2048u);
    return image;
}

// Each char is cast to uint8_t before it is added, so bytes above 0x7F count as 128..255 and not
// as negative values; for example, bytes 0xFF and 0x01 sum to 256.
std::uint32_t sumOfBytes(const std::string& data, std::size_t from, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += std::uint8_t(data[i]);
    return sum;
}

// With no documents at all, both passes still write a complete section with every field at its
// default.
TEST(GeneralSection, ProjectWithoutDocumentsHasTheKnownChecksums) {
    const auto files = compileOk({});
    const std::string& k60 = fileNamed(files, "bank_K60.bin").data;
    const std::string& esp = fileNamed(files, "bank_ESP32_1.bin").data;
    // The two checksums differ by 217, which is the difference between the byte sums of the
    // address fields: 749 for the K60 addresses (0x57800, 0x58C00, 0x5A000, 0x61000, 0x68800,
    // 0x69000) and 532 for the ESP32 ones.
    EXPECT_EQ(u32(k60, kK60GeneralSection + 2044), 3666u);
    EXPECT_EQ(u32(esp, 2044), 3449u);

    // Every field at its default, the addresses of each pass.
    const std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t, std::uint32_t>> fields{
        // offset, width, K60 value, ESP32 value
        {0, 4, 250000, 250000},
        {12, 4, 9600, 9600},
        {16, 2, 8, 8},
        {18, 2, 0, 0},
        {24, 4, 0, 0},
        {40, 4, 0x0A00A8C0, 0x0A00A8C0},
        {44, 4, 0x00FFFFFF, 0x00FFFFFF},
        {48, 4, 0xFFFFFFFF, 0xFFFFFFFF},
        {52, 2, 10000, 10000},
        {60, 4, 9600, 9600},
        {64, 2, 8, 8},
        {97, 1, 0, 0},
        {196, 4, 0x60000, 0x60000},
        {280, 4, 0, 0},
        {296, 4, 0x57800, 0x310000},
        {300, 4, 0x58C00, 0x311400},
        {304, 4, 0x5A000, 0x312800},
        {308, 4, 0x61000, 0x319800},
        {328, 4, 0x68800, 0x320800},
        {332, 4, 0x69000, 0x321000},
    };
    // le reads width bytes little-endian, so 0x0A00A8C0 at offset 40 is the bytes C0 A8 00 0A.
    // Only offsets 296..308 and 328..332 differ between the passes.
    for (const auto& [offset, width, k60Value, espValue] : fields) {
        EXPECT_EQ(le(k60, kK60GeneralSection + offset, width), k60Value) << "offset " << offset;
        EXPECT_EQ(le(esp, offset, width), espValue) << "offset " << offset;
    }
}

// The gateway switch and one receive frame change some fields, so the checksum is checked against
// the actual bytes and not against a fixed number.
TEST(GeneralSection, ChecksumIsTheSumOfTheSectionBytes) {
    DocumentTexts t;
    t.parGen = parGenDocument(withValue(newProjectParameters(), "Ethernet_EN_GAT", "1"));
    t.rCobDef = tableDocument("COBID", {{{"CobID", "0x181"}, {"Dimensin", "8"}}});
    const auto files = compileOk(t);
    const std::string& k60 = fileNamed(files, "bank_K60.bin").data;
    const std::string& esp = fileNamed(files, "bank_ESP32_1.bin").data;
    EXPECT_EQ(u32(k60, kK60GeneralSection + 2044), sumOfBytes(k60, kK60GeneralSection, 2044));
    EXPECT_EQ(u32(esp, 2044), sumOfBytes(esp, 0, 2044));
    // Everything after the last field at 332..335 and up to the checksum must be zero-filled.
    // ASSERT stops at the first non-zero byte instead of reporting over a thousand failures.
    for (std::size_t i = 336; i < 2044; ++i)
        ASSERT_EQ(esp[i], 0) << "offset " << i;
}

TEST(GeneralSection, K60AndEsp32DifferOnlyInAddressesAndChecksum) {
    DocumentTexts t;
    t.parGen = parGenDocument(
        withValue(newProjectParameters(), "Select_Device", "Device With Ethernet Port"));
    t.rCobDef = tableDocument(
        "COBID", {{{"CobID", "0x181"}, {"Dimensin", "8"}, {"DefaultValues", "1,2,3"}}});
    t.rInfoCob = tableDocument("RInfoCob", {{{"Index", "7"}, {"NrPdo", "1"}, {"PosComp", "18"}}});
    const auto files = compileOk(t);
    const std::string& k60 = fileNamed(files, "bank_K60.bin").data;
    const std::string& esp = fileNamed(files, "bank_ESP32_1.bin").data;
    const std::string& data = fileNamed(files, "bank_ESP32_2.bin").data;
    // 296..311 covers the four addresses at 296, 300, 304 and 308, 328..335 covers the two at 328
    // and 332, and 2044..2047 is the checksum.
    auto isAddressOrChecksum = [](std::size_t i) {
        return (i >= 296 && i < 312) || (i >= 328 && i < 336) || i >= 2044;
    };
    for (std::size_t i = 0; i < 2048; ++i)
        if (!isAddressOrChecksum(i)) {
            ASSERT_EQ(k60[kK60GeneralSection + i], esp[i]) << "offset " << i;
        }
    // bank_ESP32_2 must equal the K60 bank with its 2048-byte general section cut out: the same
    // bytes before it, and the K60 tail after the section shifted down to start at 67584.
    EXPECT_EQ(k60.substr(0, kK60GeneralSection), data.substr(0, kK60GeneralSection));
    EXPECT_EQ(k60.substr(kK60GeneralSection + 2048), data.substr(kK60GeneralSection));
}

// One ParGen variant and the little-endian field (offset and width within the section) it should
// produce.
struct ParameterCase {
    const char* name;
    Attributes values;
    std::size_t offset, width;
    std::uint32_t expected;
};

class GeneralParameter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(GeneralParameter, IsReadAsGiven) {
    const auto& c = GetParam();
    // Each case runs the full ParGen read and section write, so parsing and placement are checked
    // together.
    EXPECT_EQ(le(sectionOf(parametersOf(c.values)), c.offset, c.width), c.expected);
}

// Every case starts from the attributes of a new project and changes or removes a single one.
const Attributes kNew = newProjectParameters();

// When the BaudRateCAN attribute is absent, not a number, negative or beyond index 10, the value
// is 1000000, not Init's 250000. Serial Baud_Ser fills both copies at 12 and 60. Serial " 0" with
// a leading blank is not taken as 0, so byte 97 stays 0. IP octets keep the low 8 bits (300 gives
// 300 - 256 = 44). The gateway is written only when Ethernet_EN_GAT is on ("1" or "yes");
// otherwise it is 0xFFFFFFFF whatever the octets say.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralParameter,
    ::testing::Values(
        ParameterCase{"can_10K_is_10000", withValue(kNew, "BaudRateCAN", "0"), 0, 4, 10000},
        ParameterCase{"can_index_1", withValue(kNew, "BaudRateCAN", "1"), 0, 4, 20000},
        ParameterCase{"can_index_5", withValue(kNew, "BaudRateCAN", "5"), 0, 4, 250000},
        ParameterCase{"can_index_8", withValue(kNew, "BaudRateCAN", "8"), 0, 4, 1000000},
        ParameterCase{"can_index_9", withValue(kNew, "BaudRateCAN", "9"), 0, 4, 20000},
        ParameterCase{"can_index_10", withValue(kNew, "BaudRateCAN", "10"), 0, 4, 75000},
        ParameterCase{"can_index_11", withValue(kNew, "BaudRateCAN", "11"), 0, 4, 1000000},
        ParameterCase{"can_index_negative", withValue(kNew, "BaudRateCAN", "-1"), 0, 4, 1000000},
        ParameterCase{"can_letters", withValue(kNew, "BaudRateCAN", "abc"), 0, 4, 1000000},
        ParameterCase{"can_absent", withoutValue(kNew, "BaudRateCAN"), 0, 4, 1000000},
        ParameterCase{"serial_index_3", withValue(kNew, "Baud_Ser", "3"), 12, 4, 9600},
        ParameterCase{"serial_index_0", withValue(kNew, "Baud_Ser", "0"), 60, 4, 1200},
        ParameterCase{"serial_absent_first", withoutValue(kNew, "Baud_Ser"), 12, 4, 115200},
        ParameterCase{"serial_absent_second", withoutValue(kNew, "Baud_Ser"), 60, 4, 115200},
        ParameterCase{"parity_both_copies", withValue(kNew, "Par_Ser", "2"), 18, 2, 2},
        ParameterCase{"parity_second", withValue(kNew, "Par_Ser", "0x10002"), 66, 2, 2},
        ParameterCase{"device_address", withValue(kNew, "IDDev_Ser", "247"), 24, 4, 247},
        ParameterCase{"device_address_absent", withoutValue(kNew, "IDDev_Ser"), 24, 4, 1},
        ParameterCase{"rs232", withValue(kNew, "Serial", "0"), 97, 1, 1},
        ParameterCase{"rs485", withValue(kNew, "Serial", "1"), 97, 1, 0},
        ParameterCase{"blank_then_0", withValue(kNew, "Serial", " 0"), 97, 1, 0},
        ParameterCase{"serial_absent", withoutValue(kNew, "Serial"), 97, 1, 0},
        ParameterCase{"ip_low_8_bits", withValue(kNew, "Ethernet_IP1", "300"), 40, 1, 44},
        ParameterCase{"ip_letters_default", withValue(kNew, "Ethernet_IP4", "x"), 43, 1, 5},
        ParameterCase{"ip_absent_default", withoutValue(kNew, "Ethernet_IP2"), 41, 1, 168},
        ParameterCase{"mask", withValue(kNew, "Ethernet_SM4", "128"), 44, 4, 0x80FFFFFF},
        ParameterCase{
            "gateway_enabled",
            withValue(withValue(withValue(withValue(withValue(kNew, "Ethernet_EN_GAT", "1"),
                                                    "Ethernet_GAT1", "10"),
                                          "Ethernet_GAT2", "0"),
                                "Ethernet_GAT3", "0"),
                      "Ethernet_GAT4", "254"),
            48, 4, 0xFE00000A},
        ParameterCase{"gateway_enabled_defaults",
                      withoutValue(withValue(kNew, "Ethernet_EN_GAT", "yes"), "Ethernet_GAT1"), 48,
                      4, 0x0100A8C0},
        ParameterCase{"gateway_disabled", withValue(kNew, "Ethernet_GAT1", "10"), 48, 4,
                      0xFFFFFFFF},
        ParameterCase{"gateway_switch_absent", withoutValue(kNew, "Ethernet_EN_GAT"), 48, 4,
                      0xFFFFFFFF},
        ParameterCase{"default_value_addresses", kNew, 328, 4, 0x68800}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty ParGen.xml differs from a ParGen that lacks single attributes: the defaults from Init
// stay, including device address 0 instead of 1. Only the default-value addresses at 328 and 332,
// which Init leaves at 0, are filled in.
TEST(GeneralSection, WithoutParGenKeepsDefaultsButSetsDefaultValueAddresses) {
    GeneralParameters gp;
    Init_General_Parameters(gp);
    EXPECT_EQ(gp.addresses.receiveDefaults, 0u);
    Read_General_Parameters(SourceDocument{"ParGen.xml", {}}, gp);
    const Image s = sectionOf(gp);
    EXPECT_EQ(u32(s, 0), 250000u);
    EXPECT_EQ(u32(s, 24), 0u) << "device address";
    EXPECT_EQ(u32(s, 40), 0x0A00A8C0u) << "192.168.0.10";
    EXPECT_EQ(u32(s, 328), 0x68800u);
    EXPECT_EQ(u32(s, 332), 0x69000u);
}

// The tables are kept behind a unique_ptr, so returning a FrameSetup by value moves a pointer
// instead of the tables.
struct FrameSetup {
    std::unique_ptr<LinearTables> tables = std::make_unique<LinearTables>();
    GeneralParameters gp;
};

// The frames must be read before the register maps, because a map row is accepted only if it
// points at an existing frame. Under the default Capacity::Reject, an oversized table throws
// CompileError.
FrameSetup readFrames(const DocumentTexts& texts, Capacity capacity = Capacity::Reject) {
    FrameSetup s;
    const ProjectDocuments docs = ProjectDocuments::fromTexts(texts);
    Init_General_Parameters(s.gp);
    Read_General_Parameters(docs.parGen, s.gp);
    const ProjectInput input = ProjectInput::read(docs);
    Read_CAN_Frames(input, *s.tables, s.gp, capacity);
    Read_Register_Maps(input, *s.tables, s.gp, capacity);
    return s;
}

// The expected identifier, time-out, period and flags of the single receive frame built from row.
struct ReceiveCase {
    const char* name;
    Attributes parGen; // empty: no ParGen.xml
    Attributes row;
    std::uint32_t identifier, timeOut, period;
    unsigned flags;
};

class ReceiveFrame : public ::testing::TestWithParam<ReceiveCase> {};

// Each row gets Dimensin 6 appended, so every case also checks that the length is read and that
// exactly one frame is counted.
TEST_P(ReceiveFrame, IsRead) {
    const auto& c = GetParam();
    DocumentTexts t;
    if (!c.parGen.empty())
        t.parGen = parGenDocument(c.parGen);
    Attributes row = c.row;
    row.emplace_back("Dimensin", "6");
    t.rCobDef = tableDocument("COBID", {row});
    const FrameSetup s = readFrames(t);
    const FrameRecord& f = s.tables->receiveFrames[0];
    EXPECT_EQ(f.identifier, c.identifier);
    EXPECT_EQ(f.timeOut, c.timeOut);
    EXPECT_EQ(f.period, c.period);
    EXPECT_EQ(f.flags, c.flags);
    EXPECT_EQ(f.length, 6);
    EXPECT_EQ(s.gp.receiveFrameCount, 1u);
}

// CANTimeOut is the ParGen fallback time-out for receive rows whose TimeOut_Time is not a number
// while TimeOut is Y. CANType selects the identifier width when a row has no CobType.
const Attributes kCanTimeOut77{{"CANType", "0"}, {"CANTimeOut", "77"}};
const Attributes kCanType1{{"CANType", "1"}};

// An explicit TimeOut_Time of 0 wins over the fallback, and "-2" is stored as its 32-bit two's
// complement. With RTR Y and a nonzero TimeRTR, flag 8 is set. TimeRTR letters give period
// 0xFFFFFFFF, and TimeRTR 0 sets neither a period nor the flag. A 29-bit CobType, matched
// case-insensitively, sets bit 31, so 0x1FFFFFFF becomes 0x9FFFFFFF. An explicit 11-bit CobType
// overrides CANType 1. CobID keeps its low 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveFrame,
    ::testing::Values(
        ReceiveCase{"timeout_0_beats_Y",
                    kCanTimeOut77,
                    {{"CobID", "1"}, {"TimeOut_Time", "0"}, {"TimeOut", "Y"}},
                    1,
                    0,
                    0,
                    0},
        // The frame list's check accepts blanks around the time-out; the device gets it.
        ReceiveCase{"timeout_blanks_around_as_the_check_accepts",
                    kCanTimeOut77,
                    {{"CobID", "1"}, {"TimeOut_Time", " 250 "}, {"TimeOut", "Y"}},
                    1,
                    250,
                    0,
                    0},
        ReceiveCase{"timeout_letters_Y_takes_cantimeout",
                    kCanTimeOut77,
                    {{"CobID", "1"}, {"TimeOut_Time", "ab"}, {"TimeOut", "y"}},
                    1,
                    77,
                    0,
                    0},
        ReceiveCase{"timeout_letters_Y_without_pargen",
                    {},
                    {{"CobID", "1"}, {"TimeOut_Time", "ab"}, {"TimeOut", "Y"}},
                    1,
                    0,
                    0,
                    0},
        ReceiveCase{
            "timeout_missing_N", kCanTimeOut77, {{"CobID", "1"}, {"TimeOut", "N"}}, 1, 0, 0, 0},
        ReceiveCase{"timeout_negative_is_32_bits",
                    {},
                    {{"CobID", "1"}, {"TimeOut_Time", "-2"}},
                    1,
                    0xFFFFFFFE,
                    0,
                    0},
        ReceiveCase{"rtr_blank_lower_y_letters_period",
                    {},
                    {{"CobID", "1"}, {"RTR", " y "}, {"TimeRTR", "abc"}},
                    1,
                    0,
                    0xFFFFFFFF,
                    8},
        ReceiveCase{"rtr_period_trimmed",
                    {},
                    {{"CobID", "1"}, {"RTR", "Y"}, {"TimeRTR", " 250 "}},
                    1,
                    0,
                    250,
                    8},
        ReceiveCase{"rtr_period_0_no_flag",
                    {},
                    {{"CobID", "1"}, {"RTR", "Y"}, {"TimeRTR", "0"}},
                    1,
                    0,
                    0,
                    0},
        ReceiveCase{"rtr_N_ignores_period",
                    {},
                    {{"CobID", "1"}, {"RTR", "N"}, {"TimeRTR", "9"}},
                    1,
                    0,
                    0,
                    0},
        ReceiveCase{"cobtype_29_bits",
                    {},
                    {{"CobID", "0x1FFFFFFF"}, {"CobType", "2.0B (29 bits)"}},
                    0x9FFFFFFF,
                    0,
                    0,
                    0},
        ReceiveCase{"cobtype_upper_cased",
                    {},
                    {{"CobID", "5"}, {"CobType", "2.0b (29 BITS)"}},
                    0x80000005,
                    0,
                    0,
                    0},
        ReceiveCase{"cobtype_missing_cantype_1", kCanType1, {{"CobID", "5"}}, 0x80000005, 0, 0, 0},
        ReceiveCase{"cobtype_missing_cantype_0", kCanTimeOut77, {{"CobID", "5"}}, 5, 0, 0, 0},
        ReceiveCase{"cobtype_11_bits_cantype_1",
                    kCanType1,
                    {{"CobID", "5"}, {"CobType", "2.0A (11 bits)"}},
                    5,
                    0,
                    0,
                    0},
        ReceiveCase{"cobid_low_32_bits", {}, {{"CobID", "0x100000181"}}, 0x181, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A transmit row adds RTR, OnChange, OnTimer and Timer to a fixed identifier and length, and only
// the period and flags vary.
struct TransmitCase {
    const char* name;
    Attributes row;
    std::uint32_t period;
    unsigned flags;
};

class TransmitFrame : public ::testing::TestWithParam<TransmitCase> {};

TEST_P(TransmitFrame, IsRead) {
    const auto& c = GetParam();
    // Dimensin 0x108 checks that the length keeps only its low 8 bits (0x108 gives 8).
    Attributes row{{"CobID", "0x300"}, {"Dimensin", "0x108"}};
    row.insert(row.end(), c.row.begin(), c.row.end());
    DocumentTexts t;
    t.tCobDef = tableDocument("COBID", {row});
    const FrameSetup s = readFrames(t);
    const FrameRecord& f = s.tables->transmitFrames[0];
    EXPECT_EQ(f.identifier, 0x300u);
    EXPECT_EQ(f.timeOut, 0u);
    EXPECT_EQ(f.length, 8) << "low 8 bits";
    EXPECT_EQ(f.period, c.period);
    EXPECT_EQ(f.flags, c.flags);
}

// The transmit flags are RTR = 1, OnChange = 2 and OnTimer = 4, so all three give 7. Unlike
// receive rows, a transmit RTR of "Y " with a trailing blank is not accepted. Timer becomes the
// period only under OnTimer Y, and letters give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransmitFrame,
    ::testing::Values(
        TransmitCase{"nothing", {}, 0, 0}, TransmitCase{"rtr", {{"RTR", "y"}}, 0, 1},
        TransmitCase{"rtr_blank_not_trimmed", {{"RTR", "Y "}}, 0, 0},
        TransmitCase{"on_change", {{"OnChange", "Y"}}, 0, 2},
        TransmitCase{"on_timer", {{"OnTimer", "Y"}, {"Timer", "500"}}, 500, 4},
        TransmitCase{"on_timer_without_timer", {{"OnTimer", "y"}}, 0, 4},
        TransmitCase{"on_timer_letters", {{"OnTimer", "Y"}, {"Timer", "often"}}, 0, 4},
        TransmitCase{"timer_without_on_timer", {{"OnTimer", "N"}, {"Timer", "500"}}, 0, 0},
        TransmitCase{
            "all", {{"RTR", "Y"}, {"OnChange", "Y"}, {"OnTimer", "Y"}, {"Timer", "1"}}, 1, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The text of a DefaultValues attribute and the bytes the parser should return.
struct DefaultValuesCase {
    const char* name;
    const char* text;
    std::vector<std::uint8_t> values;
};

class ParseDefaultValues : public ::testing::TestWithParam<DefaultValuesCase> {};

TEST_P(ParseDefaultValues, KeepsByteValuesInOrder) {
    // Items are split at commas. Blank and empty items are skipped, and so is any item that is not
    // a number in 0..255, without leaving a gap. 0x, $ and x all mark hex. The parser itself has
    // no limit of eight, so nine values come back as nine.
    EXPECT_EQ(Parse_Default_Values(GetParam().text), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDefaultValues,
    ::testing::Values(DefaultValuesCase{"dropped_item_takes_no_place", "1,300,2", {1, 2}},
                      DefaultValuesCase{"nine_values",
                                        "10,20,30,40,50,60,70,80,90",
                                        {10, 20, 30, 40, 50, 60, 70, 80, 90}},
                      DefaultValuesCase{"blanks_around_items", "1 ,  2,3", {1, 2, 3}},
                      DefaultValuesCase{"hex_items", "0xFF,$10,x1", {255, 16, 1}},
                      DefaultValuesCase{"empty_items", "1,,2,", {1, 2}},
                      DefaultValuesCase{"out_of_range", "-1,256,0,255", {0, 255}},
                      DefaultValuesCase{"letters", "a,1b,7", {7}},
                      DefaultValuesCase{"empty", "", {}}, DefaultValuesCase{"single", "42", {42}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each frame stores exactly eight default bytes: a blank text gives zeros, the first eight of nine
// values are kept after the outer blanks are trimmed, and "7,8" pads with zeros even though
// Dimensin is 3.
TEST(DefaultValues, NineValuesKeepEightAndBlankStoresNothing) {
    DocumentTexts t;
    t.rCobDef = tableDocument(
        "COBID",
        {{{"CobID", "1"}, {"Dimensin", "8"}, {"DefaultValues", "   "}},
         {{"CobID", "2"}, {"Dimensin", "8"}, {"DefaultValues", " 10,20,30,40,50,60,70,80,90 "}},
         {{"CobID", "3"}, {"Dimensin", "3"}, {"DefaultValues", "7,8"}}});
    t.tCobDef =
        tableDocument("COBID", {{{"CobID", "1"}, {"Dimensin", "2"}, {"DefaultValues", "5,6"}}});
    const FrameSetup s = readFrames(t);
    EXPECT_EQ(s.tables->receiveDefaults[0], (DefaultValues{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.tables->receiveDefaults[1], (DefaultValues{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(s.tables->receiveDefaults[2], (DefaultValues{7, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.tables->transmitDefaults[0], (DefaultValues{5, 6, 0, 0, 0, 0, 0, 0}));

    Image image;
    // 4096 bytes from offset 0 are two halves of 256 frames times 8 bytes. Receive frame 1
    // occupies 8..15 and frame 2 starts at 16, and the transmit defaults start at 2048.
    EXPECT_EQ(Put_Default_Values(*s.tables, 0, image), 4096u);
    EXPECT_EQ(image[8], 10);
    EXPECT_EQ(image[15], 80);
    EXPECT_EQ(image[16], 7);
    EXPECT_EQ(image[2048], 5);
}

// Rows with identifiers 0..count-1 and length 8; the same text also serves as a transmit frame
// list.
std::string receiveFrames(std::size_t count) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"CobID", std::to_string(i)}, {"Dimensin", "8"}});
    return tableDocument("COBID", rows);
}

// With three frames, a row is accepted only if NrPdo is between 1 and 3, so NrPdo 0, NrPdo 4 and
// NrPdo -2147483648 are dropped. The last of these has no Index and still causes no error, because
// it is dropped first. The stored frame is NrPdo minus one.
TEST(RegisterMaps, ByteNumbersCountAcrossFrames) {
    DocumentTexts t;
    t.rCobDef = receiveFrames(3);
    t.rInfoCob =
        tableDocument("RInfoCob", {{{"Index", "100"}, {"NrPdo", "3"}, {"PosComp", "33"}},
                                   {{"Index", "0"}, {"NrPdo", "0"}, {"PosComp", "33"}},
                                   {{"Index", "1"}, {"NrPdo", "4"}, {"PosComp", "33"}},
                                   {{"Index", "0x10"}, {"NrPdo", "3"}, {"PosComp", "0x20"}},
                                   {{"NrPdo", "-2147483648"}},
                                   {{"Index", "65537"}, {"NrPdo", "1"}, {"PosComp", "x"}}});
    const FrameSetup s = readFrames(t);
    EXPECT_EQ(s.gp.receiveMapCount, 3u) << "rows outside the frame list neither stored nor counted";
    const auto& m = s.tables->receiveMap;
    EXPECT_EQ(m[0].index, 100);
    EXPECT_EQ(m[0].frame, 2);
    EXPECT_EQ(m[0].highByte, 18);
    EXPECT_EQ(m[0].lowByte, 17);
    EXPECT_EQ(m[1].index, 16);
    EXPECT_EQ(m[1].highByte, 18);
    EXPECT_EQ(m[1].lowByte, 0);
    EXPECT_EQ(m[2].index, 1) << "low 16 bits";
    EXPECT_EQ(m[2].frame, 0);
    EXPECT_EQ(m[2].highByte, 0) << "PosComp that is no number is 0";
    EXPECT_EQ(m[2].lowByte, 0);

    Image image;
    // 57344 bytes are two maps of 3584 rows times 8 bytes. Each row is four 16-bit little-endian
    // fields: index, frame, highByte, lowByte.
    EXPECT_EQ(Put_Register_Maps(*s.tables, 0, image), 57344u);
    const std::vector<std::uint8_t> first{100, 0, 2, 0, 18, 0, 17, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 8), first);
}

// Send_on_Write "1" ORs 0x8000 into the stored frame (NrPdo 2 gives frame 1, which becomes
// 0x8001). "2" or a missing attribute leaves the frame unchanged.
TEST(RegisterMaps, TransmitSendOnWriteSetsBit15) {
    DocumentTexts t;
    t.tCobDef = receiveFrames(2);
    t.tInfoCob = tableDocument(
        "TInfoCob", {{{"Index", "200"}, {"NrPdo", "2"}, {"PosComp", "18"}, {"Send_on_Write", "1"}},
                     {{"Index", "201"}, {"NrPdo", "2"}, {"PosComp", "18"}, {"Send_on_Write", "2"}},
                     {{"Index", "202"}, {"NrPdo", "2"}, {"PosComp", "18"}}});
    const FrameSetup s = readFrames(t);
    ASSERT_EQ(s.gp.transmitMapCount, 3u);
    EXPECT_EQ(s.tables->transmitMap[0].frame, 0x8001);
    EXPECT_EQ(s.tables->transmitMap[0].highByte, 9);
    EXPECT_EQ(s.tables->transmitMap[0].lowByte, 10);
    EXPECT_EQ(s.tables->transmitMap[1].frame, 1);
    EXPECT_EQ(s.tables->transmitMap[2].frame, 1);
}

// With an empty frame list no map row can be accepted, so rows without Index in either map raise
// no error and both counts stay 0.
TEST(RegisterMaps, WithoutFramesTheMapIsNotRead) {
    DocumentTexts t;
    t.rCobDef = "<COBID></COBID>";
    t.tInfoCob = tableDocument("TInfoCob", {{{"NrPdo", "1"}}}); // no "Index"
    t.rInfoCob = tableDocument("RInfoCob", {{{"NrPdo", "1"}}});
    const FrameSetup s = readFrames(t);
    EXPECT_EQ(s.gp.transmitMapCount, 0u);
    EXPECT_EQ(s.gp.receiveMapCount, 0u);
}

// Row 1 (NrPdo 2 with one frame) is dropped, but row 2 is accepted and has only "Idx", so reading
// throws and names the 1-based row.
TEST(RegisterMaps, AcceptedRowWithoutIndexStops) {
    DocumentTexts t;
    t.rCobDef = receiveFrames(1);
    t.rInfoCob = tableDocument("RInfoCob", {{{"NrPdo", "2"}}, {{"NrPdo", "1"}, {"Idx", "1"}}});
    try {
        readFrames(t);
        FAIL() << "no error";
    } catch (const CompileError& e) {
        EXPECT_STREQ(e.what(), "RInfoCob.xml row 2: attribute \"Index\" is missing");
    }
}

// Each frame record is 16 bytes: identifier, time-out and period as 32-bit little-endian values,
// then the length and flag bytes and two zero bytes. The 29-bit type turns 0x12345678 into
// 0x92345678, and the transmit period is 1000 = 0x03E8.
TEST(FrameTables, RecordsAreLittleEndianFieldByField) {
    DocumentTexts t;
    t.rCobDef = tableDocument("COBID", {{{"CobID", "0x12345678"},
                                         {"CobType", "2.0B (29 bits)"},
                                         {"Dimensin", "8"},
                                         {"TimeOut_Time", "0x0A0B0C0D"},
                                         {"RTR", "Y"},
                                         {"TimeRTR", "0x01020304"}}});
    t.tCobDef = tableDocument(
        "COBID", {{{"CobID", "0x7FF"}, {"Dimensin", "4"}, {"OnTimer", "Y"}, {"Timer", "1000"}}});
    const FrameSetup s = readFrames(t);
    Image image;
    // 10240 bytes are two tables of 320 records times 16 bytes, so the transmit table starts at
    // 5120.
    EXPECT_EQ(Put_Frame_Tables(*s.tables, 0, image), 10240u);
    const std::vector<std::uint8_t> receive{0x78, 0x56, 0x34, 0x92, 0x0D, 0x0C, 0x0B, 0x0A,
                                            0x04, 0x03, 0x02, 0x01, 8,    8,    0,    0};
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 16), receive);
    const std::vector<std::uint8_t> transmit{0xFF, 0x07, 0, 0, 0, 0, 0, 0,
                                             0xE8, 0x03, 0, 0, 4, 4, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 5120, image.begin() + 5136), transmit);
}

struct LinearCapacityCase {
    const char* name;
    DocumentTexts texts;
    const char* message;
};

class LinearCapacity : public ::testing::TestWithParam<LinearCapacityCase> {};

// The same texts must throw the given message under Reject and be read without error under
// KeepWhatFits.
TEST_P(LinearCapacity, RejectsForTheOwnDeviceKind) {
    try {
        readFrames(GetParam().texts, Capacity::Reject);
        FAIL() << "no error";
    } catch (const CompileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_NO_THROW(readFrames(GetParam().texts, Capacity::KeepWhatFits));
}

// Writes position + 1 transmit rows in which only the last has default values, so position 256
// puts them on row 257.
DocumentTexts framesWithDefaultsAt(std::size_t position) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i <= position; ++i)
        rows.push_back(
            {{"CobID", "1"}, {"Dimensin", "1"}, {"DefaultValues", i == position ? "1" : ""}});
    DocumentTexts t;
    t.tCobDef = tableDocument("COBID", rows);
    return t;
}

// Writes count accepted rows plus one row with NrPdo 9, which the single frame cannot accept, so
// only accepted rows count toward the limit: bindings(3585) is reported as 3585 rows although it
// holds 3586.
DocumentTexts bindings(std::size_t count) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"Index", std::to_string(i)}, {"NrPdo", "1"}, {"PosComp", "1"}});
    rows.push_back({{"Index", "1"}, {"NrPdo", "9"}, {"PosComp", "1"}}); // not accepted
    DocumentTexts t;
    t.rCobDef = receiveFrames(1);
    t.rInfoCob = tableDocument("RInfoCob", rows);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearCapacity,
    ::testing::Values(
        LinearCapacityCase{"receive_frames_321", DocumentTexts{{}, receiveFrames(321), {}, {}, {}},
                           "RCobDef.xml: 321 rows do not fit the receive frame table of the linear "
                           "images, which holds at most 320"},
        LinearCapacityCase{"default_values_at_256", framesWithDefaultsAt(256),
                           "TCobDef.xml: 257 rows do not fit the transmit default values of the "
                           "linear images, which holds at most 256 (TCobDef.xml row 257 has "
                           "default values)"},
        LinearCapacityCase{"map_rows_3585", bindings(3585),
                           "RInfoCob.xml: 3585 rows do not fit the receive register map of the "
                           "linear images, which holds at most 3584"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table that is exactly full (256 default rows or 3584 map rows) fits. KeepWhatFits keeps the
// first rows in order, so of 400 frames those with identifiers 0..319 remain.
TEST(LinearCapacity, FullTablesFitAndTheOtherKindKeepsWhatFits) {
    EXPECT_NO_THROW(readFrames(framesWithDefaultsAt(255)));
    EXPECT_EQ(readFrames(bindings(3584)).gp.receiveMapCount, 3584u);

    const FrameSetup s =
        readFrames(DocumentTexts{{}, receiveFrames(400), {}, {}, {}}, Capacity::KeepWhatFits);
    EXPECT_EQ(s.gp.receiveFrameCount, 320u);
    EXPECT_EQ(s.tables->receiveFrames[319].identifier, 319u);
    EXPECT_EQ(readFrames(bindings(4000), Capacity::KeepWhatFits).gp.receiveMapCount, 3584u);
}

} // namespace
} // namespace kw::compiler
