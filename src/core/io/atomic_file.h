// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstddef>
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
// `path`. On any failure the temporary file is removed and `path` is left as it was.
Status saveFileAtomic(const std::filesystem::path& path, std::string_view data,
                      const ChunkWriter& writer = {});

// Synced: each file reaches the disk before it replaces the old one, so the new content
// survives a power cut. Flushed: the file is only handed to the system, which saves the disk
// flushes; readers still never see a half-written file, but a power cut right after the save
// may lose it. Meant for files that are rebuilt on demand, such as compiled images.
enum class Durability { Synced, Flushed };

// Several files replaced together: all are written to temporary files first and renamed into
// place only when every one was written. Returns the first failure.
struct PendingFile {
    std::filesystem::path path;
    std::string data;
};
Status saveFilesAtomic(const std::vector<PendingFile>& files, const ChunkWriter& writer = {},
                       Durability durability = Durability::Synced);

// Reads a whole file; nullopt-like failure is reported through `error`.
bool readFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

// The path as UTF-8 text, for messages.
std::string pathText(const std::filesystem::path& path);

} // namespace kw
