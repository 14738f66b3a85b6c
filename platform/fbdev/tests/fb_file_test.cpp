/*
 * Checks that frame-buffer files are accepted when sound and refused with a fitting reason when
 * not. The tests make blank files in memory, damage some of them, and map them again; the decoding
 * checks of the last test need only a header, no file.
 */
#include "platform/fbdev/fb_decoder.h"
#include "platform/fbdev/fb_file.h"
#include "platform/fbdev/fbdev_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The caller owns the descriptor and closes it.
int blank_memfd(const fb_layout& layout) {
    int fd = memfd_create("fb-file-test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(fb_file_write_blank(fd, layout), "");
    return fd;
}

TEST(FbFile, EveryStandardLayoutMakesAFileThatMapsAndDecodes) {
    for (const char* name : {"4", "8", "15", "16", "24", "32", "32a"}) {
        SCOPED_TRACE(name);
        auto layout = fbdev_layout(name, 64, 48);
        ASSERT_TRUE(layout);
        int fd = blank_memfd(*layout);
        fb_file_map file;
        std::string error;
        ASSERT_TRUE(file.map(fd, false, error)) << error;
        EXPECT_EQ(fb_file_check_decodable(*file.header()), "");
        fb_decoder screen(*file.header(), file.memory());
        // The last pixel also shows that the decoder reaches the end of the screen. At 16 bits it
        // sits in bytes 6142 and 6143 of 64 * 48 * 2 = 6144.
        EXPECT_EQ(screen.pixel(63, 47), 0u);  // blank is black in every layout
        close(fd);
    }
}

TEST(FbFile, RefusesHeadersThatDoNotFitTheFile) {
    auto layout = *fbdev_layout("16", 64, 48);
    // Each row starts from a sound file and spoils one thing; reason is a part of the expected
    // message. The first row leaves 4096 + 6144 - 1 = 10239 bytes, one less than header and pixels
    // need.
    struct refusal {
        const char* name;
        void (*spoil)(int fd);
        const char* reason;
    } refusals[] = {
        {"cut short", [](int fd) { ASSERT_EQ(ftruncate(fd, 4096 + 64 * 48 * 2 - 1), 0); }, "cut short"},
        {"shorter than a header", [](int fd) { ASSERT_EQ(ftruncate(fd, 100), 0); },
         "not a frame-buffer file"},
        {"foreign magic", [](int fd) { ASSERT_EQ(pwrite(fd, "PNG", 3, 1), 3); }, "not a frame-buffer file"},
        {"planes against depth",
         [](int fd) {
             // Four planes contradict the 16 bits per pixel of the layout.
             uint32_t four = 4;
             ASSERT_EQ(pwrite(fd, &four, 4, offsetof(fb_file_header, planes)), 4);
         },
         "planes for 16 bits"},
        {"colour map past 256 entries",
         [](int fd) {
             // 200 + 57 = 257, one entry too many, though each number alone is in range.
             uint32_t start = 200, len = 57;
             ASSERT_EQ(pwrite(fd, &start, 4, offsetof(fb_file_header, cmap_start)), 4);
             ASSERT_EQ(pwrite(fd, &len, 4, offsetof(fb_file_header, cmap_len)), 4);
         },
         "colour map"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        int fd = blank_memfd(layout);
        r.spoil(fd);
        fb_file_map file;
        std::string error;
        EXPECT_FALSE(file.map(fd, false, error));
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        close(fd);
    }
}

TEST(FbFile, RefusesToDecodeAScreenLargerThanItsMemory) {
    // Sizes just beyond what fits. At 16 bits a row takes 64 * 2 = 128 bytes, so 127 is too short,
    // and 48 rows take 6144 bytes, so 6143 is too little. The planar row has 376 bytes for 48 rows
    // of 32.
    struct row {
        const char* layout;
        uint32_t line_length, smem_len;
        const char* reason;
    } rows[] = {
        {"16", 128, 128 * 48 - 1, "larger than the memory"},
        {"16", 127, 127 * 48, "shorter than a row"},
        {"4", 32, 8 * 47, "larger than the memory"},
    };
    for (const row& r : rows) {
        fb_layout layout = *fbdev_layout(r.layout, 64, 48);
        layout.line_length = r.line_length;
        layout.smem_len = r.smem_len;
        fb_file_header h;
        fb_file_init_header(h, layout);
        EXPECT_NE(fb_file_check_decodable(h).find(r.reason), std::string::npos) << r.layout;
    }
    fb_file_header odd;
    // The sizes agree with each other, 64 * 12 / 8 = 96 bytes per row, so the depth alone is left
    // to be refused.
    fb_file_init_header(odd, {64, 48, 12, {8, 4}, {4, 4}, {0, 4}, {}, 96, 96 * 48});
    EXPECT_EQ(fb_file_check_decodable(odd), "no viewer for 12 bits per pixel");
}

}  // namespace
