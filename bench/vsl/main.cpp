// Sectors through the snapshot client and the simulated driver beside dd on
// the same image: a 256 MiB image is written and read in 256 KiB runs
// through vsl_disk_write and vsl_disk_read (requests of 32 sectors each),
// then by dd with 16 KiB blocks (the same grain) and 4 MiB blocks, and
// bench-transfer (the model's own disk layer) runs beside them. Rates in
// MB/s (10^6 bytes). Last, callgrind counts the instructions per MiB of the
// request path (not in sanitizer builds).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/callgrind.h"
#include "bench/support/rate.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/kortvel/simulator.h"
#include "platform/ntnative/ntnative.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

constexpr uint64_t image_mib = 256;
constexpr uint32_t run_kib = 256;
// The part of the image read under callgrind.
constexpr uint64_t counted_mib = 16;

void fresh_sparse_file(const std::string& path, uint64_t bytes) {
    std::filesystem::remove(path);
    std::ofstream(path).close();
    std::filesystem::resize_file(path, bytes);
}

// The stand-in and the driver over ROOT/bench.img, and the client's disk.
struct machine {
    explicit machine(const std::string& root) {
        std::filesystem::create_directories(root + "/dos/C");
        std::ofstream(root + "/machine.ini") << "[disk1]\nimage=bench.img\n";
        ntnative::options o;
        o.root = root;
        if (!ntnative::start(o)) throw std::runtime_error("the native stand-in did not start");
        std::string error;
        if (!sim.start(root, error)) throw std::runtime_error(error);
        if (snapshot::vsl_init(nullptr) != STATUS_SUCCESS ||
            snapshot::vsl_disk_open(1, disk) != STATUS_SUCCESS)
            throw std::runtime_error("the snapshot client did not start");
    }
    ~machine() {
        snapshot::vsl_close();
        ntnative::stop();
    }
    kortvel::simulator sim;
    snapshot::khandle disk = 0;
};

bool pass(machine& m, bool write, uint64_t sectors, std::vector<uint8_t>& buf) {
    const uint32_t per_run = run_kib * 2;
    for (uint64_t lba = 0; lba < sectors; lba += per_run) {
        NTSTATUS status = write ? snapshot::vsl_disk_write(m.disk, lba, per_run, buf.data())
                                : snapshot::vsl_disk_read(m.disk, lba, per_run, buf.data());
        if (status != STATUS_SUCCESS) return false;
    }
    return true;
}

// Reads counted_mib through the client: the program callgrind runs.
int request_path(const std::string& root) {
    machine m(root);
    std::vector<uint8_t> buf(size_t(run_kib) * 1024);
    return pass(m, false, counted_mib * 2048, buf) ? 0 : 1;
}

int run(const std::string& self) {
    testsupport::temp_dir dir;
    const std::string path = dir.file("bench.img");
    const uint64_t sectors = image_mib * 2048;
    const uint64_t bytes = sectors * 512;
    std::vector<uint8_t> buf(size_t(run_kib) * 1024);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7 + 1);

    fresh_sparse_file(path, bytes);
    double write_rate, read_rate;
    {
        machine m(dir.path());
        auto t0 = bench::clock_type::now();
        if (!pass(m, true, sectors, buf)) return 1;
        write_rate = bench::mb_per_s(bytes, t0);
        t0 = bench::clock_type::now();
        if (!pass(m, false, sectors, buf)) return 1;
        read_rate = bench::mb_per_s(bytes, t0);
    }

    struct dd_rate {
        const char* name;
        std::string bs;
        std::string count;
        double write = 0, read = 0;
    };
    dd_rate dd[] = {{"dd bs=16k", "bs=16K", std::to_string(image_mib * 64)},
                    {"dd bs=4M", "bs=4M", std::to_string(image_mib / 4)}};
    for (dd_rate& d : dd) {
        fresh_sparse_file(path, bytes);
        d.write = bench::timed_command(
            {"dd", "if=/dev/zero", "of=" + path, d.bs, "count=" + d.count, "conv=notrunc", "status=none"},
            bytes);
        d.read = bench::timed_command({"dd", "if=" + path, "of=/dev/null", d.bs, "status=none"}, bytes);
    }

    std::printf("%llu MiB in %u KiB runs, MB/s          write     read\n", (unsigned long long)image_mib,
                run_kib);
    std::printf("vsl_disk_write / vsl_disk_read  %8.1f %8.1f\n", write_rate, read_rate);
    for (const dd_rate& d : dd) std::printf("%-30s  %8.1f %8.1f\n", d.name, d.write, d.read);

    const std::string transfer = std::filesystem::path(self).parent_path() / "bench-transfer";
    if (std::filesystem::exists(transfer)) {
        auto r = testsupport::run_command({transfer});
        std::printf("bench-transfer:\n%s", r.out.c_str());
    }

    testsupport::temp_dir counted;
    fresh_sparse_file(counted.file("bench.img"), counted_mib * 1024 * 1024);
    unsigned long long instructions = bench::callgrind_instructions({self, "--request-path", counted.path()},
                                                                    counted.file("callgrind.out"));
    if (instructions)
        std::printf("request path: %llu instructions per MiB read (callgrind)\n", instructions / counted_mib);
    else
        std::printf("request path: callgrind could not run this build\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--request-path") return request_path(argv[2]);
        return run(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-vsl: %s\n", e.what());
        return 1;
    }
}
