#include "graphics/testsupport/screenshot.h"

#include "platform/fbdev/fb_decoder.h"
#include "platform/fbdev/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

namespace grtest {

namespace {

fb_decoder decoder_of(const fbdev_standin& screen) {
    std::string why = fb_file_check_decodable(screen.header());
    EXPECT_EQ(why, "") << "the stand-in screen cannot be decoded";
    return fb_decoder(screen.header(), screen.memory());
}

std::string output_dir() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    // An unset or empty variable falls back to a directory under the working directory.
    std::string path = dir && *dir ? dir : "test-output";
    // The result is ignored because the directory may exist already; a real failure shows when the
    // PNG is written.
    mkdir(path.c_str(), 0777);
    return path;
}

}  // namespace

uint32_t screen_pixel(const fbdev_standin& screen, uint32_t x, uint32_t y) {
    return decoder_of(screen).pixel(x, y);
}

uint32_t screen_crc(const fbdev_standin& screen, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) {
    fb_decoder decoder = decoder_of(screen);
    uLong crc = crc32(0, Z_NULL, 0);
    for (uint32_t y = y1; y < y2; ++y) {
        for (uint32_t x = x1; x < x2; ++x) {
            uint32_t c = decoder.pixel(x, y);
            // Split by shifts, low byte first, so the checksum does not depend on the host's byte
            // order.
            Bytef bytes[4] = {Bytef(c), Bytef(c >> 8), Bytef(c >> 16), Bytef(c >> 24)};
            crc = crc32(crc, bytes, 4);
        }
    }
    return uint32_t(crc);
}

std::string save_screenshot(const fbdev_standin& screen, const std::string& suffix) {
    // Null outside a running test, so this must be called from within one.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    for (char& c : name) {
        // Parameterised tests have slashes in their names, which would be taken for directories.
        if (c == '/') c = '_';
    }
    std::string path = output_dir() + "/" + name + ".png";
    std::string error = fb_write_png(decoder_of(screen), path);
    EXPECT_EQ(error, "") << path;
    return path;
}

png_picture read_png(const std::string& path) {
    png_picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        picture.error = image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        picture.error = image.message;
        png_image_free(&image);
        return picture;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.colours.resize(size_t(image.width) * image.height);
    // Red goes into the low byte: the bytes 10 20 30 (hex) become 0x302010.
    for (size_t i = 0; i < picture.colours.size(); ++i)
        picture.colours[i] = rgb[3 * i] | (rgb[3 * i + 1] << 8) | (rgb[3 * i + 2] << 16);
    return picture;
}

}  // namespace grtest
