// Builders and the writer of the project documents used by the tests.
#include "support/project_documents.h"

#include "core/params/par_gen.h"
#include "support/test_files.h"

namespace kw::test {

namespace {

// Both document builders append this comment after the closing root tag, and only when their
// versionComment argument is true.
const char* const kVersionComment = "<!--SW_VERSION = 2.002-->";

} // namespace

// Only &, " and < are replaced; '>' and apostrophes pass through unchanged, which is enough inside
// double quotes. For example, a"b<c becomes a&quot;b&lt;c.
std::string escapedAttribute(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::string tableDocument(const std::string& root, const std::vector<Attributes>& rows,
                          bool versionComment) {
    // No XML declaration and no whitespace are written, so an empty `rows` gives "<root></root>".
    std::string s = "<" + root + ">";
    for (const auto& row : rows) {
        s += "<row";
        for (const auto& [name, value] : row)
            s += " " + name + "=\"" + escapedAttribute(value) + "\"";
        s += "/>";
    }
    s += "</" + root + ">";
    return versionComment ? s + kVersionComment : s;
}

std::string parGenDocument(const Attributes& values, bool versionComment) {
    std::string s = "<Par_Gen>";
    // Names and values go in unescaped, unlike tableDocument.
    for (const auto& [name, value] : values)
        s += "<" + name + ">" + value + "</" + name + ">";
    s += "</Par_Gen>";
    return versionComment ? s + kVersionComment : s;
}

Attributes newProjectParameters() {
    // A default-constructed ParGen supplies each element's text, in the order params::elements()
    // lists the elements.
    const params::ParGen defaults;
    Attributes values;
    for (const params::ElementInfo& e : params::elements())
        values.emplace_back(e.name, defaults.valueText(e.element));
    return values;
}

Attributes withValue(Attributes values, const std::string& name, const std::string& v) {
    // Only the first pair with this name is replaced, and any later duplicates stay; a name that
    // is not found is appended at the end.
    for (auto& [n, value] : values)
        if (n == name) {
            value = v;
            return values;
        }
    values.emplace_back(name, v);
    return values;
}

Attributes withoutValue(Attributes values, const std::string& name) {
    // Removes every pair with this name; an unknown name leaves the list as it was.
    std::erase_if(values, [&](const auto& p) { return p.first == name; });
    return values;
}

std::string parGenText(const std::map<std::string, std::string>& changes) {
    Attributes values = newProjectParameters();
    // std::map visits the changes in key order, so names not among the defaults are appended in
    // alphabetical order after them.
    for (const auto& [name, value] : changes)
        values = withValue(std::move(values), name, value);
    return parGenDocument(values, true);
}

void writeProject(const std::filesystem::path& projectDir, const compiler::DocumentTexts& texts) {
    // Each file name is paired with a pointer to its optional text, so the loop can skip absent
    // documents; the folder is created even when none exist.
    const std::pair<const char*, const std::optional<std::string>*> documents[] = {
        {"ParGen.xml", &texts.parGen},     {"RCobDef.xml", &texts.rCobDef},
        {"RInfoCob.xml", &texts.rInfoCob}, {"TCobDef.xml", &texts.tCobDef},
        {"TInfoCob.xml", &texts.tInfoCob},
    };
    std::filesystem::create_directories(projectDir);
    for (const auto& [name, text] : documents)
        if (*text)
            writeBytes(projectDir / name, **text);
}

} // namespace kw::test
