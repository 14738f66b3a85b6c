// The parsers' fuzz entry points run over seeds the test makes and a fixed
// number of seeded mutations of them. Under the sanitizers a crash or a read
// outside the input fails the run; the largest single allocation is
// watched here, since a parser must not allocate what a header merely
// claims.
#include "files/fuzz/fuzz_targets.h"
#include "files/tests/file_test_support.h"
#include "tools/testsupport/byte_mutation.h"
#include "tools/testsupport/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <vector>

namespace {

bool watching = false;
std::size_t largest = 0;

void* allocate(std::size_t n) {
    if (watching) largest = std::max(largest, n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_nothrow(std::size_t n) noexcept {
    if (watching) largest = std::max(largest, n);
    return std::malloc(n ? n : 1);
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate_nothrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate_nothrow(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using target = void (*)(const std::uint8_t*, std::size_t);

// Fixed working buffers (the inflater's input, a search window, read steps)
// and the message table's pointers (8 bytes for each 4-byte offset) may
// exceed a tiny input; nothing else may.
std::size_t allowance(std::size_t input) { return 2 * input + 64 * 1024; }

void run_one(target t, const std::string& input) {
    largest = 0;
    watching = true;
    t(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    watching = false;
    ASSERT_LE(largest, allowance(input.size())) << "input of " << input.size() << " bytes";
}

std::string mutate(const std::string& s, std::mt19937& rng) {
    static const std::vector<std::uint32_t> interesting = {0,          1,      0x7FFFFFFF, 0x80000000,
                                                           0xFFFFFFFF, 0xFFFF, 0x10000};
    return testsupport::mutate_bytes(s, rng, interesting);
}

void campaign(target t, const std::vector<std::string>& seeds, int mutations) {
    for (const auto& seed : seeds) {
        run_one(t, seed);
        // The watch sees the parser's own buffers.
        EXPECT_GT(largest, 0u);
    }
    std::mt19937 rng(20261213);
    for (int i = 0; i < mutations; ++i) {
        const std::string& seed = seeds[i % seeds.size()];
        run_one(t, mutate(seed, rng));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST(Fuzz, ZipArchive) {
    testsupport::temp_dir t;
    ASSERT_TRUE(
        file_test::sh(t.path(),
                      "seq 1 3000 > a.txt && printf x > b && : > empty && mkdir d && echo in > d/c && "
                      "zip -q -0 s.zip a.txt b empty d/c && zip -q -9 z.zip a.txt b empty d/c && "
                      "zip -q - a.txt b | cat > streamed.zip && printf y | zip -q - - > z64.zip"));
    std::vector<std::string> seeds;
    for (const char* name : {"s.zip", "z.zip", "streamed.zip", "z64.zip"})
        seeds.push_back(file_test::read_file(t.file(name)));
    campaign(fuzz_zip_archive, seeds, 4000);
}

TEST(Fuzz, MessageFile) {
    testsupport::temp_dir t;
    const std::string qmsgc = file_test::qmsgc();
    file_test::write_file(t.file("l1"), "0 zero\n3 three \\u00e9\n7 seven\n");
    file_test::write_file(t.file("l2"), "1 x\n2 ascii\n");
    ASSERT_TRUE(file_test::sh(t.path(),
                              qmsgc + " --count 8 l1 m1.msg && " + qmsgc + " --count 4 --bytes 2 l2 m2.msg"));
    std::vector<std::string> seeds = {file_test::read_file(t.file("m1.msg")),
                                      file_test::read_file(t.file("m2.msg"))};
    campaign(fuzz_message_file, seeds, 4000);
}
