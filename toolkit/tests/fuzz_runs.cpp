// The object stream's fuzz entry point over a valid stream and seeded
// random mutations of it. Under the sanitizers a crash, a read outside the
// input, undefined behaviour or a leak fails the run.
#include "toolkit/fuzz/fuzz_targets.h"
#include "tools/testsupport/byte_mutation.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Besides the common mutations, a copied slice now and then, which makes
// whole records appear twice (more objects, references to later numbers).
std::string mutate(std::string s, std::mt19937& rng) {
    static const std::vector<std::uint32_t> interesting = {0,          1,          9,          256,       257,
                                                           0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};
    if (!s.empty() && rng() % 4 == 0) {
        std::size_t from = rng() % s.size();
        s.insert(rng() % s.size(), s.substr(from, 1 + rng() % 24));
    }
    return testsupport::mutate_bytes(s, rng, interesting);
}

std::size_t run(const std::string& input) {
    return fuzz_object_stream(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

TEST(Fuzz, ObjectStream) {
    std::uint8_t* data = NULL;
    std::size_t size = 0;
    fuzz_object_stream_seed(&data, &size);
    ASSERT_GT(size, 40u);
    const std::string seed(reinterpret_cast<char*>(data), size);
    std::free(data);
    // The seed holds four references: a node graph, a leaf, none, an object.
    EXPECT_EQ(run(seed), 4u);
    EXPECT_EQ(run(std::string()), 0u);
    // The mutations must reach past the first reference often enough to
    // exercise the object loads, and fail often enough to exercise refusals.
    std::mt19937 rng(20261213);
    int whole = 0, partial = 0;
    for (int i = 0; i < 100000; ++i) {
        std::size_t n = run(mutate(seed, rng));
        whole += n == 4;
        partial += n < 4;
    }
    EXPECT_GT(whole, 1000);
    EXPECT_GT(partial, 10000);
}
