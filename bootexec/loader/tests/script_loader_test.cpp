// The loader at each start of a prepared machine, one row per state of the
// drive-letter record: what it reads, runs, writes and cleans up. The
// program's files lie on the stand-in's drive C; the machine's disks are
// sfdisk-made images, one sector of which holds the record's data as the
// trace sector.

#include "bootexec/loader/letter_record.h"
#include "bootexec/loader/script_loader.h"
#include "bootexec/loader/tests/loader_rig.h"
#include "bootexec/loader/tests/program_files.h"
#include "diskmodel/diskmodel.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace loader_test;

namespace {

constexpr uint32_t trace_sector = 30000;  // inside the Linux partition of the fixture

void write_at(const std::string& image, uint64_t offset, const std::string& bytes) {
    std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(offset));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string read_at(const std::string& image, uint64_t offset, size_t n) {
    std::ifstream f(image, std::ios::binary);
    f.seekg(std::streamoff(offset));
    std::string out(n, '\0');
    f.read(out.data(), std::streamsize(n));
    return out;
}

// A prepared machine: the stand-in's root with the registry entry, the
// model's disks, and the script that names them.
struct machine {
    ntnative::test_root root;
    api_test::rig disks;

    machine() {
        root.write("registry.txt", registry);
        ntnative::options o;
        o.root = root.path("");
        ntnative::stop();
        ntnative::start(o);
        // The fingerprint of the first disk, read before the model starts.
        auto d = testsupport::image_disk::open(disks.images[0]);
        fingerprint = disk_fingerprint(d.get());
    }
    ~machine() { volumes_changed_hook_set(nullptr); }

    // The script: disk 1 bound, the trace sector named, partition 219
    // required (a size off by one when `missing`), one command.
    std::string script(bool missing) const {
        return "[state]\nversion 1\ndisk 1 512 " + std::to_string(fingerprint) + "\ntrace 1 " +
               std::to_string(trace_sector) + "\n219 6 2048 " + std::to_string(missing ? 20481 : 20480) +
               " 1 0\n[commands]\ncur_disk 1 id 219 active commit\n";
    }
    std::string trace_bytes() const { return read_at(disks.images[0], uint64_t(trace_sector) * 512, 512); }
    bool registry_cleaned() const { return root.read("registry.txt").find(cleaned) != std::string::npos; }

    uint32_t fingerprint = 0;
};

}  // namespace

TEST(ScriptLoader, EachStateOfTheRecord) {
    enum class let_kind { none, state0, state1, state2, short_file };
    struct row {
        const char* name;
        let_kind let;
        bool power_off;
        bool script;
        bool missing_partition;
        load_result result;
        uint8_t restart;
        uint8_t skip;
        bool model_started;
        bool let_kept;
        bool hook;
        uint8_t trace_state_after;  // 0xFF: the trace sector is not looked at
    };
    const row rows[] = {
        {"no record", let_kind::none, false, true, false, load_open_error, 0, 0, false, false, false, 0xFF},
        {"no record, power-off", let_kind::none, true, true, false, load_ok, 1, 0, true, true, false, 0xFF},
        {"state 0", let_kind::state0, false, true, false, load_ok, 1, 0, true, true, true, letters_reapply},
        {"state 0, power-off", let_kind::state0, true, true, false, load_ok, 1, 0, true, true, false,
         letters_run_script},
        {"state 1", let_kind::state1, false, true, false, load_ok, 0, 0, true, false, false, 0xFF},
        {"state 2", let_kind::state2, false, true, false, load_ok, 0, 1, false, false, false, 0xFF},
        {"195 bytes", let_kind::short_file, false, true, false, load_file_error, 0, 0, false, false, false,
         0xFF},
        {"state 0 without a script", let_kind::state0, false, false, false, load_open_error, 0, 0, false,
         false, false, 0xFF},
        {"state 0, required partition missing", let_kind::state0, false, true, true, load_no_partition, 1, 0,
         true, true, false, letters_clean_up},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m;
        switch (r.let) {
        case let_kind::none: break;
        case let_kind::state0: m.root.write(let_file, record_bytes(0)); break;
        case let_kind::state1: m.root.write(let_file, record_bytes(1)); break;
        case let_kind::state2: m.root.write(let_file, record_bytes(2)); break;
        case let_kind::short_file: m.root.write(let_file, record_bytes(1).substr(0, 195)); break;
        }
        if (r.script) m.root.write(scr_file, m.script(r.missing_partition));
        // The trace sector holds the data of the ".let" file.
        std::string on_disk = r.let == let_kind::none && r.power_off ? record_bytes(2) : record_bytes(0);
        on_disk.resize(512, '\x5A');
        write_at(m.disks.images[0], uint64_t(trace_sector) * 512, on_disk);

        uint8_t restart = r.power_off ? 1 : 0, skip = 0;
        const resizer::EngineMessage* detail = nullptr;
        EXPECT_EQ(load_script(&restart, &skip, &detail), r.result);
        EXPECT_EQ(restart, r.restart);
        EXPECT_EQ(skip, r.skip);
        EXPECT_EQ(local_computer::instance() != nullptr, r.model_started);
        EXPECT_EQ(m.root.exists(let_file), r.let_kept);
        EXPECT_FALSE(m.root.exists(scr_file) && r.let == let_kind::state0);
        EXPECT_EQ(volumes_changed_hook_get() != nullptr, r.hook);
        // Every start that opens no disks gives the boot settings back; a
        // script run leaves that to the next start.
        EXPECT_EQ(m.registry_cleaned(), r.restart == 0);
        if (r.let == let_kind::none && r.power_off) {
            EXPECT_EQ(m.root.read(let_file), record_bytes(2));
            EXPECT_EQ(da_get(api_no_sync), 1u);
        }
        if (r.let == let_kind::state0 && r.result == load_ok) {
            EXPECT_EQ(da_get(api_no_sync), 1u);
        }
        if (r.let == let_kind::state1) {
            EXPECT_EQ(da_get(api_no_sync), 0u);
        }
        if (r.result == load_ok && r.restart) da_commit();
        if (r.trace_state_after != 0xFF) {
            std::string after = m.trace_bytes();
            EXPECT_EQ(uint8_t(after[0]), r.trace_state_after);
            // Only the record's bytes are the loader's.
            EXPECT_EQ(after.substr(196), on_disk.substr(196));
        }
        da_stop();
        destroy_local_computer();
    }
}

// The trace sector is the one that holds the record: a sector that does
// not, or one beyond the disk, is never written.
TEST(ScriptLoader, TraceSectorOnlyWhereTheRecordIs) {
    struct row {
        const char* name;
        uint32_t sector;
        bool equal;
        bool taken;
    };
    const row rows[] = {
        {"holds the record", trace_sector, true, true},
        {"holds something else", trace_sector, false, false},
        {"beyond the disk", uint32_t(api_test::fixture_sectors), true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m;
        m.root.write(let_file, record_bytes(0));
        std::string script = m.script(false);
        script.replace(script.find("trace 1 ") + 8, std::to_string(trace_sector).size(),
                       std::to_string(r.sector));
        m.root.write(scr_file, script);
        std::string on_disk = r.equal ? record_bytes(0) : record_bytes(1);
        on_disk.resize(512, '\x33');
        write_at(m.disks.images[0], uint64_t(trace_sector) * 512, on_disk);
        std::string before = read_file(m.disks.images[0]);
        uint8_t restart = 0, skip = 0;
        const resizer::EngineMessage* detail = nullptr;
        ASSERT_EQ(load_script(&restart, &skip, &detail), load_ok);
        EXPECT_EQ(da_get(api_trace_sector), r.taken ? r.sector : 0u);
        EXPECT_EQ(da_get(api_trace_disk) != 0, r.taken);
        da_commit();
        std::string after = m.trace_bytes();
        EXPECT_EQ(uint8_t(after[0]), r.taken ? uint8_t(letters_reapply) : uint8_t(on_disk[0]));
        EXPECT_EQ(after.substr(196), on_disk.substr(196));
        da_stop();
        destroy_local_computer();
    }
}
