/*
 * Runs the engine's check of a mounted volume against a drive whose reads switch source midway.
 * snapshot_check_volume takes the volume out of the handler, and snapshot_process_partition builds
 * a snapshot_drive on its stack, gives it to the engine in a copied descriptor and copies the
 * result back. The drive's state is volume_: nonzero means reads go to the live volume, zero means
 * they go through the snapshot. The constructor takes the volume lock and StartSnapshot gives it
 * up. Failures are thrown as engine errors, which snapshot_process_partition turns into its
 * returned message.
 */
#include "diskmodel/nt/snapshot_drive.h"

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl.h"
#include "resizer/generic/drive.h"
#include "resizer/generic/iface.h"
#include "resizer/library/error.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace snapshot;

namespace snapshot_drive_messages {
const resizer::EngineMessage write_to_snapshot =
    resizer::InternalError<"attempt to write to snapshot", "generic/vistrelapi">();
const resizer::EngineMessage null_buffer =
    resizer::InternalError<"attempt to read to null buffer", "generic/vistrelapi">();
const resizer::EngineMessage started_twice =
    resizer::InternalError<"attempt to start snapshot twice", "generic/vistrelapi">();
const resizer::EngineMessage start_sector_too_big =
    resizer::InternalError<"start sector is too big", "generic/vistrelapi">();
const resizer::EngineMessage larger_than_volume =
    resizer::InternalError<"partition is larger then volume", "generic/iface">();
}  // namespace snapshot_drive_messages

namespace {

namespace m = snapshot_drive_messages;

constexpr std::uint32_t fixed_sectors = 63;
// Zero-based, so there are 16 heads; fixed_sectors is a count and is used as it stands.
constexpr std::uint32_t fixed_last_head = 15;
// A volume too large for 32-bit sectors ends one short of the all-ones value.
constexpr std::uint32_t largest_last_sector = 0xFFFFFFFE;
// Cannot be mistaken for a real sector, because last_sector stops at 0xFFFFFFFE.
constexpr std::uint32_t no_sector = 0xFFFFFFFF;
constexpr ULONG snapshot_lock_mode = 2;

}  // namespace

snapshot_drive::snapshot_drive(khandle volume, khandle snapshot_handle)
    : volume_(volume), snapshot_(snapshot_handle), locked_volume_(0) {
    vsl_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (!nt_success(vsl_volume_info(volume, &info))) resizer::Throw(resizer::msg::SnapshotFailed);
    sector_size = info.bytes_per_sector;
    const ULONGLONG total = info.total_sectors;
    // A total of 20000 gives 19999, and an empty volume gives 0 instead of wrapping round.
    last_sector =
        total > 0xFFFFFFFFull ? largest_last_sector : static_cast<std::uint32_t>(total ? total - 1 : 0);
    geometry.sector = fixed_sectors;
    geometry.head = fixed_last_head;
    // The zero-based number of the last cylinder: for last_sector 1999999, 1999999 / 16 / 63 =
    // 1984.
    geometry.cylinder = last_sector / (fixed_last_head + 1) / fixed_sectors;

    if (!snapshot_) {
        snapshot_create_block block{};
        block.volume = volume;
        if (!nt_success(vsl_snapshot_create(&block))) resizer::Throw(resizer::msg::SnapshotFailed);
        snapshot_ = block.snapshot;
        owns_snapshot_ = true;
    }
    if (!nt_success(vsl_snapshot_lock(snapshot_))) {
        // The destructor does not run when a constructor throws, so a snapshot created above must
        // be released here.
        if (owns_snapshot_) vsl_release(snapshot_);
        resizer::Throw(resizer::msg::SnapshotFailed);
    }
    locked_volume_ = volume;
}

snapshot_drive::~snapshot_drive() {
    // A drive whose snapshot never started still holds the volume's lock.
    if (locked_volume_) vsl_volume_unlock(locked_volume_);
    // A snapshot handle passed in by the caller is left open.
    if (owns_snapshot_) vsl_release(snapshot_);
}

bool snapshot_drive::transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (op != resizer::kDriveRead) resizer::Throw(m::write_to_snapshot);
    if (count == 0) return true;
    if (!started()) {
        if (!buffer) resizer::Throw(m::null_buffer);
        // Before the start the whole run is read in one call, so it either succeeds completely or
        // throws.
        if (!nt_success(vsl_volume_read(volume_, lba, count, buffer)))
            resizer::Throw(resizer::msg::ReadError);
        done = count;
        return true;
    }
    auto* at = static_cast<unsigned char*>(buffer);
    ULONGLONG sector = lba;
    std::uint32_t left = count;
    // The snapshot may answer with fewer sectors than asked. If 100 sectors from 1000 bring back
    // 60, the next request asks for 40 from 1060. A null buffer is accepted here and goes out with
    // a byte count of 0.
    while (left) {
        transient_address address(at);
        snapshot_read_request q{};
        q.size = sizeof q;
        q.buffer = address.value();
        q.bytes = at ? left * sector_size : 0;
        q.first_sector = sector;
        q.count = left;
        // An answer of no sectors would loop for ever, and one above the request would wrap left
        // round.
        if (!nt_success(vsl_snapshot_read(snapshot_, &q)) || ULONG(q.done) == 0 || ULONG(q.done) > left)
            resizer::Throw(resizer::msg::SnapshotFailed);
        const ULONG got = q.done;
        left -= got;
        sector += got;
        if (at) at += static_cast<std::size_t>(got) * sector_size;
    }
    done = count;
    return true;
}

std::uint32_t snapshot_drive::StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                            std::uint32_t unit_count, const std::uint32_t* words) {
    if (started()) resizer::Throw(m::started_twice);
    // The unit bitmap is read as bytes: bit i of the run is unit i.
    const std::uint32_t bytes = (unit_count + 7) / 8;
    // Declared at this level because the start request below points into it.
    std::vector<unsigned char> bitmap;
    if (words) {
        // Ten units take (10 + 7) / 8 = 2 bytes, the low byte of words[0] and then the next one
        // up; shifting gives this order whatever the machine's own.
        bitmap.resize(bytes);
        for (std::uint32_t i = 0; i < bytes; ++i)
            bitmap[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    transient_address address(words ? bitmap.data() : nullptr);
    snapshot_start_parameters p{};
    p.size = sizeof p;
    p.bitmap = address.value();
    p.first_unit = first_unit;
    p.sectors_per_unit = sectors_per_unit;
    p.unit_count = unit_count;
    p.bitmap_bytes = words ? bytes : 0;
    // The order matters, and the first failure stops the chain. Both handles then stay set, so
    // started() remains false and the destructor still unlocks the volume.
    if (!nt_success(vsl_snapshot_start(snapshot_, &p)) || !nt_success(vsl_snapshot_commit(snapshot_)) ||
        !nt_success(vsl_snapshot_unlock(snapshot_)))
        resizer::Throw(resizer::msg::SnapshotFailed);
    locked_volume_ = 0;
    // This makes started() true and turns later reads to the snapshot.
    volume_ = 0;
    return 0;
}

std::uint32_t snapshot_drive::NextChangedSector() {
    if (!started()) return no_sector;
    snapshot_next_block next{};
    next.size = sizeof next;
    if (!nt_success(vsl_snapshot_next(snapshot_, &next))) resizer::Throw(resizer::msg::SnapshotFailed);
    if (!(ULONG(next.flags) & snapshot_next_found)) return no_sector;
    const ULONGLONG sector = next.sector;
    // The check also ensures that the narrowing below loses nothing.
    if (sector > last_sector) resizer::Throw(m::start_sector_too_big);
    return static_cast<std::uint32_t>(sector);
}

const resizer::EngineMessage* snapshot_process_partition(resizer::PartitionDescriptor* descriptor,
                                                         khandle volume) {
    resizer::PartitionDescriptor copy;
    std::memcpy(static_cast<void*>(&copy), descriptor, sizeof copy);
    const resizer::EngineMessage* message = nullptr;
    try {
        snapshot_drive drive(volume, 0);
        // With last_sector 19999, a partition of 20000 sectors passes and one of 20001 is refused.
        if (std::uint64_t{copy.size} > std::uint64_t{drive.last_sector} + 1)
            resizer::Throw(m::larger_than_volume);
        // The drive presents the volume from its sector 0.
        copy.drive = &drive;
        copy.begin = 0;
        message = resizer::process_guarded(resizer::kOpenSource | resizer::kFullCheck | resizer::kSnapshot,
                                           nullptr, &copy, &copy, nullptr);
    } catch (const resizer::Error& e) {
        message = e.message();
    }
    if (message &&
        (message->code == resizer::msg::SnapshotFailed.code || message->code == resizer::msg::Canceled.code))
        return message;
    // The copy still points to the drive destroyed at the end of the try block, so the caller's
    // drive and start must be put back before it is written out.
    copy.drive = descriptor->drive;
    copy.begin = descriptor->begin;
    if (message) {
        // After any other message the results of the run do not count, and the caller finds the
        // message in the descriptor.
        copy.detect = 0;
        copy.check = 0;
        copy.message = message;
    }
    std::memcpy(static_cast<void*>(descriptor), &copy, sizeof copy);
    return message;
}

const resizer::EngineMessage* snapshot_check_volume(resizer::PartitionDescriptor* descriptor,
                                                    vol_handler& handler) {
    // The handler's pointer is the driver's handle itself, converted by value and not
    // dereferenced.
    const auto volume = static_cast<khandle>(reinterpret_cast<std::uintptr_t>(handler.volume()));
    return snapshot_process_partition(descriptor, volume);
}
