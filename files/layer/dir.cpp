/*
 * Default answers for optional directory operations, and the path split shared by directories with
 * different separators.
 */
#include "files/layer/dir.h"

#include <string>

void i_dir::space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
    total = free = available = 0;
    error = fe_unsupported;
}

void i_dir::label(char16_t* buffer, std::uint32_t size) {
    if (size != 0) buffer[0] = 0;
    error = fe_unsupported;
}

// With a cut at '\', "a\b" opens "a\" and leaves the cursor at "b". If the opening fails, the
// cursor stays where it was.
rio_dir* rio_dir::open_parent_cut_at(const char16_t*& path, bool (*cut)(char16_t)) {
    const char16_t* last = nullptr;
    for (const char16_t* p = path; p && *p; ++p)
        if (cut(*p)) last = p;
    if (!last) return open_dir(u".");
    std::u16string head(path, last + 1);
    rio_dir* dir = open_dir(head.c_str());
    if (dir) path = last + 1;
    return dir;
}

o_file* o_dir::create_new(const char16_t*) {
    error = fe_unsupported;
    return nullptr;
}
