// Project documents for tests, written the way the screens write them: the root, one element per
// value or one "row" per line with its attributes in order, the version comment after the root.
#pragma once

#include "core/compiler/project_documents.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kw::test {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// `value` as an attribute value between double quotes.
std::string escapedAttribute(const std::string& value);

// Root `root` with one "row" per entry of `rows`, its attributes in the given order.
std::string tableDocument(const std::string& root, const std::vector<Attributes>& rows,
                          bool versionComment = true);

// Root "Par_Gen" with one element per value. Values go in as raw markup, so a test can put an
// element inside a value.
std::string parGenDocument(const Attributes& values, bool versionComment = false);

// The 26 values the parameters screen writes for a new project, in document order.
Attributes newProjectParameters();

// Replaces (or appends) one value of a parameter list.
Attributes withValue(Attributes values, const std::string& name, const std::string& v);

Attributes withoutValue(Attributes values, const std::string& name);

// "ParGen.xml" as the parameters screen saves it for a new project, with some values changed.
std::string parGenText(const std::map<std::string, std::string>& changes = {});

// Writes every document of `texts` that exists into `projectDir` under its file name
// ("ParGen.xml", "RCobDef.xml", "RInfoCob.xml", "TCobDef.xml", "TInfoCob.xml"), creating the
// folder when missing.
void writeProject(const std::filesystem::path& projectDir, const compiler::DocumentTexts& texts);

} // namespace kw::test
