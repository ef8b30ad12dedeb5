// kw52917: the configurator's command-line tool over the same core.
#include "cli/commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kw::cli::run(args, std::cout, std::cerr);
}
