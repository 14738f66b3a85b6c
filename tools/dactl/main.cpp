// dactl: opens the disks of a computer and prints the partition model.
//   --disk FILE[:SECTOR_SIZE]  an image file (sector size 512 unless given)
//                              or a block device; may be repeated
//   --devroot DIR              finds the disks in the devfs tree DIR, with
//                              the kernel files DIR/proc and DIR/mem
//   --dump                     prints a "disk" line per disk (ending in
//                              gpt=1 for a GUID-partitioned disk, which
//                              the model never changes) and a "free" or
//                              "part" line per holder, after the script
//   --plan                     prints an "op" line per pending operation,
//                              before `commit` (or after the script)
//   --option N                 the model's start option word
//   --keep-going               runs the whole script past failing commands
//   SCRIPT                     keyword/argument pairs run through da_set
//                              ('-': standard input); '#' starts a comment;
//                              `commit` performs the plan and ends it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "tools/dactl/script.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: dactl [--disk FILE[:SECTOR_SIZE]]... [--devroot DIR] [--dump] [--plan] [--option N] [--keep-going] [SCRIPT]\n");
    return 2;
}

struct disk_argument {
    std::string path;
    uint32_t sector_size = 512;
};

bool parse_disk(const std::string& text, disk_argument& out) {
    out.path = text;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return !text.empty();
    std::string size = text.substr(colon + 1);
    if (size.find_first_not_of("0123456789") != std::string::npos)
        return true;  // a colon that is part of the name
    unsigned long v = std::strtoul(size.c_str(), nullptr, 10);
    if (v < 512 || v > 32768 || (v & (v - 1)) != 0)
        return false;
    out.path = text.substr(0, colon);
    out.sector_size = uint32_t(v);
    return !out.path.empty();
}

// An image file becomes an image disk of the local computer; a block device
// is opened as the machine's devices are (behind the device fence).
stddisk* open_disk(const std::vector<disk_argument>& disks, const std::string& entry) {
    for (const disk_argument& a : disks) {
        if (a.path != entry)
            continue;
        std::string why;
        stddisk* d = open_given_disk(a.path, a.sector_size, why);
        if (!why.empty())
            std::fprintf(stderr, "dactl: %s\n", why.c_str());
        if (!d)
            std::fprintf(stderr, "dactl: cannot open %s\n", a.path.c_str());
        return d;
    }
    return nullptr;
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
        std::printf("disk %u sectors=%llu sector_size=%u heads=%u spt=%u%s\n", n,
                    static_cast<unsigned long long>(get32(api_disk_size1)) + 1, get32(api_sector_size),
                    get32(api_max_head) + 1, get32(api_max_sect), gpt ? " gpt=1" : "");
        for (;;) {
            da_set(api_next_disk, 0);
            if (!da_get(api_holder))
                break;
            if (da_get(api_is_free)) {
                std::printf("free disk=%u begin=%u size=%u\n", n, get32(api_begin), get32(api_size));
            } else if (da_get(api_is_partition)) {
                std::printf("part disk=%u id=%u begin=%u size=%u type=0x%02x fs=%u active=%u hidden=%u number=", n,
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
        if (k->code == code)
            return k->name;
    return "?";
}

// The pending operations a commit would perform, each with the partition
// it leaves (or the one it works on when it leaves none). Nothing is
// recorded and the list is emptied again.
void print_plan() {
    da_set(api_tmp, 1);
    da_set(api_op_mode, 1);
    uint32_t n = 0;
    for (da_set(api_op_next, 0); da_get(api_op_next); da_set(api_op_next, 1)) {
        da_set(api_op_part, 1);
        std::printf("op %u %s id=%u disk=%u begin=%u size=%u type=0x%02x\n", ++n, keyword_name(get32(api_op_code)),
                    get32(api_id), get32(api_disk), get32(api_begin), get32(api_size), get32(api_type));
    }
    da_set(api_op_mode, 0);
    da_set(api_tmp, 0);
}

// Runs the commands; each error is reported with its line. Answers false
// when any command failed.
// A context operation is judged as a whole: the codes that open or fill
// one recompute it, so only the state after its last call counts.
bool context_call(uint32_t code) {
    return (code >= api_context && code <= api_create) || (code >= api_clone && code <= api_undelete);
}

bool report(uint32_t error, const script_command& cmd) {
    std::fprintf(stderr, "error %u at line %u: %s\n", error, cmd.line, cmd.text.c_str());
    return false;
}

bool run(script_program& p, bool keep_going, bool want_plan) {
    bool ok = true;
    const script_command* open_call = nullptr;
    uint32_t open_error = 0;
    for (const script_command& cmd : p.commands) {
        if (cmd.code == api_commit) {
            // An operation that failed is judged before anything is written.
            if (open_call && open_error) {
                ok = report(open_error, *open_call);
                if (!keep_going)
                    return ok;
            }
            open_call = nullptr;
            if (want_plan)
                print_plan();
            want_plan = false;
            da_commit();
        } else {
            // A recorded call answers its serial; its record owns the label.
            // Outside the history (tmp set) the model frees the label after
            // use, unless the consistency mode only compared it.
            bool model_frees = cmd.label >= 0 && get32(api_tmp) && !get32(api_consistency);
            if ((da_set(cmd.code, cmd.value) != 0 || model_frees) && cmd.label >= 0)
                p.labels[cmd.label].release();
        }
        uint32_t error = get32(api_error);
        if (context_call(cmd.code)) {
            open_call = &cmd;
            open_error = error;
            continue;
        }
        if (open_call && open_error) {
            ok = report(open_error, *open_call);
            if (!keep_going)
                return ok;
        }
        open_call = nullptr;
        if (error == 0)
            continue;
        ok = report(error, cmd);
        if (!keep_going)
            break;
    }
    if (open_call && open_error)
        ok = report(open_error, *open_call);
    if (want_plan)
        print_plan();
    return ok;
}

bool read_text(const std::string& path, std::string& text) {
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    bool ok = !std::ferror(f);
    if (f != stdin)
        std::fclose(f);
    return ok;
}

// Hooks: progress and engine messages go to stderr.
void print_progress(uint32_t id, uint8_t phase, uint32_t done, uint32_t total) {
    std::fprintf(stderr, "progress %u phase %u: %u/%u\n", id, phase, done, total);
}

uint32_t print_error(uint32_t disk, uint32_t id, uint32_t code, uint8_t message, const char* text, uint8_t flag) {
    std::fprintf(stderr, "engine: %s (message %u, holder %u, code %u)\n", text ? text : "", message, id, code);
    return flag;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<disk_argument> disks;
    std::string devroot;
    std::string script_path;
    bool want_dump = false;
    bool want_plan = false;
    bool keep_going = false;
    uint32_t options = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--disk" && i + 1 < argc) {
            disk_argument d;
            if (!parse_disk(argv[++i], d)) {
                std::fprintf(stderr, "dactl: bad disk argument: %s\n", argv[i]);
                return 2;
            }
            disks.push_back(d);
        } else if (a == "--devroot" && i + 1 < argc) {
            devroot = argv[++i];
        } else if (a == "--dump") {
            want_dump = true;
        } else if (a == "--plan") {
            want_plan = true;
        } else if (a == "--keep-going") {
            keep_going = true;
        } else if (a == "--option" && i + 1 < argc) {
            char* end = nullptr;
            unsigned long v = std::strtoul(argv[++i], &end, 0);
            if (!*argv[i] || *end || v > 0xFFFFFFFFul) {
                std::fprintf(stderr, "dactl: bad option word: %s\n", argv[i]);
                return 2;
            }
            options = uint32_t(v);
        } else if ((a == "-" || a.rfind("--", 0) != 0) && script_path.empty()) {
            script_path = a;
        } else {
            return usage();
        }
    }
    if (!disks.empty() && !devroot.empty()) {
        std::fprintf(stderr, "dactl: --disk and --devroot exclude each other\n");
        return 2;
    }

    script_program program;
    if (!script_path.empty()) {
        std::string text;
        if (!read_text(script_path, text)) {
            std::fprintf(stderr, "dactl: cannot read %s\n", script_path.c_str());
            return 2;
        }
        program = read_script(text);
        if (!program.error.empty()) {
            std::fprintf(stderr, "dactl: %s\n", program.error.c_str());
            return 2;
        }
    }

    if (!disks.empty()) {
        device_discovery s;
        for (const disk_argument& d : disks)
            s.disks.push_back(d.path);
        s.open_disk = [&disks](const std::string& entry) { return open_disk(disks, entry); };
        set_device_discovery(s);
    } else if (!devroot.empty()) {
        device_discovery s;
        s.devfs_roots = {devroot};
        s.proc_root = devroot + "/proc";
        s.bios_memory = devroot + "/mem";
        set_device_discovery(s);
    } else if (!device_discovery_setting()) {
        std::fprintf(stderr, "dactl: this build reaches only the disks it is given: use --disk or --devroot\n");
        return 2;
    }

    phase_progress_hook_set(print_progress);
    error_report_hook_set(print_error);
    da_init();
    da_start(options & ~start_no_local);
    int status = 0;
    if (get32(api_disks) == 0) {
        std::fprintf(stderr, "dactl: no disk found\n");
        status = 1;
    } else if (!disks.empty() && get32(api_disks) != disks.size()) {
        status = 1;  // each disk that failed has been reported
    } else {
        // Commands are recorded from here on, as in an operation script.
        da_set(api_tmp, 0);
        if (!run(program, keep_going, want_plan))
            status = 1;
        if (want_dump)
            dump();
    }
    da_stop();
    return status;
}
