// Helpers of the compiler tests: little-endian reads of image bytes and a file of a compilation
// by its name. Clock and documents come from tests/support.
#pragma once

#include "core/compiler/compiler.h"
#include "support/fakes.h"
#include "support/project_documents.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kw::test {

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

inline const compiler::ImageFile& fileNamed(const std::vector<compiler::ImageFile>& files,
                                            const std::string& name) {
    for (const auto& f : files)
        if (f.name == name)
            return f;
    throw std::runtime_error("no file " + name);
}

} // namespace kw::test
