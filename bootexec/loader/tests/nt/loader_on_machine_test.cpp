// The loader on the machine as BOOTSTEP meets it: the disks and the mounted
// volumes are those the simulated snapshot driver serves, and the model is
// started through the machine's own local computer. What reaches the
// driver is read from its request log and its mount database.

#include "bootexec/loader/letter_record.h"
#include "bootexec/loader/script_loader.h"
#include "bootexec/loader/tests/program_files.h"
#include "diskmodel/nt.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/local_computer.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "resizer/library/messages.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace loader_test;
using namespace snapshot;

namespace {

constexpr uint32_t signature = 0x1B2C3D4E;
constexpr uint32_t part_size = 16384;
// Three FAT16 volumes the system mounts, then a hidden FAT16 partition,
// which has no volume.
constexpr std::array<uint32_t, 4> starts = {2048, 18432, 34816, 51200};
constexpr uint32_t trace_sector = 68000;  // behind the partitions
constexpr uint64_t disk_sectors = 69632;

bool is_disk_request(ULONG function) {
    return function >= request_disk_count && function <= request_disk_flush;
}

// Lock progress reports of the whole run, (caller, done, total).
std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> g_lock_reports;

// A prepared machine on the simulated driver: disk 1 with the partitions
// above (made with mkfs.fat and placed by an MBR with signature
// 0x1B2C3D4E), the registry entry, the letters the system keeps, and the
// program's files on drive C. `volumes` adds sections of the driver's
// volumes to machine.ini. The model started by the loader opens this
// machine.
struct nt_machine {
    kortvel_test::sim_machine m;

    explicit nt_machine(const std::string& mounted_devices = "", const std::string& volumes = "") {
        m.image("disk1.img", disk_sectors, 512, false);
        for (uint32_t start : starts) {
            auto made = testsupport::run_command(
                {"mkfs.fat", "-F", "16", "-s", "1", "--offset", std::to_string(start), m.path("disk1.img"),
                 std::to_string(part_size / 2)},
                "", true);
            EXPECT_EQ(made.status, 0) << made.err;
        }
        m.mbr("disk1.img", signature,
              {{starts[0], part_size, 0x06},
               {starts[1], part_size, 0x06},
               {starts[2], part_size, 0x06},
               {starts[3], part_size, 0x16}});
        m.ini("[system]\nmajor=5\nminor=1\nbuild=2600\n[disk1]\nimage=disk1.img\n" + volumes);
        if (!mounted_devices.empty()) m.root.write("mounted-devices.txt", mounted_devices);
        m.root.write("registry.txt", registry);
        // The registry is read when the stand-in starts.
        ntnative::options o;
        o.root = m.path("");
        ntnative::stop();
        EXPECT_TRUE(ntnative::start(o));
        m.start();
        // The script names the disk by the checksum of its first sector.
        auto first = m.read_at("disk1.img", 0, 512);
        fingerprint = uint32_t(adler32(adler32(0L, Z_NULL, 0), first.data(), uInt(first.size())));
        use_nt_machine();
        g_lock_reports.clear();
        lock_progress_hook_set([](uint32_t caller, uint32_t done, uint32_t total) {
            g_lock_reports.emplace_back(caller, done, total);
        });
    }
    ~nt_machine() {
        da_stop();
        destroy_local_computer();
        volumes_changed_hook_set(nullptr);
        lock_progress_hook_set(nullptr);
    }

    load_result load(uint8_t& restart, uint8_t& skip, const resizer::EngineMessage** detail = nullptr) {
        const resizer::EngineMessage* ignored = nullptr;
        return load_script(&restart, &skip, detail ? detail : &ignored);
    }

    // A first start: the record of state 0 as the file and in the trace
    // sector (the rest of that sector 0x5A), and a script that binds disk
    // 1, names the trace sector and lists these partitions {index, id,
    // required, check flags} before the commands. The trace sector as
    // written.
    std::string prepare_script_run(const std::vector<std::array<uint32_t, 4>>& partitions,
                                   const std::string& commands = "") {
        m.root.write(let_file, record_bytes(letters_run_script));
        std::string on_disk = record_bytes(letters_run_script);
        on_disk.resize(512, '\x5A');
        m.write_at("disk1.img", uint64_t(trace_sector) * 512, on_disk.data(), on_disk.size());
        std::string script = "[state]\nversion 1\ndisk 1 512 " + std::to_string(fingerprint) + "\ntrace 1 " +
                             std::to_string(trace_sector) + "\n";
        for (const auto& [index, id, required, check] : partitions)
            script += std::to_string(id) + " 6 " + std::to_string(starts[index]) + " " +
                      std::to_string(part_size) + " " + std::to_string(required) + " " +
                      std::to_string(check) + "\n";
        m.root.write(scr_file, script + "[commands]\n" + commands + "commit\n");
        return on_disk;
    }

    std::vector<kortvel::request_record> requests(ULONG function = 0) const { return m.requests(function); }
    // The driver's volumes in the order it numbers them.
    std::vector<ULONG> volume_ids() const {
        std::vector<ULONG> ids;
        for (const auto& q : requests(request_volume_open)) ids.push_back(q.id);
        return ids;
    }
    // The volumes locked in this mode and not unlocked since, in the order
    // of their locks.
    std::vector<ULONG> held_locks(ULONG mode) const {
        std::vector<ULONG> held;
        auto all = requests();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].function != request_volume_lock || all[i].count != mode) continue;
            bool released = false;
            for (size_t j = i + 1; j < all.size(); ++j)
                released |= all[j].function == request_volume_unlock && all[j].id == all[i].id;
            if (!released) held.push_back(all[i].id);
        }
        return held;
    }
    std::vector<unsigned char> sector(uint64_t n) { return m.read_at("disk1.img", n * 512, 512); }
    bool registry_cleaned() const { return m.root.read("registry.txt").find(cleaned) != std::string::npos; }
    // The lock reports of the whole selection (caller 0).
    static std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> summary_reports() {
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
        for (const auto& r : g_lock_reports)
            if (std::get<0>(r) == 0) out.push_back(r);
        return out;
    }

    uint32_t fingerprint = 0;
};

}  // namespace

// A start that runs no script never opens the machine's disks: the driver
// sees no disk request at all.
TEST(LoaderOnTheMachine, StartsWithoutAScriptRunOpenNoDisk) {
    const struct {
        const char* name;
        std::string let;  // empty: no ".let"
        bool script;
        load_result result;
        uint8_t skip;
    } rows[] = {
        {"no record", "", true, load_open_error, 0},
        {"state 2", record_bytes(letters_clean_up), true, load_ok, 1},
        {"195 bytes", record_bytes(letters_reapply).substr(0, 195), true, load_file_error, 0},
        {"state 0 without a script", record_bytes(letters_run_script), false, load_open_error, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        nt_machine n;
        if (!r.let.empty()) n.m.root.write(let_file, r.let);
        if (r.script) n.m.root.write(scr_file, "[state]\nversion 1\n[commands]\ncommit\n");
        uint8_t restart = 0, skip = 0;
        EXPECT_EQ(n.load(restart, skip), r.result);
        EXPECT_EQ(restart, 0);
        EXPECT_EQ(skip, r.skip);
        EXPECT_TRUE(n.registry_cleaned());
        EXPECT_FALSE(n.m.root.exists(let_file));
        EXPECT_EQ(local_computer::instance(), nullptr);
        for (const auto& q : n.requests()) EXPECT_FALSE(is_disk_request(q.function)) << q.text;
    }
}

// The script run on the machine: the disks opened with the driver option,
// one lock in mode 1 per marked volume and one lock report for them all; a
// checked volume this program holds locked is read on the disk, one it
// leaves to the system through a snapshot. A script without disk commands
// then commits nothing but the drive-letter record, which names the
// letters the driver gave the volumes.
TEST(LoaderOnTheMachine, ScriptRunLocksChecksAndKeepsTheRecord) {
    nt_machine n;
    // The first marked, the second marked and checked, the third checked.
    const std::string on_disk = n.prepare_script_run({{0, 219, 1, 0}, {1, 221, 1, 1}, {2, 223, 0, 1}});

    uint8_t restart = 0, skip = 0;
    ASSERT_EQ(n.load(restart, skip), load_ok);
    EXPECT_EQ(restart, 1);
    EXPECT_FALSE(n.m.root.exists(scr_file));
    EXPECT_NE(volumes_changed_hook_get(), nullptr);
    EXPECT_EQ(da_get(api_trace_sector), trace_sector);

    auto options = n.requests(request_set_option);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].count, 1u);

    const std::vector<ULONG> volume_ids = n.volume_ids();
    ASSERT_EQ(volume_ids.size(), 3u);
    // The analysis locks and unlocks each volume; the script's locks, mode
    // 1, are still held: one per marked volume. The snapshot takes mode 2.
    EXPECT_EQ(n.held_locks(1), (std::vector<ULONG>{volume_ids[0], volume_ids[1]}));
    size_t snapshot_locks = 0;
    for (const auto& q : n.requests(request_volume_lock)) snapshot_locks += q.count == 2;
    EXPECT_EQ(snapshot_locks, 1u);
    EXPECT_EQ(nt_machine::summary_reports(),
              (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{0, 2, 2}}));

    // One check went through a snapshot of the third volume; the second was
    // read on the disk, inside its own range.
    auto created = n.requests(request_snapshot_create);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].id, volume_ids[2]);
    EXPECT_FALSE(n.requests(request_snapshot_read).empty());
    bool second_read = false;
    for (const auto& q : n.requests(request_disk_read))
        second_read |= q.sector >= starts[1] && q.sector < starts[1] + part_size && q.sector != starts[1];
    EXPECT_TRUE(second_read);
    EXPECT_TRUE(n.requests(request_disk_write).empty());

    // The commit: only the record is written, into the trace sector.
    const size_t before = n.requests().size();
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    auto all = n.requests();
    std::vector<ULONGLONG> written;
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].function == request_disk_write) {
            EXPECT_EQ(all[i].count, 1u);
            written.push_back(all[i].sector);
        }
    ASSERT_FALSE(written.empty());
    for (ULONGLONG s : written) EXPECT_EQ(s, trace_sector);

    // State 1 with the letters the driver handed out: C, D, E for the three
    // volumes in table order; the hidden partition has none.
    auto sector = n.sector(trace_sector);
    EXPECT_EQ(
        std::string(sector.begin(), sector.begin() + 196),
        record_bytes(letters_reapply, signature, {{'C', starts[0]}, {'D', starts[1]}, {'E', starts[2]}}));
    EXPECT_TRUE(std::equal(sector.begin() + 196, sector.end(), on_disk.begin() + 196));
}

// A letter the script gives reaches the volume through the driver, and the
// record written once it is applied names the volume by its new letter.
TEST(LoaderOnTheMachine, TheRecordFollowsALetterTheScriptGives) {
    nt_machine n;
    n.prepare_script_run({{2, 223, 0, 0}}, "cur_disk 1 id 223 letter 71\n");
    uint8_t restart = 0, skip = 0;
    ASSERT_EQ(n.load(restart, skip), load_ok);
    EXPECT_EQ(n.m.sim.volume_letter(3), 'E');
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);

    const std::vector<ULONG> volume_ids = n.volume_ids();
    ASSERT_EQ(volume_ids.size(), 3u);
    auto given = n.requests(request_volume_set_letter);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].id, volume_ids[2]);
    EXPECT_EQ(given[0].count, ULONG('G'));
    EXPECT_EQ(n.m.sim.volume_letter(3), 'G');
    EXPECT_NE(n.m.root.read("mounted-devices.txt").find("G 0x1B2C3D4E " + std::to_string(starts[2])),
              std::string::npos);

    auto sector = n.sector(trace_sector);
    EXPECT_EQ(
        std::string(sector.begin(), sector.begin() + 196),
        record_bytes(letters_reapply, signature, {{'C', starts[0]}, {'D', starts[1]}, {'G', starts[2]}}));
}

// The start after a run that moved the first volume: the system gave it E,
// since C is still reserved for its old place. The record gives C back
// through the volume (request 141), takes F from the volume no entry
// names, and gives G to the hidden partition's range (request 147); D
// stays. After the commit the system's mount database holds C for the
// moved partition.
TEST(LoaderOnTheMachine, RecordedLettersComeBackThroughTheDriver) {
    char mounted[160];
    std::snprintf(mounted, sizeof mounted, "C 0x%08X 4096\nE 0x%08X %u\nD 0x%08X %u\nF 0x%08X %u\n",
                  signature, signature, starts[0], signature, starts[1], signature, starts[2]);
    nt_machine n(mounted);
    n.m.root.write(let_file, record_bytes(letters_reapply, signature,
                                          {{'C', starts[0]}, {'D', starts[1]}, {'G', starts[3]}}));
    EXPECT_EQ(n.m.sim.volume_letter(1), 'E');
    EXPECT_EQ(n.m.sim.volume_letter(2), 'D');
    EXPECT_EQ(n.m.sim.volume_letter(3), 'F');

    uint8_t restart = 0, skip = 0;
    ASSERT_EQ(n.load(restart, skip), load_ok);
    EXPECT_EQ(restart, 0);
    EXPECT_EQ(skip, 0);
    EXPECT_TRUE(n.registry_cleaned());
    EXPECT_FALSE(n.m.root.exists(let_file));
    EXPECT_EQ(da_get(api_no_sync), 0u);
    EXPECT_EQ(volumes_changed_hook_get(), nullptr);
    // The letter run starts the disks without the driver option.
    EXPECT_TRUE(n.requests(request_set_option).empty());
    // Pass 0: the first, third and fourth partition; pass 1: the same three.
    EXPECT_EQ(nt_machine::summary_reports(),
              (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{0, 6, 6}}));
    EXPECT_EQ(da_get(api_history_len), 12u);
    EXPECT_TRUE(n.requests(request_volume_set_letter).empty());
    EXPECT_TRUE(n.requests(request_disk_hide_range).empty());
    // The selected volumes are locked for the commit.
    const std::vector<ULONG> volume_ids = n.volume_ids();
    ASSERT_EQ(volume_ids.size(), 3u);
    EXPECT_EQ(n.held_locks(1), (std::vector<ULONG>{volume_ids[0], volume_ids[2]}));

    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    // Per volume, the letters it was given in order ('-' for none): the
    // moved one loses E before it takes C.
    std::vector<std::string> letters(3);
    for (const auto& q : n.requests(request_volume_set_letter))
        for (size_t v = 0; v < 3; ++v)
            if (q.id == volume_ids[v]) letters[v] += q.count ? char(q.count) : '-';
    EXPECT_EQ(letters, (std::vector<std::string>{"-C", "", "-"}));
    auto ranges = n.requests(request_disk_hide_range);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].sector, starts[3]);
    EXPECT_EQ(ranges[0].count, part_size);
    EXPECT_EQ(n.m.sim.volume_letter(1), 'C');
    EXPECT_EQ(n.m.sim.volume_letter(2), 'D');
    EXPECT_EQ(n.m.sim.volume_letter(3), 0);

    char expected[160];
    std::snprintf(expected, sizeof expected, "D 0x%08X %u\nC 0x%08X %u\nG 0x%08X %u\n", signature, starts[1],
                  signature, starts[0], signature, starts[3]);
    std::string database = n.m.root.read("mounted-devices.txt");
    // One line per letter, in any order.
    auto lines = [](const std::string& s) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < s.size()) {
            size_t end = s.find('\n', at);
            out.push_back(s.substr(at, end - at));
            at = end == std::string::npos ? s.size() : end + 1;
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lines(database), lines(expected)) << database;
}

// A check through a snapshot that finds the volume damaged stops the
// script when its line asks for it, with the engine's message; the run
// then leaves the record of state 2 in the trace sector. The damage comes
// after the analysis at start, just before the snapshot is taken, so only
// the check can see it.
TEST(LoaderOnTheMachine, AFailedSnapshotCheckStopsTheScriptWhenAsked) {
    // Every byte of the first root directory sector of the third volume
    // (one reserved sector, two FATs of 64) becomes 'A': an entry whose
    // cluster lies beyond the volume.
    const std::string damage = "[volume3]\nforeign_write=2#1 0x41 129-129\n";
    const struct {
        uint32_t flags;
        load_result result;
    } rows[] = {{3, load_check_error}, {1, load_ok}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flags);
        nt_machine n("", damage);
        const std::string on_disk = n.prepare_script_run({{2, 223, 0, r.flags}});
        uint8_t restart = 0, skip = 0;
        const resizer::EngineMessage* detail = nullptr;
        EXPECT_EQ(n.load(restart, skip, &detail), r.result);
        EXPECT_EQ(restart, 1);
        EXPECT_EQ(n.requests(request_snapshot_create).size(), 1u);
        auto sector = n.sector(trace_sector);
        if (r.result == load_check_error) {
            ASSERT_NE(detail, nullptr);
            // fsctl's verdict on the volume as the check saw it.
            ASSERT_EQ(
                testsupport::run_command({"dd", "if=" + n.m.path("disk1.img"), "of=" + n.m.path("v.img"),
                                          "bs=512", "skip=" + std::to_string(starts[2]),
                                          "count=" + std::to_string(part_size), "status=none"})
                    .status,
                0);
            auto fsctl = testsupport::run_command(
                {testsupport::tool_path("fsctl"), "check", n.m.path("v.img")}, "", true);
            EXPECT_NE(fsctl.status, 0);
            EXPECT_NE(fsctl.err.find(std::string("fsctl: ") + detail->text), std::string::npos) << fsctl.err;
            EXPECT_EQ(volumes_changed_hook_get(), nullptr);
            EXPECT_EQ(sector[0], letters_clean_up);
        } else {
            EXPECT_NE(volumes_changed_hook_get(), nullptr);
            EXPECT_EQ(sector[0], letters_run_script);
        }
        EXPECT_TRUE(
            std::all_of(sector.begin() + 1, sector.begin() + 196, [](unsigned char b) { return b == 0; }));
        EXPECT_TRUE(std::equal(sector.begin() + 196, sector.end(), on_disk.begin() + 196));
    }
}
