// Primitives in streams: byte order, round trips, and the memory stream's
// bounds, growth and sticky status.
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/tests/stream_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <type_traits>

using stream_test::bytes;
using stream_test::hex;
using stream_test::LoadStream;
using stream_test::saved;

namespace {

// Saves v, compares the little-endian bytes, then the swapped (big-endian)
// ones, and loads both back.
template <class T>
void expectPrimitive(T v, const bytes& little) {
    // Unary plus promotes the character types to int, so the trace shows FXuchar 0xAB as 171 and
    // not as a raw byte.
    SCOPED_TRACE(::testing::Message() << "size " << sizeof(T) << " value " << +v);
    bytes le = saved([&](FXStream& s) { s << v; });
    EXPECT_EQ(hex(le), hex(little));
    // Reversing the list gives the big-endian form: 04 03 02 01 becomes 01 02 03 04. One-byte
    // values read the same both ways, so for them swapping must change nothing.
    bytes big(little.rbegin(), little.rend());
    bytes be = saved([&](FXStream& s) { s << v; }, true);
    EXPECT_EQ(hex(be), hex(big));

    for (bool swap : {false, true}) {
        LoadStream in(swap ? big : little, swap);
        T back{};
        in >> back;
        EXPECT_EQ(in.status(), FXStreamOK);
        // The bytes are compared instead of using ==, because -0.0f == 0.0f holds and a lost sign
        // bit would go unnoticed.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof(T)), 0);
        EXPECT_EQ(in.position(), sizeof(T));
    }
}

TEST(StreamPrimitives, PrimitivesLittleEndianUnlessSwapped) {
    expectPrimitive(FXuchar(0xAB), {0xab});
    expectPrimitive(FXchar(-2), {0xfe});
    expectPrimitive(FXushort(0x0102), {0x02, 0x01});
    expectPrimitive(FXshort(-2), {0xfe, 0xff});
    expectPrimitive(FXuint(0x01020304), {0x04, 0x03, 0x02, 0x01});
    expectPrimitive(FXint(-2), {0xfe, 0xff, 0xff, 0xff});
    expectPrimitive(FXulong(0x0102030405060708ull), {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
    expectPrimitive(FXlong(-2), {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    expectPrimitive(FXfloat(1.0f), {0x00, 0x00, 0x80, 0x3f});
    // Negative zero has just the sign bit set, which puts 0x80 in the last little-endian byte.
    expectPrimitive(FXfloat(-0.0f), {0x00, 0x00, 0x00, 0x80});
    expectPrimitive(FXdouble(1.0), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f});
    expectPrimitive(std::numeric_limits<FXdouble>::infinity(), {0, 0, 0, 0, 0, 0, 0xf0, 0x7f});
}

template <class T>
void expectArrayRoundTrip(FXuint n) {
    SCOPED_TRACE(::testing::Message() << "items of " << sizeof(T) << " bytes: " << n);
    std::vector<T> v(n);
    // The product is taken in 32-bit unsigned arithmetic and wraps. Item 0 is 7, and the cast then
    // cuts the value down for narrow types; an FXulong item has its upper four bytes zero.
    for (FXuint i = 0; i < n; ++i) v[i] = static_cast<T>(i * 2654435761u + 7);
    for (bool swap : {false, true}) {
        bytes b = saved([&](FXStream& s) { s.save(v.data(), n); }, swap);
        ASSERT_EQ(b.size(), n * sizeof(T));
        if constexpr (std::is_integral_v<T>) {
            if (n) {
                // Item 0 is 7, so its low byte comes first unswapped and last in the item when
                // swapped, at offset 7 for FXulong. The test on n keeps b[0] from being read when
                // nothing was saved.
                EXPECT_EQ(b[swap ? sizeof(T) - 1 : 0], static_cast<FXuchar>(7));
            }
        }
        LoadStream in(b, swap);
        // The spare item at index n is a sentinel for the overrun check below, and it gives load a
        // real address even when n is 0.
        std::vector<T> back(n + 1, T(1));
        in.load(back.data(), n);
        EXPECT_EQ(in.status(), FXStreamOK);
        EXPECT_TRUE(std::equal(v.begin(), v.end(), back.begin()));
        EXPECT_EQ(back[n], T(1));  // nothing written past n items
    }
}

TEST(StreamPrimitives, ArraysRoundTrip) {
    // Lengths around the stream's internal chunk of 512 bytes.
    for (FXuint n : {0u, 1u, 3u, 127u, 128u, 129u, 1000u}) {
        // For FXint, 127, 128 and 129 items are 508, 512 and 516 bytes, just below, at and just
        // above one chunk. For the eight-byte types, 128 items fill exactly two chunks.
        expectArrayRoundTrip<FXuchar>(n);
        expectArrayRoundTrip<FXushort>(n);
        expectArrayRoundTrip<FXint>(n);
        expectArrayRoundTrip<FXulong>(n);
        expectArrayRoundTrip<FXdouble>(n);
    }
    // The count given to save is in items, not bytes: three FXushorts come out as six bytes, low
    // byte first in each.
    EXPECT_EQ(hex(saved([](FXStream& s) {
                  const FXushort a[] = {1, 0x0203, 0xFFFF};
                  s.save(a, 3);
              })),
              hex({0x01, 0x00, 0x03, 0x02, 0xff, 0xff}));
}

TEST(MemoryStream, LoadPastTheEndStoresZeroAndReadsNothing) {
    LoadStream in({0x11, 0x22, 0x33});
    FXuchar first = 0;
    in >> first;
    EXPECT_EQ(first, 0x11);
    // The start value is not zero, so that reading 0 afterwards proves the failed load stored it.
    FXuint v = 0xDEADBEEF;
    in >> v;  // two bytes left of four
    EXPECT_EQ(in.status(), FXStreamEnd);
    EXPECT_EQ(v, 0u);
    // The two bytes that were left are not consumed: the position stays where the last good load
    // ended.
    EXPECT_EQ(in.position(), 1u);

    // Once set, the status stays and every later load delivers 0.
    FXuchar next = 0x55;
    in >> next;
    // One byte would still have fitted in the two that remain, so this zero comes from the status
    // and not from the bounds.
    EXPECT_EQ(next, 0);
    FXushort arr[3] = {9, 9, 9};
    in.load(arr, 3);
    EXPECT_EQ(arr[0] | arr[1] | arr[2], 0);
    EXPECT_EQ(in.position(), 1u);
    EXPECT_EQ(in.status(), FXStreamEnd);
    // close reports a failure that happened earlier in the stream's life, so a caller can check
    // once at the end.
    EXPECT_FALSE(in.close());
}

TEST(MemoryStream, ArrayPastTheEnd) {
    LoadStream in({1, 0, 2, 0, 3, 0});
    FXushort arr[4] = {7, 7, 7, 7};
    in.load(arr, 4);
    EXPECT_EQ(in.status(), FXStreamEnd);
    // An array loads whole or not at all. The six bytes hold the items 1, 2 and 3, yet these are
    // zeroed along with the missing fourth.
    for (FXushort a : arr) EXPECT_EQ(a, 0);

    LoadStream empty({});
    FXdouble d = 1;
    empty >> d;
    EXPECT_EQ(empty.status(), FXStreamEnd);
    EXPECT_EQ(d, 0.0);
}

TEST(MemoryStream, SavePastTheEndOfACallersBuffer) {
    constexpr FXuint n = 6;
    std::unique_ptr<FXuchar[]> buf(new FXuchar[n]);
    // The fill value makes bytes the stream did not write recognizable in the comparison below.
    std::fill(buf.get(), buf.get() + n, 0xEE);
    FXMemoryStream s;
    ASSERT_TRUE(s.open(buf.get(), n, FXStreamSave));
    s << FXuint(0x01020304);
    EXPECT_EQ(s.status(), FXStreamOK);
    s << FXuint(0x05060708);  // two bytes of room for four
    EXPECT_EQ(s.status(), FXStreamFull);
    s << FXushort(0x0909);  // would fit, but the stream has failed
    s.save(reinterpret_cast<const FXuchar*>("x"), 1);
    EXPECT_EQ(s.status(), FXStreamFull);
    EXPECT_EQ(s.position(), 4u);
    // The last two bytes keep their fill: the value that did not fit left no half of itself
    // behind.
    EXPECT_EQ(hex(bytes(buf.get(), buf.get() + n)), hex({0x04, 0x03, 0x02, 0x01, 0xee, 0xee}));
    EXPECT_FALSE(s.close());
}

TEST(MemoryStream, OwnBufferGrowsAndIsHandedOver) {
    FXMemoryStream s;
    ASSERT_TRUE(s.open(NULL, FXStreamSave));
    for (FXuint i = 0; i < 10000; ++i) s << i;
    EXPECT_EQ(s.status(), FXStreamOK);
    FXuchar* data = NULL;
    FXuint size = 0;
    s.takeBuffer(data, size);
    ASSERT_NE(data, nullptr);
    // The size is that of the data, 10000 items of 4 bytes, and not that of whatever room the
    // growth had reserved.
    EXPECT_EQ(size, 40000u);
    LoadStream in(bytes(data, data + size));
    // After takeBuffer the memory belongs to the caller, who releases it with std::free.
    // LoadStream reads its own copy, so this may come before the loop.
    std::free(data);
    for (FXuint i = 0; i < 10000; ++i) {
        FXuint v = 0;
        in >> v;
        ASSERT_EQ(v, i);
    }
    EXPECT_EQ(in.status(), FXStreamOK);
    EXPECT_TRUE(s.close());
}

TEST(MemoryStream, Misuse) {
    FXuchar buf[8] = {};
    FXMemoryStream s;
    // A caller's buffer needs its size.
    EXPECT_FALSE(s.open(buf, FXStreamLoad));
    // The refused open above left the stream closed, so this one can succeed.
    ASSERT_TRUE(s.open(buf, sizeof buf, FXStreamLoad));
    EXPECT_EQ(s.status(), FXStreamOK);
    EXPECT_FALSE(s.open(buf, sizeof buf, FXStreamLoad));  // already open
    s << FXuint(1);                                       // saving to a load stream
    EXPECT_EQ(s.status(), FXStreamFailure);
    EXPECT_FALSE(s.close());

    // Positions inside the buffer only.
    ASSERT_TRUE(s.open(buf, sizeof buf, FXStreamLoad));
    // Position 8 is the end of the buffer, one past its last byte, and still allowed.
    EXPECT_TRUE(s.position(8));
    EXPECT_FALSE(s.position(9));
    EXPECT_TRUE(s.position(2));
    EXPECT_EQ(s.position(), 2u);
    // TRUE here shows two things: opening again cleared the earlier failure, and the refused
    // position 9 did not set the sticky status.
    EXPECT_TRUE(s.close());
}

}  // namespace
