#pragma once
// The disk browser's operations over the model of disk images A and B: the
// application, the browser and the outside tools that judge the committed
// images.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "framework/FXQDaApp.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/FXQuenmarApp.h"
#include "diskmodel/diskmodel.h"
#include "tools/testsupport/model_calls.h"
#include "framework/partition_texts.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/events/gui_lock.h"
#include "toolkit/tests/test_font.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/table_holder.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/fake_handler.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"
#include "views/tests/disk_images.h"

namespace disk_operations {

using namespace disk_images;

// The disk application over the image list, recording from the start, that
// accepts the file-system kinds a test allows.
class OperationsApp : public FXQDaApp {
public:
    using FXQDaApp::FXQDaApp;
    FXuint modelOptions() override { return start_record; }
    bool acceptAll = true;
    FXbool acceptsFileSystem(FXuint kind) override {
        return acceptAll ? FXQDaApp::acceptsFileSystem(kind) : FALSE;
    }
    // A refused lock is given up at once; the questions are counted.
    int lockQuestions = 0;
    FXuint askLockFailure(FXuint, FXuint, const char*) override {
        ++lockQuestions;
        return 1;
    }
};

// Workers wake the GUI thread with SIGUSR1: its handler is in place before
// any of them starts.
class WakeSignal : public testing::Environment {
public:
    void SetUp() override {
        struct sigaction wake {};
        wake.sa_handler = gr_wake_signal;
        sigemptyset(&wake.sa_mask);
        sigaction(SIGUSR1, &wake, nullptr);
    }
};
inline const testing::Environment* const wake_signal = testing::AddGlobalTestEnvironment(new WakeSignal);

// Every change the views send to the model, passed on as it is.
inline std::vector<std::pair<std::uint32_t, std::uint64_t>> sent;
inline std::uint64_t passGet(std::uint32_t code) { return da_get(code); }
inline std::uint64_t recordSet(std::uint32_t code, std::uint64_t value) {
    sent.emplace_back(code, value);
    return da_set(code, value);
}
class SetLog {
public:
    SetLog() { sent.clear(); }
    SetLog(const SetLog&) = delete;
    SetLog& operator=(const SetLog&) = delete;
    std::vector<std::uint32_t> codes() const {
        std::vector<std::uint32_t> out;
        for (const auto& c : sent) out.push_back(c.first);
        return out;
    }

private:
    testsupport::model_calls port_{passGet, recordSet};
};

// A user operation that counts its runs and fills every sector it is aimed
// at with the byte mark, through the disk's transfer.
constexpr std::uint8_t user_mark = 0xa5;
class CountingOperation : public FXQUserDAOperation {
public:
    bool execute() override {
        ++runs;
        stddisk* disk = find_disk_by_number(aimedAt.disk);
        if (!disk) return false;
        std::vector<std::uint8_t> marks(512 * 128, user_mark);
        for (FXulong at = aimedAt.first, end = aimedAt.first + aimedAt.count; at < end;) {
            const auto count = std::uint32_t(std::min<FXulong>(128, end - at));
            std::uint32_t done = 0;
            if (!disk->transfer(disk_write, std::uint32_t(at), marks.data(), count, done)) return false;
            at += count;
        }
        return true;
    }
    int runs = 0;
};

// Starts workers only once the GUI thread has run the test's timer, which
// shows that it keeps dispatching while it waits for the worker.
inline std::atomic<bool> timer_fired{false};
inline void* (*held_start)(void*) = nullptr;
inline void* held_argument = nullptr;
inline void* after_timer(void*) {
    EXPECT_TRUE(testsupport::wait_until([] { return timer_fired.load(); }))
        << testsupport::missed_event("the timer");
    return held_start(held_argument);
}
inline int start_after_timer(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                             void* argument) {
    held_start = start;
    held_argument = argument;
    return pthread_create(thread, attributes, after_timer, nullptr);
}
class TimerTarget : public FXObject {
public:
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) == SEL_TIMEOUT) timer_fired = true;
        return 1;
    }
};

inline std::string run(const std::vector<std::string>& argv, int* status = nullptr) {
    auto r = testsupport::run_command(argv);
    if (status) *status = r.status;
    return r.out;
}

struct DiskBrowserOperations : testing::Test {
    testsupport::temp_dir dir;
    std::string a = dir.file("a.img"), b = dir.file("b.img");
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<test_message_table> messages;
    std::unique_ptr<OperationsApp> app;
    std::unique_ptr<FXQDaBrowser> browser;

    void SetUp() override {
        make_disk_a(a);
        make_disk_b(b);
        prepare_images();
        tktest::use_test_font();
        env = std::make_unique<fwtest::app_env>("16", 320, 240);
        messages = std::make_unique<test_message_table>(
            scourwell_messages, std::map<std::uint32_t, std::u16string>{{319, u"Disk {0}"}});
        bios_map_testing::reset();
        da_init();
        set_device_discovery(local_fixture::image_setting({a, b}));
        app = env->start<OperationsApp>(u"prog");
        ASSERT_FALSE(app->hasModelStartFailed());
        // Browsing records nothing; the operations record their steps.
        da_set(api_tmp, 1);
        browser = std::make_unique<FXQDaBrowser>(app.get(), nullptr, 0);
    }
    // Changes the images before the model reads them.
    virtual void prepare_images() {}
    void TearDown() override {
        browser.reset();
        if (app) app->destroy();
        app.reset();
        set_device_discovery(std::nullopt);
    }

    std::vector<std::unique_ptr<FXQDaBrowserItem>> regions(size_t disk_index = 0) {
        std::vector<std::unique_ptr<FXQDaBrowserItem>> disks, out;
        std::unique_ptr<FXQBrowser::iterator> top(browser->createIterator(nullptr));
        for (; top && top->isValid(); top->next())
            disks.emplace_back(static_cast<FXQDaBrowserItem*>(top->current()->clone()));
        std::unique_ptr<FXQBrowser::iterator> it(browser->createIterator(disks.at(disk_index).get()));
        for (; it && it->isValid(); it->next())
            out.emplace_back(static_cast<FXQDaBrowserItem*>(it->current()->clone()));
        return out;
    }
    // Kind, first sector and size of every region of disk A: what the
    // model plans.
    std::string layout(size_t disk_index = 0) {
        std::string out;
        for (auto& item : regions(disk_index)) {
            auto* h = static_cast<FXQDaHolder*>(item.get());
            out += std::to_string(h->kind) + " " + std::to_string(h->start) + " " + std::to_string(h->size) +
                   "\n";
        }
        return out;
    }
    std::unique_ptr<FXQDaBrowserItem> region(std::uint32_t begin, FXint kind) {
        for (auto& item : regions())
            if (static_cast<FXQDaHolder*>(item.get())->start == begin && item->kind == kind)
                return std::move(item);
        return nullptr;
    }
    std::unique_ptr<FXQDaBrowserItem> last_free_area(size_t disk_index = 0) {
        std::unique_ptr<FXQDaBrowserItem> found;
        for (auto& item : regions(disk_index))
            if (item->kind == DA_FREE) found = std::move(item);
        return found;
    }
    // The small free area between the ext2 and the swap logical.
    std::unique_ptr<FXQDaBrowserItem> area_between_logicals() {
        for (auto& item : regions()) {
            const auto start = static_cast<const FXQDaHolder*>(item.get())->start;
            if (item->kind == DA_FREE && start > ext2_begin && start < swap_begin) return std::move(item);
        }
        return nullptr;
    }
    // The model's id of a region.
    FXuint id_of(const FXQDaBrowserItem* item) {
        item->makeCurrent();
        return FXuint(da_get(api_id));
    }
    std::string mark_text() {
        const auto* text = reinterpret_cast<const char16_t*>(da_undo_redo_mark(false, 0));
        return text ? str(FXWString(text)) : "";
    }
    void commit() {
        da_set(api_no_sync, 1);
        da_commit();
        ASSERT_EQ(da_get(api_error), 0u);
    }
    // The sectors of a partition copied out of image A.
    std::string copy_out(std::uint64_t begin, std::uint64_t size, const std::string& image = "") {
        const std::string part = dir.file("part-" + std::to_string(begin) + ".img");
        int status = 0;
        run({"dd", "if=" + (image.empty() ? a : image), "of=" + part, "bs=64K",
             "iflag=skip_bytes,count_bytes", "skip=" + std::to_string(begin * 512),
             "count=" + std::to_string(size * 512), "status=none"},
            &status);
        EXPECT_EQ(status, 0);
        return part;
    }
    std::string blkid(std::uint64_t begin, const std::string& tag, const std::string& image = "") {
        return run({"blkid", "-p", "-O", std::to_string(begin * 512), "-o", "value", "-s", tag,
                    image.empty() ? a : image});
    }
    // Gives every partition of the disk a volume handler whose locks answer
    // from the script; the local computer makes none itself. Answers the
    // handlers' shared log.
    std::shared_ptr<testsupport::fake_handler::shared_state> attach_handlers(
        size_t disk_index, std::initializer_list<bool> locks) {
        auto items = regions(disk_index);
        EXPECT_FALSE(items.empty());
        items.front()->makeCurrent();
        stddisk* disk = find_disk_by_number(FXuint(da_get(api_cur_disk)));
        EXPECT_NE(disk, nullptr);
        auto shared = std::make_shared<testsupport::fake_handler::shared_state>();
        shared->locks = locks;
        std::vector<table_holder*> tables{disk ? disk->root_table() : nullptr};
        while (!tables.empty()) {
            table_holder* t = tables.back();
            tables.pop_back();
            if (!t) continue;
            for (table_entry& e : t->entries) {
                if (!e.child) continue;
                if (e.child->is_table()) {
                    tables.push_back(static_cast<table_holder*>(e.child));
                    continue;
                }
                auto* h = new testsupport::fake_handler;
                h->shared = shared;
                e.child->attach_volume_handler(h);
            }
        }
        return shared;
    }
    // The whole layout of both disks, which one undo must bring back.
    std::string both() { return layout(0) + "-\n" + layout(1); }
    // The region's begin and size as sfdisk lists it.
    static std::string table_line(std::uint64_t begin, std::uint64_t size) {
        return "start= *" + std::to_string(begin) + ", size= *" + std::to_string(size) + ",";
    }
    int fsck(const std::string& part, const std::string& checker, std::string* report = nullptr) {
        int status = -1;
        const std::string out = run({checker, checker == "e2fsck" ? "-fn" : "-vn", part}, &status);
        if (report) *report = out;
        EXPECT_EQ(status, 0) << checker << "\n" << out;
        return status;
    }
};

inline std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace disk_operations
