/*
 * Turns the model's pending operations into a doubly linked list of formatted texts with weights,
 * and keeps a cursor over it. buildOperationList walks the model, takes two snapshots of each
 * operation, and lets describe_operation choose the pattern and arguments. Formatting waits until
 * the whole walk is done, because each text contains the number of operations and each weight is
 * scaled by the sum of them. The cursor is held in three atomics: a position counted from 1, with
 * 0 before the first entry, the current entry, and the weight of the entries before it.
 */
#include "framework/operation_list.h"

#include <limits>
#include <memory>
#include <unicode/msgfmt.h>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/display_messages.h"
#include "framework/text_markup.h"
#include "framework/partition_texts.h"
#include "resizer/generic/kinds.h"

OperationList operationList;
FXuint operationCount = 0;
FXuint operationWeightTotal = 0;
FXuint operationWeightDivisor = 1;
std::atomic<FXuint> operationListIndex{0};
std::atomic<OperationListEntry*> operationListCurrent{nullptr};
std::atomic<FXuint> operationListWeightBefore{0};

namespace {

namespace msg = display_message;

// The list is emptied at exit.
struct list_at_exit {
    // Static objects are destroyed in reverse order of construction, so this runs while
    // operationList, defined above it, still exists.
    ~list_at_exit() { clearOperationList(); }
} emptied_at_exit;

// Keeps the low 32 bits only, so it must not be used for values that carry a pointer.
std::uint32_t get32(std::uint32_t code) { return std::uint32_t(model_get(code)); }

// What an operation shows of one of its two holders.
struct snapshot {
    std::uint32_t disk = 0;
    bool archive = false;
    std::int32_t kind = 0;
    bool primary = false;
    std::uint64_t cylinder_bytes = 0;
    std::uint64_t start_cylinder = 0;
    std::uint64_t end_cylinder = 0;
    std::uint32_t hidden = 0;
    std::uint8_t type = 0;
    FXWString type_name;
    std::uint32_t disk_num = 0;
    char16_t letter = 0;
    FXWString letter_text;
    FXWString kind_text;
    FXWString label_text;
    std::uint64_t bytes = 0;
    FXWString size_text;
    std::uint64_t cluster_bytes = 0;
    std::uint32_t fats = 0;
    std::uint32_t inode_bytes = 0;
    std::uint32_t root_entries = 0;
    std::uint32_t user_property = 0;
};

// Sectors beyond 32 bits do not fit lba_to_chs and are divided out directly. The geometry must
// have a nonzero sector count, which read_snapshot checks before calling.
std::uint64_t cylinder_of(std::uint64_t sector, const chs_address& geometry) {
    if (sector <= std::numeric_limits<std::uint32_t>::max())
        return lba_to_chs(std::uint32_t(sector), geometry).cylinder;
    return sector / (std::uint64_t(geometry.sector) * head_count(geometry));
}

// Reads the snapshot that op_part chose. unit is the operation's size unit
// so far: the larger of the two sizes decides it.
void read_snapshot(snapshot& s, std::uint32_t code, int& unit) {
    // A user operation supplies only its property number; its other snapshot fields keep their
    // defaults.
    if (code != api_user_property) {
        s.disk = get32(api_disk);
        // Makes this holder's disk the current one before the geometry and the remaining values
        // are read.
        model_set(api_cur_disk, s.disk);
        s.archive = get32(api_computer_archive) != 0;
        s.kind = std::int32_t(get32(api_fs));
        s.primary = get32(api_primary) != 0;
        chs_address geometry;
        geometry.cylinder = get32(api_max_cyl);
        geometry.head = std::uint8_t(model_get(api_max_head));
        geometry.sector = std::uint8_t(model_get(api_max_sect));
        std::uint64_t sector_size = get32(api_sector_size);
        s.cylinder_bytes = std::uint64_t(head_count(geometry)) * geometry.sector * sector_size;
        std::uint32_t begin = get32(api_begin);
        std::uint32_t size = get32(api_size);
        if (s.disk != 0 && geometry.sector != 0) {
            s.start_cylinder = cylinder_of(begin, geometry);
            // The last sector is begin + size - 1, so a partition ending on a cylinder boundary is
            // not counted into the next cylinder. The sum is made in 64 bits: 4000000000 +
            // 1000000000 would wrap in 32. An empty range ends where it starts.
            s.end_cylinder = size ? cylinder_of(std::uint64_t(begin) + size - 1, geometry) : s.start_cylinder;
        }
        s.hidden = get32(api_hidden);
        s.type = std::uint8_t(model_get(api_type));
        s.type_name = partitionTypeName(s.type);
        s.disk_num = get32(api_disk_num);
        std::uint32_t letter = get32(api_letter) & 0xFFFF;
        // Letters outside C to Z count as no letter and are shown as a dash.
        s.letter = letter >= 'C' && letter <= 'Z' ? char16_t(letter) : 0;
        if (s.letter) {
            s.letter_text.append(s.letter);
            s.letter_text.append(u':');
        } else {
            s.letter_text = u"-";
        }
        if (const char16_t* k = partitionKindText(s.kind, 16)) s.kind_text = k;
        // The label field is the one value read as a whole 64-bit pointer.
        s.label_text =
            volumeLabelBytesText(reinterpret_cast<const std::uint8_t*>(uintptr_t(model_get(api_label))), s.kind);
        // sector_size is 64 bits wide, so 8388608 sectors of 512 bytes give 4294967296 rather than
        // wrapping to 0. size_text is left empty here, because the unit is final only after both
        // snapshots.
        s.bytes = sector_size * size;
        unit = size_unit_for_value(double(s.bytes), unit);
        // The block size is counted in sectors: 8 sectors of 512 bytes make 4096.
        s.cluster_bytes = std::uint64_t(get32(api_block)) * sector_size;
        s.fats = get32(api_fats);
        s.inode_bytes = get32(api_inode_bytes);
        s.root_entries = get32(api_root_entries);
    }
    s.user_property = get32(api_user_property);
}

// A move, resize or conversion of a partition.
std::uint32_t context_title(const snapshot& a, const snapshot& b) {
    // Lengths in cylinders are comparable only when both disks have cylinders of the same size;
    // otherwise the byte sizes are compared.
    bool size_changed = a.cylinder_bytes == b.cylinder_bytes
                            ? a.end_cylinder - a.start_cylinder != b.end_cylinder - b.start_cylinder
                            : a.bytes != b.bytes;
    // On the same disk both ends must differ. Cylinders 10-19 becoming 20-29 is a move with the
    // size unchanged, while 10-19 becoming 10-24 is a resize only.
    bool moved = a.disk != b.disk || (a.start_cylinder != b.start_cylinder && a.end_cylinder != b.end_cylinder);
    bool same_primary = a.primary == b.primary;
    if (moved) {
        if (b.kind == 0) return msg::title_moved_no_kind;
        // A new kind takes precedence over a new size, so a partition moved, converted and resized
        // gets the converted title.
        if (a.kind != b.kind) return msg::title_moved_converted;
        return size_changed ? msg::title_moved_resized : msg::title_moved;
    }
    if (b.kind == 0) return same_primary ? msg::title_context_same : msg::title_context_primary_changed;
    // A conversion at the same size shares its title with a change of the primary state.
    if (a.kind != b.kind) return size_changed ? msg::title_context_converted : msg::title_context_primary_changed;
    if (size_changed) return same_primary ? msg::title_resized : msg::title_context_converted;
    return same_primary ? msg::title_context_same : msg::title_context_primary_changed;
}

enum class form { full, short_form, disk };

// One entry whose text is formatted once the number of entries is known.
struct pending_entry {
    std::uint32_t pattern = msg::operation_full;
    std::vector<icu::Formattable> arguments;
    FXuint weight = 0;
};

// The casts in these helpers select one Formattable constructor; an unsigned 64-bit value would be
// ambiguous among its numeric ones.
icu::Formattable number(std::uint64_t v) { return icu::Formattable(int64_t(v)); }
icu::Formattable flag(bool v) { return icu::Formattable(int32_t(v ? 1 : 0)); }
icu::Formattable text(const icu::UnicodeString& s) { return icu::Formattable(s); }

// Only the full form goes through format_message; the short and disk forms use ICU's
// MessageFormat. A formatting error gives an empty text, and the entry still joins the list with
// its weight.
FXWString format_entry(const pending_entry& e) {
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = displayString(e.pattern);
    if (e.pattern == msg::operation_full) {
        format_message(pattern, e.arguments.data(), int32_t(e.arguments.size()), out, status);
    } else {
        icu::MessageFormat format(pattern, icu::Locale::getDefault(), status);
        icu::FieldPosition ignore;
        if (U_SUCCESS(status)) format.format(e.arguments.data(), int32_t(e.arguments.size()), out, ignore, status);
    }
    return U_SUCCESS(status) ? FXWString(out) : FXWString();
}

// Reads the duration and the parameter straight from the model, so it must run before the walk
// advances to the next operation. It may also change b, as the kind, its text and the label can be
// taken over from a.
pending_entry describe_operation(std::uint32_t number_in_list, std::uint32_t code, snapshot& a, snapshot& b) {
    pending_entry e;
    e.weight = get32(api_op_duration);
    FXWString title;
    if (code == api_user_property) {
        auto it = findUserOperation(b.user_property);
        // An unregistered user operation keeps an empty title.
        if (it != userOperations().end()) (*it)->describe(title);
        e.pattern = msg::operation_short;
        // In all three forms argument 1 is an empty placeholder, which buildOperationList replaces
        // with the number of operations.
        e.arguments = {number(number_in_list), text(FXWString()), text(title)};
        return e;
    }
    std::uint32_t parameter = get32(api_parameter);
    form f = form::full;
    bool keep_kind = false;
    bool wipe_mark = false;
    std::uint32_t t = 0;
    switch (code) {
    case api_active: t = msg::title_active; break;
    case api_context:
        // The title is chosen while b still has its own kind, because kind 0 selects separate
        // titles. The takeover from a happens after the switch.
        t = context_title(a, b);
        keep_kind = true;
        break;
    case api_copy:
    case api_clone:
        if (a.archive)
            t = b.kind ? msg::title_restore : msg::title_restore_no_kind;
        else
            t = b.kind ? msg::title_copy : msg::title_copy_no_kind;
        keep_kind = true;
        break;
    case api_copy_create:
    case api_create: t = msg::title_create; break;
    case api_delete: t = msg::title_delete; break;
    case api_clear_disk:
        wipe_mark = parameter != 0;
        t = wipe_mark ? msg::title_clear_disk_wipe : msg::title_clear_disk;
        f = form::disk;
        break;
    case api_copy_disk:
        t = a.archive ? msg::title_restore_disk : msg::title_copy_disk;
        f = form::disk;
        break;
    case api_copy_mbr:
        t = a.archive ? msg::title_restore_mbr : msg::title_copy_mbr;
        f = form::disk;
        break;
    case api_hidden:
        t = b.hidden == 2 ? msg::title_hide_2 : b.hidden == 0 ? msg::title_unhide : msg::title_hide;
        break;
    case api_label: t = msg::title_label; break;
    case api_lba_flag:
        // The type of the second holder decides between on and off.
        t = b.type ? msg::title_lba_on : msg::title_lba_off;
        f = form::disk;
        break;
    case api_letter: t = msg::title_letter; break;
    case api_type: t = msg::title_type; break;
    case api_wipe:
        // A first holder of type 0 gets the title for free space.
        t = a.type ? msg::title_wipe_partition : msg::title_wipe_free;
        wipe_mark = true;
        break;
    case api_index: t = msg::title_index; break;
    case api_format: t = msg::title_format; break;
    case api_undelete: t = msg::title_undelete; break;
    case api_backup_close:
        t = msg::title_backup_close;
        f = form::short_form;
        break;
    case api_backup_disk:
        t = msg::title_backup_disk;
        f = form::disk;
        break;
    case api_backup_part: t = msg::title_backup_part; break;
    default: break;
    }
    // A code the switch does not handle leaves t at 0 and produces the full form with an empty
    // title.
    if (t) title = displayString(t);
    // With the kind and label taken from a, the flags for a changed kind and a changed label come
    // out as 0 instead of reporting a change to nothing.
    if (keep_kind && b.kind == 0) {
        b.kind = a.kind;
        b.kind_text = a.kind_text;
        b.label_text = a.label_text;
    }
    // An archive as the source does not count as another disk.
    bool other_disk = a.disk != b.disk && !a.archive;
    if (f == form::short_form) {
        e.pattern = msg::operation_short;
        e.arguments = {number(number_in_list), text(FXWString()), text(title)};
        return e;
    }
    if (f == form::disk) {
        e.pattern = msg::operation_disk;
        e.arguments = {number(number_in_list), text(FXWString()), text(title),     number(a.disk_num),
                       flag(other_disk),         number(b.disk_num), number(parameter), flag(wipe_mark)};
        return e;
    }
    using namespace resizer;
    // The pattern addresses the arguments by position, so their order must match its numbering.
    // Most values come as a pair followed by a flag that tells whether they differ.
    FXWString cluster_a, cluster_b, inode_a, inode_b;
    format_size(cluster_a, double(a.cluster_bytes), 1, -1);
    format_size(cluster_b, double(b.cluster_bytes), 1, -1);
    format_size(inode_a, double(a.inode_bytes), 0, -1);
    format_size(inode_b, double(b.inode_bytes), 0, -1);
    // Type names and labels come from outside the program; the result is
    // marked-up text.
    e.arguments = {
        number(number_in_list),
        text(FXWString()),
        text(title),
        number(a.disk_num),
        flag(other_disk),
        number(b.disk_num),
        text(a.letter_text),
        text(b.letter_text),
        flag(a.letter != b.letter),
        number(a.type),
        text(markupEscape(a.type_name)),
        flag(!a.type_name.isEmpty()),
        number(b.type),
        text(markupEscape(b.type_name)),
        flag(!b.type_name.isEmpty()),
        flag(a.type != b.type),
        text(a.kind_text),
        text(b.kind_text),
        flag(b.kind != 0 && a.kind_text != b.kind_text),
        text(markupEscape(a.label_text)),
        text(markupEscape(b.label_text)),
        flag(a.label_text != b.label_text),
        flag(IsWindowsKind(a.kind) || a.letter || b.letter),
        flag(a.type != 0 && (!TypeMatchesKind(a.kind, a.type) || !TypeMatchesKind(b.kind, b.type))),
        flag(LabelLength(a.kind) != 0 || LabelLength(b.kind) != 0),
        text(a.size_text),
        text(b.size_text),
        flag(a.size_text != b.size_text),
        text(cluster_a),
        text(cluster_b),
        flag(IsWindowsKind(b.kind)),
        flag(a.kind == b.kind && IsExtNtfsOrFatKind(a.kind) && a.cluster_bytes != b.cluster_bytes),
        number(a.fats),
        number(b.fats),
        flag(IsFatKind(a.kind) && IsFatKind(b.kind) && a.fats != b.fats),
        text(inode_a),
        text(inode_b),
        flag(IsExtKind(a.kind) && IsExtKind(b.kind) && a.inode_bytes != b.inode_bytes),
        number(a.root_entries),
        number(b.root_entries),
        flag(a.kind == b.kind && a.root_entries != b.root_entries),
        flag(a.type != 0),
        number(parameter),
        flag(wipe_mark),
    };
    return e;
}

}  // namespace

// The head and tail are cleared before the entries are freed, and next is read before its entry is
// deleted.
void clearOperationList() {
    OperationListEntry* e = operationList.head;
    operationList.head = operationList.tail = nullptr;
    while (e) {
        OperationListEntry* next = e->next;
        delete e;
        e = next;
    }
}

// Does not touch operationCount or the weight total. nextOperationListEntry uses operationCount as
// its bound, so the caller must keep it equal to the number of entries.
void appendOperationListEntry(const FXWString& text, FXuint weight) {
    auto* e = new OperationListEntry;
    e->text = text;
    e->weight = weight;
    e->prev = operationList.tail;
    if (operationList.tail)
        operationList.tail->next = e;
    else
        operationList.head = e;
    operationList.tail = e;
}

// Does nothing on the last entry. With weights 10, 20 and 30 the weight before the cursor runs 0,
// 10, 30 as the position goes 1, 2, 3.
void nextOperationListEntry() {
    FXuint index = operationListIndex.load();
    if (index >= operationCount) return;
    if (index == 0) {
        operationListWeightBefore.store(0);
        operationListCurrent.store(operationList.head);
    } else {
        OperationListEntry* current = operationListCurrent.load();
        operationListWeightBefore.store(operationListWeightBefore.load() + current->weight);
        operationListCurrent.store(current->next);
    }
    // Stored last, so a thread that sees the new position also finds the entry and weight already
    // stored.
    operationListIndex.store(index + 1);
}

// Stops at the first entry; only setOperationListPosition goes back to 0. It subtracts the weight
// of the entry it steps onto: from position 3 with weights 10, 20 and 30, 30 - 20 leaves 10.
void previousOperationListEntry() {
    FXuint index = operationListIndex.load();
    if (index <= 1) return;
    OperationListEntry* previous = operationListCurrent.load()->prev;
    operationListCurrent.store(previous);
    operationListWeightBefore.store(operationListWeightBefore.load() - previous->weight);
    operationListIndex.store(index - 1);
}

// Positions 0 and 1 are set directly. Others are reached one step at a time, which keeps the
// weight before the cursor in step, and a position past the end stops at the last entry.
void setOperationListPosition(FXuint n) {
    if (n == 0) {
        operationListIndex.store(0);
        operationListCurrent.store(nullptr);
        operationListWeightBefore.store(0);
        return;
    }
    if (n == 1) {
        operationListIndex.store(1);
        operationListCurrent.store(operationList.head);
        operationListWeightBefore.store(0);
        return;
    }
    while (operationListIndex.load() < n && operationListIndex.load() < operationCount) nextOperationListEntry();
    while (operationListIndex.load() > n) previousOperationListEntry();
}

void buildOperationList(FXuint position, bool backup) {
    clearOperationList();
    // The mode switched on here brackets the whole walk and must be the one switched off at the
    // end.
    const std::uint32_t mode = backup ? api_backup_op_mode : api_op_mode;
    model_set(mode, 1);
    // Writing 0 starts the walk and writing 1 advances it, while reading the same code tells
    // whether there is an operation to read.
    model_set(api_op_next, 0);
    operationCount = 0;
    std::vector<pending_entry> entries;
    while (model_get(api_op_next)) {
        std::uint32_t n = ++operationCount;
        std::uint32_t code = get32(api_op_code);
        snapshot a, b;
        int unit = 0;
        // Selects which holder the following reads describe: 0 fills a, 1 fills b.
        model_set(api_op_part, 0);
        read_snapshot(a, code, unit);
        model_set(api_op_part, 1);
        read_snapshot(b, code, unit);
        // Both sizes are formatted in the one unit settled by the two reads. describe_operation
        // compares these texts, so a difference too small to show does not count as a change.
        if (code != api_user_property) {
            format_size(a.size_text, double(a.bytes), unit, -1);
            format_size(b.size_text, double(b.bytes), unit, -1);
        }
        entries.push_back(describe_operation(n, code, a, b));
        model_set(api_op_next, 1);
    }

    // Every weight, a user operation's too, takes part in the divisor, in 64
    // bits: a wipe of a large disk weighs its passes times its sectors.
    std::uint64_t weights = 0;
    for (const pending_entry& e : entries) weights += e.weight;
    // Adding 1 after the division keeps the scaled total within 0xFFFF. Weights summing to 200000
    // give 200000 / 65535 = 3, so the divisor is 4 and the total at most 50000.
    operationWeightDivisor = weights > 0xFFFF ? FXuint(weights / 0xFFFF + 1) : 1;

    // The count goes in as text once it is known, never into the formatted
    // text, so that nothing in a label can be taken for it.
    FXWString count;
    count.format(u"%u", operationCount);
    operationWeightTotal = 0;
    for (pending_entry& e : entries) {
        e.arguments[1] = icu::Formattable(count);
        // Rounds down, so an operation lighter than the divisor weighs 0. The total adds up these
        // rounded weights and thus equals the sum over the list.
        FXuint weight = e.weight / operationWeightDivisor;
        appendOperationListEntry(format_entry(e), weight);
        operationWeightTotal += weight;
    }
    setOperationListPosition(position);
    model_set(mode, 0);
}
