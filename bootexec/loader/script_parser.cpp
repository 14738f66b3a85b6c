#include "bootexec/loader/script_parser.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "bootexec/loader/letter_record.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/keyword_table.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/script_tokens.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"

uint32_t disk_fingerprint(stddisk* disk) {
    if (!disk || disk->sector_size > sector_buffer_size()) return 0;
    uint8_t* buffer = sector_buffer();
    uint32_t done = 0;
    if (!disk->transfer(disk_read, 0, buffer, 1, done) || done != 1) return 0;
    uLong sum = adler32(0L, Z_NULL, 0);
    return uint32_t(adler32(sum, buffer, disk->sector_size));
}

namespace {

// A partition that the state section bound, with the check flags of its line.
struct bound_partition {
    holder* partition;
    uint32_t check_flags;
};

constexpr uint32_t check_before_commands = 1;
constexpr uint32_t check_failure_stops = 2;

struct disk_print {
    stddisk* disk;
    uint32_t fingerprint;
};

class parser {
public:
    parser(const char* text, const uint8_t* trace_record) : tokens_(text), trace_record_(trace_record) {}

    load_result run(const resizer::EngineMessage** detail);

private:
    // The next token as a number; false at the end of the text.
    bool number(uint32_t& value) {
        if (!tokens_.next()) return false;
        value = script_number(tokens_.token());
        return true;
    }
    load_result state_section();
    load_result disk_line();
    load_result trace_line();
    load_result partition_line();
    load_result lock_and_check(const resizer::EngineMessage** detail);
    load_result commands();

    script_tokenizer tokens_;
    const uint8_t* trace_record_;
    da_computer* computer_ = nullptr;
    std::vector<disk_print> prints_;
    std::vector<bound_partition> bound_;
    stddisk* current_ = nullptr;
    bool version_seen_ = false;
};

bool is(const char* token, const char* word) { return std::strcmp(token, word) == 0; }

load_result parser::run(const resizer::EngineMessage** detail) {
    computer_ = operation_context().selection.computer;
    if (!computer_) return load_no_computer;
    da_reload();
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        if (is(tokens_.token(), "[state]")) break;
    }
    // Nothing is bound until the state section says so.
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        if (!d->present) continue;
        rebind_disk_number(*d, 0);
        for (holder* h = d->first_holder; h; h = h->next) {
            h->set_holder_id(0);
            h->mark = 0;
        }
        prints_.push_back({d, disk_fingerprint(d)});
    }
    *hook_counters() = {0, 0};
    *lock_counters() = {0, 0};

    if (load_result r = state_section()) return r;

    // The bound state is where every replay starts from.
    commit_all_disks();
    save_partition_id_checkpoint();
    context_reset(false, 0, false);

    if (load_result r = lock_and_check(detail)) return r;
    if (operation_context().cancel_flag) return load_ok;
    da_set(api_tmp, 0);
    return commands();
}

load_result parser::state_section() {
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        const char* t = tokens_.token();
        if (is(t, "[commands]")) return version_seen_ ? load_ok : load_version_error;
        load_result r = load_ok;
        if (is(t, "version")) {
            uint32_t v = 0;
            if (!number(v)) return load_unexpected_eof;
            if (v != 1) return load_version_error;
            version_seen_ = true;
        } else if (is(t, "id_new")) {
            uint32_t v = 0;
            if (!number(v)) return load_unexpected_eof;
            set_partition_id_counter(v);
        } else if (is(t, "disk")) {
            r = disk_line();
        } else if (is(t, "trace")) {
            r = trace_line();
        } else {
            r = partition_line();
        }
        if (r) return r;
    }
}

// A script disk is the one present disk of that sector size and sector-0
// checksum. Where several unbound disks match (clones, blank disks), the
// script cannot tell them apart, and none is bound.
load_result parser::disk_line() {
    uint32_t n = 0, size = 0, print = 0;
    if (!number(n) || !number(size) || !number(print)) return load_unexpected_eof;
    current_ = nullptr;
    if (n == 0) return load_ok;
    stddisk* match = nullptr;
    unsigned matches = 0;
    for (const disk_print& p : prints_) {
        if (p.disk->number == n) return load_unexpected_eof;
        if (p.disk->number == 0 && p.disk->sector_size == size && p.fingerprint == print) {
            if (!match) match = p.disk;
            ++matches;
        }
    }
    if (matches != 1) return load_ok;
    rebind_disk_number(*match, n);
    current_ = match;
    return load_ok;
}

load_result parser::trace_line() {
    uint32_t n = 0, sector = 0;
    if (!number(n) || !number(sector)) return load_unexpected_eof;
    stddisk* disk = nullptr;
    for (const disk_print& p : prints_)
        if (n != 0 && p.disk->number == n) disk = p.disk;
    da_set(api_trace_disk, reinterpret_cast<uintptr_t>(disk));
    da_set(api_trace_sector, sector);
    take_trace_sector(trace_record_);
    return load_ok;
}

load_result parser::partition_line() {
    uint32_t id = script_number(tokens_.token());
    uint32_t type = 0, begin = 0, size = 0, required = 0, flags = 0;
    if (!number(type) || !number(begin) || !number(size) || !number(required) || !number(flags))
        return load_unexpected_eof;
    if (!current_) return required ? load_no_disk : load_ok;
    for (holder* h = current_->first_holder; h; h = h->next) {
        if (!h->is_partition() || h->holder_id() != 0 || h->partition_type() != type || h->start != begin ||
            h->size != size)
            continue;
        h->set_holder_id(id);
        if (required) {
            h->mark = 1;
            lock_counters()->total += 1;
        }
        bound_.push_back({h, flags});
        PartitionRecord* record = holder_descriptor(h);
        if ((flags & check_before_commands) && record && partition_record_check_needed(*record, h))
            hook_counters()->total += 1;
        return load_ok;
    }
    return required ? load_no_partition : load_ok;
}

load_result parser::lock_and_check(const resizer::EngineMessage** detail) {
    OperationContext& c = operation_context();
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        if (!d->present) continue;
        for (holder* h = d->first_holder; h; h = h->next)
            if (h->is_partition() && h->mark) h->lock_volume(1);
    }
    if (c.cancel_flag) return load_ok;
    progress_counters* locks = lock_counters();
    if (locks->total) {
        lock_progress(0, locks->total, locks->total);
        *locks = {0, 0};
    }
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        if (!d->present) continue;
        for (holder* h = d->first_holder; h; h = h->next) {
            uint32_t flags = 0;
            for (const bound_partition& b : bound_)
                if (b.partition == h) flags = b.check_flags;
            PartitionRecord* record = holder_descriptor(h);
            if (!(flags & check_before_commands) || !record) continue;
            const resizer::EngineMessage* m = check_partition(*record, h, false, false);
            if (c.cancel_flag) return load_ok;
            // A volume whose analysis already failed is not checked again:
            // its stored message is the verdict.
            if (!m && record->analysis) m = record->analysis->descriptor.message;
            if (m && (flags & check_failure_stops)) {
                if (detail) *detail = m;
                return load_check_error;
            }
        }
    }
    progress_counters* checks = hook_counters();
    if (checks->total) {
        phase_progress(0, 0, checks->total, checks->total);
        *checks = {0, 0};
    }
    return load_ok;
}

load_result parser::commands() {
    OperationContext& c = operation_context();
    const keyword_entry* table = keyword_table();
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        if (is(tokens_.token(), "commit")) return load_ok;
        uint32_t code = find_keyword(table, tokens_.token());
        uint64_t value = 0;
        uint8_t* label = nullptr;
        switch (code_property_of(code).argument) {
        case argument_kind::none: break;
        case argument_kind::address:
            // The value of these codes is an object of the model: a number
            // in the text would be taken as its address. Nothing of such a
            // script runs.
            da_reload();
            return load_file_error;
        case argument_kind::label:
            if (!tokens_.next()) return load_unexpected_eof;
            label = new uint8_t[label_buffer_size];
            script_label(tokens_.token(), label);
            value = reinterpret_cast<uintptr_t>(label);
            break;
        case argument_kind::keyword:
            if (!tokens_.next()) return load_unexpected_eof;
            value = find_keyword(table, tokens_.token());
            break;
        case argument_kind::number:
        case argument_kind::kind: {
            uint32_t v = 0;
            if (!number(v)) return load_unexpected_eof;
            value = v;
            break;
        }
        }
        // A recorded call answers its serial and its record owns the label;
        // outside the history the model frees it, unless consistency mode
        // only compared it.
        bool model_frees = c.tmp && !c.consistency;
        if (da_set(code, value) == 0 && label && !model_frees) delete[] label;
        if (da_get(api_error) == api_mismatch) {
            da_reload();
            return load_consistency;
        }
        if (c.cancel_flag) {
            da_reload();
            return load_ok;
        }
    }
}

}  // namespace

load_result parse_script(const char* text, const resizer::EngineMessage** detail,
                         const uint8_t* trace_record) {
    if (!text) return load_no_text;
    parser p(text, trace_record);
    return p.run(detail);
}
