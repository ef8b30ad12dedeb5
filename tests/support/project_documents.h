// Project documents for tests, written the way the screens write them: the root, one element per
// value or one "row" per line with its attributes in order, the version comment after the root.
#pragma once

#include "core/params/par_gen.h"

#include <string>
#include <utility>
#include <vector>

namespace kw::test {

using Attributes = std::vector<std::pair<std::string, std::string>>;

inline std::string escapedAttribute(const std::string& value) {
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

inline std::string tableDocument(const std::string& root, const std::vector<Attributes>& rows,
                                 bool versionComment = true) {
    std::string s = "<" + root + ">";
    for (const auto& row : rows) {
        s += "<row";
        for (const auto& [name, value] : row)
            s += " " + name + "=\"" + escapedAttribute(value) + "\"";
        s += "/>";
    }
    s += "</" + root + ">";
    return versionComment ? s + "<!--SW_VERSION = 2.002-->" : s;
}

// Root "Par_Gen" with one element per value. Values go in as raw markup, so a test can put an
// element inside a value.
inline std::string parGenDocument(const Attributes& values, bool versionComment = false) {
    std::string s = "<Par_Gen>";
    for (const auto& [name, value] : values)
        s += "<" + name + ">" + value + "</" + name + ">";
    s += "</Par_Gen>";
    return versionComment ? s + "<!--SW_VERSION = 2.002-->" : s;
}

// The 26 values the parameters screen writes for a new project, in document order.
inline Attributes newProjectParameters() {
    const params::ParGen defaults;
    Attributes values;
    for (const params::ElementInfo& e : params::elements())
        values.emplace_back(e.name, defaults.valueText(e.element));
    return values;
}

// Replaces (or appends) one value of a parameter list.
inline Attributes withValue(Attributes values, const std::string& name, const std::string& v) {
    for (auto& [n, value] : values)
        if (n == name) {
            value = v;
            return values;
        }
    values.emplace_back(name, v);
    return values;
}

inline Attributes withoutValue(Attributes values, const std::string& name) {
    std::erase_if(values, [&](const auto& p) { return p.first == name; });
    return values;
}

} // namespace kw::test
