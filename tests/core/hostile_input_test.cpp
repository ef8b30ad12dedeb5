// Whatever a document, settings file or language file holds, the readers end normally; large
// tables load within their limits and say what they left out; files over the read limit and
// links to devices, pipes or themselves are refused or read as missing, never read for ever.
#include "core/compiler/compiler.h"
#include "core/dbc/dbc_reader.h"
#include "core/i18n/string_table.h"
#include "core/project/settings.h"
#include "core/tables/frame_list.h"
#include "core/tables/register_map.h"
#include "core/xml/document.h"
#include "support/fakes.h"
#include "support/project_documents.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace kw {
namespace {

// Draws from a std::mt19937 seeded with `seed` and keeps the low eight bits of each draw, so a
// seed always gives the same bytes and a failing case can be run again.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = char(rng() & 0xFF);
    return out;
}

// Builds `depth` opening "<a>" tags, then the same number of closing tags when `closed` is set;
// the reserve counts 3 plus 4 bytes per level, so depth 100000 reserves 700000 bytes, enough for
// the closed form.
std::string nested(int depth, bool closed) {
    std::string out;
    out.reserve(std::size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        out += "<a>";
    if (closed)
        for (int i = 0; i < depth; ++i)
            out += "</a>";
    return out;
}

// One hostile case: `name` labels the failure through SCOPED_TRACE and is also given to the
// document reader as the document's name.
struct Hostile {
    const char* name;
    std::string bytes;
};

// Every case goes to every reader, so a case aimed at one reader must leave the others ending
// normally too; the four 10 MiB cases share one 10485760-byte run of 'A'.
std::vector<Hostile> hostileInputs() {
    const std::string tenMb(10 * 1024 * 1024, 'A');
    return {
        {"binary_garbage_small", garbage(257, 1)},
        {"binary_garbage_large", garbage(1 << 20, 2)},
        {"ten_mb_line", tenMb},
        {"ten_mb_element_text", "<r><v>" + tenMb + "</v></r>"},
        {"ten_mb_attribute", "<r><row a=\"" + tenMb + "\"/></r>"},
        {"ten_mb_language_line", "STR1 = " + tenMb},
        {"deep_nesting_closed", nested(100000, true)},
        {"deep_nesting_unclosed", nested(100000, false)},
        {"deep_nesting_inside_settings", "<Conf_Settings><lastlang><language>" +
                                             nested(100000, true) +
                                             "</language></lastlang></Conf_Settings>"},
        {"invalid_utf8", "<r><v>\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xFF\xFE</v></r>"},
        {"invalid_utf8_language", "STR1 = \xC3\x28 \xF8\xA1\xA1\xA1\xA1 \xED\xA0\x80"},
        {"utf16_bom_odd_length", "\xFF\xFES\0T\0R\0"
                                 "1\0 \0=\0 \0x\0\xD8"},
        {"utf16_lone_surrogates", std::string("\xFE\xFF\xD8\x00\x00S\xDC\x00", 8)},
        {"nul_bytes", std::string("<r>\0<v>\0</v></r>STR1 = \0", 24)},
        {"unterminated_everything", "<r><![CDATA[<!--<?pi <v attr=\"&#x"},
        {"entity_references",
         "<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]><r><v>&e;&e;&#0;&#xFFFFFFFF;</v></r>"},
        {"many_lines", std::string(1'000'000, '\n')},
    };
}

// The same bytes go through the XML document, the settings parser and the language table in turn,
// and the test only requires that each returns and keeps its own rules.
TEST(HostileInput, ReadersEndNormally) {
    for (const Hostile& h : hostileInputs()) {
        SCOPED_TRACE(h.name);
        const xml::Document doc = xml::Document::fromText(h.bytes, h.name);
        // A failed load must still leave a usable object: the value and row lookups that follow
        // run on it as well.
        if (!doc.loaded()) {
            EXPECT_FALSE(doc.root()) << "a document that did not load has no root";
        }
        (void)doc.value("v");
        for (const pugi::xml_node& row : doc.rows())
            (void)xml::attribute(row, "a");

        // Whatever the bytes hold, the parsed settings must never come out with the internet
        // option switched on.
        const Settings s = parseSettings(h.bytes);
        EXPECT_FALSE(s.enable_internet);

        // The table starts full of English texts, so the hostile language text can only overwrite
        // entries, and the entry count must stay kSize.
        StringTable table;
        table.setEnglishTexts();
        table.applyLanguageText(h.bytes);
        EXPECT_EQ(table.size(), StringTable::kSize);
        // Writing the table out as a language file and reading it into a fresh table must give
        // back entry 1, whatever text the hostile input left there.
        StringTable back;
        back.applyLanguageText(table.toLanguageFile());
        EXPECT_EQ(back.text(1), table.text(1));
    }
}

// Depth alone is no reason to refuse: 100000 closed levels load with one row, while the same depth
// left unclosed fails to load.
TEST(HostileInput, DeepNestingIsReadNotRefused) {
    const xml::Document doc = xml::Document::fromText(nested(100000, true));
    ASSERT_TRUE(doc.loaded()) << doc.error();
    EXPECT_EQ(doc.rows().size(), 1u);
    EXPECT_FALSE(xml::Document::fromText(nested(100000, false)).loaded());
}

// A 10 MiB entry is under the read limit, so all 10485760 bytes of it are kept.
TEST(HostileInput, LongLanguageLineIsKept) {
    StringTable table;
    table.applyLanguageText("STR1 = " + std::string(10 * 1024 * 1024, 'A'));
    EXPECT_EQ(table.text(1).size(), 10u * 1024 * 1024);
}

// The shared English table, which the loaders below are given for their messages.
const StringTable& english() {
    return StringTable::english();
}

// A table document of `rows` rows, each from `row(i)`.
template <typename Row> std::string tableOf(const char* root, int rows, Row row) {
    // The reserve guesses 96 bytes per row, so 100000 rows reserve 9600000 bytes before any row is
    // built.
    std::string out = std::string("<") + root + ">";
    out.reserve(std::size_t(rows) * 96);
    for (int i = 0; i < rows; ++i)
        out += row(i);
    return out + "</" + root + ">";
}

// CobID is taken modulo 2048, so the ids repeat every 2048 rows and a large table holds
// duplicates.
std::string frameRow(int i) {
    return "<row CobID=\"" + std::to_string(i % 2048) +
           "\" Dimensin=\"8\" CobType=\"2.0A (11 bits)\" Mnemonic=\"f\"/>";
}
// Index wraps at 65536 and NrPdo runs from 1 to 250, which matches the 250-row frame list that the
// map test loads beside it.
std::string mapRow(int i) {
    return "<row Index=\"" + std::to_string(i % 65536) + "\" NrPdo=\"" +
           std::to_string(i % 250 + 1) + "\" PosComp=\"33\"/>";
}

// The receive list keeps 250 rows; 100000 − 250 = 99750 are dropped, and the one message names
// both counts and warns that saving loses them.
TEST(LargeInput, FrameListOf100000RowsShowsTheFirst250AndNamesTheRest) {
    const auto list = tables::makeFrameList(tables::FrameListKind::ReceiveA);
    const tables::LoadReport report =
        list->load(xml::Document::fromText(tableOf("COBID", 100000, frameRow)), english());
    EXPECT_EQ(report.loadedRows, 250);
    EXPECT_EQ(report.droppedRows, 99750);
    EXPECT_EQ(report.messages,
              std::vector<std::string>{"RCobDef.xml holds 100000 rows; the table shows the first "
                                       "250. 99750 rows were not loaded, and saving will drop "
                                       "them."});
}

// The register map itself takes all 100000 bindings without a message; only the compiler, given
// the same texts, refuses them against the bank image's limit of 2912.
TEST(LargeInput, MapOf100000RowsLoadsAndTheCompilerRefusesItWithTheLimit) {
    const std::string frames = tableOf("COBID", 250, frameRow);
    const std::string map = tableOf("RInfoCob", 100000, mapRow);
    tables::RegisterMap loaded(tables::MapKind::Receive);
    const tables::MapLoadReport report = loaded.load(
        xml::Document{}, xml::Document::fromText(frames), xml::Document::fromText(map), english());
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(loaded.bindingCount(), 100000);

    test::FakeClock clock;
    const compiler::CompileResult compiled = compiler::compileTexts(
        {test::parGenText(), frames, map, std::nullopt, std::nullopt}, clock);
    EXPECT_EQ(compiled.error, "RInfoCob.xml: 100000 rows do not fit the receive register map of "
                              "the bank image, which holds at most 2912");
}

// Indexes i % 70000 repeat for i from 70000 up, so 0 to 29999 appear twice; 65536 lines are
// imported and 100000 − 65536 = 34464 are skipped.
TEST(LargeInput, CsvOf100000LinesImportsEachRegisterOnceAndCountsTheRest) {
    std::string csv = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n";
    for (int i = 0; i < 100000; ++i)
        csv += std::to_string(i % 70000) + ";1;2;1;\r\n";
    tables::RegisterMap map(tables::MapKind::Receive);
    map.load(xml::Document{}, xml::Document::fromText(tableOf("COBID", 1, frameRow)),
             xml::Document{}, english());
    const tables::ImportReport report = map.importCsvBytes(csv, english());
    EXPECT_EQ(report.dataLines, 100000);
    EXPECT_EQ(report.imported, 65536);
    EXPECT_EQ(report.skippedLines, 100000 - 65536);
    // Only kKeptSkippedLines of the skipped lines are listed; the expected tail "and 34444 more"
    // means 34464 − 34444 = 20 of them are named.
    EXPECT_EQ(report.skipped.size(), std::size_t(tables::kKeptSkippedLines));
    const std::string message = report.skippedMessage("big.csv", english());
    EXPECT_EQ(message.substr(message.rfind('\n') + 1), "and 34444 more");
}

// A file of `size` bytes that takes no room on the disk.
std::filesystem::path sparseFile(const std::filesystem::path& path, std::uintmax_t size) {
    // The file is created empty first, because resize_file only works on a file that already
    // exists.
    test::writeBytes(path, "");
    std::filesystem::resize_file(path, size);
    return path;
}

// Each file is one byte over its limit: the XML document has its own 16 MiB limit, while the
// language, CSV and DBC readers share kMaxReadBytes and its 64 MiB message.
TEST(LargeInput, FilesOverTheReadLimitAreRefusedWithTheirName) {
    test::TempDir dir;
    const std::uintmax_t tooLarge = kMaxReadBytes + 1;
    const std::string over = "\": the file is larger than 64 MiB";

    const auto document = sparseFile(dir.path() / "RCobDef.xml", xml::kMaxDocumentBytes + 1);
    const xml::Document doc = xml::Document::fromFile(document);
    EXPECT_EQ(doc.state(), xml::LoadState::Malformed);
    EXPECT_EQ(doc.error(),
              "Cannot read \"" + pathText(document) + "\": the file is larger than 16 MiB");

    StringTable table;
    table.setEnglishTexts();
    // A refused language file leaves every text as it was, so entry 1 is still the English one.
    EXPECT_FALSE(table.loadLanguageFile(sparseFile(dir.path() / "Big.lng", tooLarge)));
    EXPECT_EQ(table.text(1), english().text(1));

    tables::RegisterMap map(tables::MapKind::Transmit);
    const auto csv = sparseFile(dir.path() / "big.csv", tooLarge);
    EXPECT_EQ(map.importCsvFile(csv, english()).error, "Cannot read \"" + pathText(csv) + over);

    const auto dbc = sparseFile(dir.path() / "big.dbc", tooLarge);
    EXPECT_EQ(dbc::readDbcFile(dbc, english()).error, "Cannot read \"" + pathText(dbc) + over);
}

// One million "<a/>" tags plus the two root tags make 1000002 tags; the count is refused before
// parsing, from text under the given name and from a file under its path.
TEST(LargeInput, DocumentOfMoreThanAMillionTagsIsRefusedBeforeItIsParsed) {
    std::string tags = "<COBID>";
    for (int i = 0; i < 1000000; ++i)
        tags += "<a/>";
    const xml::Document fromText = xml::Document::fromText(tags + "</COBID>", "RCobDef.xml");
    EXPECT_EQ(fromText.state(), xml::LoadState::Malformed);
    EXPECT_EQ(fromText.error(), "\"RCobDef.xml\" holds more than 1000000 tags, more than any "
                                "document of the configurator");

    test::TempDir dir;
    test::writeBytes(dir.path() / "RCobDef.xml", tags + "</COBID>");
    EXPECT_EQ(xml::Document::fromFile(dir.path() / "RCobDef.xml").error(),
              "\"" + pathText(dir.path() / "RCobDef.xml") +
                  "\" holds more than 1000000 tags, more than any document of the configurator");
    // Exactly a million tags (the root's two and 999998 empty elements) are read.
    EXPECT_TRUE(xml::Document::fromText(tags.substr(0, tags.size() - 8) + "</COBID>").loaded());
}

// Each link would never end or never resolve if followed: /dev/zero never ends, a reader of the
// FIFO waits for a writer, the self link loops and the last link points at a file that is not
// there. All four must read as Missing.
TEST(LinkedInput, DocumentLinkedToADevicePipeOrItselfReadsAsMissing) {
    test::TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir.path() / "RCobDef.xml");
    ASSERT_EQ(::mkfifo((dir.path() / "TCobDef.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink("RInfoCob.xml", dir.path() / "RInfoCob.xml");
    std::filesystem::create_symlink("nowhere.xml", dir.path() / "TInfoCob.xml");
    for (const char* name : {"RCobDef.xml", "TCobDef.xml", "RInfoCob.xml", "TInfoCob.xml"})
        EXPECT_EQ(xml::Document::fromFile(dir.path() / name).state(), xml::LoadState::Missing)
            << name;

    // A language or CSV file read through such a link ends at the read limit.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.csv");
    // The CSV reader follows the link but stops at the 64 MiB read limit, reporting the same error
    // as for a real file that is too large.
    tables::RegisterMap map(tables::MapKind::Receive);
    EXPECT_EQ(map.importCsvFile(dir.path() / "zero.csv", english()).error,
              "Cannot read \"" + pathText(dir.path() / "zero.csv") +
                  "\": the file is larger than 64 MiB");
}

} // namespace
} // namespace kw
