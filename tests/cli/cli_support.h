// Running kw52917 in the tests: in-process through kw::cli::run, or as its own process with
// standard output and error captured in files.
#pragma once

#include "cli/commands.h"
#include "support/test_files.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kw::test {

struct CliResult {
    int code = -1;
    std::string out, err;
};

inline CliResult runInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::run(args, out, err);
    return {code, out.str(), err.str()};
}

// Runs the real program; its output goes to "stdout.txt" and "stderr.txt" in `logDir`.
inline CliResult runProgram(const std::vector<std::string>& args,
                            const std::filesystem::path& logDir) {
    const std::filesystem::path outFile = logDir / "stdout.txt";
    const std::filesystem::path errFile = logDir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> all = {KW_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    CliResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, KW_CLI_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readBytes(outFile);
    result.err = readBytes(errFile);
    return result;
}

} // namespace kw::test
