// wipectl plan|commit: queues wipes of disks, free areas and partitions in
// the partition model as the wiper's wizard does, without a screen.
//   --disk IMG                  an image file or loop device (repeatable)
//   --devroot DIR               finds the disks in the devfs tree DIR instead
//   --algorithms FILE --method N
//                               the N-th algorithm offered by the file
//                               (counted from 1)
//   --target disk=N             the N-th disk of the computer
//   --target part=ID            the partition with the model's id ID
//   --target free=DISK:BEGIN    the free area of disk DISK holding BEGIN
//   --after 0|1|2               a wiped partition is kept, deleted or
//                               re-formatted (2 unless given)
//   --list                      prints every disk's holders first
//   --dump-history              prints the history after the wipes' mark
// plan queues the wipes; commit also runs them. Exit status: 0 done, 1 the
// commit failed (its error and the wipe's cause are printed), 2 a bad
// command line, a file that cannot be read or a target that is not there.
#include "tools/wipectl/plan.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/command_history.h"
#include "diskmodel/api/keyword_table.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "framework/FXQUserDAOperation.h"
#include "views/FXQDaBrowserItem.h"
#include "wiper/wipe_schedule.h"
#include "wiper/wiper_wizard_data.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: wipectl plan|commit [--disk IMG]... | --devroot DIR --algorithms FILE --method N "
                 "[--target disk=N|part=ID|free=DISK:BEGIN]... [--after 0|1|2] [--list] [--dump-history]\n");
    return 2;
}

bool number(const std::string& text, std::uint64_t max, std::uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return *end == 0 && out <= max;
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::uint32_t get32(std::uint32_t code) { return std::uint32_t(da_get(code)); }

const char* code_name(std::uint32_t code) {
    for (const keyword_entry* k = keyword_table(); k->name; ++k)
        if (k->code == code) return k->name;
    return "?";
}

// The model's user-operation hooks, answered by the registry.
bool apply_operation(std::uint32_t, std::uint32_t, std::uint32_t* value) {
    return value && applyUserOperation(*value);
}
void release_operation(std::uint32_t serial) { releaseUserOperation(serial); }
void weigh_operation(std::uint32_t, std::uint32_t*, std::uint32_t*, std::uint32_t* value, std::uint32_t* extra) {
    if (value && extra) recordUserOperationWeight(*value, extra);
}
void show_progress(std::uint32_t done, std::uint32_t total) {
    std::fprintf(stderr, "wipectl: progress %u/%u\n", done, total);
}

struct target_text {
    std::string kind;
    std::string value;
};

// The browser item of a target, made while the target is the model's
// current object; null when there is no such target.
std::unique_ptr<FXQDaBrowserItem> target_item(const target_text& t) {
    std::uint64_t a = 0, b = 0;
    if (t.kind == "disk") {
        if (!number(t.value, 0xFFFFFFFFu, a) || da_set(api_disk_num, a) != 0 || !da_get(api_disk_object))
            return nullptr;
        da_set(api_holder, 0);
        auto item = std::make_unique<FXQDaDisk>(nullptr);
        item->load();
        return item;
    }
    if (t.kind == "part") {
        if (!number(t.value, 0xFFFFFFFFu, a) || a == 0) return nullptr;
        da_set(api_id, a);
        if (!da_get(api_holder) || get32(api_id) != a || !da_get(api_is_partition)) return nullptr;
    } else if (t.kind == "free") {
        const std::size_t colon = t.value.find(':');
        if (colon == std::string::npos || !number(t.value.substr(0, colon), 0xFFFFFFFFu, a) ||
            !number(t.value.substr(colon + 1), 0xFFFFFFFFu, b) || da_set(api_disk_num, a) != 0)
            return nullptr;
        da_set(api_find_interior, b);
        if (!da_get(api_holder) || !da_get(api_is_free)) return nullptr;
    } else {
        return nullptr;
    }
    const FXQDaDisk disk(nullptr);
    auto item = std::make_unique<FXQDaHolder>(&disk);
    item->load();
    return item;
}

void list_holders() {
    const std::uint32_t disks = get32(api_disks);
    for (std::uint32_t n = 1; n <= disks; ++n) {
        da_set(api_disk_num, n);
        std::printf("disk %u sectors=%" PRIu64 "\n", n, std::uint64_t(get32(api_disk_size1)) + 1);
        da_set(api_holder, 0);
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            std::printf("holder disk=%u begin=%u size=%u id=%u partition=%d free=%d fs=%u\n", n, get32(api_begin),
                        get32(api_size), da_get(api_is_partition) ? get32(api_id) : 0,
                        da_get(api_is_partition) ? 1 : 0, da_get(api_is_free) ? 1 : 0, get32(api_fs));
    }
}

// The records the model would replay, from the newest mark of the wipes on.
void dump_history() {
    HistoryRecord* from = nullptr;
    HistoryRecord* stop = history_redo_position();
    for (HistoryRecord* r = history_head(); r && r != stop; r = r->next)
        if (r->code == api_op_mark && r->value == wipe_schedule_mark) from = r;
    for (HistoryRecord* r = from; r && r != stop; r = r->next)
        std::printf("%s %" PRIu64 " serial=%u\n", code_name(r->code), r->value, r->serial);
}

}  // namespace

int run_plan(int argc, char** argv) {
    const std::string verb = argv[1];
    const bool commit = verb == "commit";
    std::vector<std::string> disks;
    std::string devroot, algorithms;
    std::uint64_t method = 0, after = wipe_reformat;
    std::vector<target_text> targets;
    bool list = false, dump = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--disk" && has_value) {
            disks.push_back(argv[++i]);
        } else if (a == "--devroot" && has_value) {
            devroot = argv[++i];
        } else if (a == "--algorithms" && has_value) {
            algorithms = argv[++i];
        } else if (a == "--method" && has_value) {
            if (!number(argv[++i], 0xFFFF, method) || method == 0) return usage();
        } else if (a == "--after" && has_value) {
            if (!number(argv[++i], 2, after)) return usage();
        } else if (a == "--target" && has_value) {
            const std::string t = argv[++i];
            const std::size_t eq = t.find('=');
            if (eq == std::string::npos) return usage();
            targets.push_back({t.substr(0, eq), t.substr(eq + 1)});
        } else if (a == "--list") {
            list = true;
        } else if (a == "--dump-history") {
            dump = true;
        } else {
            return usage();
        }
    }
    if (disks.empty() == devroot.empty() || algorithms.empty() || method == 0) return usage();

    WiperWizardData data;
    std::string text;
    if (!read_file(algorithms, text)) {
        std::fprintf(stderr, "wipectl: cannot read %s\n", algorithms.c_str());
        return 2;
    }
    data.fileAlgorithms.parse(text.data(), text.size(), nullptr);
    if (method > data.offeredAlgorithms().size()) {
        std::fprintf(stderr, "wipectl: %s offers no method %" PRIu64 "\n", algorithms.c_str(), method);
        return 2;
    }
    data.methodIndex = std::int32_t(method - 1);
    data.afterWipeChoice = std::int32_t(after);

    device_discovery s;
    if (!disks.empty()) {
        s.disks = disks;
        s.open_disk = [](const std::string& path) -> stddisk* {
            std::string why;
            stddisk* d = open_given_disk(path, 512, why);
            if (!why.empty()) std::fprintf(stderr, "wipectl: %s\n", why.c_str());
            if (!d) std::fprintf(stderr, "wipectl: cannot open %s\n", path.c_str());
            return d;
        };
    } else {
        s.devfs_roots = {devroot};
        s.proc_root = devroot + "/proc";
        s.bios_memory = devroot + "/mem";
    }
    set_device_discovery(s);
    user_property_apply_hook_set(apply_operation);
    user_property_release_hook_set(release_operation);
    user_property_record_hook_set(weigh_operation);
    progress_hook_set(show_progress);
    da_init();
    da_start(start_record);
    // Browsing records nothing; the queuing turns recording on.
    da_set(api_tmp, 1);
    int status = 0;
    std::vector<std::unique_ptr<FXQDaBrowserItem>> items;
    if (list) list_holders();
    for (const target_text& t : targets) {
        items.push_back(target_item(t));
        if (!items.back()) {
            std::fprintf(stderr, "wipectl: no target %s=%s\n", t.kind.c_str(), t.value.c_str());
            status = 2;
        }
    }
    if (status == 0) {
        std::vector<const FXQDaBrowserItem*> selected;
        for (const auto& item : items) selected.push_back(item.get());
        const auto queued = build_wipe_operations(data, selected);
        std::printf("queued %zu\n", queued.size());
        if (queued.empty() && !targets.empty()) status = 1;
        if (dump) dump_history();
        if (commit && status == 0) {
            da_commit();
            const std::uint32_t error = get32(api_error);
            std::printf("commit error=%u cause=%d\n", error, data.operationError.load());
            if (error != 0 || data.operationError.load() != 0) status = 1;
        }
    }
    items.clear();
    da_stop();
    deleteAllUserOperations();
    return status;
}
