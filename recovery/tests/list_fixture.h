#pragma once
// The partition and disk lists' world for tests: disk images made by sfdisk
// and the file systems' own mkfs, the model opened on them, a message
// table whose texts name their numbers ("M992") or the program's own
// texts, and the lists in a framework application on the stand-in screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/FXQuenmarApp.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXShell.h"
#include "tools/testsupport/temp_dir.h"

namespace list_test {

// The fixture disk, 64 MiB: an active primary FAT16 labelled BOOTVOL
// (2048, 32768 sectors), the extended table from 34816 to the end, a
// logical ext2 labelled linuxvol (36864, 20480), a logical swap (59392,
// 8192), and the unallocated rest of the extended partition, which holds a
// lost FAT16 labelled LOSTVOL (69632, 16384) that no table lists.
constexpr std::uint32_t fat_begin = 2048, fat_size = 32768;
constexpr std::uint32_t extended_begin = 34816;
constexpr std::uint32_t ext2_begin = 36864, ext2_size = 20480;
constexpr std::uint32_t swap_begin = 59392, swap_size = 8192;
constexpr std::uint32_t free_begin = 67584;
constexpr std::uint32_t lost_begin = 69632, lost_size = 16384;
constexpr std::uint64_t fixture_sectors = 131072;

// Makes the fixture disk at path.
void make_fixture_disk(const std::string& path);
// A disk of that many sectors with only an empty table.
void make_blank_disk(const std::string& path, std::uint64_t sectors);

// The model opened on the images as the machine's disks, recording what is
// changed; stopped again at the end.
class model_on_images {
public:
    explicit model_on_images(const std::vector<std::string>& images);
    ~model_on_images();
    model_on_images(const model_on_images&) = delete;
    model_on_images& operator=(const model_on_images&) = delete;
};

// The global number of the disk at this position (1-based) in the walk of
// the model's disks.
std::uint32_t disk_at(std::uint32_t position);
// Makes the holder current whose first sector is begin on the sorted list
// of disk, the sort disk included; false when none begins there.
bool select_sorted(std::uint32_t disk, std::uint32_t begin);

class ListApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
};

// A framework application on the stand-in screen with a shell that covers
// the screen, and the message table: the texts of the compiled message file
// at message_file when one is named (a picture for a person shows what a
// user reads), else texts that name their numbers.
class app_world {
public:
    explicit app_world(const std::string& layout = "16", std::uint32_t width = 640, std::uint32_t height = 480,
                       const std::string& message_file = "");
    ~app_world();
    app_world(const app_world&) = delete;
    app_world& operator=(const app_world&) = delete;

    FXApp& app() { return *app_; }
    FXShell* shell() const { return shell_; }
    fbdev_standin& screen() { return env_.screen(); }
    // Brings up a child made on the shell and runs the event loop until
    // idle.
    void settle(FXWindow& child);
    void run_until_idle();

private:
    std::unique_ptr<test_message_table> messages_;
    fwtest::app_env env_;
    std::unique_ptr<ListApp> app_;
    FXShell* shell_ = nullptr;
};

}  // namespace list_test
