// The rows of the tables of an HTML text as a reader sees them: each row's cell texts, tags
// removed and entities decoded, joined by "|".
#pragma once

#include <string>
#include <vector>

namespace kw::test {

std::vector<std::string> htmlTableRows(const std::string& html);

// Runs of blanks and line breaks as one blank, trimmed: text extracted from a PDF, whose columns
// are spaced out, compares with a row written "a b c".
std::string squeezeBlanks(const std::string& text);

} // namespace kw::test
