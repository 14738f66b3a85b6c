#include "tools/testsupport/qemu_screen.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "tools/testsupport/temp_dir.h"

namespace {

using testsupport::boot_until_screen_shows;

// A 1 MiB disk whose boot sector prints `text` through the video BIOS and
// halts.
void write_greeting_disk(const std::string& path, const std::string& text) {
    std::vector<unsigned char> disk(1 << 20, 0);
    const unsigned char code[] = {
        0x8c, 0xc8, 0x8e, 0xd8,                    // mov ax, cs; mov ds, ax
        0xbe, 0x18, 0x7c,                          // mov si, 0x7c18 (the text after the code)
        0xac,                                      // next: lodsb
        0x08, 0xc0, 0x74, 0x09,                    // or al, al; jz halt
        0xb4, 0x0e, 0xbb, 0x07, 0x00, 0xcd, 0x10,  // teletype output
        0xeb, 0xf2,                                // jmp next
        0xf4, 0xeb, 0xfd,                          // halt: hlt; jmp halt
    };
    std::copy(std::begin(code), std::end(code), disk.begin());
    std::copy(text.begin(), text.end(), disk.begin() + sizeof code);
    disk[510] = 0x55;
    disk[511] = 0xAA;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(disk.data()), disk.size());
}

TEST(QemuScreen, WaitsForTheTextAndNamesTheEventItMissed) {
    if (!testsupport::can_boot_images()) GTEST_SKIP() << "needs qemu-system-i386";
    testsupport::temp_dir dir;
    const std::string disk = dir.file("disk.img");
    write_greeting_disk(disk, "HELLO FROM THE BOOT SECTOR");

    const auto hello = boot_until_screen_shows(disk, dir.path(), {"NOT THIS", "HELLO FROM THE BOOT SECTOR"});
    EXPECT_TRUE(hello.seen) << hello.missed << "\n" << hello.screen;
    EXPECT_NE(hello.screen.find("HELLO FROM THE BOOT SECTOR"), std::string::npos) << hello.screen;
    EXPECT_EQ(hello.missed, "");

    // A text that never comes ends the watch at the deadline, named.
    const auto never = boot_until_screen_shows(disk, dir.path(), {"GOODBYE"}, std::chrono::seconds(3));
    EXPECT_FALSE(never.seen);
    EXPECT_NE(never.missed.find("gave up after 3 s waiting for "), std::string::npos) << never.missed;

    // An emulator that cannot start says so at once, not at the deadline.
    const auto absent = boot_until_screen_shows(dir.file("no-such.img"), dir.path(), {"HELLO"});
    EXPECT_FALSE(absent.seen);
    EXPECT_NE(absent.missed.find("the emulator exited"), std::string::npos) << absent.missed;
}

}  // namespace
