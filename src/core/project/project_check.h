// The whole-project check: every check the screens run when confirmed, on the documents as they
// are on disk, plus the register-map rules and the compiler's limits; unlike a screen it reports
// every problem, not the first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

class StringTable;

struct ProjectProblem {
    std::string file;    // document name, e.g. "RCobDef.xml"
    int row = 0;         // document row from 1; 0 where the problem has no row
    std::string field;   // attribute or element name; may be empty
    std::string message; // as the screens show it

    // "FILE:row N: message", or "FILE:ELEMENT: message" for "ParGen.xml", or "FILE: message".
    std::string line() const;
    bool operator==(const ProjectProblem&) const = default;
};

struct ProjectCheck {
    std::string error; // the project folder cannot be read; no problem was looked for
    std::vector<ProjectProblem> problems;
    bool readable() const { return error.empty(); }
};

// Checks the project in `projectDir`. Missing documents are no problems.
ProjectCheck checkProject(const std::filesystem::path& projectDir, const StringTable& texts);

// The problems as a JSON array of {"file", "row", "field", "message"} (row null when 0).
std::string problemsJson(const std::vector<ProjectProblem>& problems);

// The first `shown` problems one per line, then a line with how many more there are.
std::string problemList(const std::vector<ProjectProblem>& problems, const StringTable& texts,
                        std::size_t shown = 20);

// What "Update Device" asks before compiling a project with problems: the heading, the list of
// the first 20 and whether to compile anyway.
std::string compileAnywayQuestion(const std::vector<ProjectProblem>& problems,
                                  const StringTable& texts);

} // namespace kw
