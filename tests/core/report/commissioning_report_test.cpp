// The commissioning report: the tables of the HTML document hold the parameters in plain words,
// the frame lists, the maps sorted by register, the byte map, the check's problems and what the
// images say; the CSV register list; the language of the headings; the images read back.
#include "core/report/commissioning_report.h"

#include "core/compiler/compiler.h"
#include "core/compiler/image_layout.h"
#include "core/i18n/string_table.h"
#include "support/fakes.h"
#include "support/html_rows.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kw::report {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Checks the commissioning report built from a project folder. readProject gathers the documents,
// the check's problems and what the compiled images hold; reportHtml renders that as one
// self-contained HTML page; registerCsv renders the register list; and writeReport picks between
// them by file extension. Most tests flatten tables with test::htmlTableRows into cells joined by
// '|' and compare those rows against fixture projects. Copied gives a fixture its own temporary
// folder, so compiling writes images beside the copy rather than into the fixtures. The ImageFacts
// test compiles an empty folder, then damages its images to show how dates and checksums are read
// back.
const StringTable& english() {
    return StringTable::english();
}

// Reads and renders with the same string table, English unless a test passes another.
std::string htmlOf(const fs::path& dir, const StringTable& texts = english()) {
    return reportHtml(readProject(dir, texts), texts);
}

// A fixture project copied into a folder of its own, so that it can be compiled.
struct Copied {
    test::TempDir temp;
    fs::path dir;
    // Copies the fixture with its sub-folders under its own name.
    explicit Copied(const std::string& name) : dir(temp.path() / name) {
        fs::copy(test::fixture("projects/" + name), dir, fs::copy_options::recursive);
    }
    void compile() {
        test::FakeClock clock; // 2024-03-01 14:05:09
        // The fake clock fixes the time written into the images, so the tests can expect it
        // exactly.
        const compiler::SaveResult r = compiler::compileProjectFolder(dir, clock);
        // An assertion here leaves only compile(); the calling test goes on and fails on the rows
        // it then expects.
        ASSERT_TRUE(r.ok()) << r.error;
    }
};

TEST(CommissioningReport, TablesHoldTheProjectAsTheScreensShowIt) {
    // A fixture of the device with Ethernet port; IsSupersetOf needs each listed row to appear
    // somewhere, in any order, among other rows.
    const std::vector<std::string> rows =
        test::htmlTableRows(htmlOf(test::fixture("projects/ethernet_2_0b")));
    EXPECT_THAT(rows,
                IsSupersetOf(std::vector<std::string>{
                    "Project|ethernet_2_0b",
                    "Device|Device With Ethernet Port",
                    "Software|KW52917 2.002",
                    // Parameters in plain words; the CAN type and time-outs are not shown
                    // for the device with Ethernet port, as on its screen.
                    "Baudrate|250 kbit/s",
                    "Serial|RS485",
                    "Baudrate|57600 baud 8E1",
                    "ID Device|17",
                    "IP Address / SubNet Mask|300.168.1.20 / 255.255.0.0",
                    "Gateway|10.0.0.254",
                    // The frame lists with the columns of their screens.
                    "N|Cob-ID|Type|Dimension|TimeOut|RTR|Time RTR|Default Values|Mnemonic",
                    "2|0x181|2.0A (11 bits)|4|0|Y|500||polled",
                    "N|Cob-ID|Type|Dimension|RTR|On Change|On Timer|Timer (ms)|Default "
                    "Values|Mnemonic",
                    "3|0x1ABCDEF0|2.0B (29 bits)|3|N|N|Y|0|7,8,9|timer zero",
                    // The maps, each sorted by register.
                    "Register|Hex|Frame|Cob-ID|Type|Mnemonic|High Byte|Low Byte",
                    "1000|0x03E8|1|0x18FF0001|2.0B (29 bits)|engine|Byte 1|Byte 2",
                    "65535|0xFFFF|4|0x7FF|2.0A (11 bits)||None|Byte 2",
                    "Register|Hex|Frame|Cob-ID|Type|Mnemonic|High Byte|Low Byte|Send on Write",
                    "0|0x0000|3|0x1ABCDEF0|2.0B (29 bits)|timer zero|None|Byte 3|True",
                    "2001|0x07D1|2|0x201|2.0A (11 bits)||Byte 1|None|False",
                    // The byte map of each frame.
                    "Frame|Byte 1|Byte 2|Byte 3|Byte 4|Byte 5|Byte 6|Byte 7|Byte 8",
                    "1: 0x18FF0001 engine|1000 H|1000 L|1001 H|1001 L||||",
                    "3: 0x1ABCDEF0 timer zero|||0 L|||||",
                }));
    // No row may even contain "TimeOut Data", the parameter not shown for this device.
    EXPECT_THAT(rows, Not(Contains(HasSubstr("TimeOut Data"))));
}

TEST(CommissioningReport, ReceiveMapRowsComeInRegisterOrder) {
    const std::vector<std::string> rows =
        test::htmlTableRows(htmlOf(test::fixture("projects/ethernet_2_0b")));
    // Collects the first cell of the rows between the receive map heading and the next heading
    // starting "Register|", which is the transmit map's.
    std::vector<std::string> registers;
    bool inMap = false;
    for (const std::string& row : rows) {
        if (row == "Register|Hex|Frame|Cob-ID|Type|Mnemonic|High Byte|Low Byte") {
            inMap = true;
            continue;
        }
        if (inMap && row.starts_with("Register|"))
            break;
        if (inMap)
            registers.push_back(row.substr(0, row.find('|')));
    }
    // Ascending register number, with 65535 last.
    EXPECT_EQ(registers, (std::vector<std::string>{"1000", "1001", "1002", "65535"}));
}

// ParGen changes over the defaults, rows that must appear, and texts that must not occur anywhere
// in the HTML.
struct ParameterCase {
    const char* name;
    std::map<std::string, std::string> changes;
    std::vector<std::string> rows;
    std::vector<std::string> absent;
};

class ReportParameters : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ReportParameters, InPlainWords) {
    test::TempDir dir;
    compiler::DocumentTexts t;
    // Only the ParGen text is set.
    t.parGen = test::parGenText(GetParam().changes);
    test::writeProject(dir.path(), t);
    const std::string html = htmlOf(dir.path());
    const std::vector<std::string> rows = test::htmlTableRows(html);
    EXPECT_THAT(rows, IsSupersetOf(GetParam().rows)) << html;
    for (const std::string& text : GetParam().absent)
        EXPECT_THAT(html, Not(HasSubstr(text)));
}

// With the Ethernet port the time-out rows and the no-port note are absent; without it the address
// is. A stored position outside a list shows as the number with "(not in the list)", or "?" for
// parity. Gateway parts left unchanged keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportParameters,
    ::testing::Values(
        ParameterCase{"new_project_with_ethernet",
                      {{"Select_Device", "Device With Ethernet Port"}},
                      {"Baudrate|1000 kbit/s", "Serial|RS232", "Baudrate|115200 baud 8N1",
                       "ID Device|1", "IP Address / SubNet Mask|192.168.0.5 / 255.255.255.0",
                       "Gateway|disabled"},
                      {"Cancel Data After Read", "has no Ethernet port"}},
        ParameterCase{"new_project_without_ethernet",
                      {},
                      {"Baudrate|1000 kbit/s", "Type|CAN 2.0A (CobID 11 bits)",
                       "TimeOut Data (ms)|1000", "Modbus Register TimeOut|100",
                       "Cancel Data After Read|No", "No Cancel If Read Input Register|No"},
                      {"192.168.0.5"}},
        ParameterCase{"ten_kbits_odd_parity_rs485",
                      {{"BaudRateCAN", "0"},
                       {"Baud_Ser", "3"},
                       {"Par_Ser", "1"},
                       {"Serial", "1"},
                       {"Cancel_Data", "1"},
                       {"CANType", "1"}},
                      {"Baudrate|10 kbit/s", "Baudrate|9600 baud 8O1", "Serial|RS485",
                       "Cancel Data After Read|Yes", "Type|CAN 2.0B (CobID 29 bits)"},
                      {}},
        ParameterCase{"stored_positions_outside_the_lists",
                      {{"BaudRateCAN", "12"}, {"Baud_Ser", "x"}, {"Par_Ser", "5"}},
                      {"Baudrate|12 (not in the list)", "Baudrate|115200 baud 8?1"},
                      {}},
        ParameterCase{"gateway_enabled",
                      {{"Select_Device", "Device With Ethernet Port"},
                       {"Ethernet_EN_GAT", "1"},
                       {"Ethernet_GAT1", "10"},
                       {"Ethernet_GAT4", "254"}},
                      {"Gateway|10.168.0.254"},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommissioningReport, NeedsNoOtherFileAndShowsTextsAsTyped) {
    const std::string html = htmlOf(test::fixture("projects/hand_edited_2_0a"));
    // The page must fetch nothing from elsewhere: no source, link, URL, stylesheet import or
    // script.
    for (const char* external : {"src=", "href=", "url(", "<link", "<script", "@import"})
        EXPECT_THAT(html, Not(HasSubstr(external)));
    EXPECT_THAT(html, HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(html, HasSubstr("<style>"));
    // The mnemonic "a&b" is text, not markup.
    EXPECT_THAT(html, HasSubstr(">a&amp;b<"));
    // The flattened row holds the decoded text, while the raw HTML above holds it escaped.
    EXPECT_THAT(test::htmlTableRows(html), Contains("3|0x302|3|N|a&b"));
}

TEST(CommissioningReport, ConflictsAreRedAndListedByTheCheck) {
    const std::string html = htmlOf(test::fixture("projects/register_conflicts"));
    const std::vector<std::string> rows = test::htmlTableRows(html);
    // A byte taken by two registers lists both, as "100 H, 101 L"; the mnemonic "valve; left"
    // carries a semicolon, which the CSV test relies on.
    EXPECT_THAT(rows, IsSupersetOf(
                          std::vector<std::string>{"1: 0x181 motor|100 L|100 H, 101 L|101 H|||||",
                                                   "2: 0x182 valve; left|102 H|100 L|102 L|||||"}));
    EXPECT_THAT(html, HasSubstr("<li>RInfoCob.xml:row 2: byte 2 of frame 1 is also taken by "
                                "register 100</li>"));
    // The conflicting register's own cell takes kConflictColour.
    EXPECT_THAT(html, HasSubstr(std::string("<td style=\"background-color: ") + kConflictColour +
                                "\">101</td>"));
    // A byte beyond the frame taken by a register is hatched in red; a free one in grey.
    EXPECT_THAT(html, HasSubstr(std::string("background-color: ") + kHatchedConflictColour));
    EXPECT_THAT(html, HasSubstr(std::string("background-color: ") + kHatchedColour));
}

TEST(CommissioningReport, HeadingsInTheLanguageOfTheProgram) {
    // Starts from the English texts, so any string the Italian file lacks keeps its English text.
    StringTable italian;
    italian.setEnglishTexts();
    ASSERT_TRUE(italian.loadLanguageFile(fs::path(KW_LANG_DIR) / "Italiano.lng"));
    const std::string html = htmlOf(test::fixture("projects/plant1"), italian);
    EXPECT_THAT(html, HasSubstr("<h1>Rapporto di messa in servizio - plant1</h1>"));
    EXPECT_THAT(html, HasSubstr("<h2>Parametri di comunicazione</h2>"));
    EXPECT_THAT(html, HasSubstr("<h3>Letto dal PLC</h3>"));
    EXPECT_THAT(test::htmlTableRows(html),
                Contains("Registro|Esad.|Frame|Cob-ID|Tipo|Descrizione|Byte alto|Byte basso"));
}

TEST(CommissioningReport, CompilationDateAndChecksumsReadBackFromTheImages) {
    // Before compiling, the copy has no images and the report says so.
    Copied project("plant1");
    EXPECT_THAT(htmlOf(project.dir),
                HasSubstr("<p>No images: the project has not been compiled yet.</p>"));
    project.compile();
    const std::vector<std::string> rows = test::htmlTableRows(htmlOf(project.dir));
    // Each row names the image it was read from; the checksums are only checked to start in hex.
    EXPECT_THAT(rows, Contains("Compiled on (bank1.bin)|2024-03-01 14:05:08"));
    EXPECT_THAT(rows, Contains(HasSubstr("Checksum of the general parameter section "
                                         "(bank_K60.bin)|0x")));
    EXPECT_THAT(rows, Contains(HasSubstr("(bank_ESP32_1.bin)|0x")));
}

// The images of a project without documents carry the checksums 3666 and 3449.
TEST(ImageFacts, ReadBackFromTheImagesOfAnEmptyProject) {
    test::TempDir dir;
    test::FakeClock clock;
    // An empty folder compiles too, giving images without frames or maps.
    ASSERT_TRUE(compiler::compileProjectFolder(dir.path(), clock).ok());
    const fs::path bin = dir.path() / kBinFolder;
    compiler::ImageFacts facts = compiler::readImageFacts(bin);
    EXPECT_TRUE(facts.bank1);
    EXPECT_EQ(facts.compiled, std::optional<std::string>("2024-03-01 14:05:08"));
    // Two checksummed images, each with its stored sum equal to the sum its bytes give.
    ASSERT_EQ(facts.checksums.size(), 2u);
    EXPECT_EQ(facts.checksums[0].file, "bank_K60.bin");
    EXPECT_EQ(facts.checksums[0].stored, 3666u);
    EXPECT_TRUE(facts.checksums[0].correct());
    EXPECT_EQ(facts.checksums[1].file, "bank_ESP32_1.bin");
    EXPECT_EQ(facts.checksums[1].stored, 3449u);
    EXPECT_TRUE(facts.checksums[1].correct());

    // A byte changed by hand: the stored checksum no longer matches.
    std::string k60 = test::readBytes(bin / "bank_K60.bin");
    // Writes 7 a hundred bytes into the K60 general section; the sum rises from 3666 to 3673,
    // exactly 7, while the stored value stays.
    k60[compiler::linear::kK60GeneralSection + 100] = 7;
    test::writeBytes(bin / "bank_K60.bin", k60);
    facts = compiler::readImageFacts(bin);
    EXPECT_EQ(facts.checksums[0].stored, 3666u);
    EXPECT_EQ(facts.checksums[0].sum, 3673u);
    const StringTable& t = english();
    ProjectReport r = readProject(dir.path(), t);
    // In hex, 0x00000E52 is 3666 and 0x00000E59 is 3673.
    EXPECT_THAT(test::htmlTableRows(reportHtml(r, t)),
                Contains("Checksum of the general parameter section (bank_K60.bin)|0x00000E52 "
                         "stored, but the bytes add up to 0x00000E59"));

    // Files of the wrong size add nothing.
    test::writeBytes(bin / "bank1.bin", "short");
    fs::remove(bin / "bank_ESP32_1.bin");
    facts = compiler::readImageFacts(bin);
    EXPECT_FALSE(facts.bank1);
    EXPECT_EQ(facts.checksums.size(), 1u);
    EXPECT_FALSE(compiler::readImageFacts(dir.path() / "nothing").any());
}

TEST(RegisterCsv, OneLinePerBindingWithDirectionAndDescription) {
    // One line per binding, by register and then read before written, with semicolons between
    // fields, CR LF endings, an empty send flag for reads, and quotes around a description holding
    // a semicolon.
    const ProjectReport r = readProject(test::fixture("projects/register_conflicts"), english());
    EXPECT_EQ(registerCsv(r.overview, english()),
              "Register;Hex;Direction;Frame;Cob-ID;High Byte;Low Byte;Send on Write;Description\r\n"
              "100;0x0064;Read by the PLC;1;0x181;Byte 2;Byte 1;;motor, high byte: Byte 2, low "
              "byte: Byte 1\r\n"
              "100;0x0064;Read by the PLC;2;0x182;None;Byte 2;;\"valve; left, high byte: None, "
              "low byte: Byte 2\"\r\n"
              "100;0x0064;Written by the PLC;1;0x201;Byte 1;Byte 2;True;setpoint, high byte: "
              "Byte 1, low byte: Byte 2\r\n"
              "101;0x0065;Read by the PLC;1;0x181;Byte 3;Byte 2;;motor, high byte: Byte 3, low "
              "byte: Byte 2\r\n"
              "102;0x0066;Read by the PLC;2;0x182;Byte 1;Byte 3;;\"valve; left, high byte: Byte "
              "1, low byte: Byte 3\"\r\n"
              "200;0x00C8;Written by the PLC;1;0x201;Byte 3;Byte 4;False;setpoint, high byte: "
              "Byte 3, low byte: Byte 4\r\n");
}

TEST(WriteReport, TheExtensionPicksTheFormat) {
    const ProjectReport r = readProject(test::fixture("projects/plant1"), english());
    test::TempDir dir;
    std::vector<std::string> printed;
    // Records the file it is asked to print and requires the very HTML that the .html report
    // holds.
    const PdfPrinter printer = [&](const std::string& html, const fs::path& file) {
        printed.push_back(pathText(file.filename()));
        EXPECT_EQ(html, reportHtml(r, english()));
        return Status::success();
    };
    // The extension is matched regardless of case, so .HTML writes the HTML page.
    EXPECT_TRUE(writeReport(r, dir.path() / "r.HTML", english(), printer).ok());
    EXPECT_EQ(test::readBytes(dir.path() / "r.HTML"), reportHtml(r, english()));
    EXPECT_TRUE(writeReport(r, dir.path() / "r.csv", english(), printer).ok());
    EXPECT_EQ(test::readBytes(dir.path() / "r.csv"), registerCsv(r.overview, english()));
    EXPECT_TRUE(writeReport(r, dir.path() / "r.pdf", english(), printer).ok());
    EXPECT_EQ(printed, std::vector<std::string>{"r.pdf"});

    // Any other extension is refused with a message naming the path, and no file is written.
    const Status wrong = writeReport(r, dir.path() / "r.txt", english(), printer);
    EXPECT_EQ(wrong.error,
              pathText(dir.path() / "r.txt") + ": a report is written as .html, .pdf or .csv.");
    EXPECT_FALSE(fs::exists(dir.path() / "r.txt"));
    // With an empty printer a PDF cannot be written.
    EXPECT_FALSE(writeReport(r, dir.path() / "x.pdf", english(), {}).ok());
    // A folder that cannot take the file: the error names it.
    const Status failed = writeReport(r, dir.path() / "missing" / "r.html", english(), printer);
    EXPECT_THAT(failed.error, HasSubstr("r.html"));
}

} // namespace
} // namespace kw::report
