// JSON text for the command-line tool's machine-readable output.
#pragma once

#include <string>
#include <string_view>

namespace kw {

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 kept as it is.
std::string jsonString(std::string_view text);

} // namespace kw
