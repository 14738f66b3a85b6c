// The label write and the raw services (backup of the used blocks, rewrite
// of the superblock copies), through the engine's entry functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"

using namespace ext2test;
using resizer::FormatParameters;
using resizer::PartitionDescriptor;

namespace {

void register_kinds() { register_ext2_kinds(); }

// The descriptor only borrows the disk, so the disk has to outlive it. The size is counted in the
// disk's own sectors: a 64 MiB image is 131072 sectors of 512 bytes but 16384 of 4096.
PartitionDescriptor whole(testsupport::image_disk& disk, resizer::FileSystemKind kind) {
    PartitionDescriptor d;
    d.drive = &disk;
    d.sector_size = disk.sector_size;
    d.begin = 0;
    d.size = uint32_t(disk.sectors());
    d.fs = kind;
    return d;
}

std::string read_all(const std::string& path) { return shell("cat " + quote(path)).out; }

}  // namespace

TEST(Ext2Label, OnlyThePrimaryVolumeNameChanges) {
    register_kinds();
    testsupport::temp_dir dir;
    struct Row {
        const char* what;
        std::string mkfs;
        uint32_t sector_size;
        // The first block of group 1, where dumpe2fs finds the second superblock. With 1 KiB
        // blocks group 0 starts at block 1, so group 1 starts at 1 + 8192 = 8193; with 4 KiB
        // blocks it starts at block 0, and -g 4096 puts group 1 at 4096.
        uint32_t group1_copy, block_size;
    } rows[] = {
        {"1 KiB blocks, 512-byte sectors", "-t ext2 -L old " + plain_options(1024), 512, 8193, 1024},
        {"4 KiB blocks, 4096-byte sectors", "-t ext3 -L old -g 4096 " + plain_options(4096), 4096, 4096,
         4096},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string image = dir.file("l.img"), before = dir.file("before.img");
        make_volume(image, 64 * kMiB, r.mkfs);
        ASSERT_EQ(shell("cp " + image + " " + before).status, 0);
        {
            // The inner scope closes the disk before dumpe2fs, cmp and e2fsck open the image by
            // its path.
            auto disk = testsupport::image_disk::open(image, r.sector_size);
            PartitionDescriptor d = whole(*disk, 0);
            d.detect = 1;
            FormatParameters params;
            params.label_given = 1;
            // Sixteen characters fill the on-disk field with no room for a terminator. The label
            // read back from the descriptor below is taken as a C string, so the engine has to end
            // it there itself.
            std::memcpy(params.label, "NEW-NAME-SIXTEEN", 16);
            uint8_t changed = 0;
            const resizer::EngineMessage* m = resizer::SetPartitionLabel(&d, &params, &changed);
            ASSERT_EQ(m, nullptr) << m->text;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.label)), "NEW-NAME-SIXTEEN");
        }
        EXPECT_EQ(dumpe2fs(image)["Filesystem volume name"], "NEW-NAME-SIXTEEN");
        // cmp -l numbers bytes from 1: the name sits at offsets 1144-1159.
        const ShellResult diff = shell("cmp -l " + before + " " + image + " | awk '{ print $1 - 1 }'");
        std::istringstream offsets(diff.out);
        int changed_bytes = 0;
        // The primary superblock starts at byte 1024 for either block size and the name lies 120
        // bytes into it: 1024 + 120 = 1144, for 16 bytes.
        for (uint64_t at; offsets >> at; ++changed_bytes) EXPECT_TRUE(at >= 1144 && at <= 1159) << at;
        // An empty diff would pass the loop above without testing anything.
        EXPECT_GT(changed_bytes, 0);
        EXPECT_EQ(e2fsck_status(image), 0);
        auto copy = dumpe2fs(image, "-o superblock=" + std::to_string(r.group1_copy) +
                                        " -o blocksize=" + std::to_string(r.block_size));
        EXPECT_EQ(copy["Filesystem volume name"], "old");
    }
}

TEST(Ext2Raw, BackupOfUsedBlocksThenFixupGivesTheSameVolume) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    register_kinds();
    testsupport::temp_dir dir;
    const std::string image = dir.file("src.img"), copy = dir.file("copy.img");
    make_volume(image, 64 * kMiB, "-t ext3 " + plain_options(1024));
    {
        // Deleted data leaves non-zero free blocks behind, which a backup skips.
        loop_mount mount(image, dir.file("src"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        ASSERT_EQ(shell("cd " + mount.dir() +
                        " && head -c 20M /dev/urandom > gone && sync && rm gone && mkdir -p a/b && "
                        "head -c 3M /dev/urandom > a/b/f && echo x > a/small && ln -s small a/link")
                      .status,
                  0);
    }
    auto src = testsupport::image_disk::open(image, 512, true);
    auto dst = testsupport::image_disk::create(copy, src->sectors());
    PartitionDescriptor d = whole(*src, 2);
    // whole() sets no block counts; the ones used for the progress total below are filled in by
    // the engine's calls on d.
    ASSERT_EQ(resizer::RepairPartition(&d), nullptr);
    ASSERT_EQ(d.check, 1);
    // The callback is a plain function without captures, so it can only reach a static. It is
    // cleared because a repeated run of the test would find the old entries.
    static std::vector<std::pair<uint32_t, uint32_t>> progress;
    progress.clear();
    resizer::BackupPartition(&d, dst.get(), [](uint32_t done, uint32_t total) {
        progress.push_back({done, total});
    });
    // Copying d carries over what the repair found out; only the drive is switched, so the fixup
    // works on the backup and leaves the source alone.
    PartitionDescriptor on_copy = d;
    on_copy.drive = dst.get();
    FormatParameters params;
    params.kind = 2;
    resizer::FixupPartition(&on_copy, &params);
    // Both disks are closed before the tools below read the images by path.
    src.reset();
    dst.reset();

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().first, 0u);
    EXPECT_EQ(progress.back().first, progress.back().second);
    // Used blocks but the four superblock and descriptor copies of groups 1, 3, 5, 7.
    EXPECT_EQ(progress.back().second, (d.blocks - d.blocks_free - 4 * 2) * d.block);

    EXPECT_EQ(e2fsck_status(copy), 0);
    // Free blocks of the copy were never written.
    const GroupRanges ranges = group_ranges(copy);
    const std::string bytes = read_all(copy);
    uint64_t nonzero_free = 0;
    // Both ends of a free range are inclusive. Block b covers the bytes from b * 1024 up to, not
    // including, (b + 1) * 1024.
    for (const auto& r : ranges.free)
        for (uint64_t b = r.first; b <= r.second; ++b)
            nonzero_free += std::any_of(bytes.begin() + b * 1024, bytes.begin() + (b + 1) * 1024,
                                        [](char c) { return c != 0; });
    EXPECT_EQ(nonzero_free, 0u);

    // Mounting can itself write to a volume, so it comes after the checks on the bytes. With
    // --no-dereference the symbolic link a/link is compared as a link.
    loop_mount a(image, dir.file("a")), b(copy, dir.file("b"));
    ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
    const ShellResult diff = shell("diff -r --no-dereference " + a.dir() + " " + b.dir());
    EXPECT_EQ(diff.status, 0) << diff.out;
}

TEST(Ext2Raw, FixupWritesEachCopyWithItsGroupNumber) {
    register_kinds();
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img");
    make_volume(image, 64 * kMiB, "-t ext2 " + plain_options(1024));
    const GroupRanges ranges = group_ranges(image);
    std::vector<uint64_t> copies;
    // Group 0 holds the primary superblock, so the search for copies starts at group 1.
    for (uint32_t g = 1; g < ranges.groups.size(); ++g)
        if (resizer::ext2::HasSuperblockCopy(g, true)) copies.push_back(ranges.groups[g].first);
    ASSERT_EQ(copies.size(), 4u);  // groups 1, 3, 5, 7
    // As after a raw copy from elsewhere: every copy says group 0.
    for (uint64_t first : copies) poke(image, first * 1024 + 0x5A, std::string(2, '\0'));

    auto disk = testsupport::image_disk::open(image, 512);
    PartitionDescriptor d = whole(*disk, 3);
    // The repair runs while every copy still carries the wrong number, and has to return without a
    // message.
    ASSERT_EQ(resizer::RepairPartition(&d), nullptr);
    FormatParameters params;
    params.kind = 3;
    resizer::FixupPartition(&d, &params);
    disk.reset();

    for (uint32_t i = 0; i < copies.size(); ++i) {
        const std::string field = read_file(image, copies[i] * 1024 + 0x5A, 2);
        // Groups of 8192 blocks start at block 1: (8193 - 1) / 8192 = 1, and (57345 - 1) / 8192 =
        // 7.
        const uint32_t group = (copies[i] - 1) / 8192;
        // The field is 16 bits, low byte first. The casts keep a byte of 0x80 or more from being
        // sign-extended.
        EXPECT_EQ(uint8_t(field[0]) | uint8_t(field[1]) << 8, group);
    }
    EXPECT_EQ(e2fsck_status(image), 0);
}
