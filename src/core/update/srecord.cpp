// Motorola S-record lines.
#include "core/update/srecord.h"

#include <algorithm>

namespace kw::update {

namespace {

// Indexed by a nibble, so the written digits are always upper case.
constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The caller must keep i + 1 inside the line. A character that is not a hex digit counts as 0 for
// its nibble, so "G5" reads as 5.
int byteAt(std::string_view line, std::size_t i) {
    const int hi = hexValue(line[i]);
    const int lo = hexValue(line[i + 1]);
    return (hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo);
}

void appendHexByte(std::string& out, unsigned value) {
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// Only the low byte of the sum counts: a sum of 0x1F3 keeps 0xF3 (243), and 255 - 243 = 12 is
// written "0C".
std::string checksumText(unsigned sum) {
    std::string out;
    appendHexByte(out, 255 - (sum & 0xFF));
    return out;
}

} // namespace

// The bound i + 3 < size stops the pairs before the last two characters, which are the
// placeholders being replaced.
std::string sxLineChecksum(std::string_view line) {
    unsigned sum = 0;
    for (std::size_t i = 2; i + 3 < line.size(); i += 2)
        sum += unsigned(byteAt(line, i));
    return checksumText(sum);
}

// A line of fewer than two characters has no room for a checksum and is returned as it is.
std::string withSxLineChecksum(std::string line) {
    if (line.size() < 2)
        return line;
    const std::string sum = sxLineChecksum(line);
    line.replace(line.size() - 2, 2, sum);
    return line;
}

std::string bankSxLines(std::span<const std::uint8_t> bytes, std::uint32_t firstAddress) {
    std::string out;
    out.reserve((bytes.size() / kBankLineBytes + 1) * (12 + 2 * kBankLineBytes + 4));
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBankLineBytes) {
        const std::size_t n = std::min(kBankLineBytes, bytes.size() - offset);
        const std::uint32_t address = firstAddress + std::uint32_t(offset);
        // For 32 bytes at 0x388000, count is 36 (0x24), and the line begins "S224388000".
        const unsigned count = unsigned(n) + 4; // address, data and checksum bytes
        // The masks keep the address bytes 16-23, 8-15 and 0-7, so only the low 24 bits of the
        // address are written and summed.
        unsigned sum = count + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF);
        out += "S2";
        appendHexByte(out, count);
        appendHexByte(out, address >> 16);
        appendHexByte(out, address >> 8);
        appendHexByte(out, address);
        for (std::size_t i = 0; i < n; ++i) {
            appendHexByte(out, bytes[offset + i]);
            sum += bytes[offset + i];
        }
        out += checksumText(sum);
        out += "\r\n";
    }
    return out;
}

std::size_t addressDigits(std::string_view line) {
    if (line.size() < 2 || line[0] != 'S')
        return 0;
    switch (line[1]) {
    case '1':
        return 4;
    case '2':
        return 6;
    case '3':
        return 8;
    default:
        return 0;
    }
}

// The address digits follow the type and count at index 4. In "S224388000..." they are "388000",
// which reads as 0x388000.
std::optional<std::uint32_t> recordAddress(std::string_view line) {
    const std::size_t digits = addressDigits(line);
    if (digits == 0 || line.size() < 4 + digits)
        return std::nullopt;
    std::uint32_t address = 0;
    for (std::size_t i = 4; i < 4 + digits; ++i) {
        const int v = hexValue(line[i]);
        if (v < 0)
            return std::nullopt;
        address = address * 16 + std::uint32_t(v);
    }
    return address;
}

const char* recordFaultText(RecordFault fault) {
    switch (fault) {
    case RecordFault::None:
        return "well-formed";
    case RecordFault::NonHexDigit:
        return "a character that is no hexadecimal digit";
    case RecordFault::OddDigitCount:
        return "an odd number of digits";
    case RecordFault::TooShort:
        return "too short";
    case RecordFault::CountMismatch:
        return "a byte count that does not match its length";
    case RecordFault::WrongChecksum:
        return "a wrong checksum";
    }
    return "";
}

// The checks run in this order, and the first failure is reported. A non-data line has 0 address
// digits, so it needs only six characters to pass the length check. Example "S1040000AB50": 12
// characters give (12 - 4) / 2 = 4 bytes, which matches count 04. The sum is 4 + 0 + 0 + 0xAB =
// 175, and 255 - 175 = 0x50, so the checksum holds. dataBytes is then 4 - 2 - 1 = 1.
RecordFault checkRecord(std::string_view line, std::size_t* dataBytes) {
    const std::size_t digits = addressDigits(line);
    for (std::size_t i = 2; i < line.size(); ++i)
        if (hexValue(line[i]) < 0)
            return RecordFault::NonHexDigit;
    if (line.size() % 2 != 0)
        return RecordFault::OddDigitCount;
    if (line.size() < 2 + 2 + digits + 2)
        return RecordFault::TooShort;
    const std::size_t bytes = (line.size() - 4) / 2; // after the count
    if (std::size_t(byteAt(line, 2)) != bytes)
        return RecordFault::CountMismatch;
    unsigned sum = 0;
    // The sum takes the count, address and data pairs and stops before the checksum pair.
    for (std::size_t i = 2; i + 2 < line.size(); i += 2)
        sum += unsigned(byteAt(line, i));
    if (255 - (sum & 0xFF) != unsigned(byteAt(line, line.size() - 2)))
        return RecordFault::WrongChecksum;
    if (dataBytes)
        *dataBytes = bytes - digits / 2 - 1;
    return RecordFault::None;
}

} // namespace kw::update
