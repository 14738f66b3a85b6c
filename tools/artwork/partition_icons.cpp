/*
 * Draws the icons as text, one character per pixel, and turns the text into picture strips. The
 * marker, cross and see-through steps take a grid by value and return a changed copy, so they can
 * be chained while the base disk stays as it was. strip_of then hands the finished grid to
 * three_state_strip, with colour_of giving each character its colour.
 */
#include "tools/artwork/partition_icons.h"

#include <array>
#include <string>

#include "tools/artwork/file_icons.h"

namespace artwork {

namespace {

using rows = std::array<std::string, kStripSize>;

// The outline is 40, 40, 40 and not pure black, because opaque black stands for transparent; an
// unknown character ends up there too.
rgba colour_of(char c) {
    switch (c) {
        case 'k': return {40, 40, 40, 255};     // outline
        case 'l': return {208, 208, 200, 255};  // casing
        case 'g': return {144, 144, 136, 255};  // casing shade
        case 'd': return {88, 88, 88, 255};     // slot
        case 'G': return {40, 176, 56, 255};    // primary marker
        case 'R': return {216, 40, 32, 255};    // active marker
        case 'B': return {32, 88, 224, 255};    // unallocated cross
        case 'e': return {96, 200, 72, 255};    // lamp
        default: return {0, 0, 0, 255};          // transparent
    }
}

const rows small_disk = {
    "................",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".klddddddddlllk.",
    ".kllllllllllllk.",
    ".kllllllllllllk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// A marker square over the disk's lower right corner.
rows with_marker(rows r, char colour) {
    for (int y = 7; y <= 13; ++y)
        for (int x = 9; x <= 15; ++x) r[y][x] = (y == 7 || y == 13 || x == 9 || x == 15) ? 'k' : colour;
    return r;
}

// A blue cross from corner to corner of the disk, two pixels thick.
rows with_cross(rows r) {
    // Rows 1 to 11: at i = 0 the strokes cover columns 2-3 and 12-13, at i = 5 both cover 7-8, and
    // at i = 10 they have changed sides.
    for (int i = 0; i <= 10; ++i) {
        const int y = 1 + i;
        for (int t = 0; t < 2; ++t) {
            r[y][2 + i + t] = 'B';
            r[y][13 - i - t] = 'B';
        }
    }
    return r;
}

// Every other pixel left out: the picture half see-through against any
// background.
rows half_transparent(rows r) {
    for (int y = 0; y < kStripSize; ++y)
        for (int x = 0; x < kStripSize; ++x)
            if ((x + y) % 2) r[y][x] = '.';
    return r;
}

sheet strip_of(const rows& r) {
    // The pointers reach into r's own strings, so they hold only while r lives.
    const char* lines[kStripSize];
    for (int y = 0; y < kStripSize; ++y) lines[y] = r[y].c_str();
    return three_state_strip(lines, colour_of);
}

const rows drive = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kllllllllllllllk",
    "kldddddddddllllk",
    "kllllllllllllllk",
    "kllllllllllleelk",
    "kllllllllllleelk",
    "kggggggggggggggk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

}  // namespace

std::vector<sheet> partition_row_icons() {
    // The hidden icon is thinned out after the marker is on, so its marker is see-through as well.
    const rows primary = with_marker(small_disk, 'G');
    return {strip_of(primary),
            strip_of(with_marker(small_disk, 'R')),
            strip_of(half_transparent(primary)),
            strip_of(small_disk),
            strip_of(half_transparent(small_disk)),
            strip_of(with_cross(small_disk))};
}

sheet disk_icon() { return strip_of(drive); }

}  // namespace artwork
