#pragma once
// fsctl and shell runs of the NTFS tool tests, and what they print.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

namespace ntfs_test {

// The fsctl of the build.
inline std::string Fsctl() { return testsupport::tool_path("fsctl"); }

// The key=value lines fsctl prints.
inline std::map<std::string, std::string> Figures(const std::string& out) {
    std::map<std::string, std::string> figures;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) figures[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return figures;
}

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The standard output of a bash script run with arguments $1...
inline std::string Sh(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"bash", "-c", script, "-"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv).out;
}

}  // namespace ntfs_test
