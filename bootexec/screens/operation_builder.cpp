/*
 * Turns each pending operation into the text of one screen by comparing the part before it with
 * the part after it. build_operation_screens walks the source, operation_screen_text writes the
 * title found by title_of and then the parameter lines, and the finished text goes to the screen
 * list with the operation's duration as its weight. Where the parts differ, a line can show both
 * values. The weights are scaled once the last screen is in the list.
 */
#include "bootexec/screens/operation_builder.h"

#include "base/partition_types.h"
#include "bootexec/messages/message_catalogue.h"
#include "bootexec/screens/file_system_name.h"
#include "bootexec/screens/label_text.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/size_text.h"
#include "bootexec/screens/type_text.h"

#include <cstring>

// Cylinder that holds the first sector, counted from 0; without a geometry (0 sectors per
// cylinder) the answer is 0 instead of a division by zero.
std::uint32_t operation_part::first_cylinder() const {
    std::uint32_t per = sectors_per_cylinder();
    return per ? begin / per : 0;
}

std::uint32_t operation_part::last_cylinder() const {
    std::uint32_t per = sectors_per_cylinder();
    // The sum is 64 bits wide so that a part ending past sector 0xFFFFFFFF does not wrap. end is
    // one past the last sector, hence end - 1: with 100 sectors per cylinder, begin 100 and size
    // 100 give 199 / 100 = 1, not 2.
    std::uint64_t end = std::uint64_t(begin) + size;
    return per && end ? static_cast<std::uint32_t>((end - 1) / per) : 0;
}

namespace {

// Operation codes as the model numbers them.
enum op : std::uint32_t {
    op_active = 2,
    op_context = 6,
    op_copy = 7,
    op_copy_create = 8,
    op_create = 9,
    op_delete = 10,
    op_clear_disk = 27,
    op_copy_disk = 29,
    op_copy_mbr = 30,
    op_hidden = 36,
    op_label = 39,
    op_lba_flag = 40,
    op_letter = 41,
    op_type = 48,
    op_wipe = 51,
    op_index = 53,
    op_clone = 55,
    op_format = 56,
    op_undelete = 74,
    op_backup_close = 79,
    op_backup_disk = 81,
    op_backup_part = 84,
};

// File-system kinds.
enum kind : std::uint32_t {
    kind_none = 0,
    kind_reiserfs = 1,
    kind_ext3 = 2,
    kind_ext2 = 3,
    kind_ntfs = 4,
    kind_fat16 = 5,
    kind_fat32 = 6,
    kind_swap = 7,
};

bool is_fat(std::uint32_t k) { return k == kind_fat16 || k == kind_fat32; }
bool is_ext(std::uint32_t k) { return k == kind_ext2 || k == kind_ext3; }

// Whether a type byte is the one a kind's partitions usually carry.
bool natural_type(std::uint32_t k, std::uint8_t type) {
    switch (k) {
    case kind_reiserfs:
    case kind_ext3:
    case kind_ext2: return type == ptype::linux_native;
    case kind_ntfs: return type == ptype::ntfs;
    case kind_fat16: return is_fat16_type(type);
    case kind_fat32: return is_fat32_type(type);
    case kind_swap: return type == ptype::linux_swap;
    // A part without a known file system has no usual type, so its type byte gets shown.
    default: return false;
    }
}

operation_title titled(message_key key, bool no_lines = false, bool passes = false) {
    return {true, key, no_lines, passes};
}

// Picks the title from three tests taken in order: moved, file system changed, resized. An unmoved
// target without a file system counts as converted only when the primary flag changes.
message_key context_title(const operation_part& a, const operation_part& b) {
    const std::uint32_t f0 = a.kind, f1 = b.kind;
    // On one disk both ends must change cylinder for a move. Cylinders 10-20 becoming 15-20 is
    // only a resize; 10-20 becoming 30-40 is a move and, with the span still 10, not a resize.
    bool moved = a.disk != b.disk ||
                 (a.first_cylinder() != b.first_cylinder() && a.last_cylinder() != b.last_cylinder());
    // Spans compare only when cylinders are equally large; then a shift inside a cylinder does not
    // count as a resize. Otherwise the sector counts decide.
    bool resized = a.bytes_per_cylinder() == b.bytes_per_cylinder()
                       ? a.last_cylinder() - a.first_cylinder() != b.last_cylinder() - b.first_cylinder()
                       : a.size != b.size;
    bool same_primary = a.primary == b.primary;
    if (moved) {
        if (f1 == kind_none) return message_key::TEXT_OP_CONTEXT_MOVE_NONE;
        if (f1 == f0)
            return resized ? message_key::TEXT_OP_CONTEXT_MOVE_RESIZE : message_key::TEXT_OP_CONTEXT_MOVE;
        return message_key::TEXT_OP_CONTEXT_MOVE_CONVERT;
    }
    if (f1 != kind_none && f1 != f0)
        return resized ? message_key::TEXT_OP_CONTEXT_CONVERT_RESIZE : message_key::TEXT_OP_CONTEXT_CONVERT;
    if (f1 != kind_none && resized)
        return same_primary ? message_key::TEXT_OP_CONTEXT_RESIZE
                            : message_key::TEXT_OP_CONTEXT_CONVERT_RESIZE;
    return same_primary ? message_key::TEXT_OP_CONTEXT_CHANGE : message_key::TEXT_OP_CONTEXT_CONVERT;
}

// The screen's text as it grows; numbers through a constant pattern only.
class text_builder {
public:
    text_builder& add(const char* text) {
        if (text) text_.append(text);
        return *this;
    }
    text_builder& add(message_key key) { return add(message_text(key)); }
    text_builder& number(std::uint32_t v) {
        nt_string digits;
        digits.format("%lu", static_cast<unsigned long>(v));
        return add(digits.ansi());
    }
    text_builder& letter(char c) {
        // 'C' shows as "C:" and no letter (0) as "-".
        char shown[3] = {c, ':', '\0'};
        return add(c ? shown : "-");
    }
    text_builder& line() { return add("\n"); }
    nt_string& text() { return text_; }

private:
    nt_string text_;
};

}  // namespace

operation_title title_of(std::uint32_t code, std::uint32_t parameter, const operation_part& a,
                         const operation_part& b) {
    const bool image = a.from_image;
    switch (code) {
    case op_active: return titled(message_key::TEXT_OP_ACTIVE);
    case op_context: return titled(context_title(a, b));
    case op_copy:
    case op_clone:
        if (image)
            return titled(b.kind == kind_none ? message_key::TEXT_OP_COPY_RESTORE_NONE
                                              : message_key::TEXT_OP_COPY_RESTORE);
        return titled(b.kind == kind_none ? message_key::TEXT_OP_COPY_NONE : message_key::TEXT_OP_COPY);
    case op_copy_create:
    case op_create: return titled(message_key::TEXT_OP_CREATE);
    case op_delete: return titled(message_key::TEXT_OP_DELETE);
    case op_clear_disk:
        // A nonzero parameter is the number of passes and makes this a wipe; 0 is a plain clear.
        return parameter ? titled(message_key::TEXT_OP_WIPE_DISK, true, true)
                         : titled(message_key::TEXT_OP_CLEAR_DISK, true);
    case op_copy_disk:
        return titled(image ? message_key::TEXT_OP_COPY_RESTORE_DISK : message_key::TEXT_OP_COPY_DISK, true);
    case op_copy_mbr:
        return titled(image ? message_key::TEXT_OP_COPY_RESTORE_MBR : message_key::TEXT_OP_COPY_MBR, true);
    case op_hidden:
        return titled(b.hidden ? message_key::TEXT_OP_HIDDEN_HIDE : message_key::TEXT_OP_HIDDEN_UNHIDE);
    case op_label: return titled(message_key::TEXT_OP_LABEL);
    case op_lba_flag:
        // The after part's type serves as the flag's new state here: nonzero means on.
        return titled(b.type ? message_key::TEXT_OP_LBA_ON : message_key::TEXT_OP_LBA_OFF, true);
    case op_letter: return titled(message_key::TEXT_OP_LETTER);
    case op_type: return titled(message_key::TEXT_OP_TYPE);
    case op_wipe:
        return titled(a.type ? message_key::TEXT_OP_WIPE_PARTITION : message_key::TEXT_OP_WIPE_UNALLOCATED,
                      false, true);
    case op_index: return titled(message_key::TEXT_OP_INDEX);
    case op_format: return titled(message_key::TEXT_OP_FORMAT);
    case op_undelete: return titled(message_key::TEXT_OP_UNDELETE);
    case op_backup_close: return titled(message_key::TEXT_OP_BACKUP_CLOSE);
    case op_backup_disk: return titled(message_key::TEXT_OP_BACKUP_DISK, true);
    case op_backup_part: return titled(message_key::TEXT_OP_BACKUP_PART);
    default: {
        // An unknown code gets no title and no parameter lines, but the screen still shows the
        // disk line when both disk numbers are nonzero.
        operation_title none;
        none.no_lines = true;
        return none;
    }
    }
}

nt_string operation_screen_text(std::uint32_t code, std::uint32_t parameter, const operation_part& a,
                                const operation_part& given_b, bool power_off) {
    // Taken from given_b, before b is given the source's kind below: otherwise the titles for a
    // target without a file system would be missed.
    const operation_title title = title_of(code, parameter, a, given_b);
    operation_part b = given_b;
    const label_text old_label = label_text_of(a.label, a.kind);
    label_text new_label = label_text_of(b.label, b.kind);
    // A copy or move without a file system of its own keeps the source's:
    // its kind, name and label show no change.
    if ((code == op_context || code == op_copy || code == op_clone) && b.kind == kind_none) {
        b.kind = a.kind;
        b.fat_type = a.fat_type;
        new_label = old_label;
    }

    text_builder out;
    if (title.has_title) out.add(title.key);
    out.line().line();
    // Without a disk number on both sides the text ends after the title and its two line feeds.
    if (!a.disk_num || !b.disk_num) return out.text();

    if (title.passes) out.add(message_key::TEXT_PARAM_PASSES).number(parameter).line();
    out.add(message_key::TEXT_PARAM_DISK);
    if (a.disk != b.disk && !a.from_image) out.number(a.disk_num).add(message_key::TEXT_PARAM_ARROW);
    out.number(b.disk_num).line();
    if (title.no_lines) return out.text();

    const std::uint32_t f0 = a.kind, f1 = b.kind;
    // FAT and NTFS sources get this line even without a letter, as "-"; other kinds only when
    // either part has one.
    if (f0 == kind_ntfs || is_fat(f0) || a.letter || b.letter) {
        out.add(message_key::TEXT_PARAM_LETTER).letter(a.letter);
        if (a.letter != b.letter && !(power_off && code == op_copy))
            out.add(message_key::TEXT_PARAM_ARROW).letter(b.letter);
        out.line();
    }
    if (a.type) {
        // The type byte is shown unless it is the usual one on both sides: ext3 to ext2, both with
        // the Linux native type, prints no type line.
        if (!(natural_type(f0, a.type) && natural_type(f1, b.type))) {
            out.add(message_key::TEXT_PARAM_TYPE).add(type_text_of(a.type).text).line();
            if (a.type != b.type)
                out.add(message_key::TEXT_PARAM_TYPE_NEW).add(type_text_of(b.type).text).line();
        }
        const char* old_name = file_system_name(f0, a.fat_type);
        const char* new_name = file_system_name(f1, b.fat_type);
        out.add(message_key::TEXT_PARAM_FS).add(old_name);
        // Names are compared, not kinds, because FAT12 and FAT16 share kind 5 and a change between
        // them must show. A missing name counts as empty, since strcmp needs two strings.
        if (f1 != kind_none && std::strcmp(old_name ? old_name : "", new_name ? new_name : "") != 0)
            out.add(message_key::TEXT_PARAM_ARROW).add(new_name);
        out.line();
    }
    if (label_characters(f0) || label_characters(f1)) {
        out.add(message_key::TEXT_PARAM_LABEL).add(old_label.text).line();
        // Compares the texts as shown: two labels that differ only in characters printed as "?"
        // count as the same.
        if (std::strcmp(old_label.text, new_label.text) != 0)
            out.add(message_key::TEXT_PARAM_LABEL_NEW).add(new_label.text).line();
    }
    const size_text old_size = size_text_of(a.size, a.sector_size);
    const size_text new_size = size_text_of(b.size, b.sector_size);
    out.add(message_key::TEXT_PARAM_SIZE).add(old_size.text);
    if (std::strcmp(old_size.text, new_size.text) != 0)
        out.add(message_key::TEXT_PARAM_ARROW).add(new_size.text);
    out.line();
    if (f1 == f0 && (is_ext(f0) || f0 == kind_ntfs || is_fat(f0)) && a.block != b.block) {
        out.add(is_ext(f0) ? message_key::TEXT_PARAM_BLOCK : message_key::TEXT_PARAM_CLUSTER)
            .add(size_text_of(a.block, a.sector_size).text)
            .add(message_key::TEXT_PARAM_ARROW)
            .add(size_text_of(b.block, b.sector_size).text)
            .line();
    }
    // A change between FAT16 and FAT32 also gets this line, unlike the cluster line above.
    if (is_fat(f0) && is_fat(f1) && a.fats != b.fats)
        out.add(message_key::TEXT_PARAM_FATS)
            .number(a.fats)
            .add(message_key::TEXT_PARAM_ARROW)
            .number(b.fats)
            .line();
    if (is_ext(f0) && is_ext(f1) && a.inode_bytes != b.inode_bytes) {
        out.add(message_key::TEXT_PARAM_INODE)
            .add(size_text_of(a.inode_bytes, 1).text)
            .add(message_key::TEXT_PARAM_ARROW)
            .add(size_text_of(b.inode_bytes, 1).text)
            .line();
    }
    if (f1 == f0 && a.root_entries != b.root_entries) {
        out.add(message_key::TEXT_PARAM_ROOT)
            .number(a.root_entries)
            .add(message_key::TEXT_PARAM_ARROW)
            .number(b.root_entries)
            .line();
    }
    return out.text();
}

// The source must be read in step: everything about the current operation is fetched before next
// moves on. Clearing first keeps screens of an earlier build out of the list.
void build_operation_screens(operation_source& source, bool power_off) {
    clear_operation_screens();
    source.start();
    while (source.more()) {
        const operation_part before = source.part(0);
        const operation_part after = source.part(1);
        std::uint32_t parameter = source.parameter();
        std::uint32_t code = source.code();
        std::uint32_t weight = source.duration();
        nt_string text = operation_screen_text(code, parameter, before, after, power_off);
        add_operation_screen(text.ansi(), weight);
        source.next();
    }
    // Needs the sum of all weights, so it waits for the last screen; it also leaves no screen
    // current, ready for the first close_bars.
    scale_operation_weights();
    source.finish();
}
