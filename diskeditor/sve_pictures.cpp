/*
 * Reads the editor's image files into memory once, on first request, and builds toolkit icons from
 * those bytes. Names, bytes and icons share one index, the sve_picture value; the lookups check it
 * and give an empty or null answer when it is out of range. Icons can be deleted and made again
 * without another read.
 */
#include "diskeditor/sve_pictures.h"

#include <memory>

#include "files/resources/resource_opener.h"
#include "toolkit/fox/FXPNGIcon.h"

namespace {

constexpr FXuint tool_icon_options = 0x208;

// In the order of sve_picture, whose values are the indexes here: an entry added or moved in one
// needs the same change in the other.
const char* const names[sve_picture_count] = {
    "main16.png",         "save.png",           "24-save.png",           "button_undo.png",
    "24-undo.png",        "undo_all.png",       "24-undo_all.png",       "copy.png",
    "24-copy.png",        "paste.png",          "24-paste.png",          "write_to_file.png",
    "24-write_to_file.png", "read_from_file.png", "24-read_from_file.png", "search.png",
    "24-search.png",      "search_again.png",   "24-search_again.png",   "goto.png",
    "24-goto.png",        "back.png",           "24-back.png",           "quenmar_link_old.png",
};

struct image {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length = 0;
};

// Read on first need and kept for the process.
const image& picture(int32_t n) {
    static image images[sve_picture_count];
    static bool read = false;
    if (!read) {
        // Set before the loop and whatever the outcome, so an image that could not be read is not
        // tried again.
        read = true;
        for (int32_t i = 0; i < sve_picture_count; ++i) images[i].bytes = read_resource(names[i], &images[i].length);
    }
    return images[n];
}

FXIcon* icons[sve_picture_count] = {};

bool valid(int32_t n) { return n >= 0 && n < sve_picture_count; }

}  // namespace

const char* sve_picture_name(int32_t n) { return valid(n) ? names[n] : ""; }

const uint8_t* sve_picture_bytes(int32_t n) { return valid(n) ? picture(n).bytes.get() : nullptr; }

uint32_t sve_picture_length(int32_t n) { return valid(n) ? picture(n).length : 0; }

void sve_make_tool_icons(FXApp* app) {
    if (sve_tool_icons() != 0) return;
    // Slot 0, the window picture, stays null, so a full set counts 23 icons.
    for (int32_t i = picture_window + 1; i < sve_picture_count; ++i)
        icons[i] = new FXPNGIcon(app, sve_picture_bytes(i), sve_picture_length(i), 0, tool_icon_options, 1, 1);
}

void sve_delete_tool_icons() {
    for (FXIcon*& icon : icons) {
        delete icon;
        // Nulled slots bring the count back to 0, which lets sve_make_tool_icons build a new set.
        icon = nullptr;
    }
}

FXIcon* sve_tool_icon(int32_t n) { return valid(n) ? icons[n] : nullptr; }

int32_t sve_tool_icons() {
    int32_t n = 0;
    for (const FXIcon* icon : icons) n += icon != nullptr;
    return n;
}
