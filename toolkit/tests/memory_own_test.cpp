// The memory functions, including a request the allocator must refuse. The
// sanitizer's allocator aborts on such a request unless told to answer null
// as the C library does, which this program asks for.
#include "toolkit/FXWString.h"
#include "toolkit/fxmemory.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Larger than any allocator hands out, small enough not to wrap.
constexpr size_t HUGE_SIZE = size_t(1) << 62;

TEST(Memory, AllocateAndFree) {
    void* p = nullptr;
    ASSERT_TRUE(fxmalloc(&p, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 16);
    fxfree(&p);
    EXPECT_EQ(p, nullptr);
    fxfree(&p);  // a null pointer is left alone
    EXPECT_EQ(p, nullptr);

    ASSERT_TRUE(fxcalloc(&p, 64));
    const unsigned char* bytes = static_cast<unsigned char*>(p);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
    fxfree(&p);

    p = reinterpret_cast<void*>(1);
    EXPECT_FALSE(fxmalloc(&p, HUGE_SIZE));
    EXPECT_EQ(p, nullptr) << "a refused allocation stores null";
}

TEST(Memory, Resize) {
    void* p = nullptr;
    ASSERT_TRUE(fxmalloc(&p, 8));
    std::memcpy(p, "abcdefg", 8);
    void* before = p;
    EXPECT_FALSE(fxresize(&p, HUGE_SIZE));
    EXPECT_EQ(p, before) << "the block stays when the new size cannot be had";
    EXPECT_STREQ(static_cast<char*>(p), "abcdefg");

    ASSERT_TRUE(fxresize(&p, 4096));
    EXPECT_STREQ(static_cast<char*>(p), "abcdefg") << "the contents move with the block";

    EXPECT_TRUE(fxresize(&p, 0));
    EXPECT_EQ(p, nullptr) << "size 0 releases the block";

    ASSERT_TRUE(fxresize(&p, 8)) << "resizing null allocates";
    fxfree(&p);
}

TEST(Memory, Duplicates) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_FALSE(fxmemdup(&p, 4, nullptr));
    EXPECT_EQ(p, nullptr);

    const char src[] = "copy";
    ASSERT_TRUE(fxmemdup(&p, sizeof src, src));
    EXPECT_NE(p, static_cast<const void*>(src));
    EXPECT_STREQ(static_cast<char*>(p), "copy");
    fxfree(&p);

    FXwchar* text = fxstrdup(u"d\u00e9j\u00e0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::memcmp(text, u"d\u00e9j\u00e0", 10), 0) << "the units and the terminator";
    std::free(text);
    text = fxstrdup(u"");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0);
    std::free(text);

    wchar_t* wide = reinterpret_cast<wchar_t*>(1);
    fxwcsdup(&wide, FXWString(u""));
    EXPECT_EQ(wide, nullptr) << "an empty string gives no array";
    // A surrogate pair stays two elements.
    fxwcsdup(&wide, FXWString(u"a\u00e9\U0001F600"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], wchar_t(0xE9));
    EXPECT_EQ(wide[2], wchar_t(0xD83D));
    EXPECT_EQ(wide[3], wchar_t(0xDE00));
    EXPECT_EQ(wide[4], 0);
    std::free(wide);
}

}  // namespace
