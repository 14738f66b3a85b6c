/*
 * Checks NTFS mapping pairs in both directions between raw bytes and {lcn, length} runs. Byte
 * strings are written as hex text, wrapped into a minimal attribute and read through
 * RunlistReader, while runs fed to RunlistWriter are closed and compared as hex text. The last
 * test joins both directions on random lists, merging neighbours on both sides first because the
 * writer joins runs that continue each other.
 */
#include "resizer/ntfs/runlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/error_capture.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using ntfs_test::ErrorText;
using ntfs_test::ErrorTextOf;

struct Extent {
    uint32_t lcn;
    uint32_t length;
    bool operator==(const Extent&) const = default;
};
constexpr uint32_t S = kNoCluster;  // sparse

// Steps three characters at a time, two digits and a space, so the last pair needs no space after
// it: "11 05" is read at 0 and 3, and 6 ends the loop.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size() + 1; i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string HexOf(const uint8_t* data, uint32_t size) {
    std::string text;
    char part[4];
    for (uint32_t i = 0; i < size; ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", data[i]);
        text += part;
    }
    return text;
}

// A non-resident attribute whose mapping pairs are exactly the given bytes.
std::vector<uint8_t> AttributeWithPairs(const std::vector<uint8_t>& pairs) {
    // The vector starts zeroed, so header fields that are not set below read as 0.
    std::vector<uint8_t> attribute(sizeof(NonResidentAttribute) + pairs.size());
    auto* header = RecordAt<NonResidentAttribute>(attribute.data(), 0);
    header->header.type = kAttrData;
    header->header.length = static_cast<uint32_t>(attribute.size());
    header->header.non_resident = 1;
    header->mapping_pairs_offset = sizeof(NonResidentAttribute);
    std::memcpy(attribute.data() + sizeof(NonResidentAttribute), pairs.data(), pairs.size());
    return attribute;
}

std::vector<Extent> Decode(const std::vector<uint8_t>& attribute, uint32_t clusters) {
    RunlistReader reader(clusters, RecordAt<AttributeHeader>(attribute.data(), 0));
    std::vector<Extent> runs;
    Extent run{};
    while (reader.Next(run.lcn, run.length)) runs.push_back(run);
    return runs;
}

TEST(RunlistReader, DecodesAndRefusesMappingPairs) {
    struct Row {
        const char* pairs;
        uint32_t clusters;
        std::vector<Extent> runs;  // empty: "Runlist corrupted"
    };
    // In a header byte the low digit counts the length bytes and the high digit the offset bytes;
    // both fields are signed, and the offset is relative to the previous LCN. In the third row F6
    // is -10, so 10 - 10 gives LCN 0. The length 0x80000000 needs a fifth byte of 00, since four
    // bytes ending in 80 would read as negative.
    const Row rows[] = {
        {"11 05 0A 00", 100, {{10, 5}}},
        {"01 10 00", 100, {{S, 16}}},
        {"11 05 0A 11 03 F6 00", 100, {{10, 5}, {0, 3}}},
        {"11 05 0A 11 01 F5 00", 100, {{10, 5}, {S, 1}}},  // offset to LCN -1: sparse
        {"15 00 00 00 80 00 00 00", 0xFFFFFFFF, {{0, 0x80000000}}},
        {"11 05 0A 11 01 F4 00", 100, {}},        // below cluster 0
        {"11 00 0A 00", 100, {}},                 // length 0
        {"11 80 0A 00", 100, {}},                 // negative length
        {"16 05 00 00 00 00 00 0A 00", 100, {}},  // 6-byte field
        {"15 05 00 00 00 01 0A 00", 100, {}},     // 5-byte field, sign byte 0x01
        {"11 05 60 00", 100, {}},                 // runs past cluster 99
        {"11 05 0A", 100, {}},                    // no byte left for the terminator
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pairs);
        const auto attribute = AttributeWithPairs(Hex(row.pairs));
        if (row.runs.empty()) {
            EXPECT_EQ(ErrorText([&] { Decode(attribute, row.clusters); }), "Runlist corrupted");
        } else {
            EXPECT_EQ(Decode(attribute, row.clusters), row.runs);
        }
    }
}

TEST(RunlistReader, RefusesResidentAttributeAndRestarts) {
    // Zeroed bytes leave non_resident at 0, which is what the constructor must refuse.
    std::vector<uint8_t> resident(0x18);
    RecordAt<AttributeHeader>(resident.data(), 0)->length = 0x18;
    EXPECT_EQ(ErrorText([&] { RunlistReader(100, RecordAt<AttributeHeader>(resident.data(), 0)); }),
              "Internal error: only non-resident attribute has runlist in ntfs/fs_ntfs3");

    const auto attribute = AttributeWithPairs(Hex("11 05 0A 11 03 F6 00"));
    RunlistReader reader(100, RecordAt<AttributeHeader>(attribute.data(), 0));
    Extent first{}, again{};
    ASSERT_TRUE(reader.Next(first.lcn, first.length));
    // Moves on to {0, 3}, so again can equal first below only if Start really went back to the
    // first pair.
    ASSERT_TRUE(reader.Next(again.lcn, again.length));
    reader.Start();
    ASSERT_TRUE(reader.Next(again.lcn, again.length));
    EXPECT_EQ(again, first);
}

std::string Encode(const std::vector<Extent>& runs, uint32_t capacity) {
    RunlistWriter writer(capacity);
    for (const Extent& run : runs) writer.AddRun(run.lcn, run.length);
    writer.Close();
    return HexOf(writer.Data(), writer.Size());
}

TEST(RunlistWriter, EncodesRuns) {
    struct Row {
        std::vector<Extent> runs;
        uint32_t capacity;
        const char* bytes;  // null: the overflow
    };
    // Offsets take the fewest bytes that keep their sign. From 0x100 to 0x80 is -0x80, which fits
    // in 80; to 0x7F is -0x81, which needs 7F FF. After a hole the offset still counts from the
    // last real LCN: 5 - 10 is FB. The run at 0xFFFFFFF0 ends right at 0xFFFFFFFF, the value of S,
    // so comparing its end with the next LCN alone would join it to the hole.
    const Row rows[] = {
        {{{0, 0x80000000}}, 1024, "15 00 00 00 80 00 00 00"},
        {{{0x100, 1}, {0x80, 1}}, 1024, "21 01 00 01 11 01 80 00"},       // -0x80: one byte
        {{{0x100, 1}, {0x7F, 1}}, 1024, "21 01 00 01 21 01 7F FF 00"},    // -0x81: two bytes
        {{{0x100, 1}, {0x180, 1}}, 1024, "21 01 00 01 21 01 80 00 00"},   // +0x80: two bytes
        {{{10, 5}, {15, 3}}, 1024, "11 08 0A 00"},                        // continues: joined
        {{{S, 4}, {S, 6}}, 1024, "01 0A 00"},                             // sparse runs join
        {{{10, 1}, {S, 2}, {5, 1}}, 1024, "11 01 0A 01 02 11 01 FB 00"},  // sparse keeps the base
        {{{0xF0000000, 1}, {0x10, 1}}, 1024, "51 01 00 00 00 F0 00 51 01 10 00 00 10 FF 00"},
        {{{0xFFFFFFF0, 0xF}, {S, 1}}, 1024, "51 0F F0 FF FF FF 00 01 01 00"},  // no join into a hole
        {{{10, 5}}, 4, "11 05 0A 00"},     // the terminator takes the last byte
        {{{10, 5}}, 3, nullptr},           // a run filling the last byte
        {{{10, 5}, {20, 1}}, 5, nullptr},  // the second run no longer fits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes ? row.bytes : "overflow");
        if (row.bytes) {
            EXPECT_EQ(Encode(row.runs, row.capacity), row.bytes);
        } else {
            EXPECT_EQ(
                ErrorTextOf<NTFSProcessor::FullCopyingRequired>([&] { Encode(row.runs, row.capacity); }),
                "Internal error: runlist has overflowed in ntfs/fs_ntfs3");
        }
    }
}

TEST(RunlistWriter, RefusesMisuse) {
    EXPECT_EQ(ErrorText([] {
                  RunlistWriter writer(64);
                  writer.Close();
                  writer.AddRun(1, 1);
              }),
              "Internal error: runlist already closed in ntfs/fs_ntfs3");
    EXPECT_EQ(ErrorText([] {
                  RunlistWriter writer(64);
                  writer.Close();
                  writer.Close();
              }),
              "Internal error: runlist closed twice in ntfs/fs_ntfs3");
    EXPECT_EQ(ErrorText([] { RunlistWriter(64).AddRun(1, 0); }),
              "Internal error: attempt to add empty run in ntfs/fs_ntfs3");
}

// Runs as a stream of clusters: neighbours that continue each other merged.
std::vector<Extent> Normalized(const std::vector<Extent>& runs) {
    // Lengths are 64-bit so that neither a joined length nor the end compared with the next LCN
    // can wrap.
    std::vector<std::pair<uint32_t, uint64_t>> merged;
    for (const Extent& run : runs) {
        if (!merged.empty()) {
            auto& last = merged.back();
            // Holes join only holes. A real run may end at 0xFFFFFFFF, which equals S, so the
            // tests against S keep it apart from a hole that follows.
            const bool sparse = run.lcn == S && last.first == S;
            const bool continues = run.lcn != S && last.first != S && last.first + last.second == run.lcn;
            if (sparse || continues) {
                last.second += run.length;
                continue;
            }
        }
        merged.emplace_back(run.lcn, run.length);
    }
    std::vector<Extent> out;
    for (auto& [lcn, length] : merged) {
        // Back into 32-bit lengths so that both sides compare alike.
        for (uint64_t left = length; left > 0;) {
            // A merged length beyond 32 bits is cut into pieces; a hole keeps S as its LCN while a
            // real run moves on by the piece.
            const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(left, 0xFFFFFFFF));
            out.push_back({lcn, part});
            if (lcn != S) lcn += part;
            left -= part;
        }
    }
    return out;
}

TEST(Runlist, RandomRunlistsSurviveEncodeAndDecode) {
    // The fixed seed gives the same lists each time, so the list number in a failure can be
    // reproduced.
    std::mt19937_64 random(20261213);
    for (int list = 0; list < 10000; ++list) {
        std::vector<Extent> runs;
        const int count = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            if (random() % 5 == 0) {
                runs.push_back({S, 1 + static_cast<uint32_t>(random() % 100000)});
                continue;
            }
            // LCNs up to 2^32 - 2, lengths that stay inside the volume.
            const uint32_t lcn = static_cast<uint32_t>(random() % 0xFFFFFFFFull);
            // lcn is at most 0xFFFFFFFE, so room is at least 1 and the modulo below never divides
            // by 0. The run ends at 0xFFFFFFFF at the latest, the cluster count given to Decode.
            const uint64_t room = 0xFFFFFFFFull - lcn;
            const uint64_t limit = random() % 4 == 0 ? room : std::min<uint64_t>(room, 4096);
            runs.push_back({lcn, static_cast<uint32_t>(1 + random() % limit)});
            // The end must stay below 0xFFFFFFFF: at that value it would be S, and the
            // continuation would turn into a hole.
            if (random() % 4 == 0 && uint64_t{lcn} + runs.back().length < 0xFFFFFFFFull)
                runs.push_back({lcn + runs.back().length, 1});  // a continuation to join
        }
        // At most 48 runs of at most 11 bytes, plus the terminator, stay far below 4096, so no
        // list overflows.
        RunlistWriter writer(4096);
        for (const Extent& run : runs) writer.AddRun(run.lcn, run.length);
        writer.Close();
        std::vector<uint8_t> pairs(writer.Data(), writer.Data() + writer.Size());
        const auto attribute = AttributeWithPairs(pairs);
        ASSERT_EQ(Normalized(Decode(attribute, 0xFFFFFFFF)), Normalized(runs)) << "list " << list;
    }
}

}  // namespace
