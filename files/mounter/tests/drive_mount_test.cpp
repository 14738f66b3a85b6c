/*
 * Checks how drives are mounted, remounted and released: mount_drive and the release functions
 * work on hand-made records, while a recorder logs the mount calls and scripted_drive logs the
 * device calls. The tests compare these logs, the result codes and the record's mount_state, which
 * goes from 0 (not mounted) to 1 (read-only) and 2 (writable). Errors given to recorder.script are
 * used up one per mount or unmount call, and calls beyond the script succeed. Reading the mount
 * log through calls() empties it, so a check covers just the steps since the last reading.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_drive.h"
#include "files/mounter/tests/scripted_model.h"
#include "platform/mount/mount_recorder.h"

namespace {

using namespace mounter_test;

// A scanned machine without disks, and drives put into the table by hand:
// C: FAT32, D: NTFS (partitions), A: floppy, E: removable disk, F: CD-ROM.
class DriveMount : public private_mounts {
protected:
    scripted_model model;
    scripted_drive drive;
    mount_recorder recorder;

    void SetUp() override {
        private_mounts::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here.
        if (IsSkipped()) return;
        // Empty places and an early scan settle the table first, so that the scan mount_drive can
        // start by itself does not run over the records added below.
        set_mounter_places({});
        scan_drives();
        set_mount_calls(&recorder);
        auto& t = drive_table();
        t['C'] = record("/dev/part1", 101, 6, 10);
        t['D'] = record("/dev/part5", 102, 4, 10);
        t['A'] = record("/dev/floppy/0", 0, 5, 8);
        t['E'] = record("/dev/usbstick0", 0, 5, 9);
        t['F'] = record("/dev/cdroms/cdrom0", 0, 8, 12);
        // A start entry makes a device openable; "/dev/usbstick1", used further down without one,
        // fails to open.
        for (const char* d : {"/dev/floppy/0", "/dev/usbstick0", "/dev/cdroms/cdrom0"}) drive.starts[d] = 0;
    }
    void TearDown() override { set_mount_calls(nullptr); }

    static drive_record record(const std::string& device, uint32_t holder, uint32_t fs, uint32_t kind) {
        drive_record r;
        r.device = device;
        r.holder_id = holder;
        r.fs_kind = fs;
        r.drive_kind = kind;
        return r;
    }
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& c : recorder.calls) out.push_back(describe(c));
        recorder.calls.clear();
        return out;
    }
    uint32_t state(char letter) { return drive_table()[uint8_t(letter)].mount_state; }
    using lines = std::vector<std::string>;
};

// In the flags 0x01 is read-only and 0x20 is remount, so 0xC0ED0020 turns the existing mount
// writable without unmounting it.
TEST_F(DriveMount, FatMountsReadOnlyThenRemountsForTheFirstWrite) {
    EXPECT_EQ(mount_drive(u"/mnt/C:/DATA/x", false), 0u);
    EXPECT_EQ(calls(), lines{"mount(/dev/part1, /mnt/C:, vfat, 0xC0ED0001, utf8)"});
    EXPECT_EQ(state('C'), 1u);
    EXPECT_EQ(mount_drive(u"/mnt/C:/x", false), 0u);
    EXPECT_TRUE(calls().empty());

    // A refused remount reports 12 and leaves state 1, so the next write tries the remount again.
    recorder.script({EPERM});
    EXPECT_EQ(mount_drive(u"/mnt/C:/x", true), 12u);
    EXPECT_EQ(state('C'), 1u);
    EXPECT_EQ(mount_drive(u"/mnt/C:/x", true), 0u);
    EXPECT_EQ(calls(), (lines{"mount((null), /mnt/C:, (null), 0xC0ED0020, (null))",
                              "mount((null), /mnt/C:, (null), 0xC0ED0020, (null))"}));
    EXPECT_EQ(state('C'), 2u);
    EXPECT_EQ(mount_drive(u"/mnt/C:/x", true), 0u);
    EXPECT_TRUE(calls().empty());
}

TEST_F(DriveMount, TheCodePageJoinsTheFatOptions) {
    // SetUp has already scanned, so a reset is needed for another scan; it also drops C:, hence
    // the new record. The variable is gone again before the mount, which shows that the scan reads
    // it.
    drive_mounter_testing::reset();
    setenv("CODEPAGE", "850", 1);
    scan_drives();
    unsetenv("CODEPAGE");
    drive_table()['C'] = record("/dev/part1", 101, 6, 10);
    EXPECT_EQ(mount_drive(u"/mnt/C:/", false), 0u);
    EXPECT_EQ(calls(), lines{"mount(/dev/part1, /mnt/C:, vfat, 0xC0ED0001, utf8,codepage=850)"});
}

TEST_F(DriveMount, NtfsIsReadOnly) {
    EXPECT_EQ(mount_drive(u"/mnt/D:/x", true), 12u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(mount_drive(u"/mnt/D:/x", false), 0u);
    EXPECT_EQ(calls(), lines{"mount(/dev/part5, /mnt/D:, ntfs, 0xC0ED0001, nls=utf8)"});
    EXPECT_EQ(state('D'), 1u);
}

TEST_F(DriveMount, CdromTriesUdfThenIso9660) {
    EXPECT_EQ(mount_drive(u"/mnt/F:/x", true), 12u);
    EXPECT_TRUE(drive.calls.empty());

    // Both types fail, which gives 11; in the next round one error is scripted, so udf fails and
    // iso9660 succeeds.
    recorder.script({EINVAL, EINVAL});
    EXPECT_EQ(mount_drive(u"/mnt/F:/x", false), 11u);
    EXPECT_EQ(drive.calls, (lines{"open /dev/cdroms/cdrom0", "clear options 9 /dev/cdroms/cdrom0"}));
    EXPECT_EQ(calls(), (lines{"mount(/dev/cdroms/cdrom0, /mnt/F:, udf, 0xC0ED0001, utf8)",
                              "mount(/dev/cdroms/cdrom0, /mnt/F:, iso9660, 0xC0ED0001, utf8)"}));
    EXPECT_EQ(state('F'), 0u);

    recorder.script({EINVAL});
    EXPECT_EQ(mount_drive(u"/mnt/F:/x", false), 0u);
    EXPECT_EQ(calls().back(), "mount(/dev/cdroms/cdrom0, /mnt/F:, iso9660, 0xC0ED0001, utf8)");
    EXPECT_EQ(state('F'), 1u);
}

TEST_F(DriveMount, AChangedMediumIsMountedAfresh) {
    ASSERT_EQ(mount_drive(u"/mnt/F:/", false), 0u);
    calls();
    drive.calls.clear();
    // The drive is still open from the first mount, so the log shows the media query alone and no
    // second open.
    drive.media_changed = 1;
    EXPECT_EQ(mount_drive(u"/mnt/F:/", false), 0u);
    EXPECT_EQ(drive.calls, lines{"media changed /dev/cdroms/cdrom0"});
    EXPECT_EQ(calls(),
              (lines{"umount(/mnt/F:)", "mount(/dev/cdroms/cdrom0, /mnt/F:, udf, 0xC0ED0001, utf8)"}));
    EXPECT_EQ(state('F'), 1u);

    // The old mount cannot go: 16, and it is tried again next time.
    recorder.script({EBUSY});
    EXPECT_EQ(mount_drive(u"/mnt/F:/", false), 16u);
    EXPECT_EQ(state('F'), 3u);

    // A floppy tells through its drive status.
    drive.calls.clear();
    ASSERT_EQ(mount_drive(u"/mnt/A:/", false), 0u);
    drive.floppy_was_changed = true;
    calls();
    EXPECT_EQ(mount_drive(u"/mnt/A:/", false), 0u);
    EXPECT_EQ(calls(), (lines{"umount(/mnt/A:)", "mount(/dev/floppy/0, /mnt/A:, vfat, 0xC0ED0001, utf8)"}));
    EXPECT_EQ(drive.calls, (lines{"open /dev/floppy/0", "floppy changed /dev/floppy/0"}));
}

TEST_F(DriveMount, RemovableDiskDoorIsUnlockedAfterTheMount) {
    EXPECT_EQ(mount_drive(u"/mnt/E:/x", false), 0u);
    EXPECT_EQ(calls(), lines{"mount(/dev/usbstick0, /mnt/E:, vfat, 0xC0ED0001, utf8)"});
    EXPECT_EQ(drive.calls, (lines{"open /dev/usbstick0", "unlock /dev/usbstick0"}));
    EXPECT_EQ(state('E'), 1u);
    // A device that does not open: 11.
    drive_table()['B'] = record("/dev/usbstick1", 0, 5, 9);
    EXPECT_EQ(mount_drive(u"/mnt/B:/x", false), 11u);
}

TEST_F(DriveMount, PathsWithoutADriveBelowThemMountNothing) {
    struct row {
        const char16_t* path;
        uint32_t result;
    };
    drive_table()['G'] = record("", 103, 6, 10);
    drive_table()['H'] = record("/dev/part7", 104, 2, 10);  // ext2: not mounted here
    // Result 0 means nothing had to be mounted, as for the root and the bare drive directory. Q:
    // has no record, G: no device and H: an unsupported file system, so these give 7.
    for (const row& r : {row{u"/mnt/", 0}, row{u"/mnt/C:", 0}, row{u"/mnt/Q:/x", 7}, row{u"/mnt/G:/x", 7},
                         row{u"/mnt/H:/x", 7}, row{u"/mnt/net/WG/", 7}}) {
        SCOPED_TRACE(std::string(r.path, r.path + std::char_traits<char16_t>::length(r.path)));
        EXPECT_EQ(mount_drive(r.path, false), r.result);
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(drive.calls.empty());
}

TEST_F(DriveMount, ABusyReadWriteDriveFallsBackToReadOnly) {
    ASSERT_EQ(mount_drive(u"/mnt/C:/x", true), 0u);
    calls();
    // The one error hits the umount; the remount with 0xC0ED0021, read-only plus remount, then
    // succeeds. The result is still false because the drive stays mounted.
    recorder.script({EBUSY});
    EXPECT_FALSE(unmount_drive('C'));
    EXPECT_EQ(calls(), (lines{"umount(/mnt/C:)", "mount((null), /mnt/C:, (null), 0xC0ED0021, (null))"}));
    EXPECT_EQ(state('C'), 1u);
    // Already gone counts as released.
    recorder.script({EINVAL});
    EXPECT_TRUE(unmount_drive('C'));
    EXPECT_EQ(state('C'), 0u);
    EXPECT_TRUE(unmount_drive('C'));
    EXPECT_FALSE(unmount_drive('Q'));
}

TEST_F(DriveMount, ReleaseDrivesUnmountsPartitionsExceptTheBackupTarget) {
    for (const char16_t* p : {u"/mnt/C:/", u"/mnt/D:/", u"/mnt/A:/", u"/mnt/E:/", u"/mnt/F:/"})
        ASSERT_EQ(mount_drive(p, false), 0u);
    calls();

    // The argument is the holder to leave alone: 102 is D:. With 0, which matches neither
    // partition, D: goes too. Drives of kind 8, 9 and 12 stay mounted in both calls.
    release_drives(102);
    EXPECT_EQ(calls(), lines{"umount(/mnt/C:)"});
    EXPECT_EQ(state('C'), 0u);
    EXPECT_EQ(state('D'), 1u);

    release_drives(0);
    EXPECT_EQ(calls(), lines{"umount(/mnt/D:)"});
    for (char l : {'A', 'E', 'F'}) EXPECT_EQ(state(l), 1u) << l;
}

TEST_F(DriveMount, ABusyPartitionIsDetachedBeforeTheCommitWrites) {
    ASSERT_EQ(mount_drive(u"/mnt/C:/x", true), 0u);
    calls();
    // The detach (umount2 with flag 2) comes last, after the plain unmount and the read-only
    // fallback. It clears the state although the mount was busy, so the next access makes a full
    // mount and not a remount.
    recorder.script({EBUSY});
    release_drives(0);
    EXPECT_EQ(calls(), (lines{"umount(/mnt/C:)", "mount((null), /mnt/C:, (null), 0xC0ED0021, (null))",
                              "umount2(/mnt/C:, 2)"}));
    EXPECT_EQ(state('C'), 0u);
    // The next access mounts the partition anew.
    EXPECT_EQ(mount_drive(u"/mnt/C:/x", false), 0u);
    EXPECT_EQ(calls(), lines{"mount(/dev/part1, /mnt/C:, vfat, 0xC0ED0001, utf8)"});
}

TEST_F(DriveMount, HolderOfPathReadsTheRecord) {
    struct row {
        const char16_t* path;
        uint32_t holder;
    };
    // The letter counts in either case. A: has a record but no holder, so it gives 0 just like an
    // unknown or malformed path.
    for (const row& r : {row{u"c:\\x", 101}, row{u"C:", 101}, row{u"D:\\", 102}, row{u"A:\\", 0},
                         row{u"Q:\\", 0}, row{u"x", 0}, row{u"1:", 0}, row{u"", 0}})
        EXPECT_EQ(holder_of_path(r.path), r.holder);
    EXPECT_EQ(holder_of_path(nullptr), 0u);
}

TEST_F(DriveMount, ReleaseAllMountsDropsWhatItCouldRelease) {
    for (const char16_t* p : {u"/mnt/C:/", u"/mnt/E:/"}) ASSERT_EQ(mount_drive(p, false), 0u);
    for (char l : {'C', 'E', 'D'}) std::filesystem::create_directory(mount_point_of(uint8_t(l)));
    calls();
    drive.calls.clear();
    recorder.script({EBUSY});  // C: stays busy
    release_all_mounts();
    // C: is mounted read-only, so its failed unmount is not followed by a remount. It keeps its
    // record and directory; the rest of the table goes, including A:, D: and F:, which were never
    // mounted.
    EXPECT_EQ(calls(), (lines{"umount(/mnt/C:)", "umount(/mnt/E:)"}));
    EXPECT_EQ(drive.calls, lines{"close /dev/usbstick0"});
    EXPECT_TRUE(drive_table().count('C'));
    EXPECT_TRUE(std::filesystem::exists("/mnt/C:"));
    EXPECT_EQ(drive_table().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("/mnt/E:"));
    EXPECT_FALSE(std::filesystem::exists("/mnt/D:"));
}

}  // namespace
