/*
 * Answers the control requests of a volume snapshot driver from disk files and a machine
 * description. start reads the settings, opens the disks, turns their partitions into volumes,
 * gives out letters and registers the device last. A control call then goes to memory, or through
 * request to dispatch, and ends in a record and a log line. Clients name objects by ids from one
 * shared table, and results go back into the request's own data block. Sector writes go through
 * write_sectors, which first saves old contents for committed snapshots.
 */
#include "platform/kortvel/simulator.h"

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/vsl_blocks.h"
#include "platform/kortvel/disk_file.h"
#include "platform/kortvel/driver_log.h"
#include "platform/kortvel/mount_database.h"
#include "platform/kortvel/partition_scan.h"
#include "platform/ntnative/ntnative.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace snapshot;

namespace kortvel {

namespace {

constexpr NTSTATUS STATUS_DEVICE_DATA_ERROR = nt_status(0xC000009C);
constexpr ULONG driver_version = 0x00020001;
constexpr char driver_text[] = "kortvel volume snapshot driver (simulated)";
// More entries than this in a layout is a malformed block.
constexpr ULONG max_layout_entries = 1024;

// A block of two words whose meaning depends on the request: opening reads an index from the first
// and returns the id in the second, while locking takes the mode first and the volume id second.
struct two_words {
    le32 first;
    le32 second;
};

struct sim_disk {
    disk_config config;
    disk_file file;
    ULONGLONG total = 0;  // sectors
};

// Start and size are in disk sectors. The number is one more than the volume's index in the
// volumes vector, and volumes are appended but not removed, so indexes kept in ids and snapshots
// stay good.
struct sim_volume {
    int number = 0;
    size_t disk = 0;
    ULONGLONG start = 0;
    ULONGLONG size = 0;
    char letter = 0;
    volume_knobs knobs;
    // Starts from the knob of the same name and is cleared when the volume's handles are closed;
    // the knob itself stays as configured.
    bool busy = false;
    // The mode of the last lock that succeeded, or 0 when unlocked.
    ULONG locked = 0;
    ULONGLONG written = 0;
    // Counts the reads of all snapshots of this volume together, as the index into the configured
    // read answers.
    ULONG snapshot_reads = 0;
    std::u16string device() const { return u"\\Device\\HarddiskVolume" + number_text(); }
    std::u16string dos_name() const { return u"HarddiskVolume" + number_text(); }
    std::u16string number_text() const {
        std::string n = std::to_string(number);
        return std::u16string(n.begin(), n.end());
    }
};

// A snapshot goes from created to started, which names the bitmap and range to watch, to
// committed. Only a committed one has old contents saved on writes and can be read.
struct sim_snapshot {
    size_t volume = 0;
    HANDLE mutant = nullptr;
    HANDLE event = nullptr;
    // The buffer's id is kept beside the log built on it, so that releasing the buffer can find
    // the snapshots that write there.
    ULONG log_buffer = 0;
    // Empty when the snapshot was created without a buffer, and again once that buffer is
    // released.
    std::unique_ptr<driver_log> log;
    bool started = false;
    bool committed = false;
    ULONG bitmap_buffer = 0;
    ULONG first_unit = 0;
    ULONG sectors_per_unit = 1;
    ULONG unit_count = 0;
    // Volume sectors no longer watched: their old contents were logged, or
    // the engine has read them through the snapshot and is done with them.
    std::set<ULONG> saved;
};

enum class id_kind { disk, volume, buffer, mutant, event, snapshot };

// The kind decides which of the other fields count. A snapshot lives as long as its entry, because
// the table holds the lasting reference to it.
struct id_entry {
    explicit id_entry(id_kind k) : kind(k) {}
    id_kind kind;
    size_t index = 0;  // disk or volume
    HANDLE handle = nullptr;
    ULONG address = 0;  // buffer
    ULONG size = 0;
    std::shared_ptr<sim_snapshot> snapshot;
};

// Widens character by character, which is right for ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string letter_link(char letter) {
    return u"\\DosDevices\\" + std::u16string(1, char16_t(letter)) + u":";
}

std::string hex(ULONG v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// The file object behind a volume's device names: a flush is logged.
class volume_file : public ntnative::object {
public:
    explicit volume_file(std::u16string name) : name_(std::move(name)) {}
    NTSTATUS flush() override {
        ntnative::log_event("FLUSH " + std::string(name_.begin(), name_.end()));
        return STATUS_SUCCESS;
    }

private:
    std::u16string name_;
};

}  // namespace

// The core is shared by the simulator, the registered device and the worker threads, so it lives
// until the last of them lets go. Its methods expect the caller to hold the lock, except control,
// which takes it itself, and the setup calls start makes before the device is registered.
struct simulator::core : std::enable_shared_from_this<simulator::core> {
    std::mutex lock;
    std::string root;
    machine_config machine;
    std::vector<std::unique_ptr<sim_disk>> disks;
    std::vector<sim_volume> volumes;
    mount_database mounts;
    std::map<ULONG, id_entry> ids;
    // Ids count up from 1 and a released one is not handed out again, short of wraparound, so an
    // old id finds no entry.
    ULONG next_id = 1;
    // Memory requests are not counted here, so they do not shift the request numbers that foreign
    // writes refer to.
    unsigned request_count = 0;
    std::map<ULONG, unsigned> function_counts;
    std::vector<request_record> records;
    std::ofstream log_file;
    ULONG option = 0;
    // Guards only the thread list, so adding a worker does not wait for the request in progress.
    std::mutex workers_lock;
    std::vector<std::thread> workers;

    NTSTATUS control(ULONG code, void* in, ULONG length, const ntnative::completion& c);
    NTSTATUS request(const request_block& b, request_record& r);
    NTSTATUS memory(const memory_request_block& b, request_record& r);
    NTSTATUS dispatch(ULONG function, void* data, ULONG length, request_record& r);
    void record(request_record r);

    // Objects by id.
    ULONG new_id(id_entry e) {
        ULONG id = next_id++;
        ids.emplace(id, std::move(e));
        return id;
    }
    sim_disk* disk_of(ULONG id, request_record& r);
    sim_volume* volume_of(ULONG id, request_record& r);
    sim_snapshot* snapshot_of(ULONG id, request_record& r);
    unsigned char* buffer_memory(ULONG id, ULONG& size);

    // Disks, volumes and letters.
    bool read_sectors(const sim_disk& d, ULONGLONG sector, ULONG count, void* buffer);
    bool write_sectors(size_t disk, ULONGLONG sector, ULONG count, const unsigned char* bytes);
    void save_old_contents(sim_volume& v, sim_snapshot& s, ULONGLONG first, ULONGLONG end);
    bool watched(sim_snapshot& s, ULONG sector);
    ULONG signature(size_t disk);
    void add_volume(size_t disk, ULONGLONG start, ULONGLONG size);
    void set_letter(size_t volume, char letter);
    void store_letter(char letter, size_t disk, ULONGLONG start);
    void run_foreign_writes(ULONG function);
    void give_letters();
    // The disk must be one of this core's own; the search has no end test and would run past the
    // vector for a foreign pointer.
    size_t index_of(const sim_disk* d) const {
        size_t k = 0;
        while (disks[k].get() != d) ++k;
        return k;
    }

    // Requests.
    NTSTATUS transfer(ULONG function, transfer_block& t, request_record& r);
    NTSTATUS disk_info(driver_disk_info_block& b, request_record& r);
    NTSTATUS layout(const two_words& b, request_record& r);
    NTSTATUS volume_info(driver_volume_info_block& b, request_record& r);
    NTSTATUS partition_volume(partition_volume_block& b, request_record& r);
    NTSTATUS processes(processes_block& b, request_record& r);
    NTSTATUS hide_range(const hide_range_block& b, request_record& r);
    NTSTATUS snapshot_create(snapshot_create_block& b, request_record& r);
    NTSTATUS snapshot_start(const snapshot_start_block& b, request_record& r);
    NTSTATUS snapshot_read(snapshot_read_block& b, request_record& r);
};

namespace {

// The object a client gets when it opens the device. It holds a reference to the core and passes
// on the input block alone: answers are written to memory that block names, so the output buffer
// is not used and the byte count is 0.
class driver_device : public ntnative::object {
public:
    explicit driver_device(std::shared_ptr<simulator::core> c) : core_(std::move(c)) {}
    NTSTATUS device_control(ULONG code, void* in, ULONG in_length, void*, ULONG, ULONG& done,
                            const ntnative::completion& c) override {
        done = 0;
        return core_->control(code, in, in_length, c);
    }

private:
    std::shared_ptr<simulator::core> core_;
};

// Gives the data as a T, or null when there is none or it is shorter than a T. A longer block is
// accepted, and callers turn null into an error status.
template <class T>
T* block_of(void* data, ULONG length) {
    return data && length >= sizeof(T) ? static_cast<T*>(data) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- start

simulator::simulator() : core_(std::make_shared<core>()) {}

// Destroying a thread that is still joinable ends the program, so the workers are waited for
// first.
simulator::~simulator() { join(); }

// The threads are moved out under the lock and joined after it is released, so control can add
// workers meanwhile. Those added after the swap are left for the next call.
void simulator::join() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(core_->workers_lock);
        workers.swap(core_->workers);
    }
    for (auto& w : workers) w.join();
}

bool simulator::start(const std::string& root, std::string& error) {
    core& c = *core_;
    c.root = root;
    if (!read_machine_config(root + "/machine.ini", c.machine, error)) return false;
    // An unset platform passes. A set one has to match the major version: 5 with platform 4 is
    // refused, 4 with platform 4 is accepted.
    if (c.machine.platform && *c.machine.platform != (c.machine.major <= 4 ? 4u : 0u)) {
        error = "machine.ini line " + std::to_string(c.machine.platform_line) + ": platform " +
                std::to_string(*c.machine.platform) + " does not go with major version " +
                std::to_string(c.machine.major);
        return false;
    }
    // Every line is judged before any disk is opened.
    for (const disk_config& d : c.machine.disks)
        if (!check_disk_line(root, d, error)) return false;
    if (!c.mounts.load(root + "/mounted-devices.txt", error)) return false;
    for (const disk_config& d : c.machine.disks) {
        auto disk = std::make_unique<sim_disk>();
        disk->config = d;
        if (!disk->file.open(root, d, error)) return false;
        // The division drops a partial sector at the end of the file, so the total counts whole
        // sectors only.
        disk->total = disk->file.bytes() / d.sector;
        c.disks.push_back(std::move(disk));
    }
    // Lines are added after those of earlier runs. If the file cannot be opened the simulator
    // still starts, and the log lines are skipped.
    c.log_file.open(root + "/kortvel.log", std::ios::app);

    // Volumes are numbered disk by disk and in table order within a disk, and that number picks
    // the volume's section of settings.
    for (size_t i = 0; i < c.disks.size(); ++i) {
        sim_disk& d = *c.disks[i];
        ULONG signature = 0;
        auto read = [&](ULONGLONG sector, unsigned char* buffer) {
            return c.read_sectors(d, sector, 1, buffer);
        };
        // A partition that reaches past the disk's end gives no volume. The sum is taken in 64
        // bits from 32-bit table fields, so it cannot wrap.
        for (const scanned_partition& p : scan_partitions(read, d.config.sector, d.total, signature))
            if (is_volume_type(p.type) && p.start + p.size <= d.total) c.add_volume(i, p.start, p.size);
    }
    // Has to follow the scan of the last disk, because a volume's letter depends on what the
    // others hold.
    c.give_letters();

    // Registered last, so no request arrives before the volumes and letters exist. Without a
    // driver the volumes and their links are still there, but this device cannot be opened.
    if (c.machine.driver) {
        // The handler keeps its own reference, so the core outlives the simulator object for as
        // long as the device stays registered.
        std::shared_ptr<core> shared = core_;
        ntnative::register_device(u"\\Device\\kortvel", [shared](const ntnative::open_request&,
                                                                 std::shared_ptr<ntnative::object>& o) {
            o = std::make_shared<driver_device>(shared);
            return STATUS_SUCCESS;
        });
    }
    return true;
}

// A volume found on a disk or made by request 139: its devices, its links
// and its letter.
void simulator::core::add_volume(size_t disk, ULONGLONG start, ULONGLONG size) {
    sim_volume v;
    v.number = static_cast<int>(volumes.size()) + 1;
    v.disk = disk;
    v.start = start;
    v.size = size;
    // The settings are looked up by the number the volume is about to get, so a volume made later
    // by a request finds its section too.
    auto knobs = machine.volumes.find(v.number);
    if (knobs != machine.volumes.end()) v.knobs = knobs->second;
    v.busy = v.knobs.busy;
    // Growing the vector can move the volumes, so a pointer or reference to one must not be kept
    // across a call of this method.
    volumes.push_back(v);

    for (const std::u16string& name : {v.device(), u"\\DosDevices\\" + v.dos_name()}) {
        ntnative::register_device(
            name, [name](const ntnative::open_request&, std::shared_ptr<ntnative::object>& o) {
                o = std::make_shared<volume_file>(name);
                return STATUS_SUCCESS;
            });
    }
    ntnative::add_symbolic_link(u"\\DosDevices\\" + v.dos_name(), v.device());
}

// Read from sector 0 at each call, so a signature a client has just written counts at once. An
// empty or unreadable disk gives 0.
ULONG simulator::core::signature(size_t disk) {
    sim_disk& d = *disks[disk];
    std::vector<unsigned char> sector(d.config.sector);
    if (d.total == 0 || !read_sectors(d, 0, 1, sector.data())) return 0;
    const unsigned char* p = sector.data() + 440;
    return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}

// Moves the letter's link to this volume, taking the letter from any volume that holds it: if
// volume 1 has D and volume 2 is given D, volume 1 ends without a letter. Letter 0 only removes
// the present one. The mount database is not touched; store_letter does that.
void simulator::core::set_letter(size_t volume, char letter) {
    sim_volume& v = volumes[volume];
    if (v.letter) ntnative::remove_symbolic_link(letter_link(v.letter));
    v.letter = 0;
    if (!letter) return;
    for (sim_volume& other : volumes)
        if (other.letter == letter) {
            ntnative::remove_symbolic_link(letter_link(letter));
            other.letter = 0;
        }
    v.letter = letter;
    ntnative::add_symbolic_link(letter_link(letter), v.device());
}

// Ties the letter to the disk's present signature and the start sector, and saves at once so that
// the next start finds it. Letter 0 forgets the place.
void simulator::core::store_letter(char letter, size_t disk, ULONGLONG start) {
    mounts.assign(letter, signature(disk), start);
    mounts.save();
}

// ---------------------------------------------------------------- letters at start

namespace {

// Letters in the order the system hands them out.
constexpr char first_letter = 'C';

}  // namespace

// Called once the volumes are known: the mount database decides, and a
// volume it does not know takes the lowest letter nobody holds or reserves.
void simulator::core::give_letters() {
    core& c = *this;
    bool changed = false;
    for (size_t i = 0; i < c.volumes.size(); ++i) {
        sim_volume& v = c.volumes[i];
        const ULONG sig = c.signature(v.disk);
        char letter = c.mounts.letter_of(sig, v.start);
        // Two disks with the same signature can lead two volumes to one entry. The earlier volume
        // keeps the letter, and the later one searches for a free one.
        bool taken = std::any_of(c.volumes.begin(), c.volumes.end(),
                                 [&](const sim_volume& o) { return letter && o.letter == letter; });
        if (!letter || taken) {
            letter = 0;
            for (char l = first_letter; l <= 'Z' && !letter; ++l) {
                bool held = std::any_of(c.volumes.begin(), c.volumes.end(),
                                        [&](const sim_volume& o) { return o.letter == l; });
                // Reserved letters are passed over even when no volume uses them: with C held and
                // D reserved the volume gets E. When nothing is free up to Z it stays without a
                // letter.
                if (!held && !c.mounts.reserved(l)) letter = l;
            }
            if (letter) {
                c.mounts.assign(letter, sig, v.start);
                changed = true;
            }
        }
        if (letter) c.set_letter(i, letter);
    }
    // Letters found in the database change nothing, so the file is rewritten only when a new one
    // was given.
    if (changed) c.mounts.save();
}

std::vector<request_record> simulator::requests() const {
    // The list is copied under the lock, so workers can go on adding to the original. A pending
    // request appears only after its worker has run; join waits for those.
    std::lock_guard<std::mutex> hold(core_->lock);
    return core_->records;
}

char simulator::volume_letter(int volume) const {
    std::lock_guard<std::mutex> hold(core_->lock);
    // Volume numbers start at 1. A number out of range gives 0, the same answer as a volume
    // without a letter.
    if (volume < 1 || static_cast<size_t>(volume) > core_->volumes.size()) return 0;
    return core_->volumes[volume - 1].letter;
}

// ---------------------------------------------------------------- requests

NTSTATUS simulator::core::control(ULONG code, void* in, ULONG length, const ntnative::completion& c) {
    // Memory requests are answered on the caller's thread even when other requests are set to end
    // later, and they take no request number.
    if (code == control_memory_request) {
        auto* b = block_of<memory_request_block>(in, length);
        if (!b) return STATUS_INVALID_PARAMETER;
        std::lock_guard<std::mutex> hold(lock);
        request_record r;
        r.memory = true;
        r.function = b->function;
        NTSTATUS status = memory(*b, r);
        r.status = status;
        record(r);
        return status;
    }
    if (code != control_request) return STATUS_INVALID_DEVICE_REQUEST;
    auto* b = block_of<request_block>(in, length);
    if (!b) return STATUS_INVALID_PARAMETER;
    // Copied because a worker may run after this call has returned and the caller's block is gone.
    // The data block is still reached through its address at that time, so it has to stay in place
    // until completion.
    const request_block copy = *b;
    auto run = [this, copy] {
        std::lock_guard<std::mutex> hold(lock);
        request_record r;
        r.function = copy.function;
        NTSTATUS status = request(copy, r);
        r.status = status;
        record(r);
        return status;
    };
    // Without pending the status is returned directly and the completion is not used.
    if (!machine.pending) return run();
    std::lock_guard<std::mutex> hold(workers_lock);
    std::shared_ptr<core> self = shared_from_this();
    // run releases the lock before complete is called, so whatever the completion sets off may
    // send new requests without a deadlock. Workers compete for the lock, so request numbers
    // follow the order they get it, not the order of the calls. self keeps the core alive while
    // the thread uses it.
    workers.emplace_back([self, run, c] { ntnative::complete(c, run(), 0); });
    return STATUS_PENDING;
}

void simulator::core::record(request_record r) {
    // The longest line, with each number at its full width, comes to 115 characters.
    char line[160];
    if (r.memory) {
        std::snprintf(line, sizeof line, "M%u id=%u status=%s", r.function, r.id,
                      hex(ULONG(r.status)).c_str());
    } else {
        std::snprintf(line, sizeof line, "#%u %u id=%u sector=%llu count=%u status=%s%s", r.number,
                      r.function, r.id, static_cast<unsigned long long>(r.sector), r.count,
                      hex(ULONG(r.status)).c_str(), r.over_limit ? " over-32-sectors" : "");
    }
    r.text = line;
    if (log_file) {
        log_file << r.text << '\n';
        for (const layout_record& e : r.layout)
            log_file << "  layout start=" << e.start << " length=" << e.length << " hidden=" << e.hidden
                     << " type=" << hex(e.type) << " boot=" << unsigned(e.boot)
                     << " rewrite=" << unsigned(e.rewrite) << '\n';
        // Flushed after each request, so the file can be read while the simulator runs.
        log_file.flush();
    }
    records.push_back(std::move(r));
}

NTSTATUS simulator::core::memory(const memory_request_block& b, request_record& r) {
    void* data = driver_memory(b.data_address);
    const ULONG length = b.data_length;
    switch (b.function) {
    case memory_release_id: {
        auto* id = block_of<le32>(data, length);
        if (!id) return STATUS_INVALID_PARAMETER;
        // Noted before the lookup, so the record of a refused release still shows the id that was
        // asked for.
        r.id = *id;
        auto it = ids.find(r.id);
        if (it == ids.end()) return STATUS_INVALID_PARAMETER;
        // A released buffer is no longer written by the snapshots that logged into it.
        if (it->second.kind == id_kind::buffer)
            for (auto& [n, e] : ids)
                if (e.kind == id_kind::snapshot && e.snapshot->log_buffer == r.id) e.snapshot->log.reset();
        // For a snapshot this is its end: the entry held the lasting reference, and write_sectors
        // finds snapshots through this table.
        ids.erase(it);
        return STATUS_SUCCESS;
    }
    case memory_register:
    case memory_attach:
    case memory_detach: {
        auto* reg = block_of<buffer_registration>(data, length);
        if (!reg) return STATUS_INVALID_PARAMETER;
        // Registering makes a new id for the memory. Attach and detach keep the id and change only
        // where it points, so a client can move a buffer without naming it anew.
        if (b.function == memory_register) {
            id_entry e{id_kind::buffer};
            e.address = reg->address;
            e.size = reg->size;
            reg->id = r.id = new_id(e);
            return STATUS_SUCCESS;
        }
        r.id = reg->id;
        auto it = ids.find(reg->id);
        if (it == ids.end() || it->second.kind != id_kind::buffer) return STATUS_INVALID_PARAMETER;
        // A detached buffer keeps its id with address 0, which buffer_memory reports as no memory.
        it->second.address = b.function == memory_attach ? reg->address : 0;
        it->second.size = b.function == memory_attach ? reg->size : 0;
        return STATUS_SUCCESS;
    }
    case memory_mutant_id:
    case memory_event_id: {
        auto* w = block_of<two_words>(data, length);
        if (!w) return STATUS_INVALID_PARAMETER;
        id_entry e{b.function == memory_mutant_id ? id_kind::mutant : id_kind::event};
        // The handle travels as a 32-bit word and is widened with zeros to pointer size.
        e.handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(ULONG(w->first)));
        w->second = r.id = new_id(e);
        return STATUS_SUCCESS;
    }
    default: return STATUS_INVALID_PARAMETER;
    }
}

// The counters go up first and the foreign writes run next, so one set for request 5 lands just
// before the fifth request is carried out. Requests that are then refused have been counted as
// well.
NTSTATUS simulator::core::request(const request_block& b, request_record& r) {
    r.number = ++request_count;
    ++function_counts[b.function];
    run_foreign_writes(b.function);
    void* data = b.data_address ? driver_memory(b.data_address) : nullptr;
    // Address 0 means a request without data and goes on as null. An address that is given but
    // cannot be resolved is refused.
    if (b.data_address && !data) return STATUS_INVALID_PARAMETER;
    return dispatch(b.function, data, b.data_length, r);
}

// Fills in the record's id even when the lookup fails, so the log shows what was asked for. An id
// of another kind is treated like an unknown one.
sim_disk* simulator::core::disk_of(ULONG id, request_record& r) {
    r.id = id;
    auto it = ids.find(id);
    return it != ids.end() && it->second.kind == id_kind::disk ? disks[it->second.index].get() : nullptr;
}

// The pointer leads into the volumes vector and is good only until add_volume is next called.
sim_volume* simulator::core::volume_of(ULONG id, request_record& r) {
    r.id = id;
    auto it = ids.find(id);
    return it != ids.end() && it->second.kind == id_kind::volume ? &volumes[it->second.index] : nullptr;
}

sim_snapshot* simulator::core::snapshot_of(ULONG id, request_record& r) {
    r.id = id;
    auto it = ids.find(id);
    return it != ids.end() && it->second.kind == id_kind::snapshot ? it->second.snapshot.get() : nullptr;
}

// Gives null for an unknown id, another kind of object or a detached buffer, so callers test the
// pointer before they use the size. The address is resolved at each call, so a buffer attached
// elsewhere is followed.
unsigned char* simulator::core::buffer_memory(ULONG id, ULONG& size) {
    auto it = ids.find(id);
    size = 0;
    if (it == ids.end() || it->second.kind != id_kind::buffer || !it->second.address) return nullptr;
    size = it->second.size;
    return static_cast<unsigned char*>(driver_memory(it->second.address));
}

// Each case checks the size of its block before reading it, and results are written into that same
// block. Cases that need more than a few lines hand over to a method of their own.
NTSTATUS simulator::core::dispatch(ULONG function, void* data, ULONG length, request_record& r) {
    switch (function) {
    case request_version: {
        auto* v = block_of<driver_version_block>(data, length);
        if (!v) return STATUS_INVALID_PARAMETER;
        std::memset(v, 0, sizeof *v);
        v->version = driver_version;
        // The copied size includes the closing zero, so a longer text has to fit the block's field
        // with that zero.
        std::memcpy(v->text, driver_text, sizeof driver_text);
        v->word = machine.driver_word;
        v->major = machine.major;
        v->minor = machine.minor;
        v->build = machine.build;
        return STATUS_SUCCESS;
    }
    case request_disk_count:
    case request_volume_count: {
        auto* n = block_of<le32>(data, length);
        if (!n) return STATUS_INVALID_PARAMETER;
        *n = static_cast<ULONG>(function == request_disk_count ? disks.size() : volumes.size());
        return STATUS_SUCCESS;
    }
    case request_disk_open:
    case request_volume_open: {
        auto* w = block_of<two_words>(data, length);
        if (!w) return STATUS_INVALID_PARAMETER;
        const ULONG index = w->first;
        const size_t count = function == request_disk_open ? disks.size() : volumes.size();
        // Indexes start at 1, so index 1 opens the first disk or volume, and 0 is refused like one
        // past the end.
        if (index == 0 || index > count) return STATUS_NO_SUCH_DEVICE;
        id_entry e{function == request_disk_open ? id_kind::disk : id_kind::volume};
        e.index = index - 1;
        // Opening the same device again gives another id, and closing one of them leaves the
        // others usable.
        w->second = r.id = new_id(e);
        return STATUS_SUCCESS;
    }
    case request_disk_read:
    case request_disk_write:
    case request_volume_read: {
        auto* t = block_of<transfer_block>(data, length);
        return t ? transfer(function, *t, r) : STATUS_INVALID_PARAMETER;
    }
    case request_disk_info: {
        auto* b = block_of<driver_disk_info_block>(data, length);
        return b ? disk_info(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_disk_layout: {
        auto* b = block_of<two_words>(data, length);
        return b ? layout(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_disk_flush: {
        auto* id = block_of<le32>(data, length);
        sim_disk* d = id ? disk_of(*id, r) : nullptr;
        // Unlike in the other cases, a missing block and an unknown id get the same status here.
        if (!d) return STATUS_INVALID_HANDLE;
        return d->file.flush() ? STATUS_SUCCESS : STATUS_IO_DEVICE_ERROR;
    }
    case request_disk_hide_range: {
        auto* b = block_of<hide_range_block>(data, length);
        return b ? hide_range(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_volume_info: {
        auto* b = block_of<driver_volume_info_block>(data, length);
        return b ? volume_info(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_volume_write_counter: {
        auto* b = block_of<write_counter_block>(data, length);
        sim_volume* v = b ? volume_of(b->volume_id, r) : nullptr;
        if (!v) return b ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        // The low word comes first: a count of 0x100000005 gives the words 5 and 1.
        b->words[0] = static_cast<ULONG>(v->written);
        b->words[1] = static_cast<ULONG>(v->written >> 32);
        return STATUS_SUCCESS;
    }
    case request_volume_lock: {
        auto* w = block_of<two_words>(data, length);
        sim_volume* v = w ? volume_of(w->second, r) : nullptr;
        if (!v) return w ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        const ULONG mode = w->first;
        r.count = mode;
        if (mode != 1 && mode != 2 && mode != 4) return STATUS_INVALID_PARAMETER;
        // A busy volume refuses locks until its handles are closed. A lock on a volume that is
        // already locked succeeds and replaces the mode.
        if (v->busy) return STATUS_ACCESS_DENIED;
        v->locked = mode;
        return STATUS_SUCCESS;
    }
    case request_volume_unlock:
    case request_volume_close:
    case request_volume_close_handles: {
        auto* id = block_of<le32>(data, length);
        sim_volume* v = id ? volume_of(*id, r) : nullptr;
        if (!v) return id ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        if (function == request_volume_unlock) v->locked = 0;
        if (function == request_volume_close_handles) v->busy = false;
        // Only this id goes. The volume stays, with its lock and letter, and other ids for it
        // remain valid.
        if (function == request_volume_close) ids.erase(ULONG(*id));
        return STATUS_SUCCESS;
    }
    case request_partition_volume: {
        auto* b = block_of<partition_volume_block>(data, length);
        return b ? partition_volume(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_volume_set_letter: {
        auto* b = block_of<set_letter_block>(data, length);
        sim_volume* v = b ? volume_of(b->volume_id, r) : nullptr;
        if (!v) return b ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        char letter = static_cast<char>(b->letter);
        // Lower case is folded first, so d and D mean the same letter. Zero passes the range test
        // and takes the letter away.
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter && (letter < 'A' || letter > 'Z')) return STATUS_INVALID_PARAMETER;
        r.count = static_cast<ULONG>(letter);
        // The link changes for the running system and the database for later starts, so both calls
        // are needed.
        set_letter(static_cast<size_t>(v->number - 1), letter);
        store_letter(letter, v->disk, v->start);
        return STATUS_SUCCESS;
    }
    case request_volume_processes: {
        auto* b = block_of<processes_block>(data, length);
        return b ? processes(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_set_option: {
        auto* v = block_of<le32>(data, length);
        if (!v) return STATUS_INVALID_PARAMETER;
        option = *v;
        r.count = option;
        return STATUS_SUCCESS;
    }
    case request_snapshot_create: {
        auto* b = block_of<snapshot_create_block>(data, length);
        return b ? snapshot_create(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_snapshot_state: {
        auto* b = block_of<snapshot_state_block>(data, length);
        sim_snapshot* s = b ? snapshot_of(b->snapshot_id, r) : nullptr;
        if (!s) return b ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        // The flags come from the volume's settings, not from what has happened to this snapshot.
        b->flags = volumes[s->volume].knobs.snapshot_flags;
        return STATUS_SUCCESS;
    }
    case request_snapshot_start: {
        auto* b = block_of<snapshot_start_block>(data, length);
        return b ? snapshot_start(*b, r) : STATUS_INVALID_PARAMETER;
    }
    case request_snapshot_commit:
    case request_snapshot_log_reset: {
        auto* id = block_of<le32>(data, length);
        sim_snapshot* s = id ? snapshot_of(*id, r) : nullptr;
        if (!s) return id ? STATUS_INVALID_HANDLE : STATUS_INVALID_PARAMETER;
        if (function == request_snapshot_commit) {
            // start names the bitmap and the range, and watched cannot judge a sector without
            // them. From the commit on, writes to the volume save old contents and snapshot reads
            // are allowed.
            if (!s->started) return STATUS_INVALID_PARAMETER;
            s->committed = true;
            return STATUS_SUCCESS;
        }
        // A log that ran full has lost old contents: the snapshot cannot go on.
        ULONG size = 0;
        unsigned char* log = buffer_memory(s->log_buffer, size);
        // The flags are read from the shared buffer itself. A snapshot without attached log memory
        // has nothing to check and gets success.
        if (log && (log_view(log, size).flags() & log_unusable)) return STATUS_DISK_FULL;
        return STATUS_SUCCESS;
    }
    case request_snapshot_read: {
        auto* b = block_of<snapshot_read_block>(data, length);
        return b ? snapshot_read(*b, r) : STATUS_INVALID_PARAMETER;
    }
    default: return STATUS_INVALID_DEVICE_REQUEST;
    }
}

// ---------------------------------------------------------------- disks

bool simulator::core::read_sectors(const sim_disk& d, ULONGLONG sector, ULONG count, void* buffer) {
    return d.file.read(sector * d.config.sector, buffer, static_cast<std::size_t>(count) * d.config.sector);
}

// Tells whether the client's bitmap marks the unit that holds this volume sector. With 8 sectors
// per unit and first unit 100, sector 823 is in unit 102, which is bit 2 of byte 0.
bool simulator::core::watched(sim_snapshot& s, ULONG sector) {
    // Zero sectors per unit counts as one, which keeps the division valid.
    const ULONG per_unit = s.sectors_per_unit ? s.sectors_per_unit : 1;
    const ULONG unit = sector / per_unit;
    // The lower bound is tested first, because the unsigned subtraction would wrap for a unit
    // before the range.
    if (unit < s.first_unit || unit - s.first_unit >= s.unit_count) return false;
    const ULONG bit = unit - s.first_unit;
    ULONG size = 0;
    const unsigned char* bitmap = buffer_memory(s.bitmap_buffer, size);
    // Bits past the end of the buffer count as not watched, and so does everything while the
    // bitmap is detached.
    return bitmap && bit / 8 < size && (bitmap[bit / 8] >> (bit % 8) & 1);
}

// Before volume sectors [first, end) are overwritten: the watched ones not
// saved yet go into the snapshot's log, a run at a time.
void simulator::core::save_old_contents(sim_volume& v, sim_snapshot& s, ULONGLONG first, ULONGLONG end) {
    const sim_disk& d = *disks[v.disk];
    auto save = [&](ULONG run_first, ULONG run_count) {
        std::vector<unsigned char> old(static_cast<std::size_t>(run_count) * d.config.sector);
        read_sectors(d, v.start + run_first, run_count, old.data());
        // Marking the sectors keeps a second write from logging bytes that are already newer than
        // the snapshot. They are marked even when there is no log.
        for (ULONG i = 0; i < run_count; ++i) s.saved.insert(run_first + i);
        if (s.log) s.log->save(run_first, run_count, old.data());
    };
    ULONG run_first = 0, run_count = 0;
    // Sector numbers in the log and in the saved set have 32 bits, so the walk stops there. For a
    // write to watched sectors 10 to 15 with 12 already saved, the runs are 10 to 11 and 13 to 15.
    for (ULONGLONG sector = first; sector < end && sector <= 0xFFFFFFFFull; ++sector) {
        const ULONG s32 = static_cast<ULONG>(sector);
        if (watched(s, s32) && !s.saved.count(s32)) {
            if (!run_count) run_first = s32;
            ++run_count;
            continue;
        }
        if (run_count) save(run_first, run_count);
        run_count = 0;
    }
    // A run that reaches the end of the range is still open after the loop.
    if (run_count) save(run_first, run_count);
}

// Finds the volumes the range touches, counts the sectors written in each and saves old contents
// for their committed snapshots, then writes. That order matters: after the write the old bytes
// are gone.
bool simulator::core::write_sectors(size_t disk, ULONGLONG sector, ULONG count, const unsigned char* bytes) {
    const ULONGLONG end = sector + count;
    for (sim_volume& v : volumes) {
        if (v.disk != disk || end <= v.start || sector >= v.start + v.size) continue;
        // The range is cut to the volume and turned into volume sectors. For a volume at 2048, a
        // write of 16 sectors at 2040 covers its sectors 0 to 7, and the counter rises by 8.
        const ULONGLONG first = std::max(sector, v.start) - v.start;
        const ULONGLONG last = std::min(end, v.start + v.size) - v.start;
        v.written += last - first;
        for (auto& [id, e] : ids)
            if (e.kind == id_kind::snapshot && e.snapshot->committed &&
                e.snapshot->volume == static_cast<size_t>(v.number - 1))
                save_old_contents(v, *e.snapshot, first, last);
    }
    const sim_disk& d = *disks[disk];
    return d.file.write(sector * d.config.sector, bytes, static_cast<std::size_t>(count) * d.config.sector);
}

// Plays the part of another program writing to the volumes at moments the settings choose. request
// has already raised the counters, so they include the request about to run.
void simulator::core::run_foreign_writes(ULONG function) {
    for (sim_volume& v : volumes) {
        for (foreign_write& w : v.knobs.writes) {
            // A request number takes precedence; otherwise the count of this one function decides,
            // so 10#3 is due just before the third request 10 is carried out.
            const bool due = w.at_request ? w.at_request == request_count
                                          : w.function == function && function_counts[function] == w.nth;
            if (w.done || !due) continue;
            w.done = true;
            // The range is cut to the volume's last sector, and one that begins beyond it writes
            // nothing.
            const ULONGLONG last = std::min(w.last, v.size ? v.size - 1 : 0);
            if (w.first > last) continue;
            const ULONG count = static_cast<ULONG>(last - w.first + 1);
            std::vector<unsigned char> pattern(static_cast<std::size_t>(count) * disks[v.disk]->config.sector,
                                               w.pattern);
            // Going through write_sectors lets the write counter and the snapshots see this write
            // like a client's. The transfer limit and the bad sector lists do not apply to it.
            write_sectors(v.disk, v.start + w.first, count, pattern.data());
            if (log_file)
                log_file << "foreign write volume " << v.number << " sectors " << w.first << "-" << last
                         << " pattern " << hex(w.pattern) << '\n';
        }
    }
}

// Turns a volume read into disk sectors first, so that the later checks, the bad sector lists and
// zero_done all work in disk sectors. The done count is cleared at the start and set only after a
// full transfer.
NTSTATUS simulator::core::transfer(ULONG function, transfer_block& t, request_record& r) {
    t.done = 0;
    r.sector = t.sector;
    r.count = t.count;
    sim_disk* d = nullptr;
    size_t disk_index = 0;
    ULONGLONG first = t.sector;
    if (function == request_volume_read) {
        sim_volume* v = volume_of(t.id, r);
        if (!v) return STATUS_INVALID_HANDLE;
        // The second test catches a start so large that adding the count wraps around.
        if (first + t.count > v->size || first + t.count < first) return STATUS_INVALID_PARAMETER;
        disk_index = v->disk;
        first += v->start;
    } else {
        auto it = ids.find(t.id);
        r.id = t.id;
        if (it == ids.end() || it->second.kind != id_kind::disk) return STATUS_INVALID_HANDLE;
        disk_index = it->second.index;
    }
    d = disks[disk_index].get();
    const ULONG count = t.count;
    // A transfer that is too long is refused whole, not shortened, and marked so that the log line
    // shows it.
    if (count > max_transfer_sectors) {
        r.over_limit = true;
        return STATUS_INVALID_PARAMETER;
    }
    if (count == 0 || first + count > d->total || first + count < first) return STATUS_INVALID_PARAMETER;
    void* buffer = driver_memory(t.buffer);
    if (!buffer) return STATUS_INVALID_PARAMETER;
    // Reports success with 0 sectors done, so a caller sees this only if it checks the count as
    // well as the status. Only a transfer that begins exactly at this sector is affected.
    if (d->config.zero_done && *d->config.zero_done == first) return STATUS_SUCCESS;
    const auto& bad = function == request_disk_write ? d->config.bad_write : d->config.bad_read;
    // Finds the first bad sector at or after the start. With 100 and 105 bad, 4 sectors from 101
    // pass and 5 sectors fail; a failing transfer moves nothing, not even the good sectors before
    // the bad one.
    auto hit = bad.lower_bound(first);
    if (hit != bad.end() && *hit < first + count) return STATUS_DEVICE_DATA_ERROR;
    const bool ok = function == request_disk_write
                        ? write_sectors(disk_index, first, count, static_cast<const unsigned char*>(buffer))
                        : read_sectors(*d, first, count, buffer);
    if (!ok) return STATUS_IO_DEVICE_ERROR;
    t.done = count;
    return STATUS_SUCCESS;
}

NTSTATUS simulator::core::disk_info(driver_disk_info_block& b, request_record& r) {
    sim_disk* d = disk_of(b.id, r);
    if (!d) return STATUS_INVALID_HANDLE;
    // The caller's size is set aside because the block is cleared before it is filled.
    const ULONG size = b.info.size;
    const ULONG id = b.id;
    vsl_disk_info_block& i = b.info;
    std::memset(&i, 0, sizeof i);
    i.size = size;
    i.total_sectors = d->total;
    i.heads = d->config.heads;
    i.sectors_per_track = d->config.sectors;
    i.bytes_per_sector = d->config.sector;
    const int n = d->config.number;
    std::string model = d->config.model.empty() ? "SIM DISK " + std::to_string(n) : d->config.model;
    // One byte is left over in the cleared field, so a long model name is cut and still ends in a
    // zero.
    std::memcpy(i.model, model.data(), std::min(model.size(), sizeof i.model - 1));
    // Device names count from 0 while disks count from 1: disk 1 is \Device\Harddisk0\DR0.
    std::u16string name = wide("\\Device\\Harddisk" + std::to_string(n - 1) + "\\DR" + std::to_string(n - 1));
    std::memcpy(i.name, name.data(), name.size() * sizeof(char16_t));
    ULONG flags = d->config.valid ? disk_flag_valid : 0;
    if (d->config.bios_geometry) {
        flags |= disk_flag_bios_geometry;
        i.bios_cylinders = d->config.bios_geometry->first;
        i.bios_heads = d->config.bios_geometry->second;
    }
    if (!d->config.identification.empty()) {
        flags |= disk_flag_identification;
        std::memcpy(i.identification, d->config.identification.data(), d->config.identification.size());
    }
    i.flags = flags;
    i.bios_number = d->config.bios;
    b.id = id;
    return STATUS_SUCCESS;
}

// Notes the layout the client sends in the request's record, and the disk itself is not changed.
// The status comes from the settings or is success.
NTSTATUS simulator::core::layout(const two_words& b, request_record& r) {
    sim_disk* d = disk_of(b.first, r);
    if (!d) return STATUS_INVALID_HANDLE;
    // Address 0 means that no layout came with the request, which is not an error.
    if (ULONG address = b.second) {
        auto* memory = static_cast<const unsigned char*>(driver_memory(address));
        if (!memory) return STATUS_INVALID_PARAMETER;
        le32 count;
        std::memcpy(&count, memory, sizeof count);
        // Checked before the loop, so a wild count does not lead the copying far past the block.
        if (ULONG(count) > max_layout_entries) return STATUS_INVALID_PARAMETER;
        r.has_layout = true;
        for (ULONG k = 0; k < count; ++k) {
            layout_entry e;
            // Entries are copied out one by one, so the client's block needs no alignment.
            std::memcpy(&e, memory + layout_header_size + k * sizeof e, sizeof e);
            r.layout.push_back({e.start, e.length, e.hidden_sectors, e.type, e.boot, e.rewrite});
        }
        r.count = count;
    }
    // Decided after the layout is recorded, so a refusal set in the settings still leaves the
    // entries in the log.
    return d->config.layout_answer ? *d->config.layout_answer : STATUS_SUCCESS;
}

NTSTATUS simulator::core::hide_range(const hide_range_block& b, request_record& r) {
    sim_disk* d = disk_of(b.disk_id, r);
    if (!d) return STATUS_INVALID_HANDLE;
    r.sector = b.first;
    r.count = static_cast<ULONG>(ULONGLONG(b.count));
    // The flag of a range without a volume is its drive letter.
    char letter = static_cast<char>(b.flag);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // Only the mount database changes; a volume that is already present keeps its current letter.
    // Zero drops the entry for this place, and a flag that is neither zero nor a letter is
    // accepted without effect.
    if (letter == 0 || (letter >= 'A' && letter <= 'Z')) store_letter(letter, index_of(d), b.first);
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------- volumes

NTSTATUS simulator::core::volume_info(driver_volume_info_block& b, request_record& r) {
    sim_volume* v = volume_of(b.id, r);
    if (!v) return STATUS_INVALID_HANDLE;
    vsl_volume_info_block& i = b.info;
    // These fields are input and output at once, so the caller's values are read before the block
    // is cleared.
    const ULONG extent_address = i.extent_address;
    const ULONG extent_room = i.extent_size;
    const ULONG size = i.size;
    std::memset(&i, 0, sizeof i);
    i.size = size;
    i.value = v->knobs.value ? *v->knobs.value : static_cast<ULONG>(v->number);
    i.bytes_per_sector = disks[v->disk]->config.sector;
    i.total_sectors = v->size;
    std::u16string name = u"\\\\?\\" + v->dos_name();
    std::memcpy(i.name, name.data(), name.size() * sizeof(char16_t));
    i.letter = static_cast<unsigned char>(v->letter);
    i.state = v->knobs.state;
    const ULONG need = v->knobs.extents * static_cast<ULONG>(sizeof(vsl_extent));
    i.extent_size = need;
    // Without an address the caller learns the extent size it needs, and can ask again with a
    // buffer of that size. A buffer that is too small gets the same answer with an error, and the
    // other fields are filled in either case.
    if (!extent_address) return STATUS_SUCCESS;
    i.extent_address = extent_address;
    if (extent_room < need) return STATUS_BUFFER_TOO_SMALL;
    auto* extents = static_cast<unsigned char*>(driver_memory(extent_address));
    if (!extents) return STATUS_INVALID_PARAMETER;
    // A volume of several extents spreads over equal parts of its range.
    const ULONGLONG part = v->size / v->knobs.extents;
    const ULONGLONG first = v->knobs.extent_start ? *v->knobs.extent_start : v->start;
    for (ULONG k = 0; k < v->knobs.extents; ++k) {
        vsl_extent e{};
        // Counts from 1, like the index that opens a disk.
        e.disk_index = static_cast<ULONG>(v->disk + 1);
        e.start = first + k * part;
        // The last extent takes the remainder: 1001 sectors in 3 extents give 333, 333 and 335.
        e.length = k + 1 == v->knobs.extents ? v->size - k * part : part;
        std::memcpy(extents + k * sizeof e, &e, sizeof e);
    }
    return STATUS_SUCCESS;
}

// Gives an id for the volume at exactly this range of the disk and makes the volume if there is
// none. Asking again for the same range finds the same volume under a new id.
NTSTATUS simulator::core::partition_volume(partition_volume_block& b, request_record& r) {
    sim_disk* d = disk_of(b.disk_id, r);
    if (!d) return STATUS_INVALID_HANDLE;
    const size_t disk = index_of(d);
    const ULONGLONG start = b.start, size = b.size;
    r.sector = start;
    r.count = static_cast<ULONG>(size);
    if (size == 0 || start + size > d->total) return STATUS_INVALID_PARAMETER;
    auto found = std::find_if(volumes.begin(), volumes.end(), [&](const sim_volume& v) {
        return v.disk == disk && v.start == start && v.size == size;
    });
    if (found == volumes.end()) {
        add_volume(disk, start, size);
        found = volumes.end() - 1;
    }
    // Kept as an index, because add_volume may have moved the vector and left older pointers
    // behind.
    const size_t index = static_cast<size_t>(found - volumes.begin());
    // A letter counts only in upper case, and a volume that already has one keeps it.
    char letter = static_cast<char>(b.letter);
    // A letter given here is the volume's for this start of the system only.
    if (letter >= 'A' && letter <= 'Z' && !volumes[index].letter) set_letter(index, letter);
    sim_volume& v = volumes[index];
    b.value = v.knobs.value ? *v.knobs.value : static_cast<ULONG>(v.number);
    id_entry e{id_kind::volume};
    e.index = index;
    b.volume_id = new_id(e);
    return STATUS_SUCCESS;
}

NTSTATUS simulator::core::processes(processes_block& b, request_record& r) {
    sim_volume* v = volume_of(b.volume_id, r);
    if (!v) return STATUS_INVALID_HANDLE;
    std::u16string list;
    // Each name ends in a zero and one more zero ends the list: a.exe and b.exe take 13 units, 26
    // bytes. An empty list is a single zero.
    for (const std::string& p : v->knobs.processes) list += wide(p) + u'\0';
    list += u'\0';
    const ULONG bytes = static_cast<ULONG>(list.size() * sizeof(char16_t));
    void* out = driver_memory(b.buffer);
    // The room is read first, because the next line replaces it with the size needed. The caller
    // gets that size even when the buffer is too small, and can ask again.
    const ULONG room = b.size;
    b.size = bytes;
    if (!out || room < bytes) return STATUS_BUFFER_TOO_SMALL;
    std::memcpy(out, list.data(), bytes);
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------- snapshots

NTSTATUS simulator::core::snapshot_create(snapshot_create_block& b, request_record& r) {
    sim_volume* v = volume_of(b.volume, r);
    if (!v) return STATUS_INVALID_HANDLE;
    // A configured failure comes before the checks of the other ids, so it is reported even if
    // those are wrong.
    if (v->knobs.snapshot_fail) return v->knobs.snapshot_fail;
    auto find = [&](ULONG id, id_kind kind) -> id_entry* {
        auto it = ids.find(id);
        return it != ids.end() && it->second.kind == kind ? &it->second : nullptr;
    };
    id_entry* mutant = find(b.mutant_id, id_kind::mutant);
    id_entry* event = find(b.event_id, id_kind::event);
    if (!mutant || !event) return STATUS_INVALID_PARAMETER;
    auto s = std::make_shared<sim_snapshot>();
    s->volume = static_cast<size_t>(v->number - 1);
    // The handles themselves are copied, so the snapshot does not depend on the mutant and event
    // ids staying in the table.
    s->mutant = mutant->handle;
    s->event = event->handle;
    // The buffer is optional. Without one, overwritten sectors are still marked as saved, but
    // their contents are not logged.
    if (ULONG buffer = b.buffer_id) {
        ULONG size = 0;
        unsigned char* memory = buffer_memory(buffer, size);
        if (!memory) return STATUS_INVALID_PARAMETER;
        s->log_buffer = buffer;
        s->log = std::make_unique<driver_log>(memory, size, s->mutant, s->event);
    }
    id_entry e{id_kind::snapshot};
    e.snapshot = s;
    // The field that brought the volume's id takes the snapshot's id back. The request's record
    // keeps the volume id. Nothing enters the table before this point, so a refused create leaves
    // no id behind.
    b.volume = new_id(e);
    return STATUS_SUCCESS;
}

NTSTATUS simulator::core::snapshot_start(const snapshot_start_block& b, request_record& r) {
    sim_snapshot* s = snapshot_of(b.snapshot_id, r);
    if (!s) return STATUS_INVALID_HANDLE;
    auto it = ids.find(b.bitmap_buffer_id);
    if (it == ids.end() || it->second.kind != id_kind::buffer) return STATUS_INVALID_PARAMETER;
    const snapshot_start_parameters& p = b.parameters;
    // The parameters state their own size, and any other size than this structure's is refused.
    if (ULONG(p.size) != sizeof p) return STATUS_INVALID_PARAMETER;
    // The id is kept, not the memory, so watched sees the bitmap as it is at each write.
    s->bitmap_buffer = b.bitmap_buffer_id;
    s->first_unit = p.first_unit;
    s->sectors_per_unit = p.sectors_per_unit;
    s->unit_count = p.unit_count;
    s->started = true;
    r.sector = s->first_unit;
    r.count = s->unit_count;
    return STATUS_SUCCESS;
}

// Reads the volume as it is now. A sector overwritten since the commit comes back with its new
// contents, and the old ones have to be taken from the log.
NTSTATUS simulator::core::snapshot_read(snapshot_read_block& b, request_record& r) {
    sim_snapshot* s = snapshot_of(b.snapshot_id, r);
    if (!s) return STATUS_INVALID_HANDLE;
    sim_volume& v = volumes[s->volume];
    snapshot_read_request& q = b.request;
    q.done = 0;
    r.sector = q.first_sector;
    r.count = q.count;
    // Counted before the other checks, so a read refused further down also uses up its place in
    // the configured answers. A success status in that list lets the read go on as usual.
    const ULONG n = v.snapshot_reads++;
    if (n < v.knobs.read_answers.size() && !nt_success(v.knobs.read_answers[n]))
        return v.knobs.read_answers[n];
    if (!s->committed) return STATUS_INVALID_PARAMETER;
    const ULONGLONG first = q.first_sector;
    const ULONG count = q.count;
    const ULONG sector_size = disks[v.disk]->config.sector;
    if (count == 0 || first + count > v.size || first + count < first) return STATUS_INVALID_PARAMETER;
    // A read without a buffer only passes over the sectors.
    void* buffer = q.buffer ? driver_memory(q.buffer) : nullptr;
    // The product is taken in 64 bits so that it cannot wrap: 64 sectors of 512 bytes need room
    // for 32768.
    if (q.buffer && (!buffer || ULONGLONG(ULONG(q.bytes)) < ULONGLONG(count) * sector_size))
        return STATUS_INVALID_PARAMETER;
    const auto& zero_done = disks[v.disk]->config.zero_done;
    // The setting is in disk sectors, so the volume's start is added to compare. This return comes
    // before the sectors are marked, so a later write there still saves their old contents.
    if (zero_done && *zero_done == v.start + first) return STATUS_SUCCESS;
    if (buffer && !read_sectors(*disks[v.disk], v.start + first, count, buffer))
        return STATUS_IO_DEVICE_ERROR;
    // What the engine has read, with or without a buffer, it has handled:
    // a later write there needs no old contents kept.
    for (ULONGLONG sector = first; sector < first + count && sector <= 0xFFFFFFFFull; ++sector)
        s->saved.insert(static_cast<ULONG>(sector));
    // Set only here, so a read that fails reports 0 sectors done.
    q.done = count;
    q.second = 0;
    return STATUS_SUCCESS;
}

}  // namespace kortvel
