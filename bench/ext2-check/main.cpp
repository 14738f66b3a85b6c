// The full check of an ext2 volume beside the file system's own checker, on
// the same warm image: a sparse 4 GiB volume of 4 KiB blocks holding 100,000
// small files in 1,000 directories and a few large files. Prints the median
// wall time of three runs and the bytes each read (the engine's sector
// counters, and the kernel's count of bytes read through system calls).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct Run {
  double seconds = 0;
  unsigned long long syscall_bytes = 0;  // rchar of the command and its children
  std::string out;
};

// Runs a shell command and reads back what the kernel counted for it.
Run timed(const std::string& command) {
  const std::string script = "out=$(" + command + " 2>&1); s=$?; "
                             "grep '^rchar' /proc/$$/io | cut -d' ' -f2; printf '%s\\n' \"$out\"; exit $s";
  const auto t0 = clock_type::now();
  const testsupport::command_result r = testsupport::run_command({"bash", "-c", script});
  Run run;
  run.seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
  std::istringstream in(r.out);
  in >> run.syscall_bytes;
  std::getline(in, run.out, '\0');
  if (r.status > 1) throw std::runtime_error(command + " failed:\n" + run.out);
  return run;
}

Run median_of_three(const std::string& command) {
  timed(command);  // warm the cache
  std::vector<Run> runs{timed(command), timed(command), timed(command)};
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  return runs[1];
}

void must(const std::vector<std::string>& argv) {
  const auto r = testsupport::run_command(argv);
  if (r.status != 0) throw std::runtime_error(argv[0] + " failed");
}

const char* kFill = R"(import os, sys
root = sys.argv[1]
for d in range(1000):
    path = os.path.join(root, "dir%04d" % d)
    os.mkdir(path)
    for f in range(100):
        with open(os.path.join(path, "f%03d" % f), "wb") as out:
            out.write(os.urandom(1 + (d * 100 + f) * 37 % 12000))
for i in range(4):
    with open(os.path.join(root, "large%d" % i), "wb") as out:
        chunk = os.urandom(1 << 20)
        for _ in range(64):
            out.write(chunk)
)";

}  // namespace

int main() {
  if (const std::string why = testsupport::loop_device::unavailable_reason(); !why.empty()) {
    std::printf("bench-ext2-check: skipped (%s)\n", why.c_str());
    return 0;
  }
  try {
    const std::string fsctl = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fsctl";
    testsupport::temp_dir dir;
    const std::string image = dir.file("vol.img"), mnt = dir.file("mnt");
    must({"truncate", "-s", "4G", image});
    must({"mke2fs", "-q", "-F", "-t", "ext2", "-I", "128", "-O", "^resize_inode,^dir_index", "-b", "4096", image});
    std::filesystem::create_directory(mnt);
    {
      testsupport::loop_device loop(image);
      must({"mount", loop.path(), mnt});
      const auto fill = testsupport::run_command({"python3", "-c", kFill, mnt});
      testsupport::run_command({"umount", mnt});
      if (fill.status != 0) throw std::runtime_error("filling the volume failed");
    }

    const Run ours = median_of_three(fsctl + " check " + image + " --kind ext2");
    const Run theirs = median_of_three("e2fsck -fn " + image);
    unsigned long long sectors = 0;
    if (const auto at = ours.out.find("read="); at != std::string::npos) sectors = std::stoull(ours.out.substr(at + 5));
    unsigned long long files = 0;
    if (const auto at = ours.out.find("\nfiles="); at != std::string::npos) files = std::stoull(ours.out.substr(at + 7));
    std::printf("files counted by the check: %llu\n", files);
    std::printf("volume: 4 GiB sparse, 4 KiB blocks, 100,000 files in 1,000 directories, 4 x 64 MiB\n");
    std::printf("%-22s %10s %16s %16s\n", "", "wall s", "engine bytes", "syscall bytes");
    std::printf("%-22s %10.3f %16llu %16llu\n", "fsctl check", ours.seconds, sectors * 512, ours.syscall_bytes);
    std::printf("%-22s %10.3f %16s %16llu\n", "e2fsck -fn", theirs.seconds, "-", theirs.syscall_bytes);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench-ext2-check: %s\n", e.what());
    return 1;
  }
}
