#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct command_result {
    int status = -1;  // exit status, or -1 when the program did not run or was killed
    std::string out;  // its standard output
};

// Runs a program (looked up in PATH) with these arguments, no shell, with
// `input` on its standard input, and collects its standard output.
command_result run_command(const std::vector<std::string>& argv, const std::string& input = "");

} // namespace testsupport
