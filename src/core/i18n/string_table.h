// The 800 user-interface texts addressed by index, and the language files that override them.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

class StringTable {
public:
    static constexpr int kSize = 800;

    // The built-in English texts, entry i holding English text i (UTF-8).
    static const std::array<std::string_view, kSize>& englishTexts();

    StringTable() = default; // empty until setEnglishTexts

    // Set_English_Texts
    void setEnglishTexts();
    // Load_Language_File: applies the lines of the file; entries it does not name keep their
    // text. Returns false when the file cannot be read.
    bool loadLanguageFile(const std::filesystem::path& path);
    // The same from the file's bytes (byte-order mark, UTF-8 or Windows-1252 decoding).
    void applyLanguageText(std::string_view bytes);
    // Load_Language: English first, then `dir`/`language`.lng when it exists; otherwise
    // `language` becomes "English" and `dir`/English.lng is applied when it exists.
    void loadLanguage(const std::filesystem::path& dir, std::string& language);

    // Entry i, or an empty text outside 0..799 or before setEnglishTexts.
    const std::string& text(int index) const;
    std::string operator[](int index) const { return text(index); }
    int size() const { return int(m_texts.size()); }

    // The table as a language file that applyLanguageText takes back unchanged:
    // one line "STR<i> = ¶<text>¶" per entry, UTF-8, LF line ends.
    std::string toLanguageFile() const;

private:
    std::vector<std::string> m_texts;
};

} // namespace kw
