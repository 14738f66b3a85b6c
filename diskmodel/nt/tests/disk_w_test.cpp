// BOOTSTEP's disk over the simulated snapshot driver: what it takes of the
// driver's disk information, and its sector transfers and layout requests.

#include "diskmodel/nt/disk_w.h"
#include "platform/kortvel/testsupport/sim_machine.h"

#include <memory>

using namespace snapshot;
using kortvel_test::number_of;
using kortvel_test::sim_machine;

TEST(DiskW, WhatTheDiskTakesOfTheDriversInformation) {
    sim_machine m;
    m.image("plain.img", 20000, 512, false);
    m.image("huge.img", 6442450944ull, 512, false);  // 3 TiB, sparse
    m.image("own.img", 2048, 512, false);
    m.image("flat.img", 2048, 512, false);
    m.image("invalid.img", 2048, 512, false);
    m.image("big-sector.img", 512, 4096, false);
    m.ini(
        "[disk1]\nimage=plain.img\nbios=0x80\nmodel=  SIM   DISK\t1 \n"
        "[disk2]\nimage=huge.img\nheads=256\n"
        "[disk3]\nimage=own.img\nmodel=Quenmar X\n"
        "[disk4]\nimage=flat.img\nsectors=0\n"
        "[disk5]\nimage=invalid.img\nvalid=0\n"
        "[disk6]\nimage=big-sector.img\nsector=4096\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    struct row {
        bool present;
        uint32_t last_sector;
        bool beyond_reach;
        uint8_t last_head;
        uint32_t sector_size;
        bool bios;
    };
    const row rows[] = {
        {true, 19999, false, 15, 512, true}, {true, 0xFFFFFFFF, true, 255, 512, false},
        {false, 0, false, 0, 512, false},    {false, 0, false, 0, 512, false},
        {false, 0, false, 0, 512, false},    {true, 511, false, 15, 4096, false},
    };
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        khandle handle = 0;
        ASSERT_EQ(vsl_disk_open(i + 1, handle), STATUS_SUCCESS);
        auto disk = std::make_unique<disk_w>(handle, i + 1);
        EXPECT_EQ(disk->present, rows[i].present);
        if (!rows[i].present) continue;
        EXPECT_EQ(disk->last_sector, rows[i].last_sector);
        EXPECT_EQ(disk->size_beyond_reach, rows[i].beyond_reach);
        EXPECT_EQ(disk->geometry.head, rows[i].last_head);
        EXPECT_EQ(disk->geometry.sector, 63);
        EXPECT_EQ(disk->geometry.cylinder, disk->last_sector / (disk->geometry.head + 1u) / 63);
        EXPECT_EQ(disk->sector_size, rows[i].sector_size);
        EXPECT_EQ(disk->has_bios_number, rows[i].bios);
        EXPECT_EQ(disk->system_name,
                  L"\\Device\\Harddisk" + std::to_wstring(i) + L"\\DR" + std::to_wstring(i));
        if (i == 0) {
            EXPECT_EQ(disk->bios_number, 0x80);
            ASSERT_TRUE(disk->model_text.has_value());
            EXPECT_EQ(*disk->model_text, "SIM DISK 1");
        }
    }
    // Each disk gave its driver object back.
    int released = 0;
    for (auto& r : m.memory_requests()) released += r.function == 1;
    EXPECT_EQ(released, 6);
}

TEST(DiskW, SectorsFlushLettersAndLayouts) {
    sim_machine m;
    m.image("disk1.img", 4096);
    m.ini("[disk1]\nimage=disk1.img\nlayout_answer=3010\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle handle = 0;
    ASSERT_EQ(vsl_disk_open(1, handle), STATUS_SUCCESS);
    disk_w disk(handle, 1);
    ASSERT_TRUE(disk.present);

    std::vector<unsigned char> buffer(40 * 512);
    uint32_t done = 0;
    ASSERT_TRUE(disk.io(2, 100, buffer.data(), 40, done));
    EXPECT_EQ(done, 40u);
    EXPECT_EQ(number_of(&buffer[39 * 512]), 139u);
    // Nothing written yet: no layout to hand over.
    EXPECT_TRUE(disk.io(5, 0, nullptr, 0, done));
    EXPECT_TRUE(m.requests(request_disk_layout).empty());
    std::fill(buffer.begin(), buffer.end(), 0x5A);
    ASSERT_TRUE(disk.transfer(3, 1000, buffer.data(), 40, done));
    EXPECT_EQ(m.read_at("disk1.img", 1039ull * 512, 1)[0], 0x5A);
    EXPECT_FALSE(disk.io(9, 0, buffer.data(), 1, done));
    EXPECT_FALSE(disk.io(2, 4090, buffer.data(), 40, done));  // past the end

    // 3010: the layout is in place and counts as done.
    EXPECT_TRUE(disk.io(5, 0, nullptr, 0, done));
    ASSERT_EQ(m.requests(request_disk_layout).size(), 1u);
    EXPECT_FALSE(m.requests(request_disk_layout)[0].has_layout);
    // Handed over once; the next sync has nothing new.
    EXPECT_TRUE(disk.io(5, 0, nullptr, 0, done));
    EXPECT_EQ(m.requests(request_disk_layout).size(), 1u);

    // What was written is made durable by the driver's flush.
    ASSERT_TRUE(disk.transfer(7, 0, nullptr, 1, done));
    EXPECT_EQ(m.requests(request_disk_flush).size(), 1u);
    EXPECT_FALSE(disk.unsynced);
    disk.prepare_mbr_copy();
    EXPECT_EQ(m.requests(request_disk_flush).size(), 2u);
    disk.assign_letter(2048, 1024, 'H');
    auto hides = m.requests(request_disk_hide_range);
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_EQ(hides[0].sector, 2048u);
    EXPECT_EQ(hides[0].count, 1024u);
}

// With a BIOS number the disk takes the BIOS geometry (in the BIOS's packed
// form) and the identification string when the driver gives them; a BIOS
// geometry that fails the model's test leaves the driver's geometry and no
// BIOS number. The size stays the driver's, and the cylinders are counted
// from it without the BIOS's cap.
TEST(DiskW, BiosGeometryAndIdentification) {
    sim_machine m;
    for (int i = 1; i <= 4; ++i) m.image("d" + std::to_string(i) + ".img", 2000000, 512, false);
    m.ini(
        "[disk1]\nimage=d1.img\nbios=0x80\nbios_geometry=0xFFFF,254\n"  // 1024 x 255 x 63
        "[disk2]\nimage=d2.img\nbios=0x81\nbios_geometry=0x0000,15\n"   // no sectors: fails the test
        "[disk3]\nimage=d3.img\nbios=0x82\nidentification=ID-STRING\n"
        "[disk4]\nimage=d4.img\nbios=0x83\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    const struct {
        uint8_t last_head, sectors;
        bool bios, identification;
    } rows[] = {{254, 63, true, false}, {15, 63, false, false}, {15, 63, true, true}, {15, 63, true, false}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        khandle handle = 0;
        ASSERT_EQ(vsl_disk_open(i + 1, handle), STATUS_SUCCESS);
        auto disk = std::make_unique<disk_w>(handle, i + 1);
        ASSERT_TRUE(disk->present);
        EXPECT_EQ(disk->last_sector, 1999999u);
        EXPECT_EQ(disk->geometry.head, rows[i].last_head);
        EXPECT_EQ(disk->geometry.sector, rows[i].sectors);
        EXPECT_EQ(disk->geometry.cylinder, 1999999u / (rows[i].last_head + 1u) / rows[i].sectors);
        EXPECT_EQ(disk->has_bios_number, rows[i].bios);
        if (rows[i].bios) {
            EXPECT_EQ(disk->bios_number, 0x80 + i);
        }
        ASSERT_EQ(disk->bios_ext() != nullptr, rows[i].identification);
        if (rows[i].identification) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(disk->bios_ext()->data()), 9), "ID-STRING");
        }
    }
}

// A layout the driver refuses answers false and stays due.
TEST(DiskW, ARefusedLayoutStaysDue) {
    sim_machine m;
    m.image("disk1.img", 4096);
    m.ini("[disk1]\nimage=disk1.img\nlayout_answer=0xC0000001\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle handle = 0;
    ASSERT_EQ(vsl_disk_open(1, handle), STATUS_SUCCESS);
    disk_w disk(handle, 1);
    std::vector<unsigned char> sector(512, 0x11);
    uint32_t done = 0;
    ASSERT_TRUE(disk.transfer(3, 0, sector.data(), 1, done));
    EXPECT_FALSE(disk.io(5, 0, nullptr, 0, done));
    EXPECT_FALSE(disk.io(5, 0, nullptr, 0, done));
    EXPECT_EQ(m.requests(request_disk_layout).size(), 2u);
}
