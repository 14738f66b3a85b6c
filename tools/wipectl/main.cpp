// wipectl: wipes a range of one disk with the wipe engine of the model.
// (wipectl plan|commit queues wipes in the model instead: see plan.cpp.)
//   --algorithms FILE --method N  the N-th algorithm of an algorithm file
//                                 (counted from 1), its Write and Verify passes
//   --simple PASSES               passes of 0x00 and 0xFF in turn
//   --answer A                    the next answer to the I/O-error question
//                                 (1 abort, 2 ignore, 3 ignore all, 5 retry);
//                                 repeatable, 1 once they are used up
//   --cancel-after N              requests a cancel after the N-th chunk
//   DISK[:SECTOR_SIZE][@FIRST[+COUNT]]
//                                 an image file (sector size 512 unless given)
//                                 or a block device; the range from FIRST
//                                 (0) over COUNT sectors (to the disk's end)
// Progress goes to standard error. Exit status: 0 when the wipe completed,
// 1 when it failed (one line names the cause), 2 for a bad command line or
// a disk or file that cannot be opened.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/disks/disk.h"
#include "wiper/container.h"
#include "tools/wipectl/plan.h"
#include "wiper/da_wipe.h"

namespace {

const char* const usage_text =
    "usage: wipectl [--algorithms FILE --method N | --simple PASSES] [--answer A ...] [--cancel-after N] "
    "DISK[:SECTOR_SIZE][@FIRST[+COUNT]]\n";

int usage() {
    std::fprintf(stderr, "%s", usage_text);
    return 2;
}

bool parse_number(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789xXabcdefABCDEF") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end || v > max) return false;
    out = v;
    return true;
}

struct target {
    std::string path;
    uint32_t sector_size = 512;
    uint32_t first = 0;
    bool whole_rest = true;  // no COUNT: up to the disk's end
    uint32_t count = 0;
};

// DISK[:SECTOR_SIZE][@FIRST[+COUNT]]; the range is split off at the last
// '@', the sector size at the last ':' when digits follow it.
bool parse_target(const std::string& text, target& out) {
    std::string disk = text;
    size_t at = text.rfind('@');
    if (at != std::string::npos) {
        disk = text.substr(0, at);
        std::string range = text.substr(at + 1);
        size_t plus = range.find('+');
        uint64_t v = 0;
        if (!parse_number(range.substr(0, plus), 0xFFFFFFFFu, v)) return false;
        out.first = uint32_t(v);
        if (plus != std::string::npos) {
            if (!parse_number(range.substr(plus + 1), 0xFFFFFFFFu, v)) return false;
            out.count = uint32_t(v);
            out.whole_rest = false;
        }
    }
    size_t colon = disk.rfind(':');
    if (colon != std::string::npos && colon + 1 < disk.size() &&
        disk.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        uint64_t v = 0;
        if (!parse_number(disk.substr(colon + 1), 65536 * 4, v) || v < 512 || (v & (v - 1)) != 0)
            return false;
        out.sector_size = uint32_t(v);
        disk = disk.substr(0, colon);
    }
    out.path = disk;
    return !disk.empty();
}

// The question's answers in order, and what was asked last.
std::deque<uint32_t> g_answers;
uint32_t g_last_op = 0;
uint32_t g_last_answer = 0;

uint32_t answer_question(uint32_t disk, uint32_t op, uint32_t sector) {
    uint32_t answer = 1;
    if (!g_answers.empty()) {
        answer = g_answers.front();
        g_answers.pop_front();
    }
    std::fprintf(stderr, "wipectl: question disk %u op %u sector %u: answer %u\n", disk, op, sector, answer);
    g_last_op = op;
    g_last_answer = answer;
    return answer;
}

void show_progress(uint32_t done, uint32_t total) {
    std::fprintf(stderr, "wipectl: progress %u/%u\n", done, total);
}

// Sets the model's cancel flag after the n-th chunk, as a user pressing
// Cancel during it would.
template <class Engine>
struct cancelling : Engine {
    using Engine::Engine;
    bool cancelled() override {
        if (cancel_after != 0 && ++chunks == cancel_after) da_set(api_cancel_flag, 1);
        return Engine::cancelled();
    }
    uint64_t cancel_after = 0;
    uint64_t chunks = 0;
};

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Why a failed run failed, from what the hooks and the model saw.
const char* failure_cause() {
    if (da_get(api_cancel_flag)) return "cancelled";
    if (g_last_answer == 1 && g_last_op == disk_verify_mismatch) return "verify mismatch answered abort";
    if (g_last_answer == 1 && g_last_op == disk_write) return "write failed and was answered abort";
    if (g_last_answer == 1 && g_last_op == disk_read) return "read failed and was answered abort";
    return "transfer failed";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "plan" || std::string(argv[1]) == "commit")) return run_plan(argc, argv);
    std::string algorithms;
    uint64_t method = 0, simple = 0, cancel_after = 0;
    std::string disk_text;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        uint64_t v = 0;
        if (a == "--algorithms" && i + 1 < argc) {
            algorithms = argv[++i];
        } else if (a == "--method" && i + 1 < argc) {
            if (!parse_number(argv[++i], 0xFFFF, method) || method == 0) return usage();
        } else if (a == "--simple" && i + 1 < argc) {
            if (!parse_number(argv[++i], 0x7FFFFFFF, simple) || simple == 0) return usage();
        } else if (a == "--answer" && i + 1 < argc) {
            if (!parse_number(argv[++i], 0xFFFFFFFFu, v)) return usage();
            g_answers.push_back(uint32_t(v));
        } else if (a == "--cancel-after" && i + 1 < argc) {
            if (!parse_number(argv[++i], UINT64_MAX, cancel_after) || cancel_after == 0) return usage();
        } else if (a.rfind("--", 0) != 0 && disk_text.empty()) {
            disk_text = a;
        } else {
            return usage();
        }
    }
    target t;
    if (disk_text.empty() || !parse_target(disk_text, t)) {
        std::fprintf(stderr, "wipectl: bad disk argument: %s\n", disk_text.c_str());
        return usage();
    }
    if ((simple != 0) == (!algorithms.empty() || method != 0) || (!algorithms.empty() != (method != 0)))
        return usage();

    WContainer container;
    WAlgorithm* algorithm = nullptr;
    if (!algorithms.empty()) {
        std::string text;
        if (!read_file(algorithms, text)) {
            std::fprintf(stderr, "wipectl: cannot read %s\n", algorithms.c_str());
            return 2;
        }
        if (!container.parse(text.data(), text.size(), nullptr) && container.algorithmCount() == 0) {
            std::fprintf(stderr, "wipectl: %s holds no algorithm\n", algorithms.c_str());
            return 2;
        }
        algorithm = container.algorithmAt(method - 1);
        if (!algorithm) {
            std::fprintf(stderr, "wipectl: %s has no method %" PRIu64 "\n", algorithms.c_str(), method);
            return 2;
        }
    }

    device_discovery s;
    s.disks = {t.path};
    std::string why;
    s.open_disk = [&t, &why](const std::string& entry) { return open_given_disk(entry, t.sector_size, why); };
    set_device_discovery(s);
    io_error_hook_set(answer_question);
    progress_hook_set(show_progress);
    da_init();
    da_start(0);
    if (uint32_t(da_get(api_disks)) != 1) {
        if (!why.empty()) std::fprintf(stderr, "wipectl: %s\n", why.c_str());
        std::fprintf(stderr, "wipectl: cannot open %s\n", t.path.c_str());
        da_stop();
        return 2;
    }
    da_set(api_disk_num, 1);
    auto* disk = reinterpret_cast<stddisk*>(uintptr_t(da_get(api_disk_object)));
    uint32_t last = disk->last_sector;
    uint32_t count = t.count;
    if (t.whole_rest) count = t.first > last ? 0 : uint32_t(uint64_t(last) - t.first + 1);
    if (t.first > last || count == 0) {
        std::fprintf(stderr,
                     "wipectl: range refused: first sector %u, %u sectors, last sector of the disk %u\n",
                     t.first, count, last);
        da_stop();
        return 1;
    }

    bool ok;
    if (algorithm) {
        cancelling<da_algorithm_wipe> engine(disk, algorithm);
        engine.cancel_after = cancel_after;
        ok = engine.run(t.first, count);
    } else {
        cancelling<da_simple_wipe> engine(disk, 1);
        engine.pass_count = int32_t(simple);
        engine.pass_offset = 0;
        engine.cancel_after = cancel_after;
        ok = engine.run(t.first, count);
    }
    int status = 0;
    if (!ok) {
        std::fprintf(stderr, "wipectl: wipe failed: %s\n", failure_cause());
        status = 1;
    }
    da_stop();
    return status;
}
