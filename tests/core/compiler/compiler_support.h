// Helpers for the compiler tests: a fixed clock, documents built from rows, little-endian reads.
#pragma once

#include "compiler/compiler.h"
#include "services.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kw::compiler::test {

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t = {2024, 3, 1, 14, 5, 9}) : m_time(t) {}
    LocalDateTime now() override { return m_time; }
    std::int64_t tickMs() override { return 0; }
    void sleepMs(int) override {}

private:
    LocalDateTime m_time;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A table document: root element, then one "row" per entry with its attributes in order.
inline std::string tableDocument(const std::string& root, const std::vector<Attributes>& rows) {
    std::string s = "<" + root + ">";
    for (const auto& row : rows) {
        s += "<row";
        for (const auto& [name, value] : row)
            s += " " + name + "=\"" + value + "\"";
        s += "/>";
    }
    s += "</" + root + "><!--SW_VERSION = 2.002-->";
    return s;
}

// A parameter document: root "Par_Gen" with one element per value.
inline std::string parGenDocument(const Attributes& values) {
    std::string s = "<Par_Gen>";
    for (const auto& [name, value] : values)
        s += "<" + name + ">" + value + "</" + name + ">";
    return s + "</Par_Gen>";
}

// What the parameters screen writes for a new project (device without Ethernet port, 2.0A).
inline Attributes newProjectParameters() {
    return {{"Select_Device", "Device Without Ethernet Port"},
            {"BaudRateCAN", "8"},
            {"CANType", "0"},
            {"TimeOut_Data", "1000"},
            {"TO_ModReg", "100"},
            {"Serial", "0"},
            {"Baud_Ser", "7"},
            {"Par_Ser", "0"},
            {"StopBits_Ser", "0"},
            {"IDDev_Ser", "1"},
            {"Read_With_Input_Functions", "0"},
            {"Cancel_Data", "0"},
            {"Can_Data_Inp_Reg", "0"},
            {"Ethernet_IP1", "192"},
            {"Ethernet_IP2", "168"},
            {"Ethernet_IP3", "0"},
            {"Ethernet_IP4", "5"},
            {"Ethernet_SM1", "255"},
            {"Ethernet_SM2", "255"},
            {"Ethernet_SM3", "255"},
            {"Ethernet_SM4", "0"},
            {"Ethernet_GAT1", "192"},
            {"Ethernet_GAT2", "168"},
            {"Ethernet_GAT3", "0"},
            {"Ethernet_GAT4", "1"},
            {"Ethernet_EN_GAT", "0"}};
}

// Replaces (or appends) one value of a parameter list.
inline Attributes withValue(Attributes values, const std::string& name, const std::string& v) {
    for (auto& [n, value] : values)
        if (n == name) {
            value = v;
            return values;
        }
    values.emplace_back(name, v);
    return values;
}
inline Attributes withoutValue(Attributes values, const std::string& name) {
    std::erase_if(values, [&](const auto& p) { return p.first == name; });
    return values;
}

template <typename Bytes> std::uint32_t le(const Bytes& b, std::size_t at, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}
template <typename Bytes> std::uint32_t u8(const Bytes& b, std::size_t at) {
    return le(b, at, 1);
}
template <typename Bytes> std::uint32_t u16(const Bytes& b, std::size_t at) {
    return le(b, at, 2);
}
template <typename Bytes> std::uint32_t u32(const Bytes& b, std::size_t at) {
    return le(b, at, 4);
}

inline const ImageFile& fileNamed(const std::vector<ImageFile>& files, const std::string& name) {
    for (const auto& f : files)
        if (f.name == name)
            return f;
    throw std::runtime_error("no file " + name);
}

} // namespace kw::compiler::test
