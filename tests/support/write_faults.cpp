// Failure injection for writes.
#include "support/write_faults.h"

#include <linux/capability.h>
#include <memory>
#include <set>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kw::test {

namespace fs = std::filesystem;

// Copies of the returned writer share one counter, so the budget covers all files together: with
// 10 bytes and chunks of 6 and 6, the first write takes 6, the second 4 and any later call returns
// 0.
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

// A file is counted each time the written file's name differs from the previous call's, so a file
// written again after another one gets a new index.
ChunkWriter vanishAfterWriting(int nth) {
    // Files are told apart by their names: a FILE closed and the next one opened may share an
    // address.
    struct State {
        fs::path last;
        int index = -1;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    return [state, nth](std::FILE* f, const char* data, std::size_t size) -> std::size_t {
        std::error_code ec;
        std::string name =
            fs::read_symlink("/proc/self/fd/" + std::to_string(::fileno(f)), ec).string();
        // Once unlinked, the link gains this suffix; stripping it keeps the removed file matching
        // `last`, so its later chunks do not advance the index.
        if (const std::string gone = " (deleted)"; name.ends_with(gone))
            name.resize(name.size() - gone.size()); // the file this writer removed
        if (name != state->last) {
            state->last = name;
            ++state->index;
        }
        const std::size_t n = std::fwrite(data, 1, size, f);
        // Removal follows the write, so the chunk's bytes still reach the open file; `done` limits
        // it to one removal.
        if (state->index == nth && !state->done) {
            state->done = true;
            fs::remove(name, ec);
        }
        return n;
    };
}

namespace {

// The calling thread's capabilities, through the system call (no libcap needed).
bool capabilities(__user_cap_data_struct (&data)[2]) {
    // Version 3 fills two 32-bit sets; `data[0]` holds capabilities 0 to 31, where the bits of
    // `kOverrides` lie.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}
bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// True when a new file can be created in `folder`.
bool canCreateIn(const fs::path& folder) {
    const fs::path probe = folder / ".kw_write_probe";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(fs::path folder) : m_folder(std::move(folder)) {
    std::error_code ec;
    // The old bits are kept for the destructor; only read and search are then left for everyone.
    m_perms = fs::status(m_folder, ec).permissions();
    fs::permissions(m_folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    ec);
    // A file that can still be created means the permission bits are ignored, so the effective
    // overrides are dropped and the folder probed again.
    if (canCreateIn(m_folder)) {
        __user_cap_data_struct data[2]{};
        if (capabilities(data)) {
            data[0].effective &= ~kOverrides;
            m_droppedCapabilities = setCapabilities(data);
        }
    }
    m_active = !canCreateIn(m_folder);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_droppedCapabilities) {
        __user_cap_data_struct data[2]{};
        if (capabilities(data)) {
            // Only the bits the permitted set still holds can be made effective again.
            data[0].effective |= data[0].permitted & kOverrides;
            setCapabilities(data);
        }
    }
    std::error_code ec;
    fs::permissions(m_folder, m_perms, ec);
}

bool crashWhileWriting(const std::function<void(const ChunkWriter&)>& write, std::size_t bytes) {
    // Flushed before forking, so output buffered in this process is not written a second time by
    // the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        auto left = std::make_shared<std::size_t>(bytes);
        write([left](std::FILE* f, const char* data, std::size_t size) -> std::size_t {
            const std::size_t n = std::fwrite(data, 1, std::min(size, *left), f);
            *left -= n;
            if (*left == 0) {
                // `_exit` skips the stdio flush, so the file's buffer is flushed here; with 100
                // bytes and chunks of 64, the second call writes 36 and ends the child.
                std::fflush(f);
                ::_exit(0); // the crash: no rename, no clean-up
            }
            return n;
        });
        ::_exit(1); // the write ended before `bytes` bytes: not the case the test wants
    }
    int status = 0;
    // True only when the child stopped through the budget, not when the write finished first.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::set<std::string> writeLeftovers(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    // An unreadable or missing folder stops the loop through `ec` and gives an empty set.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (isWriteLeftover(it->path().filename().string()))
            out.insert(it->path().filename().string());
    return out;
}

} // namespace kw::test
