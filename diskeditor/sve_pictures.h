#pragma once
// The editor window's pictures: the bytes of its image files, read once
// for the process, and the tool icons made from them while at least one
// editor window is open (the first window makes them, the last one to close
// deletes them). A missing image leaves no bytes and an icon that shows
// nothing.
#include <cstdint>

class FXApp;
class FXIcon;

enum sve_picture : int32_t {
    picture_window,  // the window icon only; no tool icon
    picture_save,
    picture_save24,
    picture_undo,
    picture_undo24,
    picture_undo_all,
    picture_undo_all24,
    picture_copy,
    picture_copy24,
    picture_paste,
    picture_paste24,
    picture_write_to_file,
    picture_write_to_file24,
    picture_read_from_file,
    picture_read_from_file24,
    picture_search,
    picture_search24,
    picture_search_again,
    picture_search_again24,
    picture_goto,
    picture_goto24,
    picture_back,
    picture_back24,
    picture_logo,
    sve_picture_count,
    picture_none = -1,
};

// The resource name of a picture.
const char* sve_picture_name(int32_t picture);
// Its bytes (null when the image could not be read) and their number.
const uint8_t* sve_picture_bytes(int32_t picture);
uint32_t sve_picture_length(int32_t picture);

// Makes the tool icons when none exist; deletes them.
void sve_make_tool_icons(FXApp* app);
void sve_delete_tool_icons();
// The tool icon of a picture: null for the window picture, picture_none,
// or while the icons do not exist.
FXIcon* sve_tool_icon(int32_t picture);
// Number of tool icons alive.
int32_t sve_tool_icons();
