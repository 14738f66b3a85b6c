#include "files/random_bytes.h"
#include "tools/testsupport/temp_dir.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct device_reset {
    explicit device_reset(const char* path) { random_bytes_testing::reset(path); }
    ~device_reset() { random_bytes_testing::reset(nullptr); }
};

// What the C library's generator gives after seeding with seed.
std::vector<unsigned char> generator_bytes(unsigned seed, std::size_t n) {
    std::srand(seed);
    std::vector<unsigned char> v(n);
    for (auto& b : v) b = static_cast<unsigned char>(std::rand() & 0xFF);
    return v;
}

}  // namespace

TEST(RandomBytes, CountZeroTouchesNothing) {
    device_reset r(nullptr);
    std::array<unsigned char, 8> buf;
    buf.fill(0xA5);
    random_bytes(buf.data(), 0);
    random_bytes(nullptr, 0);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](unsigned char b) { return b == 0xA5; }));
}

TEST(RandomBytes, DeviceFillsBuffersThatDiffer) {
    device_reset r(nullptr);
    std::vector<unsigned char> a(4096, 0), b(4096, 0);
    random_bytes(a.data(), a.size());
    random_bytes(b.data(), b.size());
    EXPECT_NE(a, b);
    // 4096 bytes from a working device leave no byte value unused with
    // overwhelming probability; a buffer left partly zero would fail here.
    std::array<int, 256> seen{};
    for (auto x : a) seen[x]++;
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int c) { return c > 0; }), 240);
}

TEST(RandomBytes, FallbackWhenDeviceMissingOrShort) {
    testsupport::temp_dir d;
    // A one-byte "device" delivers too little for a 64-byte request; a
    // missing one cannot be opened. Both fill the whole buffer from the
    // generator, seeded with the time of the first call.
    std::ofstream(d.file("short")) << "x";
    for (std::string dev : {d.file("missing"), d.file("short")}) {
        SCOPED_TRACE(dev);
        // Two calls: the second goes on with the sequence, never re-seeded.
        std::vector<unsigned char> got(64, 0);
        unsigned before, after;
        do {
            before = static_cast<unsigned>(std::time(nullptr));
            device_reset r(dev.c_str());
            random_bytes(got.data(), 32);
            random_bytes(got.data() + 32, 32);
            after = static_cast<unsigned>(std::time(nullptr));
        } while (before != after);
        EXPECT_EQ(got, generator_bytes(before, got.size()));
    }
}
