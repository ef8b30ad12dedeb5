// Reading the rows of HTML tables for the report tests.
#include "support/html_rows.h"

#include <regex>

namespace kw::test {

namespace {

std::string decode(std::string text) {
    // &amp; comes last, so a doubly escaped "&amp;lt;" decodes once, to "&lt;", and not on to "<";
    // each search resumes just after the replacement it made.
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

} // namespace

std::vector<std::string> htmlTableRows(const std::string& html) {
    static const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    static const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    static const std::regex tag("<[^>]*>");
    std::vector<std::string> out;
    // Each row's lazy match stops at its first </tr>, and [\s\S] lets a row span line breaks; a
    // row without cells still yields an empty line.
    for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
        const std::string inner = (*r)[1];
        std::string line;
        bool first = true;
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c) {
            // Tags are removed before entities are decoded, so an escaped "&lt;b&gt;" survives as
            // the text "<b>".
            line += (first ? "" : "|") + decode(std::regex_replace((*c)[1].str(), tag, ""));
            first = false;
        }
        out.push_back(line);
    }
    return out;
}

std::string squeezeBlanks(const std::string& text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            // A blank is remembered only after some text and written only before the next
            // non-blank, so "  a \n b  " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace kw::test
