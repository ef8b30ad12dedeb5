// Text files as the configurator reads them: the bytes decoded to UTF-8 by their byte-order mark
// (or as UTF-8 when valid, else Windows-1252), then split into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw {

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, surrogates or
// values above U+10FFFF).
bool isValidUtf8(std::string_view s);

// The file's text as UTF-8: a byte-order mark selects UTF-8 or UTF-16 (malformed sequences
// become U+FFFD); without one, valid UTF-8 stays as it is and anything else is read as
// Windows-1252.
std::string decodeText(std::string_view bytes);

// The lines of a text: CR LF, LF and CR each end a line; a line end at the very end opens no
// further line. The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

// The same lines one at a time, for texts too large to list every line of at once.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    // The next line into `line`; false after the last one.
    bool next(std::string_view& line);

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace kw
