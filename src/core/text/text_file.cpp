// Decoding of text files and their split into lines.
#include "core/text/text_file.h"

namespace kw {

namespace {

// This encodes one code point in one to four bytes. U+20AC lies between 0x800 and 0x10000, so it
// becomes the three bytes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when there is none.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80)
        return 1;
    // The lead byte fixes the length and supplies the first bits of the value. A lone continuation
    // byte (0x80 to 0xBF), or any byte from 0xF8 up, starts no sequence.
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // This rejects overlong forms, values above U+10FFFF and surrogates. C0 80 decodes to 0, below
    // the two-byte minimum of 0x80, so the result is 0.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}


// Text marked as UTF-8 that holds malformed bytes: each one becomes U+FFFD, so that every text
// in the table is valid UTF-8 and prints back as the same text.
std::string repairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceAt(s, i);
        // Bad bytes are replaced one at a time, so a truncated E2 82 at the end of the text
        // becomes two U+FFFD.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string fromWindows1252(std::string_view s) {
    // 0x80..0x9F differ from Latin-1; unassigned positions map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(s.size());
    // Bytes 0x80 to 0x9F index the table, and every other byte is its own code point. So 0xE9
    // becomes U+00E9, written as C3 A9.
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char32_t(c));
    }
    return out;
}

std::string fromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    // The loop reads whole 16-bit units, so an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        auto unit = [&](std::size_t k) {
            const auto a = static_cast<unsigned char>(s[k]);
            const auto b = static_cast<unsigned char>(s[k + 1]);
            return char32_t(bigEndian ? (a << 8) | b : (b << 8) | a);
        };
        char32_t c = unit(i);
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is skipped. An unpaired
        // surrogate becomes U+FFFD. A unit that follows a lone high surrogate is read on its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceAt(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string decodeText(std::string_view bytes) {
    // After a UTF-8 mark, the rest of the text is repaired rather than tested, so a marked file
    // never falls back to Windows-1252.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return repairUtf8(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return fromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return fromUtf16(bytes.substr(2), true);
    // Without a mark, plain ASCII is valid UTF-8 and passes through unchanged. A single malformed
    // byte sends the whole text through Windows-1252.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return fromWindows1252(bytes);
}

bool LineCursor::next(std::string_view& line) {
    if (m_pos >= m_text.size())
        return false;
    // A line ends at CR, LF or CR LF, and the pair is consumed as one break, so "a\r\nb" yields
    // "a" and then "b".
    std::size_t end = m_text.find_first_of("\r\n", m_pos);
    if (end == std::string_view::npos)
        end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    // The cursor moves past the break, so a final line break adds no empty line: "a\n" gives one
    // line, and "a\n\nb" gives three.
    m_pos = end + 1;
    if (end < m_text.size() && m_text[end] == '\r' && m_pos < m_text.size() &&
        m_text[m_pos] == '\n')
        ++m_pos;
    return true;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineCursor cursor(text);
    for (std::string_view line; cursor.next(line);)
        lines.push_back(line);
    return lines;
}

} // namespace kw
