/*
 * Exercises the mounter's directory objects on a drive table written by hand, without really
 * mounting a drive. SetUp scans, installs a recorder for the mount calls and puts in the records,
 * so listing, creating and renaming work on plain directories under /mnt while the recorder shows
 * what would have been mounted. Tests get a drive's directory through open() and fetch the
 * recorded calls through calls(), which also empties them, so a check sees the calls since the
 * last look. Failures are read from the `error` of the object that was asked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_dir.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_drive.h"
#include "files/mounter/tests/scripted_model.h"
#include "platform/mount/mount_recorder.h"

namespace {

using namespace mounter_test;
namespace fs = std::filesystem;

// Null gives an empty string, and a unit of 0x80 or more becomes '?', so two different non-ASCII
// names can look the same.
std::string narrow(const char16_t* s) {
    std::string out;
    for (; s && *s; ++s) out.push_back(*s < 0x80 ? char(*s) : '?');
    return out;
}

// The top of a scanned machine whose drives are put in by hand. The mount
// calls are only recorded, so each mount point stays the tmpfs directory it
// is, and file work below it happens there.
class MounterDir : public private_mounts {
protected:
    scripted_model model;
    scripted_drive drive;
    mount_recorder recorder;

    void SetUp() override {
        private_mounts::SetUp();
        if (IsSkipped()) return;
        set_mounter_places({});
        // The records go in after the scan, so nothing the scan does to the table can drop them.
        scan_drives();
        set_mount_calls(&recorder);
        auto& t = drive_table();
        t['A'] = record("/dev/floppy/0", 0, 5, 8);
        t['C'] = record("/dev/part1", 101, 6, 10, fat_label("           "));
        t['D'] = record("/dev/part5", 102, 4, 10, ntfs_label(u"DATA"));
        t['E'] = record("/dev/usbstick0", 0, 5, 9);
        t['F'] = record("/dev/cdroms/cdrom0", 0, 8, 12);
        // No call here mounts anything, so without these directories file work on a drive would
        // have nowhere to land.
        for (const auto& [letter, r] : t) {
            fs::create_directory(mount_point_of(letter));
            drive.starts[r.device] = 0;
        }
        fs::create_directory("/mnt/Xtra");
    }
    void TearDown() override { set_mount_calls(nullptr); }

    // Holder 0 is used for the floppy, the stick and the CD, while partitions get an id of their
    // own. Without a label argument the 64 bytes are zero.
    static drive_record record(const std::string& device, uint32_t holder, uint32_t fs_kind, uint32_t kind,
                               std::array<uint8_t, 64> label = {}) {
        drive_record r;
        r.device = device;
        r.holder_id = holder;
        r.fs_kind = fs_kind;
        r.drive_kind = kind;
        std::memcpy(r.label, label.data(), 64);
        return r;
    }
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& c : recorder.calls) out.push_back(describe(c));
        recorder.calls.clear();
        return out;
    }
    // ASSERT cannot be used in a function that returns a value: a failed open is reported with the
    // root's error and yields null, which the caller has to check.
    std::unique_ptr<mounter_dir> open(const char16_t* path) {
        mounter_dir* root = mounter_root();
        std::unique_ptr<mounter_dir> d(root->open_dir(path));
        EXPECT_TRUE(d) << narrow(path) << " error " << root->error;
        return d;
    }
    using lines = std::vector<std::string>;
};

TEST_F(MounterDir, TheTopListsDrivesWithTheirKinds) {
    mounter_dir* root = mounter_root();
    EXPECT_EQ(root->kind(), 15u);
    EXPECT_EQ(narrow(root->path()), "");
    std::unique_ptr<i_dir::iterator> it(root->entries());
    ASSERT_TRUE(it);
    std::map<std::string, uint32_t> seen;
    for (; it->error == 0; it->next()) seen[narrow(it->name())] = it->kind();
    EXPECT_EQ(seen, (std::map<std::string, uint32_t>{
                        {"A:", 8}, {"C:", 10}, {"D:", 10}, {"E:", 9}, {"F:", 12}, {"Xtra", 15}}));
    // Past the end every query answers its neutral value.
    EXPECT_EQ(it->error, 2u);
    EXPECT_EQ(it->name(), nullptr);
    EXPECT_EQ(it->kind(), 15u);
    EXPECT_EQ(it->size(), 0u);
    EXPECT_EQ(it->mode(), 0xFFFFFFFFu);
    EXPECT_EQ(it->links(), 1u);
    EXPECT_TRUE(it->is_hidden());
    EXPECT_TRUE(calls().empty());

    std::unique_ptr<i_dir::iterator> self(root->self_entry());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->kind(), 16u);
    std::unique_ptr<i_dir::iterator> c(root->find(u"C:"));
    ASSERT_TRUE(c);
    EXPECT_EQ(narrow(c->name()), "C:");
    EXPECT_EQ(c->kind(), 10u);
    EXPECT_EQ(root->find(u"Q:"), nullptr);
    EXPECT_EQ(root->error, 7u);
}

// Mounting is put off until it is needed: opening makes no call, the first listing mounts
// read-only, and the first create remounts for writing.
TEST_F(MounterDir, OpeningADriveMountsNothingListingItMountsReadOnly) {
    mounter_dir* root = mounter_root();
    EXPECT_EQ(root->open_dir(u"Q:\\"), nullptr);
    EXPECT_EQ(root->error, 7u);

    auto c = open(u"C:\\");
    ASSERT_TRUE(c);
    EXPECT_EQ(narrow(c->path()), "C:\\");
    EXPECT_EQ(c->kind(), 10u);
    EXPECT_TRUE(calls().empty());
    std::unique_ptr<i_dir::iterator> it(c->entries());
    ASSERT_TRUE(it);
    EXPECT_EQ(it->error, 2u);  // empty
    // The low bit is Linux's MS_RDONLY. The remount below carries 0x20, MS_REMOUNT, without that
    // bit, which is what makes the mount writable.
    EXPECT_EQ(calls(), lines{"mount(/dev/part1, /mnt/C:, vfat, 0xC0ED0001, utf8)"});

    // The first write remounts read-write, and the file lands on the drive.
    std::unique_ptr<o_file> f(c->create(u"NEW.TXT"));
    ASSERT_TRUE(f) << c->error;
    uint32_t done = 0;
    f->write("bytes", 5, done);
    f.reset();
    EXPECT_EQ(calls(), lines{"mount((null), /mnt/C:, (null), 0xC0ED0020, (null))"});
    EXPECT_EQ(fs::file_size("/mnt/C:/NEW.TXT"), 5u);
    // An exclusive create refuses the taken name and leaves its bytes.
    EXPECT_EQ(c->create_new(u"NEW.TXT"), nullptr);
    EXPECT_EQ(c->error, 10u);
    EXPECT_EQ(fs::file_size("/mnt/C:/NEW.TXT"), 5u);
    delete c->create_new(u"NEW2.TXT");
    EXPECT_EQ(c->error, 0u);
    EXPECT_TRUE(fs::exists("/mnt/C:/NEW2.TXT"));
    c->make_dir(u"SUB");
    EXPECT_EQ(c->error, 0u);
    EXPECT_TRUE(fs::is_directory("/mnt/C:/SUB"));

    // Entries open through the listing; names by find.
    it.reset(c->find(u"NEW.TXT"));
    ASSERT_TRUE(it);
    it.reset(c->entries());
    while (it->error == 0 && narrow(it->name()) != "NEW.TXT") it->next();
    // Error 0 after the loop means the name was found; at the end of the listing it would be 2.
    ASSERT_EQ(it->error, 0u);
    EXPECT_EQ(it->kind(), 0u);
    std::unique_ptr<si_file> in(c->open_file(it.get()));
    ASSERT_TRUE(in);
    char buffer[8] = {};
    in->read(buffer, sizeof buffer, done);
    EXPECT_EQ(std::string(buffer, done), "bytes");

    auto sub = std::unique_ptr<mounter_dir>(c->open_dir(u"SUB"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(narrow(sub->path()), "C:\\SUB\\");
    auto up = std::unique_ptr<mounter_dir>(c->open_dir(u".."));
    ASSERT_TRUE(up);
    // The parent of a drive's root is the top, whose path is empty, and the top is its own parent.
    EXPECT_EQ(narrow(up->path()), "");
    auto still_top = std::unique_ptr<mounter_dir>(up->open_dir(u".."));
    ASSERT_TRUE(still_top);
    EXPECT_EQ(narrow(still_top->path()), "");

    // A rename to another drive is refused and the file stays, as the next rename of it shows.
    c->rename(u"NEW.TXT", u"D:\\NEW.TXT");
    EXPECT_EQ(c->error, 9u);
    c->rename(u"NEW.TXT", u"OLD.TXT");
    EXPECT_EQ(c->error, 0u);
    EXPECT_TRUE(fs::exists("/mnt/C:/OLD.TXT"));
    c->remove(u"OLD.TXT");
    EXPECT_EQ(c->error, 0u);
    EXPECT_FALSE(fs::exists("/mnt/C:/OLD.TXT"));
}

// Changes asked of the top fail with the code of their operation: 10 for making, 8 for removing, 9
// for renaming, 7 for opening as a file. Nothing is mounted on the way.
TEST_F(MounterDir, NothingIsMadeOrRemovedAtTheDriveLevel) {
    mounter_dir* root = mounter_root();
    struct row {
        const char* what;
        std::function<void()> op;
        uint32_t error;
    };
    const std::vector<row> rows = {
        {"create a drive", [&] { delete root->create(u"C:"); }, 10},
        {"create a name", [&] { delete root->create(u"X.TXT"); }, 10},
        {"make a drive", [&] { root->make_dir(u"C:"); }, 10},
        {"remove a drive", [&] { root->remove_dir(u"C:"); }, 8},
        {"rename a drive", [&] { root->rename(u"C:", u"D:"); }, 9},
        {"open a drive as a file", [&] { delete root->open_file(u"C:"); }, 7},
        {"create without a record", [&] { delete root->create(u"Q:\\X.TXT"); }, 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.op();
        EXPECT_EQ(root->error, r.error);
    }
    EXPECT_TRUE(calls().empty());

    EXPECT_EQ(root->relation(nullptr), 2u);
    auto c = open(u"C:\\");
    EXPECT_EQ(root->relation(c.get()), 1u);
    // Starting from 1 shows that a refused query still zeroes the three values.
    uint64_t total = 1, free = 1, available = 1;
    root->space(total, free, available);
    EXPECT_EQ(root->error, 7u);
    EXPECT_EQ(total + free + available, 0u);
    c->space(total, free, available);
    EXPECT_EQ(c->error, 0u);
    EXPECT_GT(total, 0u);
}

// Names are refused in upper and lower case and with an extension, as "CON" and "aux.txt" show. In
// the rename it is the target that is reserved.
TEST_F(MounterDir, ReservedDeviceNamesAreRefusedWithTheOperationsCode) {
    auto c = open(u"C:\\");
    struct row {
        const char* what;
        std::function<void()> op;
        uint32_t error;
    };
    const std::vector<row> rows = {
        {"open", [&] { delete c->open_file(u"CON"); }, 7},
        {"open a directory", [&] { delete c->open_dir(u"aux.txt"); }, 7},
        {"find", [&] { delete c->find(u"NUL"); }, 7},
        {"create", [&] { delete c->create(u"CON"); }, 10},
        {"make a directory", [&] { c->make_dir(u"LPT1"); }, 10},
        {"remove", [&] { c->remove(u"PRN.txt"); }, 8},
        {"rename", [&] { c->rename(u"a", u"COM1"); }, 9},
        {"open for writing", [&] { delete c->open_write(u"CON"); }, 7},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row, or a code left by the row before could pass for this one's.
        c->error = 0;
        EXPECT_NO_THROW(r.op());
        EXPECT_EQ(c->error, r.error);
    }
    // Not even create and open_write mounted the drive, so the refusal comes before any mount.
    EXPECT_TRUE(calls().empty());
}

TEST_F(MounterDir, VolumeLabelsOfDriveRoots) {
    drive_mounter_testing::reset();
    // The variable is set just around the scan, so that is where it has to be taken up. In code
    // page 850 byte 0x82 is U+00E9 and 0xE9 is U+00DA, which gives the text expected for G:.
    setenv("CODEPAGE", "850", 1);
    scan_drives();
    unsetenv("CODEPAGE");
    auto& t = drive_table();
    t['C'] = record("/dev/part1", 101, 6, 10, fat_label("           "));
    t['D'] = record("/dev/part5", 102, 4, 10, ntfs_label(u"DATA"));
    t['G'] = record("/dev/part6", 103, 5, 10, fat_label("\x82t\xE9     \0  "));
    // The length is given because the string holds a zero, which is read back as a blank: "A B".
    t['H'] = record("/dev/part7", 104, 4, 10, ntfs_label(std::u16string(u"A\0B", 3)));
    t['I'] = record("/dev/part8", 105, 2, 10);
    t['A'] = record("/dev/floppy/0", 0, 5, 8, fat_label("FLOPPY     "));
    for (char l : {'G', 'H', 'I'}) fs::create_directory(mount_point_of(uint8_t(l)));

    struct row {
        const char16_t* dir;
        uint32_t size;
        std::u16string text;
        uint32_t error;
    };
    // An empty label differs from none: the blank one of C: gives error 0, while I: gives 14. Size
    // 3 leaves room for two characters and the terminator, hence "DA".
    const std::vector<row> rows = {
        {u"C:\\", 64, u"", 0},    {u"D:\\", 64, u"DATA", 0},
        {u"D:\\", 3, u"DA", 0},   {u"G:\\", 64, u"\u00e9t\u00da", 0},
        {u"H:\\", 64, u"A B", 0}, {u"I:\\", 64, u"", 14},
        {u"A:\\", 64, u"", 14},   {u"", 64, u"", 14},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(narrow(r.dir));
        std::unique_ptr<mounter_dir> d(mounter_root()->open_dir(r.dir[0] ? r.dir : u"."));
        ASSERT_TRUE(d);
        char16_t buffer[64];
        // The filler would show up in the text if label() left the buffer alone on an error.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        d->label(buffer, r.size);
        EXPECT_EQ(std::u16string(buffer), r.text);
        EXPECT_EQ(d->error, r.error);
    }
    // Below the root a directory has no label.
    fs::create_directory("/mnt/D:/SUB");
    std::unique_ptr<mounter_dir> sub(mounter_root()->open_dir(u"D:\\SUB"));
    char16_t buffer[8] = {u'#'};
    sub->label(buffer, 8);
    EXPECT_EQ(sub->error, 14u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(MounterDir, UnmountRequestsReleaseOnlyMediaTheUserTakesOut) {
    ASSERT_EQ(mount_drive(u"/mnt/E:/", false), 0u);
    ASSERT_EQ(mount_drive(u"/mnt/F:/", false), 0u);
    calls();
    uint32_t unmount_request = request_unmount;
    auto cd = open(u"F:\\");
    // A request is passed by pointer and starts with a 32-bit code, so a bare number and a
    // credentials_request can go the same way.
    cd->command(&unmount_request);
    EXPECT_EQ(cd->error, 0u);
    // The CD reports success without an umount call, unlike the stick below, whose record goes
    // back to state 0.
    EXPECT_TRUE(calls().empty());

    auto disk = open(u"E:\\");
    disk->command(&unmount_request);
    EXPECT_EQ(disk->error, 0u);
    EXPECT_EQ(calls(), lines{"umount(/mnt/E:)"});
    EXPECT_EQ(drive_table()['E'].mount_state, 0u);

    credentials_request credentials{request_credentials, u"user", u"secret"};
    disk->command(&credentials);
    // A drive takes no credentials and answers as it does to an unknown request.
    EXPECT_EQ(disk->error, 14u);
    uint32_t other = 0x12345678;
    disk->command(&other);
    EXPECT_EQ(disk->error, 14u);
}

}  // namespace
