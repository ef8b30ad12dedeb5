// Bank image of the device without Ethernet port: frame lists, lookup table, bitmap, maps and
// the bank parameter block.
#include "compiler_support.h"
#include "core/compiler/bank_image.h"

#include <gtest/gtest.h>

namespace kw::compiler {
namespace {

using namespace test;

// From this time the image gets the packed date 2456 and time 8366 at offsets 16020 and 16022.
const LocalDateTime kFirstMarch{2024, 3, 1, 14, 5, 9};

// Follows the compile path: texts become documents, then project input, then the image.
// Capacity::Reject is the default, so oversized tables throw.
BankImage build(const DocumentTexts& texts, Capacity capacity = Capacity::Reject,
                LocalDateTime when = kFirstMarch) {
    const ProjectDocuments docs = ProjectDocuments::fromTexts(texts);
    return buildBankImage(ProjectInput::read(docs, DocumentRoot::Element), when, capacity);
}

// Returns the CompileError text, or an empty string when the build succeeds. An empty expected
// message therefore means the input fits.
std::string buildError(const DocumentTexts& texts, Capacity capacity = Capacity::Reject) {
    try {
        build(texts, capacity);
    } catch (const CompileError& e) {
        return e.what();
    }
    return "";
}

// Receive and transmit frame tables both use the root element COBID.
std::string frames(const std::vector<Attributes>& rows) {
    return tableDocument("COBID", rows);
}

TEST(BankImage, StandardReceiveFramesFillLookupBitmapAndBank2) {
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    t.rCobDef = frames({{{"CobID", "0x181"}, {"Dimensin", "8"}, {"CobType", "2.0A (11 bits)"}},
                        {{"CobID", "0x7FF"}, {"Dimensin", "4"}, {"CobType", "2.0A (11 bits)"}}});
    t.rInfoCob = tableDocument("RInfoCob", {{{"Index", "100"}, {"NrPdo", "1"}, {"PosComp", "33"}}});
    const BankImage img = build(t);
    const Bank& b1 = img.banks[0];
    const Bank& b2 = img.banks[1];

    // The lookup table holds 2048 little-endian two-byte entries, with identifier k at offset 2k,
    // holding the frame's list position or 0xFFFF. For example, 0x181 (385) sits at 770 with
    // position 0, and 0x7FF at 4094 with position 1.
    EXPECT_EQ(b1[770], 0);
    EXPECT_EQ(b1[771], 0);
    EXPECT_EQ(b1[4094], 1);
    EXPECT_EQ(b1[4095], 0);
    for (std::size_t k = 0; k < 2048; ++k)
        if (k != 0x181 && k != 0x7FF) {
            ASSERT_EQ(u16(b1, 2 * k), 0xFFFFu) << "entry " << k;
        }

    // The bitmap at 4096 has one bit per identifier. 385 is byte 48, bit 1 (0x02), and 2047 is
    // byte 255, bit 7 (0x80).
    for (std::size_t i = 0; i < 256; ++i) {
        const unsigned expected = i == 48 ? 0x02 : i == 255 ? 0x80 : 0x00;
        ASSERT_EQ(b1[4096 + i], expected) << "bitmap byte " << i;
    }

    // Standard records in bank 2 are three bytes: identifier low byte, high byte, dimension. 0x181
    // with dimension 8 gives 81 01 08.
    const std::vector<std::uint8_t> records{0x81, 0x01, 8, 0xFF, 0x07, 4};
    EXPECT_EQ(std::vector<std::uint8_t>(b2.begin(), b2.begin() + 6), records);
    EXPECT_EQ(b2[6], 0) << "no third record";

    // Receive map rows start at 4352 with four bytes each: a two-byte Index, then NrPdo and
    // PosComp.
    EXPECT_EQ(u16(b1, 4352), 100u);
    EXPECT_EQ(b1[4354], 1);
    EXPECT_EQ(b1[4355], 33);
    EXPECT_EQ(u16(b1, 16012), 2u) << "receive frame count";
    EXPECT_EQ(u16(b1, 16016), 1u) << "receive map count";
}

struct LengthCodeCase {
    const char* name;
    const char* dimensin;
    const char* rtr; // nullptr: no attribute
    unsigned code;
};

class TransmitLengthCode : public ::testing::TestWithParam<LengthCodeCase> {};

// The code is Dimensin & 15, plus 16 when RTR is exactly y or Y. For example, 8 with y gives 24,
// and 18 without RTR gives 2.
TEST_P(TransmitLengthCode, IsDimensionLow4BitsPlus16ForRemoteFrames) {
    const auto& c = GetParam();
    Attributes row{{"CobID", "0x20A"}, {"Dimensin", c.dimensin}};
    if (c.rtr)
        row.emplace_back("RTR", c.rtr);
    // Each case runs under both CAN types, because the transmit record's place and width differ
    // between them.
    for (const char* canType : {"0", "1"}) {
        DocumentTexts t;
        t.parGen = parGenDocument(withValue(newProjectParameters(), "CANType", canType));
        t.tCobDef = frames({row});
        const BankImage img = build(t);
        const Bank& b2 = img.banks[1];
        if (std::string(canType) == "0") {
            // Under type 0 the transmit list starts at bank-2 offset 750, after room for 250
            // three-byte receive records.
            EXPECT_EQ(u16(b2, 750), 0x20Au);
            EXPECT_EQ(b2[752], c.code);
        } else {
            // Under type 1 the transmit list starts at bank 2's first byte with a four-byte
            // identifier.
            EXPECT_EQ(u32(b2, 0), 0x20Au);
            EXPECT_EQ(b2[4], c.code);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransmitLengthCode,
                         ::testing::Values(LengthCodeCase{"lower_case_y", "8", "y", 24},
                                           LengthCodeCase{"no_rtr_dimension_18", "18", nullptr, 2},
                                           LengthCodeCase{"upper_case_Y", "1", "Y", 17},
                                           LengthCodeCase{"n", "8", "N", 8},
                                           LengthCodeCase{"blank_before_y_is_not_trimmed", "8",
                                                          " y", 8},
                                           LengthCodeCase{"empty", "3", "", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BankImage, ExtendedProjectKeepsReceiveListInBank1AndTransmitListAtBank2Start) {
    DocumentTexts t;
    t.parGen = parGenDocument(withValue(newProjectParameters(), "CANType", "1"));
    t.rCobDef = frames(
        {{{"CobID", "0x1FFFFFFF"}, {"Dimensin", "8"}}, {{"CobID", "0x181"}, {"Dimensin", "2"}}});
    t.tCobDef = frames({{{"CobID", "0x12345678"}, {"Dimensin", "5"}, {"RTR", "Y"}}});
    t.tInfoCob = tableDocument(
        "TInfoCob",
        {{{"Index", "200"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "1"}}});
    const BankImage img = build(t);
    const Bank& b1 = img.banks[0];
    const Bank& b2 = img.banks[1];

    // Extended receive records take six bytes in bank 1: a four-byte identifier, the dimension,
    // then a byte holding 0 and 1 for the two rows. The rest of the lookup area stays 0xFF and the
    // bitmap stays clear.
    EXPECT_EQ(u32(b1, 0), 0x1FFFFFFFu);
    EXPECT_EQ(b1[4], 8);
    EXPECT_EQ(b1[5], 0);
    EXPECT_EQ(u32(b1, 6), 0x181u);
    EXPECT_EQ(b1[10], 2);
    EXPECT_EQ(b1[11], 1);
    for (std::size_t i = 12; i < 4096; ++i)
        ASSERT_EQ(b1[i], 0xFF) << "byte " << i;
    for (std::size_t i = 4096; i < 4352; ++i)
        ASSERT_EQ(b1[i], 0) << "bitmap byte " << i;

    EXPECT_EQ(u32(b2, 0), 0x12345678u);
    // Dimension 5 with RTR Y gives 5 + 16 = 21.
    EXPECT_EQ(b2[4], 21);
    // Extended transmit records are five bytes, so 300 of them end at 1500, where the transmit map
    // starts.
    EXPECT_EQ(u16(b2, 1500), 200u);
    EXPECT_EQ(b2[1502], 1);
    EXPECT_EQ(b2[1503], 18);
    EXPECT_EQ(b1[16001], 1) << "CANType";
}

TEST(BankImage, ParameterBlockOfNewProject) {
    DocumentTexts t;
    t.parGen = parGenDocument(
        withValue(withValue(newProjectParameters(), "Cancel_Data", "1"), "Can_Data_Inp_Reg", "1"));
    const BankImage img = build(t);
    const Bank& b1 = img.banks[0];
    // TimeOut_Ser is written little-endian into 16005 and 16006, so 1000 becomes E8 03;
    // serial_timeout_present confirms this with 0x1234.
    const std::vector<std::pair<std::size_t, unsigned>> expected{
        {16000, 9},                   // BaudRateCAN 8, plus 1
        {16001, 0},                   // CANType
        {16002, 7},                   // Baud_Ser
        {16003, 0},                   // parity
        {16004, 1},                   // IDDev_Ser
        {16005, 0xE8},                // TimeOut_Ser 1000, absent from the document
        {16006, 0x03}, {16007, 0xE8}, // TimeOut_Data 1000, low 8 bits
        {16008, 100},                 // TO_ModReg
        {16009, 0},    {16024, 1},    // Cancel_Data
        {16025, 1},                   // Can_Data_Inp_Reg
        {16099, 0},                   // Serial "0" (RS232)
    };
    for (const auto& [offset, value] : expected)
        EXPECT_EQ(b1[offset], value) << "offset " << offset;
    // The date and time are packed as the PackDateTime cases show.
    EXPECT_EQ(u16(b1, 16020), 2456u);
    EXPECT_EQ(u16(b1, 16022), 8366u);
    // Everything from 16026 to the end of the bank is zero apart from Serial at 16099.
    for (std::size_t i = 16026; i < 16384; ++i)
        if (i != 16099) {
            ASSERT_EQ(b1[i], 0) << "offset " << i;
        }
    for (std::size_t i : {16010u, 16011u})
        EXPECT_EQ(b1[i], 0) << "offset " << i;
}

struct ParameterCase {
    const char* name;
    const char* element;
    const char* text; // nullptr: element removed
    std::size_t offset;
    std::size_t width;
    unsigned expected;
};

class BankParameter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(BankParameter, IsStoredAsGiven) {
    const auto& c = GetParam();
    DocumentTexts t;
    t.parGen = parGenDocument(c.text ? withValue(newProjectParameters(), c.element, c.text)
                                     : withoutValue(newProjectParameters(), c.element));
    // le reads width bytes little-endian at offset. withoutValue removes the element, so these
    // cases reach the defaults for absent values.
    EXPECT_EQ(le(build(t).banks[0], c.offset, c.width), c.expected);
}

// BaudRateCAN 255 plus one wraps to 0, and TO_ModReg 300 keeps its low byte, 300 - 256 = 44. An
// absent TO_ModReg gives 1 and an absent Serial gives 1. Letters in TimeOut_Data give 0, while
// letters in BaudRateCAN are an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankParameter,
    ::testing::Values(
        ParameterCase{"parity_odd_gives_3", "Par_Ser", "1", 16003, 1, 3},
        ParameterCase{"parity_even_gives_2", "Par_Ser", "2", 16003, 1, 2},
        ParameterCase{"baud_10K_gives_1", "BaudRateCAN", "0", 16000, 1, 1},
        ParameterCase{"baud_index_low_8_bits", "BaudRateCAN", "255", 16000, 1, 0},
        ParameterCase{"serial_timeout_present", "TimeOut_Ser", "0x1234", 16005, 2, 0x1234},
        ParameterCase{"data_timeout_absent", "TimeOut_Data", nullptr, 16007, 1, 0},
        ParameterCase{"data_timeout_letters", "TimeOut_Data", "abc", 16007, 1, 0},
        ParameterCase{"modreg_timeout_absent", "TO_ModReg", nullptr, 16008, 2, 1},
        ParameterCase{"modreg_timeout_low_8_bits", "TO_ModReg", "300", 16008, 2, 44},
        ParameterCase{"serial_absent_is_rs485", "Serial", nullptr, 16099, 1, 1},
        ParameterCase{"serial_rs485", "Serial", "1", 16099, 1, 1},
        ParameterCase{"device_address_low_8_bits", "IDDev_Ser", "0x1F7", 16004, 1, 0xF7},
        ParameterCase{"cancel_data_absent", "Cancel_Data", nullptr, 16024, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without ParGen, bytes 16000 to 16019 and 16099 stay zero, yet the date and time are still
// written. The standard layout is used even when a row's CobType says 2.0B.
TEST(BankImage, WithoutParGenOnlyDateTimeAndStandardLayout) {
    DocumentTexts t;
    t.rCobDef = frames({{{"CobID", "0x181"}, {"Dimensin", "8"}, {"CobType", "2.0B (29 bits)"}}});
    const BankImage img = build(t);
    const Bank& b1 = img.banks[0];
    for (std::size_t i = 16000; i < 16020; ++i)
        ASSERT_EQ(b1[i], 0) << "offset " << i;
    EXPECT_EQ(b1[16099], 0);
    EXPECT_EQ(u16(b1, 16020), 2456u);
    EXPECT_EQ(u16(b1, 16022), 8366u);
    EXPECT_EQ(u16(b1, 2 * 0x181), 0u) << "2.0A lookup entry despite the row's CobType";
    EXPECT_EQ(u16(img.banks[1], 0), 0x181u);
}

TEST(BankImage, BanksThreeToFiveAreZero) {
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    const BankImage img = build(t);
    // Banks at indexes 2 to 4, the last three of the five, stay all zero.
    for (std::size_t b = 2; b < 5; ++b)
        for (std::uint8_t v : img.banks[b])
            ASSERT_EQ(v, 0) << "bank " << b + 1;
}

struct PackCase {
    const char* name;
    LocalDateTime when;
    unsigned date, time;
};

class PackDateTime : public ::testing::TestWithParam<PackCase> {};

// The date is day*2048 + month*128 + (year - 2000), so 1*2048 + 3*128 + 24 = 2456. The time is
// (second/2)*2048 + minute*32 + hour, so 4*2048 + 5*32 + 14 = 8366, and an odd second rounds down.
TEST_P(PackDateTime, Packs) {
    EXPECT_EQ(Pack_Date(GetParam().when), GetParam().date);
    EXPECT_EQ(Pack_Time(GetParam().when), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackDateTime,
    ::testing::Values(PackCase{"first_march_2024", {2024, 3, 1, 14, 5, 9}, 2456, 8366},
                      PackCase{"new_year_2000_midnight", {2000, 1, 1, 0, 0, 0}, 2176, 0},
                      PackCase{"odd_second_rounds_down",
                               {2099, 12, 31, 23, 59, 59},
                               31 * 2048 + 12 * 128 + 99,
                               29 * 2048 + 59 * 32 + 23}),
    [](const auto& info) { return std::string(info.param.name); });

// Identifiers that a 2.0A lookup table cannot hold never write outside it.
TEST(BankImage, HostileStandardIdentifiersHaveNoLookupEntry) {
    // The second value is the low 16 bits that reach the bank-2 record. None of these identifiers
    // lies in 0 to 2047, so no lookup entry is written and the bitmap stays clear.
    const std::vector<std::pair<const char*, unsigned>> ids{
        {"2048", 0x0800},
        {"-1", 0xFFFF},
        {"0x7FFFFFFF", 0xFFFF},
        {"9223372036854775807", 0xFFFF},
        {"-9223372036854775808", 0x0000},
    };
    std::vector<Attributes> rows;
    for (const auto& [id, low16] : ids)
        rows.push_back({{"CobID", id}, {"Dimensin", "8"}});
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    t.rCobDef = frames(rows);
    const BankImage img = build(t);
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(img.banks[0][i], 0xFF) << "lookup byte " << i;
    for (std::size_t i = 4096; i < 4352; ++i)
        ASSERT_EQ(img.banks[0][i], 0) << "bitmap byte " << i;
    // The records still sit three bytes apart, one per row, even without lookup entries.
    for (std::size_t n = 0; n < ids.size(); ++n)
        EXPECT_EQ(u16(img.banks[1], 3 * n), ids[n].second) << ids[n].first;
}

struct ErrorCase {
    const char* name;
    DocumentTexts texts;
    const char* message;
};

class BankImageError : public ::testing::TestWithParam<ErrorCase> {};

// Each message gives the file, the 1-based row or element, and the offending text.
TEST_P(BankImageError, StopsWithMessageNamingFileRowAndValue) {
    EXPECT_EQ(buildError(GetParam().texts), GetParam().message);
}

DocumentTexts withReceive(std::vector<Attributes> rows) {
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    t.rCobDef = frames(rows);
    return t;
}

// The DocumentTexts fields run ParGen, RCobDef, RInfoCob, TCobDef, TInfoCob, as the file names in
// the messages show. Row 4 spells Dimension, so Dimensin counts as missing. A trailing blank makes
// "8 " no number, and a comment inside COBID counts as a row without attributes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankImageError,
    ::testing::Values(
        ErrorCase{"frame_without_dimension",
                  withReceive({{{"CobID", "1"}, {"Dimensin", "8"}},
                               {{"CobID", "2"}, {"Dimensin", "8"}},
                               {{"CobID", "3"}, {"Dimensin", "8"}},
                               {{"CobID", "4"}, {"Dimension", "8"}}}),
                  "RCobDef.xml row 4: attribute \"Dimensin\" is missing"},
        ErrorCase{"frame_without_cobid", withReceive({{{"Dimensin", "8"}}}),
                  "RCobDef.xml row 1: attribute \"CobID\" is missing"},
        ErrorCase{"cobid_not_a_number", withReceive({{{"CobID", "0x18G"}, {"Dimensin", "8"}}}),
                  "RCobDef.xml row 1: attribute \"CobID\" is not a number: \"0x18G\""},
        ErrorCase{"transmit_dimension_trailing_blank",
                  DocumentTexts{{}, {}, {}, frames({{{"CobID", "1"}, {"Dimensin", "8 "}}}), {}},
                  "TCobDef.xml row 1: attribute \"Dimensin\" is not a number: \"8 \""},
        ErrorCase{
            "map_row_without_nrpdo",
            DocumentTexts{
                {}, {}, tableDocument("RInfoCob", {{{"Index", "1"}, {"PosComp", "0"}}}), {}, {}},
            "RInfoCob.xml row 1: attribute \"NrPdo\" is missing"},
        ErrorCase{
            "transmit_map_poscomp_letters",
            DocumentTexts{
                {},
                {},
                {},
                {},
                tableDocument("TInfoCob", {{{"Index", "1"}, {"NrPdo", "1"}, {"PosComp", "high"}}})},
            "TInfoCob.xml row 1: attribute \"PosComp\" is not a number: \"high\""},
        ErrorCase{"comment_row_is_a_row_without_attributes",
                  DocumentTexts{{}, "<COBID><!--note--></COBID>", {}, {}, {}},
                  "RCobDef.xml row 1: attribute \"CobID\" is missing"},
        ErrorCase{
            "pargen_without_cantype",
            DocumentTexts{
                parGenDocument(withoutValue(newProjectParameters(), "CANType")), {}, {}, {}, {}},
            "ParGen.xml: element \"CANType\" is missing"},
        ErrorCase{
            "pargen_baudrate_letters",
            DocumentTexts{parGenDocument(withValue(newProjectParameters(), "BaudRateCAN", "fast")),
                          {},
                          {},
                          {},
                          {}},
            "ParGen.xml: element \"BaudRateCAN\" is not a number: \"fast\""},
        ErrorCase{
            "pargen_iddev_holds_an_element",
            DocumentTexts{parGenDocument(withValue(newProjectParameters(), "IDDev_Ser", "<a/>")),
                          {},
                          {},
                          {},
                          {}},
            "ParGen.xml: element \"IDDev_Ser\" holds no plain text"}),
    [](const auto& info) { return std::string(info.param.name); });

// Identifiers run from 0 to count - 1, so every one lies in the 2.0A range as long as count is at
// most 2048.
std::vector<Attributes> manyFrames(std::size_t count) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"CobID", std::to_string(i)}, {"Dimensin", "8"}, {"RTR", "N"}});
    return rows;
}

// Index wraps at 65536 so that every value fits the two-byte field.
std::vector<Attributes> manyBindings(std::size_t count) {
    std::vector<Attributes> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({{"Index", std::to_string(i % 65536)}, {"NrPdo", "1"}, {"PosComp", "18"}});
    return rows;
}

struct CapacityCase {
    const char* name;
    const char* canType;
    std::size_t receiveFrames, transmitFrames, receiveMap, transmitMap;
    const char* message; // empty: fits
};

class BankCapacity : public ::testing::TestWithParam<CapacityCase> {};

// The limits depend on CANType. 2.0A allows 250 receive and 250 transmit frames, and 2.0B allows
// 682 and 300. The maps allow 2912 and 3721 rows under both types.
TEST_P(BankCapacity, RejectsWhatDoesNotFitTheOwnDeviceKind) {
    const auto& c = GetParam();
    DocumentTexts t;
    t.parGen = parGenDocument(withValue(newProjectParameters(), "CANType", c.canType));
    t.rCobDef = frames(manyFrames(c.receiveFrames));
    t.tCobDef = frames(manyFrames(c.transmitFrames));
    t.rInfoCob = tableDocument("RInfoCob", manyBindings(c.receiveMap));
    t.tInfoCob = tableDocument("TInfoCob", manyBindings(c.transmitMap));
    EXPECT_EQ(buildError(t), c.message);
}

// 682 six-byte records take 4092 bytes, within the 4096 before the bitmap. 2912 four-byte rows
// from 4352 end at 16000, where the parameters start. 3721 rows from 1500 end at 16384, the bank
// size.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankCapacity,
    ::testing::Values(
        CapacityCase{"standard_full", "0", 250, 250, 2912, 3721, ""},
        CapacityCase{"standard_receive_251", "0", 251, 1, 1, 1,
                     "RCobDef.xml: 251 rows do not fit the receive frame list of the bank image "
                     "(CAN 2.0A), which holds at most 250"},
        CapacityCase{"standard_transmit_251", "0", 1, 251, 1, 1,
                     "TCobDef.xml: 251 rows do not fit the transmit frame list of the bank image "
                     "(CAN 2.0A), which holds at most 250"},
        CapacityCase{"extended_full", "1", 682, 300, 1, 1, ""},
        CapacityCase{"extended_receive_683", "1", 683, 1, 1, 1,
                     "RCobDef.xml: 683 rows do not fit the receive frame list of the bank image "
                     "(CAN 2.0B), which holds at most 682"},
        CapacityCase{"extended_transmit_301", "1", 1, 301, 1, 1,
                     "TCobDef.xml: 301 rows do not fit the transmit frame list of the bank image "
                     "(CAN 2.0B), which holds at most 300"},
        CapacityCase{"receive_map_2913", "0", 1, 1, 2913, 1,
                     "RInfoCob.xml: 2913 rows do not fit the receive register map of the bank "
                     "image, which holds at most 2912"},
        CapacityCase{"transmit_map_3722", "0", 1, 1, 1, 3722,
                     "TInfoCob.xml: 3722 rows do not fit the transmit register map of the bank "
                     "image, which holds at most 3721"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BankImage, FullTablesEndExactlyAtTheirNeighbours) {
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    t.rCobDef = frames(manyFrames(250));
    t.tCobDef = frames(manyFrames(250));
    t.rInfoCob = tableDocument("RInfoCob", manyBindings(2912));
    t.tInfoCob = tableDocument("TInfoCob", manyBindings(3721));
    const BankImage img = build(t);
    // 747 = 249*3, 1497 = 750 + 249*3, 15996 = 4352 + 2911*4, and 16380 = 1500 + 3720*4.
    EXPECT_EQ(u16(img.banks[1], 747), 249u) << "last receive record";
    EXPECT_EQ(u16(img.banks[1], 750), 0u) << "first transmit record";
    EXPECT_EQ(u16(img.banks[1], 1497), 249u) << "last transmit record";
    EXPECT_EQ(u16(img.banks[1], 1500), 0u) << "first transmit map row";
    EXPECT_EQ(u16(img.banks[0], 15996), 2911u) << "last receive map row";
    EXPECT_EQ(img.banks[0][16000], 9) << "parameter block intact";
    // The receive map count is at 16016 and the transmit map count at 16018, both in bank 1.
    EXPECT_EQ(u16(img.banks[0], 16016), 2912u);
    EXPECT_EQ(u16(img.banks[1], 16380), 3720u) << "last transmit map row";
    EXPECT_EQ(u16(img.banks[0], 16018), 3721u);
}

TEST(BankImage, OtherDeviceKindKeepsTheRowsThatFit) {
    DocumentTexts t;
    t.parGen = parGenDocument(newProjectParameters());
    t.rCobDef = frames(manyFrames(300));
    t.rInfoCob = tableDocument("RInfoCob", manyBindings(3000));
    // KeepWhatFits cuts 300 frames to 250 and 3000 map rows to 2912 without an error. The dropped
    // frame with identifier 250 gets no lookup entry.
    const BankImage img = build(t, Capacity::KeepWhatFits);
    EXPECT_EQ(u16(img.banks[0], 16012), 250u) << "receive frame count";
    EXPECT_EQ(u16(img.banks[0], 16016), 2912u) << "receive map count";
    EXPECT_EQ(u16(img.banks[1], 750), 0u) << "transmit list untouched";
    EXPECT_EQ(u16(img.banks[0], 2 * 250), 0xFFFFu) << "no lookup entry for a dropped frame";
    EXPECT_EQ(img.banks[0][16000], 9) << "parameter block intact";
}

} // namespace
} // namespace kw::compiler
