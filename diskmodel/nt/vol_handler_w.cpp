/*
 * Turns the operations of a volume handler into calls to the snapshot client; apart from mounting,
 * they send nothing while the handle is 0. Each handler keeps its own handle, letter, value and
 * name, while a shared object decides when the client's handle is released, so copies can go in
 * any order. Closing or dismounting ends the volume first, then zeroes the shared handle, then
 * detaches this handler.
 */
#include "diskmodel/nt/vol_handler_w.h"

#include "platform/nt/snapshot/vsl.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"

#include <cstring>

using namespace snapshot;

namespace {

constexpr size_t name_characters = 256;

enum : ULONG { lock_shared = 1, lock_variant_mode = 2, lock_exclusive = 4 };

// Fails without asking the driver when the handle is 0. The block is zeroed and given its size
// before the call.
bool read_info(khandle volume, vsl_volume_info_block& info) {
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    return volume && nt_success(vsl_volume_info(volume, &info));
}

}  // namespace

vol_handler_w::vol_handler_w() = default;

vol_handler_w::volume_object::~volume_object() {
    // A zero handle means the volume was already closed or released, so it is not released a
    // second time.
    if (handle) vsl_release(handle);
}

vol_handler_w::vol_handler_w(khandle volume, const vsl_volume_info_block& info)
    : value_(info.value), handle_(volume), letter_(info.letter) {
    if (volume) object_ = std::make_shared<volume_object>(volume);
    take_name(info);
}

vol_handler_w::vol_handler_w(vol_handler_w& source, bool copy)
    : vol_handler(source),
      value_(source.value_),
      handle_(source.handle_),
      letter_(source.letter_),
      name_(source.name_),
      object_(source.object_) {
    (void)copy;
}

vol_handler_w::~vol_handler_w() = default;

void vol_handler_w::object_gone() {
    // The handle is zeroed before this share is dropped; otherwise the last sharer's destructor
    // would release it again.
    if (object_) object_->handle = 0;
    object_.reset();
}

void vol_handler_w::take_name(const vsl_volume_info_block& info) {
    name_.clear();
    // Stops at the first zero or after 256 characters, so a name without a terminator still ends.
    for (size_t i = 0; i < name_characters && info.name[i]; ++i)
        name_.push_back(static_cast<wchar_t>(info.name[i]));
}

vol_handler* vol_handler_w::clone() { return new vol_handler_w(*this, true); }

void* vol_handler_w::volume() { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle_)); }

uint32_t vol_handler_w::volume_status() {
    vsl_volume_info_block info;
    return read_info(handle_, info) ? ULONG(info.state) : 0;
}

void vol_handler_w::close_volume() {
    if (handle_) vsl_release(handle_);
    object_gone();
    detach_volume();
}

void vol_handler_w::mount(partition_holder* holder) {
    // Only a disk that is also a driver_disk has a driver handle; for others, and for a null
    // holder, the handler stays as it was.
    auto* disk = holder ? dynamic_cast<driver_disk*>(holder->disk) : nullptr;
    if (!disk) return;
    ULONG value = value_;
    khandle volume = 0;
    if (!nt_success(vsl_partition_volume(disk->driver_handle(), holder->start, holder->size, letter_, value,
                                         0, 0, volume)))
        return;
    handle_ = volume;
    value_ = value;
    // Replacing the object drops this handler's share of an earlier volume, which is released if
    // no copy still holds it.
    object_ = std::make_shared<volume_object>(volume);
}

void vol_handler_w::dismount() {
    // Closing destroys the driver's volume object and the client's.
    if (handle_) vsl_volume_close(handle_);
    object_gone();
    detach_volume();
}

std::unique_ptr<char[]> vol_handler_w::holding_processes() {
    if (!handle_) return nullptr;
    ULONG size = 0;
    // The first call passes no buffer and only learns the size.
    vsl_volume_processes(handle_, size, nullptr);
    if (size == 0) return nullptr;
    // Rounds up to whole UTF-16 units and adds a zeroed terminator: 25 bytes become 26, and 28 are
    // allocated. The driver is told 26, so the terminator stays untouched.
    size = (size + 1) & ~1u;
    std::unique_ptr<char[]> buffer(new char[size + 2]());
    ULONG room = size;
    if (!nt_success(vsl_volume_processes(handle_, room, buffer.get()))) return nullptr;
    return buffer;
}

const wchar_t* vol_handler_w::volume_path() {
    // Cleared first, so a failed read yields null instead of an old name.
    name_.clear();
    vsl_volume_info_block info;
    if (read_info(handle_, info)) take_name(info);
    return cached_path();
}

uint64_t vol_handler_w::write_counter() {
    if (!handle_) return 0;
    ULONG words[6] = {};
    if (!nt_success(vsl_volume_write_counter(handle_, words))) return 0;
    // The second word is the high half: words 5 and 1 give 0x100000005.
    return uint64_t{words[1]} << 32 | words[0];
}

bool vol_handler_w::lock(ULONG mode) { return !handle_ || nt_success(vsl_volume_lock(handle_, mode)); }

bool vol_handler_w::lock_variant() { return lock(lock_variant_mode); }

bool vol_handler_w::try_lock() { return lock(lock_shared); }

bool vol_handler_w::try_lock_exclusive() { return lock(lock_exclusive); }

void vol_handler_w::apply_letter() {
    if (handle_) vsl_volume_set_letter(handle_, letter_);
}

void vol_handler_w::close_open_handles() {
    if (handle_) vsl_volume_close_handles(handle_);
}

void vol_handler_w::release_lock() {
    if (handle_) vsl_volume_unlock(handle_);
}

void vol_handler_w::detach_volume() {
    handle_ = 0;
    value_ = 0;
}
