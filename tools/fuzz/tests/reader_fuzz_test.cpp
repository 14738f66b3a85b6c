// The readers' fuzz entry points over seeds made at run time by the formats'
// own mkfs with a populated tree, and a fixed number of seeded mutations of
// each. Under the sanitizers a crash, a read outside a buffer or undefined
// behaviour fails the run; an engine error is a clean answer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/fuzz/targets/readers.h"
#include "tools/testsupport/byte_mutation.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values that tables and headers treat specially.
const std::vector<std::uint32_t> kInteresting = {0,       1,          2,          0xFF,      0xFFFF,
                                                 0x10000, 0x7FFFFFFF, 0xFFFFFFF7, 0xFFFFFFFF};

std::string seed_of(const testsupport::temp_dir& dir, const std::string& kind) {
    const std::string seeds = dir.file("seeds");
    const std::string tools = testsupport::tool_path("dactl");
    testsupport::command_result r =
        testsupport::run_command({"python3", testsupport::beside_program(CAMPAIGN_SCRIPT), "--tools",
                                  tools.substr(0, tools.rfind('/')), "--kinds", kind, "--make-seeds", seeds});
    EXPECT_EQ(r.status, 0) << r.out;
    return read_file(seeds + "/" + kind + ".img");
}

void run_volume(const std::string& kind, resizer::FileSystemKind number, bool fat12, int mutations) {
    testsupport::temp_dir dir;
    const std::string seed = seed_of(dir, kind);
    ASSERT_GT(seed.size(), 0u);
    const auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    fuzzing::fuzz_volume(number, fat12, bytes(seed), seed.size(), dir.path());
    std::mt19937 rng(129);
    for (int i = 0; i < mutations; ++i) {
        const std::string mutant = testsupport::mutate_bytes(seed, rng, kInteresting);
        fuzzing::fuzz_volume(number, fat12, bytes(mutant), mutant.size(), dir.path());
    }
}

TEST(ReaderFuzz, Volumes) {
    const struct {
        const char* kind;
        resizer::FileSystemKind number;
        bool fat12;
    } rows[] = {
        // The smaller seeds; the campaign and the libFuzzer builds take every kind.
        {"fat12", resizer::kKindFAT16, true},
        {"ntfs", resizer::kKindNTFS, false},
        {"ext2", resizer::kKindExt2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        run_volume(row.kind, row.number, row.fat12, 6);
    }
}

// A directory of every kind of entry over a table of chains: files, a
// directory, a long-name set, a label, label-bit entries with clusters,
// deleted and free entries.
std::string directory_seed() {
    std::string table(256, '\0');
    for (int i = 0; i < 256; ++i) table[i] = static_cast<char>(i % 4 == 3 ? 0xFF : i + 1);
    auto entry = [](const char* name, std::uint8_t attribute, std::uint16_t cluster, std::uint32_t size) {
        std::array<char, 32> e{};
        std::memcpy(e.data(), name, 11);
        e[11] = static_cast<char>(attribute);
        e[26] = static_cast<char>(cluster);
        e[27] = static_cast<char>(cluster >> 8);
        for (int b = 0; b < 4; ++b) e[28 + b] = static_cast<char>(size >> (8 * b));
        return std::string(e.data(), e.size());
    };
    std::string dir = entry(".          ", 0x10, 2, 0) + entry("..         ", 0x10, 0, 0) +
                      entry("A       TXT", 0x20, 6, 5000) + entry("SUB        ", 0x10, 10, 0) +
                      entry("LABEL      ", 0x08, 0, 0) + entry("HIDDEN  BIN", 0x28, 14, 100) +
                      entry("\xE5OLD    TXT", 0x20, 18, 10) + entry("EMPTY      ", 0x20, 0, 0);
    // A long-name set of one entry for the last short name.
    std::string lfn(32, '\0');
    lfn[0] = 0x41;
    lfn[11] = 0x0F;
    std::uint8_t sum = 0;
    for (char c : std::string("LONG    TXT"))
        sum = static_cast<std::uint8_t>(((sum & 1) << 7 | sum >> 1) + static_cast<std::uint8_t>(c));
    lfn[13] = static_cast<char>(sum);
    dir += lfn + entry("LONG    TXT", 0x20, 22, 2048);
    return table + dir + std::string(64, '\0');
}

TEST(ReaderFuzz, FatDirectory) {
    const std::string seed = directory_seed();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(seed.data());
    fuzzing::fuzz_fat_directory(bytes, seed.size());
    std::mt19937 rng(129);
    for (int i = 0; i < 4000; ++i) {
        // The table stays whole, so that the mutations reach the entries.
        std::string mutant =
            seed.substr(0, 256) + testsupport::mutate_bytes(seed.substr(256), rng, kInteresting);
        if (i % 4 == 0) mutant = testsupport::mutate_bytes(seed, rng, kInteresting);
        fuzzing::fuzz_fat_directory(reinterpret_cast<const std::uint8_t*>(mutant.data()), mutant.size());
    }
}

}  // namespace
