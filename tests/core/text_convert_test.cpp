// Integer text conversion and case-insensitive comparison.
#include "core/text/convert.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// One row of the table: name becomes the suffix of the test's name, text goes to toInt32, and
// expected is the value it must give, or nullopt where the text must be refused.
struct Int32Case {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected;
};

class ToInt32 : public ::testing::TestWithParam<Int32Case> {};

// EXPECT_EQ compares the whole optional, so a refused text must give nullopt and not a zero, and
// an accepted one must give exactly the expected value.
TEST_P(ToInt32, Converts) {
    EXPECT_EQ(toInt32(GetParam().text), GetParam().expected);
}

// The rows cover decimal, the prefixes $, x, X, 0x and 0X, a sign before the prefix, blanks only
// before the sign, and both ends of the signed 32-bit range. For example, "$FFFFFFFF" is
// 4294967295, which is above 2147483647, so it is refused rather than wrapped to -1. A tab, a
// trailing blank or a blank after the sign is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToInt32,
    ::testing::Values(
        Int32Case{"decimal", "123", 123}, Int32Case{"leading_blanks", "   42", 42},
        Int32Case{"plus", "+7", 7}, Int32Case{"minus", "-7", -7},
        Int32Case{"dollar_hex", "$1F", 31}, Int32Case{"x_hex", "x1f", 31},
        Int32Case{"X_hex", "X1F", 31}, Int32Case{"0x_hex", "0x181", 0x181},
        Int32Case{"0X_hex", "0X7ff", 0x7FF}, Int32Case{"negative_hex", "-$10", -16},
        Int32Case{"blank_then_sign_hex", "  -0x10", -16},
        Int32Case{"max", "2147483647", 2147483647}, Int32Case{"min", "-2147483648", INT32_MIN},
        Int32Case{"over_max", "2147483648", std::nullopt},
        Int32Case{"under_min", "-2147483649", std::nullopt},
        Int32Case{"hex_over_signed", "$FFFFFFFF", std::nullopt},
        Int32Case{"hex_max", "$7FFFFFFF", 0x7FFFFFFF}, Int32Case{"leading_zeros", "000012", 12},
        Int32Case{"nine_digits", "999999999", 999999999},
        Int32Case{"ten_digits_leading_zeros", "0000000012", 12},
        Int32Case{"digits_then_letter", "12345678a", std::nullopt},
        Int32Case{"trailing_blank", "12 ", std::nullopt}, Int32Case{"empty", "", std::nullopt},
        Int32Case{"blanks_only", "  ", std::nullopt}, Int32Case{"sign_only", "-", std::nullopt},
        Int32Case{"prefix_only", "0x", std::nullopt}, Int32Case{"dollar_only", "$", std::nullopt},
        Int32Case{"letters", "12a", std::nullopt},
        Int32Case{"blank_after_sign", "- 5", std::nullopt},
        Int32Case{"tab_before", "\t5", std::nullopt},
        Int32Case{"decimal_point", "1.5", std::nullopt},
        Int32Case{"double_sign", "--5", std::nullopt},
        Int32Case{"hex_prefix_twice", "0x0x5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// These are the same rules on the 64-bit range. "$FFFFFFFF", which toInt32 refuses, now fits.
// "$8000000000000000" is one above INT64_MAX and is refused.
TEST(ToInt64, CoversTheWideRange) {
    EXPECT_EQ(toInt64("0x1FFFFFFF"), 0x1FFFFFFF);
    EXPECT_EQ(toInt64("999999999999999999"), 999999999999999999ll);
    EXPECT_EQ(toInt64("9999999999999999999"), std::nullopt);
    EXPECT_EQ(toInt64("$FFFFFFFF"), 0xFFFFFFFFll);
    EXPECT_EQ(toInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(toInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(toInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(toInt64("$8000000000000000"), std::nullopt);
    EXPECT_EQ(toInt64("99999999999999999999999"), std::nullopt);
}

// sameText compares without trimming, so one leading blank makes the texts differ. upper changes
// only ASCII letters and leaves the two bytes of a UTF-8 é as they are.
TEST(CompareText, UpperCasesBothSides) {
    EXPECT_TRUE(sameText("Device With Ethernet Port", "DEVICE WITH ETHERNET PORT"));
    EXPECT_FALSE(sameText(" Device", "Device"));
    EXPECT_TRUE(sameTextTrimmed("  device with ethernet port \t", "DEVICE WITH ETHERNET PORT"));
    EXPECT_EQ(upper("ab\xC3\xA9z"), "AB\xC3\xA9Z");
    EXPECT_EQ(trim("\t a b \r\n"), "a b");
}

} // namespace
} // namespace kw
