// The string table: the built-in English texts and the rules of the language-file reader.
#include "core/i18n/string_table.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kw {
namespace {

namespace fs = std::filesystem;

// The pilcrow sign as UTF-8 bytes. In a language line it bounds a text, so blanks at either end
// survive; see the pilcrow cases below.
const std::string kPilcrow = "\xC2\xB6";

// A new table is empty. setEnglishTexts fills exactly kSize entries, and indexes outside
// 0..kSize-1, such as -1 or kSize, give an empty string.
TEST(EnglishTexts, AllEightHundredAsListed) {
    StringTable t;
    EXPECT_EQ(t.size(), 0);
    t.setEnglishTexts();
    ASSERT_EQ(t.size(), StringTable::kSize);
    EXPECT_EQ(t.text(9), "None Configuration Opened ");
    EXPECT_EQ(t.text(43), "Page ");
    EXPECT_EQ(t.text(44), " / ");
    EXPECT_EQ(t.text(135), "Error row ");
    EXPECT_EQ(t.text(384), "!! CAN Type must be \"CAN 2.0A (11 bits)\" or \"CAN 2.0B (29 bits)\"");
    // Entry 450 must repeat entry 384 word for word.
    EXPECT_EQ(t.text(450), t.text(384));
    EXPECT_EQ(t.text(799), " ");
    EXPECT_EQ(t.text(StringTable::kSize), "");
    EXPECT_EQ(t.text(-1), "");

    // The inherited table against a reference copy kept as a language file.
    StringTable reference;
    // The reference file holds entries 0..kInheritedSize-1 as a language file. Comparing with it
    // checks that the built-in texts equal what the reader produces from that file.
    reference.applyLanguageText(test::readBytes(test::fixture("lang/english_reference.lng")));
    for (int i = 0; i < StringTable::kInheritedSize; ++i)
        EXPECT_EQ(t.text(i), reference.text(i)) << "entry " << i;
    // Each of the configurator's own entries holds a text of one line, as a language file can
    // carry it.
    for (int i = StringTable::kInheritedSize; i < StringTable::kSize; ++i) {
        // Each entry must have more than one byte, so none is empty or a lone blank. It must also
        // have no CR or LF, which would split its line in a printed language file.
        EXPECT_GT(t.text(i).size(), 1u) << "entry " << i;
        EXPECT_EQ(t.text(i).find_first_of("\r\n"), std::string::npos) << "entry " << i;
    }
}

// One rule of the reader: the language text applied over English, the index to look at, and the
// text that entry must then hold.
struct LineCase {
    const char* name;
    std::string file;
    int index;
    std::string expected;
};

class LanguageLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LanguageLine, AppliesOverEnglish) {
    StringTable t;
    // English goes in first, so a line the reader ignores leaves the English entry in place; cases
    // such as "lower_case_str_ignored" rely on this.
    t.setEnglishTexts();
    t.applyLanguageText(GetParam().file);
    EXPECT_EQ(t.text(GetParam().index), GetParam().expected);
}

// Entry 7's English text, expected wherever the line for entry 7 must be ignored.
const std::string kEnglish7 = "Step 7";

// The key is upper-case "STR", an optional blank, a decimal or "$"-hex index ("$C" is 12), blanks,
// then '='. "STR12= Hello" sets entry 12 and leaves entry 1 alone. The text is trimmed, cut at
// "/#/" even inside pilcrows, and kept between pilcrows ("¶ a /#/ b¶" gives " a"); it ends at an
// inner pilcrow. An empty result keeps the old text. Indexes that are out of range, negative or
// empty, and lines without '=', are skipped. Later lines win, and CR, LF and CRLF each end a line.
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageLine,
    ::testing::Values(
        LineCase{"blank_before_equals", "STR12 = Hello", 12, "Hello"},
        LineCase{"no_blank_before_equals", "STR12= Hello", 12, "Hello"},
        LineCase{"no_blanks_at_all", "STR5=Hello", 5, "Hello"},
        LineCase{"blanks_around_index", "STR 12  = Hello", 12, "Hello"},
        LineCase{"no_blank_does_not_hit_shorter_index", "STR12= Hello", 1, "Step 1"},
        LineCase{"hex_index", "STR$C = Hex", 12, "Hex"},
        LineCase{"leading_blank_before_STR", "   STR7 = Menu", 7, "Menu"},
        LineCase{"tabs_around_line", "\tSTR7 = Menu\t", 7, "Menu"},
        LineCase{"lower_case_str_ignored", "str7 = Menu", 7, kEnglish7},
        LineCase{"trailing_comment_cut", "STR7 = Menu /#/ old text", 7, "Menu"},
        LineCase{"comment_alone_keeps_text", "STR7 = /#/ note", 7, kEnglish7},
        LineCase{"empty_text_keeps_text", "STR7 =   ", 7, kEnglish7},
        LineCase{"pilcrows_keep_blanks", "STR44 = " + kPilcrow + " - " + kPilcrow, 44, " - "},
        LineCase{"lone_pilcrow_is_empty", "STR44 = " + kPilcrow, 44, ""},
        LineCase{"text_cut_at_inner_pilcrow", "STR7 = a" + kPilcrow + "b", 7, "a"},
        LineCase{"comment_inside_pilcrows", "STR7 = " + kPilcrow + " a /#/ b" + kPilcrow, 7, " a"},
        LineCase{"equals_in_text", "STR7 = a = b", 7, "a = b"},
        LineCase{"last_index", "STR799 = Last", 799, "Last"},
        LineCase{"own_entries_translatable", "STR800 = Eigener Text", 800, "Eigener Text"},
        LineCase{"index_beyond_table_ignored", "STR100000 = Beyond\nSTR0 = Zero", 0, "Zero"},
        LineCase{"negative_index_ignored", "STR-1 = x", 0, "Begin"},
        LineCase{"empty_index_ignored", "STR = x", 0, "Begin"},
        LineCase{"no_equals_ignored", "STR7 Menu", 7, kEnglish7},
        LineCase{"later_line_wins", "STR7 = a\nSTR7 = b", 7, "b"},
        LineCase{"crlf_lines", "[Section]\r\nSTR7 = a\r\nSTR8 = b\r\n", 8, "b"},
        LineCase{"cr_only_lines", "STR7 = a\rSTR8 = b", 7, "a"},
        LineCase{"section_header_ignored", "[STR]\nSTR7 = a", 7, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected entries 7 and 8 after loading the file; both must come out as UTF-8, whatever the
// file's encoding.
struct EncodingCase {
    const char* file;
    std::string entry7, entry8;
};

class LanguageEncoding : public ::testing::TestWithParam<EncodingCase> {};

// loadLanguageFile must return true for every fixture, including the one with malformed bytes.
TEST_P(LanguageEncoding, DecodesToUtf8) {
    StringTable t;
    t.setEnglishTexts();
    ASSERT_TRUE(t.loadLanguageFile(test::fixture(std::string("lang/") + GetParam().file)));
    EXPECT_EQ(t.text(7), GetParam().entry7);
    EXPECT_EQ(t.text(8), GetParam().entry8);
}

// "Menü" with a trailing blank, and "café", both as UTF-8.
const std::string kMenu = "Men\xC3\xBC ";
const std::string kCafe = "caf\xC3\xA9";

// Covers UTF-8 with and without a BOM, UTF-16 in both byte orders with a BOM, and Windows-1252,
// where the pilcrow is the single byte 0xB6. Malformed UTF-8 after a BOM does not fail the load;
// it yields the replacement character U+FFFD (bytes EF BF BD), as the last case expects.
INSTANTIATE_TEST_SUITE_P(Files, LanguageEncoding,
                         ::testing::Values(EncodingCase{"utf8_with_bom.lng", kMenu, kCafe},
                                           EncodingCase{"utf8_without_bom.lng", kMenu, kCafe},
                                           EncodingCase{"utf16le_with_bom.lng", kMenu, kCafe},
                                           EncodingCase{"utf16be_with_bom.lng", kMenu, kCafe},
                                           EncodingCase{"windows1252_pilcrow_is_b6.lng", kMenu,
                                                        kCafe},
                                           EncodingCase{"utf8_bom_with_malformed_bytes.lng",
                                                        "a\xEF\xBF\xBD"
                                                        "b",
                                                        "\xEF\xBF\xBD\xEF\xBF\xBD"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// A missing file and a folder both make loadLanguageFile return false, and entry 0 keeps its
// English text.
TEST(LanguageFile, UnreadableFileLeavesTheTable) {
    StringTable t;
    t.setEnglishTexts();
    EXPECT_FALSE(t.loadLanguageFile(test::fixture("lang/no_such_file.lng")));
    EXPECT_FALSE(t.loadLanguageFile(test::fixture("lang")));
    EXPECT_EQ(t.text(0), "Begin");
}

// A table printed by toLanguageFile must read back to the same entries and print identically.
TEST(LanguageFile, PrintedTableReadsBackUnchanged) {
    StringTable t;
    t.setEnglishTexts();
    // Entry 3 has a tab and blanks at both ends, and entry 4 is empty. Both can be carried only
    // between pilcrows.
    t.applyLanguageText("STR3 = " + kPilcrow + "\t tab and blanks \t" + kPilcrow +
                        "\nSTR4 = " + kPilcrow);
    // The lone byte 0xE9 is not valid UTF-8. It must be stored as "é" in UTF-8, which the printed
    // line checks.
    t.applyLanguageText("STR5 = caf\xE9"); // Windows-1252
    const std::string printed = t.toLanguageFile();
    // One line per entry, each ending in '\n', gives exactly kSize newlines.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), StringTable::kSize);
    // Each line is "STRn = ¶text¶", so an empty text prints as two pilcrows. The leading '\n' in
    // the search anchors the match at the start of a line, so "STR3" cannot match inside "STR13".
    EXPECT_NE(printed.find("\nSTR3 = " + kPilcrow + "\t tab and blanks \t" + kPilcrow + "\n"),
              std::string::npos);
    EXPECT_NE(printed.find("\nSTR4 = " + kPilcrow + kPilcrow + "\n"), std::string::npos);
    EXPECT_NE(printed.find("\nSTR5 = " + kPilcrow + "caf\xC3\xA9" + kPilcrow + "\n"),
              std::string::npos);
    // This table never got English texts, so every entry must come from the printed text; a size
    // of kSize shows none was skipped.
    StringTable back;
    back.applyLanguageText(printed);
    ASSERT_EQ(back.size(), StringTable::kSize);
    for (int i = 0; i < StringTable::kSize; ++i)
        EXPECT_EQ(back.text(i), t.text(i)) << "entry " << i;
    EXPECT_EQ(back.toLanguageFile(), printed);
}

class LoadLanguage : public ::testing::Test {
protected:
    // Each test gets a fresh temporary language folder holding Italiano.lng, which sets entries 0
    // and 2 only.
    void SetUp() override {
        test::writeBytes(dir.path() / "Italiano.lng", "STR0 = Inizio\nSTR2 = Passo 2\n");
    }
    test::TempDir dir;
    StringTable table;
};

TEST_F(LoadLanguage, AppliesTheNamedFileOverEnglish) {
    std::string language = "Italiano";
    // loadLanguage takes the name by reference and can rewrite it. A file that is found leaves the
    // name as it is, and entries the file does not set keep English, as entry 1 shows.
    table.loadLanguage(dir.path(), language);
    EXPECT_EQ(language, "Italiano");
    EXPECT_EQ(table.text(0), "Inizio");
    EXPECT_EQ(table.text(1), "Step 1");
}

TEST_F(LoadLanguage, MissingFileFallsBackToEnglishNeverAMix) {
    test::writeBytes(dir.path() / "English.lng", "STR1 = First step\n");
    std::string language = "Italiano";
    table.loadLanguage(dir.path(), language);
    // Italiano is loaded first, so entry 2 is not English before the fallback is tried.
    ASSERT_EQ(table.text(2), "Passo 2");

    language = "Deutsch";
    // Deutsch.lng is missing, so the name becomes "English", every entry is reset to English, and
    // English.lng is applied over it (entry 1). Entry 2 must not keep the Italian text.
    table.loadLanguage(dir.path(), language);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(table.text(0), "Begin");
    EXPECT_EQ(table.text(1), "First step");
    EXPECT_EQ(table.text(2), "Step 2");
}

TEST_F(LoadLanguage, NameIsUsedAsItStands) {
    // An absolute name still names a file inside the language folder.
    test::TempDir elsewhere;
    test::writeBytes(elsewhere.path() / "Other.lng", "STR0 = Other\n");
    // Names are matched exactly: different case, an empty name, a name that already ends in
    // ".lng", or an absolute path all fall back to English.
    for (std::string name : {std::string("italiano"), std::string(), std::string("Italiano.lng"),
                             (elsewhere.path() / "Other").string()}) {
        std::string language = name;
        table.loadLanguage(dir.path(), language);
        EXPECT_EQ(language, "English") << name;
        EXPECT_EQ(table.text(0), "Begin") << name;
    }
}

TEST_F(LoadLanguage, NameReachingOutsideTheFolderIsNotUsed) {
    // The files exist, but only through a separator or "..": English, and the name with it.
    const fs::path inner = dir.path() / "inner";
    // The loader is given "inner", which has no .lng file of its own. "...lng" is the file that
    // ".." plus ".lng" would name.
    test::writeBytes(dir.path() / "Outside.lng", "STR0 = Outside\n");
    test::writeBytes(inner / "sub" / "Deeper.lng", "STR0 = Deeper\n");
    test::writeBytes(dir.path() / "...lng", "STR0 = Dots\n");
    for (std::string name :
         {std::string("../Outside"), std::string("..\\Outside"), std::string("sub/Deeper"),
          std::string(".."), (dir.path() / "Outside").string()}) {
        std::string language = name;
        table.loadLanguage(inner, language);
        EXPECT_EQ(language, "English") << name;
        EXPECT_EQ(table.text(0), "Begin") << name;
    }
}

} // namespace
} // namespace kw
