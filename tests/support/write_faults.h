// Ways to make a write fail part-way, for the tests that show the earlier file survives: a disk
// that fills up, a folder the process may not write, a temporary file whose rename fails, and a
// process that dies between writing and renaming.
#pragma once

#include "core/io/atomic_file.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace kw::test {

// Writes at most `budget` bytes in total over every file, then reports no progress (a full
// disk: the writer then fails with "No space left on device").
ChunkWriter failAfter(std::size_t budget);

// Writes everything, but unlinks the `nth` file it writes (counted from 0) as soon as its first
// bytes are in: that file's data still goes out, and its rename then fails with "No such file
// or directory", after the renames of the files before it went through.
ChunkWriter vanishAfterWriting(int nth);

// Makes `folder` read-only for this process while it lives. A process running as root ignores
// the permission bits; it then also drops, for the calling thread, the capabilities that let it
// do so. `active()` is false when neither worked (the test should then be skipped).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return m_active; }

private:
    std::filesystem::path m_folder;
    std::filesystem::perms m_perms;
    bool m_droppedCapabilities = false;
    bool m_active = false;
};

// Runs `write` in a child process whose writer ends the process abruptly once `bytes` bytes
// are written, before any rename: what a crash or power cut in the middle of a save leaves
// behind. Returns false when the child could not be run.
bool crashWhileWriting(const std::function<void(const ChunkWriter&)>& write, std::size_t bytes);

// The names of the leftovers of interrupted writes in `folder`.
std::set<std::string> writeLeftovers(const std::filesystem::path& folder);

} // namespace kw::test
