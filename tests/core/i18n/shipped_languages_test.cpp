// The languages shipped in lang/: each translates every text that a screen shows, once, keeps the
// blanks and placeholders that the program joins other text to, and follows the file format.
#include "core/i18n/string_table.h"
#include "core/text/convert.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kw {
namespace {

namespace fs = std::filesystem;

const std::string kPilcrow = "\xC2\xB6";
const fs::path kLangDir = KW_LANG_DIR;

// The entries a screen shows (built or coming): the main window, new and open, options, the
// Ethernet update, the frame lists and register maps with their hints, the row messages, the
// update hints, the communication parameters, and the configurator's own texts.
bool shownByAScreen(int i) {
    const std::pair<int, int> ranges[] = {{0, 72},    {124, 268}, {395, 397},
                                          {459, 494}, {600, 707}, {800, StringTable::kSize - 1}};
    for (const auto& [first, last] : ranges)
        if (i >= first && i <= last)
            return true;
    return false;
}

// Texts an engineer reads the same in English and in the language.
const std::set<std::string> kSameInEveryLanguage = {"OK",
                                                    "Cob-ID",
                                                    "RTR",
                                                    "Ping",
                                                    "Firmware",
                                                    "CAN",
                                                    "Ethernet",
                                                    "Gateway",
                                                    "Byte ",
                                                    " / ",
                                                    "Timeout (ms)",
                                                    "TimeOut (ms)",
                                                    "Information",
                                                    "Modbus Slave",
                                                    "Modbus Master",
                                                    "Modbus TCP Slave",
                                                    "Modbus TCP Master",
                                                    "Baudrate",
                                                    "Port",
                                                    "?",
                                                    "Filter",
                                                    "Name",
                                                    "Sender",
                                                    "Signal",
                                                    "Register",
                                                    "little endian",
                                                    "big endian",
                                                    "%1: %2",

                                                    "Frame",
                                                    "Hex",
                                                    "%1 H",
                                                    "%1 L",
                                                    "%1 baud %2",
                                                    "No",
                                                    "Software",
                                                    "%1 kbit/s"};

std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 1))
        if (p + 1 < text.size() && text[p + 1] >= '1' && text[p + 1] <= '9')
            out.push_back(text.substr(p, 2));
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        bytes = test::readBytes(kLangDir / (std::string(GetParam()) + ".lng"));
        ASSERT_FALSE(bytes.empty());
        table.setEnglishTexts();
        ASSERT_TRUE(table.loadLanguageFile(kLangDir / (std::string(GetParam()) + ".lng")));
    }
    std::string bytes;
    StringTable table;
};

TEST_P(ShippedLanguage, EveryEntryLineHasOneIndexAndAPilcrowText) {
    // A byte-order mark makes any reader take the file as UTF-8.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::regex entry("STR([0-9]+) = " + kPilcrow + "(.*)" + kPilcrow);
    std::istringstream in(bytes.substr(3));
    std::set<int> seen;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (trim(line).substr(0, 3) != "STR")
            continue; // comments and section headers
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << "line " << n << ": " << line;
        const int index = std::stoi(m[1]);
        EXPECT_TRUE(seen.insert(index).second) << "STR" << index << " twice";
        EXPECT_LT(index, StringTable::kSize);
        EXPECT_EQ(m[2].str().find(kPilcrow), std::string::npos) << line;
        EXPECT_EQ(m[2].str().find("/#/"), std::string::npos) << line;
    }
    for (int i = 0; i < StringTable::kSize; ++i) {
        if (shownByAScreen(i)) {
            EXPECT_TRUE(seen.count(i)) << "STR" << i << " missing: " << table.text(i);
        }
    }
}

TEST_P(ShippedLanguage, KeepsBlanksAndPlaceholdersOfTheEnglishText) {
    StringTable english;
    english.setEnglishTexts();
    for (int i = 0; i < StringTable::kSize; ++i) {
        if (!shownByAScreen(i))
            continue;
        const std::string& en = english.text(i);
        const std::string& tr = table.text(i);
        ASSERT_FALSE(tr.empty()) << i;
        // A blank the program joins other text to stays; a translation may need one more, as
        // German "Sprache von X auf Y umstellen?" does before its last part.
        if (en.front() == ' ') {
            EXPECT_EQ(tr.front(), ' ') << "STR" << i << " \"" << tr << "\"";
        }
        if (en.back() == ' ') {
            EXPECT_EQ(tr.back(), ' ') << "STR" << i << " \"" << tr << "\"";
        }
        EXPECT_EQ(placeholders(en), placeholders(tr)) << "STR" << i;
        // A row error is "Error row " + number + this text: it begins with "!!" in every language.
        EXPECT_EQ(en.rfind("!!", 0) == 0, tr.rfind("!!", 0) == 0) << "STR" << i;
        if (tr == en) {
            EXPECT_TRUE(kSameInEveryLanguage.count(en)) << "STR" << i << " left in English: " << en;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, ::testing::Values("Italiano", "Deutsch"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShippedEnglish, OffersEnglishWithoutChangingAText) {
    StringTable english;
    english.setEnglishTexts();
    StringTable loaded;
    loaded.setEnglishTexts();
    ASSERT_TRUE(loaded.loadLanguageFile(kLangDir / "English.lng"));
    EXPECT_EQ(loaded.toLanguageFile(), english.toLanguageFile());
}

TEST(ShippedFlags, FortyEightByFortyEightBitmaps) {
    for (const char* name : {"Italiano.bmp", "Deutsch.bmp", "DefaultFlag.bmp"}) {
        const std::string bmp = test::readBytes(kLangDir / name);
        ASSERT_GE(bmp.size(), 54u) << name;
        EXPECT_EQ(bmp.substr(0, 2), "BM") << name;
        auto le32 = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(bmp[at])) |
                   std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 |
                   std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
        };
        EXPECT_EQ(le32(2), bmp.size()) << name;
        EXPECT_EQ(le32(18), 48u) << name; // width
        EXPECT_EQ(le32(22), 48u) << name; // height
    }
}

} // namespace
} // namespace kw
