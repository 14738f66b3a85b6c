#pragma once
#include "files/layer/file.h"

#include <cstdint>
#include <memory>

// Data files are named resources: a file of that name in the current
// directory, else an entry of the resource archive, the zip archive
// "<program path>.dat" or one appended to the program file itself. Names are
// 8-bit and matched in the archive byte for unit with ASCII case folded and
// '\' taken as '/'; keep them ASCII, since the current-directory lookup goes
// through the file-name code page.

// The opened resource, owned by the caller, or null.
si_file* open_resource(const char* name);
// The archive half of the lookup; the archive is opened on first need and
// kept, unless neither archive file exists: then it is tried again next time.
si_file* open_resource_archive(const char16_t* name);

// The one way every user opens resources, also before main: constant-
// initialised, so it is usable from any static initialiser.
using resource_open_function = si_file* (*)(const char* name);
extern const resource_open_function resource_opener;

// A whole resource in a new buffer, or null when it is missing, empty,
// shorter than its size or fails its check. length, when given, receives
// the number of bytes, so that decoders never read past the buffer.
std::unique_ptr<std::uint8_t[]> read_resource(const char* name, std::uint32_t* length = nullptr);

// The program file's path with each byte 0x80..0xFF as U+F800 + byte; made
// once, kept until exit. Empty when the path cannot be read.
const char16_t* program_path_wide();

// Deletes the archive directory, then the archive file.
void close_resource_archive();

// The two images read before main (null when missing) and their release.
extern std::uint8_t* startup_icon_data;
extern std::uint8_t* startup_logo_data;
extern std::uint32_t startup_icon_size;
extern std::uint32_t startup_logo_size;
void load_startup_images();
void free_startup_images();
