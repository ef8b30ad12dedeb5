// Feeds S-record firmware texts and bank files to the firmware patch and checks what it writes:
// every record of the patched firmware inside the bank ranges carries a valid checksum (and every
// record does when every record of the input did), the memory outside the bank ranges equals the
// input's, a bank range holds the bank file wherever the input had a record of it, and the lines
// are those of the input with the range's records replaced where the first of them stood. The
// patch refuses exactly the inputs the rules refuse, and a refused patch leaves the earlier
// result and no intermediate file behind.
// Input: a flag byte, a seed byte for the bank files, then either the firmware text itself or a
// list of operations that build it line by line (records near the range bounds, broken records,
// stray text, S0 and S9 lines).
#include "core/update/firmware_update.h"
#include "support/srecord_text.h"

#include "property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kw::update::kBankRanges;

constexpr std::size_t kLongLine = 65536; // lines this long are read in pieces

// A folder of its own for the whole run.
const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern =
            (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
            "kw_patch_fuzz_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        fs::create_directories(fs::path(pattern) / "bin");
        return fs::path(pattern);
    }();
    return folder;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::size_t digitsOf(std::string_view line) {
    if (line.size() < 2 || line[0] != 'S')
        return 0;
    return line[1] == '1' ? 4 : line[1] == '2' ? 6 : line[1] == '3' ? 8 : 0;
}

// The address of a data record, read with the width of its type.
std::optional<std::uint32_t> addressOf(std::string_view line) {
    const std::size_t digits = digitsOf(line);
    if (digits == 0 || line.size() < 4 + digits)
        return std::nullopt;
    std::uint32_t a = 0;
    for (std::size_t i = 4; i < 4 + digits; ++i) {
        if (hexValue(line[i]) < 0)
            return std::nullopt;
        a = a * 16 + std::uint32_t(hexValue(line[i]));
    }
    return a;
}

struct Record {
    std::uint32_t address;
    std::vector<std::uint8_t> data;
};

// A data record with hexadecimal digits only, a count that matches and a valid checksum.
std::optional<Record> wellFormed(std::string_view line) {
    const std::size_t digits = digitsOf(line);
    if (digits == 0 || line.size() % 2 != 0 || line.size() < 4 + digits + 2)
        return std::nullopt;
    std::vector<unsigned> bytes;
    for (std::size_t i = 2; i < line.size(); i += 2) {
        const int hi = hexValue(line[i]), lo = hexValue(line[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(unsigned(hi * 16 + lo));
    }
    if (bytes[0] != bytes.size() - 1)
        return std::nullopt;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    if ((~sum & 0xFF) != bytes.back())
        return std::nullopt;
    Record r{*addressOf(line), {}};
    for (std::size_t i = 1 + digits / 2; i + 1 < bytes.size(); ++i)
        r.data.push_back(std::uint8_t(bytes[i]));
    return r;
}

// The lines as the patch reads them: split at LF, one CR at the end of each dropped.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.emplace_back(line);
    }
    return out;
}

int rangeOf(std::uint32_t address) {
    for (std::size_t k = 0; k < kBankRanges.size(); ++k)
        if (address >= kBankRanges[k].first && address <= kBankRanges[k].last)
            return int(k);
    return -1;
}

// Whether the rules refuse the firmware: a record in a range that is malformed or ends outside
// it, a well-formed record below a range that reaches into it, or no S9 line.
bool refused(const std::vector<std::string>& lines) {
    bool s9 = false;
    for (const std::string& line : lines) {
        s9 = s9 || line.starts_with("S9");
        const std::optional<std::uint32_t> address = addressOf(line);
        if (!address)
            continue;
        const std::optional<Record> record = wellFormed(line);
        const int k = rangeOf(*address);
        if (k >= 0 && (!record || std::uint64_t(*address) + record->data.size() >
                                      std::uint64_t(kBankRanges[std::size_t(k)].last) + 1))
            return true;
        for (const auto& range : kBankRanges)
            if (record && *address<range.first&& * address + record->data.size()> range.first)
                return true;
    }
    return !s9;
}

// Memory of the well-formed records outside the bank ranges.
std::map<std::uint32_t, std::uint8_t> memoryOutside(const std::vector<std::string>& lines) {
    std::map<std::uint32_t, std::uint8_t> out;
    for (const std::string& line : lines) {
        const std::optional<std::uint32_t> address = addressOf(line);
        if (!address || rangeOf(*address) >= 0)
            continue; // a record accepted in a range ends in it
        if (const std::optional<Record> r = wellFormed(line))
            for (std::size_t i = 0; i < r->data.size(); ++i)
                if (const std::uint32_t a = r->address + std::uint32_t(i); rangeOf(a) < 0)
                    out[a] = r->data[i];
    }
    return out;
}

// Memory of the well-formed records inside bank range k: -1 where no record put a byte.
std::vector<int> memoryInside(const std::vector<std::string>& lines, std::size_t k) {
    const auto& range = kBankRanges[k];
    std::vector<int> out(range.last - range.first + 1, -1);
    for (const std::string& line : lines)
        if (const std::optional<Record> r = wellFormed(line))
            for (std::size_t i = 0; i < r->data.size(); ++i)
                if (const std::uint32_t a = r->address + std::uint32_t(i);
                    a >= range.first && a <= range.last)
                    out[a - range.first] = r->data[i];
    return out;
}

// The lines of bank k's file, written by the independent test writer and checked once per
// content: every record well-formed, together filling the range with the file's bytes.
const std::string& bankBlock(std::size_t k, const std::string& bytes) {
    static std::string cachedBytes[2], cachedBlock[2];
    if (cachedBytes[k] == bytes && !cachedBlock[k].empty())
        return cachedBlock[k];
    std::vector<std::string> lines;
    for (std::size_t offset = 0; offset < bytes.size(); offset += 32)
        lines.push_back(
            kw::test::s2(kBankRanges[k].first + std::uint32_t(offset),
                         std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(offset),
                                                   bytes.begin() + std::ptrdiff_t(offset + 32))));
    for (const std::string& line : lines)
        require(wellFormed(line));
    const std::vector<int> inside = memoryInside(lines, k);
    for (std::size_t i = 0; i < inside.size(); ++i)
        require(inside[i] == int(std::uint8_t(bytes[i])));
    cachedBytes[k] = bytes;
    cachedBlock[k].clear();
    for (const std::string& line : lines)
        cachedBlock[k] += line + "\r\n";
    return cachedBlock[k];
}

std::string bankBytes(unsigned seed, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * (seed | 1) + seed * 7 + (i >> 5)) & 0xFF);
    return bytes;
}

// The firmware text from the operations of the input.
std::string buildFirmware(const std::uint8_t* p, const std::uint8_t* end) {
    static const std::uint32_t kBases[] = {0x388000, 0x38BFFF, 0x398000, 0x39BFFF,
                                           0x387F00, 0x39C000, 0x000000, 0x3880};
    std::string text;
    auto next = [&]() -> std::uint8_t { return p < end ? *p++ : 0; };
    while (p < end) {
        const std::uint8_t op = next();
        std::string line;
        switch (op % 8) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const char type = "123"[next() % 3];
            const int addressBytes = type - '0' + 1;
            const std::uint32_t base = kBases[next() % 8];
            const std::uint32_t address = base + std::uint32_t(std::int32_t(next()) - 128);
            std::vector<std::uint8_t> data(next() % 40);
            for (std::uint8_t& b : data)
                b = next();
            line = kw::test::sRecord(type, address, addressBytes, data);
            if (op % 8 == 3 && !line.empty()) // one character broken
                line[next() % line.size()] = char(next());
            break;
        }
        case 4:
            for (std::uint8_t n = next() % 32; n > 0; --n)
                line += char(next());
            break;
        case 5:
            line = kw::test::kS9;
            break;
        case 6:
            line = kw::test::kS0;
            break;
        case 7: // a run of aligned 32-byte records from one of the bases
            for (std::uint8_t n = next() % 16, b = next() % 8; n > 0; --n) {
                const std::uint32_t a = (kBases[b] & ~31u) + 32u * n;
                line += kw::test::s2(a, kw::test::pattern(a, 32)) + (n > 1 ? "\r\n" : "");
            }
            break;
        }
        text += line + (op & 0x80 ? "\n" : "\r\n");
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const unsigned seed = data[1];
    const std::string firmware =
        (flags & 1) ? std::string(reinterpret_cast<const char*>(data + 2), size - 2)
                    : buildFirmware(data + 2, data + size);
    const std::string bank[2] = {
        bankBytes(seed, (flags & 2) ? seed * 64 : kw::update::kBankFileSize),
        bankBytes(seed + 1, (flags & 4) ? 16385 : kw::update::kBankFileSize)};

    const fs::path& dir = workFolder();
    const fs::path input = dir / "fw.sx";
    writeFile(input, firmware);
    static std::string written[2];
    for (std::size_t k = 0; k < 2; ++k)
        if (written[k] != bank[k]) {
            writeFile(dir / "bin" / kBankRanges[k].source, bank[k]);
            written[k] = bank[k];
        }
    const kw::update::FirmwarePaths paths = kw::update::projectFirmwarePaths(dir, input);
    const std::string earlier = "the earlier result\r\n";
    writeFile(paths.result, earlier);

    const kw::update::PatchReport report = kw::update::patchFirmware(paths);
    for (int stage = 1; stage <= kw::update::kPatchStages; ++stage)
        require(!fs::exists(dir / ("B" + std::to_string(stage) + ".sx")));
    const std::string result = readFile(paths.result);

    const std::vector<std::string> lines = linesOf(firmware);
    for (const std::string& line : lines)
        if (line.size() >= kLongLine - 1)
            return 0; // read in pieces: only the stage files and the earlier result are checked
    const bool wrongBank =
        bank[0].size() != kw::update::kBankFileSize || bank[1].size() != kw::update::kBankFileSize;
    require(report.ok() == (!wrongBank && !refused(lines)));
    if (!report.ok()) {
        require(result == earlier);
        return 0;
    }

    // The expected text: each range's records replaced by the bank's where the first stood.
    std::string expected;
    bool inserted[2] = {false, false};
    for (const std::string& line : lines) {
        const std::optional<std::uint32_t> address = addressOf(line);
        const int k = address ? rangeOf(*address) : -1;
        if (k < 0)
            expected += line + "\r\n";
        else if (!inserted[k])
            expected += bankBlock(std::size_t(k), bank[k]);
        if (k >= 0)
            inserted[k] = true;
    }
    require(result == expected);

    // Every record in a range is well-formed (the bank's, checked in bankBlock), and so is every
    // other record when the input's all were; the memory outside the ranges is the input's.
    const std::vector<std::string> out = linesOf(result);
    bool inputWellFormed = true;
    for (const std::string& line : lines)
        inputWellFormed = inputWellFormed && (!addressOf(line) || wellFormed(line));
    std::size_t inRange = 0;
    for (const std::string& line : out)
        if (const std::optional<std::uint32_t> address = addressOf(line)) {
            if (rangeOf(*address) >= 0)
                ++inRange;
            else
                require(!inputWellFormed || wellFormed(line));
        }
    require(inRange == (std::size_t(inserted[0]) + std::size_t(inserted[1])) *
                           (kw::update::kBankFileSize / 32));
    require(memoryOutside(out) == memoryOutside(lines));
    return 0;
}
