// svehost: the sector editor's window over image files, on the screen the
// graphics layer opens (the headless frame-buffer file with GR_HEADLESS).
//
//   svehost --disk IMG [--disk IMG]... [--area DISK:FIRST:COUNT[:SECTOR[:OFFSET]]]
//           [--edit] [--standalone] [--wiper]
//
// Each image stands as a disk of the local computer, in the order given.
// The area names a disk by its place among the images (from 1), a first
// sector, a sector count and the cursor's sector and byte offset; without
// it the window shows the whole first image from sector 0. Without --edit
// the host refuses every change, and the window is the read-only viewer;
// --wiper opens the wiper's viewer, which starts in the hex view;
// --standalone runs the editor as a program of its own instead of as a
// dialog of its host.
//
// Texts, fonts and pictures are resources: files of their names in the
// current directory ("scourwell.msg", "quencode.qmf", the editor's PNGs).
// The program says "ready" on its standard output once the window is drawn
// and the loop has nothing left to do; SIGTERM or SIGINT closes the window
// as its close button does. Exit status: 0 when the window was closed, 1
// when an image could not be opened, the area names no sectors of a disk or
// the screen did not open, 2 bad usage.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_specimen.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "toolkit/FXApp.h"
#include "wiper/wiper_sve_window.h"

namespace {

struct options {
    std::vector<std::string> disks;
    uint32_t disk = 1;
    uint32_t first = 0;
    uint64_t count = UINT64_MAX;
    uint32_t sector = 0;
    uint32_t offset = 0;
    bool sector_given = false;
    bool edit = false;
    bool standalone = false;
    bool wiper = false;
};

int usage() {
    std::fprintf(stderr,
                 "usage: svehost --disk IMG [--disk IMG]... [--area DISK:FIRST:COUNT[:SECTOR[:OFFSET]]]\n"
                 "               [--edit] [--standalone] [--wiper]\n");
    return 2;
}

bool parse_number(const std::string& text, uint64_t limit, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || v > limit) return false;
    out = v;
    return true;
}

bool parse_area(const std::string& text, options& o) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t colon = text.find(':', at);
        parts.push_back(text.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    if (parts.size() < 3 || parts.size() > 5) return false;
    uint64_t disk = 0, first = 0, sector = 0, offset = 0;
    if (!parse_number(parts[0], UINT32_MAX, disk) || disk == 0) return false;
    if (!parse_number(parts[1], UINT32_MAX, first)) return false;
    if (!parse_number(parts[2], UINT64_MAX, o.count)) return false;
    if (parts.size() > 3 && !parse_number(parts[3], UINT32_MAX, sector)) return false;
    if (parts.size() > 4 && !parse_number(parts[4], UINT32_MAX, offset)) return false;
    o.disk = uint32_t(disk);
    o.first = uint32_t(first);
    o.sector = uint32_t(sector);
    o.offset = uint32_t(offset);
    o.sector_given = parts.size() > 3;
    return true;
}

// The host's word: editing only when asked for on the command line.
class host_permissions : public sve_specimen {
public:
    host_permissions(bool edit, bool standalone) : edit_(edit), standalone_(standalone) {}
    bool canEdit() override { return edit_; }
    bool isStandalone() override { return standalone_; }

private:
    bool edit_;
    bool standalone_;
};

// Says "ready" once the loop has run out of events, walks and other chores,
// and closes the window when a termination signal comes.
class host_target : public FXObject {
    FXDECLARE(host_target)
public:
    enum : FXSelector { ID_READY = 1, ID_QUIT };
    host_target() {}
    explicit host_target(FXApp* app) : app_(app) {}
    fx_sve_window* window = nullptr;

    FXint onReady(FXObject*, FXSelector, void*) {
        // Chores run one a pass; the window's own may still be queued
        // behind this one, so a few quiet passes in a row are asked for.
        if (app_->peekEvent() || ++quiet_ < 8) {
            if (app_->peekEvent()) quiet_ = 0;
            app_->addChore(this, ID_READY);
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        return 1;
    }
    FXint onQuit(FXObject*, FXSelector, void*) {
        if (window && window->shown()) window->handle(this, FXSEL(SEL_CLOSE, 0), nullptr);
        return 1;
    }

private:
    FXApp* app_ = nullptr;
    int quiet_ = 0;
};

FXDEFMAP(host_target) host_target_map[] = {
    FXMAPFUNC(SEL_CHORE, host_target::ID_READY, host_target::onReady),
    FXMAPFUNC(SEL_SIGNAL, host_target::ID_QUIT, host_target::onQuit),
};
FXIMPLEMENT(host_target, FXObject, host_target_map, ARRAYNUMBER(host_target_map))

// The images as the local computer's disks, opened when the model starts.
bool start_model(const std::vector<std::string>& images) {
    device_discovery s;
    s.disks = images;
    s.open_disk = [](const std::string& path) -> stddisk* {
        std::string why;
        stddisk* d = open_given_disk(path, 512, why);
        if (!d) std::fprintf(stderr, "svehost: cannot open %s%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                             why.c_str());
        return d;
    };
    set_device_discovery(s);
    da_init();
    da_start(0);
    if (da_get(api_disks) != images.size()) return false;
    da_set(api_tmp, 0);
    return true;
}

// The model's number of the disk at that place of the computer, or -1.
int32_t disk_number(uint32_t place) {
    if (place == 0 || place > da_get(api_disks)) return -1;
    da_set(api_disk_num, place);
    return int32_t(da_get(api_cur_disk));
}

int run(FXApp& app, const options& o) {
    const int32_t number = disk_number(o.disk);
    const uint32_t sector = o.sector_given ? o.sector : o.first;
    fx_sve_window* window = o.wiper ? new wiper_sve_window(&app, number, o.first, o.count, sector, o.offset)
                                    : new fx_sve_window(&app, number, o.first, o.count, sector, o.offset);
    if (!window->opensArea()) {
        std::fprintf(stderr, "svehost: the area names no sectors of a disk\n");
        delete window;
        return 1;
    }
    host_target host(&app);
    host.window = window;
    app.addSignal(SIGTERM, &host, host_target::ID_QUIT);
    app.addSignal(SIGINT, &host, host_target::ID_QUIT);
    app.addChore(&host, host_target::ID_READY);
    if (o.standalone) {
        window->create();
        window->show(PLACEMENT_SCREEN);
        app.run();
    } else {
        window->execute(PLACEMENT_SCREEN);
    }
    app.removeSignal(SIGTERM);
    app.removeSignal(SIGINT);
    delete window;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--disk" && i + 1 < argc)
            o.disks.push_back(argv[++i]);
        else if (a == "--area" && i + 1 < argc) {
            if (!parse_area(argv[++i], o)) return usage();
        } else if (a == "--edit")
            o.edit = true;
        else if (a == "--standalone")
            o.standalone = true;
        else if (a == "--wiper")
            o.wiper = true;
        else
            return usage();
    }
    if (o.disks.empty()) return usage();

    if (!start_model(o.disks)) {
        da_stop();
        return 1;
    }
    host_permissions permissions(o.edit, o.standalone);
    int status = 1;
    {
        FXApp app(u"svehost");
        sve_init(&app, &permissions);
        app.init(argc, argv);
        app.create();
        if (app.getRootWindow())
            status = run(app, o);
        else
            std::fprintf(stderr, "svehost: the screen did not open\n");
        sve_exit();
    }
    da_stop();
    return status;
}
