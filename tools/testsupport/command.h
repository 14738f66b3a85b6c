#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct command_result {
    int status = -1;  // exit status, or -1 when the program did not run or was killed
    std::string out;  // its standard output
    std::string err;  // its standard error, when asked for
};

// Runs a program (looked up in PATH) with these arguments, no shell, with
// `input` on its standard input, and collects its standard output; its
// standard error too with capture_err, else that goes where ours goes.
command_result run_command(const std::vector<std::string>& argv, const std::string& input = "",
                           bool capture_err = false);

}  // namespace testsupport
