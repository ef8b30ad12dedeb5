// The user-interface texts addressed by index, and the language files that override them.
#pragma once

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

inline constexpr const char* kLanguageFileExtension = ".lng";

// True for a language name that names a file directly inside LANGUAGE once ".lng" is appended:
// not empty, no path separator, drive colon or NUL, and no "..".
bool isPlainLanguageName(std::string_view name);

class StringTable {
public:
    // Entries 0 to 799 are the inherited table; the configurator's own texts follow from 800.
    static constexpr int kInheritedSize = 800;
    static constexpr int kSize = 948;
    // A text holds no line break: language files keep one entry per line.

    // The built-in English texts, entry i holding English text i (UTF-8).
    static const std::array<std::string_view, kSize>& englishTexts();

    StringTable() = default; // empty until setEnglishTexts
    // The built-in English table, filled once.
    static const StringTable& english();

    // Set_English_Texts
    void setEnglishTexts();
    // Load_Language_File: applies the lines of the file; entries it does not name keep their
    // text. Returns false when the file cannot be read.
    bool loadLanguageFile(const std::filesystem::path& path);
    // The same from the file's bytes (byte-order mark, UTF-8 or Windows-1252 decoding).
    void applyLanguageText(std::string_view bytes);
    // Load_Language: English first, then `dir`/`language`.lng when it exists and `language` is
    // a plain file name (isPlainLanguageName); otherwise `language` becomes "English" and
    // `dir`/English.lng is applied when it exists.
    void loadLanguage(const std::filesystem::path& dir, std::string& language);

    // Entry i, or an empty text outside the table or before setEnglishTexts.
    const std::string& text(int index) const;
    // Entry i with "%1", "%2" ... replaced by the arguments in order (a text may place them in
    // any order, so a translation can reorder them).
    std::string format(int index, std::initializer_list<std::string_view> args) const;
    std::string operator[](int index) const { return text(index); }
    int size() const { return int(m_texts.size()); }

    // The table as a language file that applyLanguageText takes back unchanged:
    // one line "STR<i> = ¶<text>¶" per entry, UTF-8, LF line ends.
    std::string toLanguageFile() const;

private:
    std::vector<std::string> m_texts;
};

} // namespace kw
