// S-record lines: the checksum, the bank's S2 lines, the address by record type and the checks.
#include "core/update/srecord.h"
#include "support/srecord_text.h"

#include <gtest/gtest.h>

namespace kw::update {
namespace {

TEST(SxLineChecksum, BankLineOf32BytesFFAt388000EndsIn43) {
    const std::string line = "S224388000" + std::string(64, 'F') + "??";
    EXPECT_EQ(sxLineChecksum(line), "43");
    EXPECT_EQ(withSxLineChecksum(line), "S224388000" + std::string(64, 'F') + "43");
}

TEST(SxLineChecksum, MatchesRecordsOfEveryType) {
    // A textbook S1 record, and records written by the independent test writer.
    EXPECT_EQ(withSxLineChecksum("S1130000285F245F2212226A000424290008237C00"),
              "S1130000285F245F2212226A000424290008237C2A");
    // Each record already carries a correct checksum, so writing it over a blanked field must give
    // back the record unchanged, which shows the old last two digits are replaced, not kept.
    for (const std::string& record : {test::s2(0x398000, test::pattern(0, 32)),
                                      test::s3(0x00388000, test::pattern(5, 16)), test::kS9}) {
        std::string blank = record;
        blank.replace(blank.size() - 2, 2, "00");
        EXPECT_EQ(withSxLineChecksum(blank), record);
    }
}

// 16384 bytes at 32 per line give 512 lines, each with its address 32 higher than the one before.
TEST(BankSxLines, FiveHundredTwelveLinesOf32BytesWithCrLf) {
    std::vector<std::uint8_t> bank(16384);
    // The product wraps modulo 256, so neighbouring lines hold different bytes and a shifted slice
    // would show.
    for (std::size_t i = 0; i < bank.size(); ++i)
        bank[i] = std::uint8_t(i * 13);
    const std::string text = bankSxLines(bank, 0x398000);
    std::string expected;
    for (std::uint32_t k = 0; k < 512; ++k)
        expected +=
            test::s2(0x398000 + 32 * k, std::vector<std::uint8_t>(bank.begin() + 32 * k,
                                                                  bank.begin() + 32 * (k + 1))) +
            "\r\n";
    EXPECT_EQ(text, expected);
    // Each line has 78 characters: "S2" and two count digits, six address digits, 64 data digits,
    // two checksum digits and CRLF.
    EXPECT_EQ(text.size(), 512u * (4 + 6 + 64 + 2 + 2));

    const std::vector<std::uint8_t> ones(32, 0xFF);
    // A 32-byte bank gives the single line checked in the first test, followed by CRLF.
    EXPECT_EQ(bankSxLines(ones, 0x388000), "S224388000" + std::string(64, 'F') + "43\r\n");
}

struct AddressCase {
    const char* name;
    std::string line;
    // nullopt where no address can be read from the line.
    std::optional<std::uint32_t> address;
};

class RecordAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RecordAddress, IsReadWithTheWidthOfItsType) {
    EXPECT_EQ(recordAddress(GetParam().line), GetParam().address);
}

// S1, S2 and S3 carry 4, 6 and 8 address digits. In "S21438800" only five address digits follow
// the count.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordAddress,
    ::testing::Values(
        AddressCase{"S1_four_digits", test::s1(0x3880, test::pattern(0, 32)), 0x3880},
        AddressCase{"S2_six_digits", test::s2(0x38BFE0, test::pattern(0, 32)), 0x38BFE0},
        AddressCase{"S3_eight_digits", test::s3(0x00398000, test::pattern(0, 32)), 0x398000},
        AddressCase{"S0_header_has_none", test::kS0, std::nullopt},
        AddressCase{"S9_end_has_none", test::kS9, std::nullopt},
        AddressCase{"S2_too_short_for_its_address", "S21438800", std::nullopt},
        AddressCase{"S2_address_not_hexadecimal", "S224388G00", std::nullopt},
        AddressCase{"lower_case_type_is_no_record", "s2243880000011", std::nullopt},
        AddressCase{"empty_line", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    std::string line;
    RecordFault fault;
};

class CheckRecord : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CheckRecord, NamesWhatIsWrong) {
    EXPECT_EQ(checkRecord(GetParam().line), GetParam().fault);
}

// A well-formed line that the cases below change one character at a time.
const std::string kGood = test::s2(0x388000, test::pattern(0, 32));

// The index must lie inside the line.
std::string withChar(std::string line, std::size_t at, char c) {
    line[at] = c;
    return line;
}

// Index 20 lies in the data, which starts at index 10 after the type, count and six address
// digits. A trailing blank counts as a bad digit, not as space to trim. "S2043880" holds three
// bytes, too few for a count, a 3-byte address and a checksum. Removing one data byte leaves the
// declared count larger than the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckRecord,
    ::testing::Values(
        FaultCase{"well_formed", kGood, RecordFault::None},
        FaultCase{"lower_case_digits_are_hexadecimal",
                  "S2" +
                      [] {
                          // Only the digits after the type letters are lowered, since the type
                          // must stay upper case.
                          std::string rest = kGood.substr(2);
                          for (char& c : rest)
                              c = char(std::tolower(static_cast<unsigned char>(c)));
                          return rest;
                      }(),
                  RecordFault::None},
        FaultCase{"non_hex_digit", withChar(kGood, 20, 'G'), RecordFault::NonHexDigit},
        FaultCase{"trailing_blank", kGood + " ", RecordFault::NonHexDigit},
        FaultCase{"odd_digit_count", kGood.substr(0, kGood.size() - 1), RecordFault::OddDigitCount},
        FaultCase{"too_short_for_count_address_checksum", "S2043880", RecordFault::TooShort},
        FaultCase{"count_larger_than_the_line",
                  kGood.substr(0, kGood.size() - 4) + kGood.substr(kGood.size() - 2),
                  RecordFault::CountMismatch},
        FaultCase{"wrong_checksum",
                  withChar(kGood, kGood.size() - 1, kGood.back() == '0' ? '1' : '0'),
                  RecordFault::WrongChecksum}),
    [](const auto& info) { return std::string(info.param.name); });

// The optional out-parameter gets the data bytes left after the address and checksum: 2 address
// bytes for S1, 4 for S3.
TEST(CheckRecord, CountsTheDataBytesByType) {
    std::size_t data = 0;
    ASSERT_EQ(checkRecord(test::s1(0x3880, test::pattern(0, 16)), &data), RecordFault::None);
    EXPECT_EQ(data, 16u);
    ASSERT_EQ(checkRecord(test::s3(0x388000, test::pattern(0, 20)), &data), RecordFault::None);
    EXPECT_EQ(data, 20u);
}

} // namespace
} // namespace kw::update
