#include "platform/ntnative/testsupport/test_root.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ntnative {

test_root::test_root(options o) {
    std::filesystem::create_directories(dir_.path() + "/dos/C");
    o.root = dir_.path();
    // Relative screen and keyboard files lie in the root.
    if (!o.screen.empty() && o.screen[0] != '/') o.screen = path(o.screen);
    // A keyboard of "-" is passed on as it is and not turned into a path.
    if (!o.keyboard.empty() && o.keyboard != "-" && o.keyboard[0] != '/') o.keyboard = path(o.keyboard);
    if (!start(o)) throw std::runtime_error("the stand-in did not start");
}

test_root::~test_root() { stop(); }

std::string test_root::path(const std::string& relative) const { return dir_.path() + "/" + relative; }

void test_root::write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string test_root::read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string, so use exists to tell a missing file
    // from an empty one.
    std::ifstream in(path(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool test_root::exists(const std::string& relative) const {
    // The status of the link itself is asked for, so a symbolic link with no target still counts
    // as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
}

registry_root::registry_root(const std::string& text) {
    root.write("registry.txt", text);
    options o;
    o.root = root.path("");
    stop();
    if (!start(o)) throw std::runtime_error("the stand-in did not start on the registry file");
}

int run_program(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here until execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    // A program that could not be executed gives 127 from the child; one ended by a signal gives
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lengths are in bytes, so 3 characters give 6. Buffer points into this object's own text and
// attributes at its counted, which is why the type cannot be copied.
counted_name::counted_name(std::u16string t) : text(std::move(t)) {
    counted.Buffer = text.data();
    counted.Length = static_cast<USHORT>(text.size() * 2);
    counted.MaximumLength = static_cast<USHORT>(text.size() * 2);
    nt_init_attributes(attributes, &counted, OBJ_CASE_INSENSITIVE);
}

}  // namespace ntnative
