// The pictures the editor window reads exist under its names, in the sizes
// of the places that show them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "diskeditor/sve_pictures.h"
#include "diskeditor/tests/editor_window_support.h"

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
    for (int32_t i = 0; i < sve_picture_count; ++i) {
        const std::string name = sve_picture_name(i);
        const png_size size = size_of(editor_test::file_bytes(std::string(EDITOR_PICTURES) + "/" + name));
        const uint32_t side = name.rfind("24-", 0) == 0 || i == picture_logo ? 24 : 16;
        EXPECT_EQ(size.height, side) << name;
        if (i != picture_logo) {
            EXPECT_EQ(size.width, side) << name;
        }
    }
    const png_size about = size_of(editor_test::file_bytes(std::string(EDITOR_PICTURES) + "/about_sve.png"));
    EXPECT_GT(about.width, 24u);
}
