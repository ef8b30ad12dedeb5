// A whole compilation: the nine files, the C text of the banks, and the all-or-nothing write.
#include "compiler_support.h"
#include "core/compiler/compiler.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

namespace kw::compiler {
namespace {

using namespace test;
namespace fs = std::filesystem;

// A project folder of its own, removed afterwards; the compiler writes into its "bin".
class ProjectFolder {
public:
    // The path of the TempDir member; the bin folder and every document written by a test hang off
    // it, so they last as long as this object.
    const fs::path& dir() const { return m_dir.path(); }
    // Only names the output folder; nothing creates it here, so a test may find it absent, and
    // binFiles handles that case.
    fs::path bin() const { return dir() / "bin"; }
    // Puts a document into the project folder under the given file name; the failure runs use it
    // to break a project after a first good compile.
    void write(const std::string& name, const std::string& text) const {
        writeBytes(dir() / name, text);
    }
    // Every file in "bin" with its content.
    std::map<std::string, std::string> binFiles() const {
        // Keyed by file name only and filled in directory order; a std::map sorts it, so two
        // listings compare equal whenever the same names hold the same content.
        std::map<std::string, std::string> files;
        // An absent bin folder gives an empty map, which is the state before any compile and what
        // a failed first write must leave.
        if (!fs::is_directory(bin()))
            return files;
        for (const auto& e : fs::directory_iterator(bin())) {
            // A folder inside bin is recorded as the marker text <folder> and not descended into,
            // so a test can expect a folder where an image file was.
            if (e.is_directory()) {
                files[e.path().filename().string()] = "<folder>";
                continue;
            }
            std::string data;
            readFile(e.path(), data);
            files[e.path().filename().string()] = data;
        }
        return files;
    }

private:
    TempDir m_dir;
};

// Byte sizes of the eight binary images; bankg.c is text whose length follows the bytes it spells,
// so it is left out. The two ESP32 files add up to the K60 size: 2048 + 71680 = 73728, four and a
// half banks of 16384.
const std::vector<std::pair<std::string, std::size_t>> kBinarySizes{
    {"bank1.bin", 16384},       {"bank2.bin", 16384},        {"bank3.bin", 16384},
    {"bank4.bin", 16384},       {"bank5.bin", 16384},        {"bank_K60.bin", 73728},
    {"bank_ESP32_1.bin", 2048}, {"bank_ESP32_2.bin", 71680},
};

// A minimal project: one receive frame 0x181 of 8 bytes mapped by one row (register 100, position
// 33) and one transmit frame 0x201 of 2 bytes mapped by one row (register 200, position 18); only
// the device kind varies between callers.
DocumentTexts smallProject(const char* device) {
    DocumentTexts t;
    t.parGen = parGenDocument(withValue(newProjectParameters(), "Select_Device", device));
    t.rCobDef = tableDocument("COBID", {{{"CobID", "0x181"}, {"Dimensin", "8"}}});
    t.rInfoCob = tableDocument("RInfoCob", {{{"Index", "100"}, {"NrPdo", "1"}, {"PosComp", "33"}}});
    t.tCobDef = tableDocument("COBID", {{{"CobID", "0x201"}, {"Dimensin", "2"}, {"RTR", "N"}}});
    t.tInfoCob = tableDocument(
        "TInfoCob",
        {{{"Index", "200"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "1"}}});
    return t;
}

// Both device kinds plus two thin projects, one with only ParGen.xml and one with nothing, must
// each yield the nine files in the order of imageFileNames, with fixed sizes and banks 3 to 5 all
// zero.
TEST(Compile, EveryProjectGetsAllNineFilesWithTheirSizes) {
    const std::vector<std::pair<const char*, DocumentTexts>> projects{
        {"without_ethernet", smallProject("Device Without Ethernet Port")},
        {"with_ethernet", smallProject("Device With Ethernet Port")},
        {"only_pargen", DocumentTexts{parGenDocument(newProjectParameters()), {}, {}, {}, {}}},
        {"no_documents", DocumentTexts{}},
    };
    for (const auto& [name, texts] : projects) {
        // Names the project in every failure reported inside this pass of the loop.
        SCOPED_TRACE(name);
        FakeClock clock;
        const CompileResult r = compileTexts(texts, clock);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.files.size(), 9u);
        std::vector<std::string> names;
        for (const auto& f : r.files)
            names.push_back(f.name);
        EXPECT_EQ(names, imageFileNames());
        for (const auto& [file, size] : kBinarySizes)
            EXPECT_EQ(fileNamed(r.files, file).data.size(), size) << file;
        for (const char* zero : {"bank3.bin", "bank4.bin", "bank5.bin"})
            EXPECT_EQ(fileNamed(r.files, zero).data, std::string(16384, '\0')) << zero;
    }
}

// With no tables the images keep their empty patterns, while the parameter block at 16000 and the
// K60 general section are not checked here.
TEST(Compile, ProjectWithOnlyParGenHasEmptyTables) {
    FakeClock clock;
    const CompileResult r =
        compileTexts(DocumentTexts{parGenDocument(newProjectParameters()), {}, {}, {}, {}}, clock);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::string& bank1 = fileNamed(r.files, "bank1.bin").data;
    // The first 4096 bytes of bank 1, the receive frame lookup, are all 0xFF, the value the layout
    // reader treats as an unused entry; from 4096 up to the parameter block at 16000 everything is
    // 0.
    EXPECT_EQ(bank1.substr(0, 4096), std::string(4096, '\xFF'));
    EXPECT_EQ(bank1.substr(4096, 16000 - 4096), std::string(16000 - 4096, '\0'));
    const std::string& k60 = fileNamed(r.files, "bank_K60.bin").data;
    // In bank_K60.bin the tables before the general section at 67584 are 0, and so are the 4096
    // bytes after it, from 69632 to the end at 73728.
    EXPECT_EQ(k60.substr(0, 67584), std::string(67584, '\0'));
    EXPECT_EQ(k60.substr(69632), std::string(4096, '\0'));
}

// bankg.c: the pragma, 1024 lines per bank plus an empty line, the closing pragma, CR LF.
TEST(BankSource, HasTheFixedLineLayoutAndTheBankBytes) {
    FakeClock clock;
    const CompileResult r = compileTexts(smallProject("Device Without Ethernet Port"), clock);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::string& text = fileNamed(r.files, "bankg.c").data;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    std::vector<std::string> lines;
    // Splits on CR LF; the assertion inside fails if any part of the text, the last line included,
    // has no CR LF after it.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 2u + 2u * 1025u);
    // Checks only the first line end; a bare LF further on would stay inside a split line and fail
    // the exact comparison of that line below.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "no bare line feed";
    EXPECT_EQ(lines.front(), "#pragma CONST_SEG SEGMENT0");
    EXPECT_EQ(lines.back(), "#pragma CONST_SEG DEFAULT");
    EXPECT_EQ(lines[1], "const char Bank1 [] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,"
                        " 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,");
    // Bank 2 starts right after bank 1's 1024 lines and its empty line, at index 1 + 1025.
    EXPECT_EQ(lines[1 + 1025].substr(0, 24), "const char Bank2 [] = { ");
    EXPECT_EQ(lines[1025], "") << "empty line after bank 1";
    EXPECT_EQ(lines[2050], "") << "empty line after bank 2";
    // The last data line of each bank closes the array with a brace and semicolon instead of a
    // comma; the last byte of both banks is 0 in this project.
    EXPECT_EQ(lines[1024].substr(lines[1024].size() - 7), " 0x00};");
    EXPECT_EQ(lines[2049].substr(lines[2049].size() - 7), " 0x00};");

    // Every byte of banks 1 and 2, in order.
    for (std::size_t b = 0; b < 2; ++b) {
        const std::string& bank = fileNamed(r.files, "bank" + std::to_string(b + 1) + ".bin").data;
        for (std::size_t line = 0; line < 1024; ++line) {
            const std::string& l = lines[1 + b * 1025 + line];
            const std::string head = line == 0
                                         ? "const char Bank" + std::to_string(b + 1) + " [] = {"
                                         : std::string(17, ' ');
            ASSERT_EQ(l.substr(0, head.size()), head) << "bank " << b + 1 << " line " << line;
            std::string expected = head;
            for (std::size_t c = 0; c < 16; ++c) {
                char item[8];
                // Each byte is a blank, 0x and two upper-case hex digits, 5 characters, so item
                // with its terminator fits in 8.
                std::snprintf(item, sizeof item, " 0x%02X",
                              unsigned(std::uint8_t(bank[line * 16 + c])));
                expected += item;
                // A comma follows every byte except the very last of the bank, which ends the
                // array.
                expected += (line == 1023 && c == 15) ? "};" : ",";
            }
            ASSERT_EQ(l, expected) << "bank " << b + 1 << " line " << line;
        }
    }
}

// Two clocks with the same reading must give identical bytes in all nine files; a different
// reading may change only bank1.bin, 4 bytes at 16020, and bankg.c, which spells bank 1.
TEST(Compile, SameClockGivesSameBytesAndTheClockOnlyChangesDateAndTime) {
    const DocumentTexts t = smallProject("Device With Ethernet Port");
    FakeClock a({2024, 3, 1, 14, 5, 9}), b({2024, 3, 1, 14, 5, 9}), c({2031, 12, 24, 23, 58, 1});
    const CompileResult ra = compileTexts(t, a), rb = compileTexts(t, b), rc = compileTexts(t, c);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(ra.files[i].data, rb.files[i].data) << ra.files[i].name;
        if (ra.files[i].name != "bank1.bin" && ra.files[i].name != "bankg.c") {
            EXPECT_EQ(ra.files[i].data, rc.files[i].data) << ra.files[i].name;
        }
    }
    std::string bank1 = fileNamed(rc.files, "bank1.bin").data;
    // The date word packs day << 11, month << 7 and the year less 2000 in the low 7 bits: clock
    // c's day 24, month 12 and year 31 give 24 * 2048 + 12 * 128 + 31 = 50719.
    EXPECT_EQ(u16(bank1, 16020), 24u * 2048 + 12 * 128 + 31);
    // The time word packs the seconds halved << 11, the minute << 5 and the hour: 1 s, 58 min and
    // 23 h give 0 * 2048 + 58 * 32 + 23 = 1879.
    EXPECT_EQ(u16(bank1, 16022), 0u * 2048 + 58 * 32 + 23);
    // Once clock a's 4 date and time bytes are copied into c's bank 1 the two are equal, so no
    // other byte of bank 1 depends on the clock.
    bank1.replace(16020, 4, fileNamed(ra.files, "bank1.bin").data.substr(16020, 4));
    EXPECT_EQ(bank1, fileNamed(ra.files, "bank1.bin").data);
}

// The folder variant reads the documents from the project folder, creates bin and must write
// exactly what compileTexts gives in memory with the same clock.
TEST(Compile, WritesTheNineFilesAndCreatesTheBinFolder) {
    ProjectFolder p;
    writeProject(p.dir(), smallProject("Device Without Ethernet Port"));
    FakeClock clock;
    const SaveResult r = compileProjectFolder(p.dir(), clock);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.written.size(), 9u);
    EXPECT_EQ(r.written.front(), p.bin() / "bank1.bin");

    const auto files = p.binFiles();
    // Exactly nine entries, so neither a temporary file nor anything else remains beside the
    // images.
    EXPECT_EQ(files.size(), 9u) << "no temporary file left";
    // The same FakeClock as the folder compile, so bank1.bin and bankg.c carry the same date and
    // time.
    const CompileResult inMemory =
        compileTexts(smallProject("Device Without Ethernet Port"), clock);
    for (const auto& f : inMemory.files)
        EXPECT_EQ(files.at(f.name), f.data) << f.name;
}

// One way to make a second compile fail: breakIt changes the project after the first good compile,
// writer when set replaces how chunks reach the file, and messagePart must occur in the error.
struct FailingRun {
    const char* name;
    std::function<void(const ProjectFolder&)> breakIt;
    // An empty function makes the run pass a default-constructed ChunkWriter.
    std::function<ChunkWriter()> writer;
    const char* messagePart;
};

// A failure at any point after the previous run leaves its nine files exactly as they were.
TEST(Compile, AnyFailureLeavesThePreviousImagesUntouched) {
    const std::vector<FailingRun> runs{
        {"frame_without_cobid",
         [](const ProjectFolder& p) {
             p.write("TCobDef.xml", tableDocument("COBID", {{{"Dimensin", "8"}}}));
         },
         {},
         "TCobDef.xml row 1: attribute \"CobID\" is missing"},
        {"malformed_xml",
         [](const ProjectFolder& p) {
             p.write("RInfoCob.xml", "<RInfoCob><row Index=\"1\"></RInfoCob>");
         },
         {},
         "is not well-formed XML"},
        {"capacity",
         [](const ProjectFolder& p) {
             // 251 receive frames, one more than the 250 the bank image keeps, and this project's
             // device kind is the one whose bank image must hold every row.
             std::vector<Attributes> rows(251, Attributes{{"CobID", "1"}, {"Dimensin", "1"}});
             p.write("RCobDef.xml", tableDocument("COBID", rows));
         },
         {},
         "251 rows do not fit"},
        {"write_fails_in_the_fourth_file", [](const ProjectFolder&) {},
         [] {
             // One budget, shared by pointer across every call of this writer, counts bytes over
             // all files: three banks of 16384 fit, then 1000 bytes of bank4.bin, after which each
             // call writes nothing and returns 0, a short write.
             auto budget = std::make_shared<std::size_t>(3 * 16384 + 1000);
             return ChunkWriter([budget](std::FILE* f, const char* data, std::size_t size) {
                 const std::size_t n = std::min(size, *budget);
                 *budget -= n;
                 // Returns how many bytes went to the file; fewer than size signals a failed
                 // write.
                 return n ? std::fwrite(data, 1, n, f) : std::size_t(0);
             });
         },
         "bank4.bin\": "},
        {"target_is_a_folder",
         [](const ProjectFolder& p) {
             // A folder in place of one image makes writing that file fail after the other images
             // could already have gone out.
             fs::remove(p.bin() / "bank_ESP32_2.bin");
             fs::create_directory(p.bin() / "bank_ESP32_2.bin");
         },
         {},
         "bank_ESP32_2.bin"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        ProjectFolder p;
        writeProject(p.dir(), smallProject("Device Without Ethernet Port"));
        FakeClock first({2024, 3, 1, 14, 5, 9});
        // The first compile gives the reference files that every failing run must leave untouched.
        ASSERT_TRUE(compileProjectFolder(p.dir(), first).ok());
        auto before = p.binFiles();

        run.breakIt(p);
        // binFiles reports the new folder as <folder>, so the expected state is adjusted to what
        // breakIt itself changed.
        if (std::string(run.name) == "target_is_a_folder")
            before["bank_ESP32_2.bin"] = "<folder>";
        // A different clock reading, so a write that got through would change bank1.bin and
        // bankg.c and show in the comparison.
        FakeClock second({2025, 6, 2, 8, 0, 0});
        const SaveResult r =
            compileProjectFolder(p.dir(), second, run.writer ? run.writer() : ChunkWriter{});
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(run.messagePart), std::string::npos) << r.error;
        // Nothing is reported as written when the compile fails.
        EXPECT_TRUE(r.written.empty());
        EXPECT_EQ(p.binFiles(), before);
    }
}

TEST(Compile, MalformedDocumentNamesFileAndPositionAndWritesNothing) {
    ProjectFolder p;
    p.write("ParGen.xml", "<Par_Gen>\n<CANType>0</CANType>\n<Serial>1</Serail></Par_Gen>");
    FakeClock clock;
    const SaveResult r = compileProjectFolder(p.dir(), clock);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("ParGen.xml\" is not well-formed XML"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("line 3, column"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(p.bin()));

    // compileTexts also names the document by its file name, here for an unterminated receive
    // frame list, and returns no files.
    const CompileResult m = compileTexts(DocumentTexts{{}, "<COBID><row", {}, {}, {}}, clock);
    EXPECT_NE(m.error.find("\"RCobDef.xml\" is not well-formed XML"), std::string::npos) << m.error;
    EXPECT_TRUE(m.files.empty());
}

TEST(Compile, UnwritableBinFolderIsAnErrorNamingIt) {
    ProjectFolder p;
    // A plain file named bin stands where the output folder goes, so creating the folder fails and
    // the error must hold that path.
    p.write("bin", "a file where the folder should be");
    FakeClock clock;
    const SaveResult r = compileProjectFolder(p.dir(), clock);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(pathText(p.bin())), std::string::npos) << r.error;
}

TEST(Compile, MissingProjectFolderIsAnError) {
    FakeClock clock;
    // This name is expected to be absent from the temp folder; the check below shows the compile
    // did not create it either.
    const fs::path missing = fs::temp_directory_path() / "kw_compiler_no_such_project_folder";
    const SaveResult r = compileProjectFolder(missing, clock);
    EXPECT_EQ(r.error, "The project folder \"" + pathText(missing) + "\" does not exist");
    EXPECT_FALSE(fs::exists(missing));
}

// The own device kind must hold every row; the other kind keeps what fits.
TEST(Compile, CapacityFollowsTheDeviceKind) {
    std::vector<Attributes> rows;
    // 300 receive frames, each 8 bytes long and each with its own Cob-ID.
    for (int i = 0; i < 300; ++i)
        rows.push_back({{"CobID", std::to_string(i)}, {"Dimensin", "8"}});
    DocumentTexts t;
    t.rCobDef = tableDocument("COBID", rows);
    FakeClock clock;

    t.parGen = parGenDocument(newProjectParameters());
    // With the default parameters the error names the bank image's receive frame list, because the
    // bank image cannot hold 300 frames.
    CompileResult r = compileTexts(t, clock);
    EXPECT_NE(r.error.find("receive frame list of the bank image"), std::string::npos) << r.error;

    // Case and surrounding blanks in Select_Device do not matter: this value still selects the
    // device with Ethernet port, for which the bank image may drop rows.
    t.parGen = parGenDocument(
        withValue(newProjectParameters(), "Select_Device", " device with ethernet port "));
    r = compileTexts(t, clock);
    ASSERT_TRUE(r.ok()) << r.error;
    // Offset 16012 of bank 1 holds the receive frame count, cut to 250, while the K60 general
    // section keeps all 300 at its offset 280, 4 bytes wide.
    EXPECT_EQ(u16(fileNamed(r.files, "bank1.bin").data, 16012), 250u);
    EXPECT_EQ(u32(fileNamed(r.files, "bank_K60.bin").data, 67584 + 280), 300u);
}

// A leading node to put before the root of one document; document points at the member of
// DocumentTexts to edit, and each expected entry is a file, an offset, a width in bytes and the
// value read little-endian there.
struct LeadingNodeCase {
    const char* name;
    std::optional<std::string> DocumentTexts::*document;
    const char* before; // placed before the root element
    std::vector<std::tuple<const char*, std::size_t, std::size_t, std::uint32_t>> expected;
    // Makes gtest print the case by its name instead of its bytes.
    friend void PrintTo(const LeadingNodeCase& c, std::ostream* os) { *os << c.name; }
};

class LeadingNode : public ::testing::TestWithParam<LeadingNodeCase> {};

// A node before the root element (a comment or a document type added by hand): the bank image
// reads the root element all the same, while the linear images take that first node as the root
// and so see no rows, and for every value of ParGen.xml the default of a missing element.
TEST_P(LeadingNode, BankImageReadsTheRootElementLinearImagesTheFirstNode) {
    const LeadingNodeCase& c = GetParam();
    DocumentTexts t = smallProject("Device Without Ethernet Port");
    // CANType 1 and BaudRateCAN 5 differ from the values an image falls back to, so reading the
    // edited ParGen and falling back give different bytes, which the pargen case checks.
    t.parGen = parGenDocument(
        withValue(withValue(newProjectParameters(), "CANType", "1"), "BaudRateCAN", "5"));
    // Prepends the node to the chosen document; smallProject fills all five documents, so
    // dereferencing the optional is defined.
    t.*c.document = c.before + *(t.*c.document);
    FakeClock clock;
    const CompileResult r = compileTexts(t, clock);
    ASSERT_TRUE(r.ok()) << r.error;
    for (const auto& [file, offset, width, value] : c.expected)
        EXPECT_EQ(le(fileNamed(r.files, file).data, offset, width), value)
            << file << " @" << offset;
}

// Offset of the general parameter section in bank_K60.bin.
constexpr std::size_t kK60Section = 67584;

// For ParGen the bank keeps bytes 6 and 1 at 16000 and 16001 and a 2.0B record of 0x181 at offset
// 0, while both linear parameter sections show 1000000. For the tables the bank counts stay 1
// while the K60 counts at section offsets 280 to 292 tied to the edited document become 0.
INSTANTIATE_TEST_SUITE_P(
    Documents, LeadingNode,
    ::testing::Values(LeadingNodeCase{"comment_before_pargen",
                                      &DocumentTexts::parGen,
                                      "<!--edited by hand-->",
                                      {{"bank1.bin", 16000, 1, 6},
                                       {"bank1.bin", 16001, 1, 1},
                                       {"bank1.bin", 0, 4, 0x181},
                                       {"bank_K60.bin", kK60Section + 0, 4, 1000000},
                                       {"bank_K60.bin", kK60Section + 24, 4, 1},
                                       {"bank_K60.bin", 0, 4, 0x181},
                                       {"bank_ESP32_1.bin", 0, 4, 1000000}}},
                      LeadingNodeCase{"comment_before_receive_frames",
                                      &DocumentTexts::rCobDef,
                                      "<!--edited by hand-->",
                                      {{"bank1.bin", 16012, 2, 1},
                                       {"bank1.bin", 16016, 2, 1},
                                       {"bank1.bin", 0, 4, 0x181},
                                       {"bank_K60.bin", kK60Section + 280, 4, 0},
                                       {"bank_K60.bin", kK60Section + 288, 4, 0},
                                       {"bank_K60.bin", 0, 4, 0}}},
                      LeadingNodeCase{"doctype_before_receive_map",
                                      &DocumentTexts::rInfoCob,
                                      "<!DOCTYPE RInfoCob>",
                                      {{"bank1.bin", 16016, 2, 1},
                                       {"bank1.bin", 4352, 2, 100},
                                       {"bank_K60.bin", kK60Section + 280, 4, 1},
                                       {"bank_K60.bin", kK60Section + 288, 4, 0}}},
                      LeadingNodeCase{"comment_before_transmit_frames",
                                      &DocumentTexts::tCobDef,
                                      "<!--edited by hand-->",
                                      {{"bank1.bin", 16014, 2, 1},
                                       {"bank2.bin", 0, 4, 0x201},
                                       {"bank_K60.bin", kK60Section + 284, 4, 0},
                                       {"bank_K60.bin", kK60Section + 292, 4, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw::compiler
