// layers ROOT [LINK_GRAPH]: reads every #include "..." of the source tree
// under ROOT and checks it against the table of what each folder may
// include; with LINK_GRAPH (the build's link graph, cmake/link_graph.cmake)
// it also checks every library and program the build links. Prints one line
// per include, link or row of the table that breaks the floors and exits 1
// when there is any.
//
// The floors, from the ground up (kFloors); a floor includes and links only
// what stands on its own floor or below it:
//
//   tests                  */tests, */testsupport, */fuzz, bench/, the test tools (IsTestCode)
//   programs               tools/
//   bootexec/              BOOTSTEP: support, messages, screens, ntfiles
//                          < textmode, loader < program < native image
//   wiper/  recovery/      the two programs' windows
//   diskeditor/            the sector editor
//   views/                 the views of the model
//   framework/             the application frame, the model's port
//   toolkit/               widgets
//   graphics/              frame buffer, fonts, images, regions
//   files/mounter/         the drive mounter: the model's drives as directories
//   diskmodel/             the partition model (api, disks, tables, operations, linux | nt: the
//                          machine of the snapshot driver)
//   resizer/               the file-system engine: library < generic < kind folders, linux | nt
//   files/                 the file layer
//   platform/              native calls and the snapshot client (nt) and stand-ins (ntnative,
//                          kortvel, mount, console, fbdev, gpm)
//   diskio/                the disk interface, the MBR boot code, the device fence
//   base/                  on-disk fields and partition types
//
// (cmake/ holds the build's scripts and no code.)
//
// Within a floor the table of includes (kRules) says which folder sees
// which. The engine reaches the model only through the disk interface; kind
// folders never include each other; code that ships never includes test
// support; no row of the table lets a floor include one above it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The model's disks, for the front ends that edit sectors.
const char* const kDiskInterface = "diskmodel/disks/disk.h";
// The model's one public face, for front ends, and what only its Linux build adds.
const char* const kModelFace = "diskmodel/diskmodel.h";
const char* const kModelLinux = "diskmodel/linux.h";
const char* const kModelNt = "diskmodel/nt.h";

struct Floor {
    const char* name;
    std::vector<const char*> folders;
};

// Bottom to top. A path stands on the floor of the longest folder that holds
// it; test code stands on the top floor.
const std::vector<Floor> kFloors = {
    {"the ground", {"base/"}},
    {"the disk interface", {"diskio/"}},
    {"the platform", {"platform/"}},
    {"the file layer", {"files/"}},
    {"the file-system engine", {"resizer/"}},
    {"the partition model", {"diskmodel/"}},
    {"the drive mounter", {"files/mounter/"}},
    {"graphics", {"graphics/"}},
    {"the toolkit", {"toolkit/"}},
    {"the framework", {"framework/"}},
    {"the views", {"views/"}},
    {"the sector editor", {"diskeditor/"}},
    {"the programs' windows", {"wiper/", "recovery/"}},
    {"BOOTSTEP", {"bootexec/"}},
    {"the programs", {"tools/"}},
};
const int kTestFloor = int(kFloors.size());

// Code for tests alone, which may include test support: tests, the test
// support itself, the fuzz drivers, the benchmarks and the test tools (the
// fuzz targets read their inputs as image disks).
bool IsTestCode(const std::string& path) {
    for (const char* folder : {"bench/", "tools/reiserfs-fixture/", "tools/layers/", "tools/fuzz/"})
        if (path.rfind(folder, 0) == 0) return true;
    return path.find("/tests/") != std::string::npos || path.find("/fuzz/") != std::string::npos ||
           path.find("testsupport/") != std::string::npos;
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
    {"diskio/", {}},
    // The drive mounter is a floor of its own above the model, not part of
    // the file layer below it: it serves the machine's drives as directories
    // of the file layer, reads them through the model's face, passes every
    // device through the fence and mounts through the mount calls.
    // (Its rows come before the file layer's, whose prefix holds its folder.)
    {"files/mounter/tests/",
     {"base/", "files/", "platform/mount/", kModelFace, "diskmodel/letters/path_resolver.h", "diskio/",
      "tools/testsupport/"}},
    {"files/mounter/",
     {"base/", "files/", "platform/mount/", kModelFace, "diskmodel/letters/path_resolver.h", "diskio/"}},
    // The file layer stands on base alone.
    {"files/", {"base/"}},
    {"resizer/library/", {"base/"}},
    {"resizer/generic/", {"base/", "diskio/", "files/", "resizer/library/"}},
    {"resizer/processors.", {"base/", "files/", "resizer/"}},
    {"resizer/testsupport/", {"base/", "diskio/", "files/", "resizer/", "diskmodel/", "tools/testsupport/"}},
    {"resizer/tests/", {"base/", "diskio/", "files/", "resizer/", "diskmodel/", "tools/testsupport/"}},
    // The NT build of the engine takes time, local time and random bytes from the native calls.
    {"resizer/nt/", {"base/", "resizer/library/", "resizer/generic/", "platform/nt/"}},
    {"resizer/", {"base/", "files/", "resizer/library/", "resizer/generic/"}},
    // The NT build of the model's machine is tested over the simulated snapshot driver, its lock
    // question answered as the boot screen answers it.
    {"diskmodel/nt/tests/",
     {"base/", "files/", "resizer/", "diskmodel/", "platform/", "bootexec/screens/", "tools/testsupport/"}},
    // The NT build of the model reads the native clock and reaches the machine's disks and volumes
    // through the snapshot client.
    {"diskmodel/nt/", {"base/", "resizer/library/", "resizer/generic/", "diskmodel/", "platform/nt/"}},
    {"diskmodel/",
     {"base/", "diskio/", "files/", "resizer/library/", "resizer/generic/", "resizer/processors.h",
      "diskmodel/"}},
    // The native calls (platform/nt, with the snapshot client and what it shares with its driver) and
    // the stand-ins that serve them on Linux; the simulated snapshot driver opens its disks through
    // the device fence and is tested through the client.
    {"platform/", {"base/", "diskio/", "platform/"}},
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
    // the native stand-in on Linux, and the model only through its face (with what the NT build
    // adds: the machine of the snapshot driver). Its loader is tested over the model's images and
    // over the simulated snapshot driver.
    {"bootexec/loader/tests/",
     {"base/", "files/", "resizer/", "diskmodel/", "platform/", "tools/testsupport/"}},
    {"bootexec/", {"base/", "files/", "resizer/", kModelFace, kModelNt, "platform/nt/", "platform/ntnative/"}},
    {"tools/",
     {"base/", "diskio/", "files/", "resizer/", "diskmodel/", "tools/", "platform/", "graphics/", "toolkit/",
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

// The floor a path stands on (an index of kFloors, kTestFloor for test
// code), and the folder of the table that puts it there; -1 for a path on no
// floor.
int FloorOf(const std::string& path, std::string* folder = nullptr) {
    if (IsTestCode(path)) {
        if (folder) *folder = "tests";
        return kTestFloor;
    }
    int floor = -1;
    size_t longest = 0;
    for (size_t i = 0; i < kFloors.size(); ++i)
        for (const char* f : kFloors[i].folders)
            if (StartsWith(path, f) && std::strlen(f) > longest) {
                floor = int(i);
                longest = std::strlen(f);
                if (folder) *folder = f;
            }
    return floor;
}

std::string FloorName(int floor) { return floor == kTestFloor ? "the tests" : kFloors[size_t(floor)].name; }

// The rows of the table that let a floor include one above it.
std::vector<std::string> UpwardRows() {
    std::vector<std::string> upward;
    for (const Rule& r : kRules) {
        const int from = FloorOf(r.from);
        for (const char* may : r.may) {
            const int to = FloorOf(may);
            if (from < 0 || to > from)
                upward.push_back(std::string("the table: ") + r.from + " may include " + may + ", on " +
                                 (to < 0 ? "no floor" : FloorName(to)) + " above " +
                                 (from < 0 ? "no floor" : FloorName(from)));
        }
    }
    return upward;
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
    if (test &&
        (StartsWith(target, "diskmodel/") || StartsWith(target, "resizer/") ||
         StartsWith(target, "diskio/") || StartsWith(target, "files/") || StartsWith(target, "base/")))
        return "";
    if (StartsWith(path, "resizer/") && StartsWith(target, "diskmodel/"))
        return "the engine reaches the model other than through the disk interface";
    return std::string("not among what ") + rule->from + " may include";
}

// The build's link graph: a line per library or program, "NAME TYPE
// FOLDER LINKED...". Answers every link between floors that the floors do
// not allow, and every cycle of libraries.
std::vector<std::string> CheckLinks(std::istream& graph) {
    struct Target {
        std::string folder;
        bool library = false;
        std::vector<std::string> linked;
    };
    std::map<std::string, Target> targets;
    std::string line;
    while (std::getline(graph, line)) {
        std::istringstream fields(line);
        std::string name, type;
        Target t;
        if (!(fields >> name >> type >> t.folder)) continue;
        t.library = type.find("LIBRARY") != std::string::npos;
        for (std::string l; fields >> l;) t.linked.push_back(l);
        targets[name] = t;
    }
    std::vector<std::string> broken;
    for (const auto& [name, t] : targets) {
        std::string from_folder;
        const int from = FloorOf(t.folder + "/", &from_folder);
        if (from < 0) {
            broken.push_back(name + " (" + t.folder + "): stands on no floor");
            continue;
        }
        for (const std::string& l : t.linked) {
            auto it = targets.find(l);
            if (it == targets.end()) continue;
            std::string to_folder;
            const int to = FloorOf(it->second.folder + "/", &to_folder);
            if (to > from || to < 0)
                broken.push_back(name + " (" + t.folder + ") links " + l + " (" + it->second.folder + "): " +
                                 (to < 0 ? "on no floor" : FloorName(to) + " above " + FloorName(from)));
            else if (to == from && from != kTestFloor && to_folder != from_folder)
                broken.push_back(name + " (" + t.folder + ") links " + l + " (" + it->second.folder +
                                 "): another folder of its floor");
        }
    }
    // Cycles: a depth-first walk over the libraries; an edge back to a
    // library on the walk's path closes one.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    auto walk = [&](auto&& self, const std::string& name) -> void {
        state[name] = 1;
        path.push_back(name);
        for (const std::string& l : targets[name].linked) {
            auto it = targets.find(l);
            if (it == targets.end() || !it->second.library) continue;
            if (state[l] == 1) {
                std::string cycle;
                for (auto at = std::find(path.begin(), path.end(), l); at != path.end(); ++at)
                    cycle += *at + " -> ";
                broken.push_back("a cycle of libraries: " + cycle + l);
            } else if (state[l] == 0) {
                self(self, l);
            }
        }
        path.pop_back();
        state[name] = 2;
    };
    for (const auto& [name, t] : targets)
        if (t.library && state[name] == 0) walk(walk, name);
    return broken;
}

bool Skipped(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    return first.empty() || first[0] == '.' || StartsWith(first, "build");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: layers ROOT [LINK_GRAPH]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> broken = UpwardRows();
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
        const int floor = FloorOf(path);
        if (floor < 0) broken.push_back(path + ": stands on no floor");
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = m[1];
            if (target.find('/') == std::string::npos) continue;  // a header beside the file
            ++includes;
            std::string why = Check(path, target);
            const int target_floor = FloorOf(target);
            if (why.empty() && floor >= 0 && target_floor > floor)
                why = "on " + FloorName(target_floor) + " above " + FloorName(floor);
            if (!why.empty())
                broken.push_back(path + ":" + std::to_string(number) + ": includes \"" + target +
                                 "\": " + why);
        }
    }
    size_t links = 0;
    if (argc == 3) {
        std::ifstream graph(argv[2]);
        if (!graph) {
            std::fprintf(stderr, "layers: cannot read the link graph %s\n", argv[2]);
            return 2;
        }
        for (const std::string& b : CheckLinks(graph)) {
            broken.push_back(b);
            ++links;
        }
    }
    std::sort(broken.begin(), broken.end());
    for (const std::string& b : broken) std::printf("%s\n", b.c_str());
    std::printf("%zu files, %zu includes, %zu breaking the layers (%zu of them links)\n", files, includes,
                broken.size(), links);
    return broken.empty() ? 0 : 1;
}
