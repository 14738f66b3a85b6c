#pragma once
// Instruction counts of a benchmark's inner part, measured by running the
// benchmark program itself under callgrind with arguments that select that
// part (callgrind cannot run sanitizer builds).
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"

namespace bench {

// The instructions a callgrind output file counts; 0 when it has none.
inline unsigned long long callgrind_total(const std::string& out) {
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            return std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
    return 0;
}

// The instructions callgrind counted for `argv` (the program and its
// arguments), with its output files at `out`; 0 when it could not run.
inline unsigned long long callgrind_instructions(const std::vector<std::string>& argv,
                                                 const std::string& out) {
    std::vector<std::string> command = {"valgrind", "--tool=callgrind", "--log-file=" + out + ".log",
                                        "--callgrind-out-file=" + out};
    command.insert(command.end(), argv.begin(), argv.end());
    if (testsupport::run_command(command).status != 0) return 0;
    return callgrind_total(out);
}

}  // namespace bench
