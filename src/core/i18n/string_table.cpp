// The string table and the language-file reader.
#include "core/i18n/string_table.h"

#include "core/io/atomic_file.h"
#include "core/text/convert.h"
#include "core/text/text_file.h"

#include <system_error>

namespace kw {

namespace {

// The mark that encloses a text in a language file, written as its UTF-8 bytes so it compares
// directly with decoded lines.
constexpr std::string_view kPilcrow = "\xC2\xB6";

} // namespace

bool isPlainLanguageName(std::string_view name) {
    return !name.empty() && name.find("..") == std::string_view::npos &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

const StringTable& StringTable::english() {
    // Built on first call by a function-local static, which the language initialises once even
    // when several threads call at the same time.
    static const StringTable table = [] {
        StringTable t;
        t.setEnglishTexts();
        return t;
    }();
    return table;
}

void StringTable::setEnglishTexts() {
    m_texts.assign(englishTexts().begin(), englishTexts().end());
}

const std::string& StringTable::text(int index) const {
    // A reference to a static empty text lets out-of-range lookups return by reference like valid
    // ones.
    static const std::string empty;
    if (index < 0 || index >= int(m_texts.size()))
        return empty;
    return m_texts[std::size_t(index)];
}

std::string StringTable::format(int index, std::initializer_list<std::string_view> args) const {
    const std::string& pattern = text(index);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Only "%1" to "%9" with a matching argument are replaced; "%0", a lone "%" or "%5" with
        // fewer than five arguments stay as written. Example: "%2 of %1" with ("3", "5") gives "5
        // of 3".
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            std::size_t(next - '1') < args.size()) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void StringTable::applyLanguageText(std::string_view bytes) {
    // Growing to kSize lets a file set any entry even on an empty table; entries added this way
    // start empty.
    if (m_texts.size() < std::size_t(kSize))
        m_texts.resize(kSize);
    const std::string text = decodeText(bytes);
    LineCursor lines(text);
    for (std::string_view raw; lines.next(raw);) {
        const std::string_view line = trimView(raw);
        if (line.substr(0, 3) != "STR")
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The index is everything between "STR" and the first "=".
        const int index = toInt32(trimView(line.substr(3, eq - 3))).value_or(-1);
        if (index < 0 || index >= kSize)
            continue;
        std::string_view value = trimView(line.substr(eq + 1));
        // An empty value leaves the entry as it was; only a value such as "¶¶" sets an empty text.
        if (value.empty())
            continue;
        if (const std::size_t c = value.find("/#/"); c != std::string_view::npos) {
            value = trimView(value.substr(0, c));
            if (value.empty())
                continue; // a comment alone leaves the entry as it was
        }
        // A text enclosed in pilcrows keeps its blanks: drop the opening one, cut at the next.
        if (value.substr(0, kPilcrow.size()) == kPilcrow)
            value.remove_prefix(kPilcrow.size());
        // Everything after the closing mark is dropped, so a text cannot hold the mark itself.
        if (const std::size_t p = value.find(kPilcrow); p != std::string_view::npos)
            value = value.substr(0, p);
        m_texts[std::size_t(index)] = std::string(value);
    }
}

bool StringTable::loadLanguageFile(const std::filesystem::path& path) {
    std::string bytes;
    if (!readFile(path, bytes))
        return false;
    applyLanguageText(bytes);
    return true;
}

void StringTable::loadLanguage(const std::filesystem::path& dir, std::string& language) {
    // Starts from English so entries the language file does not name keep their English text.
    setEnglishTexts();
    std::error_code ec;
    // The remembered name can hold anything: it is used only when it names a file directly
    // inside `dir`, never one reached through a separator or "..".
    if (isPlainLanguageName(language)) {
        std::filesystem::path file = dir;
        file += "/" + language + kLanguageFileExtension;
        if (std::filesystem::is_regular_file(file, ec)) {
            loadLanguageFile(file);
            return;
        }
    }
    // Reached for a refused name or a missing file; the caller's name is rewritten so it matches
    // what is loaded.
    language = "English";
    std::filesystem::path english = dir;
    english += "/English.lng";
    if (std::filesystem::is_regular_file(english, ec))
        loadLanguageFile(english);
}

std::string StringTable::toLanguageFile() const {
    std::string out;
    for (int i = 0; i < kSize; ++i) {
        out += "STR" + std::to_string(i) + " = ";
        // The marks keep leading and trailing blanks through the reader's trimming and turn an
        // empty text into "¶¶", which the reader stores as empty rather than skipping.
        out += kPilcrow;
        out += text(i);
        out += kPilcrow;
        out += '\n';
    }
    return out;
}

} // namespace kw
