// The sector editor's search: a full scan of a 1 GiB image of pseudo-random
// bytes for an absent 12-byte needle, exact and case-blind (windows-1252),
// beside grep counting the same needle (-aF and -aiF). Each is timed warm
// and, where /proc/sys/vm/drop_caches can be written and --warm is not
// given, after the page cache was dropped (which slows every other program
// of the machine for a moment). Rates in MB/s (10^6 bytes).
// Run by hand: bench-sve-search [--warm].
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unicode/coll.h>

#include "bench/support/page_cache.h"
#include "bench/support/guarded_main.h"
#include "bench/support/rate.h"
#include "diskeditor/codepages.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_search.h"
#include "diskmodel/disks/disk.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/memory_file.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t image_mib = 1024;
constexpr uint64_t image_bytes = image_mib << 20;
const std::string needle = "Qz7#Kp2!Wx9@";

// The code-page names come from the message table, which must be loaded
// before the editor's initialisers read it.
struct messages_loaded {
    messages_loaded() {
        std::ifstream in(EDITOR_MESSAGES, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        memory_file file(bytes);
        std::string fault;
        if (!load_message_file(file, scourwell_messages.count, texts, fault)) {
            std::fprintf(stderr, "%s: %s\n", EDITOR_MESSAGES, fault.c_str());
            std::abort();
        }
        message_table = texts.entries.data();
        program_message_profile = &scourwell_messages;
    }
    message_texts texts;
};
__attribute__((init_priority(200))) messages_loaded messages;

class bench_permissions : public sve_specimen {
public:
    bool canEdit() override { return false; }
    bool isStandalone() override { return true; }
};

void fill_random(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint64_t mib = 0; mib < image_mib; ++mib) {
        for (uint64_t& w : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * sizeof(uint64_t)));
    }
    if (!out) throw std::runtime_error("cannot write the image");
}

// grep answers 1 when it counts nothing, which is what is expected here.
double grep_rate(const std::string& options, const std::string& image) {
    const auto t0 = bench::clock_type::now();
    auto r = testsupport::run_command({"env", "LC_ALL=C", "grep", "-c", options, "-e", needle, image});
    if (r.status != 1) throw std::runtime_error("grep found the needle or failed");
    return bench::mb_per_s(image_bytes, t0);
}

int run_bench(bool warm_only) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img");
    fill_random(image);
    auto disk = testsupport::image_disk::open(image);

    bench_permissions permissions;
    sve_editor& editor = sve_init(nullptr, &permissions);
    sve_lists_open(editor);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(status));
    if (U_FAILURE(status)) throw std::runtime_error("no collator");

    auto editor_rate = [&](bool ignore_case) {
        sve_pattern pattern;
        pattern.setLength(uint32_t(needle.size()));
        std::memcpy(pattern.bytes.get(), needle.data(), needle.size());
        pattern.ignoreCase = ignore_case;
        pattern.codePage = ignore_case ? codepage_index_by_name(editor.codepages, "windows-1252") : -1;
        sve_position result(disk.get());
        const auto t0 = bench::clock_type::now();
        if (search_range(editor, result, sve_position(disk.get(), 0, 0), disk->last_sector, pattern, false,
                         collator.get()))
            throw std::runtime_error("the search found the needle");
        return bench::mb_per_s(image_bytes, t0);
    };

    const bool can_drop = !warm_only && bench::drop_page_cache();
    std::printf("absent 12-byte needle in a %llu MiB image     MB/s: editor    grep\n",
                (unsigned long long)image_mib);
    for (int cold = 0; cold <= (can_drop ? 1 : 0); ++cold) {
        for (bool ignore_case : {false, true}) {
            if (cold) bench::drop_page_cache();
            const double ours = editor_rate(ignore_case);
            if (cold) bench::drop_page_cache();
            const double grep = grep_rate(ignore_case ? "-aiF" : "-aF", image);
            std::printf("%-12s %-5s %33.1f %7.1f\n", ignore_case ? "ignore case" : "exact", cold ? "cold" : "warm",
                        ours, grep);
        }
    }
    if (!can_drop && !warm_only) std::printf("(no cold runs: /proc/sys/vm/drop_caches cannot be written)\n");

    sve_lists_close(editor);
    sve_exit();
    return 0;
}

bool warm_asked = false;
int run() { return run_bench(warm_asked); }

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--warm") == 0) {
            warm_asked = true;
        } else {
            std::fprintf(stderr, "usage: %s [--warm]\n", argv[0]);
            return 2;
        }
    }
    return bench::guarded(run);
}
