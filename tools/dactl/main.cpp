// dactl: opens the disks of a computer and prints the partition model.
//   the disks, as this build reaches them (machine_disks.h):
//     dactl     --disk FILE[:SECTOR_SIZE]  an image file (sector size 512
//                                          unless given) or a block device;
//                                          may be repeated
//               --devroot DIR              finds the disks in the devfs tree
//                                          DIR, with the kernel files
//                                          DIR/proc and DIR/mem
//     dactl-nt  --root DIR                 the disks of DIR/machine.ini, as
//                                          the boot-time executor reaches
//                                          them through the snapshot driver
//   --dump                     prints a "disk" line per disk (with gpt=1
//                              for a GUID-partitioned disk, which the
//                              model never changes, and the interface and
//                              address of a disk found through devfs) and
//                              a "free" or "part" line per holder, after
//                              the script
//   --plan                     prints an "op" line per pending operation,
//                              before each `commit` (and after the script
//                              when commands follow the last one)
//   --option N                 the model's start option word
//   --keep-going               runs the whole script past failing commands
//   --quiet                    no progress lines
//   --keywords                 lists the script keywords: code, argument,
//                              flags and the operation each plans
//   --help, -h                 prints the usage
//   SCRIPT                     keyword/argument pairs run through da_set
//                              ('-': standard input); '#' starts a comment;
//                              each `commit` performs what was planned
//                              since the one before
// Exit status: 0 done, 1 a command failed (each failure is printed with its
// line, what it means and, where the model computed them, the limits),
// 2 usage (a script that does not read is refused before anything runs).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "resizer/generic/kinds.h"
#include "tools/dactl/machine_disks.h"
#include "tools/progress/progress_line.h"

namespace {

const char usage_text[] =
    " [--dump] [--plan] [--option N]\n"
    "             [--keep-going] [--quiet] [SCRIPT | -]\n"
    "       %s --keywords | --help\n"
    "\n"
    "Opens the disks, runs the script through the partition model and, at each\n"
    "`commit`, performs what was planned since the one before on them.\n";
const char usage_options[] =
    "  --dump           lists disks, free areas and partitions after the script\n"
    "  --plan           lists the pending operations before each `commit` (a dry\n"
    "                   run without `commit`)\n"
    "  --option N       the model's start option word\n"
    "  --keep-going     reports every failing line instead of stopping\n"
    "  --quiet          no progress lines\n"
    "  --keywords       every script keyword with its code, argument, flags and\n"
    "                   the operation it plans\n"
    "A script is keyword/argument pairs (`size 1048576`, `size=1048576`; `#` starts\n"
    "a comment). Numbers are decimal, 0x hexadecimal or 0 octal, in sectors;\n"
    "`fs` takes a kind name or number:";

int usage(std::FILE* out, int status) {
    std::fprintf(out, "usage: %s %s", machine_disks::program, machine_disks::usage_synopsis);
    std::fprintf(out, usage_text, machine_disks::program);
    std::fputs(machine_disks::usage_options, out);
    std::fputs(usage_options, out);
    for (const resizer::KindName& k : resizer::KindNames()) std::fprintf(out, " %s=%d", k.name, int(k.kind));
    std::fputs(
        "\n"
        "Recipes (a partition is named by a sector inside it, B):\n"
        "  create   cur_disk 1 create primary 1 fs fat32 size 1048576 flush commit\n"
        "  delete   cur_disk 1 find_interior B delete commit\n"
        "  resize   cur_disk 1 find_interior B context size 2097152 flush commit\n"
        "  move     cur_disk 1 find_interior B context begin 4194304 flush commit\n"
        "  copy     cur_disk 1 find_interior B copy primary 1 begin 4194304 flush commit\n"
        "  convert  cur_disk 1 find_interior B context fs fat32 flush commit\n"
        "  format   cur_disk 1 find_interior B context format ext2 flush commit\n"
        "  label    cur_disk 1 find_interior B label ebecedeeef commit  (\"ABCDE\": hex digits a-p)\n"
        "  hide     cur_disk 1 find_interior B hidden 1 commit\n"
        "  active   cur_disk 1 find_interior B active commit\n"
        "  clear    cur_disk 1 clear_disk 0 commit\n"
        "Exit status: 0 done, 1 a command failed, 2 usage.\n",
        out);
    return status;
}

// What a commit's progress calls the operation a code plans; nullptr for a
// code that plans none of its own.
const char* operation_name(uint32_t code) {
    switch (code) {
    case api_active: return "set the active partition";
    case api_context: return "move/resize/convert";
    case api_copy:
    case api_copy_create: return "copy";
    case api_create: return "create";
    case api_delete: return "delete";
    case api_clear_disk: return "clear the disk";
    case api_copy_disk: return "copy the disk";
    case api_copy_mbr: return "copy the master boot record";
    case api_hidden: return "hide/unhide";
    case api_label: return "set the label";
    case api_lba_flag: return "set the LBA flag";
    case api_type: return "set the type";
    case api_index: return "renumber";
    case api_wipe: return "wipe";
    case api_format: return "format";
    case api_undelete: return "undelete";
    default: return nullptr;
    }
}

// The flags of a code's row, by name, comma-separated ("-" for none).
std::string flag_names(const code_property& p) {
    const std::pair<bool, const char*> flags[] = {
        {p.recorded(), "recorded"},
        {p.api_state(), "api_state"},
        {p.opens_operation(), "opens_operation"},
        {p.operation_parameter(), "operation_parameter"},
        {p.answers_query(), "query"},
    };
    std::string names;
    for (const auto& [set, name] : flags)
        if (set) names.append(names.empty() ? "" : ",").append(name);
    return names.empty() ? "-" : names;
}

// Every keyword with its code, what follows it, its flags and the name of
// the operation it plans ("-" for none), for scripts that pick keywords by
// what they do.
int list_keywords() {
    for (const keyword_entry* k = keyword_table(); k->name; ++k) {
        const code_property p = code_property_of(k->code);
        const char* operation = operation_name(k->code);
        std::printf("%-34s %3u %-7s %s %s\n", k->name, k->code, argument_kind_name(p.argument),
                    flag_names(p).c_str(), operation ? operation : "-");
    }
    return 0;
}

char letter_or_dash(uint64_t l) { return is_drive_letter(uint8_t(l)) ? char(l) : '-'; }

uint32_t get32(uint32_t code) { return uint32_t(da_get(code)); }

// Everything is read through the API, with recording off so that the
// selections made here never enter the history.
void dump() {
    da_set(api_tmp, 1);
    uint32_t disks = get32(api_disks);
    for (uint32_t n = 1; n <= disks; ++n) {
        da_set(api_disk_num, n);
        // A GUID-partitioned disk: its protective entry is shown, and the
        // model keeps the disk read-only.
        bool protective = false;
        da_set(api_id, 0);
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            if (da_get(api_is_partition) && is_gpt_protective_type(uint8_t(get32(api_type))))
                protective = true;
        const bool gpt = protective && !da_get(api_disk_is_read_write);
        da_set(api_id, 0);
        std::printf("disk %u sectors=%llu sector_size=%u heads=%u spt=%u%s", n,
                    static_cast<unsigned long long>(get32(api_disk_size1)) + 1, get32(api_sector_size),
                    get32(api_max_head) + 1, get32(api_max_sect), gpt ? " gpt=1" : "");
        // The address of a disk found through devfs, when it has one.
        if (const uint32_t kind = get32(api_disk_iface_type); kind != 0)
            std::printf(" iface=%s host=%u bus=%u target=%u", kind == 1 ? "scsi" : kind == 3 ? "ide" : "other",
                        get32(api_disk_iface_host), get32(api_disk_iface_bus), get32(api_disk_iface_target));
        std::printf("\n");
        for (;;) {
            da_set(api_next_disk, 0);
            if (!da_get(api_holder)) break;
            if (da_get(api_is_free)) {
                std::printf("free disk=%u begin=%u size=%u\n", n, get32(api_begin), get32(api_size));
            } else if (da_get(api_is_partition)) {
                std::printf(
                    "part disk=%u id=%u begin=%u size=%u type=0x%02x fs=%u active=%u hidden=%u number=", n,
                    get32(api_id), get32(api_begin), get32(api_size), get32(api_type), get32(api_fs),
                    get32(api_active), get32(api_hidden));
                uint32_t number = get32(api_number);
                if (number == no_number)
                    std::printf("-");
                else
                    std::printf("%u", number);
                std::printf(" letter=%c\n", letter_or_dash(da_get(api_letter)));
            }
        }
    }
}

const char* keyword_name(uint32_t code) {
    for (const keyword_entry* k = keyword_table(); k->name; ++k)
        if (k->code == code) return k->name;
    return "?";
}

// Walks the pending operations a commit would perform, each with the
// partition it leaves (or the one it works on when it leaves none); with
// print, one "op" line each. Nothing is recorded and the list is emptied
// again. Answers their number.
uint32_t walk_plan(bool print) {
    da_set(api_tmp, 1);
    da_set(api_op_mode, 1);
    uint32_t n = 0;
    for (da_set(api_op_next, 0); da_get(api_op_next); da_set(api_op_next, 1)) {
        ++n;
        if (!print) continue;
        da_set(api_op_part, 1);
        std::printf("op %u %s id=%u disk=%u begin=%u size=%u type=0x%02x\n", n,
                    keyword_name(get32(api_op_code)), get32(api_id), get32(api_disk), get32(api_begin),
                    get32(api_size), get32(api_type));
    }
    da_set(api_op_mode, 0);
    da_set(api_tmp, 0);
    return n;
}

void print_plan() { walk_plan(true); }

// A failed command as the model left it: the error, what the engine said
// and the limits it computed for the open operation.
struct failure {
    const script_command* cmd = nullptr;
    uint32_t error = 0;
    std::string detail;
    bool notice = false;  // no failure: what the model did with the line
};

// Reads a figure of the open operation; false when the model has none.
bool context_figure(uint32_t code, uint32_t& value) {
    value = get32(code);
    return get32(api_error) == 0;
}

std::string text_at(uint64_t address) {
    const char* text = reinterpret_cast<const char*>(uintptr_t(address));
    return text ? text : "";
}

// What the model can tell about the error right after the call: read
// through queries that change nothing.
std::string explain(uint32_t error) {
    const error_meaning& meaning = error_meaning_of(error);
    std::string text = meaning.text;
    // A disk that can be written gives this refusal for what its partition
    // table cannot hold: a hidden state without a form there, the
    // protective type of a table it does not have.
    if (error == api_not_writable && da_get(api_disk_is_read_write) == 1)
        text = "the disk's partition table cannot hold that";
    if (meaning.engine_message) {
        std::string engine;
        if (da_get(api_resizer_error) != 0) engine = text_at(da_get(api_resizer_error_text));
        // What the analysis of the partition found stops planning too: an
        // unsupported variant of a file system says why here.
        if (da_get(api_fs_error) != 0 && get32(api_error) == 0) {
            std::string found = text_at(da_get(api_fs_error_text));
            if (!found.empty() && found != engine)
                engine += (engine.empty() ? "" : "; ") + std::string("the volume: ") + found;
        }
        if (!engine.empty()) text += " (" + engine + ")";
    }
    if (meaning.about_place) {
        uint32_t minimum = 0, maximum = 0, begin = 0, size = 0;
        if (context_figure(api_minimum, minimum) && context_figure(api_maximum, maximum)) {
            text += " (smallest " + std::to_string(minimum) + " sectors, largest " + std::to_string(maximum) +
                    ")";
        } else if (context_figure(api_free_begin, begin) && context_figure(api_free_size, size)) {
            // No limits fit the free area: the size the file system needs
            // says by how much it is too small.
            std::string area =
                "free area of " + std::to_string(size) + " sectors from sector " + std::to_string(begin);
            uint32_t needed = error == api_cannot_plan ? smallest_volume_needed() : 0;
            if (needed > size)
                text += " (smallest " + std::to_string(needed) + " sectors, " + area + ")";
            else
                text += " (" + area + ")";
        }
    }
    return text;
}

// Whether the model holds an operation open, and whether on what is
// selected.
bool operation_open() {
    da_get(api_context_op);
    return get32(api_error) == 0;
}
bool operation_open_here() { return da_get(api_is_context) == 1; }

// A code that selects a holder or a disk without flushing the open
// operation first: an operation that never had a place is given up when
// one leaves it.
bool selects_without_flush(uint32_t code) {
    return code_selects_disk(code) || (code_selects_holder(code) && code != api_find_interior);
}

// The failures of the lines, printed in the order they are judged, but
// for an operation left open without a place: its failure goes where the
// first line it outlasted was judged (after those of earlier lines), once
// its end shows whether a later parameter placed it.
struct report_queue {
    static constexpr size_t none = size_t(-1);
    std::vector<failure> lines;
    size_t open_at = none;

    bool add(const failure& f) {
        lines.push_back(f);
        return false;
    }
    void hold_place_of_open() {
        if (open_at == none) open_at = lines.size();
    }
    bool add_open(const failure& f) {
        size_t at = open_at == none ? lines.size() : open_at;
        while (at < lines.size() && lines[at].cmd->line < f.cmd->line) ++at;
        lines.insert(lines.begin() + std::ptrdiff_t(at), f);
        open_at = none;
        return false;
    }
    void print() {
        for (const failure& f : lines) {
            if (f.notice)
                std::fprintf(stderr, "notice at line %u: %s: %s\n", f.cmd->line, f.cmd->text.c_str(),
                             f.detail.c_str());
            else
                std::fprintf(stderr, "error %u at line %u: %s: %s\n", f.error, f.cmd->line,
                             f.cmd->text.c_str(), f.detail.c_str());
        }
        lines.clear();
        open_at = none;
    }
} g_reports;

bool report(const failure& f) { return g_reports.add(f); }

// Runs the commands; each error is reported with its line. Answers false
// when any command failed.
// A context operation is judged as a whole: the codes that open or fill
// one recompute it, so only the state after its last call counts. A
// parameter the model refuses is no part of the operation, which stays
// placed as it was before it. A later parameter can make room for it (a
// begin given before the smaller size that fits there), so each refused
// parameter is given again after every parameter the model takes; one that
// is still refused when its operation ends is a failure of its own line.
bool context_call(uint32_t code) { return code_property_of(code).works_on_operation(); }
bool refused_parameter(const script_command& cmd, uint32_t error) {
    return error != 0 && code_property_of(cmd.code).operation_parameter() && get32(api_is_context_filled) == 1;
}

// The error of a command. Selecting a disk that does not exist leaves no
// disk selected without an error in the model; a script that names one
// means a disk it does not have, which is an error of the script.
uint32_t error_after(const script_command& cmd) {
    uint32_t error = get32(api_error);
    if (error == 0 && (cmd.code == api_cur_disk || cmd.code == api_disk_num) && cmd.value != 0 &&
        get32(api_cur_disk) == 0)
        error = api_no_disk;
    return error;
}

progress_line* g_progress = nullptr;
uint32_t g_unit_bytes = 512;
void begin_commit();
void end_commit();

// The begin and the entry given to the open operation: `disk` starts its
// place afresh and drops both, which the user hears of.
struct given_place {
    const script_command* begin = nullptr;
    const script_command* index = nullptr;

    void note(const script_command& cmd, uint32_t error, bool taken) {
        if (!operation_open() || code_property_of(cmd.code).opens_operation()) {
            *this = {};
            return;
        }
        if (!taken) return;
        switch (cmd.code) {
        case api_begin: begin = cmd.value ? &cmd : nullptr; break;
        case api_index:
            if (operation_open_here()) index = cmd.value < 4 ? &cmd : nullptr;
            break;
        case api_primary: index = nullptr; break;
        case api_target: *this = {}; break;
        case api_disk:
            if (begin || index) {
                std::string dropped = begin ? given(*begin) : "";
                if (index) dropped += (begin ? " and " : "") + given(*index);
                dropped += (begin && index ? " given before it are" : " given before it is");
                g_reports.add({&cmd, error, dropped + " dropped", true});
            }
            *this = {};
            break;
        default: break;
        }
    }
    static std::string given(const script_command& cmd) {
        return cmd.text + " (line " + std::to_string(cmd.line) + ")";
    }
};

// An undelete mode leaves its operation without a place until its begin
// follows, whether it had one before or not. One that ends still waiting
// for it (at a commit, after the script, or given up for something else
// selected) had the mode refused: the lines since it are run again
// without it, so the operation, and all that followed, is what the script
// without that line gives, in the plan and in the commit alike; what those
// lines took only because the operation had no place (a parameter, a
// flush refused) is judged afresh. The undelete line is reported refused.
// Once a begin is taken, the undelete there is what was asked for, and its
// failure stands; a begin refused leaves the mode waiting.
struct dactl_state {
    size_t reports = 0;
    size_t open_at = report_queue::none;
    failure open;
    std::vector<failure> refused;
    given_place given;
    bool planned_since_commit = false;
    bool ok = true;
};

struct pending_undelete {
    static constexpr size_t none = size_t(-1);
    size_t at = none;  // the waiting undelete's command
    failure line;
    // What the run had before it, and the model's operation mark before it.
    dactl_state before;
    bool marked = false;
    // Copies of the labels handed over since, for the lines run again.
    std::vector<std::pair<int, std::vector<uint8_t>>> labels;

    // Before a command: an undelete may leave its operation waiting; the
    // model marks where it stood.
    void prepare(const script_command& cmd, size_t index, bool recording, const dactl_state& state) {
        if (at != none || cmd.code != api_undelete || !cmd.value || !recording) return;
        marked = da_set(api_op_mark, 0) != 0 && get32(api_error) == 0;
        before = state;
        at = index;
        labels.clear();
    }
    void keep_label(const script_program& p, const script_command& cmd) {
        if (at == none || !line.cmd || cmd.label < 0 || !p.labels[size_t(cmd.label)]) return;
        const uint8_t* buffer = p.labels[size_t(cmd.label)].get();
        labels.emplace_back(cmd.label, std::vector<uint8_t>(buffer, buffer + label_buffer_size));
    }
    void note(const script_command& cmd, uint32_t error, bool taken_back) {
        // An operation opened ends the one before it, but not one whose
        // undelete still waits: its flush is refused, and an opener the
        // model keeps with that error leaves it open, waiting as before.
        const bool opened = code_property_of(cmd.code).opens_operation() && !taken_back && !(line.cmd && error);
        if (!operation_open() || opened)
            clear();
        else if (cmd.code == api_undelete && cmd.value && error && marked && at != none &&
                 !line.cmd)
            line = {&cmd, error, explain(error)};
        else if (get32(api_is_context_filled) == 1 || (cmd.code == api_begin && cmd.value && !error))
            clear();
        if (!line.cmd && cmd.code == api_undelete) clear();
    }
    void clear() { *this = {}; }
    // Whether the operation ends still waiting for the begin.
    bool waiting() const {
        return line.cmd && operation_open() && get32(api_is_context_filled) != 1;
    }
    // Takes the model back to the mark, the labels since it back to the
    // script; answers the command to go on after (the undelete's own is
    // left out).
    size_t rewind(script_program& p) {
        da_undo_redo(false, false, 0);
        da_discard_undone();
        for (auto& [index, bytes] : labels) {
            auto buffer = std::make_unique<uint8_t[]>(label_buffer_size);
            std::memcpy(buffer.get(), bytes.data(), label_buffer_size);
            p.labels[size_t(index)] = std::move(buffer);
            for (script_command& c : p.commands)
                if (c.label == index) c.value = reinterpret_cast<uintptr_t>(p.labels[size_t(index)].get());
        }
        return at + 1;
    }
};

// A refused parameter given again that the model keeps with an error has
// taken the operation's place: an undelete that now waits for a begin (its
// begin was reset). It stays refused, and the operation as it was.
void retry_refused(std::vector<failure>& refused) {
    std::vector<failure> still;
    for (failure& f : refused) {
        const bool placed = get32(api_is_context_filled) == 1;
        da_set(f.cmd->code, f.cmd->value);
        if (get32(api_error) == 0) continue;
        if (f.cmd->code == api_undelete && placed && get32(api_is_context_filled) != 1) da_set(api_undelete, 0);
        still.push_back(std::move(f));
    }
    refused = std::move(still);
}

bool run_lines(script_program& p, bool keep_going, bool want_plan) {
    bool ok = true;
    failure open;
    pending_undelete undelete;
    std::vector<failure> refused;
    given_place given;
    // The plan of the commands since the last commit, shown before each
    // commit and after the script when commands follow the last one.
    bool planned_since_commit = false;
    auto state = [&]() {
        return dactl_state{g_reports.lines.size(), g_reports.open_at, open, refused, given, planned_since_commit,
                           ok};
    };
    // The operation ends with its undelete still waiting: the lines since
    // it run again without it. Answers the command to go on from, or none.
    auto end_undelete = [&]() -> size_t {
        if (!undelete.waiting()) return pending_undelete::none;
        const failure refused_line = undelete.line;
        const dactl_state& s = undelete.before;
        g_reports.lines.resize(s.reports);
        g_reports.open_at = s.open_at;
        open = s.open;
        refused = s.refused;
        given = s.given;
        planned_since_commit = s.planned_since_commit;
        ok = s.ok;
        const size_t next = undelete.rewind(p);
        undelete.clear();
        // An operation failing before the mode was given: the undelete line
        // outlasted its failure, which is judged before it.
        if (open.cmd && open.error) g_reports.hold_place_of_open();
        ok = report(refused_line);
        return next;
    };
    // The open operation's failure goes where it was outlasted, unless a
    // later line places the operation.
    auto set_open = [&](failure f) {
        if (f.error == 0) g_reports.open_at = report_queue::none;
        open = std::move(f);
    };
    // Lines left out once run: the undeletes taken back. An undelete still
    // waiting where its operation ends sends the run back to the line after
    // it (the loop's step lands there).
    std::vector<bool> left_out(p.commands.size(), false);
    auto rewound = [&](size_t& i) {
        const size_t again = end_undelete();
        if (again == pending_undelete::none) return false;
        left_out[again - 1] = true;
        i = again - 1;
        return true;
    };
    for (size_t i = 0;; ++i) {
        if (i == p.commands.size()) {
            if (!rewound(i)) break;
            if (!keep_going) return false;
            continue;
        }
        const script_command& cmd = p.commands[i];
        if (left_out[i]) continue;
        if ((cmd.code == api_commit || selects_without_flush(cmd.code)) && rewound(i)) {
            if (!keep_going) return false;
            continue;
        }
        // The operation ends here: what it still refuses fails its own line.
        if (!refused.empty() && cmd.code == api_commit) {
            ok = report(refused.front());
            refused.clear();
            if (!keep_going) return ok;
        }
        uint32_t error = 0;
        // A recorded call that the model refused answers no serial: it was
        // taken back whole and changed nothing.
        bool taken_back = false;
        if (cmd.code == api_commit) {
            // An operation that failed is judged before anything is written.
            if (open.cmd && open.error) {
                ok = g_reports.add_open(open);
                if (!keep_going) return ok;
            }
            open = {};
            g_reports.print();
            if (want_plan) print_plan();
            planned_since_commit = false;
            begin_commit();
            da_commit();
            end_commit();
            error = error_after(cmd);
            // What follows is the next plan, recorded as the first one was.
            da_set(api_tmp, 0);
        } else {
            planned_since_commit = true;
            const bool comparing = get32(api_consistency) != 0;
            const bool recording = get32(api_tmp) == 0 && !comparing;
            undelete.prepare(cmd, i, recording, state());
            undelete.keep_label(p, cmd);
            const uint64_t serial = da_set(cmd.code, cmd.value);
            error = error_after(cmd);
            taken_back = recording && error != 0 && serial == 0 && code_property_of(cmd.code).recorded();
            // A recorded call answers its serial; its record owns the label.
            // Outside the history (tmp set, or the call refused) the model
            // frees the label after use, unless the consistency mode only
            // compared it.
            if (cmd.label >= 0 && !comparing) p.labels[size_t(cmd.label)].release();
            undelete.note(cmd, error, taken_back);
            // A line the model keeps for the open operation (its label, its
            // type) leaves it open: what it refuses may still find room.
            // Any other line ends it.
            const code_property& property = code_property_of(cmd.code);
            if (!refused.empty() && !property.operation_parameter() &&
                (property.opens_operation() || !operation_open())) {
                ok = report(refused.front());
                refused.clear();
                if (!keep_going) return ok;
            }
        }
        failure now{&cmd, error, error ? explain(error) : std::string()};
        given.note(cmd, error, !taken_back && !refused_parameter(cmd, error));
        if (code_property_of(cmd.code).operation_parameter() && (taken_back || refused_parameter(cmd, error))) {
            refused.push_back(std::move(now));
            continue;
        }
        // An operation without a place stays open through the lines that
        // leave it so, and may get its place later (a parameter, or a flush
        // once another operation made room): it is judged when it ends, or
        // after the script. A flush of one without a place is refused, so
        // one that a line closed without an error got its place.
        const bool failing = open.cmd && open.error;
        const bool failing_open = failing && operation_open();
        // Any other refused line fails at once: nothing later makes it done.
        // One that works on no operation follows the failure of the open
        // one, judged before it as before any such line.
        if (taken_back) {
            if (failing_open) {
                g_reports.hold_place_of_open();
            } else if (!context_call(cmd.code) && failing) {
                ok = g_reports.add_open(open);
                open = {};
                if (!keep_going) break;
            }
            ok = report(now);
            if (!keep_going) break;
            continue;
        }
        if (context_call(cmd.code)) {
            set_open(now);
            if (error == 0 && code_property_of(cmd.code).operation_parameter()) {
                // A parameter that ended the operation (an undelete placed
                // runs its flush) ends its refused ones too: given again,
                // they would open another on what is selected.
                if (operation_open()) {
                    retry_refused(refused);
                } else if (!refused.empty()) {
                    ok = report(refused.front());
                    refused.clear();
                    if (!keep_going) break;
                }
            }
            continue;
        }
        if (failing_open) {
            // A line the model keeps for the open operation (its type, its
            // hidden state) is a part of it, judged with it.
            if (error == 0) continue;
            if (operation_open_here()) {
                open = now;
                continue;
            }
            ok = report(now);
            if (!keep_going) break;
            continue;
        }
        // Closed without an error: by a flush, which places it, or by a
        // line that selects something else, which gives it up.
        if (failing && error == 0) {
            if (selects_without_flush(cmd.code)) {
                ok = g_reports.add_open(open);
                if (!keep_going) return ok;
            }
            set_open({});
            continue;
        }
        if (open.cmd && open.error) {
            ok = g_reports.add_open(open);
            if (!keep_going) return ok;
        }
        open = {};
        if (error == 0) continue;
        ok = report(now);
        if (!keep_going) break;
    }
    if (!refused.empty()) {
        ok = report(refused.front());
        if (!keep_going) return ok;
    }
    if (open.cmd && open.error) ok = g_reports.add_open(open);
    if (want_plan && planned_since_commit) print_plan();
    return ok;
}


bool run(script_program& p, bool keep_going, bool want_plan) {
    const bool ok = run_lines(p, keep_going, want_plan);
    g_reports.print();
    return ok;
}

bool read_text(const std::string& path, std::string& text) {
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    bool ok = !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

// Hooks: progress and engine messages go to stderr. During a commit every
// operation notice starts a step "[n/N] what", and the engine's progress
// of that step updates it.
struct commit_steps {
    uint32_t total = 0;
    uint32_t done = 0;
    bool running = false;
} g_steps;

const char* notice_name(uint32_t code) {
    if (code == api_commit) return "write the partition tables";
    const char* operation = operation_name(code);
    return operation ? operation : keyword_name(code);
}

void on_notice(uint32_t code) {
    if (!g_progress) return;
    char step[32] = "";
    if (code != api_commit && g_steps.running) {
        ++g_steps.done;
        if (g_steps.done <= g_steps.total)
            std::snprintf(step, sizeof step, "[%u/%u] ", g_steps.done, g_steps.total);
        else
            std::snprintf(step, sizeof step, "[%u] ", g_steps.done);
    }
    g_progress->begin(std::string(step).append(notice_name(code)), g_unit_bytes);
}

void on_progress(uint32_t done, uint32_t total) {
    if (g_progress) g_progress->update(done, total);
}

void begin_commit() {
    g_steps = {};
    g_steps.total = g_progress && g_progress->shows() ? walk_plan(false) : 0;
    g_steps.running = true;
}

void end_commit() {
    if (g_progress) g_progress->end();
    g_steps.running = false;
}

uint32_t print_error(uint32_t disk, uint32_t id, uint32_t code, uint8_t message, const char* text,
                     uint8_t flag) {
    if (g_progress) g_progress->end();
    std::fprintf(stderr, "engine: %s (message %u, partition %u, %s)\n", text ? text : "", message, id,
                 notice_name(code));
    return flag;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script_path;
    bool want_dump = false;
    bool want_plan = false;
    bool keep_going = false;
    bool quiet = false;
    uint32_t options = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const int taken = machine_disks::take_argument(argc, argv, i);
        if (taken < 0) return 2;
        if (taken > 0) continue;
        if (a == "--dump") {
            want_dump = true;
        } else if (a == "--plan") {
            want_plan = true;
        } else if (a == "--keep-going") {
            keep_going = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            return usage(stdout, 0);
        } else if (a == "--keywords") {
            return list_keywords();
        } else if (a == "--option" && i + 1 < argc) {
            char* end = nullptr;
            unsigned long v = std::strtoul(argv[++i], &end, 0);
            if (!*argv[i] || *end || v > 0xFFFFFFFFul) {
                std::fprintf(stderr, "%s: bad option word: %s\n", machine_disks::program, argv[i]);
                return 2;
            }
            options = uint32_t(v);
        } else if ((a == "-" || a.rfind("--", 0) != 0) && script_path.empty()) {
            script_path = a;
        } else {
            std::fprintf(stderr, "%s: unknown argument: %s\n", machine_disks::program, a.c_str());
            return usage(stderr, 2);
        }
    }
    if (!machine_disks::arguments_agree()) return 2;

    script_program program;
    if (!script_path.empty()) {
        std::string text;
        if (!read_text(script_path, text)) {
            std::fprintf(stderr, "%s: cannot read %s\n", machine_disks::program, script_path.c_str());
            return 2;
        }
        program = read_script(text);
        if (!program.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", machine_disks::program, program.error.c_str());
            return 2;
        }
    }

    if (!machine_disks::prepare()) return 2;

    progress_line progress(stderr, progress_line::mode_for(stderr, quiet));
    g_progress = &progress;
    g_unit_bytes = machine_disks::unit_bytes();
    operation_notice_hook_set(on_notice);
    progress_hook_set(on_progress);
    error_report_hook_set(print_error);
    da_init();
    machine_disks::start_model(options & ~start_no_local);
    int status = 0;
    const uint32_t expected = machine_disks::expected_disks();
    if (get32(api_disks) == 0) {
        std::fprintf(stderr, "%s: no disk found\n", machine_disks::program);
        status = 1;
    } else if (expected && get32(api_disks) != expected) {
        status = 1;  // each disk that failed has been reported
    } else {
        // Commands are recorded from here on, as in an operation script.
        da_set(api_tmp, 0);
        if (!run(program, keep_going, want_plan)) status = 1;
        if (want_dump) dump();
    }
    da_stop();
    machine_disks::finish();
    progress.end();
    g_progress = nullptr;
    return status;
}
