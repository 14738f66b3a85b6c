#include "files/layer/dir.h"

void i_dir::space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
    total = free = available = 0;
    error = fe_unsupported;
}

void i_dir::label(char16_t* buffer, std::uint32_t size) {
    if (size != 0)
        buffer[0] = 0;
    error = fe_unsupported;
}

rio_file* rio_dir::open_rw_spare(const char16_t*) {
    error = fe_unsupported;
    return nullptr;
}
