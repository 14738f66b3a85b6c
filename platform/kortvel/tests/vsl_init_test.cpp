// The snapshot client's start against the simulated driver: the
// information block, the OS version word, free letters and the volume
// count, and refused disk lines.

#include "platform/kortvel/testsupport/sim_machine.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace snapshot;
using kortvel_test::sim_machine;

namespace {

// Reads up to the terminating zero, so the field passed in has to contain one.
std::string text_of(const char* p) { return std::string(p); }

}  // namespace

TEST(VslInit, InformationBlockAndVersionWord) {
    struct row {
        const char* name;
        std::string system;
        NTSTATUS status;
        ULONG version_word;
        ULONG platform;
    };
    // The word holds the build in its upper half, the minor version in the second byte and the
    // major version in the lowest. Build 2600 is 0x0A28, so 5.1 gives 0x0A280105; build 1381 is
    // 0x0565, so 4.0 gives 0x05650004. With build 0 or no driver the word is 4, even after the
    // first row has left another value.
    const row rows[] = {
        {"5.1 build 2600", "major=5\nminor=1\nbuild=2600\ndriver_word=0x17\n", STATUS_SUCCESS, 0x0A280105, 0},
        {"build 0 keeps the word", "major=5\nminor=1\nbuild=0\ndriver_word=0x17\n", STATUS_SUCCESS, 4, 4},
        {"NT 4.0", "major=4\nminor=0\nbuild=1381\nplatform=4\ndriver_word=0x17\n", STATUS_SUCCESS, 0x05650004,
         4},
        {"no driver", "driver=0\n", STATUS_OBJECT_NAME_NOT_FOUND, 4, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        m.ini("[system]\n" + r.system);
        m.start();
        vsl_info info;
        // Zeroed first so that the failing row can tell which bytes vsl_init wrote.
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        EXPECT_EQ(vsl_init(&info), r.status);
        EXPECT_EQ(os_version_word(), r.version_word);
        EXPECT_EQ(ULONG(info.size), 532u);
        // Checked for every row: the library's own version and title are filled in even when the
        // driver cannot be opened.
        EXPECT_EQ(ULONG(info.library_version), 0x0102001Cu);
        EXPECT_FALSE(text_of(info.title).empty());
        if (nt_success(r.status)) {
            EXPECT_EQ(ULONG(info.driver_version), 0x00020001u);
            EXPECT_NE(text_of(info.driver_text).find("kortvel"), std::string::npos);
            EXPECT_EQ(ULONG(info.driver_word), 0x17u);
            EXPECT_EQ(ULONG(info.platform), r.platform);
        } else {
            // Only size, version and title.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
            // Everything from driver_version to the end of the block must still be zero.
            for (size_t k = offsetof(vsl_info, driver_version); k < sizeof info; ++k)
                ASSERT_EQ(bytes[k], 0) << k;
            EXPECT_TRUE(m.requests().empty());
        }
    }
}

TEST(VslInit, PlatformThatDoesNotGoWithTheVersionIsRefused) {
    sim_machine m;
    m.ini("[system]\nmajor=5\nplatform=4\n");
    std::string error;
    EXPECT_FALSE(m.sim.start(m.path(""), error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// Bit 0 of the letter mask stands for A. All 26 letters are 0x03FFFFFF, and taking away C and D
// (bits 2 and 3, 0x0C) leaves 0x03FFFFF3. The partition of type 0x83 gets neither a volume nor a
// letter.
TEST(VslInit, FreeLettersAndVolumeCount) {
    sim_machine m;
    m.image("disk1.img", 20480);
    m.mbr("disk1.img", 0x1B2C3D4E, {{2048, 4096, 0x06}, {6144, 4096, 0x83}, {10240, 4096, 0x0B}});
    m.ini("[disk1]\nimage=disk1.img\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    // The volumes took C and D; every other letter is free.
    EXPECT_EQ(vsl_free_letters(), 0x03FFFFF3u);
    EXPECT_EQ(vsl_volume_count(), 2u);
    // One request in all, for vsl_init and the call above together.
    ASSERT_EQ(m.requests(request_volume_count).size(), 1u);
    // Each line holds the letter, the disk signature given to mbr() and the first sector of the
    // partition.
    EXPECT_EQ(m.root.read("mounted-devices.txt"), "C 0x1B2C3D4E 2048\nD 0x1B2C3D4E 10240\n");
}

TEST(VslInit, RefusedDiskLinesOpenNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    struct row {
        const char* name;
        std::string line;
        const char* why;
    };
    sim_machine m;
    m.image("good.img", 64);
    // A block device with major number 8 is no loop device on Linux. The node is only there to be
    // refused.
    ASSERT_EQ(::mknod(m.path("sda-node").c_str(), S_IFBLK | 0600, makedev(8, 240)), 0);
    // The link points to an image that is accepted by its own name, so it is the link itself that
    // is refused.
    ASSERT_EQ(::symlink("good.img", m.path("link.img").c_str()), 0);
    const row rows[] = {
        {"a device that is no loop device", "image=sda-node", "not a loop device"},
        {"a symbolic link", "image=link.img", "symbolic link"},
        {"a file outside the root", "image=/etc/hostname", "outside"},
        {"a missing file", "image=none.img", "cannot be used"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The good disk comes first: it must not have been opened either.
        m.ini("[disk1]\nimage=good.img\n[disk2]\nsector=512\n" + r.line + "\n");
        kortvel::simulator sim;
        std::string error;
        EXPECT_FALSE(sim.start(m.path(""), error));
        // The section headers count as lines too, so the row's own line is the fifth.
        EXPECT_NE(error.find("line 5"), std::string::npos) << error;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
        // No log file means that the start was refused before the simulator began to run.
        EXPECT_FALSE(m.root.exists("kortvel.log"));
    }
}
