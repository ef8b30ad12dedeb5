// Helpers for the compiler tests: a fixed clock, documents built from rows, little-endian reads.
#pragma once

#include "core/compiler/compiler.h"
#include "core/services.h"
#include "support/project_documents.h"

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

using kw::test::Attributes;
using kw::test::newProjectParameters;
using kw::test::parGenDocument;
using kw::test::tableDocument;
using kw::test::withoutValue;
using kw::test::withValue;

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
