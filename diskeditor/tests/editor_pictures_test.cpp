// The pictures the editor window reads exist under its names, in the sizes
// of the places that show them: the tool icons as three-state strips, which
// the toolkit draws a third high.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "diskeditor/sve_pictures.h"
#include "diskeditor/tests/editor_window_support.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "tools/testsupport/tool_path.h"

namespace {

struct png_size {
    uint32_t width = 0, height = 0;
};

png_size size_of(const std::vector<char>& png) {
    if (png.size() < 24) return {};
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

}  // namespace

TEST(EditorPictures, EveryPictureExistsInItsSize) {
    tktest::headless_app h;
    for (int32_t i = 0; i < sve_picture_count; ++i) {
        const std::string name = sve_picture_name(i);
        const std::vector<char> bytes =
            editor_test::file_bytes(testsupport::beside_program(EDITOR_PICTURES) + "/" + name);
        const png_size size = size_of(bytes);
        const uint32_t side = name.rfind("24-", 0) == 0 || i == picture_logo ? 24 : 16;
        const uint32_t width = i == picture_logo ? 40 : side;
        EXPECT_EQ(size.width, width) << name;
        if (i == picture_window) {
            EXPECT_EQ(size.height, side) << name;
            continue;
        }
        EXPECT_EQ(size.height, 3 * side) << name;
        // Made as the window makes its tool icons, the icon is drawn at its
        // side, not as the whole strip.
        FXPNGIcon icon(&h.app(), bytes.data(), FXuint(bytes.size()), 0, 0x208, 1, 1);
        EXPECT_EQ(icon.getWidth(), FXint(width)) << name;
        EXPECT_EQ(icon.getHeight(), FXint(side)) << name;
    }
    const png_size about =
        size_of(editor_test::file_bytes(testsupport::beside_program(EDITOR_PICTURES) + "/about_sve.png"));
    EXPECT_GT(about.width, 24u);
}
