// Raw copies through the engine beside dd on the same bytes: a 2 GiB image
// of non-zero data is copied to a second image with `fsctl copy --kind none`
// and moved up by 1 MiB inside itself, and dd bs=4M conv=notrunc does the
// same. Each run ends with sync; the median of three runs is printed with
// its rate (10^6 bytes per second) and, for fsctl, the sectors it read and
// wrote.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/median.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr std::uint64_t kSectors = 2ull * 1024 * 1024 * 2;  // 2 GiB
constexpr std::uint64_t kShift = 2048;                      // 1 MiB
constexpr std::uint64_t kBytes = kSectors * 512;

using clock_type = std::chrono::steady_clock;

struct sample {
    double seconds;
    std::string counters;
};

sample timed_shell(const std::string& command, const std::string& err_file) {
    auto t0 = clock_type::now();
    auto r = testsupport::run_command({"sh", "-c", command + " 2>" + err_file + " && sync"});
    double s = std::chrono::duration<double>(clock_type::now() - t0).count();
    if (r.status != 0) throw std::runtime_error("bench-raw-copy: failed: " + command);
    std::ifstream in(err_file);
    std::string line, counters;
    while (std::getline(in, line))
        if (line.rfind("disk ", 0) == 0) counters += (counters.empty() ? "" : "; ") + line;
    return {s, counters};
}

void report(const char* name, std::vector<sample> runs) {
    const sample m = bench::median(runs);
    std::printf("%-28s %8.2f s %9.1f MB/s  %s\n", name, m.seconds, kBytes / 1e6 / m.seconds,
                m.counters.c_str());
}

void make_image(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> chunk(4 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char((i * 131 + i / 512) % 255 + 1);
    for (std::uint64_t done = 0; done < kBytes + kShift * 512; done += chunk.size())
        out.write(chunk.data(), chunk.size());
    if (!out) throw std::runtime_error("bench-raw-copy: cannot write " + path);
}

int run(const std::string& bin) {
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img"), err = dir.file("err.txt");
    make_image(a);
    testsupport::run_command({"sync"});
    const std::string fsctl = bin + "/fsctl";
    const std::string n = std::to_string(kSectors), shift = std::to_string(kShift);
    const std::string dd = "dd bs=4M conv=notrunc status=none iflag=count_bytes,skip_bytes oflag=seek_bytes";

    std::vector<sample> copy, dd_copy, move, dd_move;
    for (int i = 0; i < 3; ++i) {
        std::remove(b.c_str());
        copy.push_back(
            timed_shell(fsctl + " copy " + a + "@0+" + n + " " + b + " --kind none --size " + n, err));
        dd_copy.push_back(
            timed_shell(dd + " if=" + a + " of=" + b + " count=" + std::to_string(kBytes), err));
        move.push_back(timed_shell(
            fsctl + " copy " + a + "@0+" + n + " " + a + "@" + shift + "+" + n + " --kind none", err));
        // dd reads forwards what it has just written, so its result is no
        // true move; it is timed over the same bytes of the same image.
        dd_move.push_back(timed_shell(dd + " if=" + a + " of=" + a + " count=" + std::to_string(kBytes) +
                                          " seek=" + std::to_string(kShift * 512),
                                      err));
    }
    report("fsctl copy to an image", copy);
    report("dd copy to an image", dd_copy);
    report("fsctl move up 1 MiB", move);
    report("dd up 1 MiB in place", dd_move);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string self = argv[0];
        std::string bin = self.substr(0, self.rfind('/'));
        if (bin == self) bin = ".";
        return run(bin);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
