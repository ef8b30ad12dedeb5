// Feeds arbitrary bytes to the language-file reader and checks that the table it leaves prints
// as a language file that reads back to the same table.
#include "core/i18n/string_table.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kw::StringTable table;
    table.setEnglishTexts();
    table.applyLanguageText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (table.size() != kw::StringTable::kSize)
        std::abort();

    const std::string printed = table.toLanguageFile();
    kw::StringTable back;
    back.applyLanguageText(printed);
    for (int i = 0; i < kw::StringTable::kSize; ++i)
        if (back.text(i) != table.text(i))
            std::abort();
    return 0;
}
