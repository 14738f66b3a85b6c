/*
 * Checks the arithmetic of a cursor position: a sector, a byte offset, a digit within the byte and
 * a pane, together with the place held before the last move. Steps are bounded by the first or
 * last sector of an area and report whether they moved. Ranges and spans are tried at the top of
 * the 32-bit sector numbers, where the results need 64 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "diskeditor/sve_position.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/null_disk.h"

namespace {

// 512-byte sectors; the area is sectors 10 to 20.
constexpr uint32_t kFirst = 10, kLast = 20;

// One row: the starting place, the step to take, and the expected result and place. The steps are
// lambdas without captures, so they convert to a plain function pointer.
struct step_case {
    const char* what;
    uint32_t sector, offset;
    bool low;
    bool (*step)(sve_position&);
    bool moved;
    uint32_t to_sector, to_offset;
    bool to_low;
};

TEST(Position, SteppingStaysInTheArea) {
    testsupport::null_disk disk;
    // From offset 504, 16 bytes forward come to 520, which is offset 8 in the next sector. A step
    // that would leave the area, or one of 0 bytes, returns false and leaves the place as it was.
    const step_case cases[] = {
        {"forward 1 at the last byte", 20, 511, false, [](sve_position& p) { return p.forward(1, kLast); },
         false, 20, 511, false},
        {"forward 16 over a sector end", 12, 504, false, [](sve_position& p) { return p.forward(16, kLast); },
         true, 13, 8, false},
        {"forward 0", 12, 7, false, [](sve_position& p) { return p.forward(0, kLast); }, false, 12, 7, false},
        {"back 1 at the first byte", 10, 0, false, [](sve_position& p) { return p.back(1, kFirst); }, false,
         10, 0, false},
        {"back 1 over a sector start", 11, 0, false, [](sve_position& p) { return p.back(1, kFirst); }, true,
         10, 511, false},
        {"back 0", 11, 5, false, [](sve_position& p) { return p.back(0, kFirst); }, false, 11, 5, false},
        {"high digit to low digit", 12, 7, false, [](sve_position& p) { return p.nextNibble(kLast); }, true,
         12, 7, true},
        {"low digit to the next byte", 12, 7, true, [](sve_position& p) { return p.nextNibble(kLast); }, true,
         12, 8, false},
        {"low digit of the last byte", 20, 511, true, [](sve_position& p) { return p.nextNibble(kLast); },
         false, 20, 511, true},
        {"low digit back to high digit", 12, 7, true, [](sve_position& p) { return p.prevNibble(kFirst); },
         true, 12, 7, false},
        {"high digit back to the byte before", 12, 0, false,
         [](sve_position& p) { return p.prevNibble(kFirst); }, true, 11, 511, true},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.what);
        sve_position p(&disk, c.sector, c.offset, false, c.low);
        // No row starts in sector 99, so a step that failed to remember would be caught, including
        // one that is refused.
        p.prevSector = 99;  // every step remembers first
        EXPECT_EQ(c.step(p), c.moved);
        EXPECT_EQ(p.sector, c.to_sector);
        EXPECT_EQ(p.offset, c.to_offset);
        EXPECT_EQ(p.lowNibble, c.to_low);
        EXPECT_EQ(p.prevSector, c.sector);
        EXPECT_EQ(p.prevOffset, c.offset);
        EXPECT_EQ(p.prevLowNibble, c.low);
    }
}

// With textPane set there are no half bytes: a nibble step moves a whole byte and lowNibble stays
// false.
TEST(Position, TheTextPaneStepsByteByByte) {
    testsupport::null_disk disk;
    sve_position p(&disk, 12, 7, true, false);
    EXPECT_TRUE(p.nextNibble(kLast));
    EXPECT_EQ(p.offset, 8u);
    EXPECT_FALSE(p.lowNibble);
    EXPECT_TRUE(p.prevNibble(kFirst));
    EXPECT_EQ(p.offset, 7u);
    EXPECT_FALSE(p.lowNibble);
}

TEST(Position, SwapMoveToAndTogglePaneKeepWholePlaces) {
    testsupport::null_disk disk;
    sve_position p(&disk, 12, 7, false, true);
    p.togglePane();
    EXPECT_TRUE(p.textPane);
    EXPECT_FALSE(p.prevTextPane);
    // This remembers 12:7 with its pane and digit, so swap brings them all back and 15:3 becomes
    // the previous place. The argument carries a null disk, which must not replace the real one.
    p.moveTo(sve_position(nullptr, 15, 3, false, false));
    EXPECT_EQ(p.disk, &disk) << "the disk stays";
    p.swap();
    EXPECT_EQ(p.sector, 12u);
    EXPECT_EQ(p.offset, 7u);
    EXPECT_TRUE(p.textPane);
    EXPECT_TRUE(p.lowNibble);
    EXPECT_EQ(p.prevSector, 15u);
    EXPECT_EQ(p.prevOffset, 3u);
    EXPECT_FALSE(p.prevTextPane);
    EXPECT_FALSE(p.prevLowNibble);
}

TEST(Position, RunLengthAndLastSectorAre64Bit) {
    testsupport::null_disk disk;
    // Both ends count: bytes 510 and 511 of sector 7, then 0 and 1 of sector 8, make 4.
    EXPECT_EQ(sve_range(&disk, 7, 510, 8, 1).runLength(), 4u);
    EXPECT_EQ(sve_range(&disk, 7, 9, 7, 9).runLength(), 1u);
    // 2^32 sectors of 512 bytes are 2^41 bytes.
    EXPECT_EQ(sve_range(&disk, 0, 0, 0xFFFFFFFF, 511).runLength(), uint64_t{1} << 41);

    sve_position p(&disk, 7, 300);
    EXPECT_EQ(p.lastSectorOf(1), 7u);
    // From offset 300, 212 bytes end on byte 511 of the same sector; one more reaches sector 8.
    EXPECT_EQ(p.lastSectorOf(512 - 300), 7u);
    EXPECT_EQ(p.lastSectorOf(512 - 300 + 1), 8u);
    sve_position top(&disk, 0xFFFFFFFF, 511);
    EXPECT_EQ(top.lastSectorOf(2), uint64_t{1} << 32);
    // The last byte lies 511 + 2^40 - 1 bytes past the start of the top sector, hence 510 in the
    // sum. The division gives 2^31 further sectors.
    EXPECT_EQ(top.lastSectorOf(uint64_t{1} << 40), 0xFFFFFFFFu + (510 + (uint64_t{1} << 40)) / 512);
}

}  // namespace
