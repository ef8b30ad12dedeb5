// Motorola S-record lines: the checksum, the S2 lines built from a bank file, and the reading of
// one record line with the address width of its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kw::update {

// Sx_Line_Checksum: the two upper-case hexadecimal digits of the checksum of `line`, whose last
// two characters are placeholders: 255 minus the sum modulo 256 of the bytes written from the
// third to the third-last character (count, address and data). Characters that are no
// hexadecimal digits count as 0.
std::string sxLineChecksum(std::string_view line);
// The line with its last two characters replaced by its checksum.
std::string withSxLineChecksum(std::string line);

inline constexpr std::size_t kBankLineBytes = 32;

// The "Bin.sx" lines of a bank: one S2 line per 32 bytes, "S224", the address first + 32 x k in
// six upper-case hexadecimal digits, the 32 bytes in 64 digits and the checksum, each line ended
// by CR LF. A last part shorter than 32 bytes gets a line of its own length.
std::string bankSxLines(std::span<const std::uint8_t> bytes, std::uint32_t firstAddress);

// The address digits of a data record: 4 for S1, 6 for S2, 8 for S3; 0 for any other line.
std::size_t addressDigits(std::string_view line);

// The address of a data record read with the width of its type; nullopt for any other line and
// for a data record too short to hold its address or whose address digits are no hexadecimal.
std::optional<std::uint32_t> recordAddress(std::string_view line);

// What makes a data record line unusable; None for a well-formed one.
enum class RecordFault { None, NonHexDigit, OddDigitCount, TooShort, CountMismatch, WrongChecksum };
const char* recordFaultText(RecordFault fault);

// Checks a data record completely: hexadecimal digits after the type, an even number of them,
// room for count, address and checksum, a count equal to the bytes that follow it, and the
// checksum. `dataBytes` receives the number of data bytes of a well-formed record.
RecordFault checkRecord(std::string_view line, std::size_t* dataBytes = nullptr);

} // namespace kw::update
