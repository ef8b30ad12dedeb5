// The options screen's rules: the language files offered, six to a page, the flags, the language
// chosen and loaded at once, and the settings that change only on OK.
#include "core/i18n/soft_options.h"
#include "core/i18n/text_ids.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary program directory with an empty language folder. The English
// texts are loaded so that labels such as "Page 1 / 2" and "Selected Language : English" can be
// compared word for word.
class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        state.setProgramDir(dir.path());
        fs::create_directories(state.Language_Dir);
        state.strings.setEnglishTexts();
    }
    // Names are given without the extension. One "<name>.lng" file is written per name, each
    // holding a single STR0 line.
    void addLanguages(std::initializer_list<const char*> names) {
        for (const char* name : names)
            test::writeBytes(state.Language_Dir / (std::string(name) + ".lng"), "STR0 = x\n");
    }
    // Returns the slot names in the order the page shows them.
    std::vector<std::string> names(const LanguagePage& page) const {
        std::vector<std::string> out;
        for (const LanguageSlot& slot : page.shown)
            out.push_back(slot.name);
        return out;
    }

    test::TempDir dir;
    AppState state;
    SoftOptions options;
};

TEST_F(LanguageFolder, OrdinaryLngFilesSortedWithoutRegardToCase) {
    // "a..b" is written like the others but is left out of the list, just as the plain-name cases
    // below reject "a..b".
    addLanguages({"italiano", "Deutsch", "English", "a..b"});
    // Besides "a..b", each of the following is also left out: another extension, the extension in
    // capitals, a file without owner write permission, a folder, and a symbolic link, even though
    // the link points at a listed file.
    test::writeBytes(state.Language_Dir / "notes.txt", "");
    test::writeBytes(state.Language_Dir / "Upper.LNG", "");
    test::writeBytes(state.Language_Dir / "Locked.lng", "");
    fs::permissions(state.Language_Dir / "Locked.lng", fs::perms::owner_write,
                    fs::perm_options::remove);
    fs::create_directory(state.Language_Dir / "Folder.lng");
    fs::create_symlink(state.Language_Dir / "Deutsch.lng", state.Language_Dir / "Link.lng");

    EXPECT_EQ(listLanguageFiles(state.Language_Dir),
              (std::vector<std::string>{"Deutsch.lng", "English.lng", "italiano.lng"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(listLanguageFiles(dir.path() / "missing").empty());
}

TEST_F(LanguageFolder, SevenLanguagesMakeTwoPages) {
    // The files are written in reverse order, yet the page lists them sorted. Six slots fit on a
    // page, so seven names need two pages.
    addLanguages({"G", "F", "E", "D", "C", "B", "A"});
    options.show(state);
    ASSERT_EQ(options.pages(), 2);

    LanguagePage page = options.page(state);
    EXPECT_EQ(page.pageLabel, "Page 1 / 2");
    EXPECT_EQ(page.selected, "Selected Language : English");
    EXPECT_FALSE(page.previousShown);
    EXPECT_TRUE(page.nextShown);
    EXPECT_EQ(names(page), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));

    options.next();
    page = options.page(state);
    EXPECT_EQ(page.pageLabel, "Page 2 / 2");
    EXPECT_TRUE(page.previousShown);
    EXPECT_FALSE(page.nextShown);
    EXPECT_EQ(names(page), std::vector<std::string>{"G"});
    // Slots are counted from 1 on the current page. Page 2 holds only G in slot 1, so slot 2 is
    // empty.
    EXPECT_EQ(options.slotLanguage(1), std::optional<std::string>("G"));
    EXPECT_EQ(options.slotLanguage(2), std::nullopt);

    options.next(); // nothing after the last page
    EXPECT_EQ(options.showPage(), 2);
    options.previous();
    options.previous(); // nothing before the first
    EXPECT_EQ(options.showPage(), 1);
    // Back on page 1, slot 6 is F, the sixth sorted name.
    EXPECT_EQ(options.slotLanguage(6), std::optional<std::string>("F"));
}

// Eight names round up to two pages, with G and H on the second.
TEST_F(LanguageFolder, EightLanguagesReadPageOneOfTwo) {
    addLanguages({"A", "B", "C", "D", "E", "F", "G", "H"});
    options.show(state);
    EXPECT_EQ(options.page(state).pageLabel, "Page 1 / 2");
}

// With no language files there are zero pages, yet the label still reads page 1 and the next arrow
// stays shown. Pressing next does not move past page 1.
TEST_F(LanguageFolder, EmptyFolderShowsPageOneOfNone) {
    options.show(state);
    const LanguagePage page = options.page(state);
    EXPECT_EQ(page.pageLabel, "Page 1 / 0");
    EXPECT_TRUE(page.shown.empty());
    EXPECT_FALSE(page.previousShown);
    EXPECT_TRUE(page.nextShown);
    options.next();
    EXPECT_EQ(options.showPage(), 1);
    EXPECT_EQ(options.slotLanguage(1), std::nullopt);
}

// The flag is "<language>.bmp" in the language folder, else "DefaultFlag.bmp", else none.
TEST_F(LanguageFolder, FlagOfTheLanguageElseTheDefaultElseNone) {
    addLanguages({"Deutsch", "Italiano"});
    test::writeBytes(state.Language_Dir / "Deutsch.bmp", "BM");
    options.show(state);
    EXPECT_EQ(options.page(state).shown[0].flag, state.Language_Dir / "Deutsch.bmp");
    EXPECT_EQ(options.page(state).shown[1].flag, std::nullopt);

    // The default flag is written after show and still found by the next page call, so flags are
    // looked up each time a page is built.
    test::writeBytes(state.Language_Dir / "DefaultFlag.bmp", "BM");
    EXPECT_EQ(options.page(state).shown[1].flag, state.Language_Dir / "DefaultFlag.bmp");
}

TEST_F(LanguageFolder, ChosenLanguageIsLoadedButRememberedOnlyOnOk) {
    test::writeBytes(state.Language_Dir / "Deutsch.lng", "STR15 = Neue Konfiguration\n");
    state.settings.language = "English";
    state.settings.enable_jump_field_tables = true;
    options.show(state);
    EXPECT_EQ(options.confirmText(state.strings, "Deutsch"),
              "Do you want to change the Language from English to Deutsch?");

    options.chooseLanguage(state, "Deutsch");
    EXPECT_EQ(state.str(15), "Neue Konfiguration");
    EXPECT_EQ(options.languageInUse(), "Deutsch");
    EXPECT_EQ(state.settings.language, "English"); // Cancel leaves it so
    EXPECT_EQ(options.page(state).selected, "Selected Language : Deutsch");

    options.setInternet(true);
    options.setUpdate(true);
    options.confirm(state.settings);
    EXPECT_EQ(state.settings.language, "Deutsch");
    EXPECT_TRUE(state.settings.enable_internet);
    EXPECT_TRUE(state.settings.enable_update);
    EXPECT_TRUE(state.settings.enable_jump_field_tables); // not the screen's
    // With internet and update both ticked, versionCheckWanted gives true.
    EXPECT_TRUE(versionCheckWanted(state.settings));
}

// The file is deleted after the list was read, so choosing it finds nothing to load and the screen
// falls back to English and its texts.
TEST_F(LanguageFolder, LanguageWhoseFileWentMeanwhileGivesEnglish) {
    addLanguages({"Deutsch"});
    options.show(state);
    fs::remove(state.Language_Dir / "Deutsch.lng");
    options.chooseLanguage(state, "Deutsch");
    EXPECT_EQ(options.languageInUse(), "English");
    EXPECT_EQ(state.str(15), "New Configuration");
}

// show copies the language and both ticks from the settings into the screen.
TEST_F(LanguageFolder, ShowingTakesTheSettings) {
    state.settings.language = "Italiano";
    state.settings.enable_internet = true;
    state.settings.enable_update = false;
    options.show(state);
    EXPECT_EQ(options.languageInUse(), "Italiano");
    EXPECT_TRUE(options.internet());
    EXPECT_FALSE(options.update());
}

// One combination of ticks with the enabled states expected for it; name becomes the test name
// suffix.
struct BoxCase {
    const char* name;
    bool internet, update;
    bool updateEnabled, checkEnabled;
};

class UpdateCheckBox : public ::testing::TestWithParam<BoxCase> {};

// The update box is enabled by the internet tick alone, and the check button needs both ticks, as
// the four rows below cover.
TEST_P(UpdateCheckBox, EnabledStatesFollowTheTicks) {
    SoftOptions options;
    options.setInternet(GetParam().internet);
    options.setUpdate(GetParam().update);
    EXPECT_EQ(options.updateBoxEnabled(), GetParam().updateEnabled);
    EXPECT_EQ(options.checkButtonEnabled(), GetParam().checkEnabled);
    EXPECT_EQ(options.update(), GetParam().update); // a disabled box keeps its tick
}

INSTANTIATE_TEST_SUITE_P(Ticks, UpdateCheckBox,
                         ::testing::Values(BoxCase{"both_off", false, false, false, false},
                                           BoxCase{"update_without_internet", false, true, false,
                                                   false},
                                           BoxCase{"internet_only", true, false, true, false},
                                           BoxCase{"both_on", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// language is the candidate name; plain says whether it may name a file directly inside the
// language folder.
struct NameCase {
    const char* name;
    std::string language;
    bool plain;
};

class PlainLanguageName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainLanguageName, OnlyNamesOfFilesDirectlyInsideLanguage) {
    EXPECT_EQ(isPlainLanguageName(GetParam().language), GetParam().plain);
}

// A blank or an accented letter inside a name is allowed, while empty names, "..", slashes of
// either kind, a drive colon and an embedded NUL are not. The accented literal is split because
// "\xA7ais" would read the a as another hex digit. The NUL case is built with length 9 so the NUL
// and the x after it stay in the string.
INSTANTIATE_TEST_SUITE_P(Names, PlainLanguageName,
                         ::testing::Values(NameCase{"plain", "Deutsch", true},
                                           NameCase{"blank_inside", "Pt BR", true},
                                           NameCase{"accented",
                                                    "Fran\xC3\xA7"
                                                    "ais",
                                                    true},
                                           NameCase{"empty", "", false},
                                           NameCase{"parent", "..", false},
                                           NameCase{"parent_then_name", "../Deutsch", false},
                                           NameCase{"dots_inside", "a..b", false},
                                           NameCase{"absolute", "/etc/passwd", false},
                                           NameCase{"backslash", "..\\Deutsch", false},
                                           NameCase{"sub_folder", "old/Deutsch", false},
                                           NameCase{"drive", "C:Deutsch", false},
                                           NameCase{"nul", std::string("Deutsch\0x", 9), false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw
