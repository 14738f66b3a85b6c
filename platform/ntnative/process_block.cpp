/*
 * Builds the process block and a small PE header image that presents the ELF program's loaded
 * segments as sections. The constructor collects the main program's segments, looks for free
 * address space just below them, and writes the headers there so that section offsets come out
 * positive. If no such place is found, it falls back to heap memory and lists no sections. The
 * mapped flag records which kind of memory was used, and the destructor relies on it.
 * inside_loaded_segment is separate and looks at the segments of all loaded objects, not only the
 * program's.
 */
#include "platform/ntnative/process_block.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ntnative {

namespace {

// Addresses are those at run time, with the load bias already added.
struct segment {
    std::uintptr_t begin;
    std::uintptr_t size;
};

int collect_main(dl_phdr_info* info, size_t, void* data) {
    auto* out = static_cast<std::vector<segment>*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        // The memory size is used, not the file size, so zero-initialised data at the end of a
        // segment is covered.
        if (ph.p_type == PT_LOAD && ph.p_memsz) out->push_back({info->dlpi_addr + ph.p_vaddr, ph.p_memsz});
    }
    return 1;  // the first object is the program itself
}

struct any_segment {
    std::uintptr_t begin, end;
    bool found = false;
};

// Returns 1 to stop at the first segment holding the whole range and 0 to go on to the next
// object. A range that spans two adjacent segments is not found.
int find_segment(dl_phdr_info* info, size_t, void* data) {
    auto* q = static_cast<any_segment*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        std::uintptr_t b = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && q->begin >= b && q->end <= b + ph.p_memsz) {
            q->found = true;
            return 1;
        }
    }
    return 0;
}

// Stores a pointer into the text, so the string must outlive the structure and stay unmodified.
// Length leaves out the terminator: "bootstep" gives 16, with MaximumLength 18.
void set_counted(UNICODE_STRING& s, const std::u16string& text) {
    s.Buffer = const_cast<WCHAR*>(text.c_str());
    s.Length = static_cast<USHORT>(text.size() * 2);
    s.MaximumLength = static_cast<USHORT>(text.size() * 2 + 2);
}

// Size of a 32-bit PE optional header. Its bytes stay zero here; the size matters because the
// section table starts right after it.
constexpr std::size_t optional_header_size = 0xE0;
constexpr USHORT machine_i386 = 0x14C;

}  // namespace

process_block::process_block(const std::u16string& image, const std::u16string& line)
    : image_path(image), command_line(line) {
    // The counted strings must point at the member copies, not at the constructor's arguments,
    // which may be gone once it returns.
    set_counted(parameters.ImagePathName, image_path);
    set_counted(parameters.CommandLine, command_line);
    parameters.MaximumLength = parameters.Length = sizeof parameters;
    peb.ProcessParameters = &parameters;

    std::vector<segment> segments;
    dl_iterate_phdr(collect_main, &segments);
    std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::uintptr_t lowest = UINTPTR_MAX;
    // Rounded down to a page boundary, as a segment may start in the middle of a page and mmap
    // needs an aligned address.
    for (const segment& s : segments) lowest = std::min(lowest, s.begin & ~(std::uintptr_t(page) - 1));

    std::size_t pe_offset = sizeof(IMAGE_DOS_HEADER);
    std::size_t sections_offset = pe_offset + 4 + sizeof(IMAGE_FILE_HEADER) + optional_header_size;
    headers_size = sections_offset + segments.size() * sizeof(IMAGE_SECTION_HEADER);
    std::size_t mapping = (headers_size + page - 1) / page * page;

    // The headers must lie below every section: section addresses are
    // unsigned offsets from the image base.
    for (std::size_t step = 1; lowest != UINTPTR_MAX && step <= 64 && !mapped; ++step) {
        // Each step tries one mapping size lower. With the lowest page at 0x555555554000 and a
        // 0x1000 mapping, the first try is 0x555555553000.
        std::uintptr_t at = lowest - step * mapping;
        void* p = ::mmap(reinterpret_cast<void*>(at), mapping, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED) continue;
        // A kernel that does not know MAP_FIXED_NOREPLACE treats the address as a hint and may map
        // elsewhere, so the result is compared and a stray mapping released.
        if (p != reinterpret_cast<void*>(at)) {
            ::munmap(p, mapping);
            continue;
        }
        headers = p;
        // From here on the size is the whole mapping, which the clearing, the protection change
        // and the final munmap all use.
        headers_size = mapping;
        mapped = true;
    }
    if (!mapped) {
        // No room below the program: an image without sections.
        segments.clear();
        headers_size = sections_offset;
        headers = ::operator new(headers_size);
    }
    auto* base = static_cast<unsigned char*>(headers);
    std::memset(base, 0, headers_size);

    IMAGE_DOS_HEADER dos{};
    dos.e_magic = IMAGE_DOS_SIGNATURE;
    dos.e_lfanew = static_cast<LONG>(pe_offset);
    std::memcpy(base, &dos, sizeof dos);
    ULONG signature = IMAGE_NT_SIGNATURE;
    std::memcpy(base + pe_offset, &signature, 4);
    IMAGE_FILE_HEADER file{};
    file.Machine = machine_i386;
    file.NumberOfSections = static_cast<USHORT>(segments.size());
    file.SizeOfOptionalHeader = optional_header_size;
    std::memcpy(base + pe_offset + 4, &file, sizeof file);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        IMAGE_SECTION_HEADER section{};
        section.Name[0] = '.';
        section.Name[1] = 's';
        section.Name[2] = 'e';
        section.Name[3] = 'g';
        section.Name[4] = static_cast<UCHAR>('0' + i % 10);
        section.VirtualSize = static_cast<ULONG>(segments[i].size);
        // With the base at 0x555555553000, a segment at 0x555555554000 gets 0x1000. Adding this to
        // ImageBaseAddress leads back to the real memory.
        section.VirtualAddress =
            static_cast<ULONG>(segments[i].begin - reinterpret_cast<std::uintptr_t>(base));
        std::memcpy(base + sections_offset + i * sizeof section, &section, sizeof section);
    }
    // Must come after the last header write, since the pages become read-only.
    if (mapped) ::mprotect(headers, headers_size, PROT_READ);
    peb.ImageBaseAddress = headers;
}

process_block::~process_block() {
    if (mapped)
        ::munmap(headers, headers_size);
    else
        ::operator delete(headers);
}

bool inside_loaded_segment(const void* begin, std::size_t size) {
    any_segment q;
    q.begin = reinterpret_cast<std::uintptr_t>(begin);
    q.end = q.begin + size;
    // A range that wraps past the top of the address space would otherwise have an end below its
    // begin and could pass the comparison.
    if (q.end < q.begin) return false;
    dl_iterate_phdr(find_segment, &q);
    return q.found;
}

}  // namespace ntnative
