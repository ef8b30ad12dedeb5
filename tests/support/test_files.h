// File helpers shared by the tests: fixture paths, whole-file reads and writes, and a scratch
// folder removed with everything in it.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace kw::test {

// A file or folder under tests/fixtures.
std::filesystem::path fixture(const std::string& relative);

// The file's bytes; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& path);

// Writes the file, creating its folder first when missing.
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// Copies the files directly inside `from` into `to`, creating it when missing.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

    // Every entry below the folder, as paths relative to it.
    std::set<std::string> entries() const;

private:
    std::filesystem::path m_path;
};

} // namespace kw::test
