/*
 * Checks the editor's two small containers: a comma-separated list read by index, in both
 * character widths, and a linked list of element pointers that may or may not own its elements.
 * The linked-list tests use elements that count their own destruction, which shows who deletes
 * what. They also fix the rule that a node can be removed only while no other iterator is walking
 * the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskeditor/comma_list.h"
#include "diskeditor/sve_list.h"

namespace {

template <typename List, typename Char>
std::vector<std::basic_string<Char>> items_of(const List& list) {
    std::vector<std::basic_string<Char>> out;
    for (int32_t i = 0; i < list.count(); ++i) out.emplace_back(list.item(i));
    return out;
}

template <typename Char>
std::basic_string<Char> widen(const char* s) {
    std::basic_string<Char> out;
    for (; *s; ++s) out.push_back(Char(*s));
    return out;
}

// A comma separates only while text follows it: "a,b," gives "a" and "b,", and a lone "," is an
// item itself. Between or before text it leaves empty items, so "a,,b" has three.
template <typename Char>
void check_comma_lists() {
    using List = basic_comma_list<Char>;
    const struct {
        const char* text;
        std::vector<const char*> items;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b,"}},
        {",a", {"", "a"}},
        {",", {","}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const std::basic_string<Char> text = widen<Char>(c.text);
        List list(text.c_str());
        std::vector<std::basic_string<Char>> want;
        for (const char* item : c.items) want.push_back(widen<Char>(item));
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((items_of<List, Char>(list)), want) << '"' << c.text << '"';
        EXPECT_EQ(list.item(-1), nullptr) << c.text;
        EXPECT_EQ(list.item(list.count()), nullptr) << c.text;
    }
    // A null text counts as an empty list.
    List empty(nullptr);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.item(0), nullptr);
}

TEST(CommaList, ItemsInBothWidths) {
    check_comma_lists<char>();
    check_comma_lists<char16_t>();
}

// Adds one to deaths when destroyed; without a counter, as for the elements on the stack,
// destruction goes unnoticed.
struct counted : list_element {
    explicit counted(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
    ~counted() override {
        if (deaths) ++*deaths;
    }
    int value;
    int* deaths;
};

std::vector<int> values(const sve_list& list) {
    std::vector<int> out;
    for (auto* n = list.head(); n; n = n->next) out.push_back(static_cast<counted*>(n->element)->value);
    return out;
}

// Removal returns the element, or null when it is not listed. A list of one node is the case where
// head and tail must both change.
TEST(SveList, HeadAndTailFollowAppendAndRemove) {
    counted a(1), b(2), c(3);
    sve_list list;
    list.append(&a);
    ASSERT_NE(list.head(), nullptr);
    EXPECT_EQ(list.head(), list.tail());
    EXPECT_EQ(list.remove(&a), &a);
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);

    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(list.remove(&c), &c) << "the tail";
    EXPECT_EQ(static_cast<counted*>(list.tail()->element)->value, 2);
    list.append(&c);
    EXPECT_EQ(list.remove(&b), &b) << "the middle";
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.remove(&b), nullptr) << "not listed";
    EXPECT_EQ(list.remove(&a), &a) << "the head";
    EXPECT_EQ(list.head(), list.tail());
}

TEST(SveList, OwningListDeletesOnClear) {
    int deaths = 0;
    {
        sve_list owning(true);
        owning.append(new counted(1, &deaths));
        owning.append(new counted(2, &deaths));
        // A null element has to get through the clearing too, and adds nothing to the count of 2.
        owning.append(nullptr);
    }
    EXPECT_EQ(deaths, 2);
    // Lives on the stack but carries the counter, so a borrowing list that deleted it would raise
    // deaths to 3.
    counted kept(3, &deaths);
    {
        sve_list borrowing(false);
        borrowing.append(&kept);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(SveList, IteratorsGuardRemoval) {
    counted a(1), b(2), c(3);
    sve_list list;
    list.append(&a);
    list.append(&b);
    list.append(&c);
    {
        sve_list_iterator one(list);
        sve_list_iterator two(list);
        one.advance();
        EXPECT_EQ(one.removeCurrent(), nullptr) << "two walkers: refused";
        EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
        one.advance();
        EXPECT_EQ(one.current(), &c) << "the walk goes on after the node it could not remove";
        EXPECT_EQ(list.remove(&a), nullptr) << "remove while walkers live";
        EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
    }
    // One refusal came from removeCurrent and one from remove. The count belongs to no single
    // list, so it is reset after the check.
    EXPECT_EQ(sve_list_testing::refused_removals(), 2u);
    sve_list_testing::reset_refused_removals();
    {
        sve_list_iterator it(list);
        it.advance();
        EXPECT_EQ(it.current(), &b);
        EXPECT_EQ(it.removeCurrent(), &b);
        // After a removal the iterator stands between nodes: it has no current element until
        // advance moves it to the node that followed.
        EXPECT_FALSE(it.valid());
        EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
        it.advance();
        ASSERT_TRUE(it.valid());
        EXPECT_EQ(it.current(), &c) << "lands on the node that followed";
        EXPECT_EQ(it.removeCurrent(), &c);
        EXPECT_EQ(list.tail()->element, &a) << "the tail moves back";
        it.advance();
        EXPECT_FALSE(it.valid());
    }
    EXPECT_EQ(list.iterators(), 0u);
    EXPECT_EQ(list.remove(&a), &a);
}

}  // namespace
