// The row routines shared by the frame list screens.
#include "core/tables/row_ops.h"

#include "core/i18n/string_table.h"
#include "core/i18n/text_ids.h"
#include "core/services.h"
#include "core/text/convert.h"

namespace kw::tables {

void Del_Row(int r, Table& table) {
    if (!table.validDataRow(r))
        return;
    // Top down, each row reads the row below before that row is overwritten. With data rows 1 to 4
    // and r = 2, row 3 moves to 2, row 4 moves to 3, and then row 4 is emptied.
    for (int i = r; i <= table.RowCount() - 2; ++i)
        table.copyFields(i + 1, i);
    table.clearFields(table.RowCount() - 1);
}

void Ins_Row(int r, Table& table) {
    if (!table.validDataRow(r))
        return;
    // The copy runs bottom up so that each row is copied before it is overwritten. Top down, row r
    // would be spread over every row below it.
    for (int i = table.RowCount() - 1; i >= r + 1; --i)
        table.copyFields(i - 1, i);
    table.clearFields(r);
}

void Copy_Row(const Table& table, int r, RowClipboard& clipboard) {
    if (!table.validDataRow(r))
        return;
    // The clipboard is emptied only after the row proves valid, so a row outside the data rows
    // keeps the previous copy.
    clipboard.clear();
    for (int c = 1; c < table.ColCount(); ++c)
        clipboard.push_back(table.cell(r, c));
}

PasteResult Paste_Row(Table& table, int r, bool doCopy, const RowClipboard& clipboard,
                      const StringTable& texts, Prompts& prompts) {
    if (!doCopy) {
        prompts.error(texts.text(txt::rows::kNothingCopied));
        return PasteResult::NothingCopied;
    }
    // The clipboard holds one entry per column except column 0, so a table of 5 columns needs 4
    // entries.
    if (int(clipboard.size()) + 1 != table.ColCount()) {
        prompts.error(texts.text(txt::rows::kBadCopy));
        return PasteResult::BadClipboard;
    }
    if (!table.validDataRow(r))
        return PasteResult::Declined;
    bool used = false;
    // Checkbox columns are left out because a cleared one holds "N", which would make the row look
    // used.
    for (int c = 1; c < table.ColCount() && !used; ++c)
        used = table.kind(c) != ColumnKind::CheckBox && !trimView(table.cell(r, c)).empty();
    if (used && prompts.confirm(texts.text(txt::rows::kRowUsed)) != Answer::Yes)
        return PasteResult::Declined;
    for (int c = 1; c < table.ColCount(); ++c)
        table.setCell(r, c, clipboard[std::size_t(c - 1)]);
    return PasteResult::Pasted;
}

DefaultValuesCheck Check_Default_Values(std::string_view text, int dimension) {
    if (text.empty())
        return DefaultValuesCheck::Valid;
    int count = 0;
    bool bad = false;
    forEachCommaItem(text, [&](std::string_view item) {
        // A text that does not convert reads as -1 and fails the range test. The walk stops at the
        // first bad value, and that value is not counted.
        const std::int32_t value = toInt32Or(item, -1);
        bad = value < 0 || value > 255;
        if (!bad)
            ++count;
        return !bad;
    });
    // Because counting stops at the first bad value, "1,2,300" gives CountDiffers for dimension 3
    // but ByteOutOfRange for dimension 2.
    if (count != dimension)
        return DefaultValuesCheck::CountDiffers;
    return bad ? DefaultValuesCheck::ByteOutOfRange : DefaultValuesCheck::Valid;
}

} // namespace kw::tables
