// S-record text for the patch tests, written independently of the patcher: single records with
// any type and address width, and synthetic firmware images of aligned S2 data records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kw::test {

// One record line without its end: "S" type, count, address in `addressBytes` bytes, data,
// checksum (255 minus the byte sum of count, address and data).
inline std::string sRecord(char type, std::uint32_t address, int addressBytes,
                           const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes;
    // Reserved first: GCC 12 at -O3 otherwise sees the first push_back write into no room.
    bytes.reserve(data.size() + 6);
    bytes.push_back(std::uint8_t(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.push_back(std::uint8_t(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    bytes.push_back(std::uint8_t(~sum));
    std::string line = std::string("S") + type;
    char hex[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line;
}

inline std::string s1(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    return sRecord('1', address, 2, data);
}
inline std::string s2(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    return sRecord('2', address, 3, data);
}
inline std::string s3(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    return sRecord('3', address, 4, data);
}
inline const std::string kS0 = sRecord('0', 0, 2, {'F', 'W'});
inline const std::string kS9 = sRecord('9', 0, 2, {});

// `count` bytes of a pattern that differs from record to record.
inline std::vector<std::uint8_t> pattern(std::uint32_t address, std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = std::uint8_t((address + i) * 7 + (address >> 8));
    return data;
}

// S2 records of 32 bytes from `first` up to (not including) `end`, each line ended by `eol`.
inline std::string s2Lines(std::uint32_t first, std::uint32_t end, const char* eol = "\r\n") {
    std::string text;
    text.reserve(std::size_t(end - first) / 32 * 80);
    for (std::uint32_t a = first; a < end; a += 32)
        text += s2(a, pattern(a, 32)) + eol;
    return text;
}

// A firmware image: S0, S2 data records over [first, end), S9.
inline std::string firmwareText(std::uint32_t first, std::uint32_t end, const char* eol = "\r\n") {
    return kS0 + eol + s2Lines(first, end, eol) + kS9 + eol;
}

} // namespace kw::test
