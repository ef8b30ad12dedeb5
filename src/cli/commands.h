// The commands of kw52917, callable in-process for tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kw::cli {

// Runs one command line (without the program name); returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kw::cli
