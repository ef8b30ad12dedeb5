// Firmware generation: the S-record patch chain and the start of the serial flash tool.
#include "core/update/firmware_update.h"

#include "core/i18n/text_ids.h"
#include "core/io/atomic_file.h"
#include "core/update/srecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace kw::update {

namespace fs = std::filesystem;

// Returns the position of an exact, whole-name match in kPortNames, or -1 when no name matches.
int portIndex(std::string_view name) {
    for (std::size_t i = 0; i < kPortNames.size(); ++i)
        if (name == kPortNames[i])
            return int(i);
    return -1;
}

std::string firmwareNotFoundMessage(const std::string& firmwareName) {
    return "Error file " + firmwareName + " not found";
}

// Recognises just two messages by exact text comparison: a missing firmware file adds Master_Dir,
// and a missing flash tool adds Program_Dir. Every other message is returned unchanged.
std::string withFolderLookedIn(const std::string& message, const AppState& state) {
    const fs::path* folder = nullptr;
    if (message == firmwareNotFoundMessage(kFirmwareFileName))
        folder = &state.Master_Dir;
    else if (message == kMsgFlashToolNotFound)
        folder = &state.Program_Dir;
    if (!folder)
        return message;
    return message + "\n" + state.strings.format(txt::outcome::kLookedIn, {pathText(*folder)});
}

// `bank` indexes kBankRanges without any check, so callers must pass an index that is already in
// range; insertBank checks it before calling.
std::string bankNotFoundMessage(int bank) {
    return std::string("File ") + kBankRanges[std::size_t(bank)].source +
           " Not Found,Abort Procedure";
}

FirmwarePaths projectFirmwarePaths(const fs::path& projectDir, const fs::path& firmware) {
    FirmwarePaths paths;
    paths.firmware = firmware;
    paths.workDir = projectDir;
    // The result sits in the project folder and is named kNewFilePrefix followed by the firmware's
    // file name.
    paths.result = projectDir / (kNewFilePrefix + pathText(firmware.filename()));
    std::error_code ec;
    // Without a bin folder, binDir stays empty, and insertBank then stops with kMsgBinDirNotFound.
    if (fs::is_directory(projectDir / "bin", ec))
        paths.binDir = projectDir / "bin";
    return paths;
}

FirmwareScreenSetup prepareFirmwareScreen(const AppState& state) {
    FirmwareScreenSetup setup;
    setup.paths = projectFirmwarePaths(state.Project_Dir, state.Master_Dir / kFirmwareFileName);
    std::error_code ec;
    // The screen can run only when the firmware exists as a regular file in the master folder.
    // Otherwise the error names the folder that was searched.
    setup.canExecute = fs::is_regular_file(setup.paths.firmware, ec);
    if (!setup.canExecute)
        setup.error = withFolderLookedIn(firmwareNotFoundMessage(kFirmwareFileName), state);
    return setup;
}

namespace {

// 65536 bytes. This is both the size of the read buffer and the point at which written output is
// flushed.
constexpr std::size_t kBlockSize = std::size_t(1) << 16;
// The most data bytes a record can hold: one below the range may reach this far into it.
constexpr std::uint32_t kMaxRecordData = 255;

// Closes a C file when it goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const fs::path& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

// Hands out the lines of a file without their ends (LF, or CR LF), reading it in blocks. A line
// longer than a block comes in pieces: `first` marks the piece that begins a line, `last` the
// one that ends it. A piece stays valid until the next call.
class LineReader {
public:
    struct Piece {
        std::string_view text;
        bool first = true;
        bool last = true;
    };

    explicit LineReader(std::FILE* file) : m_file(file), m_buffer(kBlockSize) {}

    // Steps in order: a line ending in the buffer is handed out first; at end of file the rest
    // becomes a last line with no LF; a full buffer without an LF is handed out as a piece;
    // otherwise more is read and the search repeats. For example, a 70000-byte line comes out as a
    // first piece of 65535 bytes, then a second piece of 4465 bytes.
    bool next(Piece& piece) {
        for (;;) {
            const char* start = m_buffer.data() + m_begin;
            const std::size_t available = m_end - m_begin;
            if (const void* lf = std::memchr(start, '\n', available)) {
                const std::size_t length = std::size_t(static_cast<const char*>(lf) - start);
                hand(piece, std::string_view(start, length), true);
                m_begin += length + 1;
                return true;
            }
            if (m_eof) {
                // A file that ends with LF therefore yields no extra empty line at the end.
                if (available == 0)
                    return false;
                hand(piece, std::string_view(start, available), true);
                m_begin = m_end;
                return true;
            }
            // This holds only when the whole buffer is unread data without any LF, because fill
            // would otherwise make room first.
            if (m_begin == 0 && m_end == m_buffer.size()) {
                // Keeps the last byte back: it may be the CR of the line's end.
                hand(piece, std::string_view(start, available - 1), false);
                // The withheld byte stays in the buffer. The next fill moves it to the front, so a
                // CR LF split across blocks is still removed.
                m_begin += available - 1;
                return true;
            }
            // fill returns false only on a read error. End of file comes back through `m_eof` on
            // the next round.
            if (!fill())
                return false;
        }
    }

    bool failed() const { return m_failed; }
    std::uint64_t bytesRead() const { return m_read; }

private:
    // A CR is stripped only from a piece that ends its line. A middle piece never ends in the
    // line's CR, because its last byte was held back.
    void hand(Piece& piece, std::string_view text, bool ends) {
        if (ends && !text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        piece = {text, !m_midLine, ends};
        m_midLine = !ends;
    }

    bool fill() {
        // Moves the unread bytes to the front, so the read can fill the whole rest of the fixed
        // buffer.
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        const std::size_t n =
            std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
        m_end += n;
        m_read += n;
        // A read of zero bytes without an error means end of file. fill still returns true so that
        // the remaining data is handed out.
        if (n == 0) {
            if (std::ferror(m_file)) {
                m_failed = true;
                return false;
            }
            m_eof = true;
        }
        return true;
    }

    std::FILE* m_file;
    std::vector<char> m_buffer;
    // The unread data lies in [m_begin, m_end) of `m_buffer`.
    std::size_t m_begin = 0, m_end = 0;
    bool m_eof = false, m_failed = false, m_midLine = false;
    // Counts raw bytes read, including line ends; insertBank uses it for progress.
    std::uint64_t m_read = 0;
};

// Collects output in blocks; `failed` once a write did not go through, with its errno.
class BlockWriter {
public:
    BlockWriter(std::FILE* file, const ChunkWriter& writer) : m_file(file), m_writer(writer) {
        // Data is flushed once it reaches one block, so two blocks cover that block plus one more
        // added text. A larger text simply grows the string.
        m_buffer.reserve(2 * kBlockSize);
    }
    void add(std::string_view text) {
        m_buffer.append(text);
        if (m_buffer.size() >= kBlockSize)
            flush();
    }
    void flush() {
        std::size_t done = 0;
        // A partial write continues from where it stopped. A zero-count write records errno, or
        // ENOSPC when errno is unset, and ends the loop. After that, later flushes only drop their
        // data.
        while (!m_error && done < m_buffer.size()) {
            errno = 0;
            const std::size_t left = m_buffer.size() - done;
            const std::size_t n = m_writer ? m_writer(m_file, m_buffer.data() + done, left)
                                           : std::fwrite(m_buffer.data() + done, 1, left, m_file);
            if (n == 0)
                m_error = errno ? errno : ENOSPC;
            done += n;
        }
        m_buffer.clear();
    }
    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }

private:
    std::FILE* m_file;
    // Held by reference, so the ChunkWriter must outlive this writer. An empty one means fwrite is
    // used instead.
    const ChunkWriter& m_writer;
    std::string m_buffer;
    int m_error = 0;
};

// kMsgNotCreated with the file and the reason on a line of their own.
std::string notCreated(const std::string& detail) {
    return std::string(kMsgNotCreated) + "\n" + detail;
}
std::string notWritten(const fs::path& file, int err) {
    return notCreated("Cannot write \"" + pathText(file) + "\": " + std::strerror(err));
}

std::string hexAddress(std::uint32_t address) {
    char text[16];
    // At least six uppercase hex digits, so 0x8000 is shown as "0x008000".
    std::snprintf(text, sizeof text, "0x%06X", unsigned(address));
    return text;
}

std::string lineMessage(std::size_t line, const std::string& file, const std::string& what) {
    return "Line " + std::to_string(line) + " of " + file + " " + what + ",Abort Procedure";
}

std::string crossingMessage(std::size_t line, const std::string& file, std::size_t bank) {
    // `bank` is zero-based here but is shown one-based in the message.
    const BankRange& range = kBankRanges[bank];
    return lineMessage(line, file,
                       "holds a record that crosses the bounds of bank " +
                           std::to_string(bank + 1) + " (" + hexAddress(range.first) + " to " +
                           hexAddress(range.last) + ")");
}

// What to do with one line of the input.
enum class Action { Copy, Replace, Stop };

struct LineCheck {
    Action action = Action::Copy;
    std::string message;
};

// Decides about one whole line of the input, for the patch of bank `bank`.
LineCheck checkLine(std::string_view line, std::size_t number, const std::string& file,
                    std::size_t bank) {
    // A line that has no record address is copied unchanged.
    const std::optional<std::uint32_t> address = recordAddress(line);
    if (!address)
        return {};
    for (std::size_t k = 0; k < kBankRanges.size(); ++k) {
        const BankRange& range = kBankRanges[k];
        // Only records inside some bank range get a full validation. A valid record of another
        // bank is copied, and only records of `bank` are replaced.
        if (*address >= range.first && *address <= range.last) {
            std::size_t data = 0;
            const RecordFault fault = checkRecord(line, &data);
            if (fault != RecordFault::None)
                return {Action::Stop, lineMessage(number, file,
                                                  std::string("is not a valid S-record: ") +
                                                      recordFaultText(fault))};
            // Computed in 64 bits, so an address near the top of the 32-bit range cannot overflow.
            // Example: with a range ending at 0x1FFF, 16 data bytes at 0x1FF0 end at 0x2000 and
            // pass, while 17 bytes stop the patch.
            if (std::uint64_t(*address) + data > std::uint64_t(range.last) + 1)
                return {Action::Stop, crossingMessage(number, file, k)};
            return {k == bank ? Action::Replace : Action::Copy, {}};
        }
        // The subtraction happens only once `*address` is below `range.first`, so it cannot wrap.
        // Example: with a range starting at 0x1000, 32 bytes at 0x0FF0 reach 0x1010 and stop the
        // patch, while 16 bytes end exactly at 0x1000 and pass.
        if (*address < range.first && range.first - *address <= kMaxRecordData) {
            std::size_t data = 0;
            // A record below the range that fails validation is not stopped here, so it is copied.
            if (checkRecord(line, &data) == RecordFault::None && *address + data > range.first)
                return {Action::Stop, crossingMessage(number, file, k)};
        }
    }
    return {};
}

// The first piece of a line longer than a block: no record is that long.
LineCheck checkLongLine(std::string_view start, std::size_t number, const std::string& file) {
    // Only the start of the line is visible here. Any record address inside a range, or up to 255
    // bytes below one, is refused. std::min keeps the lower bound from wrapping when a range
    // starts below 255.
    const std::optional<std::uint32_t> address = recordAddress(start);
    if (!address)
        return {};
    for (const BankRange& range : kBankRanges)
        if (*address >= range.first - std::min(range.first, kMaxRecordData) &&
            *address <= range.last)
            return {Action::Stop, lineMessage(number, file, "is not a valid S-record: too long")};
    return {};
}

fs::path stageFile(const fs::path& workDir, int stage) {
    // For example, stage 2 gives "B2.sx" in the work folder.
    return workDir / ("B" + std::to_string(stage) + ".sx");
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Any error, such as a missing file, counts as not the same file.
    return fs::equivalent(a, b, ec);
}

} // namespace

// Returns -1 with a message on failure. It returns 1 when the bank's block was put in place of its
// records, and 0 when no record of the bank was found, so the input was copied unchanged.
BankResult insertBank(int bank, const fs::path& output, const fs::path& input,
                      const FirmwarePaths& paths, const PatchProgress& progress,
                      const ChunkWriter& chunkWriter) {
    BankResult r;
    auto stop = [&r](std::string message) {
        r.result = -1;
        r.message = std::move(message);
        return r;
    };
    std::error_code ec;
    if (bank < 0 || std::size_t(bank) >= kBankRanges.size())
        return stop("Bank " + std::to_string(bank + 1) + " is not patched,Abort Procedure");
    if (!fs::is_regular_file(input, ec))
        return stop(kMsgSxNotFound);
    if (paths.result.empty())
        return stop(kMsgNewSxNameMissing);
    if (paths.binDir.empty() || !fs::is_directory(paths.binDir, ec))
        return stop(kMsgBinDirNotFound);
    const BankRange& range = kBankRanges[std::size_t(bank)];
    const fs::path source = paths.binDir / range.source;
    if (!fs::is_regular_file(source, ec))
        return stop(bankNotFoundMessage(bank));
    auto wrongSize = [&range](std::uintmax_t size) {
        return std::string("File ") + range.source + " has " + std::to_string(size) +
               " bytes instead of " + std::to_string(kBankFileSize) + ",Abort Procedure";
    };
    // A bank file of another size is refused before it is read.
    if (const std::uintmax_t size = fs::file_size(source, ec); !ec && size != kBankFileSize)
        return stop(wrongSize(size));
    std::string bytes, readError;
    // The read is limited to kBankFileSize, so the size check after it also catches a file that
    // changed in between.
    if (!readFile(source, bytes, &readError, kBankFileSize))
        return stop(notCreated(readError));
    if (bytes.size() != kBankFileSize)
        return stop(wrongSize(bytes.size()));
    // The S-record lines for the whole bank, with addresses starting at range.first.
    const std::string block = bankSxLines(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), range.first);

    FilePtr in = openFile(input, "rb");
    if (!in)
        return stop(kMsgSxNotFound);
    // A file or link left under the stage's name is removed, not written through; "x" makes
    // sure the file opened is the new one.
    fs::remove(output, ec);
    // Cleared so that a value left over from an earlier call is not reported as the reason.
    errno = 0;
    FilePtr out = openFile(output, "wbx");
    if (!out)
        return stop(notWritten(output, errno ? errno : EIO));
    // Every failure after the output exists closes it and deletes it, so no partial stage file is
    // left.
    auto fail = [&](std::string message) {
        out.reset();
        fs::remove(output, ec);
        return stop(std::move(message));
    };

    const std::uint64_t total = fs::file_size(input, ec);
    const std::string name = pathText(input.filename());
    if (progress)
        progress(bank, 0, total);
    LineReader reader(in.get());
    BlockWriter writer(out.get(), chunkWriter);
    LineReader::Piece piece;
    std::size_t number = 0;
    std::uint64_t reported = 0;
    bool inserted = false;
    bool sawS9 = false;
    while (reader.next(piece)) {
        // Counts lines, not pieces, so messages give line numbers of the input file.
        if (piece.first)
            ++number;
        LineCheck check;
        // Continuation pieces of a long line keep the default Copy.
        if (piece.first && piece.last)
            check = checkLine(piece.text, number, name, std::size_t(bank));
        else if (piece.first)
            check = checkLongLine(piece.text, number, name);
        if (check.action == Action::Stop)
            return fail(check.message);
        if (check.action == Action::Replace) {
            // The block goes where the bank's first record stood. Every later record of that bank
            // is dropped and only counted.
            if (!inserted)
                writer.add(block);
            inserted = true;
            ++r.replaced;
        } else {
            if (piece.first && piece.text.starts_with("S9"))
                sawS9 = true;
            writer.add(piece.text);
            // Every copied line is ended with CR LF, whatever ending it had in the input.
            if (piece.last)
                writer.add("\r\n");
        }
        // bytesRead changes only when the reader refills, so progress is reported at most once per
        // block.
        if (progress && reader.bytesRead() != reported) {
            reported = reader.bytesRead();
            progress(bank, std::min(reported, total), total);
        }
        if (writer.failed())
            break;
    }
    // Writes whatever is still buffered. After a write failure this writes nothing more.
    writer.flush();
    if (reader.failed())
        return fail(notCreated("Cannot read \"" + pathText(input) + "\": " + std::strerror(EIO)));
    if (writer.failed())
        return fail(notWritten(output, writer.error()));
    // Catches errors still held in the C stream's own buffer.
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()))
        return fail(notWritten(output, errno ? errno : EIO));
    // An input without an S9 record is refused, and its copy is deleted.
    if (!sawS9)
        return fail("File " + name + " has no S9 record,Abort Procedure");
    // release hands the stream to fclose, so `fail` does not close it a second time.
    if (std::fclose(out.release()) != 0)
        return fail(notWritten(output, errno ? errno : EIO));
    if (progress)
        progress(bank, total, total);
    r.result = inserted ? 1 : 0;
    return r;
}

PatchReport patchFirmware(const FirmwarePaths& paths, const PatchProgress& progress,
                          const ChunkWriter& writer) {
    PatchReport report;
    // Leftovers from earlier writes in the work folder are removed before any stage is written.
    removeWriteLeftovers(paths.workDir);
    // Stage files are overwritten and deleted, so a firmware file that is one of them is refused
    // before any bank is patched.
    for (int stage = 1; stage <= kPatchStages; ++stage)
        if (sameFile(paths.firmware, stageFile(paths.workDir, stage)))
            report.message = "File " + pathText(paths.firmware.filename()) +
                             " is an intermediate file of the patch,Abort Procedure";
    fs::path current = paths.firmware;
    // Each bank reads the previous stage and writes the next one, starting from the firmware
    // itself. The loop ends at the first failure, so `banks` holds results up to and including the
    // bank that failed.
    for (int bank = 0; report.ok() && bank < int(kBankRanges.size()); ++bank) {
        const fs::path next = stageFile(paths.workDir, bank + 1);
        report.banks.push_back(insertBank(bank, next, current, paths, progress, writer));
        if (report.banks.back().result == -1)
            report.message = report.banks.back().message;
        current = next;
    }
    if (report.ok()) {
        // The unpatched banks 3 and 4 pass the file on under their stage names; the last stage
        // puts it in the place of the result.
        std::error_code ec;
        // Each pass removes the next stage's name and renames the current file to it. The loop
        // ends at stage kPatchStages - 1, and that file then replaces the result.
        for (int stage = int(kBankRanges.size()) + 1; stage < kPatchStages && !ec; ++stage) {
            const fs::path next = stageFile(paths.workDir, stage);
            fs::remove(next, ec);
            fs::rename(current, next, ec);
            current = next;
        }
        // A stage that could not be passed on leaves the result as it was.
        if (ec)
            report.message =
                notCreated("Cannot write \"" + pathText(paths.result) + "\": " + ec.message());
        else if (const Status placed = replaceWithFile(current, paths.result); !placed.ok())
            report.message = notCreated(placed.error);
    }
    // Every stage file is removed at the end, whether the patch succeeded or not, except one that
    // turned out to be the result or the firmware itself.
    for (int stage = 1; stage <= kPatchStages; ++stage) {
        const fs::path file = stageFile(paths.workDir, stage);
        std::error_code ec;
        if (!sameFile(file, paths.result) && !sameFile(file, paths.firmware))
            fs::remove(file, ec);
    }
    return report;
}

// With `oneText`, the path is quoted and followed by the port index in one string, so a result
// "/p/new.sx" on port 2 gives "\"/p/new.sx\" 2". Otherwise the path and the index are two separate
// arguments.
FlashToolCall flashToolCall(const fs::path& programDir, const fs::path& result, int portIndex,
                            bool oneText) {
    FlashToolCall call;
    call.program = programDir / kFlashToolName;
    if (oneText)
        call.parameters = "\"" + pathText(result) + "\" " + std::to_string(portIndex);
    else
        call.arguments = {pathText(result), std::to_string(portIndex)};
    return call;
}

std::string startFlashTool(Launcher& launcher, const fs::path& programDir, const fs::path& result,
                           int portIndex, bool oneText) {
    // Checks run in this order: the result must be a regular file, then the tool must exist. Only
    // then is it started detached, without waiting. An empty string means the tool started.
    std::error_code ec;
    if (!fs::is_regular_file(result, ec))
        return kMsgSxNotFound;
    const FlashToolCall call = flashToolCall(programDir, result, portIndex, oneText);
    if (!fs::exists(call.program, ec))
        return kMsgFlashToolNotFound;
    const bool started =
        oneText ? launcher.startDetached(pathText(call.program), call.parameters)
                : launcher.startDetachedWithArguments(pathText(call.program), call.arguments);
    return started ? std::string() : kMsgFlashToolNotStarted;
}

// Patches with the default writer, then starts the flash tool only if the patch succeeded. Returns
// the first error message, or an empty string.
std::string generateFirmware(Launcher& launcher, const fs::path& programDir,
                             const FirmwarePaths& paths, int portIndex,
                             const PatchProgress& progress, bool oneText) {
    const PatchReport report = patchFirmware(paths, progress);
    if (!report.ok())
        return report.message;
    return startFlashTool(launcher, programDir, paths.result, portIndex, oneText);
}

} // namespace kw::update
