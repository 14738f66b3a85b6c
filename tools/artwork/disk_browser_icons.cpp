#include "tools/artwork/disk_browser_icons.h"

#include "tools/artwork/file_icons.h"
#include "tools/artwork/partition_icons.h"

namespace artwork {

namespace {

rgba colour_of(char c) {
    switch (c) {
        case 'k': return {40, 40, 40, 255};     // outline
        case 'l': return {208, 208, 200, 255};  // casing
        case 'g': return {144, 144, 136, 255};  // casing shade
        case 'd': return {88, 88, 88, 255};     // slot
        case 'y': return {248, 216, 96, 255};   // table rows
        default: return {0, 0, 0, 255};          // transparent
    }
}

// The partition table: a disk holding a small table of entries.
const char* const table_rows[kStripSize] = {
    "................",
    "..kkkkkkkkkkkk..",
    "..kyyyyyyyyyyk..",
    "..kkkkkkkkkkkk..",
    "..kyyyyyyyyyyk..",
    "..kkkkkkkkkkkk..",
    "..kyyyyyyyyyyk..",
    "..kkkkkkkkkkkk..",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".klddddddddlllk.",
    ".kllllllllllllk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// Opaque black marks a transparent pixel in the 16 pixel strips; here it
// becomes black with alpha 0 and every other pixel opaque.
sheet with_alpha(const sheet& s) {
    sheet out(s.width, s.height, s.frames, true);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const rgba c = s.at(x, y);
            const bool clear = c.r == 0 && c.g == 0 && c.b == 0;
            out.at(x, y) = clear ? rgba{0, 0, 0, 0} : rgba{c.r, c.g, c.b, 255};
        }
    return out;
}

// Every pixel of the first `frames` frames grown to factor x factor.
sheet enlarged(const sheet& s, int factor, int frames) {
    const int frame = s.frameHeight();
    sheet out(s.width * factor, frame * frames * factor, frames, s.alpha);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = s.at(x / factor, y / factor);
    return out;
}

}  // namespace

std::vector<sheet> disk_browser_icons() {
    std::vector<sheet> pictures;
    pictures.push_back(file_icon_sheets()[0]);  // the desktop computer
    pictures.push_back(disk_icon());
    for (const sheet& row : partition_row_icons()) pictures.push_back(row);
    pictures.push_back(three_state_strip(table_rows, colour_of));

    std::vector<sheet> out;
    for (size_t row = 0; row < pictures.size(); ++row) {
        const sheet small = with_alpha(pictures[row]);
        const int frames = row == 0 ? 1 : 3;
        out.push_back(small);
        out.push_back(enlarged(small, 2, frames));
        out.push_back(enlarged(small, 3, frames));
    }
    return out;
}

}  // namespace artwork
