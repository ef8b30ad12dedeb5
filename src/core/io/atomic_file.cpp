// Whole-file writes through a temporary file in the same folder and a rename.
#include "core/io/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kw {

namespace fs = std::filesystem;

std::string pathText(const fs::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

namespace {

fs::path temporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return tmp;
}

std::string reason(int err) {
    return err ? std::strerror(err) : "write failed";
}

// Writes data to a new temporary file beside `path`; on success `tmp` names it.
Status writeTemporary(const fs::path& path, std::string_view data, const ChunkWriter& writer,
                      Durability durability, fs::path& tmp) {
    tmp = temporaryBeside(path);
    errno = 0;
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return Status::failure("Cannot write \"" + pathText(path) + "\": " + reason(errno));
    std::size_t done = 0;
    int err = 0;
    while (done < data.size()) {
        errno = 0;
        const std::size_t n = writer ? writer(f, data.data() + done, data.size() - done)
                                     : std::fwrite(data.data() + done, 1, data.size() - done, f);
        if (n == 0) {
            err = errno ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (!err && std::fflush(f) != 0)
        err = errno ? errno : EIO;
    if (!err && durability == Durability::Synced && ::fsync(fileno(f)) != 0 && errno != EINVAL)
        err = errno;
    if (std::fclose(f) != 0 && !err)
        err = errno ? errno : EIO;
    if (err) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return Status::failure("Cannot write \"" + pathText(path) + "\": " + reason(err));
    }
    return Status::success();
}

} // namespace

Status saveFileAtomic(const fs::path& path, std::string_view data, const ChunkWriter& writer) {
    return saveFilesAtomic({PendingFile{path, std::string(data)}}, writer);
}

Status saveFilesAtomic(const std::vector<PendingFile>& files, const ChunkWriter& writer,
                       Durability durability) {
    std::vector<fs::path> temps;
    auto discard = [&temps] {
        std::error_code ec;
        for (const auto& t : temps)
            fs::remove(t, ec);
    };
    for (const auto& file : files) {
        fs::path tmp;
        Status s = writeTemporary(file.path, file.data, writer, durability, tmp);
        if (!s.ok()) {
            discard();
            return s;
        }
        temps.push_back(tmp);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        fs::rename(temps[i], files[i].path, ec);
        if (ec) {
            for (std::size_t j = i; j < temps.size(); ++j) {
                std::error_code ignore;
                fs::remove(temps[j], ignore);
            }
            return Status::failure("Cannot write \"" + pathText(files[i].path) +
                                   "\": " + ec.message());
        }
    }
    return Status::success();
}

bool readFile(const fs::path& path, std::string& out, std::string* error) {
    auto fail = [&](int err) {
        if (error)
            *error = "Cannot read \"" + pathText(path) +
                     "\": " + (err ? std::strerror(err) : "cannot open the file");
        return false;
    };
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return fail(EISDIR);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return fail(errno);
    // One read of the size the file has now, then whatever it grew by meanwhile.
    std::string data;
    const auto size = fs::file_size(path, ec);
    if (!ec)
        data.resize(size);
    std::size_t got = std::fread(data.data(), 1, data.size(), f);
    data.resize(got);
    char chunk[65536];
    while (!std::ferror(f) && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, got);
    const bool bad = std::ferror(f);
    const int err = errno;
    std::fclose(f);
    if (bad)
        return fail(err ? err : EIO);
    out = std::move(data);
    return true;
}

} // namespace kw
