// The text-mode handlers in the model's hooks, and a commit of four
// operations on an image disk as the boot screen shows it.

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/support/keyboard.h"
#include "platform/nt/platform_version.h"
#include "bootexec/textmode/text_hooks.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "bootexec/tests/screen_file.h"
#include "platform/ntnative/testsupport/test_root.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/screen_emulator.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using screen_file::with_screen;

// 64 MiB: a FAT16-typed partition, a Linux one and free space behind them.
const char* const layout = "start=2048,size=20480,type=6\nstart=22528,size=20480,type=83\n";
constexpr std::uint64_t disk_sectors = 131072;

// The model on image disks made from the layout, with every text handler
// installed and the boot screen in ROOT/screen.txt.
struct text_rig {
    explicit text_rig(std::size_t disks = 1, bool keys = false) : root(with_screen(keys)) {
        keyboard_testing::forget();
        reset_screen();
        clear_operation_screens();
        clear_message_overrides();
        set_os_version_word(0x0106);  // 25 rows
        for (std::size_t i = 0; i < disks; ++i) {
            std::string image = dir.file("disk" + std::to_string(i) + ".img");
            testsupport::image_disk::create(image, disk_sectors);
            EXPECT_TRUE(tables_test::sfdisk_apply(image, layout));
            images.push_back(image);
        }
        bios_map_testing::reset();
        set_device_discovery(local_fixture::image_setting(images));
        install_text_hooks();
        da_init();
    }
    ~text_rig() {
        da_set(api_no_sync, 0);
        da_stop();
        restore_text_hooks();
        clear_operation_screens();
        reset_screen();
        keyboard_testing::forget();
        set_os_version_word(4);
    }
    std::string shown() const { return root.read("screen.txt"); }

    ntnative::test_root root;
    testsupport::temp_dir dir;
    std::vector<std::string> images;
};

std::uint32_t kept_answer(std::uint32_t, std::uint32_t, std::uint32_t) { return 7; }

}  // namespace

TEST(TextHooks, InstallKeepsAndRestoresTheHandlersBefore) {
    io_error_hook_set(kept_answer);
    install_text_hooks();
    EXPECT_EQ(io_error_hook_get(), &text_io_error);
    EXPECT_EQ(lock_query_hook_get(), &text_lock_query);
    EXPECT_EQ(lock_progress_hook_get(), &text_lock_progress);
    EXPECT_EQ(phase_progress_hook_get(), &text_phase_progress);
    EXPECT_EQ(operation_notice_hook_get(), &text_operation_notice);
    EXPECT_EQ(error_report_hook_get(), &text_error_report);
    EXPECT_EQ(progress_hook_get(), &text_progress);
    restore_text_hooks();
    EXPECT_EQ(io_error_hook_get(), &kept_answer);
    EXPECT_EQ(progress_hook_get(), nullptr);
    io_error_hook_set(nullptr);
}

// The model names disks by its own numbers; the prompt shows the disk's
// position in its computer. A second start gives the same disks new numbers.
TEST(TextHooks, DiskErrorShowsThePositionOfTheNumberedDisk) {
    text_rig rig(2, true);
    da_start(start_record);
    da_stop();
    da_start(start_record);
    const stddisk* second = disk_list_nth(*next_disk(nullptr)->computer, 2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->number, 2u) << "the test needs numbers that differ from positions";
    rig.root.write("keys.txt", "xra");
    const std::size_t start = rig.shown().size();  // after the analysis lines
    EXPECT_EQ(io_error_hook(second->number, 2, 12345), static_cast<std::uint32_t>(io_retry));
    EXPECT_EQ(io_error_hook(second->number + 100, 3, 7), static_cast<std::uint32_t>(io_ignore_all));
    EXPECT_EQ(rig.shown().substr(start),
              "\rERROR: Unable to read disk 2 sector 12345 (Retry, Ignore, ignore All) xr\r"
              "\rERROR: Unable to write disk 0 sector 7 (Retry, Ignore, ignore All) a\r");
}

TEST(TextHooks, SingleLinesLockAnswerAndEngineErrors) {
    text_rig rig(1, true);
    rig.root.write("keys.txt", "k");
    lock_progress(7, 0, 2);
    lock_progress(8, 1, 2);
    lock_progress(0, 2, 2);
    phase_progress(0, 1, 0, 1);
    phase_progress(0, 1, 1, 1);
    phase_progress(0, 0, 1, 1);
    EXPECT_EQ(lock_query(1, 1, "users"), 6u);
    EXPECT_EQ(lock_query(1, 4, nullptr), 2u);
    error_report(1, 2, 17, 0, "check", 0);
    EXPECT_EQ(error_report(1, 2, 6, 0, "Read error", 1), 1u);
    const std::string empty = "[............................]   0%";
    const std::string half = "[##############..............]  50%";
    const std::string full = "[############################] 100%";
    EXPECT_EQ(rig.shown(), "Locking partitions:\n\r  " + empty + "\r  " + half + "\r  " + full + "\n" +
                               "Analyzing partitions:\n\r  " + empty + "\r  " + full + "\n" +
                               "Checking partitions:\n\r  " + full + "\n" +
                               "\rOPERATION ERROR: Read errork\r");
}

// The notice comes in the middle of the commit: it reads no_sync without
// clearing the model's last error, which the commit reports at its end.
TEST(TextHooks, OperationNoticeReadsNoSyncAndKeepsTheLastError) {
    text_rig rig;
    da_start(start_record);
    da_set(api_no_sync, 0);
    da_set(api_error, 5);
    const std::size_t start = rig.shown().size();  // after the analysis lines
    operation_notice(41);  // the letter run: a letters line, complete for no operations
    EXPECT_EQ(rig.shown().substr(start), "Setting letters:\n\r  [############################] 100%\n");
    EXPECT_EQ(da_get(api_error), 5u);
}

namespace {

// What the screen held right after each operation's screen was shown.
std::vector<std::string> pages;
const ntnative::test_root* page_root = nullptr;

void notice_and_keep_page(std::uint32_t code) {
    text_operation_notice(code);
    pages.push_back(page_root->read("screen.txt"));
}

std::string golden(const std::string& name) {
    std::ifstream in(testsupport::beside_program(GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A create, a move, a type change and a hide, committed as a script run:
// each operation shows its numbered screen with the bars on the last row.
TEST(TextModeCommit, FourOperationsAsTheBootScreenShowsThem) {
    text_rig rig;
    pages.clear();
    page_root = &rig.root;
    operation_notice_hook_set(notice_and_keep_page);

    da_start(start_record);
    const std::vector<std::pair<api_code, std::uint64_t>> plan = {
        {api_disk_num, 1}, {api_create, 0},           {api_primary, 1}, {api_fs, 0},
        {api_size, 20000}, {api_type, 0x83},          {api_flush, 0},   {api_find_interior, 22528},
        {api_context, 0},  {api_begin, 90000},        {api_flush, 0},   {api_find_interior, 2048},
        {api_type, 0x07},  {api_find_interior, 2048}, {api_hidden, 1},
    };
    for (const auto& [code, value] : plan) {
        da_set(code, value);
        ASSERT_EQ(da_get(api_error), 0u) << "code " << code;
    }
    build_operation_screens(false);
    ASSERT_EQ(operation_count(), 4u);
    da_set(api_no_sync, 1);
    screen().mode = bar_mode::suppressed;
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    close_bars();
    screen().mode = bar_mode::single_lines;
    page_root = nullptr;

    ASSERT_EQ(pages.size(), 4u);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE(k + 1);
        testsupport::screen_emulator screen(80, 25);
        screen.feed(pages[k]);
        std::vector<std::string> rows = screen.visible();
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[24].rfind("[", 0), 0u) << rows[24];
        EXPECT_EQ(rows[23], " Current operation progress:                Total progress:");
        bool numbered = false;
        for (const std::string& row : rows)
            numbered = numbered || row == "Operation " + std::to_string(k + 1) + " of 4";
        EXPECT_TRUE(numbered);
    }

    testsupport::screen_emulator screen(80, 25);
    screen.feed(rig.shown());
    const std::string transcript = screen.transcript();
    // The last bars drawn: the total reads 100%.
    std::string last;
    for (const std::string& row : screen.visible())
        if (!row.empty()) last = row;
    const std::string full = "[############################] 100%";
    ASSERT_GE(last.size(), full.size());
    EXPECT_EQ(last.substr(last.size() - full.size()), full) << last;
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(testsupport::beside_program(GOLDEN_DIR) + "/commit4.txt", std::ios::binary)
            << transcript;
    }
    EXPECT_EQ(transcript, golden("commit4.txt"));
}
