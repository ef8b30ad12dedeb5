// Whole-file writes: a write that fails part-way leaves the old file and no temporary file; a
// multi-file replace that fails half-way puts the earlier files back; what a crash leaves behind
// is cleaned up by the next write into that folder and is never taken for a document.
#include "core/i18n/soft_options.h"
#include "core/io/atomic_file.h"
#include "core/project/project_store.h"
#include "support/test_files.h"
#include "support/write_faults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace kw {
namespace {

// The parameter is the byte count passed to test::failAfter. Every value is below the 100 bytes
// written, so each run fails part-way, including before the first byte.
class FailingWrite : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FailingWrite, LeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "RCobDef.xml";
    test::writeBytes(path, "old content");
    const std::string data(100, 'n');

    const Status s = saveFileAtomic(path, data, test::failAfter(GetParam()));

    EXPECT_FALSE(s.ok());
    // The error must name the target path, not a temporary name.
    EXPECT_NE(s.error.find(path.string()), std::string::npos) << s.error;
    EXPECT_EQ(test::readBytes(path), "old content");
    // Only the original name remains, so the temporary file was removed on failure.
    EXPECT_EQ(dir.entries(), std::set<std::string>{"RCobDef.xml"});
}

INSTANTIATE_TEST_SUITE_P(AfterBytes, FailingWrite, ::testing::Values(0u, 1u, 50u, 99u));

TEST(AtomicWrite, ReplacesTheFileAndCreatesANewOne) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "a.xml";
    ASSERT_TRUE(saveFileAtomic(path, "first").ok());
    ASSERT_TRUE(saveFileAtomic(path, "second, longer").ok());
    // Writing empty content is allowed, and after three replacements no extra entries remain.
    ASSERT_TRUE(saveFileAtomic(path, "").ok());
    EXPECT_EQ(test::readBytes(path), "");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"a.xml"});
}

TEST(AtomicWrite, MissingFolderIsAnErrorNamingTheFile) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "no_such_folder" / "Wendrix.xml";
    const Status s = saveFileAtomic(path, "x");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find(path.string()), std::string::npos) << s.error;
    // A failed write creates neither the missing folder nor any file in dir.
    EXPECT_TRUE(dir.entries().empty());
}

TEST(AtomicWrite, SeveralFilesAreReplacedAllOrNothing) {
    test::TempDir dir;
    const auto a = dir.path() / "bank1.bin";
    const auto b = dir.path() / "bank2.bin";
    test::writeBytes(a, "old a");
    test::writeBytes(b, "old b");

    // The second file fails after the first was written completely.
    const Status failed = saveFilesAtomic({{a, "new a"}, {b, "new b"}}, test::failAfter(7));
    EXPECT_FALSE(failed.ok());
    // The error names the file that failed. Both old contents survive, and no temporary or backup
    // entries remain beside them.
    EXPECT_NE(failed.error.find("bank2.bin"), std::string::npos) << failed.error;
    EXPECT_EQ(test::readBytes(a), "old a");
    EXPECT_EQ(test::readBytes(b), "old b");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"bank1.bin", "bank2.bin"}));

    // The same batch without a fault then replaces both files.
    ASSERT_TRUE(saveFilesAtomic({{a, "new a"}, {b, "new b"}}).ok());
    EXPECT_EQ(test::readBytes(a), "new a");
    EXPECT_EQ(test::readBytes(b), "new b");
}

TEST(AtomicWrite, FailedRenameAfterOthersPutsTheEarlierFilesBack) {
    test::TempDir dir;
    std::vector<PendingFile> files;
    for (const char* name : {"bank1.bin", "bank2.bin", "bankg.c"}) {
        test::writeBytes(dir.path() / name, std::string("old ") + name);
        files.push_back({dir.path() / name, std::string("new ") + name});
    }
    // bank_K60.bin had no earlier version, so putting things back means it must not exist
    // afterwards, as the entries check confirms.
    files.push_back({dir.path() / "bank_K60.bin", "new, there was none"});

    // The last file's rename fails after the three before it replaced theirs.
    const Status s = saveFilesAtomic(files, test::vanishAfterWriting(3));

    // The message names the file whose rename failed, gives the system's reason, and states that
    // none of the 4 files was replaced, even though three renames had already happened.
    EXPECT_EQ(s.error, "Cannot write \"" + pathText(dir.path() / "bank_K60.bin") +
                           "\": No such file or directory; none of the 4 files was replaced");
    EXPECT_EQ(test::readBytes(dir.path() / "bank1.bin"), "old bank1.bin");
    EXPECT_EQ(test::readBytes(dir.path() / "bank2.bin"), "old bank2.bin");
    EXPECT_EQ(test::readBytes(dir.path() / "bankg.c"), "old bankg.c");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"bank1.bin", "bank2.bin", "bankg.c"}));
}

TEST(AtomicWrite, FolderInThePlaceOfALaterFileStopsBeforeAnyRename) {
    test::TempDir dir;
    test::writeBytes(dir.path() / "a.bin", "old a");
    test::writeBytes(dir.path() / "b.bin" / "inside", "kept");
    // b.bin is a folder that holds a file. The batch is refused before a.bin is renamed, and the
    // folder and its content stay as they were.
    const Status s =
        saveFilesAtomic({{dir.path() / "a.bin", "new a"}, {dir.path() / "b.bin", "b"}});
    EXPECT_EQ(s.error, "Cannot write \"" + pathText(dir.path() / "b.bin") + "\": Is a directory");
    EXPECT_EQ(test::readBytes(dir.path() / "a.bin"), "old a");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.bin", "b.bin", "b.bin/inside"}));
}

TEST(AtomicWrite, LinkInThePlaceOfTheFileIsReplacedNotWrittenThrough) {
    test::TempDir dir;
    const auto outside = dir.path() / "outside.txt";
    test::writeBytes(outside, "not ours");
    // RCobDef.xml is a link to outside.txt. Saving replaces the link itself with a plain file, and
    // the linked file keeps its content.
    std::filesystem::create_symlink(outside, dir.path() / "RCobDef.xml");
    ASSERT_TRUE(saveFileAtomic(dir.path() / "RCobDef.xml", "<COBID/>").ok());
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "RCobDef.xml"));
    EXPECT_EQ(test::readBytes(dir.path() / "RCobDef.xml"), "<COBID/>");
    EXPECT_EQ(test::readBytes(outside), "not ours");
}

// A leftover of an interrupted write by process `pid`, `age` old.
std::filesystem::path leftover(const std::filesystem::path& folder, const std::string& document,
                               long pid, std::chrono::minutes age = {}) {
    // The name is a dot, the document name, a dot, the pid, a lower-case hex token, a counter and
    // .kwtmp. last_write_time is then set back by age so a leftover can look old.
    const auto path = folder / ("." + document + "." + std::to_string(pid) + "-0badf00d-3.kwtmp");
    test::writeBytes(path, "half a document");
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    return path;
}

TEST(WriteLeftovers, NamesAreOursAndNothingElse) {
    // Both .kwtmp and .kwold endings are accepted, and so is an empty document name.
    for (const char* name : {".RCobDef.xml.123-0badf00d-0.kwtmp", ".bank1.bin.9-abcdef01-12.kwold",
                             "..1-00000000-0.kwtmp"})
        EXPECT_TRUE(isWriteLeftover(name)) << name;
    // Each rejected name breaks one rule: no leading dot or wrong ending, no counter, pid 0,
    // upper-case hex, an empty counter, an 11-digit pid, or text after the ending.
    for (const char* name :
         {"RCobDef.xml", "RCobDef.xml.tmp", "notes.kwtmp", ".a.123-0badf00d.kwtmp",
          ".a.0-0badf00d-1.kwtmp", ".a.12-0BADF00D-1.kwtmp", ".a.12-0badf00d-.kwtmp",
          ".a.99999999999-0badf00d-1.kwtmp", ".a.1-0badf00d-1.kwtmp.xml"})
        EXPECT_FALSE(isWriteLeftover(name)) << name;
}

TEST(WriteLeftovers, CrashBetweenWriteAndRenameIsCleanedUpByTheNextWrite) {
    test::TempDir dir;
    const auto document = dir.path() / "RCobDef.xml";
    test::writeBytes(document, "earlier");
    // The write is cut off part-way, so the document keeps its earlier text and exactly one
    // leftover remains.
    ASSERT_TRUE(test::crashWhileWriting(
        [&](const ChunkWriter& writer) { saveFileAtomic(document, "the new list", writer); }, 12));
    EXPECT_EQ(test::readBytes(document), "earlier");
    ASSERT_EQ(test::writeLeftovers(dir.path()).size(), 1u);

    // Any later write into the folder removes it.
    ASSERT_TRUE(saveFileAtomic(dir.path() / "TCobDef.xml", "<COBID/>").ok());
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"RCobDef.xml", "TCobDef.xml"}));
}

TEST(WriteLeftovers, OnlyThoseOfEndedProcessesOrOlderThanAnHourGo) {
    test::TempDir dir;
    // Process 1 always runs; the parent of the test runs as long as the test.
    const auto running = leftover(dir.path(), "ParGen.xml", long(::getppid()));
    // Process 1 is running, but this file is 61 minutes old, past the hour limit, so it is
    // removed.
    const auto runningOld = leftover(dir.path(), "RCobDef.xml", 1, std::chrono::minutes(61));
    // This pid is alive, yet its leftover is expected to go: the count of 2 is runningOld plus
    // this one.
    const auto earlierRunOfThisId = leftover(dir.path(), "TCobDef.xml", long(::getpid()));
    // A file with the ending but not the name shape, and a folder with a leftover's name, are both
    // left alone.
    test::writeBytes(dir.path() / "notes.kwtmp", "not ours");
    std::filesystem::create_directory(dir.path() / ".bin.2-0badf00d-1.kwtmp");

    // The return value is the number of leftovers removed.
    EXPECT_EQ(removeWriteLeftovers(dir.path()), 2);
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_FALSE(std::filesystem::exists(runningOld));
    EXPECT_FALSE(std::filesystem::exists(earlierRunOfThisId));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.kwtmp"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / ".bin.2-0badf00d-1.kwtmp"));
}

TEST(WriteLeftovers, AreNeverTakenForProjectsOrLanguages) {
    test::TempDir dir;
    const auto projects = dir.path() / "PROJECTS";
    const auto languages = dir.path() / "LANGUAGE";
    std::filesystem::create_directories(projects / "Plant1");
    test::writeBytes(languages / "Deutsch.lng", "STR1 = Datei");
    ASSERT_TRUE(test::crashWhileWriting(
        [&](const ChunkWriter& w) { saveFileAtomic(languages / "Espanol.lng", "STR1 = x", w); },
        8));
    // A crashed write leaves one leftover in each folder, one beside a language file and one where
    // a project entry would be.
    ASSERT_TRUE(test::crashWhileWriting(
        [&](const ChunkWriter& w) { saveFileAtomic(projects / "Plant2", "half", w); }, 4));
    ASSERT_EQ(test::writeLeftovers(languages).size(), 1u);
    ASSERT_EQ(test::writeLeftovers(projects).size(), 1u);

    // The listings show only real entries, never the leftovers.
    EXPECT_EQ(listProjects(projects), std::vector<std::string>{"Plant1"});
    EXPECT_EQ(listLanguageFiles(languages), std::vector<std::string>{"Deutsch.lng"});
}

TEST(ReadFile, LargerThanTheLimitIsRefusedWithTheSize) {
    test::TempDir dir;
    const auto big = dir.path() / "big.lng";
    test::writeBytes(big, std::string(1025, 'x'));
    std::string out = "untouched", error;
    // One byte over the limit is refused, and the limit appears in the message. A file exactly at
    // the limit is read.
    EXPECT_FALSE(readFile(big, out, &error, 1024));
    EXPECT_EQ(error, "Cannot read \"" + pathText(big) + "\": the file is larger than 1024 bytes");
    EXPECT_TRUE(readFile(big, out, &error, 1025));
    EXPECT_EQ(out.size(), 1025u);

    // A device tells no size: it is read up to the limit and refused.
    EXPECT_FALSE(readFile("/dev/zero", out, &error, std::uint64_t(1) << 20));
    // A limit of 1 << 20 is shown as "1 MiB" rather than as a byte count.
    EXPECT_EQ(error, "Cannot read \"/dev/zero\": the file is larger than 1 MiB");
}

TEST(ReadFile, FolderAndMissingFileFailWithTheirName) {
    test::TempDir dir;
    std::string out = "untouched", error;
    EXPECT_FALSE(readFile(dir.path(), out, &error));
    EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
    EXPECT_FALSE(readFile(dir.path() / "none.lng", out, &error));
    EXPECT_NE(error.find("none.lng"), std::string::npos) << error;
    // Every failed read leaves out as it was.
    EXPECT_EQ(out, "untouched");
}

} // namespace
} // namespace kw
