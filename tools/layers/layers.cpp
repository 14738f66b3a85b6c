// layers ROOT: reads every #include "..." of the source tree under ROOT and
// checks it against the table of what each folder may include. Prints one
// line per include that breaks the table and exits 1 when there is any.
//
// The floors, from the ground up:
//   base < files < resizer (library < generic < kind folders) < diskmodel < tools, programs
//   diskmodel < files/mounter (the drive mounter) < framework
//   base < files < graphics < toolkit < framework < views < diskeditor < wiper, recovery
// The engine reaches the model only through the disk interface; kind folders
// never include each other; code that ships never includes test support.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The disk interface: the one header of the model that the engine sees.
const char* const kDiskInterface = "diskmodel/disks/disk.h";
// The model's one public face, for front ends, and what only its Linux build adds.
const char* const kModelFace = "diskmodel/diskmodel.h";
const char* const kModelLinux = "diskmodel/linux.h";

// Code for tests alone, which may include test support: tests, the test
// support itself, the benchmarks and the test tools (fsctl checks live
// volumes through the snapshot stand-in of the engine's tests; the fuzz
// targets read their inputs as image disks).
bool IsTestCode(const std::string& path) {
    for (const char* folder :
         {"bench/", "tools/reiserfs-fixture/", "tools/layers/", "tools/fsctl/", "tools/fuzz/"})
        if (path.rfind(folder, 0) == 0) return true;
    return path.find("/tests/") != std::string::npos || path.find("testsupport/") != std::string::npos;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The folder of a path down to `depth` components, with a trailing slash.
std::string Folder(const std::string& path, int depth) {
    size_t at = 0;
    for (int i = 0; i < depth; ++i) {
        at = path.find('/', at);
        if (at == std::string::npos) return path;
        ++at;
    }
    return path.substr(0, at);
}

struct Rule {
    const char* from;              // files under this prefix
    std::vector<const char*> may;  // may include headers under these prefixes
};

// The first row whose prefix the including file starts with holds. A file
// may always include headers of its own folder (for the engine's kind
// folders: its own kind folder).
const std::vector<Rule> kRules = {
    {"base/", {}},
    // The drive mounter is a floor of its own above the model, not part of
    // the file layer below it: it serves the machine's drives as directories
    // of the file layer, reads them through the model's face, passes every
    // device through the model's fence and mounts through the mount calls.
    // (Its rows come before the file layer's, whose prefix holds its folder.)
    {"files/mounter/tests/",
     {"base/", "files/", "platform/mount/", kModelFace, "diskmodel/letters/path_resolver.h",
      "diskmodel/linux/device_fence.h", "tools/testsupport/"}},
    {"files/mounter/",
     {"base/", "files/", "platform/mount/", kModelFace, "diskmodel/letters/path_resolver.h",
      "diskmodel/linux/device_fence.h"}},
    // The file layer stands on base alone.
    {"files/", {"base/"}},
    {"resizer/library/", {"base/"}},
    {"resizer/generic/", {"base/", "files/", "resizer/library/", kDiskInterface}},
    {"resizer/processors.", {"base/", "files/", "resizer/"}},
    {"resizer/testsupport/", {"base/", "files/", "resizer/", "diskmodel/", "tools/testsupport/"}},
    {"resizer/tests/", {"base/", "files/", "resizer/", "diskmodel/", "tools/testsupport/"}},
    // The NT build of the engine takes time, local time and random bytes from the native calls.
    {"resizer/nt/",
     {"base/", "resizer/library/", "resizer/generic/", "bootexec/nt/", "bootexec/support/native_time.h"}},
    {"resizer/", {"base/", "files/", "resizer/library/", "resizer/generic/"}},
    // The NT build of the model reads the native clock.
    {"diskmodel/nt/", {"base/", "resizer/library/", "resizer/generic/", "diskmodel/", "bootexec/nt/"}},
    {"diskmodel/",
     {"base/", "files/", "resizer/library/", "resizer/generic/", "resizer/processors.h", "diskmodel/"}},
    // A stand-in serves the interface the code above it declares: the native calls, and the change
    // log and requests the snapshot client shares with its driver.
    {"platform/ntnative/", {"base/", "files/", "platform/", "bootexec/nt/", "bootexec/support/"}},
    // The simulated snapshot driver opens its disks through the model's device fence, and its tests
    // drive the client with the OS version word it sets.
    {"platform/kortvel/",
     {"base/", "files/", "platform/", "bootexec/nt/", "bootexec/snapshot/",
      "bootexec/support/platform_version.h", "diskmodel/linux/device_fence.h"}},
    {"platform/", {"base/", "files/", "platform/"}},
    // The GUI stack: graphics < toolkit < framework < views < sector editor < programs. Front ends
    // see the model through its public face and the disk interface only.
    // The font tests make their font files with qmfc's writer library.
    {"graphics/fonts/tests/", {"base/", "files/", "platform/", "tools/qmfc/"}},
    {"graphics/", {"base/", "files/", "platform/"}},
    // The image tests compare what they load with the pictures the artwork generator drew.
    {"toolkit/tests/", {"base/", "files/", "graphics/", "tools/artwork/"}},
    {"toolkit/", {"base/", "files/", "graphics/"}},
    {"framework/",
     {"base/", "files/", "graphics/", "toolkit/", kModelFace, kModelLinux, kDiskInterface,
      "resizer/generic/"}},
    {"views/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", kModelFace, kDiskInterface,
      "resizer/generic/"}},
    {"diskeditor/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", "views/", kModelFace, kDiskInterface,
      "resizer/generic/"}},
    // The program's end is tested with the drive mounter's mount calls recorded.
    {"wiper/tests/program/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", "views/", "diskeditor/", "wiper/", kModelFace,
      kDiskInterface, "resizer/generic/", "platform/mount/"}},
    {"wiper/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", "views/", "diskeditor/", kModelFace,
      kDiskInterface, "resizer/generic/"}},
    // The application's end is tested with the drive mounter's mount calls recorded.
    {"recovery/tests/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", "views/", "recovery/", kModelFace,
      kDiskInterface, "resizer/generic/", "platform/mount/"}},
    {"recovery/",
     {"base/", "files/", "graphics/", "toolkit/", "framework/", "views/", kModelFace, kDiskInterface,
      "resizer/generic/"}},
    // The boot-time executor reaches the system only through its native-call header, which binds to
    // the native stand-in on Linux.
    // BOOTSTEP's model classes on the snapshot driver, and its loader on them, are tested over its
    // simulation.
    {"bootexec/ntmodel/tests/",
     {"base/", "files/", "resizer/", "diskmodel/", "platform/ntnative/", "platform/kortvel/",
      "tools/testsupport/"}},
    {"bootexec/loader/tests/",
     {"base/", "files/", "resizer/", "diskmodel/", "platform/ntnative/", "platform/kortvel/",
      "tools/testsupport/"}},
    // The NT build's classes of the model, and the loader, which still works on the model's holders.
    {"bootexec/ntmodel/", {"base/", "files/", "resizer/", "diskmodel/", "platform/ntnative/"}},
    {"bootexec/loader/", {"base/", "files/", "resizer/", "diskmodel/", "platform/ntnative/"}},
    {"bootexec/", {"base/", "files/", "resizer/", kModelFace, "platform/ntnative/"}},
    {"tools/",
     {"base/", "files/", "resizer/", "diskmodel/", "tools/", "platform/", "graphics/", "toolkit/",
      "framework/", "views/", "diskeditor/", "wiper/", "recovery/", "bootexec/"}},
    {"bench/",
     {"base/", "files/", "resizer/", "diskmodel/", "tools/", "bench/", "platform/", "graphics/", "toolkit/",
      "framework/", "views/", "diskeditor/", "wiper/", "recovery/", "bootexec/"}},
};

const Rule* RuleFor(const std::string& path) {
    for (const Rule& r : kRules)
        if (StartsWith(path, r.from)) return &r;
    return nullptr;
}

// The folder a file may always include from.
std::string OwnFolder(const std::string& path) {
    if (StartsWith(path, "resizer/")) {
        // A kind folder and its tests are one unit; so are resizer/tests and the library.
        std::string kind = Folder(path, 2);
        if (kind == "resizer/tests/") return "resizer/";
        return kind;
    }
    return Folder(path, 1);
}

// Why an include breaks the table, or an empty string.
std::string Check(const std::string& path, const std::string& target) {
    const bool test = IsTestCode(path);
    if (!test && (target.find("testsupport/") != std::string::npos))
        return "code that ships includes test support";
    // Kind folders never include each other, not even in their tests.
    if (StartsWith(path, "resizer/") && StartsWith(target, "resizer/")) {
        std::string from = Folder(path, 2), to = Folder(target, 2);
        auto is_kind = [](const std::string& f) {
            return f != "resizer/library/" && f != "resizer/generic/" && f != "resizer/tests/" &&
                   f != "resizer/testsupport/" && f.back() == '/';
        };
        if (is_kind(from) && is_kind(to) && from != to) return "a kind folder includes another kind folder";
    }
    // The drive mounter stands above the model: no floor at or below the
    // model includes it, though "files/" is the prefix of its folder.
    if (StartsWith(target, "files/mounter/") && !StartsWith(path, "files/mounter/"))
        for (const char* below : {"base/", "platform/", "files/", "resizer/", "diskmodel/", "graphics/", "toolkit/",
                                  "bootexec/"})
            if (StartsWith(path, below)) return "a floor below the drive mounter includes it";
    if (StartsWith(target, OwnFolder(path))) return "";
    if (test && (StartsWith(target, "tools/testsupport/") || StartsWith(target, "resizer/testsupport/")))
        return "";
    // A test may use what its folder may use, and the model and the engine it tests.
    const Rule* rule = RuleFor(path);
    if (!rule) return "";
    for (const char* may : rule->may)
        if (StartsWith(target, may)) return "";
    if (test && (StartsWith(target, "diskmodel/") || StartsWith(target, "resizer/") ||
                 StartsWith(target, "files/") || StartsWith(target, "base/")))
        return "";
    if (StartsWith(path, "resizer/") && StartsWith(target, "diskmodel/"))
        return "the engine reaches the model other than through the disk interface";
    return std::string("not among what ") + rule->from + " may include";
}

bool Skipped(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    return first.empty() || first[0] == '.' || StartsWith(first, "build");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: layers ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> broken;
    size_t files = 0, includes = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory()) {
            if (Skipped(relative)) it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string path = relative.generic_string();
        ++files;
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = m[1];
            if (target.find('/') == std::string::npos) continue;  // a header beside the file
            ++includes;
            const std::string why = Check(path, target);
            if (!why.empty())
                broken.push_back(path + ":" + std::to_string(number) + ": includes \"" + target +
                                 "\": " + why);
        }
    }
    std::sort(broken.begin(), broken.end());
    for (const std::string& b : broken) std::printf("%s\n", b.c_str());
    std::printf("%zu files, %zu includes, %zu breaking the layers\n", files, includes, broken.size());
    return broken.empty() ? 0 : 1;
}
