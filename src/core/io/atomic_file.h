// Whole-file writes that never leave a half-written file behind, and bounded whole-file reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// Empty message means success; otherwise the message names the file and the reason.
struct Status {
    std::string error;
    bool ok() const { return error.empty(); }
    static Status success() { return {}; }
    static Status failure(std::string message) { return {std::move(message)}; }
};

// Writes up to `size` bytes and returns how many were written; tests replace it to make a
// write fail part-way.
using ChunkWriter = std::function<std::size_t(std::FILE*, const char*, std::size_t)>;

// Writes `data` to a temporary file in the folder of `path`, flushes it and renames it over
// `path`. On any failure the temporary file is removed and `path` is left as it was. A `path`
// that is a symbolic link is replaced by an ordinary file: the file it pointed to is never
// written.
Status saveFileAtomic(const std::filesystem::path& path, std::string_view data,
                      const ChunkWriter& writer = {});

// Puts the finished file `from` in the place of `path` at once, as saveFileAtomic would: a
// rename, or when `path` lies on another file system, a copy beside it renamed over it. On a
// failure `path` is left as it was and `from` stays.
Status replaceWithFile(const std::filesystem::path& from, const std::filesystem::path& path);

// Synced: each file reaches the disk before it replaces the old one, so the new content
// survives a power cut. Flushed: the file is only handed to the system, which saves the disk
// flushes; readers still never see a half-written file, but a power cut right after the save
// may lose it. Meant for files that are rebuilt on demand, such as compiled images.
enum class Durability { Synced, Flushed };

// Several files replaced together: all are written to temporary files first, every existing
// one is kept under a backup name (a hard link, so it never goes missing), and only then are
// they renamed into place. When a rename fails, the files already replaced get their earlier
// content back, and the message says so; should that fail too, it names the files that were
// replaced and where their earlier content was kept. Returns the first failure.
struct PendingFile {
    std::filesystem::path path;
    std::string data;
};
Status saveFilesAtomic(const std::vector<PendingFile>& files, const ChunkWriter& writer = {},
                       Durability durability = Durability::Synced);

// A temporary or backup file of our writes, by its name alone: "<file>.<pid>-<run>-<n>.kwtmp"
// or ".kwold". Such names never end in a document's, language file's or image's extension.
bool isWriteLeftover(std::string_view fileName);

// Removes, from `folder`, the temporary and backup files that writes interrupted by a crash left
// behind: those of a process that no longer runs, and any older than an hour. Runs before every
// write into a folder; returns how many files it removed.
int removeWriteLeftovers(const std::filesystem::path& folder);

// The most that readFile takes by default: far more than any document, language file, CSV
// export or image of a real project, and little enough to read into memory.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t(64) << 20;

// Reads a whole file of at most `maxBytes` bytes. A folder, a file that cannot be opened or
// read, and a larger file (a device such as /dev/zero included) fail with a message naming the
// file and the reason in `error`; `out` is then unchanged.
bool readFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr,
              std::uint64_t maxBytes = kMaxReadBytes);

// "64 MiB", "16384 bytes": a size limit for messages.
std::string sizeText(std::uint64_t bytes);

// The path as UTF-8 text, for messages.
std::string pathText(const std::filesystem::path& path);

} // namespace kw
