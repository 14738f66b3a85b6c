/*
 * Turns character drawings into the icon strips that main.cpp writes out as PNG data. Each drawing
 * is 16 strings of 16 characters, and colour_of maps a character to its colour. file_icon_sheets
 * walks the pictures table, checks every cell of a drawing first, then hands it to
 * three_state_strip, which paints the normal state and derives the other two from it by
 * arithmetic. Black stands for transparent throughout, so the palette and both derived states have
 * to stay clear of it.
 */
#include "tools/artwork/file_icons.h"

#include <cstdlib>
#include <iostream>

namespace artwork {

namespace {

// Sizes the art type, so a seventeenth row fails to compile. The length of a row is not part of
// the type; file_icon_sheets catches short rows, and characters past the sixteenth are not read.
constexpr int kSize = kStripSize;

// One character per pixel; '.' is transparent.
using art = const char* const[kSize];

// The switch is case sensitive: 'b', 'g' and 's' are other colours than 'B', 'G' and 'S', and a
// mix-up passes the check in file_icon_sheets. A new letter needs a colour other than black,
// because that check takes a sum of zero for an unknown letter.
rgba colour_of(char c) {
    switch (c) {
        case 'k': return {40, 40, 40, 255};     // outline
        // Paper is drawn as opaque white, not '.', or the background would show through the page.
        case 'w': return {255, 255, 255, 255};  // paper
        case 'l': return {208, 208, 200, 255};  // light casing
        case 'g': return {144, 144, 136, 255};  // casing shade
        case 'd': return {88, 88, 88, 255};     // slot, dark detail
        case 'b': return {24, 72, 176, 255};    // screen, title bar
        case 'c': return {136, 188, 248, 255};  // screen highlight
        case 'y': return {248, 216, 96, 255};   // folder
        case 'o': return {200, 152, 40, 255};   // folder shade
        case 'B': return {56, 120, 216, 255};   // sea
        case 'G': return {48, 160, 64, 255};    // land
        case 'r': return {216, 48, 40, 255};    // lamp
        case 'e': return {96, 200, 72, 255};    // lit lamp
        case 's': return {192, 200, 216, 255};  // disc
        case 'S': return {232, 236, 248, 255};  // disc shine
        // Also reached by any letter without a case, which is how file_icon_sheets recognises a
        // typing slip.
        default: return {0, 0, 0, 255};          // transparent
    }
}

art desktop = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".klbbbbbbbbbblk.",
    ".klbccbbbbbbblk.",
    ".klbcbbbbbbbblk.",
    ".klbbbbbbbbbblk.",
    ".klbbbbbbbbbblk.",
    ".klbbbbbbbbbblk.",
    ".kllllllllllllk.",
    ".kkkkkkkkkkkkkk.",
    "......kllk......",
    "....kkkkkkkk....",
    "...kllllllllk...",
    "...kkkkkkkkkk...",
    "................",
};

art globe = {
    "................",
    ".....kkkkkk.....",
    "...kkBBGGBBkk...",
    "..kBBGGGGBBBBk..",
    "..kBGGGGBBBGBk..",
    ".kBBGGGBBBGGGBk.",
    ".kBBBGGBBBGGGBk.",
    ".kBBBBGBBBBGBBk.",
    ".kBBBBGGBBBBBBk.",
    ".kBBBBGGGBBBBBk.",
    ".kBBBBBGGBBBGBk.",
    "..kBBBBGBBBGGk..",
    "..kBBBBBBBBGBk..",
    "...kkBBBBBBkk...",
    ".....kkkkkk.....",
    "................",
};

art workgroup = {
    "................",
    "kkkkkk....kkkkkk",
    "kbccbk....kbccbk",
    "kbbbbk....kbbbbk",
    "kkkkkk....kkkkkk",
    "..kk........kk..",
    "..kk........kk..",
    "kkkkkkkkkkkkkkkk",
    ".......kk.......",
    ".......kk.......",
    ".....kkkkkk.....",
    ".....kbccbk.....",
    ".....kbbbbk.....",
    ".....kkkkkk.....",
    "....kkkkkkkk....",
    "................",
};

// The cable in columns 7 and 8 and the line filling rows 13 and 14 recur in share and
// network_drive; change them together to keep the three alike.
art host = {
    "...kkkkkkkkkk...",
    "...kllllllllk...",
    "...klbbbbbblk...",
    "...klbccbbblk...",
    "...klbcbbbblk...",
    "...klbbbbbblk...",
    "...kllllllllk...",
    "...kkkkkkkkkk...",
    ".....kkkkkk.....",
    "....kllllllk....",
    "....kkkkkkkk....",
    ".......kk.......",
    ".......kk.......",
    "kkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkk",
    "................",
};

art document = {
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwklk...",
    "..kwwwwwwwkllk..",
    "..kwwwwwwwkkkkk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kkkkkkkkkkkkk.",
    "................",
};

art program = {
    "................",
    "kkkkkkkkkkkkkkkk",
    "kbbbbbbbbbkwkwkk",
    "kbbbbbbbbbkkkkkk",
    "kkkkkkkkkkkkkkkk",
    "klllllllllllllgk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
};

art folder_closed = {
    "................",
    "................",
    "..kkkkk.........",
    ".kyyyyyk........",
    "kyyyyyyykkkkkkk.",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kyyyyyyyyyyyyyok",
    "kooooooooooooook",
    ".kkkkkkkkkkkkkk.",
    "................",
};

art folder_open = {
    "................",
    "................",
    "..kkkkk.........",
    ".koooook........",
    "kooooooookkkkk..",
    "koooooooooooook.",
    "kookkkkkkkkkkkkk",
    "kokyyyyyyyyyyyyk",
    "kokyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kyyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
};

art share = {
    "................",
    "..kkkk..........",
    ".kyyyyk.........",
    "kyyyyyykkkkkkk..",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyok.",
    "kyyyyyyyyyyyyok.",
    "kyyyyyyyyyyyyok.",
    "koooooooooooook.",
    ".kkkkkkkkkkkkk..",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    "kkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkk",
    "................",
};

// The casing fills rows 4 to 12 here, in hard_disk and in cd_drive, so these drives line up in a
// list.
art floppy = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kllkkkkkkkkkkllk",
    "kllddddddddddllk",
    "kllllllllllllllk",
    "kllllllllllkkllk",
    "kllllllllllddllk",
    "kggggggggggggggk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

art hard_disk = {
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

// The casing is squeezed into rows 1 to 7 to leave room for the cable and network line below.
art network_drive = {
    "................",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kldddddddddllllk",
    "kllllllllllllllk",
    "klllllllllllrrlk",
    "kggggggggggggggk",
    "kkkkkkkkkkkkkkkk",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    ".......kk.......",
    "kkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkk",
    "................",
};

art cd_drive = {
    "....kkkkkkk.....",
    "..kksssSSsskk...",
    ".ksssssSSsssssk.",
    ".ksssskkksssssk.",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kllllllllllllllk",
    "klddddddddddddlk",
    "kllllllllllllllk",
    "kllllllllllleelk",
    "kllllllllllllllk",
    "kggggggggggggggk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

// The position is the icon's index in the generated table and in the "file-icon-<index>.png"
// names, so the order must match the one given in the header. With fewer than 13 entries the rest
// would be null pointers, which file_icon_sheets would dereference.
const char* const* const pictures[13] = {desktop,   globe,         workgroup, host,     document,
                                         program,   folder_closed, folder_open, share,  floppy,
                                         hard_disk, network_drive, cd_drive};

}  // namespace

std::vector<sheet> file_icon_sheets() {
    std::vector<sheet> out;
    for (const char* const* rows : pictures) {
        // A zero character is the end of a short string. Stopping there also keeps the loop from
        // reading beyond it.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (!rows[y][x] || (rows[y][x] != '.' && colour_of(rows[y][x]).r + colour_of(rows[y][x]).g +
                                                             colour_of(rows[y][x]).b == 0)) {
                    std::cerr << "artwork: bad file icon row " << y << "\n";
                    // write_file_icons calls this function before it writes anything, so a bad
                    // drawing ends the run with no output from it.
                    std::exit(1);
                }
        out.push_back(three_state_strip(rows, colour_of));
    }
    return out;
}

// The highlighted state is the picture tinted toward the selection blue;
// the greyed state is the picture's brightness, lightened and flattened.
namespace {

// Averages each channel with the tint, so white becomes 151, 179, 227. Even a black input would
// give 24, 52, 100, so the result cannot turn into the transparent colour.
rgba highlighted(rgba c) {
    const int blue[3] = {48, 104, 200};
    return {uint8_t((c.r + blue[0]) / 2), uint8_t((c.g + blue[1]) / 2), uint8_t((c.b + blue[2]) / 2), 255};
}

// Weighted brightness from 0 to 255 is squeezed into 112 to 224, which fits a byte and stays clear
// of black. The outline's 40 becomes 112 + 17 = 129, and white becomes 224.
rgba greyed(rgba c) {
    const int luma = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
    const int v = 112 + luma * 112 / 255;
    return {uint8_t(v), uint8_t(v), uint8_t(v), 255};
}

}  // namespace

// Expects 16 rows of at least 16 characters and does not check them; a caller with its own
// drawings must do so. The colour function is not called for '.'.
sheet three_state_strip(const char* const* rows, rgba (*colour)(char)) {
    // Three frames without alpha: sheet_png then writes plain RGB, so transparency rests on the
    // black pixels alone.
    sheet s(kStripSize, 3 * kStripSize, 3, false);
    for (int y = 0; y < kStripSize; ++y) {
        for (int x = 0; x < kStripSize; ++x) {
            const char ch = rows[y][x];
            if (ch == '.') continue;  // the sheet starts out black: transparent
            const rgba c = colour(ch);
            s.at(x, y) = c;
            // The states are stacked 16 rows apart: row 3 of the drawing lands in strip rows 3, 19
            // and 35.
            s.at(x, kStripSize + y) = highlighted(c);
            s.at(x, 2 * kStripSize + y) = greyed(c);
        }
    }
    return s;
}

}  // namespace artwork
