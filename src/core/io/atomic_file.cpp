// Whole-file writes through a temporary file in the same folder and a rename, the clean-up of
// what an interrupted write left behind, and reads with a size limit.
#include "core/io/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <signal.h>
#include <unistd.h>

namespace kw {

namespace fs = std::filesystem;

std::string pathText(const fs::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::string sizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

constexpr std::string_view kTemporarySuffix = ".kwtmp";
constexpr std::string_view kBackupSuffix = ".kwold";
// parseLeftover strips kTemporarySuffix's length from a name that may end with either suffix, so
// the two suffixes must be the same length.
static_assert(kTemporarySuffix.size() == kBackupSuffix.size());
// No write takes this long: a leftover this old is stale even when its process id is in use.
constexpr auto kLeftoverAge = std::chrono::hours(1);

// Tells this process's files from those of an earlier process that had the same id.
std::uint32_t runToken() {
    // The token is drawn once, on first use, and stays fixed for the process. Every name written
    // in this run carries it, so isStale can tell this run's own files apart.
    static const std::uint32_t token = std::random_device{}();
    return token;
}

// ".<name>.<pid>-<run>-<n><suffix>" beside `path`: hidden, and unique within this run.
fs::path besideName(const fs::path& path, std::string_view suffix) {
    // The counter is shared by all calls and is atomic, so two threads writing beside the same
    // path in one run still get different names.
    static std::atomic<unsigned> counter{0};
    char tag[64];
    // %08x writes the token as exactly eight lower-case hex digits, which parseLeftover requires.
    // For example, pid 4321, token 0x00ab12cd, n 0, path "conf/a.bin" and ".kwtmp" give
    // "conf/.a.bin.4321-00ab12cd-0.kwtmp".
    std::snprintf(tag, sizeof tag, ".%ld-%08x-%u", long(::getpid()), unsigned(runToken()),
                  counter++);
    std::string name = "." + path.filename().native() + tag;
    name += suffix;
    return path.parent_path() / name;
}

// This is what parseLeftover reads back from a name. The counter part is checked but not kept.
struct LeftoverName {
    long pid;
    std::uint32_t run;
};

// The process id and run token of a leftover's name; nullopt for any other name.
std::optional<LeftoverName> parseLeftover(std::string_view name) {
    if (!name.ends_with(kTemporarySuffix) && !name.ends_with(kBackupSuffix))
        return std::nullopt;
    name.remove_suffix(kTemporarySuffix.size());
    // The file name part may itself contain dots, so the tag starts after the last one. A dot at 0
    // means nothing stood before the tag.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view tag = name.substr(dot + 1);
    // pid: decimal digits; run: 8 hexadecimal digits; n: decimal digits.
    const std::size_t first = tag.find('-');
    const std::size_t second = first == std::string_view::npos ? first : tag.find('-', first + 1);
    // The tag needs a pid of 1 to 10 characters, exactly 8 characters between the dashes, and a
    // non-empty counter. For "4321-00ab12cd-0", first is 4 and second is 13, and 13 - 4 = 9.
    if (second == std::string_view::npos || first == 0 || first > 10 || second - first != 9 ||
        second + 1 == tag.size())
        return std::nullopt;
    LeftoverName out{0, 0};
    for (std::size_t i = 0; i < first; ++i) {
        if (tag[i] < '0' || tag[i] > '9')
            return std::nullopt;
        out.pid = out.pid * 10 + (tag[i] - '0');
    }
    for (std::size_t i = first + 1; i < second; ++i) {
        const char c = tag[i];
        // Only lower-case hex is accepted, as besideName writes it, so "00AB12CD" is refused.
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0)
            return std::nullopt;
        out.run = out.run * 16 + std::uint32_t(v);
    }
    for (std::size_t i = second + 1; i < tag.size(); ++i)
        if (tag[i] < '0' || tag[i] > '9')
            return std::nullopt;
    // A pid of 0 is refused because kill with 0 would address the caller's whole process group.
    // Values above INT_MAX do not fit a pid.
    if (out.pid <= 0 || out.pid > INT_MAX)
        return std::nullopt;
    return out;
}

bool processRuns(long pid) {
    // Signal 0 only checks that the process exists. EPERM means it exists but belongs to another
    // user, so it counts as running. Any other failure, such as ESRCH, counts as gone.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool isStale(const LeftoverName& name, const fs::path& file) {
    if (name.pid == long(::getpid()) && name.run == runToken())
        return false; // one of this run's own writes, in progress
    // The same pid with another run token means an earlier process had this id. This process holds
    // the id now, so that earlier one is gone.
    if (name.pid == long(::getpid()) || !processRuns(name.pid))
        return true;
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    // A file of another live process is stale only if it was last written over an hour ago. If the
    // time cannot be read, the file is kept.
    return !ec && fs::file_time_type::clock::now() - written > kLeftoverAge;
}

std::string reason(int err) {
    // errno 0 means the failing call set no code, so a fixed text is used.
    return err ? std::strerror(err) : "write failed";
}

Status cannotWrite(const fs::path& path, const std::string& why) {
    return Status::failure("Cannot write \"" + pathText(path) + "\": " + why);
}

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Writes data to a new temporary file beside `path`; on success `tmp` names it.
Status writeTemporary(const fs::path& path, std::string_view data, const ChunkWriter& writer,
                      Durability durability, fs::path& tmp) {
    tmp = besideName(path, kTemporarySuffix);
    // errno is cleared before each call, so the message reports that call's error and not an older
    // one.
    errno = 0;
    // "x": a file of that name that appeared meanwhile is never written through.
    std::FILE* f = std::fopen(tmp.c_str(), "wbx");
    if (!f)
        return cannotWrite(path, reason(errno));
    std::size_t done = 0;
    int err = 0;
    // Empty data skips the loop and leaves an empty file, which the caller still renames into
    // place.
    while (done < data.size()) {
        errno = 0;
        // When a ChunkWriter is given, it does the writing and may take only part of the rest.
        // Like fwrite, it returns the number of bytes written.
        const std::size_t n = writer ? writer(f, data.data() + done, data.size() - done)
                                     : std::fwrite(data.data() + done, 1, data.size() - done, f);
        // Zero bytes written counts as failure. If errno is not set, the failure is reported as
        // ENOSPC, the full-disk error.
        if (n == 0) {
            err = errno ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (!err && std::fflush(f) != 0)
        err = errno ? errno : EIO;
    // fsync runs only for Synced. EINVAL, which a file that cannot be synced reports, is not
    // treated as failure.
    if (!err && durability == Durability::Synced && ::fsync(fileno(f)) != 0 && errno != EINVAL)
        err = errno;
    // fclose runs even after an error, so the handle is always closed. Its own error is kept only
    // if nothing failed before it.
    if (std::fclose(f) != 0 && !err)
        err = errno ? errno : EIO;
    if (err) {
        // A failed write leaves no temporary file behind.
        removeQuietly(tmp);
        return cannotWrite(path, reason(err));
    }
    return Status::success();
}

// The list is used in messages, for example "\"a\", \"b\"".
std::string quotedList(const std::vector<fs::path>& paths) {
    std::string out;
    for (const fs::path& p : paths)
        out += (out.empty() ? "\"" : ", \"") + pathText(p) + "\"";
    return out;
}

} // namespace

// The name alone decides, so the temporary of a running write also counts.
bool isWriteLeftover(std::string_view fileName) {
    return parseLeftover(fileName).has_value();
}

int removeWriteLeftovers(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // An empty folder, as parent_path gives for a bare file name, means the current folder.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    // An error opening or stepping through the folder just ends the scan, and the count so far is
    // returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::optional<LeftoverName> name = parseLeftover(it->path().filename().native());
        if (!name)
            continue;
        std::error_code e;
        // Only ordinary files: a folder or link of such a name is not ours.
        if (!fs::is_regular_file(it->symlink_status(e)) || !isStale(*name, it->path()))
            continue;
        // If another process removed the file meanwhile, remove returns false and the file is not
        // counted.
        if (fs::remove(it->path(), e))
            ++removed;
    }
    return removed;
}

Status saveFileAtomic(const fs::path& path, std::string_view data, const ChunkWriter& writer) {
    // The data is copied into a PendingFile, and saveFilesAtomic's default durability applies.
    // With a single file, no backups are made.
    return saveFilesAtomic({PendingFile{path, std::string(data)}}, writer);
}

Status replaceWithFile(const fs::path& from, const fs::path& path) {
    // Stale leftovers are cleared from the target's folder first.
    removeWriteLeftovers(path.parent_path());
    std::error_code ec;
    // When both paths are on the same file system, rename replaces path in one step.
    fs::rename(from, path, ec);
    if (!ec)
        return Status::success();
    if (ec != std::errc::cross_device_link)
        return cannotWrite(path, ec.message());
    // Across file systems, from is copied to a temporary beside path and then renamed, so path is
    // never seen half-written. from is removed only afterwards, and a failure to remove it is
    // ignored.
    const fs::path tmp = besideName(path, kTemporarySuffix);
    ec.clear();
    fs::copy_file(from, tmp, ec);
    if (!ec)
        fs::rename(tmp, path, ec);
    if (ec) {
        removeQuietly(tmp);
        return cannotWrite(path, ec.message());
    }
    removeQuietly(from);
    return Status::success();
}

Status saveFilesAtomic(const std::vector<PendingFile>& files, const ChunkWriter& writer,
                       Durability durability) {
    // Each distinct folder is cleared of stale leftovers once, even when several files share it.
    std::vector<fs::path> folders;
    for (const PendingFile& file : files) {
        const fs::path folder = file.path.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            removeWriteLeftovers(folder);
        }
    }

    std::vector<fs::path> temps;
    std::vector<std::optional<fs::path>> backups(files.size());
    // discard removes every temporary and backup made so far and leaves the target paths as they
    // are.
    auto discard = [&temps, &backups] {
        for (const fs::path& t : temps)
            removeQuietly(t);
        for (const std::optional<fs::path>& b : backups)
            if (b)
                removeQuietly(*b);
    };
    // Every new content is written before any target is touched, so a failed write leaves all
    // targets unchanged.
    for (const PendingFile& file : files) {
        fs::path tmp;
        Status s = writeTemporary(file.path, file.data, writer, durability, tmp);
        if (!s.ok()) {
            discard();
            return s;
        }
        temps.push_back(tmp);
    }

    // A single file needs no rollback, because rename either replaces it or leaves the old file.
    if (files.size() == 1) {
        std::error_code ec;
        fs::rename(temps[0], files[0].path, ec);
        if (ec) {
            discard();
            return cannotWrite(files[0].path, ec.message());
        }
        return Status::success();
    }

    // Keeps each existing file under a second name, so that a rename failing half-way can put
    // the earlier ones back. A hard link leaves the file in place meanwhile.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path& path = files[i].path;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(path, ec);
        // A path that does not exist yet gets no backup. A rollback removes the new file instead.
        if (!fs::exists(status))
            continue;
        if (fs::is_directory(status)) {
            discard();
            return cannotWrite(path, std::strerror(EISDIR));
        }
        fs::path backup = besideName(path, kBackupSuffix);
        // For example, if a.bin and b.bin exist, each gets a .kwold link. If renaming b.bin's
        // temporary then fails, a.bin's link is renamed back over a.bin.
        fs::create_hard_link(path, backup, ec);
        if (ec) { // a file system without hard links
            // A symbolic link is copied as the link itself, not as the file it points to.
            ec.clear();
            if (fs::is_symlink(status))
                fs::copy_symlink(path, backup, ec);
            else
                fs::copy_file(path, backup, ec);
        }
        if (ec) {
            removeQuietly(backup);
            discard();
            return cannotWrite(path, "its earlier content cannot be kept aside: " + ec.message());
        }
        backups[i] = std::move(backup);
    }

    // The files are renamed in the order given. On a failure at index i, only the files before i
    // were replaced, and only those are undone.
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        fs::rename(temps[i], files[i].path, ec);
        if (!ec)
            continue;
        Status failed = cannotWrite(files[i].path, ec.message());
        std::vector<fs::path> replaced;
        // For example, with three files where the third rename fails, the first two are put back
        // and the message ends "; none of the 3 files was replaced".
        for (std::size_t j = 0; j < i; ++j) {
            std::error_code e;
            if (backups[j])
                fs::rename(*backups[j], files[j].path, e);
            else
                fs::remove(files[j].path, e);
            // Paths that could not be put back are named in the message. A backup that was renamed
            // back is forgotten, so discard does not try to remove it again.
            if (e)
                replaced.push_back(files[j].path);
            else
                backups[j].reset();
        }
        discard();
        if (replaced.empty())
            failed.error += "; none of the " + std::to_string(files.size()) + " files was replaced";
        else
            failed.error += "; replaced all the same, as their earlier content could not be put "
                            "back: " +
                            quotedList(replaced);
        return failed;
    }
    // Once every rename has succeeded, the backups are dropped. A hard-linked backup only loses
    // its second name.
    for (const std::optional<fs::path>& b : backups)
        if (b)
            removeQuietly(*b);
    return Status::success();
}

bool readFile(const fs::path& path, std::string& out, std::string* error, std::uint64_t maxBytes) {
    // The lambda always returns false and fills error only when the caller passed one.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "Cannot read \"" + pathText(path) + "\": " + why;
        return false;
    };
    // The message is built before reading, so both size checks give the same text.
    const std::string tooLarge = "the file is larger than " + sizeText(maxBytes);
    std::error_code ec;
    // A folder is refused before opening, with EISDIR's text.
    if (fs::is_directory(path, ec))
        return fail(std::strerror(EISDIR));
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return fail(errno ? std::strerror(errno) : "cannot open the file");
    // One read of the size the file has now, then whatever it grew by meanwhile; a device or
    // pipe tells no size and is read in blocks, up to the limit.
    std::string data;
    // If the size cannot be read, ec stays set and data stays empty, so the whole file is read in
    // blocks, still bound by the limit.
    const auto size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    if (!ec && size > maxBytes) {
        std::fclose(f);
        return fail(tooLarge);
    }
    if (!ec)
        data.resize(size);
    // If the file shrank meanwhile, fread returns fewer bytes, and data is cut to what was read.
    std::size_t got = std::fread(data.data(), 1, data.size(), f);
    data.resize(got);
    char chunk[65536];
    bool over = false;
    while (!std::ferror(f) && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // For example, with maxBytes of 1 MiB and a pipe, 16 blocks of 65536 bytes make exactly
        // 1048576, which is allowed. One more byte makes 1048577 and stops the read with the size
        // error.
        if (data.size() + got > maxBytes) {
            over = true;
            break;
        }
        data.append(chunk, got);
    }
    const bool bad = std::ferror(f);
    // errno is taken before fclose can change it.
    const int err = errno;
    std::fclose(f);
    if (over)
        return fail(tooLarge);
    if (bad)
        return fail(std::strerror(err ? err : EIO));
    // out is replaced only on success, so after a failure it keeps what it held.
    out = std::move(data);
    return true;
}

} // namespace kw
