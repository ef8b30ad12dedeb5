// CSV export and import of the register maps: the exact file text, the field split of an import
// line, every reason a line is not imported and the one message listing them, the text encodings,
// the Import button's questions and dialog, and export then import giving the same document.
#include "core/tables/register_map.h"

#include "core/i18n/string_table.h"
#include "core/project/app_state.h"
#include "support/fakes.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::tables {
namespace {

namespace fs = std::filesystem;
using test::FakePrompts;
using Lines = std::vector<std::string>;

// The English string table that every load and import in this file takes its message texts from.
const StringTable& english() {
    return StringTable::english();
}

const char* kReceiveHeader = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;";
// The transmit map adds a fifth column for the send flag.
const char* kTransmitHeader = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;";

// Frames of the given dimensions, without Ethernet port, and a map document.
RegisterMap loaded(MapKind kind, int frames, const std::string& map = "") {
    // One row per frame, with CobID 0x100, 0x101 and so on, and 8 data bytes each under the
    // attribute name Dimensin, so byte numbers up to 8 fit every frame.
    std::vector<kw::test::Attributes> rows;
    for (int i = 0; i < frames; ++i)
        rows.push_back({{"CobID", std::to_string(0x100 + i)}, {"Dimensin", "8"}});
    RegisterMap m(kind);
    // An empty map string loads an empty map document, so the map starts without bindings.
    m.load(xml::Document{}, xml::Document::fromText(kw::test::tableDocument("COBID", rows)),
           map.empty() ? xml::Document{} : xml::Document::fromText(map), english());
    return m;
}

// The CSV bytes of a header and data lines, CR LF after each.
std::string csv(const char* header, const Lines& lines) {
    // The header ends in CR LF too, and so does the last data line, matching the export byte for
    // byte.
    std::string out = std::string(header) + "\r\n";
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Export.

TEST(MapCsvExport, WithoutBindingsOnlyTheHeader) {
    // A map without bindings writes only its header, even with no frames at all.
    EXPECT_EQ(loaded(MapKind::Receive, 2).csvText(), csv(kReceiveHeader, {}));
    EXPECT_EQ(loaded(MapKind::Transmit, 0).csvText(), csv(kTransmitHeader, {}));
}

TEST(MapCsvExport, OneLinePerBindingInDocumentOrder) {
    // PosComp packs both bytes as high times 16 plus low: 120 exports as 7;8 and 1 as 0;1. The
    // index is written as the document holds it, so 0x10 stays hex. The lines come out by frame,
    // frame 1 before frame 2, not in row order.
    const std::string map =
        "<TInfoCob><row Index=\"9\" NrPdo=\"2\" PosComp=\"1\" Send_on_Write=\"0\"/>"
        "<row Index=\"0x10\" NrPdo=\"1\" PosComp=\"120\" Send_on_Write=\"1\"/></TInfoCob>";
    EXPECT_EQ(loaded(MapKind::Transmit, 2, map).csvText(),
              csv(kTransmitHeader, {"0x10;1;7;8;1;", "9;2;0;1;0;"}));
}

// A hand-edited index holding a field separator or a line break would shift the fields of its
// line, and a blank one would import as register 0: each is exported so that the import skips
// its line instead of taking it for another binding.
TEST(MapCsvExport, IndexWithSeparatorLineBreakOrBlankImportsAsNoNumber) {
    // Worked through the export: the separator in ;02 becomes ?, and so does each of the CR and LF
    // in 1 CR LF 7. The blank index becomes ?, and PosComp 33 is written as 2;1.
    const std::string map = "<RInfoCob><row Index=\";02\" NrPdo=\"1\" PosComp=\"33\"/>"
                            "<row Index=\"1&#13;&#10;7\" NrPdo=\"2\" PosComp=\"1\"/>"
                            "<row Index=\" \" NrPdo=\"2\" PosComp=\"1\"/>"
                            "<row Index=\"5\" NrPdo=\"3\" PosComp=\"2\"/></RInfoCob>";
    const std::string text = loaded(MapKind::Receive, 3, map).csvText();
    EXPECT_EQ(text, csv(kReceiveHeader, {"?02;1;2;1;", "1??7;2;0;1;", "?;2;0;1;", "5;3;0;2;"}));

    // Importing that text back takes only register 5, since each index holding ? is no number.
    RegisterMap back = loaded(MapKind::Receive, 3);
    const ImportReport report = back.importCsvBytes(text, english());
    EXPECT_EQ(report.imported, 1);
    ASSERT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(report.skipped[0].reason, "this field is not a number: \"?02\"");
    // The import replaced the whole map, so only the one good binding is exported again.
    EXPECT_EQ(back.csvText(), csv(kReceiveHeader, {"5;3;0;2;"}));
}

// After setFiles, the receive export goes to RInfoCob.csv in Project_Dir, and one info message
// tells the user the full path.
TEST(MapCsvExport, WritesTheProjectFolderFileAndNamesTheFileOnFailure) {
    kw::test::TempDir dir;
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = dir.path();
    app.setFiles();
    RegisterMap m = loaded(MapKind::Receive, 1,
                           "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"33\"/></RInfoCob>");
    FakePrompts prompts;
    ASSERT_TRUE(m.exportCsv(app, prompts));
    EXPECT_TRUE(prompts.errors().empty());
    EXPECT_EQ(prompts.infos(),
              Lines{"The register map was exported to " + pathText(dir.path() / "RInfoCob.csv")});
    // Cleared so that the failing export's messages are checked on their own.
    prompts.clear();
    EXPECT_EQ(kw::test::readBytes(dir.path() / "RInfoCob.csv"),
              csv(kReceiveHeader, {"100;1;2;1;"}));

    // A write that fails part-way leaves the earlier file whole.
    const ChunkWriter failing = [](std::FILE*, const char*, std::size_t) -> std::size_t {
        // The error text after the file name comes from this errno: Input/output error for EIO.
        errno = EIO;
        // Reporting 0 bytes written makes the first chunk fail.
        return 0;
    };
    RegisterMap empty = loaded(MapKind::Receive, 1);
    // The export writes through the writer it is given, so this export fails.
    EXPECT_FALSE(empty.exportCsv(app, prompts, failing));
    EXPECT_EQ(prompts.errors(), Lines{"Cannot write \"" + pathText(dir.path() / "RInfoCob.csv") +
                                      "\": Input/output error"});
    EXPECT_TRUE(prompts.infos().empty()); // a failed export claims nothing
    EXPECT_EQ(kw::test::readBytes(dir.path() / "RInfoCob.csv"),
              csv(kReceiveHeader, {"100;1;2;1;"}));
    // Only the target file is in the folder afterwards, so the failed write leaves no second file
    // beside it.
    EXPECT_EQ(dir.entries(), std::set<std::string>{"RInfoCob.csv"});
}

// ---------------------------------------------------------------------------------------------
// The field split.

struct SplitCase {
    const char* name;
    const char* line;
    // How many fields to return: 4 matches the receive columns and 5 the transmit ones.
    int fields;
    Lines expected;
};

class SplitImportLine : public ::testing::TestWithParam<SplitCase> {};

// Pieces are trimmed of blanks, and pieces beyond the field count are dropped. When a line has
// fewer pieces than fields, its last piece still lands in the fourth field, the low byte, and the
// fields between stay empty. So 5;1;2 gives 5, 1, empty, 2, while 7;2;1;2 with five fields leaves
// the fifth empty.
TEST_P(SplitImportLine, TakesTheFieldsFromTheLeft) {
    EXPECT_EQ(splitImportLine(GetParam().line, GetParam().fields), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitImportLine,
    ::testing::Values(
        SplitCase{"FourFields", "100;3;2;1;", 4, {"100", "3", "2", "1"}},
        SplitCase{"NoSeparatorAfterTheThirdField", "5;1;2", 4, {"5", "1", "", "2"}},
        SplitCase{"NoSeparatorAfterTheFourthField", "7;2;1;2", 5, {"7", "2", "1", "2", ""}},
        SplitCase{"FiveFields", "7;2;1;2;1;", 5, {"7", "2", "1", "2", "1"}},
        SplitCase{"BlanksAroundFields", "100 ; 3;  2 ;1 ;", 4, {"100", "3", "2", "1"}},
        SplitCase{"MoreFieldsThanTaken", "200;1;1;2;1;", 4, {"200", "1", "1", "2"}},
        SplitCase{"TwoFields", "1;2", 4, {"1", "", "", "2"}},
        SplitCase{"Empty", "", 5, {"", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Import.

TEST(MapCsvImport, ReplacesEveryBindingAndWritesTheIndexInDecimal) {
    // The loaded binding of index 1 must vanish, since the import replaces every binding rather
    // than adding to them.
    RegisterMap m = loaded(MapKind::Receive, 2,
                           "<RInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/></RInfoCob>");
    // A frame is selected first so that the import's reset of the selection can be seen.
    m.selectFrame(1);
    const ImportReport r = m.importCsvBytes(
        csv("100;3;2;1;", {"0x10;2;1;2;", "5;1;2", "  7 ; 1 ; 8 ; 0 ; "}), english());
    ASSERT_EQ(r.skipped.size(), 1u) << "a first line of numbers is listed, not imported";
    EXPECT_EQ(r.skipped[0].line, 1);
    EXPECT_EQ(r.imported, 3);
    // Rows are grouped by frame, with frame 1 rows first in file order, and every index is written
    // in decimal.
    EXPECT_EQ(m.documentText(), "<RInfoCob><row Index=\"5\" NrPdo=\"1\" PosComp=\"2\"/>"
                                "<row Index=\"7\" NrPdo=\"1\" PosComp=\"128\"/>"
                                "<row Index=\"16\" NrPdo=\"2\" PosComp=\"18\"/></RInfoCob>"
                                "<!--SW_VERSION = 2.002-->")
        << "line 1 is skipped whatever it holds";
    EXPECT_EQ(m.selectedFrame(), -1) << "every list was refilled";
    // The map counts as changed because its bindings now differ from those loaded.
    EXPECT_TRUE(m.changed());
}

// A line without its fifth field, like 7;2;1;2, imports with send flag 0, while 8;2;1;2;1; sends
// on write. Frame 1 rows again come first in the document.
TEST(MapCsvImport, TransmitSendFlagIsTheFifthField) {
    RegisterMap m = loaded(MapKind::Transmit, 2);
    const ImportReport r =
        m.importCsvBytes(csv(kTransmitHeader, {"7;2;1;2", "8;2;1;2;1;", "9;1;0;0;0"}), english());
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(m.documentText(),
              "<TInfoCob><row Index=\"9\" NrPdo=\"1\" PosComp=\"0\" Send_on_Write=\"0\"/>"
              "<row Index=\"7\" NrPdo=\"2\" PosComp=\"18\" Send_on_Write=\"0\"/>"
              "<row Index=\"8\" NrPdo=\"2\" PosComp=\"18\" Send_on_Write=\"1\"/></TInfoCob>"
              "<!--SW_VERSION = 2.002-->");
}

struct SkipCase {
    const char* name;
    MapKind kind;
    int frames;
    std::string line;   // line 3, after a good line 2 binding index 1
    std::string reason; // as listed in the message
};

class SkippedImportLine : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkippedImportLine, IsListedWithItsLineNumberAndReason) {
    const SkipCase& c = GetParam();
    RegisterMap m = loaded(c.kind, c.frames);
    const bool tx = c.kind == MapKind::Transmit;
    const std::string good = tx ? "1;1;1;1;0;" : "1;1;1;1;";
    const ImportReport r =
        m.importCsvBytes(csv(tx ? kTransmitHeader : kReceiveHeader, {good, c.line}), english());
    // The dataLines count covers every line after the heading, the skipped one included.
    EXPECT_EQ(r.dataLines, 2);
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(m.bindingCount(), 1);
    EXPECT_EQ(r.skippedMessage("in.csv", english()),
              "Lines not imported from in.csv:\nLine 3: " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SkippedImportLine,
    ::testing::Values(SkipCase{"FrameZero", MapKind::Receive, 2, "2;0;1;1;",
                               "the frame number is not between 1 and 2"},
                      SkipCase{"FrameAboveTheLast", MapKind::Receive, 2, "2;3;1;1;",
                               "the frame number is not between 1 and 2"},
                      SkipCase{"IndexAbove65535", MapKind::Receive, 2, "65536;1;1;1;",
                               "the index of the Modbus register is not between 0 and 65535"},
                      SkipCase{"IndexNegative", MapKind::Transmit, 2, "-1;1;1;1;0;",
                               "the index of the Modbus register is not between 0 and 65535"},
                      SkipCase{"IndexBeyond32Bits", MapKind::Receive, 2, "99999999999;1;1;1;",
                               "the index of the Modbus register is not between 0 and 65535"},
                      SkipCase{"FrameBeyond32Bits", MapKind::Receive, 2, "2;0x100000001;1;1;",
                               "the frame number is not between 1 and 2"},
                      SkipCase{"HighByteAbove8", MapKind::Receive, 2, "2;1;9;1;",
                               "the byte numbers are not between 0 and 8"},
                      SkipCase{"LowByteNegative", MapKind::Transmit, 2, "2;1;1;-1;0;",
                               "the byte numbers are not between 0 and 8"},
                      SkipCase{"SendFlagTwo", MapKind::Transmit, 2, "2;1;1;1;2;",
                               "the send flag is neither 0 nor 1"},
                      SkipCase{"IndexImportedBefore", MapKind::Receive, 2, "0x1;2;1;1;",
                               "the index of the Modbus register was already imported on line 2"},
                      SkipCase{"FieldNoNumber", MapKind::Receive, 2, "2;1;x;1;",
                               "this field is not a number: \"x\""},
                      SkipCase{"FieldWithTrailingText", MapKind::Transmit, 2, "2;1;1;1;1 yes;",
                               "this field is not a number: \"1 yes\""}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

// The first line is never imported; when it holds numbers only (a file saved without headings)
// it is listed, so that its binding is not lost unseen. Any other first line passes silently.
TEST(MapCsvImport, FirstLineOfNumbersIsListedAsNotImported) {
    struct Case {
        std::string first;
        bool listed;
    };
    // A first line counts as numbers only when each field parses or is empty, with blanks around
    // it allowed, as in 0x10;2;;1. A single non-number such as x, a heading or an empty line
    // passes silently.
    for (const Case& c : {Case{"1;1;1;1;", true}, Case{" 0x10;2;;1 ", true},
                          Case{kReceiveHeader, false}, Case{"Registers;", false},
                          Case{"", false}, Case{"1;1;x;1;", false}}) {
        SCOPED_TRACE(c.first);
        RegisterMap m = loaded(MapKind::Receive, 2);
        const ImportReport r = m.importCsvBytes(c.first + "\r\n2;1;1;1;\r\n", english());
        EXPECT_EQ(r.imported, 1);
        // A listed first line counts as a data line; a silent one does not.
        EXPECT_EQ(r.dataLines, c.listed ? 2 : 1);
        EXPECT_EQ(r.skippedMessage("in.csv", english()),
                  c.listed ? "Lines not imported from in.csv:\nLine 1: the first line holds the "
                             "column headings and is never imported, but this one holds numbers "
                             "only: is the file missing its headings?"
                           : "");
    }
}

// With no frames, the reason says there is no frame to bind to, instead of giving a range from 1
// to 0.
TEST(MapCsvImport, WithoutFramesNoLineIsImported) {
    RegisterMap m = loaded(MapKind::Receive, 0);
    const ImportReport r = m.importCsvBytes(csv(kReceiveHeader, {"1;1;1;1;"}), english());
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.skippedMessage("f.csv", english()),
              "Lines not imported from f.csv:\n"
              "Line 2: there is no CAN frame to bind the register to");
}

TEST(MapCsvImport, MessageListsTwentyLinesThenHowManyMore) {
    RegisterMap m = loaded(MapKind::Receive, 1);
    Lines lines;
    for (int i = 0; i < 25; ++i)
        lines.push_back(std::to_string(i) + ";2;0;0;");
    const ImportReport r = m.importCsvBytes(csv(kReceiveHeader, lines), english());
    ASSERT_EQ(r.skipped.size(), 25u);
    std::string expected = "Lines not imported from f.csv:";
    for (int line = 2; line <= 21; ++line)
        expected += "\nLine " + std::to_string(line) + ": the frame number is not between 1 and 1";
    expected += "\nand 5 more";
    EXPECT_EQ(r.skippedMessage("f.csv", english()), expected);
}

// LF, CR LF and a lone CR each end a line, and the last line needs no ending. The blank line is
// neither imported nor counted, so dataLines is 3 and every index binds bytes 1 and 1 of frame 1.
TEST(MapCsvImport, BlankLinesHoldNothingAndEveryLineEndCounts) {
    RegisterMap m = loaded(MapKind::Receive, 1);
    const ImportReport r = m.importCsvBytes(
        std::string(kReceiveHeader) + "\n1;1;1;1;\r\n   \r2;1;1;1;\r3;1;1;1;", english());
    EXPECT_EQ(r.dataLines, 3);
    EXPECT_EQ(r.imported, 3);
    EXPECT_TRUE(r.skipped.empty());
}

// The file's text: UTF-8 with or without byte-order mark, else Windows-1252. The field that is
// no number shows how its text was read.
struct EncodingCase {
    const char* name;
    std::string bytes; // of the file
    const char* shown; // the field as the message quotes it
};

class ImportEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Each file holds a heading h, a good line, and a line whose index is no number. The quoted field
// in the reason shows how the file's bytes were read.
TEST_P(ImportEncoding, DecodesTheFileText) {
    RegisterMap m = loaded(MapKind::Receive, 1);
    const ImportReport r = m.importCsvBytes(GetParam().bytes, english());
    EXPECT_EQ(r.imported, 1);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason, std::string("this field is not a number: ") + GetParam().shown);
}

// The message quotes the field as UTF-8 text in every case, whatever encoding the file used.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ImportEncoding,
    ::testing::Values(EncodingCase{"Utf8WithByteOrderMark",
                                   "\xEF\xBB\xBFh\r\n1;1;1;1;\r\n\xC3\xA9;1;1;1;\r\n",
                                   "\"\xC3\xA9\""},
                      EncodingCase{"Utf8WithoutByteOrderMark",
                                   "h\r\n1;1;1;1;\r\n\xC3\xA9;1;1;1;\r\n", "\"\xC3\xA9\""},
                      EncodingCase{"Windows1252", "h\r\n1;1;1;1;\r\n\xE9\x80;1;1;1;\r\n",
                                   "\"\xC3\xA9\xE2\x82\xAC\""}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The Import button.

struct ImportProject {
    // Each test gets its own temporary project folder, English texts and scripted prompts.
    kw::test::TempDir dir;
    AppState app;
    FakePrompts prompts;
    // Project_Dir is set before setFiles, because the export and import paths and the dialog's
    // start folder are checked against that folder.
    ImportProject() {
        app.strings.setEnglishTexts();
        app.Project_Dir = dir.path();
        app.setFiles();
    }
    // Writes the bytes into the project folder and returns the path to hand to the file dialog.
    fs::path file(const std::string& name, const std::string& bytes) {
        kw::test::writeBytes(dir.path() / name, bytes);
        return dir.path() / name;
    }
};

// The English question that the receive import asks before anything else; its wording is compared
// exactly.
const char* kConfirmImport =
    "The import Function cancel all Modbus registers created. Are you sure to import the file?";

TEST(MapCsvImportButton, AnythingButYesChangesNothing) {
    // Both No and Cancel end the import before the file dialog opens, and the loaded binding
    // stays.
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        ImportProject p;
        RegisterMap m = loaded(MapKind::Receive, 1,
                               "<RInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/></RInfoCob>");
        p.prompts.answers = {answer};
        // A file is ready but never offered, since the dialog does not open.
        p.prompts.files = {pathText(p.file("in.csv", csv(kReceiveHeader, {})))};
        EXPECT_EQ(m.importCsv(p.app, p.app.strings, p.prompts), ImportOutcome::NotAsked);
        EXPECT_EQ(p.prompts.questions(), Lines{kConfirmImport});
        EXPECT_TRUE(p.prompts.openDialogs().empty());
        EXPECT_EQ(m.bindingCount(), 1);
    }
}

TEST(MapCsvImportButton, CancelledDialogChangesNothing) {
    ImportProject p;
    p.prompts.answers = {Answer::Yes}; // the user confirms the import
    RegisterMap m = loaded(MapKind::Transmit, 1,
                           "<TInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/></TInfoCob>");
    // With no file scripted for the dialog, the outcome is Cancelled and the map stays unchanged.
    EXPECT_EQ(m.importCsv(p.app, p.app.strings, p.prompts), ImportOutcome::Cancelled);
    // The dialog is recorded as its start folder with a trailing slash, then | and its filter.
    EXPECT_EQ(p.prompts.openDialogs(), Lines{pathText(p.dir.path()) + "/|CSV File (*.csv)"})
        << "the dialog starts in the project folder";
    EXPECT_EQ(m.bindingCount(), 1);
    EXPECT_FALSE(m.changed());
}

TEST(MapCsvImportButton, ImportsThePickedFileAndShowsOneMessage) {
    ImportProject p;
    p.prompts.answers = {Answer::Yes}; // the user confirms the import
    RegisterMap m = loaded(MapKind::Receive, 1);
    const fs::path file =
        p.file("in.csv", csv(kReceiveHeader, {"1;1;1;1;", "2;5;1;1;", "1;1;0;0;"}));
    p.prompts.files = {pathText(file)};
    EXPECT_EQ(m.importCsv(p.app, p.app.strings, p.prompts), ImportOutcome::Imported);
    EXPECT_EQ(p.prompts.errors(),
              Lines{"Lines not imported from " + pathText(file) +
                    ":\nLine 3: the frame number is not between 1 and 1"
                    "\nLine 4: the index of the Modbus register was already imported on line 2"});
    EXPECT_EQ(m.bindingCount(), 1);
}

TEST(MapCsvImportButton, TransmitMapAsksWithItsOwnText) {
    ImportProject p;
    // Setting both texts shows that the transmit map asks the STR250 text.
    p.app.strings.applyLanguageText("STR247 = rx?\nSTR250 = tx?\n");
    RegisterMap m = loaded(MapKind::Transmit, 1);
    // Answering No ends the import after the question, so only the question is checked.
    p.prompts.answers = {Answer::No};
    m.importCsv(p.app, p.app.strings, p.prompts);
    EXPECT_EQ(p.prompts.questions(), Lines{"tx?"});
}

// An unreadable file is reported with its name and the reason, and the map stays as it was.
TEST(MapCsvImportButton, UnreadableFileNamesItAndKeepsTheMap) {
    ImportProject p;
    p.prompts.answers = {Answer::Yes}; // the user confirms the import
    RegisterMap m = loaded(MapKind::Receive, 1,
                           "<RInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/></RInfoCob>");
    // The dialog picks a file that does not exist, so the read fails with the system's reason
    // text.
    const fs::path missing = p.dir.path() / "missing.csv";
    p.prompts.files = {pathText(missing)};
    EXPECT_EQ(m.importCsv(p.app, p.app.strings, p.prompts), ImportOutcome::Failed);
    EXPECT_EQ(p.prompts.errors(),
              Lines{"Cannot read \"" + pathText(missing) + "\": No such file or directory"});
    EXPECT_EQ(m.bindingCount(), 1);
    EXPECT_FALSE(m.changed());
}

// ---------------------------------------------------------------------------------------------
// Export then import.

class RoundTrip : public ::testing::TestWithParam<MapKind> {};

// Loads a stored project. Loading must give no messages, and the map written back as text must
// equal the file's bytes, which is the baseline the import is compared with.
TEST_P(RoundTrip, ExportThenImportGivesTheSameDocument) {
    const bool tx = GetParam() == MapKind::Transmit;
    const fs::path project = kw::test::fixture("projects/ethernet_2_0b");
    AppState app;
    app.strings.setEnglishTexts();
    app.Project_Dir = project;
    app.setFiles();
    RegisterMap exported(GetParam());
    ASSERT_TRUE(exported.load(app).messages.empty());
    const std::string original = kw::test::readBytes(exported.documentPath(app));
    ASSERT_EQ(exported.documentText(), original);

    // A second map loaded from the same project is then overwritten by the first map's export.
    RegisterMap imported(GetParam());
    imported.load(app);
    const ImportReport r = imported.importCsvBytes(exported.csvText(), app.strings);
    EXPECT_TRUE(r.skipped.empty());
    // Every exported line imports: 3 for the transmit map and 4 for the receive map.
    EXPECT_EQ(r.imported, tx ? 3 : 4);
    EXPECT_EQ(imported.documentText(), original);
    EXPECT_FALSE(imported.changed()) << "the same bindings as loaded";
}

INSTANTIATE_TEST_SUITE_P(Maps, RoundTrip, ::testing::Values(MapKind::Receive, MapKind::Transmit),
                         [](const ::testing::TestParamInfo<MapKind>& info) {
                             // Names each test by its map kind.
                             return info.param == MapKind::Receive ? "Receive" : "Transmit";
                         });

} // namespace
} // namespace kw::tables
