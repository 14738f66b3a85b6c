#include "files/resources/resource_opener.h"
#include "files/archive/zip_file.h"
#include "files/posix/current_dir.h"
#include "files/text/name_conversion.h"

#include <cstring>
#include <string>

constinit const resource_open_function resource_opener = open_resource;
constinit std::uint8_t* startup_icon_data = nullptr;
constinit std::uint8_t* startup_logo_data = nullptr;
constinit std::uint32_t startup_icon_size = 0;
constinit std::uint32_t startup_logo_size = 0;

namespace {

constinit ri_file* archive_file = nullptr;
constinit zip_file* archive_dir = nullptr;

// Byte for unit: resource and archive names are not decoded.
std::u16string widen(const char* name) {
    std::u16string wide;
    for (const char* p = name; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
    return wide;
}

// The archive file must be positionable; anything else is closed again.
ri_file* positionable(si_file* f) {
    auto* r = dynamic_cast<ri_file*>(f);
    if (!r) delete f;
    return r;
}

// The archive file and whether it is the program file itself.
ri_file* open_archive_file(bool& appended) {
    const char16_t* program = program_path_wide();
    // Without its own path the program has no archive: never open ".dat"
    // or the current directory itself as one.
    if (!program || !*program) return nullptr;
    rio_dir* cwd = current_dir();
    std::u16string dat = std::u16string(program) + u".dat";
    appended = false;
    if (ri_file* f = positionable(cwd->open_file(dat.c_str()))) return f;
    appended = true;
    return positionable(cwd->open_file(program));
}

}  // namespace

si_file* open_resource(const char* name) {
    if (!name) return nullptr;
    std::u16string wide = widen(name);
    if (si_file* f = current_dir()->open_file(wide.c_str())) return f;
    return open_resource_archive(wide.c_str());
}

si_file* open_resource_archive(const char16_t* name) {
    if (!archive_dir) {
        bool appended = false;
        archive_file = open_archive_file(appended);
        if (!archive_file) return nullptr;
        archive_dir = new zip_file(archive_file);
        // A program file that carries no archive means there is none yet:
        // look again next time, so that a ".dat" put there later is found.
        // A ".dat" is kept even when it is no usable archive: every later
        // lookup then answers null without reading it again.
        if (appended && archive_dir->error != fe_ok) {
            close_resource_archive();
            return nullptr;
        }
    }
    return archive_dir->open_file(name);
}

std::unique_ptr<std::uint8_t[]> read_resource(const char* name, std::uint32_t* length) {
    if (length) *length = 0;
    std::unique_ptr<si_file> file(resource_opener(name));
    if (!file) return nullptr;
    auto size = static_cast<std::uint32_t>(file->size());
    if (size == 0 || file->error != fe_ok) return nullptr;
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size]);
    if (!data) return nullptr;
    std::uint32_t got = 0;
    while (got < size && file->error == fe_ok) {
        std::uint32_t done = 0;
        file->read(data.get() + got, size - got, done);
        if (done == 0) break;
        got += done;
    }
    // One more read must find the end without error: an archive entry
    // checks its CRC there, and a file that grew is refused.
    std::uint8_t probe;
    std::uint32_t extra = 0;
    if (got == size && file->error == fe_ok) file->read(&probe, 1, extra);
    if (got != size || extra != 0 || file->error != fe_ok) return nullptr;
    if (length) *length = size;
    return data;
}

const char16_t* program_path_wide() {
    // Never destroyed: static finalisers of other units may still ask.
    static const std::u16string* const path = [] {
        auto* wide = new std::u16string;
        for (const char* p = program_path(); *p; ++p)
            wide->push_back(byte_mark(static_cast<unsigned char>(*p)));
        return wide;
    }();
    return path->c_str();
}

void close_resource_archive() {
    delete archive_dir;
    archive_dir = nullptr;
    delete archive_file;
    archive_file = nullptr;
}

void load_startup_images() {
    startup_icon_data = read_resource("main16.png", &startup_icon_size).release();
    startup_logo_data = read_resource("quenmar_logo.png", &startup_logo_size).release();
}

void free_startup_images() {
    delete[] startup_logo_data;
    startup_logo_data = nullptr;
    startup_logo_size = 0;
    delete[] startup_icon_data;
    startup_icon_data = nullptr;
    startup_icon_size = 0;
}
