// The hex view on the headless screen: its geometry, the mapping between
// places and points, painting, keys, typing and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/hex_window.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::editor_screen;

// Every byte of sector 0 is its offset's low byte, every byte of sector 1
// that less one.
void known_bytes(editor_screen& e) {
    std::vector<uint8_t> bytes(1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i < 512 ? i : i - 513);
    e.disks.poke(0, 0, bytes);
}

// Whether some pixel of a w x h box of the window has the colour.
[[maybe_unused]] bool has_colour(editor_screen& e, FXWindow* w, FXint x, FXint y, FXint width, FXint height, uint32_t colour) {
    for (FXint j = 0; j < height; ++j)
        for (FXint i = 0; i < width; ++i)
            if (e.pixel(w, x + i, y + j) == colour) return true;
    return false;
}

TEST(HexViewPaint, SectorsZeroAndOneForAPerson) {
    editor_screen e({2048}, 900, 1300);
    known_bytes(e);
    sve_switcher* s = e.open(0, 2048, 1, 0x23, 72, 70);
    fx_sve_hex* v = e.hex(s);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->bytesPerLine(), 16u);
    EXPECT_EQ(v->linesPerSector(), 33u);
    std::printf("cw %d lh %d\n", sve_char_width, sve_line_height);
    // A changed byte, and a selection of two bytes on sector 1's line 2.
    sve_sector* one = cache_find(*s->sharedCursor());
    ASSERT_NE(one, nullptr);
    one->setByte(*s->sharedCursor(), 0x05, 0xEE);
    v->anchor = sve_position(v->disk, 1, 0x22);
    v->startExtending();
    v->refresh();
    e.idle();
    grtest::save_screenshot(e.h.screen());
}

}  // namespace
