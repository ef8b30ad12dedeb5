// Decoding of text files whose encoding is not declared: a byte-order mark, UTF-8 or
// Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace kw {

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, surrogates
// or values above U+10FFFF).
bool isValidUtf8(std::string_view s);

// The file's text as UTF-8: a byte-order mark selects UTF-8 or UTF-16; otherwise valid UTF-8
// stays UTF-8 and anything else is read as Windows-1252. The result is always valid UTF-8.
std::string decodeText(std::string_view bytes);

} // namespace kw
