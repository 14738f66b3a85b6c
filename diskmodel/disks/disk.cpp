#include "diskmodel/disks/disk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "diskmodel/api/clock.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/api/hooks.h"
#include "base/little_endian.h"

namespace {

uint32_t g_next_disk_number = 1;
uint32_t g_live_disks = 0;
std::unique_ptr<uint8_t[]> g_sector_buffer;
uint32_t g_sector_buffer_size = 0;

uint8_t* advance(void* buffer, uint32_t sectors, uint32_t sector_size) {
    return static_cast<uint8_t*>(buffer) + size_t(sectors) * sector_size;
}

}  // namespace

uint32_t transfer_scratch = 0;

uint8_t* sector_buffer() { return g_sector_buffer.get(); }
uint32_t sector_buffer_size() { return g_sector_buffer_size; }

void rebind_disk_number(stddisk& disk, uint32_t number) { disk.number = number; }

uint32_t last_cylinder_for(uint32_t last_sector, const chs_address& g) {
    if (g.sector == 0) return 0;
    return last_sector / head_count(g) / g.sector;
}

stddisk::stddisk() : number(g_next_disk_number++) {
    ++g_live_disks;
    set_sector_size(512);
}

stddisk::~stddisk() {
    if (computer) disk_list_remove(*computer, this);
    // The shared buffer goes with the last disk of the process, whether or
    // not that disk belongs to a computer: a disk outside every computer
    // still uses it.
    if (--g_live_disks == 0) {
        g_sector_buffer.reset();
        g_sector_buffer_size = 0;
    }
    delete_holder_lists();
}

bool stddisk::set_sector_size(uint32_t size) {
    if (size == 0) return false;
    if (size > g_sector_buffer_size) {
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size]);
        if (!grown) return false;
        std::memset(grown.get(), 0, size);
        g_sector_buffer = std::move(grown);
        g_sector_buffer_size = size;
    }
    sector_size = size;
    return true;
}

void stddisk::set_interface(uint32_t kind, uint32_t host, uint32_t bus, uint32_t target) {
    iface_kind = kind;
    iface_host = host;
    iface_bus = bus;
    iface_target = target;
}

void stddisk::set_model(const uint8_t* bytes, uint32_t length) {
    model_text.reset();
    if (length == 0) return;
    std::string text;
    for (uint32_t i = 0; i < length; ++i) {
        if (bytes[i] < 33) {
            if (!text.empty() && text.back() != ' ') text.push_back(' ');
        } else {
            text.push_back(char(bytes[i]));
        }
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) model_text = std::move(text);
}

uint32_t stddisk::msdos_size1() const {
    chs_address capped = geometry;
    if (capped.cylinder > 1023) capped.cylinder = 1023;
    uint32_t chs_last = chs_to_lba(capped, geometry);
    return chs_last < last_sector ? chs_last : last_sector;
}

uint32_t stddisk::disk_num() const { return computer ? disk_position(*computer, this) : 0; }

bool stddisk::transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    if (op == disk_drop_cache || op == disk_prefetch) {
        // Nothing moves and nothing can be retried sector by sector.
        done = 0;
        return io(op, lba, buffer, count, done);
    }
    if (op == disk_sync) {
        // A failed sync cannot be retried sector by sector either: the
        // kernel may already have dropped what it could not write.
        done = 0;
        bool ok = io(op, lba, buffer, count, done);
        if (ok) unsynced = false;
        return ok;
    }
    if (op == disk_zero) return zero_run(lba, count, done);
    if (lba == 0 && mbr_redirected()) {
        // Logical sector 0 lives in physical sector 1; every other sector is
        // itself. The inner calls run with the redirection off and count
        // their sectors themselves.
        done = 0;
        uint32_t extra = 0;
        set_mbr_redirected(false);
        bool result = true;
        if (count > 0) {
            result = transfer(op, 1, buffer, 1, done);
            if (result && count > 1) {
                if (op == disk_write) {
                    // Logical sector 1 would land on physical sector 1 too,
                    // over the MBR just written: it is not written (counted
                    // as done) and the run goes on from logical sector 2.
                    done += 1;
                    if (count > 2)
                        result = transfer(op, 2, advance(buffer, 2, sector_size), count - 2, extra);
                } else {
                    result = transfer(op, 1, advance(buffer, 1, sector_size), count - 1, extra);
                }
            }
        }
        set_mbr_redirected(true);
        done += extra;
        return result;
    }

    if (op == disk_read_quiet) {
        read_counter += count;
        read_since_timer += count;
        uint32_t local = 0;
        bool ok = io(disk_read, lba, buffer, count, local);
        done = ok ? count : local;
        return ok;
    }
    if (op == disk_read) {
        read_counter += count;
        read_since_timer += count;
    } else if (op == disk_write) {
        write_counter += count;
        written_sectors += count;
        modified = true;
        unsynced = true;
    }

    uint32_t local = 0;
    done = count;
    if (io(op, lba, buffer, count, local)) return true;

    done = 0;
    if (count == 0) return true;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* sector = advance(buffer, i, sector_size);
        for (;;) {
            if (op == disk_read) std::memset(sector, 0, sector_size);
            if (io(op, lba + i, sector, 1, local)) break;
            uint32_t answer = ignore_all ? uint32_t(io_skip) : io_error_hook(number, op, lba + i);
            if (answer == io_abort) return false;
            if (answer == io_retry) continue;
            if (answer == io_ignore_all) ignore_all = true;
            break;
        }
        done += 1;
    }
    return true;
}

bool stddisk::zero_run(uint32_t lba, uint32_t count, uint32_t& done) {
    done = 0;
    if (count == 0) return true;
    // A redirected sector 0 is written where it lives, by the write path.
    if (!(lba == 0 && mbr_redirected())) {
        uint32_t local = 0;
        if (io(disk_zero, lba, nullptr, count, local)) {
            write_counter += count;
            modified = true;
            unsynced = true;
            done = count;
            return true;
        }
    }
    // The zeros are written, in requests of up to 1 MiB.
    const uint32_t chunk = std::max<uint32_t>(1, (1u << 20) / sector_size);
    std::vector<uint8_t> zeros(size_t(std::min(chunk, count)) * sector_size, 0);
    while (done < count) {
        const uint32_t n = std::min(chunk, count - done);
        uint32_t moved = 0;
        bool ok = transfer(disk_write, lba + done, zeros.data(), n, moved);
        done += moved;
        if (!ok) return false;
    }
    return true;
}

plain_disk::plain_disk() { writable = true; }

void plain_disk::save_disk_flags() {
    saved_unsupported = unsupported;
    saved_lba = lba;
    saved_gpt = gpt;
}

void plain_disk::restore_disk_flags() {
    unsupported = saved_unsupported;
    lba = saved_lba;
    // A disk that only a pending copy made GUID-partitioned was written to
    // before it.
    if (gpt && !saved_gpt) {
        gpt = false;
        writable = true;
    }
}

bool plain_disk::fit_size_to_geometry() {
    if (geometry.sector == 0) return false;
    last_sector = chs_to_lba(geometry, geometry);
    dos_last_sector = last_sector;
    if (bios_ext_data) {
        const uint8_t* block = bios_ext_data->data();
        if (le16(block + bios_ext_bytes_per_sector_offset) == 512) {
            uint64_t count = le64(block + bios_ext_sector_count_offset);
            uint32_t high = uint32_t(count >> 32);
            uint32_t low = uint32_t(count);
            if (high != 0 || low > last_sector) {
                last_sector = high != 0 ? 0xFFFFFFFFu : low - 1;
                geometry.cylinder = last_cylinder_for(last_sector, geometry);
            }
            bios_size_flag = true;
        }
    }
    fitted_last_sector = last_sector;
    return true;
}

uint32_t speed_measurement_floor_ms() {
    constexpr uint32_t floor = 550;
#if defined(DEVICE_FENCE) && !defined(_WIN32)
    // Test builds start thousands of short-lived models, each of which would
    // read at random for half a second per disk; their test runs shorten it.
    if (const char* text = std::getenv("DA_SPEED_TEST_MS")) {
        char* end = nullptr;
        const unsigned long ms = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && ms >= 1 && ms < floor) return uint32_t(ms);
    }
#endif
    return floor;
}

void start_speed_timer(stddisk& disk) {
    disk.timer_start = now_milliseconds();
    disk.read_since_timer = 0;
}

bool update_speed(stddisk& disk, bool stop) {
    if (disk.timer_start == 0) return true;
    uint32_t elapsed = now_milliseconds() - disk.timer_start;
    if (stop) disk.timer_start = 0;
    if (elapsed < speed_measurement_floor_ms()) return false;
    if (disk.written_sectors != 0) return true;
    if (disk.read_since_timer < 100) return false;
    disk.measured_ms += elapsed;
    disk.measured_sectors += disk.read_since_timer;
    disk.speed = uint32_t(uint64_t(disk.measured_sectors) * disk.sector_size * 1000 / disk.measured_ms);
    return true;
}
