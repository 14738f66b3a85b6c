// Inflates a 50 MB deflated archive entry through file_in_zip in 64 KiB
// reads, beside unzip -p of the same entry (both use zlib); the two should
// be within about 1.2x of each other.
#include "files/archive/zip_file.h"
#include "files/posix/posix_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/zipreadXXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // Text that deflates to roughly a third: numbered lines with noise.
    {
        FILE* f = std::fopen((dir + "/big").c_str(), "wb");
        std::mt19937 rng(1);
        std::size_t written = 0;
        for (long line = 0; written < 50u * 1024 * 1024; ++line)
            written += static_cast<std::size_t>(
                std::fprintf(f, "%ld %08x record of the benchmark\n", line, static_cast<unsigned>(rng())));
        std::fclose(f);
    }
    if (std::system(("cd '" + dir + "' && zip -q big.zip big").c_str()) != 0) return 1;

    posix_dir d(dir);
    std::unique_ptr<ri_file> archive(d.open_rw(u"big.zip"));
    zip_file zip(archive.get());
    std::vector<char> buf(64 * 1024);
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<si_file> entry(zip.open_file(u"big"));
    std::uint64_t total = 0;
    for (std::uint32_t done = 1; entry && done;) {
        entry->read(buf.data(), static_cast<std::uint32_t>(buf.size()), done);
        total += done;
    }
    double ours = seconds_since(start);
    bool ok = entry && entry->error == 0 && total == entry->size();

    start = std::chrono::steady_clock::now();
    int rc = std::system(("unzip -p '" + dir + "/big.zip' big >/dev/null").c_str());
    double theirs = seconds_since(start);

    std::printf("zip-read: %llu bytes: file_in_zip %.3f s, unzip -p %.3f s, ratio %.2f%s\n",
                static_cast<unsigned long long>(total), ours, theirs, theirs > 0 ? ours / theirs : 0.0,
                ok ? "" : " (READ FAILED)");
    std::system(("rm -rf '" + dir + "'").c_str());
    return ok && rc == 0 ? 0 : 1;
}
