#pragma once
// The process block a native program finds at start: its image path, its
// command line, and an image base where the image's headers describe the
// program's loaded segments as sections, so that code walking its own
// sections finds the memory it really occupies.

#include "platform/nt/nt_api.h"

#include <string>

namespace ntnative {

struct process_block {
    process_block(const std::u16string& image, const std::u16string& command_line);
    ~process_block();
    process_block(const process_block&) = delete;
    process_block& operator=(const process_block&) = delete;

    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    std::u16string image_path;
    std::u16string command_line;
    void* headers = nullptr;
    std::size_t headers_size = 0;
    bool mapped = false;
};

// Whether [begin, begin + size) lies inside one loaded segment of the process.
bool inside_loaded_segment(const void* begin, std::size_t size);

}  // namespace ntnative
