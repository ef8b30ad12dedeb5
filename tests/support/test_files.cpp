// File helpers of the tests.
#include "support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kw::test {

std::filesystem::path fixture(const std::string& relative) {
    // KW_FIXTURES_DIR must be defined as a macro when this file is compiled.
    return std::filesystem::path(KW_FIXTURES_DIR) / relative;
}

std::string readBytes(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Errors from creating the folder are discarded in `ec`, and a failed write is not reported
    // either.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    // Copies only regular files at the top level and skips subfolders; copy_file with default
    // options fails if a target file already exists.
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kw_test_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the buffer is read back into m_path; a
    // failure ends the test process.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::set<std::string> TempDir::entries() const {
    std::set<std::string> out;
    // Directories are listed as well as files, as paths relative to the temporary folder, for
    // example "bin" and "bin/bank1".
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_path))
        out.insert(std::filesystem::relative(e.path(), m_path).string());
    return out;
}

} // namespace kw::test
