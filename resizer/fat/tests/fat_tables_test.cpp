/*
 * Tests the parts the FAT processors are built on, using memory alone and no disk images. The
 * array tests cover storage that is allocated chunk by chunk and refuses bad indexes and values.
 * The arithmetic tests lead from cluster counts to table sizes and on to single entries packed
 * into a chunk, with the expected bytes spelled out. The last test looks for system file names in
 * boot code. Errors are compared by their full text, so rewording a message breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resizer/fat/boot_os.h"
#include "resizer/fat/compact_array.h"
#include "resizer/fat/fat_entries.h"
#include "resizer/fat/fs_fat.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"

namespace {

using namespace resizer;
using fat::FatWidth;
using fattest::ErrorText;

TEST(CompactArray, ChunksAppearOnFirstWrite) {
    CompactArray a;
    a.Init(1000, -3);  // maximum taken from the count
    EXPECT_EQ(a.allocated_chunks(), 0u);
    EXPECT_EQ(a.Get(0), -3);
    EXPECT_EQ(a.Get(999), -3);
    a.Set(999, 999);
    a.Set(0, -1);
    a.Set(1, -2);
    EXPECT_EQ(a.Get(999), 999);
    EXPECT_EQ(a.Get(0), -1);
    EXPECT_EQ(a.Get(1), -2);
    EXPECT_EQ(a.Get(2), -3);
    // Indexes 0 and 1 share a chunk and 999 lies in another, so three writes allocate two. Reading
    // an untouched element returns -3 and allocates nothing.
    EXPECT_EQ(a.allocated_chunks(), 2u);
    // With 1000 elements the derived maximum is 999, the last valid index.
    EXPECT_EQ(ErrorText([&] { a.Set(5, 1000); }),
              "Internal error: invalid array value to set in library/array");

    // Re-initialising frees every chunk.
    a.Init(1000, 10);
    EXPECT_EQ(a.allocated_chunks(), 0u);
    EXPECT_EQ(a.Get(999), -3);

    // The largest FAT32 volume: three writes cost the table and one chunk.
    CompactArray big;
    big.Init(268435438, -3);
    EXPECT_GT(big.chunk_length(), 2u);
    big.Set(0, 5);
    big.Set(1, 268435437);
    // This is the last index of the first chunk, so all three writes stay in it; the next index
    // still reads as unset.
    big.Set(big.chunk_length() - 1, -1);
    EXPECT_EQ(big.allocated_chunks(), 1u);
    EXPECT_EQ(big.Get(1), 268435437);
    EXPECT_EQ(big.Get(big.chunk_length()), -3);
    EXPECT_EQ(big.Get(268435437), -3);
}

TEST(CompactArray, IndexErrors) {
    CompactArray a;
    a.Init(7, 3);
    CompactArray empty;
    empty.Init(0, -3);
    // Valid indexes of the 7-element array end at 6. An empty array has messages of its own, and
    // they apply whatever the index is.
    struct Row {
        CompactArray* array;
        bool set;
        uint32_t index;
        const char* text;
    } rows[] = {
        {&a, false, 7, "Internal error: invalid compact array index to get in fat/fs_fat"},
        {&a, true, 7, "Internal error: invalid compact array index to set in fat/fs_fat"},
        {&a, false, 0xFFFFFFFF, "Internal error: invalid compact array index to get in fat/fs_fat"},
        {&empty, false, 0, "Internal error: attempt to get element from empty compact array in fat/fs_fat"},
        {&empty, true, 3, "Internal error: attempt to set element in empty compact array in fat/fs_fat"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(ErrorText([&] {
                      if (r.set)
                          r.array->Set(r.index, 0);
                      else
                          r.array->Get(r.index);
                  }),
                  r.text);
    }
}

TEST(FatArithmetic, ClusterSizeCodeAndFatSectors) {
    for (uint32_t size = 0; size <= 256; ++size) {
        // Zero needs its own test, because 0 & (0 - 1) is also zero. 256 is a power of two but
        // above the limit of 128.
        bool power = size && (size & (size - 1)) == 0 && size <= 128;
        if (power) {
            EXPECT_EQ(1u << ClusterSizeCode(size), size);
        } else {
            EXPECT_EQ(ErrorText([&] { ClusterSizeCode(size); }),
                      "Internal error: invalid cluster size in fat/fs_fat")
                << size;
        }
    }

    FAT16Processor fat16;
    FAT32Processor fat32;
    // Two reserved entries are added before rounding up to sectors. For FAT12, 1014 clusters make
    // 1016 entries or 1524 bytes, so 3 sectors; for FAT32, 126 clusters fill one sector exactly
    // and 127 need a second. The FAT16 processor picks 12 or 16 bits from the cluster count.
    struct Row {
        const FATProcessor* processor;
        uint32_t clusters;
        uint32_t sectors;
    } rows[] = {
        {&fat16, 1014, 3},   // FAT12
        {&fat16, 4084, 12},  // the largest FAT12
        {&fat16, 4085, 16},  // the smallest FAT16
        {&fat16, 32695, 128}, {&fat16, 65525, 256}, {&fat32, 76643, 599},
        {&fat32, 126, 1},     {&fat32, 127, 2},     {&fat32, 0x0FFFFFEE, 2097152},
    };
    for (const Row& r : rows) EXPECT_EQ(r.processor->FatSectors(r.clusters), r.sectors) << r.clusters;
}

// Entries written into a chunk read back; 12-bit neighbours keep each other.
TEST(FatArithmetic, EntriesInChunks) {
    // 43,008 entries of 12 bits fill 126 sectors exactly. As 126 is a multiple of three, no entry
    // is split between chunks.
    EXPECT_EQ(fat::FatChunkEntries(FatWidth::Fat12), 43008u);
    EXPECT_EQ(fat::FatChunkEntries(FatWidth::Fat16), 32256u);
    EXPECT_EQ(fat::FatChunkEntries(FatWidth::Fat32), 16256u);
    // End and bad marks of the narrow widths are widened to 28 bits on reading, so 0xFF7 becomes
    // 0x0FFFFFF7 while 0xFFF6 stays as it is. For FAT32 the top four bits are stored but masked
    // out on reading.
    struct Row {
        FatWidth width;
        uint32_t written;            // stored in entries 4 and 5 of the chunk
        uint32_t read;               // widened form read back
        std::vector<uint8_t> bytes;  // entries 4 and 5 as they lie on disk
    } rows[] = {
        {FatWidth::Fat12, 0xABC, 0xABC, {0xBC, 0xCA, 0xAB}},
        {FatWidth::Fat12, 0xFF7, 0x0FFFFFF7, {0xF7, 0x7F, 0xFF}},
        {FatWidth::Fat12, 0x0FFFFFFF, 0x0FFFFFFF, {0xFF, 0xFF, 0xFF}},
        {FatWidth::Fat16, 0xFFF6, 0xFFF6, {0xF6, 0xFF, 0xF6, 0xFF}},
        {FatWidth::Fat16, 0xFFF8, 0x0FFFFFF8, {0xF8, 0xFF, 0xF8, 0xFF}},
        {FatWidth::Fat32, 0xF0000005, 5, {5, 0, 0, 0xF0, 5, 0, 0, 0xF0}},
        {FatWidth::Fat32, 0x0FFFFFF7, 0x0FFFFFF7, {0xF7, 0xFF, 0xFF, 0x0F, 0xF7, 0xFF, 0xFF, 0x0F}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.written);
        std::vector<uint8_t> chunk(fat::FatChunkSectors(r.width) * 512, 0);
        fat::PutFatEntry(r.width, chunk.data(), 4, r.written);
        // In FAT12 entries 4 and 5 share byte 7 of the chunk, so the second write must keep the
        // half that the first one stored.
        fat::PutFatEntry(r.width, chunk.data(), 5, r.written);
        uint32_t offset = r.width == FatWidth::Fat12 ? 6 : r.width == FatWidth::Fat16 ? 8 : 16;
        EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + offset, chunk.begin() + offset + r.bytes.size()),
                  r.bytes);
        EXPECT_EQ(fat::GetFatEntry(r.width, chunk.data(), 4), r.read);
        EXPECT_EQ(fat::GetFatEntry(r.width, chunk.data(), 5), r.read);
        EXPECT_EQ(fat::GetFatEntry(r.width, chunk.data(), 3), 0u);
        EXPECT_EQ(fat::GetFatEntry(r.width, chunk.data(), 6), 0u);
    }
    // The last 12-bit entry of a chunk ends on the chunk's last byte.
    std::vector<uint8_t> chunk(126 * 512, 0);
    fat::PutFatEntry(FatWidth::Fat12, chunk.data(), 43007, 0x123);
    // Entry 43007 is odd and starts in the upper half of byte 64510: 0x123 shifted by four bits is
    // 0x1230, stored low byte first.
    EXPECT_EQ(chunk[64510], 0x30);
    EXPECT_EQ(chunk[64511], 0x12);
}

TEST(BootOs, FileNamesTellTheFamily) {
    struct Row {
        std::string text;
        uint32_t os;
    } rows[] = {
        {"IO      SYSMSDOS   SYS", fat::kBootOsWin9x},
        {"NTLDR      ", fat::kBootOsWinNt},
        {"PTSDOS  SYS", fat::kBootOsPtsDos},
        {"IO      SYS MSDOS   SYS", fat::kBootOsNone},  // not side by side
        {"NTLDR", fat::kBootOsNone},
        {"PTSDOS  SYSNTLDR      ", fat::kBootOsWinNt},  // NT before PTS-DOS
        {"NTLDR      IO      SYSMSDOS   SYS", fat::kBootOsWin9x},
        {"", fat::kBootOsNone},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> code(448, 0xAA);
        // The text is placed at the very end of the code, so the search has to reach the last
        // possible position. A name needs its full 11 characters, which is why the unpadded NTLDR
        // is not found.
        std::memcpy(code.data() + code.size() - r.text.size(), r.text.data(), r.text.size());
        EXPECT_EQ(fat::DetectBootOs(code.data(), code.size()), r.os) << r.text;
    }
}

}  // namespace
