#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One command of a dactl script: an API code and the value for da_set.
struct script_command {
    uint32_t code = 0;
    uint64_t value = 0;
    uint32_t line = 0;
    std::string text;  // the keyword and its argument as written
};

struct script_program {
    std::vector<script_command> commands;
    std::vector<std::unique_ptr<uint8_t[]>> labels;  // buffers handed to da_set
    std::string error;  // why the script is refused; empty when it is not
};

// Reads keyword/argument pairs ('#' comments run to the end of the line)
// and refuses, before anything runs, codes whose value would be an address
// and `commit`.
script_program read_script(const std::string& text);
