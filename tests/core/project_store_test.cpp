// Projects: start-up in a program folder, create, list, open, the device kind and the launcher.
#include "core/project/project_store.h"
#include "support/fakes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Exercises the program folder and project handling: startUp, createProject, listProjects, the
// search and preselection of the open-project dialog, openProject, selectType377's reading of the
// device kind, and startProgram's wait for a launched program. ProgramFolder pairs a temporary
// folder with an AppState and lets a test copy a settings fixture in as the remembered settings
// before startUp. Each test then inspects the state's paths, settings and strings. startProgram is
// driven by a fake clock and launcher, so its waiting is counted rather than timed.
class ProgramFolder : public ::testing::Test {
protected:
    void start() { startUp(state, dir.path()); }
    // Must come before start(), since startUp reads the settings file while starting.
    void remember(const char* settingsFixture) {
        fs::copy_file(test::fixture(std::string("settings/") + settingsFixture),
                      dir.path() / kSettingsFileName);
    }
    TempDir dir;
    AppState state;
};

TEST_F(ProgramFolder, FirstStartCreatesTheFoldersAndOpensNothing) {
    start();
    // A fresh start makes exactly these three folders and writes no settings file, since entries()
    // would list anything else.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"MASTER", "PROJECTS", "LANGUAGE"}));
    EXPECT_EQ(state.Projects_Dir, dir.path() / "PROJECTS");
    EXPECT_FALSE(state.projectOpen());
    EXPECT_EQ(state.projectName(), "");
    EXPECT_TRUE(state.File_ParGen.empty());
    EXPECT_EQ(state.settings.language, "English");
    EXPECT_FALSE(state.settings.enable_internet || state.settings.enable_update);
    // String 9 of the English table, trailing blank included.
    EXPECT_EQ(state.str(9), "None Configuration Opened ");
    EXPECT_TRUE(state.rowClipboard.empty());
}

TEST_F(ProgramFolder, FolderThatCannotBeCreatedIsNotReported) {
    // A plain file sits where MASTER belongs: startUp still creates the other folders, reports
    // nothing and leaves the file as it is.
    test::writeBytes(dir.path() / "MASTER", "a file where a folder belongs");
    start();
    EXPECT_TRUE(fs::is_directory(state.Projects_Dir));
    EXPECT_TRUE(fs::is_directory(state.Language_Dir));
    EXPECT_TRUE(fs::is_regular_file(state.Master_Dir));
}

TEST_F(ProgramFolder, RestoresTheRememberedProject) {
    // The remembered project's folder must exist to be opened; the next test covers the case where
    // it does not.
    fs::create_directories(dir.path() / "PROJECTS" / "Plant1");
    remember("remembered_project_Plant1.xml");
    start();
    ASSERT_TRUE(state.projectOpen());
    EXPECT_EQ(state.Project_Dir, dir.path() / "PROJECTS" / "Plant1");
    // Opening a project derives all five document paths from its folder.
    EXPECT_EQ(state.File_ParGen, state.Project_Dir / "ParGen.xml");
    EXPECT_EQ(state.File_RCobDef, state.Project_Dir / "RCobDef.xml");
    EXPECT_EQ(state.File_RInfoCob, state.Project_Dir / "RInfoCob.xml");
    EXPECT_EQ(state.File_TCobDef, state.Project_Dir / "TCobDef.xml");
    EXPECT_EQ(state.File_TInfoCob, state.Project_Dir / "TInfoCob.xml");
}

TEST_F(ProgramFolder, DeletedProjectOpensNothingButIsWrittenBack) {
    // The name is kept in the settings although its folder is gone, so writing them back preserves
    // it for a later start.
    remember("remembered_project_Plant1.xml");
    start();
    EXPECT_FALSE(state.projectOpen());
    EXPECT_EQ(state.projectName(), "Plant1");
    ASSERT_TRUE(writeSettings(dir.path() / kSettingsFileName, state.settings).ok());
    EXPECT_EQ(readSettings(dir.path() / kSettingsFileName).projectname, "Plant1");
}

TEST_F(ProgramFolder, RememberedNameOutsidePROJECTSOpensNothing) {
    fs::create_directories(dir.path() / "outside");
    // The fixture remembers "../outside"; that folder exists, but a name leaving PROJECTS is not
    // opened, though it stays the project name.
    remember("remembered_name_leaves_projects.xml");
    start();
    EXPECT_FALSE(state.projectOpen());
    EXPECT_EQ(state.projectName(), "../outside");
}

TEST_F(ProgramFolder, MalformedSettingsGiveTheDefaults) {
    // Settings that are not well-formed XML are replaced by the defaults and not reported.
    remember("not_well_formed.xml");
    start();
    EXPECT_EQ(state.settings.language, "English");
    EXPECT_EQ(state.settings.ipaddress, "192.168.2.205");
    EXPECT_EQ(state.projectName(), "");
    EXPECT_FALSE(state.projectOpen());
}

TEST_F(ProgramFolder, LoadsTheRememberedLanguage) {
    remember("all_values_set.xml"); // language "Italiano"
    fs::create_directories(dir.path() / "LANGUAGE");
    // The language file overrides only the strings it lists: STR18 comes from it, while STR17,
    // absent there, keeps its English text.
    test::writeBytes(dir.path() / "LANGUAGE" / "Italiano.lng", "STR18 = Errore! Progetto\n");
    start();
    EXPECT_EQ(state.settings.language, "Italiano");
    EXPECT_EQ(state.str(18), "Errore! Progetto");
    EXPECT_EQ(state.str(17), "Update Device");
}

TEST_F(ProgramFolder, MissingLanguageFileFallsBackToEnglish) {
    // The fixture names a language whose file does not exist, so the setting itself falls back to
    // English, not only the strings.
    remember("all_values_set.xml");
    start();
    EXPECT_EQ(state.settings.language, "English");
    EXPECT_EQ(state.str(18), "Error! Project not Valid");
}

TEST_F(ProgramFolder, RememberedLanguageOutsideLANGUAGEGivesEnglish) {
    // The settings file can hold anything; a file reached through ".." is not loaded.
    test::writeBytes(dir.path() / "Outside.lng", "STR18 = Outside\n");
    // Written here rather than copied from a fixture, so the language can hold a path.
    Settings remembered;
    remembered.language = "../Outside";
    ASSERT_TRUE(writeSettings(dir.path() / kSettingsFileName, remembered).ok());
    start();
    EXPECT_EQ(state.settings.language, "English");
    EXPECT_EQ(state.str(18), "Error! Project not Valid");
}

// A refused name and the number of the message that messageOf gives for createProject's result.
struct CreateCase {
    const char* name;
    std::string project;
    int message;
};

class CreateProjectRefused : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateProjectRefused, RefusesWithItsMessageAndCreatesNothing) {
    TempDir dir;
    AppState state;
    startUp(state, dir.path());
    fs::create_directories(state.Projects_Dir / "Existing");
    // Snapshot after start-up with one existing project; a refused name must leave the folder
    // unchanged.
    const std::set<std::string> before = dir.entries();

    EXPECT_EQ(messageOf(createProject(state, GetParam().project)), GetParam().message);
    EXPECT_EQ(dir.entries(), before);
    EXPECT_FALSE(state.projectOpen());
    EXPECT_EQ(state.projectName(), "");
}

// 32 for an empty name, 31 for an existing folder, 30 for any name that is not one plain folder
// name: either separator, dot names, an absolute path, an embedded NUL or 300 characters.
INSTANTIATE_TEST_SUITE_P(
    Names, CreateProjectRefused,
    ::testing::Values(CreateCase{"empty", "", 32}, CreateCase{"existing", "Existing", 31},
                      CreateCase{"parent_then_name", "../x", 30},
                      CreateCase{"sub_folder", "a/b", 30}, CreateCase{"backslash", "a\\b", 30},
                      CreateCase{"dot", ".", 30}, CreateCase{"dot_dot", "..", 30},
                      CreateCase{"absolute", "/tmp/kw_abs", 30},
                      CreateCase{"nul_inside", std::string("ab\0cd", 5), 30},
                      CreateCase{"too_long", std::string(300, 'n'), 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CreateProjectOk, CreatesTheFolderWithAnEmptyBin) {
    TempDir dir;
    AppState state;
    startUp(state, dir.path());
    // A blank inside the name is accepted; the new folder gets an empty bin sub-folder and becomes
    // the open project.
    ASSERT_EQ(createProject(state, "Plant 1"), CreateProject::Created);
    EXPECT_EQ(state.projectName(), "Plant 1");
    EXPECT_EQ(state.Project_Dir, state.Projects_Dir / "Plant 1");
    EXPECT_EQ(state.File_TInfoCob, state.Project_Dir / "TInfoCob.xml");
    const std::set<std::string> expected{"MASTER", "LANGUAGE", "PROJECTS", "PROJECTS/Plant 1",
                                         "PROJECTS/Plant 1/bin"};
    EXPECT_EQ(dir.entries(), expected);
    EXPECT_EQ(createProject(state, "Plant 1"), CreateProject::FolderExists);
}

TEST(CreateProjectOk, MissingPROJECTSFolderIsRefused) {
    TempDir dir;
    AppState state;
    // setProgramDir sets paths without creating folders, so PROJECTS is missing and the name is
    // refused as not valid, with nothing made.
    state.setProgramDir(dir.path());
    EXPECT_EQ(createProject(state, "Plant1"), CreateProject::NameNotValid);
    EXPECT_TRUE(dir.entries().empty());
}

// Folders only, in alphabetical order whatever the letter case, as the user looks for a name.
TEST(ListProjects, FoldersOnlyAlphabeticalAndNothingForAMissingFolder) {
    TempDir dir;
    // Each entry gets a bin folder like a created project; notes.txt is a file and is left out.
    for (const char* name : {"plant2", "B", "Plant10", "a", "Plant1"})
        fs::create_directories(dir.path() / name / "bin");
    test::writeBytes(dir.path() / "notes.txt", "not a project");
    // Case is ignored when ordering, so "a" comes before "B", and Plant1, Plant10, plant2 sort as
    // plant1 < plant10 < plant2, character by character.
    EXPECT_EQ(listProjects(dir.path()),
              (std::vector<std::string>{"a", "B", "Plant1", "Plant10", "plant2"}));
    // A missing folder or a path naming a file gives an empty list, not an error.
    EXPECT_TRUE(listProjects(dir.path() / "missing").empty());
    EXPECT_TRUE(listProjects(dir.path() / "notes.txt").empty());
}

TEST(OpenConf, SearchIgnoresLetterCaseAndFindsTheFirst) {
    const std::vector<std::string> names{"Alpha", "plant1", "PLANT1"};
    // Whole names match regardless of case; with two matches the first index, 1, is returned, and
    // a prefix or an empty name matches nothing, giving -1.
    EXPECT_EQ(searchOpenConf(names, "Plant1"), 1);
    EXPECT_EQ(searchOpenConf(names, "alpha"), 0);
    EXPECT_EQ(searchOpenConf(names, "Plant"), -1);
    EXPECT_EQ(searchOpenConf(names, ""), -1);
    EXPECT_EQ(searchOpenConf({}, "x"), -1);
}

TEST(OpenConf, PreselectsTheOpenProjectElseTheFirstEntry) {
    AppState state;
    state.setProgramDir("/prog");
    const std::vector<std::string> names{"Alpha", "Plant1"};
    // With no project open the first entry is chosen, and an empty list gives -1.
    EXPECT_EQ(preselectOpenConf(names, state), 0); // no project open
    EXPECT_EQ(preselectOpenConf({}, state), -1);
    // The open folder PLANT1 matches Plant1 regardless of case, index 1; a folder no longer listed
    // falls back to 0.
    state.Project_Dir = state.Projects_Dir / "PLANT1";
    EXPECT_EQ(preselectOpenConf(names, state), 1);
    state.Project_Dir = state.Projects_Dir / "Gone";
    EXPECT_EQ(preselectOpenConf(names, state), 0);
}

// Where folder names differ only in letter case (a Linux file system), the open project itself
// is preselected, not a namesake: OK would otherwise switch to another project unseen.
TEST(OpenConf, PreselectsTheOpenProjectOverANamesakeInOtherCase) {
    AppState state;
    state.setProgramDir("/prog");
    const std::vector<std::string> names{"Alpha", "PLANT1", "Plant1", "plant1"};
    // Each case variant must preselect its own entry, so an exact match wins over an earlier one
    // that differs only in case, such as PLANT1 for Plant1.
    for (const std::string open : {"PLANT1", "Plant1", "plant1"}) {
        state.Project_Dir = state.Projects_Dir / open;
        const int at = preselectOpenConf(names, state);
        ASSERT_GE(at, 0) << open;
        EXPECT_EQ(names[std::size_t(at)], open);
    }
}

TEST(OpenConf, OpensTheChosenNameOrNothing) {
    AppState state;
    state.setProgramDir("/prog");
    // Paths only: the project folder under PROJECTS and the document files inside it.
    openProject(state, "Plant1");
    EXPECT_EQ(state.Project_Dir, fs::path("/prog/PROJECTS/Plant1"));
    EXPECT_EQ(state.File_ParGen, fs::path("/prog/PROJECTS/Plant1/ParGen.xml"));

    // An empty name closes the project and clears the document paths.
    openProject(state, "");
    EXPECT_FALSE(state.projectOpen());
    EXPECT_EQ(state.projectName(), "");
    EXPECT_TRUE(state.File_ParGen.empty());

    // ".." would leave PROJECTS, so nothing is opened.
    openProject(state, "..");
    EXPECT_FALSE(state.projectOpen());
}

// A ParGen fixture and the expected DeviceKind as an integer: 1 for the device with Ethernet port,
// 0 for the kind an empty path also gives.
struct DeviceCase {
    const char* file;
    int kind;
};

class SelectType377 : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(SelectType377, ReadsTheDeviceKind) {
    EXPECT_EQ(int(selectType377(test::fixture(std::string("pargen/") + GetParam().file))),
              GetParam().kind);
}

// Only the exact text, in any case and with blanks around it, gives 1; a doubled inner blank, a
// missing or nested Select_Device, a comment before the root, bad XML or a missing file give 0.
INSTANTIATE_TEST_SUITE_P(
    Files, SelectType377,
    ::testing::Values(DeviceCase{"with_ethernet_exact.xml", 1},
                      DeviceCase{"with_ethernet_lower_case_blanks_around.xml", 1},
                      DeviceCase{"without_ethernet.xml", 0},
                      DeviceCase{"with_ethernet_inner_blank_doubled.xml", 0},
                      DeviceCase{"no_select_device.xml", 0},
                      DeviceCase{"select_device_holds_element.xml", 0},
                      DeviceCase{"comment_before_root.xml", 0},
                      DeviceCase{"not_well_formed.xml", 0}, DeviceCase{"no_such_file.xml", 0}),
    [](const auto& info) {
        // Test names are the file names up to the first dot.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(SelectType377NoProject, EmptyPathIsTheDeviceWithoutEthernet) {
    EXPECT_EQ(selectType377({}), DeviceKind::WithoutEthernet);
}

TEST(StartProgram, ProgramThatNeverEndsIsAbandonedAfter150Seconds) {
    test::FakeClock clock;
    // The clock starts away from zero, so the elapsed time is measured as a difference.
    clock.ticks = 1'000'000;
    test::FakeLauncher launcher;
    // -1 keeps the fake program from ever ending.
    launcher.pollsUntilEnd = -1;
    EXPECT_EQ(startProgram(launcher, clock, "/prog/Lan_Loader.exe", "", false),
              LaunchResult::Abandoned);
    // The wait gives up after 150000 ticks, 15000 sleeps of 10 each, and the program is started
    // only once.
    EXPECT_EQ(clock.ticks - 1'000'000, 150000);
    EXPECT_EQ(clock.sleeps, std::vector<int>(15000, 10)); // every 10 ms
    const std::vector<test::FakeLauncher::Started> started{{"/prog/Lan_Loader.exe", "", false}};
    EXPECT_EQ(launcher.started, started);
}

TEST(StartProgram, ReturnsAfterTheProgramEnds) {
    test::FakeClock clock;
    clock.ticks = 0;
    test::FakeLauncher launcher;
    launcher.pollsUntilEnd = 50; // running for 500 ms of 10 ms waits
    // The arguments, quotes included, and the flag reach the launcher unchanged.
    EXPECT_EQ(startProgram(launcher, clock, "tool", "-x \"a b\"", true), LaunchResult::Ended);
    EXPECT_EQ(clock.ticks, 510); // one more 10 ms wait after the end
    // 50 polls see the program running and the 51st sees it ended, matching 51 sleeps of 10 for
    // the 510 ticks.
    EXPECT_EQ(launcher.polls, 51);
    const std::vector<test::FakeLauncher::Started> started{{"tool", "-x \"a b\"", true}};
    EXPECT_EQ(launcher.started, started);
}

TEST(StartProgram, StartFailureReturnsAtOnce) {
    test::FakeClock clock;
    test::FakeLauncher launcher;
    launcher.startFails = true;
    // A failed start returns NotStarted before any sleep or poll.
    EXPECT_EQ(startProgram(launcher, clock, "missing.exe", "", false), LaunchResult::NotStarted);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(launcher.polls, 0);
}

} // namespace
} // namespace kw
