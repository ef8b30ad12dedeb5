// Little-endian stores into image buffers, byte by byte, independent of the host's byte order.
#pragma once

#include "core/compiler/image_layout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace kw::compiler {

// Stores `width` bytes of `value` at `offset`, low byte first. A store that would leave the
// buffer is a programming error: the callers' capacity checks keep every store inside.
inline void storeLE(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width,
                    std::uint64_t value) {
    if (offset > buffer.size() || width > buffer.size() - offset)
        throw std::logic_error("image store outside its buffer at offset " +
                               std::to_string(offset));
    for (std::size_t i = 0; i < width; ++i)
        buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void store8(std::span<std::uint8_t> b, std::size_t off, std::uint8_t v) {
    storeLE(b, off, 1, v);
}
inline void store16(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v) {
    storeLE(b, off, 2, v);
}
inline void store32(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v) {
    storeLE(b, off, 4, v);
}

// Appends fields to an image from a position, growing the buffer as needed.
class SectionWriter {
public:
    SectionWriter(Image& image, std::size_t position) : m_image(image), m_pos(position) {}

    void u8(std::uint8_t v) { put(1, v); }
    void u16(std::uint16_t v) { put(2, v); }
    void u32(std::uint32_t v) { put(4, v); }
    void zeros(std::size_t count) {
        reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_image[m_pos++] = 0;
    }
    template <std::size_t N> void bytes(const std::array<std::uint8_t, N>& b) {
        reserve(N);
        for (std::uint8_t v : b)
            m_image[m_pos++] = v;
    }
    std::size_t position() const { return m_pos; }

private:
    void reserve(std::size_t count) {
        if (m_image.size() < m_pos + count)
            m_image.resize(m_pos + count, 0);
    }
    void put(std::size_t width, std::uint64_t v) {
        reserve(width);
        std::uint8_t* p = m_image.data() + m_pos;
        for (std::size_t i = 0; i < width; ++i)
            p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        m_pos += width;
    }

    Image& m_image;
    std::size_t m_pos;
};

} // namespace kw::compiler
