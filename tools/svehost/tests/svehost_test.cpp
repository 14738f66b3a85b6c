// svehost on the stand-in screen: the editing window and the wiper's viewer
// over an image, photographed by fbshot once the host says it is ready, then
// closed by SIGTERM; the image is left as it was. Areas that name no sectors
// of a disk open nothing.
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::tool_path;

std::vector<char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory holding the host's resources (texts, font, pictures) and a
// 2048-sector image whose sector 3 holds a recognisable run of bytes.
struct host_dir {
    host_dir() {
        for (const auto& entry :
             std::filesystem::directory_iterator(testsupport::beside_program(SVEHOST_RESOURCES)))
            std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
        image = dir.file("raw.img");
        std::vector<char> bytes(2048 * 512, 0);
        for (int i = 0; i < 512; ++i) bytes[3 * 512 + i] = char(i < 26 ? 'A' + i : i & 0xFF);
        std::ofstream(image, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    testsupport::temp_dir dir;
    std::string image;
};

// Runs svehost on a new 800 x 600 frame-buffer file, photographs the screen
// into png once it says "ready", then ends it with SIGTERM; the exit status.
int shoot(const host_dir& h, const std::vector<std::string>& args, const std::string& png) {
    const std::string fb = h.dir.file("fb");
    auto made = testsupport::run_command({tool_path("fbshot"), "--new", fb, "800x600", "32"}, "", true);
    EXPECT_EQ(made.status, 0) << made.err;
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const std::string host = tool_path("svehost");
    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=none";
    std::vector<char*> argv{const_cast<char*>("svehost")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        if (chdir(h.dir.path().c_str()) != 0) _exit(127);
        putenv(const_cast<char*>(headless.c_str()));
        execv(host.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char c;
    while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
    EXPECT_EQ(said, "ready\n");
    if (!png.empty()) {
        auto shot = testsupport::run_command({tool_path("fbshot"), fb, png}, "", true);
        EXPECT_EQ(shot.status, 0) << shot.err;
    }
    kill(pid, SIGTERM);
    close(out[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output_dir(const host_dir& h) {
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    return outdir ? outdir : h.dir.path();
}

TEST(SveHost, ShowsTheEditingWindowAndTheWipersViewerAndClosesOnTermination) {
    host_dir h;
    const std::vector<char> before = file_bytes(h.image);
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"svehost-edit.png", {"--disk", h.image, "--area", "1:0:2048:3:0", "--edit"}},
        {"svehost-wiper.png", {"--disk", h.image, "--area", "1:0:2048:3:0", "--wiper"}},
        {"svehost-standalone.png", {"--disk", h.image, "--edit", "--standalone"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string png = output_dir(h) + "/" + k.name;
        EXPECT_EQ(shoot(h, k.args, png), 0);
        grtest::png_picture pic = grtest::read_png(png);
        ASSERT_EQ(pic.error, "");
        ASSERT_EQ(pic.width, 800u);
        // The window stands centred on the desktop: its middle differs from
        // the desktop's corner.
        EXPECT_NE(pic.at(400, 300), pic.at(2, 2));
    }
    EXPECT_EQ(file_bytes(h.image), before) << "the image is left as it was";
}

TEST(SveHost, RefusesAreasThatNameNoSectorsAndBadArguments) {
    host_dir h;
    const std::string fb = h.dir.file("fb");
    auto made = testsupport::run_command({tool_path("fbshot"), "--new", fb, "800x600", "32"}, "", true);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=none";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--disk", h.image, "--area", "2:0:1"}, 1, "names no sectors"},     // no second disk
        {{"--disk", h.image, "--area", "1:2048:1"}, 1, "names no sectors"},  // past the last sector
        {{"--disk", h.dir.file("missing.img")}, 1, "cannot open"},
        {{"--disk", h.image, "--area", "1:0"}, 2, "usage"},    // no count
        {{"--disk", h.image, "--area", "0:0:1"}, 2, "usage"},  // disks count from 1
        {{"--area", "1:0:1"}, 2, "usage"},                     // no disk
        {{"--disk", h.image, "--colour"}, 2, "usage"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> run{"/usr/bin/env", "-C", h.dir.path(), headless, tool_path("svehost")};
        run.insert(run.end(), k.args.begin(), k.args.end());
        auto result = testsupport::run_command(run, "", true);
        EXPECT_EQ(result.status, k.status) << k.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(k.says), std::string::npos) << result.err;
    }
}

}  // namespace
