/*
 * Prepares what the list tests stand on: disk images written by the system's own tools, the model
 * opened on them, and a running application with a shell for the lists. An image is made first,
 * then the model is opened on it, and then the lists are created. The two search helpers work by
 * moving the model's current disk and holder, and what they find stays current for the caller.
 */
#include "recovery/tests/list_fixture.h"

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "files/messages/message_profiles.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "toolkit/testsupport/headless_app.h"

namespace list_test {

namespace {

// With set -e the script ends at the first failing command, so the status checked here covers
// every step and not just the last; of a pipeline only the last command counts.
void shell(const std::string& image, const std::string& script) {
    auto r = testsupport::run_command({"sh", "-c", "set -e; IMG='" + image + "'; " + script});
    ASSERT_EQ(r.status, 0) << script << "\n" << r.out;
}

}  // namespace

// The tools count differently: mkfs.fat takes its offset in sectors and its size in KiB, so 32768
// sectors become 16384, while mke2fs wants the offset in bytes, 36864 * 512 = 18874368. LOSTVOL is
// formatted but left out of the sfdisk script, which is what makes it lost. Its one-sector
// clusters keep their number well above the 4085 that FAT16 needs.
void make_fixture_disk(const std::string& path) {
    testsupport::image_disk::create(path, fixture_sectors);
    // In bytes, 8192 * 512 = 4194304: the swap area is made in a side file of this size and then
    // copied to its sector.
    const std::string s = std::to_string(swap_size * 512);
    shell(path,
          "printf 'label: dos\\nstart=" + std::to_string(fat_begin) + ",size=" + std::to_string(fat_size) +
              ",type=6,bootable\\nstart=" + std::to_string(extended_begin) + ",type=5\\nstart=" +
              std::to_string(ext2_begin) + ",size=" + std::to_string(ext2_size) + ",type=83\\nstart=" +
              std::to_string(swap_begin) + ",size=" + std::to_string(swap_size) +
              ",type=82\\n' | sfdisk -q --no-reread --no-tell-kernel \"$IMG\"\n"
              "mkfs.fat -F 16 -n BOOTVOL --offset " + std::to_string(fat_begin) + " \"$IMG\" " +
              std::to_string(fat_size / 2) + " >/dev/null 2>&1\n"
              "mkfs.fat -F 16 -s 1 -n LOSTVOL --offset " + std::to_string(lost_begin) + " \"$IMG\" " +
              std::to_string(lost_size / 2) + " >/dev/null 2>&1\n"
              "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -b 1024 -t ext2 -L linuxvol -E offset=" + std::to_string(std::uint64_t(ext2_begin) * 512) +
              " \"$IMG\" " + std::to_string(ext2_size / 2) + " 2>/dev/null\n"
              "SW=\"$IMG.swap\"; truncate -s " + s + " \"$SW\"; chmod 600 \"$SW\"; mkswap \"$SW\" >/dev/null 2>&1\n"
              "dd if=\"$SW\" of=\"$IMG\" bs=512 seek=" + std::to_string(swap_begin) +
              " conv=notrunc status=none; rm -f \"$SW\"\n");
}

void make_blank_disk(const std::string& path, std::uint64_t sectors) {
    testsupport::image_disk::create(path, sectors);
    shell(path, "echo 'label: dos' | sfdisk -q --no-reread --no-tell-kernel \"$IMG\"\n");
}

model_on_images::model_on_images(const std::vector<std::string>& images) {
    bios_map_testing::reset();
    // Discovery must point at the images before da_init.
    set_device_discovery(local_fixture::image_setting(images));
    da_init();
    da_start(start_record);
}

model_on_images::~model_on_images() { da_stop(); }

// Setting the current disk to 0 restarts the walk. A position past the last disk, or 0, gives 0.
std::uint32_t disk_at(std::uint32_t position) {
    da_set(api_cur_disk, 0);
    for (std::uint32_t i = 0;;) {
        da_set(api_disk_next, 0);
        const auto d = std::uint32_t(da_get(api_cur_disk));
        if (d == 0 || ++i == position) return d;
    }
}

bool select_sorted(std::uint32_t disk, std::uint32_t begin) {
    da_set(api_cur_disk, disk);
    da_set(api_sort_disk, disk);
    // Holder 0 puts the walk before the first entry; coming back to 0 means the list is exhausted.
    da_set(api_holder, 0);
    for (;;) {
        da_set(api_next_sort, 0);
        if (da_get(api_holder) == 0) return false;
        if (std::uint32_t(da_get(api_begin)) == begin) return true;
    }
}

app_world::app_world(const std::string& layout, std::uint32_t width, std::uint32_t height,
                     const std::string& message_file)
    : messages_(message_file.empty() ? std::make_unique<test_message_table>(recover_messages)
                                     : std::make_unique<test_message_table>(recover_messages, message_file)),
      env_(layout, width, height) {
    app_ = env_.start<ListApp>(u"recover");
    shell_ = new FXShell(app_.get(), 0, 0, 0, FXint(width), FXint(height));
    tktest::bring_up(*shell_);
}

// The shell goes before its application; the environment and the message table follow as members.
app_world::~app_world() {
    shell_->destroy();
    delete shell_;
    app_->destroy();
}

void app_world::settle(FXWindow& child) {
    tktest::bring_up(child);
    shell_->recalc();
    run_until_idle();
}

void app_world::run_until_idle() {
    // The bound keeps a stream of events that never ends from hanging the test.
    for (int pass = 0; pass < 100000 && app_->peekEvent(); ++pass) app_->runOneEvent();
    app_->repaint();
}

}  // namespace list_test
