#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One command of an operation script: an API code and the value for da_set.
struct script_command {
    uint32_t code = 0;
    uint64_t value = 0;
    uint32_t line = 0;
    std::string text;  // the keyword and its argument as written
    int label = -1;    // the label buffer it hands over, an index into labels
};

struct script_program {
    std::vector<script_command> commands;
    // Label buffers: the history takes over each one whose call it records.
    std::vector<std::unique_ptr<uint8_t[]>> labels;
    std::string error;  // why the script is refused; empty when it is not
};

// Reads keyword/argument pairs ('#' comments run to the end of the line)
// and refuses, before anything runs, codes whose value would be an address
// and arguments that are not what the keyword takes (a number with
// trailing characters, "600M", included). Each `commit` becomes a command
// of code api_commit (run through da_commit): it performs what the commands
// since the one before planned, and the script goes on after it.
script_program read_script(const std::string& text);
