/*
 * Turns the model's pending operations into plain values through get and set codes. A walk runs
 * from start, through more and next, to finish, which sets the mode from start back to 0. The
 * object holds no state of its own, so part leaves its selection and its current disk set in the
 * model.
 */
#include "bootexec/textmode/model_operations.h"

#include "diskmodel/diskmodel.h"

namespace {

std::uint32_t get(api_code code) { return static_cast<std::uint32_t>(da_get(code)); }

}  // namespace

void model_operation_source::start() {
    da_set(api_op_mode, 1);
    da_set(api_op_next, 0);
}

bool model_operation_source::more() { return da_get(api_op_next) != 0; }

void model_operation_source::next() { da_set(api_op_next, 1); }

void model_operation_source::finish() { da_set(api_op_mode, 0); }

operation_part model_operation_source::part(unsigned which) {
    da_set(api_op_part, which ? 1 : 0);
    operation_part p;
    p.disk = get(api_disk);
    da_set(api_cur_disk, p.disk);
    p.from_image = da_get(api_computer_archive) != 0;
    p.kind = get(api_fs);
    p.primary = da_get(api_primary) != 0;
    // The model gives the highest head number: 254 makes 255 heads.
    p.heads = get(api_max_head) + 1;
    p.sectors = get(api_max_sect);
    p.sector_size = get(api_sector_size);
    p.begin = get(api_begin);
    p.size = get(api_size);
    p.hidden = get(api_hidden);
    p.type = static_cast<std::uint8_t>(da_get(api_type));
    p.disk_num = get(api_disk_num);
    std::uint32_t letter = get(api_letter);
    // The range is checked on all 32 bits, so 0x143 gives 0, not the 'C' of its low byte.
    p.letter = letter >= 'C' && letter <= 'Z' ? static_cast<char>(letter) : 0;
    p.fat_type = get(api_fat_type);
    p.label = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(da_get(api_label)));
    p.block = get(api_block);
    p.fats = get(api_fats);
    p.inode_bytes = get(api_inode_bytes);
    p.root_entries = get(api_root_entries);
    return p;
}

std::uint32_t model_operation_source::code() { return get(api_op_code); }
std::uint32_t model_operation_source::parameter() { return get(api_parameter); }
std::uint32_t model_operation_source::duration() { return get(api_op_duration); }
