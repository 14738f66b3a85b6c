/*
 * Checks how scan_drives fills the drive table from three sources: a partition list and device
 * nodes laid out in a temporary directory, the disk model with its lettered holders, and the start
 * sectors that scripted_drive reports for nodes. The tests set these up, scan, and compare the
 * resulting records. Places and model must be ready before the first scan, because a completed
 * scan is not repeated until drive_mounter_testing::reset. The hooks a scan installs are
 * process-wide, so tests whose partitions get a node clear them again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "diskmodel/api/hooks.h"
#include "diskmodel/letters/path_resolver.h"
#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_drive.h"
#include "files/mounter/tests/scripted_model.h"
#include "platform/mount/mount_recorder.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace mounter_test;
namespace fs = std::filesystem;

const std::string lun = "scsi/host0/bus0/target0/lun0/";

// A devfs-style device tree with its own partition list.
struct device_tree {
    testsupport::temp_dir dir;

    std::string root() const { return dir.path(); }
    std::string dev() const { return dir.file("dev"); }

    // Written like /proc/partitions: a heading line, a blank line, then one row per name. The
    // numbers are the same in each row; the tests vary only the name.
    void partitions(const std::vector<std::string>& names) {
        std::ofstream out(dir.file("partitions"));
        out << "major minor  #blocks  name\n\n";
        for (const std::string& n : names) out << "   8     0    1000 " << n << "\n";
    }
    void node(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "";
    }
    void use(bool with_devfs = false) {
        mounter_places p;
        p.partitions = dir.file("partitions");
        p.dev = dev();
        if (with_devfs) p.devfs = dir.file("devfs");
        // The floppy place is a prefix completed by the drive number, as in "floppy/0", whereas
        // the CD-ROM place is a directory.
        p.floppy = "floppy/";
        p.cdroms = "cdroms";
        set_mounter_places(p);
    }
};

fake_holder holder_at(uint32_t id, uint64_t begin, char letter, uint32_t fs,
                      std::array<uint8_t, 64> label = {}) {
    // A holder spans 1000 sectors: begin 10240 gives the end 11239.
    return {id, begin, begin + 999, uint8_t(letter), fs, label};
}

class DriveScan : public private_mounts {};

TEST_F(DriveScan, PartitionsGetTheModelsLettersByStartSector) {
    device_tree t;
    t.partitions({lun + "disc", lun + "part1", lun + "part5", lun + "part6"});
    t.node(t.dev() + "/" + lun + "disc");  // the model's own disk: never a removable disk
    t.use();
    scripted_drive drive;
    // The model's system name and the expected partition devices share this directory, which lies
    // beside dev() and not below it.
    std::string disk_dir = t.root() + "/" + lun;
    drive.starts = {{disk_dir + "part1", 2048}, {disk_dir + "part5", 10240}, {disk_dir + "part6", 40000}};

    scripted_model model;
    auto label_c = fat_label("SYSTEM     ");
    auto label_d = ntfs_label(u"DATA");
    // Holders are matched by exact start. part1 and part5 start at 2048 and 10240 like C: and D:.
    // Nothing starts at 30000, and part6 at 40000 falls inside F:, 39500 to 40499, so E: and F:
    // get no device.
    model.disks.push_back({std::wstring(disk_dir.begin(), disk_dir.end()) + L"disc",
                           {holder_at(101, 2048, 'C', 6, label_c), holder_at(102, 10240, 'D', 4, label_d),
                            holder_at(103, 30000, 'E', 5),
                            // the node starts inside this holder, not at its start
                            holder_at(104, 39500, 'F', 6)}});
    model.disks.push_back({L"", {holder_at(105, 63, 'H', 6)}});  // no system name: no node
    selection before = model.current;

    scan_drives();

    auto& table = drive_table();
    ASSERT_EQ(table.size(), 5u);
    struct expected {
        char letter;
        std::string device;
        uint32_t holder, fs;
        std::array<uint8_t, 64> label;
    };
    for (const expected& e :
         {expected{'C', disk_dir + "part1", 101, 6, label_c},
          expected{'D', disk_dir + "part5", 102, 4, label_d}, expected{'E', "", 103, 5, {}},
          expected{'F', "", 104, 6, {}}, expected{'H', "", 105, 6, {}}}) {
        SCOPED_TRACE(e.letter);
        ASSERT_TRUE(table.count(uint8_t(e.letter)));
        const drive_record& r = table[uint8_t(e.letter)];
        EXPECT_EQ(r.device, e.device);
        EXPECT_EQ(r.holder_id, e.holder);
        EXPECT_EQ(r.fs_kind, e.fs);
        EXPECT_EQ(std::memcmp(r.label, e.label.data(), 64), 0);
        EXPECT_EQ(r.drive_kind, 10u);
        EXPECT_EQ(r.mount_state, 0u);
        EXPECT_EQ(r.handle, -1);
        EXPECT_TRUE(fs::is_directory(mount_point_of(uint8_t(e.letter))));
    }
    // Letters known without a node cannot be mounted.
    EXPECT_EQ(mount_drive(u"/mnt/E:/", false), 7u);
    EXPECT_EQ(mount_drive(u"/mnt/F:/x", false), 7u);

    // The scan must put the model's selection back and leave nothing saved, or callers would go on
    // with another selection.
    EXPECT_TRUE(model.saved.empty());
    EXPECT_EQ(model.current, before);

    // Both hooks: the path hook answers from the record, mounted or not.
    EXPECT_EQ(resolve_drive_letter_path(L"c:\\x"), 101u);
    EXPECT_EQ(resolve_drive_letter_path(L"E:"), 103u);
    EXPECT_EQ(unmount_hook_get(), &release_drives);
    // Other tests expect empty hooks around their scan, so both are cleared here.
    set_drive_letter_path_resolver(nullptr);
    unmount_hook_set(nullptr);
}

TEST_F(DriveScan, WithoutAComputerNothingHappensAndTheNextCallScans) {
    device_tree t;
    t.partitions({});
    t.use();
    scripted_drive drive;
    scripted_model model;
    model.has_computer = false;
    model.disks.push_back({L"", {holder_at(101, 63, 'C', 6)}});
    selection before = model.current;

    // Without a computer the scan is not counted as done, so the same call works once there is
    // one, with no reset between.
    scan_drives();
    EXPECT_TRUE(drive_table().empty());
    EXPECT_TRUE(model.saved.empty());
    EXPECT_EQ(model.current, before);
    EXPECT_EQ(unmount_hook_get(), nullptr);

    model.has_computer = true;
    scan_drives();
    EXPECT_EQ(drive_kind_of('C'), 10u);
    // Only records made at the node step install the hooks.
    EXPECT_EQ(unmount_hook_get(), nullptr);
    EXPECT_EQ(drive_letter_path_resolver(), nullptr);
}

TEST_F(DriveScan, FloppiesRemovableDisksAndCdromsTakeTheFreeLetters) {
    struct row {
        const char* what;
        bool floppy0, floppy1_in_devfs;
        std::vector<std::string> whole_disks;  // readable ones have a node
        std::vector<std::string> unreadable;
        std::vector<char> model_letters;
        int cdroms;
        std::string expected;  // letter, drive kind, file-system kind per drive
    };
    // In the expected text "A9/5" reads as letter A, drive kind 9, file-system kind 5. Floppies
    // (8) come before removable disks (9), from A: on. CD-ROMs (12) follow the letters in use:
    // after C: to E: they take F: and G: although A: and B: are free.
    const std::vector<row> rows = {
        {"a disk the model lacks gets A:", false, false, {"sdz"}, {}, {}, 0, "A9/5"},
        {"floppy first, the disk after it", true, false, {"sdz"}, {}, {}, 0, "A8/5 B9/5"},
        {"a devfs floppy node counts", true, true, {}, {}, {}, 0, "A8/5 B8/5"},
        {"an unreadable name uses no letter", false, false, {"sdz"}, {"sdy"}, {}, 0, "A9/5"},
        {"two CD-ROMs after C: to E:",
         false,
         false,
         {},
         {},
         {'C', 'D', 'E'},
         2,
         "C10/6 D10/6 E10/6 F12/8 G12/8"},
        {"CD-ROMs go on after removable disks",
         true,
         false,
         {"sdy", "sdz"},
         {},
         {},
         1,
         "A8/5 B9/5 C9/5 D12/8"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs its own scan, which the previous row's finished one would prevent.
        drive_mounter_testing::reset();
        device_tree t;
        std::vector<std::string> names;
        // These names are listed first and get no node; if one used up a letter, "sdz" would land
        // on B:.
        for (const auto& n : r.unreadable) names.push_back(n);
        for (const auto& n : r.whole_disks) {
            names.push_back(n);
            t.node(t.dev() + "/" + n);
        }
        t.partitions(names);
        if (r.floppy0) t.node(t.dev() + "/floppy/0");
        if (r.floppy1_in_devfs) t.node(t.root() + "/devfs/floppy/1");
        for (int i = 0; i < r.cdroms; ++i) t.node(t.dev() + "/cdroms/cdrom" + std::to_string(i));
        t.use(true);
        scripted_drive drive;
        scripted_model model;
        fake_disk disk;
        // Starts of letter code times 1000 keep the holders apart: 'C' is 67 and spans 67000 to
        // 67999, 'D' begins at 68000.
        for (char l : r.model_letters)
            disk.holders.push_back(holder_at(uint32_t(l), uint64_t(l) * 1000, l, 6));
        model.disks.push_back(disk);

        scan_drives();
        std::string seen;
        for (const auto& [letter, rec] : drive_table()) {
            seen += (seen.empty() ? "" : " ") + std::string(1, char(letter)) +
                    std::to_string(rec.drive_kind) + "/" + std::to_string(rec.fs_kind);
            if (rec.drive_kind != 10) {
                EXPECT_EQ(rec.holder_id, 0u);
            }
        }
        EXPECT_EQ(seen, r.expected);
        if (r.floppy1_in_devfs) {
            EXPECT_EQ(drive_table()['B'].device, t.root() + "/devfs/floppy/1");
        }
    }
}

TEST_F(DriveScan, WithEveryLetterTakenCdromsGetNone) {
    device_tree t;
    t.partitions({});
    t.node(t.dev() + "/floppy/0");
    t.node(t.dev() + "/floppy/1");
    t.node(t.dev() + "/cdroms/cdrom0");
    t.node(t.dev() + "/cdroms/cdrom1");
    t.use();
    scripted_drive drive;
    scripted_model model;
    fake_disk disk;
    // 24 holders take C: to Z: and the two floppies A: and B:, which makes 26 and leaves nothing
    // for the CD-ROMs.
    for (char l = 'C'; l <= 'Z'; ++l)
        disk.holders.push_back(holder_at(uint32_t(l), uint64_t(l) * 1000, l, 6));
    model.disks.push_back(disk);
    scan_drives();
    EXPECT_EQ(drive_table().size(), 26u);
    for (const auto& [letter, rec] : drive_table()) EXPECT_NE(rec.drive_kind, 12u) << char(letter);
}

TEST_F(DriveScan, KernelNamesWithoutSlashGiveLettersWithoutDevices) {
    device_tree t;
    t.partitions({"xda", "xda1", "xda5"});
    t.use();
    scripted_drive drive;
    // The start would match C:, yet a listed name without a slash is not tried as a node: no
    // device call is made and the devices stay empty.
    drive.starts = {{"/dev/xda1", 2048}};
    scripted_model model;
    model.disks.push_back({L"/dev/xda", {holder_at(1, 2048, 'C', 6), holder_at(2, 10240, 'D', 4)}});
    scan_drives();
    ASSERT_EQ(drive_table().size(), 2u);
    EXPECT_EQ(drive_table()['C'].device, "");
    EXPECT_EQ(drive_table()['D'].device, "");
    EXPECT_TRUE(drive.calls.empty());
    EXPECT_EQ(mount_drive(u"/mnt/C:/", false), 7u);
}

TEST_F(DriveScan, TheUnmountHookFromAnotherThreadReleasesPartitions) {
    device_tree t;
    t.partitions({lun + "part1"});
    t.use();
    scripted_drive drive;
    std::string disk_dir = t.root() + "/" + lun;
    drive.starts = {{disk_dir + "part1", 2048}};
    scripted_model model;
    model.disks.push_back(
        {std::wstring(disk_dir.begin(), disk_dir.end()) + L"disc", {holder_at(101, 2048, 'C', 6)}});
    mount_recorder recorder;
    set_mount_calls(&recorder);
    // No scan was called here; mount_drive does it first, which also installs the unmount hook the
    // worker uses.
    ASSERT_EQ(mount_drive(u"/mnt/C:/", false), 0u);
    ASSERT_EQ(drive_table()['C'].mount_state, 1u);

    // The commit's worker calls the hook while the directory side is idle.
    std::thread worker([] { unmount(0); });
    // Joining before reading the table keeps the two threads from using it at once.
    worker.join();
    EXPECT_EQ(drive_table()['C'].mount_state, 0u);
    EXPECT_EQ(describe(recorder.calls.back()), "umount(/mnt/C:)");
    // The recorder is local, so the global pointer to it must go before the test returns.
    set_mount_calls(nullptr);
    unmount_hook_set(nullptr);
    set_drive_letter_path_resolver(nullptr);
}

}  // namespace
