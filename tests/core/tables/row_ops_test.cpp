// The shared row routines: delete, insert, copy and paste a row, and the default value check.
#include "core/tables/row_ops.h"

#include "core/i18n/string_table.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace kw::tables {
namespace {

using test::FakePrompts;
using Rows = std::vector<std::vector<std::string>>;

// dimension is the number of byte values the text must hold, and expected is the verdict for that
// pair.
struct DefaultValuesCase {
    const char* name;
    const char* text;
    int dimension;
    DefaultValuesCheck expected;
};

class CheckDefaultValues : public ::testing::TestWithParam<DefaultValuesCase> {};

// Compares the verdict for one text and dimension with the expected enum value.
TEST_P(CheckDefaultValues, JudgesCountBeforeBadValue) {
    EXPECT_EQ(Check_Default_Values(GetParam().text, GetParam().dimension), GetParam().expected);
}

// Bad pieces are not counted. With fewer good pieces than the dimension the verdict is
// CountDiffers, even if a bad piece is present ("1,300" with 2). ByteOutOfRange only comes once
// the count is reached ("1,2,300"). Empty text is valid for any dimension, and one trailing comma
// is ignored. Blanks are allowed around a piece but not inside it. "0x" and "$" mark hex.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckDefaultValues,
    ::testing::Values(DefaultValuesCase{"empty_for_dimension_1", "", 1, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"empty_for_dimension_8", "", 8, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"bad_value_but_count_short", "1,300", 2, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"bad_value_after_full_count", "1,2,300", 2, DefaultValuesCheck::ByteOutOfRange},
                      DefaultValuesCase{"trailing_comma", "1,2,", 2, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"empty_piece_is_bad_count_short", "1,,2", 2, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"empty_piece_is_bad", "1,,2", 1, DefaultValuesCheck::ByteOutOfRange},
                      DefaultValuesCase{"eight_bytes", "0,1,2,3,4,5,6,255", 8, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"blanks_around_pieces", "1 , 2 ,3", 3, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"hexadecimal", "0x10,$FF", 2, DefaultValuesCheck::Valid},
                      DefaultValuesCase{"too_many", "1,2,3", 2, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"too_few", "7", 2, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"above_255_is_not_counted", "256", 1, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"above_255_after_full_count", "255,256", 1, DefaultValuesCheck::ByteOutOfRange},
                      DefaultValuesCase{"negative_after_full_count", "1,2,-1", 2, DefaultValuesCheck::ByteOutOfRange},
                      DefaultValuesCase{"not_a_number_after_full_count", "1,a", 1, DefaultValuesCheck::ByteOutOfRange},
                      DefaultValuesCase{"blank_inside_value", "1 2", 1, DefaultValuesCheck::CountDiffers},
                      DefaultValuesCase{"lone_comma", ",", 1, DefaultValuesCheck::CountDiffers}),
    [](const auto& info) { return std::string(info.param.name); });

// A small table: three fields (text, checkbox, text) over four data rows.
Table smallTable(const Rows& fields) {
    // Column 0 is the Number column that holds the row numbers, and row 0 is the header. setCell(r
    // + 1, c + 1) therefore leaves both untouched. Rows not given stay empty.
    Table t({{ColumnKind::Number, 40, {}},
             {ColumnKind::Text, 100, {}},
             {ColumnKind::CheckBox, 30, {}},
             {ColumnKind::Text, 100, {}}},
            4);
    for (std::size_t r = 0; r < fields.size(); ++r)
        for (std::size_t c = 0; c < fields[r].size(); ++c)
            t.setCell(int(r) + 1, int(c) + 1, fields[r][c]);
    return t;
}

// Reads rows 1 to RowCount() - 1 and columns 1 to ColCount() - 1. This skips the header and the
// numbers, so a four-row table gives four rows of three fields.
Rows fieldsOf(const Table& t) {
    Rows out;
    for (int r = 1; r < t.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 1; c < t.ColCount(); ++c)
            row.push_back(t.cell(r, c));
        out.push_back(row);
    }
    return out;
}

// Checks that column 0 still holds 1 to n after a move, so that deleting or inserting shifts only
// the fields.
void expectNumbered(const Table& t) {
    for (int r = 1; r < t.RowCount(); ++r)
        EXPECT_EQ(t.cell(r, 0), std::to_string(r));
}

// kFull fills all four data rows, with "Y", "N" and "" in the checkbox. kEmpty is what an unset
// row reads as.
const Rows kFull = {{"a", "Y", "1"}, {"b", "N", "2"}, {"c", "", "3"}, {"d", "Y", "4"}};
const std::vector<std::string> kEmpty = {"", "", ""};

struct RowMoveCase {
    const char* name;
    bool insert;
    int row;
    Rows expected;
};

class RowMoves : public ::testing::TestWithParam<RowMoveCase> {};

// Runs a single insert or delete on a full table, then checks the fields and the numbering.
TEST_P(RowMoves, ShiftFieldsAndKeepNumbers) {
    Table t = smallTable(kFull);
    if (GetParam().insert)
        Ins_Row(GetParam().row, t);
    else
        Del_Row(GetParam().row, t);
    EXPECT_EQ(fieldsOf(t), GetParam().expected);
    expectNumbered(t);
}

// The table never grows or shrinks. A delete shifts the rows below up and empties the last row. An
// insert shifts rows down, so the fourth row's fields are lost. Row 0 (the header) and row 5 (past
// the end) change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowMoves,
    ::testing::Values(
        RowMoveCase{"delete_first", false, 1, {kFull[1], kFull[2], kFull[3], kEmpty}},
        RowMoveCase{"delete_middle", false, 2, {kFull[0], kFull[2], kFull[3], kEmpty}},
        RowMoveCase{"delete_last_empties_it", false, 4, {kFull[0], kFull[1], kFull[2], kEmpty}},
        RowMoveCase{"delete_header_changes_nothing", false, 0, kFull},
        RowMoveCase{"insert_discards_last_row", true, 2, {kFull[0], kEmpty, kFull[1], kFull[2]}},
        RowMoveCase{"insert_first", true, 1, {kEmpty, kFull[0], kFull[1], kFull[2]}},
        RowMoveCase{"insert_on_last_empties_it", true, 4, {kFull[0], kFull[1], kFull[2], kEmpty}},
        RowMoveCase{"insert_outside_changes_nothing", true, 5, kFull}),
    [](const auto& info) { return std::string(info.param.name); });

// Copy_Row replaces the whole clipboard. The one-entry "old" becomes three fields, and copying
// from an unset table gives three empty strings rather than an empty clipboard.
TEST(CopyRow, CopiesEveryFieldEvenOfAnEmptyRow) {
    Table t = smallTable(kFull);
    RowClipboard clip = {"old"};
    Copy_Row(t, 3, clip);
    EXPECT_EQ(clip, kFull[2]);
    Copy_Row(smallTable({}), 1, clip);
    EXPECT_EQ(clip, kEmpty);
}

// answers are handed to the questions in order, and errors and questions record what the prompts
// were shown.
struct PasteCase {
    const char* name;
    bool doCopy;
    RowClipboard clipboard;
    std::vector<std::string> target; // fields of row 2 before the paste
    std::vector<Answer> answers;
    PasteResult result;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<std::string> after; // fields of row 2 after the paste
};

class PasteRow : public ::testing::TestWithParam<PasteCase> {};

// kClip has one entry per field. A two-field clipboard is rejected as coming from another table.
const RowClipboard kClip = {"x", "Y", "9"};
const char* kOverwrite = "Row Already used. Do you want to overwrite the values?";
const char* kBadCopy = "Error in the Copy values!!! Copy a valid row before Paste it";
const char* kNoCopy = "Error!!! Copy a valid row before Paste it";

// Every case also checks that rows 1 and 3 stay as they were, so a paste touches only its target
// row.
TEST_P(PasteRow, WritesOnlyWhenAllowed) {
    const PasteCase& c = GetParam();
    StringTable texts;
    texts.setEnglishTexts();
    FakePrompts prompts;
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    Table t = smallTable({kFull[0], c.target, kFull[2]});
    EXPECT_EQ(Paste_Row(t, 2, c.doCopy, c.clipboard, texts, prompts), c.result);
    EXPECT_EQ(prompts.errors(), c.errors);
    EXPECT_EQ(prompts.questions(), c.questions);
    EXPECT_EQ(fieldsOf(t)[1], c.after);
    EXPECT_EQ(fieldsOf(t)[0], kFull[0]);
    EXPECT_EQ(fieldsOf(t)[2], kFull[2]);
}

// With doCopy false the result is NothingCopied even with a valid clipboard. A wrong-sized or
// empty clipboard gives BadClipboard and leaves the target alone. A row whose texts are empty or
// blank is written without asking, even if its checkbox is set. Any other text asks to overwrite,
// and No leaves the row and returns Declined.
INSTANTIATE_TEST_SUITE_P(Cases, PasteRow,
                         ::testing::Values(PasteCase{"nothing_copied_on_this_showing_397",
                                                     false,
                                                     kClip,
                                                     kEmpty,
                                                     {},
                                                     PasteResult::NothingCopied,
                                                     {kNoCopy},
                                                     {},
                                                     kEmpty},
                                           PasteCase{"clipboard_of_another_table_396",
                                                     true,
                                                     {"x", "Y"},
                                                     kEmpty,
                                                     {},
                                                     PasteResult::BadClipboard,
                                                     {kBadCopy},
                                                     {},
                                                     kEmpty},
                                           PasteCase{"empty_clipboard_396",
                                                     true,
                                                     {},
                                                     kFull[1],
                                                     {},
                                                     PasteResult::BadClipboard,
                                                     {kBadCopy},
                                                     {},
                                                     kFull[1]},
                                           PasteCase{"empty_row_without_asking",
                                                     true,
                                                     kClip,
                                                     kEmpty,
                                                     {},
                                                     PasteResult::Pasted,
                                                     {},
                                                     {},
                                                     kClip},
                                           PasteCase{"blank_text_counts_as_empty",
                                                     true,
                                                     kClip,
                                                     {"  ", "", " "},
                                                     {},
                                                     PasteResult::Pasted,
                                                     {},
                                                     {},
                                                     kClip},
                                           PasteCase{"only_checkbox_set_without_asking",
                                                     true,
                                                     kClip,
                                                     {"", "Y", ""},
                                                     {},
                                                     PasteResult::Pasted,
                                                     {},
                                                     {},
                                                     kClip},
                                           PasteCase{"used_row_confirmed_395",
                                                     true,
                                                     kClip,
                                                     kFull[1],
                                                     {Answer::Yes},
                                                     PasteResult::Pasted,
                                                     {},
                                                     {kOverwrite},
                                                     kClip},
                                           PasteCase{"used_row_declined_395",
                                                     true,
                                                     kClip,
                                                     kFull[1],
                                                     {Answer::No},
                                                     PasteResult::Declined,
                                                     {},
                                                     {kOverwrite},
                                                     kFull[1]}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paste_Row does not empty the clipboard: the same clip is pasted into rows 1 and 3, and rows 2
// and 4 stay empty.
TEST(PasteRow, KeepsTheClipboardForRepeatedPastes) {
    StringTable texts;
    texts.setEnglishTexts();
    FakePrompts prompts;
    Table t = smallTable({});
    RowClipboard clip = kClip;
    EXPECT_EQ(Paste_Row(t, 1, true, clip, texts, prompts), PasteResult::Pasted);
    EXPECT_EQ(Paste_Row(t, 3, true, clip, texts, prompts), PasteResult::Pasted);
    EXPECT_EQ(clip, kClip);
    EXPECT_EQ(fieldsOf(t), (Rows{kClip, kEmpty, kClip, kEmpty}));
}

} // namespace
} // namespace kw::tables
