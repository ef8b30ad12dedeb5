// The settings file: every value falls back on its own, and what is written for the defaults.
#include "core/project/settings.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// One case of the read test: a fixture name under the "settings" folder, and the whole Settings
// the reader must produce from that file.
struct SettingsCase {
    const char* file;
    Settings expected;
};

// Builds a Settings in field order: project, IP address, language, then the four flags (internet,
// update, jump field tables, double-click auto size). This keeps each expected value in the table
// below on one line.
Settings make(std::string project, std::string ip, std::string language, bool internet, bool update,
              bool jump, bool autoSize) {
    return Settings{
        std::move(project), std::move(ip), std::move(language), internet, update, jump, autoSize};
}

// Value-initialised Settings. Cases that expect it show the reader falling back on every field at
// once, as for a missing file or one that is not well-formed XML.
const Settings kDefaults{};

class ReadSettings : public ::testing::TestWithParam<SettingsCase> {};

// Compares field by field rather than whole structs, so a failure names the one field that did not
// fall back as expected.
TEST_P(ReadSettings, EachValueFallsBackOnItsOwn) {
    const Settings s = readSettings(test::fixture(std::string("settings/") + GetParam().file));
    const Settings& e = GetParam().expected;
    EXPECT_EQ(s.projectname, e.projectname);
    EXPECT_EQ(s.ipaddress, e.ipaddress);
    EXPECT_EQ(s.language, e.language);
    EXPECT_EQ(s.enable_internet, e.enable_internet);
    EXPECT_EQ(s.enable_update, e.enable_update);
    EXPECT_EQ(s.enable_jump_field_tables, e.enable_jump_field_tables);
    EXPECT_EQ(s.Double_Click_Auto_Size, e.Double_Click_Auto_Size);
}

// Each field is read on its own. For example, "flag_holds_word_true" leaves enable_internet false
// while enable_update comes out true, and "no_lastinternet" turns all four flags false while the
// three texts are still read.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadSettings,
    ::testing::Values(
        SettingsCase{"no_such_file.xml", kDefaults},
        SettingsCase{"all_values_set.xml",
                     make("Plant1", "10.0.0.7", "Italiano", true, true, true, true)},
        SettingsCase{"flag_holds_word_true.xml",
                     make("Plant1", "10.0.0.7", "Italiano", false, true, false, false)},
        SettingsCase{"flag_with_blank.xml",
                     make("Plant1", "10.0.0.7", "Italiano", false, false, false, true)},
        SettingsCase{"internet_and_update_on.xml",
                     make("Plant1", "10.0.0.7", "Italiano", true, true, false, false)},
        SettingsCase{"no_lastinternet.xml",
                     make("Plant1", "10.0.0.7", "Italiano", false, false, false, false)},
        SettingsCase{"flags_directly_under_root.xml", kDefaults},
        SettingsCase{"lastproj_without_projectname.xml",
                     make("", "10.0.0.7", "English", false, false, false, false)},
        SettingsCase{"empty_ipaddress_and_language.xml",
                     make("", "", "", false, false, false, false)},
        SettingsCase{"ipaddress_holds_element.xml",
                     make("", "192.168.2.205", "Deutsch", false, false, false, false)},
        SettingsCase{"not_well_formed.xml", kDefaults},
        SettingsCase{"comment_before_root.xml", kDefaults},
        SettingsCase{"declaration_and_indentation.xml",
                     make("Plant1", "192.168.2.205", "English", false, true, false, false)}),
    [](const auto& info) {
        // The test name is the file name up to its first dot, so "all_values_set.xml" gives
        // "all_values_set". The fixture names already hold only letters, digits and underscores,
        // as parameter names must.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// The exact bytes written for Settings{}: one line, no XML declaration, and projectname as an
// empty self-closing element. The IP address and language hold their default values, and each flag
// is written as 0.
const char* const kDefaultSettingsText =
    "<Conf_Settings><lastproj><projectname/></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// Writes into a fresh temporary folder and compares the file byte for byte. Any added whitespace,
// declaration or reordering of elements fails the test.
TEST(WriteSettings, DefaultsAreOneLineWithoutDeclaration) {
    test::TempDir dir;
    const auto path = dir.path() / kSettingsFileName;
    ASSERT_TRUE(writeSettings(path, Settings{}).ok());
    EXPECT_EQ(test::readBytes(path), kDefaultSettingsText);
}

TEST(WriteSettings, EveryValueReadsBack) {
    // The project name carries UTF-8 and the markup characters '<' and '>'. The language carries
    // UTF-8 as well, so both must pass through the XML text unchanged.
    const Settings s = make("Pl\xC3\xA4nt <1>", "",
                            "Fran\xC3\xA7"
                            "ais",
                            true, false, true, false);
    // A round trip in memory: settingsXml produces the text and parseSettings reads it back, with
    // no file involved.
    const Settings back = parseSettings(settingsXml(s));
    EXPECT_EQ(back.projectname, s.projectname);
    // An empty IP address must come back empty, not be replaced by the default address.
    EXPECT_EQ(back.ipaddress, "");
    EXPECT_EQ(back.language, s.language);
    EXPECT_TRUE(back.enable_internet);
    EXPECT_FALSE(back.enable_update);
    EXPECT_TRUE(back.enable_jump_field_tables);
    EXPECT_FALSE(back.Double_Click_Auto_Size);
}

TEST(WriteSettings, UnwritableFileIsAnErrorNamingIt) {
    test::TempDir dir;
    // The folder "read_only_folder" is never created, so writing the file under it cannot succeed.
    const auto path = dir.path() / "read_only_folder" / kSettingsFileName;
    const Status s = writeSettings(path, Settings{});
    EXPECT_FALSE(s.ok());
    // The error text must contain the full path. The text is streamed on failure, so a wrong
    // message shows in the test log.
    EXPECT_NE(s.error.find(path.string()), std::string::npos) << s.error;
}

} // namespace
} // namespace kw
