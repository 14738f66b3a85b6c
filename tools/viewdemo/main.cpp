// viewdemo: the disk views over disk images, drawn on a screen of its own
// and saved as pictures for a person to look at.
//
//   viewdemo --disk IMAGE [--disk IMAGE]... --out DIR [--depth 16|32] [--size WxH]
//
// The images, regular files only, are the disks of the computer the model
// sees, in the order given; nothing else of the machine is looked at. The
// screen is a frame-buffer file in DIR (16 bits per pixel and 800 x 600
// unless told), removed at the end; the fonts come from "quencode.qmf" in
// the current directory or the resource archive. Texts are shown by their
// message numbers ("M774"). Every view is drawn alone on the whole screen
// and saved as DIR/NAME.png; each cell it lays out is listed on the
// standard output as "NAME WHAT KIND X Y W H 0xBBGGRR FLAGS".
//
// Exit status: 0 done, 1 an image, the screen or a picture failed, 2 bad
// usage.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/text/formatting.h"
#include "platform/fbdev/fb_decoder.h"
#include "platform/fbdev/fb_file.h"
#include "platform/fbdev/fbdev_config.h"
#include "platform/fbdev/png_writer.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXShell.h"
#include "tools/viewdemo/demo_views.h"
#include "views/FXQDaBrowser.h"

namespace {

struct options {
    std::vector<std::string> disks;
    std::string out;
    std::string depth = "16";
    unsigned width = 800, height = 600;
};

int usage() {
    std::fprintf(stderr, "usage: viewdemo --disk IMAGE [--disk IMAGE]... --out DIR [--depth 16|32] [--size WxH]\n");
    return 2;
}

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--disk") {
            o.disks.push_back(v);
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--depth" && (v == "16" || v == "32")) {
            o.depth = v;
        } else if (a == "--size") {
            char tail = 0;
            if (std::sscanf(v.c_str(), "%ux%u%c", &o.width, &o.height, &tail) != 2 || o.width < 64 ||
                o.height < 64 || o.width > 4096 || o.height > 4096)
                return false;
        } else {
            return false;
        }
    }
    return !o.disks.empty() && !o.out.empty();
}

// Texts by number, "M<n>", for a run without a message file.
struct numbered_texts {
    std::vector<std::u16string> texts;
    std::vector<const char16_t*> entries;
    numbered_texts() : texts(scourwell_messages.count), entries(scourwell_messages.count) {
        for (std::uint32_t n = 0; n < scourwell_messages.count; ++n) {
            texts[n].push_back(u'M');
            for (char c : std::to_string(n)) texts[n].push_back(char16_t(c));
            entries[n] = texts[n].c_str();
        }
        message_table = entries.data();
        program_message_profile = &scourwell_messages;
        init_formatting();
    }
    ~numbered_texts() {
        free_formatting();
        message_table = nullptr;
        program_message_profile = nullptr;
    }
};

stddisk* open_image(const std::string& path) {
    std::string why;
    stddisk* d = open_given_disk(path, 512, why);
    if (!d) std::fprintf(stderr, "viewdemo: cannot open %s%s%s\n", path.c_str(), why.empty() ? "" : ": ", why.c_str());
    return d;
}

bool make_screen(const options& o, const std::string& file) {
    auto layout = fbdev_layout(o.depth, o.width, o.height);
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    if (!layout || fd < 0) return false;
    std::string error = fb_file_write_blank(fd, *layout);
    close(fd);
    if (!error.empty()) std::fprintf(stderr, "viewdemo: %s: %s\n", file.c_str(), error.c_str());
    return error.empty();
}

// What the screen file shows, as a PNG.
bool shoot(const std::string& screen, const std::string& png) {
    int fd = open(screen.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    fb_file_map file;
    std::string error;
    bool ok = file.map(fd, false, error);
    close(fd);
    if (ok) error = fb_write_png(fb_decoder(*file.header(), file.memory()), png);
    if (!error.empty()) std::fprintf(stderr, "viewdemo: %s: %s\n", png.c_str(), error.c_str());
    return ok && error.empty();
}

// Events, the update walk and the repaints, until none finds work.
void settle(FXApp& app) {
    for (int round = 0; round < 100; ++round) {
        bool work = false;
        while (app.peekEvent()) {
            app.runOneEvent();
            work = true;
        }
        app.refresh();
        while (app.runGUIUpdateStep()) work = true;
        while (app.peekEvent()) {
            app.runOneEvent();
            work = true;
        }
        if (!work) break;
    }
}

int draw_views(FXApp& app, const options& o, const std::string& screen) {
    FXQDaBrowser browser(&app, nullptr, 0);
    demo_scene scene;
    scene.app = &app;
    scene.browser = &browser;
    scene.listing = stdout;
    scene.settle = settle;
    for (std::size_t i = 0; i < demo_view_count; ++i) {
        const demo_view& v = demo_views[i];
        scene.view = v.name;
        auto* shell = new FXShell(&app, 0, 0, 0, FXint(o.width), FXint(o.height));
        shell->setBackColor(app.getBaseColor());
        shell->create();
        shell->show();
        scene.shell = shell;
        v.build(scene);
        settle(app);
        if (v.describe) v.describe(scene);
        std::fflush(stdout);
        const bool saved = shoot(screen, o.out + "/" + v.name + ".png");
        if (v.finish) v.finish(scene);
        delete shell;
        settle(app);
        if (!saved) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) return usage();
    for (const std::string& d : o.disks) {
        struct stat st;
        if (stat(d.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "viewdemo: %s is not an image file\n", d.c_str());
            return 1;
        }
    }
    const std::string screen = o.out + "/.viewdemo-screen";
    if (!make_screen(o, screen)) {
        std::fprintf(stderr, "viewdemo: cannot make the screen in %s\n", o.out.c_str());
        return 1;
    }
    setenv("GR_HEADLESS", ("fb=" + screen + ",kbd=none").c_str(), 1);

    numbered_texts texts;
    device_discovery setting;
    setting.disks = o.disks;
    setting.open_disk = open_image;
    set_device_discovery(setting);
    da_init();
    da_start(0);

    int status = 1;
    {
        FXApp app(u"viewdemo");
        int app_argc = 1;
        char name[] = "viewdemo";
        char* app_argv[] = {name, nullptr};
        app.init(app_argc, app_argv);
        app.create();
        if (app.getRootWindow())
            status = draw_views(app, o, screen);
        else
            std::fprintf(stderr, "viewdemo: the screen did not open\n");
    }
    da_stop();
    unlink(screen.c_str());
    return status;
}
