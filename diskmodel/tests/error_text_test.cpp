// Every value the model leaves as its last error reads as words.
#include <gtest/gtest.h>

#include <string>

#include "diskmodel/api/error_text.h"

namespace {

TEST(ErrorText, EveryValueHasItsOwnMeaning) {
    const ApiError values[] = {
        api_no_context,       api_no_room,     api_no_disk,       api_no_archive_writer, api_cannot_plan,
        api_unknown_code,     api_no_holder,   api_engine_failed, api_cannot_copy,       api_no_table_room,
        api_label_failed,     api_stack_empty, api_check_failed,  api_cannot_place,      api_extended_type,
        api_not_computed,     api_no_computer, api_mismatch,      api_backup_failed,     api_not_writable,
        api_property_refused, api_wipe_failed, api_pending_write,
    };
    uint32_t rows = 0;
    // A null text ends the table. Codes must rise strictly from row to row, which also rules out
    // duplicates; the first row has no predecessor, so e[-1] is read only from the second on.
    for (const error_meaning* e = error_meanings(); e->text; ++e) {
        if (rows > 0) {
            EXPECT_LT(e[-1].code, e->code);
        }
        ++rows;
    }
    // With the lookups below, equal counts tie the list and the table together: a row added to the
    // table without its value here fails, and so does a listed value without a row.
    EXPECT_EQ(rows, sizeof values / sizeof values[0]);
    for (ApiError v : values) {
        const error_meaning& m = error_meaning_of(v);
        EXPECT_EQ(m.code, uint32_t(v));
        EXPECT_NE(std::string(m.text), "unknown error") << v;
    }
    // The figures that explain a refused place are only promised where the
    // model computes them.
    EXPECT_TRUE(error_meaning_of(api_cannot_plan).about_place);
    EXPECT_TRUE(error_meaning_of(api_cannot_plan).engine_message);
    EXPECT_FALSE(error_meaning_of(api_no_disk).about_place);
    // Codes without a row still give a usable meaning with a fallback text, both inside the
    // numbering and far beyond it.
    for (uint32_t v : {0u, 9u, 10u, 26u, 1000u}) EXPECT_STREQ(error_meaning_of(v).text, "unknown error") << v;
}

}  // namespace
