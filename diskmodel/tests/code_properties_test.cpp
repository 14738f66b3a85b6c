// The table of code properties: complete over the codes, ordered, and right
// for codes of every sort, judged from what the codes do.
#include <gtest/gtest.h>

#include <set>

#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/keyword_table.h"

namespace {

// Codes da_get answers that have no keyword.
const std::set<uint32_t> query_only = {api_computer_value, api_useful_high, api_vol_write_counter_high};

// Compares the tables in both directions: each row needs a keyword or a place in query_only, and
// each of those codes needs a row. A code added to one table alone therefore fails here.
TEST(CodeProperties, OneRowPerCodeInOrder) {
    std::set<uint32_t> keywords;
    // A null name ends the keyword table. Collecting into a set means that several keywords for
    // one code count once.
    for (const keyword_entry* k = keyword_table(); k->name; ++k) keywords.insert(k->code);
    const code_property* rows = code_properties();
    std::set<uint32_t> codes;
    // Declared outside the loop because the row after the last counted one is read afterwards.
    uint32_t n = 0;
    for (; n < code_property_count; ++n) {
        if (n > 0) {
            // Strictly less, so a code listed twice fails just like one out of order.
            EXPECT_LT(rows[n - 1].code, rows[n].code);
        }
        codes.insert(rows[n].code);
        EXPECT_TRUE(keywords.count(rows[n].code) || query_only.count(rows[n].code)) << rows[n].code;
    }
    // The array has one more row than the count says, with code and flags 0, as an end mark.
    EXPECT_EQ(rows[n].code, 0u);
    EXPECT_EQ(rows[n].flags, 0u);
    for (uint32_t code : keywords) EXPECT_TRUE(codes.count(code)) << code;
    for (uint32_t code : query_only) EXPECT_TRUE(codes.count(code)) << code;
}

using namespace code_flags;

// Holds the expectations apart from the real table, so a changed property has to be changed here
// as well.
struct expected_row {
    uint32_t code;
    argument_kind argument;
    uint8_t flags;
};

TEST(CodeProperties, RowsSayWhatTheCodesDo) {
    // The flags are compared whole, so an extra flag fails as surely as a missing one. For
    // example, api_delete and api_active both ignore their value and are recorded, but only the
    // second also answers a query.
    const expected_row rows[] = {
        // Commands on the model, their value unread.
        {api_create, argument_kind::none, recorded | opens_operation},
        {api_context, argument_kind::none, recorded | opens_operation},
        {api_delete, argument_kind::none, recorded},
        {api_active, argument_kind::none, recorded | query},
        // Commands on API lists: never recorded.
        {api_check, argument_kind::none, query},
        {api_push_sort, argument_kind::none, 0},
        // Parameters of the operation being prepared.
        {api_size, argument_kind::number, recorded | operation_parameter | query},
        {api_format, argument_kind::kind, recorded | operation_parameter | query},
        {api_fs, argument_kind::kind, recorded | operation_parameter | query},
        {api_clone, argument_kind::number, recorded | operation_parameter | query},
        {api_undelete, argument_kind::number, recorded | operation_parameter | query},
        // Values that are not numbers.
        {api_label, argument_kind::label, recorded | query},
        {api_push, argument_kind::keyword, recorded},
        {api_context_op, argument_kind::keyword, recorded | query},
        {api_holder, argument_kind::address, recorded | query},
        {api_trace_disk, argument_kind::address, api_state | query},
        // API state.
        {api_tmp, argument_kind::number, api_state | query},
        {api_error, argument_kind::number, api_state | query},
        {api_stack_mark, argument_kind::number, api_state},
        // Queries: a set is recorded (and answered with error 6).
        {api_minimum, argument_kind::number, recorded | query},
        {api_desired_fs, argument_kind::kind, recorded | query},
        {api_useful_high, argument_kind::number, recorded | query},
        // The closing keyword of a script.
        {api_commit, argument_kind::none, recorded},
    };
    for (const expected_row& want : rows) {
        SCOPED_TRACE(want.code);
        code_property got = code_property_of(want.code);
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.argument, want.argument);
        EXPECT_EQ(got.flags, want.flags);
    }
    // api_size counts as working on the operation through its operation_parameter flag. api_copy
    // and api_flush are not in the rows above, so this is the only place here that checks what
    // they are.
    EXPECT_TRUE(code_property_of(api_size).works_on_operation());
    EXPECT_TRUE(code_property_of(api_copy).works_on_operation());
    EXPECT_FALSE(code_property_of(api_flush).works_on_operation());
}

TEST(CodeProperties, UnnamedCodesMeanNothing) {
    // Some of these numbers lie between codes in use, and 100000 is far larger than the rest.
    // Neither sort is an error: the answer repeats the code asked for and says no to all three
    // questions, so a lookup always gets a usable row.
    for (uint32_t code : {1u, 15u, 24u, 54u, 75u, 116u, 230u, 231u, 233u, 100000u}) {
        SCOPED_TRACE(code);
        code_property p = code_property_of(code);
        EXPECT_EQ(p.code, code);
        EXPECT_FALSE(p.answers_query());
        EXPECT_FALSE(p.works_on_operation());
        EXPECT_FALSE(p.api_state());
    }
}

}  // namespace
