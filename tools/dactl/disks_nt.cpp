// dactl-nt's disks: those of a simulated machine (DIR/machine.ini), reached
// as the boot-time executor reaches them, through the snapshot driver.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "diskmodel/nt.h"
#include "diskmodel/diskmodel.h"
#include "platform/kortvel/simulator.h"
#include "platform/ntnative/ntnative.h"
#include "tools/dactl/machine_disks.h"

namespace machine_disks {

// Keeps the root directory, the native layer's state and the simulated driver in variables shared
// by functions that main calls in turn. The root taken from the arguments feeds prepare(), which
// must succeed before start_model(); finish() tears down after the model stops.
const char* const program = "dactl-nt";
const char* const usage_synopsis = "--root DIR";
const char* const usage_options =
    "  --root DIR       the machine in DIR: the disks of DIR/machine.ini, through\n"
    "                   the simulated snapshot driver\n";

namespace {

std::string g_root;
std::unique_ptr<kortvel::simulator> g_driver;
bool g_native_started = false;

}  // namespace

int take_argument(int argc, char** argv, int& i) {
    // A trailing --root without a value yields 0, so main rejects it as unknown; a repeated --root
    // replaces the earlier directory.
    if (std::string(argv[i]) == "--root" && i + 1 < argc) {
        g_root = argv[++i];
        return 1;
    }
    return 0;
}

bool arguments_agree() {
    if (g_root.empty()) {
        std::fprintf(stderr, "dactl-nt: the machine is needed: use --root DIR\n");
        return false;
    }
    return true;
}

bool prepare() {
    std::error_code ignored;
    std::filesystem::create_directories(g_root + "/dos/C", ignored);
    ntnative::options o;
    o.root = g_root;
    if (!ntnative::start(o)) return false;
    g_native_started = true;
    g_driver = std::make_unique<kortvel::simulator>();
    std::string error;
    if (!g_driver->start(g_root, error)) {
        std::fprintf(stderr, "dactl-nt: %s\n", error.c_str());
        return false;
    }
    return true;
}

uint32_t unit_bytes() { return 512; }

void start_model(uint32_t options) { nt_model_start(options); }

// With 0, main skips comparing disk counts, and only finding no disk at all is an error.
uint32_t expected_disks() { return 0; }

void finish() {
    // Reverse of the order in prepare(): the driver goes while the native layer is still running.
    g_driver.reset();
    if (g_native_started) ntnative::stop();
}

}  // namespace machine_disks
