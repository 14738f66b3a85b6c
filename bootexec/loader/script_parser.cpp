/*
 * Reads a script in one forward pass: it skips to the state section, binds the disks and
 * partitions named there to the model, locks and checks them, then feeds the commands to the model
 * one by one. Binding has to be finished before the first command, since commands act on the bound
 * state. The first result other than load_ok ends the run. A cancelled run also answers load_ok,
 * so the caller has to look at the cancel flag itself.
 */
#include "bootexec/loader/script_parser.h"

#include <cstring>

#include "bootexec/loader/letter_record.h"
#include "diskmodel/diskmodel.h"

namespace {

// Good for one run: the tokenizer only moves forward, and each helper consumes the tokens of its
// own line.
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
    load_result commands();

    script_tokenizer tokens_;
    const uint8_t* trace_record_;
    // Shared by the whole state section: disk lines enter numbers here that a later trace line
    // looks up.
    script_binding binding_;
    bool version_seen_ = false;
};

bool is(const char* token, const char* word) { return std::strcmp(token, word) == 0; }

// Peeks, so that asking does not disturb the model's last error.
bool cancelled() { return da_peek(api_cancel_flag) != 0; }

load_result parser::run(const resizer::EngineMessage** detail) {
    if (!binding_.begin()) return load_no_computer;
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        if (is(tokens_.token(), "[state]")) break;
    }

    // load_ok is 0, so a true value here is a failure.
    if (load_result r = state_section()) return r;

    // The bound state is where every replay starts from.
    binding_.settle();

    if (!binding_.lock_and_check(detail)) return load_check_error;
    if (cancelled()) return load_ok;
    // Zero puts the commands into the history; commands() relies on this when it decides who frees
    // a label.
    da_set(api_tmp, 0);
    return commands();
}

load_result parser::state_section() {
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        const char* t = tokens_.token();
        // Checked at the end of the section, so the version line may stand anywhere in it but
        // cannot be left out.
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
            // Any other word is taken as the partition's identifier, which is why partition_line
            // starts from the current token instead of fetching one.
            r = partition_line();
        }
        if (r) return r;
    }
}

// A script disk is the one present disk of that sector size and sector-0
// checksum (a number bound twice is a broken script).
load_result parser::disk_line() {
    uint32_t n = 0, size = 0, print = 0;
    if (!number(n) || !number(size) || !number(print)) return load_unexpected_eof;
    return binding_.bind_disk(n, size, print) ? load_ok : load_unexpected_eof;
}

load_result parser::trace_line() {
    uint32_t n = 0, sector = 0;
    if (!number(n) || !number(sector)) return load_unexpected_eof;
    // Both settings must be in place before take_trace_sector, which reads them back. If it
    // refuses the sector it clears them, and the script goes on without a trace.
    da_set(api_trace_disk, reinterpret_cast<uintptr_t>(binding_.disk_numbered(n)));
    da_set(api_trace_sector, sector);
    take_trace_sector(trace_record_);
    return load_ok;
}

load_result parser::partition_line() {
    // "5 7 2048 204800 1 0" is partition 5 of type 7, from sector 2048, 204800 sectors long,
    // required, with flags 0.
    uint32_t id = script_number(tokens_.token());
    uint32_t type = 0, begin = 0, size = 0, required = 0, flags = 0;
    if (!number(type) || !number(begin) || !number(size) || !number(required) || !number(flags))
        return load_unexpected_eof;
    // Only a required partition stops the script when it cannot be bound; an optional one is
    // passed over.
    switch (binding_.bind_partition(id, type, begin, size, required != 0, flags)) {
    case partition_binding::bound: return load_ok;
    case partition_binding::no_disk: return required ? load_no_disk : load_ok;
    case partition_binding::not_found: return required ? load_no_partition : load_ok;
    }
    return load_ok;
}

load_result parser::commands() {
    const keyword_entry* table = keyword_table();
    for (;;) {
        if (!tokens_.next()) return load_unexpected_eof;
        // The only regular end of a script: a text that stops before this word answers
        // load_unexpected_eof.
        if (is(tokens_.token(), "commit")) return load_ok;
        uint32_t code = find_keyword(table, tokens_.token());
        uint64_t value = 0;
        uint8_t* label = nullptr;
        // The command's code decides whether another token belongs to it; reading one too many or
        // too few would shift every command after it.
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
            // On the heap, because a recorded command keeps the pointer after this loop has moved
            // on.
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
        bool model_frees = da_peek(api_tmp) && !da_peek(api_consistency);
        // Three owners are possible: with a serial other than 0 the record keeps the label,
        // outside the history the model has freed it, and otherwise it is freed here.
        if (da_set(code, value) == 0 && label && !model_frees) delete[] label;
        // Tested after each command, so that nothing following a mismatch is executed.
        if (da_get(api_error) == api_mismatch) {
            da_reload();
            return load_consistency;
        }
        if (cancelled()) {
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
