// Firmware generation: the patch of banks 1 and 2 into a copy of the S-record firmware, its stops
// and messages, and the start of the flash tool.
#include "core/i18n/text_ids.h"
#include "core/update/firmware_update.h"
#include "core/update/srecord.h"
#include "support/fakes.h"
#include "support/srecord_text.h"
#include "support/test_files.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kw::update {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// Each bank spans 0x4000 bytes: for example, 0x38C000 - 0x388000 = 0x4000 = 16384, the size the
// bank files must have. The end addresses are one past the bank.
constexpr std::uint32_t kBank1 = 0x388000;
constexpr std::uint32_t kBank2 = 0x398000;
constexpr std::uint32_t kBankEnd1 = 0x38C000;
constexpr std::uint32_t kBankEnd2 = 0x39C000;

// Gives fixed bytes for each seed, so bank 1 and bank 2 differ and a swapped bank is caught.
// char() keeps the low 8 bits: for seed 1 and i 0, the byte is 101 >> 3 = 12.
std::string bankBytes(int seed, std::size_t size = 16384) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + std::size_t(seed) * 101) >> 3);
    return bytes;
}

// The S2 lines a bank file becomes, written by the independent test writer.
std::string bankLines(const std::string& bytes, std::uint32_t first) {
    // Makes one S2 record for each 32 bytes, with addresses rising from first by 32. A 16384-byte
    // bank gives 512 lines, the count the reports give as replaced. Bytes past the last full 32
    // are not written.
    std::string text;
    for (std::size_t k = 0; k < bytes.size() / 32; ++k)
        text += test::s2(first + std::uint32_t(32 * k),
                         std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(32 * k),
                                                   bytes.begin() + std::ptrdiff_t(32 * (k + 1)))) +
                "\r\n";
    return text;
}

// Equal texts, or the first line where they differ (a whole firmware is too long to print).
::testing::AssertionResult sameText(const std::string& got, const std::string& expected) {
    // Equal texts pass at once. Otherwise the common prefix is walked, and every '\n' before the
    // first differing byte adds one to the line number.
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::size_t line = 1, at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        if (got[at++] == '\n')
            ++line;
    // Searching back from pos - 1 for '\n' means a difference at a line's first character still
    // shows that line and not the one before it. If the line has no '\n' after it, npos - from is
    // cut to 100 characters by min.
    auto lineAt = [](const std::string& t, std::size_t pos) {
        const std::size_t start = t.rfind('\n', pos == 0 ? 0 : pos - 1);
        const std::size_t from = start == std::string::npos || pos == 0 ? 0 : start + 1;
        return t.substr(from, std::min<std::size_t>(t.find('\n', from) - from, 100));
    };
    return ::testing::AssertionFailure()
           << "sizes " << got.size() << " and " << expected.size() << ", first difference in line "
           << line << ": \"" << lineAt(got, at) << "\" instead of \"" << lineAt(expected, at)
           << "\"";
}

// Ends each record with CR LF, the line end the patch writes.
std::string lines(std::initializer_list<std::string> records) {
    std::string text;
    for (const std::string& r : records)
        text += r + "\r\n";
    return text;
}

// The project is PROJECTS/Plant1, and its bin folder holds bank1.bin and bank2.bin of 16384 bytes
// each. Each test writes the firmware MASTER/fw.sx itself. bank1 and bank2 get their values in the
// constructor, before SetUp writes them.
class FirmwarePatch : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directories(bin());
        writeBytes(bin() / "bank1.bin", bank1);
        writeBytes(bin() / "bank2.bin", bank2);
    }
    fs::path project() const { return dir.path() / "PROJECTS" / "Plant1"; }
    fs::path bin() const { return project() / "bin"; }
    fs::path firmware() const { return dir.path() / "MASTER" / "fw.sx"; }
    fs::path result() const { return project() / "New_fw.sx"; }
    // paths() gives a fresh FirmwarePaths on each call, so a test changes the fields of its own
    // copy when it needs other paths.
    FirmwarePaths paths() const { return projectFirmwarePaths(project(), firmware()); }

    // Entries of the project folder and of its "bin" folder besides the bank files.
    std::set<std::string> leftOver() const {
        // Any entry besides the bank files and the result, such as a stage file B1.sx, shows up
        // here. It returns early when bin is gone, as in the stop case that removes that folder.
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(project()))
            if (e.path().filename() != "bin")
                out.insert(e.path().filename().string());
        if (!fs::exists(bin()))
            return out;
        for (const auto& e : fs::directory_iterator(bin()))
            if (e.path().filename() != "bank1.bin" && e.path().filename() != "bank2.bin")
                out.insert("bin/" + e.path().filename().string());
        return out;
    }

    test::TempDir dir;
    const std::string bank1 = bankBytes(1);
    const std::string bank2 = bankBytes(2);
};

TEST_F(FirmwarePatch, ReplacesBothBankRangesWhereTheirFirstRecordStood) {
    // Bank 1 is covered by S2 records, bank 2 by S3 records; an S1 record at 0x3880 lies in
    // another memory area and stays.
    const std::string s1Record = test::s1(0x3880, test::pattern(0x3880, 32));
    // Bank 2 is built from S3 records with four-byte addresses. The expected text below shows it
    // written back as S2 lines from bankLines.
    std::string bank2Records;
    for (std::uint32_t a = kBank2; a < kBankEnd2; a += 32)
        bank2Records += test::s3(a, test::pattern(a, 32)) + "\r\n";
    // In order: S0, records below bank 1, bank 1, the S1 record, records past bank 1's end, bank
    // 2, then S5 and S9.
    writeBytes(firmware(), lines({test::kS0}) + test::s2Lines(0x387F00, kBank1) +
                               test::s2Lines(kBank1, kBankEnd1) + lines({s1Record}) +
                               test::s2Lines(kBankEnd1, 0x38C100) + bank2Records +
                               lines({"S5030A00F2", test::kS9}));
    // A bank result of 1 means its range was replaced. Replaced 512 is the number of original
    // records dropped: 16384 / 32.
    const PatchReport report = patchFirmware(paths());
    ASSERT_TRUE(report.ok()) << report.message;
    ASSERT_EQ(report.banks.size(), 2u);
    EXPECT_EQ(report.banks[0].result, 1);
    EXPECT_EQ(report.banks[0].replaced, 512u);
    EXPECT_EQ(report.banks[1].result, 1);
    EXPECT_EQ(report.banks[1].replaced, 512u);
    // Each bank's records are swapped for bankLines where they stood. Every other line comes out
    // as it went in, with CR LF.
    EXPECT_TRUE(sameText(readBytes(result()), lines({test::kS0}) + test::s2Lines(0x387F00, kBank1) +
                                                  bankLines(bank1, kBank1) + lines({s1Record}) +
                                                  test::s2Lines(kBankEnd1, 0x38C100) +
                                                  bankLines(bank2, kBank2) +
                                                  lines({"S5030A00F2", test::kS9})));
    // Only New_fw.sx remains, so the stage files are removed after a patch that succeeds.
    EXPECT_EQ(leftOver(), (std::set<std::string>{"New_fw.sx"}));
}

TEST_F(FirmwarePatch, RecordsOfARangeAfterOtherLinesAreLeftOutToo) {
    // The bank goes where the range's first record stood; the later ones are dropped.
    writeBytes(firmware(), lines({test::kS0, test::s2(kBank1 + 0x100, test::pattern(1, 32)),
                                  test::s2(0x100000, test::pattern(2, 32)),
                                  test::s2(kBank1, test::pattern(3, 32)), test::kS9}));
    // insertBank(0, ...) runs bank 1 alone into a chosen output. Both the record at kBank1 + 0x100
    // and the one at kBank1 are in range, so replaced is 2. The 512 new lines take the first one's
    // place, ahead of the 0x100000 record that lay between them.
    const BankResult r = insertBank(0, dir.path() / "out.sx", firmware(), paths());
    ASSERT_EQ(r.result, 1) << r.message;
    EXPECT_EQ(r.replaced, 2u);
    EXPECT_TRUE(sameText(readBytes(dir.path() / "out.sx"),
                         lines({test::kS0}) + bankLines(bank1, kBank1) +
                             lines({test::s2(0x100000, test::pattern(2, 32)), test::kS9})));
}

TEST_F(FirmwarePatch, FirmwareWithoutBank2RecordsGetsBank1Only) {
    // The records run from 0x380000 to 0x390000, covering bank 1 and ending before bank 2 at
    // 0x398000. The output of a run of bank 1 alone is kept to compare with.
    writeBytes(firmware(), test::firmwareText(0x380000, 0x390000));
    const BankResult bank1Only = insertBank(0, dir.path() / "B1_alone.sx", firmware(), paths());
    ASSERT_EQ(bank1Only.result, 1) << bank1Only.message;

    const PatchReport report = patchFirmware(paths());
    ASSERT_TRUE(report.ok()) << report.message;
    // With no records in its range, bank 2 gives result 0 and replaces nothing. The whole report
    // is still ok, and the result equals the bank-1-only output.
    EXPECT_EQ(report.banks[1].result, 0);
    EXPECT_EQ(report.banks[1].replaced, 0u);
    EXPECT_TRUE(sameText(readBytes(result()), readBytes(dir.path() / "B1_alone.sx")));
}

TEST_F(FirmwarePatch, LinesOutsideTheRangesAreCopiedAsTheyAreWithCrLf) {
    // LF line ends, a CR LF one, and a last line without any end all come out with CR LF.
    std::string badChecksum = test::s2(0x100000, test::pattern(0, 32));
    // Flipping the last hex digit spoils only the checksum. Outside the bank ranges this line,
    // like "not a record" and "S2 0 garbage", is copied as it is.
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    writeBytes(firmware(), test::kS0 + "\n" + badChecksum + "\n" + "not a record\r\n" + "\n" +
                               "S2 0 garbage\n" + test::s2(kBank1, test::pattern(0, 32)) + "\n" +
                               test::kS9);
    const PatchReport report = patchFirmware(paths());
    ASSERT_TRUE(report.ok()) << report.message;
    // The empty line stays as an empty CR LF line, and bank 1's single record becomes its 512
    // lines.
    EXPECT_TRUE(sameText(readBytes(result()),
                         lines({test::kS0, badChecksum, "not a record", "", "S2 0 garbage"}) +
                             bankLines(bank1, kBank1) + lines({test::kS9})));
}

TEST_F(FirmwarePatch, LinesLongerThanAReadBlockAreCopiedWhole) {
    // The firmware is read in blocks of 65536 bytes; a line's CR may fall on a block's end.
    std::string fw = lines({test::kS0});
    for (std::size_t length : {65535u, 65536u, 65537u, 200000u})
        fw += std::string(length, 'x') + "\r\n";
    fw += lines({test::s2(kBank1, test::pattern(0, 32)), test::kS9});
    writeBytes(firmware(), fw);
    const PatchReport report = patchFirmware(paths());
    ASSERT_TRUE(report.ok()) << report.message;
    std::string expected = lines({test::kS0});
    for (std::size_t length : {65535u, 65536u, 65537u, 200000u})
        expected += std::string(length, 'x') + "\r\n";
    EXPECT_TRUE(
        sameText(readBytes(result()), expected + bankLines(bank1, kBank1) + lines({test::kS9})));
}

TEST_F(FirmwarePatch, ReportsProgressOfEachBankFromNothingToAll) {
    // From 0x300000 to 0x400000 is 1 MiB of data, 32768 S2 records of 32 bytes, enough for many
    // progress steps per bank.
    writeBytes(firmware(), test::firmwareText(0x300000, 0x400000)); // about 2.5 MB of text
    const std::uint64_t size = fs::file_size(firmware());
    struct Report {
        int bank;
        std::uint64_t done, total;
    };
    std::vector<Report> reports;
    const PatchReport report =
        patchFirmware(paths(), [&](int bank, std::uint64_t done, std::uint64_t total) {
            reports.push_back({bank, done, total});
        });
    ASSERT_TRUE(report.ok()) << report.message;
    for (int bank : {0, 1}) {
        std::vector<Report> mine;
        for (const Report& r : reports)
            if (r.bank == bank)
                mine.push_back(r);
        // For each bank, the reports start at 0 done, end with done equal to total, and never go
        // down.
        ASSERT_GT(mine.size(), 10u) << "bank " << bank; // advances while it reads
        EXPECT_EQ(mine.front().done, 0u);
        EXPECT_EQ(mine.back().done, mine.back().total);
        for (std::size_t i = 1; i < mine.size(); ++i)
            EXPECT_LE(mine[i - 1].done, mine[i].done);
    }
    // Only bank 0's total is checked against the firmware's size. Bank 0's reports come first and
    // bank 1's last, so the banks run one after the other.
    EXPECT_EQ(reports.front().total, size);
    EXPECT_EQ(reports.front().bank, 0);
    EXPECT_EQ(reports.back().bank, 1);
}

// ---- Stops -----------------------------------------------------------------------------------

struct StopCase {
    // arrange sets up the failure on the fixture. message is the exact text returned by both
    // patchFirmware and generateFirmware. banksRun is the number of bank entries in the report,
    // the last one being -1.
    const char* name;
    std::function<void(FirmwarePatch&)> arrange;
    std::string message;
    std::size_t banksRun;
};

class FirmwarePatchStop : public FirmwarePatch, public ::testing::WithParamInterface<StopCase> {};

// Line 1 "S0", lines 2 to 513 bank 1, lines 514 to 1025 bank 2, line 1026 "S9".
std::string goodFirmware() {
    return lines({test::kS0}) + test::s2Lines(kBank1, kBankEnd1) +
           test::s2Lines(kBank2, kBankEnd2) + lines({test::kS9});
}

// The good firmware with its line `line` (1-based) replaced by `text`.
void firmwareWithLine(FirmwarePatch& f, std::size_t line, const std::string& text) {
    std::string fw = goodFirmware();
    std::size_t at = 0;
    for (std::size_t i = 1; i < line; ++i)
        at = fw.find("\r\n", at) + 2;
    fw.replace(at, fw.find("\r\n", at) - at, text);
    writeBytes(f.firmware(), fw);
}

TEST_P(FirmwarePatchStop, KeepsTheEarlierResultRemovesTheStagesAndStartsNoTool) {
    // An earlier result and a ChipLoader.exe are in place, so the stop must come from the patch,
    // not from a missing file or tool.
    writeBytes(result(), "the result of an earlier run");
    writeBytes(dir.path() / "ChipLoader.exe", "#!/bin/sh\n");
    GetParam().arrange(*this);
    test::FakeClock clock;
    test::FakeLauncher launcher;
    launcher.pollsUntilEnd = -1;
    // The patch runs once directly, then through generateFirmware with port index 2. Both give the
    // same message, and the second starts nothing.
    const PatchReport report = patchFirmware(paths());
    EXPECT_EQ(report.message, GetParam().message);
    EXPECT_EQ(report.banks.size(), GetParam().banksRun);
    ASSERT_FALSE(report.banks.empty());
    // The last bank entry is the one that stopped.
    EXPECT_EQ(report.banks.back().result, -1);
    // A stop leaves the earlier result untouched.
    EXPECT_TRUE(sameText(readBytes(result()), "the result of an earlier run"));
    EXPECT_EQ(generateFirmware(launcher, dir.path(), paths(), 2), GetParam().message);
    EXPECT_TRUE(launcher.detached.empty());
    std::set<std::string> left = leftOver();
    // Only New_fw.sx remains, so a stop also removes the stage files.
    EXPECT_EQ(left, (std::set<std::string>{"New_fw.sx"}));
}

// The same record s2 writes, with its last hex digit changed so only the checksum byte is wrong.
std::string wrongChecksum(std::uint32_t address) {
    std::string record = test::s2(address, test::pattern(address, 32));
    record.back() = record.back() == '0' ? '1' : '0';
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwarePatchStop,
    ::testing::Values(
        StopCase{"firmware_missing", [](FirmwarePatch&) {}, "File *.Sx Not Found,Abort Procedure",
                 1},
        StopCase{"bin_folder_missing",
                 [](FirmwarePatch& f) {
                     writeBytes(f.firmware(), goodFirmware());
                     fs::remove_all(f.bin());
                 },
                 "Directory Bin Not Found,Abort Procedure", 1},
        StopCase{"bank1_missing",
                 [](FirmwarePatch& f) {
                     writeBytes(f.firmware(), goodFirmware());
                     fs::remove(f.bin() / "bank1.bin");
                 },
                 "File bank1.bin Not Found,Abort Procedure", 1},
        StopCase{"bank2_missing",
                 [](FirmwarePatch& f) {
                     writeBytes(f.firmware(), goodFirmware());
                     fs::remove(f.bin() / "bank2.bin");
                 },
                 "File bank2.bin Not Found,Abort Procedure", 2},
        StopCase{"bank1_too_short",
                 [](FirmwarePatch& f) {
                     writeBytes(f.firmware(), goodFirmware());
                     writeBytes(f.bin() / "bank1.bin", bankBytes(1, 100));
                 },
                 "File bank1.bin has 100 bytes instead of 16384,Abort Procedure", 1},
        StopCase{"bank2_too_long",
                 [](FirmwarePatch& f) {
                     writeBytes(f.firmware(), goodFirmware());
                     writeBytes(f.bin() / "bank2.bin", bankBytes(2, 16385));
                 },
                 "File bank2.bin has 16385 bytes instead of 16384,Abort Procedure", 2},
        StopCase{"wrong_checksum_in_bank1",
                 [](FirmwarePatch& f) { firmwareWithLine(f, 4, wrongChecksum(kBank1 + 64)); },
                 "Line 4 of fw.sx is not a valid S-record: a wrong checksum,Abort Procedure", 1},
        // Found while bank 1 is patched, so the line is the firmware's own.
        StopCase{"non_hex_digit_in_bank2",
                 [](FirmwarePatch& f) {
                     // Count 0x24, address 0x398000, then a G where a hex digit must stand.
                     firmwareWithLine(f, 600, "S224398000G" + std::string(65, '0'));
                 },
                 "Line 600 of fw.sx is not a valid S-record: a character that is no hexadecimal "
                 "digit,Abort Procedure",
                 1},
        StopCase{"odd_digit_count_in_bank1",
                 [](FirmwarePatch& f) {
                     const std::string r = test::s2(kBank1, test::pattern(0, 32));
                     // Dropping the last character leaves an odd number of hex digits.
                     firmwareWithLine(f, 2, r.substr(0, r.size() - 1));
                 },
                 "Line 2 of fw.sx is not a valid S-record: an odd number of digits,Abort Procedure",
                 1},
        StopCase{"too_short_in_bank1",
                 [](FirmwarePatch& f) { firmwareWithLine(f, 3, "S204388040"); },
                 "Line 3 of fw.sx is not a valid S-record: too short,Abort Procedure", 1},
        StopCase{"count_mismatch_in_bank2",
                 [](FirmwarePatch& f) {
                     // The count 0x25 claims 37 bytes after it, but only 36 follow: 3 of address,
                     // 32 of data and 1 of checksum.
                     firmwareWithLine(f, 514, "S225398000" + std::string(64, '0') + "00");
                 },
                 "Line 514 of fw.sx is not a valid S-record: a byte count that does not match its "
                 "length,Abort Procedure",
                 1},
        StopCase{"record_reaching_into_bank1_from_below",
                 [](FirmwarePatch& f) {
                     // The record at kBank1 - 16 with 32 bytes runs from 0x387FF0 to 0x38800F,
                     // across bank 1's start. It replaces the S0 line.
                     firmwareWithLine(f, 1, test::s2(kBank1 - 16, test::pattern(0, 32)));
                 },
                 "Line 1 of fw.sx holds a record that crosses the bounds of bank 1 (0x388000 to "
                 "0x38BFFF),Abort Procedure",
                 1},
        StopCase{"record_running_past_the_end_of_bank2",
                 [](FirmwarePatch& f) {
                     firmwareWithLine(f, 1025, test::s3(kBankEnd2 - 16, test::pattern(0, 32)));
                 },
                 "Line 1025 of fw.sx holds a record that crosses the bounds of bank 2 (0x398000 to "
                 "0x39BFFF),Abort Procedure",
                 1},
        StopCase{"no_S9_record",
                 [](FirmwarePatch& f) { firmwareWithLine(f, 1026, test::sRecord('8', 0, 3, {})); },
                 "File fw.sx has no S9 record,Abort Procedure", 1},
        StopCase{"line_longer_than_a_block_in_bank1",
                 [](FirmwarePatch& f) {
                     // Unlike the lines of x copied whole above, this line is an S2 record at
                     // 0x388000 inside bank 1, so its length over a block stops the patch.
                     firmwareWithLine(f, 2, "S2FF388000" + std::string(100000, '0'));
                 },
                 "Line 2 of fw.sx is not a valid S-record: too long,Abort Procedure", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw::update

namespace kw::update {
namespace {

// The firmware itself lies in the project under a stage name. It is refused before any stage is
// written, and the file is kept byte for byte.
TEST_F(FirmwarePatch, FirmwareNamedLikeAStageFileIsRefusedAndKept) {
    const fs::path inProject = project() / "B3.sx";
    writeBytes(inProject, goodFirmware());
    FirmwarePaths p = paths();
    p.firmware = inProject;
    const PatchReport report = patchFirmware(p);
    EXPECT_EQ(report.message, "File B3.sx is an intermediate file of the patch,Abort Procedure");
    EXPECT_TRUE(sameText(readBytes(inProject), goodFirmware()));
}

// A project received from someone else may hold links under the stage names: the patch replaces
// them and never writes through them.
TEST_F(FirmwarePatch, LinksUnderTheStageNamesAreNotWrittenThrough) {
    // All four stage names are links to one file outside. Afterwards that file is unchanged, and
    // leftOver shows the links gone.
    writeBytes(firmware(), goodFirmware());
    const fs::path outside = dir.path() / "outside.txt";
    writeBytes(outside, "not the patch's");
    for (const char* stage : {"B1.sx", "B2.sx", "B3.sx", "B4.sx"})
        fs::create_symlink(outside, project() / stage);
    const PatchReport report = patchFirmware(paths());
    EXPECT_TRUE(report.ok()) << report.message;
    EXPECT_EQ(readBytes(outside), "not the patch's");
    EXPECT_EQ(leftOver(), std::set<std::string>{"New_fw.sx"});
}

// With the result elsewhere, leftOver must be empty: no New_fw.sx and no stage file is left in the
// project.
TEST_F(FirmwarePatch, ResultOnAnotherPathIsWrittenThere) {
    writeBytes(firmware(), goodFirmware());
    FirmwarePaths p = paths();
    p.result = dir.path() / "out" / "patched.sx";
    fs::create_directories(p.result.parent_path());
    ASSERT_TRUE(patchFirmware(p).ok());
    EXPECT_TRUE(sameText(readBytes(p.result), lines({test::kS0}) + bankLines(bank1, kBank1) +
                                                  bankLines(bank2, kBank2) + lines({test::kS9})));
    EXPECT_TRUE(leftOver().empty());
}

// The patched copy of a multi-megabyte firmware, checked by srecord's tools: the same memory as
// the firmware with the banks' ranges taken from the bank files, and every checksum valid.
TEST_F(FirmwarePatch, PatchedFirmwareMatchesAnIndependentSRecordTool) {
    // std::system gives 0 only when both srec_cmp and srec_cat are found, and the ASSERT ends the
    // test otherwise.
    ASSERT_EQ(std::system("command -v srec_cmp >/dev/null && command -v srec_cat >/dev/null"), 0)
        << "srecord is missing: tools/install-deps installs it";
    // 3 MiB of S2 records (about 7.5 MB of text), and S1 records of another memory area.
    std::string fw = lines({test::kS0});
    // Eight S1 records, from 0x3800 to 0x38FF.
    for (std::uint32_t a = 0x3800; a < 0x3900; a += 32)
        fw += test::s1(a, test::pattern(a, 32)) + "\r\n";
    fw += test::s2Lines(0x300000, 0x600000) + lines({test::kS9});
    writeBytes(firmware(), fw);
    ASSERT_TRUE(patchFirmware(paths()).ok());

    const std::string d = dir.path().string() + "/";
    const std::string expected = d + "expected.sx";
    // srec_cat builds the expected image: the firmware with both bank ranges excluded (each end is
    // one past the range), plus each bank file read as binary and moved to its bank's start.
    const std::string build = "srec_cat " + firmware().string() +
                              " -exclude 0x388000 0x38C000 -exclude 0x398000 " + "0x39C000 " +
                              bin().string() + "/bank1.bin -binary -offset 0x388000 " +
                              bin().string() + "/bank2.bin -binary -offset 0x398000 -o " + expected;
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    // srec_cmp compares memory contents, not text, so the records may be laid out differently.
    // Exit code 0 means the same memory.
    EXPECT_EQ(std::system(("srec_cmp " + result().string() + " " + expected).c_str()), 0);
    // srec_cmp sees a difference where there is one.
    EXPECT_NE(
        std::system(("srec_cmp " + firmware().string() + " " + expected + " >/dev/null").c_str()),
        0);
}

// ---- Flash tool ------------------------------------------------------------------------------

struct PortCase {
    // A port name and its expected index in kPortNames.
    const char* port;
    int index;
};

class FlashToolStart : public FirmwarePatch, public ::testing::WithParamInterface<PortCase> {};

TEST_P(FlashToolStart, GetsTheNewFileAndThePortIndex) {
    writeBytes(firmware(), goodFirmware());
    writeBytes(dir.path() / "ChipLoader.exe", "#!/bin/sh\n");
    // The index is the position in the list, for example COM3 gives 2.
    const int index = portIndex(GetParam().port);
    EXPECT_EQ(index, GetParam().index);
    const std::string tool = (dir.path() / "ChipLoader.exe").string();
    test::FakeClock clock;
    test::FakeLauncher launcher;
    launcher.pollsUntilEnd = -1;
    // With the last flag false, the result path and the index go as two separate arguments. With
    // it true, they go as one parameter text: the path in double quotes, a space, then the index.
    // Both calls return "" when they succeed.
    EXPECT_EQ(generateFirmware(launcher, dir.path(), paths(), index, {}, false), "");
    EXPECT_EQ(generateFirmware(launcher, dir.path(), paths(), index, {}, true), "");
    EXPECT_EQ(launcher.detached,
              (std::vector<std::string>{
                  tool + "|" + result().string() + "|" + std::to_string(GetParam().index),
                  tool + "|\"" + result().string() + "\" " + std::to_string(GetParam().index)}));
    EXPECT_TRUE(launcher.started.empty()); // never waited for
}

INSTANTIATE_TEST_SUITE_P(Ports, FlashToolStart,
                         ::testing::Values(PortCase{"COM1", 0}, PortCase{"COM3", 2},
                                           PortCase{"COM8", 7}),
                         [](const auto& info) { return std::string(info.param.port); });

TEST(PortIndex, OnlyTheListedNames) {
    // Eight names. An unlisted name, a lower-case one or an empty one gives -1, so the match is
    // exact and case-sensitive.
    EXPECT_EQ(kPortNames.size(), 8u);
    EXPECT_EQ(portIndex("COM9"), -1);
    EXPECT_EQ(portIndex("com3"), -1);
    EXPECT_EQ(portIndex(""), -1);
}

TEST_F(FirmwarePatch, FlashToolStopsWithTheReason) {
    test::FakeClock clock;
    test::FakeLauncher launcher;
    launcher.pollsUntilEnd = -1;
    // The checks run in order: the result file must exist, then ChipLoader.exe in the program
    // folder, then the launcher must start it. Each step has its own message.
    EXPECT_EQ(startFlashTool(launcher, dir.path(), result(), 0),
              "File *.Sx Not Found,Abort Procedure");
    writeBytes(result(), goodFirmware());
    EXPECT_EQ(startFlashTool(launcher, dir.path(), result(), 0),
              "ChipLoader.exe Not Found, Procedure Aborted");
    EXPECT_TRUE(launcher.detached.empty());

    // The tool file exists but the launcher refuses to start it, which gives the third message.
    writeBytes(dir.path() / "ChipLoader.exe", "not a program");
    test::FakeLauncher refusing;
    refusing.startFails = true;
    refusing.pollsUntilEnd = -1;
    EXPECT_EQ(startFlashTool(refusing, dir.path(), result(), 0),
              "ChipLoader.exe could not be started, Procedure Aborted");
}

// ---- Screen set-up ---------------------------------------------------------------------------

TEST(PrepareFirmwareScreen, NeedsTheFirmwareInMaster) {
    test::TempDir dir;
    AppState state;
    state.setProgramDir(dir.path());
    state.strings.setEnglishTexts();
    state.Project_Dir = state.Projects_Dir / "Plant1";
    fs::create_directories(state.Project_Dir);

    // Without SX52917.sx in Master_Dir the screen cannot execute, the error names the folder
    // looked in, and the paths stay empty.
    FirmwareScreenSetup setup = prepareFirmwareScreen(state);
    EXPECT_FALSE(setup.canExecute);
    EXPECT_EQ(setup.error, "Error file SX52917.sx not found\nLooked for in the folder " +
                               pathText(state.Master_Dir));
    EXPECT_TRUE(setup.paths.binDir.empty());

    // With the firmware and the bin folder in place, the paths are filled: the result is the
    // firmware's name with "New_" before it, in the project folder.
    writeBytes(state.Master_Dir / "SX52917.sx", goodFirmware());
    fs::create_directories(state.Project_Dir / "bin");
    setup = prepareFirmwareScreen(state);
    EXPECT_TRUE(setup.canExecute);
    EXPECT_EQ(setup.error, "");
    EXPECT_EQ(setup.paths.firmware, state.Master_Dir / "SX52917.sx");
    EXPECT_EQ(setup.paths.workDir, state.Project_Dir);
    EXPECT_EQ(setup.paths.result, state.Project_Dir / "New_SX52917.sx");
    EXPECT_EQ(setup.paths.binDir, state.Project_Dir / "bin");
}

// A file of the program that is missing is named with the folder where it was looked for, in the
// user's language; the screen's own first line stays as it is, and other stops are left alone.
TEST(WithFolderLookedIn, NamesTheFolderOfAMissingProgramFile) {
    AppState state;
    state.setProgramDir("/opt/kw");
    state.strings.setEnglishTexts();
    // A missing firmware is given Master_Dir, a missing ChipLoader.exe the program folder. The
    // other stops and the empty text come back unchanged.
    EXPECT_EQ(withFolderLookedIn("Error file SX52917.sx not found", state),
              "Error file SX52917.sx not found\nLooked for in the folder " +
                  pathText(state.Master_Dir));
    EXPECT_EQ(withFolderLookedIn("ChipLoader.exe Not Found, Procedure Aborted", state),
              "ChipLoader.exe Not Found, Procedure Aborted\nLooked for in the folder /opt/kw");
    for (const char* other :
         {"File bank1.bin Not Found,Abort Procedure", "Directory Bin Not Found,Abort Procedure",
          "ChipLoader.exe could not be started, Procedure Aborted", ""})
        EXPECT_EQ(withFolderLookedIn(other, state), other);
    // A line "STR<id> = text" for kLookedIn replaces the English line, and %1 takes the folder.
    state.strings.applyLanguageText("STR" + std::to_string(txt::outcome::kLookedIn) +
                                    " = Gesucht im Ordner %1\n");
    EXPECT_EQ(withFolderLookedIn("ChipLoader.exe Not Found, Procedure Aborted", state),
              "ChipLoader.exe Not Found, Procedure Aborted\nGesucht im Ordner /opt/kw");
}

} // namespace
} // namespace kw::update
