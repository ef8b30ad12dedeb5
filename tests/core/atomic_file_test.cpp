// Whole-file writes: a write that fails part-way leaves the old file and no temporary file.
#include "core/io/atomic_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Writes at most `budget` bytes in total, then reports no progress (a full disk).
ChunkWriter failAfter(std::size_t budget) {
    auto left = std::make_shared<std::size_t>(budget);
    return [left](std::FILE* f, const char* data, std::size_t size) -> std::size_t {
        const std::size_t n = std::min(size, *left);
        if (n == 0)
            return 0;
        *left -= n;
        return std::fwrite(data, 1, n, f);
    };
}

class FailingWrite : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FailingWrite, LeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "RCobDef.xml";
    test::writeBytes(path, "old content");
    const std::string data(100, 'n');

    const Status s = saveFileAtomic(path, data, failAfter(GetParam()));

    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find(path.string()), std::string::npos) << s.error;
    EXPECT_EQ(test::readBytes(path), "old content");
    EXPECT_EQ(dir.entries(), std::set<std::string>{"RCobDef.xml"});
}

INSTANTIATE_TEST_SUITE_P(AfterBytes, FailingWrite, ::testing::Values(0u, 1u, 50u, 99u));

TEST(AtomicWrite, ReplacesTheFileAndCreatesANewOne) {
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "a.xml";
    ASSERT_TRUE(saveFileAtomic(path, "first").ok());
    ASSERT_TRUE(saveFileAtomic(path, "second, longer").ok());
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
    EXPECT_TRUE(dir.entries().empty());
}

TEST(AtomicWrite, SeveralFilesAreReplacedAllOrNothing) {
    test::TempDir dir;
    const auto a = dir.path() / "bank1.bin";
    const auto b = dir.path() / "bank2.bin";
    test::writeBytes(a, "old a");
    test::writeBytes(b, "old b");

    // The second file fails after the first was written completely.
    const Status failed = saveFilesAtomic({{a, "new a"}, {b, "new b"}}, failAfter(7));
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error.find("bank2.bin"), std::string::npos) << failed.error;
    EXPECT_EQ(test::readBytes(a), "old a");
    EXPECT_EQ(test::readBytes(b), "old b");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"bank1.bin", "bank2.bin"}));

    ASSERT_TRUE(saveFilesAtomic({{a, "new a"}, {b, "new b"}}).ok());
    EXPECT_EQ(test::readBytes(a), "new a");
    EXPECT_EQ(test::readBytes(b), "new b");
}

TEST(ReadFile, FolderAndMissingFileFailWithTheirName) {
    test::TempDir dir;
    std::string out = "untouched", error;
    EXPECT_FALSE(readFile(dir.path(), out, &error));
    EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
    EXPECT_FALSE(readFile(dir.path() / "none.lng", out, &error));
    EXPECT_NE(error.find("none.lng"), std::string::npos) << error;
    EXPECT_EQ(out, "untouched");
}

} // namespace
} // namespace kw
