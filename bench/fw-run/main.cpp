// The pending operations committed through the disk application: a FAT32
// volume of 1 GiB (about 600 MiB of files, written by mcopy) copied to the
// free space after it on the same disk image by runPendingOperations, the
// model's commit on its worker thread while the GUI thread keeps the
// pending-operations dialog going on the stand-in screen. Beside it the
// same plan run by dactl, and dd copying the partition's bytes in 64 KiB
// blocks (with fsync, as the commit makes its writes durable). Each run
// starts on a fresh copy of the image, written back first; the median of
// three runs. Printed: wall times (the GUI's and dactl's of the whole
// process, start and plan included, and of the commit alone), and the GUI's
// share: the GUI thread's processor time during the commit over the
// commit's wall time. Asserts nothing. FW_RUN_MIB overrides the volume's
// size in MiB.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/fat-common/fat_volume.h"
#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "bench/support/pattern_file.h"
#include "bench/support/tk_screen.h"
#include "diskmodel/api/api.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/given_disk.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQMessageBox.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using fatbench::fresh_copy;
using fatbench::run_ok;

constexpr uint32_t kBegin = 2048;
constexpr int kRuns = 3;
std::string g_image;  // the GUI run's image

uint32_t volume_mib() {
    const char* env = std::getenv("FW_RUN_MIB");
    const int mib = env ? std::atoi(env) : 1024;
    return uint32_t(mib < 64 ? 64 : mib);
}
uint32_t part_sectors() { return volume_mib() * 2048; }
uint32_t copy_begin() { return kBegin + part_sectors(); }

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One partition of the volume's size at 1 MiB, room for its copy after it.
std::string make_disk(const testsupport::temp_dir& dir) {
    const std::string disk = dir.file("disk.img");
    { std::ofstream create(disk, std::ios::binary); }
    std::filesystem::resize_file(disk, (uint64_t(kBegin) + 2ull * part_sectors() + 2048) * 512);
    run_ok({"sfdisk", "-q", disk},
           "label: dos\nstart=" + std::to_string(kBegin) + ", size=" + std::to_string(part_sectors()) + ", type=c\n");
    run_ok({"mkfs.fat", "-F", "32", "--offset", std::to_string(kBegin), disk, std::to_string(part_sectors() / 2)});
    const std::string tree = dir.file("tree");
    for (int i = 0; i < 2000; ++i) {
        const std::string sub = tree + "/dir" + std::to_string(i % 20);
        std::filesystem::create_directories(sub);
        bench::write_pattern_file(sub + "/file" + std::to_string(i) + ".dat", uint64_t(i * 7919 % 60000), i);
    }
    // Large files up to about 55% of the volume.
    const uint64_t large = uint64_t(volume_mib()) * 55 / 100 / 64;
    for (uint64_t i = 0; i < large; ++i)
        bench::write_pattern_file(tree + "/large" + std::to_string(i) + ".bin", 64ull << 20, uint32_t(100 + i));
    std::vector<std::string> copy = {"mcopy", "-s", "-i", disk + "@@" + std::to_string(kBegin * 512ull)};
    for (const auto& e : std::filesystem::directory_iterator(tree)) copy.push_back(e.path().string());
    copy.push_back("::");
    run_ok(copy);
    std::filesystem::remove_all(tree);
    return disk;
}

// The plan, as keyword/value pairs of the model's codes: partition 1 copied
// into the free space after it.
struct step {
    const char* keyword;
    uint32_t code;
    uint32_t value;
};
std::vector<step> plan() {
    return {{"disk_num", api_disk_num, 1},     {"current", api_current, 1},         {"copy", api_copy, 0},
            {"disk", api_disk, 1},             {"size", api_size, part_sectors()}, {"begin", api_begin, copy_begin()},
            {"flush", api_flush, 0}};
}

// --- The GUI run, in a process of its own (one application per process).

class BenchApp : public FXQDaApp {
public:
    using FXQDaApp::FXQDaApp;
    FXuint modelOptions() override { return start_record; }
};

// Answers any box that comes up (a failure's report, a disk-error
// question) with its first button, so that an unattended run ends.
class BoxCloser : public FXObject {
    FXDECLARE(BoxCloser)
public:
    int boxes = 0;
    void arm() { FXApp::instance()->addTimeout(20, this, 1); }
    FXint onTimeout(FXObject*, FXSelector, void*) {
        if (auto* box = dynamic_cast<FXQMessageBox*>(FXApp::instance()->getModalWindow())) {
            ++boxes;
            std::string title;
            const FXWString& t = box->getTitle();
            for (FXint i = 0; i < t.length(); ++i) title += t.getBuffer()[i] < 128 ? char(t.getBuffer()[i]) : '?';
            std::fprintf(stderr, "a box came up: %s\n", title.c_str());
            box->handle(box, FXSEL(SEL_COMMAND, 0x1 + FXQMessageBox::BUTTON_ID_BASE), nullptr);
        }
        arm();
        return 1;
    }
};

}  // namespace

FXDEFMAP(BoxCloser) BoxCloserMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, BoxCloser::onTimeout)};
FXIMPLEMENT(BoxCloser, FXObject, BoxCloserMap, ARRAYNUMBER(BoxCloserMap))

namespace {

// The program's texts are "M<n>": the run needs no message file.
struct texts_by_number {
    std::vector<std::u16string> texts;
    std::vector<const char16_t*> table;
    texts_by_number() {
        for (std::uint32_t n = 0; n < scourwell_messages.count; ++n) {
            const std::string number = std::to_string(n);
            std::u16string text(1, u'M');
            text.append(number.begin(), number.end());
            texts.push_back(std::move(text));
        }
        for (const std::u16string& t : texts) table.push_back(t.c_str());
        message_table = table.data();
        program_message_profile = &scourwell_messages;
    }
    ~texts_by_number() {
        message_table = nullptr;
        program_message_profile = nullptr;
    }
};

// Prints "commit SECONDS gui_cpu SECONDS result N boxes N".
int gui_run(const std::string& image) {
    texts_by_number texts;
    resizer::RegisterAllProcessors();
    testsupport::temp_dir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("FOXDIR", home.file("system").c_str(), 1);
    setenv("GR_HEADLESS", "kbd=none", 1);
    std::unique_ptr<fbdev_standin> screen;
    if (!bench::open_standin_screen("16", 800, 600, screen)) throw std::runtime_error("no stand-in screen");
    bench::load_ascii_face();

    device_discovery s;
    s.disks = {image};
    s.open_disk = [](const std::string& entry) {
        std::string why;
        return open_given_disk(entry, 512, why);
    };
    set_device_discovery(s);
    da_init();

    BenchApp app(u"fwrun");
    int argc = 1;
    char name[] = "fwrun";
    char* argv[] = {name, nullptr};
    app.init(argc, argv);
    app.create();
    if (app.hasModelStartFailed()) throw std::runtime_error("the model did not start");
    for (const step& p : plan()) da_set(p.code, p.value);
    if (uint32_t e = uint32_t(da_get(api_error))) throw std::runtime_error("planning failed: " + std::to_string(e));

    BoxCloser closer;
    closer.arm();
    const double cpu0 = thread_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const FXuint result = app.runPendingOperations(FALSE);
    const double wall = seconds_since(t0);
    const double cpu = thread_cpu_seconds() - cpu0;
    std::printf("commit %.6f gui_cpu %.6f result %u boxes %d\n", wall, cpu, result, closer.boxes);
    app.destroy();
    return 0;
}

// --- The comparison.

struct gui_figures {
    double seconds = 0;  // the whole process
    double commit = 0, gui_cpu = 0;
    unsigned result = 0;
    int boxes = 0;
};

std::string self_dir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

gui_figures timed_gui(const std::string& image) {
    gui_figures f;
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = testsupport::run_command({self_dir() + "/bench-fw-run", "--gui", image});
    f.seconds = seconds_since(t0);
    std::istringstream in(r.out);
    std::string word;
    while (in >> word) {
        if (word == "commit") in >> f.commit;
        else if (word == "gui_cpu") in >> f.gui_cpu;
        else if (word == "result") in >> f.result;
        else if (word == "boxes") in >> f.boxes;
    }
    if (r.status != 0 || f.commit == 0) throw std::runtime_error("bench-fw-run: the GUI run failed: " + r.err);
    return f;
}

double timed(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto t0 = std::chrono::steady_clock::now();
    run_ok(argv, input);
    return seconds_since(t0);
}

double timed_dactl(const std::string& image) {
    std::string script;
    // Actions (copy, flush) take no number in a script.
    for (const step& p : plan())
        script += std::string(p.keyword) +
                  (p.code == api_copy || p.code == api_flush ? std::string() : " " + std::to_string(p.value)) + "\n";
    script += "commit\n";
    return timed({self_dir() + "/dactl", "--quiet", "--option", std::to_string(start_record), "--disk", image, "-"},
                 script);
}

double timed_dd(const std::string& image) {
    return timed({"dd", "if=" + image, "of=" + image, "bs=64K", "skip=" + std::to_string(uint64_t(kBegin) * 512),
                  "seek=" + std::to_string(uint64_t(copy_begin()) * 512),
                  "count=" + std::to_string(uint64_t(part_sectors()) * 512), "iflag=skip_bytes,count_bytes",
                  "oflag=seek_bytes", "conv=notrunc,fsync", "status=none"});
}

// Whether the copy's volume (the last partition sfdisk lists: the model
// places it in the free space as the table allows) passes fsck.fat -n.
const char* copy_verdict(const testsupport::temp_dir& dir, const std::string& image) {
    const std::string dump = testsupport::run_command({"sfdisk", "-d", image}).out;
    const size_t line = dump.rfind("start=");
    if (line == std::string::npos || line < dump.find("start=", 0) + 1) return "missing";
    const unsigned long start = std::stoul(dump.substr(line + 6));
    const unsigned long size = std::stoul(dump.substr(dump.find("size=", line) + 5));
    const std::string volume = dir.file("copy.img");
    run_ok({"dd", "if=" + image, "of=" + volume, "bs=1M", "skip=" + std::to_string(uint64_t(start) * 512),
            "count=" + std::to_string(uint64_t(size) * 512), "iflag=skip_bytes,count_bytes", "conv=sparse",
            "status=none"});
    const bool clean = testsupport::run_command({"fsck.fat", "-n", volume}).status == 0;
    std::filesystem::remove(volume);
    return clean ? "clean" : "NOT clean";
}

int compare() {
    testsupport::temp_dir dir;
    std::printf("making a disk image with a %u MiB FAT32 partition...\n", volume_mib());
    std::fflush(stdout);
    const std::string disk = make_disk(dir);

    std::vector<gui_figures> gui;
    std::vector<double> dactl, dd;
    const char* gui_verdict = "";
    const char* dactl_verdict = "";
    for (int i = 0; i < kRuns; ++i) {
        std::string work = fresh_copy(dir, disk);
        gui.push_back(timed_gui(work));
        gui_verdict = copy_verdict(dir, work);
        work = fresh_copy(dir, disk);
        dactl.push_back(timed_dactl(work));
        dactl_verdict = copy_verdict(dir, work);
        work = fresh_copy(dir, disk);
        dd.push_back(timed_dd(work));
    }
    const gui_figures g = bench::median(gui);
    const double dactl_s = bench::median(dactl), dd_s = bench::median(dd);
    std::printf("copy of a %u MiB FAT32 partition on one image, median of %d runs\n", volume_mib(), kRuns);
    std::printf("%-44s %8.2f s  (commit %.2f s, result %u, %d boxes; copy %s)\n", "runPendingOperations (process)",
                g.seconds, g.commit, g.result, g.boxes, gui_verdict);
    std::printf("%-44s %8.2f s  (copy %s)\n", "dactl, the same plan (process)", dactl_s, dactl_verdict);
    std::printf("%-44s %8.2f s\n", "dd bs=64K of the partition, fsync", dd_s);
    std::printf("GUI thread during the commit: %.3f s of processor time, %.1f%% of the commit's wall time\n",
                g.gui_cpu, g.commit > 0 ? 100.0 * g.gui_cpu / g.commit : 0.0);
    std::printf("GUI process / dactl: %.2f   GUI process / dd: %.2f\n", g.seconds / dactl_s, g.seconds / dd_s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--gui") {
        g_image = argv[2];
        return bench::guarded([] { return gui_run(g_image); });
    }
    return bench::guarded(compare);
}
