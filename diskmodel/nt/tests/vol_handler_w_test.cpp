// BOOTSTEP's volume handler over the simulated snapshot driver: what each
// operation asks of the driver, and a handler without a volume.

#include "diskmodel/nt/vol_handler_w.h"
#include "platform/kortvel/testsupport/sim_machine.h"

#include <memory>

using namespace snapshot;
using kortvel_test::sim_machine;

namespace {

// A disk with one FAT32-typed volume at 2048; the volume's knobs are given.
struct handler_machine {
    // The knobs follow the [volume1] header, so they land in that section of the simulator's
    // settings. The client is initialised before the volume is opened, and info carries its own
    // size before the driver fills it.
    explicit handler_machine(const std::string& knobs = "") {
        m.image("disk1.img", 8192, 512, false);
        m.mbr("disk1.img", 0x0A0B0C0D, {{2048, 4096, 0x0C}});
        m.ini("[disk1]\nimage=disk1.img\n[volume1]\n" + knobs);
        m.start();
        EXPECT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
        EXPECT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        EXPECT_EQ(vsl_volume_info(volume, &info), STATUS_SUCCESS);
    }
    sim_machine m;
    khandle volume = 0;
    vsl_volume_info_block info;
};

}  // namespace

TEST(VolHandlerW, WhatTheHandlerKnowsOfItsVolume) {
    handler_machine h("state=5\nvalue=0x42\nprocesses=explorer.exe\n");
    // Declared after h, so at scope end the handler goes first and its release still reaches a
    // running machine.
    auto handler = std::make_unique<vol_handler_w>(h.volume, h.info);
    EXPECT_EQ(handler->volume_id(), 0x42u);
    EXPECT_EQ(handler->volume_letter(), 'C');
    EXPECT_NE(handler->volume(), nullptr);
    // This is the name taken from h.info at construction. volume_path below asks the driver again
    // and must come to the same text.
    EXPECT_EQ(std::wstring(handler->cached_path()), L"\\\\?\\HarddiskVolume1");
    EXPECT_EQ(handler->volume_status(), 5u);
    EXPECT_EQ(std::wstring(handler->volume_path()), L"\\\\?\\HarddiskVolume1");
    auto processes = handler->holding_processes();
    ASSERT_NE(processes, nullptr);
    // The handler returns raw bytes holding UTF-16 text. Its buffer ends in two extra zero bytes,
    // so the text can be read as a terminated string.
    const auto* text = reinterpret_cast<const char16_t*>(processes.get());
    EXPECT_EQ(std::u16string(text), u"explorer.exe");
    EXPECT_EQ(handler->write_counter(), 0u);

    // A copy shares the volume and never releases it.
    std::unique_ptr<vol_handler> copy(handler->clone());
    EXPECT_EQ(copy->volume(), handler->volume());
    EXPECT_EQ(copy->volume_id(), 0x42u);
    copy.reset();
    // Function 1 is the request a release sends, as the end of this test expects. The empty check
    // comes first because back() needs at least one entry.
    EXPECT_TRUE(h.m.memory_requests().empty() || h.m.memory_requests().back().function != 1);
    EXPECT_EQ(handler->volume_status(), 5u);  // still usable
    // The handler itself does.
    const ULONG released_id = h.m.requests(request_volume_info).back().id;
    // The id was taken from the latest volume info request, the one volume_status just sent,
    // because the handler can no longer be asked once it is gone.
    handler.reset();
    ASSERT_FALSE(h.m.memory_requests().empty());
    EXPECT_EQ(h.m.memory_requests().back().function, 1u);
    EXPECT_EQ(h.m.memory_requests().back().id, released_id);
}

// Each row runs one call and compares the request it produced. The blocks after the table cover a
// refused lock and the state after a dismount.
TEST(VolHandlerW, LocksLettersAndDismount) {
    struct row {
        const char* name;
        std::function<bool(vol_handler_w&)> call;
        ULONG function;  // the request it sends
        ULONG count;     // the lock mode or the letter, as logged
    };
    const row rows[] = {
        {"lock_variant locks in mode 2", [](vol_handler_w& v) { return v.lock_variant(); },
         request_volume_lock, 2},
        {"try_lock locks in mode 1", [](vol_handler_w& v) { return v.try_lock(); }, request_volume_lock, 1},
        {"try_lock_exclusive locks in mode 4", [](vol_handler_w& v) { return v.try_lock_exclusive(); },
         request_volume_lock, 4},
        {"release_lock unlocks",
         [](vol_handler_w& v) {
             v.release_lock();
             return true;
         },
         request_volume_unlock, 0},
        {"close_open_handles",
         [](vol_handler_w& v) {
             v.close_open_handles();
             return true;
         },
         request_volume_close_handles, 0},
        {"apply_letter sends the letter set",
         [](vol_handler_w& v) {
             // set_letter changes only the handler's own copy; the request goes out with
             // apply_letter.
             v.set_letter('E');
             v.apply_letter();
             return true;
         },
         request_volume_set_letter, 'E'},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh machine for each row keeps the request log free of earlier rows, so exactly one
        // entry is expected.
        handler_machine h;
        vol_handler_w handler(h.volume, h.info);
        EXPECT_TRUE(r.call(handler));
        auto sent = h.m.requests(r.function);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].count, r.count);
        if (r.function == request_volume_set_letter) {
            // The letter must reach both the simulated volume and the stored assignment. That line
            // names the disk by the 0x0A0B0C0D given to mbr and the volume by its start, 2048.
            EXPECT_EQ(h.m.sim.volume_letter(1), 'E');
            EXPECT_EQ(h.m.root.read("mounted-devices.txt"), "E 0x0A0B0C0D 2048\n");
        }
    }
    {
        SCOPED_TRACE("a busy volume refuses");
        handler_machine h("busy=1\n");
        vol_handler_w handler(h.volume, h.info);
        EXPECT_FALSE(handler.try_lock());
        // Closing the open handles removes what made the volume busy, so the same lock then
        // succeeds.
        handler.close_open_handles();
        EXPECT_TRUE(handler.try_lock());
    }
    {
        SCOPED_TRACE("dismount closes the driver's volume");
        handler_machine h;
        vol_handler_w handler(h.volume, h.info);
        handler.dismount();
        EXPECT_EQ(handler.volume(), nullptr);
        EXPECT_EQ(handler.volume_id(), 0u);
        EXPECT_EQ(h.m.requests(request_volume_close).size(), 1u);
        vsl_volume_info_block info;
        info.size = sizeof info;
        // The fixture still has the old handle value, which dismount cleared only in the handler.
        // Asking with it shows that the driver's volume itself is closed.
        EXPECT_EQ(vsl_volume_info(h.volume, &info), STATUS_INVALID_HANDLE);
    }
}

TEST(VolHandlerW, WithoutAVolumeNothingIsAsked) {
    handler_machine h;
    // The fixture has already sent requests to open and query its volume, so the test compares
    // against this count instead of zero.
    const size_t before = h.m.requests().size();
    vol_handler_w handler;
    EXPECT_EQ(handler.volume(), nullptr);
    EXPECT_EQ(handler.cached_path(), nullptr);
    EXPECT_EQ(handler.volume_status(), 0u);
    EXPECT_EQ(handler.write_counter(), 0u);
    EXPECT_EQ(handler.holding_processes(), nullptr);
    // With no volume there is nothing to refuse a lock, so the three lock calls succeed and a
    // caller can go on.
    EXPECT_TRUE(handler.lock_variant());
    EXPECT_TRUE(handler.try_lock());
    EXPECT_TRUE(handler.try_lock_exclusive());
    handler.apply_letter();
    handler.release_lock();
    handler.close_open_handles();
    EXPECT_EQ(h.m.requests().size(), before);
}
