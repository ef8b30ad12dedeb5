// The row routines shared by the frame list screens: delete, insert, copy and paste a row, and
// the check of a list of default byte values.
#pragma once

#include "core/tables/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace kw {
class Prompts;
class StringTable;
} // namespace kw

namespace kw::tables {

// The row copied by Copy Row: fields 1 to ColCount()-1 in column order. One for the whole run.
using RowClipboard = std::vector<std::string>;

// Row r takes the fields of the row below it, down to the last row, whose fields are emptied.
// Column 0 keeps its numbers. A row outside the data rows changes nothing.
void Del_Row(int r, Table& table);
// Every row from r down moves one row lower (the last row's fields are lost); row r is emptied.
void Ins_Row(int r, Table& table);
// The clipboard becomes the fields 1 to ColCount()-1 of row r.
void Copy_Row(const Table& table, int r, RowClipboard& clipboard);

enum class PasteResult { NothingCopied, BadClipboard, Declined, Pasted };

// Writes the clipboard into row r. Without a copy on this showing (doCopy false) it reports
// txt::rows::kNothingCopied; a clipboard that does not fit the columns reports kBadCopy; a row
// whose text or drop-down fields hold anything is overwritten only when the user confirms
// kRowUsed.
PasteResult Paste_Row(Table& table, int r, bool doCopy, const RowClipboard& clipboard,
                      const StringTable& texts, Prompts& prompts);

enum class DefaultValuesCheck {
    Valid,          // an empty text included
    ByteOutOfRange, // a value outside 0 to 255
    CountDiffers,   // the number of values differs from the frame's dimension
};
// The count is judged before the bad value.
DefaultValuesCheck Check_Default_Values(std::string_view text, int dimension);

} // namespace kw::tables
