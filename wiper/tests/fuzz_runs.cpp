// The algorithm-file reader over a corpus of seed files this test writes and
// a fixed number of seeded mutations of them. Under the sanitizers a crash
// or a read outside the text fails the run; the entry point reports what
// else does not hold (a pattern above 512 bytes, a repeat count outside
// 1..255).
#include "wiper/fuzz/algorithm_file_fuzz.h"
#include "wiper/tests/wiper_test_support.h"
#include "files/tests/file_test_support.h"
#include "tools/testsupport/byte_mutation.h"
#include "tools/testsupport/temp_dir.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const seed_texts[] = {
    "[COMMON]\r\nCP = 1250\r\n\r\n[Zero]\r\nwrite  =0x00\r\n",
    "[common]\r\ncp=ibm-850\r\n[Random]\r\n;three random passes\r\n;and a check\r\nwrite = random, 16, 3\r\n"
    "verify = previous\r\n",
    "[Named]\r\npat=0x55:0xAA\r\nr=random,600\r\nc=!pat\r\nwrite=pat,4\r\nwrite=!pat\r\nwrite=r\r\nv=1\r\n"
    "w=!\r\nw=previous,300\r\nw=\r\n",
    "\n[a]\n;lf only\nw=0x10:020:30:-1\n[b]\r\n# c\r\n/ c\r\nW R I T E = 1,0\r\nwriter=random,-5\r\n",
    "[x] tail\r\n;desc \\n more\r\n[ common ]\r\nw=1\r\n[CoMmOn]\r\ncp=x\r\n;late\r\n",
};

// Pieces a mutation inserts: the format's words and its limits.
const std::string_view tokens[] = {
    "write",      "verify",     "random",
    "previous",   "!",          "!prev",
    "[",          "]",          "[common]",
    "cp=",        "=",          ",",
    ":",          ";",          "#",
    "\r\n",       "\n",         "\r",
    "\t",         " ",          "0x",
    "-",          "0",          "512",
    "600",        "255",        "-2147483648",
    "4294967296", "0xFFFFFFFF", "\\n",
    "\x80",       "\x7F",       std::string_view("\0", 1),
};

// The shared byte-level mutations now and then, and steps that speak the
// format: its words, long runs of digits, colons, commas or blanks, a piece
// of the text again elsewhere, a piece of another seed.
std::string mutate(std::string s, const std::vector<std::string>& seeds, std::mt19937& rng) {
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    if (pick(3) == 0) s = testsupport::mutate_bytes(std::move(s), rng, {});
    int steps = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < steps; ++i) {
        std::size_t at = pick(s.size() + 1);
        switch (pick(5)) {
        case 0:
        case 1: s.insert(at, tokens[pick(std::size(tokens))]); break;
        case 2: s.insert(at, std::string(1 + pick(300), "1:, "[pick(4)])); break;
        case 3: s.insert(at, s.substr(pick(s.size() + 1), 1 + pick(40))); break;
        default: {
            const std::string& other = seeds[pick(seeds.size())];
            s.insert(at, other.substr(pick(other.size() + 1), 1 + pick(60)));
            break;
        }
        }
    }
    return s;
}

std::vector<std::string> read_corpus(const std::string& dir) {
    std::vector<std::string> seeds;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    while (d) {
        dirent* e = ::readdir(d.get());
        if (!e) break;
        if (e->d_name[0] != '.') seeds.push_back(file_test::read_file(dir + "/" + e->d_name));
    }
    return seeds;
}

algorithm_file_fuzz_result run(const std::string& input) {
    return fuzz_algorithm_file(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

TEST(Fuzz, AlgorithmFile) {
    // Fixed seeds for the generators that the reader makes.
    wiper_test::seed_scope zero("/dev/zero");
    testsupport::temp_dir t;
    int n = 0;
    for (const char* text : seed_texts) file_test::write_file(t.file("seed" + std::to_string(n++)), text);
    std::vector<std::string> seeds = read_corpus(t.path());
    ASSERT_EQ(seeds.size(), std::size(seed_texts));
    for (const auto& s : seeds) {
        algorithm_file_fuzz_result r = run(s);
        ASSERT_EQ(r.fault, "") << s;
        EXPECT_TRUE(r.parsed) << s;
    }
    // The mutations must often leave a file that reads with its passes, and
    // often one that fails, so that both the pass resolution and the
    // refusals are exercised.
    std::mt19937 rng(20261213);
    int read_with_passes = 0, refused = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string input = mutate(seeds[i % seeds.size()], seeds, rng);
        algorithm_file_fuzz_result r = run(input);
        ASSERT_EQ(r.fault, "") << testing::PrintToString(input);
        read_with_passes += r.parsed && r.passes > 0;
        refused += !r.parsed;
    }
    EXPECT_GT(read_with_passes, 500) << refused;
    EXPECT_GT(refused, 500) << read_with_passes;
}
