// fsctl reports a run that wrote as done only once the writes are durable:
// its system calls, traced by strace, show the sync of every written image
// or device after the last write to it and before the result is printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace {

using testsupport::run_command;

struct traced_call {
    std::string name;
    int fd = -1;       // first argument, when it is a number
    std::string path;  // the path of an openat
    std::string args;
    long result = 0;
};

// The calls of an `strace -f` log, in order.
std::vector<traced_call> read_trace(const std::string& path) {
    std::vector<traced_call> calls;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto m = testsupport::first_match(line, R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+))");
        if (!m) continue;
        traced_call c;
        c.name = (*m)[1];
        c.args = (*m)[2];
        c.result = std::stol((*m)[3]);
        const auto o = c.name == "openat" ? testsupport::first_match(c.args, R"(^AT_FDCWD, \"([^\"]*)\")")
                                          : std::nullopt;
        if (o)
            c.path = (*o)[1];
        else if (!c.args.empty() && std::isdigit(static_cast<unsigned char>(c.args[0])))
            c.fd = std::stoi(c.args);
        calls.push_back(c);
    }
    return calls;
}

struct run_trace {
    int status = -1;
    std::vector<traced_call> calls;
};

run_trace traced_fsctl(const testsupport::temp_dir& dir, const std::vector<std::string>& args) {
    const std::string log = dir.file("strace.log");
    // The leak checker of a sanitized build cannot run under ptrace.
    std::vector<std::string> argv = {"env",
                                     "ASAN_OPTIONS=detect_leaks=0",
                                     "strace",
                                     "-f",
                                     "-o",
                                     log,
                                     "-e",
                                     "trace=openat,pwrite64,write,fdatasync,fsync,ioctl",
                                     testsupport::tool_path("fsctl")};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--quiet");
    run_trace t;
    t.status = run_command(argv).status;
    t.calls = read_trace(log);
    return t;
}

// The last descriptor opened on `path` for writing (fsctl keeps one per image).
int written_descriptor(const std::vector<traced_call>& calls, const std::string& path) {
    int fd = -1;
    for (const auto& c : calls)
        if (c.name == "openat" && c.path == path && c.args.find("O_RDWR") != std::string::npos &&
            c.result >= 0)
            fd = int(c.result);
    return fd;
}

// Position of the last call named `name` on fd (or on stdout with fd 1), -1 when none.
long last_of(const std::vector<traced_call>& calls, const std::string& name, int fd) {
    long at = -1;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name && calls[i].fd == fd) at = long(i);
    return at;
}

bool have_strace() { return run_command({"sh", "-c", "command -v strace"}).status == 0; }

std::string make_image(const testsupport::temp_dir& dir, const std::string& name, const char* size) {
    const std::string path = dir.file(name);
    EXPECT_EQ(run_command({"truncate", "-s", size, path}).status, 0);
    return path;
}

TEST(FsctlDurable, SyncFollowsTheLastWriteAndPrecedesTheResult) {
    if (!have_strace()) GTEST_SKIP() << "strace is missing (tools/setup installs it)";
    testsupport::temp_dir dir;
    const std::string vol = make_image(dir, "vol.img", "16M");
    const std::string copy = dir.file("copy.img");
    ASSERT_EQ(run_command({"mke2fs", "-q", "-F", vol}).status, 0);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string written;
    } rows[] = {
        {"format", {"format", vol, "--kind", "ext2"}, vol},
        {"label", {"label", vol, "durable"}, vol},
        {"copy into a new image", {"copy", vol, copy}, copy},
        {"resize into an image that exists", {"copy", vol, copy, "--size", "40000"}, copy},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const run_trace t = traced_fsctl(dir, row.args);
        ASSERT_EQ(t.status, 0);
        const int fd = written_descriptor(t.calls, row.written);
        ASSERT_GE(fd, 0) << "the image was not opened for writing";
        const long write = last_of(t.calls, "pwrite64", fd);
        const long sync = last_of(t.calls, "fdatasync", fd);
        const long result = last_of(t.calls, "write", 1);
        ASSERT_GE(write, 0);
        EXPECT_GT(sync, write) << "no fdatasync after the last write";
        EXPECT_EQ(t.calls[size_t(sync)].result, 0);
        EXPECT_GT(result, sync) << "the result was printed before the sync";
    }
    // A check writes nothing and syncs nothing.
    const run_trace t = traced_fsctl(dir, {"check", vol});
    ASSERT_EQ(t.status, 0);
    for (const auto& c : t.calls) EXPECT_NE(c.name, "fdatasync");
}

// On a block device the kernel's buffers of the device are written back too.
TEST(FsctlDurable, BlockDeviceBuffersAreFlushedAfterTheSync) {
    const std::string why = testsupport::loop_device::unavailable_reason();
    if (!why.empty()) GTEST_SKIP() << why;
    if (!have_strace()) GTEST_SKIP() << "strace is missing (tools/setup installs it)";
    testsupport::temp_dir dir;
    const std::string image = make_image(dir, "dev.img", "16M");
    testsupport::loop_device loop(image);
    const run_trace t = traced_fsctl(dir, {"format", loop.path(), "--kind", "ext2"});
    ASSERT_EQ(t.status, 0);
    const int fd = written_descriptor(t.calls, loop.path());
    ASSERT_GE(fd, 0);
    const long write = last_of(t.calls, "pwrite64", fd);
    const long sync = last_of(t.calls, "fdatasync", fd);
    const long flush = last_of(t.calls, "ioctl", fd);
    ASSERT_GE(write, 0);
    EXPECT_GT(sync, write);
    ASSERT_GT(flush, sync) << "no buffer flush after the sync";
    EXPECT_NE(t.calls[size_t(flush)].args.find("BLKFLSBUF"), std::string::npos)
        << t.calls[size_t(flush)].args;
    EXPECT_EQ(t.calls[size_t(flush)].result, 0);
    EXPECT_GT(last_of(t.calls, "write", 1), flush);
    EXPECT_EQ(run_command({"e2fsck", "-fn", image}).status, 0);
}

// A sync that fails is a failed run: exit status 1, no result printed, and a
// destination the run made is removed as after any other failure.
TEST(FsctlDurable, FailedSyncFailsTheRun) {
    testsupport::temp_dir dir;
    const std::string vol = make_image(dir, "vol.img", "16M");
    ASSERT_EQ(run_command({"mke2fs", "-q", "-F", vol}).status, 0);
    const std::string made = dir.file("made.img");
    const std::string shim = testsupport::tool_path("failing_fdatasync.so");
    const struct {
        const char* name;
        std::vector<std::string> args;
    } rows[] = {
        {"format", {"format", vol, "--kind", "ext2"}},
        {"label", {"label", vol, "durable"}},
        {"copy", {"copy", vol, made}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The sanitizer's runtime must otherwise come first of the preloads.
        std::vector<std::string> argv = {"env", "LD_PRELOAD=" + shim,
                                         "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                         testsupport::tool_path("fsctl")};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        argv.push_back("--quiet");
        const auto r = run_command(argv, "", true);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("could not be made durable"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("kind="), std::string::npos) << r.out;
    }
    EXPECT_NE(access(made.c_str(), F_OK), 0) << "the failed copy left its image";
}

}  // namespace
